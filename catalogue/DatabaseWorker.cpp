/*
 * Runs one catalogue operation on a worker thread and reports it through ctx.dbResult. Start
 * copies what the run needs from the context into a DatabaseRunInput on the calling thread, saving
 * an install record to the journal first when one is configured. It then stores DB_BUSY and
 * launches a thread that opens one writable connection, dispatches through Operation, closes the
 * connection and stores DB_DONE or DB_FAILED last, with release order. Start and the destructor
 * join the previous thread, so one run exists at a time.
 */
#include "catalogue/DatabaseWorker.h"

#include "catalogue/CatalogueValues.h"
#include "catalogue/InstallJournal.h"
#include "catalogue/PendingRecordRetry.h"
#include "catalogue/SoftwareRows.h"
#include "platform/DiagnosticsLog.h"
#include "platform/Text.h"

namespace {

// Reads only its input; writes its outputs into the context.
class Operation {
  public:
    // Holds references only; the input, connection and hooks must outlive Run.
    Operation(UpdaterContext& ctx, const DatabaseRunInput& input, CatalogueConnection& connection,
              const DatabaseWorkerHooks& hooks)
        : ctx_(ctx), input_(input), connection_(connection), hooks_(hooks) {}

    // False when a statement failed (or the install record found no row).
    bool Run() {
        switch (input_.operation) {
            case DB_OP_CURRENT_SOFTWARE:
                // The label lookup runs only when the software query succeeded.
                return CurrentSoftware() && LabelSerial();
            case DB_OP_LABEL_SERIAL:
                return LabelSerial();
            case DB_OP_RECORD_INSTALL:
                return RecordInstall();
            case DB_OP_LOAD_UPGRADE:
                return LoadUpgrade();
            default:
                return false;
        }
    }

  private:
    bool CurrentSoftware() {
        SoftwareRecord& record = ctx_.softwareRecord;
        // The text fields are cleared so a query with no row leaves them empty, not holding the
        // previous record; sw_valid_status is not cleared and keeps its old value then.
        record.sw_description.clear();
        record.vehicle_year_from.clear();
        record.vehicle_year_to.clear();
        const SqlStatement statement{
            u"SELECT sw_description, sw_valid_status, vehicle_year_from, vehicle_year_to FROM tolvanesw "
            u"where "
            u"mfg_id=? AND sw_id=? AND sw_build=? AND vehicle_make=? AND vehicle_model=?",
            {input_.mfgId, SqlInteger(input_.softwareId), SqlInteger(input_.softwareBuild),
             input_.vehicleMake, input_.vehicleModel}};
        std::int32_t rows = 0;
        // Success needs no row: zero matches returns true with the cleared fields.
        return connection_.Query(
            statement,
            [&](const OdbcRow& row) {
                record.sw_description = row.Text("sw_description");
                record.sw_valid_status = DecimalAs<std::uint8_t>(row.Text("sw_valid_status"));
                record.vehicle_year_from = row.Text("vehicle_year_from");
                record.vehicle_year_to = row.Text("vehicle_year_to");
            },
            rows, error_);
    }

    // The row's install columns come with the label: they are the baseline of the next install's
    // record, read before that install begins.
    bool LabelSerial() {
        ctx_.label_serial.clear();
        ctx_.deviceRow.reset();
        // Set before the query so the baseline is tied to the serial it was read for; CopyRunInput
        // uses it only when that serial equals the current mcu_serial.
        ctx_.deviceRowSerial = input_.mcuSerial;
        std::int32_t rows = 0;
        const bool ok = connection_.Query(
            SqlStatement{u"SELECT label_serial, total_updates, update_date, vehicle_make, vehicle_model FROM "
                         u"tolvanedevice WHERE mcu_serial=?",
                         {input_.mcuSerial}},
            [&](const OdbcRow& row) {
                ctx_.label_serial = row.Text("label_serial");
                ctx_.deviceRow =
                    DeviceRowBaseline{DecimalValue(row.Text("total_updates")), row.Text("update_date"),
                                      row.Text("vehicle_make"), row.Text("vehicle_model")};
            },
            rows, error_);
        // On failure the serial is cleared so no half-read baseline is ever matched; a successful
        // query with no row keeps the serial while deviceRow stays empty.
        if (!ok) {
            ctx_.deviceRowSerial.clear();
        }
        // Stored even on failure, when it holds the rows fetched before the error, or 0 if the
        // statement never ran.
        ctx_.dbRowCount = rows;
        return ok;
    }

    // An UPDATE that changes no row is a failure: the install would go unrecorded. A failed
    // record stays pending in the journal for a retry; a journal that cannot tell the record's
    // state is a failure too, never taken as "already sent".
    bool RecordInstall() {
        // A journalId of 0 means no entry was saved, so the record goes unjournaled even when a
        // journal exists.
        InstallJournal* journal = input_.journalId != 0 ? hooks_.journal : nullptr;
        RecordOutcome outcome = RecordOutcome::Failed;
        if (journal != nullptr) {
            // The returned guard lives to the end of this branch, so the state check, the baseline
            // save and the sending all happen under it.
            const auto sending = journal->LockSendingFirst();
            const std::optional<RecordState> state = journal->StateOf(input_.journalId);
            // An unreadable state leaves the outcome Failed, never taken as already sent.
            if (!state) {
                error_.message = u"the install journal cannot be read";
            } else if (*state != RecordState::Pending) {
                outcome = *state == RecordState::Recorded ? RecordOutcome::Recorded  // a retry pass sent it
                                                          : RecordOutcome::Superseded;
            } else {
                InstallRecord record = input_.record;
                // A baseline is read only when the input lacks one, and saved to the journal only
                // when the read succeeded and found a row; a failed read does not stop the
                // sending.
                if (!record.before && ReadBaseline(record) && record.before) {
                    journal->SaveBaseline(input_.journalId, *record.before);
                }
                outcome = SendJournaledRecord(*journal, input_.journalId, record, connection_, JournalNow(),
                                              error_);
            }
        } else {
            outcome = SendUnjournaled();
        }
        // Failed counts as pending only when the journal was used: Failed with journalId 0 gives
        // RECORD_FATE_NONE.
        ctx_.recordFate = FateOf(outcome, journal != nullptr);
        if (outcome != RecordOutcome::Recorded && hooks_.log != nullptr) {
            hooks_.log->Write("catalogue",
                              "the install record of interface " + ToUtf8(input_.record.mcu_serial) +
                                  " was not taken: " + ToUtf8(error_.message) +
                                  (ctx_.recordFate == RECORD_FATE_PENDING ? "; the journal keeps it" : ""));
        }
        return outcome == RecordOutcome::Recorded;
    }

    static std::int32_t FateOf(RecordOutcome outcome, bool journaled) {
        switch (outcome) {
            case RecordOutcome::Recorded:
                return RECORD_FATE_NONE;
            case RecordOutcome::Superseded:
                return RECORD_FATE_SUPERSEDED;
            case RecordOutcome::Refused:
                return RECORD_FATE_REFUSED;
            case RecordOutcome::Failed:
                break;
        }
        // Only Failed reaches this line.
        return journaled ? RECORD_FATE_PENDING : RECORD_FATE_NONE;
    }

    // An interface that started in its bootloader was not looked up before its install: its row
    // as it is now, just before the record's first sending, is what the record replaces.
    bool ReadBaseline(InstallRecord& record) {
        return ReadDeviceRow(connection_, record.mcu_serial, record.before, error_);
    }

    RecordOutcome SendUnjournaled() {
        InstallRecord record = input_.record;
        // Unlike the journaled path, a failed baseline read here stops the sending and the outcome
        // is Failed.
        if (!record.before && !ReadBaseline(record)) {
            return RecordOutcome::Failed;
        }
        switch (SendInstallRecord(connection_, record, error_)) {
            case RecordResult::Recorded:
                return RecordOutcome::Recorded;
            // NoRow is a failure, not a refusal, so an unjournaled record with no device row ends
            // with RECORD_FATE_NONE.
            case RecordResult::NoRow:
                error_.message = u"no such interface";
                return RecordOutcome::Failed;
            case RecordResult::Superseded:
                error_.message = u"the catalogue holds a newer install of the interface";
                return RecordOutcome::Superseded;
            case RecordResult::Failed:
                break;
        }
        return RecordOutcome::Failed;
    }

    bool LoadUpgrade() {
        // Only entries with a non-zero sw_valid_status are offered; each matching row is filled
        // into the same softwareRecord in turn, so the last fetched remains, without image
        // details.
        const SqlStatement statement{
            u"SELECT * FROM tolvanesw where mfg_id=? AND sw_id=? AND sw_valid_status <> 0 AND vehicle_make=? "
            u"AND "
            u"vehicle_model=?",
            {input_.mfgId, SqlInteger(input_.softwareId), input_.vehicleMake, input_.vehicleModel}};
        std::int32_t rows = 0;
        const bool ok = connection_.Query(
            statement,
            [&](const OdbcRow& row) { FillSoftwareRecord(row, ctx_.softwareRecord, ImageDetails::Skip); },
            rows, error_);
        // A count of 0 with ok true means no upgrade matched.
        ctx_.dbRowCount = rows;
        return ok;
    }

    UpdaterContext& ctx_;
    const DatabaseRunInput& input_;
    CatalogueConnection& connection_;
    const DatabaseWorkerHooks& hooks_;
    DbError error_;
};

}  // namespace

// Runs on the calling thread, so the worker takes its inputs from this snapshot rather than the
// live context.
DatabaseRunInput CopyRunInput(const UpdaterContext& ctx, std::int32_t operation, LocalDate today) {
    DatabaseRunInput input;
    input.operation = operation;
    input.mfgId = ctx.mfg_id;
    input.mcuSerial = ctx.mcu_serial;
    input.softwareId = ctx.softwareId;
    input.softwareBuild = ctx.softwareBuild;
    input.vehicleMake = WidenLatin1(ctx.deviceConfig.vehicleMake());
    input.vehicleModel = WidenLatin1(ctx.deviceConfig.vehicleModel());
    if (operation == DB_OP_RECORD_INSTALL) {
        input.record = MakeInstallRecord(ctx.softwareRecord, ctx.deviceConfig.totalUpdates(),
                                         ctx.countIncludesInstall, ctx.mcu_serial, today);
        // The label lookup's baseline is used only when read for this same interface; after a swap
        // of interfaces it is dropped and RecordInstall reads a fresh one.
        if (!ctx.deviceRowSerial.empty() && ctx.deviceRowSerial == ctx.mcu_serial) {
            input.record.before = ctx.deviceRow;
        }
    }
    return input;
}

void RunDatabaseOperation(UpdaterContext& ctx, const DatabaseRunInput& input, const CatalogueDb& db,
                          const DatabaseWorkerHooks& hooks) {
    // Stored again because this entry point is also called directly, not only through Start.
    ctx.dbResult.store(DB_BUSY, std::memory_order_release);
    DbError error;
    std::unique_ptr<CatalogueConnection> connection = db.Open(OpenMode::Writable, error);
    if (!connection) {
        // The operation never runs, and recordFate keeps what Start set.
        ctx.dbResult.store(DB_FAILED, std::memory_order_release);
        return;
    }
    const bool ok = Operation(ctx, input, *connection, hooks).Run();
    // The connection closes before catalogueReached runs and before the result is published.
    connection.reset();
    if (ok && hooks.catalogueReached) {
        hooks.catalogueReached();
    }
    // Stored last with release order, so a reader that acquires DB_DONE or DB_FAILED sees every
    // output written above.
    ctx.dbResult.store(ok ? DB_DONE : DB_FAILED, std::memory_order_release);
}

// Synchronous form: runs the context's dbOperation on the calling thread without hooks from the
// caller.
void RunDatabaseOperation(UpdaterContext& ctx, const CatalogueDb& db, const Clock& clock) {
    RunDatabaseOperation(ctx, CopyRunInput(ctx, ctx.dbOperation, clock.Today()), db);
}

// Waits for a running operation, so the thread never outlives the context and catalogue it
// references.
DatabaseWorker::~DatabaseWorker() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Hands the journal the record an install would send, built from the context as it is now; without
// a journal it does nothing.
void DatabaseWorker::PrepareRecord() {
    if (hooks_.journal != nullptr) {
        hooks_.journal->PrepareRecord(CopyRunInput(ctx_, DB_OP_RECORD_INSTALL, clock_.Today()).record);
    }
}

void DatabaseWorker::Start(std::int32_t operation) {
    // Joining first keeps one run at a time; a call made while a run is busy blocks until that run
    // ends.
    if (thread_.joinable()) {
        thread_.join();
    }
    ctx_.dbOperation = operation;
    DatabaseRunInput input = CopyRunInput(ctx_, operation, clock_.Today());
    if (operation == DB_OP_RECORD_INSTALL && hooks_.journal != nullptr) {
        // Saved before the thread starts, so the journal holds the record before any sending; a
        // journalId of 0 means it was not saved.
        input.journalId = hooks_.journal->SaveRecord(input.record);
    }
    if (operation == DB_OP_RECORD_INSTALL) {
        // Until the run says otherwise (it may not reach the catalogue at all).
        ctx_.recordFate = input.journalId != 0 ? RECORD_FATE_PENDING : RECORD_FATE_NONE;
    }
    // Stored before the thread exists, so the window thread already sees DB_BUSY when Start
    // returns.
    ctx_.dbResult.store(DB_BUSY, std::memory_order_release);
    // The input moves into the lambda so the thread owns its copy; ctx_, db_ and hooks_ are
    // reached through this.
    thread_ =
        std::thread([this, input = std::move(input)] { RunDatabaseOperation(ctx_, input, db_, hooks_); });
}
