#pragma once
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/MemberPath.h"

namespace ash {

class Component;
class World;

// Values read by path for the runner's output:
//   "/Player#FirstPersonController.speed"  a component field (or a read-only member)
//   "/Player.position"                     an object's position, rotation (world Euler
//                                          degrees) or active flag (in the hierarchy)
//   "/Mom#AudioSource.isPlaying"           runner-side members: an audio source's
//   "/Mom#AudioSource.playingClip"         playing state and sounding clip, a clip
//   "/Mom#Animation.playing"               player's playing clips with time and speed
//   "time:scale", "time:deltaTime", "time:time"   the time scale, the frame's scaled
//                                          time and the scaled time since start
//   "pref:KEY", "prefs:unsaved"            a stored preference (null when absent),
//                                          and whether the store changed since it was
//                                          last saved
class Probe {
 public:
  // Returns an error message, empty when the text is well formed and its component
  // type has that member.
  static std::string Parse(const std::string& text, Probe& out);
  // Current value; null while the object or the component is absent.
  nlohmann::json Read(World& world) const;
  // Empty when the probe's object and component exist now; else what is missing.
  std::string Missing(World& world) const;
  // Whether a scene file (its parsed JSON) has the probe's object and component, so
  // that a probe of a scene the run goes on to load is no typo.
  bool NamedIn(const nlohmann::json& scene) const;
  const std::string& text() const { return text_; }

  using Reader = nlohmann::json (*)(const Component&);

 private:
  enum class Kind { Member, Time, Pref, PrefsUnsaved };
  Kind kind_ = Kind::Member;
  std::string text_;
  std::string key_;  // time member or preference key
  MemberPath path_;
  Reader reader_ = nullptr;  // a runner-side member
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
