#pragma once
// The soak's two simulated PCs: each with its own data folder and install journal, both running
// the whole program on one interface against one catalogue, in random order, with the catalogue
// cut at random record steps (the record is left pending) and random starts that send what each
// journal owes. What must never happen: the interface's catalogue row going back to an older
// install, ending on one that is not the newest, or a journal still owing a record at the end.
#include <random>
#include <vector>

class HarnessServers;
struct RouteTarget;

struct TwoPcFigures {
    int installs = 0;
    int recordsLate = 0;    // not taken at the install, left pending
    int rowsRegressed = 0;  // the row went back to an older install, or did not end on the newest
    int recordsOwed = 0;    // journal rows still pending after both PCs were started again
    int notRun = 0;         // rounds whose program did not get to the install
};

// entries: catalogue entries of one model installed from its application (two at least).
TwoPcFigures RunTwoPcRounds(const HarnessServers& servers, const std::vector<RouteTarget>& entries,
                            int installs, std::mt19937& random);
