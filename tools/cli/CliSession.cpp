/*
 * Runs the updater program on terminal ports by driving it with a loop. The constructor wires an
 * UpdaterProgram to the machine and to the session's terminal ports, and puts a ClosingSystem in
 * front of the machine's system port so that a main-window close only sets closed_. Start starts
 * the program, and each Tick does one timer period. RunUntil ticks until its predicate holds or
 * the machine stops, the program closes or real time runs out. The destructor shuts the program
 * down.
 */
#include "tools/cli/CliSession.h"

#include <ostream>
#include <thread>

#include "app/UpdaterContext.h"
#include "app/ports/SystemPort.h"

// "Close the main window" ends the command: the loop stops at the next tick.
class CliSession::ClosingSystem final : public SystemPort {
  public:
    // Holds a reference to the session's closed_ flag. Every other call goes straight to the
    // machine's own port.
    ClosingSystem(SystemPort& real, bool& closed) : real_(real), closed_(closed) {}
    std::u16string CurrentDirectory() override { return real_.CurrentDirectory(); }
    bool IsInternetConnected() override { return real_.IsInternetConnected(); }
    int RunConnectorInstaller(const std::u16string& path) override {
        return real_.RunConnectorInstaller(path);
    }
    void CloseMainWindow() override { closed_ = true; }

  private:
    SystemPort& real_;
    bool& closed_;
};

// The body builds program_ only after waitTick has a default, so every Tick can call it.
// deviceArea serves as both the device area and the search area.
CliSession::CliSession(const CliMachine& machine, const CliTerminal& terminal)
    : progress(terminal.out, terminal.progressBar),
      messages(terminal.out, terminal.err, terminal.answers, terminal.interactive, terminal.readLine),
      machine_(machine),
      system_(std::make_unique<ClosingSystem>(machine.system, closed_)) {
    if (!machine_.waitTick)
        machine_.waitTick = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(MAIN_TIMER_PERIOD_MS));
        };
    // Device changes are delivered at the next tick, so nothing needs waking here.
    program_ = std::make_unique<UpdaterProgram>(UpdaterAdapters{
        .bus = machine_.bus,
        .volumes = machine_.volumes,
        .notifications = machine_.notifications,
        .deviceChangeQueued = {},
        .clock = machine_.clock,
        .system = *system_,
        .endpoints = machine_.endpoints,
        .deviceArea = deviceArea,
        .searchArea = deviceArea,
        .searchPanel = searchPanel,
        .progress = progress,
        .features = features,
        .messages = messages,
        .mainTimer = timers,
        .replyTimer = timers,
        .installJournal = machine_.installJournal,
        .diagnostics = machine_.diagnostics,
    });
}

// program_ is declared after system_, so Shutdown and the program's destruction both happen while
// the ClosingSystem it refers to still exists.
CliSession::~CliSession() {
    program_->Shutdown();
}

void CliSession::Start() {
    program_->Start();
}

// Device changes are delivered before the main timer runs, so the timer sees them on the same
// tick.
void CliSession::Tick() {
    if (machine_.beforeTick)
        machine_.beforeTick();
    program_->DeliverDeviceChanges();
    if (timers.mainRunning)
        program_->OnTimer(MAIN_TIMER_ID);
    ++ticks_;
    // The reply timer fires on every kTicksPerReply-th tick. If the reply period is three main
    // periods, it fires on ticks 3, 6 and 9, counted from the tick the counter was incremented.
    constexpr int kTicksPerReply = REPLY_TIMER_PERIOD_MS / MAIN_TIMER_PERIOD_MS;
    if (timers.replyRunning && ticks_ % kTicksPerReply == 0)
        program_->OnTimer(REPLY_TIMER_ID);
    machine_.waitTick();
    // Logging comes after the wait, so it reports the state the tick left behind.
    LogChanges();
}

// Only changes are written. Both logged values start at -1, so the first logged tick writes the
// state and link mode once.
void CliSession::LogChanges() {
    if (log_ == nullptr)
        return;
    const std::int32_t state = Context().mainState;
    const std::int32_t link = Context().iUsbConnectSts.load();
    if (state != loggedState_)
        *log_ << "[tick " << ticks_ << "] state " << state << "\n";
    if (link != loggedLink_)
        *log_ << "[tick " << ticks_ << "] link mode " << link << "\n";
    loggedState_ = state;
    loggedLink_ = link;
}

// The deadline is measured on steady_clock even when a test clock paces the ticks, so limit is
// always real time. The predicate is checked before every tick, so a condition that already holds
// returns true without ticking.
bool CliSession::RunUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (machine_.stopped && machine_.stopped()) {
            // Only the first wait that sees the machine stopped records the state; later waits
            // keep that value.
            if (!stoppedInState_)
                stoppedInState_ = Context().mainState;
            return false;
        }
        if (closed_ || std::chrono::steady_clock::now() > deadline)
            return false;
        Tick();
    }
    return true;
}
