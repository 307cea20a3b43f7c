#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatches.h"

namespace ash {

class Camera;
class GameObject;
class Light;
class PostProcessVolume;
class RendererComponent;
class GpuRenderer;

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
};

// Draws the world through the main camera. Headless worlds (WorldOptions::headless)
// and worlds without an attached GL context make no GL calls at all; the settings
// and the registries still work, so game code behaves the same.
class Renderer : public System {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;

  void Step(FramePhase phase, World& world) override;
  void OnSceneLoaded(World& world) override;
  void OnSceneUnloading(World& world) override;

  RenderSettings& settings() { return settings_; }
  LightmapSettings& lightmaps() { return lightmaps_; }
  int qualityLevel() const { return quality_; }
  void SetQualityLevel(int level);

  // Called by the window once a GL 3.3 core context is current. Fails for headless
  // worlds, which draw nothing.
  Result<> AttachContext();
  void DetachContext();
  bool HasContext() const { return gpu_ != nullptr; }
  // Size of the default framebuffer in pixels.
  void SetViewport(int width, int height);
  // Draws a frame now (the Render phase does this too).
  void Render();
  // Draw the final image into an off-screen target instead of the window (screenshots
  // from hidden windows, tests).
  void SetOffscreen(bool offscreen) { offscreen_ = offscreen; }
  bool offscreen() const { return offscreen_; }
  // Reads the last frame as RGBA8, top row first.
  std::vector<uint8_t> ReadPixels(int* width, int* height);
  // Writes the last frame as a PNG.
  Result<> SaveScreenshot(const std::string& path);
  const FrameStats& stats() const { return stats_; }
  // Frame-time overlay text ("60 fps  16.6 ms  12 draws"); empty hides it.
  void SetOverlayText(std::string text) { overlay_ = std::move(text); }

  // Static batching (on by default): the lightmapped renderers of a scene are merged at
  // its first drawn frame. Off, every renderer is drawn on its own.
  void SetStaticBatching(bool on);
  bool staticBatching() const { return batching_; }
  const StaticBatches& staticBatches() const { return batches_; }

  // Registries, kept by the components' OnEnable/OnDisable.
  void Add(RendererComponent* r);
  void Remove(RendererComponent* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(PostProcessVolume* v);
  void Remove(PostProcessVolume* v);
  const std::vector<RendererComponent*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  PostProcessVolume* activeVolume() const { return volumes_.empty() ? nullptr : volumes_.front(); }

  // Scene section "render": parsed during the load, applied once the new scene is in.
  // roots are the objects of the scene being loaded: settings staged by a load that
  // later failed are never applied to another scene.
  void StageSceneSettings(RenderSettings settings, LightmapSettings lightmaps,
                          std::vector<GameObject*> roots);

 private:
  void DropBatches();

  World& world_;
  RenderSettings settings_;
  LightmapSettings lightmaps_;
  int quality_ = 1;
  std::vector<RendererComponent*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<PostProcessVolume*> volumes_;
  std::unique_ptr<GpuRenderer> gpu_;
  StaticBatches batches_;
  bool batching_ = true, batchesBuilt_ = false;
  FrameStats stats_;
  std::string overlay_;
  int viewportW_ = 0, viewportH_ = 0;
  bool offscreen_ = false;
  bool staged_ = false;
  RenderSettings stagedSettings_;
  LightmapSettings stagedLightmaps_;
  std::vector<GameObject*> stagedRoots_;
};

}  // namespace ash
