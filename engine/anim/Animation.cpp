/*
 * Plays named clips on an object and its children and blends those that overlap. Play, CrossFade
 * and Stop only change the record kept for each clip; the objects are written in Sample, which
 * fades weights, advances times, gathers the values of all playing clips in shared channels,
 * applies the results and then ends finished clips. A clip's tracks are tied to channels when it
 * first starts. Channels are shared between clips, which is how two clips driving the same
 * property meet.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimFieldTraits.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

namespace {
enum ChannelKind { kPosition, kRotation, kScale, kFloat };

// Euler and quaternion tracks fall into one kind, so clips storing rotation differently still
// blend in the same channel.
int KindOf(AnimationClip::Property p) {
  switch (p) {
    case AnimationClip::Property::Position:
      return kPosition;
    case AnimationClip::Property::EulerRotation:
    case AnimationClip::Property::QuatRotation:
      return kRotation;
    case AnimationClip::Property::Scale:
      return kScale;
    case AnimationClip::Property::Float:
      return kFloat;
  }
  return kPosition;
}

// Follows the path one child name at a time: "Arm/Hand" looks for "Arm" under the root, then
// "Hand" under that. An empty path gives the root itself, and a missing link gives null.
GameObject* FindRelative(GameObject& root, const std::string& path) {
  GameObject* obj = &root;
  size_t start = 0;
  while (obj && start < path.size()) {
    size_t slash = path.find('/', start);
    // For the last name slash is npos, and the huge count that results makes substr take the rest
    // of the path.
    obj = obj->FindChild(std::string_view(path).substr(start, slash - start));
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return obj;
}
}  // namespace

// The track pointer reaches into the clip's own track list. The State holding the binding also
// holds the clip, which keeps it alive, but the list must not be resized once bound. The channel
// is an index, which stays valid because channels are only appended.
struct Animation::Binding {
  size_t channel;
  const AnimationClip::Track* track;
};

struct Animation::State {
  AnimationClipPtr clip;
  float time = 0;
  float speed = 1;
  float weight = 0;
  float targetWeight = 0;
  float fadeRate = std::numeric_limits<float>::infinity();  // weight per second
  bool playing = false;
  bool fresh = false;  // started this frame: its first sample is at its start time
  bool bound = false;
  std::vector<Binding> bindings;
};

// One animated property of one object, blended over every playing clip that drives it.
struct Animation::Channel {
  int kind = kPosition;
  // Compared by ChannelFor to recognise the target, never dereferenced; writing goes through the
  // references below.
  const void* key = nullptr;
  Ref<Transform> transform;
  Ref<Component> component;
  const FieldInfo* field = nullptr;
  LoadContext context;  // float fields are written through their reflected setter

  float sumWeight = 0;
  std::array<float, 4> sum{};
  // A running blend, not a sum. The first Add after a reset overwrites it, so resetting sumWeight
  // is enough.
  Quat rotation;

  void Add(const AnimationClip::Track& track, const std::array<float, 4>& v, float w) {
    if (kind == kRotation) {
      Quat q = track.property == AnimationClip::Property::QuatRotation ? Quat{v[0], v[1], v[2], v[3]}
                                                                       : Quat::FromEuler(v[0], v[1], v[2]);
      // Each new rotation pulls the blend by its share of the weight so far. With weights 0.25 and
      // 0.75, the first is taken whole and the second slerps 0.75 of the way towards its own.
      rotation = sumWeight == 0 ? q : Quat::Slerp(rotation, q, w / (sumWeight + w));
    } else {
      for (int i = 0; i < 3; ++i) sum[i] += v[i] * w;
    }
    sumWeight += w;
  }

  // Dividing by the total means the weights need not add up to 1: 2 at weight 0.5 and 4 at weight
  // 0.25 give 2 / 0.75, about 2.67. It also means a clip fading in alone shows its full pose from
  // the start. A channel that received no weight leaves its target untouched.
  void Apply() {
    if (sumWeight <= 0) return;
    Vec3 v{sum[0] / sumWeight, sum[1] / sumWeight, sum[2] / sumWeight};
    if (kind == kFloat) {
      if (Component* c = component.Get()) field->fromJson(*c, nlohmann::json(v.x), context);
      return;
    }
    Transform* t = transform.Get();
    if (!t) return;
    if (kind == kPosition)
      t->SetLocalPosition(v);
    else if (kind == kScale)
      t->SetLocalScale(v);
    else
      t->SetLocalRotation(rotation);
  }
};

Animation::Animation() = default;
Animation::~Animation() = default;

const AnimationClip* Animation::ClipNamed(const std::string& name, const char* call) const {
  for (auto& c : clips)
    if (c && c->name == name) return c.get();
  Log::Error(
      Str("Animation on '", gameObject().Path(), "': ", call, ": there is no clip named \"", name, "\""));
  return nullptr;
}

// Finds the record by the clip's address, or creates one, so a speed set before the first Play is
// kept. The clip must come from clips, since the shared pointer is copied from there.
Animation::State* Animation::StateOf(const AnimationClip& clip) {
  for (auto& s : states_)
    if (s->clip.get() == &clip) return s.get();
  auto s = std::make_unique<State>();
  for (auto& c : clips)
    if (c.get() == &clip) s->clip = c;
  states_.push_back(std::move(s));
  return states_.back().get();
}

// Queries use this one so that asking about a clip never creates a record.
const Animation::State* Animation::ExistingState(const AnimationClip& clip) const {
  for (auto& s : states_)
    if (s->clip.get() == &clip) return s.get();
  return nullptr;
}

// Two clips that drive the same property of the same target get the same index, and so blend
// instead of overwriting each other.
size_t Animation::ChannelFor(const void* target, int kind, const FieldInfo* field) {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i]->key == target && channels_[i]->kind == kind && channels_[i]->field == field) return i;
  auto ch = std::make_unique<Channel>();
  ch->key = target;
  ch->kind = kind;
  ch->field = field;
  ch->context.world = &world();
  ch->context.resolveImmediately = true;
  channels_.push_back(std::move(ch));
  return channels_.size() - 1;
}

// Tracks find their objects once, when their clip first plays; a track whose object or
// field is missing is reported then and left out.
void Animation::Bind(State& s) {
  // Stays set even when tracks are skipped, so later starts neither repeat the warnings nor pick
  // up objects added since.
  s.bound = true;
  const AnimationClip& clip = *s.clip;
  const std::string owner = gameObject().Path();
  for (const auto& track : clip.tracks) {
    GameObject* obj = FindRelative(gameObject(), track.path);
    if (!obj) {
      Log::Warning(Str("Animation on '", owner, "': clip \"", clip.name, "\": no object at path \"",
                       track.path, "\"; the track is skipped"));
      continue;
    }
    int kind = KindOf(track.property);
    if (kind != kFloat) {
      size_t ch = ChannelFor(&obj->transform(), kind, nullptr);
      channels_[ch]->transform = &obj->transform();
      s.bindings.push_back({ch, &track});
      continue;
    }
    // The first component of this type or a type derived from it is taken, so a track naming
    // "Graphic" can drive an Image.
    const TypeInfo* type = TypeRegistry::Instance().Find(track.component);
    Component* comp = nullptr;
    if (type)
      for (auto& c : obj->Components())
        if (c->Type() && c->Type()->IsA(*type)) {
          comp = c.get();
          break;
        }
    const FieldInfo* field = comp ? comp->Type()->FindField(track.field) : nullptr;
    // The field's present value is converted to JSON to learn its type; one that comes out as an
    // integer or a boolean is refused.
    bool isFloat = field && field->toJson && field->fromJson && field->toJson(*comp).is_number_float();
    if (!isFloat) {
      Log::Warning(Str("Animation on '", owner, "': clip \"", clip.name, "\": '", obj->Path(), "' has no ",
                       comp ? "float field \"" + track.component + "." + track.field + "\""
                            : "component \"" + track.component + "\"",
                       "; the track is skipped"));
      continue;
    }
    size_t ch = ChannelFor(comp, kind, field);
    channels_[ch]->component = comp;
    s.bindings.push_back({ch, &track});
  }
}

void Animation::StartState(State& s, float weight) {
  if (!s.bound) Bind(s);
  s.playing = true;
  s.fresh = true;
  // A clip running backwards begins at its end: 2 s long at speed -1, it starts at 2. The speed
  // therefore has to be set before the start.
  s.time = s.speed < 0 ? s.clip->length() : 0;
  s.weight = weight;
}

// Cuts the other clips off without a fade and restarts this one even if it is already playing. An
// unknown name leaves everything as it was.
void Animation::Play(const std::string& name) {
  const AnimationClip* clip = ClipNamed(name, "Play");
  if (!clip) return;
  State* target = StateOf(*clip);
  for (auto& s : states_)
    if (s.get() != target) s->playing = false, s->weight = 0;
  StartState(*target, 1);
  target->targetWeight = 1;
}

void Animation::CrossFade(const std::string& name, float fadeSeconds) {
  const AnimationClip* clip = ClipNamed(name, "CrossFade");
  if (!clip) return;
  // Written as a negation so that NaN, like zero or a negative time, becomes a plain Play.
  if (!(fadeSeconds > 0)) {
    Play(name);
    return;
  }
  const float rate = 1.0f / fadeSeconds;
  State* target = StateOf(*clip);
  // A clip already playing keeps its time and present weight, so repeated calls only redirect the
  // fade.
  if (!target->playing) StartState(*target, 0);
  target->targetWeight = 1;
  target->fadeRate = rate;
  for (auto& s : states_) {
    if (s.get() == target || !s->playing) continue;
    s->targetWeight = 0;
    s->fadeRate = rate;
  }
}

void Animation::Stop(const std::string& name) {
  const AnimationClip* clip = ClipNamed(name, "Stop");
  if (!clip) return;
  State* s = StateOf(*clip);
  s->playing = false;
  s->weight = 0;
}

void Animation::Stop() {
  for (auto& s : states_) s->playing = false, s->weight = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationClip* clip = ClipNamed(name, "IsPlaying");
  const State* s = clip ? ExistingState(*clip) : nullptr;
  return s && s->playing;
}

bool Animation::IsPlaying() const {
  for (auto& s : states_)
    if (s->playing) return true;
  return false;
}

// A speed that is not finite becomes 0, which holds the clip still and keeps NaN out of its time.
void Animation::SetSpeed(const std::string& name, float speed) {
  if (const AnimationClip* clip = ClipNamed(name, "SetSpeed"))
    StateOf(*clip)->speed = std::isfinite(speed) ? speed : 0.0f;
}

float Animation::GetSpeed(const std::string& name) const {
  const AnimationClip* clip = ClipNamed(name, "GetSpeed");
  if (!clip) return 0;
  const State* s = ExistingState(*clip);
  return s ? s->speed : 1.0f;
}

float Animation::ClipLength(const std::string& name) const {
  const AnimationClip* clip = ClipNamed(name, "ClipLength");
  return clip ? clip->length() : 0.0f;
}

float Animation::GetTime(const std::string& name) const {
  const AnimationClip* clip = ClipNamed(name, "GetTime");
  const State* s = clip ? ExistingState(*clip) : nullptr;
  return s ? s->time : 0.0f;
}

// This is the raw fade weight, before the division by the total in Apply.
float Animation::GetWeight(const std::string& name) const {
  const AnimationClip* clip = ClipNamed(name, "GetWeight");
  const State* s = clip ? ExistingState(*clip) : nullptr;
  return s && s->playing ? s->weight : 0.0f;
}

void Animation::AddClip(AnimationClipPtr clip) {
  if (!clip) return;
  for (auto& c : clips)
    if (c && c->name == clip->name) {
      // The old record goes with its clip, because its bindings point into that clip's tracks;
      // playback and speed are lost with it. This must precede the move, which empties the pointer
      // being compared.
      std::erase_if(states_, [&](auto& s) { return s->clip == c; });
      c = std::move(clip);
      return;
    }
  clips.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : clips)
    if (c && c->name == name) return c.get();
  return nullptr;
}

void Animation::Sample(float dt) {
  bool any = false;
  for (auto& sp : states_) {
    State& s = *sp;
    if (!s.playing) continue;
    if (s.weight < s.targetWeight)
      s.weight = std::min(s.targetWeight, s.weight + s.fadeRate * dt);
    else if (s.weight > s.targetWeight)
      s.weight = std::max(s.targetWeight, s.weight - s.fadeRate * dt);
    // Both tests are needed: a clip just starting a fade-in may also have weight 0, but its target
    // is above it.
    if (s.targetWeight <= 0 && s.weight <= 0) {
      s.playing = false;  // faded out
      continue;
    }
    if (s.fresh)
      s.fresh = false;
    else
      s.time += dt * s.speed;
    const float len = s.clip->length();
    switch (s.clip->wrap) {
      case WrapMode::Loop:
        // fmod keeps the sign, so a backward step to -0.3 in a 2 s clip needs the length added,
        // giving 1.7. A clip without length stays at 0.
        s.time = len > 0 ? std::fmod(s.time, len) : 0.0f;
        if (s.time < 0) s.time += len;
        break;
      case WrapMode::Clamp:
        s.time = std::clamp(s.time, 0.0f, len);
        break;
      case WrapMode::Once:
        break;  // clamped and stopped after sampling
    }
    any = true;
  }
  if (!any) return;

  for (auto& ch : channels_) ch->sumWeight = 0, ch->sum = {};
  for (auto& sp : states_) {
    State& s = *sp;
    if (!s.playing || s.weight <= 0) continue;
    // A Once clip may have overshot by now: at 1.02 s in a 1 s clip, the sample is taken at
    // exactly 1.
    const float t = std::clamp(s.time, 0.0f, s.clip->length());
    for (const Binding& b : s.bindings) channels_[b.channel]->Add(*b.track, b.track->Sample(t), s.weight);
  }
  for (auto& ch : channels_) ch->Apply();

  // Finished clips are ended only after Apply, so that their last pose is written first. A Clamp
  // clip is not ended here and goes on holding its end pose.
  for (auto& sp : states_) {
    State& s = *sp;
    if (!s.playing || s.clip->wrap != WrapMode::Once) continue;
    const float len = s.clip->length();
    if ((s.speed >= 0 && s.time >= len) || (s.speed < 0 && s.time <= 0)) {
      s.time = std::clamp(s.time, 0.0f, len);
      s.playing = false;
      s.weight = 0;
    }
  }
}

void Animation::OnEnable() {
  if (auto* sys = world().GetSystem<AnimationSystem>()) sys->Add(*this);
  // Disabling does not stop the clips, so one that was playing carries on from where it was
  // instead of starting over.
  if (playAutomatically && !defaultClip.empty() && !IsPlaying()) Play(defaultClip);
}

void Animation::OnDisable() {
  if (auto* sys = world().GetSystem<AnimationSystem>()) sys->Remove(*this);
}

void Animation::Describe(ash::TypeBuilder<Animation>& t) {
  t.Field("clips", &Animation::clips);
  t.Field("defaultClip", &Animation::defaultClip);
  t.Field("playAutomatically", &Animation::playAutomatically);
  t.Operation("Play", &Animation::Play);
  // The cast picks the overload without a name, which stops every clip.
  t.Operation("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

}  // namespace ash
