#pragma once
// A stand-in of the parts of the animation module's scripting that the bindings reach: the
// Animator's operations (on the engine's own Animator class, which the animation module registers;
// the fake keeps per animator what the bindings ask for) and the director's playable graph (a small
// graph of playables). The legacy component, its states and clips are the module's own: the fake
// derives from the module's scripting operations and answers only the animator and playable ones,
// recording each call. Installed in EngineServices::animationScripting for the fake's lifetime.
//
//   FakeAnimatorScripting animation;
//   Animator& animator = animation.NewAnimator();
//   ... call the managed API ...
//   EXPECT_EQ(animation.calls.back(), "SetFloat 12345 1.5");
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationScripting.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Behaviour.h"

class Animator;

// What the fake answers for one animator.
struct FakeAnimatorState
{
    bool hasController = true;
    // The current state of each layer.
    std::vector<AnimatorStateInfoWords> layers;
};

// Registers the engine's Animator class (the animation module registers it too; a second
// registration of the same class changes nothing), for suites that list their extra classes.
void RegisterFakeAnimatorClasses();

// A playable of the fake director: the generic mixer, or a test kind that answers IsOfClass for
// one managed class.
class FakePlayable : public Playable
{
public:
    explicit FakePlayable(int32_t kind) : Playable(nullptr, nullptr, kind) {}
    bool IsOfScriptClass(const QorvClass* managedClass) const override { return managedClass == castClass; }
    // The fake keeps the time it is given (the base node answers 0).
    void SetTime(double value) override { time = value; }
    double GetTime() const override { return time; }
    const void* castClass = nullptr;
    double time = 0.0;
};

class FakeAnimatorScripting : public AnimationModuleScripting
{
public:
    FakeAnimatorScripting();
    ~FakeAnimatorScripting() override;
    FakeAnimatorScripting(const FakeAnimatorScripting&) = delete;
    FakeAnimatorScripting& operator=(const FakeAnimatorScripting&) = delete;

    // A new engine Animator (it lives until the test engine stops) and what the fake answers for it.
    Animator& NewAnimator();
    FakeAnimatorState& StateOf(const Object& animator);

    // The playable behind a handle the fake made, and a new playable of any kind with its handle (its
    // node is made on the first handle request).
    FakePlayable* PlayableOf(const PlayableHandle& handle) const;
    PlayableHandle NewPlayable(int32_t kind, uint32_t flags = 0);

    // Every animator and playable operation the bindings called, as "<operation> <arguments>".
    std::vector<std::string> calls;
    // What the animator's parameter calls answer.
    AnimatorParameterResult parameterResult = kParameterOk;
    bool boolParameter = true;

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
    std::map<int32_t, FakeAnimatorState> m_Animators;
    ScopedEngineService<IAnimationScripting*> m_Slot;
};
