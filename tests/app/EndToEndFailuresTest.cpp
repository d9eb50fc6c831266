// Every failure of an install through the real program, each with its text in the progress
// dialog, where the controller ends up, and no success reported.
#include "tests/app/EndToEndSupport.h"

#include "catalogue/InstallJournal.h"

namespace {
// Status byte that the fault plan substitutes for the interface's reply; here it is used on
// request 0x1A, and the tests check only which error text the program shows for it.
constexpr std::uint8_t kStatusReadError = 0x21;
constexpr std::uint8_t kStatusWriteError = 0x37;

// A HID interface carrying QD7720R 1000/1, idle, with the image of 1061/1 on the server.
struct HidInstallFixture {
    // The interface carries 1000/1 and the server holds a good image of 1061/1, so an install from
    // this fixture would succeed on its own; each test's failure therefore comes only from the
    // fault it injects.
    explicit HidInstallFixture(const HarnessServers& servers)
        : target(RequireEntry(servers, "QD7720R", 1061, 1)),
          harness(servers, InterfaceOf("QD7720R", {{1000, 1}})) {
        servers.PublishImage(target);
    }
    // Declared before harness, and members initialise in declaration order, so this field is
    // filled first by the constructor's list.
    HarnessEntry target;
    HarnessProgram harness;
};

// The catalogue link stays up for the search and the click, and is cut only before OnInstall, so
// only the lookup made after Install meets the cut link.
TEST(EndToEndFailures, EntryThatCannotBeLoadedParksWithCloseDisabled) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    StartToIdle(f.harness);
    f.harness.program->OnSearch();
    const int row = f.harness.ResultRowOf(f.target);
    ASSERT_GE(row, 0);
    f.harness.program->OnResultClicked(row);
    f.harness.catalogueProxy.Cut();
    f.harness.program->OnInstall();
    f.harness.Ticks(10);
    // The controller parks in MS_DETAILS_FAILED and does not return to idle; ten ticks show that
    // it stays there.
    EXPECT_EQ(f.harness.State(), MS_DETAILS_FAILED);
    EXPECT_TRUE(f.harness.progress.visible);
    // A dialog that is visible but not finished is what the test name calls close disabled; with
    // no step texts, nothing of the install had begun.
    EXPECT_FALSE(f.harness.progress.finished);
    EXPECT_TRUE(f.harness.progress.StepTexts().empty());
    EXPECT_EQ(CountReceived(f.harness.box, 0x80), 0u);
}

TEST(EndToEndFailures, ImageWhoseDigestDiffersEndsBeforeTheInterfaceIsTouched) {
    REQUIRE_TEST_SERVERS(servers);
    const HarnessEntry target = RequireEntry(*servers, "QD7720R", 1005, 2);
    // Puts the published image back when the test ends, so other tests that share the server do
    // not find the corrupted copy.
    const RestoreImageAtExit restore(*servers, target);
    // The image is still on the server, but with a digest that does not match, so the download
    // step rejects it after fetching it.
    servers->PublishImage(target, /*corrupt=*/true);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    ASSERT_TRUE(harness.InstallEntry(target));
    harness.Ticks(5);
    EXPECT_EQ(harness.State(), MS_IDLE);
    ExpectAborted(harness, {u"ERROR: Download failed"});
    EXPECT_EQ(CountReceived(harness.box, 0x80), 0u);
    // Nothing was programmed and the catalogue row still shows 1000, so the rejected image never
    // reached the interface.
    EXPECT_EQ(harness.telvix.flash->ProgramCount(), 0);
    EXPECT_EQ(servers->ReadDevice(harness.McuSerial())->swId, 1000);
}

TEST(EndToEndFailures, FtpServerUnreachableDuringTheFetchEndsWithDownloadFailed) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    StartToIdle(f.harness);
    // Cut before the install starts, so the fetch itself is the step that fails.
    f.harness.ftpProxy.Cut();
    ASSERT_TRUE(f.harness.InstallEntry(f.target));
    f.harness.Ticks(3);
    EXPECT_EQ(f.harness.State(), MS_IDLE);
    ExpectAborted(f.harness, {u"ERROR: Download failed"});
    EXPECT_EQ(CountReceived(f.harness.box, 0x80), 0u);
}

TEST(EndToEndFailures, SoftwareMissingOnTheServerParks) {
    REQUIRE_TEST_SERVERS(servers);
    // No other test publishes this entry's image.
    const HarnessEntry target = RequireEntry(*servers, "WJ7731R", 1707, 4);
    const RestoreImageAtExit restore(*servers, target);
    servers->RemoveImage(target);
    HarnessProgram harness(*servers, InterfaceOf("WJ7731R", {{1700, 1}}));
    StartToIdle(harness);
    ASSERT_TRUE(harness.InstallEntry(target));
    // The controller is first run into the parked state, and then five more ticks show that it
    // stays there.
    ASSERT_TRUE(harness.RunUntilState(MS_NOT_AVAILABLE));
    harness.Ticks(5);
    EXPECT_EQ(harness.State(), MS_NOT_AVAILABLE);
    ExpectAborted(harness, {u"ERROR: Requested software not found"});
    EXPECT_GE(harness.progress.OutcomeCount(), 5);  // applied again on every tick
    EXPECT_EQ(CountReceived(harness.box, 0x80), 0u);
    const std::string log = harness.DiagnosticsText();
    EXPECT_NE(log.find("[transfer] file not found: "), std::string::npos) << log;
    // The second search starts one character past the first match, so npos here means the outcome
    // line appears exactly once, even though the dialog's outcome is applied on every tick.
    EXPECT_EQ(log.find("outcome: Aborted", log.find("outcome: Aborted") + 1), std::string::npos)
        << "the outcome is written once, not on every tick";
}

TEST(EndToEndFailures, FileCopyOntoTheVolumeFailingEndsWithDownloadFailed) {
    REQUIRE_TEST_SERVERS(servers);
    const HarnessEntry target = RequireEntry(*servers, "WJ7731R", 1761, 1);
    servers->PublishImage(target);
    HarnessProgram harness(*servers, InterfaceOf("WJ7731R", {{1700, 1}}));
    StartToIdle(harness);
    ASSERT_TRUE(harness.InstallEntry(target));
    // The FTP link is cut only once the file step has begun, so the fetch fails partway instead of
    // at its start.
    ASSERT_TRUE(harness.RunUntilState(MS_DOWNLOAD_FILE));
    harness.ftpProxy.Cut();
    ASSERT_TRUE(harness.RunUntilState(MS_IDLE));
    ExpectAborted(harness, {u"ERROR: Download failed"});
    EXPECT_EQ(harness.telvix.flash->ProgramCount(), 0);
    // A failed copy must not leave a partial firmware.bin behind on the volume.
    EXPECT_FALSE(std::filesystem::exists(harness.box.VolumeRoot() / "firmware.bin"));
}

TEST(EndToEndFailures, FlashingThatFailsItsPageChecksEndsWithDownloadFailed) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    // Set before start, so the first three page checks during flashing return wrong sums.
    f.harness.telvix.faults->Update([](FaultPlan& plan) { plan.wrongPageSums = 3; });
    StartToIdle(f.harness);
    ASSERT_TRUE(f.harness.InstallEntry(f.target));
    ASSERT_TRUE(f.harness.RunUntil([&] { return f.harness.progress.finished; }));
    EXPECT_EQ(f.harness.State(), MS_IDLE);
    ExpectAborted(f.harness, {u"ERROR: Download failed"});
    // When the page checks fail, no programming is counted and the catalogue row keeps the old
    // software.
    EXPECT_EQ(f.harness.telvix.flash->ProgramCount(), 0);
    EXPECT_EQ(servers->ReadDevice(f.harness.McuSerial())->swId, 1000);
}

// Runs a HID install until the controller is about to enter `state`, then lets `fault` strike.
void InstallWithFaultAt(HidInstallFixture& f, std::int32_t state, const std::function<void()>& fault) {
    // The ASSERTs here return only from this helper; the calling test goes on after a failure, but
    // gtest still records that failure.
    StartToIdle(f.harness);
    ASSERT_TRUE(f.harness.InstallEntry(f.target));
    ASSERT_TRUE(f.harness.RunUntilState(state));
    fault();
    ASSERT_TRUE(f.harness.RunUntil([&] { return f.harness.progress.finished; }));
}

TEST(EndToEndFailures, InstallThatCannotBeRecordedParksAndTheNextStartRecordsIt) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    // The catalogue is cut just as recording begins, after flashing has succeeded, so the device
    // has the new software but the catalogue has not heard of it.
    InstallWithFaultAt(f, MS_START_RECORD, [&] { f.harness.catalogueProxy.Cut(); });
    f.harness.Ticks(5);
    EXPECT_EQ(f.harness.State(), MS_RECORD_FAILED);
    ExpectAborted(f.harness,
                  {u"ERROR: Can't update database\nThe install record is pending: it is kept and sent to "
                   u"the catalogue again."});
    // The local configuration is stamped with the new make even though the catalogue update
    // failed.
    EXPECT_EQ(f.harness.Context().deviceConfig.vehicleMake(), f.target.make)
        << "stamped with the new vehicle";
    EXPECT_EQ(servers->ReadDevice(f.harness.McuSerial())->swId, 1000);

    std::string why;
    // The journal keeps a single pending entry; its outcome holds only the first line of the
    // dialog's text, without the note about the retry.
    auto journal = InstallJournal::Read(f.harness.journalFile, why);
    ASSERT_TRUE(journal && journal->size() == 1) << why;
    EXPECT_EQ(journal->front().recordState, RecordState::Pending);
    EXPECT_EQ(journal->front().outcome, u"ERROR: Can't update database");

    // Started again with no interface attached: the start alone sends the record.
    f.harness.catalogueProxy.Restore();
    // Restarting with no interface attached shows that the start alone, not a new install, sends
    // the pending record.
    f.harness.box.Unplug();
    f.harness.Restart();
    // The wait polls the catalogue until the row shows 1061, since the retry runs asynchronously
    // after the restart.
    ASSERT_TRUE(f.harness.RunUntil([&] { return servers->ReadDevice(f.harness.McuSerial())->swId == 1061; }));
    const HarnessDevice row = *servers->ReadDevice(f.harness.McuSerial());
    EXPECT_EQ(row.make, f.target.make);
    EXPECT_EQ(row.updatedBy, 9);
    EXPECT_EQ(row.updateDate, "12/09/2026");
    EXPECT_EQ(row.totalUpdates, 5);
    // The retry marks the journal once the catalogue has answered, a moment after the row changed.
    EXPECT_TRUE(f.harness.RunUntil([&] {
        journal = InstallJournal::Read(f.harness.journalFile, why);
        return journal && journal->size() == 1 && journal->front().recordState == RecordState::Recorded;
    })) << why;
}

TEST(EndToEndFailures, RefusedConfigurationWriteParks) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    // At MS_UPDATE_MEMORY, replies to request 0x1B start carrying the write-error status, so the
    // configuration write is refused.
    InstallWithFaultAt(f, MS_UPDATE_MEMORY, [&] {
        f.harness.telvix.faults->Update(
            [](FaultPlan& plan) { plan.statusOverride[0x1B] = kStatusWriteError; });
    });
    f.harness.Ticks(5);
    EXPECT_EQ(f.harness.State(), MS_WRITE_FAILED);
    ExpectAborted(f.harness, {u"ERROR: Can't update device memory"});
}

TEST(EndToEndFailures, ConfigurationReadFailingBeforeOrAfterTheWriteParksWithUpdateFailed) {
    // The same read fault is injected at two points, before the write and during verification;
    // both must end in MS_UPDATE_FAILED with two error lines.
    for (std::int32_t state : {MS_UPDATE_MEMORY, MS_VERIFY_MEMORY}) {
        // Labels any failure with the state in which the fault struck.
        SCOPED_TRACE(state);
        // Fresh servers and a fresh fixture for each iteration, so the first run's install leaves
        // nothing behind for the second.
        REQUIRE_TEST_SERVERS(servers);
        HidInstallFixture f(*servers);
        InstallWithFaultAt(f, state, [&] {
            f.harness.telvix.faults->Update(
                [](FaultPlan& plan) { plan.statusOverride[0x1A] = kStatusReadError; });
        });
        ASSERT_TRUE(f.harness.RunUntilState(MS_UPDATE_FAILED));
        f.harness.Ticks(3);
        EXPECT_EQ(f.harness.State(), MS_UPDATE_FAILED);
        ExpectAborted(f.harness, {u"ERROR: Device memory can't be verified", u"ERROR: Update failed"});
    }
}

TEST(EndToEndFailures, FinalLookupFailingParksWithUpdateFailed) {
    REQUIRE_TEST_SERVERS(servers);
    HidInstallFixture f(*servers);
    // The catalogue is cut at MS_CHECK_INTEGRITY, after the install was recorded, so only the
    // final lookup fails.
    InstallWithFaultAt(f, MS_CHECK_INTEGRITY, [&] { f.harness.catalogueProxy.Cut(); });
    ASSERT_TRUE(f.harness.RunUntilState(MS_UPDATE_FAILED));
    f.harness.Ticks(3);
    EXPECT_EQ(f.harness.State(), MS_UPDATE_FAILED);
    ExpectAborted(f.harness, {u"ERROR: Update failed"});
    // The install itself was recorded before the lookup.
    EXPECT_EQ(servers->ReadDevice(f.harness.McuSerial())->swId, 1061);
}
}  // namespace
