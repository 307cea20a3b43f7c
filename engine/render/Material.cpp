/*
 * Reads and writes materials as JSON and hands them out to fields. The field reader takes null, an
 * inline object or a file path. Inline objects go straight to Material::FromJson, while a path
 * first looks in the world's asset store and parses the file on a miss. The stored material acts
 * as a master that is cloned for each field, so a change made through one field does not show in
 * another. Errors travel as strings, and an empty string means success.
 */
#include "engine/render/Material.h"

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"

namespace ash {

// Looks up with find, so asking for an absent name returns the fallback and adds no entry.
float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

Result<std::shared_ptr<Material>> Material::FromJson(const nlohmann::json& j, LoadContext& ctx) {
  auto fail = [&](const std::string& key, const std::string& msg) -> Result<std::shared_ptr<Material>> {
    return Fail("material " + key + ": " + msg);
  };
  if (!j.is_object()) return fail("", detail::Expected("an object", j));
  auto m = std::make_shared<Material>();
  for (auto& [key, value] : j.items()) {
    std::string err;
    if (key == "shader") {
      err = FieldTraits<std::string>::FromJson(value, m->shader, ctx);
      // The name is checked only once it has been read as a string, so a type error is not hidden
      // by the unknown shader message.
      if (err.empty() && m->shader != "standard" && m->shader != "unlit" && m->shader != "sky" &&
          m->shader != "cutout")
        err = "unknown shader \"" + m->shader + "\" (standard, unlit, sky, cutout)";
    } else if (key == "color") {
      err = FieldTraits<Color>::FromJson(value, m->color, ctx);
    } else if (key == "horizonColor") {
      err = FieldTraits<Color>::FromJson(value, m->horizonColor, ctx);
    } else if (key == "emission") {
      err = FieldTraits<Color>::FromJson(value, m->emission, ctx);
    } else if (key == "mainTexture") {
      err = FieldTraits<TexturePtr>::FromJson(value, m->mainTexture, ctx);
    } else if (key == "mainTextureScale") {
      err = FieldTraits<Vec2>::FromJson(value, m->mainTextureScale, ctx);
    } else if (key == "mainTextureOffset") {
      err = FieldTraits<Vec2>::FromJson(value, m->mainTextureOffset, ctx);
    } else if (key == "floats") {
      if (!value.is_object())
        err = detail::Expected("an object of name: number", value);
      else
        for (auto& [name, f] : value.items()) {
          float number;
          if (std::string e = detail::ReadFloat(f, number); !e.empty()) {
            // Puts the entry's name in front, and fail later adds the outer key, giving: material
            // "floats": "_Rotation": and the reason.
            err = JsonText::Quote(name) + ": " + e;
            break;
          }
          m->SetFloat(name, number);
        }
    } else {
      err = "unknown key";
    }
    if (!err.empty()) return fail("\"" + key + "\"", err);
  }
  return m;
}

nlohmann::json Material::ToJson() const {
  nlohmann::json j;
  j["shader"] = shader;
  j["color"] = FieldTraits<Color>::ToJson(color);
  j["mainTexture"] = FieldTraits<TexturePtr>::ToJson(mainTexture);
  // Two plain numbers in braces become a JSON array, [x, y].
  j["mainTextureScale"] = {mainTextureScale.x, mainTextureScale.y};
  if (!floats_.empty()) j["floats"] = floats_;
  return j;
}

std::string FieldTraits<MaterialPtr>::FromJson(const nlohmann::json& j, MaterialPtr& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  if (j.is_object()) {
    Result<MaterialPtr> m = Material::FromJson(j, ctx);
    // A failed inline object leaves the field null, whereas a path that fails leaves v as it was.
    v = m ? *m : nullptr;
    return m.error();
  }
  if (!j.is_string()) return detail::Expected("a material file path, an inline material object or null", j);
  std::string path = j.get<std::string>();

  // Files are parsed once per world; each field gets its own copy.
  std::string key = "material:" + path;
  World& world = *ctx.world;
  // The "material:" prefix keeps these keys apart from the "mesh:" ones, which matters because the
  // cast below does not check the stored type.
  if (auto found = world.FindAsset(key)) {
    v = std::static_pointer_cast<Material>(found)->Clone();
    return {};
  }
  Result<std::string> file = world.ResolveDataPath(path);
  if (!file) return "material " + file.error();
  nlohmann::json doc;
  if (Result<> read = JsonText::ReadFile(*file, doc); !read)
    return "cannot read material \"" + path + "\": " + read.error();
  Result<MaterialPtr> m = Material::FromJson(doc, ctx);
  if (!m) return path + ": " + m.error();
  // Stored only after a full parse, so a faulty file is read again on the next request. Clone
  // copies the texture pointer, so the copies still share the texture.
  world.StoreAsset(key, *m);
  v = (*m)->Clone();
  return {};
}

}  // namespace ash
