#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

class World;

// One kind of script event, named by the member that marks it ("call", "set", "pref").
// The app's kinds are added by RegisterApp (AppRegistry.h).
struct ScriptEventKind {
  // Checks an event when the script is read, before the scene exists; returns an
  // error message, empty when fine. May be empty.
  std::function<std::string(const nlohmann::json& event)> check;
  // Plays the event between two frames; returns an error message, empty when fine.
  std::function<std::string(World& world, const nlohmann::json& event)> run;
};

// The timed events of a runner script: a JSON array of objects, each with "t" in
// unscaled seconds and exactly one event-kind member. An event plays before the first
// frame that starts at or after its time; events of equal time play in file order.
class ScriptPlayer {
 public:
  // A key added twice is a bug.
  static void AddKind(const std::string& key, ScriptEventKind kind);
  // Registered kind names, sorted.
  static std::vector<std::string> KindNames();
  // Error text when event has members other than "t" and these; empty when fine.
  static std::string OnlyMembers(const nlohmann::json& event, std::initializer_list<const char*> members);

  // Checks and plays one event at once, whatever its "t" (a route's steps).
  static Result<> PlayNow(World& world, const nlohmann::json& event);

  // Reads and checks the whole script; on error names the file and the event.
  Result<> LoadFile(const std::string& path);
  Result<> LoadJson(const std::string& text, const std::string& file);

  // Plays every event due by unscaled time now; stops at the first one that fails.
  Result<> PlayDue(World& world, double now);
  size_t EventCount() const { return events_.size(); }
  size_t PlayedCount() const { return next_; }

 private:
  struct Event {
    double t;
    size_t index;  // 1-based position in the file, for messages
    std::string kind;
    std::shared_ptr<const nlohmann::json> json;
  };
  std::string Where(const Event& e) const;

  std::string file_;
  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace ash
