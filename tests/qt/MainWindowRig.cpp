/*
 * Builds the demo main window with the real program for the window tests, and drives both. The
 * constructor writes the demo data into a temporary folder, builds the emulated machine on the
 * fake clock, creates the window, wires the adapters into an UpdaterProgram and ProgramCommands,
 * binds those to the window, and starts the program. The destructor unhooks these pieces before
 * releasing them. Tick and RunUntil fire the timers by hand and advance fake time, so tests never
 * wait out real protocol delays.
 */
#include "tests/qt/MainWindowRig.h"

#include <gtest/gtest.h>
#include <QApplication>

#include "app/qt/CInstallDlg.h"
#include "app/qt/SearchPanelWidgets.h"
#include "settings/qt/SettingsWindows.h"
#include "tests/qt/SettingsTestSupport.h"

// A failure to write the demo files is recorded as a non-fatal test failure, and the data is still
// returned so the rig gets built.
static DemoData PreparedData(const QTemporaryDir& dir) {
    DemoData data;
    if (auto error = WriteDemoData(dir.path().toStdString(), data)) {
        ADD_FAILURE() << *error;
    }
    return data;
}

MainWindowRig::MainWindowRig(const std::string& model, bool plugged, const std::filesystem::path& journal)
    : data((EnsureQtApplication(), PreparedData(dataDir))),
      machine(model, MachineSetup{DemoInterfaceOptions, &clock, /*watchVolumeOnItsOwn=*/true}) {
    if (!plugged) {
        // Unplugging happens before Start, so the program begins with no interface present.
        machine.Unplug();
    }
    window = std::make_unique<CKioDlg>();
    window->SetMessagePort(messages);
    const EndpointSettings endpoints = DemoEndpoints(data, "https://www.telvix-interfaces.com/");
    UpdaterAdapters adapters{machine.Bus().Hid(),
                             machine.Bus().Volumes(),
                             machine.Bus().Notifications(),
                             [this] { relay.Post(); },
                             clock,
                             system,
                             endpoints,
                             *window,
                             *window,
                             window->SearchPanel(),
                             window->InstallDialog(),
                             window->Settings().FeatureResults(),
                             messages,
                             mainTimer,
                             replyTimer};
    adapters.installJournal = journal;
    program = std::make_unique<UpdaterProgram>(adapters);
    commands = std::make_unique<ProgramCommands>(*program, &window->Settings());
    window->Bind(commands.get());
    // The handler dereferences program, so it is installed only once program exists.
    relay.SetHandler([this] { program->DeliverDeviceChanges(); });
    program->Start();
    window->show();
}

MainWindowRig::~MainWindowRig() {
    // The handler is cleared first, so a late device change cannot reach a program about to be
    // destroyed. The window is then unbound before program and window are released, and queued Qt
    // events are handled last.
    relay.SetHandler(nullptr);
    window->Teardown();
    window->Bind(nullptr);
    program.reset();
    window.reset();
    QApplication::processEvents();
}

void MainWindowRig::Tick() {
    QApplication::processEvents();
    if (mainTimer.running) {
        program->OnTimer(MAIN_TIMER_ID);
    }
    // ticks only advances while the reply timer runs, because && skips the increment otherwise. It
    // fires on the 3rd, 6th and 9th such tick.
    if (replyTimer.running && ++ticks % 3 == 0) {
        program->OnTimer(REPLY_TIMER_ID);
    }
    // Fake time moves one main-timer period per tick, after the timers have been handled.
    clock.Advance(std::chrono::milliseconds(MAIN_TIMER_PERIOD_MS));
    QApplication::processEvents();
}

bool MainWindowRig::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    // The bound is real wall time, unlike the fake clock that Tick advances.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Tick();
        // Workers and the emulated interface run on their own threads in real time.
        std::this_thread::yield();
    }
    return true;
}
