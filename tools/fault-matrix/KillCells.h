#pragma once
// The program killed (SIGKILL) at points spread over an install, then started again: cells that
// run telvix-cli as processes of their own, on the interface it emulates and the private servers,
// as a workshop PC that loses power or has the program ended would.
#include <vector>

#include "tools/fault-matrix/CellRun.h"

void AddKillCells(std::vector<FaultCell>& cells, bool full);
CellResult RunKillCell(const HarnessServers& servers, const FaultCell& cell);
