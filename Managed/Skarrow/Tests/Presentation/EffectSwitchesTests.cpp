// The landing and blink effect switches in the running engine: a capsule controller over a flat
// box is moved up (in the air) or down (grounded) before each frame; frames run on a virtual clock
// of 60 ticks a second.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/LandingEffect.h"
#include "Skarrow/RandomBlinkEffect.h"
#include "VexelEngine/CharacterController.h"

namespace
{
double g_EffectClock = 0.0;

double EffectClock()
{
    return g_EffectClock;
}

class EffectSwitches : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_EffectClock = 1000.0;
        TimeManager::SetClock(&EffectClock);
        SkarrowEngineTest::SetUp();
        RunFrames(2);
    }
    // The engine's clock is its own again: a later test would otherwise run on a clock that only
    // these tests move.
    void TearDown() override
    {
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_EffectClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }

    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }

    // An object with `childCount` children, then the script added; its instance id.
    int32_t MakeEffect(const char* className, int32_t childCount)
    {
        GameObject* effect = CreateGameObject(className, "Transform", nullptr);
        for (int32_t i = 0; i < childCount; ++i)
        {
            GameObject* child = CreateGameObject(("Child" + std::to_string(i)).c_str(), "Transform", nullptr);
            SetParent(*child->GetTransform(), effect->GetTransform(), kSetParentKeepWorld);
            m_Children.push_back(child->GetInstanceID());
        }
        return Native(AddScript(*effect, className))->GetInstanceID();
    }

    // A flat box with its top at y = 0 and a capsule controller standing on it.
    void MakeGround()
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(100, 1, 100));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 0));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        SetPosition(*player->GetTransform(), Vector3f(0, 0.1f, 0));
        m_ControllerId = controller->GetInstanceID();
    }

    static Object* FindById(int32_t id) { return Object::IDToPointer(id); }

    template <class T> static T* ManagedOf(int32_t instanceId)
    {
        Object* native = FindById(instanceId);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native)) : nullptr;
    }

    // One frame with the controller in the air (moved up) or grounded (moved down onto the box).
    void Step(bool inAir)
    {
        auto* controller = static_cast<CharacterController*>(FindById(m_ControllerId));
        controller->Move(inAir ? Vector3f(0, 0.05f, 0) : Vector3f(0, -50.0f, 0));
        Frames(1);
    }
    void Steps(bool inAir, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Step(inAir);
    }

    bool ChildActive(size_t index) const
    {
        auto* child = static_cast<GameObject*>(FindById(m_Children.at(index)));
        return child != nullptr && child->IsSelfActive();
    }
    bool ErrorsLogged() const
    {
        for (const CapturedLog& entry : m_Log.Messages())
            if (entry.type == kLogTypeError || entry.type == kLogTypeException || entry.type == kLogTypeAssert)
                return true;
        return false;
    }

    std::vector<int32_t> m_Children;
    int32_t m_ControllerId = 0;
};

// The landing effect over the controller: hidden from start; a landing after 0.05 s in the air
// shows nothing; a landing after more than 0.1 s shows both children; a second landing 0.2 s later
// keeps them shown until 0.3 s after it, and then they hide.
TEST_F(EffectSwitches, LandingShowsTheChildrenAfterTimeInTheAir)
{
    MakeGround();
    const int32_t effectId = MakeEffect("LandingEffect", 2);
    Steps(false, 2);
    auto* effect = ManagedOf<Skarrow_LandingEffect_t>(effectId);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->showDuration, 0.3f);
    EXPECT_FALSE(ChildActive(0));
    EXPECT_FALSE(ChildActive(1));
    effect->controller = reinterpret_cast<VexelEngine_CharacterController_t*>(
        Scripting::GetOrCreateManagedObject(FindById(m_ControllerId)));
    Steps(false, 2);

    // 0.05 s in the air, then grounded: nothing.
    Steps(true, 3);
    Steps(false, 3);
    EXPECT_FALSE(ChildActive(0));

    // About 0.13 s in the air, then the landing shows both children.
    Steps(true, 8);
    Step(false);
    EXPECT_TRUE(ChildActive(0));
    EXPECT_TRUE(ChildActive(1));

    // The second landing 0.2 s after the first (11 frames in the air, then grounded).
    Steps(true, 11);
    Step(false);
    EXPECT_TRUE(ChildActive(0));
    // 0.25 s after the second landing (0.45 s after the first): still shown.
    Steps(false, 15);
    EXPECT_TRUE(ChildActive(0));
    EXPECT_TRUE(ChildActive(1));
    // 0.4 s after it: hidden.
    Steps(false, 9);
    EXPECT_FALSE(ChildActive(0));
    EXPECT_FALSE(ChildActive(1));
    EXPECT_FALSE(ErrorsLogged());
}

// Without a controller the landing effect stays hidden and logs nothing.
TEST_F(EffectSwitches, LandingWithoutControllerStaysHidden)
{
    MakeEffect("LandingEffect", 1);
    Frames(30);
    EXPECT_FALSE(ChildActive(0));
    EXPECT_FALSE(ErrorsLogged());
}

// A blink effect without children counts down and draws new waits within its bounds, with no error.
TEST_F(EffectSwitches, BlinkWithoutChildrenRunsQuietly)
{
    const int32_t effectId = MakeEffect("RandomBlinkEffect", 0);
    auto* effect = ManagedOf<Skarrow_RandomBlinkEffect_t>(effectId);
    ASSERT_NE(effect, nullptr);
    effect->minInterval = 0.1f;
    effect->maxInterval = 0.2f;
    effect->showDuration = 0.05f;
    int32_t draws = 0;
    float previous = effect->countdown;
    for (int32_t frame = 0; frame < 120; ++frame)
    {
        Frames(1);
        effect = ManagedOf<Skarrow_RandomBlinkEffect_t>(effectId);
        if (effect->countdown > previous)
        {
            ++draws;
            EXPECT_GE(effect->countdown, 0.1f);
            EXPECT_LE(effect->countdown, 0.2f);
        }
        previous = effect->countdown;
    }
    EXPECT_GE(draws, 5);
    EXPECT_FALSE(ErrorsLogged());
}

// A blink effect with a child: hidden at start, shown when a wait runs out, hidden again after
// its show duration.
TEST_F(EffectSwitches, BlinkShowsAndHidesItsChild)
{
    const int32_t effectId = MakeEffect("RandomBlinkEffect", 1);
    auto* effect = ManagedOf<Skarrow_RandomBlinkEffect_t>(effectId);
    ASSERT_NE(effect, nullptr);
    effect->minInterval = 0.3f;
    effect->maxInterval = 0.3f;
    effect->showDuration = 0.1f;
    Frames(1);
    EXPECT_FALSE(ChildActive(0));
    int32_t shownAt = -1;
    int32_t hiddenAt = -1;
    for (int32_t frame = 0; frame < 60 && hiddenAt < 0; ++frame)
    {
        Frames(1);
        if (shownAt < 0 && ChildActive(0))
            shownAt = frame;
        else if (shownAt >= 0 && !ChildActive(0))
            hiddenAt = frame;
    }
    ASSERT_GE(shownAt, 0);
    ASSERT_GE(hiddenAt, 0);
    EXPECT_NEAR(shownAt, 18, 2);
    EXPECT_NEAR(hiddenAt - shownAt, 6, 2);
    EXPECT_FALSE(ErrorsLogged());
}
} // namespace
