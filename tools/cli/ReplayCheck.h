#pragma once
// telvix-cli replay-check FILE: runs the command a capture recorded through the headless program on
// the replaying interface and prints what it did: install route, steps, final text and whether
// every recorded report was consumed. Exit 0 only when the run matches the capture to its end.
#include <string>

#include "capture/ReplayPorts.h"
#include "tools/cli/CliMain.h"

class CliSession;

int ReplayCheck(const std::string& file, const std::string& speed, const CliEnvironment& env);

// After a --replay run: says on stderr why the replay stopped (with the controller's state) and
// fills env.replayOutcome when asked.
void ReportReplay(const ReplayPorts& replay, CliSession& session, int exitCode, const CliEnvironment& env);
