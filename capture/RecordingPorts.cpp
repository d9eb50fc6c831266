/*
 * Wraps the HID bus, notification and volume ports. Each call goes to the wrapped port first, and
 * what came back is written to the capture before it is returned. Read and write handles are
 * wrapped so the reports passing through them are recorded. Discovery and volume listings are
 * compared, as serialized lines under mutex_, with the last one written, so repeats are dropped.
 * Changes are recorded and flushed before the program's sink sees them.
 */
#include "capture/RecordingPorts.h"

#include <filesystem>

namespace {

CaptureEvent Event(CaptureEventKind kind) {
    CaptureEvent event;
    event.kind = kind;
    return event;
}

CaptureEvent StringEvent(CaptureEventKind kind, const std::string& path,
                         const std::optional<std::u16string>& text) {
    CaptureEvent event = Event(kind);
    event.path = path;
    event.text = text;
    return event;
}

// Records only reads that produced a report; a stop or any other result goes back to the caller
// unrecorded.
class RecordingReadHandle final : public HidReadHandle {
  public:
    RecordingReadHandle(std::unique_ptr<HidReadHandle> inner, CaptureWriter& capture)
        : inner_(std::move(inner)), capture_(capture) {}
    HidReadResult Read(HidReportBytes& report, ManualResetEvent& completion,
                       const ManualResetEvent& stop) override {
        const HidReadResult result = inner_->Read(report, completion, stop);
        if (result == HidReadResult::Report)
            capture_.WriteReport(CaptureEventKind::Received, report);
        return result;
    }

  private:
    std::unique_ptr<HidReadHandle> inner_;
    CaptureWriter& capture_;
};

class RecordingWriteHandle final : public HidWriteHandle {
  public:
    RecordingWriteHandle(std::unique_ptr<HidWriteHandle> inner, CaptureWriter& capture)
        : inner_(std::move(inner)), capture_(capture) {}
    bool Write(const HidReportBytes& report) override {
        // Written before it leaves: the reply may be read (and written down) before Write returns.
        capture_.WriteReport(CaptureEventKind::Sent, report);
        const bool taken = inner_->Write(report);
        // A refused write becomes its own event right after the sent line; replay reads it there
        // to refuse the same report.
        if (!taken)
            capture_.Write(Event(CaptureEventKind::Refused));
        return taken;
    }

  private:
    std::unique_ptr<HidWriteHandle> inner_;
    CaptureWriter& capture_;
};

// Free space is measured only for removable volumes with details; a failed query gives no figure
// rather than an error.
std::optional<std::uint64_t> FreeBytes(const VolumeEntry& volume) {
    if (!volume.removable || !volume.details)
        return std::nullopt;
    std::error_code error;
    const auto space = std::filesystem::space(volume.rootPath, error);
    if (error)
        return std::nullopt;
    return space.available;
}

}  // namespace

RecordingPorts::RecordingPorts(HidBus& bus, DeviceNotificationPort& notifications, VolumePort& volumes,
                               CaptureWriter& capture)
    : bus_(bus), notifications_(notifications), volumes_(volumes), capture_(capture) {}

RecordingPorts::~RecordingPorts() {
    // Pushes out report lines still sitting in the writer's buffer.
    capture_.Flush();
}

std::vector<HidCollectionInfo> RecordingPorts::ListCollections() {
    std::vector<HidCollectionInfo> list = bus_.ListCollections();
    CaptureEvent event = Event(CaptureEventKind::Collections);
    event.collections = list;
    // Discovery runs on every connect attempt: only a listing that changed is written.
    const std::string line = EventLine(event);
    std::lock_guard lock(mutex_);
    if (lastCollections_ != line) {
        lastCollections_ = line;
        capture_.Write(std::move(event));
    }
    return list;
}

std::optional<std::u16string> RecordingPorts::ReadProductString(const std::string& path) {
    auto text = bus_.ReadProductString(path);
    capture_.Write(StringEvent(CaptureEventKind::Product, path, text));
    return text;
}

std::optional<std::u16string> RecordingPorts::ReadSerialString(const std::string& path) {
    auto text = bus_.ReadSerialString(path);
    capture_.Write(StringEvent(CaptureEventKind::Serial, path, text));
    return text;
}

std::unique_ptr<HidReadHandle> RecordingPorts::OpenRead(const std::string& path) {
    // A failed open passes nullptr through without recording anything.
    auto inner = bus_.OpenRead(path);
    if (!inner)
        return nullptr;
    return std::make_unique<RecordingReadHandle>(std::move(inner), capture_);
}

std::unique_ptr<HidWriteHandle> RecordingPorts::OpenWrite(const std::string& path) {
    auto inner = bus_.OpenWrite(path);
    if (!inner)
        return nullptr;
    return std::make_unique<RecordingWriteHandle>(std::move(inner), capture_);
}

bool RecordingPorts::OpenDenied(const std::string& path) {
    return bus_.OpenDenied(path);
}

DeviceSubscription RecordingPorts::Subscribe(DeviceChangeSink sink) {
    // The change is written before the program's sink runs, so whatever the program does in
    // response lands after it in the capture.
    return notifications_.Subscribe([this, sink = std::move(sink)](const DeviceChange& change) {
        CaptureEvent event = Event(CaptureEventKind::Change);
        event.change = change;
        capture_.Write(std::move(event));
        capture_.Flush();  // an unplug may be the last thing this run sees
        sink(change);
    });
}

std::vector<VolumeEntry> RecordingPorts::ListVolumes() {
    std::vector<VolumeEntry> list = volumes_.ListVolumes();
    CaptureEvent event = Event(CaptureEventKind::Volumes);
    for (const VolumeEntry& volume : list)
        event.volumes.push_back(CapturedVolume{volume, FreeBytes(volume)});
    // Free space is left out of the comparison, or every scan during a copy would be written.
    CaptureEvent compared = event;
    for (CapturedVolume& volume : compared.volumes)
        volume.freeBytes.reset();
    // Example: a copy lowers free bytes from 900 to 800 while root, label and file system stay the
    // same, so the line matches lastVolumes_ and nothing is written; a listing that is written
    // still carries its free bytes.
    const std::string line = EventLine(compared);
    std::lock_guard lock(mutex_);
    if (lastVolumes_ != line) {
        lastVolumes_ = line;
        capture_.Write(std::move(event));
    }
    return list;
}

void RecordingPorts::FileWritten(const WrittenFile& file) {
    CaptureEvent event = Event(CaptureEventKind::File);
    // Only the file name is kept, so a replay writing under another volume root can still match
    // it; the wrapped port is told after recording.
    event.fileName = std::filesystem::path(file.path).filename().string();
    event.fileSize = file.size;
    event.fileMd5 = file.md5;
    capture_.Write(std::move(event));
    volumes_.FileWritten(file);
}
