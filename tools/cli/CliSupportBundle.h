#pragma once
// telvix-cli support-bundle [FILE]: reads the interface when one answers within the time-out (its
// identity and configuration record), then writes the support file.
#include <iosfwd>
#include <string>

#include "tools/cli/CliCommands.h"

int WriteCliSupportBundle(CliSession& session, const CliMachine& machine, const std::string& file,
                          const CliRequest& request, std::ostream& out, std::ostream& err);
