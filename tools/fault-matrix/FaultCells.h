#pragma once
// The cells of the fault matrix: one fault, one point where it strikes, one install route, and
// what a sound install may end in. The full matrix crosses every fault with every route and point
// it applies to; the short form keeps one point per fault and route.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CellRig;
struct Capture;

enum class Route { HidFromApplication, HidFromBootloader, Volume };
const char* RouteName(Route route);

// The vehicle make of the row another PC records in the "a second PC's newer install" cells.
inline constexpr char kOtherPcMake[] = "Other PC";

// What a sound run of the cell may end in.
enum class Expect { Success, Failure, Either };

// When the fault strikes.
struct Strike {
    enum class Kind { BeforeInstall, AtState, AtProgress, DuringFetch } kind = Strike::Kind::BeforeInstall;
    std::int32_t state = 0;  // AtState: when the controller is about to run this state
    int progress = 0;        // AtProgress: once the flash progress reaches this percentage
};

// A device fault taken from a committed capture (tests/captures): the capture replayed with one
// change made to it.
struct CaptureFault {
    std::string capture;                   // its name, without ".jsonl"
    std::function<bool(Capture&)> change;  // false when the capture has no such point
};

// The program killed when its controller reaches `state`, then started again.
struct KillPoint {
    std::int32_t state = 0;
    bool softwareIn = false;  // the interface holds the new software by then
};

struct FaultCell {
    std::string fault;
    std::string point;
    Route route = Route::HidFromApplication;
    Expect expect = Expect::Either;
    Strike when;
    std::function<void(CellRig&)> strike;
    // Done to the PC before the program starts (the program is made again afterwards).
    std::function<void(CellRig&)> beforeStart;
    // The install journal cannot be used: the cell is sound without a journal row, when the
    // program said so at start and a record the catalogue did not take is said to be lost.
    bool journalUnusable = false;
    // The program is started again after the install's end: the catalogue and journal columns
    // show what the next start made of the record.
    bool startAgain = false;
    // Needs its own catalogue account (password changes, revoked rights) or its own FTP server.
    bool ownAccount = false;
    bool ownFtpServer = false;
    // Set: the cell replays this capture instead of running the emulator and the servers.
    std::optional<CaptureFault> fromCapture;
    // Set: the cell runs telvix-cli as a process of its own and kills it there.
    std::optional<KillPoint> kill;
};

std::vector<FaultCell> FullMatrix();
std::vector<FaultCell> ShortMatrix();
