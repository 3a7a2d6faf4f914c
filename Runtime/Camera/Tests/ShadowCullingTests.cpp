#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

namespace
{
// A camera test with one quality level whose shadow values the test sets.
class ShadowCullDataTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        SetLevel(QualitySetting());
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroyObjectImmediate(m_Quality);
        CameraTest::TearDown();
    }
    void SetLevel(const QualitySetting& level)
    {
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        levels.resize_initialized(1, level);
        m_Quality->SetLevels(levels);
    }
    Camera* PerspectiveCamera(float fov = 60.0f, float nearClip = 0.3f, float farClip = 100.0f)
    {
        Camera* camera = AddedCamera();
        camera->SetFieldOfView(fov);
        camera->SetNear(nearClip);
        camera->SetFar(farClip);
        return camera;
    }
    ShadowCullData Setup(Camera& camera)
    {
        ShadowCullData data;
        SetupShadowCullData(camera, nullptr, -1, m_Scene, data);
        return data;
    }

    QualitySettings* m_Quality = nullptr;
    SceneCullingParameters m_Scene;
};

bool IsFinitePlane(const Plane& p)
{
    return std::isfinite(p.normal.x) && std::isfinite(p.normal.y) && std::isfinite(p.normal.z) &&
           std::isfinite(p.distance);
}

Vector3f Unproject(const Matrix4x4f& clipToWorld, float x, float y, float z)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(x, y, z, 1.0f));
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// A 90-degree square frustum at the origin looking down -z, near 1, far 10.
struct TestFrustum
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
    TestFrustum()
    {
        worldToClip.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
        InvertMatrix4x4Full(worldToClip, clipToWorld);
        CalculateProjectionPlanes(worldToClip, planes);
    }
};
constexpr bool kNoSkip[6] = {false, false, false, false, false, false};
} // namespace

TEST_F(ShadowCullDataTest, TheCloseFitHasNoShadowSphere)
{
    QualitySetting level;
    level.shadowProjection = 0;
    level.shadowDistance = 40.0f;
    SetLevel(level);
    const ShadowCullData data = Setup(*PerspectiveCamera());
    EXPECT_FALSE(data.hasShadowSphere);
    EXPECT_EQ(data.shadowSphereRadius, 1e15f);
    EXPECT_EQ(data.shadowSphereRadiusSq, 1e15f * 1e15f);
    EXPECT_EQ(data.shadowSphereCenter, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(data.shadowDistance, 40.0f);
}

// The stable-fit sphere moves forward by f x the shadow distance and shrinks by (1 - f).
TEST_F(ShadowCullDataTest, TheStableFitSphereFollowsTheFieldOfView)
{
    struct Case
    {
        float fov;
        bool orthographic;
        float f;
    };
    const Case cases[] = {{180.0f, false, 0.0f},
                          {200.0f, false, 0.0f},
                          {60.0f, false, 0.4f * (2.0f / 3.0f)},
                          {60.0f, true, 0.4f},
                          {0.0f, false, 0.4f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GetShadowSphereForwardFactor(c.orthographic, c.fov), c.f, 1e-6f) << c.fov;
        Vector3f center(0, 0, 0);
        float radius = 0.0f;
        ASSERT_TRUE(CalculateShadowSphere(1, c.orthographic, c.fov, 50.0f, Vector3f(1, 2, 3),
                                          Vector3f(0, 0, 1), center, radius));
        EXPECT_NEAR(radius, 50.0f * (1.0f - c.f), 1e-4f);
        EXPECT_NEAR(center.z, 3.0f + 50.0f * c.f, 1e-4f);
        EXPECT_FLOAT_EQ(center.x, 1.0f);
    }

    QualitySetting level;
    level.shadowDistance = 30.0f;
    SetLevel(level);
    Camera* camera = PerspectiveCamera(60.0f);
    SetPosition(*camera->GetGameObjectPtr()->GetTransform(), Vector3f(0, 5, 0));
    const ShadowCullData data = Setup(*camera);
    ASSERT_TRUE(data.hasShadowSphere);
    const float f = 0.4f * (2.0f / 3.0f);
    EXPECT_NEAR(data.viewDirection.z, 1.0f, 1e-5f) << "the camera looks along its transform's +z";
    EXPECT_NEAR(data.shadowSphereCenter.y, 5.0f, 1e-4f);
    EXPECT_NEAR(data.shadowSphereCenter.z, 30.0f * f, 1e-4f);
    EXPECT_NEAR(data.shadowSphereRadius, 30.0f * (1.0f - f), 1e-4f);
    EXPECT_NEAR(data.shadowSphereRadiusSq, data.shadowSphereRadius * data.shadowSphereRadius, 1e-2f);
}

TEST_F(ShadowCullDataTest, AnObliqueProjectionFallsBackToTheStandardPerspective)
{
    Camera* camera = PerspectiveCamera(60.0f, 0.5f, 50.0f);
    {
        const ShadowCullData plain = Setup(*camera);
        EXPECT_TRUE(CompareApproximately(plain.shadowWorldToClip, plain.worldToClip));
    }
    // A near plane tilted by x: the far corners no longer continue the near corners' rays.
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    oblique[2] += 0.5f;
    camera->SetProjectionMatrix(oblique);
    const ShadowCullData data = Setup(*camera);
    EXPECT_FALSE(CompareApproximately(data.worldToClip, data.shadowWorldToClip));
    Matrix4x4f standard;
    standard.SetPerspective(60.0f, camera->GetAspect(), 0.5f, 50.0f);
    const Matrix4x4f expected = standard * camera->GetWorldToCameraMatrix();
    EXPECT_TRUE(CompareApproximately(data.shadowWorldToClip, expected, 1e-4f));
    Matrix4x4f roundTrip;
    MultiplyMatrices4x4(data.shadowWorldToClip, data.shadowClipToWorld, roundTrip);
    EXPECT_TRUE(CompareApproximately(roundTrip, Matrix4x4f::identity, 1e-4f));
}

// The edges of an orthographic view are parallel, not rays from the camera: it keeps its matrix
// (a perspective in its place would bound the wrong region for every caster plane).
TEST_F(ShadowCullDataTest, AnOrthographicCameraKeepsItsOwnMatrix)
{
    Camera* camera = PerspectiveCamera(60.0f, 0.5f, 50.0f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    const ShadowCullData data = Setup(*camera);
    EXPECT_TRUE(data.isOrthographic);
    EXPECT_TRUE(CompareApproximately(data.shadowWorldToClip, data.worldToClip));
    // The side planes stay five units from the axis at every depth.
    EXPECT_NEAR(data.shadowPlanes[2].GetDistanceToPoint(Vector3f(0, -5, 40)), 0.0f, 1e-3f);
}

// The far plane sits at the shadow distance in shadowPlanes and at the far clip in cameraPlanes;
// a box is in shadow range within the sphere (stable fit) or in front of that far plane.
TEST_F(ShadowCullDataTest, TheFarPlanesAndTheShadowRange)
{
    QualitySetting level;
    level.shadowDistance = 20.0f;
    level.shadowProjection = 0;
    SetLevel(level);
    ShadowCullData data = Setup(*PerspectiveCamera(60.0f, 0.3f, 100.0f));
    EXPECT_NEAR(data.shadowPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 20)), 0.0f, 1e-3f);
    EXPECT_NEAR(data.cameraPlanes[5].GetDistanceToPoint(Vector3f(0, 0, 100)), 0.0f, 1e-3f);
    EXPECT_NEAR(data.farPlaneBase, data.shadowPlanes[5].distance - 20.0f, 1e-5f);
    EXPECT_FLOAT_EQ(data.shadowDistanceScale, 20.0f / 100.0f);
    EXPECT_TRUE(IsInShadowRange(data, AABB(Vector3f(0, 0, 21), Vector3f(1.5f, 1.5f, 1.5f))));
    EXPECT_FALSE(IsInShadowRange(data, AABB(Vector3f(0, 0, 22), Vector3f(1, 1, 1))));

    data.hasShadowSphere = true;
    data.shadowSphereCenter = Vector3f(0, 0, 10);
    data.shadowSphereRadius = 5.0f;
    data.shadowSphereRadiusSq = 25.0f;
    EXPECT_TRUE(IsInShadowRange(data, AABB(Vector3f(0, 0, 16), Vector3f(1.5f, 1.5f, 1.5f))));
    EXPECT_FALSE(IsInShadowRange(data, AABB(Vector3f(0, 0, 17), Vector3f(1, 1, 1))));
}

TEST(ShadowCasterCullPlanes, APointLightInsideGivesTheSixPlanesAndNoEdge)
{
    const TestFrustum frustum;
    ShadowCasterPlanes out;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    2, Vector3f(0.2f, -0.1f, -5.0f), out, kNoSkip);
    ASSERT_EQ(out.count, 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(out.planes[i].normal, frustum.planes[i].normal) << i;
        EXPECT_EQ(out.planes[i].distance, frustum.planes[i].distance) << i;
    }
}

TEST(ShadowCasterCullPlanes, APlaneBehindAPointLightMovesOntoIt)
{
    const TestFrustum frustum;
    ShadowCasterPlanes out;
    // 0.005 outside the left plane: the plane is kept, moved onto the light, and not used for edges.
    const Vector3f n = frustum.planes[0].normal;
    const Vector3f onLeft(-5.0f, 0.0f, -5.0f);
    const Vector3f light = onLeft - n * 0.005f;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    2, light, out, kNoSkip);
    ASSERT_EQ(out.count, 6);
    EXPECT_NEAR(out.planes[0].GetDistanceToPoint(light), 0.0f, 1e-5f);
}

// A point light on the line of a frustum edge whose two planes face it differently spans no plane
// with that edge: the candidate is dropped, the other planes stay finite.
TEST(ShadowCasterCullPlanes, APointLightOnAnEdgeLineGivesOnlyFinitePlanes)
{
    TestFrustum frustum;
    // Left plane widened (the light is in front of it), bottom plane narrowed (behind it), so the
    // left-bottom edge is a silhouette edge; the light sits on that edge's near end.
    frustum.planes[0].distance += 1.0f;
    frustum.planes[2].distance -= 1.0f;
    const Vector3f light = Unproject(frustum.clipToWorld, -1, -1, -1);
    ShadowCasterPlanes out;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    2, light, out, kNoSkip);
    ASSERT_GT(out.count, 0);
    for (int i = 0; i < out.count; ++i)
        EXPECT_TRUE(IsFinitePlane(out.planes[i])) << "plane " << i;
    // Left, right, top, near and far face the light, bottom does not; the silhouette edges
    // bottom-right and far-bottom give planes, the left-bottom edge through the light none.
    EXPECT_EQ(out.count, 7);
}

// A directional light along the view direction: only the far plane's normal points against it,
// and each of the far plane's four edges separates it from a side plane that does not face.
TEST(ShadowCasterCullPlanes, ADirectionalLightAlongTheViewGivesTheFarPlaneAndItsEdges)
{
    const TestFrustum frustum;
    const Vector3f dir(0, 0, -1);
    ShadowCasterPlanes out;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    1, dir, out, kNoSkip);
    ASSERT_EQ(out.count, 5);
    EXPECT_EQ(out.planes[0].normal, frustum.planes[5].normal);
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_NEAR(Dot(out.planes[i].normal, dir), 0.0f, 1e-5f) << "edge planes contain the light direction";
        EXPECT_NEAR(Magnitude(out.planes[i].normal), 1.0f, 1e-5f);
    }
    // The far-left edge (x = -10 at z = -10) gives the plane x >= -10.
    EXPECT_NEAR(out.planes[1].normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(out.planes[1].distance, 10.0f, 1e-3f);

    // Skipping the far plane drops it and every edge that starts from it.
    const bool skipFar[6] = {false, false, false, false, false, true};
    ShadowCasterPlanes skipped;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    1, dir, skipped, skipFar);
    EXPECT_EQ(skipped.count, 0);
}

// A side plane between two neighbours that face differently: with its flag set its own edges go,
// the edge from its neighbour to it stays (only the first plane's flag counts).
TEST(ShadowCasterCullPlanes, OnlyTheFirstPlanesSkipFlagSuppressesAnEdge)
{
    const TestFrustum frustum;
    // Light travelling toward +x: the left plane (normal leaning +x) does not face it, the right does.
    const Vector3f dir(1, 0, 0);
    ShadowCasterPlanes all;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    1, dir, all, kNoSkip);
    bool skipBottom[6] = {false, false, true, false, false, false};
    ShadowCasterPlanes skipped;
    CalculateShadowCasterCullPlanes(false, frustum.planes, frustum.clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f,
                                    1, dir, skipped, skipBottom);
    // Only the right plane faces the light. Silhouette edges: bottom -> right, right -> top,
    // near-right and far-right; skipping bottom drops the first alone.
    const bool bottomFaces = Dot(frustum.planes[2].normal, dir) < 0.0f;
    const bool rightFaces = Dot(frustum.planes[1].normal, dir) < 0.0f;
    ASSERT_FALSE(bottomFaces);
    ASSERT_TRUE(rightFaces);
    EXPECT_EQ(all.count, 5);
    EXPECT_EQ(skipped.count, 4);
}

TEST_F(ShadowCullDataTest, ShadowsNeedTheDeviceAndTheQualityLevel)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    struct Case
    {
        bool compare, cube, renderTextures;
        int32_t shadows;
        float distance;
        bool withDistance, withoutDistance;
    };
    const Case cases[] = {
        {true, true, true, 1, 10.0f, true, true},    {false, true, true, 1, 10.0f, false, false},
        {true, false, true, 1, 10.0f, false, false}, {true, true, false, 1, 10.0f, false, false},
        {true, true, true, 0, 10.0f, false, false},  {true, true, true, 2, 0.0f, false, true},
    };
    for (const Case& c : cases)
    {
        caps.hasShadowCompare = c.compare;
        caps.hasRenderToCubemap = c.cube;
        caps.supportsRenderTextures = c.renderTextures;
        QualitySetting level;
        level.shadows = c.shadows;
        level.shadowDistance = c.distance;
        SetLevel(level);
        EXPECT_EQ(AreShadowsEnabled(true), c.withDistance);
        EXPECT_EQ(AreShadowsEnabled(false), c.withoutDistance);
    }
    caps = saved;
}

// A camera's cull with lights and shadows freezes its shadow record and, when shadows can be
// drawn, gives each shadowed light an entry whose caster culling is scheduled.
TEST_F(ShadowCullDataTest, ACameraCullMakesTheShadowRecordAndTheShadowedLights)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.hasShadowCompare = caps.hasRenderToCubemap = caps.supportsRenderTextures = true;
    QualitySetting level;
    level.shadows = 1;
    level.shadowDistance = 25.0f;
    SetLevel(level);
    GameObject* object = CreateGameObjectWithHideFlags("Sun", true, 0, "Transform", "Light", nullptr);
    Light& light = *object->QueryComponent<Light>();
    light.SetLightType(kLightDirectional);
    light.UnshareLightData();
    light.GetSharedLightData()->m_Shadows.m_Type = 1;
    Camera* camera = PerspectiveCamera(60.0f, 0.3f, 100.0f);
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        ASSERT_NE(results.shadowCullData, nullptr);
        EXPECT_FLOAT_EQ(results.shadowCullData->shadowDistance, 25.0f);
        EXPECT_EQ(results.shadowCullData->cullingParameters, &results.sceneCullingParameters);
        ASSERT_EQ(results.shadowedLightCount, 1);
        ShadowedLight& entry = results.shadowedLights[0];
        EXPECT_EQ(entry.activeLightIndex, 0);
        EXPECT_EQ(results.activeLights.lights[0].shadowedLightIndex, 0);
        EXPECT_GT(entry.lightCullingParameters.cullingPlaneCount, 0);
        EXPECT_TRUE(IsFenceDone(entry.cullingFence)) << "the cull waits before its script messages";
    }
    caps.hasShadowCompare = false;
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_NE(results.shadowCullData, nullptr) << "the record exists whenever lights are culled";
        EXPECT_EQ(results.shadowedLightCount, 0) << "no shadows on this device";
    }
    caps = saved;
    DestroyObjectImmediate(object);
}
