#pragma once
// The soak's two simulated PCs: each with its own install journal, both installing on one
// interface against one catalogue, in random order, with the catalogue out of reach at random
// record steps and random restarts that send what each journal owes. What must never happen: the
// interface's catalogue row going back to an older install, or ending on one that is not the
// newest.
#include <random>

class HarnessServers;

struct TwoPcFigures {
    int installs = 0;
    int recordsLate = 0;    // not taken at the install, left pending
    int rowsRegressed = 0;  // the row went back to an older install, or did not end on the newest
};

TwoPcFigures RunTwoPcRounds(const HarnessServers& servers, int installs, std::mt19937& random);
