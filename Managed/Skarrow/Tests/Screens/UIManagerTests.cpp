// The menus' character presenter over the data builder's character file, with a generic model
// prefab (a CharacterModel with a CharacterRig whose body is the scene's inactive body prefab): the
// placement by context, one current model and the showcase models beside it, the preview that
// reloads in place or rebuilds, the smaller character 26, the effect rig's flags, the pose cycle and
// the fly-in on the engine's clock (a capture frame rate of 10: 0.1 s a frame), and the selection
// written into the profile (Managed/Skarrow/Screens/Common/UIManager.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/ModelAnimationSpeed.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/OutfitLoader.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PreviewStage.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/BoardOfferPopup.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterOfferPopup.h"
#include "Skarrow/UIManager.h"
#include "SkarrowTests/CharacterModelLoaderSteps.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace UIManagerTesting
{
constexpr int32_t kMainLayer = 8;
constexpr int32_t kDetailLayer = 9;
constexpr int32_t kShowcaseLayer = 10;
constexpr int32_t kExtraLayerA = 11;
constexpr int32_t kExtraLayerB = 12;

class UIManagerTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        SkarrowTests_CharacterModelLoaderSteps_Reset(nullptr);
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_SavedCharacter = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
        for (int32_t i = 0; i < 3; ++i)
            m_SavedOutfits[i] = Skarrow_PlayerProfile_GetSelectedOutfit(profile, i, nullptr);

        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        m_Main = Anchor("Main", kMainLayer, &m_Manager->mainAnchor);
        m_Detail = Anchor("Detail", kDetailLayer, &m_Manager->detailAnchor);
        m_Spare = Anchor("Spare", 0, &m_Manager->spareAnchor);
        m_Showcase = Anchor("Showcase", kShowcaseLayer, &m_Manager->showcaseAnchor);
        m_ExtraA = Anchor("ExtraA", kExtraLayerA, &m_Manager->extraAnchorA);
        m_ExtraB = Anchor("ExtraB", kExtraLayerB, &m_Manager->extraAnchorB);
        GameObject* stage = Make("Stage");
        m_Stage = AddScript<Skarrow_PreviewStage_t>(stage, GameClass("PreviewStage"));
        m_Stage->root = Managed<VexelEngine_Transform_t>(Make("Root", stage)->GetTransform());
        m_Stage->platform = Managed<VexelEngine_Transform_t>(Make("Platform", stage)->GetTransform());
        m_Manager->effectRig = m_Stage;
        m_Manager->modelPrefab = Managed<VexelEngine_GameObject_t>(MakeModelPrefab());
    }
    void TearDown() override
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        for (int32_t i = 0; i < 3; ++i)
            Skarrow_PlayerProfile_SetSelectedOutfit(profile, i, m_SavedOutfits[i], nullptr);
        Skarrow_PlayerProfile_set_SelectedCharacter(profile, m_SavedCharacter, nullptr);
        Skarrow_UIManager_Statics(GameClass("UIManager"))->forceModelRebuild = false;
        VexelEngine_Time_set_captureFramerate_Wrapper(0, nullptr);
        SkarrowTests_CharacterModelLoaderSteps_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }

    // The names of the objects at and under `object` whose layer is not `layer`.
    static std::vector<std::string> OffLayer(GameObject& object, int32_t layer)
    {
        std::vector<std::string> off;
        if (int32_t(object.GetLayer()) != layer)
            off.push_back(object.GetName());
        Transform& transform = *object.GetTransform();
        for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
            for (const std::string& name : OffLayer(transform.GetChild(i).GetGameObject(), layer))
                off.push_back(name);
        return off;
    }
    GameObject* Anchor(const char* name, int32_t layer, VexelEngine_GameObject_t** field)
    {
        GameObject* anchor = Make(name);
        anchor->SetLayer(layer);
        *field = Managed<VexelEngine_GameObject_t>(anchor);
        return anchor;
    }
    static SkinnedMeshRenderer* AddSkinned(GameObject& host)
    {
        auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponentByName(host, "SkinnedMeshRenderer"));
        renderer->SetUpdateWhenOffscreen(true);
        return renderer;
    }
    // The generic model prefab: an inactive root with the game's CharacterModel and, below it, the
    // rig over an inactive body prefab (MakeBody).
    GameObject* MakeModelPrefab()
    {
        GameObject* body = MakeBody();
        GameObject* root = Make("Menu Model");
        AddScript<Skarrow_CharacterModel_t>(root, GameClass("CharacterModel"));
        AddScript<Skarrow_ModelAnimationSpeed_t>(root, GameClass("ModelAnimationSpeed"));
        auto* rig = AddScript<Skarrow_CharacterRig_t>(Make("Rig", root), GameClass("CharacterRig"));
        rig->bodyPrefab = Managed<VexelEngine_GameObject_t>(body);
        root->SetActive(false);
        return root;
    }
    // An inactive body prefab with its part map, outfit loader, renderers and slot 1.
    GameObject* MakeBody()
    {
        GameObject* body = Make("Character Body");
        auto* map = AddScript<Skarrow_CharacterPartsMap_t>(body, GameClass("CharacterPartsMap"));
        map->outfitLoader = AddScript<Skarrow_OutfitLoader_t>(body, GameClass("OutfitLoader"));
        SkinnedMeshRenderer* torso = AddSkinned(*Make("Torso", body));
        SkinnedMeshRenderer* head = AddSkinned(*Make("Head", body));
        SkinnedMeshRenderer* legs = AddSkinned(*Make("Legs", body));
        map->bodyRenderer = Managed<VexelEngine_SkinnedMeshRenderer_t>(torso);
        QorvObject* mount = Scripting::GetOrCreateManagedObject(Make("Board Mount", body)->GetTransform());
        map->slots = qorv::codegen::NewArray(mount->klass, 16);
        qorv::codegen::ArrayElement<QorvObject*>(map->slots, 0) = mount;
        map->partRenderers = qorv::codegen::NewArray(Scripting::GetOrCreateManagedObject(torso)->klass, 5);
        qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, 0) =
            Scripting::GetOrCreateManagedObject(head);
        qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, 1) =
            Scripting::GetOrCreateManagedObject(legs);
        body->SetActive(false);
        return body;
    }

    static GameObject* Go(VexelEngine_GameObject_t* managed)
    {
        return managed != nullptr ? static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(managed)))
                                  : nullptr;
    }
    static size_t Children(GameObject* anchor) { return anchor->GetTransform()->GetChildrenCount(); }
    size_t AllModels() const
    {
        return Children(m_Main) + Children(m_Detail) + Children(m_Spare) + Children(m_Showcase) +
               Children(m_ExtraA) + Children(m_ExtraB);
    }
    static Object* FindSpeed(GameObject* object)
    {
        for (size_t i = 0; i < object->GetComponentCount(); ++i)
        {
            QorvObject* managed = Scripting::GetOrCreateManagedObject(&object->GetComponentAtIndex(i));
            if (managed != nullptr && managed->klass == GameClass("ModelAnimationSpeed"))
                return &object->GetComponentAtIndex(i);
        }
        return nullptr;
    }
    static Skarrow_CharacterModel_t* ModelOf(VexelEngine_GameObject_t* instance)
    {
        GameObject* object = Go(instance);
        if (object == nullptr)
            return nullptr;
        for (size_t i = 0; i < object->GetComponentCount(); ++i)
        {
            QorvObject* managed = Scripting::GetOrCreateManagedObject(&object->GetComponentAtIndex(i));
            if (managed != nullptr && managed->klass == GameClass("CharacterModel"))
                return reinterpret_cast<Skarrow_CharacterModel_t*>(managed);
        }
        return nullptr;
    }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    static bool SameRotation(const Quaternionf& a, const Vector3f& euler)
    {
        const Quaternionf b = VexelEngine_Quaternion_Euler_VexelEngine_Vector3(euler, nullptr);
        return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0f) < 1e-4f;
    }
    static bool Near(const Vector3f& a, const Vector3f& b)
    {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    }
    VexelEngine_GameObject_t* Spawn(int32_t character, int32_t outfit, int32_t context)
    {
        return Skarrow_UIManager_SpawnModel(m_Manager, character, outfit, context, nullptr);
    }

    Skarrow_UIManager_t* m_Manager = nullptr;
    Skarrow_PreviewStage_t* m_Stage = nullptr;
    GameObject* m_Main = nullptr;
    GameObject* m_Detail = nullptr;
    GameObject* m_Spare = nullptr;
    GameObject* m_Showcase = nullptr;
    GameObject* m_ExtraA = nullptr;
    GameObject* m_ExtraB = nullptr;
    int32_t m_SavedCharacter = 0;
    int32_t m_SavedOutfits[3] = {};
};

// Contexts 0, 1, 4, 10 and 11: a second model empties all six anchors first, so one model stays,
// placed for its context under its anchor on the anchor's layer (10 and 11 on the main anchor's),
// dressed with the character and outfit, and kept as the current model.
TEST_F(UIManagerTest, TwoSpawnsInAContextOfTheCurrentModelLeaveOne)
{
    const struct
    {
        int32_t context;
        GameObject* anchor;
        Vector3f position;
        float scale;
        Vector3f euler;
        int32_t layer;
    } rows[] = {
        {0, m_Main, Vector3f(0, 0, 0), 21.0f, Vector3f(0, 180, 0), kMainLayer},
        {1, m_Detail, Vector3f(0, 0, 0), 18.0f, Vector3f(0, 180, 0), kDetailLayer},
        {4, m_Main, Vector3f(-30, 0, 100), 21.0f, Vector3f(20, 154.5f, 358), kMainLayer},
        {10, m_ExtraA, Vector3f(0, -56, 0), 21.0f, Vector3f(-8, 180, 0), kMainLayer},
        {11, m_ExtraB, Vector3f(-30, -56, 100), 21.0f, Vector3f(12, 154.5f, 358), kMainLayer},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.context);
        VexelEngine_GameObject_t* first = Spawn(0, 0, row.context);
        ASSERT_NE(first, nullptr);
        VexelEngine_GameObject_t* second = Spawn(1, 0, row.context);
        ASSERT_NE(second, nullptr);
        RunFrames(1);
        EXPECT_EQ(Go(first), nullptr);
        EXPECT_EQ(AllModels(), 1u);
        GameObject* anchor = row.anchor;
        ASSERT_EQ(Children(anchor), 1u);
        Transform& placed = *Go(second)->GetTransform();
        EXPECT_EQ(placed.GetParent(), anchor->GetTransform());
        EXPECT_TRUE(Near(placed.GetLocalPosition(), row.position));
        EXPECT_TRUE(Near(placed.GetLocalScale(), Vector3f(row.scale, row.scale, row.scale)));
        EXPECT_TRUE(SameRotation(placed.GetLocalRotation(), row.euler));
        EXPECT_EQ(Go(second)->GetLayer(), row.layer);
        // The body the rig built and the loaded model's pieces too: no camera but the anchor's
        // draws a part of the model.
        EXPECT_EQ(OffLayer(*Go(second), row.layer), std::vector<std::string>());
        Skarrow_CharacterModel_t* model = ModelOf(second);
        EXPECT_EQ(m_Manager->currentModel, model);
        EXPECT_EQ(m_Manager->currentContext, row.context);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(Utf8(model->loadedKey), "sprinter");
        Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(model, nullptr);
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->currentModel, nullptr);
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Contexts without a placement make no model; an unknown character raises the null-reference
// exception.
TEST_F(UIManagerTest, AContextWithoutAPlacementMakesNoModel)
{
    for (int32_t context : {2, 3, 8, 12, 40})
    {
        SCOPED_TRACE(context);
        EXPECT_EQ(Spawn(0, 0, context), nullptr);
        EXPECT_EQ(m_Manager->currentContext, context);
    }
    RunFrames(1);
    EXPECT_EQ(AllModels(), 0u);
    EXPECT_EQ(RaisedBy([&] { Spawn(75, 0, 0); }).rfind("System.NullReferenceException", 0), 0u);
}

// A scene whose presenter lacks the anchors of contexts 10 and 11 shows no model there: the spawn
// makes none and raises nothing, and clearing every anchor (the next spawn) passes the missing ones.
TEST_F(UIManagerTest, AContextWhoseAnchorTheSceneLacksMakesNoModel)
{
    ASSERT_NE(Spawn(0, 0, 0), nullptr);
    m_Manager->extraAnchorA = nullptr;
    m_Manager->extraAnchorB = nullptr;
    for (int32_t context : {10, 11})
    {
        SCOPED_TRACE(context);
        EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Spawn(0, 0, context), nullptr); }), "");
    }
    RunFrames(1);
    EXPECT_EQ(AllModels(), 0u) << "the main anchor's model was cleared by the spawn";
}

// While no current model is set, models of contexts 5, 6, 7 and 9 go beside those shown and leave
// the current model as it is; a kept spawn adds beside a current model; ClearShowcase removes the
// showcase models only.
TEST_F(UIManagerTest, ShowcaseModelsGoBesideTheShownOnesAndClearShowcaseRemovesThem)
{
    VexelEngine_GameObject_t* main = Spawn(0, 0, 0);
    Skarrow_CharacterModel_t* current = m_Manager->currentModel;
    ASSERT_NE(current, nullptr);
    // A kept spawn leaves the current model; the flag is used up.
    ASSERT_NE(Skarrow_UIManager_SpawnModelKeeping(m_Manager, 1, 0, 5, nullptr), nullptr);
    EXPECT_FALSE(m_Manager->keepModelOnce);
    EXPECT_EQ(m_Manager->currentModel, current);
    for (int32_t context : {6, 7, 9})
    {
        m_Manager->keepModelOnce = true;
        ASSERT_NE(Spawn(2, 0, context), nullptr);
    }
    RunFrames(1);
    EXPECT_EQ(Children(m_Main), 1u);
    EXPECT_EQ(Children(m_Showcase), 4u);
    EXPECT_EQ(m_Manager->currentModel, current);

    // Without a current model nothing is emptied.
    Skarrow_UIManager_ClearMain(m_Manager, nullptr);
    for (int32_t context : {5, 6, 7, 9})
        ASSERT_NE(Spawn(0, 0, context), nullptr);
    RunFrames(1);
    EXPECT_EQ(Go(main), nullptr);
    EXPECT_EQ(Children(m_Showcase), 8u);
    EXPECT_EQ(m_Manager->currentModel, nullptr);

    m_Manager->keepModelOnce = true;
    Skarrow_UIManager_ClearShowcase(m_Manager, nullptr);
    EXPECT_FALSE(m_Manager->keepModelOnce);
    RunFrames(1);
    EXPECT_EQ(Children(m_Showcase), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Preview with the shown pair does nothing; another outfit loads into the same model while no
// rebuild is needed, and destroys and makes the model again while one is.
TEST_F(UIManagerTest, PreviewReloadsInPlaceOrRebuilds)
{
    Skarrow_UIManager_Preview(m_Manager, 0, 0, 1, nullptr);
    Skarrow_CharacterModel_t* model = m_Manager->currentModel;
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->loads, 1);
    Skarrow_UIManager_Preview(m_Manager, 0, 0, 1, nullptr);
    EXPECT_EQ(m_Manager->currentModel, model);
    EXPECT_EQ(model->loads, 1);

    Skarrow_UIManager_Preview(m_Manager, 0, 1, 1, nullptr);
    EXPECT_EQ(m_Manager->currentModel, model);
    EXPECT_EQ(model->loads, 2);
    EXPECT_EQ(model->loadedOutfit, 1);
    EXPECT_EQ(OffLayer(static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(model)))->GetGameObject(),
                       kDetailLayer),
              std::vector<std::string>())
        << "what the reload built takes the model's layer";
    EXPECT_EQ(Skarrow_UIManager_get_ShownOutfit(m_Manager, nullptr), 1);

    Skarrow_UIManager_Statics(GameClass("UIManager"))->forceModelRebuild = true;
    EXPECT_TRUE(Skarrow_UIManager_NeedsModelRebuild(nullptr));
    Skarrow_UIManager_Preview(m_Manager, 0, 0, 1, nullptr);
    Skarrow_CharacterModel_t* rebuilt = m_Manager->currentModel;
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, model);
    EXPECT_EQ(rebuilt->loads, 1);
    EXPECT_EQ(rebuilt->loadedOutfit, 0);
    RunFrames(1);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(model)), nullptr);
    EXPECT_EQ(Children(m_Detail), 1u);
}

// The rebuild is needed only on the named platform, systems and graphics device (ordinal,
// case-sensitive containment).
TEST_F(UIManagerTest, ARebuildIsNeededOnlyOnTheNamedDevice)
{
    const struct
    {
        int32_t platform;
        const char* system;
        const char* device;
        bool needed;
    } rows[] = {{8, "iPhone iOS 8.0.2", "Apple PowerVR SGX 543 MP2", true},
                {8, "iOS 8.1", "PowerVR SGX 543", true},
                {8, "iOS 9.0", "PowerVR SGX 543", false},
                {8, "ios 8.0", "PowerVR SGX 543", false},
                {8, "iOS 8.0", "PowerVR SGX 554", false},
                {11, "iOS 8.0", "PowerVR SGX 543", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.system);
        EXPECT_EQ(Skarrow_UIManager_NeedsModelRebuildOn(row.platform, qorv::codegen::NewString(row.system),
                                                        qorv::codegen::NewString(row.device), nullptr),
                  row.needed);
    }
    EXPECT_FALSE(Skarrow_UIManager_NeedsModelRebuild(nullptr));
}

// Character 26 is shown at scale 20 in contexts 5 and 9 only; other characters at 21 there.
TEST_F(UIManagerTest, CharacterTwentySixIsSmallerOnlyInContextsFiveAndNine)
{
    const struct
    {
        int32_t character;
        int32_t context;
        float scale;
    } rows[] = {{26, 5, 20.0f}, {26, 9, 20.0f}, {0, 5, 21.0f},  {0, 9, 21.0f},  {26, 0, 21.0f},
                {26, 1, 18.0f}, {26, 4, 21.0f}, {26, 6, 21.0f}, {26, 7, 21.0f}, {26, 10, 21.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.character) + " in " + std::to_string(row.context));
        VexelEngine_GameObject_t* made = Spawn(row.character, 0, row.context);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(
            Near(Go(made)->GetTransform()->GetLocalScale(), Vector3f(row.scale, row.scale, row.scale)));
        Skarrow_UIManager_ClearAll(m_Manager, nullptr);
    }
}

// After context 5 the rig is hidden and held (the stage's platform off, spinning) with the second
// pose set; after contexts 6 and 7 it is visible and not held with the first set.
TEST_F(UIManagerTest, TheRigFlagsFollowTheShowcaseContext)
{
    ASSERT_NE(Spawn(0, 0, 5), nullptr);
    EXPECT_FALSE(m_Manager->rigVisible);
    EXPECT_TRUE(m_Manager->rigHold);
    EXPECT_TRUE(m_Manager->showcaseVariant);
    EXPECT_TRUE(m_Stage->spin);
    EXPECT_FALSE(Go(SkarrowUI::GameObjectOf(m_Stage->platform))->IsSelfActive());
    for (int32_t context : {6, 7})
    {
        SCOPED_TRACE(context);
        Skarrow_UIManager_ClearShowcase(m_Manager, nullptr);
        m_Manager->rigVisible = false;
        m_Manager->rigHold = true;
        m_Manager->showcaseVariant = true;
        ASSERT_NE(Spawn(0, 0, context), nullptr);
        EXPECT_TRUE(m_Manager->rigVisible);
        EXPECT_FALSE(m_Manager->rigHold);
        EXPECT_FALSE(m_Manager->showcaseVariant);
        // The pose cycle's first pose shows the rig as the flags say.
        EXPECT_FALSE(m_Stage->spin);
        EXPECT_TRUE(Go(SkarrowUI::GameObjectOf(m_Stage->platform))->IsSelfActive());
    }
    Skarrow_UIManager_ClearShowcase(m_Manager, nullptr);
    m_Manager->showcaseVariant = false;
    ASSERT_NE(Spawn(0, 0, 9), nullptr);
    EXPECT_TRUE(m_Manager->showcaseVariant);
}

// The pose cycle of context 6 on the engine's clock: poses 0, 1, 2, 0 at 0, 2.5, 5 and 7.5 seconds
// (the position's offset tells them apart); ClearShowcase stops it. In context 7 the model takes one
// pose and the fly-in carries it from the start to the end over 3.5 seconds.
TEST_F(UIManagerTest, ThePoseCycleChangesPoseEveryTwoAndAHalfSeconds)
{
    VexelEngine_Time_set_captureFramerate_Wrapper(10, nullptr);
    RunFrames(1);
    VexelEngine_GameObject_t* made = Spawn(0, 0, 6);
    ASSERT_NE(made, nullptr);
    Transform& placed = *Go(made)->GetTransform();
    const float base = -100.0f;
    auto z = [&] { return placed.GetLocalPosition().z; };
    EXPECT_FLOAT_EQ(z(), -30.0f);
    EXPECT_FLOAT_EQ(placed.GetLocalPosition().y, base);
    EXPECT_TRUE(SameRotation(placed.GetLocalRotation(), Vector3f(27, 205, 16)));
    RunFrames(20); // 2.0 s
    EXPECT_FLOAT_EQ(z(), -30.0f);
    RunFrames(10); // 3.0 s
    EXPECT_FLOAT_EQ(z(), -170.0f);
    EXPECT_TRUE(SameRotation(placed.GetLocalRotation(), Vector3f(350, 140, 10)));
    RunFrames(25); // 5.5 s
    EXPECT_FLOAT_EQ(z(), -100.0f);
    RunFrames(25); // 8.0 s
    EXPECT_FLOAT_EQ(z(), -30.0f);
    Skarrow_UIManager_ClearShowcase(m_Manager, nullptr);
    SetLocalPosition(placed, Vector3f(0, 0, 7));
    RunFrames(30);
    EXPECT_EQ(Go(made), nullptr);

    VexelEngine_GameObject_t* flying = Spawn(0, 0, 7);
    ASSERT_NE(flying, nullptr);
    Transform& flight = *Go(flying)->GetTransform();
    EXPECT_TRUE(SameRotation(flight.GetLocalRotation(), Vector3f(5, 210, 0)));
    auto* clipSpeed = reinterpret_cast<Skarrow_ModelAnimationSpeed_t*>(
        Scripting::GetOrCreateManagedObject(FindSpeed(Go(flying))));
    ASSERT_NE(clipSpeed, nullptr);
    EXPECT_GT(clipSpeed->speed, 0.9f);
    RunFrames(10); // 1.0 s of the flight: on its way, the clip slower
    EXPECT_GT(clipSpeed->speed, 0.6f);
    EXPECT_LT(clipSpeed->speed, 0.8f);
    const Vector3f start = m_Manager->flyInStart;
    const Vector3f end = m_Manager->flyInEnd;
    const Vector3f halfway = flight.GetLocalPosition();
    EXPECT_FALSE(Near(halfway, start));
    EXPECT_FALSE(Near(halfway, end));
    RunFrames(40); // 5.0 s: arrived, still in its one pose
    EXPECT_TRUE(Near(flight.GetLocalPosition(), end));
    EXPECT_TRUE(SameRotation(flight.GetLocalRotation(), Vector3f(5, 210, 0)));
    EXPECT_FLOAT_EQ(clipSpeed->speed, 0.45f);
    RunFrames(30);
    EXPECT_TRUE(Near(flight.GetLocalPosition(), end));
}

// The screens' selection: SelectCharacter writes the pair into the profile, raises SelectionApplied
// and shows the pair; SelectShownOutfit selects another outfit of the shown character; the preview
// of another pair leaves the profile as it is until then, and ResetMenuCharacter shows the
// profile's selection again. SetSelectedBoard writes the board and raises ModelChanged.
TEST_F(UIManagerTest, TheSelectionGoesIntoTheProfileAndTheMenuCharacterFollows)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    System_Action_t* applied = SkarrowTests_CharacterModelLoaderSteps_SelectionAppliedRecorder(nullptr);
    System_Action_t* changed = SkarrowTests_CharacterModelLoaderSteps_ModelChangedRecorder(nullptr);
    Skarrow_UIManager_add_SelectionApplied(applied, nullptr);
    Skarrow_UIManager_add_ModelChanged(changed, nullptr);
    auto* steps = SkarrowTests_CharacterModelLoaderSteps_Statics(TestClass("CharacterModelLoaderSteps"));

    Skarrow_UIManager_ShowMenuCharacter(m_Manager, 1, 0, true, nullptr);
    EXPECT_EQ(Skarrow_UIManager_get_ShownCharacter(m_Manager, nullptr), 1);
    EXPECT_EQ(Skarrow_UIManager_get_CurrentCharacterIndex(m_Manager, nullptr), 1);
    ASSERT_NE(m_Manager->currentModel, nullptr);
    EXPECT_EQ(Utf8(m_Manager->currentModel->loadedKey), "sprinter");
    EXPECT_EQ(Children(m_Detail), 1u);

    Skarrow_UIManager_SelectCharacter(m_Manager, 2, 0, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), 2);
    EXPECT_EQ(steps->selectionApplied, 1);
    EXPECT_EQ(Utf8(m_Manager->currentModel->loadedKey), "skater");
    Skarrow_UIManager_SelectShownOutfit(m_Manager, 1, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(profile, 2, nullptr), 1);
    EXPECT_EQ(m_Manager->currentModel->loadedOutfit, 1);
    EXPECT_EQ(steps->selectionApplied, 2);

    Skarrow_UIManager_ShowMenuCharacter(m_Manager, 0, 0, true, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), 2);
    Skarrow_UIManager_ResetMenuCharacter(m_Manager, true, nullptr);
    EXPECT_EQ(Skarrow_UIManager_get_ShownCharacter(m_Manager, nullptr), 2);
    EXPECT_EQ(Skarrow_UIManager_get_ShownOutfit(m_Manager, nullptr), 1);
    EXPECT_EQ(Utf8(m_Manager->currentModel->loadedKey), "skater");

    const int32_t board = Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr);
    Skarrow_UIManager_SetSelectedBoard(board + 1, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr), board + 1);
    EXPECT_EQ(steps->modelChanged, 1);
    Skarrow_UIManager_SetSelectedBoard(board, nullptr);
    Skarrow_UIManager_ShowSelected(m_Manager, 0, nullptr);
    EXPECT_EQ(steps->modelChanged, 3);

    Skarrow_UIManager_remove_SelectionApplied(applied, nullptr);
    Skarrow_UIManager_remove_ModelChanged(changed, nullptr);
    Skarrow_UIManager_ApplyCurrent(m_Manager, nullptr);
    EXPECT_EQ(steps->selectionApplied, 2);
}

// The offer popups show their item in the menu background while they are in front: the board
// popup the player's selection in context 11 with the featured board, the character popup the
// featured character in context 10 in the chosen outfit; covered or closed, the selection goes
// back to the default context.
TEST_F(UIManagerTest, TheOfferPopupsShowTheirItemInTheMenuBackgroundWhileInFront)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, 1, nullptr);
    // The current model's anchor, the context, the character and outfit.
    const auto where = [&] {
        std::string anchor = "none";
        if (m_Manager->currentModel != nullptr)
        {
            Transform* parent = Go(VexelEngine_Component_get_gameObject_Wrapper(
                                       reinterpret_cast<VexelEngine_Component_t*>(m_Manager->currentModel), nullptr))
                                    ->GetTransform()
                                    ->GetParent();
            anchor = parent == m_Main->GetTransform()     ? "main"
                     : parent == m_ExtraA->GetTransform() ? "extraA"
                     : parent == m_ExtraB->GetTransform() ? "extraB"
                                                          : "other";
        }
        return anchor + " " + std::to_string(m_Manager->currentContext) + " " +
               std::to_string(m_Manager->currentCharacter) + "/" + std::to_string(m_Manager->currentOutfit);
    };
    GameObject* boardObject = Make("BoardOfferPopup");
    boardObject->SetActive(false);
    auto* board = AddScript<Skarrow_BoardOfferPopup_t>(boardObject, GameClass("BoardOfferPopup"));
    Skarrow_BoardOfferPopup_Show(board, nullptr);
    EXPECT_EQ(where(), "extraB 11 1/0");
    EXPECT_EQ(RaisedBy([&] { Skarrow_BoardOfferPopup_ShowBoardValue(board, 2, nullptr); }), "") << "on the shown model";
    Skarrow_BoardOfferPopup_OnCoveredByPopup(board, nullptr);
    EXPECT_EQ(where(), "main 0 1/0");
    Skarrow_BoardOfferPopup_OnShownAgain(board, nullptr);
    EXPECT_EQ(where(), "extraB 11 1/0");
    Skarrow_BoardOfferPopup_Hide(board, nullptr);
    EXPECT_EQ(where(), "main 0 1/0");

    const int32_t featured = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    const std::string shown = " 10 " + std::to_string(featured) + "/";
    GameObject* characterObject = Make("CharacterOfferPopup");
    characterObject->SetActive(false);
    auto* character = AddScript<Skarrow_CharacterOfferPopup_t>(characterObject, GameClass("CharacterOfferPopup"));
    Skarrow_CharacterOfferPopup_Show(character, nullptr);
    EXPECT_EQ(where(), "extraA" + shown + "0");
    Skarrow_CharacterOfferPopup_SelectOutfit(character, 1, nullptr);
    EXPECT_EQ(where(), "extraA" + shown + "1");
    Skarrow_CharacterOfferPopup_OnCoveredByPopup(character, nullptr);
    EXPECT_EQ(where(), "main 0 1/0");
    Skarrow_CharacterOfferPopup_OnShownAgain(character, nullptr);
    EXPECT_EQ(where(), "extraA" + shown + "1") << "the chosen outfit again";
    Skarrow_CharacterOfferPopup_Hide(character, nullptr);
    EXPECT_EQ(where(), "main 0 1/0");
    Skarrow_BoardOffer_Discard(nullptr);
    Skarrow_CharacterOffer_Discard(nullptr);
}

// ApplyBoard needs a current model; a showcase model in between leaves it the last current one.
TEST_F(UIManagerTest, ApplyBoardWorksOnTheLastCurrentModel)
{
    EXPECT_EQ(RaisedBy([&] { Skarrow_UIManager_ApplyBoard(m_Manager, 0, true, false, false, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    ASSERT_NE(Spawn(0, 0, 0), nullptr);
    Skarrow_CharacterModel_t* current = m_Manager->currentModel;
    m_Manager->keepModelOnce = true;
    ASSERT_NE(Spawn(0, 0, 5), nullptr);
    EXPECT_EQ(m_Manager->currentModel, current);
    EXPECT_EQ(RaisedBy([&] { Skarrow_UIManager_ApplyBoard(m_Manager, 0, true, false, false, nullptr); }), "");
}

// Applying a selection writes it into the profile and dresses the running character (the session's
// character's model) with the profile's selection; where models are rebuilt the session reloads
// the character instead of loading into its model.
TEST_F(UIManagerTest, ApplyingTheSelectionDressesTheRunningCharacter)
{
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    auto* character = AddScript<Skarrow_Character_t>(player, GameClass("Character"));
    auto* running = AddScript<Skarrow_CharacterModel_t>(player, GameClass("CharacterModel"));
    auto* rig = AddScript<Skarrow_CharacterRig_t>(Make("Rig", player), GameClass("CharacterRig"));
    rig->bodyPrefab = Managed<VexelEngine_GameObject_t>(MakeBody());
    auto* session = AddScript<Skarrow_GameSession_t>(Make("Session"), GameClass("GameSession"));
    ASSERT_TRUE(character != nullptr && running != nullptr && rig != nullptr && session != nullptr);
    session->character = character;
    ASSERT_EQ(Skarrow_GameSession_get_Instance(nullptr), session);

    Skarrow_UIManager_ApplySelection(1, 0, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), 1);
    EXPECT_EQ(Utf8(running->loadedKey), "sprinter");
    EXPECT_EQ(running->loads, 1);
    EXPECT_EQ(Skarrow_CharacterModel_FindRig(running, nullptr), rig);
    EXPECT_NE(rig->body, nullptr);
    EXPECT_NE(rig->currentModel, nullptr);

    Skarrow_UIManager_Statics(GameClass("UIManager"))->forceModelRebuild = true;
    Skarrow_UIManager_ApplySelection(2, 0, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr), 2);
    EXPECT_EQ(running->loads, 1);
}

// The data builder's game scene holds the presenter below the screen controller: its anchors set,
// its model prefab the inactive menu character over the player's body template, which a spawn in
// context 0 dresses with the character's model and outfit from the character file.
TEST_F(UIManagerTest, TheGameScenesPresenterHasItsAnchorsAndAModelPrefabThatShowsTheCharacter)
{
    ASSERT_TRUE(WriteGameSceneLevel(m_Temp.Path().c_str(), "level0"));
    const std::string path = m_Temp / "level0";
    PersistentManager& persistent = *GetPersistentManagerInstance();
    ASSERT_EQ(persistent.LoadFileCompletely(path.c_str()), 0);
    DataBuilderObjects::FileObjects loaded;
    Skarrow_UIManager_t* scene = nullptr;
    bool loader = false;
    for (int64_t pathID = 1; pathID < 40000; ++pathID)
    {
        Object* object =
            Object::IDToPointer(persistent.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID));
        if (object == nullptr)
            continue;
        loaded[pathID] = object;
        if (!object->Is<CilBehaviour>())
            continue;
        QorvObject* managed = Scripting::GetOrCreateManagedObject(object);
        if (managed != nullptr && managed->klass == GameClass("UIManager"))
            scene = reinterpret_cast<Skarrow_UIManager_t*>(managed);
        loader = loader || (managed != nullptr && managed->klass == GameClass("CharacterModelLoader"));
    }
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader);
    for (VexelEngine_GameObject_t* anchor : {scene->mainAnchor, scene->detailAnchor, scene->spareAnchor,
                                             scene->showcaseAnchor, scene->sharedAnchor})
        EXPECT_NE(Go(anchor), nullptr);
    GameObject* prefab = Go(scene->modelPrefab);
    ASSERT_NE(prefab, nullptr);
    EXPECT_STREQ(prefab->GetName(), kGameSceneMenuModelPrefab);
    EXPECT_FALSE(prefab->IsSelfActive());

    // The scene's prefab in the test's own presenter.
    m_Manager->modelPrefab = scene->modelPrefab;
    VexelEngine_GameObject_t* made = Spawn(0, 0, 0);
    ASSERT_NE(made, nullptr);
    Skarrow_CharacterModel_t* model = ModelOf(made);
    ASSERT_NE(model, nullptr);
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_FindRig(model, nullptr);
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(Go(rig->body), nullptr);
    EXPECT_NE(rig->currentModel, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    Skarrow_UIManager_ClearAll(m_Manager, nullptr);
    RunFrames(1);
    DataBuilderObjects::DestroyObjects(loaded);
    persistent.UnloadStream(path.c_str(), true);
}
} // namespace UIManagerTesting

namespace UIManagerTesting
{
// The board selection's character preview: the profile's selection in the asked mode, kept while
// that pair shows in that mode, made again in another mode; clearing the preview destroys it and
// forgets the current model.
TEST_F(UIManagerTest, TheCharacterPreviewShowsTheSelectionInTheModeUntilCleared)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, 1, nullptr);
    Skarrow_UIManager_ShowCharacterPreview(m_Manager, 4, nullptr);
    VexelEngine_GameObject_t* shown = m_Manager->previewCharacter;
    ASSERT_NE(Go(shown), nullptr);
    EXPECT_EQ(m_Manager->currentCharacter, 1);
    EXPECT_EQ(m_Manager->currentContext, 4);
    EXPECT_EQ(&Go(shown)->GetTransform()->GetParent()->GetGameObject(), m_Main);
    EXPECT_FALSE(Skarrow_UIManager_HasPreview(m_Manager, nullptr)) << "no board shows yet";

    Skarrow_UIManager_ShowCharacterPreview(m_Manager, 4, nullptr);
    RunFrames(1);
    EXPECT_EQ(m_Manager->previewCharacter, shown) << "the same pair in the same mode stays";
    EXPECT_EQ(Children(m_Main), 1u);

    Skarrow_UIManager_ShowCharacterPreview(m_Manager, 0, nullptr);
    RunFrames(1);
    EXPECT_EQ(Go(shown), nullptr) << "another mode makes the character again";
    ASSERT_NE(Go(m_Manager->previewCharacter), nullptr);
    EXPECT_EQ(m_Manager->currentContext, 0);

    // Without a board presenter the board shows nowhere, and nothing fails.
    Skarrow_UIManager_ShowBoardInPreview(m_Manager, 3, true, true, 2, nullptr);
    EXPECT_EQ(m_Manager->previewBoard, nullptr);
    EXPECT_EQ(m_Manager->previewValue, 2);
    EXPECT_FALSE(Skarrow_UIManager_HasPreview(m_Manager, nullptr));

    // With one, the board's model stands on the character's board anchor.
    GameObject* boardPrefab = Make("Board Prefab");
    boardPrefab->SetActive(false);
    auto* presenter = AddScript<Skarrow_BoardPresenter_t>(Make("BoardPresenter"), GameClass("BoardPresenter"));
    presenter->boards = qorv::codegen::NewArray(GameClass("BoardId"), 1);
    presenter->models = qorv::codegen::NewArray(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject"), 1);
    qorv::codegen::ArrayElement<int32_t>(presenter->boards, 0) = 3;
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(presenter->models, 0) =
        Managed<VexelEngine_GameObject_t>(boardPrefab);
    Skarrow_BoardPresenter_Statics(GameClass("BoardPresenter"))->instance = presenter;
    Skarrow_UIManager_ShowBoardInPreview(m_Manager, 3, true, true, 5, nullptr);
    ASSERT_NE(Go(m_Manager->previewBoard), nullptr);
    EXPECT_EQ(std::string(Go(m_Manager->previewBoard)->GetName()), "Preview Board");
    EXPECT_NE(&Go(m_Manager->previewBoard)->GetTransform()->GetParent()->GetGameObject(), m_Main)
        << "on the character, not beside it";
    EXPECT_EQ(presenter->shownBoard, 3);
    EXPECT_EQ(presenter->shownValue, 5);
    EXPECT_TRUE(Skarrow_UIManager_HasPreview(m_Manager, nullptr));

    Skarrow_UIManager_ClearPreview(m_Manager, nullptr);
    EXPECT_EQ(m_Manager->currentModel, nullptr);
    EXPECT_EQ(m_Manager->previewCharacter, nullptr);
    RunFrames(1);
    EXPECT_EQ(Children(m_Main), 0u);
    EXPECT_EQ(AllModels(), 0u);
    Skarrow_BoardPresenter_Statics(GameClass("BoardPresenter"))->instance = nullptr;
}
} // namespace UIManagerTesting
