#pragma once
// A scene under construction: a tree of objects with components, written out as
// the engine's scene JSON. Nodes live as long as the SceneGraph and never move,
// so parts may keep pointers to them.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenegen {

using Json = nlohmann::ordered_json;
using V3 = std::array<float, 3>;

struct ComponentSpec {
  std::string type;
  Json fields = Json::object();
  bool enabled = true;
  bool enabledSet = false;
};

struct Node {
  std::string name;
  std::string tag;    // empty: untagged
  std::string layer;  // empty: Default
  bool active = true;
  V3 position{0, 0, 0};
  V3 rotation{0, 0, 0};  // Euler degrees
  V3 scale{1, 1, 1};
  Node* parent = nullptr;
  std::vector<ComponentSpec> components;
  std::vector<std::unique_ptr<Node>> children;

  Node& Child(std::string childName);
  // Adds a component and returns its fields for filling in.
  Json& Add(std::string type, Json fields = Json::object());
  ComponentSpec* Find(const std::string& type);
  // Direct child by name; null when none.
  Node* FindChild(const std::string& childName) const;
  // "/Root/Child"
  std::string Path() const;
  // Reference text for a component on this node: "/Root/Child#Type".
  std::string Ref(const std::string& type = {}) const;

  Node& At(V3 p) {
    position = p;
    return *this;
  }
  Node& Rot(V3 r) {
    rotation = r;
    return *this;
  }
  Node& Scaled(V3 s) {
    scale = s;
    return *this;
  }
  Node& Tag(std::string t) {
    tag = std::move(t);
    return *this;
  }
  Node& Layer(std::string l) {
    layer = std::move(l);
    return *this;
  }
  Node& Active(bool a) {
    active = a;
    return *this;
  }
};

class SceneGraph {
 public:
  Node& Root(std::string name);
  // Null when no node has this path.
  Node* Find(const std::string& path) const;
  // Top-level sections other than objects ("render", "navigation", ...).
  Json& Section(const std::string& key) { return sections_[key]; }
  void SetLayer(const std::string& name, int index) { layers_[name] = index; }
  Json ToJson() const;
  // The scene file's text: objects indented, arrays of plain values on one line,
  // numbers rounded to 4 decimals so float noise never changes the file.
  std::string ToText() const;

 private:
  std::vector<std::unique_ptr<Node>> roots_;
  Json layers_ = Json::object();
  Json sections_ = Json::object();
};

}  // namespace scenegen
