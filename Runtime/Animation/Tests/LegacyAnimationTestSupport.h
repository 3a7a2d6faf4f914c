#pragma once
// The object model with transforms, a legacy Animation component on a small hierarchy, clips built
// from keys, and a stand-in of the script runtime for animation events: behaviours of class 114
// ("ScriptStub") with methods a test declares, each call recorded.
//
//   LegacyAnimationTest: root "Rig" with children "Hips" -> "Spine"; animation on the root.
//   AnimationClip& clip = MakeClip("run", 1.0f);           // legacy, range 0..1
//   AddPositionCurve(clip, "Hips", {0, 0, 0}, {1, 0, 0});  // linear from time 0 to the range stop
//   ScriptStub& script = AddScript(*root);
//   script.methods["Step"] = {0, AnimationEventParameter::kNone, handler};
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace LegacyAnimationTest
{
struct ScriptMethod
{
    int32_t parameterCount = 0;
    AnimationEventParameter parameter = AnimationEventParameter::kNone;
    std::function<void(const AnimationEventArgument&)> handler;
};

class ScriptStub : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(ScriptStub, Behaviour)
public:
    ScriptStub(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    std::map<std::string, ScriptMethod> methods;
};

// A component with one float a registered binding animates: attribute "m_Value" on class
// kAnimatedFloatClassID (the binding is registered for the class at class start-up).
constexpr int32_t kAnimatedFloatClassID = ClassID::FirstTest + 41;
class AnimatedFloat : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(AnimatedFloat, Behaviour)
public:
    AnimatedFloat(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass();
    static void CleanupClass();
    float value = 0.0f;
    int writes = 0;
};

// A behaviour that runs `onActivate` when its game object becomes active (as a script's OnEnable
// would run script code).
class ActivationProbe : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(ActivationProbe, Behaviour)
public:
    ActivationProbe(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override
    {
        if (onActivate)
            onActivate();
    }
    std::function<void()> onActivate;
};
constexpr int32_t kActivationProbeClassID = ClassID::FirstTest + 42;

// A component whose stored fields curves animate through its type tree: "m_Speed" (float),
// "m_Flag" (bool), "m_Count" (int, not animatable); it counts AwakeFromLoad calls of mode 16.
class FieldThing : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(FieldThing, Behaviour)
public:
    FieldThing(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AwakeFromLoad(int32_t mode) override
    {
        Super::AwakeFromLoad(mode);
        if (mode == 16)
            ++animatedAwakes;
    }
    float m_Speed = 0.0f;
    bool m_Flag = false;
    int32_t m_Count = 0;
    int animatedAwakes = 0;
};
constexpr int32_t kFieldThingClassID = ClassID::FirstTest + 43;

// A component that records the bits of every "OnTransformChanged" its game object receives.
class TransformChangeListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TransformChangeListener, Vexel::Component)
public:
    TransformChangeListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    static void InitializeClass();
    std::vector<int32_t> changes;
};
constexpr int32_t kTransformChangeListenerClassID = ClassID::FirstTest + 44;

struct EventCall
{
    int32_t behaviour = 0;
    std::string method;
    float eventTime = 0.0f;
    // Pointers of the argument live only during the call: its string is kept here.
    AnimationEventArgument argument;
    std::string text;
};

class FakeEventScripting final : public IAnimationEventScripting
{
public:
    FakeEventScripting();
    ~FakeEventScripting() override;
    bool FindMethod(Vexel::Component& behaviour, const char* name, AnimationEventMethod& out) override;
    bool AcceptsObject(const AnimationEventMethod& method, Object& object) override;
    std::string GetClassName(Vexel::Component& behaviour) override;
    void Invoke(Vexel::Component& behaviour, const AnimationEventMethod& method,
                const AnimationEventArgument& argument) override;

    std::vector<EventCall> calls;

private:
    IAnimationEventScripting* m_Previous = nullptr;
};

class LegacyAnimationTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AnimationClip& MakeClip(const char* name, float length, int32_t wrapMode = 0);
    // A linear position curve from `from` at 0 to `to` at the clip length.
    void AddPositionCurve(AnimationClip& clip, const char* path, const Vector3f& from, const Vector3f& to,
                          float length = 1.0f);
    void AddRotationCurve(AnimationClip& clip, const char* path, const Quaternionf& from,
                          const Quaternionf& to, float length = 1.0f);
    void AddEvent(AnimationClip& clip, float time, const char* function, float floatParameter = 0.0f);
    // A linear float curve of (path, class, attribute) from `from` at 0 to `to` at `length`.
    void AddFloatCurve(AnimationClip& clip, const char* path, int32_t classID, const char* attribute,
                       float from, float to, float length = 1.0f);
    GameObject& MakeChild(const char* name, Transform& parent);
    ScriptStub& AddScript(GameObject& gameObject);
    Animation& AddAnimation(GameObject& gameObject, const std::vector<AnimationClip*>& clips);

    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    FakeEventScripting* scripting = nullptr;
};
} // namespace LegacyAnimationTest
