// The manual-reset event's waits, on which the reader and writer threads block.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ManualResetEvent.h"

namespace {
using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSignalledUntilResetAndWaitAnyNamesTheFirstSignalled) {
    ManualResetEvent a, b;
    EXPECT_FALSE(ManualResetEvent::WaitAnyFor({&a, &b}, 1ms));
    b.Set();
    EXPECT_EQ(ManualResetEvent::WaitAny({&a, &b}), 1u);
    EXPECT_EQ(ManualResetEvent::WaitAny({&a, &b}), 1u);  // still set
    a.Set();
    EXPECT_EQ(ManualResetEvent::WaitAny({&a, &b}), 0u);  // the lower index wins
    b.Reset();
    a.Reset();
    EXPECT_FALSE(a.WaitFor(1ms));
}

TEST(ManualResetEvent, ASetFromAnotherThreadWakesEveryWaiter) {
    for (int round = 0; round < 50; ++round) {
        ManualResetEvent stop, data, other;
        std::atomic<int> woken{0};
        std::thread first([&] {
            if (ManualResetEvent::WaitAny({&stop, &data}) == 1) {
                ++woken;
            }
        });
        std::thread second([&] {
            if (ManualResetEvent::WaitAny({&other, &data}) == 1) {
                ++woken;
            }
        });
        data.Set();
        first.join();
        second.join();
        EXPECT_EQ(woken.load(), 2);
    }
}

// The writer thread must not send once its stop was signalled, even when the send was signalled
// right after the stop while the writer was looking at the events. Unset events between the two
// widen the moment in which the look can pass over the stop.
TEST(ManualResetEvent, AnEventSetBeforeAnotherIsNeverPassedOverForIt) {
    int passedOver = 0;
    // Ten sweeps over the points of the look: without the lowest-first rule a few of them pass the
    // stop over; each round starts a thread, which is slow under wine's 32-bit side.
    for (int round = 0; round < 1000; ++round) {
        ManualResetEvent stop, send, u[16];
        std::atomic<bool> looking{false};
        std::optional<std::size_t> first;
        std::thread waiter([&] {
            looking = true;
            while (!(first = ManualResetEvent::WaitAnyFor(
                         {&stop, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &u[9], &u[10],
                          &u[11], &u[12], &u[13], &u[14], &u[15], &send},
                         0ms))) {
            }
        });
        while (!looking) {
        }
        [[maybe_unused]] volatile int sink = 0;  // each round strikes at another point of the look
        for (int spin = 0; spin < round % 100 * 20; ++spin)
            sink = spin;
        stop.Set();
        send.Set();
        waiter.join();
        passedOver += *first != 0;
    }
    EXPECT_EQ(passedOver, 0);
}
}  // namespace
