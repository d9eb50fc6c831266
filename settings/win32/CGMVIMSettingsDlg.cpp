/*
 * Win32 dialog for the per-camera switches and video in motion. Each showing reads the check
 * boxes, lets FillVimSettings set them from the context's deviceConfig and shows them again.
 * Accept passes the boxes as read to AcceptVimSettingsDialog. The dialog then hides unless
 * ShowRefusal returns true.
 */
#include "settings/win32/CGMVIMSettingsDlg.h"

#include "app/UpdaterContext.h"
#include "resources/win32/settings_ids.h"
#include "settings/DialogActions.h"
#include "settings/win32/DialogControls.h"
#include "settings/win32/RefusalMessage.h"

CGMVIMSettingsDlg::CGMVIMSettingsDlg(const SettingsServices& services, HINSTANCE instance, HWND owner)
    : services_(services) {
    Create(instance, IDD_VIM_SETTINGS, owner);
}

void CGMVIMSettingsDlg::OnShowing() {
    // Unbound services leave the boxes as they were.
    if (!services_.Bound()) {
        return;
    }
    VimControls controls = ReadControls();
    FillVimSettings(services_.context->deviceConfig, controls);
    ShowControls(controls);
}

bool CGMVIMSettingsDlg::OnCommand(int id, int code) {
    // Only a click on Accept is handled; every other command is returned as unhandled.
    if (id == VimSettingsIds::ACCEPT && code == BN_CLICKED) {
        OnAccept();
        return true;
    }
    return false;
}

VimControls CGMVIMSettingsDlg::ReadControls() const {
    VimControls controls;
    for (CameraPosition position : kCameraPositions) {
        // One check box per camera position, found through VimSettingsIds::CAMERA.
        controls.camera[Index(position)] = ReadCheckBox(Handle(), VimSettingsIds::CAMERA[Index(position)]);
    }
    controls.videoInMotion = ReadCheckBox(Handle(), VimSettingsIds::VIDEO_IN_MOTION);
    return controls;
}

void CGMVIMSettingsDlg::ShowControls(const VimControls& controls) {
    for (CameraPosition position : kCameraPositions) {
        ShowState(Handle(), VimSettingsIds::CAMERA[Index(position)], controls.camera[Index(position)]);
    }
    ShowState(Handle(), VimSettingsIds::VIDEO_IN_MOTION, controls.videoInMotion);
}

void CGMVIMSettingsDlg::OnAccept() {
    // Unbound services skip the accept and only hide the dialog.
    if (services_.Bound() &&
        ShowRefusal(services_, AcceptVimSettingsDialog(*services_.context, ReadControls()))) {
        return;  // the dialog stays open as it was
    }
    // Reached when unbound or when ShowRefusal returns false.
    Hide();
}
