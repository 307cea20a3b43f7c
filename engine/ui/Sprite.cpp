/*
 * Turns PNG files into sprites shared per World, and lets scene files name them by path. Reading a
 * field goes through Load, which asks the world's asset store first and decodes only on a miss.
 * Writing a field gives back the name the sprite was made with.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/PngDecoder.h"
#include "engine/core/World.h"
#include "engine/ui/UiFieldTraits.h"

namespace ash {

Result<std::shared_ptr<Sprite>> Sprite::Load(World& world, const std::string& path) {
  const std::string key = "sprite:" + path;
  if (auto cached = world.FindAsset(key)) return std::static_pointer_cast<Sprite>(cached);
  Result<std::string> file = world.ResolveDataPath(path);
  if (!file) return Fail("sprite " + file.error());
  PngDecoder::Image image;
  if (std::string why = PngDecoder::DecodeFile(*file, image); !why.empty())
    return Fail("cannot read sprite \"" + path + "\": " + why);
  auto sprite = FromPixels(path, image.width, image.height, std::move(image.rgba));
  // Reached only after a successful decode, so a path that failed is tried again at the next Load.
  world.StoreAsset(key, sprite);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                           std::vector<uint8_t> rgba) {
  auto s = std::make_shared<Sprite>();
  s->path_ = std::move(name);
  // A negative size becomes 0; cast to size_t below, it would ask for a huge buffer.
  s->width_ = width > 0 ? width : 0;
  s->height_ = height > 0 ? height : 0;
  // Makes the buffer fit the size whatever was passed: a 2x2 sprite given 4 bytes grows to 16, the
  // added ones 255 (opaque white), and surplus bytes are cut.
  rgba.resize(size_t(s->width_) * size_t(s->height_) * 4, 255);
  s->pixels_ = std::move(rgba);
  return s;
}

std::string FieldTraits<SpritePtr>::FromJson(const nlohmann::json& j, SpritePtr& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  if (!j.is_string()) return detail::Expected("a sprite asset path or null", j);
  if (!ctx.world) return "no world to load the sprite in";
  Result<SpritePtr> s = Sprite::Load(*ctx.world, j.get<std::string>());
  if (!s) return s.error();
  v = std::move(*s);
  return {};
}

nlohmann::json FieldTraits<SpritePtr>::ToJson(const SpritePtr& v) {
  if (!v) return nullptr;
  // A sprite from FromPixels writes its name here, which FromJson would read back as a file path.
  return v->path();
}

}  // namespace ash
