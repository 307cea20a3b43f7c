#pragma once
#include <vector>

#include "engine/core/Color.h"

namespace ash {

class World;
class Texture;

// One textured, tinted rectangle in screen pixels (origin bottom-left).
struct UiQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;  // texture coordinates, v up
  Color color;
  Texture* texture;  // null: white
};

// The shown widgets of every canvas, bottom first, as quads for a screen of
// width x height pixels. Textures of sprites and fonts are kept alive by the world.
void CollectWidgetQuads(World& world, int width, int height, std::vector<UiQuad>& out);
// Text at a pixel position (baseline-left, origin bottom-left).
void AppendText(World& world, const char* text, float x, float y, float size, Color color,
                std::vector<UiQuad>& out);

}  // namespace ash
