/*
 * Builds UI widgets as data: the helpers attach component records to scene graph nodes and draw
 * nothing themselves. A widget function first places its node through Rect, then adds images, text
 * and child nodes, and last the control component, whose fields refer to those children by Ref.
 * Two further functions work on a finished canvas, one reordering siblings and one listing paths,
 * so both depend on the children present when they are called.
 */
#include "Widgets.h"

#include <algorithm>
#include <set>

namespace scenegen {

namespace {
Json Arr(V2 v) { return Json::array({v[0], v[1]}); }
}  // namespace

// Anchors are fractions of the parent. Where they coincide, sizeDelta is the size itself; where
// they span the parent, it is added to that span, so zero fills it and a negative value insets it.
void Rect(Node& node, V2 anchorMin, V2 anchorMax, V2 anchoredPosition, V2 sizeDelta, V2 pivot) {
  node.Add("RectTransform", {{"anchorMin", Arr(anchorMin)},
                             {"anchorMax", Arr(anchorMax)},
                             {"pivot", Arr(pivot)},
                             {"anchoredPosition", Arr(anchoredPosition)},
                             {"sizeDelta", Arr(sizeDelta)}});
}

Json Bind(const std::string& target, const std::string& operation, Json argument) {
  Json b = {{"target", target}, {"operation", operation}};
  // Only null drops the key; an argument of false, 0 or an empty string is still written.
  if (!argument.is_null()) b["argument"] = std::move(argument);
  return b;
}

void Label(Node& node, const std::string& text, int fontSize, V2 position, V2 size) {
  Rect(node, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  node.Add("Text", {{"text", text},
                    {"fontSize", fontSize},
                    {"alignment", 4},
                    {"color", Json::array({0.92f, 0.9f, 0.86f, 1})}});
}

void TextButton(Node& node, const std::string& caption, V2 position, std::vector<Json> onClick) {
  Rect(node, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {520, kTouchTarget});
  node.Add("Image",
           {{"sprite", "assets/ui/button.png"}, {"color", Json::array({0.3f, 0.08f, 0.07f, 0.95f})}});
  node.Add("Button", {{"onClick", Json(onClick)}});
  Node& text = node.Child("Caption");
  Rect(text, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  text.Add("Text", {{"text", caption},
                    {"fontSize", 48},
                    {"alignment", 4},
                    {"color", Json::array({0.95f, 0.92f, 0.88f, 1})}});
}

// Fill and handle both start at the left edge whatever the value is; value goes to the Slider
// unclamped, so callers keep it between minValue and maxValue.
void SliderWidget(Node& node, V2 position, V2 size, float minValue, float maxValue, float value) {
  Rect(node, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Node& background = node.Child("Background");
  // A thin bar in a rectangle as tall as a finger needs.
  Rect(background, {0, 0.42f}, {1, 0.58f}, {0, 0}, {0, 0});
  background.Add("Image", {{"color", Json::array({0.25f, 0.25f, 0.28f, 1})}});
  Node& fillArea = node.Child("FillArea");
  Rect(fillArea, {0, 0.42f}, {1, 0.58f}, {0, 0}, {0, 0});
  Node& fill = fillArea.Child("Fill");
  Rect(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0});
  fill.Add("Image", {{"color", Json::array({0.6f, 0.12f, 0.1f, 1})}});
  Node& handleArea = node.Child("HandleArea");
  Rect(handleArea, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Node& handle = handleArea.Child("Handle");
  // The handle takes 0.4 of the height, so at kTouchTarget it is 64 by 64 and the disc stays
  // round; another height stretches it.
  Rect(handle, {0, 0.3f}, {0, 0.7f}, {0, 0}, {64, 0});
  handle.Add("Image", {{"sprite", "assets/ui/disc.png"}, {"color", Json::array({0.95f, 0.92f, 0.88f, 1})}});
  node.Add("Slider", {{"fillRect", fill.Ref("RectTransform")},
                      {"handleRect", handle.Ref("RectTransform")},
                      {"minValue", minValue},
                      {"maxValue", maxValue},
                      {"value", value}});
}

}  // namespace scenegen

namespace scenegen {

namespace {
// As large as reads well, small enough that the caption fits beside the box.
int LabelFont(const std::string& caption, float width, float height) {
  // Allows 0.58 of the font size per byte of caption; the floor of 1 avoids dividing by zero. "3D
  // sound for headphones", 23 bytes in 537.6, gives 40.3, below both caps at height 160, and is
  // cut to 40.
  const float fits = width / (0.58f * float(std::max<size_t>(caption.size(), 1)));
  return int(std::min({height * 0.42f, 44.0f, fits}));
}
}  // namespace

void ToggleWidget(Node& node, const std::string& caption, V2 position, V2 size, bool isOn,
                  const std::string& group, std::vector<Json> onValueChanged, std::vector<Json> onClick) {
  Rect(node, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  node.Add("Image", {{"sprite", "assets/ui/button.png"}, {"color", Json::array({0.16f, 0.1f, 0.1f, 0.92f})}});
  const float box = std::min({size[1] * 0.5f, 64.0f, size[0] * 0.22f});
  Node& ring = node.Child("Box");
  // The box covers 0.6 to 1.6 box widths from the left edge, and the label below begins where it
  // ends: for 640 by 160, box is 64 and the caption runs from 102.4 to 640.
  Rect(ring, {0, 0.5f}, {0, 0.5f}, {box * 0.6f + box / 2, 0}, {box, box});
  ring.Add("Image", {{"sprite", "assets/ui/ring.png"}, {"color", Json::array({0.9f, 0.86f, 0.8f, 1})}});
  Node& check = ring.Child("Check");
  Rect(check, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {box * 0.6f, box * 0.6f});
  check.Add("Image", {{"sprite", "assets/ui/disc.png"}, {"color", Json::array({0.85f, 0.1f, 0.08f, 1})}});
  Node& label = node.Child("Label");
  Rect(label, {0, 0}, {1, 1}, {box * 0.8f, 0}, {-box * 1.6f, 0});
  label.Add("Text", {{"text", caption},
                     {"fontSize", LabelFont(caption, size[0] - box * 1.6f, size[1])},
                     {"alignment", 4},
                     {"color", Json::array({0.95f, 0.92f, 0.88f, 1})}});
  Json toggle = {{"isOn", isOn}, {"graphic", check.Ref("Image")}, {"onValueChanged", Json(onValueChanged)}};
  if (!onClick.empty()) toggle["onClick"] = Json(onClick);
  if (!group.empty()) toggle["group"] = group + "#ToggleGroup";
  node.Add("Toggle", toggle);
}

void PlaceBefore(Node& parent, const std::string& child, const std::string& before) {
  auto& kids = parent.children;
  auto find = [&](const std::string& n) {
    return std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k->name == n; });
  };
  auto from = find(child), to = find(before);
  // Does nothing if either name is absent or child already comes first. Otherwise the siblings
  // between shift one place and keep their order: A B C D with D before B becomes A D B C.
  if (from != kids.end() && to != kids.end() && from > to) std::rotate(to, from, from + 1);
}

}  // namespace scenegen

namespace scenegen {

Json OnScreenControls(const Node& canvas) {
  // Matched by exact name, so a new or renamed full-screen overlay must be entered here or it is
  // listed as a control.
  static const std::set<std::string> screens = {"MomBlood", "BloodScreen", "GameOver", "EndText",
                                                "TurnScreen"};
  Json paths = Json::array();
  for (const auto& child : canvas.children)
    if (!screens.count(child->name)) paths.push_back(child->Path());
  return paths;
}

}  // namespace scenegen
