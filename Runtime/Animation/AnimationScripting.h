#pragma once
// The animation module's side of the script bindings and of animation events.
//
// AnimationModuleScripting (IAnimationScripting): the operations of VexelEngine.Animation,
// AnimationState and AnimationClip on the module's legacy components, states and clips, published
// in EngineServices::animationScripting while the module runs. The animator operations go to the
// module's Animator (its scripting operations, Animator.h) when the object is one; any other object
// answers as an animator without a controller (no state info, kAnimatorNoController, nothing
// changed). The playable operations are the director's graph operations.
//
// AnimationEventScriptingRuntime (IAnimationEventScripting, installed with
// SetAnimationEventScripting while the module runs): an event calls the instance method of its
// function name (any parameter count, bases searched) on the behaviour's script object. The one
// parameter is classified by its type: float, int, string, enum, the script AnimationEvent class,
// or a class of engine objects (an object fits when its managed object's class is that class or
// derives from it); anything else is unsupported. An AnimationEvent argument is a new managed event
// filled from the native one with its sender (source 1 and the state's managed wrapper for a
// legacy state, source 2 with animator clip info, else 0). An exception of the method is logged
// with the behaviour as context and goes no further.
//
// Thread rules: main thread.
#include <string>
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"

class AnimationModuleScripting : public IAnimationScripting
{
public:
    Object* GetDefaultClip(Object& animation) override;
    void SetWrapMode(Object& animation, int32_t wrapMode) override;
    void Stop(Object& animation) override;
    void Rewind(Object& animation) override;
    void Sample(Object& animation) override;
    bool IsPlaying(Object& animation, const char* name) override;
    bool Play(Object& animation, const char* name, int32_t playMode) override;
    void CrossFade(Object& animation, const char* name, float fadeLength, int32_t playMode) override;
    AnimationStateHead* QueueCrossFade(Object& animation, const char* name, float fadeLength,
                                       int32_t queueMode, int32_t playMode) override;
    void AddClip(Object& animation, Object& clip, const char* newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame) override;
    void RemoveClip(Object& animation, Object& clip) override;
    void RemoveClip(Object& animation, const char* name) override;
    bool PlayDefaultAnimation(Object& animation, int32_t playMode) override;
    AnimationStateHead* GetState(Object& animation, const char* name) override;
    void BuildStates(Object& animation) override;
    int32_t GetStateCount(Object& animation) override;
    AnimationStateHead* GetStateAt(Object& animation, int32_t index) override;

    void SetEnabled(AnimationStateHead& state, bool enabled) override;
    void SetWrapMode(AnimationStateHead& state, int32_t wrapMode) override;
    void SetTime(AnimationStateHead& state, double time) override;
    void SetSpeed(AnimationStateHead& state, float speed) override;
    void AddMixingTransform(AnimationStateHead& state, Object& transform, bool recursive) override;

    float GetClipLength(Object& clip) override;
    float GetClipSampleRate(Object& clip) override;
    void AddClipEvent(Object& clip, const AnimationEventRecord& event) override;

    bool GetAnimatorStateInfo(Object& animator, int32_t layer, int32_t which,
                              AnimatorStateInfoWords& result) override;
    void SetAnimatorSpeed(Object& animator, float speed) override;
    void StopPlayback(Object& animator) override;
    void PlayAnimator(Object& animator, int32_t layer, int32_t stateHash, float normalizedTime,
                      int32_t option1, int32_t option2) override;
    void UpdateAnimator(Object& animator, float deltaTime) override;
    AnimatorParameterResult SetFloat(Object& animator, int32_t id, float value) override;
    AnimatorParameterResult SetBool(Object& animator, int32_t id, bool value) override;
    AnimatorParameterResult GetBool(Object& animator, int32_t id, bool& value) override;

    PlayableHandle GetHandle(Playable& playable) override;
    PlayableHandle CreatePlayable(int32_t kind) override;
    void DestroyPlayable(Playable& playable) override;
    bool Connect(Playable* source, Playable& target, int32_t sourceOutputPort,
                 int32_t targetInputPort) override;
    void Disconnect(Playable& target, int32_t inputPort) override;
    void SetInputWeight(Playable& playable, int32_t index, float weight) override;
};

class AnimationEventScriptingRuntime : public IAnimationEventScripting
{
public:
    bool FindMethod(Vexel::Component& behaviour, const char* name, AnimationEventMethod& out) override;
    bool AcceptsObject(const AnimationEventMethod& method, Object& object) override;
    std::string GetClassName(Vexel::Component& behaviour) override;
    void Invoke(Vexel::Component& behaviour, const AnimationEventMethod& method,
                const AnimationEventArgument& argument) override;
};
