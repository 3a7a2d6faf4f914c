#pragma once
// One clip's evaluation into an `EvaluationBuffer`, in the order a clip node runs it: the curves
// sampled at the wrapped previous and current times, root motion from the two samples, the
// generic values through the clip's binding, the humanoid pose, the gravity weight, and the
// additive and loop-blend corrections:
//
//   ClipEvaluationInput input;
//   input.clip = muscleClip;  input.state = state;  input.binding = &binding;
//   input.time = playableTime;  input.previousTime = previousTime;  input.length = clipLength;
//   EvaluateClip(context, params, output, input, temporaryAllocator);
//
// Times are the node's seconds; they become normalized times through the clip's length (0 for a
// length of 0). The curve values and the start, stop and reference arrays come from the
// temporary allocator and go back to it before the call returns.
//
// Thread rules: the clip is read-only; the sampling state and the output belong to the caller's
// evaluation.
#include <cstdint>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"

namespace motrix
{
struct ClipEvaluationInput
{
    // Null: the clip has no muscle data.
    const ClipMuscleConstant* clip = nullptr;
    ClipSamplingState* state = nullptr;
    const ClipGenericBinding* binding = nullptr;
    uint32_t intStride = 4;
    float time = 0.0f;
    float previousTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    uint8_t relativeToStart = 1;
    uint8_t countCyclesFromStart = 0;
    // The curve of the gravity weight, -1 when the clip has none.
    int32_t gravityWeightCurve = -1;
    // Without muscle data: 1 copies the defaults and marks every value present, 0 marks none.
    uint8_t defaultsWithoutClip = 0;
};

// Evaluates the clip into the output's buffer. False, with the output's presence cleared and its
// motion and poses reset, when the temporary allocator cannot serve the curve values.
bool EvaluateClip(const EvaluationContext& context, const EvaluationParams& params, EvaluationOutput& output,
                  const ClipEvaluationInput& input, memory::Allocator& temporary);
} // namespace motrix
