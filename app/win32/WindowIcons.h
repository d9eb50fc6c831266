#pragma once
// Icons of the program's resources drawn at the size of the control that shows them, so that
// they stay sharp at every DPI; shown again after a DPI change, they are loaded afresh at the new
// size. Window thread only.
#include <windows.h>

// A length in pixels at 96 DPI as it is at dpi (96 when the system gives none).
int ScaledForDpi(int pixelsAt96, UINT dpi);
// The icon of the resource number at width x height pixels; the program's own until it is
// replaced in a control or given to ReleaseIcon.
HICON LoadIconSized(HINSTANCE instance, int id, int width, int height);
void ReleaseIcon(HICON icon);
// Sets an icon static control (SS_ICON) to the icon, drawn at the control's client size.
void ShowIconInControl(HINSTANCE instance, HWND control, int id);
// Puts the icon beside a push button's text (button image), at 24 pixels scaled to its DPI.
void ShowIconOnButton(HINSTANCE instance, HWND button, int id);
