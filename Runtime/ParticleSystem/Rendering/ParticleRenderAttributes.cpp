/*
 * Builds the working copy of colours, sizes, sheet frames and draw order that one geometry job
 * reads. The allocate function carves all arrays out of one block, the fill function copies the
 * stored values in and lets the enabled modules rewrite them in place, and the free function
 * returns the block. Allocation must come first, because filling does nothing while the colour
 * pointer is null.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderAttributes.h"
#include <cstring>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"

namespace
{
size_t RoundUp4(size_t n)
{
    // Adding 3 and clearing the low two bits gives the next multiple of four: 5 becomes 8, 8 stays
    // 8 and 0 stays 0.
    return (n + 3) & ~size_t(3);
}
} // namespace

void AllocateParticleRenderAttributes(ParticleRenderAttributes& attributes, size_t count, bool needFrame,
                                      bool uses3DSize, bool needSortOrder)
{
    attributes = ParticleRenderAttributes();
    if (count == 0)
        return;
    const size_t n = RoundUp4(count);
    // Colour and X size always take a slot; Y and Z add two, the frame one. Five particles with
    // three sizes and a frame give n = 8 and 40 values, so 160 bytes, and a sort order adds 8
    // pairs of 8 bytes.
    const size_t floats = n * (2 + (uses3DSize ? 2 : 0) + (needFrame ? 1 : 0));
    const size_t bytes = floats * 4 + (needSortOrder ? n * sizeof(ParticleSortPair) : 0);
    auto* block = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempJobAlloc, kAllocateOptionNone,
                                                          __FILE__, __LINE__));
    size_t offset = 0;
    // Each slice is a multiple of 16 bytes, since n is a multiple of four and an element is 4 or 8
    // bytes, so every array keeps the block's alignment.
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
    // The colours are the first slice, so their address is that of the whole block.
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
    // Both sides must have three sizes: with aliased pointers these copies would overwrite the X
    // sizes.
    if (particles.uses3DSize && attributes.sizeY != attributes.size)
    {
        std::memcpy(attributes.sizeY, particles.size[1].data(), n * 4);
        std::memcpy(attributes.sizeZ, particles.size[2].data(), n * 4);
    }

    if (modules.colorModule != nullptr && modules.colorModule->GetEnabled())
        modules.colorModule->Apply(particles, attributes.color);
    if (modules.colorBySpeedModule != nullptr && modules.colorBySpeedModule->GetEnabled())
        modules.colorBySpeedModule->Apply(particles, attributes.color);
    // Without three sizes the Y and Z pointers are the X array: the passes then touch X only.
    float* const sizes[3] = {attributes.size, attributes.sizeY, attributes.sizeZ};
    if (modules.sizeModule != nullptr && modules.sizeModule->GetEnabled())
        modules.sizeModule->Apply(particles, sizes);
    if (modules.sizeBySpeedModule != nullptr && modules.sizeBySpeedModule->GetEnabled())
        modules.sizeBySpeedModule->Apply(particles, sizes);
    if (modules.uvModule != nullptr && modules.uvModule->GetEnabled() && attributes.frame != nullptr)
        modules.uvModule->EvaluateFrames(particles, attributes.frame);
}
