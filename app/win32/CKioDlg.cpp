/*
 * Implements the Win32 main window as a modeless dialog. The constructor creates it from its
 * template, and WM_INITDIALOG sets up the title, the About menu entry, the icons and the child
 * objects. Every later message goes to Handle through the object pointer kept in the window's user
 * slot. Buttons, result-list clicks, timers and posted device changes are forwarded to the bound
 * WindowCommands, and nothing is forwarded before Bind or after Teardown. The device-area and
 * search-area setters write straight to controls, and PreTranslateMessage, called by the message
 * loop, gives the window, the settings windows and the progress dialog their keyboard handling.
 */
#include "app/win32/CKioDlg.h"

#include <commctrl.h>

#include "app/WindowCommands.h"
#include "app/win32/CInstallDlg.h"
#include "app/win32/KeyFilter.h"
#include "app/win32/MessageBoxes.h"
#include "app/win32/SearchPanelControls.h"
#include "app/win32/SharedStrings.h"
#include "app/win32/StatusTooltip.h"
#include "app/win32/WindowIcons.h"
#include "app/win32/WindowTimers.h"
#include "platform/win32/WideText.h"
#include "resources/win32/main_ids.h"
#include "settings/win32/SettingsWindows.h"

namespace {
// The front end's own watch (a replay's end, a capture kept on disk), apart from the controller's
// two timers.
constexpr UINT_PTR kWatchTimer = 4161;

// Allocates one extra wide character for the terminator GetWindowTextW writes, then trims to the
// reported length; an empty control gives an empty string.
std::u16string ControlText(HWND window, int id) {
    const HWND control = GetDlgItem(window, id);
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return Utf16FromWide(text);
}

// True for the window itself or any descendant, so messages to child controls count as the
// dialog's.
bool Belongs(HWND window, HWND target) {
    return target == window || IsChild(window, target);
}
}  // namespace

// The icons are loaded before CreateDialogParamW because WM_INITDIALOG runs inside that call, and
// SetUpChildren puts them on the window there.
CKioDlg::CKioDlg(HINSTANCE instance) : instance_(instance) {
    // The window icon's number is string 104 of the table.
    const int iconNumber = shared_text::ApplicationIconNumber();
    // Each icon is loaded at the system's large or small size, so the window gets an image drawn
    // for each size rather than a scaled one.
    icon_ = LoadIconSized(instance, iconNumber, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    smallIcon_ =
        LoadIconSized(instance, iconNumber, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, &CKioDlg::Procedure,
                       reinterpret_cast<LPARAM>(this));
}

// Teardown does nothing if it has already run, so this call only matters when the program did not
// call it.
CKioDlg::~CKioDlg() {
    Teardown();
    // The dialogs it owns go first, while their owner still exists.
    settings_.reset();
    installDlg_.reset();
    tooltip_.reset();
    if (window_ != nullptr) {
        // With the user slot cleared, the procedure finds null and ignores the messages
        // DestroyWindow sends while the object is being destroyed.
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
    ReleaseIcon(icon_);
    ReleaseIcon(smallIcon_);
}

INT_PTR CALLBACK CKioDlg::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG arrives inside CreateDialogParamW with the constructor's this pointer in
    // lParam, so window_ is set here before the constructor returns.
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CKioDlg*>(lParam);
        self->window_ = window;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->SetUpTexts();
        self->SetUpAboutEntry();
        self->SetUpChildren();
        return FALSE;  // no focus of its own
    }
    // Messages before WM_INITDIALOG, and those after the destructor cleared the slot, find null
    // and get the default handling.
    auto* self = reinterpret_cast<CKioDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    return self != nullptr ? self->Handle(message, wParam, lParam) : FALSE;
}

void CKioDlg::SetUpTexts() {
    SetWindowTextW(window_, shared_text::Numbered(shared_text::WindowTitleId()).c_str());
    SetDlgItemTextW(window_, IDC_1008, shared_text::Numbered(shared_text::DeviceGroupId()).c_str());
}

void CKioDlg::SetUpAboutEntry() {
    const std::wstring entry = shared_text::Numbered(shared_text::AboutEntryId());
    const HMENU menu = GetSystemMenu(window_, FALSE);
    // Without a system menu or with an empty entry string, neither separator nor entry is added,
    // so the About command never arrives.
    if (menu == nullptr || entry.empty()) {
        return;
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(shared_text::AboutCommand()), entry.c_str());
}

// messages_ points to the window's boxes before anything can show a message. The status icon
// starts as disconnected, and statusIcon_ records it for a later DPI change.
void CKioDlg::SetUpChildren() {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    tooltip_ = std::make_unique<StatusTooltip>(window_, GetDlgItem(window_, IDC_1024));
    messageBoxes_ = std::make_unique<MessageBoxes>(window_);
    messages_ = messageBoxes_.get();
    searchPanel_ = std::make_unique<SearchPanelControls>(window_);
    timers_ = std::make_unique<WindowTimers>(window_);
    // The install progress dialog first, then the settings windows and the features dialog.
    installDlg_ = std::make_unique<CInstallDlg>(instance_, window_);
    settings_ = std::make_unique<SettingsWindows>(window_, instance_);
    SetStatusIcon(ICON_USB_DISCONNECTED);
    SetStatusText(Utf16FromWide(shared_text::DeviceDisconnected()));
    searchPanel_->SetUpResultList();
    ShowControlIcons();
}

void CKioDlg::ShowControlIcons() {
    ShowIconOnButton(instance_, GetDlgItem(window_, IDC_1006), IDI_MAGNIFIER);
    ShowIconOnButton(instance_, GetDlgItem(window_, IDC_1013), IDI_CHIP_INSTALL);
    ShowIconInControl(instance_, GetDlgItem(window_, IDC_1029), IDI_INFORMATION_SIGN);
}

// Moved to a screen of another scale: the window takes the size the system proposes, and what
// is drawn at a pixel size is laid out and loaded again at the new one.
void CKioDlg::OnDpiChanged(UINT dpi, const RECT& suggested) {
    // WM_DPICHANGED's rectangle is the size proposed for the new scale; applying it keeps the
    // window's apparent size.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    searchPanel_->LayOutColumns(dpi);
    ShowControlIcons();
    // statusIcon_ holds the last icon set, so the same icon is loaded again at the new pixel size.
    SetStatusIcon(static_cast<StatusIcon>(statusIcon_));
}

INT_PTR CKioDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_TIMER:
            // The watch timer is answered here and never forwarded; every other timer id goes to
            // the commands as an int.
            if (wParam == kWatchTimer) {
                if (watch_)
                    watch_();
                return TRUE;
            }
            if (commands_ != nullptr) {
                commands_->OnTimer(static_cast<int>(wParam));
            }
            return TRUE;
        case WM_APP_DEVICE_CHANGES:
            if (commands_ != nullptr) {
                // PostDeviceChanges only posts this message, so the commands receive device
                // changes here on the window thread.
                commands_->DeliverDeviceChanges();
            }
            return TRUE;
        case WM_DEVICECHANGE:
            if (deviceChange_) {
                deviceChange_(wParam, lParam);
            }
            // A dialog procedure returns a message's result through DWLP_MSGRESULT; TRUE grants a
            // device query such as a removal request.
            SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam)) ? TRUE : FALSE;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam, so they are masked off before comparing
            // with the About command.
            if (static_cast<int>(wParam & 0xFFF0) == shared_text::AboutCommand()) {
                ShowAboutBox(instance_, window_, about_);
                return TRUE;
            }
            return FALSE;  // the system's own handling
        case WM_PAINT:
            // Only a minimized window is painted here; otherwise FALSE leaves painting to the
            // default dialog handling.
            return PaintMinimized() ? TRUE : FALSE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(icon_);
        case WM_CLOSE:
            // The close box hides the window and runs the closed handler instead of destroying it;
            // destruction waits for the destructor.
            CloseWithOk();
            return TRUE;
        default:
            return FALSE;
    }
}

bool CKioDlg::OnCommand(int id, int code) {
    // Before Bind or after Teardown, every command reports unhandled and nothing is forwarded.
    if (commands_ == nullptr) {
        return false;
    }
    switch (id) {
        case IDC_1006:
            commands_->OnSearch();
            return true;
        case IDC_1013:
            commands_->OnInstall();
            return true;
        case IDC_1048:
            commands_->OnFeatureActivation();
            return true;
        case IDC_1035:
            commands_->OnSettings();
            return true;
        case IDC_1002:
            // The user picked a make and closed the list (mouse or keyboard).
            if (code == CBN_SELENDOK) {
                commands_->OnMakeSelected();
            }
            // Other combo notifications are still reported as handled, so they cause no further
            // processing.
            return true;
        case IDC_1029:
            // A click on the information icon shows the device identity summary.
            if (code == STN_CLICKED) {
                ShowIdentityMessage();
            }
            return true;
        case IDCANCEL:
            return true;  // the close box arrives as WM_CLOSE; Escape never closes the window
        default:
            return false;
    }
}

bool CKioDlg::OnNotify(const NMHDR& header) {
    // Only notifications from the result list are handled, and only while commands are bound.
    if (header.idFrom != IDC_1001 || commands_ == nullptr) {
        return false;
    }
    if (header.code == NM_CLICK) {
        commands_->OnResultClicked(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        return true;
    }
    // A row chosen with the keyboard counts as a click on it, so Install acts on the row shown.
    if (header.code == LVN_ITEMCHANGED && !searchPanel_->Updating() && GetFocus() == header.hwndFrom) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a change from unselected to selected counts, so deselections and repeated
        // notifications are ignored.
        const bool nowSelected =
            (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
        // With the left button down, the change comes from a mouse click already reported as
        // NM_CLICK, so the same row is not reported twice.
        if (nowSelected && (GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
            commands_->OnResultClicked(change.iItem);
        }
        return true;
    }
    return false;
}

bool CKioDlg::PaintMinimized() {
    if (!IsIconic(window_)) {
        return false;
    }
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(window_, &paint);
    RECT area;
    GetClientRect(window_, &area);
    const int width = GetSystemMetrics(SM_CXICON);
    const int height = GetSystemMetrics(SM_CYICON);
    // Centres the icon in the client area, rounding up; for example, a client 100 wide and an icon
    // 32 wide gives x = (100 - 32 + 1) / 2 = 34.
    DrawIcon(context, (area.right - width + 1) / 2, (area.bottom - height + 1) / 2, icon_);
    EndPaint(window_, &paint);
    return true;
}

void CKioDlg::ShowIdentityMessage() {
    if (commands_ != nullptr) {
        // The summary goes through messages_, which SetMessagePort may have pointed at a session
        // instead of the boxes.
        messages_->Show(commands_->IdentitySummary(), MessageIcon::None, MessageButtons::Ok);
    }
}

MessagePort& CKioDlg::Messages() {
    // Returns the window's own message boxes even after SetMessagePort has changed messages_.
    return *messageBoxes_;
}

void CKioDlg::ShowWindow() {
    ::ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

bool CKioDlg::PreTranslateMessage(MSG& message) {
    // The tooltip sees every message for the window so it can show on hover. The key filter then
    // runs before IsDialogMessageW, which provides Tab and arrow navigation, and true means the
    // message was consumed.
    if (Belongs(window_, message.hwnd)) {
        tooltip_->RelayEvent(message);
        return FilterDialogKeys(message) || IsDialogMessageW(window_, &message) != FALSE;
    }
    // The settings windows come next, then the progress dialog; messages for any other window go
    // back to the loop.
    if (settings_->TranslateDialogMessage(message)) {
        return true;
    }
    const HWND progress = installDlg_->Handle();
    if (Belongs(progress, message.hwnd)) {
        return FilterDialogKeys(message) || IsDialogMessageW(progress, &message) != FALSE;
    }
    return false;
}

void CKioDlg::PostDeviceChanges() {
    PostMessageW(window_, WM_APP_DEVICE_CHANGES, 0, 0);
}

void CKioDlg::SetWatch(std::function<void()> watch, UINT periodMs) {
    watch_ = std::move(watch);
    // SetTimer with an existing id replaces that timer, so calling this again changes the period
    // and the watch.
    SetTimer(window_, kWatchTimer, periodMs, nullptr);
}

void CKioDlg::Teardown() {
    if (tornDown_) {
        return;
    }
    tornDown_ = true;
    // The watch stops before anything else during teardown. OnWindowDestroyed runs while commands_
    // is still set, which is then cleared so later messages forward nothing.
    KillTimer(window_, kWatchTimer);
    watch_ = nullptr;
    if (timers_) {
        timers_->StopAll();
    }
    if (commands_ != nullptr) {
        commands_->OnWindowDestroyed();
    }
    commands_ = nullptr;
}

void CKioDlg::CloseWithOk() {
    ::ShowWindow(window_, SW_HIDE);
    if (closed_) {
        closed_();
    }
}

void CKioDlg::Show(int id, bool shown) {
    ::ShowWindow(GetDlgItem(window_, id), shown ? SW_SHOW : SW_HIDE);
}

void CKioDlg::Enable(int id, bool enabled) {
    EnableWindow(GetDlgItem(window_, id), enabled ? TRUE : FALSE);
}

void CKioDlg::SetStatusIcon(StatusIcon icon) {
    statusIcon_ = icon;
    // The icon number is stored first so OnDpiChanged can reload the same icon at a new size.
    ShowIconInControl(instance_, GetDlgItem(window_, IDC_1024), icon);
}

void CKioDlg::SetVehicleText(const std::u16string& text) {
    SetDlgItemTextW(window_, IDC_1020, WideFromUtf16(text).c_str());
}

std::u16string CKioDlg::VehicleText() const {
    // This reads the control itself, so it returns whatever the field shows now.
    return ControlText(window_, IDC_1020);
}

void CKioDlg::SetFeaturesText(const std::u16string& text) {
    SetDlgItemTextW(window_, IDC_1021, WideFromUtf16(text).c_str());
}

void CKioDlg::SetStatusText(const std::u16string& text) {
    SetDlgItemTextW(window_, IDC_1022, WideFromUtf16(text).c_str());
}

void CKioDlg::ShowSettingsButton(bool shown) {
    Show(IDC_1035, shown);
}

void CKioDlg::EnableSettingsButton(bool enabled) {
    Enable(IDC_1035, enabled);
}

void CKioDlg::ShowFeatureButton(bool shown) {
    Show(IDC_1048, shown);
}

void CKioDlg::EnableFeatureButton(bool enabled) {
    Enable(IDC_1048, enabled);
}

void CKioDlg::EnableVehicleLists(bool enabled) {
    // The four vehicle lists are always enabled or disabled together.
    for (int id : {IDC_1002, IDC_1003, IDC_1004, IDC_1005}) {
        Enable(id, enabled);
    }
}

void CKioDlg::EnableSearch(bool enabled) {
    Enable(IDC_1006, enabled);
}
