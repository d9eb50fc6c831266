#pragma once
// The ODBC calls the program makes, as one table: those of the system's driver manager, or those
// of a driver the program brings with it and calls directly (a driver exports the very calls the
// driver manager does, under the same names).
#include <OdbcApi.h>  // this system's ODBC headers (platform/<system>/include)

#include <string_view>

// clang-format off
#define TELVIX_ODBC_CALLS(call)                                                                    \
    call(SQLAllocHandle) call(SQLBindParameter) call(SQLCancel) call(SQLColAttributeW)             \
    call(SQLDisconnect) call(SQLDriverConnectW) call(SQLExecDirectW) call(SQLFetch)                \
    call(SQLFreeHandle) call(SQLGetData) call(SQLGetDiagRecW) call(SQLGetInfoW)                    \
    call(SQLNumResultCols) call(SQLRowCount) call(SQLSetConnectAttrW) call(SQLSetEnvAttr)          \
    call(SQLSetStmtAttrW)
// clang-format on

struct OdbcEntryPoints {
#define TELVIX_ODBC_ENTRY_POINT(name) decltype(&::name) name = nullptr;
    TELVIX_ODBC_CALLS(TELVIX_ODBC_ENTRY_POINT)
#undef TELVIX_ODBC_ENTRY_POINT
};

// The driver manager's calls, as the program is linked with them.
const OdbcEntryPoints& DriverManagerEntryPoints();

// The calls that serve this connection string (one adapter per system): those of a driver the
// program brings with it when the string names that driver and it loads, else the driver manager's.
const OdbcEntryPoints& OdbcEntryPointsFor(std::string_view connectionString);
