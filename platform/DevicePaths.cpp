/*
 * Compares device paths case-blind, folding only ASCII A to Z.
 */
#include "platform/DevicePaths.h"

#include <algorithm>

namespace {
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool SameDevicePath(std::string_view a, std::string_view b) {
    // Lengths must match first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
