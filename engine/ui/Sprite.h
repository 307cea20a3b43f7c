#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

class World;

// An image for widgets: decoded RGBA8 pixels, rows from the top of the picture down.
// Loaded once per World and path (PNG under the data root).
class Sprite {
 public:
  // Fails with a message naming the file when it cannot be read.
  static Result<std::shared_ptr<Sprite>> Load(World& world, const std::string& path);
  // A sprite made in code (e.g. a plain square); rgba holds width*height*4 bytes.
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                            std::vector<uint8_t> rgba);

  const std::string& path() const { return path_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  std::string path_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace ash
