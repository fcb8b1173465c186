// Owners of Win32 handles, mapped views, registry keys, hooks, device
// contexts and a timed hold of a named mutex, so that every exit path closes
// what it opened. Every owner is one template, UniqueResource; other folders
// name their own resources with it (GDI in the tray, WinHTTP and CNG in the
// updater).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace tesselin {

// Engine text is UTF-16; wchar_t is 16-bit on Windows.
inline const wchar_t* WidePtr(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
// The characters of a view, for calls that take a length (not terminated).
inline const wchar_t* WideData(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }
inline std::u16string FromWide(const wchar_t* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }
inline std::u16string FromWide(const wchar_t* text, size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// Whether an owner holds something. Most platform calls report failure as
// null; the file and change-notification calls report INVALID_HANDLE_VALUE.
template <typename H>
constexpr bool NotNull(H value) {
  return value != nullptr;
}
inline bool NotNullOrInvalid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Sole owner of one Win32 resource of type H, released with Free: the
// platform's own function, or a small one where the platform's release call
// takes more than the handle.
// Releasing keeps the thread's last-error code: a caller that reads
// GetLastError() after a failed call still sees that call's error when an
// owner went out of scope in between.
template <typename H, auto Free, auto IsValid = &NotNull<H>>
class UniqueResource {
 public:
  using Value = H;

  UniqueResource() = default;
  explicit UniqueResource(Value value) : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, nullptr));
    return *this;
  }
  ~UniqueResource() { Reset(); }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Value Get() const { return value_; }
  bool Valid() const { return IsValid(value_); }
  explicit operator bool() const { return Valid(); }
  // Releases what is held, then holds value.
  void Reset(Value value = nullptr) {
    const Value old = std::exchange(value_, value);
    if (!IsValid(old)) return;
    const DWORD lastError = GetLastError();
    Free(old);
    SetLastError(lastError);
  }
  // Releases what is held and lends the slot to a function that fills it.
  Value* Receive() {
    Reset();
    return &value_;
  }
  // Gives up ownership to a caller that takes the resource over; a result
  // left unused would leak it.
  [[nodiscard]] Value Release() { return std::exchange(value_, nullptr); }

 private:
  Value value_ = nullptr;
};

// The screen's device context is released through the window it came from (none).
inline void ReleaseScreenDc(HDC dc) { ReleaseDC(nullptr, dc); }

// A kernel handle; both NULL and INVALID_HANDLE_VALUE mean none.
using UniqueHandle = UniqueResource<HANDLE, &CloseHandle, &NotNullOrInvalid>;
// A view of a file mapping.
using MappedView = UniqueResource<void*, &UnmapViewOfFile>;
// An open registry key.
using RegKey = UniqueResource<HKEY, &RegCloseKey>;
// A change notification of a folder (FindFirstChangeNotificationW).
using FolderChangeWatch = UniqueResource<HANDLE, &FindCloseChangeNotification, &NotNullOrInvalid>;
// A hook procedure installed with SetWindowsHookExW.
using UniqueHook = UniqueResource<HHOOK, &UnhookWindowsHookEx>;
// An event hook installed with SetWinEventHook.
using UniqueWinEventHook = UniqueResource<HWINEVENTHOOK, &UnhookWinEvent>;
// A font, pen, brush, bitmap or region.
template <typename H>
using GdiObject = UniqueResource<H, &DeleteObject>;
// The screen's device context (GetDC of no window).
class ScreenDc : public UniqueResource<HDC, &ReleaseScreenDc> {
 public:
  ScreenDc() : UniqueResource(GetDC(nullptr)) {}
};

// A memory device context compatible with another.
class MemoryDc : public UniqueResource<HDC, &DeleteDC> {
 public:
  explicit MemoryDc(HDC compatibleWith) : UniqueResource(CreateCompatibleDC(compatibleWith)) {}
};

// Holds a named mutex (created on demand, not initially owned) for its life
// when it could be taken within the wait; an abandoned mutex counts as taken.
class NamedMutexHold {
 public:
  NamedMutexHold(const wchar_t* name, DWORD waitMilliseconds) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
    if (!mutex_.Valid()) return;
    const DWORD result = WaitForSingleObject(mutex_.Get(), waitMilliseconds);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  // Gives the mutex back before its handle closes (a handle closed first
  // would leave the mutex owned until the thread ends); the last-error code
  // is kept, as by the owners.
  ~NamedMutexHold() {
    if (!held_) return;
    const DWORD lastError = GetLastError();
    ReleaseMutex(mutex_.Get());
    SetLastError(lastError);
  }
  NamedMutexHold(const NamedMutexHold&) = delete;
  NamedMutexHold& operator=(const NamedMutexHold&) = delete;

  bool Held() const { return held_; }

 private:
  UniqueHandle mutex_;
  bool held_ = false;
};

// Writers of the per-user files wait this long for their mutex.
inline constexpr DWORD kFileMutexWaitMs = 200;

}  // namespace tesselin
