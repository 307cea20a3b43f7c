#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"

namespace ash {

class World;

// An RGBA8 image in memory, uploaded to the GPU by the renderer on first use.
// In scene files a texture is an asset path ("assets/textures/wall.png") or the
// name of a texture drawn by code ("gen:black", see TextureGenerators).
class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // One-colour texture (1x1).
  static std::shared_ptr<Texture> Solid(Color color, std::string name = {});
  // Loads a PNG (at most PngDecoder::kMaxSide per side).
  static Result<std::shared_ptr<Texture>> LoadFile(const std::string& path);
  // Path or generator name, shared within the world.
  static Result<std::shared_ptr<Texture>> Get(World& world, const std::string& name);
  // Textures drawn by code, looked up by name ("gen:checker"); the name passed in
  // is the full one, "gen:" included.
  using Generator = std::function<std::shared_ptr<Texture>()>;
  static bool RegisterGenerator(const std::string& name, Generator generator);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const std::string& name() const { return name_; }
  // Replaces the pixels (same or new size); the GPU copy follows on next use.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  Color GetPixel(int x, int y) const;
  uint64_t version() const { return version_; }
  // Every texel's colour is black (alpha aside); cached per version.
  bool IsBlack() const;

  // Renderer bookkeeping: the GPU handle and the version it holds.
  uint32_t gpuHandle = 0;
  uint64_t gpuContext = 0;
  uint64_t gpuVersion = 0;
  int gpuFilter = -1;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  std::string name_;
  uint64_t version_ = 1;
  mutable uint64_t blackVersion_ = 0;
  mutable bool black_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ash
