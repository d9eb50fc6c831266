// The writer thread and the synchronous write of the flashing engine.
#include <gtest/gtest.h>

#include <thread>

#include "link/ReportThreads.h"
#include "tests/support/LinkBed.h"

namespace {
using namespace std::chrono_literals;

// The first write records its report and then blocks until release is set, which holds the writer
// busy while the test signals more sends; later writes only record.
struct GatedWrites {
    std::mutex mutex;
    std::vector<HidReport> written;
    ManualResetEvent entered;  // the first write has started
    ManualResetEvent release;  // lets the first write finish
    bool Write(const HidReport& report) {
        bool first = false;
        {
            std::lock_guard lock(mutex);
            // Whether this is the first write is decided under the lock, so only one caller can
            // ever block.
            first = written.empty();
            written.push_back(report);
        }
        if (first) {
            entered.Set();
            // The wait happens outside the lock, so Count stays readable while the first write is
            // held.
            release.Wait();
        }
        return true;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return written.size();
    }
};

// Two sends during a blocked write merge into a single extra write. The buffer is read when that
// write happens, so it carries 0x62, not 0x60.
TEST(WriterThread, TwoSendsDuringAWriteGiveOneMoreWriteOfTheLatestBuffer) {
    ReportBuffer output;
    ChannelEvents events;
    GatedWrites writes;
    std::thread writer(
        [&] { WriterThread(output, events, [&](const HidReport& r) { return writes.Write(r); }); });

    output.SetByte(1, 0x1A);
    events.sendEvent.Set();
    ASSERT_TRUE(writes.entered.WaitFor(5s));
    output.SetByte(1, 0x60);
    events.sendEvent.Set();
    output.SetByte(1, 0x62);
    events.sendEvent.Set();
    writes.release.Set();
    // Waiting for the event to be cleared as well ensures that no third send is pending when the
    // stop is set.
    ASSERT_TRUE(WaitUntil([&] { return writes.Count() == 2 && !events.sendEvent.IsSet(); }));
    events.writerStopEvent.Set();
    writer.join();

    ASSERT_EQ(writes.written.size(), 2u);
    EXPECT_EQ(writes.written[0][1], 0x1A);
    EXPECT_EQ(writes.written[1][1], 0x62);
}

// Both events are set before the thread starts, and the stop takes priority, so nothing is
// written.
TEST(WriterThread, AStopSignalledWithASendSendsNothing) {
    ReportBuffer output;
    ChannelEvents events;
    GatedWrites writes;
    events.sendEvent.Set();
    events.writerStopEvent.Set();
    std::thread writer(
        [&] { WriterThread(output, events, [&](const HidReport& r) { return writes.Write(r); }); });
    writer.join();
    EXPECT_EQ(writes.Count(), 0u);
}

// A failed write is attempted once and the event is still consumed; a later send is written again.
TEST(WriterThread, AFailedWriteIsNotRetriedAndTheWriterGoesOn) {
    ReportBuffer output;
    ChannelEvents events;
    std::atomic<int> attempts{0};
    std::thread writer([&] {
        WriterThread(output, events, [&](const HidReport&) {
            ++attempts;
            return false;
        });
    });
    events.sendEvent.Set();
    ASSERT_TRUE(WaitUntil([&] { return attempts.load() == 1 && !events.sendEvent.IsSet(); }));
    events.sendEvent.Set();
    ASSERT_TRUE(WaitUntil([&] { return attempts.load() == 2; }));
    events.writerStopEvent.Set();
    writer.join();
    EXPECT_EQ(attempts.load(), 2);
}

// Twenty rounds repeat the race between the writer starting and the probe being signalled right
// after the connect.
TEST(WriterOnEmulator, TheProbeSentRightAfterTheStartIsNeverLost) {
    for (int round = 0; round < 20; ++round) {
        LinkBed bed;
        EmulatedInterface& box = bed.bus.PlugInterface("QD7720R", DeviceMode::Bootloader);
        bed.SetHidBootloader(true);
        bed.Connect();
        ASSERT_TRUE(box.WaitForReceived(1)) << round;
        ASSERT_TRUE(bed.WaitForMode(USB_BOOTLOADER)) << round;
    }
}

TEST(WriterOnEmulator, StopWriterLeavesTheReaderAndTheEngineWritesItself) {
    LinkBed bed;
    EmulatedInterface& box = bed.bus.PlugInterface("QD7720R", DeviceMode::Bootloader);
    bed.Connect();
    // From here on no writer thread runs, so the 0x1A signalled below never reaches the interface.
    bed.link.StopWriter();
    bed.ctx.outputReport.SetByte(1, 0x1A);
    bed.link.SignalSend();  // nobody sends it now

    EXPECT_TRUE(bed.link.WriteReport(MakeReport(0x01)));
    // The reader stores the reply before it decodes it: the engine's event is the end of both.
    ASSERT_TRUE(WaitUntil([&] { return bed.ctx.bootEvent.IsSet(); }));
    EXPECT_EQ(bed.ctx.inputReport.Sequence(), 1u);
    EXPECT_EQ(bed.ctx.inputReport.Byte(1), 0x10);
    EXPECT_EQ(bed.ctx.bootStep.load(), 1);  // no probe active: the reply goes to the engine
    EXPECT_TRUE(box.WaitUntilIdle());
    ASSERT_EQ(box.ReceivedCount(), 1u);
    EXPECT_EQ(box.ReceivedReports()[0][1], 0x01);
    // Stopping the writer leaves the reader thread running; it is stopped separately below.
    EXPECT_TRUE(bed.link.ReaderRunning());

    bed.link.StopReader();
    ASSERT_TRUE(WaitUntil([&] { return !bed.link.ReaderRunning(); }));
}
}  // namespace
