#pragma once
// Runs a program of the build (telvix-cli) as a process of its own, as a user would, optionally
// killing it (SIGKILL) the moment its stderr shows a given text.
#include <optional>
#include <string>
#include <vector>

struct ChildRun {
    int status = 0;  // the exit code, or minus the signal that ended it
    std::string out;
    std::string err;
    bool killed = false;
};

// program with args; extraEnvironment holds NAME=value entries that replace or add to this
// process's environment. Gives up (and kills it) after two minutes.
ChildRun RunChild(const std::string& program, std::vector<std::string> args,
                  const std::vector<std::string>& extraEnvironment = {},
                  const std::optional<std::string>& killWhenErrShows = std::nullopt);

// The build's telvix-cli.
std::string BuiltCli();
