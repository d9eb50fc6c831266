// One desktop program per user and PC.
#include <gtest/gtest.h>

#include "app/SingleInstance.h"
#include "tests/support/ScratchFolder.h"

TEST(SingleInstance, ASecondCopyIsRefusedWhileTheFirstRuns) {
    ScratchDataDirectory data;
    SingleInstance first = ClaimSingleInstance();
    ASSERT_FALSE(first.refused);
    ASSERT_TRUE(first.lock);
    EXPECT_TRUE(ClaimSingleInstance().refused);
    first.lock.reset();  // the first copy ends
    EXPECT_FALSE(ClaimSingleInstance().refused);
}
