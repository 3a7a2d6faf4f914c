// The animation state driver (Managed/Skarrow/Run/AnimationStateDriver.decl) over the data
// builder's placeholder rig with its legacy clips ("run" as clip A, "jump" as clip B), driven by
// the character's ground events, the hoverboard's PartsApplied and a target's two events.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Skarrow/AnimationDriverTarget.h"
#include "Skarrow/AnimationStateDriver.h"
#include "Skarrow/Character.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/CilBehaviour.h"

namespace AnimationStateDriverTests
{
class AnimationDriver : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        m_Character = reinterpret_cast<Skarrow_Character_t*>(AddScript(*player, "Character"));
        GameObject* board = CreateGameObject("Hoverboard", "Transform", nullptr);
        m_Hoverboard = reinterpret_cast<Skarrow_Hoverboard_t*>(AddScript(*board, "Hoverboard"));
        ASSERT_TRUE(MakeCharacterRig(m_Rig));
        // The clips are set before the driver wakes: its object wakes when it is activated.
        m_Rig.root->Deactivate(0);
        m_Driver =
            reinterpret_cast<Skarrow_AnimationStateDriver_t*>(AddScript(*m_Rig.root, "AnimationStateDriver"));
        ASSERT_NE(m_Driver, nullptr);
        m_Driver->clipA =
            reinterpret_cast<VexelEngine_AnimationClip_t*>(Scripting::GetOrCreateManagedObject(m_Rig.run));
        m_Driver->clipB =
            reinterpret_cast<VexelEngine_AnimationClip_t*>(Scripting::GetOrCreateManagedObject(m_Rig.jump));
        m_Rig.root->Activate();
        ASSERT_NE(m_Driver->stateA, nullptr);
        Skarrow_ObservableValue_1_set_Value_Boolean(m_Character->isGrounded, false, nullptr);
    }
    void TearDown() override
    {
        DestroyCharacterRig(m_Rig);
        SkarrowEngineTest::TearDown();
    }
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    void LeftGround() { Skarrow_Character_RaiseFallStarted(m_Character, nullptr); }
    void Land() { Skarrow_Character_RaiseLanded(m_Character, nullptr); }
    bool Playing(const char* clip) const { return m_Rig.animation->IsPlaying(clip); }

    CharacterRig m_Rig;
    Skarrow_Character_t* m_Character = nullptr;
    Skarrow_Hoverboard_t* m_Hoverboard = nullptr;
    Skarrow_AnimationStateDriver_t* m_Driver = nullptr;
};

// Clip A is held at its first second without moving until the character leaves the ground.
TEST_F(AnimationDriver, ClipAIsHeldStillAtItsFirstSecond)
{
    AnimationState* run = m_Rig.animation->GetState("run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(run->GetTime(), 1.0f);
    EXPECT_TRUE(run->GetEnabled());
    EXPECT_FALSE(m_Driver->bPlaying);
}

// Two left-ground events in a row start clip B once; a grounded character starts nothing.
TEST_F(AnimationDriver, TwoLeftGroundEventsStartClipBOnce)
{
    Skarrow_ObservableValue_1_set_Value_Boolean(m_Character->isGrounded, true, nullptr);
    LeftGround();
    EXPECT_EQ(m_Driver->bPlays, 0);
    Skarrow_ObservableValue_1_set_Value_Boolean(m_Character->isGrounded, false, nullptr);
    LeftGround();
    LeftGround();
    EXPECT_EQ(m_Driver->bPlays, 1);
    EXPECT_TRUE(m_Driver->bPlaying);
    EXPECT_TRUE(Playing("jump"));
    Land();
    EXPECT_EQ(m_Driver->aPlays, 1);
    EXPECT_FALSE(m_Driver->bPlaying);
    EXPECT_TRUE(Playing("run"));
    EXPECT_EQ(m_Rig.animation->GetState("run")->GetSpeed(), 1.0f);
}

// A landing without a left-ground event before it does nothing.
TEST_F(AnimationDriver, ALandingWithoutLeavingTheGroundDoesNothing)
{
    Land();
    EXPECT_EQ(m_Driver->aPlays, 0);
    EXPECT_EQ(m_Rig.animation->GetState("run")->GetSpeed(), 0.0f);
}

// After RestartA (here through the hoverboard's PartsApplied) a landing does nothing until clip B
// was played again.
TEST_F(AnimationDriver, AfterRestartALandingWaitsForClipB)
{
    LeftGround();
    ASSERT_TRUE(m_Driver->bPlaying);
    QorvArray* kinds =
        qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 0);
    Skarrow_Hoverboard_RaisePartsApplied(m_Hoverboard, nullptr, kinds, nullptr);
    EXPECT_EQ(m_Driver->aPlays, 1);
    EXPECT_FALSE(m_Driver->bPlaying);
    Land();
    EXPECT_EQ(m_Driver->aPlays, 1) << "no second play of clip A";
    LeftGround();
    Land();
    EXPECT_EQ(m_Driver->bPlays, 2);
    EXPECT_EQ(m_Driver->aPlays, 2);
}

// A target's Shown shows clip B from its start over A; after OnDisable neither the character, the
// hoverboard nor the target reach the driver.
TEST_F(AnimationDriver, TheTargetShowsClipBAndDisablingLeavesEverySource)
{
    GameObject* host = CreateGameObject("Target", "Transform", nullptr);
    auto* target =
        reinterpret_cast<Skarrow_AnimationDriverTarget_t*>(AddScript(*host, "AnimationDriverTarget"));
    Skarrow_AnimationStateDriver_SetTarget(m_Driver, target, nullptr);
    Skarrow_AnimationDriverTarget_RaiseShown(target, nullptr);
    EXPECT_EQ(m_Driver->bPlays, 1);
    EXPECT_TRUE(Playing("jump"));
    Skarrow_AnimationDriverTarget_RaiseRestarted(target, nullptr);
    EXPECT_EQ(m_Driver->aPlays, 1);

    m_Rig.root->Deactivate(0);
    LeftGround();
    Skarrow_AnimationDriverTarget_RaiseShown(target, nullptr);
    Skarrow_AnimationDriverTarget_RaiseRestarted(target, nullptr);
    QorvArray* kinds =
        qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 0);
    Skarrow_Hoverboard_RaisePartsApplied(m_Hoverboard, nullptr, kinds, nullptr);
    EXPECT_EQ(m_Driver->bPlays, 1);
    EXPECT_EQ(m_Driver->aPlays, 1);
}

} // namespace AnimationStateDriverTests
