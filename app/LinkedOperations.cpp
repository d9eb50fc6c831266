/*
 * Implements the controller's operations by forwarding each one to a single member of the bound
 * subsystems, passing the shared context or catalogue where a free function needs them. The
 * journal operations do nothing when no journal is bound. JournalInstallStart also starts the
 * record preparation when the interface's identity is already known.
 */
#include "app/LinkedOperations.h"

#include "app/UpdaterContext.h"
#include "catalogue/CatalogueChecks.h"
#include "catalogue/CatalogueLookups.h"
#include "catalogue/DatabaseWorker.h"
#include "catalogue/InstallJournal.h"
#include "catalogue/VehicleSearch.h"
#include "link/CommandSet.h"
#include "link/DeviceLink.h"
#include "retrieval/FetchImage.h"

namespace {
// Every command is issued with this same token value, 1.
constexpr std::int32_t kToken = 1;
}

void LinkedOperations::ConnectInterface() {
    s_.link.ConnectInterface(s_.window);
}

bool LinkedOperations::IssueCommand(CommandRequest request) {
    // Any nonzero return from CommandSet counts as issued.
    return s_.commands.IssueCommand(request.type, kToken, request.direction) != 0;
}

void LinkedOperations::StopReportWriter() {
    s_.link.StopWriter();
}

bool LinkedOperations::OdbcDriverPresent() {
    return ::OdbcDriverPresent(s_.catalogue);
}

void LinkedOperations::FillVehicleLists() {
    s_.search.FillVehicleLists();
}

void LinkedOperations::StartDatabaseWorker(std::int32_t operation) {
    s_.databaseWorker.Start(operation);
}

bool LinkedOperations::LoadSelectedSoftware() {
    return ::LoadSelectedSoftware(s_.context, s_.searchPanel, s_.catalogue);
}

bool LinkedOperations::LoadImageDetails() {
    return ::LoadImageDetails(s_.context, s_.catalogue);
}

HidBootloaderLookup LinkedOperations::LookUpHidBootloader() {
    return ::LookUpHidBootloader(s_.context.mfg_id, s_.catalogue);
}

int LinkedOperations::FetchImage() {
    return ::FetchImage(s_.context);
}

// The serial is known only once the interface's configuration has been read in this connection.
void LinkedOperations::JournalInstallStart(bool upgrade) {
    // With no journal bound, the early return also skips PrepareRecord below.
    if (s_.journal == nullptr)
        return;
    const UpdaterContext& c = s_.context;
    const SoftwareRecord& software = c.softwareRecord;
    InstallStart start;
    start.mfg_id = c.mfg_id;
    // Without a known identity, mcu_serial stays empty; a record obtained later supplies the
    // serial through JournalEntrySerial.
    if (c.identityKnown)
        start.mcu_serial = c.mcu_serial;
    start.entry_id = software.id;
    start.sw_id = software.sw_id;
    start.sw_build = software.sw_build;
    start.vehicle_make = software.vehicle_make;
    start.vehicle_model = software.vehicle_model;
    // hidInstall equal to 1 selects the HID bootloader route, and any other value selects the
    // update volume. An upgrade appends to it, giving for example "update volume, upgrade".
    start.route = c.hidInstall == 1 ? u"HID bootloader" : u"update volume";
    if (upgrade)
        start.route += u", upgrade";
    // The row is begun before the record preparation is started.
    s_.journal->BeginInstall(start);
    // An interface in application mode has told who it is: its record is known before the first
    // byte goes to it. One that started in its bootloader gets its record at the record step.
    if (c.identityKnown)
        s_.databaseWorker.PrepareRecord();
}

void LinkedOperations::JournalInstallFlashed() {
    if (s_.journal != nullptr)
        s_.journal->MarkFlashed();
}

void LinkedOperations::JournalInstallEnd(bool succeeded, std::u16string_view outcome) {
    // EndInstall takes an owned string, so the view is copied here.
    if (s_.journal != nullptr)
        s_.journal->EndInstall(succeeded, std::u16string(outcome));
}
