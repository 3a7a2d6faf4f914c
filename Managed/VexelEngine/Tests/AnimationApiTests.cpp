// The legacy animation, its states, clips and events, and the animator, from their managed members
// through the bindings to a stand-in of the animation module: default arguments, the state bounds,
// one managed state per native state, the state enumerator, and the animator's hashes.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include "Managed/VexelEngine/AnimationNativeForms.h"
#include "Managed/VexelEngine/Tests/FakeModuleTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Bindings/FakeAnimationScripting.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/AnimatorStateInfo.h"
#include "mscorlib/IEnumerator.h"

namespace
{
class AnimationApi : public FakeModuleTest<FakeAnimationScripting>
{
protected:
    AnimationApi() : FakeModuleTest(&RegisterFakeAnimationClasses) {}
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    static int32_t Hash(const char* text) { return int32_t(ComputeCRC32(text)); }

    // An animation whose clip list holds walk (2 s), run (1 s) and idle (0 s).
    FakeLegacyAnimation& ThreeClips()
    {
        FakeLegacyAnimation& animation = Fake().NewAnimation();
        animation.clips = {&Fake().NewClip("walk", 2.0f), &Fake().NewClip("run", 1.0f),
                           &Fake().NewClip("idle", 0.0f)};
        return animation;
    }
    static AnimationStateHead* NativeOf(VexelEngine_AnimationState_t* state)
    {
        return reinterpret_cast<AnimationStateHead*>(state->m_Ptr);
    }
};

TEST_F(AnimationApi, StateIndicesOutsideTheBuiltListRaise)
{
    auto* animation = Managed<VexelEngine_Animation_t>(ThreeClips());
    EXPECT_EQ(VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr), 3)
        << "built from the clip list";
    for (int32_t index : {-1, 3, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(RaisedBy([&] { VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, index, nullptr); }),
                  "VexelEngine.VexelException: Animation State out of bounds!")
            << index;
    VexelEngine_AnimationState_t* run = VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, 1, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_AnimationState_get_name_Wrapper(run, nullptr)), "run");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Animation_GetStateCount_Wrapper(nullptr, nullptr); }),
              "System.NullReferenceException: ");
}

// The managed state lives while its handle has a target; once the target is gone a new one is made
// and the old handle freed. A managed state without its native state raises "GetRef".
TEST_F(AnimationApi, OneManagedStatePerNativeStateWhileItLives)
{
    FakeLegacyAnimation& native = ThreeClips();
    auto* animation = Managed<VexelEngine_Animation_t>(native);
    VexelEngine_AnimationState_t* first =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    ASSERT_NE(first, nullptr);
    AnimationStateHead* state = NativeOf(first);
    ASSERT_EQ(state, native.states[0].get());
    EXPECT_EQ(VexelEngine_Animation_get_Item(animation, Text("walk"), nullptr), first);
    EXPECT_EQ(VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, 0, nullptr), first);
    EXPECT_EQ(Scripting::GetGCHandleTarget(state->scriptingHandle), &first->object);

    // What a collection does to the handle's target.
    const int32_t oldHandle = state->scriptingHandle;
    Scripting::FreeGCHandle(oldHandle);
    VexelEngine_AnimationState_t* second =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(NativeOf(second), state);
    EXPECT_EQ(Scripting::GetGCHandleTarget(state->scriptingHandle), &second->object);

    EXPECT_EQ(VexelEngine_Animation_GetState_Wrapper(animation, Text("swim"), nullptr), nullptr);
    EXPECT_EQ(VexelEngine_Animation_GetClip(animation, Text("swim"), nullptr), nullptr);
    EXPECT_EQ(VexelEngine_Animation_GetClip(animation, Text("run"), nullptr),
              Managed<VexelEngine_AnimationClip_t>(*native.clips[1]));

    first->m_Ptr = 0;
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationState_get_time_Wrapper(first, nullptr); }),
              "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationState_set_speed_Wrapper(nullptr, 1.0f, nullptr); }),
              "System.NullReferenceException: GetRef");
}

TEST_F(AnimationApi, NormalizedTimeIsTheTimeOverTheLengthAndZeroWithoutLength)
{
    auto* animation = Managed<VexelEngine_Animation_t>(ThreeClips());
    VexelEngine_AnimationState_t* walk =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(walk, 0.5f, nullptr);
    EXPECT_EQ(NativeOf(walk)->time, 1.0);
    EXPECT_EQ(VexelEngine_AnimationState_get_time_Wrapper(walk, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_AnimationState_get_normalizedTime_Wrapper(walk, nullptr), 0.5f);
    EXPECT_EQ(VexelEngine_AnimationState_get_length_Wrapper(walk, nullptr), 2.0f);

    // A zero-length clip's state reads 0, not the quotient's NaN or infinity.
    VexelEngine_AnimationState_t* idle =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("idle"), nullptr);
    for (double time : {0.0, 3.0})
    {
        NativeOf(idle)->time = time;
        EXPECT_EQ(VexelEngine_AnimationState_get_normalizedTime_Wrapper(idle, nullptr), 0.0f) << time;
    }
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(idle, 0.5f, nullptr);
    EXPECT_EQ(NativeOf(idle)->time, 0.0);
}

TEST_F(AnimationApi, StateFieldsAreStoredOrPassedOn)
{
    auto* animation = Managed<VexelEngine_Animation_t>(ThreeClips());
    VexelEngine_AnimationState_t* run =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("run"), nullptr);
    AnimationStateHead& state = *NativeOf(run);
    VexelEngine_AnimationState_set_layer_Wrapper(run, 4, nullptr);
    EXPECT_EQ(state.layer, 4);
    EXPECT_EQ(state.changeMask & AnimationStateHead::kChangedLayer, AnimationStateHead::kChangedLayer);
    VexelEngine_AnimationState_set_weight_Wrapper(run, 0.25f, nullptr);
    VexelEngine_AnimationState_set_blendMode_Wrapper(run, 1, nullptr);
    VexelEngine_AnimationState_set_speed_Wrapper(run, -2.0f, nullptr);
    VexelEngine_AnimationState_set_enabled_Wrapper(run, true, nullptr);
    EXPECT_EQ(state.weight, 0.25f);
    EXPECT_EQ(state.blendMode, 1);
    EXPECT_EQ(VexelEngine_AnimationState_get_speed_Wrapper(run, nullptr), -2.0f);
    EXPECT_TRUE(VexelEngine_AnimationState_get_enabled_Wrapper(run, nullptr));
    EXPECT_TRUE(VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr));
    VexelEngine_Animation_Stop(animation, nullptr);
    EXPECT_FALSE(VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr));

    QorvObject* transform = qorv::codegen::New(EngineClass("GameObject"));
    Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), transform, Text("Hips"));
    QorvObject* hips = Call<QorvObject*>(Member("VexelEngine.GameObject", "get_transform", {}), transform);
    VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform(
        run, reinterpret_cast<VexelEngine_Transform_t*>(hips), nullptr);
    EXPECT_EQ(Fake().calls.back(), "AddMixingTransform run 1") << "recursive unless told otherwise";
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform_Boolean_Wrapper(
                          run, nullptr, false, nullptr);
                  }),
              "System.NullReferenceException: ");
}

// The overloads without a fade, a mode or a frame range pass the documented defaults.
TEST_F(AnimationApi, OverloadsPassTheirDefaults)
{
    FakeLegacyAnimation& native = ThreeClips();
    auto* animation = Managed<VexelEngine_Animation_t>(native);
    FakeAnimationClip& jump = Fake().NewClip("jump", 0.5f);
    struct Case
    {
        std::function<void()> call;
        const char* recorded;
    } cases[] = {
        {[&] { VexelEngine_Animation_CrossFade_String(animation, Text("walk"), nullptr); },
         "CrossFade walk 0.3 0"},
        {[&] { VexelEngine_Animation_CrossFade_String_Single(animation, Text("run"), 1.5f, nullptr); },
         "CrossFade run 1.5 0"},
        {[&] { VexelEngine_Animation_CrossFadeQueued_String(animation, Text("walk"), nullptr); },
         "QueueCrossFade walk 0.3 0 0"},
        {[&] { VexelEngine_Animation_PlayQueued_String(animation, Text("run"), nullptr); },
         "QueueCrossFade run 0 0 0"},
        {[&] { VexelEngine_Animation_Play_String(animation, Text("run"), nullptr); }, "Play run 0"},
        {[&] { VexelEngine_Animation_Play_Managed(animation, nullptr); }, "PlayDefaultAnimation 0"},
        {[&] { VexelEngine_Animation_Play_VexelEngine_PlayMode(animation, 4, nullptr); },
         "PlayDefaultAnimation 4"},
        {[&]
         {
             VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(
                 animation, Managed<VexelEngine_AnimationClip_t>(jump), Text("hop"), nullptr);
         },
         "AddClip hop -2147483648 2147483647 0"},
        {[&]
         {
             VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String_Int32_Int32(
                 animation, Managed<VexelEngine_AnimationClip_t>(jump), Text("hop2"), 3, 9, nullptr);
         },
         "AddClip hop2 3 9 0"},
        {[&] { VexelEngine_Animation_RemoveClip_String(animation, Text("hop2"), nullptr); },
         "RemoveClip hop2"},
        {[&] { VexelEngine_Animation_Rewind(animation, nullptr); }, "Rewind"},
        {[&] { VexelEngine_Animation_Sample(animation, nullptr); }, "Sample"},
    };
    for (const Case& c : cases)
    {
        c.call();
        ASSERT_FALSE(Fake().calls.empty());
        EXPECT_EQ(Fake().calls.back(), c.recorded);
    }
    // A queued state comes back wrapped; a missing one is logged by the component and gives null.
    VexelEngine_AnimationState_t* queued =
        VexelEngine_Animation_PlayQueued_String(animation, Text("walk"), nullptr);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(NativeOf(queued), native.states.back().get());
    LogCapture log;
    EXPECT_EQ(VexelEngine_Animation_CrossFadeQueued_String(animation, Text("swim"), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("The animation state swim could not be played"));
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, nullptr,
                                                                                     Text("x"), nullptr);
                  }),
              "System.NullReferenceException: ");
}

TEST_F(AnimationApi, TheEnumeratorYieldsEachStateOnceAndThenStops)
{
    auto* animation = Managed<VexelEngine_Animation_t>(ThreeClips());
    QorvObject* enumerator = VexelEngine_Animation_GetEnumerator(animation, nullptr);
    ASSERT_NE(enumerator, nullptr);
    QorvClass* iterator = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "IEnumerator");
    auto moveNext = [&]
    {
        return qorv::codegen::CallInterface<bool>(enumerator, iterator,
                                                  System_Collections_IEnumerator_MoveNext_Slot);
    };
    auto current = [&]
    {
        return qorv::codegen::CallInterface<QorvObject*>(enumerator, iterator,
                                                         System_Collections_IEnumerator_get_Current_Slot);
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(moveNext()) << i;
        EXPECT_EQ(current(), &VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, i, nullptr)->object);
    }
    EXPECT_FALSE(moveNext());
    EXPECT_FALSE(moveNext()) << "a further MoveNext is false again";
    EXPECT_EQ(RaisedBy([&] { current(); }), "VexelEngine.VexelException: Animation State out of bounds!");
    qorv::codegen::CallInterface<void>(enumerator, iterator, System_Collections_IEnumerator_Reset_Slot);
    EXPECT_TRUE(moveNext());
}

TEST_F(AnimationApi, AnimatorPlayWithANameTakesEveryLayerFromTheStart)
{
    auto* animator = Managed<VexelEngine_Animator_t>(Fake().NewAnimator());
    const std::string hash = std::to_string(Hash("Base Layer.Run"));
    VexelEngine_Animator_Play_String(animator, Text("Base Layer.Run"), nullptr);
    EXPECT_EQ(Fake().calls.back(), "PlayAnimator " + hash + " -1 -inf 0 0");
    VexelEngine_Animator_Play_Int32(animator, 77, nullptr);
    EXPECT_EQ(Fake().calls.back(), "PlayAnimator 77 -1 -inf 0 0");
    VexelEngine_Animator_Play_String_Int32_Single(animator, Text("Base Layer.Run"), 2, 0.25f, nullptr);
    EXPECT_EQ(Fake().calls.back(), "PlayAnimator " + hash + " 2 0.25 0 0");

    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(nullptr, nullptr), 0);
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text(""), nullptr), 0) << "the CRC of no bytes";
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text("Jump"), nullptr), Hash("Jump"));
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text("Saut\u00e9"), nullptr), Hash("Saut\xc3\xa9"))
        << "UTF-8 bytes";

    VexelEngine_Animator_SetFloat(animator, Text("Speed"), 1.5f, nullptr);
    EXPECT_EQ(Fake().calls.back(), "SetFloat " + std::to_string(Hash("Speed")) + " 1.5");
    EXPECT_TRUE(VexelEngine_Animator_GetBool(animator, 5, nullptr));
    Fake().parameterResult = kParameterMissing;
    EXPECT_FALSE(VexelEngine_Animator_GetBool(animator, 5, nullptr)) << "a failed read is false";
}

TEST_F(AnimationApi, StateInfoMatchesAShortNameAPathOrAFullPath)
{
    FakeAnimator& native = Fake().NewAnimator();
    native.layers.push_back(AnimatorStateInfoWords{Hash("Run"), Hash("Legs.Run"), Hash("Base Layer.Legs.Run"),
                                                   0.5f, 2.0f, 1.0f, 1.0f, Hash("Moving"), 1});
    auto* animator = Managed<VexelEngine_Animator_t>(native);
    AnimatorStateInfoWords info =
        VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(animator, 0, nullptr);
    for (const char* name : {"Run", "Legs.Run", "Base Layer.Legs.Run"})
        EXPECT_TRUE(VexelEngine_AnimatorStateInfo_IsName(&info, Text(name), nullptr)) << name;
    EXPECT_FALSE(VexelEngine_AnimatorStateInfo_IsName(&info, Text("Walk"), nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorStateInfo_IsTag(&info, Text("Moving"), nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorStateInfo_get_loop(&info, nullptr));
    EXPECT_EQ(VexelEngine_AnimatorStateInfo_get_shortNameHash(&info, nullptr), Hash("Run"));
    EXPECT_EQ(VexelEngine_AnimatorStateInfo_get_nameHash(&info, nullptr), Hash("Legs.Run"));
    EXPECT_EQ(VexelEngine_AnimatorStateInfo_get_normalizedTime(&info, nullptr), 0.5f);

    // An invalid layer is warned about by the animator and leaves the result all zero.
    LogCapture log;
    info = VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(animator, 3, nullptr);
    EXPECT_TRUE(log.Contains("Invalid Layer Index '3'"));
    const AnimatorStateInfoWords zero{};
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof(info)), 0);
}

TEST_F(AnimationApi, ClipEventsCopyTheirSevenFieldsInTimeOrder)
{
    FakeAnimationClip& native = Fake().NewClip("jump", 1.0f, 24.0f);
    auto* clip = Managed<VexelEngine_AnimationClip_t>(native);
    EXPECT_EQ(VexelEngine_AnimationClip_get_length_Wrapper(clip, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_AnimationClip_get_frameRate_Wrapper(clip, nullptr), 24.0f);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationClip_AddEvent(clip, nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);

    auto event = [&](float time, const char* function)
    {
        auto* made = qorv::codegen::New<VexelEngine_AnimationEvent_t>(EngineClass("AnimationEvent"));
        VexelEngine_AnimationEvent_ctor(made, nullptr);
        VexelEngine_AnimationEvent_set_time(made, time, nullptr);
        VexelEngine_AnimationEvent_set_functionName(made, Text(function), nullptr);
        return made;
    };
    VexelEngine_AnimationEvent_t* land = event(0.75f, "Land");
    VexelEngine_AnimationEvent_set_data(land, Text("dust"), nullptr);
    VexelEngine_AnimationEvent_set_objectReferenceParameter(
        land, reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    VexelEngine_AnimationEvent_set_floatParameter(land, 2.5f, nullptr);
    VexelEngine_AnimationEvent_set_intParameter(land, 7, nullptr);
    VexelEngine_AnimationEvent_set_messageOptions(land, 1, nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, land, nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, event(0.25f, "TakeOff"), nullptr);
    ASSERT_EQ(native.events.size(), 2u);
    EXPECT_EQ(native.events[0].functionName, "TakeOff");
    EXPECT_EQ(native.events[0].data, "") << "a new event's strings are empty";
    const AnimationEventRecord& copied = native.events[1];
    EXPECT_EQ(copied.time, 0.75f);
    EXPECT_EQ(copied.functionName, "Land");
    EXPECT_EQ(copied.data, "dust");
    EXPECT_EQ(copied.objectReferenceInstanceID, native.GetInstanceID());
    EXPECT_EQ(copied.floatParameter, 2.5f);
    EXPECT_EQ(copied.intParameter, 7);
    EXPECT_EQ(copied.messageOptions, 1);
}

// The event's accessors of who fired it log an error for another sender and still answer.
TEST_F(AnimationApi, AnEventFiredByAnAnimatorHasNoAnimationState)
{
    auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(EngineClass("AnimationEvent"));
    VexelEngine_AnimationEvent_ctor(event, nullptr);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_AnimationEvent_get_stringParameter(event, nullptr)), "");
    event->m_Source = 2;
    EXPECT_TRUE(VexelEngine_AnimationEvent_get_isFiredByAnimator(event, nullptr));
    EXPECT_FALSE(VexelEngine_AnimationEvent_get_isFiredByLegacy(event, nullptr));
    {
        LogCapture log;
        EXPECT_EQ(VexelEngine_AnimationEvent_get_animationState(event, nullptr), nullptr);
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        VexelEngine_AnimationEvent_get_animatorStateInfo(event, nullptr);
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << "an animator's event has its state info";
    }
    event->m_Source = 1;
    LogCapture log;
    VexelEngine_AnimationEvent_get_animatorClipInfo(event, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}
// A curve crosses as its native curve's address; a transition info widens its flag; an event,
// which refers to its state, cannot cross at all.
TEST_F(AnimationApi, NativeFormsOfTheAnimationRecords)
{
    VexelEngine_AnimationCurve_t curve{};
    curve.m_Ptr = 0x1230;
    AnimationCurveNativeForm nativeCurve{};
    AnimationCurveToNative(curve, nativeCurve);
    EXPECT_EQ(nativeCurve.curve, 0x1230);
    nativeCurve.curve = 0x4560;
    AnimationCurveFromNative(nativeCurve, curve);
    AnimationCurveFreeNative(nativeCurve);
    EXPECT_EQ(curve.m_Ptr, 0x4560);
    EXPECT_EQ(nativeCurve.curve, 0x4560) << "cleaning up leaves the curve to its owner";

    VexelEngine_AnimatorTransitionInfo_t transition{};
    transition.m_Name = 9;
    transition.m_AnyState = true;
    transition.m_TransitionType = 6;
    AnimatorTransitionInfoNativeForm nativeTransition{};
    AnimatorTransitionInfoToNative(transition, nativeTransition);
    EXPECT_EQ(nativeTransition.anyState, 1);
    EXPECT_EQ(nativeTransition.name, 9);
    nativeTransition.anyState = 7;
    AnimatorTransitionInfoFromNative(nativeTransition, transition);
    EXPECT_TRUE(transition.m_AnyState);
    EXPECT_TRUE(VexelEngine_AnimatorTransitionInfo_get_entry(&transition, nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorTransitionInfo_get_exit(&transition, nullptr));

    VexelEngine_AnimationEvent_t event{};
    unsigned char buffer[64];
    std::memset(buffer, 0xA5, sizeof(buffer));
    const std::string refused =
        "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
        "'m_StateSender' of type 'AnimationEvent': Reference type field marshaling is not "
        "supported.";
    EXPECT_EQ(RaisedBy([&] { AnimationEventToNative(event, buffer); }), refused);
    EXPECT_EQ(RaisedBy([&] { AnimationEventFromNative(buffer, event); }), refused);
    EXPECT_EQ(RaisedBy([&] { AnimationEventFreeNative(buffer); }), "");
    for (unsigned char byte : buffer)
        ASSERT_EQ(byte, 0xA5);
}
} // namespace
