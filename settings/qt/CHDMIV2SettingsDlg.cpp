/*
 * Qt page for the HDMI settings. The constructor builds the widgets and fits the page to
 * kHdmiV2PageColumns, and it refits on each font change. Fill reads the controls, lets
 * FillHdmiPage set them from the context and shows the result. Apply reads them, takes group A
 * from the radio buttons and hands them to ApplyHdmiPage. groupA_ holds the last selection shown
 * or applied, and ReadControls reports it rather than the buttons.
 */
#include "settings/qt/CHDMIV2SettingsDlg.h"

#include <QEvent>

#include "app/UpdaterContext.h"
#include "settings/qt/WrappedPageFit.h"
#include "ui_settings_hdmi_page.h"

namespace {
constexpr int kHdmiV2PageColumns = 100;  // width of the page in average characters
}

CHDMIV2SettingsDlg::CHDMIV2SettingsDlg(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), services_(services), ui_(std::make_unique<Ui::CHDMIV2SettingsDlg>()) {
    ui_->setupUi(this);
    FitWrappedPage(this, kHdmiV2PageColumns);
    // Built after setupUi, which creates the two buttons it holds.
    groupAButtons_ = RadioGroup{ui_->IDC_1056, ui_->IDC_1057};
}

CHDMIV2SettingsDlg::~CHDMIV2SettingsDlg() = default;

void CHDMIV2SettingsDlg::changeEvent(QEvent* event) {
    // A font change alters the average character width, so the page is refit to stay
    // kHdmiV2PageColumns wide.
    if (event->type() == QEvent::FontChange) {
        FitWrappedPage(this, kHdmiV2PageColumns);
    }
    // Passed on after the refit so the base class still sees every change event.
    QWidget::changeEvent(event);
}

HdmiPageControls CHDMIV2SettingsDlg::ReadControls() const {
    HdmiPageControls controls;
    controls.hdmi = ReadState(ui_->IDC_1068);
    controls.aftermarket = {ReadState(ui_->IDC_1069), ReadState(ui_->IDC_1071), ReadState(ui_->IDC_1015),
                            ReadState(ui_->IDC_1016)};
    controls.factoryRear = ReadState(ui_->IDC_1070);
    // The stored selection, not the buttons, so a radio click that was never applied is not
    // reported.
    controls.groupA = groupA_;
    controls.syncPolarity = ReadState(ui_->IDC_1039);
    controls.syncOnGreen = ReadState(ui_->IDC_1040);
    controls.parkingLines = ReadState(ui_->IDC_1036);
    return controls;
}

void CHDMIV2SettingsDlg::ShowControls(const HdmiPageControls& controls) {
    ShowState(ui_->IDC_1068, controls.hdmi);
    QCheckBox* const aftermarket[] = {ui_->IDC_1069, ui_->IDC_1071, ui_->IDC_1015, ui_->IDC_1016};
    for (CameraPosition position : kCameraPositions) {
        ShowState(aftermarket[Index(position)], controls.aftermarket[Index(position)]);
    }
    ShowState(ui_->IDC_1070, controls.factoryRear);
    // The shown selection becomes the stored one, so a later Fill or a refused Apply reads it
    // back.
    groupA_ = controls.groupA;
    groupAButtons_.Show(groupA_);
    ShowState(ui_->IDC_1039, controls.syncPolarity);
    ShowState(ui_->IDC_1040, controls.syncOnGreen);
    ShowState(ui_->IDC_1036, controls.parkingLines);
}

void CHDMIV2SettingsDlg::Fill() {
    // Without bound services there is no context to fill from, and the page is left as it is.
    if (!services_.Bound()) {
        return;
    }
    // Read first so FillHdmiPage starts from what the page shows.
    HdmiPageControls controls = ReadControls();
    FillHdmiPage(*services_.context, controls);
    ShowControls(controls);
}

SettingsOutcome CHDMIV2SettingsDlg::Apply() {
    if (!services_.Bound()) {
        // An unbound page returns a default outcome and applies nothing.
        return {};
    }
    HdmiPageControls controls = ReadControls();
    // Only Apply takes the radio buttons' state in place of the stored selection.
    controls.groupA = groupAButtons_.Read();
    const SettingsOutcome outcome = ApplyHdmiPage(*services_.context, controls);
    // A refused apply leaves the page's selection as it was.
    if (!outcome.Refused()) {
        groupA_ = controls.groupA;
    }
    return outcome;
}
