#pragma once
// The replaying adapter: stands behind the HID bus, notification and volume ports in place of the
// interface and plays a capture back. Arrivals, removals, discovery and volumes follow the capture
// in order; each report the program sends must be the next one recorded, and is answered with what
// was recorded after it; a file written onto a volume must have the recorded name, size and MD5.
//
// The replay is strict: at the first report (or file) that differs from the capture it stops with
// a message naming the report's index, its line in the capture and the bytes that differ, and
// from then on the interface is silent (writes are taken, nothing answers), as an interface that
// stopped answering. Fields that legitimately change between runs are declared once, in
// ReplayRules.h, and compared by their rule.
//
// Threading: the ports are called as the real ones are; the capture is walked on a thread of the
// replayer's own. Failure, Finished and Progress may be called from any thread.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/CaptureFormat.h"
#include "platform/DeviceChangeSinks.h"
#include "platform/DeviceNotifications.h"
#include "platform/HidBus.h"
#include "platform/VolumePort.h"

enum class ReplaySpeed {
    Fast,      // every event as soon as the ones before it were met
    Recorded,  // no event sooner after the one before it than in the capture
};

struct ReplayProgress {
    std::size_t sentMatched = 0;
    std::size_t sentTotal = 0;
    std::size_t receivedRead = 0;
    std::size_t receivedTotal = 0;
    std::size_t filesMatched = 0;
    std::size_t eventsMet = 0;
    std::size_t eventsTotal = 0;
};

class ReplayPorts final : private HidBus, private DeviceNotificationPort, private VolumePort {
  public:
    ReplayPorts(Capture capture, ReplaySpeed speed = ReplaySpeed::Fast);
    ~ReplayPorts() override;
    ReplayPorts(const ReplayPorts&) = delete;
    ReplayPorts& operator=(const ReplayPorts&) = delete;

    HidBus& Hid() { return *this; }
    DeviceNotificationPort& Notifications() { return *this; }
    VolumePort& Volumes() { return *this; }
    const CaptureHeader& Header() const { return capture_.header; }

    // Why the replay stopped; nothing while the program follows the capture.
    std::optional<std::string> Failure() const;
    // True once every event was met and every recorded reply read by the program.
    bool Finished() const;
    ReplayProgress Progress() const;
    // True once the capture waits on the program (its next event is one the program must make, or
    // the end) and the program has read every reply given to it; false when timeout passed first.
    // A fast replay lets the program's time move on only then, so a program that asks again after
    // a while never asks before the recorded answer could reach it.
    bool WaitSettled(std::chrono::milliseconds timeout);

  private:
    struct ReadQueue;
    class ReadHandle;
    class WriteHandle;

    std::vector<HidCollectionInfo> ListCollections() override;
    std::optional<std::u16string> ReadProductString(const std::string& path) override;
    std::optional<std::u16string> ReadSerialString(const std::string& path) override;
    std::unique_ptr<HidReadHandle> OpenRead(const std::string& path) override;
    std::unique_ptr<HidWriteHandle> OpenWrite(const std::string& path) override;
    DeviceSubscription Subscribe(DeviceChangeSink sink) override;
    std::vector<VolumeEntry> ListVolumes() override;
    void FileWritten(const WrittenFile& file) override;

    bool Write(const std::string& path, const HidReportBytes& report);
    void Walk();
    // Plays events up to the next one the program must make; false when none was played.
    bool PlayNext(std::unique_lock<std::mutex>& lock);
    void Deliver(const HidReportBytes& report);
    void Fail(std::string message);
    std::optional<std::u16string> StringNear(CaptureEventKind kind, const std::string& path) const;
    std::string VolumeRoot(const std::string& recordedRoot);
    bool Present(const std::string& path) const;
    bool SettledLocked() const;

    Capture capture_;
    ReplaySpeed speed_;
    std::filesystem::path scratch_;  // stands for the recorded volumes' roots
    DeviceChangeSinks sinks_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t position_ = 0;
    std::int64_t lastMicros_ = 0;
    std::chrono::steady_clock::time_point lastPlayed_;
    bool stopping_ = false;
    std::optional<std::string> failure_;
    std::size_t sentSeen_ = 0;
    ReplayProgress progress_;
    std::vector<HidCollectionInfo> collections_;
    std::vector<VolumeEntry> volumes_;
    std::map<std::string, std::string> volumeRoots_;   // recorded root -> its stand-in
    std::vector<std::shared_ptr<ReadQueue>> readers_;  // newest last
    std::atomic<std::size_t> receivedRead_{0};
    std::size_t delivered_ = 0;  // replies handed to the program's channels (or dropped with them)
    std::thread walker_;
};
