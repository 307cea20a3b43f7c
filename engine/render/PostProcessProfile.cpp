/*
 * Converts a post-processing profile to and from JSON. FromJson goes through the settings groups,
 * and for each one a Group helper reads the known keys into a new profile and then rejects unknown
 * ones. The first error ends the reading and is returned as text, with an empty string for
 * success. ToJson writes the same three groups in the same layout, so its output can be read back.
 */
#include "engine/render/PostProcessProfile.h"

#include "engine/render/RenderFieldTraits.h"

namespace ash {

namespace {
// Reads the listed keys of one settings group; unknown keys are faults.
struct Group {
  const nlohmann::json& j;
  std::string name;
  // The first fault found. Once set, later Key calls do nothing, so a whole chain can run without
  // checks in between.
  std::string error;
  LoadContext& ctx;
  template <typename T>
  Group& Key(const char* key, T& out) {
    if (!error.empty()) return *this;
    // An absent key leaves out at its default. A bad value is reported with its full place, such
    // as "vignette.intensity: " and the reason.
    if (auto it = j.find(key); it != j.end()) {
      std::string e = FieldTraits<T>::FromJson(*it, out, ctx);
      if (!e.empty()) error = name + "." + key + ": " + e;
    }
    return *this;
  }
  // Ends the chain: it returns an earlier Key error if there is one, and otherwise looks for stray
  // keys. The list must repeat the names passed to Key, or a valid key would be refused.
  std::string Unknown(std::initializer_list<const char*> known) {
    if (!error.empty()) return error;
    for (auto& [k, _] : j.items()) {
      bool ok = false;
      for (const char* kk : known) ok = ok || k == kk;
      if (!ok) return name + ": unknown key \"" + k + "\"";
    }
    return {};
  }
};
}  // namespace

std::string FieldTraits<PostProcessProfilePtr>::FromJson(const nlohmann::json& j, PostProcessProfilePtr& v,
                                                         LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  if (!j.is_object()) return detail::Expected("a post-processing profile object", j);
  auto p = std::make_shared<PostProcessProfile>();
  for (auto& [key, value] : j.items()) {
    // A null group is refused too; to keep a group's defaults, leave it out or give an empty
    // object.
    if (!value.is_object()) return key + ": " + detail::Expected("an object", value);
    std::string err;
    if (key == "colorGrading") {
      // The braces follow Group's member order: JSON, name, empty error, context.
      Group g{value, key, {}, ctx};
      err = g.Key("enabled", p->colorGrading.enabled)
                .Key("contrast", p->colorGrading.contrast)
                .Unknown({"enabled", "contrast"});
    } else if (key == "vignette") {
      Group g{value, key, {}, ctx};
      err = g.Key("enabled", p->vignette.enabled)
                .Key("intensity", p->vignette.intensity)
                .Key("smoothness", p->vignette.smoothness)
                .Unknown({"enabled", "intensity", "smoothness"});
    } else if (key == "depthOfField") {
      Group g{value, key, {}, ctx};
      err = g.Key("enabled", p->depthOfField.enabled)
                .Key("focusDistance", p->depthOfField.focusDistance)
                .Key("aperture", p->depthOfField.aperture)
                .Key("focalLength", p->depthOfField.focalLength)
                .Unknown({"enabled", "focusDistance", "aperture", "focalLength"});
    } else {
      err = "unknown settings group \"" + key + "\" (colorGrading, vignette, depthOfField)";
    }
    if (!err.empty()) return err;
  }
  // Assigned only after each group has been read, so a failure leaves the field's former profile
  // in place.
  v = p;
  return {};
}

nlohmann::json FieldTraits<PostProcessProfilePtr>::ToJson(const PostProcessProfilePtr& v) {
  // Becomes JSON null, which FromJson turns back into an empty pointer.
  if (!v) return nullptr;
  return {{"colorGrading", {{"enabled", v->colorGrading.enabled}, {"contrast", v->colorGrading.contrast}}},
          {"vignette",
           {{"enabled", v->vignette.enabled},
            {"intensity", v->vignette.intensity},
            {"smoothness", v->vignette.smoothness}}},
          {"depthOfField",
           {{"enabled", v->depthOfField.enabled},
            {"focusDistance", v->depthOfField.focusDistance},
            {"aperture", v->depthOfField.aperture},
            {"focalLength", v->depthOfField.focalLength}}}};
}

}  // namespace ash
