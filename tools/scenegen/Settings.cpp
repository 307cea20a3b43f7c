// Scene-wide sections of Scene1: the look, the navigation bake and the key finger.
#include "ScenePart.h"

void scenegen::BuildScene1Settings(SceneContext& ctx) {
  using namespace scenegen;
  ctx.graph.Section("render") = {
      {"fog", true},
      {"fogColor", Json::array({0.03f, 0.03f, 0.04f, 1})},
      {"fogStartDistance", 4.0f},
      {"fogEndDistance", 28.0f},
      {"ambientLight", Json::array({0.2f, 0.19f, 0.18f, 1})},
  };
  // Agents walk the house only; the yard lies outside "/House".
  ctx.graph.Section("navigation") = {
      {"agentRadius", 0.35f},
      {"agentHeight", 1.7f},
      {"stepHeight", 0.35f},
      {"maxSlope", 45.0f},
      {"roots", Json::array({"/House"})},
  };
  ctx.graph.Section("input") = {{"keyFinger", "/Canvas/Joystick"}};
}
