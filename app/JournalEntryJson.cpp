/*
 * Turns one install journal entry into an ordered JSON object: the install's start fields, its end
 * state, the record step's state and, when a record was obtained, that record's values in a nested
 * object. UTF-16 text goes through ToUtf8, and ordered_json keeps the keys in the order written
 * here.
 */
#include "app/JournalEntryJson.h"

#include "platform/Text.h"

namespace {
using Json = nlohmann::ordered_json;

Json RecordJson(const InstallRecord& record) {
    return {{"swId", record.sw_id},
            {"swBuild", record.sw_build},
            {"vehicleMake", ToUtf8(record.vehicle_make)},
            {"vehicleModel", ToUtf8(record.vehicle_model)},
            {"updatedBy", record.updated_by},
            {"updateDate", ToUtf8(record.update_date)},
            {"totalUpdates", record.total_updates},
            {"mcuSerial", ToUtf8(record.mcu_serial)}};
}
}  // namespace

// Prefers the record's serial. Otherwise it falls back to the start's serial, which
// JournalInstallStart leaves empty when the identity was not known.
std::u16string JournalEntrySerial(const JournalEntry& entry) {
    return entry.record ? entry.record->mcu_serial : entry.install.mcu_serial;
}

// outcome and ended are JSON null until the entry is finished, so an unfinished row never shows an
// empty string as its outcome.
Json JournalEntryJson(const JournalEntry& e) {
    Json j{{"id", e.id},
           {"time", ToUtf8(e.started)},
           {"model", ToUtf8(e.install.mfg_id)},
           {"serial", ToUtf8(JournalEntrySerial(e))},
           {"swId", e.install.sw_id},
           {"swBuild", e.install.sw_build},
           {"vehicleMake", ToUtf8(e.install.vehicle_make)},
           {"vehicleModel", ToUtf8(e.install.vehicle_model)},
           {"route", ToUtf8(e.install.route)},
           {"finished", e.finished},
           {"succeeded", e.succeeded},
           {"outcome", e.finished ? Json(ToUtf8(e.outcome)) : Json(nullptr)},
           {"ended", e.finished ? Json(ToUtf8(e.ended)) : Json(nullptr)},
           {"record", RecordStateName(e.recordState)},
           {"recordTries", e.recordTries},
           {"recordError", ToUtf8(e.recordError)}};
    // Without a record the recordValues key is absent, not null.
    if (e.record)
        j["recordValues"] = RecordJson(*e.record);
    return j;
}
