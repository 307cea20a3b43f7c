#pragma once
// Thins a closed mesh by collapsing its edges in the order of least quadric error
// (the distance of the merged vertex from the planes of the faces it stood on),
// refusing collapses that would fold a face over or pinch the surface.
#include "Mesher.h"

namespace figuregen {

// Collapses until at most targetTriangles remain (or nothing more may go); normals of
// the result are left empty for the caller to recompute.
Surface Decimate(const Surface& in, size_t targetTriangles);

}  // namespace figuregen
