/*
 * Plays the house with seeded random touches and stops at the first check that fails. RunAll loads
 * Scene1, then repeats one cycle: Act hands touches to the input system, the world steps one
 * frame, OnLoaded runs if the scene name changed, and Check walks the objects. A fault travels as
 * a string, empty while all is well, into the report's failure field, which ends the loop. One
 * seed feeds both the world and the random stream, and Run puts it in front of the failure text.
 */
#include "tests/soak/SceneSoak.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace ash::soak {

namespace {

// The second number in statm counts resident pages, so 25600 pages of 4096 bytes give 100 MB. If
// the file can't be read the result is 0.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Visits a parent before its children and tests no active flag, so callers that want only shown
// objects must filter.
void ForEachObject(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (Transform* child : o.transform().children()) ForEachObject(child->gameObject(), f);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Soak {
  const Settings& s;
  Report& r;
  World world;
  std::mt19937_64 rng;
  LogCapture log;
  size_t scene1Objects = 0;
  double scene1Time = 0;  // game time spent in the house
  // Measured on scene1Time, so it comes no nearer while the menu is loaded or the game is paused.
  double nextTrip;
  double secondLoadMb = 0;
  std::string lastScene;

  Soak(const Settings& settings, Report& report)
      : s(settings),
        r(report),
        world(Options(settings)),
        rng(settings.seed),
        nextTrip(settings.menuTripEvery) {}

  // Static because it runs in the constructor's initializer list, before the world exists.
  static WorldOptions Options(const Settings& s) {
    WorldOptions o;
    o.seed = s.seed;
    return o;
  }

  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  bool Chance(double p) { return Uniform(0, 1) < p; }

  std::vector<GameObject*> ShownButtons() {
    std::vector<GameObject*> out;
    auto* events = world.GetSystem<EventSystem>();
    for (GameObject* root : world.Roots())
      ForEachObject(*root, [&](GameObject& o) {
        auto* button = o.GetComponent<Button>();
        auto* rt = o.GetComponent<RectTransform>();
        if (!button || !rt || !rt->canvas() || !o.activeInHierarchy() || !button->IsInteractable()) return;
        if (o.name() == "Quit") return;  // would end the soak
        // Being active is not enough: the event system must name this very object as receiver at
        // its centre, which leaves out buttons covered by an overlay.
        if (events->ReceiverAt(rt->ScreenRect().center()) == &o) out.push_back(&o);
      });
    return out;
  }

  // Null when the button is absent, inactive or covered; Press accepts null, so the two can be
  // chained.
  GameObject* Shown(const char* path) {
    for (GameObject* b : ShownButtons())
      if (b->Path() == path) return b;
    return nullptr;
  }

  // Finger 0 is kept for presses, 1 and 2 for drags. A null widget or a finger 0 still down makes
  // this a no-op that isn't counted.
  void Press(GameObject* widget) {
    auto* input = world.GetSystem<TouchInput>();
    if (!widget || input->IsFingerDown(0)) return;
    Vec2 centre = widget->GetComponent<RectTransform>()->ScreenRect().center();
    input->BeginTouch(0, centre);
    input->EndTouch(0, centre);
    ++r.presses;
  }

  // One random act of a player, or none.
  void Act() {
    auto* input = world.GetSystem<TouchInput>();
    const bool house = world.SceneName() == "Scene1";
    if (!house) {
      // At 60 frames a second, a 2% chance per frame means a press about every 0.8 seconds once
      // Start is shown.
      if (Chance(0.02)) Press(Shown("/Canvas/Start"));
      return;
    }
    // A trip to the menu and back, through the pause screen as a player takes it.
    if (scene1Time >= nextTrip) {
      // A trip spans several frames: PauseButton is pressed until MainMenu shows, and only
      // pressing MainMenu moves nextTrip on.
      if (GameObject* menu = Shown("/Canvas/StopMenu/MainMenu")) {
        Press(menu);
        nextTrip = scene1Time + s.menuTripEvery;
      } else {
        Press(Shown("/Canvas/PauseButton"));
      }
      // Returns even when nothing was pressed, so no random press or new drag interferes while a
      // trip is due.
      return;
    }
    if (Chance(0.01)) {
      std::vector<GameObject*> buttons = ShownButtons();
      // The real distribution can round up to its upper bound; with 3 buttons a draw of 3.0 would
      // index past the end, and the modulo wraps it to 0.
      if (!buttons.empty()) Press(buttons[size_t(Uniform(0, double(buttons.size()))) % buttons.size()]);
    }
    // Walk with the joystick (bottom left), look with the touchpad (right half).
    const Vec2 screen{1280, 720};
    if (Chance(0.02) && !input->IsFingerDown(1)) {
      Vec2 from{float(Uniform(80, 260)), float(Uniform(80, 260))};
      // The drag lasts up to 3 seconds, during which the check above keeps finger 1 from starting
      // another. Its end may leave the screen: 80 - 120 gives -40.
      input->Drag(1, from, from + Vec2{float(Uniform(-120, 120)), float(Uniform(-120, 120))},
                  float(Uniform(0.1, 3)));
      ++r.drags;
    }
    if (Chance(0.02) && !input->IsFingerDown(2)) {
      // On a 1280 wide screen, looking starts at x from 704 to 1260.
      Vec2 from{float(Uniform(screen.x * 0.55, screen.x - 20)), float(Uniform(20, screen.y - 20))};
      input->Drag(2, from, from + Vec2{float(Uniform(-300, 300)), float(Uniform(-200, 200))},
                  float(Uniform(0.05, 1.5)));
      ++r.drags;
    }
  }

  std::string Check() {
    if (log.Count(LogLevel::Error) > 0) return "error logged: " + log.Messages(LogLevel::Error).front();
    float scale = world.time().timeScale;
    // 0, 0.5 and 1 are exact in binary, so comparing floats directly is sound here.
    if (scale != 0 && scale != 0.5f && scale != 1) return "time scale " + std::to_string(scale);
    std::string fault;
    for (GameObject* root : world.Roots())
      ForEachObject(*root, [&](GameObject& o) {
        // The walk can't be cut short, so later objects are skipped and the first faulty one is
        // reported.
        if (!fault.empty()) return;
        if (!Finite(o.transform().position())) fault = o.Path() + " is at a non-finite position";
        for (auto& c : o.Components()) {
          if (c->TypeName() != "Health") continue;
          const FieldInfo* f = c->Type() ? c->Type()->FindField("currentHealth") : nullptr;
          Json v = f ? f->toJson(*c) : Json();
          // A missing field yields a null value, which is no number, so renaming currentHealth
          // fails here instead of passing unnoticed.
          if (!v.is_number() || !std::isfinite(v.get<double>())) fault = o.Path() + " has non-finite health";
        }
      });
    return fault;
  }

  // After each load of the house: the same objects as the first time, and memory
  // that stops growing.
  std::string OnLoaded() {
    if (world.SceneName() != "Scene1") return {};
    size_t objects = 0;
    for (GameObject* root : world.Roots()) ForEachObject(*root, [&](GameObject&) { ++objects; });
    ++r.scene1Loads;
    if (r.scene1Loads == 1) scene1Objects = objects;
    if (objects != scene1Objects)
      return "load " + std::to_string(r.scene1Loads) + " of Scene1 has " + std::to_string(objects) +
             " objects, the first had " + std::to_string(scene1Objects);
    // The second load is the baseline, which keeps first-time allocations out of the figure: loads
    // at 100, 120 and 123 MB report a growth of 3. With fewer than three loads it stays 0.
    if (r.scene1Loads == 2) secondLoadMb = ResidentMb();
    if (r.scene1Loads > 2) r.growthMb = ResidentMb() - secondLoadMb;
    return {};
  }

  void RunAll() {
    world.prefs().SetInt("Difficulty", s.difficulty);
    if (Result<> loaded = world.LoadSceneNow("Scene1"); !loaded) {
      r.failure = loaded.error();
      return;
    }
    r.failure = OnLoaded();
    lastScene = world.SceneName();
    // Time in the menu does not count; a soak that never gets back fails on frames.
    const uint64_t frameLimit = uint64_t(s.gameSeconds / s.dt * 4) + 10000;
    // Frames outnumber game time because pauses and the menu add none; 60 seconds at 1/60 allow
    // about 24400 frames.
    while (r.failure.empty() && scene1Time < s.gameSeconds) {
      Act();
      world.Step(s.dt);
      ++r.frames;
      if (world.SceneName() == "Scene1") scene1Time += world.time().deltaTime;
      // A load is noticed only by a change of name, so the house counts again after the menu was
      // seen in between.
      if (world.SceneName() != lastScene) {
        lastScene = world.SceneName();
        r.failure = OnLoaded();
      }
      // Each later check runs only while failure is empty, so the first cause is never
      // overwritten.
      if (r.failure.empty()) r.failure = Check();
      if (r.failure.empty() && world.QuitRequested()) r.failure = "the game quit";
      if (r.failure.empty() && r.frames > frameLimit) r.failure = "stuck outside the house";
    }
    if (r.failure.empty() && s.maxGrowthMb >= 0 && r.growthMb > s.maxGrowthMb)
      r.failure = "resident memory grew by " + std::to_string(r.growthMb) + " MB across reloads";
  }
};

}  // namespace

// The soak writes into report by reference, so report is declared first and outlives it. An empty
// failure gets no prefix, since callers take empty as success.
Report Run(const Settings& settings) {
  Report report;
  Soak soak(settings, report);
  soak.RunAll();
  if (!report.failure.empty())
    report.failure = "seed " + std::to_string(settings.seed) + ", difficulty " +
                     std::to_string(settings.difficulty) + ", frame " + std::to_string(report.frames) + ": " +
                     report.failure;
  return report;
}

}  // namespace ash::soak
