// The background's gradient: which rows each band covers, its colour, the
// guard for Steps 0, and when the stored picture is redrawn.
#include "wizard/gradient.h"

#include <gtest/gtest.h>

namespace hx::wizard {
namespace {

// TColor keeps blue in the highest of its three bytes and red in the lowest, so pure blue is
// 0xFF0000.
constexpr TColor kBlue = 0xFF0000, kBlack = 0;

TEST(GradientBands, BlueToBlackOver1024RowsGivesFourRowsPerBand) {
  const auto bands = GradientBands(1024, kBlue, kBlack, 255);
  // Steps 255 makes 256 bands, since both end colours get one. Each has 1024 / 256 = 4 rows, and
  // `to` is the first row below the band.
  ASSERT_EQ(bands.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(bands[i].from, 4 * i) << i;
    EXPECT_EQ(bands[i].to, 4 * i + 4) << i;
    EXPECT_EQ(bands[i].color, static_cast<TColor>(255 - i) << 16) << i;
  }
}

TEST(GradientBands, HundredRowsLeaveMostBandsEmptyAndEndInTheEndColour) {
  const auto bands = GradientBands(100, kBlue, kBlack, 255);
  ASSERT_EQ(bands.size(), 256u);
  struct Row {
    int band, from, to;
    TColor color;
  };
  // Band i runs from i * 100 / 256 to (i + 1) * 100 / 256 in whole numbers. Band 2 goes from 200 /
  // 256 = 0 to 300 / 256 = 1 and has one row; band 128 goes from 50 to 50 and has none.
  const Row rows[] = {
      {0, 0, 0, 0xFF0000},     // 1 * 100 / 256 = 0: empty
      {2, 0, 1, 0xFD0000},     // the first band with a row
      {3, 1, 1, 0xFC0000},
      {128, 50, 50, 0x7F0000},
      {253, 98, 99, 0x020000},
      {255, 99, 100, 0x000000},  // the bottom row is black
  };
  for (const auto& r : rows) {
    EXPECT_EQ(bands[r.band].from, r.from) << r.band;
    EXPECT_EQ(bands[r.band].to, r.to) << r.band;
    EXPECT_EQ(bands[r.band].color, r.color) << r.band;
  }
  int covered = 0;
  // Both edges are rounded by the same rule, so each band starts where the one above ended and the
  // lengths add up to the height.
  for (const auto& b : bands) covered += b.to - b.from;
  EXPECT_EQ(covered, 100) << "every row painted exactly once";
}

TEST(GradientBands, EachChannelIsInterpolatedOnItsOwnAndTruncatedTowardZero) {
  // Navy (0x800000) to aqua (0xFFFF00): red stays 0, green rises, blue falls.
  const auto bands = GradientBands(3, 0x800000, 0xFFFF00, 2);
  // Steps 2 makes the bands 0, 1 and 2; band 1 lies halfway, where odd differences show the
  // truncation.
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_EQ(bands[0].color, 0x800000u);
  EXPECT_EQ(bands[1].color, 0xBF7F00u) << "green 255/2 = 127, blue 128 + 127/2 = 191";
  EXPECT_EQ(bands[2].color, 0xFFFF00u);
}

TEST(GradientBands, StepsZeroPaintsOneBandInTheBeginColourAndNegativePaintsNothing) {
  const auto one = GradientBands(768, kBlue, kBlack, 0);
  // A band's colour depends on the fraction i / Steps, which does not exist for 0, hence the
  // single band over the full height.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].from, 0);
  EXPECT_EQ(one[0].to, 768);
  EXPECT_EQ(one[0].color, kBlue);
  EXPECT_TRUE(GradientBands(768, kBlue, kBlack, -1).empty());
}

TEST(TZureGradient, RedrawsOnlyAfterARealChangeOrANewSize) {
  TZureGradient g;
  EXPECT_EQ(g.BeginColor(), 0x800000u);
  EXPECT_EQ(g.EndColor(), 0xFFFF00u);
  EXPECT_EQ(g.Steps(), 255);
  EXPECT_EQ(g.GradientStyle(), TGradientStyle::gsVertical);
  EXPECT_TRUE(g.NeedsRedraw(800, 600)) << "nothing drawn yet";
  // NeedsRedraw only asks. It is Painted that records the size and ends the need, so it has to
  // follow each drawing.
  g.Painted(800, 600);
  EXPECT_FALSE(g.NeedsRedraw(800, 600)) << "same size: the stored picture is copied";
  EXPECT_TRUE(g.NeedsRedraw(800, 601)) << "resized";
  EXPECT_FALSE(g.SetBeginColor(0x800000)) << "same value: no repaint";
  EXPECT_FALSE(g.NeedsRedraw(800, 600));
  // A setter returns true only if the value differs from the present one, and then the stored
  // picture is out of date even at the same size.
  EXPECT_TRUE(g.SetBeginColor(kBlue));
  EXPECT_TRUE(g.NeedsRedraw(800, 600));
  g.Painted(800, 600);
  EXPECT_TRUE(g.SetSteps(0));
  EXPECT_TRUE(g.NeedsRedraw(800, 600));
}

}  // namespace
}  // namespace hx::wizard
