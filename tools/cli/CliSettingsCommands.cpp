/*
 * Implements the config, overlay and features commands against a running CliSession. Each write
 * edits a copy of the record in the context and submits it through a settings request. Refusals
 * are shown through the terminal messages. The session is then ticked until the controller's
 * message or the feature port's result arrives, and the outcome is mapped to an exit code.
 */
#include "tools/cli/CliSettingsCommands.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/ControllerTexts.h"
#include "app/UpdaterContext.h"
#include "platform/Text.h"
#include "settings/SettingsRequests.h"
#include "tools/cli/RecordFields.h"

namespace {
using Json = nlohmann::ordered_json;

// With json, ordered_json keeps the fields in decode order, makes Bit fields booleans and puts
// "raw" last. Text output pads names to 32 columns; a number with text shows as, for example, "3
// (High)" and a non-writable field gets "[read-only]".
void PrintFields(const std::vector<FieldValue>& fields, bool json, std::ostream& out,
                 const std::string& raw) {
    if (json) {
        Json j;
        for (const FieldValue& f : fields) {
            if (f.kind == FieldKind::Bit)
                j[f.name] = f.number != 0;
            else if (f.kind == FieldKind::Text)
                j[f.name] = f.text;
            else
                j[f.name] = f.number;
        }
        j["raw"] = raw;
        out << j.dump(2) << "\n";
        return;
    }
    for (const FieldValue& f : fields) {
        std::string value = f.kind == FieldKind::Bit    ? (f.number ? "on" : "off")
                            : f.kind == FieldKind::Text ? f.text
                                                        : std::to_string(f.number);
        if (f.kind == FieldKind::Number && !f.text.empty())
            value += " (" + f.text + ")";
        out << std::left << std::setw(32) << f.name << value << (f.writable ? "" : "  [read-only]") << "\n";
    }
    out << std::left << std::setw(32) << "raw" << raw << "\n";
}

// Prints each byte as two lowercase hex digits separated by spaces, so {0x0A, 0xFF} gives "0a ff".
template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
    std::ostringstream s;
    for (std::size_t i = 0; i < N; ++i)
        s << (i ? " " : "") << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(bytes[i]);
    return s.str();
}

// Waits for the controller's message after a settings or overlay write.
int WaitWriteMessage(CliSession& session, std::size_t shownBefore, std::u16string_view ok,
                     std::u16string_view failed, std::ostream& err) {
    // Only messages shown after shownBefore count, so an identical message left over from an
    // earlier write cannot end the wait.
    auto said = [&](std::u16string_view text) {
        for (std::size_t i = shownBefore; i < session.messages.shown.size(); ++i) {
            if (session.messages.shown[i] == text)
                return true;
        }
        return false;
    };
    if (!session.RunUntil([&] { return said(ok) || said(failed); }, std::chrono::seconds(30))) {
        err << "error: the interface did not answer the write\n";
        return EXIT_DEVICE_OPERATION;
    }
    // If both texts appeared, the success message wins.
    return said(ok) ? EXIT_OK : EXIT_DEVICE_OPERATION;
}

// Says why a request was not taken, as the windows do (a warning on stderr).
bool Refused(CliSession& session, const SettingsOutcome& outcome) {
    // Shows the refusal the way the windows do and reports whether the request was refused.
    if (outcome.Refused())
        session.messages.Show(std::u16string(outcome.refusal), MessageIcon::Warning, MessageButtons::Ok);
    return outcome.Refused();
}

bool ReadOverlay(CliSession& session, std::ostream& err) {
    // The flag is cleared before the request so that an earlier read cannot satisfy the wait.
    session.Context().overlayReceived = false;
    session.Program().RequestOverlayRead();
    if (session.RunUntil([&] { return session.Context().overlayReceived; }, std::chrono::seconds(10)))
        return true;
    err << "error: the interface did not send its overlay settings\n";
    return false;
}

constexpr const char* kFeatureNames[] = {"rear", "aux", "nav"};
constexpr const char* kFeatureTitles[] = {"Rear Camera", "Auxilary Input", "Navigation Input"};

// Each known name sets its index bit; "rear,nav" gives 1 | 4 = 5 and "rear,rear" gives 1. Any
// unknown item, including an empty one as in "rear,,nav", rejects the whole list.
std::optional<std::uint8_t> ParseFeatureChoice(const std::string& list) {
    if (list == "none")
        return 0;
    std::uint8_t bits = 0;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        bool known = false;
        for (int i = 0; i < 3; ++i) {
            if (item == kFeatureNames[i]) {
                bits = static_cast<std::uint8_t>(bits | (1u << i));
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return bits;
}

}  // namespace

// Prints the record already held in the context; no read is requested.
int ConfigShow(CliSession& session, const CliRequest& request, std::ostream& out) {
    const DeviceConfig& config = session.Context().deviceConfig;
    PrintFields(DecodeConfigFields(config), request.json, out, Hex(config.bytes()));
    return EXIT_OK;
}

// Every assignment is applied to a copy before anything is sent, so the first bad assignment exits
// with a usage error and leaves the device untouched.
int ConfigSet(CliSession& session, const CliRequest& request, std::ostream& err) {
    UpdaterContext& ctx = session.Context();
    DeviceConfig edited = ctx.deviceConfig;
    for (const std::string& assignment : request.assignments) {
        if (auto error = ApplyConfigAssignment(edited, assignment)) {
            err << "error: " << *error << "\n";
            return EXIT_USAGE;
        }
    }
    // The message count is taken before the request, because a refusal or the reply itself may add
    // messages.
    const std::size_t shownBefore = session.messages.shown.size();
    // What a settings window's Accept does: the edited record, then the idle-state write request.
    if (Refused(session, RequestConfigWrite(ctx, edited)))
        return EXIT_DEVICE_OPERATION;
    return WaitWriteMessage(session, shownBefore, texts::kSettingsUpdated, texts::kSettingsWriteError, err);
}

int OverlayCommand(CliSession& session, const CliRequest& request, std::ostream& out, std::ostream& err) {
    // Any command other than overlay-show is treated as a set.
    const bool show = request.command == "overlay-show";
    // Refused before the read too: an install waits for the interface's replies.
    if (!show && Refused(session, CheckSettingsChange(session.Context())))
        return EXIT_DEVICE_OPERATION;
    // A set also reads first, so the assignments change the interface's current overlay and not a
    // stale copy.
    if (!ReadOverlay(session, err))
        return EXIT_DEVICE_OPERATION;
    UpdaterContext& ctx = session.Context();
    if (show) {
        PrintFields(DecodeOverlayFields(ctx.overlayConfig), request.json, out,
                    Hex(ctx.overlayConfig.bytes()));
        return EXIT_OK;
    }
    OverlayConfig edited = ctx.overlayConfig;
    for (const std::string& assignment : request.assignments) {
        if (auto error = ApplyOverlayAssignment(edited, assignment)) {
            err << "error: " << *error << "\n";
            return EXIT_USAGE;
        }
    }
    const std::size_t shownBefore = session.messages.shown.size();
    if (Refused(session, RequestOverlayWrite(ctx, edited)))
        return EXIT_DEVICE_OPERATION;
    return WaitWriteMessage(session, shownBefore, texts::kOsdUpdated, texts::kOsdWriteError, err);
}

int Features(CliSession& session, const CliRequest& request, std::ostream& out, std::ostream& err) {
    std::optional<std::uint8_t> choice;
    if (request.programFeatures) {
        choice = ParseFeatureChoice(*request.programFeatures);
        if (!choice) {
            err << "error: --program takes a comma list of rear, aux, nav, or none\n";
            return EXIT_USAGE;
        }
    }
    UpdaterContext& ctx = session.Context();
    // The old result is cleared so that the wait only ends on this read's answer.
    session.features.read.reset();
    // A false return means the program has already shown its message, so nothing is printed here.
    if (!session.Program().OnFeatureActivation())
        return EXIT_DEVICE_OPERATION;  // the program has said why
    if (!session.RunUntil([&] { return session.features.read.has_value(); }, std::chrono::seconds(10))) {
        err << "error: the interface did not answer the feature read\n";
        return EXIT_DEVICE_OPERATION;
    }
    if (session.features.read->failed) {
        err << "error: " << ToUtf8(session.features.read->text) << "\n";
        return EXIT_DEVICE_OPERATION;
    }
    if (!choice) {
        // The JSON object is built even for text output. For example, featureBits 0x05 gives rear
        // true, aux false, nav true and featureByte 5.
        Json j;
        for (int i = 0; i < 3; ++i)
            j[kFeatureNames[i]] = (ctx.featureBits >> i & 1) != 0;
        j["featureByte"] = ctx.featureBits;
        if (request.json) {
            out << j.dump(2) << "\n";
        } else {
            for (int i = 0; i < 3; ++i)
                out << std::left << std::setw(18) << kFeatureTitles[i]
                    << ((ctx.featureBits >> i & 1) ? "on" : "off") << "  (" << kFeatureNames[i] << ")\n";
        }
        return EXIT_OK;
    }
    // Accept in the features dialog: the choice becomes bits 0..2, bits 3..7 stay as read.
    session.features.write.reset();
    // Only bits 0..2 are replaced: with featureBits 0xA3 and choice 4, (0xA3 & ~0x07) | 4 = 0xA4.
    if (Refused(session,
                RequestFeatureWrite(ctx, static_cast<std::uint8_t>((ctx.featureBits & ~0x07u) | *choice))))
        return EXIT_DEVICE_OPERATION;
    // Programming is given two minutes, far more than the 10 s read wait, because it runs a longer
    // exchange with the interface.
    if (!session.RunUntil([&] { return session.features.write.has_value(); }, std::chrono::minutes(2))) {
        err << "error: the feature programming did not finish in time\n";
        return EXIT_DEVICE_OPERATION;
    }
    const std::string text = ToUtf8(session.features.write->text);
    (session.features.write->failed ? err : out) << text << "\n";
    return session.features.write->failed ? EXIT_DEVICE_OPERATION : EXIT_OK;
}
