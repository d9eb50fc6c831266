/*
 * Keeps a local SQLite journal of installs, reached through the SQLite ODBC driver, with one row
 * per install from BeginInstall to EndInstall that also holds the catalogue record the install
 * must send and how far that record got. Every call takes the journal's mutex and opens its own
 * writable connection. currentId_ names the row of the install in progress and is 0 between
 * installs, which turns the install-bound calls into no-ops. A record goes prepared, then pending
 * once the software is written, then recorded, or superseded when a newer record for the same
 * serial overtakes it, or refused after kMaxRecordTries refusals. PendingRecords hands due pending
 * records back for resending, spaced by RetryDelaySeconds. Failures are noted in lastProblem_ and
 * the log and come back as 0, empty, false or nullopt; nothing is thrown.
 */
#include "catalogue/InstallJournal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "catalogue/CatalogueValues.h"
#include "platform/DiagnosticsLog.h"
#include "platform/SqliteOdbcDriver.h"
#include "platform/Text.h"
#include "platform/UserDataDirectory.h"
#include "platform/Utf8Path.h"

namespace {

// The table as the first version made it; later columns are added by Migrate, so that a file of
// an older version keeps every row and gains what this one needs.
constexpr char16_t kCreateTable[] =
    u"CREATE TABLE IF NOT EXISTS installs ("
    u"id INTEGER PRIMARY KEY AUTOINCREMENT, "
    u"started TEXT NOT NULL, "
    u"mfg_id TEXT NOT NULL DEFAULT '', "
    u"mcu_serial TEXT NOT NULL DEFAULT '' COLLATE NOCASE, "
    u"entry_id INTEGER NOT NULL DEFAULT 0, "
    u"sw_id INTEGER NOT NULL DEFAULT 0, "
    u"sw_build INTEGER NOT NULL DEFAULT 0, "
    u"vehicle_make TEXT NOT NULL DEFAULT '', "
    u"vehicle_model TEXT NOT NULL DEFAULT '', "
    u"route TEXT NOT NULL DEFAULT '', "
    u"record_state TEXT NOT NULL DEFAULT 'none', "
    u"record_sw_id INTEGER, record_sw_build INTEGER, record_vehicle_make TEXT, record_vehicle_model TEXT, "
    u"record_updated_by INTEGER, record_update_date TEXT, record_total_updates INTEGER, "
    u"record_mcu_serial TEXT COLLATE NOCASE, "
    u"outcome TEXT, succeeded INTEGER, ended TEXT)";

struct AddedColumn {
    const char* name;
    const char16_t* definition;
};
// Append new columns at the end only. SQLite refuses ADD COLUMN ... NOT NULL without a default,
// which is why the two counters carry DEFAULT 0.
constexpr AddedColumn kAddedColumns[] = {
    {"record_before_total_updates", u"record_before_total_updates INTEGER"},
    {"record_before_update_date", u"record_before_update_date TEXT"},
    {"record_before_vehicle_make", u"record_before_vehicle_make TEXT"},
    {"record_before_vehicle_model", u"record_before_vehicle_model TEXT"},
    {"record_tries", u"record_tries INTEGER NOT NULL DEFAULT 0"},
    {"record_next_try", u"record_next_try INTEGER NOT NULL DEFAULT 0"},
    {"record_error", u"record_error TEXT"},
};

// After its first refusal (often the install's own attempt) a record is tried again at the next
// start; after the second it waits a minute, then four times longer each time.
std::int64_t RetryDelaySeconds(int tries) {
    // Worked values: tries 1 gives 0, tries 2 gives 60 (the loop does not run), tries 3 gives 240,
    // tries 4 gives 960 seconds.
    std::int64_t delay = tries <= 1 ? 0 : 60;
    for (int i = 2; i < tries; ++i) {
        delay *= 4;
    }
    return delay;
}

// Local wall-clock time as "YYYY-MM-DD HH:MM:SS"; tm_year counts from 1900 and tm_mon from 0,
// hence the corrections.
std::u16string LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const std::tm t = LocalTime(now);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return FromUtf8(text);
}

// Any text that matches no known state name, including "none", maps to RecordState::None.
RecordState StateFromName(const std::u16string& name) {
    for (RecordState state : {RecordState::Prepared, RecordState::Pending, RecordState::Recorded,
                              RecordState::Superseded, RecordState::Refused}) {
        if (ToUtf8(name) == RecordStateName(state)) {
            return state;
        }
    }
    return RecordState::None;
}

std::u16string StateText(RecordState state) {
    return FromUtf8(RecordStateName(state));
}

// Builds an InstallRecord from the record_* columns of a row read with SELECT *; the install's own
// columns are left to EntryOf.
InstallRecord RecordOf(const OdbcRow& row) {
    InstallRecord record;
    record.sw_id = DecimalAs<std::uint16_t>(row.Text("record_sw_id"));
    record.sw_build = DecimalAs<std::uint8_t>(row.Text("record_sw_build"));
    record.vehicle_make = row.Text("record_vehicle_make");
    record.vehicle_model = row.Text("record_vehicle_model");
    record.updated_by = DecimalAs<std::int32_t>(row.Text("record_updated_by"));
    record.update_date = row.Text("record_update_date");
    record.total_updates = DecimalValue(row.Text("record_total_updates"));
    record.mcu_serial = row.Text("record_mcu_serial");
    // The baseline is restored only when its total is present. StoreRecord writes that column as
    // NULL when the record had no baseline, even though the three other baseline columns then hold
    // empty strings.
    if (!row.Text("record_before_total_updates").empty()) {
        record.before = DeviceRowBaseline{
            DecimalValue(row.Text("record_before_total_updates")), row.Text("record_before_update_date"),
            row.Text("record_before_vehicle_make"), row.Text("record_before_vehicle_model")};
    }
    return record;
}

// Turns one journal row into a JournalEntry for display; the id comes back as the rowid.
JournalEntry EntryOf(const OdbcRow& row) {
    JournalEntry entry;
    entry.id = DecimalValue(row.Text("id"));
    entry.started = row.Text("started");
    entry.install.mfg_id = row.Text("mfg_id");
    entry.install.mcu_serial = row.Text("mcu_serial");
    entry.install.entry_id = DecimalAs<std::int32_t>(row.Text("entry_id"));
    entry.install.sw_id = DecimalAs<std::uint16_t>(row.Text("sw_id"));
    entry.install.sw_build = DecimalAs<std::uint8_t>(row.Text("sw_build"));
    entry.install.vehicle_make = row.Text("vehicle_make");
    entry.install.vehicle_model = row.Text("vehicle_model");
    entry.install.route = row.Text("route");
    entry.recordState = StateFromName(row.Text("record_state"));
    // A row still in state 'none' has NULL record columns, so its record is left at its defaults.
    if (entry.recordState != RecordState::None) {
        entry.record = RecordOf(row);
    }
    entry.recordTries = DecimalAs<int>(row.Text("record_tries"));
    entry.recordError = row.Text("record_error");
    entry.ended = row.Text("ended");
    // An install counts as finished once EndInstall wrote its end time; succeeded is true only for
    // a stored 1, so NULL (still running) reads as false.
    entry.finished = !entry.ended.empty();
    entry.succeeded = DecimalValue(row.Text("succeeded")) == 1;
    entry.outcome = row.Text("outcome");
    return entry;
}

// The SQLite driver reads its file name up to the next ";" of the connection string and knows no
// quoting: a path with one would open (or create) another file.
bool DriverCanName(const std::filesystem::path& file) {
    return PathToUtf8(file).find(';') == std::string::npos;
}
constexpr char kUnnameable[] = "its path holds a \";\", which the SQLite driver cannot open";

// Read passes mayCreate false, so that merely looking at a journal never creates an empty file;
// NoCreat=1 makes the driver fail instead.
std::string ConnectionString(const std::filesystem::path& file, bool mayCreate) {
    std::string text = "Driver=" + SqliteOdbcDriver() + ";Database=" + OdbcDriverFilePath(file) +
                       ";Timeout=5000;SyncPragma=FULL";
    return mayCreate ? text : text + ";NoCreat=1";
}

}  // namespace

const char* RecordStateName(RecordState state) {
    switch (state) {
        case RecordState::Prepared:
            return "prepared";
        case RecordState::Pending:
            return "pending";
        case RecordState::Recorded:
            return "recorded";
        case RecordState::Superseded:
            return "superseded";
        case RecordState::Refused:
            return "refused";
        case RecordState::None:
            break;
    }
    return "none";
}

// The catalogue wrapper is built for the journal file with creation allowed; Open then makes the
// folder, the table and any missing columns.
InstallJournal::InstallJournal(std::filesystem::path file, DiagnosticsLog* log)
    : file_(std::move(file)), log_(log), db_(ConnectionString(file_, true), 0) {
    Open();
}

// Called with the journal's lock held, or from the constructor.
void InstallJournal::Open() {
    // An empty path means no journal at all: open_ stays false and every later call returns early.
    // Problem also reports nothing in this case.
    if (file_.empty()) {
        return;
    }
    if (!DriverCanName(file_)) {
        Note(kUnnameable);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        Note("cannot make the folder " + PathToUtf8(file_.parent_path()) + ": " + error.message());
        return;
    }
    // Connect refuses while open_ is false, so it is raised first and then replaced by the real
    // result.
    open_ = true;  // so that Connect tries
    auto connection = Connect("open");
    // open_ ends true only when the connection opened, the table exists and every added column is
    // in place. A failure here is retried by the next BeginInstall.
    open_ = connection && Change(*connection, {kCreateTable, {}}, "create its table") && Migrate(*connection);
}

// Brings a table made by an earlier version up to date: it reads the present column names, then
// adds each missing entry of kAddedColumns in order, stopping at the first ALTER that fails.
bool InstallJournal::Migrate(CatalogueConnection& connection) {
    std::vector<std::string> present;
    DbError error;
    std::int32_t rows = 0;
    if (!connection.Query(
            {u"PRAGMA table_info(installs)", {}},
            [&](const OdbcRow& row) { present.push_back(ToUtf8(row.Text("name"))); }, rows, error)) {
        Note("cannot read its table's columns: " + ToUtf8(error.message));
        return false;
    }
    for (const AddedColumn& column : kAddedColumns) {
        if (std::find(present.begin(), present.end(), column.name) == present.end() &&
            !Change(connection, {u"ALTER TABLE installs ADD COLUMN " + std::u16string(column.definition), {}},
                    "add a column to its table")) {
            return false;
        }
    }
    return true;
}

// Empty while the journal works or when none is kept; otherwise the path followed by the last
// noted problem.
std::string InstallJournal::Problem() {
    std::lock_guard lock(mutex_);
    return open_ || file_.empty() ? std::string() : PathToUtf8(file_) + ": " + lastProblem_;
}

// Callers hold mutex_ (or are the constructor), since lastProblem_ is also read under it by
// Problem.
void InstallJournal::Note(const std::string& text) {
    lastProblem_ = text;
    if (log_ != nullptr) {
        log_->Write("journal", "install journal " + PathToUtf8(file_) + ": " + text);
    }
}

// A failed open is noted but leaves open_ as it was, so the next call simply tries again.
std::unique_ptr<CatalogueConnection> InstallJournal::Connect(const char* purpose) {
    if (!open_) {
        return nullptr;
    }
    DbError error;
    auto connection = db_.Open(OpenMode::Writable, error);
    if (!connection) {
        Note(std::string("cannot ") + purpose + ": " + ToUtf8(error.message) + "; installs go on without it");
    }
    return connection;
}

bool InstallJournal::Change(CatalogueConnection& connection, const SqlStatement& statement,
                            const char* purpose) {
    DbError error;
    if (connection.Change(statement, error)) {
        return true;
    }
    Note(std::string("cannot ") + purpose + ": " + ToUtf8(error.message));
    return false;
}

// Opens a row for a new install and remembers its id in currentId_.
void InstallJournal::BeginInstall(const InstallStart& start) {
    std::lock_guard lock(mutex_);
    // Cleared first, so that if the insert fails, the later calls of this install (StoreRecord,
    // MarkFlashed, EndInstall) do nothing rather than touch the previous install's row.
    currentId_ = 0;
    if (!open_) {
        Open();
    }
    auto connection = Connect("note the install's start");
    if (!connection) {
        return;
    }
    const SqlStatement insert{
        u"INSERT INTO installs (started, mfg_id, mcu_serial, entry_id, sw_id, sw_build, vehicle_make, "
        u"vehicle_model, route, record_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'none')",
        {LocalNow(), start.mfg_id, start.mcu_serial, SqlInteger(start.entry_id), SqlInteger(start.sw_id),
         SqlInteger(start.sw_build), start.vehicle_make, start.vehicle_model, start.route}};
    if (!Change(*connection, insert, "note the install's start")) {
        return;
    }
    DbError error;
    std::int32_t rows = 0;
    // last_insert_rowid is per connection, so this must run on the same connection as the insert.
    // If it fails, currentId_ stays 0 and the install goes unjournaled.
    connection->Query(
        {u"SELECT last_insert_rowid() AS id", {}},
        [&](const OdbcRow& row) { currentId_ = DecimalValue(row.Text("id")); }, rows, error);
}

// Returns the id the record was stored under, or 0 when no install is open or the write failed.
std::int64_t InstallJournal::SaveRecord(const InstallRecord& record) {
    std::lock_guard lock(mutex_);
    return StoreRecord(record, RecordState::Pending);
}

// Stores the record before the software is written; MarkFlashed later promotes it to pending.
void InstallJournal::PrepareRecord(const InstallRecord& record) {
    std::lock_guard lock(mutex_);
    StoreRecord(record, RecordState::Prepared);
}

// Promotes the current install's prepared record to pending once its software is in the interface;
// a record in any other state is left alone.
void InstallJournal::MarkFlashed() {
    std::lock_guard lock(mutex_);
    if (currentId_ == 0) {
        return;
    }
    auto connection = Connect("note the install's software written");
    if (connection &&
        Change(*connection,
               {u"UPDATE installs SET record_state='pending' WHERE id=? AND record_state='prepared'",
                {SqlInteger(currentId_)}},
               "note the install's software written")) {
        SupersedeOlder(*connection);
    }
}

// The subquery yields NULL unless the current row is pending, and a comparison with NULL matches
// nothing. The NOCASE collation of record_mcu_serial makes serials that differ only in case count
// as the same. Example: with rows 5 and 9 pending for one serial and currentId_ 9, row 5 becomes
// superseded.
void InstallJournal::SupersedeOlder(CatalogueConnection& connection) {
    Change(connection,
           {u"UPDATE installs SET record_state='superseded' WHERE record_state='pending' AND id<? AND "
            u"record_mcu_serial<>'' AND record_mcu_serial=(SELECT record_mcu_serial FROM installs WHERE id=? "
            u"AND record_state='pending')",
            {SqlInteger(currentId_), SqlInteger(currentId_)}},
           "drop the records this one replaces");
}

// Writes the record's values into the current install's row and resets its retry bookkeeping;
// returns currentId_, or 0 when no install is open or the write failed.
std::int64_t InstallJournal::StoreRecord(const InstallRecord& record, RecordState state) {
    if (currentId_ == 0) {
        return 0;
    }
    auto connection = Connect("store the install's record");
    // Without a baseline these defaults fill the three text columns, while the total is written as
    // NULL to mark the baseline as absent.
    const DeviceRowBaseline before = record.before.value_or(DeviceRowBaseline{});
    // A record already pending (its software is in) stays pending when its values are completed.
    const SqlStatement update{
        u"UPDATE installs SET record_state=CASE WHEN record_state='pending' THEN 'pending' ELSE ? END, "
        u"record_sw_id=?, record_sw_build=?, "
        u"record_vehicle_make=?, record_vehicle_model=?, record_updated_by=?, record_update_date=?, "
        u"record_total_updates=?, record_mcu_serial=?, record_before_total_updates=" +
            std::u16string(record.before ? u"?" : u"NULL") +
            u", record_before_update_date=?, record_before_vehicle_make=?, record_before_vehicle_model=?, "
            u"record_tries=0, record_next_try=0, record_error=NULL WHERE id=?",
        {StateText(state), SqlInteger(record.sw_id), SqlInteger(record.sw_build), record.vehicle_make,
         record.vehicle_model, SqlInteger(record.updated_by), record.update_date,
         SqlInteger(record.total_updates), record.mcu_serial}};
    SqlStatement statement = update;
    // The placeholder for the baseline total exists only when a baseline does, so its value is
    // bound only then; the rest must keep the order of the ? marks.
    if (record.before) {
        statement.values.push_back(SqlInteger(before.total_updates));
    }
    statement.values.insert(statement.values.end(), {before.update_date, before.vehicle_make,
                                                     before.vehicle_model, SqlInteger(currentId_)});
    if (!connection || !Change(*connection, statement, "store the install's record")) {
        return 0;
    }
    // Runs only when the row is now pending; a row still prepared supersedes nothing yet.
    SupersedeOlder(*connection);
    return currentId_;
}

// Fills in a record's baseline only when none is stored yet, so the first baseline written for a
// row is kept. It works on any id, not just the current install.
void InstallJournal::SaveBaseline(std::int64_t id, const DeviceRowBaseline& before) {
    std::lock_guard lock(mutex_);
    auto connection = Connect("store a record's baseline");
    if (connection) {
        Change(*connection,
               {u"UPDATE installs SET record_before_total_updates=?, record_before_update_date=?, "
                u"record_before_vehicle_make=?, record_before_vehicle_model=? WHERE id=? AND "
                u"record_before_total_updates IS NULL",
                {SqlInteger(before.total_updates), before.update_date, before.vehicle_make,
                 before.vehicle_model, SqlInteger(id)}},
               "store a record's baseline");
    }
}

// Marks the record as taken whatever state it was in, then drops older pending records for the
// same serial, since the catalogue now holds newer values.
void InstallJournal::MarkRecorded(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto connection = Connect("note a record taken by the catalogue");
    if (!connection) {
        return;
    }
    const OdbcValue key = SqlInteger(id);
    Change(*connection, {u"UPDATE installs SET record_state='recorded' WHERE id=?", {key}},
           "note a record taken by the catalogue");
    Change(*connection,
           {u"UPDATE installs SET record_state='superseded' WHERE record_state='pending' AND id<? AND "
            u"record_mcu_serial=(SELECT record_mcu_serial FROM installs WHERE id=?)",
            {key, key}},
           "drop the records a newer one replaced");
}

// Only a pending record can become superseded; recorded or refused rows keep their state.
void InstallJournal::MarkSuperseded(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto connection = Connect("note a record overtaken in the catalogue");
    if (connection) {
        Change(*connection,
               {u"UPDATE installs SET record_state='superseded' WHERE id=? AND record_state='pending'",
                {SqlInteger(id)}},
               "note a record overtaken in the catalogue");
    }
}

// Counts one more refusal and schedules the next try. The result says whether the record stays
// pending or has been given up.
RecordState InstallJournal::NoteRefusal(std::int64_t id, const std::u16string& reason, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto connection = Connect("note a record the catalogue refused");
    if (!connection) {
        // Without a connection the refusal cannot be counted, so the record is reported as still
        // pending.
        return RecordState::Pending;
    }
    int tries = 0;
    DbError error;
    std::int32_t rows = 0;
    connection->Query(
        {u"SELECT record_tries FROM installs WHERE id=?", {SqlInteger(id)}},
        [&](const OdbcRow& row) { tries = DecimalAs<int>(row.Text("record_tries")); }, rows, error);
    // A failed read leaves tries at 0, so this refusal counts as the first. Example: a stored 1
    // becomes 2, and next_try is set to now + 60.
    ++tries;
    const RecordState state = tries >= kMaxRecordTries ? RecordState::Refused : RecordState::Pending;
    // The WHERE clause skips rows that were recorded or superseded in the meantime, so a late
    // refusal cannot undo them.
    Change(
        *connection,
        {u"UPDATE installs SET record_state=?, record_tries=?, record_next_try=?, record_error=? WHERE id=? "
         u"AND record_state='pending'",
         {StateText(state), SqlInteger(tries), SqlInteger(now + RetryDelaySeconds(tries)), reason,
          SqlInteger(id)}},
        "note a record the catalogue refused");
    return state;
}

void InstallJournal::EndInstall(bool succeeded, const std::u16string& outcome) {
    std::lock_guard lock(mutex_);
    if (currentId_ == 0) {
        return;
    }
    const std::int64_t id = currentId_;
    // Cleared before the write, so the install has ended for this journal even when its outcome
    // cannot be stored.
    currentId_ = 0;
    auto connection = Connect("note the install's outcome");
    if (connection) {
        Change(*connection,
               {u"UPDATE installs SET outcome=?, ended=?, succeeded=? WHERE id=?",
                {outcome, LocalNow(), SqlInteger(succeeded ? 1 : 0), SqlInteger(id)}},
               "note the install's outcome");
    }
}

// Returns the pending records that are due for resending, oldest first, each with its journal id.
std::vector<std::pair<std::int64_t, InstallRecord>> InstallJournal::PendingRecords(std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::int64_t, InstallRecord>> pending;
    auto connection = Connect("list the records to send again");
    if (!connection) {
        return pending;
    }
    // Any pending record with a newer recorded or pending record for the same serial would only
    // send stale values, so it is superseded before listing.
    Change(
        *connection,
        {u"UPDATE installs SET record_state='superseded' WHERE record_state='pending' AND EXISTS (SELECT 1 "
         u"FROM installs AS newer WHERE newer.record_mcu_serial=installs.record_mcu_serial AND "
         u"newer.id>installs.id AND newer.record_state IN ('recorded', 'pending'))",
         {}},
        "drop the records a newer one replaced");
    DbError error;
    std::int32_t rows = 0;
    // The running install's own row is left out; with currentId_ at 0 nothing is excluded, because
    // AUTOINCREMENT ids start at 1. now must be on JournalNow's scale to compare with
    // record_next_try.
    if (!connection->Query(
            {u"SELECT * FROM installs WHERE record_state='pending' AND record_mcu_serial<>'' AND id<>? AND "
             u"record_next_try<=? ORDER BY id",
             {SqlInteger(currentId_), SqlInteger(now)}},
            [&](const OdbcRow& row) { pending.emplace_back(DecimalValue(row.Text("id")), RecordOf(row)); },
            rows, error)) {
        Note("cannot list the records to send again: " + ToUtf8(error.message));
    }
    return pending;
}

// nullopt when the journal cannot be reached, the query fails or no row has this id.
std::optional<RecordState> InstallJournal::StateOf(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto connection = Connect("look up a record");
    if (!connection) {
        return std::nullopt;
    }
    std::optional<RecordState> state;
    DbError error;
    std::int32_t rows = 0;
    if (!connection->Query(
            {u"SELECT record_state FROM installs WHERE id=?", {SqlInteger(id)}},
            [&](const OdbcRow& row) { state = StateFromName(row.Text("record_state")); }, rows, error)) {
        Note("cannot look up a record: " + ToUtf8(error.message));
        return std::nullopt;
    }
    return state;
}

// The in-process mutex is taken first, then a file lock beside the journal that waits for other
// processes; the returned object holds both. Without a journal file only the mutex is held.
InstallJournal::SendingLock InstallJournal::LockSending() {
    SendingLock lock{std::unique_lock(sending_), nullptr};
    if (!file_.empty()) {
        std::filesystem::path lockFile = file_;
        lockFile += ".lock";
        lock.shared = TakeFileLock(lockFile, /*wait=*/true);
    }
    return lock;
}

InstallJournal::SendingLock InstallJournal::LockSendingFirst() {
    // installWaiting_ counts callers of this method still waiting for the lock; it drops once the
    // lock is held.
    installWaiting_.fetch_add(1, std::memory_order_acq_rel);
    SendingLock lock = LockSending();
    installWaiting_.fetch_sub(1, std::memory_order_acq_rel);
    return lock;
}

// Returns every row, newest first, read through a separate read-only connection; empty when the
// journal is not open or cannot be read.
std::vector<JournalEntry> InstallJournal::Entries() {
    std::string why;
    std::lock_guard lock(mutex_);
    if (!open_) {
        return {};
    }
    auto entries = Read(file_, why);
    if (!entries) {
        Note("cannot be read: " + why);
    }
    return entries.value_or(std::vector<JournalEntry>{});
}

// Opens only existing files and never creates one. It uses no journal state apart from its
// arguments, and a failure comes back as nullopt with the reason in why.
std::optional<std::vector<JournalEntry>> InstallJournal::Read(const std::filesystem::path& file,
                                                              std::string& why) {
    std::vector<JournalEntry> entries;
    if (!DriverCanName(file)) {
        why = kUnnameable;
        return std::nullopt;
    }
    DbError error;
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        // Nothing recorded yet, provided the driver that would keep the journal is there: a PC
        // without it would otherwise show an empty journal while none can be kept.
        const std::string probe = "Driver=" + SqliteOdbcDriver() + ";Database=:memory:";
        // An in-memory database is enough to tell whether the driver can be loaded at all.
        if (!CatalogueDb(probe, 0).Open(OpenMode::ReadOnly, error)) {
            why = ToUtf8(error.message);
            return std::nullopt;
        }
        return entries;
    }
    auto connection = CatalogueDb(ConnectionString(file, false), 0).Open(OpenMode::ReadOnly, error);
    std::int32_t rows = 0;
    if (!connection || !connection->Query(
                           {u"SELECT * FROM installs ORDER BY id DESC", {}},
                           [&](const OdbcRow& row) { entries.push_back(EntryOf(row)); }, rows, error)) {
        why = ToUtf8(error.message);
        return std::nullopt;
    }
    return entries;
}

// Whole seconds since the system clock's epoch: the scale of record_next_try and of the now
// arguments.
std::int64_t JournalNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A journal an earlier version kept elsewhere is moved here the first time, with every row it holds.
std::filesystem::path DefaultInstallJournalFile() {
    // Without a user data folder no journal is kept: the empty path makes InstallJournal do
    // nothing.
    const std::filesystem::path folder = UserDataDirectory();
    if (folder.empty()) {
        return {};
    }
    const std::filesystem::path file = folder / "journal.sqlite";
    const std::filesystem::path earlierFolder = EarlierUserDataDirectory();
    std::error_code error;
    // A move happens only when no journal exists yet at the new place and one does at the old
    // place, so an existing journal is never overwritten.
    if (!earlierFolder.empty() && !std::filesystem::exists(file, error) &&
        std::filesystem::exists(earlierFolder / "journal.sqlite", error)) {
        std::filesystem::create_directories(folder, error);
        std::filesystem::rename(earlierFolder / "journal.sqlite", file, error);
        // When the rename fails, for example across volumes, the file is copied instead, and the
        // old one is removed only after the copy succeeded.
        if (error && std::filesystem::copy_file(earlierFolder / "journal.sqlite", file, error)) {
            std::filesystem::remove(earlierFolder / "journal.sqlite", error);
        }
    }
    return file;
}
