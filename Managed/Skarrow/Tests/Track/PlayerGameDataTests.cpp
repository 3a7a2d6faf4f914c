// The game's data files in the player's data folder: the data builder writes them while the game's
// scripts run, and the engine started on the folder loads every listed resource through the game's
// resource calls, with the fields the builder gave their scripts.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Shader.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Character.h"
#include "Skarrow/GenericInstances.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"
#include <set>
#include "Runtime/Math/Rand.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Input/GUIStyle.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/Resources.h"

namespace PlayerGameDataTests
{
class PlayerGameData : public SkarrowEngineTest
{
protected:
    PlayerGameData() : SkarrowEngineTest(true) {}

    // The script component of the game's class on the loaded prefab at the resource path.
    static QorvObject* LoadedScript(const char* path, const char* className)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        auto* prefab = dynamic_cast<GameObject*>(loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr);
        if (prefab == nullptr)
            return nullptr;
        for (size_t i = 0; i < prefab->GetComponentCount(); ++i)
            if (QorvObject* managed = Scripting::GetOrCreateManagedObject(&prefab->GetComponentAtIndex(i)))
                if (std::string(managed->klass->name) == className)
                    return managed;
        return nullptr;
    }
};

TEST_F(PlayerGameData, EveryGameDataFileIsInTheFolderAndEveryListedResourceLoads)
{
    size_t count = 0;
    const GameDataFile* files = GetGameDataFiles(count);
    ASSERT_GT(count, 0u);
    for (size_t f = 0; f < count; ++f)
    {
        EXPECT_TRUE(FileExists(EngineString((m_Temp.Path() + "/" + files[f].name).c_str()))) << files[f].name;
        // The fixture's folder holds no game scene, so what only the game scenes' folders list is
        // not listed here.
        for (size_t r = 0; r < files[f].resourceCount; ++r)
        {
            if (files[f].resources[r].listing == GameDataListing::kGameScenesOnly)
                continue;
            EXPECT_NE(VexelEngine_Resources_Load_String(qorv::codegen::NewString(files[f].resources[r].resourcePath),
                                                        nullptr),
                      nullptr)
                << files[f].name << ": " << files[f].resources[r].resourcePath;
        }
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The game's own names (any letter case) find the prefabs, whose scripts hold the builder's fields.
// The player's built-in skin draws the states of its controls with the skin's own textures: the
// button's normal, hover, pressed and "on" states each have theirs, so a hovered, a pressed and an
// "on" button each show a state of their own; the frame is the unstretched border.
TEST_F(PlayerGameData, TheBuiltinSkinsControlsShowTheirStatesWithTheSkinsTextures)
{
    // The skin of the data folder's built-in resource file, at its local id.
    IPersistentManager* files = GetPersistentManager();
    ASSERT_NE(files, nullptr);
    const std::string path = m_Temp.Path() + "/vexel default resources";
    Object* asset = DereferencePPtr(files->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 11000));
    ASSERT_NE(asset, nullptr);
    auto* skin = reinterpret_cast<VexelEngine_GUISkin_t*>(Scripting::GetOrCreateManagedObject(asset));
    ASSERT_NE(skin, nullptr);
    const auto native = [](VexelEngine_GUIStyle_t* style) {
        return style != nullptr ? reinterpret_cast<GUIStyle*>(style->m_Ptr) : nullptr;
    };
    const auto texture = [](const GUIStyle& style, int32_t state) -> std::string {
        Object* background = style.states[state].background;
        return background != nullptr ? background->GetName() : "";
    };
    const auto backgrounds = [](const GUIStyle& style) {
        uint32_t bits = 0;
        for (int32_t state = 0; state < kGUIStyleStateCount; ++state)
            if (static_cast<Object*>(style.states[state].background) != nullptr)
                bits |= 1u << state;
        return bits;
    };
    GUIStyle* button = native(skin->m_button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(texture(*button, 0), "GameSkin/button.png");
    EXPECT_EQ(texture(*button, 1), "GameSkin/button hover.png");
    EXPECT_EQ(texture(*button, 2), "GameSkin/button active.png");
    EXPECT_EQ(texture(*button, 4), "GameSkin/button on.png");
    EXPECT_EQ(texture(*button, 5), "GameSkin/button on hover.png");
    EXPECT_EQ(button->offsets[0], (RectOffset{4, 4, 4, 4}));
    const uint32_t bits = backgrounds(*button);
    EXPECT_EQ(SelectGUIStyleStateIndex(bits, false, false, false, false, true), 0);
    EXPECT_EQ(SelectGUIStyleStateIndex(bits, true, false, false, false, true), 1);
    EXPECT_EQ(SelectGUIStyleStateIndex(bits, true, true, false, false, true), 2);
    EXPECT_EQ(SelectGUIStyleStateIndex(bits, false, false, true, false, true), 4);
    EXPECT_EQ(SelectGUIStyleStateIndex(bits, true, false, true, false, true), 5);

    // The other controls: the toggle with its six states, the text field with its focus, the
    // window, the box, the sliders and the scrollbars with theirs; the label draws no background.
    GUIStyle* toggle = native(skin->m_toggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(texture(*toggle, 6), "GameSkin/toggle on active.png");
    EXPECT_EQ(SelectGUIStyleStateIndex(backgrounds(*toggle), true, true, true, false, true), 6);
    GUIStyle* field = native(skin->m_textField);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(SelectGUIStyleStateIndex(backgrounds(*field), false, false, false, true, true), 3);
    EXPECT_EQ(texture(*field, 3), "GameSkin/textfield on.png");
    const struct
    {
        VexelEngine_GUIStyle_t* style;
        const char* normal;
    } others[] = {{skin->m_box, "GameSkin/box.png"},
                  {skin->m_window, "GameSkin/window.png"},
                  {skin->m_horizontalSlider, "GameSkin/horizontalslider.png"},
                  {skin->m_horizontalSliderThumb, "GameSkin/slider thumb.png"},
                  {skin->m_verticalScrollbarThumb, "GameSkin/vertical scrollbar thumb.png"}};
    for (const auto& other : others)
    {
        ASSERT_NE(native(other.style), nullptr) << other.normal;
        EXPECT_EQ(texture(*native(other.style), 0), other.normal);
    }
    ASSERT_NE(native(skin->m_label), nullptr);
    EXPECT_EQ(backgrounds(*native(skin->m_label)), 0u);
}

TEST_F(PlayerGameData, TheBoardAndChunkPrefabsLoadWithTheirFields)
{
    for (const BoardPrefabEntry& board : kBoardPrefabs)
    {
        const std::string path = std::string("Boards/") + board.name;
        auto* model = reinterpret_cast<Skarrow_BoardModel_t*>(LoadedScript(path.c_str(), "BoardModel"));
        ASSERT_NE(model, nullptr) << path;
        EXPECT_EQ(Skarrow_BoardModel_get_BoardId(model, nullptr), board.board);
        // The deck draws with the player's forward-lit shader, referenced in "globalgamemanagers".
        auto* deck = dynamic_cast<GameObject*>(model->basePrefab != nullptr
                                                   ? Native(reinterpret_cast<QorvObject*>(model->basePrefab))
                                                   : nullptr);
        ASSERT_NE(deck, nullptr) << path;
        auto* renderer = deck->QueryComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << path;
        ASSERT_EQ(renderer->GetMaterialCount(), 1) << path;
        Material* material = renderer->GetMaterial(0).Dereference();
        ASSERT_NE(material, nullptr) << path;
        ASSERT_NE(material->GetShader(), nullptr) << path;
        EXPECT_STREQ(material->GetShader()->GetName(), kLitCubeShaderName);
    }
    for (const TrackChunkPrefab& prefab : kTrackChunkPrefabs)
    {
        auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(LoadedScript(prefab.resourcePath, "Chunk"));
        ASSERT_NE(chunk, nullptr) << prefab.resourcePath;
        EXPECT_EQ(chunk->numBlocks, prefab.blocks);
        EXPECT_EQ(Skarrow_Chunk_get_Id(chunk, nullptr), prefab.id);
        // The ground (and an obstacle) are drawn lit by children without colliders.
        Transform* root = GameObjectOf(reinterpret_cast<QorvObject*>(chunk))->GetTransform();
        int32_t drawn = 0;
        for (const char* path : {"Ground/Ground Surface", "Obstacle/Obstacle Surface"})
        {
            Transform* drawing = FindRelativeTransformWithPath(*root, path, false);
            if (drawing == nullptr)
                continue;
            ++drawn;
            auto* renderer = drawing->GetGameObject().QueryComponent<MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << prefab.resourcePath << " " << path;
            Material* material = renderer->GetMaterial(0).Dereference();
            ASSERT_NE(material, nullptr) << prefab.resourcePath << " " << path;
            ASSERT_NE(material->GetShader(), nullptr);
            EXPECT_STREQ(material->GetShader()->GetName(), kLitCubeShaderName);
            EXPECT_EQ(drawing->GetGameObject().QueryComponent<BoxCollider>(), nullptr);
        }
        EXPECT_EQ(drawn, prefab.blocks > 1 ? 2 : 1) << prefab.resourcePath;
        // The ground beside the track comes with the chunk, as long as it and kTrackSideGroundWidth
        // wide, its checker in whole squares per block (it runs on from chunk to chunk).
        Transform* side = FindRelativeTransformWithPath(*root, "Ground/Side Ground", false);
        ASSERT_NE(side, nullptr) << prefab.resourcePath;
        EXPECT_EQ(side->GetLocalScale(), Vector3f(kTrackSideGroundWidth, 1, float(prefab.blocks) * 90.0f));
        EXPECT_EQ(side->GetGameObject().QueryComponent<BoxCollider>(), nullptr);
        Material* checker = side->GetGameObject().QueryComponent<MeshRenderer>()->GetMaterial(0).Dereference();
        ASSERT_NE(checker, nullptr) << prefab.resourcePath;
        const float squares = 8.0f * checker->GetTextureScaleAndOffset(FastPropertyName("_MainTex").index).x;
        EXPECT_FLOAT_EQ(squares, float(prefab.blocks) * 90.0f / kTrackSideGroundSquare) << prefab.resourcePath;
        EXPECT_EQ(std::fmod(90.0f / kTrackSideGroundSquare, 2.0f), 0.0f);
    }
}

double g_RouteClock = 0.0;
double RouteClock()
{
    return g_RouteClock;
}

// The run's scene as the game scene holds it (ground, character, input manager, session with its
// running ride) on a clock of 60 frames a second; the session makes what its scene lacks from the
// data folder's prefabs.
constexpr uint32_t kRouteRandomSeed = 20270101;

class PlayerGameDataRoute : public PlayerGameData
{
protected:
    void SetUp() override
    {
        g_RouteClock = 1000.0;
        TimeManager::SetClock(&RouteClock);
        PlayerGameData::SetUp();
        // The route's pieces are drawn from the engine's global random numbers: a fixed start makes
        // the laid chunks the same whatever tests ran before in this process.
        GetGlobalRand().SetSeed(kRouteRandomSeed);
    }
    void TearDown() override
    {
        PlayerGameData::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_RouteClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    void AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        EXPECT_NE(AddComponentFromScripting(gameObject, GameClass(className), &error), nullptr) << className;
        EXPECT_TRUE(error.empty()) << error.c_str();
    }
    void MakeRunScene()
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 60000));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 29000));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        AddScript(*player, "Character");
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        AddScript(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        AddScript(*session, "RunningRide");
        AddScript(*session, "GameSession");
        Frames(3);
    }
    static Skarrow_RouteBuilder_t* BuilderOf(Skarrow_RouteSection_t* section)
    {
        return qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
    }
};

// The track file's route manager prefab: the session makes the manager, whose main section starts
// with the start piece's one-block chunk and, as the character runs, lays the middle pieces' chunks
// of every length the file has, ahead of the character.
TEST_F(PlayerGameDataRoute, TheSessionMakesTheRouteManagerWhoseMainSectionGrowsOverTheTracksChunks)
{
    ASSERT_FALSE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr));
    MakeRunScene();
    ASSERT_TRUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr));
    Skarrow_RouteManager_t* manager = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
    Skarrow_RouteSection_t* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
    ASSERT_NE(first, nullptr);
    const int32_t firstId = Native(reinterpret_cast<QorvObject*>(first))->GetInstanceID();
    auto* chunks = Skarrow_RouteBuilder_get_Chunks(BuilderOf(first), nullptr);
    ASSERT_GT(chunks->_size, 0);
    EXPECT_EQ(Skarrow_Chunk_get_Id(qorv::codegen::ArrayElement<Skarrow_Chunk_t*>(chunks->_items, 0), nullptr),
              kTrackChunkPrefabs[0].id);

    std::set<int32_t> laid;
    auto* character = Skarrow_Character_get_Instance(nullptr);
    for (int32_t frame = 1; frame <= 600; ++frame)
    {
        Skarrow_Character_set_Position(character, Vector3f(0, 1, float(frame) * 10.0f), nullptr);
        Frames(1);
        auto* section = reinterpret_cast<Skarrow_RouteSection_t*>(
            Scripting::GetOrCreateManagedObject(Object::IDToPointer(firstId)));
        ASSERT_NE(section, nullptr) << "frame " << frame;
        auto* live = Skarrow_RouteBuilder_get_Chunks(BuilderOf(section), nullptr);
        for (int32_t i = 0; i < live->_size; ++i)
            laid.insert(Skarrow_Chunk_get_Id(qorv::codegen::ArrayElement<Skarrow_Chunk_t*>(live->_items, i), nullptr));
        EXPECT_GT(Skarrow_RouteBuilder_get_BuildEndZ(BuilderOf(section), nullptr), frame * 10)
            << "frame " << frame;
    }
    std::set<int32_t> every;
    for (const TrackChunkPrefab& prefab : kTrackChunkPrefabs)
        every.insert(prefab.id);
    EXPECT_EQ(laid, every);
    EXPECT_EQ(m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException), 0u);
}
} // namespace PlayerGameDataTests
