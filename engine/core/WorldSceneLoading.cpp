// World's scene loading: a scene is built aside and only replaces the running one
// when every part of it loaded and every system accepted it.
// Scene files: JSON with "layers", "objects" and sections owned by engine services.
//   { "layers": {"Player": 8},
//     "objects": [ { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//                    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "FirstPersonController", "enabled": true,
//                                      "fields": { "speed": 5, "joystick": "/Canvas/Joystick" } } ],
//                    "children": [ ... ] } ],
//     "render": { ... } }
#include "engine/core/Behaviour.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneSections.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

Result<> World::LoadSceneNow(const std::string& name) {
  // Scene names come from scene files and scripts too: the name goes through the same
  // path rules as every asset.
  std::string file = "scenes/" + name + ".json";
  auto fail = [&](const std::string& msg) -> Result<> {
    lastLoadError_ = msg;
    return Fail(msg);
  };
  Result<std::string> path = ResolveDataPath(file);
  if (!path) return fail("scene " + JsonText::Quote(name) + ": " + path.error());
  Json doc;
  if (Result<> read = JsonText::ReadFile(*path, doc); !read)
    return fail(file + ": " +
                (read.error() == "file not found"
                     ? "scene file not found (scene " + JsonText::Quote(name) + ")"
                     : read.error()));
  Result<> loaded = LoadParsedScene(&doc, file);
  if (loaded) sceneName_ = name;
  return loaded;
}

Result<> World::LoadSceneFromJson(const std::string& jsonText, const std::string& file) {
  Json doc;
  if (Result<> parsed = JsonText::Parse(jsonText, doc); !parsed) {
    lastLoadError_ = file + ": " + parsed.error();
    return Fail(lastLoadError_);
  }
  Result<> loaded = LoadParsedScene(&doc, file);
  if (loaded && sceneName_.empty()) sceneName_ = file;
  return loaded;
}

int World::AddLoadListener(std::function<void(float)> listener) {
  loadListeners_.emplace_back(++nextLoadListener_, std::move(listener));
  return nextLoadListener_;
}

void World::RemoveLoadListener(int id) {
  std::erase_if(loadListeners_, [id](const auto& l) { return l.first == id; });
}

// Frames cost time the load needs: one at the start, then one per twentieth.
void World::ReportLoadProgress(float fraction) {
  auto listeners = loadListeners_;
  for (auto& [id, listener] : listeners) {
    try {
      listener(fraction);
    } catch (const std::exception& e) {
      Log::Error(std::string("scene load progress: ") + e.what());
    }
  }
  if (!loadPresenter_ || (fraction > 0 && fraction < 1 && fraction - presentedProgress_ < 0.05f)) return;
  presentedProgress_ = fraction;
  loadPresenter_();
}

Result<> World::LoadParsedScene(const void* jsonPtr, const std::string& file) {
  const Json& doc = *static_cast<const Json*>(jsonPtr);
  presentedProgress_ = -1;
  ReportLoadProgress(0);
  LoadContext ctx;
  ctx.world = this;
  ctx.file = file;
  SceneBuilder loader{*this, ctx, {}};
  auto fail = [&](const std::string& msg) -> Result<> {
    lastLoadError_ = msg;
    return Fail(msg);
  };
  if (!doc.is_object()) return fail(ctx.Describe("a scene file must be a JSON object"));
  for (auto& [key, _] : doc.items())
    if (key != "objects" && key != "layers" && !SceneSections::Find(key)) {
      ctx.field = key;
      return fail(ctx.Describe("unknown scene section"));
    }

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
      layerNames_[index.get<int>()] = layerName;
    }
    ctx.field.clear();
  }

  std::vector<GameObject*> staged;
  loadingRoots_ = &staged;
  ctx.roots = &staged;
  bool ok = true;
  if (auto it = doc.find("objects"); it != doc.end()) {
    if (!it->is_array()) {
      ctx.field = "objects";
      ok = loader.Fail(detail::Expected("an array", *it));
    } else {
      // Objects, with their meshes, sounds and textures, take about 70% of the house's load.
      size_t done = 0;
      for (auto& o : *it) {
        if (!(ok = loader.Object(o, nullptr, ""))) break;
        ReportLoadProgress(0.7f * float(++done) / float(it->size()));
      }
    }
  }
  if (ok) {
    for (auto& p : ctx.pending) {
      std::string err = p.resolve(*this);
      if (!err.empty()) {
        ctx.objectPath = p.objectPath;
        ctx.field = p.field;
        ok = loader.Fail(err);
        break;
      }
    }
  }
  if (ok) {
    for (auto& [key, value] : doc.items()) {
      if (key == "objects" || key == "layers") continue;
      ctx.objectPath.clear();
      ctx.field = key;
      Result<> read = (*SceneSections::Find(key))(*this, value, ctx);
      if (!read) {
        ok = loader.Fail(read.error());
        break;
      }
      // The navigation bake is most of the rest.
      if (key == "navigation") ReportLoadProgress(0.97f);
    }
  }
  loadingRoots_ = nullptr;
  // Systems check the new scene while the current one still runs, so that their
  // failures keep it too.
  if (ok) {
    for (auto& s : systems_) {
      Result<> prepared = s->PrepareScene(*this, staged);
      if (!prepared) {
        if (loader.error.empty()) loader.error = file + ": " + prepared.error();
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    // Nothing of the new scene ever became active: free it quietly.
    std::vector<GameObject*> all = staged;
    for (size_t i = 0; i < all.size(); ++i)
      for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
    for (GameObject* o : all)
      for (auto& c : o->components_) ForgetOwner(*c);
    std::erase_if(owned_, [&](auto& u) { return std::find(all.begin(), all.end(), u.get()) != all.end(); });
    layerNames_ = savedLayers;
    return fail(loader.error);
  }

  ReportLoadProgress(1);
  UnloadScene();
  roots_ = std::move(staged);
  for (GameObject* root : roots_) {
    root->SetInScene(true);
    root->RecomputeActive(true);
  }
  lastLoadError_.clear();
  for (auto& s : systems_) s->OnSceneLoaded(*this);
  FlushStarts();
  return Ok();
}

void World::UnloadScene() {
  for (auto& s : systems_) s->OnSceneUnloading(*this);
  auto roots = roots_;
  for (GameObject* root : roots) DestroyNow(root);
  roots_.clear();
  pendingDestroys_.clear();
  pendingStarts_.clear();
  calls_.clear();
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  freedBehaviours_ = 0;
}

}  // namespace ash
