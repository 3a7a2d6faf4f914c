// The run events listener (RunEventsListener.decl) on an object of the running engine: the game
// session's four run actions counted and recorded in the event logger once however often the
// listener initialises, and none of them heard once the listener is destroyed.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RunEventsListener.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"

namespace runeventslistener_tests
{
using Listener = Skarrow_RunEventsListener_t;

// The event logger and the session's actions are static, so a test could see what an earlier one
// left. The fixture therefore resets the logger on both sides of each test, and the tests compare
// record counts with a value read just before the step they check.
class RunEventsListenerTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_EventLogger_ResetForTests(nullptr);
    }
    void TearDown() override
    {
        // Runs before the base teardown, mirroring SetUp, so the logger is reset while the engine
        // fixture still stands.
        Skarrow_EventLogger_ResetForTests(nullptr);
        SkarrowEngineTest::TearDown();
    }
    // Looks the statics up on each call, so the delegates read are the ones the listener last
    // changed.
    static Skarrow_GameSession_StaticFields* Session()
    {
        return Skarrow_GameSession_Statics(GameClass("GameSession"));
    }
    // One of each run action, as the session raises them.
    static void RaiseEachOnce(bool hard, int32_t seconds)
    {
        // Three actions are invoked through their static delegate fields, which may have no
        // handler yet; the finish goes through the session's own raise method.
        SkarrowCallbacks::SafeInvoke<void>(Session()->runStarted);
        SkarrowCallbacks::SafeInvoke<void>(Session()->crashed, hard);
        SkarrowCallbacks::SafeInvoke<void>(Session()->revived);
        Skarrow_GameSession_RaiseRunFinished(seconds, nullptr);
    }
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    // Narrows the text unit by unit, which is enough for ASCII such as "False" and "47"; a null
    // text becomes "null", so a failed comparison stays readable.
    static std::string LastText()
    {
        QorvString* text = Skarrow_EventLogger_get_LastText(nullptr);
        return text == nullptr ? "null" : std::string(qorv::codegen::StringView(text).begin(),
                                                      qorv::codegen::StringView(text).end());
    }
};

TEST_F(RunEventsListenerTest, EachRunActionIsCountedAndRecordedOnce)
{
    auto* listener = reinterpret_cast<Listener*>(NewObjectWith("Listener", GameClass("RunEventsListener")));
    ASSERT_NE(listener, nullptr);
    // The values differ from the later ones, so a 12 in lastRunSeconds would betray a handler that
    // was attached too early.
    RaiseEachOnce(true, 12);
    EXPECT_EQ(listener->runsStarted, 0) << "nothing is heard before Initialize";
    EXPECT_EQ(Skarrow_RunEventsListener_get_Current(nullptr), nullptr);

    Skarrow_RunEventsListener_Initialize(listener, nullptr);
    Skarrow_RunEventsListener_Initialize(listener, nullptr);
    EXPECT_TRUE(Skarrow_RunEventsListener_get_IsRegistered(listener, nullptr));
    EXPECT_EQ(Skarrow_RunEventsListener_get_Current(nullptr), listener);
    const int32_t before = Skarrow_EventLogger_get_RecordCount(nullptr);
    // Raised alone, so that its kind and the text of its bool can be read before the next records
    // replace them.
    SkarrowCallbacks::SafeInvoke<void>(Session()->crashed, false);
    EXPECT_EQ(Skarrow_EventLogger_get_LastKind(nullptr), 2);
    EXPECT_EQ(LastText(), "False");
    RaiseEachOnce(true, 47);
    EXPECT_EQ(listener->runsStarted, 1) << "one handler per action, though Initialize ran twice";
    EXPECT_EQ(listener->crashes, 2);
    EXPECT_EQ(listener->revives, 1);
    EXPECT_EQ(listener->runsFinished, 1);
    EXPECT_EQ(listener->lastRunSeconds, 47);
    // One lone crash plus the four actions of RaiseEachOnce make 5; handlers attached twice would
    // make 10.
    EXPECT_EQ(Skarrow_EventLogger_get_RecordCount(nullptr), before + 5);
    EXPECT_EQ(Skarrow_EventLogger_get_LastKind(nullptr), 4);
    EXPECT_EQ(LastText(), "47");
    EXPECT_FALSE(Skarrow_EventLogger_get_IsEnabled(nullptr)) << "the run entries carry no value";
}

// A destroyed listener takes its handlers away: the actions raise nothing into it or the logger,
// and there is no current listener.
TEST_F(RunEventsListenerTest, ADestroyedListenerHearsNothing)
{
    auto* listener = reinterpret_cast<Listener*>(NewObjectWith("Listener", GameClass("RunEventsListener")));
    ASSERT_NE(listener, nullptr);
    Skarrow_RunEventsListener_Initialize(listener, nullptr);
    // Destroys the whole game object at once rather than at the end of a frame, so the checks
    // below already see the listener gone.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(listener)));
    EXPECT_EQ(Skarrow_RunEventsListener_get_Current(nullptr), nullptr);
    const int32_t before = Skarrow_EventLogger_get_RecordCount(nullptr);
    RaiseEachOnce(false, 3);
    EXPECT_EQ(Skarrow_EventLogger_get_RecordCount(nullptr), before);
}
} // namespace runeventslistener_tests
