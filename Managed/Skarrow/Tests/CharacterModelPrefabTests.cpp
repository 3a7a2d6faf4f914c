// The character model's prefab (CharacterModelRig.cpp) from the data builder's model prefabs: the
// selected character's prefab found through the resources and instantiated under the behaviour in
// place of the model the scene put there, its clips played through its legacy Animation, made
// again by a rebuild; without a prefab the scene's model stays.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/PlayerProfile.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/GameObject.h"

namespace CharacterModelPrefabTests
{
class SelectedCharacterModel : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        // The player with a model the scene placed: a child with an animation of one clip.
        m_Player = CreateGameObject("Player", "Transform", nullptr);
        m_PlayerId = m_Player->GetInstanceID();
        GameObject* standIn = CreateGameObject("Stand-in", "Transform", nullptr);
        m_StandInId = standIn->GetInstanceID();
        SetParent(*standIn->GetTransform(), m_Player->GetTransform(), kSetParentKeepLocal);
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*standIn, ClassID::Animation));
        ASSERT_NE(animation, nullptr);
        animation->m_PlayAutomatically = false;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("run");
        clip->m_Legacy = true;
        m_ClipId = clip->GetInstanceID();
        animation->m_Animations.push_back(PPtr<AnimationClip>(m_ClipId));
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(*m_Player, GameClass("CharacterModel"), &error);
        ASSERT_NE(added, nullptr) << error.c_str();
        m_ModelId = added->GetInstanceID();
    }
    void TearDown() override
    {
        if (Object* clip = Object::IDToPointer(m_ClipId))
            DestroyObjectImmediate(clip);
        SkarrowEngineTest::TearDown();
    }
    Skarrow_CharacterModel_t* Model() const
    {
        Object* native = Object::IDToPointer(m_ModelId);
        return native != nullptr ? reinterpret_cast<Skarrow_CharacterModel_t*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }
    static GameObject* NativeObject(void* managed)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(managed)));
    }
    static Animation* NativeAnimation(void* managed)
    {
        return static_cast<Animation*>(Native(reinterpret_cast<QorvObject*>(managed)));
    }
    // The names of the player's children that are active, in order.
    std::string ActiveChildren() const
    {
        std::string names;
        Object* native = Object::IDToPointer(m_PlayerId);
        if (native == nullptr)
            return names;
        Transform& transform = *static_cast<GameObject*>(native)->GetTransform();
        for (int32_t i = 0; i < int32_t(transform.GetChildrenCount()); ++i)
        {
            GameObject& child = transform.GetChild(i).GetGameObject();
            if (child.IsActive())
                names += std::string(names.empty() ? "" : ";") + child.GetName();
        }
        return names;
    }
    static void SelectCharacter(int32_t character)
    {
        Skarrow_PlayerProfile_set_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), character, nullptr);
    }

    GameObject* m_Player = nullptr;
    int32_t m_PlayerId = 0;
    int32_t m_StandInId = 0;
    int32_t m_ClipId = 0;
    int32_t m_ModelId = 0;
};

// Every catalogue character the file holds has its prefab under the game's resource path, and an
// id the catalogue lacks has no path.
TEST_F(SelectedCharacterModel, EachCharactersPrefabIsFoundUnderItsCatalogueKey)
{
    for (const ::CharacterModelPrefab& entry : kCharacterModelPrefabs)
    {
        SelectCharacter(entry.character);
        VexelEngine_GameObject_t* prefab = Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr);
        ASSERT_NE(prefab, nullptr) << entry.resourcePath;
        EXPECT_EQ(NativeObject(prefab)->GetName(), std::string(kCharacterModelPrefabRoot));
        QorvString* path = Skarrow_CharacterModel_ModelResourcePath(entry.character, nullptr);
        ASSERT_NE(path, nullptr);
        std::string text;
        for (int32_t i = 0; i < path->length; ++i)
            text += char(std::tolower(char(path->chars[i])));
        EXPECT_EQ(text, entry.resourcePath);
    }
    EXPECT_EQ(Skarrow_CharacterModel_ModelResourcePath(-1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CharacterModel_ModelResourcePath(60, nullptr), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The selected character's model replaces the scene's: the stand-in goes, the clone's animation
// plays the model's clips; a rebuild makes a new clone and destroys only the previous one.
TEST_F(SelectedCharacterModel, TheSelectedCharactersModelReplacesTheScenesAndARebuildMakesItAgain)
{
    SelectCharacter(0);
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_NE(Model()->modelInstance, nullptr);
    EXPECT_EQ(ActiveChildren(), "Model(Clone)");
    GameObject* first = NativeObject(Model()->modelInstance);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform()->GetParent(), m_Player->GetTransform());
    EXPECT_EQ(first->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(&animation->GetGameObject(), first);
    Skarrow_CharacterModel_OnJumped(Model(), 0.0f, false, nullptr);
    EXPECT_TRUE(animation->IsPlaying("jump"));
    RunFrames(1);
    EXPECT_EQ(Object::IDToPointer(m_StandInId), nullptr) << "the scene's model is destroyed";

    const int32_t firstId = first->GetInstanceID();
    VexelEngine_Animation_t* rebuilt = Skarrow_CharacterModel_RebuildModel(Model(), nullptr);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt, Model()->rigAnimation);
    Animation* second = NativeAnimation(rebuilt);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetGameObject().GetInstanceID(), firstId);
    EXPECT_TRUE(second->IsPlaying("stand"));
    EXPECT_EQ(ActiveChildren(), "Model(Clone)");
    RunFrames(1);
    EXPECT_EQ(Object::IDToPointer(firstId), nullptr);
    EXPECT_NE(Native(reinterpret_cast<QorvObject*>(Model()->modelInstance)), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A character without a prefab in the file keeps the scene's model; a designer's prefab wins over
// the resources.
TEST_F(SelectedCharacterModel, WithoutAPrefabTheScenesModelStaysAndTheDesignersPrefabWins)
{
    SelectCharacter(5);
    EXPECT_EQ(Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr), nullptr);
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    EXPECT_EQ(Model()->modelInstance, nullptr);
    EXPECT_EQ(ActiveChildren(), "Stand-in");
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetGameObject().GetInstanceID(), m_StandInId);

    GameObject* designed = CreateGameObject("Designed", "Transform", nullptr);
    AddComponentUnchecked(*designed, ClassID::Animation);
    Model()->modelPrefab =
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(designed));
    ASSERT_NE(Skarrow_CharacterModel_RebuildModel(Model(), nullptr), nullptr);
    EXPECT_EQ(ActiveChildren(), "Designed(Clone)");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace CharacterModelPrefabTests
