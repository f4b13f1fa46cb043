/*
 * Packs a TrueType file's glyphs into one coverage atlas at a single bake size and gets every
 * other size by scaling the stored metrics with pixelSize / kBakeSize. load() creates the Font and
 * fills impl_, which the measuring and layout methods read without checking. wrap() breaks text
 * into lines; measure() and layout() share it and the same line height, so a size that fitSize()
 * finds by searching over measure() still holds when layout() places the quads.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace mh {

namespace {
// Baked at this size and scaled: large enough for titles, small sizes filter well enough.
constexpr float kBakeSize = 64;
constexpr int kFirst = 32, kCount = 224;  // ASCII and Latin-1
}  // namespace

struct Font::Impl {
  std::vector<unsigned char> ttf;
  stbtt_packedchar chars[kCount];
  float ascent = 0, descent = 0, lineGap = 0;  // at kBakeSize
};

std::string Font::defaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the font " + path + " (package fonts-dejavu-core)";
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->impl_->ttf.assign(std::istreambuf_iterator<char>(in), {});
  f->atlasW_ = 1024;
  f->atlasH_ = 1024;
  f->atlas_.assign(static_cast<size_t>(f->atlasW_ * f->atlasH_), 0);
  stbtt_pack_context pc;
  // Two texels of padding keep linear filtering at a glyph's edge from picking up its neighbour.
  if (!stbtt_PackBegin(&pc, f->atlas_.data(), f->atlasW_, f->atlasH_, 0, 2, nullptr)) {
    if (error) *error = "cannot pack the font atlas";
    return nullptr;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  // A positive size means pixel height, as in stbtt_ScaleForPixelHeight below, so the metrics
  // match the baked glyphs and ascent - descent comes to 64. The result is tested only after
  // stbtt_PackEnd, so the packer's memory is freed either way.
  bool ok = stbtt_PackFontRange(&pc, f->impl_->ttf.data(), 0, kBakeSize, kFirst, kCount, f->impl_->chars) != 0;
  stbtt_PackEnd(&pc);
  stbtt_fontinfo info;
  if (!ok || !stbtt_InitFont(&info, f->impl_->ttf.data(), 0)) {
    if (error) *error = "the font " + path + " is unreadable";
    return nullptr;
  }
  int a, d, g;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  float s = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  f->impl_->ascent = static_cast<float>(a) * s;
  f->impl_->descent = static_cast<float>(d) * s;
  f->impl_->lineGap = static_cast<float>(g) * s;
  return f;
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Drops the length bits of the lead byte: 0xC3 0xA9 has n = 1, so 0xC3 & 0x1f = 3 and (3 << 6)
    // | 0x29 = 233.
    uint32_t cp = n == 0 ? c : c & (0x3f >> n);
    bool bad = false;
    for (int k = 1; k <= n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 2) bad = true;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (bad) {
      out.push_back('?');
      // Skips one byte only, so what follows is read afresh: 0xC3 0x41 gives '?' and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

namespace {
// The result is always a valid index into Impl::chars: 233 gives 201, and a code point outside
// 32..255 takes the entry of '?', 63 - 32 = 31.
int glyphIndex(uint32_t cp) {
  if (cp < kFirst || cp >= static_cast<uint32_t>(kFirst + kCount)) return '?' - kFirst;
  return static_cast<int>(cp) - kFirst;
}
}  // namespace

// Sums the advances at the bake size and scales once, without kerning. A newline counts as a '?'
// here, so the text must already be split into lines.
float Font::lineWidth(const std::string& text, float pixelSize) const {
  float w = 0;
  for (uint32_t cp : decodeUtf8(text)) w += impl_->chars[glyphIndex(cp)].xadvance;
  return w * pixelSize / kBakeSize;
}

// Returns at least one line: empty text gives one empty line, and a trailing newline adds another,
// which keeps its height in the block.
std::vector<std::string> Font::wrap(const std::string& text, float pixelSize, float width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Greedy by words; a word longer than the box stays on its own line.
    std::string line;
    size_t p = 0;
    while (p <= para.size()) {
      size_t sp = para.find(' ', p);
      std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
      // An empty line takes the next word alone, so spaces that open a paragraph vanish, while
      // repeated spaces inside a line stay.
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && lineWidth(candidate, pixelSize) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (sp == std::string::npos) break;
      p = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Vec2 Font::measure(const std::string& text, float pixelSize, float boxWidth) const {
  if (text.empty() || pixelSize <= 0) return {0, 0};
  float k = pixelSize / kBakeSize;
  // stb's descent is negative below the baseline, so subtracting it adds height. At 32 pixels k is
  // 0.5 and a line is 32 plus half the baked lineGap.
  float lineH = (impl_->ascent - impl_->descent + impl_->lineGap) * k;
  auto lines = wrap(text, pixelSize, boxWidth);
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, lineWidth(l, pixelSize));
  return {widest, lineH * static_cast<float>(lines.size())};
}

float Font::fitSize(const std::string& text, float pixelSize, float w, float h, float minSize) const {
  auto fits = [&](float px) {
    Vec2 m = measure(text, px, w);
    // Half a pixel of slack keeps rounding from rejecting an exact fit. A word wider than the box
    // fails on m.x, since wrap() cannot break it.
    return m.x <= w + 0.5f && m.y <= h + 0.5f;
  };
  if (pixelSize <= minSize || fits(pixelSize)) return pixelSize;
  if (!fits(minSize)) return minSize;
  // Wrapping makes the fit jump as words move between lines, so search rather than scale:
  // fits(lo) holds throughout, and a tenth of a pixel is finer than anyone can see.
  float lo = minSize, hi = pixelSize;
  // The gap halves each pass: between 10 and 40 that takes nine passes, 30 / 512 being about 0.06.
  while (hi - lo > 0.1f) {
    float mid = (lo + hi) * 0.5f;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

float labelPixelSize(const Font& font, const std::string& text, int fontSize, bool bestFit, int minFontSize, float unit,
                     float w, float h) {
  float px = static_cast<float>(fontSize) * unit;
  if (!bestFit) return px;
  // The minimum is capped at px, and fitSize() then returns px untested: size 10, minimum 14 and
  // unit 2 give min(20, 28) = 20.
  return font.fitSize(text, px, w, h, std::min(px, static_cast<float>(minFontSize) * unit));
}

std::vector<GlyphQuad> Font::layout(const std::string& text, float pixelSize, float x, float y, float w, float h,
                                    int align) const {
  std::vector<GlyphQuad> out;
  if (text.empty() || pixelSize <= 0) return out;
  float k = pixelSize / kBakeSize;
  float lineH = (impl_->ascent - impl_->descent + impl_->lineGap) * k;
  auto lines = wrap(text, pixelSize, w);
  float blockH = lineH * static_cast<float>(lines.size());
  // The first baseline: the block centred in the box.
  float top = y + h * 0.5f + blockH * 0.5f;
  for (size_t li = 0; li < lines.size(); ++li) {
    float baseline = top - static_cast<float>(li) * lineH - impl_->ascent * k;
    float lw = lineWidth(lines[li], pixelSize);
    float pen = align < 0 ? x : align > 0 ? x + w - lw : x + (w - lw) * 0.5f;
    for (uint32_t cp : decodeUtf8(lines[li])) {
      const stbtt_packedchar& c = impl_->chars[glyphIndex(cp)];
      // A space has no bitmap and makes no quad, but the pen still advances past it.
      if (c.x1 > c.x0) {
        GlyphQuad q;
        q.x0 = pen + c.xoff * k;
        q.x1 = pen + c.xoff2 * k;
        q.y0 = baseline - c.yoff2 * k;  // stb's offsets are y down
        // yoff is negative above the baseline: with yoff = -40 and k = 0.5 the top edge lands at
        // baseline + 20.
        q.y1 = baseline - c.yoff * k;
        q.u0 = static_cast<float>(c.x0) / static_cast<float>(atlasW_);
        q.u1 = static_cast<float>(c.x1) / static_cast<float>(atlasW_);
        q.v0 = static_cast<float>(c.y1) / static_cast<float>(atlasH_);  // bottom of the glyph
        q.v1 = static_cast<float>(c.y0) / static_cast<float>(atlasH_);
        out.push_back(q);
      }
      pen += c.xadvance * k;
    }
  }
  return out;
}

}  // namespace mh
