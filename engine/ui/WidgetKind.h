#pragma once

namespace ash {

class Component;

// Which widget roles a component plays, without a dynamic_cast per test: pointer
// routing and drawing look at every component of every widget, every press or frame.
enum WidgetKind : unsigned {
  kWidgetRectTransform = 1u << 0,
  kWidgetCanvas = 1u << 1,
  kWidgetGraphic = 1u << 2,
  kWidgetToggleGroup = 1u << 3,
};

// The bits for c's type, cached per registered type.
unsigned WidgetKindOf(const Component& c);

}  // namespace ash
