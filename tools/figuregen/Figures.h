#pragma once
// The three women as signed-distance models, one field per bone of their rig.
#include <string>
#include <vector>

#include "FigureRig.h"
#include "Mesher.h"

namespace figuregen {

// Sub-mesh order; the scene gives each figure its materials in this order, so that
// the nightmare swap finds the dress, the skin and the hair first.
enum Material { kCloth, kSkin, kHair, kDark, kShawl, kNail, kMaterialCount };

struct Segment {
  int bone;     // index into the rig's joints
  V lo, hi;     // figure-space box the field is meshed in
  float cell;   // grid cell, metres
  float keep;   // share of the grid's triangles kept after thinning
  Field field;  // figure-space field
};

struct Figure {
  std::string kind;
  std::vector<figurerig::Joint> rig;
  std::vector<Segment> segments;
};

Figure MakeFigure(const std::string& kind);

}  // namespace figuregen
