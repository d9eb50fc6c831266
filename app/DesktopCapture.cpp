/*
 * Builds a DesktopCapture in one of two modes. Record puts RecordingPorts, writing through a
 * CaptureWriter, in front of the machine's three ports. Replay loads a capture into ReplayPorts at
 * recorded or fast speed. Each factory sets only one of recording_ and replay_. The port accessors
 * use replay_ when it is set and recording_ otherwise, so they rely on the object coming from one
 * of the factories.
 */
#include "app/DesktopCapture.h"

#include "app/SupportBundle.h"
#include "app/UpdaterContext.h"
#include "catalogue/CatalogueChecks.h"
#include "platform/SystemDescription.h"
#include "platform/Text.h"

std::unique_ptr<DesktopCapture> DesktopCapture::Record(const std::filesystem::path& file,
                                                       const std::string& program, bool demoCatalogue,
                                                       HidBus& bus, DeviceNotificationPort& notifications,
                                                       VolumePort& volumes, std::string* error) {
    // The header's catalogue field is "demo" or "configured", and ReplaysDemoCatalogue checks it
    // against "demo" when the file is replayed.
    CaptureHeader header;
    header.program = program;
    header.version = ToUtf8(kUpdaterVersion);
    header.system = SystemDescription();
    header.started = CaptureTimeNow();
    header.catalogue = demoCatalogue ? "demo" : "configured";
    std::unique_ptr<DesktopCapture> capture(new DesktopCapture());
    capture->writer_ = CaptureWriter::Create(file, header, error);
    // When the writer cannot be created, the half-built capture is dropped here and error already
    // holds the reason.
    if (!capture->writer_)
        return nullptr;
    capture->recording_ = std::make_unique<RecordingPorts>(bus, notifications, volumes, *capture->writer_);
    return capture;
}

std::unique_ptr<DesktopCapture> DesktopCapture::Replay(const std::filesystem::path& file, bool asRecorded,
                                                       std::string* error) {
    auto loaded = ReadCapture(file, error);
    if (!loaded)
        return nullptr;
    std::unique_ptr<DesktopCapture> capture(new DesktopCapture());
    capture->replay_ = std::make_unique<ReplayPorts>(std::move(*loaded),
                                                     asRecorded ? ReplaySpeed::Recorded : ReplaySpeed::Fast);
    return capture;
}

DesktopCapture::~DesktopCapture() {
    // The recording ports were built over *writer_, so they are torn down before the writer's
    // final flush, and the file is noted only after that flush.
    recording_.reset();
    if (writer_) {
        writer_->Flush();
        NoteLastCapture(writer_->File());
    }
}

HidBus& DesktopCapture::Bus() {
    return replay_ ? replay_->Hid() : recording_->Hid();
}

DeviceNotificationPort& DesktopCapture::Notifications() {
    return replay_ ? replay_->Notifications() : recording_->Notifications();
}

VolumePort& DesktopCapture::Volumes() {
    return replay_ ? replay_->Volumes() : recording_->Volumes();
}

bool DesktopCapture::ReplaysDemoCatalogue() const {
    return replay_ && replay_->Header().catalogue == "demo";
}

std::optional<std::filesystem::path> DesktopCapture::RecordingFile() {
    if (!writer_)
        return std::nullopt;
    writer_->Flush();
    return writer_->File();
}

std::optional<std::filesystem::path> DesktopCapture::CaptureForSupport() {
    auto current = RecordingFile();
    // A recording running now is preferred, and RecordingFile flushes it first; LastCapture is
    // used only when this run does not record.
    return current ? current : LastCapture();
}

std::optional<std::string> DesktopCapture::TakeReplayStop(const UpdaterContext& context) {
    if (!replay_ || stopReported_)
        return std::nullopt;
    auto failure = replay_->Failure();
    if (!failure)
        return std::nullopt;
    // stopReported_ makes the message one-shot, so later calls return nothing even while Failure
    // still holds a reason. The message reads, for example, "The replay stopped: <reason>
    // (controller state 34).".
    stopReported_ = true;
    return "The replay stopped: " + *failure + " (controller state " + std::to_string(context.mainState) +
           ").";
}
