/*
 * Checks which nodes end up in the caster lists of directional, spot and point lights, and that
 * splitting the work into ranges or jobs leaves the lists unchanged. SetUp() builds a CullResults
 * with its shadow record; a test then adds nodes, publishes them with UseNodes(), adds lights and
 * creates the light entries before culling. ScheduleShadowCasterCulling() creates the entries and
 * culls in one call, while some tests prepare an entry and step through its job by hand. Casters()
 * reads a finished list, so the fence must be synced or the job combined first. Nodes and bounds
 * survive a repeated SetUp(); results and lights do not.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A renderer with settable shadow casting, lightmap index and placement. Its own matrix and local
// box matter to the spot light test; the other tests cull by the bounds stored beside the node, so
// one instance can serve thousands of nodes at different places.
class CasterRenderer : public BaseRenderer
{
public:
    CasterRenderer(uint32_t castShadows, uint16_t lightmap) : BaseRenderer(1)
    {
        SetCastShadows(castShadows);
        SetLightmapIndex(lightmap);
        m_WorldMatrix.SetIdentity();
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    ~CasterRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
    void PlaceAt(const Vector3f& position) { m_WorldMatrix.SetTranslate(position); }
    void SetWorld(const Matrix4x4f& world, const AABB& local)
    {
        m_WorldMatrix = world;
        m_LocalAABB = local;
    }
};

// Culling results of a camera at the origin looking down -z (90 degrees, near 1, far 1000) with
// the shadow record filled from that frustum, one node list of test nodes and lights added by the
// tests.
class ShadowCasterCullingTest : public testing::Test
{
protected:
    // One renderer for each outcome: casts shadows without a lightmap, casts none, and casts with
    // lightmap index 3. The index 0xFFFF marks a renderer as not lightmapped.
    ShadowCasterCullingTest() : m_Caster(1, 0xFFFF), m_Silent(0, 0xFFFF), m_Lightmapped(1, 3) {}
    // Some tests call this again in a loop to start from new results. That destroys the previous
    // CullResults with its lights, entries and parameters, so UseNodes() and AddShadowedLight()
    // must follow each time, and references into the old results must not be kept.
    void SetUp() override
    {
        m_Results = std::make_unique<CullResults>();
        // Built with placement new in job memory aligned to 16 bytes. The test never frees it; the
        // pointer is handed to m_Results below.
        auto* data = new (SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCullData), 16)) ShadowCullData();
        data->worldToClip.SetPerspective(90.0f, 1.0f, 1.0f, 1000.0f);
        // Camera, shadow and culling matrices are the same here, so the planes and the inverse all
        // describe one frustum.
        data->shadowWorldToClip = data->worldToClip;
        data->cullingMatrix = data->worldToClip;
        InvertMatrix4x4Full(data->worldToClip, data->shadowClipToWorld);
        CalculateProjectionPlanes(data->worldToClip, data->shadowPlanes);
        // A layer plane at distance d has w = farPlaneBase + d. The far plane itself lies at d =
        // 1000, so taking 1000 off its w gives the base, about 0 for a camera at the origin.
        data->farPlaneBase = data->shadowPlanes[5].distance - 1000.0f;
        for (int i = 0; i < 6; ++i)
            data->cameraPlanes[i] = data->shadowPlanes[i];
        data->projectionNear = data->nearClip = 1.0f;
        data->projectionFar = data->farClip = data->shadowDistance = 1000.0f;
        data->shadowDistanceScale = 1.0f;
        data->fieldOfView = 90.0f;
        // Points into the same CullResults that holds the record, so the two stay valid together.
        data->cullingParameters = &m_Results->sceneCullingParameters;
        m_Results->shadowCullData = data;
    }
    void TearDown() override { m_Results.reset(); }

    // The bounds always reach 0.5 around the center and do not follow the renderer's matrix. A
    // test that needs both to agree, as for spot lights, has to call PlaceAt() with the same
    // center.
    void AddNode(CasterRenderer& renderer, const Vector3f& center, uint32_t layer = 0)
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = layer;
        m_Nodes.push_back(node);
        m_Bounds.push_back(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
    }
    // Stores raw pointers into the vectors, so it must come after the last AddNode(), and again
    // after each SetUp(), which starts with new parameters.
    void UseNodes()
    {
        m_Results->sceneCullingParameters.nodeLists[kDynamicNodeList] = {m_Bounds.data(), m_Nodes.data(),
                                                                         int32_t(m_Nodes.size())};
    }
    // A shadowed light of the type, looking down -z, at the position; its ActiveLight index.
    int AddShadowedLight(int32_t type, const Vector3f& position = Vector3f(0, 0, 0))
    {
        auto* light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        light->m_Type = type;
        light->m_Shadows.m_Type = 1;
        light->m_Range = 10.0f;
        // Negating x and z is a half turn around y: the local forward axis (0, 0, 1) becomes (0,
        // 0, -1), and the matrix is still a pure rotation.
        light->localToWorld.SetScale(Vector3f(-1, 1, -1));
        light->localToWorld.SetPosition(position);
        // Taken once rotation and position are both in place; moving the light later would leave
        // this inverse behind.
        InvertMatrix4x4Full(light->localToWorld, light->worldToLocal);
        ActiveLights& lights = m_Results->activeLights;
        lights.lights.push_back(ActiveLight());
        // This reference into the vector holds only until the next light is added, which is why
        // the method returns an index.
        ActiveLight& record = lights.lights.back();
        record.light = light;
        record.lightType = type;
        record.boundingSphere = Vector4f(position.x, position.y, position.z, light->m_Range);
        if (type == kLightDirectional)
            ++lights.directionalCount;
        const int index = int(lights.lights.size()) - 1;
        // The two sides link to each other: shadowedLights holds the index of the light, and the
        // light's record holds its slot in shadowedLights.
        lights.shadowedLights.push_back(index);
        record.shadowedLightIndex = int32_t(lights.shadowedLights.size()) - 1;
        return index;
    }
    // The entry number is the slot among the shadowed lights, not the index that
    // AddShadowedLight() returns.
    std::vector<int32_t> Casters(int entry, int list = kDynamicNodeList)
    {
        const IndexList& l = m_Results->shadowedLights[entry].casterLists[list];
        return std::vector<int32_t>(l.indices, l.indices + l.size);
    }

    CasterRenderer m_Caster;
    CasterRenderer m_Silent;
    CasterRenderer m_Lightmapped;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::unique_ptr<CullResults> m_Results;
};
} // namespace

TEST_F(ShadowCasterCullingTest, RenderingPathZeroOrNoLightsScheduleNothing)
{
    AddNode(m_Caster, Vector3f(0, 0, -10));
    UseNodes();
    AddShadowedLight(kLightDirectional);
    ASSERT_EQ(CreateShadowedLightEntries(*m_Results), 1);
    // The first call fails on a light count of 0, the second on rendering path 0. The entry exists
    // already, so the checks below show that neither call touched it.
    CullShadowCasters(0, m_Results->sceneCullingParameters, *m_Results);
    m_Results->sceneCullingParameters.renderingPath = 0;
    CullShadowCasters(1, m_Results->sceneCullingParameters, *m_Results);
    const ShadowedLight& entry = m_Results->shadowedLights[0];
    EXPECT_TRUE(entry.cullingFence.IsEmpty());
    EXPECT_EQ(entry.casterLists[kDynamicNodeList].indices, nullptr) << "the entry was not prepared";
    EXPECT_EQ(entry.lightCullingParameters.cullingPlaneCount, 0);
}

TEST_F(ShadowCasterCullingTest, EmptyNodeListsLeaveAnEmptyFence)
{
    // UseNodes() is not called, so both lights meet empty lists. Their planes are still set up,
    // but no job follows.
    AddShadowedLight(kLightDirectional);
    AddShadowedLight(kLightPoint, Vector3f(0, 0, -5));
    ScheduleShadowCasterCulling(*m_Results);
    ASSERT_EQ(m_Results->shadowedLightCount, 2);
    for (int i = 0; i < 2; ++i)
    {
        ShadowedLight& entry = m_Results->shadowedLights[i];
        EXPECT_GT(entry.lightCullingParameters.cullingPlaneCount, 0) << "prepared";
        EXPECT_TRUE(entry.cullingFence.IsEmpty());
        EXPECT_TRUE(IsFenceDone(entry.cullingFence));
        SyncFence(entry.cullingFence);
        for (const IndexList& list : entry.casterLists)
            EXPECT_EQ(list.size, 0);
    }
}

// The light's copy of the parameters: its caster planes, the record's values, the direction
// toward a directional light.
TEST_F(ShadowCasterCullingTest, TheLightsParametersComeFromTheShadowRecord)
{
    AddNode(m_Caster, Vector3f(0, 0, -10));
    UseNodes();
    m_Results->shadowCullData->cullingMask = 0x0Fu;
    // The light shines along -z, so the direction toward it is +z, the value expected below.
    const int light = AddShadowedLight(kLightDirectional);
    CreateShadowedLightEntries(*m_Results);
    ShadowedLight& entry = m_Results->shadowedLights[0];
    // SetupShadowCasterCulling() works on this copy, so the scene parameters, node lists included,
    // have to be copied in first.
    entry.lightCullingParameters = m_Results->sceneCullingParameters;
    // Set to a value that the setup must overwrite; otherwise the check for kLayerCullNone could
    // pass by default.
    entry.lightCullingParameters.layerCullMode = kLayerCullSphere;
    SetupShadowCasterCulling(m_Results->activeLights.lights[size_t(light)], *m_Results->shadowCullData,
                             entry.lightCullingParameters, entry);
    const SceneCullingParameters& params = entry.lightCullingParameters;
    EXPECT_EQ(params.cullingMask, 0x0Fu);
    EXPECT_EQ(params.layerCullMode, kLayerCullNone);
    EXPECT_EQ(params.lightDirection, Vector3f(0, 0, 1)) << "toward the light";
    // Of the frustum planes only the far one faces toward the light at +z; the near and side
    // planes face away and would wrongly cut off casters between the light and the view. The four
    // edges of the far plane give the remaining planes, parallel to the light.
    EXPECT_EQ(params.cullingPlaneCount, 5) << "the far plane and its four edges";
    EXPECT_EQ(entry.casterLists[kDynamicNodeList].capacity, 1);
}

// 5,000 nodes and two workers: two ranges of 2,500. The second range running first (the
// interleaving that would break a shared write position) still leaves every survivor in node order.
TEST_F(ShadowCasterCullingTest, RangesCompactInNodeOrderWhicheverRunsFirst)
{
    std::vector<int32_t> expected;
    for (int i = 0; i < 5000; ++i)
    {
        // At 90 degrees and distance 1000 the frustum is 1000 wide to each side, so the edge plane
        // lies at x = -1000. A box at -5000 is well outside it, while x from 0 to 99 is inside.
        const bool outside = i % 7 == 0; // beyond the far-left edge plane
        const bool silent = i % 5 == 0;
        AddNode(silent ? m_Silent : m_Caster, Vector3f(outside ? -5000.0f : float(i % 100), 0, -10));
        // Either reason alone removes a node, and multiples of 35 have both. That leaves 3,428 of
        // the 5,000, with gaps in both ranges.
        if (!outside && !silent)
            expected.push_back(i);
    }
    UseNodes();
    const int light = AddShadowedLight(kLightDirectional);
    CreateShadowedLightEntries(*m_Results);
    ShadowedLight& entry = m_Results->shadowedLights[0];
    entry.lightCullingParameters = m_Results->sceneCullingParameters;
    const ActiveLight& active = m_Results->activeLights.lights[size_t(light)];
    SetupShadowCasterCulling(active, *m_Results->shadowCullData, entry.lightCullingParameters, entry);
    ShadowCasterCullJob* job =
        CreateShadowCasterCullJob(entry, *m_Results->shadowCullData, active, kDynamicNodeList, 2);
    ASSERT_EQ(job->rangeCount, 2);
    EXPECT_EQ(job->ranges[0].start, 0);
    EXPECT_EQ(job->ranges[0].count, 2500);
    EXPECT_EQ(job->ranges[1].start, 2500);
    EXPECT_EQ(job->ranges[1].count, 2500);
    // Each range writes its own part, and only the combine step closes the gap between them, so it
    // must run last.
    CullShadowCastersJob(job, 1);
    CullShadowCastersJob(job, 0);
    CombineCasterRanges(job);
    EXPECT_EQ(Casters(0), expected);
}

// On the real job system the lists of several lights are culled in parallel; each equals the
// single-range result.
TEST_F(ShadowCasterCullingTest, TheJobSystemGivesEveryLightItsCastersInOrder)
{
    LogCapture log;
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    ASSERT_GT(GetJobWorkerCount(), 0);
    std::vector<int32_t> expected;
    for (int i = 0; i < 30000; ++i)
    {
        // 11 does not divide 7919, so this is true exactly when i is a multiple of 11.
        const bool outside = (i * 7919) % 11 == 0;
        AddNode(m_Caster, Vector3f(outside ? -5000.0f : float(i % 50), 0, -10));
        if (!outside)
            expected.push_back(i);
    }
    for (int round = 0; round < 5; ++round)
    {
        // Every fence of the previous round has been synced by now, so no job still uses the
        // results that this call destroys.
        SetUp();
        for (int l = 0; l < 3; ++l)
            AddShadowedLight(kLightDirectional);
        UseNodes();
        // The second list shares the arrays of the first, which makes six lists from three lights,
        // all with the same expected casters.
        m_Results->sceneCullingParameters.nodeLists[kSceneIntermediateNodeList] =
            m_Results->sceneCullingParameters.nodeLists[kDynamicNodeList];
        ScheduleShadowCasterCulling(*m_Results);
        ASSERT_EQ(m_Results->shadowedLightCount, 3);
        for (int l = 0; l < 3; ++l)
        {
            // Covers both lists of this light; the other lights may still be culling while these
            // are read.
            SyncFence(m_Results->shadowedLights[l].cullingFence);
            EXPECT_EQ(Casters(l), expected) << "light " << l;
            EXPECT_EQ(Casters(l, kSceneIntermediateNodeList), expected) << "light " << l;
        }
    }
    // TearDown() would destroy the results only after the engine has stopped, so they are released
    // here first.
    m_Results.reset();
    StopTestEngine();
}

// A baked light (baked index set, lightmapping 1) never lists lightmapped renderers when the
// camera excludes them; an area light always does.
TEST_F(ShadowCasterCullingTest, BakedLightsSkipLightmappedCastersAreaLightsDoNot)
{
    AddNode(m_Caster, Vector3f(0, 0, -10));
    AddNode(m_Lightmapped, Vector3f(1, 0, -10));
    AddNode(m_Caster, Vector3f(2, 0, -10));
    UseNodes();
    struct Case
    {
        int32_t type;
        int32_t bakedIndex;
        int32_t lightmapping;
        bool excludeFlag;
        std::vector<int32_t> expected;
    };
    // Only the first case meets every condition: baked index set, lightmapping 1, camera flag on
    // and not an area light. Each of the others changes one of these and so keeps node 1, the
    // lightmapped one.
    const Case cases[] = {
        {kLightDirectional, 0, 1, true, {0, 2}},    {kLightDirectional, -1, 1, true, {0, 1, 2}},
        {kLightDirectional, 0, 4, true, {0, 1, 2}}, {kLightDirectional, 0, 1, false, {0, 1, 2}},
        {kLightArea, 0, 1, true, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        // Starts with no lights, so the light of this case always takes entry 0.
        SetUp();
        UseNodes();
        m_Results->sceneCullingParameters.excludeLightmappedShadowCasters = c.excludeFlag;
        const int index = AddShadowedLight(kLightDirectional);
        SharedLightData& light = *m_Results->activeLights.lights[size_t(index)].light;
        light.m_BakedIndex = c.bakedIndex;
        light.m_Lightmapping = c.lightmapping;
        // Only the shared light data changes. The active record still says directional and was
        // counted as such, so the directional path picks it up.
        light.m_Type = c.type; // an area light through the same job
        EXPECT_EQ(ExcludesLightmappedCasters(m_Results->sceneCullingParameters, light),
                  c.expected.size() == 2);
        CreateShadowedLightEntries(*m_Results);
        CullShadowCasters(1, m_Results->sceneCullingParameters, *m_Results);
        SyncFence(m_Results->shadowedLights[0].cullingFence);
        EXPECT_EQ(Casters(0), c.expected) << "type " << c.type << " baked " << c.bakedIndex;
    }
}

// Local lights: a spot keeps the casters inside its frustum (near 0.0001, far = range), a point
// light those inside its sphere.
TEST_F(ShadowCasterCullingTest, LocalLightsKeepTheCastersInTheirVolumes)
{
    // The lights sit at (0, 0, -20) looking down -z, range 10.
    const Vector3f lightPosition(0, 0, -20);
    const Vector3f centers[] = {Vector3f(0, 0, -25), Vector3f(0, 0, -29), Vector3f(0, 0, -31.5f),
                                Vector3f(0, 8, -22), Vector3f(0, 0, -15), Vector3f(9, 0, -20)};
    std::vector<std::unique_ptr<CasterRenderer>> renderers;
    for (const Vector3f& center : centers)
    {
        renderers.push_back(std::make_unique<CasterRenderer>(1, 0xFFFF));
        // The spot test reads the renderer's own matrix, so the renderer has to stand where its
        // node's bounds are.
        renderers.back()->PlaceAt(center);
        AddNode(*renderers.back(), center);
    }
    UseNodes();
    const int spot = AddShadowedLight(kLightSpot, lightPosition);
    AddShadowedLight(kLightPoint, lightPosition);
    SharedLightData& spotLight = *m_Results->activeLights.lights[size_t(spot)].light;
    // The cotangent of half the angle: cot(45 degrees) = 1. The cone is then as wide to each side
    // as it is deep, so at 2 units ahead it reaches 2 up, far below node 3, whose box starts 7.5
    // up.
    spotLight.spotCotangent = 1.0f; // 90 degrees
    CreateShadowedLightEntries(*m_Results);
    // Handles entries 0 and 1, the spot and the point light, in the order in which they were
    // added.
    CullLocalShadowCasters(0, 2, false, *m_Results);
    for (int i = 0; i < 2; ++i)
        SyncFence(m_Results->shadowedLights[i].cullingFence);
    // Spot: in front within range (0, 1), not beyond 10 (2), not outside the cone (3), not behind (4),
    // not beside (5).
    EXPECT_EQ(Casters(0), (std::vector<int32_t>{0, 1}));
    // Point: every box that reaches within 10 of the light, in any direction; not the one 11.5
    // away (2).
    EXPECT_EQ(Casters(1), (std::vector<int32_t>{0, 1, 3, 4, 5}));
}

TEST_F(ShadowCasterCullingTest, TheCasterTestReadsFlagsLayersAndLayerDistances)
{
    // Calls the predicate directly, without lists or jobs. The node and the context carry over
    // from check to check, so each step changes one condition and later checks depend on what
    // earlier ones left set.
    CasterCullContext ctx;
    ShadowCullData& data = *m_Results->shadowCullData;
    ctx.cullData = &data;
    SceneNode node;
    node.renderer = &m_Caster;
    const AABB near(Vector3f(0, 0, -10), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB far(Vector3f(0, 0, -40), Vector3f(0.5f, 0.5f, 0.5f));
    // Layer 0 has no distance set, so a box 40 away passes.
    EXPECT_TRUE(IsShadowCasterNode(ctx, node, far));
    node.renderer = &m_Silent;
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, near)) << "casts no shadows";
    node.renderer = &m_Lightmapped;
    EXPECT_TRUE(IsShadowCasterNode(ctx, node, near));
    ctx.excludeLightmapped = true;
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, near)) << "lightmapped";
    node.renderer = nullptr;
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, near));
    node.renderer = &m_Caster;
    node.layer = 4;
    ctx.layerMask = ~(1u << 4);
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, near)) << "layer masked";
    // The mask is opened again so that the checks on layer 4 below reach its distance limit of 20.
    ctx.layerMask = ~0u;
    data.layerCullDistances[4] = 20.0f;
    EXPECT_TRUE(IsShadowCasterNode(ctx, node, near));
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, far)) << "beyond the layer's far plane";
    data.layerCullSpherical = true;
    EXPECT_FALSE(IsShadowCasterNode(ctx, node, far)) << "beyond the layer's sphere";
    // The center is exactly 20 from the camera and counts as inside. It lies straight up, outside
    // the view, so this test looks at the distance and not at the frustum.
    EXPECT_TRUE(IsShadowCasterNode(ctx, node, AABB(Vector3f(0, 20, 0), Vector3f(1, 1, 1))))
        << "on the sphere";
}

// The directional range job tests a node in one pass; it keeps exactly what the separate steps
// keep (FrustumCullNodeRange, then FilterShadowCasters), in every layer-cull mode.
TEST_F(ShadowCasterCullingTest, TheOnePassJobKeepsWhatTheSeparateStepsKeep)
{
    uint32_t seed = 11;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 3000; ++i)
    {
        // About a fifth of the nodes are silent, a fifth lightmapped and the rest plain casters.
        // The second draw happens only when the first does not pick m_Silent.
        CasterRenderer& renderer = next() % 5 == 0 ? m_Silent : next() % 4 == 0 ? m_Lightmapped : m_Caster;
        // Depth runs from 0 to almost 1200 while the far plane is at 1000, so some nodes fall
        // beyond it and the frustum step has something to drop.
        const Vector3f center(float(next() % 4000) / 10.0f - 200.0f, float(next() % 100) - 50.0f,
                              -float(next() % 12000) / 10.0f);
        AddNode(renderer, center, next() % 6);
        if (next() % 50 == 0)
            m_Nodes.back().flags = SceneNode::kRemovalPending;
    }
    ShadowCullData& data = *m_Results->shadowCullData;
    data.layerCullDistances[1] = 300.0f;
    data.layerCullDistances[4] = 80.0f;
    for (int mode : {int(kLayerCullNone), int(kLayerCullFarPlane), int(kLayerCullSphere)})
    {
        for (bool spherical : {false, true})
        {
            SetUp();
            ShadowCullData& cd = *m_Results->shadowCullData;
            cd.layerCullDistances[1] = 300.0f;
            cd.layerCullDistances[4] = 80.0f;
            cd.layerCullSpherical = spherical;
            // The camera masks out layer 5 and the light layer 2, so a cull that looked at only
            // one of the two masks would keep too much.
            cd.cullingMask = ~(1u << 5);
            UseNodes();
            m_Results->sceneCullingParameters.excludeLightmappedShadowCasters = true;
            const int index = AddShadowedLight(kLightDirectional);
            SharedLightData& light = *m_Results->activeLights.lights[size_t(index)].light;
            light.m_BakedIndex = 0;
            light.m_Lightmapping = 1;
            light.m_CullingMask.m_Bits = ~(1u << 2);
            CreateShadowedLightEntries(*m_Results);
            ShadowedLight& entry = m_Results->shadowedLights[0];
            entry.lightCullingParameters = m_Results->sceneCullingParameters;
            const ActiveLight& active = m_Results->activeLights.lights[size_t(index)];
            SetupShadowCasterCulling(active, cd, entry.lightCullingParameters, entry);
            SceneCullingParameters& params = entry.lightCullingParameters;
            // Set after SetupShadowCasterCulling(), which resets the mode to kLayerCullNone.
            params.layerCullMode = mode;
            // A light's caster planes have no far plane: the far-plane cull measures along the
            // camera's, as the distances below do (it read whatever plane 5 held before).
            params.cullingPlanes[5] = cd.shadowPlanes[5];
            // Layer 3 is cut at 150. The other layers get 0, no limit, in sphere mode, and
            // otherwise base + 1000, which is the far plane itself. Layers 1 and 4 have their
            // limits in the shadow record, so both sets of layer distances take part.
            for (int l = 0; l < 32; ++l)
                params.layerCullDistances[l] = mode == kLayerCullSphere
                                                   ? (l == 3 ? 150.0f : 0.0f)
                                                   : cd.farPlaneBase + (l == 3 ? 150.0f : 1000.0f);

            // Zero workers give a single range, so the comparison is about the tests on each node
            // and not about splitting.
            ShadowCasterCullJob* job = CreateShadowCasterCullJob(entry, cd, active, kDynamicNodeList, 0);
            ASSERT_EQ(job->rangeCount, 1);
            CullShadowCastersJob(job, 0);
            CombineCasterRanges(job);
            const std::vector<int32_t> fused = Casters(0);

            std::vector<int32_t> separate(m_Nodes.size());
            IndexList output{separate.data(), 0, int32_t(separate.size())};
            NodeListCullRange range{0, int32_t(m_Nodes.size()), int32_t(m_Nodes.size())};
            FrustumCullNodeRange(params, m_Bounds.data(), m_Nodes.data(), range, output);
            // The number of nodes that passed the frustum step is read back from range.count,
            // which held the full node count before the call.
            IndexList view{separate.data(), range.count, range.count};
            CasterCullContext ctx;
            ctx.cullData = &cd;
            ctx.excludeLightmapped = true;
            // The same two masks joined by hand: layers 2 and 5 are out.
            ctx.layerMask = cd.cullingMask & light.m_CullingMask.m_Bits;
            FilterShadowCasters(ctx, m_Nodes.data(), m_Bounds.data(), view);
            // The filter shortens the list in place and leaves old indices behind the new end;
            // they are cut off before the vectors are compared.
            separate.resize(size_t(view.size));
            EXPECT_EQ(fused, separate) << "mode " << mode << " spherical " << spherical;
            EXPECT_FALSE(fused.empty());
        }
    }
}

// A long thin caster beside the spot's cone, parallel to its right side: its world box reaches
// into the spot frustum, its own box taken into its own space lies outside the right plane.
TEST_F(ShadowCasterCullingTest, TheSpotTestUsesTheRenderersOwnBounds)
{
    const Vector3f lightPosition(0, 0, -20);
    CasterRenderer inside(1, 0xFFFF), beside(1, 0xFFFF);
    inside.PlaceAt(Vector3f(0, 0, -25));
    // A rod of length 10 along (1, 0, -1) / sqrt(2), one unit in x outside the cone's right side
    // (x = distance ahead of the light).
    Matrix4x4f world;
    // The turn by 45 degrees around y takes the rod's x axis to (1, 0, -1) / sqrt(2), so it gains
    // as much depth as width and never comes closer to the cone's side. The gap is 1 / sqrt(2),
    // about 0.707, against a half thickness of 0.1.
    world.SetTR(Vector3f(6, 0, -25), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 4.0f));
    beside.SetWorld(world, AABB(Vector3f(0, 0, 0), Vector3f(5.0f, 0.1f, 0.1f)));
    AddNode(inside, Vector3f(0, 0, -25));
    // Added by hand because AddNode() always gives bounds of 0.5, while this node needs the real
    // world box of the turned rod.
    SceneNode node;
    node.renderer = &beside;
    m_Nodes.push_back(node);
    // Both x and z reach 5 * 0.7071 + 0.1 * 0.7071, about 3.61. The world box thus has a corner at
    // x = 2.39 and 8.61 ahead of the light, well inside the cone, so a test on world bounds alone
    // would keep the rod.
    const float half = (5.0f + 0.1f) * 0.70710678f;
    m_Bounds.push_back(AABB(Vector3f(6, 0, -25), Vector3f(half, 0.1f, half)));
    UseNodes();
    const int spot = AddShadowedLight(kLightSpot, lightPosition);
    m_Results->activeLights.lights[size_t(spot)].light->spotCotangent = 1.0f;
    CreateShadowedLightEntries(*m_Results);
    CullLocalShadowCasters(0, 1, false, *m_Results);
    SyncFence(m_Results->shadowedLights[0].cullingFence);
    EXPECT_EQ(Casters(0), (std::vector<int32_t>{0}));
}
