/*
 * Builds the fault matrix's cells as plain data. Each cell pairs a named fault and point with a
 * route, the end a sound run may reach, a strike time, and a callback that puts the fault in place
 * on a CellRig. FullMatrix and ShortMatrix call the same builders in the same order, with `full`
 * deciding how many routes, points and repeat counts each builder adds, and then append the
 * capture and kill cells. Most callbacks do one of three things: edit the emulator's FaultPlan
 * through Plan, cut a proxy, or change what the catalogue or the image server holds. The callbacks
 * are stored here and run by whatever runs the cell.
 */
#include "tools/fault-matrix/FaultCells.h"

#include <filesystem>
#include <fstream>

#include "app/UpdaterContext.h"
#include "tools/fault-matrix/CaptureFaults.h"
#include "tools/fault-matrix/CellRig.h"
#include "tools/fault-matrix/KillCells.h"

namespace {
// Values written into FaultPlan::statusOverride by the application cells. kReadError is used for
// the read command's cells and kWriteError for the configuration write's cell.
constexpr std::uint8_t kReadError = 0x21;
constexpr std::uint8_t kWriteError = 0x37;
// Reports of a flashing run of the routes' 17-sector image: 274 per sector and 3 around them.
constexpr std::uint64_t kFlashReports = 274 * 17 + 3;

// The Strike builders leave every field their Kind does not use at zero. At fills only `state`,
// AtProgress fills only `progress`, and BeforeInstall and DuringFetch fill neither.
Strike BeforeInstall() {
    return {Strike::Kind::BeforeInstall, 0, 0};
}
Strike At(std::int32_t state) {
    return {Strike::Kind::AtState, state, 0};
}
Strike AtProgress(int percent) {
    return {Strike::Kind::AtProgress, 0, percent};
}
Strike DuringFetch() {
    return {Strike::Kind::DuringFetch, 0, 0};
}

using Edit = std::function<void(FaultPlan&)>;
// The edit is copied into the returned callback, so a value it captures (`times`, `k`) is fixed
// per cell even though the loops that build the cells move on. Each cell's callback hands its own
// edit to the harness's fault plan through Update.
std::function<void(CellRig&)> Plan(Edit edit) {
    return [edit](CellRig& rig) { rig.Harness().telvix.faults->Update(edit); };
}

// The bootloader cells cross only these two HID routes, while most other builders cross all three,
// Volume included.
const Route kHidRoutes[] = {Route::HidFromApplication, Route::HidFromBootloader};
const Route kAllRoutes[] = {Route::HidFromApplication, Route::HidFromBootloader, Route::Volume};

// The target entry's image as the harness serves it. The image-server cells alter this copy and
// serve the altered bytes in its place.
std::vector<std::uint8_t> ImageOfTarget(CellRig& rig) {
    return HarnessServers::ImageOf(rig.Target());
}

class CellList {
  public:
    // Copies every argument into a fresh cell, appends it, and returns the appended cell so that
    // callers can set further fields on it (journalUnusable, beforeStart, startAgain). The
    // reference stays valid only until the next Add, because push_back may move the vector's
    // storage.
    FaultCell& Add(std::string fault, std::string point, Route route, Expect expect, Strike when,
                   std::function<void(CellRig&)> strike, bool ownAccount = false, bool ownFtp = false) {
        FaultCell cell;
        cell.fault = std::move(fault);
        cell.point = std::move(point);
        cell.route = route;
        cell.expect = expect;
        cell.when = when;
        cell.strike = std::move(strike);
        cell.ownAccount = ownAccount;
        cell.ownFtpServer = ownFtp;
        cells.push_back(std::move(cell));
        return cells.back();
    }
    std::vector<FaultCell> cells;
};

// The flashing engine's faults: the bootloader's answers during a run.
void AddBootloaderFaults(CellList& list, bool full) {
    // Each repeated fault is tried 1, 2 and 3 times. The expectation says a run must get past one
    // or two repeats and must fail on the third: times=2 gives Expect::Success and times=3 gives
    // Expect::Failure.
    for (Route route : kHidRoutes) {
        for (int times = 1; times <= 3; ++times) {
            const Expect expect = times < 3 ? Expect::Success : Expect::Failure;
            const std::string fault = "page sum wrong x" + std::to_string(times);
            const std::string checks = "sector check failing x" + std::to_string(times);
            list.Add(fault, "first page", route, expect, At(MS_START_FLASH),
                     Plan([times](FaultPlan& f) { f.wrongPageSums = times; }));
            list.Add(checks, "first sector", route, expect, At(MS_START_FLASH),
                     Plan([times](FaultPlan& f) { f.failedSectorChecks = times; }));
            // The full form strikes the same repeated faults a second time, once the flash
            // progress has reached 50 percent, instead of only at the start of the flash.
            if (full) {
                list.Add(fault, "mid-run", route, expect, AtProgress(50),
                         Plan([times](FaultPlan& f) { f.wrongPageSums = times; }));
                list.Add(checks, "mid-run", route, expect, AtProgress(50),
                         Plan([times](FaultPlan& f) { f.failedSectorChecks = times; }));
            }
        }
        list.Add("bad echo", "parameters", route, Expect::Failure, At(MS_START_FLASH),
                 Plan([](FaultPlan& f) { f.corruptEchoByte = 8; }));
        // Expect::Either: the run may end in success or in failure, and either end is judged
        // sound.
        list.Add("probe answered 0x21", "first probe", route, Expect::Either, At(MS_START_FLASH),
                 Plan([](FaultPlan& f) { f.applicationStatusToFirstProbe = true; }));
        list.Add("status error 0x30", "begin sector", route, Expect::Failure, At(MS_START_FLASH),
                 Plan([](FaultPlan& f) { f.statusOverride[0x03] = 0x01; }));
        list.Add("status error 0x10", "probe", route, Expect::Failure, At(MS_START_FLASH),
                 Plan([](FaultPlan& f) { f.statusOverride[0x01] = 0x05; }));
        // kFlashReports is 274*17+3 = 4661, so the full form's points are reports 1, 2, 50, 1165,
        // 2330, 3495 and 4659 (integer division). The short form keeps only report 2330.
        const std::vector<std::uint64_t> points = full ? std::vector<std::uint64_t>{1,
                                                                                    2,
                                                                                    50,
                                                                                    kFlashReports / 4,
                                                                                    kFlashReports / 2,
                                                                                    kFlashReports * 3 / 4,
                                                                                    kFlashReports - 2}
                                                       : std::vector<std::uint64_t>{kFlashReports / 2};
        for (std::uint64_t k : points) {
            const std::string point = "report " + std::to_string(k);
            list.Add("unplugged", point, route, Expect::Failure, At(MS_START_FLASH),
                     Plan([k](FaultPlan& f) { f.unplugAfterReport = k; }));
            if (full || k == points.front())
                list.Add("no reply", point, route, Expect::Failure, At(MS_START_FLASH),
                         Plan([k](FaultPlan& f) { f.silentAfterReport = k; }));
        }
    }
}

// The application firmware's refusals after the new software is in.
void AddApplicationFaults(CellList& list, bool full) {
    // The short form leaves out the route that starts in the bootloader. The same cells then run
    // on HID from the application and on the update volume.
    for (Route route : kAllRoutes) {
        if (!full && route == Route::HidFromBootloader)
            continue;
        // These two cells set the same override on command 0x1A. What tells them apart is the
        // state at which the strike happens: the update state meets the read before the write, and
        // the verify state meets the verification read.
        list.Add("status error 0x1A", "read before the write", route, Expect::Failure, At(MS_UPDATE_MEMORY),
                 Plan([](FaultPlan& f) { f.statusOverride[0x1A] = kReadError; }));
        list.Add("status error 0x1A", "verification read", route, Expect::Failure, At(MS_VERIFY_MEMORY),
                 Plan([](FaultPlan& f) { f.statusOverride[0x1A] = kReadError; }));
        list.Add("status error 0x1B", "configuration write", route, Expect::Failure, At(MS_UPDATE_MEMORY),
                 Plan([](FaultPlan& f) { f.statusOverride[0x1B] = kWriteError; }));
    }
}

// The catalogue taken away at each of its operations in an install.
void AddCatalogueFaults(CellList& list, bool full) {
    // Neither callback captures anything, so the same two lambdas are shared by every cell this
    // builder adds.
    auto cut = [](CellRig& rig) { rig.Harness().catalogueProxy.Cut(); };
    auto password = [](CellRig& rig) { rig.Account()->ChangePassword(); };
    for (Route route : kAllRoutes) {
        if (!full && route == Route::HidFromBootloader)
            continue;
        struct Point {
            const char* name;
            Strike when;
            Expect expect;
        };
        // The first point strikes before the install starts, so the outage covers the entry and
        // hardware lookups. The other two points strike when the controller is about to run the
        // record step and the integrity check.
        const Point points[] = {{"entry and hardware lookups", BeforeInstall(), Expect::Failure},
                                {"install record", At(MS_START_RECORD), Expect::Failure},
                                {"final lookup", At(MS_CHECK_INTEGRITY), Expect::Failure}};
        for (const Point& point : points) {
            list.Add("catalogue down", point.name, route, point.expect, point.when, cut);
            // A password change needs the cell's own account, which is the trailing `true`. The
            // full form adds these cells on every route, and the short form adds them on HID from
            // the application only.
            if (full || route == Route::HidFromApplication)
                list.Add("wrong password", point.name, route, point.expect, point.when, password, true);
        }
        list.Add(
            "statement error", "install record", route, Expect::Failure, At(MS_START_RECORD),
            [](CellRig& rig) { rig.Account()->RevokeUpdates(); }, true);
        // The interface's row is not in the register: the record waits, and is refused for good
        // after a few starts.
        list.Add("unregistered serial", "install record", route, Expect::Failure, At(MS_START_RECORD),
                 [](CellRig& rig) { rig.Shared().DeleteDevice(rig.Harness().McuSerial()); });
        // Another PC recorded a newer install of the interface after this one read its row: this
        // record must not overwrite it. (An interface that starts in its bootloader has its row
        // read only at the record step, so there is no "after" for it.)
        if (route != Route::HidFromBootloader)
            list.Add("a second PC's newer install", "install record", route, Expect::Failure,
                     At(MS_START_RECORD), [](CellRig& rig) {
                         // Rewrites the interface's row as if another PC had recorded an install:
                         // 10 more installs (a row holding 7 now holds 17) and kOtherPcMake as the
                         // make. Deleting the row and inserting it again replaces it whole. When
                         // the row is missing, the callback changes nothing.
                         const std::string serial = rig.Harness().McuSerial();
                         std::optional<HarnessDevice> row = rig.Shared().ReadDevice(serial);
                         if (!row)
                             return;
                         row->totalUpdates += 10;
                         row->make = kOtherPcMake;
                         rig.Shared().DeleteDevice(serial);
                         rig.Shared().InsertDevice(*row);
                     });
        // The full form also revokes the account's right to read software, which makes the final
        // lookup's statement fail.
        if (full)
            list.Add(
                "statement error", "final lookup", route, Expect::Failure, At(MS_CHECK_INTEGRITY),
                [](CellRig& rig) { rig.Account()->RevokeSoftwareReads(); }, true);
    }
}

// The program's journal in a place it cannot use, made before the program starts.
void PutJournalAt(CellRig& rig, const std::filesystem::path& folder, const std::string& contents) {
    // Points the harness's journal file at a subfolder of the data folder and creates that folder.
    // The contents are written only when they are non-empty, so an empty `contents` leaves the
    // folder with no journal file in it.
    HarnessProgram& h = rig.Harness();
    h.journalFile = h.dataFolder.Path() / folder / "journal.sqlite";
    std::filesystem::create_directories(h.journalFile.parent_path());
    if (!contents.empty())
        std::ofstream(h.journalFile, std::ios::binary) << contents;
}

void CorruptJournal(CellRig& rig) {
    // The phrase is 24 characters long and is repeated 171 times, which gives 4104 bytes of text
    // that is not a journal.
    std::string garbage;
    while (garbage.size() < 4096)
        garbage += "not an install journal; ";
    PutJournalAt(rig, "broken", garbage);
}

// The catalogue's row of the interface holds the install.
bool RecordTaken(CellRig& rig) {
    // The record counts as taken when the row names the target's software and counts more installs
    // than the harness's options started with. This is the test CutOnceCommitted is given for the
    // committed UPDATE.
    const auto row = rig.Shared().ReadDevice(rig.Harness().McuSerial());
    return row && row->swId == rig.Target().swId && row->totalUpdates > rig.Harness().options.totalUpdates;
}

void MakeJournalUnusable(FaultCell& cell, std::function<void(CellRig&)> how) {
    // A cell with an unusable journal gets its fault from beforeStart, which runs before the
    // program is made, and not from the strike.
    cell.beforeStart = std::move(how);
    cell.journalUnusable = true;
}

// The record's own faults: a journal that cannot be used, and the catalogue's answer to the
// record lost after it took the record.
void AddRecordFaults(CellList& list, bool full) {
    auto cut = [](CellRig& rig) { rig.Harness().catalogueProxy.Cut(); };
    for (Route route : kAllRoutes) {
        // The short form keeps the journal cells on HID from the application only.
        if (!full && route != Route::HidFromApplication)
            continue;
        // There is no strike (nullptr): the corrupt journal file put in place before the start is
        // the whole fault, and the install itself is expected to succeed.
        MakeJournalUnusable(list.Add("journal unusable: corrupt file", "program start", route,
                                     Expect::Success, BeforeInstall(), nullptr),
                            CorruptJournal);
        if (full && route == Route::HidFromApplication)
            MakeJournalUnusable(list.Add("journal unusable: path with ;", "program start", route,
                                         Expect::Success, BeforeInstall(), nullptr),
                                [](CellRig& rig) { PutJournalAt(rig, "data;folder", ""); });
        // Both faults at once: the journal cannot hold the pending record, and the catalogue is
        // cut when the record step starts.
        MakeJournalUnusable(list.Add("journal unusable, catalogue down", "install record", route,
                                     Expect::Failure, At(MS_START_RECORD), cut),
                            CorruptJournal);
        // The catalogue committed the record's UPDATE, and the connection was lost before its
        // answer came: the record stays pending, and sent again at the next start it counts as
        // recorded, not as a second install.
        FaultCell& lost = list.Add("reply lost after the UPDATE committed", "install record", route,
                                   Expect::Failure, At(MS_START_RECORD), [](CellRig& rig) {
                                       rig.Harness().catalogueProxy.CutOnceCommitted(
                                           "UPDATE tolvanedevice", [&rig] { return RecordTaken(rig); });
                                   });
        // The program is started again after the install, so the catalogue and journal columns
        // show whether that start counted the record once.
        lost.startAgain = true;
    }
}

// The image server's faults: where the image is fetched into memory (HID) or copied onto the
// update volume.
void AddImageServerFaults(CellList& list, bool full) {
    for (Route route : kAllRoutes) {
        if (!full && route == Route::HidFromBootloader)
            continue;
        // `volume` picks point names that fit the route: on the volume route, the image is checked
        // and then copied instead of fetched.
        const bool volume = route == Route::Volume;
        list.Add("FTP server down", volume ? "availability check" : "image fetch", route, Expect::Failure,
                 BeforeInstall(), [](CellRig& rig) { rig.Harness().ftpProxy.Cut(); });
        // Only the volume route has a separate file copy step, so only it gets a second FTP cut at
        // MS_DOWNLOAD_FILE.
        if (volume)
            list.Add("FTP server down", "file copy", route, Expect::Failure, At(MS_DOWNLOAD_FILE),
                     [](CellRig& rig) { rig.Harness().ftpProxy.Cut(); });
        // Killing the FTP server needs the cell's own server, which is the trailing `true`.
        list.Add(
            "FTP server killed mid-transfer", volume ? "file copy" : "image fetch", route, Expect::Failure,
            DuringFetch(), [](CellRig& rig) { rig.OwnFtp()->Kill(); }, false, true);
        list.Add("missing file", "before the install", route, Expect::Failure, BeforeInstall(),
                 [](CellRig& rig) { rig.RemoveImage(); });
        list.Add("short file", "before the install", route, Expect::Failure, BeforeInstall(),
                 [](CellRig& rig) {
                     auto image = ImageOfTarget(rig);
                     // Keeps the first half of the image, so the served file is shorter than the
                     // catalogue's length for it.
                     image.resize(image.size() / 2);
                     rig.ServeImage(image);
                 });
        // The catalogue's length and digest name the first bytes: what follows them is no part of
        // the software, so a longer file is sound to install (its image part only).
        list.Add("long file", "before the install", route, Expect::Either, BeforeInstall(), [](CellRig& rig) {
            auto image = ImageOfTarget(rig);
            // Appends 4096 filler bytes after the image. The first bytes stay the image, so their
            // length and digest still match the catalogue.
            image.resize(image.size() + 4096, 0xA5);
            rig.ServeImage(image);
        });
        if (volume)
            list.Add("volume full", "file copy", route, Expect::Failure, BeforeInstall(),
                     [](CellRig& rig) { rig.FillUpdateVolume(64 * 1024); });
        list.Add("bad digest", "before the install", route, Expect::Failure, BeforeInstall(),
                 [](CellRig& rig) {
                     auto image = ImageOfTarget(rig);
                     // Flips bits in the middle byte. The length stays the same while the content,
                     // and so its digest, changes.
                     image[image.size() / 2] ^= 0x5A;
                     rig.ServeImage(image);
                 });
    }
}
}  // namespace

// Gives the route's name as the table shows it; "?" is returned for a value outside the enum.
const char* RouteName(Route route) {
    switch (route) {
        case Route::HidFromApplication:
            return "HID";
        case Route::HidFromBootloader:
            return "HID from bootloader";
        case Route::Volume:
            return "update volume";
    }
    return "?";
}

// Each builder appends to the same list, so the cells appear in this order: bootloader,
// application, catalogue, record and image-server cells, then the capture cells and the kill
// cells.
std::vector<FaultCell> FullMatrix() {
    CellList list;
    AddBootloaderFaults(list, true);
    AddApplicationFaults(list, true);
    AddCatalogueFaults(list, true);
    AddRecordFaults(list, true);
    AddImageServerFaults(list, true);
    AddCaptureFaults(list.cells, true);
    AddKillCells(list.cells, true);
    return list.cells;
}

// The same builders as FullMatrix, run with full=false, so the same kinds of fault appear with
// fewer routes, points and repeat counts.
std::vector<FaultCell> ShortMatrix() {
    CellList list;
    AddBootloaderFaults(list, false);
    AddApplicationFaults(list, false);
    AddCatalogueFaults(list, false);
    AddRecordFaults(list, false);
    AddImageServerFaults(list, false);
    AddCaptureFaults(list.cells, false);
    AddKillCells(list.cells, false);
    return list.cells;
}
