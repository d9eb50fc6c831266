#pragma once
// What the local install journal holds for the last install of a run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct JournalFacts {
    std::string text = "-";  // "pending, aborted", "recorded, success", ...; "-" when it holds none
    bool holdsInstall = false;
    bool recordPending = false;
    bool recordRecorded = false;
    bool recordSuperseded = false;            // not sent: the catalogue holds a newer install
    std::optional<std::int64_t> recordCount;  // the installs the record counts, when it holds one
};

JournalFacts JournalStateOf(const std::filesystem::path& journalFile);
