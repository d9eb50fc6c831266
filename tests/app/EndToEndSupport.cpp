/*
 * Supplies the closing checks shared by the end-to-end tests, called once an install has run to
 * its end. ExpectInstalled compares a catalogue entry against several places: the progress dialog,
 * the emulated interface's flash, its running software and stored record, the catalogue's device
 * row, the newest install journal entry and the device area. ExpectAborted checks that the dialog
 * finished unsuccessfully with the expected leading error texts.
 */
#include "tests/app/EndToEndSupport.h"

#include "catalogue/InstallJournal.h"
#include "platform/Text.h"

void ExpectInstalled(HarnessProgram& harness, const HarnessEntry& entry, bool hid) {
    EXPECT_EQ(harness.State(), MS_IDLE);
    EXPECT_TRUE(harness.progress.finished);
    EXPECT_TRUE(harness.progress.succeeded);
    EXPECT_EQ(harness.progress.text, u"Software has been successfully installed");
    EXPECT_EQ(harness.progress.percent, 100);

    // The image is the entry's software as the test servers hold it; the two routes leave it in
    // flash differently, so each route compares it differently.
    const std::vector<std::uint8_t> image = HarnessServers::ImageOf(entry);
    if (hid) {
        // A HID flash writes whole sectors, so the flash must equal the image padded to sector
        // size, with nothing else in it.
        EXPECT_EQ(harness.telvix.flash->Contents(), PaddedToSectors(image));
        EXPECT_EQ(harness.telvix.bootloader->ProtocolViolations(), 0);
    } else {
        const std::vector<std::uint8_t> flash = harness.telvix.flash->Contents();
        // On the volume route the flash may be larger than the image and only its leading bytes
        // are compared; this assert keeps std::equal from reading past the flash's end.
        ASSERT_GE(flash.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    }
    const SoftwareIdentity identity = harness.telvix.application->Software();
    EXPECT_EQ(identity.softwareId, entry.swId);
    EXPECT_EQ(identity.softwareBuild, entry.swBuild);
    const StoredRecord stored = harness.telvix.application->StoredConfig();
    EXPECT_EQ(stored.vehicleMake(), entry.make);
    EXPECT_EQ(stored.vehicleModel(), entry.model);

    auto row = harness.servers.ReadDevice(harness.McuSerial());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->swId, entry.swId);
    EXPECT_EQ(row->swBuild, entry.swBuild);
    EXPECT_EQ(row->make, entry.make);
    EXPECT_EQ(row->model, entry.model);
    EXPECT_EQ(row->updatedBy, 9);
    EXPECT_EQ(row->updateDate, "12/09/2026");  // the harness clock's date
    // The interface's own install count must be one more than the harness started with, and the
    // catalogue row must carry that same count.
    EXPECT_EQ(stored.totalUpdates(), harness.options.totalUpdates + 1);
    EXPECT_EQ(row->totalUpdates, stored.totalUpdates());

    // The journal's newest install is this one, recorded, with the row's values.
    std::string why;
    const auto journal = InstallJournal::Read(harness.journalFile, why);
    ASSERT_TRUE(journal && !journal->empty()) << why;
    const JournalEntry& last = journal->front();
    EXPECT_TRUE(last.succeeded);
    EXPECT_EQ(last.outcome, u"Software has been successfully installed");
    EXPECT_EQ(last.recordState, RecordState::Recorded);
    EXPECT_EQ(last.install.sw_id, entry.swId);
    ASSERT_TRUE(last.record.has_value());
    EXPECT_EQ(last.record->total_updates, row->totalUpdates);
    // The journal stores the serial as UTF-16, so the harness's UTF-8 serial is converted before
    // comparing.
    EXPECT_EQ(last.record->mcu_serial, FromUtf8(harness.McuSerial()));

    EXPECT_EQ(harness.deviceArea.icon, ICON_USB_APPLICATION);
    // The vehicle line joins make, model and year range, e.g. make "Ford", model "F-150", years
    // "2015" and "2020" give "Ford F-150 2015-2020".
    EXPECT_EQ(harness.deviceArea.vehicleText,
              FromUtf8(entry.make + " " + entry.model + " " + entry.yearFrom + "-" + entry.yearTo));
    EXPECT_EQ(harness.deviceArea.featuresText, FromUtf8(entry.description));
    EXPECT_EQ(harness.deviceArea.statusText, FromUtf8(harness.options.labelSerial));
}

void ExpectAborted(HarnessProgram& harness, const std::vector<std::u16string>& errorTexts) {
    EXPECT_TRUE(harness.progress.finished);
    EXPECT_FALSE(harness.progress.succeeded);
    // errorTexts must not be empty, since its last element is read below; the dialog may hold more
    // steps than listed, and only the leading ones are compared in order.
    std::vector<std::u16string> texts = harness.progress.StepTexts();
    ASSERT_GE(texts.size(), errorTexts.size());
    for (std::size_t i = 0; i < errorTexts.size(); ++i)
        EXPECT_EQ(texts[i], errorTexts[i]);
    EXPECT_EQ(harness.progress.text, errorTexts.back());
    // No step anywhere in the dialog, listed or not, may carry the success text.
    for (const auto& step : harness.progress.Steps()) {
        EXPECT_NE(step.first, u"Software has been successfully installed");
    }
}
