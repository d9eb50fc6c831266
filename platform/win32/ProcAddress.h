#pragma once
// A function a module may or may not export (wine's own, or one newer than the oldest supported
// Windows), as the pointer type it is called through; nullptr when the module lacks it.
#include <windows.h>

template <typename Function>
Function ProcAddress(HMODULE module, const char* name) {
    if (module == nullptr)
        return nullptr;
    // Through the generic function type: GetProcAddress's own type matches no real signature.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
