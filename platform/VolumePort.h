#pragma once
// The mounted volumes in the order the update-volume scan looks at them (standing for the drive
// letters D to Z). The real adapter is MountedVolumes (mountinfo, sysfs, libblkid).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VolumeDetails {
    std::u16string fileSystemName;  // "FAT" for FAT12/FAT16, "FAT32", "NTFS", "exFAT", ...
    std::u16string label;
};

struct VolumeEntry {
    std::string rootPath;  // ends in '/'
    bool removable = false;
    std::optional<VolumeDetails> details;  // nothing when the volume information cannot be read
};

// A file the program put onto a volume: where, how long, and its MD5 as 32 lower-case hex digits.
struct WrittenFile {
    std::string path;
    std::uint64_t size = 0;
    std::string md5;
};

class VolumePort {
  public:
    virtual ~VolumePort() = default;
    virtual std::vector<VolumeEntry> ListVolumes() = 0;
    // Told after the program has written a complete file onto a volume, on the writing thread.
    // The real volumes need nothing; a capture records it.
    virtual void FileWritten(const WrittenFile& file) { (void)file; }
};
