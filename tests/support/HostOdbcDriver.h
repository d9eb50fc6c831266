#pragma once
// The host library the driver manager loads for a driver that the test servers' odbcinst.ini
// (named by ODBCSYSINI) registers. Under wine, ODBC hands every call to the host's driver manager
// of the program's own width: a 32-bit program loads the library under "Driver", a 64-bit one
// the library under "Driver64" when there is one. A test that names a driver by its library asks
// here; `fallback` serves when no registration names it.
#include <string>

std::string HostOdbcDriverLibrary(const std::string& driverName, const std::string& fallback);
