// The GI module in a started engine: system data written to a data folder is loaded through the
// data store, registered with the engine's update manager on its worker threads, solved under a
// uniform sky, and lands as RGBM texels in the shared atlas texture with its changed flags set;
// removing the systems gives their texture references back so the atlas is swept.
#include <gtest/gtest.h>
#include <vector>
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "Runtime/GI/GIOutputTextures.h"
#include "Runtime/GI/GISystemRegistration.h"
#include "Runtime/GI/GILightInput.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/GI/Tests/GITestEngine.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
class GIEngineTest : public GITestEngine
{
protected:
    EngineString Folder() const { return EngineString(m_Temp.Path().c_str()); }
    TempFolder m_Temp;
    LogCapture m_Log;
};

TEST_F(GIEngineTest, LoadedSystemsSolveIntoTheirSharedAtlas)
{
    const Hash128 atlasHash = TestHash(0xb0, 1);
    const Hash128 systems[2] = {TestHash(0x10, 3), TestHash(0x11, 3)};
    const int32_t atlas = AddAtlas(16, atlasHash);
    AddSystem(systems[0], atlas, 0, 0);
    AddSystem(systems[1], atlas, 8, 4);
    GIDataStore store;
    for (const Hash128& hash : systems)
    {
        ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 6, 4));
        ASSERT_TRUE(store.LoadSystemData(hash, Folder()));
    }
    store.CommitLoaded();
    ASSERT_EQ(store.LoadedSystems().Size(), 2u);

    GIOutputTextures textures;
    GIRuntimeManager host(8);
    host.CreateUpdateManager(); // 25% of 8: two solver threads
    ASSERT_EQ(host.GetThreadCount(), 2);
    HLRTManager& manager = *host.GetUpdateManager();
    for (const Hash128& hash : systems)
        ASSERT_TRUE(RegisterGISystem(manager, textures, m_Mapping, hash, hash, *store.FindSystem(hash)));
    ASSERT_EQ(textures.RecordCount(), 1u);
    SystemTextureRecord* record = textures.FindRecord(atlasHash);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->systemReferences.load(), 4);
    for (std::atomic<bool>& flag : record->changed)
        flag.store(false);

    const float sky[3] = {1.0f, 0.5f, 0.25f};
    host.SendEnvironment(sky);
    for (const Hash128& hash : systems)
        manager.SetAlbedoBuffer(ToGuid(hash), std::vector<float>(6 * 4 * 4, 0.5f));
    manager.Update();
    manager.Flush();
    EXPECT_EQ(manager.UpdatesRun(), 1);
    EXPECT_TRUE(record->changed[0].load());
    EXPECT_TRUE(record->changed[1].load());

    const gikit::CpuSystem* solved = manager.FindSystem(ToGuid(systems[1]));
    ASSERT_NE(solved, nullptr);
    // Cluster 0 faces up under the sky with albedo 0.5 and receives 0.1 of cluster 1's radiance.
    EXPECT_GT(solved->ClusterIrradiance(0)[0], 1.0f);
    ImageReference image;
    ASSERT_TRUE(record->GetTexture(0)->ExtractImage(image, 0, 0));
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const uint8_t* texel = image.GetRowPtr(y) + x * 4;
            int32_t local = -1;
            const gikit::CpuSystem* owner = nullptr;
            if (x < 6 && y < 4)
                local = y * 6 + x, owner = manager.FindSystem(ToGuid(systems[0]));
            else if (x >= 8 && x < 14 && y >= 4 && y < 8)
                local = (y - 4) * 6 + (x - 8), owner = solved;
            if (owner == nullptr)
            {
                EXPECT_EQ(texel[3], 0) << x << "," << y;
                continue;
            }
            float decoded[3];
            gikit::DecodeRGBM(texel, decoded);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(decoded[c], owner->ClusterIndirect(uint32_t(local % 3))[c], 1.0f / 255.0f)
                    << x << "," << y;
        }

    for (const Hash128& hash : systems)
        manager.RemoveSystem(ToGuid(hash));
    manager.Flush();
    EXPECT_EQ(record->systemReferences.load(), 0);
    textures.SweepUnusedRecords();
    EXPECT_EQ(textures.RecordCount(), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GIEngineTest, PrecomputedRoomGetsBounceLightFromItsWalls)
{
    const Hash128 room = TestHash(0x13, 3);
    AddSystem(room, AddAtlas(16, TestHash(0xb2, 1)), 0, 8);
    ASSERT_TRUE(WriteGISystem(Folder(), room, GIOpenRoomSolveData()));
    GIDataStore store;
    ASSERT_TRUE(store.LoadSystemData(room, Folder()));
    GIOutputTextures textures;
    GIRuntimeManager host(4);
    host.CreateUpdateManager();
    HLRTManager& manager = *host.GetUpdateManager();
    ASSERT_TRUE(RegisterGISystem(manager, textures, m_Mapping, room, room, *store.FindSystem(room)));
    // White walls and floor under a white sky; the sun straight down lights the floor only.
    manager.SetAlbedoBuffer(ToGuid(room), std::vector<float>(16 * 4 * 4, 1.0f));
    const float sky[3] = {1.0f, 1.0f, 1.0f};
    host.SendEnvironment(sky);
    gikit::Light sun;
    host.SendLights({sun});
    manager.Update();
    manager.Flush();

    const gikit::CpuSystem* system = manager.FindSystem(ToGuid(room));
    ASSERT_NE(system, nullptr);
    const gikit::SystemSolveData& data = system->GetData();
    ASSERT_EQ(data.clusterCount, 4u);
    // The floor: the full sun, the open part of the sky, and light bounced off the three walls.
    const float floorDirectAndSky = 1.0f + data.skyVisibility[0];
    EXPECT_GT(system->ClusterIrradiance(0)[0], floorDirectAndSky + 0.05f);
    EXPECT_LT(data.skyVisibility[0], 1.0f);
    EXPECT_GT(data.formFactors[0 * 4 + 1], 0.0f);
    // A wall gets no sun but the floor's bounce and the sky.
    EXPECT_EQ(data.lightVisibility[1], 0.0f);
    EXPECT_GT(system->ClusterIrradiance(1)[0], data.skyVisibility[1] + 0.1f);
    // The left and right walls see each other alike.
    EXPECT_NEAR(system->ClusterIrradiance(2)[0], system->ClusterIrradiance(3)[0], 1e-4f);

    SystemTextureRecord* record = textures.FindRecord(TestHash(0xb2, 1));
    ASSERT_NE(record, nullptr);
    ImageReference image;
    ASSERT_TRUE(record->GetTexture(0)->ExtractImage(image, 0, 0));
    float decoded[3];
    gikit::DecodeRGBM(image.GetRowPtr(8) + 1 * 4, decoded); // a floor texel
    EXPECT_NEAR(decoded[0], system->ClusterIndirect(0)[0], 2.0f / 255.0f);
    gikit::DecodeRGBM(image.GetRowPtr(9) + 13 * 4, decoded); // a right-wall texel
    EXPECT_NEAR(decoded[0], system->ClusterIndirect(3)[0], 2.0f / 255.0f);
}

// The room's data files carry its clusters' centres: a point light from the engine's light values
// lights the floor under it and the walls beside it, the back wall more the nearer it stands.
TEST_F(GIEngineTest, APointLightInThePrecomputedRoomLightsItsClustersByDistance)
{
    const Hash128 room = TestHash(0x15, 3);
    AddSystem(room, AddAtlas(16, TestHash(0xb3, 1)), 0, 8);
    ASSERT_TRUE(WriteGISystem(Folder(), room, GIOpenRoomSolveData()));
    GIDataStore store;
    ASSERT_TRUE(store.LoadSystemData(room, Folder()));
    GIOutputTextures textures;
    GIRuntimeManager host(4);
    host.CreateUpdateManager();
    HLRTManager& manager = *host.GetUpdateManager();
    ASSERT_TRUE(RegisterGISystem(manager, textures, m_Mapping, room, room, *store.FindSystem(room)));
    manager.SetAlbedoBuffer(ToGuid(room), std::vector<float>(16 * 4 * 4, 0.0f));
    manager.Flush();
    const gikit::CpuSystem* system = manager.FindSystem(ToGuid(room));
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->GetData().positions.size(), 4u * 3u);

    GILightValues values;
    values.type = 2;
    values.colour[0] = values.colour[1] = values.colour[2] = 1.0f;
    values.position[0] = 1.0f;
    values.position[1] = 0.5f;
    values.position[2] = 0.5f;
    values.range = 3.0f;
    gikit::Light point;
    ASSERT_TRUE(MakeGIKitLight(TestHash(0x16, 6), values, point));
    float nearBack[4] = {}, farBack[4] = {};
    for (float* out : {nearBack, farBack})
    {
        host.SendLights({point});
        manager.Update();
        manager.Flush();
        for (uint32_t cluster = 0; cluster < 4; ++cluster)
            out[cluster] = system->ClusterIrradiance(cluster)[0];
        point.position[2] = 1.5f; // away from the back wall
    }
    for (uint32_t cluster = 0; cluster < 4; ++cluster)
        EXPECT_GT(nearBack[cluster], 0.0f) << cluster;
    EXPECT_NEAR(nearBack[2], nearBack[3], 1e-4f) << "the side walls are as far from the light";
    EXPECT_GT(nearBack[1], farBack[1]) << "the back wall nearer the light gets more";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GIEngineTest, LoadedProbeSetProjectsTheSky)
{
    const Hash128 probes = TestHash(0x14, 4);
    ASSERT_TRUE(WriteFixtureProbeSet(Folder(), probes, 3));
    GIDataStore store;
    ASSERT_TRUE(store.LoadProbeSetData(probes, Folder()));
    GIRuntimeManager host(2);
    host.CreateUpdateManager();
    HLRTManager& manager = *host.GetUpdateManager();
    ASSERT_TRUE(RegisterGIProbeSet(manager, probes, *store.FindProbeSet(probes)));
    const float sky[3] = {0.25f, 0.5f, 1.0f};
    host.SendEnvironment(sky);
    manager.Update();
    manager.Flush();
    const gikit::ProbeSet* set = manager.FindProbeSet(ToGuid(probes));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetOutput().size(), 3u * gikit::kProbeOutputFloats);
    for (int probe = 0; probe < 3; ++probe)
        for (int ch = 0; ch < 3; ++ch)
        {
            // A uniform sky of radiance L has the constant coefficient sqrt(4 pi) L and no others.
            EXPECT_NEAR(set->GetOutput()[size_t(probe) * 27 + size_t(ch) * 9], 3.5449077f * sky[ch], 1e-5f);
            EXPECT_EQ(set->GetOutput()[size_t(probe) * 27 + size_t(ch) * 9 + 1], 0.0f);
        }
}

TEST_F(GIEngineTest, SystemWithMalformedSolverDataIsNotRegistered)
{
    const Hash128 hash = TestHash(0x12, 3);
    AddSystem(hash, AddAtlas(8, TestHash(0xb1, 1)), 0, 0);
    ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 4, 4));
    // The material data names fewer albedo texels than the core's albedo size.
    gikit::SystemSolveData other = FixtureSolveData(2, 2);
    ASSERT_TRUE(WriteGISectionFile(Folder(), hash, kGIExtensionClusterAlbedo, gikit::EncodeClusterMaterialData(other)));
    GIDataStore store;
    ASSERT_TRUE(store.LoadSystemData(hash, Folder()));
    GIOutputTextures textures;
    GIRuntimeManager host(2);
    host.CreateUpdateManager();
    EXPECT_FALSE(RegisterGISystem(*host.GetUpdateManager(), textures, m_Mapping, hash, hash, *store.FindSystem(hash)));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
    // The kit's own reason reaches the engine log through the module's message hook.
    EXPECT_TRUE(m_Log.Contains("ClusterAlbedoWorkspaceMaterialData: corrupt data"));
    EXPECT_EQ(textures.RecordCount(), 0u);
    host.GetUpdateManager()->Flush();
    EXPECT_EQ(host.GetUpdateManager()->SystemCount(), 0u);
}
} // namespace
