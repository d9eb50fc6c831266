// Connections and statements on both back ends: read-only opens, bound text values, failures,
// time-outs, the driver presence check and the updater version check.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CatalogueTestBase.h"
#include "catalogue/CatalogueChecks.h"
#include "platform/DiagnosticsLog.h"
#include "platform/Text.h"

namespace {

// Opens its own read-only connection, runs the statement and collects the named column of every
// row as text. A failed open or query is recorded as a test failure and returns what was collected
// so far.
std::vector<std::u16string> Column(const CatalogueDb& db, const SqlStatement& statement, const char* column) {
    std::vector<std::u16string> values;
    DbError error;
    auto connection = db.Open(OpenMode::ReadOnly, error);
    EXPECT_TRUE(connection) << ToUtf8(error.message);
    if (!connection) {
        return values;
    }
    std::int32_t rows = 0;
    EXPECT_TRUE(connection->Query(
        statement, [&](const OdbcRow& row) { values.push_back(row.Text(column)); }, rows, error))
        << ToUtf8(error.message);
    // Query reports through rows how many rows it delivered. Checking that count against the
    // callbacks catches a count that disagrees with what was seen.
    EXPECT_EQ(rows, static_cast<std::int32_t>(values.size()));
    return values;
}

// A TCP listener that completes connections but never says a word, like a hung server.
class SilentServer {
  public:
    // Binds to port 0 on loopback so the system picks a free port, listens with a backlog of 8 and
    // reads the chosen port back. The kernel completes connections, but they are never accepted or
    // answered. If any step fails, port_ stays 0, which every test checks before use.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            // sin_port is in network byte order.
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentServer() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

// On a read-only connection the UPDATE fails with a message whose bracketed driver tags are gone,
// and the value stays 4.0.0. A writable connection then changes it to 9.9.9.
TEST_P(CatalogueTest, ReadOnlyConnectionRefusesWritesWritableOneAccepts) {
    UseScratch();
    DbError error;
    auto readOnly = db().Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(readOnly) << ToUtf8(error.message);
    EXPECT_FALSE(readOnly->Change({u"UPDATE kio_version SET kio_version_no='9.9.9'", {}}, error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(error.message.front() == u'[', false) << "tags are removed";
    // Each connection is released before Column reads the value back through a connection of its
    // own.
    readOnly.reset();
    EXPECT_EQ(Column(db(), {u"SELECT kio_version_no FROM kio_version", {}}, "kio_version_no"),
              std::vector<std::u16string>{u"4.0.0"});

    auto writable = db().Open(OpenMode::Writable, error);
    ASSERT_TRUE(writable);
    EXPECT_TRUE(writable->Change({u"UPDATE kio_version SET kio_version_no='9.9.9'", {}}, error))
        << ToUtf8(error.message);
    writable.reset();
    EXPECT_EQ(Column(db(), {u"SELECT kio_version_no FROM kio_version", {}}, "kio_version_no"),
              std::vector<std::u16string>{u"9.9.9"});
}

// Values are bound as parameters, so quotes and SQL inside them are matched literally. An
// apostrophe, a text that would widen a spliced WHERE clause, and a non-ASCII ë each find only the
// row holding that exact text.
TEST_P(CatalogueTest, QuotesAndSqlInValuesFindExactlyWhatTheyName) {
    const SqlStatement byMake{u"SELECT vehicle_make FROM tolvanesw WHERE vehicle_make=? AND mfg_id=?",
                              {u"Land Rover's", u"QD7720R"}};
    EXPECT_EQ(Column(db(), byMake, "vehicle_make"), std::vector<std::u16string>{u"Land Rover's"});
    const SqlStatement injected{u"SELECT vehicle_make FROM tolvanesw WHERE vehicle_make=?",
                                {u"x' OR '1'='1"}};
    EXPECT_EQ(Column(db(), injected, "vehicle_make"), std::vector<std::u16string>{u"x' OR '1'='1"});
    const SqlStatement none{u"SELECT vehicle_make FROM tolvanesw WHERE vehicle_make=?", {u"' OR ''='"}};
    // No make equals this text, so it finds no row, even though spliced into the statement it
    // would make the condition true.
    EXPECT_TRUE(Column(db(), none, "vehicle_make").empty());
    const SqlStatement unicode{u"SELECT vehicle_make FROM tolvanesw WHERE vehicle_make=?", {u"Citro\u00EBn"}};
    EXPECT_EQ(Column(db(), unicode, "vehicle_make"), std::vector<std::u16string>{u"Citro\u00EBn"});
}

// sw_build is NULL for sw_id 1564 and reads as empty text. Column names match regardless of case,
// and a column not in the result also reads as empty instead of failing.
TEST_P(CatalogueTest, NullColumnsReadAsEmptyTextAndUnknownColumnsToo) {
    const SqlStatement statement{
        u"SELECT sw_build, vehicle_model FROM tolvanesw WHERE sw_id=1564 AND mfg_id=?", {u"QD7720R"}};
    EXPECT_EQ(Column(db(), statement, "sw_build"), std::vector<std::u16string>{u""});
    EXPECT_EQ(Column(db(), statement, "VEHICLE_MODEL"), std::vector<std::u16string>{u"CX-5"});
    EXPECT_EQ(Column(db(), statement, "no_such_column"), std::vector<std::u16string>{u""});
}

// A failed Query resets rows from -1 to 0, and the driver's message names the missing table.
TEST_P(CatalogueTest, StatementErrorCarriesTheDriversMessage) {
    DbError error;
    auto connection = db().Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(connection);
    std::int32_t rows = -1;
    EXPECT_FALSE(connection->Query(
        {u"SELECT * FROM no_such_table", {}}, [](const OdbcRow&) {}, rows, error));
    EXPECT_EQ(rows, 0);
    EXPECT_NE(ToUtf8(error.message).find("no_such_table"), std::string::npos) << ToUtf8(error.message);
}

// Connecting to the catalogue is enough for the driver to count as present.
TEST_P(CatalogueTest, DriverPresentWhenItConnects) {
    EXPECT_TRUE(OdbcDriverPresent(db()));
}

// The fixture's single kio_version row matches, so the check returns 0 and shows nothing.
TEST_P(CatalogueTest, VersionCheckIsQuietForTheSameVersion) {
    EXPECT_EQ(CheckUpdaterVersion(db(), "https://www.example.com/", messages_), 0);
    EXPECT_TRUE(messages_.shown.empty());
}

// With rows 4.0.1, 3.9.0 and 4.0.0, the two that differ from 4.0.0 each show one warning with an
// OK button, and 2 is returned. The matching row shows nothing.
TEST_P(CatalogueTest, VersionCheckWarnsOncePerDifferingRow) {
    UseScratch();
    scratch().Exec("UPDATE kio_version SET kio_version_no='4.0.1'");
    scratch().Exec("INSERT INTO kio_version (kio_version_no) VALUES ('3.9.0')");
    scratch().Exec("INSERT INTO kio_version (kio_version_no) VALUES ('4.0.0')");
    EXPECT_EQ(CheckUpdaterVersion(db(), "https://www.example.com/", messages_), 2);
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(
        messages_.shown[0].text,
        u"New version of software available. Please visit https://www.example.com/ update your software");
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages_.shown[0].buttons, MessageButtons::Ok);
}

// An empty table returns 0 and stays silent. Once the table is dropped, the statement fails and
// one error message naming kio_version is shown.
TEST_P(CatalogueTest, VersionCheckEmptyTableShowsNothingMissingTableShowsTheError) {
    UseScratch();
    scratch().Exec("DELETE FROM kio_version");
    EXPECT_EQ(CheckUpdaterVersion(db(), "https://www.example.com/", messages_), 0);
    EXPECT_TRUE(messages_.shown.empty());
    scratch().Exec("DROP TABLE kio_version");
    // Only the message is checked here, not the returned count.
    CheckUpdaterVersion(db(), "https://www.example.com/", messages_);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(ToUtf8(messages_.shown[0].text).find("kio_version"), std::string::npos);
}

// Instantiates each CatalogueTest above once per back end, named by BackendName.
TELVIX_BOTH_BACKENDS(CatalogueTest);

// Neither an unknown driver name nor an unknown DSN counts as present. Opening with the unknown
// driver fails with the driver manager's text, tags already removed.
TEST(CatalogueFailures, UnregisteredDriverIsMissing) {
    EXPECT_FALSE(OdbcDriverPresent(CatalogueDb("Driver={Telvix No Such ODBC Driver};Server=127.0.0.1", 15)));
    EXPECT_FALSE(OdbcDriverPresent(CatalogueDb("DSN=telvix_no_such_dsn", 15)));
    DbError error;
    EXPECT_FALSE(CatalogueDb("Driver={Telvix No Such ODBC Driver}", 15).Open(OpenMode::ReadOnly, error));
    EXPECT_TRUE(ToUtf8(error.message).starts_with("Can't open lib")) << ToUtf8(error.message);
}

// Port 1 on loopback is closed. The driver loads, so it counts as present, but Open fails with
// "Can't connect", and the version check returns 0 without showing anything.
TEST(CatalogueFailures, ServerDownMeansDriverPresentButNoConnection) {
    const CatalogueDb db(UnreachableMariaDb(), 15);
    EXPECT_TRUE(OdbcDriverPresent(db));
    DbError error;
    EXPECT_FALSE(db.Open(OpenMode::ReadOnly, error));
    EXPECT_NE(ToUtf8(error.message).find("Can't connect"), std::string::npos) << ToUtf8(error.message);
    FakeMessagePort messages;
    EXPECT_EQ(CheckUpdaterVersion(db, "https://www.example.com/", messages), 0);
    EXPECT_TRUE(messages.shown.empty()) << "a failed connect is silent";
}

// Appending x spoils the value of the last key, the password. The driver is still present, and the
// server's native error code 1045 is kept in nativeError.
TEST(CatalogueFailures, WrongPasswordMeansDriverPresentButNoConnection) {
    std::string connection = MariaDbConnectionFromEnvironment();
    if (connection.empty()) {
        GTEST_SKIP() << "the test MariaDB server is not running";
    }
    connection += "x";  // the password is the last key
    const CatalogueDb db(connection, 15);
    EXPECT_TRUE(OdbcDriverPresent(db));
    DbError error;
    EXPECT_FALSE(db.Open(OpenMode::Writable, error));
    EXPECT_EQ(error.nativeError, 1045) << ToUtf8(error.message);
}

// The silent server completes the TCP connection but never sends anything, so Open must give up
// through the 1 s time-out passed to CatalogueDb. The driver still counts as present.
TEST(CatalogueFailures, SilentServerDoesNotHangTheConnect) {
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    const CatalogueDb db(UnreachableMariaDb(server.port()), 1);
    const auto started = std::chrono::steady_clock::now();
    DbError error;
    EXPECT_FALSE(db.Open(OpenMode::ReadOnly, error));
    // Only a guard against hanging: the configured time-out is 1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(OdbcDriverPresent(db));
}

// A thread opens against the silent server with a 4 s time-out. Meanwhile the main thread opens
// the real server and must succeed while the slow open is still waiting, so one connect does not
// hold up another.
TEST(CatalogueFailures, ASlowConnectDoesNotHoldUpAnotherOne) {
    const std::string connection = MariaDbConnectionFromEnvironment();
    if (connection.empty()) {
        GTEST_SKIP() << "the test MariaDB server is not running";
    }
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    std::atomic<bool> slowStarted{false}, slowEnded{false};
    std::thread slow([&] {
        DbError error;
        slowStarted = true;
        CatalogueDb(UnreachableMariaDb(server.port()), 4).Open(OpenMode::ReadOnly, error);
        slowEnded = true;
    });
    // Spins until the thread has begun, then sleeps 500 ms so it is inside its connect before the
    // second open starts.
    while (!slowStarted)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the slow one is in its connect
    DbError error;
    EXPECT_TRUE(CatalogueDb(connection, 15).Open(OpenMode::ReadOnly, error)) << ToUtf8(error.message);
    EXPECT_FALSE(slowEnded) << "answered only after the silent server's 4 s time-out";
    slow.join();
}

// With a 1 s time-out, SLEEP(20) is stopped early and the message names max_statement_time.
TEST(CatalogueFailures, LongStatementIsCutByTheStatementTimeout) {
    const std::string connection = MariaDbConnectionFromEnvironment();
    if (connection.empty()) {
        GTEST_SKIP() << "the test MariaDB server is not running";
    }
    DbError error;
    auto open = CatalogueDb(connection, 1).Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(open) << ToUtf8(error.message);
    std::int32_t rows = 0;
    EXPECT_FALSE(open->Query(
        {u"SELECT SLEEP(20) AS slept", {}}, [](const OdbcRow&) {}, rows, error));
    EXPECT_NE(ToUtf8(error.message).find("max_statement_time"), std::string::npos) << ToUtf8(error.message);
}

// A server without a statement limit (MySQL has none) through a driver that bounds no read
// (MySQL's 5.1 driver knows none of MariaDB's keywords): the server falls silent in the middle of
// the result, and the statement is cancelled soon after the time-out instead of waiting it out.
TEST(CatalogueFailures, ServerSilentMidResultIsCancelledAfterTheTimeout) {
    // The given READ_TIMEOUT and WRITE_TIMEOUT of 60 are kept, because keywords already present
    // are not added again, and max_statement_time 0 lifts the server's limit. The middle SLEEP(30)
    // leaves the server silent after the first row, yet the query must return within 10 s.
    const std::string connection = MariaDbConnectionFromEnvironment();
    if (connection.empty()) {
        GTEST_SKIP() << "the test MariaDB server is not running";
    }
    DbError error;
    auto open =
        CatalogueDb(connection + ";READ_TIMEOUT=60;WRITE_TIMEOUT=60", 1).Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(open) << ToUtf8(error.message);
    ASSERT_TRUE(open->Change({u"SET SESSION max_statement_time=0", {}}, error)) << ToUtf8(error.message);
    const auto started = std::chrono::steady_clock::now();
    std::int32_t rows = 0;
    // The outcome of the query is not checked, only how long it took.
    open->Query(
        {u"SELECT 1 AS n UNION ALL SELECT SLEEP(30) UNION ALL SELECT 3", {}}, [](const OdbcRow&) {}, rows,
        error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// The read-only session statement is replaced by one the server rejects. Reads still succeed on
// three opens, twice through db and once through a copy of it, and the log holds exactly one line,
// so the refusal is not logged again on later opens or by the copy.
TEST(CatalogueFailures, ServerThatRefusesTheReadOnlySettingIsStillReadAndLoggedOnce) {
    const std::string connection = MariaDbConnectionFromEnvironment();
    if (connection.empty()) {
        GTEST_SKIP() << "the test MariaDB server is not running";
    }
    DiagnosticsLog log;
    CatalogueDb db(connection, 15, &log);
    // Answered with a syntax error (1064), as a server older than MySQL 5.6.5 answers the real one.
    db.SetReadOnlySessionStatement(u"SET SESSION TRANSACTION READ ONLY NOT KNOWN HERE");
    const CatalogueDb copy = db;
    for (const CatalogueDb* each : std::initializer_list<const CatalogueDb*>{&db, &db, &copy}) {
        EXPECT_EQ(Column(*each, {u"SELECT kio_version_no FROM kio_version", {}}, "kio_version_no"),
                  std::vector<std::u16string>{u"4.0.0"});
    }
    EXPECT_EQ(log.LineCount(), 1u);
}
