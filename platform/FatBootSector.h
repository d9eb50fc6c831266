#pragma once
// The volume label a FAT file system keeps in its boot sector. Windows shows only the label entry
// of the root directory; an interface that writes its model code into the boot sector alone then
// reads back unnamed, and the boot sector's copy stands in for it.
#include <cstdint>
#include <span>
#include <string>

// The label of the boot sector's extended parameter block (FAT12/16 or FAT32), trailing spaces
// cut; empty when the sector has none or says "NO NAME".
std::string FatBootSectorLabel(std::span<const std::uint8_t> bootSector);

// The label to go by: the root directory's when it has one, else the boot sector's.
std::u16string FatVolumeLabel(const std::u16string& directoryLabel, std::span<const std::uint8_t> bootSector);
