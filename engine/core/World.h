#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "engine/core/Sequence.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace ash {

class Behaviour;
class Component;
class PreferenceStore;
struct OperationInfo;

struct WorldOptions {
  std::string dataRoot;   // folder holding scenes/ and assets/; empty: the source tree
  std::string prefsPath;  // preference file; empty: in memory only
  uint64_t seed = 1;
  bool headless = true;  // no window: systems pick their headless backends
};

// The runtime: objects of the loaded scene, the frame clock, the scheduler, the
// engine systems, the preference store and the random source. One per process run.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Frame -------------------------------------------------------------------
  // Runs one frame of unscaledDt seconds, in the one frame order (see World.cpp).
  void Step(float unscaledDt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Negative and NaN scales stop time rather than running it backwards or poisoning the clocks.
  void SetTimeScale(float scale) { time_.timeScale = scale > 0 ? scale : 0; }

  // ---- Objects -----------------------------------------------------------------
  // Creates an active object under parent (or as a root of the scene).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys the object and its descendants at the end of the frame.
  void Destroy(GameObject* object);
  // First active object with this name, in scene order; null when none.
  GameObject* Find(std::string_view name) const;
  // Object by "/Root/Child" path, active or not; null when none.
  GameObject* FindByPath(std::string_view path) const;
  const std::vector<GameObject*>& Roots() const { return roots_; }
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  template <typename T>
  T* FindComponent() const;  // first in scene order, active objects

  // ---- Scenes ------------------------------------------------------------------
  // Loads scenes/<name>.json at the end of the frame; the old scene's objects go.
  void LoadScene(std::string name) { pendingScene_ = std::move(name); }
  // Loads at once (WorldSceneLoading.cpp). On failure, a fault of the file or a system
  // refusing the scene, the current scene is kept and the message names file, object
  // and field.
  Result<> LoadSceneNow(const std::string& name);
  // Loads a scene from JSON text (tests); file is the name used in messages.
  Result<> LoadSceneFromJson(const std::string& jsonText, const std::string& file);
  const std::string& SceneName() const { return sceneName_; }
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Last error of a deferred scene load; empty when it succeeded.
  const std::string& LastLoadError() const { return lastLoadError_; }
  // A load tells each listener how far it has come (0 at its start, 1 just before the
  // new scene replaces the old), then lets the presenter (the window) show a frame of
  // the scene still on screen, so that a loading screen there moves. Listeners go by
  // the id they were given; one that throws is logged and the load goes on.
  int AddLoadListener(std::function<void(float)> listener);
  void RemoveLoadListener(int id);
  void SetLoadPresenter(std::function<void()> presenter) { loadPresenter_ = std::move(presenter); }

  // ---- Layers ------------------------------------------------------------------
  // -1 for unknown names.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;

  // ---- Services ----------------------------------------------------------------
  Random& random() { return random_; }
  PreferenceStore& prefs() { return *prefs_; }
  const WorldOptions& options() const { return options_; }
  // Absolute path of a file under the data root ("assets/sounds/step1.wav"), unchecked:
  // for paths the code itself names.
  std::string DataPath(std::string_view relative) const;
  // The file a scene, asset or script names, through AssetPath (relative, normal form,
  // inside the data folder), or why the path is refused.
  Result<std::string> ResolveDataPath(std::string_view relative) const;
  // The world's system of type T (SystemRegistry); null when it is not listed.
  template <typename T>
  T* GetSystem() const {
    static int slot = -1;  // a type's slot never changes once listed
    if (slot < 0) slot = SystemRegistry::Instance().Slot(typeid(T));
    return slot >= 0 && slot < int(systemsBySlot_.size()) ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
  }
  // Assets shared within the world, keyed by kind and path (clips, sprites, meshes).
  std::shared_ptr<void> FindAsset(const std::string& key) const;
  void StoreAsset(const std::string& key, std::shared_ptr<void> asset);

  // ---- Calls into game code ----------------------------------------------------
  // Runs f for component c; a missing reference or another error is logged naming
  // the component, the field and the object, and only this call stops.
  template <typename F>
  bool SafeCall(Component& c, const char* what, F&& f);
  void ReportError(Component& c, const char* what, const std::exception& e);

  // ---- Scheduler (use the Behaviour methods) -----------------------------------
  void StartSequence(Behaviour& owner, const std::string& name, Sequence sequence);
  void StopSequences(Behaviour& owner, const std::string& name);
  void StopAllSequences(Behaviour& owner);
  void Schedule(Behaviour& owner, const OperationInfo& op, float delay, float period);
  size_t RunningSequenceCount() const;
  size_t ScheduledCallCount() const;

  // ---- Engine internals --------------------------------------------------------
  void OnComponentActivity(Component& c, bool active);
  void OnObjectDeactivated(GameObject& object);
  void RegisterBehaviour(Behaviour& b);

 private:
  struct RunningSequence {
    Behaviour* owner = nullptr;
    std::string name;
    Sequence::Handle handle;
    Sequence::Suspend suspend = Sequence::Suspend::None;
    double wakeTime = 0;
    uint64_t wakeFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  struct ScheduledCall {
    Behaviour* owner = nullptr;
    const OperationInfo* op = nullptr;
    double due = 0;
    float period = -1;  // below 0: once
    uint64_t order = 0;
    bool dead = false;
  };

  void RunPhase(FramePhase phase);
  void FlushStarts();
  void RunFrameSteps();
  void RunSequences();
  void RunScheduledCalls();
  void FlushDestroys();
  bool ResumeSequence(RunningSequence& s);  // false when the sequence has ended
  void DestroyNow(GameObject* object);
  void ForgetOwner(Component& c);
  void UnloadScene();
  Result<> LoadParsedScene(const void* json, const std::string& file);
  void ReportLoadProgress(float fraction);

  WorldOptions options_;
  Time time_;
  Random random_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::vector<std::unique_ptr<System>> systems_;  // list order
  std::vector<System*> systemsBySlot_;
  std::vector<std::vector<System*>> systemsByPhase_;  // per FramePhase, in list order

  std::vector<GameObject*> roots_;                  // scene order
  std::vector<std::unique_ptr<GameObject>> owned_;  // every live object
  std::vector<Behaviour*> behaviours_;              // creation order; null for freed
  size_t freedBehaviours_ = 0;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<GameObject*> pendingDestroys_;
  std::string pendingScene_;
  std::string sceneName_;
  std::string lastLoadError_;
  bool quitRequested_ = false;
  std::vector<std::pair<int, std::function<void(float)>>> loadListeners_;
  int nextLoadListener_ = 0;
  std::function<void()> loadPresenter_;
  float presentedProgress_ = -1;
  std::vector<std::string> layerNames_;

  std::vector<std::unique_ptr<RunningSequence>> sequences_;
  std::vector<ScheduledCall> calls_;
  uint64_t callOrder_ = 0;
  std::unordered_map<std::string, std::shared_ptr<void>> assets_;
  std::vector<GameObject*>* loadingRoots_ = nullptr;
  friend class GameObject;
};

template <typename T>
T* World::FindComponent() const {
  for (GameObject* root : roots_)
    if (T* t = root->GetComponentInChildren<T>(false)) return t;
  return nullptr;
}

template <typename F>
bool World::SafeCall(Component& c, const char* what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ReportError(c, what, e);
    return false;
  }
}

}  // namespace ash
