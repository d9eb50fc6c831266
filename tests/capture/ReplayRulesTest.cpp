// A declared varying field is compared by its rule, only in reports of its command; every other
// byte still counts.
#include <gtest/gtest.h>

#include "capture/ReplayRules.h"

namespace {

bool AnyDate(std::span<const std::uint8_t>, std::span<const std::uint8_t> sent) {
    return sent[0] >= 1 && sent[0] <= 31;  // a day of the month
}

const VaryingField kDateRule[] = {{0x1B, 40, 1, "day stamped into the record", AnyDate}};

TEST(ReplayRules, AVaryingFieldIsComparedByItsRuleOnlyInItsOwnCommand) {
    HidReportBytes recorded{}, sent{};
    recorded[1] = sent[1] = 0x1B;
    recorded[40] = 9;
    sent[40] = 13;
    EXPECT_TRUE(DifferingBytes(recorded, sent, kDateRule).empty());
    sent[40] = 45;  // no day: the rule refuses it
    EXPECT_EQ(DifferingBytes(recorded, sent, kDateRule), (std::vector<std::size_t>{40}));
    sent[40] = 13;
    sent[41] = 1;  // beside the field
    EXPECT_EQ(DifferingBytes(recorded, sent, kDateRule), (std::vector<std::size_t>{41}));
    recorded[1] = sent[1] = 0x66;  // another command: byte for byte
    EXPECT_EQ(DifferingBytes(recorded, sent, kDateRule), (std::vector<std::size_t>{40, 41}));
}

}  // namespace
