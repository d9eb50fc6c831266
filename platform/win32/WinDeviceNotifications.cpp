// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/win32/WinDeviceNotifications.h"

#include <dbt.h>

#include <cstddef>
#include <cwchar>

extern "C" {
#include <hidsdi.h>
}

#include "platform/DeviceBroadcast.h"
#include "platform/win32/WideText.h"

static_assert(device_broadcast::kTypeVolume == DBT_DEVTYP_VOLUME &&
              device_broadcast::kTypeDeviceInterface == DBT_DEVTYP_DEVICEINTERFACE);
static_assert(device_broadcast::kVolumeMedia == DBTF_MEDIA && device_broadcast::kVolumeNet == DBTF_NET);

namespace {

constexpr wchar_t kWindowClass[] = L"TelvixDeviceNotifications";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        auto* self = reinterpret_cast<WinDeviceNotifications*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr)
            self->OnDeviceChange(wParam, reinterpret_cast<const void*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void* RegisterHidNotifications(void* window) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    return RegisterDeviceNotificationW(static_cast<HWND>(window), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void UnregisterHidNotifications(void* registration) {
    if (registration != nullptr)
        UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(registration));
}

namespace {
// The interface path a device interface broadcast carries in dbcc_name, read no further than the
// broadcast's own size says.
std::string InterfacePathOf(const DEV_BROADCAST_DEVICEINTERFACE_W& broadcast) {
    const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    if (broadcast.dbcc_size <= nameOffset)
        return {};
    const std::size_t room = (broadcast.dbcc_size - nameOffset) / sizeof(wchar_t);
    return Utf8FromWide(std::wstring(broadcast.dbcc_name, wcsnlen(broadcast.dbcc_name, room)));
}
}  // namespace

WinDeviceNotifications::~WinDeviceNotifications() {
    HWND window = nullptr;
    {
        std::lock_guard lock(mutex_);
        window = static_cast<HWND>(window_);
    }
    if (window != nullptr)
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (thread_.joinable())
        thread_.join();
}

DeviceSubscription WinDeviceNotifications::Subscribe(DeviceChangeSink sink) {
    DeviceSubscription subscription = sinks_.Add(std::move(sink));
    std::unique_lock lock(mutex_);
    if (started_ || source_ == NotificationSource::CallerWindow)
        return subscription;
    started_ = true;
    lock.unlock();
    // The window is made on its own thread; wait until it exists (or could not be made), so that
    // Watching() tells the truth and the destructor can reach it.
    std::promise<void> ready;
    std::future<void> made = ready.get_future();
    thread_ = std::thread([this, &ready] { Run(ready); });
    made.wait();
    return subscription;
}

bool WinDeviceNotifications::Watching() const {
    std::lock_guard lock(mutex_);
    return watching_;
}

void WinDeviceNotifications::OnDeviceChange(std::uintptr_t eventCode, const void* broadcast) {
    if (broadcast == nullptr)
        return;
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(broadcast);
    const bool volume = header->dbch_devicetype == DBT_DEVTYP_VOLUME;
    const auto* volumeBroadcast = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header);
    if (!IsLinkDeviceChange(eventCode, header->dbch_devicetype, volume ? volumeBroadcast->dbcv_flags : 0))
        return;
    DeviceChange change;
    change.eventCode = static_cast<std::uint32_t>(eventCode);
    if (volume) {
        change.kind = DeviceKind::Volume;
        change.path = VolumeRootOfUnits(volumeBroadcast->dbcv_unitmask);
    } else {
        change.kind = DeviceKind::HidInterface;
        // Named, so that another device's removal is not taken for the interface's.
        change.path = InterfacePathOf(*reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header));
    }
    sinks_.Deliver(change);
}

void WinDeviceNotifications::Run(std::promise<void>& ready) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when an earlier instance registered it
    // A hidden top-level window, not a message-only one: volume arrivals come only as broadcasts,
    // and the system sends broadcasts to top-level windows alone. Where no top-level window can
    // be made (a session without a desktop), a message-only one still hears the HID interfaces.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr)
        window =
            CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    HDEVNOTIFY registration = nullptr;
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        registration = RegisterHidNotifications(window);
    }
    {
        std::lock_guard lock(mutex_);
        window_ = window;
        watching_ = window != nullptr && registration != nullptr;
    }
    ready.set_value();
    if (window == nullptr)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == window && message.message == WM_CLOSE)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (registration != nullptr)
        UnregisterDeviceNotification(registration);
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
        watching_ = false;
    }
    DestroyWindow(window);
}
