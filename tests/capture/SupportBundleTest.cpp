// The support file holds what support needs and none of the configured secrets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "tests/capture/bed/CaptureRun.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Reads the whole file through its stream buffer as raw bytes, so the secret search below sees
// exactly what was written, escapes included.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The settings file holds a catalogue connection with UID and PWD and FTP credentials, and the
// same connection string is also planted in the log. After a demo capture is recorded,
// support-bundle must leave out all five secret strings while still naming both endpoints.
TEST(SupportBundle, HoldsLogJournalAndCaptureButNoConfiguredSecret) {
    CaptureBed bed;
    const std::string connection =
        "Driver={SQLite3 ODBC Driver};Server=db.example;Database=/nonexistent/catalogue;UID=dealer7;"
        "PWD=S3cr3tPw;NoCreat=1";
    const std::filesystem::path settings = bed.scratch.Path() / "updater.ini";
    std::ofstream(settings)
        << "[catalogue]\nconnection = " << connection
        << "\n[ftp]\nhost = 127.0.0.1\nport = 1\nuser = ftpdealer\npassword = FtpPa55word\n";
    // Points the CLI at these settings. The variable is cleared right after the bundle run so that
    // later runs do not read it.
    SetTestEnvironment("TELVIX_UPDATER_CONFIG", settings.string());
    // A line that should never have reached the log still must not reach support.
    std::ofstream(bed.dataDirectory.Path() / "updater.log")
        << "2026-12-13 10:00:00 [catalogue] " << connection << "\n";
    const std::filesystem::path capture = bed.scratch.Path() / "status.jsonl";
    // The recorded capture is what the bundle later includes under "capture".
    ASSERT_EQ(bed.Run({"--demo", "--record", capture.string(), "status"}).exitCode, 0);

    const std::filesystem::path bundle = bed.scratch.Path() / "support.json";
    // Run without --demo, so the bundle is built from the configured settings; --timeout 1 keeps
    // any wait on the unreachable endpoints short.
    const CaptureRun run = bed.Run({"--timeout", "1", "support-bundle", bundle.string()});
    SetTestEnvironment("TELVIX_UPDATER_CONFIG", std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string text = ReadText(bundle);
    // The search covers the raw text rather than the parsed values, so a secret anywhere in the
    // file fails, and each failure names the secret.
    for (const std::string& secret : {connection, std::string("dealer7"), std::string("S3cr3tPw"),
                                      std::string("ftpdealer"), std::string("FtpPa55word")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    const auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["program"], "telvix-cli 4.0.0");
    EXPECT_FALSE(j["system"].get<std::string>().empty());
    // Only the keys up to Database are kept: UID, PWD and NoCreat are dropped.
    EXPECT_EQ(j["endpoints"]["catalogue"],
              "Driver={SQLite3 ODBC Driver};Server=db.example;Database=/nonexistent/catalogue");
    // The image endpoint keeps the host and port but not the user.
    EXPECT_EQ(j["endpoints"]["images"], "ftp://127.0.0.1:1");
    // The planted log line survives with its connection string replaced after the tag.
    EXPECT_NE(j["diagnosticsLog"].get<std::string>().find("[catalogue] [removed]"), std::string::npos);
    EXPECT_TRUE(j["installJournal"].is_array());
    EXPECT_EQ(j["capture"]["file"], "status.jsonl");
    EXPECT_NE(j["capture"]["text"].get<std::string>().find("\"ev\":\"sent\""), std::string::npos);
}

// With --demo an interface answers, so the bundle also carries its model, serial, configuration
// record and vehicle make.
TEST(SupportBundle, HoldsTheInterfacesIdentityAndRecordWhenOneAnswers) {
    CaptureBed bed;
    const std::filesystem::path bundle = bed.scratch.Path() / "support.json";
    const CaptureRun run = bed.Run({"--demo", "support-bundle", bundle.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto j = nlohmann::json::parse(ReadText(bundle));
    EXPECT_EQ(j["interface"]["model"], "QD7720R");
    // 35 characters is the length of a serial such as "00112233-44556677-8899AABB-CCDDEEFF": four
    // groups of 8 plus 3 dashes.
    EXPECT_EQ(j["interface"]["mcuSerial"].get<std::string>().size(), 35u);
    EXPECT_EQ(j["interface"]["configurationRecord"].get<std::string>().size(), 92u);
    EXPECT_EQ(j["interface"]["vehicleMake"], "Audi");
}

}  // namespace
