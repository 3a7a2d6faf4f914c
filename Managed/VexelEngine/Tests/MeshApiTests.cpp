// VexelEngine.Mesh, Renderer and Sprite over the mesh and graphics modules: channels written and
// read back, missing channels, unreadable meshes, sub-mesh checks, triangles, the renderer's
// sorting order kept in 16 bits and its empty bounds, the sprite rectangles of packed sprites, and
// the sprite renderer's sprite and tint.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/MeshBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Sprite.h"
#include "VexelEngine/SpriteRenderer.h"

// Drives the script-side mesh, renderer and sprite calls against native engine objects and checks
// both ends. A test makes an object either through its managed constructor or natively and then
// wrapped, calls the generated script methods on the wrapper, and compares the result with the
// native state, the log or the raised exception. Native objects go into a list on the fixture,
// which destroys them in list order before the base fixture shuts down. Log checks start their
// capture after the setup, so that messages from building the objects don't count.
extern "C"
{
    // Declared by hand with C linkage so that the test can call it directly. It takes the plain
    // object header, which is why the caller passes &mesh->object rather than the mesh wrapper.
    bool VexelEngine_Mesh_HasChannel(QorvObject* self, int32_t channel);
}

namespace
{
// Owns the native objects the tests create. A test that destroyed a listed object itself would
// leave a dangling pointer for TearDown.
class MeshApi : public EngineScriptsTest
{
protected:
    void TearDown() override
    {
        // Goes from front to back, so the position in the list decides the order of destruction;
        // the sprite renderer test relies on this by inserting at the front.
        for (Object* object : m_Made)
            DestroyObjectImmediate(object);
        m_Made.clear();
        EngineScriptsTest::TearDown();
    }
    VexelEngine_Mesh_t* NewMesh(const char* name = "Made")
    {
        // Allocating the managed object is not enough: the constructor call on the next line
        // creates the native mesh, and NativeMesh dereferences the pointer it leaves in the
        // wrapper.
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(EngineClass("Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        Mesh& native = NativeMesh(mesh);
        native.SetName(name);
        m_Made.push_back(&native);
        return mesh;
    }
    static Mesh& NativeMesh(VexelEngine_Mesh_t* mesh)
    {
        // The cached pointer is dereferenced unchecked, so this is for wrappers whose constructor
        // has run and whose native mesh is still alive.
        return *static_cast<Mesh*>(ScriptingWrapper::GetCachedPointer(&mesh->object));
    }
    // Copies raw bytes into a new managed array, so T must have exactly the size and layout of
    // elementClass, as Vector3f has for Vector3.
    template <class T> static QorvArray* NewValues(QorvClass* elementClass, const std::vector<T>& values)
    {
        QorvArray* array = Scripting::NewArray(elementClass, int32_t(values.size()));
        // An empty array has no element 0 whose address could be taken, so the copy is skipped.
        if (!values.empty())
            std::memcpy(Scripting::GetArrayElementAddress(array, 0, sizeof(T)), values.data(),
                        values.size() * sizeof(T));
        return array;
    }
    // A mesh of a quad: four vertices, two triangles.
    VexelEngine_Mesh_t* NewQuad()
    {
        VexelEngine_Mesh_t* mesh = NewMesh("Quad");
        const std::vector<Vector3f> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // The vertices go in before the triangles, because the indices 0 to 3 refer to them.
        VexelEngine_Mesh_set_vertices(mesh, NewValues(EngineClass("Vector3"), corners), nullptr);
        const std::vector<int32_t> indices = {0, 1, 2, 0, 2, 3};
        VexelEngine_Mesh_set_triangles(mesh, NewValues(qorv_defaults.int32Class, indices), nullptr);
        return mesh;
    }

    // Raw pointers in order of destruction. A game object is listed in place of its components,
    // which are destroyed along with it.
    std::vector<Object*> m_Made;
};

TEST_F(MeshApi, VerticesComeBackAndMissingChannelsReadEmptyWithoutAMessage)
{
    VexelEngine_Mesh_t* mesh = NewQuad();
    QorvArray* vertices = VexelEngine_Mesh_get_vertices(mesh, nullptr);
    // An assertion rather than an expectation, because the next line reads element 2 and would run
    // past a shorter array. That element is the corner (1, 1, 0).
    ASSERT_EQ(vertices->maxLength, 4);
    EXPECT_EQ(static_cast<Vector3f*>(Scripting::GetArrayElementAddress(vertices, 2, sizeof(Vector3f)))->y,
              1.0f);
    LogCapture log;
    QorvArray* normals = VexelEngine_Mesh_get_normals(mesh, nullptr);
    EXPECT_EQ(normals->maxLength, 0);
    // Even an empty result must carry the right element type, since scripts receive it as a
    // Vector3[].
    EXPECT_EQ(normals->object.klass->elementClass, EngineClass("Vector3"));
    QorvArray* colors = VexelEngine_Mesh_get_colors32(mesh, nullptr);
    EXPECT_EQ(colors->maxLength, 0);
    EXPECT_EQ(colors->object.klass->elementClass, EngineClass("Color32"));
    EXPECT_TRUE(log.Messages().empty());
    // A channel number below the range is answered with false instead of being used as an index or
    // a shift.
    EXPECT_FALSE(VexelEngine_Mesh_HasChannel(&mesh->object, -1));
}

TEST_F(MeshApi, Colors32AndTextureCoordinatesRoundTrip)
{
    VexelEngine_Mesh_t* mesh = NewQuad();
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(1, 2, 3, 4));
    VexelEngine_Mesh_set_colors32(mesh, NewValues(EngineClass("Color32"), colors), nullptr);
    QorvArray* read = VexelEngine_Mesh_get_colors32(mesh, nullptr);
    ASSERT_EQ(read->maxLength, 4);
    // The element size is 4, one byte per component, and the four values differ, so b reading 3
    // also shows that the components kept their order.
    EXPECT_EQ(static_cast<ColorRGBA32*>(Scripting::GetArrayElementAddress(read, 3, 4))->b, 3);
    // The last corner has x = 0.5 where the others have 0 or 1, so reading it back can't succeed
    // by picking up another element.
    const std::vector<Vector2f> uv = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
    VexelEngine_Mesh_set_uv(mesh, NewValues(EngineClass("Vector2"), uv), nullptr);
    QorvArray* readUV = VexelEngine_Mesh_get_uv(mesh, nullptr);
    ASSERT_EQ(readUV->maxLength, 4);
    EXPECT_EQ(static_cast<Vector2f*>(Scripting::GetArrayElementAddress(readUV, 3, sizeof(Vector2f)))->x,
              0.5f);
    VexelEngine_Mesh_set_uv(mesh, nullptr, nullptr);
    EXPECT_EQ(VexelEngine_Mesh_get_uv(mesh, nullptr)->maxLength, 0) << "null removes the channel";
}

TEST_F(MeshApi, SubMeshIndicesAreCheckedBeforeTheTriangleCalls)
{
    VexelEngine_Mesh_t* mesh = NewQuad();
    ASSERT_EQ(VexelEngine_Mesh_get_subMeshCount_Wrapper(mesh, nullptr), 1);
    LogCapture log;
    // With one sub-mesh the valid index is 0, so 1 is the first one out of range. The call logs
    // and returns an empty array, not null.
    QorvArray* none = VexelEngine_Mesh_GetTriangles(mesh, 1, nullptr);
    EXPECT_EQ(none->maxLength, 0);
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh index is out of bounds."));
    EXPECT_EQ(VexelEngine_Mesh_GetTriangles(mesh, 0, nullptr)->maxLength, 6);

    log.Clear();
    // A refused count must leave the old one in place, which the getter confirms below.
    VexelEngine_Mesh_set_subMeshCount_Wrapper(mesh, -1, nullptr);
    EXPECT_TRUE(log.Contains("subMeshCount can't be set to negative value"));
    EXPECT_EQ(VexelEngine_Mesh_get_subMeshCount_Wrapper(mesh, nullptr), 1);

    // Raised to three first, so that the drop back to one shows set_triangles replacing the whole
    // sub-mesh list and not just filling the first entry.
    VexelEngine_Mesh_set_subMeshCount_Wrapper(mesh, 3, nullptr);
    const std::vector<int32_t> indices = {0, 1, 2};
    VexelEngine_Mesh_set_triangles(mesh, NewValues(qorv_defaults.int32Class, indices), nullptr);
    EXPECT_EQ(VexelEngine_Mesh_get_subMeshCount_Wrapper(mesh, nullptr), 1) << "setting triangles leaves one";
    EXPECT_EQ(VexelEngine_Mesh_get_triangles(mesh, nullptr)->maxLength, 3);
}

TEST_F(MeshApi, AnUnreadableMeshLogsAndAnswersEmptyArrays)
{
    VexelEngine_Mesh_t* mesh = NewQuad();
    // Switched off after the quad is filled, since the triangle setter is refused on an unreadable
    // mesh, as shown below.
    NativeMesh(mesh).SetIsReadable(false);
    LogCapture log;
    EXPECT_EQ(VexelEngine_Mesh_get_vertices(mesh, nullptr)->maxLength, 0);
    EXPECT_TRUE(log.Contains("Not allowed to access vertices on mesh 'Quad'"));
    log.Clear();
    // The array is null on purpose: the message must be about readability, so the refusal doesn't
    // depend on what was passed.
    VexelEngine_Mesh_set_triangles(mesh, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Not allowed to access triangles/indices on mesh 'Quad'"));
    log.Clear();
    // MarkDynamic touches no vertex data and so stays silent on an unreadable mesh, unlike
    // RecalculateBounds, which has to read the vertices.
    VexelEngine_Mesh_MarkDynamic_Wrapper(mesh, nullptr);
    EXPECT_TRUE(log.Messages().empty());
    VexelEngine_Mesh_RecalculateBounds_Wrapper(mesh, nullptr);
    EXPECT_TRUE(log.Contains("Not allowed to call RecalculateBounds() on mesh 'Quad'"));
    EXPECT_EQ(NativeMesh(mesh).GetVertexCount(), 4u) << "nothing written";
}

TEST_F(MeshApi, SortingOrderStopsAtTheSixteenBitRange)
{
    GameObject* gameObject = CreateGameObject("Sorted", "Transform", "MeshRenderer", nullptr);
    m_Made.push_back(gameObject);
    auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(Wrap(gameObject->QueryComponent<Renderer>()));
    struct Case
    {
        int32_t set, stored;
    };
    // Out-of-range values must be clamped, not cut to 16 bits: truncation would turn 40000 into
    // -25536 and put the renderer at the wrong end of the order. -7 checks that the sign survives
    // the narrow storage.
    for (Case c : {Case{40000, 32767}, Case{-40000, -32768}, Case{-7, -7}, Case{32767, 32767}})
    {
        VexelEngine_Renderer_set_sortingOrder_Wrapper(renderer, c.set, nullptr);
        EXPECT_EQ(VexelEngine_Renderer_get_sortingOrder_Wrapper(renderer, nullptr), c.stored) << c.set;
    }
    // The renderer was given no mesh, so its bounds are a point at the origin instead of
    // uninitialised values.
    const AABB bounds = VexelEngine_Renderer_get_bounds(renderer, nullptr);
    EXPECT_EQ(bounds.GetCenter().x, 0.0f);
    EXPECT_EQ(bounds.GetExtent().y, 0.0f);
}

TEST_F(MeshApi, SkinnedRendererSharesItsMeshAndItsBlendShapeWeights)
{
    GameObject* gameObject = CreateGameObject("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    // Listed before the mesh that NewMesh adds, so the renderer is destroyed while its shared mesh
    // still exists.
    m_Made.push_back(gameObject);
    SkinnedMeshRenderer& native = *gameObject->QueryComponent<SkinnedMeshRenderer>();
    auto* renderer = reinterpret_cast<VexelEngine_SkinnedMeshRenderer_t*>(Wrap(&native));
    VexelEngine_Mesh_t* mesh = NewMesh("Face");
    BlendShapeData& shapes = NativeMesh(mesh).GetWriteBlendShapeData();
    // Two channels make 0 and 1 the valid weight indices; the "size=2" in the message further down
    // comes from here.
    shapes.channels.resize(2);
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(renderer, nullptr), nullptr);
    VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(renderer, mesh, nullptr);
    EXPECT_EQ(native.GetMesh(), &NativeMesh(mesh));
    // Compares wrapper pointers: the getter must return the same managed object that was set, not
    // a second wrapper around the same native mesh.
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(renderer, nullptr), mesh);

    VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(renderer, 1, 75.0f, nullptr);
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_GetBlendShapeWeight_Wrapper(renderer, 1, nullptr), 75.0f);
    LogCapture log;
    // A negative index is reported and nothing is stored; reading it back gives 0 rather than
    // memory in front of the weights.
    VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(renderer, -1, 5.0f, nullptr);
    EXPECT_TRUE(log.Contains("Array index (-1) is out of bounds (size=2)"));
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_GetBlendShapeWeight_Wrapper(renderer, -1, nullptr), 0.0f);
}

TEST_F(MeshApi, OnlyRectanglePackedSpritesHaveTextureRectangles)
{
    auto* sprite = static_cast<Sprite*>(
        Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(sprite);
    // The two rectangles share no value, so a height of 4 and an x of 5 show which rectangle each
    // getter reads.
    sprite->m_Rect = Rectf(1, 2, 3, 4);
    sprite->GetRenderData().textureRect = Rectf(5, 6, 7, 8);
    sprite->GetRenderData().textureRectOffset = Vector2f(0.25f, 0.5f);
    sprite->GetRenderData().settingsRaw = 3; // packed, rectangle mode
    auto* wrapper = reinterpret_cast<VexelEngine_Sprite_t*>(Wrap(sprite));
    EXPECT_EQ(VexelEngine_Sprite_get_rect(wrapper, nullptr).height, 4.0f);
    EXPECT_EQ(VexelEngine_Sprite_get_textureRect(wrapper, nullptr).x, 5.0f);
    EXPECT_EQ(VexelEngine_Sprite_get_textureRectOffset(wrapper, nullptr).y, 0.5f);
    // Going from 3 to 1 clears the second bit, which marks rectangle mode, and keeps the packed
    // bit. The stored rectangles are unchanged, so the exceptions come from the mode alone.
    sprite->GetRenderData().settingsRaw = 1; // packed tightly
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Sprite_get_textureRectOffset(wrapper, nullptr); }),
              "VexelEngine.VexelException: Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Sprite_get_textureRect(wrapper, nullptr); }),
              "VexelEngine.VexelException: Sprite is not rectangle-packed. TextureRect is invalid.");
}

// The sprite set from a script by its wrapper (null clears it) and the tint colour read back as set.
TEST_F(MeshApi, SpriteRendererTakesItsSpriteAndItsTintFromScripts)
{
    GameObject* gameObject = CreateGameObject("Sprite", "Transform", "SpriteRenderer", nullptr);
    m_Made.push_back(gameObject);
    SpriteRenderer& native = *gameObject->QueryComponent<SpriteRenderer>();
    auto* renderer = reinterpret_cast<VexelEngine_SpriteRenderer_t*>(Wrap(&native));
    auto* sprite = static_cast<Sprite*>(
        Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Put at the front so that the sprite is destroyed before the game object. By then the loop
    // below has ended with null, so the renderer no longer refers to it.
    m_Made.insert(m_Made.begin(), sprite);
    auto* wrapper = reinterpret_cast<VexelEngine_Sprite_t*>(Wrap(sprite));
    struct Case
    {
        VexelEngine_Sprite_t* value;
        int32_t spriteID;
    };
    // The order matters: null comes second, so an ID of 0 proves that a sprite was cleared and is
    // not just the starting value.
    for (const Case& c : {Case{wrapper, sprite->GetInstanceID()}, Case{nullptr, 0}})
    {
        VexelEngine_SpriteRenderer_set_sprite(renderer, c.value, nullptr);
        EXPECT_EQ(native.GetSpriteID(), c.spriteID);
    }
    // Read before any colour is set, so this checks the default tint. The colour set next has four
    // different components, which would expose a swapped pair, and they are exact binary
    // fractions, so plain equality holds.
    EXPECT_EQ(VexelEngine_SpriteRenderer_get_color(renderer, nullptr).g, 1.0f);
    VexelEngine_SpriteRenderer_set_color(renderer, ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f), nullptr);
    // Checks the native colour first and the script getter after it, so that a setter and getter
    // with matching mistakes can't hide each other.
    const ColorRGBAf stored = native.GetColor();
    EXPECT_EQ(stored.r, 0.25f);
    EXPECT_EQ(stored.a, 0.125f);
    const ColorRGBAf read = VexelEngine_SpriteRenderer_get_color(renderer, nullptr);
    EXPECT_EQ(read.b, 0.75f);
    EXPECT_EQ(read.a, 0.125f);
}
} // namespace
