/*
 * Splits an ODBC connection string into key=value attributes and picks out its Driver value.
 * OdbcAttributes walks the text one part at a time. OdbcDriverName takes the first key that reads
 * "driver" once its spaces are dropped and case is ignored.
 */
#include "platform/OdbcConnectionString.h"

#include <algorithm>
#include <cctype>

std::vector<OdbcAttribute> OdbcAttributes(std::string_view text) {
    std::vector<OdbcAttribute> attributes;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        std::size_t end = text.find(';', at);
        // A ';' before the next '=', or no '=' at all, marks a part with no value, which is
        // skipped: in "x;a=b" the part "x" goes.
        if (equals == std::string_view::npos || (end != std::string_view::npos && end < equals)) {
            // A part without "=" is no attribute.
            if (end == std::string_view::npos)
                break;
            at = end + 1;
            continue;
        }
        std::size_t valueEnd = equals + 1;
        // A braced value runs to its closing brace, so "PWD={a;b};c=d" keeps "{a;b}" whole; an
        // unclosed brace takes the rest of the text.
        if (valueEnd < text.size() && text[valueEnd] == '{') {
            const std::size_t close = text.find('}', valueEnd);
            valueEnd = close == std::string_view::npos ? text.size() : close + 1;
        }
        end = text.find(';', valueEnd);
        if (end == std::string_view::npos)
            end = text.size();
        // The key keeps its spaces as written, and the value runs from after '=' up to the ';',
        // braces included.
        attributes.push_back({std::string(text.substr(at, equals - at)),
                              std::string(text.substr(equals + 1, end - equals - 1))});
        at = end + 1;
    }
    return attributes;
}

std::string OdbcDriverName(std::string_view connectionString) {
    for (const OdbcAttribute& attribute : OdbcAttributes(connectionString)) {
        std::string key = attribute.key;
        std::erase(key, ' ');
        constexpr std::string_view kDriver = "driver";
        const bool isDriver =
            std::equal(key.begin(), key.end(), kDriver.begin(), kDriver.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
        if (!isDriver)
            continue;
        std::string_view value = attribute.value;
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}
