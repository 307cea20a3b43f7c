#pragma once
// What scene files and by-name calls see of a component type: its fields with their kinds
// in declaration order, and the operations and sequences reached by name.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace ash::test {

struct TypeContract {
  const char* type;
  std::vector<std::string> fields;  // "name: kind"
  std::vector<std::string> operations;
  std::vector<std::string> sequences;
};

enum class Arity { kAny, kNone };

// Every listed type is registered with exactly these fields; each operation is found
// (and takes no argument with Arity::kNone), each sequence is found.
inline void ExpectContracts(std::span<const TypeContract> contracts, Arity arity = Arity::kAny) {
  for (const TypeContract& c : contracts) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = TypeRegistry::Instance().Find(c.type);
    if (!type) {
      ADD_FAILURE() << "not registered";
      continue;
    }
    std::vector<std::string> fields;
    for (const FieldInfo& f : type->fields) fields.push_back(f.name + ": " + f.typeName);
    EXPECT_EQ(fields, c.fields);
    for (const std::string& op : c.operations) {
      const OperationInfo* info = type->FindOperation(op);
      EXPECT_NE(info, nullptr) << op;
      if (info && arity == Arity::kNone) {
        EXPECT_EQ(info->arity, 0) << op;
      }
    }
    for (const std::string& seq : c.sequences) EXPECT_NE(type->FindSequence(seq), nullptr) << seq;
  }
}

}  // namespace ash::test
