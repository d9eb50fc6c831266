#pragma once
// An install as the catalogue's register of serviced interfaces (tolvanedevice) records it: the
// values of its UPDATE, fixed when the install reaches its record step, so that a later retry
// sends exactly what the first attempt sent. The values are absolute (no "total_updates + 1" in
// the statement), so sending a record twice leaves the row as sending it once.
//
// A record also carries the interface's row as it was read before the install (its baseline). The
// UPDATE changes the row only while it still holds that baseline or counts fewer installs than the
// record, so a record sent late never overwrites what another PC recorded for a newer install in
// the meantime.
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/CatalogueDb.h"
#include "catalogue/DeviceRowBaseline.h"
#include "catalogue/SoftwareRecord.h"
#include "platform/Clock.h"

inline constexpr std::int32_t kUpdatedByUpdater = 9;

struct InstallRecord {
    std::uint16_t sw_id = 0;
    std::uint8_t sw_build = 0;
    std::u16string vehicle_make;
    std::u16string vehicle_model;
    std::int32_t updated_by = kUpdatedByUpdater;
    std::u16string update_date;  // local date as month/day/year, "%02d/%02d/%d"
    std::int64_t total_updates = 0;
    std::u16string mcu_serial;  // the row's key
    // The row before the install; unknown when the catalogue could not be read at the time. A
    // record without it changes only a row that counts fewer installs than the record does.
    std::optional<DeviceRowBaseline> before;

    friend bool operator==(const InstallRecord&, const InstallRecord&) = default;
};

// The record of installing software into the interface mcuSerial on the day today. Its count is
// the interface's count plus one, unless that count was read after the flash, which the
// interface counts itself.
InstallRecord MakeInstallRecord(const SoftwareRecord& software, std::uint16_t interfaceCount,
                                bool countIncludesInstall, std::u16string mcuSerial, LocalDate today);

enum class RecordResult {
    Recorded,    // the interface's row holds the record's values
    NoRow,       // the catalogue has no row for the interface: nothing was recorded
    Superseded,  // the row moved on since the baseline (a newer install): left as it is
    Failed,      // a statement failed; error says why
};

// Reads the interface's row as it stands into row (nothing when it has none); false when the query
// failed.
bool ReadDeviceRow(CatalogueConnection& connection, const std::u16string& mcuSerial,
                   std::optional<DeviceRowBaseline>& row, DbError& error);

// Runs the record's compare-and-set UPDATE. MariaDB counts only the rows whose values changed, so
// when none did the row is looked up: a row that already holds the values (a retry after a reply
// lost once the UPDATE had committed) counts as recorded, any other row as superseded.
RecordResult SendInstallRecord(CatalogueConnection& connection, const InstallRecord& record, DbError& error);
