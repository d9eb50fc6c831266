#include "tools/fault-matrix/TwoPcRounds.h"

#include <array>
#include <memory>

#include "catalogue/CatalogueDb.h"
#include "catalogue/InstallJournal.h"
#include "catalogue/PendingRecordRetry.h"
#include "platform/Text.h"
#include "tests/support/HarnessServers.h"
#include "tests/support/ScratchFolder.h"

namespace {
constexpr char kSerial[] = "7E2C0000-00000000-00000000-0000C0DE";

std::optional<DeviceRowBaseline> ReadRow(const CatalogueDb& catalogue) {
    DbError error;
    std::optional<DeviceRowBaseline> row;
    auto connection = catalogue.Open(OpenMode::ReadOnly, error);
    if (connection)
        ReadDeviceRow(*connection, FromUtf8(kSerial), row, error);
    return row;
}
}  // namespace

TwoPcFigures RunTwoPcRounds(const HarnessServers& servers, int installs, std::mt19937& random) {
    TwoPcFigures figures;
    ScratchFolder folder("telvix-two-pcs");
    servers.DeleteDevice(kSerial);
    servers.InsertDevice(
        HarnessDevice{"QD7720R", kSerial, 1000, 1, "Audi", "A4", "TVSK-2PC-01", 7, 1, "01/01/2025"});
    const CatalogueDb catalogue(servers.catalogueConnection, 5);
    std::array<std::unique_ptr<InstallJournal>, 2> pcs;
    for (int pc = 0; pc < 2; ++pc)
        pcs[pc] = std::make_unique<InstallJournal>(
            folder.Path() / ("pc" + std::to_string(pc)) / "journal.sqlite", nullptr);
    std::int64_t count = 7;    // the interface's own install count
    std::int64_t highest = 7;  // the most installs the row has shown
    auto check = [&] {
        const auto row = ReadRow(catalogue);
        if (row && row->total_updates < highest)
            ++figures.rowsRegressed;
        if (row && row->total_updates > highest)
            highest = row->total_updates;
    };
    for (int i = 0; i < installs; ++i) {
        InstallJournal& journal = *pcs[random() % 2];
        // The install: the row as read when the interface was connected, the record prepared,
        // the software in, then the record step.
        InstallRecord record;
        record.sw_id = static_cast<std::uint16_t>(1000 + random() % 50);
        record.sw_build = 1;
        record.vehicle_make = u"Make " + FromUtf8(std::to_string(i));
        record.vehicle_model = u"Model";
        record.update_date = u"12/13/2026";
        record.total_updates = ++count;
        record.mcu_serial = FromUtf8(kSerial);
        record.before = ReadRow(catalogue);
        journal.BeginInstall(InstallStart{u"QD7720R", record.mcu_serial, 0, record.sw_id, 1,
                                          record.vehicle_make, record.vehicle_model, u"HID bootloader"});
        journal.PrepareRecord(record);
        journal.MarkFlashed();
        const std::int64_t id = journal.SaveRecord(record);
        DbError error;
        auto connection = catalogue.Open(OpenMode::Writable, error);
        if (random() % 2 == 0 && connection) {
            const auto lock = journal.LockSendingFirst();
            SendJournaledRecord(journal, id, record, *connection, JournalNow(), error);
        } else {
            ++figures.recordsLate;
        }
        journal.EndInstall(false, u"-");
        ++figures.installs;
        check();
        // A restart of either PC sends what its journal owes.
        if (random() % 3 == 0) {
            RetryPendingRecords(*pcs[random() % 2], catalogue, nullptr);
            check();
        }
    }
    for (auto& pc : pcs)
        RetryPendingRecords(*pc, catalogue, nullptr);
    check();
    const auto row = ReadRow(catalogue);
    if (!row || row->total_updates != count)
        ++figures.rowsRegressed;  // the newest install is owed by a journal yet not in the row
    servers.DeleteDevice(kSerial);
    return figures;
}
