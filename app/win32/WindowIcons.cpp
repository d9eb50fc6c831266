#include "app/win32/WindowIcons.h"

#include <algorithm>
#include <set>

namespace {
// The icons this unit loaded: each is loaded at the size it is drawn (a shared icon keeps the
// size of its first load), so each is the program's own to destroy once replaced. Icons a
// dialog template put into a control are the system's and stay.
std::set<HICON>& OwnedIcons() {
    static std::set<HICON> owned;
    return owned;
}

void ReleaseIfOwned(HANDLE replaced) {
    const auto icon = static_cast<HICON>(replaced);
    if (icon != nullptr && OwnedIcons().erase(icon) > 0)
        DestroyIcon(icon);
}
}  // namespace

int ScaledForDpi(int pixelsAt96, UINT dpi) {
    return MulDiv(pixelsAt96, static_cast<int>(dpi == 0 ? 96 : dpi), 96);
}

HICON LoadIconSized(HINSTANCE instance, int id, int width, int height) {
    auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0));
    if (icon != nullptr)
        OwnedIcons().insert(icon);
    return icon;
}

void ReleaseIcon(HICON icon) {
    ReleaseIfOwned(icon);
}

void ShowIconInControl(HINSTANCE instance, HWND control, int id) {
    RECT area{};
    GetClientRect(control, &area);
    const int side = std::min(area.right - area.left, area.bottom - area.top);
    ReleaseIfOwned(reinterpret_cast<HANDLE>(SendMessageW(
        control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconSized(instance, id, side, side)), 0)));
}

void ShowIconOnButton(HINSTANCE instance, HWND button, int id) {
    const int side = ScaledForDpi(24, GetDpiForWindow(button));
    ReleaseIfOwned(reinterpret_cast<HANDLE>(SendMessageW(
        button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(LoadIconSized(instance, id, side, side)))));
}
