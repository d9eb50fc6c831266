/*
 * Reads the catalogue rows the updater needs, each function through its own short read-only
 * connection with every value bound as a parameter. These are the full software record of the
 * selected search row, the image length and MD5 of the current record, and whether a
 * manufacturer's hardware row marks a HID bootloader. The two loaders write into the context only
 * after their query succeeded and found a row, so a failure leaves it as it was.
 */
#include "catalogue/CatalogueLookups.h"

#include "catalogue/CatalogueValues.h"
#include "catalogue/SoftwareRows.h"
#include "platform/Text.h"

namespace {

// The build clause of the selected row's entry. An entry without a build (NULL, or blank in a text
// column) is found as such: "sw_build=0" misses a NULL, and a blank compares equal to 0 on MariaDB,
// which would also find the entry with build 0. So build 0 also asks for a non-blank value.
void AddBuildClause(const SearchRow& kept, SqlStatement& statement) {
    constexpr char16_t kBlank[] = u"TRIM(CAST(sw_build AS CHAR))=''";
    // The empty flag takes precedence over sw_build: a kept row with the flag set binds no build
    // value at all.
    if (kept.sw_build_empty) {
        statement.text += u"(sw_build IS NULL OR " + std::u16string(kBlank) + u")";
        return;
    }
    statement.text += u"sw_build=?";
    statement.values.push_back(SqlInteger(kept.sw_build));
    if (kept.sw_build == 0) {
        statement.text += u" AND NOT " + std::u16string(kBlank);
    }
}

}  // namespace

bool LoadSelectedSoftware(UpdaterContext& ctx, const SearchPanel& panel, const CatalogueDb& db) {
    const int row = ctx.selectedRow;
    // The row must lie within the panel's results and within SearchRows' 512 slots; a selection of
    // -1 returns false.
    if (row < 0 || row >= panel.ResultCount() || static_cast<std::size_t>(row) >= kMaxSearchRows) {
        return false;
    }
    // The row's full texts: a make longer than the search's 15 characters still names its entry.
    const std::u16string make = panel.ResultText(row, ResultColumn::Make);
    const std::u16string model = panel.ResultText(row, ResultColumn::Model);
    const SearchRow& kept = ctx.SearchRows[static_cast<std::size_t>(row)];
    SqlStatement statement{
        u"SELECT * FROM tolvanesw where vehicle_make=? AND vehicle_model=? AND sw_id=? AND ",
        {make, model, SqlInteger(kept.sw_id)}};
    AddBuildClause(kept, statement);
    statement.text += u" AND mfg_id=?";
    statement.values.push_back(ctx.mfg_id);
    DbError error;
    auto connection = db.Open(OpenMode::ReadOnly, error);
    if (!connection) {
        return false;
    }
    // Rows fill a copy so that a failed or empty query leaves ctx.softwareRecord unchanged; when
    // several rows match, each overwrites the copy and the last one fetched wins.
    SoftwareRecord loaded = ctx.softwareRecord;
    std::int32_t rows = 0;
    const bool ok = connection->Query(
        statement, [&](const OdbcRow& r) { FillSoftwareRecord(r, loaded, ImageDetails::Read); }, rows, error);
    if (!ok || rows == 0) {
        return false;
    }
    ctx.softwareRecord = std::move(loaded);
    return true;
}

bool LoadImageDetails(UpdaterContext& ctx, const CatalogueDb& db) {
    DbError error;
    auto connection = db.Open(OpenMode::ReadOnly, error);
    if (!connection) {
        return false;
    }
    std::uint32_t length = 0;
    std::u16string md5;
    std::int32_t rows = 0;
    const bool ok = connection->Query(
        SqlStatement{u"SELECT SW_LENGTH, SW_MD5 FROM tolvanesw WHERE id=?",
                     {SqlInteger(ctx.softwareRecord.id)}},
        [&](const OdbcRow& r) {
            length = DecimalAs<std::uint32_t>(r.Text("SW_LENGTH"));
            md5 = r.Text("SW_MD5");
        },
        rows, error);
    // Zero rows counts as failure here, so a record id with no catalogue row leaves the old length
    // and MD5 in place.
    if (!ok || rows == 0) {
        return false;
    }
    ctx.softwareRecord.sw_length = length;
    ctx.softwareRecord.sw_md5 = md5;
    return true;
}

HidBootloaderLookup LookUpHidBootloader(const std::u16string& mfgId, const CatalogueDb& db) {
    DbError error;
    auto connection = db.Open(OpenMode::ReadOnly, error);
    if (!connection) {
        return {HidBootloader::LookupFailed, error.message};
    }
    std::int32_t hwHid = 0;
    std::int32_t rows = 0;
    const bool ok = connection->Query(
        SqlStatement{u"SELECT * FROM tolvanehw where mfg_id=?", {mfgId}},
        [&](const OdbcRow& r) { hwHid = DecimalAs<std::int32_t>(r.Text("hw_hid")); }, rows, error);
    if (!ok) {
        return {HidBootloader::LookupFailed, error.message};
    }
    // Zero rows is not a failure: an unknown mfg_id, or any hw_hid other than 1, answers Absent,
    // and the last row decides when several match.
    return {hwHid == 1 ? HidBootloader::Present : HidBootloader::Absent, {}};
}

// LookupFailed also yields false, so this cannot tell an unreachable catalogue from a missing
// bootloader.
bool HasHidBootloader(const std::u16string& mfgId, const CatalogueDb& db) {
    return LookUpHidBootloader(mfgId, db).answer == HidBootloader::Present;
}
