/*
 * Drives the audio hooks through the module interface and the free hook functions, with objects
 * that write each call they receive into one shared log. A test puts such objects into the global
 * hook list, runs a hook and compares the log with the expected calls in order. The list holds
 * plain pointers to objects local to the test, so it has to be emptied before the engine stops.
 * Further tests cover the late per-frame slot and what stopping the module releases.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Shared by all noting objects, so it records the order across entries; it is cleared between the
// hooks of one test.
std::vector<std::string> g_Calls;

// A hooked object that notes every operation; an optional action runs inside one operation.
class NotingObject : public AudioHookObject
{
public:
    explicit NotingObject(std::string name) : m_Name(std::move(name)) {}
    ~NotingObject() = default;

    void ShutdownStep(int32_t value) override { Note("ShutdownStep " + std::to_string(value)); }
    void ShutdownFinish() override { Note("ShutdownFinish"); }
    void FrameStep() override { Note("FrameStep"); }
    void LevelChange() override { Note("LevelChange"); }
    void ShutdownBegin() override { Note("ShutdownBegin"); }
    void SpareStep1() override { Note("SpareStep1"); }
    void SpareStep2() override { Note("SpareStep2"); }

    void (*action)() = nullptr;

private:
    void Note(const std::string& operation)
    {
        g_Calls.push_back(m_Name + " " + operation);
        if (action != nullptr)
        {
            // The action is cleared before it runs, so it happens once even if it leads back into
            // this object. The call is already noted by then, which keeps the log in call order.
            void (*run)() = action;
            action = nullptr;
            run();
        }
    }
    std::string m_Name;
};

class AudioHooks : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    }
    void TearDown() override
    {
        // The test body's objects are gone by now and the list still points at them, so it is
        // emptied before anything that runs during the stop could walk it.
        GetAudioHookObjects().clear();
        StopTestEngine();
    }
};

TEST_F(AudioHooks, OnTheEmptyListEveryHookDoesNothing)
{
    ASSERT_TRUE(GetAudioHookObjects().empty());
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr) << "the module publishes its interface when it starts";
    audio->ShutdownHook();
    audio->FrameHook();
    audio->LevelChangeHook();
    audio->SpareHook1();
    audio->SpareHook2();
    EXPECT_TRUE(GetAudioHookObjects().empty());
    EXPECT_EQ(GetAudioHookObjects().capacity(), 0u) << "the list holds no storage";
}

TEST_F(AudioHooks, EachHookCallsItsOperationsOnEveryEntryInOrder)
{
    NotingObject a("a"), b("b");
    GetAudioHookObjects().push_back(&a);
    GetAudioHookObjects().push_back(&b);
    IAudio& audio = *GetIAudio();
    struct Case
    {
        void (IAudio::*hook)();
        std::vector<std::string> calls;
    };
    // The shutdown row fixes the nesting: all three operations finish on one entry before the next
    // entry begins.
    const Case cases[] = {
        {&IAudio::ShutdownHook,
         {"a ShutdownBegin", "a ShutdownStep 0", "a ShutdownFinish", "b ShutdownBegin", "b ShutdownStep 0",
          "b ShutdownFinish"}},
        {&IAudio::LevelChangeHook, {"a LevelChange", "b LevelChange"}},
        {&IAudio::SpareHook1, {"a SpareStep1", "b SpareStep1"}},
        {&IAudio::SpareHook2, {"a SpareStep2", "b SpareStep2"}},
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        (audio.*c.hook)();
        EXPECT_EQ(g_Calls, c.calls);
    }
}

TEST_F(AudioHooks, TheFrameHookClearsTheMarkAndStepsOnlyEntriesThatAskForIt)
{
    NotingObject stepping("stepping"), idle("idle");
    stepping.runFrameStep = true;
    // Both marks start set, so the test shows that the mark is cleared even on an entry whose
    // frame step is not run.
    stepping.frameMark = idle.frameMark = true;
    GetAudioHookObjects().push_back(&stepping);
    GetAudioHookObjects().push_back(&idle);
    RunAudioFrameHook();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"stepping FrameStep"});
    EXPECT_FALSE(stepping.frameMark);
    EXPECT_FALSE(idle.frameMark);
}

// The action is a plain function pointer, so its lambda cannot capture; the object to add is
// passed through this global.
NotingObject* g_Added;

TEST_F(AudioHooks, TheWalkReadsTheEndOfTheListAgainAfterEveryEntry)
{
    // An entry that adds one: the walk reaches the new entry (the storage may move meanwhile).
    NotingObject a("a"), added("added");
    g_Added = &added;
    a.action = []
    {
        // Growing from 1 to 65 entries is meant to move the storage under the running walk.
        // Cutting back to 2 leaves the original entry and one added entry, hence exactly two
        // calls.
        for (int i = 0; i < 64; ++i)
            GetAudioHookObjects().push_back(g_Added);
        GetAudioHookObjects().resize_uninitialized(2);
    };
    GetAudioHookObjects().push_back(&a);
    RunAudioLevelChangeHook();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a LevelChange", "added LevelChange"}));

    // An entry that removes the entries behind it: the walk stops after it.
    g_Calls.clear();
    NotingObject b("b"), c("c");
    GetAudioHookObjects().clear();
    GetAudioHookObjects().push_back(&b);
    GetAudioHookObjects().push_back(&c);
    // Cuts the list to its first entry while that entry is being called, so a walk using the old
    // end would still reach the second.
    b.action = [] { GetAudioHookObjects().resize_uninitialized(1); };
    RunAudioSpareHook1();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"b SpareStep1"});
}

TEST_F(AudioHooks, TheLateStepRunsTheFrameHookOnlyInRenderedFramesOnAReadyDevice)
{
    PlayerLoopFunction step = GetPlayerLoopCallbacks().slots[kPlayerLoopAudioLateUpdate];
    ASSERT_EQ(step, &AudioLateUpdate) << "the module fills its late per-frame slot";
    NotingObject object("object");
    object.runFrameStep = true;
    GetAudioHookObjects().push_back(&object);
    NullRenderDevice device;
    // The render flag is global state, so its value is kept here and put back after the last row.
    const bool previousRender = ShouldRenderFrame();

    struct Case
    {
        bool render;
        bool withDevice;
        bool valid;
        bool runs;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false}, // the frame is not rendered (batch mode)
        {true, true, false, false}, // the device is not ready (lost)
        {true, false, true, false}, // no render device
    };
    for (const Case& c : cases)
    {
        g_Calls.clear();
        device.valid = c.valid;
        // The device is replaced for this row only; the scope ends with the loop body.
        ScopedEngineService<GfxDevice*> gfx(&EngineServices::gfxDevice, c.withDevice ? &device : nullptr);
        SetShouldRenderFrame(c.render);
        step();
        EXPECT_EQ(g_Calls.size(), c.runs ? 1u : 0u)
            << "render " << c.render << ", device " << c.withDevice << ", valid " << c.valid;
    }
    SetShouldRenderFrame(previousRender);
}

TEST_F(AudioHooks, StoppingTheModuleTakesItsInterfaceAndSlotBack)
{
    // Gives the list storage to free; otherwise the zero capacity checked at the end would prove
    // nothing.
    GetAudioHookObjects().reserve(4);
    GetAudioHookObjects().clear();
    // TearDown calls this again afterwards, so stopping an already stopped engine has to be
    // accepted.
    StopTestEngine();
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopAudioLateUpdate], nullptr);
    EXPECT_EQ(GetAudioHookObjects().capacity(), 0u) << "the list's storage is freed";
}
} // namespace
