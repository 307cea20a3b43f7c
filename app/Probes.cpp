/*
 * Turns probe texts into small readers and prints what they read from a world as JSON, one object
 * per line. Probe::Parse does all the checking of a text up front, against the type registry;
 * Probe::Read then looks the object up again at each call and gives null when it is not there.
 * Missing explains such a null, while NamedIn looks for the same path in a scene's JSON. Values
 * pass through TidyNumbers on their way out.
 */
#include "app/Probes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {

using Json = nlohmann::json;

namespace {

// Members the runner reads through a component's own API, for types whose state is
// not a registered field.
struct DerivedMember {
  const char* type;
  const char* member;
  Probe::Reader read;
};

// The path is preferred and the name serves clips without one; no clip gives a JSON null.
Json ClipName(const AudioClipPtr& clip) {
  if (!clip) return nullptr;
  return clip->path().empty() ? clip->name() : clip->path();
}

const DerivedMember kDerived[] = {
    {"AudioSource", "isPlaying",
     [](const Component& c) -> Json { return static_cast<const AudioSource&>(c).isPlaying(); }},
    {"AudioSource", "playingClip",
     [](const Component& c) -> Json {
       const auto& s = static_cast<const AudioSource&>(c);
       return s.isPlaying() ? ClipName(s.playingClip()) : Json(nullptr);
     }},
    {"Animation", "playing",
     [](const Component& c) -> Json {
       // Lists only the clips that are playing, so an idle Animation reads as an empty array, not
       // as null. Empty slots in clips are skipped.
       const auto& a = static_cast<const Animation&>(c);
       Json out = Json::array();
       for (const AnimationClipPtr& clip : a.clips) {
         if (!clip || !a.IsPlaying(clip->name)) continue;
         out.push_back({{"clip", clip->name},
                        {"time", a.GetTime(clip->name)},
                        {"speed", a.GetSpeed(clip->name)},
                        {"weight", a.GetWeight(clip->name)}});
       }
       return out;
     }},
};

// The first entry whose type is the given one or a base of it, and whose member matches, wins. A
// null reader means there is no such member.
Probe::Reader DerivedReader(const TypeInfo& type, const std::string& member) {
  for (const DerivedMember& d : kDerived) {
    const TypeInfo* t = TypeRegistry::Instance().Find(d.type);
    if (t && type.IsA(*t) && member == d.member) return d.read;
  }
  return nullptr;
}

}  // namespace

// Tries the fixed forms first and treats whatever is left as a member path. out is reset at the
// start, so a probe can be parsed into again.
std::string Probe::Parse(const std::string& text, Probe& out) {
  out = {};
  out.text_ = text;
  // rfind with position 0 is a prefix test. Both prefixes are 5 characters long, hence substr(5);
  // "prefs:unsaved" does not match "pref:" because its fifth character is an s.
  if (text.rfind("time:", 0) == 0) {
    out.kind_ = Kind::Time;
    out.key_ = text.substr(5);
    if (out.key_ != "scale" && out.key_ != "deltaTime" && out.key_ != "time")
      return "\"" + text + "\": a time probe is time:scale, time:deltaTime or time:time";
    return {};
  }
  if (text.rfind("pref:", 0) == 0) {
    out.kind_ = Kind::Pref;
    out.key_ = text.substr(5);
    if (out.key_.empty()) return "\"" + text + "\": pref: needs a key, as in pref:Sen";
    return {};
  }
  if (text == "prefs:unsaved") {
    out.kind_ = Kind::PrefsUnsaved;
    return {};
  }
  std::string err = MemberPath::Parse(text, out.path_);
  if (!err.empty()) return err;
  const MemberPath& p = out.path_;
  // For a component the last condition also stores the reader it finds. It is reached only when
  // the member is neither a registered field nor "enabled", so reader_ stays empty for those.
  if (p.component.empty()) {
    if (p.member != "position" && p.member != "rotation" && p.member != "active")
      return "\"" + text + "\": an object probe is .position, .rotation or .active";
  } else if (!p.type->FindField(p.member) &&
             !(p.member == "enabled" && MemberPath::IsBehaviourType(*p.type)) &&
             !(out.reader_ = DerivedReader(*p.type, p.member))) {
    return "\"" + text + "\": " + p.component + " has no field \"" + p.member + "\"";
  }
  return {};
}

// Expects a probe that Parse accepted, so the last case of each choice needs no test: a time key
// that is neither scale nor deltaTime is time.
Json Probe::Read(World& world) const {
  switch (kind_) {
    case Kind::Time:
      if (key_ == "scale") return world.time().timeScale;
      if (key_ == "deltaTime") return world.time().deltaTime;
      return world.time().time;
    case Kind::Pref: {
      // A preference is held as an int or a float and printed as the kind it is; a key that is not
      // in the store gives null.
      const auto* v = world.prefs().Find(key_);
      if (!v) return nullptr;
      if (const int* i = std::get_if<int>(v)) return *i;
      return std::get<float>(*v);
    }
    case Kind::PrefsUnsaved:
      return world.prefs().unsaved();
    case Kind::Member:
      break;
  }
  if (path_.component.empty()) {
    GameObject* obj = path_.FindObject(world);
    if (!obj) return nullptr;
    // Reads the effective state, so an active object under an inactive parent gives false.
    if (path_.member == "active") return obj->activeInHierarchy();
    Vec3 v = path_.member == "position" ? obj->transform().position() : obj->transform().eulerAngles();
    return Json::array({v.x, v.y, v.z});
  }
  Component* c = path_.FindComponent(world);
  if (!c) return nullptr;
  // The order is that of Parse: registered field, derived reader, then the enabled flag. The field
  // is looked up on the component's actual type, which may derive from the one in the path.
  if (const FieldInfo* f = c->Type()->FindField(path_.member)) return f->toJson(*c);
  if (reader_) return reader_(*c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return nullptr;
}

// Only member probes can lack a target, so the other kinds give an empty text.
std::string Probe::Missing(World& world) const {
  if (kind_ != Kind::Member) return {};
  if (!path_.FindObject(world)) return "no object " + path_.object;
  if (!path_.component.empty() && !path_.FindComponent(world))
    return path_.object + " has no " + path_.component;
  return {};
}

// Follows the path through the nested "objects" and "children" arrays of the scene's JSON, one
// name per level, and then looks for the component type. No world is needed, and other kinds of
// probe give false.
bool Probe::NamedIn(const Json& scene) const {
  if (kind_ != Kind::Member || !scene.is_object() || !scene.contains("objects")) return false;
  const Json* level = &scene["objects"];
  const Json* found = nullptr;
  size_t at = 1;  // past the leading '/'
  // For "/Player/Camera", 14 characters long, the first round takes Player from 1 to 7 and the
  // second Camera from 8 to 14; at is then 15 and the loop ends.
  while (at <= path_.object.size()) {
    size_t end = path_.object.find('/', at);
    if (end == std::string::npos) end = path_.object.size();
    const std::string name = path_.object.substr(at, end - at);
    found = nullptr;
    if (level->is_array())
      for (const Json& o : *level)
        if (o.is_object() && o.value("name", std::string()) == name) found = &o;
    if (!found) return false;
    level = found->contains("children") ? &(*found)["children"] : nullptr;
    at = end + 1;
    // An object without children may only be the last name in the path. This return also keeps the
    // null level from being read in another round.
    if (!level && at <= path_.object.size()) return false;
  }
  if (!found) return false;
  if (path_.component.empty()) return true;
  if (!found->contains("components") || !(*found)["components"].is_array()) return false;
  for (const Json& c : (*found)["components"]) {
    const TypeInfo* t = c.is_object() && c.contains("type") && c["type"].is_string()
                            ? TypeRegistry::Instance().Find(c["type"].get<std::string>())
                            : nullptr;
    // A derived type counts, just as it does in MemberPath::FindComponent.
    if (t && t->IsA(*path_.type)) return true;
  }
  return false;
}

// A text that does not parse leaves the list as it was.
std::string Probes::Add(const std::string& text) {
  Probe p;
  std::string err = Probe::Parse(text, p);
  if (err.empty()) probes_.push_back(std::move(p));
  return err;
}

void Probes::Print(World& world, std::ostream& out) const {
  // Frame times are floats summed in double; microseconds hide the float noise.
  double t = std::round(world.time().unscaledTime * 1e6) / 1e6;
  for (const Probe& p : probes_) {
    out << "{\"t\":" << Json(t).dump() << ",\"frame\":" << world.time().frameCount
        << ",\"path\":" << Json(p.text()).dump() << ",\"value\":" << TidyNumbers(p.Read(world)).dump()
        << "}\n";
  }
  // Flushed once per call, so the lines of this frame are out before the run goes on.
  out.flush();
}

// Rebuilds a value with its numbers in short form, going down into arrays and objects. Integers,
// strings, booleans and null come back unchanged, and NaN and infinity become null, as JSON has no
// way to write them.
Json TidyNumbers(const Json& value) {
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return nullptr;
    float f = float(d) + 0.0f;         // no "-0.0"
    if (double(f) != d) return value;  // a true double keeps its digits
    char buf[64];
    // to_chars gives the shortest digits that read back as the same float, and no terminator,
    // which strtod needs. 0.1f widened to double would print as 0.10000000149011612; here it
    // becomes "0.1" and then the double 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
  }
  if (value.is_array() || value.is_object()) {
    Json out = value;
    for (auto& e : out) e = TidyNumbers(e);
    return out;
  }
  return value;
}

}  // namespace ash
