#include "platform/win32/WinVolumes.h"

#include <windows.h>

#include "platform/FatBootSector.h"
#include "platform/win32/WideText.h"

namespace {
// Whole sectors of 512 or 4096 bytes: a raw volume read must be a multiple of the sector size.
constexpr DWORD kBootReadBytes = 4096;

// The volume's first sector, read raw; empty when the volume cannot be opened for reading.
std::vector<std::uint8_t> ReadBootSector(wchar_t letter) {
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', letter, L':', L'\0'};
    HANDLE volume = CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::uint8_t> sector(kBootReadBytes);
    DWORD read = 0;
    const bool ok = ReadFile(volume, sector.data(), kBootReadBytes, &read, nullptr) != FALSE;
    CloseHandle(volume);
    sector.resize(ok ? read : 0);
    return sector;
}

bool IsFatName(const std::u16string& fileSystem) {
    return fileSystem == u"FAT" || fileSystem == u"FAT32";
}

// Turns off the system's "There is no disk in the drive" box while the scan asks empty card
// reader slots about their volumes; the thread's earlier mode comes back afterwards.
class CriticalErrorBoxesOff {
  public:
    CriticalErrorBoxesOff() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
    ~CriticalErrorBoxesOff() { SetThreadErrorMode(previous_, nullptr); }
    CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
    CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

  private:
    DWORD previous_ = 0;
};
}  // namespace

std::vector<VolumeEntry> WinVolumes::ListVolumes() {
    const CriticalErrorBoxesOff quiet;
    std::vector<VolumeEntry> volumes;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        if ((drives & (1u << (letter - L'A'))) == 0)
            continue;
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        VolumeEntry entry;
        entry.rootPath = Utf8FromWide(root);
        entry.removable = GetDriveTypeW(root) == DRIVE_REMOVABLE;
        if (entry.removable) {
            wchar_t label[MAX_PATH + 1] = {};
            wchar_t fileSystem[MAX_PATH + 1] = {};
            if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem,
                                      MAX_PATH + 1)) {
                VolumeDetails details{Utf16FromWide(fileSystem), Utf16FromWide(label)};
                // The system reads only the root directory's label entry.
                if (details.label.empty() && IsFatName(details.fileSystemName))
                    details.label = FatVolumeLabel(details.label, ReadBootSector(letter));
                entry.details = std::move(details);
            }
        }
        volumes.push_back(std::move(entry));
    }
    return volumes;
}
