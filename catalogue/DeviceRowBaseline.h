#pragma once
// The columns of an interface's catalogue row (tolvanedevice) that tell one install's record from
// another's: what an install's record compares the row with before changing it.
#include <cstdint>
#include <string>

struct DeviceRowBaseline {
    std::int64_t total_updates = 0;
    std::u16string update_date;  // empty for NULL
    std::u16string vehicle_make;
    std::u16string vehicle_model;

    friend bool operator==(const DeviceRowBaseline&, const DeviceRowBaseline&) = default;
};
