#pragma once
// The system port on Windows: the current directory, WinINet's view of the Internet connection,
// and the ODBC connector installer run through the system's msiexec; its "restart needed" exit
// codes count as success (0). Diagnostics go to OutputDebugStringW.
#include <functional>
#include <string>

#include "app/ports/SystemPort.h"

// The exit code RunConnectorInstaller gives when the installer file is not there (msiexec is
// then not started): ERROR_FILE_NOT_FOUND, as msiexec itself would fail.
inline constexpr int kInstallerMissingExit = 2;

// The installer package's path with '/' turned into '\'.
std::wstring InstallerPackagePath(const std::u16string& installerPath);
// The command line that runs msiexec (a full path) on a package: "MSIEXEC" /i "PACKAGE".
std::wstring InstallerCommandLine(const std::wstring& msiexec, const std::wstring& package);

class WindowsSystem final : public SystemPort {
  public:
    // closeMainWindow is what "end the program" means for the front end that owns the window;
    // report receives a line for the user when the installer cannot run (may be empty).
    explicit WindowsSystem(std::function<void()> closeMainWindow,
                           std::function<void(const std::u16string&)> report = {});

    std::u16string CurrentDirectory() override;
    bool IsInternetConnected() override;
    int RunConnectorInstaller(const std::u16string& installerPath) override;
    void CloseMainWindow() override;

  private:
    std::function<void()> closeMainWindow_;
    std::function<void(const std::u16string&)> report_;
};
