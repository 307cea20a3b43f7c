/*
 * Bakes a TrueType file into one texture atlas and a table of glyph metrics, then lays out text
 * from that table alone. Load packs two code point ranges and stores their glyphs back to back;
 * Find turns a code point into an index in that same order, and Layout scales the baked pixel
 * metrics to the wanted size. A change to the ranges must therefore be made in both Load and Find.
 */
#include "engine/render/Font.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace ash {

namespace {
constexpr int kAtlas = 1024;
constexpr unsigned kFirstA = 32, kCountA = 224;      // U+0020..U+00FF
constexpr unsigned kFirstB = 0x100, kCountB = 0x80;  // U+0100..U+017F

// The lead byte gives the number of continuation bytes, each adding six bits: C4 9F has extra = 1,
// so 4 << 6 | 0x1F = 0x11F. At least one byte is consumed per call, so a loop over malformed text
// still ends, and a sequence cut short stops at the end of the string.
unsigned NextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i++];
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
  unsigned cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (s[i++] & 0x3F);
  return cp;
}
}  // namespace

Result<std::shared_ptr<Font>> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read font \"" + path + "\"");
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The size test comes first because the offset lookup reads the header bytes; an empty file
  // fails here.
  if (ttf.size() < 12 || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    return Fail("\"" + path + "\" is not a TrueType font");
  auto font = std::shared_ptr<Font>(new Font());
  std::vector<unsigned char> alpha(size_t(kAtlas) * kAtlas);
  std::vector<stbtt_packedchar> packed(kCountA + kCountB);
  stbtt_pack_context pc{};
  // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
  stbtt_PackBegin(&pc, alpha.data(), kAtlas, kAtlas, 0, 1, nullptr);
  stbtt_PackSetOversampling(&pc, 1, 1);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakeSize;
  ranges[0].first_unicode_codepoint_in_range = kFirstA;
  ranges[0].num_chars = kCountA;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = kBakeSize;
  ranges[1].first_unicode_codepoint_in_range = kFirstB;
  ranges[1].num_chars = kCountB;
  // U+0100 lands at index 224, right behind the first range, where Find expects it.
  ranges[1].chardata_for_range = packed.data() + kCountA;
  stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 2);
  stbtt_PackEnd(&pc);
  for (auto& p : packed)
    font->glyphs_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  font->ascent_ = asc * scale;
  // Descent is negative in font units; the sign is turned to store a distance below the baseline.
  font->descent_ = -desc * scale;
  // Holds the whole baseline-to-baseline distance, not just the gap.
  font->lineGap_ = (asc - desc + gap) * scale;
  font->atlasSize_ = kAtlas;
  // White everywhere with coverage in alpha, so a tint sets the colour and filtered edges do not
  // darken.
  std::vector<uint8_t> rgba(size_t(kAtlas) * kAtlas * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  font->atlas_ = std::make_shared<Texture>(kAtlas, kAtlas, std::move(rgba), path);
  return font;
}

// The weak pointer shares one font while someone holds it and lets it go with its last user; a
// later call loads it again. A candidate that fails to load gives way to the next, and null means
// none loaded.
std::shared_ptr<Font> Font::Default(const std::string& dataRoot) {
  static std::weak_ptr<Font> cached;
  if (auto f = cached.lock()) return f;
  for (const std::string& p : {dataRoot + "/assets/fonts/DejaVuSans.ttf",
                               std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
    if (!std::filesystem::exists(p)) continue;
    if (auto f = Load(p)) {
      cached = *f;
      return *f;
    }
  }
  return nullptr;
}

// Never null: a code point outside both ranges gets the glyph of '?', at index 31.
const Font::Glyph* Font::Find(unsigned cp) const {
  if (cp >= kFirstA && cp < kFirstA + kCountA) return &glyphs_[cp - kFirstA];
  if (cp >= kFirstB && cp < kFirstB + kCountB) return &glyphs_[kCountA + cp - kFirstB];
  return &glyphs_['?' - kFirstA];
}

// At size 24, k is 0.5, so a baked advance of 30 moves the pen 15 pixels. Null quads only
// measures.
float Font::Layout(const std::string& utf8, float size, std::vector<Quad>* quads) const {
  float k = size / kBakeSize, pen = 0, inv = 1.0f / atlasSize_;
  for (size_t i = 0; i < utf8.size();) {
    unsigned cp = NextCodePoint(utf8, i);
    if (cp == '\n' || cp == '\r') continue;
    const Glyph* g = Find(cp);
    // A glyph with no bitmap, such as a space, adds no quad but still moves the pen.
    if (quads && g->x1 > g->x0)
      quads->push_back({pen + g->xoff * k, g->yoff * k, pen + g->xoff2 * k, g->yoff2 * k, g->x0 * inv,
                        g->y0 * inv, g->x1 * inv, g->y1 * inv});
    pen += g->xadvance * k;
  }
  return pen;
}

}  // namespace ash
