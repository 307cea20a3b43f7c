// The house's materials and its furniture as generated meshes: each piece a model of
// bevelled boards, legs and cushions made for its size, written once per kind and size
// and drawn with one material per part; its collider stays the plain box it fills.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "Builders.h"
#include "HouseMaterials.h"
#include "MeshBuilder.h"

namespace scenegen {

// Looks the key up in a fixed table. An entry with a positive perMetre sets the texture repeat
// itself and the caller's u and v are ignored; the others are tiled by u and v. A key that is not
// in the table ends the program with a message, so a misspelt material in a model shows up when
// its material list is built.
Json SurfaceMaterial(const std::string& key, float u, float v) {
  struct Look {
    std::array<float, 3> color;
    std::string texture;
    float perMetre;  // texture repeats per metre of uv0 (generated meshes); 0: use u, v
  };
  // Built on the first call and kept for the run. The keys are the strings the model functions
  // below pass to Box and Cylinder, so renaming one here means renaming it there too.
  static const std::map<std::string, Look> table = {
      {"floor", {{1.25f, 1.15f, 1.05f}, "gen:planks", 0}},
      {"cellarfloor", {{0.8f, 0.78f, 0.75f}, "assets/textures/house_stone.png", 0}},
      {"wall", {{1.0f, 1.0f, 1.0f}, "gen:wallpaper", 0}},
      {"stone", {{0.95f, 0.92f, 0.88f}, "assets/textures/house_stone.png", 0}},
      {"outerwall", {{0.75f, 0.72f, 0.68f}, "gen:plaster", 0}},
      {"ceiling", {{0.8f, 0.78f, 0.74f}, "gen:plaster", 0}},
      {"plaster", {{0.85f, 0.83f, 0.78f}, "gen:plaster", 0}},
      {"rug", {{0.55f, 0.12f, 0.1f}, "gen:checker", 0}},
      {"yard", {{0.9f, 0.95f, 0.9f}, "assets/textures/house_grass.png", 0}},
      {"tiles", {{0.95f, 0.97f, 1.0f}, "assets/textures/house_tile.png", 0}},
      // Furniture: uv0 in metres.
      {"darkwood", {{0.7f, 0.55f, 0.45f}, "assets/textures/house_wood.png", 1.5f}},
      {"lightwood", {{1.25f, 1.1f, 0.95f}, "assets/textures/house_wood.png", 1.5f}},
      {"paintedwood", {{1.3f, 1.28f, 1.2f}, "assets/textures/house_wood.png", 1.0f}},
      {"fabric", {{0.45f, 0.36f, 0.5f}, "assets/textures/house_fabric.png", 4}},
      {"cushion", {{0.55f, 0.25f, 0.22f}, "assets/textures/house_fabric.png", 4}},
      {"linen", {{0.95f, 0.93f, 0.88f}, "assets/textures/house_fabric.png", 4}},
      {"blanket", {{0.35f, 0.4f, 0.55f}, "assets/textures/house_fabric.png", 3}},
      {"metal", {{0.9f, 0.9f, 0.92f}, "assets/textures/house_metal.png", 2}},
      {"darkmetal", {{0.35f, 0.35f, 0.37f}, "assets/textures/house_metal.png", 2}},
      {"brass", {{1.1f, 0.85f, 0.45f}, "assets/textures/house_metal.png", 4}},
      {"porcelain", {{1.05f, 1.05f, 1.03f}, "assets/textures/house_tile.png", 0.5f}},
      {"countertop", {{0.8f, 0.78f, 0.74f}, "assets/textures/house_stone.png", 2}},
      {"crate", {{1.1f, 0.95f, 0.7f}, "assets/textures/house_wood.png", 2}},
      {"book1", {{0.5f, 0.12f, 0.1f}, "assets/textures/house_fabric.png", 8}},
      {"book2", {{0.15f, 0.3f, 0.18f}, "assets/textures/house_fabric.png", 8}},
      {"book3", {{0.5f, 0.4f, 0.22f}, "assets/textures/house_fabric.png", 8}},
      {"bottle", {{0.1f, 0.22f, 0.12f}, "", 0}},
      {"toyred", {{0.8f, 0.2f, 0.15f}, "assets/textures/house_wood.png", 2}},
      {"toyblue", {{0.25f, 0.4f, 0.8f}, "assets/textures/house_wood.png", 2}},
      {"toyyellow", {{0.9f, 0.75f, 0.25f}, "assets/textures/house_wood.png", 2}},
      {"canvas", {{0.55f, 0.5f, 0.42f}, "assets/textures/house_fabric.png", 2}},
      {"curtain", {{0.45f, 0.1f, 0.12f}, "assets/textures/house_fabric.png", 3}},
      {"bark", {{0.9f, 0.85f, 0.8f}, "assets/textures/house_bark.png", 1}},
      {"leaves", {{0.12f, 0.18f, 0.12f}, "assets/textures/house_grass.png", 1}},
      {"fence", {{0.6f, 0.55f, 0.5f}, "assets/textures/house_wood.png", 1}},
      {"glass", {{0.25f, 0.3f, 0.38f}, "", 0}},
      {"roof", {{0.35f, 0.3f, 0.3f}, "assets/textures/house_stone.png", 0}},
  };
  // The table is const, so operator[] is not available; find also leaves room to name the unknown
  // key in the message.
  auto it = table.find(key);
  if (it == table.end()) {
    std::fprintf(stderr, "scenegen: no material \"%s\"\n", key.c_str());
    std::exit(1);
  }
  const Look& look = it->second;
  // "darkwood" gives 1.5 repeats in both directions whatever u and v are, while "floor" has 0 and
  // falls through to the caller's values.
  if (look.perMetre > 0) return Material(look.color, look.texture, look.perMetre, look.perMetre);
  return Material(look.color, look.texture, u, v);
}

namespace {

// Local frame of a piece: x across its width w, y up from the floor, z along its depth
// d with its front at +z.
struct Size {
  float w, h, d;
};

void Legs(MeshBuilder& m, const std::string& mat, Size s, float height, float thick, float inset) {
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m.Box(mat, {sx * (s.w / 2 - inset - thick / 2), height / 2, sz * (s.d / 2 - inset - thick / 2)},
            {thick, height, thick}, 0.008f);
}

// The upper face of the top lies exactly at s.h, the height of the collider, and the legs stop at
// its underside. Console builds on this model, so a change here shows there as well.
void Table(MeshBuilder& m, Size s) {
  const float top = 0.04f;
  m.Box("lightwood", {0, s.h - top / 2, 0}, {s.w, top, s.d}, 0.012f);
  // Small tables get thinner legs: a shorter side of 0.3 gives 0.045, and from 0.4 upwards the
  // full 0.06 applies.
  const float leg = std::min(0.06f, std::min(s.w, s.d) * 0.15f);
  Legs(m, "darkwood", s, s.h - top, leg, 0.04f);
  // The apron under the top.
  m.Box("darkwood", {0, s.h - top - 0.05f, s.d / 2 - 0.06f}, {s.w - 0.12f, 0.08f, 0.02f});
  // The four apron boards are 0.12 shorter than the side they run along, so their ends meet on the
  // centre lines of the neighbouring boards.
  m.Box("darkwood", {0, s.h - top - 0.05f, -s.d / 2 + 0.06f}, {s.w - 0.12f, 0.08f, 0.02f});
  m.Box("darkwood", {s.w / 2 - 0.06f, s.h - top - 0.05f, 0}, {0.02f, 0.08f, s.d - 0.12f});
  m.Box("darkwood", {-s.w / 2 + 0.06f, s.h - top - 0.05f, 0}, {0.02f, 0.08f, s.d - 0.12f});
}

// The seat is fixed at 0.46 and s.h sets just the back. The slats are s.h - 0.6 high, so a chair
// has to be taller than 0.6 for them to have a positive size.
void Chair(MeshBuilder& m, Size s) {
  const float seat = 0.46f;
  m.Box("darkwood", {0, seat - 0.02f, 0.02f}, {s.w, 0.04f, s.d - 0.04f}, 0.01f);
  m.Box("cushion", {0, seat + 0.015f, 0.03f}, {s.w - 0.06f, 0.03f, s.d - 0.1f}, 0.012f);
  // The height stops at the underside of the seat board, which spans 0.42 to 0.46.
  Legs(m, "darkwood", {s.w, s.h, s.d}, seat - 0.04f, 0.04f, 0.02f);
  // The back: two posts, a top rail and three slats.
  for (float sx : {-1.0f, 1.0f})
    m.Box("darkwood", {sx * (s.w / 2 - 0.04f), (seat + s.h) / 2, -s.d / 2 + 0.03f},
          {0.04f, s.h - seat, 0.035f}, 0.008f);
  m.Box("darkwood", {0, s.h - 0.05f, -s.d / 2 + 0.03f}, {s.w - 0.04f, 0.08f, 0.03f}, 0.01f);
  // The slats run from 0.04 above the seat to 0.1 below s.h, just under the top rail. For s.h =
  // 0.95 that is 0.5 to 0.85, with the rail starting at 0.86.
  for (int i = -1; i <= 1; ++i)
    m.Box("darkwood", {float(i) * s.w * 0.22f, (seat + s.h - 0.1f) / 2 + 0.02f, -s.d / 2 + 0.03f},
          {0.03f, s.h - seat - 0.14f, 0.015f});
}

void Bed(MeshBuilder& m, Size s) {
  // With s.h = 0.55 the mattress is 0.25 thick and ends at s.h. Below s.h = 0.45 the minimum of
  // 0.15 takes over and the mattress top stays at 0.45, above s.h.
  const float frame = 0.3f, mattress = std::max(0.15f, s.h - frame);
  // Posts, rails, head and foot boards (the head at -z).
  Legs(m, "darkwood", s, frame, 0.07f, 0);
  m.Box("darkwood", {0, s.h + 0.35f, -s.d / 2 + 0.035f}, {s.w, 0.7f, 0.05f}, 0.015f);
  // A wider, thicker band across the headboard, its upper edge 0.12 below the board's own.
  m.Box("darkwood", {0, s.h + 0.55f, -s.d / 2 + 0.035f}, {s.w + 0.04f, 0.06f, 0.07f}, 0.015f);
  m.Box("darkwood", {0, s.h + 0.05f, s.d / 2 - 0.035f}, {s.w, 0.4f, 0.05f}, 0.015f);
  for (float sx : {-1.0f, 1.0f})
    m.Box("darkwood", {sx * (s.w / 2 - 0.03f), frame - 0.08f, 0}, {0.05f, 0.16f, s.d - 0.1f});
  // Mattress, the sheet tucked over it, the blanket over the lower two thirds, the pillow.
  m.Box("linen", {0, frame + mattress / 2, 0}, {s.w - 0.08f, mattress, s.d - 0.12f}, 0.05f);
  // Measured from the foot end of the mattress so that the pillow stays free. For s.d = 2 the
  // blanket is about 1.24 long and covers z from 0.94 down to -0.30, while the pillow ends at
  // -0.51.
  const float blanket = (s.d - 0.12f) * 0.66f;
  m.Box("blanket", {0, frame + mattress + 0.012f, s.d / 2 - 0.06f - blanket / 2},
        {s.w - 0.02f, 0.04f, blanket}, 0.018f);
  // The overhanging sides of the blanket, covering the mattress from a tenth of its thickness up
  // to its top.
  for (float sx : {-1.0f, 1.0f})
    m.Box("blanket", {sx * (s.w / 2 - 0.02f), frame + mattress * 0.55f, s.d / 2 - 0.06f - blanket / 2},
          {0.03f, mattress * 0.9f, blanket}, 0.01f);
  // A width of exactly 1.5 still gets one pillow. At 1.6 there are two, centred at x = ±0.4 and
  // 0.64 wide each.
  const float pillows = s.w > 1.5f ? 2 : 1;
  for (int i = 0; i < int(pillows); ++i) {
    const float x = pillows == 1 ? 0 : (i == 0 ? -1.0f : 1.0f) * s.w / 4;
    m.Box("linen", {x, frame + mattress + 0.06f, -s.d / 2 + 0.3f}, {s.w / pillows - 0.16f, 0.13f, 0.38f},
          0.055f);
  }
}

// The legs run the full height and double as corner posts. Base and mattress sit at fixed heights,
// up to 0.5, and the bars are s.h - 0.43 high, so s.h has to be well above that.
void Cot(MeshBuilder& m, Size s) {
  Legs(m, "paintedwood", s, s.h, 0.05f, 0);
  m.Box("linen", {0, 0.45f, 0}, {s.w - 0.1f, 0.1f, s.d - 0.1f}, 0.03f);
  m.Box("paintedwood", {0, 0.38f, 0}, {s.w - 0.04f, 0.03f, s.d - 0.04f});
  // Bars all round, a rail on top.
  for (float sz : {-1.0f, 1.0f}) {
    m.Box("paintedwood", {0, s.h - 0.03f, sz * (s.d / 2 - 0.025f)}, {s.w, 0.04f, 0.04f}, 0.01f);
    // The bars start 0.1 in from the corner and stop before the far post. A side of 0.7 gets six,
    // from -0.25 to 0.25; their upper ends finish inside the rail.
    for (float x = -s.w / 2 + 0.1f; x < s.w / 2 - 0.05f; x += 0.1f)
      m.Box("paintedwood", {x, (0.4f + s.h) / 2, sz * (s.d / 2 - 0.025f)}, {0.02f, s.h - 0.43f, 0.02f});
  }
  for (float sx : {-1.0f, 1.0f}) {
    m.Box("paintedwood", {sx * (s.w / 2 - 0.025f), s.h - 0.03f, 0}, {0.04f, 0.04f, s.d}, 0.01f);
    for (float z = -s.d / 2 + 0.1f; z < s.d / 2 - 0.05f; z += 0.1f)
      m.Box("paintedwood", {sx * (s.w / 2 - 0.025f), (0.4f + s.h) / 2, z}, {0.02f, s.h - 0.43f, 0.02f});
  }
}

// A cabinet body with a plinth, a top overhanging a little, and fronts: drawers (rows)
// or doors (columns) with knobs.
void Cabinet(MeshBuilder& m, Size s, int drawers, int doors, const std::string& body,
             const std::string& top) {
  // The plinth's front lies 0.02 behind the body's and 0.05 behind the edge of the top, which
  // leaves a toe space.
  const float plinth = 0.08f;
  m.Box(body, {0, plinth / 2, -0.02f}, {s.w - 0.04f, plinth, s.d - 0.06f});
  m.Box(body, {0, (plinth + s.h - 0.03f) / 2, -0.01f}, {s.w - 0.02f, s.h - 0.03f - plinth, s.d - 0.04f},
        0.01f);
  m.Box(top, {0, s.h - 0.015f, 0}, {s.w, 0.03f, s.d}, 0.008f);
  // The range the fronts may fill, and their depth position: they rest on the body's front face
  // and end 0.01 behind the edge of the top.
  const float fy0 = plinth + 0.02f, fy1 = s.h - 0.05f, fz = s.d / 2 - 0.02f;
  // Drawers take precedence: with a positive drawer count, `doors` is not looked at.
  if (drawers > 0) {
    // For s.h = 0.9 and three drawers the fronts share 0.1 to 0.85, so each has 0.25, with centres
    // at 0.225, 0.475 and 0.725. Taking 0.02 off each front leaves a visible joint.
    const float each = (fy1 - fy0) / float(drawers);
    for (int i = 0; i < drawers; ++i) {
      const float y = fy0 + each * (float(i) + 0.5f);
      m.Box(body, {0, y, fz}, {s.w - 0.08f, each - 0.02f, 0.02f}, 0.006f);
      m.Box("brass", {0, y, fz + 0.02f}, {std::min(0.14f, s.w * 0.3f), 0.02f, 0.02f}, 0.004f);
    }
  } else {
    // The max keeps the division valid when both counts are 0; the loop then adds no fronts and a
    // plain body remains.
    const float each = (s.w - 0.06f) / float(std::max(1, doors));
    for (int i = 0; i < doors; ++i) {
      const float x = -s.w / 2 + 0.03f + each * (float(i) + 0.5f);
      m.Box(body, {x, (fy0 + fy1) / 2, fz}, {each - 0.02f, fy1 - fy0, 0.02f}, 0.006f);
      // Raised panel.
      m.Box(body, {x, (fy0 + fy1) / 2, fz + 0.012f}, {each - 0.12f, fy1 - fy0 - 0.12f, 0.01f}, 0.004f);
      // Even doors carry the knob on their right and odd ones on their left, so a pair opens from
      // the middle. With s.w = 1.2 and two doors the knobs sit at x = -0.06 and 0.06.
      const float knobX = x + (i % 2 == 0 ? 1 : -1) * (each / 2 - 0.06f);
      m.Box("brass", {knobX, (fy0 + fy1) / 2, fz + 0.025f}, {0.025f, 0.06f, 0.02f}, 0.006f);
    }
  }
}

// A two-door cabinet with a cornice resting on s.h, so the top 0.06 of the model is above the
// collider.
void Wardrobe(MeshBuilder& m, Size s) {
  Cabinet(m, s, 0, 2, "darkwood", "darkwood");
  m.Box("darkwood", {0, s.h + 0.03f, 0}, {s.w + 0.06f, 0.06f, s.d + 0.04f}, 0.015f);  // cornice
}

// Two side boards with levels + 1 shelves between them, the last one serving as the top. `books`
// fills the shelves below the top; `back` adds a rear panel. WineRack relies on this spacing for
// its bottles.
void Shelves(MeshBuilder& m, Size s, bool books, bool back, const std::string& wood) {
  const float t = 0.025f;
  for (float sx : {-1.0f, 1.0f}) m.Box(wood, {sx * (s.w / 2 - t / 2), s.h / 2, 0}, {t, s.h, s.d}, 0.006f);
  if (back) m.Box(wood, {0, s.h / 2, -s.d / 2 + 0.008f}, {s.w - 2 * t, s.h, 0.015f});
  // About one compartment per 0.38 of height, and at least two: s.h = 2 gives 5.
  const int levels = std::max(2, int(s.h / 0.38f));
  for (int i = 0; i <= levels; ++i) {
    // The lowest shelf is at 0.05 and the top one is flush with the sides. In between, s.h = 2
    // gives 0.43, 0.81, 1.19 and 1.57.
    const float y =
        i == 0 ? 0.05f : (i == levels ? s.h - t / 2 : 0.05f + (s.h - 0.1f) * float(i) / float(levels));
    m.Box(wood, {0, y, 0}, {s.w - 2 * t, t, s.d - 0.01f}, 0.004f);
    // The top board stays empty, since books on it would stand above s.h.
    if (!books || i == levels) continue;
    // A row of books of varied heights, thicknesses and colours, some leaning.
    float x = -s.w / 2 + t + 0.02f;
    // The variation comes from this counter and not from a random generator, so the same size
    // yields the same mesh on every run. Starting at i * 7 makes the shelves differ from one
    // another.
    int k = i * 7;
    // The clear height between two shelves, 0.355 for s.h = 2; book heights are capped 0.03 below
    // it.
    const float room = (s.h - 0.1f) / float(levels) - t;
    while (true) {
      // Thickness takes five values from 0.025 to 0.045. For k = 1, 37 % 5 is 2, which gives
      // 0.035.
      const float thick = 0.025f + 0.02f * float((k * 37) % 5) / 4;
      const float high = std::min(room - 0.03f, 0.18f + 0.1f * float((k * 53) % 7) / 6);
      // The loop's one exit, tested before a book is placed so that none reaches into the side
      // board. Both paths below advance x, so the loop ends.
      if (x + thick > s.w / 2 - t - 0.03f) break;
      // True for k = 4, 15, 26 and so on, one step in eleven. k has to advance here too, or the
      // same test would hold again and the rest of the shelf would stay empty.
      if ((k * 31) % 11 == 3) {  // a gap
        x += 0.08f;
        ++k;
        continue;
      }
      const char* colour = (k % 3 == 0) ? "book1" : (k % 3 == 1) ? "book2" : "book3";
      m.Box(colour, {x + thick / 2, y + t / 2 + high / 2, 0.01f}, {thick, high, std::min(s.d - 0.06f, 0.2f)},
            0.003f);
      // The extra 0.003 keeps neighbouring covers from sharing a plane.
      x += thick + 0.003f;
      ++k;
    }
  }
}

// The seat block, arms and back overlap one another, so their rounded edges leave no gaps. Arm and
// back thickness are fixed; s.w therefore has to exceed 0.36 by enough to leave room for the
// cushions.
void Sofa(MeshBuilder& m, Size s, int seats) {
  const float base = 0.42f, arm = 0.18f, back = 0.2f;
  Legs(m, "darkwood", s, 0.1f, 0.05f, 0.05f);
  m.Box("fabric", {0, 0.1f + (base - 0.1f) / 2, 0}, {s.w, base - 0.1f, s.d}, 0.04f);
  for (float sx : {-1.0f, 1.0f})
    m.Box("fabric", {sx * (s.w / 2 - arm / 2), (0.1f + s.h * 0.75f) / 2 + 0.05f, 0.02f},
          {arm, s.h * 0.75f - 0.1f, s.d - 0.02f}, 0.06f);
  m.Box("fabric", {0, (base + s.h) / 2, -s.d / 2 + back / 2}, {s.w - 0.04f, s.h - base, back}, 0.06f);
  // The cushions share the width between the arms. With s.w = 2.1 and three seats that is 1.74, so
  // 0.58 each, centred at -0.58, 0 and 0.58.
  const float inner = s.w - 2 * arm;
  for (int i = 0; i < seats; ++i) {
    const float x = -inner / 2 + inner * (float(i) + 0.5f) / float(seats);
    m.Box("cushion", {x, base + 0.07f, back / 2 + 0.02f},
          {inner / float(seats) - 0.02f, 0.14f, s.d - back - 0.06f}, 0.05f);
    m.Box("cushion", {x, base + 0.26f, -s.d / 2 + back + 0.07f}, {inner / float(seats) - 0.04f, 0.3f, 0.14f},
          0.06f);
  }
}

// The cabinet is built 0.04 lower than the piece so that the stone top, 0.04 thick, brings it back
// to s.h. Doors are about 0.6 wide: s.w = 2 gives three, and narrow counters still get two.
void Counter(MeshBuilder& m, Size s) {
  Cabinet(m, {s.w, s.h - 0.04f, s.d}, 0, std::max(2, int(s.w / 0.6f)), "paintedwood", "paintedwood");
  m.Box("countertop", {0, s.h - 0.02f, 0.01f}, {s.w, 0.04f, s.d + 0.02f}, 0.01f);
  // A sink basin set in the top.
  m.Box("metal", {s.w * 0.2f, s.h - 0.005f, 0}, {0.5f, 0.012f, s.d * 0.6f}, 0.01f);
  // Cylinder takes the centre of one end, then radius, length and number of sides; without an axis
  // letter it stands upright.
  m.Cylinder("metal", {s.w * 0.2f, s.h, -s.d * 0.35f}, 0.015f, 0.25f, 8);
  m.Box("metal", {s.w * 0.2f, s.h + 0.25f, -s.d * 0.3f}, {0.03f, 0.03f, 0.16f}, 0.01f);
}

void Stove(MeshBuilder& m, Size s) {
  m.Box("metal", {0, s.h / 2 - 0.01f, 0}, {s.w, s.h - 0.02f, s.d}, 0.02f);
  m.Box("darkmetal", {0, s.h - 0.008f, 0}, {s.w - 0.02f, 0.016f, s.d - 0.02f});
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m.Cylinder("darkmetal", {sx * s.w / 4, s.h, sz * s.d / 4}, 0.08f, 0.015f, 14);
  m.Box("darkmetal", {0, s.h * 0.42f, s.d / 2 + 0.005f}, {s.w - 0.12f, s.h * 0.5f, 0.012f},
        0.01f);  // oven door
  // Lying along x, the handle starts at its left end; a length of s.w - 0.16 leaves 0.08 free on
  // both sides.
  m.Cylinder("metal", {-s.w / 2 + 0.08f, s.h * 0.72f, s.d / 2 + 0.03f}, 0.012f, s.w - 0.16f, 8, 'x');
  // Four knobs at -0.3, -0.1, 0.1 and 0.3 of the width, symmetrical about the middle.
  for (int i = 0; i < 4; ++i)
    m.Cylinder("darkmetal", {-s.w * 0.3f + s.w * 0.2f * float(i), s.h - 0.08f, s.d / 2}, 0.018f, 0.03f, 8,
               'z');
}

// One solid block; the dark strip at 0.68 of the height makes it read as two doors, and each of
// these gets its own handle.
void Fridge(MeshBuilder& m, Size s) {
  m.Box("metal", {0, s.h / 2, 0}, {s.w, s.h, s.d}, 0.06f);
  m.Box("darkmetal", {0, s.h * 0.68f, s.d / 2 + 0.002f}, {s.w - 0.02f, 0.012f, 0.01f});
  for (float y : {s.h * 0.5f, s.h * 0.84f})
    m.Box("darkmetal", {s.w / 2 - 0.08f, y, s.d / 2 + 0.03f}, {0.03f, 0.25f, 0.04f}, 0.012f);
}

// Asymmetrical: the drawer pedestal stands on the +x side and two legs carry the -x side, leaving
// knee room between them.
void Desk(MeshBuilder& m, Size s) {
  m.Box("darkwood", {0, s.h - 0.02f, 0}, {s.w, 0.04f, s.d}, 0.012f);
  // The pedestal takes 0.3 of the width up to a limit of 0.42, which is reached at a desk width of
  // 1.4.
  const float ped = std::min(0.42f, s.w * 0.3f);
  m.Box("darkwood", {s.w / 2 - ped / 2 - 0.02f, (s.h - 0.04f) / 2, 0}, {ped, s.h - 0.04f, s.d - 0.06f},
        0.01f);
  for (int i = 0; i < 3; ++i) {
    // For s.h = 0.76 the pitch is about 0.187, which puts the drawer centres near 0.2, 0.387 and
    // 0.573.
    const float y = 0.12f + float(i) * (s.h - 0.2f) / 3;
    m.Box("darkwood", {s.w / 2 - ped / 2 - 0.02f, y + 0.08f, s.d / 2 - 0.025f},
          {ped - 0.04f, (s.h - 0.2f) / 3 - 0.02f, 0.02f}, 0.005f);
    m.Box("brass", {s.w / 2 - ped / 2 - 0.02f, y + 0.08f, s.d / 2 - 0.005f}, {0.1f, 0.015f, 0.02f}, 0.004f);
  }
  for (float sz : {-1.0f, 1.0f})
    m.Box("darkwood", {-s.w / 2 + 0.04f, (s.h - 0.04f) / 2, sz * (s.d / 2 - 0.05f)},
          {0.05f, s.h - 0.04f, 0.05f}, 0.008f);
  m.Box("darkwood", {0, s.h - 0.1f, -s.d / 2 + 0.03f}, {s.w - 0.1f, 0.1f, 0.02f});
  // A lamp, papers and a book on it.
  m.Cylinder("brass", {-s.w / 2 + 0.2f, s.h, -s.d / 2 + 0.15f}, 0.07f, 0.02f, 12);
  // The lamp is placed from the rear left corner and follows the desk's size. Its stem is 0.35
  // high and the shade starts at 0.32, so the stem ends inside the shade.
  m.Cylinder("brass", {-s.w / 2 + 0.2f, s.h, -s.d / 2 + 0.15f}, 0.012f, 0.35f, 8);
  m.Cylinder("cushion", {-s.w / 2 + 0.2f, s.h + 0.32f, -s.d / 2 + 0.15f}, 0.12f, 0.14f, 12);
  // The last argument turns the box about the vertical, in degrees, so the papers and the book lie
  // askew. Both are placed from the desk's centre and do not move with its size.
  m.Box("linen", {0.05f, s.h + 0.003f, 0.05f}, {0.3f, 0.006f, 0.22f}, 0, 12);
  m.Box("book1", {0.3f, s.h + 0.02f, -0.05f}, {0.22f, 0.04f, 0.16f}, 0.004f, -20);
}

void Armchair(MeshBuilder& m, Size s) { Sofa(m, s, 1); }

// The heights are fixed, with the cistern ending at 0.8, and s.h is not read. Another height in
// the plan changes the collider but not the shape.
void Toilet(MeshBuilder& m, Size s) {
  m.Box("porcelain", {0, 0.2f, 0.05f}, {s.w * 0.7f, 0.4f, s.d * 0.6f}, 0.06f);
  m.Box("porcelain", {0, 0.41f, 0.07f}, {s.w * 0.9f, 0.03f, s.d * 0.68f}, 0.012f);
  m.Box("porcelain", {0, 0.62f, -s.d / 2 + 0.1f}, {s.w, 0.36f, 0.18f}, 0.04f);
  m.Box("metal", {s.w / 3, 0.78f, -s.d / 2 + 0.1f}, {0.06f, 0.02f, 0.04f}, 0.005f);
}

// The pedestal is always 0.8 high while the bowl fills the 0.16 below s.h, so the two join for an
// s.h between 0.8 and 0.96.
void Basin(MeshBuilder& m, Size s) {
  m.Box("porcelain", {0, 0.4f, -0.04f}, {0.16f, 0.8f, 0.16f}, 0.03f);
  m.Box("porcelain", {0, s.h - 0.08f, 0}, {s.w, 0.16f, s.d}, 0.05f);
  // The bowl is solid; this dark sheet just above its surface stands in for the hollow.
  m.Box("darkmetal", {0, s.h + 0.001f, 0.03f}, {s.w * 0.6f, 0.004f, s.d * 0.5f});
  m.Cylinder("metal", {0, s.h, -s.d / 2 + 0.06f}, 0.015f, 0.15f, 8);
  // Placed behind the footprint, so it lies outside the collider and belongs against the wall at
  // the basin's back.
  m.Box("tiles", {0, s.h + 0.5f, -s.d / 2 - 0.01f}, {s.w + 0.1f, 0.6f, 0.01f});  // splashback
}

void Bathtub(MeshBuilder& m, Size s) {
  // Height of the walls above the feet. The 0.12 taken off is the same as y0 below, so the rim
  // comes out at s.h; change both together, and the feet with them.
  const float wall = 0.07f, h = s.h - 0.12f;
  // A shell of four walls and a bottom on clawed feet; open on top.
  const float y0 = 0.12f;
  m.Box("porcelain", {0, y0 + 0.04f, 0}, {s.w - 0.04f, 0.08f, s.d - 0.04f}, 0.03f);
  for (float sx : {-1.0f, 1.0f})
    m.Box("porcelain", {sx * (s.w / 2 - wall / 2), y0 + h / 2, 0}, {wall, h, s.d}, 0.03f);
  for (float sz : {-1.0f, 1.0f})
    m.Box("porcelain", {0, y0 + h / 2, sz * (s.d / 2 - wall / 2)}, {s.w, h, wall}, 0.03f);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m.Box("brass", {sx * (s.w / 2 - 0.12f), 0.06f, sz * (s.d / 2 - 0.15f)}, {0.08f, 0.12f, 0.08f}, 0.03f);
  m.Cylinder("metal", {0, y0 + h, -s.d / 2 + 0.05f}, 0.02f, 0.25f, 8);
  m.Box("metal", {0, y0 + h + 0.25f, -s.d / 2 + 0.1f}, {0.04f, 0.04f, 0.14f}, 0.01f);
}

// A table with a drawer front set just ahead of its front apron. The candle starts at 0.22 above
// the top, where its stick ends.
void Console(MeshBuilder& m, Size s) {
  Table(m, s);
  m.Box("darkwood", {0, s.h - 0.1f, s.d / 2 - 0.05f}, {s.w * 0.5f, 0.08f, 0.02f}, 0.005f);
  m.Box("brass", {0, s.h - 0.1f, s.d / 2 - 0.035f}, {0.08f, 0.015f, 0.015f});
  // A candlestick and a small frame on it.
  m.Cylinder("brass", {s.w * 0.3f, s.h, 0}, 0.04f, 0.02f, 10);
  m.Cylinder("brass", {s.w * 0.3f, s.h, 0}, 0.01f, 0.22f, 8);
  m.Cylinder("linen", {s.w * 0.3f, s.h + 0.22f, 0}, 0.012f, 0.1f, 8);
  m.Box("darkwood", {-s.w * 0.25f, s.h + 0.1f, -s.d / 4}, {0.16f, 0.2f, 0.02f}, 0.005f, 10);
}

void CoatStand(MeshBuilder& m, Size s) {
  m.Cylinder("darkwood", {0, 0, 0}, 0.025f, s.h, 10);
  // Each board runs through the centre with both ends showing, so four of them at 45 degree steps
  // give eight feet; the hooks work the same way.
  for (int i = 0; i < 4; ++i) m.Box("darkwood", {0, 0.03f, 0}, {s.w, 0.04f, 0.05f}, 0.01f, 45.0f * float(i));
  for (int i = 0; i < 4; ++i)
    m.Box("brass", {0, s.h - 0.12f, 0}, {0.3f, 0.02f, 0.02f}, 0.005f, 45.0f * float(i));
  m.Box("blanket", {0.08f, s.h - 0.5f, 0.05f}, {0.2f, 0.7f, 0.12f}, 0.05f, 20);  // a coat
}

void Crate(MeshBuilder& m, Size s) {
  // Slats on each side between corner posts; a lid of boards.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m.Box("crate", {sx * (s.w / 2 - 0.03f), s.h / 2, sz * (s.d / 2 - 0.03f)}, {0.06f, s.h, 0.06f}, 0.006f);
  // At least three slats, otherwise one per 0.15 rounded down: s.h = 0.7 gives four at a pitch of
  // 0.175, each 0.155 high with a gap of 0.02.
  const int slats = std::max(3, int(s.h / 0.15f));
  for (int i = 0; i < slats; ++i) {
    const float y = (float(i) + 0.5f) * s.h / float(slats);
    const float t = s.h / float(slats) - 0.02f;
    for (float sz : {-1.0f, 1.0f})
      m.Box("crate", {0, y, sz * (s.d / 2 - 0.012f)}, {s.w - 0.02f, t, 0.024f}, 0.004f);
    for (float sx : {-1.0f, 1.0f})
      m.Box("crate", {sx * (s.w / 2 - 0.012f), y, 0}, {0.024f, t, s.d - 0.02f}, 0.004f);
  }
  for (int i = 0; i < 4; ++i)
    m.Box("crate", {-s.w / 2 + s.w * (float(i) + 0.5f) / 4, s.h - 0.012f, 0}, {s.w / 4 - 0.01f, 0.024f, s.d},
          0.004f);
}

// The body ends and the lid begins at 0.7 of the height, which is where the clasp sits.
void Trunk(MeshBuilder& m, Size s) {
  m.Box("darkwood", {0, s.h * 0.35f, 0}, {s.w, s.h * 0.7f, s.d}, 0.02f);
  m.Box("darkwood", {0, s.h * 0.85f, 0}, {s.w + 0.02f, s.h * 0.3f, s.d + 0.02f}, 0.06f);
  // The bands are a little larger than the lid in height and depth; otherwise they would vanish
  // inside it.
  for (float x : {-s.w * 0.3f, s.w * 0.3f})
    m.Box("darkmetal", {x, s.h / 2, 0}, {0.05f, s.h + 0.01f, s.d + 0.03f}, 0.01f);
  m.Box("brass", {0, s.h * 0.7f, s.d / 2 + 0.015f}, {0.08f, 0.1f, 0.02f}, 0.01f);
}

// The radius comes from s.w alone and s.d is not used, so the collider fits the drum when the plan
// gives both the same value.
void Boiler(MeshBuilder& m, Size s) {
  m.Cylinder("darkmetal", {0, 0, 0}, s.w / 2 - 0.02f, s.h - 0.1f, 18);
  // A narrower cap over the last 0.1, which brings the drum up to s.h.
  m.Cylinder("darkmetal", {0, s.h - 0.1f, 0}, s.w / 2 - 0.1f, 0.1f, 18);
  m.Cylinder("metal", {0, s.h - 0.2f, 0}, 0.05f, 1.2f, 8, 'z');
  m.Cylinder("metal", {-s.w / 2, 0.4f, 0}, 0.04f, 0.6f, 8, 'x');
  m.Cylinder("brass", {0, s.h * 0.6f, s.w / 2 - 0.04f}, 0.06f, 0.05f, 12, 'z');  // gauge
}

void WineRack(MeshBuilder& m, Size s) {
  Shelves(m, s, false, true, "darkwood");
  // Has to stay the same formula as in Shelves, as must the 0.05 and 0.1 below, or the bottles no
  // longer lie over the boards.
  const int levels = std::max(2, int(s.h / 0.38f));
  for (int i = 0; i < levels; ++i) {
    const float y = 0.05f + (s.h - 0.1f) * float(i) / float(levels) + 0.06f;
    // Bottles are 0.08 across at a pitch of 0.11. The test on position and shelf leaves some
    // places empty, in the same pattern on every run.
    for (float x = -s.w / 2 + 0.1f; x < s.w / 2 - 0.08f; x += 0.11f)
      if (int((x + 5) * 37 + float(i) * 11) % 5 != 0)
        m.Cylinder("bottle", {x, y, -s.d / 2 + 0.03f}, 0.04f, s.d - 0.08f, 8, 'z');
  }
}

// The chest fills the lower 0.9 of the height and the lid the rest, projecting 0.01 on each side.
void ToyChest(MeshBuilder& m, Size s) {
  m.Box("toyblue", {0, s.h * 0.45f, 0}, {s.w, s.h * 0.9f, s.d}, 0.02f);
  m.Box("toyred", {0, s.h * 0.95f, 0}, {s.w + 0.02f, s.h * 0.1f, s.d + 0.02f}, 0.015f);
  m.Box("toyyellow", {0, s.h * 0.5f, s.d / 2 + 0.005f}, {s.w * 0.7f, s.h * 0.4f, 0.01f}, 0.004f);
}

void Bench(MeshBuilder& m, Size s) {
  m.Box("lightwood", {0, s.h - 0.025f, 0}, {s.w, 0.05f, s.d}, 0.01f);
  for (float sx : {-1.0f, 1.0f})
    m.Box("darkwood", {sx * (s.w / 2 - 0.08f), (s.h - 0.05f) / 2, 0}, {0.05f, s.h - 0.05f, s.d - 0.04f},
          0.008f);
  // The stretcher is as long as the distance between the centres of the two end boards, so its
  // ends are hidden in them.
  m.Box("darkwood", {0, 0.12f, 0}, {s.w - 0.16f, 0.04f, 0.04f});
}

// Body, legs and neck sit at fixed heights and just the head and mane follow s.h. The neck ends at
// 0.7 and the head starts at s.h - 0.1, so they meet up to a height of 0.8.
void RockingHorse(MeshBuilder& m, Size s) {
  // Two curved rockers (three slanted boards each), the body, neck, head and a mane.
  for (float sx : {-1.0f, 1.0f})
    for (int i = -1; i <= 1; ++i)
      m.Box("darkwood", {sx * s.w * 0.4f, 0.04f + 0.04f * float(i * i), float(i) * s.d * 0.3f},
            {0.03f, 0.03f, s.d * 0.36f}, 0, 0);
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      m.Box("toyred", {sx * s.w * 0.3f, 0.22f, sz * s.d * 0.25f}, {0.03f, 0.3f, 0.03f});
  m.Box("toyyellow", {0, 0.42f, 0}, {s.w * 0.6f, 0.18f, s.d * 0.6f}, 0.05f);
  m.Box("toyyellow", {0, 0.58f, s.d * 0.28f}, {0.09f, 0.24f, 0.1f}, 0.03f);
  m.Box("toyyellow", {0, s.h - 0.05f, s.d * 0.36f}, {0.1f, 0.1f, 0.2f}, 0.035f);
  m.Box("darkwood", {0, s.h - 0.06f, s.d * 0.24f}, {0.03f, 0.16f, 0.1f});
  m.Box("toyred", {0, 0.53f, -s.d * 0.05f}, {s.w * 0.5f, 0.03f, 0.2f}, 0.01f);  // the saddle
}

// Body and head scale with the size, but ears, paws and eyes have mostly fixed dimensions, so the
// shape suits a small toy.
void Teddy(MeshBuilder& m, Size s) {
  const float u = s.h;
  m.Box("canvas", {0, u * 0.3f, 0}, {s.w * 0.7f, u * 0.45f, s.d * 0.8f}, 0.06f);
  m.Box("canvas", {0, u * 0.72f, 0.01f}, {s.w * 0.6f, u * 0.38f, s.d * 0.7f}, 0.06f);
  for (float sx : {-1.0f, 1.0f}) {
    m.Box("canvas", {sx * s.w * 0.22f, u * 0.95f, 0}, {0.06f, 0.06f, 0.04f}, 0.02f);         // ears
    m.Box("canvas", {sx * s.w * 0.42f, u * 0.35f, 0.03f}, {0.07f, u * 0.3f, 0.08f}, 0.03f);  // arms
    m.Box("canvas", {sx * s.w * 0.2f, 0.05f, s.d * 0.3f}, {0.09f, 0.09f, 0.16f}, 0.035f);    // legs
    m.Box("bottle", {sx * 0.035f, u * 0.77f, s.d * 0.36f}, {0.02f, 0.02f, 0.01f});           // eyes
  }
  m.Box("toyred", {0, u * 0.56f, s.d * 0.3f}, {s.w * 0.5f, 0.03f, 0.05f}, 0.01f);  // a ribbon
}

using Model = std::function<void(MeshBuilder&, Size)>;
// Maps Furniture::kind to the function that draws it. Functions needing more than a size are
// wrapped in lambdas that fix the rest, which is how one Cabinet serves as sideboard, dresser and
// nightstand. A new kind needs an entry here, or BuildFurniture stops on it.
const std::map<std::string, Model>& Models() {
  static const std::map<std::string, Model> models = {
      {"table", Table},
      {"chair", Chair},
      {"bed", Bed},
      {"cot", Cot},
      {"wardrobe", Wardrobe},
      {"bookshelf", [](MeshBuilder& m, Size s) { Shelves(m, s, true, true, "darkwood"); }},
      {"shelf", [](MeshBuilder& m, Size s) { Shelves(m, s, false, false, "lightwood"); }},
      {"sofa", [](MeshBuilder& m, Size s) { Sofa(m, s, 3); }},
      {"armchair", Armchair},
      {"counter", Counter},
      {"stove", Stove},
      {"fridge", Fridge},
      {"desk", Desk},
      {"toilet", Toilet},
      {"basin", Basin},
      {"bathtub", Bathtub},
      {"console", Console},
      {"coatstand", CoatStand},
      {"crate", Crate},
      {"trunk", Trunk},
      {"boiler", Boiler},
      {"winerack", WineRack},
      {"toychest", ToyChest},
      {"bench", Bench},
      {"rockinghorse", RockingHorse},
      {"teddy", Teddy},
      {"sideboard", [](MeshBuilder& m, Size s) { Cabinet(m, s, 0, 3, "darkwood", "darkwood"); }},
      {"dresser", [](MeshBuilder& m, Size s) { Cabinet(m, s, 3, 0, "lightwood", "lightwood"); }},
      {"nightstand", [](MeshBuilder& m, Size s) { Cabinet(m, s, 2, 0, "lightwood", "lightwood"); }},
  };
  return models;
}

}  // namespace

// Stores the mesh text in ctx.files under its path and returns that path for the renderer. The
// same name replaces the earlier text, so a name must stand for one shape.
std::string MeshFile(SceneContext& ctx, const std::string& name, MeshBuilder& m) {
  const std::string path = "assets/meshes/house/" + name + ".mesh.json";
  ctx.files[path] = m.ToText();
  return path;
}

// Keeps the order of the builder's material keys. No u and v are passed, so keys without their own
// repeat, such as "tiles", get the default ones.
Json MaterialsOf(const MeshBuilder& m) {
  Json list = Json::array();
  for (const std::string& key : m.materials()) list.push_back(SurfaceMaterial(key));
  return list;
}

// Builds the mesh in the piece's own frame and leaves position and yaw to the node, so pieces of
// equal kind and size can share one mesh file wherever they stand.
void BuildFurniture(SceneContext& ctx, Node& parent, const Furniture& f) {
  auto it = Models().find(f.kind);
  if (it == Models().end()) {
    std::fprintf(stderr, "scenegen: furniture %s: no model \"%s\"\n", f.name.c_str(), f.kind.c_str());
    std::exit(1);
  }
  MeshBuilder m;
  it->second(m, {f.w, f.h, f.d});
  char key[96];
  // The key holds the size in whole centimetres: a bed of 1.6 x 0.55 x 2 becomes bed_160_055_200.
  // Sizes that round to the same centimetre share a file, and the last one built supplies its
  // content. lround guards against a float product falling just under the whole number.
  std::snprintf(key, sizeof key, "%s_%03d_%03d_%03d", f.kind.c_str(), int(std::lround(f.w * 100)),
                int(std::lround(f.h * 100)), int(std::lround(f.d * 100)));
  Node& n = parent.Child(f.name).Tag("House").At({f.x, f.floorY, f.z}).Rot({0, f.yaw, 0});
  // The node's origin is on the floor, so the box is raised by half its height. It uses the plan's
  // size and not the mesh's, so parts that project, such as a headboard or cornice, do not
  // collide.
  n.Add("BoxCollider", {{"center", Json::array({0, f.h / 2, 0})}, {"size", Json::array({f.w, f.h, f.d})}});
  n.Add("MeshRenderer", {{"mesh", MeshFile(ctx, key, m)}, {"materials", MaterialsOf(m)}});
}

}  // namespace scenegen
