#pragma once
// The attributes of an ODBC connection string: "key=value" pairs separated by ";", where a value in
// braces may hold ";" itself ("PWD={a;b}").
#include <string>
#include <string_view>
#include <vector>

struct OdbcAttribute {
    std::string key;
    std::string value;  // as written, braces included
};

std::vector<OdbcAttribute> OdbcAttributes(std::string_view connectionString);

// The driver the connection string names, without its braces; empty when it names none.
std::string OdbcDriverName(std::string_view connectionString);
