#pragma once
// How a report the program sends is compared with the recorded one during a replay: byte for byte,
// except the fields declared here, which may legitimately differ between two runs of the same
// session (a date or a time-based value the program lays into a report) and are compared by
// their own rule. This table is the one place such a field is declared.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/HidBus.h"

struct VaryingField {
    std::uint8_t command;  // byte 1 of the report
    std::size_t offset;    // first byte of the field
    std::size_t length;
    const char* what;
    // True when the sent field may stand for the recorded one.
    bool (*accepts)(std::span<const std::uint8_t> recorded, std::span<const std::uint8_t> sent);
};

// The program's varying fields. None of the reports it sends today carries one: the install's
// date goes to the catalogue, never to the interface, and the configuration it writes holds only
// what it read and the catalogue's vehicle.
std::span<const VaryingField> VaryingFields();

// The positions where sent differs from recorded, leaving out the fields a rule accepts.
std::vector<std::size_t> DifferingBytes(const HidReportBytes& recorded, const HidReportBytes& sent,
                                        std::span<const VaryingField> rules = VaryingFields());
