/*
 * Asks for a file name with the save dialog, writes the support bundle there and reports the
 * outcome in a message box; cancelling the dialog ends the command without writing anything.
 */
#include "app/win32/SupportFileCommand.h"

#include <commdlg.h>

#include <string>

#include "platform/win32/WideText.h"

void SaveSupportFile(HWND owner, const SupportBundleInput& input) {
    std::wstring name = WideFromUtf8(DefaultSupportBundleName());
    // The default name is padded with nulls so the dialog can write a path longer than it into the
    // same buffer.
    name.resize(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Support files (*.json)\0*.json\0All files\0*.*\0";
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = L"Save support file";
    dialog.lpstrDefExt = L"json";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return;
    // c_str() ends the path at the first null, dropping the padding.
    const std::filesystem::path file(name.c_str());
    // A returned failure message is shown as a warning and nothing else is reported.
    if (auto failure = WriteSupportBundle(file, input)) {
        MessageBoxW(owner, WideFromUtf8(*failure).c_str(), L"Save support file", MB_OK | MB_ICONWARNING);
        return;
    }
    const std::wstring text =
        L"The support file was saved:\n" + file.wstring() + L"\nSend it to your Telvix support.";
    MessageBoxW(owner, text.c_str(), L"Save support file", MB_OK | MB_ICONINFORMATION);
}
