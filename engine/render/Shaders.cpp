#include "engine/render/Shaders.h"

namespace ash::shaders {

const char* kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uTexST;
uniform vec4 uLightmapST;
uniform int uSkinned;
uniform mat4 uBones[32];
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec2 vUv1;
out float vViewDist;
void main() {
  vec4 wp;
  vec3 n;
  if (uSkinned == 1) {
    mat4 b = uBones[int(aBone + 0.5)];
    wp = b * vec4(aPos, 1.0);
    n = mat3(b) * aNormal;
  } else {
    wp = uModel * vec4(aPos, 1.0);
    n = uNormalMat * aNormal;
  }
  vWorldPos = wp.xyz;
  vNormal = n;
  vUv = aUv0 * uTexST.xy + uTexST.zw;
  vUv1 = aUv1 * uLightmapST.xy + uLightmapST.zw;
  vec4 vp = uView * wp;
  vViewDist = length(vp.xyz);
  gl_Position = uProj * vp;
}
)";

// Baked light (lightmap) or ambient, plus real-time lights, then linear fog.
// UNLIT, LIGHTMAP and FOG pick the variant: a software rasteriser runs both sides
// of a branch on uniforms, so every one left in costs each fragment.
const char* kLitFragment = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec2 vUv1;
in float vViewDist;
uniform sampler2D uTex;
uniform sampler2D uLightmap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uCutoff;        // alpha below which a fragment is dropped; -1 keeps all
uniform vec3 uAmbient;
const int LIGHT_POINT = 0;    // light kinds, numbered as LightType
const int LIGHT_SPOT = 1;
const int LIGHT_DIRECTIONAL = 2;
struct Light {                // std140, as GpuLight
  vec3 position;
  int kind;
  vec3 forward;
  float cosOuter;             // spot: cos of the outer half angle
  vec3 radiance;              // colour times intensity
  float range;                // point, spot: metres to where it fades to zero
  float cosInner;             // spot: cos of the inner half angle
};
layout(std140) uniform Lights {
  Light uLights[8];           // the frame's lights
};
uniform int uLightCount;      // how many of them reach this object
uniform int uLightIndex[8];   // and which
uniform vec3 uFogColor;
uniform vec2 uFog;            // start, end
out vec4 fragColor;
void main() {
  vec4 albedo = texture(uTex, vUv) * uColor;
  // A uniform test, not a variant: without a discard llvmpipe measured slower here.
  if (albedo.a < uCutoff) discard;
  vec3 rgb;
#ifdef UNLIT
  rgb = albedo.rgb;
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#ifdef LIGHTMAP
  vec3 light = texture(uLightmap, vUv1).rgb;
#else
  vec3 light = uAmbient;
#endif
  for (int i = 0; i < uLightCount; ++i) {
    Light L = uLights[uLightIndex[i]];
    vec3 l;
    float att = 1.0;
    if (L.kind == LIGHT_DIRECTIONAL) {
      l = -L.forward;
    } else {
      vec3 d = L.position - vWorldPos;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float x = clamp(dist / L.range, 0.0, 1.0);
      float fade = 1.0 - x * x;
      att = fade * fade / (1.0 + 8.0 * x * x);
      if (L.kind == LIGHT_SPOT) {
        float c = dot(-l, L.forward);
        att *= smoothstep(L.cosOuter, L.cosInner, c);
      }
    }
    light += L.radiance * max(dot(n, l), 0.0) * att;
  }
  rgb = albedo.rgb * light + uEmission;
#endif
#ifdef FOG
  float f = clamp((uFog.y - vViewDist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  rgb = mix(uFogColor, rgb, f);
#endif
  fragColor = vec4(rgb, albedo.a);
}
)";

const char* kSkyVertex = R"(
precision highp float;
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.99999, 1.0);  // just inside the far plane
}
)";

// Procedural night sky (gradient, moon, clouds) or an equirectangular texture,
// turned about the vertical by _Rotation.
const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform float uRotation;
uniform int uTextured;
uniform sampler2D uTex;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
  float a = radians(uRotation);
  dir = vec3(cos(a) * dir.x - sin(a) * dir.z, dir.y, sin(a) * dir.x + cos(a) * dir.z);
  vec3 rgb;
  if (uTextured == 1) {
    vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    rgb = texture(uTex, uv).rgb * uTop.rgb;
  } else {
    float up = dir.y;
    rgb = mix(uHorizon.rgb, uTop.rgb, smoothstep(0.0, 0.6, up));
    rgb = mix(rgb, uHorizon.rgb * 0.35, smoothstep(0.0, -0.25, up));
    vec3 moonDir = normalize(vec3(0.0, 0.35, 1.0));
    float m = dot(dir, moonDir);
    rgb += vec3(0.9, 0.9, 0.8) * smoothstep(0.9985, 0.9992, m) + vec3(0.25, 0.25, 0.3) * pow(max(m, 0.0), 64.0);
    vec2 cp = vec2(atan(dir.x, dir.z) * 3.0, up * 8.0);
    float clouds = noise(cp) * 0.6 + noise(cp * 2.7) * 0.4;
    rgb = mix(rgb, uHorizon.rgb * 1.3, smoothstep(0.55, 0.85, clouds) * smoothstep(-0.05, 0.25, up) * 0.5);
  }
  fragColor = vec4(rgb, 1.0);
}
)";

const char* kPostVertex = R"(
precision highp float;
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Depth of field (thin lens circle of confusion, disc gather), contrast, vignette.
// With every effect at rest the output is the input.
const char* kPostFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uScenePx;       // scene target size in pixels
uniform float uContrast;     // -100..100
uniform float uVignette;     // 0..1
uniform float uVignetteSmooth;
uniform float uAspect;
uniform float uFocus;        // metres
uniform float uLens;         // circle of confusion in pixels per unit of |z - focus| / z
uniform float uMaxCoc;
uniform vec2 uClip;          // near, far
out vec4 fragColor;
float viewZ(vec2 uv) {
  float d = texture(uDepth, uv).r * 2.0 - 1.0;
  return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - d * (uClip.y - uClip.x));
}
void main() {
  vec3 c = texture(uScene, vUv).rgb;
#ifdef DEPTH_OF_FIELD
  {
    float z = viewZ(vUv);
    float coc = min(uLens * abs(z - uFocus) / max(z, 1e-3), uMaxCoc);
    if (coc > 0.5) {
      vec3 sum = c;
      float wsum = 1.0;
      for (int i = 0; i < 16; ++i) {
        float r = sqrt((float(i) + 0.5) / 16.0);
        float a = float(i) * 2.39996;
        vec2 o = vec2(cos(a), sin(a)) * r * coc / uScenePx;
        sum += texture(uScene, vUv + o).rgb;
        wsum += 1.0;
      }
      c = sum / wsum;
    }
  }
#endif
  if (uContrast != 0.0) c = clamp((c - 0.5) * (1.0 + uContrast / 100.0) + 0.5, 0.0, 1.0);
  if (uVignette > 0.0) {
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
    float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
    float v = smoothstep(1.0 - max(uVignetteSmooth, 0.01) - 0.3, 1.0, r);
    c *= 1.0 - uVignette * v;
  }
  fragColor = vec4(c, 1.0);
}
)";

const char* kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPos;   // pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace ash::shaders
