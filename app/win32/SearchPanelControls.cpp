/*
 * Implements the search panel over the main window's controls, looking each one up by id on every
 * call instead of keeping handles. The drop-down lists are driven through CB_ messages and the
 * result list through list-view macros, converting between the program's UTF-16 text and wide
 * strings. Changes to the result list run under an UpdateScope on updating_, which Updating()
 * reads.
 */
#include "app/win32/SearchPanelControls.h"

#include <commctrl.h>

#include <iterator>
#include <vector>

#include "app/UpdateScope.h"
#include "app/win32/WindowIcons.h"
#include "platform/win32/WideText.h"
#include "resources/win32/main_ids.h"

void SearchPanelControls::SetUpResultList() {
    const HWND list = Results();
    // Full-row selection and grid lines; double buffering keeps redraws from flickering as rows
    // are added.
    ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const UINT dpi = GetDpiForWindow(window_);
    int index = 0;
    for (const ResultColumnLayout& layout : kResultColumns) {
        std::wstring title = WideFromUtf16(layout.title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        // Widths are stored for 96 DPI: a width of 100 at 144 DPI becomes 150.
        column.cx = ScaledForDpi(layout.width, dpi);
        // pszText points into title, which lives until the insert below has copied it.
        column.pszText = title.data();
        ListView_InsertColumn(list, index++, &column);
    }
}

void SearchPanelControls::LayOutColumns(UINT dpi) {
    int index = 0;
    // Columns are matched by position, in the same order SetUpResultList inserted them.
    for (const ResultColumnLayout& layout : kResultColumns)
        ListView_SetColumnWidth(Results(), index++, ScaledForDpi(layout.width, dpi));
}

HWND SearchPanelControls::List(SearchList list) const {
    switch (list) {
        case SearchList::Make:
            return GetDlgItem(window_, IDC_1002);
        case SearchList::Model:
            return GetDlgItem(window_, IDC_1003);
        case SearchList::Year:
            return GetDlgItem(window_, IDC_1004);
    }
    // Reached only for a value outside the three cases; it falls back to the make list.
    return GetDlgItem(window_, IDC_1002);
}

HWND SearchPanelControls::Results() const {
    return GetDlgItem(window_, IDC_1001);
}

void SearchPanelControls::ClearList(SearchList list) {
    SendMessageW(List(list), CB_RESETCONTENT, 0, 0);
}

void SearchPanelControls::AddListEntry(SearchList list, const std::u16string& text) {
    const std::wstring entry = WideFromUtf16(text);
    SendMessageW(List(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

void SearchPanelControls::SelectListEntry(SearchList list, int index) {
    const HWND box = List(list);
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    // An index out of range, negative ones included, sends -1, which clears the selection; index 5
    // on a list of 3 entries leaves nothing selected.
    SendMessageW(box, CB_SETCURSEL, index >= 0 && index < count ? static_cast<WPARAM>(index) : WPARAM(-1), 0);
}

int SearchPanelControls::SelectedListIndex(SearchList list) const {
    // CB_ERR (-1) when nothing is selected.
    return static_cast<int>(SendMessageW(List(list), CB_GETCURSEL, 0, 0));
}

std::u16string SearchPanelControls::SelectedListText(SearchList list) const {
    const HWND box = List(list);
    const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) {
        return {};
    }
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // One more character for the terminator CB_GETLBTEXT writes; the resize below drops it again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return Utf16FromWide(text);
}

bool SearchPanelControls::ManualTransmissionChecked() const {
    return IsDlgButtonChecked(window_, IDC_1005) == BST_CHECKED;
}

void SearchPanelControls::SetResultLabel(const std::u16string& text) {
    const HWND label = GetDlgItem(window_, IDC_1007);
    SetWindowTextW(label, WideFromUtf16(text).c_str());
    // The search blocks the window thread: show the label's new text before the query runs.
    UpdateWindow(label);
}

void SearchPanelControls::ClearResults() {
    UpdateScope scope(updating_);
    ListView_DeleteAllItems(Results());
}

void SearchPanelControls::AppendResult(const ResultRow& row) {
    UpdateScope scope(updating_);
    const HWND list = Results();
    std::wstring cells[] = {WideFromUtf16(row.make), WideFromUtf16(row.model), WideFromUtf16(row.year),
                            WideFromUtf16(row.features)};
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Setting iItem to the current count appends the row at the end.
    item.iItem = ListView_GetItemCount(list);
    item.pszText = cells[0].data();
    // The first cell goes in with the item; the others are set on the index the insert returned.
    const int index = ListView_InsertItem(list, &item);
    for (int column = 1; column < static_cast<int>(std::size(cells)); ++column) {
        ListView_SetItemText(list, index, column, cells[column].data());
    }
}

int SearchPanelControls::ResultCount() const {
    return ListView_GetItemCount(Results());
}

std::u16string SearchPanelControls::ResultText(int row, ResultColumn column) const {
    // A row outside the list gives empty text.
    if (row < 0 || row >= ResultCount()) {
        return {};
    }
    // Longer cell text comes back cut to this 256-character buffer.
    wchar_t text[256] = L"";
    ListView_GetItemText(Results(), row, static_cast<int>(column), text, static_cast<int>(std::size(text)));
    return Utf16FromWide(text);
}

void SearchPanelControls::EnableInstall(bool enabled) {
    EnableWindow(GetDlgItem(window_, IDC_1013), enabled ? TRUE : FALSE);
}
