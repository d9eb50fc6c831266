#pragma once
// The ODBC driver that opens the updater's own SQLite files (the install journal): its library
// path or registered name on this system, as the connection string's Driver value. One adapter
// per system (platform/linux, platform/win32).
#include <filesystem>
#include <string>

std::string SqliteOdbcDriver();
// A file's name as the SQLite ODBC driver will open it (UTF-8).
std::string OdbcDriverFilePath(const std::filesystem::path& file);
// A file's name as the host system names it (UTF-8; under wine, the Unix name): for files that a
// driver of the host opens, such as a driver library the driver manager loads by its path.
std::string HostFilePath(const std::filesystem::path& file);
