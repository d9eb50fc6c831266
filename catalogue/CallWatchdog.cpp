/*
 * Runs one background thread, started by the first Arm, which waits on a condition variable for
 * the armed deadline and calls cancel under the mutex once the deadline passes. Arm sets or moves
 * the deadline, Disarm clears it, and the destructor sets done and joins the thread.
 */
#include "catalogue/CallWatchdog.h"

CallWatchdog::CallWatchdog(std::chrono::milliseconds limit, std::function<void()> cancel)
    : limit_(limit), cancel_(std::move(cancel)) {}

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void CallWatchdog::Arm() {
    std::lock_guard lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + limit_;
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
}

void CallWatchdog::Disarm() {
    std::lock_guard lock(mutex_);
    deadline_.reset();
    changed_.notify_all();
}

bool CallWatchdog::Fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

void CallWatchdog::Run() {
    std::unique_lock lock(mutex_);
    while (!done_) {
        if (!deadline_) {
            changed_.wait(lock);
            continue;
        }
        if (changed_.wait_until(lock, *deadline_) == std::cv_status::no_timeout)
            continue;  // re-armed, disarmed or done: look again
        // A wake-up by time-out can still meet a Disarm or a fresh Arm made just before the lock
        // was taken again, so the deadline is checked once more before firing.
        if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
            deadline_.reset();
            fired_ = true;
            // Under the lock: the destructor cannot return, nor the statement go, while it runs.
            cancel_();
        }
    }
}
