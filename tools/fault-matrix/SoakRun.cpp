/*
 * Runs a seeded series of installs, each on a random catalogue entry and route, half of them with
 * a random fault cell from the short matrix, and tallies unsound ends, false successes, hangs and
 * missing journal rows. Resident memory and open descriptors are sampled after the warm-up and
 * again at the end. The same generator then drives the two-PC rounds on one model's entries, so
 * the seed fixes the whole run. Passed turns the figures into a verdict, and WriteSoakReport
 * prints them as a markdown table.
 */
#include "tools/fault-matrix/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "tools/fault-matrix/CellRig.h"
#include "tools/fault-matrix/CellRun.h"
#include "tools/fault-matrix/InstallJournalProbe.h"
#include "tools/fault-matrix/TwoPcRounds.h"
#include "tools/fixtures/FixtureCatalogue.h"

namespace {
// Installs before the memory and handle counts are taken: the first runs fill caches (ODBC
// driver, curl, thread stacks) that stay for the life of the process.
constexpr int kWarmUp = 5;
// Allowed growth in KB, i.e. 32 MB between the two samples.
constexpr long kResidentGrowthKb = 32 * 1024;
constexpr int kHandleGrowth = 4;
// The model the two simulated PCs service (installed from its application).
constexpr char kTwoPcModel[] = "QD7720R";

// The second field of statm is resident pages, taken here as 4 KB each; an unreadable file leaves
// both at 0.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Counting stops at the first iteration error, so a failed read gives a partial count.
int OpenHandles() {
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// Entries a plain search of their make and model lists, per model.
std::vector<RouteTarget> InstallableEntries() {
    std::vector<RouteTarget> targets;
    for (const FixtureEntry& entry : BuildFixtureCatalogue().entries) {
        if (entry.sw_valid_status == 0 || entry.sw_id == 9999 || !entry.sw_build ||
            entry.vehicle_transmission == 1)
            continue;
        targets.push_back({entry.mfg_id, entry.sw_id, *entry.sw_build, DeviceMode::Application});
    }
    return targets;
}

// The first hardware row with a matching make decides; a model with no row counts as not HID and
// takes the volume route.
bool HidModel(const std::string& model) {
    for (const FixtureHardware& hardware : FixtureHardwareModels()) {
        if (hardware.mfg_id == model)
            return hardware.hw_hid == 1;
    }
    return false;
}
}  // namespace

// Every failure count must be zero and at least one two-PC install must have run; e.g. a start of
// 100000 KB passes with an end of 132768 and fails with 132769.
bool SoakFigures::Passed() const {
    return falseSuccesses == 0 && hangs == 0 && unsound == 0 && journalMissing == 0 && rowsRegressed == 0 &&
           twoPcInstalls > 0 && twoPcNotRun == 0 && twoPcRecordsOwed == 0 &&
           residentKbEnd - residentKbStart <= kResidentGrowthKb &&
           openHandlesEnd - openHandlesStart <= kHandleGrowth;
}

SoakFigures RunSoak(const HarnessServers& servers, int installs, unsigned seed, std::ostream& log) {
    SoakFigures figures;
    figures.seed = seed;
    std::mt19937 random(seed);
    const std::vector<RouteTarget> targets = InstallableEntries();
    const std::vector<FaultCell> cells = ShortMatrix();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < installs; ++i) {
        // The baseline is taken after the warm-up, or at the first install when the run is no
        // longer than the warm-up; with zero installs it stays 0.
        if (i == kWarmUp || (i == 0 && installs <= kWarmUp)) {
            figures.residentKbStart = ResidentKb();
            figures.openHandlesStart = OpenHandles();
        }
        // Each draw from random is part of the seeded sequence, so adding or reordering draws
        // changes which installs a given seed repeats.
        RouteTarget target = targets[random() % targets.size()];
        const bool hid = HidModel(target.model);
        Route route = Route::Volume;
        if (hid) {
            // HID models split evenly between the two routes, and the bootloader route starts the
            // device in bootloader mode.
            route = random() % 2 ? Route::HidFromApplication : Route::HidFromBootloader;
            target.mode =
                route == Route::HidFromBootloader ? DeviceMode::Bootloader : DeviceMode::Application;
        }
        FaultCell cell;
        cell.fault = "none";
        cell.route = route;
        // Captured cells are left out, and a cell must be a volume cell for the volume route or a
        // non-volume cell for a HID route.
        if (random() % 2) {
            std::vector<const FaultCell*> fitting;
            for (const FaultCell& candidate : cells) {
                if (!candidate.fromCapture && (candidate.route == Route::Volume) == (route == Route::Volume))
                    fitting.push_back(&candidate);
            }
            cell = *fitting[random() % fitting.size()];
            // The chosen cell carries its own route, which may be the other HID route, so the
            // drawn one is put back.
            cell.route = route;
            ++figures.faultsMet;
        }
        cell.expect = Expect::Either;  // a fault may find nothing to strike on a small image
        const CellResult result = RunCellOn(servers, cell, target);
        ++figures.installs;
        figures.succeeded += result.outcome == "success" ? 1 : 0;
        // Only unsound ends are counted and logged; a false success is an unsound end whose
        // outcome is success, and a hang is matched on its exact reason text.
        if (!result.sound) {
            ++figures.unsound;
            figures.falseSuccesses += result.outcome == "success" ? 1 : 0;
            figures.hangs += result.why == "no end within the limit" ? 1 : 0;
            log << "install " << i << " (" << target.model << " " << target.swId << "/" << target.swBuild
                << ", " << RouteName(route) << ", " << cell.fault << " at " << cell.point
                << "): " << result.why << "\n";
        }
        figures.journalMissing += result.journalMissing ? 1 : 0;
        if ((i + 1) % 50 == 0)
            log << (i + 1) << " installs, " << figures.unsound << " unsound\n" << std::flush;
    }
    std::vector<RouteTarget> twoPcEntries;
    for (const RouteTarget& target : targets) {
        if (target.model == kTwoPcModel)
            twoPcEntries.push_back(target);
    }
    // At least 8 rounds, otherwise a quarter of the installs: 100 installs give 25, 20 give 8.
    const TwoPcFigures twoPcs = RunTwoPcRounds(servers, twoPcEntries, std::max(8, installs / 4), random);
    figures.twoPcInstalls = twoPcs.installs;
    figures.twoPcRecordsLate = twoPcs.recordsLate;
    figures.twoPcNotRun = twoPcs.notRun;
    figures.twoPcRecordsOwed = twoPcs.recordsOwed;
    figures.rowsRegressed = twoPcs.rowsRegressed;
    figures.residentKbEnd = ResidentKb();
    figures.openHandlesEnd = OpenHandles();
    figures.elapsedMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
    return figures;
}

// The other unsound ends are derived by subtraction, and memory is shown in whole MB by integer
// division.
void WriteSoakReport(std::ostream& out, const SoakFigures& f) {
    out << "| figure | value |\n|---|---|\n"
        << "| seed | " << f.seed << " |\n"
        << "| installs | " << f.installs << " |\n"
        << "| installs that succeeded | " << f.succeeded << " |\n"
        << "| faults met | " << f.faultsMet << " |\n"
        << "| false successes | " << f.falseSuccesses << " |\n"
        << "| hangs | " << f.hangs << " |\n"
        << "| other unsound ends | " << f.unsound - f.falseSuccesses - f.hangs << " |\n"
        << "| journal rows missing | " << f.journalMissing << " |\n"
        << "| two simulated PCs on one interface: installs / records sent late | " << f.twoPcInstalls << " / "
        << f.twoPcRecordsLate << " |\n"
        << "| two simulated PCs: installs that did not start / records still owed at the end | "
        << f.twoPcNotRun << " / " << f.twoPcRecordsOwed << " |\n"
        << "| rows regressed | " << f.rowsRegressed << " |\n"
        << "| resident memory, start / end | " << f.residentKbStart / 1024 << " MB / "
        << f.residentKbEnd / 1024 << " MB |\n"
        << "| open handles, start / end | " << f.openHandlesStart << " / " << f.openHandlesEnd << " |\n"
        << "| time | " << f.elapsedMs / 1000 << " s |\n"
        << "| verdict | " << (f.Passed() ? "passed" : "FAILED") << " |\n";
}
