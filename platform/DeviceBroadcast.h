#pragma once
// What a Windows WM_DEVICECHANGE broadcast means to the link, as plain values (the numbers of the
// system's dbt.h) so the rules hold and are checked on any system.
#include <cstdint>
#include <string>

namespace device_broadcast {
inline constexpr std::uint32_t kTypeVolume = 0x2;           // DBT_DEVTYP_VOLUME
inline constexpr std::uint32_t kTypeDeviceInterface = 0x5;  // DBT_DEVTYP_DEVICEINTERFACE
inline constexpr std::uint16_t kVolumeMedia = 0x1;          // DBTF_MEDIA
inline constexpr std::uint16_t kVolumeNet = 0x2;            // DBTF_NET
}  // namespace device_broadcast

// Whether the link acts on a broadcast: a device interface or a local drive arriving or leaving.
// A network drive being mapped and a medium put into or taken out of a drive (a card in a card
// reader) say nothing about the interface. volumeFlags is the volume broadcast's dbcv_flags.
bool IsLinkDeviceChange(std::uintptr_t eventCode, std::uint32_t deviceType, std::uint16_t volumeFlags = 0);

// The root of the lowest drive in a volume broadcast's unit mask, as the volume scan names it
// ("E:\"); empty when the mask names no drive.
std::string VolumeRootOfUnits(std::uint32_t units);
