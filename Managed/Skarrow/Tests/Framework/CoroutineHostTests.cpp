// The game's coroutine host in the running engine: one host object made on first use and kept
// across scene loads, the refusal outside play, the real-time wait and the sequence of routines
// (Managed/Skarrow/Framework/CoroutineHost.decl).
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include "Runtime/Memory/DynamicArray.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/TimedWaitRun.h"
#include "Skarrow/TimedWait.h"
#include "Skarrow/TimedWaitFactory.h"
#include "SkarrowTests/Counter.h"
#include "SkarrowTests/WaitHandlers.h"
#include "VexelEngine/Time.h"

namespace
{
// Starts and stops routines through the coroutine host and advances the engine frame by frame to
// see how far they get. Progress is read from a counter's steps, from the fields of a wait object,
// or from the shared record of calls, which is emptied before each test. The number of objects
// named "CoroutineHost" tells whether a host was made, reused or kept. Some tests leave the host
// out and step a wait by hand with MoveNext.
class GameCoroutineHost : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    // A routine that counts its steps and ends after limit of them; a limit of 1000 keeps it
    // running far longer than the few frames a test plays.
    static SkarrowTests_Counter_t* Counter(const char* name, int32_t limit)
    {
        return SkarrowTests_Counter_New(qorv::codegen::NewString(name), limit, nullptr);
    }
    // Takes void* so that the different generated enumerator types can be passed without a cast at
    // each call. Nothing checks the type, so the argument has to be a managed object.
    static QorvObject* Routine(void* enumerator) { return static_cast<QorvObject*>(enumerator); }
    // Looks through the loaded game objects for the name and returns the first match, or null
    // while no host exists.
    static GameObject* Host()
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(*GameObject::GetTypeStatic(), found);
        for (Object* object : found)
            if (std::string(object->GetName()) == "CoroutineHost")
                return static_cast<GameObject*>(object);
        return nullptr;
    }
};

TEST_F(GameCoroutineHost, TheFirstStartMakesOneHostThatLaterStartsReuse)
{
    // Shows that the host is not there from the start, so the count of 1 below comes from the two
    // calls to Start.
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 0);
    SkarrowTests_Counter_t* first = Counter("a", 1000);
    SkarrowTests_Counter_t* second = Counter("b", 1000);
    EXPECT_NE(Skarrow_CoroutineHost_Start(Routine(first), nullptr), nullptr);
    EXPECT_NE(Skarrow_CoroutineHost_Start(Routine(second), nullptr), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 1);
    RunFrames(2);
    // Lower bounds, so a step taken outside the two frames, such as one made by Start itself, does
    // no harm.
    EXPECT_GE(first->steps, 2);
    EXPECT_GE(second->steps, 2);
}

TEST_F(GameCoroutineHost, AfterTheHostIsDestroyedTheNextStartMakesANewOne)
{
    Skarrow_CoroutineHost_Start(Routine(Counter("a", 1000)), nullptr);
    GameObject* first = Host();
    ASSERT_NE(first, nullptr);
    // The host is removed without the coroutine code being told. The next Start has to notice that
    // its host is gone and make another, which must also run the routine, as the step count shows.
    DestroyObjectImmediate(first);
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 0);
    SkarrowTests_Counter_t* next = Counter("b", 1000);
    Skarrow_CoroutineHost_Start(Routine(next), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 1);
    RunFrames(1);
    EXPECT_GE(next->steps, 1);
}

TEST_F(GameCoroutineHost, OutsidePlayStartRaisesAndMakesNothing)
{
    SetIsWorldPlaying(false);
    const std::string raised =
        RaisedBy([this] { Skarrow_CoroutineHost_Start(Routine(Counter("a", 1)), nullptr); });
    // Play is switched on again before the expectations, so the rest of the test and its tear-down
    // run in the usual state. RaisedBy returns the exception as text, so this line is reached
    // although Start raises.
    SetIsWorldPlaying(true);
    EXPECT_EQ(raised,
              "System.InvalidOperationException: CoroutineHost.Start needs the application to be playing.");
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 0);
}

TEST_F(GameCoroutineHost, StopBeforeAHostOrOfNullDoesNothingAndStopsAStartedRoutine)
{
    SkarrowTests_Counter_t* counter = Counter("a", 1000);
    Skarrow_CoroutineHost_Stop(nullptr, nullptr);
    // The routine was not started and there is no host. The count below makes sure that Stop does
    // not create one just to have something to ask.
    Skarrow_CoroutineHost_Stop(Routine(counter), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 0);
    Skarrow_CoroutineHost_Start(Routine(counter), nullptr);
    RunFrames(1);
    Skarrow_CoroutineHost_Stop(Routine(counter), nullptr);
    // The count is taken after Stop; two more frames would raise it if the routine were still
    // running.
    const int32_t stopped = counter->steps;
    RunFrames(2);
    EXPECT_EQ(counter->steps, stopped);
}

TEST_F(GameCoroutineHost, ASceneLoadDoesNotStopAHostCoroutine)
{
    SkarrowTests_Counter_t* counter = Counter("a", 1000);
    Skarrow_CoroutineHost_Start(Routine(counter), nullptr);
    RunFrames(2);
    const int32_t before = counter->steps;
    // A scene load normally destroys the objects of the old scene. The counter can go on rising
    // only if the host, which runs it, is kept.
    LoadScene(1);
    RunFrames(2);
    EXPECT_GT(counter->steps, before);
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 1);
}

// The wait reads real time since start-up: with the time scale at 0 it still ends once half a
// second of it has passed, on the first frame after.
TEST_F(GameCoroutineHost, WaitRealtimeEndsAfterItsSecondsWhenTheTimeScaleIsZero)
{
    // At scale 0 game time stands still, so a wait measured in game time would not end at all.
    VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
    auto* wait = reinterpret_cast<Skarrow_RealtimeWait_t*>(Skarrow_CoroutineHost_WaitRealtime(0.5f, nullptr));
    const float started = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    Skarrow_CoroutineHost_Start(Routine(wait), nullptr);
    float ended = started;
    // The state turns to -1 when the wait has finished. The limit of 5 seconds keeps a wait that
    // does not end from hanging the test.
    while (wait->state != -1 && ended - started < 5.0f)
    {
        // Frames can run much faster than real time, so the pause lets the clock move on between
        // them.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunFrames(1);
        ended = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    }
    EXPECT_EQ(wait->state, -1);
    EXPECT_GE(ended - started, 0.5f);
    // Well above the half second asked for, to leave room for a slow machine.
    EXPECT_LT(ended - started, 2.0f);
    // No wait at all ends on its first step.
    auto* none = reinterpret_cast<Skarrow_RealtimeWait_t*>(Skarrow_CoroutineHost_WaitRealtime(0.0f, nullptr));
    EXPECT_FALSE(Skarrow_RealtimeWait_MoveNext(none, nullptr));
}

TEST_F(GameCoroutineHost, ASequenceRunsItsRoutinesOneAfterTheOther)
{
    QorvClass* listClass = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "ArrayList");
    ASSERT_NE(listClass, nullptr);
    QorvObject* routines = qorv::codegen::New(listClass);
    // The constructor is called explicitly after New, and before the first Add, which needs a list
    // that is set up.
    qorv::codegen::CallMethod<void>(qorv::vm::Class::GetMethodFromName(listClass, ".ctor", 0), routines);
    const QorvMethod* add = qorv::vm::Class::GetMethodFromName(listClass, "Add", 1);
    // Limits of 1, 2 and 1 give a1, then b1 and b2, then c1. If the routines ran side by side, c1
    // would come before b2.
    for (SkarrowTests_Counter_t* counter : {Counter("a", 1), Counter("b", 2), Counter("c", 1)})
        qorv::codegen::CallMethod<int32_t>(add, routines, Routine(counter));
    Skarrow_CoroutineHost_StartSequence_System_Collections_IEnumerable(routines, nullptr);
    // More frames than the four steps need, which leaves room for the change from one routine to
    // the next.
    RunFrames(10);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "a1;b1;b2;c1;");
}

// Game time at 10 frames a second: a 2 s time-out paused from 0.5 s to 1.5 s times out at about
// 3 s, completing once with onDone alone.
TEST_F(GameCoroutineHost, APausedTimedWaitTimesOutLaterByThePauseAndCompletesOnce)
{
    // Each frame now advances game time by 0.1 s however long it really takes, so the times below
    // do not depend on the machine.
    VexelEngine_Time_set_captureFramerate_Wrapper(10, nullptr);
    RunFrames(1);
    Skarrow_TimedWait_t* wait = Skarrow_TimedWaitFactory_ForSeconds(2.0f, nullptr);
    Skarrow_TimedWait_SetPauseCondition(wait, SkarrowTests_WaitHandlers_PauseWindow(nullptr), nullptr);
    Skarrow_TimedWait_SetOnDone(wait, SkarrowTests_WaitHandlers_DoneHandler(nullptr), nullptr);
    Skarrow_TimedWait_SetOnDoneWithWait(wait, SkarrowTests_WaitHandlers_DoneWithWaitHandler(nullptr),
                                        nullptr);
    const float started = VexelEngine_Time_get_time_Wrapper(nullptr);
    // The pause handler measures its window from this shared value, so it is set to the same start
    // time before the wait begins.
    SkarrowTestRecord::WindowStart() = started;
    Skarrow_TimedWait_Start(wait, nullptr);
    float ended = started;
    // At 0.1 s a frame, 100 frames are 10 s of game time, far beyond the 3 s expected; the limit
    // only stops a wait that does not complete.
    for (int32_t frame = 0; frame < 100 && !wait->isDone; ++frame)
    {
        RunFrames(1);
        ended = VexelEngine_Time_get_time_Wrapper(nullptr);
    }
    EXPECT_TRUE(wait->isDone);
    EXPECT_TRUE(wait->timedOut);
    // 2 s of time-out and 1 s of pause make 3 s. The tolerance of 0.25 s is two and a half frames.
    EXPECT_NEAR(ended - started, 3.0f, 0.25f);
    // Extra frames in which a second completion would show up in the record. The single "done;"
    // also shows that the handler taking the wait is not called when both are set.
    RunFrames(5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done;");
}

TEST_F(GameCoroutineHost, AWaitWhoseConditionIsFalseCompletesOnItsFirstStep)
{
    Skarrow_TimedWait_t* wait = Skarrow_TimedWaitFactory_While(nullptr, nullptr);
    Skarrow_TimedWait_SetOnDoneWithWait(wait, SkarrowTests_WaitHandlers_DoneWithWaitHandler(nullptr),
                                        nullptr);
    QorvObject* run = Skarrow_TimedWait_Run(wait, nullptr);
    // No condition and no time-out: it waits on.
    EXPECT_TRUE(Skarrow_TimedWaitRun_MoveNext(reinterpret_cast<Skarrow_TimedWaitRun_t*>(run), nullptr));
    EXPECT_FALSE(wait->isDone);
    Skarrow_TimedWait_t* already = Skarrow_TimedWaitFactory_ForSeconds(1.0f, nullptr);
    // The pause window serves as the condition here. It opens only 0.5 s after its start, and the
    // start is set to the present time below, so the condition is false at the first step.
    Skarrow_TimedWait_SetCondition(already, SkarrowTests_WaitHandlers_PauseWindow(nullptr), nullptr);
    Skarrow_TimedWait_SetOnDoneWithWait(already, SkarrowTests_WaitHandlers_DoneWithWaitHandler(nullptr),
                                        nullptr);
    SkarrowTestRecord::WindowStart() = VexelEngine_Time_get_time_Wrapper(nullptr);
    QorvObject* first = Skarrow_TimedWait_Run(already, nullptr);
    // MoveNext returns false when the run is over. The wait ended because of its condition and not
    // its 1 s time-out, so timedOut has to stay false.
    EXPECT_FALSE(Skarrow_TimedWaitRun_MoveNext(reinterpret_cast<Skarrow_TimedWaitRun_t*>(first), nullptr));
    EXPECT_TRUE(already->isDone);
    EXPECT_FALSE(already->timedOut);
    // One entry for two waits: the first is still waiting, and the second has no plain onDone, so
    // its handler taking the wait is called.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done with wait;");
}
} // namespace
