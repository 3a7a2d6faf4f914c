// The track hint trigger in the running engine (Managed/Skarrow/Screens/Run/TrackHintTrigger.decl): the
// screen controller's scene with its logging popups, a session, the hoverboard and a main camera
// whose child "TrackHint" carries a renderer and the enable probe; the clock drives game and real
// time alike.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/HintProbes.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHintState.h"
#include "Skarrow/TrackHintTrigger.h"
#include "SkarrowTests/EnableProbe.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"

namespace trackhint_tests
{
using SkarrowControllerScene::ControllerScene;

class TrackHint : public ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        GameObject* camera = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
        camera->SetTag(TagManager::kMainCamera);
        GameObject* hint = CreateGameObject("TrackHint", "Transform", "MeshRenderer", nullptr);
        SetParent(*hint->GetTransform(), camera->GetTransform(), kSetParentKeepLocal);
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_MaterialId = material->GetInstanceID();
        Renderer* renderer = hint->QueryComponent<Renderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        AddScript<SkarrowTests_EnableProbe_t>(hint, TestClass("EnableProbe"));
        hint->SetActive(false);
        m_HintId = hint->GetInstanceID();
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        AddScript<Skarrow_Character_t>(player, GameClass("Character"));
        m_PlayerCollider = player->QueryComponent<Collider>()->GetInstanceID();
        GameObject* input = Make("InputManager");
        AddScript<QorvObject>(input, GameClass("InputManager"));
        GameObject* session = Make("Session");
        AddScript<QorvObject>(session, GameClass("TestRide"));
        m_SessionId = Native(reinterpret_cast<QorvObject*>(
                                 AddScript<Skarrow_GameSession_t>(session, GameClass("GameSession"))))
                          ->GetInstanceID();
        m_BoardId = Native(reinterpret_cast<QorvObject*>(
                               AddScript<Skarrow_Hoverboard_t>(Make("Hoverboard"), GameClass("Hoverboard"))))
                        ->GetInstanceID();
        GameObject* piece = CreateGameObject("Hint Piece", "Transform", "BoxCollider", nullptr);
        m_TriggerId = Native(reinterpret_cast<QorvObject*>(
                                 AddScript<Skarrow_TrackHintTrigger_t>(piece, GameClass("TrackHintTrigger"))))
                          ->GetInstanceID();
        GameObject* crate = CreateGameObject("Crate", "Transform", "BoxCollider", nullptr);
        m_CrateCollider = crate->QueryComponent<Collider>()->GetInstanceID();
        Step(1.0 / 60.0, 2);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowHintProbes::EnableHook() = nullptr;
        if (Object* material = Object::IDToPointer(m_MaterialId))
            DestroyObjectImmediate(material);
        ControllerScene::TearDown();
    }
    template <class T> static T* ManagedOf(int32_t id)
    {
        Object* native = Object::IDToPointer(id);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }
    Skarrow_TrackHintTrigger_t* Trigger() const { return ManagedOf<Skarrow_TrackHintTrigger_t>(m_TriggerId); }
    Skarrow_GameSession_t* Session() const { return ManagedOf<Skarrow_GameSession_t>(m_SessionId); }
    Skarrow_Hoverboard_t* Board() const { return ManagedOf<Skarrow_Hoverboard_t>(m_BoardId); }
    GameObject* Hint() const { return static_cast<GameObject*>(Object::IDToPointer(m_HintId)); }
    Vector3f HintLocal() const { return Hint()->GetTransform()->GetLocalPosition(); }
    float HintScroll() const
    {
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(
            Scripting::GetOrCreateManagedObject(Hint()->QueryComponent<Renderer>()));
        return VexelEngine_Material_get_mainTextureOffset(
                   VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr), nullptr)
            .x;
    }
    void Enter(int32_t colliderId)
    {
        Skarrow_TrackHintTrigger_OnTriggerEnter(Trigger(), ManagedOf<VexelEngine_Collider_t>(colliderId),
                                                nullptr);
    }
    // Every switch on, the popup "PopupA".
    void AllSwitches()
    {
        Skarrow_TrackHintTrigger_t* trigger = Trigger();
        trigger->queuePopup = true;
        trigger->popupName = Text("PopupA");
        trigger->playHint = true;
        trigger->allowBoard = true;
        trigger->markProfile = true;
    }
    static bool TutorialCompleted()
    {
        return Skarrow_PlayerProfile_get_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                           nullptr);
    }

    int32_t m_MaterialId = 0;
    int32_t m_HintId = 0;
    int32_t m_PlayerCollider = 0;
    int32_t m_CrateCollider = 0;
    int32_t m_SessionId = 0;
    int32_t m_BoardId = 0;
    int32_t m_TriggerId = 0;
};

// Start and the first frames find the session, the board and the session's hint state.
TEST_F(TrackHint, TheTriggerFindsTheSessionTheBoardAndTheHintState)
{
    Skarrow_TrackHintTrigger_t* trigger = Trigger();
    EXPECT_FLOAT_EQ(trigger->hintDuration, 1.0f);
    EXPECT_EQ(trigger->gameSession, Session());
    EXPECT_EQ(trigger->hoverboard, Board());
    EXPECT_TRUE(trigger->runStateFetched);
    EXPECT_EQ(trigger->runState, Skarrow_GameSession_get_HintState(Session(), nullptr));
    ASSERT_NE(Skarrow_TrackHintTrigger_GetHintObject(trigger, nullptr), nullptr);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(trigger->hintObject)), Hint());
}

// Another object's name does nothing even with every switch on; so does the character's while the
// run's hints are off.
TEST_F(TrackHint, AnotherObjectOrHintsOffDoNothingWithEverySwitchOn)
{
    AllSwitches();
    Session()->tutorialMode = true;
    Board()->allowed = false;
    const bool completed = TutorialCompleted();
    Enter(m_CrateCollider);
    Skarrow_GameSession_get_HintState(Session(), nullptr)->hintsOff = true;
    Enter(m_PlayerCollider);
    Skarrow_TrackHintTrigger_OnTriggerEnter(Trigger(), nullptr, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_FALSE(Hint()->IsActive());
    EXPECT_FALSE(Board()->allowed);
    EXPECT_TRUE(Session()->tutorialMode);
    EXPECT_EQ(TutorialCompleted(), completed);
}

// With every switch on the steps run in the order popup, hint, board, flags: the popup has shown
// when the hint becomes active, and neither the board nor the flags have changed by then.
TEST_F(TrackHint, WithEverySwitchTheStepsRunInOrder)
{
    AllSwitches();
    Session()->tutorialMode = true;
    Board()->allowed = false;
    Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), false, nullptr);
    SkarrowHintProbes::EnableHook() = [this]
    {
        SkarrowTestRecord::Calls() += std::string("board=") + (Board()->allowed ? "1" : "0") +
                                      ",tutorial=" + (Session()->tutorialMode ? "1" : "0") +
                                      ",completed=" + (TutorialCompleted() ? "1" : "0") + ";";
    };
    Enter(m_PlayerCollider);
    EXPECT_EQ(SkarrowTestRecord::Calls(),
              "Setup:PopupA;Layout:PopupA;Show:PopupA;Enable;board=0,tutorial=1,completed=0;");
    EXPECT_TRUE(Hint()->IsActive());
    EXPECT_TRUE(Board()->allowed);
    EXPECT_FALSE(Session()->tutorialMode);
    EXPECT_TRUE(TutorialCompleted());
}

// The hint turns by its angle after the half turn, slides along its up direction from 5 below to 5
// above (0, 0, 20) while its texture scrolls to −0.035, and goes inactive at the end of its real time.
TEST_F(TrackHint, TheHintSlidesAndScrollsOverItsTimeThenHides)
{
    Skarrow_TrackHintTrigger_t* trigger = Trigger();
    trigger->playHint = true;
    trigger->hintAngle = 90.0f;
    trigger->hintDuration = 0.5f;
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, true, nullptr);
    Enter(m_PlayerCollider);
    ASSERT_TRUE(Hint()->IsActive());
    const Vector3f up = Hint()->GetTransform()->TransformDirection(Vector3f(0, 1, 0));
    // The half turn about y, then a quarter turn about z: the hint's up points along −x.
    EXPECT_NEAR(up.x, -1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    const Vector3f base(0, 0, 20);
    EXPECT_NEAR(Magnitude(HintLocal() - (base - up * 5.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(HintScroll(), 0.0f, 1e-6f);
    Step(0.25);
    EXPECT_NEAR(Magnitude(HintLocal() - base), 0.0f, 1e-3f);
    EXPECT_NEAR(HintScroll(), -0.0175f, 1e-5f);
    Step(0.25);
    EXPECT_FALSE(Hint()->IsActive());
    EXPECT_NEAR(Magnitude(HintLocal() - (base + up * 5.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(HintScroll(), -0.035f, 1e-6f);
}

// While the session's run flag is false the hint stays out of view for the whole animation.
TEST_F(TrackHint, WithTheRunFlagOffTheHintStaysOutOfView)
{
    Skarrow_TrackHintTrigger_t* trigger = Trigger();
    trigger->playHint = true;
    trigger->hintDuration = 0.5f;
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, false, nullptr);
    Enter(m_PlayerCollider);
    for (int32_t frame = 0; frame < 30 && Hint()->IsActive(); ++frame)
    {
        EXPECT_NEAR(Magnitude(HintLocal() - Vector3f(2000, 2000, 0)), 0.0f, 1e-3f) << frame;
        Step(1.0 / 60.0);
    }
    EXPECT_FALSE(Hint()->IsActive());
    EXPECT_NEAR(Magnitude(HintLocal() - Vector3f(2000, 2000, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(HintScroll(), -0.035f, 1e-6f);
}

// HideHint deactivates the hint; a missing popup name is logged, a camera without the hint child
// shows none, and the other steps still run.
TEST_F(TrackHint, AMissingPopupNameIsLoggedAMissingHintSkippedAndTheOtherStepsRun)
{
    Skarrow_TrackHintTrigger_t* trigger = Trigger();
    ASSERT_NE(Skarrow_TrackHintTrigger_GetHintObject(trigger, nullptr), nullptr);
    Hint()->SetActive(true);
    Skarrow_TrackHintTrigger_HideHint(trigger, nullptr);
    EXPECT_FALSE(Hint()->IsActive());
    DestroyObjectImmediate(Hint());
    AllSwitches();
    trigger->popupName = nullptr;
    Board()->allowed = false;
    Enter(m_PlayerCollider);
    EXPECT_TRUE(m_Log.Contains("TrackHintTrigger: no popup name to queue"));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(Board()->allowed);
    EXPECT_FALSE(Session()->tutorialMode);
}
} // namespace trackhint_tests
