#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/RouteSetup.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class NavPathFinder;
class RouteFingers;
class RouteSight;
class World;

// Walks the player with the joystick along paths on a navigation mesh of his own size,
// opening the doors, lids and drawers in the way with the "open" control, and finds
// where to stand to see a thing under the centre ray.
class RouteWalker {
 public:
  using Fail = std::function<void(const std::string&)>;

  RouteWalker(World& world, const RouteSetup& setup, RouteFingers& fingers, RouteSight& sight, Fail fail);
  ~RouteWalker();

  // Bakes the meshes once per scene; false (after failing) when the player or a mesh is missing.
  bool EnsureMesh();
  float WayLength(Vec3 from, Vec3 to) const;  // negative when there is no way
  // The turning points of the way, through what opens where need be (then
  // *throughMovers is set); false when none.
  bool Way(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers) const;
  // The slim mesh, a cell narrower, leads into tight places such as hiding spots:
  // where a way into to on it leaves the player's mesh (at most metres before it);
  // its point nearest point within the half extents, and the length of a way on it.
  bool WayInto(Vec3 from, Vec3 to, float most, Vec3* entry) const;
  bool OnSlimMesh(Vec3 point, Vec3 halfExtents, Vec3* on) const;
  bool OnMesh(Vec3 point, Vec3 halfExtents, Vec3* on) const;
  // How many of eight ways out from at lead 5 m on, on a walk not much longer and
  // through no door: 8 in the open, 1 at a dead end's back.
  int Openness(Vec3 at) const;
  // The corners of the walk under way (empty when none).
  const std::vector<Vec3>& path() const { return path_; }
  float SlimWayLength(Vec3 from, Vec3 to) const;
  // Where to stand to see target under the centre ray (or the thing it lies in), by
  // the shortest way; false when no such place was found.
  bool StandPoint(GameObject& target, Vec3* at);

  // Walks toward goal; true once within metres of it (flat) or at the mesh's nearest point.
  // A slim walk keeps to the slim mesh as the house stands.
  bool WalkTo(Vec3 goal, float within, const std::string& name, bool slim = false);
  // Walks to a place that sees target (once found, kept until told otherwise).
  bool WalkNear(GameObject& target, float within);

  // The place to walk to next is this one, found beforehand; a new target's walk.
  void StandAt(Vec3 at);
  // Looks for a place to stand again on the next WalkNear.
  void LookForStand();
  // The place stood at showed something else: leaves it out and looks again, while
  // fewer than most were left out. False when that many were.
  bool TryAnotherStand(size_t most);
  void ForgetBadStands();

  // A new step: nothing opened, no path, the clock of headway from now.
  void NewWalk(double now);
  // Elsewhere on the same walk: what was opened on it stays opened.
  void NewGoal(double now);
  // A door in the way is being opened: the view is on it.
  bool AtDoor() const { return door_.Get() != nullptr; }
  // Seconds that do not count against headway (spent looking away).
  void Hold(double dt);
  void OnSceneUnloading();

 private:
  // *standing: how many of the first corners are reached on the house as it stands.
  bool FindWay(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* throughMovers,
               size_t* standing = nullptr) const;
  // A mover in the way, to be opened before walking on.
  // Opened by the walk and not closed since.
  bool StandsOpen(const GameObject& mover) const;
  void MeetDoor(GameObject* mover, Vec3 dir, double now);
  // The door in the way: open it, walk on once it has moved; false while that goes on.
  void OpenDoor(double now);

  World& world_;
  const RouteSetup& setup_;
  RouteFingers& fingers_;
  RouteSight& sight_;
  Fail fail_;

  // Navigation of the player's size, baked on the first walk in each scene: the house
  // as it stands (doors, lids and drawers where they are), and as if every one of
  // them opened. A walk takes the first when it can and opens its way on the second.
  std::unique_ptr<NavPathFinder> mesh_, asItStands_, slim_;
  bool throughMovers_ = false;        // the current path needs something opened
  size_t standing_ = 0;               // its first corners that need nothing opened
  size_t passed_ = 0;                 // its corners reached so far
  std::set<const GameObject*> shut_;  // movers that stayed closed: baked as walls
  std::vector<Vec3> path_;
  Vec3 pathGoal_{};
  double pathTime_ = -1;
  Vec3 progressAt_{};
  double progressTime_ = 0;
  bool unstuck_ = false;  // tried to get going again since the last headway
  Ref<GameObject> door_;  // a mover in the way
  Vec3 doorDir_{};
  Vec3 doorPose_{};  // where its collider stood when first seen
  // Movers this walk opened, by where their collider stood closed.
  std::map<const GameObject*, Vec3> opened_;
  double doorTime_ = 0;
  int doorTries_ = 0;
  bool standFound_ = false;
  std::vector<Vec3> badStands_;  // places from which the ray met something else
  Vec3 stand_{};
  float eyeHeight_ = 1.6f;  // camera above the mesh under the player
};

}  // namespace ash
