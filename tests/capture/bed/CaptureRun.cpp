/*
 * Runs the CLI in-process, writing to string streams and using the bed's fake clock and system
 * port, then returns its exit code and both outputs. Each tick the CLI asks for advances the fake
 * clock by 100 ms and pauses only briefly. Committed builds a stored capture's path.
 */
#include "tests/capture/bed/CaptureRun.h"

#include <optional>

#include "tests/support/TestEnvironment.h"
#include "tools/cli/CliMain.h"

CaptureRun CaptureBed::Run(const std::vector<std::string>& args, ReplayOutcome* replay) {
    std::ostringstream out, err;
    const CliEnvironment environment{out,
                                     err,
                                     false,
                                     false,
                                     [] { return std::optional<std::string>(); },
                                     nullptr,
                                     &clock,
                                     [this] {
                                         clock.Advance(std::chrono::milliseconds(100));
                                         PauseBriefly();
                                     },
                                     &system,
                                     replay};
    CaptureRun run;
    run.exitCode = RunCli(args, environment);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::filesystem::path CaptureBed::Committed(const std::string& name) {
    // For example, "status" gives <source dir>/tests/captures/status.jsonl.
    return std::filesystem::path(TELVIX_SOURCE_DIR) / "tests" / "captures" / (name + ".jsonl");
}
