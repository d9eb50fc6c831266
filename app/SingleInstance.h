#pragma once
// One desktop program per user and PC: two windows would each send the journal's pending records
// and each drive the same interface. The program claims a lock file in the user's data folder for
// its life; a second copy finds it taken and says so instead of starting.
#include <memory>
#include <string_view>

#include "platform/FileLock.h"

// The text a second copy shows before it ends.
inline constexpr std::u16string_view kAlreadyRunning =
    u"Telvix Updater is already running on this PC. Close the other window before starting it again.";

struct SingleInstance {
    std::unique_ptr<FileLock> lock;  // held until the program ends
    bool refused = false;            // another copy holds it
};

// Claims the lock. Without a data folder nothing is claimed and nothing refused.
SingleInstance ClaimSingleInstance();
