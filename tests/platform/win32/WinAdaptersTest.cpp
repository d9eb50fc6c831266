// The Win32 adapters calling the real system (wine in the test run): HID enumeration, removable
// drives, the notification window, the connector installer and text across the API.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ScratchDirectory.h"
#include "platform/SystemAdapters.h"
#include "platform/Text.h"
#include "platform/UserDataDirectory.h"
#include "platform/Utf8Path.h"
#include "platform/win32/WinDeviceNotifications.h"
#include "platform/win32/WinHidBus.h"
#include "platform/win32/WinVolumes.h"
#include "platform/win32/WindowsSystem.h"
#include "retrieval/VolumeFile.h"

// After the project headers: dbt.h defines as macros the event codes they declare as constants.
#include <dbt.h>

namespace {
using namespace std::chrono_literals;

// Lists the HID collections that are present on the system running the test. Each collection must
// carry a path. None may combine usage page 0xFF00, usage 1 and a product string starting with
// "CAR INTERFACE", which is the combination this test treats as the interface.
TEST(WinHidBus, TakesNoneOfTheSystemsOwnDevicesForTheInterface) {
    WinHidBus bus;
    for (const HidCollectionInfo& info : bus.ListCollections()) {
        EXPECT_FALSE(info.path.empty());
        const bool vendorCollection = info.usagePage == 0xFF00 && info.usage == 1;
        EXPECT_FALSE(vendorCollection && info.product.starts_with(u"CAR INTERFACE")) << info.path;
    }
    // This path is shaped like a listed one but names no present device. Both opens must return
    // null, and the product-string read must come back empty, so a path that has gone stale fails
    // quietly.
    const std::string bogus = R"(\\?\hid#vid_0000&pid_0000#0#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    EXPECT_EQ(bus.OpenRead(bogus), nullptr);
    EXPECT_EQ(bus.OpenWrite(bogus), nullptr);
    EXPECT_FALSE(bus.ReadProductString(bogus));
}

// The test script maps a directory as a removable drive and names the drive and its label.
TEST(WinVolumes, SeesTheRemovableDriveWithItsLabel) {
    // The test runs only when the script sets both variables. If either is missing, the test is
    // skipped, not failed.
    const char* drive = std::getenv("TELVIX_TEST_REMOVABLE_DRIVE");
    const char* label = std::getenv("TELVIX_TEST_REMOVABLE_LABEL");
    if (drive == nullptr || label == nullptr)
        GTEST_SKIP() << "no removable drive mapped for this run";
    // Listed volumes carry a trailing backslash, so a drive value such as R: is compared as R:\.
    const std::string root = std::string(drive) + "\\";
    bool seen = false;
    for (const VolumeEntry& volume : WinVolumes().ListVolumes()) {
        // These checks apply to every listed volume, not just the mapped one.
        EXPECT_NE(volume.rootPath.front(), 'A');
        EXPECT_NE(volume.rootPath.front(), 'C');  // the scan starts at D:
        if (volume.rootPath != root)
            continue;
        seen = true;
        EXPECT_TRUE(volume.removable);
        // This assert stops the test before details is dereferenced. The label read from the
        // environment is UTF-8, so FromUtf8 must turn it into the same UTF-16 text the volume
        // reports.
        ASSERT_TRUE(volume.details);
        EXPECT_EQ(volume.details->label, FromUtf8(label));
    }
    // This fails when the loop never reached the mapped root, and prints that root.
    EXPECT_TRUE(seen) << root;
}

TEST(WinDeviceNotifications, WindowStartsAndStopsCleanly) {
    // The clock covers building, subscribing and destroying the notification object, so a window
    // that hangs on start or stop fails the five-second check.
    const auto started = std::chrono::steady_clock::now();
    {
        WinDeviceNotifications notifications;
        DeviceChange delivered;
        DeviceSubscription subscription =
            notifications.Subscribe([&](const DeviceChange& change) { delivered = change; });
        EXPECT_TRUE(notifications.Watching());
        // This is a bare interface header with no device name, sized to the struct itself. It is
        // passed straight to OnDeviceChange without going through the window, and it must still be
        // classified as HidInterface.
        DEV_BROADCAST_DEVICEINTERFACE_W arrival{};
        arrival.dbcc_size = sizeof arrival;
        arrival.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        notifications.OnDeviceChange(DBT_DEVICEARRIVAL, &arrival);
        EXPECT_EQ(delivered.eventCode, DBT_DEVICEARRIVAL);
        EXPECT_EQ(delivered.kind, DeviceKind::HidInterface);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// Volume arrivals come only as broadcasts, which reach top-level windows and never message-only
// ones; a removal names its interface so that other devices' removals can be told apart.
TEST(WinDeviceNotifications, WindowIsReachedByBroadcastsAndNamesTheDevice) {
    WinDeviceNotifications notifications;
    std::vector<DeviceChange> delivered;
    DeviceSubscription subscription =
        notifications.Subscribe([&](const DeviceChange& change) { delivered.push_back(change); });
    ASSERT_TRUE(notifications.Watching());
    // With a null parent, FindWindowExW searches only top-level windows, so finding the class here
    // shows the window is not message-only.
    HWND window = FindWindowExW(nullptr, nullptr, L"TelvixDeviceNotifications", nullptr);
    ASSERT_NE(window, nullptr) << "not among the top-level windows that broadcasts reach";
    // The window must also stay hidden, so being top-level puts nothing on screen.
    EXPECT_FALSE(IsWindowVisible(window));

    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // The bit index is 'R' - 'A' = 17, so the mask is 1 << 17 = 0x20000. It must come back as the
    // root "R:\".
    volume.dbcv_unitmask = 1u << ('R' - 'A');
    // SendMessageW runs the window procedure before it returns, so delivered is already filled
    // when each call ends.
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    // The same volume is sent again with the media flag set. It must be dropped, which is why two
    // changes arrive, not three.
    volume.dbcv_flags = DBTF_MEDIA;  // a card put into a reader: not the interface
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));

    const std::wstring name = LR"(\\?\HID#VID_16C0&PID_05DF#1#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    // The struct already holds one wchar_t of dbcc_name. Adding name.size() wide characters
    // therefore leaves room for the name and its terminating zero, which the zero-filled vector
    // supplies.
    std::vector<std::uint8_t> storage(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) +
                                      name.size() * sizeof(wchar_t));
    auto* removal = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    // dbcc_size covers the whole buffer, including the name.
    removal->dbcc_size = static_cast<DWORD>(storage.size());
    removal->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::copy(name.begin(), name.end(), removal->dbcc_name);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(removal));

    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].path, "R:\\");
    EXPECT_EQ(delivered[1].kind, DeviceKind::HidInterface);
    // The name arrives as a narrow string with its case kept as sent.
    EXPECT_EQ(delivered[1].path, R"(\\?\HID#VID_16C0&PID_05DF#1#{4d1e55b2-f16f-11cf-88cb-001111000030})");
}

// The console belongs to the shell that started the program as well.
TEST(WindowsConsole, CodePagesArePutBackWhenTheProgramEnds) {
    const UINT before = GetConsoleOutputCP();
    // GetConsoleOutputCP returns 0 when the process has no console.
    if (before == 0)
        GTEST_SKIP() << "no console";
    // This picks a page that differs from the current one, 437 or else 850, so a restore can be
    // told apart from a page that was never changed.
    const UINT other = before == 437 ? 850 : 437;
    SetConsoleOutputCP(other);
    {
        // The page to restore is the one current when setup is built, which is other, not before.
        const ConsoleSetup setup = SetUpConsole(0, nullptr);
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), other);
    // This gives the shell back its own page for whatever runs next.
    SetConsoleOutputCP(before);
}

TEST(WindowsSystem, MissingInstallerIsNamedAndFails) {
    std::u16string reported;
    // The second callback keeps only the last line reported.
    WindowsSystem system([] {}, [&](const std::u16string& line) { reported = line; });
    const std::u16string installer = u"C:/no-such-dir/odbc/mysql-connector-odbc-5.1.11-win32.msi";
    // The package path uses forward slashes in a folder that does not exist. The run must return
    // nonzero, and the report must name the package with backslashes.
    EXPECT_NE(system.RunConnectorInstaller(installer), 0);
    EXPECT_NE(reported.find(u"C:\\no-such-dir\\odbc\\mysql-connector-odbc-5.1.11-win32.msi"),
              std::u16string::npos)
        << ToUtf8(reported);
    // In this example, InstallerPackagePath turns "C:\w/odbc/x.msi" into "C:\w\odbc\x.msi".
    // InstallerCommandLine then quotes both the program and the package, with /i between them.
    EXPECT_EQ(InstallerCommandLine(L"C:\\Windows\\system32\\msiexec.exe",
                                   InstallerPackagePath(u"C:\\w/odbc/x.msi")),
              L"\"C:\\Windows\\system32\\msiexec.exe\" /i \"C:\\w\\odbc\\x.msi\"");
    EXPECT_FALSE(system.CurrentDirectory().empty());
}

TEST(WindowsText, NonAsciiPathsSurviveTheVolumeFileAndTheDataFolder) {
    const std::filesystem::path scratch = MakeScratchDirectory("telvix-text-");
    ASSERT_FALSE(scratch.empty());
    // The folder name holds non-ASCII characters. VolumeFile receives it as UTF-8 with a trailing
    // backslash. After Open, Write and Commit, exactly three bytes must be found under the
    // wide-character path.
    const std::filesystem::path volume = scratch / u8"Citro\u00ebn \u00e9t\u00e9";
    std::filesystem::create_directories(volume);
    VolumeFile file(PathToUtf8(volume) + "\\", "firmware.bin");
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(std::filesystem::file_size(volume / "firmware.bin"), 3u);
    std::filesystem::remove_all(scratch);

    EXPECT_EQ(UserDataDirectory().filename(), std::filesystem::path(L"Telvix Updater"));
    // The journal stays on this PC: a roaming profile would carry it to others.
    EXPECT_EQ(UserDataDirectory().parent_path().filename(), std::filesystem::path(L"Local"));
    // The earlier data directory is expected under Roaming, unlike the current one.
    EXPECT_EQ(EarlierUserDataDirectory().parent_path().filename(), std::filesystem::path(L"Roaming"));
}

}  // namespace
