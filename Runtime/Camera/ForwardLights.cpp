/*
 * Picks the lights that reach each drawn object and packs them into one variable-length record.
 * BuildForwardLightLists runs first: it tests nodes against the active lights, scores those that
 * pass with NodeLightKey and sorts each node's pairs. SetupObjectLights then takes one node's
 * slice of the pairs, and its main, pixel, vertex and fade choices rest on that descending order.
 * Both stages address lights by index in ActiveLights, so that array must not change between them.
 * The record points at the lights themselves, which have to outlive it.
 */
#include "Runtime/Camera/ForwardLights.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GfxDevice/BatchRenderer.h"

namespace
{
// The cheap test comes first: the world boxes must overlap on all three axes. Only then is the
// node tested against the light's cone, approximated by a square frustum.
bool NodeTakesSpotLight(const ActiveLight& light, const RenderNode& node)
{
    const AABB& a = light.bounds;
    const AABB& b = node.worldAABB;
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.GetCenter()[axis] - b.GetCenter()[axis]) > a.GetExtent()[axis] + b.GetExtent()[axis])
            return false;
    const SharedLightData& data = *light.light;
    const float range = data.m_Type == kLightArea ? data.areaRange : data.m_Range;
    Matrix4x4f projection;
    projection.SetPerspective(data.m_SpotAngle, 1.0f, std::max(range * 1e-5f, 1e-4f), range);
    Matrix4x4f flip;
    // The light shines along its local +Z while the projection looks down -Z, so z is negated in
    // between.
    flip.SetScale(Vector3f(1, 1, -1));
    // Ending the chain with the node's world matrix puts the extracted planes in the node's local
    // space, where its box fits more tightly than the world box of a rotated node.
    const Matrix4x4f frustum = projection * flip * data.worldToLocal * node.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(frustum, planes);
    return IntersectAABBFrustum(node.localAABB, planes);
}

bool NodeTakesPointLight(const ActiveLight& light, const RenderNode& node)
{
    const Vector3f c(light.boundingSphere.x, light.boundingSphere.y, light.boundingSphere.z);
    return SqrDistanceToAABB(c, node.worldAABB) <= light.boundingSphere.w * light.boundingSphere.w;
}

float NodeLightKey(const ActiveLight& light, const RenderNode& node)
{
    float f = 1.0f;
    if (light.lightType == kLightDirectional)
        f = light.light->m_Shadows.m_Type != 0 ? 16.0f : 1.0f;
    else
    {
        const Vector3f d = node.worldAABB.GetCenter() - light.position;
        const float d2[4] = {Dot(d, d), 0, 0, 0};
        // Only the first lane carries a light; the others get a range of 1 so that they do not
        // divide by zero.
        const float r2[4] = {light.range * light.range, 1, 1, 1};
        float attenuation[4];
        LightAttenuation4(attenuation, d2, r2);
        f = attenuation[0];
    }
    return light.luminance * f + GetLightImportanceBias(light.renderMode);
}

Vector3f ForwardOf(const SharedLightData& light)
{
    return NormalizeSafe(light.localToWorld.GetAxisZ());
}

// The reference is invalid once the buffer's storage moves, so callers keep the byte offset and
// fetch the record again after appending.
ForwardObjectLights& RecordAt(dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<ForwardObjectLights*>(buffer.data() + offset);
}

void AppendPointer(dynamic_array<uint8_t>& buffer, const ActiveLight* light)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(const ActiveLight*));
    std::memcpy(buffer.data() + at, &light, sizeof(light));
}
} // namespace

// The step is large next to usual luminance values, so render mode normally outranks brightness.
// The fades in SetupObjectLights test key gaps against the same 1000, so the two belong together.
float GetLightImportanceBias(int32_t renderMode)
{
    if (renderMode == kLightRenderModeImportant)
        return 1000.0f;
    if (renderMode == kLightRenderModeNotImportant)
        return -1000.0f;
    return 0.0f;
}

// Falls from 1 at the light to 1/26, about 0.04, at its range, and does not reach zero there.
void LightAttenuation4(float out[4], const float squaredDistances[4], const float squaredRanges[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (1.0f + squaredDistances[i] * 25.0f / squaredRanges[i]);
}

// The falloff of LightAttenuation4 with x as the squared distance ratio, but brought down to zero
// at x = 1. The linear factor starts at 1 for x = 0.64, so the curve has no step: x = 0.82 gives
// 1/21.5 times 0.5, about 0.023.
float LightAttenuationCurve(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return a;
    if (x <= 1.0f)
        return a * (1.0f - (x - 0.64f) / 0.36f);
    return 0.0f;
}

namespace
{
// Most important first, equal keys in their order. A node's few lights are sorted in place: the
// library's stable sort takes a heap buffer for every call, however short the range.
void SortByImportance(LightImportancePair* first, LightImportancePair* last)
{
    constexpr ptrdiff_t kInPlaceCount = 16;
    if (last - first > kInPlaceCount)
    {
        std::stable_sort(first, last,
                         [](const LightImportancePair& a, const LightImportancePair& b)
                         { return a.key > b.key; });
        return;
    }
    for (LightImportancePair* i = first + (first != last ? 1 : 0); i < last; ++i)
    {
        const LightImportancePair moved = *i;
        LightImportancePair* j = i;
        // The strict comparison stops at an equal key, which is what keeps equal lights in their
        // order.
        for (; j > first && (j - 1)->key < moved.key; --j)
            *j = *(j - 1);
        *j = moved;
    }
}
} // namespace

void BuildForwardLightLists(int32_t renderPath, const RenderNode* nodes, int32_t nodeCount,
                            const ActiveLights& lights, ForwardLightLists& out)
{
    out.pairs.clear();
    out.offsets.clear();
    // One entry more than there are nodes, so that the last node's pairs also have an end offset.
    out.offsets.resize(size_t(nodeCount) + 1);
    if (nodeCount == 0 || lights.lights.empty())
    {
        std::fill(out.offsets.begin(), out.offsets.end(), 0u);
        return;
    }
    (void)renderPath;
    out.pairs.reserve(size_t(nodeCount) * 5);
    // Relies on the light array holding directional, visible spot and visible point lights ahead
    // of the rest: with 1, 2 and 3 of them, index 6 and up counts as off-screen.
    const int32_t offscreenStart =
        lights.directionalCount + lights.visibleSpotCount + lights.visiblePointCount;
    for (int32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = nodes[n];
        const size_t first = out.pairs.size();
        // A layer outside 0 to 31 gives an empty mask, so the node takes no lights; shifting by
        // such a value would be undefined.
        const uint32_t layerBit = node.layer >= 0 && node.layer < 32 ? 1u << node.layer : 0u;
        const bool takesBakedLight = node.lightmapIndex < 0xFFFE;
        bool offscreen = false;
        for (size_t i = 0; i < lights.lights.size(); ++i)
        {
            const ActiveLight& light = lights.lights[i];
            if ((takesBakedLight && light.lightmapBakeType == 1) || (light.cullingMask & layerBit) == 0)
                continue;
            // Only spot and point lights get a shape test; other types pass on bake type and
            // culling mask alone.
            if (light.lightType == kLightSpot && !NodeTakesSpotLight(light, node))
                continue;
            if (light.lightType == kLightPoint && !NodeTakesPointLight(light, node))
                continue;
            out.pairs.push_back(LightImportancePair{int32_t(i), NodeLightKey(light, node)});
            offscreen = offscreen || int32_t(i) >= offscreenStart;
        }
        SortByImportance(out.pairs.begin() + first, out.pairs.end());
        out.offsets[size_t(n)] = uint32_t(first) | (offscreen ? ForwardLightLists::kHasOffscreenBit : 0u);
    }
    out.offsets[size_t(nodeCount)] = uint32_t(out.pairs.size());
}

// Adds one light to the coefficients already in sh, as if it were directional and seen from the
// centre of the box. A weight below 1 hands over part of a light, such as the share a fading pixel
// light loses.
void AddLightToSH(const AABB& bounds, const ActiveLight& light, float sh[27], float weight)
{
    const SharedLightData& data = *light.light;
    Vector3f direction;
    ColorRGBAf color = data.linearColor;
    if (light.lightType == kLightDirectional)
        direction = -ForwardOf(data);
    else
    {
        const Vector3f v = light.position - bounds.GetCenter();
        // A light almost at the centre has no usable direction; the zero vector avoids dividing by
        // a length near zero.
        direction = Dot(v, v) > 1e-5f ? v / std::sqrt(Dot(v, v)) : Vector3f(0, 0, 0);
        const float e2 = Dot(bounds.GetExtent(), bounds.GetExtent());
        const float d2 = Dot(v, v);
        const float r = light.lightType == kLightArea ? data.areaRange : data.m_Range;
        // Taking the larger of distance and box size keeps a light inside a big object from
        // lighting all of it at full strength. With squared extent 400 and range 10 this gives
        // 1/101, which the next step scales by 100/400 to about 0.0025.
        float a = 1.0f / (1.0f + 25.0f * std::max(d2, e2) / (r * r));
        if (e2 > r * r)
            a *= r * r / e2;
        color = ColorRGBAf(color.r * a, color.g * a, color.b * a, color.a * a);
    }
    SphericalHarmonicsL2 harmonics;
    std::memcpy(harmonics.sh, sh, sizeof(harmonics.sh));
    harmonics.AddDirectionalLight(direction, color.r * weight, color.g * weight, color.b * weight);
    std::memcpy(sh, harmonics.sh, sizeof(harmonics.sh));
}

size_t SetupObjectLights(dynamic_array<uint8_t>& buffer, const LightImportancePair* pairs, int32_t count,
                         const ActiveLights& lights, const RenderNode& node, bool hasOffscreen,
                         const ForwardLightSettings& settings)
{
    const bool lightmapped = (settings.flags & kForwardLightLightmapped) != 0;
    const bool vertexLit = (settings.flags & kForwardLightVertexLit) != 0;
    // 1. Candidates: off-screen lights only light vertex-lit objects.
    dynamic_array<LightImportancePair> filtered(kMemTempAlloc);
    if (!vertexLit && hasOffscreen)
    {
        for (int32_t i = 0; i < count; ++i)
            if (!lights.lights[size_t(pairs[i].lightIndex)].isOffscreen)
                filtered.push_back(pairs[i]);
        // From here on pairs points into filtered, so the indices k, H and j below refer to the
        // reduced list.
        pairs = filtered.data();
        count = int32_t(filtered.size());
    }
    // 2. The record.
    const size_t offset = buffer.size();
    // The new bytes are uninitialised, so each field is set here; the vertex-lit exit keeps these
    // defaults apart from its light count.
    buffer.resize_uninitialized(offset + sizeof(ForwardObjectLights));
    {
        ForwardObjectLights& record = RecordAt(buffer, offset);
        std::memset(record.sh, 0, sizeof(record.sh));
        record.mainLight = nullptr;
        record.pixelLightCount = record.vertexLightCount = 0;
        record.lastPixelLightFade = record.lastVertexLightFade = record.mainLightOcclusion = 1.0f;
    }
    auto light = [&](int32_t k) -> const ActiveLight& { return lights.lights[size_t(pairs[k].lightIndex)]; };
    // 3. Vertex-lit objects: the first eight candidates.
    if (vertexLit)
    {
        const int32_t n = std::min(count, 8);
        for (int32_t k = 0; k < n; ++k)
            AppendPointer(buffer, &light(k));
        RecordAt(buffer, offset).vertexLightCount = n;
        return offset;
    }
    const uint32_t layerBit = node.layer >= 0 && node.layer < 32 ? 1u << node.layer : 0u;
    // 4. The main light.
    const ActiveLight* mainLight = nullptr;
    if (lights.hasMainLight && !lights.lights.empty() && (lights.lights[0].cullingMask & layerBit) != 0 &&
        !lights.lights[0].hasCookie)
        mainLight = &lights.lights[0];
    // 5. SH start.
    float sh[27] = {};
    // Probe-lit objects start from zero because their probe coefficients are added near the end;
    // starting from ambient as well would count both.
    if ((settings.flags & kForwardLightProbes) == 0 && settings.ambientSH != nullptr)
        std::memcpy(sh, settings.ambientSH, sizeof(sh));
    dynamic_array<const ActiveLight*> pixel(kMemTempAlloc), vertex(kMemTempAlloc);
    int32_t H = -1;
    const bool noAdditional = (settings.flags & kForwardLightNoAdditionalLights) != 0;
    const bool noPixel = (settings.flags & kForwardLightNoAdditionalPixelLights) != 0;
    if (!noAdditional)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            const ActiveLight& L = light(k);
            // a. Already the main light.
            if (&L == &lights.lights[0] && mainLight != nullptr && !(lightmapped && L.lightmapBakeType == 0))
                continue;
            // b. A directional light becomes the main light when there is none.
            if (mainLight == nullptr && L.renderMode != kLightRenderModeNotImportant &&
                L.lightType == kLightDirectional && !L.hasCookie && !(lightmapped && L.lightmapBakeType == 0))
            {
                mainLight = &L;
                continue;
            }
            // c. Pixel or vertex.
            bool perPixel;
            // Important lights ignore the limit but still use it up: with a limit of 4 and five
            // important lights, all five are per pixel and later automatic lights are not.
            if (L.renderMode == kLightRenderModeImportant)
                perPixel = !noPixel;
            else if (L.renderMode == kLightRenderModeNotImportant)
                perPixel = false;
            else
                perPixel = int32_t(pixel.size()) < settings.pixelLightLimit && !noPixel;
            if (perPixel)
            {
                pixel.push_back(&L);
                // H remembers the candidate that filled the limit, provided it was an automatic
                // light. Otherwise it stays -1 and the pixel fade stays 1.
                if (L.renderMode != kLightRenderModeImportant &&
                    int32_t(pixel.size()) == settings.pixelLightLimit)
                    H = k;
                continue;
            }
            // e. Per vertex or SH.
            if (lightmapped)
                continue;
            // Directional lights go straight to SH; local ones do so only after earlier candidates
            // have filled the four vertex places.
            if (L.lightType == kLightDirectional || vertex.size() == 4)
                AddLightToSH(node.worldAABB, L, sh, 1.0f);
            else
                vertex.push_back(&L);
        }
    }
    float lastPixelFade = 1.0f, lastVertexFade = 1.0f;
    if (!noAdditional)
    {
        // 7. Pixel-light fade.
        const int32_t p = int32_t(pixel.size()), v = int32_t(vertex.size());
        int32_t j = p + v - 1;
        if (H >= 1 && H + 1 < count)
        {
            const float g = pairs[H - 1].key - pairs[H + 1].key;
            // A gap this large normally comes from the render mode bias, not from brightness, so
            // no swap is near.
            if (g < 1000.0f)
            {
                // Nears 0 as the light's key approaches the next one's, just before the two would
                // swap places. Keys 3, 2, 1 give 1/2.001, about 0.5, and keys 3, 1.1, 1 about
                // 0.05. The 0.001 avoids dividing by zero when the keys are equal.
                lastPixelFade = std::clamp((pairs[H].key - pairs[H + 1].key) / (g + 0.001f), 0.0f, 1.0f);
                if (!lightmapped)
                {
                    // The share lost per pixel is picked up elsewhere: by SH for a directional
                    // light, by an additional vertex entry for a local one.
                    const ActiveLight& faded = light(H);
                    if (faded.lightType == kLightDirectional)
                        AddLightToSH(node.worldAABB, faded, sh, 1.0f - lastPixelFade);
                    else
                    {
                        vertex.insert(vertex.begin(), pixel.back());
                        if (vertex.size() > 4)
                            vertex.resize(4);
                        // The insertion pushed out the fourth vertex light, so j steps back by
                        // one: from 7 to 6 with four pixel and four vertex lights.
                        if (v == 4)
                            j = p + v - 2;
                    }
                }
            }
        }
        // 8. Vertex-light fade.
        if (!vertex.empty() && j >= 1 && j + 1 < count)
        {
            const float g = pairs[j - 1].key - pairs[j + 1].key;
            if (g < 1000.0f)
                lastVertexFade = std::clamp((pairs[j].key - pairs[j + 1].key) / (g + 0.001f), 0.0f, 1.0f);
        }
    }
    // 9. Interpolated light probes.
    if ((settings.flags & kForwardLightProbes) != 0 && node.probeData.coefficients != nullptr)
        for (int i = 0; i < 27; ++i)
            sh[i] += node.probeData.coefficients[i];
    for (const ActiveLight* L : pixel)
        AppendPointer(buffer, L);
    for (const ActiveLight* L : vertex)
        AppendPointer(buffer, L);
    // Fetched only now, because the appends above may have moved the buffer's storage.
    ForwardObjectLights& record = RecordAt(buffer, offset);
    std::memcpy(record.sh, sh, sizeof(sh));
    record.mainLight = mainLight;
    record.pixelLightCount = int32_t(pixel.size());
    record.vertexLightCount = int32_t(vertex.size());
    record.lastPixelLightFade = lastPixelFade;
    record.lastVertexLightFade = lastVertexFade;
    return offset;
}
