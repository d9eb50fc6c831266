/*
 * Runs the connector installer by starting msiexec from the system folder on the package, waiting
 * for it to finish, and turning its exit code into the port's result. A package that is not on
 * disk is reported through the optional report callback and never reaches msiexec. The current
 * directory and the connection state are read straight from the system, and CloseMainWindow hands
 * off to the callback the front end supplied.
 */
#include "platform/win32/WindowsSystem.h"

#include <windows.h>
#include <wininet.h>

#include <vector>

#include "platform/InstallerExit.h"
#include "platform/win32/WideText.h"

namespace {
// msiexec from the system folder itself, never one that the search path or the working folder
// would find first.
std::wstring SystemMsiexec() {
    wchar_t folder[MAX_PATH + 1] = {};
    // When the buffer is too small the call returns the size it needs, so any length above
    // MAX_PATH means the name did not fit and the fixed path is used instead.
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return L"C:\\Windows\\System32\\msiexec.exe";
    return std::wstring(folder, length) + L"\\msiexec.exe";
}
}  // namespace

std::wstring InstallerPackagePath(const std::u16string& installerPath) {
    std::wstring path = WideFromUtf16(installerPath);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

std::wstring InstallerCommandLine(const std::wstring& msiexec, const std::wstring& package) {
    return L"\"" + msiexec + L"\" /i \"" + package + L"\"";
}

WindowsSystem::WindowsSystem(std::function<void()> closeMainWindow,
                             std::function<void(const std::u16string&)> report)
    : closeMainWindow_(std::move(closeMainWindow)), report_(std::move(report)) {}

std::u16string WindowsSystem::CurrentDirectory() {
    wchar_t directory[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, directory);
    // A length above MAX_PATH is the size a too-long directory would need, which is reported as an
    // empty string rather than a cut-off path.
    if (length == 0 || length > MAX_PATH)
        return {};
    return Utf16FromWide(std::wstring_view(directory, length));
}

bool WindowsSystem::IsInternetConnected() {
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

int WindowsSystem::RunConnectorInstaller(const std::u16string& installerPath) {
    const std::wstring file = InstallerPackagePath(installerPath);
    const std::wstring msiexec = SystemMsiexec();
    const std::wstring command = InstallerCommandLine(msiexec, file);
    // The package is checked before msiexec starts, so a missing file gives the fixed exit code
    // and a message instead of msiexec's own error.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::u16string message = u"The database connector installer is missing: " + Utf16FromWide(file);
        OutputDebugStringW((WideFromUtf16(message) + L"\n").c_str());
        if (report_)
            report_(message);
        return kInstallerMissingExit;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command-line argument, so it gets a terminated copy that
    // it can change.
    std::vector<wchar_t> writable(command.begin(), command.end());
    writable.push_back(L'\0');
    if (!CreateProcessW(msiexec.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        const DWORD error = GetLastError();
        OutputDebugStringW((L"msiexec could not be started: " + std::to_wstring(error) + L"\n").c_str());
        // A zero error code is turned into 1 so that a failed start never looks like success (0).
        return static_cast<int>(error == 0 ? 1 : error);
    }
    // The installer's window may come to the front over ours, which it waits behind.
    AllowSetForegroundWindow(process.dwProcessId);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return InstallerSucceeded(exitCode) ? 0 : static_cast<int>(exitCode);
}

void WindowsSystem::CloseMainWindow() {
    if (closeMainWindow_)
        closeMainWindow_();
}
