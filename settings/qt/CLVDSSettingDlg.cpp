/*
 * Qt page for the LVDS settings. It works like the HDMI page but has two radio groups, A and B,
 * and a model code. Fill reads the controls, lets FillLvdsPage set them from the context and shows
 * the result. Apply reads the check boxes, takes both groups from their buttons and stores them
 * only when ApplyLvdsPage does not refuse. Between applies, groupA_ and groupB_ hold the
 * selections last shown or applied.
 */
#include "settings/qt/CLVDSSettingDlg.h"

#include <QEvent>

#include "app/UpdaterContext.h"
#include "settings/qt/WrappedPageFit.h"
#include "ui_settings_lvds_page.h"

namespace {
constexpr int kLvdsPageColumns = 100;  // width of the page in average characters
}

CLVDSSettingDlg::CLVDSSettingDlg(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), services_(services), ui_(std::make_unique<Ui::CLVDSSettingDlg>()) {
    ui_->setupUi(this);
    // Fitted once after setupUi, and again by changeEvent whenever the font changes.
    FitWrappedPage(this, kLvdsPageColumns);
    groupAButtons_ = RadioGroup{ui_->IDC_1056, ui_->IDC_1057};
    // Group B has three buttons, group A two.
    groupBButtons_ = RadioGroup{ui_->IDC_1058, ui_->IDC_1064, ui_->IDC_1065};
}

CLVDSSettingDlg::~CLVDSSettingDlg() = default;

void CLVDSSettingDlg::changeEvent(QEvent* event) {
    // A font change alters the average character width, so the page is refit to stay
    // kLvdsPageColumns wide.
    if (event->type() == QEvent::FontChange) {
        FitWrappedPage(this, kLvdsPageColumns);
    }
    QWidget::changeEvent(event);
}

LvdsPageControls CLVDSSettingDlg::ReadControls() const {
    LvdsPageControls controls;
    // modelCode_ has no control on this page; it is passed through as the page holds it.
    controls.modelCode = modelCode_;
    controls.hdmi = ReadState(ui_->IDC_1012);
    controls.aftermarket = {ReadState(ui_->IDC_1013), ReadState(ui_->IDC_1068), ReadState(ui_->IDC_1015),
                            ReadState(ui_->IDC_1016)};
    controls.factory = {ReadState(ui_->IDC_1017), ReadState(ui_->IDC_1018), ReadState(ui_->IDC_1019),
                        ReadState(ui_->IDC_1020)};
    // Stored selections, not the buttons: a radio click counts only once Apply takes it.
    controls.groupA = groupA_;
    controls.groupB = groupB_;
    return controls;
}

void CLVDSSettingDlg::ShowControls(const LvdsPageControls& controls) {
    ShowState(ui_->IDC_1012, controls.hdmi);
    QCheckBox* const aftermarket[] = {ui_->IDC_1013, ui_->IDC_1068, ui_->IDC_1015, ui_->IDC_1016};
    QCheckBox* const factory[] = {ui_->IDC_1017, ui_->IDC_1018, ui_->IDC_1019, ui_->IDC_1020};
    for (CameraPosition position : kCameraPositions) {
        ShowState(aftermarket[Index(position)], controls.aftermarket[Index(position)]);
        ShowState(factory[Index(position)], controls.factory[Index(position)]);
    }
    // Both selections are stored before the buttons show them, so a later read matches the
    // display.
    groupA_ = controls.groupA;
    groupB_ = controls.groupB;
    groupAButtons_.Show(groupA_);
    groupBButtons_.Show(groupB_);
}

void CLVDSSettingDlg::Fill() {
    // Without bound services there is no context, and the page stays as it is.
    if (!services_.Bound()) {
        return;
    }
    // Read first so FillLvdsPage starts from what the page shows.
    LvdsPageControls controls = ReadControls();
    FillLvdsPage(*services_.context, controls);
    ShowControls(controls);
}

SettingsOutcome CLVDSSettingDlg::Apply() {
    if (!services_.Bound()) {
        // An unbound page applies nothing and returns a default outcome.
        return {};
    }
    // The user's radio choice becomes the page's selection only when the page is applied.
    LvdsPageControls controls = ReadControls();
    controls.groupA = groupAButtons_.Read();
    controls.groupB = groupBButtons_.Read();
    const SettingsOutcome outcome = ApplyLvdsPage(*services_.context, controls);
    // A refused apply keeps the earlier selections, so the next read reports them rather than the
    // rejected choice.
    if (!outcome.Refused()) {
        groupA_ = controls.groupA;
        groupB_ = controls.groupB;
    }
    return outcome;
}
