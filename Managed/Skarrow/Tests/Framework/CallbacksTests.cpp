// The game's callbacks on the script runtime: null-safe invocation, the game event and the
// observable value, run through the closed instances of the tests' assembly (Tests/Managed).
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ActionExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Handlers.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Runs callbacks on a live script runtime, with handlers that append a short text to one shared
// record. Comparing that record as a whole string checks which handlers ran, in what order and
// with which arguments. The function declared here is passed by address to the base fixture, and
// SetUp then empties the record, since it outlives a single test. Bare delegates come first, then
// the event and the observable value that hold such delegates.
void QorvRegisterProgram();

namespace
{
// The number crosses to the script-side factory, so the order of these names must match the
// numbering it expects.
enum IntHandler
{
    kFirst,
    kSecond,
    kRaises,
    // This handler and the next change the event that is being raised, from inside the raise.
    kAddsSecond,
    kRemovesSecond,
    // Sets the observed value to 5 from inside its own notification.
    kSetsFive
};

class GameCallbacks : public qorv::test::ScriptRuntimeTest
{
protected:
    GameCallbacks() : ScriptRuntimeTest(SKARROW_TESTS_METADATA, &QorvRegisterProgram) {}
    // The record is cleared after the base set-up, so nothing written earlier reaches the first
    // comparison.
    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }

    static System_Action_1_Int32_t* Handler(IntHandler which)
    {
        return SkarrowTests_Handlers_IntHandler(which, nullptr);
    }
    // Joins two delegates of one type so that a's handlers run before b's. D must be a delegate
    // type, since the casts go through the common QorvDelegate. Longer chains are made by nesting.
    template <class D> static D* Both(D* a, D* b)
    {
        return reinterpret_cast<D*>(qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(a),
                                                                    reinterpret_cast<QorvDelegate*>(b)));
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
};

// --- ActionExtensions.SafeInvoke and FuncExtensions.SafeInvoke ------------------------------------

TEST_F(GameCallbacks, AnEmptyCallbackDoesNothingAndGivesTheDefault)
{
    Skarrow_ActionExtensions_SafeInvoke_System_Action(nullptr, nullptr);
    Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__Int32(nullptr, 3, nullptr);
    Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__String(nullptr, nullptr, nullptr);
    Skarrow_ActionExtensions_SafeInvoke_System_Action_2_M0_M1_M0_M1__Int32_Int32(nullptr, 1, 2, nullptr);
    // With no handler to supply a result, the result type decides the answer: 0 for the integer,
    // null for the object.
    EXPECT_EQ(Skarrow_FuncExtensions_SafeInvoke__Int32(nullptr, nullptr), 0);
    EXPECT_EQ(Skarrow_FuncExtensions_SafeInvoke__Object(nullptr, nullptr), nullptr);
    EXPECT_EQ(Calls(), "");
}

TEST_F(GameCallbacks, EveryShapeRunsItsHandlersInOrderWithTheSameArguments)
{
    Skarrow_ActionExtensions_SafeInvoke_System_Action(SkarrowTests_Handlers_PlainHandler(nullptr), nullptr);
    Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__Int32(Both(Handler(kFirst), Handler(kSecond)),
                                                                     4, nullptr);
    // Only the argument is null here, not the callback, so the handler still runs and records
    // textnull.
    Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__String(
        SkarrowTests_Handlers_TextHandler(nullptr), nullptr, nullptr);
    Skarrow_ActionExtensions_SafeInvoke_System_Action_2_M0_M1_M0_M1__Int32_Int32(
        SkarrowTests_Handlers_PairHandler(nullptr), 1, 2, nullptr);
    EXPECT_EQ(Calls(), "plain;first4;second4;textnull;pair1,2;");
}

TEST_F(GameCallbacks, AFuncGivesTheResultOfItsLastHandler)
{
    System_Func_1_Int32_t* both =
        Both(SkarrowTests_Handlers_SevenHandler(nullptr), SkarrowTests_Handlers_EightHandler(nullptr));
    // Both handlers run, but the 7 of the first is dropped and the 8 of the last is returned.
    EXPECT_EQ(Skarrow_FuncExtensions_SafeInvoke__Int32(both, nullptr), 8);
    EXPECT_EQ(Calls(), "seven;eight;");
    // A null returned by a real handler is passed on and looks the same to the caller as having no
    // callback.
    EXPECT_EQ(
        Skarrow_FuncExtensions_SafeInvoke__Object(SkarrowTests_Handlers_SomethingHandler(nullptr), nullptr),
        nullptr);
}

TEST_F(GameCallbacks, ARaisingHandlerReachesTheCallerAndStopsTheLaterHandlers)
{
    // The handlers are chained as first, raises, second. The error leaves the call at the middle
    // one, so second1 is missing from the record.
    System_Action_1_Int32_t* callback = Both(Both(Handler(kFirst), Handler(kRaises)), Handler(kSecond));
    // A managed error reaches C++ code as a QorvExceptionWrapper, so that is the type a native
    // caller has to catch.
    EXPECT_THROW(Skarrow_ActionExtensions_SafeInvoke_System_Action_1_M0_M0__Int32(callback, 1, nullptr),
                 QorvExceptionWrapper);
    EXPECT_EQ(Calls(), "first1;raises1;");
}

// --- GameEvent<T> ----------------------------------------------------------------------------------

TEST_F(GameCallbacks, AnEventRaisesItsHandlersInTheOrderTheyWereAdded)
{
    Skarrow_GameEvent_1_Int32_t* event = SkarrowTests_Handlers_NewEvent(nullptr);
    EXPECT_FALSE(Skarrow_GameEvent_1_get_HasHandlers_Int32(event, nullptr));
    // Raising without handlers is allowed; no entry with argument 1 shows up in the record.
    Skarrow_GameEvent_1_Raise_Int32(event, 1, nullptr);
    Skarrow_GameEvent_1_Add_Int32(event, Handler(kFirst), nullptr);
    Skarrow_GameEvent_1_Add_Int32(event, Handler(kSecond), nullptr);
    // Adding null changes nothing: the raise with 2 still runs exactly two handlers.
    Skarrow_GameEvent_1_Add_Int32(event, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_GameEvent_1_get_HasHandlers_Int32(event, nullptr));
    Skarrow_GameEvent_1_Raise_Int32(event, 2, nullptr);
    // The delegate comes from a new Handler call, so removal does not need the caller to keep the
    // pointer it added.
    Skarrow_GameEvent_1_Remove_Int32(event, Handler(kFirst), nullptr);
    Skarrow_GameEvent_1_Raise_Int32(event, 3, nullptr);
    Skarrow_GameEvent_1_Remove_Int32(event, Handler(kSecond), nullptr);
    EXPECT_FALSE(Skarrow_GameEvent_1_get_HasHandlers_Int32(event, nullptr));
    EXPECT_EQ(Calls(), "first2;second2;second3;");
}

// A handler that adds or removes handlers changes the next raise, never the running one.
TEST_F(GameCallbacks, ARaiseCallsTheHandlersRegisteredWhenItBegan)
{
    struct Case
    {
        // Handlers in the order of registration, which is also the order of their calls.
        std::vector<IntHandler> added;
        const char* firstRaise;
        const char* secondRaise;
    };
    // In the first case second joins during raise 1 and is first heard in raise 2. In the second
    // case second is removed during raise 1 but still runs in it, and the empty record of raise 2
    // shows that the removing handler is gone too.
    const Case cases[] = {
        {{kAddsSecond}, "adds1;", "adds2;second2;"},
        {{kRemovesSecond, kSecond}, "removes1;second1;", ""},
    };
    for (const Case& c : cases)
    {
        // SetUp clears once per test, so each case has to clear for itself.
        SkarrowTestRecord::Calls().clear();
        Skarrow_GameEvent_1_Int32_t* event = SkarrowTests_Handlers_NewEvent(nullptr);
        for (IntHandler handler : c.added)
            Skarrow_GameEvent_1_Add_Int32(event, Handler(handler), nullptr);
        Skarrow_GameEvent_1_Raise_Int32(event, 1, nullptr);
        EXPECT_EQ(Calls(), c.firstRaise);
        SkarrowTestRecord::Calls().clear();
        Skarrow_GameEvent_1_Raise_Int32(event, 2, nullptr);
        EXPECT_EQ(Calls(), c.secondRaise);
    }
}

// Adds racing on one event: the compare-and-swap loses none of them. The threads start their adds
// together so that they overlap.
TEST_F(GameCallbacks, ConcurrentAddsLoseNoHandler)
{
    Skarrow_GameEvent_1_Int32_t* event = SkarrowTests_Handlers_NewEvent(nullptr);
    constexpr int kThreads = 4;
    constexpr int kAdds = 200;
    // Start gate: counts the threads that are attached and ready to add.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // A native thread has to be attached to the domain before it works with managed
                // objects, and it detaches itself before it ends.
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                // Spins instead of sleeping, so that the threads leave the gate almost at once.
                // Counting after Attach keeps the time it takes out of the race.
                while (ready.load() < kThreads)
                {
                }
                // With a plain read, combine and write, two threads could start from the same
                // handler list and one add would be overwritten.
                for (int i = 0; i < kAdds; ++i)
                    Skarrow_GameEvent_1_Add_Int32(event, Handler(kFirst), nullptr);
                qorv::vm::Thread::Detach(attached);
            });
    // The raise needs all adds finished, and the threads use this function's locals by reference,
    // so they must end before it returns.
    for (std::thread& thread : threads)
        thread.join();
    // One handler was added 4 x 200 = 800 times, so a lost add would show as a record shorter than
    // 800 entries.
    Skarrow_GameEvent_1_Raise_Int32(event, 0, nullptr);
    std::string expected;
    for (int i = 0; i < kThreads * kAdds; ++i)
        expected += "first0;";
    EXPECT_EQ(Calls(), expected);
}

// --- ObservableValue<T> ----------------------------------------------------------------------------

TEST_F(GameCallbacks, AnObservableValueRunsItsHandlersOnlyOnARealChange)
{
    Skarrow_ObservableValue_1_Int32_t* observed = SkarrowTests_Handlers_NewObserved(2, nullptr);
    EXPECT_EQ(Skarrow_ObservableValue_1_get_Value_Int32(observed, nullptr), 2);
    Skarrow_ObservableValue_1_set_Value_Int32(observed, 3, nullptr); // no handler: silent
    // The handler is attached only after the value became 3, so the next set of 3 is an equal one.
    observed->changed = Handler(kFirst);
    Skarrow_ObservableValue_1_set_Value_Int32(observed, 3, nullptr); // equal: nothing
    EXPECT_EQ(Calls(), "");
    // The change from 3 to 4 gives the first entry. Notify gives the second without any change,
    // passing the current value.
    Skarrow_ObservableValue_1_set_Value_Int32(observed, 4, nullptr);
    Skarrow_ObservableValue_1_Notify_Int32(observed, nullptr);
    EXPECT_EQ(Calls(), "first4;first4;");
    EXPECT_EQ(Skarrow_ObservableValue_1_get_Value_Int32(observed, nullptr), 4);
}

TEST_F(GameCallbacks, TheConstructedValueRunsNothingEvenWhenTheFirstSetRepeatsIt)
{
    Skarrow_ObservableValue_1_Boolean_t* flag = SkarrowTests_Handlers_NewFlag(true, nullptr);
    flag->changed = SkarrowTests_Handlers_FlagHandler(nullptr);
    // The flag was constructed as true, so this first set already counts as equal; construction
    // does not leave the value unset.
    Skarrow_ObservableValue_1_set_Value_Boolean(flag, true, nullptr);
    EXPECT_EQ(Calls(), "");
    Skarrow_ObservableValue_1_set_Value_Boolean(flag, false, nullptr);
    EXPECT_EQ(Calls(), "flagfalse;");
}

// The value is stored before the handlers run: a handler that sets a different value notifies
// again with it, and the nested set of the same value stops there.
TEST_F(GameCallbacks, AHandlerThatSetsTheValueAgainNotifiesOnlyForADifferentValue)
{
    Skarrow_ObservableValue_1_Int32_t* observed = SkarrowTests_Handlers_NewObserved(0, nullptr);
    observed->changed = Handler(kSetsFive);
    // The set stores 1 and runs the handler (sets1), which sets 5. That differs, so 5 is stored
    // and the handler runs again (sets5); its second set of 5 is equal and ends the recursion.
    Skarrow_ObservableValue_1_set_Value_Int32(observed, 1, nullptr);
    EXPECT_EQ(Calls(), "sets1;sets5;");
    // The outer set does not write its 1 back once the nested one has finished.
    EXPECT_EQ(Skarrow_ObservableValue_1_get_Value_Int32(observed, nullptr), 5);
}
} // namespace
