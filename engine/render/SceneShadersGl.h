#pragma once
// Internal to engine/render: GLSL ES 3.00 sources of the scene passes (without the version
// line, which buildProgram adds with the variant's defines).
namespace wt::shaders {

// Attribute locations shared by the shaders and the vertex array setup.
inline constexpr unsigned kPosition = 0, kNormal = 1, kColor = 2, kUv = 3, kModel = 4, kTint = 8, kSurface = 9,
                          kJoints = 10, kWeights = 11, kTangent = 12, kAccent = 13;

// Every scene shader takes SKINNED (0/1); the scene vertex and lit fragment shaders SURFACE
// (0/1: normal map, surface map and highlight); the lit fragment shader THINNED (0/1: may drop
// pixels of instances that fade out; 0 keeps the early depth test).
extern const char* const kSceneVertex;  // defines: SHADOWS (0/1), WATER (0/1)
extern const char* const kLitFragment;  // defines: SHADOWS (0 none, 1 hard, 2 soft)
extern const char* const kUnlitFragment;
extern const char* const kWaterFragment;
extern const char* const kTerrainFragment;  // defines: SHADOWS (as lit), DETAIL (0 plain, 1 tiling detail)
extern const char* const kDepthVertex;  // defines: SKINNED; bends with the wind like the scene
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace wt::shaders
