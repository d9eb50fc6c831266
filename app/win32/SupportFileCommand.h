#pragma once
// "Save support file…" of the About box: asks where to save, writes the support file and says how
// it went. Window thread only.
#include <windows.h>

#include "app/SupportBundle.h"

void SaveSupportFile(HWND owner, const SupportBundleInput& input);
