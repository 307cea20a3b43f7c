#include "app/Probes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

using Json = nlohmann::json;

std::string Probe::Parse(const std::string& text, Probe& out) {
  out.text_ = text;
  std::string err = MemberPath::Parse(text, out.path_);
  if (!err.empty()) return err;
  const MemberPath& p = out.path_;
  if (p.component.empty()) {
    if (p.member != "position" && p.member != "rotation" && p.member != "active")
      return "\"" + text + "\": an object probe is .position, .rotation or .active";
  } else if (!p.type->FindField(p.member) &&
             !(p.member == "enabled" && MemberPath::IsBehaviourType(*p.type))) {
    return "\"" + text + "\": " + p.component + " has no field \"" + p.member + "\"";
  }
  return {};
}

Json Probe::Read(World& world) const {
  if (path_.component.empty()) {
    GameObject* obj = path_.FindObject(world);
    if (!obj) return nullptr;
    if (path_.member == "active") return obj->activeInHierarchy();
    Vec3 v = path_.member == "position" ? obj->transform().position() : obj->transform().eulerAngles();
    return Json::array({v.x, v.y, v.z});
  }
  Component* c = path_.FindComponent(world);
  if (!c) return nullptr;
  if (const FieldInfo* f = c->Type()->FindField(path_.member)) return f->toJson(*c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return nullptr;
}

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
  out.flush();
}

Json TidyNumbers(const Json& value) {
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return nullptr;
    float f = float(d) + 0.0f;         // no "-0.0"
    if (double(f) != d) return value;  // a true double keeps its digits
    char buf[64];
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
