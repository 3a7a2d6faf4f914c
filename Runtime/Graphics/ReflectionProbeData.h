#pragma once
// The reflection-probe records the render loops read: the per-probe arrays of the enabled probes
// (boxes and shader data of cube probes, frames and shader data of card probes) and the default
// blend record, copied as a whole into each camera's SharedRendererScene; and ProbeBlendData, the
// two probes that light one render node with the factor that blends them.
//
// Texture ids here are device texture ids (what the device's texture records hold).
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryLabels.h"

struct CubeProbeShaderData
{
    int32_t textureID = 0;
    Vector4f hdrDecode{0, 0, 0, 0};
    // The world position of the probe's transform.
    Vector3f position{0, 0, 0};
    // 1 when the probe uses box projection, else 0.
    float boxProjection = 0.0f;
    int32_t importance = 0;
};

struct CardProbeFrame
{
    Vector3f position{0, 0, 0};
    // The third axis of the card's transform.
    Vector3f forward{0, 0, 0};
};

struct CardProbeShaderData
{
    // The transform's first and second axes divided by the lossy scale (at least 0.01) on x and y.
    Vector3f axisX{0, 0, 0};
    Vector3f axisY{0, 0, 0};
    int32_t textureID = 0;
    Vector4f hdrDecode{0, 0, 0, 0};
};

struct ProbeBlendEntry
{
    // World space; a box-projected probe's box is grown to contain the node's selection bounds.
    AABB box = AABB::zero;
    int32_t textureID = 0;
    Vector4f hdrDecode{0, 0, 0, 0};
    Vector3f position{0, 0, 0};
    float boxProjection = 0.0f;
};

struct ProbeBlendData
{
    ProbeBlendEntry entries[2];
    // The weight of entry 0 against entry 1 (1: entry 0 only).
    float blendFactor = 0.0f;

    // Zeroes the whole record.
    void Clear() { *this = ProbeBlendData(); }
    bool operator==(const ProbeBlendData& other) const;
    bool operator!=(const ProbeBlendData& other) const { return !(*this == other); }
};

struct ReflectionProbeData
{
    // Empty arrays under the label (the context's under "Renderer").
    explicit ReflectionProbeData(MemLabelId label = kMemRenderer);
    ReflectionProbeData(const ReflectionProbeData& other) = delete;
    // Copies the four arrays (into this record's own storage and label) and the default record.
    ReflectionProbeData& operator=(const ReflectionProbeData& other) = default;
    // Frees the arrays' storage.
    void Free();

    dynamic_array<AABB> cubeBoxes;
    dynamic_array<CubeProbeShaderData> cubeShaderData;
    dynamic_array<CardProbeFrame> cardFrames;
    dynamic_array<CardProbeShaderData> cardShaderData;
    ProbeBlendData defaultBlend;
};
