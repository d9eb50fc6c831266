/*
 * Builds and writes the support JSON. Secrets gathers the configured credentials, and
 * WithoutSecrets cuts them out of the log and capture text. Section builders turn the endpoints,
 * the context and the journal into objects, and WriteSupportBundle joins them in a fixed key
 * order. A note in the user's data folder keeps the path of the last capture for LastCapture.
 */
#include "app/SupportBundle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/JournalEntryJson.h"
#include "app/UpdaterContext.h"
#include "catalogue/InstallJournal.h"
#include "platform/OdbcConnectionString.h"
#include "platform/SystemDescription.h"
#include "platform/Text.h"
#include "platform/UserDataDirectory.h"
#include "platform/Utf8Path.h"

namespace {
using Json = nlohmann::ordered_json;

// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every configured value that must not reach support, longest first so that a value containing
// another is cut whole.
std::vector<std::string> Secrets(const EndpointSettings& endpoints) {
    // The whole connection string counts as a secret, along with its user and password attributes,
    // which are matched case-insensitively.
    std::vector<std::string> secrets{endpoints.catalogueConnection, endpoints.ftp.user,
                                     endpoints.ftp.password};
    for (const OdbcAttribute& part : OdbcAttributes(endpoints.catalogueConnection)) {
        const std::string key = Lower(part.key);
        if (key == "uid" || key == "user" || key == "pwd" || key == "password")
            secrets.push_back(part.value);
    }
    // Drops values under 3 bytes, empty ones included, so that very short values are not cut out
    // of ordinary text.
    std::erase_if(secrets, [](const std::string& s) { return s.size() < 3; });
    // For example, a connection string that contains the password is replaced whole before the
    // password alone is searched for.
    std::sort(secrets.begin(), secrets.end(),
              [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return secrets;
}

std::string WithoutSecrets(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        // Each search resumes where the last replacement was written, until no occurrence is left.
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "[removed]");
    }
    return text;
}

// A missing or unreadable file yields an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last kSupportLogBytes of the log: the current file, preceded by the end of the part moved
// aside when the current one is shorter.
std::string LogTail(const std::filesystem::path& log) {
    // The file moved aside is the log path plus ".1", for example diag.log.1. It is read first, so
    // the older text comes first.
    std::filesystem::path previous = log;
    previous += ".1";
    std::string text = ReadFile(previous) + ReadFile(log);
    // For example, 3 MB combined: the first 1 MB is erased, then the text up to the first newline.
    // The result can therefore be slightly under kSupportLogBytes.
    if (text.size() > kSupportLogBytes) {
        text.erase(0, text.size() - kSupportLogBytes);
        const auto lineStart = text.find('\n');
        if (lineStart != std::string::npos)
            text.erase(0, lineStart + 1);  // no half line at the top
    }
    return text;
}

// Two lowercase digits per byte, high nibble first: 0xA5 becomes "a5".
std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

Json EndpointsJson(const EndpointSettings& endpoints) {
    const FtpEndpoint& ftp = endpoints.ftp;
    // A file scheme shows its base path. Other schemes show scheme, host and port, never the FTP
    // user or password.
    const std::string images = ftp.scheme == "file"
                                   ? "file://" + ftp.basePath
                                   : ftp.scheme + "://" + ftp.host + ":" + std::to_string(ftp.port);
    return {{"catalogue", CatalogueServerText(endpoints.catalogueConnection)},
            {"catalogueTimeoutSeconds", endpoints.catalogueTimeoutSeconds},
            {"images", images},
            {"makerWebAddress", endpoints.makerWebAddress},
            {"settingsFile", endpoints.sourceFile}};
}

Json InterfaceJson(const UpdaterContext* ctx) {
    // A null context makes the interface section JSON null.
    if (ctx == nullptr)
        return nullptr;
    Json j{{"linkMode", ctx->iUsbConnectSts.load()},   {"model", ToUtf8(ctx->mfg_id)},
           {"identified", ctx->identityKnown},         {"mcuSerial", ToUtf8(ctx->mcu_serial)},
           {"labelSerial", ToUtf8(ctx->label_serial)}, {"softwareId", ctx->softwareId},
           {"softwareBuild", ctx->softwareBuild}};
    // The configuration record, vehicle and overlay appear only when the configuration was read;
    // otherwise the section holds just the identity fields.
    if (ctx->deviceConfigValid) {
        const auto& config = ctx->deviceConfig.bytes();
        const auto& overlay = ctx->overlayConfig.bytes();
        j["configurationRecord"] = Hex(config.data(), config.size());
        j["vehicleMake"] = ToUtf8(WidenLatin1(ctx->deviceConfig.vehicleMake()));
        j["vehicleModel"] = ToUtf8(WidenLatin1(ctx->deviceConfig.vehicleModel()));
        j["overlayBlock"] = Hex(overlay.data(), overlay.size());
    }
    return j;
}

Json JournalJson(const std::filesystem::path& file) {
    // The section takes one of three shapes: an empty array with no journal path, an object
    // holding the reason when the file is unreadable, or an array of rows.
    if (file.empty())
        return Json::array();
    std::string why;
    const auto entries = InstallJournal::Read(file, why);
    if (!entries)
        return Json{{"unreadable", why}};
    Json rows = Json::array();
    for (const JournalEntry& e : *entries) {
        rows.push_back(JournalEntryJson(e));
    }
    return rows;
}

}  // namespace

// Keeps the keys as spelled and joins them with ';'. For example "Driver=D;Server=h;UID=u;PWD=p"
// becomes "Driver=D;Server=h".
std::string CatalogueServerText(const std::string& connection) {
    std::string text;
    for (const OdbcAttribute& part : OdbcAttributes(connection)) {
        const std::string key = Lower(part.key);
        if (key == "driver" || key == "server" || key == "port" || key == "database") {
            text += text.empty() ? "" : ";";
            text += part.key + "=" + part.value;
        }
    }
    return text;
}

namespace {
std::filesystem::path LastCaptureNote() {
    const std::filesystem::path data = UserDataDirectory();
    // An empty path means there is no data folder; both callers then do nothing.
    return data.empty() ? data : data / "last-capture.txt";
}
}  // namespace

void NoteLastCapture(const std::filesystem::path& capture) {
    const std::filesystem::path note = LastCaptureNote();
    if (note.empty())
        return;
    std::error_code ignored;
    // Errors from creating the folder and from making the path absolute are ignored, and a failed
    // write is silent.
    std::filesystem::create_directories(note.parent_path(), ignored);
    std::ofstream out(note, std::ios::trunc);
    out << PathToUtf8(std::filesystem::absolute(capture, ignored)) << "\n";
}

std::optional<std::filesystem::path> LastCapture() {
    const std::filesystem::path note = LastCaptureNote();
    std::ifstream in(note);
    std::string line;
    // Any of these conditions gives no capture: no data folder, no note, or an empty first line.
    if (note.empty() || !std::getline(in, line) || line.empty())
        return std::nullopt;
    const std::filesystem::path capture = PathFromUtf8(line);
    std::error_code error;
    // A noted capture that has since been deleted, or that is not a regular file, gives nullopt.
    if (!std::filesystem::is_regular_file(capture, error))
        return std::nullopt;
    return capture;
}

std::string DefaultSupportBundleName() {
    const std::tm now = LocalTime(std::time(nullptr));
    char name[64];
    std::strftime(name, sizeof name, "telvix-support-%Y%m%d-%H%M%S.json", &now);
    return name;
}

std::optional<std::string> WriteSupportBundle(const std::filesystem::path& file,
                                              const SupportBundleInput& input) {
    // The secrets are computed once and used for both the log and the capture.
    const std::vector<std::string> secrets = Secrets(input.endpoints);
    Json bundle{{"supportFile", 1},
                {"program", input.program},
                {"system", SystemDescription()},
                {"endpoints", EndpointsJson(input.endpoints)},
                {"interface", InterfaceJson(input.context)},
                {"installJournal", JournalJson(input.installJournal)},
                {"diagnosticsLog", input.diagnosticsLog.empty()
                                       ? std::string()
                                       : WithoutSecrets(LogTail(input.diagnosticsLog), secrets)}};
    if (input.capture) {
        bundle["capture"] = {{"file", PathToUtf8(input.capture->filename())},
                             {"text", WithoutSecrets(ReadFile(*input.capture), secrets)}};
    } else {
        // The capture key is always present; it is null when there is no capture.
        bundle["capture"] = nullptr;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A failure to open and a failure to write both return the same reason.
    if (!out)
        return "cannot write " + PathToUtf8(file);
    // Text the log holds may not be valid UTF-8 everywhere: replace what is not.
    out << bundle.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    if (!out)
        return "cannot write " + PathToUtf8(file);
    return std::nullopt;
}
