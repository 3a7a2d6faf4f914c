// Skarrow.TimeUtil and Skarrow.RealTimeClock over the engine's time manager on the test's clock.
#include <gtest/gtest.h>
#include <cstring>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/TimeUtil.h"
#include "VexelEngine/Time.h"

namespace
{
class Clocks : public GameServicesTest
{
protected:
    Skarrow_RealTimeClock_t* Instance()
    {
        return Skarrow_RealTimeClock_Statics(GameClass("RealTimeClock"))->instance;
    }
    static float Delta() { return Skarrow_RealTimeClock_get_DeltaTime(nullptr); }
    // The game objects named like the clock's host.
    static size_t Hosts()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(*GameObject::GetTypeStatic(), objects);
        size_t count = 0;
        for (Object* object : objects)
            count += std::strcmp(static_cast<GameObject*>(object)->GetName(), "RealTimeClock") == 0;
        return count;
    }
    // The engine's update pass, which sends the live clock its per-frame message.
    static void UpdateClock() { GetBehaviourManager().Update(); }
};

TEST_F(Clocks, TimeUtilPassesTheUnscaledClockThrough)
{
    Frame(0.5);
    Frame(0.25);
    EXPECT_EQ(Skarrow_TimeUtil_get_UnscaledTime(nullptr), VexelEngine_Time_get_unscaledTime_Wrapper(nullptr));
    EXPECT_NEAR(Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr), 0.25f, 1e-6f);
}

// The first read gives 0 and makes one host; a second read makes none.
TEST_F(Clocks, TheFirstReadMakesOneHostAndGivesZero)
{
    EXPECT_EQ(Hosts(), 0u);
    EXPECT_EQ(Delta(), 0.0f);
    EXPECT_EQ(Hosts(), 1u);
    Skarrow_RealTimeClock_t* first = Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Delta(), 0.0f);
    EXPECT_EQ(Skarrow_RealTimeClock_get_LastTime(nullptr),
              VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr));
    EXPECT_EQ(Hosts(), 1u);
    EXPECT_EQ(Instance(), first);
    // The host ends under the hierarchy container of kind 3.
    auto* clock = static_cast<Vexel::Component*>(ScriptingWrapper::GetCachedPointer(&first->object));
    Transform* parent = clock->GetGameObjectPtr()->GetTransform()->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->GetGameObjectPtr()->GetName(), "Container 3");
}

// The delta is the real time between two updates, whatever the time scale, clamped to [0, 1]: a
// three-second pause in the background gives exactly 1.
TEST_F(Clocks, TheDeltaIsClampedToOneSecond)
{
    Delta();
    VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
    AdvanceClock(0.25);
    UpdateClock();
    EXPECT_NEAR(Delta(), 0.25f, 1e-5f);
    AdvanceClock(3.0);
    UpdateClock();
    EXPECT_EQ(Delta(), 1.0f);
    UpdateClock();
    EXPECT_EQ(Delta(), 0.0f);
}

TEST_F(Clocks, ADestroyedHostIsMadeAgain)
{
    Delta();
    Skarrow_RealTimeClock_t* first = Instance();
    Object* clock = ScriptingWrapper::GetCachedPointer(&first->object);
    ASSERT_NE(clock, nullptr);
    DestroyObjectImmediate(static_cast<Vexel::Component*>(clock)->GetGameObjectPtr());
    EXPECT_EQ(Hosts(), 0u);
    EXPECT_EQ(Delta(), 0.0f);
    EXPECT_EQ(Hosts(), 1u);
    EXPECT_NE(Instance(), first);
}
} // namespace
