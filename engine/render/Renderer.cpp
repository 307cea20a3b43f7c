/*
 * Holds what a frame needs (component registries, scene settings, static batches, viewport) and
 * passes it to a GpuRenderer that exists only while a GL context is attached. Scene settings are
 * staged during a load, then adopted or dropped in OnSceneLoaded. Batches are built at the first
 * drawn frame after a drop and kept until the next. The registries hold raw pointers, so a
 * component must be removed before it is destroyed.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/PngEncoder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RendererComponent.h"

namespace ash {

Renderer::Renderer(World& world) : world_(world) {}
// Defined here, where GpuRenderer is a complete type, as unique_ptr needs to delete it.
Renderer::~Renderer() = default;

void Renderer::Step(FramePhase phase, World&) {
  if (phase == FramePhase::Render && gpu_) Render();
}

void Renderer::StageSceneSettings(RenderSettings settings, LightmapSettings lightmaps,
                                  std::vector<GameObject*> roots) {
  staged_ = true;
  stagedRoots_ = std::move(roots);
  stagedSettings_ = std::move(settings);
  stagedLightmaps_ = std::move(lightmaps);
}

void Renderer::OnSceneLoaded(World& world) {
  DropBatches();
  // The root pointers identify the scene, and their order counts too; without a match the defaults
  // apply.
  if (staged_ && stagedRoots_ == world.Roots()) {
    settings_ = std::move(stagedSettings_);
    lightmaps_ = std::move(stagedLightmaps_);
  } else {
    settings_ = {};
    lightmaps_ = {};
  }
  // Cleared on both paths: a stage is used at most once, and old root pointers cannot match later
  // objects at reused addresses.
  staged_ = false;
  stagedRoots_.clear();
  stagedSettings_ = {};
  stagedLightmaps_ = {};
}

void Renderer::OnSceneUnloading(World&) { DropBatches(); }

void Renderer::SetStaticBatching(bool on) {
  batching_ = on;
  DropBatches();
}

// The next frame drawn merges the scene's renderers afresh.
void Renderer::DropBatches() {
  batches_.Clear();
  batchesBuilt_ = false;
}

void Renderer::SetQualityLevel(int level) {
  quality_ = std::clamp(level, 0, QualitySettings::kLevelCount - 1);
}

Result<> Renderer::AttachContext() {
  if (world_.options().headless) return Fail("a headless world draws nothing");
  Result<std::unique_ptr<GpuRenderer>> gpu = GpuRenderer::Create();
  if (!gpu) return Fail(gpu.error());
  // Replaced only on success, so a failed call leaves an earlier GpuRenderer in place.
  gpu_ = std::move(*gpu);
  return Ok();
}

void Renderer::DetachContext() { gpu_.reset(); }

void Renderer::SetViewport(int width, int height) {
  viewportW_ = width;
  viewportH_ = height;
}

void Renderer::Render() {
  // Repeats Step's context test because Render can be called directly; returning here leaves
  // stats_ from the last frame drawn.
  if (!gpu_ || viewportW_ <= 0 || viewportH_ <= 0) return;
  stats_ = {};
  // Merged at the first frame drawn, once the scene's creation hooks and first frame
  // steps have set their materials.
  if (batching_ && !batchesBuilt_) {
    batches_.Build(renderers_);
    batchesBuilt_ = true;
  }
  batches_.Validate();
  gpu_->RenderFrame(world_, *this, viewportW_, viewportH_, stats_, overlay_);
}

std::vector<uint8_t> Renderer::ReadPixels(int* width, int* height) {
  if (width) *width = viewportW_;
  if (height) *height = viewportH_;
  // The sizes are already set by now, so the empty vector is what tells the caller there was no
  // context.
  if (!gpu_) return {};
  return gpu_->ReadPixels(viewportW_, viewportH_);
}

Result<> Renderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> px = ReadPixels(&w, &h);
  if (px.empty() || w <= 0 || h <= 0) return Fail("no frame to save: the renderer has no GL context");
  // Bytes 3, 7, 11 and so on are the alphas of the RGBA pixels.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the frame is opaque
  return PngEncoder::EncodeFile(path, w, h, px.data());
}

namespace {
template <typename T>
void AddUnique(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <typename T>
void RemoveOne(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void Renderer::Add(RendererComponent* r) { AddUnique(renderers_, r); }
void Renderer::Remove(RendererComponent* r) {
  RemoveOne(renderers_, r);
  // The batches were built from this list, so they must let go of the pointer as well.
  batches_.Forget(r);
}
void Renderer::Add(Camera* c) { AddUnique(cameras_, c); }
void Renderer::Remove(Camera* c) { RemoveOne(cameras_, c); }
void Renderer::Add(Light* l) { AddUnique(lights_, l); }
void Renderer::Remove(Light* l) { RemoveOne(lights_, l); }
// Order matters here: activeVolume takes the front, so the earliest volume added wins until it is
// removed.
void Renderer::Add(PostProcessVolume* v) { AddUnique(volumes_, v); }
void Renderer::Remove(PostProcessVolume* v) { RemoveOne(volumes_, v); }

}  // namespace ash
