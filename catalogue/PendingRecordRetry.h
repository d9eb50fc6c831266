#pragma once
// Sends again the install records the catalogue did not take, from the install journal, oldest
// first and each with the values stored there. Passes run on a thread of their own, never on the
// window's: at the program's start and whenever a database run has reached the catalogue.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "catalogue/CatalogueDb.h"
#include "catalogue/InstallJournal.h"

class DiagnosticsLog;

enum class RecordOutcome { Recorded, Superseded, Refused, Failed };

// Sends journaled record id over connection and notes in the journal what became of it: recorded,
// superseded (the row moved on), a refusal (refused for good after kMaxRecordTries), or nothing
// when the connection was lost (Failed, not counted). Call with the journal's sending lock held.
RecordOutcome SendJournaledRecord(InstallJournal& journal, std::int64_t id, const InstallRecord& record,
                                  CatalogueConnection& connection, std::int64_t now, DbError& error);

// One pass on the calling thread over the records due at now (seconds since the epoch): returns
// how many the catalogue took. stop, when given, is asked between records.
int RetryPendingRecords(InstallJournal& journal, const CatalogueDb& catalogue, DiagnosticsLog* log,
                        const std::function<bool()>& stop = {}, std::int64_t now = JournalNow());

class PendingRecordRetry {
  public:
    // Every reference must outlive the object.
    PendingRecordRetry(InstallJournal& journal, const CatalogueDb& catalogue, DiagnosticsLog* log)
        : journal_(journal), catalogue_(catalogue), log_(log) {}
    // Ends a pass under way after the record it is sending, and waits for it.
    ~PendingRecordRetry();
    PendingRecordRetry(const PendingRecordRetry&) = delete;
    PendingRecordRetry& operator=(const PendingRecordRetry&) = delete;

    // Asks for a pass and returns at once; requests that come during a pass make one more. Any
    // thread.
    void Request();
    // Passes run so far (tests wait on it).
    int PassesRun() const;

  private:
    void Loop();

    InstallJournal& journal_;
    const CatalogueDb& catalogue_;
    DiagnosticsLog* log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    int passes_ = 0;
    std::thread thread_;  // started by the first request
};
