/*
 * Turns the screen size into a scale for a widget tree and flattens such trees into draw order.
 * AllGraphicsInDrawOrder takes the sorted roots from RootCanvases and walks down from each with
 * CollectGraphics, parent first. Scale and lists are computed anew on every call, so nothing here
 * needs refreshing when the screen, a field or the hierarchy changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/WidgetKind.h"

namespace ash {

void Canvas::Describe(ash::TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.ReadOnly("scaleFactor", &Canvas::scaleFactor);
}

float Canvas::scaleFactor() const {
  Vec2 screen = Screen::Size(world());
  // Negated comparisons, so that a NaN side also falls back to 1.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
  float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
  // Blending the logarithms keeps the scale symmetric: twice as wide and half as
  // high at match 0.5 gives 1.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  // A 2560x720 screen against a 1280x720 reference gives logW 1 and logH 0; at match 0.5 the scale
  // is 2^0.5, about 1.41.
  float fit = std::exp2(logW + (logH - logW) * match);
  float pixelsPerMm = Screen::PixelsPerMm(world());
  if (pixelsPerMm <= 0) return fit;
  Vec2 safe = Screen::SafeArea(world()).size();
  Vec2 least = referenceResolution * kMinimumShare;
  // The smallest term wins, and match plays no part. At 16 pixels per mm and a 1280x720 reference
  // the first term is 1040 / 720 = 1.44, but a 1280x720 safe area caps it at 720 / 540 = 1.33,
  // which leaves a 960x540 canvas.
  return std::min(
      {pixelsPerMm * kPhoneShortSideMm / referenceResolution.y, safe.x / least.x, safe.y / least.y});
}

Vec2 Canvas::size() const { return Screen::SafeArea(world()).size() / scaleFactor(); }

Canvas* Canvas::Of(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

namespace {
void FindRoots(GameObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Canvas* c = o.GetComponent<Canvas>()) {
    // A disabled canvas is left out yet still ends the descent, so a canvas nested under it is not
    // taken for a root.
    if (c->IsActiveAndEnabled()) out.push_back(c);
    return;  // canvases below belong to this one
  }
  for (Transform* child : o.transform().children()) FindRoots(child->gameObject(), out);
}

void CollectGraphics(const GameObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy()) return;
  // Checked before anything is added, since a graphic may come before the canvas among the
  // components.
  for (auto& c : o.Components())  // a disabled nested canvas hides its part
    if ((WidgetKindOf(*c) & kWidgetCanvas) && !static_cast<const Canvas*>(c.get())->enabled()) return;
  for (auto& c : o.Components())
    if (WidgetKindOf(*c) & kWidgetGraphic)
      if (auto* g = static_cast<Graphic*>(c.get()); g->IsActiveAndEnabled()) out.push_back(g);
  for (Transform* child : o.transform().children()) CollectGraphics(child->gameObject(), out);
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvases(const World& world) {
  std::vector<Canvas*> out;
  for (GameObject* root : world.Roots()) FindRoots(*root, out);
  // A stable sort keeps scene order between equal values. Nested canvases are not in this list, so
  // their sortingOrder has no effect.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  if (IsActiveAndEnabled()) CollectGraphics(gameObject(), out);
  return out;
}

std::vector<Graphic*> Canvas::AllGraphicsInDrawOrder(const World& world) {
  std::vector<Graphic*> out;
  for (Canvas* c : RootCanvases(world)) CollectGraphics(c->gameObject(), out);
  return out;
}

}  // namespace ash
