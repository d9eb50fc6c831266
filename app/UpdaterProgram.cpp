/*
 * Builds the whole updater from its adapters and routes the window thread's calls into it. All
 * parts live in one heap-held Parts object, constructed in dependency order, and the constructor
 * wires the callbacks that later-built parts need from earlier ones: send signal, flash start,
 * link status and end of flash run. Device notifications arrive on the notifier's thread and wait
 * in a mutex-guarded queue until the window thread drains it. Timer ticks go either to the main
 * controller or to the reply decoder. Start must run once before ticks are delivered, and Shutdown
 * runs once, from the owner or from the destructor.
 */
#include "app/UpdaterProgram.h"

#include <deque>
#include <mutex>

#include "app/ControllerTexts.h"
#include "app/DiagnosticsWatch.h"
#include "app/LinkedOperations.h"
#include "app/LoggedProgressDialog.h"
#include "app/MainController.h"
#include "app/UpdaterContext.h"
#include "app/ports/ReplyTimerPort.h"
#include "catalogue/CatalogueChecks.h"
#include "catalogue/CatalogueDb.h"
#include "catalogue/CatalogueLookups.h"
#include "catalogue/DatabaseWorker.h"
#include "catalogue/InstallJournal.h"
#include "catalogue/PendingRecordRetry.h"
#include "catalogue/VehicleSearch.h"
#include "config/ConfigCodecs.h"
#include "link/CommandSet.h"
#include "link/DeviceLink.h"
#include "link/FlashEngine.h"
#include "link/LinkWindow.h"
#include "platform/Text.h"
#include "retrieval/FtpWorker.h"
#include "settings/SettingsRequests.h"

// The parts in the order they depend on each other; destroyed in reverse, so the engine, the
// channel threads and the database worker end before the context they write goes away.
struct UpdaterProgram::Parts final : LinkWindow {
    explicit Parts(const UpdaterAdapters& a);

    // Notifications arrive on the notifier's thread: queue them for the window thread.
    void PostDeviceChange(const DeviceChange& change) override;
    // Forwards straight to the reply timer adapter; the link asks for it through the LinkWindow
    // interface.
    void StartReplyTimer() override { adapters.replyTimer.Start(); }

    // Holds a copy of the adapter bundle, whose references still point at the caller's objects, so
    // PostDeviceChange and Start can reach them after construction.
    UpdaterAdapters adapters;
    // State shared by reference with nearly every member below; it is declared before them, so it
    // is destroyed after them.
    UpdaterContext context;
    CatalogueDb catalogue;
    InstallJournal journal;
    PendingRecordRetry recordRetry;
    DeviceLink link;
    CommandSet commands;
    // Built after link, so the port lambdas below can call link's report writer and its reader and
    // writer stops.
    FlashEngine engine;
    DatabaseWorker databaseWorker;
    VehicleSearch search;
    LinkedOperations operations;
    LoggedProgressDialog progress;
    MainController controller;
    DiagnosticsWatch watch;

    // Guards queuedChanges, which the notifier thread pushes and the window thread pops.
    std::mutex queueMutex;
    std::deque<DeviceChange> queuedChanges;
};

// Members are built in declaration order, not list order, so recordRetry finds journal and
// catalogue already made, and operations finds link, commands, databaseWorker and search already
// made.
UpdaterProgram::Parts::Parts(const UpdaterAdapters& a)
    : adapters(a),
      catalogue(a.endpoints, a.diagnostics),
      journal(a.installJournal, a.diagnostics),
      recordRetry(journal, catalogue, a.diagnostics),
      link(context, a.bus, a.notifications, a.volumes, a.clock),
      commands(context),
      engine(context, FlashEnginePort{[this](const HidReport& report) { return link.WriteReport(report); },
                                      [this] { link.StopReader(); }, [this] { link.StopWriter(); }}),
      databaseWorker(context, catalogue, a.clock,
                     DatabaseWorkerHooks{&journal, a.diagnostics, [this] { recordRetry.Request(); }}),
      search(context, a.searchPanel, catalogue, a.messages, a.clock,
             [this] { return link.FindUpdateVolume(); }),
      operations(
          {context, link, *this, commands, catalogue, databaseWorker, search, a.searchPanel, &journal}),
      progress(a.progress, a.diagnostics),
      controller(context,
                 {a.deviceArea, a.searchArea, a.searchPanel, progress, a.features, a.messages, a.mainTimer,
                  a.system},
                 operations),
      watch(context, a.diagnostics) {
    // Copied into the shared context so later readers such as Start's version check take the
    // addresses from there.
    context.endpoints = a.endpoints;
    // CommandSet is built before engine, and before link's callbacks are set, so it reaches both
    // through hooks filled in only now.
    CommandHooks& hooks = commands.Hooks();
    hooks.signalSend = [this] { link.SignalSend(); };
    hooks.startFlashEngine = [this] { engine.Start(); };
    // The capture binds the VolumePort the reference points at, not the adapter copy `a`, so it
    // stays valid after the constructor returns, as long as that port outlives the program.
    InstallFtpWorker(commands, context,
                     [&volumes = a.volumes](const WrittenFile& file) { volumes.FileWritten(file); });
    // Whether a manufacturer id has a HID bootloader is decided against the catalogue.
    link.SetHasHidBootloader(
        [this](const std::u16string& mfgId) { return HasHidBootloader(mfgId, catalogue); });
    // Controller and commands are built after link, so link reaches them through these setters.
    link.SetShowLinkStatus([this] { controller.ShowLinkStatus(); });
    link.SetProbeSender([this] { commands.IssueCommand(CMD_TYPE_CONNECT_PROBE, 1, CMD_DIR_REQUEST); });
    // Cancel asks the engine to stop, and Join waits for it, so no engine write is still running
    // when link goes on.
    link.SetEndFlashRun([this] {
        engine.Cancel();
        engine.Join();
    });
}

void UpdaterProgram::Parts::PostDeviceChange(const DeviceChange& change) {
    {
        // The lock covers only the push; the scope closes before the callback so a callback that
        // delivers at once does not find the mutex held.
        std::lock_guard lock(queueMutex);
        queuedChanges.push_back(change);
    }
    if (adapters.deviceChangeQueued)
        adapters.deviceChangeQueued();
}

// Parts sits on the heap behind an opaque type, so the header needs none of its members' headers.
UpdaterProgram::UpdaterProgram(const UpdaterAdapters& adapters) : parts_(std::make_unique<Parts>(adapters)) {}

UpdaterProgram::~UpdaterProgram() {
    // Shutdown's shutDown_ guard makes this a no-op when the owner already shut down; the Parts
    // destructor runs after it.
    Shutdown();
}

// Resets the context's state flags before anything reads them, then starts the timer, the
// background record retry and the version check in that order.
void UpdaterProgram::Start() {
    UpdaterContext& ctx = parts_->context;
    parts_->watch.ProgramStarted(kUpdaterVersion);
    ctx.mainState = MS_START;
    ctx.replyStatus = REPLY_PENDING;
    ctx.messageShown = false;
    ctx.linkOpen = false;
    ctx.bootProbeActive = false;
    parts_->adapters.deviceArea.SetStatusIcon(ICON_USB_DISCONNECTED);
    parts_->adapters.deviceArea.SetStatusText(std::u16string(texts::kDeviceDisconnected));
    // The timer is set before the version check, so ticks may run while its message is open.
    parts_->controller.RestartMainTimer();
    // Runs in the background, so Start does not wait for the catalogue.
    parts_->recordRetry.Request();
    if (const std::u16string problem = JournalProblem(); !problem.empty())
        parts_->adapters.searchPanel.SetResultLabel(problem);
    CheckUpdaterVersion(parts_->catalogue, ctx.endpoints.makerWebAddress, parts_->adapters.messages);
}

// Tears down only the link; the other parts end when parts_ is destroyed.
void UpdaterProgram::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    parts_->link.Teardown();
}

void UpdaterProgram::OnTimer(int timerId) {
    if (timerId == MAIN_TIMER_ID) {
        parts_->controller.RunMainState();
    } else if (timerId == REPLY_TIMER_ID) {
        parts_->commands.DecodeReplies();
    }
    // Runs after every tick, including ids that match neither timer.
    parts_->watch.Observe();
}

// Pops one change at a time and releases the lock before handling it, so the notifier can keep
// queuing meanwhile. With A and B queued and C posted while A is handled, the loop handles A, B,
// then C, and returns only when it finds the queue empty.
void UpdaterProgram::DeliverDeviceChanges() {
    for (;;) {
        DeviceChange change;
        {
            std::lock_guard lock(parts_->queueMutex);
            if (parts_->queuedChanges.empty())
                return;
            change = std::move(parts_->queuedChanges.front());
            parts_->queuedChanges.pop_front();
        }
        OnDeviceChange(change);
    }
}

void UpdaterProgram::OnDeviceChange(const DeviceChange& change) {
    parts_->link.OnDeviceChange(change);
}

void UpdaterProgram::OnInstall() {
    parts_->controller.OnInstall();
}

bool UpdaterProgram::OnFeatureActivation() {
    const SettingsOutcome outcome = StartFeatureActivation(parts_->context);
    // A refused outcome carries its reason text, which is shown as a warning with a single OK
    // button.
    if (outcome.Refused()) {
        parts_->adapters.messages.Show(std::u16string(outcome.refusal), MessageIcon::Warning,
                                       MessageButtons::Ok);
    }
    return !outcome.Refused();
}

void UpdaterProgram::OnSearch() {
    parts_->search.RunSearch();
}

void UpdaterProgram::OnMakeSelected() {
    parts_->search.FillModelList();
}

void UpdaterProgram::OnResultClicked(int row) {
    parts_->search.SelectResultRow(row);
}

void UpdaterProgram::RequestOverlayRead() {
    parts_->commands.IssueCommand(CMD_TYPE_OVERLAY, 1, CMD_DIR_REQUEST);
}

std::u16string UpdaterProgram::IdentitySummary() const {
    return FormatIdentitySummary(parts_->context);
}

// The journal reports its problem in UTF-8; it is converted and given a prefix, and an empty
// problem stays empty.
std::u16string UpdaterProgram::JournalProblem() const {
    const std::string why = parts_->journal.Problem();
    return why.empty() ? std::u16string() : u"Install journal cannot be used: " + FromUtf8(why);
}

UpdaterContext& UpdaterProgram::Context() {
    return parts_->context;
}

MainController& UpdaterProgram::Controller() {
    return parts_->controller;
}
