// Rules of the Windows adapters kept as plain data and functions, checked on every system: they
// decide what only a real Windows PC would show (wine does not enforce them).
#include <gtest/gtest.h>

#include "platform/DeviceBroadcast.h"
#include "platform/DeviceNotifications.h"
#include "platform/DevicePaths.h"
#include "platform/HidOpenModes.h"
#include "platform/InstallerExit.h"
#include "platform/OdbcConnectionString.h"
#include "platform/SqliteFileUri.h"

namespace {

// A probe runs while the channel is open (after any device removal, to see whether the interface
// is still there): it must open beside both channel handles, and they beside each other.
TEST(HidOpenModes, ProbesAndChannelHandlesOpenBesideEachOther) {
    using namespace hid_open;
    struct Case {
        HidOpenMode held, opening;
        bool allowed;
    };
    const HidOpenMode readSharingOnlyWrite{kGenericRead, kShareWrite};
    const HidOpenMode readWriteProbe{kGenericRead | kGenericWrite, kShareAll};
    const Case cases[] = {
        {kReader, kProbe, true},
        {kWriter, kProbe, true},
        {kReader, kWriter, true},
        {kWriter, kReader, true},
        {kProbe, kReader, true},
        // A probe with data access next to a reader that shares only writing fails on Windows.
        {readSharingOnlyWrite, readWriteProbe, false},
        {kReader, HidOpenMode{kGenericWrite, kShareWrite}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharingAllows(c.held, c.opening), c.allowed)
            << std::hex << c.held.access << "/" << c.held.share << " then " << c.opening.access << "/"
            << c.opening.share;
    }
}

TEST(DevicePaths, SameInterfaceInAnyCaseOtherInterfaceNever) {
    const std::string listed =
        R"(\\?\hid#vid_16c0&pid_05df#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    const std::string notified =
        R"(\\?\HID#VID_16C0&PID_05DF#7&1A2B3C&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    const std::string mouse =
        R"(\\?\HID#VID_046D&PID_C077#7&1A2B3C&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    EXPECT_TRUE(SameDevicePath(listed, notified));
    EXPECT_FALSE(SameDevicePath(listed, mouse));
    EXPECT_FALSE(SameDevicePath(listed, listed.substr(1)));
}

TEST(DeviceBroadcast, OnlyInterfacesAndLocalDrivesComingOrGoingAreLinkEvents) {
    using namespace device_broadcast;
    constexpr std::uint32_t kNodesChanged = 0x0007;  // DBT_DEVNODES_CHANGED
    constexpr std::uint32_t kTypePort = 0x3;         // DBT_DEVTYP_PORT
    struct Case {
        std::uint32_t event, type;
        std::uint16_t flags;
        bool linkEvent;
    };
    const Case cases[] = {
        {DBT_DEVICEARRIVAL, kTypeDeviceInterface, 0, true},
        {DBT_DEVICEREMOVECOMPLETE, kTypeDeviceInterface, 0, true},
        {DBT_DEVICEARRIVAL, kTypeVolume, 0, true},
        {DBT_DEVICEREMOVECOMPLETE, kTypeVolume, 0, true},
        {DBT_DEVICEARRIVAL, kTypeVolume, kVolumeNet, false},
        {DBT_DEVICEARRIVAL, kTypeVolume, kVolumeMedia, false},
        {DBT_DEVICEREMOVECOMPLETE, kTypeVolume, kVolumeMedia, false},
        {DBT_DEVICEARRIVAL, kTypePort, 0, false},
        {kNodesChanged, kTypeDeviceInterface, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLinkDeviceChange(c.event, c.type, c.flags), c.linkEvent)
            << c.event << " " << c.type << " " << c.flags;
    EXPECT_EQ(VolumeRootOfUnits((1u << 4) | (1u << 6)), "E:\\");
    EXPECT_EQ(VolumeRootOfUnits(0), "");
}

TEST(InstallerExit, RestartNeededCountsAsInstalled) {
    // Success, restart required, restart started; user cancel, another install running, fatal error.
    for (const std::uint32_t code : {0u, 3010u, 1641u})
        EXPECT_TRUE(InstallerSucceeded(code)) << code;
    for (const std::uint32_t code : {1602u, 1618u, 1603u, 2u})
        EXPECT_FALSE(InstallerSucceeded(code)) << code;
}

}  // namespace

// Which connections the SQLite driver beside the Windows programs serves is decided by the
// connection string's Driver value: braces, case, spaces around the key and ";" inside braces
// must not hide it, nor a key merely ending in "driver" fake it.
TEST(OdbcConnectionString, NamesTheDriverWhereverItStands) {
    struct Case {
        const char* connection;
        const char* driver;
    };
    const Case cases[] = {
        {"Driver={SQLite3 ODBC Driver};Database=C:\\j.sqlite", "SQLite3 ODBC Driver"},
        {"DATABASE=x;driver=SQLite3 ODBC Driver", "SQLite3 ODBC Driver"},
        {"PWD={a;Driver=fake};DRIVER={MySQL ODBC 5.1 Driver};SERVER=db", "MySQL ODBC 5.1 Driver"},
        {" Driver ={SQLite3 ODBC Driver}", "SQLite3 ODBC Driver"},
        {"OtherDriver=SQLite3 ODBC Driver;Database=x", ""},
        {"DSN=catalogue;Database=x", ""},
        {"garbage without attributes", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcDriverName(c.connection), c.driver) << c.connection;
}

// The SQLite ODBC driver reads its file name through a narrow code page: the name goes to it as
// an ASCII URI, every other byte percent-encoded, and the characters a URI gives a meaning of its
// own (space, "%", "?", "#") too.
TEST(SqliteFileUri, CarriesAnyNameInAscii) {
    struct Case {
        const char* path;
        const char* uri;
    };
    const Case cases[] = {
        {"C:/Users/dealer/journal.sqlite", "file:///C:/Users/dealer/journal.sqlite"},
        {"C:/Users/M\xC3\xBCller J\xC3\xBCrgen/j.sqlite",
         "file:///C:/Users/M%C3%BCller%20J%C3%BCrgen/j.sqlite"},
        {"d:/100%/a?b#c;d.sqlite", "file:///d:/100%25/a%3Fb%23c%3Bd.sqlite"},
        {"/home/j\xC3\xBCrgen/a\\b.sqlite", "file:/home/j%C3%BCrgen/a%5Cb.sqlite"},
        {"relative/j.sqlite", "file:relative/j.sqlite"},
        {"//server/share/j.sqlite", "//server/share/j.sqlite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqliteFileUri(c.path), c.uri) << c.path;
}
