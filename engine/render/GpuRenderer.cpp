#include "engine/render/GpuRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlTarget.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Light.h"
#include "engine/render/LightBlock.h"
#include "engine/render/LightProbes.h"
#include "engine/render/Mat4.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StaticBatches.h"
#include "engine/render/UiPass.h"

namespace ash {

namespace {

// Uniform locations of the lit program, looked up once.
struct LitUniforms {
  GLint model, normalMat, view, proj, texST, lightmapST, bones, tex, lightmap, color, emission, cutoff,
      ambient, ambientSpan, lightCount, lightIndex, fogColor, fog, shadowMap, shadowMatrix, shadowLight,
      shadowTexel, cameraPos;
};

// What has no lightmap is given two ambient cubes and the heights they stand at.
constexpr int kCubeFloats = 2 * 3 * LightProbes::kFaces + 2;

// The binding point of the lit shader's "Lights" block.
constexpr GLuint kLightsBinding = 0;

// Lit shader variants, keyed by these bits.
enum LitKey {
  kUnlit = 1,
  kLightmap = 2,
  kFog = 4,
  kShadow = 8,
  kSkinned = 16,
  kEmissive = 32,
  kOneLight = 64,         // exactly one light reaches
  kLightLoop = 128,       // two or more
  kDark = 256,            // a black lightmap, no light, no glow
  kCutout = 512,          // may discard: llvmpipe then shades every covered fragment before its depth test
  kBlackLightmap = 1024,  // with kLightmap: an all-black one, not looked up
  kLitVariants = 2048
};

// An opaque renderer or batch of at least this many triangles is drawn only when a
// test of its box shows that some of it can be seen; cheaper ones are drawn at once.
constexpr int kOcclusionTriangles = 128;
// Metres added around a box under test, against rounding.
constexpr float kBoxMargin = 0.01f;
// A software rasteriser bins a frame's draws on this thread and shades them on its own
// threads only once they are flushed: handing them over this often lets both run at once.
// Each flush costs those threads a pass over the tiles: 16 was dearer than 32, 64 a little
// cheaper, 128 dearer again (Scene1, llvmpipe, 4 threads).
constexpr int kDrawsPerFlush = 64;

// Post-processing variants, keyed by these bits: the effects not at rest.
enum PostKey {
  kPostDof = 1,
  kPostContrast = 2,
  kPostVignette = 4,
  kPostFilmVignette = 8,
  kPostGrain = 16,
  kPostVariants = 32
};

// The shader define each key bit turns on.
struct KeyDefine {
  int bit;
  const char* define;
};
constexpr KeyDefine kLitDefines[] = {{kUnlit, "UNLIT"},
                                     {kLightmap, "LIGHTMAP"},
                                     {kFog, "FOG"},
                                     {kShadow, "SHADOW"},
                                     {kSkinned, "SKINNED"},
                                     {kEmissive, "EMISSIVE"},
                                     {kOneLight, "ONE_LIGHT"},
                                     {kLightLoop, "LIGHT_LOOP"},
                                     {kDark, "DARK"},
                                     {kCutout, "CUTOUT"},
                                     {kBlackLightmap, "BLACK_LIGHTMAP"}};
constexpr KeyDefine kPostDefines[] = {{kPostDof, "DEPTH_OF_FIELD"},
                                      {kPostContrast, "CONTRAST"},
                                      {kPostVignette, "VIGNETTE"},
                                      {kPostFilmVignette, "FILM_VIGNETTE"},
                                      {kPostGrain, "GRAIN"}};

template <size_t N>
std::string DefinesOf(int key, const KeyDefine (&table)[N]) {
  std::string defines;
  for (const KeyDefine& d : table)
    if (key & d.bit) defines += std::string("#define ") + d.define + "\n";
  return defines;
}

struct PostVariant {
  GlProgram prog;
  bool tried = false;
};

// Texture units of the lit shader.
constexpr int kUnitTex = 0, kUnitLightmap = 1, kUnitShadow = 2;

struct LitVariant {
  GlProgram prog;
  LitUniforms u{};
  bool tried = false;
  uint64_t frame = 0;                 // the frame whose shared uniforms it holds
  float ambient[kCubeFloats] = {-1};  // the ambient cubes it holds
};

// World (left-handed) to GL eye space (right-handed): mirror z.
Mat4 ViewMatrix(const Transform& t) {
  Mat4 world = Mat4::Translation(t.position()) * Mat4::Rotation(t.rotation());
  return Mat4::Scaling({1, 1, -1}) * world.RigidInverse();
}

// Scene colours are display values; the lit shader works on linear ones, with the
// gamma of 2 it encodes with.
Color ToLinear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b, c.a}; }

class GlRenderer : public GpuRenderer {
 public:
  Result<> Init() {
    if (Result<> r = BuildLit(0); !r) return r;
    if (Result<> r = sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment); !r) return r;
    if (Result<> r = BuildPost(0); !r) return r;
    if (Result<> r = ui_.Build(shaders::kUiVertex, shaders::kUiFragment); !r) return r;
    if (Result<> r = depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment); !r) return r;
    if (Result<> r = depthSkinned_.Build(shaders::kDepthVertex, shaders::kDepthFragment, "#define SKINNED\n");
        !r)
      return r;
    if (Result<> r = halo_.Build(shaders::kHaloVertex, shaders::kHaloFragment); !r) return r;
    if (Result<> r = box_.Build(shaders::kBoxVertex, shaders::kDepthFragment); !r) return r;
    // A unit cube for the box tests.
    static const float corners[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    static const uint8_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 2, 6, 0, 6, 4,
                                      1, 5, 7, 1, 7, 3, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6};
    glGenVertexArrays(1, &boxVao_);
    glGenBuffers(2, boxBuffers_);
    glBindVertexArray(boxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, boxBuffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxBuffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof faces, faces, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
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
    glDeleteVertexArrays(1, &boxVao_);
    glDeleteBuffers(2, boxBuffers_);
    if (!queries_.empty()) glDeleteQueries(GLsizei(queries_.size()), queries_.data());
    for (const GlProgram* p : {&sky_, &ui_, &depth_, &depthSkinned_, &halo_, &box_})
      if (p->id) glDeleteProgram(p->id);
    for (const PostVariant& v : post_)
      if (v.prog.id) glDeleteProgram(v.prog.id);
    for (const LitVariant& v : lit_)
      if (v.prog.id) glDeleteProgram(v.prog.id);
    // Assets that outlive us must not hand stale handles to the next context.
    GpuGarbage::NewGeneration();
  }

  void RenderFrame(World& world, Renderer& renderer, int width, int height, FrameStats& stats,
                   const std::string& overlay) override {
    FlushGarbage();
    ++frame_;
    flushedAt_ = 0;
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
    const RenderSettings& rs = renderer.settings();
    // The sky covers every pixel that nothing else does.
    const bool skyCovers = cam && rs.skybox;
    glClear(skyCovers ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam) {
      Mat4 view = ViewMatrix(cam->transform());
      Mat4 proj = Mat4::Perspective(cam->fieldOfView, float(sw) / sh, cam->nearClipPlane, cam->farClipPlane);
      DrawScene(renderer, *cam, view, proj, rs.skybox.get(), stats);
    }
    // Laid out while the scene is shaded; the widgets are binned while the post pass is.
    std::vector<UiQuad> quads = WidgetQuads(world, width, height, overlay);
    if (!direct) {
      glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
      glViewport(0, 0, width, height);
      PostProcess(post, cam, sw, sh, width, height, stats);
      glFlush();
    }
    DrawWidgets(quads, width, height, stats);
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
    const std::string defines = DefinesOf(key, kLitDefines);
    if (Result<> built = v.prog.Build(shaders::kLitVertex, shaders::kLitFragment, defines.c_str()); !built) {
      if (v.prog.id) glDeleteProgram(v.prog.id);
      v.prog.id = 0;
      return built;
    }
    const GlProgram& p = v.prog;
    v.u = {p.U("uModel"),       p.U("uNormalMat"),   p.U("uView"),       p.U("uProj"),
           p.U("uTexST"),       p.U("uLightmapST"),  p.U("uBones"),      p.U("uTex"),
           p.U("uLightmap"),    p.U("uColor"),       p.U("uEmission"),   p.U("uCutoff"),
           p.U("uAmbient"),     p.U("uAmbientSpan"), p.U("uLightCount"), p.U("uLightIndex"),
           p.U("uFogColor"),    p.U("uFog"),         p.U("uShadowMap"),  p.U("uShadowMatrix"),
           p.U("uShadowLight"), p.U("uShadowTexel"), p.U("uCameraPos")};
    // The unlit variant has no lights, and so no block.
    GLuint block = glGetUniformBlockIndex(p.id, "Lights");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, kLightsBinding);
    return Ok();
  }

  Result<> BuildPost(int key) {
    PostVariant& v = post_[key];
    v.tried = true;
    const std::string defines = DefinesOf(key, kPostDefines);
    Result<> built = v.prog.Build(shaders::kPostVertex, shaders::kPostFragment, defines.c_str());
    if (!built && v.prog.id) glDeleteProgram(v.prog.id), v.prog.id = 0;
    return built;
  }

  // Built on first use; one that fails is reported once and the plain copy stands in.
  const GlProgram& Post(int key) {
    PostVariant& v = post_[key];
    if (!v.tried) {
      if (Result<> built = BuildPost(key); !built)
        Log::Error("post-processing variant " + std::to_string(key) + ": " + built.error());
    }
    return v.prog.id ? v.prog : post_[0].prog;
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

  // The mesh's box, and for rigid skinning one box per bone in that bone's space.
  static void EnsureCullBoxes(Mesh& m) {
    if (m.cullVersion == m.version) return;
    m.cullVersion = m.version;
    m.cullBox = {};
    m.cullBoneBoxes.clear();
    auto grow = [](Mesh::CullBox& b, Vec3 p) {
      b.min = b.empty ? p : Vec3{std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
      b.max = b.empty ? p : Vec3{std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
      b.empty = false;
    };
    for (size_t i = 0; i < m.positions.size(); ++i) {
      grow(m.cullBox, m.positions[i]);
      if (i < m.boneIndex.size()) {
        size_t b = m.boneIndex[i];
        if (b >= m.cullBoneBoxes.size()) m.cullBoneBoxes.resize(b + 1);
        grow(m.cullBoneBoxes[b], m.positions[i]);
      }
    }
  }

  // A box under a matrix, as a sphere: centre and radius.
  static void SphereOf(const Mat4& m, const Mesh::CullBox& b, Vec3& centre, float& radius) {
    centre = m.TransformPoint((b.min + b.max) * 0.5f);
    float scale = 0;
    for (int c = 0; c < 3; ++c) scale = std::max(scale, Vec3{m(0, c), m(1, c), m(2, c)}.Length());
    radius = (b.max - b.min).Length() * 0.5f * scale;
  }

  // A box under a matrix, as a world box.
  static void BoxOf(const Mat4& m, const Mesh::CullBox& b, Vec3& lo, Vec3& hi) {
    for (int c = 0; c < 8; ++c) {
      Vec3 p =
          m.TransformPoint({c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z});
      lo = c ? Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
      hi = c ? Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
    }
  }

  // Bounding sphere in world space, and when asked the world box. A skinned mesh's
  // encloses each bone's part where that bone stands now.
  static void Bounds(RendererComponent& r, Vec3& centre, float& radius, Vec3* boxMin = nullptr,
                     Vec3* boxMax = nullptr) {
    Mesh& mesh = *r.mesh;
    EnsureCullBoxes(mesh);
    const Mat4 own = ModelMatrix(r.transform());
    auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&r);
    auto whole = [&] {
      SphereOf(own, mesh.cullBox, centre, radius);
      if (boxMin) BoxOf(own, mesh.cullBox, *boxMin, *boxMax);
    };
    if (!sk) return whole();
    // Without bone indices every vertex follows bone 0.
    const std::vector<Mesh::CullBox> whole0{mesh.cullBox};
    const std::vector<Mesh::CullBox>& boxes = mesh.boneIndex.empty() ? whole0 : mesh.cullBoneBoxes;
    Vec3 lo, hi;
    bool any = false;
    for (size_t b = 0; b < boxes.size(); ++b) {
      const Mesh::CullBox& box = boxes[b];
      if (box.empty) continue;
      // As the vertex shader poses it: the bone's matrix, or the renderer's own.
      bool boned = b < size_t(shaders::kMaxBones) && b < sk->bones.size() && sk->bones[b];
      Vec3 c;
      float rad;
      SphereOf(boned ? ModelMatrix(*sk->bones[b].Get()) : own, box, c, rad);
      Vec3 e{rad, rad, rad};
      lo =
          any ? Vec3{std::min(lo.x, c.x - rad), std::min(lo.y, c.y - rad), std::min(lo.z, c.z - rad)} : c - e;
      hi =
          any ? Vec3{std::max(hi.x, c.x + rad), std::max(hi.y, c.y + rad), std::max(hi.z, c.z + rad)} : c + e;
      any = true;
    }
    if (!any) return whole();
    centre = (lo + hi) * 0.5f;
    radius = (hi - lo).Length() * 0.5f;
    if (boxMin) *boxMin = lo, *boxMax = hi;
  }

  // The frame's lights: the block the lit shader reads, the halos, and the shadow map
  // of the first spot light that casts one.
  void PrepareLights(Renderer& renderer, Camera& cam, FrameStats& stats) {
    // What has no lightmap takes the baked lamps from the light probes; without probes
    // the lamps light it per pixel. Either way they go out with the baked light.
    const LightmapSettings& lm = renderer.lightmaps();
    bakedLightOn_ = lm.BakedLightOn();
    probes_ = bakedLightOn_ && lm.probes && !lm.probes->empty() ? lm.probes.get() : nullptr;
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
    std::vector<float> fades;
    for (size_t i = 0; i < lit.size(); ++i) {
      const Lit& l = lit[i];
      if (l.light->halo > 0) haloLights_.push_back({l.light, l.fade});
      // The nearest lamps, baked or not, share the quality's budget as they did before the
      // probes: a flickering lamp past them lies behind walls and floors more often than not.
      if (int(i) >= quality_->maxLights) continue;
      if (l.light->baked && probes_) continue;  // in the lightmaps and the probes: no one's per pixel
      sorted.push_back(l.light);
      fades.push_back(l.fade);
    }
    block_.Pack(sorted, quality_->maxLights);
    shadowLight_ = -1;
    for (int i = 0; i < block_.count; ++i) {
      for (float& c : block_.lights[i].radiance) c *= fades[size_t(i)];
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
    for (const GlProgram* p : {&depthSkinned_, &depth_}) {
      glUseProgram(p->id);
      glUniformMatrix4fv(p->U("uLightViewProj"), 1, GL_FALSE, viewProj.m);
    }
    const GLint uModel = depth_.U("uModel"), uBones = depthSkinned_.U("uBones");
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
    auto casts = [](const Material& m) {
      return m.shader != "unlit" && m.shader != "cutout" && m.color.a >= 0.999f;
    };
    // Nearest the light first; what is costly to draw waits for a test of its box against
    // the depth of the rest, as in the camera's pass.
    const StaticBatches& batches = renderer.staticBatches();
    const Vec3 from = light.transform().position(), along = light.transform().forward();
    std::vector<Item> casters;
    for (RendererComponent* r : renderer.renderers()) {
      if (!r->IsActiveAndEnabled() || !r->mesh || r->mesh->indices.empty() || batches.Batched(r)) continue;
      if (rootOf(&r->transform()) == ownRoot) continue;
      Vec3 centre, lo, hi;
      float radius;
      bool any = false;
      for (size_t i = 0; i < std::max<size_t>(1, r->mesh->subMeshes.size()) && !any; ++i)
        any = casts(r->SubMeshMaterial(i) ? *r->SubMeshMaterial(i) : defaultMaterial_);
      if (!any) continue;
      Bounds(*r, centre, radius, &lo, &hi);
      if (!InFrustum(viewProj, centre, radius)) continue;
      casters.push_back({r, nullptr, dynamic_cast<SkinnedMeshRenderer*>(r) != nullptr, nullptr, 0, 0,
                         Dot(centre - from, along), false, centre, radius, lo, hi,
                         int(r->mesh->indices.size() / 3)});
    }
    for (const StaticBatch& b : batches.batches()) {
      if (b.runs.empty() || b.root == ownRoot || !casts(b.material) ||
          !InFrustum(viewProj, b.centre, b.radius))
        continue;
      int triangles = 0;
      for (auto run : b.runs) triangles += int(run.second / 3);
      casters.push_back({nullptr, &b, false, &b.material, 0, 0, Dot(b.centre - from, along), false, b.centre,
                         b.radius, b.boxMin, b.boxMax, triangles});
    }
    std::stable_sort(casters.begin(), casters.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    const GlProgram* program = nullptr;
    auto cast = [&](const Item& it) {
      const GlProgram* wanted = it.skinned ? &depthSkinned_ : &depth_;
      if (wanted != program) glUseProgram((program = wanted)->id);
      if (it.batch) {
        glUniformMatrix4fv(uModel, 1, GL_FALSE, Mat4{}.m);
        Upload(*it.batch->mesh);
        glBindVertexArray(it.batch->mesh->gpuVao);
        DrawRuns(*it.batch, stats);
        Pace(stats);
        return;
      }
      RendererComponent* r = it.r;
      Mesh& mesh = *r->mesh;
      size_t subs = std::max<size_t>(1, mesh.subMeshes.size());
      bool bound = false;
      for (size_t i = 0; i < subs; ++i) {
        const Material* mat = r->SubMeshMaterial(i);
        if (!casts(mat ? *mat : defaultMaterial_)) continue;
        if (!bound) {
          bound = true;
          Upload(mesh);
          glBindVertexArray(mesh.gpuVao);
          UploadPose(*r, uModel, uBones, nullptr);
        }
        uint32_t first = mesh.subMeshes.empty() ? 0 : mesh.subMeshes[i].firstIndex;
        uint32_t n = mesh.subMeshes.empty() ? uint32_t(mesh.indices.size()) : mesh.subMeshes[i].indexCount;
        glDrawElements(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
        ++stats.drawCalls;
      }
      Pace(stats);
    };
    std::vector<const Item*> later;
    for (const Item& it : casters) {
      if (it.triangles >= kOcclusionTriangles && !NearBox(it, from, nearZ))
        later.push_back(&it);
      else
        cast(it);
    }
    if (!later.empty()) {
      // Without the casters' offset: a box then lies nearer than any caster inside it.
      glDisable(GL_POLYGON_OFFSET_FILL);
      auto resume = [&] {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        program = nullptr;
      };
      DrawShowing(later, viewProj, shownToLight_, stats, resume, cast);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }

  // Called after each draw: every kDrawsPerFlush calls, what is binned goes to be shaded.
  void Pace(const FrameStats& stats) {
    if (stats.drawCalls - flushedAt_ < kDrawsPerFlush) return;
    flushedAt_ = stats.drawCalls;
    glFlush();
  }

  // What is left of a static batch, in as few calls as its remaining parts allow.
  static void DrawRuns(const StaticBatch& b, FrameStats& stats) {
    for (auto [first, count] : b.runs) {
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
      ++stats.drawCalls;
    }
  }

  // The model matrix (and normal matrix) or the bone matrices of a renderer.
  void UploadPose(RendererComponent& r, GLint uModel, GLint uBones, const GLint* uNormalMat) {
    if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
      float bones[16 * shaders::kMaxBones];
      Mat4 own = ModelMatrix(r.transform());
      for (int b = 0; b < shaders::kMaxBones; ++b) {
        Mat4 m = own;
        if (b < int(sk->bones.size()) && sk->bones[b]) m = ModelMatrix(*sk->bones[b].Get());
        std::memcpy(&bones[b * 16], m.m, sizeof m.m);
      }
      glUniformMatrix4fv(uBones, shaders::kMaxBones, GL_FALSE, bones);
    } else {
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

  // A sub-mesh of a renderer, or a static batch (r null).
  struct Item {
    RendererComponent* r;
    const StaticBatch* batch;
    bool skinned;
    const Material* mat;
    uint32_t first, count;
    float depth;
    bool transparent;
    Vec3 centre;
    float radius;         // bounding sphere
    Vec3 boxMin, boxMax;  // world box
    int triangles;        // of the whole renderer or batch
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
    const StaticBatches& batches = renderer.staticBatches();
    for (RendererComponent* r : renderer.renderers()) {
      if (!r->IsActiveAndEnabled() || !r->mesh || r->mesh->indices.empty() || batches.Batched(r)) continue;
      Mesh& mesh = *r->mesh;
      Vec3 centre, lo, hi;
      float radius;
      Bounds(*r, centre, radius, &lo, &hi);
      if (!InFrustum(viewProj, centre, radius)) continue;
      float depth = Dot(centre - camPos, camFwd);
      const int triangles = int(mesh.indices.size() / 3);
      const bool skinned = dynamic_cast<SkinnedMeshRenderer*>(r) != nullptr;
      size_t subs = std::max<size_t>(1, mesh.subMeshes.size());
      for (size_t i = 0; i < subs; ++i) {
        const Material* mat = r->SubMeshMaterial(i);
        if (!mat) mat = &defaultMaterial_;
        uint32_t first = mesh.subMeshes.empty() ? 0 : mesh.subMeshes[i].firstIndex;
        uint32_t n = mesh.subMeshes.empty() ? uint32_t(mesh.indices.size()) : mesh.subMeshes[i].indexCount;
        bool transparent = mat->color.a < 0.999f && mat->shader != "cutout";
        items.push_back(
            {r, nullptr, skinned, mat, first, n, depth, transparent, centre, radius, lo, hi, triangles});
      }
    }
    for (const StaticBatch& b : batches.batches()) {
      if (b.runs.empty() || !InFrustum(viewProj, b.centre, b.radius)) continue;
      int triangles = 0;
      for (auto run : b.runs) triangles += int(run.second / 3);
      items.push_back({nullptr, &b, false, &b.material, 0, 0, Dot(b.centre - camPos, camFwd), false, b.centre,
                       b.radius, b.boxMin, b.boxMax, triangles});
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
      Color fog = ToLinear(rs.fogColor);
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
    const void* last = nullptr;
    bool halosDrawn = false;
    auto drawHalos = [&] {
      halosDrawn = true;
      DrawHalos(rs, view, proj, stats);
      current = nullptr;
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
    };
    // Without light a surface on a black lightmap, or on none under a black ambient cube,
    // is black (and fog): in darker mode, all that the flashlight does not reach.
    const Color ambient = ToLinear(rs.ambientLight);
    struct Look {
      Texture* lightmap;
      int lights;
      int32_t reaching[shaders::kMaxLights];
      Color color, emission;
      float cube[kCubeFloats];  // without a lightmap: the light on each axis' face, below and above
    };
    // The ambient cubes of what has no lightmap: the probes over the lower and the upper
    // half of its box (at a quarter of its height from its foot and its top, so the
    // downward face of what stands on a floor is not read under it), or the ambient light.
    auto cubeAt = [&](const Item& it, float* cube) {
      constexpr int kFaces = LightProbes::kFaces;
      Vec3 faces[2 * kFaces];
      const float quarter = 0.25f * (it.boxMax.y - it.boxMin.y);
      const float low = it.boxMin.y + quarter, high = it.boxMax.y - quarter;
      if (probes_) {
        probes_->Sample({it.centre.x, low, it.centre.z}, faces);
        probes_->Sample({it.centre.x, high, it.centre.z}, faces + kFaces);
      } else {
        std::fill(faces, faces + 2 * kFaces, Vec3{ambient.r, ambient.g, ambient.b});
      }
      bool black = true;
      for (int f = 0; f < 2 * kFaces; ++f) {
        cube[3 * f] = faces[f].x, cube[3 * f + 1] = faces[f].y, cube[3 * f + 2] = faces[f].z;
        black = black && faces[f] == Vec3{0, 0, 0};
      }
      cube[6 * kFaces] = low, cube[6 * kFaces + 1] = high;
      return black;
    };
    auto emit = [&](const Item& it, int key, const Look& look) {
      const Material& m = *it.mat;
      Texture* lmTex = look.lightmap;
      const int n = look.lights;
      LitVariant* before = current;
      use(Lit(key));
      const LitUniforms& lu = current->u;
      const void* source = it.batch ? static_cast<const void*>(it.batch) : it.r;
      if (source != last || current != before) {
        last = source;
        Mesh& mesh = it.batch ? *it.batch->mesh : *it.r->mesh;
        Upload(mesh);
        glBindVertexArray(mesh.gpuVao);
        Vec4 so{1, 1, 0, 0};  // a batch's lightmap UVs are in place already
        if (it.batch) {
          // Merged in world space.
          static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
          glUniformMatrix4fv(lu.model, 1, GL_FALSE, Mat4{}.m);
          glUniformMatrix3fv(lu.normalMat, 1, GL_FALSE, identity3);
        } else {
          UploadPose(*it.r, lu.model, lu.bones, &lu.normalMat);
          so = it.r->lightmapScaleOffset;
        }
        if (lmTex) Bind(lmTex, kUnitLightmap, false);
        if (key & kShadow) {
          glActiveTexture(GL_TEXTURE0 + kUnitShadow);
          glBindTexture(GL_TEXTURE_2D, shadowTex_);
        }
        glUniform1i(lu.lightCount, n);
        if (n) glUniform1iv(lu.lightIndex, n, look.reaching);
        glUniform4f(lu.lightmapST, so.x, so.y, so.z, so.w);
        if (!lmTex && lu.ambient >= 0 && std::memcmp(current->ambient, look.cube, sizeof look.cube) != 0) {
          std::memcpy(current->ambient, look.cube, sizeof look.cube);
          glUniform3fv(lu.ambient, 2 * LightProbes::kFaces, look.cube);
          glUniform2f(lu.ambientSpan, look.cube[6 * LightProbes::kFaces],
                      look.cube[6 * LightProbes::kFaces + 1]);
        }
      }
      Bind(m.mainTexture.get(), kUnitTex);
      glUniform4f(lu.texST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                  m.mainTextureOffset.y);
      glUniform4f(lu.color, look.color.r, look.color.g, look.color.b, look.color.a);
      glUniform3f(lu.emission, look.emission.r, look.emission.g, look.emission.b);
      glUniform1f(lu.cutoff, m.shader == "cutout" ? 0.5f : -1.0f);
      if (it.batch) {
        DrawRuns(*it.batch, stats);
        for (auto run : it.batch->runs) stats.triangles += int(run.second / 3);
      } else {
        glDrawElements(GL_TRIANGLES, GLsizei(it.count), GL_UNSIGNED_INT, (void*)(uintptr_t(it.first) * 4));
        ++stats.drawCalls;
        stats.triangles += int(it.count / 3);
      }
      Pace(stats);
    };
    auto draw = [&](const Item& it) {
      const Material& m = *it.mat;
      const int lightmapIndex = it.batch ? it.batch->lightmapIndex : it.r->lightmapIndex;
      Look look;
      look.lightmap = nullptr;
      if (lightmapIndex >= 0 && lightmapIndex < int(lm.lightmaps.size()))
        look.lightmap = lm.lightmaps[lightmapIndex].lightmapColor.get();
      Texture* lmTex = look.lightmap;
      const int n = look.lights = block.Reaching(it.centre, it.radius, look.reaching, lmTex != nullptr);
      const int32_t* reaching = look.reaching;
      bool unlit = m.shader == "unlit";
      int key = unlit ? kUnlit : lmTex ? kLightmap : 0;
      if (rs.fog) key |= kFog;
      if (m.shader == "cutout") key |= kCutout;
      if (it.skinned) key |= kSkinned;
      if (!unlit && shadowLight_ >= 0 && std::find(reaching, reaching + n, shadowLight_) != reaching + n)
        key |= kShadow;
      look.color = ToLinear(m.color);
      look.emission = ToLinear(m.emission);
      // A baked lamp's bulb goes dark with the baked light.
      if (!bakedLightOn_ && m.GetFloat("_BakedLamp", 0) > 0) look.emission = Color::Black();
      const Color& emission = look.emission;
      const bool blackCube = !unlit && !lmTex && cubeAt(it, look.cube);
      if (!unlit) {
        if (emission.r != 0 || emission.g != 0 || emission.b != 0) key |= kEmissive;
        key |= n == 1 ? kOneLight : n > 1 ? kLightLoop : 0;
        if (n == 0 && !(key & kEmissive) && (lmTex ? lmTex->IsBlack() : blackCube)) key |= kDark;
        if (lmTex && !(key & kDark) && lmTex->IsBlack()) key |= kBlackLightmap;
      }
      emit(it, key, look);
    };
    // Opaque: the cheap and the near at once; what is costly to draw waits for its box
    // to be tested against their depth, and only what shows past them is drawn.
    auto opaqueEnd = std::find_if(items.begin(), items.end(), [](const Item& it) { return it.transparent; });
    std::vector<const Item*> later;
    for (auto it = items.begin(); it != opaqueEnd; ++it) {
      if (it->triangles >= kOcclusionTriangles && !NearBox(*it, camPos, cam.nearClipPlane))
        later.push_back(&*it);
      else
        draw(*it);
    }
    if (!later.empty()) {
      auto resume = [&] {
        current = nullptr;
        last = nullptr;
      };
      DrawShowing(later, viewProj, shownInView_, stats, resume, draw);
    }
    for (auto it = opaqueEnd; it != items.end(); ++it) {
      if (!skyDrawn) {
        drawSky();
        last = nullptr;
      }
      if (!halosDrawn) {
        drawHalos();
        last = nullptr;
      }
      if (!blending) {
        blending = true;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      draw(*it);
    }
    if (!skyDrawn) drawSky();
    if (!halosDrawn) drawHalos();
    glFlush();  // shaded while the widgets are laid out
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }

  // The camera is in or next to the box, where a box test would be clipped by the near
  // plane: such an item is simply drawn.
  static bool NearBox(const Item& it, Vec3 cam, float nearClip) {
    float margin = 2 * nearClip + kBoxMargin;
    return cam.x > it.boxMin.x - margin && cam.x < it.boxMax.x + margin && cam.y > it.boxMin.y - margin &&
           cam.y < it.boxMax.y + margin && cam.z > it.boxMin.z - margin && cam.z < it.boxMax.z + margin;
  }

  static const void* SourceOf(const Item& it) { return it.batch ? static_cast<const void*>(it.batch) : it.r; }

  // Draws those of the items that show past the depth drawn so far, each once. Their boxes
  // are tested, and while the answers come back what showed the last time is drawn
  // already, so the rasteriser's threads have work while this one waits; the rest follows
  // as soon as its answer is in. Nothing that shows waits a frame: the last time only
  // decides what is drawn early. `resume` restores the caller's drawing state.
  template <typename Resume, typename Draw>
  void DrawShowing(const std::vector<const Item*>& items, const Mat4& viewProj,
                   std::unordered_set<const void*>& shownBefore, FrameStats& stats, Resume&& resume,
                   Draw&& draw) {
    std::vector<size_t> queryOf = TestBoxes(items, viewProj, stats);
    glFlush();
    resume();
    std::vector<bool> drawn(items.size());
    for (size_t i = 0; i < items.size(); ++i)
      if (shownBefore.count(SourceOf(*items[i]))) draw(*items[i]), drawn[i] = true;
    glFlush();
    std::vector<bool> passed = Answers(queryOf);
    std::unordered_set<const void*> shown;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!passed[queryOf[i]]) continue;
      shown.insert(SourceOf(*items[i]));
      if (!drawn[i]) draw(*items[i]);
    }
    glFlush();
    shownBefore.swap(shown);
  }

  // Whether any of each item's box, a little enlarged, passes the depth test against what
  // is drawn so far: exactly when some of the item could show, as it lies inside. Returns
  // each item's query; one wait (Answers) for all of them together.
  std::vector<size_t> TestBoxes(const std::vector<const Item*>& items, const Mat4& viewProj,
                                FrameStats& stats) {
    if (queries_.size() < items.size()) {
      size_t had = queries_.size();
      queries_.resize(items.size());
      glGenQueries(GLsizei(items.size() - had), queries_.data() + had);
    }
    glUseProgram(box_.id);
    glUniformMatrix4fv(box_.U("uViewProj"), 1, GL_FALSE, viewProj.m);
    const GLint uMin = box_.U("uMin"), uSize = box_.U("uSize");
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    // The eye is outside every box tested (NearBox): the faces toward it cover all the box
    // shows, so the far ones are left out. The unit cube winds the other way from our meshes.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glBindVertexArray(boxVao_);
    // The sub-meshes of one renderer share its box and its answer.
    std::vector<size_t> queryOf(items.size());
    const void* previous = nullptr;
    size_t used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = *items[i];
      const void* source = SourceOf(it);
      if (source == previous) {
        queryOf[i] = used - 1;
        continue;
      }
      previous = source;
      Vec3 size = it.boxMax - it.boxMin;
      Vec3 grow = Vec3{kBoxMargin, kBoxMargin, kBoxMargin} + size * 0.001f;
      Vec3 lo = it.boxMin - grow, extent = size + grow * 2;
      glUniform3f(uMin, lo.x, lo.y, lo.z);
      glUniform3f(uSize, extent.x, extent.y, extent.z);
      glBeginQuery(GL_ANY_SAMPLES_PASSED, queries_[used]);
      glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);
      glEndQuery(GL_ANY_SAMPLES_PASSED);
      ++stats.drawCalls;
      queryOf[i] = used++;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    return queryOf;
  }

  // Whether each query of TestBoxes saw a sample pass.
  std::vector<bool> Answers(const std::vector<size_t>& queryOf) {
    size_t used = queryOf.empty() ? 0 : *std::max_element(queryOf.begin(), queryOf.end()) + 1;
    std::vector<bool> passed(used);
    for (size_t q = 0; q < used; ++q) {
      GLuint any = 1;
      glGetQueryObjectuiv(queries_[q], GL_QUERY_RESULT, &any);
      passed[q] = any != 0;
    }
    return passed;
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
    const int key = (dof ? kPostDof : 0) | (contrast != 0 ? kPostContrast : 0) |
                    (vignette > 0 ? kPostVignette : 0) | (pp.filmVignette > 0 ? kPostFilmVignette : 0) |
                    (pp.grain > 0 ? kPostGrain : 0);
    const GlProgram& prog = Post(key);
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

  static std::vector<UiQuad> WidgetQuads(World& world, int width, int height, const std::string& overlay) {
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
    return quads;
  }

  void DrawWidgets(const std::vector<UiQuad>& quads, int width, int height, FrameStats& stats) {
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
  GlProgram sky_, ui_, depth_, depthSkinned_, halo_, box_;
  PostVariant post_[kPostVariants];
  GLuint boxVao_ = 0, boxBuffers_[2] = {0, 0};
  std::vector<GLuint> queries_;
  // What passed its box test in the last frame, in the camera's view and the light's.
  std::unordered_set<const void*> shownInView_, shownToLight_;
  LightBlock block_;
  std::vector<HaloLight> haloLights_;
  bool bakedLightOn_ = true;
  const LightProbes* probes_ = nullptr;  // this frame's, while the baked light is on
  int shadowLight_ = -1;                 // block index of the light with the shadow map, or -1
  Mat4 shadowMatrix_;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  uint64_t frame_ = 0;
  int flushedAt_ = 0;  // stats.drawCalls at the last flush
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
