#pragma once
// Columns of the command line's tables.
#include <cstddef>
#include <string>

#include "platform/Text.h"

// The text in a column of width characters (not bytes: the catalogue's texts are UTF-8), with at
// least one blank after it.
inline std::string PadColumn(const std::string& text, std::size_t width) {
    const std::size_t chars = FromUtf8(text).size();
    return text + std::string(chars < width ? width - chars : 1, ' ');
}
