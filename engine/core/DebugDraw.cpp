/*
 * Forwards debug lines to one global sink and drops them while none is set. A ray ends at origin +
 * direction, so the direction's length matters.
 */
#include "engine/core/DebugDraw.h"

#include "engine/core/Vec3.h"

namespace ash {

namespace {
DebugDraw::Sink gDebugSink;
}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
  if (gDebugSink) gDebugSink(from, to, color, seconds);
}

void DebugDraw::Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds) {
  Line(origin, origin + direction, color, seconds);
}

void DebugDraw::SetSink(Sink sink) { gDebugSink = std::move(sink); }

}  // namespace ash
