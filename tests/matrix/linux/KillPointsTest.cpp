// The headless program killed (SIGKILL) at points spread over an install and started again, as
// the fault matrix's "program killed" cells run it: an interface whose software went in always
// ends with its record in the catalogue, counted once, and one killed before that never gets a
// record of software it does not carry.
#include <gtest/gtest.h>

#include "tests/support/HarnessServers.h"
#include "tools/fault-matrix/CellRun.h"
#include "tools/fault-matrix/MatrixReport.h"

namespace {
TEST(KillPoints, AFlashedInterfaceAlwaysEndsWithItsRecordAfterARestart) {
    const auto servers = HarnessServers::FromEnvironment();
    if (!servers)
        GTEST_SKIP() << "needs the private servers (scripts/test-servers start DIR; source DIR/env)";
    int cells = 0;
    for (const FaultCell& cell : FullMatrix()) {
        if (!cell.kill || cell.route != Route::HidFromApplication)
            continue;
        ++cells;
        SCOPED_TRACE(CellKey(cell));
        const CellResult result = RunCell(*servers, cell);
        EXPECT_TRUE(result.sound) << result.why << " (" << result.outcome << ")";
        EXPECT_EQ(result.outcome, "killed");
    }
    EXPECT_EQ(cells, 5);
}
}  // namespace
