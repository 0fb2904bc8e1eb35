// Drawing with GDI objects that are owned (handles.h): an object selected
// into a DC for a scope, and an off-screen picture.
#pragma once

#include <optional>

#include "handles.h"

namespace hx::win32 {

// Selects `object` into `dc` for as long as it lives, then puts back what
// was there: a DC must not be left holding an object about to be deleted.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() {
    if (old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// An off-screen picture: a memory DC with its own bitmap selected.
class MemoryBitmap {
 public:
  void resize(int width, int height) {
    selection_.reset();
    dc_.reset();
    const WindowDC screen = windowDC();
    dc_.reset(CreateCompatibleDC(screen.get()));
    bitmap_.reset(CreateCompatibleBitmap(screen.get(), width > 0 ? width : 1, height > 0 ? height : 1));
    selection_.emplace(dc_.get(), bitmap_.get());
    width_ = width;
    height_ = height;
  }
  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Destroyed in reverse: the bitmap is put out of the DC, the DC goes, then the bitmap.
  Bitmap bitmap_;
  MemoryDC dc_;
  std::optional<Selection> selection_;
  int width_ = 0, height_ = 0;
};

}  // namespace hx::win32
