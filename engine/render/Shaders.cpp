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
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec2 vUv1;
out float vViewDist;
#if !defined(LIGHTMAP) && !defined(UNLIT) && !defined(DARK)
// Without a lightmap: the light probes' ambient cubes over the lower and the upper half of
// the object (the light on faces +x, -x, +y, -y, +z, -z, then the same above), blended by
// height at each vertex, so that what stands under a lamp is brighter toward it.
uniform vec3 uAmbient[12];
uniform vec2 uAmbientSpan;    // world heights of the two cubes
out vec3 vAmbient;
vec3 ambientCube(vec3 n2, bvec3 pos, int o) {
  return n2.x * (pos.x ? uAmbient[o] : uAmbient[o + 1]) + n2.y * (pos.y ? uAmbient[o + 2] : uAmbient[o + 3]) +
         n2.z * (pos.z ? uAmbient[o + 4] : uAmbient[o + 5]);
}
#endif
void main() {
  vec4 wp;
  vec3 n;
#ifdef SKINNED
  mat4 b = uBones[int(aBone + 0.5)];
  wp = b * vec4(aPos, 1.0);
  n = mat3(b) * aNormal;
#else
  wp = uModel * vec4(aPos, 1.0);
  n = uNormalMat * aNormal;
#endif
  vWorldPos = wp.xyz;
  vNormal = n;
  vUv = aUv0 * uTexST.xy + uTexST.zw;
  vUv1 = aUv1 * uLightmapST.xy + uLightmapST.zw;
  vec4 vp = uView * wp;
  vViewDist = length(vp.xyz);
  gl_Position = uProj * vp;
#if !defined(LIGHTMAP) && !defined(UNLIT) && !defined(DARK)
  vec3 nn = normalize(n);
  bvec3 pos = greaterThanEqual(nn, vec3(0.0));
  float h = clamp((wp.y - uAmbientSpan.x) / max(uAmbientSpan.y - uAmbientSpan.x, 1e-3), 0.0, 1.0);
  vAmbient = mix(ambientCube(nn * nn, pos, 0), ambientCube(nn * nn, pos, 6), h);
#endif
}
)";

// Baked light (lightmap, or the light probes' ambient cubes), plus real-time lights, in linear space.
// Textures and lightmaps hold display values with a gamma of 2 (close to sRGB), so squaring a sample makes it
// linear and a square root encodes the result: two instructions where sRGB's curve costs a polynomial per
// channel on a software rasteriser. The colours arrive linear. A tone curve rolls off what is brighter than
// the screen can show, and fog is blended after it, so a fully fogged pixel is exactly the fog colour. UNLIT,
// LIGHTMAP, FOG and SHADOW pick the variant: a software rasteriser runs both sides of a branch on uniforms,
// so every one left in costs each fragment. So does a loop's last, failing pass: no lights, ONE_LIGHT
// (unrolled) or LIGHT_LOOP (uLightCount of them), and EMISSIVE for surfaces that glow; DARK for a surface on
// a black lightmap with no light and no glow (most of darker mode), BLACK_LIGHTMAP for one that the
// flashlight reaches (no look-up of the black map); CUTOUT, only for alpha-tested materials,
// since a discard anywhere makes llvmpipe shade each fragment before its depth test. SKINNED, for the vertex
// shader, spares every static vertex the bone look-up.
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
#if !defined(LIGHTMAP) && !defined(UNLIT) && !defined(DARK)
in vec3 vAmbient;             // without a lightmap: the light probes' light, per vertex
#endif
uniform vec3 uCameraPos;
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
#ifdef SHADOW
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;   // world to the shadow map's texture coordinates and depth
uniform int uShadowLight;     // block index of the light that casts it
uniform float uShadowTexel;   // one texel of the map, in texture coordinates
#endif
out vec4 fragColor;
vec3 toneCurve(vec3 x) {
  // A toe that sinks the deepest greys toward black, linear through the middle, then
  // a soft shoulder from the knee that approaches white; divisions only, as exp and
  // pow cost a software rasteriser a polynomial each.
  const float toe = 0.008;
  const float knee = 0.6;
  x = x * x / (x + toe);
  vec3 over = max(x - knee, 0.0);
  return min(x, vec3(knee)) + over / (1.0 + over / (1.0 - knee));
}
#ifdef SHADOW
float shadowAt(vec3 p) {
  vec4 s = uShadowMatrix * vec4(p, 1.0);
  if (s.w <= 0.0) return 1.0;
  vec3 c = s.xyz / s.w;
  // Four filtered taps: a soft edge a few texels wide.
  float d = 0.5 * uShadowTexel;
  return 0.25 * (texture(uShadowMap, c + vec3(-d, -d, 0.0)) + texture(uShadowMap, c + vec3(d, -d, 0.0)) +
                 texture(uShadowMap, c + vec3(-d, d, 0.0)) + texture(uShadowMap, c + vec3(d, d, 0.0)));
}
#endif
void main() {
  vec4 albedo = texture(uTex, vUv);
  albedo = vec4(albedo.rgb * albedo.rgb, albedo.a) * uColor;
#ifdef CUTOUT
  if (albedo.a < uCutoff) discard;
#endif
  vec3 rgb;
#if defined(UNLIT)
  rgb = albedo.rgb;  // shown as given
#elif defined(DARK)
  rgb = vec3(0.0);  // a black lightmap and no light: what the lit path makes of it, exactly
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#if defined(BLACK_LIGHTMAP)
  vec3 light = vec3(0.0);  // darker mode's black set, as a look-up would give it
#elif defined(LIGHTMAP)
  vec3 light = texture(uLightmap, vUv1).rgb;
  light *= light;
#else
  vec3 light = vAmbient;
#endif
#if defined(LIGHT_LOOP)
  for (int i = 0; i < uLightCount; ++i) {
#elif defined(ONE_LIGHT)
  for (int i = 0; i < 1; ++i) {  // unrolled
#endif
#if defined(LIGHT_LOOP) || defined(ONE_LIGHT)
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
        float cone = smoothstep(L.cosOuter, L.cosInner, c);
        // A faint spill just past the edge, as a real lamp's reflector gives (kSpotSpillCos).
        float spill = 0.015 * smoothstep(L.cosOuter - 0.15, L.cosOuter, c);
        att *= cone + spill * (1.0 - cone);
      }
    }
#ifdef SHADOW
    if (uLightIndex[i] == uShadowLight) att *= shadowAt(vWorldPos + n * 0.03);
#endif
    light += L.radiance * max(dot(n, l), 0.0) * att;
  }
#endif
#ifdef EMISSIVE
  // Emission strongest where the surface faces the eye: a bulb reads as round.
  float facing = abs(dot(n, normalize(uCameraPos - vWorldPos)));
  rgb = toneCurve(albedo.rgb * light + uEmission * (0.35 + 0.65 * facing));
#else
  rgb = toneCurve(albedo.rgb * light);
#endif
#endif
#ifdef FOG
  float f = clamp((uFog.y - vViewDist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  rgb = mix(uFogColor, rgb, f);
#endif
  fragColor = vec4(sqrt(rgb), albedo.a);
}
)";

// Depth only, from a light: the shadow map.
const char* kDepthVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 4) in float aBone;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
void main() {
#ifdef SKINNED
  vec4 wp = uBones[int(aBone + 0.5)] * vec4(aPos, 1.0);
#else
  vec4 wp = uModel * vec4(aPos, 1.0);
#endif
  gl_Position = uLightViewProj * wp;
}
)";

// A box given by its corner and size, for occlusion tests.
const char* kBoxVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uMin;
uniform vec3 uSize;
void main() { gl_Position = uViewProj * vec4(uMin + aPos * uSize, 1.0); }
)";

const char* kDepthFragment = R"(
precision highp float;
void main() {}
)";

// A glow around a lamp: a quad facing the camera, added to what lies behind it,
// strongest at the centre and gone at its rim; fog hides it with distance.
const char* kHaloVertex = R"(
precision highp float;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vQuad;
out float vViewDist;
void main() {
  vec2 q = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec4 c = uView * vec4(uCentre, 1.0);
  float len = length(c.xyz);
  vViewDist = len;
  // Brought a little toward the camera, so the bulb it surrounds does not cut it.
  c.xyz -= c.xyz / max(len, 1e-4) * min(uRadius * 0.5, len * 0.5);
  c.xy += q * uRadius;
  vQuad = q;
  gl_Position = uProj * c;
}
)";

const char* kHaloFragment = R"(
precision highp float;
in vec2 vQuad;
in float vViewDist;
uniform vec3 uColor;          // display colour at the centre
uniform vec2 uFog;            // start, end; end 0: no fog
out vec4 fragColor;
void main() {
  float g = max(1.0 - dot(vQuad, vQuad), 0.0);
  g = g * g * g;
  if (uFog.y > 0.0) g *= clamp((uFog.y - vViewDist) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  fragColor = vec4(uColor * g, 1.0);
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

// Depth of field (thin lens circle of confusion, disc gather), contrast, vignette,
// then the scene's film vignette and grain. Each is a variant (DEPTH_OF_FIELD,
// CONTRAST, VIGNETTE, FILM_VIGNETTE, GRAIN), left out while at rest: a software
// rasteriser would run it under a uniform test anyway. With none the output is the input.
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
uniform float uGrain;        // film grain amplitude, 0..1 of full scale
uniform float uFilmVignette; // 0..1
uniform float uSeed;         // moves the grain each frame
out vec4 fragColor;
float grainHash(vec2 p) {
  // Without sin: cheap on a software rasteriser, and the same on every GPU.
  vec3 p3 = fract(vec3(p.xyx + uSeed) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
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
#ifdef CONTRAST
  c = clamp((c - 0.5) * (1.0 + uContrast / 100.0) + 0.5, 0.0, 1.0);
#endif
#if defined(VIGNETTE) || defined(FILM_VIGNETTE)
  // Distance from the centre, 1 at the corners.
  vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
  float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
#endif
#ifdef VIGNETTE
  c *= 1.0 - uVignette * smoothstep(1.0 - max(uVignetteSmooth, 0.01) - 0.3, 1.0, r);
#endif
#ifdef FILM_VIGNETTE
  c *= 1.0 - uFilmVignette * smoothstep(0.35, 1.05, r);
#endif
#ifdef GRAIN
  c = clamp(c + (grainHash(gl_FragCoord.xy) - 0.5) * uGrain, 0.0, 1.0);
#endif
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
