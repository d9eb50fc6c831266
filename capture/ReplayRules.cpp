/*
 * Finds the byte positions where a sent report differs from its recorded one, leaving out any span
 * that a matching varying-field rule accepts. The rule table returned here is empty, so by default
 * every byte is compared.
 */
#include "capture/ReplayRules.h"

std::span<const VaryingField> VaryingFields() {
    return {};
}

std::vector<std::size_t> DifferingBytes(const HidReportBytes& recorded, const HidReportBytes& sent,
                                        std::span<const VaryingField> rules) {
    std::vector<bool> ruled(sent.size(), false);
    for (const VaryingField& field : rules) {
        // A rule applies only when both reports carry its command in byte 1 and its field fits
        // inside the sent report; otherwise its bytes are compared plainly.
        if (field.command != recorded[1] || field.command != sent[1] ||
            field.offset + field.length > sent.size())
            continue;
        const std::span<const std::uint8_t> was(recorded.data() + field.offset, field.length);
        const std::span<const std::uint8_t> is(sent.data() + field.offset, field.length);
        if (field.accepts(was, is))
            std::fill(ruled.begin() + static_cast<std::ptrdiff_t>(field.offset),
                      ruled.begin() + static_cast<std::ptrdiff_t>(field.offset + field.length), true);
    }
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (!ruled[i] && recorded[i] != sent[i])
            differing.push_back(i);
    }
    return differing;
}
