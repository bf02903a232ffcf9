#include "engine/render/SceneShadersGl.h"

namespace wt::shaders {

// Shared by the vertex shaders: linear-blend skinning. The frame's palettes live in one float
// texture, a joint's 3x4 matrix (its top three rows) in three texels side by side, 256 joints a
// row; each instance names the first joint of its own palette.
#define WT_SKINNING \
  "#if SKINNED\n" \
  "layout(location = 10) in uvec4 aJoints;\n" \
  "layout(location = 11) in vec4 aWeights;\n" \
  "uniform highp sampler2D uPalette;\n" \
  "struct Skin { vec4 r0; vec4 r1; vec4 r2; };\n" \
  "void addJoint(inout Skin s, uint joint, float weight) {\n" \
  "  ivec2 at = ivec2(int(joint & 255u) * 3, int(joint >> 8u));\n" \
  "  s.r0 += weight * texelFetch(uPalette, at, 0);\n" \
  "  s.r1 += weight * texelFetch(uPalette, at + ivec2(1, 0), 0);\n" \
  "  s.r2 += weight * texelFetch(uPalette, at + ivec2(2, 0), 0);\n" \
  "}\n" \
  "Skin blendSkin(float firstJoint) {\n" \
  "  uint first = uint(firstJoint);\n" \
  "  Skin s = Skin(vec4(0.0), vec4(0.0), vec4(0.0));\n" \
  "  addJoint(s, first + aJoints.x, aWeights.x);\n" \
  "  addJoint(s, first + aJoints.y, aWeights.y);\n" \
  "  addJoint(s, first + aJoints.z, aWeights.z);\n" \
  "  addJoint(s, first + aJoints.w, aWeights.w);\n" \
  "  return s;\n" \
  "}\n" \
  "vec3 skinPoint(Skin s, vec3 p) { vec4 h = vec4(p, 1.0); return vec3(dot(s.r0, h), dot(s.r1, h), dot(s.r2, h)); }\n" \
  "vec3 skinVector(Skin s, vec3 v) { return vec3(dot(s.r0.xyz, v), dot(s.r1.xyz, v), dot(s.r2.xyz, v)); }\n" \
  "#endif\n"

// Shared by the vertex shaders: wind. Each instance bends by its sway weight (metres per metre
// of height above its origin, stiff at the foot); the whole plant leans with slow gusts that
// roll across the island, and leaves flutter a little on top of that.
#define WT_WIND \
  "vec3 windSway(float sway, float height, vec3 root, vec3 point) {\n" \
  "  if (sway <= 0.0 || height <= 0.0) return vec3(0.0);\n" \
  "  float bend = height * height / (height + 1.0);\n" \
  "  float phase = dot(root.xz, vec2(0.11, 0.07));\n" \
  "  float gust = 0.55 + 0.45 * sin(uTime * 0.6 + phase * 0.5);\n" \
  "  float lean = gust * (0.6 + 0.4 * sin(uTime * 1.9 + phase * 3.0));\n" \
  "  float flutter = 0.18 * sin(uTime * 7.0 + dot(point, vec3(3.1, 2.3, 2.7)));\n" \
  "  return vec3(0.8, 0.0, 0.6) * (sway * bend * (lean + flutter));\n" \
  "}\n"

// ---- foliage near the camera
// Shared by the vertex shaders: grass and flowers right at the lens, or on the ground under the
// line from the camera to the subject it follows, would fill the bottom of the picture. Such a
// copy sinks into the ground around its root: widest at the lens, narrowest at the subject's
// feet, and not at all once the camera is well above it. How much of its height a copy keeps.
#define WT_VIEW_CLEARANCE \
  "uniform vec3 uCameraPosition;\n" \
  "uniform vec3 uViewFocus;\n" \
  "float viewClearance(vec3 root) {\n" \
  "  vec2 a = uCameraPosition.xz, ab = uViewFocus.xz - a;\n" \
  "  float t = clamp(dot(root.xz - a, ab) / max(dot(ab, ab), 1e-4), 0.0, 1.0);\n" \
  "  float off = distance(root.xz, a + ab * t);\n" \
  "  float radius = mix(2.6, 0.6, t);\n" \
  "  float above = smoothstep(3.0, 5.0, uCameraPosition.y - root.y);\n" \
  "  return max(smoothstep(radius * 0.4, radius, off), above);\n" \
  "}\n"
// ---- end of foliage near the camera

const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aSurface;  // first palette joint, metalness, roughness
layout(location = 12) in vec4 aTangent;
layout(location = 13) in vec4 aAccent;  // wind sway, opacity, glow
)" WT_SKINNING R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform float uTime;
)" WT_WIND WT_VIEW_CLEARANCE R"(
out vec3 vWorld;
out vec2 vAccent;  // opacity, glow
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
#if SHADOWS
out vec3 vShadow;
#endif
#if SURFACE
out vec4 vTangent;
out vec2 vSurface;
#endif

void main() {
  vec3 position = aPosition;
  vec3 localNormal = aNormal;
  vec3 localTangent = aTangent.xyz;
#if SKINNED
  Skin skin = blendSkin(aSurface.x);
  position = skinPoint(skin, position);
  localNormal = skinVector(skin, localNormal);
  localTangent = skinVector(skin, localTangent);
#endif
  vec4 world = aModel * vec4(position, 1.0);
  world.xyz += windSway(aAccent.x, position.y * length(aModel[1].xyz), aModel[3].xyz, world.xyz);
  if (aAccent.w > 0.5) world.xyz = mix(aModel[3].xyz, world.xyz, viewClearance(aModel[3].xyz));
  // A marked instance's glow breathes, so it reads as a cue rather than as a colour.
  vAccent = vec2(aAccent.y, aAccent.z * (0.7 + 0.3 * sin(uTime * 5.0)));
  // Props are scaled uniformly, so the model's rotation part is good enough for normals.
  vec3 normal = normalize(mat3(aModel) * localNormal);
#if SURFACE
  vTangent = vec4(mat3(aModel) * localTangent, aTangent.w);
  vSurface = aSurface.yz;
#endif
#if WATER
  // Three slow travelling waves; together they lift the surface by a few centimetres at most.
  vec2 p = world.xz;
  float a1 = dot(p, vec2(0.35, 0.12)) + uTime * 1.1;
  float a2 = dot(p, vec2(-0.18, 0.42)) + uTime * 1.6;
  float a3 = dot(p, vec2(0.70, 0.60)) + uTime * 2.3;
  world.y += 0.07 * sin(a1) + 0.05 * sin(a2) + 0.02 * sin(a3);
  float dx = 0.07 * 0.35 * cos(a1) - 0.05 * 0.18 * cos(a2) + 0.02 * 0.70 * cos(a3);
  float dz = 0.07 * 0.12 * cos(a1) + 0.05 * 0.42 * cos(a2) + 0.02 * 0.60 * cos(a3);
  normal = normalize(vec3(-dx, 1.0, -dz));
#endif
  vWorld = world.xyz;
  vNormal = normal;
  vColor = aColor * aTint;
  vUv = aUv;
#if SHADOWS
  // Pushing the lookup point off the surface along its normal keeps lit faces free of acne.
  vShadow = (uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0)).xyz;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Shared by the fragment shaders: fog by distance from the camera.
#define WT_FOG_UNIFORMS \
  "uniform vec3 uCameraPosition;\n" \
  "uniform vec3 uFogColor;\n" \
  "uniform vec2 uFog;\n" /* start, 1 / (end - start) */ \
  "vec3 applyFog(vec3 color) {\n" \
  "  float f = clamp((distance(vWorld, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);\n" \
  "  return mix(color, uFogColor, f);\n" \
  "}\n"

// Shared by the lit fragment shaders: an instance's accents. A thinned (see-through) surface
// drops pixels in a fine ordered pattern, so it needs no sorting or blending; a marked one gets
// a warm rim that pulses softly. Only the THINNED variant can drop pixels: a shader that may
// discard loses the early depth test, which on a software rasteriser means shading every
// hidden pixel of every batch, so batches with nothing fading never use it.
#define WT_ACCENT \
  "in vec2 vAccent;  // opacity, glow (already pulsing)\n" \
  "#if THINNED\n" \
  "const float kScreenDoor[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,\n" \
  "                                         3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);\n" \
  "void thinOut() {\n" \
  "  if (vAccent.x >= 0.999) return;\n" \
  "  ivec2 c = ivec2(gl_FragCoord.xy) & 3;\n" \
  "  if ((kScreenDoor[c.y * 4 + c.x] + 0.5) / 16.0 >= vAccent.x) discard;\n" \
  "}\n" \
  "#else\n" \
  "void thinOut() {}\n" \
  "#endif\n" \
  "vec3 accentGlow(vec3 n, vec3 toEye) {\n" \
  "  if (vAccent.y <= 0.0) return vec3(0.0);\n" \
  "  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.0);\n" \
  "  return vec3(1.0, 0.85, 0.45) * vAccent.y * (0.18 + 0.9 * rim);\n" \
  "}\n"

// Shared by the lit fragment shaders (props, animals, the ground): what they read from the
// vertex shader, the sun and its shadow map. Include before the fog uniforms.
#define WT_LIT_INPUTS \
  "precision highp float;\n" \
  "precision highp sampler2DShadow;\n" \
  "in vec3 vWorld;\n" \
  "in vec3 vNormal;\n" \
  "in vec4 vColor;\n" \
  "in vec2 vUv;\n" \
  "#if SHADOWS\n" \
  "in vec3 vShadow;\n" \
  "uniform sampler2DShadow uShadowMap;\n" \
  "uniform vec2 uShadowTexel;\n" \
  "uniform vec2 uShadowFade;\n" \
  "#endif\n" \
  "uniform sampler2D uTexture;\n" \
  "uniform vec3 uSunDirection;\n" \
  "uniform vec3 uSunColor;\n" \
  "uniform vec3 uAmbient;\n" \
  "out vec4 fragColor;\n"

// Shared by the lit fragment shaders: the one light model of every lit surface. The sun's term
// runs through a soft ramp (a narrow, slightly wrapped terminator, then an even lit side) so
// forms read in flat colour as they do in painted art; the ambient is the sky's from above and
// a warm bounce from below; a rim of sunlight outlines silhouettes except on faces turned up,
// which would otherwise light whole slopes seen at a grazing angle. The shadow map is read with
// one filtered tap (hard) or four a texel apart diagonally (soft: each compares 2x2 texels, so
// together they cover 4x4 and the edge is about three texels wide) and fades out before the map
// ends, so its border never shows as a line on the ground.
#define WT_SHADING \
  "float sunVisibility() {\n" \
  "#if SHADOWS\n" \
  "  vec3 p = vShadow;\n" \
  "  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n" \
  "#if SHADOWS == 1\n" \
  "  float lit = texture(uShadowMap, p);\n" \
  "#else\n" \
  "  vec2 d = uShadowTexel;\n" \
  "  float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z)) +\n" \
  "                      texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z)) +\n" \
  "                      texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z)) +\n" \
  "                      texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z)));\n" \
  "#endif\n" \
  "  return mix(lit, 1.0, smoothstep(uShadowFade.x, uShadowFade.y, distance(vWorld, uCameraPosition)));\n" \
  "#else\n" \
  "  return 1.0;\n" \
  "#endif\n" \
  "}\n" \
  "float sunRamp(float nDotL) {\n" \
  "  return smoothstep(-0.15, 0.6, nDotL) * 0.85 + 0.15 * max(nDotL, 0.0);\n" \
  "}\n" \
  "vec3 shadeSurface(vec3 base, vec3 n, vec3 toEye, float sun) {\n" \
  "  vec3 ambient = uAmbient * mix(vec3(0.74, 0.68, 0.6), vec3(0.96), n.y * 0.5 + 0.5);\n" \
  "  float edge = 1.0 - max(dot(n, toEye), 0.0);\n" \
  "  float rim = edge * edge * edge * (1.0 - max(n.y, 0.0));\n" \
  "  return base * (ambient + uSunColor * (sun + rim * (0.12 + 0.25 * sun)));\n" \
  "}\n" \
  "float litBySun(vec3 n) {\n" \
  "  float sun = sunRamp(dot(n, uSunDirection));\n" \
  "  return sun > 0.0 ? sun * sunVisibility() : 0.0;\n" \
  "}\n"

const char* const kLitFragment = WT_LIT_INPUTS R"(
#if SURFACE
in vec4 vTangent;
in vec2 vSurface;
uniform sampler2D uNormalMap;
uniform sampler2D uSurfaceMap;  // roughness in G, metalness in B
uniform float uNormalMapped;    // 1 when the material has a normal map and the mesh tangents
#endif
)" WT_FOG_UNIFORMS WT_ACCENT WT_SHADING R"(
void main() {
  thinOut();
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 n = normalize(vNormal);
#if SURFACE
  if (uNormalMapped > 0.5) {
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    n = normalize(mat3(t, b, n) * m);
  }
#endif
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float sun = litBySun(n);
  vec3 color = shadeSurface(base.rgb, n, toEye, sun);
#if SURFACE
  // A soft highlight only: smooth surfaces get a broad sheen, metal tints it with its colour.
  vec2 rm = texture(uSurfaceMap, vUv).gb * vec2(vSurface.y, vSurface.x);
  float smoothness = 1.0 - clamp(rm.x, 0.0, 1.0);
  vec3 h = normalize(uSunDirection + toEye);
  float sheen = pow(max(dot(n, h), 0.0), mix(4.0, 48.0, smoothness)) * smoothness * smoothness * 0.35;
  vec3 tintOf = mix(vec3(1.0), base.rgb, clamp(rm.y, 0.0, 1.0));
  // Shadowed or turned away, no highlight: the ramp's share of the sun says how much light arrives.
  color = color * (1.0 - 0.5 * rm.y) + uSunColor * tintOf * sheen * min(sun * 1.5, 1.0);
#endif
  color += accentGlow(n, toEye);
  fragColor = vec4(applyFog(color), base.a);
}
)";

const char* const kUnlitFragment = R"(
precision highp float;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
)" WT_FOG_UNIFORMS R"(
out vec4 fragColor;

void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  fragColor = vec4(applyFog(base.rgb), base.a);
}
)";

// A water vertex with uv (d, -1) lies d units above the ground (negative over land); any other
// water is open and deep. Deep water darkens and turns opaque, the shallows show the ground
// through, and foam lines run in towards the shore.
const char* const kWaterFragment = R"(
precision highp float;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uTime;
)" WT_FOG_UNIFORMS WT_SHADING R"(
out vec4 fragColor;

// The slope of a few small wave trains travelling different ways, too fine for the geometry.
vec2 rippleSlope(vec2 p, float t) {
  vec2 s = vec2(0.0);
  const vec2 d1 = vec2(0.92, 0.39), d2 = vec2(-0.45, 0.89), d3 = vec2(0.17, -0.98), d4 = vec2(-0.83, -0.56);
  s += d1 * cos(dot(p, d1) * 2.3 + t * 2.1) * 0.040;
  s += d2 * cos(dot(p, d2) * 3.1 - t * 2.6) * 0.032;
  s += d3 * cos(dot(p, d3) * 5.3 + t * 3.4) * 0.020;
  s += d4 * cos(dot(p, d4) * 7.9 + t * 4.1) * 0.014;
  return s;
}

void main() {
  vec2 p = vWorld.xz;
  vec2 slope = rippleSlope(p, uTime);
  vec3 n = normalize(vNormal + vec3(-slope.x, 0.0, -slope.y));
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float facing = max(dot(n, toEye), 0.0);
  // Water reflects more of the sky the flatter it is seen.
  float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
  float depth = vUv.y < -0.5 ? max(vUv.x, 0.0) : 10.0;
  vec4 base = vColor * texture(uTexture, vUv);
  float deep = smoothstep(0.0, 3.5, depth);
  vec3 shallowTint = base.rgb * vec3(0.8, 1.25, 1.05) + vec3(0.05, 0.1, 0.06);
  vec3 deepTint = base.rgb * vec3(0.35, 0.55, 0.75);
  vec3 tint = mix(shallowTint, deepTint, deep);
  // The body of the water takes the sun through the same ramp as the land around it.
  vec3 body = tint * (uAmbient + uSunColor * (0.35 + 0.5 * sunRamp(dot(n, uSunDirection))));
  vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(reflect(-toEye, n).y * 1.5, 0.0, 1.0));
  vec3 color = mix(body, sky, fresnel);
  float glint = pow(max(dot(reflect(-uSunDirection, n), toEye), 0.0), 120.0);
  color += uSunColor * glint * 0.9;
  // Foam: a band at the waterline and lines that run in towards it, broken up by the ripples.
  float edge = 1.0 - smoothstep(0.0, 0.35, depth);
  float lines = smoothstep(0.55, 0.95, sin(depth * 9.0 + uTime * 1.7 + (slope.x - slope.y) * 40.0)) *
                (1.0 - smoothstep(0.2, 1.2, depth));
  float foam = clamp(edge * (0.75 + 6.0 * slope.x * slope.y + 0.25 * sin(p.x * 3.0 + uTime)) + lines * 0.6, 0.0, 1.0);
  color = mix(color, vec3(0.95, 0.97, 0.95) * (uAmbient + uSunColor), foam * 0.85);
  float alpha = mix(mix(0.45, base.a, deep), 1.0, max(fresnel, foam));
  fragColor = vec4(applyFog(color), alpha);
}
)";

// The ground. The vertex colour is the blend of its layer colours; sand's share rides in the
// colour's alpha, dirt's and rock's in the uvs, and grass has the rest. With DETAIL each layer is
// lit by its own channel of the tiling detail picture, and the shares are sharpened by it so
// that layers meet along the pattern (pebbles, tufts) rather than in a soft smear. GENTLE
// leaves out the cliff pattern, for faces whose normals never tilt past 60 degrees, where it
// has no share: the same picture for two texture reads fewer.
const char* const kTerrainFragment = WT_LIT_INPUTS WT_FOG_UNIFORMS WT_SHADING R"(

#if DETAIL
vec3 groundDetail(vec3 base, vec3 n) {
  vec4 shares = vec4(0.0, vColor.a, vUv.x, vUv.y);  // grass, sand, dirt, rock
  shares.x = max(1.0 - shares.y - shares.z - shares.w, 0.0);
  vec2 p = vWorld.xz;
  // Two scales of the same picture, turned against each other, so the tiles do not show.
  vec4 near = texture(uTexture, p * 0.22);
  vec4 far = texture(uTexture, vec2(p.x * 0.8 - p.y * 0.6, p.x * 0.6 + p.y * 0.8) * 0.047 + 0.31);
  float rockPattern = near.a * 0.7 + far.a * 0.3;
#if !GENTLE
  // Rock on a cliff takes its pattern from the side, so it does not stretch down the face and
  // its strata lie level; they dip and wander a little along the face, and a second, larger
  // scale at an uneven ratio keeps the bands from repeating every few metres.
  vec2 across = vec2(dot(vWorld.xz, normalize(vec2(-n.z, n.x) + 1e-4)), vWorld.y);
  across.y += 0.08 * across.x + 0.7 * sin(across.x * 0.11);
  float sideRock = texture(uTexture, across * 0.22).a * 0.6 + texture(uTexture, across * vec2(0.083, 0.071) + 0.37).a * 0.4;
  rockPattern = mix(rockPattern, sideRock, smoothstep(0.5, 0.8, 1.0 - n.y));
#endif
  vec4 pattern = vec4(vec3(near.r, near.b, near.g) * 0.7 + vec3(far.r, far.b, far.g) * 0.3, rockPattern);
  // Where layers meet, the one whose pattern stands higher wins.
  vec4 sharp = max(shares + (pattern - 0.5) * 1.2 * shares * (1.0 - shares) * 4.0, 0.0);
  sharp *= sharp;
  sharp /= max(dot(sharp, vec4(1.0)), 1e-4);
  // Grass the calmest, so the meadow does not look noisy; stones and cracks the strongest.
  float light = dot(sharp, 1.0 + vec4(0.9, 1.0, 1.3, 1.4) * (pattern - 0.5));
  // Broad patches of sunburnt and of deep green grass.
  float patches = texture(uTexture, p * 0.011 + 0.13).g;
  vec3 tint = mix(vec3(1.0), mix(vec3(0.82, 0.95, 0.8), vec3(1.15, 1.06, 0.72), smoothstep(0.3, 0.7, patches)),
                  sharp.x);
  return base * light * tint;
}
#endif

void main() {
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
#if DETAIL
  base = groundDetail(base, n);
#endif
  fragColor = vec4(applyFog(shadeSurface(base, n, normalize(uCameraPosition - vWorld), litBySun(n))), 1.0);
}
)";

// The sun's depth map: the same skinning and wind as the scene, so shadows of swaying crowns
// and grass follow them.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
layout(location = 9) in vec4 aSurface;
layout(location = 13) in vec4 aAccent;
)" WT_SKINNING R"(
uniform mat4 uViewProjection;
uniform float uTime;
)" WT_WIND R"(

void main() {
  vec3 position = aPosition;
#if SKINNED
  position = skinPoint(blendSkin(aSurface.x), position);
#endif
  vec4 world = aModel * vec4(position, 1.0);
  world.xyz += windSway(aAccent.x, position.y * length(aModel[1].xyz), aModel[3].xyz, world.xyz);
  gl_Position = uViewProjection * world;
}
)";

const char* const kDepthFragment = R"(
precision mediump float;
void main() {}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;

void main() {
  // One triangle that covers the screen.
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
precision highp float;

in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uTime;
uniform sampler2D uClouds;  // tiling noise, a coarse layer in R and a fine one in G
out vec4 fragColor;

void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  // Starts a little below the horizon and eases in, so the horizon shows no seam.
  float up = pow(smoothstep(-0.08, 0.6, dir.y), 0.7);
  vec3 color = mix(uSkyHorizon, uSkyTop, up);
  float sun = max(dot(dir, uSunDirection), 0.0);
  // The low sky around the sun takes its colour, as the fog does at the same height.
  color = mix(color, uSunColor, pow(sun, 6.0) * 0.3 * (1.0 - up));
  // Clouds on a plane high above, drifting slowly, thinned towards the horizon where they
  // would squash into streaks. A second look a little towards the sun tells how much cloud lies
  // in the light's way: their sunward edges glow, their bellies grey.
  vec2 p = dir.xz / (max(dir.y, 0.0) + 0.12) * 0.3 + uTime * vec2(0.0035, 0.0012);
  float density = texture(uClouds, p).r * 0.7 + texture(uClouds, p * 2.6 + 0.37).g * 0.3;
  float cover = smoothstep(0.52, 0.8, density) * smoothstep(0.0, 0.22, dir.y);
  float inTheWay = texture(uClouds, p + normalize(uSunDirection.xz + 1e-4) * 0.025).r;
  float lit = clamp(0.9 + (density - inTheWay) * 3.0, 0.62, 1.15);
  vec3 cloud = mix(uSkyHorizon, vec3(1.0), 0.55) * lit + uSunColor * pow(sun, 8.0) * 0.4;
  color = mix(color, cloud, cover * 0.85);
  // A crisp disc with a wide soft halo; the disc is brighter than white for the glow to catch.
  float disc = smoothstep(0.99955, 0.9998, sun) * (1.0 - cover * 0.8);
  color += uSunColor * (disc * 1.6 + pow(sun, 200.0) * 0.35 + pow(sun, 14.0) * 0.14);
  fragColor = vec4(color, 1.0);
}
)";

}  // namespace wt::shaders
