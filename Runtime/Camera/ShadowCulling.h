#pragma once
// Shadow culling data: the frozen record of what shadow work needs to know about one culled
// camera (ShadowCullData, filled once by SetupShadowCullData in the camera's cull step), the
// stable-fit shadow sphere, the shadow-distance range test of light volumes, and the planes that
// bound where a caster can throw a shadow into a frustum (CalculateShadowCasterCullPlanes).
//
// Planes keep the points p with dot(normal, p) + distance >= 0. A frustum's six planes are in the
// order 0 left, 1 right, 2 bottom, 3 top, 4 near, 5 far.
//
// Thread rules: SetupShadowCullData runs on the main thread before any job that reads the record
// is scheduled; afterwards the record is never written, and job threads read it without locks.
// Every function here is reentrant.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3f.h"

class Camera;
class Shader;
struct SceneCullingParameters;

constexpr int kMaxShadowCasterPlanes = 10;
// The radius of the shadow sphere when there is none.
constexpr float kNoShadowSphereRadius = 1e15f;

// The shadow values of the current quality level (the level defaults without quality settings).
struct ShadowQuality
{
    int32_t shadows = 0;          // 0 off, 1 hard only, 2 hard and soft
    int32_t shadowResolution = 0; // 0..3
    int32_t shadowProjection = 1; // 0 close fit, 1 stable fit
    int32_t shadowCascades = 1;   // 1, 2 or 4
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
};
ShadowQuality GetShadowQuality();

struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f shadowClipToWorld;
    // The camera's world-to-clip matrix, or a standard perspective of its clip distances when the
    // camera's projection is not a plain perspective (oblique or otherwise custom).
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f worldToClip;
    Matrix4x4f standardProjection;
    Matrix4x4f cullingMatrix;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    // Unit direction the camera looks along; (0, 0, 0) when the camera's z axis is degenerate.
    Vector3f viewDirection = Vector3f(0, 0, 0);
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    bool isOrthographic = false;
    float orthographicSize = 0.0f;
    float lodPixelHeight = 0.0f;
    // The far plane at distance x from the camera has distance term farPlaneBase + x.
    float farPlaneBase = 0.0f;
    // Far plane at the camera's far clip distance.
    Plane cameraPlanes[6];
    // Far plane at the shadow distance.
    Plane shadowPlanes[6];
    Vector3f shadowSphereCenter = Vector3f(0, 0, 0);
    float shadowSphereRadius = kNoShadowSphereRadius;
    float shadowSphereRadiusSq = kNoShadowSphereRadius * kNoShadowSphereRadius;
    bool hasShadowSphere = false;
    // min(far clip, quality shadow distance).
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fieldOfView = 0.0f; // degrees
    float aspect = 1.0f;
    // shadowDistance / projectionFar.
    float shadowDistanceScale = 1.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    // The camera's scene culling parameters inside its CullResults.
    SceneCullingParameters* cullingParameters = nullptr;
};

struct ShadowCasterPlanes
{
    Plane planes[kMaxShadowCasterPlanes];
    int32_t count = 0;
};

// Fills the record from the camera, the cull's replacement shader and tag and the camera's scene
// culling parameters.
void SetupShadowCullData(const Camera& camera, Shader* replacementShader, int32_t replacementTag,
                         SceneCullingParameters& sceneParameters, ShadowCullData& data);

// The stable-fit sphere: false (outputs unchanged) in the close fit (quality shadow projection 0);
// otherwise center and radius become the sphere pushed forward by f x the shadow distance and
// shrunk by (1 - f), f = 0.4 for orthographic cameras, else 0.4 x min(1 - fov / 180, 1) (0 when
// negative).
bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius);
// The same from the values: projection (0 close, 1 stable), camera kind, field of view, the
// shadow distance, the camera position and its unit view direction.
bool CalculateShadowSphere(int32_t shadowProjection, bool orthographic, float fieldOfView,
                           float shadowDistance, const Vector3f& cameraPosition,
                           const Vector3f& viewDirection, Vector3f& center, float& radius);
// The forward push factor f of the stable fit.
float GetShadowSphereForwardFactor(bool orthographic, float fieldOfView);

// A light volume can receive or cast shadows within the shadow distance: inside the shadow sphere
// when there is one, else not behind the far plane at the shadow distance.
bool IsInShadowRange(const ShadowCullData& data, const AABB& box);

// At most ten planes bounding where a caster can shadow into the frustum. lightType 1
// (directional): lightVector is the light's travel direction; otherwise it is the light's world
// position. Points of the frustum's edges are pulled toward the camera by nearScale (near end)
// and farScale (far end) unless orthographic. skip marks planes left out, with the edges that
// start from them. An edge whose plane is degenerate (parallel to a directional light, or a
// point light lying on the edge's line) gives no plane.
void CalculateShadowCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearScale, float farScale,
                                     int32_t lightType, const Vector3f& lightVector, ShadowCasterPlanes& out,
                                     const bool skip[6]);

// Shadows can be drawn: the device samples shadows, renders to cubemaps and to render textures,
// and the quality level's shadows are on; with requireDistance also a positive shadow distance.
bool AreShadowsEnabled(bool requireDistance);
