#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <deque>
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/ShadowCascadeJob.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapPreparation.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A camera at the origin looking down -z (60 degrees, aspect 1, near 0.3, far 100, shadow
// distance 50) and a light; casters are added as entries with their bounds, as the gathering
// step leaves them.
class ShadowCascadeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        // Straight down: x stays x, y becomes +z, forward -y.
        m_Light->m_Type = kLightDirectional;
        m_Light->localToWorld.SetPositionAndOrthoNormalBasis(Vector3f(0, 10, 0), Vector3f(1, 0, 0),
                                                             Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        InvertMatrix4x4Full(m_Light->localToWorld, m_Light->worldToLocal);

        ShadowCullData& cd = m_Data;
        cd.cameraToWorld = Matrix4x4f::identity;
        cd.viewDirection = Vector3f(0, 0, -1);
        cd.worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        cd.shadowWorldToClip = cd.worldToClip;
        cd.standardProjection = cd.worldToClip;
        InvertMatrix4x4Full(cd.worldToClip, cd.shadowClipToWorld);
        cd.fieldOfView = 60.0f;
        cd.aspect = 1.0f;
        cd.projectionNear = cd.nearClip = 0.3f;
        cd.projectionFar = cd.farClip = 100.0f;
        SetShadowDistance(50.0f);
    }
    void TearDown() override
    {
        if (m_Header != nullptr)
            ReleaseShadowMapJobHeader(m_Header);
        ThreadSharedObject::Release(m_Light, kMemRenderer);
    }
    void SetShadowDistance(float distance)
    {
        ShadowCullData& cd = m_Data;
        cd.shadowDistance = distance;
        cd.shadowDistanceScale = distance / cd.projectionFar;
        CalculateProjectionPlanes(cd.worldToClip, cd.shadowPlanes);
        cd.farPlaneBase = cd.shadowPlanes[5].distance - cd.farClip;
        for (int i = 0; i < 6; ++i)
            cd.cameraPlanes[i] = cd.shadowPlanes[i];
        cd.shadowPlanes[5].distance = cd.farPlaneBase + distance;
    }
    // The header for `cascades` cascades (split 1/3 for two) on a map of the size, fit 0 or 1.
    ShadowMapJobHeader& MakeHeader(int cascades, int32_t projection, int width, int height)
    {
        m_Header = CreateShadowMapJobHeader(m_Data, m_Light, &m_Receivers);
        ShadowQuality quality;
        quality.shadowCascades = cascades;
        CalculateShadowCascadeSplits(*m_Header, m_Light->m_Type, quality, true);
        m_Header->projection = projection;
        m_Header->stableProjection = m_Data.standardProjection;
        m_Header->stableCameraToWorld = m_Data.cameraToWorld;
        m_Header->width = width;
        m_Header->height = height;
        m_Header->nearPlaneOffset = 0.0f;
        TakeShadowLightValues(*m_Header);
        return *m_Header;
    }
    void AddCaster(const Vector3f& center, const Vector3f& extent = Vector3f(0.5f, 0.5f, 0.5f))
    {
        m_Bounds.push_back(AABB(center, extent));
        ShadowCasterEntry entry;
        entry.worldBounds = &m_Bounds.back();
        entry.nodeIndex = int32_t(m_Header->casters.size());
        m_Header->casters.push_back(entry);
        m_Header->casterBounds.Encapsulate(MinMaxAABB(m_Bounds.back()));
    }

    SharedLightData* m_Light = nullptr;
    ShadowCullData m_Data;
    MinMaxAABB m_Receivers{Vector3f(-50, -1, -60), Vector3f(50, 1, 0)};
    ShadowMapJobHeader* m_Header = nullptr;
    std::deque<AABB> m_Bounds;
};

Vector3f MapPoint(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(p, out);
    return out;
}
} // namespace

TEST(ShadowCascadeMatrices, ReversedDepthNegatesTheClipZRow)
{
    Matrix4x4f projection;
    for (int i = 0; i < 16; ++i)
        projection[i] = float(i + 1);
    Matrix4x4f out;
    ApplyReversedDepth(false, projection, out);
    EXPECT_TRUE(CompareApproximately(out, projection, 0.0f));
    ApplyReversedDepth(true, projection, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], (i == 2 || i == 6 || i == 10 || i == 14) ? -projection[i] : projection[i]) << i;
}

// The stable fit at 60 degrees pushes the sphere forward by f = 0.4 x (1 - 60 / 180) = 0.2667 and
// scales the shadowed depth by (f + sqrt(f^2 + c^2 (1 - 2f))) / c^2, c the far corner's distance
// over the far plane.
TEST_F(ShadowCascadeTest, TheStableFitDepthScaleAtSixtyDegrees)
{
    const float f = GetShadowSphereForwardFactor(false, 60.0f);
    EXPECT_NEAR(f, 0.2667f, 1e-4f);
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    const float c = std::sqrt(1.0f + 2.0f * t * t);
    const float expected = (f + std::sqrt(f * f + c * c * (1.0f - 2.0f * f))) / (c * c);
    EXPECT_NEAR(CalculateCascadeDepthScale(1, m_Data.standardProjection, m_Data), expected, 1e-4f);
    EXPECT_NEAR(expected, 0.7128f, 1e-3f);
    EXPECT_EQ(CalculateCascadeDepthScale(0, m_Data.standardProjection, m_Data), 1.0f) << "close fit";
}

TEST_F(ShadowCascadeTest, AShadowDistanceBelowTheNearPlaneDisablesEveryCascade)
{
    SetShadowDistance(0.1f);
    for (bool reversed : {false, true})
    {
        if (m_Header != nullptr)
            ReleaseShadowMapJobHeader(m_Header);
        ShadowMapJobHeader& header = MakeHeader(4, 1, 2048, 2048);
        header.reversedDepth = reversed;
        AddCaster(Vector3f(0, 0, -5));
        FitShadowMapCascades(header);
        ASSERT_EQ(header.currentCascade, 4);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FALSE(header.cascades[k].enabled) << k;
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(header.cascadeMatrices[k][i], (reversed && i == 14) ? 1.0f : 0.0f) << k << " " << i;
            EXPECT_EQ(header.splitSpheres[k].x, 0.0f);
            EXPECT_EQ(header.splitSpheres[k].w, 1e18f);
        }
    }
}

// Two cascades on a 2048 x 1024 map: tiles of 1024 x 1024, cascade 0 in the left half of the
// atlas, cascade 1 in the right half.
TEST_F(ShadowCascadeTest, TwoCascadesShareTheAtlasSideBySide)
{
    ShadowMapJobHeader& header = MakeHeader(2, 1, 2048, 1024);
    AddCaster(Vector3f(0, 0, -2));
    AddCaster(Vector3f(0, 0, -45));
    FitShadowMapCascades(header);
    EXPECT_EQ(header.atlasColumns, 2);
    EXPECT_EQ(header.atlasRows, 1);
    EXPECT_EQ(header.cascadeWidth, 1024);
    EXPECT_EQ(header.cascadeHeight, 1024);
    for (int k = 0; k < 2; ++k)
    {
        const ShadowCascadeInfo& cascade = header.cascades[k];
        ASSERT_TRUE(cascade.enabled) << k;
        EXPECT_NEAR(header.splitSpheres[k].w, cascade.sphereRadius * cascade.sphereRadius, 1e-2f);
        // Points of the cascade's sphere map into its tile.
        for (const Vector3f& offset : {Vector3f(0, 0, 0), Vector3f(0.9f, 0, 0), Vector3f(-0.9f, 0, 0),
                                       Vector3f(0, 0, 0.9f), Vector3f(0, 0, -0.9f)})
        {
            const Vector3f p =
                MapPoint(header.cascadeMatrices[k], cascade.sphereCenter + offset * cascade.sphereRadius);
            EXPECT_GE(p.x, 0.5f * k - 1e-4f) << k;
            EXPECT_LE(p.x, 0.5f * (k + 1) + 1e-4f) << k;
            EXPECT_GE(p.y, -1e-4f);
            EXPECT_LE(p.y, 1.0f + 1e-4f);
        }
        EXPECT_NEAR(MapPoint(header.cascadeMatrices[k], cascade.sphereCenter).x, 0.25f + 0.5f * k, 0.01f);
        EXPECT_GT(cascade.texelSizeX, 0.0f);
    }
    EXPECT_LT(header.cascades[0].sliceFar, header.cascades[1].sliceFar);
    // The near caster shadows cascade 0; the far one lies outside cascade 0's sphere.
    EXPECT_NE(header.casters[0].cascadeMask & 1u, 0u);
    EXPECT_EQ(header.casters[1].cascadeMask & 1u, 0u);
    EXPECT_NE(header.casters[1].cascadeMask & 2u, 0u);
}

// The close fit: a slice that misses the receivers gets no cascade; one cascade keeps every mask 1.
TEST_F(ShadowCascadeTest, TheCloseFitNeedsReceiversInTheSlice)
{
    {
        ShadowMapJobHeader& header = MakeHeader(1, 0, 1024, 1024);
        AddCaster(Vector3f(0, 0, -5));
        AddCaster(Vector3f(30, 0, -200));
        FitShadowMapCascades(header);
        ASSERT_TRUE(header.cascades[0].enabled);
        EXPECT_EQ(header.casters[0].cascadeMask, 1u);
        EXPECT_EQ(header.casters[1].cascadeMask, 1u);
        EXPECT_NE(header.cascadeMatrices[0][0], 0.0f);
        // Receivers on the ground before the camera map into the map.
        const Vector3f p = MapPoint(header.cascadeMatrices[0], Vector3f(0, 0, -10));
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 1.0f);
        ReleaseShadowMapJobHeader(m_Header);
        m_Header = nullptr;
    }
    m_Receivers = MinMaxAABB(Vector3f(-5, -1, 10), Vector3f(5, 1, 20)); // behind the camera
    ShadowMapJobHeader& header = MakeHeader(1, 0, 1024, 1024);
    AddCaster(Vector3f(0, 0, -5));
    FitShadowMapCascades(header);
    EXPECT_FALSE(header.cascades[0].enabled);
    EXPECT_EQ(header.cascadeMatrices[0][0], 0.0f);
}

// A point light with range 5 and near plane 0.2: near max(0.2, min(0.05, 0.1)) = 0.2, far 5.05;
// with near plane 0.01 and range 50 the near is 0.1.
TEST_F(ShadowCascadeTest, PointLightFacesAndTheirClipDistances)
{
    EXPECT_FLOAT_EQ(GetLocalShadowNearPlane(0.2f, 5.0f), 0.2f);
    EXPECT_FLOAT_EQ(GetLocalShadowNearPlane(0.01f, 50.0f), 0.1f);
    m_Light->m_Type = kLightPoint;
    m_Light->m_Range = 5.0f;
    m_Light->m_Shadows.m_NearPlane = 0.2f;
    ShadowMapJobHeader& header = MakeHeader(1, 1, 512, 512);
    AddCaster(Vector3f(0, 8, 0));
    FitShadowMapCascades(header);
    const Vector3f looks[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                               Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    for (int f = 0; f < 6; ++f)
    {
        const Matrix4x4f& p = header.faceProjections[f];
        EXPECT_NEAR(p[14] / (p[10] - 1.0f), 0.2f, 1e-4f) << f;
        EXPECT_NEAR(p[14] / (p[10] + 1.0f), 5.05f, 1e-3f) << f;
        EXPECT_EQ(header.faceDirections[f], looks[f]) << f;
        // One unit along the face's direction from the light is one unit down the view's -z.
        const Vector3f v = header.faceViews[f].MultiplyPoint3(header.lightPosition + looks[f]);
        EXPECT_NEAR(v.z, -1.0f, 1e-5f) << f;
        EXPECT_NEAR(v.x, 0.0f, 1e-5f) << f;
        EXPECT_NEAR(v.y, 0.0f, 1e-5f) << f;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(header.cascadeMatrices[k][0], 0.0f);
}

// A spot light's matrix maps the point straight ahead to the middle of the map.
TEST_F(ShadowCascadeTest, TheSpotMatrixLooksDownTheLightsAxis)
{
    m_Light->m_Type = kLightSpot;
    m_Light->m_Range = 20.0f;
    m_Light->spotCotangent = 1.0f;
    ShadowMapJobHeader& header = MakeHeader(1, 1, 512, 512);
    AddCaster(Vector3f(0, 0, 0));
    FitShadowMapCascades(header);
    const Vector3f ahead = MapPoint(header.cascadeMatrices[0], Vector3f(0, 5, 0));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_LT(ahead.z, 1.0f);
    const Vector3f corner = MapPoint(header.cascadeMatrices[0], Vector3f(5, 5, 5));
    EXPECT_NEAR(corner.x, 1.0f, 1e-4f) << "90 degrees: the edge of the map at 45 degrees";
}

TEST_F(ShadowCascadeTest, NoCastersLeaveTheMatricesZero)
{
    ShadowMapJobHeader& header = MakeHeader(4, 1, 2048, 2048);
    header.reversedDepth = true;
    FitShadowMapCascades(header);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FALSE(header.cascades[k].enabled);
        EXPECT_EQ(header.cascadeMatrices[k][14], 1.0f);
        EXPECT_EQ(header.cascadeMatrices[k][0], 0.0f);
    }
    EXPECT_EQ(header.currentCascade, 0) << "nothing fitted";
}

namespace
{
struct HeldCascadeJob
{
    ShadowMapJobHeader* header = nullptr;
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> finished{false};
};
void WaitAtGate(void* data)
{
    auto* held = static_cast<HeldCascadeJob*>(data);
    while (!held->gateOpen.load())
        std::this_thread::yield();
}
void RunCascadeJob(void* data)
{
    auto* held = static_cast<HeldCascadeJob*>(data);
    ShadowMapCascadeJob(held->header);
    held->finished.store(true);
}
} // namespace

// The holder that drops the last reference while the cascade job still runs (held at a gate by a
// job it depends on) waits for the job before the header's memory goes.
TEST_F(ShadowCascadeTest, DroppingTheLastReferenceWaitsForTheCascadeJob)
{
    LogCapture log;
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    ASSERT_GT(GetJobWorkerCount(), 0);
    ShadowMapJobHeader& header = MakeHeader(4, 1, 2048, 2048);
    AddCaster(Vector3f(0, 0, -5));
    HeldCascadeJob held;
    held.header = &header;
    JobFence gate;
    ScheduleJob(gate, &WaitAtGate, &held, kJobScheduleImmediate);
    ScheduleJobDepends(header.cascadeFence, &RunCascadeJob, &held, gate, kJobScheduleImmediate);
    std::thread opener(
        [&held]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.gateOpen.store(true);
        });
    ReleaseShadowMapJobHeader(m_Header);
    m_Header = nullptr;
    EXPECT_TRUE(held.finished.load()) << "the header outlived its job";
    opener.join();
    SyncFence(gate);
    StopTestEngine();
}
