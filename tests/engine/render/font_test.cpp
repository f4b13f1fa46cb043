// Text layout: where the glyphs of a line land for each alignment, wrapping at the box's
// width, and reading UTF-8.
#include "engine/render/font.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds boundsOf(const std::vector<GlyphQuad>& qs) {
  Bounds b;
  for (const auto& q : qs) {
    b.x0 = std::min(b.x0, q.x0);
    b.y0 = std::min(b.y0, q.y0);
    b.x1 = std::max(b.x1, q.x1);
    b.y1 = std::max(b.y1, q.y1);
  }
  return b;
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    font = Font::load(Font::defaultPath(false), &err);
    ASSERT_TRUE(font) << err;
  }
  std::unique_ptr<Font> font;
};

TEST_F(FontTest, AlignmentPlacesTheLineInsideItsBox) {
  struct Case {
    int align;
    float expectLeft;  // where the ink starts, roughly
  };
  const float x = 100, w = 400;
  float lw = font->lineWidth("Garage", 40);
  ASSERT_GT(lw, 80);
  ASSERT_LT(lw, 200);
  const Case cases[] = {{-1, x}, {0, x + (w - lw) / 2}, {1, x + w - lw}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.align);
    Bounds b = boundsOf(font->layout("Garage", 40, x, 50, w, 60, k.align));
    EXPECT_NEAR(b.x0, k.expectLeft, 6);
    EXPECT_LE(b.x1, x + w + 1);
    // Vertically centred: ink within the box, about as far from top as from bottom.
    EXPECT_GE(b.y0, 50 - 12);  // the descender of G may dip below the middle line a little
    EXPECT_LE(b.y1, 110);
  }
}

TEST_F(FontTest, LongTextWrapsAtTheBoxWidthAndNewlinesBreak) {
  auto lines = [&](const std::string& text, float w) {
    auto qs = font->layout(text, 20, 0, 0, w, 400, -1);
    std::vector<float> baselines;
    for (const auto& q : qs) {
      bool seen = false;
      for (float b : baselines) seen = seen || std::fabs(b - q.y1) < 14;
      if (!seen) baselines.push_back(q.y1);
    }
    return std::pair<size_t, Bounds>{baselines.size(), boundsOf(qs)};
  };
  EXPECT_EQ(lines("tow the car to the gate", 1000).first, 1u);
  auto [n, b] = lines("tow the car to the gate", 100);
  EXPECT_GE(n, 2u);
  EXPECT_LE(b.x1, 100 + 1);
  EXPECT_EQ(lines("one\ntwo", 1000).first, 2u);
  // A word wider than the box is not split; it overflows on its own line.
  EXPECT_EQ(lines("supercalifragilistic", 30).first, 1u);
  EXPECT_TRUE(font->layout("", 20, 0, 0, 100, 100, 0).empty());
  EXPECT_TRUE(font->layout("   ", 20, 0, 0, 100, 100, 0).empty());  // spaces have no ink
}

// Best fit: a label keeps its size when it fits, shrinks (wrapping as it goes) until the
// block fits its box, and stops at its minimum; the drawn glyphs then stay inside the box.
TEST_F(FontTest, BestFitShrinksUntilTheWrappedBlockFitsAndStopsAtTheMinimum) {
  struct Case {
    const char* text;
    float w, h;
    bool shrinks;
  };
  const Case cases[] = {
      {"PLAY", 200, 60, false},
      {"WATCH 2 VIDEOS", 150, 40, true},                             // one line, too wide
      {"Hold GAS to drive, steer with the arrows.", 300, 90, true},  // wraps and shrinks
      {"supercalifragilistic", 220, 60, true},                       // one long word: width decides
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    float px = labelPixelSize(*font, k.text, 32, true, 10, 1, k.w, k.h);
    if (!k.shrinks) {
      EXPECT_EQ(px, 32);
      continue;
    }
    EXPECT_LT(px, 32);
    EXPECT_GE(px, 10);
    Vec2 m = font->measure(k.text, px, k.w);
    EXPECT_LE(m.x, k.w + 0.5f);
    EXPECT_LE(m.y, k.h + 0.5f);
    // As large as it can be: a step up no longer fits.
    Vec2 up = font->measure(k.text, px + 0.5f, k.w);
    EXPECT_TRUE(up.x > k.w + 0.5f || up.y > k.h + 0.5f);
    Bounds b = boundsOf(font->layout(k.text, px, 0, 0, k.w, k.h, 0));
    EXPECT_GE(b.x0, -1);
    EXPECT_LE(b.x1, k.w + 1);
  }
  // Past its minimum a label overflows at the minimum rather than vanishing; without best fit
  // it keeps its size; a unit scales both sizes (the canvas's pixels per unit).
  EXPECT_EQ(labelPixelSize(*font, "A LONG LABEL IN A TINY BOX", 32, true, 14, 1, 30, 10), 14);
  EXPECT_EQ(labelPixelSize(*font, "WATCH 2 VIDEOS", 32, false, 14, 1, 150, 40), 32);
  EXPECT_EQ(labelPixelSize(*font, "A LONG LABEL IN A TINY BOX", 32, true, 14, 0.5f, 30, 10), 7);
  // A minimum above the font size does not grow the text.
  EXPECT_EQ(labelPixelSize(*font, "ok", 12, true, 14, 1, 10, 5), 12);
}

TEST(Utf8, DecodesCodePointsAndReplacesMalformedBytes) {
  struct Case {
    const char* in;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {"ab", {'a', 'b'}},
      {"\xc3\xa9", {0xe9}},             // é
      {"\xe2\x82\xac", {0x20ac}},       // €
      {"\xf0\x9f\x9a\x9a", {0x1f69a}},  // a truck
      {"\xc3", {'?'}},                  // cut short
      {"\xc3(", {'?', '('}},            // bad continuation
      {"\xff"
       "a",
       {'?', 'a'}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.in);
    EXPECT_EQ(decodeUtf8(k.in), k.out);
  }
}

}  // namespace
}  // namespace mh
