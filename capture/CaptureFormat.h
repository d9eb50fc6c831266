#pragma once
// A capture: everything the program exchanged with the interface during one run, in one JSON-lines
// file. The first line is the header (what made it, on which system, when); then one event per
// line in the order the program met them, each with "t", microseconds since the capture began on a
// monotonic clock, and "ev", its kind:
//
//   sent         "r": a report the program wrote, 65 bytes as hex
//   refused      the device refused the report sent just before
//   received     "r": a report the interface sent
//   change       "code", "kind" (hid, volume, unknown), "path": an arrival or removal
//   collections  "list": what discovery found (path, usage page and usage, report lengths,
//                product and serial strings), written when it differs from the last listing
//   product      "path", "text": a product string read from a device (null: refused)
//   serial       "path", "text": the same for the serial string
//   volumes      "list": the volumes seen (root, removable, file system, label, free bytes)
//   file         "name", "size", "md5": a file the program wrote onto a volume (not its content)
//   end          "exit": how the command-line program ended (last line, when it did)
//
// Texts are UTF-8. Nothing else goes in: no catalogue account, no FTP account.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceNotifications.h"
#include "platform/HidBus.h"
#include "platform/VolumePort.h"

inline constexpr char kCaptureKind[] = "telvix-interface-capture";
inline constexpr int kCaptureFormatVersion = 1;

struct CaptureHeader {
    std::string program;  // "telvix-cli", "telvix-updater"
    std::string version;  // the program's version text
    std::string system;   // SystemDescription()
    std::string started;  // UTC, ISO 8601
    int format = kCaptureFormatVersion;
    // What the command-line program was asked to do, without the options that chose its machine.
    std::vector<std::string> command;
    // "demo" when the run used the demo's own catalogue and images, "configured" otherwise.
    std::string catalogue = "configured";
};

enum class CaptureEventKind {
    Sent,
    Refused,
    Received,
    Change,
    Collections,
    Product,
    Serial,
    Volumes,
    File,
    End
};

struct CapturedVolume {
    VolumeEntry entry;
    std::optional<std::uint64_t> freeBytes;
};

struct CaptureEvent {
    CaptureEventKind kind = CaptureEventKind::Sent;
    std::int64_t micros = 0;
    std::size_t line = 0;  // 1-based line of the file
    HidReportBytes report{};
    DeviceChange change;
    std::vector<HidCollectionInfo> collections;
    std::string path;
    std::optional<std::u16string> text;
    std::vector<CapturedVolume> volumes;
    std::string fileName;
    std::uint64_t fileSize = 0;
    std::string fileMd5;
    int exitCode = 0;
};

struct Capture {
    CaptureHeader header;
    std::vector<CaptureEvent> events;
};

// 130 lower-case hex digits; and back (nothing unless exactly that).
std::string ReportHex(const HidReportBytes& report);
std::optional<HidReportBytes> ParseReportHex(std::string_view hex);

// The header's line and an event's line, without the line end.
std::string HeaderLine(const CaptureHeader& header);
std::string EventLine(const CaptureEvent& event);

// Reads a whole capture; nothing, with the reason in error, when the file cannot be read, is no
// capture, or has a line that is not one of the events above.
std::optional<Capture> ReadCapture(const std::filesystem::path& file, std::string* error);
// The same from text already read.
std::optional<Capture> ParseCapture(std::string_view text, std::string* error);

// The current UTC time as the header writes it.
std::string CaptureTimeNow();
