// Owners of Win32 handles, mapped views, registry keys, hooks, device
// contexts and a timed hold of a named mutex, so that every exit path closes
// what it opened.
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

// Sole owner of one Win32 resource; Traits name its type, its empty value,
// its validity test and how it is released.
template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() = default;
  explicit UniqueResource(Value value) : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept : value_(std::exchange(other.value_, Traits::None())) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, Traits::None()));
    return *this;
  }
  ~UniqueResource() { Reset(); }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Value Get() const { return value_; }
  bool Valid() const { return Traits::IsValid(value_); }
  explicit operator bool() const { return Valid(); }
  void Reset(Value value = Traits::None()) {
    if (Valid()) Traits::Release(value_);
    value_ = value;
  }
  // Releases what is held and lends the slot to a function that fills it.
  Value* Receive() {
    Reset();
    return &value_;
  }
  // Gives up ownership to a caller that takes the resource over.
  Value Release() { return std::exchange(value_, Traits::None()); }

 private:
  Value value_ = Traits::None();
};

// A kernel handle; both NULL and INVALID_HANDLE_VALUE mean none.
struct KernelHandleTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static bool IsValid(Value handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Release(Value handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

// A view of a file mapping.
struct MappedViewTraits {
  using Value = void*;
  static Value None() { return nullptr; }
  static bool IsValid(Value view) { return view != nullptr; }
  static void Release(Value view) { UnmapViewOfFile(view); }
};
using MappedView = UniqueResource<MappedViewTraits>;

// An open registry key.
struct RegKeyTraits {
  using Value = HKEY;
  static Value None() { return nullptr; }
  static bool IsValid(Value key) { return key != nullptr; }
  static void Release(Value key) { RegCloseKey(key); }
};
using RegKey = UniqueResource<RegKeyTraits>;

// A change notification of a folder (FindFirstChangeNotificationW).
struct ChangeNotificationTraits {
  using Value = HANDLE;
  static Value None() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static void Release(Value handle) { FindCloseChangeNotification(handle); }
};
using FolderChangeWatch = UniqueResource<ChangeNotificationTraits>;

// A hook procedure installed with SetWindowsHookExW.
struct HookTraits {
  using Value = HHOOK;
  static Value None() { return nullptr; }
  static bool IsValid(Value hook) { return hook != nullptr; }
  static void Release(Value hook) { UnhookWindowsHookEx(hook); }
};
using UniqueHook = UniqueResource<HookTraits>;

// The screen's device context (GetDC of no window).
struct ScreenDcTraits {
  using Value = HDC;
  static Value None() { return nullptr; }
  static bool IsValid(Value dc) { return dc != nullptr; }
  static void Release(Value dc) { ReleaseDC(nullptr, dc); }
};
class ScreenDc : public UniqueResource<ScreenDcTraits> {
 public:
  ScreenDc() : UniqueResource(GetDC(nullptr)) {}
};

// A memory device context compatible with another.
struct MemoryDcTraits {
  using Value = HDC;
  static Value None() { return nullptr; }
  static bool IsValid(Value dc) { return dc != nullptr; }
  static void Release(Value dc) { DeleteDC(dc); }
};
class MemoryDc : public UniqueResource<MemoryDcTraits> {
 public:
  explicit MemoryDc(HDC compatibleWith) : UniqueResource(CreateCompatibleDC(compatibleWith)) {}
};

// A font, pen, brush, bitmap or region.
template <typename H>
struct GdiObjectTraits {
  using Value = H;
  static Value None() { return nullptr; }
  static bool IsValid(Value object) { return object != nullptr; }
  static void Release(Value object) { DeleteObject(object); }
};
template <typename H>
using GdiObject = UniqueResource<GdiObjectTraits<H>>;

// Holds a named mutex (created on demand, not initially owned) for its life
// when it could be taken within the wait; an abandoned mutex counts as taken.
class NamedMutexHold {
 public:
  NamedMutexHold(const wchar_t* name, DWORD waitMilliseconds) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
    if (!mutex_.Valid()) return;
    const DWORD result = WaitForSingleObject(mutex_.Get(), waitMilliseconds);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  ~NamedMutexHold() {
    if (held_) ReleaseMutex(mutex_.Get());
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
