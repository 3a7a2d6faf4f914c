/*
 * Allocates evaluation buffers and combines animation results into them, either as a weighted mix
 * or as layers applied in order. The weighted mix clears the output to empty sums, lets each node
 * fill one scratch buffer, adds that buffer in scaled by its weight, and then finishes the sums.
 * The layer mix starts from a neutral output and blends each layer over what is already there.
 * Clear, accumulate and finish must run in that order with the same flags and mask, because in
 * between the rotations are unnormalized sums rather than usable quaternions. Masked pose
 * operations share one traversal that pairs each pose part with its mask bit, so a change to the
 * bit layout belongs there.
 */
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include <algorithm>
#include <iterator>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
using namespace math;

namespace
{
const xform kIdentity{};

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    SetFullHumanPoseMask(mask);
    return mask;
}

// Starting point of a weighted sum. The quaternion is all zero, not identity, so that the first
// input is not mixed with a rotation nobody asked for. Scale starts at one because AccumulateXform
// never sums it.
void SetAccumulatorXform(xform& x)
{
    x.t = float3{};
    x.q = float4{0.0f, 0.0f, 0.0f, 0.0f};
    x.s = float3{1.0f, 1.0f, 1.0f, 1.0f};
}

void SetIdentityXform(xform& x)
{
    x.t = float3{};
    x.q = float4{0.0f, 0.0f, 0.0f, 1.0f};
    x.s = float3{1.0f, 1.0f, 1.0f, 1.0f};
}

v4 Lerp(v4 a, v4 b, v4 w)
{
    return _mm_add_ps(a, _mm_mul_ps(w, _mm_sub_ps(b, a)));
}

// A quaternion and its negation are the same rotation, so b is first brought to a's sign. Without
// that, the lerp could take the long way round or pass close to zero, where normalizing means
// nothing.
v4 NLerp(v4 a, v4 b, v4 w)
{
    return QuatNormalize(Lerp(a, QuatAlign(a, b), w));
}

float LerpScalar(float a, float b, float w)
{
    return a + w * (b - a);
}

// The sign of each rotation is chosen against the running sum, so inputs q and -q at 0.5 each add
// up to q instead of cancelling. The result stays unnormalized until FillIdentity runs, and
// output.s is left as it was.
void AccumulateXform(xform& output, const xform& input, v4 w)
{
    Store(output.t, _mm_add_ps(Load(output.t), _mm_mul_ps(w, Load(input.t))));
    const v4 q = Load(output.q);
    Store(output.q, _mm_add_ps(q, _mm_mul_ps(w, QuatAlign(q, Load(input.q)))));
}

// normalize(q + (0, 0, 0, r)).
void FillIdentity(xform& x, v4 r)
{
    // The integer mask keeps only the last lane of r, which is the quaternion's w. For example,
    // (0, 0, 1, 0) summed at weight 0.25 with r = 0.75 gives (0, 0, 0.25, 0.75), normalized to
    // about (0, 0, 0.316, 0.949). With r = 0 this still does the normalizing that the sum needs.
    // Translation needs no such step, since the identity's translation is zero.
    Store(x.q,
          QuatNormalize(_mm_add_ps(Load(x.q), _mm_and_ps(r, _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1))))));
}

void LerpXform(xform& output, const xform& layer, v4 w)
{
    Store(output.t, Lerp(Load(output.t), Load(layer.t), w));
    Store(output.q, NLerp(Load(output.q), Load(layer.q), w));
    Store(output.s, Lerp(Load(output.s), Load(layer.s), w));
}

// Applies the layer as an offset in the output's own frame: its translation is weighted, scaled by
// output.s and rotated by the output's rotation as it was before this call. Scale itself is not
// changed.
void AddXform(xform& output, const xform& layer, float w)
{
    const v4 wv = Splat(w);
    const v4 q = Load(output.q);
    const v4 t =
        _mm_add_ps(Load(output.t), QuatMulVec(q, _mm_mul_ps(Load(output.s), _mm_mul_ps(wv, Load(layer.t)))));
    // Scaling only x, y and z and then normalizing weakens the rotation while keeping its axis. At
    // w = 1 it is exact; at w = 0.5 a 90 degree turn (0, 0, 0.707, 0.707) becomes about (0, 0,
    // 0.447, 0.894), roughly 53 degrees, so the angle does not follow the weight linearly.
    const v4 lq = _mm_mul_ps(Load(layer.q), Set(w, w, w, 1.0f));
    Store(output.t, t);
    Store(output.q, QuatMul(q, QuatNormalize(lq)));
}

// Accumulate, finish, blend and copy all ask this one question, so the group is handled alike in
// each. If accumulate and finish disagreed, summed rotations would be left unnormalized.
bool MotionGroupTakesPart(bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    return rootMotion || (humanoid && mask.Test(kMaskRootBit));
}

// The parts of a human pose, each by its mask bit.
template <class Muscles, class Transform>
void ForEachPosePart(HumanPose& a, const HumanPose* b, const HumanPoseMask& mask, Muscles&& muscles,
                     Transform&& transform)
{
    // When b is null the callbacks receive a null second pointer, so a caller that passes no
    // second pose must supply callbacks that do not read it. The bit is handed over rather than
    // acted on here, since callers differ in what a cleared bit means: keep, or reset to neutral.
    transform(a.m_RootX, b ? &b->m_RootX : nullptr, mask.Test(kMaskRootBit));
    // Each muscle has its own bit, index 0 at bit 1 and index 51 at bit 52, whereas a hand's
    // finger muscles further down share a single bit.
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        muscles(&a.m_DoFArray[i], b ? &b->m_DoFArray[i] : nullptr, 1u, mask.Test(kMaskFirstDoFBit + i));
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        transform(a.m_GoalArray[g].m_X, b ? &b->m_GoalArray[g].m_X : nullptr,
                  mask.Test(kMaskFirstGoalBit + g));
    muscles(a.m_LeftHandPose.m_DoFArray, b ? b->m_LeftHandPose.m_DoFArray : nullptr,
            uint32_t(HandPose::kDoFCount), mask.Test(kMaskLeftHandBit));
    muscles(a.m_RightHandPose.m_DoFArray, b ? b->m_RightHandPose.m_DoFArray : nullptr,
            uint32_t(HandPose::kDoFCount), mask.Test(kMaskRightHandBit));
    // Passing four floats from x covers the whole float3, including its fourth lane, so this
    // relies on the lanes lying next to each other in memory.
    for (uint32_t j = 0; j < HumanPose::kTDoFCount; ++j)
        muscles(&a.m_TDoFArray[j].x, b ? &b->m_TDoFArray[j].x : nullptr, 4u,
                mask.Test(kMaskFirstTDoFBit + j));
}

void ZeroMuscles(HumanPose& pose)
{
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_RightHandPose.m_DoFArray), std::end(pose.m_RightHandPose.m_DoFArray), 0.0f);
    for (float3& t : pose.m_TDoFArray)
        t = float3{};
}
} // namespace

void SetFullHumanPoseMask(HumanPoseMask& mask)
{
    mask.word0 = ~0u;
    mask.word1 = ~0u;
    // Two full words cover bits 0 to 63, and the value 3 sets bits 64 and 65, the last two of the
    // 66.
    mask.word2 = 3u;
}

// Buffers.

EvaluationBuffer* CreateEvaluationBuffer(const ValueArrayConstant& constant, bool rootMotion, bool humanoid,
                                         bool noSecondPose, memory::Allocator& allocator)
{
    void* head = allocator.Allocate(sizeof(EvaluationBuffer), alignof(EvaluationBuffer));
    if (head == nullptr)
        return nullptr;
    // The default initializers leave every member pointer null, so a buffer that is only partly
    // built when a later allocation fails can still be handed to DestroyEvaluationBuffer.
    EvaluationBuffer* buffer = new (head) EvaluationBuffer();
    bool ok = true;
    buffer->m_Values = CreateValueArray(constant, allocator);
    buffer->m_Presence = CreatePresenceMask(constant, allocator);
    ok = buffer->m_Values != nullptr && buffer->m_Presence != nullptr;
    // A humanoid needs the frame even without root motion, because the feet, the match target and
    // the pivot weight live there.
    if (ok && (rootMotion || humanoid))
    {
        void* memory = allocator.Allocate(sizeof(RootMotionFrame), 16);
        ok = memory != nullptr;
        if (ok)
        {
            buffer->m_Motion = new (memory) RootMotionFrame();
            ResetRootMotionFrame(*buffer->m_Motion);
        }
    }
    auto makePose = [&]() -> HumanPose*
    {
        void* memory = allocator.Allocate(sizeof(HumanPose), 16);
        if (memory == nullptr)
            return nullptr;
        HumanPose* pose = new (memory) HumanPose();
        InitHumanPose(*pose);
        return pose;
    };
    // The second pose is tried only after the first has succeeded. For a non-humanoid both
    // pointers stay null, which is why users of a buffer test them before use.
    if (ok && humanoid)
    {
        buffer->m_Pose = makePose();
        ok = buffer->m_Pose != nullptr;
        if (ok && !noSecondPose)
        {
            buffer->m_SecondPose = makePose();
            ok = buffer->m_SecondPose != nullptr;
        }
    }
    if (!ok)
    {
        DestroyEvaluationBuffer(buffer, allocator);
        return nullptr;
    }
    return buffer;
}

// Must be given the allocator that created the buffer. A null buffer is accepted, which lets the
// mixes call this without checking whether their temporary buffer was ever made.
void DestroyEvaluationBuffer(EvaluationBuffer* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    if (buffer->m_Values != nullptr)
        DestroyValueArray(buffer->m_Values, allocator);
    if (buffer->m_Presence != nullptr)
        DestroyPresenceMask(buffer->m_Presence, allocator);
    allocator.Deallocate(buffer->m_Motion);
    allocator.Deallocate(buffer->m_Pose);
    allocator.Deallocate(buffer->m_SecondPose);
    allocator.Deallocate(buffer);
}

// The mask acts differently on the parts. Generic values and their presence are copied whole,
// masked-out fields of the motion frame keep what the destination had, and masked-out pose parts
// are reset to neutral by CopyHumanPoseMasked.
void CopyEvaluationBuffer(const EvaluationBuffer& source, EvaluationBuffer& destination, bool rootMotion,
                          bool humanoid, const HumanPoseMask& mask)
{
    CopyValueArray(*source.m_Values, *destination.m_Values);
    // Destination comes first here, the reverse of CopyValueArray just above.
    CopyPresenceMask(*destination.m_Presence, *source.m_Presence);
    if (source.m_Motion != nullptr && destination.m_Motion != nullptr)
        CopyRootMotionFrame(*destination.m_Motion, *source.m_Motion, rootMotion, humanoid, mask);
    if (humanoid && source.m_Pose != nullptr && destination.m_Pose != nullptr)
    {
        CopyHumanPoseMasked(*destination.m_Pose, *source.m_Pose, mask);
        if (destination.m_SecondPose != nullptr && source.m_SecondPose != nullptr)
            CopyHumanPoseMasked(*destination.m_SecondPose, *source.m_SecondPose, mask);
    }
}

// Root-motion frames.

void ResetRootMotionFrame(RootMotionFrame& frame)
{
    // Also zeroes the delta time, which ClearRootMotionAccumulator leaves alone, and sets identity
    // rotations, so the frame is usable at once without a finishing step.
    frame.m_DeltaTime = 0.0f;
    frame.m_Velocity = float4{};
    frame.m_AngularVelocity = float4{};
    for (xform* x : {&frame.m_MotionX, &frame.m_RootX, &frame.m_StartX, &frame.m_StopX, &frame.m_LeftFootX,
                     &frame.m_RightFootX, &frame.m_TargetX})
        SetIdentityXform(*x);
    frame.m_LeftFootSpeed = frame.m_LeftFootAngularSpeed = 0.0f;
    frame.m_RightFootSpeed = frame.m_RightFootAngularSpeed = 0.0f;
    frame.m_GravityWeight = frame.m_PivotWeight = 0.0f;
}

// Prepares the frame for AccumulateRootMotionFrame. The delta time keeps its value, and
// accumulating does not write it either. The zero foot speeds matter as the floor for the maximum
// taken there.
void ClearRootMotionAccumulator(RootMotionFrame& frame)
{
    frame.m_Velocity = float4{};
    frame.m_AngularVelocity = float4{};
    for (xform* x : {&frame.m_MotionX, &frame.m_RootX, &frame.m_StartX, &frame.m_StopX, &frame.m_LeftFootX,
                     &frame.m_RightFootX, &frame.m_TargetX})
        SetAccumulatorXform(*x);
    frame.m_LeftFootSpeed = frame.m_LeftFootAngularSpeed = 0.0f;
    frame.m_RightFootSpeed = frame.m_RightFootAngularSpeed = 0.0f;
    frame.m_GravityWeight = frame.m_PivotWeight = 0.0f;
}

void AccumulateRootMotionFrame(RootMotionFrame& output, const RootMotionFrame& input, float w,
                               bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    const v4 wv = Splat(w);
    if (MotionGroupTakesPart(rootMotion, humanoid, mask))
    {
        Store(output.m_Velocity, _mm_add_ps(Load(output.m_Velocity), _mm_mul_ps(wv, Load(input.m_Velocity))));
        Store(output.m_AngularVelocity,
              _mm_add_ps(Load(output.m_AngularVelocity), _mm_mul_ps(wv, Load(input.m_AngularVelocity))));
        AccumulateXform(output.m_MotionX, input.m_MotionX, wv);
        AccumulateXform(output.m_RootX, input.m_RootX, wv);
        AccumulateXform(output.m_StartX, input.m_StartX, wv);
        AccumulateXform(output.m_StopX, input.m_StopX, wv);
        output.m_GravityWeight += w * input.m_GravityWeight;
    }
    if (!humanoid)
        return;
    if (mask.Test(kMaskRootBit))
        AccumulateXform(output.m_TargetX, input.m_TargetX, wv);
    if (HasLeftFootGoal(mask))
    {
        AccumulateXform(output.m_LeftFootX, input.m_LeftFootX, wv);
        // The speeds ignore the weight: 2 at weight 0.9 and 5 at weight 0.1 give 5, not an
        // average. Any input that takes part with a weight above zero therefore counts in full.
        output.m_LeftFootSpeed = std::max(output.m_LeftFootSpeed, input.m_LeftFootSpeed);
        output.m_LeftFootAngularSpeed = std::max(output.m_LeftFootAngularSpeed, input.m_LeftFootAngularSpeed);
    }
    if (HasRightFootGoal(mask))
    {
        AccumulateXform(output.m_RightFootX, input.m_RightFootX, wv);
        output.m_RightFootSpeed = std::max(output.m_RightFootSpeed, input.m_RightFootSpeed);
        output.m_RightFootAngularSpeed =
            std::max(output.m_RightFootAngularSpeed, input.m_RightFootAngularSpeed);
    }
    // The pivot weight has no mask bit, so being humanoid is enough for it to take part.
    output.m_PivotWeight += w * input.m_PivotWeight;
}

// Turns the sums into a usable frame. Rotations are topped up with identity and normalized, while
// gravity and pivot weights become averages over the weight that was present. Velocities and
// translations are left as summed, so at a total weight of 0.5 they come out at half strength.
void FinishRootMotionFrame(RootMotionFrame& frame, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                           const float* weightSum)
{
    const float sum = *weightSum;
    // A sum of 0.6 gives r = 0.4. A sum of 1.5 is clamped to r = 0, and normalizing alone then
    // deals with the excess.
    const v4 r = Splat(std::clamp(1.0f - sum, 0.0f, 1.0f));
    if (MotionGroupTakesPart(rootMotion, humanoid, mask))
    {
        // The sum can be zero when the only inputs with positive weight have no node. Dividing
        // then would give NaN, so the cleared value is kept.
        if (sum > 0.0f)
            frame.m_GravityWeight /= sum;
        FillIdentity(frame.m_MotionX, r);
        FillIdentity(frame.m_RootX, r);
        FillIdentity(frame.m_StartX, r);
        FillIdentity(frame.m_StopX, r);
    }
    if (!humanoid)
        return;
    if (mask.Test(kMaskRootBit))
        FillIdentity(frame.m_TargetX, r);
    if (HasLeftFootGoal(mask))
        FillIdentity(frame.m_LeftFootX, r);
    if (HasRightFootGoal(mask))
        FillIdentity(frame.m_RightFootX, r);
    if (sum > 0.0f)
        frame.m_PivotWeight /= sum;
}

// Expects a weight above zero, since it has no test of its own; EvaluateLayerMix skips the others.
// Unlike the weighted sum, this also interpolates scale.
void BlendLayerRootMotionFrame(RootMotionFrame& output, const RootMotionFrame& layer, float w,
                               bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    // From weight 1 up the layer replaces the fields exactly, without lerp rounding, and a larger
    // weight cannot overshoot. The foot speeds are replaced as well, whereas below 1 the larger of
    // the two is kept.
    if (w >= 1.0f)
    {
        CopyRootMotionFrame(output, layer, rootMotion, humanoid, mask);
        return;
    }
    const v4 wv = Splat(w);
    if (MotionGroupTakesPart(rootMotion, humanoid, mask))
    {
        Store(output.m_Velocity, Lerp(Load(output.m_Velocity), Load(layer.m_Velocity), wv));
        Store(output.m_AngularVelocity,
              Lerp(Load(output.m_AngularVelocity), Load(layer.m_AngularVelocity), wv));
        LerpXform(output.m_MotionX, layer.m_MotionX, wv);
        LerpXform(output.m_RootX, layer.m_RootX, wv);
        LerpXform(output.m_StartX, layer.m_StartX, wv);
        LerpXform(output.m_StopX, layer.m_StopX, wv);
        output.m_GravityWeight = LerpScalar(output.m_GravityWeight, layer.m_GravityWeight, w);
    }
    if (!humanoid)
        return;
    if (mask.Test(kMaskRootBit))
        LerpXform(output.m_TargetX, layer.m_TargetX, wv);
    if (HasLeftFootGoal(mask))
    {
        LerpXform(output.m_LeftFootX, layer.m_LeftFootX, wv);
        output.m_LeftFootSpeed = std::max(output.m_LeftFootSpeed, layer.m_LeftFootSpeed);
        output.m_LeftFootAngularSpeed = std::max(output.m_LeftFootAngularSpeed, layer.m_LeftFootAngularSpeed);
    }
    if (HasRightFootGoal(mask))
    {
        LerpXform(output.m_RightFootX, layer.m_RightFootX, wv);
        output.m_RightFootSpeed = std::max(output.m_RightFootSpeed, layer.m_RightFootSpeed);
        output.m_RightFootAngularSpeed =
            std::max(output.m_RightFootAngularSpeed, layer.m_RightFootAngularSpeed);
    }
    output.m_PivotWeight = LerpScalar(output.m_PivotWeight, layer.m_PivotWeight, w);
}

// Fields whose group or bit is off keep the destination's values. The delta time is not copied in
// any case.
void CopyRootMotionFrame(RootMotionFrame& destination, const RootMotionFrame& source, bool rootMotion,
                         bool humanoid, const HumanPoseMask& mask)
{
    if (MotionGroupTakesPart(rootMotion, humanoid, mask))
    {
        destination.m_Velocity = source.m_Velocity;
        destination.m_AngularVelocity = source.m_AngularVelocity;
        destination.m_MotionX = source.m_MotionX;
        destination.m_RootX = source.m_RootX;
        destination.m_StartX = source.m_StartX;
        destination.m_StopX = source.m_StopX;
        destination.m_GravityWeight = source.m_GravityWeight;
    }
    if (!humanoid)
        return;
    if (mask.Test(kMaskRootBit))
        destination.m_TargetX = source.m_TargetX;
    if (HasLeftFootGoal(mask))
    {
        destination.m_LeftFootX = source.m_LeftFootX;
        destination.m_LeftFootSpeed = source.m_LeftFootSpeed;
        destination.m_LeftFootAngularSpeed = source.m_LeftFootAngularSpeed;
    }
    if (HasRightFootGoal(mask))
    {
        destination.m_RightFootX = source.m_RightFootX;
        destination.m_RightFootSpeed = source.m_RightFootSpeed;
        destination.m_RightFootAngularSpeed = source.m_RightFootAngularSpeed;
    }
    destination.m_PivotWeight = source.m_PivotWeight;
}

float4 RootMotionDisplacement(const RootMotionFrame& frame)
{
    return ToFloat4(_mm_mul_ps(Load(frame.m_Velocity), Splat(frame.m_DeltaTime)));
}

// Human poses.

void InitHumanPose(HumanPose& pose)
{
    // Placement new rebuilds the whole object in place, so earlier contents are lost, including
    // the fields ResetHumanPose leaves alone. No destructor runs first, which relies on HumanPose
    // owning nothing that needs releasing.
    new (&pose) HumanPose();
    pose.m_LookAtWeight = float4{};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        SetIdentityXform(goal.m_X);
        goal.m_HintT = float3{};
    }
    SetIdentityXform(pose.m_RootX);
    SetIdentityXform(pose.m_LeftHandPose.m_GrabX);
    SetIdentityXform(pose.m_RightHandPose.m_GrabX);
}

void ResetHumanPose(HumanPose& pose)
{
    SetIdentityXform(pose.m_RootX);
    for (HumanGoal& goal : pose.m_GoalArray)
        SetIdentityXform(goal.m_X);
    ZeroMuscles(pose);
}

// The pose's rotations are zero after this and cannot be used as rotations until FinishHumanPose
// has run.
void ClearHumanPoseAccumulator(HumanPose& pose)
{
    SetAccumulatorXform(pose.m_RootX);
    for (HumanGoal& goal : pose.m_GoalArray)
        SetAccumulatorXform(goal.m_X);
    ZeroMuscles(pose);
}

// Sums every part under the full mask, so masking is left to the nodes, which receive the mask in
// their parameters. The callbacks ignore the bit for the same reason.
void AccumulateHumanPose(HumanPose& output, const HumanPose& input, float w)
{
    const v4 wv = Splat(w);
    ForEachPosePart(
        output, &input, FullMask(),
        [w](float* out, const float* in, uint32_t count, bool)
        {
            for (uint32_t i = 0; i < count; ++i)
                out[i] += w * in[i];
        },
        [wv](xform& out, const xform* in, bool) { AccumulateXform(out, *in, wv); });
}

// Only the root and goal rotations need work. Muscles are neutral at 0, so missing weight already
// pulls them there: 0.8 at a total weight of 0.5 is simply 0.4.
void FinishHumanPose(HumanPose& pose, const float* weightSum)
{
    const v4 r = Splat(std::clamp(1.0f - *weightSum, 0.0f, 1.0f));
    FillIdentity(pose.m_RootX, r);
    for (HumanGoal& goal : pose.m_GoalArray)
        FillIdentity(goal.m_X, r);
}

// With keepRootAndGoals set, the destination keeps its own root and goal transforms and takes only
// the muscle values.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool keepRootAndGoals)
{
    if (!keepRootAndGoals)
    {
        destination.m_RootX = source.m_RootX;
        for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
            destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
    }
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), destination.m_DoFArray);
    std::copy(std::begin(source.m_LeftHandPose.m_DoFArray), std::end(source.m_LeftHandPose.m_DoFArray),
              destination.m_LeftHandPose.m_DoFArray);
    std::copy(std::begin(source.m_RightHandPose.m_DoFArray), std::end(source.m_RightHandPose.m_DoFArray),
              destination.m_RightHandPose.m_DoFArray);
    std::copy(std::begin(source.m_TDoFArray), std::end(source.m_TDoFArray), destination.m_TDoFArray);
}

// A part whose bit is off becomes neutral, zero or identity, instead of keeping the destination's
// value. BlendLayerHumanPose does the opposite and leaves such parts alone, so the two are not
// interchangeable even at weight 1.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    ForEachPosePart(
        destination, &source, mask,
        [](float* out, const float* in, uint32_t count, bool set)
        {
            for (uint32_t i = 0; i < count; ++i)
                out[i] = set ? in[i] : 0.0f;
        },
        [](xform& out, const xform* in, bool set)
        {
            if (set)
                out = *in;
            else
                SetIdentityXform(out);
        });
}

// Passes no second pose, so both callbacks leave their input pointer unread.
void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachPosePart(
        pose, nullptr, mask,
        [](float* out, const float*, uint32_t count, bool set)
        {
            if (!set)
                std::fill(out, out + count, 0.0f);
        },
        [](xform& out, const xform*, bool set)
        {
            if (!set)
                SetIdentityXform(out);
        });
}

void BlendLayerHumanPose(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    // Written as a negated comparison so that a NaN weight also returns here instead of spreading
    // through the pose.
    if (!(w > 0.0f))
        return;
    const v4 wv = Splat(w);
    const bool copy = w >= 1.0f;
    ForEachPosePart(
        output, &layer, mask,
        [w, copy](float* out, const float* in, uint32_t count, bool set)
        {
            if (!set)
                return;
            // At weight 0.25, an output of 0.2 and a layer value of 1.0 give 0.75 * 0.2 + 0.25 *
            // 1.0 = 0.4. From weight 1 up the layer's value is taken as it is.
            for (uint32_t i = 0; i < count; ++i)
                out[i] = copy ? in[i] : (1.0f - w) * out[i] + w * in[i];
        },
        [wv, copy](xform& out, const xform* in, bool set)
        {
            if (!set || in == nullptr)
                return;
            if (copy)
                out = *in;
            else
                LerpXform(out, *in, wv);
        });
}

// The weight is not capped at 1 as in BlendLayerHumanPose: a weight of 2 adds the muscle offsets
// twice.
void AddLayerHumanPose(HumanPose& output, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    ForEachPosePart(
        output, &layer, mask,
        [w](float* out, const float* in, uint32_t count, bool set)
        {
            if (!set)
                return;
            for (uint32_t i = 0; i < count; ++i)
                out[i] += w * in[i];
        },
        [w](xform& out, const xform* in, bool set)
        {
            if (set && in != nullptr)
                AddXform(out, *in, w);
        });
}

// Mixes.

namespace
{
// Leaves the generic values and their presence mask to the caller, which must set the mask itself.
void ResetOutputMotionAndPoses(const EvaluationContext& context, EvaluationBuffer& buffer)
{
    if ((context.m_RootMotion || context.m_Humanoid) && buffer.m_Motion != nullptr)
        ResetRootMotionFrame(*buffer.m_Motion);
    if (context.m_Humanoid)
    {
        if (buffer.m_Pose != nullptr)
            ResetHumanPose(*buffer.m_Pose);
        if (buffer.m_SecondPose != nullptr)
            ResetHumanPose(*buffer.m_SecondPose);
    }
}
} // namespace

void EvaluateWeightedMix(const EvaluationContext& context, const EvaluationParams& params,
                         EvaluationOutput& output, const MixInput* inputs, size_t inputCount,
                         memory::Allocator& temporary)
{
    EvaluationBuffer& out = *output.m_Buffer;
    // Counts positive weights whether or not the input has a node. The pointer ends on the last
    // one found, so it identifies the input only when the count is exactly one.
    size_t collected = 0;
    const MixInput* single = nullptr;
    for (size_t i = 0; i < inputCount; ++i)
        if (inputs[i].weight > 0.0f)
        {
            ++collected;
            single = &inputs[i];
        }
    if (collected == 0)
    {
        FillPresenceMask(*out.m_Presence, 0);
        ResetOutputMotionAndPoses(context, out);
        return;
    }
    // The comparison is exact because only a weight of 1 leaves nothing to fill in. A lone input
    // at 0.5 must take the long path to be mixed with the defaults and identity.
    if (collected == 1 && single->weight == 1.0f)
    {
        if (single->node != nullptr)
            single->node->Evaluate(context, params, output);
        return;
    }
    const bool rootMotion = context.m_RootMotion != 0;
    const bool humanoid = context.m_Humanoid != 0;
    const HumanPoseMask mask = params.m_HumanMask != nullptr ? *params.m_HumanMask : FullMask();
    ValueWeightArray* weights = CreateValueWeights(*context.m_Constant, temporary);
    EvaluationBuffer* scratch = CreateEvaluationBuffer(*context.m_Constant, rootMotion, humanoid,
                                                       context.m_NoSecondPose != 0, temporary);
    if (weights == nullptr || scratch == nullptr)
    {
        // Without scratch memory the mix produces nothing.
        DestroyValueWeights(weights, temporary);
        DestroyEvaluationBuffer(scratch, temporary);
        FillPresenceMask(*out.m_Presence, 0);
        ResetOutputMotionAndPoses(context, out);
        return;
    }
    ClearPresenceMask(*out.m_Presence);
    if ((rootMotion || humanoid) && out.m_Motion != nullptr)
        ClearRootMotionAccumulator(*out.m_Motion);
    if (humanoid)
    {
        if (out.m_Pose != nullptr)
            ClearHumanPoseAccumulator(*out.m_Pose);
        if (out.m_SecondPose != nullptr)
            ClearHumanPoseAccumulator(*out.m_SecondPose);
    }
    // Summed again from the inputs that really evaluate. Two inputs at 0.5, one of them without a
    // node, give 0.5, so half of each rotation is then filled with identity.
    float sum = 0.0f;
    for (size_t i = 0; i < inputCount; ++i)
    {
        const MixInput& input = inputs[i];
        if (!(input.weight > 0.0f) || input.node == nullptr)
            continue;
        const float w = input.weight;
        sum += w;
        // One scratch buffer serves all inputs in turn, so each result must be added to the output
        // before the next node runs. The flags start at 0 for each node and are merged afterwards.
        EvaluationOutput scratchOutput{scratch, 0};
        input.node->Evaluate(context, params, scratchOutput);
        output.m_Flags |= scratchOutput.m_Flags;
        AccumulateValues(*out.m_Values, *weights, *out.m_Presence, *scratch->m_Values, *scratch->m_Presence,
                         w);
        // The scratch frame needs no null test, because the scratch buffer was created with these
        // same two flags. The second pose is tested on both sides, since the output buffer may
        // have been created with a different setting from the context's.
        if ((rootMotion || humanoid) && out.m_Motion != nullptr)
            AccumulateRootMotionFrame(*out.m_Motion, *scratch->m_Motion, w, rootMotion, humanoid, mask);
        if (humanoid)
        {
            if (out.m_Pose != nullptr)
                AccumulateHumanPose(*out.m_Pose, *scratch->m_Pose, w);
            if (out.m_SecondPose != nullptr && scratch->m_SecondPose != nullptr)
                AccumulateHumanPose(*out.m_SecondPose, *scratch->m_SecondPose, w);
        }
    }
    // An additive result is an offset, where missing weight means no change, so no defaults are
    // passed to fill it.
    FinishAccumulatedValues(*out.m_Values, *out.m_Presence, *weights,
                            params.m_Additive ? nullptr : context.m_DefaultValues);
    if ((rootMotion || humanoid) && out.m_Motion != nullptr)
        FinishRootMotionFrame(*out.m_Motion, rootMotion, humanoid, mask, &sum);
    if (humanoid)
    {
        if (out.m_Pose != nullptr)
            FinishHumanPose(*out.m_Pose, &sum);
        if (out.m_SecondPose != nullptr)
            FinishHumanPose(*out.m_SecondPose, &sum);
    }
    DestroyValueWeights(weights, temporary);
    DestroyEvaluationBuffer(scratch, temporary);
}

void EvaluateLayerMix(const EvaluationContext& context, const EvaluationParams& params,
                      EvaluationOutput& output, const LayerInput* layers, size_t layerCount,
                      bool keepsLayerBuffers, memory::Allocator& temporary)
{
    EvaluationBuffer& out = *output.m_Buffer;
    const bool rootMotion = context.m_RootMotion != 0;
    const bool humanoid = context.m_Humanoid != 0;
    const HumanPoseMask paramsMask = params.m_HumanMask != nullptr ? *params.m_HumanMask : FullMask();
    // Points at layer 0's live array rather than a copy. Later layers see what layer 0 wrote in
    // this pass because the loop runs in order; if layer 0 is skipped, they see whatever its
    // buffer already held.
    const ValueArray* baseValues = keepsLayerBuffers && layerCount > 0 && layers[0].buffer != nullptr
                                       ? layers[0].buffer->m_Values
                                       : nullptr;
    auto layerParams = [&](const LayerInput& layer)
    {
        // Works on a copy, so one layer's settings cannot leak into the next or back to the
        // caller. A human mask that is null in both places stays null, which nodes read as full.
        EvaluationParams p = params;
        p.m_Additive = layer.additive;
        p.m_HumanMask = layer.humanMask != nullptr ? layer.humanMask : params.m_HumanMask;
        p.m_BaseValues = baseValues;
        return p;
    };
    if (layerCount == 0)
    {
        FillPresenceMask(*out.m_Presence, 0);
        ResetOutputMotionAndPoses(context, out);
        return;
    }
    if (layerCount == 1)
    {
        const LayerInput& layer = layers[0];
        const EvaluationParams p = layerParams(layer);
        const HumanPoseMask mask = layer.humanMask != nullptr ? *layer.humanMask : paramsMask;
        if (layer.node != nullptr)
            layer.node->Evaluate(context, p, output);
        // Masks are applied before the copy below, so the layer's kept buffer receives the masked
        // result.
        if (layer.valueMask != nullptr)
            IntersectPresenceMask(*out.m_Presence, *layer.valueMask);
        if (humanoid && out.m_Pose != nullptr)
            ApplyHumanPoseMask(*out.m_Pose, mask);
        if (keepsLayerBuffers && layer.buffer != nullptr)
            CopyEvaluationBuffer(out, *layer.buffer, rootMotion, humanoid, mask);
        return;
    }
    // Until the inversion at the end, the output's presence mask holds the opposite of its final
    // meaning: a bit still 1 after the last layer becomes 0. A return from between the two must
    // therefore set the mask itself, as the failed allocation below does.
    FillPresenceMask(*out.m_Presence, 1);
    ResetOutputMotionAndPoses(context, out);
    EvaluationBuffer* shared = nullptr;
    if (!keepsLayerBuffers)
    {
        shared = CreateEvaluationBuffer(*context.m_Constant, rootMotion, humanoid,
                                        context.m_NoSecondPose != 0, temporary);
        if (shared == nullptr)
        {
            FillPresenceMask(*out.m_Presence, 0);
            return;
        }
    }
    const Human* human = context.m_Avatar != nullptr ? context.m_Avatar->m_Human.Get() : nullptr;
    for (size_t a = 0; a < layerCount; ++a)
    {
        const LayerInput& layer = layers[a];
        const float w = layer.weight;
        EvaluationBuffer* buffer = keepsLayerBuffers ? layer.buffer : shared;
        // Rejects zero, negative and NaN weights. A skipped layer is not evaluated, so a buffer
        // kept for it retains its earlier contents.
        if (!(w > 0.0f) || layer.node == nullptr || buffer == nullptr)
            continue;
        const EvaluationParams p = layerParams(layer);
        EvaluationOutput layerOutput{buffer, 0};
        layer.node->Evaluate(context, p, layerOutput);
        output.m_Flags |= layerOutput.m_Flags;
        // Narrows the mask in the layer's buffer itself, so a kept buffer stays masked after the
        // mix.
        if (layer.valueMask != nullptr)
            IntersectPresenceMask(*buffer->m_Presence, *layer.valueMask);
        BlendLayerValues(*context.m_DefaultValues, *buffer->m_Values, *buffer->m_Presence, w,
                         layer.additive != 0, *out.m_Values, *out.m_Presence);
        // A copy, because the hand bits may be cleared further down without affecting the layer's
        // own mask.
        HumanPoseMask mask = layer.humanMask != nullptr ? *layer.humanMask : paramsMask;
        // Additive layers leave root motion alone. For the others, a layer with its root-motion
        // flag off can still change the motion group when the evaluation is humanoid and the root
        // bit is set.
        if (!layer.additive && (humanoid || rootMotion) && out.m_Motion != nullptr &&
            buffer->m_Motion != nullptr)
            BlendLayerRootMotionFrame(*out.m_Motion, *buffer->m_Motion, w, layer.rootMotion && rootMotion,
                                      humanoid, mask);
        if (humanoid && out.m_Pose != nullptr && buffer->m_Pose != nullptr)
        {
            // Without a human description, or without that hand in it, the layer's finger muscles
            // are left out of the blend and the output keeps its own.
            if (human == nullptr || !human->m_HasLeftHand)
                mask.Set(kMaskLeftHandBit, false);
            if (human == nullptr || !human->m_HasRightHand)
                mask.Set(kMaskRightHandBit, false);
            // The two functions share one signature, so the same choice serves both poses.
            auto blend = layer.additive ? &AddLayerHumanPose : &BlendLayerHumanPose;
            blend(*out.m_Pose, *buffer->m_Pose, w, mask);
            // The second pose follows the root bit: a layer that masks out the root leaves it
            // entirely unchanged, muscles included.
            if (out.m_SecondPose != nullptr && buffer->m_SecondPose != nullptr && mask.Test(kMaskRootBit))
                blend(*out.m_SecondPose, *buffer->m_SecondPose, w, mask);
        }
    }
    // Still null when the layers keep their own buffers, which the call accepts.
    DestroyEvaluationBuffer(shared, temporary);
    InvertPresenceMask(*out.m_Presence);
}
} // namespace motrix
