// The idle state's write and read requests through the real program and the emulated interface.
#include "tests/app/EndToEndSupport.h"

namespace {
// Status substituted for replies to the write requests (0x1B and 0x61) in the refusal tests.
constexpr std::uint8_t kWriteError = 0x37;

// A shown message box is the sign, in these tests, that the idle state has finished serving a
// request.
bool MessageShown(HarnessProgram& harness) {
    return !harness.messages.shown.empty();
}

// Stores the request as a settings window's Accept does.
void AcceptSettings(HarnessProgram& harness) {
    harness.Context().configWritePending = true;
    // Setting the state back to MS_IDLE matters, because the idle state is where the pending flag
    // is picked up and served.
    harness.Context().mainState = MS_IDLE;
}

TEST(EndToEndIdle, ConfigurationWriteStoresTheEditedRecord) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    EXPECT_TRUE(harness.deviceArea.settingsShown);  // the model offers video settings
    DeviceConfig edited = harness.Context().deviceConfig;
    // Toggling one input and changing the sync polarity makes the edited record differ from the
    // stored one, so the comparison below proves the write happened.
    edited.set(IN_REAR, !edited.has(IN_REAR));
    edited.setSyncPolarity(SYNC_NEGATIVE);
    harness.Context().deviceConfig = edited;
    AcceptSettings(harness);
    ASSERT_TRUE(harness.RunUntil([&] { return MessageShown(harness); }));
    EXPECT_EQ(harness.messages.shown[0].text, u"Device settings have been successfully updated");
    EXPECT_EQ(harness.messages.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(harness.deviceArea.settingsEnabled);
    EXPECT_EQ(harness.State(), MS_IDLE);
    // The record goes out as edited, not stamped with an install's vehicle.
    EXPECT_EQ(harness.telvix.application->StoredConfig().bytes(), edited.bytes());
    // Ten more ticks with still only one message show that the pending flag is cleared after one
    // write and not served again.
    harness.Ticks(10);
    EXPECT_EQ(harness.messages.shown.size(), 1u);
}

TEST(EndToEndIdle, RefusedConfigurationWriteShowsTheWriteError) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    // Snapshot taken before the fault, so that the refused write can be shown to leave the stored
    // record unchanged.
    const StoredRecord before = harness.telvix.application->StoredConfig();
    harness.telvix.faults->Update([](FaultPlan& plan) { plan.statusOverride[0x1B] = kWriteError; });
    harness.Context().deviceConfig.set(IN_FRONT, true);
    AcceptSettings(harness);
    ASSERT_TRUE(harness.RunUntil([&] { return MessageShown(harness); }));
    EXPECT_EQ(harness.messages.shown[0].text, u"Write error! Device flash memory cannot be updated");
    EXPECT_EQ(harness.messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(harness.deviceArea.settingsEnabled);
    EXPECT_EQ(harness.telvix.application->StoredConfig(), before);
}

TEST(EndToEndIdle, OverlayWriteStoresTheBlock) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    OverlayConfig overlay = harness.Context().overlayConfig;
    // Flipping one bit and setting another byte makes the overlay differ from what the interface
    // already holds.
    overlay.bytes()[0] ^= 0x01;
    overlay.bytes()[3] = 0x42;
    harness.Context().overlayConfig = overlay;
    harness.Context().overlayWritePending = true;
    ASSERT_TRUE(harness.RunUntil([&] { return MessageShown(harness); }));
    EXPECT_EQ(harness.messages.shown[0].text, u"OSD settings have been successfully updated");
    EXPECT_EQ(harness.telvix.application->StoredOverlay(), overlay.bytes());
    EXPECT_TRUE(harness.deviceArea.settingsEnabled);
}

TEST(EndToEndIdle, TwoRequestsInOneTickServeOnlyTheFirst) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    harness.Context().deviceConfig.set(IN_LEFT, true);
    harness.Context().configWritePending = true;
    // Both flags are set in the same tick: only the configuration write is served (one 0x1B, no
    // 0x60 sent), and the read request is dropped, not deferred.
    harness.Context().featureReadRequest = true;
    ASSERT_TRUE(harness.RunUntil([&] { return MessageShown(harness); }));
    harness.Ticks(10);
    EXPECT_EQ(CountReceived(harness.box, 0x1B), 1u);
    EXPECT_EQ(CountReceived(harness.box, 0x60), 0u);
    EXPECT_FALSE(harness.Context().featureReadRequest);
    // An empty result list confirms that the dropped read never produced a result either.
    EXPECT_TRUE(harness.features.results.empty());
}

TEST(EndToEndIdle, FeatureActivationReadsTheFeatureByte) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessOptions options = InterfaceOf("QD7720R", {{1000, 1}});
    // The emulated firmware offers features and holds bits 0x05, so the read below must copy 0x05
    // into the context.
    options.editFirmware = [](ApplicationOptions& firmware) {
        firmware.config.setOffersFeatures(true);
        firmware.featureBits = 0x05;
    };
    HarnessProgram harness(*servers, options);
    StartToIdle(harness);
    EXPECT_TRUE(harness.deviceArea.featureShown);
    EXPECT_TRUE(harness.deviceArea.featureEnabled);
    harness.program->OnFeatureActivation();
    ASSERT_TRUE(harness.RunUntil([&] { return !harness.features.results.empty(); }));
    // write false marks this as the result of a read, not a write.
    EXPECT_FALSE(harness.features.results[0].write);
    EXPECT_EQ(harness.features.results[0].text, u"Click Accept to Start Programming");
    EXPECT_FALSE(harness.features.results[0].failed);
    EXPECT_EQ(harness.Context().featureBits, 0x05);
    EXPECT_FALSE(harness.Context().featureReadRequest);
}

// phase and error are what the emulated interface reports after its running phase; text and failed
// are what the features dialog must then show.
struct ProgrammingCase {
    std::uint8_t phase;
    std::uint8_t error;
    std::u16string text;
    bool failed;
};

TEST(EndToEndIdle, FeatureWriteFollowsTheProgrammingPhasesToTheirOutcome) {
    // Phase 2 with error 0 is success; the two phase-3 cases pair error 2 and error 4 with their
    // own failure texts.
    for (const ProgrammingCase& c :
         {ProgrammingCase{2, 0, u"Device features have been successfully updated", false},
          ProgrammingCase{3, 2, u"Incorrect VIN number", true},
          ProgrammingCase{3, 4, u"Diagnostic error", true}}) {
        SCOPED_TRACE(c.error);
        REQUIRE_TEST_SERVERS(servers);
        HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
        StartToIdle(harness);
        // Still running when asked, and at every re-ask a second apart; the outcome comes at 20 s,
        // pushed by the interface. The harness's clock runs on while an answer is under way, so
        // long steps keep the running phase in view however late the first answer comes.
        harness.telvix.application->SetProgramSequence({{1, 0}, {c.phase, c.error}});
        // Ten-second steps put the outcome at 20 s, so several re-asks come while the running
        // phase is still reported.
        harness.telvix.application->SetProgramStepInterval(std::chrono::seconds(10));
        harness.Context().featureBits = 0x03;
        harness.Context().featureWriteRequest = true;
        // Phase 1 is observed first, and there the controller must wait in MS_WAIT_PROGRAMMING
        // with the feature button disabled.
        ASSERT_TRUE(harness.RunUntil([&] { return harness.Context().programPhase == 1; }));
        EXPECT_EQ(harness.State(), MS_WAIT_PROGRAMMING);  // still programming: no outcome yet
        EXPECT_TRUE(harness.features.results.empty());
        EXPECT_FALSE(harness.deviceArea.featureEnabled);

        ASSERT_TRUE(harness.RunUntil([&] { return !harness.features.results.empty(); }));
        // At least two 0x62 requests were sent: the first ask and at least one re-ask.
        EXPECT_GE(CountReceived(harness.box, 0x62), 2u);
        EXPECT_TRUE(harness.features.results[0].write);
        EXPECT_EQ(harness.features.results[0].text, c.text);
        EXPECT_EQ(harness.features.results[0].failed, c.failed);
        EXPECT_TRUE(harness.deviceArea.featureEnabled);
        EXPECT_EQ(harness.State(), MS_IDLE);
        // The bits are stored on the interface in the failure cases too; only the reported outcome
        // differs.
        EXPECT_EQ(harness.telvix.application->StoredFeatureBits(), 0x03);
    }
}

TEST(EndToEndIdle, RefusedFeatureWriteReportsItThroughTheFeaturesDialog) {
    REQUIRE_TEST_SERVERS(servers);
    HarnessProgram harness(*servers, InterfaceOf("QD7720R", {{1000, 1}}));
    StartToIdle(harness);
    // Replies to request 0x61 carry the write-error status, so the write is refused.
    harness.telvix.faults->Update([](FaultPlan& plan) { plan.statusOverride[0x61] = kWriteError; });
    harness.Context().featureBits = 0x01;
    harness.Context().featureWriteRequest = true;
    ASSERT_TRUE(harness.RunUntil([&] { return !harness.features.results.empty(); }));
    EXPECT_EQ(harness.features.results[0].text, u"Write error! Device features cannot be updated.");
    EXPECT_TRUE(harness.features.results[0].failed);
    // No 0x62 was sent, so after the refusal the program never waits for programming.
    EXPECT_EQ(CountReceived(harness.box, 0x62), 0u);
    EXPECT_EQ(harness.State(), MS_IDLE);
}
}  // namespace
