#pragma once
// Link fields of the shared context: how the interface is present, its model code and the two
// report buffers. The reader thread writes iUsbConnectSts and bootProbeActive while the window
// thread reads them, hence atomics.
#include <atomic>
#include <cstdint>
#include <string>

#include "link/ReportBuffer.h"

enum UsbConnectStatus : std::int32_t {
    USB_NOT_CONNECTED = 0,
    USB_MASS_STORAGE = 1,
    USB_APPLICATION = 2,
    USB_BOOTLOADER = 3,
    USB_CONNECTING = 4,
};

struct LinkFields {
    std::atomic<std::int32_t> iUsbConnectSts{USB_NOT_CONNECTED};
    std::u16string mfg_id;   // hardware model code, at most 15 characters
    std::string volumeRoot;  // root directory of the update volume, ending in '/'
    bool linkOpen = false;
    std::atomic<bool> bootProbeActive{false};
    // A matching collection of the last connect attempt that this user may not open; empty when none.
    std::string deniedInterfacePath;
    // The output report length a matching collection of the last connect attempt asked for when
    // it was not the 65 bytes the link writes (the system would refuse every report); 0 when none.
    std::uint16_t refusedReportLength = 0;
    // Reports the writer thread could not send (refused, or not taken in time); the reply decoder
    // fails the command in flight when it grows.
    std::atomic<std::uint32_t> failedWrites{0};
    ReportBuffer inputReport;
    ReportBuffer outputReport;
};
