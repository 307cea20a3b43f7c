#pragma once
// What one hunter twin does differently from the other, as a table that the shared
// steps of HunterCore.h read. EnemyAIMom and EnemyAIVorna each define theirs.

// Agent speed in m/s and the "Walk" clip's playback rate.
struct Gait {
  float agentSpeed;
  float walkClipSpeed;
};

template <class Hunter>
struct HunterTwin {
  bool Hunter::*chaseFlag;      // seeplayer or seeplayer4
  Gait chase[4];                // while hurried, by difficulty level 1..4
  Gait patrol;                  // otherwise
  float proximity;              // metres: a patrol step this close raises the chase flag
  bool walksAtOnce;             // creation ends with NewNav
  bool walksOnOnlyWhileMoving;  // after an idle wait, only faster than kStillWalking

  // Hooks; null where the twin has no such step.
  void (*onCreation)(Hunter&);                // first of the creation steps
  void (*frameStart)(Hunter&);                // first of the per-frame steps
  bool (*hurried)(const Hunter&);             // walks at chase speed; null: while chasing
  void (*indicators)(Hunter&, bool hurried);  // objects shown by state, every frame
  void (*headAtRest)(Hunter&);                // every frame while not chasing
  void (*beforeIdle)(Hunter&);                // on arrival, before the next waypoint is drawn
  void (*attackCheck)(Hunter&);               // patrol step, before the proximity check

  // Doors.
  float doorDelay;              // seconds from meeting a door to opening it ("BreakDoor")
  void (*atDoor)(Hunter&);      // each frame a door is met: her agent speed and clips
  void (*doorOpened)(Hunter&);  // a door opened (or given up on), before the patrol restarts
};
