/*
 * Turns the text of a member path into its parts and finds the object or component they name.
 * Parsing needs only the type registry, so a path can be checked before a scene exists; the Find
 * methods search the world anew on each call and keep no pointer to what they found.
 */
#include "app/MemberPath.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

// out is cleared first but may be partly filled when an error is returned, so use it only after an
// empty result.
std::string MemberPath::Parse(const std::string& text, MemberPath& out) {
  out = {};
  if (text.size() < 2 || text[0] != '/')
    return JsonText::Quote(text) +
           " is not a scene path (\"/Object/Path#Component.member\" or \"/Object/Path.member\")";
  size_t hash = text.find('#');
  if (hash != std::string::npos) {
    out.object = text.substr(0, hash);
    std::string rest = text.substr(hash + 1);
    // The first dot ends the type name: "PlayerEye.saw" splits at 9 into PlayerEye and saw.
    size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
      return JsonText::Quote(text) + " needs #Component.member after the object path";
    out.component = rest.substr(0, dot);
    out.member = rest.substr(dot + 1);
    out.type = TypeRegistry::Instance().Find(out.component);
    if (!out.type)
      return JsonText::Quote(text) + ": unknown component type " + JsonText::Quote(out.component);
  } else {
    // Object names may contain dots; the member is after the last one.
    size_t dot = text.rfind('.');
    // A dot before the last slash belongs to a parent's name, so "/A.b/C" has no member and is
    // refused.
    size_t slash = text.rfind('/');
    if (dot == std::string::npos || dot < slash || dot + 1 == text.size())
      return JsonText::Quote(text) + " needs .position, .rotation, .active or #Component.member";
    out.object = text.substr(0, dot);
    out.member = text.substr(dot + 1);
  }
  if (out.object.size() < 2 || out.object.back() == '/' || out.object.find("//") != std::string::npos)
    return JsonText::Quote(text) + ": bad object path " + JsonText::Quote(out.object);
  return {};
}

GameObject* MemberPath::FindObject(World& world) const { return world.FindByPath(object); }

Component* MemberPath::FindComponent(World& world) const {
  GameObject* obj = FindObject(world);
  if (!obj || !type) return nullptr;
  for (auto& c : obj->Components())
    if (c->Type() && c->Type()->IsA(*type)) return c.get();
  return nullptr;
}

bool MemberPath::IsBehaviourType(const TypeInfo& type) {
  // Looked up once, on the first call, and the result is kept even if it is null. The engine types
  // must therefore be registered before anything asks.
  static const TypeInfo* behaviour = TypeRegistry::Instance().Find("Behaviour");
  return behaviour && type.IsA(*behaviour);
}

std::string MemberPath::Text() const {
  return component.empty() ? object + "." + member : object + "#" + component + "." + member;
}

}  // namespace ash
