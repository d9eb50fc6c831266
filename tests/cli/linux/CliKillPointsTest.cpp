// The headless program killed (SIGKILL) at points spread over an install and started again: an
// interface whose software went in always ends with its record in the catalogue, and one killed
// before that never gets a record it does not carry.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {
using namespace std::chrono_literals;

const std::string kCli = std::string(TELVIX_BINARY_DIR) + "/tools/cli/telvix-cli";

// Runs telvix-cli; when killAtState is given, kills it the moment its --verbose log reports that
// controller state. Returns the exit status (or -SIGKILL) and what it printed on stdout.
struct ChildRun {
    int status = 0;
    std::string out;
    bool killed = false;
};

ChildRun RunChild(std::vector<std::string> args, std::optional<int> killAtState) {
    int outPipe[2], errPipe[2];
    EXPECT_EQ(::pipe(outPipe), 0);
    EXPECT_EQ(::pipe(errPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    args.insert(args.begin(), kCli);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, kCli.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ChildRun run;
    const std::string marker = killAtState ? "] state " + std::to_string(*killAtState) + "\n" : "";
    std::string err;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 1000) <= 0)
            continue;
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fd.fd);
                fd.fd = -1;
                --open;
                continue;
            }
            (fd.fd == outPipe[0] ? run.out : err).append(buffer, static_cast<std::size_t>(n));
        }
        if (!run.killed && !marker.empty() && err.find(marker) != std::string::npos) {
            ::kill(pid, SIGKILL);
            run.killed = true;
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

// A settings file naming the test servers, found through TELVIX_UPDATER_CONFIG while it lives.
class KillTestSettings {
  public:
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

    const ChildRun search = RunChild({"--emulate", model, "--json", "search"}, std::nullopt);
    ASSERT_EQ(search.status, 0);
    const nlohmann::json rows = nlohmann::json::parse(search.out);
    ASSERT_GE(rows.size(), 2u);
    const auto target = servers->FindEntry(model, rows.at(0)["swId"], rows.at(0)["swBuild"]);
    const auto carried = servers->FindEntry(model, rows.at(1)["swId"], rows.at(1)["swBuild"]);
    ASSERT_TRUE(target && carried);
    ASSERT_NE(target->swId * 1000 + target->swBuild, carried->swId * 1000 + carried->swBuild);
    servers->PublishImage(*target);

    const KillPoint points[] = {{"before the flash", MS_WAIT_LOADER, false},
                                {"during the flash", MS_WAIT_FLASH, false},
                                {"after the flash", MS_WAIT_APPLICATION, true},
                                {"during the record", MS_WAIT_RECORD, true},
                                {"during the configuration write", MS_WAIT_WRITE_CONFIG, true}};
    int run = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        const std::string serial =
            ToUtf8(FormatMcuSerial(UniqueMcuId(static_cast<std::uint8_t>(0xA0 + run))));
        const std::string journal =
            (folder.Path() / ("journal-" + std::to_string(run++) + ".sqlite")).string();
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
        const ChildRun killed =
            RunChild(withCommand({"--verbose", "install", "--row", "0", "--yes"}), point.state);
        ASSERT_TRUE(killed.killed) << "state " << point.state << " never reported";
        EXPECT_EQ(killed.status, -SIGKILL);

        // Started again (a status run sends what the journal owes); a pass may need a second start.
        for (int start = 0; start < 3; ++start) {
            ASSERT_EQ(RunChild(withCommand({"status"}), std::nullopt).status, 0);
            if (servers->ReadDevice(serial)->swId == (point.flashed ? target->swId : carried->swId))
                break;
        }
        const auto row = servers->ReadDevice(serial);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->swId, point.flashed ? target->swId : carried->swId);
        EXPECT_EQ(row->totalUpdates, point.flashed ? 8 : 7);

        std::string why;
        const auto entries = InstallJournal::Read(journal, why);
        ASSERT_TRUE(entries.has_value()) << why;
        ASSERT_FALSE(entries->empty());
        const JournalEntry& install = entries->back();
        ASSERT_TRUE(install.record.has_value()) << "the record's values are in the journal";
        EXPECT_EQ(install.record->sw_id, target->swId);
        EXPECT_EQ(install.recordState, point.flashed ? RecordState::Recorded : RecordState::Prepared);
        servers->DeleteDevice(serial);
    }
}

}  // namespace
