/*
 * Owns one interface's read and write handles and runs a reader thread and a writer thread over
 * them. Every write goes through Write under writeMutex_, so writes from the writer thread and
 * from outside callers are serialized. Each write the writer thread cannot send raises
 * ctx_.failedWrites.
 */
#include "link/Channel.h"

#include "app/UpdaterContext.h"

Channel::Channel(UpdaterContext& ctx, std::unique_ptr<HidReadHandle> readHandle,
                 std::unique_ptr<HidWriteHandle> writeHandle)
    : ctx_(ctx), readHandle_(std::move(readHandle)), writeHandle_(std::move(writeHandle)) {}

Channel::~Channel() {
    StopReader();
    StopWriter();
    if (reader_.joinable()) {
        reader_.join();
    }
    if (writer_.joinable()) {
        writer_.join();
    }
}

void Channel::Start() {
    readerRunning_.store(true);
    reader_ = std::thread([this] {
        ReaderThread(ctx_, *readHandle_, events_);
        // Cleared whenever ReaderThread returns, which is what ReaderRunning reports.
        readerRunning_.store(false);
    });
    writer_ = std::thread([this] {
        WriterThread(ctx_.outputReport, events_, [this](const HidReport& r) {
            const bool sent = Write(r);
            if (!sent) {
                ctx_.failedWrites.fetch_add(1);
            }
            return sent;
        });
    });
}

bool Channel::Write(const HidReport& report) {
    std::lock_guard lock(writeMutex_);
    return writeHandle_->Write(report);
}
