// Sprite and trail renderers drawn on Mesa through the OpenGL ES device into a render texture and
// compared with golden images: three builder-made sprites drawn one at a time and in one batch give
// the same picture; a trail behind an object moved along a fixed path for 30 frames at a fixed time
// step. The GLSL program stands in for a material: it shows the vertex colours.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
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
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/ManualClocks.h"

namespace
{
constexpr int32_t kSize = 32;
// Position and colour.
constexpr uint32_t kChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor);

// One source holds both stages, split by the VERTEX and FRAGMENT macros. Locations 0 and 1 take
// the position and colour channels named in kChannels, and SetMVP finds the matrix by the name
// _MVP, so these must change together.
const char* const kColorProgram = R"(#version 300 es
precision highp float;
uniform mat4 _MVP;
#ifdef VERTEX
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 vertexColor;
void main()
{
    vertexColor = color;
    gl_Position = _MVP * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 vertexColor;
out vec4 outColor;
void main()
{
    outColor = vertexColor;
}
#endif
)";

std::string GoldenPath(const char* name)
{
    return std::string(SKARROW_GRAPHICS_GLES_TEST_DATA_DIR) + "/" + name;
}


// An orthographic view of x and y in -1.25..1.25, depth from -1 to 1.
Matrix4x4f View()
{
    // The factor 0.8 is 1 / 1.25, so x = 1.25 lands on the clip edge at 1. Depth is turned round
    // and halved, which keeps -1..1 well inside the clip range. There is no perspective, as w
    // stays 1.
    Matrix4x4f view = Matrix4x4f::identity;
    view.Get(0, 0) = 0.8f;
    view.Get(1, 1) = 0.8f;
    view.Get(2, 2) = -0.5f;
    return view;
}

// Owns the device, the program and the render target for one test and puts the device and a
// hand-driven clock into the engine services while it runs. A test calls BeginDraw, then SetMVP
// and its draws, then EndDraw, which gives the image for CompareWithGolden. SetUp may stop part
// way, so the members can still be null afterwards.
class SpriteTrailGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        m_Clock = std::make_unique<ScopedEngineService<ITimeClocks*>>(&EngineServices::timeClocks, &m_Clocks);
        // Fixed state for all draws. With culling off, a quad mirrored by a flip shows whatever
        // its winding, and without depth writes no draw can hide a later one through the depth
        // buffer.
        GfxRasterStateDesc raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthStateDesc depth;
        depth.depthWrite = 0;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilStateDesc()), 0);
        m_Program = std::make_unique<GlslGpuProgramGLES>(m_Device->Dispatch(), kColorProgram, 0, m_Parameters,
                                                         "Test/VertexColors");
        ASSERT_TRUE(m_Program->IsSupported());
        m_Target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Size and depth format are set before Create, which makes the texture from them.
        m_Target->SetWidth(kSize);
        m_Target->SetHeight(kSize);
        m_Target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(m_Target->Create());
    }
    void TearDown() override
    {
        // A null device means SetUp stopped before it made one, so there is nothing here to take
        // apart.
        if (m_Device != nullptr)
        {
            // Takes things down in reverse: the program and the textures need a living device, the
            // engine stops while the device and clock services are still in place, and only then
            // is the device deleted. The master context goes last.
            m_Program.reset();
            if (m_Target != nullptr)
                DestroyObjectImmediate(m_Target);
            RenderTexture::ReleaseAll();
            StopTestEngine();
            m_Clock.reset();
            m_Global.reset();
            SK_DELETE(m_Device, kMemGfxDevice);
            ResetGraphicsCaps();
            DestroyMasterGraphicsContext();
        }
        m_Device = nullptr;
    }
    // A test body asks this before anything else, because after a skipped or failed SetUp the
    // device, program or target it would use may be null.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    void BeginDraw()
    {
        RenderTexture::SetActive(m_Target);
        m_Device->BeginFrame();
        m_Device->SetViewport(RectInt{0, 0, kSize, kSize});
        // Blue 0.25 is stored as 64 in 8 bits, the value CompareWithGolden takes for background;
        // the two must change together.
        const float background[4] = {0.0f, 0.0f, 0.25f, 1.0f};
        m_Device->Clear(kGfxClearAll, background, 1.0f, 0);
        m_Device->Dispatch().UseProgram(m_Program->Program(), false);
    }
    // glUniformMatrix4fv writes to the program in use, so this works only after BeginDraw has
    // bound it. The world matrix is applied first, then the view.
    void SetMVP(const Matrix4x4f& world)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(View(), world, mvp);
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        dispatch.gl.glUniformMatrix4fv(dispatch.gl.glGetUniformLocation(m_Program->Program(), "_MVP"), 1,
                                       GL_FALSE, mvp.GetPtr());
    }
    void EndDraw(Image& frame)
    {
        // The pixels are read back before the frame ends. The callers pass a kSize square RGBA32
        // image, and CompareWithGolden relies on its 4 bytes per pixel.
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0));
        m_Device->EndFrame();
    }
    // Compares with the golden image (SKARROW_WRITE_GOLDEN_IMAGES=1 writes it instead), within 1 per
    // channel; answers how many pixels differ from the background.
    int CompareWithGolden(const Image& frame, const char* name)
    {
        // A mismatch is recorded but does not end the test, so the pixels are still counted and
        // the caller can check the coverage too.
        EXPECT_EQ(CompareWithGoldenImage(frame, GoldenPath(name)), 0) << name;
        int covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const uint8_t* got = frame.GetRowPtr(y) + x * 4;
                covered += got[2] != 64 || got[0] != 0 || got[1] != 0 ? 1 : 0;
            }
        return covered;
    }

    // The quad is 0.7 by 0.5 units and deliberately off centre in x: a flip moves its extent from
    // -0.3..0.4 to -0.4..0.3, so the flip is visible. The caller destroys the sprite.
    Sprite* NewQuadSprite()
    {
        Sprite* sprite = static_cast<Sprite*>(
            Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SharedSpriteRenderData& data = sprite->GetRenderData().GetSharedData();
        const SpriteVertex corners[4] = {{Vector3f(-0.3f, -0.2f, 0), Vector2f(0, 0)},
                                         {Vector3f(0.4f, -0.2f, 0), Vector2f(1, 0)},
                                         {Vector3f(0.4f, 0.3f, 0), Vector2f(1, 1)},
                                         {Vector3f(-0.3f, 0.3f, 0), Vector2f(0, 1)}};
        for (const SpriteVertex& v : corners)
            data.vertices.push_back(v);
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            data.indices.push_back(i);
        return sprite;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    std::unique_ptr<ScopedEngineService<ITimeClocks*>> m_Clock;
    ManualClocks m_Clocks;
    GpuProgramParameters m_Parameters;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
    RenderTexture* m_Target = nullptr;
};
} // namespace

TEST_F(SpriteTrailGLESTest, SpritesDrawnAloneAndInABatchMatchTheGoldenImage)
{
    if (!Ready())
        return;
    Sprite* sprite = NewQuadSprite();
    struct Placement
    {
        Vector3f position;
        bool flipX;
        ColorRGBAf color;
    };
    const Placement placements[3] = {{Vector3f(-0.6f, -0.5f, 0), false, ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f)},
                                     {Vector3f(0.1f, 0.0f, 0), true, ColorRGBAf(0.2f, 0.9f, 0.3f, 1.0f)},
                                     {Vector3f(0.5f, 0.6f, 0), false, ColorRGBAf(0.9f, 0.9f, 0.0f, 1.0f)}};
    std::vector<GameObject*> objects;
    RenderNodeQueue queue(*m_Device);
    for (const Placement& p : placements)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Sprite", true, 0, "Transform", "SpriteRenderer", nullptr);
        SetPosition(*gameObject->QueryComponent<Transform>(), p.position);
        SpriteRenderer& renderer = *gameObject->QueryComponent<SpriteRenderer>();
        renderer.SetSprite(sprite->GetInstanceID());
        renderer.SetColor(p.color);
        renderer.SetFlipX(p.flipX);
        // The slot has to exist before AddAsRenderNode, which fills the node at outputIndex and
        // answers that same index when it succeeds.
        queue.GetNodes().emplace_back();
        RenderNodeAddInfo info;
        info.renderer = &renderer;
        info.outputIndex = int32_t(queue.GetNodes().size() - 1);
        ASSERT_EQ(info.outputIndex, renderer.AddAsRenderNode(queue, info));
        objects.push_back(gameObject);
    }
    const RenderNodeView view = queue.GetView();

    BeginDraw();
    for (uint32_t i = 0; i < view.count; ++i)
    {
        // Drawn alone, a sprite keeps its vertices in local space, so each node needs its own
        // world matrix in the uniform.
        SetMVP(view.nodes[i].worldMatrix);
        SpriteRenderer::DrawSpriteNode(view, i, 0, kChannels);
    }
    Image alone(kSize, kSize, kTexFormatRGBA32);
    EndDraw(alone);
    // One quad covers about 9 x 6.4 = 57 pixels, so more than 60 needs more than one sprite to
    // show.
    EXPECT_GT(CompareWithGolden(alone, "SpritesGLES.png"), 60) << "the sprites cover part of the target";

    BeginDraw();
    // The batch puts vertices of several sprites into one draw, so they already carry their world
    // positions. A world matrix here would move them a second time.
    SetMVP(Matrix4x4f::identity);
    const RenderNodeRunEntry entries[3] = {{0, 0}, {1, 0}, {2, 0}};
    SpriteRenderer::DrawSpriteNodesBatched(view, entries, 3, kChannels);
    Image batched(kSize, kSize, kTexFormatRGBA32);
    EndDraw(batched);
    CompareWithGolden(batched, "SpritesGLES.png");

    // The queue is emptied before the renderers its nodes came from go, and the sprite goes after
    // the renderers that use it.
    queue.Cleanup();
    for (GameObject* gameObject : objects)
        DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteTrailGLESTest, ATrailAlongAFixedPathMatchesTheGoldenImage)
{
    if (!Ready())
        return;
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Comet", true, 0, "Transform", "TrailRenderer", nullptr);
    TrailRenderer& trail = *gameObject->QueryComponent<TrailRenderer>();
    trail.Reset();
    trail.SetMaterialCount(0);
    trail.SetTime(0.5f);
    // Must stay below the step of the path: 1.5708 / 29 gives about 0.054 units per frame, so
    // every frame moves far enough for a new point.
    trail.SetMinVertexDistance(0.05f);
    LineParameters& parameters = trail.GetWritableParameters();
    parameters.widthMultiplier = 0.3f;
    const GradientColorKey colors[2] = {{ColorRGBAf(1.0f, 0.9f, 0.2f, 1.0f), 0.0f},
                                        {ColorRGBAf(0.9f, 0.1f, 0.1f, 1.0f), 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    // 30 frames of 1/30 s along a quarter circle.
    Transform& transform = *gameObject->QueryComponent<Transform>();
    for (int frame = 0; frame < 30; ++frame)
    {
        // Dividing by 29 makes the last of the 30 frames end exactly on the quarter circle: the
        // path runs from (0.8, -0.2) to (-0.2, 0.8), inside the view.
        const float angle = float(frame) / 29.0f * 1.5707964f;
        // Time and position are set before the update, so the point it adds has this frame's
        // values. The time comes from the frame number, so no rounding error builds up.
        m_Clocks.now = double(frame) / 30.0;
        SetPosition(transform, Vector3f(std::cos(angle) - 0.2f, std::sin(angle) - 0.2f, 0.0f));
        TrailRenderer::ProcessTrailUpdates();
    }
    ASSERT_GE(trail.GetPointCount(), 2);
    BaseRenderer* list[1] = {&trail};
    TrailRenderer::BuildGeometryForCamera(list, 1, RendererCallbackCamera(), Matrix4x4f::identity);
    RenderNodeQueue queue(*m_Device);
    queue.GetNodes().emplace_back();
    RenderNodeAddInfo info;
    info.renderer = &trail;
    ASSERT_EQ(0, trail.AddAsRenderNode(queue, info));

    BeginDraw();
    // The trail's points are world positions, so no world matrix is needed, whatever the object's
    // transform says.
    SetMVP(Matrix4x4f::identity);
    DrawTrailNodeCallback(queue.GetView(), 0, 0, kChannels);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    EndDraw(frame);
    EXPECT_GT(CompareWithGolden(frame, "TrailGLES.png"), 40) << "the trail covers part of the target";
    queue.Cleanup();
    DestroyObjectImmediate(gameObject);
}
