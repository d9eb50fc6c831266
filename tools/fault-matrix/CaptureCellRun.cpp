/*
 * Runs a fault cell whose device fault comes from a committed capture. It reads the capture,
 * applies the cell's change, writes the changed capture to a scratch file, and replays the
 * capture's own command on that file through the capture bed. The replay outcome fills the
 * result's columns, and JudgeCaptureCell then decides whether the end is sound. Any failure before
 * the run leaves the outcome "not run" with the reason.
 */
#include "tools/fault-matrix/CaptureCellRun.h"

#include <fstream>

#include "capture/CaptureFormat.h"
#include "platform/Text.h"
#include "tests/capture/bed/CaptureRun.h"
#include "tools/cli/CliCapture.h"

namespace {
bool WriteCaptureFile(const Capture& capture, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << HeaderLine(capture.header) << "\n";
    for (const CaptureEvent& event : capture.events)
        out << EventLine(event) << "\n";
    // The result is the stream's state after all writes, so a file that could not be opened also
    // reports false.
    return static_cast<bool>(out);
}

// Where the replay stopped, short: "report #51 differs", "report #51 past the end".
std::string ReplayStop(const ReplayOutcome& outcome) {
    if (!outcome.failure)
        return outcome.finished ? "capture played to its end" : "capture not played to its end";
    const std::string& why = *outcome.failure;
    const auto hash = why.find('#');
    // The report number runs from '#' to the next blank; with no blank after it, npos minus the
    // position makes substr take the rest. Example: "report #51 differs from the capture" yields
    // "#51".
    const std::string report = hash == std::string::npos ? "" : why.substr(hash, why.find(' ', hash) - hash);
    if (why.find("differs") != std::string::npos)
        return "replay stopped: report " + report + " differs";
    if (why.find("beyond the end") != std::string::npos)
        return "replay stopped: report " + report + " past the end";
    return "replay stopped: " + why;
}

void JudgeCaptureCell(const FaultCell& cell, CellResult& result) {
    // Sound stays false unless no check in the chain below gives a reason.
    result.sound = false;
    // A program that answers a changed reply otherwise than the capture goes on (a page sent
    // again) meets the strict replay's stop there: the run ends without an outcome, soundly.
    const bool leftThePath = result.interfaceState.find("differs") != std::string::npos;
    // An open outcome is accepted when the replay stopped at a differing report. Otherwise the
    // checks go in order, and the first that fits gives the reason.
    if (result.outcome == "open" && !leftThePath)
        result.why = "the install did not end";
    else if (result.outcome == "success" && cell.expect == Expect::Failure)
        result.why = "success reported for a fault that must end the install";
    else if (result.outcome == "aborted" && result.finalText.rfind("ERROR: ", 0) != 0)
        result.why = "aborted without an error text";
    else
        result.sound = true;
}
}  // namespace

CellResult RunCaptureCell(const FaultCell& cell) {
    CellResult result;
    result.outcome = "not run";
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    // The cell's capture name is resolved to its committed file.
    auto capture = ReadCapture(CaptureBed::Committed(cell.fromCapture->capture), &error);
    if (!capture) {
        result.why = error;
        return result;
    }
    // The change edits the capture in place and is false when the capture lacks the point it
    // targets.
    if (!cell.fromCapture->change(*capture)) {
        result.why = "the capture has no such point";
        return result;
    }
    CaptureBed bed;  // the run's scratch folder, data folder (log, last-capture note) and clock
    const std::filesystem::path file = bed.scratch.Path() / "changed.jsonl";
    if (!WriteCaptureFile(*capture, file)) {
        result.why = "cannot write " + file.string();
        return result;
    }
    std::vector<std::string> args = capture->header.command;
    args.insert(args.end(), {"--replay", file.string()});
    ReplayOutcome outcome;
    bed.Run(args, &outcome);

    // The elapsed time covers reading, changing and writing the capture as well as the run.
    result.elapsedMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
    result.finalText = outcome.lastStep.empty() ? "(none)" : ToUtf8(outcome.lastStep);
    // No recorded outcome means the install did not end (open); a true outcome is success and a
    // false one is aborted.
    result.outcome = !outcome.succeeded ? "open" : *outcome.succeeded ? "success" : "aborted";
    result.controllerState = outcome.finalState ? ControllerStateText(*outcome.finalState) : "-";
    result.interfaceState = ReplayStop(outcome);
    result.catalogueRow = "-";
    result.journalRow = "-";
    JudgeCaptureCell(cell, result);
    return result;
}
