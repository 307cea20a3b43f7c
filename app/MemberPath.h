#pragma once
#include <string>

namespace ash {

class Component;
class GameObject;
class World;
struct TypeInfo;

// A path into the scene as the runner's scripts and probes write it:
//   "/Player/Camera#PlayerEye.saw"   a component's member (field or operation)
//   "/Player.position"               an object's own member (position, rotation, active)
struct MemberPath {
  std::string object;              // "/Player/Camera"
  std::string component;           // "PlayerEye"; empty for an object member
  std::string member;              // "saw", "position"
  const TypeInfo* type = nullptr;  // the registered component type

  // Splits and checks the text against the type registry (not the scene); returns an
  // error message, empty when fine.
  static std::string Parse(const std::string& text, MemberPath& out);
  // The object, or null when the scene has none at that path.
  GameObject* FindObject(World& world) const;
  // The first component of the type (or a derived one) on the object, or null.
  Component* FindComponent(World& world) const;
  std::string Text() const;
  // Behaviours have the "enabled" member besides their registered fields.
  static bool IsBehaviourType(const TypeInfo& type);
};

}  // namespace ash
