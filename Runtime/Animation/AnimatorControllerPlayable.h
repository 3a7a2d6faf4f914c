#pragma once
// AnimatorControllerPlayable: runs an animator controller inside a playable graph. SetController
// builds the controller's runtime records (ControllerMemory.h) and an internal graph:
//
//   controller playable
//     input 0: layer mixer (keeps its layer buffers), one input per layer
//       layer i: motion-set mixer M: current-state mixer C, next-state mixer N, pose playable
//         C and N: k clip playables (k the state machine's clip slot count), then a pose playable
//
// The state machine behaviours are made for the playable by CreateStateMachineBehaviours (the
// animator calls it when it binds the playable) and destroyed with it, or when the controller
// changes.
//
// PrepareFrame (while playing) runs every state machine (StateMachineEvaluation.h), resets the
// triggers that firing transitions tested and sets the layer weights (layer 0 always 1). Scripts
// reach parameters (results: 1 done, 2 another type, 4 no such parameter, 8 no valid controller,
// 16 a setter's parameter is driven by a clip curve), layer and state queries and GotoState.
//
// Texts (warnings): kInvalidController (with the controller's name), kInvalidLayerIndex,
// kGotoStateNotFound, kGotoStateNoStateMachine, kGotoStateSyncedLayer.
//
// Thread rules: PrepareFrame may run on a job worker when CanEvaluateOffMainThread; every other
// operation on the main thread between frames.
#include <cstdint>
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Memory/DynamicArray.h"

class RuntimeAnimatorController;

namespace ControllerPlayableTexts
{
constexpr const char* kInvalidController =
    "The Animator Controller (%s) you have used is not valid. Animations will not play";
constexpr const char* kInvalidLayerIndex = "Invalid Layer Index '%d'";
constexpr const char* kGotoStateNotFound = "Animator.GotoState: State could not be found";
constexpr const char* kGotoStateNoStateMachine = "Animator.GotoState: Cannot find statemachine";
constexpr const char* kGotoStateSyncedLayer = "Calling Animator.GotoState on Synchronize layer";
} // namespace ControllerPlayableTexts

// The controller playable's result for a parameter call without a valid controller.
constexpr int32_t kParameterControllerInvalid = 8;

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    // Which state GetLayerStateInfo reports.
    enum StateInfoKind : int32_t
    {
        kCurrentStateInfo = 0,
        kNextStateInfo = 1,
        kExitStateInfo = 2,
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    const char* GetTypeName() const override { return "AnimatorControllerPlayable"; }
    bool CanEvaluateOffMainThread() const override { return multiThreaded != 0; }
    void PrepareFrame(const FrameData& frame, Playable* parent) override;
    // Stores the state only.
    void SetPlayState(int32_t state) override { playState = state; }
    void ReleaseScriptObject() override;
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    // The layer mixer's result, then every controller value a clip curve drives takes the
    // evaluated value of the same type.
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override;
    // Each layer captures into its layer buffer under its body mask.
    void CapturePose(const motrix::EvaluationContext& context,
                     const motrix::EvaluationBuffer* source) override;
    // The controller's clips; not forwarded.
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void ResetMemory() override;
    // Links the controller's dependents with `dependents`, then forwards.
    void LinkControllerDependents(DependentList& dependents) override;
    Object* GetAsset() const override;
    void DestroySelf(motrix::memory::Allocator& allocator) override;
    // The behaviours of the controller's states, made for this playable (main thread): each one a
    // copy with hide flags 61, except those whose script class is shared between animators, which
    // stay the controller's own; `owner` (the animator) is their first argument. True when the
    // controller is not valid or the behaviours existed, else whether any exists (or an input's
    // answer).
    bool CreateStateMachineBehaviours(Object* owner) override;
    // Destroys the copies at once and forgets every behaviour.
    void DestroyStateMachineBehaviours() override;

    // IStateMachineBehaviourSender: 1 while the controller memory exists.
    int32_t GetStatus() const override { return IsControllerValid() ? 1 : 0; }
    const dynamic_array<PPtr<Object>>& GetBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourDescription& GetBehaviourDescription() const override { return m_Description; }

    // The animator that state machine behaviours receive as their first argument.
    void SetBehaviourAnimator(Object* animator) { m_Dispatch.animator = animator; }
    bool HasStateMachineBehaviours() const { return !m_Behaviours.empty(); }
    // One state message (a single bit of StateMachineMessage) to the behaviours of the state that
    // `info` names on `layer`; true when a behaviour method ran.
    bool SendStateMessage(const AnimatorStateInfoWords& info, int32_t layer, uint32_t message);

    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    bool IsControllerValid() const { return m_Memory != nullptr; }

    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    int32_t GetLayerCount() const;
    bool IsValidLayerIndex(int32_t index) const;
    bool IsInTransition(int32_t layer) const;
    motrix::StateMachineMemory* GetLayerStateMachineMemory(int32_t layer) const;
    bool GetLayerStateInfo(int32_t layer, int32_t which, AnimatorStateInfoWords& info) const;
    // A time of negative infinity means none was given (see the source for the rules).
    void GotoState(uint32_t stateID, int32_t layer, float time, float transitionDuration,
                   float transitionTime, bool fixedTime);
    void MarkFirstEvaluationDone();
    // Once: the memory becomes one packed block of `blockAllocator` (ControllerMemory.h).
    void BakeMemory(motrix::memory::Allocator& blockAllocator);
    // The recorded memory replaces the current one (in its block when it fits) and plays back:
    // PrepareFrame no longer advances the state machines.
    void PlayMemory(const motrix::ControllerMemory& recorded, motrix::memory::Allocator& blockAllocator);
    size_t GetBakedMemorySize() const { return m_BakedSize; }
    // One frame of the state machines with step `dt` (PrepareFrame's work).
    void UpdateStateMachines(float dt);

    const motrix::ControllerConstant* GetConstant() const { return m_Constant; }
    const motrix::ControllerMemory* GetMemory() const { return m_Memory; }
    motrix::ControllerEvaluationState* GetEvaluationState() const { return m_EvaluationState; }
    const motrix::ControllerWorkspace* GetWorkspace() const { return m_Workspace; }
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The motion-set mixer of `motionSet` in state machine `stateMachine`, null when none.
    AnimationMixerPlayable* GetMotionSetMixer(uint32_t stateMachine, uint32_t motionSet) const;

    uint8_t multiThreaded = 1;
    // Set while a recording plays backwards; a new animator speed or the end of playback clears
    // it (the recorder is always offline here, so nothing sets it).
    uint8_t reversePlayback = 0;

private:
    struct MotionSetTable
    {
        AnimationMixerPlayable** mixers = nullptr;
        uint32_t count = 0;
    };
    void SetupController();
    void ReleaseRecords();
    void FreeTables();
    void BuildGraph();
    AnimationMixerPlayable* NewMixer();
    AnimationPosePlayable* NewPose();
    // The value entry of `id` with its type, or the failure code.
    int32_t FindParameter(uint32_t id, uint32_t& type, uint32_t& slot, uint32_t& entry) const;
    // The stored value of the parameter of that id as the kind asks (kFloatType, kInt32Type, or
    // kBoolType for bools and triggers), null with the code of the refusal; a write also refuses
    // a curve-driven parameter.
    void* ParameterValue(uint32_t id, uint32_t kind, bool write, int32_t& code) const;

    RuntimeAnimatorController* m_Controller = nullptr;
    const motrix::ControllerConstant* m_Constant = nullptr;
    motrix::ControllerEvaluationState* m_EvaluationState = nullptr;
    motrix::ControllerMemory* m_Memory = nullptr;
    motrix::ControllerWorkspace* m_Workspace = nullptr;
    // Non-zero while the memory is one packed block of m_BakedAllocator.
    size_t m_BakedSize = 0;
    motrix::memory::Allocator* m_BakedAllocator = nullptr;
    dynamic_array<PPtr<Object>> m_Behaviours{kMemDynamicArray};
    // Parallel to m_Behaviours: 1 for a copy this playable made (and destroys).
    dynamic_array<uint8_t> m_OwnedBehaviours{kMemDynamicArray};
    StateMachineBehaviourDescription m_Description;
    StateMachineBehaviourDispatch m_Dispatch;
    MotionSetTable* m_Tables = nullptr;
    uint32_t m_TableCount = 0;
    dynamic_array<AnimationClip*> m_Clips{kMemDynamicArray};
    dynamic_array<float> m_ClipLengths{kMemDynamicArray};
};
