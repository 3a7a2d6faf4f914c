// The UI toolkit's draw calls (UIDrawCall) and panels (UIPanel) in the running engine: index arrays,
// geometry upload, shader variants, the pool, the panel list and render queues, clipping and
// visibility, and batching of the tests' ProbeWidget quads.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPanelRefresher.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/PanelClipListener.h"
#include "SkarrowTests/ProbeWidget.h"
#include "SkarrowTests/WidgetRenderListener.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIPanelTestSupport
{
using DrawCall = Skarrow_UIDrawCall_t;
using Panel = Skarrow_UIPanel_t;
using Widget = Skarrow_UIWidget_t;
using Probe = SkarrowTests_ProbeWidget_t;
using DrawCallList = Skarrow_BufferList_1_Skarrow_UIDrawCall_t;

// The fixture runs panels and draw calls in a live script runtime. The toolkit keeps its draw
// calls in static active and inactive lists that outlive a single test, so both ends of a test
// empty them. Most tests build a small hierarchy, call RunFrames so that the panels do their pass,
// and then read the generated structs' fields directly; others drive a draw call by hand through
// Fill and UpdateGeometry.
class UIToolkitPanels : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // Every draw call of earlier tests goes, so counts start from nothing.
        Skarrow_UIDrawCall_ReleaseAll(nullptr);
    }
    void TearDown() override
    {
        // The release is a call into the toolkit's managed code, so it has to come before the base
        // class takes the runtime down.
        Skarrow_UIDrawCall_ReleaseAll(nullptr);
        SkarrowUIScreenTest::TearDown();
    }

    static Panel* AddPanel(GameObject* go) { return AddScript<Panel>(go, GameClass("UIPanel")); }
    // The material may be null, as in the clip edge test, where only the quad's place matters. The
    // shader is looked up by name and made when absent, so a quad can be added without
    // RegisterFamily.
    static Probe* AddQuad(GameObject* parent, int32_t depth, VexelEngine_Material_t* material,
                          Vector3f at = Vector3f(0, 0, 0))
    {
        Probe* probe = AddScript<Probe>(Make("Quad", parent), TestClass("ProbeWidget"));
        probe->probeMaterial = material;
        probe->probeShader =
            Managed<VexelEngine_Shader_t>(FamilyShader(SkarrowUIShaders::kDefaultShaderName));
        Skarrow_UIWidget_set_depth(W(probe), depth, nullptr);
        SetLocalPos(probe, at);
        return probe;
    }
    static Widget* W(Probe* p) { return reinterpret_cast<Widget*>(p); }
    template <class M> static M* Managed(Object* native)
    {
        // A missing native object stays a null managed pointer instead of being handed on for
        // wrapping.
        return native == nullptr ? nullptr
                                 : reinterpret_cast<M*>(Scripting::GetOrCreateManagedObject(native));
    }
    static VexelEngine_Transform_t* T(void* component)
    {
        return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                           nullptr);
    }
    static void SetLocalPos(void* component, Vector3f p)
    {
        VexelEngine_Transform_set_localPosition(T(component), p, nullptr);
    }
    static int32_t Frame() { return VexelEngine_Time_get_frameCount_Wrapper(nullptr); }
    static DrawCallList* Active() { return Skarrow_UIDrawCall_get_activeList(nullptr); }
    static DrawCallList* Inactive() { return Skarrow_UIDrawCall_get_inactiveList(nullptr); }
    static DrawCall* CallOf(Panel* panel, int32_t i)
    {
        // The index is not checked here against the panel's count. The tests first assert
        // drawCalls->count, and that has to be an ASSERT so that a short list ends the test before
        // the read.
        return SkarrowBufferList::Get<DrawCallList, DrawCall*>(panel->drawCalls, i);
    }
    static std::string Name(void* object)
    {
        // A null object gives a readable text, so comparing the name of a missing shader or
        // material fails with a message instead of reading through null.
        if (object == nullptr)
            return "(none)";
        QorvString* name =
            VexelEngine_Object_get_name_Wrapper(static_cast<VexelEngine_Object_t*>(object), nullptr);
        std::string text;
        // Managed strings hold 16-bit characters and each is cut to one byte, which is right for
        // the ASCII names used here. An object without a name string gives an empty text.
        for (int32_t i = 0; name != nullptr && i < name->length; ++i)
            text += char(name->chars[i]);
        return text;
    }
    static VexelEngine_Material_t* NewMaterial(const char* name)
    {
        Material* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        material->SetShader(FamilyShader(SkarrowUIShaders::kDefaultShaderName));
        return Managed<VexelEngine_Material_t>(material);
    }
    // The shader of that name: the data builder's when the player data holds it, else a stand-in
    // registered under the name, so that lookups by name find it.
    static Shader* FamilyShader(const char* name)
    {
        // The lookup comes first, so asking again for a name returns the shader registered earlier
        // and no second one of that name is added.
        if (Shader* found = GetScriptMapper()->FindShader(name))
            return found;
        Shader* made = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The name is set before the shader is added, because the mapper is asked for it by that
        // name afterwards.
        made->SetName(name);
        GetScriptMapper()->AddShader(*made);
        return made;
    }
    // Tests that expect a clipping variant call this first: a variant is chosen by looking up a
    // name with a count behind it, and that lookup needs the shader to be registered. Calling it
    // again adds nothing.
    static void RegisterFamily()
    {
        for (const char* name : SkarrowUIShaders::kShaderNames)
            FamilyShader(name);
    }
    // Fills the draw call's lists with that many vertices (quads of four), texture coordinates and
    // colours.
    static void Fill(DrawCall* dc, int32_t vertices)
    {
        // Vertex i lies at x = i, so n vertices span x from 0 to n - 1 and the mesh bounds tell
        // which upload they came from. The entries are appended to what the lists hold; the count
        // is exact only because UpdateGeometry leaves the lists empty.
        for (int32_t i = 0; i < vertices; ++i)
        {
            SkarrowBufferList::Add<Skarrow_BufferList_1_VexelEngine_Vector3_t, Vector3f>(
                dc->verts, Vector3f(float(i), 0, 0));
            SkarrowBufferList::Add<Skarrow_BufferList_1_VexelEngine_Vector2_t, Vector2f>(dc->uvs,
                                                                                         Vector2f(0, 0));
            SkarrowBufferList::Add<Skarrow_BufferList_1_VexelEngine_Color32_t, ColorRGBA32>(
                dc->cols, ColorRGBA32(255, 255, 255, 255));
        }
    }
    static VexelEngine_Mesh_t* MeshOf(DrawCall* dc) { return dc->mMesh; }
    static DrawCall* NewDrawCall(const char* name)
    {
        return Skarrow_UIDrawCall_Create_String(qorv::codegen::NewString(name), nullptr);
    }
};

TEST_F(UIToolkitPanels, QuadIndexArraysAreSharedAndTheCacheKeepsEleven)
{
    QorvArray* eight = Skarrow_UIDrawCall_GenerateCachedIndexBuffer(8, 12, nullptr);
    // Each quad takes six indices from its four vertices, as v, v + 1, v + 2 and v + 2, v + 3, v.
    // The second quad repeats the pattern four higher, so 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7,
    // 4.
    const int32_t expected[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    ASSERT_EQ(qorv::codegen::ArrayLength(eight), 12);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(eight, i), expected[i]) << i;
    // The pointers are compared, not the contents: an equal request has to return the very same
    // array.
    EXPECT_EQ(Skarrow_UIDrawCall_GenerateCachedIndexBuffer(8, 12, nullptr), eight);

    // Twelve new index counts: the cache holds eleven, the first of them is gone.
    std::vector<QorvArray*> made;
    // The sizes start at 700 quads, which is 2800 vertices and 4200 indices, so none of them
    // matches the array of 12 made above and each request adds a new entry.
    for (int32_t k = 0; k < 12; ++k)
        made.push_back(Skarrow_UIDrawCall_GenerateCachedIndexBuffer(4 * (700 + k), 6 * (700 + k), nullptr));
    auto* statics = Skarrow_UIDrawCall_Statics(GameClass("UIDrawCall"));
    EXPECT_EQ(statics->mCacheCount, 11);
    // The eleven kept sizes are asked for first, since hits leave the cache as it is. The dropped
    // size comes last because that miss makes a new array and would push out another entry.
    for (int32_t k = 1; k < 12; ++k)
        EXPECT_EQ(Skarrow_UIDrawCall_GenerateCachedIndexBuffer(4 * (700 + k), 6 * (700 + k), nullptr),
                  made[size_t(k)]);
    EXPECT_NE(Skarrow_UIDrawCall_GenerateCachedIndexBuffer(4 * 700, 6 * 700, nullptr), made[0]);
}

TEST_F(UIToolkitPanels, GeometryUploadChecksQuadsAndTheSixteenBitLimit)
{
    RegisterFamily();
    DrawCall* dc = NewDrawCall("Upload");
    ASSERT_NE(dc, nullptr);

    // Not a multiple of four, or colours missing: refused, the lists cleared.
    Fill(dc, 6);
    // Six vertices are one quad and a half. The refusal is logged with the number found, and the
    // lists are emptied so that the next Fill starts from nothing.
    Skarrow_UIDrawCall_UpdateGeometry(dc, 1, nullptr);
    EXPECT_TRUE(m_Log.Contains("4 vertices per quad. Found 6"));
    EXPECT_EQ(dc->verts->count, 0);
    EXPECT_EQ(dc->uvs->count, 0);

    Fill(dc, 64996);
    // 64996 is 4 * 16249, the largest whole number of quads below 65000. At two triangles per quad
    // that makes 32498.
    Skarrow_UIDrawCall_UpdateGeometry(dc, 16249, nullptr);
    EXPECT_EQ(Skarrow_UIDrawCall_get_triangles(dc, nullptr), 32498);
    ASSERT_NE(MeshOf(dc), nullptr);
    EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(MeshOf(dc), nullptr), 64996);
    EXPECT_EQ(dc->verts->count, 0);
    EXPECT_NE(Skarrow_UIDrawCall_get_dynamicMaterial(dc, nullptr), nullptr);

    // The log is emptied so that the message found next can only come from the upload of 65000.
    m_Log.Clear();
    Fill(dc, 65000);
    // The refused upload also empties the mesh that held 64996 vertices. Were it left as it was,
    // the draw call would go on showing the old geometry.
    Skarrow_UIDrawCall_UpdateGeometry(dc, 16250, nullptr);
    EXPECT_TRUE(m_Log.Contains("Too many vertices on one panel: 65000"));
    EXPECT_EQ(Skarrow_UIDrawCall_get_triangles(dc, nullptr), 0);
    EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(MeshOf(dc), nullptr), 0);
    EXPECT_EQ(dc->verts->count, 0);
}

TEST_F(UIToolkitPanels, LongBuffersAreTrimmedAndBoundsRecomputedEvenAlwaysOnScreen)
{
    RegisterFamily();
    DrawCall* dc = NewDrawCall("Trim");
    dc->alwaysOnScreen = true;
    Fill(dc, 400);
    Skarrow_UIDrawCall_UpdateGeometry(dc, 100, nullptr);
    // This is the length of the array behind the list, not the number of entries in use. It stays
    // at 400 or more although the upload has set the count back to zero.
    const int32_t storage = qorv::codegen::ArrayLength(dc->verts->items);
    EXPECT_GE(storage, 400);
    // Eight vertices in a buffer of 400 or more: less than half in use.
    Fill(dc, 8);
    Skarrow_UIDrawCall_UpdateGeometry(dc, 2, nullptr);
    VexelEngine_Mesh_t* mesh = MeshOf(dc);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(mesh, nullptr), 8);
    ASSERT_NE(dc->verts->items, nullptr);
    // With 8 of at least 400 places in use, the storage is cut to exactly the vertices uploaded.
    // The mesh takes whole arrays, so the vertex count of 8 checked above goes with this trimming.
    EXPECT_EQ(qorv::codegen::ArrayLength(dc->verts->items), 8);
    Mesh* native = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(mesh)));
    ASSERT_NE(native, nullptr);
    // The eight vertices lie at x = 0 to 7. Bounds left over from the first upload would still
    // reach 399, so 7 shows that they were worked out anew although alwaysOnScreen is set.
    EXPECT_FLOAT_EQ(native->GetLocalAABB().GetMax().x, 7.0f);
    // Two quads of six indices: no indices of the earlier hundred quads remain.
    QorvArray* triangles = VexelEngine_Mesh_get_triangles(mesh, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(triangles), 12);
}

TEST_F(UIToolkitPanels, ShaderVariantsFollowTheNestedClipping)
{
    RegisterFamily();
    GameObject* outer = Make("Outer");
    GameObject* middle = Make("Middle", outer);
    GameObject* inner = Make("Inner", middle);
    Panel* p0 = AddPanel(outer);
    Panel* p1 = AddPanel(middle);
    Panel* p2 = AddPanel(inner);
    // With each of the three nested panels clipping, the counts going inwards are 1, 2 and 3.
    for (Panel* p : {p0, p1, p2})
        Skarrow_UIPanel_set_clipping(p, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // A frame has to pass before the counts are read, so that the panels have run their pass with
    // the new clipping modes.
    RunFrames(1);
    EXPECT_EQ(Skarrow_UIPanel_get_clipCount(p2, nullptr), 3);

    DrawCall* dc = NewDrawCall("Variants");
    // This draw call was not made by a panel's batching, so the panel is set by hand. It is where
    // the draw call gets its clip count, and with it the variant's number.
    dc->panel = p2;
    Fill(dc, 4);
    Skarrow_UIDrawCall_UpdateGeometry(dc, 1, nullptr);
    EXPECT_EQ(Name(Skarrow_UIDrawCall_get_shader(dc, nullptr)),
              "Hidden/Skarrow/UI/Unlit Transparent Colored 3");
    EXPECT_TRUE(Skarrow_UIDrawCall_get_isClipped(dc, nullptr));

    // A shader whose name already carries a count is read without it: rebuilding without clipping
    // gives the plain shader, and the name never grows.
    DrawCall* plain = NewDrawCall("Plain");
    GameObject* lone = Make("Lone");
    plain->panel = AddPanel(lone);
    Skarrow_UIDrawCall_set_shader(
        plain, Managed<VexelEngine_Shader_t>(FamilyShader("Hidden/Skarrow/UI/Unlit Transparent Colored 2")),
        nullptr);
    // The base material changes each round, so the dynamic material is built again from a shader
    // name that has already been through one round. A suffix kept or added on the way would show
    // in the second.
    for (int round = 0; round < 2; ++round)
    {
        Fill(plain, 4);
        Skarrow_UIDrawCall_set_baseMaterial(plain, NewMaterial(round == 0 ? "A" : "B"), nullptr);
        Skarrow_UIDrawCall_UpdateGeometry(plain, 1, nullptr);
        EXPECT_EQ(Name(Skarrow_UIDrawCall_get_shader(plain, nullptr)), SkarrowUIShaders::kDefaultShaderName)
            << round;
    }
    // The dynamic material takes its name from the base material behind a prefix. B is the
    // material of the second round, so the first round's copy was replaced.
    EXPECT_EQ(Name(Skarrow_UIDrawCall_get_dynamicMaterial(plain, nullptr)), "[PLIX] B");
    EXPECT_EQ(
        VexelEngine_Object_get_hideFlags_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(Skarrow_UIDrawCall_get_dynamicMaterial(plain, nullptr)),
            nullptr),
        60);

    // Five nested clipping panels: no variant, the default shader; a fifth range is not written.
    GameObject* four = Make("Four", inner);
    GameObject* five = Make("Five", four);
    Panel* p3 = AddPanel(four);
    Panel* p4 = AddPanel(five);
    // A texture mask counts as a clipping level like a soft clip, so the innermost panel reaches 3
    // + 1 + 1 = 5.
    Skarrow_UIPanel_set_clipping(p3, Skarrow_UIPanel_Clipping_TextureMask, nullptr);
    Skarrow_UIPanel_set_clipping(p4, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    RunFrames(1);
    EXPECT_EQ(Skarrow_UIPanel_get_clipCount(p4, nullptr), 5);
    dc->panel = p4;
    Fill(dc, 4);
    Skarrow_UIDrawCall_UpdateGeometry(dc, 1, nullptr);
    // The count itself is not capped: it stays 5 while the shader falls back to the plain one,
    // because there is no variant of that number.
    EXPECT_EQ(Skarrow_UIDrawCall_get_clipCount(dc, nullptr), 5);
    EXPECT_EQ(Name(Skarrow_UIDrawCall_get_shader(dc, nullptr)), SkarrowUIShaders::kDefaultShaderName);
    Skarrow_UIDrawCall_SetClipping(dc, 4, Vector4f(1, 1, 1, 1), Vector2f(1, 1), 0.0f, nullptr);
    Skarrow_UIDrawCall_SetClipping(dc, 0, Vector4f(10, 20, 50, 40), Vector2f(5, 0), 90.0f, nullptr);
    VexelEngine_Material_t* material = Skarrow_UIDrawCall_get_dynamicMaterial(dc, nullptr);
    const ColorRGBAf range =
        VexelEngine_Material_GetColor_String(material, qorv::codegen::NewString("_ClipRange0"), nullptr);
    // The region arrives here as a centre (10, 20) and half sizes (50, 40). The first component is
    // the negated centre over the half size, -10 / 50 = -0.2, and the last is one over the half
    // height, 1 / 40 = 0.025.
    EXPECT_FLOAT_EQ(range.r, -10.0f / 50.0f);
    EXPECT_FLOAT_EQ(range.a, 1.0f / 40.0f);
    const ColorRGBAf args =
        VexelEngine_Material_GetColor_String(material, qorv::codegen::NewString("_ClipArgs0"), nullptr);
    // Half size over softness gives the sharpness of the edge: 50 / 5 = 10 across. The softness in
    // y is 0, which cannot be divided by, so that axis shows the fixed value 1000 instead.
    EXPECT_FLOAT_EQ(args.r, 10.0f);
    EXPECT_FLOAT_EQ(args.g, 1000.0f);
    // The last two components are the sine and cosine of the negated angle: for 90 degrees, -1 and
    // 0. The conversion to radians is not exact in floats, so they are compared with a tolerance.
    EXPECT_NEAR(args.b, -1.0f, 1e-5f);
    EXPECT_NEAR(args.a, 0.0f, 1e-5f);
}

TEST_F(UIToolkitPanels, ReleasedDrawCallsAreParkedAndReused)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Panel* first = AddPanel(a);
    Panel* second = AddPanel(b);
    RunFrames(1);
    // Material, texture and shader may all be null. The draw call still enters the active list and
    // is counted for the panel passed as its manager.
    DrawCall* dc =
        Skarrow_UIDrawCall_Create_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
            first, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Skarrow_UIDrawCall_Count(first, nullptr), 1);
    // Destroying does not delete the object here. It moves from the active to the inactive list
    // and its game object is switched off, ready for the next request.
    Skarrow_UIDrawCall_Destroy(dc, nullptr);
    EXPECT_EQ(Active()->count, 0);
    EXPECT_EQ(Inactive()->count, 1);
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(dc))->IsActive());
    DrawCall* again =
        Skarrow_UIDrawCall_Create_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
            second, nullptr, nullptr, nullptr, nullptr);
    // The parked object itself comes back, now switched on and owned by the second panel. The
    // first panel's count must drop to 0, or one draw call would be counted for two panels.
    EXPECT_EQ(again, dc);
    EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(dc))->IsActive());
    EXPECT_EQ(again->manager, second);
    EXPECT_EQ(Skarrow_UIDrawCall_Count(first, nullptr), 0);
    EXPECT_EQ(Skarrow_UIDrawCall_Count(second, nullptr), 1);

    // The last panel going releases every parked draw call of the toolkit.
    Skarrow_UIDrawCall_Destroy(again, nullptr);
    ASSERT_EQ(Inactive()->count, 1);
    // One panel is still enabled after this, so the parked draw call has to stay. Only when the
    // second goes as well are the panel list and the pool emptied.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(first), false,
                                              nullptr);
    EXPECT_EQ(Inactive()->count, 1);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(second), false,
                                              nullptr);
    EXPECT_EQ(Inactive()->count, 0);
    EXPECT_EQ(Skarrow_UIPanel_get_list(nullptr)->count, 0);
    // With no panel in the list the next free depth starts again at 0.
    EXPECT_EQ(Skarrow_UIPanel_get_nextUnusedDepth(nullptr), 0);
}

TEST_F(UIToolkitPanels, PanelsSortByDepthThenInstanceId)
{
    Panel* first = AddPanel(Make("First"));
    Panel* second = AddPanel(Make("Second"));
    RunFrames(1);
    auto* list = Skarrow_UIPanel_get_list(nullptr);
    auto at = [list](int32_t i)
    { return SkarrowBufferList::Get<Skarrow_BufferList_1_Skarrow_UIPanel_t, Panel*>(list, i); };
    ASSERT_EQ(list->count, 2);
    // Both panels have the same depth, so the lower instance id comes first. The ids are compared
    // here because their order need not follow the order of creation.
    const bool firstLower =
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(first), nullptr) <
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(second), nullptr);
    EXPECT_EQ(at(0), firstLower ? first : second);
    Panel* later = firstLower ? second : first;
    // The list is read again with no frame in between, so setting a depth has to sort it at once.
    Skarrow_UIPanel_set_depth(later, -1, nullptr);
    EXPECT_EQ(at(0), later);
    Skarrow_UIPanel_set_depth(later, -5, nullptr);
    // After the move to -5 the other panel stands at index 1 and is raised to 3. The next unused
    // depth is one above the highest, 3 + 1 = 4.
    Skarrow_UIPanel_set_depth(at(1), 3, nullptr);
    EXPECT_EQ(Skarrow_UIPanel_get_nextUnusedDepth(nullptr), 4);
}

// A panel's depth, clipping, clip region, softness, offset, alpha and sorting order are stored with
// it: a copy (made through the stored fields, as a prefab's instance is) keeps every one.
TEST_F(UIToolkitPanels, ACopyOfAPanelKeepsItsDepthClippingAndAlpha)
{
    GameObject* original = Make("Stored Panel");
    Panel* panel = AddPanel(original);
    Skarrow_UIPanel_set_depth(panel, 7, nullptr);
    Skarrow_UIPanel_set_sortingOrder(panel, 3, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(5, 66, 240, 68), nullptr);
    Skarrow_UIPanel_set_clipSoftness(panel, Vector2f(2, 3), nullptr);
    Skarrow_UIPanel_set_clipOffset(panel, Vector2f(0, -12), nullptr);
    Skarrow_UIPanel_set_alpha(panel, 0.5f, nullptr);
    // The whole game object is copied, not the component, so the panel has to be fetched from the
    // copy by its managed type before its values can be read.
    auto* copy = reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(original)), nullptr));
    ASSERT_NE(copy, nullptr);
    auto* copied = reinterpret_cast<Panel*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        copy, SkarrowUI::TypeOf(GameClass("UIPanel")), nullptr));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Skarrow_UIPanel_get_depth(copied, nullptr), 7);
    EXPECT_EQ(Skarrow_UIPanel_get_sortingOrder(copied, nullptr), 3);
    EXPECT_EQ(Skarrow_UIPanel_get_clipping(copied, nullptr), Skarrow_UIPanel_Clipping_SoftClip);
    EXPECT_EQ(Skarrow_UIPanel_get_baseClipRegion(copied, nullptr), Vector4f(5, 66, 240, 68));
    EXPECT_EQ(Skarrow_UIPanel_get_clipSoftness(copied, nullptr), Vector2f(2, 3));
    EXPECT_EQ(Skarrow_UIPanel_get_clipOffset(copied, nullptr), Vector2f(0, -12));
    EXPECT_FLOAT_EQ(Skarrow_UIPanel_get_alpha(copied, nullptr), 0.5f);
}

TEST_F(UIToolkitPanels, RenderQueuesAreHandedOutOncePerFrame)
{
    RegisterFamily();
    VexelEngine_Material_t* a = NewMaterial("A");
    VexelEngine_Material_t* b = NewMaterial("B");
    GameObject* r0 = Make("P0");
    GameObject* r1 = Make("P1");
    GameObject* r2 = Make("P2");
    Panel* p0 = AddPanel(r0);
    Panel* p1 = AddPanel(r1);
    Panel* p2 = AddPanel(r2);
    // Explicit depths fix the order in which the panels take their queues. With equal depths it
    // would depend on the instance ids.
    Skarrow_UIPanel_set_depth(p0, 0, nullptr);
    Skarrow_UIPanel_set_depth(p1, 1, nullptr);
    Skarrow_UIPanel_set_depth(p2, 2, nullptr);
    AddQuad(r0, 1, a);
    AddQuad(r0, 2, b);
    AddQuad(r2, 1, a);
    AddQuad(r2, 2, b);
    AddQuad(r2, 3, a);
    RunFrames(2);
    ASSERT_EQ(p0->drawCalls->count, 2);
    ASSERT_EQ(p1->drawCalls->count, 0);
    ASSERT_EQ(p2->drawCalls->count, 3);
    // The first panel starts at 3000 and its two calls use 3000 and 3001, so the next one starts
    // at 3002. That panel has no calls and uses up nothing, so the third also starts at 3002 and
    // its last call gets 3004.
    EXPECT_EQ(p0->startingRenderQueue, 3000);
    EXPECT_EQ(p1->startingRenderQueue, 3002);
    EXPECT_EQ(p2->startingRenderQueue, 3002);
    EXPECT_EQ(Skarrow_UIDrawCall_get_renderQueue(CallOf(p2, 2), nullptr), 3004);
    EXPECT_EQ(Skarrow_UIDrawCall_get_finalRenderQueue(CallOf(p2, 2), nullptr), 3004);

    // A second pass in the same frame does nothing; Refresh runs it again.
    p1->startingRenderQueue = 1;
    // A planted value of 1 shows whether the pass ran: LateUpdate leaves it alone because this
    // frame has had its pass, while Refresh hands the queues out again and restores 3002.
    Skarrow_UIPanel_LateUpdate(p2, nullptr);
    EXPECT_EQ(p1->startingRenderQueue, 1);
    Skarrow_UIPanel_Refresh(p2, nullptr);
    EXPECT_EQ(p1->startingRenderQueue, 3002);

    // With two calls from 4000 on, StartAt numbers them 4000 and 4001 and leaves 4002 for the next
    // panel. Explicit puts both calls at 4000, so the next panel goes on at 4001.
    const struct
    {
        int32_t mode;
        int32_t next;
    } cases[] = {{Skarrow_UIPanel_RenderQueue_StartAt, 4002}, {Skarrow_UIPanel_RenderQueue_Explicit, 4001}};
    for (const auto& c : cases)
    {
        p0->renderQueue = c.mode;
        p0->startingRenderQueue = 4000;
        Skarrow_UIPanel_Refresh(p0, nullptr);
        EXPECT_EQ(p1->startingRenderQueue, c.next) << c.mode;
        EXPECT_EQ(Skarrow_UIDrawCall_get_renderQueue(CallOf(p0, 1), nullptr),
                  c.mode == Skarrow_UIPanel_RenderQueue_Explicit ? 4000 : 4001);
    }
}

// A screen's root panel starting its queues at a low fixed queue with its backdrop, and a panel of
// higher depth inside it whose widgets share the backdrop's material: the inner panel's draw calls
// come in later queues than the backdrop's, so the backdrop is drawn first and the inner widgets
// over it, whatever order the panels woke in.
TEST_F(UIToolkitPanels, APanelInsideAnotherDrawsOverTheOuterPanelsBackdrop)
{
    RegisterFamily();
    VexelEngine_Material_t* atlas = NewMaterial("Atlas");
    // Both creation orders are tried, since the result must come from the depths alone and not
    // from which panel woke first.
    for (const bool innerFirst : {false, true})
    {
        SCOPED_TRACE(innerFirst ? "the inner panel made first" : "the outer panel made first");
        GameObject* root = Make("Screen");
        GameObject* view = Make("View", root);
        Panel* inner = innerFirst ? AddPanel(view) : nullptr;
        Panel* outer = AddPanel(root);
        if (!innerFirst)
            inner = AddPanel(view);
        outer->renderQueue = Skarrow_UIPanel_RenderQueue_StartAt;
        outer->startingRenderQueue = 1000;
        // The outer panel keeps its own depth, so the inner one sorts after it and takes its
        // queues from where the outer panel ended.
        Skarrow_UIPanel_set_depth(inner, 1, nullptr);
        AddQuad(root, 0, atlas);
        AddQuad(view, 3, atlas);
        RunFrames(2);
        ASSERT_EQ(outer->drawCalls->count, 1);
        ASSERT_EQ(inner->drawCalls->count, 1);
        const int32_t backdrop = Skarrow_UIDrawCall_get_finalRenderQueue(CallOf(outer, 0), nullptr);
        const int32_t widgets = Skarrow_UIDrawCall_get_finalRenderQueue(CallOf(inner, 0), nullptr);
        EXPECT_EQ(backdrop, 1000);
        // Only the order matters here, not the exact queue. An inner panel that shared queue 1000
        // would leave it open which of the two is drawn first.
        EXPECT_GT(widgets, backdrop);
        // The hierarchy and its draw calls go before the next round, so the second creation order
        // starts with no panel or call of the first.
        DestroyObjectImmediate(root);
        Skarrow_UIDrawCall_ReleaseAll(nullptr);
    }
}

TEST_F(UIToolkitPanels, ClipRegionsIgnoreTinyChangesAndRoundRectangles)
{
    GameObject* outer = Make("Mask");
    GameObject* inner = Make("Soft", outer);
    GameObject* innermost = Make("Constrain", inner);
    Panel* mask = AddPanel(outer);
    Panel* soft = AddPanel(inner);
    Panel* only = AddPanel(innermost);
    Skarrow_UIPanel_set_clipping(mask, Skarrow_UIPanel_Clipping_TextureMask, nullptr);
    Skarrow_UIPanel_set_clipping(soft, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    Skarrow_UIPanel_set_clipping(only, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
    RunFrames(1);
    // The mask and the soft clip count one each. ConstrainOnly does no clipping of its own, so the
    // innermost panel still reports 2, although its parent panel is the soft one.
    EXPECT_EQ(Skarrow_UIPanel_get_clipCount(soft, nullptr), 2);
    EXPECT_EQ(Skarrow_UIPanel_get_clipCount(only, nullptr), 2);
    EXPECT_EQ(Skarrow_UIPanel_get_parentPanel(only, nullptr), soft);

    // A change of 0.0009 is dropped and the old offset stays, while 0.002 is stored exactly as
    // given.
    Skarrow_UIPanel_set_clipOffset(soft, Vector2f(0.0009f, 0), nullptr);
    EXPECT_EQ(Skarrow_UIPanel_get_clipOffset(soft, nullptr).x, 0.0f);
    Skarrow_UIPanel_set_clipOffset(soft, Vector2f(0.002f, 0), nullptr);
    EXPECT_EQ(Skarrow_UIPanel_get_clipOffset(soft, nullptr).x, 0.002f);

    // Places are rounded to whole numbers, here -2.5 to -2 and 3.5 to 4. Sizes come out even and
    // at least 2: 101 gives 100, 7 gives 6, and 1.4, 0 and -4 all end as 2.
    const struct
    {
        Vector4f in, out;
    } rects[] = {{{10, 20, 101, 3}, {10, 20, 100, 2}},
                 {{0, 0, 1.4f, 7}, {0, 0, 2, 6}},
                 {{-2.5f, 3.5f, 0, -4}, {-2, 4, 2, 2}}};
    for (const auto& r : rects)
    {
        Skarrow_UIPanel_SetRect(soft, r.in.x, r.in.y, r.in.z, r.in.w, nullptr);
        const Vector4f got = Skarrow_UIPanel_get_baseClipRegion(soft, nullptr);
        EXPECT_EQ(got.x, r.out.x);
        EXPECT_EQ(got.y, r.out.y);
        EXPECT_EQ(got.z, r.out.z);
        EXPECT_EQ(got.w, r.out.w);
    }

    // Without clipping the final region is the screen, whatever the base region holds.
    Panel* none = AddPanel(Make("None"));
    Skarrow_UIPanel_set_baseClipRegion(none, Vector4f(5, 5, 10, 10), nullptr);
    // The result is a centre followed by a size, here the fixture's screen of 1024 by 768 about
    // the origin.
    const Vector4f screen = Skarrow_UIPanel_get_finalClipRegion(none, nullptr);
    EXPECT_EQ(screen.x, 0.0f);
    EXPECT_EQ(screen.z, 1024.0f);
    EXPECT_EQ(screen.w, 768.0f);
}

TEST_F(UIToolkitPanels, WidgetsOnTheClipEdgeAreVisibleAndOneUnitBeyondCulled)
{
    const struct
    {
        int32_t mode;
        bool culled;
    } modes[] = {{Skarrow_UIPanel_Clipping_TextureMask, true},
                 {Skarrow_UIPanel_Clipping_Culled, true},
                 {Skarrow_UIPanel_Clipping_SoftClip, true},
                 {Skarrow_UIPanel_Clipping_None, false}};
    for (const auto& m : modes)
    {
        GameObject* root = Make("Clip");
        Panel* panel = AddPanel(root);
        Skarrow_UIPanel_set_clipping(panel, m.mode, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 200, 100), nullptr);
        // 100 x 100 quads: one touching the right edge at x = 100, one a unit beyond.
        Probe* edge = AddQuad(root, 0, nullptr, Vector3f(150, 0, 0));
        // The region is 200 wide about 0, so its right side is at 100. A quad centred at 150
        // begins exactly there and counts as visible; at 151 it begins at 101 and is culled,
        // except where the panel does not clip.
        Probe* beyond = AddQuad(root, 1, nullptr, Vector3f(151, 0, 0));
        RunFrames(1);
        EXPECT_TRUE(Skarrow_UIPanel_IsVisible_Skarrow_UIWidget(panel, W(edge), nullptr)) << m.mode;
        EXPECT_EQ(Skarrow_UIPanel_IsVisible_Skarrow_UIWidget(panel, W(beyond), nullptr), !m.culled) << m.mode;
        // Disabling takes the panel out of the toolkit's list, so the next mode runs with its own
        // panel alone.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(panel), false,
                                                  nullptr);
    }
}

TEST_F(UIToolkitPanels, RunsOfEqualMaterialsShareDrawCalls)
{
    RegisterFamily();
    VexelEngine_Material_t* a = NewMaterial("A");
    VexelEngine_Material_t* b = NewMaterial("B");
    const struct
    {
        std::vector<VexelEngine_Material_t*> materials;
        int32_t calls;
    } cases[] = {{{a, b, a}, 3}, {{a, a, b}, 2}};
    for (const auto& c : cases)
    {
        GameObject* root = Make("Batch");
        Panel* panel = AddPanel(root);
        for (size_t i = 0; i < c.materials.size(); ++i)
            AddQuad(root, int32_t(i) + 1, c.materials[i]);
        RunFrames(2);
        ASSERT_EQ(panel->drawCalls->count, c.calls);
        EXPECT_EQ(CallOf(panel, 0)->depthStart, 1);
        // In the two-call case the first call covers depths 1 and 2. In the three-call case it
        // holds a single widget and ends where it starts.
        EXPECT_EQ(CallOf(panel, 0)->depthEnd, c.calls == 2 ? 2 : 1);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(panel), false,
                                                  nullptr);
    }
}

// The batching asks a material's main texture once for a run of widgets on that material, but a
// widget with a texture of its own is asked for it: a texture widget on the same material with
// another texture splits the run, and the widgets after it take the material's texture again, in
// the first pass and in a rebuild.
TEST_F(UIToolkitPanels, AWidgetsOwnTextureSplitsARunOfOneMaterial)
{
    RegisterFamily();
    // The texels are not filled in, because the test compares the textures by identity only.
    auto newTexture = []
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        return Managed<VexelEngine_Texture_t>(texture);
    };
    VexelEngine_Material_t* a = NewMaterial("A");
    VexelEngine_Texture_t* shared = newTexture();
    VexelEngine_Texture_t* own = newTexture();
    VexelEngine_Material_set_mainTexture(a, shared, nullptr);
    GameObject* root = Make("Batch");
    Panel* panel = AddPanel(root);
    AddQuad(root, 1, a);
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", root), GameClass("UITexture"));
    // The picture is given the same material as the quads around it, so only its texture can split
    // the run.
    Skarrow_UITexture_set_material(picture, a, nullptr);
    Skarrow_UITexture_set_mainTexture(picture, own, nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Widget*>(picture), 10, 10, nullptr);
    Skarrow_UIWidget_set_depth(reinterpret_cast<Widget*>(picture), 2, nullptr);
    AddQuad(root, 3, a);
    AddQuad(root, 4, a);
    RunFrames(2);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first pass" : "rebuild");
        ASSERT_EQ(panel->drawCalls->count, 3);
        // The order is the material's texture, the picture's own, and the material's again. If the
        // picture's texture were carried on to the widgets after it, the third entry would be
        // wrong.
        const VexelEngine_Texture_t* expected[] = {shared, own, shared};
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Skarrow_UIDrawCall_get_mainTexture(CallOf(panel, i), nullptr), expected[i]) << i;
        // The quads at depths 3 and 4 still merge, so the split costs one extra call on each side
        // of the picture and not one per widget.
        EXPECT_EQ(CallOf(panel, 2)->depthStart, 3);
        EXPECT_EQ(CallOf(panel, 2)->depthEnd, 4);
        // The request takes effect in the following frame's pass, so the frame has to run before
        // the calls are read again.
        Skarrow_UIPanel_RebuildAllDrawCalls(panel, nullptr);
        RunFrames(1);
    }
}

TEST_F(UIToolkitPanels, NewAndRemovedWidgetsRefillOrRebuild)
{
    RegisterFamily();
    VexelEngine_Material_t* a = NewMaterial("A");
    VexelEngine_Material_t* b = NewMaterial("B");
    GameObject* root = Make("Panel");
    Panel* panel = AddPanel(root);
    Probe* low = AddQuad(root, 1, a);
    Probe* middle = AddQuad(root, 2, a);
    Probe* top = AddQuad(root, 3, a);
    // The gap in depth matters: the first call ends at 3 and the second starts at 7, so depths in
    // between can still join the first without disturbing the drawing order.
    AddQuad(root, 7, b);
    AddQuad(root, 9, b);
    RunFrames(2);
    ASSERT_EQ(panel->drawCalls->count, 2);
    DrawCall* first = CallOf(panel, 0);
    EXPECT_EQ(first->depthEnd, 3);

    // Depth 5 lies in the first call's window (up to 6) and its material matches: it joins.
    Probe* five = AddQuad(root, 5, a);
    RunFrames(1);
    EXPECT_EQ(W(five)->drawCall, first);
    // The same draw call object with one more widget shows that it was refilled in place and not
    // rebuilt.
    EXPECT_EQ(CallOf(panel, 0), first);
    EXPECT_EQ(first->widgetCount, 4);

    // A middle widget refills its call only; the call's last widget rebuilds all.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(middle), false,
                                              nullptr);
    // The flags are read before the next frame runs, because the pass acts on them and clears
    // them.
    EXPECT_FALSE(panel->mRebuild);
    EXPECT_TRUE(first->isDirty);
    RunFrames(1);
    EXPECT_EQ(CallOf(panel, 0), first);
    EXPECT_EQ(first->widgetCount, 3);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(top), false,
                                              nullptr);
    // Depth 3 was the end of the call's range when it was built, and losing a widget at an end of
    // the range makes that range stale. The rebuild gives 1 to 5, with the widgets at 1 and 5
    // left.
    EXPECT_TRUE(panel->mRebuild);
    RunFrames(1);
    ASSERT_EQ(panel->drawCalls->count, 2);
    EXPECT_EQ(CallOf(panel, 0)->depthStart, 1);
    EXPECT_EQ(CallOf(panel, 0)->depthEnd, 5);
    EXPECT_EQ(CallOf(panel, 0)->widgetCount, 2);

    // A call whose widgets all hid goes at the next update.
    Skarrow_UIWidget_set_alpha(W(low), 0.0f, nullptr);
    Skarrow_UIWidget_set_alpha(W(five), 0.0f, nullptr);
    RunFrames(2);
    ASSERT_EQ(panel->drawCalls->count, 1);
    EXPECT_EQ(Skarrow_UIDrawCall_get_baseMaterial(CallOf(panel, 0), nullptr), b);
}

TEST_F(UIToolkitPanels, ChangesUnderTwoCallsRefillEachCallWithItsOwnWidgetsAndCallbacks)
{
    RegisterFamily();
    VexelEngine_Material_t* a = NewMaterial("A");
    VexelEngine_Material_t* b = NewMaterial("B");
    GameObject* root = Make("Panel");
    Panel* panel = AddPanel(root);
    // 100 x 100 quads about their centres.
    Probe* a1 = AddQuad(root, 1, a, Vector3f(0, 0, 0));
    Probe* a2 = AddQuad(root, 2, a, Vector3f(100, 0, 0));
    Probe* b1 = AddQuad(root, 3, b, Vector3f(0, 300, 0));
    Probe* b2 = AddQuad(root, 4, b, Vector3f(100, 300, 0));
    auto listen = [](Probe* widget)
    {
        auto* listener =
            qorv::codegen::New<SkarrowTests_WidgetRenderListener_t>(TestClass("WidgetRenderListener"));
        SkarrowTests_WidgetRenderListener_Listen(listener, W(widget), nullptr);
        return listener;
    };
    // One listener sits on the second widget of the first call and the other on the first widget
    // of the second call, so callbacks gathered across the border between the calls would be
    // noticed.
    SkarrowTests_WidgetRenderListener_t* heardA = listen(a2);
    SkarrowTests_WidgetRenderListener_t* heardB = listen(b1);
    RunFrames(2);
    ASSERT_EQ(panel->drawCalls->count, 2);
    DrawCall* first = CallOf(panel, 0);
    DrawCall* second = CallOf(panel, 1);

    // One widget under each call moves: both calls refill in the same pass.
    SetLocalPos(a1, Vector3f(-50, 0, 0));
    SetLocalPos(b2, Vector3f(200, 300, 0));
    RunFrames(1);
    ASSERT_EQ(panel->drawCalls->count, 2);
    // The calls are the same objects as before the move, so both were refilled and neither was
    // replaced by a rebuild.
    EXPECT_EQ(CallOf(panel, 0), first);
    EXPECT_EQ(CallOf(panel, 1), second);
    const struct
    {
        DrawCall* dc;
        // The boxes follow from the moved quads. In the first call x runs from -50 - 50 = -100 to
        // 100 + 50 = 150; in the second from 0 - 50 = -50 to 200 + 50 = 250. A quad filled into
        // the wrong call would stretch its box in y.
        Vector3f min, max;
    } expected[] = {{first, Vector3f(-100, -50, 0), Vector3f(150, 50, 0)},
                    {second, Vector3f(-50, 250, 0), Vector3f(250, 350, 0)}};
    for (const auto& e : expected)
    {
        EXPECT_FALSE(e.dc->isDirty);
        EXPECT_EQ(e.dc->widgetCount, 2);
        ASSERT_NE(MeshOf(e.dc), nullptr);
        EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(MeshOf(e.dc), nullptr), 8);
        Mesh* native = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(MeshOf(e.dc))));
        ASSERT_NE(native, nullptr);
        const AABB box = native->GetLocalAABB();
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(box.GetMin()[k], e.min[k]) << k;
            EXPECT_FLOAT_EQ(box.GetMax()[k], e.max[k]) << k;
        }
    }

    // Each call holds the callbacks of its own widgets only.
    const int32_t a0 = heardA->renders, b0 = heardB->renders;
    ASSERT_NE(first->onRender, nullptr);
    ASSERT_NE(second->onRender, nullptr);
    // The delegate is invoked directly, with a null material, so no rendering is needed. Each
    // invocation may reach only the listener whose widget lies in that call.
    Skarrow_UIDrawCall_OnRenderCallback_Invoke(first->onRender, nullptr, nullptr);
    EXPECT_EQ(heardA->renders - a0, 1);
    EXPECT_EQ(heardB->renders - b0, 0);
    Skarrow_UIDrawCall_OnRenderCallback_Invoke(second->onRender, nullptr, nullptr);
    EXPECT_EQ(heardA->renders - a0, 1);
    EXPECT_EQ(heardB->renders - b0, 1);
}

TEST_F(UIToolkitPanels, ClipMovesAreReportedOnceAndTinyOnesIgnored)
{
    Panel* panel = AddPanel(Make("Scroll"));
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    auto* listener = qorv::codegen::New<SkarrowTests_PanelClipListener_t>(TestClass("PanelClipListener"));
    SkarrowTests_PanelClipListener_Listen(listener, panel, nullptr);
    Skarrow_UIPanel_set_clipOffset(panel, Vector2f(0.0009f, 0), nullptr);
    EXPECT_EQ(listener->moves, 0);
    Skarrow_UIPanel_set_clipOffset(panel, Vector2f(0.002f, 0), nullptr);
    EXPECT_EQ(listener->moves, 1);
    EXPECT_EQ(listener->last, panel);
    // 300.0005 differs from the width the panel starts with by less than the tolerance, so no move
    // is reported. The following change to 280 is reported once.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 300.0005f, 200), nullptr);
    EXPECT_EQ(listener->moves, 1);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 280, 200), nullptr);
    EXPECT_EQ(listener->moves, 2);
}

// A clipping panel tied to a plain transform (no rectangle, no camera for the layer) places its
// region at the target's place in the parent's space plus the pixels, keeps it over repeated
// passes and follows the target when it moves.
TEST_F(UIToolkitPanels, ARegionAnchoredToAPlainTransformFollowsIt)
{
    const int32_t unseen = LayerNoCameraDraws();
    // A negative layer would mean that none is free of cameras. The test cannot go on without one,
    // because it covers the path where no camera is found for the objects.
    ASSERT_GE(unseen, 0);
    GameObject* holder = Make("Holder");
    GameObject* other = Make("Other");
    GameObject* clip = Make("Clip", holder);
    for (GameObject* go : {holder, other, clip})
        go->SetLayer(unseen);
    auto place = [&](GameObject* go, Vector3f at) {
        VexelEngine_Transform_set_localPosition(Managed<VexelEngine_Transform_t>(go->GetTransform()), at, nullptr);
    };
    place(holder, Vector3f(100, 50, 0));
    place(other, Vector3f(130, 80, 0));
    place(clip, Vector3f(5, 5, 0));
    Panel* panel = AddPanel(clip);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    Skarrow_UIRect_SetAnchor_VexelEngine_GameObject_Int32_Int32_Int32_Int32(
        reinterpret_cast<Skarrow_UIRect_t*>(panel), Managed<VexelEngine_GameObject_t>(other), -20, -10, 40, 30,
        nullptr);
    // The target stands at (30, 30) in the holder's space: sides 10, 20, 70, 60 there, less the
    // panel's own (5, 5).
    for (int pass = 0; pass < 3; ++pass)
    {
        Skarrow_UIRect_UpdateAnchors(reinterpret_cast<Skarrow_UIRect_t*>(panel), nullptr);
        const Vector4f region = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr);
        // The sides give a centre of (40, 40) and a size of 60 by 40; less the panel's own (5, 5)
        // the centre is (35, 35). Three passes must agree, as a region that took its own last
        // result as input would drift.
        EXPECT_EQ(region, Vector4f(35, 35, 60, 40)) << "pass " << pass;
    }
    place(other, Vector3f(140, 80, 0));
    Skarrow_UIRect_UpdateAnchors(reinterpret_cast<Skarrow_UIRect_t*>(panel), nullptr);
    // The target moved by 10 in x, so the centre goes from 35 to 45 and the size stays.
    EXPECT_EQ(Skarrow_UIPanel_get_baseClipRegion(panel, nullptr), Vector4f(45, 35, 60, 40));
}

TEST_F(UIToolkitPanels, AnOddScreenWidthShiftsTheDrawCallsHalfAPixel)
{
    auto setScreen = [](int32_t w, int32_t h)
    {
        SetScreenSize(w, h);
        // If the new width does not show after the first call, the resolution is set directly
        // through the screen manager. The ASSERT below then makes sure that the odd width is
        // really in force.
        if (VexelEngine_Screen_get_width_Wrapper(nullptr) != w && GetScreenManagerPtr() != nullptr)
            GetScreenManagerPtr()->SetResolutionImmediate(w, h, 0, 0);
    };
    setScreen(1023, 768);
    ASSERT_EQ(VexelEngine_Screen_get_width_Wrapper(nullptr), 1023);
    Panel* panel = AddPanel(Make("UI"));
    RunFrames(1);
    // The camera that draws the panel's layer, made orthographic.
    VexelEngine_Camera_t* camera =
        Skarrow_UIRect_get_anchorCamera(reinterpret_cast<Skarrow_UIRect_t*>(panel), nullptr);
    ASSERT_NE(camera, nullptr);
    VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
    VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 1.0f, nullptr);
    // The panel's own half pixel option is off, so the shift measured below comes from the odd
    // screen width alone.
    EXPECT_FALSE(Skarrow_UIPanel_get_halfPixelOffset(panel, nullptr));
    ASSERT_TRUE(Skarrow_UIPanel_get_usedForUI(panel, nullptr));
    const Vector3f offset = Skarrow_UIPanel_get_drawCallOffset(panel, nullptr);
    // With an orthographic size of 1 the view is 2 units high over 768 pixels. One pixel is 2 /
    // 768 and half of it 1 / 768, taken to the left. The height is even, so y gets no shift.
    EXPECT_FLOAT_EQ(offset.x, -1.0f / 768.0f);
    EXPECT_EQ(offset.y, 0.0f);
    // An even width needs no shift. This also puts back the size of 1024 by 768 that the fixture's
    // other tests count on.
    setScreen(1024, 768);
    EXPECT_EQ(Skarrow_UIPanel_get_drawCallOffset(panel, nullptr).x, 0.0f);
}

TEST_F(UIToolkitPanels, ADrawCallOfSixtyFiveThousandVerticesDrawsNothingAndTheOthersStillDraw)
{
    RegisterFamily();
    GameObject* root = Make("Crowded");
    Panel* panel = AddPanel(root);
    Probe* crowd = AddQuad(root, 1, NewMaterial("Crowd"));
    // 16250 quads of four vertices make 65000, the first count that is refused. The other quad has
    // a material of its own, so it lies in a separate call that the refusal must not touch.
    crowd->quads = 16250;
    AddQuad(root, 2, NewMaterial("Single"));
    // RaisedBy gives an empty text when nothing was raised: the oversized call is reported in the
    // log and does not break off the frame.
    EXPECT_EQ(RaisedBy([] { RunFrames(2); }), "");
    ASSERT_EQ(panel->drawCalls->count, 2);
    EXPECT_TRUE(m_Log.Contains("Too many vertices on one panel: 65000"));
    EXPECT_EQ(Skarrow_UIDrawCall_get_triangles(CallOf(panel, 0), nullptr), 0);
    // No mesh was ever made for it: nothing to draw.
    EXPECT_EQ(MeshOf(CallOf(panel, 0)), nullptr);
    EXPECT_EQ(Skarrow_UIDrawCall_get_triangles(CallOf(panel, 1), nullptr), 2);
    EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(MeshOf(CallOf(panel, 1)), nullptr), 4);
}

TEST_F(UIToolkitPanels, AWidgetThatDestroysItselfWhileFillingLeavesThePanelWhole)
{
    RegisterFamily();
    VexelEngine_Material_t* a = NewMaterial("A");
    GameObject* root = Make("Panel");
    Panel* panel = AddPanel(root);
    AddQuad(root, 1, a);
    Probe* doomed = AddQuad(root, 2, a);
    AddQuad(root, 3, a);
    // The widget in the middle of the run goes while the panel is walking its widgets to fill the
    // call, so its neighbours on both sides show whether the walk went on correctly.
    doomed->destroyOnFill = true;
    EXPECT_EQ(RaisedBy([] { RunFrames(2); }), "");
    ASSERT_EQ(panel->drawCalls->count, 1);
    EXPECT_EQ(CallOf(panel, 0)->widgetCount, 2);
    // The widget must leave the panel's list as well as the draw call, or later passes would meet
    // a destroyed object.
    EXPECT_EQ(panel->widgets->count, 2);

    // Later changes refill the call without the destroyed widget.
    Probe* late = AddQuad(root, 2, a);
    RunFrames(1);
    // The new quad takes the depth of the destroyed one and joins the existing call. After another
    // frame the count is 3: the two that were left and this one.
    EXPECT_EQ(W(late)->drawCall, CallOf(panel, 0));
    RunFrames(1);
    EXPECT_EQ(CallOf(panel, 0)->widgetCount, 3);
}

TEST_F(UIToolkitPanels, TheRefresherRefreshesForItsFramesThenMakesTheWidgetsStatic)
{
    const struct
    {
        int32_t frames;
        int32_t staticAfter;
    } cases[] = {{2, 2}, {0, 0}};
    for (const auto& c : cases)
    {
        GameObject* root = Make("Refreshed");
        Panel* panel = AddPanel(root);
        auto* refresher = AddScript<Skarrow_UIPanelRefresher_t>(root, GameClass("UIPanelRefresher"));
        refresher->frameCount = c.frames;
        // The flag starts out true, so in the case of two frames the refresher has to clear it
        // first. Finding it false after frame 0 shows that it did.
        panel->widgetsAreStatic = true;
        // Start runs with the first frame; each later frame takes one step.
        for (int32_t frame = 0; frame <= c.staticAfter; ++frame)
        {
            RunFrames(1);
            EXPECT_EQ(panel->widgetsAreStatic, frame == c.staticAfter) << c.frames << " " << frame;
        }
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(panel), false,
                                                  nullptr);
    }
}
} // namespace SkarrowUIPanelTestSupport

namespace SkarrowUIPanelTestSupport
{
// A panel class cached in one run of the script runtime is not used in the next: there, before
// any panel exists, a widget finds no panel rather than asking an old run's class.
TEST_F(UIToolkitPanels, TheNextRunOfTheRuntimeFindsNoPanelOfTheLastOne)
{
    // The panel of the first run is needed so that its class is looked up and cached before the
    // runtime is replaced.
    AddPanel(Make("Panel"));
    RunFrames(1);
    // Calling the fixture's own steps by hand ends one run of the runtime and starts the next.
    // Objects of the first run must not be used past this point. The framework's final TearDown
    // then pairs with this second SetUp.
    TearDown();
    SetUp();
    GameObject* bare = Make("Bare");
    // The result is 0 when no panel is found above the object. After a panel is added to the same
    // object the call returns 1, so the class is looked up again in the new run.
    EXPECT_EQ(Skarrow_PLIXTools_AdjustDepth(
                  reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(bare)), 5, nullptr),
              0);
    // A panel of this run is found again.
    AddPanel(bare);
    EXPECT_EQ(Skarrow_PLIXTools_AdjustDepth(
                  reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(bare)), 5, nullptr),
              1);
}
} // namespace SkarrowUIPanelTestSupport

namespace SkarrowUIPanelTestSupport
{
// Asked to create one, the panel search puts the topmost object of a transform with no panel above
// it under a new UI root of the layer: the root's own panel (not one on the topmost object), a UI
// camera that draws only that layer, the topmost object at the panel's origin with no scale of its
// own. A second object of the layer joins the same root, and the search then finds the panel.
TEST_F(UIToolkitPanels, FindWithCreationPutsTheTopmostObjectUnderANewUIRoot)
{
    // A layer that no camera draws has no UI camera to join, so the search has to build a root of
    // its own.
    const int32_t layer = LayerNoCameraDraws();
    ASSERT_GE(layer, 0);
    GameObject* top = Make("Top");
    GameObject* leaf = Make("Leaf", top);
    // The place and scale are set away from their defaults, so that the zero position and the unit
    // scale checked later show a real reset.
    SetLocalPosition(*top->GetTransform(), Vector3f(5.0f, 6.0f, 0.0f));
    SetLocalScale(*top->GetTransform(), Vector3f(3.0f, 3.0f, 3.0f));
    auto* leafTransform = Managed<VexelEngine_Transform_t>(leaf->GetTransform());
    // With creation off the search must return null and leave the hierarchy alone; the next call
    // starts from the same objects.
    EXPECT_EQ(Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(leafTransform, false, layer, nullptr), nullptr);

    Panel* panel = Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(leafTransform, true, layer, nullptr);
    ASSERT_NE(panel, nullptr);
    GameObject* rootObject = GameObjectOf(reinterpret_cast<QorvObject*>(panel));
    ASSERT_NE(rootObject, nullptr);
    EXPECT_NE(rootObject, top);
    EXPECT_NE(SkarrowUI::ComponentOf<Skarrow_UIRoot_t>(panel, GameClass("UIRoot")), nullptr);
    EXPECT_EQ(int32_t(rootObject->GetLayer()), layer);
    EXPECT_EQ(top->GetTransform()->GetParent(), rootObject->GetTransform());
    EXPECT_EQ(top->GetTransform()->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(top->GetTransform()->GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    // The test never sets a layer on the leaf. It has to be handed down from the root through the
    // topmost object.
    EXPECT_EQ(int32_t(leaf->GetLayer()), layer);
    auto* eventCamera = reinterpret_cast<Skarrow_UICamera_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
        Managed<VexelEngine_GameObject_t>(rootObject), SkarrowUI::TypeOf(GameClass("UICamera")), nullptr));
    ASSERT_NE(eventCamera, nullptr);
    VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(eventCamera, nullptr);
    ASSERT_NE(camera, nullptr);
    // The mask has the single bit of the layer: layer 8 would give 256. The shift is done unsigned
    // because bit 31 does not fit a signed 1.
    EXPECT_EQ(VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr), int32_t(1u << uint32_t(layer)));
    EXPECT_EQ(Skarrow_UIPanel_Find_VexelEngine_Transform(leafTransform, nullptr), panel);

    GameObject* other = Make("Other");
    // The layer is set before the search, since it is by layer that the second object is matched
    // to the existing root. With another root made instead, the panel returned would be a
    // different one.
    other->SetLayer(uint32_t(layer));
    auto* otherTransform = Managed<VexelEngine_Transform_t>(other->GetTransform());
    EXPECT_EQ(Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(otherTransform, true, layer, nullptr), panel);
    EXPECT_EQ(other->GetTransform()->GetParent(), rootObject->GetTransform());
}
} // namespace SkarrowUIPanelTestSupport
