/*
 * Win32 child page for the on-screen overlay, created inside host. It has one enable check box and
 * one caption combo box per camera position. Fill reads them, lets FillOverlayPage set them from
 * the context and shows them again. Apply passes them as read to ApplyOverlayPage.
 */
#include "settings/win32/OSDSettingsDlg.h"

#include "app/UpdaterContext.h"
#include "resources/win32/settings_ids.h"
#include "settings/win32/DialogControls.h"

OSDSettingsDlg::OSDSettingsDlg(const SettingsServices& services, HINSTANCE instance, HWND host)
    : services_(services) {
    Create(instance, IDD_OVERLAY_PAGE, host);
}

OverlayPageControls OSDSettingsDlg::ReadControls() const {
    OverlayPageControls controls;
    for (CameraPosition position : kCameraPositions) {
        // Both arrays are indexed by camera position, so entry i of ENABLE and of CAPTION belong
        // to the same camera.
        controls.enable[Index(position)] = ReadCheckBox(Handle(), OverlayPageIds::ENABLE[Index(position)]);
        controls.caption[Index(position)] = ReadComboBox(Handle(), OverlayPageIds::CAPTION[Index(position)]);
    }
    return controls;
}

void OSDSettingsDlg::ShowControls(const OverlayPageControls& controls) {
    for (CameraPosition position : kCameraPositions) {
        ShowState(Handle(), OverlayPageIds::ENABLE[Index(position)], controls.enable[Index(position)]);
        ShowState(Handle(), OverlayPageIds::CAPTION[Index(position)], controls.caption[Index(position)]);
    }
}

void OSDSettingsDlg::Fill() {
    // Without bound services the controls stay as they are.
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
