// The letter pickups' meshes (LetterMeshes.decl) in the running engine: a run collecting the daily
// word's letters through the pickup run controller's collect step shows the next missing letter on
// every swapper; a swapper registered late shows it at once; with every letter collected the
// registry's letter is 0 and the swappers keep their meshes; lower-case codes index from 32 on.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/LetterMeshRegistry.h"
#include "Skarrow/LetterMeshSwapper.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectListener.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/Handlers.h"

namespace LetterMeshesTesting
{
constexpr int32_t kDailyLetterType = 1024;

class LetterMeshesTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_LetterMeshRegistry_ForgetInstance(nullptr);
        m_Initial = NewMesh();
        for (int32_t i = 0; i < 58; ++i)
            m_Meshes.push_back(NewMesh());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString(""), 1, nullptr);
    }
    void TearDown() override
    {
        Skarrow_LetterMeshRegistry_ForgetInstance(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static VexelEngine_Mesh_t* NewMesh()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        return mesh;
    }
    // A swapper on a game object with a mesh filter showing m_Initial and the first `models`
    // meshes; its Start registers it once the frame runs.
    Skarrow_LetterMeshSwapper_t* NewSwapper(const char* name, int32_t models = 26)
    {
        GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", nullptr);
        EngineString error;
        auto* swapper = reinterpret_cast<Skarrow_LetterMeshSwapper_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*go, GameClass("LetterMeshSwapper"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        swapper->meshFilter = reinterpret_cast<VexelEngine_MeshFilter_t*>(
            Scripting::GetOrCreateManagedObject(go->QueryComponent<MeshFilter>()));
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(swapper->meshFilter, m_Initial, nullptr);
        swapper->letterMeshes = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(m_Meshes[0])->klass, models);
        for (int32_t i = 0; i < models; ++i)
            qorv::codegen::ArrayElement<VexelEngine_Mesh_t*>(swapper->letterMeshes, i) = m_Meshes[size_t(i)];
        return swapper;
    }
    static VexelEngine_Mesh_t* Shown(Skarrow_LetterMeshSwapper_t* swapper)
    {
        return VexelEngine_MeshFilter_get_sharedMesh_Wrapper(swapper->meshFilter, nullptr);
    }
    VexelEngine_Mesh_t* MeshOf(char letter) const { return m_Meshes[size_t(letter - 'A')]; }
    static Skarrow_LetterMeshRegistry_t* Registry() { return Skarrow_LetterMeshRegistry_get_Instance(nullptr); }

    std::vector<VexelEngine_Mesh_t*> m_Meshes;
    VexelEngine_Mesh_t* m_Initial = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// A run collects W, O, R and D as daily-letter pickups through the run controller's collect step:
// after each, every swapper shows the next missing letter; once the word is complete the letter is
// 0 and the meshes stay. A new word shows its first letter.
TEST_F(LetterMeshesTest, ARunCollectingTheWordShowsTheNextMissingLetterOnEverySwapper)
{
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("WORD"), 1, nullptr);
    std::vector<Skarrow_LetterMeshSwapper_t*> swappers = {NewSwapper("LetterA"), NewSwapper("LetterB"),
                                                          NewSwapper("LetterC")};
    RunFrames(2);
    ASSERT_EQ(Skarrow_LetterMeshRegistry_get_CurrentLetter(Registry(), nullptr), 'W');
    // The registry lives under the container of kind 2, as the last child.
    Transform* registry = GameObjectOf(reinterpret_cast<QorvObject*>(Registry()))->GetTransform();
    ASSERT_NE(registry->GetParent(), nullptr);
    EXPECT_EQ(registry->GetParent()->GetGameObject().GetName(), std::string("Container 2"));

    GameObject* sessionObject = CreateGameObject("Session", "Transform", nullptr);
    EngineString error;
    AddComponentFromScripting(*sessionObject, GameClass("GameSession"), &error);
    ASSERT_TRUE(error.empty()) << error.c_str();
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    // Each collected letter is reported for the session to count (recorded as "first<type>;").
    Skarrow_PickupRunController_add_PowerupCollected(controller, SkarrowTests_Handlers_IntHandler(0, nullptr),
                                                     nullptr);
    SkarrowTestRecord::Calls().clear();
    auto* data = qorv::codegen::New<Skarrow_PickupData_t>(GameClass("PickupData"));
    data->Type = kDailyLetterType;
    auto* args = qorv::codegen::New<Skarrow_PickupEventArgs_t>(GameClass("PickupEventArgs"));
    Skarrow_PickupEventArgs_ctor(args, nullptr, data, 0, nullptr);

    const std::string word = "WORD";
    for (size_t i = 0; i < word.size(); ++i)
    {
        for (Skarrow_LetterMeshSwapper_t* swapper : swappers)
        {
            EXPECT_EQ(swapper->currentLetter, char16_t(word[i])) << i;
            EXPECT_EQ(Shown(swapper), MeshOf(word[i])) << i;
        }
        Skarrow_PickupRunController_OnPickupCollected(controller, nullptr, args, nullptr);
        RunFrames(1);
    }
    EXPECT_TRUE(Skarrow_PlayerProfile_IsDailyWordComplete(m_Profile, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "first1024;first1024;first1024;first1024;") << "every letter reported";
    // The session counts a reported letter (mission goal 15) and starts no power-up.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t countedBefore = stats->pickupsType1024;
    Skarrow_GameSession_OnPowerupCollected(Skarrow_GameSession_get_Instance(nullptr), kDailyLetterType, nullptr);
    EXPECT_EQ(stats->pickupsType1024, countedBefore + 1);
    EXPECT_FALSE(Skarrow_GameStats_IsPowerupActive(stats, 8, nullptr));
    EXPECT_FALSE(Skarrow_GameStats_IsPowerupActive(stats, 7, nullptr));
    EXPECT_EQ(Skarrow_LetterMeshRegistry_get_CurrentLetter(Registry(), nullptr), 0);
    for (Skarrow_LetterMeshSwapper_t* swapper : swappers)
    {
        EXPECT_EQ(swapper->currentLetter, 0);
        EXPECT_EQ(Shown(swapper), MeshOf('D')) << "the last mesh stays";
    }
    // A further pickup collects nothing.
    Skarrow_PickupRunController_OnPickupCollected(controller, nullptr, args, nullptr);
    EXPECT_EQ(Skarrow_LetterMeshRegistry_get_CurrentLetter(Registry(), nullptr), 0);

    // A new word reaches the swappers at once.
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("RUN"), 1, nullptr);
    for (Skarrow_LetterMeshSwapper_t* swapper : swappers)
        EXPECT_EQ(Shown(swapper), MeshOf('R'));
}

// A swapper registered while the registry already holds a letter shows it at once; an activated
// (pooled) pickup shows the registry's letter again.
TEST_F(LetterMeshesTest, ASwapperRegisteredLateShowsTheLetterAtOnce)
{
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("SKY"), 1, nullptr);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'S', nullptr);
    ASSERT_EQ(Skarrow_LetterMeshRegistry_get_CurrentLetter(Registry(), nullptr), 'K');
    Skarrow_LetterMeshSwapper_t* late = NewSwapper("Late");
    Skarrow_LetterMeshRegistry_Register(Registry(), late, nullptr);
    EXPECT_EQ(Shown(late), MeshOf('K'));

    VexelEngine_MeshFilter_set_sharedMesh_Wrapper(late->meshFilter, m_Initial, nullptr);
    Skarrow_LetterMeshSwapper_OnActivated(late, nullptr);
    EXPECT_EQ(Shown(late), MeshOf('K')) << "activation shows the registry's letter";
}

// Codes below A, and letters beyond the meshes, keep the mesh; a lower-case letter indexes 32 and
// up and changes the mesh only when the list is that long.
TEST_F(LetterMeshesTest, LetterCodesOutsideTheMeshesKeepTheMesh)
{
    Skarrow_LetterMeshSwapper_t* shortList = NewSwapper("Short", 26);
    Skarrow_LetterMeshSwapper_t* longList = NewSwapper("Long", 40);
    const struct
    {
        char16_t code;
        bool changesShort;
        bool changesLong;
    } cases[] = {{u'A', true, true}, {u'Z', true, true}, {64, false, false}, {0, false, false},
                 {u'a', false, true}, {u'z', false, false}};
    for (const auto& c : cases)
        for (Skarrow_LetterMeshSwapper_t* swapper : {shortList, longList})
        {
            VexelEngine_MeshFilter_set_sharedMesh_Wrapper(swapper->meshFilter, m_Initial, nullptr);
            Skarrow_LetterMeshSwapper_SetLetter(swapper, c.code, nullptr);
            EXPECT_EQ(swapper->currentLetter, c.code);
            const bool changes = swapper == shortList ? c.changesShort : c.changesLong;
            EXPECT_EQ(Shown(swapper),
                      changes ? m_Meshes[size_t(c.code - u'A')] : m_Initial)
                << int(c.code);
        }
}
} // namespace LetterMeshesTesting
