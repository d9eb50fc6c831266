// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/win32/BundledSqliteDriver.h"

#include <string.h>

#include <filesystem>
#include <optional>

#include "platform/OdbcConnectionString.h"
#include "platform/win32/ProcAddress.h"

namespace {
std::optional<OdbcEntryPoints> LoadBesideProgram() {
    wchar_t self[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    const std::filesystem::path driver = std::filesystem::path(self).parent_path() / L"sqlite3odbc.dll";
    // By its full path, and with its own folder searched for what it needs: never a DLL of the
    // same name elsewhere on the PC.
    HMODULE module = LoadLibraryExW(driver.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr)
        return std::nullopt;
    OdbcEntryPoints calls;
    bool complete = true;
#define TELVIX_ODBC_EXPORTED(name)                              \
    calls.name = ProcAddress<decltype(&::name)>(module, #name); \
    complete = complete && calls.name != nullptr;
    TELVIX_ODBC_CALLS(TELVIX_ODBC_EXPORTED)
#undef TELVIX_ODBC_EXPORTED
    if (!complete) {
        FreeLibrary(module);
        return std::nullopt;
    }
    // Loaded for the rest of the program's life: handles of it may live until the program ends.
    return calls;
}
}  // namespace

const OdbcEntryPoints* BundledSqliteDriver() {
    static const std::optional<OdbcEntryPoints> calls = LoadBesideProgram();
    return calls ? &*calls : nullptr;
}

const OdbcEntryPoints& OdbcEntryPointsFor(std::string_view connectionString) {
    if (_stricmp(OdbcDriverName(connectionString).c_str(), kSqliteOdbcDriverName) == 0) {
        if (const OdbcEntryPoints* bundled = BundledSqliteDriver())
            return *bundled;
    }
    return DriverManagerEntryPoints();
}
