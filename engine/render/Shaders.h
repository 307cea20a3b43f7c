#pragma once

namespace ash::shaders {

// GLSL bodies without the version line: the renderer prepends "#version 330 core"
// (or "#version 300 es" on a phone) and the variant's defines; everything here is
// valid in both. The post-processing shader has a variant with DEPTH_OF_FIELD, so
// that frames without it pay nothing for its taps; the lit and depth vertex shaders
// one with SKINNED for rigidly skinned meshes.
extern const char* kLitVertex;
extern const char* kLitFragment;
extern const char* kDepthVertex;
extern const char* kDepthFragment;
extern const char* kBoxVertex;
extern const char* kHaloVertex;
extern const char* kHaloFragment;
extern const char* kSkyVertex;
extern const char* kSkyFragment;
extern const char* kPostVertex;
extern const char* kPostFragment;
extern const char* kUiVertex;
extern const char* kUiFragment;
constexpr int kMaxLights = 8;
constexpr int kMaxBones = 32;
// A spot's faint spill reaches this far below the cosine of its outer half angle (the
// lit shader's 0.15).
constexpr float kSpotSpillCos = 0.15f;

}  // namespace ash::shaders
