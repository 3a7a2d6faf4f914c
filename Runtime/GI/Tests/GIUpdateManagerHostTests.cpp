// The owner of the solver's update manager: the worker thread count from the CPU usage, a
// recreation only when that count changes, the worker properties sent once and on change, lights
// and the environment sent again after a recreation, and the engine's manager making atlased
// systems.
#include <gtest/gtest.h>
#include "Platform/GIKit/CpuSystem.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIUpdateManagerHost.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Runtime/Graphics/LightmapSettings.h"

namespace
{
TEST(GIWorkerThreads, CountFollowsTheCPUUsage)
{
    struct Case
    {
        int32_t usage, processors, threads;
    };
    const Case cases[] = {{0, 8, 1},   {-20, 8, 1}, {25, 2, 1},  {25, 8, 2},  {50, 7, 3},
                          {100, 6, 6}, {250, 6, 6}, {100, 1, 1}, {99, 4, 3}, {25, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WorkerThreadCountForUsage(c.usage, c.processors), c.threads) << c.usage << " " << c.processors;
    // Without lightmap settings the default usage of 25 applies.
    EXPECT_EQ(WorkerThreadCount(8), 2);
}

using GIUpdateManagerHostTest = GITestEngine;

// Pointer identity tells a kept manager from a recreated one. No lightmap settings are set up, so
// the usage is 25% throughout: 4 processors give 1 thread and 8 give 2.
TEST_F(GIUpdateManagerHostTest, RecreatesOnlyWhenTheThreadCountChanges)
{
    GIUpdateManagerHost host;
    int removals = 0, registrations = 0;
    host.SetRegistrationHooks([&] { ++removals; }, [&] { ++registrations; });
    EXPECT_TRUE(host.RecreateIfThreadCountChanged(4)); // none yet: created with 1 thread
    HLRTManager* first = host.GetManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host.GetThreadCount(), 1);
    EXPECT_EQ(host.GetThreadGroup()->RunningThreadCount(), 1);
    EXPECT_TRUE(first->IsWorkerThreadRunning());
    EXPECT_EQ(first->GetProperties().threadGroup, host.GetThreadGroup());
    // The first creation has no earlier manager to take away, so only the registration hook runs.
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(removals, 0);
    // 7 processors at 25% still give 1 thread: the manager stays.
    EXPECT_FALSE(host.RecreateIfThreadCountChanged(7));
    EXPECT_EQ(host.GetManager(), first);
    EXPECT_TRUE(host.RecreateIfThreadCountChanged(8));
    EXPECT_EQ(host.GetThreadCount(), 2);
    EXPECT_EQ(host.GetThreadGroup()->RunningThreadCount(), 2);
    // Replacing the manager runs each hook once: the one removal belongs to the first manager, the
    // second registration to its successor.
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(registrations, 2);
    host.DestroyUpdateManager();
    EXPECT_EQ(host.GetManager(), nullptr);
}

TEST_F(GIUpdateManagerHostTest, WorkerPropertiesAreSentOnceAndOnChange)
{
    GIUpdateManagerHost host;
    host.CreateUpdateManager(2);
    HLRTManager* manager = host.GetManager();
    // The test reads the manager's properties only after a Flush, counting on it to have what the
    // host sent taken in.
    manager->Flush();
    EXPECT_EQ(manager->GetWorkerProperties().word0, 2);
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().bounceScale, 1.0f);
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().float4, 0.2f);
    // These three values match what the host already sent at creation, so the first update below
    // finds no difference.
    GISettings settings;
    settings.bounceScale = 1.0f;
    settings.indirectOutputScale = 1.0f;
    settings.temporalCoherenceThreshold = 1.0f;
    host.UpdateWorkerProperties(false, &settings); // unchanged: nothing is sent
    // One changed field is enough for a new send. Both copies are checked afterwards, the
    // manager's and the one the host compares with.
    settings.bounceScale = 2.5f;
    host.UpdateWorkerProperties(false, &settings);
    manager->Flush();
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().bounceScale, 2.5f);
    EXPECT_FLOAT_EQ(host.GetStoredWorkerProperties().bounceScale, 2.5f);
}

TEST_F(GIUpdateManagerHostTest, RecreationSendsLightsAndEnvironmentAgain)
{
    GIUpdateManagerHost host;
    host.CreateUpdateManager(2);
    gikit::Light light;
    light.id.bytes[0] = 9;
    const float sky[3] = {0.5f, 0.5f, 1.0f};
    host.SendLights({light});
    host.SendEnvironment(sky);
    // The same light and sky a second time: the counts of 1 below show that the host compares with
    // what it sent before.
    host.SendLights({light});
    host.SendEnvironment(sky);
    host.GetManager()->Flush();
    EXPECT_EQ(host.GetManager()->LightUpdatesReceived(), 1);
    EXPECT_EQ(host.GetManager()->EnvironmentSetsReceived(), 1);

    // The new manager knows no lights or sky. A host still comparing with what the old one
    // received would send nothing, and both would be missing from the new manager.
    host.CreateUpdateManager(2);
    host.SendLights({light});
    host.SendEnvironment(sky);
    host.GetManager()->Flush();
    EXPECT_EQ(host.GetManager()->LightUpdatesReceived(), 1);
    EXPECT_EQ(host.GetManager()->EnvironmentSetsReceived(), 1);
    EXPECT_EQ(host.GetManager()->LightCount(), 1u);
    EXPECT_TRUE(host.GetManager()->HasEnvironment());

    // A light that is gone is removed; a changed one is sent again.
    gikit::Light other = light;
    // The id identifies a light, so this is a new light and the first one has to go, although all
    // other fields are equal.
    other.id.bytes[0] = 10;
    host.SendLights({other});
    other.colour[0] = 3.0f;
    host.SendLights({other});
    host.GetManager()->Flush();
    EXPECT_EQ(host.GetManager()->LightCount(), 1u);
    // One update for the first light, one for its replacement and one for the changed colour make
    // 3; the removal does not count as an update.
    EXPECT_EQ(host.GetManager()->LightUpdatesReceived(), 3);
}

TEST_F(GIUpdateManagerHostTest, EngineManagerMakesAtlasedSystems)
{
    GIUpdateManagerHost host;
    host.CreateUpdateManager(2);
    gikit::CpuSystem* system = host.GetManager()->CreateSystem(0);
    // The assertion ends the test if the system is of another type, so the static_cast after it is
    // valid.
    ASSERT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    EXPECT_EQ(static_cast<AtlasedSystem*>(system)->GetTextureRecord(), nullptr);
    system->Destroy();
    const gikit::UpdateManagerProperties& p = host.GetManager()->GetProperties();
    // Values are paired with the expected ones by position, and a failure prints that position,
    // not the word's number: 9 stands for word10 and 11 for word12.
    const int32_t words[] = {p.word0, p.word1, p.bounceIterations, p.word3, p.word4, p.word5, p.maxPendingUpdates,
                             p.word7, p.word8, p.word10, p.word11, p.word12, p.word13, p.word14};
    const int32_t expected[] = {0, 0, 6, 6, 1, 1, 4, 0, 0, 0, 0, -1, -1, 0};
    for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
    EXPECT_FALSE(p.finalFlag);
}
} // namespace
