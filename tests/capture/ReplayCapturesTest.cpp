// The committed captures replay through the program to the end state they recorded, and a capture
// with one byte of the program's output changed stops the replay at that report with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "capture/CaptureFormat.h"
#include "tests/capture/bed/CaptureRun.h"

namespace {

// name names a committed capture; route and finalText are what the replay-check output must show
// for it.
struct CaptureCase {
    const char* name;
    const char* route;
    const char* finalText;  // part of the run's last line of output
};

// Each capture becomes one instance of the parameterized test below.
const CaptureCase kCaptures[] = {
    {"qd7720r-install-hid", "HID bootloader", "carries software 1001/2 for Audi Q5"},
    {"wd7731r-install-hid", "HID bootloader", "carries software 1405/2 for Audi Q5"},
    {"wj7731r-install-volume", "update volume", "carries software 1761/1 for Ford F-150"},
    {"tn7931r-install-volume", "update volume", "carries software 1861/1 for Ford F-150"},
    {"qh772er-status", "none (no install)", "TVQH772ER"},
    {"we5540r-status", "none (no install)", "TVWE5540R"},
    {"qd7720r-config-show", "none (no install)", "raw                             7e 24 0c 1a"},
    {"wj7731r-config-set", "none (no install)", "Device settings have been successfully updated"},
    {"qd7720r-overlay-set", "none (no install)", "OSD settings have been successfully updated"},
    {"tn7581r-features-program", "none (no install)", "Device features have been successfully updated"},
};

// Returns the rest of the first line that starts with the key and ": ", or an empty string when no
// line does. For example, "route: update volume" with key "route" gives "update volume".
std::string Field(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + ": ", 0) == 0)
            return line.substr(key.size() + 2);
    }
    return {};
}

// Makes failure messages show the capture's name instead of the struct's bytes.
void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayCaptures : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ReplayCaptures, ReachTheRecordedEndWithEveryReportConsumed) {
    const CaptureCase& c = GetParam();
    CaptureBed bed;
    const CaptureRun run = bed.Run({"replay-check", CaptureBed::Committed(c.name).string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Field(run.out, "route"), c.route) << run.out;
    EXPECT_NE(Field(run.out, "final").find(c.finalText), std::string::npos) << run.out;
    EXPECT_EQ(Field(run.out, "result"), "the run matches the capture to its end") << run.out;
}

// Hyphens are removed because googletest parameter names accept only letters, digits and
// underscores: "qd7720r-install-hid" becomes "qd7720rinstallhid".
INSTANTIATE_TEST_SUITE_P(Committed, ReplayCaptures, ::testing::ValuesIn(kCaptures), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

TEST(Recording, ARunRecordedNowReplaysToItsEndAndHoldsTheWrittenFileNotItsContent) {
    CaptureBed bed;
    const std::filesystem::path capture = bed.scratch.Path() / "install.jsonl";
    // Records a demo install of the first row into a scratch capture, which is then parsed and
    // replayed.
    const CaptureRun recorded = bed.Run({"--demo", "--demo-model", "TN7580R", "--yes", "--record",
                                         capture.string(), "install", "--row", "0"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    std::string error;
    const auto parsed = ReadCapture(capture, &error);
    ASSERT_TRUE(parsed) << error;
    // The header keeps only the command itself; the demo and recording options are not part of it.
    EXPECT_EQ(parsed->header.command, (std::vector<std::string>{"--yes", "install", "--row", "0"}));
    const auto file = std::find_if(parsed->events.begin(), parsed->events.end(),
                                   [](const CaptureEvent& e) { return e.kind == CaptureEventKind::File; });
    ASSERT_NE(file, parsed->events.end());
    // The written file appears as its name and a 32-hex-digit MD5 digest, which is the length of
    // an MD5 in hex.
    EXPECT_EQ(file->fileName, "firmware.bin");
    EXPECT_EQ(file->fileMd5.size(), 32u);

    const CaptureRun replayed = bed.Run({"replay-check", capture.string()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    EXPECT_EQ(Field(replayed.out, "route"), "update volume") << replayed.out;
}

// Lines come back without their newlines, so the writers below add "\n" again.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ReplayStrictness, AChangedByteOfTheProgramsOutputStopsTheReplayAtThatReport) {
    CaptureBed bed;
    std::vector<std::string> lines = Lines(CaptureBed::Committed("wj7731r-config-set"));
    // The configuration write: its first vehicle-make letter as "Z" in the capture.
    constexpr std::size_t kByte = 10;
    std::size_t sentIndex = 0, lineNumber = 0;
    std::string programSends;
    // Counts the sent reports and edits only the first one whose byte 1 is "1b"; setting
    // lineNumber ends the loop. lineNumber is 1-based.
    for (std::size_t i = 0; i < lines.size() && lineNumber == 0; ++i) {
        const auto at = lines[i].find("\"r\":\"");
        if (lines[i].find("\"ev\":\"sent\"") == std::string::npos || at == std::string::npos)
            continue;
        ++sentIndex;
        std::string& hex = lines[i];
        // Skips the five characters of "r":" to reach the first hex digit of the report.
        const std::size_t report = at + 5;
        if (hex.compare(report + 2, 2, "1b") == 0) {
            programSends = hex.substr(report + 2 * kByte, 2);
            hex.replace(report + 2 * kByte, 2, "5a");
            lineNumber = i + 1;
        }
    }
    ASSERT_NE(lineNumber, 0u);
    // If the byte already were "5a", the edit would change nothing and the replay would not stop.
    ASSERT_NE(programSends, "5a");
    const std::filesystem::path edited = bed.scratch.Path() / "edited.jsonl";
    // The edited lines are written as one string, each followed by a newline.
    std::ofstream(edited) << [&] {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }();

    const CaptureRun run = bed.Run({"replay-check", edited.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    // The message prints hex in upper case, so "a3" would be compared as "A3".
    for (char& c : programSends)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // sentIndex counts the sent reports up to and including the edited one, and the message names
    // both that count and the capture line.
    const std::string expected = "replay stopped: sent report #" + std::to_string(sentIndex) +
                                 " (capture line " + std::to_string(lineNumber) +
                                 ") differs from the capture: byte " + std::to_string(kByte) + " is 0x" +
                                 programSends + ", recorded 0x5A (controller state";
    EXPECT_NE(Field(run.out, "result").find(expected), std::string::npos) << run.out;
    // The interface fell silent there: the write was never answered, and the command said so.
    EXPECT_NE(run.out.find("program's errors:"), std::string::npos) << run.out;
}

TEST(ReplayStrictness, AReportBeyondTheCapturesEndStopsTheReplay) {
    CaptureBed bed;
    std::vector<std::string> lines = Lines(CaptureBed::Committed("qd7720r-config-show"));
    std::size_t lastSent = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\"ev\":\"sent\"") != std::string::npos)
            lastSent = i;
    }
    ASSERT_GT(lastSent, 0u);
    // Keeping the lines before the last sent one drops that report and everything after it.
    lines.resize(lastSent);  // the capture ends before the program's last report
    const std::filesystem::path cut = bed.scratch.Path() / "cut.jsonl";
    std::ofstream out(cut);
    for (const std::string& line : lines)
        out << line << "\n";
    out.close();
    const CaptureRun run = bed.Run({"replay-check", cut.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(Field(run.out, "result").find("beyond the end of the capture"), std::string::npos) << run.out;
}

TEST(ReplayStrictness, AnInterfaceUnpluggedWhereTheCaptureEndsRefusesWritesAndTheInstallFails) {
    CaptureBed bed;
    std::vector<std::string> lines = Lines(CaptureBed::Committed("qd7720r-install-hid"));
    // Up to the reply to the 50th report of the flash, then the interface leaves.
    std::size_t sent = 0, end = 0;
    // The first received line after the 50th sent report ends the kept part, and end is the number
    // of lines kept.
    for (std::size_t i = 0; i < lines.size() && end == 0; ++i) {
        sent += lines[i].find("\"ev\":\"sent\"") != std::string::npos ? 1 : 0;
        if (sent == 50 && lines[i].find("\"ev\":\"received\"") != std::string::npos)
            end = i + 1;
    }
    ASSERT_NE(end, 0u);
    lines.resize(end);
    // The two appended events report a change and an empty collection list, so the interface is
    // gone from that point on.
    lines.push_back(R"({"t":99000000,"ev":"change","code":32772,"kind":"hid","path":"sim:1:3"})");
    lines.push_back(R"({"t":99000000,"ev":"collections","list":[]})");
    const std::filesystem::path cut = bed.scratch.Path() / "unplugged.jsonl";
    std::ofstream out(cut);
    for (const std::string& line : lines)
        out << line << "\n";
    out.close();
    const CaptureRun run = bed.Run({"--yes", "install", "--sw-id", "1001", "--replay", cut.string()});
    // The install fails with exit code 5 and the download error. No replay divergence is reported,
    // because the program only met the unplugged interface.
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_NE(run.out.find("ERROR: Download failed"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("replay stopped"), std::string::npos) << run.err;
}

}  // namespace
