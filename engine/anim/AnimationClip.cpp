/*
 * Builds, parses, loads and samples keyframed clips. Clips made in code go through the Add
 * functions, which clamp and sort their keys; JSON goes through FromJson, which checks instead of
 * repairing and stops at the first fault. Both routes leave keys in time order, which length and
 * Track::Sample depend on. Load puts the world's asset store in front of FromJson, so a path
 * loaded again gives the shared clip. The field traits at the end let a field hold a clip by path,
 * inline or as null.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimFieldTraits.h"
#include "engine/core/JsonText.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"

namespace ash {

namespace {

using Json = nlohmann::json;

// Values of every kind share one four-float layout. Unused places are 0, so Sample can interpolate
// all four without knowing how many count.
std::array<float, 4> Pack(Vec3 v) { return {v.x, v.y, v.z, 0}; }
std::array<float, 4> Pack(Quat q) { return {q.x, q.y, q.z, q.w}; }
std::array<float, 4> Pack(float f) { return {f, 0, 0, 0}; }

// Brings keys given in any order into the sorted form Sample needs. Negative times become 0, and
// the stable sort keeps keys of equal time in the caller's order: times 1 (a), -0.5 (b), 1 (c)
// come out as b at 0, then a, then c.
template <typename V>
std::vector<AnimationClip::Key> MakeKeys(std::vector<std::pair<float, V>> keys) {
  std::vector<AnimationClip::Key> out;
  for (auto& [t, v] : keys) out.push_back({std::max(0.0f, t), Pack(v)});
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
  return out;
}

// Drops the folders and the last extension only: "assets/clips/door.json" gives "door",
// "door.open.json" gives "door.open".
std::string ClipNameFromPath(const std::string& file) { return std::filesystem::path(file).stem().string(); }

}  // namespace

// Looks at the last key of each track only, which is the latest because keys are sorted.
float AnimationClip::length() const {
  float len = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
  return len;
}

// A track without keys gives all zeros. The two range checks hold the end values and also
// guarantee that the search below finds a key on both sides of t.
std::array<float, 4> AnimationClip::Track::Sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than t. With keys at 0, 1, 1 and 2, t = 1 picks the second
  // key at 1 as the start, so two keys at one time make a clean jump to the later value.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  // Share of the way from a to b: keys (1 s, 10) and (3 s, 20) at t = 1.5 give f = 0.25 and the
  // value 12.5.
  float f = span > 0 ? (t - a.time) / span : 1.0f;
  if (property == Property::QuatRotation) {
    Quat q = Quat::Slerp({a.value[0], a.value[1], a.value[2], a.value[3]},
                         {b.value[0], b.value[1], b.value[2], b.value[3]}, f);
    return {q.x, q.y, q.z, q.w};
  }
  std::array<float, 4> out;
  for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
  return out;
}

// As with the other Add functions, the returned reference points into the tracks vector, so adding
// another track may invalidate it.
AnimationClip::Track& AnimationClip::AddPositionTrack(std::string path,
                                                      std::vector<std::pair<float, Vec3>> keys) {
  tracks.push_back({std::move(path), Property::Position, {}, {}, MakeKeys(std::move(keys))});
  return tracks.back();
}

AnimationClip::Track& AnimationClip::AddEulerTrack(std::string path,
                                                   std::vector<std::pair<float, Vec3>> keys) {
  tracks.push_back({std::move(path), Property::EulerRotation, {}, {}, MakeKeys(std::move(keys))});
  return tracks.back();
}

AnimationClip::Track& AnimationClip::AddRotationTrack(std::string path,
                                                      std::vector<std::pair<float, Quat>> keys) {
  // Slerp expects unit quaternions, so they are normalized once here rather than at each sample.
  for (auto& k : keys) k.second = k.second.Normalized();
  tracks.push_back({std::move(path), Property::QuatRotation, {}, {}, MakeKeys(std::move(keys))});
  return tracks.back();
}

AnimationClip::Track& AnimationClip::AddScaleTrack(std::string path,
                                                   std::vector<std::pair<float, Vec3>> keys) {
  tracks.push_back({std::move(path), Property::Scale, {}, {}, MakeKeys(std::move(keys))});
  return tracks.back();
}

// Splits at the first dot: "AudioSource.volume" gives component "AudioSource" and field "volume".
// Without a dot the whole text becomes the component and the field stays empty; unlike FromJson,
// nothing is rejected here.
AnimationClip::Track& AnimationClip::AddFloatTrack(std::string path, const std::string& property,
                                                   std::vector<std::pair<float, float>> keys) {
  size_t dot = property.find('.');
  Track t{std::move(path), Property::Float, property.substr(0, dot),
          dot == std::string::npos ? std::string() : property.substr(dot + 1), MakeKeys(std::move(keys))};
  tracks.push_back(std::move(t));
  return tracks.back();
}

Result<std::shared_ptr<AnimationClip>> AnimationClip::FromJson(const Json& j, const std::string& file) {
  std::string where;
  // Prefixes each message with the source and the place reached so far, so where has to be updated
  // before the checks it describes.
  auto fail = [&](const std::string& msg) -> Result<std::shared_ptr<AnimationClip>> {
    return Fail(file + ": " + (where.empty() ? "" : where + ": ") + msg);
  };
  if (!j.is_object()) return fail(detail::Expected("a clip object", j));
  auto clip = std::make_shared<AnimationClip>();
  // A default that a "name" key replaces below.
  clip->name = ClipNameFromPath(file);
  for (auto& [key, value] : j.items()) {
    where = key;
    if (key == "name") {
      if (!value.is_string() || value.get<std::string>().empty())
        return fail(detail::Expected("a clip name", value));
      clip->name = value.get<std::string>();
    } else if (key == "wrap") {
      std::string w = value.is_string() ? value.get<std::string>() : "";
      if (w == "once")
        clip->wrap = WrapMode::Once;
      else if (w == "loop")
        clip->wrap = WrapMode::Loop;
      else if (w == "clamp")
        clip->wrap = WrapMode::Clamp;
      else
        return fail("expected \"once\", \"loop\" or \"clamp\", got " +
                    (value.is_string() ? JsonText::Quote(w) : detail::JsonTypeName(value)));
    } else if (key != "tracks") {
      // Unknown keys are errors, so a misspelt "wrap" cannot silently leave the clip on its
      // default.
      return fail("unknown clip key (expected name, wrap, tracks)");
    }
  }
  // Looked up after the loop because a missing "tracks" is an error too, which walking the present
  // keys would not notice.
  auto tracksIt = j.find("tracks");
  where = "tracks";
  if (tracksIt == j.end() || !tracksIt->is_array()) return fail("a clip needs an array \"tracks\"");
  for (size_t ti = 0; ti < tracksIt->size(); ++ti) {
    const Json& tj = (*tracksIt)[ti];
    where = "tracks[" + std::to_string(ti) + "]";
    if (!tj.is_object()) return fail(detail::Expected("a track object", tj));
    for (auto& [key, _] : tj.items())
      if (key != "path" && key != "property" && key != "keys")
        return fail("unknown track key \"" + key + "\"");
    Track track;
    if (auto p = tj.find("path"); p != tj.end()) {
      if (!p->is_string()) return fail("path: " + detail::Expected("a relative object path", *p));
      track.path = p->get<std::string>();
      if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/'))
        return fail("path: \"" + track.path + "\" must be relative, like \"Head\" or \"Body/Head\"");
    }
    auto prop = tj.find("property");
    if (prop == tj.end() || !prop->is_string()) return fail("a track needs a string \"property\"");
    std::string property = prop->get<std::string>();
    // Numbers per key value: 3 for the transform properties, 1 for a component field.
    size_t width = 3;
    if (property == "position")
      track.property = Property::Position;
    else if (property == "scale")
      track.property = Property::Scale;
    else if (property == "rotation")
      track.property = Property::EulerRotation;  // may turn quaternion below
    else {
      size_t dot = property.find('.');
      // Both sides of the dot must be non-empty, so ".volume" and "AudioSource." fail here.
      if (dot == std::string::npos || dot == 0 || dot + 1 == property.size())
        return fail("property: \"" + property +
                    "\" is not position, rotation, scale or a component field like \"AudioSource.volume\"");
      track.property = Property::Float;
      track.component = property.substr(0, dot);
      track.field = property.substr(dot + 1);
      width = 1;
    }
    auto keys = tj.find("keys");
    if (keys == tj.end() || !keys->is_array() || keys->empty())
      return fail("a track needs a non-empty array \"keys\"");
    for (size_t ki = 0; ki < keys->size(); ++ki) {
      const Json& kj = (*keys)[ki];
      where = "tracks[" + std::to_string(ti) + "].keys[" + std::to_string(ki) + "]";
      if (!kj.is_object() || !kj.contains("t") || !kj.contains("v") || kj.size() != 2)
        return fail("expected a key {\"t\": seconds, \"v\": value}");
      const Json& t = kj["t"];
      const Json& v = kj["v"];
      Key key;
      if (!detail::ReadFloat(t, key.time).empty() || key.time < 0)
        return fail("t: expected a time in seconds >= 0 (at most 1e6)");
      // Equal times pass, which allows jumps. Out-of-order keys are refused, not sorted as
      // MakeKeys would do.
      if (!track.keys.empty() && key.time < track.keys.back().time)
        return fail("keys must be sorted by time");
      if (width == 1) {
        if (std::string err = detail::ReadFloat(v, key.value[0]); !err.empty()) return fail("v: " + err);
      } else {
        // The first key settles the form of a rotation track: four numbers make it quaternion,
        // anything else leaves it Euler. Later keys must match, since the two forms interpolate
        // differently.
        if (ki == 0 && track.property == Property::EulerRotation && v.is_array() && v.size() == 4)
          track.property = Property::QuatRotation;
        if (track.property == Property::QuatRotation) {
          std::string err =
              detail::ReadFloats(v, key.value.data(), 4, "a quaternion [x, y, z, w], as in the first key");
          if (!err.empty()) return fail("v: " + err);
          Quat raw{key.value[0], key.value[1], key.value[2], key.value[3]};
          // Written as a negated comparison so that a NaN sum fails as well as one near zero,
          // which could not be normalized.
          if (!(raw.x * raw.x + raw.y * raw.y + raw.z * raw.z + raw.w * raw.w > 1e-12f))
            return fail("v: a quaternion of length 0 is no rotation");
          Quat q = raw.Normalized();
          key.value = {q.x, q.y, q.z, q.w};
        } else {
          const char* what = track.property == Property::EulerRotation
                                 ? "Euler angles [x, y, z] in degrees, as in the first key"
                                 : "an array of 3 numbers";
          std::string err = detail::ReadFloats(v, key.value.data(), 3, what);
          if (!err.empty()) return fail("v: " + err);
        }
      }
      track.keys.push_back(key);
    }
    clip->tracks.push_back(std::move(track));
  }
  return clip;
}

// The "animclip:" prefix keeps clips apart from other assets stored under the same path, which the
// static cast of a cached entry relies on. A failed load stores nothing, so the next call reads
// the file again.
Result<std::shared_ptr<AnimationClip>> AnimationClip::Load(World& world, const std::string& relativePath) {
  const std::string key = "animclip:" + relativePath;
  if (auto cached = world.FindAsset(key)) return std::static_pointer_cast<AnimationClip>(cached);
  Result<std::string> path = world.ResolveDataPath(relativePath);
  if (!path) return Fail("clip " + path.error());
  Json doc;
  if (Result<> read = JsonText::ReadFile(*path, doc); !read)
    return Fail(relativePath + ": " +
                (read.error() == "file not found" ? "clip file not found" : read.error()));
  auto clip = FromJson(doc, relativePath);
  if (!clip) return clip;
  (*clip)->file = relativePath;
  world.StoreAsset(key, *clip);
  return clip;
}

std::string FieldTraits<std::shared_ptr<AnimationClip>>::FromJson(const nlohmann::json& j,
                                                                  std::shared_ptr<AnimationClip>& v,
                                                                  LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return {};
  }
  if (j.is_string()) {
    // Only a path needs a world, for its data root and asset store; inline clips and null do
    // without.
    if (!ctx.world) return "no world to load the clip in";
    auto clip = AnimationClip::Load(*ctx.world, j.get<std::string>());
    v = clip ? *clip : nullptr;
    return clip.error();
  }
  if (j.is_object()) {
    auto clip = AnimationClip::FromJson(j, "inline clip");
    v = clip ? *clip : nullptr;
    // Without this check the clip would be called "inline clip", the source text passed above, and
    // several of them on one player would share that name.
    if (v && !j.contains("name")) return "an inline clip needs a \"name\"";
    return clip.error();
  }
  return detail::Expected("a clip path (\"assets/clips/x.json\"), an inline clip object or null", j);
}

// A clip without a file is written as its name alone; its tracks are not saved.
nlohmann::json FieldTraits<std::shared_ptr<AnimationClip>>::ToJson(const std::shared_ptr<AnimationClip>& v) {
  if (!v) return nullptr;
  return v->file.empty() ? nlohmann::json(v->name) : nlohmann::json(v->file);
}

}  // namespace ash
