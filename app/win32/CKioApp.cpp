/*
 * Builds and runs the Win32 desktop program. It opens the device sources (a real machine, the demo
 * or a capture) and creates the main window with its hidden dialogs. It then wires every adapter
 * the updater program needs to that window, starts the program and pumps messages until the close
 * handler posts quit. The window serves as the device-area, search-area and timer ports and
 * receives device changes and the watch, so it is created before the program and outlives it.
 * After the loop, teardown runs in reverse: device notifications first, then the window's timers
 * and commands, then unbinding.
 */
#include "app/win32/CKioApp.h"

#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/DesktopCapture.h"
#include "app/ProgramCommands.h"
#include "app/SingleInstance.h"
#include "app/SupportBundle.h"
#include "app/UpdaterContext.h"
#include "app/UpdaterProgram.h"
#include "app/desktop/DesktopSources.h"
#include "app/win32/CInstallDlg.h"
#include "app/win32/CKioDlg.h"
#include "app/win32/ConsoleOutput.h"
#include "app/win32/DemoControlWindow.h"
#include "app/win32/ScriptedSession.h"
#include "app/win32/SearchPanelControls.h"
#include "app/win32/SupportFileCommand.h"
#include "app/win32/WindowTimers.h"
#include "catalogue/CatalogueDb.h"
#include "catalogue/FeatureLabels.h"
#include "catalogue/InstallJournal.h"
#include "platform/Clock.h"
#include "platform/DiagnosticsLog.h"
#include "platform/SystemAdapters.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinDeviceNotifications.h"
#include "retrieval/TransferLibrary.h"
#include "settings/win32/SettingsWindows.h"
#include "sim/demo/DemoMachine.h"
#include "sim/demo/DemoSystem.h"

namespace {

// The real machine: SetupAPI and the HID library, the drive letters, and the device
// notifications the main window receives.
struct RealMachine {
    // A RealMachine is made only when openPcInterface succeeds. Its members' addresses are handed
    // out as InterfacePorts, so it is held in a unique_ptr that lives until the function returns.
    std::unique_ptr<HidBus> bus = MakeHidBus();
    std::unique_ptr<VolumePort> volumes = MakeVolumePort();
    WinDeviceNotifications notifications{NotificationSource::CallerWindow};
};

void InitialiseCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = 0xFF | ICC_LINK_CLASS;  // every control class, and the About box's link
    InitCommonControlsEx(&controls);
}

// Each message goes first to the main window (tooltip and dialog keys), then to the demo control
// window's dialog navigation, and only otherwise is translated and dispatched. GetMessageW returns
// 0 on WM_QUIT and -1 on error, and either ends the loop; wParam then carries the quit code.
int RunMessageLoop(CKioDlg& window, DemoControlWindow* demoControls) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.PreTranslateMessage(message)) {
            continue;
        }
        if (demoControls != nullptr && demoControls->TranslateDialogMessage(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Moves the window 16 pixels right of the other window's outer right edge at the same top, keeping
// its size and z-order and not activating it.
void PlaceBeside(HWND window, HWND beside) {
    RECT main{};
    GetWindowRect(beside, &main);
    SetWindowPos(window, nullptr, main.right + 16, main.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int RunDesktopProgram(HINSTANCE instance, const LaunchOptions& options) {
    TransferLibraryScope transfers;  // before the program starts any thread
    InitialiseCommonControls();

    DiagnosticsLog diagnostics(DefaultDiagnosticsLogFile());
    std::unique_ptr<RealMachine> real;
    SingleInstance single;
    DesktopSources sources(DesktopRequest{options.demo, options.demoModel, PathFromUtf8(options.demoDataDir),
                                          PathFromUtf8(options.recordFile), PathFromUtf8(options.replayFile),
                                          options.replayAsRecorded});
    // sources.Open calls this when it needs the PC interface. The single-instance claim is kept in
    // `single` for the rest of the function. On refusal it warns in a box and returns no ports.
    const auto openPcInterface = [&]() -> std::optional<InterfacePorts> {
        single = ClaimSingleInstance();
        if (single.refused) {
            const std::u16string text(kAlreadyRunning);
            MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()), L"Telvix Updater",
                        MB_OK | MB_ICONWARNING);
            return std::nullopt;
        }
        real = std::make_unique<RealMachine>();
        return InterfacePorts{real->bus.get(), real->volumes.get(), &real->notifications};
    };
    std::string failure;
    std::string settingsProblem;
    const bool opened = sources.Open(openPcInterface, failure, settingsProblem);
    // A settings problem is logged whether or not opening succeeded.
    if (!settingsProblem.empty())
        diagnostics.Write("settings", settingsProblem);
    if (!opened) {
        // Only a non-empty failure text is written to the starting console; the exit code is 1
        // either way.
        if (!failure.empty())
            WriteToStarter("telvix-updater: " + failure + "\n", true);
        return 1;
    }
    DesktopCapture* const capture = sources.Capture();
    DemoMachine* const demo = sources.Demo();
    const InterfacePorts& ports = sources.Ports();

    // The window initialisation: the window and its hidden dialogs first, then the program on it.
    CKioDlg window(instance);
    // A null handle means CreateDialogParamW failed, which the constructor does not report on its
    // own.
    if (window.Handle() == nullptr) {
        WriteToStarter("telvix-updater: the main window cannot be created (no desktop to show it on?)\n",
                       true);
        return 1;
    }
    // CloseWithOk only hides the window; this posted quit is what ends RunMessageLoop.
    window.SetClosedHandler([] { PostQuitMessage(0); });
    std::unique_ptr<ScriptedSession> session;
    // A scripted session needs the demo machine. Its message port replaces the window's boxes, so
    // the window's own messages and the program's all go to the session.
    if (demo && !options.screenshotDir.empty()) {
        session = std::make_unique<ScriptedSession>(window, *demo, WideFromUtf8(options.screenshotDir));
        window.SetMessagePort(session->Messages());
    }
    MessagePort& messages = session ? session->Messages() : window.Messages();
    // The system port closes the window when asked and shows its error lines through the same
    // message port as everything else.
    std::unique_ptr<SystemPort> windowsSystem =
        MakeSystemPort([&window] { window.CloseWithOk(); },
                       [&messages](const std::u16string& line) {
                           messages.Show(line, MessageIcon::Error, MessageButtons::Ok);
                       });
    DemoSystem demoSystem(*windowsSystem);
    // With the demo catalogue, the DemoSystem wrapper sits between the program and the real system
    // port; otherwise the real port is used directly.
    SystemPort& system = sources.DemoCatalogue() ? static_cast<SystemPort&>(demoSystem) : *windowsSystem;
    SystemClock clock;

    // The window is passed twice, as device and search area, and Timers twice, for the two timer
    // roles; the order must follow UpdaterAdapters' fields. The device-change callback only posts
    // a message, so changes are delivered later on the window thread.
    UpdaterAdapters adapters{*ports.bus,
                             *ports.volumes,
                             *ports.notifications,
                             [&window] { window.PostDeviceChanges(); },
                             clock,
                             system,
                             sources.Endpoints(),
                             window,
                             window,
                             window.SearchPanel(),
                             window.InstallDialog(),
                             window.Settings().FeatureResults(),
                             messages,
                             window.Timers(),
                             window.Timers(),
                             sources.JournalFile(),
                             &diagnostics};
    UpdaterProgram program(adapters);
    CatalogueDb labelCatalogue(sources.Endpoints());
    CatalogueFeatureLabels labels(labelCatalogue);
    // The settings windows get a callback that asks the program to read the overlay again. The
    // labels borrow labelCatalogue, and both live until the function returns.
    window.Settings().Bind(SettingsServices{&program.Context(), &messages,
                                            [&program] { program.RequestOverlayRead(); }, &labels});
    ProgramCommands commands(program, &window.Settings());
    window.Bind(&commands);
    // The support-file callback captures program, sources and diagnostics by reference. The About
    // box is shown only while the message loop runs, before those locals are destroyed.
    window.SetAboutDetails(
        AboutDetails{WideFromUtf8(sources.Endpoints().makerWebAddress), diagnostics.File(), [&](HWND box) {
                         SupportBundleInput input;
                         // This keeps the version text up to its first newline; if there is none,
                         // find gives npos and substr keeps the whole text.
                         input.program = VersionText().substr(0, VersionText().find('\n'));
                         input.endpoints = sources.Endpoints();
                         input.diagnosticsLog = diagnostics.File();
                         input.installJournal = sources.JournalFile();
                         // The program context goes into the bundle only once the device identity
                         // is known.
                         input.context = program.Context().identityKnown ? &program.Context() : nullptr;
                         // Without a capture source, LastCapture() supplies the capture for the
                         // support file.
                         input.capture = capture ? capture->CaptureForSupport() : LastCapture();
                         SaveSupportFile(box, input);
                     }});
    // A replay that leaves its capture says so once, and the interface stays silent from there; a
    // recording is kept on disk as it grows.
    if (capture) {
        // Runs every 500 ms. TakeReplayStop yields a stop text when the replay leaves its capture,
        // and that text is both written to the console and shown as a warning.
        window.SetWatch(
            [&] {
                capture->RecordingFile();
                if (auto stop = capture->TakeReplayStop(program.Context())) {
                    WriteToStarter("telvix-updater: " + *stop + "\n", true);
                    messages.Show(FromUtf8(*stop), MessageIcon::Warning, MessageButtons::Ok);
                }
            },
            500);
    }
    void* hidRegistration = nullptr;
    // Only the real machine registers for HID notifications; demo and replay get none from
    // Windows.
    if (real) {
        // WM_DEVICECHANGE of the main window reaches the device link.
        hidRegistration = RegisterHidNotifications(window.Handle());
        window.SetDeviceChangeHandler([&real](WPARAM event, LPARAM broadcast) {
            real->notifications.OnDeviceChange(event, reinterpret_cast<const void*>(broadcast));
        });
    }

    // The program starts only after every binding is in place, so its first timers and device
    // events find commands bound.
    program.Start();
    std::unique_ptr<DemoControlWindow> demoControls;
    if (session) {
        // A session's window is put at a fixed screen position so its screenshots are taken at the
        // same place.
        SetWindowPos(window.Handle(), nullptr, 16, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    window.ShowWindow();
    if (demo) {
        demoControls = std::make_unique<DemoControlWindow>(*demo, instance, nullptr);
        PlaceBeside(demoControls->Handle(), window.Handle());
        ShowWindow(demoControls->Handle(), SW_SHOWNOACTIVATE);
    }
    if (session) {
        session->Start();
    }
    // The loop's return value is ignored; the exit code comes from the session, or is 0.
    RunMessageLoop(window, demoControls.get());

    // The window's destruction: timers stop, the report threads end, the channel closes.
    window.SetDeviceChangeHandler(nullptr);
    UnregisterHidNotifications(hidRegistration);
    window.Teardown();
    window.Bind(nullptr);
    return session ? session->ExitCode() : 0;
}
