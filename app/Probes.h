#pragma once
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/MemberPath.h"

namespace ash {

class World;

// Values read by path for the runner's output: a component field
// ("/Player#FirstPersonController.speed") or an object's position, rotation (world
// Euler angles in degrees) or active flag (active in the hierarchy).
class Probe {
 public:
  // Returns an error message, empty when the path is well formed and its component
  // type has that field.
  static std::string Parse(const std::string& text, Probe& out);
  // Current value; null while the object or the component is absent.
  nlohmann::json Read(World& world) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  MemberPath path_;
};

class Probes {
 public:
  std::string Add(const std::string& text);
  bool empty() const { return probes_.empty(); }
  const std::vector<Probe>& all() const { return probes_; }
  // One line per probe: {"t":…,"frame":…,"path":…,"value":…}, t in unscaled seconds.
  void Print(World& world, std::ostream& out) const;

 private:
  std::vector<Probe> probes_;
};

// Floats are printed with the shortest text that reads back as the same float, so
// 0.1f prints as 0.1 and not as its double expansion.
nlohmann::json TidyNumbers(const nlohmann::json& value);

}  // namespace ash
