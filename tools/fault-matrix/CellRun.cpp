/*
 * Runs one fault-matrix cell and judges how it ended. RunCell hands capture cells and kill cells
 * to their own runners, and RunCellOn runs the rest on a CellRig. There the program starts, waits
 * for idle and selects the target; the fault strikes at the moment the cell names, Install is
 * pressed, and the run continues until the install parks or finishes. The interface's flash and
 * stored record, the catalogue's row and the install journal are then read, with an optional
 * restart so the journal can resend first. Judge turns these facts into a reason or a sound
 * result.
 */
#include "tools/fault-matrix/CellRun.h"

#include <algorithm>
#include <set>
#include <thread>

#include "app/ControllerTexts.h"
#include "app/UpdaterContext.h"
#include "platform/Text.h"
#include "tools/fault-matrix/CaptureCellRun.h"
#include "tools/fault-matrix/CellRig.h"
#include "tools/fault-matrix/InstallJournalProbe.h"
#include "tools/fault-matrix/KillCells.h"

namespace {
using SteadyClock = std::chrono::steady_clock;
// A start's pass over the journal sends one record: well within this.
constexpr std::chrono::seconds kStartAgainLimit{20};

// Where an install stays when it has ended without going back to idle.
const std::set<std::int32_t> kParkedStates = {MS_NOT_AVAILABLE, MS_RECORD_FAILED, MS_WRITE_FAILED,
                                              MS_UPDATE_FAILED, MS_DETAILS_FAILED};

}  // namespace

std::string ControllerStateText(std::int32_t state) {
    // States are named by range: idle, one of the parked failure states, anything from the
    // availability check through installed as installing, and everything else as other; the number
    // comes first. Example: MS_IDLE gives its number followed by " idle".
    const char* name = state == MS_IDLE                                          ? "idle"
                       : kParkedStates.contains(state)                           ? "parked"
                       : state >= MS_CHECK_AVAILABILITY && state <= MS_INSTALLED ? "installing"
                                                                                 : "other";
    return std::to_string(state) + " " + name;
}

namespace {

// Searches for the entry's make and model and clicks its row, without pressing Install.
bool SelectTarget(HarnessProgram& h, const HarnessEntry& entry) {
    // The model is selected only when the make was found, but the search runs in either case.
    if (h.searchPanel.Select(SearchList::Make, FromUtf8(entry.make))) {
        h.program->OnMakeSelected();
        h.searchPanel.Select(SearchList::Model, FromUtf8(entry.model));
    }
    h.program->OnSearch();
    const int row = h.ResultRowOf(entry);
    if (row < 0)
        return false;
    h.program->OnResultClicked(row);
    // The target counts as selected only when the Install button became enabled.
    return h.searchPanel.installEnabled;
}

struct InterfaceFacts {
    bool runsNewSoftware = false;
    bool stamped = false;
    std::string text;
};

// A vehicle name as the interface's record holds it: 8-bit characters ('?' beyond U+00FF), at
// most 13 of them, so that the field keeps its closing zero.
std::string AsRecorded(const std::string& utf8) {
    std::string recorded;
    // The name is cut to its first 13 UTF-16 units; each unit above 0xFF becomes '?', and the rest
    // keep their low byte.
    for (const char16_t c : FromUtf8(utf8).substr(0, 13))
        recorded.push_back(c > 0xFF ? '?' : static_cast<char>(c));
    return recorded;
}

InterfaceFacts LookAtInterface(HarnessProgram& h, const HarnessEntry& target) {
    InterfaceFacts facts;
    const std::vector<std::uint8_t> image = HarnessServers::ImageOf(target);
    const std::vector<std::uint8_t> flash = h.telvix.flash->Contents();
    // The flash holds the image when its leading bytes equal the image, so a flash shorter than
    // the image never does.
    const bool holdsImage =
        flash.size() >= image.size() && std::equal(image.begin(), image.end(), flash.begin());
    // New software needs all three: the image in flash, the same software id and the same build.
    const SoftwareIdentity software = h.telvix.application->Software();
    // The interface keeps its build number in one byte: a catalogue build of 300 runs as 44.
    facts.runsNewSoftware = holdsImage && software.softwareId == target.swId &&
                            software.softwareBuild == static_cast<std::uint8_t>(target.swBuild);
    const auto stored = h.telvix.application->StoredConfig();
    // Stamped means both the make and the model match as the interface's record would store them.
    facts.stamped =
        stored.vehicleMake() == AsRecorded(target.make) && stored.vehicleModel() == AsRecorded(target.model);
    // The text names the device mode, then the image: new, other if the flash was programmed at
    // all, or old. A vehicle note follows when stamped.
    facts.text = std::string(DeviceModeName(h.box.Mode())) + ", " +
                 (holdsImage                           ? "new image"
                  : h.telvix.flash->ProgramCount() > 0 ? "other image"
                                                       : "old image") +
                 (facts.stamped ? ", new vehicle" : "");
    return facts;
}

struct RowFacts {
    std::string text;
    bool recordedNew = false;
    int totalUpdates = 0;
};

RowFacts RowOf(CellRig& rig) {
    RowFacts facts;
    // The row is looked up by the harness's MCU serial; with no row the text is "missing" and both
    // other facts keep their defaults.
    const auto row = rig.Shared().ReadDevice(rig.Harness().McuSerial());
    if (!row) {
        facts.text = "missing";
        return facts;
    }
    facts.totalUpdates = row->totalUpdates;
    // Both builds are compared as single bytes, which is how the interface stores the build.
    facts.recordedNew = row->swId == rig.Target().swId && static_cast<std::uint8_t>(row->swBuild) ==
                                                              static_cast<std::uint8_t>(rig.Target().swBuild);
    // A row not recorded as new whose make is the other PC's reads as that PC's newer install.
    facts.text = facts.recordedNew ? "new" : row->make == kOtherPcMake ? "other PC's newer" : "old";
    return facts;
}

bool Says(const CellResult& result, std::u16string_view text) {
    // The UTF-8 form of the given text may appear anywhere in the final text.
    return result.finalText.find(ToUtf8(std::u16string(text))) != std::string::npos;
}

// What the run left behind, beside the result's texts.
struct CellEnd {
    bool ended = false;
    bool journalProblemSaid = false;  // the program said at start that its journal cannot be used
    InterfaceFacts device;
    RowFacts row;
    JournalFacts journal;
};

void Judge(const FaultCell& cell, const CellEnd& end, CellResult& result) {
    const InterfaceFacts& device = end.device;
    const JournalFacts& journal = end.journal;
    const bool recordedNew = end.row.recordedNew;
    // The checks run in order, and the first that fits gives the reason; only a cell that passes
    // them all is sound. journalMissing is set whichever reason wins.
    result.sound = false;
    // An install that changed the interface must be in the journal, and a record the catalogue
    // did not take must wait there to be sent again.
    result.journalMissing = device.runsNewSoftware && !journal.holdsInstall && !cell.journalUnusable;
    // An install that never ended is judged on nothing else.
    if (!end.ended) {
        result.why = "no end within the limit";
    } else if (cell.journalUnusable && !end.journalProblemSaid) {
        result.why = "the journal cannot be used, and the program did not say so at start";
    } else if (result.journalMissing) {
        result.why = "the interface was flashed, but the journal holds no install";
    } else if (cell.journalUnusable && device.runsNewSoftware && !recordedNew &&
               !Says(result, texts::kRecordNotKept)) {
        result.why = "the catalogue did not take the record, and the end does not say it was not kept";
    } else if (!cell.journalUnusable && device.runsNewSoftware && !recordedNew && !journal.recordPending &&
               !journal.recordSuperseded) {
        result.why = "the catalogue did not take the record, and the journal does not keep it";
    } else if (cell.startAgain && device.runsNewSoftware && !journal.recordRecorded &&
               !journal.recordSuperseded) {
        result.why = "started again, the program still owes the record";
    } else if (recordedNew && journal.recordSuperseded) {
        result.why = "the catalogue holds the install, and the journal calls its record superseded";
    } else if (cell.startAgain && recordedNew && journal.recordCount &&
               end.row.totalUpdates != *journal.recordCount) {
        result.why = "sent again, the record was counted again (" + std::to_string(end.row.totalUpdates) +
                     " installs, the record says " + std::to_string(*journal.recordCount) + ")";
    } else if (result.outcome == "success" && !device.runsNewSoftware) {
        result.why = "success, but the interface does not run the new software";
    } else if (result.outcome == "success" && !device.stamped) {
        result.why = "success, but the interface keeps the old vehicle";
    } else if (result.outcome == "success" && !recordedNew) {
        result.why = "success, but the catalogue has not recorded the install";
    } else if (result.outcome == "aborted" && result.finalText.rfind("ERROR: ", 0) != 0) {
        result.why = "aborted without an error text";
    } else if (result.outcome != "success" && recordedNew && !device.runsNewSoftware) {
        result.why = "the catalogue records software the interface does not run";
    } else if (cell.expect == Expect::Success && result.outcome != "success") {
        result.why = "a fault the protocol recovers from ended the install";
    } else if (cell.expect == Expect::Failure && result.outcome == "success") {
        result.why = "success reported for a fault that must end the install";
    } else {
        result.sound = true;
    }
}
}  // namespace

bool InstallEnded(HarnessProgram& h) {
    const std::int32_t state = h.State();
    // Ended means parked in a failure state, or finished progress back at idle; idle alone does
    // not count, because the program also waits there before any install.
    return kParkedStates.contains(state) || (h.progress.finished && state == MS_IDLE);
}

CellResult RunCell(const HarnessServers& servers, const FaultCell& cell, const CellLimits& limits) {
    // Capture cells are checked before kill cells, so a cell with both runs as a capture cell.
    if (cell.fromCapture)
        return RunCaptureCell(cell);
    if (cell.kill)
        return RunKillCell(servers, cell);
    return RunCellOn(servers, cell, TargetOf(cell.route), limits);
}

CellResult RunCellOn(const HarnessServers& servers, const FaultCell& cell, const RouteTarget& target,
                     const CellLimits& limits) {
    CellResult result;
    const auto started = SteadyClock::now();
    CellRig rig(servers, cell.route, target, cell.ownAccount, cell.ownFtpServer);
    // A rig that could not be set up yields "not run" with the rig's problem as the reason.
    if (!rig.Ready()) {
        result.outcome = "not run";
        result.why = rig.Problem();
        return result;
    }
    HarnessProgram& h = rig.Harness();
    const Strike::Kind kind = cell.when.kind;
    const auto strike = [&] {
        if (cell.strike)
            cell.strike(rig);
    };
    // A cell that changes the PC before the start gets a restarted program, and any other cell
    // gets a plain start.
    if (cell.beforeStart) {
        cell.beforeStart(rig);
        h.Restart();  // made again on the changed PC, and started
    } else {
        h.Start();
    }
    CellEnd end;
    const bool idle = h.RunUntilState(MS_IDLE, std::chrono::seconds(30));
    // The journal-problem note is read from the result label right after the program reaches idle,
    // before the search writes to that label.
    end.journalProblemSaid = h.searchPanel.resultLabel.starts_with(u"Install journal cannot be used");
    // If idle was not reached within 30 seconds, or the entry could not be selected, the cell is
    // not run, and the reason names the controller state.
    if (!idle || !SelectTarget(h, rig.Target())) {
        result.outcome = "not run";
        result.why = "the program did not get to the entry (state " + ControllerStateText(h.State()) + ")";
        return result;
    }
    if (kind == Strike::Kind::BeforeInstall)
        strike();
    // The Install command fetches the image on this thread (and the file copy runs on a worker),
    // so a strike during a transfer comes from another thread, as soon as the server has started
    // sending.
    std::thread fetchStriker;
    if (kind == Strike::Kind::DuringFetch) {
        // The thread waits for the cell's own FTP server to start sending; with no own server, or
        // no transfer start, it does not strike.
        fetchStriker = std::thread([&] {
            if (rig.OwnFtp() != nullptr && rig.OwnFtp()->WaitForTransferStart())
                strike();
        });
    }
    h.program->OnInstall();
    // Strikes tied to a state or a progress level wait until the run loop sees their moment; every
    // other kind counts as already handled here.
    bool struck = kind != Strike::Kind::AtState && kind != Strike::Kind::AtProgress;
    end.ended = h.RunUntil(
        [&] {
            // On each pass the predicate checks the strike condition, strikes at most once, and
            // then tests whether the install ended.
            if (!struck && ((kind == Strike::Kind::AtState && h.State() == cell.when.state) ||
                            (kind == Strike::Kind::AtProgress &&
                             h.Context().flashProgress.load() >= cell.when.progress))) {
                struck = true;
                strike();
            }
            return InstallEnded(h);
        },
        limits.runLimit);
    // The striker is joined before anything is read from the rig, because its lambda holds
    // references into the rig.
    if (fetchStriker.joinable())
        fetchStriker.join();
    h.Ticks(10);  // what follows the end (a journal retry, the last repaint) settles

    result.elapsedMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started).count());
    result.finalText = h.progress.text.empty() ? "(none)" : ToUtf8(h.progress.text);
    // Unfinished progress reads open; otherwise the progress's success flag gives success or
    // aborted.
    result.outcome = !h.progress.finished ? "open" : h.progress.succeeded ? "success" : "aborted";
    result.controllerState = ControllerStateText(h.State());
    end.device = LookAtInterface(h, rig.Target());
    result.interfaceState = end.device.text;
    // Only an ended install is restarted, and the restarted program runs until the journal owes no
    // record or twenty seconds pass.
    if (cell.startAgain && end.ended) {
        // The network is back and the user starts the program again: its start sends what the
        // journal owes.
        h.catalogueProxy.Restore();
        h.Restart();
        h.RunUntil([&] { return !JournalStateOf(h.journalFile).recordPending; }, kStartAgainLimit);
    }
    end.row = RowOf(rig);
    result.catalogueRow = end.row.text;
    // The journal is read after any restart, so its facts include the resend.
    end.journal = JournalStateOf(h.journalFile);
    result.journalRow = end.journal.text;
    Judge(cell, end, result);
    return result;
}
