#include "Runtime/GI/GIEnvironmentInput.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/SpookyHash.h"

namespace
{
constexpr uint32_t kEnvironmentHashTail = 0x47494556; // "GIEV"

void FeedEnvironmentHash(uint64_t& h1, uint64_t& h2, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &h1, &h2);
}

void FeedLinearColour(uint64_t& h1, uint64_t& h2, const ColorRGBAf& colour)
{
    const float values[4] = {GIGammaToLinear(colour.r), GIGammaToLinear(colour.g), GIGammaToLinear(colour.b),
                             colour.a};
    FeedEnvironmentHash(h1, h2, values, sizeof(values));
}

bool HasSkyboxMaterial(const RenderSettings& render)
{
    return render.m_SkyboxMaterial.GetInstanceID() != 0 &&
           Object::IDToPointer(render.m_SkyboxMaterial.GetInstanceID()) != nullptr;
}

void FillFace(std::vector<float>& out, int32_t face, int32_t resolution, const ColorRGBAf& colour, float intensity)
{
    const float linear[3] = {GIGammaToLinear(intensity * colour.r), GIGammaToLinear(intensity * colour.g),
                             GIGammaToLinear(intensity * colour.b)};
    const size_t texels = size_t(resolution) * size_t(resolution);
    for (size_t t = 0; t < texels; ++t)
    {
        float* texel = &out[(size_t(face) * texels + t) * 4];
        texel[0] = linear[0];
        texel[1] = linear[1];
        texel[2] = linear[2];
        texel[3] = 1.0f;
    }
}
} // namespace

Hash128 EnvironmentHash(const RenderSettings* render, const GISettings* gi)
{
    Hash128 result;
    if (render == nullptr || gi == nullptr || !gi->UseRealtimeEnvironmentLighting())
        return result;
    uint64_t h1 = 0, h2 = 0;
    if (render->m_AmbientMode == 0 && HasSkyboxMaterial(*render))
    {
        const int32_t material = render->m_SkyboxMaterial.GetInstanceID();
        FeedEnvironmentHash(h1, h2, &material, sizeof(material));
        float sun[3] = {0.0f, 0.0f, -1.0f};
        if (Object* object = Object::IDToPointer(render->m_Sun.GetInstanceID()))
            if (object->Is<Light>())
            {
                const Matrix4x4f& m = static_cast<Light*>(object)->GetLightData().localToWorld;
                for (int c = 0; c < 3; ++c)
                    sun[c] = -m.Get(c, 2);
            }
        int32_t rounded[3];
        for (int c = 0; c < 3; ++c)
            rounded[c] = int32_t(sun[c] * 1000.0f + 0.5f);
        uint64_t s1 = 0, s2 = 0;
        SpookyHash::Hash128(rounded, sizeof(rounded), &s1, &s2);
        const uint64_t sunHash[2] = {s1, s2};
        FeedEnvironmentHash(h1, h2, sunHash, sizeof(sunHash));
        FeedEnvironmentHash(h1, h2, &render->m_AmbientIntensity, sizeof(float));
    }
    else if (render->m_AmbientMode == 1)
    {
        FeedLinearColour(h1, h2, render->m_AmbientSkyColor);
        FeedLinearColour(h1, h2, render->m_AmbientEquatorColor);
        FeedLinearColour(h1, h2, render->m_AmbientGroundColor);
    }
    else
    {
        const ColorRGBAf& sky = render->m_AmbientSkyColor;
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            FeedLinearColour(h1, h2, sky);
    }
    const float mode = float(render->m_AmbientMode);
    FeedEnvironmentHash(h1, h2, &mode, sizeof(mode));
    FeedEnvironmentHash(h1, h2, &kEnvironmentHashTail, sizeof(kEnvironmentHashTail));
    for (int i = 0; i < 8; ++i)
    {
        result.bytes[i] = uint8_t(h1 >> (8 * i));
        result.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return result;
}

bool BuildEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out)
{
    out.assign(size_t(resolution) * size_t(resolution) * kGIEnvironmentFaces * 4, 0.0f);
    if (render.m_AmbientMode == 0 && HasSkyboxMaterial(render))
        return false;
    if (render.m_AmbientMode == 1)
    {
        const ColorRGBAf* faces[kGIEnvironmentFaces] = {&render.m_AmbientEquatorColor, &render.m_AmbientEquatorColor,
                                                        &render.m_AmbientSkyColor,     &render.m_AmbientGroundColor,
                                                        &render.m_AmbientEquatorColor, &render.m_AmbientEquatorColor};
        for (int32_t face = 0; face < kGIEnvironmentFaces; ++face)
            FillFace(out, face, resolution, *faces[face], 1.0f);
        return true;
    }
    for (int32_t face = 0; face < kGIEnvironmentFaces; ++face)
        FillFace(out, face, resolution, render.m_AmbientSkyColor, 1.0f);
    return true;
}
