#include "Runtime/ParticleSystem/Rendering/ParticleRenderAttributes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/SizeBySpeedModule.h"

namespace
{
// The random constants of the render-time module passes.
constexpr uint32_t kRandomColorOverLifetime = 0x91A2B3C5u;
constexpr uint32_t kRandomColorBySpeed = 0x5D1E4F27u;
constexpr uint32_t kRandomSizeOverLifetime = 0x2C7B9E13u;
constexpr uint32_t kRandomSheetFrame = 0x7E3A6D59u;

size_t RoundUp4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

uint32_t MultiplyColor(uint32_t packed, ColorRGBA32 by)
{
    ColorRGBA32 c;
    std::memcpy(&c, &packed, 4);
    c = ColorRGBA32(MultiplyColorChannel(c.r, by.r), MultiplyColorChannel(c.g, by.g),
                    MultiplyColorChannel(c.b, by.b), MultiplyColorChannel(c.a, by.a));
    std::memcpy(&packed, &c, 4);
    return packed;
}

float Speed(const ParticleArrays& p, size_t i)
{
    const float x = p.velocity[0][i] + p.animatedVelocity[0][i];
    const float y = p.velocity[1][i] + p.animatedVelocity[1][i];
    const float z = p.velocity[2][i] + p.animatedVelocity[2][i];
    return std::sqrt(x * x + y * y + z * z);
}

// A curve factor never below 0 for a constant curve.
float SizeFactor(const MinMaxCurve& curve, float t, float random)
{
    const float value = curve.Evaluate(t, random);
    return curve.minMaxState == kMMCScalar ? std::max(value, 0.0f) : value;
}
} // namespace

void AllocateParticleRenderAttributes(ParticleRenderAttributes& attributes, size_t count, bool needFrame,
                                      bool uses3DSize, bool needSortOrder)
{
    attributes = ParticleRenderAttributes();
    if (count == 0)
        return;
    const size_t n = RoundUp4(count);
    const size_t floats = n * (2 + (uses3DSize ? 2 : 0) + (needFrame ? 1 : 0));
    const size_t bytes = floats * 4 + (needSortOrder ? n * sizeof(ParticleSortPair) : 0);
    auto* block = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempJobAlloc, kAllocateOptionNone,
                                                          __FILE__, __LINE__));
    size_t offset = 0;
    auto take = [&](size_t size) {
        uint8_t* at = block + offset;
        offset += size;
        return at;
    };
    attributes.color = reinterpret_cast<uint32_t*>(take(n * 4));
    attributes.size = reinterpret_cast<float*>(take(n * 4));
    attributes.sizeY = uses3DSize ? reinterpret_cast<float*>(take(n * 4)) : attributes.size;
    attributes.sizeZ = uses3DSize ? reinterpret_cast<float*>(take(n * 4)) : attributes.size;
    if (needFrame)
        attributes.frame = reinterpret_cast<float*>(take(n * 4));
    if (needSortOrder)
        attributes.sortOrder = reinterpret_cast<ParticleSortPair*>(take(n * sizeof(ParticleSortPair)));
}

void FreeParticleRenderAttributes(ParticleRenderAttributes& attributes)
{
    if (attributes.color != nullptr)
        FreeWithLabel(attributes.color, kMemTempJobAlloc);
    attributes = ParticleRenderAttributes();
}

void FillParticleRenderAttributes(const ParticleRenderData& modules, const ParticleArrays& particles,
                                  ParticleRenderAttributes& attributes)
{
    const size_t count = particles.GetParticleCount();
    if (count == 0 || attributes.color == nullptr)
        return;
    // Whole blocks of four: the particle arrays hold the rounded-up count.
    const size_t n = RoundUp4(count);
    std::memcpy(attributes.color, particles.color.data(), n * 4);
    std::memcpy(attributes.size, particles.size[0].data(), n * 4);
    if (particles.uses3DSize && attributes.sizeY != attributes.size)
    {
        std::memcpy(attributes.sizeY, particles.size[1].data(), n * 4);
        std::memcpy(attributes.sizeZ, particles.size[2].data(), n * 4);
    }

    if (modules.colorModule != nullptr && modules.colorModule->GetEnabled())
        for (size_t i = 0; i < count; ++i)
        {
            const float random = ParticleRandom01(particles.randomSeed[i] + kRandomColorOverLifetime);
            attributes.color[i] = MultiplyColor(
                attributes.color[i], modules.colorModule->gradient.Evaluate(particles.agePercent[i] * 0.01f, random));
        }
    if (modules.colorBySpeedModule != nullptr && modules.colorBySpeedModule->GetEnabled())
        for (size_t i = 0; i < count; ++i)
        {
            const float random = ParticleRandom01(particles.randomSeed[i] + kRandomColorBySpeed);
            const float t = std::clamp(Speed(particles, i), 0.0f, 1.0f);
            attributes.color[i] =
                MultiplyColor(attributes.color[i], modules.colorBySpeedModule->gradient.Evaluate(t, random));
        }
    const bool threeSizes = particles.uses3DSize && attributes.sizeY != attributes.size;
    if (modules.sizeModule != nullptr && modules.sizeModule->GetEnabled())
    {
        const SizeModule& size = *modules.sizeModule;
        for (size_t i = 0; i < count; ++i)
        {
            const float t = particles.agePercent[i] * 0.01f;
            const float random = ParticleRandom01(particles.randomSeed[i] + kRandomSizeOverLifetime);
            attributes.size[i] *= SizeFactor(size.curve, t, random);
            if (threeSizes)
            {
                attributes.sizeY[i] *= SizeFactor(size.separateAxes ? size.y : size.curve, t, random);
                attributes.sizeZ[i] *= SizeFactor(size.separateAxes ? size.z : size.curve, t, random);
            }
        }
    }
    if (modules.sizeBySpeedModule != nullptr && modules.sizeBySpeedModule->GetEnabled())
    {
        float* const sizes[3] = {attributes.size, attributes.sizeY, attributes.sizeZ};
        modules.sizeBySpeedModule->Update(particles.GetView(), sizes, 0, count);
    }
    if (modules.uvModule != nullptr && modules.uvModule->GetEnabled() && attributes.frame != nullptr)
    {
        const UVModule& uv = *modules.uvModule;
        const float frameCount = float(uv.tilesX * uv.tilesY);
        for (size_t i = 0; i < count; ++i)
        {
            const float random = ParticleRandom01(particles.randomSeed[i] + kRandomSheetFrame);
            // The curves count frames; the attribute is the fraction of the sheet.
            float frames = uv.frameOverTime.Evaluate(particles.agePercent[i] * 0.01f, random) * frameCount +
                           uv.startFrame.Evaluate(0.0f, random);
            frames = std::fmod(std::max(frames, 0.0f), frameCount);
            attributes.frame[i] = frames / frameCount;
        }
    }
}
