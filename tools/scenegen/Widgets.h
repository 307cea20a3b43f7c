#pragma once
// Widget helpers shared by the scenes' screen parts.
#include <array>
#include <string>
#include <vector>

#include "SceneGraph.h"

namespace scenegen {

using V2 = std::array<float, 2>;

// The least side of anything a finger presses, in reference pixels of the 1080-high
// canvas: 9 mm on a 6-inch phone of 20:9 (the canvas is 62.5 mm high there).
constexpr float kTouchTarget = 160;

void Rect(Node& node, V2 anchorMin, V2 anchorMax, V2 anchoredPosition, V2 sizeDelta, V2 pivot = {0.5f, 0.5f});
// A binding of a widget event to an operation; argument null: none.
Json Bind(const std::string& target, const std::string& operation, Json argument = nullptr);
void Label(Node& node, const std::string& text, int fontSize, V2 position, V2 size);
// A centred button with a caption, 520 wide and kTouchTarget high.
void TextButton(Node& node, const std::string& caption, V2 position, std::vector<Json> onClick);
// A horizontal slider with background, fill and handle.
void SliderWidget(Node& node, V2 position, V2 size, float minValue, float maxValue, float value);

}  // namespace scenegen

namespace scenegen {

// A toggle: a box with a check disc at its left and a caption; in the given group
// (a node carrying a ToggleGroup) when group is not empty. onClick runs on a press
// only, not when code sets the toggle.
void ToggleWidget(Node& node, const std::string& caption, V2 position, V2 size, bool isOn,
                  const std::string& group = {}, std::vector<Json> onValueChanged = {},
                  std::vector<Json> onClick = {});

// Widgets are hit in reverse drawing order: moves the child named child (drawn later)
// to just before the one named before, so that one stays on top of it.
void PlaceBefore(Node& parent, const std::string& child, const std::string& before);

}  // namespace scenegen

namespace scenegen {

// Paths of the canvas's children that a player touches or reads while playing: all but
// the full-screen screens and overlays (the blood images, the game-over and ending
// texts, the turn screen).
Json OnScreenControls(const Node& canvas);

}  // namespace scenegen
