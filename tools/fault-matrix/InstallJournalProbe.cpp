/*
 * Reads the install journal with InstallJournal::Read and reduces its newest entry to
 * JournalFacts. A journal that cannot be read gives the text "unreadable: " followed by the
 * reason, with every flag left false. An empty journal keeps the defaults, whose text is "-".
 */
#include "tools/fault-matrix/InstallJournalProbe.h"

#include "catalogue/InstallJournal.h"

JournalFacts JournalStateOf(const std::filesystem::path& journalFile) {
    JournalFacts facts;
    std::string why;
    const auto entries = InstallJournal::Read(journalFile, why);
    if (!entries) {
        facts.text = "unreadable: " + why;
        return facts;
    }
    if (entries->empty())
        return facts;
    const JournalEntry& last = entries->front();  // newest first
    facts.holdsInstall = true;
    facts.recordPending = last.recordState == RecordState::Pending;
    facts.recordRecorded = last.recordState == RecordState::Recorded;
    // recordCount stays empty when the entry holds no record.
    if (last.record)
        facts.recordCount = last.record->total_updates;
    facts.recordSuperseded = last.recordState == RecordState::Superseded;
    // The text is the record state's name followed by the install's end, for example "pending,
    // aborted" or "recorded, success".
    facts.text = std::string(RecordStateName(last.recordState)) + ", " +
                 (!last.finished   ? "open"
                  : last.succeeded ? "success"
                                   : "aborted");
    return facts;
}
