/*
 * Builds and runs the "program killed" cells. AddKillCells crosses each kill point with HID from
 * the application and with the update volume. RunKillCell registers the interface with
 * kCountBefore installs and runs telvix-cli as a child, giving it the line the controller writes
 * on reaching the cell's state as its kill marker. It then runs `status` until the journal no
 * longer holds a pending record. Judge compares the catalogue row and the journal with whether the
 * software was already in, and the row is deleted at the end of the run.
 */
#include "tools/fault-matrix/KillCells.h"

#include <chrono>
#include <fstream>

#include "app/ControllerFields.h"
#include "platform/Text.h"
#include "tests/support/HarnessServers.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UniqueMcuId.h"
#include "tests/support/linux/ChildProcess.h"
#include "tools/fault-matrix/CellRig.h"
#include "tools/fault-matrix/InstallJournalProbe.h"

namespace {
// What the interface counted before the install, and what it carried.
constexpr int kCountBefore = 7;
// The make of the row registered before the install. While the row still carries it, the catalogue
// column shows "old".
constexpr char kCarriedMake[] = "Kill test";

// Where a route's install is when the program dies: its point's name and the controller's state.
struct KillAt {
    const char* point;
    std::int32_t state;
};

struct KillPointPair {
    KillAt hid;
    KillAt volume;
    bool softwareIn;  // the software was in the interface when the program died
};

// Each pair is one phase of the install, with the point and state it has on HID and on the volume
// route. softwareIn belongs to the phase, so both routes share it.
constexpr KillPointPair kKillPoints[] = {
    {{"before the flash", MS_WAIT_LOADER}, {"before the flash", MS_WAIT_LOADER}, false},
    {{"during the flash", MS_WAIT_FLASH}, {"during the file copy", MS_WAIT_DOWNLOAD}, false},
    {{"after the flash", MS_WAIT_APPLICATION}, {"after the flash", MS_WAIT_APPLICATION}, true},
    {{"during the record", MS_WAIT_RECORD}, {"during the record", MS_WAIT_RECORD}, true},
    {{"during the configuration write", MS_WAIT_WRITE_CONFIG},
     {"during the configuration write", MS_WAIT_WRITE_CONFIG},
     true},
};

// The checks run in order, and the first one that fails sets `why`. A sound end needs the row to
// exist and to name the new software exactly when the software went in, and to count 8 installs if
// the software went in and 7 if not. It also needs a journal entry whose record is recorded
// exactly when the software went in and is not pending.
void Judge(const FaultCell& cell, const std::optional<HarnessDevice>& row, const JournalFacts& journal,
           const HarnessEntry& target, CellResult& result) {
    const bool in = cell.kill->softwareIn;
    const bool recordedNew = row && row->swId == target.swId && row->swBuild == target.swBuild;
    result.sound = false;
    if (!row)
        result.why = "the interface's catalogue row is gone";
    else if (in && !recordedNew)
        result.why = "the software went in, and the catalogue never got its record";
    else if (!in && recordedNew)
        result.why = "the catalogue records software the interface never took";
    else if (row->totalUpdates != kCountBefore + (in ? 1 : 0))
        result.why = "the catalogue counts " + std::to_string(row->totalUpdates) + " installs";
    else if (!journal.holdsInstall)
        result.why = "the journal holds no install";
    else if (in != journal.recordRecorded || journal.recordPending)
        result.why = "the journal's record is " + journal.text;
    else
        result.sound = true;
}
}  // namespace

void AddKillCells(std::vector<FaultCell>& cells, bool full) {
    // The full form gives 2 routes times 5 points, which is 10 cells. The short form gives one
    // cell.
    for (const Route route : {Route::HidFromApplication, Route::Volume}) {
        for (const KillPointPair& pair : kKillPoints) {
            const KillAt& at = route == Route::Volume ? pair.volume : pair.hid;
            // The short form keeps the point whose record is sent by the next start.
            if (!full && (route != Route::HidFromApplication || at.state != MS_WAIT_RECORD))
                continue;
            FaultCell cell;
            cell.fault = "program killed";
            cell.point = at.point;
            cell.route = route;
            cell.expect = Expect::Failure;
            cell.kill = KillPoint{at.state, pair.softwareIn};
            cells.push_back(std::move(cell));
        }
    }
}

CellResult RunKillCell(const HarnessServers& servers, const FaultCell& cell) {
    CellResult result;
    result.outcome = "not run";
    const auto started = std::chrono::steady_clock::now();
    const RouteTarget target = TargetOf(cell.route);
    const auto entry = servers.FindEntry(target.model, target.swId, target.swBuild);
    if (!entry) {
        result.why = "the catalogue has no entry " + target.model;
        return result;
    }
    servers.PublishImage(*entry);
    // The serial is the same on every run, so its row is deleted first to keep a row left by an
    // earlier run out of the result.
    const std::string serial = ToUtf8(FormatMcuSerial(UniqueMcuId(0xB0)));
    servers.DeleteDevice(serial);
    if (!servers.InsertDevice({target.model, serial, entry->swId - 1, 1, kCarriedMake, "Old vehicle",
                               "TVEM-KILL-01", kCountBefore, 1, "01/02/2025"})) {
        result.why = "cannot register the interface in the catalogue";
        return result;
    }
    // The settings and the journal live in a scratch folder, and the environment points every
    // child at that folder.
    ScratchFolder folder("telvix-kill");
    std::ofstream(folder.Path() / "updater.ini") << servers.SettingsText();
    const std::filesystem::path journal = folder.Path() / "journal.sqlite";
    const std::vector<std::string> environment = {
        "TELVIX_UPDATER_CONFIG=" + (folder.Path() / "updater.ini").string(),
        "TELVIX_UPDATER_DATA_DIR=" + folder.Path().string()};
    // Every child gets the same emulated serial and the same journal, so the later `status` runs
    // see the interface and journal the killed run left.
    const auto run = [&](std::vector<std::string> command, const std::optional<std::string>& killAt) {
        std::vector<std::string> args = {"--emulate", target.model, "--emulate-serial",
                                         serial,      "--journal",  journal.string()};
        args.insert(args.end(), command.begin(), command.end());
        return RunChild(BuiltCli(), args, environment, killAt);
    };

    const std::string state = std::to_string(cell.kill->state);
    // The marker is the state's number inside "] state N" followed by a newline. The run is
    // treated as killed at the point only when the child was killed and the marker is in its error
    // output.
    const std::string reached = "] state " + state + "\n";
    const ChildRun killed = run({"--verbose", "--yes", "install", "--sw-id", std::to_string(entry->swId),
                                 "--sw-build", std::to_string(entry->swBuild)},
                                reached);
    result.controllerState = ControllerStateText(cell.kill->state);
    result.interfaceState = "emulated by the killed program";
    // Killed by the run's own two-minute bound, it never got to the point.
    if (!killed.killed || killed.err.find(reached) == std::string::npos) {
        result.outcome = "ended before the point";
        result.why = "the install ended (exit " + std::to_string(killed.status) + ") before state " + state;
    } else {
        result.outcome = "killed";
        result.finalText = "(none)";
        // Started again: the start sends what the journal owes (a pass may need a second start).
        for (int start = 0; start < 3 && (start == 0 || JournalStateOf(journal).recordPending); ++start)
            run({"status"}, std::nullopt);
        const auto row = servers.ReadDevice(serial);
        const JournalFacts facts = JournalStateOf(journal);
        // "new" is given when the row names the entry's software, "old" when it still carries
        // kCarriedMake, and "other" otherwise.
        result.catalogueRow = !row                                     ? "missing"
                              : row->swId == entry->swId               ? "new"
                              : row->make == std::string(kCarriedMake) ? "old"
                                                                       : "other";
        result.journalRow = facts.text;
        Judge(cell, row, facts, *entry, result);
    }
    // Every path that got past the insert reaches this delete, so no row from this run is left in
    // the catalogue.
    servers.DeleteDevice(serial);
    result.elapsedMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
    return result;
}
