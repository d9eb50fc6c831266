/*
 * Binds the abstract controller operations to concrete subsystems. LinkedSubsystems bundles
 * references to the objects the operations forward to, and LinkedOperations keeps its own copy of
 * that bundle.
 */
#pragma once
// The controller's operations bound to the real subsystems: the device link, the command set,
// the catalogue and the image fetch. Window thread only.
#include <functional>

#include "app/ControllerOperations.h"

struct UpdaterContext;
class DeviceLink;
class LinkWindow;
class CommandSet;
class CatalogueDb;
class DatabaseWorker;
class VehicleSearch;
class SearchPanel;
class InstallJournal;

// Every member but journal is a reference, so the referred objects must outlive the
// LinkedOperations that holds them. The catalogue and search panel are only read.
struct LinkedSubsystems {
    UpdaterContext& context;
    DeviceLink& link;
    LinkWindow& window;
    CommandSet& commands;
    const CatalogueDb& catalogue;
    DatabaseWorker& databaseWorker;
    VehicleSearch& search;
    const SearchPanel& searchPanel;
    // May stay null; each journal operation then does nothing.
    InstallJournal* journal = nullptr;
};

class LinkedOperations final : public ControllerOperations {
  public:
    // Copying the bundle copies the references, not the subsystems they refer to.
    explicit LinkedOperations(LinkedSubsystems subsystems) : s_(subsystems) {}

    void ConnectInterface() override;
    bool IssueCommand(CommandRequest request) override;
    void StopReportWriter() override;
    bool OdbcDriverPresent() override;
    void FillVehicleLists() override;
    void StartDatabaseWorker(std::int32_t operation) override;
    bool LoadSelectedSoftware() override;
    bool LoadImageDetails() override;
    HidBootloaderLookup LookUpHidBootloader() override;
    int FetchImage() override;
    void JournalInstallStart(bool upgrade) override;
    void JournalInstallEnd(bool succeeded, std::u16string_view outcome) override;
    void JournalInstallFlashed() override;

  private:
    LinkedSubsystems s_;
};
