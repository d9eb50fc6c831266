// Two PCs (two data folders, each with its own install journal) service one interface against one
// catalogue, through the command-line program as a workshop would run it. Whatever order the
// installs and their late records come in, the catalogue row ends as the newest install and every
// journal row ends recorded or superseded.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <future>

#include "catalogue/InstallJournal.h"
#include "platform/Text.h"
#include "tests/support/HarnessServers.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UniqueMcuId.h"
#include "tests/support/linux/ChildProcess.h"
#include "tools/fault-matrix/CatalogueAccount.h"

namespace {

const std::string kModel = "QD7720R";

class Workshop {
  public:
    explicit Workshop(const HarnessServers& servers) : servers_(servers) {
        readOnly_.RevokeUpdates();
        WriteSettings(writable_, servers.catalogueConnection);
        WriteSettings(readOnlyFile_, readOnly_.Connection(servers.catalogueConnection));
    }
    bool Ready() const { return readOnly_.Valid(); }

    // One PC's run of telvix-cli on the emulated interface; canWrite: its catalogue account may write.
    ChildRun Run(int pc, bool canWrite, std::vector<std::string> command) const {
        const std::filesystem::path data = folder_.Path() / ("pc" + std::to_string(pc));
        std::vector<std::string> args = {"--emulate", kModel,      "--emulate-serial",
                                         serial,      "--journal", (data / "journal.sqlite").string()};
        args.insert(args.end(), command.begin(), command.end());
        return RunChild(BuiltCli(), args,
                        {"TELVIX_UPDATER_DATA_DIR=" + data.string(),
                         "TELVIX_UPDATER_CONFIG=" + (canWrite ? writable_ : readOnlyFile_).string()});
    }
    std::vector<JournalEntry> Journal(int pc) const {
        std::string why;
        auto entries =
            InstallJournal::Read(folder_.Path() / ("pc" + std::to_string(pc)) / "journal.sqlite", why);
        EXPECT_TRUE(entries.has_value()) << why;
        return entries.value_or(std::vector<JournalEntry>{});
    }
    // Starts (status runs) until the PC's journal owes nothing; a start's pass may end early.
    void StartUntilSettled(int pc) const {
        for (int start = 0; start < 3; ++start) {
            EXPECT_EQ(Run(pc, true, {"status"}).status, 0);
            bool owed = false;
            for (const JournalEntry& e : Journal(pc))
                owed = owed || e.recordState == RecordState::Pending;
            if (!owed)
                return;
        }
    }

    std::string serial = ToUtf8(FormatMcuSerial(UniqueMcuId(0xB2)));

  private:
    void WriteSettings(const std::filesystem::path& file, const std::string& connection) const {
        std::ofstream(file) << servers_.SettingsText(connection);
    }
    const HarnessServers& servers_;
    ScratchFolder folder_{"telvix-two-pcs"};
    CatalogueAccount readOnly_;
    std::filesystem::path writable_ = folder_.Path() / "writable.ini";
    std::filesystem::path readOnlyFile_ = folder_.Path() / "read-only.ini";
};

struct Order {
    const char* name;
    bool pc1First;       // PC1 installs first
    bool pc1CanWrite;    // PC1's account may write during its install
    bool pc2CanWrite;    // PC2's account may write during its install
    bool retryTogether;  // both PCs start again at the same time
};

TEST(TwoPcs, TheCatalogueRowEndsAsTheNewestInstall) {
    auto servers = HarnessServers::FromEnvironment();
    if (!servers || !std::filesystem::exists(BuiltCli()))
        GTEST_SKIP() << "needs the test servers and telvix-cli";
    const Order orders[] = {
        {"PC1 cannot write, PC2 installs later, PC1 starts again", true, false, true, false},
        {"PC2 first, then PC1 cannot write and starts again", false, false, true, false},
        {"both cannot write, both start again at once", true, false, false, true},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        Workshop shop(*servers);
        ASSERT_TRUE(shop.Ready());
        const ChildRun search = shop.Run(1, true, {"--json", "search"});
        ASSERT_EQ(search.status, 0) << search.err;
        const nlohmann::json rows = nlohmann::json::parse(search.out);
        ASSERT_GE(rows.size(), 5u);
        const auto carried = servers->FindEntry(kModel, rows.at(0)["swId"], rows.at(0)["swBuild"]);
        const auto pc1Entry = servers->FindEntry(kModel, rows.at(1)["swId"], rows.at(1)["swBuild"]);
        const auto pc2Entry = servers->FindEntry(kModel, rows.at(4)["swId"], rows.at(4)["swBuild"]);
        ASSERT_TRUE(carried && pc1Entry && pc2Entry);
        ASSERT_NE(pc1Entry->swId * 1000 + pc1Entry->swBuild, pc2Entry->swId * 1000 + pc2Entry->swBuild);
        servers->PublishImage(*pc1Entry);
        servers->PublishImage(*pc2Entry);
        servers->DeleteDevice(shop.serial);
        ASSERT_TRUE(servers->InsertDevice(HarnessDevice{kModel, shop.serial, carried->swId, carried->swBuild,
                                                        carried->make, carried->model, "TVWS-2PC-01", 7, 1,
                                                        "01/02/2025"}));

        auto install = [&](int pc, bool canWrite, int row) {
            const ChildRun run = shop.Run(pc, canWrite, {"install", "--row", std::to_string(row), "--yes"});
            EXPECT_EQ(run.status, canWrite ? 0 : 5) << run.out << run.err;
        };
        const int newest = order.pc1First ? 2 : 1;
        if (order.pc1First) {
            install(1, order.pc1CanWrite, 1);
            install(2, order.pc2CanWrite, 4);
        } else {
            install(2, order.pc2CanWrite, 4);
            install(1, order.pc1CanWrite, 1);
        }
        if (order.retryTogether) {
            auto other = std::async(std::launch::async, [&] { shop.StartUntilSettled(2); });
            shop.StartUntilSettled(1);
            other.get();
        } else {
            shop.StartUntilSettled(1);
            shop.StartUntilSettled(2);
        }

        const auto row = servers->ReadDevice(shop.serial);
        ASSERT_TRUE(row.has_value());
        const auto& expected = newest == 1 ? *pc1Entry : *pc2Entry;
        if (!order.retryTogether) {
            EXPECT_EQ(row->swId, expected.swId);
            EXPECT_EQ(row->swBuild, expected.swBuild);
            EXPECT_EQ(row->make, expected.make);
        } else {
            // The emulated interface takes its install count from the catalogue row, which neither
            // PC changed, so both records count the same: either may stand, never the old one.
            EXPECT_NE(row->swId * 1000 + row->swBuild, carried->swId * 1000 + carried->swBuild);
        }
        for (int pc : {1, 2}) {
            for (const JournalEntry& e : shop.Journal(pc)) {
                EXPECT_TRUE(e.recordState == RecordState::Recorded ||
                            e.recordState == RecordState::Superseded)
                    << "PC" << pc << " journal row " << e.id << ": " << RecordStateName(e.recordState);
            }
        }
        servers->DeleteDevice(shop.serial);
    }
}

}  // namespace
