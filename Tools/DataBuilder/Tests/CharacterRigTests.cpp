// The data builder's character rig played by the legacy Animation component: "run" loops, a
// cross-fade to "jump" reaches full weight after its length, a queued "roll" follows when "jump"
// ends, a behaviour of the character receives each clip's event, and the bones carry the values
// the curves give.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The character's script stand-in (the script behaviour's class id, so events reach it).
class RigEventReceiver : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(RigEventReceiver, Behaviour)
public:
    RigEventReceiver(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    ~RigEventReceiver() override = default;
};

template <class TransferFunction> void RigEventReceiver::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(RigEventReceiver)

void RegisterRigTestClasses()
{
    // SetUp adds a component by this class id, and the registration makes that request produce a
    // RigEventReceiver.
    RegisterObjectClass<RigEventReceiver>(ClassID::CilBehaviour);
}

// Answers the rig's three event names (the roll event with its float) and records each call.
class RigEventScripting final : public IAnimationEventScripting
{
public:
    // Installs itself and keeps the previous handler, which the destructor puts back. Nested
    // instances must therefore be destroyed in reverse order.
    RigEventScripting() : m_Previous(SetAnimationEventScripting(this)) {}
    ~RigEventScripting() override { SetAnimationEventScripting(m_Previous); }
    bool FindMethod(Vexel::Component&, const char* name, AnimationEventMethod& out) override
    {
        // A std::string makes the comparison below one of characters; comparing the two pointers
        // would depend on where the texts are stored.
        const std::string method = name;
        const char* const names[] = {kCharacterFootstepEvent, kCharacterApexEvent, kCharacterRollEvent};
        // The handle ends up as the pointer to the matching constant, not to the caller's name, so
        // Invoke can turn it back into text later. It stays null for an unknown name.
        out.handle = nullptr;
        for (const char* known : names)
            if (method == known)
                out.handle = known;
        if (out.handle == nullptr)
            return false;
        out.parameterCount = method == kCharacterRollEvent ? 1 : 0;
        out.parameter =
            method == kCharacterRollEvent ? AnimationEventParameter::kFloat : AnimationEventParameter::kNone;
        return true;
    }
    bool AcceptsObject(const AnimationEventMethod&, Object&) override { return false; }
    std::string GetClassName(Vexel::Component&) override { return "RigEventReceiver"; }
    void Invoke(Vexel::Component&, const AnimationEventMethod& method,
                const AnimationEventArgument& argument) override
    {
        std::string call = static_cast<const char*>(method.handle);
        // std::to_string(0.4f) gives "0.400000", and its first three characters "0.4" are what the
        // test compares.
        if (argument.kind == AnimationEventParameter::kFloat)
            call += " " + std::to_string(argument.floatValue).substr(0, 3);
        calls.push_back(call);
    }
    std::vector<std::string> calls;

private:
    IAnimationEventScripting* m_Previous;
};

class CharacterRigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterRigTestClasses));
        ASSERT_TRUE(MakeCharacterRig(rig));
        ASSERT_NE(AddComponentUnchecked(*rig.root, ClassID::CilBehaviour), nullptr);
        // Made last and deleted first in TearDown, so the previous handler is back in place before
        // the rig and the engine go. If SetUp stops earlier, the pointer is still null and
        // deleting it does nothing.
        scripting = new RigEventScripting();
    }
    void TearDown() override
    {
        delete scripting;
        DestroyCharacterRig(rig);
        StopTestEngine();
    }

    // The hips and spine as the named clip's curves give them at the time.
    void ExpectPose(AnimationClip& clip, float time) const
    {
        // EvaluateClamp does not loop, so the caller passes the time within the clip, such as 0.25
        // and not 1.25 for the looping run.
        const Vector3f hips = clip.m_PositionCurves[0].curve.EvaluateClamp(time);
        EXPECT_NEAR(rig.hips->GetLocalPosition().x, hips.x, 1e-5f) << clip.GetName() << " " << time;
        EXPECT_NEAR(rig.hips->GetLocalPosition().y, hips.y, 1e-5f) << clip.GetName() << " " << time;
        EXPECT_NEAR(rig.hips->GetLocalPosition().z, hips.z, 1e-5f) << clip.GetName() << " " << time;
        if (clip.m_EulerCurves.empty())
            return;
        const Vector3f degrees = clip.m_EulerCurves[0].curve.EvaluateClamp(time);
        // The curve holds degrees and the conversion takes radians: 90 * 0.017453292 is about
        // 1.5708. The rotation order must match the one the animation uses, or the same angles
        // give another rotation.
        const Quaternionf spine = EulerToQuaternion(degrees * 0.017453292f, kOrderZXY);
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::fabs(Dot(rig.spine->GetLocalRotation(), spine)), 1.0f, 1e-5f)
            << clip.GetName() << " " << time;
    }

    CharacterRig rig;
    RigEventScripting* scripting = nullptr;
};

TEST_F(CharacterRigTest, RunLoopsCrossFadesIntoJumpAndAQueuedRollFollows)
{
    Animation& animation = *rig.animation;
    ASSERT_EQ(animation.GetStateCount(), 3);
    animation.Play("run");
    // UpdateAnimation takes absolute times. This first call at 0 sets the start from which the
    // later ones are measured.
    animation.UpdateAnimation(0.0);
    animation.UpdateAnimation(1.25);
    AnimationState& run = *animation.GetState("run");
    EXPECT_NEAR(run.GetWrappedTime(), 0.25f, 1e-5f) << "run loops";
    ExpectPose(*rig.run, 0.25f);
    EXPECT_EQ(scripting->calls, std::vector<std::string>{kCharacterFootstepEvent});

    animation.CrossFade("jump", 0.3f);
    AnimationState& jump = *animation.GetState("jump");
    // The fade began at 1.25, so at 1.40 it has run 0.15 of its 0.3 s and the weight is 0.5; at
    // 1.55 it is complete.
    animation.UpdateAnimation(1.40);
    EXPECT_NEAR(jump.GetWeight(), 0.5f, 1e-4f);
    animation.UpdateAnimation(1.55);
    EXPECT_EQ(jump.GetWeight(), 1.0f) << "full weight after the fade's 0.3 s";
    EXPECT_LT(run.GetWeight(), 1e-5f) << "run faded out";
    // Jump started with the fade, so its own time is 1.55 - 1.25 = 0.3. With run's weight near
    // zero, the bones show jump alone.
    ExpectPose(*rig.jump, 0.3f);
    // Run goes on while it fades out and passes its footstep again; jump reaches its apex.
    EXPECT_EQ(scripting->calls, (std::vector<std::string>{kCharacterFootstepEvent, kCharacterFootstepEvent,
                                                          kCharacterApexEvent}));

    AnimationState* roll = animation.PlayQueued("roll");
    ASSERT_NE(roll, nullptr);
    // The serial is kept so that the state can be looked up again after the updates, without
    // relying on the old pointer.
    const uint32_t rollSerial = roll->GetSerial();
    // Jump has played 0.45 s here and is still going; at 1.85 it has played 0.60 s and is over,
    // which releases the queued roll.
    animation.UpdateAnimation(1.70);
    EXPECT_FALSE(run.GetEnabled()) << "run stopped at the end of its fade";
    EXPECT_FALSE(roll->GetEnabled()) << "jump has time left";
    animation.UpdateAnimation(1.85);
    EXPECT_FALSE(jump.GetEnabled()) << "jump ran out";
    roll = animation.FindStateBySerial(rollSerial);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->GetEnabled()) << "the queued roll starts when jump ends";
    animation.UpdateAnimation(2.35);
    // Roll counts from the start at 1.85: 2.35 - 1.85 = 0.5.
    EXPECT_NEAR(roll->GetWrappedTime(), 0.5f, 1e-5f);
    ExpectPose(*rig.roll, 0.5f);
    EXPECT_EQ(scripting->calls.back(), std::string(kCharacterRollEvent) + " 0.4");
    // Two footsteps, one apex and one roll. Run was stopped after its fade, so it adds no further
    // footstep.
    EXPECT_EQ(scripting->calls.size(), 4u) << "each event once on its way";
}
} // namespace

// The pursuer's clips: per figure the pairs' clips by name, only the run clips looping, every clip
// moving the hips from their figure's rest height and turning the spine.
TEST(PursuerClips, EachFigureHasItsPairsClipsOnItsBones)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, nullptr));
    struct Row
    {
        PursuerFigure figure;
        float hips;
        const char* names;
        const char* looping;
    };
    // The names are joined in the order MakePursuerClips returns them, so a missing, extra or
    // reordered clip fails the comparison.
    const Row rows[] = {
        {PursuerFigure::Pursuer, kPursuerHipsHeight,
         "chaseStart chaseRun chaseJump chaseLook chaseRoll chaseLeanLeft chaseLeanRight chaseStagger chaseAppear "
         "chaseGrab chaseCatchSlow chaseCatchFast",
         "chaseRun"},
        {PursuerFigure::Companion, kPursuerCompanionHipsHeight,
         "dogStart dogRun dogJump dogLook dogRoll dogLeanLeft dogLeanRight dogStagger dogGrab dogCatchSlow "
         "dogCatchFast",
         "dogRun"},
        {PursuerFigure::CaughtCharacter, kGameSceneModelHipsHeight, "caughtSlow caughtFast", ""}};
    for (const Row& row : rows)
    {
        std::vector<AnimationClip*> clips = MakePursuerClips(row.figure);
        std::string names;
        std::string looping;
        for (AnimationClip* clip : clips)
        {
            names += (names.empty() ? "" : " ") + std::string(clip->GetName());
            // Wrap mode 2 marks a looping clip. The names are appended without a space, so a
            // second looping clip would also break the match with the single expected name.
            if (clip->m_WrapMode == 2)
                looping += clip->GetName();
            EXPECT_TRUE(clip->m_Legacy) << clip->GetName();
            // The sizes are asserted, not merely expected, because the lines below read element 0.
            ASSERT_EQ(clip->m_PositionCurves.size(), 1u) << clip->GetName();
            ASSERT_EQ(clip->m_EulerCurves.size(), 1u) << clip->GetName();
            EXPECT_EQ(clip->m_PositionCurves[0].path, "Hips") << clip->GetName();
            EXPECT_EQ(clip->m_EulerCurves[0].path, "Hips/Spine") << clip->GetName();
            EXPECT_NEAR(clip->m_PositionCurves[0].curve.EvaluateClamp(0.0f).y, row.hips, 1e-5f) << clip->GetName();
            const auto& position = clip->m_PositionCurves[0].curve;
            ASSERT_EQ(position.GetKeyCount(), 3) << clip->GetName();
            // Key 2 is the last of the three, so its time is where the hips' movement ends.
            EXPECT_GT(position.GetKey(2).time, 0.2f) << clip->GetName();
        }
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(looping, row.looping);
        // The clips belong to the caller and are destroyed while the engine is still running.
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
    }
    StopTestEngine();
}
