/*
 * Walks a scene's JSON depth first and creates each object, then its components, then its
 * children. The shared LoadContext tracks the current object path and field, which each step must
 * set before anything can fail, since Fail builds its message from them. A false return travels
 * straight up through the recursion and stops the build, leaving objects already created for the
 * caller to remove.
 */
#include "engine/core/SceneBuilder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/JsonText.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

// Returns false in every case so that callers can write `return Fail(...)`. A later message never
// replaces the first.
bool SceneBuilder::Fail(const std::string& message) {
  if (error.empty()) error = ctx.Describe(message);
  return false;
}

bool SceneBuilder::ReadVec3(const Json& o, const char* key, Vec3& out) {
  auto it = o.find(key);
  // A missing key is no error: out keeps the default the caller gave it.
  if (it == o.end()) return true;
  ctx.field = key;
  std::string err = FieldTraits<Vec3>::FromJson(*it, out, ctx);
  if (!err.empty()) return Fail(err);
  ctx.field.clear();
  return true;
}

bool SceneBuilder::Object(const Json& o, GameObject* parent, const std::string& parentPath) {
  ctx.field.clear();
  if (!o.is_object()) {
    ctx.objectPath = parentPath + "/?";
    return Fail("an object entry must be a JSON object");
  }
  static const char* kKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                "rotation", "scale", "components", "children"};
  auto nameIt = o.find("name");
  if (nameIt == o.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
    ctx.objectPath = parentPath + "/?";
    ctx.field = "name";
    return Fail("every object needs a non-empty string name");
  }
  std::string name = nameIt->get<std::string>();
  ctx.objectPath = parentPath + "/" + name;
  // Keys are checked before CreateObject, so a misspelt one is reported without making the object.
  for (auto& [key, _] : o.items()) {
    bool known = false;
    for (const char* k : kKeys) known |= key == k;
    if (!known) {
      ctx.field = key;
      return Fail("unknown object key");
    }
  }
  GameObject* obj = world.CreateObject(name, parent);
  // Components and children overwrite ctx.objectPath, so this object's own path is kept in a copy.
  std::string path = ctx.objectPath;
  if (auto it = o.find("tag"); it != o.end()) {
    ctx.field = "tag";
    if (!it->is_string()) return Fail(detail::Expected("a string", *it));
    obj->SetTag(it->get<std::string>());
  }
  if (auto it = o.find("layer"); it != o.end()) {
    ctx.field = "layer";
    int layer = -1;
    if (it->is_string())
      layer = world.NameToLayer(it->get<std::string>());
    else if (it->is_number_integer())
      layer = it->get<int>();
    else
      return Fail(detail::Expected("a layer name or index", *it));
    // The range check covers both forms, an index written in the file and the result of the name
    // lookup.
    if (layer < 0 || layer >= kLayerCount) return Fail("unknown layer " + it->dump());
    obj->SetLayer(layer);
  }
  if (auto it = o.find("active"); it != o.end()) {
    ctx.field = "active";
    if (!it->is_boolean()) return Fail(detail::Expected("a boolean", *it));
    obj->activeSelf_ = it->get<bool>();
  }
  // Without these keys an object sits at its parent's origin, unrotated, at scale 1.
  Vec3 pos, euler, scale = Vec3::One();
  if (!ReadVec3(o, "position", pos) || !ReadVec3(o, "rotation", euler) || !ReadVec3(o, "scale", scale))
    return false;
  obj->transform().SetLocalPosition(pos);
  obj->transform().SetLocalEulerAngles(euler);
  obj->transform().SetLocalScale(scale);

  if (auto it = o.find("components"); it != o.end()) {
    ctx.field = "components";
    if (!it->is_array()) return Fail(detail::Expected("an array", *it));
    for (auto& c : *it)
      if (!Component(c, *obj, path)) return false;
  }
  if (auto it = o.find("children"); it != o.end()) {
    // The components, if any, left their own type and field names in ctx, so both parts are set
    // again before the children are checked.
    ctx.objectPath = path;
    ctx.field = "children";
    if (!it->is_array()) return Fail(detail::Expected("an array", *it));
    for (auto& child : *it)
      if (!Object(child, obj, path)) return false;
  }
  return true;
}

bool SceneBuilder::Component(const Json& c, GameObject& obj, const std::string& path) {
  ctx.objectPath = path;
  ctx.field = "components";
  if (!c.is_object()) return Fail("a component entry must be a JSON object");
  auto typeIt = c.find("type");
  if (typeIt == c.end() || !typeIt->is_string()) return Fail("a component entry needs a string \"type\"");
  std::string typeName = typeIt->get<std::string>();
  ctx.field = typeName;
  for (auto& [key, _] : c.items())
    if (key != "type" && key != "enabled" && key != "fields") {
      ctx.field = typeName + "." + key;
      return Fail("unknown component key (expected type, enabled, fields)");
    }
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) return Fail("unknown component type " + JsonText::Quote(typeName));
  // A registered type may have no create function; it is known to the registry but refused here.
  if (!type->create)
    return Fail("component type " + JsonText::Quote(typeName) + " cannot be added from a scene");
  ash::Component* comp = nullptr;
  // An object already has its Transform, so an entry of that type adjusts the existing one. Its
  // fields apply after position, rotation and scale and can override them.
  if (typeName == "Transform")
    comp = &obj.transform();
  else
    comp = obj.Attach(type->create(), type);
  if (auto it = c.find("enabled"); it != c.end()) {
    ctx.field = typeName + ".enabled";
    // The cast gives null for a component that is not a Behaviour, and such an entry fails even
    // when its flag is true.
    auto* b = dynamic_cast<Behaviour*>(comp);
    if (!b) return Fail("only behaviours have an enabled flag");
    if (!it->is_boolean()) return Fail(detail::Expected("a boolean", *it));
    b->enabled_ = it->get<bool>();
  }
  if (auto it = c.find("fields"); it != c.end()) {
    ctx.field = typeName + ".fields";
    if (!it->is_object()) return Fail(detail::Expected("an object of field values", *it));
    for (auto& [fieldName, value] : it->items()) {
      ctx.field = typeName + "." + fieldName;
      const FieldInfo* f = type->FindField(fieldName);
      if (!f) return Fail("unknown field");
      std::string err = f->fromJson(*comp, value, ctx);
      if (!err.empty()) return Fail(err);
      // The name is bound after the value is read, and only for fields that provide bindName.
      if (f->bindName) f->bindName(*comp);
    }
  }
  return true;
}

}  // namespace ash
