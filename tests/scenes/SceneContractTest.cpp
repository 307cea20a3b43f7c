// The scenes hold up their side of the components' contract: after the first frame every
// reference a component uses is set, in lists too, and only fields that no behaviour
// reads (or that a component may do without) stay empty; every operation meant for an
// on-screen control is bound to one; the house's lists of what its endings hide and
// remove name everything the scene put there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/Health.h"
#include "game/enemies/HitFlyMom1.h"
#include "game/enemies/IlvaneAI.h"
#include "game/house/EndTrigger.h"

namespace ash {
namespace {

// Fields a scene may leave empty: read by no behaviour, filled at run time, or needed
// only while the bool field named beside them is on, or in another scene.
struct MayStayEmpty {
  const char* field;            // "Type.field"
  const char* neededWhen = "";  // a bool field of the same component
  const char* onlyIn = "";      // the scene where it may stay empty; "": any
};
const MayStayEmpty kMayStayEmpty[] = {
    {"CodeGenerator.NeedGasCan"},
    {"DropItems.TakedObject"},  // the tool carried
    {"EnemyEye.SoundSee2"},
    {"EnemyEye.SoundSee"},
    {"EnemyEye.SoundLooking"},
    {"EnemyEye.cam"},  // a camera on the eye's object, if any
    {"EnemyEyeVorna.SoundSee2"},
    {"EnemyEyeVorna.SoundSee"},
    {"EnemyEyeVorna.SoundLooking"},
    {"EnemyEyeVorna.MomRoar"},
    {"EnemyEyeVorna.cam"},
    {"IlvaneCrawlTrigger.Door", "isDoor"},
    {"LoadDarker.FillLight"},
    {"LookAtConstraint.source"},  // its own object
    {"OpenCloseObjects.KeysT"},
    {"OpenCloseObjects.Crowbar", "isMetalBox"},
    {"OrientationGuard.PauseButton", "", "Menu"},  // nothing to pause there
    {"OrientationGuard.StopMenu", "", "Menu"},
    {"Toggle.group"},
};

bool MayBeEmpty(const std::string& scene, const Component& component, const std::string& field) {
  for (const MayStayEmpty& m : kMayStayEmpty) {
    if (m.field != component.TypeName() + "." + field || (*m.onlyIn && scene != m.onlyIn)) continue;
    if (!*m.neededWhen) return true;
    const FieldInfo* flag = component.Type()->FindField(m.neededWhen);
    return flag && !flag->toJson(component).get<bool>();
  }
  return false;
}

void Collect(const std::string& scene, const GameObject& object, std::vector<std::string>& unset) {
  for (const auto& component : object.Components()) {
    const TypeInfo* type = component->Type();
    if (!type) continue;
    for (const FieldInfo* field : type->AllFields()) {
      if (!field->toJson || MayBeEmpty(scene, *component, field->name)) continue;
      const Json value = field->toJson(*component);
      bool empty = false;
      if (field->typeName == "reference") empty = value.is_null();
      if (field->typeName == "list" && value.is_array())
        for (const Json& entry : value) empty = empty || entry.is_null();
      if (empty) unset.push_back(object.Path() + "#" + type->name + "." + field->name);
    }
  }
  for (Transform* child : object.transform().children()) Collect(scene, child->gameObject(), unset);
}

class SceneContract : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneContract, EveryReferenceAComponentUsesIsSet) {
  World world;
  Result<> loaded = world.LoadSceneNow(GetParam());
  ASSERT_TRUE(loaded) << loaded.error();
  world.Step(1.0f / 60);  // references found on creation are in place
  std::vector<std::string> unset;
  for (const GameObject* root : world.Roots()) Collect(GetParam(), *root, unset);
  EXPECT_EQ(unset, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneContract, ::testing::Values("Menu", "Scene1"),
                         [](const auto& info) { return std::string(info.param); });

// What stays up when the play screen goes: the full-screen overlays and texts.
bool IsScreen(const std::string& name) {
  for (const char* screen : {"BloodScreen", "MomBlood", "GameOver", "EndText", "TurnScreen"})
    if (name == screen) return true;
  return false;
}

// Death, the old woman's killing strike and the ending each take the whole play screen
// away, whichever part of the scene put a control or display there (the hidden sign
// shows while he hides, where she may well find him); the ending removes every enemy.
TEST(SceneContract, EachEndOfTheRunHidesEveryControlAndTheEndingRemovesEveryEnemy) {
  struct Case {
    const char* what;
    void (*end)(World&);
  };
  const Case cases[] = {
      {"death", [](World& w) { w.FindComponent<Health>()->currentHealth = 0; }},
      {"killing strike",
       [](World& w) {
         w.FindComponent<EnemyAIVorna>()->isPlayerVisible = true;
         w.FindComponent<HitFlyMom1>()->OnTriggerEnter(*w.FindComponent<CharacterController>());
       }},
      {"ending",
       [](World& w) {
         auto* end = w.FindComponent<EndTrigger>();
         end->coffinOpened = true;
         end->OnTriggerEnter(*w.FindComponent<CharacterController>());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    World world;
    Result<> loaded = world.LoadSceneNow("Scene1");
    ASSERT_TRUE(loaded) << loaded.error();
    world.Step(1.0f / 60);
    Transform& canvas = world.FindByPath("/Canvas")->transform();
    for (Transform* child : canvas.children())
      child->gameObject().SetActive(!IsScreen(child->gameObject().name()));
    c.end(world);
    world.Step(1.0f / 60);
    for (Transform* child : canvas.children()) {
      const GameObject& widget = child->gameObject();
      if (!IsScreen(widget.name())) {
        EXPECT_FALSE(widget.activeSelf()) << widget.Path();
      }
    }
    if (std::string(c.what) == "ending") {
      EXPECT_EQ(world.FindComponent<EnemyAIMom>(), nullptr);
      EXPECT_EQ(world.FindComponent<EnemyAIVorna>(), nullptr);
      EXPECT_EQ(world.FindComponent<IlvaneAI>(), nullptr) << "the stalker could still drain him to death";
      EXPECT_EQ(world.FindByPath("/IlvaneCrawler"), nullptr);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(LogLevel::Error));
  }
}

// Every operation the game offers its on-screen controls is bound to one in its scene.
TEST(SceneContract, EveryOperationMeantForAControlIsBoundToOne) {
  const std::pair<const char*, std::vector<std::string>> scenes[] = {
      {"Menu", {"ClickButtons.ClickSound", "ClickButtons.Quit", "ClickButtons.Contunie"}},
      {"Scene1",
       {"GameController.Stop", "GameController.Resume", "GameController.MainMenu", "HandInteract.Click",
        "TakeItems.Take", "DropItems.DropObject", "CodeGenerator.PutGasCan", "CodeGenerator.PlaySound",
        "CodeGenerator.CodePlatta", "CodePlatta.SetCodeIndex", "CodePlatta.Plus", "CodePlatta.Minus",
        "KistKeyCounter.Take", "EndTrigger.OpenCoffin", "OpenCloseMap.OpenMap", "OpenCloseMap.CloseMap"}},
  };
  for (const auto& [scene, operations] : scenes) {
    SCOPED_TRACE(scene);
    World world;
    Result<> loaded = world.LoadSceneNow(scene);
    ASSERT_TRUE(loaded) << loaded.error();
    std::vector<std::string> bound;
    auto take = [&](const auto& event) {
      for (const Binding& b : event.bindings) bound.push_back(b.description);
    };
    for (GameObject* root : world.Roots()) {
      for (Button* button : root->GetComponentsInChildren<Button>(true)) take(button->onClick);
      for (Toggle* toggle : root->GetComponentsInChildren<Toggle>(true)) {
        take(toggle->onClick);
        take(toggle->onValueChanged);
      }
    }
    for (const std::string& operation : operations) {
      bool found = false;
      for (const std::string& b : bound) found |= b.ends_with("#" + operation);
      EXPECT_TRUE(found) << operation << " is bound to no control";
    }
  }
}

}  // namespace
}  // namespace ash
