/*
 * Takes an exclusive flock on a file, creating the file and its folder when needed; the returned
 * object holds the lock until it is destroyed.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class FlockedFile final : public FileLock {
  public:
    explicit FlockedFile(int fd) : fd_(fd) {}
    ~FlockedFile() override { ::close(fd_); }  // closing the descriptor ends its lock

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<FileLock> TakeFileLock(const std::filesystem::path& file, bool wait) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    int rc = 0;
    do {
        // Retried when a signal interrupts the wait; without wait, a lock held elsewhere fails at
        // once and nullptr is returned.
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FlockedFile>(fd);
}
