// The model loading, the outfit loader and the material factory (OutfitLoader.decl).
//
// The asset loader answers within the request; instantiating a loaded asset wakes the clone's
// scripts, which may destroy anything, the outfit loader and the renderers included: they are
// compared with the engine's null again after every load.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AssetLoader.h"
#include "Skarrow/AssetLoaderChannel.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MaterialArrived.h"
#include "Skarrow/MaterialFactory.h"
#include "Skarrow/MaterialShaderEntry.h"
#include "Skarrow/ModelArrived.h"
#include "Skarrow/OutfitAsset.h"
#include "Skarrow/OutfitDefinition.h"
#include "Skarrow/OutfitExtra.h"
#include "Skarrow/OutfitLoader.h"
#include "Skarrow/OutfitMaterialEntry.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/OutfitLoader.usages.h"

using qorv::codegen::NullCheck;

namespace OutfitLoaderBodies
{
using SkarrowRoute::Alive;
using MaterialList = System_Collections_Generic_List_1_VexelEngine_Material_t;
using GameObjectList = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_MaterialShaderEntry_t;

// Turns a runtime class into the System.Type object that the engine's load and component searches
// take as an argument.
System_Type_t* OutfitTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Accepts null and objects already destroyed, so callers can pass a result that may have failed
// without testing it.
void DestroyObject(void* object)
{
    if (Alive(object))
        VexelEngine_Object_Destroy_VexelEngine_Object(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// Used to destroy a whole clone: destroying just the component would leave its game object in the
// scene. The component must not be null.
VexelEngine_GameObject_t* OwnerOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

VexelEngine_Transform_t* OutfitTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

MaterialList* NewMaterialList(QorvClass* listClass)
{
    return SkarrowRoute::NewList<VexelEngine_Material_t*, MaterialList>(listClass);
}

// The list's materials as an array.
QorvArray* MaterialArray(MaterialList* list, QorvClass* materialClass)
{
    // Sized exactly to the list, since a renderer matches materials to sub-meshes by position. An
    // empty list gives an empty array, not null.
    const int32_t count = SkarrowRoute::Count(list);
    QorvArray* array = qorv::codegen::NewArray(materialClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Material_t*>(array, i) =
            SkarrowRoute::At<VexelEngine_Material_t*>(list, i);
    return array;
}

// Gives the renderer the list's materials, then adds the instances the renderer holds afterwards.
void GiveMaterials(VexelEngine_Renderer_t* renderer, MaterialList* list, QorvClass* materialClass)
{
    // The array is a snapshot taken before the instances are added below, so the growth of the
    // list does not reach the renderer.
    VexelEngine_Renderer_set_materials_Wrapper(renderer, MaterialArray(list, materialClass), nullptr);
    // Reading the materials back can make the renderer create its own copies, which the engine
    // does not free with the renderer. Listing them lets ReleaseList destroy them. With two
    // entries given and two copies returned, the list ends up with four.
    QorvArray* held = VexelEngine_Renderer_get_materials_Wrapper(renderer, nullptr);
    const int32_t count = held != nullptr ? int32_t(qorv::codegen::ArrayLength(held)) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (auto* instance = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(held, i); Alive(instance))
            SkarrowRoute::Add<VexelEngine_Material_t*>(list, instance);
}

// Destroys each material's main texture and the material (the same object may be listed more
// than once: a destroyed one is skipped), then empties the list.
void ReleaseList(MaterialList* list)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
    {
        VexelEngine_Material_t* material = SkarrowRoute::At<VexelEngine_Material_t*>(list, i);
        if (!Alive(material))
            continue;
        // Goes first because the texture is found through the material.
        DestroyObject(VexelEngine_Material_get_mainTexture(material, nullptr));
        DestroyObject(material);
    }
    // The list object is kept and refilled by the next outfit, so stale entries must not remain.
    SkarrowRoute::Clear<VexelEngine_Material_t*>(list);
}

void OutfitLog(const std::string& message, void* context)
{
    SkarrowRoute::LogError("OutfitLoader: " + message, context);
}

// Null and zero length are treated alike, so a definition may leave a name out in either way.
bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

} // namespace OutfitLoaderBodies

// --- CharacterModelData ---------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModelData_LoadModelAsync(QorvString* name, Skarrow_ModelArrived_t* callback,
                                                          bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelData_LoadModelAsync);
    // The load answers within the call, so despite the method's name the callback has run by the
    // time this returns.
    VexelEngine_Object_t* made =
        Skarrow_AssetLoaderChannel_Load(Skarrow_AssetLoader_get_Instance(nullptr)->models, name, nullptr);
    // An asset of another type becomes null here. The callback is called all the same, so the
    // receiver has to handle a null model.
    auto* model = qorv::codegen::IsInst<Skarrow_CharacterModelData_t>(
        reinterpret_cast<QorvObject*>(made), QORV_CLASS("Skarrow.CharacterModelData"));
    if (callback != nullptr)
        Skarrow_ModelArrived_Invoke(callback, model, nullptr);
}

// --- OutfitLoader ---------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitLoader_ctor(Skarrow_OutfitLoader_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitLoader_ctor);
    using namespace OutfitLoaderBodies;
    NullCheck(self)->currentName = qorv::codegen::NewString("");
    // With -1 as the starting number, a first Apply for outfit 0 or above counts as a change of
    // outfit.
    self->currentOutfit = -1;
    // The lists are made once here and afterwards cleared, not replaced; the methods below use
    // them without a null test.
    self->spawnedObjects = SkarrowRoute::NewList<VexelEngine_GameObject_t*, GameObjectList>(
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<VexelEngine.Material>");
    self->part1Materials = NewMaterialList(listClass);
    self->part2Materials = NewMaterialList(listClass);
    self->createdMaterials = NewMaterialList(listClass);
}

extern "C" VexelEngine_SkinnedMeshRenderer_t*
Skarrow_OutfitLoader_get_Part1Renderer(Skarrow_OutfitLoader_t* self, const QorvMethod*)
{
    // The renderer given to the latest accepted Apply, and null before the first one. It is
    // returned without a test of whether it is still alive.
    return NullCheck(self)->part1Renderer;
}

extern "C" Skarrow_OutfitDefinition_t* Skarrow_OutfitLoader_get_OutfitDefinition(Skarrow_OutfitLoader_t* self,
                                                                                 const QorvMethod*)
{
    // The definition hangs on the loaded instance, so it is no longer offered once that instance
    // is destroyed.
    return OutfitLoaderBodies::Alive(NullCheck(self)->currentOutfitAsset)
               ? self->currentOutfitAsset->definition
               : nullptr;
}

extern "C" void Skarrow_OutfitLoader_Unload(Skarrow_OutfitLoader_t* self, const QorvMethod*)
{
    using namespace OutfitLoaderBodies;
    // Removes the spawned extras and the outfit instance. The materials are left alone: they are
    // released by ReleaseMaterials, which Arrive calls before dressing the renderers again.
    GameObjectList* spawned = NullCheck(self)->spawnedObjects;
    // Destroying is deferred to the end of the frame, so no script runs while the list is walked.
    for (int32_t i = 0; i < SkarrowRoute::Count(spawned); ++i)
        DestroyObject(SkarrowRoute::At<VexelEngine_GameObject_t*>(spawned, i));
    // Emptied so that a later Unload does not go over objects that are already on their way out.
    SkarrowRoute::Clear<VexelEngine_GameObject_t*>(spawned);
    if (Alive(self->currentOutfitAsset))
        DestroyObject(OwnerOf(self->currentOutfitAsset));
    // Cleared at once, because a deferred destroy would let the old asset still count as alive for
    // the rest of the frame.
    self->currentOutfitAsset = nullptr;
}

extern "C" void Skarrow_OutfitLoader_ReleaseMaterials(Skarrow_OutfitLoader_t* self, const QorvMethod*)
{
    using namespace OutfitLoaderBodies;
    // All three lists are needed: the material of a second part entry stands only in
    // part1Materials, and the renderers' own instances are added only to the part lists.
    ReleaseList(NullCheck(self)->createdMaterials);
    ReleaseList(self->part2Materials);
    ReleaseList(self->part1Materials);
}

extern "C" void Skarrow_OutfitLoader_SpawnExtra(Skarrow_OutfitLoader_t* self,
                                                Skarrow_OutfitDefinition_t* definition,
                                                Skarrow_CharacterPartsMap_t* map, bool keepSpawned,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitLoader_SpawnExtra);
    using namespace OutfitLoaderBodies;
    // Makes the outfit's extra object, hangs it on the character, lets each OutfitExtra in it set
    // itself up, and records what Unload must remove. Any failure leaves the outfit without the
    // extra and the rest of it untouched.
    QorvString* popup = Skarrow_FaceAnimator_get_CurrentPopupName(nullptr);
    const bool inPreview =
        popup != nullptr &&
        System_String_op_Equality(popup, qorv::codegen::NewString("OutfitPreviewPopup"), nullptr);
    QorvClass* gameObjectClass = QORV_CLASS("VexelEngine.GameObject");
    VexelEngine_GameObject_t* prefab = nullptr;
    // A resource name wins over a prefab reference. The name is appended to the folder, so Cape
    // loads Prefabs/OutfitExtras/Cape.
    if (!IsEmpty(definition->extraResourceName))
    {
        QorvString* path = System_String_Concat_String_String(
            qorv::codegen::NewString("Prefabs/OutfitExtras/"), definition->extraResourceName, nullptr);
        prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
            reinterpret_cast<QorvObject*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
                path, OutfitTypeOf(gameObjectClass), nullptr)),
            gameObjectClass);
        // A name that loads nothing ends the attempt; extraPrefab is not used as a fallback.
        if (!Alive(prefab))
        {
            OutfitLog("there is no extra object " + SkarrowRoute::Utf8(path) +
                          "; the outfit shows without it",
                      self);
            return;
        }
    }
    else
    {
        // A destroyed prefab is turned into null, so one comparison covers both cases.
        prefab = Alive(definition->extraPrefab) ? definition->extraPrefab : nullptr;
        if (prefab == nullptr)
            return;
    }
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        reinterpret_cast<QorvObject*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr)),
        gameObjectClass);
    // The clone's own scripts may have destroyed it while it was waking.
    if (!Alive(made))
        return;
    // Waking the clone may also have removed the loader or the character. Nothing else refers to
    // the clone yet, so it is destroyed here and not left behind in the scene.
    if (!Alive(self) || !Alive(map))
    {
        DestroyObject(made);
        return;
    }
    VexelEngine_Transform_t* madeTransform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // The clone takes the layer of the character's object, children included, so that cameras
    // which select by layer treat both alike.
    Skarrow_GameUtils_SetLayerRecursively(
        madeTransform, VexelEngine_GameObject_get_layer_Wrapper(OwnerOf(map), nullptr), nullptr);
    VexelEngine_Transform_t* anchor = Skarrow_CharacterPartsMap_GetSlot(map, 1, nullptr);
    if (anchor != nullptr)
    {
        // The anchor's own scale is reset to 1, because the clone would otherwise inherit whatever
        // scale was left on it.
        VexelEngine_Transform_set_localScale(anchor, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
        // The false argument keeps the clone's local position, rotation and scale, so it sits
        // relative to the anchor as the prefab was authored.
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(madeTransform, anchor, false,
                                                                              nullptr);
    }
    // Inactive children are included, so an extra that starts hidden is set up as well.
    QorvArray* extras = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(madeTransform),
        OutfitTypeOf(QORV_CLASS("Skarrow.OutfitExtra")), true, nullptr);
    const int32_t count = extras != nullptr ? int32_t(qorv::codegen::ArrayLength(extras)) : 0;
    // Remembers whether the clone's top object carries an OutfitExtra itself; that decides below
    // who places the clone.
    bool onRoot = false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* extra = qorv::codegen::ArrayElement<Skarrow_OutfitExtra_t*>(extras, i);
        // An earlier SetUp in this loop may have destroyed a later extra.
        if (!Alive(extra))
            continue;
        VexelEngine_GameObject_t* owner = OwnerOf(extra);
        // The owner is listed before SetUp runs, so it is already recorded if SetUp moves it out
        // of the clone. Without keepSpawned these objects are not recorded here.
        if (keepSpawned)
            SkarrowRoute::Add<VexelEngine_GameObject_t*>(self->spawnedObjects, owner);
        Skarrow_OutfitExtra_SetUp(extra, map, inPreview, nullptr);
        // SetUp may have destroyed the loader, whose list the next turn would write to.
        if (!Alive(self))
            return;
        if (owner == made)
            onRoot = true;
    }
    // With an extra on the top object, the clone stays where SetUp put it. Otherwise the code
    // below moves it from the anchor to the character's own transform.
    if (onRoot || !Alive(made))
        return;
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        madeTransform, OutfitTransformOf(map), false, nullptr);
    // Recorded regardless of keepSpawned. The loop cannot have listed it already, since no extra
    // was found on the top object.
    SkarrowRoute::Add<VexelEngine_GameObject_t*>(self->spawnedObjects, made);
}

extern "C" void Skarrow_OutfitLoader_Arrive(Skarrow_OutfitLoader_t* self, Skarrow_OutfitAsset_t* asset,
                                            VexelEngine_SkinnedMeshRenderer_t* body,
                                            VexelEngine_SkinnedMeshRenderer_t* part2,
                                            Skarrow_CharacterPartsMap_t* map, bool spawnExtra,
                                            bool keepSpawned, bool forceTier0, const QorvMethod* method)
{
    // Dresses the renderers from a loaded asset: it replaces the previous instance, releases the
    // old materials, then handles the body, part renderer 2, part renderer 1 and finally the
    // extra. Material loads can run scripts, so the loader and the renderers are tested again
    // after them.
    QORV_METHOD_PROLOGUE(Skarrow_OutfitLoader_Arrive);
    using namespace OutfitLoaderBodies;
    QorvClass* materialClass = QORV_CLASS("VexelEngine.Material");
    // An outfit asked for again replaces the instance it had: the previous one goes with it.
    if (Alive(self->currentOutfitAsset) && self->currentOutfitAsset != asset)
        DestroyObject(OwnerOf(self->currentOutfitAsset));
    // From here on the loader owns the instance, and Unload, OnDestroy or the next Arrive will
    // destroy it.
    self->currentOutfitAsset = asset;
    // Must come before the new materials are added, as it destroys whatever the lists hold.
    Skarrow_OutfitLoader_ReleaseMaterials(self, nullptr);
    Skarrow_OutfitDefinition_t* definition = asset->definition;
    // The asset stays the current one even without a definition, so it is still cleaned up later.
    if (definition == nullptr)
    {
        OutfitLog("the outfit " + SkarrowRoute::NameOf(asset) + " has no definition", self);
        return;
    }
    // The given tier 0 counts only when forceTier0 is true; otherwise the factory takes the tier
    // from the device's performance level.
    VexelEngine_Material_t* main = Skarrow_MaterialFactory_Create(
        definition->mainTextureName, definition->mainShaderKind, forceTier0, 0, nullptr);
    // The material has not reached a list yet, so ReleaseMaterials would not find it and it is
    // destroyed here.
    if (!Alive(self))
    {
        DestroyObject(main);
        return;
    }
    // Without a living body the material has no use. If main itself is null, the body keeps the
    // material it had and the meshes below are still applied.
    if (main != nullptr && !Alive(body))
        DestroyObject(main);
    else if (main != nullptr)
    {
        VexelEngine_Renderer_set_material_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(body), main,
                                                  nullptr);
        // Kept whether or not part renderer 2 takes it, so that the body's material is released too.
        SkarrowRoute::Add<VexelEngine_Material_t*>(self->createdMaterials, main);
        // The mesh decides how many materials part renderer 2 needs, so a renderer without one
        // gets none.
        VexelEngine_Mesh_t* part2Mesh =
            Alive(part2) ? VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(part2, nullptr) : nullptr;
        if (Alive(part2Mesh))
        {
            // The same material is listed once per sub-mesh, so that each of them is drawn with
            // it: three sub-meshes give three entries of main.
            const int32_t subMeshes = VexelEngine_Mesh_get_subMeshCount_Wrapper(part2Mesh, nullptr);
            for (int32_t i = 0; i < subMeshes; ++i)
                SkarrowRoute::Add<VexelEngine_Material_t*>(self->part2Materials, main);
            GiveMaterials(reinterpret_cast<VexelEngine_Renderer_t*>(part2), self->part2Materials,
                          materialClass);
        }
    }
    if (Alive(definition->bodyMesh) && Alive(body))
        VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(body, definition->bodyMesh, nullptr);
    // A destroyed renderer becomes plain null here; it is tested with Alive again further down,
    // after the materials are loaded.
    VexelEngine_SkinnedMeshRenderer_t* part1 = Alive(self->part1Renderer) ? self->part1Renderer : nullptr;
    if (Alive(definition->partMesh) && part1 != nullptr)
    {
        VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(part1, definition->partMesh, nullptr);
        // Apply switched this renderer off, and this is where it comes back on. An outfit without
        // a part mesh leaves it hidden.
        VexelEngine_Renderer_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(part1), true,
                                                 nullptr);
        QorvArray* entries = definition->partMaterials;
        const int32_t entryCount = entries != nullptr ? int32_t(qorv::codegen::ArrayLength(entries)) : 0;
        // Must be called with an index below entryCount. Gives null for an empty entry as well as
        // for a material that could not be made.
        auto entryMaterial = [&](int32_t index) -> VexelEngine_Material_t*
        {
            auto* entry = qorv::codegen::ArrayElement<Skarrow_OutfitMaterialEntry_t*>(entries, index);
            if (entry == nullptr)
                return nullptr;
            return Skarrow_MaterialFactory_Create(entry->textureName, entry->shaderKind, forceTier0, 0,
                                                  nullptr);
        };
        if (entryCount >= 1)
        {
            VexelEngine_Material_t* first = entryMaterial(0);
            // Only the first two entries dress part renderer 1.
            VexelEngine_Material_t* second = entryCount >= 2 ? entryMaterial(1) : nullptr;
            // Making either material may have destroyed the loader. Neither is listed yet, so both
            // are destroyed here; a null one is ignored.
            if (!Alive(self))
            {
                DestroyObject(first);
                DestroyObject(second);
                return;
            }
            // A material that failed is left out of the lists, so the renderer is not handed a
            // null entry for it.
            if (first != nullptr)
            {
                SkarrowRoute::Add<VexelEngine_Material_t*>(self->createdMaterials, first);
                SkarrowRoute::Add<VexelEngine_Material_t*>(self->part1Materials, first);
            }
            if (second != nullptr)
                SkarrowRoute::Add<VexelEngine_Material_t*>(self->part1Materials, second);
            // The renderer may have gone during the loads. The materials are in the loader's lists
            // by now and will be released with them.
            if (Alive(part1))
                GiveMaterials(reinterpret_cast<VexelEngine_Renderer_t*>(part1), self->part1Materials,
                              materialClass);
        }
    }
    // The extra comes last because SpawnExtra may run scripts that destroy the loader, and nothing
    // here touches it afterwards.
    if (spawnExtra && (!IsEmpty(definition->extraResourceName) || Alive(definition->extraPrefab)))
        Skarrow_OutfitLoader_SpawnExtra(self, definition, map, keepSpawned, nullptr);
}

extern "C" void Skarrow_OutfitLoader_Apply(Skarrow_OutfitLoader_t* self, QorvString* name, int32_t outfit,
                                           VexelEngine_SkinnedMeshRenderer_t* bodyRenderer,
                                           VexelEngine_SkinnedMeshRenderer_t* partRenderer1,
                                           VexelEngine_SkinnedMeshRenderer_t* partRenderer2,
                                           Skarrow_CharacterPartsMap_t* partsMap, bool spawnExtra,
                                           bool keepSpawned, bool forceTier0, const QorvMethod* method)
{
    // The entry point for changing an outfit: checks the targets, clears what has to go, records
    // the request, loads the asset and passes it to Arrive, all within the one call.
    QORV_METHOD_PROLOGUE(Skarrow_OutfitLoader_Apply);
    using namespace OutfitLoaderBodies;
    NullCheck(self);
    // Tested before any state changes, so a refused call leaves the current outfit as it was.
    if (!Alive(bodyRenderer) || !Alive(partRenderer1) || !Alive(partRenderer2) || !Alive(partsMap))
    {
        OutfitLog("an outfit needs the body renderer, part renderers 1 and 2 and the part map; " +
                      SkarrowRoute::Utf8(name) + " is not applied",
                  self);
        return;
    }
    if (name == nullptr)
        name = qorv::codegen::NewString("");
    const bool sameName = System_String_op_Equality(name, self->currentName, nullptr);
    // With the same name, going from outfit 2 to 3 unloads, while asking for 2 again does not;
    // Arrive then swaps the instance. With a different name, unloading depends on spawnExtra:
    // without it the earlier spawned extras stay.
    if (sameName ? outfit != self->currentOutfit : spawnExtra)
        Skarrow_OutfitLoader_Unload(self, nullptr);
    // Recorded before the load, because scripts woken by the load may read these values, and
    // because Arrive takes part renderer 1 from the field and not as an argument.
    self->part1Renderer = partRenderer1;
    self->currentName = name;
    self->currentOutfit = outfit;
    // Hidden until Arrive finds a part mesh, so the old part does not remain on an outfit that has
    // none.
    VexelEngine_Renderer_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(partRenderer1), false,
                                             nullptr);
    // Joins name and number into the asset's name: runner with outfit 2 loads runner_outfit2.
    const std::string path = SkarrowRoute::Utf8(name) + "_outfit" + std::to_string(outfit);
    VexelEngine_Object_t* made = Skarrow_AssetLoaderChannel_Load(
        Skarrow_AssetLoader_get_Instance(nullptr)->outfits, qorv::codegen::NewString(path.c_str()), nullptr);
    auto* asset = qorv::codegen::IsInst<Skarrow_OutfitAsset_t>(reinterpret_cast<QorvObject*>(made),
                                                               QORV_CLASS("Skarrow.OutfitAsset"));
    // Nothing usable was loaded. The new name and number stay recorded, and part renderer 1 stays
    // off.
    if (asset == nullptr)
        return;
    // The loader was destroyed during the load, so its OnDestroy can no longer clean up this new
    // instance; its game object is destroyed here.
    if (!Alive(self))
    {
        DestroyObject(OwnerOf(asset));
        return;
    }
    Skarrow_OutfitLoader_Arrive(self, asset, bodyRenderer, partRenderer2, partsMap, spawnExtra, keepSpawned,
                                forceTier0, nullptr);
}

extern "C" void Skarrow_OutfitLoader_OnDestroy(Skarrow_OutfitLoader_t* self, const QorvMethod*)
{
    using namespace OutfitLoaderBodies;
    // The loader made these materials itself, and the engine does not destroy them together with
    // the object that refers to them.
    Skarrow_OutfitLoader_ReleaseMaterials(NullCheck(self), nullptr);
    if (Alive(self->currentOutfitAsset))
        DestroyObject(OwnerOf(self->currentOutfitAsset));
    self->currentOutfitAsset = nullptr;
}

// --- MaterialFactory ------------------------------------------------------------------------------

extern "C" void Skarrow_MaterialShaderEntry_ctor(Skarrow_MaterialShaderEntry_t* self, int32_t shaderKind,
                                                 int32_t tier, QorvString* shaderPath, const QorvMethod*)
{
    NullCheck(self)->shaderKind = shaderKind;
    self->tier = tier;
    self->shaderPath = shaderPath;
}

extern "C" OutfitLoaderBodies::EntryList* Skarrow_MaterialFactory_get_Table(const QorvMethod* method)
{
    // Builds the table on first use and returns the same list afterwards, so callers share it and
    // should not change it.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialFactory_get_Table);
    auto* statics = Skarrow_MaterialFactory_Statics(QORV_CLASS("Skarrow.MaterialFactory"));
    if (statics->table != nullptr)
        return statics->table;
    // The order matters: position is kind times 3 plus tier, which the loop below takes apart
    // again.
    static const char* const kPaths[] = {
        "Shaders/Character/OutfitBasicLow",    "Shaders/Character/OutfitBasicMedium",
        "Shaders/Character/OutfitBasicHigh",   "Shaders/Character/OutfitShinyLow",
        "Shaders/Character/OutfitShinyMedium", "Shaders/Character/OutfitShinyHigh",
    };
    auto* list = SkarrowRoute::NewList<Skarrow_MaterialShaderEntry_t*, OutfitLoaderBodies::EntryList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.MaterialShaderEntry>"));
    QorvClass* entryClass = QORV_CLASS("Skarrow.MaterialShaderEntry");
    // Kind 0 with tiers 0, 1, 2, then kind 1 with tiers 0, 1, 2.
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* entry = qorv::codegen::New<Skarrow_MaterialShaderEntry_t>(entryClass);
        // Index 4 gives kind 4 / 3 = 1 and tier 4 % 3 = 1, which pairs with OutfitShinyMedium.
        Skarrow_MaterialShaderEntry_ctor(entry, i / 3, i % 3, qorv::codegen::NewString(kPaths[i]), nullptr);
        SkarrowRoute::Add<Skarrow_MaterialShaderEntry_t*>(list, entry);
    }
    // Stored once the list is complete, so a half-filled table is not visible through the static
    // field.
    statics->table = list;
    return list;
}

extern "C" QorvString* Skarrow_MaterialFactory_ShaderPath(int32_t shaderKind, int32_t tier,
                                                          const QorvMethod* method)
{
    // Finds the path by a linear search over kind and tier. A pair outside the table, such as kind
    // 0 with tier 3, gives null; no nearer tier is tried.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialFactory_ShaderPath);
    OutfitLoaderBodies::EntryList* table = Skarrow_MaterialFactory_get_Table(nullptr);
    for (int32_t i = 0; i < SkarrowRoute::Count(table); ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_MaterialShaderEntry_t*>(table, i);
        if (entry != nullptr && entry->shaderKind == shaderKind && entry->tier == tier)
            return entry->shaderPath;
    }
    return nullptr;
}

extern "C" VexelEngine_Material_t* Skarrow_MaterialFactory_Create(QorvString* textureName, int32_t shaderKind,
                                                                  bool useGivenTier, int32_t givenTier,
                                                                  const QorvMethod* method)
{
    // Makes a new material from a shader chosen by kind and tier and a texture chosen by name. The
    // caller owns the result. A missing shader gives null, whereas a missing texture still gives a
    // material.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialFactory_Create);
    using namespace OutfitLoaderBodies;
    // The device information is asked for only when no tier is given, so a forced tier works
    // without it.
    const int32_t tier =
        useGivenTier ? givenTier : NullCheck(Skarrow_DeviceInfo_get_Instance(nullptr))->performanceLevel;
    QorvString* path = Skarrow_MaterialFactory_ShaderPath(shaderKind, tier, nullptr);
    if (path == nullptr)
    {
        SkarrowRoute::LogError("MaterialFactory: no shader for kind " + std::to_string(shaderKind) +
                               " and tier " + std::to_string(tier) + "; no material for " +
                               SkarrowRoute::Utf8(textureName));
        return nullptr;
    }
    QorvClass* shaderClass = QORV_CLASS("VexelEngine.Shader");
    auto* shader = qorv::codegen::IsInst<VexelEngine_Shader_t>(
        reinterpret_cast<QorvObject*>(
            VexelEngine_Resources_Load_String_System_Type_Wrapper(path, OutfitTypeOf(shaderClass), nullptr)),
        shaderClass);
    // Tested before the material is made, so that a failed load leaves nothing to clean up.
    if (!Alive(shader))
    {
        SkarrowRoute::LogError("MaterialFactory: there is no shader " + SkarrowRoute::Utf8(path) +
                               "; no material for " + SkarrowRoute::Utf8(textureName));
        return nullptr;
    }
    auto* material = qorv::codegen::New<VexelEngine_Material_t>(QORV_CLASS("VexelEngine.Material"));
    VexelEngine_Material_ctor_VexelEngine_Shader(material, shader, nullptr);
    // The texture's asset name is the given name plus a suffix: jacket becomes jacket_tex. A null
    // name is treated as empty, leaving just the suffix.
    QorvString* texturePath = System_String_Concat_String_String(
        textureName != nullptr ? textureName : qorv::codegen::NewString(""), qorv::codegen::NewString("_tex"),
        nullptr);
    Skarrow_AssetLoaderChannel_t* textures = Skarrow_AssetLoader_get_Instance(nullptr)->textures;
    QorvClass* textureClass = QORV_CLASS("VexelEngine.Texture");
    auto* texture = qorv::codegen::IsInst<VexelEngine_Texture_t>(
        reinterpret_cast<QorvObject*>(Skarrow_AssetLoaderChannel_Load(textures, texturePath, nullptr)),
        textureClass);
    if (texture == nullptr)
        // A texture that was not there once is asked for once more; that answer is taken as it is.
        texture = qorv::codegen::IsInst<VexelEngine_Texture_t>(
            reinterpret_cast<QorvObject*>(Skarrow_AssetLoaderChannel_Load(textures, texturePath, nullptr)),
            textureClass);
    // If both attempts brought no texture, the material is returned without one. The material is
    // tested because the texture load may have run scripts that destroyed it.
    if (texture != nullptr && Alive(material))
        VexelEngine_Material_SetTexture_String_VexelEngine_Texture(
            material, qorv::codegen::NewString("_MainTex"), texture, nullptr);
    // A destroyed material is returned as plain null, which lets callers compare with nullptr.
    return Alive(material) ? material : nullptr;
}

extern "C" void Skarrow_MaterialFactory_CreateMaterial(QorvString* textureName, int32_t shaderKind,
                                                       bool useGivenTier, int32_t givenTier,
                                                       Skarrow_MaterialArrived_t* callback,
                                                       const QorvMethod* method)
{
    // The callback form of Create. The callback runs before this returns and is also called with
    // null when no material could be made, so it must test what it gets.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialFactory_CreateMaterial);
    VexelEngine_Material_t* material =
        Skarrow_MaterialFactory_Create(textureName, shaderKind, useGivenTier, givenTier, nullptr);
    if (callback != nullptr)
        Skarrow_MaterialArrived_Invoke(callback, material, nullptr);
}
