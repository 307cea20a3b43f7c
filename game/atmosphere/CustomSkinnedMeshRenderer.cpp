/*
 * Copies the lightmap index and scale-offset from source to target in each Update, so a later
 * change at the source still reaches the target. A missing reference or a negative index ends the
 * update early with a warning, and the target keeps its last values.
 */
#include "game/atmosphere/CustomSkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace ash;

void CustomSkinnedMeshRenderer::Describe(ash::TypeBuilder<CustomSkinnedMeshRenderer>& t) {
  t.Field("sourceMeshRenderer", &CustomSkinnedMeshRenderer::sourceMeshRenderer);
  t.Field("targetSkinnedMeshRenderer", &CustomSkinnedMeshRenderer::targetSkinnedMeshRenderer);
}

// The two values belong together: the scale-offset places the mesh within the lightmap that the
// index picks, so writing just one would sample the wrong texels.
void CustomSkinnedMeshRenderer::SetLightmapProperties(SkinnedMeshRenderer& renderer, int lightmapIndex,
                                                      Vec4 lightmapScaleOffset) {
  renderer.lightmapIndex = lightmapIndex;
  renderer.lightmapScaleOffset = lightmapScaleOffset;
}

void CustomSkinnedMeshRenderer::Update() {
  if (!sourceMeshRenderer || !targetSkinnedMeshRenderer) {
    Log::Warning("Kaynak veya hedef atanmadı!");
    return;
  }
  const int index = sourceMeshRenderer->lightmapIndex;
  const Vec4 scaleOffset = sourceMeshRenderer->lightmapScaleOffset;
  if (index < 0) {
    Log::Warning("Kaynak Mesh Renderer'da lightmap indexi geçersiz.");
    return;
  }
  SetLightmapProperties(*targetSkinnedMeshRenderer, index, scaleOffset);
  Log::Info("Lightmap verileri başarıyla aktarıldı.");
}
