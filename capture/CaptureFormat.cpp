/*
 * Converts capture records to and from text with one JSON object per line. HeaderLine writes the
 * first line, and EventLine writes each event after it, tagged with its kind name under "ev" and
 * its time under "t". ParseCapture reads the first non-blank line as the header, checking its kind
 * and format version, and reads each later line as an event; the first exception from parsing or a
 * missing field ends the parse with a line-numbered error. ReadCapture loads a whole file and
 * hands it to ParseCapture. The writing helpers (KindName, CollectionsJson, VolumesJson,
 * TextOrNull) and the reading helpers (KindNamed, CollectionsFrom, VolumesFrom, TextFrom) must use
 * the same names and keys, or a written capture no longer reads back.
 */
#include "capture/CaptureFormat.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Text.h"

namespace {
using Json = nlohmann::ordered_json;

// The returned name is what EventLine stores under "ev" and what KindNamed matches against, so
// each kind's name must stay distinct. The empty string after the switch is returned only for a
// value outside the listed enumerators.
const char* KindName(CaptureEventKind kind) {
    switch (kind) {
        case CaptureEventKind::Sent:
            return "sent";
        case CaptureEventKind::Refused:
            return "refused";
        case CaptureEventKind::Received:
            return "received";
        case CaptureEventKind::Change:
            return "change";
        case CaptureEventKind::Collections:
            return "collections";
        case CaptureEventKind::Product:
            return "product";
        case CaptureEventKind::Serial:
            return "serial";
        case CaptureEventKind::Volumes:
            return "volumes";
        case CaptureEventKind::File:
            return "file";
        case CaptureEventKind::End:
            return "end";
    }
    return "";
}

// Works by trying every kind through KindName. A kind added to the enum but not to this list would
// be written fine but rejected as an unknown event when read back.
std::optional<CaptureEventKind> KindNamed(const std::string& name) {
    for (auto kind : {CaptureEventKind::Sent, CaptureEventKind::Refused, CaptureEventKind::Received,
                      CaptureEventKind::Change, CaptureEventKind::Collections, CaptureEventKind::Product,
                      CaptureEventKind::Serial, CaptureEventKind::Volumes, CaptureEventKind::File,
                      CaptureEventKind::End}) {
        if (name == KindName(kind))
            return kind;
    }
    return std::nullopt;
}

// Any kind other than these two is written as "unknown", and DeviceKindNamed reads that back as
// DeviceKind::Unknown.
const char* DeviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::HidInterface:
            return "hid";
        case DeviceKind::Volume:
            return "volume";
        default:
            return "unknown";
    }
}

// An unrecognised or missing name gives Unknown instead of an error. EventFrom passes an empty
// string when "kind" is absent.
DeviceKind DeviceKindNamed(const std::string& name) {
    if (name == "hid")
        return DeviceKind::HidInterface;
    if (name == "volume")
        return DeviceKind::Volume;
    return DeviceKind::Unknown;
}

// JSON null keeps an absent text apart from an empty one, and TextFrom turns null back into
// nullopt.
Json TextOrNull(const std::optional<std::u16string>& text) {
    return text ? Json(ToUtf8(*text)) : Json(nullptr);
}

// CollectionsFrom requires "path", "usagePage" and "usage". The report lengths, product and serial
// fall back to defaults there, so older lines without them still read.
Json CollectionsJson(const std::vector<HidCollectionInfo>& list) {
    Json out = Json::array();
    for (const HidCollectionInfo& c : list) {
        out.push_back({{"path", c.path},
                       {"usagePage", c.usagePage},
                       {"usage", c.usage},
                       {"inputLength", c.inputReportLength},
                       {"outputLength", c.outputReportLength},
                       {"product", ToUtf8(c.product)},
                       {"serial", ToUtf8(c.serial)}});
    }
    return out;
}

// "fileSystem" and "label" are written only when details exist, and VolumesFrom uses the presence
// of "fileSystem" to rebuild them. "free" is written only when freeBytes is set.
Json VolumesJson(const std::vector<CapturedVolume>& list) {
    Json out = Json::array();
    for (const CapturedVolume& v : list) {
        Json j{{"root", v.entry.rootPath}, {"removable", v.entry.removable}};
        if (v.entry.details) {
            j["fileSystem"] = ToUtf8(v.entry.details->fileSystemName);
            j["label"] = ToUtf8(v.entry.details->label);
        }
        if (v.freeBytes)
            j["free"] = *v.freeBytes;
        out.push_back(std::move(j));
    }
    return out;
}

// at() throws when a required key is missing; the exception reaches ParseCapture and becomes that
// line's error. value() fills optional keys, for example 0 for a missing report length.
std::vector<HidCollectionInfo> CollectionsFrom(const Json& list) {
    std::vector<HidCollectionInfo> out;
    for (const Json& c : list) {
        HidCollectionInfo info;
        info.path = c.at("path").get<std::string>();
        info.usagePage = c.at("usagePage").get<std::uint16_t>();
        info.usage = c.at("usage").get<std::uint16_t>();
        info.inputReportLength = c.value("inputLength", std::uint16_t{0});
        info.outputReportLength = c.value("outputLength", std::uint16_t{0});
        info.product = FromUtf8(c.value("product", std::string()));
        info.serial = FromUtf8(c.value("serial", std::string()));
        out.push_back(std::move(info));
    }
    return out;
}

// A missing "label" beside a present "fileSystem" becomes an empty label. A missing "removable"
// becomes false.
std::vector<CapturedVolume> VolumesFrom(const Json& list) {
    std::vector<CapturedVolume> out;
    for (const Json& v : list) {
        CapturedVolume volume;
        volume.entry.rootPath = v.at("root").get<std::string>();
        volume.entry.removable = v.value("removable", false);
        if (v.contains("fileSystem"))
            volume.entry.details = VolumeDetails{FromUtf8(v.at("fileSystem").get<std::string>()),
                                                 FromUtf8(v.value("label", std::string()))};
        if (v.contains("free"))
            volume.freeBytes = v.at("free").get<std::uint64_t>();
        out.push_back(std::move(volume));
    }
    return out;
}

// Null gives nullopt. A value that is neither null nor a string throws a JSON type error, which
// fails the line.
std::optional<std::u16string> TextFrom(const Json& j) {
    if (j.is_null())
        return std::nullopt;
    return FromUtf8(j.get<std::string>());
}

// Each kind reads only the keys its case in EventLine writes. A Refused event carries nothing
// beyond its kind and time, and a missing "exit" on End becomes 0.
CaptureEvent EventFrom(const Json& j) {
    CaptureEvent event;
    const auto kind = KindNamed(j.at("ev").get<std::string>());
    if (!kind)
        throw std::runtime_error("unknown event \"" + j.at("ev").get<std::string>() + "\"");
    event.kind = *kind;
    event.micros = j.at("t").get<std::int64_t>();
    switch (event.kind) {
        case CaptureEventKind::Sent:
        case CaptureEventKind::Received: {
            // ParseReportHex rejects a string that is not exactly two digits per report byte or
            // that holds a non-hex character. Either failure fails the whole line.
            const auto report = ParseReportHex(j.at("r").get<std::string>());
            if (!report)
                throw std::runtime_error("a report must be 130 hex digits");
            event.report = *report;
            break;
        }
        case CaptureEventKind::Change:
            event.change =
                DeviceChange{j.at("code").get<std::uint32_t>(),
                             DeviceKindNamed(j.value("kind", std::string())), j.value("path", std::string())};
            break;
        case CaptureEventKind::Collections:
            event.collections = CollectionsFrom(j.at("list"));
            break;
        case CaptureEventKind::Product:
        case CaptureEventKind::Serial:
            event.path = j.at("path").get<std::string>();
            event.text = TextFrom(j.at("text"));
            break;
        case CaptureEventKind::Volumes:
            event.volumes = VolumesFrom(j.at("list"));
            break;
        case CaptureEventKind::File:
            event.fileName = j.at("name").get<std::string>();
            event.fileSize = j.at("size").get<std::uint64_t>();
            event.fileMd5 = j.at("md5").get<std::string>();
            break;
        case CaptureEventKind::End:
            event.exitCode = j.value("exit", 0);
            break;
        case CaptureEventKind::Refused:
            break;
    }
    return event;
}

// The header must name kCaptureKind and state exactly kCaptureFormatVersion; any other format
// number is refused rather than guessed at. The remaining fields are optional, with "catalogue"
// defaulting to "configured".
CaptureHeader HeaderFrom(const Json& j) {
    if (j.value("capture", std::string()) != kCaptureKind)
        throw std::runtime_error("the first line is not a capture header");
    CaptureHeader header;
    header.format = j.at("format").get<int>();
    if (header.format != kCaptureFormatVersion)
        throw std::runtime_error("capture format " + std::to_string(header.format) + " is not known here");
    header.program = j.value("program", std::string());
    header.version = j.value("version", std::string());
    header.system = j.value("system", std::string());
    header.started = j.value("started", std::string());
    header.command = j.value("command", std::vector<std::string>());
    header.catalogue = j.value("catalogue", std::string("configured"));
    return header;
}

}  // namespace

// Writes two lowercase digits per byte, high nibble first, so byte 0x3A becomes "3a". The string
// is always twice the report size.
std::string ReportHex(const HidReportBytes& report) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(report.size() * 2, '0');
    for (std::size_t i = 0; i < report.size(); ++i) {
        hex[2 * i] = kDigits[report[i] >> 4];
        hex[2 * i + 1] = kDigits[report[i] & 0x0F];
    }
    return hex;
}

// Accepts digits in either case, so "Ff" and "ff" both give 0xFF. A wrong length or any non-hex
// character gives nullopt rather than a partly filled report.
std::optional<HidReportBytes> ParseReportHex(std::string_view hex) {
    HidReportBytes report{};
    if (hex.size() != report.size() * 2)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < report.size(); ++i) {
        const int high = nibble(hex[2 * i]);
        const int low = nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Example: high 0xF and low 0x3 give (0xF << 4) | 0x3 = 0xF3.
        report[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return report;
}

// ordered_json keeps the keys in the order listed here, so header lines always come out in the
// same key order.
std::string HeaderLine(const CaptureHeader& header) {
    const Json j{{"capture", kCaptureKind},   {"format", header.format},      {"program", header.program},
                 {"version", header.version}, {"system", header.system},      {"started", header.started},
                 {"command", header.command}, {"catalogue", header.catalogue}};
    return j.dump();
}

// "t" and "ev" come first on every line, followed by the keys for that kind.
std::string EventLine(const CaptureEvent& event) {
    Json j{{"t", event.micros}, {"ev", KindName(event.kind)}};
    switch (event.kind) {
        case CaptureEventKind::Sent:
        case CaptureEventKind::Received:
            j["r"] = ReportHex(event.report);
            break;
        case CaptureEventKind::Change:
            j["code"] = event.change.eventCode;
            j["kind"] = DeviceKindName(event.change.kind);
            j["path"] = event.change.path;
            break;
        case CaptureEventKind::Collections:
            j["list"] = CollectionsJson(event.collections);
            break;
        case CaptureEventKind::Product:
        case CaptureEventKind::Serial:
            j["path"] = event.path;
            j["text"] = TextOrNull(event.text);
            break;
        case CaptureEventKind::Volumes:
            j["list"] = VolumesJson(event.volumes);
            break;
        case CaptureEventKind::File:
            j["name"] = event.fileName;
            j["size"] = event.fileSize;
            j["md5"] = event.fileMd5;
            break;
        case CaptureEventKind::End:
            j["exit"] = event.exitCode;
            break;
        case CaptureEventKind::Refused:
            break;
    }
    return j.dump();
}

// Splits on '\n' and drops a trailing '\r', so files with CRLF line ends parse too. Blank lines
// are skipped but still counted, so reported numbers match the file's own lines. error may be
// null, in which case failures are reported only through the empty result.
std::optional<Capture> ParseCapture(std::string_view text, std::string* error) {
    Capture capture;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    bool headerRead = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // When the last line has no newline, end equals the text size, start moves past it, and
        // the loop stops.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        try {
            const Json j = Json::parse(line);
            if (!headerRead) {
                capture.header = HeaderFrom(j);
                headerRead = true;
            } else {
                CaptureEvent event = EventFrom(j);
                // The event keeps its source line number so later messages can point back into the
                // file.
                event.line = lineNumber;
                capture.events.push_back(std::move(event));
            }
        } catch (const std::exception& e) {
            if (error != nullptr)
                *error = "line " + std::to_string(lineNumber) + ": " + e.what();
            return std::nullopt;
        }
    }
    // Text that is empty or only blank lines has no header and is refused.
    if (!headerRead) {
        if (error != nullptr)
            *error = "the file is empty";
        return std::nullopt;
    }
    return capture;
}

// Binary mode leaves '\r' bytes in place for ParseCapture to strip. The whole file is read into
// memory before parsing.
std::optional<Capture> ReadCapture(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseCapture(text.str(), error);
}

// Formats the current UTC time to whole seconds as year-month-dayThours:minutes:secondsZ.
std::string CaptureTimeNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    // Flooring to days gives midnight UTC of the current day. Subtracting it from now leaves the
    // time of day that hh_mm_ss splits into hours, minutes and seconds.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}
