#include "engine/ui/WidgetKind.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToggleGroup.h"

namespace ash {

namespace {
unsigned Classify(const Component& c) {
  unsigned k = 0;
  if (dynamic_cast<const RectTransform*>(&c)) k |= kWidgetRectTransform;
  if (dynamic_cast<const Canvas*>(&c)) k |= kWidgetCanvas;
  if (dynamic_cast<const Graphic*>(&c)) k |= kWidgetGraphic;
  if (dynamic_cast<const ToggleGroup*>(&c)) k |= kWidgetToggleGroup;
  return k;
}
}  // namespace

unsigned WidgetKindOf(const Component& c) {
  const TypeInfo* type = c.Type();
  if (!type) return Classify(c);
  // Main thread only, like everything that walks widgets. Widget trees use a handful
  // of types, so a short list beats hashing.
  struct Entry {
    const TypeInfo* type;
    unsigned kind;
  };
  static std::vector<Entry> cache;
  for (const Entry& e : cache)
    if (e.type == type) return e.kind;
  cache.push_back({type, Classify(c)});
  return cache.back().kind;
}

}  // namespace ash
