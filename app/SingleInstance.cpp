/*
 * Takes the per-user lock without waiting, and reports a refusal only when the lock was not taken
 * and the lock file exists.
 */
#include "app/SingleInstance.h"

#include "platform/UserDataDirectory.h"

SingleInstance ClaimSingleInstance() {
    const std::filesystem::path folder = UserDataDirectory();
    if (folder.empty()) {
        return {};
    }
    SingleInstance claim;
    claim.lock = TakeFileLock(folder / "updater.lock", /*wait=*/false);
    claim.refused = claim.lock == nullptr && std::filesystem::exists(folder / "updater.lock");
    return claim;
}
