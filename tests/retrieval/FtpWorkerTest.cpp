// The FTP worker as the controller starts and polls it: command directions 3 and 4, ftpResult
// then ftpDone, and a context that outlives its worker.
#include "retrieval/FtpWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SilentServer.h"
#include "app/UpdaterContext.h"
#include "link/CommandSet.h"
#include "platform/Text.h"
#include "retrieval/FtpTransfers.h"
#include "tests/support/FtpTestServer.h"

namespace {

namespace fs = std::filesystem;

// Polls ftpDone as the controller does; false after 20 s.
bool WaitForDone(const UpdaterContext& ctx) {
    // The deadline is checked only while ftpDone is still false, so a done flag set at the last
    // moment still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ctx.ftpDone.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Installs the worker on a CommandSet over a context whose software record names a 20000-byte file
// on the shared server and whose volume root is a scratch directory.
class FtpWorkerOnServer : public ::testing::Test {
  protected:
    void SetUp() override {
        auto server = SharedFtpServer();
        if (!server) {
            GTEST_SKIP() << "TELVIX_TEST_FTP_HOST is not set (run through scripts/test-all)";
        }
        root_ = server->root;
        ctx_.endpoints.ftp = server->endpoint;
        WriteFile(root_ / directory_ / "lvds" / "a1.bin", image_);
        ctx_.softwareRecord.sw_path = WidenLatin1(directory_ + "/lvds");
        ctx_.softwareRecord.sw_filename = u"a1.bin";
        ctx_.volumeRoot = volume_.Root();
        InstallFtpWorker(commands_, ctx_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_ / directory_, ignored);
    }

    ScratchDirectory volume_;
    UpdaterContext ctx_;
    // Declared after ctx_, so it is constructed after the context it takes and destroyed before
    // it.
    CommandSet commands_{ctx_};
    fs::path root_;
    std::string directory_ = UniqueDirectoryName() + "w";
    const std::vector<std::uint8_t> image_ = ImageBytes(20000, 31);
};

TEST_F(FtpWorkerOnServer, DirectionThreeChecksTheRecordsFile) {
    // Done and result start at stale values (true and 99), so the wait below only passes if the
    // command cleared done and the worker set a fresh result.
    ctx_.ftpDone.store(true);
    ctx_.ftpResult.store(99);
    EXPECT_EQ(commands_.IssueCommand(0, 1, CMD_DIR_FTP_CHECK), 1);
    // remotePath, joined from sw_path and sw_filename, is already set when IssueCommand returns,
    // before any waiting.
    EXPECT_EQ(ctx_.remotePath, WidenLatin1(directory_ + "/lvds/a1.bin"));
    ASSERT_TRUE(WaitForDone(ctx_));
    EXPECT_EQ(ctx_.ftpResult.load(), FTP_OK);
    // The worker returns the mode to idle when it ends.
    EXPECT_EQ(ctx_.ftpMode.load(), FTP_IDLE);
    EXPECT_FALSE(fs::exists(volume_.Path() / "firmware.bin"));  // a check downloads nothing

    ctx_.softwareRecord.sw_filename = u"a2.bin";
    // The same command reissued after the record changes reruns the check on the new name.
    commands_.IssueCommand(0, 1, CMD_DIR_FTP_CHECK);
    ASSERT_TRUE(WaitForDone(ctx_));
    EXPECT_EQ(ctx_.ftpResult.load(), FTP_NOT_FOUND);
}

TEST_F(FtpWorkerOnServer, DirectionFourDownloadsOntoTheVolume) {
    EXPECT_EQ(commands_.IssueCommand(0, 1, CMD_DIR_FTP_GET), 1);
    ASSERT_TRUE(WaitForDone(ctx_));
    EXPECT_EQ(ctx_.ftpResult.load(), FTP_OK);
    EXPECT_EQ(ctx_.ftpMode.load(), FTP_IDLE);
    EXPECT_EQ(ReadFile(volume_.Path() / "firmware.bin"), image_);
}

TEST_F(FtpWorkerOnServer, WrongPasswordReachesTheController) {
    ctx_.endpoints.ftp.password = "wrong123";
    commands_.IssueCommand(0, 1, CMD_DIR_FTP_GET);
    ASSERT_TRUE(WaitForDone(ctx_));
    EXPECT_EQ(ctx_.ftpResult.load(), FTP_NO_CONNECTION);
}

TEST(FtpWorker, DoneIsClearedBeforeTheWorkerRuns) {
    // A silent server holds the worker in its connect, so the start is seen before the end.
    SilentServer silent;
    UpdaterContext ctx;
    ctx.endpoints.ftp = silent.Endpoint();
    // A 2 s connect timeout on a silent server keeps the worker busy long enough to observe done
    // cleared right after IssueCommand returns.
    ctx.transferTimeouts.connect = std::chrono::milliseconds(2000);
    ctx.softwareRecord.sw_path = u"fw";
    ctx.softwareRecord.sw_filename = u"a1.bin";
    ctx.ftpDone.store(true);
    CommandSet commands(ctx);
    InstallFtpWorker(commands, ctx);
    commands.IssueCommand(0, 1, CMD_DIR_FTP_CHECK);
    EXPECT_FALSE(ctx.ftpDone.load(std::memory_order_acquire));
    ASSERT_TRUE(WaitForDone(ctx));
    EXPECT_EQ(ctx.ftpResult.load(), FTP_NO_CONNECTION);
}

TEST(FtpWorker, IdleModeOnlySetsDone) {
    UpdaterContext ctx;
    ctx.endpoints.ftp = ClosedPortEndpoint();
    ctx.remotePath = u"fw/a1.bin";
    // With idle mode the worker runs no transfer: ftpResult keeps the 77 set before, and only done
    // is set.
    ctx.ftpMode.store(FTP_IDLE);
    ctx.ftpResult.store(77);
    ctx.ftpDone.store(true);
    LaunchFtpWorker(ctx);
    ASSERT_TRUE(WaitForDone(ctx));
    EXPECT_EQ(ctx.ftpResult.load(), 77);
    EXPECT_EQ(ctx.ftpMode.load(), FTP_IDLE);

    ctx.ftpDone.store(false);
    // RunFtpWorker does the same work on this thread, so done is already true when it returns.
    RunFtpWorker(ctx);
    EXPECT_TRUE(ctx.ftpDone.load());
    EXPECT_EQ(ctx.ftpResult.load(), 77);
}

TEST(FtpWorker, OverlongPathIsNotFoundWithoutConnecting) {
    UpdaterContext ctx;
    ctx.endpoints.ftp = ClosedPortEndpoint();  // a connection attempt would answer 1
    ctx.softwareRecord.sw_path = std::u16string(60, u'p');
    // 60 characters plus "/" and "a1.bin" make 67, over the 63-character limit.
    ctx.softwareRecord.sw_filename = u"a1.bin";
    CommandSet commands(ctx);
    InstallFtpWorker(commands, ctx);
    commands.IssueCommand(0, 1, CMD_DIR_FTP_CHECK);
    // The overlong path is not stored.
    EXPECT_TRUE(ctx.remotePath.empty());
    ASSERT_TRUE(WaitForDone(ctx));
    // Not found comes from the path length alone, since the closed port was never tried.
    EXPECT_EQ(ctx.ftpResult.load(), FTP_NOT_FOUND);
}

TEST(FtpWorker, ContextDestroyedDuringATransferWaitsForTheWorker) {
    // Destroying the context must wait for the worker held in its 200 ms connect; a worker left
    // running would use freed fields (AddressSanitizer reports that too).
    SilentServer silent;
    auto ctx = std::make_unique<UpdaterContext>();
    ctx->endpoints.ftp = silent.Endpoint();
    ctx->transferTimeouts.connect = std::chrono::milliseconds(200);
    ctx->remotePath = u"fw/a1.bin";
    ctx->ftpMode.store(FTP_GET);
    // Launched straight into FTP_GET on a silent server with a 200 ms connect timeout.
    LaunchFtpWorker(*ctx);
    const auto start = std::chrono::steady_clock::now();
    ctx.reset();
    // Timed from after the launch, so part of the 200 ms may already have passed; 100 ms is the
    // margin the check allows.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
