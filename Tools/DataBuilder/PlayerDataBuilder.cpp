#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/Archives/PlayerDataArchive.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/LightVolumeMeshes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/Version.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PickupManagerData.h"
#include "Tools/DataBuilder/PlaceholderSounds.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/ShaderCompileCheck.h"

// This file is compiled on its own (not in a unity batch), so the directive reaches no other file.
using namespace DataBuilderObjects;

namespace
{



// The engine's shaders, checked on the OpenGL ES driver when the machine has one; without a
// display the check is passed over (a warning), except under CI=true.
bool MakeEngineShaders(std::vector<Shader*>& shaders)
{
    GLESProgramCheck check;
    std::string why;
    const bool checked = IsGLESProgramCheckAvailable() && check.Begin(why);
    if (!checked)
    {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::strcmp(ci, "true") == 0)
        {
            Fail("the shaders cannot be checked on OpenGL ES: " + (why.empty() ? "no EGL display" : why));
            return false;
        }
        SK_LOG_WARNING("Player data: no OpenGL ES display; the shaders are written without a program check");
    }
    const bool built = BuildShadersOfFolder(GetEngineShaderFolder(), checked ? &check : nullptr, shaders);
    check.End();
    return built;
}

// The engine's shaders at path ids from kFirstShaderPathID, named in the ScriptMapper; nothing when
// the build has no shader classes.
bool AddEngineShaders(ScriptMapper& mapper, FileObjects& out)
{
    if (Shader::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return true;
    std::vector<Shader*> shaders;
    if (!MakeEngineShaders(shaders))
        return false;
    // The ScriptMapper stores its shaders in instance-id order; path ids in that order give the
    // shaders read back (numbered in path-id order) the same order.
    std::sort(shaders.begin(), shaders.end(),
              [](const Shader* a, const Shader* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    int64_t pathID = kFirstShaderPathID;
    for (Shader* shader : shaders)
    {
        out[pathID++] = shader;
        mapper.AddShader(*shader);
    }
    return true;
}

// The forward-lit shader's collection; null when the build has no collection class.
ShaderVariantCollection* MakePreloadedVariants(Shader& shader)
{
    if (ShaderVariantCollection::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    auto* collection = Make<ShaderVariantCollection>();
    if (collection == nullptr)
        return nullptr;
    collection->SetName(kPreloadedVariantsName);
    AddShaderVariants(*collection, shader, shader.GetParsedForm());
    return collection;
}

// Every registered global manager of slots 0-23 that can be made, at path id slot + 1. The path id
// of the forward-lit shader goes to litShaderPathID (0 when the file has none).
// The scene list is the game's own (kGameDataScenes).
bool IsGameSceneList(const std::vector<const char*>& scenes)
{
    if (scenes.size() != std::size(kGameDataScenes))
        return false;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (std::strcmp(scenes[i], kGameDataScenes[i]) != 0)
            return false;
    return true;
}

// The game data files' resources (written in `folder` already), referenced by the files' names in
// the folder, where the player resolves them; each depends on every object of its file, the script
// assets first, so that a resource loaded on its own reads its script components with their
// classes known. `gameScenes`: the folder holds the game's scenes (IsGameSceneList).
bool AddGameDataResources(const std::string& folder, bool gameScenes, ResourceManager& resources)
{
    size_t fileCount = 0;
    const GameDataFile* files = GetGameDataFiles(fileCount);
    PersistentManager& persistent = *GetPersistentManagerInstance();
    dynamic_array<ResourceManagerDependency> records(kMemTempAlloc);
    for (size_t f = 0; f < fileCount; ++f)
    {
        const std::string path = folder + "/" + files[f].name;
        dynamic_array<int64_t> pathIDs(kMemTempAlloc);
        dynamic_array<const RTTI*> types(kMemTempAlloc);
        persistent.GetAllFileIDsAndTypes(path.c_str(), pathIDs, types);
        persistent.UnloadStream(path.c_str(), true);
        if (pathIDs.empty())
        {
            Fail(path + ": holds no objects to list as resources");
            return false;
        }
        dynamic_array<PPtr<Object>> dependencies(kMemTempAlloc);
        for (bool scripts : {true, false})
            for (size_t i = 0; i < pathIDs.size(); ++i)
                if ((types[i] == CilScript::GetTypeStatic()) == scripts)
                    dependencies.push_back(
                        PPtr<Object>(persistent.GetInstanceIDFromPathAndLocalIdentifier(files[f].name, pathIDs[i])));
        for (size_t r = 0; r < files[f].resourceCount; ++r)
        {
            const GameDataListing listing = files[f].resources[r].listing;
            if ((listing == GameDataListing::kGameScenesOnly && !gameScenes) ||
                (listing == GameDataListing::kOtherScenesOnly && gameScenes))
                continue;
            const PPtr<Object> object(
                persistent.GetInstanceIDFromPathAndLocalIdentifier(files[f].name, files[f].resources[r].pathID));
            resources.AddResource(files[f].resources[r].resourcePath, object);
            ResourceManagerDependency record;
            record.m_Object = object;
            record.m_Dependencies = dependencies;
            records.push_back(record);
        }
    }
    resources.SetDependentAssets(records);
    return true;
}

bool MakeGlobalManagers(FileObjects& out, int64_t& litShaderPathID, const std::vector<int32_t>& graphicsAPIs,
                        bool withGameData, const std::string& root, const std::vector<const char*>& scenes)
{
    litShaderPathID = 0;
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const RTTI* type = context.m_ManagerTypes[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        Object* manager = Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
        {
            Fail(std::string("cannot make the ") + GetManagerClassName(slot));
            return false;
        }
        manager->Reset();
        if (slot == ManagerContext::kCilManager)
        {
            dynamic_array<EngineString> names(kMemTempAlloc);
            for (const char* name : kPlayerAssemblyNames)
                names.push_back(EngineString(name));
            static_cast<CilManager&>(*manager).SetAssemblyNames(names);
        }
        if (slot == ManagerContext::kResourceManager)
            for (int32_t i = 0; i < kLanguageResourceCount; ++i)
            {
                TextAsset* text = Make<TextAsset>();
                if (text == nullptr)
                {
                    Fail("the language resources need the TextAsset class");
                    return false;
                }
                text->SetName(kLanguageResources[i].name);
                text->SetScript(kLanguageResources[i].text);
                out[kFirstLanguageResourcePathID + i] = text;
                static_cast<ResourceManager&>(*manager).AddResource(kLanguageResources[i].path,
                                                                    PPtr<Object>(text));
            }
        if (slot == ManagerContext::kResourceManager)
        {
            TextAsset* table = Make<TextAsset>();
            if (table == nullptr)
            {
                Fail("the device rating table needs the TextAsset class");
                return false;
            }
            table->SetName(kDeviceRatingTable.name);
            table->SetScript(kDeviceRatingTable.text);
            out[kDeviceRatingTablePathID] = table;
            static_cast<ResourceManager&>(*manager).AddResource(kDeviceRatingTable.path, PPtr<Object>(table));
        }
        if (slot == ManagerContext::kResourceManager && withGameData &&
            !AddGameDataResources(root, IsGameSceneList(scenes), static_cast<ResourceManager&>(*manager)))
            return false;
        if (slot == ManagerContext::kTagManager)
        {
            for (const GameLayer& layer : kGameLayers)
                static_cast<TagManager&>(*manager).AddLayerName(uint32_t(layer.number), layer.name);
            uint32_t tag = TagManager::kFirstUserTag;
            for (const char* name : kGameTags)
                static_cast<TagManager&>(*manager).AddTag(tag++, name);
        }
        if (slot == ManagerContext::kBuildSettings)
        {
            BuildSettings& settings = static_cast<BuildSettings&>(*manager);
            settings.SetVersion(kEngineVersionText);
            for (const char* scene : scenes)
                settings.scenes.push_back(EngineString(scene));
            for (int32_t api : graphicsAPIs)
                settings.m_GraphicsAPIs.push_back(api);
        }
        if (slot == ManagerContext::kGraphicsSettings)
        {
            // Cameras that follow the settings render forward on every tier.
            GraphicsSettings& settings = static_cast<GraphicsSettings&>(*manager);
            for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
                settings.GetTierSettings(tier).renderingPath = Camera::kRenderPathForward;
            // Halos draw with the engine's halo shader (the ScriptMapper's slot comes first).
            const auto mapper = out.find(ManagerContext::kScriptMapper + 1);
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
                if (Shader* halo =
                        static_cast<ScriptMapper*>(mapper->second)->FindShaderByExactName(kHaloShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader = PPtr<Shader>(halo);
            // Cascaded directional shadows are collected on screen with the engine's collector.
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
                if (Shader* collector = static_cast<ScriptMapper*>(mapper->second)
                                            ->FindShaderByExactName(kScreenSpaceShadowsShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader =
                        PPtr<Shader>(collector);
            // Depth-normals textures draw with the engine's replacement shader.
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
                if (Shader* depthNormals = static_cast<ScriptMapper*>(mapper->second)
                                               ->FindShaderByExactName(kDepthNormalsShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderDepthNormals).m_Shader =
                        PPtr<Shader>(depthNormals);
            // Deferred shading cameras light and reflect with the engine's deferred shaders, legacy deferred
            // cameras light with its light prepass shader.
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
            {
                auto* named = static_cast<ScriptMapper*>(mapper->second);
                if (Shader* deferred = named->FindShaderByExactName(kDeferredShadingShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader =
                        PPtr<Shader>(deferred);
                if (Shader* reflections = named->FindShaderByExactName(kDeferredReflectionsShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Shader =
                        PPtr<Shader>(reflections);
                if (Shader* prepass = named->FindShaderByExactName(kLegacyDeferredShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).m_Shader = PPtr<Shader>(prepass);
            }
            // Cameras that ask for motion vectors draw them with the engine's motion-vector shader.
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
                if (Shader* motion = static_cast<ScriptMapper*>(mapper->second)
                                         ->FindShaderByExactName(kMotionVectorsShaderName))
                    settings.GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader = PPtr<Shader>(motion);
            // The player warms up the forward-lit shader's variants before its first scene.
            if (mapper != out.end() && mapper->second->Is<ScriptMapper>())
                if (Shader* lit =
                        static_cast<ScriptMapper*>(mapper->second)->FindShaderByExactName(kLitCubeShaderName))
                    if (ShaderVariantCollection* variants = MakePreloadedVariants(*lit))
                    {
                        out[kPreloadedVariantsPathID] = variants;
                        settings.GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(variants));
                    }
        }
        out[slot + 1] = manager;
        if (slot == ManagerContext::kScriptMapper &&
            !AddEngineShaders(static_cast<ScriptMapper&>(*manager), out))
            return false;
    }
    for (const auto& [pathID, object] : out)
        if (pathID >= kFirstShaderPathID && object->Is<Shader>() &&
            std::strcmp(object->GetName(), kLitCubeShaderName) == 0)
            litShaderPathID = pathID;
    return true;
}


// The lit cube scene (camera, directional light, textured cube) with its mesh, texture and
// material stored in the level; the material names `litShader`, the forward-lit shader of
// "globalgamemanagers" (a reference into that file). Nothing when the build has no shader or mesh
// classes.
bool AddLitCubeScene(Shader* litShader, FileObjects& objects, int64_t& pathID)
{
    if (Shader::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return true;
    LitCubeScene scene;
    const bool made = MakeLitCubeScene(litShader, scene);
    // The scene's lighting environment: no ambient light, so the cube is lit by its light alone.
    if (RenderSettings* settings = Make<RenderSettings>())
    {
        settings->m_AmbientMode = kLitCubeAmbientMode;
        settings->m_AmbientSkyColor = settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor =
            ColorRGBAf(0, 0, 0, 1);
        objects[pathID++] = settings;
    }
    for (Object* asset : {static_cast<Object*>(scene.mesh), static_cast<Object*>(scene.checker),
                          static_cast<Object*>(scene.material)})
        if (asset != nullptr)
            objects[pathID++] = asset;
    for (GameObject* gameObject : {scene.camera, scene.light, scene.cube})
    {
        if (gameObject == nullptr)
            continue;
        objects[pathID++] = gameObject;
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            objects[pathID++] = &gameObject->GetComponentAtIndex(i);
    }
    return made;
}

bool MakeLevel0(Shader* litShader, FileObjects& objects)
{
    int64_t pathID = 1;
    GameObject* world = AddGameObject(kLevel0Roots[0], nullptr, Vector3f(0, 0, 0), objects, pathID);
    GameObject* track = AddGameObject("Track", world, Vector3f(0, 0, 0), objects, pathID);
    AddGameObject("Segment 0", track, Vector3f(0, 0, 0), objects, pathID);
    AddGameObject("Segment 1", track, Vector3f(0, 0, 40), objects, pathID);
    GameObject* runner = AddGameObject(kScriptedGameObject, world, Vector3f(0, 0.5f, 2), objects, pathID);
    AddGameObject(kLevel0Roots[1], nullptr, Vector3f(0, 3, -6), objects, pathID);
    if (runner == nullptr || objects.size() != size_t(2 * kLevel0HierarchyCount) ||
        !AddLitCubeScene(litShader, objects, pathID))
        return false;
    // The script asset and the runner's script component that names it; an engine without the
    // scripting bridge (its classes unregistered) writes the level without them.
    if (CilScript::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        CilBehaviour::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return true;
    CilScript* script = Make<CilScript>();
    if (script == nullptr)
        return false;
    script->Init(kLevel0ScriptClass, kLevel0ScriptNamespace, kLevel0ScriptAssembly, false);
    objects[pathID++] = script;
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(*runner, ClassID::CilBehaviour));
    if (behaviour == nullptr)
        return false;
    behaviour->SetScript(script);
    objects[pathID++] = behaviour;
    return true;
}

bool MakeLevel1(FileObjects& objects)
{
    int64_t pathID = 1;
    GameObject* extras = AddGameObject(kLevel1Roots[0], nullptr, Vector3f(10, 0, 0), objects, pathID);
    AddGameObject("Prop", extras, Vector3f(1, 0, 0), objects, pathID);
    return objects.size() == size_t(2 * kLevel1GameObjectCount);
}

// The engine's built-in font "Arial.ttf": a dynamic font over Liberation Sans (metric-compatible
// with Arial) at its local ids of the built-in resource file, with its font texture.
constexpr const char* kBuiltinFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int64_t kBuiltinFontTexturePathID = 10103;

// The immediate-mode GUI's default skin "GameSkin/GameSkin.guiskin": an asset of the engine's
// GUISkin script class at its local id, its script asset following the table's ids. Its built-in
// styles draw the skin's textures (the built-in resources "GameSkin/*.png"), which are small images
// of our own made here: a flat fill inside a two-pixel frame, lighter when hovered, darker and blue
// when pressed, a green inner square for the "on" states of toggles and buttons; the frames are the
// styles' unstretched borders. A build without the scripting bridge writes no skin.
constexpr int64_t kBuiltinGUISkinPathID = 11000;
constexpr int64_t kBuiltinGUISkinScriptPathID = 11100;
constexpr int32_t kSkinTextureSize = 12;
constexpr int32_t kSkinFrame = 2;

// One skin texture: its local id and name, its fill and frame colours, and whether it shows the
// inner "on" mark.
struct SkinTexture
{
    int64_t pathID;
    const char* name;
    ColorRGBAf fill;
    ColorRGBAf frame;
    bool mark;
};

const ColorRGBAf kSkinPlain(0.25f, 0.25f, 0.27f, 0.9f);
const ColorRGBAf kSkinHover(0.36f, 0.36f, 0.39f, 0.95f);
const ColorRGBAf kSkinPressed(0.16f, 0.22f, 0.34f, 1.0f);
const ColorRGBAf kSkinFrameColour(0.55f, 0.55f, 0.58f, 1.0f);
const ColorRGBAf kSkinFrameLit(0.8f, 0.8f, 0.84f, 1.0f);
const ColorRGBAf kSkinFramePressed(0.35f, 0.55f, 0.9f, 1.0f);
const ColorRGBAf kSkinWell(0.12f, 0.12f, 0.13f, 0.95f);
const ColorRGBAf kSkinMark(0.35f, 0.8f, 0.4f, 1.0f);

const SkinTexture kSkinTextures[] = {
    {11001, "GameSkin/box.png", kSkinPlain, kSkinFrameColour, false},
    {11002, "GameSkin/button active.png", kSkinPressed, kSkinFramePressed, false},
    {11003, "GameSkin/button hover.png", kSkinHover, kSkinFrameLit, false},
    {11004, "GameSkin/button on hover.png", kSkinHover, kSkinFrameLit, true},
    {11005, "GameSkin/button on.png", kSkinPlain, kSkinFrameColour, true},
    {11006, "GameSkin/button.png", kSkinPlain, kSkinFrameColour, false},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kSkinHover, kSkinFrameLit, false},
    {11008, "GameSkin/horizontal scrollbar.png", kSkinWell, kSkinFrameColour, false},
    {11009, "GameSkin/horizontalslider.png", kSkinWell, kSkinFrameColour, false},
    {11010, "GameSkin/slider thumb active.png", kSkinPressed, kSkinFramePressed, false},
    {11011, "GameSkin/slider thumb.png", kSkinHover, kSkinFrameColour, false},
    {11012, "GameSkin/slidert humb hover.png", kSkinHover, kSkinFrameLit, false},
    {11013, "GameSkin/toggle active.png", kSkinPressed, kSkinFramePressed, false},
    {11014, "GameSkin/toggle hover.png", kSkinHover, kSkinFrameLit, false},
    {11015, "GameSkin/toggle on hover.png", kSkinHover, kSkinFrameLit, true},
    {11016, "GameSkin/toggle on.png", kSkinWell, kSkinFrameColour, true},
    {11017, "GameSkin/toggle on active.png", kSkinPressed, kSkinFramePressed, true},
    {11018, "GameSkin/toggle.png", kSkinWell, kSkinFrameColour, false},
    {11019, "GameSkin/vertical scrollbar thumb.png", kSkinHover, kSkinFrameLit, false},
    {11020, "GameSkin/vertical scrollbar.png", kSkinWell, kSkinFrameColour, false},
    {11021, "GameSkin/verticalslider.png", kSkinWell, kSkinFrameColour, false},
    {11022, "GameSkin/window on.png", kSkinPlain, kSkinFrameLit, false},
    {11023, "GameSkin/window.png", kSkinPlain, kSkinFrameColour, false},
    {11024, "GameSkin/textfield.png", kSkinWell, kSkinFrameColour, false},
    {11025, "GameSkin/textfield on.png", kSkinWell, kSkinFramePressed, false},
    {11026, "GameSkin/textfield hover.png", kSkinWell, kSkinFrameLit, false},
};

Texture2D* MakeSkinTexture(const SkinTexture& entry)
{
    auto* texture = Make<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(kSkinTextureSize, kSkinTextureSize, kTexFormatRGBA32, 0))
    {
        if (texture != nullptr)
            Object::DeleteObjectInternal(texture);
        return nullptr;
    }
    texture->SetName(entry.name);
    const int32_t last = kSkinTextureSize - 1;
    for (int32_t y = 0; y < kSkinTextureSize; ++y)
        for (int32_t x = 0; x < kSkinTextureSize; ++x)
        {
            const int32_t edge = std::min(std::min(x, y), std::min(last - x, last - y));
            const ColorRGBAf& colour = edge < kSkinFrame ? entry.frame
                                       : (entry.mark && edge >= kSkinFrame + 2) ? kSkinMark
                                                                                : entry.fill;
            texture->SetPixel(0, x, y, colour);
        }
    texture->Apply(false, false);
    return texture;
}

// A built-in style of the skin: the skin field, the style's name (the key a skin gives it when it
// is enabled), its textures per state (normal, hover, active, focused, on normal, on hover, on
// active, on focused; 0 for none), its padding and alignment. Every built-in slot is here, so that
// a loaded skin, which names its styles and makes the missing ones when it is enabled, writes the
// same data again.
struct SkinStyle
{
    const char* field;
    const char* name;
    int64_t states[kGUIStyleStateCount];
    RectOffset padding;
    int32_t alignment;
};

const SkinStyle kSkinStyles[] = {
    {"m_box", "box", {11001, 0, 0, 0, 0, 0, 0, 0}, {4, 4, 4, 4}, 1},
    {"m_button", "button", {11006, 11003, 11002, 0, 11005, 11004, 11002, 0}, {6, 6, 3, 3}, 4},
    {"m_toggle", "toggle", {11018, 11014, 11013, 0, 11016, 11015, 11017, 0}, {14, 2, 2, 2}, 3},
    {"m_label", "label", {0, 0, 0, 0, 0, 0, 0, 0}, {2, 2, 2, 2}, 0},
    {"m_window", "window", {11023, 0, 0, 0, 11022, 0, 0, 0}, {6, 6, 18, 6}, 1},
    {"m_textField", "textfield", {11024, 11026, 0, 11025, 11025, 0, 0, 0}, {3, 3, 3, 3}, 0},
    {"m_textArea", "textarea", {11024, 11026, 0, 11025, 11025, 0, 0, 0}, {3, 3, 3, 3}, 0},
    {"m_horizontalSlider", "horizontalslider", {11009, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_horizontalSliderThumb", "horizontalsliderthumb", {11011, 11012, 11010, 0, 0, 0, 0, 0}, {6, 6, 6, 6}, 0},
    {"m_verticalSlider", "verticalslider", {11021, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_verticalSliderThumb", "verticalsliderthumb", {11011, 11012, 11010, 0, 0, 0, 0, 0}, {6, 6, 6, 6}, 0},
    {"m_horizontalScrollbar", "horizontalscrollbar", {11008, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_horizontalScrollbarThumb", "horizontalscrollbarthumb", {11007, 0, 0, 0, 0, 0, 0, 0}, {6, 6, 3, 3}, 0},
    {"m_horizontalScrollbarLeftButton", "horizontalscrollbarleftbutton", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_horizontalScrollbarRightButton", "horizontalscrollbarrightbutton", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_verticalScrollbar", "verticalscrollbar", {11020, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_verticalScrollbarThumb", "verticalscrollbarthumb", {11019, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 6, 6}, 0},
    {"m_verticalScrollbarUpButton", "verticalscrollbarupbutton", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_verticalScrollbarDownButton", "verticalscrollbardownbutton", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    {"m_ScrollView", "scrollview", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0},
};

// Gives the skin its styles over the textures; false when a style cannot be made. A skin class
// without its script instance (no scripting bridge in this build) keeps the styles a new skin has.
bool AddBuiltinSkinStyles(CilBehaviour& skin, FileObjects& objects)
{
    QorvObject* instance = skin.GetCachedScriptingObject();
    QorvClass* styleClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GUIStyle");
    if (instance == nullptr || styleClass == nullptr)
        return true;
    for (const SkinTexture& entry : kSkinTextures)
    {
        Texture2D* texture = MakeSkinTexture(entry);
        if (texture == nullptr)
        {
            Fail(std::string("the built-in skin's texture cannot be made: ") + entry.name);
            return false;
        }
        objects[entry.pathID] = texture;
    }
    for (const SkinStyle& entry : kSkinStyles)
    {
        QorvObject* style = Construct(styleClass);
        auto* native = style != nullptr ? reinterpret_cast<GUIStyle*>(ObjectField(style, "m_Ptr")) : nullptr;
        if (native == nullptr || !SetObjectField(instance, entry.field, style))
        {
            Fail(std::string("the built-in skin's style cannot be made: ") + entry.field);
            return false;
        }
        for (int32_t state = 0; state < kGUIStyleStateCount; ++state)
        {
            native->states[state].textColor = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
            if (entry.states[state] != 0)
                native->states[state].background = PPtr<Object>(objects[entry.states[state]]);
        }
        native->name = entry.name;
        const bool framed = entry.states[0] != 0;
        const int32_t border = framed ? kSkinFrame + 2 : 0;
        native->offsets[0] = RectOffset{border, border, border, border};
        native->offsets[1] = RectOffset{4, 4, 4, 4};
        native->offsets[2] = entry.padding;
        native->alignment = entry.alignment;
    }
    return true;
}

bool AddBuiltinGUISkin(FileObjects& objects, bool withStyles)
{
    if (CilScript::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        CilBehaviour::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return true;
    CilScript* script = Make<CilScript>();
    CilBehaviour* skin = Make<CilBehaviour>();
    if (script == nullptr || skin == nullptr)
        return false;
    // With the styles (the script program runs) the script asset names its resolved class, so that
    // the skin gets its instance; without them the class is named only.
    if (QorvClass* skinClass =
            withStyles ? Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GUISkin") : nullptr)
    {
        script->InitFromClass(skinClass);
        script->SetClass(skinClass);
    }
    else
        script->Init("GUISkin", "VexelEngine", "VexelEngine.dll", false);
    objects[kBuiltinGUISkinScriptPathID] = script;
    skin->SetScript(script);
    skin->SetName("GameSkin/GameSkin.guiskin");
    objects[kBuiltinGUISkinPathID] = skin;
    return !withStyles || AddBuiltinSkinStyles(*skin, objects);
}

bool MakeBuiltinResources(FileObjects& objects, bool withSkinStyles)
{
    TextRendering::Font* font = Make<TextRendering::Font>();
    Texture2D* texture = Make<Texture2D>();
    if (font == nullptr || texture == nullptr)
    {
        // A build without the font or texture class has no built-in resource to write.
        for (Object* object : {static_cast<Object*>(font), static_cast<Object*>(texture)})
            if (object != nullptr)
                Object::DeleteObjectInternal(object);
        return true;
    }
    objects[kBuiltinFontPathID] = font;
    objects[kBuiltinFontTexturePathID] = texture;
    std::vector<char>& data = font->GetImpl().m_FontData;
    std::ifstream file(kBuiltinFontFile, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (data.empty())
    {
        Fail(std::string("the built-in font's file cannot be read: ") + kBuiltinFontFile);
        return false;
    }
    font->SetName("Arial.ttf");
    font->m_FontSize = 16;
    font->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->GetImpl().m_FontNames = {"Arial"};
    texture->SetName("Arial.ttf");
    if (!texture->InitTexture(256, 256, kTexFormatAlpha8, 0))
        return false;
    font->m_Texture = PPtr<Texture>(texture);
    // Awake as the player will load it (family name first, ascent and line spacing from the face),
    // so that the file reads back as written.
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    // The deferred loops' light volume meshes and the reflection probes' box, at their local ids.
    const struct
    {
        int64_t pathID;
        int32_t kind;
    } volumes[] = {{10202, kLightVolumeCube},
                   {10211, kLightVolumeIcosphere},
                   {10212, kLightVolumeIcosahedron},
                   {10213, kLightVolumePyramid}};
    for (const auto& volume : volumes)
        if (Mesh* mesh = MakeLightVolumeMesh(volume.kind))
            objects[volume.pathID] = mesh;
    return AddBuiltinGUISkin(objects, withSkinStyles);
}




// A PreloadData at path id 1 with the listed assets after it.
bool WriteAssetsFile(const std::string& folder, const char* name, bool withText, bool withSounds = false,
                     const std::vector<Object*>& alsoPreloaded = {})
{
    FileObjects objects;
    PreloadData* preload = Make<PreloadData>();
    if (preload == nullptr)
    {
        Fail(std::string(name) + ": the PreloadData class is not registered");
        return false;
    }
    objects[1] = preload;
    if (withText)
    {
        TextAsset* text = Make<TextAsset>();
        if (text == nullptr)
        {
            Fail(std::string(name) + ": the TextAsset class is not registered");
            DestroyObjects(objects);
            return false;
        }
        text->SetName("Credits");
        text->SetScript("Skarrow");
        objects[2] = text;
        preload->m_Assets.push_back(PPtr<Object>(text));
    }
    if (withSounds)
    {
        // The game's placeholder sounds, from path id kFirstPlaceholderSoundPathID.
        std::vector<AudioClip*> clips;
        const bool made = MakePlaceholderSounds(folder.c_str(), clips);
        int64_t pathID = kFirstPlaceholderSoundPathID;
        for (AudioClip* clip : clips)
        {
            objects[pathID++] = clip;
            preload->m_Assets.push_back(PPtr<Object>(clip));
        }
        if (!made)
        {
            DestroyObjects(objects);
            return false;
        }
    }
    for (Object* asset : alsoPreloaded)
        preload->m_Assets.push_back(PPtr<Object>(asset));
    const bool ok = WriteAndVerify(folder, name, objects);
    DestroyObjects(objects);
    return ok;
}

// The built-in resource file, when the build registers the classes of its objects; the built-in
// skin's styles only while the script program runs (they are script fields).
bool WriteBuiltinResources(const std::string& folder, bool withSkinStyles)
{
    FileObjects objects;
    if (!MakeBuiltinResources(objects, withSkinStyles))
    {
        Fail("vexel default resources: its objects cannot be made");
        DestroyObjects(objects);
        return false;
    }
    const bool ok = objects.empty() || WriteAndVerify(folder, "vexel default resources", objects);
    DestroyObjects(objects);
    return ok;
}


// The folder's "globalgamemanagers" open under the name the player opens it by, while level0 is
// written and checked: level0's references to its objects are then written as references into that
// file (the level's externals name "globalgamemanagers") and read back through it. A managers file
// of another folder that an earlier start in this process left open gives way to it; it is closed
// again at the end, with the objects read from it here.
class OpenManagersFile
{
public:
    explicit OpenManagersFile(const std::string& folder)
    {
        PersistentManager& manager = *GetPersistentManagerInstance();
        manager.UnloadStream(kGlobalGameManagersFile, true);
        const std::string path = folder + "/" + kGlobalGameManagersFile;
        m_Open = manager.LoadExternalStream(kGlobalGameManagersFile, path.c_str(), 0);
        if (!m_Open)
            Fail(path + ": cannot be opened as \"" + kGlobalGameManagersFile + "\"");
    }
    ~OpenManagersFile()
    {
        for (int32_t id : m_Read)
            if (Object* object = Object::IDToPointer(id))
                Object::DeleteObjectInternal(object);
        if (m_Open)
            GetPersistentManagerInstance()->UnloadStream(kGlobalGameManagersFile, true);
    }
    OpenManagersFile(const OpenManagersFile&) = delete;
    OpenManagersFile& operator=(const OpenManagersFile&) = delete;

    // The shader at `pathID` of the file (read unless it is alive already); null (logged) when
    // there is none.
    Shader* GetShader(int64_t pathID)
    {
        if (!m_Open)
            return nullptr;
        const int32_t id = GetPersistentManagerInstance()->GetInstanceIDFromPathAndLocalIdentifier(
            kGlobalGameManagersFile, pathID);
        const bool alive = Object::IDToPointer(id) != nullptr;
        Shader* shader = PPtr<Shader>(id).Dereference();
        if (shader != nullptr && !alive)
            m_Read.push_back(id);
        if (shader == nullptr)
            Fail(std::string(kGlobalGameManagersFile) + ": no shader at path id " + std::to_string(pathID));
        return shader;
    }

    // The shader of the name among the file's engine shaders (from path id kFirstShaderPathID on, read
    // unless alive already); null when the file has none of that name.
    Shader* FindEngineShader(const char* name)
    {
        PersistentManager& manager = *GetPersistentManagerInstance();
        for (int64_t pathID = kFirstShaderPathID; m_Open; ++pathID)
        {
            const int32_t id = manager.GetInstanceIDFromPathAndLocalIdentifier(kGlobalGameManagersFile, pathID);
            if (manager.GetSerializedType(kGlobalGameManagersFile, pathID) != Shader::GetTypeStatic())
                return nullptr;
            const bool alive = Object::IDToPointer(id) != nullptr;
            Shader* shader = PPtr<Shader>(id).Dereference();
            if (shader != nullptr && !alive)
                m_Read.push_back(id);
            if (shader != nullptr && std::strcmp(shader->GetName(), name) == 0)
                return shader;
        }
        return nullptr;
    }

    // The file's ScriptMapper (read unless alive already); null when it has none.
    ScriptMapper* GetScriptMapper()
    {
        if (!m_Open)
            return nullptr;
        const int32_t id = GetPersistentManagerInstance()->GetInstanceIDFromPathAndLocalIdentifier(
            kGlobalGameManagersFile, ManagerContext::kScriptMapper + 1);
        const bool alive = Object::IDToPointer(id) != nullptr;
        ScriptMapper* mapper = PPtr<ScriptMapper>(id).Dereference();
        if (mapper != nullptr && !alive)
            m_Read.push_back(id);
        return mapper;
    }

private:
    bool m_Open = false;
    std::vector<int32_t> m_Read;
};

// While it lives, the ScriptMapper of the open managers file is the engine's when the engine has
// none, so that writers find the player's shaders by name (and reference them in that file).
class ManagersFileShaders
{
public:
    explicit ManagersFileShaders(OpenManagersFile& managers)
    {
        if (GetManagerPtrFromContext(ManagerContext::kScriptMapper) != nullptr)
            return;
        m_Mapper = managers.GetScriptMapper();
        if (m_Mapper != nullptr)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    ~ManagersFileShaders()
    {
        if (m_Mapper != nullptr && GetManagerPtrFromContext(ManagerContext::kScriptMapper) == m_Mapper)
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    }
    ManagersFileShaders(const ManagersFileShaders&) = delete;
    ManagersFileShaders& operator=(const ManagersFileShaders&) = delete;

private:
    ScriptMapper* m_Mapper = nullptr;
};

// level0, whose lit cube's material names the forward-lit shader of "globalgamemanagers" at
// `litShaderPathID` (0: the build has no shaders, and the level no lit cube).
bool WriteLevel0(const std::string& folder, int64_t litShaderPathID)
{
    if (litShaderPathID == 0)
        return WriteObjects(folder, "level0",
                            [](FileObjects& objects) { return MakeLevel0(nullptr, objects); });
    OpenManagersFile managers(folder);
    Shader* lit = managers.GetShader(litShaderPathID);
    return lit != nullptr &&
           WriteObjects(folder, "level0", [lit](FileObjects& objects) { return MakeLevel0(lit, objects); });
}
} // namespace

void AddShaderVariants(ShaderVariantCollection& collection, Shader& shader, const SerializedShader& parsed)
{
    std::vector<std::pair<int32_t, ShaderKeywordSet>> added;
    for (const SerializedSubShader& subShader : parsed.m_SubShaders)
        for (const SerializedPass& pass : subShader.m_Passes)
        {
            if (pass.m_Type != Shadrix::kPassNormal)
                continue;
            const int32_t lightMode = ParseLightMode(pass.m_State.m_Tags.tags).lightMode;
            for (const SerializedSubProgram& variant : pass.m_Programs[kProgramSlotVertex].m_SubPrograms)
            {
                const auto key = std::make_pair(lightMode, variant.m_KeywordSet);
                if (std::find(added.begin(), added.end(), key) != added.end())
                    continue;
                added.push_back(key);
                dynamic_array<EngineString> names(kMemTempAlloc);
                variant.m_KeywordSet.GetNames(names);
                collection.AddVariant(shader, lightMode, names);
            }
        }
}

bool BuildPlayerDataFolder(const char* folder, const std::vector<int32_t>* graphicsAPIs, bool withGameData,
                           const std::vector<const char*>* sceneList)
{
    const std::vector<int32_t> apis = graphicsAPIs != nullptr
                                          ? *graphicsAPIs
                                          : std::vector<int32_t>(std::begin(kDefaultPlayerGraphicsAPIs),
                                                                 std::end(kDefaultPlayerGraphicsAPIs));
    const std::vector<const char*> scenes =
        sceneList != nullptr
            ? *sceneList
            : std::vector<const char*>(std::begin(kPlayerDataScenes), std::end(kPlayerDataScenes));
    if (GetPersistentManagerInstance() == nullptr)
    {
        Fail("the engine's persistent manager is not running");
        return false;
    }
    const std::string root(folder);
    if (!EnsureDirectory(folder))
    {
        Fail("cannot create the folder " + root);
        return false;
    }
    int64_t litShaderPathID = 0;
    if (!(WriteObjects(root, "globalgamemanagers",
                       [&litShaderPathID, &apis, &root, &scenes](FileObjects& objects)
                       { return MakeGlobalManagers(objects, litShaderPathID, apis, false, root, scenes); }) &&
          WriteAssetsFile(root, "globalgamemanagers.assets", true) && WriteLevel0(root, litShaderPathID) &&
          WriteAssetsFile(root, "sharedassets0.assets", false, true) &&
          WriteObjects(root, "level1", &MakeLevel1) && WriteAssetsFile(root, "sharedassets1.assets", false) &&
          WriteBuiltinResources(root, false)))
        return false;
    if (!withGameData)
        return true;
    // The files above name the game's scripts without their fields (the loading game makes them),
    // so they are written with no scripting manager running. The game data files follow, written
    // while the game's scripts run and "globalgamemanagers" is open under its own name, so that
    // their materials find the player's shaders there; then "globalgamemanagers" is written again
    // (its objects at the same path ids) with its resource manager listing the game data.
    {
        OpenManagersFile managers(root);
        const ManagersFileShaders shaders(managers);
        const GameScriptsScope scripts;
        if (!WriteGameDataFiles(folder))
            return false;
        // The built-in resource file again, now with the built-in skin's styles: their fields are
        // script fields, which only a running script program writes.
        if (!WriteBuiltinResources(root, true))
            return false;
    }
    return WriteObjects(root, "globalgamemanagers",
                        [&litShaderPathID, &apis, &root, &scenes](FileObjects& objects)
                        { return MakeGlobalManagers(objects, litShaderPathID, apis, true, root, scenes); });
}

bool WriteLevelOfGameObjects(const char* folder, const char* name, int32_t gameObjectCount)
{
    SK_REFUSE_IF(
        GetPersistentManagerInstance() == nullptr || gameObjectCount < 0, false,
        "Player data: a level of game objects needs the persistent manager and a count of at least 0");
    constexpr int32_t kChildrenPerRoot = 100;
    FileObjects objects;
    int64_t pathID = 1;
    GameObject* root = nullptr;
    bool made = true;
    for (int32_t i = 0; i < gameObjectCount && made; ++i)
    {
        const std::string label = "Object " + std::to_string(i);
        const bool isRoot = i % (kChildrenPerRoot + 1) == 0;
        GameObject* added = AddGameObject(label.c_str(), isRoot ? nullptr : root,
                                          Vector3f(float(i % (kChildrenPerRoot + 1)), 0, 0), objects, pathID);
        made = added != nullptr;
        if (isRoot)
            root = added;
    }
    const bool ok = made && WriteAndVerify(folder, name, objects);
    if (!made)
        Fail(std::string(name) + ": its objects cannot be made");
    DestroyObjects(objects);
    return ok;
}

bool PackPlayerDataArchive(const char* folder)
{
    const std::string root(folder);
    std::vector<dynamic_array<uint8_t>> contents;
    std::vector<ArchiveFileSource> sources;
    // The folder's files, and of the game data files those that were written.
    std::vector<const char*> names(std::begin(kPlayerDataFiles), std::end(kPlayerDataFiles));
    size_t gameFileCount = 0;
    const GameDataFile* gameFiles = GetGameDataFiles(gameFileCount);
    for (size_t i = 0; i < gameFileCount; ++i)
        if (FileExists(EngineString((root + "/" + gameFiles[i].name).c_str())))
            names.push_back(gameFiles[i].name);
    contents.reserve(names.size());
    for (const char* name : names)
    {
        contents.emplace_back(kMemTempAlloc);
        if (!ReadBytes(root + "/" + name, contents.back()))
        {
            Fail(root + "/" + name + ": cannot be read for the archive");
            return false;
        }
        sources.push_back({name, contents.back().data(), contents.back().size(), kNodeSerializedFile});
    }
    const std::string path = root + "/" + kPlayerDataArchiveName;
    if (!WriteArchiveFile(path.c_str(), sources.data(), sources.size()))
    {
        Fail(path + ": cannot be written");
        return false;
    }

    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    bool ok = reader->Initialize(path.c_str(), 0) == 0;
    if (!ok)
        Fail(path + ": cannot be read back");
    if (ok && reader->GetNodes().size() != sources.size())
    {
        Fail(path + ": holds " + std::to_string(reader->GetNodes().size()) + " files instead of " +
             std::to_string(sources.size()));
        ok = false;
    }
    for (size_t i = 0; ok && i < sources.size(); ++i)
    {
        const ArchiveNode& node = reader->GetNodes()[i];
        dynamic_array<uint8_t> read(kMemTempAlloc);
        read.resize_uninitialized(size_t(node.size));
        uint64_t count = 0;
        if (node.path != sources[i].path || node.size != sources[i].size ||
            (node.size != 0 &&
             (!reader->Read(node.offset, node.size, read.data(), &count) || count != node.size)) ||
            !std::equal(read.begin(), read.end(), contents[i].begin()))
        {
            Fail(path + ": " + sources[i].path + " does not read back as written");
            ok = false;
        }
    }
    if (ok)
        reader->CloseFile();
    reader->Release();
    return ok;
}

namespace
{

// A root game object with the components of the classes (after its Transform), all recorded.
GameObject* AddGameSceneObject(const char* name, const Vector3f& position,
                               const std::vector<const char*>& classes, FileObjects& objects, int64_t& pathID)
{
    GameObject* gameObject = AddGameObject(name, nullptr, position, objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    for (const char* className : classes)
    {
        Vexel::Component* added = AddComponentByName(*gameObject, className);
        if (added == nullptr)
        {
            Fail(std::string("the game scene's ") + name + " cannot have a " + className);
            return nullptr;
        }
        objects[pathID++] = added;
    }
    return gameObject;
}

// A child of `parent` that draws `mesh` with `material`, scaled to `scale`, recorded with its
// components.
GameObject* AddGameSceneDrawing(const char* name, GameObject& parent, const Vector3f& position,
                                const Vector3f& scale, Mesh* mesh, Material* material, FileObjects& objects,
                                int64_t& pathID)
{
    GameObject* gameObject = AddGameObject(name, &parent, position, objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    SetLocalScale(*gameObject->GetTransform(), scale);
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*gameObject, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Fail(std::string("the game scene's ") + name + " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    return gameObject;
}

// What the game scene shows: the lit cube's mesh, checker and forward-lit material drawn over the
// character's controller ("Body", the checker tinted orange; the ground beside the track is drawn by
// the track's chunks, kTrackSideGroundWidth, and behind the route's start by the ground's "Start
// Ground"), lit by the lit cube's directional light "Sun" and
// a dim flat ambient, seen by the camera pitched down towards the track under a sky-blue clear.
// The physics shapes stay as they are: the drawings are children without colliders. Nothing when
// the build has no shader or mesh classes.
// The character model under the player (WriteGameSceneLevel): its bones with the body material's
// boxes, and its legacy Animation with the model's clips, all recorded.
bool AddGameSceneModel(GameObject& player, Mesh* mesh, Material* body, FileObjects& objects, int64_t& pathID)
{
    if (Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the game scene's character model needs the animation classes");
        return false;
    }
    GameObject* model = AddGameObject(kGameSceneModel, &player, Vector3f(0, 0, 0), objects, pathID);
    GameObject* hips =
        model != nullptr ? AddGameObject("Hips", model, Vector3f(0, kGameSceneModelHipsHeight, 0), objects, pathID)
                         : nullptr;
    GameObject* spine = hips != nullptr ? AddGameObject("Spine", hips, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* head = spine != nullptr ? AddGameObject("Head", spine, Vector3f(0, 3.5f, 0), objects, pathID) : nullptr;
    if (head == nullptr ||
        AddGameSceneDrawing("Legs", *hips, Vector3f(0, -1.5f, 0), Vector3f(3, 3, 2), mesh, body, objects, pathID) ==
            nullptr ||
        AddGameSceneDrawing("Torso", *spine, Vector3f(0, 1.75f, 0), Vector3f(4, 3.5f, 2.5f), mesh, body, objects,
                            pathID) == nullptr ||
        AddGameSceneDrawing("Skull", *head, Vector3f(0, 1.2f, 0), Vector3f(2.4f, 2.4f, 2.4f), mesh, body, objects,
                            pathID) == nullptr)
        return false;
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*model, ClassID::Animation));
    const std::vector<AnimationClip*> clips = MakeGameSceneModelClips();
    if (animation == nullptr || clips.empty())
    {
        for (AnimationClip* clip : clips)
            DestroyObjectImmediate(clip);
        Fail("the game scene's character model cannot have its animation and clips");
        return false;
    }
    objects[pathID++] = animation;
    for (AnimationClip* clip : clips)
    {
        objects[pathID++] = clip;
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    animation->m_Animation = PPtr<AnimationClip>(clips.front()->GetInstanceID());
    animation->m_PlayAutomatically = false;
    return true;
}

QorvObject* AddSceneScriptInstance(GameObject& gameObject, const char* className, FileObjects& objects,
                                   int64_t& pathID);

// A child of the body template drawing through a skinned mesh renderer without bones, its mesh and
// material left to the character's model and outfit.
Vexel::Component* AddBodyPiece(const char* name, GameObject& body, const Vector3f& position, const Vector3f& scale,
                               FileObjects& objects, int64_t& pathID)
{
    GameObject* piece = AddGameObject(name, &body, position, objects, pathID);
    if (piece == nullptr)
        return nullptr;
    SetLocalScale(*piece->GetTransform(), scale);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponentByName(*piece, "SkinnedMeshRenderer"));
    if (renderer == nullptr)
    {
        Fail(std::string("the character body's ") + name + " cannot have a skinned mesh renderer");
        return nullptr;
    }
    objects[pathID++] = renderer;
    renderer->SetUpdateWhenOffscreen(true);
    return renderer;
}

// The player's body (kGameSceneCharacterBody): an inactive root that the player's rig instantiates as
// its body prefab, with the game's part map and outfit loader; the body renderer "Torso", part
// renderer 1 "Head" (the outfit's part mesh) and part renderer 2 "Legs" (the model's second mesh);
// slot 1 the board mount, moved from the player into the body. The rig then takes its board mount
// from the body it builds.
bool AddGameSceneCharacterBody(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    QorvClass* rigClass = GetCilManagerPtr() != nullptr
                              ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace,
                                                             "CharacterRig")
                              : nullptr;
    QorvObject* rig = nullptr;
    for (size_t i = 0; rigClass != nullptr && i < player.GetComponentCount(); ++i)
        if (player.GetComponentAtIndex(i).Is<CilBehaviour>())
            if (QorvObject* managed = static_cast<CilBehaviour&>(player.GetComponentAtIndex(i)).GetCachedScriptingObject();
                managed != nullptr && managed->klass == rigClass)
                rig = managed;
    Transform* mount = nullptr;
    Transform& playerTransform = *player.GetTransform();
    for (int32_t i = 0; i < int32_t(playerTransform.GetChildrenCount()); ++i)
        if (std::strcmp(playerTransform.GetChild(i).GetGameObject().GetName(), kGameSceneBoardMount) == 0)
            mount = &playerTransform.GetChild(i);
    if (rig == nullptr || mount == nullptr)
        // Without the game's classes the player keeps its box.
        return true;
    GameObject* body = AddGameObject(kGameSceneCharacterBody, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (body == nullptr)
        return false;
    Vexel::Component* torso =
        AddBodyPiece("Torso", *body, Vector3f(0, 5.25f, 0), Vector3f(4, 2.5f, 3), objects, pathID);
    Vexel::Component* head = AddBodyPiece("Head", *body, Vector3f(0, 7.25f, 0), Vector3f(2.4f, 1.5f, 2.4f), objects,
                                          pathID);
    Vexel::Component* legs =
        AddBodyPiece("Legs", *body, Vector3f(0, 2.0f, 0), Vector3f(3.2f, 4.0f, 3.0f), objects, pathID);
    QorvObject* map = AddSceneScriptInstance(*body, "CharacterPartsMap", objects, pathID);
    QorvObject* outfits = AddSceneScriptInstance(*body, "OutfitLoader", objects, pathID);
    if (torso == nullptr || head == nullptr || legs == nullptr || map == nullptr || outfits == nullptr)
        return false;
    SetParent(*mount, body->GetTransform(), kSetParentKeepLocal);
    QorvObject* managedMount = Scripting::GetOrCreateManagedObject(mount);
    QorvArray* slots = qorv::codegen::NewArray(managedMount->klass, kCharacterBodySlots);
    qorv::codegen::ArrayElement<QorvObject*>(slots, 0) = managedMount;
    QorvObject* managedTorso = Scripting::GetOrCreateManagedObject(torso);
    QorvArray* parts = qorv::codegen::NewArray(managedTorso->klass, kCharacterBodyPartRenderers);
    qorv::codegen::ArrayElement<QorvObject*>(parts, 0) = Scripting::GetOrCreateManagedObject(head);
    qorv::codegen::ArrayElement<QorvObject*>(parts, 1) = Scripting::GetOrCreateManagedObject(legs);
    body->SetActive(false);
    return SetObjectField(map, "bodyRenderer", managedTorso) &&
           SetObjectField(map, "slots", reinterpret_cast<QorvObject*>(slots)) &&
           SetObjectField(map, "partRenderers", reinterpret_cast<QorvObject*>(parts)) &&
           SetObjectField(map, "outfitLoader", outfits) &&
           SetObjectField(rig, "bodyPrefab", Scripting::GetOrCreateManagedObject(body)) &&
           SetObjectField(rig, "boardMount", nullptr);
}

bool AddGameSceneDrawings(Shader* litShader, GameObject& camera, GameObject& ground, GameObject& player,
                          GameObject& coin, bool characterModel, FileObjects& objects, int64_t& pathID)
{
    if (litShader == nullptr || Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return true;
    LitCubeScene scene;
    const bool made = MakeLitCubeScene(litShader, scene);
    // The scene's own cube and camera are not used.
    for (GameObject** unused : {&scene.cube, &scene.camera})
        if (*unused != nullptr)
        {
            DestroyObjectImmediate(*unused, true);
            *unused = nullptr;
        }
    Material* body = scene.material != nullptr ? Material::CreateMaterial(litShader, 0) : nullptr;
    for (Object* asset : {static_cast<Object*>(scene.mesh), static_cast<Object*>(scene.checker),
                          static_cast<Object*>(scene.material), static_cast<Object*>(body)})
        if (asset != nullptr)
            objects[pathID++] = asset;
    if (scene.light != nullptr)
    {
        objects[pathID++] = scene.light;
        for (size_t i = 0; i < scene.light->GetComponentCount(); ++i)
            objects[pathID++] = &scene.light->GetComponentAtIndex(i);
    }
    if (!made || body == nullptr)
        return false;
    body->SetName("Runner Diffuse");
    body->SetTexture(FastPropertyName("_MainTex").index, scene.checker);
    body->SetColor(FastPropertyName("_Color").index, ColorRGBAf(1.0f, 0.55f, 0.2f, 1.0f));
    if (RenderSettings* settings = MakeGameRenderSettings())
        objects[pathID++] = settings;
    Camera* view = camera.QueryComponent<Camera>();
    // Far enough for the theme's distant scenery.
    view->SetFar(1500.0f);
    view->SetClearFlags(Camera::kClearSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.45f, 0.65f, 0.9f, 1.0f));
    SetLocalRotation(*camera.GetTransform(), EulerToQuaternion(Vector3f(0.2f, 0.0f, 0.0f)));
    // Behind the route's start, where no chunk lies, the ground box draws the checker itself, a hair
    // below the chunks' side ground (which wins where the two meet) and in the same squares, its
    // last square ending at z = 0.
    const Vector3f groundPlace = ground.GetTransform()->GetLocalPosition();
    scene.material->SetTextureScaleAndOffset(
        FastPropertyName("_MainTex").index,
        Vector2f(kSceneStartGroundLength / (8.0f * kTrackSideGroundSquare),
                 kTrackSideGroundWidth / (8.0f * kTrackSideGroundSquare)),
        Vector2f(0, 0));
    if (AddGameSceneDrawing("Start Ground", ground,
                            Vector3f(0, -kTrackSurfaceLift, -groundPlace.z - kSceneStartGroundLength * 0.5f),
                            Vector3f(kTrackSideGroundWidth, 1, kSceneStartGroundLength), scene.mesh, scene.material,
                            objects, pathID) == nullptr)
        return false;
    // The coin's disc: a sphere flattened by the coin's scale, lit yellow.
    Mesh* disc = MakeSphereMesh(8, 16);
    Material* gold = MakeLitColourMaterial("Coin Gold", ColorRGBAf(1.0f, 0.85f, 0.1f, 1.0f), objects, pathID + 1,
                                           pathID + 2);
    if (disc == nullptr || gold == nullptr)
        return false;
    disc->SetName("Coin Disc");
    objects[pathID] = disc;
    pathID += 3;
    auto* discFilter = static_cast<MeshFilter*>(AddComponentByName(coin, "MeshFilter"));
    auto* discRenderer = static_cast<MeshRenderer*>(AddComponentByName(coin, "MeshRenderer"));
    if (discFilter == nullptr || discRenderer == nullptr)
        return false;
    objects[pathID++] = discFilter;
    objects[pathID++] = discRenderer;
    discFilter->SetSharedMesh(disc);
    discRenderer->SetMaterialCount(1);
    discRenderer->SetMaterial(PPtr<Material>(gold), 0);
    if (characterModel)
        return AddGameSceneModel(player, scene.mesh, body, objects, pathID);
    return AddGameSceneCharacterBody(player, objects, pathID);
}

// One box of a pursuer's figure: its bone (0 hips, 1 spine, 2 head), place, size and whether it
// takes the accent colour.
struct FigureBox
{
    const char* name;
    int32_t bone;
    Vector3f position;
    Vector3f scale;
    bool accent;
};

// The pursuer: a figure of the runner's height in a dark blue coat and a yellow cap, low enough
// that the camera behind it sees the runner over its cap.
const FigureBox kPursuerFigureBoxes[] = {
    {"Legs", 0, {0, -1.4f, 0}, {3.2f, 2.8f, 2.2f}, false},
    {"Torso", 1, {0, 1.7f, 0}, {4.2f, 3.4f, 2.6f}, false},
    {"Skull", 2, {0, 1.2f, 0}, {2.4f, 2.4f, 2.4f}, false},
    {"Cap", 2, {0, 2.6f, 0.3f}, {2.8f, 0.5f, 3.2f}, true},
};
// Its companion: a low, long dog beside it, brown with a yellow collar.
const FigureBox kCompanionFigureBoxes[] = {
    {"Legs", 0, {0, -0.8f, 0}, {2.2f, 1.6f, 4.4f}, false},
    {"Torso", 1, {0, 0.8f, 0}, {2.4f, 1.8f, 5.0f}, false},
    {"Skull", 2, {0, 0.6f, 0}, {1.8f, 1.8f, 2.2f}, false},
    {"Collar", 2, {0, -0.4f, -0.6f}, {2.0f, 0.5f, 0.6f}, true},
};

AnimationClip* FindClip(const std::vector<AnimationClip*>& clips, const char* name)
{
    for (AnimationClip* clip : clips)
        if (clip->GetName() == std::string(name))
            return clip;
    return nullptr;
}

// A figure under `parent`: the bones "Hips" (at hipsHeight) -> "Spine" -> "Head" with their boxes
// (drawn only with materials), and a legacy Animation holding the clips, playing `defaultClip`
// automatically. The clips are recorded with it.
GameObject* AddPursuerFigure(const char* name, GameObject& parent, const Vector3f& position, float hipsHeight,
                             const FigureBox* boxes, size_t boxCount, Mesh* mesh, Material* coat, Material* accent,
                             const std::vector<AnimationClip*>& clips, const char* defaultClip, FileObjects& objects,
                             int64_t& pathID)
{
    GameObject* figure = AddGameObject(name, &parent, position, objects, pathID);
    GameObject* hips =
        figure != nullptr ? AddGameObject("Hips", figure, Vector3f(0, hipsHeight, 0), objects, pathID) : nullptr;
    GameObject* spine = hips != nullptr ? AddGameObject("Spine", hips, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* head =
        spine != nullptr ? AddGameObject("Head", spine, Vector3f(0, hipsHeight * 0.9f, 0), objects, pathID) : nullptr;
    if (head == nullptr)
        return nullptr;
    GameObject* bones[3] = {hips, spine, head};
    for (size_t i = 0; i < boxCount && mesh != nullptr && coat != nullptr && accent != nullptr; ++i)
        if (AddGameSceneDrawing(boxes[i].name, *bones[boxes[i].bone], boxes[i].position, boxes[i].scale, mesh,
                                boxes[i].accent ? accent : coat, objects, pathID) == nullptr)
            return nullptr;
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*figure, ClassID::Animation));
    AnimationClip* playing = FindClip(clips, defaultClip);
    if (animation == nullptr || playing == nullptr)
    {
        Fail(std::string("the game scene's ") + name + " cannot have its animation and clips");
        return nullptr;
    }
    objects[pathID++] = animation;
    for (AnimationClip* clip : clips)
    {
        objects[pathID++] = clip;
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    animation->m_Animation = PPtr<AnimationClip>(playing->GetInstanceID());
    animation->m_PlayAutomatically = true;
    return figure;
}

// Sets the record's clip-array field to the named clips.
bool SetClipEntry(QorvObject* record, const char* field, const std::vector<AnimationClip*>& clips,
                  std::initializer_list<const char*> names)
{
    const QorvField* info = qorv::vm::Class::GetFieldFromName(record->klass, field);
    if (info == nullptr)
        return SetObjectField(record, field, nullptr);
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(info));
    QorvArray* entry = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(names.size()));
    int32_t i = 0;
    for (const char* name : names)
    {
        AnimationClip* clip = FindClip(clips, name);
        if (clip == nullptr)
        {
            Fail(std::string("the pursuer has no clip ") + name);
            return false;
        }
        qorv::codegen::ArrayElement<QorvObject*>(entry, i++) = Scripting::GetOrCreateManagedObject(clip);
    }
    return SetObjectField(record, field, reinterpret_cast<QorvObject*>(entry));
}

// The pursuer's animation set: per pair the pursuer's and the companion's clip of that pair.
QorvObject* MakePursuerAnimationSet(const std::vector<AnimationClip*>& chase, const std::vector<AnimationClip*>& dog)
{
    QorvObject* set = Construct(Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace,
                                                             "PursuerAnimationSet"));
    if (set == nullptr)
        return nullptr;
    const struct
    {
        const char* pair;
        const char* pursuerClip;
        const char* companionClip;
    } pairs[] = {{"start", "chaseStart", "dogStart"},        {"run", "chaseRun", "dogRun"},
                 {"jump", "chaseJump", "dogJump"},           {"delayed", "chaseLook", "dogLook"},
                 {"roll", "chaseRoll", "dogRoll"},           {"groundedA", "chaseLeanLeft", "dogLeanLeft"},
                 {"groundedB", "chaseLeanRight", "dogLeanRight"}, {"interrupt", "chaseStagger", "dogStagger"},
                 {"grab", "chaseGrab", "dogGrab"}};
    for (const auto& pair : pairs)
        if (!SetClipEntry(set, (std::string(pair.pair) + "Pursuer").c_str(), chase, {pair.pursuerClip}) ||
            !SetClipEntry(set, (std::string(pair.pair) + "Companion").c_str(), dog, {pair.companionClip}))
            return nullptr;
    return SetClipEntry(set, "appearPursuer", chase, {"chaseAppear"}) ? set : nullptr;
}

// A catch list of one move: the character's, the pursuer's and the companion's clips and its frames.
QorvObject* MakeCatchList(const QorvField* listField, AnimationClip* character, AnimationClip* chase,
                          AnimationClip* dog, float frames)
{
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(listField));
    QorvClass* moveClass = qorv::vm::Class::GetElementClass(arrayClass);
    QorvObject* move = Construct(moveClass);
    if (move == nullptr || character == nullptr || chase == nullptr || dog == nullptr ||
        !SetObjectField(move, "characterClip", Scripting::GetOrCreateManagedObject(character)) ||
        !SetObjectField(move, "pursuerClip", Scripting::GetOrCreateManagedObject(chase)) ||
        !SetObjectField(move, "companionClip", Scripting::GetOrCreateManagedObject(dog)) ||
        !SetValueField(move, "frames", &frames))
        return nullptr;
    QorvArray* list = qorv::codegen::NewArray(moveClass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(list, 0) = move;
    return reinterpret_cast<QorvObject*>(list);
}

// The pursuer behind the character (kGameScenePursuer): its "Body" holds the pursuer's figure
// ("Pursuer Model") and its companion's beside it ("Companion Model"), each with its Animation and
// clips (MakePursuerClips); the game's Skarrow.Pursuer gets the animation set, one slow and one fast
// catch move (with the character model's catch clips, recorded here) and the body as the child it
// shows and hides, and the placeholder "ChaseLoop" of `sounds` on a looping source of its own as its
// loop sound. It follows the character's height and lane at its distance. Without the game's
// classes at hand the script is stored by class name; without `litShader` the figures are not drawn.
bool AddGameScenePursuer(Shader* litShader, const std::vector<AudioClip*>& sounds, FileObjects& objects,
                         int64_t& pathID)
{
    GameObject* pursuer = AddGameSceneObject(kGameScenePursuer, Vector3f(0, 0, -10), {}, objects, pathID);
    GameObject* body = pursuer != nullptr ? AddGameObject("Body", pursuer, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    if (body == nullptr)
        return false;
    if (Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return AddSceneScript(*pursuer, "Pursuer", objects, pathID);
    Mesh* mesh = nullptr;
    Material* coat = nullptr;
    Material* accent = nullptr;
    Material* fur = nullptr;
    if (litShader != nullptr && Mesh::GetTypeStatic()->typeIndex != kUndefinedTypeIndex)
    {
        mesh = MakeCubeMesh();
        if (mesh == nullptr)
            return false;
        mesh->SetName("Pursuer Box");
        objects[pathID] = mesh;
        coat = MakeLitColourMaterial("Pursuer Coat", ColorRGBAf(0.18f, 0.22f, 0.5f, 1.0f), objects, pathID + 1,
                                     pathID + 2);
        accent = MakeLitColourMaterial("Pursuer Cap", ColorRGBAf(0.95f, 0.8f, 0.2f, 1.0f), objects, pathID + 3,
                                       pathID + 4);
        fur = MakeLitColourMaterial("Companion Fur", ColorRGBAf(0.55f, 0.35f, 0.15f, 1.0f), objects, pathID + 5,
                                    pathID + 6);
        pathID += 7;
    }
    const std::vector<AnimationClip*> chase = MakePursuerClips(PursuerFigure::Pursuer);
    const std::vector<AnimationClip*> dog = MakePursuerClips(PursuerFigure::Companion);
    const std::vector<AnimationClip*> caught = MakePursuerClips(PursuerFigure::CaughtCharacter);
    if (chase.empty() || dog.empty() || caught.size() != 2)
        return false;
    for (AnimationClip* clip : caught)
        objects[pathID++] = clip;
    if (AddPursuerFigure(kGameScenePursuerModel, *body, Vector3f(0, 0, 0), kPursuerHipsHeight, kPursuerFigureBoxes,
                         std::size(kPursuerFigureBoxes), mesh, coat, accent, chase, "chaseRun", objects,
                         pathID) == nullptr ||
        AddPursuerFigure(kGameSceneCompanionModel, *body, Vector3f(7, 0, -2), kPursuerCompanionHipsHeight,
                         kCompanionFigureBoxes, std::size(kCompanionFigureBoxes), mesh, fur, accent, dog, "dogRun",
                         objects, pathID) == nullptr)
        return false;
    QorvObject* script = AddSceneScriptInstance(*pursuer, "Pursuer", objects, pathID);
    if (script == nullptr)
        return GetCilManagerPtr() == nullptr ||
               Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "Pursuer") == nullptr;
    const QorvField* slowField = qorv::vm::Class::GetFieldFromName(script->klass, "catchesSlow");
    const QorvField* childrenField = qorv::vm::Class::GetFieldFromName(script->klass, "children");
    QorvObject* set = MakePursuerAnimationSet(chase, dog);
    if (slowField == nullptr || childrenField == nullptr || set == nullptr)
    {
        Fail("the game scene's pursuer cannot have its clips");
        return false;
    }
    QorvArray* children = qorv::codegen::NewArray(
        qorv::vm::Class::GetElementClass(qorv::vm::Class::FromType(qorv::vm::Field::GetType(childrenField))), 1);
    qorv::codegen::ArrayElement<QorvObject*>(children, 0) = Scripting::GetOrCreateManagedObject(body);
    // The loop sound: the placeholder steps on a looping source of the pursuer's own, which the
    // pursuer starts when it shows.
    AudioClip* loopClip = nullptr;
    for (AudioClip* clip : sounds)
        if (clip != nullptr && std::strcmp(clip->GetName(), "ChaseLoop") == 0)
            loopClip = clip;
    if (loopClip != nullptr)
    {
        auto* source = static_cast<AudioSource*>(AddComponentByName(*pursuer, "AudioSource"));
        if (source == nullptr)
        {
            Fail("the game scene's pursuer cannot have its loop sound");
            return false;
        }
        objects[pathID++] = source;
        source->SetAudioClip(loopClip);
        source->SetLoop(true);
        source->SetPlayOnAwake(false);
        if (!SetObjectField(script, "loopSound", Scripting::GetOrCreateManagedObject(source)))
            return false;
    }
    return SetObjectField(script, "animationSet", set) &&
           SetObjectField(script, "catchesSlow",
                          MakeCatchList(slowField, caught[0], FindClip(chase, "chaseCatchSlow"),
                                        FindClip(dog, "dogCatchSlow"), 30.0f)) &&
           SetObjectField(script, "catchesFast",
                          MakeCatchList(slowField, caught[1], FindClip(chase, "chaseCatchFast"),
                                        FindClip(dog, "dogCatchFast"), 20.0f)) &&
           SetObjectField(script, "children", reinterpret_cast<QorvObject*>(children)) &&
           SetObjectField(script, "afterAppearClip",
                          reinterpret_cast<QorvObject*>(qorv::codegen::NewString("chaseRun")));
}

// The character model's prop-holder prefab (kGameScenePropHolder): an inactive root with its prop
// ("Prop") and second prop ("Second Prop", off), an Animation of the three mode clips
// (MakePropHolderClips) and the game's Skarrow.PropHolder, whose particle effect is the inactive
// root kGameScenePropEffect with one particle system. Nothing drawn: the props are empty. Null on
// failure (logged); without the game's classes at hand the holder carries no script.
GameObject* AddGameScenePropHolder(FileObjects& objects, int64_t& pathID)
{
    GameObject* effect = AddGameObject(kGameScenePropEffect, nullptr, Vector3f(0, 0, 0), objects, pathID);
    GameObject* holder = AddGameObject(kGameScenePropHolder, nullptr, Vector3f(0, 0, 0), objects, pathID);
    GameObject* prop = holder != nullptr ? AddGameObject("Prop", holder, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* second =
        holder != nullptr ? AddGameObject("Second Prop", holder, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    if (effect == nullptr || prop == nullptr || second == nullptr ||
        DataBuilderObjects::AddParticleSystem(*effect, objects, pathID) == nullptr)
    {
        Fail("the game scene's prop holder cannot be made");
        return nullptr;
    }
    effect->SetActive(false);
    second->SetActive(false);
    holder->SetActive(false);
    if (Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return holder;
    const std::vector<AnimationClip*> clips = MakePropHolderClips();
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*holder, ClassID::Animation));
    if (clips.size() != 3 || animation == nullptr)
    {
        Fail("the game scene's prop holder cannot have its animation and clips");
        return nullptr;
    }
    objects[pathID++] = animation;
    for (AnimationClip* clip : clips)
    {
        objects[pathID++] = clip;
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    animation->m_PlayAutomatically = false;
    QorvObject* script = AddSceneScriptInstance(*holder, "PropHolder", objects, pathID);
    if (script == nullptr)
        return GetCilManagerPtr() == nullptr ||
                       Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "PropHolder") ==
                           nullptr
                   ? holder
                   : nullptr;
    QorvString* first = qorv::codegen::NewString(clips[0]->GetName());
    QorvArray* names = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(first)->klass, 3);
    for (size_t i = 0; i < clips.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, int32_t(i)) = qorv::codegen::NewString(clips[i]->GetName());
    if (!SetObjectField(script, "prop", Scripting::GetOrCreateManagedObject(prop)) ||
        !SetObjectField(script, "secondProp", Scripting::GetOrCreateManagedObject(second)) ||
        !SetObjectField(script, "animation", Scripting::GetOrCreateManagedObject(animation)) ||
        !SetObjectField(script, "modeClips", reinterpret_cast<QorvObject*>(names)) ||
        !SetObjectField(script, "effectPrefab", Scripting::GetOrCreateManagedObject(effect)))
    {
        Fail("the game scene's prop holder cannot have its fields");
        return nullptr;
    }
    return holder;
}

// AddSceneScript for a script whose fields the scene sets: its managed instance, null when the
// game's class is not at hand (then the script is stored by class name) or it cannot be added.
QorvObject* AddSceneScriptInstance(GameObject& gameObject, const char* className, FileObjects& objects,
                                   int64_t& pathID)
{
    QorvClass* klass = GetCilManagerPtr() != nullptr
                           ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className)
                           : nullptr;
    if (klass == nullptr)
        return AddGameScript(gameObject, className, objects, pathID) ? nullptr : nullptr;
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    QorvObject* added = script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
    if (added == nullptr)
        Fail(std::string("the game scene cannot hold a ") + className);
    return added;
}

// The coin manager and the coins' pooled prefab (kGameSceneCoin): an inactive root on the layer
// "Coin" with a trigger box as large as its disc and the game's Skarrow.Coin; its drawing (a
// flattened yellow sphere on the root itself, which the coin shows and hides) comes with the scene's
// other drawings. Without the game's classes at hand the manager is stored by class name.
GameObject* AddGameSceneCoins(GameObject& holder, FileObjects& objects, int64_t& pathID)
{
    GameObject* coin = AddGameObject(kGameSceneCoin, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (coin == nullptr)
        return nullptr;
    SetLocalScale(*coin->GetTransform(), Vector3f(kGameSceneCoinSize[0], kGameSceneCoinSize[1], kGameSceneCoinSize[2]));
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*coin, "BoxCollider"));
    if (box == nullptr)
    {
        Fail("the game scene's coin cannot have a box collider");
        return nullptr;
    }
    objects[pathID++] = box;
    box->SetSize(Vector3f(1, 1, 1));
    box->SetIsTrigger(true);
    for (const GameLayer& entry : kGameLayers)
        if (std::strcmp(entry.name, "Coin") == 0)
            coin->SetLayer(uint32_t(entry.number));
    coin->SetActive(false);
    if (!AddSceneScript(*coin, "Coin", objects, pathID))
        return nullptr;
    QorvObject* manager = AddSceneScriptInstance(holder, "CoinManager", objects, pathID);
    if (manager != nullptr &&
        !SetObjectField(manager, "coinPrefab", Scripting::GetOrCreateManagedObject(coin->GetTransform())))
        return nullptr;
    return coin;
}

// The session's running ride, when stored with its fields, gets a camera record of the usage
// kGameSceneCameraUsage (the record's defaults otherwise), which the follow camera goes by while
// the ride is current. Nothing when the ride is stored by class name.
bool SetRideCameraRecord(GameObject& session)
{
    if (GetCilManagerPtr() == nullptr)
        return true;
    QorvClass* rideClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "RunningRide");
    QorvClass* recordClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CameraData");
    QorvObject* ride = nullptr;
    for (size_t i = 0; rideClass != nullptr && i < session.GetComponentCount() && ride == nullptr; ++i)
        if (auto* behaviour = dynamic_cast<CilBehaviour*>(&session.GetComponentAtIndex(i)))
            if (QorvObject* instance = behaviour->GetCachedScriptingObject();
                instance != nullptr && instance->klass == rideClass)
                ride = instance;
    if (ride == nullptr)
        return true;
    QorvObject* record = recordClass != nullptr ? Construct(recordClass) : nullptr;
    if (record == nullptr || !SetIntField(record, "usage", kGameSceneCameraUsage) ||
        !SetObjectField(ride, "cameraData", record))
    {
        Fail("the game scene's running ride cannot carry its camera record");
        return false;
    }
    return true;
}

// The character's body sensor (kGameSceneBodySensor): a kinematic trigger box on the character's
// layer around the body, a unit above the ground (the floors never touch it) and deeper than the
// controller's capsule with its skin, so that an obstacle the capsule stops at is inside it. The
// sensor's script is added with the scene's other scripts, after the character's: it wakes first,
// and the character's Awake finds it.
GameObject* AddGameSceneBodySensor(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    GameObject* sensor = AddGameObject(kGameSceneBodySensor, &player,
                                       Vector3f(kGameSceneBodySensorCentre[0], kGameSceneBodySensorCentre[1],
                                                kGameSceneBodySensorCentre[2]),
                                       objects, pathID);
    if (sensor == nullptr)
        return nullptr;
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*sensor, "BoxCollider"));
    auto* body = static_cast<Rigidbody*>(AddComponentByName(*sensor, "Rigidbody"));
    if (box == nullptr || body == nullptr)
    {
        Fail("the game scene's body sensor cannot have a box collider and a rigid body");
        return nullptr;
    }
    objects[pathID++] = box;
    objects[pathID++] = body;
    box->SetSize(Vector3f(kGameSceneBodySensorSize[0], kGameSceneBodySensorSize[1], kGameSceneBodySensorSize[2]));
    box->SetIsTrigger(true);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    for (GameObject* layered : {&player, sensor})
        for (const GameLayer& entry : kGameLayers)
            if (std::strcmp(entry.name, "Character") == 0)
                layered->SetLayer(uint32_t(entry.number));
    return sensor;
}

// The run trace; outside automated runs it gives a profile without a running word
// kGameSceneDailyWord, so that the run's track carries the word's letters, and keeps the event
// pickups of the mystery power-up and the super mystery box on; the profile holds
// kGameSceneHeadstarts headstarts for the in-run button.
bool AddRunTrace(GameObject& session, bool automatedRun, FileObjects& objects, int64_t& pathID)
{
    // Without the game's classes at hand the trace is stored by class name, without a word.
    const bool classAtHand =
        GetCilManagerPtr() != nullptr &&
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "RunTrace") != nullptr;
    if (automatedRun || !classAtHand)
        return AddSceneScript(session, "RunTrace", objects, pathID);
    QorvObject* trace = AddSceneScriptInstance(session, "RunTrace", objects, pathID);
    const bool eventPickups = true;
    return trace != nullptr && SetIntField(trace, "headstarts", kGameSceneHeadstarts) &&
           SetObjectField(trace, "dailyWord",
                          reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kGameSceneDailyWord))) &&
           SetValueField(trace, "eventPickups", &eventPickups);
}

// The hint the track's hint triggers play, inactive below the main camera until one does.
bool AddGameSceneTrackHint(GameObject& camera, FileObjects& objects, int64_t& pathID)
{
    GameObject* hint = AddGameObject(kGameSceneTrackHint, &camera, Vector3f(0, 0, 20), objects, pathID);
    if (hint == nullptr)
        return false;
    hint->SetActive(false);
    return true;
}

// The character model's script on the player, with the prop-holder prefab it instantiates at its
// set-up (AddGameScenePropHolder); stored by class name without the game's classes at hand.
bool AddGameSceneModelScript(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    GameObject* holder = AddGameScenePropHolder(objects, pathID);
    if (holder == nullptr)
        return false;
    QorvObject* model = AddSceneScriptInstance(player, "CharacterModel", objects, pathID);
    if (model == nullptr)
        return GetCilManagerPtr() == nullptr ||
               Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CharacterModel") == nullptr;
    return SetObjectField(model, "propHolderPrefab", Scripting::GetOrCreateManagedObject(holder));
}

bool MakeGameScene(Shader* litShader, bool characterModel, bool automatedRun, const std::vector<AudioClip*>& sounds,
                   FileObjects& objects)
{
    if (CilScript::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        CilBehaviour::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the game scene needs the scripting bridge");
        return false;
    }
    int64_t pathID = 1;
    GameObject* camera =
        AddGameSceneObject(kGameSceneCamera, Vector3f(0, 30, -40), {"Camera"}, objects, pathID);
    GameObject* ground =
        AddGameSceneObject("Ground", Vector3f(0, -0.5f, 3900), {"BoxCollider"}, objects, pathID);
    GameObject* player =
        AddGameSceneObject("Player", Vector3f(0, 0, 0), {"CharacterController"}, objects, pathID);
    GameObject* input = AddGameSceneObject("InputManager", Vector3f(0, 0, 0), {}, objects, pathID);
    GameObject* session = AddGameSceneObject("Session", Vector3f(0, 0, 0), {}, objects, pathID);
    if (camera == nullptr || ground == nullptr || player == nullptr || input == nullptr || session == nullptr)
        return false;
    // The game's main camera (Camera.main): the theme manager gives it the theme's sky, the moving
    // obstacles' sound manager steps them by it.
    camera->SetTag(TagManager::kMainCamera);
    // The character's colliders carry the tag the track's triggers look for.
    player->SetTag(TagManager::kPlayer);
    ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 8000));
    CharacterController* controller = player->QueryComponent<CharacterController>();
    controller->SetHeight(8.0f);
    controller->SetRadius(2.0f);
    controller->SetCenter(Vector3f(0, 4, 0));
    GameObject* sensor = AddGameSceneBodySensor(*player, objects, pathID);
    GameObject* coinHolder = AddGameSceneObject("CoinManager", Vector3f(0, 0, 0), {}, objects, pathID);
    GameObject* coin = coinHolder != nullptr ? AddGameSceneCoins(*coinHolder, objects, pathID) : nullptr;
    if (sensor == nullptr || coin == nullptr)
        return false;
    // The far world of the theme: its background layers, distant scenery and transition gates; the
    // environment zones the theme's blocks give the shaders.
    for (const char* far :
         {"EnvironmentBackground", "DistantScenery", "EnvironmentTransitionSpawner", "EnvironmentZoneDriver"})
    {
        GameObject* holder = AddGameSceneObject(far, Vector3f(0, 0, 0), {}, objects, pathID);
        if (holder == nullptr || !AddSceneScript(*holder, far, objects, pathID))
            return false;
    }
    // The theme and its manager lie after every other object of the scene: the manager wakes
    // first and the far world finds the theme applied. The theme's drawings need the shaders.
    if (litShader != nullptr && !AddSceneTheme(objects, kGameSceneThemeScriptPathID, kGameSceneThemePathID))
        return false;
    // Script behaviours of a level wake in descending path id order: the camera's and the input
    // manager's first, then the character, then the session, which finds them awake.
    // The run trace starts before the automated run manager: it seeds the session's generator
    // before the manager's start lays the route again.
    return AddSceneScript(*session, "RunningRide", objects, pathID) &&
           AddSceneScript(*session, "BoardController", objects, pathID) &&
           AddSceneScript(*session, "GameSession", objects, pathID) &&
           (!automatedRun || AddSceneScript(*session, "AutomatedRunManager", objects, pathID)) &&
           AddRunTrace(*session, automatedRun, objects, pathID) &&
           (!characterModel || AddSceneScript(*session, "CharacterModelTrace", objects, pathID)) &&
           AddSceneScript(*player, "Character", objects, pathID) &&
           AddSceneScript(*sensor, "CollisionSensor", objects, pathID) &&
           (!characterModel || AddGameSceneModelScript(*player, objects, pathID)) &&
           AddSceneScript(*input, "InputManager", objects, pathID) &&
           AddSceneScript(*camera, "GameCamera", objects, pathID) && SetRideCameraRecord(*session) &&
           AddGameScenePowerups(*player, objects, pathID) &&
           AddGameSceneHud(*camera, objects, pathID) && AddGameSceneHudPauseButton(objects, pathID) &&
           AddGameSceneDrawings(litShader, *camera, *ground, *player, *coin, characterModel, objects,
                                pathID) &&
           AddGameSceneScreens(*camera, objects, pathID) &&
           AddSceneScript(*session, "ReviveSequence", objects, pathID) && AddGameScenePursuer(litShader, sounds, objects, pathID) &&
           AddGameSceneAudio(sounds, objects, pathID) &&
           AddGameSceneCharacterSounds(*player, sounds, objects, pathID) &&
           AddGameSceneTrackHint(*camera, objects, pathID) &&
           // The word hunt fetches the daily word at start; a build without a word service notes
           // that once in the log and asks nothing.
           AddSceneScript(*session, "WordHunt", objects, pathID) &&
           // The camera's culled layer: every layer keeps the far plane until the quality settings
           // give the scenery layer a distance.
           AddSceneScript(*camera, "LayerCullDistance", objects, pathID) &&
           // The game's start-up lies last and wakes first: the game's services are started, and
           // the frame rate of 60 set, before the run's behaviours start. The automated run's
           // scenarios are timed on the player's first frame rate and start no services.
           (automatedRun || AddGameBootstrapObject(objects, pathID));
}

// The folder's "sharedassets0.assets" open under its name while the game scene is written and
// checked, so that the scene's references to the placeholder sounds are written as references into
// that file; closed again at the end, with the sounds read from it here.
class OpenSharedSounds
{
public:
    explicit OpenSharedSounds(const std::string& folder)
    {
        if (AudioClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
            return;
        PersistentManager& manager = *GetPersistentManagerInstance();
        manager.UnloadStream(kSharedSoundsFile, true);
        const std::string path = folder + "/" + kSharedSoundsFile;
        m_Open = manager.LoadExternalStream(kSharedSoundsFile, path.c_str(), 0);
        if (!m_Open)
            return;
        for (size_t i = 0; i < std::size(kPlaceholderSounds); ++i)
        {
            const int64_t pathID = kFirstPlaceholderSoundPathID + int64_t(i);
            if (manager.GetSerializedType(kSharedSoundsFile, pathID) != AudioClip::GetTypeStatic())
                continue;
            const int32_t id = manager.GetInstanceIDFromPathAndLocalIdentifier(kSharedSoundsFile, pathID);
            const bool alive = Object::IDToPointer(id) != nullptr;
            if (AudioClip* clip = PPtr<AudioClip>(id).Dereference())
            {
                if (!alive)
                    m_Read.push_back(id);
                m_Sounds.push_back(clip);
            }
        }
    }
    ~OpenSharedSounds()
    {
        for (int32_t id : m_Read)
            if (Object* object = Object::IDToPointer(id))
                Object::DeleteObjectInternal(object);
        if (m_Open)
            GetPersistentManagerInstance()->UnloadStream(kSharedSoundsFile, true);
    }
    OpenSharedSounds(const OpenSharedSounds&) = delete;
    OpenSharedSounds& operator=(const OpenSharedSounds&) = delete;
    const std::vector<AudioClip*>& Sounds() const { return m_Sounds; }

private:
    static constexpr const char* kSharedSoundsFile = "sharedassets0.assets";
    bool m_Open = false;
    std::vector<AudioClip*> m_Sounds;
    std::vector<int32_t> m_Read;
};
} // namespace

bool WriteGameSceneLevel(const char* folder, const char* name, bool characterModel, bool automatedRun)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the game scene needs the persistent manager");
    // The scene's scripts are stored with their fields, which takes the game's classes.
    const GameScriptsScope scripts;
    // The audio manager's clips are the placeholder sounds of the first level's shared assets.
    const OpenSharedSounds sounds(folder);
    if (Shader::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return WriteObjects(folder, name, [characterModel, automatedRun, &sounds](FileObjects& objects)
                            { return MakeGameScene(nullptr, characterModel, automatedRun, sounds.Sounds(), objects); });
    OpenManagersFile managers(folder);
    // The script mapper of the file names the shaders the scene's materials are made of.
    const ManagersFileShaders shaders(managers);
    Shader* lit = managers.FindEngineShader(kLitCubeShaderName);
    if (lit == nullptr)
        SK_LOG_WARNING((std::string("Player data: ") + folder + "/" + kGlobalGameManagersFile + " has no \"" +
                        kLitCubeShaderName + "\" shader; the game scene is written without its drawings")
                           .c_str());
    return WriteObjects(folder, name, [lit, characterModel, automatedRun, &sounds](FileObjects& objects)
                        { return MakeGameScene(lit, characterModel, automatedRun, sounds.Sounds(), objects); });
}

bool DataBuilderObjects::WriteFirstSharedAssets(const char* folder, const std::vector<Object*>& alsoPreloaded)
{
    return WriteAssetsFile(folder, "sharedassets0.assets", false, true, alsoPreloaded);
}

bool WriteGameScenes(const char* folder, bool characterModel, bool automatedRun)
{
    {
        // The loading screen's text material is made of the player's text shader; its scripts
        // are stored with their fields, which takes the game's classes (before the managers file,
        // whose scripting manager is not the builder's).
        const GameScriptsScope scripts;
        OpenManagersFile managers(folder);
        const ManagersFileShaders shaders(managers);
        if (!WriteLoadingSceneLevel(folder, "level0"))
            return false;
    }
    return WriteGameSceneLevel(folder, "level1", characterModel, automatedRun);
}

// --- The GI test scene ---------------------------------------------------------------------------

bool WriteGISceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the GI test scene needs the persistent manager");
    OpenManagersFile managers(folder);
    const ManagersFileShaders shaders(managers);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* lit = mapper != nullptr ? mapper->FindShader(kLitCubeShaderName) : nullptr;
    if (lit == nullptr)
    {
        Fail("the GI test scene needs the forward-lit shader");
        return false;
    }
    return WriteObjects(
        folder, name,
        [folder, lit](FileObjects& objects)
        {
            auto* lightmaps = Make<LightmapSettings>();
            auto* render = Make<RenderSettings>();
            if (lightmaps == nullptr || render == nullptr)
                return false;
            int64_t pathID = 1;
            objects[pathID++] = lightmaps;
            objects[pathID++] = render;
            render->m_AmbientMode = kGITestAmbientMode;
            render->m_AmbientSkyColor = kGITestSkyColour;
            GITestScene scene;
            if (!MakeGITestScene(lit, EngineString(GIFolderOfLevel(folder, 0).c_str()), *lightmaps, scene))
                return false;
            for (Object* asset : {static_cast<Object*>(scene.white), static_cast<Object*>(scene.probes)})
                if (asset != nullptr)
                    objects[pathID++] = asset;
            for (Object* asset : scene.meshes)
                objects[pathID++] = asset;
            for (Object* asset : scene.materials)
                objects[pathID++] = asset;
            for (GameObject* gameObject : scene.objects)
            {
                objects[pathID++] = gameObject;
                for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                    objects[pathID++] = &gameObject->GetComponentAtIndex(i);
            }
            return true;
        });
}

bool WriteParticleSceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the particle scene needs the persistent manager");
    OpenManagersFile managers(folder);
    const ManagersFileShaders shaders(managers);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* lit = mapper != nullptr ? mapper->FindShader(kLitCubeShaderName) : nullptr;
    Shader* particles = mapper != nullptr ? mapper->FindShader(kParticleShaderName) : nullptr;
    if (lit == nullptr || particles == nullptr)
    {
        Fail("the particle scene needs the forward-lit and the particle shader");
        return false;
    }
    return WriteObjects(folder, name,
                        [lit, particles](FileObjects& objects)
                        {
                            int64_t pathID = 1;
                            if (!AddLitCubeScene(lit, objects, pathID))
                                return false;
                            ParticleFountain fountain;
                            if (!MakeParticleFountain(particles, 1, 1, fountain))
                                return false;
                            objects[pathID++] = fountain.sheet;
                            objects[pathID++] = fountain.material;
                            objects[pathID++] = fountain.fountain;
                            for (size_t i = 0; i < fountain.fountain->GetComponentCount(); ++i)
                                objects[pathID++] = &fountain.fountain->GetComponentAtIndex(i);
                            return true;
                        });
}

std::string GIFolderOfLevel(const char* folder, int32_t buildIndex)
{
    const char* scene = buildIndex >= 0 && size_t(buildIndex) < std::size(kPlayerDataScenes)
                            ? kPlayerDataScenes[buildIndex]
                            : "";
    return std::string(folder) + "/" + GIFolderForScenePath(EngineString(scene)).c_str();
}

// --- The UI event scene --------------------------------------------------------------------------

namespace
{
// A game object under the parent with the native components of the classes and the game's scripts
// (in that order, after its Transform), all recorded.
GameObject* AddUIEventObject(const char* name, GameObject* parent, const Vector3f& position,
                             const std::vector<const char*>& classes, const std::vector<const char*>& scripts,
                             FileObjects& objects, int64_t& pathID)
{
    GameObject* gameObject = AddGameObject(name, parent, position, objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    for (const char* className : classes)
    {
        Vexel::Component* added = AddComponentByName(*gameObject, className);
        if (added == nullptr)
        {
            Fail(std::string("the UI event scene's ") + name + " cannot have a " + className);
            return nullptr;
        }
        objects[pathID++] = added;
    }
    for (const char* script : scripts)
        if (!AddGameScript(*gameObject, script, objects, pathID))
            return nullptr;
    return gameObject;
}

bool MakeUIEventScene(FileObjects& objects)
{
    if (CilScript::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        CilBehaviour::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the UI event scene needs the scripting bridge and the physics classes");
        return false;
    }
    int64_t pathID = 1;
    GameObject* root = AddUIEventObject(kUIEventSceneRoot, nullptr, Vector3f(0, 0, 0), {}, {"UIRoot"}, objects, pathID);
    GameObject* camera = root != nullptr ? AddUIEventObject("Camera", nullptr, Vector3f(0, 0, -1), {"Camera"},
                                                            {"UICamera"}, objects, pathID)
                                         : nullptr;
    GameObject* panel =
        root != nullptr ? AddUIEventObject("Panel", root, Vector3f(0, 0, 0), {}, {"UIPanel"}, objects, pathID) : nullptr;
    if (camera == nullptr || panel == nullptr)
        return false;
    // The root scales its children to one unit per screen pixel, two world units the screen's
    // height, which the camera sees. It is a root of its own: a camera's view follows the scale
    // of its transform, so one under the scaled root would see a single pixel.
    Camera* view = camera->QueryComponent<Camera>();
    view->SetOrthographic(true);
    view->SetOrthographicSize(1.0f);
    view->SetNear(-10.0f);
    view->SetFar(10.0f);
    view->SetClearFlags(Camera::kClearSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f));
    for (const UIEventSceneButton& button : kUIEventSceneButtons)
    {
        GameObject* made = AddUIEventObject(button.name, panel, Vector3f(button.x, 0, 0), {"BoxCollider"},
                                            {"UIEventTrace"}, objects, pathID);
        if (made == nullptr)
            return false;
        made->QueryComponent<BoxCollider>()->SetSize(Vector3f(kUIEventSceneButtonWidth, kUIEventSceneButtonHeight, 1));
    }
    return true;
}
} // namespace

bool WriteUIEventSceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the UI event scene needs the persistent manager");
    return WriteObjects(folder, name, &MakeUIEventScene);
}

// --- The track's chunk prefabs -------------------------------------------------------------------

namespace
{



// A box collider child on the named layer of kGameLayers.
GameObject* AddTrackBox(const char* name, const char* layer, GameObject& parent, const Vector3f& position,
                        const Vector3f& size, FileObjects& objects, int64_t& pathID)
{
    GameObject* gameObject = AddGameObject(name, &parent, position, objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    for (const GameLayer& entry : kGameLayers)
        if (std::strcmp(entry.name, layer) == 0)
            gameObject->SetLayer(uint32_t(entry.number));
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"));
    if (box == nullptr)
        return nullptr;
    objects[pathID++] = box;
    box->SetSize(size);
    return gameObject;
}

// The cube mesh and the materials of the chunks' drawings (materials and textures in pairs: the
// obstacles', then one per chunk).
constexpr int64_t kTrackCubePathID = 7;
constexpr int64_t kTrackMaterialPathID = 900;
// The side ground's checker texture, then its material per chunk.
constexpr int64_t kTrackSideGroundPathID = 930;

bool MakeTrackPrefabs(FileObjects& objects)
{
    QorvClass* chunkClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "Chunk");
    if (chunkClass == nullptr || GetCilManagerPtr() == nullptr ||
        BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the track prefabs need the game's script classes, the scripting manager and the physics classes");
        return false;
    }
    CilScript* chunkScript = AddResolvedGameScript(chunkClass, objects, 1);
    QorvClass* pointClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "PickupSpawnPoint");
    QorvClass* trackClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "TrackObject");
    CilScript* pointScript = pointClass != nullptr ? AddResolvedGameScript(pointClass, objects, 2) : nullptr;
    CilScript* trackScript = trackClass != nullptr ? AddResolvedGameScript(trackClass, objects, 3) : nullptr;
    if (chunkScript == nullptr || pointScript == nullptr || trackScript == nullptr)
        return false;
    // The drawings, where the engine has the forward-lit shader: one cube mesh, a material per chunk
    // and the obstacles' red.
    Mesh* cube = MakeCubeMesh();
    if (cube == nullptr)
        return false;
    cube->SetName("Track Box");
    objects[kTrackCubePathID] = cube;
    DataBuilderObjects::TrackContentMaker content{objects};
    if (!content.Begin(cube) || !content.MakeSharedPrefabs())
        return false;
    Material* obstacleMaterial = MakeLitColourMaterial("Track Obstacle", ColorRGBAf(0.8f, 0.22f, 0.16f, 1.0f),
                                                       objects, kTrackMaterialPathID, kTrackMaterialPathID + 1);
    // The ground beside the track: one checker texture, a material per chunk length.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* lit = mapper != nullptr ? mapper->FindShader(kLitCubeShaderName) : nullptr;
    Texture2D* checker = lit != nullptr ? MakeCheckerTexture() : nullptr;
    if (checker != nullptr)
        objects[kTrackSideGroundPathID] = checker;
    std::vector<QorvObject*> chunks;
    for (const TrackChunkPrefab& prefab : kTrackChunkPrefabs)
    {
        const size_t entry = chunks.size();
        const float* colour = kTrackChunkColours[entry];
        const int64_t materialPathID = kTrackMaterialPathID + 2 * int64_t(entry + 1);
        Material* groundMaterial =
            MakeLitColourMaterial(("Track Chunk" + std::to_string(prefab.blocks)).c_str(),
                                  ColorRGBAf(colour[0], colour[1], colour[2], 1.0f), objects, materialPathID,
                                  materialPathID + 1);
        int64_t pathID = prefab.pathID;
        const std::string name = "Chunk" + std::to_string(prefab.blocks);
        GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr)
            return false;
        // The chunk's component lies after the content whose selectors it lists.
        QorvObject* chunk = AddScriptComponent(*root, *chunkScript, objects, prefab.pathID + 9000);
        if (chunk == nullptr || !SetIntField(chunk, "id", prefab.id) || !SetIntField(chunk, "numBlocks", prefab.blocks))
            return false;
        chunks.push_back(chunk);
        // The script woke on the active object and made its run-time children (a chunk's
        // environment root): they are made again by every instance and are no part of the prefab.
        Transform* rootTransform = root->GetTransform();
        while (rootTransform->GetChildrenCount() > 0)
            DestroyObjectImmediate(rootTransform->GetChild(0).GetGameObjectPtr(), true);
        const float length = float(prefab.blocks) * 90.0f;
        GameObject* ground = AddTrackBox("Ground", "Ground", *root, Vector3f(0, -0.5f, length * 0.5f),
                                         Vector3f(60, 1, length), objects, pathID);
        if (ground == nullptr ||
            (groundMaterial != nullptr &&
             AddGameSceneDrawing("Ground Surface", *ground, Vector3f(0, kTrackSurfaceLift, 0),
                                 Vector3f(60, 1, length), cube, groundMaterial, objects, pathID) == nullptr))
            return false;
        if (checker != nullptr)
        {
            // The cube's top face runs its first texture coordinate along z and its second along x;
            // the checker holds 8 squares a repeat.
            Material* side = Material::CreateMaterial(lit, 0);
            if (side == nullptr)
                return false;
            side->SetName(("Side Ground" + std::to_string(prefab.blocks)).c_str());
            side->SetTexture(FastPropertyName("_MainTex").index, checker);
            side->SetTextureScaleAndOffset(
                FastPropertyName("_MainTex").index,
                Vector2f(length / (8.0f * kTrackSideGroundSquare), kTrackSideGroundWidth / (8.0f * kTrackSideGroundSquare)),
                Vector2f(0, 0));
            objects[kTrackSideGroundPathID + 1 + int64_t(entry)] = side;
            if (AddGameSceneDrawing("Side Ground", *ground, Vector3f(0, 0, 0),
                                    Vector3f(kTrackSideGroundWidth, 1, length), cube, side, objects, pathID) == nullptr)
                return false;
        }
        if (prefab.blocks > 1)
        {
            GameObject* obstacle = AddTrackBox("Obstacle", "Obstacle", *root, Vector3f(20, 5, length * 0.5f),
                                               Vector3f(10, 10, 10), objects, pathID);
            if (obstacle == nullptr ||
                (obstacleMaterial != nullptr &&
                 AddGameSceneDrawing("Obstacle Surface", *obstacle, Vector3f(0, 0, 0), Vector3f(10, 10, 10), cube,
                                     obstacleMaterial, objects, pathID) == nullptr))
                return false;
        }
        int64_t pointPathID = prefab.pathID + 5000;
        for (int32_t block = 0; block < prefab.blocks; ++block)
        {
            const float lane = float((block + prefab.id) % 3 - 1) * 20.0f;
            const std::string pointName = "PickupPoint" + std::to_string(block);
            GameObject* point = AddGameObject(pointName.c_str(), root, Vector3f(lane, 2, float(block) * 90.0f + 45.0f),
                                              objects, pointPathID);
            if (point == nullptr ||
                AddPickupSpawnPoint(*point, *trackScript, *pointScript, objects, pointPathID) == nullptr)
                return false;
        }
        if (!content.AddChunkContent(*root, chunk, prefab.blocks, prefab.id, prefab.pathID + 1000))
            return false;
    }
    return DataBuilderObjects::AddTrackRoutePrefabs(chunks, objects);
}
} // namespace

bool WriteTrackPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the track prefabs need the persistent manager");
    return WriteObjects(folder, kTrackPrefabsFile, &MakeTrackPrefabs);
}

bool ListTrackPrefabs(const char* folder)
{
    const GameDataFile* file = FindGameDataFile(kTrackPrefabsFile);
    return file != nullptr && ListGameDataFile(folder, *file);
}

// --- The board prefabs ---------------------------------------------------------------------------

namespace
{

// A root piece drawing a procedural sphere mesh of that shape, recorded with its mesh.
GameObject* AddBoardPiece(const char* name, int32_t rings, int32_t segments, const Vector3f& scale,
                          const ColorRGBAf& colour, FileObjects& objects, int64_t& pathID)
{
    Mesh* mesh = MakeSphereMesh(rings, segments);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    objects[pathID++] = mesh;
    GameObject* gameObject = AddGameObject(name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    SetLocalScale(*gameObject->GetTransform(), scale);
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*gameObject, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Fail(std::string("the board piece ") + name + " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh);
    // Drawn lit in the piece's colour with the player's forward-lit shader, where the engine has it.
    const int64_t materialPathID = pathID;
    if (Material* material = MakeLitColourMaterial(name, colour, objects, materialPathID, materialPathID + 1))
    {
        pathID += 2;
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
    }
    return gameObject;
}

// The shared parts of the boards' lane-change flash: its sphere mesh, its lit material and the
// legacy clip "BoardFlash" that stretches the flash from a small ball into a flat streak over its
// second (scale curve on the flash itself, played once). False (logged) without the classes.
struct BoardFlashParts
{
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    AnimationClip* clip = nullptr;
};

bool MakeBoardFlashParts(BoardFlashParts& out, FileObjects& objects, int64_t& pathID)
{
    if (Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the boards' flash needs the animation and animation clip classes");
        return false;
    }
    out.mesh = MakeSphereMesh(3, 8);
    if (out.mesh == nullptr)
        return false;
    out.mesh->SetName(kBoardFlash);
    objects[pathID++] = out.mesh;
    // Drawn lit where the engine has the player's forward-lit shader, as the board pieces are.
    out.material = MakeLitColourMaterial(kBoardFlash, ColorRGBAf(1.0f, 0.95f, 0.6f, 1.0f), objects, pathID, pathID + 1);
    if (out.material != nullptr)
        pathID += 2;
    out.clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    out.clip->SetName(kBoardFlashClip);
    out.clip->m_Legacy = true;
    out.clip->m_WrapMode = 1;
    out.clip->SetSampleRate(30.0f);
    Vector3Curve curve;
    curve.path = "";
    const Vector3f from(0.4f, 0.4f, 0.4f), to(2.4f, 0.1f, 5.0f);
    KeyframeTpl<Vector3f> first(0.0f, from), last(1.0f, to);
    first.outSlope = to - from;
    last.inSlope = to - from;
    curve.curve.AddKey(first);
    curve.curve.AddKey(last);
    out.clip->m_ScaleCurves.push_back(curve);
    out.clip->NotifyUsers();
    objects[pathID++] = out.clip;
    return true;
}

// The flash under a board's root: the mesh drawn with the material, its legacy animation of the
// clip, and the game's character animation effect over it (mode 0: the board's part, played on
// each lane change for kBoardFlashSeconds). False (logged) when a part cannot be added.
bool AddBoardFlash(GameObject& root, const BoardFlashParts& parts, CilScript& effectScript, FileObjects& objects,
                   int64_t& pathID)
{
    GameObject* flash = AddGameObject(kBoardFlash, &root, Vector3f(0, 0.3f, 0), objects, pathID);
    if (flash == nullptr)
        return false;
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*flash, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*flash, "MeshRenderer"));
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*flash, ClassID::Animation));
    if (filter == nullptr || renderer == nullptr || animation == nullptr)
    {
        Fail("the boards' flash cannot have its mesh, renderer and animation");
        return false;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    objects[pathID++] = animation;
    filter->SetSharedMesh(parts.mesh);
    if (parts.material != nullptr)
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(parts.material), 0);
    }
    // Stored hidden: the effect shows it while it plays, and a board outside a ride (the menus'
    // board display, the shop) never starts the effect.
    renderer->SetEnabled(false);
    animation->m_Animations.push_back(PPtr<AnimationClip>(parts.clip->GetInstanceID()));
    animation->m_Animation = PPtr<AnimationClip>(parts.clip->GetInstanceID());
    animation->m_PlayAutomatically = false;
    QorvObject* effect = AddScriptComponent(*flash, effectScript, objects, pathID++);
    const QorvField* field = effect != nullptr ? qorv::vm::Class::GetFieldFromName(effect->klass, "targets") : nullptr;
    if (field == nullptr)
    {
        Fail("the boards' flash cannot hold the character animation effect");
        return false;
    }
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
    QorvArray* targets = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), 1);
    qorv::codegen::ArrayElement<QorvObject*>(targets, 0) = Scripting::GetOrCreateManagedObject(renderer);
    const float seconds = kBoardFlashSeconds;
    return SetObjectField(effect, "targets", reinterpret_cast<QorvObject*>(targets)) &&
           SetObjectField(effect, "clipSource", Scripting::GetOrCreateManagedObject(parts.clip)) &&
           SetValueField(effect, "duration", &seconds) && SetIntField(effect, "mode", 0);
}

bool MakeBoardPrefabs(FileObjects& objects)
{
    QorvClass* modelClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "BoardModel");
    QorvClass* partClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "BoardPart");
    if (modelClass == nullptr || partClass == nullptr || GetCilManagerPtr() == nullptr ||
        Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the board prefabs need the game's script classes, the scripting manager and the mesh classes");
        return false;
    }
    CilScript* modelScript = AddResolvedGameScript(modelClass, objects, 1);
    QorvClass* trailClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "BoardTrail");
    QorvClass* fadeClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "FadingParticleEffect");
    QorvClass* effectClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CharacterAnimationEffect");
    CilScript* trailScript = trailClass != nullptr ? AddResolvedGameScript(trailClass, objects, 2) : nullptr;
    CilScript* fadeScript = fadeClass != nullptr ? AddResolvedGameScript(fadeClass, objects, 3) : nullptr;
    CilScript* effectScript = effectClass != nullptr ? AddResolvedGameScript(effectClass, objects, 4) : nullptr;
    if (modelScript == nullptr || trailScript == nullptr || fadeScript == nullptr || effectScript == nullptr)
        return false;
    int64_t pathID = 10;
    GameObject* deck = AddBoardPiece("BoardBase", 4, 8, Vector3f(1.2f, 0.15f, 3.0f),
                                     ColorRGBAf(0.85f, 0.2f, 0.2f, 1.0f), objects, pathID);
    GameObject* partA = AddBoardPiece("BoardPartA", 3, 6, Vector3f(0.4f, 0.4f, 0.8f),
                                      ColorRGBAf(0.2f, 0.4f, 0.9f, 1.0f), objects, pathID);
    GameObject* partB = AddBoardPiece("BoardPartB", 2, 4, Vector3f(0.6f, 0.2f, 0.6f),
                                      ColorRGBAf(0.95f, 0.85f, 0.2f, 1.0f), objects, pathID);
    BoardFlashParts flash;
    if (deck == nullptr || partA == nullptr || partB == nullptr || !MakeBoardFlashParts(flash, objects, pathID))
        return false;
    GameObject* const partModels[] = {nullptr, partA, partB};
    for (const BoardPrefabEntry& prefab : kBoardPrefabs)
    {
        pathID = prefab.pathID;
        GameObject* root = AddGameObject(prefab.name, nullptr, Vector3f(0, 0, 0), objects, pathID);
        if (root == nullptr)
            return false;
        QorvObject* model = AddScriptComponent(*root, *modelScript, objects, pathID++);
        if (model == nullptr || !SetIntField(model, "boardId", prefab.board) ||
            !SetObjectField(model, "basePrefab", Scripting::GetOrCreateManagedObject(deck)))
            return false;
        QorvArray* parts = qorv::codegen::NewArray(partClass, 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            QorvObject* part = qorv::codegen::New<QorvObject>(partClass);
            const bool yes = true;
            for (const char* flag : {"keepsBase", "showsCharacterPart"})
                qorv::vm::Field::SetValue(part, qorv::vm::Class::GetFieldFromName(partClass, flag), &yes);
            if (partModels[i] != nullptr &&
                !SetObjectField(part, "modelPrefab", Scripting::GetOrCreateManagedObject(partModels[i])))
                return false;
            qorv::codegen::ArrayElement<QorvObject*>(parts, i) = part;
        }
        if (!SetObjectField(model, "parts", reinterpret_cast<QorvObject*>(parts)))
            return false;
        // The board's trail, which a part of kind 1 starts: the second upgrade slot's part.
        if (!SetIntField(qorv::codegen::ArrayElement<QorvObject*>(parts, 2), "kind", 1))
            return false;
        GameObject* trail = AddGameObject(kBoardTrail, root, Vector3f(0, 0, -1.5f), objects, pathID);
        if (trail == nullptr || AddScriptComponent(*trail, *trailScript, objects, pathID++) == nullptr ||
            AddScriptComponent(*trail, *fadeScript, objects, pathID++) == nullptr)
            return false;
        if (!AddBoardFlash(*root, flash, *effectScript, objects, pathID))
            return false;
    }
    return true;
}
} // namespace

bool WriteBoardPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the board prefabs need the persistent manager");
    return WriteObjects(folder, kBoardPrefabsFile, &MakeBoardPrefabs);
}

bool ListBoardPrefabs(const char* folder)
{
    const GameDataFile* file = FindGameDataFile(kBoardPrefabsFile);
    return file != nullptr && ListGameDataFile(folder, *file);
}
