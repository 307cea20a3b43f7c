#pragma once
#include "engine/core/Behaviour.h"

// The hooks both hunters share, EnemyAIMom and EnemyAIVorna (Self), written once in
// HunterCore.h; each twin keeps its own fields and passes its table of differences.
template <class Self>
struct HunterCore;

template <class Self>
class Hunter : public ash::Behaviour {
 public:
  // Draws a waypoint into sonHedef and makes it the agent's destination.
  void NewNav();
  // The patrol: one step per frame, stopped and restarted by its name "YolculukKontrol".
  ash::Sequence YolculukKontrol();
  // Starts a fresh patrol sequence; reached as the call scheduled by "Again".
  void Again();
  // Schedules "Again" in 0.3 s.
  void StartYolculukKontrolCoroutine();
  // Lowers the chase flag when the player is more than 15 m away; reachable by name only.
  void LostPlayer();
  // Opens the door her door probe found, if it is still there and not yet opened by
  // her; reached as the call scheduled by "BreakDoor".
  void BreakDoor();
  // Lowers both attack flags while the player is within 3.5 m; reached by name ("Attack").
  void Attack();
  // The blood overlay's drain step, started and stopped by its name.
  ash::Sequence DecreaseHealthOverTime();

  void Start() override;
  void Update() override;
};
