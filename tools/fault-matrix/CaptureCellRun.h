#pragma once
// Runs a cell that takes its device fault from a capture: the committed capture, changed as the
// cell says, replayed through telvix-cli in this process (the capture's own command, on a clock
// that each tick moves on, so the program's waits take no real time). The columns are the other
// cells': the progress's last text and outcome, the controller's state; the interface column
// says where the replay stopped; the catalogue and journal columns are "-" (the captures were
// made with the demo's own catalogue, which goes with the run, and the demo keeps no journal).
#include "tools/fault-matrix/CellRun.h"

CellResult RunCaptureCell(const FaultCell& cell);
