/*
 * Holds the component type records and answers lookups by name or type. A record names its base
 * only by type index, so Base goes back to the registry for each step up, and the Find methods,
 * IsA and AllFields climb that chain. This works because Add asserts that a base is registered
 * before the types derived from it.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

namespace ash {

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(TypeInfo info) {
  ASH_ASSERT(!Find(info.name), "a component type is registered twice");
  ASH_ASSERT(info.baseType == std::type_index(typeid(Object)) || Find(info.baseType),
             "a component type is registered before its base type");
  // Each record has its own heap allocation, so pointers from Find and All stay valid when the
  // vector grows.
  types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeInfoById(const std::type_info& type) { return TypeRegistry::Instance().Find(type); }

// Null ends every walk up the chain, whether there is no base type or the base has no record.
const TypeInfo* TypeInfo::Base() const {
  if (baseType == std::type_index(typeid(void))) return nullptr;
  return TypeRegistry::Instance().Find(baseType);
}

// Searches from the most derived type upward, so a field hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& o : t->operations)
      if (o.name == n) return &o;
  return nullptr;
}

const SequenceInfo* TypeInfo::FindSequence(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& s : t->sequences)
      if (s.name == n) return &s;
  return nullptr;
}

// Compares addresses, so other must be the registry's own record, not a copy.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  // The recursion puts the root type's fields first and this type's last.
  if (const TypeInfo* b = Base()) out = b->AllFields();
  for (auto& f : fields) out.push_back(&f);
  return out;
}

}  // namespace ash
