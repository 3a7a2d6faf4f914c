// What the data builder ships for the character rig (Tools/DataBuilder/CharacterModelPrefabs.cpp):
// the models, outfits, textures and outfit shaders of the character file served through the
// game's asset loader and material factory, and the rig of the running character showing the
// profile's character on its body at start.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/PlayerProfile.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/SkinnedMeshRenderer.h"

namespace CharacterWardrobeTesting
{
constexpr int32_t kSlots = 16;
constexpr int32_t kParts = 5;

class CharacterWardrobe : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
    }
    template <class T> static T* ManagedOf(Object* native)
    {
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native)) : nullptr;
    }
    template <class T> static T* AddScript(GameObject& host, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(host, GameClass(className), &error);
        EXPECT_NE(added, nullptr) << error.c_str();
        return ManagedOf<T>(added);
    }
    static GameObject* Child(const char* name, GameObject& parent)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        SetParent(*made->GetTransform(), parent.GetTransform(), kSetParentKeepLocal);
        return made;
    }
    static SkinnedMeshRenderer* AddSkinned(GameObject& host)
    {
        auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponentByName(host, "SkinnedMeshRenderer"));
        renderer->SetUpdateWhenOffscreen(true);
        return renderer;
    }
    // The scene's body as the game scene holds it: an inactive root with the part map and the
    // outfit loader, the body renderer, part renderers 1 and 2 and slot 1.
    GameObject* MakeBodyPrefab()
    {
        GameObject* body = CreateGameObject("Character Body", "Transform", nullptr);
        auto* map = AddScript<Skarrow_CharacterPartsMap_t>(*body, "CharacterPartsMap");
        map->outfitLoader = AddScript<Skarrow_OutfitLoader_t>(*body, "OutfitLoader");
        m_Torso = AddSkinned(*Child("Torso", *body));
        m_Head = AddSkinned(*Child("Head", *body));
        m_Legs = AddSkinned(*Child("Legs", *body));
        map->bodyRenderer = ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(m_Torso);
        QorvObject* mount = Scripting::GetOrCreateManagedObject(Child("Board Mount", *body)->GetTransform());
        map->slots = qorv::codegen::NewArray(mount->klass, kSlots);
        qorv::codegen::ArrayElement<QorvObject*>(map->slots, 0) = mount;
        map->partRenderers =
            qorv::codegen::NewArray(Scripting::GetOrCreateManagedObject(m_Torso)->klass, kParts);
        qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, 0) = Scripting::GetOrCreateManagedObject(m_Head);
        qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, 1) = Scripting::GetOrCreateManagedObject(m_Legs);
        body->SetActive(false);
        return body;
    }
    // The renderers of the body the rig built (the clone's, found by name under the rig).
    static ::Renderer* BuiltRenderer(Skarrow_CharacterRig_t* rig, const char* name)
    {
        auto* body = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(rig->body)));
        Transform& transform = *body->GetTransform();
        for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
            if (std::string(transform.GetChild(i).GetGameObject().GetName()) == name)
                return transform.GetChild(i).GetGameObject().QueryComponent<::Renderer>();
        return nullptr;
    }
    static std::string MainTextureName(::Renderer* renderer)
    {
        if (renderer == nullptr || renderer->GetMaterialCount() < 1)
            return "(no material)";
        Material* material = renderer->GetMaterial(0);
        if (material == nullptr)
            return "(no material)";
        Texture* texture = material->GetTexture(FastPropertyName("_MainTex").index);
        return texture != nullptr ? texture->GetName() : "(no texture)";
    }
    static std::string ShaderName(::Renderer* renderer)
    {
        Material* material = nullptr;
        if (renderer != nullptr && renderer->GetMaterialCount() > 0)
            material = renderer->GetMaterial(0);
        return material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetName()
                                                                        : "(no shader)";
    }

    SkinnedMeshRenderer* m_Torso = nullptr;
    SkinnedMeshRenderer* m_Head = nullptr;
    SkinnedMeshRenderer* m_Legs = nullptr;
};

// Every path of the material factory's table names the file's own forward-lit shader.
TEST_F(CharacterWardrobe, TheOutfitShaderIsListedUnderEveryFactoryPath)
{
    for (const char* path : kCharacterOutfitShaderResources)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        auto* shader = dynamic_cast<Shader*>(Native(reinterpret_cast<QorvObject*>(loaded)));
        ASSERT_NE(shader, nullptr) << path;
        EXPECT_STREQ(shader->GetName(), kLitCubeShaderName) << path;
    }
}

// Each character of the file: its model and outfit 0 come through the asset loader onto the body
// the rig built from the scene's inactive body prefab, the outfit's materials made of the listed
// shader with the character's textures, part renderers 1 and 2 switched on, and nothing logged.
TEST_F(CharacterWardrobe, EachCharacterShowsItsModelAndOutfitOnTheBuiltBody)
{
    for (const CharacterWardrobeEntry& entry : kCharacterWardrobe)
    {
        SCOPED_TRACE(entry.modelResource);
        GameObject* prefab = MakeBodyPrefab();
        GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
        auto* rig = AddScript<Skarrow_CharacterRig_t>(*holder, "CharacterRig");
        rig->bodyPrefab = ManagedOf<VexelEngine_GameObject_t>(prefab);
        RunFrames(1);
        ASSERT_NE(rig->partsMap, nullptr);
        EXPECT_TRUE(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(rig->body)))->IsActive());
        // The rig of no character shows nothing by itself.
        EXPECT_EQ(rig->currentModel, nullptr);
        const std::string key = std::string(entry.modelResource).substr(std::string("charactermodels/").size());
        Skarrow_CharacterRig_ChangeModel(rig, qorv::codegen::NewString(key.c_str()), 0, false, true, nullptr);
        ASSERT_NE(rig->currentModel, nullptr);
        ::Renderer* torso = BuiltRenderer(rig, "Torso");
        ::Renderer* head = BuiltRenderer(rig, "Head");
        ::Renderer* legs = BuiltRenderer(rig, "Legs");
        ASSERT_TRUE(torso != nullptr && head != nullptr && legs != nullptr);
        EXPECT_NE(static_cast<SkinnedMeshRenderer*>(torso)->GetMesh(), nullptr);
        EXPECT_EQ(ShaderName(torso), kLitCubeShaderName);
        EXPECT_EQ(MainTextureName(torso).rfind(entry.skinTexture, 0), 0u) << MainTextureName(torso);
        EXPECT_EQ(MainTextureName(head).rfind(entry.headTexture, 0), 0u) << MainTextureName(head);
        EXPECT_EQ(MainTextureName(legs).rfind(entry.skinTexture, 0), 0u) << MainTextureName(legs);
        EXPECT_TRUE(head->GetEnabled());
        EXPECT_TRUE(legs->GetEnabled());
        DestroyObjectImmediate(holder);
        DestroyObjectImmediate(prefab);
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
}
// Every character of the game's table has a model of its own: its key loads a model whose outfit
// dresses the body in a skin texture named after the character, of a colour no other character
// shares, and nothing is logged.
TEST_F(CharacterWardrobe, EveryCharacterOfTheTableShowsAModelAndColoursOfItsOwn)
{
    GameObject* prefab = MakeBodyPrefab();
    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    auto* rig = AddScript<Skarrow_CharacterRig_t>(*holder, "CharacterRig");
    rig->bodyPrefab = ManagedOf<VexelEngine_GameObject_t>(prefab);
    RunFrames(1);
    ASSERT_NE(rig->partsMap, nullptr);
    std::set<std::string> skins;
    std::set<std::tuple<int, int, int>> colours;
    constexpr int32_t kCharacters = 60;
    for (int32_t id = 0; id < kCharacters; ++id)
    {
        Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(id, nullptr);
        ASSERT_NE(entry, nullptr) << id;
        const std::string key = Scripting::StringToNative(entry->key).c_str();
        SCOPED_TRACE(key);
        Skarrow_CharacterRig_ChangeModel(rig, entry->key, 0, false, true, nullptr);
        ASSERT_NE(rig->currentModel, nullptr);
        ::Renderer* torso = BuiltRenderer(rig, "Torso");
        ASSERT_NE(torso, nullptr);
        const std::string skin = MainTextureName(torso);
        EXPECT_EQ(skin.rfind(std::string(1, char(std::toupper(key[0]))) + key.substr(1) + "Skin", 0), 0u) << skin;
        EXPECT_TRUE(skins.insert(skin).second) << skin << " is another character's";
        auto* texture = dynamic_cast<Texture2D*>(torso->GetMaterial(0)->GetTexture(FastPropertyName("_MainTex").index));
        ASSERT_NE(texture, nullptr);
        ColorRGBAf pixel;
        ASSERT_TRUE(texture->GetPixels(0, 0, 1, 1, 0, 0, &pixel));
        EXPECT_TRUE(colours.insert({int(pixel.r * 255.0f + 0.5f), int(pixel.g * 255.0f + 0.5f),
                                    int(pixel.b * 255.0f + 0.5f)})
                        .second)
            << "the skin colour of " << key << " is another character's";
    }
    DestroyObjectImmediate(holder);
    DestroyObjectImmediate(prefab);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
}

// The running character's rig (on the object of the game's Character) shows the profile's
// selected character once it has built its body, and the scene's hoverboard then rides on the
// board anchor of that body; another selection shows its own character.
TEST_F(CharacterWardrobe, TheRunningCharactersRigShowsTheSelectedCharacterAtStart)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    for (int32_t character = 0; character < int32_t(std::size(kCharacterWardrobe)); ++character)
    {
        const CharacterWardrobeEntry& entry = kCharacterWardrobe[character];
        SCOPED_TRACE(entry.modelResource);
        Skarrow_PlayerProfile_set_SelectedCharacter(profile, character, nullptr);
        GameObject* prefab = MakeBodyPrefab();
        GameObject* powerups = CreateGameObject("Powerups", "Transform", nullptr);
        AddScript<QorvObject>(*powerups, "HoverboardBoards");
        auto* hoverboard = AddScript<Skarrow_Hoverboard_t>(*powerups, "Hoverboard");
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        AddScript<QorvObject>(*player, "Character");
        auto* rig = AddScript<Skarrow_CharacterRig_t>(*player, "CharacterRig");
        rig->bodyPrefab = ManagedOf<VexelEngine_GameObject_t>(prefab);
        RunFrames(2);
        ASSERT_NE(rig->currentModel, nullptr);
        const std::string key = std::string(entry.modelResource).substr(std::string("charactermodels/").size());
        EXPECT_STREQ(static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(rig->currentModel)))
                         ->GetGameObject()
                         .GetName(),
                     key.c_str());
        EXPECT_EQ(MainTextureName(BuiltRenderer(rig, "Torso")).rfind(entry.skinTexture, 0), 0u);
        ASSERT_NE(Skarrow_CharacterRig_GetBoardAnchorObject(rig, nullptr), nullptr);
        EXPECT_EQ(hoverboard->boardRoot, Skarrow_CharacterRig_GetBoardAnchorObject(rig, nullptr));
        DestroyObjectImmediate(player);
        DestroyObjectImmediate(powerups);
        DestroyObjectImmediate(prefab);
    }
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, selected, nullptr);
}
} // namespace CharacterWardrobeTesting
