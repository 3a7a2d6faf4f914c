// The time-scale manager in the running engine (Managed/Skarrow/Services/TimeScale.decl): created on first
// access like every Singleton<T> manager, the only writer of the engine's time scale.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Input/TimeManager.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeScaleUtil.h"

namespace
{
// The engine's time scale outlives the manager, so teardown removes the instance and then sets the
// scale back to 1 directly; otherwise the 0.25 left by the last test would carry over.
class TimeScaleManager : public SkarrowEngineTest
{
protected:
    void TearDown() override
    {
        Skarrow_Singleton_1_DestroyInstance_Skarrow_TimeScaleUtil(nullptr);
        GetTimeManager().SetTimeScale(1.0f);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_TimeScaleUtil_t* Instance()
    {
        return Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
    }
};

TEST_F(TimeScaleManager, TheStoredScalesStartAtOne)
{
    Skarrow_TimeScaleUtil_t* manager = Instance();
    ASSERT_NE(manager, nullptr);
    // The access in Instance() must have made exactly one game object with this name.
    EXPECT_EQ(CountGameObjectsNamed("TimeScaleUtil"), 1);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_RunTimeScale(manager, nullptr), 1.0f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_EndTimeScale(manager, nullptr), 1.0f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_NormalTimeScale(manager, nullptr), 1.0f);
    // Storing a run scale only changes the manager's own value; the engine keeps running at 1
    // until the time scale itself is set.
    Skarrow_TimeScaleUtil_set_RunTimeScale(manager, 0.75f, nullptr);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_RunTimeScale(manager, nullptr), 0.75f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_TimeScale(manager, nullptr), 1.0f)
        << "a stored scale is not the engine's";
}

TEST_F(TimeScaleManager, TheTimeScaleIsTheEnginesThroughTheInstanceAndTheStaticForm)
{
    Skarrow_TimeScaleUtil_t* manager = Instance();
    ASSERT_NE(manager, nullptr);
    Skarrow_TimeScaleUtil_set_TimeScale(manager, 0.5f, nullptr);
    EXPECT_EQ(GetTimeManager().GetTimeScale(), 0.5f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_TimeScale(manager, nullptr), 0.5f);
    // The static form needs no instance argument and reaches the same engine value.
    Skarrow_TimeScaleUtil_SetTimeScale(2.0f, nullptr);
    EXPECT_EQ(GetTimeManager().GetTimeScale(), 2.0f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_GetTimeScale(nullptr), 2.0f);
    // Writes to the engine without going through the manager: the getter must then answer 0.25,
    // which shows that it reads the engine and keeps no copy.
    GetTimeManager().SetTimeScale(0.25f);
    EXPECT_EQ(Skarrow_TimeScaleUtil_get_TimeScale(manager, nullptr), 0.25f);
}
} // namespace
