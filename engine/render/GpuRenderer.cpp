#include "engine/render/GpuRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlTarget.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Light.h"
#include "engine/render/LightBlock.h"
#include "engine/render/Mat4.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/UiPass.h"

namespace ash {

namespace {

// Uniform locations of the lit program, looked up once.
struct LitUniforms {
  GLint model, normalMat, view, proj, texST, lightmapST, skinned, bones, tex, lightmap, color, emission,
      cutoff, ambient, lightCount, lightIndex, fogColor, fog, shadowMap, shadowMatrix, shadowLight,
      shadowTexel, cameraPos;
};

// The binding point of the lit shader's "Lights" block.
constexpr GLuint kLightsBinding = 0;

// Lit shader variants, keyed by these bits.
enum LitKey { kUnlit = 1, kLightmap = 2, kFog = 4, kShadow = 8, kLitVariants = 16 };

// Texture units of the lit shader.
constexpr int kUnitTex = 0, kUnitLightmap = 1, kUnitShadow = 2;

struct LitVariant {
  GlProgram prog;
  LitUniforms u{};
  bool tried = false;
  uint64_t frame = 0;  // the frame whose shared uniforms it holds
};

// World (left-handed) to GL eye space (right-handed): mirror z.
Mat4 ViewMatrix(const Transform& t) {
  Mat4 world = Mat4::Translation(t.position()) * Mat4::Rotation(t.rotation());
  return Mat4::Scaling({1, 1, -1}) * world.RigidInverse();
}

// Scene colours are display values; the lit shader works on linear ones, with the
// gamma of 2 it encodes with.
Color ToLinear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a}; }

Mat4 ModelMatrix(const Transform& t) {
  Mat4 m = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = Mat4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

class GlRenderer : public GpuRenderer {
 public:
  Result<> Init() {
    if (Result<> r = BuildLit(0); !r) return r;
    if (Result<> r = sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment); !r) return r;
    if (Result<> r = post_.Build(shaders::kPostVertex, shaders::kPostFragment); !r) return r;
    if (Result<> r = postDof_.Build(shaders::kPostVertex, shaders::kPostFragment, "#define DEPTH_OF_FIELD\n");
        !r)
      return r;
    if (Result<> r = ui_.Build(shaders::kUiVertex, shaders::kUiFragment); !r) return r;
    if (Result<> r = depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment); !r) return r;
    if (Result<> r = halo_.Build(shaders::kHaloVertex, shaders::kHaloFragment); !r) return r;
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(4 * sizeof(float)));
    glBindVertexArray(0);
    glGenBuffers(1, &lightUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, lightUbo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(LightBlock::lights), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    white_ = Texture::Solid(Color::White(), "white");
    return Ok();
  }

  ~GlRenderer() override {
    FlushGarbage();
    scene_.Release();
    output_.Release();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &lightUbo_);
    for (const GlProgram* p : {&sky_, &post_, &postDof_, &ui_, &depth_, &halo_})
      if (p->id) glDeleteProgram(p->id);
    for (const LitVariant& v : lit_)
      if (v.prog.id) glDeleteProgram(v.prog.id);
    // Assets that outlive us must not hand stale handles to the next context.
    GpuGarbage::NewGeneration();
  }

  void RenderFrame(World& world, Renderer& renderer, int width, int height, FrameStats& stats,
                   const std::string& overlay) override {
    FlushGarbage();
    ++frame_;
    const QualityLevel& q = QualitySettings::Level(renderer.qualityLevel());
    quality_ = &q;
    int sw = std::max(1, int(std::lround(width * q.renderScale)));
    int sh = std::max(1, int(std::lround(height * q.renderScale)));
    Camera* cam = Camera::Main(world);
    PostParams post = PostFor(renderer, cam, sh);
    if (cam) PrepareLights(renderer, *cam, stats);
    GLuint outFbo = 0;
    if (renderer.offscreen()) {
      output_.Ensure(width, height, GlTarget::Depth::Buffer);
      outFbo = output_.fbo;
    }
    // Full size with no effect on: straight into the output, without a copy pass.
    bool direct = sw == width && sh == height && !post.Any();
    if (!direct) scene_.Ensure(sw, sh, GlTarget::Depth::Texture);
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? outFbo : scene_.fbo);
    glViewport(0, 0, sw, sh);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    Color bg = cam ? cam->backgroundColor : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderSettings& rs = renderer.settings();
    if (cam) {
      Mat4 view = ViewMatrix(cam->transform());
      Mat4 proj = Mat4::Perspective(cam->fieldOfView, float(sw) / sh, cam->nearClipPlane, cam->farClipPlane);
      DrawScene(renderer, *cam, view, proj, rs.skybox.get(), stats);
    }
    if (!direct) {
      glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
      glViewport(0, 0, width, height);
      PostProcess(post, cam, sw, sh, width, height, stats);
    }
    DrawWidgets(world, width, height, overlay, stats);
  }

  std::vector<uint8_t> ReadPixels(int width, int height) override {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      output_.fbo && output_.w == width && output_.h == height ? output_.fbo : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's first row is the bottom one.
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = &px[size_t(y) * width * 4];
      uint8_t* b = &px[size_t(height - 1 - y) * width * 4];
      std::memcpy(row.data(), a, row.size());
      std::memcpy(a, b, row.size());
      std::memcpy(b, row.data(), row.size());
    }
    return px;
  }

 private:
  Result<> BuildLit(int key) {
    LitVariant& v = lit_[key];
    v.tried = true;
    std::string defines;
    if (key & kUnlit) defines += "#define UNLIT\n";
    if (key & kLightmap) defines += "#define LIGHTMAP\n";
    if (key & kFog) defines += "#define FOG\n";
    if (key & kShadow) defines += "#define SHADOW\n";
    if (Result<> built = v.prog.Build(shaders::kLitVertex, shaders::kLitFragment, defines.c_str()); !built) {
      if (v.prog.id) glDeleteProgram(v.prog.id);
      v.prog.id = 0;
      return built;
    }
    const GlProgram& p = v.prog;
    v.u = {p.U("uModel"),       p.U("uNormalMat"),   p.U("uView"),       p.U("uProj"),
           p.U("uTexST"),       p.U("uLightmapST"),  p.U("uSkinned"),    p.U("uBones"),
           p.U("uTex"),         p.U("uLightmap"),    p.U("uColor"),      p.U("uEmission"),
           p.U("uCutoff"),      p.U("uAmbient"),     p.U("uLightCount"), p.U("uLightIndex"),
           p.U("uFogColor"),    p.U("uFog"),         p.U("uShadowMap"),  p.U("uShadowMatrix"),
           p.U("uShadowLight"), p.U("uShadowTexel"), p.U("uCameraPos")};
    // The unlit variant has no lights, and so no block.
    GLuint block = glGetUniformBlockIndex(p.id, "Lights");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, kLightsBinding);
    return Ok();
  }

  // Built on first use; one that fails to build is reported once and the base one stands in.
  LitVariant& Lit(int key) {
    LitVariant& v = lit_[key];
    if (!v.tried) {
      if (Result<> built = BuildLit(key); !built)
        Log::Error("lit shader variant " + std::to_string(key) + ": " + built.error());
    }
    return v.prog.id ? v : lit_[0];
  }

  void FlushGarbage() {
    std::vector<uint32_t> t, b, a;
    GpuGarbage::Take(t, b, a);
    if (!t.empty()) glDeleteTextures(GLsizei(t.size()), t.data());
    if (!b.empty()) glDeleteBuffers(GLsizei(b.size()), b.data());
    if (!a.empty()) glDeleteVertexArrays(GLsizei(a.size()), a.data());
  }

  GLuint Bind(Texture* tex, int unit, bool repeat = true) {
    if (!tex) tex = white_.get();
    glActiveTexture(GL_TEXTURE0 + unit);
    bool linear = quality_->linearFiltering, mips = quality_->mipmaps && linear;
    int filter = (linear ? 1 : 0) | (mips ? 2 : 0) | (repeat ? 4 : 0);
    if (!tex->gpuHandle || tex->gpuContext != generation_) {
      glGenTextures(1, &tex->gpuHandle);
      tex->gpuContext = generation_;
      tex->gpuVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, tex->gpuHandle);
    if (tex->gpuVersion != tex->version()) {
      // Our images are stored top row first; GL's t=0 is the bottom.
      int w = tex->width(), h = tex->height();
      std::vector<uint8_t> flipped(tex->pixels().size());
      for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[size_t(y) * w * 4], &tex->pixels()[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      tex->gpuVersion = tex->version();
      tex->gpuFilter = -1;
    }
    if (tex->gpuFilter != filter) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      mips     ? GL_LINEAR_MIPMAP_NEAREST
                      : linear ? GL_LINEAR
                               : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      tex->gpuFilter = filter;
    }
    return tex->gpuHandle;
  }

  void Upload(Mesh& m) {
    if (m.gpuVao && m.gpuContext == generation_ && m.gpuVersion == m.version) return;
    if (!m.gpuVao || m.gpuContext != generation_) {
      glGenVertexArrays(1, &m.gpuVao);
      glGenBuffers(1, &m.gpuVbo);
      glGenBuffers(1, &m.gpuIbo);
      m.gpuContext = generation_;
    }
    size_t n = m.positions.size();
    std::vector<float> v;
    v.reserve(n * 11);
    for (size_t i = 0; i < n; ++i) {
      Vec3 p = m.positions[i];
      Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
      Vec2 a = i < m.uv0.size() ? m.uv0[i] : Vec2{};
      Vec2 b = i < m.uv1.size() ? m.uv1[i] : a;
      float bone = i < m.boneIndex.size() ? float(m.boneIndex[i]) : 0.0f;
      v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, a.x, a.y, b.x, b.y, bone});
    }
    glBindVertexArray(m.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
    const int stride = 11 * sizeof(float);
    const int sizes[5] = {3, 3, 2, 2, 1};
    size_t offset = 0;
    for (int a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, (void*)(offset * sizeof(float)));
      offset += sizes[a];
    }
    glBindVertexArray(0);
    m.gpuVersion = m.version;
  }

  void DrawSky(const Material& sky, const Mat4& view, const Mat4& proj, FrameStats& stats) {
    Mat4 rotOnly = view;
    rotOnly.m[12] = rotOnly.m[13] = rotOnly.m[14] = 0;
    Mat4 inv = (proj * rotOnly).Inverse();
    glUseProgram(sky_.id);
    glUniformMatrix4fv(sky_.U("uInvViewProj"), 1, GL_FALSE, inv.m);
    glUniform4f(sky_.U("uTop"), sky.color.r, sky.color.g, sky.color.b, 1);
    glUniform4f(sky_.U("uHorizon"), sky.horizonColor.r, sky.horizonColor.g, sky.horizonColor.b, 1);
    glUniform1f(sky_.U("uRotation"), sky.GetFloat("_Rotation", 0));
    glUniform1i(sky_.U("uTextured"), sky.mainTexture ? 1 : 0);
    glUniform1i(sky_.U("uTex"), 0);
    Bind(sky.mainTexture.get(), 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  // Bounding sphere in world space; infinite for skinned meshes, which bones move.
  static void Bounds(RendererComponent& r, Vec3& centre, float& radius) {
    centre = r.transform().position();
    radius = std::numeric_limits<float>::infinity();
    if (dynamic_cast<SkinnedMeshRenderer*>(&r)) return;
    Mat4 model = ModelMatrix(r.transform());
    Vec3 lo = r.mesh->boundsMin(), hi = r.mesh->boundsMax();
    centre = model.TransformPoint((lo + hi) * 0.5f);
    Vec3 s = r.transform().lossyScale();
    radius = (hi - lo).Length() * 0.5f * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  }

  // The frame's lights: the block the lit shader reads, the halos, and the shadow map
  // of the first spot light that casts one.
  void PrepareLights(Renderer& renderer, Camera& cam, FrameStats& stats) {
    // Baked lamps stand in for the light probes we do not have: they light what has
    // no lightmap while the baked light is on, and go out with it.
    bakedLightOn_ = renderer.lightmaps().BakedLightOn();
    const bool bakedLit = bakedLightOn_;
    Vec3 camPos = cam.transform().position();
    struct Lit {
      Light* light;
      float fade;
    };
    std::vector<Lit> lit;
    for (Light* l : renderer.lights()) {
      if (!l->IsActiveAndEnabled() || l->intensity <= 0 || (l->baked && !bakedLit)) continue;
      float fade = 1;
      if (l->cutoffDistance > 0 && l->type != LightType::Directional) {
        float d = Distance(l->transform().position(), camPos);
        fade = std::clamp((l->cutoffDistance - d) / (0.2f * l->cutoffDistance), 0.0f, 1.0f);
        if (fade <= 0) continue;
      }
      lit.push_back({l, fade});
    }
    // Nearest the camera first, directional ones always.
    auto key = [&](const Light* l) {
      return l->type == LightType::Directional ? -1 : Distance(l->transform().position(), camPos) - l->range;
    };
    std::stable_sort(lit.begin(), lit.end(),
                     [&](const Lit& a, const Lit& b) { return key(a.light) < key(b.light); });
    haloLights_.clear();
    std::vector<Light*> sorted;
    for (const Lit& l : lit) {
      sorted.push_back(l.light);
      if (l.light->halo > 0) haloLights_.push_back({l.light, l.fade});
    }
    block_.Pack(sorted, quality_->maxLights);
    shadowLight_ = -1;
    for (int i = 0; i < block_.count; ++i) {
      for (float& c : block_.lights[i].radiance) c *= lit[size_t(i)].fade;
      if (shadowLight_ < 0 && sorted[size_t(i)]->shadows && sorted[size_t(i)]->type == LightType::Spot &&
          quality_->shadowMapSize > 0)
        shadowLight_ = i;
    }
    if (shadowLight_ >= 0) RenderShadowMap(renderer, *sorted[size_t(shadowLight_)], stats);
  }

  void EnsureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowSize_ = size;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Compared in the sampler, filtered: each tap is already a 2x2 blend of tests.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  }

  // Depth of the opaque lit geometry in the spot's cone, seen from the light. What
  // belongs to the light's own rig (under the same root object: the player's body,
  // for the flashlight) casts no shadow from it: it would cover the whole view.
  void RenderShadowMap(Renderer& renderer, Light& light, FrameStats& stats) {
    EnsureShadowMap(quality_->shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    const float nearZ = 0.05f, farZ = std::max(light.range, 0.1f);
    Mat4 lightView = ViewMatrix(light.transform());
    Mat4 lightProj = Mat4::Perspective(std::clamp(light.spotAngle, 1.0f, 170.0f) + 2, 1, nearZ, farZ);
    Mat4 viewProj = lightProj * lightView;
    Mat4 toTexture = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scaling({0.5f, 0.5f, 0.5f});
    shadowMatrix_ = toTexture * viewProj;
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.U("uLightViewProj"), 1, GL_FALSE, viewProj.m);
    GLint uModel = depth_.U("uModel"), uSkinned = depth_.U("uSkinned"), uBones = depth_.U("uBones");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    auto rootOf = [](const Transform* t) {
      while (t->parent()) t = t->parent();
      return t;
    };
    const Transform* ownRoot = rootOf(&light.transform());
    for (RendererComponent* r : renderer.renderers()) {
      if (!r->IsActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
      if (rootOf(&r->transform()) == ownRoot) continue;
      Vec3 centre;
      float radius;
      Bounds(*r, centre, radius);
      if (std::isfinite(radius) && !InFrustum(viewProj, centre, radius)) continue;
      Mesh& mesh = *r->mesh;
      size_t subs = std::max<size_t>(1, mesh.subMeshes.size());
      bool bound = false;
      for (size_t i = 0; i < subs; ++i) {
        const Material* mat = r->materials.empty() ? &defaultMaterial_
                              : r->materials[std::min(i, r->materials.size() - 1)]
                                  ? r->materials[std::min(i, r->materials.size() - 1)].get()
                                  : &defaultMaterial_;
        if (mat->shader == "unlit" || mat->shader == "cutout" || mat->color.a < 0.999f) continue;
        if (!bound) {
          bound = true;
          Upload(mesh);
          glBindVertexArray(mesh.gpuVao);
          UploadPose(*r, uModel, uSkinned, uBones, nullptr);
        }
        uint32_t first = mesh.subMeshes.empty() ? 0 : mesh.subMeshes[i].firstIndex;
        uint32_t n = mesh.subMeshes.empty() ? uint32_t(mesh.indices.size()) : mesh.subMeshes[i].indexCount;
        glDrawElements(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
        ++stats.drawCalls;
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }

  // The model matrix (and normal matrix) or the bone matrices of a renderer.
  void UploadPose(RendererComponent& r, GLint uModel, GLint uSkinned, GLint uBones, const GLint* uNormalMat) {
    if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
      glUniform1i(uSkinned, 1);
      float bones[16 * shaders::kMaxBones];
      Mat4 own = ModelMatrix(r.transform());
      for (int b = 0; b < shaders::kMaxBones; ++b) {
        Mat4 m = own;
        if (b < int(sk->bones.size()) && sk->bones[b]) m = ModelMatrix(*sk->bones[b].Get());
        std::memcpy(&bones[b * 16], m.m, sizeof m.m);
      }
      glUniformMatrix4fv(uBones, shaders::kMaxBones, GL_FALSE, bones);
    } else {
      glUniform1i(uSkinned, 0);
      Mat4 model = ModelMatrix(r.transform());
      glUniformMatrix4fv(uModel, 1, GL_FALSE, model.m);
      if (uNormalMat) {
        float nm[9];
        NormalMatrix(model, nm);
        glUniformMatrix3fv(*uNormalMat, 1, GL_FALSE, nm);
      }
    }
  }

  // Additive glows around the burning lamps, after the opaque geometry and the sky.
  void DrawHalos(const RenderSettings& rs, const Mat4& view, const Mat4& proj, FrameStats& stats) {
    if (haloLights_.empty()) return;
    glUseProgram(halo_.id);
    glUniformMatrix4fv(halo_.U("uView"), 1, GL_FALSE, view.m);
    glUniformMatrix4fv(halo_.U("uProj"), 1, GL_FALSE, proj.m);
    glUniform2f(halo_.U("uFog"), rs.fogStartDistance, rs.fog ? rs.fogEndDistance : 0.0f);
    GLint uCentre = halo_.U("uCentre"), uRadius = halo_.U("uRadius"), uColor = halo_.U("uColor");
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    for (const HaloLight& h : haloLights_) {
      const Light& l = *h.light;
      Vec3 p = l.transform().position();
      float k = std::min(l.intensity, 2.0f) * 0.35f * h.fade;
      glUniform3f(uCentre, p.x, p.y, p.z);
      glUniform1f(uRadius, l.halo);
      glUniform3f(uColor, l.color.r * k, l.color.g * k, l.color.b * k);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  struct Item {
    RendererComponent* r;
    const Material* mat;
    uint32_t first, count;
    float depth;
    bool transparent;
    Vec3 centre;
    float radius;  // bounding sphere, infinite for skinned meshes
  };

  // Opaque items, then the sky, then transparent items back to front.
  void DrawScene(Renderer& renderer, Camera& cam, const Mat4& view, const Mat4& proj, const Material* sky,
                 FrameStats& stats) {
    const RenderSettings& rs = renderer.settings();
    const LightmapSettings& lm = renderer.lightmaps();
    Vec3 camPos = cam.transform().position();
    Vec3 camFwd = cam.transform().forward();
    Mat4 viewProj = proj * view;

    const LightBlock& block = block_;
    glBindBufferBase(GL_UNIFORM_BUFFER, kLightsBinding, lightUbo_);
    if (block.count)
      glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(block.count * sizeof(GpuLight)), block.lights);

    std::vector<Item> items;
    for (RendererComponent* r : renderer.renderers()) {
      if (!r->IsActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
      Mesh& mesh = *r->mesh;
      Vec3 centre;
      float radius;
      Bounds(*r, centre, radius);
      if (!InFrustum(viewProj, centre, radius)) continue;
      float depth = Dot(centre - camPos, camFwd);
      size_t subs = std::max<size_t>(1, mesh.subMeshes.size());
      for (size_t i = 0; i < subs; ++i) {
        const Material* mat = r->materials.empty() ? &defaultMaterial_
                              : r->materials[std::min(i, r->materials.size() - 1)]
                                  ? r->materials[std::min(i, r->materials.size() - 1)].get()
                                  : &defaultMaterial_;
        uint32_t first = mesh.subMeshes.empty() ? 0 : mesh.subMeshes[i].firstIndex;
        uint32_t n = mesh.subMeshes.empty() ? uint32_t(mesh.indices.size()) : mesh.subMeshes[i].indexCount;
        bool transparent = mat->color.a < 0.999f && mat->shader != "cutout";
        items.push_back({r, mat, first, n, depth, transparent, centre, radius});
      }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.transparent != b.transparent) return !a.transparent;
      return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });

    LitVariant* current = nullptr;
    auto use = [&](LitVariant& v) {
      if (&v == current) return;
      current = &v;
      glUseProgram(v.prog.id);
      if (v.frame == frame_) return;
      v.frame = frame_;
      const LitUniforms& u = v.u;
      glUniformMatrix4fv(u.view, 1, GL_FALSE, view.m);
      glUniformMatrix4fv(u.proj, 1, GL_FALSE, proj.m);
      Color ambient = ToLinear(rs.ambientLight), fog = ToLinear(rs.fogColor);
      glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
      glUniform3f(u.fogColor, fog.r, fog.g, fog.b);
      glUniform2f(u.fog, rs.fogStartDistance, rs.fogEndDistance);
      glUniform3f(u.cameraPos, camPos.x, camPos.y, camPos.z);
      glUniform1i(u.tex, kUnitTex);
      glUniform1i(u.lightmap, kUnitLightmap);
      if (u.shadowMap >= 0) {
        glUniform1i(u.shadowMap, kUnitShadow);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix_.m);
        glUniform1i(u.shadowLight, shadowLight_);
        glUniform1f(u.shadowTexel, 1.0f / float(std::max(shadowSize_, 1)));
      }
    };
    bool skyDrawn = sky == nullptr;
    auto drawSky = [&] {
      skyDrawn = true;
      // On the far plane behind everything: only uncovered pixels pay for it.
      DrawSky(*sky, view, proj, stats);
      current = nullptr;
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind clockwise seen from outside (left-handed world).
    glFrontFace(GL_CW);

    bool blending = false;
    RendererComponent* last = nullptr;
    bool halosDrawn = false;
    auto drawHalos = [&] {
      halosDrawn = true;
      DrawHalos(rs, view, proj, stats);
      current = nullptr;
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
    };
    for (const Item& it : items) {
      if (it.transparent && !skyDrawn) {
        drawSky();
        last = nullptr;
      }
      if (it.transparent && !halosDrawn) {
        drawHalos();
        last = nullptr;
      }
      if (it.transparent != blending) {
        blending = it.transparent;
        if (blending) {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        }
      }
      RendererComponent& r = *it.r;
      const Material& m = *it.mat;
      Texture* lmTex = nullptr;
      if (r.lightmapIndex >= 0 && r.lightmapIndex < int(lm.lightmaps.size()))
        lmTex = lm.lightmaps[r.lightmapIndex].lightmapColor.get();
      int32_t reaching[shaders::kMaxLights];
      int n = block.Reaching(it.centre, it.radius, reaching, lmTex != nullptr);
      bool unlit = m.shader == "unlit";
      int key = unlit ? kUnlit : lmTex ? kLightmap : 0;
      if (rs.fog) key |= kFog;
      if (!unlit && shadowLight_ >= 0 && std::find(reaching, reaching + n, shadowLight_) != reaching + n)
        key |= kShadow;
      LitVariant* before = current;
      use(Lit(key));
      const LitUniforms& lu = current->u;
      if (&r != last || current != before) {
        last = &r;
        Upload(*r.mesh);
        glBindVertexArray(r.mesh->gpuVao);
        UploadPose(r, lu.model, lu.skinned, lu.bones, &lu.normalMat);
        if (lmTex) Bind(lmTex, kUnitLightmap, false);
        if (key & kShadow) {
          glActiveTexture(GL_TEXTURE0 + kUnitShadow);
          glBindTexture(GL_TEXTURE_2D, shadowTex_);
        }
        glUniform1i(lu.lightCount, n);
        if (n) glUniform1iv(lu.lightIndex, n, reaching);
        const Vec4& so = r.lightmapScaleOffset;
        glUniform4f(lu.lightmapST, so.x, so.y, so.z, so.w);
      }
      Bind(m.mainTexture.get(), kUnitTex);
      glUniform4f(lu.texST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                  m.mainTextureOffset.y);
      Color color = ToLinear(m.color), emission = ToLinear(m.emission);
      // A baked lamp's bulb goes dark with the baked light.
      if (!bakedLightOn_ && m.GetFloat("_BakedLamp", 0) > 0) emission = Color::Black();
      glUniform4f(lu.color, color.r, color.g, color.b, color.a);
      glUniform3f(lu.emission, emission.r, emission.g, emission.b);
      glUniform1f(lu.cutoff, m.shader == "cutout" ? 0.5f : -1.0f);
      glDrawElements(GL_TRIANGLES, GLsizei(it.count), GL_UNSIGNED_INT, (void*)(uintptr_t(it.first) * 4));
      ++stats.drawCalls;
      stats.triangles += int(it.count / 3);
    }
    if (!skyDrawn) drawSky();
    if (!halosDrawn) drawHalos();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }

  static bool InFrustum(const Mat4& vp, Vec3 c, float radius) {
    // Planes from the rows of the view-projection matrix (Gribb-Hartmann).
    for (int i = 0; i < 6; ++i) {
      int row = i / 2;
      float sign = (i % 2) ? -1.0f : 1.0f;
      float a = vp(3, 0) + sign * vp(row, 0), b = vp(3, 1) + sign * vp(row, 1),
            cc = vp(3, 2) + sign * vp(row, 2), d = vp(3, 3) + sign * vp(row, 3);
      float len = std::sqrt(a * a + b * b + cc * cc);
      if ((a * c.x + b * c.y + cc * c.z + d) / len < -radius) return false;
    }
    return true;
  }

  struct PostParams {
    float contrast = 0, vignette = 0, smooth = 0.4f;
    bool dof = false;
    float focus = 10, lens = 0, maxCoc = 12;
    float grain = 0, filmVignette = 0;
    bool Any() const { return contrast != 0 || vignette > 0 || dof || grain > 0 || filmVignette > 0; }
  };

  PostParams PostFor(Renderer& renderer, Camera* cam, int sh) const {
    PostParams r;
    r.maxCoc = 12.0f * sh / 720.0f;
    if (!quality_->postProcessing) return r;
    r.grain = renderer.settings().filmGrain;
    r.filmVignette = renderer.settings().filmVignette;
    PostProcessVolume* vol = renderer.activeVolume();
    if (!vol || !vol->profile) return r;
    const PostProcessProfile& p = *vol->profile;
    if (p.colorGrading.enabled) r.contrast = std::clamp(p.colorGrading.contrast, -100.0f, 100.0f);
    if (p.vignette.enabled)
      r.vignette = std::clamp(p.vignette.intensity, 0.0f, 1.0f), r.smooth = p.vignette.smoothness;
    if (p.depthOfField.enabled && cam && quality_->depthOfField) {
      // Thin lens: blur diameter on a 24 mm high sensor, in scene pixels.
      float f = std::max(p.depthOfField.focalLength, 1.0f) / 1000.0f;
      float n = std::max(p.depthOfField.aperture, 0.1f);
      r.focus = std::max(p.depthOfField.focusDistance, f * 1.01f);
      r.lens = f * f / (n * (r.focus - f)) / 0.024f * sh;
      r.dof = true;
    }
    return r;
  }

  void PostProcess(const PostParams& pp, Camera* cam, int sw, int sh, int width, int height,
                   FrameStats& stats) {
    const bool dof = pp.dof;
    const float focus = pp.focus, lens = pp.lens, maxCoc = pp.maxCoc, contrast = pp.contrast,
                vignette = pp.vignette, smooth = pp.smooth;
    const GlProgram& prog = dof ? postDof_ : post_;
    glUseProgram(prog.id);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glUniform1i(prog.U("uScene"), 0);
    if (dof) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, scene_.depth);
      glUniform1i(prog.U("uDepth"), 1);
      glUniform1f(prog.U("uFocus"), focus);
      glUniform1f(prog.U("uLens"), lens);
      glUniform1f(prog.U("uMaxCoc"), maxCoc);
      glUniform2f(prog.U("uClip"), cam->nearClipPlane, cam->farClipPlane);
    }
    glUniform2f(prog.U("uScenePx"), float(sw), float(sh));
    glUniform1f(prog.U("uAspect"), float(width) / height);
    glUniform1f(prog.U("uContrast"), contrast);
    glUniform1f(prog.U("uVignette"), vignette);
    glUniform1f(prog.U("uVignetteSmooth"), smooth);
    glUniform1f(prog.U("uGrain"), pp.grain);
    glUniform1f(prog.U("uFilmVignette"), pp.filmVignette);
    glUniform1f(prog.U("uSeed"), float(frame_ % 977) * 0.6180339f);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
    ++stats.drawCalls;
  }

  void DrawWidgets(World& world, int width, int height, const std::string& overlay, FrameStats& stats) {
    std::vector<UiQuad> quads;
    CollectWidgetQuads(world, width, height, quads);
    if (!overlay.empty()) {
      float size = std::max(14.0f, height / 40.0f);
      std::vector<UiQuad> text;
      AppendText(world, overlay.c_str(), 10, height - size * 1.2f, size, Color::White(), text);
      // A dark box behind the figures keeps them readable on any scene.
      float right = 10;
      for (auto& q : text) right = std::max(right, q.x1);
      quads.push_back(
          {4, height - size * 1.6f, right + 8, float(height - 4), 0, 0, 1, 1, {0, 0, 0, 0.6f}, nullptr});
      quads.insert(quads.end(), text.begin(), text.end());
    }
    if (quads.empty()) return;
    glUseProgram(ui_.id);
    glUniform2f(ui_.U("uScreen"), float(width), float(height));
    glUniform1i(ui_.U("uTex"), 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    std::vector<float> v;
    size_t i = 0;
    while (i < quads.size()) {
      Texture* tex = quads[i].texture;
      v.clear();
      for (; i < quads.size() && quads[i].texture == tex; ++i) {
        const UiQuad& q = quads[i];
        const float c[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
        auto vert = [&](float x, float y, float u, float vv) {
          v.insert(v.end(), {x, y, u, vv, c[0], c[1], c[2], c[3]});
        };
        vert(q.x0, q.y0, q.u0, q.v0), vert(q.x1, q.y0, q.u1, q.v0), vert(q.x1, q.y1, q.u1, q.v1);
        vert(q.x0, q.y0, q.u0, q.v0), vert(q.x1, q.y1, q.u1, q.v1), vert(q.x0, q.y1, q.u0, q.v1);
      }
      Bind(tex, 0, false);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 8));
      ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
  }

  struct HaloLight {
    Light* light;
    float fade;
  };

  LitVariant lit_[kLitVariants];
  GlProgram sky_, post_, postDof_, ui_, depth_, halo_;
  LightBlock block_;
  std::vector<HaloLight> haloLights_;
  bool bakedLightOn_ = true;
  int shadowLight_ = -1;  // block index of the light with the shadow map, or -1
  Mat4 shadowMatrix_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  uint64_t frame_ = 0;
  GLuint emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, lightUbo_ = 0;
  GlTarget scene_, output_;
  TexturePtr white_;
  Material defaultMaterial_;
  const QualityLevel* quality_ = nullptr;
  uint64_t generation_ = GpuGarbage::Generation();
};

}  // namespace

Result<std::unique_ptr<GpuRenderer>> GpuRenderer::Create() {
  const bool desktop = epoxy_is_desktop_gl();
  if (epoxy_gl_version() < (desktop ? 33 : 30))
    return Fail(std::string(desktop ? "OpenGL 3.3" : "OpenGL ES 3.0") +
                " or later is needed, the context has " + std::to_string(epoxy_gl_version()));
  auto r = std::make_unique<GlRenderer>();
  if (Result<> init = r->Init(); !init) return Fail(init.error());
  return std::unique_ptr<GpuRenderer>(std::move(r));
}

}  // namespace ash
