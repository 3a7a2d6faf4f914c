/*
 * Computes what shadow-receiving shaders read and hands it on in two ways: keywords go into the
 * caller's pass context, cascade values go by name to the current device.
 * GetShadowFadeCenterAndType yields the distance and radius in the form CalculateLightShadowData
 * takes them, so it comes first where both are used. Nothing is remembered here between calls.
 */
#include "Runtime/RenderLoops/ShadowReceivers.h"
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderKeyword.h"

void CalculateLightShadowData(float cameraFar, float strength, float shadowDistance, float fadeRadius,
                              Vector4f& out)
{
    out.x = 1.0f - strength;
    if (fadeRadius > 0.0f)
    {
        // A radius above 0 needs a shadowDistance above 0 as well, since y and the band scale both
        // divide by it. With both at 50 the band is 10, z = 0.1 and w = -4, so d * z + w is 0 at
        // 40 from the centre and 1 at 50.
        const float band = 0.2f * shadowDistance;
        out.y = cameraFar / shadowDistance;
        out.z = 1.0f / band;
        out.w = -(fadeRadius - band) / band;
        return;
    }
    out.y = std::numeric_limits<float>::infinity();
    out.z = 0.0f;
    out.w = 1.0f;
}

void CalculateLightShadowData(const Camera& camera, float strength, float shadowDistance, float fadeRadius,
                              Vector4f& out)
{
    CalculateLightShadowData(camera.GetFar(), strength, shadowDistance, fadeRadius, out);
}

bool GetShadowFadeCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                float& fadeRadius)
{
    const ShadowQuality quality = GetShadowQuality();
    shadowDistance = std::min(camera.GetFar(), quality.shadowDistance);
    fadeRadius = shadowDistance;
    Vector3f center = camera.GetPosition();
    // The camera position and clamped shadow distance are the starting values for this call; the
    // centre and radius as they stand after it are what the caller gets, whichever type is
    // reported.
    const bool stable = CalculateShadowSphere(camera, center, fadeRadius);
    centerAndType = Vector4f(center.x, center.y, center.z, stable ? 1.0f : 0.0f);
    return stable;
}

bool AreSoftShadowsAllowed(int32_t qualityShadows, float shadowDistance)
{
    return qualityShadows > 1 && shadowDistance > 0.0f;
}

void SetShadowReceiverKeywords(ShaderPassContext& context, int32_t lightType, int32_t shadowType,
                               int32_t projection, bool screenSpace, bool softAllowed)
{
    SetShadowKeywords(context.keywords, lightType, shadowType, projection, screenSpace, softAllowed);
}

void ClearShadowKeywords(ShaderPassContext& context)
{
    // Relies on the shadow keywords having consecutive values; one numbered outside these bounds
    // would stay on. The single-cascade keyword is cleared too, so SetCascadeShaderConstants has
    // to come after this.
    for (int32_t keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        context.keywords.Disable(keyword);
}

Vector4f CalculateShadowCascadeScales(const Matrix4x4f cascadeMatrices[4])
{
    float s[4];
    for (int i = 0; i < 4; ++i)
    {
        const Matrix4x4f& m = cascadeMatrices[i];
        // The small term keeps the ratios below finite when a cascade's matrix is all zero.
        s[i] = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) + 1e-6f;
    }
    return Vector4f(1.0f, s[0] / s[1], s[0] / s[2], s[0] / s[3]);
}

void SetCascadeShaderConstants(const Matrix4x4f cascadeMatrices[4], int32_t cascadeCount,
                               const float splitDistances[5], const Vector4f splitSpheres[4],
                               ShaderPassContext& context)
{
    // The keyword is settled before the device check, so it is right even when no constants can be
    // written. All four matrices and spheres and all five distances are read whatever cascadeCount
    // is.
    if (cascadeCount < 2)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    SetBuiltinMatrixByName(*device, "vexel_WorldToShadow1", cascadeMatrices[1]);
    SetBuiltinMatrixByName(*device, "vexel_WorldToShadow2", cascadeMatrices[2]);
    SetBuiltinMatrixByName(*device, "vexel_WorldToShadow3", cascadeMatrices[3]);
    const float* d = splitDistances;
    // Neighbouring cascades share a border: distances 1, 10, 20, 40, 80 give near (1, 10, 20, 40)
    // and far (10, 20, 40, 80).
    SetBuiltinVectorByName(*device, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    SetBuiltinVectorByName(*device, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* const sphereNames[4] = {"vexel_ShadowSplitSpheres0", "vexel_ShadowSplitSpheres1",
                                        "vexel_ShadowSplitSpheres2", "vexel_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVectorByName(*device, sphereNames[i], splitSpheres[i]);
    // Each w is passed on as it is; no squaring happens here.
    SetBuiltinVectorByName(
        *device, "vexel_ShadowSplitSqRadii",
        Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    SetBuiltinVectorByName(*device, "vexel_ShadowCascadeScales",
                           CalculateShadowCascadeScales(cascadeMatrices));
}
