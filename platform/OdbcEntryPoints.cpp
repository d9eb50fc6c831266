/*
 * Fills the entry table once with the driver manager's calls as linked, one for each name in
 * TELVIX_ODBC_CALLS.
 */
#include "platform/OdbcEntryPoints.h"

const OdbcEntryPoints& DriverManagerEntryPoints() {
    static const OdbcEntryPoints calls = [] {
        OdbcEntryPoints linked;
#define TELVIX_ODBC_LINKED(name) linked.name = &::name;
        TELVIX_ODBC_CALLS(TELVIX_ODBC_LINKED)
#undef TELVIX_ODBC_LINKED
        return linked;
    }();
    return calls;
}
