/*
 * Plays one clip as a graph node with its own clock in seconds. PrepareFrame moves the window from
 * previousTime to time and steps the play phase; Evaluate samples that window into the output
 * buffer, and CollectClipInfo turns the same window into unwrapped clip times for event firing.
 * Both of these depend on clipConstant, which AllocateMemory binds from the context's clip table:
 * until a record for the clip is found, Evaluate writes defaults and no event window is reported.
 */
#include "Runtime/Animation/AnimationClipPlayable.h"
#include <initializer_list>
#include <new>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipEvaluation.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Logging/LogAssert.h"

using namespace motrix;

namespace
{
float ClipLength(const ClipMuscleConstant* constant)
{
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

// A zero-length clip answers 0 instead of dividing by zero; 0.5 seconds of a 2 second clip gives
// 0.25.
float Normalized(float seconds, float length)
{
    return length != 0.0f ? seconds / length : 0.0f;
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable()
{
    flags = kInputsFixed;
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    // A virtual call in a destructor runs this class's override, so the sampling state is freed
    // before the base part goes.
    ReleaseMemory();
}

AnimationClipPlayable* CreateClipPlayable(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationClipPlayable), alignof(AnimationClipPlayable));
    // The node is built in the allocator's memory, so it must be destroyed explicitly and its
    // block given back there, not with plain delete.
    return memory != nullptr ? new (memory) AnimationClipPlayable() : nullptr;
}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    m_Clip = clip;
    // The base version is named because this class's own SetDuration only logs a warning.
    Playable::SetDuration(clip != nullptr ? double(clip->GetLength()) : 0.0);
}

void AnimationClipPlayable::SetDuration(double)
{
    LogMessage(ClipPlayableTexts::kDurationInherited, 0, __FILE__, __LINE__, kLogModeWarning);
}

void AnimationClipPlayable::SetTime(double value)
{
    // The jump stays visible as a window until PrepareFrame next advances: at time 1, SetTime(3)
    // leaves 1 to 3, and a following step of 0.1 makes it 3 to 3.1.
    previousTime = time;
    time = float(value);
}

QorvClass* AnimationClipPlayable::GetScriptClass() const
{
    const AnimationScriptClasses* classes = scriptObject == nullptr ? GetAnimationScriptClasses() : nullptr;
    return classes != nullptr && classes->animationClipPlayable != nullptr
               ? classes->animationClipPlayable
               : AnimationPlayable::GetScriptClass();
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frame, Playable*)
{
    // A node that is not playing keeps its times, phase and state message unchanged.
    if (GetPlayState() == 0)
        return;
    if (frame.evaluationCounter == lastEvaluationCounter)
        return;
    previousTime = time;
    const float step = float(frame.time - frame.previousTime);
    time += timeScale * step;
    lastEvaluationCounter = frame.evaluationCounter;
    // Cleared on every advance, so an enter message lasts one frame unless SetStateMessage sets
    // another afterwards.
    SetStateMessage(kNoStateMessage);
    // Steps of 0, 0.1 and 0.1 give phases 0, 1 and 2, with the enter message on the second only.
    // The unscaled step decides, so a node with timeScale 0 still enters.
    if (playPhase == 1)
        playPhase = 2;
    else if (playPhase == 0 && step != 0.0f)
    {
        SetStateMessage(kEnterMessage);
        playPhase = 1;
    }
}

int32_t AnimationClipPlayable::AllocateMemory(const EvaluationContext& context)
{
    const ClipMuscleConstant* clipOwn = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    if ((m_Clip != nullptr && clipOwn != clipConstant && clipConstant != nullptr) ||
        (m_Clip == nullptr && samplingState != nullptr))
        ResetMemory();
    // A clip given after the node's memory was made (a state entered later) is bound now.
    if ((memoryReady == 0 || clipConstant == nullptr) && clipOwn != nullptr && !clipOwn->m_Clip.IsNull())
    {
        const AnimatorClipBinding* record = nullptr;
        for (uint32_t i = 0; i < context.m_ClipBindingCount && record == nullptr; ++i)
            if (context.m_ClipBindings[i].clip == m_Clip)
                record = &context.m_ClipBindings[i];
        // Without a record clipConstant stays null. The condition above then lets a later call try
        // again, even though memoryReady is already 1.
        if (record != nullptr)
        {
            const Clip& clip = *clipOwn->m_Clip.Get();
            clipBinding = record->binding;
            const uint32_t count =
                context.m_ClipBindingCountsValid != 0 ? record->boundCurveCount : GetClipCurveCount(clip);
            clipConstant = clipOwn;
            samplingState = CreateClipSamplingState(clip, count, allocator);
        }
    }
    memoryReady = 1;
    return 1;
}

void AnimationClipPlayable::ReleaseMemory()
{
    // Only the sampling state is owned here. The constant belongs to the clip and the binding to
    // the context's record, so those pointers are just dropped.
    DestroyClipSamplingState(samplingState, allocator);
    samplingState = nullptr;
    clipConstant = nullptr;
    clipBinding = nullptr;
}

void AnimationClipPlayable::ResetMemory()
{
    ReleaseScriptObject();
}

void AnimationClipPlayable::Evaluate(const EvaluationContext& context, const EvaluationParams& params,
                                     EvaluationOutput& output)
{
    // Set before the buffer check, so the caller gets the flag even when there is nowhere to write
    // values.
    output.m_Flags |= outputFlag;
    EvaluationBuffer* buffer = output.m_Buffer;
    if (buffer == nullptr)
        return;
    // With no clip bound the buffer is still filled, otherwise it would keep whatever it held
    // before.
    if (clipConstant == nullptr)
    {
        if (buffer->m_Presence != nullptr)
        {
            if (useContextDefaults != 0)
                FillPresenceMask(*buffer->m_Presence, 0);
            else
            {
                // The mask is filled first because the copy below goes by it: with every entry
                // set, all the base values are taken.
                FillPresenceMask(*buffer->m_Presence, 1);
                if (params.m_BaseValues != nullptr && buffer->m_Values != nullptr)
                    CopyValuesMasked(*params.m_BaseValues, *buffer->m_Values, *buffer->m_Presence);
            }
        }
        if ((context.m_RootMotion != 0 || context.m_Humanoid != 0) && buffer->m_Motion != nullptr)
            ResetRootMotionFrame(*buffer->m_Motion);
        if (context.m_Humanoid != 0)
        {
            if (buffer->m_Pose != nullptr)
                ResetHumanPose(*buffer->m_Pose);
            if (buffer->m_SecondPose != nullptr)
                ResetHumanPose(*buffer->m_SecondPose);
        }
        return;
    }
    ClipEvaluationInput input;
    input.clip = clipConstant;
    input.state = samplingState;
    input.binding = clipBinding;
    input.time = time;
    input.previousTime = previousTime;
    input.length = ClipLength(clipConstant);
    input.speed = speed;
    input.mirror = mirror;
    input.cycleOffset = cycleOffset;
    input.defaultsWithoutClip = useContextDefaults;
    EvaluateClip(context, params, output, input, allocator);
    // Runs after the main evaluation because it adds the target transform to the motion of the
    // same buffer; a target index of -1 means no target.
    if (params.m_Input != nullptr && params.m_Input->m_TargetIndex != -1 && buffer->m_Motion != nullptr &&
        context.m_Constant != nullptr)
        SampleMatchTarget(context, params, *buffer->m_Motion, input);
    // Velocities hold displacements until the evaluation ends.
    if (buffer->m_Motion != nullptr && (params.m_Input == nullptr || params.m_Input->m_KeepDisplacement == 0))
    {
        RootMotionFrame& motion = *buffer->m_Motion;
        // Scales x, y and z by the frame's delta time: a velocity of 2 over 0.5 seconds becomes a
        // displacement of 1.
        for (float4* v : {&motion.m_Velocity, &motion.m_AngularVelocity})
        {
            v->x *= motion.m_DeltaTime;
            v->y *= motion.m_DeltaTime;
            v->z *= motion.m_DeltaTime;
        }
    }
}

void AnimationClipPlayable::SampleMatchTarget(const EvaluationContext& context,
                                              const EvaluationParams& params, RootMotionFrame& motion,
                                              const ClipEvaluationInput& input)
{
    // The clip sampled at the target's normalized time, into a buffer of this call.
    EvaluationBuffer* target =
        CreateEvaluationBuffer(*context.m_Constant, true, context.m_Humanoid != 0, true, allocator);
    // Without a buffer the motion keeps the target transform it had.
    if (target == nullptr)
        return;
    ClipEvaluationInput at = input;
    // The target time is a fraction of the clip: 0.25 of a 2 second clip samples at 0.5 seconds.
    // Equal times make this a sample of one instant, with no movement between two.
    at.time = params.m_Input->m_TargetTime * input.length;
    at.previousTime = at.time;
    EvaluationOutput targetOutput{target, 0};
    EvaluationParams plain = params;
    // The nested evaluation must not see the frame input that asked for the match; the index is
    // read below from the caller's params.
    plain.m_Input = nullptr;
    if (EvaluateClip(context, plain, targetOutput, at, allocator))
    {
        motion.m_TargetX = target->m_Motion->m_RootX;
        const int32_t index = params.m_Input->m_TargetIndex;
        // Index 1 is the body and 2 to 5 are goals 0 to 3, so 3 reads m_GoalArray[1]. Other
        // indices, and clips that are not humanoid, keep the root set above.
        if (context.m_Humanoid != 0 && target->m_Pose != nullptr && index >= 1 && index <= 5)
            motion.m_TargetX =
                index == 1 ? target->m_Pose->m_RootX : target->m_Pose->m_GoalArray[index - 2].m_X;
    }
    DestroyEvaluationBuffer(target, allocator);
}

void AnimationClipPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationClipPlayable::CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos)
{
    // On the enter or exit frame the window is reported even at weight 0, so events at a state's
    // edges are not lost to blending.
    const bool messaged = stateMessage == kEnterMessage || stateMessage == kExitMessage;
    if (playPhase != 0 && m_Clip != nullptr && clipConstant != nullptr && !m_Clip->m_Events.empty() &&
        (weight > 0.0f || messaged))
    {
        const float length = ClipLength(clipConstant);
        const float effectiveSpeed = stateInfo.speedMultiplier * speed;
        const bool loop = clipConstant->m_LoopTime;
        const float offset = cycleOffset + clipConstant->m_CycleOffset;
        float normalized = 0.0f;
        int32_t previousCycles = 0;
        int32_t cycles = 0;
        float previous = WrapClipTime(Normalized(previousTime, length), clipConstant->m_StartTime,
                                      clipConstant->m_StopTime, offset, loop, effectiveSpeed, normalized,
                                      previousCycles, previousTime < 0.0f);
        float current =
            WrapClipTime(Normalized(time, length), clipConstant->m_StartTime, clipConstant->m_StopTime,
                         offset, loop, effectiveSpeed, normalized, cycles, time < 0.0f);
        // Undoes the wrapping so the window keeps its direction: with length 2, a previous time of
        // 1.9 in cycle 0 and a current time of 0.1 in cycle 1 give 1.9 to 2.1.
        if (cycles > previousCycles && effectiveSpeed > 0.0f)
            current += length * float(cycles - previousCycles);
        else if (cycles < previousCycles && effectiveSpeed < 0.0f)
            current -= length * float(previousCycles - cycles);
        // FireAnimationEvents leaves out an event exactly at the window's start. The small step
        // back brings in an event at the very time the clip starts, such as one at 0.
        if (stateMessage == kEnterMessage)
            previous += effectiveSpeed >= 0.0f ? -0.000001f : 0.000001f;
        else if (stateMessage == kExitMessage && loop && stateMachineMemory != nullptr)
        {
            // The window ends where the state's transition ends.
            const StateMachineMemory& memory = *stateMachineMemory;
            int32_t startCycles = 0;
            float cap = WrapClipTime(memory.m_TransitionStartTime, clipConstant->m_StartTime,
                                     clipConstant->m_StopTime, offset, true, effectiveSpeed, normalized,
                                     startCycles, false);
            // A transition that starts exactly on a cycle's end wraps to 0; it is moved to the end
            // of the cycle, so with length 2 the cap counts from 2.
            if (cap == 0.0f && startCycles > 0)
                cap += length;
            // A fixed transition's duration is in seconds, otherwise it is a fraction of the clip:
            // 0.25 of a 2 second clip adds 0.5.
            cap +=
                memory.m_FixedTransition ? memory.m_TransitionDuration : memory.m_TransitionDuration * length;
            if (current >= cap)
                current = cap;
            // When the whole window lies past the cap both ends become equal, and
            // FireAnimationEvents returns at once on an empty window.
            if (previous > cap)
                previous = cap;
        }
        AnimationClipInfo info;
        info.clip = m_Clip;
        info.weight = weight;
        info.time = current;
        info.previousTime = previous;
        info.speed = effectiveSpeed;
        // Points into this node, so the record must not be used after the node is destroyed.
        info.stateInfo = &stateInfo;
        infos.push_back(info);
    }
    AnimationPlayable::CollectClipInfo(weight, infos);
}
