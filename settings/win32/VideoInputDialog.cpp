/*
 * Win32 dialog for the video inputs, shared by each VideoDialog kind with the template the caller
 * names. kind_ decides how many input combo boxes are read and shown. Each showing fills the
 * controls from the context's deviceConfig. Accept passes the controls and the kind to
 * AcceptVideoSettingsDialog. The dialog then hides unless ShowRefusal returns true.
 */
#include "settings/win32/VideoInputDialog.h"

#include "app/UpdaterContext.h"
#include "settings/DialogActions.h"
#include "settings/win32/DialogControls.h"
#include "settings/win32/RefusalMessage.h"

VideoInputDialog::VideoInputDialog(const SettingsServices& services, VideoDialog kind, HINSTANCE instance,
                                   int templateId, HWND owner)
    : services_(services), kind_(kind) {
    Create(instance, templateId, owner);
}

void VideoInputDialog::OnShowing() {
    // Every showing refills from deviceConfig, so edits that were never accepted are replaced.
    Fill();
}

bool VideoInputDialog::OnCommand(int id, int code) {
    // Only a click on Accept is handled; every other command is returned as unhandled.
    if (id == VideoSettingsIds::ACCEPT && code == BN_CLICKED) {
        OnAccept();
        return true;
    }
    return false;
}

VideoInputControls VideoInputDialog::ReadControls() const {
    VideoInputControls controls;
    // Only the first InputCount(kind_) boxes are read; the remaining entries of controls.inputs
    // keep their default values.
    for (int i = 0; i < InputCount(kind_); ++i) {
        const auto index = static_cast<std::size_t>(i);
        controls.inputs[index] = ReadComboBox(Handle(), VideoSettingsIds::INPUTS[index]);
    }
    controls.syncPolarity = ReadComboBox(Handle(), VideoSettingsIds::SYNC_POLARITY);
    controls.parkingLines = ReadCheckBox(Handle(), VideoSettingsIds::PARKING_LINES);
    controls.videoInMotion = ReadCheckBox(Handle(), VideoSettingsIds::VIDEO_IN_MOTION);
    controls.syncOnGreen = ReadCheckBox(Handle(), VideoSettingsIds::SYNC_ON_GREEN);
    return controls;
}

void VideoInputDialog::ShowControls(const VideoInputControls& controls) {
    // Same count as ReadControls, so boxes beyond the kind's inputs are left untouched.
    for (int i = 0; i < InputCount(kind_); ++i) {
        const auto index = static_cast<std::size_t>(i);
        ShowState(Handle(), VideoSettingsIds::INPUTS[index], controls.inputs[index]);
    }
    ShowState(Handle(), VideoSettingsIds::SYNC_POLARITY, controls.syncPolarity);
    ShowState(Handle(), VideoSettingsIds::PARKING_LINES, controls.parkingLines);
    ShowState(Handle(), VideoSettingsIds::VIDEO_IN_MOTION, controls.videoInMotion);
    ShowState(Handle(), VideoSettingsIds::SYNC_ON_GREEN, controls.syncOnGreen);
}

void VideoInputDialog::Fill() {
    if (!services_.Bound()) {
        return;
    }
    VideoInputControls controls = ReadControls();
    // kind_ tells FillVideoInputs which input set the controls belong to.
    FillVideoInputs(services_.context->deviceConfig, kind_, controls);
    ShowControls(controls);
}

void VideoInputDialog::OnAccept() {
    if (services_.Bound() &&
        ShowRefusal(services_, AcceptVideoSettingsDialog(*services_.context, ReadControls(), kind_))) {
        return;  // the dialog stays open as it was
    }
    // Reached when unbound or when ShowRefusal returns false.
    Hide();
}
