// The game's own analytics pipeline: who takes part (platform, Android variants, the online switch,
// sampling, the always-sample flag), the entry point's drops and forced requests, the start-up
// events, the age gate's birth-data record, and a run summary that reaches the backend in the
// client's journal.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Http/SessionUploadExchange.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsIntegrationController.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/AnalyticsService.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/SessionEvent.h"
#include "Skarrow/SessionRecord.h"
#include "Skarrow/SessionRecorder.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "mscorlib/DateTime.h"

namespace
{
using SessionEvents = System_Collections_Generic_List_1_Skarrow_SessionEvent_t;
using SessionEventOps = qorv::corlib::ListOps<SessionEvents, Skarrow_SessionEvent_t*>;

// A null text gives the word null, so a missing name shows up in a failed comparison instead of
// being dereferenced.
std::string IntegrationUtf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Fixture that starts the static controller anew for each test, on a platform that takes part and
// with a client writing to the test's own folder. Tests set the sampling key and the settings
// first and then initialize the controller or send an event, because the decision is taken from
// those values. Tracked shows what reached the client.
class AnalyticsIntegrationTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // The table is shared by the whole process, so a host entry left by an earlier test could
        // influence this test's requests.
        HostBackoffTable::Shared().Clear();
        SetRuntimePlatformForTests(8);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        // The settings and the service are cleared before the controller starts, so that it does
        // not begin with the switch, threshold or spent events of another test.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        Skarrow_AnalyticsService_Reset(nullptr);
        Skarrow_RequestFactory_SetClientContextValues(Text("skarrow"), Text("1.0"), Text("ios"), Text("\"m\""),
                                                      Text("ios"), Text("17"), Text("en"), Text("US"), 0.0f,
                                                      nullptr);
        StartController();
    }
    void TearDown() override
    {
        // The client is told to quit first, and then the upload workers get up to 60 seconds to
        // finish. They must not run on while the state below is taken down and the test's folder
        // goes away with the fixture.
        Skarrow_SessionRecorder_OnQuit(m_Client, nullptr);
        EXPECT_TRUE(SessionUploadExchange::WaitForWorkers(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        auto* statics = Controller();
        // The settings object is shared between tests. Without this removal the handler would stay
        // registered and run on later updates, next to the one the next Setup brings. The stored
        // handler is needed for it, so this comes before anything else is reset.
        Skarrow_OnlineSettings_remove_Updated(Settings(), statics->settingsHandler, nullptr);
        // The controller's fields are static and outlive the fixture. Left set, they would make
        // the next test start as already initialized and keep a client whose folder is gone.
        statics->initialized = false;
        statics->enabled = false;
        statics->client = nullptr;
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        Skarrow_AnalyticsService_Reset(nullptr);
        SkarrowTestAgeGate::Lift();
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        SetRuntimePlatformForTests(-1);
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
    }

    static Skarrow_OnlineSettings_t* Settings() { return Skarrow_OnlineSettings_get_Instance(nullptr); }
    static Skarrow_AnalyticsIntegrationController_StaticFields* Controller()
    {
        return Skarrow_AnalyticsIntegrationController_Statics(GameClass("AnalyticsIntegrationController"));
    }
    static SkarrowTests_ScriptedDevice_StaticFields* Device()
    {
        return SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    }
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    // Settings are held as text, so numbers are converted by the caller.
    static void Set(const char* key, const std::string& value)
    {
        Skarrow_OnlineSettings_SetValue(Settings(), Text(key), Text(value.c_str()), nullptr);
    }
    // The switch on and the threshold in percent.
    static void Sample(float threshold)
    {
        // This changes the stored settings and nothing else. The controller takes them into
        // account when it is initialized, handles an update or is asked by ShouldEnable.
        Set("analyticsIntegrationEnabled", "true");
        Set("analyticsIntegrationSampling", std::to_string(threshold));
    }
    // The controller set up as at a start, with a client of the test's own folder.
    void StartController()
    {
        // The result is not used. The call touches the controller class before Setup works on it.
        Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr);
        Skarrow_AnalyticsIntegrationController_Setup(nullptr);
        // New only allocates the object. The constructor is a separate call that gives it the
        // folder, and the client is handed to the controller once it is complete.
        m_Client = qorv::codegen::New<Skarrow_SessionRecorder_t>(GameClass("SessionRecorder"));
        Skarrow_SessionRecorder_ctor(m_Client, Text(m_Data.Path().c_str()), nullptr);
        Skarrow_AnalyticsIntegrationController_set_Client(m_Client, nullptr);
    }
    // The names of the events the client holds in its running session.
    std::vector<std::string> Tracked() const
    {
        std::vector<std::string> names;
        // Without a running session or an event list the result is empty, so an empty list does
        // not tell whether a session exists.
        if (m_Client->Session == nullptr || m_Client->Session->Events == nullptr)
            return names;
        for (int32_t i = 0; i < SessionEventOps::Count(m_Client->Session->Events); ++i)
            names.push_back(IntegrationUtf8(SessionEventOps::Get(m_Client->Session->Events, i)->Name));
        return names;
    }

    // A member of the fixture, so it is destroyed after TearDown has waited for the upload
    // workers.
    TempFolder m_Data;
    Skarrow_SessionRecorder_t* m_Client = nullptr;
};

TEST_F(AnalyticsIntegrationTest, SamplingTheSwitchAndTheAlwaysSampleFlagDecide)
{
    struct Case
    {
        bool switchOn;
        float key;
        float threshold;
        bool alwaysSample;
        bool enabled;
    };
    // The key times 100 is compared with the threshold, and equality counts as in: 0.25 gives 25,
    // which passes 25.0 and fails 24.9, and 0 passes 0. A negative key is out even at 100. The
    // always-sample flag overrides key and threshold, so -1 at 0 passes, but it does not override
    // a switch that is off.
    const Case cases[] = {
        {true, 0.25f, 25.0f, false, true},   {true, 0.25f, 24.9f, false, false}, {true, -0.01f, 100.0f, false, false},
        {true, 0.0f, 0.0f, false, true},     {false, 0.1f, 100.0f, false, false}, {false, 0.1f, 100.0f, true, false},
        {true, 0.9f, 10.0f, true, true},     {true, -1.0f, 0.0f, true, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.switchOn) + " key " + std::to_string(test.key) + " threshold " +
                     std::to_string(test.threshold) + " always " + std::to_string(test.alwaysSample));
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        // In the rows with the switch off the threshold is still stored, so the missing switch
        // alone is what turns the pipeline down.
        if (test.switchOn)
            Sample(test.threshold);
        else
            Set("analyticsIntegrationSampling", std::to_string(test.threshold));
        Skarrow_AnalyticsService_set_SamplingKey(test.key, nullptr);
        // The flag is written straight into the static fields, which lets a row clear it as well
        // as set it, without building the event that normally sets it.
        Skarrow_AnalyticsService_Statics(GameClass("AnalyticsService"))->onceEventSent = test.alwaysSample;
        EXPECT_EQ(Skarrow_AnalyticsIntegrationController_ShouldEnable(nullptr), test.enabled);
    }
    Skarrow_AnalyticsService_set_SamplingKey(0.25f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_AnalyticsIntegrationController_GetSamplingValue(nullptr), 25.0f);
}

// Editor, desktop and other platforms, and Android's variants, take no part even when forced.
TEST_F(AnalyticsIntegrationTest, UnsupportedPlatformsInitializeAndSendNothingEvenWhenForced)
{
    // Switch, threshold and key would all let the device in, so a refusal below can come from the
    // platform alone.
    Sample(100.0f);
    Skarrow_AnalyticsService_set_SamplingKey(0.5f, nullptr);
    struct Case
    {
        int32_t platform;
        bool variantA;
        bool variantB;
        int32_t aQuestions;
    };
    // The last column is how often variant A is asked. The first three platforms need no variant
    // question. When B answers yes, A is not asked, and when B answers no, A is asked once.
    const Case cases[] = {{0, false, false, 0}, {7, false, false, 0}, {2, false, false, 0},
                          {11, false, true, 0}, {11, true, false, 1}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.platform) + " A" + std::to_string(test.variantA) + " B" +
                     std::to_string(test.variantB));
        SetRuntimePlatformForTests(test.platform);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        Device()->VariantA = test.variantA;
        Device()->VariantB = test.variantB;
        // The question count is read right after this single call, before Send and Initialize get
        // a chance to ask again.
        EXPECT_FALSE(Skarrow_AnalyticsIntegrationController_get_IsSupported(nullptr));
        EXPECT_EQ(Device()->VariantAQuestions, test.aQuestions) << "variant B is asked first";
        Skarrow_AnalyticsIntegrationEvents_Send(8, true, &Text("forced")->object, nullptr);
        Skarrow_AnalyticsIntegrationController_Initialize(true, nullptr);
        EXPECT_FALSE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
        Skarrow_AnalyticsIntegrationController_TrackEvent(Text("Tracked"), nullptr, nullptr);
        EXPECT_TRUE(Tracked().empty());
    }
}

// A device sampled out stays uninitialized; an online-settings update that samples it in starts
// the pipeline with the two start-up events, once.
TEST_F(AnalyticsIntegrationTest, ASampledOutDeviceIsAskedAgainAtEachSettingsUpdate)
{
    // The key 0.5 stands for 50 percent: it is out at a threshold of 10 and just in at 50.
    Skarrow_AnalyticsService_set_SamplingKey(0.5f, nullptr);
    Sample(10.0f);
    Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    EXPECT_FALSE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
    // An event sent before initialization is dropped, not queued. It does not turn up in the list
    // once the pipeline starts below.
    Skarrow_AnalyticsIntegrationEvents_Send(8, false, &Text("dropped")->object, nullptr);
    Skarrow_AnalyticsIntegrationController_TrackEvent(Text("Tracked"), nullptr, nullptr);
    EXPECT_TRUE(Tracked().empty()) << "tracking before initialization sends nothing and raises nothing";

    Sample(50.0f);
    Skarrow_OnlineSettings_Accept(Settings(), Text("{}"), nullptr);
    // The handler is called by hand here and twice more below, so the start-up events have to be
    // guarded against repetition by the controller itself.
    Skarrow_AnalyticsIntegrationController_OnOnlineSettingsChanged(nullptr);
    ASSERT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
    EXPECT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr));
    EXPECT_TRUE(m_Client->Enabled);
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"first_launch"}))
        << "kind 2 has no account identifier to report";
    Skarrow_AnalyticsIntegrationController_OnOnlineSettingsChanged(nullptr);
    EXPECT_EQ(Tracked().size(), 1u) << "the start-up events are sent once";

    // Sampled out again: the client stops and nothing more is tracked.
    Sample(10.0f);
    // An update works in both directions: the controller's enabled state and the client's own
    // Enabled flag follow the new decision together.
    Skarrow_AnalyticsIntegrationController_OnOnlineSettingsChanged(nullptr);
    EXPECT_FALSE(Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr));
    EXPECT_FALSE(m_Client->Enabled);
}

// A forced event on a sampled-out device starts the pipeline, but its record is tracked only when
// the decision made again without force holds: for kind 3, whose builder sets the always-sample
// flag, it does; for kind 8 it does not.
TEST_F(AnalyticsIntegrationTest, AForcedEventIsSentOnlyWhenTheReappliedDecisionHolds)
{
    // 0.9 gives 90 percent against a threshold of 10, so without force this device is out.
    Skarrow_AnalyticsService_set_SamplingKey(0.9f, nullptr);
    Sample(10.0f);
    Skarrow_AnalyticsIntegrationEvents_Send(8, true, &Text("hello")->object, nullptr);
    EXPECT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr)) << "the force initializes";
    EXPECT_FALSE(Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr))
        << "the completion applied the settings again without force";
    // The list may hold events from the start-up, so the check looks for the name message alone
    // and does not ask for an empty list.
    for (const std::string& name : Tracked())
        EXPECT_NE(name, "message");

    // Building the kind-3 record sets the flag before the decision is made again, so that decision
    // now holds although the key is still out.
    Skarrow_AnalyticsIntegrationEvents_Send(3, true, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_AnalyticsService_Statics(GameClass("AnalyticsService"))->onceEventSent);
    EXPECT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr));
    ASSERT_FALSE(Tracked().empty());
    EXPECT_EQ(Tracked().back(), "tutorial_seen");
    const size_t afterOnce = Tracked().size();
    // The builder gives a null record for the spent kind, and nothing is tracked for it, even
    // though the pipeline is enabled.
    Skarrow_AnalyticsIntegrationEvents_Send(3, true, nullptr, nullptr);
    EXPECT_EQ(Tracked().size(), afterOnce) << "kind 3 is built once per profile";
}

// The age gate's stored birth date goes to the pipeline as the kind-5 record, year and month.
TEST_F(AnalyticsIntegrationTest, AStoredBirthDateSendsTheBirthDataRecord)
{
    Skarrow_AnalyticsService_set_SamplingKey(0.1f, nullptr);
    Sample(100.0f);
    Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    ASSERT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
    // The gate has to be asking for a birth date before one is set.
    SkarrowTestAgeGate::AskForBirthDate();
    System_DateTime_t birth{};
    System_DateTime_ctor_Int32_Int32_Int32(&birth, 2001, 7, 30, nullptr);
    Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
    ASSERT_FALSE(Tracked().empty());
    EXPECT_EQ(Tracked().back(), "birth_date");
}

// The run summary, asked for at the run's end, is tracked one frame later and reaches the backend
// in the client's journal when the session ends at a pause.
TEST_F(AnalyticsIntegrationTest, TheRunSummaryReachesTheBackendInTheClientsJournal)
{
    LoopbackHttpServer server;
    // The answer 200 accepts the upload at the first try, so one request is expected at the end.
    server.Route("/v1/sessions", [](const LoopbackRequest&, LoopbackResponse& response) { response.status = 200; });
    server.Start();
    Skarrow_AnalyticsService_set_SamplingKey(0.5f, nullptr);
    Sample(100.0f);
    // The address has to be stored before Initialize, which sets up the client's upload. The flags
    // checked below are the result.
    Set("analyticsIntegrationAddress", server.Url("/"));
    Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    ASSERT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
    EXPECT_TRUE(m_Client->UploadEnabled);
    EXPECT_TRUE(m_Client->FlushOnPause);
    EXPECT_EQ(m_Client->ResumeWindow, 120);

    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    Skarrow_AnalyticsEventBuilder_OnRunStarted(nullptr);
    Skarrow_AnalyticsEventBuilder_AddFrameTime(12.25f, nullptr);
    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    Skarrow_AnalyticsIntegrationEvents_Send(0, false, nullptr, nullptr);
    Skarrow_AnalyticsIntegrationEvents_Send(0, false, nullptr, nullptr);
    // Taken after both requests and before a frame has run, so the difference counts summaries
    // alone. Two frames follow: one for the delivery, and one in which a second summary would
    // show.
    const size_t before = Tracked().size();
    RunFrames(2);
    ASSERT_EQ(Tracked().size(), before + 1) << "two requests in one frame give one summary";
    EXPECT_EQ(Tracked().back(), "RunSummary");

    // The request is counted directly after this call, without a wait, so the flush at a pause has
    // to be finished when it returns.
    Skarrow_SessionRecorder_OnPaused(m_Client, nullptr);
    ASSERT_EQ(server.RequestCount(), 1u);
    const std::string body = server.Requests().front().body;
    EXPECT_NE(body.find("RunSummary"), std::string::npos) << body;
    EXPECT_NE(body.find("run_time"), std::string::npos) << body;
    // The run of 12.25 seconds is a tie between tenths and goes to the even 12.2. The body may
    // hold other events too, hence the searches for parts of the text.
    EXPECT_NE(body.find("12.2"), std::string::npos) << body;
}

// Without a backend address (the repository's build names none) the journals are kept, not sent.
TEST_F(AnalyticsIntegrationTest, WithoutABackendAddressNothingIsUploadedAndAPauseRaisesNothing)
{
    Skarrow_AnalyticsService_set_SamplingKey(0.5f, nullptr);
    Sample(100.0f);
    Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    ASSERT_TRUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr));
    // Initialization and uploading are separate states: without an address the pipeline still
    // starts and tracks, and a pause starts no upload.
    EXPECT_FALSE(m_Client->UploadEnabled);
    EXPECT_TRUE(m_Log.Contains("no backend address is set"));
    Skarrow_SessionRecorder_OnPaused(m_Client, nullptr);
    EXPECT_FALSE(Skarrow_SessionRecorder_get_Uploading(m_Client, nullptr));
}
} // namespace
