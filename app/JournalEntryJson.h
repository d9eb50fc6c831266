#pragma once
// One install journal row as JSON, the same for `history --json` and the support file, so
// support reads what the dealer's own listing shows.
#include <nlohmann/json.hpp>

#include <string>

#include "catalogue/InstallJournal.h"

// The interface as the record names it; the start's serial when the install never got that far.
std::u16string JournalEntrySerial(const JournalEntry& entry);

nlohmann::ordered_json JournalEntryJson(const JournalEntry& entry);
