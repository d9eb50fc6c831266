/*
 * Sorts WM_DEVICECHANGE broadcasts into those the link acts on, and turns a volume broadcast's
 * unit mask into a drive root.
 */
#include "platform/DeviceBroadcast.h"

#include "platform/DeviceNotifications.h"

bool IsLinkDeviceChange(std::uintptr_t eventCode, std::uint32_t deviceType, std::uint16_t volumeFlags) {
    using namespace device_broadcast;
    if (eventCode != DBT_DEVICEARRIVAL && eventCode != DBT_DEVICEREMOVECOMPLETE)
        return false;
    if (deviceType == kTypeVolume)
        return (volumeFlags & (kVolumeMedia | kVolumeNet)) == 0;
    return deviceType == kTypeDeviceInterface;
}

std::string VolumeRootOfUnits(std::uint32_t units) {
    for (int drive = 0; drive < 26; ++drive) {
        // Bit 0 is drive A, so a mask of 0x14 (C and E) gives "C:\".
        if ((units & (1u << drive)) != 0)
            return std::string(1, static_cast<char>('A' + drive)) + ":\\";
    }
    return {};
}
