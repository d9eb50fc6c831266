/*
 * Runs one FTP check or download for the controller, on the calling thread or on the context's
 * worker thread. JobFrom copies the path, endpoint, time-outs, volume root and the catalogue's
 * expected length and MD5 out of the context before the run starts, so the run reads only its job.
 * RunJob stores ftpResult, returns ftpMode to FTP_IDLE and sets ftpDone last. When the thread
 * cannot start, LaunchFtpWorker posts FTP_NO_CONNECTION in the same order.
 */
#include "retrieval/FtpWorker.h"

#include <string>

#include "app/UpdaterContext.h"
#include "link/CommandSet.h"
#include "retrieval/FtpTransfers.h"

namespace {

// What a run reads, copied on the window thread so the worker touches no field but its outputs.
struct FtpJob {
    std::u16string remotePath;
    FtpEndpoint endpoint;
    TransferTimeouts timeouts;
    std::string volumeRoot;
    ExpectedImage expected;
    FileWrittenSink fileWritten;
};

FtpJob JobFrom(const UpdaterContext& ctx, FileWrittenSink fileWritten) {
    return FtpJob{ctx.remotePath,
                  ctx.endpoints.ftp,
                  ctx.transferTimeouts,
                  ctx.volumeRoot,
                  ExpectedImage{ctx.softwareRecord.sw_length, ctx.softwareRecord.sw_md5},
                  std::move(fileWritten)};
}

void RunJob(UpdaterContext& ctx, const FtpJob& job) {
    // Any mode other than FTP_CHECK or FTP_GET runs nothing and leaves ftpResult as it was, but
    // ftpDone is still set below so the poller sees the run end.
    const std::int32_t mode = ctx.ftpMode.load(std::memory_order_acquire);
    if (mode == FTP_CHECK || mode == FTP_GET) {
        const FtpResult result = mode == FTP_CHECK ? RunFtpCheck(job.endpoint, job.timeouts, job.remotePath)
                                                   : RunFtpGet(job.endpoint, job.timeouts, job.remotePath,
                                                               job.volumeRoot, job.expected, job.fileWritten);
        ctx.ftpResult.store(result, std::memory_order_relaxed);
        ctx.ftpMode.store(FTP_IDLE, std::memory_order_relaxed);
    }
    // Release store last: the relaxed stores above become visible to a reader that sees ftpDone
    // true through an acquire load.
    ctx.ftpDone.store(true, std::memory_order_release);
}

}  // namespace

void RunFtpWorker(UpdaterContext& ctx, const FileWrittenSink& fileWritten) {
    RunJob(ctx, JobFrom(ctx, fileWritten));
}

void LaunchFtpWorker(UpdaterContext& ctx, FileWrittenSink fileWritten) {
    // Cleared before the thread starts, so a poller cannot take the previous run's true ftpDone as
    // the end of this one.
    ctx.ftpDone.store(false, std::memory_order_release);
    FtpJob job = JobFrom(ctx, std::move(fileWritten));
    // The job is moved into the lambda, so the thread owns its copy; ctx is captured by reference
    // and must outlive the run.
    const bool started = ctx.ftpWorkerThread.Start([&ctx, job = std::move(job)] { RunJob(ctx, job); });
    if (!started) {
        ctx.ftpResult.store(FTP_NO_CONNECTION, std::memory_order_relaxed);
        ctx.ftpMode.store(FTP_IDLE, std::memory_order_relaxed);
        ctx.ftpDone.store(true, std::memory_order_release);
    }
}

void InstallFtpWorker(CommandSet& commands, UpdaterContext& ctx, FileWrittenSink fileWritten) {
    // The hook keeps its own sink and captures ctx by reference; each call hands LaunchFtpWorker a
    // copy of the sink, since it is taken by value.
    commands.Hooks().startFtpWorker = [&ctx, fileWritten = std::move(fileWritten)] {
        LaunchFtpWorker(ctx, fileWritten);
    };
}
