/*
 * Lists the install journal for the history subcommand: History reads every entry from the journal
 * file and prints them either as a JSON array, one object per entry, or as a padded table. An
 * empty journal prints a one-line notice with its path instead of an empty table.
 */
#include "tools/cli/CliHistory.h"

#include <nlohmann/json.hpp>

#include <ostream>

#include "app/JournalEntryJson.h"
#include "catalogue/InstallJournal.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/TextColumns.h"

namespace {
using Json = nlohmann::ordered_json;

// Empty serials and entries without a record state show "-"; unfinished entries show "(not
// finished)" instead of an outcome, and a record error is appended in brackets.
void PrintTable(const std::vector<JournalEntry>& entries, std::ostream& out) {
    out << PadColumn("TIME", 21) << PadColumn("MODEL", 9) << PadColumn("SERIAL", 37)
        << PadColumn("SOFTWARE", 10) << PadColumn("VEHICLE", 24) << PadColumn("RECORD", 12) << "OUTCOME\n";
    for (const JournalEntry& e : entries) {
        const std::string software =
            std::to_string(e.install.sw_id) + "/" + std::to_string(e.install.sw_build);
        const std::string vehicle = ToUtf8(e.install.vehicle_make) + " " + ToUtf8(e.install.vehicle_model);
        const std::u16string serial = JournalEntrySerial(e);
        out << PadColumn(ToUtf8(e.started), 21) << PadColumn(ToUtf8(e.install.mfg_id), 9)
            << PadColumn(serial.empty() ? "-" : ToUtf8(serial), 37) << PadColumn(software, 10)
            << PadColumn(vehicle, 24)
            << PadColumn(e.recordState == RecordState::None ? "-" : RecordStateName(e.recordState), 12)
            << (e.finished ? ToUtf8(e.outcome) : "(not finished)")
            << (e.recordError.empty() ? "" : " [catalogue: " + ToUtf8(e.recordError) + "]") << "\n";
    }
}

}  // namespace

int History(const std::filesystem::path& journalFile, bool json, std::ostream& out, std::ostream& err) {
    // An empty path means no data folder was found; it is reported as an error and not read.
    if (journalFile.empty()) {
        err << "error: the install journal cannot be listed: there is no user data folder (set HOME or "
               "TELVIX_UPDATER_DATA_DIR)\n";
        return EXIT_ERROR;
    }
    std::string why;
    const auto entries = InstallJournal::Read(journalFile, why);
    // Read returns nothing on failure and leaves the reason in why.
    if (!entries) {
        err << "error: journal unreadable: " << why << " (" << PathToUtf8(journalFile) << ")\n";
        return EXIT_ERROR;
    }
    if (json) {
        Json list = Json::array();
        for (const JournalEntry& e : *entries)
            list.push_back(JournalEntryJson(e));
        out << list.dump(2) << "\n";
    } else if (entries->empty()) {
        out << "No installs yet (journal " << PathToUtf8(journalFile) << ")\n";
    } else {
        PrintTable(*entries, out);
    }
    return EXIT_OK;
}
