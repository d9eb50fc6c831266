#pragma once
// The support file a dealer sends when something went wrong: one JSON document with the program's
// version and system, the endpoints without their accounts, the last 2 MB of the diagnostics log,
// the install journal's rows, the interface's identity and configuration record as last read, and
// the most recent capture. Passwords, connection strings and FTP accounts never go in: the
// endpoints are reduced to server names, and every configured secret is cut out of the log and
// capture text as well.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/EndpointSettings.h"

struct UpdaterContext;

struct SupportBundleInput {
    std::string program;  // "telvix-cli 4.0.0"
    EndpointSettings endpoints;
    std::filesystem::path diagnosticsLog;     // empty: none
    std::filesystem::path installJournal;     // empty: none
    const UpdaterContext* context = nullptr;  // nullptr: no interface was read in this run
    std::optional<std::filesystem::path> capture;
};

inline constexpr std::uintmax_t kSupportLogBytes = 2 * 1024 * 1024;

// Writes the bundle to file; the reason when it cannot be written.
std::optional<std::string> WriteSupportBundle(const std::filesystem::path& file,
                                              const SupportBundleInput& input);

// The connection string's driver, server, port and database, and nothing else.
std::string CatalogueServerText(const std::string& connection);

// Notes a finished capture as the most recent one (in the user's data folder), and reads the note
// back when the capture still exists.
void NoteLastCapture(const std::filesystem::path& capture);
std::optional<std::filesystem::path> LastCapture();

// The default name of a bundle: telvix-support-YYYYMMDD-HHMMSS.json.
std::string DefaultSupportBundleName();
