// The track's route in the running engine: the route manager (RouteManager.decl) spawning route
// sections (RouteSection.decl) whose builders (RouteBuilder.decl) lay section pieces and chunks
// (TrackPieces.decl) ahead of the character, and the section registry (SectionRegistry.decl).
// The scene is the run's: the session with its test ride, the character with a capsule controller
// over a long flat box, and a route manager whose default section lays chunks of 2 and 4 blocks.
// Frames run on a virtual clock of 60 ticks a second.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakeScreenManager.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/CurrentSectionChangedEventArgs.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentSpan.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/RouteSectionEntry.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionRegistry.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/GenericInstances.h"

namespace
{
double g_TrackRouteClock = 0.0;

double TrackRouteClock()
{
    return g_TrackRouteClock;
}

using TrackChunk = Skarrow_Chunk_t;
using TrackPiece = Skarrow_SectionChunkSet_t;
using TrackSection = Skarrow_RouteSection_t;
using TrackBuilder = Skarrow_RouteBuilder_t;
using TrackManager = Skarrow_RouteManager_t;

template <class E, class List> void TrackAdd(List* list, E item)
{
    qorv::corlib::ListOps<List, E>::Add(list, item);
}

template <class E, class List> E TrackAt(List* list, int32_t index)
{
    return qorv::corlib::ListOps<List, E>::Get(list, index);
}

class TrackRoute : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_TrackRouteClock = 1000.0;
        TimeManager::SetClock(&TrackRouteClock);
        SkarrowEngineTest::SetUp();
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(1136, 640));
        Frames(1);
    }
    void TearDown() override
    {
        Skarrow_RouteManager_set_UseOverrideSection(false, nullptr);
        ReleaseScreenManager();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_TrackRouteClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }

    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }

    // A component of the game's class with a script asset, as the data builder writes a prefab's:
    // clones of the object carry the script and its fields.
    QorvObject* AddPrefabScript(GameObject& gameObject, const char* className)
    {
        Object* made = Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        auto* script = static_cast<CilScript*>(made);
        script->Reset();
        script->InitFromClass(GameClass(className));
        script->SetClass(GameClass(className));
        auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
        behaviour->SetScript(script);
        return Scripting::GetOrCreateManagedObject(behaviour);
    }

    // The prefabs stand far below the track, where no box of a live section reaches.
    TrackChunk* MakeChunkPrefab(const char* name, int32_t blocks)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, -10000, 0));
        auto* chunk = reinterpret_cast<TrackChunk*>(AddPrefabScript(*object, "Chunk"));
        chunk->numBlocks = blocks;
        chunk->id = qorv::codegen::NewString(name);
        return chunk;
    }

    TrackPiece* MakePiece(const char* name, std::initializer_list<TrackChunk*> chunks)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, -10000, 0));
        auto* piece = reinterpret_cast<TrackPiece*>(AddPrefabScript(*object, "SectionChunkSet"));
        for (TrackChunk* chunk : chunks)
            TrackAdd<Skarrow_Chunk_t*>(piece->chunkPrefabs, chunk);
        return piece;
    }

    // A route-section prefab whose builder starts with `start` (key 0) and goes on with `middle`.
    TrackSection* MakeSectionPrefab(const char* name, TrackPiece* start, std::initializer_list<TrackPiece*> middle,
                                    int32_t layer = 2, const char* className = "BuilderRouteSection")
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, -20000, 0));
        auto* section = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(AddPrefabScript(*object, className));
        auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClass("SectionRouteBuilder"));
        Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
        builder->layer = layer;
        if (start != nullptr)
        {
            auto* entry = qorv::codegen::New<Skarrow_KeyedSectionEntry_t>(GameClass("KeyedSectionEntry"));
            entry->section = start;
            TrackAdd<Skarrow_KeyedSectionEntry_t*>(builder->startSections, entry);
        }
        for (TrackPiece* piece : middle)
        {
            auto* entry = qorv::codegen::New<Skarrow_SectionEntry_t>(GameClass("SectionEntry"));
            Skarrow_SectionEntry_ctor(entry, nullptr);
            entry->prefab = piece;
            TrackAdd<Skarrow_SectionEntry_t*>(builder->middleSections, entry);
        }
        section->configuredBuilder = builder;
        return reinterpret_cast<TrackSection*>(section);
    }

    // The run's scene and a route manager in it whose default section lays a start piece of one
    // 2-block chunk, then middle pieces of a 2-block and a 4-block chunk.
    void MakeRouteScene()
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 60000));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 29000));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        m_PlayerId = Native(AddScript(*player, "Character"))->GetInstanceID();
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        AddScript(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        AddScript(*session, "TestRide");
        AddScript(*session, "GameSession");
        m_Short = MakeChunkPrefab("Chunk2", 2);
        m_Long = MakeChunkPrefab("Chunk4", 4);
        TrackPiece* start = MakePiece("StartPiece", {m_Short});
        TrackPiece* middle = MakePiece("MiddlePiece", {m_Short, m_Long});
        m_Default = MakeSectionPrefab("MainSection", start, {middle});
        GameObject* managerObject = CreateGameObject("RouteManager", "Transform", nullptr);
        m_ManagerId = Native(AddScript(*managerObject, "RouteManager"))->GetInstanceID();
        Manager()->defaultSectionPrefab = m_Default;
        Manager()->initialDueTime = 30;
        Manager()->baseInterval = 60;
        Manager()->intervalIncrement = 10;
        // Start (the manager's registry, the session's Startup), then the session's Reset, which
        // resets the route.
        Frames(3);
    }

    TrackManager* Manager() const { return ManagedOf<TrackManager>(m_ManagerId); }
    Skarrow_Character_t* Player() const { return ManagedOf<Skarrow_Character_t>(m_PlayerId); }
    void MovePlayerTo(float z)
    {
        Skarrow_Character_set_Position(Player(), Vector3f(0, 1, z), nullptr);
    }

    static TrackBuilder* BuilderOf(TrackSection* section)
    {
        return qorv::codegen::CallVirtual<TrackBuilder*>(section, Skarrow_RouteSection_get_Builder_Slot);
    }

    // A section of the prefab placed by the manager without registering it, so that only the test
    // updates its builder.
    TrackSection* LooseSection(TrackSection* prefab, int32_t buildMode, int32_t activationMode,
                               Vector3f position = Vector3f(0, 0, 0))
    {
        auto* clone = reinterpret_cast<VexelEngine_Transform_t*>(VexelEngine_Object_Internal_InstantiateSingle(
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_transform_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(prefab), nullptr)),
            Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), nullptr));
        auto* section = reinterpret_cast<TrackSection*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(clone),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(reinterpret_cast<QorvObject*>(prefab)->klass))),
            nullptr));
        qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot, Manager(), position, buildMode,
                                         activationMode, int32_t(0),
                                         Skarrow_GameSession_get_Random(Skarrow_GameSession_get_Instance(nullptr),
                                                                        nullptr));
        return section;
    }

    template <class T> static T* ManagedOf(int32_t instanceId)
    {
        Object* native = Object::IDToPointer(instanceId);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native)) : nullptr;
    }

    static int32_t ChunkCount(TrackBuilder* builder)
    {
        return qorv::codegen::NullCheck(Skarrow_RouteBuilder_get_Chunks(builder, nullptr))->_size;
    }

    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    int32_t m_PlayerId = 0;
    int32_t m_ManagerId = 0;
    TrackChunk* m_Short = nullptr;
    TrackChunk* m_Long = nullptr;
    TrackSection* m_Default = nullptr;
};
} // namespace

// --- The scripted run -------------------------------------------------------------------------------

// The character runs 20,000 units at 7 units a frame (420 units a second). After every frame the
// built end stays below z + 2000 + one chunk, every activated chunk starts below z + 1200, at most
// one chunk is added, and the chunks behind are released. The log (a line for every frame in which
// the built end, the activated end or the chunk count changed) is the golden log's.
TEST_F(TrackRoute, AScriptedRunGrowsTheTrackAheadAndReleasesItBehind)
{
    MakeRouteScene();
    TrackManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    TrackSection* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
    ASSERT_NE(first, nullptr) << LogText();
    const int32_t firstId = Native(reinterpret_cast<QorvObject*>(first))->GetInstanceID();
    EXPECT_EQ(Skarrow_RouteManager_get_CurrentSection(manager, nullptr), first);
    std::ostringstream log;
    int32_t lastBuilt = -1, lastActivated = -1, lastCount = -1;
    int32_t lastSpawned = Skarrow_RouteBuilder_get_SpawnedChunkCount(BuilderOf(first), nullptr);
    const float speed = 7.0f;
    for (int32_t frame = 1; frame * speed <= 20000.0f; ++frame)
    {
        const float z = float(frame) * speed;
        MovePlayerTo(z);
        Frames(1);
        auto* section = ManagedOf<TrackSection>(firstId);
        ASSERT_NE(section, nullptr) << "frame " << frame;
        TrackBuilder* builder = BuilderOf(section);
        const int32_t built = Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr);
        const int32_t activated = Skarrow_RouteBuilder_get_ActivatedEndZ(builder, nullptr);
        const int32_t count = ChunkCount(builder);
        const int32_t spawned = Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr);
        ASSERT_LE(spawned - lastSpawned, 1) << "frame " << frame;
        lastSpawned = spawned;
        ASSERT_LT(float(built), z + 2000.0f + 360.0f) << "frame " << frame;
        auto* chunks = Skarrow_RouteBuilder_get_Chunks(builder, nullptr);
        for (int32_t i = 0; i < chunks->_size; ++i)
        {
            TrackChunk* chunk = TrackAt<Skarrow_Chunk_t*>(chunks, i);
            if (Skarrow_Chunk_get_IsActivated(chunk, nullptr))
                ASSERT_LT(Skarrow_Chunk_get_StartZ(chunk, nullptr), z + 1200.0f) << "frame " << frame;
            // Every live chunk's end is at most 170 behind the character.
            ASSERT_GE(Skarrow_Chunk_get_EndZ(chunk, nullptr) + 170.0f, z) << "frame " << frame;
        }
        if (built != lastBuilt || activated != lastActivated || count != lastCount)
            log << frame << " " << z << " " << built << " " << activated << " " << count << "\n";
        lastBuilt = built;
        lastActivated = activated;
        lastCount = count;
    }
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/TrackRouteGolden.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(log.str(), expected.str());
    EXPECT_EQ(Errors(), 0u) << LogText();
}
