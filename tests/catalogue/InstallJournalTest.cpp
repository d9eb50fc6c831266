// The install journal on its SQLite file, and the retry of the records it keeps pending against
// both catalogue back ends.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "CatalogueTestBase.h"
#include "catalogue/InstallJournal.h"
#include "catalogue/PendingRecordRetry.h"
#include "platform/DiagnosticsLog.h"
#include "platform/SqliteOdbcDriver.h"
#include "platform/Text.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A fixed install start for the given serial. The apostrophe in the make checks that quotes are
// stored as given.
InstallStart StartOf(const std::u16string& serial) {
    InstallStart start;
    start.mfg_id = u"QD7720R";
    start.mcu_serial = serial;
    start.entry_id = 17;
    start.sw_id = 1561;
    start.sw_build = 1;
    start.vehicle_make = u"Land Rover's";
    start.vehicle_model = u"Defender";
    start.route = u"HID bootloader";
    return start;
}

// The model text looks like SQL. Later checks expect it stored and sent unchanged, for example in
// the catalogue row read back after a retry. Records compare equal only when all their fields
// match.
InstallRecord RecordOf(const std::u16string& serial, std::int64_t totalUpdates, std::uint16_t swId = 1561) {
    InstallRecord record;
    record.sw_id = swId;
    record.sw_build = 2;
    record.vehicle_make = u"Land Rover's";
    record.vehicle_model = u"x'); DELETE FROM installs; --";
    record.update_date = u"03/07/2026";
    record.total_updates = totalUpdates;
    record.mcu_serial = serial;
    return record;
}

// One whole install in the journal: started, its record stored, ended.
std::int64_t JournalInstall(InstallJournal& journal, const InstallRecord& record, bool taken) {
    // SaveRecord must come after BeginInstall, since it returns 0 when no install is under way. A
    // taken record is marked Recorded before EndInstall, and an untaken one stays Pending.
    journal.BeginInstall(StartOf(record.mcu_serial));
    const std::int64_t id = journal.SaveRecord(record);
    if (taken)
        journal.MarkRecorded(id);
    journal.EndInstall(taken,
                       taken ? u"Software has been successfully installed" : u"ERROR: Can't update database");
    return id;
}

// Read opens the file without an InstallJournal. It returns no value, with a reason in why, when
// the file cannot be read. That case is recorded as a test failure and yields an empty list.
std::vector<JournalEntry> ReadAll(const std::filesystem::path& file) {
    std::string why;
    auto entries = InstallJournal::Read(file, why);
    EXPECT_TRUE(entries.has_value()) << why;
    return entries.value_or(std::vector<JournalEntry>{});
}

const char16_t kSerialA[] = u"0A0A0A0A-0A0A0A0A-0A0A0A0A-0A0A0A0A";
const char16_t kSerialB[] = u"0B0B0B0B-0B0B0B0B-0B0B0B0B-0B0B0B0B";

}  // namespace

// The journal creates the missing "new-folder" itself. Entries are read back newest first, so
// entries[0] is the second install.
TEST(InstallJournal, KeepsEachInstallFromItsStartToItsOutcomeNewestFirst) {
    ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "new-folder" / "journal.sqlite";
    DiagnosticsLog log;
    InstallJournal journal(file, &log);
    ASSERT_TRUE(journal.IsOpen());
    const std::int64_t first = JournalInstall(journal, RecordOf(kSerialA, 5), true);

    InstallStart unidentified = StartOf(u"");
    journal.BeginInstall(unidentified);
    // The start had an empty serial, but the record keeps its own serial.
    const std::int64_t second = journal.SaveRecord(RecordOf(kSerialA, 6));
    EXPECT_GT(second, first);
    journal.EndInstall(false, u"ERROR: Device memory can't be verified");
    journal.EndInstall(false, u"ERROR: Update failed");  // a parked failure repeats: changes nothing
    // After EndInstall no install is under way, so nothing is stored; the two entries below
    // confirm it.
    EXPECT_EQ(journal.SaveRecord(RecordOf(kSerialA, 7)), 0) << "no install under way";

    const std::vector<JournalEntry> entries = ReadAll(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, second);
    EXPECT_EQ(entries[0].install.mcu_serial, u"");
    EXPECT_EQ(entries[0].recordState, RecordState::Pending);
    EXPECT_EQ(entries[0].record, RecordOf(kSerialA, 6));
    EXPECT_TRUE(entries[0].finished);
    EXPECT_FALSE(entries[0].succeeded);
    // The second EndInstall left the first outcome in place.
    EXPECT_EQ(entries[0].outcome, u"ERROR: Device memory can't be verified");

    EXPECT_EQ(entries[1].recordState, RecordState::Recorded);
    EXPECT_EQ(entries[1].install.vehicle_make, u"Land Rover's");
    EXPECT_EQ(entries[1].install.route, u"HID bootloader");
    EXPECT_EQ(entries[1].install.entry_id, 17);
    EXPECT_TRUE(entries[1].succeeded);
    // The start time has 19 characters, the length of "YYYY-MM-DD hh:mm:ss".
    EXPECT_EQ(entries[1].started.size(), 19u);
    // A run in which every step succeeds writes nothing to the diagnostics log.
    EXPECT_EQ(log.LineCount(), 0u);
}

// A's pending record of 5 is overtaken by A's taken record of 6. B's 3 is overtaken by B's pending
// 4. Pending therefore lists B's 4 and C's 2, in id order, and the overtaken ones become
// Superseded.
TEST(InstallJournal, PendingRecordsAreOldestFirstAndOnlyTheNewestOfEachInterface) {
    ScratchFolder folder;
    InstallJournal journal(folder.Path() / "journal.sqlite", nullptr);
    ASSERT_TRUE(journal.IsOpen());
    const std::int64_t overtaken = JournalInstall(journal, RecordOf(kSerialA, 5), false);
    const std::int64_t older = JournalInstall(journal, RecordOf(kSerialB, 3), false);
    const std::int64_t newer = JournalInstall(journal, RecordOf(kSerialB, 4), false);
    const std::int64_t unregistered =
        JournalInstall(journal, RecordOf(u"0C0C0C0C-0C0C0C0C-0C0C0C0C-0C0C0C0C", 2), false);
    JournalInstall(journal, RecordOf(kSerialA, 6), true);

    using Pending = std::pair<std::int64_t, InstallRecord>;
    EXPECT_THAT(
        journal.PendingRecords(1000),
        ::testing::ElementsAre(Pending{newer, RecordOf(kSerialB, 4)},
                               Pending{unregistered, RecordOf(u"0C0C0C0C-0C0C0C0C-0C0C0C0C-0C0C0C0C", 2)}));
    EXPECT_EQ(journal.StateOf(overtaken), RecordState::Superseded);
    EXPECT_EQ(journal.StateOf(older), RecordState::Superseded) << "a newer pending record replaces it";

    // Refusals: not due again before the backoff, and refused for good after the last try.
    std::int64_t now = 1000;
    for (int tries = 1; tries < kMaxRecordTries; ++tries) {
        EXPECT_EQ(journal.NoteRefusal(unregistered, u"no row", now), RecordState::Pending);
        EXPECT_EQ(journal.PendingRecords(now + 59).size(), tries == 1 ? 2u : 1u)
            << "backoff after try " << tries;
        EXPECT_EQ(journal.PendingRecords(now + 60 * 256).size(), 2u) << "due again after try " << tries;
        now += 100000;
    }
    // The kMaxRecordTries-th refusal returns Refused, and the record is never listed again,
    // however late the time asked about.
    EXPECT_EQ(journal.NoteRefusal(unregistered, u"the catalogue has no row", now), RecordState::Refused);
    EXPECT_EQ(journal.PendingRecords(now + 10000000).size(), 1u) << "only the other interface's record";

    // The install under way is sent by its own worker, and its record replaces the older one.
    journal.BeginInstall(StartOf(kSerialB));
    journal.SaveRecord(RecordOf(kSerialB, 5));
    // B's 5 is the install under way, so it is not listed; it supersedes B's 4 at once, and C is
    // refused. Nothing is left to send.
    EXPECT_TRUE(journal.PendingRecords(now).empty());
    EXPECT_EQ(journal.StateOf(newer), RecordState::Superseded);

    // The refused entry keeps its try count and the last refusal's text, not the first one.
    const std::vector<JournalEntry> entries = journal.Entries();
    const auto refused = std::find_if(entries.begin(), entries.end(),
                                      [&](const JournalEntry& e) { return e.id == unregistered; });
    ASSERT_NE(refused, entries.end());
    EXPECT_EQ(refused->recordState, RecordState::Refused);
    EXPECT_EQ(refused->recordTries, kMaxRecordTries);
    EXPECT_EQ(refused->recordError, u"the catalogue has no row");
}

// PrepareRecord stores values as Prepared. They become owed only after MarkFlashed and once their
// install is no longer under way.
TEST(InstallJournal, APreparedRecordIsOwedOnlyOnceTheSoftwareIsIn) {
    ScratchFolder folder;
    InstallJournal journal(folder.Path() / "journal.sqlite", nullptr);
    const std::int64_t older = JournalInstall(journal, RecordOf(kSerialA, 4), false);
    // Ended before the interface was written: its values are kept, never sent.
    journal.BeginInstall(StartOf(kSerialA));
    journal.PrepareRecord(RecordOf(kSerialA, 5));
    journal.EndInstall(false, u"ERROR: Download failed");
    EXPECT_EQ(journal.Entries().front().recordState, RecordState::Prepared);
    EXPECT_EQ(journal.StateOf(older), RecordState::Pending) << "a prepared record replaces nothing";
    // Flashed, then the program died before its record step: the next start owes the record.
    journal.BeginInstall(StartOf(kSerialA));
    journal.PrepareRecord(RecordOf(kSerialA, 5));
    journal.MarkFlashed();
    journal.BeginInstall(StartOf(kSerialB));  // the next run's install: the dead one is not under way
    using Pending = std::pair<std::int64_t, InstallRecord>;
    // Install rows take consecutive ids. older is N, the prepared one that failed is N + 1, and
    // the flashed one is N + 2. B's start is N + 3 and holds no record.
    EXPECT_THAT(journal.PendingRecords(0), ::testing::ElementsAre(Pending{older + 2, RecordOf(kSerialA, 5)}));
    EXPECT_EQ(journal.StateOf(older), RecordState::Superseded);
}

// Two programs on one PC (here two journals on one file) never send at the same time.
TEST(InstallJournal, SendingIsLockedAcrossProgramsSharingTheFile) {
    ScratchFolder folder;
    InstallJournal desktop(folder.Path() / "journal.sqlite", nullptr);
    InstallJournal commandLine(folder.Path() / "journal.sqlite", nullptr);
    // LockSending returns two parts: shared, which is set when taken, and local. Both are released
    // below before the other journal's call can return.
    auto held = desktop.LockSending();
    ASSERT_TRUE(held.shared);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        const auto lock = commandLine.LockSending();
        taken = true;
    });
    // The 300 ms pause only gives the other thread time to take the lock if it could; it shows
    // waiting, not a deadlock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(taken) << "the other program waits for the lock";
    held.shared.reset();
    held.local.unlock();
    other.join();
    EXPECT_TRUE(taken);
}

// A Windows user's folder may hold characters outside the system's narrow code page: the journal
// and its lock must be kept where the path says, never through that code page (which loses them
// or throws).
TEST(InstallJournal, KeptInAFolderWhoseNameIsNotAscii) {
    // The folder name mixes Polish, German and Japanese letters.
    ScratchFolder folder;
    const std::filesystem::path file =
        folder.Path() / std::filesystem::path(u8"Łukasz Müller 日本") / "journal.sqlite";
    InstallJournal journal(file, nullptr);
    ASSERT_TRUE(journal.IsOpen()) << journal.Problem();
    JournalInstall(journal, RecordOf(kSerialA, 5), true);
    EXPECT_TRUE(journal.LockSending().shared);
    EXPECT_EQ(ReadAll(file).size(), 1u);
    // Appending with += extends the file name itself, giving "journal.sqlite.lock" beside the
    // journal.
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    EXPECT_TRUE(std::filesystem::exists(lockFile));
}

// Builds a journal file in the older table layout with one pending row, then opens it with
// InstallJournal. The old row must still be pending, and a record with a baseline must round-trip
// through the upgraded table.
TEST(InstallJournal, FileOfTheFirstVersionKeepsItsRowsAndGainsTheNewColumns) {
    ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "journal.sqlite";
    {
        CatalogueDb old("Driver=" + SqliteOdbcDriver() + ";Database=" + OdbcDriverFilePath(file), 0);
        DbError error;
        auto connection = old.Open(OpenMode::Writable, error);
        ASSERT_TRUE(connection) << ToUtf8(error.message);
        for (
            const char16_t* statement :
            {u"CREATE TABLE installs (id INTEGER PRIMARY KEY AUTOINCREMENT, started TEXT NOT NULL, mfg_id "
             u"TEXT "
             u"NOT NULL DEFAULT '', mcu_serial TEXT NOT NULL DEFAULT '' COLLATE NOCASE, entry_id INTEGER NOT "
             u"NULL DEFAULT 0, sw_id INTEGER NOT NULL DEFAULT 0, sw_build INTEGER NOT NULL DEFAULT 0, "
             u"vehicle_make TEXT NOT NULL DEFAULT '', vehicle_model TEXT NOT NULL DEFAULT '', route TEXT NOT "
             u"NULL DEFAULT '', record_state TEXT NOT NULL DEFAULT 'none', record_sw_id INTEGER, "
             u"record_sw_build INTEGER, record_vehicle_make TEXT, record_vehicle_model TEXT, "
             u"record_updated_by "
             u"INTEGER, record_update_date TEXT, record_total_updates INTEGER, record_mcu_serial TEXT "
             u"COLLATE "
             u"NOCASE, outcome TEXT, succeeded INTEGER, ended TEXT)",
             u"INSERT INTO installs (started, record_state, record_sw_id, record_total_updates, "
             u"record_mcu_serial) VALUES ('2026-01-02 10:00:00', 'pending', 1002, 4, "
             u"'0A0A0A0A-0A0A0A0A-0A0A0A0A-0A0A0A0A')"}) {
            ASSERT_TRUE(connection->Change({statement, {}}, error)) << ToUtf8(error.message);
        }
    }
    InstallJournal journal(file, nullptr);
    ASSERT_TRUE(journal.IsOpen());
    const auto pending = journal.PendingRecords(0);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].second.sw_id, 1002);
    // The old row holds no baseline, so its record has none.
    EXPECT_FALSE(pending[0].second.before.has_value());
    InstallRecord withBaseline = RecordOf(kSerialB, 3);
    withBaseline.before = DeviceRowBaseline{2, u"01/01/2026", u"BMW", u""};
    JournalInstall(journal, withBaseline, false);
    EXPECT_EQ(ReadAll(file).front().record, withBaseline);
    EXPECT_EQ(ReadAll(file).size(), 2u);
}

// Replacing the file with text makes StateOf return no state at all, rather than a state that
// would make the record look unsent.
TEST(InstallJournal, AFailedReadIsNoStateNotAnUnsentRecord) {
    ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "journal.sqlite";
    InstallJournal journal(file, nullptr);
    const std::int64_t id = JournalInstall(journal, RecordOf(kSerialA, 5), false);
    std::filesystem::remove(file);
    std::ofstream(file) << "not a database at all, just some text that replaced it";
    EXPECT_EQ(journal.StateOf(id), std::nullopt);
}

TEST(InstallJournal, UnusableFileIsLoggedAndInstallsGoOnWithoutIt) {
    ScratchFolder folder;
    std::ofstream(folder.Path() / "plain-file") << "a file where the folder should be";
    DiagnosticsLog log;
    // The parent is a plain file, so the journal cannot be created. One log line is written, and
    // every call still works as a no-op: SaveRecord returns 0 and nothing is pending.
    InstallJournal journal(folder.Path() / "plain-file" / "journal.sqlite", &log);
    EXPECT_FALSE(journal.IsOpen());
    EXPECT_EQ(log.LineCount(), 1u);
    journal.BeginInstall(StartOf(kSerialA));
    EXPECT_EQ(journal.SaveRecord(RecordOf(kSerialA, 5)), 0);
    journal.EndInstall(true, u"Software has been successfully installed");
    EXPECT_TRUE(journal.PendingRecords(0).empty());

    // A data folder whose path holds a ";": said, and no other file opened in its place.
    InstallJournal semicolon(folder.Path() / "a;b" / "journal.sqlite", &log);
    EXPECT_FALSE(semicolon.IsOpen());
    EXPECT_NE(semicolon.Problem().find(";"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a"));

    std::string why;
    // A journal file that does not exist yet reads as an empty list, not as a failure.
    EXPECT_THAT(InstallJournal::Read(folder.Path() / "none-yet.sqlite", why),
                ::testing::Optional(::testing::IsEmpty()));
    std::ofstream(folder.Path() / "other.sqlite") << "not a database at all, just some text";
    EXPECT_FALSE(InstallJournal::Read(folder.Path() / "other.sqlite", why));
    EXPECT_FALSE(why.empty());
}

// The retry tests run once for each catalogue back end and write into the scratch catalogue set up
// by UseScratch.
class PendingRecordRetryTest : public CatalogueTest {
  protected:
    // The catalogue's row of the interface: sw_id, total_updates, vehicle_model.
    std::vector<std::string> Row(const std::u16string& serial) {
        // Reads the interface's row with the serial as a bound value and returns the three columns
        // as UTF-8 text.
        std::vector<std::string> values;
        DbError error;
        auto connection = db().Open(OpenMode::ReadOnly, error);
        std::int32_t rows = 0;
        EXPECT_TRUE(connection && connection->Query(
                                      {u"SELECT * FROM tolvanedevice WHERE mcu_serial=?", {serial}},
                                      [&](const OdbcRow& row) {
                                          for (const char* c : {"sw_id", "total_updates", "vehicle_model"})
                                              values.push_back(ToUtf8(row.Text(c)));
                                      },
                                      rows, error));
        return values;
    }
    // Creates the catalogue row a record can update: sw_id 1000, build 1, total_updates 1, with
    // the text fields left unset.
    void Register(const std::u16string& serial) {
        scratch().Exec(
            "INSERT INTO tolvanedevice (mfg_id, mcu_serial, sw_id, sw_build, total_updates) VALUES "
            "('QD7720R', '" +
            ToUtf8(serial) + "', 1000, 1, 1)");
    }
};

// A's record was not taken, so it is sent. B's untaken 3 is overtaken by its taken 4, whose values
// are not sent here, so B's row keeps its registered values. C has no row and stays pending.
TEST_P(PendingRecordRetryTest, SendsWhatWasNotTakenOnceAndNeverAnOvertakenRecord) {
    UseScratch();
    Register(kSerialA);
    Register(kSerialB);
    ScratchFolder folder;
    DiagnosticsLog log;
    InstallJournal journal(folder.Path() / "journal.sqlite", &log);
    const std::int64_t lost = JournalInstall(journal, RecordOf(kSerialA, 5, 1561), false);
    JournalInstall(journal, RecordOf(kSerialB, 3, 1562), false);
    JournalInstall(journal, RecordOf(kSerialB, 4, 1563), true);  // newer, taken (values not sent here)
    JournalInstall(journal, RecordOf(u"0C0C0C0C-0C0C0C0C-0C0C0C0C-0C0C0C0C", 2), false);  // no such row

    {
        PendingRecordRetry retry(journal, db(), &log);
        // Request starts a pass on the retry's worker. The loop waits up to 60 seconds for that
        // pass, and leaving the scope ends the worker.
        retry.Request();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (retry.PassesRun() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(retry.PassesRun(), 1);
    }
    EXPECT_EQ(Row(kSerialA), (std::vector<std::string>{"1561", "5", "x'); DELETE FROM installs; --"}));
    EXPECT_EQ(Row(kSerialB), (std::vector<std::string>{"1000", "1", ""}))
        << "the overtaken record is not sent";
    EXPECT_FALSE(journal.IsPending(lost));
    EXPECT_EQ(journal.PendingRecords(JournalNow()).size(), 1u)
        << "the interface without a row stays pending for a few more tries";

    // Taken once, never sent again.
    scratch().Exec("UPDATE tolvanedevice SET total_updates=9 WHERE mcu_serial='" + ToUtf8(kSerialA) + "'");
    // RetryPendingRecords returns the number of records taken: none are owed now, so the hand-made
    // total of 9 survives.
    EXPECT_EQ(RetryPendingRecords(journal, db(), &log), 0);
    EXPECT_EQ(Row(kSerialA)[1], "9");
}

// Two PCs service the same interface against one catalogue; each has its own journal.
TEST_P(PendingRecordRetryTest, ALateRecordNeverOverwritesANewerInstallFromAnotherPc) {
    UseScratch();
    Register(kSerialA);
    ScratchFolder folder;
    InstallJournal pc1(folder.Path() / "pc1" / "journal.sqlite", nullptr);
    InstallJournal pc2(folder.Path() / "pc2" / "journal.sqlite", nullptr);
    const DeviceRowBaseline registered{1, u"", u"", u""};

    // PC1's catalogue account could not write: its record stays pending.
    InstallRecord bmw = RecordOf(kSerialA, 2, 1002);
    bmw.vehicle_model = u"3 Series";
    bmw.before = registered;
    const std::int64_t late = JournalInstall(pc1, bmw, false);
    // PC2 installs on the same interface with a healthy catalogue.
    InstallRecord camaro = RecordOf(kSerialA, 3, 1501);
    camaro.vehicle_model = u"Camaro";
    camaro.before = registered;
    JournalInstall(pc2, camaro, false);
    // PC2's record of 3 installs is taken, so the row now counts 3.
    EXPECT_EQ(RetryPendingRecords(pc2, db(), nullptr), 1);
    // PC1 starts again.
    EXPECT_EQ(RetryPendingRecords(pc1, db(), nullptr), 0);
    EXPECT_EQ(Row(kSerialA), (std::vector<std::string>{"1501", "3", "Camaro"}));
    EXPECT_EQ(pc1.StateOf(late), RecordState::Superseded);
    EXPECT_TRUE(pc1.PendingRecords(JournalNow() + 100000000).empty()) << "never sent again";

    // PC2's reply was lost after the UPDATE committed: sent again, it is taken, not superseded.
    DbError error;
    auto connection = db().Open(OpenMode::Writable, error);
    ASSERT_TRUE(connection);
    // The row already holds these values (3 installs), so sending again counts as Recorded.
    EXPECT_EQ(SendInstallRecord(*connection, camaro, error), RecordResult::Recorded);
    // A record made without a baseline replaces only a row that counts fewer installs.
    InstallRecord unknownBefore = bmw;
    unknownBefore.before.reset();
    // Without a baseline, a record of 2 against the row's 3 is Superseded. At 4 it replaces the
    // row.
    EXPECT_EQ(SendInstallRecord(*connection, unknownBefore, error), RecordResult::Superseded);
    unknownBefore.total_updates = 4;
    EXPECT_EQ(SendInstallRecord(*connection, unknownBefore, error), RecordResult::Recorded);
    EXPECT_EQ(Row(kSerialA), (std::vector<std::string>{"1002", "4", "3 Series"}));

    // Both PCs' records pending and sent late, the older first: the newer install still wins.
    camaro.total_updates = 6;
    camaro.before = registered;
    bmw.total_updates = 5;
    bmw.before = registered;
    // PC1's record of 5 replaces the row of 4, PC2's record of 6 then replaces that, and PC1's 5
    // sent again is Superseded by the 6.
    EXPECT_EQ(SendInstallRecord(*connection, bmw, error), RecordResult::Recorded);
    EXPECT_EQ(SendInstallRecord(*connection, camaro, error), RecordResult::Recorded);
    EXPECT_EQ(SendInstallRecord(*connection, bmw, error), RecordResult::Superseded);
    EXPECT_EQ(Row(kSerialA), (std::vector<std::string>{"1501", "6", "Camaro"}));
}

// Instantiates the suite's tests once for each catalogue back end, as this file's heading says.
TELVIX_BOTH_BACKENDS(PendingRecordRetryTest);
