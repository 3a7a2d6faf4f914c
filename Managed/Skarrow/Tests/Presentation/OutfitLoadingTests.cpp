// The asset loader, the outfit loader, the material factory and the rig's model change in the
// running engine, on code-built models, outfits, textures and shaders registered as resources
// (Managed/Skarrow/Presentation/AssetLoader.decl, OutfitLoader.decl, CharacterRig.decl).
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/AssetLoader.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/AssetLoaderChannel.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/ExpressionFace.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/MaterialFactory.h"
#include "Skarrow/OutfitAsset.h"
#include "Skarrow/OutfitDefinition.h"
#include "Skarrow/OutfitExtra.h"
#include "Skarrow/OutfitLoader.h"
#include "Skarrow/OutfitMaterialEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/VariantFace.h"
#include "SkarrowTests/AssetLoaderSteps.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"

namespace OutfitLoadingTesting
{
// Tests how a character gets its model and outfit, from resource paths through the asset loader's
// channels to the materials and meshes on the renderers. The fixture registers code-built models,
// outfits, textures and shaders under the paths the loaders ask for, and builds a body whose part
// map ties the renderers, slots and faces together. A test then calls the outfit loader directly,
// or goes through the rig, which builds its own body from a prefab in its first frame and applies
// model and outfit together. Answers arrive within the call, while much of the destruction waits
// for the end of the frame, so checks for what is gone run a frame first. Counts of live objects,
// requests per path and log messages show what was made, fetched and released.
constexpr int32_t kSlots = 16;
// Part and slot numbers start at 1 while the arrays start at 0, so part 5 sits at index 4. Parts 1
// and 2 are skinned, parts 3 to 5 plain mesh renderers.
constexpr int32_t kParts = 5;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Narrows each UTF-16 unit to one char, which is enough for the ASCII names used here. Null
// becomes "(null)", so a test can tell a missing string from an empty one.
std::string Text(QorvString* text)
{
    if (text == nullptr)
        return "(null)";
    std::string out;
    for (int32_t i = 0; i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

// Holds the builders for resources and bodies and the helpers that read results back. Most helpers
// work on the body m_Map points to, so a test needs MakeBody, or a map of its own in m_Map, before
// it calls Loader, PartRenderer or Apply.
class OutfitLoadingTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        RunFrames(1);
        // One engine shader serves all six paths, so the factory finds a shader for each kind and
        // tier. Which path is picked is therefore tested on the path text, not on the shader.
        Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(shader, nullptr);
        for (const char* path : {"Shaders/Character/OutfitBasicLow", "Shaders/Character/OutfitBasicMedium",
                                 "Shaders/Character/OutfitBasicHigh", "Shaders/Character/OutfitShinyLow",
                                 "Shaders/Character/OutfitShinyMedium", "Shaders/Character/OutfitShinyHigh"})
            AddResource(path, shader);
    }

    // True for a null pointer and also for a managed object whose native half was destroyed. Such
    // an object still has a non-null pointer, so a plain comparison with nullptr would not notice
    // the destruction.
    static bool Gone(void* managed)
    {
        return IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(managed));
    }
    // Paths are registered in lower case: "Outfits/Runner_outfit0" is stored as
    // "outfits/runner_outfit0".
    static void AddResource(const std::string& path, Object* object)
    {
        GetResourceManagerPtr()->AddResource(Lower(path).c_str(), PPtr<Object>(object));
    }
    // Makes a native object and wakes it as one created by code, so that it can be filled in by
    // the caller. It has no owner among the game objects.
    template <class T> static T* Produce()
    {
        auto* made =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        made->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        return made;
    }
    // A mesh of one quad per sub-mesh.
    static Mesh* MakeMesh(const char* name, int32_t subMeshes)
    {
        Mesh* mesh = Produce<Mesh>();
        mesh->SetName(name);
        // Each sub-mesh has four vertices of its own, moved by its index along x, so the quads lie
        // side by side and share no vertex.
        std::vector<Vector3f> positions;
        for (int32_t i = 0; i < subMeshes; ++i)
            for (const Vector3f& corner :
                 {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)})
                positions.push_back(corner + Vector3f(float(i), 0, 0));
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        // The number of sub-meshes has to be set before the loop below gives indices to each one.
        mesh->SetSubMeshCount(uint32_t(subMeshes), false);
        for (int32_t i = 0; i < subMeshes; ++i)
        {
            // Sub-mesh i starts at vertex 4i. For i = 2 the base is 8 and the two triangles are 8,
            // 10, 9 and 9, 10, 11.
            const uint16_t base = uint16_t(i * 4);
            const uint16_t quad[] = {base,
                                     uint16_t(base + 2),
                                     uint16_t(base + 1),
                                     uint16_t(base + 1),
                                     uint16_t(base + 2),
                                     uint16_t(base + 3)};
            mesh->SetIndices(quad, 6, uint32_t(i), kMeshTopologyTriangles, kMeshIndices16Bit);
        }
        mesh->RecalculateBounds();
        return mesh;
    }
    // Lets a builder pass on an absent mesh or prefab: null stays null, and Managed is only asked
    // for a real object.
    template <class M> static M* ManagedOf(Object* native)
    {
        return native != nullptr ? Managed<M>(native) : nullptr;
    }
    static ::Renderer* AddRenderer(GameObject* go, const char* type)
    {
        return static_cast<::Renderer*>(AddComponentByName(*go, type));
    }
    // The texture "<name>_tex" in the texture folder.
    static void RegisterTexture(const char* name)
    {
        // Made through the managed constructor. The texture's own name lacks the "_tex" of its
        // path, so "Textures/Runner0_tex" holds a texture named "Runner0", and an instance of it
        // is called "Runner0(Clone)".
        auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D"));
        VexelEngine_Texture2D_ctor_Int32_Int32(texture, 4, 4, nullptr);
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(texture),
                                            qorv::codegen::NewString(name), nullptr);
        AddResource(std::string("Textures/") + name + "_tex", Native(reinterpret_cast<QorvObject*>(texture)));
    }
    // A model under "CharacterModels/<name>" with its face A.
    GameObject* RegisterModel(const char* name, Mesh* mainMesh, Mesh* secondMesh)
    {
        // The object is called "RunnerModel" while its path ends in "Runner". A test can thus tell
        // the registered model and its clone "RunnerModel(Clone)" from the model the rig shows,
        // which it names "Runner".
        GameObject* model = Make((std::string(name) + "Model").c_str());
        auto* data = AddScript<Skarrow_CharacterModelData_t>(model, GameClass("CharacterModelData"));
        data->mainMesh = ManagedOf<VexelEngine_Mesh_t>(mainMesh);
        data->secondMesh = ManagedOf<VexelEngine_Mesh_t>(secondMesh);
        data->faceA = AddScript<Skarrow_ExpressionFace_t>(model, GameClass("ExpressionFace"));
        data->faceData = Managed<VexelEngine_Object_t>(Make("FaceData"));
        AddResource(std::string("CharacterModels/") + name, model);
        return model;
    }
    // The kind picks the row in the material factory's table; kinds 0 and 1 have shaders there.
    static Skarrow_OutfitMaterialEntry_t* MaterialEntry(const char* texture, int32_t kind)
    {
        auto* entry = qorv::codegen::New<Skarrow_OutfitMaterialEntry_t>(GameClass("OutfitMaterialEntry"));
        entry->textureName = qorv::codegen::NewString(texture);
        entry->shaderKind = kind;
        return entry;
    }
    // An outfit under "Outfits/<name>_outfit<number>" with the main texture "<name><number>", a body
    // mesh, a part mesh and the part materials "<name><number>part<i>".
    Skarrow_OutfitDefinition_t* RegisterOutfit(const char* name, int32_t number, int32_t partMaterials,
                                               GameObject* extraPrefab = nullptr)
    {
        // For "Runner" and 0 the key is "Runner0". The object is then "OutfitRunner0", the main
        // texture "Textures/Runner0_tex", the first part texture "Textures/Runner0part0_tex" and
        // the outfit's path "Outfits/Runner_outfit0".
        const std::string key = std::string(name) + std::to_string(number);
        GameObject* host = Make(("Outfit" + key).c_str());
        auto* asset = AddScript<Skarrow_OutfitAsset_t>(host, GameClass("OutfitAsset"));
        auto* definition = qorv::codegen::New<Skarrow_OutfitDefinition_t>(GameClass("OutfitDefinition"));
        definition->mainTextureName = qorv::codegen::NewString(key.c_str());
        definition->mainShaderKind = 0;
        RegisterTexture(key.c_str());
        // With no part materials this is an empty array, not null.
        QorvArray* entries = qorv::codegen::NewArray(GameClass("OutfitMaterialEntry"), partMaterials);
        for (int32_t i = 0; i < partMaterials; ++i)
        {
            const std::string texture = key + "part" + std::to_string(i);
            RegisterTexture(texture.c_str());
            // The entries alternate between shader kinds 0 and 1, and each has its own texture, so
            // a test can recognise an entry by the texture's name.
            qorv::codegen::ArrayElement<Skarrow_OutfitMaterialEntry_t*>(entries, i) =
                MaterialEntry(texture.c_str(), i % 2);
        }
        definition->partMaterials = entries;
        definition->bodyMesh = ManagedOf<VexelEngine_Mesh_t>(MakeMesh(("Body" + key).c_str(), 1));
        definition->partMesh = ManagedOf<VexelEngine_Mesh_t>(MakeMesh(("Part" + key).c_str(), 1));
        definition->extraPrefab = ManagedOf<VexelEngine_GameObject_t>(extraPrefab);
        definition->extraResourceName = qorv::codegen::NewString("");
        asset->definition = definition;
        AddResource(std::string("Outfits/") + name + "_outfit" + std::to_string(number), host);
        // The registered object refers to this same definition, so a change a test makes to it
        // afterwards still reaches every instance loaded later.
        return definition;
    }

    // A body: a part map with face B, an outfit loader on the body's object, skinned part renderers 1
    // and 2 (part 2's mesh of `part2SubMeshes` sub-meshes), three plain ones and sixteen slots; the
    // four face values named Value1 to Value4. With no sub-meshes part renderer 2 has no mesh.
    GameObject* MakeBody(int32_t part2SubMeshes = 3)
    {
        GameObject* body = Make("Body");
        // Added first, so that the query for a renderer on the body below finds this one.
        AddRenderer(body, "SkinnedMeshRenderer");
        auto* map = AddScript<Skarrow_CharacterPartsMap_t>(body, GameClass("CharacterPartsMap"));
        // The helpers follow the body made last. When a rig builds its own body from this one, the
        // test has to point m_Map at the rig's copy.
        m_Map = map;
        AddScript<Skarrow_OutfitLoader_t>(body, GameClass("OutfitLoader"));
        map->bodyRenderer = Managed<VexelEngine_SkinnedMeshRenderer_t>(body->QueryComponent<::Renderer>());
        map->faceB = AddScript<Skarrow_VariantFace_t>(body, GameClass("VariantFace"));
        for (int32_t slot = 1; slot <= kSlots; ++slot)
        {
            QorvObject* transform = Scripting::GetOrCreateManagedObject(
                Make(("Slot" + std::to_string(slot)).c_str(), body)->GetTransform());
            // The array takes its element class from the first managed transform, so it can only
            // be made once that one exists.
            if (map->slots == nullptr)
                map->slots = qorv::codegen::NewArray(transform->klass, kSlots);
            qorv::codegen::ArrayElement<QorvObject*>(map->slots, slot - 1) = transform;
        }
        for (int32_t part = 1; part <= kParts; ++part)
        {
            ::Renderer* renderer = AddRenderer(Make(("Part" + std::to_string(part)).c_str(), body),
                                               part <= 2 ? "SkinnedMeshRenderer" : "MeshRenderer");
            QorvObject* managed = Scripting::GetOrCreateManagedObject(renderer);
            if (map->partRenderers == nullptr)
                map->partRenderers = qorv::codegen::NewArray(
                    Scripting::GetOrCreateManagedObject(body->QueryComponent<::Renderer>())->klass, kParts);
            qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, part - 1) = managed;
            // Part renderer 2 decides by its sub-meshes how many copies of the main material it
            // gets. Part renderer 1 is left without a mesh here, as the outfit brings it.
            if (part == 2 && part2SubMeshes > 0)
                VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(
                    reinterpret_cast<VexelEngine_SkinnedMeshRenderer_t*>(managed),
                    ManagedOf<VexelEngine_Mesh_t>(MakeMesh("Part2Mesh", part2SubMeshes)), nullptr);
        }
        // These four objects are not children of the body. The first is made ahead of the loop
        // because the array needs its class.
        QorvObject* first = reinterpret_cast<QorvObject*>(Managed<VexelEngine_GameObject_t>(Make("Value1")));
        map->faceValues = qorv::codegen::NewArray(first->klass, 4);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<QorvObject*>(map->faceValues, i) =
                i == 0 ? first
                       : reinterpret_cast<QorvObject*>(Managed<VexelEngine_GameObject_t>(
                             Make(("Value" + std::to_string(i + 1)).c_str())));
        return body;
    }

    // Asks the current part map each time, so it follows a change of m_Map.
    Skarrow_OutfitLoader_t* Loader() const { return Skarrow_CharacterPartsMap_get_Outfits(m_Map, nullptr); }
    // The cast checks nothing. It is right for the body's renderer and for parts 1 and 2, and
    // wrong for the plain renderers 3 to 5.
    static VexelEngine_SkinnedMeshRenderer_t* Skinned(VexelEngine_Renderer_t* renderer)
    {
        return reinterpret_cast<VexelEngine_SkinnedMeshRenderer_t*>(renderer);
    }
    VexelEngine_SkinnedMeshRenderer_t* PartRenderer(int32_t part) const
    {
        return Skinned(Skarrow_CharacterPartsMap_GetPartRenderer(m_Map, part, nullptr));
    }
    // Calls the loader with the renderers of the current body. Note the order of the flags:
    // spawnExtra comes before keepSpawned, and the true after them is the same for every test.
    void Apply(const char* name, int32_t outfit, bool spawnExtra, bool keepSpawned)
    {
        Skarrow_OutfitLoader_Apply(Loader(), qorv::codegen::NewString(name), outfit, m_Map->bodyRenderer,
                                   PartRenderer(1), PartRenderer(2), m_Map, spawnExtra, keepSpawned, true,
                                   nullptr);
    }
    static int32_t Length(QorvArray* array)
    {
        return array != nullptr ? int32_t(qorv::codegen::ArrayLength(array)) : 0;
    }
    // The cast serves only to read _size, which is why the function is also used on lists with
    // other elements, such as spawnedObjects and the factory's table. A null list counts as 0.
    static int32_t ListCount(void* list)
    {
        return list != nullptr
                   ? static_cast<System_Collections_Generic_List_1_VexelEngine_Material_t*>(list)->_size
                   : 0;
    }
    static ::Renderer* NativeRenderer(void* managed)
    {
        return static_cast<::Renderer*>(Native(static_cast<QorvObject*>(managed)));
    }
    // Counts every live object of the type in the engine, registered resources and the body
    // included. A count therefore means something only as a difference from one taken earlier in
    // the same test.
    template <class T> static int32_t CountLive()
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(*T::GetTypeStatic(), found);
        return int32_t(found.size());
    }
    // Gives "(none)" both when the material has no main texture and when that texture was
    // destroyed.
    static std::string MainTextureName(VexelEngine_Material_t* material)
    {
        VexelEngine_Texture_t* texture = VexelEngine_Material_get_mainTexture(material, nullptr);
        return Gone(texture) ? "(none)"
                             : Text(VexelEngine_Object_get_name_Wrapper(
                                   reinterpret_cast<VexelEngine_Object_t*>(texture), nullptr));
    }
    static Skarrow_AssetLoader_t* Assets() { return Skarrow_AssetLoader_get_Instance(nullptr); }
    // The count belongs to the channel and ignores the case of the path. The tests compare it with
    // fixed numbers, so it has to start from zero in each test.
    static int32_t Requests(Skarrow_AssetLoaderChannel_t* channel, const char* path)
    {
        return Skarrow_AssetLoaderChannel_RequestCount(channel, qorv::codegen::NewString(path), nullptr);
    }

    // Null until MakeBody has run.
    Skarrow_CharacterPartsMap_t* m_Map = nullptr;
};

// An outfit's arrival: the body renderer gets the main material, part renderer 2 one copy of it per
// sub-mesh of its mesh, part renderer 1 is switched on with the part mesh and the first two of three
// material entries; the meshes are the outfit's and every texture was fetched by name.
TEST_F(OutfitLoadingTest, AnOutfitDressesTheRenderersFromItsDefinition)
{
    // Three sub-meshes on part renderer 2 and three part entries below give different results:
    // three materials on part 2, but only two on part 1.
    MakeBody(3);
    Skarrow_OutfitDefinition_t* definition = RegisterOutfit("Runner", 0, 3);
    Apply("Runner", 0, false, false);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    auto* loader = Loader();
    ASSERT_FALSE(Gone(loader->currentOutfitAsset));
    Skarrow_OutfitDefinition_t* applied = Skarrow_OutfitLoader_get_OutfitDefinition(loader, nullptr);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(Text(applied->mainTextureName), "Runner0") << "the definition of the outfit's instance";
    EXPECT_EQ(loader->currentOutfit, 0);
    EXPECT_EQ(Text(loader->currentName), "Runner");

    VexelEngine_Material_t* main = VexelEngine_Renderer_get_sharedMaterial_Wrapper(
        reinterpret_cast<VexelEngine_Renderer_t*>(m_Map->bodyRenderer), nullptr);
    ASSERT_FALSE(Gone(main));
    // The suffix shows that the material holds an instance of the registered texture, which can be
    // destroyed with the outfit without touching the resource.
    EXPECT_EQ(MainTextureName(main), "Runner0(Clone)");
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(m_Map->bodyRenderer, nullptr),
              applied->bodyMesh);
    EXPECT_EQ(applied->bodyMesh, definition->bodyMesh) << "the outfit's instance shares the meshes";

    QorvArray* part2 = VexelEngine_Renderer_get_sharedMaterials_Wrapper(
        reinterpret_cast<VexelEngine_Renderer_t*>(PartRenderer(2)), nullptr);
    EXPECT_EQ(Length(part2), 3) << "one copy per sub-mesh";
    EXPECT_EQ(ListCount(loader->part2Materials), 6)
        << "three entries and the three instances the renderer holds";

    ::Renderer* part1 = NativeRenderer(PartRenderer(1));
    EXPECT_TRUE(part1->GetEnabled());
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(PartRenderer(1), nullptr),
              definition->partMesh);
    QorvArray* part1Materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(
        reinterpret_cast<VexelEngine_Renderer_t*>(PartRenderer(1)), nullptr);
    ASSERT_EQ(Length(part1Materials), 2) << "only the first two of three entries";
    EXPECT_EQ(MainTextureName(qorv::codegen::ArrayElement<VexelEngine_Material_t*>(part1Materials, 0)),
              "Runner0part0(Clone)");
    EXPECT_EQ(MainTextureName(qorv::codegen::ArrayElement<VexelEngine_Material_t*>(part1Materials, 1)),
              "Runner0part1(Clone)");
    EXPECT_EQ(ListCount(loader->createdMaterials), 2) << "the main material and part entry 0";
    // The third texture is registered, so a request for it would have succeeded. A count of 0
    // shows that the limit of two applies before anything is loaded.
    EXPECT_EQ(Requests(Assets()->textures, "runner0part2_tex"), 0) << "the third entry is never made";
    EXPECT_EQ(Requests(Assets()->outfits, "RUNNER_OUTFIT0"), 1);
}

// An outfit the loader lacks leaves part renderer 1 switched off and changes nothing else.
TEST_F(OutfitLoadingTest, AMissingOutfitOnlySwitchesPartRendererOneOff)
{
    MakeBody();
    // Switched on first, so that finding it off afterwards is the work of Apply.
    VexelEngine_Renderer_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(PartRenderer(1)), true,
                                             nullptr);
    Apply("Nobody", 4, true, true);
    auto* loader = Loader();
    EXPECT_FALSE(NativeRenderer(PartRenderer(1))->GetEnabled());
    // A plain null rather than a destroyed object: no instance was ever stored. The requested
    // number is recorded all the same.
    EXPECT_EQ(loader->currentOutfitAsset, nullptr);
    EXPECT_EQ(loader->currentOutfit, 4);
    EXPECT_EQ(ListCount(loader->createdMaterials), 0);
    EXPECT_EQ(Requests(Assets()->outfits, "nobody_outfit4"), 1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// What an outfit spawned stays for the same name and outfit asked again (the outfit is still
// requested again) and for a new name without spawnExtra; a new outfit number unloads it. The
// outfit object asked for again replaces the previous instance instead of adding one.
TEST_F(OutfitLoadingTest, SpawnedObjectsFollowTheNameAndOutfitRules)
{
    MakeBody();
    // This object has no OutfitExtra component, so it is tracked in spawnedObjects and placed
    // under the part map instead of a slot.
    GameObject* extra = Make("Extra");
    RegisterOutfit("Runner", 0, 1, extra);
    RegisterOutfit("Runner", 1, 1);
    RegisterOutfit("Skater", 0, 1);
    Apply("Runner", 0, true, true);
    auto* loader = Loader();
    ASSERT_EQ(ListCount(loader->spawnedObjects), 1);
    // Kept as a managed pointer, so that the later checks ask about this very object and not about
    // a new one that took its place in the list.
    auto* spawned = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(
        static_cast<System_Collections_Generic_List_1_VexelEngine_GameObject_t*>(loader->spawnedObjects)
            ->_items,
        0);
    EXPECT_EQ(
        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(spawned)))->GetTransform()->GetParent(),
        GameObjectOf(reinterpret_cast<QorvObject*>(m_Map))->GetTransform())
        << "without an extra component on its root the object goes under the part map";

    Apply("Runner", 0, true, true);
    // Destruction may wait for the end of the frame. Without this frame the object would still
    // seem alive even if the second call had unloaded it.
    RunFrames(1);
    EXPECT_FALSE(Gone(spawned)) << "the same name and outfit keep it";
    EXPECT_EQ(Requests(Assets()->outfits, "runner_outfit0"), 2);
    EXPECT_EQ(CountGameObjectsNamed("OutfitRunner0(Clone)"), 1)
        << "the instance asked for again replaces the first";

    // The name changes while the number stays 0, which separates the rule for names from the rule
    // for numbers tested next.
    Apply("Skater", 0, false, true);
    RunFrames(1);
    EXPECT_FALSE(Gone(spawned)) << "a new name without spawnExtra keeps it";

    // No outfit is registered for Skater 1, so the old objects are unloaded by the change of
    // number itself and do not wait for a new outfit to arrive.
    Apply("Skater", 1, false, true);
    RunFrames(1);
    EXPECT_TRUE(Gone(spawned)) << "a new outfit number unloads it";
    EXPECT_EQ(CountGameObjectsNamed("OutfitSkater0(Clone)"), 0);
}

// The materials, textures and objects an outfit made are destroyed when the outfit changes and
// when the body goes, counted through the engine's object list.
TEST_F(OutfitLoadingTest, WhatAnOutfitMadeGoesWhenItChangesAndWithTheBody)
{
    GameObject* body = MakeBody(2);
    // Both outfits have the same shape, two part materials and one extra each. Equal counts after
    // the change then mean that the first outfit's objects went completely.
    RegisterOutfit("Runner", 0, 2, Make("Extra"));
    RegisterOutfit("Runner", 1, 2, Make("Extra1"));
    RunFrames(1);
    // Taken after everything is registered and a frame has run, so the differences below come from
    // Apply alone.
    const int32_t materials = CountLive<Material>();
    const int32_t textures = CountLive<Texture2D>();
    const int32_t objects = CountLive<GameObject>();

    Apply("Runner", 0, true, true);
    RunFrames(1);
    const int32_t materialsWorn = CountLive<Material>();
    const int32_t texturesWorn = CountLive<Texture2D>();
    // The main material, part entries 0 and 1, and the renderers' instances of them.
    EXPECT_GT(materialsWorn, materials + 2);
    EXPECT_EQ(texturesWorn, textures + 3) << "the main texture and two part textures, one copy each";
    EXPECT_EQ(CountLive<GameObject>(), objects + 2) << "the outfit object and its extra";

    Apply("Runner", 1, true, true);
    RunFrames(1);
    EXPECT_EQ(CountLive<Material>(), materialsWorn) << "the first outfit's materials went";
    EXPECT_EQ(CountLive<Texture2D>(), texturesWorn);
    EXPECT_EQ(CountLive<GameObject>(), objects + 2);
    EXPECT_EQ(CountGameObjectsNamed("Extra(Clone)"), 0);
    EXPECT_EQ(CountGameObjectsNamed("OutfitRunner0(Clone)"), 0);

    // Destroy only marks the body; it goes at the end of the frame that is run next.
    VexelEngine_Object_Destroy_VexelEngine_Object(Managed<VexelEngine_Object_t>(body), nullptr);
    RunFrames(1);
    EXPECT_EQ(CountLive<Material>(), materials);
    EXPECT_EQ(CountLive<Texture2D>(), textures);
    // Checked by name, because the body and its children were part of the first object count and
    // are gone now, so that count can't be reached again.
    EXPECT_EQ(CountGameObjectsNamed("OutfitRunner1(Clone)"), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Without a mesh on part renderer 2 the body's material is still released with the outfit.
TEST_F(OutfitLoadingTest, TheBodyMaterialGoesEvenWithoutAPartTwoMesh)
{
    // With 0 sub-meshes part renderer 2 has no mesh and gets no copies of the main material. With
    // no part entries either, the outfit makes exactly one material.
    MakeBody(0);
    RegisterOutfit("Runner", 0, 0);
    RegisterOutfit("Runner", 1, 0);
    RunFrames(1);
    const int32_t materials = CountLive<Material>();
    Apply("Runner", 0, false, false);
    RunFrames(1);
    EXPECT_EQ(CountLive<Material>(), materials + 1);
    Apply("Runner", 1, false, false);
    RunFrames(1);
    // Still one above the start: the second outfit's material was added and the first one's
    // destroyed. Had the first stayed, the count would be two above.
    EXPECT_EQ(CountLive<Material>(), materials + 1) << "the first outfit's body material went";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The extra object: by resource name under the board anchor, put on the part map's layer; an extra
// component on its root keeps it under the anchor and out of the spawned list unless keepSpawned,
// and learns whether the outfit preview popup is in front; a named extra the resources lack is
// logged and the outfit shows without it.
TEST_F(OutfitLoadingTest, TheExtraObjectFollowsItsComponents)
{
    MakeBody();
    // The layer is set on the part map's object alone. The extra has to take it over from there,
    // together with its child.
    GameObjectOf(reinterpret_cast<QorvObject*>(m_Map))->SetLayer(9);
    GameObject* extra = Make("Cape");
    Make("CapePiece", extra);
    AddScript<Skarrow_OutfitExtra_t>(extra, GameClass("OutfitExtra"));
    AddResource("Prefabs/OutfitExtras/Cape", extra);
    Skarrow_OutfitDefinition_t* named = RegisterOutfit("Runner", 0, 0);
    // Set after registering, which works because the registered outfit refers to this same
    // definition.
    named->extraResourceName = qorv::codegen::NewString("Cape");
    Skarrow_OutfitDefinition_t* missing = RegisterOutfit("Runner", 1, 0);
    missing->extraResourceName = qorv::codegen::NewString("Nothing");

    // The popup's name is static state. It is set just for this call, as the extra reads it while
    // it is set up, and is cleared at once so that later calls do not see it.
    Skarrow_FaceAnimator_set_CurrentPopupName(qorv::codegen::NewString("OutfitPreviewPopup"), nullptr);
    Apply("Runner", 0, true, false);
    Skarrow_FaceAnimator_set_CurrentPopupName(nullptr, nullptr);
    auto* loader = Loader();
    EXPECT_EQ(ListCount(loader->spawnedObjects), 0) << "a root component without keepSpawned keeps nothing";
    VexelEngine_Transform_t* anchor = Skarrow_CharacterPartsMap_GetSlot(m_Map, 1, nullptr);
    Transform* anchorTransform = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(anchor)));
    // Exactly one child under slot 1, the extra. Without an OutfitExtra on its root it would be a
    // child of the part map's object.
    ASSERT_EQ(anchorTransform->GetChildrenCount(), 1u);
    GameObject& cape = anchorTransform->GetChild(0).GetGameObject();
    EXPECT_EQ(std::string(cape.GetName()), "Cape(Clone)");
    EXPECT_EQ(cape.GetLayer(), 9u);
    EXPECT_EQ(cape.GetTransform()->GetChild(0).GetGameObject().GetLayer(), 9u);
    Skarrow_OutfitExtra_t* component = nullptr;
    // Looks for the component by the class of its managed object, since the native component does
    // not tell which script it runs.
    for (size_t i = 0; i < cape.GetComponentCount(); ++i)
        if (QorvObject* managed = Scripting::GetOrCreateManagedObject(&cape.GetComponentAtIndex(i));
            managed != nullptr && managed->klass == GameClass("OutfitExtra"))
            component = reinterpret_cast<Skarrow_OutfitExtra_t*>(managed);
    ASSERT_NE(component, nullptr);
    // Set up once by the loader, with the part map and the popup state passed along.
    EXPECT_EQ(component->setUpCount, 1);
    EXPECT_EQ(component->partsMap, m_Map);
    EXPECT_TRUE(component->inPreviewPopup);

    Apply("Runner", 0, true, true);
    EXPECT_EQ(ListCount(loader->spawnedObjects), 1) << "with keepSpawned the component's object is kept";

    // The resource name was given but nothing is registered under it. The outfit itself arrives,
    // so the message is the only sign of the failure.
    Apply("Runner", 1, true, true);
    EXPECT_TRUE(m_Log.Contains("OutfitLoader: there is no extra object Prefabs/OutfitExtras/Nothing"));
    EXPECT_FALSE(Gone(loader->currentOutfitAsset)) << "the outfit shows without its extra";
    m_Log.Clear();
}

// The callback forms answer before they return: a channel hands a new instance of the resource (a
// component's clone of its whole object) or null, counting requests per lower-case path; the
// model loading and the material factory pass their answers on.
TEST_F(OutfitLoadingTest, TheCallbacksReceiveTheirAnswersWithinTheRequest)
{
    GameObject* prefab = RegisterModel("Runner", MakeMesh("Main", 1), nullptr);
    // The recorders store the last answer and count their calls in static fields of the test
    // class. Since no frame runs between a request and its check, a raised count proves that the
    // answer came inside the call.
    auto* statics = SkarrowTests_AssetLoaderSteps_Statics(TestClass("AssetLoaderSteps"));
    Skarrow_AssetLoaderChannel_t* models = Assets()->models;
    Skarrow_AssetLoaderChannel_LoadAsync(models, qorv::codegen::NewString("RUNNER"),
                                         SkarrowTests_AssetLoaderSteps_AssetRecorder(nullptr), true, nullptr);
    ASSERT_EQ(statics->assetCount, 1);
    ASSERT_FALSE(Gone(statics->lastAsset));
    GameObject* clone = GameObjectOf(reinterpret_cast<QorvObject*>(statics->lastAsset));
    EXPECT_NE(clone, prefab);
    EXPECT_EQ(std::string(clone->GetName()), "RunnerModel(Clone)");
    // The answer is the component, not the game object, although the whole object with its name
    // was cloned.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(statics->lastAsset)->klass, GameClass("CharacterModelData"));

    Skarrow_AssetLoaderChannel_LoadAsync(models, qorv::codegen::NewString("Nobody"),
                                         SkarrowTests_AssetLoaderSteps_AssetRecorder(nullptr), false,
                                         nullptr);
    // A missing resource still calls back, with null. A caller can rely on one answer per request
    // and has to check it.
    EXPECT_EQ(statics->assetCount, 2);
    EXPECT_EQ(statics->lastAsset, nullptr);
    EXPECT_EQ(Requests(models, "runner"), 1);
    EXPECT_EQ(Requests(models, "NOBODY"), 1);

    Skarrow_CharacterModelData_LoadModelAsync(qorv::codegen::NewString("Runner"),
                                              SkarrowTests_AssetLoaderSteps_ModelRecorder(nullptr), true,
                                              nullptr);
    EXPECT_EQ(statics->modelCount, 1);
    ASSERT_FALSE(Gone(statics->lastModel));
    // One request came from the channel call above and one from LoadModelAsync, which goes through
    // the same channel.
    EXPECT_EQ(Requests(models, "runner"), 2);

    RegisterTexture("Shirt");
    // Kind 0 with the tier given as 1, so the device's level plays no part here.
    Skarrow_MaterialFactory_CreateMaterial(qorv::codegen::NewString("Shirt"), 0, true, 1,
                                           SkarrowTests_AssetLoaderSteps_MaterialRecorder(nullptr), nullptr);
    EXPECT_EQ(statics->materialCount, 1);
    ASSERT_FALSE(Gone(statics->lastMaterial));
    EXPECT_EQ(MainTextureName(statics->lastMaterial), "Shirt(Clone)");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The factory's table, the tier choice, a texture asked for twice when it is missing, and a kind
// without a shader logged with no material delivered.
TEST_F(OutfitLoadingTest, TheMaterialFactoryPicksTheShaderByKindAndTier)
{
    auto* table = Skarrow_MaterialFactory_get_Table(nullptr);
    // Two kinds times three tiers.
    ASSERT_EQ(ListCount(table), 6);
    const struct
    {
        int32_t kind;
        int32_t tier;
        const char* path;
    } cases[] = {{0, 0, "Shaders/Character/OutfitBasicLow"},
                 {0, 1, "Shaders/Character/OutfitBasicMedium"},
                 {0, 2, "Shaders/Character/OutfitBasicHigh"},
                 {1, 0, "Shaders/Character/OutfitShinyLow"},
                 {1, 1, "Shaders/Character/OutfitShinyMedium"},
                 {1, 2, "Shaders/Character/OutfitShinyHigh"},
                 {2, 0, "(null)"},
                 {0, 3, "(null)"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(Skarrow_MaterialFactory_ShaderPath(c.kind, c.tier, nullptr)), c.path)
            << c.kind << " " << c.tier;

    RegisterTexture("Shirt");
    VexelEngine_Material_t* made =
        Skarrow_MaterialFactory_Create(qorv::codegen::NewString("Shirt"), 1, true, 2, nullptr);
    ASSERT_FALSE(Gone(made));
    EXPECT_EQ(MainTextureName(made), "Shirt(Clone)");
    EXPECT_EQ(Requests(Assets()->textures, "shirt_tex"), 1);

    // Without the given tier the device's performance level decides.
    Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel = 1;
    VexelEngine_Material_t* byDevice =
        Skarrow_MaterialFactory_Create(qorv::codegen::NewString("Missing"), 0, false, 2, nullptr);
    ASSERT_FALSE(Gone(byDevice));
    EXPECT_EQ(MainTextureName(byDevice), "(none)") << "a missing texture leaves the material without one";
    EXPECT_EQ(Requests(Assets()->textures, "missing_tex"), 2) << "a missing texture is asked for once more";

    // Unlike a missing texture, a missing shader stops the work: the result is null, even though
    // the texture "Shirt" exists.
    EXPECT_EQ(Skarrow_MaterialFactory_Create(qorv::codegen::NewString("Shirt"), 5, true, 0, nullptr),
              nullptr);
    EXPECT_TRUE(m_Log.Contains("MaterialFactory: no shader for kind 5 and tier 0"));
    m_Log.Clear();
}

// The rig's model change: the model is applied before ChangeModel returns (named, under the rig,
// its meshes on the body and part renderer 2, the faces set up, the outfit applied); a name the
// loader lacks removes the model and shows none.
TEST_F(OutfitLoadingTest, ChangeModelAppliesTheModelBeforeItReturns)
{
    // Taken before anything is built, so that the check at the end shows the model gone whatever
    // else bears this name.
    const int32_t named = CountGameObjectsNamed("Runner");
    GameObject* bodyPrefab = MakeBody(1);
    Mesh* mainMesh = MakeMesh("Main", 1);
    // Two sub-meshes against one on the body's own part 2 mesh, so the model's mesh is a different
    // one from the start.
    Mesh* secondMesh = MakeMesh("Second", 2);
    RegisterModel("Runner", mainMesh, secondMesh);
    RegisterOutfit("Runner", 2, 1);
    GameObject* holder = Make("Holder");
    auto* rig = AddScript<Skarrow_CharacterRig_t>(holder, GameClass("CharacterRig"));
    rig->bodyPrefab = Managed<VexelEngine_GameObject_t>(bodyPrefab);
    rig->ownedAssetB = Managed<VexelEngine_Object_t>(Make("OwnedB"));
    // The rig builds its body from the prefab in this frame. Before it there is no part map to
    // work on.
    RunFrames(1);
    ASSERT_FALSE(Gone(rig->partsMap));
    // From here the helpers must look at the rig's body. The map MakeBody stored belongs to the
    // prefab, which the rig does not dress.
    m_Map = rig->partsMap;

    Skarrow_CharacterRig_ChangeModel(rig, qorv::codegen::NewString("Runner"), 2, false, true, nullptr);
    ASSERT_FALSE(Gone(rig->currentModel));
    GameObject* model = GameObjectOf(reinterpret_cast<QorvObject*>(rig->currentModel));
    EXPECT_EQ(std::string(model->GetName()), "Runner");
    EXPECT_EQ(model->GetTransform()->GetParent(), holder->GetTransform());
    // The outfit is applied after the model. Both set the body's mesh, so the outfit's has to win
    // over mainMesh, while part renderer 2 keeps the model's second mesh.
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(rig->bodyRenderer, nullptr),
              ManagedOf<VexelEngine_Mesh_t>(Native(reinterpret_cast<QorvObject*>(
                  Skarrow_OutfitLoader_get_OutfitDefinition(Loader(), nullptr)->bodyMesh))))
        << "the outfit's body mesh follows the model's";
    auto* part2 = Skinned(rig->partRenderer2);
    EXPECT_EQ(VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(part2, nullptr),
              ManagedOf<VexelEngine_Mesh_t>(secondMesh));
    EXPECT_TRUE(NativeRenderer(part2)->GetEnabled());
    EXPECT_EQ(Text(Loader()->currentName), "Runner");
    EXPECT_EQ(Loader()->currentOutfit, 2);

    Skarrow_VariantFace_t* faceB = m_Map->faceB;
    // Face B comes with the body and face A with the model, so a change of model replaces only
    // face A.
    ASSERT_EQ(rig->faceB, faceB);
    EXPECT_EQ(faceB->model, rig->currentModel);
    Skarrow_ExpressionFace_t* faceA = rig->faceA;
    ASSERT_FALSE(Gone(faceA));
    EXPECT_EQ(Text(faceA->calls), "SetUp;");
    EXPECT_EQ(faceA->ownedAsset, rig->ownedAssetB);
    EXPECT_EQ(faceA->anchor, Skarrow_CharacterRig_GetSlot(rig, 15, nullptr));
    EXPECT_EQ(faceA->faceRenderer, part2);
    // The face takes the map's values at indices 2, 1, 0 and 3, so the first and third are swapped
    // and the others keep their places.
    const char* order[] = {"Value3", "Value2", "Value1", "Value4"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::string(static_cast<GameObject*>(
                                  Native(qorv::codegen::ArrayElement<QorvObject*>(faceA->partValues, i)))
                                  ->GetName()),
                  order[i])
            << i;

    // Another name the loader lacks: the faces were reset, the model goes and none shows.
    Skarrow_CharacterModelData_t* first = rig->currentModel;
    Skarrow_CharacterRig_ChangeModel(rig, qorv::codegen::NewString("Ghost"), 0, false, true, nullptr);
    EXPECT_EQ(rig->currentModel, nullptr);
    // Read before the frame runs, while the old model and the face on it still exist. The reset
    // comes before the loader's answer, so it also happens for a name that is not found.
    EXPECT_EQ(Text(faceA->calls), "SetUp;ResetFace;");
    EXPECT_EQ(Text(faceB->calls), "Initialise;ResetFace;");
    RunFrames(1);
    EXPECT_TRUE(Gone(first));
    EXPECT_EQ(CountGameObjectsNamed("Runner"), named);
    EXPECT_TRUE(m_Log.Contains("CharacterRig: there is no character model Ghost"));
    m_Log.Clear();
}

// The face commands do nothing before the body is built; afterwards each reaches its faces in order.
TEST_F(OutfitLoadingTest, FaceCommandsWaitForTheBody)
{
    GameObject* bodyPrefab = MakeBody(1);
    RegisterModel("Runner", MakeMesh("Main", 1), MakeMesh("Second", 1));
    GameObject* holder = Make("Holder");
    auto* rig = AddScript<Skarrow_CharacterRig_t>(holder, GameClass("CharacterRig"));
    rig->bodyPrefab = Managed<VexelEngine_GameObject_t>(bodyPrefab);
    // Both faces are assigned by hand before the body exists. If the commands then leave no trace,
    // it is the missing body that holds them back and not a missing face.
    auto* faceA = AddScript<Skarrow_ExpressionFace_t>(Make("LooseFaceA"), GameClass("ExpressionFace"));
    auto* faceB = AddScript<Skarrow_VariantFace_t>(Make("LooseFaceB"), GameClass("VariantFace"));
    rig->faceA = faceA;
    rig->faceB = faceB;
    // The same sequence runs twice, once before and once after the body is built, so the body is
    // the only difference.
    auto commands = [rig]()
    {
        Skarrow_CharacterRig_SetExpression(rig, 5, nullptr);
        Skarrow_CharacterRig_ResetExpression(rig, nullptr);
        Skarrow_CharacterRig_SetExpressionAndFaceVariant(rig, 7, nullptr);
        Skarrow_CharacterRig_ShowExpression3(rig, nullptr);
        Skarrow_CharacterRig_FaceBActionA(rig, nullptr);
        Skarrow_CharacterRig_FaceBActionB(rig, nullptr);
        Skarrow_CharacterRig_ResetFaces(rig, nullptr);
    };
    commands();
    EXPECT_EQ(Text(faceA->calls), "");
    EXPECT_EQ(Text(faceB->calls), "");

    // The rig builds its body in this frame, and the faces assigned above stay in place.
    RunFrames(1);
    ASSERT_FALSE(Gone(rig->bodyRenderer));
    commands();
    // Commands given before the body was built are dropped, not stored: otherwise their calls
    // would come first here. Neither log holds SetUp or Initialise, since no model change has run.
    EXPECT_EQ(Text(faceA->calls),
              "ShowExpression(5);ResetFace;ShowExpression(7);ShowExpression(3);ResetFace;");
    EXPECT_EQ(Text(faceB->calls), "SetVariant(0);ActionA;ActionB;ActionC;ResetFace;");
}

// The rig's owned assets go with it: A at once, B at the end of the frame.
TEST_F(OutfitLoadingTest, TheRigReleasesItsOwnedAssets)
{
    GameObject* holder = Make("Holder");
    auto* rig = AddScript<Skarrow_CharacterRig_t>(holder, GameClass("CharacterRig"));
    // Meshes serve as the assets because they hang on no game object, so nothing but the rig can
    // take them away.
    auto* assetA = Managed<VexelEngine_Object_t>(MakeMesh("OwnedA", 1));
    auto* assetB = Managed<VexelEngine_Object_t>(MakeMesh("OwnedB", 1));
    rig->ownedAssetA = assetA;
    rig->ownedAssetB = assetB;
    RunFrames(1);
    // Called directly while the holder stays alive, so that only the work of this method is seen.
    // The checks before the next frame tell the immediate destruction from the delayed one.
    Skarrow_CharacterRig_OnDestroy(rig, nullptr);
    EXPECT_TRUE(Gone(assetA));
    EXPECT_FALSE(Gone(assetB));
    RunFrames(1);
    EXPECT_TRUE(Gone(assetB));
}

// A selected character the character table lacks is logged and the default character shows.
TEST_F(OutfitLoadingTest, AnUnknownSelectedCharacterShowsTheDefaultOne)
{
    // The model is registered under whatever name the table gives character 0, so the test does
    // not depend on that name.
    QorvString* defaultName = Skarrow_CharacterRig_ModelNameOf(0, nullptr);
    ASSERT_NE(defaultName, nullptr);
    GameObject* bodyPrefab = MakeBody(1);
    RegisterModel(Text(defaultName).c_str(), MakeMesh("Main", 1), MakeMesh("Second", 1));
    GameObject* holder = Make("Holder");
    auto* rig = AddScript<Skarrow_CharacterRig_t>(holder, GameClass("CharacterRig"));
    rig->bodyPrefab = Managed<VexelEngine_GameObject_t>(bodyPrefab);
    RunFrames(1);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The profile is a shared instance, so the old selection is kept and put back once both loads
    // are done.
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, 9999, nullptr);
    // Makes sure the profile stores the number as given. If it were changed to a known character,
    // the fallback would never be reached.
    ASSERT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), 9999);

    Skarrow_CharacterRig_LoadSelectedCharacter(rig, nullptr);
    ASSERT_FALSE(Gone(rig->currentModel));
    EXPECT_EQ(std::string(GameObjectOf(reinterpret_cast<QorvObject*>(rig->currentModel))->GetName()),
              Text(defaultName));
    EXPECT_TRUE(m_Log.Contains(
        "CharacterRig: the character table has no character 9999; the default character 0 shows"));
    m_Log.Clear();

    // Loading again without a model change replaces the model shown instead of adding one.
    Skarrow_CharacterModelData_t* first = rig->currentModel;
    // The selection is still 9999, so this load falls back to the same default character and logs
    // again, which is why the log is cleared once more.
    Skarrow_CharacterRig_LoadSelectedCharacter(rig, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, selected, nullptr);
    m_Log.Clear();
    RunFrames(1);
    EXPECT_TRUE(Gone(first));
    EXPECT_FALSE(Gone(rig->currentModel));
    // The registered model does not count, as its name ends in "Model". One object means the
    // second load left only its own.
    EXPECT_EQ(CountGameObjectsNamed(Text(defaultName).c_str()), 1);
}
} // namespace OutfitLoadingTesting
