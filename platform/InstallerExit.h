#pragma once
// What an installer's exit code means. Windows Installer reports a finished install that needs a
// restart with codes of its own; the driver is installed then all the same.
#include <cstdint>

inline constexpr std::uint32_t kInstallerRestartRequired = 3010;  // ERROR_SUCCESS_REBOOT_REQUIRED
inline constexpr std::uint32_t kInstallerRestartStarted = 1641;   // ERROR_SUCCESS_REBOOT_INITIATED

constexpr bool InstallerSucceeded(std::uint32_t exitCode) {
    return exitCode == 0 || exitCode == kInstallerRestartRequired || exitCode == kInstallerRestartStarted;
}
