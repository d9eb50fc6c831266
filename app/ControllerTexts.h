/*
 * Fixed texts the controller shows in the device area, in message boxes and in the progress
 * dialog. Each is a std::u16string_view over a string literal, so the view stays valid for the
 * whole run. Callers that build a longer text copy the parts into a std::u16string first, as the
 * status line for a refused report length and the database error with its record line do.
 */
#pragma once
// The controller's fixed texts, exactly as the user sees them.
#include <string_view>

namespace texts {
inline constexpr std::u16string_view kNoInternet =
    u"No Internet Connection Dected! The connection is required for utilizing this software";
inline constexpr std::u16string_view kInstallConnector =
    u"   This program requires MySQL datasource connector\n\n   Do you want to install it?";
inline constexpr std::u16string_view kObsoleteSoftware =
    u"   This device has obsolete software version\n   It's strongly recommended that you upgrade to a "
    u"newer version\n\n   Do you want to upgrade?";
inline constexpr std::u16string_view kConnectorInstaller = u"odbc/mysql-connector-odbc-5.1.11-win32.msi";

inline constexpr std::u16string_view kNonAvailable = u"Non available";
// NotConnectedText falls back to this only when the last connect attempt recorded neither a
// refused report length nor a denied interface path.
inline constexpr std::u16string_view kDeviceDisconnected = u"Device disconnected";
// Shown instead of kDeviceDisconnected when an interface is attached but may not be opened.
inline constexpr std::u16string_view kDevicePermissionDenied =
    u"Interface found, but permission denied: install the udev rule 70-telvix-interface.rules and "
    u"attach the interface again";
// Shown instead of kDeviceDisconnected when the interface asks for another report length than
// 65 bytes; the length it asks for stands between the two parts.
inline constexpr std::u16string_view kReportLengthBefore = u"Interface found, but it takes ";
// With a refused length of 64, the status reads "Interface found, but it takes 64-byte reports
// instead of 65: this interface or its driver is not supported".
inline constexpr std::u16string_view kReportLengthAfter =
    u"-byte reports instead of 65: this interface or its driver is not supported";
// Set as the device status when the link is in its update volume or its bootloader, with the
// vehicle lists and search disabled.
inline constexpr std::u16string_view kReadyForDownload = u"Ready for download";
// The identity view shows this until the software view replaces the status with the label serial.
inline constexpr std::u16string_view kInitializing = u"Initializing";

inline constexpr std::u16string_view kSettingsUpdated = u"Device settings have been successfully updated";
inline constexpr std::u16string_view kSettingsWriteError =
    u"Write error! Device flash memory cannot be updated";
inline constexpr std::u16string_view kOsdUpdated = u"OSD settings have been successfully updated";
inline constexpr std::u16string_view kOsdWriteError = u"Write error! OSD settings cannot be updated";

inline constexpr std::u16string_view kFeaturesRead = u"Click Accept to Start Programming";
inline constexpr std::u16string_view kFeaturesReadError = u"Read error!Con not read Features options.";
inline constexpr std::u16string_view kFeaturesWriteError = u"Write error! Device features cannot be updated.";
inline constexpr std::u16string_view kFeaturesUpdated = u"Device features have been successfully updated";
inline constexpr std::u16string_view kFeaturesUpdateFailed = u"Features update failed!";
// There are four entries, so any index used on this array must lie in 0 to 3.
inline constexpr std::u16string_view kProgrammingErrors[] = {u"Wrong OBD optio", u"Incorrect VIN number",
                                                             u"OBD Authorization error", u"Diagnostic error"};

// The step texts go to Step with a bar position: availability at 0, rebooting at 13, downloading
// at 26 (flash progress then writes its own text from 26 to 39), device initialization at 39,
// database at 52, integrity at 91 and installed at 100.
inline constexpr std::u16string_view kStepAvailability = u"Verifying software availability";
inline constexpr std::u16string_view kStepRebooting = u"Rebooting device";
inline constexpr std::u16string_view kStepDownloading = u"Downloading software";
inline constexpr std::u16string_view kStepWaitInit = u"Waiting for device initialization";
inline constexpr std::u16string_view kStepDatabase = u"Updating database";
inline constexpr std::u16string_view kStepMemory = u"Updating device memory";
inline constexpr std::u16string_view kStepVerifyMemory = u"Verifying device memory";
inline constexpr std::u16string_view kStepIntegrity = u"Verifiyng data integrity";
inline constexpr std::u16string_view kStepInstalled = u"Software has been successfully installed";

inline constexpr std::u16string_view kErrorNotFound = u"ERROR: Requested software not found";
inline constexpr std::u16string_view kErrorDownload = u"ERROR: Download failed";
// CheckIntegrity shows this with a second line naming the record's fate, and it is also the
// outcome written to the install journal.
inline constexpr std::u16string_view kErrorDatabase = u"ERROR: Can't update database";
inline constexpr std::u16string_view kErrorMemory = u"ERROR: Can't update device memory";
inline constexpr std::u16string_view kErrorVerify = u"ERROR: Device memory can't be verified";
inline constexpr std::u16string_view kErrorUpdate = u"ERROR: Update failed";
// Our own: the second line under the database error, saying what became of the install's record.
inline constexpr std::u16string_view kRecordPending =
    u"The install record is pending: it is kept and sent to the catalogue again.";
// CheckIntegrity chooses the second line from recordFate: pending, superseded and refused each
// have their own text, and any other value gets this one.
inline constexpr std::u16string_view kRecordNotKept =
    u"The install record was not kept: the install journal cannot be used.";
inline constexpr std::u16string_view kRecordSuperseded =
    u"The install record was not sent: the catalogue already holds a newer install of this interface.";
inline constexpr std::u16string_view kRecordRefused =
    u"The install record was refused by the catalogue and is not sent again.";
// Our own: the catalogue could not say how the model is flashed; the driver's message follows.
inline constexpr std::u16string_view kErrorCatalogue = u"ERROR: Catalogue not reachable";
}  // namespace texts
