// The motion and controller bases: dependency links from clips to controllers to animators, and
// the dispatch of state machine messages to behaviours.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A controller whose clip list a test fills by hand. Pushing to clips links nothing by itself, so
// a test calls RebuildMotionLinks once the list is as it wants it.
class TestController : public RuntimeAnimatorController
{
    SK_DECLARE_OBJECT_CLASS(TestController, RuntimeAnimatorController)
public:
    TestController(MemLabelId label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    void GetAnimationClips(dynamic_array<PPtr<AnimationClip>>& result) const override
    {
        // The caller's array is replaced, not appended to, and the entries go out unfiltered: a
        // pointer to a destroyed clip is still in the result.
        result.assign(clips.begin(), clips.end());
    }
    dynamic_array<PPtr<AnimationClip>> clips{kMemDynamicArray};

protected:
    // Protected, so a test cannot delete a controller directly; it goes through
    // DestroyObjectImmediate or stays until the engine stops.
    ~TestController() override = default;
};
// Forwards to the base alone. The clips array is not transferred, so it exists in memory only.
template <class TransferFunction> void TestController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TestController)

// Stands in for an animator: links itself to a controller and counts what it hears. As a
// behaviour it also stands in for a state machine behaviour.
class TestAnimator : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(TestAnimator, Behaviour)
public:
    TestAnimator(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), dependents(this) {}
    static void InitializeClass()
    {
        // The callback is registered for the type, not for one instance, so it has no captures and
        // finds its animator through receiver. The cast holds because the registration names this
        // very type.
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnDidModifyAnimatorController,
            [](Object* receiver, int32_t, MessageData&)
            { ++static_cast<TestAnimator*>(receiver)->controllerChanges; },
            kOnDidModifyAnimatorController.parameterType);
    }
    // A test links this list with a controller's dependents; that link is the path by which the
    // animator hears of a change.
    DependentList dependents;
    // Counts up from creation and is not reset, so later expectations include the earlier
    // messages.
    int32_t controllerChanges = 0;

protected:
    ~TestAnimator() override = default;
};
template <class TransferFunction> void TestAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TestAnimator)

void RegisterBaseTestClasses()
{
    RegisterObjectClass<TestController>(ClassID::FirstTest + 750);
    // Passing InitializeClass here is what gets the message callback registered. The controller
    // above listens to nothing and needs no such hook. The two class ids must differ.
    RegisterObjectClass<TestAnimator>(ClassID::FirstTest + 751, {&TestAnimator::InitializeClass});
}

// Creates an object through the object system, by its registered type, so T must have been
// registered by the fixture first. The static_cast is valid because the type asked for is T's own.
template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Starts and stops the engine around each test, so no objects or links carry over. A failed start
// is a fatal failure in SetUp, which makes gtest skip the test body.
class MotionBases : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterBaseTestClasses)); }
    void TearDown() override { StopTestEngine(); }
};

// Links run in two stages, clip to controller and controller to animator, and a change to the clip
// has to travel both. Of the three controllers, first and second use clip; unrelated uses other
// alone.
TEST_F(MotionBases, ModifyingAClipMakesEveryControllerUsingItTellItsAnimators)
{
    AnimationClip* clip = Make<AnimationClip>();
    AnimationClip* other = Make<AnimationClip>();
    TestController* first = Make<TestController>();
    TestController* second = Make<TestController>();
    TestController* unrelated = Make<TestController>();
    first->clips.push_back(PPtr<AnimationClip>(clip));
    second->clips.push_back(PPtr<AnimationClip>(other));
    second->clips.push_back(PPtr<AnimationClip>(clip));
    unrelated->clips.push_back(PPtr<AnimationClip>(other));
    std::vector<TestAnimator*> animators;
    // The controller first appears twice on purpose: it gets two animators, and its motion links
    // are rebuilt a second time. Animators 0 and 1 therefore belong to first, 2 to second and 3 to
    // unrelated.
    for (TestController* controller : {first, first, second, unrelated})
    {
        animators.push_back(Make<TestAnimator>());
        animators.back()->dependents.Link(controller->GetDependents());
        controller->RebuildMotionLinks();
    }
    // Renaming serves as the modification. A doubled link from the repeated rebuild of first would
    // show as a count of 2 in its animators.
    clip->SetName("renamed");
    EXPECT_EQ(animators[0]->controllerChanges, 1);
    EXPECT_EQ(animators[1]->controllerChanges, 1);
    EXPECT_EQ(animators[2]->controllerChanges, 1);
    EXPECT_EQ(animators[3]->controllerChanges, 0);

    // Rebuilding twice links once; clearing the controller's side unlinks the clip's side too.
    second->RebuildMotionLinks();
    // One link for first and one for second, although each of them has been rebuilt twice by now.
    EXPECT_EQ(clip->GetDependents().GetLinkCount(), 2u);
    // Three effects follow: the animators of first get a second message (1 becomes 2), the clip
    // keeps just its link to second (2 becomes 1), and the animator's own list is emptied, so no
    // link to the destroyed controller stays behind.
    DestroyObjectImmediate(first);
    EXPECT_EQ(animators[0]->controllerChanges, 2) << "a controller that goes tells its animators";
    EXPECT_EQ(clip->GetDependents().GetLinkCount(), 1u);
    EXPECT_EQ(animators[0]->dependents.GetLinkCount(), 0u);
}

TEST_F(MotionBases, AMissingClipInTheListLinksTheOthersOnly)
{
    AnimationClip* clip = Make<AnimationClip>();
    AnimationClip* gone = Make<AnimationClip>();
    TestController* controller = Make<TestController>();
    // The clip that will be missing comes first, so a rebuild that stopped at it would leave no
    // link at all.
    controller->clips.push_back(PPtr<AnimationClip>(gone));
    controller->clips.push_back(PPtr<AnimationClip>(clip));
    // Destroyed before the rebuild, while its pointer stays in the list: the entry is there but no
    // longer leads to an object.
    DestroyObjectImmediate(gone);
    controller->RebuildMotionLinks();
    EXPECT_EQ(controller->GetMotionLinks().GetLinkCount(), 1u);
    EXPECT_TRUE(controller->GetMotionLinks().IsLinkedWith(clip->GetDependents()));
}

// --- State machine behaviour messages ------------------------------------------------------------

class TestSender : public IStateMachineBehaviourSender
{
public:
    int32_t GetStatus() const override { return status; }
    // Returned by reference, so what a test changes in the sender after building the dispatch is
    // still visible to it.
    const dynamic_array<PPtr<Object>>& GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourDescription& GetBehaviourDescription() const override { return description; }
    // Non-zero lets messages through; the last test sets 0 to stop them.
    int32_t status = 1;
    dynamic_array<PPtr<Object>> behaviours{kMemDynamicArray};
    // Lookup takes two steps: ranges gives a key its start and count within behaviourIndices, and
    // the values found there index the behaviours array.
    StateMachineBehaviourDescription description;
};

// A stand-in managed object: the dispatch only tests that a behaviour has one before it looks at
// the message.
alignas(16) unsigned char s_FakeScriptObject[64];

class BehaviourDispatch : public MotionBases
{
protected:
    void TearDown() override
    {
        // The cached pointer leads to a plain byte buffer, not a real managed object, so it is
        // taken off before the base class stops the engine. This touches every entry of
        // m_Behaviours, which must therefore all be alive.
        for (TestAnimator* behaviour : m_Behaviours)
            behaviour->SetCachedScriptingObject(nullptr);
        MotionBases::TearDown();
    }
    // Behaviours at reference indexes 0.., all under key (stateID, 0).
    void AddBehaviours(uint32_t stateID, std::initializer_list<bool> enabled)
    {
        // The new range begins where the index list ends now. For a first call with three flags it
        // is start 0 and count 3.
        const uint32_t start = uint32_t(m_Sender.description.behaviourIndices.size());
        for (bool on : enabled)
        {
            TestAnimator* behaviour = Make<TestAnimator>();
            behaviour->SetCachedScriptingObject(reinterpret_cast<QorvObject*>(s_FakeScriptObject));
            behaviour->SetEnabled(on);
            m_Behaviours.push_back(behaviour);
            // The size is read before the push below, so it is the index the behaviour is about to
            // get. Swapping the two lines would make each index one too high.
            m_Sender.description.behaviourIndices.push_back(uint32_t(m_Sender.behaviours.size()));
            m_Sender.behaviours.push_back(PPtr<Object>(behaviour));
        }
        m_Sender.description.ranges.push_back(
            {StateKey{stateID, 0}, StateRange{start, uint32_t(enabled.size())}});
    }
    // Compares the whole text, so a message that merely contains the wanted one does not count.
    static size_t Warnings(const LogCapture& log, const std::string& text)
    {
        size_t count = 0;
        for (const auto& message : log.Messages())
            count += message.message == text ? 1 : 0;
        return count;
    }
    TestSender m_Sender;
    // Must hold living behaviours only, since TearDown writes to each; a test that destroys one
    // also erases it here.
    std::vector<TestAnimator*> m_Behaviours;
};

TEST_F(BehaviourDispatch, AKeyWithoutBehavioursDispatchesNothing)
{
    AddBehaviours(7, {true});
    StateMachineBehaviourDispatch dispatch(&m_Sender);
    LogCapture log;
    AnimatorStateInfoWords info{};
    info.fullPathHash = 8;
    EXPECT_FALSE(dispatch.SendStateMessage(info, 0, 3));
    EXPECT_FALSE(dispatch.SendStateMachineMessage(7, 1, 3)) << "the layer is part of the key";
    // A behaviour that had been reached would have logged a warning for message 3, so an empty log
    // shows that neither call found one.
    EXPECT_TRUE(log.Messages().empty());
    // An absent key is answered with a range of count 0.
    EXPECT_EQ(FindBehaviourRange(m_Sender.description, StateKey{8, 0}).count, 0u);
}

TEST_F(BehaviourDispatch, AnUnknownIdentifierWarnsOncePerEnabledBehaviour)
{
    AddBehaviours(7, {true, false, true});
    StateMachineBehaviourDispatch dispatch(&m_Sender);
    LogCapture log;
    AnimatorStateInfoWords info{};
    info.fullPathHash = 7;
    EXPECT_FALSE(dispatch.SendStateMessage(info, 0, 3));
    EXPECT_EQ(Warnings(log, "Unknow Message ID: 3"), 2u) << "the disabled behaviour receives nothing";
    // The state machine form takes the hash itself instead of a state info. The value 0x80 is 128
    // in decimal, so the text tells the two bases apart, which 3 could not.
    EXPECT_FALSE(dispatch.SendStateMachineMessage(7, 0, 0x80));
    EXPECT_EQ(Warnings(log, "Unknow Message ID: 80"), 2u) << "hexadecimal";
}

TEST_F(BehaviourDispatch, TheSenderStatusAndMissingBehavioursStopOrSkip)
{
    AddBehaviours(7, {true, true});
    m_Sender.description.behaviourIndices.push_back(99); // beyond the references
    // Widens the range from 2 to 3 so that the index pushed above falls inside it. The range now
    // covers the indexes 0, 1 and 99, with two entries in behaviours.
    m_Sender.description.ranges.back().second.count = 3;
    DestroyObjectImmediate(m_Behaviours[0]);
    // Keeps TearDown from touching the destroyed behaviour. The sender's own reference to it
    // stays, which is the missing entry under test.
    m_Behaviours.erase(m_Behaviours.begin());
    StateMachineBehaviourDispatch dispatch(&m_Sender);
    AnimatorStateInfoWords info{};
    info.fullPathHash = 7;
    LogCapture log;
    dispatch.SendStateMessage(info, 0, 3);
    EXPECT_EQ(Warnings(log, "Unknow Message ID: 3"), 1u) << "a missing behaviour and a bad index are skipped";
    // Changed after the dispatch was built, so this also shows that the status is read again
    // later. The log is cumulative: a count still at 1 means nothing was added.
    m_Sender.status = 0;
    EXPECT_FALSE(dispatch.IsSenderValid());
    dispatch.SendStateMessage(info, 0, 3);
    EXPECT_EQ(Warnings(log, "Unknow Message ID: 3"), 1u) << "status 0 stops the dispatch";
}
} // namespace
