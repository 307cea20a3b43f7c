#include "app/RouteSneak.h"

#include <algorithm>
#include <cmath>

#include "app/RouteEvasion.h"
#include "app/RouteFingers.h"
#include "app/RouteGeometry.h"
#include "app/RouteSight.h"
#include "app/RouteThreats.h"
#include "app/RouteWalker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace ash {

using namespace route;

namespace {
constexpr float kPace = 4.5f;        // m/s the player walks, a little under his stick's full speed
constexpr float kAhead = 3.5f;       // seconds of his walk looked at before he takes it
constexpr float kStay = 8;           // seconds a refuge must stay safe after he gets there
constexpr float kStayMost = 20;      // seconds of her known walk looked at, at most, from a refuge
constexpr float kSeenOnWay = 10;     // how much worse seen on the way is than found in the place
constexpr float kSpotWayIn = 2.5f;   // metres at most from the walk's end into a hiding spot
constexpr float kRiskWorth = 20;     // metres of way worth a place none of her next walks finds
constexpr float kRiskExposure = 3;   // seconds of exposure worth the same
constexpr float kBetterBy = 1;       // how much less exposed another refuge must be to go there
constexpr float kStayHere = 10;      // seconds ahead the place he waits in must stay safe
constexpr float kFarthest = 30;      // metres of way to a refuge at most
constexpr double kRecheck = 0.25;    // seconds between looks from a refuge
constexpr double kPatience = 15;     // seconds waited on one who stands guard before going anyway
constexpr double kBold = 20;         // seconds then not held back
constexpr float kLureBeyond = 4;     // metres beyond where she would be made to look, where he shows himself
constexpr float kLureFarthest = 25;  // metres from her at most
constexpr double kLureWait = 4;      // seconds shown there before giving it up
constexpr float kDetourLonger = 40;  // metres a way round one who stands guard may add at most
constexpr double kRoundEvery = 2;    // seconds between looks for a way round her
const float kRings[] = {1.5f, 3, 4.5f, 6, 8, 10, 13, 17};
constexpr int kSpokes = 16;

// Places on the walking mesh on rings round his feet, the nearest first, and a floor up
// and down beyond 4 m.
template <class Visit>
void ForEachPlaceAround(const RouteWalker& walker, Vec3 feet, Visit&& visit) {
  for (float r : kRings)
    for (float up : {0.0f, 3.0f, -3.0f})
      for (int k = 0; k < kSpokes; ++k) {
        if (up != 0 && r < 4) continue;
        const float a = static_cast<float>(k) * 2 * kPi / kSpokes;
        const Vec3 q = feet + Vec3{std::sin(a) * r, up, std::cos(a) * r};
        Vec3 c;
        if (walker.OnMesh(q, {0.4f, 1.0f, 0.4f}, &c) && Flat(c, q) <= 0.5f) visit(c);
      }
}
}  // namespace

void RouteSneak::Start() {
  Reset();
  threats_.SetWayFinder([this](Vec3 from, Vec3 to, std::vector<Vec3>* corners) {
    bool doors = false;
    return walker_.EnsureMesh() && walker_.Way(from, to, corners, &doors);
  });
}

void RouteSneak::Reset() {
  state_ = State::Going;
  hide_.clear();
  inHide_ = false;
  waitSince_ = -1;
  hasGoal_ = false;
}

bool RouteSneak::GoBold(double now) {
  if (waitSince_ < 0 || now - waitSince_ <= kPatience || !threats_.Guards(blocker_)) return false;
  GameObject* player = world_.FindByPath(setup_.player);
  threats_.Ignore(blocker_);
  boldUntil_ = now + kBold;
  waitSince_ = -1;
  walker_.NewGoal(now);
  if (player && PickLure(player->transform().position())) {
    Log::Info(Str("route: ", blocker_, " stands guard; showing himself to her from (", lure_.x, ", ", lure_.y,
                  ", ", lure_.z, ") at t=", now));
    state_ = State::Luring;
    since_ = -1;
    return true;
  }
  Log::Info(Str("route: ", blocker_, " stands guard; passing her by at t=", now));
  state_ = State::Going;
  return true;
}

bool RouteSneak::PickLure(Vec3 p) {
  Vec3 her;
  GameObject* hunter = world_.FindByPath(blocker_);
  if (!hunter || !walker_.EnsureMesh() || !threats_.Where(blocker_, &her)) return false;
  // Far enough that, once she comes for him, he reaches a spot with her still far
  // enough behind to be made to look again; and the way there keeps out of her reach.
  const float from = threats_.ForcedBeyond() + kLureBeyond, reach = threats_.NearOf(blocker_) + 2;
  bool found = false;
  float best = 0;
  for (float r = from; r <= kLureFarthest; r += 1.5f)
    for (int k = 0; k < 24; ++k) {
      const float a = static_cast<float>(k) * 2 * kPi / 24;
      const Vec3 q = her + Vec3{std::sin(a) * r, 0, std::cos(a) * r};
      Vec3 c;
      if (!walker_.OnMesh(q, {0.4f, 1.0f, 0.4f}, &c) || Flat(c, q) > 0.5f) continue;
      float metres = 0;
      if (!threats_.SeenNowBy(blocker_, c + Vec3{0, 0.9f, 0}, &metres) || metres < from) continue;
      std::vector<Vec3> corners;
      bool doors = false;
      if (!walker_.Way(p, c, &corners, &doors)) continue;
      const float way = WayLength(p, corners);
      if (found && way >= best) continue;
      bool clear = true;
      for (float s = 0; clear && s < way; s += 0.5f) clear = Distance(PointOn(p, corners, s), her) > reach;
      if (!clear || !evasion_.CanGetAway(c, *hunter)) continue;
      found = true, best = way, lure_ = c;
    }
  return found;
}

bool RouteSneak::PickDetour(Vec3 p, Vec3 goal) {
  Vec3 feet;
  if (!walker_.EnsureMesh() || !walker_.OnMesh(p, {0.3f, 1.5f, 0.3f}, &feet)) return false;
  const Vec3 lift{0, std::clamp(p.y - feet.y, 0.5f, 1.2f), 0};
  const float direct = walker_.WayLength(p, goal);
  if (direct < 0) return false;
  // Both legs walked on at his pace; she stands, so the whole way is looked at.
  auto safeLeg = [&](Vec3 from, const std::vector<Vec3>& corners, float length, float t0) {
    for (float s = 0; s < length; s += 0.5f)
      if (!threats_.Safe(PointOn(from, corners, s) + lift, t0 + s / kPace)) return false;
    return true;
  };
  bool found = false;
  float best = 0;
  ForEachPlaceAround(walker_, feet, [&](Vec3 c) {
    std::vector<Vec3> there, on;
    bool doors = false;
    // Not into a room behind a door: the way round keeps to open ways.
    if (!walker_.Way(p, c, &there, &doors) || doors || !walker_.Way(c, goal, &on, &doors)) return;
    const float a1 = WayLength(p, there), a2 = WayLength(c, on);
    if (a1 + a2 > direct + kDetourLonger || (found && a1 + a2 >= best)) return;
    if (!safeLeg(p, there, a1, 0) || !safeLeg(c, on, a2, a1 / kPace)) return;
    found = true, best = a1 + a2, via_ = c;
  });
  if (!found) Trace("no way round her");
  return found;
}

bool RouteSneak::GoRound(Vec3 p, Vec3 goal, double now) {
  if (!threats_.Guards(blocker_) || (roundLooked_ >= 0 && now - roundLooked_ < kRoundEvery)) return false;
  roundLooked_ = now;
  if (!PickDetour(p, goal)) return false;
  Log::Info(Str("route: ", blocker_, " stands guard; going round her by (", via_.x, ", ", via_.y, ", ",
                via_.z, ") at t=", now));
  goal_ = goal;
  state_ = State::Detour;
  walker_.NewGoal(now);
  fingers_.Walk({});
  return true;
}

void RouteSneak::Trace(const std::string& what) const {
  if (setup_.trace) Log::Info("route trace: " + what);
}

bool RouteSneak::AheadSafe(Vec3 p, const std::vector<Vec3>& corners, float seconds, std::string* who) const {
  if (corners.empty()) {
    for (float t = 0; t <= seconds + 1e-4f; t += 0.5f)
      if (!threats_.Safe(p, t, who)) return false;
    return true;
  }
  // The corners lie on the floor, his centre above it.
  const float above = std::clamp(p.y - corners.front().y, 0.5f, 1.2f);
  const Vec3 lift{0, above, 0};
  const float length = WayLength(p, corners);
  for (float t = 0; t <= seconds + 1e-4f; t += 0.25f) {
    const float s = std::min(length, kPace * t);
    const Vec3 q = t == 0 ? p : PointOn(p, corners, s) + lift;
    if (!threats_.Safe(q, t, who)) return false;
  }
  return true;
}

float RouteSneak::Exposure(Vec3 p, const std::vector<Vec3>& corners, float length, Vec3 c, Vec3 lift) const {
  // Seen on the way there is a chase for sure; found in it later may yet be stepped
  // away from, the later the likelier. The stay lasts as long as her known walk, so
  // that the place is not one she walks into just past the first seconds.
  // With only those about who keep to their posts, being seen on the way weighs no more:
  // nobody walks up later.
  const float onWay = threats_.AnyWanders() ? kSeenOnWay : 1.0f;
  float exposed = 0;
  for (float s = 0; s < length; s += 1.0f)
    if (!threats_.Safe(PointOn(p, corners, s) + lift, s / kPace)) exposed += onWay / kPace;
  const float there = length / kPace;
  const float stay = std::clamp(threats_.WalkLeft() + 2, kStay, kStayMost);
  for (float t = there; t <= there + stay; t += 0.5f)
    if (!threats_.Safe(c + lift, t)) exposed += t - there < kStay ? 0.5f : 0.25f;
  return exposed;
}

bool RouteSneak::PickRefuge(Vec3 p, float* exposure) {
  Vec3 feet;
  if (!walker_.EnsureMesh()) return false;
  if (!walker_.OnMesh(p, {0.3f, 1.5f, 0.3f}, &feet)) return false;
  const Vec3 lift{0, std::clamp(p.y - feet.y, 0.5f, 1.2f), 0};
  // The shortest way to a place safe on the way and a while after, not through a door
  // (opening it takes seconds, and it may stand in the way back) unless no other is;
  // with none, the place where she would find him least and last, far from her. A
  // hiding spot is such a place too: its walls keep her sight out.
  bool found = false;
  bool fallback = false;
  float best = 0, farthest = 0, least = 0;
  Vec3 pick{}, pickEntry{};
  std::string pickHide;
  bool throughDoors = false;
  auto consider = [&](Vec3 c, const std::vector<Vec3>& corners, bool doors, float extra,
                      const std::string& hide, Vec3 entry) {
    const float length = WayLength(p, corners) + extra + (doors ? kDoorCost : 0.0f);
    if (length > kFarthest || (found && length >= best)) return;
    const float exposed = Exposure(p, corners, length, c, lift);
    if (exposed == 0) {
      // Of the safe places, one off the ways she may take next.
      const float score = length + kRiskWorth * threats_.Risk(c + lift);
      if (!found || score < best)
        found = true, best = score, pick = c, least = 0, pickHide = hide, pickEntry = entry;
    } else if (!found && !doors) {
      const float worth =
          -exposed - kRiskExposure * threats_.Risk(c + lift) + 0.1f * threats_.Nearest(c + lift);
      if (!fallback || worth > farthest)
        fallback = true, farthest = worth, pick = c, least = exposed, pickHide = hide, pickEntry = entry;
    }
  };
  for (bool pass : {false, true}) {
    if (found) break;
    throughDoors = pass;
    ForEachPlaceAround(walker_, feet, [&](Vec3 c) {
      std::vector<Vec3> corners;
      bool doors = false;
      if (!walker_.Way(p, c, &corners, &doors) || doors != throughDoors) return;
      consider(c, corners, doors, 0, {}, {});
    });
    // Only from one who walks her rounds: one who keeps to her post would not go by.
    for (const std::string& path : threats_.Wanders(blocker_) ? setup_.hides : std::vector<std::string>()) {
      GameObject* hide = world_.FindByPath(path);
      Vec3 inner, entry;
      std::vector<Vec3> corners;
      bool doors = false;
      if (!hide || !hide->activeInHierarchy() ||
          !walker_.OnSlimMesh(RouteSight::AimPoint(*hide), {0.4f, 1.5f, 0.4f}, &inner) ||
          !walker_.WayInto(p, inner, kSpotWayIn, &entry) || !walker_.Way(p, entry, &corners, &doors) ||
          doors != throughDoors)
        continue;
      consider(inner, corners, doors, Flat(entry, inner), path, entry);
    }
  }
  if (!found && !fallback) return false;
  if (exposure) *exposure = least;
  refuge_ = pick;
  hide_ = pickHide;
  entry_ = pickEntry;
  return true;
}

bool RouteSneak::Repick(Vec3 p) {
  // Another place only when it is better than the one he has: turning back and forth
  // between two poor places walks him into her sight. With only those about who keep
  // to their posts, the place found now.
  if (!threats_.AnyWanders()) return PickRefuge(p);
  Vec3 feet;
  const Vec3 old = refuge_, oldEntry = entry_;
  const std::string oldHide = hide_;
  float now = 0, then = 0;
  std::vector<Vec3> corners;
  bool doors = false;
  if (walker_.OnMesh(p, {0.3f, 1.5f, 0.3f}, &feet) &&
      walker_.Way(p, oldHide.empty() ? old : oldEntry, &corners, &doors)) {
    const Vec3 lift{0, std::clamp(p.y - feet.y, 0.5f, 1.2f), 0};
    const float extra = (doors ? kDoorCost : 0.0f) + (oldHide.empty() ? 0.0f : Flat(oldEntry, old));
    now = Exposure(p, corners, WayLength(p, corners) + extra, old, lift);
  } else {
    now = 1e9f;
  }
  if (!PickRefuge(p, &then)) return false;
  if (then + kBetterBy <= now) {
    Trace(Str("another place, ", then, " in place of ", now));
    return true;
  }
  refuge_ = old, entry_ = oldEntry, hide_ = oldHide;
  return false;
}

std::string RouteSneak::Refuge() const {
  return Str(hide_.empty() ? std::string() : hide_ + " ", "(", refuge_.x, ", ", refuge_.y, ", ", refuge_.z,
             ")");
}

bool RouteSneak::Hold() {
  if (!threats_.Any() || world_.time().timeScale <= 0) return false;
  GameObject* player = world_.FindByPath(setup_.player);
  if (!player) return false;
  const double now = world_.time().unscaledTime;
  if (boldUntil_ >= 0 && now >= boldUntil_) {
    threats_.Ignore({});
    boldUntil_ = -1;
  }
  const Vec3 p = player->transform().position();
  static const std::vector<Vec3> kNone;
  const std::vector<Vec3>& corners = fingers_.Walking() ? walker_.path() : kNone;
  if (!corners.empty()) goal_ = corners.back(), hasGoal_ = true;
  if (AheadSafe(p, corners, kAhead)) {
    if (waitSince_ >= 0) Log::Info(Str("route: the way is clear at t=", now));
    waitSince_ = -1;
    return false;
  }
  if (waitSince_ < 0) {
    blocker_.clear();
    AheadSafe(p, corners, kAhead, &blocker_);
    Log::Info(Str("route: keeping out of sight of ", blocker_.empty() ? std::string("a hunter") : blocker_,
                  " at t=", now));
    waitSince_ = now;
    ++waits_;
  }
  if (hasGoal_ && GoRound(p, goal_, now)) return true;
  if (GoBold(now)) {
    if (state_ == State::Luring) fingers_.Walk({});
    return state_ == State::Luring;
  }
  if (threats_.SafeFor(p, 0, kStayHere)) {
    fingers_.Walk({});
    return true;
  }
  if (!hasGoal_) goal_ = p;
  if (!PickRefuge(p)) {
    Trace("no safe place near");
    return false;
  }
  Log::Info(Str("route: stepping aside to ", Refuge(), " at t=", now));
  inHide_ = false;
  state_ = State::Refuge;
  since_ = now;
  checked_ = now;
  walker_.NewGoal(now);
  fingers_.Walk({});
  return true;
}

bool RouteSneak::Step() {
  if (state_ == State::Going) return false;
  if (world_.time().timeScale <= 0) return true;
  GameObject* player = world_.FindByPath(setup_.player);
  if (!player) return false;
  const double now = world_.time().unscaledTime;
  const Vec3 p = player->transform().position();
  if (state_ == State::Luring) {
    // There, he waits to be seen; the chase hands him to the evasion.
    if (since_ < 0 && walker_.WalkTo(lure_, 0.4f, "where she sees him")) since_ = now;
    if (since_ >= 0 && now - since_ > kLureWait) {
      Log::Info(Str("route: she did not come at t=", now, "; passing her by"));
      state_ = State::Going;
      walker_.NewGoal(now);
      return false;
    }
    return true;
  }
  if (state_ == State::Detour) {
    if (walker_.WalkTo(via_, 0.5f, "the way round")) {
      state_ = State::Going;
      waitSince_ = -1;
      walker_.NewGoal(now);
      return false;
    }
    return true;
  }
  if (state_ == State::Leaving) {
    // Out of the spot the way he came in: the player's own mesh does not reach inside.
    if (!walker_.WalkTo(leaveBy_, 0.3f, "out of a hiding spot", true)) return true;
    inHide_ = false;
    walker_.NewGoal(now);
    if (toRefuge_) {
      state_ = State::Refuge;
      return true;
    }
    hide_.clear();
    state_ = State::Going;
    waitSince_ = -1;
    return false;
  }
  if (!inHide_ && GoBold(now)) return state_ == State::Luring;
  const bool look = now - checked_ >= kRecheck;
  if (look) checked_ = now;
  if (state_ == State::Refuge) {
    // Another place only once this one will not do any more; none once inside a spot.
    if (look && !inHide_) {
      const float there = Distance(p, refuge_) / kPace;
      if (!threats_.SafeFor(refuge_ + Vec3{0, 0.9f, 0}, there, there + kStay) && Repick(p)) {
        Log::Info(Str("route: stepping aside to ", Refuge(), " instead at t=", now));
        walker_.NewGoal(now);
      }
    }
    bool there = false;
    if (hide_.empty()) {
      there = walker_.WalkTo(refuge_, 0.4f, "a safe place");
    } else {
      if (!inHide_ && walker_.WalkTo(entry_, 0.3f, hide_)) {
        inHide_ = true;
        walker_.NewGoal(now);
      }
      there = inHide_ && walker_.WalkTo(refuge_, 0.3f, hide_, true);
    }
    if (there) {
      if (inHide_) Log::Info(Str("route: hiding in ", hide_, " until she has gone by at t=", now));
      state_ = State::Waiting;
      since_ = now;
    }
    return true;
  }
  // Waiting there: on once the way back to the step is safe.
  if (!look) return true;
  if (!inHide_ && hasGoal_ && GoRound(p, goal_, now)) return true;
  // Hidden, he stays while she comes by: out of the spot he would walk into her.
  if (!inHide_ && !threats_.SafeFor(p, 0, kStayHere)) {
    refuge_ = p;
    hide_.clear();
    if (Repick(p)) {
      Log::Info(Str("route: stepping aside to ", Refuge(), " from here at t=", now));
      state_ = State::Refuge;
      walker_.NewGoal(now);
      return true;
    }
  }
  std::vector<Vec3> corners;
  bool doors = false;
  if (inHide_ && !threats_.SafeFor(p, 0, kStayHere)) {
    // She will come by near enough to sense him through its walls: out to another
    // place, if one is safe all the way from the spot's way in.
    const Vec3 out = entry_, inner = refuge_;
    const std::string spot = hide_;
    float exposed = 1;
    if (PickRefuge({out.x, p.y, out.z}, &exposed) && exposed == 0 && Flat(refuge_, inner) > 1) {
      Log::Info(Str("route: out of ", spot, " before she comes by, to ", Refuge(), " at t=", now));
      leaveBy_ = out;
      toRefuge_ = true;
      state_ = State::Leaving;
      walker_.NewGoal(now);
      return true;
    }
    refuge_ = inner, entry_ = out, hide_ = spot;
  }
  if (inHide_) {
    // From the spot's way in.
    if (walker_.Way(entry_, goal_, &corners, &doors) && threats_.SafeFor(p, 0, kStayHere / 2) &&
        AheadSafe({entry_.x, p.y, entry_.z}, corners, kAhead)) {
      Log::Info(Str("route: the way is clear at t=", now, "; out of ", hide_));
      leaveBy_ = entry_;
      toRefuge_ = false;
      state_ = State::Leaving;
      walker_.NewGoal(now);
    }
    return true;
  }
  if (walker_.Way(p, goal_, &corners, &doors) && AheadSafe(p, corners, kAhead)) {
    Log::Info(Str("route: the way is clear at t=", now));
    state_ = State::Going;
    waitSince_ = -1;
    walker_.NewGoal(now);
    return false;
  }
  return true;
}

}  // namespace ash
