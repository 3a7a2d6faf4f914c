// The Animator's scripting operations over its controller playables: the name hash, parameter
// results combined over several controller playables and their warnings, state playback and the
// state information, speed, the manual update, and the module's scripting answers.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Animation/AnimationScripting.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace AnimAnimatorScriptingTest
{
using AnimationTest::NameID;

// A controller whose answers the test sets directly through its public fields. It does not own the
// constant: NewController builds that in the fixture's arena, which therefore has to outlive the
// controller.
class ScriptingTestController : public RuntimeAnimatorController
{
    SK_DECLARE_OBJECT_CLASS(ScriptingTestController, RuntimeAnimatorController)
public:
    ScriptingTestController(MemLabelId label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode)
    {
    }
    const motrix::ControllerConstant* GetControllerConstant() const override { return constant; }
    bool GetMultiThreadedStateMachine() const override { return true; }
    int32_t GetCurveDrivenValueIndex(uint32_t index) const override
    {
        // With curveDriven at 1, index 1 answers 0 (driven) and index 0 answers -1. The default of
        // -1 leaves every ordinary index undriven.
        return int32_t(index) == curveDriven ? 0 : -1;
    }
    void GetAnimationClips(dynamic_array<PPtr<AnimationClip>>&) const override {}
    const motrix::ControllerConstant* constant = nullptr;
    int32_t curveDriven = -1;

protected:
    // The protected destructor keeps tests from deleting an instance or putting one on the stack;
    // they end it with DestroyObjectImmediate.
    ~ScriptingTestController() override = default;
};
template <class TransferFunction> void ScriptingTestController::Transfer(TransferFunction& transfer)
{
    // Only the base class data is transferred. constant and curveDriven are not serialized and
    // have to be set by hand on each new instance.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ScriptingTestController)

void RegisterScriptingTestClasses()
{
    RegisterClass_Animator();
    RegisterObjectClass<ScriptingTestController>(ClassID::FirstTest + 1400);
}

// "Run" (bool), "Speed" (float); Idle (1 s, looping) and Run (1 s), Idle to Run on "Run".
AnimationTest::ControllerDesc ScriptingDesc(bool withSpeed = true)
{
    AnimationTest::ControllerDesc desc;
    desc.parameters = {{"Run", motrix::kBoolType, 0.0f}};
    // "Speed" comes second, so its index is 1, the number a test puts in curveDriven. Without it
    // the controller answers a write to "Speed" as missing.
    if (withSpeed)
        desc.parameters.push_back({"Speed", motrix::kFloatType, 0.0f});
    AnimationTest::StateDesc idle{"Idle"};
    idle.trees = {AnimationTest::OneLeafTree(0)};
    idle.loop = true;
    // The target 1 is the place of Run in machine.states below, so reordering that list would
    // redirect the transition. Run has no transitions of its own and stays current once entered.
    idle.transitions = {AnimationTest::TransitionDesc{1, {{motrix::kConditionIf, "Run"}}}};
    AnimationTest::StateDesc run{"Run"};
    run.trees = {AnimationTest::OneLeafTree(1)};
    run.loop = true;
    AnimationTest::StateMachineDesc machine;
    machine.states = {idle, run};
    desc.stateMachines = {machine};
    desc.layers = {AnimationTest::LayerDesc{}};
    return desc;
}

// A mixer holding controller playables, the graph an animator may be bound to.
class AnimatorScripting : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to start first, because the game object and the animator made below need
        // its object model and the registered classes.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterScriptingTestClasses));
        gameObject = CreateGameObject("Character", "Transform", nullptr);
        animator = static_cast<Animator*>(AddComponentUnchecked(*gameObject, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
    }
    void TearDown() override
    {
        // The order matters. The game object goes first and takes the animator with it, so no
        // animator is left bound to the playables when they are deleted. The controllers follow
        // once no playable holds them, and the engine stops last.
        DestroyObjectImmediate(gameObject);
        for (AnimatorControllerPlayable* playable : playables)
        {
            // Each playable lets go of its controller before it is deleted, since the controllers
            // are destroyed further down.
            playable->SetController(nullptr);
            PlayableGraph::DeleteNode(playable);
        }
        if (mixer != nullptr)
            PlayableGraph::DeleteNode(mixer);
        for (ScriptingTestController* controller : controllers)
            DestroyObjectImmediate(controller);
        StopTestEngine();
    }
    ScriptingTestController& NewController(const AnimationTest::ControllerDesc& desc)
    {
        // The object is produced through its type, as engine objects are, and then given its
        // constant. It is recorded so that TearDown destroys it.
        auto* controller = static_cast<ScriptingTestController*>(Object::Produce(
            ScriptingTestController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        controller->constant = AnimationTest::BuildController(desc, arena);
        controllers.push_back(controller);
        return *controller;
    }
    AnimatorControllerPlayable& NewPlayable(ScriptingTestController& controller)
    {
        auto* playable = SK_NEW(AnimatorControllerPlayable, kMemDirector)();
        // The playable refers to the controller without owning it, so both are recorded
        // separately, and TearDown releases the playables first.
        playable->SetController(&controller);
        playables.push_back(playable);
        return *playable;
    }
    // The animator bound to a mixer whose inputs are controller playables of the descriptions.
    void BindMixerOf(std::initializer_list<AnimationTest::ControllerDesc> descs)
    {
        mixer = SK_NEW(AnimationMixerPlayable, kMemDirector)();
        // Descriptions are handled in order, so playables[0] and controllers[0] belong to the
        // first one, playables[1] and controllers[1] to the second. Tests rely on these matching
        // places.
        for (const AnimationTest::ControllerDesc& desc : descs)
            PlayableGraph::Connect(&NewPlayable(NewController(desc)), mixer, 0, -1);
        animator->BindPlayable(mixer);
    }

    AnimationTest::ArenaAllocator arena;
    GameObject* gameObject = nullptr;
    Animator* animator = nullptr;
    AnimationMixerPlayable* mixer = nullptr;
    // Both lists are in creation order and drive the cleanup in TearDown. A test that destroys one
    // of these objects itself has to take it out of its list first, or it would be destroyed
    // twice.
    std::vector<AnimatorControllerPlayable*> playables;
    std::vector<ScriptingTestController*> controllers;
};

TEST(AnimAnimatorHash, StringToHashIsZlibsCrc32AsASignedValue)
{
    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // NameID gives the unsigned form of the same hash, which is why the tests cast it to int32_t
    // before handing it to the animator.
    EXPECT_EQ(Animator::StringToHash("Run"), int32_t(NameID("Run")));
    // zlib's crc32("123456789") is 0xCBF43926: the top bit set gives a negative hash.
    EXPECT_EQ(Animator::StringToHash("123456789"), int32_t(0xCBF43926u));
    // As a signed 32-bit value, 0xCBF43926 is 3421780262 - 4294967296 = -873187034.
    EXPECT_LT(Animator::StringToHash("123456789"), 0);
}

TEST_F(AnimatorScripting, ResultsCombineOverTheControllerPlayables)
{
    LogCapture log;
    EXPECT_EQ(animator->SetFloat(int32_t(NameID("Speed")), 1.0f), kAnimatorNoController) << "nothing bound";
    // value starts as true so that the check below proves the refused read writes false rather
    // than leaving the variable alone.
    bool value = true;
    EXPECT_EQ(animator->GetBool(int32_t(NameID("Run")), value), kAnimatorNoController);
    EXPECT_FALSE(value);

    BindMixerOf({ScriptingDesc(true), ScriptingDesc(false)});
    ASSERT_EQ(animator->CollectControllerPlayables().size(), 2u);
    // The codes of the playables are joined bit by bit. The first controller has "Speed" and
    // answers kParameterOk, the second does not and answers kParameterMissing, so both bits appear
    // in the result.
    EXPECT_EQ(animator->SetFloat(int32_t(NameID("Speed")), 1.5f), kParameterOk | kParameterMissing)
        << "present in one of the two";
    float speed = 0.0f;
    // Asking the first playable directly shows that the write reached it although the other one
    // refused.
    EXPECT_EQ(playables[0]->GetFloat(NameID("Speed"), speed), kParameterOk);
    EXPECT_EQ(speed, 1.5f);
    EXPECT_EQ(animator->SetBool(int32_t(NameID("Run")), true), kParameterOk);
    EXPECT_EQ(animator->GetBool(int32_t(NameID("Run")), value), kParameterOk);
    EXPECT_TRUE(value);
    // "Run" is a bool in both controllers. Both refuse a float with the same code, and joining
    // equal codes leaves just that one.
    EXPECT_EQ(animator->SetFloat(int32_t(NameID("Run")), 1.0f), kParameterTypeMismatch);
    controllers[0]->curveDriven = 1; // "Speed"
    // The second controller has no "Speed", so marking index 1 as driven changes nothing there: it
    // still answers kParameterMissing. Only the first one's answer turns from done to driven by a
    // curve.
    controllers[1]->curveDriven = 1;
    EXPECT_EQ(animator->SetFloat(int32_t(NameID("Speed")), 2.0f), kParameterDrivenByCurve | kParameterMissing);
    EXPECT_EQ(log.Count(kLogTypeWarning), 0u) << "the native operations report nothing";

    // Combined codes and done report nothing; the three single refusals name the parameter.
    struct Case
    {
        int32_t code;
        const char* message;
    } cases[] = {
        {kParameterTypeMismatch, "Parameter type 'Hash 12345' does not match."},
        {kParameterMissing, "Parameter 'Hash 12345' does not exist."},
        {kParameterDrivenByCurve, "Parameter 'Hash 12345' is controlled by a curve."},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps the count at exactly one warning; a shared one would
        // add up over the loop.
        LogCapture one;
        ReportAnimatorParameterErrorById(c.code, 12345, *animator);
        EXPECT_TRUE(one.Contains(c.message)) << c.code;
        EXPECT_EQ(one.Count(kLogTypeWarning), 1u);
    }
    LogCapture none;
    // The reporter compares the whole code and does not test single bits, so kParameterOk |
    // kParameterMissing stays silent although it contains the missing bit. The casts give the
    // braced list a single element type, which the loop needs.
    for (int32_t code : {int32_t(kParameterOk), kParameterOk | kParameterMissing, int32_t(kAnimatorNoController), 0})
        ReportAnimatorParameterErrorById(code, 7, *animator);
    EXPECT_EQ(none.Count(kLogTypeWarning), 0u);
    LogCapture negative;
    // The id is printed as a signed number: -5 appears as "Hash -5", not as 4294967291.
    ReportAnimatorParameterErrorById(kParameterMissing, -5, *animator);
    EXPECT_TRUE(negative.Contains("Parameter 'Hash -5' does not exist."));
}

TEST_F(AnimatorScripting, AnEmptyControllerPlayableListDoesNothing)
{
    mixer = SK_NEW(AnimationMixerPlayable, kMemDirector)();
    animator->BindPlayable(mixer);
    // The mixer is bound but has no inputs, so there are no codes to join and a write returns 0. A
    // read has no playable to take a value from and reports that instead.
    EXPECT_EQ(animator->SetFloat(1, 1.0f), 0);
    EXPECT_EQ(animator->SetBool(1, true), 0);
    bool value = true;
    EXPECT_EQ(animator->GetBool(1, value), kAnimatorNoController) << "reads need a controller playable";
    AnimatorStateInfoWords info{};
    // 99 is a marker: if the failed query cleared or filled the structure, the check below would
    // not find it again.
    info.nameHash = 99;
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.nameHash, 99) << "left untouched";

}

TEST_F(AnimatorScripting, TheOwnedControllerPlayablePlaysAndAdvancesByTheManualUpdate)
{
    LogCapture log;
    EXPECT_FALSE(animator->EnsureControllerPlayable()) << "no controller";
    // Without a controller the update returns without creating a playable, and it logs no error,
    // as the count at the end of the test confirms.
    animator->Update(0.1f);
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);

    // Assigning the field binds nothing by itself. The playable is made by a later update or by
    // EnsureControllerPlayable.
    animator->m_Controller = &NewController(ScriptingDesc());
    animator->Play(0, int32_t(NameID("Base Layer.Run")), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr) << "Play needs the owned controller playable";
    // A step of 0 is enough to create the playable and enter the first state without moving time.
    // The state is Idle, which shows that the earlier Play was dropped and not kept for later.
    animator->Update(0.0f);
    ASSERT_NE(animator->GetOwnedControllerPlayable(), nullptr);
    AnimatorStateInfoWords info{};
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.fullPathHash, int32_t(NameID("Base Layer.Idle")));

    // The same call as before now takes effect, because the owned playable exists. The update that
    // follows applies the request.
    animator->Play(0, int32_t(NameID("Base Layer.Run")), 0.0f, 0.0f, 0.0f);
    animator->Update(0.0f);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.fullPathHash, int32_t(NameID("Base Layer.Run")));
    // The time is read back as the base for the loop, so the checks measure only what each update
    // adds.
    const float start = info.normalizedTime;
    for (int frame = 1; frame <= 3; ++frame)
    {
        // Run lasts 1 s at speed 1, so a step of 0.125 s adds 0.125 to the normalized time: start
        // + 0.125, + 0.25 and + 0.375 after the three frames.
        animator->Update(0.125f);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
        EXPECT_NEAR(info.normalizedTime, start + 0.125f * float(frame), 1e-5f) << "dt / length per frame";
    }

    // A disabled animator still steps by hand; half speed halves the step.
    animator->SetEnabled(false);
    animator->SetSpeed(0.5f);
    const float before = info.normalizedTime;
    // 0.25 s at speed 0.5 advances the state by 0.125 s, which is again 0.125 of the 1 s state.
    animator->Update(0.25f);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_NEAR(info.normalizedTime, before + 0.125f, 1e-5f);

    // An inactive game object does not: its deactivation released the bindings, and the update
    // binds nothing again.
    gameObject->SetActive(false);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0, 0, info)) << "released on deactivation";
    animator->Update(0.25f);
    // The update leaves the animator unready, so the query below fails just as it did before the
    // update.
    EXPECT_FALSE(animator->IsReady());
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
}

// A loaded animator on an active object has its controller playable at once: a Play before any
// pass or update takes effect. On an inactive object nothing is bound.
TEST_F(AnimatorScripting, LoadingBindsTheControllerPlayableOfAnActiveObject)
{
    animator->m_Controller = &NewController(ScriptingDesc());
    gameObject->SetActive(false);
    // The load step is run by hand for both cases, first with the object inactive and then active,
    // so the only difference between the two results is the active state.
    animator->AwakeFromLoad(0);
    EXPECT_EQ(animator->GetOwnedControllerPlayable(), nullptr);
    gameObject->SetActive(true);
    animator->AwakeFromLoad(0);
    ASSERT_NE(animator->GetOwnedControllerPlayable(), nullptr);
    // The state is named by its short name here, while the state info reports the full path "Base
    // Layer.Run". The 0.5 is the normalized start time, and the step of 0 below keeps it unchanged
    // for the check.
    animator->Play(0, int32_t(NameID("Run")), 0.5f, 0.0f, 0.0f);
    animator->Update(0.0f);
    AnimatorStateInfoWords info{};
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_EQ(info.fullPathHash, int32_t(NameID("Base Layer.Run")));
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-5f);
}

TEST_F(AnimatorScripting, SpeedIsClampedAtZeroAndStopPlaybackKeepsIt)
{
    // NaN needs its own row because every ordered comparison with it is false: a clamp written
    // only as "below zero becomes zero" would let it through. A stored NaN would also fail the
    // equality check, as NaN equals nothing.
    struct Case
    {
        float set;
        float stored;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        animator->SetSpeed(c.set);
        EXPECT_EQ(animator->GetSpeed(), c.stored) << c.set;
    }
    // StopPlayback is tried with a stored speed of 0 and then of 1.5, so a version that reset the
    // speed to a fixed value would fail one of the two checks.
    animator->SetSpeed(-1.0f);
    animator->StopPlayback();
    EXPECT_EQ(animator->GetSpeed(), 0.0f);
    animator->SetSpeed(1.5f);
    animator->StopPlayback();
    EXPECT_EQ(animator->GetSpeed(), 1.5f);

    animator->m_Controller = &NewController(ScriptingDesc());
    // This makes the playable without an update, so the evaluation state can be inspected before
    // any time has passed.
    ASSERT_TRUE(animator->EnsureControllerPlayable());
    animator->SetSpeed(0.25f);
    // With a playable present, SetSpeed also passes the speed on to its evaluation state and does
    // not wait for the next update.
    EXPECT_EQ(animator->GetOwnedControllerPlayable()->GetEvaluationState()->m_ControllerSpeed, 0.25f);

    // A new speed and the end of playback both clear the playable's reverse-playback flag.
    AnimatorControllerPlayable& playable = *animator->GetOwnedControllerPlayable();
    // The flag is set by hand before each call, because the first call already clears it and the
    // second check would otherwise prove nothing.
    playable.reversePlayback = 1;
    animator->SetSpeed(0.5f);
    EXPECT_EQ(playable.reversePlayback, 0);
    playable.reversePlayback = 1;
    animator->StopPlayback();
    EXPECT_EQ(playable.reversePlayback, 0);
}

// A change of the controller, of a clip (through the controller) or of the avatar releases the
// bindings; the next operation that needs them makes them again. A destroyed controller leaves the
// animator unbound.
TEST_F(AnimatorScripting, AssetChangesReleaseTheBindingsAndTheNextUpdateRebuildsThem)
{
    ScriptingTestController& controller = NewController(ScriptingDesc());
    animator->m_Controller = &controller;
    animator->Update(0.0f);
    // The pointer is kept to show later that a release empties this playable and a rebuild fills
    // the same one, so code holding it sees the controller go and come back.
    AnimatorControllerPlayable* owned = animator->GetOwnedControllerPlayable();
    ASSERT_NE(owned, nullptr);
    // The link enters the animator among the controller's dependents. It is the path by which
    // NotifyDependents reaches the animator in the loop below.
    EXPECT_TRUE(animator->GetControllerLink().IsLinkedWith(controller.GetDependents()));

    const MessageIdentifier* messages[] = {&kOnDidModifyAnimatorController, &kOnDidModifyMotion,
                                           &kOnDidDeleteMotion, &kOnDidModifyAvatar};
    for (const MessageIdentifier* message : messages)
    {
        SCOPED_TRACE(message->messageName);
        // Each round has to start bound. The first relies on the update above, the later ones on
        // the update that ends the round before.
        ASSERT_EQ(owned->GetController(), &controller);
        AnimatorStateInfoWords info{};
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
        MessageData data;
        // The controller message travels over the dependents link and so tests the link too. The
        // other three are handed straight to the animator's message handler, without going through
        // the asset that changed.
        if (message == &kOnDidModifyAnimatorController)
            controller.NotifyDependents(*message); // the way the controller tells its animators
        else
            GetMessageHandler().HandleMessage(*animator, animator->GetRuntimeTypeIndex(), message->messageID, data);
        // The release happens while the message is handled, before any update: the playable stays
        // but loses its controller, the links drop to 0 and queries fail.
        EXPECT_EQ(owned->GetController(), nullptr);
        EXPECT_EQ(animator->GetControllerLink().GetLinkCount(), 0u);
        EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
        // A step of 0 rebuilds the bindings without advancing time, and the link to the controller
        // is made anew with them.
        animator->Update(0.0f);
        EXPECT_EQ(animator->GetOwnedControllerPlayable(), owned) << "the same playable takes the controller again";
        EXPECT_TRUE(animator->GetControllerLink().IsLinkedWith(controller.GetDependents()));
    }

    // The list is emptied first because this test destroys the controller itself; TearDown would
    // otherwise destroy it a second time.
    controllers.clear();
    DestroyObjectImmediate(&controller);
    // The playable has already let go of the destroyed controller here, with no update in between.
    EXPECT_EQ(owned->GetController(), nullptr);
    animator->Update(0.1f);
    EXPECT_EQ(owned->GetController(), nullptr) << "no controller, nothing bound";
    AnimatorStateInfoWords info{};
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
}

TEST_F(AnimatorScripting, TheModulesScriptingAnswersForItsAnimator)
{
    // The calls below go through the interface the module places in the engine services, so they
    // test the forwarding to the animator as well as the results.
    IAnimationScripting* scripting = GetEngineServices().animationScripting;
    ASSERT_NE(scripting, nullptr);
    animator->m_Controller = &NewController(ScriptingDesc());
    // The controller is assigned but not yet bound, so a write is refused just as if there were
    // none. Setting a parameter does not create the playable; the update below does.
    EXPECT_EQ(scripting->SetBool(*animator, int32_t(NameID("Run")), true), kAnimatorNoController);
    bool value = false;
    EXPECT_EQ(scripting->GetBool(*animator, int32_t(NameID("Run")), value), kAnimatorNoController)
        << "nothing bound before the first pass";
    scripting->UpdateAnimator(*animator, 0.0f);
    EXPECT_EQ(scripting->SetBool(*animator, int32_t(NameID("Run")), true), kParameterOk);
    EXPECT_EQ(scripting->GetBool(*animator, int32_t(NameID("Run")), value), kParameterOk);
    EXPECT_TRUE(value);
    scripting->SetAnimatorSpeed(*animator, -1.0f);
    EXPECT_EQ(animator->GetSpeed(), 0.0f);

    // Another object answers as an animator without a controller.
    EXPECT_EQ(scripting->SetFloat(*gameObject, 1, 1.0f), kAnimatorNoController);
    AnimatorStateInfoWords info{};
    EXPECT_FALSE(scripting->GetAnimatorStateInfo(*gameObject, 0, 0, info));
}
// --- The avatar's root ----------------------------------------------------------------------------

// "Character" (the animator) / "Model" / "Rig" / "Hips" / {"Spine", "LeftLeg"}, and a decoy
// "Character" / "Hips" without children.
class AnimAvatarRoot : public AnimatorScripting
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it starts the engine and creates the game object whose
        // transform is the top of this hierarchy.
        AnimatorScripting::SetUp();
        Transform& character = *gameObject->GetTransform();
        Transform& decoy = Child("Hips", character);
        Transform& model = Child("Model", character);
        rig = &Child("Rig", model);
        Transform& hips = Child("Hips", *rig);
        Child("Spine", hips);
        Child("LeftLeg", hips);
        (void)decoy;
    }
    Transform& Child(const char* name, Transform& parent)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        SetParent(*child->GetTransform(), &parent, kSetParentKeepLocal);
        return *child->GetTransform();
    }
    // An avatar whose skeleton is a root with "Hips" and, below it, the listed children; node ids
    // are the CRC-32 of the paths from the root ("Hips/Spine"), name ids of the names.
    void SetAvatar(const std::vector<std::string>& hipsChildren)
    {
        auto* avatar =
            static_cast<Avatar*>(Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        AnimationTest::SkeletonBuilder builder;
        const int32_t root = builder.AddNode("Root", -1, AnimationTest::MakeXform({0, 0, 0}));
        const int32_t hips = builder.AddNode("Hips", root, AnimationTest::MakeXform({0, 1, 0}));
        // paths runs parallel to the nodes of the builder: root first, then "Hips", then one entry
        // for each AddNode in the loop. The id loop below pairs them by index, so both have to
        // grow in the same order.
        std::vector<std::string> paths = {"", "Hips"};
        for (const std::string& child : hipsChildren)
        {
            builder.AddNode(child, hips, AnimationTest::MakeXform({0, 0, 0}));
            paths.push_back("Hips/" + child);
        }
        // The constant and its skeleton come from the avatar's own allocator, which keeps the
        // offset pointer between them within its reach.
        auto& allocator = avatar->GetAllocator();
        auto* constant = new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
        motrix::Skeleton* skeleton = builder.BuildSkeleton(allocator);
        // The ids are replaced by hashes of full paths, so a node matches by its position in the
        // hierarchy and not by name alone. For {"Spine"} there are three nodes, the last with the
        // hash of "Hips/Spine".
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
            skeleton->m_ID[i] = ComputeCRC32(paths[i].c_str());
        constant->m_AvatarSkeleton.Set(skeleton);
        avatar->SetAvatarConstant(constant);
        animator->m_Avatar = avatar;
    }
    Transform* rig = nullptr;
};

TEST_F(AnimAvatarRoot, ASubHierarchyTwoLevelsDownBindsItsTop)
{
    EXPECT_EQ(animator->FindAvatarRoot(), gameObject->GetTransform()) << "no avatar";
    SetAvatar({"Spine", "LeftLeg"});
    // Under Rig the paths "Hips", "Hips/Spine" and "Hips/LeftLeg" all exist, which scores 3. Under
    // Character only the decoy "Hips" matches, which scores 1.
    EXPECT_EQ(animator->FindAvatarRoot(), rig) << "three nodes under Rig beat the decoy's one";
    // "Hips/Tail" exists nowhere, so Character and Rig both score 1 for "Hips". A tie keeps the
    // candidate found first, which is Character.
    SetAvatar({"Tail"});
    EXPECT_EQ(animator->FindAvatarRoot(), gameObject->GetTransform())
        << "Hips alone matches under the animator first, and a later equal score does not win";
    // Rig scores 2, for "Hips" and "Hips/LeftLeg", against 1 for Character. LeftLeg is the second
    // child in the scene but the first in the skeleton.
    SetAvatar({"LeftLeg"});
    EXPECT_EQ(animator->FindAvatarRoot(), rig) << "the order of the children does not matter";
}

// Without a transform hierarchy the direct children's names are matched with the skeleton's name
// ids: "Hips" is a child of the animator's own transform and of "Rig", "Spine" and "LeftLeg" of
// "Hips" under "Rig".
TEST_F(AnimAvatarRoot, WithoutATransformHierarchyDirectChildrenMatchByName)
{
    SetAvatar({"Spine"});
    animator->m_HasTransformHierarchy = false;
    // The accessor returns a const constant. The cast lets the test add the name ids to the avatar
    // it has just built, which no other test uses.
    auto& constant = const_cast<motrix::AvatarConstant&>(*animator->m_Avatar->GetAvatarConstant());
    // Beside the constant, in the avatar's own allocator (offset pointers reach a limited span).
    Avatar* avatar = animator->m_Avatar;
    auto* ids = static_cast<uint32_t*>(avatar->GetAllocator().Allocate(sizeof(uint32_t) * 2, 16));
    ids[0] = ComputeCRC32("Spine");
    ids[1] = ComputeCRC32("LeftLeg");
    // The count and the array belong together: the count says how many ids the search may read
    // from the array.
    constant.m_SkeletonNameIDCount = 2;
    constant.m_SkeletonNameIDArray.Set(ids);
    // Hips is the only child of Rig. Its children Spine and LeftLeg are both in the id list and
    // score 2, while "Hips" itself is not listed, so Character and Rig score nothing.
    Transform* hipsUnderRig = &rig->GetChild(0);
    EXPECT_EQ(animator->FindAvatarRoot(), hipsUnderRig) << "two named children";
    // The array stays set, but a count of 0 means no id is compared. With no match anywhere the
    // result falls back to the animator's own transform, not to null.
    constant.m_SkeletonNameIDCount = 0;
    EXPECT_EQ(animator->FindAvatarRoot(), gameObject->GetTransform()) << "no name matches";
}
} // namespace AnimAnimatorScriptingTest
