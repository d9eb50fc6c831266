/*
 * Builds the catalogue record of an install and sends it. MakeInstallRecord fixes the values,
 * ReadDeviceRow reads the interface's row as the baseline, and SendInstallRecord runs the guarded
 * UPDATE. When SendInstallRecord's UPDATE changes no row, it reads the row again to tell a record
 * already stored from a superseded one or a missing row.
 */
#include "catalogue/InstallRecord.h"

#include <cstdio>

#include "catalogue/CatalogueValues.h"
#include "platform/Text.h"

namespace {

// One SELECT serves both ReadDeviceRow and the check after an UPDATE that changed nothing;
// BaselineOf and HoldsRecord read its columns by name.
constexpr char16_t kRowColumns[] =
    u"SELECT sw_id, sw_build, vehicle_make, vehicle_model, update_date, total_updates FROM tolvanedevice "
    u"WHERE mcu_serial=?";

DeviceRowBaseline BaselineOf(const OdbcRow& row) {
    return DeviceRowBaseline{DecimalValue(row.Text("total_updates")), row.Text("update_date"),
                             row.Text("vehicle_make"), row.Text("vehicle_model")};
}

// True only when sw_id, sw_build and all four baseline fields equal the record's own values.
bool HoldsRecord(const OdbcRow& row, const InstallRecord& record) {
    return DecimalValue(row.Text("sw_id")) == record.sw_id &&
           DecimalValue(row.Text("sw_build")) == record.sw_build &&
           BaselineOf(row) == DeviceRowBaseline{record.total_updates, record.update_date, record.vehicle_make,
                                                record.vehicle_model};
}

// The UPDATE with its guard: the row still as it was before the install, or a row that counts
// fewer installs than this record. The interface counts its own installs, so of two records of
// one interface the newer one counts more: when two PCs both send late, the newer install wins
// whichever arrives first, and a row the catalogue counts differently from the interface is
// still replaced while nobody else changed it.
SqlStatement GuardedUpdate(const InstallRecord& record) {
    SqlStatement update{
        u"UPDATE tolvanedevice SET sw_id=?, sw_build=?, vehicle_make=?, vehicle_model=?, updated_by=?, "
        u"update_date=?, total_updates=? WHERE mcu_serial=? AND ",
        {SqlInteger(record.sw_id), SqlInteger(record.sw_build), record.vehicle_make, record.vehicle_model,
         SqlInteger(record.updated_by), record.update_date, SqlInteger(record.total_updates),
         record.mcu_serial}};
    // With a baseline, COALESCE lets a NULL column match empty text. Example: baseline count 4 and
    // record count 5 replace a row still at 4 with the same date, make and model; a row another PC
    // already set to 5 stays as it is.
    if (record.before) {
        update.text +=
            u"((total_updates=? AND COALESCE(update_date,'')=? AND COALESCE(vehicle_make,'')=? AND "
            u"COALESCE(vehicle_model,'')=?) OR total_updates<?)";
        const DeviceRowBaseline& before = *record.before;
        update.values.insert(update.values.end(), {SqlInteger(before.total_updates), before.update_date,
                                                   before.vehicle_make, before.vehicle_model});
    } else {
        update.text += u"total_updates<?";
    }
    // Both branches end on total_updates<?, so the record's own count is always the last
    // parameter.
    update.values.push_back(SqlInteger(record.total_updates));
    return update;
}

}  // namespace

InstallRecord MakeInstallRecord(const SoftwareRecord& software, std::uint16_t interfaceCount,
                                bool countIncludesInstall, std::u16string mcuSerial, LocalDate today) {
    char date[32];
    // Month and day are padded to two digits; the year is not.
    std::snprintf(date, sizeof date, "%02d/%02d/%d", today.month, today.day, today.year);
    InstallRecord record;
    record.sw_id = software.sw_id;
    record.sw_build = software.sw_build;
    record.vehicle_make = software.vehicle_make;
    record.vehicle_model = software.vehicle_model;
    record.update_date = FromUtf8(date);
    // Example: a count of 4 read before the flash gives 5, while a count read after it already
    // includes this install and stays 4. Widening first keeps 65535 plus one from wrapping.
    record.total_updates = std::int64_t{interfaceCount} + (countIncludesInstall ? 0 : 1);
    record.mcu_serial = std::move(mcuSerial);
    return record;
}

bool ReadDeviceRow(CatalogueConnection& connection, const std::u16string& mcuSerial,
                   std::optional<DeviceRowBaseline>& row, DbError& error) {
    // Reset first, so a serial with no row leaves row empty; with several rows the last one read
    // wins.
    row.reset();
    std::int32_t rows = 0;
    return connection.Query(
        SqlStatement{kRowColumns, {mcuSerial}}, [&](const OdbcRow& found) { row = BaselineOf(found); }, rows,
        error);
}

RecordResult SendInstallRecord(CatalogueConnection& connection, const InstallRecord& record, DbError& error) {
    std::int64_t changed = -1;
    if (!connection.Change(GuardedUpdate(record), error, &changed)) {
        return RecordResult::Failed;
    }
    // A count of 0, or -1 when the driver could not tell, falls through to reading the row.
    if (changed > 0) {
        return RecordResult::Recorded;
    }
    std::int32_t rows = 0;
    bool holds = false;
    if (!connection.Query(
            SqlStatement{kRowColumns, {record.mcu_serial}},
            [&](const OdbcRow& row) { holds = HoldsRecord(row, record); }, rows, error)) {
        return RecordResult::Failed;
    }
    if (rows == 0) {
        return RecordResult::NoRow;
    }
    // holds reflects the last row read; a row with other values counts as moved on.
    return holds ? RecordResult::Recorded : RecordResult::Superseded;
}
