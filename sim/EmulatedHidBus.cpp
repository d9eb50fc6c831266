/*
 * Implements the bus side of the emulator: it owns every plugged device, lists HID collections and
 * volumes from the devices' current modes, and answers path-based opens and string reads by
 * finding the device whose current presence has that path. One mutex guards the device list, the
 * volume list, the record of raised notifications and the id counter. Notifications are recorded
 * under that mutex and then handed to the subscribed sinks outside it. Destruction moves the
 * devices out under the lock, destroys them outside it, then removes the scratch directory.
 */
#include "sim/EmulatedHidBus.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/ScratchDirectory.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"

namespace {
std::filesystem::path MakeVolumeDirectory() {
    std::filesystem::path directory = MakeScratchDirectory("telvix-sim-");
    // An empty path is how the scratch helper reports failure; the bus cannot lay out update
    // volumes without it, so construction fails.
    if (directory.empty()) {
        throw std::runtime_error("cannot create the emulator's volume directory");
    }
    return directory;
}
}  // namespace

EmulatedHidBus::EmulatedHidBus() : volumeDirectory_(MakeVolumeDirectory()) {}

EmulatedHidBus::~EmulatedHidBus() {
    // Devices are destroyed outside mutex_ because each destructor joins its thread, and that
    // thread can still raise a notification through Raise, which takes mutex_; holding it here
    // would deadlock.
    std::vector<std::unique_ptr<EmulatedInterface>> devices;
    {
        std::lock_guard lock(mutex_);
        devices.swap(devices_);
    }
    devices.clear();  // joins the device threads
    std::error_code ignored;
    // Errors are ignored so a failed removal never throws out of the destructor.
    std::filesystem::remove_all(volumeDirectory_, ignored);
}

EmulatedInterface& EmulatedHidBus::PlugInterface(const std::string& modelCode, DeviceMode mode) {
    // For model "QD7720R" the serial becomes u"QD7720R0001234".
    DeviceIdentity identity{modelCode, u"CAR INTERFACE", FromUtf8(modelCode) + u"0001234"};
    return PlugInterface(identity, mode);
}

EmulatedInterface& EmulatedHidBus::PlugInterface(const DeviceIdentity& identity, DeviceMode mode) {
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        // Ids start at 1, are never reused, and name the device's HID path and its update-volume
        // directory.
        id = nextId_++;
    }
    // The final true makes the device answer: it gets ProbeFirmware for both modes and its
    // firmware sees reports.
    return Add(std::make_unique<EmulatedInterface>(*this, id, identity, 0xFF00, 0x0001, true), mode);
}

EmulatedInterface& EmulatedHidBus::PlugOtherDevice(const OtherDeviceOptions& options) {
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
    }
    // No model code, and answers false: writes are recorded but never reach a firmware, and the
    // device can only be present in Application mode.
    DeviceIdentity identity{"", options.product, options.serial};
    return Add(
        std::make_unique<EmulatedInterface>(*this, id, identity, options.usagePage, options.usage, false),
        DeviceMode::Application);
}

EmulatedInterface& EmulatedHidBus::Add(std::unique_ptr<EmulatedInterface> device, DeviceMode mode) {
    EmulatedInterface& added = *device;
    {
        std::lock_guard lock(mutex_);
        // The device is listed before it is plugged, so the arrival notification it raises already
        // finds it in ListCollections.
        devices_.push_back(std::move(device));
    }
    // Plug runs with mutex_ released because it ends in Raise, which takes mutex_ itself.
    added.Plug(mode);
    return added;
}

void EmulatedHidBus::AddVolume(const VolumeEntry& volume) {
    std::lock_guard lock(mutex_);
    volumes_.push_back(volume);
}

void EmulatedHidBus::PlugVolume(const VolumeEntry& volume) {
    AddVolume(volume);
    Raise({DBT_DEVICEARRIVAL, DeviceKind::Volume, volume.rootPath});
}

void EmulatedHidBus::UnplugVolume(const std::string& rootPath) {
    {
        std::lock_guard lock(mutex_);
        // Removes every entry with that root; the removal is raised even when none matched.
        std::erase_if(volumes_, [&](const VolumeEntry& volume) { return volume.rootPath == rootPath; });
    }
    Raise({DBT_DEVICEREMOVECOMPLETE, DeviceKind::Volume, rootPath});
}

std::vector<DeviceChange> EmulatedHidBus::RaisedNotifications() const {
    std::lock_guard lock(mutex_);
    return raised_;
}

void EmulatedHidBus::Raise(const DeviceChange& change) {
    {
        std::lock_guard lock(mutex_);
        raised_.push_back(change);
    }
    // Sinks run without mutex_, so a sink may call back into the bus, for example ListCollections,
    // without deadlocking.
    sinks_.Deliver(change);
}

DeviceSubscription EmulatedHidBus::Subscribe(DeviceChangeSink sink) {
    return sinks_.Add(std::move(sink));
}

std::vector<HidCollectionInfo> EmulatedHidBus::ListCollections() {
    // The input report length is the size of HidReportBytes; the output length is each device's
    // settable value.
    constexpr auto kReportLength = static_cast<std::uint16_t>(std::tuple_size_v<HidReportBytes>);
    std::lock_guard lock(mutex_);
    std::vector<HidCollectionInfo> list;
    for (const auto& device : devices_) {
        // Only Application and Bootloader presences are listed; an unplugged device or one in
        // update-volume mode has no collection.
        if (device->PresentsHid()) {
            const DeviceIdentity& identity = device->Identity();
            list.push_back({device->Path(), device->UsagePage(), device->Usage(), identity.product,
                            identity.serial, kReportLength, device->OutputReportLength()});
        }
    }
    return list;
}

// Caller holds mutex_. The path carries the presence's generation, so a path from an earlier
// presence finds nothing.
EmulatedInterface* EmulatedHidBus::FindByPath(const std::string& path) const {
    for (const auto& device : devices_) {
        if (device->PresentsHid() && device->Path() == path) {
            return device.get();
        }
    }
    return nullptr;
}

std::uint16_t EmulatedHidBus::OutputReportLength(const std::string& path) {
    std::lock_guard lock(mutex_);
    EmulatedInterface* device = FindByPath(path);
    // 0 when no current presence has this path.
    return device == nullptr ? 0 : device->OutputReportLength();
}

std::optional<std::u16string> EmulatedHidBus::ReadProductString(const std::string& path) {
    std::lock_guard lock(mutex_);
    EmulatedInterface* device = FindByPath(path);
    if (device == nullptr || device->RefusesStrings()) {
        return std::nullopt;
    }
    return device->Identity().product;
}

std::optional<std::u16string> EmulatedHidBus::ReadSerialString(const std::string& path) {
    std::lock_guard lock(mutex_);
    EmulatedInterface* device = FindByPath(path);
    if (device == nullptr || device->RefusesStrings()) {
        return std::nullopt;
    }
    return device->Identity().serial;
}

std::unique_ptr<HidReadHandle> EmulatedHidBus::OpenRead(const std::string& path) {
    std::lock_guard lock(mutex_);
    EmulatedInterface* device = FindByPath(path);
    // Null for an unknown path; the device itself may also refuse and return null.
    return device == nullptr ? nullptr : device->OpenRead();
}

std::unique_ptr<HidWriteHandle> EmulatedHidBus::OpenWrite(const std::string& path) {
    std::lock_guard lock(mutex_);
    EmulatedInterface* device = FindByPath(path);
    return device == nullptr ? nullptr : device->OpenWrite();
}

std::vector<VolumeEntry> EmulatedHidBus::ListVolumes() {
    std::lock_guard lock(mutex_);
    // Volumes of no interface come first in the order added, then the update volumes of interfaces
    // in update-volume mode, in plug order, each root ending in "/" and labelled with the model
    // code.
    std::vector<VolumeEntry> list = volumes_;
    for (const auto& device : devices_) {
        if (device->Mode() == DeviceMode::UpdateVolume) {
            const DeviceIdentity& identity = device->Identity();
            list.push_back({PathToUtf8(device->VolumeRoot()) + "/", true,
                            VolumeDetails{u"FAT", FromUtf8(identity.modelCode)}});
        }
    }
    return list;
}
