/*
 * Win32 child page for the HDMI settings, created inside host. Fill reads the controls, lets
 * FillHdmiPage set them from the context and shows the result. Apply reads them, takes group A
 * from its radio buttons and passes them to ApplyHdmiPage. The button choice becomes the stored
 * groupA_ only when the apply is not refused.
 */
#include "settings/win32/CHDMIV2SettingsDlg.h"

#include "app/UpdaterContext.h"
#include "resources/win32/settings_ids.h"

CHDMIV2SettingsDlg::CHDMIV2SettingsDlg(const SettingsServices& services, HINSTANCE instance, HWND host)
    : services_(services) {
    Create(instance, IDD_HDMI_PAGE, host);
}

HdmiPageControls CHDMIV2SettingsDlg::ReadControls() const {
    HdmiPageControls controls;
    controls.hdmi = ReadCheckBox(Handle(), HdmiPageIds::HDMI);
    for (CameraPosition position : kCameraPositions) {
        controls.aftermarket[Index(position)] =
            ReadCheckBox(Handle(), HdmiPageIds::AFTERMARKET[Index(position)]);
    }
    controls.factoryRear = ReadCheckBox(Handle(), HdmiPageIds::FACTORY_REAR);
    // The stored selection, not the buttons, so a radio click that was never applied is not
    // reported.
    controls.groupA = groupA_;
    // Sync polarity is a combo box on this page and is read as its selection.
    controls.syncPolarity = ReadComboBox(Handle(), HdmiPageIds::SYNC_POLARITY);
    controls.syncOnGreen = ReadCheckBox(Handle(), HdmiPageIds::SYNC_ON_GREEN);
    controls.parkingLines = ReadCheckBox(Handle(), HdmiPageIds::PARKING_LINES);
    return controls;
}

void CHDMIV2SettingsDlg::ShowControls(const HdmiPageControls& controls) {
    ShowState(Handle(), HdmiPageIds::HDMI, controls.hdmi);
    for (CameraPosition position : kCameraPositions) {
        ShowState(Handle(), HdmiPageIds::AFTERMARKET[Index(position)], controls.aftermarket[Index(position)]);
    }
    ShowState(Handle(), HdmiPageIds::FACTORY_REAR, controls.factoryRear);
    // Stored before the buttons show it, so a later read matches the display.
    groupA_ = controls.groupA;
    groupAButtons_.Show(Handle(), groupA_);
    ShowState(Handle(), HdmiPageIds::SYNC_POLARITY, controls.syncPolarity);
    ShowState(Handle(), HdmiPageIds::SYNC_ON_GREEN, controls.syncOnGreen);
    ShowState(Handle(), HdmiPageIds::PARKING_LINES, controls.parkingLines);
}

void CHDMIV2SettingsDlg::Fill() {
    // Without bound services the page stays as it is.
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
        // An unbound page applies nothing and returns a default outcome.
        return {};
    }
    HdmiPageControls controls = ReadControls();
    // Only Apply reads the radio buttons in place of the stored selection.
    controls.groupA = groupAButtons_.Read(Handle());
    const SettingsOutcome outcome = ApplyHdmiPage(*services_.context, controls);
    // A refused apply leaves the page's selection as it was.
    if (!outcome.Refused()) {
        groupA_ = controls.groupA;
    }
    return outcome;
}
