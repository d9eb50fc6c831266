/*
 * Win32 side of the features dialog. The view logic changes view_, and after each change ShowView
 * copies every field of view_ into the controls. Each showing queries the labels and then resets
 * the view. Clicks on an input or on turn-off update view_, Accept hands it to OnFeatureAccept,
 * and OK only hides the dialog. The controller's read and write results arrive through
 * ShowFeatureReadResult and ShowFeatureWriteResult. The state icon is a 32-pixel resource the
 * dialog loads and destroys itself, with a system icon as fallback.
 */
#include "settings/win32/CFeaturesDlg.h"

#include <commctrl.h>

#include "app/UpdaterContext.h"
#include "resources/win32/settings_ids.h"
#include "settings/win32/DialogControls.h"
#include "settings/win32/RefusalMessage.h"

namespace {
constexpr int kIconSize = 32;
// Passed with PBM_SETMARQUEE as the time in milliseconds between steps of the busy bar.
constexpr UINT kMarqueePeriodMs = 25;

// At its own size, not shared: a shared icon keeps the size of whichever load came first.
HICON LoadStateIcon(HINSTANCE instance, int icon) {
    // Loaded without LR_SHARED, so the icon belongs to the caller and is destroyed through
    // ownIcon_.
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON, kIconSize, kIconSize, 0));
}
}  // namespace

CFeaturesDlg::CFeaturesDlg(const SettingsServices& services, HINSTANCE instance, HWND owner)
    : services_(services), instance_(instance) {
    Create(instance, IDD_FEATURES, owner);
    // Gives the icon control an icon before the first showing.
    ShowIcon(ICON_READY);
}

CFeaturesDlg::~CFeaturesDlg() {
    // Only a loaded resource icon is destroyed; the system fallback from LoadIconW is not held in
    // ownIcon_.
    if (ownIcon_ != nullptr)
        DestroyIcon(ownIcon_);
}

void CFeaturesDlg::OnShowing() {
    // Labels are queried before the reset, so the reset uses this showing's labels.
    QueryLabels();
    ResetFeatureView(labels_, view_);
    ShowView();
}

bool CFeaturesDlg::OnCommand(int id, int code) {
    // Only button clicks are handled; every other notification is returned as unhandled.
    if (code != BN_CLICKED) {
        return false;
    }
    // box is the clicked input's position in FeatureDialogIds::INPUT, the index the view logic
    // uses.
    for (int box = 0; box < static_cast<int>(FeatureDialogIds::INPUT.size()); ++box) {
        if (id == FeatureDialogIds::INPUT[static_cast<std::size_t>(box)]) {
            OnFeatureInputClicked(view_, box);
            ShowView();
            return true;
        }
    }
    switch (id) {
        case FeatureDialogIds::TURN_OFF:
            ::OnTurnOffClicked(view_);
            ShowView();
            return true;
        case FeatureDialogIds::ACCEPT:
            OnAccept();
            return true;
        // OK only hides the dialog, which is kept so it can be shown again.
        case IDOK:
            Hide();
            return true;
        default:
            return false;
    }
}

void CFeaturesDlg::QueryLabels() {
    // With no bound context or no label source, labels_ keeps what it held.
    if (!services_.Bound() || services_.labels == nullptr) {
        return;
    }
    // A failed query is silent and changes nothing.
    RefreshFeatureLabels(*services_.labels, services_.context->mcu_serial, labels_);
}

void CFeaturesDlg::ShowView() {
    for (std::size_t i = 0; i < FeatureDialogIds::INPUT.size(); ++i) {
        SetControlText(Handle(), FeatureDialogIds::INPUT[i], view_.inputTexts[i]);
        ShowState(Handle(), FeatureDialogIds::INPUT[i], view_.inputs[i]);
    }
    ShowState(Handle(), FeatureDialogIds::TURN_OFF, view_.turnOff);
    EnableWindow(Control(FeatureDialogIds::ACCEPT), view_.acceptEnabled ? TRUE : FALSE);
    SetControlText(Handle(), FeatureDialogIds::STATUS, view_.status);
    ShowIcon(view_.icon);
    // wParam TRUE starts the marquee and FALSE stops it; the bar is also hidden while not busy.
    SendMessageW(Control(FeatureDialogIds::BUSY), PBM_SETMARQUEE, view_.busy ? TRUE : FALSE,
                 kMarqueePeriodMs);
    ShowWindow(Control(FeatureDialogIds::BUSY), view_.busy ? SW_SHOW : SW_HIDE);
}

void CFeaturesDlg::ShowIcon(int icon) {
    // The same icon is not reloaded, which would create and destroy a handle for nothing.
    if (icon == shownIcon_) {
        return;
    }
    HICON own = LoadStateIcon(instance_, icon);
    // When the resource cannot be loaded, ICON_ERROR falls back to the system error icon and every
    // other state to the information icon.
    HICON shown = own != nullptr ? own : LoadIconW(nullptr, icon == ICON_ERROR ? IDI_ERROR : IDI_INFORMATION);
    SendMessageW(Control(FeatureDialogIds::ICON), STM_SETICON, reinterpret_cast<WPARAM>(shown), 0);
    // The old icon is destroyed only after the control holds the new one.
    if (ownIcon_ != nullptr)
        DestroyIcon(ownIcon_);
    ownIcon_ = own;
    shownIcon_ = icon;
}

void CFeaturesDlg::ShowFeatureReadResult(const std::u16string& text, bool failed) {
    // Unbound services give the view logic a feature byte of 0.
    const std::uint8_t featureBits = services_.Bound() ? services_.context->featureBits : 0;
    ::ShowFeatureReadResult(view_, text, failed, featureBits);
    ShowView();
}

void CFeaturesDlg::ShowFeatureWriteResult(const std::u16string& text, bool failed) {
    ::ShowFeatureWriteResult(view_, text, failed);
    ShowView();
}

void CFeaturesDlg::OnAccept() {
    // A true result from ShowRefusal returns without redrawing; otherwise, and when unbound,
    // ShowView shows whatever OnFeatureAccept left in view_.
    if (services_.Bound() && ShowRefusal(services_, OnFeatureAccept(*services_.context, view_))) {
        return;  // nothing requested, the dialog as it was
    }
    ShowView();
}
