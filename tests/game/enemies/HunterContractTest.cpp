// What scene files and by-name calls see of the hunters: field names and kinds in each
// component's own declaration order, and the operations and sequences reached by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TypeContract.h"

namespace ash::test {
namespace {

// The twins' eyes see alike.
const std::vector<std::string> kEyeFields = {"Ilvane: reference",
                                             "saw: bool",
                                             "viewRadius: number",
                                             "viewAngle: number",
                                             "ControlTime: number",
                                             "ControlSeeTime: number",
                                             "SoundSee2: reference",
                                             "SoundSee: reference",
                                             "SoundLooking: reference",
                                             "MomRoar: reference",
                                             "GameController: reference",
                                             "layerMask: layer mask",
                                             "PlayerMask: layer mask",
                                             "ObstacleMask: layer mask",
                                             "myTransform: reference",
                                             "target: reference",
                                             "cam: reference"};

// The twins list their shared fields in different orders: the old woman's
// isPlayerVisible comes first, the mother's after MomWalk.
const TypeContract kHunterContracts[] = {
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
    {"EnemyEye", kEyeFields, {"ControlVisibility", "ControlVisibility2"}, {"SeeCoroutine", "SeeCoroutine2"}},
    {"EnemyEyeVorna",
     kEyeFields,
     {"ControlVisibility", "ControlVisibility2"},
     {"SeeCoroutine", "SeeCoroutine2"}},
    {"HideTriggers",
     {"VornaEye: reference", "VornaEyeR: reference", "Vorna: reference", "VornaReal: reference",
      "Player: reference", "enemyAIMom: reference", "enemyAIVorna: reference"},
     {},
     {}},
};

// Each row holds a type name, its fields as "name: kind" in declaration order, its operations and
// its sequences. Renaming a field, moving it or changing its kind in a hunter class therefore has
// to be matched in its row, and scene data that uses the old name must follow. The two eyes share
// kEyeFields, so a field added to one of them needs the same change in the other or a list of its
// own. The twins' flags differ on purpose in the table, seeplayer for one and seeplayer4 for the
// other. HideTriggers lists neither operations nor sequences.
TEST(HunterContract, FieldsOperationsAndSequencesByName) { ExpectContracts(kHunterContracts, Arity::kNone); }

}  // namespace
}  // namespace ash::test
