/*
 * Sends journaled install records to the catalogue again, either as one pass on the calling thread
 * (RetryPendingRecords) or on a worker thread that PendingRecordRetry starts at its first Request.
 * A pass opens one writable connection. For each due record it takes the journal's sending lock,
 * checks that the record is still pending and hands it to SendJournaledRecord, which turns the
 * catalogue's answer into a journal mark and an outcome for the log. The worker shares requested_,
 * stopping_ and passes_ with Request, PassesRun and the destructor under mutex_.
 */
#include "catalogue/PendingRecordRetry.h"

#include "platform/DiagnosticsLog.h"
#include "platform/Text.h"

namespace {

// Builds the label that starts every log line, converting the UTF-16 record fields to UTF-8: id 7
// with software 12 build 3 gives "install record 7 (interface …, software 12/3, …)".
std::string Describe(std::int64_t id, const InstallRecord& record) {
    return "install record " + std::to_string(id) + " (interface " + ToUtf8(record.mcu_serial) +
           ", software " + std::to_string(record.sw_id) + "/" + std::to_string(record.sw_build) + ", " +
           ToUtf8(record.update_date) + ")";
}

// A null log drops the text, so a pass can run without a diagnostics log.
void Write(DiagnosticsLog* log, const std::string& text) {
    if (log != nullptr) {
        log->Write("catalogue", text);
    }
}

bool IsConnectionLoss(const DbError& error) {
    // SQLSTATE class 08 (connection exception), a time-out, or MariaDB's "server has gone away"
    // and "lost connection": the record was not judged, so the try does not count.
    return error.sqlState.rfind("08", 0) == 0 || error.sqlState == "HYT00" || error.sqlState == "HYT01" ||
           error.nativeError == 2006 || error.nativeError == 2013;
}

}  // namespace

RecordOutcome SendJournaledRecord(InstallJournal& journal, std::int64_t id, const InstallRecord& record,
                                  CatalogueConnection& connection, std::int64_t now, DbError& error) {
    switch (SendInstallRecord(connection, record, error)) {
        case RecordResult::Recorded:
            journal.MarkRecorded(id);
            return RecordOutcome::Recorded;
        case RecordResult::Superseded:
            journal.MarkSuperseded(id);
            return RecordOutcome::Superseded;
        case RecordResult::NoRow:
            // A missing row counts as a refusal, and this message is what NoteRefusal stores and
            // the log shows.
            error = DbError{"", 0, u"the catalogue has no row for interface " + record.mcu_serial};
            break;
        case RecordResult::Failed:
            // Connection loss returns before NoteRefusal, so the journal's try count stays as it
            // was.
            if (IsConnectionLoss(error)) {
                return RecordOutcome::Failed;
            }
            break;
    }
    // NoRow and the other failures land here. NoteRefusal counts the try and answers Refused once
    // the tries are spent; otherwise the record stays pending and the outcome is Failed.
    return journal.NoteRefusal(id, error.message, now) == RecordState::Refused ? RecordOutcome::Refused
                                                                               : RecordOutcome::Failed;
}

int RetryPendingRecords(InstallJournal& journal, const CatalogueDb& catalogue, DiagnosticsLog* log,
                        const std::function<bool()>& stop, std::int64_t now) {
    // Checked before the catalogue is opened, so a journal with nothing due costs no connection.
    const auto pending = journal.PendingRecords(now);
    if (pending.empty()) {
        return 0;
    }
    DbError error;
    // One connection serves the whole pass. If it cannot be opened, every due record waits for the
    // next pass and 0 is returned.
    auto connection = catalogue.Open(OpenMode::Writable, error);
    if (!connection) {
        Write(log, std::to_string(pending.size()) +
                       " install record(s) wait for the catalogue: " + ToUtf8(error.message));
        return 0;
    }
    int taken = 0;
    for (const auto& [id, record] : pending) {
        // An install's own record goes first: the pass ends and is asked for again afterwards.
        if ((stop && stop()) || journal.InstallWaitsToSend()) {
            break;
        }
        // The lock lives for one iteration: it is held over the state check and the send, and
        // released before the next record.
        const auto sending = journal.LockSending();
        // The install under way or an earlier pass may have sent it, or a newer one replaced it;
        // a journal that cannot say leaves it for the next pass.
        if (journal.StateOf(id) != RecordState::Pending) {
            continue;
        }
        // error is reused across records; after Refused or Failed it holds this record's message
        // for the log line.
        switch (SendJournaledRecord(journal, id, record, *connection, now, error)) {
            case RecordOutcome::Recorded:
                ++taken;
                Write(log, Describe(id, record) + " sent again: the catalogue took it");
                break;
            case RecordOutcome::Superseded:
                Write(
                    log,
                    Describe(id, record) +
                        " not sent again: a newer install of the interface is recorded; kept as superseded");
                break;
            case RecordOutcome::Refused:
                Write(log, Describe(id, record) + " refused " + std::to_string(kMaxRecordTries) +
                               " times: " + ToUtf8(error.message) + "; kept as refused, not sent again");
                break;
            case RecordOutcome::Failed:
                Write(log, Describe(id, record) + " sent again and not taken: " + ToUtf8(error.message) +
                               "; kept");
                break;
        }
    }
    return taken;
}

PendingRecordRetry::~PendingRecordRetry() {
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_ so that both Loop's wait and the stop callback inside a pass see it;
        // the join then waits only for the record being sent.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PendingRecordRetry::Request() {
    if (!journal_.IsOpen()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        // A request made during a pass only sets the flag again, so any number of them make one
        // further pass.
        requested_ = true;
        if (!thread_.joinable()) {
            // Started under the lock, so concurrent first requests start only one thread.
            thread_ = std::thread([this] { Loop(); });
        }
    }
    wake_.notify_all();
}

int PendingRecordRetry::PassesRun() const {
    std::lock_guard lock(mutex_);
    return passes_;
}

void PendingRecordRetry::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (stopping_) {
            return;
        }
        // Cleared before the pass, so a request that arrives during the pass is not lost.
        requested_ = false;
        // Unlocked for the pass because the stop callback locks mutex_ itself, and so that Request
        // and PassesRun do not wait out a whole pass.
        lock.unlock();
        RetryPendingRecords(
            journal_, catalogue_, log_,
            [this] {
                std::lock_guard stopLock(mutex_);
                return stopping_;
            },
            JournalNow());
        lock.lock();
        ++passes_;
    }
}
