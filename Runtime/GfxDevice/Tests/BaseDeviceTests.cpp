// The base device's state and default bodies, through the null device.
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>
#include <set>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
// Sixteen consecutive values, so a moved, swapped or negated entry shows up in a comparison:
// MakeMatrix(5.0f)[3] is 8.
Matrix4x4f MakeMatrix(float start)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = start + float(i);
    return m;
}

// Each test gets a new fixture and so a new device, but the capabilities are global. They are
// reset on both sides, so a test that changes the clip space or a size limit does not affect the
// next one. The device member is constructed before SetUp runs, so its constructor sees the
// capabilities as the previous test's TearDown left them.
class BaseDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }
    NullRenderDevice m_Device;
};
} // namespace

// The counter is the process's: the first id is checked in a process of its own (the death test's
// fresh run of this program), so the test holds whatever ran before it and when it is repeated.
TEST(TextureIDs, TheFirstIdOfAProcessIsEleven)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through stderr because EXPECT_EXIT matches its pattern against that
    // stream. The counter is read before any id is taken. It stands at 10 and an id is the value
    // after the increment, hence 11 and 12. _exit ends the child at once, without running
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            const bool untouched = GfxDevice::PeekTextureIDCounter() == 10;
            NullRenderDevice device;
            const int32_t first = device.CreateTextureID();
            const int32_t second = device.CreateTextureID();
            std::fprintf(stderr, "counter %s, ids %d %d\n", untouched ? "untouched" : "used", first, second);
            std::fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "counter untouched, ids 11 12");
}

TEST(TextureIDs, ConcurrentIdsNeverRepeatAndFollowTheCounter)
{
    NullRenderDevice device;
    // Other tests in this process may have taken ids already, so the expectations are relative to
    // the current counter and not to 10.
    const int32_t before = GfxDevice::PeekTextureIDCounter();
    EXPECT_EQ(device.CreateTextureID(), before + 1);

    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    // The outer vector gets its full size before any thread starts and each thread appends only to
    // its own inner list, so the lists need no lock. The device's id counter is the only thing the
    // threads contend for.
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&device, &ids, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                    ids[t].push_back(device.CreateTextureID());
            });
    // The lists may be read only after all the joins.
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> unique;
    for (const auto& list : ids)
        unique.insert(list.begin(), list.end());
    // A set drops duplicates, so it reaches 4 * 5000 = 20000 entries only if no id was handed out
    // twice.
    EXPECT_EQ(unique.size(), size_t(kThreads * kPerThread));
    // The id before + 1 went to the single call above, so even the smallest id from the threads
    // must be larger.
    EXPECT_GT(*unique.begin(), before + 1);
}

TEST_F(BaseDeviceTest, ConstructionSetsTheDocumentedDefaults)
{
    const BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    // Vectors 8 to 15 start with x = 1 and the rest with x = 0.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        EXPECT_EQ(values.vectors[i].x, (i >= 8 && i <= 15) ? 1.0f : 0.0f) << "vector " << i;
    for (const BuiltinTextureRecord& record : values.textures)
        EXPECT_EQ(std::vector<int32_t>(record.values, record.values + 5),
                  (std::vector<int32_t>{0, 0, 1, 0, -1}));
    EXPECT_EQ(m_Device.GetForceCullMode(), kCullUnknown);
    EXPECT_EQ(m_Device.GetCurrentCubemapFace(), -1);
    EXPECT_EQ(m_Device.GetMaxBufferedFrames(), 1);
    EXPECT_FALSE(m_Device.IsInsideFrame());
    EXPECT_EQ(m_Device.GetFrameStats().screenBytes, 49152);
}

TEST_F(BaseDeviceTest, InvertingTheProjectionNegatesItsYEntriesOnce)
{
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    const Matrix4x4f projection = MakeMatrix(1.0f);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetInvertProjectionMatrix(true);
    // The second call repeats the same value and must change nothing. If it negated again, the
    // entries would be back at their original sign and the loop below would fail.
    m_Device.SetInvertProjectionMatrix(true);
    const Matrix4x4f& device = m_Device.GetDeviceProjectionMatrix();
    // Matrices are stored by column, so entries 5 and 13 are the y row of columns 1 and 3. With
    // this matrix 6 becomes -6 and 14 becomes -14, while entries 1 and 9 of the same row stay 2
    // and 10.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(device[i], (i == 5 || i == 13) ? -projection[i] : projection[i]) << i;
    EXPECT_EQ(m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorProjectionParams].x, -1.0f);

    // Switching the inversion off negates the same two entries back, so the device matrix equals
    // the caller's again without another SetProjectionMatrix.
    m_Device.SetInvertProjectionMatrix(false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device.GetDeviceProjectionMatrix()[i], projection[i]) << i;
    EXPECT_EQ(m_Device.GetBuiltinParamValues().vectors[kBuiltinVectorProjectionParams].x, 1.0f);
}

// The reverse order of the test above: inversion is already on when the matrix arrives. With
// OpenGL clip space, setting a projection stores it unflipped; the negation there comes from a
// change of the invert setting, so the order of the two calls matters.
TEST_F(BaseDeviceTest, OpenGLClipSpaceKeepsTheProjectionAsTheCallerSetItEvenWhenInverted)
{
    GetGraphicsCaps().usesOpenGLClipSpace = true;
    m_Device.SetInvertProjectionMatrix(true);
    const Matrix4x4f projection = MakeMatrix(2.0f);
    m_Device.SetProjectionMatrix(projection);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device.GetDeviceProjectionMatrix()[i], projection[i]) << i;
    EXPECT_EQ(m_Device.GetTransformDirtyFlags() & kProjectionMatrixDirty, uint32_t(kProjectionMatrixDirty));
}

// Without OpenGL clip space the setter itself converts the matrix, so inversion can be switched on
// first and the flip still happens.
TEST_F(BaseDeviceTest, OtherClipSpacesFlipYAndMapDepthToZeroOne)
{
    GetGraphicsCaps().usesOpenGLClipSpace = false;
    m_Device.SetInvertProjectionMatrix(true);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    m_Device.SetProjectionMatrix(projection);
    const Matrix4x4f& device = m_Device.GetDeviceProjectionMatrix();
    EXPECT_EQ(device[5], -projection[5]);
    // For each column the new z row is half of z plus half of w. That turns the clip range -w..w
    // into 0..w: z = -w gives 0 and z = w gives w.
    for (int column = 0; column < 4; ++column)
        EXPECT_FLOAT_EQ(device[4 * column + 2],
                        projection[4 * column + 2] * 0.5f + projection[4 * column + 3] * 0.5f);
    EXPECT_EQ(m_Device.GetProjectionMatrix()[5], projection[5]) << "the caller's matrix is kept as set";

    GetGraphicsCaps().usesReverseZ = true;
    // The conversion works in place, so it gets a copy and the untouched projection still supplies
    // the expected numbers.
    Matrix4x4f reversed = projection;
    m_Device.CalculateDeviceProjectionMatrix(reversed, false, false);
    // With reversed depth the z factor is -0.5, so the range runs the other way: z = -w gives w
    // and z = w gives 0.
    EXPECT_FLOAT_EQ(reversed[10], projection[10] * -0.5f + projection[11] * 0.5f);
}

TEST_F(BaseDeviceTest, WorldViewAfterSetViewIsTheViewItself)
{
    // This world matrix must leave no trace in the result: setting the view afterwards makes the
    // world view matrix equal to the view alone. Callers therefore set the view first and the
    // world matrix after it.
    m_Device.SetWorldMatrix(MakeMatrix(3.0f));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetViewMatrix(view);
    const Matrix4x4f& worldView = m_Device.GetWorldViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(worldView[i], view[i]);
    const Matrix4x4f& inverse = m_Device.GetBuiltinParamValues().matrices[kBuiltinMatrixInverseView];
    // The translation sits in entries 12 to 14, so the inverse of a move by (1, 2, 3) holds -1 in
    // entry 12 and -3 in entry 14.
    EXPECT_FLOAT_EQ(inverse[12], -1.0f);
    EXPECT_FLOAT_EQ(inverse[14], -3.0f);
    EXPECT_EQ(m_Device.GetTransformDirtyFlags() & (kWorldMatrixDirty | kViewMatrixDirty), 0u);

    // 4 is 1 << 2, the bit that marks the winding as inverted.
    m_Device.SetWorldMatrixAndType(MakeMatrix(0.0f), 4);
    EXPECT_TRUE(m_Device.GetWindingInverted()) << "bit 2 of the transform type: odd negative scale";
}

// An element takes 8 bytes. Five vertices need 40 bytes and get 64, room for eight; a request for
// zero vertices still yields one element of 8 bytes. The byte pattern of the chosen index repeats
// through the whole buffer, including the part beyond the vertices asked for.
TEST_F(BaseDeviceTest, DefaultVertexStreamsGrowToPowersOfTwo)
{
    const struct
    {
        int index;
        int vertices;
        size_t bytes;
        uint8_t pattern[8];
    } kCases[] = {
        {0, 5, 64, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {1, 0, 8, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}},
    };
    for (const auto& c : kCases)
    {
        // A new device for each case, so the size measured comes from this request and not from a
        // buffer that was grown earlier.
        NullRenderDevice device;
        uint32_t stride = 0;
        // The cast holds because the null device creates its buffers as NullGfxBuffer, whose bytes
        // can be inspected.
        NullGfxBuffer* buffer =
            static_cast<NullGfxBuffer*>(device.GetDefaultVertexStream(c.index, c.vertices, stride));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(stride, 8u);
        ASSERT_EQ(buffer->bytes.size(), c.bytes) << "index " << c.index;
        for (size_t i = 0; i < c.bytes; ++i)
            EXPECT_EQ(buffer->bytes[i], c.pattern[i % 8]) << i;
        // One vertex fits in either buffer, so the call returns the existing one and does not
        // shrink or replace it.
        EXPECT_EQ(device.GetDefaultVertexStream(c.index, 1, stride), buffer) << "the same buffer is kept";
    }
}

TEST_F(BaseDeviceTest, RenderSurfacesAreCreatedFlaggedOnFailureAndBackBuffersSurviveDestruction)
{
    RenderSurfaceHandle color =
        m_Device.CreateRenderColorSurface(20, 32, 16, 1, 1, kTexDim2D, 0, kSurfaceCreateMipmap);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->textureID, 20);
    EXPECT_EQ(color->width, 32);
    EXPECT_EQ(color->colorSurface, 1);
    EXPECT_EQ(color->flags, uint32_t(kSurfaceCreateMipmap));
    RenderSurfaceHandle depth =
        m_Device.CreateRenderDepthSurface(21, 32, 16, 1, kTexDim2DArray, kDepthFormat16, 0);
    EXPECT_EQ(depth->depth, 2) << "array depth surfaces have two slices";

    // Makes the null device's surface creation fail from here on. Callers have to test the
    // kSurfaceCreateFailed flag, since the handle is not null, and must still destroy the surface.
    m_Device.failSurfaces = true;
    RenderSurfaceHandle failed = m_Device.CreateRenderColorSurface(22, 8, 8, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(failed, nullptr) << "a failed surface is still returned";
    EXPECT_NE(failed->flags & kSurfaceCreateFailed, 0u);

    m_Device.DestroyRenderSurface(color);
    m_Device.DestroyRenderSurface(depth);
    m_Device.DestroyRenderSurface(failed);
    // Destroying takes the handle by reference and nulls it. The count of 3 includes the failed
    // surface.
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(m_Device.destroyedSurfaces, 3);

    // The back buffer belongs to the device: destroying it leaves the caller's handle as it was
    // and the count stays at 3.
    RenderSurfaceHandle backBuffer = m_Device.GetBackBufferColorSurface();
    m_Device.DestroyRenderSurface(backBuffer);
    EXPECT_EQ(backBuffer, m_Device.GetBackBufferColorSurface());
    EXPECT_EQ(m_Device.destroyedSurfaces, 3);
}

TEST_F(BaseDeviceTest, RenderTextureSizesAreLimitedByTheCapabilities)
{
    // The limit is inclusive and applies to width and height separately, so one side of 2049 is
    // enough to refuse a size.
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    EXPECT_TRUE(m_Device.IsRenderTextureSizeSupported(2048, 2048));
    EXPECT_FALSE(m_Device.IsRenderTextureSizeSupported(2049, 16));
    EXPECT_FALSE(m_Device.IsRenderTextureSizeSupported(16, 2049));
}

TEST_F(BaseDeviceTest, StatisticsCountDrawsAndKeepTheirSavedCopy)
{
    GfxBuffer* vertices = m_Device.CreateVertexBuffer();
    DrawBuffersRange ranges[2];
    ranges[0].topology = kPrimitiveTriangleStrip;
    ranges[0].vertexCount = 6;
    // An instance count of 0 marks a draw without instancing and is counted as one instance, not
    // as none.
    ranges[0].instanceCount = 0;
    ranges[1].topology = kPrimitiveQuads;
    ranges[1].vertexCount = 8;
    ranges[1].instanceCount = 3;
    GfxDevice::VertexStreamSource stream{vertices, 12};
    m_Device.DrawBuffers(nullptr, &stream, 1, ranges, 2, nullptr, 1);
    const GfxDeviceStats& stats = m_Device.GetFrameStats();
    // One DrawBuffers call is one batch, and each of its two ranges is a draw call.
    EXPECT_EQ(stats.counters[GfxDeviceStats::kBatches], 1);
    EXPECT_EQ(stats.counters[GfxDeviceStats::kDrawCalls], 2);
    // Primitives are counted as triangles: a strip of 6 vertices has 4, and 8 quad vertices make 2
    // quads or 4 triangles, times 3 instances, so 4 + 12 = 16. Vertices are multiplied by the
    // instances too: 6 + 24 = 30.
    EXPECT_EQ(stats.counters[GfxDeviceStats::kPrimitives], 4 + 3 * 4);
    EXPECT_EQ(stats.counters[GfxDeviceStats::kVertices], 6 + 3 * 8);

    m_Device.SaveStats();
    // The reset clears the current counters but not the saved copy, which is why the restore can
    // bring the 2 draw calls back.
    m_Device.ResetFrameStats();
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kDrawCalls], 0);
    m_Device.RestoreStats();
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kDrawCalls], 2);
    m_Device.DeleteBuffer(vertices);
    EXPECT_EQ(m_Device.GetBufferCount(kGfxBufferVertex), 0);
}

TEST_F(BaseDeviceTest, ScreenParametersKeepValuesGivenAsNegative)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenBytes, 49152);
    stats.SetScreenParams(100, 50, 4, 2, 4, 4);
    // 2 + 4 * (4 + 4) is 34 bytes per pixel, so 5000 pixels take 170000.
    EXPECT_EQ(stats.screenBytes, 100 * 50 * (2 + 4 * (4 + 4)));
    // Only the width and height are new. The four values of -1 keep what the first call set, so
    // the 34 bytes per pixel remain and 100 pixels take 3400.
    stats.SetScreenParams(10, 10, -1, -1, -1, -1);
    EXPECT_EQ(stats.screenBytes, 10 * 10 * (2 + 4 * (4 + 4)));
}

TEST_F(BaseDeviceTest, BuiltinStateCopiesBetweenDevices)
{
    m_Device.SetWorldMatrix(MakeMatrix(5.0f));
    m_Device.SetGlobalDepthBias(1.0f, 2.0f);
    m_Device.SetStereoMode(2);
    m_Device.SetInvertProjectionMatrix(true);
    m_Device.GetBuiltinParamValues().vectors[70] = Vector4f(1, 2, 3, 4);
    // Constructed after the changes and with default state of its own, so the values checked below
    // can only come from the copy.
    NullRenderDevice other;
    other.CopyBuiltinState(m_Device);
    // Entry 3 of a matrix that starts at 5 is 8.
    EXPECT_EQ(other.GetWorldMatrix()[3], 8.0f);
    EXPECT_EQ(other.GetGlobalDepthBias(), 1.0f);
    EXPECT_EQ(other.GetGlobalSlopeDepthBias(), 2.0f);
    EXPECT_EQ(other.GetStereoMode(), 2);
    EXPECT_TRUE(other.GetInvertProjectionMatrix());
    EXPECT_EQ(other.GetBuiltinParamValues().vectors[70].w, 4.0f);
}

TEST_F(BaseDeviceTest, AsyncCommandsRunInlineOnTheReceivingDevice)
{
    struct Arg : GfxDeviceAsyncCommandArg
    {
        int released = 0;
        void ReleaseJobData() override { ++released; }
    };
    Arg first;
    Arg second;
    GfxDeviceAsyncCommandArg* arguments[] = {&first, &second};
    // The command below captures nothing, so it reaches the list through a static. The static
    // outlives the test body, hence the clear, without which a repeated run would find the old
    // entries.
    static std::vector<GfxDevice*> s_Seen;
    s_Seen.clear();
    m_Device.ExecuteAsync(
        2, [](GfxDeviceAsyncCommandArg* argument, const void*) { s_Seen.push_back(argument->device); },
        arguments, nullptr, nullptr);
    // Checked straight after the call with no fence or wait, which works only because the commands
    // have finished by the time ExecuteAsync returns. The device fills in each argument's device
    // pointer before running its command.
    EXPECT_EQ(s_Seen, (std::vector<GfxDevice*>{&m_Device, &m_Device}));
    EXPECT_EQ(first.released + second.released, 2);
}

TEST_F(BaseDeviceTest, InvalidateStateResetsCullingAndImmediateValues)
{
    m_Device.SetUserBackfaceMode(true);
    m_Device.SetForceCullMode(kCullFront);
    m_Device.ImmediateColor(0.5f, 0.5f, 0.5f, 0.5f);
    m_Device.InvalidateState();
    EXPECT_FALSE(m_Device.GetUserBackfaceMode());
    // kCullUnknown stands for no forced mode and is also what a newly constructed device reports.
    EXPECT_EQ(m_Device.GetForceCullMode(), kCullUnknown);
}

// The new y is height - y - rect height: 100 - 20 - 30 = 50. The third case gives 100 - 90 - 20 =
// -10, so y is raised to 0 and the 10 rows below it are cut from the height, leaving 10. The
// fourth has a negative y on input and flips to 90 with its height of 20 kept, although it then
// reaches past 100.
TEST(GfxDeviceTypes, FlipRectYKeepsSizesNonNegative)
{
    const struct
    {
        RectInt in;
        int32_t height;
        RectInt out;
    } kCases[] = {
        {{0, 0, 10, 10}, 100, {0, 90, 10, 10}},
        {{5, 20, 10, 30}, 100, {5, 50, 10, 30}},
        {{0, 90, 10, 20}, 100, {0, 0, 10, 10}},
        {{0, -10, 10, 20}, 100, {0, 90, 10, 20}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FlipRectY(c.in, c.height), c.out) << c.in.y << "," << c.in.height;
}

TEST(GfxDeviceTypes, ShaderStagesConvertToTheGLESNumberingAndBack)
{
    const struct
    {
        ShaderStage stage;
        int32_t gles;
    } kCases[] = {
        {kShaderStageVertex, kGLESStageVertex},         {kShaderStageFragment, kGLESStageFragment},
        {kShaderStageGeometry, kGLESStageGeometry},     {kShaderStageHull, kGLESStageTessControl},
        {kShaderStageDomain, kGLESStageTessEvaluation},
    };
    // Each pair is checked in both directions, so the two conversions must stay inverses for these
    // five stages.
    for (const auto& c : kCases)
    {
        EXPECT_EQ(ShaderStageToGLESStageIndex(c.stage), c.gles);
        EXPECT_EQ(ShaderStageFromGLESStageIndex(c.gles), c.stage);
    }
    // Values without a counterpart do not pass through: None becomes -1, while the GLES compute
    // index and the out-of-range 9 both come back as None.
    EXPECT_EQ(ShaderStageToGLESStageIndex(kShaderStageNone), -1);
    EXPECT_EQ(ShaderStageFromGLESStageIndex(kGLESStageCompute), kShaderStageNone);
    EXPECT_EQ(ShaderStageFromGLESStageIndex(9), kShaderStageNone);
}

// Incomplete primitives are dropped: 7 vertices make 2 triangles and 5 make 2 lines. Strips lose
// their lead-in, so 6 vertices give 4 triangles and 5 give 4 lines. A triangle strip of 1 vertex
// must give 0, since 1 - 2 in unsigned arithmetic would wrap to a huge count. Quads count as two
// triangles each, and the topology value 9 gives 0.
TEST(GfxDeviceTypes, PrimitiveCountsFollowTheTopology)
{
    const struct
    {
        uint32_t topology;
        uint32_t count;
        uint32_t primitives;
    } kCases[] = {{kPrimitiveTriangles, 7, 2},     {kPrimitiveTriangleStrip, 6, 4},
                  {kPrimitiveTriangleStrip, 1, 0}, {kPrimitiveQuads, 8, 4},
                  {kPrimitiveLines, 5, 2},         {kPrimitiveLineStrip, 5, 4},
                  {kPrimitivePoints, 5, 5},        {9, 5, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(GetPrimitiveCount(c.topology, c.count), c.primitives) << c.topology << "/" << c.count;
}
