#pragma once
// The value types the animation runtime computes in, as plain data of constant blobs:
//
//   float4        four floats x, y, z, w in one 16-byte, 16-aligned slot
//   float3        x, y, z in a float4 slot; the fourth float is not part of the value
//   xform         translation t (float3), rotation q (quaternion x, y, z, w), scale s (float3),
//                 each in its own slot; identity t (0, 0, 0), q (0, 0, 0, 1), s (1, 1, 1)
//   AffineMatrix  four float4 columns: c0..c2 rotation and scale, c3 translation
//
// The stream form is field by field: 12 bytes for a float3, 16 for a float4, 40 for an xform; the
// vector nodes carry the meta flag 0x200000. The arithmetic on them is in SimdMath.h.
#include <cstddef>
#include <cstdint>

namespace motrix
{
// The meta flag of the vector nodes ("float3", "float4").
constexpr uint32_t kMetaVectorNode = 0x200000;

struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    static const char* GetTypeString() { return "float4"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator==(const float4&, const float4&) = default;
};

struct alignas(16) float3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float unused = 0.0f;
    static const char* GetTypeString() { return "float3"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 12; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator==(const float3& a, const float3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

struct xform
{
    float3 t;
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float3 s{1.0f, 1.0f, 1.0f};
    static const char* GetTypeString() { return "xform"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 40; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator==(const xform&, const xform&) = default;
};
static_assert(sizeof(xform) == 48, "an xform is three 16-byte slots");

struct AffineMatrix
{
    float4 c0{1.0f, 0.0f, 0.0f, 0.0f};
    float4 c1{0.0f, 1.0f, 0.0f, 0.0f};
    float4 c2{0.0f, 0.0f, 1.0f, 0.0f};
    float4 c3{0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(AffineMatrix) == 64, "an affine matrix is four 16-byte columns");
} // namespace motrix
