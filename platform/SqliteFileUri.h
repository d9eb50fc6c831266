#pragma once
// A file name (UTF-8, "/" between folders) as an SQLite URI in ASCII only:
// "C:/Users/Müller/journal.sqlite" gives "file:///C:/Users/M%C3%BCller/journal.sqlite",
// "/home/jürgen/x.sqlite" gives "file:/home/j%C3%BCrgen/x.sqlite". The SQLite ODBC driver reads the
// file name of its connection string through a narrow code page (Windows' own, or the driver
// manager's conversion of wide text on Linux), which cannot hold every name; SQLite decodes the
// URI back into the UTF-8 name itself. A network name ("//server/share/..."), which such URIs
// cannot carry, is given back unchanged.
#include <string>
#include <string_view>

std::string SqliteFileUri(std::string_view path);
