#pragma once
// A thin RAII layer over the ODBC API (unixODBC on Linux, odbc32 on Windows, or a driver the program
// brings with it): handles that free themselves, the diagnostics of a failed call, text parameters and
// rows read forward with every column as text. One connection and its statements are used by one
// thread at a time.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CallWatchdog.h"
#include "platform/OdbcEntryPoints.h"

// The first diagnostic record of a failed call.
struct OdbcError {
    std::string sqlState;  // five characters, e.g. "HY000"; empty when the driver gave none
    std::int32_t nativeError = 0;
    std::u16string message;  // as the driver manager reports it, tags included
};

// Owns one ODBC handle of the given type and frees it on destruction, through the calls that made it.
class OdbcHandle {
  public:
    OdbcHandle() = default;
    OdbcHandle(const OdbcEntryPoints& calls, SQLSMALLINT type, SQLHANDLE handle)
        : calls_(&calls), type_(type), handle_(handle) {}
    OdbcHandle(OdbcHandle&& other) noexcept;
    OdbcHandle& operator=(OdbcHandle&& other) noexcept;
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    ~OdbcHandle();

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    const OdbcEntryPoints& calls() const { return *calls_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
    OdbcError Diagnostic() const;

  private:
    void Free();
    const OdbcEntryPoints* calls_ = &DriverManagerEntryPoints();
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// A statement parameter: a text, or an integer (bound as an integer, so that a number compares
// with a number column as the number it is).
struct OdbcValue {
    OdbcValue(std::u16string value) : text(std::move(value)) {}
    OdbcValue(const char16_t* value) : text(value) {}
    static OdbcValue Integer(std::int64_t value) {
        OdbcValue v(u"");
        v.isInteger = true;
        v.integer = value;
        return v;
    }
    std::u16string text;
    bool isInteger = false;
    std::int64_t integer = 0;
};

// One row of a result set: every column as text, NULL as empty text.
class OdbcRow {
  public:
    OdbcRow(const std::vector<std::string>* names, std::vector<std::u16string> values)
        : names_(names), values_(std::move(values)) {}
    // Column by name (case-insensitive); empty text when the result has no such column.
    const std::u16string& Text(std::string_view column) const;

  private:
    const std::vector<std::string>* names_;
    std::vector<std::u16string> values_;
};

class OdbcStatement {
  public:
    explicit OdbcStatement(OdbcHandle handle) : handle_(std::move(handle)) {}
    bool SetQueryTimeout(int seconds);
    // From now on an Execute or Fetch that takes longer than limit is cancelled (SQLCancel from
    // another thread) and fails.
    void CancelCallsAfter(std::chrono::milliseconds limit);
    // Binds the values as input parameters 1..n, texts as text and integers as integers; they must
    // outlive Execute.
    bool BindValues(const std::vector<OdbcValue>& values);
    bool Execute(const std::u16string& sql);
    // Rows the last UPDATE, INSERT or DELETE changed (0 when it matched none); -1 when unknown.
    std::int64_t ChangedRows() const;
    // Reads the next row into row; false at the end or on failure (see Failed()).
    bool Fetch(std::unique_ptr<OdbcRow>& row);
    bool Failed() const { return failed_; }
    OdbcError Diagnostic() const { return handle_.Diagnostic(); }

  private:
    bool DescribeColumns();
    bool ReadColumn(SQLUSMALLINT column, std::u16string& value);

    OdbcHandle handle_;
    std::vector<SQLLEN> indicators_;
    std::vector<std::string> columnNames_;
    bool described_ = false;
    bool failed_ = false;
    bool noData_ = false;
    std::unique_ptr<CallWatchdog> watchdog_;  // declared after handle_: it goes first
};

// An environment and one connection on it.
class OdbcConnection {
  public:
    // Allocates the environment (ODBC 3) and the connection handle of the calls that serve this
    // connection string (OdbcEntryPointsFor), which DriverConnect then connects with; false with
    // error on failure.
    bool Allocate(std::string connectionString, OdbcError& error);
    bool SetLoginTimeout(int seconds);
    bool SetReadOnly();
    bool DriverConnect(OdbcError& error);
    std::u16string DbmsName() const;
    std::unique_ptr<OdbcStatement> NewStatement(OdbcError& error);
    void Disconnect();
    ~OdbcConnection();

  private:
    std::string connectionString_;  // UTF-8
    OdbcHandle environment_;
    OdbcHandle connection_;
    bool connected_ = false;
};

// The message without the bracketed origin tags in front of it
// ("[unixODBC][Driver Manager]Can't open lib ..." gives "Can't open lib ...").
std::u16string WithoutOdbcTags(std::u16string_view message);
