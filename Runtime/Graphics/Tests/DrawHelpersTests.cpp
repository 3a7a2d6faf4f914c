// The draw helpers: sub-mesh draws with their clamped index and tessellated form, draws under a
// matrix, trail render nodes, procedural draws and their refusals, device and quad clears,
// the immediate quad, render targets from surfaces and the stages' parameter values.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// A recording device whose hull stage can be switched on.
class HelperDevice : public RecordingGfxDevice
{
public:
    HelperDevice() : RecordingGfxDevice(kGfxRendererMetal) {}
    // Answers true for the hull stage alone, and only while the flag is on. Other stages stay
    // inactive, so flipping `hull` in the middle of a test is enough to switch a draw to its
    // tessellated form.
    bool IsShaderActive(ShaderStage stage) const override { return hull && stage == kShaderStageHull; }
    bool hull = false;
};

class DrawHelpersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global and some tests turn features on in them, so they are reset both here
        // and in TearDown. Without that, a refusal test could pass or fail depending on which test
        // ran before it.
        ResetGraphicsCaps();
        // 30 vertices of a position (12 bytes each) in one stream; three sub-meshes of 30 indices.
        m_Mesh.vertexData.Resize(30, 1u << kVertexChannelPosition, 0, kDefaultStreamMasks,
                                 kDefaultChannelFormats);
        m_Mesh.indexBuffer.resize_initialized(500, 0);
        for (uint32_t i = 0; i < 3; ++i)
        {
            SubMesh sub;
            // 30 indices fill 60 bytes, so an index takes two bytes and the sub-meshes start at
            // bytes 0, 60 and 120.
            sub.firstByte = 60 * i;
            sub.indexCount = 30;
            sub.topology = i == 1 ? kMeshTopologyTriangleStrip : kMeshTopologyTriangles;
            // The separate triangle list starts at byte 400 and ends at 400 + 42 * 2 = 484, inside
            // the 500 reserved. Its start and count differ from those of the normal ranges, so a
            // recorded draw shows which of the two was used.
            sub.triangleListFirstByte = 400;
            sub.triangleListIndexCount = 42;
            sub.firstVertex = 10 * i;
            sub.vertexCount = 10;
            m_Mesh.subMeshes.push_back(sub);
        }
        // Creation order matters: the expected draw strings name the vertex buffer as #1, with its
        // stride of 12, and the index buffer as #2. Creating another buffer before these would
        // shift the numbers.
        m_Rendering.streams[0] = {m_Device.CreateVertexBuffer(), m_Mesh.vertexData.GetStream(0).stride};
        m_Rendering.indexBuffer = m_Device.CreateIndexBuffer();
        m_Rendering.vertexFormat = GetVertexFormatCache().GetVertexFormat(m_Mesh.vertexData.GetChannels());
        // Drops the calls made during setup, so each test finds only its own in the record.
        m_Device.recorded.clear();
    }
    void TearDown() override
    {
        // The buffers go back to the device that created them while it is still alive.
        m_Rendering.ReleaseBuffers(m_Device);
        ForgetVertexDeclarations(&m_Device);
        ResetGraphicsCaps();
    }
    // Declared first, so it is destroyed after the mesh and the rendering data that holds its
    // buffers.
    HelperDevice m_Device;
    SharedMeshData m_Mesh{kMemVertexData};
    SharedMeshRenderingData m_Rendering;
};
} // namespace

TEST_F(DrawHelpersTest, ASubMeshBeyondTheLastDrawsTheLastAndAStripDrawsItsTrianglesWhenTessellated)
{
    // Index 7 is clamped to the last of the three sub-meshes, index 2, instead of being refused.
    DrawSubMesh(m_Device, 1u, m_Mesh, m_Rendering, 7);
    DrawSubMesh(m_Device, 1u, m_Mesh, m_Rendering, 1);
    m_Device.hull = true;
    DrawSubMesh(m_Device, 1u, m_Mesh, m_Rendering, 1);
    const std::vector<std::string> draws = m_Device.Find("DrawBuffers");
    ASSERT_EQ(draws.size(), 3u);
    // The clamped draw traced: first byte 60 * 2 = 120, 30 indices, first vertex 10 * 2 = 20, 10
    // vertices.
    EXPECT_EQ(draws[0], "DrawBuffers(#2;#1/12;0,120,30,0,20,10,0,#3,1)") << "sub-mesh 2";
    EXPECT_EQ(draws[1], "DrawBuffers(#2;#1/12;1,60,30,0,10,10,0,#3,1)") << "the strip as it is";
    // With the hull stage on, the topology goes from 1 (strip) to 0 (triangles) and the index
    // range from 60/30 to 400/42. The vertex range stays 10/10, as both index lists address the
    // same vertices.
    EXPECT_EQ(draws[2], "DrawBuffers(#2;#1/12;0,400,42,0,10,10,0,#3,1)")
        << "the strip's triangles as patches";
    // A range without indices draws nothing.
    m_Mesh.subMeshes[0].indexCount = 0;
    m_Device.hull = false;
    DrawSubMesh(m_Device, 1u, m_Mesh, m_Rendering, 0);
    EXPECT_EQ(m_Device.CountOf("DrawBuffers"), 3u);
    // Nor does a mesh without a vertex format.
    SharedMeshRenderingData noFormat;
    // Only the stream is copied, so the vertex format keeps its default. The buffer handle is
    // borrowed: m_Rendering still owns it and releases it in TearDown.
    noFormat.streams[0] = m_Rendering.streams[0];
    DrawSubMesh(m_Device, 1u, m_Mesh, noFormat, 1);
    EXPECT_EQ(m_Device.CountOf("DrawBuffers"), 3u);
}

TEST_F(DrawHelpersTest, AMatrixDrawOfEverySubMeshLeavesTheWorldMatrixAsItWas)
{
    Matrix4x4f before;
    before.SetIdentity();
    // The old matrix is marked in element 12 and the drawn one in element 13, so the checks can
    // tell a full restore from one that leaves part of the draw's matrix behind.
    before[12] = 5.0f;
    m_Device.SetWorldMatrix(before);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix[13] = 2.0f;
    // Sub-mesh -1 stands for all of them, hence three draws from one call.
    DrawMeshWithMatrix(m_Device, 1u, m_Mesh, m_Rendering, matrix, -1);
    EXPECT_EQ(m_Device.CountOf("DrawBuffers"), 3u);
    EXPECT_EQ(m_Device.GetWorldMatrix()[12], 5.0f);
    EXPECT_EQ(m_Device.GetWorldMatrix()[13], 0.0f);
    const std::vector<std::string> worlds = m_Device.Find("SetWorldMatrix");
    // The three entries are the test's own call, the draw's matrix and the restore. The matrix is
    // therefore set once for all the sub-meshes, not once for each.
    ASSERT_EQ(worlds.size(), 3u);
    EXPECT_NE(worlds[1].find(" 2 "), std::string::npos) << worlds[1];
    DrawMeshDynamic(m_Device, 1u, m_Mesh, m_Rendering);
    EXPECT_EQ(m_Device.CountOf("DrawBuffers"), 4u) << "sub-mesh 0 on this renderer";
}

TEST_F(DrawHelpersTest, ATrailRunOfThreeNodesIsOneChunkDrawWithThreeRanges)
{
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // One chunk of 30 vertices serves all three trails. Sharing the chunk is what lets the run
    // below end up as a single draw.
    ASSERT_TRUE(vbo.GetChunk(kTrailVertexStride, 30, 0, 1, chunk));
    vbo.ReleaseChunk(chunk, 30, 0);
    TrailGeometry trails[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        trails[i].chunk = chunk;
        trails[i].start = 10 * i;
        // The trails cover vertices 0-7, 10-18 and 20-29. The gaps and the unequal counts make a
        // merged or misplaced range visible.
        trails[i].vertexCount = 8 + i;
    }
    ShaderPropertySheet properties;
    RenderNode nodes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].rendererType = 4;
        nodes[i].drawData = &trails[i];
        // Only the last node has properties, and the run is still expected to come out as one
        // draw.
        nodes[i].properties = i == 2 ? &properties : nullptr;
    }
    const RenderNodeView queue{&m_Device, nodes, 3};
    const RenderNodeRunEntry entries[3] = {{0, 0}, {1, 0}, {2, 0}};
    DrawTrailNodeRunCallback(queue, entries, 3, 0xFFu);
    NullDynamicVBO& drawn = m_Device.GetNullDynamicVBO();
    ASSERT_EQ(drawn.drawn.size(), 1u);
    ASSERT_EQ(drawn.drawn[0].ranges.size(), 3u);
    // The run was asked for with 0xFF but is recorded with the trail's own channel mask, while the
    // 0x5 of the single draw below arrives unchanged.
    EXPECT_EQ(drawn.drawn[0].channelMask, kTrailChannelMask);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(drawn.drawn[0].ranges[i].firstVertex, 10 * i);
        EXPECT_EQ(drawn.drawn[0].ranges[i].vertexCount, 8 + i);
    }
    // One trail alone: identity world matrix, one range.
    DrawTrailNodeCallback(queue, 1, 0, 0x5u);
    ASSERT_EQ(drawn.drawn.size(), 2u);
    EXPECT_EQ(drawn.drawn[1].ranges.size(), 1u);
    EXPECT_EQ(drawn.drawn[1].channelMask, 0x5u);
    EXPECT_EQ(m_Device.GetWorldMatrix()[12], 0.0f);
    DrawTrailNodeRunCallback(queue, entries, 0, 0xFFu);
    EXPECT_EQ(drawn.drawn.size(), 2u) << "an empty run draws nothing";
}

TEST_F(DrawHelpersTest, ProceduralDrawsNeedInstancingForTwoInstancesAndComputeForIndirectOnes)
{
    LogCapture log;
    EXPECT_TRUE(DrawProcedural(m_Device, 0, 6, 1));
    // Two instances without instancing are refused: the call returns false, logs the message and
    // adds nothing to the record or the statistics.
    EXPECT_FALSE(DrawProcedural(m_Device, 0, 6, 2));
    EXPECT_TRUE(log.Contains(kInstancedProceduralMessage));
    EXPECT_EQ(m_Device.Find("DrawNullGeometry"), (std::vector<std::string>{"DrawNullGeometry(0,6,1)"}));
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kDrawCalls], 1);
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kVertices], 6);
    GetGraphicsCaps().hasInstancing = true;
    EXPECT_TRUE(DrawProcedural(m_Device, 0, 6, 2));
    // Vertices count per instance and add up: 6 from the first draw plus 6 * 2 from this one makes
    // 18.
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kVertices], 18);

    // Buffer 5 is accepted further down, so it is the missing compute support that causes this
    // refusal.
    EXPECT_FALSE(DrawProceduralIndirect(m_Device, 0, 5, 0));
    EXPECT_TRUE(log.Contains(kIndirectProceduralMessage));
    GetGraphicsCaps().hasComputeShaders = true;
    // With compute support on, buffer 0 is still refused, this time with a message of its own.
    EXPECT_FALSE(DrawProceduralIndirect(m_Device, 0, 0, 0));
    EXPECT_TRUE(log.Contains(kInvalidProceduralBufferMessage));
    EXPECT_TRUE(DrawProceduralIndirect(m_Device, 3, 5, 16));
    EXPECT_EQ(m_Device.Find("DrawNullGeometryIndirect"),
              (std::vector<std::string>{"DrawNullGeometryIndirect(3,5,16)"}));
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kBatches], 3);
    // The indirect draw adds just one vertex, 18 + 1 = 19. The batches above count the three draws
    // that went through and none of the refused ones.
    EXPECT_EQ(m_Device.GetFrameStats().counters[GfxDeviceStats::kVertices], 19);
}

namespace
{
// At namespace scope because the shader's lambdas capture nothing and can reach only such
// variables. Tests share both values, so each test has to set them before it relies on them.
int32_t g_ClearPasses = 8;
std::vector<int32_t> g_AppliedPasses;
// The first function reports the pass count. The second notes the applied pass and returns a
// channel mask, which shows up as the 5 in "ImmediateBegin(2,5)".
const ClearQuadShader kClearShader = {[] { return g_ClearPasses; },
                                      [](GfxDevice&, int32_t pass)
                                      {
                                          g_AppliedPasses.push_back(pass);
                                          return 0x5u;
                                      }};
} // namespace

TEST_F(DrawHelpersTest, AFullViewportClearUsesTheDeviceAndAPartialOneTheQuad)
{
    ScopedEngineService<const ClearQuadShader*> shader(&EngineServices::clearQuadShader, &kClearShader);
    g_ClearPasses = 8;
    g_AppliedPasses.clear();
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    struct Case
    {
        int32_t targetSize, mip;
        RectInt viewport;
        bool deviceClear;
    };
    // The viewport has to match the size of the bound mip, not of the whole surface: 256 at mip 1
    // is 128, so 100x100 is partial there and 128x128 is full. An offset of one pixel also makes a
    // clear partial.
    const Case cases[] = {
        {100, 0, {0, 0, 100, 100}, true},
        {100, 0, {1, 0, 100, 100}, false},
        {256, 1, {0, 0, 100, 100}, false},
        {256, 1, {0, 0, 128, 128}, true},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle surface =
            m_Device.CreateRenderColorSurface(0, c.targetSize, c.targetSize, 1, 1, kTexDim2D, 0, 0);
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = surface;
        setup.mipLevel = c.mip;
        m_Device.SetRenderTargetsWithState(setup);
        m_Device.SetViewport(c.viewport);
        // Cleared after the binding calls, so the counts below belong to this case alone.
        m_Device.recorded.clear();
        EXPECT_EQ(ClearRenderTarget(m_Device, 3, color, 1.0f, 0), c.deviceClear)
            << c.viewport.x << " mip " << c.mip;
        EXPECT_EQ(m_Device.CountOf("Clear"), c.deviceClear ? 1u : 0u);
        EXPECT_EQ(m_Device.CountOf("ImmediateVertex"), c.deviceClear ? 0u : 4u);
        m_Device.DestroyRenderSurface(surface);
    }
    // The two partial cases each applied the pass numbered like their clear flags, 3. The device
    // clears applied none.
    EXPECT_EQ(g_AppliedPasses, (std::vector<int32_t>{3, 3}));
}

TEST_F(DrawHelpersTest, AQuadClearDrawsThroughThePassAndRestoresMatricesAndWireframe)
{
    ScopedEngineService<const ClearQuadShader*> shader(&EngineServices::clearQuadShader, &kClearShader);
    g_AppliedPasses.clear();
    const float color[4] = {1.0f, 0.0f, 0.5f, 1.0f};
    Matrix4x4f view;
    view.SetIdentity();
    view[14] = -7.0f;
    m_Device.SetViewMatrix(view);
    m_Device.SetWireframe(true);
    m_Device.recorded.clear();
    // One pass short of the eight needed. The empty record shows that the refusal comes before any
    // state is changed.
    g_ClearPasses = 7;
    ClearWithQuad(m_Device, 0xF, color);
    EXPECT_TRUE(m_Device.recorded.empty()) << "a clear shader without eight passes draws nothing";
    g_ClearPasses = 8;
    ClearWithQuad(m_Device, 0xF, color);
    // Flags 0xF select pass 7, so only the low three bits count; that keeps the pass within 0 to
    // 7.
    EXPECT_EQ(g_AppliedPasses, (std::vector<int32_t>{7}));
    const std::vector<std::string> immediate = {
        "ImmediateBegin(2,5)",       "ImmediateColor(1,0,0.5,1)", "ImmediateVertex(0,0,-100)",
        "ImmediateVertex(0,1,-100)", "ImmediateVertex(1,1,-100)", "ImmediateVertex(1,0,-100)",
        "ImmediateFlush()",
    };
    std::vector<std::string> drawn;
    // Matrix and other state calls are skipped here, so the comparison covers just the quad and
    // the order of its calls.
    for (const std::string& entry : m_Device.recorded)
        if (entry.rfind("Immediate", 0) == 0)
            drawn.push_back(entry);
    EXPECT_EQ(drawn, immediate);
    // Wireframe goes off for the quad, which would otherwise be drawn as lines, and comes back on
    // because it was on before.
    EXPECT_EQ(m_Device.Find("SetWireframe"),
              (std::vector<std::string>{"SetWireframe(0)", "SetWireframe(1)"}));
    EXPECT_EQ(m_Device.GetViewMatrix()[14], -7.0f);
}

TEST_F(DrawHelpersTest, TheImmediateQuadSwapsItsVWhenFlipped)
{
    // As x, y, width and height this spans u from 0.25 to 0.75 and v from 0.5 to 0.75. Flipped,
    // the first corner takes v 0.75 and the second 0.5; unflipped, the first takes 0.5.
    const Rectf rect(0.25f, 0.5f, 0.5f, 0.25f);
    DrawQuadImmediate(m_Device, nullptr, true, rect);
    const std::vector<std::string> coords = m_Device.Find("ImmediateTexCoordAll");
    ASSERT_EQ(coords.size(), 4u);
    EXPECT_EQ(coords[0], "ImmediateTexCoordAll(0.25,0.75,0)");
    EXPECT_EQ(coords[1], "ImmediateTexCoordAll(0.25,0.5,0)");
    EXPECT_EQ(coords[2], "ImmediateTexCoordAll(0.75,0.5,0)");
    EXPECT_EQ(m_Device.Find("ImmediateVertex")[1], "ImmediateVertex(0,1,0.1)");
    // Find returns every match since the last clear, so without this the first entry would still
    // be the flipped quad's.
    m_Device.recorded.clear();
    DrawQuadImmediate(m_Device, nullptr, false, rect);
    EXPECT_EQ(m_Device.Find("ImmediateTexCoordAll")[0], "ImmediateTexCoordAll(0.25,0.5,0)");
}

TEST_F(DrawHelpersTest, SurfaceActionsMoveIntoTheBindingOnce)
{
    RenderSurfaceHandle color = m_Device.CreateRenderColorSurface(0, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device.CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 1, 0);
    // The color and depth actions differ, so swapping them would show in the bind string.
    color->loadAction = 2;
    color->storeAction = 1;
    depth->loadAction = 1;
    SetRenderTargetsFromSurfaces(m_Device, 1, &color, depth, 2, -1, 0, 16);
    const std::vector<std::string> binds = m_Device.Find("SetRenderTargets");
    ASSERT_EQ(binds.size(), 1u);
    // The tail reads mip 2, then -1 and 0 as passed, color load/store 2/1, depth 1/0 and the flags
    // 16.
    EXPECT_NE(binds[0].find(",1,2,-1,0,2/1;1/0,16)"), std::string::npos) << binds[0];
    // The load actions are back to 0 once they have moved into the binding, so a later bind of the
    // same surfaces does not repeat them.
    EXPECT_EQ(color->loadAction, 0);
    EXPECT_EQ(depth->loadAction, 0);
    EXPECT_EQ(m_Device.GetCurrentMipLevel(), 2);
    m_Device.DestroyRenderSurface(color);
    m_Device.DestroyRenderSurface(depth);
}

namespace
{
// Adds nothing to its base; the test only compares the addresses of its objects.
class StageProgram : public GpuProgram
{
};
} // namespace

TEST_F(DrawHelpersTest, StageValuesLieOneAfterAnotherInTheBuffer)
{
    ShaderPropertySheet sheet;
    GpuProgramParameters vertex, fragment;
    vertex.Finish();
    fragment.Finish();
    StageProgram vertexProgram, fragmentProgram;
    StagePrograms stages;
    stages.programs[kShaderStageVertex] = &vertexProgram;
    stages.parameters[kShaderStageVertex] = &vertex;
    stages.programs[kShaderStageFragment] = &fragmentProgram;
    stages.parameters[kShaderStageFragment] = &fragment;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // These arrays start uninitialized, so the null checks at the end hold only if the call writes
    // the entries of unused stages too.
    GpuProgram* programs[kShaderStageCount];
    const GpuProgramParameters* parameters[kShaderStageCount];
    const uint8_t* values[kShaderStageCount];
    PrepareStageParameterValues(buffer, programs, parameters, values, stages, &sheet);
    EXPECT_EQ(programs[kShaderStageVertex], &vertexProgram);
    EXPECT_EQ(parameters[kShaderStageFragment], &fragment);
    ASSERT_NE(values[kShaderStageVertex], nullptr);
    ASSERT_NE(values[kShaderStageFragment], nullptr);
    // Compared with the buffer's final storage: a pointer taken before the buffer last moved would
    // fail here.
    EXPECT_EQ(values[kShaderStageVertex], buffer.data());
    // Strictly greater, so the vertex stage takes up some room even though no parameter was added
    // to it.
    EXPECT_GT(values[kShaderStageFragment], values[kShaderStageVertex]);
    EXPECT_LE(values[kShaderStageFragment], buffer.data() + buffer.size());
    for (int stage : {0, 3, 4, 5})
    {
        EXPECT_EQ(programs[stage], nullptr) << stage;
        EXPECT_EQ(values[stage], nullptr) << stage;
    }
}

// The full screen of the screen manager: viewport rounded from the pixel size, the pixel
// orthographic matrix over it and an identity view; nothing without a screen manager.
TEST_F(DrawHelpersTest, SetupPixelCorrectFullScreenCoversTheScreenManagersPixels)
{
    SetupPixelCorrectFullScreen(m_Device);
    EXPECT_EQ(m_Device.CountOf("SetViewport"), 0u) << "no screen manager";
    // The test never deletes this object itself; it is handed over below and given up through
    // ReleaseScreenManager.
    auto* screen = new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
        FakeScreenManager(320, 200);
    SetScreenManager(screen);
    // A zero view matrix makes sure that the identity found afterwards was set by the call and was
    // not there already.
    m_Device.SetViewMatrix(Matrix4x4f::zero);
    SetupPixelCorrectFullScreen(m_Device);
    const RectInt viewport = m_Device.GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, 320);
    EXPECT_EQ(viewport.height, 200);
    const Matrix4x4f expected = CalculatePixelOrthoMatrix(Rectf(0, 0, 320, 200));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(m_Device.GetProjectionMatrix()[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(m_Device.GetViewMatrix()[i], Matrix4x4f::identity[i]) << i;
    }
    // The screen manager is global, and the start of this test depends on there being none.
    ReleaseScreenManager();
}
