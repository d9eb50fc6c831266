#pragma once
// The install journal: every install this program runs, written first to a small SQLite file in
// the user's data folder, opened through the same ODBC layer as the catalogue. It keeps what the
// install started with, the exact values of its catalogue record (stored before they are sent),
// whether the catalogue took them, and the text the install ended on. A record the catalogue did
// not take (network or catalogue down after the interface was flashed) stays pending and is sent
// again later (PendingRecordRetry); telvix-cli history lists the journal.
//
// The journal never stops an install: when its file cannot be opened or written, the diagnostics
// log says so and the install goes on without it; the next install tries the file again.
//
// A record the catalogue refuses (no row for the interface, a statement the server will not run)
// is tried a bounded number of times, further apart each time, and then kept as refused with the
// server's reason; one whose row another PC has moved on since is kept as superseded. Neither is
// sent again.
//
// Threading: any thread. Each call opens its own connection under the journal's lock; calls are
// short writes to a local file, made with full synchronous writes so that a power cut keeps them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueDb.h"
#include "catalogue/InstallRecord.h"
#include "platform/FileLock.h"

class DiagnosticsLog;

// Where the catalogue record of an install stands.
enum class RecordState {
    None,        // the install did not reach its record step
    Prepared,    // values stored before the interface was written; not sent unless it gets flashed
    Pending,     // values stored; the catalogue has not taken them (yet)
    Recorded,    // the catalogue took them
    Superseded,  // not taken, and a newer record of the same interface was: never sent again
    Refused,     // the catalogue refused it every time it was tried: never sent again
};

// Tries of a record the catalogue refuses before it is kept as refused.
inline constexpr int kMaxRecordTries = 5;

// "none", "prepared", "pending", "recorded", "superseded", "refused".
const char* RecordStateName(RecordState state);

// What is known when an install starts.
struct InstallStart {
    std::u16string mfg_id;
    std::u16string mcu_serial;  // empty while the interface has not told it (bootloader, update volume)
    std::int32_t entry_id = 0;  // the software's catalogue id (tolvanesw.id)
    std::uint16_t sw_id = 0;
    std::uint8_t sw_build = 0;
    std::u16string vehicle_make;
    std::u16string vehicle_model;
    std::u16string route;  // how the image goes in, e.g. "HID bootloader"
};

struct JournalEntry {
    std::int64_t id = 0;
    std::u16string started;  // local time, "YYYY-MM-DD HH:MM:SS"
    InstallStart install;
    RecordState recordState = RecordState::None;
    std::optional<InstallRecord> record;
    int recordTries = 0;         // refusals so far
    std::u16string recordError;  // the catalogue's reason for the last refusal
    bool finished = false;
    bool succeeded = false;
    std::u16string outcome;  // the text the install ended on
    std::u16string ended;
};

class InstallJournal {
  public:
    // Opens file, creating it, its folder and its table when missing. An empty path keeps no
    // journal. log, when given, hears why the journal cannot be used; it must outlive the journal.
    InstallJournal(std::filesystem::path file, DiagnosticsLog* log);
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    bool IsOpen() const { return open_; }
    // Why the journal cannot be used (the last failure to open it); empty while it can.
    std::string Problem();
    const std::filesystem::path& File() const { return file_; }

    // An install starts; it is the current one until EndInstall or the next BeginInstall. A
    // journal that could not be used is tried again here.
    void BeginInstall(const InstallStart& start);
    // Stores the record's values for the current install before the interface is written, as far
    // as they are known then; they are sent only once MarkFlashed says the software went in.
    void PrepareRecord(const InstallRecord& record);
    // The current install's software is in the interface: its prepared record becomes pending, so
    // that a crash or power cut from here on leaves it to be sent at the next start.
    void MarkFlashed();
    // Stores the record's values for the current install before they are sent. Returns the id to
    // hand to MarkRecorded; 0 when nothing was stored (no journal, or no install under way). Older
    // records of the same interface still pending become superseded: this one replaces them.
    std::int64_t SaveRecord(const InstallRecord& record);
    // Gives record id the baseline it was made without (read just before it is first sent).
    void SaveBaseline(std::int64_t id, const DeviceRowBaseline& before);
    // The catalogue took record id: it is marked recorded, and older records of the same interface
    // that are still pending become superseded.
    void MarkRecorded(std::int64_t id);
    // The interface's row had moved on (a newer install recorded elsewhere): never sent again.
    void MarkSuperseded(std::int64_t id);
    // The catalogue refused record id for reason. It is not tried again before retryAt (seconds
    // since the epoch, later with each refusal), and after kMaxRecordTries refusals never again.
    // Returns the record's state afterwards.
    RecordState NoteRefusal(std::int64_t id, const std::u16string& reason, std::int64_t now);
    // The current install ended with the text its progress dialog finished on. Calls after the
    // first, up to the next BeginInstall, change nothing (a parked failure repeats its text).
    void EndInstall(bool succeeded, const std::u16string& outcome);

    // The records to send again, oldest first: the pending ones of installs other than the one
    // under way whose next try is due at now (seconds since the epoch). Pending records that a
    // newer record of the same interface has overtaken are marked superseded here and left out.
    std::vector<std::pair<std::int64_t, InstallRecord>> PendingRecords(std::int64_t now);
    // The state of record id; nothing when the journal cannot be read (never take that as sent).
    std::optional<RecordState> StateOf(std::int64_t id);
    bool IsPending(std::int64_t id) { return StateOf(id) == RecordState::Pending; }
    // Held while a record is sent and marked, so that a retry and an install never send records
    // at the same time (an old record could otherwise land after a newer one): within this
    // program, and across programs on this PC through a lock file beside the journal.
    struct SendingLock {
        std::unique_lock<std::mutex> local;
        std::unique_ptr<FileLock> shared;  // released first
    };
    SendingLock LockSending();
    // An install's own record waits for the sending lock: a retry pass lets it go first.
    SendingLock LockSendingFirst();
    bool InstallWaitsToSend() const { return installWaiting_.load(std::memory_order_acquire) > 0; }

    // Every install, newest first.
    std::vector<JournalEntry> Entries();

    // Reads a journal file without creating or changing it: an empty list when the file does not
    // exist yet; nothing, with why, when it cannot be read.
    static std::optional<std::vector<JournalEntry>> Read(const std::filesystem::path& file, std::string& why);

  private:
    void Open();
    bool Migrate(CatalogueConnection& connection);
    std::int64_t StoreRecord(const InstallRecord& record, RecordState state);
    void SupersedeOlder(CatalogueConnection& connection);
    std::unique_ptr<CatalogueConnection> Connect(const char* purpose);
    bool Change(CatalogueConnection& connection, const SqlStatement& statement, const char* purpose);
    void Note(const std::string& text);

    std::filesystem::path file_;
    DiagnosticsLog* log_;
    CatalogueDb db_;
    bool open_ = false;
    std::mutex mutex_;
    std::mutex sending_;
    std::atomic<int> installWaiting_{0};
    std::int64_t currentId_ = 0;  // the install under way, 0 when none
    std::string lastProblem_;
};

// The journal's place: UserDataDirectory()/journal.sqlite; empty when there is no data folder.
std::filesystem::path DefaultInstallJournalFile();
// Seconds since the epoch: the journal's time for a record's next try.
std::int64_t JournalNow();
