/*
 * Builds the small world that the legacy animation tests run in: test component classes, a fake
 * script side for animation events, and helpers that make clips, curves and components. SetUp
 * starts the engine with the class registration, installs the fake and then creates the hierarchy;
 * TearDown removes the fake before it stops the engine. For events, FindMethod hands out the
 * address of an entry in a stub's method table, and Invoke uses that address to record the call
 * and run its handler. For float curves, a binding registered at class start-up leads to the value
 * of an AnimatedFloat.
 */
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include <string>
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TestRuntime.h"

namespace LegacyAnimationTest
{
template <class TransferFunction> void ScriptStub::Transfer(TransferFunction& transfer)
{
    // The method table is filled in by a test at run time and is not stored; only the base data
    // is.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ScriptStub)

template <class TransferFunction> void AnimatedFloat::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatedFloat)

template <class TransferFunction> void ActivationProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ActivationProbe)

template <class TransferFunction> void FieldThing::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Curves reach these fields through the names given here, so a renamed string no longer
    // matches a clip that uses the old one.
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Flag, "m_Flag");
    // The flag takes a single byte, so padding is needed before the integer that follows.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(FieldThing)

template <class TransferFunction> void TransformChangeListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TransformChangeListener)

void TransformChangeListener::InitializeClass()
{
    // The callback is registered for this type, which is why the receiver can be cast without a
    // check. The message carries its change bits as an int, and each message adds one entry, so
    // repeated messages stay visible.
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        [](Object* receiver, int32_t, MessageData& data)
        { static_cast<TransformChangeListener*>(receiver)->changes.push_back(int32_t(data.data)); },
        &TypeContainer<int>::rtti);
}

namespace
{
// Binds "m_Value" (attribute 7) of an AnimatedFloat as a float.
class AnimatedFloatBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& curve) const override
    {
        // This cast and the one in SetFloatValue have no check of their own; they rely on
        // BindValue turning down other classes.
        return static_cast<AnimatedFloat*>(curve.targetObject)->value;
    }
    void SetFloatValue(const BoundCurve& curve, float value) const override
    {
        auto* target = static_cast<AnimatedFloat*>(curve.targetObject);
        target->value = value;
        // Counts each write, even one that leaves the value as it was, so a test can tell an
        // applied curve from an idle one.
        ++target->writes;
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Returns 1 when a binding was made and 0 when the attribute is refused, in which case `out`
    // is left alone. Curves of object references are refused whatever their attribute, which
    // matches the empty PPtr accessors above.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& out) const override
    {
        if (isPPtrCurve || std::string(attribute) != "m_Value")
            return 0;
        out.attribute = 7;
        return 1;
    }
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override
    {
        // Checks both the class and the attribute number that GenerateBinding wrote, and returns
        // -1 if either differs. The number here and the one there must change together.
        if (dynamic_cast<AnimatedFloat*>(&target) == nullptr || binding.attribute != 7)
            return -1;
        outIndex = 0;
        return 100002;
    }
    void GetAnimatableProperties(Object&, AnimationBindingInfo&) const override {}
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo&) const override {}
};
// Registered by address, so it has static storage and outlives each start and stop of the engine.
AnimatedFloatBinding s_AnimatedFloatBinding;

void RegisterLegacyAnimationTestClasses()
{
    // The stub takes the class number of script behaviours, so adding a component of that class in
    // AddScript creates a ScriptStub.
    RegisterObjectClass<ScriptStub>(ClassID::CilBehaviour, {});
    RegisterObjectClass<ActivationProbe>(kActivationProbeClassID);
    RegisterObjectClass<FieldThing>(kFieldThingClassID);
    RegisterObjectClass<TransformChangeListener>(kTransformChangeListenerClassID,
                                                 {&TransformChangeListener::InitializeClass});
    // AnimatedFloat also needs the clean-up hook, because its start-up registers a binding that
    // must be taken out again.
    RegisterObjectClass<AnimatedFloat>(
        kAnimatedFloatClassID, {&AnimatedFloat::InitializeClass, nullptr, &AnimatedFloat::CleanupClass});
}
} // namespace

void AnimatedFloat::InitializeClass()
{
    // Without the animation module there is nothing to register with, and the class still starts.
    // The class number and the 1 form the key that CleanupClass must repeat to remove the same
    // binding.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(kAnimatedFloatClassID, 1, &s_AnimatedFloatBinding);
}

void AnimatedFloat::CleanupClass()
{
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(kAnimatedFloatClassID, 1);
}

// Installs itself and keeps the one it replaced, which the destructor puts back. Nested fakes must
// therefore be destroyed in the reverse order of their creation.
FakeEventScripting::FakeEventScripting() : m_Previous(SetAnimationEventScripting(this)) {}

FakeEventScripting::~FakeEventScripting()
{
    SetAnimationEventScripting(m_Previous);
}

bool FakeEventScripting::FindMethod(Vexel::Component& behaviour, const char* name, AnimationEventMethod& out)
{
    auto* stub = dynamic_cast<ScriptStub*>(&behaviour);
    if (stub == nullptr)
        return false;
    auto found = stub->methods.find(name);
    if (found == stub->methods.end())
        return false;
    // The handle is the address of the map entry. Entries of a std::map do not move when others
    // are added, so it stays valid until this entry is erased. When no method is found, `out` is
    // not touched.
    out.handle = &found->second;
    out.parameterCount = found->second.parameterCount;
    out.parameter = found->second.parameter;
    return true;
}

bool FakeEventScripting::AcceptsObject(const AnimationEventMethod&, Object& object)
{
    // Clips are the one kind of object accepted as an argument, whichever method is asked about.
    return dynamic_cast<AnimationClip*>(&object) != nullptr;
}

std::string FakeEventScripting::GetClassName(Vexel::Component&)
{
    return "ScriptStub";
}

void FakeEventScripting::Invoke(Vexel::Component& behaviour, const AnimationEventMethod& method,
                                const AnimationEventArgument& argument)
{
    // Handles come from FindMethod, which gives them out for ScriptStub behaviours only, so the
    // cast needs no check.
    auto* stub = static_cast<ScriptStub*>(&behaviour);
    std::string name;
    // The handle carries no name, so the name is found by comparing entry addresses. It stays
    // empty if the entry is not in this stub's table.
    for (const auto& [methodName, entry] : stub->methods)
        if (&entry == method.handle)
            name = methodName;
    // An event sent without an animation state is recorded at time 0.
    const float time = argument.sender.state != nullptr ? argument.sender.state->GetWrappedTime() : 0.0f;
    // The call is recorded before the handler runs, so events that a handler sets off are listed
    // after it. The instance ID, unlike a pointer, can still be compared once the behaviour is
    // gone.
    calls.push_back({behaviour.GetInstanceID(), name, time, argument,
                     argument.stringValue != nullptr ? *argument.stringValue : std::string()});
    // A copy: the handler may change the method table.
    std::function<void(const AnimationEventArgument&)> handler =
        static_cast<const ScriptMethod*>(method.handle)->handler;
    if (handler)
        handler(argument);
}

void LegacyAnimationTest::SetUp()
{
    // The assertion leaves SetUp at once on failure, since the fake and the objects below need a
    // running engine.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterLegacyAnimationTestClasses));
    scripting = new FakeEventScripting();
    root = CreateGameObject("Rig", "Transform", nullptr);
    ASSERT_NE(root, nullptr);
    hips = MakeChild("Hips", *root->GetTransform()).GetTransform();
    spine = MakeChild("Spine", *hips).GetTransform();
}

void LegacyAnimationTest::TearDown()
{
    // Deleting the fake puts the previous scripting back while the engine still runs. The delete
    // is harmless if SetUp failed before creating it.
    delete scripting;
    scripting = nullptr;
    StopTestEngine();
}

GameObject& LegacyAnimationTest::MakeChild(const char* name, Transform& parent)
{
    GameObject* child = CreateGameObject(name, "Transform", nullptr);
    // Keeps the local values, so the child sits at its own local pose under the parent instead of
    // holding its world position.
    SetParent(*child->GetTransform(), &parent, kSetParentKeepLocal);
    return *child;
}

// The length has no effect here: the range follows from the keys added later. A clip longer than
// one second needs its length passed to the curve helpers too, whose default is 1.
AnimationClip& LegacyAnimationTest::MakeClip(const char* name, float length, int32_t wrapMode)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = wrapMode;
    (void)length;
    return *clip;
}

void LegacyAnimationTest::AddPositionCurve(AnimationClip& clip, const char* path, const Vector3f& from,
                                           const Vector3f& to, float length)
{
    Vector3Curve curve;
    curve.path = path;
    // The same slope on both sides of both keys makes the curve a straight line: 0 to 1 over a
    // length of 2 gives 0.5 per second. The length must not be 0, as it is the divisor.
    const Vector3f slope = (to - from) * (1.0f / length);
    KeyframeTpl<Vector3f> first(0.0f, from);
    first.inSlope = first.outSlope = slope;
    KeyframeTpl<Vector3f> last(length, to);
    last.inSlope = last.outSlope = slope;
    curve.curve.AddKey(first);
    curve.curve.AddKey(last);
    clip.m_PositionCurves.push_back(curve);
    // The curve went straight into the clip's list, so users of the clip have to be told of the
    // change by hand.
    clip.NotifyUsers();
}

void LegacyAnimationTest::AddRotationCurve(AnimationClip& clip, const char* path, const Quaternionf& from,
                                           const Quaternionf& to, float length)
{
    RotationCurve curve;
    curve.path = path;
    // The slopes are left at their defaults, so unlike the position helper this one does not set a
    // constant rate between the keys.
    curve.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, from));
    curve.curve.AddKey(KeyframeTpl<Quaternionf>(length, to));
    clip.m_RotationCurves.push_back(curve);
    clip.NotifyUsers();
}

void LegacyAnimationTest::AddEvent(AnimationClip& clip, float time, const char* function,
                                   float floatParameter)
{
    // Event fields other than the time, the function name and the float parameter keep their
    // defaults.
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.floatParameter = floatParameter;
    clip.AddEvent(event);
}

void LegacyAnimationTest::AddFloatCurve(AnimationClip& clip, const char* path, int32_t classID,
                                        const char* attribute, float from, float to, float length)
{
    FloatCurve curve;
    curve.path = path;
    curve.classID = classID;
    curve.attribute = attribute;
    // Going from 2 to 6 over a length of 2 gives a slope of 2; as with positions, a length of 0 is
    // not allowed.
    const float slope = (to - from) / length;
    KeyframeTpl<float> first(0.0f, from);
    first.inSlope = first.outSlope = slope;
    KeyframeTpl<float> last(length, to);
    last.inSlope = last.outSlope = slope;
    curve.curve.AddKey(first);
    curve.curve.AddKey(last);
    clip.m_FloatCurves.push_back(curve);
    clip.NotifyUsers();
}

ScriptStub& LegacyAnimationTest::AddScript(GameObject& gameObject)
{
    auto* stub = static_cast<ScriptStub*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns a reference.
    EXPECT_NE(stub, nullptr);
    return *stub;
}

Animation& LegacyAnimationTest::AddAnimation(GameObject& gameObject, const std::vector<AnimationClip*>& clips)
{
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(gameObject, ClassID::Animation));
    EXPECT_NE(animation, nullptr);
    // Turned off so that no clip starts by itself and a test decides when playback begins.
    animation->m_PlayAutomatically = false;
    for (AnimationClip* clip : clips)
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    return *animation;
}
} // namespace LegacyAnimationTest
