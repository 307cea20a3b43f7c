/*
 * Keeps the ordered list of engine systems and checks it as it grows. Add runs Check on the list
 * with the new entry already in place, so a clash with an earlier entry shows up there, and Slot
 * can take the first match for a type.
 */
#include "engine/core/System.h"

#include "engine/core/Assert.h"

namespace ash {

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::Physics:
      return "Physics";
    case FramePhase::Agents:
      return "Agents";
    case FramePhase::Animation:
      return "Animation";
    case FramePhase::Constraints:
      return "Constraints";
    case FramePhase::Render:
      return "Render";
    case FramePhase::Audio:
      return "Audio";
  }
  return "?";
}

SystemRegistry& SystemRegistry::Instance() {
  static SystemRegistry registry;
  return registry;
}

// Works on a copy, so entries_ changes only after the assertion.
void SystemRegistry::Add(Entry entry) {
  std::vector<Entry> next = entries_;
  next.push_back(std::move(entry));
  std::string fault = Check(next);
  ASH_ASSERT(fault.empty(), fault.c_str());
  entries_ = std::move(next);
}

// An index stays valid once handed out, because Add only appends.
int SystemRegistry::Slot(const std::type_info& type) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].type == std::type_index(type)) return int(i);
  return -1;
}

std::string SystemRegistry::Check(const std::vector<Entry>& entries) {
  // Each system owns one slot: GetSystem would find only the first of a type, and a
  // second entry would run it twice a phase.
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    for (size_t j = 0; j < i; ++j)
      if (entries[j].type == e.type || entries[j].name == e.name)
        return e.name + " shares a slot with " + entries[j].name + " (listed twice)";
    // Phases must strictly rise in enum order: {Input, Render} passes, while {Render, Input} and
    // {Input, Input} are both faults.
    for (size_t p = 1; p < e.phases.size(); ++p)
      if (e.phases[p] <= e.phases[p - 1]) return e.name + " lists its phases out of frame order";
  }
  return {};
}

}  // namespace ash
