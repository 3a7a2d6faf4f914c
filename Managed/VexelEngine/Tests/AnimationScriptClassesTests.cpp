// The animation module's script class record on the engine assembly, the clip information copy,
// and playables made from script through the real animation module and director.
#include <gtest/gtest.h>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"
#include "EngineTests/CountingPlayable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Memory/Memory.h"
#include "VexelEngine/GenericMixerPlayable.h"
#include "VexelEngine/Playable.h"
#include "VexelEngine/Playables.h"

namespace
{
// The engine assembly without the class named here.
const char* s_Hidden = nullptr;
// Stands in for the normal lookup and answers null for one class, as if the assembly did not
// declare it. Only the class name is compared, not the assembly or namespace, and with s_Hidden
// null each lookup passes through.
QorvClass* FindUnlessHidden(const char* assembly, const char* namespaceName, const char* className)
{
    if (s_Hidden != nullptr && std::strcmp(className, s_Hidden) == 0)
        return nullptr;
    return Scripting::FindClassOptional(assembly, namespaceName, className);
}

class AnimationScriptClassesTest : public EngineScriptsTest
{
protected:
    // The class record outlives a single test unless released. Its pointers belong to this test's
    // runtime, and it may have been built with a class hidden, so the normal finder is restored
    // and the record dropped before the runtime stops.
    void TearDown() override
    {
        SetAnimationScriptClassFinder(nullptr);
        s_Hidden = nullptr;
        ReleaseAnimationScriptClasses();
        EngineScriptsTest::TearDown();
    }
    // Reads the record as a plain array of class pointers, which holds only while its members up
    // to the index are all pointers. The tests use it to pin positions: 10 is the offset playable,
    // 14 is humanBone and 15 is skeletonBone, so reordering the members breaks them.
    static QorvClass* Member(const AnimationScriptClasses& classes, int32_t index)
    {
        return reinterpret_cast<QorvClass* const*>(&classes)[index];
    }
};

TEST_F(AnimationScriptClassesTest, AMissingOptionalClassIsSilentAndNull)
{
    // Messages about missing classes come from building the record, so an existing one is released
    // first and the capture starts before the next call builds it again.
    ReleaseAnimationScriptClasses();
    LogCapture log;
    const AnimationScriptClasses* classes = GetAnimationScriptClasses();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->animationOffsetPlayable, nullptr) << "the engine assembly declares no offset playable";
    EXPECT_EQ(Member(*classes, 10), nullptr);
    EXPECT_FALSE(log.Contains("AnimationOffsetPlayable"));
    EXPECT_FALSE(log.Contains("Unable to find")) << "every required class is declared";
    EXPECT_EQ(classes->animationEvent, EngineClass("AnimationEvent"));
    EXPECT_EQ(classes->humanBone, EngineClass("HumanBone"));
    EXPECT_EQ(classes->skeletonBone, EngineClass("SkeletonBone"));
    EXPECT_NE(classes->customAnimationPlayable, nullptr);
}

TEST_F(AnimationScriptClassesTest, AMissingRequiredClassIsReportedAndTheRestAreStillFound)
{
    ReleaseAnimationScriptClasses();
    // The name and the finder must both be in place before the record is requested, because the
    // lookups happen during that call.
    s_Hidden = "HumanBone";
    SetAnimationScriptClassFinder(&FindUnlessHidden);
    LogCapture log;
    const AnimationScriptClasses* classes = GetAnimationScriptClasses();
    EXPECT_TRUE(log.Contains("Unable to find type [VexelEngine.dll]VexelEngine.HumanBone"));
    EXPECT_EQ(classes->humanBone, nullptr);
    EXPECT_EQ(Member(*classes, 14), nullptr);
    EXPECT_EQ(Member(*classes, 15), EngineClass("SkeletonBone")) << "the member after it is still looked up";
}

TEST_F(AnimationScriptClassesTest, TwoCallsShareOneRecordAndARebuildMakesAFreshOne)
{
    ReleaseAnimationScriptClasses();
    AnimationScriptClasses* first = GetAnimationScriptClasses();
    // The first record is built with no class hidden. A null skeletonBone further down can
    // therefore only come from a new lookup during the rebuild.
    EXPECT_EQ(GetAnimationScriptClasses(), first);
    // The bridge's rebuild runs the build once (it was registered once): a new record, same classes.
    s_Hidden = "SkeletonBone";
    SetAnimationScriptClassFinder(&FindUnlessHidden);
    LogCapture log;
    Scripting::RebuildScriptingClassTables();
    AnimationScriptClasses* rebuilt = GetAnimationScriptClasses();
    EXPECT_EQ(rebuilt->skeletonBone, nullptr) << "the rebuild looked the classes up again";
    EXPECT_EQ(rebuilt->animationEvent, EngineClass("AnimationEvent"));
    size_t reports = 0;
    // Each build with the class hidden logs one message, so the count shows how often the build
    // ran. Had the calls before the rebuild registered it twice, there would be two.
    for (const auto& message : log.Messages())
        reports += message.message.find("VexelEngine.SkeletonBone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1u) << "registered once, rebuilt once";
    ReleaseAnimationScriptClasses();
    SetAnimationScriptClassFinder(nullptr);
    EXPECT_NE(GetAnimationScriptClasses(), nullptr) << "after a release the next call builds again";
}

TEST_F(AnimationScriptClassesTest, TheClipInfoKeepsOnlyTheIdOfALiveObject)
{
    Object* live = Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(live, nullptr);
    struct Case
    {
        int32_t id;
        int32_t expected;
    };
    // The live object's ID passes through, while an ID without an object and 0 both become 0. The
    // second field is copied in each case, whatever happens to the ID.
    for (const Case& c : {Case{live->GetInstanceID(), live->GetInstanceID()}, Case{123456789, 0}, Case{0, 0}})
    {
        // Starting from -1 makes sure that an expected 0 was written and not just left there.
        AnimatorClipInfoRecord copy{-1, -1};
        CopyClipInfo(AnimatorClipInfoRecord{c.id, 7}, copy);
        EXPECT_EQ(copy.clipInstanceID, c.expected) << c.id;
        EXPECT_EQ(copy.value, 7);
    }
}

// The generic mixer's create goes through the animation module's script operations to the director.
class ScriptPlayablesTest : public EngineScriptsTest
{
};

TEST_F(ScriptPlayablesTest, CreatingAGenericMixerMakesAPlayable)
{
    VexelEngine_Experimental_Director_GenericMixerPlayable_t mixer{};
    ASSERT_EQ(
        RaisedBy([&] { mixer = VexelEngine_Experimental_Director_GenericMixerPlayable_Create(nullptr); }),
        "");
    // This is a copy of the handle that points to the same shared entry as the one in mixer, so it
    // can show below what destroying through mixer does to handles held elsewhere.
    PlayableHandle handle = mixer.handle;
    ASSERT_TRUE(IsValid(handle));
    Playable* node = handle.m_Handle->playable;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, kGenericMixerPlayable);
    EXPECT_EQ(node->Inputs().size(), 0u);
    EXPECT_EQ(node->Outputs().size(), 1u);

    VexelEngine_Experimental_Director_GenericMixerPlayable_t input =
        VexelEngine_Experimental_Director_GenericMixerPlayable_Create(nullptr);
    // With -1 for both ports the connection finds its own. The mixer started without inputs, so
    // one is added and the count goes from 0 to 1.
    EXPECT_TRUE(VexelEngine_Experimental_Director_Playables_Connect(input.handle, handle, -1, -1, nullptr));
    EXPECT_EQ(VexelEngine_Experimental_Director_Playable_get_inputCount(&handle, nullptr), 1);

    VexelEngine_Experimental_Director_GenericMixerPlayable_Destroy(&mixer, nullptr);
    EXPECT_FALSE(IsValid(handle)) << "destroying from script bumps the version";
}

// A node with a script object of a script playable class calls that class's callbacks.
TEST_F(ScriptPlayablesTest, AScriptPlayableReceivesTheDirectorsCallbacks)
{
    QorvClass* klass = TestClass("CountingPlayable");
    ASSERT_NE(klass, nullptr);
    // The class is initialized before its statics are cleared, so that its initialization cannot
    // run later and overwrite the counters.
    qorv::vm::Class::Init(klass);
    auto* statics = EngineTests_CountingPlayable_Statics(klass);
    *statics = {};
    ASSERT_NE(GetDirectorManager(), nullptr);
    // Passing the class is enough for the node to get a script object of it.
    Playable* node = SK_NEW(Playable, kMemDirector)(klass, nullptr, kAnimationPlayable);
    ASSERT_NE(node->scriptObject, nullptr);
    EXPECT_GT(node->scriptCallbacksIndex, 0);
    EXPECT_FALSE(node->CanEvaluateOffMainThread()) << "script callbacks keep a graph on the main thread";
    // The twin only serves to compare the table index. It is never connected, so it needs its own
    // Destroy at the end.
    Playable* twin = SK_NEW(Playable, kMemDirector)(klass, nullptr, kAnimationPlayable);
    EXPECT_EQ(twin->scriptCallbacksIndex, node->scriptCallbacksIndex) << "one table entry per class";
    // This node has no script class, and with it connected the counters below must still show one
    // call each.
    Playable* plain = SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kAnimationPlayable);
    ASSERT_EQ(PlayableGraph::Connect(plain, node, -1, -1), 1);

    FrameData frame;
    frame.time = 1.25;
    PlayableGraphVisitor prepare;
    // The visitor's callback decides which phase a walk runs, so preparing and processing each use
    // a visitor of their own.
    prepare.callback = &PlayableGraph::PrepareFrameCallback;
    PlayableGraph::VisitGraph(prepare, frame, node, nullptr, 0, 0, 0, 1.0f);
    EXPECT_EQ(statics->prepares, 1);
    EXPECT_EQ(statics->lastTime, 1.25);
    // The walk met a node with script callbacks, so it must not come out as fit for a job.
    EXPECT_EQ(prepare.jobCapable, 0);
    PlayableGraphVisitor process;
    process.callback = &PlayableGraph::ProcessFrameCallback;
    // A new time tells this call apart from the last one: a lastTime of 1.25 would mean the
    // process callback never received the frame.
    frame.time = 1.5;
    PlayableGraph::VisitGraph(process, frame, node, nullptr, 0, 0, 0, 1.0f);
    EXPECT_EQ(statics->processes, 1);
    EXPECT_EQ(statics->lastTime, 1.5);
    // Setting the time reaches the script at once, without a walk through the graph.
    node->SetTime(2.0);
    EXPECT_EQ(statics->lastSetTime, 2.0);

    PlayableGraph::Destroy(node);
    PlayableGraph::Destroy(twin);
    // Draining the director's queues here completes the destruction while the script runtime is
    // still running.
    GetDirectorManager()->DrainRemoveAndDestroyQueues();
}
} // namespace
