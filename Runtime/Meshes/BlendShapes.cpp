/*
 * Adds weighted blend-shape deltas to mesh vertices. Both entry points bound the channel count
 * with ActiveChannels, then let ForEachAppliedFrame walk the channels: ForEachFrame turns a
 * channel weight into one or two frame weights, FrameDeltas finds the deltas, and a callback adds
 * them. The entry points differ only in that callback and in their output layout. No state
 * outlives a call, and contributions accumulate, so the output must hold the base values before
 * the first delta is added.
 */
#include "Runtime/Meshes/BlendShapes.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Meshes/BlendShapeData.h"

namespace
{
// Calls apply(frame index, frame weight) for the frames a channel weight selects. Reads no frame or
// full weight outside the channel, nor outside the data's arrays.
template <class Apply>
void ForEachFrame(const BlendShapeData& data, int channelIndex, float weight, Apply apply)
{
    // The negated comparison also rejects a NaN weight, which a plain "at or below" test would let
    // through.
    if (!(weight > kBlendShapeWeightEpsilon))
        return;
    const MeshBlendShapeChannel& channel = data.channels[size_t(channelIndex)];
    const int64_t first = channel.frameIndex;
    const int64_t count = channel.frameCount;
    // A frame needs both a shape and a full weight, so the shorter array sets the limit. The sum
    // below is 64-bit because two large int32 values could overflow.
    const int64_t frames = int64_t(std::min(data.shapes.size(), data.fullWeights.size()));
    if (first < 0 || count <= 0 || first + count > frames)
        return;
    const float* full = data.fullWeights.data() + first;
    if (count == 1 || weight < full[0])
    {
        // With a full weight of 100, a channel weight of 40 gives 0.4. A single frame at channel
        // weight 150 gives 1.5, which ForEachAppliedFrame cuts to 1.
        apply(size_t(first), weight / full[0]);
        return;
    }
    // Stops at the first full weight that reaches the channel weight, which relies on full weights
    // rising along the channel.
    for (int64_t k = 0; k + 1 < count; ++k)
    {
        if (full[k + 1] >= weight)
        {
            // For full weights 50 and 100 and a channel weight of 75, span is 50 and t is 0.5, so
            // each frame gets half. At exactly 50, t is 0 and the second frame is dropped by the
            // epsilon test. Equal full weights would divide by zero, so t becomes 1.
            const float span = full[k + 1] - full[k];
            const float t = span > 0.0f ? (weight - full[k]) / span : 1.0f;
            apply(size_t(first + k), 1.0f - t);
            apply(size_t(first + k + 1), t);
            return;
        }
    }
    // Above the last full weight: the last frame holds.
    apply(size_t(first + count - 1), 1.0f);
}

// Goes through a local copy because target is a byte address inside a vertex, with no promise of
// float alignment.
inline void AddScaled(uint8_t* target, const Vector3f& delta, float weight)
{
    float value[3];
    std::memcpy(value, target, 12);
    value[0] += delta.x * weight;
    value[1] += delta.y * weight;
    value[2] += delta.z * weight;
    std::memcpy(target, value, 12);
}

// The frame's deltas, or an empty range when they lie outside the data.
bool FrameDeltas(const BlendShapeData& data, size_t frame, const BlendShapeVertex*& begin,
                 const BlendShapeVertex*& end)
{
    const MeshBlendShape& shape = data.shapes[frame];
    // Widened to 64 bits so that a large firstVertex plus vertexCount cannot wrap around and pass
    // the test.
    if (uint64_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
        return false;
    begin = data.vertices.data() + shape.firstVertex;
    end = begin + shape.vertexCount;
    return true;
}

// Calls apply(frame, weight, first delta, end of deltas) for every frame the active channels select
// with an effective weight above the epsilon, the weight clamped to 1.
template <class Apply>
void ForEachAppliedFrame(const BlendShapeData& data, const float* weights, int active, Apply apply)
{
    for (int c = 0; c < active; ++c)
        ForEachFrame(data, c, weights[c],
                     [&](size_t frame, float weight)
                     {
                         const BlendShapeVertex* begin;
                         const BlendShapeVertex* end;
                         // The epsilon is tested again on the frame's weight, since blending can
                         // leave one of the two frames with almost nothing.
                         if (weight > kBlendShapeWeightEpsilon && FrameDeltas(data, frame, begin, end))
                             apply(frame, std::min(weight, 1.0f), begin, end);
                     });
}

// Zero when the data or the weights are null, so callers may dereference both once the result is
// above zero. Otherwise the count is held between 0 and the number of channels in the data.
int ActiveChannels(const SkinMeshInfo& info)
{
    if (info.blendShapeData == nullptr || info.blendShapeWeights == nullptr)
        return 0;
    return std::clamp(info.activeBlendShapeCount, 0, int(info.blendShapeData->channels.size()));
}
} // namespace

void ApplyBlendShapes(const SkinMeshInfo& info, void* destination)
{
    if (info.vertexCount <= 0 || info.inStride <= 0 || destination == nullptr || info.inVertices == nullptr)
        return;
    const size_t stride = size_t(info.inStride);
    const uint32_t vertexCount = uint32_t(info.vertexCount);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Copied before the channel count is looked at, so the destination holds complete vertices
    // even when no shape is active.
    std::memcpy(out, info.inVertices, stride * vertexCount);
    const int active = ActiveChannels(info);
    if (active == 0)
        return;
    const BlendShapeData& data = *info.blendShapeData;
    // A normal or tangent takes part only if its 12 bytes end within the stride; otherwise a write
    // would run into the next vertex. Tangents also require normals.
    const bool normals = info.HasNormals() && info.normalOffset + 12 <= stride;
    const bool tangents = normals && info.HasTangents() && info.tangentOffset + 12 <= stride;
    if (stride < 12)
        return;
    ForEachAppliedFrame(
        data, info.blendShapeWeights, active,
        [&](size_t frame, float weight, const BlendShapeVertex* begin, const BlendShapeVertex* end)
        {
            const MeshBlendShape& shape = data.shapes[frame];
            // Chosen per frame, outside the vertex loops. A frame with tangents but no normals
            // moves positions only. The position is taken to lie at offset 0 of the vertex, and
            // each loop skips deltas whose index would write past the destination.
            if (normals && tangents && shape.hasNormals && shape.hasTangents)
            {
                for (const BlendShapeVertex* d = begin; d < end; ++d)
                    if (d->index < vertexCount)
                    {
                        uint8_t* vertex = out + size_t(d->index) * stride;
                        AddScaled(vertex, d->vertex, weight);
                        AddScaled(vertex + info.normalOffset, d->normal, weight);
                        AddScaled(vertex + info.tangentOffset, d->tangent, weight);
                    }
            }
            else if (normals && shape.hasNormals)
            {
                for (const BlendShapeVertex* d = begin; d < end; ++d)
                    if (d->index < vertexCount)
                    {
                        uint8_t* vertex = out + size_t(d->index) * stride;
                        AddScaled(vertex, d->vertex, weight);
                        AddScaled(vertex + info.normalOffset, d->normal, weight);
                    }
            }
            else
            {
                for (const BlendShapeVertex* d = begin; d < end; ++d)
                    if (d->index < vertexCount)
                        AddScaled(out + size_t(d->index) * stride, d->vertex, weight);
            }
        });
}

// Works on four vertices without touching the rest of the mesh, looking each index up in each
// applied frame. The binary search requires a frame's deltas to be sorted by index, and it uses
// one delta per vertex. Returns with the outputs unchanged when no channel is active.
void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t indices[4], float positions[12],
                                    float normals[12])
{
    const int active = ActiveChannels(info);
    if (active == 0)
        return;
    const BlendShapeData& data = *info.blendShapeData;
    const uint32_t vertexCount = info.vertexCount > 0 ? uint32_t(info.vertexCount) : 0;
    ForEachAppliedFrame(
        data, info.blendShapeWeights, active,
        [&](size_t frame, float weight, const BlendShapeVertex* begin, const BlendShapeVertex* end)
        {
            const bool withNormals = info.HasNormals() && data.shapes[frame].hasNormals;
            for (int i = 0; i < 4; ++i)
            {
                if (indices[i] >= vertexCount)
                    continue;
                const BlendShapeVertex* found = std::lower_bound(begin, end, indices[i],
                                                                 [](const BlendShapeVertex& d, uint32_t index)
                                                                 { return d.index < index; });
                // lower_bound gives the first delta at or above the index, so a vertex this frame
                // does not move must be told apart from a match.
                if (found == end || found->index != indices[i])
                    continue;
                // Vertex i = 2 has its x, y and z at elements 2, 6 and 10.
                positions[i] += found->vertex.x * weight;
                positions[4 + i] += found->vertex.y * weight;
                positions[8 + i] += found->vertex.z * weight;
                if (withNormals)
                {
                    normals[i] += found->normal.x * weight;
                    normals[4 + i] += found->normal.y * weight;
                    normals[8 + i] += found->normal.z * weight;
                }
            }
        });
}
