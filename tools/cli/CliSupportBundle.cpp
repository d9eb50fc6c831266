/*
 * Starts the session, waits until the controller reaches idle or a capped time-out passes, and
 * then writes a support file. The file holds the program name, the endpoints, the diagnostics log
 * path, the install journal and the last capture. It also holds the controller's context, but only
 * when the interface answered and its identity is known. The file goes to the given path or to a
 * default name, and a write error is printed on err with EXIT_ERROR.
 */
#include "tools/cli/CliSupportBundle.h"

#include <algorithm>
#include <ostream>

#include "app/SupportBundle.h"
#include "app/UpdaterContext.h"
#include "catalogue/CatalogueChecks.h"
#include "platform/DiagnosticsLog.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"

namespace {
// A dealer whose interface no longer answers should not wait long for the file.
constexpr std::chrono::milliseconds kLongestInterfaceWait{8000};
}  // namespace

int WriteCliSupportBundle(CliSession& session, const CliMachine& machine, const std::string& file,
                          const CliRequest& request, std::ostream& out, std::ostream& err) {
    session.Start();
    // The wait is the request's connect time-out capped at eight seconds, and ready is false when
    // idle is not reached within it.
    const bool ready = session.RunUntil([&] { return session.Context().mainState == MS_IDLE; },
                                        std::min(request.connectTimeout, kLongestInterfaceWait));
    SupportBundleInput input;
    input.program = "telvix-cli " + ToUtf8(kUpdaterVersion);
    input.endpoints = machine.endpoints;
    input.diagnosticsLog =
        machine.diagnostics != nullptr ? machine.diagnostics->File() : std::filesystem::path();
    input.installJournal = machine.installJournal;
    // When the interface was not ready or its identity is unknown, the context stays null, and the
    // note printed after the write depends on that.
    input.context = ready && session.Context().identityKnown ? &session.Context() : nullptr;
    input.capture = LastCapture();
    const std::filesystem::path target =
        file.empty() ? std::filesystem::path(DefaultSupportBundleName()) : PathFromUtf8(file);
    if (auto error = WriteSupportBundle(target, input)) {
        err << "error: " << *error << "\n";
        return EXIT_ERROR;
    }
    out << "Support file written: " << PathToUtf8(target) << "\n";
    if (input.context == nullptr)
        out << "(no interface answered: the file holds the log, the journal and the last capture)\n";
    return EXIT_OK;
}
