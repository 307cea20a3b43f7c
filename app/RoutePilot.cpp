#include "app/RoutePilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AppRegistry.h"
#include "app/Probes.h"
#include "app/RouteGeometry.h"
#include "app/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace ash {

using Json = nlohmann::json;
using namespace route;

namespace {

constexpr double kTapGap = 0.15;   // seconds between two taps, as a quick thumb
constexpr double kAimSeconds = 4;  // to bring a target under the centre ray
constexpr int kMissedPresses = 3;  // use presses that met something else, pressed again
constexpr float kLookReach = 30;   // metres: farther than this nothing in the house is seen

const char* const kVerbs[] = {"go",       "use",  "collect", "look",    "turn",
                              "readCode", "dial", "wait",    "waitFor", "quit"};

std::string VerbOf(const Json& step) {
  for (const char* v : kVerbs)
    if (step.contains(v)) return v;
  return {};
}

bool IsNumbers(const Json& list) {
  if (!list.is_array()) return false;
  for (const Json& n : list)
    if (!n.is_number()) return false;
  return true;
}

std::string CheckTarget(const Json& t) {
  if (t.is_string() && !t.get<std::string>().empty()) return {};
  if (t.is_object() && t.size() == 1 && t.contains("tag") && t["tag"].is_string()) return {};
  return "a target is an object path or {\"tag\": name}";
}

}  // namespace

RoutePilot::RoutePilot(World& world)
    : world_(world),
      fingers_(world, setup_),
      sight_(world, setup_, fingers_),
      walker_(world, setup_, fingers_, sight_, [this](const std::string& why) { Fail(why); }),
      evasion_(world, setup_, fingers_, walker_),
      threats_(world, setup_),
      sneak_(world, setup_, fingers_, walker_, threats_, evasion_),
      steps_(std::make_unique<Json>(Json::array())) {}
RoutePilot::~RoutePilot() = default;

std::string RoutePilot::Check(const Json& route) {
  if (!route.is_object() || !route.contains("steps") || !route["steps"].is_array())
    return "\"route\" takes {\"steps\": [...]} and the widgets it uses";
  for (const char* w : {"joystick", "touchpad", "open", "camera", "player"})
    if (route.contains(w) && !route[w].is_string()) return std::string("\"") + w + "\" takes an object path";
  for (const char* list : {"avoid", "shut"}) {
    if (!route.contains(list)) continue;
    if (!route[list].is_array()) return std::string("\"") + list + "\" takes a list of object paths";
    for (const Json& a : route[list])
      if (!a.is_string()) return std::string("\"") + list + "\" takes a list of object paths";
  }
  if (route.contains("trace") && !route["trace"].is_boolean()) return "\"trace\" takes true or false";
  if (route.contains("evade")) {
    const Json& e = route["evade"];
    const char* shape =
        "\"evade\" takes {\"hunters\": [{\"body\": path, \"chases\": probe}, ...], \"hides\": [paths]}";
    if (!e.is_object() || !e.contains("hunters") || !e["hunters"].is_array() || !e.contains("hides") ||
        !e["hides"].is_array())
      return shape;
    for (const Json& h : e["hunters"]) {
      if (!h.is_object() || !h.contains("body") || !h["body"].is_string() || !h.contains("chases") ||
          !h["chases"].is_string())
        return shape;
      Probe p;
      if (std::string err = Probe::Parse(h["chases"].get<std::string>(), p); !err.empty())
        return "\"evade\": " + err;
      if (h.contains("eye") && !h["eye"].is_string()) return "\"evade\": \"eye\" takes object#component";
      for (const char* n : {"sight", "near"})
        if (h.contains(n) && !h[n].is_number()) return std::string("\"evade\": \"") + n + "\" takes metres";
      if (h.contains("wanders") && !h["wanders"].is_boolean())
        return "\"evade\": \"wanders\" takes true or false";
      if (h.contains("pace") && !IsNumbers(h["pace"])) return "\"evade\": \"pace\" takes m/s by level";
    }
    for (const Json& h : e["hides"])
      if (!h.is_string()) return shape;
    if (e.contains("forcedBeyond") && !IsNumbers(e["forcedBeyond"]))
      return "\"evade\": \"forcedBeyond\" takes metres by level";
    if (e.contains("looksBack") && !e["looksBack"].is_boolean())
      return "\"evade\": \"looksBack\" takes true or false";
    if (e.contains("level")) {
      Probe p;
      if (!e["level"].is_string()) return "\"evade\": \"level\" takes a probe";
      if (std::string err = Probe::Parse(e["level"].get<std::string>(), p); !err.empty())
        return "\"evade\": " + err;
    }
  }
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
  RouteSetup setup;
  setup.joystick = route.value("joystick", setup.joystick);
  setup.touchpad = route.value("touchpad", setup.touchpad);
  setup.open = route.value("open", setup.open);
  setup.canOpen = route.contains("open");
  setup.camera = route.value("camera", setup.camera);
  setup.player = route.value("player", setup.player);
  for (const Json& a : route.value("avoid", Json::array())) setup.avoid.push_back(a.get<std::string>());
  for (const Json& a : route.value("shut", Json::array())) setup.shut.push_back(a.get<std::string>());
  setup.trace = route.value("trace", false);
  if (route.contains("evade")) {
    for (const Json& h : route["evade"]["hunters"])
      setup.hunters.push_back({h["body"].get<std::string>(), h["chases"].get<std::string>(),
                               h.value("eye", ""), h.value("sight", 35.0f), h.value("near", 3.5f),
                               h.value("wanders", true), h.value("pace", std::vector<float>{})});
    for (const Json& h : route["evade"]["hides"]) setup.hides.push_back(h.get<std::string>());
    setup.forcedBeyond = route["evade"].value("forcedBeyond", std::vector<float>{});
    setup.level = route["evade"].value("level", "");
    setup.looksBack = route["evade"].value("looksBack", false);
  }
  setup_ = std::move(setup);
  interrupted_ = false;
  *steps_ = route["steps"];
  index_ = 0;
  running_ = !steps_->empty();
  error_.clear();
  phase_ = 0;
  tries_ = 0;
  stepStart_ = phaseStart_ = world_.time().unscaledTime;
  current_ = {};
  skipped_.clear();
  done_.clear();
  if (std::string e = evasion_.Start(); !e.empty() && running_) Fail(e);
  if (std::string e = threats_.Start(); !e.empty() && running_) Fail(e);
  sneak_.Start();
}

double RoutePilot::Elapsed() const { return world_.time().unscaledTime - stepStart_; }

void RoutePilot::Fail(const std::string& why) {
  std::string text = (*steps_)[index_].dump();
  if (text.size() > 70) text = text.substr(0, 67) + "...";
  error_ = Str("route step ", index_ + 1, " ", text, " at t=", world_.time().unscaledTime, ": ", why);
  running_ = false;
  fingers_.Lift();
}

bool RoutePilot::Press(const std::string& widget) {
  std::string e = fingers_.Press(widget);
  if (!e.empty()) Fail(e);
  return e.empty();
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
  landing_ = Landing::None;
  missedPresses_ = 0;
  walker_.NewWalk(world_.time().unscaledTime);
  if (index_ >= steps_->size()) {
    running_ = false;
    fingers_.Lift();
    Log::Info("route: done");
  }
}

void RoutePilot::OnSceneUnloading(World&) {
  walker_.OnSceneUnloading();
  evasion_.OnSceneUnloading();
  current_ = {};
  fingers_.Lift();
}

void RoutePilot::Step(FramePhase phase, World&) {
  if (phase != FramePhase::Audio || !running_) return;
  if (landing_ == Landing::Pending) JudgeLanding();
  fingers_.Clear();
  const Json& step = (*steps_)[index_];
  const std::string verb = VerbOf(step);
  threats_.Update();
  const bool evading = evasion_.Step();
  if (evading) sneak_.Reset();
  if (evading || (running_ && sneak_.Step())) {
    if (!running_) return;
    // The step waits meanwhile; the captions are still read.
    const double dt = world_.time().unscaledDeltaTime;
    stepStart_ += dt;
    phaseStart_ += dt;
    interrupted_ = true;
    if (verb == "readCode") RunStep(step);
  } else {
    if (interrupted_ && (verb == "use" || verb == "collect" || verb == "go") && phase_ < 2) {
      // Elsewhere now: find the way and the place to stand afresh.
      phase_ = 0;
      walker_.LookForStand();
    }
    interrupted_ = false;
    RunStep(step);
    if (running_ && sneak_.Hold()) {
      // Waiting for a hunter to pass is no time spent on the step.
      const double dt = world_.time().unscaledDeltaTime;
      stepStart_ += dt;
      phaseStart_ += dt;
      walker_.Hold(dt);
    }
  }
  if (!running_) return;
  // Chased, he has no health to spare for a glance.
  sight_.Guard(!evading);
  // Time spent looking away is no time spent on the step.
  if (fingers_.LookingAway()) {
    const double dt = world_.time().unscaledDeltaTime;
    stepStart_ += dt;
    phaseStart_ += dt;
    walker_.Hold(dt);
  }
  fingers_.Drive(setup_.trace ? Str("step ", index_ + 1, " phase ", phase_) : std::string());
}

// A tap shows down one frame and up the next, where the widgets click it and its handler
// casts the ray from the camera as this frame leaves it (head bob and all): judged now,
// before the use may take the target away.
void RoutePilot::JudgeLanding() {
  TouchInput* input = world_.GetSystem<TouchInput>();
  if (!input) return;
  const auto& touches = input->touches();
  if (std::none_of(touches.begin(), touches.end(), [](const Touch& t) {
        return t.fingerId == RouteFingers::kTapFinger && t.phase == TouchPhase::Began;
      }))
    return;
  GameObject* hit = sight_.RayHit(kRayLength);
  GameObject* target = pressedAt_.Get();
  landing_ = hit && target && RouteSight::Meets(*hit, *target) ? Landing::Met : Landing::Missed;
  if (landing_ == Landing::Missed)
    Log::Info(Str("route: the press for ", target ? target->Path() : std::string("a gone target"),
                  " lands on ", hit ? hit->Path() : std::string("nothing")));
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
      if (event.contains("press") && !event.contains("id")) event["id"] = RouteFingers::kTapFinger;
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
    done = walker_.WalkTo(target->transform().position(), step.value("within", 1.2f), target->Path());
  } else if (verb == "look") {
    GameObject* target = Resolve(step["look"]);
    if (!target) return Fail("the target is not in the scene");
    GameObject* cam = world_.FindByPath(setup_.camera);
    if (!cam) return Fail("no camera");
    // One out of sight range (the stalker at her home) is watched for with the view held.
    const Vec3 d = RouteSight::AimPoint(*target) - cam->transform().position();
    if (d.Length() <= kLookReach) done = sight_.AimAt(*target);
    // Beyond the centre ray's reach (a hunter down a corridor): a quick turn of the
    // head, done once the view points at her.
    if (!done && d.Length() > kRayLength && d.Length() <= kLookReach) {
      fingers_.Glance(RouteSight::AimPoint(*target));
      done = std::fabs(Wrap(YawOf(d) - YawOf(cam->transform().forward()))) < 2 &&
             std::fabs(PitchOf(d) - PitchOf(cam->transform().forward())) < 2;
    }
    if (!done && Elapsed() > step.value("within", kAimSeconds))
      return Fail("cannot bring it under the centre of the view");
  } else if (verb == "turn") {
    GameObject* cam = world_.FindByPath(setup_.camera);
    if (!cam) return Fail("no camera");
    if (phase_ == 0) {
      turnTo_ =
          Toward(cam->transform().position(), YawOf(cam->transform().forward()) + step["turn"].get<float>());
      phase_ = 1;
    }
    fingers_.Look(turnTo_);
    Vec3 d = turnTo_ - cam->transform().position();
    done = std::fabs(Wrap(YawOf(d) - YawOf(cam->transform().forward()))) < 2 || Elapsed() > 6;
  } else if (verb == "use") {
    // Pressed, and gone from the scene: taken.
    if (!current_.object && phase_ >= 2) return NextStep();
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

GameObject* RoutePilot::Resolve(const Json& target) {
  if (target.is_string()) {
    GameObject* o = world_.FindByPath(target.get<std::string>());
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  if (!walker_.EnsureMesh()) return nullptr;
  GameObject* player = world_.FindByPath(setup_.player);
  GameObject* best = nullptr;
  float bestLength = 0;
  for (GameObject* o : world_.FindObjectsWithTag(target["tag"].get<std::string>())) {
    if (!o->activeInHierarchy()) continue;
    float length = walker_.WayLength(player->transform().position(), o->transform().position());
    if (length < 0) continue;
    if (!best || length < bestLength) best = o, bestLength = length;
  }
  return best;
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

RoutePilot::Reach RoutePilot::ReachAndPress(GameObject& target, float within, const std::string& press,
                                            double aimFor) {
  const double now = world_.time().unscaledTime;
  if (phase_ == 0) {
    if (walker_.WalkNear(target, within)) {
      phase_ = 1;
      phaseStart_ = now;
    }
    return Reach::Going;
  }
  if (sight_.AimAt(target)) {
    if (!Press(press)) return Reach::Going;
    landing_ = Landing::Pending;
    pressedAt_ = &target;
    phase_ = 2;
    phaseStart_ = now;
    return Reach::Pressed;
  }
  return now - phaseStart_ > aimFor ? Reach::Unseen : Reach::Going;
}

// Walk near, aim, press; other places to stand, then one closer try, when it cannot be
// brought under the ray.
bool RoutePilot::StepUse(const Json& step, GameObject* target, const std::string& press) {
  if (phase_ >= 2 && landing_ == Landing::Missed && missedPresses_ < kMissedPresses) {
    // The tap landed while the ray met something else: aim again and press again.
    ++missedPresses_;
    landing_ = Landing::None;
    sight_.Unsteady();
    phase_ = 1;
    phaseStart_ = world_.time().unscaledTime;
    return false;
  }
  if (phase_ >= 2) return world_.time().unscaledTime - phaseStart_ >= 0.3;
  const float within = tries_ == 0 ? step.value("within", 1.4f) : 0.6f;
  if (ReachAndPress(*target, within, press, kAimSeconds) != Reach::Unseen) return false;
  // Something else in the way: another place to stand, twice; then once closer.
  if (walker_.TryAnotherStand(2)) {
    phase_ = 0;
    return false;
  }
  if (tries_++ > 0) {
    GameObject* hit = sight_.RayHit(kRayLength);
    Fail(Str("cannot bring ", target->Path(), " under the centre ray (it hits ",
             hit ? hit->Path() : std::string("nothing"), ")"));
    return false;
  }
  phase_ = 0;
  walker_.LookForStand();
  return false;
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
    if (!walker_.EnsureMesh()) return false;
    GameObject* player = world_.FindByPath(setup_.player);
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
      if (!walker_.StandPoint(*o, &at)) continue;
      float length = walker_.WayLength(player->transform().position(), at);
      if (length < 0) continue;
      if (!best || length < bestLength) best = o, bestLength = length, bestStand = at;
    }
    if (!best) {
      Log::Info(Str("route: collected every \"", tag, "\" in reach (", skipped_.size(), " left)"));
      return true;
    }
    current_.object = best;
    current_.name = best->Path();
    walker_.StandAt(bestStand);
    phase_ = 0;
    tries_ = 0;
    phaseStart_ = now;
  }
  GameObject* target = current_.object.Get();
  auto finish = [&](bool taken) {
    GameObject* hit = sight_.RayHit(kRayLength);
    Log::Info(Str("route: ", taken ? "took " : "left ", current_.name,
                  taken ? std::string() : " (the centre ray hits " + (hit ? hit->Path() : "nothing") + ")"));
    (taken ? done_ : skipped_).insert(target);
    current_ = {};
    walker_.ForgetBadStands();
  };
  if (phase_ == 2) {
    // Taken: it goes from the scene; still here a second later, it is left.
    if (now - phaseStart_ > 1.0) finish(false);
    return false;
  }
  if (phase_ == 3) {
    // Opened: it moved what it holds, so look for a place to see it from again.
    if (now - phaseStart_ > 1.2) {
      phase_ = 0;
      walker_.LookForStand();
      phaseStart_ = now;
    }
    return false;
  }
  if (ReachAndPress(*target, step.value("within", 1.3f), step["press"].get<std::string>(), kAimSeconds / 2) !=
      Reach::Unseen)
    return false;
  // Out of sight: inside something that opens (its own ancestor), once.
  GameObject* mover = RouteSight::MoverOf(sight_.RayHit(kRayLength));
  if (mover && Within(*target, *mover) && tries_ == 0 && setup_.canOpen) {
    if (!Press(setup_.open)) return false;
    tries_ = 1;
    phase_ = 3;
    phaseStart_ = now;
    return false;
  }
  // Something else in the way: another place to stand, twice.
  if (walker_.TryAnotherStand(2)) {
    phase_ = 0;
    return false;
  }
  finish(false);
  return false;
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
    // The panel closes on the frame the dialled digits match: the positions not yet
    // touched showed their digits already.
    GameObject* position = world_.FindByPath(d["positions"][i].get<std::string>());
    bool matched = position && !position->activeInHierarchy();
    for (size_t k = 0; matched && k < d["positions"].size(); ++k) matched = shown(k) == code_[k] - '0';
    if (matched) return true;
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
