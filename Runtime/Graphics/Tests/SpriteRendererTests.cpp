// Sprite renderers: the material warning, the vertex colour, the four vertex formats, single and
// batched draws with their flips and draw-call limits, material properties and the external-alpha
// keyword, the "m_Sprite" animation binding and the stored form.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A null device that records the job count of every dynamic geometry batch.
class JobCountingDevice : public NullRenderDevice
{
public:
    // Notes the number of jobs and the vertices of each, then lets the base class do the real
    // work, so the drawn chunks are recorded as usual.
    void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction, void* jobData,
                                     DynamicGeometryJobHeader* jobs, int jobCount, uint32_t fence,
                                     uint32_t topology, DynamicVBOChunkHandle& chunk) override
    {
        // The headers are read before the base call, which is also given the cleanup function for
        // the job data.
        jobCounts.push_back(jobCount);
        for (int i = 0; i < jobCount; ++i)
            jobVertices.push_back(jobs[i].vertexCount);
        NullRenderDevice::ScheduleDynamicGeometryJobs(jobFunction, cleanupFunction, jobData, jobs, jobCount,
                                                      fence, topology, chunk);
    }
    std::vector<int> jobCounts;
    std::vector<uint32_t> jobVertices;
};

// Runs the renderer's static draw functions on nodes built by hand, without a render loop. m_Nodes
// and m_NodeData run in parallel: entry i of one belongs to entry i of the other.
class SpriteRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
    }
    void TearDown() override
    {
        // Each entry holds a reference to its sprite's shared data, taken in AddNode. It is given
        // back here, after the tests have destroyed the sprites, and before the engine stops.
        for (SpriteNodeData& data : m_NodeData)
            SpriteRenderer::ReleaseNodeData(&m_Device, &data);
        // The device is a member of the fixture and dies with it, so vertex declarations tied to
        // it are dropped while it still exists.
        ForgetVertexDeclarations(&m_Device);
        Renderer::ProcessPendingRenderers(true);
        StopTestEngine();
        ResetGraphicsCaps();
    }
    template <class T> static T* New()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A sprite of `quads` unit quads side by side (4 vertices, 6 indices each), or of the given
    // vertex and index counts when quads is 0.
    Sprite* NewSprite(int quads, size_t vertexCount = 0, size_t indexCount = 0)
    {
        Sprite* sprite = New<Sprite>();
        // The geometry is written straight into the shared data, the same data that AddNode later
        // hands to the nodes.
        SharedSpriteRenderData& data = sprite->GetRenderData().GetSharedData();
        for (int q = 0; q < quads; ++q)
        {
            const float x = float(q);
            const SpriteVertex corners[4] = {{Vector3f(x, 0, 0), Vector2f(0, 0)},
                                             {Vector3f(x + 1, 0, 0), Vector2f(1, 0)},
                                             {Vector3f(x + 1, 1, 0), Vector2f(1, 1)},
                                             {Vector3f(x, 1, 0), Vector2f(0, 1)}};
            // Every quad has its own four vertices, so its indices are shifted by 4 per quad. Quad
            // 1 spans x from 1 to 2 and uses 4, 5, 6, 4, 6, 7.
            const uint16_t base = uint16_t(q * 4);
            for (const SpriteVertex& v : corners)
                data.vertices.push_back(v);
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                data.indices.push_back(uint16_t(base + i));
        }
        for (size_t i = 0; i < vertexCount; ++i)
            data.vertices.push_back({Vector3f(float(i), 0, 0), Vector2f(0, 0)});
        // The indices repeat 0, 1, 2 whatever the vertex count is, so a sprite can have many
        // vertices and few indices. Any index count above 0 needs at least three vertices.
        for (size_t i = 0; i < indexCount; ++i)
            data.indices.push_back(uint16_t(i % 3));
        return sprite;
    }
    // Makes an active game object with a sprite renderer. Pass null to leave the sprite unset, as
    // the material test does to choose the order itself. Tests destroy the game object, which
    // takes the renderer with it.
    SpriteRenderer& NewRenderer(const char* name, Sprite* sprite)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "SpriteRenderer", nullptr);
        SpriteRenderer& renderer = *gameObject->QueryComponent<SpriteRenderer>();
        if (sprite != nullptr)
            renderer.SetSprite(sprite->GetInstanceID());
        return renderer;
    }
    // A node for the sprite, drawn with the world matrix.
    void AddNode(Sprite& sprite, const Matrix4x4f& world, bool flipX = false,
                 const ColorRGBAf& color = {1, 1, 1, 1})
    {
        SpriteNodeData data;
        const SharedSpriteRenderData* shared = sprite.GetRenderData().GetSharedDataIfAny();
        // The node's reference, matched by ReleaseNodeData in TearDown. It keeps the shared data
        // alive after the test destroys the sprite.
        shared->AddRef();
        data.renderData = const_cast<SharedSpriteRenderData*>(shared);
        data.flipX = flipX ? 1 : 0;
        data.color = color;
        m_NodeData.push_back(data);
        RenderNode node;
        node.worldMatrix = world;
        m_Nodes.push_back(node);
    }
    RenderNodeView View()
    {
        // The pointers are set here and not in AddNode, because m_NodeData may move its elements
        // as it grows. A view made before a further AddNode must not be used after it.
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            m_Nodes[i].drawData = &m_NodeData[i];
        return RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())};
    }
    // Draws the nodes as one run in the order they were added. The function may still split the
    // run into several draw calls, which the limit tests count.
    void DrawBatch(uint32_t channels)
    {
        std::vector<RenderNodeRunEntry> entries;
        for (uint32_t i = 0; i < m_Nodes.size(); ++i)
            entries.push_back({i, 0});
        SpriteRenderer::DrawSpriteNodesBatched(View(), entries.data(), uint32_t(entries.size()), channels);
    }
    std::vector<NullDynamicVBO::DrawnChunk>& Drawn() { return m_Device.GetNullDynamicVBO().drawn; }
    // Copies the bytes out, since a float read through a cast pointer into a byte buffer is not
    // allowed by the language.
    static float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        float value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    JobCountingDevice m_Device;
    std::vector<RenderNode> m_Nodes;
    std::vector<SpriteNodeData> m_NodeData;
};
} // namespace

TEST_F(SpriteRendererTest, TwoMaterialsWarnWithTheGameObjectsNameAndDrawNothing)
{
    Sprite* sprite = NewSprite(1);
    SpriteRenderer& renderer = NewRenderer("Hero", sprite);
    renderer.SetMaterialCount(2);
    RenderNodeQueue queue(m_Device);
    // The queue gets one node by hand. The successful call further down returns 0 and fills this
    // very node.
    queue.GetNodes().emplace_back();
    RenderNodeAddInfo info;
    info.renderer = &renderer;
    LogCapture log;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, info));
    EXPECT_TRUE(log.Contains("Hero has more than 1 material attached to its SpriteRenderer. Use Debug "
                             "Inspector to reset the SpriteRenderer's material list."));
    // Nothing but the material count changes between the two calls, so the count alone decides
    // between -1 and a filled node.
    renderer.SetMaterialCount(1);
    EXPECT_EQ(0, renderer.AddAsRenderNode(queue, info));
    ASSERT_NE(nullptr, queue.GetNode(0).drawData);
    EXPECT_EQ(&SpriteRenderer::DrawSpriteNode, queue.GetNode(0).drawCallback);
    // The queue is cleaned up while the renderer and the sprite it drew from still exist.
    queue.Cleanup();
    DestroyObjectImmediate(&renderer.GetGameObject());
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteRendererTest, VertexColourIsPackedAfterGammaToLinearInLinearSpace)
{
    struct Case
    {
        ColorRGBAf color;
        bool linear;
        ColorRGBA32 packed;
    };
    // In linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55. Alpha is not
    // converted, so 0.5 gives 128. Values outside 0 to 1 are clamped: 2 gives 255 and -1 gives 0.
    // A dark 0.02 becomes about 0.0015 and packs to 0.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, true, {55, 55, 55, 128}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, false, {128, 128, 128, 128}},
        {{2.0f, -1.0f, 1.0f, 1.0f}, true, {255, 0, 255, 255}},
        {{0.02f, 0.0f, 1.0f, 0.0f}, true, {0, 0, 255, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.linear);
        EXPECT_EQ(c.packed, SpriteVertexColor(c.color, c.linear));
    }
}

TEST_F(SpriteRendererTest, TheRequestedChannelsPickTheVertexFormat)
{
    Sprite* sprite = NewSprite(1);
    Matrix4x4f world = Matrix4x4f::identity;
    AddNode(*sprite, world);
    struct Case
    {
        uint32_t channels;
        uint32_t stride;
        size_t colorOffset;
    };
    // Tangents without normals: position, colour, texcoord0, tangent (40 bytes).
    const Case cases[] = {{13, 24, 12}, {15, 36, 24}, {141, 40, 12}, {143, 52, 24}, {1 | 128, 40, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channels);
        // The device keeps its chunks between draws, so the list is emptied for each case to hold
        // one chunk.
        Drawn().clear();
        SpriteRenderer::DrawSpriteNode(View(), 0, 0, c.channels);
        ASSERT_EQ(1u, Drawn().size());
        const NullDynamicVBO::DrawnChunk& chunk = Drawn()[0];
        ASSERT_EQ(4u * c.stride, chunk.vertices.size());
        uint32_t color;
        // Looks at the second vertex, one stride in, so a wrong stride shows as well as a wrong
        // offset. White packs to 0xFFFFFFFF whatever the byte order.
        std::memcpy(&color, chunk.vertices.data() + c.stride + c.colorOffset, 4);
        EXPECT_EQ(0xFFFFFFFFu, color);
        EXPECT_EQ(1.0f, FloatAt(chunk.vertices, c.stride + c.colorOffset + 4)); // u of the second corner
        // The tangent follows position, colour and texcoord at 12 + 4 + 8 = 24, with its w three
        // floats on at 36. In the 52-byte format the normal shifts both, so these offsets hold for
        // stride 40 alone.
        if (c.stride == 40)
        {
            EXPECT_EQ(1.0f, FloatAt(chunk.vertices, 24));  // tangent x
            EXPECT_EQ(-1.0f, FloatAt(chunk.vertices, 36)); // tangent w
        }
        EXPECT_EQ(std::vector<uint16_t>({0, 1, 2, 0, 2, 3}), chunk.indices);
    }
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteRendererTest, FlipXNegatesLocalXAloneAndTheWorldMatrixInABatch)
{
    Sprite* sprite = NewSprite(1);
    Matrix4x4f world = Matrix4x4f::identity;
    world.SetPosition(Vector3f(10, 0, 0));
    AddNode(*sprite, world, true);
    // Alone: local x negated, the world matrix left to the render loop.
    SpriteRenderer::DrawSpriteNode(View(), 0, 0, 13);
    ASSERT_EQ(1u, Drawn().size());
    // Vertices are 24 bytes here, so offset 24 is the x of the second corner. It is -1 and not 9,
    // as the position of 10 is not applied to the vertices of a single draw.
    EXPECT_EQ(-1.0f, FloatAt(Drawn()[0].vertices, 24)); // second corner, x = 1 mirrored
    // In a batch: the world matrix scaled by -1 on x, so the translation stays.
    Drawn().clear();
    DrawBatch(13);
    ASSERT_EQ(1u, Drawn().size());
    // The batch puts the world matrix into the vertices: the corner at x = 0 lands on 10 and the
    // one at x = 1 on 10 - 1 = 9. If the flip also touched the translation, they would be at -10
    // and -11.
    EXPECT_EQ(10.0f, FloatAt(Drawn()[0].vertices, 0));
    EXPECT_EQ(9.0f, FloatAt(Drawn()[0].vertices, 24));
    DestroyObjectImmediate(sprite);
}

// Checks that splitting the work into jobs does not split the draw call, and that the indices
// still count through the whole call.
TEST_F(SpriteRendererTest, SixtyFiveQuadsAreOneDrawCallOfTwoChunks)
{
    Sprite* sprite = NewSprite(1);
    for (int i = 0; i < 65; ++i)
    {
        Matrix4x4f world = Matrix4x4f::identity;
        // Every sprite sits at its own x, so the position of a vertex tells which sprite it came
        // from.
        world.SetPosition(Vector3f(float(i), 0, 0));
        AddNode(*sprite, world);
    }
    DrawBatch(13);
    ASSERT_EQ(1u, Drawn().size());
    EXPECT_EQ(std::vector<int>({2}), m_Device.jobCounts);
    // The first job takes 64 sprites of 4 vertices, 256 in all, and the second takes the one left
    // over. Together they make the 260 vertices and 65 * 6 = 390 indices of the single range
    // below.
    EXPECT_EQ(std::vector<uint32_t>({256, 4}), m_Device.jobVertices);
    const NullDynamicVBO::DrawnChunk& chunk = Drawn()[0];
    ASSERT_EQ(1u, chunk.ranges.size());
    EXPECT_EQ(260u, chunk.ranges[0].vertexCount);
    EXPECT_EQ(390u, chunk.ranges[0].indexCount);
    ASSERT_EQ(390u, chunk.indices.size());
    // The last sprite's indices start at its first vertex in the draw call.
    EXPECT_EQ(256, chunk.indices[384]);
    // Vertex 256 is the first one of sprite 64, so its x is 64. This also shows that the second
    // job wrote right behind the first.
    EXPECT_EQ(64.0f, FloatAt(chunk.vertices, 256 * 24));
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteRendererTest, ADrawCallEndsBeforeItsVerticesPass65536)
{
    // Few indices, many vertices: the index rule alone would put all five in one draw call.
    Sprite* sprite = NewSprite(0, 20000, 6);
    for (int i = 0; i < 5; ++i)
        AddNode(*sprite, Matrix4x4f::identity);
    DrawBatch(13);
    ASSERT_EQ(2u, Drawn().size());
    // Three sprites make 60000 vertices and a fourth would make 80000, past 65536. The first call
    // therefore takes three sprites and the second the other two, 40000.
    EXPECT_EQ(60000u, Drawn()[0].ranges[0].vertexCount);
    EXPECT_EQ(40000u, Drawn()[1].ranges[0].vertexCount);
    // Indices are 16 bits wide and start again at 0 with each draw call, so each must stay below
    // the vertex count of its own call.
    for (const NullDynamicVBO::DrawnChunk& chunk : Drawn())
        for (uint16_t index : chunk.indices)
            EXPECT_LT(uint32_t(index), chunk.ranges[0].vertexCount);
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteRendererTest, ADrawCallEndsBeforeAnOpenChunkReaches32000Indices)
{
    // 100 quads: 600 indices a sprite; 53 fit below 32,000.
    Sprite* sprite = NewSprite(100);
    for (int i = 0; i < 60; ++i)
        AddNode(*sprite, Matrix4x4f::identity);
    DrawBatch(13);
    ASSERT_EQ(2u, Drawn().size());
    // 53 sprites give 31800 indices and a 54th would give 32400. Their 53 * 400 = 21200 vertices
    // are far from the vertex limit, so the index rule is what ends this call. The other 7 sprites
    // go into the second.
    EXPECT_EQ(53u * 600u, Drawn()[0].ranges[0].indexCount);
    EXPECT_EQ(7u * 600u, Drawn()[1].ranges[0].indexCount);
    DestroyObjectImmediate(sprite);
}

// Setting a sprite must bring its main texture and texel size into the renderer's property sheet.
// The alpha texture and the material keyword follow only when the alpha reference resolves.
TEST_F(SpriteRendererTest, MaterialPropertiesFollowTheSpritesTextures)
{
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0));
    Texture2D* alpha = New<Texture2D>();
    ASSERT_TRUE(alpha->InitTexture(64, 32, kTexFormatRGBA32, 0));
    Material* material = Material::CreateMaterial(nullptr, 0);
    // The material is shared by both rounds, and the order matters: the first turns the keyword
    // on, so the second shows that it is turned off again.
    for (bool resolvable : {true, false})
    {
        SCOPED_TRACE(resolvable);
        Sprite* sprite = NewSprite(1);
        sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
        // An alpha texture reference that names no object cannot be resolved.
        sprite->GetRenderData().alphaTexture = resolvable ? PPtr<Texture2D>(alpha) : PPtr<Texture2D>(987654);
        // The renderer starts without a sprite, so that the material is in place when SetSprite
        // updates the properties.
        SpriteRenderer& renderer = NewRenderer("Sprite", nullptr);
        renderer.SmartReset(PPtr<Material>(material));
        renderer.SetSprite(sprite->GetInstanceID());
        const ShaderPropertySheet* sheet = &renderer.GetCustomPropertySheet()->sheet;
        // FindProperty gives an index when the property is there and a negative number when it is
        // not.
        EXPECT_GE(sheet->FindProperty(FastPropertyName("_MainTex").index, kShaderPropTexture), 0);
        const int32_t texel =
            sheet->FindProperty(FastPropertyName("_MainTex_TexelSize").index, kShaderPropVector);
        ASSERT_GE(texel, 0);
        EXPECT_EQ(resolvable,
                  sheet->FindProperty(FastPropertyName("_AlphaTex").index, kShaderPropTexture) >= 0);
        EXPECT_EQ(resolvable, material->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
        DestroyObjectImmediate(&renderer.GetGameObject());
        DestroyObjectImmediate(sprite);
    }
    DestroyObjectImmediate(material);
    DestroyObjectImmediate(alpha);
    DestroyObjectImmediate(texture);
}

TEST_F(SpriteRendererTest, BoundsFollowTheSpriteAndTheCachedSpriteIsClearedWhenItGoes)
{
    Sprite* sprite = NewSprite(1);
    // The rectangle is wider than it is high, so swapped axes would show in the extents.
    sprite->m_Rect = Rectf(0, 0, 200, 100);
    SpriteRenderer& renderer = NewRenderer("Sprite", sprite);
    EXPECT_EQ(sprite, renderer.GetCachedSprite());
    EXPECT_EQ(GetSpriteBounds(*sprite, Vector2f(0, 0), false, false).GetExtent(),
              renderer.GetLocalAABB().GetExtent());
    // The sprite goes before its renderer here, on purpose: the cached pointer has to be cleared
    // and no render data handed out, so nothing points at the deleted object.
    DestroyObjectImmediate(sprite);
    EXPECT_EQ(nullptr, renderer.GetCachedSprite());
    EXPECT_EQ(nullptr, renderer.AcquireSharedRenderData());
    DestroyObjectImmediate(&renderer.GetGameObject());
}

TEST_F(SpriteRendererTest, StoredFormRoundTrips)
{
    Sprite* sprite = NewSprite(1);
    SpriteRenderer& source = NewRenderer("Source", sprite);
    // Four different components, so that a mix-up in the stored order would show in the blue value
    // checked below.
    source.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetFlipX(true);
    SpriteRenderer* copy = New<SpriteRenderer>();
    SpriteRenderer* swapped = New<SpriteRenderer>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, *copy, *swapped));
    EXPECT_EQ(sprite->GetInstanceID(), copy->GetSpriteID());
    EXPECT_EQ(0.3f, swapped->GetColor().b);
    EXPECT_TRUE(swapped->GetFlipX());
    // Flip y was never set. Checking it next to flip x shows that the two flags are stored apart.
    EXPECT_FALSE(swapped->GetFlipY());
    // The copies have no game object; the engine's stop deletes them.
    DestroyObjectImmediate(&source.GetGameObject());
    DestroyObjectImmediate(sprite);
}

// Uses no fixture, so it starts and stops the engine itself. It follows a sprite curve from its
// name to a binding, then writes and reads the sprite through that binding.
TEST(SpriteRendererBinding, TheSpriteCurveBindsAndReadsBack)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    ASSERT_NE(GetMotrixAnimation(), nullptr);
    IAnimationBinding* binding = GetMotrixAnimation()->FindBinding(212, kSpriteRendererBindingKind);
    ASSERT_NE(nullptr, binding);
    GenericBinding generic;
    // The name "m_Sprite" is accepted when the curve is one of object references, and refused as a
    // float curve. "m_Color" is refused even as a reference curve.
    EXPECT_EQ(0, binding->GenerateBinding("m_Sprite", false, generic));
    EXPECT_EQ(0, binding->GenerateBinding("m_Color", true, generic));
    ASSERT_EQ(1, binding->GenerateBinding("m_Sprite", true, generic));
    EXPECT_EQ(0u, generic.attribute);
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Animated", true, 0, "Transform", "SpriteRenderer", nullptr);
    SpriteRenderer& renderer = *gameObject->QueryComponent<SpriteRenderer>();
    // Starts at -1 so that the check for 0 proves BindValue wrote to it.
    int32_t index = -1;
    EXPECT_EQ(213, binding->BindValue(renderer, generic, index));
    EXPECT_EQ(0, index);
    Sprite* sprite = static_cast<Sprite*>(
        Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The curve is filled in by hand with the two fields set here: its kind and the renderer it
    // acts on.
    BoundCurve curve;
    curve.isPPtrCurve = true;
    curve.targetObject = &renderer;
    binding->SetPPtrValue(curve, sprite->GetInstanceID());
    // The id is read back through the binding and the pointer through the renderer, so the value
    // must have reached the component itself.
    EXPECT_EQ(sprite->GetInstanceID(), binding->GetPPtrValue(curve));
    EXPECT_EQ(sprite, renderer.GetCachedSprite());
    // Asking a reference curve for a float gives 0 and not some reading of the id.
    EXPECT_EQ(0.0f, binding->GetFloatValue(curve));
    DestroyObjectImmediate(gameObject);
    DestroyObjectImmediate(sprite);
    StopTestEngine();
}
