#pragma once
// Light culling: once per camera and frame the camera's cull step turns the light manager's
// enabled lights into the ordered ActiveLights list of its CullResults. Lights that cannot light
// anything of this camera (IsValidLightForCulling) are left out; the main directional light comes
// first, then the other directional lights in manager order, then the visible spot and point
// lights, then the off-screen ones (spheres within twice their radius outside the view, with a
// fade that falls from 1 at the edge to 0 at twice the radius). FindMainLight answers the scene's
// main directional light (the render settings' sun, global illumination).
//
// Each ActiveLight holds one reference on its light's SharedLightData: a light destroyed during
// the frame keeps its values until the culling results are released (ActiveLights::Clear).
//
// Concurrency: CullLightRange writes only the index segment, the two count slots and the
// rectangle and on-screen slots of its own range; CombineLightRanges runs once after every range
// and alone compacts the segments. Everything else runs on the main thread.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class CullResults;
class Light;
class SharedLightData;
class Texture;

// Render modes of a light.
enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

// One light taking part in a camera's frame.
struct ActiveLight
{
    SharedLightData* light = nullptr;
    int32_t shadowedLightIndex = -1;
    bool shadowsVisible = false;
    bool visible = false;
    int32_t lightmapBakeType = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds = AABB::zero;
    // {x, y, width, height} in normalized viewport units.
    Vector4f screenRect{0, 0, 0, 0};
    bool hasCookie = false;
    ShaderTextureAssignment cookie;
    int32_t renderMode = 0;
    int32_t lightType = 0;
    // {center, radius} (local lights).
    Vector4f boundingSphere{0, 0, 0, 0};
    Vector3f position = Vector3f(0, 0, 0);
    float range = 0.0f;
    float luminance = 0.0f;
    bool isOffscreen = false;
    float fade = 1.0f;
};

// The lights of one camera's frame, in the order: [main directional][other directional][visible
// spot][visible point][off-screen spot][off-screen point].
struct ActiveLights
{
    ActiveLights() = default;
    // The two lists under the given label.
    explicit ActiveLights(MemLabelId label) : lights(label), shadowedLights(label) {}
    ~ActiveLights() { Clear(); }
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    // Drops every record's reference and empties the lists.
    void Clear();
    // Replaces this list with a copy of the other's records and counts; each copied record takes
    // one more reference on its light.
    void CopyFrom(const ActiveLights& other);

    dynamic_array<ActiveLight> lights{kMemTempAlloc};
    // The ActiveLight index of each light that gets a shadow map.
    dynamic_array<int32_t> shadowedLights{kMemTempAlloc};
    bool hasMainLight = false;
    int32_t directionalCount = 0;
    int32_t visibleSpotCount = 0;
    int32_t visiblePointCount = 0;
    int32_t offscreenSpotCount = 0;
    int32_t offscreenPointCount = 0;
    bool anyDirectionalShadows = false;
};

// What light culling reads of the camera.
struct LightCullingView
{
    Vector3f viewDirection = Vector3f(0, 0, -1);
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    // d = -dot(view direction, camera position): the depth of p is dot(p, view direction) + d.
    float planeDistance = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // The projection's near plane (screen rectangles clip there).
    float projectionNear = 0.3f;
    float shadowDistance = 0.0f;
    bool shadowsPossible = false;
    // The quality level allows shadows and the camera renders them.
    bool shadowsEnabled = false;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    const Plane* planes = nullptr;
    int32_t planeCount = 0;
};

// The luminance (0.3 r + 0.59 g + 0.11 b) x intensity of the light's colour.
float GetLightLuminance(const SharedLightData& light);
// False for area lights, baked-only lights, lights whose culling mask misses the layers, lights
// dimmer than 0.001, points of range below 1e-8 and spots of range or angle below 0.001.
bool IsValidLightForCulling(const SharedLightData& light, uint32_t layerMask);
bool IsValidLightForCulling(const Light* light, uint32_t layerMask);
// The brightest light (shadowed ones count 16 times) that is not render mode 2; ties keep the
// earlier; -1 when none.
int FindMainLightIndex(const SharedLightData* const* lights, int count);
int FindMainLightIndex(const Light* const* lights, int count);
// The scene's main directional light among the light manager's lights, or null.
Light* FindMainLight(bool validOnly);

// Fills the culling results' light list for the camera; nothing (and no job) when there are no
// lights and no light-culling callback. After the visible spot lights and again after the visible
// point lights it invokes every light-culling callback (EngineCallbacks::lightCulling) with the
// type and that type's running count, which a callback increments for each record it appends.
// The results (null when the caller has none) let a callback walk the visible renderers: the
// caller has completed its node culling before.
void CullLights(const LightCullingView& view, ActiveLights& out, const CullResults* results = nullptr);

// Both fill the record and give it one reference on the light, which ActiveLights::Clear drops.
void SetupDirectionalActiveLight(SharedLightData& light, ActiveLight& record);
void SetupLocalActiveLight(const LightCullingView& view, const Vector4f& sphere, const Vector4f& rect,
                           bool visible, float fade, SharedLightData& light, ActiveLight& record);
// The light volume's rectangle on screen; onScreen 0 when it covers no pixel.
void CalculateLightScreenRects(const LightCullingView& view, const SharedLightData& light, Vector4f& rect,
                               uint32_t& onScreen);
void AssignShadowedLightIndices(ActiveLights& lights, int from, int to);
// The binding record of a texture (null: only the id, 0).
void CaptureTextureBinding(ShaderTextureAssignment& info, const Texture* texture, bool ownID);

// The outside distance of a point to the planes: 0 inside all of them, else the largest violation.
float OutsideDistanceToPlanes(const Vector3f& point, const Plane* planes, int count);

// One range of the local-light culling: visible lights get their rectangles, lights between r and
// 2r outside go to the off-screen list with their fade.
struct LightCullRange
{
    int32_t start = 0;
    int32_t count = 0;
    int32_t visibleCount = 0;
    int32_t offscreenCount = 0;
};
struct LocalLightCullJob
{
    const LightCullingView* view = nullptr;
    SharedLightData* const* lights = nullptr;
    const Vector4f* spheres = nullptr;
    int32_t lightCount = 0;
    int32_t* visibleIndices = nullptr;
    int32_t* offscreenIndices = nullptr;
    float* offscreenFades = nullptr;
    Vector4f* rects = nullptr;
    uint32_t* onScreen = nullptr;
    LightCullRange ranges[16];
    int32_t rangeCount = 0;
    int32_t visibleTotal = 0;
    int32_t offscreenTotal = 0;
};
void CullLightRange(LocalLightCullJob& job, int32_t rangeIndex);
void CombineLightRanges(LocalLightCullJob& job);
