#include "platform/FatBootSector.h"

namespace {
constexpr std::size_t kSectorBytes = 512;
constexpr std::uint8_t kExtendedSignature = 0x29;
constexpr std::size_t kLabelBytes = 11;
// Where the extended block begins: FAT32 puts its own fields first.
constexpr std::size_t kSmallFatExtended = 36;
constexpr std::size_t kFat32Extended = 64;

std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool IsFat32(std::span<const std::uint8_t> sector) {
    // FAT32 has no fixed root directory and keeps its FAT size in a 32-bit field of its own.
    return Le16(sector, 17) == 0 && Le16(sector, 22) == 0;
}
}  // namespace

std::string FatBootSectorLabel(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kSectorBytes || bootSector[510] != 0x55 || bootSector[511] != 0xAA)
        return {};
    const std::size_t extended = IsFat32(bootSector) ? kFat32Extended : kSmallFatExtended;
    if (bootSector[extended + 2] != kExtendedSignature)
        return {};
    const auto* first = reinterpret_cast<const char*>(bootSector.data() + extended + 7);
    std::string label(first, kLabelBytes);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0'))
        label.pop_back();
    if (label == "NO NAME")
        return {};
    return label;
}

std::u16string FatVolumeLabel(const std::u16string& directoryLabel,
                              std::span<const std::uint8_t> bootSector) {
    if (!directoryLabel.empty())
        return directoryLabel;
    std::u16string label;
    for (const char c : FatBootSectorLabel(bootSector))
        label.push_back(static_cast<unsigned char>(c));  // the interface writes ASCII model codes
    return label;
}
