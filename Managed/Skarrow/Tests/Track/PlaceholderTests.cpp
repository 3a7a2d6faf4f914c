// Placeholders in the running engine (Placeholders.decl): the container's spawning, registering and
// clearing over the object pool, the single and weighted sources with the theme and the exclusive
// rule, the selectable and start placeholders, and the combined-mesh placeholder over the mesh
// combiner's cache and scheduler.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include <cstdint>
#include <initializer_list>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/GoldenImage.h"
#include "Managed/Skarrow/Tests/GeneratedThemeFile.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AssetPartList.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBuildJob.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/CombineScheduler.h"
#include "Skarrow/CombinedMeshCache.h"
#include "Skarrow/CombinedMeshPlaceholder.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/ExclusivePrefabMarker.h"
#include "Skarrow/GenericAndThemePrefab.h"
#include "Skarrow/GenericAndThemePrefabGroup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/PlaceholderSource.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/SelectablePlaceholder.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Skarrow/StartPlaceholder.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/WeightedPrefab.h"
#include "Skarrow/WeightedPrefabSource.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/PlacementProbe.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"

namespace SkarrowPlaceholderTests
{
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;
using ObjectList = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_WeightedPrefab_t;
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;

// One placeholder object: the components a selectable placeholder needs.
struct Holder
{
    // Content and ShownMesh read this field alone, so a test can check a spawned nested
    // placeholder through a Holder that has just this field set.
    GameObject* object = nullptr;
    Skarrow_Placeholder_t* placeholder = nullptr;
    Skarrow_PlaceholderContainer_t* container = nullptr;
    Skarrow_PlaceholderSource_t* source = nullptr;
    // Null on a start placeholder: NewHolder adds the track object and the selector for the other
    // placeholder classes only.
    Skarrow_TrackObject_t* track = nullptr;
    Skarrow_ObjectSelector_t* selector = nullptr;
};

// Prefabs, sources, themes and placeholders are built from code here, and results are read back as
// object names, each followed by a semicolon ("Plain;Inner;"), so a failed comparison shows what
// was spawned and in which order.
class Placeholders : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // Tests start on category 2. Those about cheap devices lower it to 1 themselves, and
        // TearDown sets 2 again because the override would otherwise carry over into the next
        // test.
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        // The record of the last exclusive choice is shared between sources, so one left by an
        // earlier test could hold a prefab back in this one.
        Skarrow_WeightedPrefabSource_ClearLastChoices(nullptr);
        m_Material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Material->SetName("Shared");
        // The id is kept beside the pointer because the material can be destroyed during a test.
        // TearDown looks the id up and gets null in that case, where the bare pointer would still
        // look valid.
        m_MaterialID = m_Material->GetInstanceID();
        m_Mesh = NewCube();
    }
    void TearDown() override
    {
        // An applied theme unloads unused assets, the shared material among them.
        if (Object* material = Object::IDToPointer(m_MaterialID))
            DestroyObjectImmediate(material);
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        SkarrowEngineTest::TearDown();
    }

    // Joins the captured messages, one per line. Tests search it for object names and attach it to
    // failed expectations, so that an unexpected error shows its own text.
    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }
    // Counts errors and exceptions together, so an expectation of zero also covers exceptions
    // thrown in managed code. Warnings are not counted.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // Returns the managed object that belongs to a native one and creates it when there is none
    // yet. The cast is unchecked, so T must fit the object's real class.
    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    // Single sources and the object pool take a prefab as its transform, while weighted entries
    // and theme mappings take the game object from ManagedObject; the two are not interchangeable.
    static VexelEngine_Transform_t* TransformOf(GameObject* object)
    {
        return ManagedOf<VexelEngine_Transform_t>(object->GetTransform());
    }
    static VexelEngine_GameObject_t* ManagedObject(GameObject* object) { return ManagedOf<VexelEngine_GameObject_t>(object); }

    // Adds a script component by its class name, looked up among the test classes when testClass
    // is set and among the game's classes otherwise. An error from the engine fails the test but
    // does not stop it, and null comes back when nothing was added. The cast is unchecked: T may
    // be a base of the named class, as Skarrow_Placeholder_t is for "StartPlaceholder".
    template <class T> T* Add(GameObject& object, const char* className, bool testClass = false)
    {
        EngineString error;
        Vexel::Component* added =
            AddComponentFromScripting(object, testClass ? TestClass(className) : GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }

    // The child is appended below the parent, so children made one after the other keep that order
    // in the results of Content and in GetChild indices.
    static GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return made;
    }

    // Builds a cube of side 1 around the origin from 8 shared corners and 12 triangles, which is
    // where the 36 indices come from. The corner count matters to the tests: two such cubes merge
    // into a mesh of 16 vertices.
    VexelEngine_Mesh_t* NewCube()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvClass* vectorClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3");
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 8);
        QorvArray* triangles =
            qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 36);
        // The bits of i choose the signs of a corner: bit 0 for x, bit 1 for y and bit 2 for z.
        // Corner 5 (binary 101) is therefore (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(vertices, i) =
                Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Six indices for each side, in the order z-, z+, y-, y+, x-, x+. The first side uses
        // corners 0 to 3, whose bit 2 is clear. In each triangle a, b, c the cross product of b -
        // a and c - a points out of the cube: for 0, 2, 1 it is (0, 0, -1). Swapping two indices
        // would turn that triangle inside out.
        const int faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (int i = 0; i < 36; ++i)
            qorv::codegen::ArrayElement<int32_t>(triangles, i) = faces[i];
        QorvArray* normals = qorv::codegen::NewArray(vectorClass, 8);
        // A corner lies sqrt(0.75) = 0.8660254 from the centre, and times 1.1547005 that is 1.
        // Each normal is thus a unit vector along the corner's diagonal, shared by the three sides
        // that meet there.
        for (int i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(normals, i) =
                qorv::codegen::ArrayElement<Vector3f>(vertices, i) * 1.1547005f;
        // The vertices go in first, because the normals have to match their number and the
        // triangle indices point into them.
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_Mesh_set_normals(mesh, normals, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, triangles, 0, nullptr);
        return mesh;
    }

    // A cube with the shared material below the parent.
    GameObject* Cube(GameObject* parent, const char* name)
    {
        GameObject* cube = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetParent(*cube->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(ManagedOf<VexelEngine_MeshFilter_t>(cube->QueryComponent<MeshFilter>()),
                                                      m_Mesh, nullptr);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        // The renderer gets its one material slot before slot 0 is filled. Every cube uses the
        // same material and the same mesh.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(m_Material), 0);
        return cube;
    }

    // A prefab-like object with a track object of its own.
    GameObject* Prefab(const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // This component is what puts the root of the content on the container's track object
        // list: a slot filled with a plain Prefab lists one entry, and each further track object
        // below it adds one.
        Add<Skarrow_TrackObject_t>(*made, "TrackObject");
        return made;
    }

    // A placeholder of the class with a source of the class; the placeholder comes last, so its
    // wake finds the others.
    Holder NewHolder(const char* name, const char* placeholderClass = "SelectablePlaceholder",
                     const char* sourceClass = "SinglePrefabSource", GameObject* parent = nullptr)
    {
        Holder holder;
        holder.object = parent != nullptr ? Child(parent, name) : CreateGameObject(name, "Transform", nullptr);
        // A start placeholder is filled by direct calls to Fill or StartSpawn, so it needs neither
        // a selector to be chosen by nor a track object to follow.
        if (std::string(placeholderClass) != "StartPlaceholder")
        {
            holder.track = Add<Skarrow_TrackObject_t>(*holder.object, "TrackObject");
            holder.selector = Add<Skarrow_ObjectSelector_t>(*holder.object, "RandomListSelector");
        }
        holder.source = Add<Skarrow_PlaceholderSource_t>(*holder.object, sourceClass);
        holder.container = Add<Skarrow_PlaceholderContainer_t>(*holder.object, "PlaceholderContainer");
        // A placeholder that finds no container when it is added logs an error, which would spoil
        // the tests that expect none. Moving this line above the container's would cause just
        // that.
        holder.placeholder = Add<Skarrow_Placeholder_t>(*holder.object, placeholderClass);
        return holder;
    }

    // Works only for a holder made with the default "SinglePrefabSource" class, since the cast
    // does not check the source. It has to come before the first fill, as a single source keeps
    // its first choice.
    static void SetSingle(const Holder& holder, GameObject* prefab)
    {
        Skarrow_SinglePrefabSource_set_Prefab(reinterpret_cast<Skarrow_SinglePrefabSource_t*>(holder.source),
                                              TransformOf(prefab), nullptr);
    }

    // A null prefab is allowed and makes an entry with nothing to spawn, which the validation test
    // needs. minPerformance is the lowest device category that still gets the entry: on category 1
    // an entry with 2 is dropped and one with 1 stays.
    Skarrow_WeightedPrefab_t* Entry(GameObject* prefab, float weight, int32_t minPerformance = 0)
    {
        auto* entry = qorv::codegen::New<Skarrow_WeightedPrefab_t>(GameClass("WeightedPrefab"));
        entry->Prefab = prefab != nullptr ? ManagedObject(prefab) : nullptr;
        entry->Weight = weight;
        entry->MinPerformance = minPerformance;
        return entry;
    }

    // The marker sits on the prefab and not on an entry, so each source that lists the prefab
    // applies the exclusive rule to it.
    void MarkExclusive(GameObject* prefab)
    {
        Add<Skarrow_ExclusivePrefabMarker_t>(*prefab, "ExclusivePrefabMarker")->Exclusive = true;
    }

    // A weighted source on its own object with entries of weight 1 (not yet initialised).
    Skarrow_WeightedPrefabSource_t* NewWeighted(const char* name, std::initializer_list<GameObject*> prefabs)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        // The object is switched off before the source is added, so that a test can still set
        // entries, weights, UseWeights or SpawnAll before the source works with them.
        object->SetActive(false);
        auto* source = Add<Skarrow_WeightedPrefabSource_t>(*object, "WeightedPrefabSource");
        for (GameObject* prefab : prefabs)
            qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(source->Entries, Entry(prefab, 1.0f));
        return source;
    }

    // Each call is a new draw and, for an exclusive prefab, also changes what the next draw of any
    // source may take. Two calls in one test are therefore not interchangeable. An empty string
    // means that nothing was chosen.
    static std::string Selected(Skarrow_PlaceholderSource_t* source)
    {
        CallSelect(source);
        return PrefabNames(source);
    }
    // Goes through the virtual slot, so the Select of the source's real class runs, single or
    // weighted, although the pointer has the base type.
    static void CallSelect(Skarrow_PlaceholderSource_t* source)
    {
        qorv::codegen::CallVirtual<void>(source, Skarrow_PlaceholderSource_Select_Slot);
    }
    // Reads the current selection without drawing again. The order of the list is kept, which the
    // test on spawning all entries relies on.
    static std::string PrefabNames(Skarrow_PlaceholderSource_t* source)
    {
        TransformList* prefabs = Skarrow_PlaceholderSource_get_Prefabs(source, nullptr);
        std::string text;
        for (int32_t i = 0; i < prefabs->_size; ++i)
            text += std::string(Native(reinterpret_cast<QorvObject*>(
                                           qorv::corlib::ListOps<TransformList, VexelEngine_Transform_t*>::Get(prefabs, i)))
                                    ->GetName()) +
                    ";";
        return text;
    }

    // The names of the container's children.
    static std::string Content(const Holder& holder)
    {
        // Only direct children are listed, in sibling order. "Outer;" therefore says nothing about
        // a placeholder inside Outer; tests look at that one through a second Holder.
        Transform* own = holder.object->GetTransform();
        std::string text;
        for (int32_t i = 0; i < int32_t(own->GetChildrenCount()); ++i)
            text += std::string(own->GetChild(i).GetGameObject().GetName()) + ";";
        return text;
    }

    // The context is the list that receives the selectors a walk still has to visit. The list type
    // must match exactly, as the class is looked up by its full generic name.
    static SelectorList* NewContext()
    {
        return qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.ObjectSelector, Skarrow]], mscorlib"));
    }
    // Populate takes a list for its results. Select hands it a new one each time and does not look
    // at it, because what the tests check is the container's content.
    static ObjectList* NewResults()
    {
        return qorv::corlib::ListOps<ObjectList, VexelEngine_GameObject_t*>::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[VexelEngine.GameObject, VexelEngine]], mscorlib"));
    }
    // The chunk's selector walk reaching the placeholder's selector.
    static SelectorList* Select(const Holder& holder)
    {
        // The returned context holds the selectors of the spawned content that the placeholder
        // handed back. Nothing here visits them, so a nested placeholder stays empty unless the
        // test selects it too or lets a chunk's job do the walk.
        SelectorList* context = NewContext();
        Skarrow_ObjectSelector_Populate(holder.selector, NewResults(), context, nullptr);
        return context;
    }

    // Builds the smallest useful theme: one group with one mapping from the generic prefab to the
    // themed one. Prefabs without a mapping are spawned as they are.
    Skarrow_Theme_t* NewTheme(GameObject* generic, GameObject* themed)
    {
        auto* theme = reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Theme")))),
            nullptr));
        theme->PrefabGroups = qorv::codegen::NewArray(GameClass("GenericAndThemePrefabGroup"), 1);
        Skarrow_GenericAndThemePrefabGroup_t group{};
        group.PrefabMappings = qorv::codegen::NewArray(GameClass("GenericAndThemePrefab"), 1);
        qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefab_t>(group.PrefabMappings, 0) =
            Skarrow_GenericAndThemePrefab_t{ManagedObject(generic), ManagedObject(themed)};
        // The group is a value, so the array receives a copy. Its PrefabMappings have to be set
        // before this line; setting the field on the local group afterwards would not reach the
        // theme.
        qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefabGroup_t>(theme->PrefabGroups, 0) = group;
        return theme;
    }
    // Applies the theme at once. It has to run before the first selection of a source that should
    // follow the theme, because a single source does not look at the theme again later.
    Skarrow_ThemeManager_t* NewManager(Skarrow_Theme_t* theme)
    {
        auto* manager =
            reinterpret_cast<Skarrow_ThemeManager_t*>(NewObjectWith("ThemeManager", GameClass("ThemeManager")));
        Skarrow_ThemeManager_SetCurrentTheme(manager, theme, nullptr);
        return manager;
    }

    // The number of instances the pool has built for the prefab, not the number in use. It stays
    // at 1 when an instance goes back to the pool and is taken again. The result -1 means the
    // prefab has no pool, which differs from a pool that has built nothing.
    static int32_t Created(GameObject* prefab)
    {
        Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(TransformOf(prefab), nullptr);
        return pool != nullptr ? pool->created : -1;
    }

    // A prefab of two cubes; with a CombineKey when asked.
    GameObject* Boxes(const char* name, bool keyed)
    {
        // The cubes stand at x = 0 and x = 2, so they do not touch. The key decides the path of a
        // combined-mesh placeholder: with it the content is merged and cached, without it the
        // content is spawned and stays as it is.
        GameObject* boxes = CreateGameObject(name, "Transform", nullptr);
        Cube(boxes, "Box A");
        SetLocalPosition(*Cube(boxes, "Box B")->GetTransform(), Vector3f(2, 0, 0));
        if (keyed)
            Add<QorvObject>(*boxes, "CombineKey");
        return boxes;
    }

    // Valid only for a holder made with the "CombinedMeshPlaceholder" class; the cast does not
    // check it.
    static Skarrow_CombinedMeshPlaceholder_t* Combined(const Holder& holder)
    {
        return reinterpret_cast<Skarrow_CombinedMeshPlaceholder_t*>(holder.placeholder);
    }
    // Looks at the filter on the placeholder's own object, where the combined mesh is shown.
    // Spawned content has its filters on objects further down and does not count here, so null
    // means that no combined mesh is shown.
    static VexelEngine_Mesh_t* ShownMesh(const Holder& holder)
    {
        return VexelEngine_MeshFilter_get_sharedMesh_Wrapper(
            ManagedOf<VexelEngine_MeshFilter_t>(holder.object->QueryComponent<MeshFilter>()), nullptr);
    }
    static bool RendererOn(const Holder& holder)
    {
        // A holder without a renderer counts as switched off.
        MeshRenderer* renderer = holder.object->QueryComponent<MeshRenderer>();
        return renderer != nullptr &&
               VexelEngine_Renderer_get_enabled_Wrapper(ManagedOf<VexelEngine_Renderer_t>(renderer), nullptr);
    }
    static void RunCombines()
    {
        Skarrow_CombineScheduler_t* scheduler = Skarrow_CombineScheduler_get_Instance(nullptr);
        // Both conditions are needed, because a routine that has left the queue may still be
        // running. The limit of 20 frames makes a combine that does not end fail the expectations
        // after the call, where an open loop would hang the test run.
        for (int frame = 0; frame < 20 && (Skarrow_CombineScheduler_get_QueueCount(scheduler, nullptr) > 0 ||
                                           Skarrow_CombineScheduler_get_Running(scheduler, nullptr) != nullptr);
             ++frame)
            RunFrames(1);
    }

    Material* m_Material = nullptr;
    int32_t m_MaterialID = 0;
    // Shared by every cube that Cube makes.
    VexelEngine_Mesh_t* m_Mesh = nullptr;
};

// --- Containers -----------------------------------------------------------------------------------------

TEST_F(Placeholders, FillSpawnsOnlyIntoAnEmptyContainerAndClearEmptiesIt)
{
    GameObject* prefab = Prefab("Crate");
    Holder holder = NewHolder("Slot");
    SetSingle(holder, prefab);
    Skarrow_Placeholder_Fill(holder.placeholder, nullptr);
    EXPECT_EQ(Content(holder), "Crate;");
    EXPECT_EQ(holder.container->trackObjects->_size, 1);
    // Filled: a second fill spawns nothing.
    Skarrow_Placeholder_Fill(holder.placeholder, nullptr);
    EXPECT_EQ(Content(holder), "Crate;");
    // One built instance shows that the second fill did not even take an object from the pool;
    // comparing the content alone would miss one that was taken and given back.
    EXPECT_EQ(Created(prefab), 1);

    Skarrow_Placeholder_Reset(holder.placeholder, nullptr);
    EXPECT_EQ(Content(holder), "");
    // The list has to be emptied together with the children. Entries left in it would let this
    // container switch track objects that are back in the pool and may by then belong to another
    // slot.
    EXPECT_EQ(holder.container->trackObjects->_size, 0);
    // The instance returned to the pool is reused by the next fill.
    Skarrow_Placeholder_Refresh(holder.placeholder, nullptr);
    EXPECT_EQ(Content(holder), "Crate;");
    EXPECT_EQ(Created(prefab), 1);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(Placeholders, TrackObjectsComeFromThePartListOrStopAtNestedContainers)
{
    // Content: a root with a track object, a plain child with a grandchild, and a nested
    // container whose own child must not be listed.
    GameObject* plain = Prefab("Plain");
    GameObject* inner = Child(plain, "Inner");
    Add<Skarrow_TrackObject_t>(*inner, "TrackObject");
    GameObject* deep = Child(inner, "Deep");
    Add<Skarrow_TrackObject_t>(*deep, "TrackObject");
    GameObject* nested = Child(plain, "Nested");
    Add<Skarrow_TrackObject_t>(*nested, "TrackObject");
    Add<Skarrow_PlaceholderContainer_t>(*nested, "PlaceholderContainer");
    // Nested itself belongs to the outer content and is listed, but its container owns what lies
    // below it. "Owned by nested" is therefore missing from the names expected for the first case.
    Add<Skarrow_TrackObject_t>(*Child(nested, "Owned by nested"), "TrackObject");

    GameObject* listed = Prefab("Listed");
    auto* parts = Add<Skarrow_AssetPartList_t>(*listed, "AssetPartList");
    // A part list replaces the walk through the hierarchy. That is why neither this track object
    // nor the one on Listed itself appears in the second case, only the one added to the list.
    Add<Skarrow_TrackObject_t>(*Child(listed, "Unlisted"), "TrackObject");
    auto* only = Add<Skarrow_TrackObject_t>(*Child(listed, "Only"), "TrackObject");
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_TrackObject_t, Skarrow_TrackObject_t*>::Add(
        parts->trackObjects, only);

    struct Case
    {
        GameObject* prefab;
        std::string names;
    };
    const Case cases[] = {{plain, "Plain;Inner;Deep;Nested;"}, {listed, "Only;"}};
    for (const Case& c : cases)
    {
        Holder holder = NewHolder("Slot");
        SetSingle(holder, c.prefab);
        Skarrow_Placeholder_Fill(holder.placeholder, nullptr);
        std::string names;
        auto* tracks = holder.container->trackObjects;
        // Runs to _size and not to the length of _items, as the array behind a list can have
        // unused slots at its end.
        for (int32_t i = 0; i < tracks->_size; ++i)
            names += std::string(GameObjectOf(reinterpret_cast<QorvObject*>(
                                                  qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(tracks->_items, i)))
                                     ->GetName()) +
                     ";";
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(Placeholders, ActivateAllDropsDestroyedTrackObjectsAndClearKeepsTheLocalScale)
{
    GameObject* prefab = Prefab("Lamp");
    Add<Skarrow_TrackObject_t>(*Child(prefab, "Bulb"), "TrackObject");
    // A scale other than one is needed here: if clearing reset the scale to one, a prefab of scale
    // one would not show it.
    SetLocalScale(*prefab->GetTransform(), Vector3f(2, 2, 2));
    Holder holder = NewHolder("Slot");
    SetSingle(holder, prefab);
    Skarrow_Placeholder_Fill(holder.placeholder, nullptr);
    // Two entries: the track object of Lamp and that of Bulb.
    ASSERT_EQ(holder.container->trackObjects->_size, 2);
    // The pointer stays usable after the clear further down, because the instance goes back to the
    // pool and is not destroyed.
    Transform* instance = &holder.object->GetTransform()->GetChild(0);
    EXPECT_EQ(instance->GetLocalScale(), Vector3f(2, 2, 2));

    // Bulb goes without the container being told, so its list still has two entries, one of them
    // dead. Activating the content must skip the dead entry and take it off the list, which leaves
    // Lamp as entry 0.
    DestroyObjectImmediate(&instance->GetChild(0).GetGameObject());
    Skarrow_Placeholder_ActivateContent(holder.placeholder, nullptr);
    EXPECT_EQ(holder.container->trackObjects->_size, 1);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(
        qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(holder.container->trackObjects->_items, 0), nullptr));
    Skarrow_Placeholder_DeactivateContent(holder.placeholder, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(
        qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(holder.container->trackObjects->_items, 0), nullptr));

    Skarrow_Placeholder_ClearIfFilled(holder.placeholder, nullptr);
    EXPECT_EQ(Content(holder), "");
    EXPECT_EQ(instance->GetLocalScale(), Vector3f(2, 2, 2));
}

TEST_F(Placeholders, AMissingContainerAndTwoPlaceholdersOnAnObjectAreReported)
{
    GameObject* bare = CreateGameObject("Bare", "Transform", nullptr);
    // Creating and adding objects can log as well, so the log is cleared right before the step
    // whose errors are counted. Other tests here do the same.
    m_Log.Clear();
    auto* lone = Add<Skarrow_Placeholder_t>(*bare, "StartPlaceholder");
    // The error comes from adding the placeholder alone, before anything is filled, and it names
    // the object so that it can be found in a scene.
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_NE(LogText().find("Bare"), std::string::npos) << LogText();
    // Filling without a container does nothing more.
    Skarrow_Placeholder_Fill(lone, nullptr);
    EXPECT_EQ(Errors(), 1u) << LogText();

    Holder holder = NewHolder("Twice", "StartPlaceholder");
    Add<Skarrow_Placeholder_t>(*holder.object, "StartPlaceholder");
    m_Log.Clear();
    Skarrow_Placeholder_OnValidate(holder.placeholder, nullptr);
    Skarrow_PlaceholderContainer_OnValidate(holder.container, nullptr);
    // Both components are validated, yet one error is expected in total: the pair of placeholders
    // is to be reported once and not by each of them.
    EXPECT_EQ(Errors(), 1u) << LogText();
}

TEST_F(Placeholders, PlacementListenersHearEachInstanceInOrderAndMayDestroyThePlaceholder)
{
    GameObject* prefab = Prefab("Crate");
    struct Case
    {
        bool destroyHolder;
        std::string calls;
    };
    // Listeners are called in the order in which they were added. In the second case the first
    // listener destroys the placeholder's object, so the second must not be called any more.
    const Case cases[] = {{false, "placed first Crate;placed second Crate;"}, {true, "placed first Crate;"}};
    for (const Case& c : cases)
    {
        GameObject* object = CreateGameObject("Slot", "Transform", nullptr);
        auto* source = Add<Skarrow_SinglePrefabSource_t>(*object, "SinglePrefabSource");
        Skarrow_SinglePrefabSource_set_Prefab(source, TransformOf(prefab), nullptr);
        const char* tags[2] = {"first", "second"};
        for (const char* tag : tags)
            Add<SkarrowTests_PlacementProbe_t>(*object, "PlacementProbe", true)->tag = qorv::codegen::NewString(tag);
        Add<Skarrow_PlaceholderContainer_t>(*object, "PlaceholderContainer");
        auto* placeholder = Add<Skarrow_Placeholder_t>(*object, "StartPlaceholder");
        // The record and the doomed object are shared by all probes and outlast a case, so both
        // are set anew on each pass.
        SkarrowTestRecord::Calls().clear();
        SkarrowTestRecord::Doomed() = c.destroyHolder ? static_cast<void*>(ManagedObject(object)) : nullptr;
        m_Log.Clear();
        Skarrow_Placeholder_Fill(placeholder, nullptr);
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.calls);
        // Without errors in either case, the fill is shown to stop cleanly once a listener has
        // destroyed the container it was working on.
        EXPECT_EQ(Errors(), 0u) << LogText();
        // In the other case the object no longer exists, so its children must not be read.
        if (!c.destroyHolder)
        {
            Holder holder;
            holder.object = object;
            EXPECT_EQ(Content(holder), "Crate;");
        }
    }
}

TEST_F(Placeholders, ValidationNamesMissingSourcesMissingPrefabsAndPrefabsWithoutKeys)
{
    GameObject* keyed = Boxes("Keyed", true);
    GameObject* unkeyed = Boxes("Unkeyed", false);
    Holder holder = NewHolder("Checked", "CombinedMeshPlaceholder", "WeightedPrefabSource");
    auto* weighted = reinterpret_cast<Skarrow_WeightedPrefabSource_t*>(holder.source);
    qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(weighted->Entries, Entry(keyed, 1.0f));
    qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(weighted->Entries, Entry(unkeyed, 1.0f));
    qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(weighted->Entries, Entry(nullptr, 1.0f));
    m_Log.Clear();
    Skarrow_CombinedMeshPlaceholder_Validate(Combined(holder), nullptr);
    // The three entries give two errors: Keyed passes, Unkeyed has no CombineKey, and the last
    // entry has no prefab.
    EXPECT_EQ(Errors(), 2u) << LogText();
    EXPECT_TRUE(m_Log.Contains("Unkeyed")) << LogText();
    // An entry without a prefab has no name to report, so the message gives its index counted from
    // zero: the third entry is "prefab 2".
    EXPECT_TRUE(m_Log.Contains("prefab 2")) << LogText();

    GameObject* bare = CreateGameObject("Sourceless", "Transform", nullptr);
    Add<Skarrow_PlaceholderContainer_t>(*bare, "PlaceholderContainer");
    auto* sourceless = Add<Skarrow_CombinedMeshPlaceholder_t>(*bare, "CombinedMeshPlaceholder");
    m_Log.Clear();
    Skarrow_CombinedMeshPlaceholder_Validate(sourceless, nullptr);
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_TRUE(m_Log.Contains("no PlaceholderSource")) << LogText();
}

// --- Sources ---------------------------------------------------------------------------------------------

TEST_F(Placeholders, ExclusivePrefabsAreNeverChosenTwiceInARowByAnySourceListingThem)
{
    GameObject* a = Prefab("A");
    GameObject* b = Prefab("B");
    GameObject* c = Prefab("C");
    MarkExclusive(a);
    MarkExclusive(b);
    auto* both = reinterpret_cast<Skarrow_PlaceholderSource_t*>(NewWeighted("Both", {a, b}));
    auto* withC = reinterpret_cast<Skarrow_PlaceholderSource_t*>(NewWeighted("With C", {a, c}));
    auto* onlyA = reinterpret_cast<Skarrow_PlaceholderSource_t*>(NewWeighted("Only A", {a}));

    // Two exclusive candidates: after the first draw the other one is forced, alternately.
    const std::string first = Selected(both);
    // The first draw is random and either result is right. The draws after it are fixed, which is
    // why the rest of the test is worked out from this one.
    ASSERT_TRUE(first == "A;" || first == "B;") << first;
    const std::string second = first == "A;" ? "B;" : "A;";
    EXPECT_EQ(Selected(both), second);
    EXPECT_EQ(Selected(both), first);
    // Brings both outcomes to the same state. Starting with A the draws were A, B, A; starting
    // with B they were B, A, B and need one more. Either way A is the last choice when the other
    // sources are tried.
    if (first == "B;")
    {
        EXPECT_EQ(Selected(both), "A;");
    }
    // A was chosen last: any source listing A holds it back; the one with A alone spawns nothing.
    EXPECT_EQ(Selected(withC), "C;");
    // The draw of C in between has released A, so it can be chosen here. That makes it the last
    // choice again, and the next draw from this source comes back empty.
    EXPECT_EQ(Selected(onlyA), "A;");
    EXPECT_EQ(Selected(onlyA), "");
    // A draw that chose nothing does not release A, so this source still has to take C.
    EXPECT_EQ(Selected(withC), "C;");
    // Its only candidate is held back: nothing may be chosen.
    EXPECT_EQ(Skarrow_WeightedPrefabSource_get_Filtered(reinterpret_cast<Skarrow_WeightedPrefabSource_t*>(onlyA),
                                                        nullptr)
                  ->_size,
              0);
}

TEST_F(Placeholders, TheWeightedDrawTakesTheFirstRunningSumStrictlyAboveTheRoll)
{
    auto* source = NewWeighted("Weights", {Prefab("One"), Prefab("Two"), Prefab("Three")});
    const float weights[] = {1.0f, 1.0f, 2.0f};
    // Weights 1, 1 and 2 give the running sums 1, 2 and 4, the limits that the rolls below are
    // compared with.
    for (int i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<Skarrow_WeightedPrefab_t*>(source->Entries->_items, i)->Weight = weights[i];
    struct Case
    {
        float roll;
        int32_t index;
    };
    // A roll of 1 is not below the first sum, 1, so it falls to index 1, whose sum is 2. A roll of
    // 2 goes on to index 2 in the same way. A roll of 4 reaches the total, no sum lies above it,
    // and the result is -1.
    const Case cases[] = {{0.0f, 0}, {0.999f, 0}, {1.0f, 1}, {2.0f, 2}, {3.999f, 2}, {4.0f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_WeightedPrefabSource_PickByWeight(source->Entries, c.roll, nullptr), c.index)
            << "roll " << c.roll;

    // All weights zero: every draw falls back to a uniform choice with an error.
    auto* zero = NewWeighted("Zero", {Prefab("Z1"), Prefab("Z2")});
    for (int i = 0; i < 2; ++i)
        qorv::codegen::ArrayElement<Skarrow_WeightedPrefab_t*>(zero->Entries->_items, i)->Weight = 0.0f;
    // The weights count only when this is set. With a total of 0 no running sum can exceed any
    // roll from 0 upwards, so the weighted pick finds nothing and the uniform choice has to take
    // over.
    zero->UseWeights = true;
    m_Log.Clear();
    const std::string drawn = Selected(reinterpret_cast<Skarrow_PlaceholderSource_t*>(zero));
    EXPECT_TRUE(drawn == "Z1;" || drawn == "Z2;") << drawn;
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_NE(LogText().find("Zero"), std::string::npos) << LogText();
}

TEST_F(Placeholders, SpawnAllTakesEveryEntryThemedInOrderAndCheapDevicesDropEntries)
{
    GameObject* generic = Prefab("Generic");
    GameObject* themed = Prefab("Themed");
    GameObject* exclusive = Prefab("Exclusive");
    MarkExclusive(exclusive);
    // The theme is in place before the source first selects, so Generic appears as Themed in the
    // result while the two prefabs without a mapping keep their names.
    NewManager(NewTheme(generic, themed));
    auto* all = NewWeighted("All", {exclusive, generic, Prefab("Last")});
    all->SpawnAll = true;
    auto* base = reinterpret_cast<Skarrow_PlaceholderSource_t*>(all);
    EXPECT_EQ(Selected(base), "Exclusive;Themed;Last;");
    // The exclusive rule does not apply to spawning all.
    EXPECT_EQ(Selected(base), "Exclusive;Themed;Last;");

    // The category is lowered only now, after the first part has run on category 2.
    Skarrow_DeviceInfo_OverrideCategory(1, nullptr);
    auto* cheap = NewWeighted("Cheap", {});
    qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(cheap->Entries, Entry(Prefab("High"), 1.0f, 2));
    qorv::corlib::ListOps<EntryList, Skarrow_WeightedPrefab_t*>::Add(cheap->Entries, Entry(Prefab("Medium"), 1.0f, 1));
    EXPECT_EQ(Selected(reinterpret_cast<Skarrow_PlaceholderSource_t*>(cheap)), "Medium;");
    // The entry that needs category 2 is taken off the source's own list, not just skipped during
    // the draw, so later draws do not meet it again.
    EXPECT_EQ(cheap->Entries->_size, 1);
}

TEST_F(Placeholders, ASingleSourceChoosesOnceAndOnlyOnADeviceThatAffordsIt)
{
    GameObject* generic = Prefab("Generic");
    GameObject* themed = Prefab("Themed");
    GameObject* other = Prefab("Other");
    // Returned and kept, because the test applies a second theme through the same manager further
    // down.
    Skarrow_ThemeManager_t* manager = NewManager(NewTheme(generic, themed));

    Holder themedHolder = NewHolder("Themed slot");
    SetSingle(themedHolder, generic);
    EXPECT_EQ(Selected(themedHolder.source), "Themed;");
    // A later theme change does not change what the source spawns.
    Skarrow_ThemeManager_SetCurrentTheme(manager, NewTheme(generic, other), nullptr);
    EXPECT_EQ(Selected(themedHolder.source), "Themed;");

    Skarrow_DeviceInfo_OverrideCategory(1, nullptr);
    Holder costly = NewHolder("Costly slot");
    SetSingle(costly, generic);
    // Set before the first fill, since the source decides once. The device is on category 1 here,
    // below the 2 that is asked for.
    reinterpret_cast<Skarrow_SinglePrefabSource_t*>(costly.source)->MinPerformance = 2;
    // Several fills check that the decision to spawn nothing also holds. A container that stays
    // empty invites a new attempt each time, and none of them may spawn or log an error.
    for (int i = 0; i < 3; ++i)
    {
        Skarrow_Placeholder_Fill(costly.placeholder, nullptr);
        EXPECT_EQ(Content(costly), "");
    }
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- Triggers ----------------------------------------------------------------------------------------------

TEST_F(Placeholders, ChanceZeroNeverPassesAndChanceOneAlwaysDoes)
{
    struct Case
    {
        float chance;
        float roll;
        bool passes;
    };
    // A roll passes when it is not above the chance and the chance itself is above zero. So 0.5
    // passes at 0.5 and 0.51 does not, while a chance of 0 fails even for a roll of 0, and a
    // chance of 1 passes for the highest roll, 1.
    const Case cases[] = {{0.0f, 0.0f, false}, {0.0f, 0.5f, false}, {-1.0f, 0.0f, false}, {1.0f, 1.0f, true},
                          {1.0f, 0.0f, true},  {0.5f, 0.5f, true},  {0.5f, 0.51f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_SelectablePlaceholder_PassesChance(c.chance, c.roll, nullptr), c.passes)
            << "chance " << c.chance << " roll " << c.roll;

    GameObject* prefab = Prefab("Crate");
    Holder never = NewHolder("Never");
    SetSingle(never, prefab);
    reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(never.placeholder)->Chance = 0.0f;
    // One empty result could be luck if the chance were merely small, so the selection is repeated
    // 20 times.
    for (int i = 0; i < 20; ++i)
        Select(never);
    EXPECT_EQ(Content(never), "");
}

TEST_F(Placeholders, ASelectionFillsAndADeactivationReturnsTheContent)
{
    GameObject* prefab = Prefab("Crate");
    // Gives the content a selector of its own, so that there is something to hand back to the
    // walk.
    Add<Skarrow_ObjectSelector_t>(*Child(prefab, "Inner selector"), "RandomListSelector");
    Holder holder = NewHolder("Slot");
    SetSingle(holder, prefab);
    SelectorList* context = Select(holder);
    EXPECT_EQ(Content(holder), "Crate;");
    // The content's selectors are handed back to the walk, not the placeholder's own.
    EXPECT_EQ(context->_size, 1);
    // The placeholder's own track object is switched, and the content has to follow it: this is
    // the way a chunk wakes and puts to sleep what its placeholders have spawned.
    Skarrow_TrackObject_Activate(holder.track, nullptr);
    // Fetched before the deactivation, which empties the list. The track object itself lives on in
    // the pool and can still be asked for its state.
    auto* crateTrack = qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(holder.container->trackObjects->_items, 0);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(crateTrack, nullptr));
    Skarrow_TrackObject_Deactivate(holder.track, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(crateTrack, nullptr));
    EXPECT_EQ(Content(holder), "");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(Placeholders, SpawnOnStartIgnoresSelectionsAndKeepsItsContent)
{
    GameObject* prefab = Prefab("Statue");
    Holder holder = NewHolder("Scene slot");
    SetSingle(holder, prefab);
    auto* selectable = reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(holder.placeholder);
    // Set before the selection, which must then have no effect. The content comes from Start
    // alone.
    selectable->SpawnOnStart = true;
    Select(holder);
    EXPECT_EQ(Content(holder), "");
    // Called by hand, as this test runs no frames.
    Skarrow_SelectablePlaceholder_Start(selectable, nullptr);
    EXPECT_EQ(Content(holder), "Statue;");
    Skarrow_TrackObject_Activate(holder.track, nullptr);
    // In the default mode this deactivation would give the content back to the pool, as the test
    // before this one shows. Content spawned on start has to stay.
    Skarrow_TrackObject_Deactivate(holder.track, nullptr);
    EXPECT_EQ(Content(holder), "Statue;");
}

TEST_F(Placeholders, ANestedSkipInIntroStaysEmptyUnderAnIntroFillAndFillsOnItsOwnSelection)
{
    GameObject* leaf = Prefab("Leaf");
    // Content with a nested selectable placeholder that skips intro fills.
    GameObject* outer = Prefab("Outer");
    Holder nestedPrefab = NewHolder("Nested", "SelectablePlaceholder", "SinglePrefabSource", outer);
    SetSingle(nestedPrefab, leaf);
    // Set on the placeholder inside the prefab, so that the copy spawned into the intro slot
    // carries the flag too.
    reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(nestedPrefab.placeholder)->SkipInIntro = true;

    Holder intro = NewHolder("Intro slot");
    SetSingle(intro, outer);
    auto* selectable = reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(intro.placeholder);
    selectable->SpawnOnStart = true;
    // Both flags must be set before Start, which does the filling. InIntro on this slot is what
    // the nested SkipInIntro responds to.
    selectable->InIntro = true;
    Skarrow_SelectablePlaceholder_Start(selectable, nullptr);
    ASSERT_EQ(Content(intro), "Outer;");
    // The first child of the slot is the copy of Outer, and the first child of that is the copy of
    // Nested. The holder made above belongs to the prefab and would show nothing about the copy.
    GameObject& nestedObject = intro.object->GetTransform()->GetChild(0).GetChild(0).GetGameObject();
    Holder nested;
    nested.object = &nestedObject;
    EXPECT_EQ(Content(nested), "");

    // Its own selection fills it.
    auto* nestedSelector = reinterpret_cast<Skarrow_ObjectSelector_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            ManagedObject(&nestedObject),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("ObjectSelector")))),
            nullptr));
    // The lookup asks for the base class ObjectSelector and is answered with the
    // RandomListSelector that NewHolder added, so a null here would mean that the copy lost its
    // selector.
    ASSERT_NE(nestedSelector, nullptr);
    nested.selector = nestedSelector;
    Select(nested);
    EXPECT_EQ(Content(nested), "Leaf;");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(Placeholders, AStartPlaceholderCascadesOnlyWhenItsContainerWasEmpty)
{
    GameObject* leaf = Prefab("Leaf");
    // Made without a track object, since start placeholders do not need one to cascade.
    GameObject* outer = CreateGameObject("Outer", "Transform", nullptr);
    Holder nestedPrefab = NewHolder("Nested", "StartPlaceholder", "SinglePrefabSource", outer);
    SetSingle(nestedPrefab, leaf);

    // Empty: fills and the nested start placeholder in the content fills too.
    Holder empty = NewHolder("Empty", "StartPlaceholder");
    SetSingle(empty, outer);
    Skarrow_StartPlaceholder_StartSpawn(reinterpret_cast<Skarrow_StartPlaceholder_t*>(empty.placeholder), true,
                                        nullptr);
    // A fatal check, because the next lines read the first child of this content and would fail
    // without it.
    ASSERT_EQ(Content(empty), "Outer;");
    Holder spawnedNested;
    spawnedNested.object = &empty.object->GetTransform()->GetChild(0).GetChild(0).GetGameObject();
    EXPECT_EQ(Content(spawnedNested), "Leaf;");

    // Already holding children: spawns nothing and the start placeholders below stay empty.
    Holder held = NewHolder("Held", "StartPlaceholder");
    SetSingle(held, outer);
    GameObject* existing = Child(held.object, "Existing");
    Holder below = NewHolder("Below", "StartPlaceholder", "SinglePrefabSource", existing);
    // Below is empty and has a prefab to spawn, so it could fill. It stays empty only because the
    // placeholder above it found its container occupied and did not pass the start on.
    SetSingle(below, leaf);
    Skarrow_StartPlaceholder_StartSpawn(reinterpret_cast<Skarrow_StartPlaceholder_t*>(held.placeholder), true,
                                        nullptr);
    EXPECT_EQ(Content(held), "Existing;");
    EXPECT_EQ(Content(below), "");
}

// The chunk's jobs drive the placeholders: the selector walk fills the placeholder and then the
// nested one its content handed back, the track objects wake the content, the release returns it.
TEST_F(Placeholders, AChunksJobsFillWakeAndEmptyItsPlaceholdersWithTheirNestedOnes)
{
    GameObject* leaf = Prefab("Leaf");
    GameObject* outer = Prefab("Outer");
    Holder nestedPrefab = NewHolder("Nested", "SelectablePlaceholder", "SinglePrefabSource", outer);
    SetSingle(nestedPrefab, leaf);

    GameObject* chunkObject = CreateGameObject("Chunk", "Transform", nullptr);
    Holder holder = NewHolder("Slot", "SelectablePlaceholder", "SinglePrefabSource", chunkObject);
    SetSingle(holder, outer);
    auto* chunk = Add<Skarrow_Chunk_t>(*chunkObject, "Chunk");
    // Only the outer placeholder's selector is registered with the chunk. The nested one can be
    // reached solely through the selectors that the filled content hands back, which is what the
    // test is about.
    qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(chunk->ownSelectors, holder.selector);
    auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
    auto* routeBuilder = reinterpret_cast<Skarrow_RouteBuilder_t*>(builder);
    // Wraps one coroutine of the route builder in a job of its own and runs it to the end within
    // the call, so the results can be checked without running frames.
    auto run = [this, chunk](QorvObject* coroutine)
    {
        auto* job = qorv::codegen::New<Skarrow_ChunkBuildJob_t>(GameClass("ChunkBuildJob"));
        Skarrow_ChunkBuildJob_ctor(job, chunk, coroutine, false, nullptr);
        Skarrow_ChunkBuildJob_RunToCompletion(job, nullptr);
    };

    run(Skarrow_RouteBuilder_CreateActivationJob(routeBuilder, chunk, nullptr));
    ASSERT_EQ(Content(holder), "Outer;");
    Holder nested;
    nested.object = &holder.object->GetTransform()->GetChild(0).GetChild(0).GetGameObject();
    EXPECT_EQ(Content(nested), "Leaf;");
    // Taken now, while the container still lists it; the release below empties the list.
    auto* outerTrack = qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(holder.container->trackObjects->_items, 0);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(outerTrack, nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();

    run(Skarrow_RouteBuilder_CreateReleaseJob(routeBuilder, chunk, nullptr));
    EXPECT_EQ(Content(holder), "");
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(outerTrack, nullptr));
}

// --- Combined-mesh placeholder -------------------------------------------------------------------------------

TEST_F(Placeholders, ASecondFillWithTheSamePrefabShowsTheCachedMeshWithoutSpawning)
{
    GameObject* boxes = Boxes("Boxes", true);
    Holder first = NewHolder("First", "CombinedMeshPlaceholder");
    SetSingle(first, boxes);
    // The combined-mesh placeholder starts with a chance of 1, so the selections in these tests
    // fill without a lucky roll.
    EXPECT_EQ(reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(first.placeholder)->Chance, 1.0f);
    Select(first);
    // Spawned and queued: the content shows until the scheduler has merged it.
    EXPECT_EQ(Content(first), "Boxes;");
    EXPECT_FALSE(Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Combined(first), nullptr));
    RunCombines();
    EXPECT_TRUE(Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Combined(first), nullptr));
    EXPECT_FALSE(Skarrow_CombinedMeshPlaceholder_get_Pending(Combined(first), nullptr));
    // Once the merged mesh is shown the spawned boxes go back to the pool, so they are not drawn
    // twice.
    EXPECT_EQ(Content(first), "");
    VexelEngine_Mesh_t* merged = ShownMesh(first);
    ASSERT_NE(merged, nullptr);
    // Two cubes of 8 corners each: merging keeps all 16 vertices.
    EXPECT_EQ(VexelEngine_Mesh_get_vertexCount_Wrapper(merged, nullptr), 16);
    EXPECT_TRUE(RendererOn(first));

    Holder second = NewHolder("Second", "CombinedMeshPlaceholder");
    SetSingle(second, boxes);
    // No combine runs after this selection. The mesh has to be there at once from the cache, and
    // the count of one created instance below shows that no boxes were spawned for it.
    Select(second);
    EXPECT_EQ(Content(second), "");
    EXPECT_EQ(ShownMesh(second), merged);
    EXPECT_EQ(Created(boxes), 1);

    // A deactivation hides the mesh of a scheduled fill; the container stays untouched.
    Skarrow_TrackObject_Activate(first.track, nullptr);
    Skarrow_TrackObject_Deactivate(first.track, nullptr);
    EXPECT_FALSE(RendererOn(first));
    EXPECT_EQ(ShownMesh(first), nullptr);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(Placeholders, TwoFillsInOneFrameCombineOnceAndBothShowTheMesh)
{
    GameObject* boxes = Boxes("Boxes", true);
    Holder first = NewHolder("First", "CombinedMeshPlaceholder");
    Holder second = NewHolder("Second", "CombinedMeshPlaceholder");
    SetSingle(first, boxes);
    SetSingle(second, boxes);
    Select(first);
    Select(second);
    // The second placeholder spawns nothing although no mesh is cached yet: it waits for the
    // combine that the first one has queued, and so the queue holds one entry and not two.
    EXPECT_EQ(Content(second), "");
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(Skarrow_CombineScheduler_get_Instance(nullptr), nullptr), 1);
    RunCombines();
    ASSERT_NE(ShownMesh(first), nullptr);
    EXPECT_EQ(ShownMesh(second), ShownMesh(first));
    EXPECT_TRUE(RendererOn(second));
    EXPECT_EQ(Created(boxes), 1);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(Placeholders, ADeactivationBeforeTheCombineStartsCancelsNothing)
{
    GameObject* boxes = Boxes("Boxes", true);
    Holder first = NewHolder("First", "CombinedMeshPlaceholder");
    Holder waiting = NewHolder("Waiting", "CombinedMeshPlaceholder");
    SetSingle(first, boxes);
    SetSingle(waiting, boxes);
    Select(first);
    Select(waiting);
    // No frame has run since the selections, so the combine is queued but has not taken its first
    // step. That timing is what separates this test from the next one.
    Skarrow_TrackObject_Activate(first.track, nullptr);
    Skarrow_TrackObject_Deactivate(first.track, nullptr);
    EXPECT_FALSE(Skarrow_CombinedMeshPlaceholder_get_Pending(Combined(first), nullptr));
    EXPECT_EQ(Content(first), "");
    // The queued routine still runs and the waiting placeholder gets the mesh.
    RunCombines();
    EXPECT_NE(ShownMesh(waiting), nullptr);
    EXPECT_TRUE(RendererOn(waiting));
}

TEST_F(Placeholders, ARunningCombineCancelledByADeactivationLeavesTheWaitingOnesEmpty)
{
    GameObject* boxes = Boxes("Boxes", true);
    Holder first = NewHolder("First", "CombinedMeshPlaceholder");
    Holder waiting = NewHolder("Waiting", "CombinedMeshPlaceholder");
    SetSingle(first, boxes);
    SetSingle(waiting, boxes);
    Select(first);
    Select(waiting);
    // One step of the routine: started, not finished.
    qorv::codegen::CallInterface<bool>(Skarrow_CombinedMeshPlaceholder_get_Routine(Combined(first), nullptr),
                                       qorv::codegen::ClassFromName("System.Collections.IEnumerator, mscorlib"),
                                       System_Collections_IEnumerator_MoveNext_Slot);
    // MoveNext was called directly and not through the scheduler, which keeps the routine at its
    // first step; running a whole frame could take it further. Still being pending is the
    // condition for everything below.
    ASSERT_TRUE(Skarrow_CombinedMeshPlaceholder_get_Pending(Combined(first), nullptr));
    m_Log.Clear();
    Skarrow_TrackObject_Activate(first.track, nullptr);
    Skarrow_TrackObject_Deactivate(first.track, nullptr);
    EXPECT_FALSE(Skarrow_CombinedMeshPlaceholder_get_Pending(Combined(first), nullptr));
    // Cancelling also has to take the routine off the queue, where the scheduler would otherwise
    // pick it up again.
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(Skarrow_CombineScheduler_get_Instance(nullptr), nullptr), 0);
    EXPECT_EQ(Content(first), "");
    EXPECT_EQ(ShownMesh(waiting), nullptr);
    // Here the waiting placeholder loses its mesh for good, and exactly one error is logged for
    // that.
    EXPECT_EQ(Errors(), 1u) << LogText();
}

TEST_F(Placeholders, ImmediateFillsKeepTheMeshAndUnkeyedPrefabsFillNormally)
{
    GameObject* boxes = Boxes("Boxes", true);
    Holder immediate = NewHolder("Immediate", "CombinedMeshPlaceholder");
    SetSingle(immediate, boxes);
    auto* selectable = reinterpret_cast<Skarrow_SelectablePlaceholder_t*>(immediate.placeholder);
    selectable->SpawnOnStart = true;
    Skarrow_SelectablePlaceholder_Start(selectable, nullptr);
    // RunCombines has not been called: a fill on start merges within the call itself and does not
    // go through the scheduler's frames.
    EXPECT_TRUE(Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Combined(immediate), nullptr));
    EXPECT_EQ(Content(immediate), "");
    // The reset clears the container, which is already empty, and leaves the mesh alone. A
    // scheduled fill behaves differently and hides its mesh on deactivation.
    Skarrow_Placeholder_Reset(immediate.placeholder, nullptr);
    EXPECT_NE(ShownMesh(immediate), nullptr);
    EXPECT_TRUE(RendererOn(immediate));

    // Without a CombineKey the prefab takes the normal path even in this kind of placeholder: the
    // content stays spawned, nothing is queued and no error is logged.
    GameObject* plain = Boxes("Plain boxes", false);
    Holder unkeyed = NewHolder("Unkeyed", "CombinedMeshPlaceholder");
    SetSingle(unkeyed, plain);
    Select(unkeyed);
    EXPECT_EQ(Content(unkeyed), "Plain boxes;");
    EXPECT_EQ(Skarrow_CombineScheduler_get_QueueCount(Skarrow_CombineScheduler_get_Instance(nullptr), nullptr), 0);
    EXPECT_FALSE(Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Combined(unkeyed), nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- Combined placeholders through the OpenGL ES device --------------------------------------------------

constexpr int32_t kFrameWidth = 192;
// Width and height are also those of the stored golden image, so changing either one needs a new
// image.
constexpr int32_t kFrameHeight = 128;

// The data builder's placeholder row in a chunk: three combined-mesh placeholders across the lanes
// whose generic towers the generated theme maps to towers of four unlit boxes of one colour each,
// seen from behind and above the running line.
class PlaceholdersGLES : public Placeholders
{
protected:
    // The base set-up comes before the device check because googletest calls TearDown for a
    // skipped test as well, and TearDown undoes what the base has set up.
    void SetUp() override
    {
        Placeholders::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
    }

    // The path is relative to the resources and has no file extension. A missing asset fails the
    // test here with its path and returns null, so callers still have to check.
    static Object* Load(const char* path)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        Object* native = loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr;
        EXPECT_NE(native, nullptr) << path;
        return native;
    }
    // Returns a new instance and leaves the loaded prefab as it is. The result is null when the
    // asset is missing or is not a game object, which is why the test asserts on it.
    static GameObject* Place(const char* path)
    {
        Object* prefab = Load(path);
        if (prefab == nullptr)
            return nullptr;
        auto* clone = VexelEngine_Object_Instantiate_VexelEngine_Object(ManagedOf<VexelEngine_Object_t>(prefab), nullptr);
        return clone != nullptr ? dynamic_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(clone))) : nullptr;
    }
    // The object's script component of the game's class.
    template <class T> static T* ScriptOn(GameObject& object, const char* className)
    {
        // Scripts of every class share the one native type CilBehaviour, so the managed class name
        // has to tell them apart. The name must match exactly: a component of a derived class is
        // not found, and the first match wins.
        for (size_t i = 0; i < object.GetComponentCount(); ++i)
            if (object.GetComponentAtIndex(i).Is<CilBehaviour>())
            {
                QorvObject* managed = Scripting::GetOrCreateManagedObject(&object.GetComponentAtIndex(i));
                if (managed != nullptr && std::string(managed->klass->name) == className)
                    return reinterpret_cast<T*>(managed);
            }
        return nullptr;
    }
    // The counterpart of NewHolder for a lane that comes from a prefab with its components already
    // on it. A component that is not there leaves its field null.
    static Holder HolderOf(GameObject& lane)
    {
        Holder holder;
        holder.object = &lane;
        holder.track = ScriptOn<Skarrow_TrackObject_t>(lane, "TrackObject");
        holder.selector = ScriptOn<Skarrow_ObjectSelector_t>(lane, "RandomListSelector");
        holder.source = ScriptOn<Skarrow_PlaceholderSource_t>(lane, "SinglePrefabSource");
        holder.container = ScriptOn<Skarrow_PlaceholderContainer_t>(lane, "PlaceholderContainer");
        holder.placeholder = ScriptOn<Skarrow_Placeholder_t>(lane, "CombinedMeshPlaceholder");
        return holder;
    }

    // Sets up the same view on each call and returns the number of draw calls, so the difference
    // between two results comes from what was added to the scene in between.
    int32_t Draw(Image& frame)
    {
        GameObject* holder = CreateGameObject("Game camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 40, -60));
        SetLocalRotation(*holder->GetTransform(), EulerToQuaternion(Vector3f(0.45f, 0.0f, 0.0f)));
        camera.SetFieldOfView(60.0f);
        camera.SetNear(1.0f);
        camera.SetFar(500.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(
            ColorRGBAf(kThemeSkyColour[0], kThemeSkyColour[1], kThemeSkyColour[2], kThemeSkyColour[3]));
        return SkarrowUIFrames::RenderCameraFrame(camera, frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return std::string(SKARROW_TESTS_DATA) + "/" + name; }
};

TEST_F(PlaceholdersGLES, ARowOfCombinedPlaceholdersDrawsWithOneDrawCallEach)
{
    // The theme file has to be in the data folder before the theme manager is placed, since the
    // manager takes its theme from there.
    ASSERT_TRUE(SkarrowGeneratedThemeFile::PlaceInDataFolder(m_Temp.Path())) << LogText();
    GameObject* themes = Place("Prefabs/ThemeManager");
    ASSERT_NE(themes, nullptr);
    GameObject* chunkObject = CreateGameObject("Chunk", "Transform", nullptr);
    auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*chunkObject, GameClass("Chunk"), nullptr)));
    chunk->numBlocks = 1;
    Image empty(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    // Drawn before the row exists. Counting from this number keeps the expectation below
    // independent of the draw calls that the scene needs without placeholders.
    const int32_t baseline = Draw(empty);

    GameObject* row = Place("Prefabs/Track/PlaceholderRow");
    ASSERT_NE(row, nullptr);
    SetParent(*row->GetTransform(), chunkObject->GetTransform(), kSetParentKeepLocal);
    row->SetActive(true);
    ASSERT_EQ(row->GetTransform()->GetChildrenCount(), 3u);
    Holder lanes[3];
    for (int lane = 0; lane < 3; ++lane)
    {
        lanes[lane] = HolderOf(row->GetTransform()->GetChild(lane).GetGameObject());
        ASSERT_NE(lanes[lane].placeholder, nullptr) << "lane " << lane;
        // The same order as in a chunk's jobs: the selection spawns the content and queues its
        // combine, then the track object wakes it.
        Select(lanes[lane]);
        Skarrow_TrackObject_Activate(lanes[lane].track, nullptr);
    }
    RunCombines();
    for (const Holder& holder : lanes)
    {
        EXPECT_TRUE(Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Combined(holder), nullptr));
        EXPECT_EQ(Content(holder), "");
    }
    EXPECT_EQ(Errors(), 0u) << LogText();

    // One draw call per placeholder on top of what the scene draws without them (twelve boxes
    // uncombined).
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    // Three lanes of four boxes would take twelve calls uncombined; three show that each tower is
    // one mesh with one material. This call also fills the image that is compared on the next
    // line.
    EXPECT_EQ(Draw(frame), baseline + 3);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("PlaceholderRowGLES.png")), 0);
}
} // namespace SkarrowPlaceholderTests
