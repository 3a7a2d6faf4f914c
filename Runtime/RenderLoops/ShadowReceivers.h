#pragma once
// Shadow receiver constants and keywords: the fade and strength vector "_LightShadowData", the fade
// sphere "vexel_ShadowFadeCenterAndType", the cascade constants (world-to-shadow matrices 1 to 3,
// split distances and spheres, cascade scales) and the keyword combination that picks a receiving
// shader variant. The device values go to the render device of the engine (GetGfxDevice); nothing
// is written without one.
//
// Thread rules: main thread (the render loops call them while they set up a light's receivers).
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/GlobalShaderState.h"

class Camera;
class GfxDevice;

// x = 1 - strength; with a fade radius above 0, y = far / distance and a linear fade (z, w) that
// reaches full shadow 0.2 x distance inside the radius; else (+inf, 0, 1).
void CalculateLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeRadius,
                              Vector4f& out);
void CalculateLightShadowData(const Camera& camera, float strength, float shadowDistance, float fadeRadius,
                              Vector4f& out);
// The fade centre (xyz) and type (w: 1 for the stable-fit sphere, else 0), with the shadow
// distance and the fade radius; true when the stable-fit sphere is used.
bool GetShadowFadeCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                float& fadeRadius);
// Soft shadows: the quality level allows them (shadows > 1) and the shadow distance is above 0.
bool AreSoftShadowsAllowed(int32_t qualityShadows, float shadowDistance);
// "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES" and one of "SHADOWS_SCREEN", "SHADOWS_CUBE",
// "SHADOWS_DEPTH" for the light.
void SetShadowReceiverKeywords(ShaderPassContext& context, int32_t lightType, int32_t shadowType,
                               int32_t projection, bool screenSpace, bool softAllowed);
// Turns the shadow keywords (5 to 10) off.
void ClearShadowKeywords(ShaderPassContext& context);
// The cascade scales: (1, s0 / s1, s0 / s2, s0 / s3), s_i the length of the first column of
// matrix i plus 1e-6.
Vector4f CalculateShadowCascadeScales(const Matrix4x4f cascadeMatrices[4]);
// Matrices 1 to 3, split distances, split spheres and cascade scales on the device;
// "SHADOWS_SINGLE_CASCADE" when cascadeCount < 2.
void SetCascadeShaderConstants(const Matrix4x4f cascadeMatrices[4], int32_t cascadeCount,
                               const float splitDistances[5], const Vector4f splitSpheres[4],
                               ShaderPassContext& context);
