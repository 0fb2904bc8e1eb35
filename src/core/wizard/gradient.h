// The background's colour gradient as numbers: which rows (or columns) each
// band covers and its colour, and when the stored picture must be redrawn.
#pragma once

#include <cstdint>
#include <vector>

namespace hx::wizard {

// Colour values hold red in the low byte, then green, then blue.
using TColor = std::uint32_t;

enum class TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter,
                            gsRadial1, gsRadial2 };

struct GradientBand {
  int from;  // first row (vertical) or column (horizontal)
  int to;    // one past the last; equal to `from` for an empty band
  TColor color;
};

// Steps + 1 bands over `extent` pixels from BeginColor to EndColor. A
// negative Steps paints nothing; Steps 0 paints one band in BeginColor
// (the colour step would divide by zero).
std::vector<GradientBand> GradientBands(int extent, TColor beginColor, TColor endColor, int steps);

// The gradient control's properties and whether its off-screen picture is
// still good: a setter that changes nothing asks for no repaint.
class TZureGradient {
 public:
  TColor BeginColor() const { return beginColor_; }
  TColor EndColor() const { return endColor_; }
  int Steps() const { return steps_; }
  TGradientStyle GradientStyle() const { return style_; }

  // Each returns true when the value changed (the control repaints).
  bool SetBeginColor(TColor value) { return set(beginColor_, value); }
  bool SetEndColor(TColor value) { return set(endColor_, value); }
  bool SetSteps(int value) { return set(steps_, value); }
  bool SetGradientStyle(TGradientStyle value) { return set(style_, value); }

  // Whether Paint must redraw the picture for a control of this size, or
  // only copy it. Painting clears the dirty flag.
  bool NeedsRedraw(int width, int height) const { return dirty_ || width != width_ || height != height_; }
  void Painted(int width, int height) {
    width_ = width;
    height_ = height;
    dirty_ = false;
  }

 private:
  template <typename T>
  bool set(T& field, T value) {
    if (field == value) return false;
    field = value;
    dirty_ = true;
    return true;
  }
  TColor beginColor_ = 0x800000;
  TColor endColor_ = 0xFFFF00;
  int steps_ = 255;
  TGradientStyle style_ = TGradientStyle::gsVertical;
  bool dirty_ = true;
  int width_ = -1, height_ = -1;
};

}  // namespace hx::wizard
