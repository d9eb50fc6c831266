// windows.h first: the other system headers need its types.
#include <windows.h>

#include "platform/win32/WinHidBus.h"

#include <setupapi.h>

extern "C" {
#include <hidsdi.h>
}

#include <vector>

#include "platform/HidOpenModes.h"
#include "platform/win32/WideText.h"

// The portable open-mode constants must equal the Win32 flags, because OpenPath hands them to
// CreateFileW unchanged.
static_assert(hid_open::kGenericRead == GENERIC_READ && hid_open::kGenericWrite == GENERIC_WRITE);
static_assert(hid_open::kShareRead == FILE_SHARE_READ && hid_open::kShareWrite == FILE_SHARE_WRITE);

namespace {

// How long one wait on a pending read lasts before the stop event is looked at again.
constexpr DWORD kReadSliceMs = 20;
// How long one output report may take to leave. An interface that stops taking reports must not
// hold the writer (and whoever joins it) for ever; the command then fails like any refused write.
constexpr DWORD kWriteTimeoutMs = 1000;
constexpr std::size_t kStringBytes = 256;  // room for 127 UTF-16 characters and the terminator

struct HandleCloser {
    void operator()(HANDLE handle) const {
        // Both INVALID_HANDLE_VALUE and null mean no handle, so neither is closed.
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            CloseHandle(handle);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle OpenPath(const std::string& path, HidOpenMode mode, DWORD flags) {
    HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), mode.access, mode.share, nullptr, OPEN_EXISTING,
                                flags, nullptr);
    // INVALID_HANDLE_VALUE becomes null, so a UniqueHandle tests false exactly when the open
    // failed.
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A short-lived handle for the device's strings and capabilities, without data access: it
// opens beside the channel's own handles and beside other programs' handles of any mode.
UniqueHandle OpenProbe(const std::string& path) {
    // Flags 0 give a synchronous handle, used only for the blocking HidD_ and HidP_ queries.
    return OpenPath(path, hid_open::kProbe, 0);
}

// Finishes an overlapped transfer that is still pending: the system owns the OVERLAPPED and the
// buffer until it has let go of them.
void CancelAndSettle(HANDLE device, OVERLAPPED& overlapped) {
    DWORD count = 0;
    CancelIoEx(device, &overlapped);
    // Waiting (TRUE) until the cancelled transfer has finished keeps the caller from returning
    // while the system may still write to its stack OVERLAPPED and buffer.
    GetOverlappedResult(device, &overlapped, &count, TRUE);
}

std::optional<HIDP_CAPS> CapsOf(HANDLE device) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(device, &preparsed))
        return std::nullopt;
    HIDP_CAPS caps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
    // The preparsed data is freed before the status is checked; only the copied HIDP_CAPS is
    // returned.
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS)
        return std::nullopt;
    return caps;
}

template <typename Getter>
std::optional<std::u16string> ReadString(HANDLE device, Getter getter) {
    wchar_t buffer[kStringBytes / sizeof(wchar_t)] = {};
    // The getter is given the buffer size in bytes (256), not in characters.
    if (!getter(device, buffer, sizeof buffer))
        return std::nullopt;
    // A string that fills the buffer may arrive without a terminator, so the last character is
    // forced to one.
    buffer[kStringBytes / sizeof(wchar_t) - 1] = L'\0';
    return Utf16FromWide(buffer);
}

template <typename Getter>
std::optional<std::u16string> ReadPathString(const std::string& path, Getter getter) {
    // Each call opens its own probe handle and closes it on return.
    UniqueHandle device = OpenProbe(path);
    if (!device)
        return std::nullopt;
    return ReadString(device.get(), getter);
}

class WinReadHandle final : public HidReadHandle {
  public:
    explicit WinReadHandle(UniqueHandle device)
        : device_(std::move(device)), readEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    HidReadResult Read(HidReportBytes& report, ManualResetEvent& completion,
                       const ManualResetEvent& stop) override {
        if (!readEvent_)
            return HidReadResult::Failed;
        HidReportBytes buffer{};
        OVERLAPPED overlapped{};
        overlapped.hEvent = readEvent_.get();
        // Reset before each read, because a manual-reset event stays signalled after the last
        // completion.
        ResetEvent(readEvent_.get());
        DWORD count = 0;
        // A read that completes at once skips the wait and goes straight to the stop check.
        if (!ReadFile(device_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING)
                return HidReadResult::Failed;  // the device left
            // Waits in 20 ms slices, so a set stop event ends the read within about that time
            // after the pending transfer is cancelled.
            for (;;) {
                if (stop.IsSet()) {
                    CancelAndSettle(device_.get(), overlapped);
                    return HidReadResult::Stopped;
                }
                const DWORD waited = WaitForSingleObject(readEvent_.get(), kReadSliceMs);
                if (waited == WAIT_OBJECT_0)
                    break;
                // Any result other than signalled or timed out (such as WAIT_FAILED) cancels the
                // transfer and reports failure.
                if (waited != WAIT_TIMEOUT) {
                    CancelAndSettle(device_.get(), overlapped);
                    return HidReadResult::Failed;
                }
            }
            if (!GetOverlappedResult(device_.get(), &overlapped, &count, FALSE))
                return HidReadResult::Failed;
        }
        // A report that arrived after stop was set is dropped rather than delivered.
        if (stop.IsSet())
            return HidReadResult::Stopped;
        // report is written and completion set only when a report is delivered.
        report = buffer;
        completion.Set();
        return HidReadResult::Report;
    }

  private:
    UniqueHandle device_;
    UniqueHandle readEvent_;
};

class WinWriteHandle final : public HidWriteHandle {
  public:
    explicit WinWriteHandle(UniqueHandle device)
        : device_(std::move(device)), writeEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    bool Write(const HidReportBytes& report) override {
        if (!writeEvent_)
            return false;
        OVERLAPPED overlapped{};
        overlapped.hEvent = writeEvent_.get();
        ResetEvent(writeEvent_.get());
        DWORD written = 0;
        // The handle was opened overlapped, so a stalled write can be bounded by kWriteTimeoutMs
        // instead of blocking here.
        if (!WriteFile(device_.get(), report.data(), static_cast<DWORD>(report.size()), &written,
                       &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING)
                return false;  // refused (a report length the device does not take) or gone
            // A timeout or failed wait cancels the write and waits for it to settle before the
            // stack OVERLAPPED goes out of scope.
            if (WaitForSingleObject(writeEvent_.get(), kWriteTimeoutMs) != WAIT_OBJECT_0) {
                CancelAndSettle(device_.get(), overlapped);
                return false;
            }
            if (!GetOverlappedResult(device_.get(), &overlapped, &written, FALSE))
                return false;
        }
        // The write succeeds only when every byte left; a partial write counts as failure.
        return written == report.size();
    }

  private:
    UniqueHandle device_;
    UniqueHandle writeEvent_;
};

}  // namespace

std::vector<HidCollectionInfo> WinHidBus::ListCollections() {
    std::vector<HidCollectionInfo> list;
    GUID hidClass{};
    HidD_GetHidGuid(&hidClass);
    // Only interfaces of connected devices (DIGCF_PRESENT) are listed.
    HDEVINFO set = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return list;
    SP_DEVICE_INTERFACE_DATA member{};
    member.cbSize = sizeof member;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &member); ++index) {
        DWORD size = 0;
        // This first call only learns the needed size; it fails for want of a buffer, so its
        // result is not checked.
        SetupDiGetDeviceInterfaceDetailW(set, &member, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        std::vector<std::uint8_t> storage(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        // cbSize must be the fixed structure size, not the allocated size that also holds the
        // path.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &member, detail, size, nullptr, nullptr))
            continue;
        const std::string path = Utf8FromWide(detail->DevicePath);
        UniqueHandle device = OpenProbe(path);
        // Interfaces that cannot be probed or that yield no caps are left out of the list without
        // notice.
        if (!device)
            continue;
        const auto caps = CapsOf(device.get());
        if (!caps)
            continue;
        HidCollectionInfo info;
        info.path = path;
        info.usagePage = caps->UsagePage;
        info.usage = caps->Usage;
        info.inputReportLength = caps->InputReportByteLength;
        info.outputReportLength = caps->OutputReportByteLength;
        // An unreadable product or serial string becomes empty rather than dropping the entry.
        info.product = ReadString(device.get(), HidD_GetProductString).value_or(u"");
        info.serial = ReadString(device.get(), HidD_GetSerialNumberString).value_or(u"");
        list.push_back(std::move(info));
    }
    SetupDiDestroyDeviceInfoList(set);
    return list;
}

std::optional<std::u16string> WinHidBus::ReadProductString(const std::string& path) {
    return ReadPathString(path, HidD_GetProductString);
}

std::optional<std::u16string> WinHidBus::ReadSerialString(const std::string& path) {
    return ReadPathString(path, HidD_GetSerialNumberString);
}

std::unique_ptr<HidReadHandle> WinHidBus::OpenRead(const std::string& path) {
    UniqueHandle device = OpenPath(path, hid_open::kReader, FILE_FLAG_OVERLAPPED);
    if (!device)
        return nullptr;
    return std::make_unique<WinReadHandle>(std::move(device));
}

std::unique_ptr<HidWriteHandle> WinHidBus::OpenWrite(const std::string& path) {
    UniqueHandle device = OpenPath(path, hid_open::kWriter, FILE_FLAG_OVERLAPPED);
    if (!device)
        return nullptr;
    return std::make_unique<WinWriteHandle>(std::move(device));
}

std::uint16_t WinHidBus::OutputReportLength(const std::string& path) {
    UniqueHandle device = OpenProbe(path);
    if (!device)
        return 0;
    const auto caps = CapsOf(device.get());
    // 0 stands for an interface that cannot be opened or gives no caps.
    return caps ? caps->OutputReportByteLength : 0;
}

bool WinHidBus::OpenDenied(const std::string& path) {
    // Data access, as the channel asks for; a probe without it would always succeed.
    UniqueHandle device =
        OpenPath(path, {hid_open::kGenericRead | hid_open::kGenericWrite, hid_open::kShareAll}, 0);
    // Only an access-denied failure counts; a missing path or any other error returns false.
    // GetLastError still holds CreateFileW's error, because a null UniqueHandle closes nothing.
    return !device && GetLastError() == ERROR_ACCESS_DENIED;
}
