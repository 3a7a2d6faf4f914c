/*
 * Checks a camera's settings and the geometry worked out from them, without rendering a frame. The
 * tests share CameraTest's fake screen of 1,000 x 500 pixels, from which the expected pixel sizes
 * and the automatic aspect of 2 follow. Tests of stored data use MakeCamera, whose camera is not
 * woken, while those that need one in the render manager use AddedCamera. Several tests change one
 * camera step by step, so the order of their setter calls matters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ObjectTransferTest.h"

// --- Component data ------------------------------------------------------------------------------

TEST_F(CameraTest, ANewCameraHasTheDefaultSettings)
{
    Camera* camera = AddedCamera();
    EXPECT_EQ(camera->GetClearFlags(), 1u);
    const Rectf& v = camera->GetNormalizedViewportRect();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.width, 1.0f);
    EXPECT_EQ(v.height, 1.0f);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera->GetDepth(), 0.0f);
    EXPECT_EQ(camera->GetStoredRenderingPath(), -1);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetTargetEye(), 3);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f); // automatic: 1,000 / 500
}

TEST_F(CameraTest, LoadedValuesAreCorrectedByTheConsistencyCheck)
{
    // Values as set, followed by the values expected after the check.
    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int32_t pathIn;
        float nearOut, farOut;
        int32_t pathOut;
    };
    // The near distance is corrected first and the far distance is then kept at least 0.01 beyond
    // it. In perspective a near of 0 becomes 0.01, so a far of 0 becomes 0.02; an orthographic
    // camera may keep near 0, so its far becomes 0.01. Rendering paths are clamped to -1 to 3,
    // which turns 7 into 3 and -5 into -1. The last case is already valid and must come through
    // unchanged.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 7, 0.01f, 0.02f, 3},
        {true, 0.0f, 0.0f, -5, 0.0f, 0.01f, -1},
        {false, 0.5f, 100.0f, 2, 0.5f, 100.0f, 2},
    };
    for (const Case& c : cases)
    {
        Camera* camera = MakeCamera();
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearIn);
        camera->SetFar(c.farIn);
        camera->SetRenderingPath(c.pathIn);
        // Called by hand because nothing is loaded here; the setters alone leave the bad values in
        // place.
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), c.nearOut) << c.orthographic;
        EXPECT_FLOAT_EQ(camera->GetFar(), c.farOut) << c.orthographic;
        EXPECT_EQ(camera->GetStoredRenderingPath(), c.pathOut);
    }
}

TEST_F(CameraTest, TheStoredFormRoundTripsEveryField)
{
    // The values differ from the defaults of a reset camera, so a checked field that was not
    // transferred would show its default and fail.
    Camera* source = MakeCamera();
    source->SetClearFlags(2);
    source->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    source->SetNear(0.7f);
    source->SetFar(321.0f);
    source->SetFieldOfView(45.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(3.0f);
    source->SetDepth(-2.0f);
    source->SetCullingMask(0x00F0F0F0u);
    source->SetRenderingPath(1);
    source->SetTargetDisplay(1);
    source->SetOcclusionCulling(false);
    Camera* copy = MakeCamera();
    Camera* swapped = MakeCamera();
    // The helper fills both cameras, so each is compared field by field below.
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (Camera* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetClearFlags(), 2u);
        EXPECT_EQ(read->GetNormalizedViewportRect().x, 0.25f);
        EXPECT_FLOAT_EQ(read->GetNear(), 0.7f);
        EXPECT_FLOAT_EQ(read->GetFar(), 321.0f);
        EXPECT_FLOAT_EQ(read->GetFieldOfView(), 45.0f);
        EXPECT_TRUE(read->GetOrthographic());
        EXPECT_FLOAT_EQ(read->GetOrthographicSize(), 3.0f);
        EXPECT_EQ(read->GetDepth(), -2.0f);
        EXPECT_EQ(read->GetCullingMask(), 0x00F0F0F0u);
        EXPECT_EQ(read->GetTargetDisplay(), 1);
        EXPECT_FALSE(read->GetOcclusionCulling());
    }
}

TEST_F(CameraTest, ImageEffectsRunInTheOrderOfTheirComponents)
{
    Camera* camera = AddedCamera();
    GameObject& gameObject = *camera->GetGameObjectPtr();
    // Two more behaviours: A at component index 2, B at index 3.
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    // Both cameras only stand in for behaviours. Each is taken off its own game object before it
    // joins the shared one, where the transform has index 0 and the real camera index 1, which
    // leaves 2 and 3 for these.
    a->GetGameObjectPtr()->RemoveComponentAtIndex(1);
    b->GetGameObjectPtr()->RemoveComponentAtIndex(1);
    gameObject.AddComponentNoNotify(*a);
    gameObject.AddComponentNoNotify(*b);
    ASSERT_EQ(gameObject.GetComponentIndex(*a), 2);
    ASSERT_EQ(gameObject.GetComponentIndex(*b), 3);
    ImageFilterFunction function = [](Object*, RenderTexture*, RenderTexture*) {};
    // Added in the reverse of component order, so finding a before b shows that the list is sorted
    // by component index and not by time of adding.
    camera->AddImageFilter({b, function, false, false});
    camera->AddImageFilter({a, function, false, false});
    // A reference to the camera's own list, so the removal below shows up in it without asking
    // again.
    const dynamic_array<ImageFilter>& filters = camera->GetImageFilters(false);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].behaviour, a);
    EXPECT_EQ(filters[1].behaviour, b);
    EXPECT_TRUE(camera->GetImageFilters(true).empty());
    // The filter is matched by its contents: a newly built equal value removes the stored entry.
    camera->RemoveImageFilter({a, function, false, false});
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].behaviour, b);
}

// --- Matrices, viewports and conversions ---------------------------------------------------------

TEST_F(CameraTest, PixelRectanglesAreClippedToTheTarget)
{
    Camera* camera = AddedCamera();
    struct Case
    {
        Rectf viewport;
        Rectf expected;
    };
    // The viewport is scaled to 1,000 x 500 and then cut at the screen's edges. The second would
    // run from 800 to 1,300, so 200 pixels remain; the third runs from -250 to 250, so it starts
    // at 0 and is 250 wide.
    const Case cases[] = {
        {Rectf(0.5f, 0, 0.5f, 1), Rectf(500, 0, 500, 500)},
        {Rectf(0.8f, 0, 0.5f, 1), Rectf(800, 0, 200, 500)},
        {Rectf(-0.25f, 0, 0.5f, 1), Rectf(0, 0, 250, 500)},
    };
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        const Rectf r = camera->GetPixelRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST_F(CameraTest, SideBySideViewportsOnAnOddWidthMeetExactly)
{
    // Half of 1,001 is 500.5, which both cameras must round to the same edge, 501. The left one
    // then covers 0 to 501 and the right one 501 to 1,001, a width of 500. Rounding each width by
    // itself would give 501 twice and overlap by a pixel.
    m_Screen->SetResolutionImmediate(1001, 500, 1, 60);
    Camera* left = AddedCamera("left");
    Camera* right = AddedCamera("right");
    left->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    right->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    const RectInt a = left->GetScreenViewportRectInt();
    const RectInt b = right->GetScreenViewportRectInt();
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.width, 501);
    EXPECT_EQ(b.x, 501);
    EXPECT_EQ(b.width, 500);
    EXPECT_EQ(a.x + a.width, b.x);
}

TEST_F(CameraTest, InvalidSettingsKeepACameraFromRendering)
{
    Camera* camera = AddedCamera();
    EXPECT_TRUE(camera->IsValidToRender());
    // Equal near and far distances leave no depth range to project.
    camera->SetNear(5.0f);
    camera->SetFar(5.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    // The far distance is made valid again first, so that the zero orthographic size is the only
    // reason left to refuse.
    camera->SetFar(100.0f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    camera->SetOrthographicSize(2.0f);
    EXPECT_TRUE(camera->IsValidToRender());
    // The camera was valid just before this, so the refusal comes from the viewport's zero width
    // alone.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    EXPECT_FALSE(camera->IsValidToRender());
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndStartOnTheNearPlane)
{
    Camera* camera = MakeCamera();
    SetPosition(*camera->GetGameObjectPtr()->GetTransform(), Vector3f(1, 2, 3));
    camera->GetGameObjectPtr()->Activate();
    camera->AwakeFromLoad(kAwakeFromLoadActivation);
    camera->SetOrthographic(true);
    camera->SetNear(2.0f);
    // Two pixels far apart must give the same direction; in a perspective view the rays would
    // spread.
    for (const Vector3f& screen : {Vector3f(10, 20, 0), Vector3f(900, 400, 0)})
    {
        const CameraRay ray = camera->ScreenPointToRay(screen.x, screen.y);
        // The camera looks along its transform's forward axis (+z) from z = 3: near plane z = 5.
        EXPECT_NEAR(ray.origin.z, 5.0f, 1e-4f);
        EXPECT_NEAR(ray.direction.x, 0.0f, 1e-5f);
        EXPECT_NEAR(ray.direction.y, 0.0f, 1e-5f);
        EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, WorldAndScreenPointsConvertBothWays)
{
    Camera* camera = AddedCamera();
    for (bool orthographic : {false, true})
    {
        // The same camera changes mode between passes, so matrices left from the perspective pass
        // must not be used for the orthographic one.
        camera->SetOrthographic(orthographic);
        const Vector3f world(1.5f, -0.5f, 20.0f);
        bool ok = false;
        const Vector3f screen = camera->WorldToScreenPoint(world, &ok);
        ASSERT_TRUE(ok);
        // The screen point's z is the distance from the camera in world units, not a depth-buffer
        // value. The camera sits at the origin looking along +z, so it equals the world z of 20,
        // and ScreenToWorldPoint needs it to find the way back.
        EXPECT_NEAR(screen.z, 20.0f, 1e-3f);
        const Vector3f back = camera->ScreenToWorldPoint(screen, &ok);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(back.x, world.x, 1e-2f) << orthographic;
        EXPECT_NEAR(back.y, world.y, 1e-2f) << orthographic;
        EXPECT_NEAR(back.z, world.z, 1e-2f) << orthographic;
    }
}

TEST_F(CameraTest, ACustomProjectionWithAnOffsetKeepsTheSecondProjection)
{
    Camera* camera = AddedCamera();
    // Copied before the custom matrix is set, to have the automatic projection to compare with.
    const Matrix4x4f automatic = camera->GetSecondProjectionMatrix();
    Matrix4x4f offCentre = camera->GetProjectionMatrix();
    // Only this element differs from the automatic matrix. The custom projection must report it,
    // the second projection must ignore it, and the reset must bring it back to 0.
    offCentre[2] = 0.25f;
    camera->SetProjectionMatrix(offCentre);
    EXPECT_TRUE(CompareApproximately(camera->GetSecondProjectionMatrix(), automatic));
    EXPECT_EQ(camera->GetProjectionMatrix()[2], 0.25f);
    camera->ResetProjectionMatrix();
    EXPECT_EQ(camera->GetProjectionMatrix()[2], 0.0f);
    EXPECT_TRUE(camera->IsProjectionMatrixAutomatic());
}

TEST_F(CameraTest, TheCurrentCamerasPixelSizeIsOffered)
{
    int32_t width = 0, height = 0;
    ASSERT_NE(GetEngineServices().currentCameraPixelSize, nullptr);
    // With no current camera the service answers false.
    EXPECT_FALSE(GetEngineServices().currentCameraPixelSize(width, height));
    Camera* camera = AddedCamera();
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    // Set by hand because no render is under way to make the camera current.
    GetRenderManager().SetCurrentCamera(camera);
    EXPECT_TRUE(GetEngineServices().currentCameraPixelSize(width, height));
    // Half of each screen side: 0.5 * 1,000 and 0.5 * 500.
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 250);
}

TEST_F(CameraTest, TheSkyboxProjectionMovesOnlyTheNearPlane)
{
    Camera* camera = AddedCamera();
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    for (bool orthographic : {false, true})
    {
        camera->SetOrthographic(orthographic);
        // The same projection built from scratch with the near distance 0.1 in place of the
        // camera's 0.5; field of view, aspect and far distance stay the camera's own. Both modes
        // are checked.
        Matrix4x4f expected =
            camera->CalculateProjectionMatrix(camera->GetFieldOfView(), camera->GetAspect(), 0.1f, 200.0f);
        EXPECT_TRUE(CompareApproximately(camera->GetSkyboxProjectionMatrix(0.1f), expected, 1e-4f))
            << orthographic;
    }
}

TEST_F(CameraTest, ACustomDiagonalProjectionReportsItsOwnClipDistances)
{
    Camera* camera = AddedCamera();
    EXPECT_FLOAT_EQ(camera->GetProjectionNear(), 0.3f);
    Matrix4x4f projection;
    // Near 2 and far 50 exist only in this matrix, while the camera's own settings remain 0.3 and
    // 1,000, so the values expected below can only have been worked out from the matrix.
    projection.SetPerspective(40.0f, 1.5f, 2.0f, 50.0f);
    camera->SetProjectionMatrix(projection);
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0f, 1e-3f);
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, 1e-2f);
    // The far plane of a 90-degree camera with aspect 2 is twice the far distance high and
    // four times wide.
    camera->ResetProjectionMatrix();
    camera->SetFieldOfView(90.0f);
    camera->SetFar(100.0f);
    // The tangent of half the angle, 45 degrees, is 1, so the plane is 2 * 100 = 200 high and, at
    // the screen's aspect of 2, 400 wide.
    EXPECT_NEAR(camera->GetFarPlaneWorldWidth(), 400.0f, 0.5f);
}
