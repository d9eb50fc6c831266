/*
 * Implements the emulated read and write handles: a read drains the handle's own ReadQueue and
 * blocks on its event, while a write appends the report to the device core's received list and
 * inbox for the device thread.
 */
#include "sim/SimHandles.h"

HidReadResult SimReadHandle::Read(HidReportBytes& report, ManualResetEvent& completion,
                                  const ManualResetEvent& stop) {
    for (;;) {
        if (stop.IsSet()) {
            return HidReadResult::Stopped;
        }
        {
            std::lock_guard lock(queue_->mutex);
            if (!queue_->reports.empty()) {
                report = queue_->reports.front();
                queue_->reports.pop_front();
                // The event stays set while reports remain or the handle is dead, so the next Read
                // returns without waiting.
                if (queue_->reports.empty() && !queue_->dead) {
                    queue_->ready.Reset();
                }
                completion.Set();
                return HidReadResult::Report;
            }
            // Reports already queued are still read out before a dead handle reports Failed.
            if (queue_->dead) {
                return HidReadResult::Failed;
            }
            queue_->ready.Reset();
        }
        // Index 0 is the stop event; otherwise the loop rechecks the queue.
        if (ManualResetEvent::WaitAny({&stop, &queue_->ready}) == 0) {
            return HidReadResult::Stopped;
        }
    }
}

bool SimWriteHandle::Write(const HidReportBytes& report) {
    std::lock_guard lock(core_->mutex);
    // A refused write is not recorded: it fails after shutdown, for an ended presence, outside HID
    // modes, or when the device's output length, 65 by default, differs from report.size().
    if (core_->shutdown || core_->generation != generation_ || !core_->PresentsHid() ||
        core_->outputReportLength != report.size()) {
        return false;
    }
    core_->received.push_back(report);
    core_->inbox.push_back(
        InboxItem{report, generation_, DeviceEvent::Report, std::chrono::steady_clock::now()});
    core_->changed.notify_all();
    return true;
}
