/*
 * Turns the argument list into LaunchOptions or a refusal message, and supplies the fixed help and
 * version texts. Arguments are read left to right: an option that takes a value consumes the next
 * argument, and any other word not starting with '-' is kept as a positional model code. The
 * checks on combinations run only after the whole list is read, so the order in which options
 * appear does not change them.
 */
#include "app/win32/LaunchOptions.h"

#include <cctype>

#include "sim/demo/DemoData.h"

namespace {
// Each byte goes through unsigned char so that bytes above 127 never reach toupper as negative
// values; "qd7720r" becomes "QD7720R".
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}
}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A value option as the last argument has nothing to take, so it falls through to the
        // unknown-option branch: {"--record"} alone is refused as "unknown option --record".
        const bool hasValue = i + 1 < arguments.size();
        if (arg == "-h" || arg == "--help" || arg == "/?") {
            options.help = true;
        } else if (arg == "-v" || arg == "--version") {
            options.version = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--demo-data" && hasValue) {
            options.demoDataDir = arguments[++i];
        } else if (arg == "--record" && hasValue) {
            options.recordFile = arguments[++i];
        } else if (arg == "--replay" && hasValue) {
            options.replayFile = arguments[++i];
        } else if (arg == "--replay-speed" && hasValue) {
            const std::string speed = arguments[++i];
            // Any other speed refuses the whole command line at once; "fast" leaves
            // replayAsRecorded false.
            if (speed != "fast" && speed != "recorded")
                return {std::nullopt, "--replay-speed is fast or recorded"};
            options.replayAsRecorded = speed == "recorded";
        } else if (arg == "--screenshot-session" && hasValue) {
            options.screenshotDir = arguments[++i];
            // The screenshot session turns on demo, so a model code may be given with it.
            options.demo = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return {std::nullopt, "unknown option " + arg};
        } else {
            positional.push_back(arg);
        }
    }
    // Checked after the loop, so "--record f --replay g" is refused as well as "--replay g
    // --record f".
    if (!options.replayFile.empty() && (options.demo || !options.recordFile.empty())) {
        return {std::nullopt, "--replay runs on its capture alone, without --demo or --record"};
    }
    // This check comes before the count, so two codes without --demo get the demo message, not the
    // count message.
    if (!positional.empty() && !options.demo) {
        return {std::nullopt, "a model code is given only with --demo"};
    }
    if (positional.size() > 1) {
        return {std::nullopt, "give at most one model code"};
    }
    // Without a code the default model is set even when demo is off; a given code is compared
    // upper-cased.
    options.demoModel = positional.empty() ? kDemoDefaultModel : Upper(positional.front());
    if (options.demo && !IsKnownModel(options.demoModel)) {
        return {std::nullopt, "unknown model code " + options.demoModel +
                                  "; known: QD7720R QD772ER QH7720R QH772ER WD7731R WH7731R WE5581R WJ7731R "
                                  "TN7931R WE5540R TN7581R TN7580R"};
    }
    // On success the error is left empty.
    return {options, {}};
}

std::string VersionText() {
    return "telvix-updater 4.0.0\n";
}

std::string UsageText() {
    return "Usage: telvix-updater.exe [--demo [MODEL]] [--demo-data DIR] [--record FILE]\n"
           "                          [--replay FILE [--replay-speed fast|recorded]]\n"
           "Telvix.i Software Updater: finds an attached Telvix video interface, searches the software\n"
           "catalogue for it and installs the chosen software.\n"
           "\n"
           "  --demo [MODEL]    run against an emulated interface of MODEL (default QD7720R) with the\n"
           "                    embedded catalogue and image store, beside a demo control window\n"
           "  --demo-data DIR   write the demo's catalogue and images into DIR (default: a fresh\n"
           "                    temporary folder)\n"
           "  --record FILE     write the whole exchange with the interface into FILE (for support;\n"
           "                    holds no account or password)\n"
           "  --replay FILE     run against the capture FILE instead of an interface; the replay\n"
           "                    stops at the first report that differs\n"
           "  --replay-speed S  fast (default) or recorded\n"
           "  -h, --help        this text\n"
           "  -v, --version     the program's version\n"
           "\n"
           "Without --demo the catalogue and image server come from the settings file\n"
           "(TELVIX_UPDATER_CONFIG, updater.ini beside the program, %APPDATA%\\Telvix "
           "Updater\\updater.ini),\n"
           "else the fixed endpoints.\n";
}
