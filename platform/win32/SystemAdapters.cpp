// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/SystemAdapters.h"

#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/SqliteFileUri.h"
#include "platform/Utf8Path.h"
#include "platform/win32/BundledSqliteDriver.h"
#include "platform/win32/ProcAddress.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinDeviceNotifications.h"
#include "platform/win32/WinHidBus.h"
#include "platform/win32/WinVolumes.h"
#include "platform/win32/WindowsSystem.h"

std::unique_ptr<HidBus> MakeHidBus() {
    return std::make_unique<WinHidBus>();
}

std::unique_ptr<VolumePort> MakeVolumePort() {
    return std::make_unique<WinVolumes>();
}

std::unique_ptr<DeviceNotificationPort> MakeDeviceNotifications() {
    return std::make_unique<WinDeviceNotifications>();
}

std::unique_ptr<SystemPort> MakeSystemPort(std::function<void()> closeMainWindow,
                                           std::function<void(const std::u16string&)> report) {
    return std::make_unique<WindowsSystem>(std::move(closeMainWindow), std::move(report));
}

std::string SqliteOdbcDriver() {
    return std::string("{") + kSqliteOdbcDriverName + "}";
}

std::string SqliteOdbcDriverHint() {
    return "reinstall Telvix Updater, whose setup puts the SQLite driver sqlite3odbc.dll beside the program, "
           "or "
           "install the 32-bit SQLite ODBC driver (sqliteodbc.exe, which registers \"SQLite3 ODBC Driver\")";
}

std::string OdbcDriverFilePath(const std::filesystem::path& file) {
    // The driver beside the program is a Windows driver: it opens Windows paths, reading them in the
    // narrow code page, so it is given the name as an ASCII URI. Without it, the driver manager
    // hands the connection to a registered driver, under wine one of the host.
    if (BundledSqliteDriver() != nullptr) {
        const std::u8string generic = file.generic_u8string();  // "/" between folders
        return SqliteFileUri(std::string(generic.begin(), generic.end()));
    }
    return HostFilePath(file);
}

std::string HostFilePath(const std::filesystem::path& file) {
    // Under wine a driver of the host system opens host paths: wine names the host path of a
    // Windows path. It names none for a path whose folder does not exist yet (the journal's folder
    // is made later), so the nearest folder that exists is named and the rest appended.
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = ProcAddress<UnixName>(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (unixName == nullptr || file.empty())
        return PathToUtf8(file);
    std::error_code failed;
    std::filesystem::path existing = std::filesystem::absolute(file, failed);
    if (failed)
        return PathToUtf8(file);
    std::string rest;
    while (true) {
        if (char* name = unixName(existing.c_str())) {
            std::string host(name);
            HeapFree(GetProcessHeap(), 0, name);
            return host + rest;
        }
        if (!existing.has_relative_path())
            return PathToUtf8(file);
        rest = "/" + PathToUtf8(existing.filename()) + rest;
        existing = existing.parent_path();
    }
}

ConsoleSetup SetUpConsole(int, char**) {
    ConsoleSetup setup;
    const UINT outputCodePage = GetConsoleOutputCP();  // 0 without a console
    const UINT inputCodePage = GetConsoleCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    setup.restoreOnExit = std::shared_ptr<void>(nullptr, [outputCodePage, inputCodePage](void*) {
        if (outputCodePage != 0)
            SetConsoleOutputCP(outputCodePage);
        if (inputCodePage != 0)
            SetConsoleCP(inputCodePage);
    });
    int count = 0;
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            setup.arguments.push_back(Utf8FromWide(arguments[i]));
        LocalFree(arguments);
    }
    setup.stdinIsTerminal = _isatty(_fileno(stdin)) != 0;
    setup.stdoutIsTerminal = _isatty(_fileno(stdout)) != 0;
    return setup;
}
