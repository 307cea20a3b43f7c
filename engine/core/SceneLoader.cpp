// Scene files: JSON with "layers", "objects" and sections owned by engine services.
//   { "layers": {"Player": 8},
//     "objects": [ { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//                    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "FirstPersonController", "enabled": true,
//                                      "fields": { "speed": 5, "joystick": "/Canvas/Joystick" } } ],
//                    "children": [ ... ] } ],
//     "render": { ... } }
// A scene is built aside and only replaces the running one when every part of it loaded.
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneSections.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

namespace {
// The map is a local static, built on first use, so handlers may be added from other files' static
// initialisers whatever order those run in.
std::map<std::string, SceneSectionHandler>& Sections() {
  static std::map<std::string, SceneSectionHandler> sections;
  return sections;
}
}  // namespace

// Working state for one load. It borrows the world and the context, so both must outlive it, and
// error stays empty until the first fault.
struct SceneBuilder {
  World& world;
  LoadContext& ctx;
  std::string error;

  bool Fail(const std::string& message) {
    if (error.empty()) error = ctx.Describe(message);
    return false;
  }

  // On success the field name is cleared so that it cannot show up in a later message about
  // something else.
  bool ReadVec3(const Json& o, const char* key, Vec3& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    ctx.field = key;
    std::string err = FieldTraits<Vec3>::FromJson(*it, out, ctx);
    if (!err.empty()) return Fail(err);
    ctx.field.clear();
    return true;
  }

  // Builds one object with its whole subtree under parent, or as a root when parent is null. For a
  // child "Gun" of "/Player" the path becomes "/Player/Gun"; an entry without a usable name is
  // reported as "/Player/?".
  bool Object(const Json& o, GameObject* parent, const std::string& parentPath) {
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
    for (auto& [key, _] : o.items()) {
      bool known = false;
      for (const char* k : kKeys) known |= key == k;
      if (!known) {
        ctx.field = key;
        return Fail("unknown object key");
      }
    }
    // From here on a failure leaves a partly built object behind, which LoadParsedScene frees
    // along with the rest of the staged tree.
    GameObject* obj = world.CreateObject(name, parent);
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
      if (layer < 0 || layer >= kLayerCount) return Fail("unknown layer " + it->dump());
      obj->SetLayer(layer);
    }
    if (auto it = o.find("active"); it != o.end()) {
      ctx.field = "active";
      if (!it->is_boolean()) return Fail(detail::Expected("a boolean", *it));
      // Only the object's own flag is stored while building. LoadParsedScene calls RecomputeActive
      // on the roots once the whole scene has been accepted.
      obj->activeSelf_ = it->get<bool>();
    }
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
      ctx.objectPath = path;
      ctx.field = "children";
      if (!it->is_array()) return Fail(detail::Expected("an array", *it));
      for (auto& child : *it)
        if (!Object(child, obj, path)) return false;
    }
    return true;
  }

  // Adds one component to obj, or adjusts its Transform, then applies the enabled flag and the
  // fields. The first unknown key, type or field ends the load.
  bool Component(const Json& c, GameObject& obj, const std::string& path) {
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
    // This test also applies to Transform, although create is not called for it.
    if (!type->create)
      return Fail("component type " + JsonText::Quote(typeName) + " cannot be added from a scene");
    ash::Component* comp = nullptr;
    if (typeName == "Transform")
      comp = &obj.transform();
    else
      comp = obj.Attach(type->create(), type);
    if (auto it = c.find("enabled"); it != c.end()) {
      ctx.field = typeName + ".enabled";
      auto* b = dynamic_cast<Behaviour*>(comp);
      if (!b) return Fail("only behaviours have an enabled flag");
      if (!it->is_boolean()) return Fail(detail::Expected("a boolean", *it));
      b->enabled_ = it->get<bool>();
    }
    if (auto it = c.find("fields"); it != c.end()) {
      ctx.field = typeName + ".fields";
      if (!it->is_object()) return Fail(detail::Expected("an object of field values", *it));
      // The JSON library iterates an object's keys in sorted order, so fields are set
      // alphabetically and not as written in the file.
      for (auto& [fieldName, value] : it->items()) {
        ctx.field = typeName + "." + fieldName;
        const FieldInfo* f = type->FindField(fieldName);
        if (!f) return Fail("unknown field");
        // A field that refers to another object may name one that does not exist yet; such work
        // waits in ctx.pending until the objects are built.
        std::string err = f->fromJson(*comp, value, ctx);
        if (!err.empty()) return Fail(err);
        if (f->bindName) f->bindName(*comp);
      }
    }
    return true;
  }
};

// Each key has one handler. It must be added before a scene using that section loads, or the load
// fails on an unknown section.
void SceneSections::Add(const std::string& key, SceneSectionHandler handler) {
  ASH_ASSERT(!Sections().count(key), "a scene section is added twice");
  Sections()[key] = std::move(handler);
}

// Returns null for an unknown key. The pointer stays valid as more handlers are added, because
// std::map does not move its entries.
const SceneSectionHandler* SceneSections::Find(const std::string& key) {
  auto it = Sections().find(key);
  return it == Sections().end() ? nullptr : &it->second;
}

// Loads a scene by name: "level1" reads scenes/level1.json. The current scene's name changes only
// when the load succeeds.
bool World::LoadSceneNow(const std::string& name, std::string* error) {
  // Scene names come from scene files and scripts too: the name goes through the same
  // path rules as every asset.
  std::string file = "scenes/" + name + ".json";
  auto fail = [&](const std::string& msg) {
    lastLoadError_ = msg;
    if (error) *error = msg;
    return false;
  };
  std::string why;
  std::string path = ResolveDataPath(file, &why);
  if (path.empty()) return fail("scene " + JsonText::Quote(name) + ": " + why);
  Json doc;
  // The comparison below relies on ReadFile's exact text "file not found"; if that wording
  // changes, the message no longer names the scene.
  if (!JsonText::ReadFile(path, doc, &why))
    return fail(
        file + ": " +
        (why == "file not found" ? "scene file not found (scene " + JsonText::Quote(name) + ")" : why));
  bool ok = LoadParsedScene(&doc, file, error);
  if (ok) sceneName_ = name;
  return ok;
}

// Loads a scene from text already in memory. The file argument labels error messages, and becomes
// the scene's name only if none is set yet.
bool World::LoadSceneFromJson(const std::string& jsonText, const std::string& file, std::string* error) {
  Json doc;
  std::string why;
  if (!JsonText::Parse(jsonText, doc, &why)) {
    std::string msg = file + ": " + why;
    lastLoadError_ = msg;
    if (error) *error = msg;
    return false;
  }
  bool ok = LoadParsedScene(&doc, file, error);
  if (ok && sceneName_.empty()) sceneName_ = file;
  return ok;
}

// Does the work behind both load calls. Section names and layers are checked first, then objects
// are built into a staging list, references resolved and section handlers run. Only after that is
// the old scene unloaded and the staged roots adopted. jsonPtr must point to a Json document.
bool World::LoadParsedScene(const void* jsonPtr, const std::string& file, std::string* error) {
  const Json& doc = *static_cast<const Json*>(jsonPtr);
  LoadContext ctx;
  ctx.world = this;
  ctx.file = file;
  SceneBuilder loader{*this, ctx, {}};
  auto fail = [&](const std::string& msg) {
    lastLoadError_ = msg;
    if (error) *error = msg;
    return false;
  };
  if (!doc.is_object()) return fail(ctx.Describe("a scene file must be a JSON object"));
  // Checking the section names up front rejects a misspelt one before anything is changed, and
  // lets the later handler lookup be dereferenced without a test.
  for (auto& [key, _] : doc.items())
    if (key != "objects" && key != "layers" && !SceneSections::Find(key)) {
      ctx.field = key;
      return fail(ctx.Describe("unknown scene section"));
    }

  // Layer names are changed in place because building objects looks them up through NameToLayer,
  // so the failure paths after a change put this copy back.
  std::vector<std::string> savedLayers = layerNames_;
  if (auto it = doc.find("layers"); it != doc.end()) {
    ctx.field = "layers";
    if (!it->is_object()) return fail(ctx.Describe(detail::Expected("an object of layer name: index", *it)));
    for (auto& [layerName, index] : it->items()) {
      if (!index.is_number_integer() || index.get<int>() < 0 || index.get<int>() >= kLayerCount) {
        layerNames_ = savedLayers;
        ctx.field = "layers." + layerName;
        return fail(ctx.Describe("a layer index must be an integer in 0..31"));
      }
      // Indices the file does not list keep their earlier names. If two names share an index, the
      // one later in sorted order wins: {"A": 8, "B": 8} leaves B.
      layerNames_[index.get<int>()] = layerName;
    }
    ctx.field.clear();
  }

  std::vector<GameObject*> staged;
  // New roots gather in staged, apart from roots_, while this pointer is set. It refers to a local
  // variable, so it must be cleared before the function returns.
  loadingRoots_ = &staged;
  ctx.roots = &staged;
  bool ok = true;
  if (auto it = doc.find("objects"); it != doc.end()) {
    if (!it->is_array()) {
      ctx.field = "objects";
      ok = loader.Fail(detail::Expected("an array", *it));
    } else {
      for (auto& o : *it)
        if (!(ok = loader.Object(o, nullptr, ""))) break;
    }
  }
  if (ok) {
    // References wait until every object exists, so a field can point to "/Canvas/Joystick" even
    // when Canvas comes later in the file.
    for (auto& p : ctx.pending) {
      std::string err = p.resolve(*this);
      if (!err.empty()) {
        // The context has moved on since the field was read, so the path and field saved with the
        // reference are restored for the message.
        ctx.objectPath = p.objectPath;
        ctx.field = p.field;
        ok = loader.Fail(err);
        break;
      }
    }
  }
  if (ok) {
    // Handlers run after references are resolved, in sorted key order, and the first error stops
    // them.
    for (auto& [key, value] : doc.items()) {
      if (key == "objects" || key == "layers") continue;
      ctx.objectPath.clear();
      ctx.field = key;
      std::string err = (*SceneSections::Find(key))(*this, value, ctx);
      if (!err.empty()) {
        ok = loader.Fail(err);
        break;
      }
    }
  }
  loadingRoots_ = nullptr;
  if (!ok) {
    // Nothing of the new scene ever became active: free it quietly.
    std::vector<GameObject*> all = staged;
    // The list grows while it is walked, hence the index instead of iterators. Roots A and B, with
    // C under A, give A, B, C.
    for (size_t i = 0; i < all.size(); ++i)
      for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
    for (GameObject* o : all)
      for (auto& c : o->components_) ForgetOwner(*c);
    // Components are passed to ForgetOwner above, before this erases the objects that own them.
    std::erase_if(owned_, [&](auto& u) { return std::find(all.begin(), all.end(), u.get()) != all.end(); });
    layerNames_ = savedLayers;
    return fail(loader.error);
  }

  // The old scene must go before the new roots are adopted: UnloadScene destroys whatever is in
  // roots_ and clears the pending starts that FlushStarts handles below.
  UnloadScene();
  roots_ = std::move(staged);
  for (GameObject* root : roots_) {
    root->SetInScene(true);
    root->RecomputeActive(true);
  }
  lastLoadError_.clear();
  std::string systemError;
  // Each system is told about the new scene even after one has failed; only the first error is
  // kept.
  for (auto& s : systems_) {
    std::string err = s->OnSceneLoaded(*this);
    if (!err.empty() && systemError.empty()) systemError = file + ": " + err;
  }
  FlushStarts();
  // The swap has already happened here, so false means the new scene is in place but a system
  // reported an error.
  if (!systemError.empty()) return fail(systemError);
  return true;
}

void World::UnloadScene() {
  // Systems hear of the unload first, while the scene's objects still exist.
  for (auto& s : systems_) s->OnSceneUnloading(*this);
  // Iterates over a copy, so the loop holds even if destroying an object alters roots_.
  auto roots = roots_;
  for (GameObject* root : roots) DestroyNow(root);
  roots_.clear();
  // The queues are emptied after the destruction, which also drops anything queued while it ran.
  pendingDestroys_.clear();
  pendingStarts_.clear();
  calls_.clear();
  // Null entries are squeezed out of the list, so the count of freed ones starts again from 0.
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  freedBehaviours_ = 0;
}

}  // namespace ash
