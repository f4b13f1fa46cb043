// Text for the UI: DejaVu Sans (regular and bold) baked once into an alpha atlas with
// stb_truetype, and laid out into glyph quads inside a rectangle (word wrap, "\n",
// left / centre / right alignment, vertically centred). CPU only; the renderer uploads the
// atlas and draws the quads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace mh {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y up
  float u0, v0, u1, v1;  // atlas coordinates, v down
};

class Font {
 public:
  // Loads and bakes the font; null with a reason when the file is missing or unreadable.
  static std::unique_ptr<Font> load(const std::string& ttfPath, std::string* error);
  // The system's DejaVu Sans, or its bold face.
  static std::string defaultPath(bool bold);
  ~Font();

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<unsigned char>& atlas() const { return atlas_; }

  // Width of one line of text in pixels at the given pixel size.
  float lineWidth(const std::string& text, float pixelSize) const;
  // Quads of the text placed in the box (x, y, w, h; y up), wrapped at the box's width.
  std::vector<GlyphQuad> layout(const std::string& text, float pixelSize, float x, float y, float w, float h,
                                int align /* -1 left, 0 centre, 1 right */) const;
  // The size of the text's block as layout() sets it in a box `boxWidth` wide: the widest
  // wrapped line and the height of all the lines.
  Vec2 measure(const std::string& text, float pixelSize, float boxWidth) const;
  // The largest size up to `pixelSize` at which the wrapped text fits a w x h box, but not
  // below `minSize` (a label that cannot fit at its smallest overflows there, and a test of
  // the shipped scenes catches it).
  float fitSize(const std::string& text, float pixelSize, float w, float h, float minSize) const;

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<unsigned char> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  std::vector<std::string> wrap(const std::string& text, float pixelSize, float width) const;
};

// The pixel size a UI label is drawn at: its font size in screen pixels (`unit` pixels per
// unit), shrunk to fit its w x h rectangle when it asks for best fit, but never below its
// minimum (nor grown to it).
float labelPixelSize(const Font& font, const std::string& text, int fontSize, bool bestFit, int minFontSize, float unit,
                     float w, float h);

// The code points of UTF-8 text; malformed bytes read as '?'.
std::vector<uint32_t> decodeUtf8(const std::string& s);

}  // namespace mh
