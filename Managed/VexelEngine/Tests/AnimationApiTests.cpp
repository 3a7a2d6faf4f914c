// The legacy animation, its states, clips and events, and the animator, through the bindings to the
// animation module: default arguments, the state bounds, one managed state per native state and its
// release with the state, the state enumerator, event delivery to script methods, and the animator's
// playback, parameters, state information and hashes.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Managed/VexelEngine/AnimationNativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/Animation/ControllerFixtures.h"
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
// Gives the tests a managed string for the bindings. Strings that come back are compared by
// content through Utf8, since pointers say nothing about equal text.
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The managed state keeps its native state as an integer address, so a cleared m_Ptr reads back as
// null here. The address is that of the AnimationStateHead part of the state. Tests therefore
// static_cast an AnimationState pointer to the head before comparing, which lets the language
// adjust the address if it must.
AnimationStateHead* NativeOf(VexelEngine_AnimationState_t* state)
{
    return reinterpret_cast<AnimationStateHead*>(state->m_Ptr);
}

// A rig "Rig" -> "Hips" with a legacy animation on the root whose clip list holds walk (2 s),
// run (1 s) and idle (a single key: no length); walk is the default clip.
class LegacyAnimationApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        m_Root = CreateGameObject("Rig", "Transform", nullptr);
        ASSERT_NE(m_Root, nullptr);
        GameObject* hips = CreateGameObject("Hips", "Transform", nullptr);
        // The clips' curves name the path "Hips", which is looked up below the object that holds
        // the animation. The child must have that name and that parent for the curves to find a
        // target.
        SetParent(*hips->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        m_Hips = hips->GetTransform();
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*m_Root, ClassID::Animation));
        ASSERT_NE(m_Animation, nullptr);
        // Playback starts where a test asks for it. With automatic play on, the default clip could
        // already be running and the checks that nothing plays would no longer mean anything.
        m_Animation->m_PlayAutomatically = false;
        // Lengths of 2, 1 and 0 seconds make the states tell each other apart: 2 shows that a
        // normalized time is scaled, and 0 covers the division without a length.
        m_Walk = &MakeClip("walk", 2.0f);
        m_Run = &MakeClip("run", 1.0f);
        m_Idle = &MakeClip("idle", 0.0f);
        for (AnimationClip* clip : {m_Walk, m_Run, m_Idle})
            m_Animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        // The default clip is a reference of its own beside the list. The Play overload without a
        // name takes it, which OverloadsPassTheirDefaults relies on.
        m_Animation->m_Animation = PPtr<AnimationClip>(m_Walk->GetInstanceID());
        // The answers and the hook are reached through functions that return references, so they
        // outlive one fixture. Clearing them here keeps the answers of an earlier test out of this
        // one's expected list.
        AnimationEventAnswers().clear();
        AnimationEventHook() = nullptr;
    }
    void TearDown() override
    {
        // A hook set by a test captures that test's fixture by reference. It is dropped before the
        // objects go, so nothing that happens during the teardown can call into it.
        AnimationEventHook() = nullptr;
        EngineScriptsTest::TearDown();
    }

    // A legacy clip with a linear "Hips" position curve from 0 to 1 over the length (one key at 0
    // for a length of 0).
    static AnimationClip& MakeClip(const char* name, float length)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "Hips";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        // A second key at time 0 would repeat the first, so a length of 0 keeps one key and the
        // clip really has no extent. A length of 2 gives keys at 0 and 2.
        if (length > 0.0f)
            curve.curve.AddKey(KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        // Comes after the curve is stored, so whoever is told of the change sees the finished
        // clip.
        clip->NotifyUsers();
        return *clip;
    }
    // The cast is unchecked: T must be the managed class that matches the native object's class.
    // Wrapping the same object again gives the same managed object, which is why tests can compare
    // wrappers by pointer.
    template <class T> static T* Managed(Object& object) { return reinterpret_cast<T*>(Wrap(&object)); }
    // Gives null for a name without a state, so tests that dereference the result must know that
    // the state exists.
    AnimationState* State(const char* name) { return m_Animation->GetState(name); }
    // Adds the script component the way a script would, through the managed AddComponent with a
    // type, so that it gets a managed instance that events can call. It goes on the root because
    // that object also holds the animation. Callers assert the result before they rely on any
    // answers.
    QorvObject* AddReceiver()
    {
        return Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                                 Wrap(m_Root), TypeOf(TestClass("EventReceiver")));
    }

    GameObject* m_Root = nullptr;
    Transform* m_Hips = nullptr;
    Animation* m_Animation = nullptr;
    AnimationClip* m_Walk = nullptr;
    AnimationClip* m_Run = nullptr;
    AnimationClip* m_Idle = nullptr;
};

// An Animator on "Character" with a controller of the parameters "Speed" (float) and "Jump" (bool)
// and one layer: "Idle" (the default) and "Run" (tagged "Moving"), both looping without clips (1 s
// each), Idle going to Run when Speed > 1. The animator is bound by a first manual update.
class AnimatorApi : public EngineScriptsTest
{
protected:
    // Hands the base fixture the function that registers the Animator class, which SetUp needs
    // before it can add a component of that class.
    AnimatorApi() : EngineScriptsTest(&RegisterClass_Animator) {}
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        m_Controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        AnimationTest::ControllerDesc desc;
        desc.parameters = {{"Speed", motrix::kFloatType}, {"Jump", motrix::kBoolType}};
        AnimationTest::StateDesc idle{"Idle"};
        idle.trees = {AnimationTest::OneLeafTree(0)};
        idle.loop = true;
        // The 1 is the index of the target in machine.states, so Run must stay second in that
        // list. The comparison is strict: a Speed of 1.5 meets it and 1.0 does not.
        idle.transitions = {{1, {{motrix::kConditionGreater, "Speed", 1.0f}}}};
        AnimationTest::StateDesc run{"Run"};
        run.trees = {AnimationTest::OneLeafTree(0)};
        run.loop = true;
        AnimationTest::StateMachineDesc machine;
        machine.states = {idle, run};
        desc.stateMachines = {machine};
        // The default layer description supplies the name "Base Layer", with which the full paths
        // in the tests begin.
        desc.layers = {AnimationTest::LayerDesc{}};
        // The constant is built in the controller's own allocator because the controller keeps it
        // after SetControllerConstant.
        motrix::ControllerConstant* constant = AnimationTest::BuildController(desc, m_Controller->GetAllocator());
        // The tag is written into the finished constant by its hash. Index 1 is Run, the second of
        // machine.states. This must happen before the constant is handed over and the controller
        // awakes.
        constant->m_StateMachineArray[0]->m_StateConstantArray[1]->m_TagID = uint32_t(Hash("Moving"));
        m_Controller->SetControllerConstant(constant);
        m_Controller->AwakeFromLoad(0);
        m_Character = CreateGameObject("Character", "Transform", nullptr);
        m_Native = static_cast<Animator*>(AddComponentUnchecked(*m_Character, ClassID::Animator));
        ASSERT_NE(m_Native, nullptr);
        m_Native->m_Controller = m_Controller;
        // The playable that carries parameters and states comes from this update and not from
        // assigning the controller. A step of 0 binds without moving Idle on, so tests start at
        // its time 0.
        m_Native->Update(0.0f);
        // A fatal failure in SetUp keeps the test body from running, and the bodies use this
        // playable without checking it again.
        ASSERT_NE(m_Native->GetOwnedControllerPlayable(), nullptr);
    }
    void TearDown() override
    {
        // The animator refers to the controller, so its object goes first and the controller after
        // it. Both go before the base fixture takes down what they were made in.
        DestroyObjectImmediate(m_Character);
        DestroyObjectImmediate(m_Controller);
        EngineScriptsTest::TearDown();
    }
    // The managed side carries hashes as signed integers, while the checksum is unsigned. The bits
    // stay the same, so casting back to uint32_t finds the native parameter. A hash with its top
    // bit set is a negative number here and is printed as one in warnings.
    static int32_t Hash(const char* text) { return int32_t(ComputeCRC32(text)); }
    // Returns a copy of layer 0's state at the time of the call. It does not follow later updates,
    // so tests ask again after each one.
    AnimatorStateInfoWords StateInfo()
    {
        return VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(ManagedAnimator(), 0, nullptr);
    }
    VexelEngine_Animator_t* ManagedAnimator() { return reinterpret_cast<VexelEngine_Animator_t*>(Wrap(m_Native)); }

    AnimatorController* m_Controller = nullptr;
    GameObject* m_Character = nullptr;
    Animator* m_Native = nullptr;
};

// With three clips the valid indices are 0 to 2. The refused ones are the first on each side of
// that range, plus the smallest integer, which an unsigned or careless comparison might let
// through.
TEST_F(LegacyAnimationApi, StateIndicesOutsideTheBuiltListRaise)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    EXPECT_EQ(VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr), 3)
        << "built from the clip list";
    for (int32_t index : {-1, 3, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(RaisedBy([&] { VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, index, nullptr); }),
                  "VexelEngine.VexelException: Animation State out of bounds!")
            << index;
    VexelEngine_AnimationState_t* state =
        VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, 1, nullptr);
    ASSERT_NE(state, nullptr);
    // Pointer equality with the native lookup shows that the binding hands out the state itself
    // and keeps the native order.
    EXPECT_EQ(NativeOf(state), static_cast<AnimationStateHead*>(m_Animation->GetStateAtIndex(1)));
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_AnimationState_get_name_Wrapper(state, nullptr)),
              m_Animation->GetStateAtIndex(1)->GetName());
    // A null animation raises with an empty message, unlike a missing native state, whose message
    // is "GetRef". RaisedBy puts the type and the message in one string, so the two cases stay
    // distinct.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Animation_GetStateCount_Wrapper(nullptr, nullptr); }),
              "System.NullReferenceException: ");
}

// The managed state lives while its handle has a target; once the target is gone a new one is made
// and the old handle freed. A managed state without its native state raises "GetRef".
TEST_F(LegacyAnimationApi, OneManagedStatePerNativeStateWhileItLives)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    VexelEngine_AnimationState_t* first =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    ASSERT_NE(first, nullptr);
    AnimationStateHead* state = NativeOf(first);
    ASSERT_EQ(state, static_cast<AnimationStateHead*>(State("walk")));
    // The indexer goes the same way as GetState, so it must return the identical managed object
    // and not an equal second one.
    EXPECT_EQ(VexelEngine_Animation_get_Item(animation, Text("walk"), nullptr), first);
    // The native state refers back to its managed state through this handle. The link runs both
    // ways: m_Ptr leads to the state and the handle's target leads back.
    EXPECT_EQ(Scripting::GetGCHandleTarget(state->scriptingHandle), &first->object);

    // What a collection does to the handle's target.
    Scripting::FreeGCHandle(state->scriptingHandle);
    // The handle now has no target, so the lookup cannot reuse the first object. It makes a second
    // one for the unchanged native state and stores a new handle in it.
    VexelEngine_AnimationState_t* second =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(NativeOf(second), state);
    EXPECT_EQ(Scripting::GetGCHandleTarget(state->scriptingHandle), &second->object);

    // An unknown name is an ordinary answer of null for states and clips alike, not an exception.
    EXPECT_EQ(VexelEngine_Animation_GetState_Wrapper(animation, Text("swim"), nullptr), nullptr);
    EXPECT_EQ(VexelEngine_Animation_GetClip(animation, Text("swim"), nullptr), nullptr);
    EXPECT_EQ(VexelEngine_Animation_GetClip(animation, Text("run"), nullptr),
              Managed<VexelEngine_AnimationClip_t>(*m_Run));
    EXPECT_EQ(VexelEngine_AnimationState_get_clip_Wrapper(second, nullptr),
              Managed<VexelEngine_AnimationClip_t>(*m_Walk));
    // The state accessors turn a null managed state into the same "GetRef" error as a managed
    // state whose m_Ptr is 0.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationState_set_speed_Wrapper(nullptr, 1.0f, nullptr); }),
              "System.NullReferenceException: GetRef");
}

// A state that dies (a queued clone that was stopped, a removed clip) takes its managed state's
// native pointer with it: scripts then see a null state instead of freed memory.
TEST_F(LegacyAnimationApi, AManagedStateOfADeadStateReportsANullState)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    // Queuing makes a separate state with its own name, so "run" itself stays untouched and the
    // clone can die alone.
    VexelEngine_AnimationState_t* clone =
        VexelEngine_Animation_PlayQueued_String(animation, Text("run"), nullptr);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(NativeOf(clone), nullptr);
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_AnimationState_get_name_Wrapper(clone, nullptr)),
              "run - Queued Clone");
    // Fetched while the clip is still there, because the removal below can clear the pointer of a
    // managed state only if one exists by then.
    VexelEngine_AnimationState_t* walk =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    // The queue is worked off by an update. With nothing else playing the clone has nothing to
    // wait for, so this one enables it even though no time passes.
    m_Animation->UpdateAnimation(0.0);
    EXPECT_TRUE(VexelEngine_AnimationState_get_enabled_Wrapper(clone, nullptr)) << "nothing else plays";
    // Stop disables the clone but does not delete it. The deletion belongs to the next update, so
    // a test that looked for the clone right here could not expect it to be gone.
    VexelEngine_Animation_Stop(animation, nullptr);
    m_Animation->UpdateAnimation(0.1);
    EXPECT_EQ(m_Animation->GetState("run - Queued Clone"), nullptr) << "deleted by the next update";
    // Clearing the pointer is part of deleting the state. The managed object itself lives on as
    // long as a script holds it, and each later access finds 0 and raises.
    EXPECT_EQ(clone->m_Ptr, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationState_get_time_Wrapper(clone, nullptr); }),
              "System.NullReferenceException: GetRef");

    // Here the state dies at once with its clip, without an update in between, and the managed
    // state must be cut off by then.
    VexelEngine_Animation_RemoveClip_String(animation, Text("walk"), nullptr);
    EXPECT_EQ(walk->m_Ptr, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationState_set_weight_Wrapper(walk, 1.0f, nullptr); }),
              "System.NullReferenceException: GetRef");
}

// Both directions are checked with numbers a float holds exactly: 0.5 of a 2 second clip is a time
// of 1.0, and 1.0 / 2.0 reads back as 0.5.
TEST_F(LegacyAnimationApi, NormalizedTimeIsTheTimeOverTheLengthAndZeroWithoutLength)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    VexelEngine_AnimationState_t* walk =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("walk"), nullptr);
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(walk, 0.5f, nullptr);
    EXPECT_EQ(State("walk")->GetTime(), 1.0);
    EXPECT_EQ(VexelEngine_AnimationState_get_time_Wrapper(walk, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_AnimationState_get_normalizedTime_Wrapper(walk, nullptr), 0.5f);
    EXPECT_EQ(VexelEngine_AnimationState_get_length_Wrapper(walk, nullptr), 2.0f);
    // The setter itself brings the wrapped time up to date, since no update has run. A time of 1.0
    // lies within the 2 seconds, so wrapping leaves it at 1.0.
    EXPECT_EQ(State("walk")->GetWrappedTime(), 1.0f) << "SetTime wraps";

    // A zero-length clip's state reads 0, not the quotient's NaN or infinity.
    VexelEngine_AnimationState_t* idle =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("idle"), nullptr);
    EXPECT_EQ(VexelEngine_AnimationState_get_length_Wrapper(idle, nullptr), 0.0f);
    // Gives the quotient a numerator other than zero: 3.0 / 0.0 would be infinite, and the getter
    // must answer 0 instead.
    VexelEngine_AnimationState_set_time_Wrapper(idle, 3.0f, nullptr);
    EXPECT_EQ(VexelEngine_AnimationState_get_normalizedTime_Wrapper(idle, nullptr), 0.0f);
    // The setter multiplies by the length, so 0.5 * 0 replaces the 3.0 stored above with a time of
    // 0.
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(idle, 0.5f, nullptr);
    EXPECT_EQ(State("idle")->GetTime(), 0.0);
}

// Fields the bindings store directly are the state's own: the module's update and blending see
// them.
TEST_F(LegacyAnimationApi, StateFieldsAreTheStatesOwn)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    VexelEngine_AnimationState_t* run =
        VexelEngine_Animation_GetState_Wrapper(animation, Text("run"), nullptr);
    AnimationState& state = *State("run");
    VexelEngine_AnimationState_set_layer_Wrapper(run, 4, nullptr);
    EXPECT_EQ(state.GetLayer(), 4);
    // Storing the number is not enough. The states are kept in an order that depends on the layer,
    // so the setter must also raise this flag or the blending would go on with the old order.
    EXPECT_NE(state.TakeDirtyMask() & AnimationState::kDirtyLayer, 0u) << "the layer change re-sorts";
    VexelEngine_AnimationState_set_weight_Wrapper(run, 0.25f, nullptr);
    VexelEngine_AnimationState_set_blendMode_Wrapper(run, 1, nullptr);
    // A negative speed plays backwards and must arrive unchanged, neither clamped to 0 nor
    // stripped of its sign.
    VexelEngine_AnimationState_set_speed_Wrapper(run, -2.0f, nullptr);
    VexelEngine_AnimationState_set_wrapMode_Wrapper(run, 2, nullptr);
    EXPECT_EQ(state.GetWeight(), 0.25f);
    EXPECT_EQ(state.GetBlendMode(), 1);
    EXPECT_EQ(state.GetSpeed(), -2.0f);
    EXPECT_EQ(state.GetWrapMode(), 2);
    EXPECT_EQ(VexelEngine_AnimationState_get_speed_Wrapper(run, nullptr), -2.0f);
    // The weight of 0.25 set above does not make the animation play. Being enabled does, as the
    // same question shows again after the next setter, with no update between them.
    EXPECT_FALSE(VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr));
    VexelEngine_AnimationState_set_enabled_Wrapper(run, true, nullptr);
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_TRUE(VexelEngine_AnimationState_get_enabled_Wrapper(run, nullptr));
    EXPECT_TRUE(VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr));
    EXPECT_TRUE(VexelEngine_Animation_IsPlaying_Wrapper(animation, Text("run"), nullptr));
    // Stop works on the same flag that the binding set, so the state set going by a script is
    // stopped like any other.
    VexelEngine_Animation_Stop(animation, nullptr);
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FALSE(VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr));

    auto* hips = reinterpret_cast<VexelEngine_Transform_t*>(Wrap(m_Hips));
    // The overload without a flag passes true for recursive. The transform is stored by its
    // instance ID, which is the key the check below looks at.
    VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform(run, hips, nullptr);
    ASSERT_EQ(state.GetMixingTransforms().size(), 1u);
    EXPECT_EQ(state.GetMixingTransforms().begin()->first, m_Hips->GetInstanceID());
    EXPECT_TRUE(state.GetMixingTransforms().begin()->second) << "recursive unless told otherwise";
    // The state is valid and the transform is null, so the error has the empty message of a null
    // argument and not "GetRef".
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform_Boolean_Wrapper(
                          run, nullptr, false, nullptr);
                  }),
              "System.NullReferenceException: ");
}

// The overloads without a fade, a mode or a frame range pass the documented defaults.
TEST_F(LegacyAnimationApi, OverloadsPassTheirDefaults)
{
    // The calls build on each other: each step checks what the one before left enabled or fading,
    // so their order cannot be changed freely. No update runs in this test, which means that the
    // effects seen are those of the calls themselves.
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
    VexelEngine_Animation_CrossFade_String(animation, Text("walk"), nullptr);
    EXPECT_TRUE(State("walk")->GetEnabled());
    EXPECT_FLOAT_EQ(State("walk")->GetFadeOutLength(), 0.3f) << "fade 0.3";
    VexelEngine_Animation_CrossFade_String_Single(animation, Text("run"), 1.5f, nullptr);
    EXPECT_FLOAT_EQ(State("run")->GetFadeOutLength(), 1.5f);
    // Both states are in layer 0, so fading in run gives walk a target weight of 0. Walk was
    // started by the first cross fade.
    EXPECT_EQ(State("walk")->GetFadeTarget(), 0.0f) << "mode 0 fades out the same layer";

    VexelEngine_Animation_Play_String(animation, Text("idle"), nullptr);
    EXPECT_EQ(State("idle")->GetWeight(), 1.0f);
    EXPECT_FALSE(State("run")->GetEnabled()) << "play mode 0 stops the layer";
    // Without a name the default clip plays. The full weight matters because the cross fade above
    // had left walk fading towards 0.
    VexelEngine_Animation_Play_Managed(animation, nullptr);
    EXPECT_TRUE(State("walk")->GetEnabled()) << "the default clip";
    EXPECT_EQ(State("walk")->GetWeight(), 1.0f);

    VexelEngine_AnimationState_t* queued =
        VexelEngine_Animation_CrossFadeQueued_String(animation, Text("run"), nullptr);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(NativeOf(queued), static_cast<AnimationStateHead*>(State("run - Queued Clone")));
    // Walk is still playing, so the clone has to wait, whereas the clone in the test above started
    // because nothing else played.
    EXPECT_FALSE(State("run - Queued Clone")->GetEnabled()) << "queue mode 0 waits";
    EXPECT_EQ(m_Animation->GetQueueLength(), 1u);
    VexelEngine_Animation_PlayQueued_String(animation, Text("idle"), nullptr);
    // As no update works the queue off, the second request simply joins the first and the count
    // goes from 1 to 2.
    EXPECT_EQ(m_Animation->GetQueueLength(), 2u);

    // This clip is not in the fixture's list. It becomes playable through AddClip, under the name
    // given there and not under its own name "jump".
    AnimationClip& jump = MakeClip("jump", 1.0f);
    jump.SetSampleRate(10.0f);
    auto* managedJump = Managed<VexelEngine_AnimationClip_t>(jump);
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, managedJump, Text("hop"),
                                                                   nullptr);
    ASSERT_NE(State("hop"), nullptr);
    EXPECT_EQ(State("hop")->GetLength(), 1.0f) << "the whole clip";
    // A frame range is turned into time by the clip's sample rate: (9 - 3) / 10 is 0.6 seconds.
    // The rate is therefore set before the clip is added.
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String_Int32_Int32(animation, managedJump,
                                                                               Text("hop2"), 3, 9, nullptr);
    ASSERT_NE(State("hop2"), nullptr);
    EXPECT_FLOAT_EQ(State("hop2")->GetLength(), 0.6f) << "frames 3 to 9 at 10 per second";
    VexelEngine_Animation_RemoveClip_String(animation, Text("hop2"), nullptr);
    EXPECT_EQ(State("hop2"), nullptr);

    LogCapture log;
    // Nothing is queued for an unknown name, so there is no clone to return. The call reports it
    // in the log and answers null without raising.
    EXPECT_EQ(VexelEngine_Animation_CrossFadeQueued_String(animation, Text("swim"), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("The animation state swim could not be played because it couldn't be found!"));
    // The result does not tell whether the name was found, so scripts cannot use it to test for a
    // state.
    EXPECT_TRUE(VexelEngine_Animation_Play_String(animation, Text("swim"), nullptr)) << "true in every case";
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, nullptr,
                                                                                     Text("x"), nullptr);
                  }),
              "System.NullReferenceException: ");
}

// The events are added with the later one first, so the indices checked below show that AddEvent
// sorts by time and does not just append.
TEST_F(LegacyAnimationApi, ClipLengthRateAndEventsInTimeOrder)
{
    m_Walk->SetSampleRate(24.0f);
    auto* clip = Managed<VexelEngine_AnimationClip_t>(*m_Walk);
    EXPECT_EQ(VexelEngine_AnimationClip_get_length_Wrapper(clip, nullptr), 2.0f);
    EXPECT_EQ(VexelEngine_AnimationClip_get_frameRate_Wrapper(clip, nullptr), 24.0f);
    // Looks for the type at the very start of the string and leaves the rest of the message open.
    // If nothing is raised, the string is empty and the search cannot give 0.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationClip_AddEvent(clip, nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);

    auto event = [&](float time, const char* function)
    {
        // Allocating the object does not run its constructor. The explicit call is what gives the
        // event its defaults, among them the empty strings checked below.
        auto* made = qorv::codegen::New<VexelEngine_AnimationEvent_t>(EngineClass("AnimationEvent"));
        VexelEngine_AnimationEvent_ctor(made, nullptr);
        VexelEngine_AnimationEvent_set_time(made, time, nullptr);
        VexelEngine_AnimationEvent_set_functionName(made, Text(function), nullptr);
        return made;
    };
    VexelEngine_AnimationEvent_t* land = event(0.75f, "Land");
    // Each field of this event gets its own recognizable value, so a field copied to the wrong
    // place would show.
    VexelEngine_AnimationEvent_set_data(land, Text("dust"), nullptr);
    // Any engine object will do as the reference. The clip itself is at hand, and the native event
    // keeps it as an instance ID.
    VexelEngine_AnimationEvent_set_objectReferenceParameter(
        land, reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    VexelEngine_AnimationEvent_set_floatParameter(land, 2.5f, nullptr);
    VexelEngine_AnimationEvent_set_intParameter(land, 7, nullptr);
    VexelEngine_AnimationEvent_set_messageOptions(land, 1, nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, land, nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, event(0.25f, "TakeOff"), nullptr);
    ASSERT_EQ(m_Walk->m_Events.size(), 2u);
    EXPECT_EQ(m_Walk->m_Events[0].functionName, "TakeOff");
    // TakeOff never had its data set, so this value comes from the event's constructor and must
    // arrive as an empty string.
    EXPECT_EQ(m_Walk->m_Events[0].data, "") << "a new event's strings are empty";
    const AnimationEvent& copied = m_Walk->m_Events[1];
    EXPECT_EQ(copied.time, 0.75f);
    EXPECT_EQ(copied.functionName, "Land");
    EXPECT_EQ(copied.data, "dust");
    EXPECT_EQ(copied.objectReferenceParameter.GetInstanceID(), m_Walk->GetInstanceID());
    EXPECT_EQ(copied.floatParameter, 2.5f);
    EXPECT_EQ(copied.intParameter, 7);
    EXPECT_EQ(copied.messageOptions, 1);
}

// Events the state passes call the script methods of their names with the argument each method's
// parameter takes; a method that takes two parameters, or an object of another class, is refused
// with the engine's error and not called.
TEST_F(LegacyAnimationApi, EventsCallScriptMethodsWithTheArgumentTheirParameterTakes)
{
    ASSERT_NE(AddReceiver(), nullptr);
    // Adds native events straight to the clip, so this test covers delivery alone. The filler sets
    // the fields that matter for one method and leaves the others at their defaults.
    auto add = [&](float time, const char* function, auto fill)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        fill(event);
        m_Walk->AddEvent(event);
    };
    auto none = [](AnimationEvent&) {};
    add(0.1f, "Step", none);
    add(0.2f, "Hit", [](AnimationEvent& e) { e.floatParameter = 0.5f; });
    add(0.3f, "Count", [](AnimationEvent& e) { e.intParameter = 3; });
    add(0.4f, "Say", [](AnimationEvent& e) { e.data = "dust"; });
    add(0.5f, "Wrap", [](AnimationEvent& e) { e.intParameter = 2; });
    add(0.6f, "Got",
        [](AnimationEvent& e)
        {
            e.data = "land";
            e.floatParameter = 1.5f;
            e.intParameter = 9;
        });
    // Three references go to the same method: an object of the class it takes, an ID that no
    // object has, and an object of another class. The second is delivered as null, while the third
    // is refused.
    add(0.7f, "Take",
        [&](AnimationEvent& e) { e.objectReferenceParameter = PPtr<Object>(m_Hips->GetInstanceID()); });
    add(0.72f, "Take", [](AnimationEvent& e) { e.objectReferenceParameter = PPtr<Object>(0x7ffffff0); });
    add(0.75f, "Take",
        [&](AnimationEvent& e) { e.objectReferenceParameter = PPtr<Object>(m_Run->GetInstanceID()); });
    add(0.8f, "Two", none);
    add(0.9f, "Missing", none);
    // The state must be playing from time 0 before events can be passed. The update at 0.0 fixes
    // the start, and the one at 1.0 then moves walk over the times 0.1 to 0.9 in a single step.
    m_Animation->Play("walk");
    m_Animation->UpdateAnimation(0.0);
    LogCapture log;
    m_Animation->UpdateAnimation(1.0);
    // Eleven events are passed and eight are answered, in the order of their times. The wrong
    // object, the method with two parameters and the missing method leave no entry. "Got" takes
    // the whole event, so it also reports the source, 1 for the legacy animation, and that the
    // event knows its state.
    EXPECT_EQ(AnimationEventAnswers(),
              (std::vector<std::string>{"Step", "Hit 0.5", "Count 3", "Say dust", "Wrap 2",
                                        "Got Got 0.6 land 1.5 9 source 1 state yes", "Take transform",
                                        "Take null"}));
    const char* refused = "The function must have either 0 or 1 parameters and the parameter can only be: "
                          "string, float, int, enum, Object and AnimationEvent.";
    EXPECT_TRUE(log.Contains(
        (std::string("Failed to call AnimationEvent Take of class EventReceiver.\n") + refused).c_str()));
    EXPECT_TRUE(log.Contains(
        (std::string("Failed to call AnimationEvent Two of class EventReceiver.\n") + refused).c_str()));
    // Two errors for eleven events: the wrong object for Take and the two parameters of Two.
    EXPECT_EQ(log.Count(kLogTypeError), 2u) << "a missing method is no error";
}

// A handler may remove the very clip whose events it receives: the firing stops there and the
// component goes on.
TEST_F(LegacyAnimationApi, AHandlerThatRemovesItsClipEndsTheFiring)
{
    ASSERT_NE(AddReceiver(), nullptr);
    // Both events fall into the one step below, so the second is still due when the handler of the
    // first removes the clip.
    for (float time : {0.2f, 0.4f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Step";
        m_Walk->AddEvent(event);
    }
    // Runs inside the event call, while the animation is in the middle of its update. Removing the
    // clip also deletes the state whose events are being fired, so the loop must not touch either
    // of them afterwards.
    AnimationEventHook() = [&](const std::string&) { m_Animation->RemoveClip(std::string("walk")); };
    m_Animation->Play("walk");
    m_Animation->UpdateAnimation(0.0);
    m_Animation->UpdateAnimation(1.0);
    EXPECT_EQ(AnimationEventAnswers(), std::vector<std::string>{"Step"});
    EXPECT_EQ(m_Animation->GetState("walk"), nullptr);
    // One more update shows that the component keeps no trace of the deleted state that it would
    // trip over.
    m_Animation->UpdateAnimation(1.5);
}

// The enumerator is driven through the IEnumerator interface, as a foreach loop in a script would
// drive it, so the interface slots are tested as well as the stepping.
TEST_F(LegacyAnimationApi, TheEnumeratorYieldsEachStateOnceAndThenStops)
{
    auto* animation = Managed<VexelEngine_Animation_t>(*m_Animation);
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
        // Compares identities: the enumerator yields the same managed state that an access by
        // index returns, in the order of the indices.
        EXPECT_EQ(current(), &VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, i, nullptr)->object);
    }
    EXPECT_FALSE(moveNext());
    // A finished enumerator must stay finished and not step further or start over.
    EXPECT_FALSE(moveNext()) << "a further MoveNext is false again";
    // After the last state the position is outside the list, so Current runs into the same bounds
    // check as an access by index.
    EXPECT_EQ(RaisedBy([&] { current(); }), "VexelEngine.VexelException: Animation State out of bounds!");
    // Goes back to before the first state, which is why MoveNext has to be called again before
    // Current would be valid.
    qorv::codegen::CallInterface<void>(enumerator, iterator, System_Collections_IEnumerator_Reset_Slot);
    EXPECT_TRUE(moveNext());
}

// Without a layer the state is searched in every layer and played from its start, unless it is the
// current state already; with a layer and a time it is played from that time.
TEST_F(AnimatorApi, AnimatorPlayWithANameTakesEveryLayerFromTheStart)
{
    VexelEngine_Animator_t* animator = ManagedAnimator();
    // Moves Idle away from its start first, so the 0 read for Run below cannot be a time that was
    // never advanced.
    m_Native->Update(0.25f);
    VexelEngine_Animator_Play_String(animator, Text("Base Layer.Run"), nullptr);
    // A play request takes effect in the next update. A step of 0 carries it out without adding
    // time, so the exact start can be checked.
    m_Native->Update(0.0f);
    EXPECT_EQ(StateInfo().fullPathHash, Hash("Base Layer.Run"));
    EXPECT_EQ(StateInfo().normalizedTime, 0.0f);
    m_Native->Update(0.25f);
    // Uses the hash of the short name, while the first call used the full path. Run is already
    // current and a quarter through its 1 second, so it stays at 0.25 where a restart would read
    // 0.
    VexelEngine_Animator_Play_Int32(animator, Hash("Run"), nullptr);
    m_Native->Update(0.0f);
    EXPECT_NEAR(StateInfo().normalizedTime, 0.25f, 1e-5f) << "the current state goes on";
    VexelEngine_Animator_Play_String_Int32_Single(animator, Text("Base Layer.Idle"), 0, 0.5f, nullptr);
    m_Native->Update(0.0f);
    EXPECT_EQ(StateInfo().fullPathHash, Hash("Base Layer.Idle"));
    EXPECT_NEAR(StateInfo().normalizedTime, 0.5f, 1e-5f);

    // A null string is not an error here and gives the same 0 as an empty one.
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(nullptr, nullptr), 0);
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text(""), nullptr), 0) << "the CRC of no bytes";
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text("Jump"), nullptr), Hash("Jump"));
    // The accented letter is one UTF-16 unit in the managed string but the two bytes C3 A9 in
    // UTF-8. The hash must be taken over the bytes, or it would not match the one the native side
    // computes.
    EXPECT_EQ(VexelEngine_Animator_StringToHash_Wrapper(Text("Saut\u00e9"), nullptr), Hash("Saut\xc3\xa9"))
        << "UTF-8 bytes";

    LogCapture log;
    // Set by name through the binding and read back by hash from the native playable, which shows
    // that both lead to the same parameter. No update follows, so the transition that waits for
    // Speed > 1 does not happen.
    VexelEngine_Animator_SetFloat(animator, Text("Speed"), 1.5f, nullptr);
    float speed = 0.0f;
    EXPECT_EQ(m_Native->GetOwnedControllerPlayable()->GetFloat(uint32_t(Hash("Speed")), speed), kParameterOk);
    EXPECT_EQ(speed, 1.5f);
    EXPECT_FALSE(VexelEngine_Animator_GetBool(animator, Hash("Jump"), nullptr));
    VexelEngine_Animator_SetBool(animator, Hash("Jump"), true, nullptr);
    EXPECT_TRUE(VexelEngine_Animator_GetBool(animator, Hash("Jump"), nullptr));
    EXPECT_EQ(log.Count(kLogTypeWarning), 0u);
    // No parameter has the ID 5. The read comes after the count of warnings because a failed read
    // logs one itself.
    EXPECT_FALSE(VexelEngine_Animator_GetBool(animator, 5, nullptr)) << "a failed read is false";
}

// Refused parameter calls warn with the parameter's name (by id "Hash %d") and never raise; an
// animator without a controller is silent.
TEST_F(AnimatorApi, RefusedParametersWarnByNameOrHash)
{
    VexelEngine_Animator_t* animator = ManagedAnimator();
    // Each row pairs a name for the float setter with an ID for the bool calls. The second row
    // crosses the types: Jump is a bool that is set as a float, and Speed is a float that is used
    // as a bool.
    struct Case
    {
        const char* name;
        int32_t id;
        std::string byName;
        std::string byId;
    } cases[] = {
        {"Nope", 12345, "Parameter 'Nope' does not exist.", "Parameter 'Hash 12345' does not exist."},
        {"Jump", Hash("Speed"), "Parameter type 'Jump' does not match.",
         "Parameter type 'Hash " + std::to_string(Hash("Speed")) + "' does not match."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so the count below covers that row's calls alone.
        LogCapture log;
        VexelEngine_Animator_SetFloat(animator, Text(c.name), 1.5f, nullptr);
        EXPECT_TRUE(log.Contains(c.byName.c_str())) << c.byName;
        VexelEngine_Animator_SetBool(animator, c.id, true, nullptr);
        EXPECT_FALSE(VexelEngine_Animator_GetBool(animator, c.id, nullptr));
        // One warning for each of the three calls: the setter by name, then the setter and the
        // getter by ID.
        EXPECT_EQ(log.Count(kLogTypeWarning), 3u) << c.byId;
        EXPECT_TRUE(log.Contains(c.byId.c_str())) << c.byId;
    }

    // SetUp has already bound a playable, so clearing the reference is followed by releasing the
    // bindings and binding nothing. After that the calls find no parameters at all, which must not
    // be reported like a wrong name.
    m_Native->m_Controller = nullptr;
    m_Native->ReleaseBindings();
    m_Native->BindPlayable(nullptr);
    LogCapture silent;
    VexelEngine_Animator_SetFloat(animator, Text("Speed"), 1.5f, nullptr);
    EXPECT_FALSE(VexelEngine_Animator_GetBool(animator, Hash("Jump"), nullptr));
    EXPECT_EQ(silent.Count(kLogTypeWarning), 0u) << "no controller";
}

// The state is entered at 0.5 so that the normalized time can be told from a default of 0.
TEST_F(AnimatorApi, StateInfoMatchesAShortNameAPathOrAFullPath)
{
    VexelEngine_Animator_t* animator = ManagedAnimator();
    VexelEngine_Animator_Play_String_Int32_Single(animator, Text("Run"), 0, 0.5f, nullptr);
    m_Native->Update(0.0f);
    AnimatorStateInfoWords info = StateInfo();
    // The state carries a hash for its short name and one for its full path, and IsName accepts
    // either. The older nameHash below answers with the full path's.
    for (const char* name : {"Run", "Base Layer.Run"})
        EXPECT_TRUE(VexelEngine_AnimatorStateInfo_IsName(&info, Text(name), nullptr)) << name;
    EXPECT_FALSE(VexelEngine_AnimatorStateInfo_IsName(&info, Text("Idle"), nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorStateInfo_IsTag(&info, Text("Moving"), nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorStateInfo_get_loop(&info, nullptr));
    EXPECT_EQ(VexelEngine_AnimatorStateInfo_get_shortNameHash(&info, nullptr), Hash("Run"));
    EXPECT_EQ(VexelEngine_AnimatorStateInfo_get_nameHash(&info, nullptr), Hash("Base Layer.Run"));
    EXPECT_NEAR(VexelEngine_AnimatorStateInfo_get_normalizedTime(&info, nullptr), 0.5f, 1e-5f);

    // An invalid layer is warned about by the animator and leaves the result all zero.
    LogCapture log;
    // The controller has layer 0 and no other. The variable held Run's values until now, so the
    // comparison with zero shows that the failed call replaced the whole result.
    info = VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(animator, 3, nullptr);
    EXPECT_TRUE(log.Contains("Invalid Layer Index '3'"));
    const AnimatorStateInfoWords zero{};
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof(info)), 0);
}

// The event's accessors of who fired it log an error for another sender and still answer.
TEST_F(AnimatorApi, AnEventFiredByAnAnimatorHasNoAnimationState)
{
    auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(EngineClass("AnimationEvent"));
    VexelEngine_AnimationEvent_ctor(event, nullptr);
    // A new event answers with an empty string and not with null, so scripts can use it without a
    // check.
    EXPECT_EQ(qorv::test::Utf8(VexelEngine_AnimationEvent_get_stringParameter(event, nullptr)), "");
    // The source is set by hand in place of a real firing. The accessors decide by this field
    // alone: 2 stands for the animator here, and 1 further down for the legacy animation.
    event->m_Source = 2;
    EXPECT_TRUE(VexelEngine_AnimationEvent_get_isFiredByAnimator(event, nullptr));
    EXPECT_FALSE(VexelEngine_AnimationEvent_get_isFiredByLegacy(event, nullptr));
    {
        // The block ends this capture before the source changes, so the second half starts
        // counting from nothing.
        LogCapture log;
        EXPECT_EQ(VexelEngine_AnimationEvent_get_animationState(event, nullptr), nullptr);
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        // The same capture is still running, so a count that stays at 1 means that this accessor
        // logged nothing.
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
TEST_F(AnimatorApi, NativeFormsOfTheAnimationRecords)
{
    VexelEngine_AnimationCurve_t curve{};
    // The address is copied and never followed, so a made-up number is enough.
    curve.m_Ptr = 0x1230;
    AnimationCurveNativeForm nativeCurve{};
    AnimationCurveToNative(curve, nativeCurve);
    EXPECT_EQ(nativeCurve.curve, 0x1230);
    // Changed in between, so the value read back must come from the native form and cannot be what
    // the managed curve held before.
    nativeCurve.curve = 0x4560;
    AnimationCurveFromNative(nativeCurve, curve);
    AnimationCurveFreeNative(nativeCurve);
    EXPECT_EQ(curve.m_Ptr, 0x4560);
    EXPECT_EQ(nativeCurve.curve, 0x4560) << "cleaning up leaves the curve to its owner";

    VexelEngine_AnimatorTransitionInfo_t transition{};
    transition.m_Name = 9;
    transition.m_AnyState = true;
    // 6 is 2 + 4, and the entry and exit accessors below are both true for it. They test single
    // bits, so a comparison with one value would break them.
    transition.m_TransitionType = 6;
    AnimatorTransitionInfoNativeForm nativeTransition{};
    AnimatorTransitionInfoToNative(transition, nativeTransition);
    EXPECT_EQ(nativeTransition.anyState, 1);
    EXPECT_EQ(nativeTransition.name, 9);
    // Any value other than zero counts as true on the way back, not just the 1 that the conversion
    // writes.
    nativeTransition.anyState = 7;
    AnimatorTransitionInfoFromNative(nativeTransition, transition);
    EXPECT_TRUE(transition.m_AnyState);
    EXPECT_TRUE(VexelEngine_AnimatorTransitionInfo_get_entry(&transition, nullptr));
    EXPECT_TRUE(VexelEngine_AnimatorTransitionInfo_get_exit(&transition, nullptr));

    VexelEngine_AnimationEvent_t event{};
    unsigned char buffer[64];
    // A recognizable pattern shows whether a refused conversion wrote anything before it raised.
    std::memset(buffer, 0xA5, sizeof(buffer));
    const std::string refused =
        "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
        "'m_StateSender' of type 'AnimationEvent': Reference type field marshaling is not "
        "supported.";
    EXPECT_EQ(RaisedBy([&] { AnimationEventToNative(event, buffer); }), refused);
    EXPECT_EQ(RaisedBy([&] { AnimationEventFromNative(buffer, event); }), refused);
    // An empty string means that nothing was raised. Cleaning up is harmless after a refused
    // conversion, because there is nothing in the buffer to release.
    EXPECT_EQ(RaisedBy([&] { AnimationEventFreeNative(buffer); }), "");
    // Stops at the first changed byte, where a plain expectation could repeat the same failure 64
    // times.
    for (unsigned char byte : buffer)
        ASSERT_EQ(byte, 0xA5);
}
} // namespace
