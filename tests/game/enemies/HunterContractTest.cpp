// What scene files and by-name calls see of the hunters: field names and kinds in each
// component's own declaration order, and the operations and sequences reached by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

using namespace ash;

namespace {

struct Contract {
  const char* type;
  std::vector<std::string> fields;  // "name: kind"
  std::vector<std::string> operations;
  std::vector<std::string> sequences;
};

// The twins list their shared fields in different orders: the old woman's
// isPlayerVisible comes first, the mother's after MomWalk.
const Contract kContracts[] = {
    {"EnemyAIMom",
     {"opacity2: number",
      "hizYolunda: number",
      "yaklasmaMesafesi: number",
      "yenidenYolSecmeBeklemeMin: number",
      "yenidenYolSecmeBeklemeMax: number",
      "hedefNoktalari: list",
      "oyuncu: reference",
      "MomRay: reference",
      "MomHunting: reference",
      "MomWalk: reference",
      "isPlayerVisible: bool",
      "MomBlood: reference",
      "GameController: reference",
      "cameraTransform: reference",
      "headTransform: reference",
      "isAttacking: bool",
      "isAttacking2: bool",
      "seeplayer: bool",
      "IdleTime: bool",
      "MomAnimation: reference",
      "AnimSpeed: number"},
     {"NewNav", "Again", "StartYolculukKontrolCoroutine", "LostPlayer", "BreakDoor", "Attack"},
     {"YolculukKontrol", "DecreaseHealthOverTime"}},
    {"EnemyAIVorna",
     {"isPlayerVisible: bool",
      "opacity2: number",
      "hizYolunda: number",
      "yaklasmaMesafesi: number",
      "yenidenYolSecmeBeklemeMin: number",
      "yenidenYolSecmeBeklemeMax: number",
      "hedefNoktalari: list",
      "oyuncu: reference",
      "MomRay: reference",
      "Arrow: reference",
      "MomBlood: reference",
      "Look: reference",
      "GameController: reference",
      "cameraTransform: reference",
      "headTransform: reference",
      "isAttacking: bool",
      "isAttacking2: bool",
      "seeplayer4: bool",
      "Heared: bool",
      "IdleTime: bool",
      "navMeshAgent: reference",
      "MomAnimation: reference",
      "Object1: reference"},
     {"NewNav", "Again", "StartYolculukKontrolCoroutine", "LostPlayer", "BreakDoor", "Attack"},
     {"YolculukKontrol", "DecreaseHealthOverTime"}},
    {"EnemyEye",
     {"Ilvane: reference", "saw: bool", "viewRadius: number", "viewAngle: number", "ControlTime: number",
      "ControlSeeTime: number", "SoundSee2: reference", "SoundSee: reference", "SoundLooking: reference",
      "MomRoar: reference", "GameController: reference", "layerMask: layer mask", "PlayerMask: layer mask",
      "ObstacleMask: layer mask", "myTransform: reference", "target: reference", "cam: reference"},
     {"ControlVisibility", "ControlVisibility2"},
     {"SeeCoroutine", "SeeCoroutine2"}},
    {"EnemyEyeVorna",
     {"Ilvane: reference", "saw: bool", "viewRadius: number", "viewAngle: number", "ControlTime: number",
      "ControlSeeTime: number", "SoundSee2: reference", "SoundSee: reference", "SoundLooking: reference",
      "MomRoar: reference", "GameController: reference", "layerMask: layer mask", "PlayerMask: layer mask",
      "ObstacleMask: layer mask", "myTransform: reference", "target: reference", "cam: reference"},
     {"ControlVisibility", "ControlVisibility2"},
     {"SeeCoroutine", "SeeCoroutine2"}},
    {"HideTriggers",
     {"VornaEye: reference", "VornaEyeR: reference", "Vorna: reference", "VornaReal: reference",
      "Player: reference", "enemyAIMom: reference", "enemyAIVorna: reference"},
     {},
     {}},
};

TEST(HunterContract, FieldsOperationsAndSequencesByName) {
  for (const Contract& c : kContracts) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = TypeRegistry::Instance().Find(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo& f : type->fields) fields.push_back(f.name + ": " + f.typeName);
    EXPECT_EQ(fields, c.fields);
    for (const std::string& op : c.operations) {
      const OperationInfo* info = type->FindOperation(op);
      ASSERT_NE(info, nullptr) << op;
      EXPECT_EQ(info->arity, 0) << op;
    }
    for (const std::string& seq : c.sequences) EXPECT_NE(type->FindSequence(seq), nullptr) << seq;
  }
}

}  // namespace
