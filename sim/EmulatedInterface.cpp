/*
 * Runs one emulated device. Presence changes, whether from Plug, Unplug, Reboot or a restart the
 * firmware asks for, go through Leave and Enter, which bump the shared generation, kill open read
 * handles and raise the bus notification with the core mutex released. A dedicated thread in Run
 * takes inbox items in order, drops those stamped with an older generation, and hands each to the
 * current mode's firmware through a Host while the mutex is released. Afterwards, HandleOne
 * applies the wake-up or restart the firmware asked for, but only if the presence has not changed
 * meanwhile. All mutable state sits in the shared DeviceCore under one mutex, whose condition
 * variable wakes both the device thread and test waiters.
 */
#include "sim/EmulatedInterface.h"

#include <algorithm>
#include <optional>

#include "platform/DeviceNotifications.h"
#include "sim/DeviceCore.h"
#include "sim/EmulatedHidBus.h"
#include "sim/SimHandles.h"

namespace {
// How often a pending wake-up looks at a clock that may be moved by hand.
constexpr std::chrono::milliseconds kWakePoll{2};

// A function-local static, so the address stored in every core stays valid for the whole program.
const Clock& SystemDeviceClock() {
    static SystemClock clock;
    return clock;
}
}  // namespace

// What the firmware sees of its device during one call on the device thread.
class EmulatedInterface::Host final : public FirmwareHost {
  public:
    Host(DeviceCore& core, const DeviceIdentity& identity, DeviceMode mode, std::uint64_t generation,
         const Clock& clock)
        : core_(core), identity_(identity), mode_(mode), generation_(generation), clock_(clock) {}

    // Takes the core mutex itself, since the firmware runs with it released, and tags the report
    // with the generation of the item being handled, not the current one.
    void SendInput(const HidReport& report) override {
        std::lock_guard lock(core_.mutex);
        core_.DeliverLocked(report, generation_);
    }
    // Only recorded here; HandleOne applies it after the firmware returns, because Leave and Enter
    // need the core mutex and raise notifications.
    void RequestRestart(DeviceMode mode) override {
        restartRequested = true;
        restartMode = mode;
    }
    const DeviceIdentity& Identity() const override { return identity_; }
    DeviceMode Mode() const override { return mode_; }
    std::chrono::steady_clock::time_point Now() const override { return clock_.Now(); }
    // A later call replaces an earlier one; HandleOne turns the last value into the core's pending
    // wake.
    void WakeAt(std::chrono::steady_clock::time_point when) override { wake = when; }
    void RefuseReport() override {
        std::lock_guard lock(core_.mutex);
        ++core_.refusedReports;
    }

    bool restartRequested = false;
    DeviceMode restartMode = DeviceMode::Unplugged;
    std::optional<std::chrono::steady_clock::time_point> wake;

  private:
    DeviceCore& core_;
    // Refers to the interface's own identity; a Host lives only for one HandleOne call.
    const DeviceIdentity& identity_;
    const DeviceMode mode_;
    const std::uint64_t generation_;
    const Clock& clock_;
};

EmulatedInterface::EmulatedInterface(EmulatedHidBus& bus, int id, DeviceIdentity identity,
                                     std::uint16_t usagePage, std::uint16_t usage, bool answers)
    : bus_(bus),
      id_(id),
      identity_(std::move(identity)),
      usagePage_(usagePage),
      usage_(usage),
      answers_(answers),
      core_(std::make_shared<DeviceCore>()) {
    core_->clock = &SystemDeviceClock();
    // A device that does not answer keeps null firmware, which HandleOne skips.
    if (answers_) {
        core_->applicationFirmware = std::make_shared<ProbeFirmware>();
        core_->bootloaderFirmware = std::make_shared<ProbeFirmware>();
    }
    // Started last, once the core is fully set up, because Run uses core_ at once.
    thread_ = std::thread([this] { Run(); });
}

EmulatedInterface::~EmulatedInterface() {
    {
        std::lock_guard lock(core_->mutex);
        core_->shutdown = true;
        // Killing readers lets read handles blocked on this device return instead of waiting
        // forever.
        core_->KillReadersLocked();
        core_->changed.notify_all();
    }
    // Joined outside the mutex, since Run needs it to see shutdown; a firmware call in progress
    // finishes first. No removal is raised for a destroyed device.
    thread_.join();
}

void EmulatedInterface::Plug(DeviceMode mode) {
    std::unique_lock lock(core_->mutex);
    // Leaving first means plugging a present device raises a removal and then an arrival; plugging
    // in Unplugged mode acts like Unplug.
    Leave(lock);
    Enter(mode, lock);
}

void EmulatedInterface::Unplug() {
    std::unique_lock lock(core_->mutex);
    Leave(lock);
}

void EmulatedInterface::Reboot(DeviceMode mode) {
    Plug(mode);
}

DeviceMode EmulatedInterface::Mode() const {
    std::lock_guard lock(core_->mutex);
    return core_->mode;
}

void EmulatedInterface::Enter(DeviceMode mode, std::unique_lock<std::mutex>& lock) {
    // After shutdown nothing re-enters, so a restart the thread applies during destruction cannot
    // start a new presence.
    if (mode == DeviceMode::Unplugged || core_->shutdown) {
        return;
    }
    if (!answers_ && mode != DeviceMode::Application) {
        mode = DeviceMode::Application;  // an ordinary HID device has one way of being present
    }
    core_->mode = mode;
    // Each entry bumps the generation, giving a new path: device 3 plugged first goes from 0 to 1
    // and is "sim:3:1"; a Reboot then makes 2 in Leave and 3 here, giving "sim:3:3".
    ++core_->generation;
    // Only answering devices presenting HID get a Start item; an update-volume presence runs no
    // firmware.
    if (core_->PresentsHid() && answers_) {
        core_->inbox.push_back(InboxItem{HidReport{}, core_->generation, DeviceEvent::Start});
        core_->changed.notify_all();
    }
    if (mode == DeviceMode::UpdateVolume) {
        std::error_code ignored;
        std::filesystem::create_directories(VolumeRoot(), ignored);
    }
    // Built under the lock so it names the new presence. The lock is dropped around Raise because
    // the bus takes its own mutex and then core mutexes; holding this one would invert that order.
    const DeviceChange change = PresenceLocked(DBT_DEVICEARRIVAL);
    lock.unlock();
    bus_.Raise(change);
    lock.lock();
}

void EmulatedInterface::Leave(std::unique_lock<std::mutex>& lock) {
    if (core_->mode == DeviceMode::Unplugged) {
        return;
    }
    // Built before mode and generation change, so it names the presence that ends.
    const DeviceChange change = PresenceLocked(DBT_DEVICEREMOVECOMPLETE);  // the presence that ends
    core_->KillReadersLocked();
    core_->inbox.clear();
    core_->wake.reset();
    core_->mode = DeviceMode::Unplugged;
    // Bumping the generation makes write handles of the old presence fail and stops an in-flight
    // HandleOne from applying its wake-up or restart.
    ++core_->generation;
    core_->changed.notify_all();
    lock.unlock();
    bus_.Raise(change);
    lock.lock();
}

DeviceChange EmulatedInterface::PresenceLocked(std::uint32_t eventCode) const {
    if (core_->mode == DeviceMode::UpdateVolume) {
        return {eventCode, DeviceKind::Volume, VolumeRoot().string() + "/"};
    }
    return {eventCode, DeviceKind::HidInterface, PathLocked()};
}

void EmulatedInterface::Run() {
    std::unique_lock lock(core_->mutex);
    for (;;) {
        if (core_->shutdown) {
            return;
        }
        // Queued items are handled before any pending wake-up is looked at.
        if (!core_->inbox.empty()) {
            const InboxItem item = core_->inbox.front();
            core_->inbox.pop_front();
            if (item.generation == core_->generation) {  // else written to a presence that has ended
                HandleOne(item, lock);
            }
            continue;
        }
        if (core_->wake) {
            const PendingWake wake = *core_->wake;
            const auto now = core_->clock->Now();
            // A wake-up asked for by an earlier presence is discarded without running.
            if (wake.generation != core_->generation) {
                core_->wake.reset();
            } else if (now >= wake.when) {
                core_->wake.reset();
                HandleOne(InboxItem{HidReport{}, wake.generation, DeviceEvent::Wake}, lock);
            } else {
                // The wait is bounded by kWakePoll because a clock moved by hand does not notify;
                // a wake 500 ms ahead is rechecked every 2 ms of real time.
                const std::chrono::steady_clock::duration remaining = wake.when - now;
                core_->changed.wait_for(lock,
                                        std::min<std::chrono::steady_clock::duration>(remaining, kWakePoll));
            }
            continue;
        }
        // Nothing to do until a write, plug, unplug, clock change or shutdown notifies.
        core_->changed.wait(lock);
    }
}

void EmulatedInterface::HandleOne(const InboxItem& item, std::unique_lock<std::mutex>& lock) {
    // Busy covers the time the item is off the inbox but still in the firmware, so WaitUntilIdle
    // does not report idle too early.
    core_->busy = true;
    const DeviceMode mode = core_->mode;
    // Any mode other than Application selects the bootloader firmware. Copying the shared pointer
    // keeps it alive even if InstallFirmware replaces it during the call.
    const std::shared_ptr<Firmware> firmware =
        mode == DeviceMode::Application ? core_->applicationFirmware : core_->bootloaderFirmware;
    const LatencyHook hook = core_->latencyHook;
    const Clock& clock = *core_->clock;
    lock.unlock();

    Host host(*core_, identity_, mode, item.generation, clock);
    switch (item.event) {
        case DeviceEvent::Report:
            if (!answers_) {
                break;
            }
            // The report stays in the received list, as Write recorded it, but is counted as
            // refused and not passed on.
            if (item.report[0] != 0) {
                host.RefuseReport();  // no such report on this device
                break;
            }
            if (hook) {
                // The hook sees the report before the firmware, with the time the host wrote it.
                hook(item.report, mode, item.written);
            }
            if (firmware) {
                firmware->OnOutputReport(item.report, host);
            }
            break;
        case DeviceEvent::Start:
            if (firmware) {
                firmware->OnStart(host);
            }
            break;
        case DeviceEvent::Wake:
            if (firmware) {
                firmware->OnWake(host);
            }
            break;
    }

    lock.lock();
    // If the presence changed during the firmware call, its wake-up and restart belong to a
    // presence that has ended and are dropped.
    if (core_->generation == item.generation) {
        if (host.wake) {
            core_->wake = PendingWake{*host.wake, item.generation};
        }
        if (host.restartRequested) {
            // A restart raises a removal then an arrival like Reboot; a restart to Unplugged
            // leaves the device unplugged.
            Leave(lock);
            Enter(host.restartMode, lock);
        }
    }
    core_->busy = false;
    // Notifies after busy is cleared so WaitUntilIdle and Run see the final state.
    core_->changed.notify_all();
}

void EmulatedInterface::InstallFirmware(DeviceMode mode, std::shared_ptr<Firmware> firmware) {
    std::lock_guard lock(core_->mutex);
    // Modes other than Application and Bootloader are ignored; the new firmware takes effect from
    // the next handled item.
    if (mode == DeviceMode::Application) {
        core_->applicationFirmware = std::move(firmware);
    } else if (mode == DeviceMode::Bootloader) {
        core_->bootloaderFirmware = std::move(firmware);
    }
}

void EmulatedInterface::SetLatencyHook(LatencyHook hook) {
    std::lock_guard lock(core_->mutex);
    core_->latencyHook = std::move(hook);
}

void EmulatedInterface::SetClock(const Clock& clock) {
    std::lock_guard lock(core_->mutex);
    core_->clock = &clock;
    // Wakes Run so a pending wake-up is measured against the new clock.
    core_->changed.notify_all();
}

int EmulatedInterface::RefusedReports() const {
    std::lock_guard lock(core_->mutex);
    return core_->refusedReports;
}

void EmulatedInterface::SendInput(const HidReport& report) {
    std::lock_guard lock(core_->mutex);
    // Tagged with the current generation, as if the firmware of the current presence had sent it.
    core_->DeliverLocked(report, core_->generation);
}

std::vector<HidReport> EmulatedInterface::ReceivedReports() const {
    std::lock_guard lock(core_->mutex);
    return core_->received;
}

std::vector<HidReport> EmulatedInterface::SentReports() const {
    std::lock_guard lock(core_->mutex);
    return core_->sent;
}

std::size_t EmulatedInterface::ReceivedCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->received.size();
}

bool EmulatedInterface::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, timeout, [&] { return core_->received.size() >= count; });
}

bool EmulatedInterface::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(core_->mutex);
    // A pending wake-up does not count as work, so the device is idle while it waits for one.
    return core_->changed.wait_for(lock, timeout, [&] { return core_->inbox.empty() && !core_->busy; });
}

void EmulatedInterface::SetRefuseOpen(bool refuse) {
    std::lock_guard lock(core_->mutex);
    core_->refuseOpen = refuse;
}

void EmulatedInterface::SetRefuseStrings(bool refuse) {
    std::lock_guard lock(core_->mutex);
    core_->refuseStrings = refuse;
}

void EmulatedInterface::SetOutputReportLength(std::uint16_t length) {
    std::lock_guard lock(core_->mutex);
    core_->outputReportLength = length;
}

std::uint16_t EmulatedInterface::OutputReportLength() const {
    std::lock_guard lock(core_->mutex);
    return core_->outputReportLength;
}

bool EmulatedInterface::RefusesStrings() const {
    std::lock_guard lock(core_->mutex);
    return core_->refuseStrings;
}

std::filesystem::path EmulatedInterface::VolumeRoot() const {
    // Model "QD7720R" with id 2 gives VolumeDirectory()/"QD7720R-2".
    return bus_.VolumeDirectory() / (identity_.modelCode + "-" + std::to_string(id_));
}

std::string EmulatedInterface::Path() const {
    std::lock_guard lock(core_->mutex);
    return PathLocked();
}

std::string EmulatedInterface::PathLocked() const {
    // Caller holds the core mutex.
    return "sim:" + std::to_string(id_) + ":" + std::to_string(core_->generation);
}

bool EmulatedInterface::PresentsHid() const {
    std::lock_guard lock(core_->mutex);
    return core_->PresentsHid();
}

std::unique_ptr<HidReadHandle> EmulatedInterface::OpenRead() {
    std::lock_guard lock(core_->mutex);
    if (core_->refuseOpen || !core_->PresentsHid()) {
        return nullptr;
    }
    auto queue = std::make_shared<ReadQueue>();
    // The core keeps only a weak reference; the handle owns the queue, so closing the handle lets
    // its entry expire.
    core_->readers.push_back(queue);
    return std::make_unique<SimReadHandle>(std::move(queue));
}

std::unique_ptr<HidWriteHandle> EmulatedInterface::OpenWrite() {
    std::lock_guard lock(core_->mutex);
    if (core_->refuseOpen || !core_->PresentsHid()) {
        return nullptr;
    }
    // The handle shares the core, so it can outlive the interface and still fail cleanly, and it
    // stamps the generation so it stops working when this presence ends.
    return std::make_unique<SimWriteHandle>(core_, core_->generation);
}
