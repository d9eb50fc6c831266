#pragma once
// An exclusive lock on a file, held across processes for the life of the object: what lets two
// programs on one PC (the desktop program and the command line) share the install journal's
// sending, and what tells the desktop program that another copy of it runs. One adapter per
// system (platform/linux: flock, platform/win32: LockFileEx). The lock ends with the object, or
// with the process, however it ends.
#include <filesystem>
#include <memory>

class FileLock {
  public:
    virtual ~FileLock() = default;
};

// Locks file (made when missing, its folder too). wait: until the holder lets go; otherwise gives
// up at once. nullptr when the lock was not taken (held elsewhere, or the file cannot be made).
std::unique_ptr<FileLock> TakeFileLock(const std::filesystem::path& file, bool wait);
