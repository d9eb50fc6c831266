/*
 * Serves as the command line's entry point: RunCli parses the arguments with CLI11 into Options
 * and a CliRequest, checks the combinations the parser cannot, and answers history and
 * replay-check without any machine. For the other commands it builds a CliMachine from a replay,
 * the demo, an emulated interface or the real ports, each backed by objects kept in OwnedMachine.
 * It may put a recording in front of that machine, then runs the command on a CliSession.
 * OwnedMachine, the recording and the diagnostics log hold what the machine refers to, so they are
 * declared before the session and outlive it.
 */
#include "tools/cli/CliMain.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "capture/CaptureFormat.h"
#include "catalogue/CatalogueChecks.h"
#include "catalogue/InstallJournal.h"
#include "platform/Clock.h"
#include "platform/DiagnosticsLog.h"
#include "platform/ScratchDirectory.h"
#include "platform/SystemAdapters.h"
#include "platform/SystemDescription.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"
#include "retrieval/RemotePath.h"
#include "sim/demo/CatalogueInterface.h"
#include "sim/demo/DemoData.h"
#include "sim/demo/DemoMachine.h"
#include "tools/cli/CliCapture.h"
#include "tools/cli/CliCommands.h"
#include "tools/cli/CliHistory.h"
#include "tools/cli/CliSupportBundle.h"
#include "tools/cli/ReplayCheck.h"

namespace {
constexpr char kVersion[] = "telvix-cli 4.0.0";

// The demo's machine has a network by definition: its catalogue and images are local files.
class DemoSystem final : public SystemPort {
  public:
    // Wraps the run's system port: directory and connector-installer calls pass through, the
    // internet always counts as connected and closing the main window does nothing.
    explicit DemoSystem(SystemPort& real) : real_(real) {}
    std::u16string CurrentDirectory() override { return real_.CurrentDirectory(); }
    bool IsInternetConnected() override { return true; }
    int RunConnectorInstaller(const std::u16string& path) override {
        return real_.RunConnectorInstaller(path);
    }
    void CloseMainWindow() override {}

  private:
    SystemPort& real_;
};

// A scratch directory for the demo data, removed at the end of the run.
struct ScratchDirectory {
    // path is empty when the directory could not be made; callers check that before using it.
    ScratchDirectory() : path(MakeScratchDirectory("telvix-cli-demo-")) {}
    ~ScratchDirectory() {
        // Removal errors are swallowed, so a failed cleanup never throws from the destructor.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// What one run owns besides the session: the real machine, or the demo's or an emulated one.
struct OwnedMachine {
    // Members are destroyed in reverse order, so replay, demo and demoSystem go before scratch
    // removes its directory, and the three ports before system.
    std::unique_ptr<SystemPort> system;
    // Used only when the environment brings no clock of its own.
    SystemClock clock;
    std::unique_ptr<HidBus> hid;
    std::unique_ptr<VolumePort> volumes;
    std::unique_ptr<DeviceNotificationPort> notifications;
    std::unique_ptr<ScratchDirectory> scratch;
    std::unique_ptr<DemoSystem> demoSystem;
    std::unique_ptr<DemoMachine> demo;
    std::unique_ptr<ReplayPorts> replay;
};

struct Options {
    bool demo = false;
    std::string demoModel = kDemoDefaultModel;
    std::string emulate;  // model code of the emulated interface
    std::string emulateSerial;
    std::string journal;  // the install journal's file; empty: the default for the run's kind
    bool json = false, verbose = false, yes = false, no = false;
    // Becomes connectTimeout in milliseconds; the parser accepts only positive numbers.
    double timeoutSeconds = 20;
    std::string record;  // capture file to write
    std::string replay;  // capture file to play back
    // Only "fast" and "recorded" pass the parser's check.
    std::string replaySpeed = "fast";
};

// Search and install bind to the same request.filter, so install's --row refers to a search with
// the same filters.
void AddFilterOptions(CLI::App& command, SearchFilter& filter) {
    command.add_option("--make", filter.make, "Vehicle make, as the catalogue lists it");
    command.add_option("--model", filter.model, "Vehicle model (with --make)");
    command.add_option("--year", filter.year, "Model year, e.g. 2015");
    command.add_flag("--manual", filter.manualTransmission, "Only entries for a manual transmission");
}

EndpointSettings ConfiguredEndpoints(std::ostream& err) {
    std::string error;
    // A settings error is only a warning; the endpoints that were loaded are still used.
    EndpointSettings endpoints = LoadEndpointSettings(SettingsLocationsFromEnvironment(), &error);
    if (!error.empty())
        err << "warning: " << error << "\n";
    return endpoints;
}

// The program on an emulated interface: its bus stands in for the real one, and a copied
// firmware.bin is taken off its update volume before every tick.
CliMachine EmulatedMachine(DemoMachine& machine, Clock& clock, SystemPort& system, EndpointSettings endpoints,
                           std::filesystem::path journal) {
    // Fields follow CliMachine's order: the emulated bus's ports, then no waitTick and the given
    // journal. The beforeTick lambda holds the DemoMachine by reference, so it must outlive the
    // returned machine.
    return CliMachine{machine.Bus().Hid(),
                      machine.Bus().Volumes(),
                      machine.Bus().Notifications(),
                      clock,
                      system,
                      std::move(endpoints),
                      [&machine] { machine.PollUpdateVolume(); },
                      {},
                      std::move(journal)};
}

// Writes the demo's catalogue and images into a scratch directory owned by the run.
std::optional<DemoData> PrepareDemoData(OwnedMachine& owned, const CliEnvironment& env) {
    // The scratch directory goes into owned before any check, so whatever was made is removed at
    // the end of the run, even after a failure.
    owned.scratch = std::make_unique<ScratchDirectory>();
    DemoData data;
    if (owned.scratch->path.empty()) {
        env.err << "error: cannot create a directory for the demo data\n";
        return std::nullopt;
    }
    if (auto error = WriteDemoData(owned.scratch->path, data)) {
        env.err << "error: cannot prepare the demo data: " << *error << "\n";
        return std::nullopt;
    }
    return data;
}

// The program on a replayed interface, with the catalogue the capture was made with: the demo's
// own, or the configured one (a developer points the settings at the test servers). A replay
// keeps no install journal.
std::optional<CliMachine> BuildReplayMachine(const Options& options, OwnedMachine& owned, Clock& clock,
                                             SystemPort& system, const CliEnvironment& env) {
    std::string error;
    // The whole capture is read up front; a bad file stops the run before any port exists.
    auto capture = ReadCapture(PathFromUtf8(options.replay), &error);
    if (!capture) {
        env.err << "error: cannot replay " << options.replay << ": " << error << "\n";
        return std::nullopt;
    }
    // RunCli writes "demo" or "configured" here when recording; it decides between the demo's data
    // and the configured endpoints.
    const bool demo = capture->header.catalogue == "demo";
    // Anything but "recorded" plays fast.
    const ReplaySpeed speed = options.replaySpeed == "recorded" ? ReplaySpeed::Recorded : ReplaySpeed::Fast;
    // The replay ports live in owned; the lambdas below hold them by reference.
    owned.replay = std::make_unique<ReplayPorts>(std::move(*capture), speed);
    ReplayPorts& replay = *owned.replay;
    EndpointSettings endpoints;
    SystemPort* machineSystem = &system;
    if (demo) {
        const auto data = PrepareDemoData(owned, env);
        if (!data)
            return std::nullopt;
        owned.demoSystem = std::make_unique<DemoSystem>(system);
        machineSystem = owned.demoSystem.get();
        endpoints = DemoEndpoints(*data, DefaultEndpointSettings().makerWebAddress);
    } else {
        endpoints = ConfiguredEndpoints(env.err);
    }
    // The empty fields leave no beforeTick, no waitTick and an empty journal path, so a replay
    // keeps no journal.
    CliMachine machine{replay.Hid(),
                       replay.Volumes(),
                       replay.Notifications(),
                       clock,
                       *machineSystem,
                       std::move(endpoints),
                       {},
                       {},
                       {}};
    // The run stops as soon as the replay records a failure, such as a report that differs from
    // the capture.
    machine.stopped = [&replay] { return replay.Failure().has_value(); };
    if (speed == ReplaySpeed::Fast) {
        // As fast as possible, but never faster than the capture: a tick waits until the interface
        // said all it had to say to the report before, as the recorded interface had its time to.
        machine.beforeTick = [&replay] { replay.WaitSettled(std::chrono::seconds(2)); };
    }
    return machine;
}

// The journal of this user's installs: the one --journal names, else the user's own.
std::filesystem::path UserJournalFile(const Options& options) {
    return options.journal.empty() ? DefaultInstallJournalFile() : PathFromUtf8(options.journal);
}

std::optional<CliMachine> BuildMachine(const Options& options, const ControllerId& emulatedId,
                                       OwnedMachine& owned, const CliEnvironment& env) {
    // The environment's clock and system take precedence over the owned ones; owned.system is made
    // either way.
    Clock& clock = env.clock != nullptr ? *env.clock : owned.clock;
    owned.system =
        MakeSystemPort([] {}, [&env](const std::u16string& line) { env.err << ToUtf8(line) << "\n"; });
    SystemPort& system = env.system != nullptr ? *env.system : *owned.system;
    std::optional<CliMachine> machine;
    // The parser keeps --replay, --demo and --emulate apart, so at most one of these branches
    // applies before the real ports.
    if (!options.replay.empty()) {
        auto replayed = BuildReplayMachine(options, owned, clock, system, env);
        if (!replayed)
            return std::nullopt;
        machine.emplace(*replayed);
    } else if (options.demo) {
        const auto prepared = PrepareDemoData(owned, env);
        if (!prepared)
            return std::nullopt;
        const DemoData& data = *prepared;
        // The demo's interface does not watch its volume itself; EmulatedMachine's beforeTick
        // polls it on each tick instead.
        owned.demo = std::make_unique<DemoMachine>(
            options.demoModel, MachineSetup{DemoInterfaceOptions, &clock, /*watchVolumeOnItsOwn=*/false});
        owned.demoSystem = std::make_unique<DemoSystem>(system);
        // The demo's installs are journaled with its data and go with it.
        machine.emplace(EmulatedMachine(*owned.demo, clock, *owned.demoSystem,
                                        DemoEndpoints(data, DefaultEndpointSettings().makerWebAddress),
                                        owned.scratch->path / "journal.sqlite"));
    } else if (!options.emulate.empty()) {
        EndpointSettings endpoints = ConfiguredEndpoints(env.err);
        const CatalogueDb catalogue(endpoints);
        // The lambda captures the catalogue and the controller id by value, so neither needs to
        // outlive this branch.
        auto interfaceFor = [catalogue, emulatedId](const std::string& model) {
            return CatalogueInterfaceOptions(model, emulatedId, catalogue);
        };
        owned.demo = std::make_unique<DemoMachine>(
            options.emulate, MachineSetup{interfaceFor, &clock, /*watchVolumeOnItsOwn=*/false});
        // A deployment check's installs stay out of the user's journal unless asked for: their
        // records would otherwise be retried at every start of the real program.
        std::filesystem::path journal = PathFromUtf8(options.journal);
        // With no --journal a scratch journal is used; if the scratch directory cannot be made the
        // journal path stays empty.
        if (journal.empty()) {
            owned.scratch = std::make_unique<ScratchDirectory>();
            if (!owned.scratch->path.empty())
                journal = owned.scratch->path / "journal.sqlite";
        }
        machine.emplace(EmulatedMachine(*owned.demo, clock, system, std::move(endpoints), journal));
    } else {
        EndpointSettings endpoints = ConfiguredEndpoints(env.err);
        owned.hid = MakeHidBus();
        owned.volumes = MakeVolumePort();
        owned.notifications = MakeDeviceNotifications();
        machine.emplace(CliMachine{*owned.hid,
                                   *owned.volumes,
                                   *owned.notifications,
                                   clock,
                                   system,
                                   std::move(endpoints),
                                   {},
                                   {},
                                   UserJournalFile(options)});
    }
    // Each branch leaves waitTick empty; the environment's one is set here for all of them.
    machine->waitTick = env.waitTick;
    return machine;
}
}  // namespace

int RunCli(const std::vector<std::string>& args, const CliEnvironment& env) {
    CLI::App app{
        "telvix-cli: services Telvix vehicle video interfaces from the command line: shows the attached "
        "interface, searches the software catalogue, installs software and edits the interface's settings.\n"
        "Exit codes: 0 success, 1 other error, 2 usage error or unanswered question, 3 no interface found "
        "(or no permission to open it), 4 catalogue failure, 5 install failed, 6 settings or feature "
        "read/write failed.",
        "telvix-cli"};
    Options options;
    CliRequest request;
    app.set_version_flag("--version", kVersion);
    app.add_flag("--demo", options.demo,
                 "Run against an emulated interface with the embedded catalogue and image store");
    app.add_option("--demo-model", options.demoModel, "Model code of the demo's interface (default QD7720R)");
    auto* emulate =
        app.add_option("--emulate", options.emulate,
                       "Run against an emulated interface of this model with the configured catalogue "
                       "and image server (checks a deployment without hardware)");
    // The parser refuses --emulate together with --demo.
    emulate->excludes("--demo");
    // --emulate-serial is accepted only alongside --emulate.
    app.add_option("--emulate-serial", options.emulateSerial,
                   "Controller id of the emulated interface, 32 hex digits (default: a fresh random one)")
        ->needs(emulate);
    // Refused with --demo, whose installs go to a journal in its scratch directory.
    app.add_option("--journal", options.journal,
                   "The install journal's file (default: the user's; with --emulate a scratch one that "
                   "goes with the run)")
        ->excludes("--demo");
    app.add_flag("--json", options.json, "JSON output (status, search, config show, overlay show, features)");
    app.add_flag("--verbose", options.verbose,
                 "Diagnostics: endpoints, controller states and link modes on stderr");
    auto* yes = app.add_flag("--yes,-y", options.yes, "Answer yes to the questions the program asks");
    // --yes and --no exclude each other, so at most one answer policy is chosen.
    app.add_flag("--no,-n", options.no, "Answer no to the questions the program asks")->excludes(yes);
    app.add_option("--timeout", options.timeoutSeconds, "Seconds to wait for the interface (default 20)")
        ->check(CLI::PositiveNumber);
    auto* record = app.add_option("--record", options.record,
                                  "Write the whole exchange with the interface into this capture file (for "
                                  "support; holds no account or password)");
    // A replay builds its own machine from the capture, so it cannot be combined with the demo, an
    // emulated interface or a recording.
    app.add_option("--replay", options.replay,
                   "Run against a capture instead of an interface; stops at the first report that differs")
        ->excludes("--demo")
        ->excludes(emulate)
        ->excludes(record);
    app.add_option("--replay-speed", options.replaySpeed, "fast (default) or recorded")
        ->check(CLI::IsMember({"fast", "recorded"}));
    // Exactly one top-level subcommand is required; config and overlay each require one of their
    // own.
    app.require_subcommand(1);
    // Global options may also follow the subcommand: "telvix-cli search --make Audi --json".
    app.fallthrough();

    app.add_subcommand("status", "Link mode, model, identity, vehicle, software and label serial");
    CLI::App* search = app.add_subcommand("search", "Search the catalogue for the interface's model");
    AddFilterOptions(*search, request.filter);
    CLI::App* install =
        app.add_subcommand("install", "Install a catalogue entry: a search row or its software keys");
    AddFilterOptions(*install, request.filter);
    install->add_option("--row", request.row, "Row of the search with the same filters");
    install->add_option("--sw-id", request.swId, "Software id of the entry");
    install->add_option("--sw-build", request.swBuild, "Software build of the entry (with --sw-id)");
    CLI::App* config = app.add_subcommand("config", "The interface's configuration record");
    config->require_subcommand(1);
    config->add_subcommand("show", "Every named field and bit, decoded");
    CLI::App* configSet =
        config->add_subcommand("set", "Write FIELD=VALUE... (names as config show prints them)");
    configSet->add_option("assignments", request.assignments, "FIELD=VALUE")->required();
    CLI::App* overlay = app.add_subcommand("overlay", "The interface's text overlay settings");
    overlay->require_subcommand(1);
    overlay->add_subcommand("show", "Overlay and caption per camera position");
    CLI::App* overlaySet =
        overlay->add_subcommand("set", "Write POSITION.overlay=on|off, POSITION.caption=camera|input");
    overlaySet->add_option("assignments", request.assignments, "FIELD=VALUE")->required();
    CLI::App* features = app.add_subcommand("features", "Read the activated features, or program them");
    std::string program;
    features->add_option("--program", program, "Inputs to activate: comma list of rear, aux, nav, or none");
    CLI::App* replayCheck = app.add_subcommand(
        "replay-check",
        "Replay a capture through the program: install route, steps, final text and whether every recorded "
        "report was consumed (exit 0 only when the run matches the capture to its end)");
    std::string replayCheckFile;
    replayCheck->add_option("file", replayCheckFile, "The capture")->required();
    CLI::App* supportBundle = app.add_subcommand(
        "support-bundle",
        "Write the support file: version, system, endpoints without accounts, the diagnostics log's end, the "
        "install journal, the interface as read now and the last capture");
    std::string supportFile;
    supportBundle->add_option("file", supportFile, "Where to write it (default: telvix-support-<time>.json)");
    app.add_subcommand("history",
                       "The install journal, newest first: time, model, serial, software, vehicle, outcome "
                       "and whether the catalogue took the install's record");

    // CLI11's vector overload takes its arguments from the back, so they are reversed to keep
    // command-line order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // app.exit prints help, the version or the parse error; a zero code, as for --help, maps
        // to EXIT_OK and anything else to EXIT_USAGE.
        const int code = app.exit(e, env.out, env.err);
        return code == 0 ? EXIT_OK : EXIT_USAGE;
    }
    // The demo's model is checked only when --demo is given.
    if (options.demo && !IsKnownModel(options.demoModel)) {
        env.err << "error: unknown model code " << options.demoModel << "\n";
        return EXIT_USAGE;
    }
    if (!options.emulate.empty() && !IsKnownModel(options.emulate)) {
        env.err << "error: unknown model code " << options.emulate << "\n";
        return EXIT_USAGE;
    }
    // A random id is drawn on every run but used only by --emulate; --emulate-serial replaces it.
    ControllerId emulatedId = RandomControllerId();
    if (!options.emulateSerial.empty()) {
        const auto parsed = ParseControllerId(options.emulateSerial);
        if (!parsed) {
            env.err << "error: --emulate-serial needs 32 hexadecimal digits, e.g. "
                       "00112233-44556677-8899AABB-CCDDEEFF\n";
            return EXIT_USAGE;
        }
        emulatedId = *parsed;
    }
    // config and overlay append their own subcommand's name, so "config set" becomes "config-set",
    // as RunCommand expects.
    const CLI::App* chosen = app.get_subcommands().front();
    request.command = chosen->get_name();
    if (chosen == config || chosen == overlay)
        request.command += "-" + chosen->get_subcommands().front()->get_name();
    if (!program.empty())
        request.programFeatures = program;
    // Combinations the parser does not express: a build needs an id, and a row and an id exclude
    // each other.
    if (request.swBuild && !request.swId) {
        env.err << "error: --sw-build needs --sw-id\n";
        return EXIT_USAGE;
    }
    if (request.row && request.swId) {
        env.err << "error: give --row or --sw-id, not both\n";
        return EXIT_USAGE;
    }
    request.json = options.json;
    // Example: --timeout 2.5 gives 2500 ms.
    request.connectTimeout = std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
    // The journal of this user's installs; it needs no interface (demo installs are not in it).
    if (request.command == "history")
        return History(UserJournalFile(options), request.json, env.out, env.err);
    // replay-check gets only the file, the speed and the environment, and returns before any
    // machine is built here.
    if (request.command == "replay-check")
        return ReplayCheck(replayCheckFile, options.replaySpeed, env);

    OwnedMachine owned;
    // A machine injected by the environment is used as it is, and owned then stays empty.
    std::optional<CliMachine> machine = env.machine != nullptr
                                            ? std::optional<CliMachine>(*env.machine)
                                            : BuildMachine(options, emulatedId, owned, env);
    if (!machine)
        return EXIT_ERROR;
    // With an injected machine BuildMachine never ran, so --replay would have no effect; it is
    // refused instead.
    if (env.machine != nullptr && !options.replay.empty()) {
        env.err << "error: --replay runs on its own machine\n";
        return EXIT_USAGE;
    }
    std::unique_ptr<CliRecording> recording;
    if (!options.record.empty()) {
        CaptureHeader header;
        header.program = "telvix-cli";
        header.version = ToUtf8(kUpdaterVersion);
        header.system = SystemDescription();
        header.started = CaptureTimeNow();
        // The capture stores the arguments in their original order, minus the machine and capture
        // options.
        header.command = CommandToKeep(args);
        // BuildReplayMachine reads this value back to choose between the demo's data and the
        // configured endpoints.
        header.catalogue = options.demo ? "demo" : "configured";
        recording = CliRecording::Start(PathFromUtf8(options.record), header, *machine, env.err);
        if (!recording)
            return EXIT_ERROR;
        // From here on the session talks through the recording's ports, which live in recording
        // until RunCli returns.
        machine.emplace(recording->Machine());
    }
    DiagnosticsLog diagnostics(DefaultDiagnosticsLogFile());
    // A machine that already has a diagnostics log keeps it; otherwise the run's default log file
    // is used.
    if (machine->diagnostics == nullptr)
        machine->diagnostics = &diagnostics;
    if (options.verbose) {
        env.err << "catalogue: " << machine->endpoints.catalogueConnection << "\n"
                << "images: " << EndpointAddress(machine->endpoints.ftp) << "\n";
    }
    // --yes comes before --no, which the parser never lets appear together; with neither, the
    // terminal asks.
    CliTerminal terminal{env.out,
                         env.err,
                         env.stdoutIsTerminal,
                         options.yes  ? AnswerPolicy::Yes
                         : options.no ? AnswerPolicy::No
                                      : AnswerPolicy::Ask,
                         env.stdinIsTerminal,
                         env.readLine};
    CliSession session(*machine, terminal);
    if (options.verbose)
        session.SetLog(&env.err);
    // support-bundle goes to WriteCliSupportBundle, which also gets the machine; every other
    // command goes through RunCommand.
    const int code = request.command == "support-bundle"
                         ? WriteCliSupportBundle(session, *machine, supportFile, request, env.out, env.err)
                         : RunCommand(session, request, env.out, env.err);
    // The capture closes with the command's exit code before the replay is reported and the
    // session is destroyed.
    if (recording)
        recording->End(code);
    // Only a --replay run owns replay ports, so only it reports how the replay went.
    if (owned.replay)
        ReportReplay(*owned.replay, session, code, env);
    return code;
}
