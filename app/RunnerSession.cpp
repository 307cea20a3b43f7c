#include "app/RunnerSession.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/RoutePilot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Screen.h"

namespace ash {

RunnerSession::RunnerSession(const RunnerOptions& options, std::ostream& probeOut)
    : options_(options), out_(probeOut) {}

RunnerSession::~RunnerSession() {
  world_.reset();
  if (logOpened_) Log::OpenFile({});
}

bool RunnerSession::Fail(int status, const std::string& message) {
  status_ = status;
  error_ = message;
  Log::Error(message);
  return false;
}

bool RunnerSession::InSomeSceneFile(const Probe& probe) const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(world_->DataPath("scenes"), ec)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (!scene.is_discarded() && probe.NamedIn(scene)) return true;
  }
  return false;
}

bool RunnerSession::Begin() {
  if (!options_.logPath.empty()) {
    if (!Log::OpenFile(options_.logPath)) return Fail(kExitUsage, "cannot open log file " + options_.logPath);
    logOpened_ = true;
  }
  for (const std::string& p : options_.probes)
    if (std::string err = probes_.Add(p); !err.empty()) return Fail(kExitUsage, "--probe " + err);
  if (!options_.scriptPath.empty()) {
    if (Result<> loaded = script_.LoadFile(options_.scriptPath); !loaded)
      return Fail(kExitScript, loaded.error());
  }

  WorldOptions wo;
  wo.seed = options_.RunSeed((uint64_t(std::random_device{}()) << 32) | std::random_device{}());
  if (wo.seed != options_.seed) Log::Info(Str("seed ", wo.seed, " (--seed ", wo.seed, " plays it again)"));
  wo.headless = options_.headless;
  wo.dataRoot = options_.dataPath;
  // A headless run must not depend on the machine's own settings: without --prefs it
  // starts from an empty store that lives in memory.
  // Nor does a demo, which sets the options it shows on a store of its own.
  wo.prefsPath = !options_.prefsPath.empty()                   ? options_.prefsPath
                 : options_.headless || !options_.demo.empty() ? std::string()
                                                               : PreferenceStore::DefaultPath();
  world_ = std::make_unique<World>(wo);
  // Headless, --size stands in for the window: widgets lay out for that screen.
  if (options_.width > 0)
    if (Screen* screen = world_->GetSystem<Screen>()) screen->SetSize(options_.width, options_.height);

  if (!options_.recordAudioPath.empty())
    if (Result<> capture = world_->GetSystem<AudioSystem>()->StartCapture(); !capture)
      return Fail(kExitFailure, "--record-audio: " + capture.error());
  if (Result<> loaded = world_->LoadSceneNow(options_.SceneOrDefault()); !loaded)
    return Fail(kExitScene, loaded.error());
  // A probe that names nothing in any scene would print null for the whole run: a
  // typo, not a value. One of another scene (the menu a run ends in) reads null until
  // that scene loads.
  for (const Probe& p : probes_.all())
    if (std::string missing = p.Missing(*world_); !missing.empty() && !InSomeSceneFile(p))
      return Fail(kExitUsage, "--probe " + p.text() + " names nothing in scene " + world_->SceneName() +
                                  " nor in any other scene: " + missing);
  budget_ = options_.FrameBudget();
  nextProbe_ = options_.probeEvery;
  return true;
}

bool RunnerSession::Step(float unscaledDt) {
  if (Result<> played = script_.PlayDue(*world_, world_->time().unscaledTime); !played)
    return Fail(kExitScript, played.error());
  if (world_->QuitRequested()) return true;  // an event quit: no further frame
  world_->Step(unscaledDt);
  // A deferred load that failed keeps the old scene; for a scripted run that is a fault.
  if (!world_->LastLoadError().empty()) return Fail(kExitScene, world_->LastLoadError());
  if (RoutePilot* pilot = world_->GetSystem<RoutePilot>(); pilot && !pilot->error().empty())
    return Fail(kExitScript, pilot->error());
  if (options_.probeEvery > 0 && world_->time().unscaledTime + 1e-6 >= nextProbe_) {
    probes_.Print(*world_, out_);
    lastPrintedFrame_ = world_->time().frameCount;
    while (nextProbe_ <= world_->time().unscaledTime + 1e-6) nextProbe_ += options_.probeEvery;
  }
  return true;
}

bool RunnerSession::Done() const {
  return world_->QuitRequested() || (budget_ >= 0 && int64_t(world_->time().frameCount) >= budget_);
}

int RunnerSession::Finish() {
  if (status_ != kExitOk) return status_;
  if (!world_->QuitRequested()) {
    if (Result<> played = script_.PlayDue(*world_, world_->time().unscaledTime); !played) {
      Fail(kExitScript, played.error());
      return status_;
    }
  }
  if (size_t left = script_.EventCount() - script_.PlayedCount())
    Log::Warning(Str(left, " script event(s) after the end of the run were not played"));
  if (lastPrintedFrame_ != world_->time().frameCount) probes_.Print(*world_, out_);
  if (!options_.recordAudioPath.empty())
    if (Result<> written = world_->GetSystem<AudioSystem>()->WriteCapture(options_.recordAudioPath); !written)
      Fail(kExitFailure, "--record-audio: " + written.error());
  return status_;
}

}  // namespace ash
