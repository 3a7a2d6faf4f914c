/*
 * Selects the scene's lights by baking mode, hashes what defines each one, and converts them into
 * the kit's light structure. Conversion takes two steps: MakeGILightValues derives linear colour,
 * direction and angles from an engine light, then MakeGIKitLight copies what the type uses and
 * attaches the hash as the id. Both steps return false for light types they do not handle. Spot
 * and point lights also receive a distance falloff table that is computed once and shared.
 */
#include "Runtime/GI/GILightInput.h"
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Light.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// Feeds the bytes with the running hash as the seed.
void FeedLightHash(uint64_t& h1, uint64_t& h2, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &h1, &h2);
}

// Drops differences below about a thousandth, so small float noise in a matrix does not alter the
// hash: 1.2341 and 1.2344 both give 1234.
int32_t RoundThousandths(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

// The engine's attenuation of the squared normalised distance.
float Attenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float base = 1.0f / (1.0f + 25.0f * x);
    // The fade starts at 0.8 of the range, where x is 0.64. The factor (1 - x) / 0.36 is 1 there,
    // so the curve has no jump, and it reaches 0 at x = 1. At x = 0.81 the result is 1 / 21.25 x
    // 0.19 / 0.36, about 0.025.
    return x < 0.64f ? base : base * (1.0f - x) / 0.36f;
}
} // namespace

void CollectGILights(int32_t mask, std::vector<Light*>& out)
{
    out.clear();
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    for (Light* light : manager->GetLights())
    {
        if (light == nullptr || light->IsPersistent() || !light->GetEnabled())
            continue;
        if (!light->GetGameObjectPtr() || !light->GetGameObject().IsActive())
            continue;
        const SharedLightData& data = light->GetLightData();
        // An area light counts as 2 whatever its own setting says.
        const int32_t bake = data.m_Type == kLightArea ? 2 : data.m_Lightmapping;
        // All bits of the light's value must be in the mask: 2 passes a mask of 3, but 3 fails a
        // mask of 2. A value of 0 passes any mask.
        if ((bake & mask) == bake)
            out.push_back(light);
    }
}

Hash128 LightHash(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    uint64_t h1 = 0, h2 = 0;
    FeedLightHash(h1, h2, &data.m_Type, sizeof(data.m_Type));
    Matrix4x4f matrix = data.localToWorld;
    if (data.m_Type == kLightDirectional)
    {
        // The fourth column is the position, which has no effect on a directional light. Clearing
        // it keeps the hash stable when such a light is merely moved.
        matrix.Get(0, 3) = 0.0f;
        matrix.Get(1, 3) = 0.0f;
        matrix.Get(2, 3) = 0.0f;
        matrix.Get(3, 3) = 1.0f;
    }
    int32_t rounded[16];
    for (int i = 0; i < 16; ++i)
        rounded[i] = RoundThousandths(matrix[i]);
    uint64_t m1 = 0, m2 = 0;
    SpookyHash::Hash128(rounded, sizeof(rounded), &m1, &m2);
    const uint64_t matrixHash[2] = {m1, m2};
    FeedLightHash(h1, h2, matrixHash, sizeof(matrixHash));
    FeedLightHash(h1, h2, &data.m_Range, sizeof(float));
    FeedLightHash(h1, h2, &data.m_SpotAngle, sizeof(float));
    FeedLightHash(h1, h2, &data.m_Color, sizeof(float) * 4);
    FeedLightHash(h1, h2, &data.m_Intensity, sizeof(float));
    const float bounce = light.GetBounceIntensity();
    FeedLightHash(h1, h2, &bounce, sizeof(float));
    FeedLightHash(h1, h2, &data.m_Shadows.m_Type, sizeof(int32_t));
    const uint8_t zeros[8] = {};
    // These 16 bytes are the same for all lights, yet they still stir the running hash, so leaving
    // them out would change each result.
    FeedLightHash(h1, h2, zeros, 4);
    FeedLightHash(h1, h2, zeros, 4);
    FeedLightHash(h1, h2, zeros, 8);
    Hash128 result;
    for (int i = 0; i < 8; ++i)
    {
        result.bytes[i] = uint8_t(h1 >> (8 * i));
        result.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return result;
}

bool MakeGILightValues(const Light& light, GILightValues& out)
{
    const SharedLightData& data = light.GetLightData();
    if (data.m_Type == kLightArea || data.m_Type < kLightSpot || data.m_Type > kLightPoint)
        return false;
    const float bounce = light.GetBounceIntensity();
    // A light without bounce is turned down before anything is written, so out keeps its old
    // content.
    if (bounce == 0.0f)
        return false;
    out.type = data.m_Type;
    const float scale = data.m_Intensity * bounce;
    const float colour[4] = {data.m_Color.r, data.m_Color.g, data.m_Color.b, data.m_Color.a};
    // Intensity and bounce scale the gamma-space colour before conversion: 0.5 with intensity 2
    // and bounce 1 converts 1.0. Alpha is scaled but not converted.
    for (int c = 0; c < 3; ++c)
        out.colour[c] = GIGammaToLinear(colour[c] * scale);
    out.colour[3] = colour[3] * scale;
    const Matrix4x4f& m = data.localToWorld;
    // The rotation applied to (0, 0, 1) is the matrix's third column, normalised.
    float z[3] = {m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
    const float length = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    // Dividing by the length removes the object's scale. A column of length zero gives (0, 0, 1)
    // instead of a division by zero.
    for (int c = 0; c < 3; ++c)
        out.direction[c] = length > 0.0f ? z[c] / length : (c == 2 ? 1.0f : 0.0f);
    out.position[0] = m.Get(0, 3);
    out.position[1] = m.Get(1, 3);
    out.position[2] = m.Get(2, 3);
    out.position[3] = 1.0f;
    out.range = data.m_Range;
    // The angles are set for spot lights only; for other types they keep whatever out held, and
    // MakeGIKitLight does not read them.
    if (data.m_Type == kLightSpot)
    {
        const float pi = 3.14159265358979f;
        out.outerAngle = data.m_SpotAngle * pi / 180.0f;
        // Dividing by 360 gives half the cone angle in radians. The inner cone has 0.71875 of the
        // outer tangent: 90 degrees outside gives 2 x atan(0.71875), about 71.4 degrees inside.
        out.innerAngle = 2.0f * std::atan(0.71875f * std::tan(data.m_SpotAngle * pi / 360.0f));
    }
    return true;
}

bool MakeGIKitLight(const Hash128& hash, const GILightValues& values, gikit::Light& out)
{
    static_assert(int32_t(gikit::kLightTypeSpot) == int32_t(kLightSpot) &&
                      int32_t(gikit::kLightTypeDirectional) == int32_t(kLightDirectional) &&
                      int32_t(gikit::kLightTypePoint) == int32_t(kLightPoint),
                  "the kit numbers light types as the engine does");
    if (values.type != kLightDirectional && values.type != kLightSpot && values.type != kLightPoint)
        return false;
    // Starts from the kit's defaults, which then remain in the fields a type skips, such as the
    // direction of a point light or the range of a directional one.
    out = gikit::Light();
    std::memcpy(out.id.bytes, hash.bytes, sizeof(out.id.bytes));
    out.type = values.type;
    for (int c = 0; c < 3; ++c)
        out.colour[c] = values.colour[c];
    if (values.type != kLightPoint)
        for (int c = 0; c < 3; ++c)
            out.direction[c] = values.direction[c];
    if (values.type == kLightDirectional)
        return true;
    for (int c = 0; c < 3; ++c)
        out.position[c] = values.position[c];
    out.range = values.range;
    std::memcpy(out.falloff, GILightFalloffTable(), sizeof(out.falloff));
    if (values.type == kLightSpot)
    {
        out.outerAngle = values.outerAngle;
        out.innerAngle = values.innerAngle;
    }
    return true;
}

const float* GILightFalloffTable()
{
    static_assert(kGILightFalloffSamples == gikit::kLightFalloffSamples, "one sample per kit distance");
    static const float* const kDistances = gikit::kLightFalloffDistances;
    struct Table
    {
        float values[kGILightFalloffSamples];
    };
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid and must not be freed.
    static const Table table = [] {
        Table t{};
        // The distances are squared because Attenuation expects a squared value. The loop fills
        // samples 2 to 14, samples 0 and 1 stay at zero, and sample 15 is set to 1 directly.
        for (int i = 2; i < 15; ++i)
            t.values[i] = Attenuation(kDistances[i] * kDistances[i]);
        t.values[15] = 1.0f;
        return t;
    }();
    return table.values;
}
