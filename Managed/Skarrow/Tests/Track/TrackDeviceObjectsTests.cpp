// Device-dependent track pieces in the running engine (TrackDeviceObjects.decl): the model switcher
// per performance category with the theme's material variants as fallback, the performance gate,
// the visibility that follows a track object, the low-tier material swap and the random mirror.
#include <gtest/gtest.h>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LowTierMaterialSwap.h"
#include "Skarrow/PerformanceGate.h"
#include "Skarrow/PerformanceLevelModelInfo.h"
#include "Skarrow/PerformanceModel.h"
#include "Skarrow/PerformanceModelSwitcher.h"
#include "Skarrow/PerformanceVariant.h"
#include "Skarrow/RandomMirror.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectVisibility.h"
#include "SkarrowTests/ShownCounter.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Shader.h"
#include "mscorlib/GenericInstances.h"

namespace SkarrowTrackDeviceObjectsTests
{
// Shared fixture for the tests below. It builds native objects and script components, and converts
// between native pointers and their managed counterparts. Materials made through it are kept in a
// list and destroyed at the end, because destroying a game object leaves the materials on its
// renderer alive.
class TrackDeviceObjects : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first, then the category is forced to 2, which the cases below
        // call high. A test that doesn't choose a category therefore doesn't depend on the machine
        // it runs on.
        SkarrowEngineTest::SetUp();
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    }
    void TearDown() override
    {
        // Materials go while the base fixture is still up, since destroying them needs the running
        // engine. An entry must still be alive here, so a test must not destroy a material from
        // this list itself, and must not add one twice.
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material);
        // The override lives outside the fixture object, so a category left by the last case of a
        // test would otherwise carry over into whatever runs next.
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        SkarrowEngineTest::TearDown();
    }

    // A running total of errors and exceptions in the log. A test that expects an error has to
    // compare two readings, as the kinds test does.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // The cast is unchecked: T has to be the managed class that belongs to the native object. Null
    // gives null, so an absent material can be passed through the helpers.
    template <class T> static T* ManagedOf(Object* native)
    {
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native)) : nullptr;
    }

    // Adds a script component by class name and returns its managed object, or null when the
    // engine refuses. Nothing ties T to className, so the caller must keep the two in step.
    // testClass picks the lookup among the test scripts instead of the game's.
    template <class T> T* Add(GameObject& object, const char* className, bool testClass = false)
    {
        EngineString error;
        Vexel::Component* added =
            AddComponentFromScripting(object, testClass ? TestClass(className) : GameClass(className), &error);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and can't be used
        // in a function that returns a pointer. Callers that go on to use the result check it for
        // null themselves.
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }

    // The component names passed to CreateGameObject end with a null pointer, so the optional
    // component needs to stand before that end mark.
    static GameObject* Child(GameObject* parent, const char* name, const char* component = nullptr)
    {
        GameObject* made = component != nullptr ? CreateGameObject(name, "Transform", component, nullptr)
                                                 : CreateGameObject(name, "Transform", nullptr);
        SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return made;
    }

    // The name matters: the switcher test recognises materials by it. The material is registered
    // for TearDown at once, so a test that stops early at an ASSERT still leaves nothing behind.
    Material* NewMaterial(const char* name)
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        m_Materials.push_back(material);
        return material;
    }

    static VexelEngine_Mesh_t* NewMesh()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        // New is followed by an explicit constructor call, which ties the managed mesh to the
        // engine. The mesh gets no geometry; the tests compare it by identity alone.
        VexelEngine_Mesh_ctor(mesh, nullptr);
        return mesh;
    }

    // An inactive object with a mesh filter (with its own mesh) and a renderer with the materials.
    GameObject* Model(const char* name, std::initializer_list<Material*> materials)
    {
        GameObject* object = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Inactive from the start, so a script added afterwards doesn't wake yet. The caller can
        // fill in its fields first and then activate the object, which is when the script sees
        // them.
        object->SetActive(false);
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
            ManagedOf<VexelEngine_MeshFilter_t>(object->QueryComponent<MeshFilter>()), NewMesh(), nullptr);
        MeshRenderer* renderer = object->QueryComponent<MeshRenderer>();
        // The slot count is set before the slots are filled, so that indices 0 to count - 1 exist
        // when SetMaterial writes to them.
        renderer->SetMaterialCount(int(materials.size()));
        int slot = 0;
        for (Material* material : materials)
            renderer->SetMaterial(PPtr<Material>(material), slot++);
        return object;
    }

    // Joins the names in slot order, each followed by a semicolon: Rock and Sand in two slots give
    // "Rock;Sand;". An empty slot reads "null" and a renderer without slots gives an empty string.
    // The object must have a mesh renderer.
    static std::string MaterialNames(GameObject* object)
    {
        MeshRenderer* renderer = object->QueryComponent<MeshRenderer>();
        std::string text;
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = renderer->GetMaterial(i);
            text += std::string(material != nullptr ? material->GetName() : "null") + ";";
        }
        return text;
    }

    // The mesh may be null, which is how the test makes a model that has materials but nothing to
    // show. The array holds the managed counterparts of the native materials, in the order given.
    Skarrow_PerformanceModel_t* ModelOf(VexelEngine_Mesh_t* mesh, std::initializer_list<Material*> materials)
    {
        auto* info = qorv::codegen::New<Skarrow_PerformanceModel_t>(GameClass("PerformanceModel"));
        info->Mesh = mesh;
        info->Materials = qorv::codegen::NewArray(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Material"), int32_t(materials.size()));
        int32_t slot = 0;
        for (Material* material : materials)
            qorv::codegen::ArrayElement<VexelEngine_Material_t*>(info->Materials, slot++) =
                ManagedOf<VexelEngine_Material_t>(material);
        return info;
    }

    // A current theme with a medium and a low variant of the material.
    Skarrow_Theme_t* ThemeWithVariants(Material* full, Material* medium, Material* low)
    {
        // A theme is a scriptable object, so it is made through CreateInstance with its type
        // object and not through New like the plain data classes.
        auto* theme = reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Theme")))),
            nullptr));
        // One entry, keyed by the full material in Prefab. Other materials have no variant in this
        // theme, which is why Sand stays Sand in the expected names.
        theme->PerformanceVariants = qorv::codegen::NewArray(GameClass("PerformanceVariant"), 1);
        auto* variant = qorv::codegen::New<Skarrow_PerformanceVariant_t>(GameClass("PerformanceVariant"));
        variant->Prefab = ManagedOf<VexelEngine_Object_t>(full);
        variant->MediumVariant = ManagedOf<VexelEngine_Object_t>(medium);
        variant->LowVariant = ManagedOf<VexelEngine_Object_t>(low);
        qorv::codegen::ArrayElement<Skarrow_PerformanceVariant_t*>(theme->PerformanceVariants, 0) = variant;
        // The manager is made on the first call in a test; later calls reuse it and just replace
        // its current theme. This keeps a loop over several cases from creating a second manager.
        if (m_Themes == nullptr)
            m_Themes =
                reinterpret_cast<Skarrow_ThemeManager_t*>(NewObjectWith("ThemeManager", GameClass("ThemeManager")));
        m_Themes->CurrentTheme = theme;
        return theme;
    }

    // The track object script component on the object (null when none).
    Skarrow_TrackObject_t* TrackObjectOf(GameObject* object)
    {
        // Finds the component through the managed call, by type object. The tests never add a
        // track object themselves: they add a visibility or mirror script and expect this lookup
        // to find the one that came with it.
        return reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            ManagedOf<VexelEngine_GameObject_t>(object),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("TrackObject")))),
            nullptr));
    }

    // Native materials the fixture must destroy, including the one the low-tier swap creates.
    std::vector<Material*> m_Materials;
    Skarrow_ThemeManager_t* m_Themes = nullptr;
};

// The order of choice under test: a model with a mesh for the current category wins; without one,
// categories 0 and 1 take the theme's variants, while category 2 keeps the original materials and
// leaves the theme untouched. Example: category 0 with just a medium model ignores that model and
// turns Rock, Sand into RockLow, Sand.
TEST_F(TrackDeviceObjects, TheModelSwitcherTakesTheCategorysModelOrTheThemesVariants)
{
    struct Case
    {
        const char* name;
        int32_t category;
        int32_t modelCategory; // the category given a model with a mesh; -1 for none
        // Gives the low category a model with the Own material but no mesh. It must count as no
        // model, so Own may not appear and the theme's variant is used.
        bool meshlessLowModel;
        const char* materials;
        // Whether the switcher had to consult the theme. The theme initialises itself on use, so
        // its initialised flag shows whether that happened.
        bool themeAsked;
    };
    const Case cases[] = {
        {"medium with a medium model", 1, 1, false, "Own;", false},
        {"high without a high model", 2, 0, false, "Rock;Sand;", false},
        {"high with a high model", 2, 2, false, "Own;", false},
        {"low without a low model", 0, 1, false, "RockLow;Sand;", true},
        {"low with a meshless low model", 0, -1, true, "RockLow;Sand;", true},
        {"medium without a model", 1, -1, false, "RockMedium;Sand;", true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Skarrow_DeviceInfo_OverrideCategory(entry.category, nullptr);
        Material* rock = NewMaterial("Rock");
        Material* sand = NewMaterial("Sand");
        Material* own = NewMaterial("Own");
        // A new theme for each case, so its initialised flag starts out false and can't be left
        // over from an earlier case.
        Skarrow_Theme_t* theme = ThemeWithVariants(rock, NewMaterial("RockMedium"), NewMaterial("RockLow"));
        GameObject* object = Model("Piece", {rock, sand});
        auto* switcher = Add<Skarrow_PerformanceModelSwitcher_t>(*object, "PerformanceModelSwitcher");
        ASSERT_NE(switcher, nullptr);
        auto* models = qorv::codegen::New<Skarrow_PerformanceLevelModelInfo_t>(GameClass("PerformanceLevelModelInfo"));
        VexelEngine_Mesh_t* mesh = NewMesh();
        // Made in all cases, but assigned only if modelCategory is 0, 1 or 2. With -1 it stays
        // unused, and the mesh check below then expects it not to be shown.
        Skarrow_PerformanceModel_t* given = ModelOf(mesh, {own});
        if (entry.modelCategory == 0)
            models->LowPerformance = given;
        if (entry.modelCategory == 1)
            models->MediumPerformance = given;
        if (entry.modelCategory == 2)
            models->HighPerformance = given;
        if (entry.meshlessLowModel)
            models->LowPerformance = ModelOf(nullptr, {own});
        // Must come before activation: the switcher applies its choice when the object becomes
        // active and would otherwise find no models.
        switcher->Models = models;
        object->SetActive(true);

        // No frame has run yet, so this also shows that activation alone applies the model.
        EXPECT_TRUE(Skarrow_PerformanceModelSwitcher_get_IsApplied(switcher, nullptr));
        EXPECT_EQ(MaterialNames(object), entry.materials);
        EXPECT_EQ(Skarrow_Theme_get_IsInitialised(theme, nullptr), entry.themeAsked);
        const bool modelShown = std::string(entry.materials) == "Own;";
        VexelEngine_Mesh_t* shown = VexelEngine_MeshFilter_get_sharedMesh_Wrapper(
            ManagedOf<VexelEngine_MeshFilter_t>(object->QueryComponent<MeshFilter>()), nullptr);
        // Mesh and materials have to change together. When the theme's variants are used, the
        // filter keeps the mesh it got from Model.
        EXPECT_EQ(shown == mesh, modelShown);

        // Applied once: a later call changes nothing.
        Skarrow_DeviceInfo_OverrideCategory(entry.category == 0 ? 1 : 0, nullptr);
        // The category was just moved to a different one, so a second run would choose on other
        // grounds than the first.
        Skarrow_PerformanceModelSwitcher_Apply(switcher, nullptr);
        EXPECT_EQ(MaterialNames(object), entry.materials);
        // The categories here run from 0 to 2, so 3 has no model and the call reports false.
        EXPECT_FALSE(Skarrow_PerformanceModelSwitcher_SetModelForCategory(switcher, 3, nullptr));
        DestroyObjectImmediate(object);
    }
    EXPECT_EQ(Errors(), 0u);
}

// The limit is inclusive. With a minimum of 1, category 0 loses the object while 1 and 2 keep it.
TEST_F(TrackDeviceObjects, APerformanceGateRemovesItsObjectBelowItsCategoryOnly)
{
    for (int32_t category = 0; category <= 2; ++category)
    {
        Skarrow_DeviceInfo_OverrideCategory(category, nullptr);
        GameObject* object = CreateGameObject("Gated", "Transform", nullptr);
        auto* gate = Add<Skarrow_PerformanceGate_t>(*object, "PerformanceGate");
        ASSERT_NE(gate, nullptr);
        // Set after the component was added to an active object, so the gate has to read it in a
        // later frame and not on being added.
        gate->MinPerformance = 1;
        // The managed object is fetched before the frames run, because the native pointer may not
        // be used once the gate has removed its object. Afterwards Native gives null for a
        // destroyed object.
        QorvObject* managed = Scripting::GetOrCreateManagedObject(object);
        RunFrames(2);
        EXPECT_EQ(Native(managed) == nullptr, category == 0) << category;
        // Clean up just the survivors; in category 0 the native object is already gone.
        if (Native(managed) != nullptr)
            DestroyObjectImmediate(object);
    }
}

TEST_F(TrackDeviceObjects, VisibilityFollowsTheTrackObjectWithTheColliderOfTheNearestAncestor)
{
    // Collider on the grandparent; renderers of the piece and an extra one.
    GameObject* root = CreateGameObject("Root", "Transform", "BoxCollider", nullptr);
    GameObject* middle = Child(root, "Middle");
    GameObject* piece = Child(middle, "Piece", "MeshRenderer");
    GameObject* extra = Child(root, "Extra", "MeshRenderer");
    BoxCollider* collider = root->QueryComponent<BoxCollider>();
    // Disabled beforehand, so finding it enabled after activation can only be the work of the
    // visibility script.
    collider->SetEnabled(false);
    auto* counter = Add<SkarrowTests_ShownCounter_t>(*root, "ShownCounter", true);
    auto* visibility = Add<Skarrow_TrackObjectVisibility_t>(*piece, "TrackObjectVisibility");
    ASSERT_NE(visibility, nullptr);
    visibility->mainRenderer = ManagedOf<VexelEngine_Renderer_t>(piece->QueryComponent<MeshRenderer>());
    using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
    // The generic list is created by its full type name, including the assembly of the element
    // type. The script's lists start without content here, so the test has to supply them before
    // the first frame.
    visibility->extraRenderers = qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>::New(
        qorv::codegen::ClassFromName("System.Collections.Generic.List`1[[VexelEngine.Renderer, VexelEngine]], mscorlib"));
    qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>::Add(
        visibility->extraRenderers, ManagedOf<VexelEngine_Renderer_t>(extra->QueryComponent<MeshRenderer>()));
    using DelegateList = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
    visibility->onShown = qorv::corlib::ListOps<DelegateList, Skarrow_EventDelegate_t*>::New(
        qorv::codegen::ClassFromName("System.Collections.Generic.List`1[[Skarrow.EventDelegate, Skarrow]], mscorlib"));
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_t>(GameClass("EventDelegate"));
    // The delegate names its target method by text, so "OnShown" has to match the method on the
    // test script.
    Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
        callback, reinterpret_cast<VexelEngine_CilBehaviour_t*>(counter), qorv::codegen::NewString("OnShown"), nullptr);
    qorv::corlib::ListOps<DelegateList, Skarrow_EventDelegate_t*>::Add(visibility->onShown, callback);
    // The references are all in place by now; this frame lets the script start, look up its
    // collider and hide the piece.
    RunFrames(1);

    auto* track = TrackObjectOf(piece);
    // Neither the piece nor Middle has a collider, so the search has to climb two levels to Root.
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(Skarrow_TrackObjectVisibility_get_FoundCollider(visibility, nullptr))),
              collider);
    // The initial state is hidden, even though the renderers were created without being switched
    // off by the test.
    EXPECT_FALSE(Skarrow_TrackObjectVisibility_get_IsShown(visibility, nullptr));
    EXPECT_FALSE(piece->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_FALSE(extra->QueryComponent<MeshRenderer>()->GetEnabled());

    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_TRUE(Skarrow_TrackObjectVisibility_get_IsShown(visibility, nullptr));
    EXPECT_TRUE(Skarrow_TrackObjectVisibility_IsMainRendererEnabled(visibility, nullptr));
    EXPECT_TRUE(extra->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_TRUE(collider->GetEnabled());
    // The callback must have run exactly once: the hidden start doesn't count as being shown.
    EXPECT_EQ(counter->shown, 1);

    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_FALSE(Skarrow_TrackObjectVisibility_get_IsShown(visibility, nullptr));
    EXPECT_FALSE(piece->IsActive());
    // Extra hangs under Root and not under the piece, so deactivating the piece doesn't affect it.
    // Its renderer has to be switched off separately.
    EXPECT_FALSE(extra->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_EQ(Errors(), 0u);
    DestroyObjectImmediate(root);
}

// Main renderer, extra renderers, callbacks and collider are all left unset. Show and Hide are
// called directly, and the error count at the end proves that the missing parts are skipped
// without an exception.
TEST_F(TrackDeviceObjects, APieceWithoutPartsOrColliderStillRecordsItsState)
{
    GameObject* piece = CreateGameObject("Bare", "Transform", nullptr);
    auto* visibility = Add<Skarrow_TrackObjectVisibility_t>(*piece, "TrackObjectVisibility");
    ASSERT_NE(visibility, nullptr);
    RunFrames(1);
    EXPECT_EQ(Skarrow_TrackObjectVisibility_get_FoundCollider(visibility, nullptr), nullptr);
    // Without a main renderer the answer is false, and not an error.
    EXPECT_FALSE(Skarrow_TrackObjectVisibility_IsMainRendererEnabled(visibility, nullptr));
    Skarrow_TrackObjectVisibility_Show(visibility, nullptr);
    EXPECT_TRUE(Skarrow_TrackObjectVisibility_get_IsShown(visibility, nullptr));
    Skarrow_TrackObjectVisibility_Hide(visibility, nullptr);
    EXPECT_FALSE(Skarrow_TrackObjectVisibility_get_IsShown(visibility, nullptr));
    EXPECT_EQ(Errors(), 0u);
    DestroyObjectImmediate(piece);
}

// The order of the checks decides, not the position in the name: "TinyLarge" gives 4 like
// "LargeTree", although Tiny comes first in the text and "TinyBush" gives 2.
TEST_F(TrackDeviceObjects, KindsComeFromTheFirstMatchingNameText)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        size_t errors;
    };
    // "Barrel" matches nothing and falls back to 8 with one logged error. "RockSmall" gives the
    // same 8 without an error, so the error count is what tells a match from the fallback.
    const Case cases[] = {{"RockSmall", 8, 0}, {"LargeTree", 4, 0}, {"WideWall", 32, 0},
                          {"TinyBush", 2, 0},  {"TinyLarge", 4, 0}, {"Barrel", 8, 1}};
    for (const Case& entry : cases)
    {
        GameObject* object = CreateGameObject(entry.name, "Transform", nullptr);
        // The log keeps growing over the loop, so each case is measured against its own starting
        // count.
        const size_t before = Errors();
        EXPECT_EQ(Skarrow_TrackObjectVisibility_GetKindFromName(ManagedOf<VexelEngine_GameObject_t>(object), nullptr),
                  entry.kind)
            << entry.name;
        EXPECT_EQ(Errors() - before, entry.errors) << entry.name;
        DestroyObjectImmediate(object);
    }
}

// maxTier is inclusive: with 1, categories 0 and 1 swap and category 2 keeps its material.
TEST_F(TrackDeviceObjects, TheLowTierSwapReplacesShadersUpToItsTier)
{
    Shader* replacement = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(replacement, nullptr);
    struct Case
    {
        int32_t category;
        int32_t maxTier;
        bool swapped;
    };
    const Case cases[] = {{1, 1, true}, {0, 1, true}, {2, 1, false}};
    for (const Case& entry : cases)
    {
        Skarrow_DeviceInfo_OverrideCategory(entry.category, nullptr);
        Material* original = NewMaterial("Original");
        GameObject* object = Model("Swapped", {original});
        object->SetActive(true);
        auto* swap = Add<Skarrow_LowTierMaterialSwap_t>(*object, "LowTierMaterialSwap");
        ASSERT_NE(swap, nullptr);
        swap->targetRenderer = ManagedOf<VexelEngine_Renderer_t>(object->QueryComponent<MeshRenderer>());
        swap->replacementShader = ManagedOf<VexelEngine_Shader_t>(replacement);
        // The object is already active when the script is added, so its fields are filled in
        // before the frame in which it does the swap.
        swap->maxTier = entry.maxTier;
        RunFrames(1);
        Material* shown = object->QueryComponent<MeshRenderer>()->GetMaterial(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown != original, entry.swapped) << entry.category;
        EXPECT_EQ(shown->GetShader() == replacement, entry.swapped) << entry.category;
        // The swap must work on a material of its own. The original may be shared with other
        // renderers, so its shader has to stay as it was.
        EXPECT_NE(original->GetShader(), replacement);
        // The swapped-in material belongs to no one else and would outlive the object, so the
        // fixture takes it over. An unswapped one is the original, which is already in the list
        // and would be destroyed twice if added again.
        if (shown != original)
            m_Materials.push_back(shown);
        DestroyObjectImmediate(object);
    }
}

// Chooses at random on activation, but with one choice for all children, so that their arrangement
// stays consistent.
TEST_F(TrackDeviceObjects, RandomMirrorKeepsOrMirrorsEveryChildTogether)
{
    GameObject* root = CreateGameObject("Mirrored", "Transform", nullptr);
    GameObject* left = Child(root, "Left");
    GameObject* right = Child(root, "Right");
    GameObject* gone = Child(root, "Gone");
    SetLocalPosition(*left->GetTransform(), Vector3f(3.0f, 1.0f, 2.0f));
    SetLocalPosition(*right->GetTransform(), Vector3f(-2.0f, 0.0f, 5.0f));
    auto* mirror = Add<Skarrow_RandomMirror_t>(*root, "RandomMirror");
    ASSERT_NE(mirror, nullptr);
    // The child was there when the mirror was added and is gone before the first activation. The
    // mirror must cope with that without logging an error.
    DestroyObjectImmediate(gone);
    auto* track = TrackObjectOf(root);
    ASSERT_NE(track, nullptr);

    int mirrored = 0;
    int kept = 0;
    for (int i = 0; i < 40; ++i)
    {
        // Compared with the position from the round before, not with the start: going from -3 back
        // to 3 counts as mirrored too.
        const float before = left->GetTransform()->GetLocalPosition().x;
        Skarrow_TrackObject_Activate(track, nullptr);
        Skarrow_TrackObject_Deactivate(track, nullptr);
        const Vector3f l = left->GetTransform()->GetLocalPosition();
        const Vector3f r = right->GetTransform()->GetLocalPosition();
        // Exact comparison is fine here, since changing the sign of a float loses nothing. It also
        // shows that the positions don't drift over the rounds.
        ASSERT_TRUE(l.x == 3.0f || l.x == -3.0f) << i;
        (l.x == before ? kept : mirrored) += 1;
        // Holds only if both children are on the same side of the flip. At the start 3 * -2 and -2
        // * 3 are both -6; mirrored, both are 6. With just the left one mirrored it would be 6
        // against -6.
        EXPECT_EQ(l.x * -2.0f, r.x * 3.0f) << i;
        EXPECT_EQ(l.y, 1.0f);
        EXPECT_EQ(r.z, 5.0f);
    }
    // Both outcomes must turn up within the 40 rounds. If they are equally likely, missing one of
    // them has a chance of about 2 in 2^40.
    EXPECT_GT(mirrored, 0);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(Errors(), 0u);
    DestroyObjectImmediate(root);
}

TEST_F(TrackDeviceObjects, RandomMirrorWithoutChildrenOnlyAddsATrackObject)
{
    GameObject* root = CreateGameObject("Empty", "Transform", nullptr);
    ASSERT_NE(Add<Skarrow_RandomMirror_t>(*root, "RandomMirror"), nullptr);
    // The three are the transform, the mirror and the track object that came with it.
    EXPECT_EQ(root->GetComponentCount(), 3);
    Skarrow_TrackObject_t* track = TrackObjectOf(root);
    ASSERT_NE(track, nullptr);
    // Activation with no children to move has to pass without an error and without creating any.
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_EQ(root->GetTransform()->GetChildrenCount(), 0);
    EXPECT_EQ(Errors(), 0u);
    DestroyObjectImmediate(root);
}
} // namespace SkarrowTrackDeviceObjectsTests
