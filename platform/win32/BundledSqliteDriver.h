#pragma once
// The SQLite ODBC driver the setup installs beside the programs (sqlite3odbc.dll). A clean PC has
// no SQLite driver registered, so the programs call this one directly, without the driver manager.
#include "platform/OdbcEntryPoints.h"

// The name the SQLite ODBC driver registers under; connection strings naming it are served by the
// driver beside the program when it is there.
inline constexpr char kSqliteOdbcDriverName[] = "SQLite3 ODBC Driver";

// The driver's calls; nullptr when no driver lies beside the program or it lacks one of the calls.
const OdbcEntryPoints* BundledSqliteDriver();
