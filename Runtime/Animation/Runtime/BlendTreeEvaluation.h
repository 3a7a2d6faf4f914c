#pragma once
// Blend tree evaluation: parameter values in, a weight per node, the list of the leaves that got
// weight (with each leaf's speed, mirror, cycle offset and clip playable input) and the weighted
// duration of the tree out.
//
//   input.m_ValuesConstant = controllerConstant->m_Values.Get();
//   input.m_Values = memory->m_Values.Get();
//   EvaluateBlendTree(*tree, input, *output, *workspace, clipLengths);
//   for (BlendTreeLeafOutput* leaf = output->m_Leaves; leaf->m_ClipIndex != -1; ++leaf) ...
//
// Inner nodes blend their children by type (BlendTreeConstant.h): 1D by thresholds, 2D simple
// directional, freeform directional or freeform cartesian by two float parameters, direct by one
// float parameter per child. An inner node whose parameter is missing from the value constant (or
// is no float) gives its children weight 0; a direct child without a parameter has weight 0. Leaf
// durations are the clip's length times the leaf's m_Duration; the tree's duration is their
// weighted sum, renormalised when the weights add up to less than 1, and 1 when they add up to 0.
//
// Everything runs in the caller's workspace and output (ControllerMemory.h); nothing allocates.
// A tree with more nodes than the workspace, or more weighted leaves than the output holds, is
// evaluated as far as they reach.
#include <cstdint>
#include "Runtime/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"

namespace motrix
{
// The lengths in seconds (stop time minus start time) of the controller's clips, by clip index; a
// leaf whose index lies outside has length 0.
struct BlendTreeClipLengths
{
    const float* m_Lengths = nullptr;
    uint32_t m_Count = 0;
};

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const BlendTreeClipLengths& clips);

// The child weights of one inner node of types 0 to 3 at blend value (x, y); y is unused in 1D.
// `childWeights` holds m_ChildCount floats, `pairs` two floats per child.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, float* childWeights, float* pairs, float x,
                              float y);

// 1D weights of `count` children with ascending thresholds at `value`.
void Blend1dWeights(const float* thresholds, uint32_t count, float value, float* weights);
float Blend1dWeight(const float* thresholds, uint32_t count, uint32_t child, float value);

// The 2D weights of `count` children (the data holds at least that many positions, magnitudes,
// neighbour lists and count x count pairs).
void Blend2dSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float* weights, float x,
                                     float y);
void Blend2dFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float* weights,
                                       float* pairs, float x, float y);
void Blend2dFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t count, float* weights,
                                     float* pairs, float x, float y);
// The band term h(i, j) of the freeform directional blend; `pairs` holds each child's (angle,
// radius difference).
float FreeformDirectionalPairWeight(const Blend2dDataConstant& data, uint32_t count, const float* pairs,
                                    uint32_t i, uint32_t j, float x, float y);

// True when the node's 2D data holds what a blend of `count` children reads.
bool Blend2dDataFits(const Blend2dDataConstant* data, uint32_t count, bool freeform);
} // namespace motrix
