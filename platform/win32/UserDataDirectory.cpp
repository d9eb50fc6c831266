// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/UserDataDirectory.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id, const wchar_t* variable) {
    PWSTR found = nullptr;
    std::filesystem::path folder;
    // found is freed below whether or not the call succeeded; CoTaskMemFree accepts null.
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &found)) && found != nullptr)
        folder = found;
    CoTaskMemFree(found);
    // The environment variable is used when the shell names no folder.
    if (folder.empty()) {
        if (const wchar_t* value = _wgetenv(variable); value && *value)
            folder = value;
    }
    // The program's subfolder is appended only to a found folder, so an unknown location stays
    // empty.
    return folder.empty() ? folder : folder / L"Telvix Updater";
}

bool DataDirectoryGiven() {
    const wchar_t* explicitDir = _wgetenv(L"TELVIX_UPDATER_DATA_DIR");
    return explicitDir && *explicitDir;
}

}  // namespace

std::filesystem::path UserDataDirectory() {
    if (DataDirectoryGiven())
        return _wgetenv(L"TELVIX_UPDATER_DATA_DIR");
    return KnownFolder(FOLDERID_LocalAppData, L"LOCALAPPDATA");
}

std::filesystem::path EarlierUserDataDirectory() {
    // With the override set, the roaming folder is not named.
    return DataDirectoryGiven() ? std::filesystem::path() : KnownFolder(FOLDERID_RoamingAppData, L"APPDATA");
}

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    // localtime_s takes its arguments in the reverse order of localtime_r.
    localtime_s(&local, &seconds);
    return local;
}
