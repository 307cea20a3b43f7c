#pragma once
#include <functional>

namespace ash {

struct Vec3;
struct Color;

// Debug lines (a hunter's sight ray) for development. They go to the installed sink
// and are dropped without one; tests install a sink to see them. No renderer
// installs one yet, so windowed play does not draw them.
class DebugDraw {
 public:
  using Sink = std::function<void(const Vec3& from, const Vec3& to, const Color& color, float seconds)>;
  static void Line(const Vec3& from, const Vec3& to, const Color& color, float seconds);
  static void Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds);
  // Replaces the sink; null drops every line.
  static void SetSink(Sink sink);
};

}  // namespace ash
