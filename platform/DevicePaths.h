#pragma once
// Device paths as the system hands them out. Windows names one device interface in different
// cases (the setup listing in lower case, a notification's dbcc_name often in upper case), and
// its paths are case-insensitive, so paths are compared without regard to ASCII case.
#include <string_view>

bool SameDevicePath(std::string_view a, std::string_view b);
