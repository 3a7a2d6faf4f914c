#pragma once
// AnimationClipPlayable: the leaf of an animation graph that plays one AnimationClip with its own
// clock. PrepareFrame advances it once per frame (whatever the number of consumers) while it plays
// and sends state machine message 1 on its first non-zero step, 128 otherwise; Evaluate samples the
// clip's muscle constant (ClipEvaluation.h) into the output; CollectClipInfo reports its time window
// for animation events, cycles included.
//
// Texts (warnings): kDurationInherited.
//
// Thread rules: Evaluate on the evaluating thread (the sampling state is the node's own);
// PrepareFrame in the director's walk; the rest on the main thread.
#include <cstdint>
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"

namespace motrix
{
struct ClipEvaluationInput;
struct ClipMuscleConstant;
struct ClipGenericBinding;
struct StateMachineMemory;
} // namespace motrix

namespace ClipPlayableTexts
{
constexpr const char* kDurationInherited =
    "Cannot set duration on AnimationClipPlayable, the duration is inherited from its AnimationClip";
} // namespace ClipPlayableTexts

class AnimationClipPlayable : public AnimationPlayable
{
public:
    static constexpr uint32_t kNoStateMessage = 128;
    static constexpr uint32_t kEnterMessage = 1;
    static constexpr uint32_t kExitMessage = 2;

    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    // Stores the clip; the duration becomes its length (0 for none).
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const { return m_Clip; }

    void SetDuration(double duration) override;
    // previous time = time, time = t.
    void SetTime(double time) override;
    double GetTime() const override { return double(time); }
    void PrepareFrame(const FrameData& frame, Playable* parent) override;
    QorvClass* GetScriptClass() const override;

    int32_t AllocateMemory(const motrix::EvaluationContext& context) override;
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipInfo(float weight, dynamic_array<AnimationClipInfo>& infos) override;
    void ResetMemory() override;
    Object* GetAsset() const override;
    void SetStateMessage(uint32_t flags) override { stateMessage = flags; }

    // The evaluation memory, made by AllocateMemory from the context's clip binding table (the
    // record of this node's clip): the clip's constant, its binding, the sampling state.
    const motrix::ClipMuscleConstant* clipConstant = nullptr;
    const motrix::ClipGenericBinding* clipBinding = nullptr;
    motrix::ClipSamplingState* samplingState = nullptr;
    float time = 0.0f; // seconds
    float previousTime = 0.0f;
    float speed = 1.0f;
    float cycleOffset = 0.0f;
    uint8_t mirror = 0;
    uint8_t useContextDefaults = 1;
    int32_t playPhase = 0; // 0 not started, 1 started this frame, 2 running
    uint32_t stateMessage = kNoStateMessage;
    const motrix::StateMachineMemory* stateMachineMemory = nullptr;
    AnimatorStateInfoWords stateInfo{};
    float timeScale = 1.0f;
    uint8_t outputFlag = 1;
    uint8_t motionTransform = 0;
    uint32_t lastEvaluationCounter = 0;

protected:
    void ReleaseMemory() override;

private:
    // The match target of the frame input: the clip's root (or, humanoid, the body or a goal) at the
    // target's normalized time goes into the motion's target transform.
    void SampleMatchTarget(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                           motrix::RootMotionFrame& motion, const motrix::ClipEvaluationInput& input);
    AnimationClip* m_Clip = nullptr;
};

// A clip playable from the allocator (its flags: script may not change its inputs).
AnimationClipPlayable* CreateClipPlayable(motrix::memory::Allocator& allocator);
