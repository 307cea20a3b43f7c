/*
 * Turns the world's widgets into a flat list of screen quads in draw order. An image gives one
 * quad and a text the quads of its font layout; AppendText takes the same glyph path without a
 * widget. Quads carry bare texture pointers, so sprite textures and fonts are stored as world
 * assets under prefixed keys to outlive the collecting.
 */
#include "engine/render/UiPass.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ash {

namespace {
// The weak reference keeps the cache from holding the sprite alive and shows whether the entry
// still belongs to it.
struct SpriteTexture {
  std::weak_ptr<Sprite> source;
  TexturePtr texture;
};

Texture* TextureOf(World& world, const SpritePtr& sprite) {
  // The key is the sprite's address, which a later sprite may reuse once the first is freed. Then
  // source no longer locks to this sprite and the entry is rebuilt.
  std::string key = "sprite-texture:" + std::to_string(reinterpret_cast<uintptr_t>(sprite.get()));
  auto entry = std::static_pointer_cast<SpriteTexture>(world.FindAsset(key));
  if (!entry || entry->source.lock() != sprite) {
    entry = std::make_shared<SpriteTexture>();
    entry->source = sprite;
    entry->texture =
        std::make_shared<Texture>(sprite->width(), sprite->height(), sprite->pixels(), sprite->path());
    world.StoreAsset(key, entry);
  }
  return entry->texture.get();
}

// Fonts live in the world's assets: quads point at their atlases until drawn.
std::shared_ptr<Font> FontOf(World& world, const std::string& path) {
  std::string key = "font:" + path;
  if (auto f = world.FindAsset(key)) return std::static_pointer_cast<Font>(f);
  std::string err;
  std::shared_ptr<Font> font;
  if (path.empty()) {
    font = Font::Default(world.DataPath(""));
  } else if (Result<std::string> file = world.ResolveDataPath(path); !file) {
    err = file.error();
  } else if (Result<std::shared_ptr<Font>> loaded = Font::Load(*file); !loaded) {
    err = loaded.error();
  } else {
    font = *loaded;
  }
  // The default font is then stored under the failing path's key, so the warning comes once and
  // not every frame. If there is no default either, nothing is stored and the caller gets null.
  if (!font && !path.empty()) {
    Log::Warning(Str("font \"", path, "\" not usable (", err, "); the default font is used"));
    font = Font::Default(world.DataPath(""));
  }
  if (font) world.StoreAsset(key, font);
  return font;
}

void AppendLine(const Font& font, const std::string& line, float x, float baseline, float size, Color color,
                std::vector<UiQuad>& out) {
  std::vector<Font::Quad> quads;
  font.Layout(line, size, &quads);
  // The layout's y runs down from the baseline and the screen's runs up, hence the swap: y0 = -10,
  // y1 = 2 on a baseline of 100 covers 98 to 110. The atlas's t is flipped likewise.
  for (auto& q : quads)
    out.push_back({x + q.x0, baseline - q.y1, x + q.x1, baseline - q.y0, q.s0, 1 - q.t1, q.s1, 1 - q.t0,
                   color, font.atlas().get()});
}

void AppendTextBlock(World& world, const Text& text, const Rect& r, float scale, std::vector<UiQuad>& out) {
  auto font = FontOf(world, text.font);
  if (!font || text.text.empty()) return;
  // Scaling the font size before layout gives glyphs laid out at their final size, not stretched
  // quads.
  float size = text.fontSize * scale;
  std::vector<std::string> lines;
  std::stringstream in(text.text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  float lineH = font->LineHeight(size);
  float blockH = lineH * lines.size();
  int a = int(text.alignment);
  // Relies on the alignments being numbered row by row from the upper left: 5 gives column 2 and
  // row 1, so right and middle.
  int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
  // The top edge of the block, y up: two lines of 20 around a centre at 100 start at 120. A block
  // taller than its rectangle sticks out, as nothing is clipped.
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH / 2 : r.yMin() + blockH;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Without a quad list the layout only measures the width, which centring and right alignment
    // need beforehand.
    float w = font->Layout(lines[i], size, nullptr);
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
    float baseline = top - i * lineH - font->Ascent(size);
    AppendLine(*font, lines[i], x, baseline, size, text.color, out);
  }
}
}  // namespace

void CollectWidgetQuads(World& world, int, int, std::vector<UiQuad>& out) {
  for (Graphic* g : Canvas::AllGraphicsInDrawOrder(world)) {
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Rect r = rt->ScreenRect();
    // Blended over the scene, a clear one changes no pixel: it costs only fill.
    if (auto* image = dynamic_cast<Image*>(g)) {
      if (image->color.a <= 0) continue;
      Texture* tex = image->sprite ? TextureOf(world, image->sprite) : nullptr;
      out.push_back({r.xMin(), r.yMin(), r.xMax(), r.yMax(), 0, 0, 1, 1, image->color, tex});
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->color.a <= 0) continue;
      Canvas* canvas = rt->canvas();
      // The rectangle is already in screen pixels but the font size is not, so the canvas scale is
      // passed along.
      AppendTextBlock(world, *text, r, canvas ? canvas->scaleFactor() : 1.0f, out);
    }
  }
}

// The size is in pixels, with no canvas scale, and the text is laid out as a single line. Called
// after CollectWidgetQuads on the same list, it lands on top of the widgets.
void AppendText(World& world, const char* text, float x, float y, float size, Color color,
                std::vector<UiQuad>& out) {
  auto font = FontOf(world, "");
  if (font) AppendLine(*font, text, x, y, size, color, out);
}

}  // namespace ash
