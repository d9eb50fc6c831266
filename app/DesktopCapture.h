#pragma once
// --record FILE and --replay FILE for the desktop programs, toolkit-free so that the Qt and the
// Win32 front ends wire them the same way: recording puts the recording adapter in front of the
// machine's three ports for the whole run; replaying stands a replayed interface in for the
// machine. Window thread only, except what the ports themselves allow.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "capture/CaptureWriter.h"
#include "capture/RecordingPorts.h"
#include "capture/ReplayPorts.h"

struct UpdaterContext;

class DesktopCapture {
  public:
    // Starts a capture of the machine's exchange; nullptr, with the reason in error, when the file
    // cannot be written. program names the front end ("telvix-updater").
    static std::unique_ptr<DesktopCapture> Record(const std::filesystem::path& file,
                                                  const std::string& program, bool demoCatalogue, HidBus& bus,
                                                  DeviceNotificationPort& notifications, VolumePort& volumes,
                                                  std::string* error);
    // Loads a capture to replay; nullptr, with the reason in error, when it cannot be read.
    static std::unique_ptr<DesktopCapture> Replay(const std::filesystem::path& file, bool asRecorded,
                                                  std::string* error);
    ~DesktopCapture();

    HidBus& Bus();
    DeviceNotificationPort& Notifications();
    VolumePort& Volumes();
    // A replay of a capture made on the demo's catalogue runs on the demo's catalogue too.
    bool ReplaysDemoCatalogue() const;
    // The capture being written, brought up to date; nothing when this run does not record.
    std::optional<std::filesystem::path> RecordingFile();
    // The capture for a support file: the one being written, else the last one noted.
    std::optional<std::filesystem::path> CaptureForSupport();
    // Once a replay stopped: its message with the controller's state, given once.
    std::optional<std::string> TakeReplayStop(const UpdaterContext& context);

  private:
    DesktopCapture() = default;
    std::unique_ptr<CaptureWriter> writer_;
    std::unique_ptr<RecordingPorts> recording_;
    std::unique_ptr<ReplayPorts> replay_;
    bool stopReported_ = false;
};
