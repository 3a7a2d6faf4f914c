// Coroutines and delayed invokes of script behaviours, stepped by the delayed-call manager on a
// clock the tests move (Tests/Managed/VexelEngine/Coroutines.decl: Steps yields its value list,
// Runner has methods to start by name and to invoke).
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/DelayedInvokes.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "TestSupport/LogCapture.h"

std::function<void(const char* method, QorvObject* self)>& QuitterHook();

namespace
{
using qorv::vm::Class;

class Clocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetActiveTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }

    double time = 0.0;
    int32_t frame = 0;
};

constexpr uint32_t kAfterUpdate = DelayedCallManager::kRunDynamicFrameRate;
constexpr uint32_t kFixedStep = DelayedCallManager::kRunFixedFrameRate;
constexpr uint32_t kEndOfFrame = DelayedCallManager::kEndOfFrame;

class Coroutines : public CilScriptTestManager
{
protected:
    void SetUp() override
    {
        CilScriptTestManager::SetUp();
        m_Calls = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Calls);
        GetEngineServices().timeClocks = &m_Clocks;
        m_Behaviour = MakeBehaviour("Walker");
    }
    void TearDown() override
    {
        QuitterHook() = nullptr;
        for (int32_t id : m_GameObjects)
            DestroyObjectImmediate(Object::IDToPointer(id));
        m_Calls->Clear();
        EXPECT_EQ(Coroutine::GetLiveCount(), m_ExpectedLeftOver) << "coroutine records outlived the test";
        GetEngineServices().timeClocks = nullptr;
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
        Object::DeleteObjectInternal(m_Calls);
        CilScriptTestManager::TearDown();
        if (m_StopRuntimeAfterTest)
        {
            StopCilTestRuntime();
            EXPECT_EQ(Coroutine::GetLiveCount(), 0) << "records of unfinalised wrappers outlived the runtime";
        }
    }

    // A script behaviour (a Runner) on a new game object of that name.
    CilBehaviour* MakeBehaviour(const char* name, bool active = true)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        auto* behaviour = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(*behaviour);
        behaviour->SetCachedScriptingObject(qorv::vm::Object::New(Script("Runner")));
        if (!active)
            gameObject->SetActive(false);
        return behaviour;
    }

    // An enumerator yielding the values in order.
    static QorvObject* Steps(std::vector<QorvObject*> values, int32_t failAt = 0)
    {
        QorvObject* steps = qorv::vm::Object::New(Script("Steps"));
        QorvArray* array =
            Scripting::NewArray(GetCommonScriptingClasses()->systemObject, int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            Scripting::SetArrayElement(array, int32_t(i), values[i]);
        qorv::vm::Field::SetValue(steps, Class::GetFieldFromName(steps->klass, "values"), array);
        qorv::vm::Field::SetValue(steps, Class::GetFieldFromName(steps->klass, "failAt"), &failAt);
        return steps;
    }
    static QorvObject* Engine(const char* name)
    {
        return qorv::vm::Object::New(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name));
    }
    static QorvObject* WaitForSeconds(float seconds)
    {
        QorvObject* wait = Engine("WaitForSeconds");
        qorv::vm::Field::SetValue(wait, Class::GetFieldFromName(wait->klass, "m_Seconds"), &seconds);
        return wait;
    }
    static int32_t IntField(QorvObject* object, const char* name)
    {
        int32_t value = -1;
        qorv::vm::Field::GetValue(object, Class::GetFieldFromName(object->klass, name), &value);
        return value;
    }
    static int32_t Moves(QorvObject* steps) { return IntField(steps, "moves"); }
    int32_t Runner(const char* field) const
    {
        return IntField(m_Behaviour->GetCachedScriptingObject(), field);
    }

    // The record of a coroutine still running after its first step, or null.
    Coroutine* Start(QorvObject* enumerator)
    {
        Coroutine* coroutine = nullptr;
        EXPECT_TRUE(
            StartCoroutineWithEnumerator(*m_Behaviour, enumerator, ScriptingMethodHandle(), &coroutine));
        return coroutine;
    }

    // A new frame `seconds` later, then the pass after Update.
    void Frame(double seconds = 0.02, uint32_t mask = kAfterUpdate)
    {
        m_Clocks.time += seconds;
        ++m_Clocks.frame;
        m_Calls->Update(mask);
    }
    size_t ListSize() const { return m_Behaviour->GetCoroutineList().Size(); }
    bool HasContinue(CilBehaviour& behaviour) const
    {
        return m_Calls->HasPendingCall(behaviour.GetInstanceID(), &ContinueCoroutine, nullptr, nullptr);
    }

    Clocks m_Clocks;
    DelayedCallManager* m_Calls = nullptr;
    CilBehaviour* m_Behaviour = nullptr;
    std::vector<int32_t> m_GameObjects;
    int32_t m_ExpectedLeftOver = 0;
    bool m_StopRuntimeAfterTest = false;
};

// Calls a function that raises into managed code and answers the exception.
template <class F> QorvException* Raised(F raise)
{
    try
    {
        raise();
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        return wrapper.ex;
    }
    return nullptr;
}

std::string Message(QorvException* exception)
{
    return exception != nullptr ? Scripting::StringToNative(exception->message).c_str() : "";
}
} // namespace

TEST_F(Coroutines, EachYieldedValueResumesTheCoroutineInItsPass)
{
    struct Stage
    {
        bool newFrame;  // a new frame starts first
        double seconds; // the clock moves
        uint32_t mask;  // the pass that runs
        int32_t moves;  // MoveNext calls after it
    };
    struct Case
    {
        const char* name;
        QorvObject* (*yielded)();
        std::vector<Stage> stages;
    };
    const Case cases[] = {
        // Not within the frame that yielded, then in the next frame's pass.
        {"null",
         [] { return static_cast<QorvObject*>(nullptr); },
         {{false, 0.0, kAfterUpdate, 1}, {true, 0.02, kFixedStep, 1}, {false, 0.0, kAfterUpdate, 2}}},
        {"another object",
         [] { return Engine("YieldInstruction"); },
         {{false, 0.0, kAfterUpdate, 1}, {true, 0.02, kFixedStep, 1}, {false, 0.0, kAfterUpdate, 2}}},
        {"WaitForSeconds(0.5)",
         [] { return WaitForSeconds(0.5f); },
         {{true, 0.125, kAfterUpdate, 1}, {true, 0.25, kAfterUpdate, 1}, {true, 0.125, kAfterUpdate, 2}}},
        {"WaitForFixedUpdate",
         [] { return Engine("WaitForFixedUpdate"); },
         {{false, 0.0, kAfterUpdate, 1}, {false, 0.0, kEndOfFrame, 1}, {false, 0.0, kFixedStep, 2}}},
        {"WaitForEndOfFrame",
         [] { return Engine("WaitForEndOfFrame"); },
         {{false, 0.0, kAfterUpdate, 1}, {false, 0.0, kFixedStep, 1}, {false, 0.0, kEndOfFrame, 2}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        QorvObject* steps = Steps({test.yielded()});
        Coroutine* coroutine = Start(steps);
        ASSERT_NE(coroutine, nullptr);
        EXPECT_EQ(coroutine->GetReferenceCount(), 1) << "only the queued continuation holds it";
        EXPECT_EQ(ListSize(), 1u);
        for (const Stage& stage : test.stages)
        {
            m_Clocks.time += stage.seconds;
            if (stage.newFrame)
                ++m_Clocks.frame;
            m_Calls->Update(stage.mask);
            EXPECT_EQ(Moves(steps), stage.moves);
        }
        // The second MoveNext finished it: the record is gone, the list empty.
        EXPECT_EQ(ListSize(), 0u);
        EXPECT_EQ(Coroutine::GetLiveCount(), 0);
        EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    }
}

// The player loop's end-of-frame pass runs in batch-mode frames, which draw nothing: a coroutine
// waiting for the end of the frame resumes once per frame either way.
TEST_F(Coroutines, WaitForEndOfFrameResumesOncePerFrameWhetherOrNotTheFrameIsDrawn)
{
    GetPlayerLoopCallbacks().Clear();
    RegisterPlayerLoopCallbacks();
    QorvObject* steps =
        Steps({Engine("WaitForEndOfFrame"), Engine("WaitForEndOfFrame"), Engine("WaitForEndOfFrame")});
    ASSERT_NE(Start(steps), nullptr);
    EXPECT_EQ(Moves(steps), 1);
    const bool drawn[] = {false, false, true};
    for (size_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(drawn[frame] ? "a drawn frame" : "a batch-mode frame");
        RunPlayerFrame(!drawn[frame]);
        EXPECT_EQ(ShouldRenderFrame(), drawn[frame]);
        EXPECT_EQ(Moves(steps), int32_t(frame) + 2);
    }
    EXPECT_EQ(ListSize(), 0u) << "the fourth step ended it";
    GetPlayerLoopCallbacks().Clear();
    SetIsBatchmode(false);
    SetShouldRenderFrame(true);
}

TEST_F(Coroutines, ANaNWaitLogsAndNeverResumesUntilStopped)
{
    LogCapture log;
    QorvObject* steps = Steps({WaitForSeconds(std::numeric_limits<float>::quiet_NaN())});
    ASSERT_NE(Start(steps), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kWaitForSecondsNaNMessage);
    EXPECT_EQ(log.Messages()[0].instanceID, m_Behaviour->GetInstanceID());
    for (int i = 0; i < 5; ++i)
        Frame(1000.0);
    EXPECT_EQ(Moves(steps), 1);
    EXPECT_TRUE(HasContinue(*m_Behaviour));

    StopAllCoroutinesOfBehaviour(*m_Behaviour);
    EXPECT_FALSE(HasContinue(*m_Behaviour));
    EXPECT_EQ(ListSize(), 0u);
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}

TEST_F(Coroutines, AYieldedEnumeratorRunsNestedAndTheOuterGoesOnWhenItEnds)
{
    // The nested one finishes in its first step: the outer one waits for the next frame.
    QorvObject* empty = Steps({});
    QorvObject* outer = Steps({empty});
    ASSERT_NE(Start(outer), nullptr);
    EXPECT_EQ(Moves(empty), 1);
    m_Calls->Update(kAfterUpdate);
    EXPECT_EQ(Moves(outer), 1) << "not at once";
    Frame();
    EXPECT_EQ(Moves(outer), 2);
    EXPECT_EQ(ListSize(), 0u);

    // The nested one runs a frame: the outer one continues in the same chain as it ends.
    QorvObject* inner = Steps({nullptr});
    outer = Steps({inner, nullptr});
    Coroutine* record = Start(outer);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ListSize(), 2u);
    ASSERT_NE(record->GetAwaitedCoroutine(), nullptr);
    EXPECT_EQ(record->GetAwaitedCoroutine()->GetWaitingCoroutine(), record);
    Frame();
    EXPECT_EQ(Moves(inner), 2);
    EXPECT_EQ(Moves(outer), 2);
    EXPECT_EQ(ListSize(), 1u);
    Frame();
    EXPECT_EQ(Moves(outer), 3);
    EXPECT_EQ(ListSize(), 0u);
}

TEST_F(Coroutines, ANestedEnumeratorThatRaisesInItsFirstStepEndsTheOuterOne)
{
    // The outer coroutine's wait on the nested one never began: nothing may keep its record.
    LogCapture log;
    QorvObject* failing = Steps({nullptr}, 1);
    QorvObject* outer = Steps({failing, nullptr});
    Coroutine* record = nullptr;
    EXPECT_TRUE(StartCoroutineWithEnumerator(*m_Behaviour, outer, ScriptingMethodHandle(), &record));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(ListSize(), 0u);
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
    EXPECT_TRUE(log.Contains("MoveNext failed"));
    Frame();
    EXPECT_EQ(Moves(outer), 1);
}

TEST_F(Coroutines, YieldingACoroutine)
{
    // A finished one (its wrapper keeps the record): the waiter goes on at once.
    QorvObject* first = Steps({nullptr});
    QorvObject* finished = StartCoroutineFromEnumerator(*m_Behaviour, first);
    ASSERT_NE(finished, nullptr);
    Frame();
    Coroutine* done = GetCoroutineOfWrapper(finished);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->IsDone());
    QorvObject* waiter = Steps({finished, nullptr});
    ASSERT_NE(Start(waiter), nullptr);
    EXPECT_EQ(Moves(waiter), 2) << "resumed within its first step";

    // A running one: the first waiter waits, a second one logs and ends.
    QorvObject* runningSteps = Steps({nullptr, nullptr});
    QorvObject* running = StartCoroutineFromEnumerator(*m_Behaviour, runningSteps);
    QorvObject* firstWaiter = Steps({running, nullptr});
    QorvObject* secondWaiter = Steps({running, nullptr});
    ASSERT_NE(Start(firstWaiter), nullptr);
    LogCapture log;
    EXPECT_EQ(Start(secondWaiter), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kCoroutineAlreadyAwaitedMessage);
    EXPECT_EQ(log.Messages()[0].mode, kLogModeLog);
    EXPECT_EQ(log.Messages()[0].instanceID, m_Behaviour->GetInstanceID());
    Frame();
    EXPECT_EQ(Moves(firstWaiter), 1);
    Frame();
    EXPECT_EQ(Moves(runningSteps), 3);
    EXPECT_EQ(Moves(firstWaiter), 2);
    EXPECT_EQ(Moves(secondWaiter), 1);

    // The managed wrappers still hold their records.
    m_ExpectedLeftOver = 2;
    Frame();
    EXPECT_EQ(ListSize(), 0u);
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(finished));
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(running));
    m_ExpectedLeftOver = 0;
}

// 40,000 yields of an ended coroutine within one step: each goes on at once, in a loop (a
// nested call per yield overflows the stack).
TEST_F(Coroutines, ManyYieldsOfAnEndedCoroutineInOneStepUseNoMoreStack)
{
    QorvObject* ended = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    ASSERT_NE(ended, nullptr);
    Frame();
    ASSERT_TRUE(GetCoroutineOfWrapper(ended)->IsDone());
    constexpr int32_t kYields = 40000;
    QorvObject* yielder = Steps(std::vector<QorvObject*>(kYields, ended));
    EXPECT_EQ(Start(yielder), nullptr) << "it ends within its first step";
    EXPECT_EQ(Moves(yielder), kYields + 1);
    EXPECT_EQ(ListSize(), 0u);
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(ended));
}

// StopCoroutine on a behaviour that does not run the coroutine leaves it alone: it goes on, and
// its continuation (queued under its own behaviour) finds it still there.
TEST_F(Coroutines, StopCoroutineOnAnotherBehaviourLeavesTheCoroutineRunning)
{
    QorvObject* steps = Steps({nullptr, nullptr});
    Coroutine* coroutine = Start(steps);
    ASSERT_NE(coroutine, nullptr);
    CilBehaviour* other = MakeBehaviour("Other");
    LogCapture log;
    StopCoroutine(*other, coroutine);
    EXPECT_EQ(coroutine->GetOwner(), m_Behaviour);
    EXPECT_EQ(ListSize(), 1u);
    Frame();
    Frame();
    EXPECT_EQ(Moves(steps), 3);
    EXPECT_FALSE(log.Contains("Coroutine continue failure"));
    EXPECT_EQ(ListSize(), 0u);
}

// A script whose OnDisable starts a coroutine that waits for another behaviour's coroutine, and
// whose OnDestroy starts one more, is destroyed: the first is stopped with it (the awaited one's
// end does not step it on the freed behaviour), the second is refused.
TEST_F(Coroutines, ADestroyedBehaviourKeepsNoCoroutineOfItsOnDisableAndStartsNoneInItsOnDestroy)
{
    QorvObject* awaited = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    ASSERT_NE(awaited, nullptr);
    GameObject* gameObject = CreateGameObject("Quitter", "Transform", nullptr);
    m_GameObjects.push_back(gameObject->GetInstanceID());
    auto* quitter = static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
    ASSERT_NE(quitter, nullptr);
    quitter->SetClassAndInstance(Script("Quitter"));
    ASSERT_TRUE(quitter->IsAwakeCalled());

    QorvObject* waiterSteps = Steps({awaited, nullptr});
    QorvObject* lateSteps = Steps({nullptr});
    Coroutine* waiter = nullptr;
    QorvObject* late = nullptr;
    bool destroyed = false;
    QuitterHook() = [&](const char* method, QorvObject*)
    {
        if (std::string(method) == "OnDisable")
            EXPECT_TRUE(
                StartCoroutineWithEnumerator(*quitter, waiterSteps, ScriptingMethodHandle(), &waiter));
        else if (std::string(method) == "OnDestroy")
        {
            destroyed = true;
            late = StartCoroutineFromEnumerator(*quitter, lateSteps);
        }
    };
    LogCapture log;
    DestroyObjectImmediate(quitter);
    QuitterHook() = nullptr;
    ASSERT_TRUE(destroyed);
    ASSERT_NE(waiter, nullptr) << "started in OnDisable, waiting";
    EXPECT_EQ(GetCoroutineOfWrapper(awaited)->GetWaitingCoroutine(), nullptr) << "the waiter was stopped";
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(Moves(lateSteps), 0);
    EXPECT_TRUE(
        log.Contains("Coroutine couldn't be started because the behaviour 'Quitter' is being destroyed!"));

    Frame();
    EXPECT_TRUE(GetCoroutineOfWrapper(awaited)->IsDone());
    EXPECT_EQ(Moves(waiterSteps), 1);
    EXPECT_EQ(Coroutine::GetLiveCount(), 1) << "only the awaited one's record, which its wrapper holds";
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(awaited));
}

TEST_F(Coroutines, StoppingAWaitingCoroutineReleasesBothLinks)
{
    QorvObject* awaitedSteps = Steps({nullptr, nullptr});
    Coroutine* awaited = Start(awaitedSteps);
    ASSERT_NE(awaited, nullptr);
    QorvObject* wrapper = CreateCoroutineWrapper(awaited);
    Coroutine* waiter = Start(Steps({wrapper, nullptr}));
    ASSERT_NE(waiter, nullptr);
    ASSERT_EQ(awaited->GetWaitingCoroutine(), waiter);

    StopCoroutine(*m_Behaviour, waiter);
    EXPECT_EQ(awaited->GetWaitingCoroutine(), nullptr);
    EXPECT_EQ(ListSize(), 1u);
    EXPECT_EQ(Coroutine::GetLiveCount(), 1) << "the stopped waiter is freed";

    // The awaited coroutine keeps running to its end.
    Frame();
    Frame();
    EXPECT_EQ(Moves(awaitedSteps), 3);
    EXPECT_EQ(ListSize(), 0u);
    EXPECT_TRUE(awaited->IsDone());
    Coroutine::ReleaseFromManaged(awaited);
}

TEST_F(Coroutines, AManagedCoroutineKeepsItsRecordUntilCollected)
{
    // Collected while running: the last release frees the record.
    QorvObject* wrapper = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    ASSERT_NE(wrapper, nullptr);
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(wrapper));
    EXPECT_EQ(Coroutine::GetLiveCount(), 1);
    Frame();
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);

    // Outliving its coroutine: the record stays, finished, until the wrapper goes.
    wrapper = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    Frame();
    Coroutine* record = GetCoroutineOfWrapper(wrapper);
    EXPECT_EQ(Coroutine::GetLiveCount(), 1);
    EXPECT_TRUE(record->IsDone());
    EXPECT_EQ(record->GetReferenceCount(), 0);
    EXPECT_FALSE(record->IsInList());
    EXPECT_EQ(record->GetEnumerator(), nullptr) << "the enumerator's handle is freed";
    Coroutine::ReleaseFromManaged(record);
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}

// A wrapper the collector never finalises before the runtime stops (here kept reachable to its
// end) holds a finished record: the runtime's end frees it.
TEST_F(Coroutines, ARecordOfAWrapperNeverFinalisedIsFreedWhenTheRuntimeStops)
{
    QorvObject* wrapper = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    ASSERT_NE(wrapper, nullptr);
    Frame();
    ASSERT_TRUE(GetCoroutineOfWrapper(wrapper)->IsDone());
    qorv_gchandle_new(wrapper, false); // freed with the handle tables when the runtime stops
    EXPECT_EQ(Coroutine::GetLiveCount(), 1);
    m_ExpectedLeftOver = 1;
    m_StopRuntimeAfterTest = true;
}

TEST_F(Coroutines, AWrapperCollectedOnTheFinalizerThreadFreesTheRecordOnceWithTheLastRelease)
{
    // The wrapper's finalizer runs on its own thread just as the last release has ended the
    // coroutine but not yet let go of the record: whichever side lets go second frees it, once.
    static Coroutine* s_Collected = nullptr;
    static int32_t s_LiveDuringFinalizer = -1;
    Coroutine::s_BeforeNativeHolderDrop = [](Coroutine* coroutine)
    {
        if (coroutine != s_Collected)
            return;
        std::thread finalizer([coroutine] { Coroutine::ReleaseFromManaged(coroutine); });
        finalizer.join();
        s_LiveDuringFinalizer = Coroutine::GetLiveCount();
    };
    QorvObject* wrapper = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    s_Collected = GetCoroutineOfWrapper(wrapper);
    ASSERT_NE(s_Collected, nullptr);
    Frame();
    Coroutine::s_BeforeNativeHolderDrop = nullptr;
    EXPECT_EQ(s_LiveDuringFinalizer, 1) << "the finalizer must leave the record to the release in progress";
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);

    // The finalizer first, on its thread, while the coroutine runs: the last release frees.
    wrapper = StartCoroutineFromEnumerator(*m_Behaviour, Steps({nullptr}));
    Coroutine* running = GetCoroutineOfWrapper(wrapper);
    std::thread([running] { Coroutine::ReleaseFromManaged(running); }).join();
    EXPECT_EQ(Coroutine::GetLiveCount(), 1);
    Frame();
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}

TEST_F(Coroutines, StartingFromAnEnumerator)
{
    // Finished in its first step: no wrapper, nothing listed.
    QorvObject* empty = Steps({});
    EXPECT_EQ(StartCoroutineFromEnumerator(*m_Behaviour, empty), nullptr);
    EXPECT_EQ(Moves(empty), 1);
    EXPECT_EQ(ListSize(), 0u);

    // Not an enumerator.
    {
        LogCapture log;
        EXPECT_EQ(StartCoroutineFromEnumerator(*m_Behaviour, Engine("YieldInstruction")), nullptr);
        EXPECT_TRUE(log.Contains("Coroutine couldn't be started!"));
    }

    // An inactive game object.
    CilBehaviour* sleeping = MakeBehaviour("Sleeper", false);
    LogCapture log;
    QorvObject* steps = Steps({nullptr});
    EXPECT_EQ(StartCoroutineFromEnumerator(*sleeping, steps), nullptr);
    EXPECT_EQ(StartCoroutineByName(*sleeping, "Walk", nullptr), nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message,
              "Coroutine couldn't be started because the the game object 'Sleeper' is inactive!");
    EXPECT_EQ(log.Messages()[1].message,
              "Coroutine 'Walk' couldn't be started because the the game object 'Sleeper' is inactive!");
    EXPECT_EQ(log.Messages()[0].instanceID, sleeping->GetInstanceID());
    EXPECT_EQ(Moves(steps), 0);
    EXPECT_TRUE(sleeping->GetCoroutineList().IsEmpty());
}

TEST_F(Coroutines, StartingByNamePassesTheArgumentToTheMethod)
{
    // A boxed int for a float parameter is converted.
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    int32_t three = 3;
    Coroutine* taking =
        StartCoroutineByName(*m_Behaviour, "Take", qorv::vm::Object::Box(common->int32, &three));
    ASSERT_NE(taking, nullptr);
    float taken = 0.0f;
    QorvObject* runner = m_Behaviour->GetCachedScriptingObject();
    qorv::vm::Field::GetValue(runner, Class::GetFieldFromName(runner->klass, "taken"), &taken);
    EXPECT_EQ(taken, 3.0f);
    EXPECT_STREQ(qorv::vm::Method::GetName(taking->GetStartedFrom().method), "Take");

    // A float or double for an int parameter is truncated towards zero; beyond the range it
    // saturates, and NaN gives 0.
    struct Conversion
    {
        double value;
        bool asFloat;
        int32_t stored;
    };
    const Conversion conversions[] = {
        {-2.75, false, -2},
        {7.9, true, 7},
        {1e20, false, std::numeric_limits<int32_t>::max()},
        {-1e20, true, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const Conversion& conversion : conversions)
    {
        float single = float(conversion.value);
        double wide = conversion.value;
        QorvObject* boxed = conversion.asFloat ? qorv::vm::Object::Box(common->single, &single)
                                               : qorv::vm::Object::Box(common->doubleClass, &wide);
        EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Store", boxed), nullptr);
        EXPECT_EQ(Runner("stored"), conversion.stored) << conversion.value;
    }

    // A string goes to the managed helper, which calls by reflection.
    QorvObject* text = reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("four"));
    EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Take", text), nullptr);
    QorvClass* setup = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "SetupCoroutine");
    Class::Init(setup);
    QorvString* member = nullptr;
    QorvObject* variable = nullptr;
    qorv::vm::Field::StaticGetValue(Class::GetFieldFromName(setup, "lastMember"), &member);
    qorv::vm::Field::StaticGetValue(Class::GetFieldFromName(setup, "lastVariable"), &variable);
    EXPECT_EQ(Scripting::StringToNative(member), "Take");
    EXPECT_EQ(variable, text);

    LogCapture log;
    // Wrong parameter counts and unknown names are refused without a call.
    EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Pair", text), nullptr);
    EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Take", nullptr), nullptr);
    EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Nope", nullptr), nullptr);
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[0].message,
              "Failed to call function Pair of class Runner\nCalling function Pair "
              "with 1 parameter but the function requires 2.");
    EXPECT_EQ(log.Messages()[1].message,
              "Failed to call function Take of class Runner\nCalling function Take "
              "with no parameters but the function requires 1.");
    EXPECT_EQ(log.Messages()[2].message, "Coroutine 'Nope' couldn't be started!");

    // An enumerator returned as an object is no coroutine.
    EXPECT_EQ(StartCoroutineByName(*m_Behaviour, "Hidden", nullptr), nullptr);
    EXPECT_EQ(ListSize(), 1u);
}

// Messages by name call their receivers as StartCoroutine by name does: the argument converted to
// the parameter, and an enumerator the receiver returns started as a coroutine of its behaviour.
TEST_F(Coroutines, AMessageReceiverThatReturnsAnEnumeratorRunsAsACoroutine)
{
    GameObject& gameObject = m_Behaviour->GetGameObject();
    using Send = bool (*)(GameObject&, const char*, QorvObject*);
    const Send sends[] = {&Scripting::SendScriptingMessage, &Scripting::SendScriptingMessageUpwards,
                          &Scripting::BroadcastScriptingMessage};
    size_t running = 0;
    for (Send send : sends)
    {
        EXPECT_TRUE(send(gameObject, "Walk", nullptr));
        EXPECT_EQ(ListSize(), ++running);
    }
    EXPECT_EQ(Runner("walks"), 3);

    // A double for a float parameter arrives converted.
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    double wide = 2.5;
    EXPECT_TRUE(Scripting::SendScriptingMessage(gameObject, "Take",
                                                qorv::vm::Object::Box(common->doubleClass, &wide)));
    float taken = 0.0f;
    QorvObject* runner = m_Behaviour->GetCachedScriptingObject();
    qorv::vm::Field::GetValue(runner, Class::GetFieldFromName(runner->klass, "taken"), &taken);
    EXPECT_EQ(taken, 2.5f);
    EXPECT_EQ(ListSize(), ++running);

    // The native queue delivers the same way.
    VexelSendMessage("Walker", "Hear", "abc");
    GetSendMessageQueue().Deliver();
    EXPECT_EQ(Runner("stored"), 3);
    EXPECT_EQ(ListSize(), ++running);

    // Each goes on in the pass after Update and ends there.
    Frame();
    EXPECT_EQ(ListSize(), 0u);
}

TEST_F(Coroutines, StoppingByNameStopsEveryCoroutineOfThatMethod)
{
    CilBehaviour* other = MakeBehaviour("Other");
    ASSERT_NE(StartCoroutineByName(*m_Behaviour, "Walk", nullptr), nullptr);
    ASSERT_NE(StartCoroutineByName(*m_Behaviour, "Walk", nullptr), nullptr);
    QorvObject* unnamed = Steps({nullptr, nullptr});
    ASSERT_NE(Start(unnamed), nullptr);
    ASSERT_NE(StartCoroutineByName(*other, "Walk", nullptr), nullptr);
    EXPECT_EQ(Runner("walks"), 2);
    EXPECT_EQ(ListSize(), 3u);

    StopCoroutineByName(*m_Behaviour, "Walk");
    EXPECT_EQ(ListSize(), 1u);
    EXPECT_EQ(Coroutine::GetLiveCount(), 2) << "the unnamed one and the other behaviour's";
    Frame();
    EXPECT_EQ(Moves(unnamed), 2);
    EXPECT_EQ(other->GetCoroutineList().Size(), 0u) << "the other behaviour's ran to its end";

    StopCoroutineByEnumerator(*m_Behaviour, unnamed);
    EXPECT_EQ(ListSize(), 0u);
    EXPECT_FALSE(HasContinue(*m_Behaviour));
    Frame();
    EXPECT_EQ(Moves(unnamed), 2);
}

TEST_F(Coroutines, StoppingAllTakesOutEveryKindOfWait)
{
    QorvObject* awaitedSteps = Steps({nullptr, nullptr});
    QorvObject* awaited = StartCoroutineFromEnumerator(*m_Behaviour, awaitedSteps);
    QorvObject* waiter = Steps({awaited, nullptr});
    QorvObject* outer = Steps({Steps({WaitForSeconds(1.0f)}), nullptr});
    QorvObject* timed = Steps({WaitForSeconds(0.1f)});
    for (QorvObject* steps : {waiter, outer, timed})
        ASSERT_NE(Start(steps), nullptr);
    QorvObject* untouchedSteps = Steps({nullptr, nullptr});
    CilBehaviour* other = MakeBehaviour("Other");
    Coroutine* untouched = nullptr;
    ASSERT_TRUE(StartCoroutineWithEnumerator(*other, untouchedSteps, ScriptingMethodHandle(), &untouched));
    EXPECT_EQ(ListSize(), 5u);

    StopAllCoroutinesOfBehaviour(*m_Behaviour);
    EXPECT_EQ(ListSize(), 0u);
    EXPECT_FALSE(HasContinue(*m_Behaviour));
    EXPECT_EQ(Coroutine::GetLiveCount(), 2) << "the wrapped record and the other behaviour's";
    for (int i = 0; i < 3; ++i)
        Frame(1.0);
    EXPECT_EQ(Moves(awaitedSteps), 1);
    EXPECT_EQ(Moves(waiter), 1);
    EXPECT_EQ(Moves(outer), 1);
    EXPECT_EQ(Moves(timed), 1);
    EXPECT_EQ(Moves(untouchedSteps), 3);
    Coroutine::ReleaseFromManaged(GetCoroutineOfWrapper(awaited));
}

namespace CoroutineOperationWaits
{
// An engine operation that is done when the test says so.
class SwitchedOperation : public AsyncOperation
{
public:
    SwitchedOperation() : AsyncOperation(kMemTest) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

QorvObject* Handle(AsyncOperation* operation)
{
    QorvObject* handle = qorv::vm::Object::New(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AsyncOperation"));
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(handle) + kNativePointerOffset) = operation;
    return handle;
}
} // namespace CoroutineOperationWaits

// A yielded operation holds the coroutine until a pass finds it done; a finished one (or a handle
// without an operation) waits for the next frame only. The wait holds one reference to the
// operation and gives it back when it ends, also when the coroutine is stopped.
TEST_F(Coroutines, AYieldedOperationWaitsUntilItIsDone)
{
    auto* operation = SK_NEW(CoroutineOperationWaits::SwitchedOperation, kMemTest)();
    QorvObject* steps = Steps({CoroutineOperationWaits::Handle(operation), nullptr});
    ASSERT_NE(Start(steps), nullptr);
    EXPECT_EQ(operation->GetRefCount(), 2);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Moves(steps), 1) << "still loading";
    operation->done = true;
    Frame(0.02, kFixedStep);
    EXPECT_EQ(Moves(steps), 1) << "not in the fixed-step pass";
    Frame();
    EXPECT_EQ(Moves(steps), 2);
    EXPECT_EQ(operation->GetRefCount(), 1);
    Frame();
    EXPECT_EQ(Moves(steps), 3);
    EXPECT_EQ(ListSize(), 0u);

    operation->done = true;
    QorvObject* finished = Steps({CoroutineOperationWaits::Handle(operation), CoroutineOperationWaits::Handle(nullptr)});
    ASSERT_NE(Start(finished), nullptr);
    EXPECT_EQ(Moves(finished), 1);
    Frame();
    EXPECT_EQ(Moves(finished), 2);
    Frame();
    EXPECT_EQ(Moves(finished), 3);
    EXPECT_EQ(operation->GetRefCount(), 1);

    operation->done = false;
    QorvObject* stopped = Steps({CoroutineOperationWaits::Handle(operation), nullptr});
    ASSERT_NE(Start(stopped), nullptr);
    StopAllCoroutinesOfBehaviour(*m_Behaviour);
    EXPECT_EQ(operation->GetRefCount(), 1) << "the stopped wait gave its reference back";
    operation->done = true;
    Frame();
    EXPECT_EQ(Moves(stopped), 1);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    operation->Release();
}

// The behaviour is destroyed while its coroutine waits: the wait goes with it.
TEST_F(Coroutines, AnOperationWaitOfADestroyedBehaviourEndsCleanly)
{
    auto* operation = SK_NEW(CoroutineOperationWaits::SwitchedOperation, kMemTest)();
    QorvObject* steps = Steps({CoroutineOperationWaits::Handle(operation), nullptr});
    ASSERT_NE(Start(steps), nullptr);
    operation->done = true;
    const int32_t id = m_Behaviour->GetInstanceID();
    DestroyObjectImmediate(m_Behaviour);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    Frame();
    EXPECT_EQ(Moves(steps), 1);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    operation->Release();
}

TEST_F(Coroutines, AContinuationForAnotherBehaviourIsRefused)
{
    Coroutine* coroutine = Start(Steps({nullptr}));
    ASSERT_NE(coroutine, nullptr);
    CilBehaviour* other = MakeBehaviour("Other");
    LogCapture log;
    EXPECT_TRUE(ContinueCoroutine(other, coroutine));
    EXPECT_TRUE(log.Contains("Coroutine continue failure"));
    EXPECT_EQ(coroutine->GetReferenceCount(), 1);
}

TEST_F(Coroutines, DelayedInvokes)
{
    auto name = [](const char* text) { return Scripting::NewStringFromUTF8(text); };
    // Repeat rates at or below 0.00001, except 0, raise and queue nothing.
    for (float rate : {0.00001f, -1.0f})
    {
        QorvException* exception =
            Raised([&] { Scripting::InvokeDelayed(*m_Behaviour, name("Ping"), 0.0f, rate); });
        ASSERT_NE(exception, nullptr) << rate;
        EXPECT_STREQ(exception->object.klass->name, "VexelException");
        EXPECT_EQ(Message(exception), Scripting::kInvokeRepeatRateMessage);
        EXPECT_FALSE(Scripting::IsInvokingAll(*m_Behaviour));
    }

    // 0: one call.
    Scripting::InvokeDelayed(*m_Behaviour, name("Ping"), 0.5f, 0.0f);
    EXPECT_TRUE(Scripting::IsInvoking(*m_Behaviour, name("Ping")));
    EXPECT_FALSE(Scripting::IsInvoking(*m_Behaviour, name("Walk")));
    Frame(0.25);
    EXPECT_EQ(Runner("pings"), 0);
    Frame(0.25, kFixedStep);
    EXPECT_EQ(Runner("pings"), 1);
    for (int i = 0; i < 3; ++i)
        Frame(0.5);
    EXPECT_EQ(Runner("pings"), 1);
    EXPECT_FALSE(Scripting::IsInvokingAll(*m_Behaviour));

    // Repeating until cancelled; cancelling by name leaves the other name queued.
    Scripting::InvokeDelayed(*m_Behaviour, name("Ping"), 0.0f, 0.5f);
    Scripting::InvokeDelayed(*m_Behaviour, name("Walk"), 10.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        Frame(0.5);
    EXPECT_EQ(Runner("pings"), 4);
    Scripting::CancelInvoke(*m_Behaviour, name("Ping"));
    EXPECT_FALSE(Scripting::IsInvoking(*m_Behaviour, name("Ping")));
    EXPECT_TRUE(Scripting::IsInvoking(*m_Behaviour, name("Walk")));
    Frame(0.5);
    EXPECT_EQ(Runner("pings"), 4);
    Scripting::CancelInvokeAll(*m_Behaviour);
    EXPECT_FALSE(Scripting::IsInvokingAll(*m_Behaviour));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}
