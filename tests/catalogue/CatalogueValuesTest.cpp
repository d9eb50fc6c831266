// Value conversion, message tags, connection-string options and driver-missing messages.
#include <gtest/gtest.h>

#include "catalogue/CatalogueChecks.h"
#include "catalogue/CatalogueDb.h"
#include "catalogue/CatalogueValues.h"
#include "catalogue/Odbc.h"

// Skips leading blanks and tabs, takes one optional sign that must be followed directly by digits,
// and stops at the first non-digit. "- 9" gives 0 because the space ends the number, and text with
// no leading digits gives 0.
TEST(DecimalValue, TakesLeadingBlanksSignAndDigitsOnly) {
    EXPECT_EQ(DecimalValue(u""), 0);
    EXPECT_EQ(DecimalValue(u"abc"), 0);
    EXPECT_EQ(DecimalValue(u"12abc"), 12);
    EXPECT_EQ(DecimalValue(u" 7"), 7);
    EXPECT_EQ(DecimalValue(u"\t 42 17"), 42);
    EXPECT_EQ(DecimalValue(u"-15"), -15);
    EXPECT_EQ(DecimalValue(u"+9"), 9);
    EXPECT_EQ(DecimalValue(u"- 9"), 0);
    EXPECT_EQ(DecimalValue(u"x12"), 0);
}

// The parsed value wraps to the destination width: 300 − 256 = 44 for 8 bits, 70000 − 65536 = 4464
// for 16 bits, −1 becomes 255, and 4294967297 = 2³² + 1 keeps 1 in 32 bits.
TEST(DecimalValue, KeepsTheLowOrderBitsOfItsDestination) {
    EXPECT_EQ(DecimalAs<std::uint8_t>(u"300"), 44);
    EXPECT_EQ(DecimalAs<std::uint16_t>(u"300"), 300);
    EXPECT_EQ(DecimalAs<std::uint16_t>(u"70000"), 70000 - 65536);
    EXPECT_EQ(DecimalAs<std::uint8_t>(u"-1"), 255);
    EXPECT_EQ(DecimalAs<std::int32_t>(u"4294967297"), 1);
    EXPECT_EQ(DecimalAs<std::uint32_t>(u"200000"), 200000u);
}

// Only bracketed tags at the very front are stripped, one after another. Brackets later in the
// text, or a tag never closed, are left as they are.
TEST(OdbcMessages, TagsInFrontAreRemoved) {
    EXPECT_EQ(WithoutOdbcTags(u"[unixODBC][Driver Manager]Can't open lib 'X' : file not found"),
              u"Can't open lib 'X' : file not found");
    EXPECT_EQ(WithoutOdbcTags(u"[ma-3.1.15]Can't connect to server on '127.0.0.1' (115)"),
              u"Can't connect to server on '127.0.0.1' (115)");
    EXPECT_EQ(WithoutOdbcTags(u"No tags [here]"), u"No tags [here]");
    EXPECT_EQ(WithoutOdbcTags(u"[unclosed tag"), u"[unclosed tag");
    EXPECT_EQ(WithoutOdbcTags(u""), u"");
}

// The driver manager's two messages mean the driver is missing; a refused connection or a denied
// login does not.
TEST(DriverMissing, BothDriverManagerMessagesMeanMissing) {
    EXPECT_TRUE(MeansDriverMissing(u"Data source name not found and no default driver specified"));
    EXPECT_TRUE(MeansDriverMissing(u"Can't open lib 'MySQL ODBC 5.1 Driver' : file not found"));
    EXPECT_FALSE(MeansDriverMissing(u"Can't connect to server on '127.0.0.1' (115)"));
    EXPECT_FALSE(MeansDriverMissing(u"Access denied for user 'a'@'127.0.0.1' (using password: YES)"));
}

TEST(TimeoutOptions, EachDriverGetsItsOwnKeywordsNeverTwiceNotForSqlite) {
    // MySQL's driver knows none of MariaDB's keywords and tries each read three times.
    EXPECT_EQ(
        TimeoutKeywords(CatalogueDriver::MariaDb, 15),
        (std::vector<TimeoutKeyword>{{"conn_timeout", 15}, {"read_timeout", 17}, {"write_timeout", 17}}));
    EXPECT_EQ(TimeoutKeywords(CatalogueDriver::MySql51, 15),
              (std::vector<TimeoutKeyword>{{"readtimeout", 6}, {"writetimeout", 6}}));
    const std::string mysql = ";READTIMEOUT=6;WRITETIMEOUT=6";
    const std::string maria = "Driver={MySQL ODBC 5.1 Driver};Server=h;Database=d;User=u;Password=p";
    // Both keyword sets are appended to a MySQL-style connection string, MariaDB's in upper case
    // first.
    EXPECT_EQ(WithTimeoutOptions(maria, 15),
              maria + ";CONN_TIMEOUT=15;READ_TIMEOUT=17;WRITE_TIMEOUT=17" + mysql);
    // A keyword already given, compared regardless of case, is not added again, so the caller's 3
    // stands.
    const std::string given = maria + ";conn_timeout=3";
    EXPECT_EQ(WithTimeoutOptions(given, 15), given + ";READ_TIMEOUT=17;WRITE_TIMEOUT=17" + mysql);
    const std::string sqlite = "Driver={SQLite3 ODBC Driver};Database=/tmp/c.sqlite;NoCreat=1";
    // An SQLite connection string gets no time-out keywords at all.
    EXPECT_EQ(WithTimeoutOptions(sqlite, 15), sqlite);
}
