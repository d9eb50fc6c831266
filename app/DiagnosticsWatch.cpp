/*
 * Turns changes in the shared context into diagnostics log lines. Each Observe compares the
 * interface mode, refused report length, serial, controller state, reply status and transfer
 * completion with copies kept from the previous call, and writes only what differs. With no log,
 * Observe returns at once and the kept copies are not updated. The serial and the software record
 * belong to the database worker, so they are read only on ticks when dbResult is not DB_BUSY.
 */
#include "app/DiagnosticsWatch.h"

#include "app/UpdaterContext.h"
#include "platform/DiagnosticsLog.h"
#include "platform/SystemDescription.h"
#include "platform/Text.h"

namespace {

// Any mode value outside the five listed is written as "unknown".
const char* ModeName(std::int32_t mode) {
    switch (mode) {
        case USB_NOT_CONNECTED:
            return "not connected";
        case USB_MASS_STORAGE:
            return "update volume";
        case USB_APPLICATION:
            return "application";
        case USB_BOOTLOADER:
            return "bootloader";
        case USB_CONNECTING:
            return "connecting";
        default:
            return "unknown";
    }
}

// Only failures reach this, since the caller skips FTP_OK; any code not listed is written as
// "failed".
const char* TransferResultName(std::int32_t result) {
    switch (result) {
        case FTP_NO_CONNECTION:
            return "no connection to the server";
        case FTP_NOT_FOUND:
            return "file not found";
        case FTP_TRANSFER_FAILED:
            return "transfer failed";
        default:
            return "failed";
    }
}

// A status with no name here is written with its number.
std::string ReplyStatusName(std::int32_t status) {
    switch (status) {
        case STATUS_READ_OK:
            return "read ok";
        case STATUS_READ_ERROR:
            return "read error";
        case STATUS_WRITE_OK:
            return "write ok";
        case STATUS_WRITE_ERROR:
            return "write error";
        default:
            return "status " + std::to_string(status);
    }
}

}  // namespace

DiagnosticsWatch::DiagnosticsWatch(const UpdaterContext& context, DiagnosticsLog* log)
    : context_(context), log_(log) {}

void DiagnosticsWatch::Write(std::string_view topic, const std::string& text) {
    if (log_ != nullptr)
        log_->Write(topic, text);
}

void DiagnosticsWatch::ProgramStarted(std::u16string_view version) {
    Write("program", "Telvix Updater " + ToUtf8(version) + " on " + SystemDescription());
}

void DiagnosticsWatch::Observe() {
    if (log_ == nullptr)
        return;
    // The database worker owns the catalogue fields while it runs; it hands them back with its
    // result (release), and only this thread starts it again.
    const bool catalogueSettled = context_.dbResult.load(std::memory_order_acquire) != DB_BUSY;
    ObserveInterface(catalogueSettled);
    ObserveInstall(catalogueSettled);
    const std::int32_t reply = context_.replyStatus.load();
    // replyStatus_ starts at -1, so the first real status is written. A change to REPLY_PENDING
    // updates the kept copy but writes nothing.
    if (reply != replyStatus_) {
        replyStatus_ = reply;
        if (reply != REPLY_PENDING)
            Write("command", "reply: " + ReplyStatusName(reply));
    }
}

void DiagnosticsWatch::ObserveInterface(bool catalogueSettled) {
    const std::int32_t mode = context_.iUsbConnectSts.load();
    if (mode != mode_) {
        mode_ = mode;
        std::string text = std::string("interface: ") + ModeName(mode);
        // The model is added only while the interface is not disconnected and mfg_id is non-empty.
        if (mode != USB_NOT_CONNECTED && !context_.mfg_id.empty())
            text += ", model " + ToUtf8(context_.mfg_id);
        Write("interface", text);
    }
    if (context_.refusedReportLength != refusedReportLength_) {
        refusedReportLength_ = context_.refusedReportLength;
        if (refusedReportLength_ != 0)
            Write("interface", "refused: the interface takes " + std::to_string(refusedReportLength_) +
                                   "-byte output reports, the program writes 65");
    }
    // While the worker runs, a changed serial is left for a later tick. A change to an empty
    // serial updates the copy without a line.
    if (catalogueSettled && context_.label_serial != serial_) {
        serial_ = context_.label_serial;
        if (!serial_.empty())
            Write("interface", "serial " + ToUtf8(serial_));
    }
}

void DiagnosticsWatch::ObserveInstall(bool catalogueSettled) {
    const std::int32_t state = context_.mainState;
    if (state != state_) {
        const bool wasRunning = InstallRunning(state_);
        const bool running = InstallRunning(state);
        // The start of an install is the step into a running state. Its first line is held in
        // startPending_ until the worker has let go of the software record.
        if (running && !wasRunning) {
            installed_ = false;
            startPending_ = true;
        }
        // The final step out of running is reported by the ended line, not as a state line. From
        // 55 to 56 writes "state 55 -> 56" and sets installed_, so 56 to 19 then writes "ended:
        // succeeded". A step from 47 to 49 writes "ended: failed in state 47", because state_
        // still holds the old state here.
        if (running)
            Write("install", "state " + std::to_string(state_) + " -> " + std::to_string(state));
        installed_ = installed_ || state == MS_INSTALLED;
        if (wasRunning && !running)
            Write("install",
                  installed_ ? "ended: succeeded" : "ended: failed in state " + std::to_string(state_));
        state_ = state;
    }
    if (startPending_ && catalogueSettled) {
        startPending_ = false;
        const SoftwareRecord& record = context_.softwareRecord;
        Write("install", "started: software " + std::to_string(record.sw_id) + "/" +
                             std::to_string(record.sw_build) + " for " + ToUtf8(record.vehicle_make) + " " +
                             ToUtf8(record.vehicle_model) + ", " +
                             (context_.hidInstall == 1 ? "HID bootloader" : "update volume"));
    }
    const bool done = context_.ftpDone.load(std::memory_order_acquire);
    // Only the rise of ftpDone writes a line. transferDone_ starts true, so a done flag already
    // set at the first Observe is not reported.
    if (done && !transferDone_) {
        const std::int32_t result = context_.ftpResult.load(std::memory_order_relaxed);
        if (result != FTP_OK) {
            // In the flashing states the result comes from the flashing engine, which shares
            // ftpResult, so no server or path is written.
            if (state == MS_WAIT_FLASH || state == MS_START_FLASH) {
                Write("install", "flashing run failed");
            } else {
                const FtpEndpoint& server = context_.endpoints.ftp;
                const std::string where = server.scheme == "file" ? "file://" + server.basePath
                                                                  : server.scheme + "://" + server.host +
                                                                        ":" + std::to_string(server.port);
                Write("transfer", std::string(TransferResultName(result)) + ": " + where + " " +
                                      ToUtf8(context_.remotePath));
            }
        }
    }
    transferDone_ = done;
}
