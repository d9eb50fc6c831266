// telvix-cli --emulate: an emulated interface against the catalogue and FTP server the settings
// file names, as a dealer's IT checks a deployment. The runs build their own machine; only the
// clock and the network check are the test's.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "catalogue/InstallJournal.h"
#include "platform/Text.h"
#include "tests/cli/CliBed.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UniqueMcuId.h"

using nlohmann::json;

namespace {
using namespace std::chrono_literals;

// A settings file pointing at the test servers, found through TELVIX_UPDATER_CONFIG while it lives.
class ServerSettingsFile {
  public:
    // The path carries the process id, so test processes running at the same time each write their
    // own settings file. The saved `previous_` stays empty when the variable was unset.
    explicit ServerSettingsFile(const HarnessServers& servers)
        : path_(std::filesystem::temp_directory_path() /
                ("telvix-cli-emulate-" + std::to_string(::getpid()) + ".ini")) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before any CLI run reads it.
        std::ofstream(path_) << servers.SettingsText();
        if (const char* old = std::getenv("TELVIX_UPDATER_CONFIG"))
            previous_ = old;
        SetTestEnvironment("TELVIX_UPDATER_CONFIG", path_.string());
    }
    // Puts back the value saved by the constructor before removing the file, so later tests see
    // the variable as it was before this object existed.
    ~ServerSettingsFile() {
        SetTestEnvironment("TELVIX_UPDATER_CONFIG", previous_);
        std::filesystem::remove(path_);
    }

  private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

// Each call builds a fresh `FakeClock` and `FakeSystemPort`. Runs therefore share only what lives
// outside the process: the test servers, journal files and the environment. Both output streams
// are captured as text together with the exit code.
CliRun RunEmulated(const std::vector<std::string>& args) {
    FakeClock clock;
    FakeSystemPort system;
    std::ostringstream out, err;
    const CliEnvironment environment{out,
                                     err,
                                     false,
                                     false,
                                     {},
                                     nullptr,
                                     &clock,
                                     [&clock] {
                                         // Each call of this hook moves the fake clock forward 100
                                         // ms before a short real pause. The run's clock therefore
                                         // advances only through these calls.
                                         clock.Advance(100ms);
                                         PauseBriefly();
                                     },
                                     &system};
    CliRun run;
    run.exitCode = RunCli(args, environment);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The tolvanedevice row of the emulated serial, removed again at the end.
struct RegisteredDevice {
    // The row is deleted by `mcuSerial` in the destructor. A failing `ASSERT` that leaves a loop
    // iteration early still removes the row.
    RegisteredDevice(const HarnessServers& s, HarnessDevice d) : servers(s), device(std::move(d)) {
        EXPECT_TRUE(servers.InsertDevice(device));
    }
    ~RegisteredDevice() { servers.DeleteDevice(device.mcuSerial); }
    const HarnessServers& servers;
    HarnessDevice device;
};

// Both models go through the same steps: search, publish the first row's image, register the
// serial, install row 0, check the register row, then install again with `--journal` and read the
// history and status back.
TEST(CliEmulate, InstallsRowZeroOnBothRoutesAndRecordsItUnderTheEmulatedSerial) {
    REQUIRE_CLI_SERVERS(servers);
    ServerSettingsFile settings(*servers);
    ScratchDataDirectory userData;
    ScratchFolder asked;
    // Each literal is copied into a `std::string`, so `model == "QD7720R"` below compares text and
    // not pointers.
    for (const std::string model : {"QD7720R", "WJ7731R"}) {  // HID bootloader, update volume
        SCOPED_TRACE(model);
        const CliRun search = RunEmulated({"--emulate", model, "--json", "search"});
        ASSERT_EQ(search.exitCode, 0) << search.err;
        const json first = json::parse(search.out).at(0);
        const auto target = servers->FindEntry(model, first["swId"].get<int>(), first["swBuild"].get<int>());
        ASSERT_TRUE(target.has_value());
        servers->PublishImage(*target);

        // The serial is formatted once and used both for the register row and for
        // `--emulate-serial`, so the CLI finds exactly the row inserted below.
        const std::string serial = ToUtf8(FormatMcuSerial(UniqueMcuId(0xE7)));
        RegisteredDevice registered(
            *servers, HarnessDevice{model, serial, target->swId, target->swBuild, target->make, target->model,
                                    "TVEM-IT-01", 7, 1, "01/02/2025"});
        const CliRun install =
            RunEmulated({"--emulate", model, "--emulate-serial", serial, "install", "--row", "0", "--yes"});
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        EXPECT_NE(install.out.find("Successfully finished"), std::string::npos) << install.out;
        const auto row = servers->ReadDevice(serial);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->swId, target->swId);
        // The row was registered with 7 updates, and one install makes 8.
        EXPECT_EQ(row->totalUpdates, 8);
        EXPECT_EQ(row->updatedBy, 9);
        EXPECT_EQ(row->updateDate, "12/09/2026");  // the test clock's date
        // An emulated run without `--journal` writes no journal at all.
        EXPECT_FALSE(std::filesystem::exists(DefaultInstallJournalFile())) << "never the user's journal";
        // `asked` is created outside the loop, so both models write the same journal file. The
        // history shows 1 entry after QD7720R and 2 after WJ7731R. The first install of each model
        // gave no `--journal` and adds nothing.
        const std::string journal = (asked.Path() / "journal.sqlite").string();
        ASSERT_EQ(RunEmulated({"--emulate", model, "--emulate-serial", serial, "--journal", journal,
                               "install", "--row", "0", "--yes"})
                      .exitCode,
                  0);
        // The history run needs no `--emulate`, because it reads only the journal file.
        const CliRun history = RunEmulated({"--journal", journal, "--json", "history"});
        ASSERT_EQ(history.exitCode, 0) << history.err;
        EXPECT_EQ(json::parse(history.out).size(), model == "QD7720R" ? 1u : 2u) << "only when asked";

        // A later run under the same serial carries what the register now records.
        const CliRun status =
            RunEmulated({"--emulate", model, "--emulate-serial", serial, "--json", "status"});
        ASSERT_EQ(status.exitCode, 0) << status.err;
        // `labelSerial` matches the value inserted into the register row above, so the emulated
        // identity comes from that row.
        const json identity = json::parse(status.out);
        EXPECT_EQ(identity["mcuSerial"], serial);
        EXPECT_EQ(identity["softwareId"], target->swId);
        EXPECT_EQ(identity["labelSerial"], "TVEM-IT-01");
    }
    // Without --emulate-serial every run is a new interface.
    const CliRun one = RunEmulated({"--emulate", "QD7720R", "--json", "status"});
    const CliRun two = RunEmulated({"--emulate", "QD7720R", "--json", "status"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(two.exitCode, 0) << two.err;
    // Two runs without `--emulate-serial` report different serials.
    EXPECT_NE(json::parse(one.out)["mcuSerial"], json::parse(two.out)["mcuSerial"]);
}

// Each argument set must end with exit code 2. The cases are: an unknown model, a serial that is
// too short, a serial whose last group ends in G (not a hex digit), `--emulate-serial` without
// `--emulate`, and `--demo` together with `--emulate`.
TEST(CliEmulate, UnknownModelsAndBadSerialsAreUsageErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--emulate", "XX0000X", "status"},
          {"--emulate", "QD7720R", "--emulate-serial", "0011", "status"},
          {"--emulate", "QD7720R", "--emulate-serial", "00112233-44556677-8899AABB-CCDDEEFG", "status"},
          {"--emulate-serial", "00112233445566778899AABBCCDDEEFF", "status"},
          {"--demo", "--emulate", "QD7720R", "status"}}) {
        // `args[1]` is enough to tell the cases apart in a failure message.
        EXPECT_EQ(RunEmulated(args).exitCode, 2) << args[1];
    }
}

}  // namespace
