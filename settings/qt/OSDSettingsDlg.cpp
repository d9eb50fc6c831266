/*
 * Qt page for the on-screen overlay. It has one enable check box and one caption combo box per
 * camera position, and it holds no selection of its own. Fill reads the widgets, lets
 * FillOverlayPage set them from the context and shows them again. Apply hands the widgets as they
 * stand to ApplyOverlayPage.
 */
#include "settings/qt/OSDSettingsDlg.h"

#include <QEvent>

#include "app/UpdaterContext.h"
#include "settings/qt/ControlBinding.h"
#include "settings/qt/WrappedPageFit.h"
#include "ui_settings_osd_page.h"

namespace {
constexpr int kOsdPageColumns = 90;  // width of the page in average characters
}

OSDSettingsDlg::OSDSettingsDlg(const SettingsServices& services, QWidget* parent)
    : QWidget(parent), services_(services), ui_(std::make_unique<Ui::OSDSettingsDlg>()) {
    ui_->setupUi(this);
    // Fitted once after setupUi, and again by changeEvent on each font change.
    FitWrappedPage(this, kOsdPageColumns);
}

OSDSettingsDlg::~OSDSettingsDlg() = default;

void OSDSettingsDlg::changeEvent(QEvent* event) {
    // A font change alters the average character width, so the page is refit to stay
    // kOsdPageColumns wide.
    if (event->type() == QEvent::FontChange) {
        FitWrappedPage(this, kOsdPageColumns);
    }
    QWidget::changeEvent(event);
}

OverlayPageControls OSDSettingsDlg::ReadControls() const {
    OverlayPageControls controls;
    // Widgets are listed in camera-position order; ShowControls' arrays must keep the same order.
    controls.enable = {ReadState(ui_->IDC_1032), ReadState(ui_->IDC_1033), ReadState(ui_->IDC_1040),
                       ReadState(ui_->IDC_1034)};
    controls.caption = {ReadState(ui_->IDC_1035), ReadState(ui_->IDC_1036), ReadState(ui_->IDC_1037),
                        ReadState(ui_->IDC_1038)};
    return controls;
}

void OSDSettingsDlg::ShowControls(const OverlayPageControls& controls) {
    // Index i of each array must match index i of the lists in ReadControls, or a state lands on
    // another camera's widget.
    QCheckBox* const enable[] = {ui_->IDC_1032, ui_->IDC_1033, ui_->IDC_1040, ui_->IDC_1034};
    QComboBox* const caption[] = {ui_->IDC_1035, ui_->IDC_1036, ui_->IDC_1037, ui_->IDC_1038};
    for (CameraPosition position : kCameraPositions) {
        ShowState(enable[Index(position)], controls.enable[Index(position)]);
        ShowState(caption[Index(position)], controls.caption[Index(position)]);
    }
}

void OSDSettingsDlg::Fill() {
    // Without bound services the widgets stay as they are.
    if (!services_.Bound()) {
        return;
    }
    // Read first so FillOverlayPage starts from what the page shows.
    OverlayPageControls controls = ReadControls();
    FillOverlayPage(*services_.context, controls);
    ShowControls(controls);
}

SettingsOutcome OSDSettingsDlg::Apply() {
    if (!services_.Bound()) {
        return {};
    }
    // There is no stored selection to update, so the outcome is returned as ApplyOverlayPage gives
    // it.
    return ApplyOverlayPage(*services_.context, ReadControls());
}
