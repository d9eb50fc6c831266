/*
 * Win32 child page for the LVDS settings, created inside host. It has four aftermarket and four
 * factory boxes, one of each per camera position, plus radio groups A and B. Fill reads the
 * controls, lets FillLvdsPage set them and shows the result. Apply takes both groups from their
 * buttons and keeps them only when ApplyLvdsPage does not refuse.
 */
#include "settings/win32/CLVDSSettingDlg.h"

#include "app/UpdaterContext.h"
#include "resources/win32/settings_ids.h"

CLVDSSettingDlg::CLVDSSettingDlg(const SettingsServices& services, HINSTANCE instance, HWND host)
    : services_(services) {
    Create(instance, IDD_LVDS_PAGE, host);
}

LvdsPageControls CLVDSSettingDlg::ReadControls() const {
    LvdsPageControls controls;
    // modelCode_ has no control on this page and is passed through as the page holds it.
    controls.modelCode = modelCode_;
    controls.hdmi = ReadCheckBox(Handle(), LvdsPageIds::HDMI);
    for (CameraPosition position : kCameraPositions) {
        controls.aftermarket[Index(position)] =
            ReadCheckBox(Handle(), LvdsPageIds::AFTERMARKET[Index(position)]);
        controls.factory[Index(position)] = ReadCheckBox(Handle(), LvdsPageIds::FACTORY[Index(position)]);
    }
    // Stored selections: a radio click counts only once Apply takes it.
    controls.groupA = groupA_;
    controls.groupB = groupB_;
    return controls;
}

void CLVDSSettingDlg::ShowControls(const LvdsPageControls& controls) {
    ShowState(Handle(), LvdsPageIds::HDMI, controls.hdmi);
    for (CameraPosition position : kCameraPositions) {
        ShowState(Handle(), LvdsPageIds::AFTERMARKET[Index(position)], controls.aftermarket[Index(position)]);
        ShowState(Handle(), LvdsPageIds::FACTORY[Index(position)], controls.factory[Index(position)]);
    }
    // Stored before the buttons show them, so a later read matches the display.
    groupA_ = controls.groupA;
    groupB_ = controls.groupB;
    groupAButtons_.Show(Handle(), groupA_);
    groupBButtons_.Show(Handle(), groupB_);
}

void CLVDSSettingDlg::Fill() {
    if (!services_.Bound()) {
        // Without bound services the page stays as it is.
        return;
    }
    // Read first so FillLvdsPage starts from what the page shows.
    LvdsPageControls controls = ReadControls();
    FillLvdsPage(*services_.context, controls);
    ShowControls(controls);
}

SettingsOutcome CLVDSSettingDlg::Apply() {
    if (!services_.Bound()) {
        return {};
    }
    // The user's radio choice becomes the page's selection only when the page is applied.
    LvdsPageControls controls = ReadControls();
    controls.groupA = groupAButtons_.Read(Handle());
    controls.groupB = groupBButtons_.Read(Handle());
    const SettingsOutcome outcome = ApplyLvdsPage(*services_.context, controls);
    // A refused apply keeps the earlier selections, so the next read reports them.
    if (!outcome.Refused()) {
        groupA_ = controls.groupA;
        groupB_ = controls.groupB;
    }
    return outcome;
}
