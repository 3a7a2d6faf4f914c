// A game object with a mesh filter and a mesh renderer drawn on Mesa: its render node through the
// batching run into a render texture, compared with a golden image; no node once the filter is gone.
// The GLSL program stands in for a material: it colours each face by its normal.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Draws a cube through AddAsRenderNode, RenderNodeQueue and DrawRenderNodeRun on a real GLES
// device and judges the pixels read back. The fixture starts the engine, creates the device,
// installs it as the engine's graphics device and sets the fixed states and the program that
// DrawNodes relies on. A test then builds a game object, asks its renderer for a node and hands
// the queue to DrawNodes, which clears, draws and empties the queue. Both tests end by taking away
// what the renderer needs and checking that the target shows the clear colour alone.
constexpr int32_t kSize = 32;

// Both stages share one source, split by VERTEX and FRAGMENT. The normal skips the matrix, so a
// face keeps its colour however the box is turned: (0, 0, 1) becomes (0.5, 0.5, 1) and (-1, 0, 0)
// becomes (0, 0.5, 0.5). Blue is therefore 0, one half or 1 on any face, which is how the tests
// tell the cube from the background's 0.25.
const char* const kNormalProgram = R"(#version 300 es
precision highp float;
uniform mat4 _MVP;
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
out vec3 faceNormal;
void main()
{
    faceNormal = normal;
    gl_Position = _MVP * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 faceNormal;
out vec4 color;
void main()
{
    color = vec4(faceNormal * 0.5 + 0.5, 1.0);
}
#endif
)";

std::string GoldenPath(const char* name)
{
    return std::string(SKARROW_MESHES_GLES_TEST_DATA_DIR) + "/" + name;
}

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// that.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A unit cube of 24 vertices (each face its own normal) and 12 triangles.
Mesh* NewCube()
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName("Cube");
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f normal = Vector3f::zero;
            normal[axis] = side;
            // The two axes that span the face, in cyclic order: axis 0 gives 1 and 2, axis 2 gives
            // 0 and 1.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint16_t first = uint16_t(positions.size());
            // Bit 0 of the corner picks the side along u and bit 1 the side along v, so corners 0
            // to 3 are (-,-), (+,-), (-,+) and (+,+).
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector3f p = normal * 0.5f;
                p[u] = (corner & 1) != 0 ? 0.5f : -0.5f;
                p[v] = (corner & 2) != 0 ? 0.5f : -0.5f;
                positions.push_back(p);
                normals.push_back(normal);
            }
            // Two triangles that share the edge between corners 1 and 2; the fifth face starts at
            // 16 and gets 16, 17, 18, 18, 17, 19. Both sides of an axis use the same order, so
            // seen from outside they wind in opposite directions. Drawing the whole cube depends
            // on culling being off.
            for (uint16_t index : {0, 1, 2, 2, 1, 3})
                indices.push_back(uint16_t(first + index));
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

class MeshRendererGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This comes before anything is created, so a run that stops here leaves m_Device null and
        // TearDown has nothing to undo.
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        // Engine code that looks up the graphics device through EngineServices finds this one
        // until m_Global is reset.
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        GfxRasterStateDesc raster;
        // The faces of NewCube wind both ways, so culling either direction would drop some of
        // them.
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetDepthState(m_Device->CreateDepthState(GfxDepthStateDesc()));
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilStateDesc()), 0);
        m_Program = std::make_unique<GlslGpuProgramGLES>(m_Device->Dispatch(), kNormalProgram, 0,
                                                         m_Parameters, "Test/MeshNormals");
        ASSERT_TRUE(m_Program->IsSupported());
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The order matters. The program was built on the device's dispatch table, so it goes
            // first. Render textures and the engine shut down while the device is still installed
            // as the service, then the service is withdrawn, and only after that is the device
            // deleted.
            m_Program.reset();
            RenderTexture::ReleaseAll();
            StopTestEngine();
            m_Global.reset();
            SK_DELETE(m_Device, kMemGfxDevice);
            ResetGraphicsCaps();
            DestroyMasterGraphicsContext();
        }
        m_Device = nullptr;
    }
    // False when SetUp was skipped or failed part way, in which case the device or the program may
    // not exist. The tests ask this before touching either.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // Clears the render texture dark blue and draws every node of the list through the batching
    // run with the program, the node's world matrix under a fixed view; the pixels read back.
    void DrawNodes(RenderTexture& target, RenderNodeQueue& list, Image& frame)
    {
        RenderTexture::SetActive(&target);
        m_Device->BeginFrame();
        m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
        // 0.25 is stored as 64 (0.25 * 255 = 63.75), the blue value that the tests look for as
        // background.
        const float background[4] = {0.0f, 0.0f, 0.25f, 1.0f};
        m_Device->Clear(kGfxClearAll, background, 1.0f, 0);
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        // glUniformMatrix4fv writes to the program in use, so this has to come before the loop.
        dispatch.UseProgram(m_Program->Program(), false);
        std::vector<RenderNodeRunEntry> entries;
        for (uint32_t i = 0; i < uint32_t(list.GetNodeCount()); ++i)
        {
            // An orthographic view of the box from the front, depth from -1 to 1.
            Matrix4x4f view = Matrix4x4f::identity;
            // The scales keep the box inside the clip volume at any angle: a corner is at most
            // 0.866 from the centre, which gives 0.78 across and 0.43 in depth. The negative z
            // scale puts the +z side in front, as z = 0.5 maps to -0.25.
            view.Get(0, 0) = 0.9f;
            view.Get(1, 1) = 0.9f;
            view.Get(2, 2) = -0.5f;
            Matrix4x4f mvp;
            // The world matrix is applied first and the view second.
            MultiplyMatrices4x4(view, list.GetNode(int(i)).worldMatrix, mvp);
            dispatch.gl.glUniformMatrix4fv(dispatch.gl.glGetUniformLocation(m_Program->Program(), "_MVP"), 1,
                                           GL_FALSE, mvp.GetPtr());
            entries.push_back({i, 0});
        }
        RenderNodeRun run;
        run.entries = entries.data();
        run.count = uint32_t(entries.size());
        run.allowDynamicBatching = false;
        // The mask names the two channels that the program reads. An empty queue still gets here,
        // with a count of 0.
        DrawRenderNodeRun(list.GetView(), run,
                          (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal));
        // EXPECT and not ASSERT, so that a failed readback still ends the frame and cleans up the
        // queue.
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
        m_Device->EndFrame();
        list.Cleanup();
    }

    RenderTexture* NewTarget()
    {
        // The caller owns the target and destroys it.
        RenderTexture* target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(kSize);
        target->SetHeight(kSize);
        // With culling off, only depth can keep the far faces from painting over the near ones.
        target->SetDepthFormat(kDepthFormat24Stencil);
        // ASSERT cannot be used here, because it returns without a value.
        EXPECT_TRUE(target->Create());
        return target;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    GpuProgramParameters m_Parameters;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
};
} // namespace

// The golden image: SKARROW_WRITE_GOLDEN_IMAGES=1 makes the test write it instead of comparing.
TEST_F(MeshRendererGLESTest, ACubesRenderNodeMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    // The component names are a variable argument list, and the nullptr ends it.
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Box", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(gameObject, nullptr);
    // The turn makes the node's world matrix matter: a picture drawn without it would not match.
    SetLocalTRS(*gameObject->QueryComponent<Transform>(), Vector3f::zero,
                EulerToQuaternion(Vector3f(0.5f, 0.7f, 0.0f)), Vector3f::one);
    Mesh* cube = NewCube();
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    RenderTexture* target = NewTarget();

    RenderNodeQueue list(*m_Device);
    // The result is the node's index in the queue, so 0 is the first node; -1 means that none was
    // added.
    ASSERT_EQ(renderer->AddAsRenderNode(list), 0);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    DrawNodes(*target, list, frame);

    const std::string path = GoldenPath("MeshRendererCubeGLES.png");
    // Any value of the variable counts, even 0. The test then carries on and compares the frame
    // with the file it has just written.
    if (std::getenv("SKARROW_WRITE_GOLDEN_IMAGES") != nullptr)
    {
        dynamic_array<uint8_t> png;
        ASSERT_TRUE(EncodeImageToPNG(frame, png));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is read below.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    const std::vector<uint8_t> golden = ReadFileBytes(path);
    ASSERT_FALSE(golden.empty()) << path << " is missing";
    ImageLoadTargetImage loaded;
    ASSERT_TRUE(LoadImage(loaded, golden.data(), golden.size()));
    Image expected(kSize, kSize, kTexFormatRGBA32);
    // Brings the decoded picture to the frame's format, so that both can be walked at four bytes
    // per pixel.
    ImageReference::BlitImage(loaded.GetImage(), expected, kBlitCopy);
    int mismatches = 0, covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* got = frame.GetRowPtr(y) + x * 4;
            const uint8_t* want = expected.GetRowPtr(y) + x * 4;
            covered += got[2] != 64 || got[0] != 0 ? 1 : 0;
            // Differences of up to 2 per channel pass. Larger ones are all counted, up to four for
            // one pixel, but only the first eight are reported.
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > 2 && ++mismatches <= 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(got[c])
                                  << " drawn, " << int(want[c]) << " in the golden image";
        }
    EXPECT_EQ(mismatches, 0);
    // At least 257 of the 1024 pixels must differ from the background. This catches a blank frame
    // even when the golden image is blank too.
    EXPECT_GT(covered, kSize * kSize / 4) << "the cube covers a good part of the target";

    // Without the filter the renderer adds no node: the target keeps its clear colour.
    DestroyObjectImmediate(gameObject->QueryComponent<MeshFilter>());
    RenderNodeQueue none(*m_Device);
    EXPECT_EQ(renderer->AddAsRenderNode(none), -1);
    Image empty(kSize, kSize, kTexFormatRGBA32);
    DrawNodes(*target, none, empty);
    // The blue byte of the middle pixel. The same target held the cube a moment ago, so 64 shows
    // that it was cleared and nothing was drawn after that.
    EXPECT_EQ(empty.GetRowPtr(kSize / 2)[kSize / 2 * 4 + 2], 64);
    DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(cube);
    DestroyObjectImmediate(target);
}

// A mesh destroyed between two frames: the renderer forgets it and adds no node in the next one.
TEST_F(MeshRendererGLESTest, ADestroyedMeshStopsDrawing)
{
    if (!Ready())
        return;
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Box", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Mesh* cube = NewCube();
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    RenderTexture* target = NewTarget();
    RenderNodeQueue list(*m_Device);
    ASSERT_EQ(renderer->AddAsRenderNode(list), 0);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    DrawNodes(*target, list, frame);
    // Without the cube in the middle, the same check after its destruction would prove nothing.
    EXPECT_NE(frame.GetRowPtr(kSize / 2)[kSize / 2 * 4 + 2], 64) << "the cube covers the middle";
    // The filter and the renderer still refer to the mesh at this point; nothing tells them by
    // hand that it is going.
    DestroyObjectImmediate(cube);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    // A fresh queue, so the -1 and the empty picture cannot be due to anything left from the first
    // frame.
    RenderNodeQueue next(*m_Device);
    EXPECT_EQ(renderer->AddAsRenderNode(next), -1);
    Image empty(kSize, kSize, kTexFormatRGBA32);
    DrawNodes(*target, next, empty);
    EXPECT_EQ(empty.GetRowPtr(kSize / 2)[kSize / 2 * 4 + 2], 64);
    DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(target);
}
