#pragma once
// A stand-in of the animation module for the script bindings: stand-ins of its engine classes
// (Animation, AnimationClip, Animator, registered by name with RegisterFakeAnimationClasses, the
// extra classes of the test engine) that hold what the bindings ask for, a small director graph of
// playables, and a record of every operation the bindings called. Installed in
// EngineServices::animationScripting for the fake's lifetime.
//
//   FakeAnimationScripting animation;
//   FakeLegacyAnimation& legacy = animation.NewAnimation();
//   legacy.AddState("walk", 2.0f);
//   ... call the managed API ...
//   EXPECT_EQ(animation.calls.back(), "CrossFade walk 0.3 0");
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"

namespace FakeAnimationClasses
{
class AnimationClip : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AnimationClip, NamedObject)
public:
    AnimationClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    float length = 0.0f;
    float sampleRate = 30.0f;
    std::vector<AnimationEventRecord> events;

protected:
    ~AnimationClip() override = default;
};

class Animation : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Animation, Behaviour)
public:
    Animation(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The clip list BuildStates makes states from, and the states (in order).
    std::vector<AnimationClip*> clips;
    std::vector<std::unique_ptr<AnimationStateHead>> states;
    AnimationClip* defaultClip = nullptr;

protected:
    ~Animation() override = default;
};

class Animator : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Animator, Behaviour)
public:
    Animator(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    bool hasController = true;
    // The current state of each layer.
    std::vector<AnimatorStateInfoWords> layers;

protected:
    ~Animator() override = default;
};
} // namespace FakeAnimationClasses

using FakeLegacyAnimation = FakeAnimationClasses::Animation;
using FakeAnimationClip = FakeAnimationClasses::AnimationClip;
using FakeAnimator = FakeAnimationClasses::Animator;

// Registers the three stand-ins (Animator at its engine id, the others at test ids).
void RegisterFakeAnimationClasses();

// A playable of the fake director: the generic mixer, or a test kind that answers IsOfClass for
// one managed class.
class FakePlayable : public Playable
{
public:
    explicit FakePlayable(int32_t kind) : kind(kind) {}
    bool IsOfClass(const void* managedClass) const override { return managedClass == castClass; }
    int32_t kind;
    const void* castClass = nullptr;
};

class FakeAnimationScripting : public IAnimationScripting
{
public:
    FakeAnimationScripting();
    ~FakeAnimationScripting() override;
    FakeAnimationScripting(const FakeAnimationScripting&) = delete;
    FakeAnimationScripting& operator=(const FakeAnimationScripting&) = delete;

    // New engine objects of the stand-in classes (they live until the test engine stops).
    FakeLegacyAnimation& NewAnimation();
    FakeAnimationClip& NewClip(const char* name, float length, float sampleRate = 30.0f);
    FakeAnimator& NewAnimator();
    // A state of the animation made now (not through BuildStates).
    static AnimationStateHead& AddState(FakeLegacyAnimation& animation, const char* name, float length);

    // The playable behind a handle the fake made, and a new playable of any kind with its handle (its
    // node is made on the first handle request).
    FakePlayable* PlayableOf(const PlayableHandle& handle) const;
    PlayableHandle NewPlayable(int32_t kind, uint32_t flags = 0);

    // Every operation the bindings called, as "<operation> <arguments>".
    std::vector<std::string> calls;
    // What the animator's parameter calls answer.
    AnimatorParameterResult parameterResult = kParameterOk;
    bool boolParameter = true;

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

private:
    void Record(const std::string& call) { calls.push_back(call); }

    // Nodes outlive their playables, so stale handles stay readable.
    std::vector<std::unique_ptr<PlayableHandleNode>> m_Nodes;
    std::vector<std::unique_ptr<FakePlayable>> m_Playables;
    ScopedEngineService<IAnimationScripting*> m_Slot;
};
