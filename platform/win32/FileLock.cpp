// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/FileLock.h"

namespace {

class LockedFile final : public FileLock {
  public:
    explicit LockedFile(HANDLE file) : file_(file) {}
    ~LockedFile() override { CloseHandle(file_); }  // closing the handle ends its lock

  private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<FileLock> TakeFileLock(const std::filesystem::path& file, bool wait) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Shared for reading and writing, so other processes can still open the file; the byte lock
    // below, not the sharing mode, keeps them out. OPEN_ALWAYS creates the file when it is absent.
    HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    OVERLAPPED at{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    // Locks one byte at offset 0 (the zeroed OVERLAPPED); without LOCKFILE_FAIL_IMMEDIATELY the
    // call blocks until the holder lets go.
    if (!LockFileEx(handle, flags, 0, 1, 0, &at)) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<LockedFile>(handle);
}
