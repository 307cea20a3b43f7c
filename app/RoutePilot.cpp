#include "app/RoutePilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/AppRegistry.h"
#include "app/Probes.h"
#include "app/ScriptPlayer.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavPathFinder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace ash {

using Json = nlohmann::json;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRayLength = 4;       // the interaction ray
constexpr double kTapGap = 0.15;      // seconds between two taps, as a quick thumb
constexpr double kReplanEvery = 0.5;  // seconds
constexpr double kStuckSeconds = 3;   // no headway for this long: stuck
constexpr double kAimSeconds = 4;     // to bring a target under the centre ray
constexpr float kDoorProbe = 1.1f;    // metres ahead in which a closed door is in the way
constexpr float kArrived = 0.3f;      // flat metres from the end of the path
constexpr float kAvoidCone = 50;      // degrees off the view's centre that count as in view
constexpr float kAvoidReach = 30;     // metres

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Within metres on the map and on the same floor (floors lie metres apart; the
// player's centre stands a little under a metre above his feet).
bool Near(Vec3 player, Vec3 goal, float metres) {
  return Flat(player, goal) <= metres && std::fabs(player.y - goal.y) < 1.8f;
}
float Wrap(float deg) {
  deg = std::fmod(deg + 180.0f, 360.0f);
  if (deg < 0) deg += 360;
  return deg - 180;
}
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * 180 / kPi; }
float PitchOf(Vec3 d) { return -std::atan2(d.y, std::hypot(d.x, d.z)) * 180 / kPi; }  // + looks down

const char* const kVerbs[] = {"go",       "use",  "collect", "look",    "turn",
                              "readCode", "dial", "wait",    "waitFor", "quit"};

std::string VerbOf(const Json& step) {
  for (const char* v : kVerbs)
    if (step.contains(v)) return v;
  return {};
}

std::string CheckTarget(const Json& t) {
  if (t.is_string() && !t.get<std::string>().empty()) return {};
  if (t.is_object() && t.size() == 1 && t.contains("tag") && t["tag"].is_string()) return {};
  return "a target is an object path or {\"tag\": name}";
}

bool Within(const GameObject& o, const GameObject& ancestor) {
  return &o == &ancestor || o.transform().IsChildOf(&ancestor.transform());
}

}  // namespace

RoutePilot::RoutePilot(World& world) : world_(world) {}
RoutePilot::~RoutePilot() = default;

std::string RoutePilot::Check(const Json& route) {
  if (!route.is_object() || !route.contains("steps") || !route["steps"].is_array())
    return "\"route\" takes {\"steps\": [...]} and the widgets it uses";
  for (const char* w : {"joystick", "touchpad", "open", "camera", "player"})
    if (route.contains(w) && !route[w].is_string()) return std::string("\"") + w + "\" takes an object path";
  if (route.contains("avoid") && !route["avoid"].is_array()) return "\"avoid\" takes a list of object paths";
  const auto kinds = ScriptPlayer::KindNames();
  for (size_t i = 0; i < route["steps"].size(); ++i) {
    const Json& s = route["steps"][i];
    std::string where = "step " + std::to_string(i + 1) + ": ";
    if (!s.is_object()) return where + "a step is an object";
    std::string verb = VerbOf(s);
    if (verb.empty()) {
      bool known = false;
      for (auto& [key, _] : s.items()) known |= std::find(kinds.begin(), kinds.end(), key) != kinds.end();
      if (!known)
        return where +
               "no step kind (go, use, collect, look, turn, readCode, dial, wait, waitFor, quit, or a script "
               "event)";
      continue;
    }
    if (verb == "go" || verb == "use" || verb == "look")
      if (std::string e = CheckTarget(s[verb]); !e.empty()) return where + e;
    if ((verb == "use" || verb == "collect") && !(s.contains("press") && s["press"].is_string()))
      return where + "\"" + verb + "\" needs the widget to \"press\"";
    if (verb == "collect" && !s["collect"].is_string()) return where + "\"collect\" takes a tag";
    if (s.contains("except") && !s["except"].is_array())
      return where + "\"except\" takes a list of object paths";
    if (verb == "waitFor") {
      Probe p;
      if (!s["waitFor"].is_string()) return where + "\"waitFor\" takes a probe path";
      if (std::string e = Probe::Parse(s["waitFor"].get<std::string>(), p); !e.empty()) return where + e;
      if (!s.contains("is")) return where + "\"waitFor\" needs the value it \"is\" to become";
    }
    if (verb == "dial") {
      const Json& d = s["dial"];
      if (!d.is_object() || !d.contains("positions") || !d.contains("digits") || !d.contains("plus") ||
          !d.contains("minus") || !d["positions"].is_array() || !d["digits"].is_array() ||
          d["positions"].size() != d["digits"].size())
        return where + "\"dial\" takes positions, digits (as many), plus and minus";
    }
    for (const char* n : {"within", "wait", "turn"})
      if (s.contains(n) && !s[n].is_number()) return where + "\"" + n + "\" takes a number";
  }
  return {};
}

void RoutePilot::Start(const Json& route) {
  route_ = route;
  steps_.assign(route["steps"].begin(), route["steps"].end());
  index_ = 0;
  running_ = !steps_.empty();
  error_.clear();
  phase_ = 0;
  tries_ = 0;
  stepStart_ = phaseStart_ = world_.time().unscaledTime;
  current_ = {};
  skipped_.clear();
  done_.clear();
}

double RoutePilot::Elapsed() const { return world_.time().unscaledTime - stepStart_; }

void RoutePilot::Fail(const std::string& why) {
  std::string text = steps_[index_].dump();
  if (text.size() > 70) text = text.substr(0, 67) + "...";
  error_ = Str("route step ", index_ + 1, " ", text, " at t=", world_.time().unscaledTime, ": ", why);
  running_ = false;
  LiftFingers();
}

void RoutePilot::NextStep() {
  Log::Info(Str("route: step ", index_ + 1, " done at t=", world_.time().unscaledTime));
  ++index_;
  phase_ = 0;
  tries_ = 0;
  stepStart_ = phaseStart_ = world_.time().unscaledTime;
  current_ = {};
  skipped_.clear();
  done_.clear();
  presses_.clear();
  standFound_ = false;
  opened_.clear();
  badStands_.clear();
  door_ = {};
  doorTries_ = 0;
  path_.clear();
  pathTime_ = -1;
  progressAt_ = {};
  progressTime_ = world_.time().unscaledTime;
  if (index_ >= steps_.size()) {
    running_ = false;
    LiftFingers();
    Log::Info("route: done");
  }
}

void RoutePilot::OnSceneUnloading(World&) {
  mesh_.reset();
  asItStands_.reset();
  shut_.clear();
  opened_.clear();
  standFound_ = false;
  path_.clear();
  current_ = {};
  door_ = {};
  LiftFingers();
}

void RoutePilot::Step(FramePhase phase, World&) {
  if (phase != FramePhase::Audio || !running_) return;
  walk_ = {};
  aim_ = Aim::None;
  maxTurnPx_ = 40;
  RunStep(steps_[index_]);
  if (!running_) return;
  Guard();
  // Time spent looking away is no time spent on the step.
  if (aim_ == Aim::Away) {
    const double dt = world_.time().unscaledDeltaTime;
    stepStart_ += dt;
    phaseStart_ += dt;
    progressTime_ += dt;
    doorTime_ += dt;
  }
  DriveFingers();
}

// ---- Steps -------------------------------------------------------------------------

void RoutePilot::RunStep(const Json& step) {
  const double now = world_.time().unscaledTime;
  const std::string verb = VerbOf(step);
  bool done = false;
  if (verb.empty()) {
    // A script event: played once, then a tap's pause.
    if (phase_ == 0) {
      Json event = step;
      if (event.contains("press") && !event.contains("id")) event["id"] = kTapFinger;
      if (Result<> played = ScriptPlayer::PlayNow(world_, event); !played) return Fail(played.error());
      phase_ = 1;
      phaseStart_ = now;
    }
    done = now - phaseStart_ >= kTapGap;
  } else if (verb == "wait") {
    done = Elapsed() >= step["wait"].get<double>();
  } else if (verb == "quit") {
    world_.Quit();
    done = true;
  } else if (verb == "waitFor") {
    done = StepWaitFor(step);
  } else if (verb == "go") {
    GameObject* target = current_.object ? current_.object.Get() : Resolve(step["go"]);
    if (!running_) return;
    if (!target) return Fail("the target is not in the scene");
    current_.object = target;
    done = WalkTo(target->transform().position(), step.value("within", 1.2f), target->Path());
  } else if (verb == "look") {
    GameObject* target = Resolve(step["look"]);
    if (!target) return Fail("the target is not in the scene");
    done = AimAt(*target);
    if (!done && Elapsed() > kAimSeconds) return Fail("cannot bring it under the centre of the view");
  } else if (verb == "turn") {
    GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera")));
    if (!cam) return Fail("no camera");
    if (phase_ == 0) {
      Vec3 f = cam->transform().forward();
      float yaw = (YawOf(f) + step["turn"].get<float>()) * kPi / 180;
      aimPoint_ = cam->transform().position() + Vec3{std::sin(yaw), 0, std::cos(yaw)} * 5.0f;
      phase_ = 1;
    }
    aim_ = Aim::Point;
    Vec3 d = aimPoint_ - cam->transform().position();
    done = std::fabs(Wrap(YawOf(d) - YawOf(cam->transform().forward()))) < 2 || Elapsed() > 6;
  } else if (verb == "use") {
    if (!current_.object) {
      GameObject* t = Resolve(step["use"]);
      if (!running_) return;
      if (!t) return Fail("the target is not in the scene");
      current_.object = t;
      current_.name = t->Path();
    }
    if (!current_.object) return Fail(current_.name + " is gone");
    done = StepUse(step, current_.object.Get(), step["press"].get<std::string>());
  } else if (verb == "collect") {
    done = StepCollect(step);
  } else if (verb == "readCode") {
    done = StepReadCode(step);
  } else if (verb == "dial") {
    done = StepDial(step);
  }
  if (running_ && done) NextStep();
}

bool RoutePilot::StepWaitFor(const Json& step) {
  Probe probe;
  Probe::Parse(step["waitFor"].get<std::string>(), probe);
  Json value = probe.Read(world_);
  const Json& want = step["is"];
  bool equal = value == want;
  if (!equal && value.is_number() && want.is_number())
    equal = std::fabs(value.get<double>() - want.get<double>()) < 1e-6;
  if (!equal && Elapsed() > step.value("within", 10.0)) {
    Fail(Str(step["waitFor"].get<std::string>(), " is ", value.dump(), ", not ", want.dump()));
    return false;
  }
  return equal;
}

// Walk near, aim, press; one closer try when it cannot be brought under the ray.
bool RoutePilot::StepUse(const Json& step, GameObject* target, const std::string& press) {
  const double now = world_.time().unscaledTime;
  switch (phase_) {
    case 0:
      if (WalkNear(*target, tries_ == 0 ? step.value("within", 1.4f) : 0.6f)) {
        phase_ = 1;
        phaseStart_ = now;
      }
      return false;
    case 1:
      if (AimAt(*target)) {
        if (!Press(press)) return false;
        phase_ = 2;
        phaseStart_ = now;
      } else if (now - phaseStart_ > kAimSeconds) {
        if (tries_++ > 0) {
          GameObject* hit = RayHit(kRayLength);
          Fail(Str("cannot bring ", target->Path(), " under the centre ray (it hits ",
                   hit ? hit->Path() : std::string("nothing"), ")"));
          return false;
        }
        phase_ = 0;
        standFound_ = false;
        path_.clear();
      }
      return false;
    default:
      return now - phaseStart_ >= 0.3;
  }
}

bool RoutePilot::StepCollect(const Json& step) {
  const double now = world_.time().unscaledTime;
  const std::string tag = step["collect"].get<std::string>();
  if (!current_.name.empty() && (!current_.object || !current_.object->activeInHierarchy())) {
    Log::Info(Str("route: ", phase_ >= 2 ? "took " : "lost sight of ", current_.name));
    if (phase_ >= 2) done_.insert(current_.object.Get());
    current_ = {};
  }
  if (!current_.object) {
    // The nearest one not tried yet, by the way there.
    if (!EnsureMesh()) return false;
    GameObject* player = world_.FindByPath(route_.value("player", std::string("/Player")));
    if (!player) {
      Fail("no player");
      return false;
    }
    GameObject* best = nullptr;
    float bestLength = 0;
    Vec3 bestStand;
    for (GameObject* o : world_.FindObjectsWithTag(tag)) {
      if (!o->activeInHierarchy() || done_.count(o) || skipped_.count(o)) continue;
      bool excepted = false;
      for (const Json& e : step.value("except", Json::array()))
        if (GameObject* x = world_.FindByPath(e.get<std::string>())) excepted |= Within(*o, *x);
      if (excepted) continue;
      Vec3 at;
      if (!StandPoint(*o, &at)) continue;
      float length = WayLength(player->transform().position(), at);
      if (length < 0) continue;
      if (!best || length < bestLength) best = o, bestLength = length, bestStand = at;
    }
    if (!best) {
      Log::Info(Str("route: collected every \"", tag, "\" in reach (", skipped_.size(), " left)"));
      return true;
    }
    current_.object = best;
    current_.name = best->Path();
    standFound_ = true;
    stand_ = bestStand;
    opened_.clear();
    badStands_.clear();
    phase_ = 0;
    tries_ = 0;
    path_.clear();
    phaseStart_ = now;
  }
  GameObject* target = current_.object.Get();
  auto finish = [&](bool taken) {
    GameObject* hit = RayHit(kRayLength);
    Log::Info(Str("route: ", taken ? "took " : "left ", current_.name,
                  taken ? std::string() : " (the centre ray hits " + (hit ? hit->Path() : "nothing") + ")"));
    (taken ? done_ : skipped_).insert(target);
    current_ = {};
    badStands_.clear();
  };
  switch (phase_) {
    case 0:
      if (WalkNear(*target, step.value("within", 1.3f))) {
        phase_ = 1;
        phaseStart_ = now;
      }
      return false;
    case 1: {
      if (AimAt(*target)) {
        if (!Press(step["press"].get<std::string>())) return false;
        phase_ = 2;
        phaseStart_ = now;
        return false;
      }
      if (now - phaseStart_ < kAimSeconds / 2) return false;
      // Out of sight: inside something that opens (its own ancestor), once.
      GameObject* hit = RayHit(kRayLength);
      GameObject* mover = MoverOf(hit);
      if (mover && Within(*target, *mover) && tries_ == 0 && route_.contains("open")) {
        if (!Press(route_["open"].get<std::string>())) return false;
        tries_ = 1;
        phase_ = 3;
        phaseStart_ = now;
        return false;
      }
      // Something else in the way: another place to stand, twice.
      if (standFound_ && badStands_.size() < 2) {
        badStands_.push_back(stand_);
        standFound_ = false;
        phase_ = 0;
        path_.clear();
        return false;
      }
      finish(false);
      return false;
    }
    case 2:
      // Taken: it goes from the scene; still here a second later, it is left.
      if (now - phaseStart_ > 1.0) finish(false);
      return false;
    default:
      // Opened: it moved what it holds, so look for a place to see it from again.
      if (now - phaseStart_ > 1.2) {
        phase_ = 0;
        standFound_ = false;
        path_.clear();
        phaseStart_ = now;
      }
      return false;
  }
}

bool RoutePilot::StepReadCode(const Json& step) {
  GameObject* o = world_.FindByPath(step["readCode"].get<std::string>());
  Text* text = o ? o->GetComponent<Text>() : nullptr;
  if (!text) {
    Fail("no text to read");
    return false;
  }
  const size_t want = step.value("digits", 4u);
  if (o->activeInHierarchy()) {
    std::string digits;
    for (char c : text->text)
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() > code_.size()) code_ = digits;
  }
  if (code_.size() >= want) {
    code_.resize(want);
    Log::Info("route: read the code " + code_);
    return true;
  }
  if (Elapsed() > step.value("within", 15.0)) Fail("the text showed no code (read \"" + code_ + "\")");
  return false;
}

bool RoutePilot::StepDial(const Json& step) {
  const Json& d = step["dial"];
  const double now = world_.time().unscaledTime;
  if (code_.size() < d["positions"].size()) {
    Fail("no code has been read");
    return false;
  }
  auto shown = [&](size_t i) -> int {
    GameObject* o = world_.FindByPath(d["digits"][i].get<std::string>());
    Image* image = o ? o->GetComponent<Image>() : nullptr;
    if (!image || !image->sprite) return -1;
    const std::string& path = image->sprite->path();
    for (size_t k = path.size(); k-- > 0;)
      if (std::isdigit(static_cast<unsigned char>(path[k]))) return path[k] - '0';
    return -1;
  };
  if (now < nextTap_) return false;
  // phase_: position being dialled; tries_: 0 select it, 1 read it, 2 step it.
  if (size_t(phase_) >= d["positions"].size()) {
    for (size_t i = 0; i < d["positions"].size(); ++i)
      if (shown(i) != code_[i] - '0') {
        Fail(Str("position ", i + 1, " shows ", shown(i), " after dialling ", code_));
        return false;
      }
    return true;
  }
  const size_t i = size_t(phase_);
  if (tries_ == 0) {
    if (!Press(d["positions"][i].get<std::string>())) return false;
    tries_ = 1;
  } else if (tries_ == 1) {
    int now_shown = shown(i);
    if (now_shown < 0) {
      Fail(Str("position ", i + 1, " shows no digit picture"));
      return false;
    }
    int up = ((code_[i] - '0') - now_shown + 10) % 10;
    presses_.assign(size_t(up <= 5 ? up : 10 - up), up <= 5 ? 1 : -1);
    tries_ = 2;
    return false;
  } else if (!presses_.empty()) {
    if (!Press((presses_.back() > 0 ? d["plus"] : d["minus"]).get<std::string>())) return false;
    presses_.pop_back();
  } else {
    ++phase_;
    tries_ = 0;
    return false;
  }
  nextTap_ = now + kTapGap;
  return false;
}

// ---- Walking and looking -----------------------------------------------------------

bool RoutePilot::EnsureMesh() {
  if (mesh_ && asItStands_) return true;
  GameObject* player = world_.FindByPath(route_.value("player", std::string("/Player")));
  if (!player) {
    Fail("no player to walk");
    return false;
  }
  NavBakeSettings s;
  // The voxels round heights to whole cells, against the walker: a cell of slack
  // each way keeps stairs and low doorways the capsule passes on the mesh.
  if (auto* cc = player->GetComponent<CharacterController>()) {
    s.agentRadius = cc->radius;
    s.agentHeight = cc->height - 2 * s.cellHeight;
    s.stepHeight = cc->stepOffset;
  }
  std::set<std::string> avoid;
  for (const Json& a : route_.value("avoid", Json::array())) avoid.insert(a.get<std::string>());
  // The player is the one walking, and who walks is no wall.
  auto walker = [&](const GameObject& o) {
    return &o == player || avoid.count(o.Path()) || o.GetComponent<NavMeshAgent>() != nullptr;
  };
  std::string err;
  auto bake = [&](std::unique_ptr<NavPathFinder>& into, const NavPathFinder::Skip& skip) {
    if (into) return;
    if (auto baked = NavPathFinder::Bake(world_.Roots(), s, skip))
      into = std::move(*baked);
    else
      err = baked.error();
  };
  bake(asItStands_, walker);
  bake(mesh_, [&](const GameObject& o) {
    return walker(o) || (o.GetComponent<Animation>() != nullptr && !shut_.count(&o));
  });
  if (!mesh_ || !asItStands_) {
    Fail("no walkable mesh for the player: " + err);
    return false;
  }
  path_.clear();
  Vec3 under;
  if (GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera"))))
    if (mesh_->NearestWithin(player->transform().position(), {0.5f, 2.0f, 0.5f}, &under))
      eyeHeight_ = cam->transform().position().y - under.y;
  return true;
}

bool RoutePilot::FindWay(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers) const {
  *throughMovers = false;
  if (asItStands_->FindPath(from, to, corners)) {
    // The mesh as it stands may end short of a goal behind a closed door.
    Vec3 end;
    if (mesh_->Nearest(to, 0.5f, &end) && Flat(corners->back(), end) < 0.3f) return true;
  }
  *throughMovers = true;
  return mesh_->FindPath(from, to, corners);
}

float RoutePilot::WayLength(Vec3 from, Vec3 to) const {
  std::vector<Vec3> corners;
  bool through = false;
  if (!FindWay(from, to, &corners, &through)) return -1;
  float length = 0;
  Vec3 prev = from;
  for (Vec3 c : corners) {
    length += Flat(prev, c);
    prev = c;
  }
  return length;
}

GameObject* RoutePilot::Resolve(const Json& target) {
  if (target.is_string()) {
    GameObject* o = world_.FindByPath(target.get<std::string>());
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  if (!EnsureMesh()) return nullptr;
  GameObject* player = world_.FindByPath(route_.value("player", std::string("/Player")));
  GameObject* best = nullptr;
  float bestLength = 0;
  for (GameObject* o : world_.FindObjectsWithTag(target["tag"].get<std::string>())) {
    if (!o->activeInHierarchy()) continue;
    float length = WayLength(player->transform().position(), o->transform().position());
    if (length < 0) continue;
    if (!best || length < bestLength) best = o, bestLength = length;
  }
  return best;
}

GameObject* RoutePilot::MoverOf(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (o->GetComponent<Animation>()) return o;
  return nullptr;
}

bool RoutePilot::WalkNear(GameObject& target, float within) {
  if (!EnsureMesh()) return false;
  if (!standFound_) {
    standFound_ = true;
    if (!StandPoint(target, &stand_)) {
      // Nowhere it shows: as near as the mesh goes.
      if (!mesh_->Nearest(target.transform().position(), 0.5f, &stand_))
        stand_ = target.transform().position();
      return WalkTo(target.transform().position(), within, target.Path());
    }
    path_.clear();
  }
  return WalkTo(stand_, 0.25f, target.Path());
}

bool RoutePilot::StandPoint(GameObject& target, Vec3* at) {
  GameObject* player = world_.FindByPath(route_.value("player", std::string("/Player")));
  auto* physics = world_.GetSystem<PhysicsWorld>();
  if (!player || !physics) return false;
  const Vec3 aim = AimPoint(target), from = player->transform().position();
  // Places that the house as it stands leads to first; then those behind doors.
  for (const NavPathFinder* mesh : {asItStands_.get(), mesh_.get()}) {
    bool found = false;
    float best = 0;
    for (float r : {0.6f, 0.9f, 1.3f, 1.8f, 2.4f})
      for (int k = 0; k < 16; ++k) {
        const float a = float(k) * kPi / 8;
        const Vec3 c{aim.x + std::sin(a) * r, aim.y, aim.z + std::cos(a) * r};
        Vec3 on;
        if (!mesh->NearestWithin(c, {0.2f, 2.5f, 0.2f}, &on) || Flat(on, c) > 0.25f) continue;
        if (std::any_of(badStands_.begin(), badStands_.end(), [&](Vec3 b) { return Flat(b, on) < 0.5f; }))
          continue;
        const Vec3 eye = on + Vec3{0, eyeHeight_, 0};
        const Vec3 d = aim - eye;
        if (d.Length() > kRayLength - 0.4f) continue;
        // The first thing the eye sees toward it must be it, or what it lies in.
        bool sees = false, inside = false;
        for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.3f)) {
          GameObject& o = h.gameObject();
          if (Within(o, *player)) continue;
          sees = Within(o, target);
          GameObject* mover = MoverOf(&o);
          inside = !sees && mover && Within(target, *mover);
          break;
        }
        if (!sees && !inside) continue;
        const float length = mesh->PathLength(from, on);
        if (length < 0) continue;
        // Seen from a little way off reads better than from right above.
        const float score = length + (inside ? 4.0f : 0.0f) + r * 0.3f;
        if (!found || score < best) found = true, best = score, *at = on;
      }
    if (found) return true;
  }
  if (route_.value("trace", false)) {
    int snapped = 0, seen = 0, reached = 0;
    for (float r : {0.6f, 0.9f, 1.3f, 1.8f, 2.4f})
      for (int k = 0; k < 16; ++k) {
        const float a = float(k) * kPi / 8;
        const Vec3 c{aim.x + std::sin(a) * r, aim.y, aim.z + std::cos(a) * r};
        Vec3 on;
        if (!mesh_->NearestWithin(c, {0.2f, 2.5f, 0.2f}, &on) || Flat(on, c) > 0.25f) continue;
        ++snapped;
        const Vec3 eye = on + Vec3{0, eyeHeight_, 0};
        const Vec3 d = aim - eye;
        for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length() + 0.3f)) {
          if (Within(h.gameObject(), *player)) continue;
          if (Within(h.gameObject(), target))
            ++seen;
          else if (k % 4 == 0)
            Log::Info(Str("route trace: from (", on.x, ", ", on.y, ", ", on.z, ") the eye meets ",
                          h.gameObject().Path()));
          break;
        }
        if (WayLength(from, on) >= 0) ++reached;
      }
    Log::Info(Str("route trace: no place to see ", target.Path(), " from: ", snapped, " on the mesh, ", seen,
                  " seeing it, ", reached, " reached; eye height ", eyeHeight_));
  }
  return false;
}

bool RoutePilot::WalkTo(Vec3 g, float within, const std::string& name) {
  if (!EnsureMesh()) return false;
  GameObject* player = world_.FindByPath(route_.value("player", std::string("/Player")));
  GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera")));
  if (!cam) {
    Fail("no camera");
    return false;
  }
  const double now = world_.time().unscaledTime;
  const Vec3 p = player->transform().position();
  if (Near(p, g, within)) return true;

  // A closed door ahead: open it, and walk on once it has moved; one that does not
  // move for two presses is a wall.
  if (door_) {
    progressTime_ = now;
    aim_ = Aim::Point;
    aimPoint_ = AimPoint(*door_);
    if (doorTries_ > 0 && Distance(AimPoint(*door_), doorPose_) > 0.15f) {
      if (now - doorTime_ < 1.5) return false;  // let it swing all the way
      opened_.insert(door_.Get());              // for this walk
      door_ = {};
      asItStands_.reset();
      path_.clear();
      return false;
    }
    if (doorTries_ > 0 && now - doorTime_ < 1.5) return false;
    if (doorTries_ >= 2) {
      Log::Info(Str("route: ", door_->Path(), " does not open; walking round it"));
      shut_.insert(door_.Get());
      door_ = {};
      mesh_.reset();
      asItStands_.reset();
      path_.clear();
      return false;
    }
    GameObject* ahead = RayHit(kRayLength);
    if (ahead && MoverOf(ahead) == door_.Get()) {
      if (!Press(route_.value("open", std::string("/Canvas/Controls/HandButton")))) return false;
      ++doorTries_;
      doorTime_ = now;
    } else if (now - doorTime_ > kAimSeconds) {
      doorTries_ = 2;
    }
    return false;
  }

  if (path_.empty()) {
    progressAt_ = p;
    progressTime_ = now;
  }
  if (path_.empty() || now - pathTime_ >= kReplanEvery || Flat(pathGoal_, g) > 0.3f) {
    if (!FindWay(p, g, &path_, &throughMovers_)) {
      // A drop the mesh does not join (a ledge higher than a step): as far as it
      // goes, then straight on.
      bool partial = false;
      throughMovers_ = true;
      if (!mesh_->FindPath(p, g, &path_, &partial) || Flat(path_.back(), g) > 3) {
        Fail(Str("no way on the player's mesh from (", p.x, ", ", p.z, ") to ", name));
        return false;
      }
      path_.push_back(g);
    }
    pathTime_ = now;
    pathGoal_ = g;
  }
  if (Near(p, path_.back(), kArrived)) return true;
  // The first corner is where the path starts, the mesh point nearest the player.
  Vec3 next = path_.back();
  for (size_t i = 1; i < path_.size(); ++i)
    if (Flat(p, path_[i]) > 0.25f) {
      next = path_[i];
      break;
    }
  Vec3 dir{next.x - p.x, 0, next.z - p.z};
  dir = dir.Normalized();
  const float left = Flat(p, path_.back());
  walk_ = dir * std::clamp(left / 0.8f, 0.4f, 1.0f);
  aim_ = Aim::Point;
  aimPoint_ = cam->transform().position() + dir * 5.0f;

  if (auto* physics = world_.GetSystem<PhysicsWorld>()) {
    RaycastHit hit;
    if (throughMovers_ && physics->Raycast(cam->transform().position(), dir, kDoorProbe, &hit))
      if (GameObject* mover = MoverOf(&hit.gameObject());
          mover && !shut_.count(mover) && !opened_.count(mover)) {
        // Once per walk: a second press would close what the first opened.
        door_ = mover;
        doorDir_ = dir;
        doorPose_ = AimPoint(*mover);
        doorTries_ = 0;
        doorTime_ = now;
        walk_ = {};
        return false;
      }
  }
  if (Flat(p, progressAt_) > 0.3f) {
    progressAt_ = p;
    progressTime_ = now;
    unstuck_ = false;
  } else if (!unstuck_ && now - progressTime_ > kStuckSeconds / 2 && world_.time().timeScale > 0) {
    // No headway: a door ahead is pressed again whatever was done to it; without one,
    // the house is baked afresh as it now stands.
    unstuck_ = true;
    progressTime_ = now;
    RaycastHit hit;
    auto* physics = world_.GetSystem<PhysicsWorld>();
    GameObject* mover = physics && physics->Raycast(cam->transform().position(), dir, kDoorProbe, &hit)
                            ? MoverOf(&hit.gameObject())
                            : nullptr;
    Log::Info(Str("route: no headway at (", p.x, ", ", p.y, ", ", p.z, ")",
                  mover ? "; pressing " + mover->Path() : std::string("; looking again")));
    if (mover) {
      door_ = mover;
      doorDir_ = dir;
      doorPose_ = AimPoint(*mover);
      doorTries_ = 0;
      doorTime_ = now;
    } else {
      asItStands_.reset();
      path_.clear();
    }
    walk_ = {};
    return false;
  } else if (now - progressTime_ > kStuckSeconds && world_.time().timeScale > 0) {
    Fail(Str("stuck at (", p.x, ", ", p.y, ", ", p.z, ") on the way to ", name));
    return false;
  }
  return false;
}

Vec3 RoutePilot::AimPoint(GameObject& target) const {
  for (Collider* c : target.GetComponentsInChildren<Collider>())
    if (c->enabled()) return c->transform().TransformPoint(c->center);
  return target.transform().position();
}

GameObject* RoutePilot::RayHit(float length) const {
  GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera")));
  auto* physics = world_.GetSystem<PhysicsWorld>();
  if (!cam || !physics) return nullptr;
  RaycastHit hit;
  if (!physics->Raycast(cam->transform().position(), cam->transform().forward(), length, &hit))
    return nullptr;
  return &hit.gameObject();
}

// True once the centre ray has rested on target for a few frames: a press made while
// the view still turns would land beside a small thing.
bool RoutePilot::AimAt(GameObject& target) {
  GameObject* hit = RayHit(kRayLength);
  if (!(hit && Within(*hit, target))) {
    steady_ = 0;
    aim_ = Aim::Point;
    aimPoint_ = AimPoint(target);
    return false;
  }
  return ++steady_ >= 3;
}

bool RoutePilot::Press(const std::string& widget) {
  Result<> played = ScriptPlayer::PlayNow(world_, Json{{"t", 0}, {"press", widget}, {"id", kTapFinger}});
  if (!played) Fail(played.error());
  return played.ok();
}

// Someone not to be looked at stands in view: turn away from her, fast.
void RoutePilot::Guard() {
  GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera")));
  if (!cam) return;
  const Vec3 eye = cam->transform().position(), f = cam->transform().forward();
  for (const Json& a : route_.value("avoid", Json::array())) {
    GameObject* o = world_.FindByPath(a.get<std::string>());
    if (!o || !o->activeInHierarchy()) continue;
    Vec3 d = AimPoint(*o) - eye;
    if (d.Length() > kAvoidReach || d.Length() < 1e-3f) continue;
    float off = std::acos(std::clamp(Dot(d.Normalized(), f.Normalized()), -1.0f, 1.0f)) * 180 / kPi;
    if (off > kAvoidCone) continue;
    float side = Wrap(YawOf(f) - YawOf(d)) >= 0 ? 1.0f : -1.0f;
    float yaw = (YawOf(d) + side * 110) * kPi / 180;
    aim_ = Aim::Away;
    aimPoint_ = eye + Vec3{std::sin(yaw), 0, std::cos(yaw)} * 5.0f;
    maxTurnPx_ = 90;
    return;
  }
}

// ---- Fingers -----------------------------------------------------------------------

void RoutePilot::DriveFingers() {
  TouchInput* input = world_.GetSystem<TouchInput>();
  EventSystem* events = world_.GetSystem<EventSystem>();
  GameObject* cam = world_.FindByPath(route_.value("camera", std::string("/Player/CameraHolder/Camera")));
  if (!input || !events) return;
  auto rectOf = [&](const char* key, const char* fallback, Rect* r) {
    GameObject* o = world_.FindByPath(route_.value(key, std::string(fallback)));
    RectTransform* rt = o && o->activeInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return (GameObject*)nullptr;
    *r = rt->ScreenRect();
    return o;
  };

  // The joystick: down at its centre, then held off it in the walking direction.
  Rect stick;
  GameObject* stickObject = rectOf("joystick", "/Canvas/Joystick", &stick);
  if (cam && stickObject && walk_.Length() > 0.05f && world_.time().timeScale > 0) {
    Vec3 f = cam->transform().forward();
    f = Vec3{f.x, 0, f.z}.Normalized();
    const Vec3 r{f.z, 0, -f.x};
    const float reach = 0.5f * std::min(stick.width, stick.height);
    const Vec2 offset{Dot(walk_, r) * reach, Dot(walk_, f) * reach};
    if (!stickDown_) {
      stickCentre_ = stick.center();
      stickDown_ = input->BeginTouch(kStickFinger, stickCentre_);
    } else {
      input->MoveTouch(kStickFinger, {stickCentre_.x + offset.x, stickCentre_.y + offset.y});
    }
  } else if (stickDown_) {
    input->EndTouch(kStickFinger);
    stickDown_ = false;
  }

  // The touchpad: strokes across it, lifted and put down again at its edges.
  Rect pad;
  GameObject* padObject = rectOf("touchpad", "/Canvas/Touchpad", &pad);
  if (!cam || !padObject) return;
  const Vec3 f = cam->transform().forward();
  const float yaw = YawOf(f), pitch = PitchOf(f);
  if (padDown_ && std::fabs(lastPadDx_) >= 4) {
    float seen = Wrap(yaw - lastYaw_) / lastPadDx_;
    // Something else turning the view (the stalker's pull, a shove) says nothing of
    // the finger: only answers near the estimate teach it.
    if (seen > 0.5f * degPerPx_ && seen < 2 * degPerPx_)
      degPerPx_ = std::clamp(0.8f * degPerPx_ + 0.2f * seen, 0.002f, 0.5f);
  }
  lastYaw_ = yaw;
  lastPitch_ = pitch;
  float errYaw = 0, errPitch = 0;
  if (aim_ != Aim::None) {
    Vec3 d = aimPoint_ - cam->transform().position();
    errYaw = Wrap(YawOf(d) - yaw);
    errPitch = std::clamp(PitchOf(d), -60.0f, 70.0f) - pitch;
  }
  const bool turn = (std::fabs(errYaw) > 0.3f || std::fabs(errPitch) > 0.3f) && world_.time().timeScale > 0;
  // "trace": the pilot's state twice a second, for writing and mending routes.
  if (route_.value("trace", false) && world_.time().frameCount % 30 == 0) {
    const Vec3 c = cam->transform().position();
    Log::Info(Str("route trace: step ", index_ + 1, " phase ", phase_, " eye (", c.x, ", ", c.y, ", ", c.z,
                  ") walk (", walk_.x, ", ", walk_.z, ") yaw ", yaw, " err ", errYaw, "/", errPitch, " pad ",
                  padDown_ ? "down" : "up", " (", padPos_.x, ", ", padPos_.y, ") k ", degPerPx_));
  }
  if (!turn) {
    if (padDown_) input->EndTouch(kPadFinger);
    padDown_ = false;
    lastPadDx_ = 0;
    return;
  }
  auto px = [&](float err) {
    float v = std::clamp(err / degPerPx_ * 0.7f, -maxTurnPx_, maxTurnPx_);
    if (std::fabs(v) < 1) v = err > 0 ? 1.0f : -1.0f;
    return std::fabs(err) > 0.3f ? v : 0.0f;
  };
  const float dx = px(errYaw), dy = -px(errPitch);
  // Strokes keep to the pad's upper left, clear of the controls along its right and
  // bottom edges (a finger landing on one would press it).
  const float x0 = pad.x + pad.width * 0.06f, x1 = pad.x + pad.width * 0.5f;
  const float y0 = pad.y + pad.height * 0.45f, y1 = pad.y + pad.height * 0.9f;
  if (!padDown_) {
    // Land where the pad itself takes the finger, not a button on it, with room to
    // stroke the way the view must turn.
    Vec2 at{dx >= 0 ? x0 + 5 : x1 - 5, (y0 + y1) / 2};
    for (float f : {0.05f, 0.15f, 0.3f, 0.5f}) {
      Vec2 c{at.x, dy >= 0 ? y0 + (y1 - y0) * f : y1 - (y1 - y0) * f};
      GameObject* r = events->ReceiverAt(c);
      if (!r || Within(*r, *padObject)) {
        at = c;
        break;
      }
    }
    padDown_ = input->BeginTouch(kPadFinger, at);
    padPos_ = padLanded_ = at;
    lastPadDx_ = 0;
    return;
  }
  Vec2 next{padPos_.x + dx, padPos_.y + dy};
  const float xMax = x1 + pad.width * 0.1f;
  if (next.x < x0 || next.x > xMax || next.y < y0 || next.y > y1) {
    // A stroke at its end is lifted; one just begun goes as far as the pad lets it.
    const float travelled = std::hypot(padPos_.x - padLanded_.x, padPos_.y - padLanded_.y);
    Vec2 clamped{std::clamp(next.x, x0, xMax), std::clamp(next.y, y0, y1)};
    if (travelled > 30 || (clamped.x == padPos_.x && clamped.y == padPos_.y)) {
      input->EndTouch(kPadFinger);
      padDown_ = false;
      lastPadDx_ = 0;
      return;
    }
    next = clamped;
  }
  input->MoveTouch(kPadFinger, next);
  lastPadDx_ = next.x - padPos_.x;
  lastPadDy_ = next.y - padPos_.y;
  padPos_ = next;
}

void RoutePilot::LiftFingers() {
  TouchInput* input = world_.GetSystem<TouchInput>();
  if (!input) return;
  if (stickDown_ && input->IsFingerDown(kStickFinger)) input->EndTouch(kStickFinger);
  if (padDown_ && input->IsFingerDown(kPadFinger)) input->EndTouch(kPadFinger);
  stickDown_ = padDown_ = false;
  lastPadDx_ = 0;
}

// ---- The script event ----------------------------------------------------------------

void AddRouteScriptEvent() {
  ScriptPlayer::AddKind("route", {[](const Json& e) -> std::string {
                                    if (std::string err = ScriptPlayer::OnlyMembers(e, {"route"});
                                        !err.empty())
                                      return err;
                                    return RoutePilot::Check(e["route"]);
                                  },
                                  [](World& world, const Json& e) -> std::string {
                                    RoutePilot* pilot = world.GetSystem<RoutePilot>();
                                    if (!pilot) return "no route pilot in this world";
                                    pilot->Start(e["route"]);
                                    return {};
                                  }});
}

}  // namespace ash
