// The step queue: sequential runs that wait for each continuation, parallel runs that complete on
// the last one, and the refusal of a second run while one is in progress.
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/StepQueue.h"
#include "SkarrowTests/HeldStep.h"
#include "SkarrowTests/StepHandlers.h"
#include "TestSupport/LogCapture.h"

namespace
{
class StepQueueTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        m_Queue = SkarrowTests_StepHandlers_NewQueue(nullptr);
    }
    // Queues a held step and returns it.
    SkarrowTests_HeldStep_t* Queue(int32_t id, bool immediate = false)
    {
        SkarrowTests_HeldStep_t* held = SkarrowTests_StepHandlers_NewStep(id, immediate, nullptr);
        Skarrow_StepQueue_Add(m_Queue, SkarrowTests_StepHandlers_Step(held, nullptr), nullptr);
        return held;
    }
    static void Continue(SkarrowTests_HeldStep_t* held) { SkarrowTests_StepHandlers_Continue(held, nullptr); }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
    bool Busy() const { return Skarrow_StepQueue_get_Busy(m_Queue, nullptr); }

    Skarrow_StepQueue_t* m_Queue = nullptr;
};

// B starts only when A calls its continuation (whenever A's work ends); the completion runs once.
TEST_F(StepQueueTest, ASequentialRunStartsEachStepWhenTheOneBeforeContinues)
{
    SkarrowTests_HeldStep_t* a = Queue(1);
    SkarrowTests_HeldStep_t* b = Queue(2);
    Skarrow_StepQueue_RunSequential(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    EXPECT_EQ(Calls(), "start1;");
    EXPECT_TRUE(Busy());
    Continue(a);
    EXPECT_EQ(Calls(), "start1;end1;start2;");
    Continue(b);
    EXPECT_EQ(Calls(), "start1;end1;start2;end2;done;");
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Skarrow_StepQueue_get_Count(m_Queue, nullptr), 0);
}

// A step added during the run (here by AddAndRun, which only queues it) is reached in turn;
// immediate steps run the next one inside their own call.
TEST_F(StepQueueTest, ASequentialRunReachesStepsAddedWhileItRuns)
{
    SkarrowTests_HeldStep_t* a = Queue(1);
    Queue(2, true);
    Skarrow_StepQueue_RunSequential(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    SkarrowTests_HeldStep_t* c = SkarrowTests_StepHandlers_NewStep(3, true, nullptr);
    Skarrow_StepQueue_AddAndRun(m_Queue, SkarrowTests_StepHandlers_Step(c, nullptr), nullptr);
    EXPECT_EQ(Calls(), "start1;");
    Continue(a);
    EXPECT_EQ(Calls(), "start1;end1;start2;end2;start3;end3;done;");
    EXPECT_FALSE(Busy());
}

TEST_F(StepQueueTest, AnEmptyParallelRunCompletesAtOnce)
{
    Skarrow_StepQueue_RunParallel(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    EXPECT_EQ(Calls(), "done;");
    EXPECT_FALSE(Busy());
}

// Continuations in the order 3, 1, 2: the completion comes after the third call, once, and a
// repeated continuation changes nothing.
TEST_F(StepQueueTest, AParallelRunCompletesAfterTheLastContinuation)
{
    SkarrowTests_HeldStep_t* one = Queue(1);
    SkarrowTests_HeldStep_t* two = Queue(2);
    SkarrowTests_HeldStep_t* three = Queue(3);
    Skarrow_StepQueue_RunParallel(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    EXPECT_EQ(Calls(), "start1;start2;start3;");
    EXPECT_EQ(Skarrow_StepQueue_get_Count(m_Queue, nullptr), 0);
    Continue(three);
    Continue(one);
    EXPECT_TRUE(Busy());
    EXPECT_EQ(Calls(), "start1;start2;start3;end3;end1;");
    Continue(two);
    EXPECT_EQ(Calls(), "start1;start2;start3;end3;end1;end2;done;");
    EXPECT_FALSE(Busy());
    Continue(two);
    EXPECT_EQ(Calls(), "start1;start2;start3;end3;end1;end2;done;end2;");
}

// While a run is in progress neither runner starts another: the second completion is dropped.
TEST_F(StepQueueTest, NoRunStartsWhileOneIsInProgress)
{
    SkarrowTests_HeldStep_t* held = Queue(1);
    Skarrow_StepQueue_RunParallel(m_Queue, nullptr, nullptr);
    Queue(2);
    Skarrow_StepQueue_RunSequential(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    Skarrow_StepQueue_RunParallel(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    EXPECT_EQ(Calls(), "start1;");
    EXPECT_EQ(Skarrow_StepQueue_get_Count(m_Queue, nullptr), 1);
    Continue(held);
    EXPECT_EQ(Calls(), "start1;end1;");
    EXPECT_FALSE(Busy());
}

TEST_F(StepQueueTest, ANullStepIsRefused)
{
    LogCapture log;
    Skarrow_StepQueue_Add(m_Queue, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("StepQueue.Add: the step is null"));
    EXPECT_EQ(Skarrow_StepQueue_get_Count(m_Queue, nullptr), 0);
    Skarrow_StepQueue_RunSequential(m_Queue, SkarrowTests_StepHandlers_Completion(nullptr), nullptr);
    EXPECT_EQ(Calls(), "done;");
}
} // namespace
