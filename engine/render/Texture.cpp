/*
 * Makes RGBA textures from pixel arrays, PNG files or generator functions and shares them by name
 * through the world's assets. Scene fields arrive through FieldTraits, which calls Get; on a miss,
 * Get runs a registered generator or decodes a file, then stores the result. The generators sit in
 * one table for the whole process, filled with the built-in ones during static initialisation.
 * SetPixels raises the version, which tells the cached black test that its answer is stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/PngDecoder.h"
#include "engine/core/World.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/RenderFieldTraits.h"

namespace ash {

namespace {
// A function-local static is constructed on first use, so registrations from static initialisers
// work in whatever order these run.
std::map<std::string, Texture::Generator>& Generators() {
  static std::map<std::string, Texture::Generator> g;
  return g;
}
// Rounds to the nearest step after clamping: 0.5 gives 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// rgba must hold width * height * 4 bytes, since GetPixel computes its offsets from these sizes.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {}

Texture::~Texture() {
  // A handle of 0 means nothing to delete. The context goes along because a handle has meaning
  // only within its own.
  if (gpuHandle) GpuGarbage::DeleteTexture(gpuHandle, gpuContext);
}

std::shared_ptr<Texture> Texture::Solid(Color c, std::string name) {
  return std::make_shared<Texture>(
      1, 1, std::vector<uint8_t>{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}, std::move(name));
}

Result<std::shared_ptr<Texture>> Texture::LoadFile(const std::string& path) {
  PngDecoder::Image image;
  if (std::string why = PngDecoder::DecodeFile(path, image); !why.empty())
    return Fail("cannot read texture \"" + path + "\": " + why);
  return std::make_shared<Texture>(image.width, image.height, std::move(image.rgba), path);
}

// Registering a name again replaces the generator, but a world that has already stored the texture
// keeps the old one. The constant result lets a call initialise a static variable.
bool Texture::RegisterGenerator(const std::string& name, Generator generator) {
  Generators()[name] = std::move(generator);
  return true;
}

// Only textures may be stored under the "texture:" prefix, because the cast does not check the
// type. Failures are not stored, so the next call tries again.
Result<std::shared_ptr<Texture>> Texture::Get(World& world, const std::string& name) {
  std::string key = "texture:" + name;
  if (auto found = world.FindAsset(key)) return std::static_pointer_cast<Texture>(found);
  std::shared_ptr<Texture> tex;
  if (name.rfind("gen:", 0) == 0) {
    auto it = Generators().find(name);
    if (it == Generators().end()) return Fail("unknown generated texture \"" + name + "\"");
    tex = it->second();
  } else {
    Result<std::string> path = world.ResolveDataPath(name);
    if (!path) return Fail("texture " + path.error());
    Result<std::shared_ptr<Texture>> loaded = LoadFile(*path);
    if (!loaded) return loaded;
    tex = *loaded;
  }
  world.StoreAsset(key, tex);
  return tex;
}

bool Texture::IsBlack() const {
  // blackVersion_ starts at 0 and version_ at 1, so the first call always scans. The scan stops at
  // the first texel with colour, and an image without pixels counts as black.
  if (blackVersion_ != version_) {
    black_ = true;
    for (size_t i = 0; i + 3 < pixels_.size() && black_; i += 4)
      black_ = (pixels_[i] | pixels_[i + 1] | pixels_[i + 2]) == 0;
    blackVersion_ = version_;
  }
  return black_;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

// Coordinates outside the image read the nearest edge texel: in a 4 x 4 image (-1, 9) becomes (0,
// 3), at byte 48. The image needs at least one texel.
Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Returns the error text, empty on success. A value of the wrong type leaves v as it was, while a
// texture that cannot be had sets it to null.
std::string FieldTraits<TexturePtr>::FromJson(const nlohmann::json& j, TexturePtr& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  if (!j.is_string()) return detail::Expected("a texture path or \"gen:\" name, or null", j);
  Result<TexturePtr> tex = Texture::Get(*ctx.world, j.get<std::string>());
  v = tex ? *tex : nullptr;
  return tex.error();
}

nlohmann::json FieldTraits<TexturePtr>::ToJson(const TexturePtr& v) {
  if (!v) return nullptr;
  return v->name();
}

// Textures drawn by code, for scenes and tests that need no image files.
namespace {
// f is a plain function pointer, so the lambdas passed in cannot capture anything; the size is
// handed to them instead.
std::shared_ptr<Texture> Pattern(const std::string& name, int size, Color (*f)(int x, int y, int size)) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color c = f(x, y, size);
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
    }
  return std::make_shared<Texture>(size, size, std::move(px), name);
}
// Repeatable noise from 0 to 1 inclusive: the same coordinates give the same value on every run.
// The arithmetic is unsigned, so overflow simply wraps.
float Hash(int x, int y) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h & 0xffff) / 65535.0f;
}
// Only registers; the pixels are drawn when Get first asks for a name. Each name appears twice, as
// the table key and as the texture's own name, which ToJson writes.
const bool kBuiltins = [] {
  Texture::RegisterGenerator("gen:white", [] { return Texture::Solid(Color::White(), "gen:white"); });
  Texture::RegisterGenerator("gen:black", [] { return Texture::Solid(Color::Black(), "gen:black"); });
  Texture::RegisterGenerator("gen:grey", [] { return Texture::Solid({0.5f, 0.5f, 0.5f, 1}, "gen:grey"); });
  Texture::RegisterGenerator("gen:checker", [] {
    return Pattern("gen:checker", 64, [](int x, int y, int) {
      // Squares of 8 texels: x = 9, y = 0 is odd and light. Eight squares a side, an even number,
      // let the pattern repeat without a seam.
      bool odd = ((x / 8) + (y / 8)) % 2;
      float v = odd ? 0.8f : 0.55f;
      return Color{v, v, v, 1};
    });
  });
  Texture::RegisterGenerator("gen:wallpaper", [] {
    return Pattern("gen:wallpaper", 128, [](int x, int y, int) {
      float stripe = (x % 32) < 4 ? 0.82f : 1.0f;
      float noise = 0.94f + 0.06f * Hash(x, y);
      float v = stripe * noise;
      return Color{0.62f * v, 0.55f * v, 0.42f * v, 1};
    });
  });
  Texture::RegisterGenerator("gen:planks", [] {
    return Pattern("gen:planks", 128, [](int x, int y, int) {
      int plank = y / 16;
      // Each plank is 16 rows high with a dark first row, and its end joint moves by 37 texels
      // from plank to plank: x = 0 on plank 0, x = 91 on plank 1.
      float seam = (y % 16) == 0 || ((x + plank * 37) % 128) == 0 ? 0.55f : 1.0f;
      float grain = 0.85f + 0.15f * std::sin(x * 0.21f + plank * 1.7f + 0.6f * std::sin(x * 0.05f + plank));
      // Hashing the plank number alone gives a whole plank one tone.
      float v = seam * grain * (0.9f + 0.1f * Hash(plank, 3));
      return Color{0.45f * v, 0.3f * v, 0.18f * v, 1};
    });
  });
  Texture::RegisterGenerator("gen:plaster", [] {
    return Pattern("gen:plaster", 128, [](int x, int y, int) {
      // Coarse noise in 2 x 2 blocks plus finer noise per texel, together from 0.86 to 0.98.
      float v = 0.86f + 0.08f * Hash(x / 2, y / 2) + 0.04f * Hash(x, y);
      return Color{0.8f * v, 0.8f * v, 0.76f * v, 1};
    });
  });
  // A soft baked-light look for boxes: each face cell of the box lightmap layout
  // (3 x 2) is lit warmly in its middle and falls off toward its edges.
  Texture::RegisterGenerator("gen:lightmap-soft", [] {
    return Pattern("gen:lightmap-soft", 192, [](int x, int y, int size) {
      float cw = size / 3.0f, ch = size / 2.0f;
      // Maps the texel's centre to -1..1 within its cell, which is 64 x 96 texels at size 192. The
      // brightness k is then about 1 in the middle, 0.475 halfway along an edge and 0.3 in the
      // corners.
      float u = std::fmod(x + 0.5f, cw) / cw * 2 - 1, v = std::fmod(y + 0.5f, ch) / ch * 2 - 1;
      float d = std::min(1.0f, (u * u + v * v) * 0.5f);
      float k = 0.3f + 0.7f * (1 - d) * (1 - d);
      return Color{1.0f * k, 0.86f * k, 0.68f * k, 1};
    });
  });
  return true;
}();
}  // namespace

}  // namespace ash
