// The director's playables from their managed members through the bindings to the director's
// graph operations: handle checks and their texts, the layout of a handle, weights, inputs, casting
// and destruction.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "EngineTests/PlayableSequence.h"
#include "EngineTests/PlayableSequenceEnumerator.h"
#include "VexelEngine/CustomPlayable.h"
#include "VexelEngine/GenericMixerPlayable.h"
#include "VexelEngine/Playable.h"
#include "VexelEngine/PlayableInputs.h"
#include "VexelEngine/Playables.h"

namespace
{
// Runs the managed playable functions against nodes of the director and compares what they return,
// raise and log. A handle pairs a node pointer with a version, and the tests keep copies of it, so
// a copy taken before a destruction shows how later calls see a dead node. Most nodes are made and
// wired through the same bindings that are under test; nodes with special flags or a script class
// are made natively. Refusals come in two forms, an exception from the managed side or a logged
// error from the engine, and the tests tell the two apart.
constexpr const char* kDeleted =
    "System.InvalidOperationException: This playable is invalid. It may have been deleted.";
// Expected when a handle's version is 0, as opposed to kDeleted, which needs a version that was
// once valid.
constexpr const char* kDefault =
    "System.InvalidOperationException: This playable is invalid. To create a valid "
    "playable, please use the Create method for your playable type";

// The helpers pass handles by value and hand the bindings the address of that local copy, so a
// test can use a temporary or a struct's field directly.
class PlayablesApi : public EngineScriptsTest
{
protected:
    // The queues are drained while the base fixture is still up, so playables destroyed in a test
    // are gone before the next one starts. The director can be null, and then there is nothing to
    // drain.
    void TearDown() override
    {
        if (DirectorManager* director = GetDirectorManager())
            director->DrainRemoveAndDestroyQueues();
        EngineScriptsTest::TearDown();
    }
    // The version is checked before the node is read, so a stale, default or null handle gives
    // null instead of a pointer to a dead playable.
    static Playable* Node(const PlayableHandle& handle) { return IsValid(handle) ? handle.m_Handle->playable : nullptr; }
    // A generic mixer made by the director with those flags.
    static PlayableHandle NewPlayable(uint32_t flags)
    {
        PlayableHandle handle = PlayableGraph::CreateFromScript(kGenericMixerPlayable);
        // The flags are assigned, not added, so the playable has exactly those given and loses
        // what creation set. The handle is read unchecked, which relies on creation having
        // succeeded.
        handle.m_Handle->playable->flags = flags;
        return handle;
    }

    // The managed Create returns a mixer struct around the handle; the tests need only the handle
    // inside.
    static PlayableHandle Mixer()
    {
        return VexelEngine_Experimental_Director_GenericMixerPlayable_Create(nullptr).handle;
    }
    static int32_t InputCount(PlayableHandle handle)
    {
        return VexelEngine_Experimental_Director_Playable_get_inputCount(&handle, nullptr);
    }
    // An index without an input reads as 0, so a result of 0 alone does not prove that the input
    // exists.
    static float Weight(PlayableHandle handle, int32_t index)
    {
        return VexelEngine_Experimental_Director_Playable_GetInputWeight(&handle, index, nullptr);
    }
    // A mixer with `count` inputs, each connected to a new playable.
    PlayableHandle MixerWithInputs(int32_t count)
    {
        PlayableHandle mixer = Mixer();
        // With -1 for both ports each call appends an input: a count of 3 gives inputs 0, 1 and 2.
        // The source handles are not kept, so a test gets them back through GetInput.
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(VexelEngine_Experimental_Director_Playables_Connect(Mixer(), mixer, -1, -1, nullptr));
        return mixer;
    }
};

// The managed handle is the native record: its size and field offsets are the record's, not two
// 32-bit words.
TEST_F(PlayablesApi, AHandleIsTheNativeRecord)
{
    // On a 64-bit platform this is 16 bytes, the version being padded to the pointer's alignment;
    // two 32-bit words would take 8 and cut the node's address.
    static_assert(sizeof(PlayableHandle) == 2 * sizeof(void*));
    QorvClass* playable =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.Experimental.Director", "Playable");
    ASSERT_NE(playable, nullptr);
    // The instance size of a value class counts the object header of its boxed form, so the header
    // is taken off before comparing.
    EXPECT_EQ(qorv::vm::Class::GetInstanceSize(playable) - sizeof(QorvObject), sizeof(PlayableHandle));
    PlayableHandle handle = Mixer();
    ASSERT_NE(Node(handle), nullptr);
    EXPECT_EQ(Node(handle)->kind, kGenericMixerPlayable);
    // The hash is the low 32 bits of the node's address xor the version. An address of 0x100000040
    // with version 3 would give 0x40 ^ 3 = 0x43.
    EXPECT_EQ(VexelEngine_Experimental_Director_Playable_GetHashCode(&handle, nullptr),
              int32_t(uint32_t(reinterpret_cast<uintptr_t>(handle.m_Handle))) ^ handle.m_Version);
    // Null address and version 0 give 0 ^ 0 = 0, so hashing reads nothing through the pointer and
    // needs no valid handle.
    PlayableHandle none{nullptr, 0};
    EXPECT_EQ(VexelEngine_Experimental_Director_Playable_GetHashCode(&none, nullptr), 0);
    PlayableHandle copy = handle;
    // Equals takes an object, so the copy is boxed. The box is separate storage, which means
    // equality has to come from the pointer and version inside it.
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playable_Equals(&handle, qorv::codegen::Box(playable, copy),
                                                                  nullptr));
    EXPECT_FALSE(VexelEngine_Experimental_Director_Playable_Equals(&handle, nullptr, nullptr));
    EXPECT_FALSE(VexelEngine_Experimental_Director_Playable_Equals(
        &handle, qorv::codegen::Box(playable, none), nullptr));
}

TEST_F(PlayablesApi, ADestroyedHandleIsInvalidAndCheckedCallsRaise)
{
    VexelEngine_Experimental_Director_GenericMixerPlayable_t mixer =
        VexelEngine_Experimental_Director_GenericMixerPlayable_Create(nullptr);
    // Destroy is given the mixer struct and never sees this copy, so the copy can only turn
    // invalid through the node it points to.
    PlayableHandle kept = mixer.handle;
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playable_IsValid(&kept, nullptr));
    // 2.5 has an exact binary form, so the value read back can be compared without a tolerance.
    VexelEngine_Experimental_Director_Playable_set_duration(&kept, 2.5, nullptr);
    EXPECT_EQ(VexelEngine_Experimental_Director_Playable_get_duration(&kept, nullptr), 2.5);
    VexelEngine_Experimental_Director_GenericMixerPlayable_Destroy(&mixer, nullptr);
    // The handle is dead as soon as Destroy returns; the test does not have to drain the
    // director's queues first.
    EXPECT_FALSE(VexelEngine_Experimental_Director_Playable_IsValid(&kept, nullptr));
    // Getters, a setter and a second destroy all go through the same check. Destroying twice
    // therefore raises and is not silently ignored, while IsValid above just answers false.
    const std::function<void()> checked[] = {
        [&] { VexelEngine_Experimental_Director_Playable_get_time(&kept, nullptr); },
        [&] { VexelEngine_Experimental_Director_Playable_set_duration(&kept, 1.0, nullptr); },
        [&] { VexelEngine_Experimental_Director_Playable_get_state(&kept, nullptr); },
        [&] { VexelEngine_Experimental_Director_Playable_get_outputCount(&kept, nullptr); },
        [&] { VexelEngine_Experimental_Director_Playables_InternalDestroy(&kept, nullptr); },
    };
    for (const auto& call : checked)
        EXPECT_EQ(RaisedBy(call), kDeleted);

    // A playable that cannot be destroyed stays, with a logged error.
    PlayableHandle fixed = NewPlayable(Playable::kCannotBeDestroyed);
    LogCapture log;
    // The call is made outside RaisedBy because this refusal is only logged. The handle keeps its
    // version and stays valid.
    VexelEngine_Experimental_Director_Playables_InternalDestroy(&fixed, nullptr);
    EXPECT_TRUE(log.Contains("Cannot destroy playables where canDestroy is false."));
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playable_IsValid(&fixed, nullptr));
}

TEST_F(PlayablesApi, ADefaultOrNullHandleRaisesItsOwnText)
{
    // Both the pointer and the version are empty here, and the default text wins, so version 0 is
    // tested before the null pointer.
    PlayableHandle none{nullptr, 0};
    EXPECT_FALSE(VexelEngine_Experimental_Director_Playable_IsValid(&none, nullptr));
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Experimental_Director_Playable_get_duration(&none, nullptr); }),
              kDefault);
    // A version other than 0 gets past that first test, and the null pointer is then what raises.
    PlayableHandle nullNode{nullptr, 3};
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Experimental_Director_Playable_get_duration(&nullNode, nullptr); }),
        "System.NullReferenceException: This playable is null. Call IsValid() on playables to verify that "
        "they are valid before calling methods on them.");
    // As the source of a connection the null playable is accepted; the default handle is not.
    PlayableHandle mixer = Mixer();
    // Connecting the null playable still appends an input, one with nothing attached, so the count
    // goes from 0 to 1.
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playables_Connect(nullNode, mixer, -1, -1, nullptr));
    EXPECT_EQ(InputCount(mixer), 1);
    // The same default handle raises a different exception type as an argument than as the object
    // a method is called on.
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Experimental_Director_Playables_Connect(none, mixer, -1, -1, nullptr); }),
        "System.ArgumentException: The playable passed as an argument is invalid. To create a valid "
        "playable, please use the appropriate Create method");
}

TEST_F(PlayablesApi, WeightsAreCheckedBeforeTheEngineAndANegativeOneChangesNothing)
{
    PlayableHandle mixer = MixerWithInputs(3);
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playable_SetInputWeight(&mixer, 1, 0.5f, nullptr));
    EXPECT_EQ(Weight(mixer, 1), 0.5f);
    // The result is true even though the weight stays 0.5, so a caller cannot take true to mean
    // that the value was stored.
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playable_SetInputWeight(&mixer, 1, -1.0f, nullptr));
    EXPECT_EQ(Weight(mixer, 1), 0.5f);
    // Reading beyond the inputs gives 0, whereas writing there raises, as the loop below shows.
    EXPECT_EQ(Weight(mixer, 7), 0.0f) << "no such input";

    const float before[] = {Weight(mixer, 0), Weight(mixer, 1), Weight(mixer, 2)};
    // With three inputs, 3 is the first index past the end and -1 the first below the start.
    // Searching backwards from position 0 tests for a prefix, so the exception type is compared
    // and its message left open.
    for (int32_t index : {3, -1})
        EXPECT_EQ(
            RaisedBy(
                [&]
                { VexelEngine_Experimental_Director_Playable_SetInputWeight(&mixer, index, 1.0f, nullptr); })
                .rfind("System.ArgumentOutOfRangeException", 0),
            0u)
            << index;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Weight(mixer, i), before[i]) << "the engine was not asked";

    PlayableHandle fixed = NewPlayable(Playable::kWeightsFixed);
    // The input is needed: without one, index 0 would be out of range and raise instead of
    // reaching the logged refusal.
    VexelEngine_Experimental_Director_Playables_Connect(Mixer(), fixed, -1, -1, nullptr);
    // Read back and not assumed, so the check at the end holds whatever weight a new connection
    // starts with.
    const float connected = Weight(fixed, 0);
    LogCapture log;
    VexelEngine_Experimental_Director_Playable_SetInputWeight(&fixed, 0, 0.25f, nullptr);
    EXPECT_TRUE(log.Contains("Cannot change weights on playables where canSetWeights is false."));
    EXPECT_EQ(Weight(fixed, 0), connected);
}

TEST_F(PlayablesApi, InputsAreAddedReplacedAndRemoved)
{
    VexelEngine_Experimental_Director_PlayableInputs_t inputs{MixerWithInputs(3)};
    PlayableHandle added = Mixer();
    // AddInput returns the index of the new input: 0 to 2 are taken, so it is 3.
    EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_AddInput(&inputs, added, nullptr), 3);
    PlayableHandle fourth = VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 3, nullptr);
    EXPECT_EQ(fourth.m_Handle, added.m_Handle);
    // The connection is looked at from its other end too: output 0 of the added playable is the
    // mixer.
    PlayableHandle output = VexelEngine_Experimental_Director_Playable_GetOutput(&added, 0, nullptr);
    EXPECT_EQ(output.m_Handle, inputs.m_Playable.m_Handle);
    // A missing input gives a null handle and raises nothing.
    PlayableHandle beyond = VexelEngine_Experimental_Director_Playable_GetInput(&added, 5, nullptr);
    EXPECT_EQ(beyond.m_Handle, nullptr);

    // An input whose playable is gone is connected to directly; a live one is replaced.
    VexelEngine_Experimental_Director_Playables_InternalDestroy(&added, nullptr);
    PlayableHandle third = Mixer();
    EXPECT_TRUE(VexelEngine_Experimental_Director_PlayableInputs_SetInput(&inputs, third, 3, nullptr));
    EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 3, nullptr).m_Handle, third.m_Handle);
    // Taken before SetInput, because afterwards input 0 no longer leads to the old playable.
    PlayableHandle replaced = VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 0, nullptr);
    PlayableHandle first = Mixer();
    EXPECT_TRUE(VexelEngine_Experimental_Director_PlayableInputs_SetInput(&inputs, first, 0, nullptr));
    EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 0, nullptr).m_Handle, first.m_Handle);
    EXPECT_EQ(VexelEngine_Experimental_Director_Playable_GetOutput(&replaced, 0, nullptr).m_Handle, nullptr)
        << "the replaced input is disconnected";
    // Three inputs at the start plus one added. Both SetInput calls reused an existing input and
    // did not append.
    EXPECT_EQ(InputCount(inputs.m_Playable), 4);

    EXPECT_TRUE(VexelEngine_Experimental_Director_PlayableInputs_RemoveAllInputs(&inputs, nullptr));
    // GetInput also gives null past the end, so this shows that nothing is attached any more, not
    // how many inputs remain.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, i, nullptr).m_Handle,
                  nullptr);
    // Removing from a mixer without inputs counts as success.
    VexelEngine_Experimental_Director_PlayableInputs_t empty{Mixer()};
    EXPECT_TRUE(VexelEngine_Experimental_Director_PlayableInputs_RemoveAllInputs(&empty, nullptr));

    PlayableHandle fixed = NewPlayable(Playable::kInputsFixed);
    VexelEngine_Experimental_Director_PlayableInputs_t fixedInputs{fixed};
    LogCapture log;
    // AddInput has an index to return, so a refused connection becomes an exception here, in
    // addition to the engine's logged error.
    EXPECT_EQ(
        RaisedBy(
            [&]
            { VexelEngine_Experimental_Director_PlayableInputs_AddInput(&fixedInputs, Mixer(), nullptr); })
            .rfind("System.InvalidOperationException", 0),
        0u);
    EXPECT_TRUE(log.Contains("Cannot change inputs on playables where canChangeInputs is false."));
}

// Two playables on four inputs: 0 and 1 connected with weight 1, 2 and 3 left empty with weight 0;
// the sequence's enumerator is disposed.
TEST_F(PlayablesApi, SetInputsFillsTheFirstInputsAndZeroesTheRest)
{
    VexelEngine_Experimental_Director_PlayableInputs_t inputs{MixerWithInputs(4)};
    // Starting from 0.5 makes both outcomes visible, since neither 1 nor 0 can be left over from
    // before.
    for (int32_t i = 0; i < 4; ++i)
        VexelEngine_Experimental_Director_Playable_SetInputWeight(&inputs.m_Playable, i, 0.5f, nullptr);
    PlayableHandle first = Mixer();
    PlayableHandle second = Mixer();
    QorvClass* playable =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.Experimental.Director", "Playable");
    // Playable is a value class, so the array stores the handles inline and its elements can be
    // written as PlayableHandle, given that the two layouts match.
    QorvArray* items = qorv::codegen::NewArray(playable, 2);
    qorv::codegen::ArrayElement<PlayableHandle>(items, 0) = first;
    qorv::codegen::ArrayElement<PlayableHandle>(items, 1) = second;
    auto* sequence = qorv::codegen::New<EngineTests_PlayableSequence_t>(TestClass("PlayableSequence"));
    EngineTests_PlayableSequence_ctor(sequence, items, nullptr);

    EXPECT_TRUE(
        VexelEngine_Experimental_Director_PlayableInputs_SetInputs(&inputs, &sequence->object, nullptr));
    // The two surplus inputs are emptied, not removed.
    EXPECT_EQ(InputCount(inputs.m_Playable), 4);
    EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 0, nullptr).m_Handle,
              first.m_Handle);
    EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, 1, nullptr).m_Handle,
              second.m_Handle);
    for (int32_t i = 2; i < 4; ++i)
        EXPECT_EQ(VexelEngine_Experimental_Director_PlayableInputs_GetInput(&inputs, i, nullptr).m_Handle,
                  nullptr);
    const float expected[] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Weight(inputs.m_Playable, i), expected[i]) << i;
    // The counter is a static of the enumerator class, so the expected 1 depends on it being zero
    // when the test starts.
    EXPECT_EQ(
        EngineTests_PlayableSequenceEnumerator_Statics(TestClass("PlayableSequenceEnumerator"))->disposals,
        1);
    // A null sequence raises and is not treated as an empty one.
    EXPECT_EQ(
        RaisedBy([&]
                 { VexelEngine_Experimental_Director_PlayableInputs_SetInputs(&inputs, nullptr, nullptr); })
            .rfind("System.NullReferenceException", 0),
        0u);
}

TEST_F(PlayablesApi, CastingGivesTheClassOrNullForAStaleVersion)
{
    // A node of a script playable class casts to that class.
    QorvClass* scriptClass = TestClass("CountingPlayable");
    ASSERT_NE(scriptClass, nullptr);
    // The class is initialized before the native constructor is handed it, as the node is built
    // here directly and not through the managed Create.
    qorv::vm::Class::Init(scriptClass);
    Playable* node = SK_NEW(Playable, kMemDirector)(scriptClass, nullptr, kAnimationPlayable);
    PlayableHandle handle = PlayableGraph::GetHandle(node);
    // The wrapper takes the handle as two loose values, the node's address and the version, and
    // the object it returns carries the same two.
    QorvObject* cast = VexelEngine_Experimental_Director_Playables_CastToInternal_Wrapper(
        reinterpret_cast<System_Type_t*>(TypeOf(scriptClass)), reinterpret_cast<intptr_t>(handle.m_Handle),
        handle.m_Version, nullptr);
    ASSERT_NE(cast, nullptr);
    auto* custom = reinterpret_cast<VexelEngine_Experimental_Director_CustomPlayable_t*>(cast);
    EXPECT_EQ(custom->m_Handle, reinterpret_cast<intptr_t>(handle.m_Handle));
    EXPECT_EQ(custom->m_Version, handle.m_Version);
    EXPECT_EQ(VexelEngine_Experimental_Director_CustomPlayable_get_inputCount(custom, nullptr), 0);

    // One version off stands for a handle whose node has moved on: the cast gives null and does
    // not raise.
    EXPECT_EQ(VexelEngine_Experimental_Director_Playables_CastToInternal_Wrapper(
                  reinterpret_cast<System_Type_t*>(TypeOf(scriptClass)),
                  reinterpret_cast<intptr_t>(handle.m_Handle), handle.m_Version + 1, nullptr),
              nullptr);
    // The handle is valid here, so the unrelated class alone causes the exception.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Experimental_Director_Playables_CastToInternal_Wrapper(
                          reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("Object"))),
                          reinterpret_cast<intptr_t>(handle.m_Handle), handle.m_Version, nullptr);
                  }),
              "System.InvalidCastException: Invalid cast between unrelated Playable types");
    // A null address raises, unlike a stale version, which gives null.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Experimental_Director_Playables_CastToInternal_Wrapper(
                          reinterpret_cast<System_Type_t*>(TypeOf(scriptClass)), 0, 1, nullptr);
                  }),
              "System.NullReferenceException: (null)");

    // The node was made by this test, so it must be destroyed here, and only after the last cast
    // that uses its address and version.
    PlayableGraph::Destroy(node);

    // A script playable made with new has no valid handle and raises, naming its class.
    QorvClass* customClass = Scripting::FindClassOptional(
        "VexelEngine.dll", "VexelEngine.Experimental.Director", "CustomPlayable");
    ASSERT_NE(customClass, nullptr);
    // New allocates the object without running a constructor, so the exception has to come from
    // the constructor call below.
    auto* made = qorv::codegen::New<VexelEngine_Experimental_Director_CustomPlayable_t>(customClass);
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Experimental_Director_CustomPlayable_ctor(made, nullptr); }),
        "System.InvalidOperationException: CustomPlayable must be created using CustomPlayable.Create, not "
        "new CustomPlayable().");
}
} // namespace
