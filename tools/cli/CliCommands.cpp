/*
 * Runs one subcommand on a fresh session and turns its result into an exit code. RunCommand first
 * has WaitReady start the session and tick it until the controller reaches MS_IDLE; status, search
 * and install then run in whatever link mode the interface is in, while the settings commands also
 * need it identified in application mode. Search and install drive the same panel selections and
 * Program() callbacks a user's clicks would, and read the results back from the panel and the
 * context's SearchRows. Output is either indented JSON or padded text columns.
 */
#include "tools/cli/CliCommands.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/ControllerTexts.h"
#include "app/UpdaterContext.h"
#include "platform/Text.h"
#include "tools/cli/CliSettingsCommands.h"
#include "tools/cli/TextColumns.h"

namespace {
using Json = nlohmann::ordered_json;

// Any link status other than the four named ones, unknown values included, reads as not-connected.
const char* LinkModeName(std::int32_t mode) {
    switch (mode) {
        case USB_APPLICATION:
            return "application";
        case USB_BOOTLOADER:
            return "bootloader";
        case USB_MASS_STORAGE:
            return "update-volume";
        case USB_CONNECTING:
            return "connecting";
        default:
            return "not-connected";
    }
}

// Start-up until idle with the interface: the connect, the identification and the upgrade offer.
int WaitReady(CliSession& session, const CliRequest& request, std::ostream& err) {
    // A journal problem is only warned about; it does not stop the command.
    session.Start();
    if (const std::u16string problem = session.Program().JournalProblem(); !problem.empty())
        err << "warning: " << ToUtf8(problem) << "\n";
    // RunUntil reports whether the predicate held before connectTimeout ran out; the refusal is
    // checked first, so a refused question ends with EXIT_USAGE even when idle was reached.
    const bool ready =
        session.RunUntil([&] { return session.Context().mainState == MS_IDLE; }, request.connectTimeout);
    // A refused question ends the command, whatever the controller did after the "no".
    if (session.messages.refused)
        return EXIT_USAGE;
    if (ready)
        return EXIT_OK;
    // Not ready in time: a closed session or a controller still at MS_CHECK_ODBC counts as a
    // missing database driver and wins over the device messages below.
    const std::int32_t state = session.Context().mainState;
    if (session.Closed() || state == MS_CHECK_ODBC) {
        err << "error: the catalogue's database driver is not installed\n";
        return EXIT_CATALOGUE;
    }
    // A specific reason why a present interface cannot be opened is preferred to the generic
    // not-found text.
    if (auto hint = OpenFailureHint(session.Context())) {
        err << "error: " << *hint << "\n";
    } else {
        err << "error: " << ToUtf8(std::u16string(texts::kDeviceDisconnected))
            << ": no Telvix interface found (is it attached by USB?)\n";
    }
    return EXIT_NO_DEVICE;
}

bool RequireApplicationMode(CliSession& session, std::ostream& err) {
    // Both must hold: an application-mode link whose identity has not been read yet is still
    // refused.
    if (session.Context().iUsbConnectSts.load() == USB_APPLICATION && session.Context().identityKnown)
        return true;
    err << "error: the interface is in " << LinkModeName(session.Context().iUsbConnectSts.load())
        << " mode; this needs it running its application\n";
    return false;
}

// The JSON object keeps insertion order, so the text form prints link, model, the identity fields
// and status in that order; the identity fields appear only once the identity is known.
int Status(CliSession& session, const CliRequest& request, std::ostream& out) {
    UpdaterContext& ctx = session.Context();
    const bool identified = ctx.identityKnown;
    const bool catalogueFailed = identified && ctx.dbResult.load() == DB_FAILED;
    Json j;
    j["link"] = LinkModeName(ctx.iUsbConnectSts.load());
    j["model"] = ToUtf8(ctx.mfg_id);
    if (identified) {
        j["identity"] = ToUtf8(session.Program().IdentitySummary());
        j["vehicle"] = ToUtf8(session.deviceArea.vehicle);
        j["softwareId"] = ctx.softwareId;
        j["softwareBuild"] = ctx.softwareBuild;
        j["software"] = ToUtf8(session.deviceArea.features);
        j["mcuSerial"] = ToUtf8(ctx.mcu_serial);
        j["labelSerial"] = ToUtf8(ctx.label_serial);
    }
    j["status"] = ToUtf8(session.deviceArea.status);
    if (request.json) {
        out << j.dump(2) << "\n";
    } else {
        for (const auto& [key, value] : j.items()) {
            // Each key plus colon is left-aligned in 15 characters; strings print bare and other
            // values, such as the software numbers, print as JSON.
            out << std::left << std::setw(15) << (key + ":") << " "
                << (value.is_string() ? value.get<std::string>() : value.dump()) << "\n";
        }
    }
    // A failed catalogue lookup shows only in the exit code, after the status has been printed.
    return catalogueFailed ? EXIT_CATALOGUE : EXIT_OK;
}

// Chooses the filters in the lists as a user would, then runs the search.
int Search(CliSession& session, const SearchFilter& filter, std::ostream& err) {
    // Each filter is picked in the panel's list as a user would; the first non-zero result stops
    // the search.
    TerminalSearchPanel& panel = session.searchPanel;
    auto choose = [&](SearchList list, const std::string& value, const char* what) {
        if (value.empty())
            return EXIT_OK;
        if (panel.SelectIgnoringCase(list, FromUtf8(value)))
            return EXIT_OK;
        const auto& entries = panel.Entries(list).entries;
        // The list's first entry is neither counted nor printed as a known value, so a list of one
        // entry means none. Example: entries {first, "Audi", "BMW"} and "Opel" print "known: Audi,
        // BMW" and give EXIT_USAGE.
        if (entries.size() <= 1) {
            err << "error: the catalogue lists no " << what << "s for this interface\n";
            return EXIT_CATALOGUE;
        }
        err << "error: unknown " << what << " \"" << value << "\"; known:";
        for (std::size_t i = 1; i < entries.size(); ++i)
            err << (i > 1 ? ", " : " ") << ToUtf8(entries[i]);
        err << "\n";
        return EXIT_USAGE;
    };
    if (int rc = choose(SearchList::Make, filter.make, "make"))
        return rc;
    // The make callback runs only when a make was given, and before the model is chosen.
    if (!filter.make.empty())
        session.Program().OnMakeSelected();
    if (int rc = choose(SearchList::Model, filter.model, "model"))
        return rc;
    if (int rc = choose(SearchList::Year, filter.year, "year"))
        return rc;
    panel.manualTransmission = filter.manualTransmission;
    // Any message shown during OnSearch counts as a failure, as does a result label starting with
    // "Error".
    const std::size_t shownBefore = session.messages.shown.size();
    session.Program().OnSearch();
    if (panel.resultLabel.rfind(u"Error", 0) == 0 || session.messages.shown.size() != shownBefore) {
        err << "error: the catalogue search failed\n";
        return EXIT_CATALOGUE;
    }
    return EXIT_OK;
}

// Joins the panel's display texts with the software id and build from SearchRows at the same
// index, so SearchRows must hold at least ResultCount() rows.
Json ResultRows(CliSession& session) {
    Json rows = Json::array();
    for (int row = 0; row < session.searchPanel.ResultCount(); ++row) {
        const SearchRow& kept = session.Context().SearchRows[static_cast<std::size_t>(row)];
        const TerminalSearchPanel& panel = session.searchPanel;
        rows.push_back({{"row", row},
                        {"make", ToUtf8(panel.ResultText(row, ResultColumn::Make))},
                        {"model", ToUtf8(panel.ResultText(row, ResultColumn::Model))},
                        {"year", ToUtf8(panel.ResultText(row, ResultColumn::Year))},
                        {"swId", kept.sw_id},
                        {"swBuild", kept.sw_build},
                        {"features", ToUtf8(panel.ResultText(row, ResultColumn::Features))}});
    }
    return rows;
}

void PrintRows(const Json& rows, std::ostream& out) {
    out << PadColumn("ROW", 4) << PadColumn("MAKE", 18) << PadColumn("MODEL", 16) << PadColumn("YEAR", 11)
        << PadColumn("SW", 10) << "FEATURES\n";
    for (const Json& r : rows) {
        // Software as id/build: id 812 with build 3 gives "812/3".
        const std::string sw =
            std::to_string(r["swId"].get<int>()) + "/" + std::to_string(r["swBuild"].get<int>());
        out << PadColumn(std::to_string(r["row"].get<int>()), 4)
            << PadColumn(r["make"].get<std::string>(), 18) << PadColumn(r["model"].get<std::string>(), 16)
            << PadColumn(r["year"].get<std::string>(), 11) << PadColumn(sw, 10)
            << r["features"].get<std::string>() << "\n";
    }
}

int SearchCommand(CliSession& session, const CliRequest& request, std::ostream& out, std::ostream& err) {
    if (int rc = Search(session, request.filter, err))
        return rc;
    const Json rows = ResultRows(session);
    if (request.json) {
        out << rows.dump(2) << "\n";
    } else {
        PrintRows(rows, out);
        // Only the text form adds the panel's result label under the table; JSON carries just the
        // rows.
        out << ToUtf8(session.searchPanel.resultLabel) << "\n";
    }
    return EXIT_OK;
}

// Returns the row to install, or -1 after writing why; without --row the caller has made sure swId
// is set.
int FindRow(CliSession& session, const CliRequest& request, std::ostream& err) {
    const int count = session.searchPanel.ResultCount();
    if (request.row) {
        // An explicit row must lie in [0, count): with 5 rows, --row 5 is refused.
        if (*request.row < 0 || *request.row >= count) {
            err << "error: the search has no row " << *request.row << " (" << count << " rows)\n";
            return -1;
        }
        return *request.row;
    }
    // The first matching row wins; without --sw-build any build matches, so id 812 picks the
    // lowest row carrying that id.
    for (int row = 0; row < count; ++row) {
        const SearchRow& kept = session.Context().SearchRows[static_cast<std::size_t>(row)];
        if (kept.sw_id == *request.swId && (!request.swBuild || kept.sw_build == *request.swBuild))
            return row;
    }
    err << "error: no catalogue entry with software " << *request.swId
        << (request.swBuild ? "/" + std::to_string(*request.swBuild) : std::string())
        << " for this interface\n";
    return -1;
}

int Install(CliSession& session, const CliRequest& request, std::ostream& out, std::ostream& err) {
    if (!request.row && !request.swId) {
        err << "error: name the entry to install: --row N or --sw-id ID [--sw-build B]\n";
        return EXIT_USAGE;
    }
    if (int rc = Search(session, request.filter, err))
        return rc;
    // The row is looked up in a search with the same filters, so --row numbers match what the
    // search command prints for them.
    const int row = FindRow(session, request, err);
    if (row < 0)
        return EXIT_USAGE;
    // Clicking the row sets the panel's installEnabled, so the check below uses the panel's own
    // decision.
    session.Program().OnResultClicked(row);
    if (!session.searchPanel.installEnabled) {
        err << "error: the entry of row " << row << " cannot be installed\n";
        return EXIT_USAGE;
    }
    const Json chosen = ResultRows(session)[static_cast<std::size_t>(row)];
    out << "Installing " << chosen["make"].get<std::string>() << " " << chosen["model"].get<std::string>()
        << " " << chosen["year"].get<std::string>() << " (software " << chosen["swId"].get<int>() << "/"
        << chosen["swBuild"].get<int>() << ")\n";
    // Cleared before OnInstall so an outcome left from earlier cannot end the wait at once.
    session.progress.outcome.reset();
    session.Program().OnInstall();
    if (!session.RunUntil([&] { return session.progress.outcome.has_value(); }, request.installTimeout)) {
        err << "error: the install did not finish in time (last step: " << ToUtf8(session.progress.lastStep)
            << ")\n";
        // A refused question during the install counts as a usage error rather than a failed
        // install.
        return session.messages.refused ? EXIT_USAGE : EXIT_INSTALL;
    }
    if (!*session.progress.outcome) {
        err << "error: " << ToUtf8(session.progress.lastStep) << "\n";
        return EXIT_INSTALL;
    }
    UpdaterContext& ctx = session.Context();
    // The new software and vehicle are read back from the context; the cast makes the build print
    // as a number whatever its integer type.
    out << "The interface now carries software " << ctx.softwareId << "/"
        << static_cast<int>(ctx.softwareBuild) << " for "
        << ToUtf8(WidenLatin1(ctx.deviceConfig.vehicleMake())) << " "
        << ToUtf8(WidenLatin1(ctx.deviceConfig.vehicleModel())) << "\n";
    return EXIT_OK;
}

}  // namespace

std::optional<std::string> OpenFailureHint(const UpdaterContext& ctx) {
    // A refused report length takes precedence over a permission problem; with neither set there
    // is no hint.
    if (ctx.refusedReportLength != 0) {
        return "a Telvix interface is attached but takes " + std::to_string(ctx.refusedReportLength) +
               "-byte output reports instead of 65; this interface or its driver is not supported.";
    }
    if (ctx.deniedInterfacePath.empty())
        return std::nullopt;
    return "a Telvix interface is attached (" + ctx.deniedInterfacePath +
           ") but this user may not open it (permission denied). Install the udev rule "
           "70-telvix-interface.rules (cmake --install puts it in /usr/lib/udev/rules.d), run "
           "\"udevadm control --reload\" and attach the interface again.";
}

int RunCommand(CliSession& session, const CliRequest& request, std::ostream& out, std::ostream& err) {
    // Start-up comes first for every command, so even an unknown command name waits for the
    // interface before it is rejected.
    if (int rc = WaitReady(session, request, err))
        return rc;
    if (request.command == "status")
        return Status(session, request, out);
    if (request.command == "search")
        return SearchCommand(session, request, out, err);
    if (request.command == "install")
        return Install(session, request, out, err);
    // The commands below read or write the interface itself and get EXIT_NO_DEVICE unless it is
    // identified in application mode.
    if (!RequireApplicationMode(session, err))
        return EXIT_NO_DEVICE;
    if (request.command == "config-show")
        return ConfigShow(session, request, out);
    if (request.command == "config-set")
        return ConfigSet(session, request, err);
    if (request.command == "overlay-show" || request.command == "overlay-set")
        return OverlayCommand(session, request, out, err);
    if (request.command == "features")
        return Features(session, request, out, err);
    err << "error: unknown command " << request.command << "\n";
    return EXIT_USAGE;
}
