/*
 * Replays a capture's recorded command through RunCli in this process with --replay added, and
 * collects the nested run's output and replay outcome. It then prints a summary: the header, the
 * install route, the progress lines, the last output line, the exit codes and the report counts.
 * ReportReplay is the other half. It is called after a --replay run, says on stderr why a replay
 * stopped, and fills the ReplayOutcome that ReplayCheck hands in through the nested environment.
 */
#include "tools/cli/ReplayCheck.h"

#include <ostream>
#include <sstream>

#include "app/UpdaterContext.h"
#include "capture/CaptureFormat.h"
#include "platform/Utf8Path.h"
#include "tools/cli/CliCapture.h"
#include "tools/cli/CliCommands.h"

namespace {

// The bootloader's data-chunk command: a capture that sent one flashed over HID.
constexpr std::uint8_t kBootloaderChunk = 0x04;

// A matched file write means the update volume route. Otherwise only the sent reports the replay
// matched are scanned, in order, and the first whose code byte is the bootloader's chunk command
// gives the HID route. Example: with sentMatched 3, the fourth sent report ends the loop before
// its byte is looked at.
std::string RouteOf(const Capture& capture, const ReplayProgress& progress) {
    if (progress.filesMatched > 0)
        return "update volume";
    std::size_t sent = 0;
    for (const CaptureEvent& event : capture.events) {
        if (event.kind != CaptureEventKind::Sent)
            continue;
        if (++sent > progress.sentMatched)
            break;
        if (event.report[1] == kBootloaderChunk)
            return "HID bootloader";
    }
    return "none (no install)";
}

std::optional<int> RecordedExit(const Capture& capture) {
    // Only a capture whose last event is End carries a recorded exit code, and an empty capture
    // has none.
    if (!capture.events.empty() && capture.events.back().kind == CaptureEventKind::End)
        return capture.events.back().exitCode;
    return std::nullopt;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

void ReportReplay(const ReplayPorts& replay, CliSession& session, int exitCode, const CliEnvironment& env) {
    ReplayOutcome outcome;
    outcome.failure = replay.Failure();
    outcome.progress = replay.Progress();
    outcome.finished = replay.Finished();
    outcome.exitCode = exitCode;
    outcome.stoppedInState = session.StoppedInState();
    outcome.finalState = session.Context().mainState;
    outcome.lastStep = session.progress.lastStep;
    outcome.succeeded = session.progress.outcome;
    if (outcome.failure) {
        // When the session noted no stopping state, the current main state is used, so both the
        // stderr line and the outcome name a state.
        if (!outcome.stoppedInState)
            outcome.stoppedInState = session.Context().mainState;
        env.err << "error: replay stopped: " << *outcome.failure << " (controller state "
                << *outcome.stoppedInState << ")\n";
    }
    // Only a caller that passed an outcome slot receives the outcome; ReplayCheck passes one
    // through its nested environment.
    if (env.replayOutcome != nullptr)
        *env.replayOutcome = outcome;
}

int ReplayCheck(const std::string& file, const std::string& speed, const CliEnvironment& env) {
    std::string error;
    const auto capture = ReadCapture(PathFromUtf8(file), &error);
    if (!capture) {
        env.err << "error: cannot read the capture " << file << ": " << error << "\n";
        return EXIT_ERROR;
    }
    // A capture with no recorded command cannot be rerun here, so it is a usage error rather than
    // a run failure.
    if (capture->header.command.empty()) {
        env.err << "error: " << file
                << " names no command-line command (a desktop program made it): replay it "
                << "with that program's --replay\n";
        return EXIT_USAGE;
    }
    std::vector<std::string> args = capture->header.command;
    // The recorded command line gets the replay options appended, so the run plays this same
    // capture at the chosen speed.
    args.insert(args.end(), {"--replay", file, "--replay-speed", speed});
    std::ostringstream out, err;
    ReplayOutcome outcome;
    // The nested run writes into string streams instead of the caller's streams, and its last
    // field points at the local outcome that ReportReplay fills.
    CliEnvironment nested{
        out,     err,       false,        false,      [] { return std::optional<std::string>(); },
        nullptr, env.clock, env.waitTick, env.system, &outcome};
    const int code = RunCli(args, nested);

    std::ostream& o = env.out;
    o << "capture: " << file << "\n"
      << "recorded: " << capture->header.program << " " << capture->header.version << " on "
      << capture->header.system << ", " << capture->header.started << "\n"
      << "command: " << Joined(capture->header.command) << "\n"
      << "route: " << RouteOf(*capture, outcome.progress) << "\n"
      << "steps:\n";
    std::istringstream lines(out.str());
    std::string line, last;
    while (std::getline(lines, line)) {
        // A line that starts with '[' and contains '%]' is printed as a step, and every non-empty
        // line replaces the candidate final text.
        if (line.rfind("[", 0) == 0 && line.find("%]") != std::string::npos)
            o << "  " << line << "\n";
        if (!line.empty())
            last = line;
    }
    const std::optional<int> recordedExit = RecordedExit(*capture);
    o << "final: " << last << "\n"
      << "exit code: " << code;
    if (recordedExit)
        o << " (recorded " << *recordedExit << ")";
    o << "\n"
      << "reports sent: " << outcome.progress.sentMatched << " of " << outcome.progress.sentTotal
      << " matched; replies read: " << outcome.progress.receivedRead << " of "
      << outcome.progress.receivedTotal << "; files written: " << outcome.progress.filesMatched << "\n";
    // A match needs no replay failure, a capture played to its end, and an exit code equal to the
    // recorded one whenever one was recorded.
    const bool matches = !outcome.failure && outcome.finished && (!recordedExit || *recordedExit == code);
    if (matches) {
        o << "result: the run matches the capture to its end\n";
        return EXIT_OK;
    }
    if (outcome.failure) {
        o << "result: replay stopped: " << *outcome.failure << " (controller state "
          << outcome.stoppedInState.value_or(-1) << ")\n";
    } else {
        o << "result: the run does not match the capture to its end\n";
    }
    // The nested run's error output is shown only when the run does not match.
    if (!err.str().empty())
        o << "program's errors:\n" << err.str();
    return EXIT_ERROR;
}
