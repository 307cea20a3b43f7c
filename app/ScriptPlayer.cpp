/*
 * Turns a JSON script into a list of events sorted by time and plays them as the clock passes
 * them. What an event does is left to a table of kinds shared by all players, which must be filled
 * before a script is loaded, since loading looks up and checks every event against it. After that
 * next_ is the only playing state: it moves forward through the list and goes back to 0 on a new
 * load.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Assert.h"
#include "engine/core/JsonText.h"

namespace ash {

using Json = nlohmann::json;

namespace {
// Built on first use, so kinds can be added during static initialisation whatever the order of the
// source files.
std::map<std::string, ScriptEventKind>& Kinds() {
  static std::map<std::string, ScriptEventKind> kinds;
  return kinds;
}
// Slack for comparing event times with frame times summed from floats.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void ScriptPlayer::AddKind(const std::string& key, ScriptEventKind kind) {
  ASH_ASSERT(!Kinds().count(key), "a script event kind is added twice");
  Kinds()[key] = std::move(kind);
}

std::vector<std::string> ScriptPlayer::KindNames() {
  std::vector<std::string> names;
  for (auto& [name, _] : Kinds()) names.push_back(name);
  return names;
}

std::string ScriptPlayer::OnlyMembers(const Json& event, std::initializer_list<const char*> members) {
  for (auto& [key, _] : event.items()) {
    if (key == "t") continue;
    bool known = false;
    for (const char* m : members) known |= key == m;
    if (!known) return "unexpected member " + JsonText::Quote(key);
  }
  return {};
}

Result<> ScriptPlayer::PlayNow(World& world, const Json& event) {
  std::string kind;
  for (auto& [key, _] : event.items())
    if (Kinds().count(key)) kind = key;
  std::string err = kind.empty() ? "no event kind" : "";
  // check may be empty, and calling an empty std::function throws, so it is tested first.
  if (err.empty() && Kinds()[kind].check) err = Kinds()[kind].check(event);
  if (err.empty()) err = Kinds()[kind].run(world, event);
  if (!err.empty()) return Fail(err);
  return Ok();
}

Result<> ScriptPlayer::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("script " + path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return LoadJson(text.str(), path);
}

Result<> ScriptPlayer::LoadJson(const std::string& text, const std::string& file) {
  file_ = file;
  events_.clear();
  next_ = 0;
  // Drops the events read so far, so a script with a fault in its third event does not leave two
  // to play.
  auto fail = [&](const std::string& msg) -> Result<> {
    events_.clear();
    return Fail("script " + file + ": " + msg);
  };
  Json doc;
  if (Result<> parsed = JsonText::Parse(text, doc); !parsed) return fail(parsed.error());
  if (!doc.is_array()) return fail("a script is a JSON array of events");
  std::string known;
  for (auto& n : KindNames()) known += (known.empty() ? "" : ", ") + n;
  for (size_t i = 0; i < doc.size(); ++i) {
    const Json& e = doc[i];
    std::string where = "event " + std::to_string(i + 1);
    if (!e.is_object()) return fail(where + ": an event is a JSON object");
    auto t = e.find("t");
    // The order matters: get<double> throws on a value that is not a number, so the type is tested
    // first.
    if (t == e.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
      return fail(where + ": \"t\" must be a number of seconds >= 0");
    where += " (t=" + t->dump() + ")";
    std::string kind;
    for (auto& [key, _] : e.items()) {
      if (!Kinds().count(key)) continue;
      if (!kind.empty())
        return fail(where + ": one event has one kind, got " + JsonText::Quote(kind) + " and " +
                    JsonText::Quote(key));
      kind = key;
    }
    if (kind.empty()) return fail(where + ": no event kind (known: " + known + ")");
    if (auto& check = Kinds()[kind].check) {
      std::string err = check(e);
      if (!err.empty()) return fail(where + ": " + err);
    }
    // The event is copied because doc ends with this function. Sharing the copy lets the sort move
    // events without copying JSON again.
    events_.push_back({t->get<double>(), i + 1, kind, std::make_shared<const nlohmann::json>(e)});
  }
  // Must be stable to keep file order among equal times: times 2, 1, 1 play as events 2, 3, 1.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  return Ok();
}

std::string ScriptPlayer::Where(const Event& e) const {
  return "script " + file_ + ": event " + std::to_string(e.index) + " (t=" + (*e.json)["t"].dump() + ")";
}

Result<> ScriptPlayer::PlayDue(World& world, double now) {
  // With the slack, an event at 0.3 is due when the summed frame times give 0.2999995.
  while (next_ < events_.size() && events_[next_].t <= now + kTimeEpsilon) {
    // Moves on before running, so an event that fails counts as played and is not tried again.
    const Event& e = events_[next_++];
    std::string err = Kinds()[e.kind].run(world, *e.json);
    if (!err.empty()) return Fail(Where(e) + ": " + err);
  }
  return Ok();
}

}  // namespace ash
