// The real program on the real main window against the demo setup: the identity message, the
// enabled and shown rules of the device and search areas across the link modes, an interface
// plugged in after start, and a search and an install driven through the widgets.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "FixtureCatalogue.h"
#include "app/MainController.h"
#include "app/qt/CInstallDlg.h"
#include "tests/qt/MainWindowRig.h"

namespace {

// Each helper finds its control by number and uses it without a null check.
bool Enabled(const QWidget& window, int id) {
    return Id<QWidget>(window, id)->isEnabled();
}
bool Shown(const QWidget& window, int id) {
    // isHidden reports the widget's own hidden flag, so this holds even when a parent is not
    // shown.
    return !Id<QWidget>(window, id)->isHidden();
}
QString FieldText(const QWidget& window, int id) {
    return Id<QLineEdit>(window, id)->text();
}
bool ListsEnabled(const QWidget& window) {
    // The lists are controls 1002 to 1005. ListsEnabled and ListsDisabled are not opposites,
    // because a mix of enabled and disabled lists satisfies neither.
    return Enabled(window, 1002) && Enabled(window, 1003) && Enabled(window, 1004) && Enabled(window, 1005);
}
bool ListsDisabled(const QWidget& window) {
    return !Enabled(window, 1002) && !Enabled(window, 1003) && !Enabled(window, 1004) &&
           !Enabled(window, 1005);
}
void ClickRow(QTableWidget* table, int row) {
    // This clicks the centre of column 1 where the table currently draws the row, so the selection
    // goes through the same mouse handling a user's click does.
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

TEST(ProgramWindow, IdentityMessageBeforeAndAfterTheConfigurationRead) {
    MainWindowRig rig(kDemoDefaultModel, /*plugged=*/false);
    // Before any configuration read, button 1029 shows a message whose fields are empty or zero.
    Id<QToolButton>(*rig.window, 1029)->click();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text,
              u"ID: , Software ID: 0, Software Build: 0, Make: , Model: , MCU Serial: ");
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(rig.messages.shown[0].buttons, MessageButtons::Ok);

    rig.machine.Plug();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    Id<QToolButton>(*rig.window, 1029)->click();
    ASSERT_EQ(rig.messages.shown.size(), 2u);
    const std::u16string text = rig.messages.shown[1].text;
    const FixtureCatalogue catalogue = BuildFixtureCatalogue();
    const FixtureDevice* unit = nullptr;
    // If several devices share the default model, the last match is kept.
    for (const FixtureDevice& device : catalogue.devices) {
        if (device.mfg_id == kDemoDefaultModel) {
            unit = &device;
        }
    }
    ASSERT_NE(unit, nullptr);
    const std::string expected = "ID: QD7720R, Software ID: " + std::to_string(unit->sw_id) +
                                 ", Software Build: " + std::to_string(unit->sw_build) +
                                 ", Make: " + unit->vehicle_make + ", Model: " + unit->vehicle_model +
                                 ", MCU Serial: " + McuSerialText(FixtureMcuId(kDemoDefaultModel));
    // The UTF-16 message is converted through QString to compare with the UTF-8 expectation.
    EXPECT_EQ(QString::fromStdU16String(text).toStdString(), expected);
}

TEST(ProgramWindow, AnUnusableJournalIsSaidInTheStatusTextAtStartAndNotAsAMessage) {
    QTemporaryDir folder;
    const std::filesystem::path journal =
        std::filesystem::path(folder.path().toStdString()) / "journal.sqlite";
    // The 4096 bytes of 'x' make the file exist, but not as a database.
    std::ofstream(journal, std::ios::binary) << std::string(4096, 'x');  // not an SQLite file
    MainWindowRig rig(kDemoDefaultModel, /*plugged=*/true, journal);
    const QLabel* status = Id<QLabel>(*rig.window, 1007);
    const QString said = "Install journal cannot be used: ";
    // Only the prefix is checked, not the reason that follows it. It must still be there after
    // connecting, and no recorded message may mention the journal.
    EXPECT_TRUE(status->text().startsWith(said)) << status->text().toStdString();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    EXPECT_TRUE(status->text().startsWith(said)) << "still shown once the interface is connected";
    for (const auto& message : rig.messages.shown)
        EXPECT_FALSE(QString::fromStdU16String(message.text).contains("journal"));
}

TEST(ProgramWindow, AnInterfacePluggedInAfterStartIsConnectedAndIdentified) {
    MainWindowRig rig(kDemoDefaultModel, /*plugged=*/false);
    // The test waits for MS_WAIT_CONNECT first, so the plug-in happens after start.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_WAIT_CONNECT; }));
    EXPECT_EQ(FieldText(*rig.window, 1022), "Device disconnected");
    EXPECT_TRUE(ListsDisabled(*rig.window));
    rig.machine.Plug();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    // Icon 136 is the one the next test also sees for USB_APPLICATION.
    EXPECT_EQ(rig.window->StatusIconNumber(), 136);
    EXPECT_TRUE(ListsEnabled(*rig.window));
    EXPECT_TRUE(Enabled(*rig.window, 1006));
    EXPECT_FALSE(FieldText(*rig.window, 1020).isEmpty());
    EXPECT_FALSE(FieldText(*rig.window, 1021).isEmpty());
    // Entry 0 is the catch-all, and a count above 1 means at least one real make follows.
    EXPECT_EQ(Id<QComboBox>(*rig.window, 1002)->itemText(0), "ALL MAKES");
    EXPECT_GT(Id<QComboBox>(*rig.window, 1002)->count(), 1);
}

TEST(ProgramWindow, EnabledAndShownRulesAcrossTheLinkModes) {
    MainWindowRig rig(kDemoDefaultModel, /*plugged=*/false);
    // This test drives the controller directly. It sets the link state and capabilities in the
    // context, calls ShowLinkStatus or ShowDeviceInfo, and reads the widgets, without ticking the
    // rig.
    UpdaterContext& ctx = rig.Context();
    MainController& controller = rig.program->Controller();
    const QWidget& w = *rig.window;

    ctx.iUsbConnectSts = USB_APPLICATION;
    controller.ShowLinkStatus();
    EXPECT_EQ(rig.window->StatusIconNumber(), 136);
    EXPECT_TRUE(ListsEnabled(w));
    EXPECT_FALSE(Enabled(w, 1006));  // Search waits for the software lookup

    // With both capabilities set, the identity info shows 1035 and 1048 and enables 1048. The
    // software info then enables button 1006.
    ctx.deviceConfig.set(CAP_VIDEO_SETTINGS, true);
    ctx.deviceConfig.set(CAP_FEATURES, true);
    controller.ShowDeviceInfo(INFO_IDENTITY);
    EXPECT_TRUE(Shown(w, 1035));
    EXPECT_TRUE(Shown(w, 1048));
    EXPECT_TRUE(Enabled(w, 1048));
    EXPECT_EQ(FieldText(w, 1022), "Initializing");
    controller.ShowDeviceInfo(INFO_SOFTWARE);
    EXPECT_TRUE(Enabled(w, 1006));

    // Clearing both capabilities hides 1035 and 1048 again, and disables 1048.
    ctx.deviceConfig.set(CAP_VIDEO_SETTINGS, false);
    ctx.deviceConfig.set(CAP_FEATURES, false);
    controller.ShowDeviceInfo(INFO_IDENTITY);
    EXPECT_FALSE(Shown(w, 1035));
    EXPECT_FALSE(Shown(w, 1048));
    EXPECT_FALSE(Enabled(w, 1048));

    for (std::int32_t mode : {USB_BOOTLOADER, USB_MASS_STORAGE}) {
        // The video capability is set before each switch, yet 1035 must still end up hidden in
        // both modes.
        ctx.deviceConfig.set(CAP_VIDEO_SETTINGS, true);
        controller.ShowDeviceInfo(INFO_IDENTITY);
        ctx.iUsbConnectSts = mode;
        controller.ShowLinkStatus();
        EXPECT_EQ(rig.window->StatusIconNumber(), 138) << mode;
        EXPECT_EQ(FieldText(w, 1022), "Ready for download") << mode;
        EXPECT_TRUE(ListsDisabled(w)) << mode;
        EXPECT_FALSE(Enabled(w, 1006)) << mode;
        EXPECT_FALSE(Shown(w, 1035)) << mode;
        // In loader info, mfg_id becomes the text of 1022 and enables 1006. The lists stay
        // disabled and 1020 stays empty.
        ctx.mfg_id = u"QD7720R";
        controller.ShowDeviceInfo(INFO_LOADER);
        EXPECT_TRUE(Enabled(w, 1006)) << mode;
        EXPECT_TRUE(ListsDisabled(w)) << mode;
        EXPECT_EQ(FieldText(w, 1022), "QD7720R") << mode;
        EXPECT_TRUE(FieldText(w, 1020).isEmpty()) << mode;
        EXPECT_FALSE(Shown(w, 1048)) << mode;
    }

    // The install button is enabled and three rows are added by hand. USB_CONNECTING must leave
    // them as they are, while USB_NOT_CONNECTED must clear them.
    Id<QPushButton>(*rig.window, 1013)->setEnabled(true);
    Id<QTableWidget>(*rig.window, 1001)->setRowCount(3);
    ctx.iUsbConnectSts = USB_CONNECTING;
    controller.ShowLinkStatus();  // nothing changes
    EXPECT_EQ(rig.window->StatusIconNumber(), 138);
    EXPECT_TRUE(Enabled(w, 1013));

    ctx.iUsbConnectSts = USB_NOT_CONNECTED;
    controller.ShowLinkStatus();
    EXPECT_EQ(rig.window->StatusIconNumber(), 137);
    EXPECT_EQ(FieldText(w, 1022), "Device disconnected");
    EXPECT_TRUE(ListsDisabled(w));
    EXPECT_FALSE(Enabled(w, 1006));
    EXPECT_FALSE(Enabled(w, 1013));
    EXPECT_FALSE(Shown(w, 1035));
    EXPECT_FALSE(Shown(w, 1048));
    // The disconnect empties the results table, including the rows added by hand.
    EXPECT_EQ(Id<QTableWidget>(*rig.window, 1001)->rowCount(), 0);
}

TEST(ProgramWindow, SearchAndInstallThroughTheWidgets) {
    MainWindowRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    QTableWidget* results = Id<QTableWidget>(*rig.window, 1001);
    QPushButton* install = Id<QPushButton>(*rig.window, 1013);
    // The install button stays disabled until a row is chosen.
    EXPECT_FALSE(install->isEnabled());

    QTest::mouseClick(Id<QPushButton>(*rig.window, 1006), Qt::LeftButton);
    const QString label = Id<QLabel>(*rig.window, 1007)->text();
    ASSERT_GT(results->rowCount(), 1);
    // With every filter at ALL, the status label counts the rows that were found.
    EXPECT_EQ(label, QString("%1 records found for ALL makes ALL models ALL years").arg(results->rowCount()));
    for (int column = 0; column < 4; ++column) {
        EXPECT_FALSE(results->item(0, column)->text().isEmpty()) << column;
    }
    // Column 2 must contain a dash. Only its presence is checked.
    EXPECT_TRUE(results->item(0, 2)->text().contains('-'));

    ClickRow(results, 1);
    EXPECT_TRUE(install->isEnabled());
    // selectedRow follows the clicked table row, counting from 0.
    EXPECT_EQ(rig.Context().selectedRow, 1);
    const QString chosenMake = results->item(1, 0)->text();
    const QString chosenModel = results->item(1, 1)->text();

    QTest::mouseClick(install, Qt::LeftButton);
    CInstallDlg& progress = rig.window->InstallDialog();
    EXPECT_TRUE(progress.isVisible());
    QLabel* step = Id<QLabel>(progress, 1018);
    // An error text in step 1018 also ends the wait, so a failed install fails at once with the
    // step printed, instead of running out the 30-second bound. The title is then waited for on
    // its own.
    ASSERT_TRUE(rig.RunUntil([&] {
        return rig.Context().mainState == MS_INSTALLED || step->text().startsWith("ERROR");
    })) << step->text().toStdString();
    ASSERT_TRUE(rig.RunUntil([&] { return progress.windowTitle() == "Successfully finished"; }))
        << step->text().toStdString();
    EXPECT_EQ(step->text(), "Software has been successfully installed");
    EXPECT_EQ(progress.StateIcon(), 144);
    EXPECT_TRUE(Id<QPushButton>(progress, 1)->isEnabled());
    // Afterwards, field 1020 begins with the chosen row's make and model, joined by a space.
    EXPECT_TRUE(FieldText(*rig.window, 1020).startsWith(chosenMake + " " + chosenModel));
    // Button 1 closes the dialog.
    Id<QPushButton>(progress, 1)->click();
    EXPECT_FALSE(progress.isVisible());
}

TEST(ProgramWindow, AFailedFlashEndsAbortedWithCloseEnabled) {
    MainWindowRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    QTest::mouseClick(Id<QPushButton>(*rig.window, 1006), Qt::LeftButton);
    QTableWidget* results = Id<QTableWidget>(*rig.window, 1001);
    ASSERT_GT(results->rowCount(), 0);
    ClickRow(results, 0);
    // The flash failure is switched on only after the search and the row choice, so those steps
    // run normally. The dialog must end titled "Aborted" with icon 145 and its button still
    // usable.
    rig.machine.SetFailFlash(true);
    QTest::mouseClick(Id<QPushButton>(*rig.window, 1013), Qt::LeftButton);
    CInstallDlg& progress = rig.window->InstallDialog();
    ASSERT_TRUE(rig.RunUntil([&] { return progress.windowTitle() == "Aborted"; }));
    EXPECT_EQ(Id<QLabel>(progress, 1018)->text(), "ERROR: Download failed");
    EXPECT_EQ(progress.StateIcon(), 145);
    EXPECT_TRUE(Id<QPushButton>(progress, 1)->isEnabled());
}

TEST(ProgramWindow, ARowChosenWithTheKeyboardIsTheOneInstalled) {
    MainWindowRig rig;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Context().mainState == MS_IDLE; }));
    QTest::mouseClick(Id<QPushButton>(*rig.window, 1006), Qt::LeftButton);
    QTableWidget* results = Id<QTableWidget>(*rig.window, 1001);
    ASSERT_GT(results->rowCount(), 3);
    ClickRow(results, 0);
    ASSERT_EQ(rig.Context().selectedRow, 0);
    // Two Down presses from row 0 make row 2 current. selectedRow must follow keyboard moves as
    // well as mouse clicks.
    QTest::keyClick(results, Qt::Key_Down);
    QTest::keyClick(results, Qt::Key_Down);
    EXPECT_EQ(results->currentRow(), 2);
    EXPECT_EQ(rig.Context().selectedRow, 2);
}

}  // namespace
