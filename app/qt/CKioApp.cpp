/*
 * Builds the desktop program on the stack of InitInstance, runs the Qt event loop, then tears it
 * down. Sources are opened first and decide the ports. Next come the window, the system and clock
 * adapters, and the UpdaterProgram on them. The program is then bound to the settings windows, the
 * main window and the device-change relay. Declaration order sets destruction order, so objects
 * that others post to or read from are declared earlier and outlive them.
 */
#include "app/qt/CKioApp.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/DesktopCapture.h"
#include "app/ProgramCommands.h"
#include "app/SingleInstance.h"
#include "app/SupportBundle.h"
#include "app/UpdaterContext.h"
#include "app/UpdaterProgram.h"
#include "app/desktop/DesktopSources.h"
#include "app/qt/CInstallDlg.h"
#include "app/qt/CKioDlg.h"
#include "app/qt/DemoControlWindow.h"
#include "app/qt/DeviceChangeRelay.h"
#include "app/qt/ScriptedSession.h"
#include "app/qt/SearchPanelWidgets.h"
#include "app/qt/WindowResources.h"
#include "app/qt/WindowTimers.h"
#include "catalogue/CatalogueDb.h"
#include "catalogue/FeatureLabels.h"
#include "catalogue/InstallJournal.h"
#include "platform/Clock.h"
#include "platform/DiagnosticsLog.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"
#include "platform/linux/HidapiBus.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/MountedVolumes.h"
#include "platform/linux/UdevNotifications.h"
#include "settings/qt/SettingsWindows.h"
#include "sim/demo/DemoMachine.h"
#include "sim/demo/DemoSystem.h"

namespace {
// The real machine: hidapi, the mounted volumes and udev.
struct RealMachine {
    HidapiBus bus;
    MountedVolumes volumes;
    UdevNotifications notifications;
};
}  // namespace

CKioApp::CKioApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Application name and version, which the support bundle's program line repeats.
    setApplicationName("telvix-updater");
    setApplicationVersion("4.0.0");
    setOrganizationName("Local AppWizard-Generated Applications");
    EnsureWindowResources();
}

int CKioApp::InitInstance(const LaunchOptions& options) {
    // Declared first so that it outlives the program, which posts to it until it shuts down.
    DeviceChangeRelay relay;

    // The log file is passed to the program and also named in the support bundle.
    DiagnosticsLog diagnostics(DefaultDiagnosticsLogFile());
    // Filled only when the PC's interface is opened; declared before sources so the ports sources
    // hands out outlive it.
    std::unique_ptr<RealMachine> real;
    // Kept for the whole run so the single-instance claim lasts until exit.
    SingleInstance instance;
    DesktopSources sources(
        DesktopRequest{options.demo, options.demoModel, PathFromUtf8(options.demoDataDir.toStdString()),
                       PathFromUtf8(options.recordFile.toStdString()),
                       PathFromUtf8(options.replayFile.toStdString()), options.replayAsRecorded});
    // Called by sources only when neither replay nor demo was asked for. On refusal it warns on
    // stderr and in a box, then answers nothing, so Open fails with an empty failure and no second
    // message is printed.
    const auto openPcInterface = [&]() -> std::optional<InterfacePorts> {
        instance = ClaimSingleInstance();
        if (instance.refused) {
            std::cerr << "telvix-updater: " << ToUtf8(kAlreadyRunning) << "\n";
            QMessageBox::warning(nullptr, "Telvix Updater",
                                 QString::fromStdU16String(std::u16string(kAlreadyRunning)));
            return std::nullopt;
        }
        real = std::make_unique<RealMachine>();
        return InterfacePorts{&real->bus, &real->volumes, &real->notifications};
    };
    std::string failure;
    std::string settingsProblem;
    const bool opened = sources.Open(openPcInterface, failure, settingsProblem);
    // Printed even when Open succeeds; the defaults serve in that case.
    if (!settingsProblem.empty())
        std::cerr << "telvix-updater: " << settingsProblem << "\n";
    if (!opened) {
        if (!failure.empty())
            std::cerr << "telvix-updater: " << failure << "\n";
        return 1;
    }
    DesktopCapture* const capture = sources.Capture();
    DemoMachine* const demo = sources.Demo();
    const InterfacePorts& ports = sources.Ports();

    // The window initialisation: the window and its hidden dialogs first, then the program on it.
    CKioDlg window;
    window.SetMakerWebAddress(QString::fromStdString(sources.Endpoints().makerWebAddress));
    LinuxSystem linuxSystem([&window] { window.CloseWithOk(); });
    DemoSystem demoSystem(linuxSystem);
    // Only with the demo catalogue is the demo system wrapped around the Linux one.
    SystemPort& system = sources.DemoCatalogue() ? static_cast<SystemPort&>(demoSystem) : linuxSystem;
    SystemClock clock;

    // Aggregate initialisation, so the order must follow UpdaterAdapters' fields: the window
    // serves as both device and search area, and Timers() as both main and reply timer.
    UpdaterAdapters adapters{*ports.bus,
                             *ports.volumes,
                             *ports.notifications,
                             [&relay] { relay.Post(); },
                             clock,
                             system,
                             sources.Endpoints(),
                             window,
                             window,
                             window.SearchPanel(),
                             window.InstallDialog(),
                             window.Settings().FeatureResults(),
                             window.Messages(),
                             window.Timers(),
                             window.Timers(),
                             sources.JournalFile(),
                             &diagnostics};
    UpdaterProgram program(adapters);
    // A separate catalogue connection serves only the settings windows' feature labels.
    CatalogueDb labelCatalogue(sources.Endpoints());
    CatalogueFeatureLabels labels(labelCatalogue);
    window.Settings().Bind(SettingsServices{&program.Context(), &window.Messages(),
                                            [&program] { program.RequestOverlayRead(); }, &labels});
    ProgramCommands commands(program, &window.Settings());
    window.Bind(&commands);
    relay.SetHandler([&program] { program.DeliverDeviceChanges(); });
    // An empty file name means the user cancelled the save dialog, so nothing is written.
    window.SetSupportFileCommand([&](QWidget* parent) {
        const QString file = QFileDialog::getSaveFileName(
            parent, "Save support file",
            QDir::home().filePath(QString::fromStdString(DefaultSupportBundleName())),
            "Support files (*.json)");
        if (file.isEmpty())
            return;
        SupportBundleInput input;
        input.program = "telvix-updater " + applicationVersion().toStdString();
        input.endpoints = sources.Endpoints();
        input.diagnosticsLog = diagnostics.File();
        input.installJournal = sources.JournalFile();
        // The context goes into the bundle only once the device's identity is known.
        input.context = program.Context().identityKnown ? &program.Context() : nullptr;
        input.capture = capture ? capture->CaptureForSupport() : LastCapture();
        // An engaged result is the failure text, shown as a warning; otherwise the saved path is
        // shown.
        if (auto failure = WriteSupportBundle(PathFromUtf8(file.toStdString()), input)) {
            QMessageBox::warning(parent, "Save support file", QString::fromStdString(*failure));
        } else {
            QMessageBox::information(
                parent, "Save support file",
                "The support file was saved:\n" + file + "\nSend it to your Telvix support.");
        }
    });
    // A replay that leaves its capture says so once, and the interface stays silent from there; a
    // recording is kept on disk as it grows.
    QTimer replayWatch;
    if (capture) {
        QObject::connect(&replayWatch, &QTimer::timeout, &window, [&] {
            capture->RecordingFile();
            if (auto stop = capture->TakeReplayStop(program.Context())) {
                std::cerr << "telvix-updater: " << *stop << "\n";
                QMessageBox::warning(&window, "Replay", QString::fromStdString(*stop));
            }
        });
        // Polls every 500 ms, and only when a recording or replay exists.
        replayWatch.start(500);
    }

    std::unique_ptr<DemoControlWindow> demoControls;
    std::unique_ptr<ScriptedSession> session;
    // When the window finishes, for example through CloseWithOk, exec returns.
    QObject::connect(&window, &QDialog::finished, this, &QCoreApplication::quit);
    // Started before the window is shown, so the version check's message may appear over it.
    program.Start();
    window.show();
    if (demo) {
        demoControls = std::make_unique<DemoControlWindow>(*demo);
        // The demo controls are placed 16 pixels right of the window's top-right corner.
        demoControls->move(window.frameGeometry().topRight() + QPoint(16, 0));
        demoControls->show();
        // The scripted screenshot session exists only in demo runs; its exit code replaces 0.
        if (!options.screenshotDir.isEmpty()) {
            session = std::make_unique<ScriptedSession>(window, *demo, *demoControls, options.screenshotDir);
            session->Start();
        }
    }
    exec();

    // The window's destruction: timers stop, the report threads end, the channel closes.
    relay.SetHandler(nullptr);
    replayWatch.stop();
    // Stops the window's timers and hands its destruction to the commands, then unbinds them.
    // Locals then go in reverse order: session, demo controls, commands and program before window,
    // then relay last.
    window.Teardown();
    window.Bind(nullptr);
    return session ? session->ExitCode() : 0;
}
