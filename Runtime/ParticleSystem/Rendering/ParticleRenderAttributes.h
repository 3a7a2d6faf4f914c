#pragma once
// What a geometry job draws of each live particle: its colour and sizes after the render-time
// modules (colour over lifetime, colour by speed, size over lifetime, size by speed), its
// texture-sheet frame and the draw order. The stored particle values are never changed.
//
// Every array holds the live count rounded up to a multiple of four and starts on a 16-byte
// boundary; all of them live in one block allocated per job. Without three sizes, sizeY and sizeZ
// are the very `size` array.
#include <cstddef>
#include <cstdint>

class ParticleArrays;
struct ParticleRenderData;

// One entry of the draw order: the particle index and its key (a float's bit pattern; the list is
// in descending order of the keys read as unsigned integers).
struct ParticleSortPair
{
    uint32_t index;
    uint32_t key;
};

struct ParticleRenderAttributes
{
    uint32_t* color = nullptr;
    float* size = nullptr;
    float* sizeY = nullptr;
    float* sizeZ = nullptr;
    float* frame = nullptr;
    ParticleSortPair* sortOrder = nullptr;
};

// Sets the six pointers for `count` particles (nothing allocated, all null, for 0).
void AllocateParticleRenderAttributes(ParticleRenderAttributes& attributes, size_t count, bool needFrame,
                                      bool uses3DSize, bool needSortOrder);
// Frees the block; a null block is ignored. The pointers become null.
void FreeParticleRenderAttributes(ParticleRenderAttributes& attributes);

// Copies colour and sizes from the particles, then lets the enabled modules of `modules` multiply
// the colours (colour module, then colour by speed) and sizes (size module, then size by speed),
// and the texture-sheet module write the frames when `frame` exists.
void FillParticleRenderAttributes(const ParticleRenderData& modules, const ParticleArrays& particles,
                                  ParticleRenderAttributes& attributes);

// The product of two 8-bit channels divided by 255 with rounding.
inline uint8_t MultiplyColorChannel(uint32_t a, uint32_t b)
{
    const uint32_t product = a * b + 128;
    return uint8_t((product + (product >> 8)) >> 8);
}
