/*
 * Builds the Linux adapters behind the platform ports and answers the platform's questions about
 * the SQLite ODBC driver, file paths and the console.
 */
#include "platform/SystemAdapters.h"

#include <unistd.h>

#include "platform/OdbcEntryPoints.h"
#include "platform/SqliteFileUri.h"
#include "platform/Utf8Path.h"
#include "platform/linux/HidapiBus.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/MountedVolumes.h"
#include "platform/linux/UdevNotifications.h"

std::unique_ptr<HidBus> MakeHidBus() {
    return std::make_unique<HidapiBus>();
}

std::unique_ptr<VolumePort> MakeVolumePort() {
    return std::make_unique<MountedVolumes>();
}

std::unique_ptr<DeviceNotificationPort> MakeDeviceNotifications() {
    return std::make_unique<UdevNotifications>();
}

std::unique_ptr<SystemPort> MakeSystemPort(std::function<void()> closeMainWindow,
                                           std::function<void(const std::u16string&)>) {
    // The report callback is not used here; only the window-closing callback reaches LinuxSystem.
    return std::make_unique<LinuxSystem>(std::move(closeMainWindow));
}

std::string SqliteOdbcDriver() {
    // A fixed library path; SqliteOdbcDriverHint names the package that provides it.
    return "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
}

std::string SqliteOdbcDriverHint() {
    return "install the Debian package libsqliteodbc";
}

// unixODBC loads every driver, the SQLite one included, by the library path the string names.
const OdbcEntryPoints& OdbcEntryPointsFor(std::string_view) {
    return DriverManagerEntryPoints();
}

std::string OdbcDriverFilePath(const std::filesystem::path& file) {
    // The driver receives the file as a SQLite file URI, while HostFilePath gives the plain UTF-8
    // path.
    return SqliteFileUri(PathToUtf8(file));
}

std::string HostFilePath(const std::filesystem::path& file) {
    return PathToUtf8(file);
}

ConsoleSetup SetUpConsole(int argc, char** argv) {
    // The arguments skip argv[0]; nothing needs restoring on exit, so restoreOnExit is null.
    return {std::vector<std::string>(argv + 1, argv + argc), isatty(STDIN_FILENO) == 1,
            isatty(STDOUT_FILENO) == 1, nullptr};
}
