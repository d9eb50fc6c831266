/*
 * Turns command requests into output reports and reads their answers back into the shared context.
 * IssueCommand routes by direction to IssueRequest, IssueWrite, StartFtp or the engine hook. Send
 * lays the report, records the input sequence and failed-write count through MarkRequest, and
 * wakes the writer. DecodeReplies, run on each timer tick, first fails the command in flight if
 * failedWrites has grown. Otherwise it matches a newer input report's code against the
 * awaited-reply flags and clears them as answers arrive.
 */
#include "link/CommandSet.h"

#include "app/UpdaterContext.h"
#include "config/ConfigCodecs.h"

CommandSet::CommandSet(UpdaterContext& ctx, CommandHooks hooks) : ctx_(ctx), hooks_(std::move(hooks)) {}

std::u16string FormatRemotePath(std::u16string_view swPath, std::u16string_view swFilename) {
    std::u16string path;
    path.reserve(swPath.size() + 1 + swFilename.size());
    path.append(swPath).append(u"/").append(swFilename);
    // Measured after joining, slash included: "ab" and "cd" give "ab/cd", 5 characters. Anything
    // over kMaxRemotePath gives an empty string rather than a cut one.
    if (path.size() > kMaxRemotePath) {
        return {};
    }
    return path;
}

void CommandSet::MarkRequest() {
    requestSequence_ = ctx_.inputReport.Sequence();
    failedWritesSeen_ = ctx_.failedWrites.load();
}

// A command whose report never left gets no reply: it fails as the interface's own error
// answer would, instead of leaving the controller waiting.
void CommandSet::FailCommandInFlight() {
    // The read flags win over the write flag, and of them only readReplyAwaited is cleared;
    // featureReadRequest and statusPollActive keep their values.
    if (ctx_.readReplyAwaited || ctx_.featureReadRequest || ctx_.statusPollActive) {
        ctx_.readReplyAwaited = false;
        ctx_.replyStatus.store(STATUS_READ_ERROR);
    } else if (ctx_.writeReplyAwaited) {
        ctx_.writeReplyAwaited = false;
        ctx_.replyStatus.store(STATUS_WRITE_ERROR);
    }
}

void CommandSet::Send(std::uint8_t code, const std::function<void(HidReport&)>& lay) {
    HidReport report{};
    report[1] = code;
    if (lay) {
        lay(report);
    }
    // Marked after the payload is laid but before the report is stored, so any input stored from
    // here on counts as a possible answer.
    MarkRequest();
    lastSentCode_ = code;
    ctx_.outputReport.Store(report);
    if (hooks_.signalSend) {
        hooks_.signalSend();
    }
}

std::int32_t CommandSet::IssueCommand(std::int32_t type, std::int32_t token, std::int32_t direction) {
    switch (direction) {
        case CMD_DIR_REQUEST:
            return IssueRequest(type, token);
        case CMD_DIR_WRITE:
            return IssueWrite(type, token);
        case CMD_DIR_FTP_CHECK:
            StartFtp(FTP_CHECK);
            return token;
        case CMD_DIR_FTP_GET:
            StartFtp(FTP_GET);
            return token;
        case CMD_DIR_START_ENGINE:
            // Cleared before the hook runs, as startFlashEngine expects.
            ctx_.ftpDone.store(false, std::memory_order_release);
            if (hooks_.startFlashEngine) {
                hooks_.startFlashEngine();
            }
            return token;
        default:
            return 0;
    }
}

std::int32_t CommandSet::IssueRequest(std::int32_t type, std::int32_t token) {
    // Every request type except the two probes is refused with 0 unless the interface is in
    // application mode.
    const bool application = ctx_.iUsbConnectSts.load() == USB_APPLICATION;
    switch (type) {
        case CMD_TYPE_CONFIG:
        case CMD_TYPE_OVERLAY:
            if (!application) {
                return 0;
            }
            Send(type == CMD_TYPE_CONFIG ? CMD_READ_CONFIG : CMD_READ_OVERLAY);
            // The status becomes pending after Send. Only the config and overlay reads set
            // readReplyAwaited; the feature reads set no awaited flag here.
            ctx_.replyStatus.store(REPLY_PENDING);
            ctx_.readReplyAwaited = true;
            return token;
        case CMD_TYPE_FEATURES:
        case CMD_TYPE_FEATURE_STATUS:
            if (!application) {
                return 0;
            }
            Send(type == CMD_TYPE_FEATURES ? CMD_READ_FEATURES : CMD_FEATURE_STATUS);
            ctx_.replyStatus.store(REPLY_PENDING);
            return token;
        case CMD_TYPE_ENGINE_PROBE: {
            // The engine sends this report itself when bootEvent wakes it.
            HidReport report{};
            // Bypasses Send, so there is no MarkRequest, no change to lastSentCode_ and no writer
            // wake; the report waits in outputReport.
            report[1] = CMD_PROBE;
            ctx_.outputReport.Store(report);
            ctx_.replyStatus.store(REPLY_PENDING);
            if (hooks_.signalEngine) {
                hooks_.signalEngine();
            } else {
                ctx_.bootEvent.Set();
            }
            return token;
        }
        case CMD_TYPE_CONNECT_PROBE:
            Send(CMD_PROBE);
            return token;
        default:
            return 0;
    }
}

std::int32_t CommandSet::IssueWrite(std::int32_t type, std::int32_t token) {
    switch (type) {
        case CMD_TYPE_CONFIG: {
            const SoftwareRecord& installed = ctx_.softwareRecord;
            Send(CMD_WRITE_CONFIG, [&](HidReport& report) {
                EncodeConfigCommand(ctx_, installed.vehicle_make, installed.vehicle_model, report);
            });
            break;
        }
        case CMD_TYPE_STAMPED_CONFIG: {
            const SoftwareRecord& installed = ctx_.softwareRecord;
            Send(CMD_WRITE_CONFIG, [&](HidReport& report) {
                EncodeStampedConfigCommand(ctx_, installed.vehicle_make, installed.vehicle_model, report);
            });
            break;
        }
        case CMD_TYPE_FEATURES:
            Send(CMD_WRITE_FEATURES, [&](HidReport& report) { report[2] = ctx_.featureBits; });
            // Cleared once the feature byte has been laid into the report.
            ctx_.featureWriteRequest = false;
            break;
        case CMD_TYPE_REBOOT:
            Send(CMD_REBOOT);
            break;
        case CMD_TYPE_OVERLAY:
            Send(CMD_WRITE_OVERLAY, [&](HidReport& report) { EncodeOverlayCommand(ctx_, report); });
            break;
        default:
            return token;  // nothing to send
    }
    // Each laid write awaits one reply; the default case returns before this line, so it awaits
    // none.
    ctx_.writeReplyAwaited = true;
    return token;
}

void CommandSet::StartFtp(std::int32_t mode) {
    const SoftwareRecord& record = ctx_.softwareRecord;
    // The path, the mode and the cleared ftpDone are all stored before the hook starts the worker.
    ctx_.remotePath = FormatRemotePath(record.sw_path, record.sw_filename);
    ctx_.ftpMode.store(mode);
    ctx_.ftpDone.store(false, std::memory_order_release);
    if (hooks_.startFtpWorker) {
        hooks_.startFtpWorker();
    }
}

void CommandSet::DecodeReplies() {
    const std::uint32_t failedWrites = ctx_.failedWrites.load();
    if (failedWrites != failedWritesSeen_) {
        failedWritesSeen_ = failedWrites;
        // The input buffer is not read on this tick; failing the command comes first.
        FailCommandInFlight();
        return;
    }
    std::uint64_t sequence = 0;
    const HidReport report = ctx_.inputReport.Load(sequence);
    // For example, a request sent at sequence 5 skips a buffer still at 5 and decodes one at 6.
    if (sequence <= requestSequence_) {
        return;  // nothing has arrived since the command in flight went out
    }
    const std::uint8_t code = report[1];

    // Other codes leave the flag set for a later tick.
    if (ctx_.readReplyAwaited) {
        if (code == CMD_READ_CONFIG) {
            DecodeConfigReply(ctx_, report);
            ctx_.readReplyAwaited = false;
        } else if (code == CMD_READ_OVERLAY) {
            DecodeOverlayReply(ctx_, report);
            ctx_.readReplyAwaited = false;
        }
    }
    // The checks below are independent, so one report can satisfy several flags. Byte 2 is the
    // status; byte 3 is taken as the feature bits only on STATUS_READ_OK.
    if (ctx_.featureReadRequest && code == CMD_READ_FEATURES) {
        ctx_.replyStatus.store(report[2]);
        if (report[2] == STATUS_READ_OK) {
            ctx_.featureBits = report[3];
        }
    }
    if (ctx_.statusPollActive && code == CMD_FEATURE_STATUS) {
        ctx_.replyStatus.store(report[2]);
        ctx_.programPhase = report[3];
        // Finished or failed ends polling, and a failure also keeps byte 4 as programError.
        if (report[3] == PROGRAM_PHASE_FINISHED) {
            ctx_.statusPollActive = false;
        } else if (report[3] == PROGRAM_PHASE_FAILED) {
            ctx_.programError = report[4];
            ctx_.statusPollActive = false;
        }
    }
    if (ctx_.writeReplyAwaited) {
        if (code == CMD_WRITE_CONFIG || code == CMD_WRITE_FEATURES || code == CMD_WRITE_OVERLAY) {
            ctx_.replyStatus.store(report[2]);
            ctx_.writeReplyAwaited = false;
        } else if (code == CMD_REBOOT) {
            ctx_.writeReplyAwaited = false;
        } else if (code == CMD_FEATURE_STATUS && lastSentCode_ == CMD_WRITE_FEATURES) {
            // The interface pushes its programming steps unasked once it took the feature byte,
            // so a step that overwrote the 0x61 reply in the input buffer proves the write.
            ctx_.replyStatus.store(STATUS_WRITE_OK);
            ctx_.writeReplyAwaited = false;
        }
    }
}
