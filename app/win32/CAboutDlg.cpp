/*
 * Runs the About box modally and answers its messages. The caller's AboutDetails travel by address
 * as the creation parameter and fill the link and log fields at WM_INITDIALOG. They are then kept
 * in the dialog's user slot, so the support-file button can reach the same callback later. Because
 * the details are borrowed, they must outlive DialogBoxParamW, which returns only after EndDialog.
 * A click or Enter on the link opens its address through the shell, and Cancel or the close box
 * ends the box.
 */
#include "app/win32/CAboutDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include "app/win32/SharedStrings.h"
#include "app/win32/WindowPlacement.h"
#include "resources/win32/main_ids.h"

namespace {

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto* details = reinterpret_cast<const AboutDetails*>(lParam);
            SetDlgItemTextW(dialog, IDC_1019, AboutLinkMarkup(details->makerWebAddress).c_str());
            // A read-only field: support can ask for the path to be copied from it.
            const std::wstring log = details->diagnosticsLog.empty() ? std::wstring(L"(none is kept)")
                                                                     : details->diagnosticsLog.wstring();
            SetDlgItemTextW(dialog, IDC_ABOUT_LOG, log.c_str());
            // Stored so WM_COMMAND can read the details back; that handler still checks the
            // pointer for null before using it.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            // This matches the check in WM_COMMAND: an empty function leaves the button disabled
            // and is never called.
            EnableWindow(GetDlgItem(dialog, IDC_ABOUT_SUPPORT_FILE), details->saveSupportFile ? TRUE : FALSE);
            CenterOverOwner(dialog);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == IDC_1019 && (header->code == NM_CLICK || header->code == NM_RETURN)) {
                const auto* link = reinterpret_cast<const NMLINK*>(lParam);
                // szUrl is the href written by AboutLinkMarkup, so the maker's address is opened
                // with the user's default handler.
                ShellExecuteW(dialog, L"open", link->item.szUrl, nullptr, nullptr, SW_SHOWNORMAL);
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            if (LOWORD(wParam) == IDC_ABOUT_SUPPORT_FILE) {
                const auto* details =
                    reinterpret_cast<const AboutDetails*>(GetWindowLongPtrW(dialog, DWLP_USER));
                if (details != nullptr && details->saveSupportFile)
                    details->saveSupportFile(dialog);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::wstring AboutLinkMarkup(const std::wstring& makerWebAddress) {
    // For an address A this yields <a href="A">text</a>, where the text comes from the shared
    // string table; the link control reports that href on a click.
    return L"<a href=\"" + makerWebAddress + L"\">" + shared_text::AboutLinkText() + L"</a>";
}

void ShowAboutBox(HINSTANCE instance, HWND owner, const AboutDetails& details) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, AboutProcedure,
                    reinterpret_cast<LPARAM>(&details));
}
