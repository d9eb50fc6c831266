/*
 * Turns a UTF-8 file name into an ASCII SQLite URI by percent-encoding every byte outside a small
 * set that is kept as is.
 */
#include "platform/SqliteFileUri.h"

namespace {
bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}
}  // namespace

std::string SqliteFileUri(std::string_view path) {
    if (path.starts_with("//"))
        return std::string(path);
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    std::string uri = drive ? "file:///" : "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        // Each byte is encoded on its own: 'ü' (C3 BC) gives "%C3%BC".
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte))
            uri.push_back(c);
        else
            uri += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    return uri;
}
