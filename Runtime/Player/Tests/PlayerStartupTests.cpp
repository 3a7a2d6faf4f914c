// The player module as the engine starts it: what its start-up installs must work without a test
// setting any hook by hand.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerGraphics.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Has no behaviour of its own: HearPause is registered for this type and does the listening.
class PauseListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(PauseListener, Vexel::Component)
public:
    PauseListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// Built on first use and kept for the whole process, so its contents carry over from one test to
// the next unless cleared.
std::vector<bool>& PausesHeard()
{
    static std::vector<bool> s_Heard;
    return s_Heard;
}

void HearPause(Object*, int32_t, MessageData& data)
{
    // The receiver is not recorded, so only the number of entries tells whether one object or two
    // heard the message. The type read here must agree with the parameterType given at
    // registration.
    PausesHeard().push_back(data.GetData<bool>());
}

// Passed along with the class registration instead of being called by a test, so the callback is
// in place on each engine start.
void InitializePauseListener()
{
    GetMessageHandler().RegisterMessageCallback(*PauseListener::GetTypeStatic(), kOnApplicationPause,
                                                &HearPause, kOnApplicationPause.parameterType);
}

void RegisterPlayerTestClasses()
{
    RegisterObjectClass<PauseListener>(ClassID::FirstTest + 200, {&InitializePauseListener});
}

class PlayerStartup : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed start skips the test body, but TearDown still runs.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterPlayerTestClasses));
        PausesHeard().clear();
    }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

template <class TransferFunction> void PauseListener::Transfer(TransferFunction& transfer)
{
    // The component has no data of its own, but the base class's fields still have to be
    // transferred.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(PauseListener)

TEST_F(PlayerStartup, PauseAndResumeReachActiveGameObjects)
{
    // The names after the first are the components to add, and the null ends the list.
    GameObject* listening = CreateGameObject("Listening", "Transform", "PauseListener", nullptr);
    ASSERT_NE(listening, nullptr);
    GameObject* inactive = CreateGameObject("Inactive", "Transform", "PauseListener", nullptr);
    inactive->Deactivate(0);

    // Events wait until a frame delivers them, so pause and resume each get a frame of their own.
    // Two entries are expected; if the inactive object heard them too there would be four.
    RaiseApplicationPaused();
    PlayerLoop();
    RaiseApplicationResumed();
    PlayerLoop();
    EXPECT_EQ(PausesHeard(), (std::vector<bool>{true, false})) << "once each, and not by the inactive one";
}

TEST_F(PlayerStartup, TheWorldPlaysSoThePlayingPhasesRun)
{
    static std::vector<bool> s_Playing;
    s_Playing.clear();
    // A reference to the slot itself. The engine's function is kept beside it and put back after
    // the frame.
    PlayerLoopFunction& slot = GetPlayerLoopCallbacks().slots[kPlayerLoopUpdate];
    PlayerLoopFunction update = slot;
    ASSERT_NE(update, nullptr) << "the engine's Update phase is filled at start-up";
    slot = [] { s_Playing.push_back(IsWorldPlayingThisFrame()); };
    PlayerLoop();
    slot = update;
    EXPECT_EQ(s_Playing, std::vector<bool>{true});
}

// Background work's callbacks reach the main thread in the frame's background-loading step.
TEST_F(PlayerStartup, TheFrameRunsPostedBackgroundCallbacks)
{
    static int s_Runs;
    // Set on each run because a static initialiser would take effect only once in the process.
    s_Runs = 0;
    ASSERT_NE(FindBackgroundWorker(), nullptr) << "the services start the background worker";
    GetBackgroundWorker().PostMainThreadCallback([](void*) { ++s_Runs; }, nullptr);
    PlayerLoopFunction step = GetPlayerLoopCallbacks().slots[kPlayerLoopBackgroundLoadingCallbacks];
    ASSERT_NE(step, nullptr);
    PlayerLoop();
    EXPECT_EQ(s_Runs, 1);
    // Another frame leaves the count at 1: a posted callback is used up by its run.
    PlayerLoop();
    EXPECT_EQ(s_Runs, 1);
}

// Every engine phase of the loop is either filled when the player module starts or listed as
// belonging to another module: none is forgotten.
TEST_F(PlayerStartup, EveryEnginePhaseHasAnOwner)
{
    const int kEngineSlots[] = {0,  1,  7,  11, 12, 14, 15, 16, 17, 18, 19, 20, 23, 26, 28, 32, 35,
                                42, 45, 47, 50, 52, 57, 58, 62, 63, 65, 68, 72, 73, 75, 76, 79, 80,
                                81, 82, 83, 84, 85, 86, 88, 89, 90, 91, 92, 95, 96, 97, 98};
    // The loop below checks just the numbers listed, so a number dropped from the list by accident
    // would otherwise go unnoticed.
    static_assert(std::size(kEngineSlots) == 49);
    for (int slot : kEngineSlots)
    {
        bool owned = false;
        for (const EngineSlotOwner& other : kEngineSlotsOfOtherModules)
            owned = owned || other.slot == slot;
        const bool filled = GetPlayerLoopCallbacks().slots[slot] != nullptr;
        // Exactly one of the two must hold. A slot neither filled nor owned is a phase nobody
        // runs; one both filled and owned has two claimants for a single function pointer.
        EXPECT_TRUE(filled || owned) << "slot " << slot;
        EXPECT_FALSE(filled && owned) << "slot " << slot << " belongs to another module";
    }
}

// The graphics level names the engine's version, and refuses a GPU that the render device reports
// as unable to run this build.
TEST_F(PlayerStartup, TheGraphicsStartPrintsTheVersionAndRefusesAnUnsupportedGPU)
{
    // Checked for its form first, twelve lower-case hexadecimal digits, because the expected
    // console line below is built from it.
    const std::string revision = GetEngineRevision();
    ASSERT_EQ(revision.size(), 12u);
    EXPECT_EQ(revision.find_first_not_of("0123456789abcdef"), std::string::npos) << revision;
    EngineStartOptions options;
    // SetUp has already brought the engine up to the services level, so this start goes on from
    // there to graphics.
    options.level = kEngineLevelGraphics;
    {
        // The inner scope ends this capture before the second one begins, so the later text holds
        // the refused start alone.
        ConsoleCapture console;
        ASSERT_TRUE(StartEngine(options));
        EXPECT_NE(console.Text().find("Initialize engine version: 5.5.1v1 (" + revision + ")\n"),
                  std::string::npos)
            << console.Text();
    }
    // Goes back to the level SetUp reached, so that the second StartEngine has the graphics level
    // to start again.
    StopEngine(kEngineLevelServices);

    // A reason that is not empty is what marks the GPU as unsupported, and its text is repeated
    // after the semicolon in the message.
    GetGraphicsCaps().unsupportedReason = "the GPU has no floating-point render targets";
    ConsoleCapture console;
    EXPECT_FALSE(StartEngine(options));
    // The capabilities are global, so a reason left behind would refuse later graphics starts in
    // this process as well.
    GetGraphicsCaps().unsupportedReason.clear();
    EXPECT_NE(
        console.Text().find(
            "PlayerInitEngineGraphics: GPU not supported; the GPU has no floating-point render targets\n"),
        std::string::npos)
        << console.Text();
}
