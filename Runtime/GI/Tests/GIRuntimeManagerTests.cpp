// The GI runtime manager: the worker thread count from the CPU usage and the recreation of the
// update manager, the worker properties, lights and environment sent on change; scenes converging
// the solver to the scene mapping (loading, registering, unloading, publishing the atlas textures);
// the per-frame step and its refusals; and the probe output's two buffers.
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/GISystemRegistration.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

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

TEST(GIFolder, IsTheSceneFolderWithGIAndTheSceneName)
{
    const char* const cases[][2] = {{"Assets/Level/Main.scene", "Assets/Level/GI/Main"},
                                    {"Assets/Level/Main", "Assets/Level/GI/Main"},
                                    {"Main.scene", "GI/Main"},
                                    {"Assets/a.b/Run.vexel", "Assets/a.b/GI/Run"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GIFolderForScenePath(EngineString(c[0])).c_str(), c[1]) << c[0];
}

class GIRuntimeManagerTest : public GITestEngine
{
protected:
    void SetUp() override
    {
        GITestEngine::SetUp();
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        EngineCallbacks::Get().lightProbesChanged.Register(&CountProbesChanged);
        s_ProbesChanged = 0;
    }
    void TearDown() override
    {
        EngineCallbacks::Get().lightProbesChanged.Unregister(&CountProbesChanged);
        m_GI.reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroyObjectImmediate(m_Settings);
        if (m_Probes != nullptr)
            DestroyObjectImmediate(m_Probes);
        GITestEngine::TearDown();
    }
    static void CountProbesChanged() { ++s_ProbesChanged; }

    EnlightenSceneMapping& Mapping() { return m_Settings->GetEnlightenSceneMapping(); }
    EngineString Folder() const { return EngineString(m_Temp.Path().c_str()); }
    // A system of w x h texels at the atlas's origin, its data written to the folder.
    Hash128 AddWrittenSystem(uint8_t first, int32_t atlasSize, int32_t w, int32_t h)
    {
        const Hash128 hash = TestHash(first, 3);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = atlasSize;
        atlas.atlasHash = TestHash(first, 1);
        atlas.firstSystemId = int32_t(Mapping().GetSystems().size());
        Mapping().GetSystemAtlases().push_back(atlas);
        EnlightenSystemInformation system;
        system.atlasIndex = int32_t(Mapping().GetSystemAtlases().size()) - 1;
        system.inputSystemHash = hash;
        system.radiositySystemHash = hash;
        Mapping().GetSystems().push_back(system);
        EXPECT_TRUE(WriteFixtureSystem(Folder(), hash, w, h));
        return hash;
    }
    // The render settings of a flat sky whose red is 1 in gamma and linear alike, made current;
    // the caller destroys them after clearing the context's pointer.
    static RenderSettings* MakeFlatSky()
    {
        RenderSettings* render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        render->Reset();
        render->m_AmbientMode = 3;
        render->m_AmbientSkyColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
        return render;
    }
    void MakeManager(int32_t processors)
    {
        m_GI = std::make_unique<GIRuntimeManager>(processors);
    }
    std::string SectionFile(const Hash128& hash, const char* extension) const
    {
        return m_Temp.Path() + "/" + SectionPath(hash, extension).c_str();
    }

    TempFolder m_Temp;
    LogCapture m_Log;
    LightmapSettings* m_Settings = nullptr;
    LightProbes* m_Probes = nullptr;
    std::unique_ptr<GIRuntimeManager> m_GI;
    static int s_ProbesChanged;
};
int GIRuntimeManagerTest::s_ProbesChanged = 0;

TEST_F(GIRuntimeManagerTest, ACPUUsageChangeRecreatesTheManagerAndRegistersEverythingAgain)
{
    const Hash128 system = AddWrittenSystem(0x20, 8, 4, 4);
    MakeManager(8);
    m_GI->UpdateGIData(Folder().c_str());
    HLRTManager* first = m_GI->GetUpdateManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_GI->GetThreadCount(), 2);
    EXPECT_EQ(m_GI->GetThreadGroup()->RunningThreadCount(), 2);
    EXPECT_TRUE(first->IsWorkerThreadRunning());
    EXPECT_EQ(first->GetProperties().threadGroup, m_GI->GetThreadGroup());
    EXPECT_TRUE(m_GI->IsSystemRegistered(system));

    m_GI->Update(); // 25% of 8 is still two threads
    EXPECT_EQ(m_GI->GetUpdateManager(), first);
    m_Settings->SetRuntimeCPUUsage(50);
    m_GI->Update();
    EXPECT_EQ(m_GI->GetThreadCount(), 4);
    EXPECT_EQ(m_GI->GetThreadGroup()->RunningThreadCount(), 4);
    HLRTManager& second = *m_GI->GetUpdateManager();
    second.Flush();
    EXPECT_TRUE(m_GI->IsSystemRegistered(system));
    const gikit::CpuSystem* solved = second.FindSystem(ToGuid(system));
    ASSERT_NE(solved, nullptr);
    EXPECT_TRUE(solved->HasSolutionSpace());
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GIRuntimeManagerTest, WorkerPropertiesAreSentOnceAndOnChange)
{
    MakeManager(2);
    m_GI->CreateUpdateManager();
    HLRTManager* manager = m_GI->GetUpdateManager();
    manager->Flush();
    EXPECT_EQ(manager->GetWorkerProperties().word0, 2);
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().bounceScale, 1.0f);
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().float4, 0.2f);
    GISettings settings;
    settings.bounceScale = 1.0f;
    settings.indirectOutputScale = 1.0f;
    settings.temporalCoherenceThreshold = 1.0f;
    m_GI->UpdateWorkerProperties(false, &settings); // unchanged: nothing is sent
    settings.bounceScale = 2.5f;
    m_GI->UpdateWorkerProperties(false, &settings);
    manager->Flush();
    EXPECT_FLOAT_EQ(manager->GetWorkerProperties().bounceScale, 2.5f);
    EXPECT_FLOAT_EQ(m_GI->GetStoredWorkerProperties().bounceScale, 2.5f);
}

TEST_F(GIRuntimeManagerTest, RecreationSendsLightsAndEnvironmentAgain)
{
    MakeManager(2);
    m_GI->CreateUpdateManager();
    gikit::Light light;
    light.id.bytes[0] = 9;
    const float sky[3] = {0.5f, 0.5f, 1.0f};
    m_GI->SendLights({light});
    m_GI->SendEnvironment(sky);
    m_GI->SendLights({light});
    m_GI->SendEnvironment(sky);
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->LightUpdatesReceived(), 1);
    EXPECT_EQ(m_GI->GetUpdateManager()->EnvironmentSetsReceived(), 1);

    m_GI->CreateUpdateManager();
    m_GI->SendLights({light});
    m_GI->SendEnvironment(sky);
    HLRTManager& manager = *m_GI->GetUpdateManager();
    manager.Flush();
    EXPECT_EQ(manager.LightUpdatesReceived(), 1);
    EXPECT_EQ(manager.EnvironmentSetsReceived(), 1);
    EXPECT_EQ(manager.LightCount(), 1u);
    EXPECT_TRUE(manager.HasEnvironment());

    // A light that is gone is removed; a changed one is sent again.
    gikit::Light other = light;
    other.id.bytes[0] = 10;
    m_GI->SendLights({other});
    other.colour[0] = 3.0f;
    m_GI->SendLights({other});
    manager.Flush();
    EXPECT_EQ(manager.LightCount(), 1u);
    EXPECT_EQ(manager.LightUpdatesReceived(), 3);
}

TEST_F(GIRuntimeManagerTest, EngineManagerMakesAtlasedSystems)
{
    MakeManager(2);
    m_GI->CreateUpdateManager();
    gikit::CpuSystem* system = m_GI->GetUpdateManager()->CreateSystem(0);
    ASSERT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    EXPECT_EQ(static_cast<AtlasedSystem*>(system)->GetTextureRecord(), nullptr);
    system->Destroy();
    const gikit::UpdateManagerProperties& p = m_GI->GetUpdateManager()->GetProperties();
    const int32_t words[] = {p.word0, p.word1, p.bounceIterations, p.word3, p.word4, p.word5, p.maxPendingUpdates,
                             p.word7, p.word8, p.word10, p.word11, p.word12, p.word13, p.word14};
    const int32_t expected[] = {0, 0, 6, 6, 1, 1, 4, 0, 0, 0, 0, -1, -1, 0};
    for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
    EXPECT_FALSE(p.finalFlag);
}

TEST_F(GIRuntimeManagerTest, ScenesConvergeTheSolverAndPublishTheAtlasTextures)
{
    const Hash128 a = AddWrittenSystem(0x30, 8, 4, 4);
    const Hash128 b = AddWrittenSystem(0x31, 8, 6, 2);
    MakeManager(4);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->RegisteredSystemCount(), 2u);
    EXPECT_TRUE(m_GI->IsSystemRegistered(a));
    EXPECT_TRUE(m_GI->IsSystemRegistered(b));
    EXPECT_EQ(m_GI->GetOutputTextures().RecordCount(), 2u);
    EXPECT_EQ(m_GI->GetPendingMaterialUpdates().size(), 2u);
    const SharedLightmapSettingsData& shared = m_Settings->GetSharedData();
    ASSERT_EQ(shared.realtimeEntries.size(), 2u);
    const SystemTextureRecord* record = m_GI->GetOutputTextures().FindRecord(TestHash(0x31, 1));
    ASSERT_NE(record, nullptr);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(int32_t(shared.realtimeEntries[1].words[slot]), record->GetTexture(slot)->GetTextureID()) << slot;

    // The same mapping again loads nothing: with the files gone it still logs nothing.
    for (const Hash128& hash : {a, b})
        for (const char* extension : {kGIExtensionVisibility, kGIExtensionChartMask, kGIExtensionClusterAlbedo})
            std::remove(SectionFile(hash, extension).c_str());
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->RegisteredSystemCount(), 2u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);

    // Removing the last scene empties the solver, the store and the texture map and publishes
    // an empty list.
    Mapping().Clear();
    m_GI->UpdateGIData("");
    EXPECT_EQ(m_GI->RegisteredSystemCount(), 0u);
    EXPECT_EQ(m_GI->GetDataStore().LoadedSystems().Size(), 0u);
    EXPECT_EQ(m_GI->GetOutputTextures().RecordCount(), 0u);
    EXPECT_EQ(m_Settings->GetSharedData().realtimeEntries.size(), 0u);
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->SystemCount(), 0u);
}

// An atlas slot without a texture, an atlas whose "firstSystemId" names no system among them,
// is published with the engine's default 2D texture (not the black one) in every slot.
TEST_F(GIRuntimeManagerTest, AnAtlasWithoutASystemIsPublishedWithTheDefault2DTexture)
{
    InitializeBuiltinTextures();
    ASSERT_TRUE(AreBuiltinTexturesInitialized());
    const int32_t defaultTexture = GetDefaultTextureID(2);
    ASSERT_NE(defaultTexture, 0);
    ASSERT_NE(defaultTexture, GetBlackTextureID());
    AddWrittenSystem(0x38, 8, 4, 4);
    EnlightenSystemAtlasInformation empty;
    empty.atlasSize = 8;
    empty.atlasHash = TestHash(0x39, 1);
    empty.firstSystemId = -1;
    Mapping().GetSystemAtlases().push_back(empty);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    const SharedLightmapSettingsData& shared = m_Settings->GetSharedData();
    ASSERT_EQ(shared.realtimeEntries.size(), 2u);
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(int32_t(shared.realtimeEntries[1].words[slot]), defaultTexture) << "slot " << slot;
        EXPECT_NE(int32_t(shared.realtimeEntries[0].words[slot]), defaultTexture)
            << "slot " << slot << " has its own";
    }
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u) << "an atlas without a system is not missing its output";
    m_GI.reset();
    CleanupBuiltinTextures();
}

// The kit's allocator of the GI module with a failure at one chosen allocation of a tag, and a
// count of the live allocations of the output textures and their updaters.
class FailingKitAllocator : public gikit::Allocator
{
public:
    FailingKitAllocator(const char* failTag, int failAt)
        : m_Inner(gikit::GetAllocator()), m_FailTag(failTag), m_FailAt(failAt)
    {
        gikit::SetAllocator(this);
    }
    ~FailingKitAllocator() override { gikit::SetAllocator(m_Inner); }
    void* Allocate(size_t size, size_t alignment, const char* tag) override
    {
        if (std::strcmp(tag, m_FailTag) == 0 && ++m_Seen == m_FailAt)
            return nullptr;
        void* memory = m_Inner != nullptr ? m_Inner->Allocate(size, alignment, tag)
                                          : std::aligned_alloc(16, (size + 15) / 16 * 16);
        if (memory != nullptr && IsOutput(tag))
            ++m_LiveOutputs;
        return memory;
    }
    void Free(void* memory, const char* tag) override
    {
        if (memory != nullptr && IsOutput(tag))
            --m_LiveOutputs;
        if (m_Inner != nullptr)
            m_Inner->Free(memory, tag);
        else
            std::free(memory);
    }
    int LiveOutputs() const { return m_LiveOutputs.load(); }

private:
    static bool IsOutput(const char* tag) { return std::strncmp(tag, "VexelGPUTexture", 15) == 0; }
    gikit::Allocator* m_Inner;
    const char* m_FailTag;
    int m_FailAt;
    int m_Seen = 0;
    std::atomic<int> m_LiveOutputs{0};
};

// A system whose second output texture cannot be made is refused without keeping the first: the
// retry of the same update registers it with exactly its two outputs, and clearing frees them.
TEST_F(GIRuntimeManagerTest, ASystemWithOnlyOneOfItsOutputTexturesGivesTheOtherBack)
{
    AddWrittenSystem(0x3a, 8, 4, 4);
    MakeManager(2);
    {
        // The second updater is output 1's.
        FailingKitAllocator allocator("VexelGPUTextureUpdater", 2);
        m_GI->UpdateGIData(Folder().c_str());
        EXPECT_TRUE(m_Log.Contains("Failed to allocate system solution space."));
        EXPECT_EQ(m_GI->RegisteredSystemCount(), 1u) << "registered by the retry within the update";
        m_GI->GetUpdateManager()->Flush();
        EXPECT_EQ(allocator.LiveOutputs(), 4)
            << "two textures and their two updaters, nothing of the failed try";
        m_GI->Clear();
        EXPECT_EQ(allocator.LiveOutputs(), 0);
    }
}

TEST_F(GIRuntimeManagerTest, AMissingInputWorkspaceLeavesTheOtherSystemsRegistered)
{
    const Hash128 broken = AddWrittenSystem(0x40, 8, 4, 4);
    const Hash128 good = AddWrittenSystem(0x41, 8, 4, 4);
    ASSERT_EQ(std::remove(SectionFile(broken, PlatformExtension("iws").c_str()).c_str()), 0);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_TRUE(m_Log.Contains("Failed opening GI file: '"));
    EXPECT_TRUE(m_Log.Contains(("Failed loading GI system data for hash: 0x" + std::string(HashToHex(broken).c_str())).c_str()));
    EXPECT_TRUE(m_GI->IsSystemRegistered(good));
    EXPECT_FALSE(m_GI->IsSystemRegistered(broken));
    // Its other sections stay loaded.
    ASSERT_NE(m_GI->GetDataStore().FindSystem(broken), nullptr);
    EXPECT_TRUE(m_GI->GetDataStore().FindSystem(broken)->radiosityCore != nullptr);
}

TEST_F(GIRuntimeManagerTest, AFrameWithRealtimeLightmapsOffDoesNothing)
{
    AddWrittenSystem(0x50, 8, 4, 4);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    m_Settings->GetGISettings().enableRealtimeLightmaps = false;
    m_GI->Update();
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->UpdatesRun(), 0);
    EXPECT_EQ(m_GI->GetPendingMaterialUpdates().size(), 1u);
    m_Settings->GetGISettings().enableRealtimeLightmaps = true;
    m_GI->Update();
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->UpdatesRun(), 1);
    EXPECT_TRUE(m_GI->GetPendingMaterialUpdates().empty());
}

TEST_F(GIRuntimeManagerTest, AFullUpdateQueueKeepsMaterialUpdatesPending)
{
    AddWrittenSystem(0x51, 8, 4, 4);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    HLRTManager& manager = *m_GI->GetUpdateManager();
    std::mutex mutex;
    std::condition_variable wake;
    bool release = false;
    manager.Post([&] {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return release; });
    });
    while (!manager.IsUpdateQueueFull())
        manager.Update();
    m_GI->Update();
    EXPECT_EQ(m_GI->GetPendingMaterialUpdates().size(), 1u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    wake.notify_all();
    manager.Flush();
    m_GI->Update();
    EXPECT_TRUE(m_GI->GetPendingMaterialUpdates().empty());
}

TEST_F(GIRuntimeManagerTest, TheFrameUploadsChangedAtlasTexturesAndSweepsUnusedRecords)
{
    const Hash128 system = AddWrittenSystem(0x52, 8, 4, 4);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    const float sky[3] = {1.0f, 1.0f, 1.0f};
    m_GI->SendEnvironment(sky);
    m_GI->GetUpdateManager()->SetAlbedoBuffer(ToGuid(system), std::vector<float>(4 * 4 * 4, 0.5f));
    const size_t uploadsBefore = m_Device->uploads.size();
    // The first frame solves; the worker may finish before that frame's walk over the textures or
    // after it, so the changed textures are uploaded by that frame or by the next.
    m_GI->Update();
    m_GI->GetUpdateManager()->Flush(); // the worker set the changed flags
    m_GI->Update();
    EXPECT_GE(m_GI->GetTextureUpdateCount(), 1);
    EXPECT_GT(m_Device->uploads.size(), uploadsBefore);
    m_GI->GetUpdateManager()->Flush();
    m_GI->Update(); // the last solve's flags
    m_GI->GetUpdateManager()->Flush();
    const SystemTextureRecord* record = m_GI->GetOutputTextures().FindRecord(TestHash(0x52, 1));
    ASSERT_NE(record, nullptr);
}

// The solver writes an atlas's output pixels only while it holds the record's pixel lock, which
// the frame's upload holds too: with the lock held by the test (as an upload would), a solve
// asked for writes nothing until the lock is given back, then its output arrives.
TEST_F(GIRuntimeManagerTest, TheSolverWaitsForAnUploadBeforeItWritesTheAtlasPixels)
{
    const Hash128 system = AddWrittenSystem(0x53, 8, 4, 4);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    SystemTextureRecord* record = m_GI->GetOutputTextures().FindRecord(TestHash(0x53, 1));
    ASSERT_NE(record, nullptr);
    Texture2D* texture = record->GetTexture(0);
    ASSERT_NE(texture, nullptr);
    ImageReference image;
    ASSERT_TRUE(texture->ExtractImage(image, 0, 0));
    const auto written = [&]
    {
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth() * 4; ++x)
                if (image.GetRowPtr(y)[x] != 0)
                    return true;
        return false;
    };
    const float sky[3] = {1.0f, 1.0f, 1.0f};
    m_GI->SendEnvironment(sky);
    m_GI->GetUpdateManager()->SetAlbedoBuffer(ToGuid(system), std::vector<float>(4 * 4 * 4, 0.5f));
    m_GI->GetUpdateManager()->Flush();
    m_GI->GetOutputTextures().UploadChangedTextures(); // the new textures' first uploads
    ASSERT_FALSE(written());
    {
        std::unique_lock<std::mutex> upload(record->pixelLock);
        m_GI->GetUpdateManager()->Update();
        // The worker solves and then waits at its first write.
        for (int wait = 0; wait < 20; ++wait)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_FALSE(written()) << "written while an upload held the pixels";
        }
        EXPECT_FALSE(record->changed[0].load());
    }
    m_GI->GetUpdateManager()->Flush();
    EXPECT_TRUE(written()) << "the solve's output arrives once the lock is given back";
    EXPECT_TRUE(record->changed[0].load());
}

// The worker fills the probe output's back buffer while renderers read the front one: held in the
// middle of its copy, the front buffer shows only the previous coefficients, never half of the new.
TEST_F(GIRuntimeManagerTest, RenderersNeverSeeAHalfWrittenProbeOutput)
{
    const Hash128 probeSet = TestHash(0x60, 4);
    ASSERT_TRUE(WriteFixtureProbeSet(Folder(), probeSet, 3));
    Mapping().GetProbesets().push_back(probeSet);
    m_Probes = static_cast<LightProbes*>(
        Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Probes->Reset();
    for (int i = 0; i < 3; ++i)
        m_Probes->GetData().positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
    LightProbeSetIndex index;
    index.key = probeSet;
    index.index = 0;
    m_Probes->GetData().probeSets.push_back(index);
    m_Settings->SetLightProbes(PPtr<Object>(m_Probes));
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    ASSERT_EQ(m_GI->RegisteredProbeSetCount(), 1u);
    ASSERT_EQ(m_GI->GetProbeOutput().size(), 3u);
    EXPECT_EQ(m_Probes->GetProbeData(), &m_GI->GetProbeOutput());

    struct Gate
    {
        std::mutex mutex;
        std::condition_variable wake;
        int written = 0;
        bool release = false;
    } gate;
    m_GI->SetProbeCollectHook(
        [](void* user) {
            Gate& g = *static_cast<Gate*>(user);
            std::unique_lock<std::mutex> lock(g.mutex);
            ++g.written;
            g.wake.notify_all();
            g.wake.wait(lock, [&] { return g.release; });
        },
        &gate);
    RenderSettings* render = MakeFlatSky();
    m_GI->Update(); // solve, then the worker starts filling the back buffer
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        const bool reached =
            gate.wake.wait_for(lock, std::chrono::seconds(10), [&] { return gate.written == 1; });
        gate.release = true;
        ASSERT_TRUE(reached) << "the worker never filled the back buffer";
        // One record of the new output is written: every record the renderers see is the old one.
        for (const SphericalHarmonicsL2& record : m_GI->GetProbeOutput())
            EXPECT_EQ(record.sh[0], 0.0f);
        gate.release = true;
    }
    gate.wake.notify_all();
    m_GI->GetUpdateManager()->Flush();
    m_GI->SetProbeCollectHook(nullptr, nullptr);
    const int changedBefore = s_ProbesChanged;
    m_GI->Update(); // the announcement swaps the filled buffer in
    EXPECT_EQ(m_GI->GetProbeAnnouncementCount(), 1);
    EXPECT_GT(s_ProbesChanged, changedBefore);
    ASSERT_EQ(m_Probes->GetProbeData(), &m_GI->GetProbeOutput());
    for (const SphericalHarmonicsL2& record : m_GI->GetProbeOutput())
        EXPECT_NEAR(record.sh[0], 3.5449077f, 1e-4f);
    m_GI->GetUpdateManager()->Flush();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectImmediate(render);
}

TEST_F(GIRuntimeManagerTest, NoLightProbesGiveNoProbeRecordsAndAMissingProbeSetIsReported)
{
    const Hash128 probeSet = TestHash(0x61, 4);
    Mapping().GetProbesets().push_back(probeSet); // no files written
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->GetProbeOutput().size(), 0u);
    EXPECT_EQ(m_GI->RegisteredProbeSetCount(), 0u);
    EXPECT_TRUE(m_Log.Contains(
        ("Error adding GI probeset " + std::string(HashToHex(probeSet).c_str()) + ": Data not available.").c_str()));
}

// A probe set reaches the solver only while the scene's LightProbes list it: without LightProbes
// (or with a table that does not list it) it is left out, so no solve works on it; LightProbes
// that list it later add it at its first probe, and a table that moves it re-adds it there.
TEST_F(GIRuntimeManagerTest, AProbeSetJoinsTheSolverOnlyWhereTheLightProbesListIt)
{
    const Hash128 probeSet = TestHash(0x64, 4);
    ASSERT_TRUE(WriteFixtureProbeSet(Folder(), probeSet, 3));
    Mapping().GetProbesets().push_back(probeSet);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->RegisteredProbeSetCount(), 0u) << "no LightProbes";
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->FindProbeSet(ToGuid(probeSet)), nullptr);

    // LightProbes of five probes whose table lists nothing: still left out.
    m_Probes = static_cast<LightProbes*>(
        Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Probes->Reset();
    for (int i = 0; i < 5; ++i)
        m_Probes->GetData().positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
    m_Settings->SetLightProbes(PPtr<Object>(m_Probes));
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->RegisteredProbeSetCount(), 0u) << "a table that does not list the set";
    m_GI->GetUpdateManager()->Flush();
    EXPECT_EQ(m_GI->GetUpdateManager()->FindProbeSet(ToGuid(probeSet)), nullptr);

    // The set's probes get 3.5449 in their first coefficient from the flat sky.
    RenderSettings* render = MakeFlatSky();
    const auto solveAndAnnounce = [&]
    {
        m_GI->Update();
        m_GI->GetUpdateManager()->Flush();
        m_GI->Update();
        m_GI->GetUpdateManager()->Flush();
        m_GI->Update();
    };
    for (const int32_t first : {2, 0})
    {
        m_Probes->GetData().probeSets.clear();
        LightProbeSetIndex index;
        index.key = probeSet;
        index.index = first;
        m_Probes->GetData().probeSets.push_back(index);
        m_GI->UpdateGIData(Folder().c_str());
        ASSERT_EQ(m_GI->RegisteredProbeSetCount(), 1u) << "listed at " << first;
        m_GI->GetUpdateManager()->Flush();
        EXPECT_NE(m_GI->GetUpdateManager()->FindProbeSet(ToGuid(probeSet)), nullptr);
        solveAndAnnounce();
        const dynamic_array<SphericalHarmonicsL2>& output = m_GI->GetProbeOutput();
        ASSERT_EQ(output.size(), 5u);
        for (int32_t probe = first; probe < first + 3; ++probe)
            EXPECT_NEAR(output[size_t(probe)].sh[0], 3.5449077f, 1e-4f)
                << "listed at " << first << ", probe " << probe;
    }
    m_GI->GetUpdateManager()->Flush();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectImmediate(render);
}

// Probes without a GI probe set keep their baked coefficients: the all-zero output is not handed
// to them.
TEST_F(GIRuntimeManagerTest, BakedProbesWithoutAProbeSetKeepTheirCoefficients)
{
    AddWrittenSystem(0x62, 8, 4, 4);
    m_Probes = static_cast<LightProbes*>(
        Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Probes->Reset();
    SphericalHarmonicsL2 baked;
    baked.Clear();
    baked.sh[0] = 0.75f;
    for (int i = 0; i < 2; ++i)
    {
        m_Probes->GetData().positions.push_back(Vector3f(float(i), 1.0f, 0.0f));
        m_Probes->GetBakedCoefficients().push_back(baked);
    }
    m_Settings->SetLightProbes(PPtr<Object>(m_Probes));
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_EQ(m_GI->GetProbeOutput().size(), 2u);
    EXPECT_EQ(m_Probes->GetProbeData(), nullptr);
    ASSERT_NE(m_Probes->GetCoefficients(), nullptr);
    EXPECT_EQ(m_Probes->GetCoefficients()[1].sh[0], 0.75f);
    m_GI->Update();
    m_GI->GetUpdateManager()->Flush();
    m_GI->Update();
    EXPECT_EQ(m_Probes->GetCoefficients()[1].sh[0], 0.75f);
}

// A scene without GI data starts no solver and its frames do nothing.
TEST_F(GIRuntimeManagerTest, ASceneWithoutGIDataStartsNoSolver)
{
    MakeManager(8);
    m_GI->UpdateGIData(Folder().c_str());
    m_GI->Update();
    EXPECT_EQ(m_GI->GetUpdateManager(), nullptr);
    EXPECT_TRUE(m_GI->IsUpToDate());
    EXPECT_EQ(m_Settings->GetSharedData().realtimeEntries.size(), 0u);
    AddWrittenSystem(0x63, 8, 4, 4);
    m_GI->UpdateGIData(Folder().c_str());
    EXPECT_NE(m_GI->GetUpdateManager(), nullptr);
    EXPECT_EQ(m_GI->RegisteredSystemCount(), 1u);
}

TEST_F(GIRuntimeManagerTest, ClearEmptiesEverything)
{
    AddWrittenSystem(0x70, 8, 4, 4);
    MakeManager(2);
    m_GI->UpdateGIData(Folder().c_str());
    m_GI->Clear();
    EXPECT_EQ(m_GI->RegisteredSystemCount(), 0u);
    EXPECT_EQ(m_GI->GetDataStore().LoadedSystems().Size(), 0u);
    EXPECT_EQ(m_GI->GetOutputTextures().RecordCount(), 0u);
    EXPECT_TRUE(m_GI->GetPendingMaterialUpdates().empty());
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
