#include "engine/core/System.h"

#include <typeindex>
#include <vector>

namespace ash {

struct SystemEntry {
  int order;
  SystemFactory factory;
  std::type_index type;
};

std::vector<SystemEntry>& SystemEntries() {
  static std::vector<SystemEntry> entries;
  return entries;
}

int RegisterSystem(int order, SystemFactory factory, const std::type_info& type) {
  auto& entries = SystemEntries();
  entries.push_back({order, std::move(factory), std::type_index(type)});
  return int(entries.size()) - 1;
}

int SystemSlot(const std::type_info& type) {
  auto& entries = SystemEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].type == std::type_index(type)) return int(i);
  return -1;
}

}  // namespace ash
