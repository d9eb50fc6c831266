// telvix-updater: the desktop service tool for Telvix vehicle video interfaces.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

#include "app/qt/CKioApp.h"
#include "retrieval/TransferLibrary.h"
#include "sim/demo/DemoData.h"

namespace {
// Qt cannot start without a display; say so instead of aborting in the platform plugin.
bool DisplayAvailable() {
    // Any non-empty QT_QPA_PLATFORM counts as a display, since Qt then uses the named platform
    // plugin instead of looking for an X11 or Wayland server.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Checks every argument after the program name for the options the parser answers by printing and
// exiting; with no arguments it returns false.
bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version" || arg == "--help-all") {
            return true;
        }
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    TransferLibraryScope transfers;  // before Qt or the program start any thread
    // --help and --version need no display: answer them on the offscreen platform.
    if (AsksForHelpOrVersion(argc, argv) && !DisplayAvailable()) {
        // Once this is set, the next DisplayAvailable call returns true, so help and version reach
        // parser.process, which prints them and exits.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Every refusal in main, whether a missing display or a bad option combination, exits with
    // code 2.
    if (!DisplayAvailable()) {
        std::cerr << "telvix-updater: no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "Start it from a desktop session, or under Xvfb (see scripts/screenshots).\n";
        return 2;
    }
    // The application object must exist before parser.process, which reads the arguments, name and
    // version through it.
    CKioApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Telvix.i Software Updater: finds an attached Telvix video interface, searches the software "
        "catalogue for it and installs the chosen software.\n\nWithout --demo the catalogue and image "
        "server come from the settings file (TELVIX_UPDATER_CONFIG, ~/.config/telvix-updater/updater.ini "
        "or /etc/telvix-updater/updater.ini), else the fixed endpoints.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption demo("demo",
                            "Run against an emulated interface with the embedded catalogue and image store; "
                            "MODEL (optional, default QD7720R) is the interface's model code.");
    parser.addOption(demo);
    QCommandLineOption demoData("demo-data",
                                "Write the demo's catalogue and images into DIR (default: a "
                                "fresh temporary directory).",
                                "DIR");
    parser.addOption(demoData);
    QCommandLineOption record("record",
                              "Write the whole exchange with the interface into FILE while the program runs "
                              "(for support; holds no account or password).",
                              "FILE");
    parser.addOption(record);
    QCommandLineOption replay("replay",
                              "Run against the capture FILE instead of an interface; the replay stops at the "
                              "first report that differs.",
                              "FILE");
    parser.addOption(replay);
    QCommandLineOption replaySpeed("replay-speed", "fast (default) or recorded.", "SPEED", "fast");
    parser.addOption(replaySpeed);
    QCommandLineOption session("screenshot-session",
                               "Run the scripted demo session, saving screenshots to DIR.", "DIR");
    session.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(session);
    parser.addPositionalArgument("MODEL", "Model code of the emulated interface (with --demo).", "[MODEL]");
    parser.process(app);

    LaunchOptions options;
    // The hidden screenshot session implies demo mode, so a scripted run always has the emulated
    // interface and the embedded catalogue.
    options.demo = parser.isSet(demo) || parser.isSet(session);
    options.demoDataDir = parser.value(demoData);
    options.screenshotDir = parser.value(session);
    options.recordFile = parser.value(record);
    options.replayFile = parser.value(replay);
    options.replayAsRecorded = parser.value(replaySpeed) == "recorded";
    // Because a session sets demo, replay also rejects --screenshot-session; it works on the
    // capture alone.
    if (!options.replayFile.isEmpty() && (options.demo || !options.recordFile.isEmpty())) {
        std::cerr << "telvix-updater: --replay runs on its capture alone, without --demo or --record\n";
        return 2;
    }
    // The option takes any text, so only the two speed names pass; for example "slow" is refused
    // even without --replay.
    if (parser.value(replaySpeed) != "fast" && parser.value(replaySpeed) != "recorded") {
        std::cerr << "telvix-updater: --replay-speed is fast or recorded\n";
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    // Positional words are accepted only in demo mode; for example "--demo wd7731r" passes here
    // and is then upper-cased.
    if (!positional.isEmpty() && !options.demo) {
        std::cerr << "telvix-updater: a model code is given only with --demo\n";
        return 2;
    }
    if (positional.size() > 1) {
        std::cerr << "telvix-updater: give at most one model code\n";
        return 2;
    }
    // Upper-casing lets the code be typed in any case before IsKnownModel; without --demo the
    // default model is stored but never checked.
    options.demoModel = positional.isEmpty() ? kDemoDefaultModel : positional.first().toUpper().toStdString();
    if (options.demo && !IsKnownModel(options.demoModel)) {
        std::cerr << "telvix-updater: unknown model code " << options.demoModel
                  << "; known: QD7720R QD772ER QH7720R QH772ER WD7731R WH7731R WE5581R WJ7731R TN7931R "
                     "WE5540R TN7581R TN7580R\n";
        return 2;
    }
    // The process exit status is whatever InitInstance returns for the parsed options.
    return app.InitInstance(options);
}
