// The application lifecycle relays in the running engine (Managed/Skarrow/Framework/Lifecycle.decl): the
// shell's event script drives the headless application, whose engine side here runs the test's
// engine, so the lifecycle messages arrive as they do in the player.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/RunningShellEngine.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/ApplicationEvents.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/ServiceHandlers.h"

namespace
{
// The running engine whose shutdown sends "OnApplicationQuit" as the player's does.
class RunningEngine : public RunningShellEngine
{
public:
    using RunningShellEngine::RunningShellEngine;
    // The test reads the record and destroys the host after the run, so the objects must outlive
    // this call. The message carries no data, hence the empty MessageData.
    void ShutdownEngine() override
    {
        MessageData none;
        SendMessageToEverything(kOnApplicationQuit, none);
    }
};

// Fixture whose handlers write marks ending in a semicolon into one shared text. The number of
// marks and their positions then tell how often and in what order the events fired.
class AppLifecycleRelays : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The record is static and would otherwise carry the marks of an earlier test into this
        // one.
        SkarrowTestRecord::Calls().clear();
    }
    static void OneFrame() { RunFrames(1); }
    // Exactly one is required, so a duplicate host fails the check just as a missing one does.
    static bool HostAlive() { return CountGameObjectsNamed("Skarrow.AppLifecycle") == 1; }
    // Runs the headless application over the script's events.
    static void RunScript(const char* script)
    {
        RunningEngine engine(&OneFrame);
        ShellOptions options;
        ASSERT_TRUE(ParseShellEvents(script, options.events));
        // The limit must lie beyond the script's last event, which is at 8, or the terminate event
        // would not be reached.
        options.tickLimit = 12;
        HeadlessApplication application(engine, options);
        // Both hooks are replaced by empty ones before Run, so that a terminate event leaves the
        // test process running.
        application.SetExitFunction([](int) {});
        application.SetQuitHandler([] {});
        application.Run();
    }
    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        // The search resumes one character after each match, so overlapping matches count too:
        // "aa" occurs twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(AppLifecycleRelays, AnEventScriptOfResignActiveAndTerminateFiresEachEventOnceInOrder)
{
    EXPECT_FALSE(HostAlive());
    Skarrow_AppLifecycle_add_Paused(SkarrowTests_ServiceHandlers_Note(1, nullptr), nullptr);
    ASSERT_TRUE(HostAlive()) << "subscribing made the host";
    Skarrow_AppLifecycle_t* host = Skarrow_AppLifecycle_get_Instance(nullptr);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(host))->GetHideFlags(), 52u);
    Transform* parent = GameObjectOf(reinterpret_cast<QorvObject*>(host))->GetTransform()->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->GetGameObjectPtr()->GetName(), "Container 3");
    EXPECT_TRUE(Skarrow_AppLifecycle_get_HasFocus(nullptr)) << "before any focus message";
    Skarrow_AppLifecycle_add_Resumed(SkarrowTests_ServiceHandlers_Note(0, nullptr), nullptr);
    Skarrow_AppLifecycle_add_Quitting(SkarrowTests_ServiceHandlers_Note(4, nullptr), nullptr);
    // A second route for the same messages: this component keeps its subscribers per instance,
    // while the AppLifecycle events are subscribed to without an object.
    auto* relay = reinterpret_cast<Skarrow_ApplicationEvents_t*>(
        NewObjectWith("Relay", GameClass("ApplicationEvents")));
    ASSERT_NE(relay, nullptr);
    Skarrow_ApplicationEvents_add_Pause(relay, SkarrowTests_ServiceHandlers_NoteFlag(0, nullptr), nullptr);
    Skarrow_ApplicationEvents_add_Quit(relay, SkarrowTests_ServiceHandlers_Note(5, nullptr), nullptr);

    // The active event at 0 must not count as a resume, since nothing was paused yet. The resign
    // at 3 gives the pause marks, the active at 5 the single resume, and the terminate at 8 both
    // quit marks.
    RunScript("0 active\n3 resign\n5 active\n8 terminate\n");
    const std::string calls = SkarrowTestRecord::Calls();
    EXPECT_EQ(Occurrences(calls, "paused;"), 1u) << calls;
    EXPECT_EQ(Occurrences(calls, "resumed;"), 1u) << calls;
    EXPECT_EQ(Occurrences(calls, "quitting;"), 1u) << calls;
    EXPECT_EQ(Occurrences(calls, "pauseTrue;"), 1u) << calls;
    // The semicolon keeps this search from matching inside "quitting;".
    EXPECT_EQ(Occurrences(calls, "quit;"), 1u) << calls;
    // The order checks rely on the counts above: a missing second mark would give npos, the
    // largest value, and the comparison would still pass.
    EXPECT_LT(calls.find("paused;"), calls.find("resumed;")) << calls;
    EXPECT_LT(calls.find("resumed;"), calls.find("quitting;")) << calls;
    EXPECT_LT(calls.find("pauseTrue;"), calls.find("quit;")) << calls;

    // After the quit message no new host is made, whatever happens to the old one.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(host)));
    EXPECT_TRUE(Skarrow_AppLifecycle_get_IsUnavailable(nullptr));
    // Subscribing made the host at the start of the test; now it must neither make one nor fail.
    Skarrow_AppLifecycle_add_Paused(SkarrowTests_ServiceHandlers_Note(1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_AppLifecycle_get_Instance(nullptr), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Skarrow.AppLifecycle"), 0);
}

TEST_F(AppLifecycleRelays, TwoFocusSubscribersRunInSubscriptionOrderAndUnfocusedTracksTheState)
{
    auto* relay = reinterpret_cast<Skarrow_ApplicationEvents_t*>(
        NewObjectWith("Relay", GameClass("ApplicationEvents")));
    ASSERT_NE(relay, nullptr);
    // Calls the message method directly, with no subscriber yet, to show that an event without
    // handlers is passed over.
    Skarrow_ApplicationEvents_OnApplicationPause(relay, true, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "no subscribers: nothing";
    Skarrow_ApplicationEvents_add_Focus(relay, SkarrowTests_ServiceHandlers_NoteFlag(1, nullptr), nullptr);
    Skarrow_ApplicationEvents_add_Focus(relay, SkarrowTests_ServiceHandlers_NoteFlag(2, nullptr), nullptr);
    Skarrow_AppLifecycle_add_Focused(SkarrowTests_ServiceHandlers_Note(2, nullptr), nullptr);
    Skarrow_AppLifecycle_add_Unfocused(SkarrowTests_ServiceHandlers_Note(3, nullptr), nullptr);
    NotifyApplicationFocus(false);
    const std::string calls = SkarrowTestRecord::Calls();
    // Searching for the two marks as one text demands both their order and that nothing comes
    // between them.
    EXPECT_NE(calls.find("focusAFalse;focusBFalse;"), std::string::npos) << calls;
    EXPECT_EQ(Occurrences(calls, "unfocused;"), 1u) << calls;
    EXPECT_FALSE(Skarrow_AppLifecycle_get_HasFocus(nullptr));
    // Losing focus alone does not count as a pause; the two states are kept apart.
    EXPECT_FALSE(Skarrow_AppLifecycle_get_IsPaused(nullptr));
    // Both AppLifecycle subscriptions share one host.
    EXPECT_EQ(CountGameObjectsNamed("Skarrow.AppLifecycle"), 1);
}
} // namespace
