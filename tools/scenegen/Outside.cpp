// What the windows show and dress them: frames with mullions and curtains in every
// window of the plan, paintings on the walls, and outside a moonlit yard with trees and
// a picket fence round it, lit by a moon high over the garden.
#include <cmath>

#include "Builders.h"
#include "HouseMaterials.h"
#include "ScenePart.h"

namespace scenegen {
namespace {

// A window's frame in the wall's thickness, open between mullions so the yard shows,
// with curtains drawn to either side on the room's side (+z).
void WindowModel(MeshBuilder& m, float w, float h) {
  const float t = 0.06f, depth = 0.22f;
  m.Box("paintedwood", {0, 0.02f, 0.04f}, {w + 0.12f, 0.04f, depth + 0.08f}, 0.01f);  // the sill
  m.Box("paintedwood", {0, h - t / 2, 0}, {w, t, depth});
  m.Box("paintedwood", {0, t / 2, 0}, {w, t, depth});
  for (float sx : {-1.0f, 1.0f}) m.Box("paintedwood", {sx * (w / 2 - t / 2), h / 2, 0}, {t, h, depth});
  m.Box("paintedwood", {0, h / 2, 0}, {0.04f, h, 0.05f});
  m.Box("paintedwood", {0, h * 0.55f, 0}, {w, 0.04f, 0.05f});
  // A rail and curtains in folds: narrow panels at alternating depths.
  m.Cylinder("brass", {-w / 2 - 0.25f, h + 0.12f, 0.2f}, 0.015f, w + 0.5f, 8, 'x');
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 5; ++i) {
      const float x = side * (w / 2 + 0.18f - 0.08f * float(i));
      m.Box("curtain", {x, (h + 0.12f - 0.95f) / 2 + 0.95f - 0.9f, 0.2f + (i % 2 ? 0.03f : 0)},
            {0.09f, h + 0.12f + 0.85f, 0.02f}, 0);
    }
}

void PaintingModel(MeshBuilder& m, float w, float h, int scene) {
  m.Box("darkwood", {0, 0, 0}, {w, h, 0.04f}, 0.012f);
  m.Box("brass", {0, 0, 0.015f}, {w - 0.06f, h - 0.06f, 0.02f});
  m.Box("canvas", {0, 0, 0.026f}, {w - 0.1f, h - 0.1f, 0.004f});
  // A dark landscape or a portrait, in a few shapes of paint.
  if (scene == 0) {
    m.Box("leaves", {0, -h * 0.25f, 0.03f}, {w - 0.12f, h * 0.3f, 0.004f});
    m.Box("blanket", {0, h * 0.15f, 0.03f}, {w - 0.12f, h * 0.45f, 0.004f});
    m.Box("linen", {w * 0.22f, h * 0.25f, 0.033f}, {0.06f, 0.06f, 0.004f});
  } else {
    m.Box("book2", {0, 0, 0.03f}, {w - 0.12f, h - 0.12f, 0.004f});
    m.Box("canvas", {0, h * 0.12f, 0.033f}, {w * 0.3f, h * 0.3f, 0.004f}, 0);
    m.Box("book3", {0, -h * 0.25f, 0.033f}, {w * 0.55f, h * 0.35f, 0.004f});
  }
}

void FirModel(MeshBuilder& m, float height) {
  m.Cylinder("bark", {0, 0, 0}, 0.12f, height * 0.35f, 8);
  for (int i = 0; i < 4; ++i) {
    const float y = height * (0.2f + 0.18f * float(i));
    const float r = height * (0.3f - 0.06f * float(i));
    m.Cone("leaves", {0, y, 0}, r, 0, height * 0.38f, 9);
  }
}

// A bare tree: a leaning trunk and a few crooked limbs.
void BareTreeModel(MeshBuilder& m, float height) {
  m.Cone("bark", {0, 0, 0}, 0.22f, 0.12f, height * 0.55f, 9);
  for (int i = 0; i < 5; ++i) {
    const float yaw = 72.0f * float(i) + 20;
    const float y = height * (0.45f + 0.08f * float(i % 3));
    const float len = height * (0.3f - 0.03f * float(i % 2));
    const float r = yaw * 3.14159265f / 180;
    m.Box("bark", {std::sin(r) * len * 0.45f, y + len * 0.25f, std::cos(r) * len * 0.45f},
          {0.07f, len * 0.55f, len}, 0, yaw);
  }
}

void FenceModel(MeshBuilder& m, float length) {
  for (float x : {-length / 2, length / 2}) m.Box("fence", {x, 0.6f, 0}, {0.1f, 1.2f, 0.1f}, 0.01f);
  for (float y : {0.35f, 0.9f}) m.Box("fence", {0, y, -0.06f}, {length, 0.07f, 0.04f});
  for (float x = -length / 2 + 0.15f; x < length / 2 - 0.1f; x += 0.15f)
    m.Box("fence", {x, 0.55f, -0.09f}, {0.08f, 1.1f, 0.02f}, 0, float(int(x * 10) % 3 - 1) * 2);
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1Outside(SceneContext& ctx) {
  using namespace scenegen;
  const FloorPlan& plan = *ctx.plan;
  Node& house = *ctx.graph.Find("/House");

  // Window frames, turned so the curtains hang on the room's side.
  Node& windows = house.Child("Windows");
  MeshBuilder window;
  const float w0 = 1.2f, h0 = 1.3f;
  WindowModel(window, w0, h0);
  const std::string windowMesh = MeshFile(ctx, "window", window);
  int i = 0;
  for (const Window& w : plan.windows) {
    const Room& r = *plan.FindRoom(w.room);
    float x = 0, z = 0, yaw = 0;
    switch (w.side) {
      case 'S':
        x = w.at, z = r.area.z0, yaw = 0;
        break;
      case 'N':
        x = w.at, z = r.area.z1, yaw = 180;
        break;
      case 'W':
        x = r.area.x0, z = w.at, yaw = 90;
        break;
      default:
        x = r.area.x1, z = w.at, yaw = -90;
        break;
    }
    Node& n = windows.Child("Window" + std::to_string(i++)).At({x, r.floorY + w.sill, z}).Rot({0, yaw, 0});
    n.scale = {w.width / w0, (w.top - w.sill) / h0, 1};
    n.Add("MeshRenderer", {{"mesh", windowMesh}, {"materials", MaterialsOf(window)}});
  }

  // Paintings on inner walls, clear of the doors.
  struct Hung {
    const char* name;
    V3 at;
    float yaw, w, h;
    int scene;
  };
  const Hung paintings[] = {
      {"HallPainting", {-2.6f, 1.6f, 6.39f}, 180, 0.8f, 0.6f, 0},
      {"LivingPainting", {5.0f, 1.6f, 6.39f}, 180, 1.1f, 0.75f, 0},
      {"DiningPortrait", {-4.11f, 1.7f, 5.0f}, -90, 0.6f, 0.8f, 1},
      {"StudyPortrait", {-3.89f, 1.7f, 10.0f}, 90, 0.55f, 0.75f, 1},
      {"LandingPortrait", {2.89f, 4.7f, 5.2f}, -90, 0.6f, 0.8f, 1},
      {"MasterPainting", {8.6f, 4.6f, 7.99f}, 180, 1.0f, 0.7f, 0},
      {"CorridorPortrait", {-5.3f, 4.7f, 6.61f}, 0, 0.5f, 0.65f, 1},
  };
  Node& art = house.Child("Paintings");
  for (const Hung& p : paintings) {
    MeshBuilder m;
    PaintingModel(m, p.w, p.h, p.scene);
    char name[64];
    std::snprintf(name, sizeof name, "painting_%03d_%03d_%d", int(p.w * 100), int(p.h * 100), p.scene);
    art.Child(p.name)
        .At(p.at)
        .Rot({0, p.yaw, 0})
        .Add("MeshRenderer", {{"mesh", MeshFile(ctx, name, m)}, {"materials", MaterialsOf(m)}});
  }

  // The garden: trees scattered round the house, a fence at its edge. A root of its own,
  // outside the navigation bake of "/House".
  Node& garden = ctx.graph.Root("Garden");
  MeshBuilder fir, bare;
  FirModel(fir, 7.0f);
  BareTreeModel(bare, 6.0f);
  const std::string firMesh = MeshFile(ctx, "fir", fir), bareMesh = MeshFile(ctx, "baretree", bare);
  struct Tree {
    float x, z, scale, yaw;
    bool fir;
  };
  const Tree trees[] = {
      {-14.5f, -4.0f, 1.1f, 0, true},   {-12.0f, 5.0f, 0.9f, 40, false},  {-15.0f, 12.0f, 1.2f, 10, true},
      {-8.0f, 18.5f, 1.0f, 70, true},   {-2.5f, 21.0f, 0.8f, 15, false},  {4.0f, 19.0f, 1.15f, 30, true},
      {12.0f, 17.5f, 1.0f, 0, true},    {15.0f, 9.0f, 0.95f, 110, false}, {14.0f, 1.0f, 1.2f, 50, true},
      {12.5f, -6.0f, 0.9f, 20, true},   {5.0f, -10.0f, 1.0f, 200, false}, {-5.0f, -11.0f, 1.1f, 5, true},
      {-11.0f, -12.0f, 0.85f, 80, true}};
  i = 0;
  for (const Tree& t : trees) {
    Node& n = garden.Child("Tree" + std::to_string(i++)).At({t.x, -0.05f, t.z}).Rot({0, t.yaw, 0});
    n.scale = {t.scale, t.scale, t.scale};
    n.Add("MeshRenderer",
          {{"mesh", t.fir ? firMesh : bareMesh}, {"materials", MaterialsOf(t.fir ? fir : bare)}});
  }
  MeshBuilder fence;
  constexpr float kSection = 3.0f;
  FenceModel(fence, kSection);
  const std::string fenceMesh = MeshFile(ctx, "fence", fence);
  const PlanRect f{-18, -15, 18, 24};
  auto side = [&](float x0, float z0, float x1, float z1, float yaw) {
    const float len = std::hypot(x1 - x0, z1 - z0);
    const int n = int(std::round(len / kSection));
    for (int k = 0; k < n; ++k) {
      const float t = (float(k) + 0.5f) / float(n);
      Node& s =
          garden.Child("Fence" + std::to_string(i++)).At({x0 + (x1 - x0) * t, -0.05f, z0 + (z1 - z0) * t});
      s.Rot({0, yaw, 0});
      // A gap in the front fence where the path to the door runs.
      if (yaw == 0 && std::fabs(x0 + (x1 - x0) * t + 1.8f) < 1.6f) continue;
      s.Add("MeshRenderer", {{"mesh", fenceMesh}, {"materials", MaterialsOf(fence)}});
    }
  };
  side(f.x0, f.z0, f.x1, f.z0, 0);
  side(f.x1, f.z1, f.x0, f.z1, 180);
  side(f.x0, f.z1, f.x0, f.z0, 90);
  side(f.x1, f.z0, f.x1, f.z1, -90);

  // The moon: far and high over the garden, cold and faint; through the windows its
  // light falls on the floors in the bake.
  Node& moon = garden.Child("Moon").At({-30, 40, -35});
  MakePointLight(moon, {0.55f, 0.62f, 0.85f}, 2.2f, 120);
  Node& disc = moon.Child("Disc");
  disc.scale = {3, 3, 3};
  MakeMesh(disc, "sphere", UnlitMaterial({0.85f, 0.88f, 0.95f, 1}));
}
