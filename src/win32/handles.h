// Owners of system handles: one template, a traits class per kind of handle
// saying how it is closed and which value means none. Each handle is closed
// by exactly one object.
#pragma once

#include <utility>

#include "windows_api.h"

namespace hx::win32 {

// Traits: `Handle`, `static Handle invalid()`, `static bool valid(Handle)`
// and `close(Handle)`, which may need the traits' own state (a window DC
// goes back to its window).
template <typename Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle h, Traits traits = Traits()) : h_(Traits::valid(h) ? h : Traits::invalid()),
                                                              traits_(std::move(traits)) {}
  ScopedHandle(ScopedHandle&& o) noexcept : h_(o.release()), traits_(std::move(o.traits_)) {}
  ScopedHandle& operator=(ScopedHandle&& o) noexcept {
    if (this != &o) {
      reset(o.release());
      traits_ = std::move(o.traits_);
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { reset(); }

  Handle get() const { return h_; }
  explicit operator bool() const { return Traits::valid(h_); }
  void reset(Handle h = Traits::invalid()) {
    if (Traits::valid(h_)) traits_.close(h_);
    h_ = Traits::valid(h) ? h : Traits::invalid();
  }
  Handle release() { return std::exchange(h_, Traits::invalid()); }
  // For the calls that hand a new handle back through a pointer.
  Handle* receive() {
    reset();
    return &h_;
  }

 private:
  Handle h_ = Traits::invalid();
  [[no_unique_address]] Traits traits_;
};

// Kernel objects: processes, files, mutexes. Both null and
// INVALID_HANDLE_VALUE mean none, as the calls that make them return either.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) { CloseHandle(h); }
};
using UniqueHandle = ScopedHandle<KernelHandleTraits>;

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() { return INVALID_HANDLE_VALUE; }
  static bool valid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) { FindClose(h); }
};
using FindHandle = ScopedHandle<FindHandleTraits>;

struct LibraryTraits {
  using Handle = HMODULE;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { FreeLibrary(h); }
};
using Library = ScopedHandle<LibraryTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { RegCloseKey(h); }
};
using RegKey = ScopedHandle<RegKeyTraits>;

struct HookTraits {
  using Handle = HHOOK;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { UnhookWindowsHookEx(h); }
};
using Hook = ScopedHandle<HookTraits>;

// Memory the system allocated for us: LocalAlloc'ed (FormatMessage's
// buffer) or from the COM task allocator (the shell's item lists).
template <typename Pointer>
struct LocalMemoryTraits {
  using Handle = Pointer;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { LocalFree(h); }
};
template <typename Pointer>
struct TaskMemoryTraits {
  using Handle = Pointer;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { CoTaskMemFree(h); }
};

// Brushes, pens, fonts, bitmaps.
template <typename GdiHandle>
struct GdiObjectTraits {
  using Handle = GdiHandle;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { DeleteObject(h); }
};
template <typename GdiHandle>
using GdiObject = ScopedHandle<GdiObjectTraits<GdiHandle>>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;

// A device context of our own (CreateCompatibleDC).
struct MemoryDCTraits {
  using Handle = HDC;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  static void close(Handle h) { DeleteDC(h); }
};
using MemoryDC = ScopedHandle<MemoryDCTraits>;

// A window's device context (the screen's for no window), given back to that
// window: a DC not released is one fewer for every program on the desktop.
struct WindowDCTraits {
  using Handle = HDC;
  HWND window = nullptr;
  static Handle invalid() { return nullptr; }
  static bool valid(Handle h) { return h != nullptr; }
  void close(Handle h) const { ReleaseDC(window, h); }
};
using WindowDC = ScopedHandle<WindowDCTraits>;
inline WindowDC windowDC(HWND window = nullptr) { return WindowDC(GetDC(window), WindowDCTraits{window}); }

}  // namespace hx::win32
