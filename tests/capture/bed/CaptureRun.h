#pragma once
// telvix-cli run in-process for the capture tests and the fault matrix's capture cells: on the
// demo's machine or a replayed capture, with ticks that advance a fake clock, so nothing waits out
// the protocol's real delays.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeClock.h"
#include "tests/support/FakeControllerPorts.h"
#include "tests/support/ScratchFolder.h"

struct ReplayOutcome;

struct CaptureRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CaptureBed {
  public:
    // A --replay run leaves in `replay` how the replay went, when given.
    CaptureRun Run(const std::vector<std::string>& args, ReplayOutcome* replay = nullptr);

    // A capture committed under tests/captures.
    static std::filesystem::path Committed(const std::string& name);

    FakeClock clock;
    FakeSystemPort system;
    ScratchDataDirectory dataDirectory;  // the runs' log, journal and last-capture note
    ScratchFolder scratch{"telvix-capture-test"};
};
