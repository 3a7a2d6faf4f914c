/*
 * Builds the ordered list of lights that one camera uses in a frame. CullLights filters the
 * manager's lights, writes the directional ones straight to the list, and tests the bounding
 * spheres of spot and point lights against the view planes in parallel ranges. CombineLightRanges
 * then packs the range results together, and the calling thread turns them into records, visible
 * ones before off-screen ones. Each record built here takes a reference on its light data that
 * ActiveLights::Clear gives back. Shadow slots are handed out once the records they refer to
 * exist.
 */
#include "Runtime/Camera/LightCulling.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kMinimumLightsPerJob = 16;
constexpr int kMaximumLightJobs = 16;

// CullLights only passes on lights that IsValidLightForCulling accepts, which excludes area lights
// and those with a baked index whose m_Lightmapping is not 1. Its own records therefore carry 0 or
// 1, and 2 arises only for other callers.
int32_t LightmapBakeType(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    if (light.m_BakedIndex < 0)
        return 0;
    return light.m_Lightmapping == 1 ? 1 : 2;
}

// Overwrites record.light without releasing it, so the record must not already hold a reference.
// The one taken here is dropped by ActiveLights::Clear.
void FillCommon(SharedLightData& light, ActiveLight& record)
{
    record.light = &light;
    light.AddRef();
    record.lightmapBakeType = LightmapBakeType(light);
    record.cullingMask = light.m_CullingMask.m_Bits;
    record.hasCookie = light.hasCookie;
    CaptureTextureBinding(record.cookie, light.m_Cookie.Dereference(), true);
    record.renderMode = light.m_RenderMode;
    record.lightType = light.m_Type;
    record.luminance = GetLightLuminance(light);
}

// The polygons of a light volume (point: six cube faces; spot: far cap and four sides).
int LightVolumePolygons(const SharedLightData& light, Vector3f polygons[6][4], int sizes[6])
{
    const Vector3f p = light.localToWorld.GetPosition();
    const float r = light.m_Range;
    if (light.m_Type == kLightPoint)
    {
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                // Faces are numbered 0 and 1 for -x and +x, 2 and 3 for y, 4 and 5 for z; axis 1
                // with side 1 gives face 3, the +y one.
                const int face = axis * 2 + side;
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                // The corners run around the square, so neighbours in the array share an edge. The
                // clipping in CalculateLightScreenRects walks the edges in this order and would
                // cut across the face otherwise.
                static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int c = 0; c < 4; ++c)
                {
                    Vector3f q = p;
                    q[axis] += side == 0 ? -r : r;
                    q[u] += kCorners[c][0] * r;
                    q[v] += kCorners[c][1] * r;
                    polygons[face][c] = q;
                }
                sizes[face] = 4;
            }
        return 6;
    }
    // Other types have no volume here. With no polygons CalculateLightScreenRects ends up with an
    // empty rectangle.
    if (light.m_Type != kLightSpot)
        return 0;
    const Vector3f right = NormalizeSafe(light.localToWorld.GetAxisX());
    const Vector3f up = NormalizeSafe(light.localToWorld.GetAxisY());
    const Vector3f forward = NormalizeSafe(light.localToWorld.GetAxisZ());
    // Half the width of the square cap at full range: a range of 10 with a cotangent of 2 gives 5.
    const float side = r / light.spotCotangent;
    const Vector3f cap = p + forward * r;
    const Vector3f corners[4] = {cap - right * side - up * side, cap + right * side - up * side,
                                 cap + right * side + up * side, cap - right * side + up * side};
    // The cap has to stay polygon 0, because SpotPyramidPoints takes its four base points from
    // there.
    for (int c = 0; c < 4; ++c)
        polygons[0][c] = corners[c];
    sizes[0] = 4;
    for (int s = 0; s < 4; ++s)
    {
        polygons[1 + s][0] = p;
        polygons[1 + s][1] = corners[s];
        // The modulo closes the pyramid: the last side joins corner 3 to corner 0.
        polygons[1 + s][2] = corners[(s + 1) % 4];
        sizes[1 + s] = 3;
    }
    return 5;
}

// The five points of a spot light's pyramid (apex first).
void SpotPyramidPoints(const SharedLightData& light, Vector3f points[5])
{
    // Meaningful for spot lights only. A point light would yield one cube face here, and other
    // types would leave the array unfilled.
    Vector3f polygons[6][4];
    int sizes[6];
    LightVolumePolygons(light, polygons, sizes);
    points[0] = light.localToWorld.GetPosition();
    for (int c = 0; c < 4; ++c)
        points[1 + c] = polygons[0][c];
}
} // namespace

void ActiveLights::Clear()
{
    for (ActiveLight& record : lights)
        ThreadSharedObject::Release(record.light,
                                    record.light != nullptr ? record.light->memoryLabel : kMemTempAlloc);
    lights.clear();
    shadowedLights.clear();
    hasMainLight = false;
    anyDirectionalShadows = false;
    directionalCount = visibleSpotCount = visiblePointCount = offscreenSpotCount = offscreenPointCount = 0;
}

void ActiveLights::CopyFrom(const ActiveLights& other)
{
    // Copying a list onto itself has to stop here, since Clear would drop the very records that
    // are about to be copied.
    if (&other == this)
        return;
    Clear();
    lights.assign(other.lights.begin(), other.lights.end());
    // The assignment copied bare pointers, so each record needs its own reference before either
    // list is cleared; otherwise the two Clear calls would release the same reference twice.
    for (ActiveLight& record : lights)
        if (record.light != nullptr)
            record.light->AddRef();
    shadowedLights.assign(other.shadowedLights.begin(), other.shadowedLights.end());
    hasMainLight = other.hasMainLight;
    directionalCount = other.directionalCount;
    visibleSpotCount = other.visibleSpotCount;
    visiblePointCount = other.visiblePointCount;
    offscreenSpotCount = other.offscreenSpotCount;
    offscreenPointCount = other.offscreenPointCount;
    anyDirectionalShadows = other.anyDirectionalShadows;
}

float GetLightLuminance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    // The weights add up to 1, so a white light's luminance equals its intensity.
    return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.m_Intensity;
}

bool IsValidLightForCulling(const SharedLightData& light, uint32_t layerMask)
{
    if (light.m_Type == kLightArea)
        return false;
    if (light.m_BakedIndex >= 0 && light.m_Lightmapping != 1)
        return false;
    if ((light.m_CullingMask.m_Bits & layerMask) == 0)
        return false;
    if (light.m_Intensity < 0.001f)
        return false;
    if (light.m_Type == kLightPoint)
        return !(light.m_Range < 1e-8f);
    if (light.m_Type == kLightSpot)
        return !(light.m_Range < 0.001f || light.m_SpotAngle < 0.001f);
    // Directional lights arrive here because they have no range or angle to test. A type that none
    // of the checks above names is accepted too, and CullLights sorts it out later.
    return true;
}

bool IsValidLightForCulling(const Light* light, uint32_t layerMask)
{
    return light != nullptr && IsValidLightForCulling(light->GetLightData(), layerMask);
}

int FindMainLightIndex(const SharedLightData* const* lights, int count)
{
    int best = -1;
    // Starts below zero so that a light of luminance 0 can still be chosen when nothing brighter
    // exists.
    float bestValue = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        float value = GetLightLuminance(light);
        // A shadowed light of luminance 1 counts as 16 and beats an unshadowed one of 15. At
        // exactly 16 against 16 the strict comparison below keeps the earlier light.
        if (light.m_Shadows.m_Type != 0)
            value *= 16.0f;
        if (value > bestValue && light.m_RenderMode != kLightRenderModeNotImportant)
        {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

int FindMainLightIndex(const Light* const* lights, int count)
{
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    data.reserve(size_t(count));
    // Keeps the order of the input, so the index found in the data array is valid for the caller's
    // light array as well.
    for (int i = 0; i < count; ++i)
        data.push_back(&lights[i]->GetLightData());
    return FindMainLightIndex(data.data(), count);
}

Light* FindMainLight(bool validOnly)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return nullptr;
    dynamic_array<Light*> directional(kMemTempAlloc);
    // The full layer mask means that validOnly rejects a light on its culling mask only when that
    // mask has no bit set.
    for (Light* light : manager->GetLights())
        if (light->GetLightType() == kLightDirectional &&
            (!validOnly || IsValidLightForCulling(light, 0xFFFFFFFFu)))
            directional.push_back(light);
    const int index = FindMainLightIndex(directional.data(), int(directional.size()));
    return index >= 0 ? directional[size_t(index)] : nullptr;
}

void CaptureTextureBinding(ShaderTextureAssignment& info, const Texture* texture, bool ownID)
{
    // Only the id is reset; the other fields keep their old values, so readers have to look at the
    // id first.
    if (texture == nullptr)
    {
        info.textureID = 0;
        return;
    }
    info.textureID = texture->GetTextureID();
    (void)ownID; // a texture renders with its own id in this system
    info.dimension = texture->GetDimension();
    info.bindingValue = 0;
    const float width = float(ownID ? texture->GetDataWidth() : texture->GetWidth());
    const float height = float(ownID ? texture->GetDataHeight() : texture->GetHeight());
    info.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), width, height);
}

float OutsideDistanceToPlanes(const Vector3f& point, const Plane* planes, int count)
{
    float worst = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The plane normals point into the view, so a negative value lies outside. Signed
        // distances of 3, -2 and -5 give a result of 5, and a point inside every plane, or a call
        // with no planes, gives 0.
        const float d = Dot(planes[i].normal, point) + planes[i].distance;
        if (d < worst)
            worst = d;
    }
    return -worst;
}

void CalculateLightScreenRects(const LightCullingView& view, const SharedLightData& light, Vector4f& rect,
                               uint32_t& onScreen)
{
    onScreen = 0;
    Vector3f polygons[6][4];
    int sizes[6];
    const int polygonCount = LightVolumePolygons(light, polygons, sizes);
    const Vector3f nearPoint = view.cameraPosition + view.viewDirection * view.projectionNear;
    const float nearDot = Dot(nearPoint, view.viewDirection);
    // The clip plane sits slightly in front of the near plane, by an amount that grows with the
    // numbers involved: a near depth of 100 and a range of 10 move it by 0.011. Clipping must
    // precede the projection, because points behind the camera would be mirrored by the division
    // by w.
    const Plane clip(view.viewDirection, -(nearDot + (light.m_Range + std::fabs(nearDot)) * 0.0001f));
    // The box starts inside out. If clipping removes every vertex, the clamps below give a minimum
    // of 1 and a maximum of -1, and the light counts as not on screen.
    MinMaxAABB box(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    for (int p = 0; p < polygonCount; ++p)
    {
        // One-plane clip of the polygon (at most one more vertex per edge).
        Vector3f clipped[8];
        int n = 0;
        for (int i = 0; i < sizes[p]; ++i)
        {
            const Vector3f& a = polygons[p][i];
            const Vector3f& b = polygons[p][(i + 1) % sizes[p]];
            const float da = Dot(clip.normal, a) + clip.distance;
            const float db = Dot(clip.normal, b) + clip.distance;
            if (da >= 0.0f)
                clipped[n++] = a;
            // An edge whose ends lie on different sides adds its crossing point. With da = 3 and
            // db = -1 that is 3/4 of the way from a to b; the differing signs also keep the
            // divisor from being zero.
            if ((da >= 0.0f) != (db >= 0.0f))
                clipped[n++] = a + (b - a) * (da / (da - db));
        }
        for (int i = 0; i < n; ++i)
        {
            const Vector4f h =
                view.worldToClip.MultiplyVector4(Vector4f(clipped[i].x, clipped[i].y, clipped[i].z, 1.0f));
            Vector3f projected(0, 0, 0);
            // A vertex with almost no w is placed at the screen centre instead of being divided by
            // a value near zero.
            if (h.w > 1e-7f)
                projected = Vector3f(h.x / h.w, h.y / h.w, h.z / h.w);
            box.Encapsulate(projected);
        }
    }
    const float minX = std::clamp(box.GetMin().x, -1.0f, 1.0f),
                maxX = std::clamp(box.GetMax().x, -1.0f, 1.0f);
    const float minY = std::clamp(box.GetMin().y, -1.0f, 1.0f),
                maxY = std::clamp(box.GetMax().y, -1.0f, 1.0f);
    // A volume wholly past one edge has both limits clamped to the same value, for example x from
    // 1.5 to 2 becomes 1 and 1. The strict comparison then rejects it.
    if (maxX > minX && maxY > minY)
    {
        // Maps the range -1 to 1 onto 0 to 1: x from -0.5 to 0.5 becomes a start of 0.25 and a
        // width of 0.5.
        rect =
            Vector4f((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
        onScreen = 1;
    }
    else
        rect = Vector4f(0, 0, 0, 0);
}

void SetupDirectionalActiveLight(SharedLightData& light, ActiveLight& record)
{
    FillCommon(light, record);
    record.shadowedLightIndex = -1;
    record.shadowsVisible = true;
    record.visible = true;
    record.isOffscreen = false;
    record.fade = 1.0f;
    // The infinite extents make the bounds cover the whole scene, as a directional light has no
    // position or reach.
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
    record.screenRect = Vector4f(0, 0, 1, 1);
}

void SetupLocalActiveLight(const LightCullingView& view, const Vector4f& sphere, const Vector4f& rect,
                           bool visible, float fade, SharedLightData& light, ActiveLight& record)
{
    FillCommon(light, record);
    record.shadowedLightIndex = -1;
    record.visible = visible;
    record.fade = fade;
    record.screenRect = rect;
    record.boundingSphere = sphere;
    record.position = light.localToWorld.GetPosition();
    record.range = light.m_Type == kLightArea ? light.areaRange : light.m_Range;
    // Taken from the argument and not updated later. A record hidden further down has both visible
    // and isOffscreen false.
    record.isOffscreen = !visible;
    const Vector3f c(sphere.x, sphere.y, sphere.z);
    const float r = sphere.w;
    const float z = Dot(c, view.viewDirection) + view.planeDistance;
    // Both limits are pulled inwards by 0.1 percent, so a light that almost touches a clip plane
    // already counts as crossing it. A far clip of 1000 is tested as 999.
    const float nearLimit = view.nearClip * 1.001f, farLimit = view.farClip * 0.999f;
    float minDepth = z - r;
    if (light.m_Type != kLightSpot)
    {
        record.bounds = AABB(c, Vector3f(r, r, r));
        // The enlarged radius sets the flag before the sphere itself reaches the plane. At depth
        // 12.5 with radius 10 the sphere starts at 2.5, but 12.5 - 12.7 is below the near limit,
        // so the flag is set.
        record.intersectsNear = z - 1.27f * r <= nearLimit;
        record.intersectsFar = z + 1.27f * r >= farLimit;
    }
    else
    {
        Vector3f points[5];
        SpotPyramidPoints(light, points);
        MinMaxAABB box;
        box.Init();
        float lo = kInfinity, hi = -kInfinity;
        for (const Vector3f& point : points)
        {
            const float depth = Dot(point, view.viewDirection) + view.planeDistance;
            lo = std::min(lo, depth);
            hi = std::max(hi, depth);
            box.Encapsulate(point);
        }
        // The pyramid and the sphere each give a lower bound for the nearest depth, and the larger
        // one is the tighter.
        minDepth = std::max(lo, z - r);
        record.intersectsNear = minDepth <= nearLimit;
        record.intersectsFar = hi >= farLimit;
        // A spot that starts beyond the far clip is hidden here even if the plane test let it
        // through.
        if (minDepth > view.farClip)
        {
            record.visible = false;
            record.screenRect = Vector4f(0, 0, 0, 0);
        }
        record.bounds = AABB(box);
    }
    // Uses the nearest depth, so a light that is only partly within the shadow distance still
    // keeps its shadows.
    record.shadowsVisible = view.shadowsPossible && minDepth < view.shadowDistance;
    // A record of bake type 1 is shown only while its shadows are, so it disappears beyond the
    // shadow distance.
    if (record.lightmapBakeType == 1 && !record.shadowsVisible)
    {
        record.visible = false;
        record.screenRect = Vector4f(0, 0, 0, 0);
    }
}

void AssignShadowedLightIndices(ActiveLights& lights, int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        ActiveLight& a = lights.lights[size_t(i)];
        if (a.visible && a.shadowsVisible && a.light->m_Shadows.m_Type != 0)
        {
            // Links both ways: the record stores its slot in shadowedLights, and that slot stores
            // the record's index. Slots are appended, so directional lights, which CullLights
            // assigns first, get the lowest ones.
            a.shadowedLightIndex = int32_t(lights.shadowedLights.size());
            lights.shadowedLights.push_back(i);
        }
        else
            a.shadowedLightIndex = -1;
    }
}

void CullLightRange(LocalLightCullJob& job, int32_t rangeIndex)
{
    LightCullRange& range = job.ranges[rangeIndex];
    range.visibleCount = range.offscreenCount = 0;
    for (int32_t i = range.start; i < range.start + range.count; ++i)
    {
        const Vector4f& s = job.spheres[i];
        const float d =
            OutsideDistanceToPlanes(Vector3f(s.x, s.y, s.z), job.view->planes, job.view->planeCount);
        const float r = s.w;
        // A distance below the radius means that the sphere may still reach into the view.
        if (d < r)
        {
            // Results go into the range's own part of the shared array. A range stores at most one
            // entry per light it covers, so it cannot run into the next range's part.
            job.visibleIndices[range.start + range.visibleCount++] = i;
            CalculateLightScreenRects(*job.view, *job.lights[i], job.rects[i], job.onScreen[i]);
        }
        else if (d < 2.0f * r)
        {
            job.offscreenIndices[range.start + range.offscreenCount] = i;
            // With radius 10, a distance of 10 gives 1, 12 gives 0.8, and the value nears 0
            // towards 20. The two conditions can only both hold for a radius above 0, so the
            // division is defined.
            job.offscreenFades[range.start + range.offscreenCount] = 1.0f - (d - r) / r;
            ++range.offscreenCount;
        }
    }
}

void CombineLightRanges(LocalLightCullJob& job)
{
    int32_t visible = 0, offscreen = 0;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const LightCullRange& range = job.ranges[r];
        // Packing in place works because the ranges are visited in ascending order and the write
        // position never passes the read position. If range 0 kept 2 of 16 lights, the first entry
        // of range 1 moves from 16 to 2. Manager order is preserved.
        for (int32_t k = 0; k < range.visibleCount; ++k)
            job.visibleIndices[visible++] = job.visibleIndices[range.start + k];
        for (int32_t k = 0; k < range.offscreenCount; ++k)
        {
            job.offscreenFades[offscreen] = job.offscreenFades[range.start + k];
            job.offscreenIndices[offscreen++] = job.offscreenIndices[range.start + k];
        }
    }
    job.visibleTotal = visible;
    job.offscreenTotal = offscreen;
}

void CullLights(const LightCullingView& view, ActiveLights& out, const CullResults* results)
{
    // Comes before the early returns, so a camera without lights ends with an empty list and not
    // with last frame's records.
    out.Clear();
    LightManager* manager = GetLightManagerPtr();
    const auto& callbacks = EngineCallbacks::Get().lightCulling;
    const bool anyCallback = callbacks.GetCount() != 0;
    const size_t lightCount = manager != nullptr ? manager->GetLights().size() : 0;
    // Callbacks can append lights of their own, so an empty manager alone does not end the work.
    if (lightCount == 0 && !anyCallback)
        return;
    Light* const* all = lightCount != 0 ? manager->GetLights().data() : nullptr;
    dynamic_array<SharedLightData*> directional(kMemTempAlloc), local(kMemTempAlloc);
    dynamic_array<Vector4f> spheres(kMemTempAlloc);
    directional.reserve(lightCount);
    local.reserve(lightCount);
    spheres.reserve(lightCount);
    for (size_t n = 0; n < lightCount; ++n)
    {
        Light* light = all[n];
        SharedLightData& data = *light->GetSharedLightData();
        if (!IsValidLightForCulling(data, view.cullingMask))
            continue;
        if (data.m_Type == kLightDirectional)
            directional.push_back(&data);
        else if (data.m_Type != kLightSpot && data.m_Type != kLightPoint)
            SK_LOG_ERROR_OBJ(kUnsupportedLightTypeMessage, light->GetInstanceID());
        else
        {
            const Vector3f c = data.localToWorld.GetPosition();
            const float r = data.m_Type == kLightSpot ? data.m_Range * data.spotBoundsFactor : data.m_Range;
            // spheres and local grow together, so one index addresses both in the job and in the
            // loops below.
            spheres.push_back(Vector4f(c.x, c.y, c.z, r));
            local.push_back(&data);
        }
    }

    out.lights.reserve(directional.size() + local.size());
    const int main = FindMainLightIndex(directional.data(), int(directional.size()));
    if (main >= 0)
    {
        out.lights.push_back(ActiveLight());
        SetupDirectionalActiveLight(*directional[size_t(main)], out.lights.back());
    }
    out.hasMainLight = main >= 0;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        // Tested before the main light is skipped, so its shadows count as well.
        if (directional[i]->m_Shadows.m_Type != 0)
            out.anyDirectionalShadows = true;
        if (int(i) == main)
            continue;
        out.lights.push_back(ActiveLight());
        SetupDirectionalActiveLight(*directional[i], out.lights.back());
    }
    out.directionalCount = int32_t(out.lights.size());
    if (view.shadowsEnabled)
        AssignShadowedLightIndices(out, 0, out.directionalCount);
    if (local.empty() && !anyCallback)
        return;

    // Local lights: ranges of at least 16 lights, at most 16 ranges.
    const int32_t count = int32_t(local.size());
    dynamic_array<int32_t> visibleIndices(kMemTempAlloc), offscreenIndices(kMemTempAlloc);
    dynamic_array<float> fades(kMemTempAlloc);
    dynamic_array<Vector4f> rects(kMemTempAlloc);
    dynamic_array<uint32_t> onScreen(kMemTempAlloc);
    // Sized once before the job takes raw pointers to them. Resizing any of these arrays before
    // the fence has been waited for could leave the job writing to freed memory.
    visibleIndices.resize(size_t(count));
    offscreenIndices.resize(size_t(count));
    fades.resize(size_t(count));
    rects.resize(size_t(count));
    onScreen.resize(size_t(count));
    LocalLightCullJob job;
    job.view = &view;
    job.lights = local.data();
    job.spheres = spheres.data();
    job.lightCount = count;
    job.visibleIndices = visibleIndices.data();
    job.offscreenIndices = offscreenIndices.data();
    job.offscreenFades = fades.data();
    job.rects = rects.data();
    job.onScreen = onScreen.data();
    // Rounds up, then limits the number of ranges. For 1000 lights, 63 is cut to 16 ranges of 63
    // lights, and the last one covers the remaining 55.
    job.rangeCount =
        std::clamp((count + kMinimumLightsPerJob - 1) / kMinimumLightsPerJob, 1, kMaximumLightJobs);
    const int32_t per = (count + job.rangeCount - 1) / job.rangeCount;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        job.ranges[r].start = std::min(count, r * per);
        job.ranges[r].count = std::min(count, (r + 1) * per) - job.ranges[r].start;
    }
    // The ranges run as one for-each group on the job system (at once without one); the combine
    // step compacts them after the last.
    JobFence fence;
    // With no local lights nothing is scheduled and both totals keep their initial 0, so the loops
    // below only run the callbacks.
    if (count != 0)
        ScheduleJobForEach(
            fence,
            [](void* data, uint32_t r) { CullLightRange(*static_cast<LocalLightCullJob*>(data), int32_t(r)); },
            &job, uint32_t(job.rangeCount),
            [](void* data) { CombineLightRanges(*static_cast<LocalLightCullJob*>(data)); },
            kJobScheduleImmediate);
    // The job structure and its arrays live on this stack frame, and the totals are set by the
    // combine step, so nothing below may run before this wait ends.
    SyncFence(fence);

    // Visible lights without a pixel on screen join the off-screen ones with fade 1.
    dynamic_array<int32_t> offscreen(kMemTempAlloc);
    dynamic_array<float> offscreenFade(kMemTempAlloc);
    for (int32_t k = 0; k < job.offscreenTotal; ++k)
    {
        offscreen.push_back(offscreenIndices[size_t(k)]);
        offscreenFade.push_back(fades[size_t(k)]);
    }
    // Spots before points, which fixes the order of the groups in the output list.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int32_t typeCount = 0;
        for (int32_t k = 0; k < job.visibleTotal; ++k)
        {
            const int32_t i = visibleIndices[size_t(k)];
            if (local[size_t(i)]->m_Type != type)
                continue;
            if (onScreen[size_t(i)] != 0)
            {
                out.lights.push_back(ActiveLight());
                SetupLocalActiveLight(view, spheres[size_t(i)], rects[size_t(i)], true, 1.0f,
                                      *local[size_t(i)], out.lights.back());
                // Counts the record's place in the group, not its final state:
                // SetupLocalActiveLight may already have hidden it again.
                ++typeCount;
            }
            else
            {
                offscreen.push_back(i);
                offscreenFade.push_back(1.0f);
            }
        }
        // Lights that are not scene objects (particle lights) join their type's visible ones.
        if (anyCallback)
            callbacks.Invoke(view, results, out, &typeCount, int32_t(type));
        (type == kLightSpot ? out.visibleSpotCount : out.visiblePointCount) = typeCount;
    }
    // Runs only after both visible groups are complete, so each group stays contiguous and can be
    // found from the counts alone.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        int32_t typeCount = 0;
        for (size_t k = 0; k < offscreen.size(); ++k)
        {
            const int32_t i = offscreen[k];
            if (local[size_t(i)]->m_Type != type)
                continue;
            out.lights.push_back(ActiveLight());
            SetupLocalActiveLight(view, spheres[size_t(i)], Vector4f(0, 0, 0, 0), false, offscreenFade[k],
                                  *local[size_t(i)], out.lights.back());
            ++typeCount;
        }
        (type == kLightSpot ? out.offscreenSpotCount : out.offscreenPointCount) = typeCount;
    }
    // The range stops after the visible points, so off-screen lights keep the index -1 and take no
    // shadow slot.
    if (view.shadowsEnabled)
        AssignShadowedLightIndices(out, out.directionalCount,
                                   out.directionalCount + out.visibleSpotCount + out.visiblePointCount);
}
