// What the device area and the search area show for the link mode and for the three views of the
// device information.
#include "app/ControllerTexts.h"
#include "app/MainController.h"
#include "platform/Text.h"

namespace {
// A vehicle text read back longer than 99 characters keeps only its first 99 before the year range
// is added.
constexpr std::size_t kVehicleTextReadBack = 99;

std::u16string Text(std::u16string_view text) {
    return std::u16string(text);
}

// Why no interface is connected, as far as the last connect attempt could tell.
std::u16string NotConnectedText(const UpdaterContext& context) {
    // A refused report length takes precedence over a denied interface path. A non-empty denied
    // path gives the permission text, and neither case gives plain "Device disconnected".
    if (context.refusedReportLength != 0) {
        return Text(texts::kReportLengthBefore) + FromUtf8(std::to_string(context.refusedReportLength)) +
               Text(texts::kReportLengthAfter);
    }
    return Text(context.deniedInterfacePath.empty() ? texts::kDeviceDisconnected
                                                    : texts::kDevicePermissionDenied);
}
}  // namespace

// Maps the link mode to the device and search areas. Application mode only enables the vehicle
// lists and leaves the status text as it is. Not-connected clears the vehicle and features texts
// and the search results, and disables installing.
void MainController::ShowLinkStatus() {
    DeviceAreaPort& device = ports_.deviceArea;
    SearchAreaPort& search = ports_.searchArea;
    switch (context_.iUsbConnectSts) {
        case USB_APPLICATION:
            device.SetStatusIcon(ICON_USB_APPLICATION);
            search.EnableVehicleLists(true);
            break;
        case USB_MASS_STORAGE:
        case USB_BOOTLOADER:
            device.SetStatusIcon(ICON_USB_LOADER);
            device.SetStatusText(Text(texts::kReadyForDownload));
            search.EnableVehicleLists(false);
            search.EnableSearch(false);
            device.ShowSettingsButton(false);
            break;
        case USB_NOT_CONNECTED:
            device.SetStatusIcon(ICON_USB_DISCONNECTED);
            device.SetVehicleText(u"");
            device.SetFeaturesText(u"");
            device.SetStatusText(NotConnectedText(context_));
            ports_.searchPanel.ClearResults();
            search.EnableVehicleLists(false);
            search.EnableSearch(false);
            ports_.searchPanel.EnableInstall(false);
            device.ShowSettingsButton(false);
            device.ShowFeatureButton(false);
            break;
        default:  // connecting: nothing changes
            break;
    }
}

void MainController::ShowDeviceInfo(DeviceInfoView view) {
    DeviceAreaPort& device = ports_.deviceArea;
    switch (view) {
        case INFO_IDENTITY: {
            const DeviceConfig& config = context_.deviceConfig;
            // The vehicle text is make, a space, then model, both widened from Latin-1.
            device.SetVehicleText(WidenLatin1(config.vehicleMake()) + u" " +
                                  WidenLatin1(config.vehicleModel()));
            device.SetFeaturesText(u"");
            device.SetStatusText(Text(texts::kInitializing));
            // The settings button follows CAP_VIDEO_SETTINGS, and the feature button is both shown
            // and enabled by CAP_FEATURES.
            device.ShowSettingsButton(config.has(CAP_VIDEO_SETTINGS));
            const bool features = config.has(CAP_FEATURES);
            device.ShowFeatureButton(features);
            device.EnableFeatureButton(features);
            break;
        }
        case INFO_SOFTWARE: {
            const SoftwareRecord& record = context_.softwareRecord;
            // The software view builds on the vehicle text already on screen, so INFO_IDENTITY has
            // to run first; a text of "Make Model" becomes "Make Model 2010-2014" for those years.
            std::u16string vehicle = device.VehicleText();
            if (vehicle.size() > kVehicleTextReadBack)
                vehicle.resize(kVehicleTextReadBack);
            device.SetVehicleText(vehicle + u" " + record.vehicle_year_from + u"-" + record.vehicle_year_to);
            device.SetFeaturesText(record.sw_description);
            device.SetStatusText(context_.label_serial);
            ports_.searchArea.EnableSearch(true);
            break;
        }
        case INFO_LOADER:
            // The loader view has no vehicle to show, so the status carries mfg_id and both device
            // buttons are hidden.
            device.SetVehicleText(u"");
            device.SetFeaturesText(u"");
            device.SetStatusText(context_.mfg_id);
            device.ShowSettingsButton(false);
            device.ShowFeatureButton(false);
            ports_.searchArea.EnableSearch(true);
            break;
    }
}
