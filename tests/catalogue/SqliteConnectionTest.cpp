// SQLite files opened through the SQLite ODBC driver: a connection opens the file it names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "catalogue/CatalogueDb.h"
#include "platform/SqliteOdbcDriver.h"
#include "platform/Text.h"
#include "tests/support/ScratchFolder.h"

// The driver's Windows build copies the connection string into a buffer twice its length and
// reads it one setting at a time, each up to the ';' after it and one character beyond: a string
// that does not end in ';' is read on into whatever that buffer held before, often an earlier
// connection string, whose Database then wins. Here the heap first holds such leftovers exactly
// where the driver's copy will end.
TEST(SqliteConnection, OpensTheFileItNamesWhateverTheHeapHeldBefore) {
    ScratchFolder folder;
    const std::filesystem::path named = folder.Path() / "the-folder-of-the-named-file" / "named.sqlite";
    const std::filesystem::path other = folder.Path() / "other.sqlite";
    std::filesystem::create_directories(named.parent_path());
    const std::string connection = "Driver=" + SqliteOdbcDriver() + ";Database=" + OdbcDriverFilePath(named);
    const std::string leftover = "Database=" + OdbcDriverFilePath(other) + ";";
    ASSERT_LT(leftover.size(), connection.size());
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < 64; ++i) {
                blocks.push_back(std::make_unique<char[]>(2 * connection.size() + 2));
                char* block = blocks.back().get();
                std::memset(block, 'x', connection.size() + 1);
                std::memcpy(block + connection.size() + 1, leftover.c_str(), leftover.size() + 1);
            }
        }
        DbError error;
        auto opened = CatalogueDb(connection, 0).Open(OpenMode::Writable, error);
        ASSERT_TRUE(opened) << ToUtf8(error.message);
        ASSERT_TRUE(
            opened->Change(SqlStatement{u"CREATE TABLE IF NOT EXISTS rounds(round INTEGER)", {}}, error))
            << ToUtf8(error.message);
        ASSERT_TRUE(opened->Change(SqlStatement{u"INSERT INTO rounds VALUES(1)", {}}, error))
            << ToUtf8(error.message);
    }
    EXPECT_FALSE(std::filesystem::exists(other));
    DbError error;
    auto opened = CatalogueDb(connection, 0).Open(OpenMode::ReadOnly, error);
    ASSERT_TRUE(opened) << ToUtf8(error.message);
    std::int32_t rows = 0;
    ASSERT_TRUE(opened->Query(
        SqlStatement{u"SELECT round FROM rounds", {}}, [](const OdbcRow&) {}, rows, error));
    EXPECT_EQ(rows, kRounds);
}
