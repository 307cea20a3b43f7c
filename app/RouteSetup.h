#pragma once
#include <string>
#include <vector>

namespace ash {

// The objects and widgets a route plays with, read from the "route" event once.
struct RouteSetup {
  std::string joystick = "/Canvas/Joystick";
  std::string touchpad = "/Canvas/Touchpad";
  std::string open = "/Canvas/Controls/HandButton";  // presses doors, lids and drawers
  bool canOpen = false;                              // the route named its "open" control
  std::string camera = "/Player/CameraHolder/Camera";
  std::string player = "/Player";
  std::vector<std::string> avoid;  // not to be looked at, and no walls
  std::vector<std::string> shut;   // doors known never to open for the player
  bool trace = false;              // the pilot's state in the log, for writing routes
  // Who hunts the player, and what tells that she chases him (a probe that reads true);
  // her eye (object#component, with viewAngle and ObstacleMask), metres her sight test
  // reaches and within which she senses him, and whether she leaves her walk's end on
  // her own (empty eye: she is only fled from, never sneaked past).
  // Her chase speed by level (m/s), when known.
  struct Hunter {
    std::string body, chases, eye;
    float sight = 35, near = 3.5f;
    bool wanders = true;
    std::vector<float> pace;
  };
  std::vector<Hunter> hunters;
  std::vector<std::string> hides;  // trigger volumes to hide in
  // Metres beyond which a chaser is made to look again as he hides, by level, and the
  // probe that tells the level.
  std::vector<float> forcedBeyond;
  std::string level;
  // He glances back at his chaser as he runs and, hidden, watches the way in.
  bool looksBack = false;
};

}  // namespace ash
