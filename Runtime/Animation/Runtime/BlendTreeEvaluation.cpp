/*
 * Spreads a weight of 1 from the root of a blend tree down to its leaves in one forward walk over
 * the node array. EvaluateBlendTree reads an inner node's parameters, has DirectWeights or
 * ComputeBlendChildWeights fill the child weights, and multiplies them by the node's own weight;
 * leaves that end up with weight go into the output list. The weight functions do not check array
 * sizes, so ComputeBlendChildWeights checks them first and falls back to zeros. Node weights,
 * child weights and pair values live in the caller's workspace, and the last two are overwritten
 * node after node, so two evaluations must not share a workspace at the same time.
 */
#include "Runtime/Animation/Runtime/BlendTreeEvaluation.h"
#include <cmath>
#include "Runtime/Animation/Runtime/ValueArray.h"

namespace motrix
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

bool IsZero(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

void Fill(float* weights, uint32_t count, float value)
{
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = value;
}

// Weights divided by their sum; 1/n each when the sum is not positive.
void Normalize(float* weights, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    // Dividing by a sum of 0 would give no finite weights, hence the equal shares. Otherwise {1,
    // 3} becomes {0.25, 0.75}.
    if (sum <= 0.0f)
    {
        Fill(weights, count, 1.0f / float(count));
        return;
    }
    const float inverse = 1.0f / sum;
    for (uint32_t i = 0; i < count; ++i)
        weights[i] *= inverse;
}

// The float parameter `id`; false when it is absent or no float.
bool ReadFloat(const BlendTreeInput& input, uint32_t id, float& value)
{
    // The constant maps the id to an entry, and the entry's m_Index is the position among the
    // floats, not among all values. The type must be tested before that index is used, because an
    // entry of another type counts in another array.
    const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0 || input.m_Values == nullptr)
        return false;
    const ValueConstant& entry = input.m_ValuesConstant->m_ValueArray[size_t(index)];
    const float* floats = input.m_Values->m_FloatValues.Get();
    if (entry.m_Type != kFloatType || floats == nullptr || entry.m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = floats[entry.m_Index];
    return true;
}

void DirectWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input, float* weights)
{
    const uint32_t count = node.m_ChildCount;
    // Children beyond the ids that the data holds keep this 0, as do all children when there is no
    // data.
    Fill(weights, count, 0.0f);
    const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
    if (data == nullptr)
        return;
    const uint32_t* ids = data->m_ChildBlendEventIDArray.Get();
    // The node and its direct data store separate child counts; the smaller one bounds the reads
    // of ids, and a missing id array counts as none.
    const uint32_t known = ids != nullptr ? (data->m_ChildCount < count ? data->m_ChildCount : count) : 0;
    float sum = 0.0f;
    for (uint32_t c = 0; c < known; ++c)
    {
        float value = 0.0f;
        if (ids[c] == kNoBlendEvent || !ReadFloat(input, ids[c], value))
            value = 0.0f;
        weights[c] = value > 0.0f ? value : 0.0f;
        sum += value;
    }
    // Weights are scaled down only, never up: {1, 1} becomes {0.5, 0.5}, while {0.25, 0.25} stays
    // as it is and leaves the node's share partly unused.
    if (data->m_NormalizedBlendValues && sum > 1.0f)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t c = 0; c < count; ++c)
            weights[c] *= inverse;
    }
}
} // namespace

// Child i has a tent-shaped weight: 1 at its own threshold, falling linearly to 0 at the
// thresholds next to it. With thresholds {0, 1, 3} and value 2, child 0 gets 0, child 1 gets (2 -
// 3) / (1 - 3) = 0.5 and child 2 gets (2 - 1) / (3 - 1) = 0.5. The thresholds must ascend and
// count must be at least 1, because t[0] and t[count - 1] are read at once.
float Blend1dWeight(const float* t, uint32_t count, uint32_t i, float value)
{
    // Clamping to the outer thresholds lets the first or last child hold full weight beyond the
    // range, where the slope would otherwise go on past 1.
    float v = value;
    if (v < t[0])
        v = t[0];
    if (v > t[count - 1])
        v = t[count - 1];
    if (v >= t[i])
    {
        if (i == count - 1)
            return 1.0f;
        if (t[i + 1] < v)
            return 0.0f;
        const float denominator = t[i] - t[i + 1];
        // Equal thresholds mean that v lies on both of them, and the quotient would be 0 / 0.
        return denominator == 0.0f ? 1.0f : (v - t[i + 1]) / denominator;
    }
    if (i == 0)
        return 1.0f;
    if (v < t[i - 1])
        return 0.0f;
    const float denominator = t[i] - t[i - 1];
    return denominator == 0.0f ? 1.0f : (v - t[i - 1]) / denominator;
}

void Blend1dWeights(const float* thresholds, uint32_t count, float value, float* weights)
{
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = Blend1dWeight(thresholds, count, i, value);
}

// Finds the nearest child direction on each side of the blend point and writes the point as a * A
// + b * B; what a and b leave of 1 goes to the centre. With children (0, 1), (1, 0) and (0, 0) and
// the point (0.25, 0.5), A is (0, 1) and B is (1, 0), which gives a = 0.5, b = 0.25 and 0.25 for
// the centre child.
void Blend2dSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float* weights, float x,
                                     float y)
{
    Fill(weights, count, 0.0f);
    // Zero children must leave here, since the shares below divide by count.
    if (count < 2)
    {
        if (count == 1)
            weights[0] = 1.0f;
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    int32_t centre = -1;
    // The origin has no direction to search by, so the first child at the centre takes everything,
    // or all children share equally when none is there.
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < count && centre < 0; ++i)
            if (IsZero(positions[i]))
                centre = int32_t(i);
        if (centre >= 0)
            weights[centre] = 1.0f;
        else
            Fill(weights, count, 1.0f / float(count));
        return;
    }
    int32_t sideA = -1, sideB = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& c = positions[i];
        if (IsZero(c))
        {
            // Two children at the centre leave every weight 0.
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(c.x * c.x + c.y * c.y);
        const float dx = c.x / length, dy = c.y / length;
        // The sign of the cross product tells on which side of the child's direction the point
        // lies. The dot product ranks the children of one side: the point is the same for all of
        // them and the directions have length 1, so the largest dot means the smallest angle. A
        // child exactly on the line goes to side A.
        const float cross = dx * y - dy * x;
        const float dot = dx * x + dy * y;
        if (cross <= 0.0f)
        {
            if (dot > bestA)
            {
                bestA = dot;
                sideA = int32_t(i);
            }
        }
        else if (dot > bestB)
        {
            bestB = dot;
            sideB = int32_t(i);
        }
    }
    // Stays 1 when no pair of sides is found, so the weights still add up to 1 through the centre
    // child or the equal shares below.
    float centreShare = 1.0f;
    // Two sides on one line through the centre span nothing: the centre takes the share.
    const float denominator = sideA >= 0 && sideB >= 0 ? Cross(positions[sideA].x, positions[sideA].y,
                                                               positions[sideB].x, positions[sideB].y)
                                                       : 0.0f;
    if (denominator != 0.0f)
    {
        const Vector2f& A = positions[sideA];
        const Vector2f& B = positions[sideB];
        // Cramer's rule for a * A + b * B = (x, y); the denominator is the determinant and was
        // tested above.
        float a = Cross(x, y, B.x, B.y) / denominator;
        float b = Cross(A.x, A.y, x, y) / denominator;
        const float rest = 1.0f - a - b;
        // The point lies beyond the line from A to B, so the pair is scaled back to a sum of 1. In
        // the example above, the point (1, 1) gives a = b = 1, which becomes 0.5 each with nothing
        // for the centre.
        if (rest < 0.0f)
        {
            const float sum = a + b;
            a /= sum;
            b /= sum;
            centreShare = 0.0f;
        }
        else if (rest > 1.0f)
        {
            a = b = 0.0f;
            centreShare = 1.0f;
        }
        else
        {
            centreShare = rest;
        }
        weights[sideA] = a;
        weights[sideB] = b;
    }
    if (centre >= 0)
    {
        // Added, not assigned, as is the share in the other branch: that one runs over the two
        // sides too and must keep the weights they already have.
        weights[centre] += centreShare;
    }
    else
    {
        const float share = centreShare / float(count);
        for (uint32_t i = 0; i < count; ++i)
            weights[i] += share;
    }
}

namespace
{
// The band term h(i, j) from raw arrays: `pairs` holds each child's (angle, radius difference),
// `pair` is the pair vector and `k` the inverse average magnitude of (i, j).
inline float PairWeight(bool centreI, bool centreJ, const float* pairs, uint32_t i, uint32_t j,
                        const Vector2f& pair, float k, bool atOrigin)
{
    const float ai = pairs[2 * i], ri = pairs[2 * i + 1];
    float s, l;
    // A child at the centre has no direction, so the stored pair angle cannot be used when i or j
    // is one; the other child's angle to the blend point takes its place.
    if (centreI)
    {
        s = ai;
        l = pairs[2 * j];
    }
    else if (centreJ)
    {
        s = l = ai;
    }
    else if (pair.x == 0.0f)
    {
        s = l = 0.0f;
    }
    else if (atOrigin)
    {
        s = l = pair.x;
    }
    else
    {
        s = ai;
        l = pair.x;
    }
    const float denominator = l * l + pair.y * pair.y;
    // A degenerate pair bounds nothing.
    if (denominator == 0.0f)
        return 1.0f;
    return 1.0f - (s * l + pair.y * k * ri) / denominator;
}
} // namespace

// Gives the band of a single pair. `pairs` must already be filled for the same (x, y), in the way
// Blend2dFreeformDirectionalWeights does it.
float FreeformDirectionalPairWeight(const Blend2dDataConstant& data, uint32_t count, const float* pairs,
                                    uint32_t i, uint32_t j, float x, float y)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const size_t pair = size_t(count) * j + i;
    return PairWeight(IsZero(positions[i]), IsZero(positions[j]), pairs, i, j,
                      data.m_ChildPairVectorArray.Get()[pair], data.m_ChildPairAvgMagInvArray.Get()[pair],
                      x == 0.0f && y == 0.0f);
}

// Works in two passes: the first stores the signed angle and radius difference of each child, the
// second takes the smallest band over a child's neighbours. The passes cannot be merged, because
// the band of (i, j) may read the angle of a child j that comes after i.
void Blend2dFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float* weights,
                                       float* pairs, float x, float y)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairInverse = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.Get();
    const float length = std::sqrt(x * x + y * y);
    const bool atOrigin = x == 0.0f && y == 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& c = positions[i];
        float angle = 0.0f;
        if (length != 0.0f && !IsZero(c))
        {
            float cosine = (c.x * x + c.y * y) / (std::sqrt(c.x * c.x + c.y * c.y) * length);
            // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would
            // then return NaN, which would spread through the sum into every weight.
            cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
            angle = std::acos(cosine);
            // acos gives no sign; the cross product makes the angle negative when the point lies
            // clockwise of the child.
            if (c.x * y - c.y * x < 0.0f)
                angle = -angle;
        }
        pairs[2 * i] = angle;
        pairs[2 * i + 1] = length - magnitudes[i];
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool centreI = IsZero(positions[i]);
        // The starting weight falls with the angle even without neighbours: 1 straight ahead, 0.5
        // at a right angle, 0 on the opposite side.
        float w = 1.0f - std::fabs(pairs[2 * i]) / kPi;
        const uint32_t* list = neighbours[i].m_NeighborArray.Get();
        const uint32_t listCount = list != nullptr ? neighbours[i].m_NeighborCount : 0;
        for (uint32_t n = 0; n < listCount; ++n)
        {
            const uint32_t j = list[n];
            if (j >= count)
                continue;
            // The row is the neighbour and the column the child: with three children, the pair (1,
            // 2) is at 3 * 2 + 1 = 7.
            const size_t pair = size_t(count) * j + i;
            const float h = PairWeight(centreI, IsZero(positions[j]), pairs, i, j, pairVectors[pair],
                                       pairInverse[pair], atOrigin);
            // The weight is a minimum, so no later neighbour could raise it again.
            if (h <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = h < w ? h : w;
        }
        weights[i] = w;
        sum += w;
    }
    if (sum <= 0.0f)
    {
        Fill(weights, count, 1.0f / float(count));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        weights[i] /= sum;
}

// Like the directional blend, but the offsets are plain x and y differences, and the weight starts
// at 1 because no angle takes part. An offset of (1, 0) with pair vector (2, 0) and k = 0.25 gives
// a band of 1 - 2 * 0.25 = 0.5.
void Blend2dFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t count, float* weights,
                                     float* pairs, float x, float y)
{
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        pairs[2 * i] = x - positions[i].x;
        pairs[2 * i + 1] = y - positions[i].y;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        float w = 1.0f;
        const uint32_t* list = neighbours[i].m_NeighborArray.Get();
        for (uint32_t n = 0; list != nullptr && n < neighbours[i].m_NeighborCount; ++n)
        {
            const uint32_t j = list[n];
            // The child itself bounds nothing, and an index past the children would read outside
            // the position and pair arrays.
            if (j == i || j >= count)
                continue;
            const Vector2f& v = data.m_ChildPairVectorArray[size_t(count) * j + i];
            const float k = data.m_ChildPairAvgMagInvArray[size_t(count) * j + i];
            const float h = 1.0f - (pairs[2 * i] * v.x + pairs[2 * i + 1] * v.y) * k;
            if (h < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = h < w ? h : w;
        }
        weights[i] = w;
    }
    Normalize(weights, count);
}

bool Blend2dDataFits(const Blend2dDataConstant* data, uint32_t count, bool freeform)
{
    if (data == nullptr || data->m_ChildPositionArray.IsNull() || data->m_ChildPositionCount < count)
        return false;
    if (!freeform)
        return true;
    // Computed in 64 bits: 65536 children squared would wrap to 0 in 32 bits and let any pair
    // array pass.
    const uint64_t pairs = uint64_t(count) * count;
    return !data->m_ChildMagnitudeArray.IsNull() && data->m_ChildMagnitudeCount >= count &&
           !data->m_ChildPairVectorArray.IsNull() && data->m_ChildPairVectorCount >= pairs &&
           !data->m_ChildPairAvgMagInvArray.IsNull() && data->m_ChildPairAvgMagInvCount >= pairs &&
           !data->m_ChildNeighborListArray.IsNull() && data->m_ChildNeighborListCount >= count;
}

void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, float* childWeights, float* pairs, float x,
                              float y)
{
    const uint32_t count = node.m_ChildCount;
    // Direct nodes do not belong here; they take the default branch and get zeros.
    // EvaluateBlendTree sends them to DirectWeights instead.
    switch (node.m_BlendType)
    {
    case kBlend1d:
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        if (data != nullptr && !data->m_ChildThresholdArray.IsNull() && data->m_ChildThresholdCount >= count)
        {
            Blend1dWeights(data->m_ChildThresholdArray.Get(), count, x, childWeights);
            return;
        }
        break;
    }
    case kBlend2dSimpleDirectional:
        if (Blend2dDataFits(node.m_Blend2dData.Get(), count, false))
        {
            Blend2dSimpleDirectionalWeights(*node.m_Blend2dData.Get(), count, childWeights, x, y);
            return;
        }
        break;
    case kBlend2dFreeformDirectional:
        if (Blend2dDataFits(node.m_Blend2dData.Get(), count, true))
        {
            Blend2dFreeformDirectionalWeights(*node.m_Blend2dData.Get(), count, childWeights, pairs, x, y);
            return;
        }
        break;
    case kBlend2dFreeformCartesian:
        if (Blend2dDataFits(node.m_Blend2dData.Get(), count, true))
        {
            Blend2dFreeformCartesianWeights(*node.m_Blend2dData.Get(), count, childWeights, pairs, x, y);
            return;
        }
        break;
    default:
        break;
    }
    // Data that does not describe the node's children blends none of them.
    Fill(childWeights, count, 0.0f);
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const BlendTreeClipLengths& clips)
{
    // The output is reused, so old entries are cleared first; a reader that stops at clip index -1
    // must not run into leaves of an earlier evaluation.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_Leaves[i].m_ClipIndex = -1;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount =
        tree.m_NodeArray.IsNull()
            ? 0
            : (tree.m_NodeCount < workspace.m_NodeCount ? tree.m_NodeCount : workspace.m_NodeCount);
    if (nodeCount == 0)
    {
        output.m_Duration = 1.0f;
        return;
    }
    float* nodeWeights = workspace.m_NodeWeights;
    float* childWeights = workspace.m_ChildWeights;
    // The workspace keeps the weights of its last use. A node that no parent reaches stays at 0
    // and is not listed as a leaf.
    Fill(nodeWeights, nodeCount, 0.0f);
    nodeWeights[0] = 1.0f;

    float duration = 0.0f;
    float weightSum = 0.0f;
    uint32_t leafCount = 0;
    uint32_t listed = 0;
    // One pass is enough because a parent stands before its children, so a node's weight is final
    // when the walk reaches it.
    for (uint32_t u = 0; u < nodeCount; ++u)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[u].Get();
        if (node == nullptr)
            continue;
        if (!node->IsLeaf())
        {
            const uint32_t* children = node->m_ChildIndices.Get();
            const uint32_t count = children != nullptr ? node->m_ChildCount : 0;
            // Children are nodes of the tree: more than the tree holds is no blend this workspace
            // can hold either.
            if (count == 0 || count > nodeCount)
                continue;
            if (node->m_BlendType == kBlendDirect)
            {
                DirectWeights(*node, input, childWeights);
            }
            else
            {
                float x = 0.0f, y = 0.0f;
                const bool needsY = node->m_BlendType != kBlend1d;
                // The second parameter is looked up only for types that need it, so a 1D node
                // works without one.
                if (ReadFloat(input, node->m_BlendEventID, x) &&
                    (!needsY || ReadFloat(input, node->m_BlendEventYID, y)))
                    ComputeBlendChildWeights(*node, childWeights, workspace.m_ChildPairs, x, y);
                else
                    Fill(childWeights, count, 0.0f);
            }
            for (uint32_t c = 0; c < count; ++c)
                if (children[c] < nodeCount && children[c] > u)
                    nodeWeights[children[c]] = childWeights[c] * nodeWeights[u];
            continue;
        }
        const float weight = nodeWeights[u];
        if (weight > 0.0f && listed < output.m_Capacity)
        {
            // A clip without a known length adds nothing to the duration, but its weight still
            // counts in weightSum.
            const float length = node->m_ClipID < clips.m_Count && clips.m_Lengths != nullptr
                                     ? clips.m_Lengths[node->m_ClipID]
                                     : 0.0f;
            BlendTreeLeafOutput& leaf = output.m_Leaves[listed++];
            leaf.m_Weight = weight;
            leaf.m_ClipIndex = int32_t(node->m_ClipID);
            leaf.m_Speed = node->m_Duration != 0.0f ? 1.0f / node->m_Duration : 1.0f;
            leaf.m_CycleOffset = node->m_CycleOffset;
            leaf.m_Mirror = node->m_Mirror ? 1 : 0;
            // Counts leaves of weight 0 as well, so a leaf keeps its input index while the weights
            // change. Three leaves weighted 0, 0.5 and 0.5 list the last two with inputs 1 and 2.
            leaf.m_InputIndex = leafCount;
            duration += std::fabs(length * node->m_Duration) * weight;
            weightSum += weight;
        }
        ++leafCount;
    }
    // A single leaf of 2 seconds at weight 0.5 adds up to 1, and dividing by 0.5 gives back 2.
    // Sums above 1, which direct nodes can produce, are not divided.
    if (weightSum == 0.0f)
        duration = 1.0f;
    else if (weightSum < 1.0f)
        duration /= weightSum;
    output.m_Duration = duration;
}
} // namespace motrix
