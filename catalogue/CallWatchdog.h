#pragma once
// Calls a cancel function when one watched call runs longer than its limit. A catalogue driver
// that ignores the connection's time-out keywords would otherwise keep the calling thread on a
// server that went silent mid-query for ever. The watch starts its thread on the first call.
//
// Threading: Arm and Disarm come from the thread making the calls; cancel runs on the watch's own
// thread, never after the destructor has returned.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class CallWatchdog {
  public:
    CallWatchdog(std::chrono::milliseconds limit, std::function<void()> cancel);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // Around each blocking call.
    void Arm();
    void Disarm();
    // Whether a call has been cancelled.
    bool Fired() const;

  private:
    void Run();

    const std::chrono::milliseconds limit_;
    const std::function<void()> cancel_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};
