/*
 * Runs a world of game objects frame by frame: Step advances the clock, then drives systems,
 * behaviours, sequences, scheduled calls and deferred destruction in a fixed order. The world owns
 * the objects, while the scheduler lists hold raw behaviour pointers that ForgetOwner clears
 * before a behaviour is freed. Callbacks may add or remove entries while a list is being walked,
 * so entries are mostly nulled or marked dead first and compacted after the walk. Exceptions
 * derived from std::exception that escape a behaviour are logged, and the frame goes on.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/AssetPath.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/PreferenceStore.h"

#ifndef ASHGROVE_SOURCE_DIR
#define ASHGROVE_SOURCE_DIR "."
#endif

namespace ash {

namespace {
// Slack for comparing accumulated frame times with due times (float frame times
// summed in double drift by far less than this).
constexpr double kTimeEpsilon = 1e-6;
// LayerToName returns a reference, so its out-of-range result needs a string that outlives the
// call.
const std::string kEmpty;
}  // namespace

// The seed is read from options_, not from the moved-from argument; this relies on options_ being
// declared before random_.
World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (options_.dataRoot.empty()) options_.dataRoot = ASHGROVE_SOURCE_DIR;
  prefs_ = std::make_unique<PreferenceStore>(options_.prefsPath);
  prefs_->Load();
  layerNames_.assign(kLayerCount, "");
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";

  // Sized by the value of Audio, so no phase a system registers for may have a higher value.
  systemsByPhase_.resize(size_t(FramePhase::Audio) + 1);
  for (const SystemRegistry::Entry& e : SystemRegistry::Instance().Entries()) {
    systems_.push_back(e.create(*this));
    // Slots follow registry order, which is what lets GetSystem index this vector with the
    // registry's slot number.
    systemsBySlot_.push_back(systems_.back().get());
    for (FramePhase phase : e.phases) systemsByPhase_[size_t(phase)].push_back(systems_.back().get());
  }
}

World::~World() {
  // Goes first because unloading calls the systems and runs OnDestroy, which may still use the
  // world.
  UnloadScene();
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  systems_.clear();
}

// ---- The frame order ---------------------------------------------------------------
// The systems of each phase, and their order within it, are listed in
// engine/EngineSystems.cpp.
//  1. platform events: touches and pointer events to widgets      (FramePhase::Input)
//  2. fixed physics steps, trigger and collision callbacks        (FramePhase::Physics)
//  3. creation hooks that became due, then the frame step of every
//     active enabled behaviour in creation order: a loaded scene's in file order,
//     then those added at run time. Re-parenting (a carried tool) keeps a
//     behaviour's place, and no hierarchy walk is needed each frame.
//  4. due sequence steps, then due scheduled calls
//  5. navigation agents                                            (FramePhase::Agents)
//  6. clip sampling, then look-at constraints                      (Animation, Constraints)
//  7. deferred destroys, then a pending scene load
//  8. rendering and audio                                          (Render, Audio)
void World::Step(float unscaledDt) {
  // The negated comparison also catches NaN, for which every ordered comparison is false. A bad
  // step counts as 0 seconds, so the accumulated clocks are not spoiled.
  if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaledDt;
  // The scale is read once here, so a change made during the frame takes effect in the next one.
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDt;

  FlushStarts();
  RunPhase(FramePhase::Input);
  RunPhase(FramePhase::Physics);
  // Behaviours enabled by input or physics callbacks get their Start here and so can take part in
  // this frame's Update.
  FlushStarts();
  RunFrameSteps();
  RunSequences();
  RunScheduledCalls();
  RunPhase(FramePhase::Agents);
  RunPhase(FramePhase::Animation);
  RunPhase(FramePhase::Constraints);
  FlushDestroys();
  if (!pendingScene_.empty()) {
    // Cleared before loading, so that a LoadScene request made during the load is kept for the
    // next frame instead of being wiped.
    std::string name = std::exchange(pendingScene_, {});
    if (Result<> loaded = LoadSceneNow(name); !loaded) Log::Error(loaded.error());
  }
  RunPhase(FramePhase::Render);
  RunPhase(FramePhase::Audio);
}

void World::RunPhase(FramePhase phase) {
  for (System* s : systemsByPhase_[size_t(phase)]) s->Step(phase, *this);
}

// Indexed rather than iterated because a Start may enable further behaviours, which append to the
// list and are started in the same pass.
void World::FlushStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    if (!b) continue;
    // Cleared even when Start is skipped: a behaviour that is inactive now can then be queued
    // again by OnComponentActivity when it is next enabled.
    b->startQueued_ = false;
    if (b->started_ || !b->IsActiveAndEnabled()) continue;
    b->started_ = true;
    SafeCall(*b, "Start", [b] { b->Start(); });
  }
  pendingStarts_.clear();
}

void World::RunFrameSteps() {
  // The count is taken up front, so behaviours created by an Update wait until the next frame.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
    try {
      b->Update();
    } catch (const std::exception& e) {
      ReportError(*b, "Update", e);
    }
  }
}

// ---- Objects ------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = obj.get();
  owned_.push_back(std::move(obj));
  if (parent) {
    raw->inScene_ = parent->inScene_;
    raw->transform_->parent_ = &parent->transform();
    parent->transform().children_.push_back(raw->transform_);
    raw->RecomputeActive(parent->activeInHierarchy());
  } else {
    // While loadingRoots_ is set a scene is being staged: new roots stay outside the running scene
    // and inactive until the load succeeds.
    raw->inScene_ = loadingRoots_ == nullptr;
    raw->AttachRoot();
    raw->RecomputeActive(raw->inScene_);
  }
  return raw;
}

// Only queues the object, so it remains usable until FlushDestroys. Null, already destroyed and
// already queued objects are ignored.
void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (std::find(pendingDestroys_.begin(), pendingDestroys_.end(), object) == pendingDestroys_.end())
    pendingDestroys_.push_back(object);
}

void World::FlushDestroys() {
  // An OnDestroy may call Destroy on other objects; looping until the queue is empty takes them in
  // the same frame.
  while (!pendingDestroys_.empty()) {
    auto batch = std::exchange(pendingDestroys_, {});
    for (GameObject* o : batch) {
      // An ancestor in the same batch may already have taken it.
      bool alive = false;
      // Compares addresses only, since o may already be freed and must not be dereferenced before
      // it is found here.
      for (auto& u : owned_)
        if (u.get() == o) alive = true;
      if (alive) DestroyNow(o);
    }
  }
  // Compacts only when over 64 slots are free and they exceed a quarter of the list: 100 free of
  // 300 qualifies (400 > 300), 100 of 500 does not.
  if (freedBehaviours_ > 64 && freedBehaviours_ * 4 > behaviours_.size()) {
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    freedBehaviours_ = 0;
  }
}

void World::DestroyNow(GameObject* object) {
  // A copy, because each child's DestroyNow erases itself from this object's child list.
  auto children = object->transform().children();
  for (Transform* child : children) DestroyNow(&child->gameObject());
  object->destroyed_ = true;
  object->RecomputeActive(false);
  for (auto& c : object->components_) {
    // Sequences, scheduled calls and queued starts are dropped before OnDestroy runs, while the
    // component still exists.
    ForgetOwner(*c);
    SafeCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  Transform& t = object->transform();
  if (t.parent_) {
    auto& siblings = t.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
  } else {
    object->DetachRoot();
  }
  t.children_.clear();
  auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& u) { return u.get() == object; });
  if (it != owned_.end()) {
    // Holds the object until owned_ is consistent again, as its destructor runs at the end of this
    // block. The last entry fills the gap, so owned_ keeps no order.
    std::unique_ptr<GameObject> dying = std::move(*it);
    *it = std::move(owned_.back());
    owned_.pop_back();
  }
}

void World::ForgetOwner(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  // Has to precede the loop that nulls owners, because StopAllSequences finds its entries by
  // owner. A sequence that is currently running survives this and is ended by ResumeSequence.
  StopAllSequences(*b);
  for (auto& s : sequences_)
    if (s->owner == b) s->owner = nullptr;
  // Marked rather than erased, so the indices RunScheduledCalls is working through stay valid.
  for (auto& call : calls_)
    if (call.owner == b) call.dead = true;
  for (auto& p : pendingStarts_)
    if (p == b) p = nullptr;
  auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
  if (it != behaviours_.end()) {
    *it = nullptr;
    freedBehaviours_++;
  }
}

GameObject* World::Find(std::string_view name) const {
  // Depth-first, parent before children, skipping the whole subtree of an inactive object. With
  // roots A and Door, where A has a child also named Door, the child is found first.
  struct Walk {
    static GameObject* Run(GameObject* o, std::string_view n) {
      if (!o->activeInHierarchy()) return nullptr;
      if (o->name() == n) return o;
      for (Transform* c : o->transform().children())
        if (GameObject* r = Run(&c->gameObject(), n)) return r;
      return nullptr;
    }
  };
  for (GameObject* root : roots_)
    if (GameObject* r = Walk::Run(root, name)) return r;
  return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
  LoadContext ctx;
  return detail::ResolvePath(ctx, const_cast<World&>(*this), std::string(path));
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  struct Walk {
    static void Run(GameObject* o, std::string_view t, std::vector<GameObject*>& out) {
      if (!o->activeInHierarchy()) return;
      if (o->tag() == t) out.push_back(o);
      for (Transform* c : o->transform().children()) Run(&c->gameObject(), t, out);
    }
  };
  for (GameObject* root : roots_) Walk::Run(root, tag, out);
  return out;
}

void World::RegisterBehaviour(Behaviour& b) { behaviours_.push_back(&b); }

void World::OnComponentActivity(Component& c, bool active) {
  // Repeated notifications of the same state stop here, so OnEnable and OnDisable alternate. The
  // state is stored before the callback, which makes this hold for nested calls too.
  if (c.effectiveActive_ == active) return;
  c.effectiveActive_ = active;
  if (active) {
    SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
    // started_ limits Start to once in a behaviour's life, and startQueued_ keeps it from being
    // queued twice when it is toggled before the next flush.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStarts_.push_back(b);
    }
  } else {
    SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

// Sequences end for good on deactivation and do not continue on reactivation; scheduled calls are
// left in place.
void World::OnObjectDeactivated(GameObject& object) {
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopAllSequences(*b);
}

void World::ReportError(Component& c, const char* what, const std::exception& e) {
  std::string object = c.gameObject().Path();
  if (auto* missing = dynamic_cast<const MissingReferenceError*>(&e)) {
    Log::Error(Str("MissingReferenceError: the field '", missing->Field(), "' of ", c.TypeName(), " on '",
                   object, "' is not set or its target was destroyed (in ", what, ")"));
  } else {
    Log::Error(Str(c.TypeName(), " on '", object, "' failed in ", what, ": ", e.what()));
  }
}

// ---- Sequences and scheduled calls -----------------------------------------------

void World::StartSequence(Behaviour& owner, const std::string& name, Sequence sequence) {
  if (!sequence) return;
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error(Str("Sequence '", name, "' couldn't be started because the game object '",
                   owner.gameObject().Path(), "' is inactive"));
    return;
  }
  auto s = std::make_unique<RunningSequence>();
  s->owner = &owner;
  s->name = name;
  s->handle = sequence.Release();
  RunningSequence* raw = s.get();
  sequences_.push_back(std::move(s));
  // The first stretch, up to the first suspension, runs before StartSequence returns.
  ResumeSequence(*raw);
}

bool World::ResumeSequence(RunningSequence& s) {
  // While this is set, stop requests only mark the sequence, because a coroutine must not be
  // destroyed while its body is executing. The check after the resume then destroys it.
  s.running = true;
  auto& promise = s.handle.promise();
  promise.suspend = Sequence::Suspend::None;
  bool ok = true;
  try {
    s.handle.resume();
    // An exception inside the coroutine is kept in its promise; rethrowing it here sends it
    // through the same handler as other failures.
    if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  } catch (const std::exception& e) {
    // Built only here: a resume must stay cheap.
    if (s.owner)
      ReportError(*s.owner, ("sequence " + s.name).c_str(), e);
    else
      Log::Error(Str("sequence ", s.name, " failed after its object went: ", e.what()));
    ok = false;
  }
  s.running = false;
  if (!ok || s.stopped || s.handle.done() || !s.owner) {
    s.handle.destroy();
    s.handle = {};
    return false;
  }
  s.suspend = promise.suspend;
  // The next frame at the earliest, so a sequence started during an Update is not resumed again by
  // RunSequences in the same frame. A wait of 0.5 seconds begun at time 2.0 gets wakeTime 2.5.
  s.wakeFrame = time_.frameCount + 1;
  s.wakeTime = time_.time + (s.suspend == Sequence::Suspend::Seconds ? promise.seconds : 0.0);
  return true;
}

void World::RunSequences() {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    // Resuming can start new sequences and reallocate the vector; the reference holds because each
    // entry is a separate heap object.
    RunningSequence& s = *sequences_[i];
    if (!s.handle || s.running) continue;
    if (s.stopped || !s.owner) {
      s.handle.destroy();
      s.handle = {};
      continue;
    }
    if (time_.frameCount < s.wakeFrame) continue;
    // Measured in scaled time: at time scale 0 unfinished waits in seconds stand still, while
    // other suspensions still resume frame by frame.
    if (s.suspend == Sequence::Suspend::Seconds && time_.time + kTimeEpsilon < s.wakeTime) continue;
    ResumeSequence(s);
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s->handle; }),
                   sequences_.end());
}

// By name on the whole object, not only the component that asks: a sequence is the
// object's, whichever of its components started it.
void World::StopSequences(Behaviour& owner, const std::string& name) {
  const GameObject& object = owner.gameObject();
  bool matched = false;
  for (auto& s : sequences_) {
    if (!s->owner || &s->owner->gameObject() != &object || s->name != name || !s->handle) continue;
    matched = true;
    s->stopped = true;
    // A sequence that stops itself is running at this point, so it carries on to its next
    // suspension and is destroyed there.
    if (!s->running) {
      s->handle.destroy();
      s->handle = {};
    }
  }
  if (matched) return;
  // Warns only when no component type on the object declares the name; stopping a known sequence
  // that is idle is normal.
  for (const auto& c : object.Components())
    if (c->Type() && c->Type()->FindSequence(name)) return;  // known, just not running
  Log::Warning(
      Str("StopCoroutine: no sequence '", name, "' on '", object.Path(), "' (", owner.TypeName(), ")"));
}

void World::StopAllSequences(Behaviour& owner) {
  for (auto& s : sequences_) {
    if (s->owner != &owner || !s->handle) continue;
    s->stopped = true;
    if (!s->running) {
      s->handle.destroy();
      s->handle = {};
    }
  }
}

size_t World::RunningSequenceCount() const {
  size_t n = 0;
  for (auto& s : sequences_) n += s->handle && !s->stopped;
  return n;
}

size_t World::ScheduledCallCount() const {
  size_t n = 0;
  for (auto& c : calls_) n += !c.dead;
  return n;
}

void World::Schedule(Behaviour& owner, const OperationInfo& op, float delay, float period) {
  ScheduledCall call;
  call.owner = &owner;
  // Keeps only the address, so the operation must outlive the scheduled call.
  call.op = &op;
  call.due = time_.time + std::max(0.0f, delay);
  call.period = period;
  // Breaks ties between calls with equal due times, in the order they were scheduled.
  call.order = callOrder_++;
  calls_.push_back(call);
}

void World::RunScheduledCalls() {
  // Collected before any call runs, so a call scheduled from a callback waits for the next frame,
  // even with zero delay.
  std::vector<size_t> due;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].dead && calls_[i].due <= time_.time + kTimeEpsilon) due.push_back(i);
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].order < calls_[b].order;
  });
  for (size_t idx : due) {
    // A repeating call catches up on every period that has passed, within reason.
    for (int guard = 0; guard < 10000; ++guard) {
      if (calls_[idx].dead || calls_[idx].due > time_.time + kTimeEpsilon) break;
      // Copied because the callback may schedule more calls and reallocate calls_. The entry is
      // advanced or marked dead beforehand: with due 1.0, period 0.5 and time 2.0 it runs three
      // times and ends at due 2.5.
      ScheduledCall call = calls_[idx];
      if (call.period > 0)
        calls_[idx].due += call.period;
      else
        calls_[idx].dead = true;
      SafeCall(*call.owner, call.op->name.c_str(), [&] { call.op->call(*call.owner, nullptr, nullptr); });
      if (call.period <= 0) break;
    }
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const ScheduledCall& c) { return c.dead; }),
               calls_.end());
}

// ---- Layers, paths, assets ----------------------------------------------------------

int World::NameToLayer(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layerNames_[i] == name) return i;
  return -1;
}

const std::string& World::LayerToName(int layer) const {
  return layer >= 0 && layer < kLayerCount ? layerNames_[layer] : kEmpty;
}

void World::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) layerNames_[layer] = std::move(name);
}

LayerMask World::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask m;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names are skipped; "Default" and "UI" set bits 0 and 5.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}

std::string World::DataPath(std::string_view relative) const {
  return (std::filesystem::path(options_.dataRoot) / std::filesystem::path(relative)).string();
}

Result<std::string> World::ResolveDataPath(std::string_view relative) const {
  return AssetPath::Resolve(options_.dataRoot, relative);
}

// The pointer is type-erased, so the caller must cast it back to the type stored under that key.
std::shared_ptr<void> World::FindAsset(const std::string& key) const {
  auto it = assets_.find(key);
  return it == assets_.end() ? nullptr : it->second;
}

void World::StoreAsset(const std::string& key, std::shared_ptr<void> asset) {
  assets_[key] = std::move(asset);
}

}  // namespace ash
