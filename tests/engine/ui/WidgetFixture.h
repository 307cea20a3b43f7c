#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace ash::test {

// Records the pointer events its object receives.
struct PointerSpy : Behaviour {
  struct Call {
    std::string kind;
    int pointerId;
    Vec2 position;
  };
  std::vector<Call> calls;
  void OnPointerDown(const PointerEvent& e) override { calls.push_back({"down", e.pointerId, e.position}); }
  void OnDrag(const PointerEvent& e) override { calls.push_back({"drag", e.pointerId, e.position}); }
  void OnPointerUp(const PointerEvent& e) override { calls.push_back({"up", e.pointerId, e.position}); }
  std::string Kinds() const {
    std::string out;
    for (auto& c : calls) out += (out.empty() ? "" : " ") + c.kind + std::to_string(c.pointerId);
    return out;
  }
};

// Counts the operations that widget bindings run.
struct BindingProbe : Behaviour {
  static void Describe(TypeBuilder<BindingProbe>& t);
  int clicks = 0;
  std::vector<bool> flags;
  std::vector<float> values;
  void Click() { ++clicks; }
  void Flag(bool on) { flags.push_back(on); }
  void Value(float v) { values.push_back(v); }
};

// A world with a 1280x720 screen; widgets built in code on a canvas at scale 1.
struct WidgetWorld {
  WidgetWorld() {
    world.GetSystem<Screen>()->SetSize(1280, 720);
    canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
  }

  // A widget with a raycast-target image; min and size in pixels from the screen's
  // bottom-left corner (pivot at the minimum corner, anchored at the parent's).
  GameObject* Widget(const std::string& name, Vec2 min, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = min;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    return o;
  }

  TouchInput& input() { return *world.GetSystem<TouchInput>(); }
  EventSystem& events() { return *world.GetSystem<EventSystem>(); }
  void Frame() { world.Step(1.0f / 60); }

  // A finger down and up at the point, with the frames it takes.
  void Tap(int id, Vec2 p) {
    ASSERT_TRUE(input().BeginTouch(id, p));
    Frame();
    ASSERT_TRUE(input().EndTouch(id, p));
    Frame();
  }

  World world;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace ash::test
