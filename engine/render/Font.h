#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec2.h"
#include "engine/render/Texture.h"

namespace ash {

// A TrueType font baked into a glyph atlas (Latin-1 and Latin Extended-A, so
// Turkish and Swedish texts show) at one pixel size; drawn scaled.
class Font {
 public:
  static constexpr float kBakeSize = 48;
  // Fails when the file cannot be read or is not a font.
  static Result<std::shared_ptr<Font>> Load(const std::string& path);
  // The font shipped with the game (assets/fonts/DejaVuSans.ttf), else the system's.
  static std::shared_ptr<Font> Default(const std::string& dataRoot);

  struct Quad {
    float x0, y0, x1, y1;  // pixels, y down from the pen's baseline
    float s0, t0, s1, t1;  // atlas coordinates
  };
  // Glyph quads of a UTF-8 line at size px, pen starting at 0; returns the advance.
  float Layout(const std::string& utf8, float size, std::vector<Quad>* quads) const;
  float Ascent(float size) const { return ascent_ * size / kBakeSize; }
  float Descent(float size) const { return descent_ * size / kBakeSize; }
  float LineHeight(float size) const { return lineGap_ * size / kBakeSize; }
  const TexturePtr& atlas() const { return atlas_; }

 private:
  struct Glyph {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  std::vector<Glyph> glyphs_;  // index: code point - 32 (Latin-1), then Extended-A
  TexturePtr atlas_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int atlasSize_ = 0;
  const Glyph* Find(unsigned cp) const;
};

}  // namespace ash
