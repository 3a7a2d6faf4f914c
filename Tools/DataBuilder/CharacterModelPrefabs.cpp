// The characters' model prefabs (PlayerDataBuilder.h): per character a jointed rig of three boxes
// with the legacy Animation of the model's clips and the game's rig behaviour, all prefabs sharing
// one cube mesh, one set of clips and the two ride prop prefabs; the default prop blend; and what
// the character rig loads: per character its model and outfit with their textures, and the
// outfits' shader.
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace CharacterModelPrefabsFile
{
namespace Objects = DataBuilderObjects;
// Free between the shared clips and the ride props.
constexpr int64_t kBodyMaterialPathID = 30;
using FileObjects = DataBuilderObjects::FileObjects;

// A box of the cube mesh under `parent`, scaled, recorded with its filter and renderer.
GameObject* AddModelBox(const char* name, GameObject& parent, const Vector3f& position, const Vector3f& scale,
                        Mesh* mesh, FileObjects& objects, int64_t& pathID)
{
    // The counter is passed by reference and runs on through the filter and renderer below, so a
    // box's path ids follow the order of creation. Reordering these steps or adding a component
    // shifts the ids of everything made after it from the same counter.
    GameObject* box = Objects::AddGameObject(name, &parent, position, objects, pathID);
    if (box == nullptr)
        return nullptr;
    // The mesh is shared by all the boxes, so a box gets its size only from its transform: the
    // legs, for example, are the cube scaled by (3, 3, 2).
    SetLocalScale(*box->GetTransform(), scale);
    // A component that cannot be added comes back as null and stays null through the cast, so one
    // check below covers both.
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*box, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*box, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Objects::Fail(std::string("the character model's ") + name +
                      " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh);
    return box;
}

// A root with one box of the cube: a prop piece of the rig, made under its prop bone when shown.
GameObject* AddPropPrefab(const char* name, const Vector3f& position, const Vector3f& scale, Mesh* mesh,
                          FileObjects& objects, int64_t& pathID)
{
    // The root stays at the origin and the offset goes on the child, so that a prop can be placed
    // by its root while the piece keeps its own distance from it.
    GameObject* root = Objects::AddGameObject(name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr || AddModelBox("Piece", *root, position, scale, mesh, objects, pathID) == nullptr)
        return nullptr;
    return root;
}

// A 2 x 2 texture of one colour, named.
Texture2D* MakeColourTexture(const char* name, const CharacterWardrobeColour& colour)
{
    auto* texture = Objects::Make<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(2, 2, kTexFormatRGBA32))
    {
        // The texture is not in any object table yet, so a failed InitTexture has to delete it
        // here. When Make itself failed there is nothing to delete.
        if (texture != nullptr)
            Object::DeleteObjectInternal(texture);
        return nullptr;
    }
    texture->SetName(name);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(colour.r, colour.g, colour.b, 1.0f));
    texture->Apply(false, false);
    return texture;
}

// The outfits' shader: the file's own copy of the forward-lit shader, built from its description,
// listed under every path of the material factory's table.
bool AddOutfitShader(FileObjects& objects)
{
    Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + kCharacterOutfitShaderFile, nullptr);
    if (shader == nullptr)
    {
        Objects::Fail(std::string("the outfits' shader cannot be built from ") + kCharacterOutfitShaderFile);
        return false;
    }
    // The shader has a fixed id of its own instead of one from a running counter, so adding
    // characters or clips does not move it.
    objects[kCharacterOutfitShaderPathID] = shader;
    return true;
}

} // namespace CharacterModelPrefabsFile

// Turns a hue, saturation and value derived from the index alone into RGB, so an entry keeps its
// colours for as long as it keeps its place in the table. For index 0 the hue is 0.42, the
// saturation 0.55 and the value 0.95, which gives sector 0 and a skin of about (0.95, 0.65, 0.43).
void GeneratedCharacterColours(size_t index, CharacterWardrobeColour& skin, CharacterWardrobeColour& head)
{
    // The skin's hue steps round the wheel by the golden ratio, so that neighbours in the table
    // differ plainly; its saturation and brightness take one of three levels.
    const float hue = std::fmod(0.07f + 0.618034f * float(index), 1.0f) * 6.0f;
    // Saturation steps with every index and value with every third, so the nine pairs come round
    // once in nine entries. Index 4 has saturation 0.55 + 0.15 = 0.70 and value 0.95 - 0.1 = 0.85.
    const float saturation = 0.55f + 0.15f * float(index % 3);
    const float value = 0.95f - 0.1f * float((index / 3) % 3);
    // The hue runs from 0 to just below 6, one unit for each sixth of the wheel. The remainder
    // keeps the sector inside the six rows of the table below.
    const int32_t sector = int32_t(hue) % 6;
    const float f = hue - std::floor(hue);
    // Within a sector one channel stays at `value` and one at the lowest level `p`, while the
    // third falls along `q` or rises along `t` as `f` goes from 0 to 1.
    const float p = value * (1.0f - saturation), q = value * (1.0f - saturation * f),
                t = value * (1.0f - saturation * (1.0f - f));
    // Neighbouring rows meet at their border: sector 0 ends with t equal to value, giving (value,
    // value, p), and sector 1 starts with q equal to value, giving the same colour. The order of
    // the rows therefore matters.
    const CharacterWardrobeColour sectors[] = {{value, t, p}, {q, value, p}, {p, value, t},
                                               {p, q, value}, {t, p, value}, {value, p, q}};
    skin = sectors[sector];
    constexpr CharacterWardrobeColour kHeads[] = {
        {0.95f, 0.8f, 0.6f}, {0.8f, 0.6f, 0.45f}, {0.55f, 0.38f, 0.26f}, {1.0f, 0.88f, 0.76f}};
    // The heads repeat after four entries and the skin's levels after nine, so a pairing of head
    // and levels returns only after 36.
    head = kHeads[index % std::size(kHeads)];
}

namespace CharacterModelPrefabsFile
{
// Per character its model (a root with the game's CharacterModelData: the cube as main and second
// mesh), its outfit 0 (a root with the game's OutfitAsset: the skin texture and the head's on the
// cube as part mesh) and the two textures.
bool AddCharacterWardrobe(Mesh* mesh, FileObjects& objects)
{
    // All four classes are looked up before anything is made, so a missing one is reported before
    // this step has added an object.
    QorvClass* modelClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CharacterModelData");
    QorvClass* assetClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "OutfitAsset");
    QorvClass* definitionClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "OutfitDefinition");
    QorvClass* materialClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "OutfitMaterialEntry");
    if (modelClass == nullptr || assetClass == nullptr || definitionClass == nullptr || materialClass == nullptr)
    {
        Objects::Fail("the character wardrobe needs the game's model and outfit classes");
        return false;
    }
    // Both scripts are recorded once, at two consecutive ids, and shared by the components of
    // every character. The shader is added only when both exist.
    CilScript* modelScript = Objects::AddResolvedGameScript(modelClass, objects, kCharacterWardrobeScriptPathID);
    CilScript* assetScript = Objects::AddResolvedGameScript(assetClass, objects, kCharacterWardrobeScriptPathID + 1);
    if (modelScript == nullptr || assetScript == nullptr || !AddOutfitShader(objects))
        return false;
    // One managed object stands for the cube in the mesh fields of every model and outfit below.
    QorvObject* managedMesh = Scripting::GetOrCreateManagedObject(mesh);
    // The wardrobe's three, then a generated entry for every other character of the table; the
    // generated entries' names live in `names` while the loop writes them.
    std::vector<CharacterWardrobeEntry> entries(std::begin(kCharacterWardrobe), std::end(kCharacterWardrobe));
    std::vector<std::string> names;
    // The entries keep c_str() pointers into these strings. Growing the vector would move the
    // strings, and the characters of short ones with them, leaving earlier entries with dangling
    // pointers. The reserve must therefore cover every push: four suffixes for each generated
    // character.
    names.reserve(4 * std::size(kGeneratedCharacters));
    for (size_t i = 0; i < std::size(kGeneratedCharacters); ++i)
    {
        const GeneratedCharacter& generated = kGeneratedCharacters[i];
        std::string title = generated.key;
        // The cast is needed because toupper is undefined for negative values other than EOF,
        // which a plain char may hold. A key "abc" gives "AbcModel", "AbcOutfit0", "AbcSkin" and
        // "AbcHead".
        title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
        for (const char* suffix : {"Model", "Outfit0", "Skin", "Head"})
            names.push_back(title + suffix);
        // Points at the first of the four names just added, so the order of the suffixes above
        // decides which is which: 0 model, 1 outfit, 2 skin, 3 head.
        const std::string* name = &names[names.size() - 4];
        // Each generated character owns a block of ids starting at the base plus its index times
        // the stride, and the stride has to be larger than the highest id offset used within a
        // block. The initialiser is positional; the two empty braces are the skin and head
        // colours, filled in just below.
        CharacterWardrobeEntry entry{kGeneratedCharacterPathID + kGeneratedCharacterStride * int64_t(i),
                                     generated.modelResource,
                                     generated.outfitResource,
                                     name[0].c_str(),
                                     name[1].c_str(),
                                     name[2].c_str(),
                                     generated.skinResource,
                                     {},
                                     name[3].c_str(),
                                     generated.headResource,
                                     {}};
        GeneratedCharacterColours(i, entry.skin, entry.head);
        entries.push_back(entry);
    }
    for (const CharacterWardrobeEntry& entry : entries)
    {
        int64_t pathID = entry.pathID;
        Texture2D* skin = MakeColourTexture(entry.skinTexture, entry.skin);
        Texture2D* head = MakeColourTexture(entry.headTexture, entry.head);
        if (skin == nullptr || head == nullptr)
        {
            Objects::Fail("the character wardrobe cannot have its textures");
            return false;
        }
        objects[entry.pathID + kWardrobeSkinTexture] = skin;
        objects[entry.pathID + kWardrobeHeadTexture] = head;
        // The counter is set to a fixed offset in the character's block, here and again for the
        // outfit, so the outfit's ids do not depend on how many the model used.
        pathID = entry.pathID + kWardrobeModel;
        GameObject* model = Objects::AddGameObject(entry.modelName, nullptr, Vector3f(0, 0, 0), objects, pathID);
        // A model that could not be made leaves `data` null, as a missing outfit does `asset`, so
        // the single check further down catches a failure at either step.
        QorvObject* data = model != nullptr ? Objects::AddScriptComponent(*model, *modelScript, objects, pathID++)
                                            : nullptr;
        pathID = entry.pathID + kWardrobeOutfit;
        GameObject* outfit =
            Objects::AddGameObject(entry.outfitName, nullptr, Vector3f(0, 0, 0), objects, pathID);
        QorvObject* asset = outfit != nullptr ? Objects::AddScriptComponent(*outfit, *assetScript, objects, pathID++)
                                              : nullptr;
        // The definition and its material entry are plain managed objects without path ids of
        // their own. They belong to the outfit through the fields set below.
        QorvObject* definition = Objects::Construct(definitionClass);
        QorvObject* material = Objects::Construct(materialClass);
        if (data == nullptr || asset == nullptr || definition == nullptr || material == nullptr)
        {
            Objects::Fail(std::string("the character wardrobe cannot have the model and outfit of ") +
                          entry.modelName);
            return false;
        }
        // The outfit has a single part, so its material array has one slot, which carries the
        // head's texture name while the definition itself carries the skin's.
        QorvArray* partMaterials = qorv::codegen::NewArray(materialClass, 1);
        qorv::codegen::ArrayElement<QorvObject*>(partMaterials, 0) = material;
        const int32_t kind = 0;
        // The chain stops at the first field that cannot be set, and the asset receives its
        // definition last, when the definition is complete. Textures are referred to by name, so
        // these strings must equal the names MakeColourTexture gave them.
        if (!Objects::SetObjectField(data, "mainMesh", managedMesh) ||
            !Objects::SetObjectField(data, "secondMesh", managedMesh) ||
            !Objects::SetObjectField(material, "textureName",
                                     reinterpret_cast<QorvObject*>(qorv::codegen::NewString(entry.headTexture))) ||
            !Objects::SetValueField(material, "shaderKind", &kind) ||
            !Objects::SetObjectField(definition, "mainTextureName",
                                     reinterpret_cast<QorvObject*>(qorv::codegen::NewString(entry.skinTexture))) ||
            !Objects::SetValueField(definition, "mainShaderKind", &kind) ||
            !Objects::SetObjectField(definition, "partMaterials", reinterpret_cast<QorvObject*>(partMaterials)) ||
            !Objects::SetObjectField(definition, "partMesh", managedMesh) ||
            !Objects::SetObjectField(definition, "extraResourceName",
                                     reinterpret_cast<QorvObject*>(qorv::codegen::NewString(""))) ||
            !Objects::SetObjectField(asset, "definition", definition))
            return false;
    }
    return true;
}

// The three upper-body layer clips: the spine and head turn while the legs keep their clip.
bool AddLayerClips(std::vector<AnimationClip*>& clips)
{
    // Each row gives the rotation of spine and head at the clip's peak. The head is a child of the
    // spine, so the two combine: in the first row the spine leans 25 about z and the head takes
    // back 10, leaving 15, while in the third -25 and -15 about x add up to -40.
    const struct
    {
        const char* name;
        Vector3f spine;
        Vector3f head;
    } layers[] = {{kCharacterModelLayerClips[0], Vector3f(0, 0, 25), Vector3f(0, 0, -10)},
                  {kCharacterModelLayerClips[1], Vector3f(0, 35, 0), Vector3f(0, 20, 0)},
                  {kCharacterModelLayerClips[2], Vector3f(-25, 0, 0), Vector3f(-15, 0, 0)}};
    for (const auto& layer : layers)
    {
        auto* clip = Objects::Make<AnimationClip>();
        if (clip == nullptr)
        {
            Objects::Fail("the character model's layer clips need the animation clip class");
            return false;
        }
        clip->SetName(layer.name);
        clip->m_Legacy = true;
        clip->m_WrapMode = 2;
        clip->SetSampleRate(30.0f);
        // The paths are relative to the object with the Animation, the prefab's root, and must
        // match the bone names AddModelPrefab uses. No curve touches the hips or legs, which
        // leaves those to the other clip.
        for (const auto& bone :
             {std::make_pair("Hips/Spine", layer.spine), std::make_pair("Hips/Spine/Head", layer.head)})
        {
            Vector3Curve curve;
            curve.path = bone.first;
            // Keys at 0, 0.5 and 1 go from rest to the peak and back, so the clip ends in the pose
            // it began with and can repeat without a jump.
            const Vector3f keys[3] = {Vector3f(0, 0, 0), bone.second, Vector3f(0, 0, 0)};
            for (int32_t i = 0; i < 3; ++i)
                curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f * float(i), keys[i]));
            clip->m_EulerCurves.push_back(curve);
        }
        clip->NotifyUsers();
        clips.push_back(clip);
    }
    return true;
}

// Builds one character as root > Hips > Spine > Head, with a box under each bone and the shadow
// directly under the root. The ids start at the entry's own and follow the order of creation, so
// the starting ids in the table must lie far enough apart for everything made here. The mesh,
// clips, rig script and ride props are only referred to, being shared by all the prefabs.
bool AddModelPrefab(const CharacterModelPrefab& entry, Mesh* mesh, const std::vector<AnimationClip*>& clips,
                    CilScript& rigScript, GameObject& ridePropA, GameObject& ridePropB, FileObjects& objects)
{
    int64_t pathID = entry.pathID;
    GameObject* root =
        Objects::AddGameObject(kCharacterModelPrefabRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return false;
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
    if (animation == nullptr)
    {
        Objects::Fail("the character model cannot have its animation");
        return false;
    }
    objects[pathID++] = animation;
    // The prefabs hold references to the same clips, not copies, so a change to a clip reaches
    // every character.
    for (AnimationClip* clip : clips)
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    // The list must not be empty, which MakeCharacterModelPrefabs checks before it gets here. The
    // layer clips are appended at its end, so the default is the first of the game scene's clips.
    animation->m_Animation = PPtr<AnimationClip>(clips.front()->GetInstanceID());
    animation->m_PlayAutomatically = false;
    GameObject* hips =
        Objects::AddGameObject("Hips", root, Vector3f(0, kGameSceneModelHipsHeight, 0), objects, pathID);
    // A bone that fails leaves the ones below it null. A head that exists therefore proves that
    // hips and spine do too, and the check below can test the head alone before using all three.
    GameObject* spine =
        hips != nullptr ? Objects::AddGameObject("Spine", hips, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* head = spine != nullptr
                           ? Objects::AddGameObject("Head", spine, Vector3f(0, 3.5f, 0), objects, pathID)
                           : nullptr;
    // Each box is shifted by half its height, so with a cube of side 1 centred on its origin it
    // begins at its bone: the torso, 3.5 high and shifted by 1.75, reaches from the spine to the
    // head bone at 3.5, and the legs hang from 0 to -3 below the hips.
    if (head == nullptr ||
        AddModelBox("Legs", *hips, Vector3f(0, -1.5f, 0), Vector3f(3, 3, 2), mesh, objects, pathID) ==
            nullptr ||
        AddModelBox("Torso", *spine, Vector3f(0, 1.75f, 0), Vector3f(entry.torsoWidth, 3.5f, 2.5f), mesh,
                    objects, pathID) == nullptr ||
        AddModelBox("Skull", *head, Vector3f(0, 1.2f, 0), Vector3f(2.4f, 2.4f, 2.4f), mesh, objects,
                    pathID) == nullptr)
        return false;
    // The shadow hangs from the root rather than the hips, so moving the hips does not carry it
    // along. It is kept in a variable because the rig needs its renderer.
    GameObject* shadow = AddModelBox("Shadow", *root, Vector3f(0, 0.05f, 0), Vector3f(3.5f, 0.1f, 3.5f), mesh,
                                     objects, pathID);
    if (shadow == nullptr)
        return false;
    // The rig comes last because its fields point at objects made above: the spine as the upper
    // body, the hips as the prop bone, and the shadow's renderer.
    QorvObject* rig = Objects::AddScriptComponent(*root, rigScript, objects, pathID++);
    return rig != nullptr &&
           Objects::SetObjectField(rig, "upperBody",
                                   Scripting::GetOrCreateManagedObject(spine->GetTransform())) &&
           Objects::SetObjectField(rig, "propBone",
                                   Scripting::GetOrCreateManagedObject(hips->GetTransform())) &&
           Objects::SetObjectField(rig, "ridePropPrefabA", Scripting::GetOrCreateManagedObject(&ridePropA)) &&
           Objects::SetObjectField(rig, "ridePropPrefabB", Scripting::GetOrCreateManagedObject(&ridePropB)) &&
           Objects::SetObjectField(
               rig, "groundRenderer",
               Scripting::GetOrCreateManagedObject(shadow->QueryComponent<MeshRenderer>()));
}

// Where the running engine has the forward-lit shader (kLitCubeShaderName), one orange lit material
// of it for every box; otherwise the boxes stay without a material.
void AddBodyMaterial(FileObjects& objects)
{
    // Uses ids 30 and 31, which must stay free: the clips count up from 3, so there is room for 27
    // of them including the three layers, and the ride props start at 40. Getting no material is
    // not an error here.
    Material* body = Objects::MakeLitColourMaterial("Character Body", ColorRGBAf(1.0f, 0.55f, 0.2f, 1.0f), objects,
                                                    kBodyMaterialPathID, kBodyMaterialPathID + 1);
    if (body == nullptr)
        return;
    // Picks out every mesh renderer recorded so far, so boxes added to the table after this call
    // would stay without the material.
    std::vector<MeshRenderer*> renderers;
    for (const auto& entry : objects)
        if (entry.second->Is<MeshRenderer>())
            renderers.push_back(static_cast<MeshRenderer*>(entry.second));
    for (MeshRenderer* renderer : renderers)
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(body), 0);
    }
}

// The default prop blend's prefab: a root with the game's prop blend and its settings record.
bool AddPropBlendPrefab(QorvClass* blendClass, QorvClass* settingsClass, FileObjects& objects)
{
    int64_t pathID = kCharacterModelPropBlendPathID;
    GameObject* root = Objects::AddGameObject("PropBlend", nullptr, Vector3f(0, 0, 0), objects, pathID);
    // The blend's script takes the id after the root's and the component the one after that. Each
    // step runs only if the one before it succeeded, which leaves one null check for all three.
    CilScript* script = root != nullptr ? Objects::AddResolvedGameScript(blendClass, objects, pathID++) : nullptr;
    QorvObject* blend = script != nullptr ? Objects::AddScriptComponent(*root, *script, objects, pathID++) : nullptr;
    if (blend == nullptr)
        return false;
    QorvObject* settings = qorv::codegen::New<QorvObject>(settingsClass);
    const CharacterModelPropBlendSettings& values = kCharacterModelPropBlend;
    // The values are set by field name, so the names must match those of the game's settings
    // class. The record is attached to the blend only after all five are in place.
    return Objects::SetValueField(settings, "weight", &values.weight) &&
           Objects::SetValueField(settings, "speedScale", &values.speedScale) &&
           Objects::SetValueField(settings, "timeOffset", &values.timeOffset) &&
           Objects::SetValueField(settings, "followEnabled", &values.followEnabled) &&
           Objects::SetValueField(settings, "followTime", &values.followTime) &&
           Objects::SetObjectField(blend, "settings", settings);
}

// Fills the object table for WriteObjects, with a fixed layout of ids: 1 the rig script, 2 the
// mesh, from 3 the clips, 30 and 31 the body material, from 40 the ride props, and then the ranges
// named by the tables and constants. Shared objects are made first because the prefabs refer to
// them. False means that a required part is missing.
bool MakeCharacterModelPrefabs(FileObjects& objects)
{
    QorvClass* rigClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CharacterRig");
    QorvClass* blendClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "PropBlend");
    QorvClass* settingsClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "PropBlendSettings");
    // Everything the later steps take for granted is checked here, before the first object is
    // recorded. That includes the engine classes, whose type index is undefined until they are
    // registered.
    if (rigClass == nullptr || blendClass == nullptr || settingsClass == nullptr || GetCilManagerPtr() == nullptr ||
        Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Objects::Fail("the character model prefabs need the game's script classes, the scripting manager and "
                      "the mesh and "
                      "animation classes");
        return false;
    }
    CilScript* rigScript = Objects::AddResolvedGameScript(rigClass, objects, 1);
    if (rigScript == nullptr)
        return false;
    int64_t pathID = 2;
    Mesh* mesh = MakeCubeMesh();
    if (mesh == nullptr)
    {
        Objects::Fail("the character model prefabs cannot have their cube mesh");
        return false;
    }
    objects[pathID++] = mesh;
    std::vector<AnimationClip*> clips = MakeGameSceneModelClips();
    if (clips.empty())
        return false;
    // The result is held back until the loop below has recorded the clips, so that those made
    // before a failure are also in the object table and not just in this local list.
    const bool layered = AddLayerClips(clips);
    for (AnimationClip* clip : clips)
        objects[pathID++] = clip;
    if (!layered)
        return false;
    // Starts at a fixed id, so the props keep theirs when the number of clips changes. The counter
    // then runs on from the first prop to the second.
    pathID = 40;
    GameObject* ridePropA = AddPropPrefab(kCharacterModelRideProps[0], Vector3f(0, 3.5f, -2.2f),
                                          Vector3f(2.6f, 3.2f, 1.4f), mesh, objects, pathID);
    // The prop goes under the hips, which stand at kGameSceneModelHipsHeight above the root; the
    // negative offset cancels that height and puts the piece level with the root.
    GameObject* ridePropB =
        AddPropPrefab(kCharacterModelRideProps[1], Vector3f(0, -kGameSceneModelHipsHeight, 0),
                      Vector3f(3.0f, 0.4f, 7.0f), mesh, objects, pathID);
    if (ridePropA == nullptr || ridePropB == nullptr)
        return false;
    for (const CharacterModelPrefab& entry : kCharacterModelPrefabs)
        if (!AddModelPrefab(entry, mesh, clips, *rigScript, *ridePropA, *ridePropB, objects))
            return false;
    // Has to follow the ride props and all the character prefabs, since it gives the material only
    // to renderers already in the table.
    AddBodyMaterial(objects);
    return AddPropBlendPrefab(blendClass, settingsClass, objects) && AddCharacterWardrobe(mesh, objects);
}
} // namespace CharacterModelPrefabsFile

// Opens no scope for the game's scripts itself, so their classes must be available when it is
// called; otherwise MakeCharacterModelPrefabs reports the failure.
bool WriteCharacterModelPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the character model prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kCharacterModelPrefabsFile,
                                            &CharacterModelPrefabsFile::MakeCharacterModelPrefabs);
}
