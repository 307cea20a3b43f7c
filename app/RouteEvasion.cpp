#include "app/RouteEvasion.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "app/RouteSight.h"
#include "app/RouteWalker.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

using namespace route;

namespace {
constexpr float kHunterEye = 1.5f;     // metres above her feet
constexpr float kPlayerCentre = 0.9f;  // metres above his feet, where she looks
constexpr double kSettle = 1;          // seconds in the volume to get deeper in, at most
constexpr double kCalm = 2;            // seconds without a chase before leaving the spot
constexpr double kMostHidden = 40;     // seconds: then out, whoever stands about
constexpr float kFarEnough = 25;       // metres beyond which a hunter does not matter
constexpr float kClear = 7;            // metres (through floors too: she senses one near) before leaving
constexpr float kTooClose = 4;         // metres from a hunter that a way should keep
constexpr float kHerPace = 0.8f;       // a chaser's speed to the player's, at worst
constexpr float kMargin = 1.5f;        // metres she may come short of him and still strike
constexpr float kDoorCost = 12;        // metres of way that opening a door is worth
constexpr float kDoorClose = 12;       // metres within which a chaser leaves no time for a door
constexpr float kSeenCost = 40;        // metres of way worth a spot she would see into
constexpr float kWayIn = 2.5f;         // metres at most from the walk's end into the spot
constexpr float kOverlap = 0.05f;      // metres of his capsule at least in a spot's volume
constexpr float kStandStep = 0.075f;   // metres between the places tried to stand in a spot
constexpr float kHisPace = 4.2f;       // m/s he makes good running, round corners and through doorways
constexpr float kLeadMargin = 2;       // metres of lead kept beyond where she would be made to look
constexpr float kOpenWorth = 1.5f;     // metres of lead worth each way on from where he runs to
constexpr float kKeepRunning = 6;      // metres of lead the way he runs on is worth over a new one
constexpr double kRunAgain = 1;        // seconds between picks of where to run on to
constexpr double kGlanceEvery = 4;     // seconds between looks back over the shoulder
constexpr double kGlanceFrom = 0.3, kGlanceTo = 1.8;  // seconds into each: the turn, a look, back
constexpr float kGlanceNear = 12;    // metres within which, hidden, he watches her in place of the way in
constexpr float kLostMargin = 0.5f;  // metres of lead, running to a spot, below which he gives it up
constexpr double kLookOver = 0.25;   // seconds between looks over the run to a spot
constexpr float kAtTheDoor = 2.5f;   // metres (flat) from him, hidden, at which she is at its door
constexpr double kShun = 15;         // seconds a spot left that way is not run to
constexpr float kUnseenWorth = 5;    // metres of lead worth being out of her sight at her next test
constexpr float kDoorNear = 20;      // metres of lead a door to open with her close costs a run
constexpr float kOnward = 2;         // metres farther from her a way on from a run's end must lead
constexpr float kDeadEnd = 15;       // metres of lead a run's end with no way on away from her costs
constexpr size_t kOnwardLooks = 6;   // best runs whose ways on are looked at
constexpr float kHeadway = 0.3f;     // metres that count as headway running
constexpr double kNoHeadway = 0.8;   // seconds without it: held up
constexpr double kBlockedFor = 2;    // seconds the way he was held up on is shunned

// Metres from a to b as a hunter closes them: on another floor, far.
float Metres(Vec3 a, Vec3 b) { return std::fabs(a.y - b.y) > 1.8f ? 100.0f : Flat(a, b); }

}  // namespace

float RouteEvasion::Reach() const {
  GameObject* player = world_.FindByPath(setup_.player);
  auto* cc = player ? player->GetComponent<CharacterController>() : nullptr;
  return cc ? std::max(0.0f, cc->radius - kOverlap) : 0.0f;
}

bool RouteEvasion::InVolume(Vec3 p) const {
  GameObject* hide = world_.FindByPath(hide_);
  return hide && InVolumeOf(*hide, p);
}

bool RouteEvasion::InVolumeOf(GameObject& hide, Vec3 p) const {
  auto* box = hide.GetComponent<BoxCollider>();
  if (!box) return false;
  // The capsule in it, not his centre: a spot's volume may be a strip along its back
  // that his centre never reaches.
  const Vec3 local = hide.transform().InverseTransformPoint(p) - box->center;
  const float dx = std::max(0.0f, std::fabs(local.x) - box->size.x / 2);
  const float dz = std::max(0.0f, std::fabs(local.z) - box->size.z / 2);
  return std::hypot(dx, dz) < Reach();
}

// Whether a hunter standing at from would see the player standing at spot.
bool RouteEvasion::Sees(Vec3 from, Vec3 spot, GameObject& hunter, GameObject& player) const {
  auto* physics = world_.GetSystem<PhysicsWorld>();
  if (!physics) return true;
  const Vec3 eye = from + Vec3{0, kHunterEye, 0}, body = spot + Vec3{0, kPlayerCentre, 0};
  const Vec3 d = body - eye;
  for (const RaycastHit& h : physics->RaycastAll(eye, d.Normalized(), d.Length())) {
    if (Within(h.gameObject(), hunter) || Within(h.gameObject(), player)) continue;
    return false;
  }
  return true;
}

void RouteEvasion::Face() {
  GameObject* cam = world_.FindByPath(setup_.camera);
  Vec3 d = fingers_.WalkDirection();
  d = Vec3{d.x, 0, d.z};
  if (!cam || walker_.AtDoor() || d.Length() < 0.05f) return;
  d = d.Normalized();
  Vec3 f = cam->transform().forward();
  f = Vec3{f.x, 0, f.z}.Normalized();
  const float along = Dot(f, d);
  if (backward_ ? along > 0.2f : along < -0.2f) backward_ = !backward_;
  const Vec3 eye = cam->transform().position();
  fingers_.Look(eye + d * (backward_ ? -5.0f : 5.0f));
  fingers_.Hurry();
}

std::string RouteEvasion::Start() {
  hunters_.clear();
  for (const RouteSetup::Hunter& h : setup_.hunters) {
    Hunter hunter;
    hunter.body = h.body;
    hunter.pace = h.pace;
    if (std::string e = Probe::Parse(h.chases, hunter.chases); !e.empty()) return e;
    if (!h.eye.empty()) {
      if (std::string e = Probe::Parse(h.eye + ".saw", hunter.saw); !e.empty()) return e;
      if (std::string e = Probe::Parse(h.eye + ".ControlSeeTime", hunter.every); !e.empty()) return e;
      hunter.hasEye = true;
    }
    hunters_.push_back(std::move(hunter));
  }
  hasLevel_ = !setup_.level.empty();
  if (hasLevel_)
    if (std::string e = Probe::Parse(setup_.level, level_); !e.empty()) return e;
  state_ = State::Watching;
  calmSince_ = -1;
  fled_ = 0;
  return {};
}

void RouteEvasion::OnSceneUnloading() {
  state_ = State::Watching;
  calmSince_ = -1;
  for (Hunter& h : hunters_) h.chasing = h.seen = false, h.lastTest = -1;
}

void RouteEvasion::Track(double now) {
  for (Hunter& h : hunters_) {
    const bool chasing = h.chases.Read(world_) == true;
    const bool seen = h.hasEye && h.saw.Read(world_) == true;
    const nlohmann::json every = h.hasEye ? h.every.Read(world_) : nlohmann::json();
    const double period = every.is_number() ? every.get<double>() : 7.0;
    if (chasing && !h.chasing) {
      // Raised by a test that saw him, or by his coming near: then her wait was the
      // short one of her rounds.
      h.lastTest = seen ? now : now - std::max(0.0, period - 0.5);
    } else if (chasing && seen && !h.seen) {
      h.lastTest = now;
    } else if (chasing && h.lastTest >= 0) {
      while (now >= h.lastTest + period) h.lastTest += period;
    }
    h.chasing = chasing;
    h.seen = seen;
  }
}

const RouteEvasion::Hunter* RouteEvasion::Of(const GameObject& body) const {
  for (const Hunter& h : hunters_)
    if (h.body == body.Path()) return &h;
  return nullptr;
}

float RouteEvasion::NextTest(const GameObject& body, double now) const {
  const Hunter* h = Of(body);
  if (!h || !h->hasEye || h->lastTest < 0) return 7;
  const nlohmann::json every = h->every.Read(world_);
  const double period = every.is_number() ? every.get<double>() : 7.0;
  return static_cast<float>(std::clamp(h->lastTest + period - now, 0.0, period));
}

bool RouteEvasion::AllSaw(const std::vector<GameObject*>& chasers) const {
  for (GameObject* b : chasers)
    if (const Hunter* h = Of(*b); h && h->hasEye && !h->seen) return false;
  return true;
}

bool RouteEvasion::HideLost(Vec3 p) {
  const std::vector<GameObject*> chasers = Chasers();
  if (chasers.empty()) return false;
  if (!AllSaw(chasers)) return true;
  std::vector<Vec3> corners;
  bool doors = false;
  if (!walker_.Way(p, entry_, &corners, &doors) || corners.empty()) return false;
  const float way = WayLength(p, corners) + (doors ? kDoorCost / 2 : 0.0f);
  for (GameObject* b : chasers) {
    if (doors && Metres(p, b->transform().position()) < kDoorClose) return true;
    if (Lead(*b, entry_, way) < ForcedBeyond() + kLostMargin) return true;
  }
  return false;
}

std::vector<GameObject*> RouteEvasion::Bodies() {
  std::vector<GameObject*> out;
  for (const Hunter& h : hunters_)
    if (GameObject* o = world_.FindByPath(h.body); o && o->activeInHierarchy()) out.push_back(o);
  return out;
}

std::vector<GameObject*> RouteEvasion::Chasers() {
  std::vector<GameObject*> out;
  for (const Hunter& h : hunters_) {
    GameObject* o = world_.FindByPath(h.body);
    if (o && o->activeInHierarchy() && h.chases.Read(world_) == true) out.push_back(o);
  }
  return out;
}

int RouteEvasion::Level() const {
  const nlohmann::json v = hasLevel_ ? level_.Read(world_) : nlohmann::json();
  return v.is_number() ? std::clamp(v.get<int>(), 1, 4) : 4;
}

float RouteEvasion::ForcedBeyond() const {
  const size_t i = static_cast<size_t>(Level() - 1);
  return i < setup_.forcedBeyond.size() ? setup_.forcedBeyond[i] : 8.0f;
}

float RouteEvasion::PaceOf(GameObject& hunter) const {
  const size_t i = static_cast<size_t>(Level() - 1);
  for (const Hunter& h : hunters_)
    if (h.body == hunter.Path() && i < h.pace.size()) return h.pace[i];
  auto* agent = hunter.GetComponent<NavMeshAgent>();
  return agent ? std::max(agent->speed, 2.0f) : 5.0f;
}

float RouteEvasion::Lead(GameObject& hunter, Vec3 end, float way) const {
  const Vec3 her = hunter.transform().position();
  float hers = walker_.WayLength(her, end);
  if (hers < 0) hers = Flat(her, end);
  return hers - PaceOf(hunter) * way / kHisPace;
}

bool RouteEvasion::PickRun(Vec3 p) {
  const std::vector<GameObject*> chasers = Chasers();
  float lead = 0;
  const Vec3 keep = run_;
  const bool found = BestRun(p, chasers, &run_, &lead, state_ == State::Running ? &keep : nullptr);
  if (setup_.trace && found)
    Log::Info(Str("route trace: running on to (", run_.x, ", ", run_.y, ", ", run_.z, "), lead ", lead));
  return found;
}

// Among places about from: the one with the most lead on the hunters at his arrival
// whose way they reach nowhere before him; with none such, the way that keeps
// farthest from their reach.
bool RouteEvasion::RunWay(Vec3 from, Vec3 to, const std::vector<GameObject*>& hunters, float* room,
                          float* lead, float* score) const {
  std::vector<Vec3> corners;
  bool doors = false;
  if (!walker_.Way(from, to, &corners, &doors) || corners.empty()) return false;
  // A door costs the seconds she gains while it opens; with her close, it is where she
  // catches him.
  *room = doors ? -kDoorCost / 2 : 1e9f;
  bool doorNear = false;
  for (GameObject* b : hunters) doorNear |= doors && Metres(from, b->transform().position()) < kDoorClose;
  float walked = 0;
  Vec3 prev = from;
  for (Vec3 corner : corners) {
    const float leg = Flat(prev, corner);
    for (float s = 0; s < leg; s += 0.5f) {
      const Vec3 at = prev + (corner - prev) * (s / std::max(leg, 1e-3f));
      for (GameObject* b : hunters)
        *room = std::min(*room, Metres(at, b->transform().position()) - PaceOf(*b) * (walked + s) / kHisPace);
    }
    walked += leg;
    prev = corner;
  }
  *lead = 1e9f;
  for (GameObject* b : hunters) *lead = std::min(*lead, Lead(*b, to, walked));
  // Not into a dead end: somewhere open, with ways on.
  *score = *lead + kOpenWorth * static_cast<float>(walker_.Openness(to));
  if (now_ < blockedUntil_)
    for (Vec3 c : corners)
      if (Flat(from, c) > 0.3f) {
        if (Dot(Vec3{c.x - from.x, 0, c.z - from.z}.Normalized(), blocked_) > 0.7f)
          *room -= kDoorNear, *score -= kDoorNear;
        break;
      }
  if (doorNear) *room -= kDoorNear, *score -= kDoorNear;
  // Out of her sight when she next looks, she loses him: where each will be then, he
  // on his way and she on hers after him.
  GameObject* player = world_.FindByPath(setup_.player);
  bool unseen = player != nullptr;
  for (GameObject* b : hunters) {
    if (!player) break;
    const float t = NextTest(*b, now_);
    const Vec3 his = PointOn(from, corners, kHisPace * t), start = b->transform().position();
    std::vector<Vec3> hers;
    bool herDoors = false;
    Vec3 at = start;
    if (walker_.Way(start, his, &hers, &herDoors) && !hers.empty()) at = PointOn(start, hers, PaceOf(*b) * t);
    unseen &= !Sees(at, his, *b, *player);
  }
  if (unseen) *score += kUnseenWorth;
  return true;
}

int RouteEvasion::Onward(Vec3 at, const std::vector<GameObject*>& hunters) const {
  float hers = 1e9f;
  for (GameObject* b : hunters) {
    const float w = walker_.WayLength(b->transform().position(), at);
    hers = std::min(hers, w < 0 ? Flat(b->transform().position(), at) : w);
  }
  int onward = 0;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * kPi / 4;
    const Vec3 q = at + Vec3{std::sin(a) * 5, 0, std::cos(a) * 5};
    Vec3 on;
    if (!walker_.OnMesh(q, {1.0f, 1.0f, 1.0f}, &on) || Flat(on, q) > 1.2f) continue;
    const float mine = walker_.WayLength(at, on);
    if (mine < 0 || mine > 7.5f) continue;
    bool away = true;
    for (GameObject* b : hunters) {
      const float w = walker_.WayLength(b->transform().position(), on);
      away &= (w < 0 ? Flat(b->transform().position(), on) : w) > hers + kOnward;
    }
    onward += away ? 1 : 0;
  }
  return onward;
}

bool RouteEvasion::BestRun(Vec3 from, const std::vector<GameObject*>& hunters, Vec3* to, float* lead,
                           const Vec3* keep) const {
  if (hunters.empty()) return false;
  struct Run {
    Vec3 at;
    float room, lead, score;
  };
  std::vector<Run> runs;
  auto consider = [&](Vec3 c, float bonus) {
    float room = 0, ahead = 0, score = 0;
    if (RunWay(from, c, hunters, &room, &ahead, &score))
      runs.push_back({c, room + bonus, ahead, score + bonus});
  };
  // The way he runs now goes on unless another is plainly better: turning back and
  // forth is how she catches him.
  if (keep && Flat(from, *keep) > 1) consider(*keep, kKeepRunning);
  // About him on his floor, and on the floors above and below: stairs take him out
  // of her sight.
  for (float up : {0.0f, -3.0f, 3.0f})
    for (float r : {5.0f, 8.0f, 11.0f, 15.0f, 20.0f})
      for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * kPi / 8;
        const Vec3 q = from + Vec3{std::sin(a) * r, -0.9f + up, std::cos(a) * r};
        Vec3 c;
        if (walker_.OnMesh(q, {0.5f, up == 0 ? 2.0f : 0.6f, 0.5f}, &c) && Flat(c, q) <= 0.6f) consider(c, 0);
      }
  if (runs.empty()) return false;
  // The clear ways by worth; with none clear, by the room they leave her. Of the first
  // few, one that leads on away from her beats a dead end, where she corners him.
  const bool anyClear =
      std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.room >= kMargin + 1; });
  auto worth = [&](const Run& r) { return anyClear ? r.score : r.room; };
  std::vector<Run> pool;
  for (const Run& r : runs)
    if (!anyClear || r.room >= kMargin + 1) pool.push_back(r);
  std::sort(pool.begin(), pool.end(), [&](const Run& a, const Run& b) { return worth(a) > worth(b); });
  pool.resize(std::min(pool.size(), kOnwardLooks));
  const Run* best = nullptr;
  float bestWorth = 0;
  for (const Run& r : pool) {
    const int onward = Onward(r.at, hunters);
    const float w =
        worth(r) + (onward == 0 ? -kDeadEnd : kOpenWorth * static_cast<float>(std::min(onward, 3)));
    if (!best || w > bestWorth) best = &r, bestWorth = w;
  }
  *to = best->at;
  *lead = best->lead;
  return true;
}

bool RouteEvasion::CanGetAway(Vec3 from, GameObject& hunter) const {
  const std::vector<GameObject*> her = {&hunter};
  for (const std::string& path : setup_.hides) {
    GameObject* hide = world_.FindByPath(path);
    Vec3 entry;
    std::vector<Vec3> corners;
    bool doors = false;
    if (!hide || !hide->activeInHierarchy() ||
        !walker_.OnSlimMesh(RouteSight::AimPoint(*hide), {0.4f, 1.5f, 0.4f}, &entry) ||
        !walker_.WayInto(from, entry, kWayIn, &entry) || !walker_.Way(from, entry, &corners, &doors) || doors)
      continue;
    if (Lead(hunter, entry, WayLength(from, corners)) >= ForcedBeyond() + kLeadMargin) return true;
  }
  Vec3 to;
  float lead = 0;
  return BestRun(from, her, &to, &lead) && lead >= ForcedBeyond() + kLeadMargin + 4;
}

bool RouteEvasion::PickHide(Vec3 p) {
  const std::vector<GameObject*> chasers = Chasers(), bodies = Bodies();
  GameObject* player = world_.FindByPath(setup_.player);
  if (!player) return false;
  // One who never saw him is not sent off by a test that loses him: she walks on to
  // where he stood, and finds him in there.
  if (!AllSaw(chasers)) {
    if (setup_.trace) Log::Info("route trace: she has not seen him; no spot");
    return false;
  }
  bool found = false;
  float best = 0;
  for (const std::string& path : setup_.hides) {
    GameObject* hide = world_.FindByPath(path);
    if (!hide || !hide->activeInHierarchy()) continue;
    if (path == shunned_ && now_ < shunnedUntil_) continue;
    // Inside it on the slim mesh, and the place before it that the walk reaches.
    Vec3 entry;
    std::vector<Vec3> corners;
    bool throughDoors = false;
    if (!walker_.OnSlimMesh(RouteSight::AimPoint(*hide), {0.4f, 1.5f, 0.4f}, &entry) ||
        !walker_.WayInto(p, entry, kWayIn, &entry) || !walker_.Way(p, entry, &corners, &throughDoors) ||
        corners.empty()) {
      if (setup_.trace) Log::Info(Str("route trace: no way into ", path));
      continue;
    }
    // She must be far enough behind, as he gets in, to be made to look for him again;
    // a door on the way costs him the seconds it takes.
    {
      const float way = WayLength(p, corners) + (throughDoors ? kDoorCost / 2 : 0.0f);
      float lead = 1e9f;
      for (GameObject* b : chasers) lead = std::min(lead, Lead(*b, entry, way));
      if (lead < ForcedBeyond() + kLeadMargin) {
        if (setup_.trace) Log::Info(Str("route trace: ", path, ": she would be ", lead, " m behind"));
        continue;
      }
    }
    // A door opened with her close behind is where she catches him.
    bool closeBehind = false;
    for (GameObject* b : chasers) closeBehind |= Metres(p, b->transform().position()) < kDoorClose;
    if (throughDoors && closeBehind) {
      if (setup_.trace) Log::Info(Str("route trace: ", path, " is through a door, with her close"));
      continue;
    }
    // Where a chaser will stand when he gets in: she follows him, so somewhere on the
    // last metres of his way, or where she is now.
    std::vector<std::pair<GameObject*, Vec3>> theirs;
    {
      float way = 0;
      Vec3 q0 = p;
      for (Vec3 c : corners) way += Flat(q0, c), q0 = c;
      for (GameObject* b : chasers) {
        theirs.push_back({b, b->transform().position()});
        for (float back : {1.5f, 3.0f, 4.5f, 6.0f})
          if (back < way) theirs.push_back({b, PointOn(p, corners, way - back)});
      }
    }
    // The deepest place in it, by the way in, that those places do not see: where his
    // capsule overlaps the volume, as far as the slim mesh lets his centre go.
    Vec3 at;
    float deepest = -1;
    bool unseen = false;
    // And of those, the one seen from the fewest places about the way in, where a
    // hunter walking her rounds may look in later.
    std::vector<Vec3> around;
    if (!bodies.empty())
      for (float r : {1.5f, 3.0f, 4.5f, 6.0f})
        for (int k = 0; k < 16; ++k) {
          const float a = static_cast<float>(k) * kPi / 8;
          const Vec3 q = entry + Vec3{std::sin(a) * r, 0, std::cos(a) * r};
          Vec3 on;
          if (walker_.OnSlimMesh(q, {0.1f, 1.0f, 0.1f}, &on) && Flat(on, q) < 0.15f &&
              std::fabs(on.y - entry.y) < 0.5f)
            around.push_back(on);
        }
    int fewest = 0;
    if (auto* box = hide->GetComponent<BoxCollider>()) {
      const float reach = Reach(), hx = box->size.x / 2 + reach, hz = box->size.z / 2 + reach;
      for (float u = -hx; u <= hx; u += kStandStep)
        for (float w = -hz; w <= hz; w += kStandStep) {
          const Vec3 local = {std::copysign(std::max(0.0f, std::fabs(u) - box->size.x / 2), u), 0,
                              std::copysign(std::max(0.0f, std::fabs(w) - box->size.z / 2), w)};
          if (std::hypot(local.x, local.z) >= reach) continue;  // a corner the capsule misses
          const Vec3 q = hide->transform().TransformPoint(box->center + Vec3{u, 0, w});
          Vec3 on;
          if (!walker_.OnSlimMesh(q, {0.05f, 1.5f, 0.05f}, &on) || Flat(on, q) > 0.06f) continue;
          const float depth = walker_.SlimWayLength(entry, on);
          if (depth < 0) continue;
          bool hid = true;
          for (const auto& [hunter, at] : theirs) hid &= !Sees(at, on, *hunter, *player);
          int seenFrom = 0;
          for (Vec3 a : around) seenFrom += Sees(a, on, *bodies.front(), *player) ? 1 : 0;
          const bool better =
              deepest < 0 || (hid && !unseen) ||
              (hid == unseen && (seenFrom < fewest || (seenFrom == fewest && depth > deepest)));
          if (better) deepest = depth, at = on, unseen = hid, fewest = seenFrom;
        }
    }
    if (deepest < 0) {
      if (setup_.trace) Log::Info(Str("route trace: nowhere to stand in ", path));
      continue;
    }
    // She is made to look as his capsule first meets the volume: at its mouth, with her
    // on his heels and looking in after him, she sees him there and the chase goes on
    // with him shut in.
    {
      const float way = WayLength(p, corners);
      Vec3 touch = at;
      for (float s = 0, gap = Flat(entry, at); s <= gap; s += 0.1f) {
        const Vec3 q = entry + (at - entry) * (s / std::max(gap, 1e-3f));
        if (InVolumeOf(*hide, q)) {
          touch = q;
          break;
        }
      }
      bool seen = false;
      for (GameObject* b : chasers) {
        const Vec3 start = b->transform().position();
        std::vector<Vec3> hers;
        bool herDoors = false;
        Vec3 her = start;
        if (walker_.Way(start, entry, &hers, &herDoors) && !hers.empty())
          her = PointOn(start, hers, PaceOf(*b) * way / kHisPace);
        seen |= Sees(her, touch, *b, *player);
      }
      if (seen) {
        if (setup_.trace) Log::Info(Str("route trace: she would see him go into ", path));
        continue;
      }
    }
    // The way's length, and what it costs to pass near a hunter on it, sampled every
    // half metre: a place she could reach before him (she runs nearly as fast, and
    // straight) for one who chases, a place near her for one who does not.
    float length = 0, danger = 0;
    Vec3 prev = p;
    for (Vec3 c : corners) {
      const float leg = Flat(prev, c);
      for (float s = 0; s < leg; s += 0.5f) {
        const Vec3 q = prev + (c - prev) * (s / std::max(leg, 1e-3f));
        for (GameObject* b : bodies) {
          const bool chasing = std::find(chasers.begin(), chasers.end(), b) != chasers.end();
          const float d = Metres(q, b->transform().position());
          if (chasing ? d < kHerPace * (length + s) + kMargin : d < kTooClose)
            danger += chasing ? 10.0f : 3.0f;
        }
      }
      length += leg;
      prev = c;
    }
    length += deepest;
    for (GameObject* b : chasers)
      if (Metres(at, b->transform().position()) < Metres(at, p)) danger += 30;
    // A door to open on the way costs the seconds she needs to catch up.
    const float score = length + danger + (throughDoors ? kDoorCost : 0.0f) + (unseen ? 0.0f : kSeenCost);
    if (setup_.trace) {
      std::string way;
      for (Vec3 c : corners) way += Str(" (", c.x, ", ", c.y, ", ", c.z, ")");
      Log::Info(Str("route trace: ", path, " ", length, " m, danger ", danger, throughDoors ? ", doors" : "",
                    unseen ? "" : ", seen", ", in sight of ", fewest, " of ", around.size(), " at (", at.x,
                    ", ", at.z, ") from (", theirs.empty() ? 0.0f : theirs[0].second.x, ", ",
                    theirs.empty() ? 0.0f : theirs[0].second.z, "):", way));
    }
    if (!found || score < best) found = true, best = score, hide_ = path, goal_ = at, entry_ = entry;
  }
  return found;
}

bool RouteEvasion::Step() {
  if (hunters_.empty() || world_.time().timeScale <= 0) return false;
  GameObject* player = world_.FindByPath(setup_.player);
  if (!player || !walker_.EnsureMesh()) return false;
  const double now = world_.time().unscaledTime;
  now_ = now;
  Track(now);
  const Vec3 p = player->transform().position();
  const std::vector<GameObject*> chasers = Chasers();
  auto names = [&] {
    std::string s;
    for (GameObject* c : chasers) s += (s.empty() ? "" : ", ") + c->Path();
    return s;
  };
  // The way on picked (PickRun): off along it, its headway counted from here.
  auto startRun = [&] {
    state_ = State::Running;
    runPicked_ = now;
    headwayAt_ = p;
    headwaySince_ = now;
    walker_.NewGoal(now);
  };
  auto flee = [&](const char* why) {
    if (!PickHide(p)) {
      if (PickRun(p)) {
        if (state_ != State::Running)
          Log::Info(Str("route: ", why, " ", names(), " at t=", now,
                        "; no hiding spot far enough ahead, running on"));
        startRun();
        return true;
      }
      Log::Info(Str("route: ", why, " ", names(), "; no hiding spot to run to"));
      state_ = State::Watching;
      return false;
    }
    Log::Info(Str("route: ", why, " ", names(), " at t=", now, "; running to ", hide_));
    state_ = State::Fleeing;
    inside_ = Near(entry_, goal_, 0.3f);
    inVolumeSince_ = closeSince_ = -1;
    since_ = now;
    walker_.NewGoal(now);
    return true;
  };

  // A look back over the shoulder at her in sight behind him as he runs: the walk
  // turned the view ahead, this turns it back.
  auto glance = [&] {
    const double into = std::fmod(now - since_, kGlanceEvery);
    if (!setup_.looksBack || walker_.AtDoor() || into < kGlanceFrom || into >= kGlanceTo) return;
    for (GameObject* c : chasers)
      if (Sees(c->transform().position(), p, *c, *player))
        return fingers_.Glance(c->transform().position() + Vec3{0, kHunterEye, 0});
  };

  switch (state_) {
    case State::Watching:
      if (chasers.empty()) return false;
      ++fled_;
      return flee("chased by");
    case State::Fleeing:
      if (!inside_ && now - checked_ >= kLookOver) {
        checked_ = now;
        if (HideLost(p)) {
          if (PickRun(p)) {
            Log::Info(Str("route: she would be too near at ", hide_, " at t=", now, "; running on"));
            startRun();
            return true;
          }
        }
      }
      if (!inside_ && walker_.WalkTo(entry_, 0.3f, hide_)) {
        inside_ = true;
        walker_.NewGoal(now);
      }
      if (inside_ && InVolume(p)) {
        // In it: on to the deepest place, as far as the capsule gets.
        if (inVolumeSince_ < 0) inVolumeSince_ = now;
      } else {
        inVolumeSince_ = -1;
      }
      if (!inside_) {
        Face();
        glance();
        return true;
      }
      if (!(inVolumeSince_ >= 0 && now - inVolumeSince_ > kSettle)) {
        if (!walker_.WalkTo(goal_, 0.2f, hide_, true)) {
          closeSince_ = -1;
          return true;
        }
        // The walk ends short of its goal, which may be short of the volume: the last
        // steps straight at it, as far as the capsule gets.
        if (closeSince_ < 0) closeSince_ = now;
        const Vec3 d = Vec3{goal_.x - p.x, 0, goal_.z - p.z};
        if (now - closeSince_ < kSettle && d.Length() > 0.03f) {
          fingers_.Walk(d.Normalized() * 0.4f);
          return true;
        }
        fingers_.Walk({});
      }
      {
        Log::Info(Str("route: hidden in ", hide_, " at t=", now));
        state_ = State::Hidden;
        since_ = now;
        calmSince_ = -1;
      }
      return true;
    case State::Hidden: {
      if (setup_.looksBack) {
        // Out through the way in, or at her where she stands in sight of it.
        Vec3 at = entry_ + Vec3{0, kHunterEye, 0};
        for (GameObject* b : Bodies())
          if (Distance(b->transform().position(), p) < kGlanceNear &&
              Sees(b->transform().position(), p, *b, *player))
            at = b->transform().position() + Vec3{0, kHunterEye, 0};
        fingers_.Look(at);
      }
      {
        // One at its door strikes him through it and, sensing him, never leaves: out.
        bool atDoor = false;
        for (GameObject* b : Bodies())
          atDoor |= Near(p, b->transform().position() + Vec3{0, kPlayerCentre, 0}, kAtTheDoor) &&
                    (std::find(chasers.begin(), chasers.end(), b) != chasers.end() ||
                     Flat(p, b->transform().position()) < kAtTheDoor - 0.5f);
        if (atDoor) {
          Log::Info(Str("route: she stands at ", hide_, " at t=", now, "; out"));
          shunned_ = hide_;
          shunnedUntil_ = now + kShun;
          bolt_ = true;
          state_ = State::Leaving;
          walker_.NewGoal(now);
          return true;
        }
      }
      if (!chasers.empty()) {
        // Out of it he would run into her arms: he stays, and her sight tests go on.
        calmSince_ = -1;
        return true;
      }
      if (calmSince_ < 0) calmSince_ = now;
      // Out only once no hunter stands near, nor sees the way out of the spot.
      bool clear = true;
      for (GameObject* b : Bodies())
        clear &= Distance(p, b->transform().position()) > kClear &&
                 (Distance(entry_, b->transform().position()) > kFarEnough ||
                  !Sees(b->transform().position(), entry_, *b, *player));
      if ((now - calmSince_ >= kCalm && clear) || now - since_ > kMostHidden) {
        Log::Info(Str("route: the chase is over at t=", now, "; back to the route"));
        state_ = State::Leaving;
        walker_.NewGoal(now);
      }
      return true;
    }
    case State::Running:
      // On and on, out of her way, until the chase drops or a spot lies far enough ahead.
      if (chasers.empty()) {
        Log::Info(Str("route: the chase is over at t=", now, "; back to the route"));
        state_ = State::Watching;
        walker_.NewGoal(now);
        return false;
      }
      // Held up (a door's leaf, a corner the capsule catches on): off another way.
      if (Flat(p, headwayAt_) > kHeadway || walker_.AtDoor()) {
        headwayAt_ = p;
        headwaySince_ = now;
      } else if (now - headwaySince_ > kNoHeadway) {
        const Vec3 d = fingers_.WalkDirection();
        blocked_ = Vec3{d.x, 0, d.z}.Normalized();
        blockedUntil_ = now + kBlockedFor;
        headwaySince_ = now;
        runPicked_ = -1e9;
        if (setup_.trace) Log::Info(Str("route trace: held up at (", p.x, ", ", p.z, ")"));
      }
      if (now - runPicked_ >= kRunAgain || walker_.WalkTo(run_, 0.5f, "away from her")) {
        runPicked_ = now;
        if (PickHide(p)) return flee("still chased by");
        const Vec3 was = run_;
        if (!PickRun(p)) Log::Info(Str("route: nowhere to run on to at t=", now));
        // The same way on is no new walk: a fresh one every pick would hide from the
        // walker that it makes no headway.
        if (Flat(was, run_) > 0.5f || std::fabs(was.y - run_.y) > 1 || Near(p, was, 0.5f))
          walker_.NewGoal(now);
      }
      Face();
      glance();
      return true;
    case State::Leaving:
      // Out the way he came in: the player's own mesh does not reach inside.
      if (!walker_.WalkTo(entry_, 0.3f, hide_, true)) return true;
      state_ = State::Watching;
      walker_.NewGoal(now);
      if (bolt_ && !chasers.empty()) {
        bolt_ = false;
        return flee("still chased by");
      }
      bolt_ = false;
      return false;
  }
  return false;
}

}  // namespace ash
