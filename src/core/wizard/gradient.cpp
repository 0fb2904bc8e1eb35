/*
 * Cuts an extent into steps + 1 adjoining bands and gives each a colour between the two ends,
 * computed separately for the three colour bytes.
 */
#include "wizard/gradient.h"

namespace hx::wizard {
namespace {

int channel(TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Begin + i * delta / steps, the product in 64 bits, truncated toward zero,
// taken as one byte.
TColor interpolate(int begin, int delta, std::int64_t i, int steps) {
  const std::int64_t value = begin + i * delta / steps;
  return static_cast<TColor>(value & 0xFF);
}

}  // namespace

std::vector<GradientBand> GradientBands(int extent, TColor beginColor, TColor endColor, int steps) {
  std::vector<GradientBand> bands;
  if (steps < 0) return bands;
  if (steps == 0) {
    bands.push_back({0, extent, beginColor});
    return bands;
  }
  const int r0 = channel(beginColor, 0), g0 = channel(beginColor, 8), b0 = channel(beginColor, 16);
  const int dr = channel(endColor, 0) - r0, dg = channel(endColor, 8) - g0, db = channel(endColor, 16) - b0;
  // Widened before adding 1, so that the largest int does not overflow.
  const std::int64_t count = static_cast<std::int64_t>(steps) + 1;
  bands.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    // Each band starts where the previous one ended, so rounding leaves no gap: extent 10 with
    // steps 2 gives 0-3, 3-6 and 6-10.
    const int from = static_cast<int>(i * static_cast<std::int64_t>(extent) / count);
    const int to = static_cast<int>((i + 1) * static_cast<std::int64_t>(extent) / count);
    // The last band has i equal to steps, so the division is exact and it gets endColor itself.
    const TColor color = interpolate(r0, dr, i, steps) | interpolate(g0, dg, i, steps) << 8 |
                         interpolate(b0, db, i, steps) << 16;
    bands.push_back({from, to, color});
  }
  return bands;
}

}  // namespace hx::wizard
