#include "tools/fault-matrix/TwoPcRounds.h"

#include <memory>

#include "catalogue/InstallJournal.h"
#include "platform/Text.h"
#include "tests/support/HarnessProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UniqueMcuId.h"
#include "tools/fault-matrix/CellRig.h"
#include "tools/fault-matrix/CellRun.h"

namespace {
using namespace std::chrono_literals;

// The interface both PCs service, as it stands between their installs.
struct SharedInterface {
    McuId id{};
    std::string model;
    HarnessEntry carries;
    int totalUpdates = 4;
};

// The records the journal still owes the catalogue.
int Owed(const std::filesystem::path& journal) {
    std::string why;
    const auto entries = InstallJournal::Read(journal, why);
    int owed = 0;
    for (const JournalEntry& entry : entries.value_or(std::vector<JournalEntry>{}))
        owed += entry.recordState == RecordState::Pending ? 1 : 0;
    return owed;
}

class Workshop {
  public:
    Workshop(const HarnessServers& servers, SharedInterface& unit) : servers_(servers), unit_(unit) {}

    std::filesystem::path Journal(int pc) const {
        return folder_.Path() / ("pc" + std::to_string(pc)) / "journal.sqlite";
    }

    // PC pc's program started with the interface plugged in; its start sends what its journal owes.
    std::unique_ptr<HarnessProgram> Start(int pc) const {
        HarnessOptions options;
        options.modelCode = unit_.model;
        options.registerDevice = false;  // the shared row is the workshop's
        options.totalUpdates = unit_.totalUpdates;
        options.carries = std::pair{unit_.carries.swId, unit_.carries.swBuild};
        options.editFirmware = [id = unit_.id](ApplicationOptions& firmware) { firmware.mcuId = id; };
        auto h = std::make_unique<HarnessProgram>(servers_, options);
        h->journalFile = Journal(pc);
        h->Restart();  // made again on this PC's journal, and started
        return h;
    }

    // Starts PC pc until its journal owes nothing (or a bound of real time passes).
    void StartAndSettle(int pc) const {
        auto h = Start(pc);
        h->RunUntil([&] { return Owed(Journal(pc)) == 0; }, 20s);
    }

  private:
    const HarnessServers& servers_;
    SharedInterface& unit_;
    ScratchFolder folder_{"telvix-two-pcs"};
};

// One install on PC pc; late: the catalogue is cut at the record step. True when the software went
// in (the interface and the newest record change).
bool InstallOn(const Workshop& workshop, int pc, const HarnessEntry& next, bool late, SharedInterface& unit,
               std::int64_t& newestCount) {
    auto h = workshop.Start(pc);
    if (!h->RunUntilState(MS_IDLE, 30s) || !h->InstallEntry(next))
        return false;
    bool cut = false;
    h->RunUntil(
        [&] {
            if (late && !cut && h->State() == MS_START_RECORD) {
                h->catalogueProxy.Cut();
                cut = true;
            }
            return InstallEnded(*h);
        },
        60s);
    h->Ticks(10);
    const SoftwareIdentity software = h->telvix.application->Software();
    if (software.softwareId != next.swId)
        return false;
    unit.carries = next;
    unit.totalUpdates = h->telvix.application->StoredConfig().totalUpdates();
    std::string why;
    const auto entries = InstallJournal::Read(workshop.Journal(pc), why);
    if (entries && !entries->empty() && entries->front().record)
        newestCount = entries->front().record->total_updates;
    return true;
}
}  // namespace

TwoPcFigures RunTwoPcRounds(const HarnessServers& servers, const std::vector<RouteTarget>& entries,
                            int installs, std::mt19937& random) {
    TwoPcFigures figures;
    std::vector<HarnessEntry> software;
    for (const RouteTarget& target : entries) {
        if (auto entry = servers.FindEntry(target.model, target.swId, target.swBuild)) {
            servers.PublishImage(*entry);
            software.push_back(*entry);
        }
    }
    if (software.size() < 2)
        return figures;
    SharedInterface unit{UniqueMcuId(0xC2), software[0].mfgId, software[0], 4};
    const std::string serial = ToUtf8(FormatMcuSerial(unit.id));
    servers.InsertDevice(HarnessDevice{unit.model, serial, unit.carries.swId, unit.carries.swBuild,
                                       unit.carries.make, unit.carries.model, "TVSK-2PC-01",
                                       unit.totalUpdates, 1, "01/01/2025"});
    Workshop workshop(servers, unit);
    int highest = unit.totalUpdates;  // the most installs the row has shown
    std::int64_t newestCount = unit.totalUpdates;
    auto check = [&] {
        const auto row = servers.ReadDevice(serial);
        if (row && row->totalUpdates < highest)
            ++figures.rowsRegressed;
        if (row && row->totalUpdates > highest)
            highest = row->totalUpdates;
    };
    for (int i = 0; i < installs; ++i) {
        std::vector<const HarnessEntry*> others;
        for (const HarnessEntry& entry : software) {
            if (entry.id != unit.carries.id)
                others.push_back(&entry);
        }
        const HarnessEntry& next = *others[random() % others.size()];
        const bool late = random() % 2 == 0;
        if (!InstallOn(workshop, static_cast<int>(random() % 2), next, late, unit, newestCount)) {
            ++figures.notRun;
            continue;
        }
        ++figures.installs;
        figures.recordsLate += late ? 1 : 0;
        check();
        if (random() % 3 == 0) {  // a PC started again
            workshop.StartAndSettle(static_cast<int>(random() % 2));
            check();
        }
    }
    for (int pc = 0; pc < 2; ++pc) {
        workshop.StartAndSettle(pc);
        figures.recordsOwed += Owed(workshop.Journal(pc));
    }
    check();
    const auto row = servers.ReadDevice(serial);
    if (!row || row->totalUpdates != newestCount || row->swId != unit.carries.swId)
        ++figures.rowsRegressed;  // the newest install is not the row
    servers.DeleteDevice(serial);
    return figures;
}
