// The headless program killed (SIGKILL) at points spread over an install and started again: an
// interface whose software went in always ends with its record in the catalogue, and one killed
// before that never gets a record it does not carry.
#include <signal.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "app/ControllerFields.h"
#include "catalogue/InstallJournal.h"
#include "platform/Text.h"
#include "tests/cli/CliBed.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UniqueMcuId.h"
#include "tests/support/linux/ChildProcess.h"

namespace {
using namespace std::chrono_literals;

// Evaluated once at static initialisation; the test skips when no file exists at this path.
const std::string kCli = BuiltCli();

// A settings file naming the test servers, found through TELVIX_UPDATER_CONFIG while it lives.
class KillTestSettings {
  public:
    // The INI text is written field by field from the server settings. The destructor only
    // restores the variable; the file stays in the caller's folder.
    KillTestSettings(const HarnessServers& servers, const std::filesystem::path& path) : path_(path) {
        std::ofstream(path_) << "[catalogue]\nconnection = " << servers.catalogueConnection
                             << "\ntimeout_seconds = 5\n[ftp]\nscheme = " << servers.ftp.scheme
                             << "\nhost = " << servers.ftp.host << "\nport = " << servers.ftp.port
                             << "\nuser = " << servers.ftp.user << "\npassword = " << servers.ftp.password
                             << "\n";
        if (const char* old = std::getenv("TELVIX_UPDATER_CONFIG"))
            previous_ = old;
        SetTestEnvironment("TELVIX_UPDATER_CONFIG", path_.string());
    }
    ~KillTestSettings() { SetTestEnvironment("TELVIX_UPDATER_CONFIG", previous_); }

  private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

// `state` is the controller state whose verbose report triggers the kill. `flashed` says whether
// the new software should be found after restarting.
struct KillPoint {
    const char* name;
    int state;
    bool flashed;  // the software was in when the program died
};

TEST(CliKillPoints, AFlashedInterfaceAlwaysEndsWithItsRecordAfterARestart) {
    REQUIRE_CLI_SERVERS(servers);
    if (!std::filesystem::exists(kCli))
        GTEST_SKIP() << "telvix-cli is not built";
    ScratchFolder folder;
    ScratchDataDirectory userData;
    KillTestSettings settings(*servers, folder.Path() / "updater.ini");
    const std::string model = "QD7720R";

    const ChildRun search = RunChild(kCli, {"--emulate", model, "--json", "search"});
    ASSERT_EQ(search.status, 0);
    const nlohmann::json rows = nlohmann::json::parse(search.out);
    // Row 0 is the software to install and row 1 is what the interface carries beforehand, so at
    // least two rows are needed.
    ASSERT_GE(rows.size(), 2u);
    const auto target = servers->FindEntry(model, rows.at(0)["swId"], rows.at(0)["swBuild"]);
    const auto carried = servers->FindEntry(model, rows.at(1)["swId"], rows.at(1)["swBuild"]);
    ASSERT_TRUE(target && carried);
    // Id and build are folded into one number (1061/1 gives 1061001). This proves the two entries
    // differ, so the kill outcome can be read from `swId` alone.
    ASSERT_NE(target->swId * 1000 + target->swBuild, carried->swId * 1000 + carried->swBuild);
    servers->PublishImage(*target);

    // The points follow the order in which an install passes through these states.
    const KillPoint points[] = {{"before the flash", MS_WAIT_LOADER, false},
                                {"during the flash", MS_WAIT_FLASH, false},
                                {"after the flash", MS_WAIT_APPLICATION, true},
                                {"during the record", MS_WAIT_RECORD, true},
                                {"during the configuration write", MS_WAIT_WRITE_CONFIG, true}};
    int run = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        // `run` is incremented only in the journal path below, so each point's serial and journal
        // file share one index.
        const std::string serial =
            ToUtf8(FormatMcuSerial(UniqueMcuId(static_cast<std::uint8_t>(0xA0 + run))));
        const std::string journal =
            (folder.Path() / ("journal-" + std::to_string(run++) + ".sqlite")).string();
        // A leftover row from an interrupted earlier run would make the insert fail, so it is
        // removed first.
        servers->DeleteDevice(serial);
        ASSERT_TRUE(
            servers->InsertDevice(HarnessDevice{model, serial, carried->swId, carried->swBuild, carried->make,
                                                carried->model, "TVEM-KILL-01", 7, 1, "01/02/2025"}));
        const std::vector<std::string> emulated = {"--emulate", model,       "--emulate-serial",
                                                   serial,      "--journal", journal};
        auto withCommand = [&](std::vector<std::string> command) {
            std::vector<std::string> args = emulated;
            args.insert(args.end(), command.begin(), command.end());
            return args;
        };
        // The child is killed once its output contains `] state N` followed by a newline. `killed`
        // is set only if that text appeared before the child ended.
        const ChildRun killed = RunChild(kCli, withCommand({"--verbose", "install", "--row", "0", "--yes"}),
                                         {}, "] state " + std::to_string(point.state) + "\n");
        ASSERT_TRUE(killed.killed) << "state " << point.state << " never reported";
        EXPECT_EQ(killed.status, -SIGKILL);

        // Started again (a status run sends what the journal owes); a pass may need a second start.
        for (int start = 0; start < 3; ++start) {
            ASSERT_EQ(RunChild(kCli, withCommand({"status"})).status, 0);
            if (servers->ReadDevice(serial)->swId == (point.flashed ? target->swId : carried->swId))
                break;
        }
        const auto row = servers->ReadDevice(serial);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->swId, point.flashed ? target->swId : carried->swId);
        // The row started at 7 updates. It becomes 8 only when the software went in, and otherwise
        // it is untouched.
        EXPECT_EQ(row->totalUpdates, point.flashed ? 8 : 7);

        std::string why;
        // Returns no value when the journal cannot be read, with the reason in `why`.
        const auto entries = InstallJournal::Read(journal, why);
        ASSERT_TRUE(entries.has_value()) << why;
        ASSERT_FALSE(entries->empty());
        const JournalEntry& install = entries->back();
        // The record's values are written to the journal even for points killed before the flash.
        // Their state stays `Prepared` instead of `Recorded`.
        ASSERT_TRUE(install.record.has_value()) << "the record's values are in the journal";
        EXPECT_EQ(install.record->sw_id, target->swId);
        EXPECT_EQ(install.recordState, point.flashed ? RecordState::Recorded : RecordState::Prepared);
        servers->DeleteDevice(serial);
    }
}

}  // namespace
