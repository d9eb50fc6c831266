#include "tools/fault-matrix/CaptureFaults.h"

#include <algorithm>

#include "link/BootReplies.h"

namespace {
// The committed installs the cells replay.
constexpr char kHidInstall[] = "qd7720r-install-hid";
constexpr char kVolumeInstall[] = "wj7731r-install-volume";

// Byte 1 of a report is its command or reply code (byte 0 is the report number).
constexpr std::size_t kCodeByte = 1;

using Events = std::vector<CaptureEvent>;

// The position of sent report `sentIndex` (1-based), or the end.
Events::iterator SentReport(Events& events, std::size_t sentIndex) {
    std::size_t seen = 0;
    return std::find_if(events.begin(), events.end(), [&](const CaptureEvent& e) {
        return e.kind == CaptureEventKind::Sent && ++seen == sentIndex;
    });
}

// The reply that followed the sent report at `sent`, before the program's next report, or the end.
Events::iterator ReplyAfter(Events& events, Events::iterator sent) {
    for (auto it = std::next(sent); it != events.end(); ++it) {
        if (it->kind == CaptureEventKind::Received)
            return it;
        if (it->kind == CaptureEventKind::Sent)
            break;
    }
    return events.end();
}

CaptureEvent Removal(DeviceKind kind, const std::string& path, std::int64_t micros) {
    CaptureEvent event;
    event.kind = CaptureEventKind::Change;
    event.micros = micros;
    event.change = {DBT_DEVICEREMOVECOMPLETE, kind, path};
    return event;
}

// The first reply with this code that `which` picks; false when there is none.
template <typename Pick, typename Change>
bool ChangeFirstReply(Capture& capture, std::uint8_t code, Pick which, Change change) {
    for (CaptureEvent& event : capture.events) {
        if (event.kind == CaptureEventKind::Received && event.report[kCodeByte] == code &&
            which(event.report)) {
            change(event.report);
            return true;
        }
    }
    return false;
}

FaultCell CaptureCell(std::string fault, std::string point, Route route, const char* capture,
                      std::function<bool(Capture&)> change) {
    FaultCell cell;
    cell.fault = std::move(fault);
    cell.point = std::move(point);
    cell.route = route;
    cell.expect = Expect::Failure;
    cell.fromCapture = CaptureFault{capture, std::move(change)};
    return cell;
}

// Keeps the events before `kept`; then whatever is attached at that point (the last listing of
// each kind) leaves and nothing follows.
void CutShortBefore(Events& events, Events::iterator kept) {
    std::vector<HidCollectionInfo> collections;
    std::vector<CapturedVolume> volumes;
    for (auto it = events.begin(); it != kept; ++it) {
        if (it->kind == CaptureEventKind::Collections)
            collections = it->collections;
        else if (it->kind == CaptureEventKind::Volumes)
            volumes = it->volumes;
    }
    const std::int64_t micros = std::prev(kept)->micros + 1;
    events.erase(kept, events.end());
    for (const CapturedVolume& volume : volumes)
        events.push_back(Removal(DeviceKind::Volume, volume.entry.rootPath, micros));
    for (const HidCollectionInfo& collection : collections)
        events.push_back(Removal(DeviceKind::HidInterface, collection.path, micros));
    CaptureEvent none;
    none.kind = CaptureEventKind::Collections;
    none.micros = micros;
    events.push_back(none);
    none.kind = CaptureEventKind::Volumes;
    events.push_back(none);
}
}  // namespace

bool CutShortAfterReport(Capture& capture, std::size_t sentIndex) {
    Events& events = capture.events;
    const auto sent = SentReport(events, sentIndex);
    if (sent == events.end())
        return false;
    const auto reply = ReplyAfter(events, sent);
    CutShortBefore(events, std::next(reply == events.end() ? sent : reply));
    return true;
}

bool CutShortAfterFile(Capture& capture) {
    Events& events = capture.events;
    const auto file = std::find_if(events.begin(), events.end(),
                                   [](const CaptureEvent& e) { return e.kind == CaptureEventKind::File; });
    if (file == events.end())
        return false;
    CutShortBefore(events, std::next(file));
    return true;
}

bool DropReplyTo(Capture& capture, std::size_t sentIndex) {
    const auto sent = SentReport(capture.events, sentIndex);
    if (sent == capture.events.end())
        return false;
    const auto reply = ReplyAfter(capture.events, sent);
    if (reply == capture.events.end())
        return false;
    capture.events.erase(reply);
    return true;
}

bool ChangeFirstPageSum(Capture& capture) {
    // A chunk reply with no chunks remaining (bytes 6..7) confirms the page with its sum (8..11).
    return ChangeFirstReply(
        capture, BOOT_REPLY_CHUNK, [](const HidReportBytes& r) { return r[6] == 0 && r[7] == 0; },
        [](HidReportBytes& r) { r[8] = static_cast<std::uint8_t>(r[8] + 1); });
}

bool FailFirstSectorCheck(Capture& capture) {
    return ChangeFirstReply(
        capture, BOOT_REPLY_SECTOR_CHECK, [](const HidReportBytes&) { return true; },
        [](HidReportBytes& r) {
            r[2] = 1;
            r[3] = 0;
        });
}

void AddCaptureFaults(std::vector<FaultCell>& cells, bool full) {
    const Route hid = Route::HidFromApplication;
    cells.push_back(CaptureCell("capture cut short (unplugged)", "report 50", hid, kHidInstall,
                                [](Capture& c) { return CutShortAfterReport(c, 50); }));
    if (!full)
        return;
    cells.push_back(
        CaptureCell("capture: page sum wrong", "first page", hid, kHidInstall, ChangeFirstPageSum));
    cells.push_back(
        CaptureCell("capture: sector check failing", "first sector", hid, kHidInstall, FailFirstSectorCheck));
    cells.push_back(CaptureCell("capture: reply missing", "report 50", hid, kHidInstall,
                                [](Capture& c) { return DropReplyTo(c, 50); }));
    // The update volume's route: the interface never comes up as its volume after the restart
    // command (report 2), or never comes back after the file was copied onto it.
    const Route volume = Route::Volume;
    cells.push_back(CaptureCell("capture cut short (unplugged)", "after the restart", volume, kVolumeInstall,
                                [](Capture& c) { return CutShortAfterReport(c, 2); }));
    cells.push_back(CaptureCell("capture cut short (unplugged)", "after the file copy", volume,
                                kVolumeInstall, CutShortAfterFile));
}
