// The hunters' strike volumes in Scene1: the mother's ahead of her body, dealing blows
// while the player stands in it; the old woman's killing volume on her own object,
// with her voice for the jump-scare and the hit, and her "Hit" clip.
#include "Builders.h"
#include "ScenePart.h"

void scenegen::BuildScene1Strikes(SceneContext& ctx) {
  Node& mom = *ctx.graph.Find("/Mom");
  Node& vorna = *ctx.graph.Find("/Vorna");
  const std::string shake = ctx.graph.Find("/Player")->Ref("Animation");

  // Just ahead of her, from her knees to above her head: only the player's controller
  // and body come in there (walls and floors are static and never report).
  Node& strike = mom.Child("Strike").Layer("Ignore Raycast").At({0, 1.0f, 0.7f});
  strike.Add("BoxCollider", {{"isTrigger", true}, {"size", Json::array({0.9f, 1.6f, 1.0f})}});
  strike.Add("AudioSource", {{"clip", "assets/sounds/mom_blow.wav"},
                             {"playOnAwake", false},
                             {"volume", 1.0f},
                             {"spatial", true},
                             {"minDistance", 2.0f},
                             {"maxDistance", 20.0f}});
  strike.Add("HitFlyMom", {{"GameController", "/GameController"},
                           {"Shake", shake},
                           {"Vorna", mom.Ref("EnemyAIMom")},
                           {"VornaReal", vorna.Ref("EnemyAIVorna")},
                           {"isBat", true}});

  vorna.Find("Animation")->fields["clips"].push_back("assets/clips/VornaHit.json");
  vorna.Add("BoxCollider", {{"isTrigger", true},
                            {"center", Json::array({0.0f, 0.9f, 0.45f})},
                            {"size", Json::array({0.8f, 1.8f, 0.9f})}});
  vorna.Add("AudioSource", {{"playOnAwake", false}, {"volume", 1.0f}});
  vorna.Add("HitFlyMom1", {{"GameController", "/GameController"},
                           {"Shake", shake},
                           {"Vorna", vorna.Ref("EnemyAIVorna")},
                           {"Ilvane", "/Ilvane"},
                           {"VornaAnim", vorna.Ref("Animation")},
                           {"UI", Json::array()},  // filled last (LateLists.cpp)
                           {"Player", "/Player"},
                           {"isBat", true},
                           {"Hit", "assets/sounds/vorna_hit.wav"},
                           {"Jumpscare", "assets/sounds/vorna_jumpscare.wav"},
                           {"Look", vorna.FindChild("Head")->Path()}});
}
