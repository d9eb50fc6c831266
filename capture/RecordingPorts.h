#pragma once
// The recording adapter: stands behind the HID bus, notification and volume ports in front of the
// real adapters (or the emulator's), passes every call through unchanged and writes what went
// through into a capture. Every program and route records the same way because they all meet the
// interface through these three ports.
//
// Threading: as the wrapped ports; the capture writer takes its own lock.
#include <mutex>
#include <vector>

#include "capture/CaptureWriter.h"
#include "platform/DeviceNotifications.h"
#include "platform/HidBus.h"
#include "platform/VolumePort.h"

class RecordingPorts final : private HidBus, private DeviceNotificationPort, private VolumePort {
  public:
    RecordingPorts(HidBus& bus, DeviceNotificationPort& notifications, VolumePort& volumes,
                   CaptureWriter& capture);
    ~RecordingPorts() override;
    RecordingPorts(const RecordingPorts&) = delete;
    RecordingPorts& operator=(const RecordingPorts&) = delete;

    HidBus& Hid() { return *this; }
    DeviceNotificationPort& Notifications() { return *this; }
    VolumePort& Volumes() { return *this; }

  private:
    std::vector<HidCollectionInfo> ListCollections() override;
    std::optional<std::u16string> ReadProductString(const std::string& path) override;
    std::optional<std::u16string> ReadSerialString(const std::string& path) override;
    std::unique_ptr<HidReadHandle> OpenRead(const std::string& path) override;
    std::unique_ptr<HidWriteHandle> OpenWrite(const std::string& path) override;
    bool OpenDenied(const std::string& path) override;
    DeviceSubscription Subscribe(DeviceChangeSink sink) override;
    std::vector<VolumeEntry> ListVolumes() override;
    void FileWritten(const WrittenFile& file) override;

    HidBus& bus_;
    DeviceNotificationPort& notifications_;
    VolumePort& volumes_;
    CaptureWriter& capture_;
    std::mutex mutex_;
    std::optional<std::string> lastCollections_;  // the last listing written, as its line
    std::optional<std::string> lastVolumes_;
};
