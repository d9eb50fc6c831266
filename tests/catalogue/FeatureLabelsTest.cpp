// The feature-label query against real catalogues: an SQLite catalogue made here, and the test
// MariaDB server's fixture catalogue when its variables are set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "catalogue/CatalogueDb.h"
#include "catalogue/FeatureLabels.h"
#include "platform/SqliteOdbcDriver.h"

namespace {

using Rows = std::vector<std::pair<int, std::u16string>>;

// Collects every (index, text) pair in the order the callback receives them. The query's own
// result goes to *ok when a pointer is given, so a test can tell an empty answer apart from a
// failed one.
Rows Query(FeatureLabelSource& source, const std::u16string& serial, bool* ok = nullptr) {
    Rows rows;
    const bool done = source.QueryFeatureLabels(
        serial, [&rows](int index, const std::u16string& text) { rows.emplace_back(index, text); });
    if (ok != nullptr) {
        *ok = done;
    }
    return rows;
}

// An SQLite catalogue in a file named with the process id. Any leftover file of that name is
// removed before use and again on destruction. The connection string is assembled from the driver
// name and the driver's form of the file path.
class SqliteCatalogue {
  public:
    SqliteCatalogue() {
        path_ = std::filesystem::temp_directory_path() /
                ("telvix-feature-labels-" + std::to_string(::getpid()) + ".sqlite");
        std::filesystem::remove(path_);
        db_ = std::make_unique<CatalogueDb>(
            "Driver=" + SqliteOdbcDriver() + ";Database=" + OdbcDriverFilePath(path_), 15);
    }
    ~SqliteCatalogue() { std::filesystem::remove(path_); }

    // Opens a new writable connection for each statement and reports the driver's message if
    // opening or running fails.
    void Exec(const std::u16string& sql) {
        DbError error;
        auto connection = db_->Open(OpenMode::Writable, error);
        ASSERT_TRUE(connection) << std::string(error.message.begin(), error.message.end());
        ASSERT_TRUE(connection->Change(SqlStatement{sql, {}}, error))
            << std::string(error.message.begin(), error.message.end());
    }
    const CatalogueDb& Db() const { return *db_; }

  private:
    std::filesystem::path path_;
    std::unique_ptr<CatalogueDb> db_;
};

}  // namespace

// Two serials share a model but run different software, and the labels for software 12 are
// inserted out of index order. "Other software" has another sw_id, and "Other model" has sw_id 12
// but another mfg_id. Neither may appear for AAAA, so the match needs both mfg_id and sw_id.
TEST(FeatureLabels, ReadsTheLabelsOfTheInterfacesSoftwareInIndexOrder) {
    SqliteCatalogue catalogue;
    catalogue.Exec(u"CREATE TABLE tolvanedevice (mfg_id TEXT, mcu_serial TEXT, sw_id INTEGER)");
    catalogue.Exec(
        u"CREATE TABLE feature_label (mfg_id TEXT, sw_id INTEGER, label_idx INTEGER, label_desc TEXT)");
    catalogue.Exec(u"INSERT INTO tolvanedevice VALUES ('WD7731R', 'AAAA', 12), ('WD7731R', 'BBBB', 13)");
    catalogue.Exec(
        u"INSERT INTO feature_label VALUES ('WD7731R', 12, 3, 'Navigation'), ('WD7731R', 12, 1, 'Remote "
        u"Start'),"
        u" ('WD7731R', 13, 1, 'Other software'), ('QD7720R', 12, 2, 'Other model')");
    CatalogueFeatureLabels labels(catalogue.Db());

    bool ok = false;
    EXPECT_EQ(Query(labels, u"AAAA", &ok), (Rows{{1, u"Remote Start"}, {3, u"Navigation"}}));
    EXPECT_TRUE(ok);
    // A serial with no device row gives no rows yet still reports success.
    EXPECT_EQ(Query(labels, u"CCCC", &ok), Rows{});
    EXPECT_TRUE(ok);
    // The serial is a bound value: a quote in it cannot widen the query.
    EXPECT_EQ(Query(labels, u"x' OR '1'='1", &ok), Rows{});
    EXPECT_TRUE(ok);
}

// No driver of this name exists, and the timeout is 1 second. The query yields no rows and reports
// failure, unlike the empty success above.
TEST(FeatureLabels, UnreachableCatalogueReportsFailure) {
    CatalogueDb db("Driver={No Such ODBC Driver};Server=127.0.0.1", 1);
    CatalogueFeatureLabels labels(db);
    bool ok = true;
    EXPECT_EQ(Query(labels, u"AAAA", &ok), Rows{});
    EXPECT_FALSE(ok);
}

// Runs only when the environment variable holds a connection string. The expected rows come from a
// direct join over the same tables, grouped by serial and sorted by label index, so each list is
// in the order the query under test must produce.
TEST(FeatureLabels, MatchesTheFixtureCatalogueOnMariaDb) {
    const char* connection = std::getenv("TELVIX_TEST_MARIADB_CONNECTION");
    if (connection == nullptr || *connection == '\0') {
        GTEST_SKIP() << "TELVIX_TEST_MARIADB_CONNECTION not set";
    }
    CatalogueDb db(connection, 15);
    DbError error;
    auto direct = db.Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(direct) << std::string(error.message.begin(), error.message.end());
    // The expected rows straight from the tables, for every serial that has labels.
    std::map<std::u16string, Rows> expected;
    std::int32_t count = 0;
    ASSERT_TRUE(direct->Query(
        SqlStatement{
            u"SELECT d.mcu_serial, l.label_idx, l.label_desc FROM tolvanedevice d JOIN feature_label l "
            u"ON l.mfg_id = d.mfg_id AND l.sw_id = d.sw_id ORDER BY d.mcu_serial, l.label_idx",
            {}},
        [&expected](const OdbcRow& row) {
            // The index is read as text and converted with std::stoi.
            expected[row.Text("mcu_serial")].emplace_back(
                std::stoi(std::string(row.Text("label_idx").begin(), row.Text("label_idx").end())),
                row.Text("label_desc"));
        },
        count, error));
    // An empty fixture would leave the loop below nothing to check.
    ASSERT_FALSE(expected.empty()) << "the fixture catalogue has no feature labels";
    CatalogueFeatureLabels labels(db);
    for (const auto& [serial, rows] : expected) {
        EXPECT_EQ(Query(labels, serial), rows);
    }
}
