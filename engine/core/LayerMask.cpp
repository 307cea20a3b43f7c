/*
 * Builds masks from a layer index, checking its range first because shifting a 32-bit value by a
 * negative amount or by 32 or more is undefined.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/Log.h"

namespace ash {

namespace {
bool Valid(int layer, const char* call) {
  if (layer >= 0 && layer < kLayerCount) return true;
  Log::Error(Str("LayerMask::", call, ": layer ", layer, " is not a layer (0..31); an unknown layer name?"));
  return false;
}
}  // namespace

LayerMask LayerMask::Of(int layer) { return Valid(layer, "Of") ? LayerMask{1u << layer} : LayerMask{}; }

// AllExcept(2) clears bit 2, giving 0xfffffffb.
LayerMask LayerMask::AllExcept(int layer) {
  return Valid(layer, "AllExcept") ? LayerMask{~(1u << layer)} : Everything();
}

}  // namespace ash
