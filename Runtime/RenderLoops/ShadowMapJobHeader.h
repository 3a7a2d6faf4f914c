#pragma once
// ShadowMapJobHeader: everything one light's shadow map needs in one camera's frame, built by
// PrepareShadowMap (ShadowMapPreparation.h) on the main thread and completed by the cascade
// fitting job (ShadowCascadeJob.h): a copy of the camera's shadow record, the light's shadow
// settings, the cascade split borders, the casters' render nodes, the map's size and format, and
// what the job fits (casters and their drawable parts, caster bounds, light cameras, matrices).
//
// The header is reference counted (one reference at creation, label TempJobAlloc); it holds one
// reference on the light's SharedLightData, so the job threads read the light even if it is
// destroyed meanwhile.
//
// Thread rules: between scheduling and the completion of cascadeFence only the cascade job writes
// the header; everyone else waits on cascadeFence first. The receiver bounds it points at must
// stay valid until that fence is done.
#include <cstdint>
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class SharedLightData;
class SharedMaterialData;
class Shader;

constexpr int kMaxShadowCascades = 4;

// One caster node with at least one drawable part.
struct ShadowCasterEntry
{
    const AABB* worldBounds = nullptr;
    int32_t nodeIndex = 0;
    // Bit k: the caster can throw a shadow into cascade k.
    uint32_t cascadeMask = 1;
    int32_t firstPart = 0;
    int32_t endPart = 0; // exclusive
};

// One drawable piece of a caster.
struct ShadowCasterPart
{
    int32_t subMeshIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    SharedMaterialData* material = nullptr;
};

struct ShadowCascadeInfo
{
    bool enabled = false;
    // Axes: the light's x, y and forward axes; origin: the eye.
    Matrix4x4f lightCamera = Matrix4x4f::zero;
    // World to light camera, z pointing backwards.
    Matrix4x4f view = Matrix4x4f::zero;
    Matrix4x4f projection = Matrix4x4f::zero;
    Matrix4x4f worldToClip = Matrix4x4f::zero;
    // The texture-space bias matrix x worldToClip.
    Matrix4x4f worldToShadow = Matrix4x4f::zero;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = 0.0f;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float sliceNear = 0.0f;
    float sliceFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

class ShadowMapJobHeader : public GfxDeviceAsyncCommandArg
{
public:
    // Copies the cull data (without its pointer to the culling parameters), takes a reference on
    // the light and keeps the receiver bounds' address.
    ShadowMapJobHeader(const ShadowCullData& cullData, SharedLightData* light,
                       const MinMaxAABB* receiverBounds);
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    SharedLightData* light = nullptr;
    const MinMaxAABB* receiverBounds = nullptr;
    int32_t projection = 0; // 0 close fit, 1 stable fit
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    int32_t resolutionShift = 0;
    int32_t customResolution = 0; // below 1: none
    float nearPlaneOffset = 0.0f;
    int32_t format = 3;
    Matrix4x4f stableProjection = Matrix4x4f::zero;
    Matrix4x4f stableCameraToWorld = Matrix4x4f::zero;
    MinMaxAABB casterBounds;
    ShadowCullData cullData;
    dynamic_array<ShadowCasterEntry> casters{kMemTempJobAlloc};
    dynamic_array<ShadowCasterPart> parts{kMemTempJobAlloc};
    int32_t lightType = 0;
    float lightRange = 0.0f;
    int32_t shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0);
    Vector3f lightDirection = Vector3f(0, 0, 1);
    RenderNodeQueue nodeQueue{kMemTempJobAlloc};
    Matrix4x4f cascadeMatrices[kMaxShadowCascades] = {Matrix4x4f::zero, Matrix4x4f::zero, Matrix4x4f::zero,
                                                      Matrix4x4f::zero};
    JobFence cascadeFence;
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    // View distances of the cascade borders ([0] near, [cascadeCount] far), then continued by
    // factors of 1.01; splitFractions the same as fractions of the shadowed depth range.
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int32_t atlasColumns = 0;
    int32_t atlasRows = 0;
    int32_t cascadeWidth = 0;
    int32_t cascadeHeight = 0;
    int32_t currentCascade = 0;
    int32_t cascadeCount = 0;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView = Matrix4x4f::zero;
    Matrix4x4f spotProjection = Matrix4x4f::zero;
    bool tierUsesCascades = false;
    bool reversedDepth = false;
    int32_t qualityShadows = 0;
    float qualityShadowDistance = 0.0f;

protected:
    // Drops the light reference, then the node queue, the parts and the casters.
    ~ShadowMapJobHeader() override;
};

// A new header (TempJobAlloc, 16-byte aligned, one reference).
ShadowMapJobHeader* CreateShadowMapJobHeader(const ShadowCullData& cullData, SharedLightData* light,
                                             const MinMaxAABB* receiverBounds);
// Drops one reference; the last destroys the header.
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);
