/*
 * Builds a tree of named nodes and turns it into scene text. Root and Child create nodes, Add
 * hangs components on them, and Find walks a path such as "/Root/Child" back to a node. ToText
 * first has ToJson gather layers, objects and sections into one document, then Write lays that out
 * as text. Values equal to a node's defaults are left out, so whatever reads the file has to
 * assume the same defaults.
 */
#include "SceneGraph.h"

#include <cmath>

namespace scenegen {

namespace {
// Rounds away float noise so the file stays stable and readable.
Json Num(float v) {
  // For example 0.1f, which is 0.10000000149 as a double, becomes 0.1.
  double r = std::round(double(v) * 10000.0) / 10000.0;
  if (r == 0) r = 0;  // no "-0"
  return r;
}
Json Vec(const V3& v) { return Json::array({Num(v[0]), Num(v[1]), Num(v[2])}); }

Json NodeJson(const Node& n) {
  Json o;
  o["name"] = n.name;
  if (!n.tag.empty()) o["tag"] = n.tag;
  if (!n.layer.empty()) o["layer"] = n.layer;
  if (!n.active) o["active"] = false;
  if (n.position != V3{0, 0, 0}) o["position"] = Vec(n.position);
  if (n.rotation != V3{0, 0, 0}) o["rotation"] = Vec(n.rotation);
  if (n.scale != V3{1, 1, 1}) o["scale"] = Vec(n.scale);
  if (!n.components.empty()) {
    Json cs = Json::array();
    for (auto& c : n.components) {
      Json cj;
      cj["type"] = c.type;
      // Written only when enabledSet is true; changing enabled alone leaves no trace in the file.
      if (c.enabledSet) cj["enabled"] = c.enabled;
      if (!c.fields.empty()) cj["fields"] = c.fields;
      cs.push_back(std::move(cj));
    }
    o["components"] = std::move(cs);
  }
  if (!n.children.empty()) {
    Json ch = Json::array();
    for (auto& c : n.children) ch.push_back(NodeJson(*c));
    o["children"] = std::move(ch);
  }
  return o;
}

// Takes one path segment per call and descends into the first node of that name. It does not go
// back to try a later sibling with the same name, so a duplicate and its children cannot be
// reached by path.
Node* FindIn(const std::vector<std::unique_ptr<Node>>& nodes, const std::string& path, size_t from) {
  size_t end = path.find('/', from);
  std::string head = path.substr(from, end == std::string::npos ? std::string::npos : end - from);
  for (auto& n : nodes) {
    if (n->name != head) continue;
    if (end == std::string::npos) return n.get();
    return FindIn(n->children, path, end + 1);
  }
  return nullptr;
}
}  // namespace

Node& Node::Child(std::string childName) {
  children.push_back(std::make_unique<Node>());
  Node& c = *children.back();
  c.name = std::move(childName);
  c.parent = this;
  return c;
}

// The returned reference points into the components vector and holds only until the next Add on
// this node, which may move the entries.
Json& Node::Add(std::string type, Json fields) {
  components.push_back({std::move(type), std::move(fields)});
  return components.back().fields;
}

ComponentSpec* Node::Find(const std::string& type) {
  for (auto& c : components)
    if (c.type == type) return &c;
  return nullptr;
}

Node* Node::FindChild(const std::string& childName) const {
  for (auto& c : children)
    if (c->name == childName) return c.get();
  return nullptr;
}

std::string Node::Path() const { return (parent ? parent->Path() : std::string()) + "/" + name; }

std::string Node::Ref(const std::string& type) const { return type.empty() ? Path() : Path() + "#" + type; }

Node& SceneGraph::Root(std::string name) {
  roots_.push_back(std::make_unique<Node>());
  roots_.back()->name = std::move(name);
  return *roots_.back();
}

Node* SceneGraph::Find(const std::string& path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  return FindIn(roots_, path, 1);
}

Json SceneGraph::ToJson() const {
  Json doc;
  if (!layers_.empty()) doc["layers"] = layers_;
  Json objs = Json::array();
  for (auto& r : roots_) objs.push_back(NodeJson(*r));
  doc["objects"] = std::move(objs);
  // Sections come last and are assigned by key, so one named "objects" or "layers" would replace
  // what was written above.
  for (auto& [k, v] : sections_.items()) doc[k] = v;
  return doc;
}

namespace {
void Write(const Json& j, int indent, std::string& out) {
  auto pad = [&](int n) { out.append(size_t(n), ' '); };
  auto scalar = [&](const Json& v) {
    // Component fields never pass through Num, so they are rounded here: a volume of 0.65f is held
    // as 0.649999976 and comes out as 0.65.
    if (v.is_number_float()) {
      double r = std::round(v.get<double>() * 10000.0) / 10000.0;
      if (r == 0) r = 0;
      out += Json(r).dump();
    } else {
      out += v.dump();
    }
  };
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto& [k, v] : j.items()) {
      pad(indent + 2);
      out += Json(k).dump() + ": ";
      Write(v, indent + 2, out);
      out += ++i < j.size() ? ",\n" : "\n";
    }
    pad(indent);
    out += "}";
  } else if (j.is_array()) {
    bool flat = true;
    // One nested object or array is enough to spread the whole array over several lines. An empty
    // array counts as flat and is written as [].
    for (auto& v : j) flat &= !v.is_object() && !v.is_array();
    if (flat) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) {
        if (i) out += ", ";
        scalar(j[i]);
      }
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      pad(indent + 2);
      Write(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    pad(indent);
    out += "]";
  } else {
    scalar(j);
  }
}
}  // namespace

std::string SceneGraph::ToText() const {
  std::string out;
  Write(ToJson(), 0, out);
  return out + "\n";
}

}  // namespace scenegen
