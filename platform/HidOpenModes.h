#pragma once
// How the Windows HID adapter opens a device for each of its uses, as CreateFileW's access and
// share bits, and the system's sharing rule between two opens of one device. Kept as plain data
// so the rule can be checked on any system: a probe made while the channel is open must not fail
// with a sharing violation, or the interface looks gone whenever another device leaves.
#include <cstdint>

struct HidOpenMode {
    std::uint32_t access = 0;
    std::uint32_t share = 0;
};

namespace hid_open {
inline constexpr std::uint32_t kGenericRead = 0x80000000u;   // GENERIC_READ
inline constexpr std::uint32_t kGenericWrite = 0x40000000u;  // GENERIC_WRITE
inline constexpr std::uint32_t kShareRead = 0x1u;            // FILE_SHARE_READ
inline constexpr std::uint32_t kShareWrite = 0x2u;           // FILE_SHARE_WRITE
inline constexpr std::uint32_t kShareAll = kShareRead | kShareWrite;

// Strings and capabilities need no data access: a probe with access 0 never meets another
// handle's share mode.
inline constexpr HidOpenMode kProbe{0, kShareAll};
// The channel's two handles let each other, other programs and probes in.
inline constexpr HidOpenMode kReader{kGenericRead, kShareAll};
inline constexpr HidOpenMode kWriter{kGenericWrite, kShareAll};
}  // namespace hid_open

// Whether the system lets `opening` succeed while `held` is open on the same device. An open
// without read or write access takes no part in the sharing check, on either side.
constexpr bool SharingAllows(HidOpenMode held, HidOpenMode opening) {
    using namespace hid_open;
    const bool heldReads = (held.access & kGenericRead) != 0;
    const bool heldWrites = (held.access & kGenericWrite) != 0;
    const bool opensReads = (opening.access & kGenericRead) != 0;
    const bool opensWrites = (opening.access & kGenericWrite) != 0;
    if (!(heldReads || heldWrites) || !(opensReads || opensWrites))
        return true;
    if (opensReads && (held.share & kShareRead) == 0)
        return false;
    if (opensWrites && (held.share & kShareWrite) == 0)
        return false;
    if (heldReads && (opening.share & kShareRead) == 0)
        return false;
    if (heldWrites && (opening.share & kShareWrite) == 0)
        return false;
    return true;
}
