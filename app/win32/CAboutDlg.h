#pragma once
// The About box (template 100), shown modally from the system menu: the program's name and
// publisher, a link to the maker's web site, where the diagnostics log for support is kept, and
// "Save support file…", which writes the file a dealer sends to support.
// Window thread only.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

struct AboutDetails {
    std::wstring makerWebAddress;
    std::filesystem::path diagnosticsLog;  // empty: the program keeps none
    // What "Save support file…" runs, with the box as the owner of its questions; the button is
    // disabled without one.
    std::function<void(HWND box)> saveSupportFile;
};

// Runs the box until Cancel (or its close box) closes it.
void ShowAboutBox(HINSTANCE instance, HWND owner, const AboutDetails& details);
// The link control's markup for the maker's address.
std::wstring AboutLinkMarkup(const std::wstring& makerWebAddress);
