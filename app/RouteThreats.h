#pragma once
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/Probes.h"
#include "app/RouteSetup.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class World;

// What the player knows of the hunters and reads off them as he watches: where each
// stands, which way she looks, where her walk leads and how fast, whether she stands
// idle; how far and how wide she sees and how near she senses him. From that it tells
// where each will be in the next seconds, and whether a place is safe from her then.
class RouteThreats {
 public:
  RouteThreats(World& world, const RouteSetup& setup) : world_(world), setup_(setup) {}

  // The way a hunter would walk from one place to another (her corners); false when none.
  using WayFinder = std::function<bool(Vec3, Vec3, std::vector<Vec3>*)>;
  void SetWayFinder(WayFinder find) { findWay_ = std::move(find); }

  // Reads the route's hunters; the error, empty when fine.
  std::string Start();
  // Once a frame: each hunter as she is now.
  void Update();
  bool Any() const { return !hunters_.empty(); }
  // Metres beyond which a chaser is made to look again as he hides, at this level.
  float ForcedBeyond() const;
  // Metres that hunter senses him within, wherever he stands.
  float NearOf(const std::string& body) const;

  // Where a hunter will be t seconds from now, and which way she will look.
  struct Pose {
    Vec3 at, facing;
    bool standing = false;  // at her walk's end
  };
  // Whether a player whose centre stands at p t seconds from now is out of every
  // hunter's sight and reach then; *who names the first that would find him.
  bool Safe(Vec3 p, float t, std::string* who = nullptr) const;
  // Whether p stays safe from t0 to t1.
  bool SafeFor(Vec3 p, float t0, float t1) const;
  // Whether that hunter, as she stands and looks now, would see a player whose centre
  // stands at p, and how far off he would be.
  bool SeenNowBy(const std::string& body, Vec3 p, float* metres) const;
  // Where that hunter stands now; false when she is not about.
  bool Where(const std::string& body, Vec3* at) const;
  // Metres from p to the nearest hunter (straight, as she senses him).
  float Nearest(Vec3 p) const;
  // Of the walks a wandering hunter may take next, from where her walk ends now to
  // each of her waypoints (she draws one at random), the share that would find a
  // player whose centre stands at p, in their first metres: 0 when none would.
  float Risk(Vec3 p);
  // Seconds until the last of the wandering hunters' walks ends (0: all stand).
  float WalkLeft() const;
  // Whether that hunter leaves her walk's end on her own after a wait.
  bool Wanders(const std::string& body) const;
  bool AnyWanders() const;
  // Whether that hunter stands still at her walk's end and only leaves it when she
  // finds the player.
  bool Guards(const std::string& body) const;
  // One passed by in the open on purpose, so that she chases and loses him and walks
  // off: left out of Safe until told otherwise (empty: nobody).
  void Ignore(const std::string& body) { ignored_ = body; }

 private:
  struct Hunter {
    std::string body;
    std::string eyePath;  // the eye's object
    Probe angle, mask;    // its cone and what blocks its rays
    float sight = 35;     // metres the sight test reaches
    float near = 3.5f;    // metres within which she senses him through anything
    bool wanders = true;  // leaves her walk's end on her own after a wait
    // Now.
    bool active = false;
    Vec3 at{}, facing{}, eyeOffset{};
    float halfAngle = 90;
    LayerMask obstacles{};
    std::vector<Vec3> way;  // from where she stands, the corners of her walk
    float pace = 0;         // m/s along it
    Probe waypointsProbe;
    std::vector<Vec3> waypoints;  // read once
    bool waypointsRead = false;
  };
  // Her possible next walks from a place, sampled: where she would be and which way
  // she would look, and which walk each sample is on.
  struct Next {
    std::vector<Vec3> at, facing;
    std::vector<int> walk;
    int walks = 0;
  };
  const Next& NextWalks(Hunter& h, Vec3 from);
  Pose Predict(const Hunter& h, float t) const;
  bool Sees(const Hunter& h, const Pose& pose, Vec3 camera) const;

  World& world_;
  const RouteSetup& setup_;
  std::vector<Hunter> hunters_;
  float cameraAbove_ = 0.65f;  // the player's camera above his centre
  std::string ignored_;
  Probe level_;
  bool hasLevel_ = false;
  WayFinder findWay_;
  std::map<std::tuple<std::string, int, int, int>, Next> next_;  // by hunter and place (decimetres)
  std::map<std::tuple<std::string, int, int, int, int, int, int>, float> risk_;  // and his place
};

}  // namespace ash
