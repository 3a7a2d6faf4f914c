#pragma once
// What one animation evaluation fills, and the blends mixers build from it:
//
//   EvaluationBuffer* buffer = CreateEvaluationBuffer(constant, rootMotion, humanoid, noSecondPose, a);
//   EvaluateWeightedMix(context, params, output, inputs, inputCount, temporaryAllocator);
//   EvaluateLayerMix(context, params, output, layers, layerCount, keepsLayerBuffers, temporaryAllocator);
//   DestroyEvaluationBuffer(buffer, a);
//
// An `EvaluationBuffer` holds generic values with their presence mask, a `RootMotionFrame` (root
// motion or humanoid) and one or two `HumanPose`s (humanoid; the second unless the context turns
// it off), each owned by the buffer and taken from one animation allocator.
//
// `HumanPoseMask` bits: 0 the root, 1-52 the body muscles, 53-56 the goals (left foot, right foot,
// left hand, right hand), 57 and 58 the left and right finger muscles, 59-65 the translation
// degrees of freedom. In a `RootMotionFrame` the motion group (delta time up to the stop root
// transform, and the gravity weight) takes part in an operation when the root-motion flag is set,
// or the humanoid flag and bit 0; the human group only when humanoid: the match-target transform
// under bit 0, each foot's transform and speeds under bits 53 and 54, the pivot weight.
//
// Weighted sums add rotations sign-aligned to the running sum and fill the weight missing to 1
// with the identity when they finish; layers override (lerp and nlerp, or a copy at weight 1) or
// add (rotations composed, translations in the output's frame). Foot speeds combine by maximum.
// Muscle values, in the pose operations, are the body and finger muscles and the translation
// degrees of freedom; no operation but InitHumanPose touches the look-at, the goals' weights and
// hints or the hands' grab values.
//
// Thread rules: a buffer belongs to one evaluation; contexts are read-only while a graph evaluates.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/HumanPoseMask.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace motrix
{
namespace memory
{
class Allocator;
}
struct AvatarConstant;

constexpr uint32_t kHumanPoseMaskBitCount = HumanPoseMask::kBitCount;
constexpr uint32_t kMaskRootBit = 0;
constexpr uint32_t kMaskFirstDoFBit = 1;
constexpr uint32_t kMaskFirstGoalBit = 53;
constexpr uint32_t kMaskLeftFootBit = 53;
constexpr uint32_t kMaskRightFootBit = 54;
constexpr uint32_t kMaskLeftHandBit = 57;
constexpr uint32_t kMaskRightHandBit = 58;
constexpr uint32_t kMaskFirstTDoFBit = 59;

void SetFullHumanPoseMask(HumanPoseMask& mask);
inline bool HasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskLeftFootBit);
}
inline bool HasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskRightFootBit);
}

struct RootMotionFrame
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_MotionX;
    xform m_RootX;
    xform m_StartX;
    xform m_StopX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float m_LeftFootSpeed = 0.0f;
    float m_LeftFootAngularSpeed = 0.0f;
    float m_RightFootSpeed = 0.0f;
    float m_RightFootAngularSpeed = 0.0f;
    float m_GravityWeight = 0.0f;
    float m_PivotWeight = 0.0f;
    xform m_TargetX;
};

struct EvaluationBuffer
{
    ValueArray* m_Values = nullptr;
    ValuePresenceMask* m_Presence = nullptr;
    RootMotionFrame* m_Motion = nullptr;
    HumanPose* m_Pose = nullptr;
    HumanPose* m_SecondPose = nullptr;
};

struct ClipGenericBinding;

// One clip's binding in an animator's clip binding table: the clip (an AnimationClip), the number of
// its curves the binding reaches, and the binding data.
struct AnimatorClipBinding
{
    const void* clip = nullptr;
    uint32_t boundCurveCount = 0;
    const ClipGenericBinding* binding = nullptr;
};

// Read-only for every evaluation of a graph.
struct EvaluationContext
{
    // The animator's clip binding table; the bound counts are used only when they are valid.
    const AnimatorClipBinding* m_ClipBindings = nullptr;
    uint32_t m_ClipBindingCount = 0;
    uint8_t m_ClipBindingCountsValid = 0;
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_DefaultValues = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    uint8_t m_RootMotion = 0;
    uint8_t m_Humanoid = 0;
    uint8_t m_NoSecondPose = 0;
};

struct AvatarFrameInput;

struct EvaluationParams
{
    // The animator's frame input (delta time, match target, keep-displacement); null for none.
    const AvatarFrameInput* m_Input = nullptr;
    uint8_t m_Additive = 0;
    // Null counts as the full mask.
    const HumanPoseMask* m_HumanMask = nullptr;
    const ValueArray* m_BaseValues = nullptr;
};

struct EvaluationOutput
{
    EvaluationBuffer* m_Buffer = nullptr;
    uint8_t m_Flags = 0;
};

// An evaluating node of a graph: fills the output's buffer and ORs its own flags into it.
class EvaluationNode
{
public:
    virtual void Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                          EvaluationOutput& output) = 0;

protected:
    ~EvaluationNode() = default;
};

struct MixInput
{
    // Null: the input contributes nothing and its weight is not counted.
    EvaluationNode* node = nullptr;
    float weight = 0.0f;
};

struct LayerInput
{
    EvaluationNode* node = nullptr;
    float weight = 0.0f;
    uint8_t rootMotion = 0;
    uint8_t additive = 0;
    const ValuePresenceMask* valueMask = nullptr;
    // Null: the parameters' mask.
    const HumanPoseMask* humanMask = nullptr;
    // The layer's own buffer when the mixer keeps one per layer.
    EvaluationBuffer* buffer = nullptr;
};

// Buffers. Null when an allocation fails (nothing is left allocated).
EvaluationBuffer* CreateEvaluationBuffer(const ValueArrayConstant& constant, bool rootMotion, bool humanoid,
                                         bool noSecondPose, memory::Allocator& allocator);
void DestroyEvaluationBuffer(EvaluationBuffer* buffer, memory::Allocator& allocator);
void CopyEvaluationBuffer(const EvaluationBuffer& source, EvaluationBuffer& destination, bool rootMotion,
                          bool humanoid, const HumanPoseMask& mask);

// Root-motion frames.
void ResetRootMotionFrame(RootMotionFrame& frame);
void ClearRootMotionAccumulator(RootMotionFrame& frame);
void AccumulateRootMotionFrame(RootMotionFrame& output, const RootMotionFrame& input, float w,
                               bool rootMotion, bool humanoid, const HumanPoseMask& mask);
void FinishRootMotionFrame(RootMotionFrame& frame, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                           const float* weightSum);
void BlendLayerRootMotionFrame(RootMotionFrame& output, const RootMotionFrame& layer, float w,
                               bool rootMotion, bool humanoid, const HumanPoseMask& mask);
void CopyRootMotionFrame(RootMotionFrame& destination, const RootMotionFrame& source, bool rootMotion,
                         bool humanoid, const HumanPoseMask& mask);
// Velocity × delta time.
float4 RootMotionDisplacement(const RootMotionFrame& frame);

// Human poses.
void InitHumanPose(HumanPose& pose);
void ResetHumanPose(HumanPose& pose);
void ClearHumanPoseAccumulator(HumanPose& pose);
void AccumulateHumanPose(HumanPose& output, const HumanPose& input, float w);
void FinishHumanPose(HumanPose& pose, const float* weightSum);
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool keepRootAndGoals);
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask);
void BlendLayerHumanPose(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask);
void AddLayerHumanPose(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask);

// The mixer's evaluation: inputs with a weight above 0 summed by weight, the missing weight filled
// from the context's defaults (not when additive) and the identity; one input of weight exactly 1
// evaluates straight into the output. The temporary allocator serves one weight array and buffer.
void EvaluateWeightedMix(const EvaluationContext& context, const EvaluationParams& params,
                         EvaluationOutput& output, const MixInput* inputs, size_t inputCount,
                         memory::Allocator& temporary);
// The layer mixer's evaluation: layers in order over the reset output, overriding or adding under
// their value and human masks; a single layer evaluates straight into the output and gets its
// masks whatever its weight. With `keepsLayerBuffers` each layer evaluates into its own buffer
// and layer 0's values are the base values; otherwise one temporary buffer serves every layer.
void EvaluateLayerMix(const EvaluationContext& context, const EvaluationParams& params,
                      EvaluationOutput& output, const LayerInput* layers, size_t layerCount,
                      bool keepsLayerBuffers, memory::Allocator& temporary);
} // namespace motrix
