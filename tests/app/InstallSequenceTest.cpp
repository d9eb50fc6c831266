// The Install command and the install sequence on the controller alone: routes, step texts, bar
// positions, and every failure with its text and where the controller stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/ControllerBed.h"

using ::testing::ElementsAre;
using Steps = std::vector<std::pair<std::u16string, int>>;

namespace {
// Plays the interface's side of the sequence for the states that wait on it.
void Answer(ControllerBed& bed) {
    // Runs after each controller step and sets the context fields that the current waiting state
    // polls, so the next step sees a successful answer.
    UpdaterContext& c = bed.context;
    switch (c.mainState) {
        // All three file-transfer waits complete successfully: ftpDone marks completion and
        // ftpResult carries the outcome.
        case MS_WAIT_AVAILABILITY:
        case MS_WAIT_DOWNLOAD:
        case MS_WAIT_FLASH:
            c.ftpResult = FTP_OK;
            c.ftpDone = true;
            break;
        case MS_WAIT_LOADER:
            // The interface comes back in the mode its route expects: its bootloader for a HID
            // install and the update volume otherwise. A mode already set is left as it is.
            if (c.iUsbConnectSts == USB_NOT_CONNECTED)
                c.iUsbConnectSts = bed.context.hidInstall ? USB_BOOTLOADER : USB_MASS_STORAGE;
            break;
        case MS_WAIT_APPLICATION:
            c.iUsbConnectSts = USB_APPLICATION;
            break;
        // Both catalogue waits, the record and the integrity lookup, succeed.
        case MS_WAIT_RECORD:
        case MS_WAIT_INTEGRITY:
            c.dbResult = DB_DONE;
            break;
        // The config reads before writing and for verifying both answer OK, and the config write
        // answers OK.
        case MS_WAIT_READ_BEFORE_WRITE:
        case MS_WAIT_READ_VERIFY:
            c.replyStatus = STATUS_READ_OK;
            break;
        case MS_WAIT_WRITE_CONFIG:
            c.replyStatus = STATUS_WRITE_OK;
            break;
        default:
            break;
    }
}

// Records each state before running it, so the list starts with the state OnInstall set and never
// contains MS_IDLE. The limit of 80 steps bounds a sequence that never returns to idle.
std::vector<std::int32_t> RunInstall(ControllerBed& bed, int limit = 80) {
    std::vector<std::int32_t> states;
    bed.controller.OnInstall();
    for (int i = 0; i < limit && bed.context.mainState != MS_IDLE; ++i) {
        states.push_back(bed.context.mainState);
        bed.controller.RunMainState();
        Answer(bed);
    }
    return states;
}

// These are the same texts and bar positions as WithCommonTail, and each must match the
// controller's text exactly. The bar advances 13 per step (0, 13, 26, 39 … 91), and the last step
// is 100.
const Steps kTail = {{u"Waiting for device initialization", 39},
                     {u"Updating database", 52},
                     {u"Updating device memory", 65},
                     {u"Verifying device memory", 78},
                     {u"Verifiyng data integrity", 91},
                     {u"Software has been successfully installed", 100}};

// Takes the head by value so that a braced list can be passed directly, then returns it with kTail
// appended.
Steps WithTail(Steps head) {
    head.insert(head.end(), kTail.begin(), kTail.end());
    return head;
}

TEST(InstallSequence, UpdateVolumeRouteFromApplicationMode) {
    ControllerBed bed;
    bed.Idle();
    auto states = RunInstall(bed);
    EXPECT_THAT(states, ElementsAre(MS_CHECK_AVAILABILITY, MS_WAIT_AVAILABILITY, MS_AVAILABLE, MS_REBOOT,
                                    MS_WAIT_LOADER, MS_VOLUME_READY, MS_DOWNLOAD_FILE, MS_WAIT_DOWNLOAD,
                                    MS_WAIT_INIT, MS_WAIT_APPLICATION, MS_UPDATE_DATABASE, MS_START_RECORD,
                                    MS_WAIT_RECORD, MS_UPDATE_MEMORY, MS_READ_BEFORE_WRITE,
                                    MS_WAIT_READ_BEFORE_WRITE, MS_WRITE_CONFIG, MS_WAIT_WRITE_CONFIG,
                                    MS_VERIFY_MEMORY, MS_READ_VERIFY, MS_WAIT_READ_VERIFY, MS_MEMORY_VERIFIED,
                                    MS_CHECK_INTEGRITY, MS_WAIT_INTEGRITY, MS_INSTALLED));
    // Only states that change the shown text add a step. For example, MS_WAIT_LOADER adds nothing,
    // so the head has three entries for all the states above.
    EXPECT_EQ(bed.progress.Steps(), WithTail({{u"Verifying software availability", 0},
                                              {u"Rebooting device", 13},
                                              {u"Downloading software", 26}}));
    // The config is read twice: once before the stamped config is written and once afterwards to
    // verify it.
    EXPECT_THAT(bed.operations.requests,
                ElementsAre(REQ_FTP_CHECK, REQ_REBOOT, REQ_FTP_DOWNLOAD, REQ_READ_CONFIG,
                            REQ_WRITE_STAMPED_CONFIG, REQ_READ_CONFIG));
    // The two catalogue runs come in the order in which the states above reach the record and the
    // integrity check.
    EXPECT_THAT(bed.operations.databaseRuns, ElementsAre(DB_OP_RECORD_INSTALL, DB_OP_CURRENT_SOFTWARE));
    EXPECT_TRUE(bed.progress.finished);
    EXPECT_TRUE(bed.progress.succeeded);
    // The volume route fetches no image in advance; the HID route below fetches exactly one.
    EXPECT_EQ(bed.operations.fetches, 0);
}

TEST(InstallSequence, JournalHearsTheStartAndTheSuccess) {
    ControllerBed bed;
    bed.Idle();
    RunInstall(bed);
    // Exactly one start and exactly one end are journaled, and the end pairs success with the
    // final dialog text.
    EXPECT_THAT(bed.operations.journalStarts, ElementsAre(false));
    EXPECT_THAT(
        bed.operations.journalEnds,
        ElementsAre(std::make_pair(true, std::u16string(u"Software has been successfully installed"))));
}

TEST(InstallSequence, UpdateVolumeAlreadyPresentIsNotRebooted) {
    ControllerBed bed;
    bed.Idle();
    // With the update volume already present, no reboot is requested, and the bar jumps from 0
    // straight to 26.
    bed.context.iUsbConnectSts = USB_MASS_STORAGE;
    RunInstall(bed);
    EXPECT_FALSE(bed.operations.Sent(REQ_REBOOT));
    EXPECT_EQ(bed.progress.Steps(),
              WithTail({{u"Verifying software availability", 0}, {u"Downloading software", 26}}));
}

TEST(InstallSequence, HidRouteFromApplicationModeStopsTheWriterAndFlashes) {
    ControllerBed bed;
    bed.Idle();
    bed.operations.hidModel = true;
    // On the HID route the availability wait and its step are skipped, and the writer is stopped,
    // which clears bootProbeActive. Only the first seven states are checked because the rest match
    // the volume route.
    bed.context.bootProbeActive = true;
    auto states = RunInstall(bed);
    EXPECT_THAT(std::vector<std::int32_t>(states.begin(), states.begin() + 7),
                ElementsAre(MS_CHECK_AVAILABILITY, MS_REBOOT, MS_WAIT_LOADER, MS_START_ENGINE, MS_START_FLASH,
                            MS_WAIT_FLASH, MS_WAIT_INIT));
    EXPECT_EQ(bed.operations.fetches, 1);
    EXPECT_EQ(bed.operations.writerStops, 1);
    EXPECT_FALSE(bed.context.bootProbeActive);
    EXPECT_EQ(bed.progress.Steps(), WithTail({{u"Rebooting device", 13}, {u"Downloading software", 26}}));
    EXPECT_THAT(
        std::vector<CommandRequest>(bed.operations.requests.begin(), bed.operations.requests.begin() + 3),
        ElementsAre(REQ_REBOOT, REQ_START_ENGINE, REQ_START_FLASH));
    EXPECT_TRUE(bed.progress.succeeded);
}

TEST(InstallSequence, HidRouteFromBootloaderModeNeitherChecksNorReboots) {
    ControllerBed bed;
    bed.Idle();
    // An interface already in its bootloader goes straight to starting the engine, so the first
    // shown step is the download at 26.
    bed.context.iUsbConnectSts = USB_BOOTLOADER;
    bed.operations.hidModel = true;
    auto states = RunInstall(bed);
    EXPECT_THAT(
        std::vector<std::int32_t>(states.begin(), states.begin() + 5),
        ElementsAre(MS_CHECK_AVAILABILITY, MS_START_ENGINE, MS_START_FLASH, MS_WAIT_FLASH, MS_WAIT_INIT));
    EXPECT_EQ(bed.progress.Steps().front(), (std::pair<std::u16string, int>{u"Downloading software", 26}));
}

TEST(InstallSequence, InterfaceNotYetIdentifiedIsReadBeforeTheInstallIsRecorded) {
    for (bool readOk : {true, false}) {
        ControllerBed bed;
        bed.Idle();
        bed.context.identityKnown = false;  // came up in its bootloader
        // Starting directly in MS_START_RECORD with an unknown identity makes the controller read
        // the config before any catalogue run.
        bed.context.mainState = MS_START_RECORD;
        // After three ticks only the read has been requested: the record waits for the interface's
        // reply.
        bed.Tick(3);
        EXPECT_THAT(bed.operations.requests, ElementsAre(REQ_READ_CONFIG));
        EXPECT_TRUE(bed.operations.databaseRuns.empty());
        // A good read starts the record within one tick. A failed read starts no catalogue run and
        // ends in MS_UPDATE_FAILED two ticks later.
        bed.context.replyStatus = readOk ? STATUS_READ_OK : STATUS_READ_ERROR;
        bed.Tick();
        if (readOk) {
            EXPECT_THAT(bed.operations.databaseRuns, ElementsAre(DB_OP_RECORD_INSTALL));
            EXPECT_EQ(bed.context.mainState, MS_WAIT_RECORD);
        } else {
            EXPECT_TRUE(bed.operations.databaseRuns.empty());
            bed.Tick(2);
            EXPECT_EQ(bed.context.mainState, MS_UPDATE_FAILED);
        }
    }
}

TEST(InstallSequence, FlashProgressMovesTheBarFrom26To39) {
    ControllerBed bed;
    bed.Idle();
    bed.context.mainState = MS_WAIT_FLASH;
    // Leaving ftpDone false keeps the controller in MS_WAIT_FLASH, so every tick only reports
    // progress.
    bed.context.ftpDone = false;
    // The expected positions fit 26 + percent × 13 / 100 in integer arithmetic: 50 gives 32 and
    // 100 gives 39.
    for (int percent : {0, 50, 50, 100}) {
        bed.context.flashProgress = percent;
        bed.Tick();
    }
    // 0 equals the value shown at program start, and a repeated value changes nothing.
    EXPECT_EQ(bed.progress.Steps(), (Steps{{u"Downloading software 50% completed", 32},
                                           {u"Downloading software 100% completed", 39}}));
    // Falling back to 0 is a change, so it is shown again, at 26.
    bed.context.flashProgress = 0;
    bed.Tick();
    EXPECT_EQ(bed.progress.Steps().back(),
              (std::pair<std::u16string, int>{u"Downloading software 0% completed", 26}));
    EXPECT_EQ(bed.context.mainState, MS_WAIT_FLASH);
}

TEST(InstallSequence, ApplicationModeAfterTheRebootContinuesOnlyForAHidInstall) {
    ControllerBed bed;
    bed.Idle();
    bed.context.mainState = MS_WAIT_LOADER;
    bed.context.iUsbConnectSts = USB_APPLICATION;
    // A volume install treats the application mode as not back yet and keeps waiting. Once
    // hidInstall is set, one tick moves on and records the interface as being in its bootloader.
    bed.Tick(3);
    EXPECT_EQ(bed.context.mainState, MS_WAIT_LOADER);
    bed.context.hidInstall = 1;
    bed.Tick();
    EXPECT_EQ(bed.context.mainState, MS_START_ENGINE);
    EXPECT_EQ(bed.context.iUsbConnectSts, USB_BOOTLOADER);
}

// Both restarts are bounded: into the bootloader or update volume (a volume install whose
// interface comes back in its application counts as not back), and back with the new software.
TEST(InstallSequence, InterfaceThatNeverComesBackEndsTheInstallAfterThreeMinutes) {
    // start is the state entered directly, waiting is where the controller must still be just
    // before the bound, and mode is what the interface reports after the first tick.
    struct WaitCase {
        std::int32_t start;
        std::int32_t waiting;
        std::int32_t mode;
    };
    for (WaitCase c : {WaitCase{MS_REBOOT, MS_WAIT_LOADER, USB_NOT_CONNECTED},
                       WaitCase{MS_REBOOT, MS_WAIT_LOADER, USB_APPLICATION},
                       WaitCase{MS_WAIT_INIT, MS_WAIT_APPLICATION, USB_NOT_CONNECTED}}) {
        ControllerBed bed;
        bed.Idle();
        // Entering the start state must reset this stale count; otherwise the wait would expire
        // well before 1800 ticks.
        bed.context.restartWaitTicks = 1000;  // left over from an earlier install
        bed.context.mainState = c.start;
        bed.Tick();
        bed.context.iUsbConnectSts = c.mode;
        // The controller is still waiting 1800 ticks after the start, and two more ticks end the
        // install, so the bound lies in that window.
        bed.Tick(1800);
        EXPECT_EQ(bed.context.mainState, c.waiting) << c.start << " " << c.mode;
        bed.Tick(2);
        EXPECT_EQ(bed.context.mainState, MS_UPDATE_FAILED) << c.start << " " << c.mode;
        EXPECT_FALSE(bed.progress.succeeded);
        EXPECT_EQ(bed.progress.text, u"ERROR: Update failed");
    }
}

TEST(InstallSequence, EngineNeverStartsWithoutAPreparedImage) {
    ControllerBed bed;
    bed.Idle();
    bed.context.hidInstall = 1;
    bed.context.iUsbConnectSts = USB_BOOTLOADER;
    // No OnInstall call means no image was fetched; the controller must not start the engine and
    // instead returns to idle with the download error.
    bed.context.mainState = MS_CHECK_AVAILABILITY;  // stored from outside, no image fetched
    bed.Tick(3);
    EXPECT_FALSE(bed.operations.Sent(REQ_START_ENGINE));
    EXPECT_EQ(bed.context.mainState, MS_IDLE);
    EXPECT_THAT(bed.progress.StepTexts(), ElementsAre(u"ERROR: Download failed"));
}

TEST(InstallSequence, EntryThatCannotBeLoadedParksWithTheDialogUnfinished) {
    ControllerBed bed;
    bed.Idle();
    // When the selected entry cannot be loaded, the controller parks in MS_DETAILS_FAILED. The
    // dialog stays open and unfinished, and nothing is sent to the interface.
    bed.operations.selectedLoads = false;
    bed.controller.OnInstall();
    bed.Tick(5);
    EXPECT_EQ(bed.context.mainState, MS_DETAILS_FAILED);
    EXPECT_TRUE(bed.progress.visible);
    EXPECT_FALSE(bed.progress.finished);
    EXPECT_TRUE(bed.operations.requests.empty());
}

TEST(InstallSequence, ImageFetchFailureEndsBeforeTheInterfaceIsTouched) {
    ControllerBed bed;
    bed.Idle();
    bed.operations.hidModel = true;
    // A fetch result of 2 makes the fetch fail. The fetch happens inside OnInstall, so the failure
    // state is already set when OnInstall returns.
    bed.operations.fetchResult = 2;
    bed.controller.OnInstall();
    EXPECT_EQ(bed.context.mainState, MS_DOWNLOAD_FAILED);
    bed.Tick();
    EXPECT_EQ(bed.context.mainState, MS_IDLE);
    EXPECT_THAT(bed.progress.StepTexts(), ElementsAre(u"ERROR: Download failed"));
    EXPECT_FALSE(bed.progress.succeeded);
    EXPECT_TRUE(bed.progress.finished);
    EXPECT_TRUE(bed.operations.requests.empty());
}

// failingState is reached with normal answers, and fail then replaces the answer. texts are the
// expected leading step texts, and endState is where the controller stays.
struct FailureCase {
    const char* name;
    std::int32_t failingState;
    std::function<void(UpdaterContext&)> fail;
    std::vector<std::u16string> texts;
    std::int32_t endState;
};

// Without the catalogue's answer the route is unknown: nothing goes to the interface, the dialog
// says why and the controller is idle again. The upgrade route shares the rule.
TEST(InstallSequence, CatalogueFailureOfTheBootloaderLookupEndsBeforeTheInterfaceIsTouched) {
    // A non-empty driver message is appended after a colon; an empty one leaves the bare text.
    struct Case {
        bool upgrade;
        std::u16string driverMessage;
        std::u16string text;
    };
    for (const Case& c :
         {Case{false, u"Can't connect to server", u"ERROR: Catalogue not reachable: Can't connect to server"},
          Case{true, u"", u"ERROR: Catalogue not reachable"}}) {
        ControllerBed bed;
        bed.Idle();
        bed.operations.hidModel = true;
        bed.operations.lookupFails = true;
        bed.operations.lookupMessage = c.driverMessage;
        if (c.upgrade) {
            // The upgrade route is entered by setting its start state and running one tick.
            bed.context.mainState = MS_START_UPGRADE;
            bed.Tick();
        } else {
            bed.controller.OnInstall();
        }
        bed.Tick(5);
        EXPECT_EQ(bed.context.mainState, MS_IDLE);
        EXPECT_TRUE(bed.operations.requests.empty());
        EXPECT_EQ(bed.operations.fetches, 0);
        EXPECT_THAT(bed.progress.StepTexts(), ElementsAre(c.text));
        // The error is shown once; unlike the parked states tested further down, this one does not
        // repeat on later ticks.
        EXPECT_EQ(bed.progress.OutcomeCount(), 1);
        EXPECT_TRUE(bed.progress.finished);
        EXPECT_FALSE(bed.progress.succeeded);
    }
}

// The interface already carries the new software: it is stamped with the new vehicle all the same,
// and the install ends with the database error and what became of its record.
TEST(InstallSequence, ARecordNotTakenStillStampsTheInterfaceAndEndsWithTheDatabaseError) {
    for (const bool journaled : {true, false}) {
        ControllerBed bed;
        bed.Idle();
        bed.controller.OnInstall();
        for (int i = 0; i < 80 && bed.context.mainState != MS_WAIT_RECORD; ++i) {
            bed.controller.RunMainState();
            Answer(bed);
        }
        ASSERT_EQ(bed.context.mainState, MS_WAIT_RECORD);
        bed.context.dbResult = DB_FAILED;
        // Whether the journal kept the record decides the second line of the error: either it is
        // pending resend or it was not kept.
        bed.context.recordFate = journaled ? RECORD_FATE_PENDING : RECORD_FATE_NONE;
        // The failure must be consumed by a controller step before Answer runs again, because
        // Answer would otherwise overwrite dbResult with DB_DONE.
        bed.controller.RunMainState();
        // The stamping write still proceeds with normal answers before the controller reaches
        // MS_RECORD_FAILED.
        for (int i = 0; i < 80 && bed.context.mainState != MS_RECORD_FAILED; ++i) {
            bed.controller.RunMainState();
            Answer(bed);
        }
        ASSERT_EQ(bed.context.mainState, MS_RECORD_FAILED);
        EXPECT_TRUE(bed.operations.Sent(REQ_WRITE_STAMPED_CONFIG));
        EXPECT_EQ(
            bed.progress.StepTexts().back(),
            u"ERROR: Can't update database\n" +
                std::u16string(journaled ? u"The install record is pending: it is kept and sent to the "
                                           u"catalogue again."
                                         : u"The install record was not kept: the install journal cannot "
                                           u"be used."));
        EXPECT_TRUE(bed.progress.finished);
        EXPECT_FALSE(bed.progress.succeeded);
        ASSERT_EQ(bed.operations.journalEnds.size(), 1u);
        // The journal receives only the first line of the error, without the record's fate.
        EXPECT_EQ(bed.operations.journalEnds[0],
                  std::make_pair(false, std::u16string(u"ERROR: Can't update database")));
        // Further ticks add no outcome, because MS_RECORD_FAILED parks silently.
        bed.Tick(3);
        EXPECT_EQ(bed.progress.OutcomeCount(), 1) << "parked without repeating";
    }
}

TEST(InstallSequence, ACatalogueThatCannotSayTheRouteLeavesNoJournalRow) {
    ControllerBed bed;
    bed.Idle();
    bed.operations.lookupFails = true;
    // A failed route lookup returns to idle within OnInstall itself, before any journal start.
    bed.controller.OnInstall();
    EXPECT_EQ(bed.context.mainState, MS_IDLE);
    EXPECT_TRUE(bed.operations.journalStarts.empty());
}

TEST(InstallSequence, EveryFailureShowsItsTextAndNeverSuccess) {
    // The same not-found answer is used for both the availability wait and the download wait, with
    // different texts and end states.
    auto ftpFails = [](UpdaterContext& c) {
        c.ftpResult = FTP_NOT_FOUND;
        c.ftpDone = true;
    };
    const std::vector<FailureCase> cases = {
        {"not on server",
         MS_WAIT_AVAILABILITY,
         ftpFails,
         {u"ERROR: Requested software not found"},
         MS_NOT_AVAILABLE},
        {"copy failed", MS_WAIT_DOWNLOAD, ftpFails, {u"ERROR: Download failed"}, MS_IDLE},
        {"read before write",
         MS_WAIT_READ_BEFORE_WRITE,
         [](UpdaterContext& c) { c.replyStatus = STATUS_READ_ERROR; },
         {u"ERROR: Device memory can't be verified", u"ERROR: Update failed"},
         MS_UPDATE_FAILED},
        {"write refused",
         MS_WAIT_WRITE_CONFIG,
         [](UpdaterContext& c) { c.replyStatus = STATUS_WRITE_ERROR; },
         {u"ERROR: Can't update device memory"},
         MS_WRITE_FAILED},
        {"verify read",
         MS_WAIT_READ_VERIFY,
         [](UpdaterContext& c) { c.replyStatus = STATUS_READ_ERROR; },
         {u"ERROR: Device memory can't be verified", u"ERROR: Update failed"},
         MS_UPDATE_FAILED},
        {"final lookup",
         MS_WAIT_INTEGRITY,
         [](UpdaterContext& c) { c.dbResult = DB_FAILED; },
         {u"ERROR: Update failed"},
         MS_UPDATE_FAILED},
    };
    for (const FailureCase& c : cases) {
        ControllerBed bed;
        bed.Idle();
        bed.controller.OnInstall();
        // Normal answers drive the install to the failing state, and the case's answer is applied
        // there instead.
        for (int i = 0; i < 80 && bed.context.mainState != c.failingState; ++i) {
            bed.controller.RunMainState();
            Answer(bed);
        }
        ASSERT_EQ(bed.context.mainState, c.failingState) << c.name;
        c.fail(bed.context);
        // A case with two texts needs one tick more: for example, a failed read first shows its
        // own error, then MS_UPDATE_FAILED adds "ERROR: Update failed".
        bed.Tick(c.texts.size() == 2 ? 3 : 2);
        EXPECT_EQ(bed.context.mainState, c.endState) << c.name;
        auto texts = bed.progress.StepTexts();
        ASSERT_FALSE(texts.empty()) << c.name;
        // Only the leading texts are compared, since parked states keep adding their text on each
        // tick.
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(texts[i], c.texts[i]) << c.name;
        EXPECT_TRUE(bed.progress.finished) << c.name;
        EXPECT_FALSE(bed.progress.succeeded) << c.name;
        for (const auto& step : bed.progress.Steps()) {
            EXPECT_NE(step.first, u"Software has been successfully installed") << c.name;
        }
        EXPECT_THAT(bed.operations.journalStarts, ElementsAre(false)) << c.name;
        ASSERT_FALSE(bed.operations.journalEnds.empty()) << c.name;
        // The journal's end pairs failure with the first error text, not the later ones.
        EXPECT_EQ(bed.operations.journalEnds.front(), std::make_pair(false, c.texts.front())) << c.name;
    }
}

TEST(InstallSequence, ParkedNotFoundAndUpdateFailedRepeatTheirTextEveryTick) {
    // Both states repeat their text and outcome on every tick, so four ticks give four of each,
    // and the state does not change.
    for (std::int32_t state : {MS_NOT_AVAILABLE, MS_UPDATE_FAILED}) {
        ControllerBed bed;
        bed.context.mainState = state;
        bed.Tick(4);
        EXPECT_EQ(bed.progress.StepTexts().size(), 4u);
        EXPECT_EQ(bed.progress.OutcomeCount(), 4);
        EXPECT_EQ(bed.context.mainState, state);
    }
}

TEST(InstallSequence, InstallReplacesWhateverTheControllerWasDoing) {
    ControllerBed bed;
    bed.Idle();
    bed.context.mainState = MS_UPDATE_FAILED;
    bed.controller.OnInstall();
    // OnInstall restarts the sequence from the availability check even when called from a failure
    // state.
    EXPECT_EQ(bed.context.mainState, MS_CHECK_AVAILABILITY);
}
}  // namespace
