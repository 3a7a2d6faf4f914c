// The swap puff in the running engine: the two puffs alternate, ShowFor shows the puff the next
// Show uses without switching, and the target's renderers that were off when they were first taken
// stay off (Managed/Skarrow/Presentation/SwapPuffEffect.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/SwapPuffEffect.h"
#include "VexelEngine/Component.h"

namespace SwapPuffEffectTesting
{
// Runs the swap puff effect on a clock that the tests move by hand, and checks which puff is
// active and which of the target's renderers are enabled. The set-up builds a target with one
// renderer on and one off, two puffs and an anchor, and wires them into the effect. The tests then
// call the effect directly and use Step to let its show time run out.
double g_Clock = 0.0;

double Clock()
{
    return g_Clock;
}

class SwapPuffEffectTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 4000.0;
        // The clock is in place before the base set-up and the first frame, so time does not jump
        // to 4000 in the middle of a test.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        RunFrames(1);
        m_Target = Make("Target");
        m_Shown = Renderer(Make("Shown", m_Target));
        m_Hidden = Renderer(Make("Hidden", m_Target));
        // Turned off before the effect exists, so the effect already finds it off when it first
        // takes the target's renderers.
        m_Hidden->SetEnabled(false);
        m_PuffA = Make("PuffA");
        m_PuffB = Make("PuffB");
        GameObject* anchor = Make("Anchor");
        SetPosition(*anchor->GetTransform(), Vector3f(0.0f, 0.0f, -10.0f));
        m_Effect = AddScript<Skarrow_SwapPuffEffect_t>(Make("Puff"), GameClass("SwapPuffEffect"));
        m_Effect->puffA = Component(m_PuffA);
        m_Effect->puffB = Component(m_PuffB);
        m_Effect->anchor = Component(anchor);
    }
    void TearDown() override
    {
        // The test clock goes last, so the base teardown still runs on the same time as the test.
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // The helper shares its name with the engine type, so inside this class the type needs the
    // leading colons.
    static ::Renderer* Renderer(GameObject* go)
    {
        return static_cast<::Renderer*>(AddComponentByName(*go, "MeshRenderer"));
    }
    template <class T> static VexelEngine_Component_t* Component(T* go)
    {
        return reinterpret_cast<VexelEngine_Component_t*>(Managed<VexelEngine_Transform_t>(go->GetTransform()));
    }
    static void Step(double seconds)
    {
        // The clock moves first, so that the frame sees the new time.
        g_Clock += seconds;
        RunFrames(1);
    }
    GameObject* m_Target = nullptr;
    ::Renderer* m_Shown = nullptr;
    ::Renderer* m_Hidden = nullptr;
    GameObject* m_PuffA = nullptr;
    GameObject* m_PuffB = nullptr;
    Skarrow_SwapPuffEffect_t* m_Effect = nullptr;
};

TEST_F(SwapPuffEffectTest, ShowAlternatesThePuffsInFrontOfTheTargetAndHidesItsRenderers)
{
    EXPECT_FLOAT_EQ(0.2f, m_Effect->showTime);
    EXPECT_FLOAT_EQ(-1.0f, m_Effect->distance);
    EXPECT_FLOAT_EQ(0.9f, m_Effect->scale);
    Skarrow_SwapPuffEffect_Show(m_Effect, Component(m_Target), nullptr);
    EXPECT_TRUE(m_PuffA->IsActive());
    EXPECT_FALSE(m_PuffB->IsActive());
    EXPECT_FALSE(m_Shown->GetEnabled());
    const Vector3f at = m_PuffA->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(-1.0f, at.z) << "one unit from the target towards the anchor";

    // The first Show left useB set, so this one takes puff B, turns puff A off and clears useB
    // again.
    Skarrow_SwapPuffEffect_Show(m_Effect, Component(m_Target), nullptr);
    EXPECT_FALSE(m_PuffA->IsActive());
    EXPECT_TRUE(m_PuffB->IsActive());
    EXPECT_FALSE(m_Effect->useB);
}

TEST_F(SwapPuffEffectTest, ShowForUsesTheNextPuffWithoutSwitchingAndRestoresOnlyTheRenderersThatWereOn)
{
    Skarrow_SwapPuffEffect_Show(m_Effect, Component(m_Target), nullptr);
    ASSERT_TRUE(m_Effect->useB);
    Skarrow_SwapPuffEffect_ShowFor(m_Effect, Component(m_Target), nullptr);
    EXPECT_TRUE(m_PuffB->IsActive()) << "the puff the next Show would use";
    EXPECT_TRUE(m_Effect->useB) << "ShowFor does not switch";
    // 0.1 seconds is still within the show time of 0.2; the four steps after it bring the total to
    // 0.5.
    Step(0.1);
    EXPECT_FALSE(m_Shown->GetEnabled());
    for (int i = 0; i < 4; ++i)
        Step(0.1);
    EXPECT_TRUE(m_Shown->GetEnabled()) << "shown again after the show time";
    EXPECT_FALSE(m_Hidden->GetEnabled()) << "a renderer that was off when the cache was taken stays off";

    Skarrow_SwapPuffEffect_Show(m_Effect, Component(m_Target), nullptr);
    EXPECT_FALSE(m_Shown->GetEnabled());
    // No time passes after the Show above, so it is this call that brings the renderer back, not
    // the end of the show time.
    Skarrow_SwapPuffEffect_StopAndRestore(m_Effect, nullptr);
    EXPECT_TRUE(m_Shown->GetEnabled());
    EXPECT_FALSE(m_Hidden->GetEnabled());
}
} // namespace SwapPuffEffectTesting
