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
#include <functional>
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
#include "Skarrow/BuildDirective.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/EnvironmentEntry.h"
#include "Skarrow/TransientRouteObject.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Resources.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkEntry.h"
#include "Skarrow/ChunkBlock.h"
#include "Skarrow/EnvironmentPiece.h"
#include "Skarrow/EnvironmentSegmentMarker.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/Layers.h"
#include "SkarrowTests/TrackRouteObstacle.h"
#include "SkarrowTests/TrackRouteChunkWatcher.h"
#include "SkarrowTests/RoutePartTests.h"
#include "SkarrowTests/GenericInstances.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/LoopingRouteBuilder.h"
#include "Runtime/Managers/TagManager.h"
#include "Platform/Device/DeviceFolders.h"
#include "Skarrow/ChildRouteBuilder.h"
#include "Skarrow/MainRouteBuilder.h"
#include "Skarrow/MainBuilderRouteSection.h"
#include "Skarrow/RangeBuilderRouteSection.h"
#include <cstddef>
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/FlaggedObjectLink.h"
#include "Skarrow/ObstacleLayout.h"
#include "Skarrow/ObstacleLimit.h"
#include "Skarrow/ObstacleRequirement.h"
#include "Skarrow/OverlayRenderQueue.h"
#include "Skarrow/TriggerRelay.h"
#include "Skarrow/RandomGenerator.h"
#include <algorithm>
#include "Runtime/Physics/Rigidbody.h"
#include <limits>
#include "Skarrow/ChunkPosition.h"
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
#include "Skarrow/SectionUsageRule.h"
#include "Skarrow/SectionRegistry.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/GenericInstances.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/TrackRouteHandlers.h"
#include "Managed/Skarrow/Tests/Managed/TrackJobClock.h"
#include "Skarrow/ChunkBuildJob.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "SkarrowTests/TrackJobHandlers.h"

namespace
{
double g_TrackRouteClock = 0.0;

// The golden file's text (defined with the main run's cases).
std::string TrackGolden(const char* name);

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
        return AddScript(gameObject, GameClass(className));
    }
    QorvObject* AddScript(GameObject& gameObject, QorvClass* klass)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, klass, &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }

    // A component of the game's class with a script asset, as the data builder writes a prefab's:
    // clones of the object carry the script and its fields.
    QorvObject* AddPrefabScript(GameObject& gameObject, const char* className)
    {
        return AddPrefabScript(gameObject, GameClass(className));
    }
    QorvObject* AddPrefabScript(GameObject& gameObject, QorvClass* klass)
    {
        Object* made = Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        auto* script = static_cast<CilScript*>(made);
        script->Reset();
        script->InitFromClass(klass);
        script->SetClass(klass);
        auto* behaviour =
            static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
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
        chunk->id = ++m_NextChunkId;
        return chunk;
    }

    // A chunk prefab of the data builder's track prefabs (written beside the test's data folder and
    // listed as resources), loaded as the game loads resources.
    TrackChunk* LoadChunkPrefab(const char* path)
    {
        if (!m_TrackPrefabsListed)
        {
            EXPECT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str())) << LogText();
            EXPECT_TRUE(ListTrackPrefabs(m_Temp.Path().c_str()));
            m_TrackPrefabsListed = true;
        }
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        auto* prefab = dynamic_cast<GameObject*>(loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr);
        EXPECT_NE(prefab, nullptr) << path;
        if (prefab == nullptr)
            return nullptr;
        for (size_t i = 0; i < prefab->GetComponentCount(); ++i)
            if (prefab->GetComponentAtIndex(i).Is<CilBehaviour>())
                return reinterpret_cast<TrackChunk*>(Scripting::GetOrCreateManagedObject(&prefab->GetComponentAtIndex(i)));
        ADD_FAILURE() << path << " has no script";
        return nullptr;
    }

    TrackPiece* MakePiece(const char* name, std::initializer_list<TrackChunk*> chunks)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, -10000, 0));
        auto* piece = reinterpret_cast<TrackPiece*>(AddPrefabScript(*object, "SectionChunkSet"));
        // The tests' pieces may follow themselves; the cooldown cases set their own.
        piece->usageRule->cooldownUses = 0;
        // One chunk is the start stage; the first of more is the start, the last the end and those
        // between the middle (one middle chunk per use).
        const std::vector<Skarrow_Chunk_t*> list(chunks.begin(), chunks.end());
        for (size_t i = 0; i < list.size(); ++i)
        {
            auto* entry = qorv::codegen::New<Skarrow_ChunkEntry_t>(GameClass("ChunkEntry"));
            Skarrow_ChunkEntry_ctor(entry, nullptr);
            entry->prefab = list[i];
            auto* stage =
                i == 0 ? piece->startChunks : (i + 1 == list.size() ? piece->endChunks : piece->middleChunks);
            TrackAdd<Skarrow_ChunkEntry_t*>(stage, entry);
            piece->length += Skarrow_Chunk_get_Length(list[i], nullptr);
        }
        return piece;
    }

    // A route-section prefab whose builder starts with `start` (key 0) and goes on with `middle`.
    TrackSection* MakeSectionPrefab(const char* name, TrackPiece* start,
                                    std::initializer_list<TrackPiece*> middle, int32_t layer = 2,
                                    QorvClass* sectionClass = nullptr, QorvClass* builderClass = nullptr)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, -20000, 0));
        auto* section = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(AddPrefabScript(
            *object, sectionClass != nullptr ? sectionClass : GameClass("BuilderRouteSection")));
        auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(
            builderClass != nullptr ? builderClass : GameClass("SectionRouteBuilder"));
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
    // With `makeDefault` the manager's default section is the one it makes (after the chunk
    // prefabs are loaded) in place of the main section of short and long chunks.
    void MakeRouteScene(const std::function<TrackSection*()>& makeDefault = nullptr)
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
        m_Short = LoadChunkPrefab("Prefabs/Track/Chunk2");
        m_Long = LoadChunkPrefab("Prefabs/Track/Chunk4");
        TrackPiece* start = MakePiece("StartPiece", {m_Short});
        TrackPiece* middle = MakePiece("MiddlePiece", {m_Short, m_Long});
        m_Default = makeDefault ? makeDefault() : MakeSectionPrefab("MainSection", start, {middle});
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
    void MovePlayerTo(float z) { Skarrow_Character_set_Position(Player(), Vector3f(0, 1, z), nullptr); }

    static TrackBuilder* BuilderOf(TrackSection* section)
    {
        return qorv::codegen::CallVirtual<TrackBuilder*>(section, Skarrow_RouteSection_get_Builder_Slot);
    }

    // A section of the prefab placed by the manager without registering it, so that only the test
    // updates its builder.
    TrackSection* LooseSection(TrackSection* prefab, int32_t buildMode, int32_t activationMode,
                               Vector3f position = Vector3f(0, 0, 0))
    {
        auto* clone =
            reinterpret_cast<VexelEngine_Transform_t*>(VexelEngine_Object_Internal_InstantiateSingle(
                reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_transform_Wrapper(
                    reinterpret_cast<VexelEngine_Component_t*>(prefab), nullptr)),
                Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), nullptr));
        auto* section = reinterpret_cast<TrackSection*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(clone),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(reinterpret_cast<QorvObject*>(prefab)->klass))),
            nullptr));
        qorv::codegen::CallVirtual<void>(
            section, Skarrow_RouteSection_Init_Slot, Manager(), position, buildMode, activationMode,
            int32_t(0), Skarrow_GameSession_get_Random(Skarrow_GameSession_get_Instance(nullptr), nullptr));
        return section;
    }

    template <class T> static T* ManagedOf(int32_t instanceId)
    {
        Object* native = Object::IDToPointer(instanceId);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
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

    // A child of the parent at the local position.
    GameObject* MakeChild(const char* name, GameObject* parent, Vector3f local)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*made->GetTransform(), local);
        return made;
    }

    int32_t m_PlayerId = 0;
    int32_t m_NextChunkId = 0;
    bool m_TrackPrefabsListed = false;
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
// the built end, the activated end or the chunk count changed, with the id and length of the chunk
// laid in that frame) is the golden log's.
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
        // The chunk spawned in this frame is the builder's last one.
        std::string laid;
        if (spawned > lastSpawned && ChunkCount(builder) > 0)
        {
            TrackChunk* newest = TrackAt<Skarrow_Chunk_t*>(Skarrow_RouteBuilder_get_Chunks(builder, nullptr),
                                                           ChunkCount(builder) - 1);
            laid = " chunk " + std::to_string(Skarrow_Chunk_get_Id(newest, nullptr)) + " " +
                   std::to_string(Skarrow_Chunk_get_Length(newest, nullptr));
        }
        lastSpawned = spawned;
        ASSERT_LT(float(built), z + 2000.0f + 360.0f) << "frame " << frame;
        auto* chunks = Skarrow_RouteBuilder_get_Chunks(builder, nullptr);
        for (int32_t i = 0; i < chunks->_size; ++i)
        {
            TrackChunk* chunk = TrackAt<Skarrow_Chunk_t*>(chunks, i);
            if (Skarrow_Chunk_get_IsActivated(chunk, nullptr))
            {
                ASSERT_LT(Skarrow_Chunk_get_StartZ(chunk, nullptr), z + 1200.0f) << "frame " << frame;
            }
            // Every live chunk's end is at most 170 behind the character.
            ASSERT_GE(Skarrow_Chunk_get_EndZ(chunk, nullptr) + 170.0f, z) << "frame " << frame;
        }
        if (built != lastBuilt || activated != lastActivated || count != lastCount)
            log << frame << " " << z << " " << built << " " << activated << " " << count << laid << "\n";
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

// The same run with the first builder's chunk build scheduler on the tests' stepped clock (every
// read about 0.49 ms later): no frame spends more than 5 ms in the scheduler, and the log of the
// job run in each frame (its kind, the chunk's id and start, the steps it has run and whether it is
// done) is the golden log's.
TEST_F(TrackRoute, TheScriptedRunsChunkJobsStayInsideTheirBudgets)
{
    MakeRouteScene();
    TrackManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    TrackSection* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
    ASSERT_NE(first, nullptr) << LogText();
    const int32_t firstId = Native(reinterpret_cast<QorvObject*>(first))->GetInstanceID();
    SkarrowTrackJobClock::Now() = 0.0f;
    SkarrowTrackJobClock::Step() = 1.0f / 2048.0f;
    Skarrow_ChunkBuildScheduler_set_Clock(Skarrow_RouteBuilder_get_Scheduler(BuilderOf(first), nullptr),
                                          SkarrowTests_TrackJobHandlers_SteppedClock(nullptr), nullptr);
    std::ostringstream log;
    const float speed = 7.0f;
    float most = 0.0f;
    for (int32_t frame = 1; frame * speed <= 20000.0f; ++frame)
    {
        MovePlayerTo(float(frame) * speed);
        Frames(1);
        auto* section = ManagedOf<TrackSection>(firstId);
        ASSERT_NE(section, nullptr) << "frame " << frame;
        Skarrow_ChunkBuildScheduler_t* scheduler = Skarrow_RouteBuilder_get_Scheduler(BuilderOf(section), nullptr);
        Skarrow_ChunkBuildJob_t* job = Skarrow_ChunkBuildScheduler_get_LastJob(scheduler, nullptr);
        const float spent = Skarrow_ChunkBuildScheduler_get_LastSpent(scheduler, nullptr);
        ASSERT_LE(spent, 0.005f) << "frame " << frame;
        most = std::max(most, spent);
        if (job == nullptr)
            continue;
        TrackChunk* chunk = job->chunk;
        log << frame << (job->isRelease ? " release " : " activation ") << Skarrow_Chunk_get_Id(chunk, nullptr) << " "
            << Skarrow_Chunk_get_StartZ(chunk, nullptr) << " " << job->stepCount
            << (Skarrow_ChunkBuildJob_get_IsDone(job, nullptr) ? " done" : "") << "\n";
    }
    // The jobs had work to spread over frames.
    EXPECT_GT(most, 0.001f);
    const std::string expected = TrackGolden("TrackJobsGolden.txt");
    if (log.str() != expected)
    {
        std::ofstream actual(::testing::TempDir() + "TrackJobsGolden.txt");
        actual << log.str();
    }
    EXPECT_EQ(log.str(), expected);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A release job returns the chunk to the pool, or destroys it for a layer-3 builder, and takes it
// off its section piece: an immediate one inside the call, a queued one once the scheduler ran it.
TEST_F(TrackRoute, AReleaseJobPoolsOrDestroysTheChunkAndTakesItOffItsPiece)
{
    MakeRouteScene();
    for (const int32_t layer : {1, 3})
    {
        TrackBuilder* builder = BuilderOf(LooseSection(m_Default, 1, 1));
        builder->layer = layer;
        for (int32_t i = 0; i < 2; ++i)
            Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        ASSERT_EQ(ChunkCount(builder), 2) << layer;
        auto* chunks = Skarrow_RouteBuilder_get_Chunks(builder, nullptr);
        TrackChunk* now = TrackAt<Skarrow_Chunk_t*>(chunks, 0);
        TrackChunk* later = TrackAt<Skarrow_Chunk_t*>(chunks, 1);
        // Each chunk's own section piece: the two may stand in different pieces.
        TrackPiece* nowPiece = Skarrow_Chunk_get_Section(now, nullptr);
        TrackPiece* laterPiece = Skarrow_Chunk_get_Section(later, nullptr);
        ASSERT_NE(nowPiece, nullptr);
        ASSERT_NE(laterPiece, nullptr);
        auto listed = [nowPiece, laterPiece, now](TrackChunk* chunk)
        {
            auto* spawned = Skarrow_SectionChunkSet_get_Chunks(chunk == now ? nowPiece : laterPiece, nullptr);
            for (int32_t i = 0; i < spawned->_size; ++i)
                if (TrackAt<Skarrow_Chunk_t*>(spawned, i) == chunk)
                    return true;
            return false;
        };
        const int32_t nowId = Native(reinterpret_cast<QorvObject*>(now))->GetInstanceID();
        const int32_t laterId = Native(reinterpret_cast<QorvObject*>(later))->GetInstanceID();

        Skarrow_RouteBuilder_ReleaseChunk(builder, now, true, nullptr);
        EXPECT_FALSE(listed(now)) << layer;
        // A destroyed object goes at the end of the frame.
        Frames(1);
        if (layer == 3)
            EXPECT_EQ(Object::IDToPointer(nowId), nullptr);
        else
        {
            ASSERT_NE(Object::IDToPointer(nowId), nullptr);
            EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(now))->IsActive());
        }

        Skarrow_RouteBuilder_ReleaseChunk(builder, later, false, nullptr);
        EXPECT_EQ(ChunkCount(builder), 0);
        Skarrow_ChunkBuildScheduler_t* scheduler = Skarrow_RouteBuilder_get_Scheduler(builder, nullptr);
        EXPECT_NE(Skarrow_ChunkBuildScheduler_PendingJob(scheduler, later, nullptr), nullptr) << layer;
        EXPECT_TRUE(listed(later)) << layer;
        Skarrow_ChunkBuildScheduler_FinishAll(scheduler, nullptr);
        EXPECT_FALSE(listed(later)) << layer;
        Frames(1);
        EXPECT_EQ(Object::IDToPointer(laterId) == nullptr, layer == 3);
    }
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- Builder cases ----------------------------------------------------------------------------------

// Build mode 0 adds nothing but still activates ahead and releases behind; a chunk whose end is
// exactly 170 behind is kept and released one unit further, and its release moves the bounds'
// centre forward by half its length and shortens them by its length.
TEST_F(TrackRoute, BuildMode0AddsNothingButActivatesAndReleasesAtExactly170Behind)
{
    MakeRouteScene();
    TrackSection* section = LooseSection(m_Default, 1, 1);
    TrackBuilder* builder = BuilderOf(section);
    for (int32_t i = 0; i < 4; ++i)
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    // The start chunk [0, 180), then the middle piece's [180, 360) and [360, 720), [720, 900).
    ASSERT_EQ(Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr), 4);
    Skarrow_RouteBuilder_SetModes(builder, 0, 1, nullptr);
    const AABB before = Skarrow_RouteBuilder_GetBounds(builder, nullptr);
    struct
    {
        float z;
        int32_t chunks;
    } const steps[] = {{349.0f, 4}, {350.0f, 4}, {351.0f, 3}};
    for (const auto& step : steps)
    {
        Skarrow_RouteBuilder_Update(builder, step.z, nullptr);
        EXPECT_EQ(ChunkCount(builder), step.chunks) << step.z;
        EXPECT_EQ(Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr), 4) << step.z;
    }
    // Activation went on up to z + 1200: every chunk spawned is activated now.
    EXPECT_EQ(Skarrow_RouteBuilder_get_ActivatedEndZ(builder, nullptr), 900);
    const AABB after = Skarrow_RouteBuilder_GetBounds(builder, nullptr);
    EXPECT_FLOAT_EQ(after.m_Center.z, before.m_Center.z + 90.0f);
    EXPECT_FLOAT_EQ(after.m_Extent.z * 2.0f, before.m_Extent.z * 2.0f - 180.0f);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// Build mode 2 builds and activates its first section piece in consecutive updates, one chunk
// each, and then adds nothing more.
TEST_F(TrackRoute, BuildMode2FinishesItsFirstSectionPieceAndThenAddsNothing)
{
    MakeRouteScene();
    TrackPiece* start = MakePiece("LongStart", {m_Short, m_Short, m_Long});
    TrackSection* prefab = MakeSectionPrefab("ForcedSection", start, {MakePiece("Middle2", {m_Short})});
    TrackBuilder* builder = BuilderOf(LooseSection(prefab, 2, 0));
    const int32_t expected[] = {1, 2, 3, 3, 3};
    for (int32_t spawned : expected)
    {
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr), spawned);
        EXPECT_EQ(Skarrow_RouteBuilder_get_ActivatedChunkCount(builder, nullptr), spawned);
    }
    EXPECT_EQ(Skarrow_RouteBuilder_get_Stage(builder, nullptr), 1);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr), 720);
}

// EnvironmentAt: the empty kind without spans, the kind of the span holding z, past the last span
// the last kind. Blocks of owners other than the main sections are not recorded.
TEST_F(TrackRoute, EnvironmentAtAnswersTheSpanHoldingZOrTheLastKind)
{
    MakeRouteScene();
    auto* builder = qorv::codegen::New<TrackBuilder>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(builder), nullptr);
    EXPECT_TRUE(Skarrow_RouteBuilder_EnvironmentAt(builder, 100.0f, nullptr).type == 0);
    TrackSection* owner = Skarrow_RouteManager_get_FirstSection(Manager(), nullptr);
    TrackSection* other = LooseSection(
        MakeSectionPrefab("Tracked", nullptr, {}, 2, GameClass("TrackedBuilderRouteSection")), 0, 0);
    const Skarrow_EnvironmentKind_t city{1, 1}, harbour{2, 0}, ignored{4, 0};
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, city, 0, owner, nullptr);
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, city, 90, owner, nullptr);
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, ignored, 120, other, nullptr);
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, harbour, 180, owner, nullptr);
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, harbour, 270, owner, nullptr);
    struct
    {
        float z;
        int32_t type;
    } const table[] = {{0.0f, 1}, {179.0f, 1}, {180.0f, 2}, {5000.0f, 2}, {-50.0f, 2}};
    for (const auto& row : table)
        EXPECT_EQ(Skarrow_RouteBuilder_EnvironmentAt(builder, row.z, nullptr).type, row.type) << row.z;
    EXPECT_EQ(Skarrow_RouteBuilder_get_EnvironmentSpans(builder, nullptr)->_size, 2);
}

// OfferBest keeps the greatest offer; the kept target offering a negative value clears it, any
// other value of it changes nothing; a smaller offer of another target is ignored.
TEST_F(TrackRoute, OfferBestKeepsTheGreatestAndTheKeptTargetClearsItWithANegativeValue)
{
    MakeRouteScene();
    auto* builder = qorv::codegen::New<TrackBuilder>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(builder), nullptr);
    auto* a = reinterpret_cast<QorvObject*>(m_Short);
    auto* b = reinterpret_cast<QorvObject*>(m_Long);
    EXPECT_FLOAT_EQ(Skarrow_RouteBuilder_get_BestOfferValue(builder, nullptr), -1.0f);
    struct
    {
        float value;
        QorvObject* target;
        QorvObject* kept;
        float keptValue;
    } const steps[] = {{5, a, a, 5},  {3, b, a, 5},         {9, a, a, 5},
                       {-1, b, a, 5}, {-2, a, nullptr, -1}, {2, b, b, 2}};
    for (const auto& step : steps)
    {
        Skarrow_RouteBuilder_OfferBest(builder, step.value, step.target, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_BestOfferTarget(builder, nullptr), step.kept) << step.value;
        EXPECT_FLOAT_EQ(Skarrow_RouteBuilder_get_BestOfferValue(builder, nullptr), step.keptValue)
            << step.value;
    }
}

// --- Manager and section cases ----------------------------------------------------------------------

// Kind 1 is the default prefab without an entry of its own; the table holds enabled entries only
// and answers other kinds; the override answers every kind while HasSectionPrefab reads the table.
TEST_F(TrackRoute, SectionPrefabsComeFromTheDefaultTheTableOrTheOverride)
{
    MakeRouteScene();
    TrackManager* manager = Manager();
    TrackSection* second =
        MakeSectionPrefab("SecondSection", nullptr, {}, 2, GameClass("BuilderRouteSection2"));
    TrackSection* over = MakeSectionPrefab("OverrideSection", nullptr, {});
    auto* disabled = qorv::codegen::New<Skarrow_RouteSectionEntry_t>(GameClass("RouteSectionEntry"));
    Skarrow_RouteSectionEntry_ctor(disabled, nullptr);
    disabled->prefab = over;
    disabled->enabled = false;
    auto* enabled = qorv::codegen::New<Skarrow_RouteSectionEntry_t>(GameClass("RouteSectionEntry"));
    Skarrow_RouteSectionEntry_ctor(enabled, nullptr);
    enabled->prefab = second;
    TrackAdd<Skarrow_RouteSectionEntry_t*>(manager->sectionPrefabs, disabled);
    TrackAdd<Skarrow_RouteSectionEntry_t*>(manager->sectionPrefabs, enabled);
    Skarrow_RouteManager_RebuildSectionPrefabs(manager, nullptr, nullptr);
    EXPECT_EQ(Skarrow_RouteManager_get_SectionPrefabTable(manager, nullptr)->_size, 1);
    EXPECT_EQ(Skarrow_RouteManager_GetSectionPrefab(manager, 1, nullptr), m_Default);
    EXPECT_EQ(Skarrow_RouteManager_GetSectionPrefab(manager, 2, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_RouteManager_HasSectionPrefab(manager, 2, nullptr));
    manager->overrideSectionPrefab = over;
    Skarrow_RouteManager_set_UseOverrideSection(true, nullptr);
    for (int32_t kind : {1, 2, 7})
        EXPECT_EQ(Skarrow_RouteManager_GetSectionPrefab(manager, kind, nullptr), over) << kind;
    EXPECT_TRUE(Skarrow_RouteManager_HasSectionPrefab(manager, 1, nullptr));
    EXPECT_FALSE(Skarrow_RouteManager_HasSectionPrefab(manager, 7, nullptr));
}

// The same section set twice raises CurrentSectionChanged once; none falls back to the first
// section. A point behind the character is 0 seconds away. Layer heights and the section spawned
// after another at layer 3: height 90 at the other builder's build end, linked to it.
TEST_F(TrackRoute, TheManagersCurrentSectionTimingAndLayers)
{
    MakeRouteScene();
    TrackManager* manager = Manager();
    TrackSection* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
    TrackSection* loose = LooseSection(m_Default, 0, 0);
    SkarrowTestRecord::Calls().clear();
    Skarrow_RouteManager_add_CurrentSectionChanged(
        manager, SkarrowTests_TrackRouteHandlers_CurrentSectionChangedRecorder(nullptr), nullptr);
    Skarrow_RouteManager_SetCurrentSection(manager, loose, nullptr);
    Skarrow_RouteManager_SetCurrentSection(manager, loose, nullptr);
    Skarrow_RouteManager_SetCurrentSection(manager, nullptr, nullptr);
    EXPECT_EQ(
        SkarrowTestRecord::Calls(),
        "changed MainSection(Clone) -> MainSection(Clone);changed MainSection(Clone) -> MainSection(Clone);");
    EXPECT_EQ(Skarrow_RouteManager_get_CurrentSection(manager, nullptr), first);
    EXPECT_TRUE(Skarrow_RouteSection_get_HasEntered(loose, nullptr));

    const float z = Skarrow_Character_get_Position(Player(), nullptr).z;
    EXPECT_FLOAT_EQ(Skarrow_RouteManager_TimeUntil(manager, z - 100.0f, nullptr), 0.0f);
    EXPECT_GT(Skarrow_RouteManager_TimeUntil(manager, z + 1000.0f, nullptr), 0.0f);

    struct
    {
        int32_t layer;
        float height;
    } const layers[] = {{1, -90.0f}, {2, 0.0f}, {3, 90.0f}};
    for (const auto& row : layers)
        EXPECT_FLOAT_EQ(Skarrow_RouteManager_GetLayerHeight(row.layer, nullptr), row.height);
    EXPECT_EQ(RaisedBy([] { Skarrow_RouteManager_GetLayerHeight(4, nullptr); }),
              "System.ArgumentException: 4");

    TrackSection* upper = MakeSectionPrefab("UpperSection", MakePiece("UpperStart", {m_Short}), {}, 3);
    // The section that follows asks its start piece by the kind of the one before it.
    TrackAt<Skarrow_KeyedSectionEntry_t*>(BuilderOf(upper)->startSections, 0)->key = 1;
    manager->overrideSectionPrefab = upper;
    Skarrow_RouteManager_set_UseOverrideSection(true, nullptr);
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(BuilderOf(first), nullptr);
    TrackSection* after = Skarrow_RouteManager_SpawnSectionAfter(manager, 1, 1, 1, first, nullptr);
    ASSERT_NE(after, nullptr) << LogText();
    const Vector3f position =
        VexelEngine_Transform_get_position(VexelEngine_Component_get_transform_Wrapper(
                                               reinterpret_cast<VexelEngine_Component_t*>(after), nullptr),
                                           nullptr);
    EXPECT_FLOAT_EQ(position.y, 90.0f);
    EXPECT_FLOAT_EQ(position.z, float(end));
    EXPECT_EQ(TrackAt<TrackBuilder*>(Skarrow_RouteBuilder_get_HigherBuilders(BuilderOf(first), nullptr), 0),
              BuilderOf(after));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// End twice calls OnEnd once and raises Ended twice; before Exit the time spent is minus the enter
// time; Exit records the exit time and switches the builder to build mode 1, activation mode 2.
// Lanes 0, 1 and 2 lie at x = -20, 0 and 20.
TEST_F(TrackRoute, ASectionEndsOnceRecordsItsTimesAndGivesItsLanes)
{
    MakeRouteScene();
    TrackSection* prefab = MakeSectionPrefab("EndingSection", MakePiece("EndingStart", {m_Short}), {}, 2,
                                             TestClass("TrackRouteEndingSection"));
    TrackSection* section = LooseSection(prefab, 0, 0);
    SkarrowTestRecord::Calls().clear();
    Skarrow_RouteSection_add_Ended(section, SkarrowTests_TrackRouteHandlers_EndedRecorder(nullptr), nullptr);
    Skarrow_RouteSection_End(section, nullptr);
    Skarrow_RouteSection_End(section, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "end;ended;ended;");
    EXPECT_TRUE(Skarrow_RouteSection_get_IsEnded(section, nullptr));

    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    session->runTime = 12.5f;
    Skarrow_RouteSection_Enter(section, Player(), nullptr, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_RouteSection_get_TimeSpent(section, nullptr), -12.5f);
    session->runTime = 20.0f;
    qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Exit_Slot,
                                     static_cast<TrackSection*>(nullptr));
    EXPECT_FLOAT_EQ(Skarrow_RouteSection_get_TimeSpent(section, nullptr), 7.5f);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuildMode(BuilderOf(section), nullptr), 1);
    EXPECT_EQ(Skarrow_RouteBuilder_get_ActivationMode(BuilderOf(section), nullptr), 2);

    EXPECT_EQ(Skarrow_RouteSection_LaneToX(1, nullptr), 20);
    for (int32_t lane = 0; lane < 3; ++lane)
    {
        const Vector3f point = Skarrow_RouteSection_GetLanePosition(
            section, float(Skarrow_RouteSection_LaneToX(lane, nullptr)), 5.0f, nullptr);
        EXPECT_FLOAT_EQ(point.x, float(lane - 1) * 20.0f);
        EXPECT_FLOAT_EQ(point.z, 5.0f);
    }
}

// --- Registry cases ---------------------------------------------------------------------------------

// Unfinished builders by their build end (furthest first), finished ones last; overlapping bounds
// answer the earlier section; a finished builder stays registered while it holds chunks.
TEST_F(TrackRoute, TheRegistryOrdersSectionsAndKeepsAFinishedOneUntilItsChunksAreGone)
{
    MakeRouteScene();
    auto make = [this](int32_t updates)
    {
        TrackSection* section = LooseSection(m_Default, 1, 1);
        for (int32_t i = 0; i < updates; ++i)
            Skarrow_RouteBuilder_Update(BuilderOf(section), 0.0f, nullptr);
        return section;
    };
    TrackSection* near = make(2);
    TrackSection* far = make(4);
    TrackSection* done = make(6);
    Skarrow_RouteBuilder_Finish(BuilderOf(done), nullptr);
    auto* registry = qorv::codegen::New<Skarrow_SectionRegistry_t>(GameClass("SectionRegistry"));
    Skarrow_SectionRegistry_ctor(registry, nullptr);
    for (TrackSection* section : {done, near, far})
        Skarrow_SectionRegistry_Add(registry, section, nullptr);
    // Far behind the track: nothing grows, nothing activated is released.
    Skarrow_SectionRegistry_Update(registry, -100000.0f, nullptr);
    auto* sections = Skarrow_SectionRegistry_get_Sections(registry, nullptr);
    ASSERT_EQ(sections->_size, 3);
    EXPECT_EQ(TrackAt<TrackSection*>(sections, 0), far);
    EXPECT_EQ(TrackAt<TrackSection*>(sections, 1), near);
    EXPECT_EQ(TrackAt<TrackSection*>(sections, 2), done);
    EXPECT_EQ(Skarrow_SectionRegistry_FindSectionAt(registry, Vector3f(0, 45, 100), nullptr), far);
    EXPECT_EQ(Skarrow_SectionRegistry_FindSectionAt(registry, Vector3f(0, 45, -100), nullptr), nullptr);
    const int32_t doneId = Native(reinterpret_cast<QorvObject*>(done))->GetInstanceID();
    // Past the track: the finished builder releases its last chunks and its section goes.
    Skarrow_SectionRegistry_Update(registry, 100000.0f, nullptr);
    EXPECT_EQ(sections->_size, 2);
    for (int32_t i = 0; i < sections->_size; ++i)
        EXPECT_NE(TrackAt<TrackSection*>(sections, i), done);
    Frames(1);
    EXPECT_EQ(Object::IDToPointer(doneId), nullptr);
}

// Two range builders that list each other compare equal and log an error per comparison; the
// registry's sort stays defined and keeps their registration order.
TEST_F(TrackRoute, MutualRangeBuildersCompareEqualAndKeepTheirRegistrationOrder)
{
    MakeRouteScene();
    // The sections are the prefab objects themselves: a clone's builder is of the field's class.
    TrackPiece* start = MakePiece("RangeStart", {m_Short});
    TrackSection* a = MakeSectionPrefab("RangeA", start, {}, 2, nullptr, TestClass("TrackRouteRangeBuilder"));
    TrackSection* b = MakeSectionPrefab("RangeB", start, {}, 2, nullptr, TestClass("TrackRouteRangeBuilder"));
    for (TrackSection* section : {a, b})
        qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot, Manager(),
                                         Vector3f(0, 0, 0), int32_t(0), int32_t(0), int32_t(0),
                                         static_cast<Skarrow_RandomGenerator_t*>(nullptr));
    TrackAdd<TrackBuilder*>(Skarrow_RouteBuilder_get_Ranges(BuilderOf(a), nullptr), BuilderOf(b));
    TrackAdd<TrackBuilder*>(Skarrow_RouteBuilder_get_Ranges(BuilderOf(b), nullptr), BuilderOf(a));
    m_Log.Clear();
    EXPECT_EQ(Skarrow_SectionRegistry_CompareSections(a, b, nullptr), 0);
    EXPECT_EQ(Skarrow_SectionRegistry_CompareSections(b, a, nullptr), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 2u);
    auto* registry = qorv::codegen::New<Skarrow_SectionRegistry_t>(GameClass("SectionRegistry"));
    Skarrow_SectionRegistry_ctor(registry, nullptr);
    Skarrow_SectionRegistry_Add(registry, b, nullptr);
    Skarrow_SectionRegistry_Add(registry, a, nullptr);
    Skarrow_SectionRegistry_Update(registry, 0.0f, nullptr);
    auto* sections = Skarrow_SectionRegistry_get_Sections(registry, nullptr);
    ASSERT_EQ(sections->_size, 2);
    EXPECT_EQ(TrackAt<TrackSection*>(sections, 0), b);
    EXPECT_EQ(TrackAt<TrackSection*>(sections, 1), a);
}

// A section's Removed handler that destroys the section again while the registry removes it: the
// registry goes on with the next section.
TEST_F(TrackRoute, TheRegistrySurvivesAHandlerThatDestroysTheSectionItRemoves)
{
    MakeRouteScene();
    TrackSection* first = LooseSection(m_Default, 1, 1);
    TrackSection* second = LooseSection(m_Default, 1, 1);
    Skarrow_RouteBuilder_Update(BuilderOf(first), 0.0f, nullptr);
    Skarrow_RouteSection_add_Removed(first, SkarrowTests_TrackRouteHandlers_DestroyingRecorder(nullptr),
                                     nullptr);
    auto* registry = qorv::codegen::New<Skarrow_SectionRegistry_t>(GameClass("SectionRegistry"));
    Skarrow_SectionRegistry_ctor(registry, nullptr);
    Skarrow_SectionRegistry_Add(registry, first, nullptr);
    Skarrow_SectionRegistry_Add(registry, second, nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_SectionRegistry_RemoveAll(registry, nullptr);
    Frames(1);
    EXPECT_EQ(Skarrow_SectionRegistry_get_Sections(registry, nullptr)->_size, 0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroying;");
}

// A chunk-spawned callback that destroys every chunk it is handed: the builder goes on spawning,
// activates nothing destroyed and releases the destroyed chunks at once.
TEST_F(TrackRoute, TheBuilderSurvivesACallbackThatDestroysTheChunkItSpawned)
{
    MakeRouteScene();
    TrackBuilder* builder = BuilderOf(LooseSection(m_Default, 1, 1));
    Skarrow_RouteBuilder_set_ChunkSpawnedCallback(
        builder, SkarrowTests_TrackRouteHandlers_ChunkDestroyer(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "chunk;chunk;chunk;");
    EXPECT_EQ(Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr), 3);
    EXPECT_EQ(Skarrow_RouteBuilder_get_ActivatedChunkCount(builder, nullptr), 0);
    EXPECT_EQ(ChunkCount(builder), 0);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A pogo pickup arriving before the due time leaves it; one arriving later moves it there. The
// chunk position keeps its chunks while the character stands where no chunk is. Init clears the
// entered and signalled marks, not the passed or ended ones.
TEST_F(TrackRoute, DueTimeChunkPositionAndTheMarksInitClears)
{
    MakeRouteScene();
    TrackManager* manager = Manager();
    Skarrow_RouteManager_set_NextDueTime(manager, 50.0f, nullptr);
    const float z = Skarrow_Character_get_Position(Player(), nullptr).z;
    Skarrow_RouteManager_OnPogoSpawned(manager, z + 10.0f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_RouteManager_get_NextDueTime(manager, nullptr), 50.0f);
    Skarrow_RouteManager_set_NextDueTime(manager, 0.0f, nullptr);
    Skarrow_RouteManager_OnPogoSpawned(manager, z + 1000.0f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_RouteManager_get_NextDueTime(manager, nullptr),
                    Skarrow_RouteManager_TimeUntil(manager, z + 1000.0f, nullptr) +
                        Skarrow_RouteManager_get_MarkedSectionTime(manager, nullptr));

    TrackSection* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
    Skarrow_ChunkPosition_t* record = Skarrow_RouteManager_get_ChunkPosition(manager, nullptr);
    Skarrow_RouteManager_UpdateChunkPosition(record, Vector3f(0, 1, 100), first, nullptr);
    TrackChunk* current = record->CurrentChunk;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(record->NextChunk, Skarrow_Chunk_get_Next(current, nullptr));
    // On the boundary between two chunks (both ends are strict) and far ahead of the track.
    for (float between : {180.0f, 90000.0f})
    {
        Skarrow_RouteManager_UpdateChunkPosition(record, Vector3f(0, 1, between), first, nullptr);
        EXPECT_EQ(record->CurrentChunk, current) << between;
    }
    Skarrow_RouteManager_UpdateChunkPosition(record, Vector3f(0, 1, 200), first, nullptr);
    EXPECT_EQ(record->PreviousChunk, current);
    EXPECT_EQ(record->CurrentChunk, Skarrow_Chunk_get_Next(current, nullptr));

    TrackSection* section = LooseSection(m_Default, 0, 0);
    Skarrow_RouteSection_Enter(section, Player(), nullptr, nullptr);
    Skarrow_RouteSection_Signal(section, 1, 2, nullptr);
    qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_OnPassed_Slot);
    Skarrow_RouteSection_End(section, nullptr);
    qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot, manager, Vector3f(0, 0, 0),
                                     int32_t(0), int32_t(0), int32_t(0),
                                     static_cast<Skarrow_RandomGenerator_t*>(nullptr));
    EXPECT_FALSE(Skarrow_RouteSection_get_HasEntered(section, nullptr));
    EXPECT_FALSE(Skarrow_RouteSection_get_HasSignalled(section, nullptr));
    EXPECT_TRUE(Skarrow_RouteSection_get_HasPassed(section, nullptr));
    EXPECT_TRUE(Skarrow_RouteSection_get_IsEnded(section, nullptr));
}

// --- Route records ----------------------------------------------------------------------------------

// A new environment entry is 2160 units of no kind; Validate cuts the length to the 180 grid,
// normalises a base-type kind and turns any other kind into none. A directive has a section only
// when its piece is live.
TEST_F(TrackRoute, EnvironmentEntriesValidateToTheGridAndDirectivesDescribeThemselves)
{
    MakeRouteScene();
    auto* entry = qorv::codegen::New<Skarrow_EnvironmentEntry_t>(GameClass("EnvironmentEntry"));
    Skarrow_EnvironmentEntry_ctor(entry, nullptr);
    EXPECT_EQ(entry->Length, 2160);
    EXPECT_TRUE(entry->Kind.type == 0 && entry->Kind.variant == 0);
    struct
    {
        int32_t length, type, variant;
        int32_t validLength, validType, validVariant;
    } const table[] = {
        {2200, 1, 0, 2160, 1, 1}, {179, 2, 2, 0, 2, 0}, {180, 32, 0, 180, 0, 0}, {-200, 1, 4, -180, 1, 4}};
    for (const auto& row : table)
    {
        entry->Length = row.length;
        entry->Kind.type = row.type;
        entry->Kind.variant = row.variant;
        Skarrow_EnvironmentEntry_Validate(entry, nullptr);
        EXPECT_EQ(entry->Length, row.validLength) << row.length;
        EXPECT_EQ(entry->Kind.type, row.validType) << row.length;
        EXPECT_EQ(entry->Kind.variant, row.validVariant) << row.length;
    }
    Skarrow_BuildDirective_t directive{};
    Skarrow_BuildDirective_ctor(&directive, 360, 1, 2, true, nullptr, nullptr);
    EXPECT_FALSE(Skarrow_BuildDirective_get_HasSection(&directive, nullptr));
    EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(
                  qorv::codegen::StringView(Skarrow_BuildDirective_ToString(&directive, nullptr))),
              "Directive at 360 (exact), build 1, activate 2, section none");
}

// The looping builder lays its middle entries in list order, over and over.
TEST_F(TrackRoute, TheLoopingBuilderBuildsItsMiddleEntriesInOrder)
{
    MakeRouteScene();
    TrackSection* section =
        MakeSectionPrefab("LoopingSection", MakePiece("LoopStart", {m_Short}),
                          {MakePiece("P0", {m_Short}), MakePiece("P1", {m_Short}), MakePiece("P2", {m_Long})},
                          2, nullptr, GameClass("LoopingRouteBuilder"));
    qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot, Manager(), Vector3f(0, 0, 0),
                                     int32_t(1), int32_t(0), int32_t(0),
                                     static_cast<Skarrow_RandomGenerator_t*>(nullptr));
    TrackBuilder* builder = BuilderOf(section);
    for (int32_t i = 0; i < 7; ++i)
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    auto* sections = Skarrow_RouteBuilder_get_Sections(builder, nullptr);
    std::string order;
    for (int32_t i = 0; i < sections->_size; ++i)
        order += GameObjectOf(reinterpret_cast<QorvObject*>(TrackAt<TrackPiece*>(sections, i)))->GetName() +
                 std::string(" ");
    EXPECT_EQ(order, "LoopStart(Clone) P0(Clone) P1(Clone) P2(Clone) P0(Clone) P1(Clone) P2(Clone) ");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The transient object is placed where it is asked for and is gone 0.1 seconds later; without its
// prefab Spawn logs and answers null.
// A section's builder answers a lookup of exactly its class; a derived builder does not. Other
// classes are searched among the components on the section's object and below it, inactive ones
// included, in hierarchy order; a part destroyed by the search's test is passed over.
TEST_F(TrackRoute, ASectionsPartLookupsTakeTheExactBuilderOrTheFirstPartOfTheClass)
{
    TrackSection* section = MakeSectionPrefab("Parts", nullptr, {});
    GameObject& root = static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(section)))->GetGameObject();
    auto* builder = reinterpret_cast<QorvObject*>(reinterpret_cast<Skarrow_BuilderRouteSection_t*>(section)->configuredBuilder);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_RouteSection_GetPartOfType__Skarrow_SectionRouteBuilder(section, nullptr)),
              builder);
    EXPECT_TRUE(Skarrow_RouteSection_HasPartOfType__Skarrow_SectionRouteBuilder(section, nullptr));
    EXPECT_EQ(Skarrow_RouteSection_GetPartOfType__Skarrow_TrackObject(section, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_RouteSection_HasPartOfType__Skarrow_TrackObject(section, nullptr));

    GameObject* first = CreateGameObject("WantedFirst", "Transform", nullptr);
    SetParent(*first->GetTransform(), root.GetTransform(), kSetParentKeepLocal);
    GameObject* second = CreateGameObject("WantedSecond", "Transform", nullptr);
    SetParent(*second->GetTransform(), root.GetTransform(), kSetParentKeepLocal);
    QorvObject* firstObject = AddScript(*first, "TrackObject");
    AddScript(*second, "TrackObject");
    first->SetActive(false);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_RouteSection_GetPartOfType__Skarrow_TrackObject(section, nullptr)),
              firstObject);
    EXPECT_TRUE(Skarrow_RouteSection_HasPartOfType__Skarrow_TrackObject(section, nullptr));

    // The part test sees the parts in order until one passes: the section's own components, then
    // the first child's.
    SkarrowTestRecord::Calls().clear();
    VexelEngine_Component_t* found =
        Skarrow_RouteSection_FindPart(section, SkarrowTests_RoutePartTests_WantedTest(nullptr), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(found))->GetInstanceID(),
              first->GetTransform()->GetInstanceID());
    EXPECT_EQ(SkarrowTestRecord::Calls(), "tested Parts;tested Parts;tested WantedFirst;");
    EXPECT_EQ(Skarrow_RouteSection_FindPart(section, nullptr, nullptr), nullptr);

    // A test that destroys each part it sees: the parts after a destroyed one's object are passed
    // over, and nothing is found.
    SkarrowTestRecord::Calls().clear();
    EXPECT_EQ(Skarrow_RouteSection_FindPart(section, SkarrowTests_RoutePartTests_DestroyingTest(nullptr), nullptr),
              nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed Parts;");

    // A builder of a derived class does not answer for its base class.
    TrackSection* looping =
        MakeSectionPrefab("Looping", nullptr, {}, 2, nullptr, GameClass("LoopingRouteBuilder"));
    EXPECT_EQ(Skarrow_RouteSection_GetPartOfType__Skarrow_SectionRouteBuilder(looping, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_RouteSection_HasPartOfType__Skarrow_SectionRouteBuilder(looping, nullptr));
    SkarrowTestRecord::Calls().clear();
}

TEST_F(TrackRoute, ATransientRouteObjectLivesATenthOfASecond)
{
    EXPECT_EQ(Skarrow_TransientRouteObject_Spawn(Vector3f(0, 0, -7), nullptr), nullptr);
    EXPECT_EQ(Errors(), 1u);
    GameObject* prefab = CreateGameObject("TransientPrefab", "Transform", nullptr);
    AddPrefabScript(*prefab, "TransientRouteObject");
    GetResourceManagerPtr()->AddResource("prefabs/track/transientrouteobject", PPtr<Object>(prefab));
    auto* spawned = Skarrow_TransientRouteObject_Spawn(Vector3f(0, 0, -7), nullptr);
    ASSERT_NE(spawned, nullptr) << LogText();
    const int32_t id = Native(reinterpret_cast<QorvObject*>(spawned))->GetInstanceID();
    EXPECT_FLOAT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(spawned))->GetTransform()->GetPosition().z,
                    -7.0f);
    Frames(3);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    Frames(5);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

// --- Chunks -----------------------------------------------------------------------------------------

// A spawned 2-block chunk is 180 long with its trigger volume 70 x 20 x 180 centred at
// (0, -9.4, 90); every kind is allowed while none is listed, else only the listed ones; the block
// of an offset is its truncated z over 90, 0 for a negative one.
TEST_F(TrackRoute, AChunkHasItsVolumeItsAllowedKindsAndItsBlocks)
{
    MakeRouteScene();
    TrackBuilder* builder = BuilderOf(Skarrow_RouteManager_get_FirstSection(Manager(), nullptr));
    TrackChunk* chunk = TrackAt<Skarrow_Chunk_t*>(Skarrow_RouteBuilder_get_Chunks(builder, nullptr), 0);
    EXPECT_EQ(Skarrow_Chunk_get_Length(chunk, nullptr), 180);
    EXPECT_EQ(Skarrow_Chunk_get_Id(chunk, nullptr), Skarrow_Chunk_get_Id(m_Short, nullptr));
    VexelEngine_Transform_t* volume = Skarrow_Chunk_get_EnvironmentRoot(chunk, nullptr);
    ASSERT_NE(volume, nullptr);
    Object* native = Native(reinterpret_cast<QorvObject*>(volume));
    ASSERT_NE(native, nullptr);
    BoxCollider* box = static_cast<Vexel::Component*>(native)->GetGameObject().QueryComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(70, 20, 180));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, -9.4f, 90));
    EXPECT_TRUE(box->GetIsTrigger());

    const Skarrow_EnvironmentKind_t city{1, 1}, harbour{2, 0};
    EXPECT_TRUE(Skarrow_Chunk_SupportsEnvironment(chunk, harbour, nullptr));
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(chunk, nullptr), city);
    EXPECT_TRUE(Skarrow_Chunk_SupportsEnvironment(chunk, city, nullptr));
    EXPECT_FALSE(Skarrow_Chunk_SupportsEnvironment(chunk, harbour, nullptr));
    EXPECT_EQ(Skarrow_Chunk_PickAllowedEnvironment(chunk, nullptr, nullptr).type, 1);

    struct
    {
        float z;
        int32_t block;
    } const blocks[] = {{-5.0f, 0}, {0.0f, 0}, {89.9f, 0}, {90.0f, 1}, {179.9f, 1}, {3e10f, 23860929}};
    for (const auto& row : blocks)
        EXPECT_EQ(Skarrow_Chunk_BlockIndexAt(Vector3f(0, 0, row.z), nullptr), row.block) << row.z;
}

// The data builder's chunk prefabs of 1, 2, 4 and 6 blocks load with their ids and lengths, a
// ground box on the layer "Ground" as long as the chunk and, from 2 blocks on, an obstacle box on
// the layer "Obstacle"; the prefab holds none of the children an instance makes when it wakes, and
// an instance's volume is as long as the chunk and carries the chunk-volume tag of the tag manager.
TEST_F(TrackRoute, TheDataBuildersChunkPrefabsHaveTheirBlocksCollidersLayersAndTags)
{
    MakeRouteScene();
    TagManager& tags = GetTagManager();
    for (const char* tag : kGameTags)
        EXPECT_GE(tags.TagFromName(tag), int32_t(TagManager::kFirstUserTag)) << tag;
    struct
    {
        const char* path;
        int32_t blocks;
        int32_t id;
    } const cases[] = {{"Prefabs/Track/Chunk1", 1, 101},
                       {"Prefabs/Track/Chunk2", 2, 102},
                       {"Prefabs/Track/Chunk4", 4, 104},
                       {"Prefabs/Track/Chunk6", 6, 106}};
    for (const auto& c : cases)
    {
        TrackChunk* prefab = LoadChunkPrefab(c.path);
        ASSERT_NE(prefab, nullptr) << c.path;
        EXPECT_EQ(Skarrow_Chunk_get_Id(prefab, nullptr), c.id) << c.path;
        EXPECT_EQ(Skarrow_Chunk_get_NumBlocks(prefab, nullptr), c.blocks) << c.path;
        EXPECT_EQ(Skarrow_Chunk_get_Length(prefab, nullptr), c.blocks * 90) << c.path;
        EXPECT_TRUE(Skarrow_Chunk_get_CanRepeat(prefab, nullptr)) << c.path;
        GameObject* root = GameObjectOf(reinterpret_cast<QorvObject*>(prefab));
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsPersistent()) << c.path;
        Transform* transform = root->GetTransform();
        // The boxes, one pickup spawn point per block, then the content: a coin-row selector per
        // block, the obstacle variants and the middle lane's block from 2 blocks on, the prop placeholder, the vehicle spawner, the
        // hint trigger on 2 blocks, the camera bump trigger on 4 and, on 6 blocks, the moving
        // obstacle. Every selector is one the chunk's activation walks.
        const size_t boxCount = c.blocks > 1 ? 2u : 1u;
        std::vector<std::string> content;
        for (int32_t block = 0; block < c.blocks; ++block)
            content.push_back("CoinRows" + std::to_string(block));
        if (c.blocks > 1)
        {
            content.push_back("ObstacleVariants");
            content.push_back("MiddleBlock");
        }
        content.push_back("PropPlaceholder");
        content.push_back("VehicleSpawner");
        if (c.blocks == 2)
            content.push_back("HintTrigger");
        if (c.blocks == 4)
            content.push_back("CameraBumpTrigger");
        if (c.blocks >= 6)
            content.push_back("MovingObstacle");
        ASSERT_EQ(transform->GetChildrenCount(), boxCount + size_t(c.blocks) + content.size()) << c.path;
        for (size_t i = 0; i < content.size(); ++i)
            EXPECT_STREQ(transform->GetChild(boxCount + size_t(c.blocks) + i).GetGameObject().GetName(),
                         content[i].c_str())
                << c.path;
        EXPECT_EQ(prefab->ownSelectors->_size, c.blocks + (c.blocks > 1 ? 1 : 0) + 1) << c.path;
        const float length = float(c.blocks * 90);
        struct
        {
            const char* name;
            Vector3f size;
            Vector3f position;
        } const boxes[] = {{"Ground", Vector3f(60, 1, length), Vector3f(0, -0.5f, length / 2)},
                           {"Obstacle", Vector3f(10, 10, 10), Vector3f(20, 5, length / 2)}};
        for (size_t i = 0; i < boxCount; ++i)
        {
            GameObject& child = transform->GetChild(i).GetGameObject();
            EXPECT_STREQ(child.GetName(), boxes[i].name) << c.path;
            EXPECT_STREQ(tags.NameOfLayer(child.GetLayer()).c_str(), boxes[i].name) << c.path;
            BoxCollider* box = child.QueryComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << c.path << " " << boxes[i].name;
            EXPECT_EQ(box->GetSize(), boxes[i].size) << c.path << " " << boxes[i].name;
            EXPECT_EQ(transform->GetChild(i).GetLocalPosition(), boxes[i].position) << c.path;
        }
        for (int32_t block = 0; block < c.blocks; ++block)
        {
            Transform& point = transform->GetChild(boxCount + size_t(block));
            EXPECT_STREQ(point.GetGameObject().GetName(), ("PickupPoint" + std::to_string(block)).c_str()) << c.path;
            EXPECT_EQ(point.GetLocalPosition(),
                      Vector3f(float((block + c.id) % 3 - 1) * 20.0f, 2, float(block) * 90.0f + 45.0f))
                << c.path;
            BoxCollider* trigger = point.GetGameObject().QueryComponent<BoxCollider>();
            ASSERT_NE(trigger, nullptr) << c.path;
            EXPECT_TRUE(trigger->GetIsTrigger()) << c.path;
            EXPECT_FALSE(trigger->GetEnabled()) << "enabled only while a pickup is spawned";
        }
    }
    // A spawned 6-block chunk: its volume is 540 long and tagged.
    TrackChunk* six = LoadChunkPrefab("Prefabs/Track/Chunk6");
    TrackPiece* piece = MakePiece("SixPiece", {six});
    TrackSection* prefab = MakeSectionPrefab("SixSection", piece, {});
    TrackBuilder* builder = BuilderOf(LooseSection(prefab, 1, 1));
    Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(builder), 1);
    TrackChunk* chunk = TrackAt<Skarrow_Chunk_t*>(Skarrow_RouteBuilder_get_Chunks(builder, nullptr), 0);
    EXPECT_EQ(Skarrow_Chunk_get_Length(chunk, nullptr), 540);
    GameObject& volume = static_cast<Vexel::Component*>(
                             Native(reinterpret_cast<QorvObject*>(Skarrow_Chunk_get_EnvironmentRoot(chunk, nullptr))))
                             ->GetGameObject();
    BoxCollider* box = volume.QueryComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(70, 20, 540));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, -9.4f, 270));
    EXPECT_EQ(int32_t(volume.GetTag()), tags.TagFromName("ChunkVolume"));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A runner who never changes lane meets an obstacle in every lane: at least half of the data
// builder's chunks hold a solid box on the layer "Obstacle" in each of the three lanes (x = -20, 0,
// +20), where a lane held by a selector of variants counts only when each of its variants is solid
// (no variant leaves it clear).
TEST_F(TrackRoute, AtLeastHalfOfTheDataBuildersChunksBlockEveryLane)
{
    MakeRouteScene();
    TagManager& tags = GetTagManager();
    const char* const paths[] = {"Prefabs/Track/Chunk1", "Prefabs/Track/Chunk2", "Prefabs/Track/Chunk4",
                                 "Prefabs/Track/Chunk6"};
    // The solid obstacle boxes under `transform` (inactive ones included), by lane.
    std::function<void(Transform&, bool (&)[3])> collect = [&](Transform& transform, bool (&lanes)[3])
    {
        GameObject& gameObject = transform.GetGameObject();
        BoxCollider* box = gameObject.QueryComponent<BoxCollider>();
        if (box != nullptr && !box->GetIsTrigger() && tags.NameOfLayer(gameObject.GetLayer()) == "Obstacle")
        {
            const float x = transform.GetPosition().x + box->GetCenter().x;
            for (int lane = 0; lane < 3; ++lane)
                if (std::fabs(x - float(lane - 1) * 20.0f) < 7.0f)
                    lanes[lane] = true;
        }
        for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
            collect(transform.GetChild(i), lanes);
    };
    int blocking = 0;
    for (const char* path : paths)
    {
        TrackChunk* prefab = LoadChunkPrefab(path);
        ASSERT_NE(prefab, nullptr) << path;
        Transform* root = GameObjectOf(reinterpret_cast<QorvObject*>(prefab))->GetTransform();
        bool lanes[3] = {false, false, false};
        for (size_t i = 0; i < root->GetChildrenCount(); ++i)
        {
            Transform& child = root->GetChild(i);
            if (std::string(child.GetGameObject().GetName()) != "ObstacleVariants")
            {
                collect(child, lanes);
                continue;
            }
            // Every variant blocks the lanes that all of them block.
            bool common[3] = {true, true, true};
            ASSERT_GT(child.GetChildrenCount(), 0) << path;
            for (size_t v = 0; v < child.GetChildrenCount(); ++v)
            {
                bool variant[3] = {false, false, false};
                collect(child.GetChild(v), variant);
                for (int lane = 0; lane < 3; ++lane)
                    common[lane] = common[lane] && variant[lane];
            }
            for (int lane = 0; lane < 3; ++lane)
                lanes[lane] = lanes[lane] || common[lane];
        }
        blocking += lanes[0] && lanes[1] && lanes[2] ? 1 : 0;
    }
    EXPECT_GE(blocking * 2, int(std::size(paths))) << blocking << " of " << std::size(paths);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The prefabs are listed only from a folder that holds their file: elsewhere the listing is
// refused with an error entry.
TEST_F(TrackRoute, ListingTrackPrefabsFromAFolderWithoutThemIsRefused)
{
    const std::string empty = m_Temp.Path() + "/no-track-prefabs";
    EXPECT_FALSE(ListTrackPrefabs(empty.c_str()));
    EXPECT_GE(Errors(), 1u);
}

// A chunk that leaves the route after it was activated raises Changed once; one that was never
// activated raises nothing; a handler that destroys the chunk it watches leaves the builder sound.
TEST_F(TrackRoute, AReleasedActivatedChunkRaisesChangedAndItsHandlerMayDestroyIt)
{
    MakeRouteScene();
    TrackBuilder* builder = BuilderOf(LooseSection(m_Default, 1, 1));
    for (int32_t i = 0; i < 4; ++i)
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(builder), 4);
    auto watch = [this](TrackBuilder* of, int32_t index, bool destroy)
    {
        auto* watcher = qorv::codegen::New<SkarrowTests_TrackRouteChunkWatcher_t>(TestClass("TrackRouteChunkWatcher"));
        watcher->chunk = TrackAt<Skarrow_Chunk_t*>(Skarrow_RouteBuilder_get_Chunks(of, nullptr), index);
        watcher->destroyOnChanged = destroy;
        Skarrow_Chunk_add_Changed(watcher->chunk, SkarrowTests_TrackRouteChunkWatcher_Handler(watcher, nullptr),
                                  nullptr);
        return watcher;
    };
    auto* first = watch(builder, 0, false);
    auto* second = watch(builder, 1, true);
    const std::string firstName = GameObjectOf(reinterpret_cast<QorvObject*>(first->chunk))->GetName();
    const std::string secondName = GameObjectOf(reinterpret_cast<QorvObject*>(second->chunk))->GetName();
    const int32_t secondId = Native(reinterpret_cast<QorvObject*>(second->chunk))->GetInstanceID();
    // Nothing more is added: only the releases change the chunks.
    Skarrow_RouteBuilder_SetModes(builder, 0, 1, nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_RouteBuilder_Update(builder, 351.0f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed " + firstName + ";");
    EXPECT_EQ(ChunkCount(builder), 3);
    Skarrow_RouteBuilder_Update(builder, 531.0f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed " + firstName + ";changed " + secondName + ";");
    EXPECT_EQ(ChunkCount(builder), 2);
    EXPECT_EQ(Object::IDToPointer(secondId), nullptr);
    Skarrow_RouteBuilder_Update(builder, 532.0f, nullptr);

    // Never activated: released without a word.
    TrackBuilder* idle = BuilderOf(LooseSection(m_Default, 1, 0));
    Skarrow_RouteBuilder_Update(idle, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(idle), 1);
    watch(idle, 0, false);
    SkarrowTestRecord::Calls().clear();
    Skarrow_RouteBuilder_ReleaseAll(idle, nullptr);
    EXPECT_EQ(ChunkCount(idle), 0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- Section pieces ---------------------------------------------------------------------------------

// The stages in order with min/max 1/1 giving exactly one middle chunk and 3/5 giving 3, 4 or 5;
// an empty start stage is passed over at Begin, a piece of only a start chunk is complete after it;
// without a limit the middle stage never ends; a stage outside 0..2 raises.
TEST_F(TrackRoute, ASectionPieceWalksItsStagesWithItsMiddleCount)
{
    MakeRouteScene();
    TrackChunk* end = MakeChunkPrefab("EndChunk", 2);
    TrackPiece* piece = MakePiece("Staged", {m_Short, m_Long, end});
    auto walk = [piece]
    {
        std::vector<TrackChunk*> laid;
        Skarrow_SectionChunkSet_Begin(piece, nullptr, nullptr);
        for (int32_t i = 0; i < 20 && !Skarrow_SectionChunkSet_get_IsComplete(piece, nullptr); ++i)
            laid.push_back(Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr));
        return laid;
    };
    EXPECT_EQ(walk(), (std::vector<TrackChunk*>{m_Short, m_Long, end}));
    piece->minMiddleChunks = 3;
    piece->maxMiddleChunks = 5;
    bool seen[6] = {};
    for (int32_t use = 0; use < 60; ++use)
    {
        const std::vector<TrackChunk*> laid = walk();
        ASSERT_GE(laid.size(), 5u);
        ASSERT_LE(laid.size(), 7u);
        seen[laid.size() - 2] = true;
        EXPECT_EQ(laid.front(), m_Short);
        EXPECT_EQ(laid.back(), end);
    }
    EXPECT_TRUE(seen[3] && seen[4] && seen[5]);

    TrackPiece* startless = MakePiece("Startless", {m_Short, m_Long, end});
    TrackAt<Skarrow_ChunkEntry_t*>(startless->startChunks, 0)->prefab = nullptr;
    startless->startChunks->_size = 0;
    Skarrow_SectionChunkSet_Begin(startless, nullptr, nullptr);
    EXPECT_EQ(Skarrow_SectionChunkSet_get_Stage(startless, nullptr), 1);
    TrackPiece* single = MakePiece("Single", {m_Short});
    Skarrow_SectionChunkSet_Begin(single, nullptr, nullptr);
    EXPECT_EQ(Skarrow_SectionChunkSet_NextChunk(single, nullptr, nullptr, nullptr), m_Short);
    EXPECT_TRUE(Skarrow_SectionChunkSet_get_IsComplete(single, nullptr));

    piece->limitMiddleChunks = false;
    Skarrow_SectionChunkSet_Begin(piece, nullptr, nullptr);
    Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr), m_Long);
    EXPECT_EQ(Skarrow_SectionChunkSet_get_Stage(piece, nullptr), 1);
    EXPECT_EQ(RaisedBy([piece] { Skarrow_SectionChunkSet_GetSelector(piece, 3, nullptr); }),
              "System.ArgumentException: 3");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A chunk that may not repeat is refused the second time within one use and allowed again after
// the next Begin. The usage rule: never used allows any z; with MinGap 360 and a builder gap of
// 180, a use up to 1000 allows z 1360 and not 1359.
TEST_F(TrackRoute, NonRepeatingChunksAndTheUsageRule)
{
    MakeRouteScene();
    TrackChunk* once = MakeChunkPrefab("Once", 2);
    once->canRepeat = false;
    TrackPiece* piece = MakePiece("Repeats", {m_Short, once, m_Long});
    auto* other = qorv::codegen::New<Skarrow_ChunkEntry_t>(GameClass("ChunkEntry"));
    Skarrow_ChunkEntry_ctor(other, nullptr);
    other->prefab = m_Long;
    TrackAdd<Skarrow_ChunkEntry_t*>(piece->middleChunks, other);
    piece->minMiddleChunks = 2;
    piece->maxMiddleChunks = 2;
    for (int32_t use = 0; use < 2; ++use)
    {
        Skarrow_SectionChunkSet_Begin(piece, nullptr, nullptr);
        EXPECT_EQ(Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr), m_Short);
        EXPECT_EQ(Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr), once) << use;
        EXPECT_FALSE(Skarrow_SectionChunkSet_CanUseChunk(piece, once, nullptr));
        EXPECT_EQ(Skarrow_SectionChunkSet_NextChunk(piece, nullptr, nullptr, nullptr), m_Long) << use;
    }

    Skarrow_SectionUsageRule_t* rule = Skarrow_SectionChunkSet_get_UsageRule(piece, nullptr);
    rule->cooldownUses = 1;
    rule->minGap = 360;
    EXPECT_TRUE(Skarrow_SectionUsageRule_CanUseAt(rule, -5000, 180, nullptr));
    Skarrow_SectionUsageRule_MarkUsed(rule, 800, 200, nullptr);
    EXPECT_EQ(Skarrow_SectionUsageRule_get_Cooldown(rule, nullptr), 1);
    EXPECT_FALSE(Skarrow_SectionUsageRule_CanUseAt(rule, 1359, 180, nullptr));
    EXPECT_TRUE(Skarrow_SectionUsageRule_CanUseAt(rule, 1360, 180, nullptr));
    EXPECT_FALSE(Skarrow_SectionUsageRule_CanUseAt(rule, 1400, 500, nullptr));
    Skarrow_SectionUsageRule_Tick(rule, nullptr);
    Skarrow_SectionUsageRule_Tick(rule, nullptr);
    EXPECT_EQ(Skarrow_SectionUsageRule_get_Cooldown(rule, nullptr), 0);
    EXPECT_TRUE(Skarrow_SectionUsageRule_AllowsAfter(rule, piece, nullptr));
    TrackAdd<Skarrow_SectionChunkSet_t*>(rule->excludedPredecessors, piece);
    EXPECT_FALSE(Skarrow_SectionUsageRule_AllowsAfter(rule, piece, nullptr));
}

// --- Chunk blocks and obstacles ---------------------------------------------------------------------

// A 4-block chunk whose piece gives blocks 1 and 2 the kind Type4 and whose markers give blocks 0
// and 1 slot S3 (part sets 1) and block 3 slot S1 (complete segments): the blocks, the runs of
// equal kinds, and ChunkBlock.Default with one error entry for every index outside the blocks.
TEST_F(TrackRoute, AChunkCollectsItsBlocksFromItsPiecesAndMarkers)
{
    GameObject* root = CreateGameObject("BlockChunk", "Transform", nullptr);
    SetPosition(*root->GetTransform(), Vector3f(0, -5000, 1000));
    auto* chunk = reinterpret_cast<TrackChunk*>(AddPrefabScript(*root, "Chunk"));
    chunk->numBlocks = 4;
    auto* piece = reinterpret_cast<Skarrow_EnvironmentPiece_t*>(
        AddPrefabScript(*MakeChild("Piece", root, Vector3f(0, 0, 95)), "EnvironmentPiece"));
    piece->kind = Skarrow_EnvironmentKind_t{4, 0};
    piece->lengthUnits = 2;
    auto* first = reinterpret_cast<Skarrow_EnvironmentSegmentMarker_t*>(
        AddPrefabScript(*MakeChild("Marker", root, Vector3f(0, 0, 0)), "EnvironmentSegmentMarker"));
    first->partSets = 1;
    first->lengthUnits = 2;
    GameObject* last = MakeChild("Complete", root, Vector3f(0, 0, 270));
    auto* complete = reinterpret_cast<Skarrow_EnvironmentSegmentMarker_t*>(
        AddPrefabScript(*last, "EnvironmentSegmentMarker"));
    complete->completeSegments = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(root));
    Skarrow_Chunk_CollectParts(chunk, nullptr);
    Skarrow_Chunk_CollectBlocks(chunk, nullptr);
    ASSERT_EQ(Skarrow_Chunk_get_Pieces(chunk, nullptr)->_size, 1);
    // Sorted by position: the marker at 0 before the one at 270.
    ASSERT_EQ(Skarrow_Chunk_get_SegmentMarkers(chunk, nullptr)->_size, 2);
    EXPECT_EQ(TrackAt<Skarrow_EnvironmentSegmentMarker_t*>(Skarrow_Chunk_get_SegmentMarkers(chunk, nullptr), 0),
              first);

    struct
    {
        int32_t kind;
        int32_t slot;
    } const expected[] = {{0, 3}, {4, 3}, {4, 0}, {0, 1}};
    ASSERT_EQ(Skarrow_Chunk_get_Blocks(chunk, nullptr)->_size, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Skarrow_ChunkBlock_t block = Skarrow_Chunk_GetBlock(chunk, i, nullptr);
        const Skarrow_ChunkBlock_t made(Skarrow_ChunkBlock_t{
            Skarrow_EnvironmentKind_t{expected[i].kind, 0}, Skarrow_EnvironmentSlot_Get(expected[i].slot, nullptr)});
        EXPECT_TRUE(Skarrow_ChunkBlock_Same(&block, made, nullptr)) << i;
        Skarrow_ChunkBlock_t copy = made;
        EXPECT_EQ(Skarrow_ChunkBlock_GetHashCode(&block, nullptr), Skarrow_ChunkBlock_GetHashCode(&copy, nullptr)) << i;
    }
    struct
    {
        int32_t index;
        int32_t runEnd;
    } const runs[] = {{0, 0}, {1, 2}, {2, 2}, {3, -1}};
    for (const auto& row : runs)
        EXPECT_EQ(Skarrow_Chunk_RunEnd(chunk, row.index, nullptr), row.runEnd) << row.index;
    Skarrow_ChunkBlock_t next = Skarrow_Chunk_NextRunStart(chunk, 0, nullptr);
    EXPECT_EQ(next.kind.type, 4);
    next = Skarrow_Chunk_NextRunStart(chunk, 1, nullptr);
    EXPECT_EQ(next.slot.Index, 0);
    EXPECT_EQ(next.slot.Category, 1);
    Skarrow_ChunkBlock_t none = Skarrow_Chunk_NextRunStart(chunk, 3, nullptr);
    EXPECT_TRUE(Skarrow_ChunkBlock_Same(&none, Skarrow_ChunkBlock_get_Default(nullptr), nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();

    Skarrow_ChunkBlock_t outside = Skarrow_Chunk_GetBlock(chunk, 4, nullptr);
    EXPECT_TRUE(Skarrow_ChunkBlock_Same(&outside, Skarrow_ChunkBlock_get_Default(nullptr), nullptr));
    EXPECT_EQ(outside.slot.PartSets, 3);
    EXPECT_EQ(Skarrow_Chunk_RunEnd(chunk, -1, nullptr), -1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 2u) << LogText();
}

// The lengths as validation leaves them: a piece at least 12 for Type32 and 2 otherwise,
// on its kind's block grid; a marker at least 2 and even.
TEST_F(TrackRoute, PiecesAndMarkersSnapTheirLengthsWhenEdited)
{
    GameObject* object = CreateGameObject("Edited", "Transform", nullptr);
    auto* piece = reinterpret_cast<Skarrow_EnvironmentPiece_t*>(AddPrefabScript(*object, "EnvironmentPiece"));
    auto* marker =
        reinterpret_cast<Skarrow_EnvironmentSegmentMarker_t*>(AddPrefabScript(*object, "EnvironmentSegmentMarker"));
    struct
    {
        int32_t type;
        int32_t length;
        int32_t snapped;
    } const pieces[] = {{32, 5, 12}, {2, 7, 6}, {2, 1, 2}, {8, 9, 8}};
    for (const auto& row : pieces)
    {
        piece->kind = Skarrow_EnvironmentKind_t{row.type, 0};
        piece->lengthUnits = row.length;
        Skarrow_EnvironmentPiece_OnValidate(piece, nullptr);
        EXPECT_EQ(Skarrow_EnvironmentPiece_get_LengthUnits(piece, nullptr), row.snapped) << row.type << " " << row.length;
    }
    const int32_t markers[][2] = {{1, 2}, {5, 4}, {6, 6}, {-3, 2}};
    for (const auto& row : markers)
    {
        marker->lengthUnits = row[0];
        Skarrow_EnvironmentSegmentMarker_OnValidate(marker, nullptr);
        EXPECT_EQ(Skarrow_EnvironmentSegmentMarker_get_LengthUnits(marker, nullptr), row[1]) << row[0];
    }
    // Part sets 0..3 give S2, S3, S7 and S11; another value S0.
    const int32_t slots[][2] = {{0, 2}, {1, 3}, {2, 7}, {3, 11}, {4, 0}};
    for (const auto& row : slots)
    {
        marker->partSets = row[0];
        Skarrow_EnvironmentSlot_t slot = Skarrow_EnvironmentSegmentMarker_get_Slot(marker, nullptr);
        Skarrow_EnvironmentSlot_t want = Skarrow_EnvironmentSlot_Get(row[1], nullptr);
        EXPECT_TRUE(Skarrow_EnvironmentSlot_Same(&slot, want, nullptr)) << row[0];
    }
}

// Obstacles before z are moved down by 1000 and their listeners told; an obstacle whose collider
// starts exactly at z, one after z and one on the layer of slot 3 stay; an obstacle below a plain
// child is found; hiding twice keeps the position from before the first hiding, and restoring puts
// it back and tells the listeners.
TEST_F(TrackRoute, AChunkHidesItsObstaclesBeforeAPointAndRestoresThem)
{
    GameObject* root = CreateGameObject("HideChunk", "Transform", nullptr);
    SetPosition(*root->GetTransform(), Vector3f(0, 0, 1000));
    auto* chunk = reinterpret_cast<TrackChunk*>(AddScript(*root, "Chunk"));
    ASSERT_NE(chunk, nullptr);
    auto obstacle = [&](GameObject* parent, const char* name, Vector3f local)
    {
        GameObject* made = MakeChild(name, parent, local);
        AddScript(*made, TestClass("TrackRouteObstacle"));
        return made;
    };
    GameObject* early = obstacle(root, "Early", Vector3f(0, 0, 50));
    GameObject* atZ = obstacle(root, "AtZ", Vector3f(0, 0, 105));
    BoxCollider* box = static_cast<BoxCollider*>(AddComponentUnchecked(*atZ, ClassID::BoxCollider));
    box->SetSize(Vector3f(2, 2, 10));
    GameObject* late = obstacle(root, "Late", Vector3f(0, 0, 150));
    GameObject* group = MakeChild("Group", root, Vector3f(0, 0, 0));
    GameObject* nested = obstacle(group, "Nested", Vector3f(0, 0, 20));
    const int32_t keptLayer = Skarrow_Layers_get_Instance(nullptr)->Slot3;
    ASSERT_GE(keptLayer, 0);
    GameObject* kept = obstacle(root, "Kept", Vector3f(0, 0, 10));
    kept->SetLayer(uint32_t(keptLayer));
    EXPECT_TRUE(Skarrow_Chunk_IsInsideChunk(
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(nested)), nullptr));
    EXPECT_FALSE(Skarrow_Chunk_IsInsideChunk(reinterpret_cast<VexelEngine_GameObject_t*>(
                                                 Scripting::GetOrCreateManagedObject(
                                                     CreateGameObject("Outside", "Transform", nullptr))),
                                             nullptr));

    SkarrowTestRecord::Calls().clear();
    Skarrow_Chunk_HideObjectsBefore(chunk, 1100.0f, nullptr);
    Skarrow_Chunk_HideObjectsBefore(chunk, 1100.0f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "hidden Early;hidden Nested;hidden Early;hidden Nested;");
    EXPECT_EQ(Skarrow_Chunk_get_HiddenObjectCount(chunk, nullptr), 2);
    EXPECT_EQ(early->GetTransform()->GetLocalPosition(), Vector3f(0, -1000, 50));
    EXPECT_EQ(nested->GetTransform()->GetLocalPosition(), Vector3f(0, -1000, 20));
    EXPECT_EQ(atZ->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 105));
    EXPECT_EQ(late->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 150));
    EXPECT_EQ(kept->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 10));

    SkarrowTestRecord::Calls().clear();
    Skarrow_Chunk_RestoreHiddenObjects(chunk, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "restored Early;restored Nested;");
    EXPECT_EQ(early->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 50));
    EXPECT_EQ(nested->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 20));
    EXPECT_EQ(Skarrow_Chunk_get_HiddenObjectCount(chunk, nullptr), 0);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A listener that destroys the chunk while it is being hidden: the walk stops there, nothing else
// is touched and nothing is logged.
TEST_F(TrackRoute, AListenerDestroyingItsChunkStopsTheHiding)
{
    GameObject* root = CreateGameObject("DoomedChunk", "Transform", nullptr);
    auto* chunk = reinterpret_cast<TrackChunk*>(AddScript(*root, "Chunk"));
    ASSERT_NE(chunk, nullptr);
    const int32_t chunkId = Native(reinterpret_cast<QorvObject*>(chunk))->GetInstanceID();
    GameObject* first = MakeChild("First", root, Vector3f(0, 0, 10));
    auto* destroyer = reinterpret_cast<SkarrowTests_TrackRouteObstacle_t*>(
        AddScript(*first, TestClass("TrackRouteObstacle")));
    destroyer->chunkToDestroy = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(root));
    GameObject* second = MakeChild("Second", root, Vector3f(0, 0, 20));
    AddScript(*second, TestClass("TrackRouteObstacle"));
    SkarrowTestRecord::Calls().clear();
    Skarrow_Chunk_HideObjectsBefore(chunk, 100.0f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "hidden First;");
    EXPECT_EQ(Object::IDToPointer(chunkId), nullptr);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The longest and shortest chunk of a stage count only live prefabs; an empty stage gives 0.
TEST_F(TrackRoute, AStageAnswersItsLongestAndShortestChunk)
{
    MakeRouteScene();
    TrackChunk* gone = MakeChunkPrefab("Gone", 6);
    TrackPiece* piece = MakePiece("Lengths", {m_Long, m_Short, gone, m_Short});
    EXPECT_EQ(Skarrow_SectionChunkSet_MaxChunkLength(piece->middleChunks, nullptr), 540);
    EXPECT_EQ(Skarrow_SectionChunkSet_MinChunkLength(piece->middleChunks, nullptr), 180);
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(gone), nullptr)),
        nullptr);
    EXPECT_EQ(Skarrow_SectionChunkSet_MaxChunkLength(piece->middleChunks, nullptr), 180);
    EXPECT_EQ(Skarrow_SectionChunkSet_MaxChunkLength(piece->startChunks, nullptr), 360);
    TrackPiece* single = MakePiece("Single", {m_Short});
    EXPECT_EQ(Skarrow_SectionChunkSet_MaxChunkLength(single->middleChunks, nullptr), 0);
    EXPECT_EQ(Skarrow_SectionChunkSet_MinChunkLength(single->middleChunks, nullptr), 0);
}

// --- Route stages, section choice and build directives ----------------------------------------------


// Without start sections the first piece is a middle one; with the middle sections limited to one
// exactly one middle piece is laid, then the end piece, and the builder is finished; without end
// sections it finishes right after the middle piece.
TEST_F(TrackRoute, TheStagesRunStartMiddleAndEndAndPassOverEmptyOnes)
{
    MakeRouteScene();
    // The names of a builder's section pieces in order.
    auto names = [](TrackBuilder* builder)
    {
        std::string text;
        auto* sections = Skarrow_RouteBuilder_get_Sections(builder, nullptr);
        for (int32_t i = 0; i < sections->_size; ++i)
        {
            GameObject* object = GameObjectOf(
                reinterpret_cast<QorvObject*>(TrackAt<Skarrow_SectionChunkSet_t*>(sections, i)));
            text += std::string(text.empty() ? "" : " ") + (object != nullptr ? object->GetName() : "null");
        }
        return text;
    };
    struct
    {
        bool start;
        bool end;
        const char* pieces;
    } const cases[] = {{false, true, "Middle(Clone) End(Clone)"},
                       {true, false, "Start(Clone) Middle(Clone)"},
                       {true, true, "Start(Clone) Middle(Clone) End(Clone)"}};
    for (const auto& c : cases)
    {
        TrackPiece* start = MakePiece("Start", {m_Short});
        TrackPiece* middle = MakePiece("Middle", {m_Short});
        TrackPiece* end = MakePiece("End", {m_Short});
        TrackSection* prefab = MakeSectionPrefab("Staged", c.start ? start : nullptr, {middle});
        auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder;
        configured->limitMiddleSections = true;
        configured->maxMiddleSections = 1;
        if (c.end)
        {
            auto* entry = qorv::codegen::New<Skarrow_KeyedSectionEntry_t>(GameClass("KeyedSectionEntry"));
            entry->section = end;
            TrackAdd<Skarrow_KeyedSectionEntry_t*>(configured->endSections, entry);
        }
        TrackBuilder* builder = BuilderOf(LooseSection(prefab, 1, 1));
        EXPECT_EQ(Skarrow_RouteBuilder_get_Stage(builder, nullptr), c.start ? 0 : 1);
        for (int32_t i = 0; i < 8; ++i)
            Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        EXPECT_EQ(names(builder), c.pieces);
        EXPECT_EQ(Skarrow_RouteBuilder_get_MiddleSectionsSpawned(builder, nullptr), 1);
        EXPECT_EQ(Skarrow_RouteBuilder_get_Stage(builder, nullptr), 3);
        EXPECT_TRUE(Skarrow_RouteBuilder_get_IsFinished(builder, nullptr));
    }
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A middle section with a cooldown of 2 uses is not chosen in the two choices after it was chosen;
// over a seeded run of draws it is chosen again once the cooldown is over.
TEST_F(TrackRoute, AMiddleSectionWithACooldownWaitsItsUses)
{
    MakeRouteScene();
    TrackPiece* cooled = MakePiece("Cooled", {m_Short});
    cooled->usageRule->cooldownUses = 2;
    TrackSection* prefab = MakeSectionPrefab(
        "Cooling", MakePiece("Start", {m_Short}), {cooled, MakePiece("Plain", {m_Short}), MakePiece("Other", {m_Short})});
    TrackBuilder* builder = BuilderOf(LooseSection(prefab, 0, 0));
    std::vector<int32_t> uses;
    for (int32_t choice = 0; choice < 40; ++choice)
    {
        TrackPiece* chosen = Skarrow_RouteBuilder_ChooseMiddleSection(builder, nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_LastMiddleSection(builder, nullptr), chosen);
        if (chosen == cooled)
            uses.push_back(choice);
    }
    ASSERT_GE(uses.size(), 2u);
    for (size_t i = 1; i < uses.size(); ++i)
        EXPECT_GE(uses[i] - uses[i - 1], 3) << "choices " << uses[i - 1] << " and " << uses[i];
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The filter: a section needs its start range, enough sections before it and no exact directive
// inside it; a section excluded after the last middle section is refused.
TEST_F(TrackRoute, TheMiddleFilterKeepsStartRangesPrecedingSectionsAndDirectives)
{
    MakeRouteScene();
    TrackPiece* piece = MakePiece("Filtered", {m_Short});
    TrackSection* prefab = MakeSectionPrefab("Filtering", MakePiece("Start", {m_Short}), {piece});
    TrackBuilder* builder = BuilderOf(LooseSection(prefab, 0, 0));
    auto canUse = [builder, piece] { return Skarrow_RouteBuilder_CanUseSection(builder, piece, nullptr); };
    // The build end is 0; one section (the start piece) lies before.
    EXPECT_TRUE(canUse());
    piece->minStartZ = 1;
    EXPECT_FALSE(canUse());
    piece->minStartZ = 0;
    piece->hasMaxStartZ = true;
    piece->maxStartZ = -1;
    EXPECT_FALSE(canUse());
    piece->hasMaxStartZ = false;
    piece->minPrecedingSections = 1;
    EXPECT_FALSE(canUse());
    piece->minPrecedingSections = 0;
    // An exact directive inside [0, 180) forbids it, one at its end does not.
    Skarrow_RouteBuilder_AddDirective(builder, 180, 1, 1, true, nullptr, nullptr);
    EXPECT_TRUE(canUse());
    Skarrow_RouteBuilder_AddDirective(builder, 185, 1, 1, false, nullptr, nullptr);
    EXPECT_TRUE(canUse());
    TrackAdd<Skarrow_SectionChunkSet_t*>(piece->usageRule->excludedPredecessors, piece);
    Skarrow_RouteBuilder_ChooseMiddleSection(builder, nullptr);
    EXPECT_FALSE(canUse());
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// A directive that is not exact at 270 applies once the build end is past it; an exact one off the
// grid at 270 is logged when queued and dropped (logged) when the build end passes it.
TEST_F(TrackRoute, DirectivesApplyWhenTheBuildEndReachesThem)
{
    MakeRouteScene();
    struct
    {
        bool exact;
        int32_t modeAfter;
        size_t errors;
    } const cases[] = {{false, 0, 0u}, {true, 1, 2u}};
    // The start piece [0, 180) and [180, 540) is no middle choice, which an exact directive inside
    // it would forbid.
    TrackSection* prefab = MakeSectionPrefab("Directed", MakePiece("LongStart", {m_Short, m_Long}),
                                             {MakePiece("Next", {m_Short})});
    for (const auto& c : cases)
    {
        m_Log.Clear();
        TrackBuilder* builder = BuilderOf(LooseSection(prefab, 1, 1));
        Skarrow_RouteBuilder_AddDirective(builder, 270, 0, 1, c.exact, nullptr, nullptr);
        EXPECT_EQ(Errors(), c.exact ? 1u : 0u) << LogText();
        ASSERT_EQ(Skarrow_RouteBuilder_get_Directives(builder, nullptr)->_size, 1);
        // Ends 180 and 540: the directive leaves the queue at 540.
        for (int32_t i = 0; i < 2; ++i)
            Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(builder, nullptr)->_size, 1);
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(builder, nullptr)->_size, 0);
        EXPECT_EQ(Skarrow_RouteBuilder_get_BuildMode(builder, nullptr), c.modeAfter);
        const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr);
        Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
        EXPECT_EQ(Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr) > end, c.modeAfter == 1);
        EXPECT_EQ(Errors(), c.errors) << LogText();
    }
}

// An exact directive behind the planned end rolls back the last pieces none of whose chunks is
// activated: their chunks go back to the pool and the built length shrinks by their lengths; it
// applies when the build end reaches it. Inside an activated piece it is logged and dropped.
TEST_F(TrackRoute, AnExactDirectiveRollsBackUnactivatedPiecesOrIsDropped)
{
    MakeRouteScene();
    // The start chunk [0, 180), the middle piece's [180, 360) and [360, 720), the next one's
    // [720, 900).
    TrackBuilder* idle = BuilderOf(LooseSection(m_Default, 1, 0));
    for (int32_t i = 0; i < 4; ++i)
        Skarrow_RouteBuilder_Update(idle, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(idle), 4);
    ASSERT_EQ(Skarrow_RouteBuilder_get_Sections(idle, nullptr)->_size, 3);
    Skarrow_RouteBuilder_AddDirective(idle, 720, 0, 0, true, nullptr, nullptr);
    EXPECT_EQ(ChunkCount(idle), 3);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuiltLength(idle, nullptr), 720);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Sections(idle, nullptr)->_size, 2);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(idle, nullptr)->_size, 1);
    Skarrow_RouteBuilder_Update(idle, 0.0f, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(idle, nullptr)->_size, 0);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuildMode(idle, nullptr), 0);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuildEndZ(idle, nullptr), 720);
    EXPECT_EQ(Errors(), 0u) << LogText();

    TrackBuilder* active = BuilderOf(LooseSection(m_Default, 1, 1));
    for (int32_t i = 0; i < 4; ++i)
        Skarrow_RouteBuilder_Update(active, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(active), 4);
    Skarrow_RouteBuilder_AddDirective(active, 540, 0, 0, true, nullptr, nullptr);
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_EQ(ChunkCount(active), 4);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(active, nullptr)->_size, 0);
}

// The end section of a key is laid at once with all its chunks; key 0 or a key without an end
// section is refused with an error entry.
TEST_F(TrackRoute, TheEndSectionOfAKeyIsLaidAtOnce)
{
    MakeRouteScene();
    TrackPiece* end = MakePiece("Finale", {m_Short, m_Long, m_Short});
    TrackSection* prefab = MakeSectionPrefab("Ending", MakePiece("Start", {m_Short}), {});
    auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder;
    auto* entry = qorv::codegen::New<Skarrow_KeyedSectionEntry_t>(GameClass("KeyedSectionEntry"));
    entry->key = 4;
    entry->section = end;
    TrackAdd<Skarrow_KeyedSectionEntry_t*>(configured->endSections, entry);
    TrackBuilder* builder = BuilderOf(LooseSection(prefab, 1, 0));
    Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(builder), 1);
    Skarrow_SectionChunkSet_t* laid = nullptr;
    for (int32_t key : {0, 7})
    {
        EXPECT_FALSE(Skarrow_RouteBuilder_SpawnEndSectionNow(builder, key, &laid, nullptr)) << key;
        EXPECT_EQ(laid, nullptr);
    }
    EXPECT_EQ(Errors(), 2u) << LogText();
    ASSERT_TRUE(Skarrow_RouteBuilder_SpawnEndSectionNow(builder, 4, &laid, nullptr));
    ASSERT_NE(laid, nullptr);
    EXPECT_TRUE(Skarrow_SectionChunkSet_get_IsComplete(laid, nullptr));
    EXPECT_EQ(ChunkCount(builder), 4);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuiltLength(builder, nullptr), 180 + 180 + 360 + 180);
    EXPECT_EQ(Errors(), 2u) << LogText();
}

// --- Linked builders, ranges and the main route builder ---------------------------------------------

// Layers 1 and 3 land in each other's higher and lower lists; a second builder of the same layer is
// refused with an error entry while the first is the peer; unlinking clears both sides.
TEST_F(TrackRoute, LinkedBuildersSortByLayerAndKeepOnePeer)
{
    MakeRouteScene();
    TrackBuilder* low = BuilderOf(LooseSection(MakeSectionPrefab("Low", MakePiece("S1", {m_Short}), {}, 1), 0, 0));
    TrackBuilder* high = BuilderOf(LooseSection(MakeSectionPrefab("High", MakePiece("S3", {m_Short}), {}, 3), 0, 0));
    TrackBuilder* peer = BuilderOf(LooseSection(MakeSectionPrefab("Peer", MakePiece("P1", {m_Short}), {}, 1), 0, 0));
    TrackBuilder* second = BuilderOf(LooseSection(MakeSectionPrefab("Second", MakePiece("Q1", {m_Short}), {}, 1), 0, 0));
    Skarrow_RouteBuilder_Link(low, high, nullptr);
    EXPECT_EQ(TrackAt<Skarrow_RouteBuilder_t*>(Skarrow_RouteBuilder_get_HigherBuilders(low, nullptr), 0), high);
    EXPECT_EQ(TrackAt<Skarrow_RouteBuilder_t*>(Skarrow_RouteBuilder_get_LowerBuilders(high, nullptr), 0), low);
    EXPECT_EQ(Skarrow_RouteBuilder_get_LowerBuilders(low, nullptr)->_size, 0);
    Skarrow_RouteBuilder_Link(low, peer, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_PeerBuilder(low, nullptr), peer);
    EXPECT_EQ(Errors(), 0u) << LogText();
    Skarrow_RouteBuilder_Link(low, second, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_PeerBuilder(low, nullptr), peer);
    EXPECT_EQ(Errors(), 1u) << LogText();
    Skarrow_RouteBuilder_Unlink(high, low, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_HigherBuilders(low, nullptr)->_size, 0);
    EXPECT_EQ(Skarrow_RouteBuilder_get_LowerBuilders(high, nullptr)->_size, 0);
    Skarrow_RouteBuilder_UnlinkAll(low, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_PeerBuilder(low, nullptr), nullptr);
}

// The tests' section prefabs set the builder of every section class through the field layout they
// share.
static_assert(offsetof(Skarrow_MainBuilderRouteSection_t, configuredBuilder) ==
              offsetof(Skarrow_BuilderRouteSection_t, configuredBuilder));
static_assert(offsetof(Skarrow_RangeBuilderRouteSection_t, configuredBuilder) ==
              offsetof(Skarrow_BuilderRouteSection_t, configuredBuilder));

namespace
{
// A builder of the class made as the engine reads one from a prefab: the class's constructor.
template <class T> void TrackReconstruct(void* builder, void (*ctor)(T*, const QorvMethod*))
{
    ctor(reinterpret_cast<T*>(builder), nullptr);
}
} // namespace

// A linked range holds the builder back while it is short of its length; a chunk must overlap an
// unfinished range and no exact directive may fall inside it; a finished range ending at or before
// the build end no longer restricts placement. The range announces its length once.
TEST_F(TrackRoute, ARangeRestrictsPlacementUntilItIsFinishedBehindTheBuildEnd)
{
    MakeRouteScene();
    TrackSection* rangePrefab = MakeSectionPrefab("Range", MakePiece("RangeStart", {m_Short}),
                                                  {MakePiece("RangeMiddle", {m_Short, m_Long})}, 1,
                                                  GameClass("RangeBuilderRouteSection"), GameClass("ChildRouteBuilder"));
    TrackReconstruct(reinterpret_cast<Skarrow_BuilderRouteSection_t*>(rangePrefab)->configuredBuilder,
                     &Skarrow_ChildRouteBuilder_ctor);
    TrackBuilder* range = BuilderOf(LooseSection(rangePrefab, 1, 1));
    TrackBuilder* main = BuilderOf(LooseSection(m_Default, 1, 1));
    auto* child = reinterpret_cast<Skarrow_ChildRouteBuilder_t*>(range);
    SkarrowTestRecord::Calls().clear();
    Skarrow_ChildRouteBuilder_add_LengthReached(child, SkarrowTests_TrackRouteHandlers_EndedRecorder(nullptr), nullptr);
    // Linked the way the registry links, through the range's own operation.
    qorv::codegen::CallVirtual<void>(range, Skarrow_RouteBuilder_Link_Slot, main);
    ASSERT_EQ(Skarrow_RouteBuilder_get_Ranges(main, nullptr)->_size, 1);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Ranges(range, nullptr)->_size, 0);
    EXPECT_EQ(Skarrow_ChildRouteBuilder_get_MatchingBuilders(child, nullptr)->_size, 1);
    EXPECT_TRUE(Skarrow_RouteBuilder_IsHeldByLinked(main, 0, nullptr));
    // Nothing of the range is built: no chunk of the main builder overlaps it.
    EXPECT_FALSE(Skarrow_RouteBuilder_CanPlaceChunk(main, m_Short, nullptr));
    for (int32_t i = 0; i < 2; ++i)
        Skarrow_ChildRouteBuilder_Update(child, 0.0f, nullptr);
    EXPECT_EQ(Skarrow_ChildRouteBuilder_get_EndZ(child, nullptr), 360);
    EXPECT_TRUE(Skarrow_RouteBuilder_CanPlaceChunk(main, m_Short, nullptr));
    Skarrow_RouteBuilder_AddDirective(main, 180, 1, 1, true, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_RouteBuilder_CanPlaceChunk(main, m_Short, nullptr));
    EXPECT_FALSE(Skarrow_RouteBuilder_CanPlaceChunk(main, m_Long, nullptr));
    // The held builder adds nothing.
    Skarrow_RouteBuilder_Update(main, 0.0f, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BuildEndZ(main, nullptr), 0);
    // 180 + 180 + 360 + 180 + 360 = 1260: the target length 1080 is reached once.
    for (int32_t i = 0; i < 6; ++i)
        Skarrow_ChildRouteBuilder_Update(child, 0.0f, nullptr);
    EXPECT_TRUE(Skarrow_ChildRouteBuilder_get_IsLengthReached(child, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;");
    Skarrow_RouteBuilder_Finish(range, nullptr);
    for (int32_t i = 0; i < 8; ++i)
        Skarrow_RouteBuilder_Update(main, 0.0f, nullptr);
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(main, nullptr);
    ASSERT_GE(end, Skarrow_ChildRouteBuilder_get_EndZ(child, nullptr));
    EXPECT_TRUE(Skarrow_RouteBuilder_CanPlaceChunk(main, m_Long, nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The main builder of the run: while the tutorial is not completed every start and end choice is
// the tutorial section, afterwards the lists' own; a linked child reaching its length queues one
// exact stop directive (build mode 0) at the child's target end and is forgotten.
TEST_F(TrackRoute, TheMainBuilderServesTheTutorialAndStopsAtItsChildsEnd)
{
    ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
    MakeRouteScene();
    TrackPiece* tutorial = MakePiece("Tutorial", {m_Short});
    TrackPiece* start = MakePiece("Start", {m_Short});
    TrackSection* prefab = MakeSectionPrefab("Main", start, {MakePiece("Middle", {m_Short})}, 2,
                                             GameClass("MainBuilderRouteSection"), GameClass("MainRouteBuilder"));
    auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder;
    TrackReconstruct(configured, &Skarrow_MainRouteBuilder_ctor);
    reinterpret_cast<Skarrow_MainRouteBuilder_t*>(configured)->tutorialSection = tutorial;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, false, nullptr);
    auto* main = reinterpret_cast<Skarrow_MainRouteBuilder_t*>(BuilderOf(LooseSection(prefab, 1, 0)));
    auto* base = reinterpret_cast<TrackBuilder*>(main);
    GameObject* first = GameObjectOf(reinterpret_cast<QorvObject*>(
        TrackAt<Skarrow_SectionChunkSet_t*>(Skarrow_RouteBuilder_get_Sections(base, nullptr), 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "Tutorial(Clone)");
    for (int32_t stage : {0, 2})
        EXPECT_EQ(Skarrow_RouteBuilder_ChooseSection(base, stage, 0, nullptr), tutorial) << stage;
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_ChooseSection(base, 0, 0, nullptr), start);
    EXPECT_EQ(Skarrow_RouteBuilder_ChooseSection(base, 2, 0, nullptr), nullptr);

    TrackSection* rangePrefab = MakeSectionPrefab("Range", MakePiece("RangeStart", {m_Short}),
                                                  {MakePiece("RangeMiddle", {m_Long})}, 3,
                                                  GameClass("RangeBuilderRouteSection"), GameClass("ChildRouteBuilder"));
    TrackReconstruct(reinterpret_cast<Skarrow_BuilderRouteSection_t*>(rangePrefab)->configuredBuilder,
                     &Skarrow_ChildRouteBuilder_ctor);
    auto* child = reinterpret_cast<Skarrow_ChildRouteBuilder_t*>(BuilderOf(LooseSection(rangePrefab, 1, 0)));
    qorv::codegen::CallVirtual<void>(base, Skarrow_RouteBuilder_Link_Slot, reinterpret_cast<TrackBuilder*>(child));
    for (int32_t i = 0; i < 6; ++i)
        Skarrow_ChildRouteBuilder_Update(child, 0.0f, nullptr);
    ASSERT_TRUE(Skarrow_ChildRouteBuilder_get_IsLengthReached(child, nullptr));
    auto* directives = Skarrow_RouteBuilder_get_Directives(base, nullptr);
    ASSERT_EQ(directives->_size, 1);
    const Skarrow_BuildDirective_t stop = TrackAt<Skarrow_BuildDirective_t>(directives, 0);
    EXPECT_EQ(stop.Position, 1080);
    EXPECT_TRUE(stop.IsExact);
    EXPECT_EQ(stop.BuildMode, 0);
    EXPECT_EQ(stop.ActivationMode, 1);
    // Forgotten: the child's changes add nothing more.
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_ChildRouteBuilder_Update(child, 0.0f, nullptr);
    EXPECT_EQ(Skarrow_RouteBuilder_get_Directives(base, nullptr)->_size, 1);
    EXPECT_EQ(Errors(), 0u) << LogText();
    SetDeviceRootFolder(nullptr);
}

// A chunk of 540 that does not support the current kind switches to another entry; one of 360
// keeps the entry and gets a kind it supports; a chunk supporting the current kind keeps it. With no
// environment entries the kinds stay the chunks' own and the builder says so once.
TEST_F(TrackRoute, TheMainBuilderSwitchesKindsForLongChunksOnly)
{
    MakeRouteScene();
    auto makeMain = [this](std::initializer_list<Skarrow_EnvironmentKind_t> kinds)
    {
        TrackSection* prefab = MakeSectionPrefab("Planned", MakePiece("Start", {m_Short}), {}, 2,
                                                 GameClass("MainBuilderRouteSection"), GameClass("MainRouteBuilder"));
        auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder;
        TrackReconstruct(configured, &Skarrow_MainRouteBuilder_ctor);
        for (const Skarrow_EnvironmentKind_t& kind : kinds)
        {
            auto* entry = qorv::codegen::New<Skarrow_EnvironmentEntry_t>(GameClass("EnvironmentEntry"));
            Skarrow_EnvironmentEntry_ctor(entry, nullptr);
            entry->Kind = kind;
            TrackAdd<Skarrow_EnvironmentEntry_t*>(
                reinterpret_cast<Skarrow_MainRouteBuilder_t*>(configured)->environmentEntries, entry);
        }
        return reinterpret_cast<Skarrow_MainRouteBuilder_t*>(BuilderOf(LooseSection(prefab, 0, 0)));
    };
    const Skarrow_EnvironmentKind_t city{1, 1}, harbour{2, 0};
    Skarrow_MainRouteBuilder_t* main = makeMain({city, harbour});
    Skarrow_EnvironmentEntry_t* current = Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(main, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Skarrow_MainRouteBuilder_get_EnvironmentEnd(main, nullptr), 2160);
    const Skarrow_EnvironmentKind_t other = current->Kind.type == city.type ? harbour : city;
    TrackChunk* six = LoadChunkPrefab("Prefabs/Track/Chunk6");
    TrackChunk* four = LoadChunkPrefab("Prefabs/Track/Chunk4");
    for (TrackChunk* chunk : {six, four})
    {
        TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(chunk, nullptr), other);
        const Skarrow_EnvironmentKind_t kind = Skarrow_MainRouteBuilder_ChooseChunkEnvironment(main, chunk, nullptr);
        EXPECT_EQ(kind.type, other.type) << Skarrow_Chunk_get_Length(chunk, nullptr);
    }
    // The 540 chunk switched; the 360 one found the new entry supported.
    EXPECT_NE(Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(main, nullptr), current);
    Skarrow_MainRouteBuilder_t* again = makeMain({city, harbour});
    Skarrow_EnvironmentEntry_t* kept = Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(again, nullptr);
    const Skarrow_EnvironmentKind_t away = kept->Kind.type == city.type ? harbour : city;
    Skarrow_Chunk_get_AllowedEnvironments(four, nullptr)->_size = 0;
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(four, nullptr), away);
    EXPECT_EQ(Skarrow_MainRouteBuilder_ChooseChunkEnvironment(again, four, nullptr).type, away.type);
    EXPECT_EQ(Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(again, nullptr), kept);
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(four, nullptr), kept->Kind);
    EXPECT_EQ(Skarrow_MainRouteBuilder_ChooseChunkEnvironment(again, four, nullptr).type, kept->Kind.type);
    EXPECT_FALSE(Skarrow_MainRouteBuilder_WouldExceedEnvironment(again, 2159, nullptr));
    EXPECT_TRUE(Skarrow_MainRouteBuilder_WouldExceedEnvironment(again, 2160, nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();

    Skarrow_MainRouteBuilder_t* bare = makeMain({});
    EXPECT_EQ(Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(bare, nullptr), nullptr);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Skarrow_MainRouteBuilder_ChooseChunkEnvironment(bare, six, nullptr).type, other.type);
    EXPECT_EQ(Errors(), 1u) << LogText();
}

// The kinds a chunk prefab allows are part of its data: a spawned copy allows the same kinds.
TEST_F(TrackRoute, AChunksAllowedKindsSurviveItsCopies)
{
    MakeRouteScene();
    TrackChunk* harbourOnly = MakeChunkPrefab("HarbourOnly", 2);
    const Skarrow_EnvironmentKind_t harbour{2, 0}, city{1, 1};
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(harbourOnly, nullptr), harbour);
    TrackBuilder* builder =
        BuilderOf(LooseSection(MakeSectionPrefab("Kinds", MakePiece("KindStart", {harbourOnly}), {}), 1, 0));
    Skarrow_RouteBuilder_Update(builder, 0.0f, nullptr);
    ASSERT_EQ(ChunkCount(builder), 1);
    TrackChunk* copy = TrackAt<Skarrow_Chunk_t*>(Skarrow_RouteBuilder_get_Chunks(builder, nullptr), 0);
    ASSERT_NE(copy, harbourOnly);
    EXPECT_TRUE(Skarrow_Chunk_SupportsEnvironment(copy, harbour, nullptr));
    EXPECT_FALSE(Skarrow_Chunk_SupportsEnvironment(copy, city, nullptr));
}

// --- Small track components -------------------------------------------------------------------------

// The overlay queue is 3100; a new flagged link is enabled; obstacle limits switch off at 0 only;
// obstacle layouts take their type's presets (type 2 keeps an extended length, type 1 falls back
// to the standard one).
TEST_F(TrackRoute, TheSmallTrackComponentsKeepTheirPresets)
{
    MakeRouteScene();
    EXPECT_EQ(Skarrow_OverlayRenderQueue_Statics(GameClass("OverlayRenderQueue"))->Value, 3100);
    auto* link = reinterpret_cast<Skarrow_FlaggedObjectLink_t*>(NewObjectWith("Link", GameClass("FlaggedObjectLink")));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(Skarrow_FlaggedObjectLink_get_Enabled(link, nullptr));
    EXPECT_EQ(Skarrow_FlaggedObjectLink_get_Target(link, nullptr), nullptr);

    struct
    {
        int32_t limit;
        bool activeAfter;
    } const limits[] = {{0, false}, {1, true}, {std::numeric_limits<int32_t>::max(), true}};
    for (const auto& c : limits)
    {
        auto* limit = reinterpret_cast<Skarrow_ObstacleLimit_t*>(NewObjectWith("Limit", GameClass("ObstacleLimit")));
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->limit, std::numeric_limits<int32_t>::max());
        limit->limit = c.limit;
        limit->active = true;
        Skarrow_ObstacleLimit_OnValidate(limit, nullptr);
        EXPECT_EQ(Skarrow_ObstacleLimit_get_Active(limit, nullptr), c.activeAfter) << c.limit;
    }

    struct
    {
        int32_t type;
        int32_t length;
        int32_t lanes;
        int32_t lengthAfter;
        int32_t first;
    } const layouts[] = {{1, 4, 0, 2, 4}, {2, 4, 5, 4, 16}, {2, 2, 5, 2, 16}, {4, 2, 0, 6, 8}};
    for (const auto& c : layouts)
    {
        auto* layout =
            reinterpret_cast<Skarrow_ObstacleLayout_t*>(NewObjectWith("Layout", GameClass("ObstacleLayout")));
        ASSERT_NE(layout, nullptr);
        layout->obstacleType = c.type;
        layout->segmentLength = c.length;
        Skarrow_ObstacleLayout_OnValidate(layout, nullptr);
        EXPECT_EQ(Skarrow_ObstacleLayout_get_BlockedLanes(layout, nullptr), c.lanes) << c.type;
        EXPECT_EQ(Skarrow_ObstacleLayout_get_SegmentLength(layout, nullptr), c.lengthAfter) << c.type;
        const Skarrow_ObstacleRequirement_t requirement = Skarrow_ObstacleLayout_get_Requirement(layout, nullptr);
        EXPECT_EQ(requirement.first, c.first) << c.type;
        EXPECT_EQ(requirement.second, 0) << c.type;
        EXPECT_EQ(requirement.length, c.lengthAfter) << c.type;
    }
    // Another type is left as it is.
    auto* odd = reinterpret_cast<Skarrow_ObstacleLayout_t*>(NewObjectWith("Odd", GameClass("ObstacleLayout")));
    odd->obstacleType = 3;
    odd->segmentLength = 4;
    Skarrow_ObstacleLayout_OnValidate(odd, nullptr);
    EXPECT_EQ(Skarrow_ObstacleLayout_get_SegmentLength(odd, nullptr), 4);
    EXPECT_EQ(Skarrow_ObstacleLayout_get_Requirement(odd, nullptr).first, 0);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The relay raises once for each collider tagged "Player" that enters its trigger through the
// physics kit, never for another tag, and without handlers does nothing.
TEST_F(TrackRoute, TheTriggerRelayRaisesOncePerEnteringPlayerCollider)
{
    MakeRouteScene();
    GameObject* gate = CreateGameObject("Gate", "Transform", "BoxCollider", nullptr);
    gate->QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 10, 10));
    gate->QueryComponent<BoxCollider>()->SetIsTrigger(true);
    SetPosition(*gate->GetTransform(), Vector3f(500, 5, 500));
    auto* relay = reinterpret_cast<Skarrow_TriggerRelay_t*>(AddScript(*gate, "TriggerRelay"));
    ASSERT_NE(relay, nullptr);
    auto makeMover = [this](const char* name, uint16_t tag, Vector3f at)
    {
        GameObject* mover = CreateGameObject(name, "Transform", "BoxCollider", "Rigidbody", nullptr);
        mover->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
        mover->QueryComponent<Rigidbody>()->SetUseGravity(false);
        mover->SetTag(tag);
        mover->QueryComponent<Rigidbody>()->SetPosition(at);
        return mover;
    };
    auto moveTo = [](GameObject* mover, Vector3f at) { mover->QueryComponent<Rigidbody>()->SetPosition(at); };
    GameObject* stranger = makeMover("Stranger", TagManager::kUntagged, Vector3f(600, 5, 500));
    // No handlers: nothing is raised and the collider is not looked at.
    Skarrow_TriggerRelay_OnTriggerEnter(relay, nullptr, nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_TriggerRelay_add_Triggered(relay, SkarrowTests_TrackRouteHandlers_EndedRecorder(nullptr), nullptr);
    moveTo(stranger, Vector3f(500, 5, 500));
    Frames(5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    GameObject* runner = makeMover("Runner", TagManager::kPlayer, Vector3f(700, 5, 500));
    Frames(2);
    moveTo(runner, Vector3f(500, 5, 500));
    Frames(5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;");
    // Staying inside raises nothing more; leaving and entering again raises once more.
    Frames(5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;");
    moveTo(runner, Vector3f(700, 5, 500));
    Frames(3);
    moveTo(runner, Vector3f(500, 5, 500));
    Frames(3);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ended;ended;");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- The main run's scripted route ------------------------------------------------------------------

namespace
{
// The golden file's text.
std::string TrackGolden(const char* name)
{
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/" + name);
    std::stringstream text;
    text << golden.rdbuf();
    return text.str();
}
} // namespace

// The main run on the data builder's chunk prefabs: its first section is a main builder's with a
// tutorial section, three middle sections of equal weight and a special section that the ride asks
// for at 3600. Until the tutorial is completed the run starts with the tutorial section; after, with
// its start section; then the middle sections follow by the session's seed. The log (a line for
// every section piece laid: frame, build end, piece, stage; and the queued directives' positions
// when they change) is the golden log's, and a second run gives the same log.
TEST_F(TrackRoute, TheMainRunStartsWithTheTutorialUntilItIsCompleted)
{
    ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
    const std::string runs[2][2] = {{"tutorial", "TrackMainRunTutorialGolden.txt"},
                                    {"completed", "TrackMainRunGolden.txt"}};
    for (const auto& run : runs)
    {
        const bool completed = run[0] == "completed";
        std::string logs[2];
        for (std::string& text : logs)
        {
            Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
            ASSERT_NE(profile, nullptr);
            Skarrow_PlayerProfile_set_TutorialCompleted(profile, completed, nullptr);
            MakeRouteScene(
                [this]
                {
                    TrackChunk* six = LoadChunkPrefab("Prefabs/Track/Chunk6");
                    TrackSection* prefab = MakeSectionPrefab(
                        "MainRun", MakePiece("Start", {m_Short}),
                        {MakePiece("MiddleA", {m_Short}), MakePiece("MiddleB", {m_Long}),
                         MakePiece("MiddleC", {m_Short, m_Long})},
                        2, GameClass("MainBuilderRouteSection"), GameClass("MainRouteBuilder"));
                    auto* builder = reinterpret_cast<Skarrow_MainRouteBuilder_t*>(
                        reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder);
                    TrackReconstruct(builder, &Skarrow_MainRouteBuilder_ctor);
                    builder->tutorialSection = MakePiece("Tutorial", {m_Short, m_Short});
                    builder->specialSection = MakePiece("Special", {six});
                    for (const Skarrow_EnvironmentKind_t kind :
                         {Skarrow_EnvironmentKind_t{1, 1}, Skarrow_EnvironmentKind_t{2, 0}})
                    {
                        auto* entry = qorv::codegen::New<Skarrow_EnvironmentEntry_t>(GameClass("EnvironmentEntry"));
                        Skarrow_EnvironmentEntry_ctor(entry, nullptr);
                        entry->Kind = kind;
                        TrackAdd<Skarrow_EnvironmentEntry_t*>(builder->environmentEntries, entry);
                    }
                    // The run's draws come from a generator of a fixed seed.
                    auto* session = Skarrow_GameSession_get_Instance(nullptr);
                    auto* seeded = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
                    Skarrow_RandomGenerator_ctor(seeded, 2024u, nullptr);
                    session->random = seeded;
                    return prefab;
                });
            TrackManager* manager = Manager();
            ASSERT_NE(manager, nullptr);
            TrackSection* first = Skarrow_RouteManager_get_FirstSection(manager, nullptr);
            ASSERT_NE(first, nullptr) << LogText();
            const int32_t firstId = Native(reinterpret_cast<QorvObject*>(first))->GetInstanceID();
            auto* main = reinterpret_cast<Skarrow_MainRouteBuilder_t*>(BuilderOf(first));
            Skarrow_MainRouteBuilder_AddSpecialSectionAt(main, 3600, nullptr);
            std::ostringstream log;
            int32_t laid = 0;
            std::string queued = "-";
            for (int32_t frame = 1; frame <= 1000; ++frame)
            {
                MovePlayerTo(float(frame) * 7.0f);
                Frames(1);
                auto* section = ManagedOf<TrackSection>(firstId);
                ASSERT_NE(section, nullptr) << "frame " << frame;
                TrackBuilder* builder = BuilderOf(section);
                auto* sections = Skarrow_RouteBuilder_get_Sections(builder, nullptr);
                const int32_t count = Skarrow_RouteBuilder_get_SectionCount(builder, nullptr);
                // The pieces laid since the last line are the last ones of the list.
                for (int32_t i = std::max(0, sections->_size - (count - laid)); i < sections->_size; ++i)
                {
                    GameObject* piece =
                        GameObjectOf(reinterpret_cast<QorvObject*>(TrackAt<Skarrow_SectionChunkSet_t*>(sections, i)));
                    log << frame << " " << Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr) << " "
                        << (piece != nullptr ? piece->GetName() : "null") << " stage "
                        << Skarrow_RouteBuilder_get_Stage(builder, nullptr) << "\n";
                }
                laid = count;
                auto* directives = Skarrow_RouteBuilder_get_Directives(builder, nullptr);
                std::string positions;
                for (int32_t i = 0; i < directives->_size; ++i)
                    positions += (i > 0 ? "," : "") +
                                 std::to_string(TrackAt<Skarrow_BuildDirective_t>(directives, i).Position);
                if (positions.empty())
                    positions = "-";
                if (positions != queued)
                {
                    log << frame << " directives " << positions << "\n";
                    queued = positions;
                }
            }
            EXPECT_EQ(Errors(), 0u) << LogText();
            text = log.str();
            // The next run starts on a fresh engine.
            TearDown();
            SetUp();
            ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
            m_TrackPrefabsListed = false;
        }
        EXPECT_EQ(logs[0], logs[1]) << run[0];
        EXPECT_EQ(logs[0], TrackGolden(run[1].c_str())) << run[0] << "\n" << logs[0];
        const std::string firstLine = logs[0].substr(0, logs[0].find('\n'));
        EXPECT_NE(firstLine.find(completed ? "Start(Clone)" : "Tutorial(Clone)"), std::string::npos) << firstLine;
    }
    SetDeviceRootFolder(nullptr);
}

// A section piece's chunk filter asks its builder: inside a linked range that requires a kind, a
// chunk that supports none of the required kinds is refused, one that supports it is taken.
TEST_F(TrackRoute, APiecesChunkFilterAsksTheRangesOfItsBuilder)
{
    MakeRouteScene();
    const Skarrow_EnvironmentKind_t harbour{2, 0}, city{1, 1};
    TrackSection* rangePrefab = MakeSectionPrefab("Range", MakePiece("RangeStart", {m_Short}),
                                                  {MakePiece("RangeMiddle", {m_Short, m_Long})}, 1,
                                                  GameClass("RangeBuilderRouteSection"), GameClass("ChildRouteBuilder"));
    auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(rangePrefab)->configuredBuilder;
    TrackReconstruct(configured, &Skarrow_ChildRouteBuilder_ctor);
    TrackAdd<Skarrow_EnvironmentKind_t>(reinterpret_cast<Skarrow_ChildRouteBuilder_t*>(configured)->requiredEnvironments,
                                        harbour);
    auto* child = reinterpret_cast<Skarrow_ChildRouteBuilder_t*>(BuilderOf(LooseSection(rangePrefab, 1, 0)));
    TrackBuilder* main = BuilderOf(LooseSection(m_Default, 0, 0));
    qorv::codegen::CallVirtual<void>(child, Skarrow_RouteBuilder_Link_Slot, main);
    for (int32_t i = 0; i < 2; ++i)
        Skarrow_ChildRouteBuilder_Update(child, 0.0f, nullptr);
    TrackChunk* cityOnly = MakeChunkPrefab("CityOnly", 2);
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(cityOnly, nullptr), city);
    TrackChunk* harbourToo = MakeChunkPrefab("HarbourToo", 2);
    TrackAdd<Skarrow_EnvironmentKind_t>(Skarrow_Chunk_get_AllowedEnvironments(harbourToo, nullptr), harbour);
    TrackPiece* piece = MakePiece("Choosy", {cityOnly});
    Skarrow_SectionChunkSet_Begin(piece, main, nullptr);
    EXPECT_FALSE(Skarrow_SectionChunkSet_CanUseChunk(piece, cityOnly, nullptr));
    EXPECT_TRUE(Skarrow_SectionChunkSet_CanUseChunk(piece, harbourToo, nullptr));
    // Without a builder only the repetition rule answers.
    Skarrow_SectionChunkSet_Begin(piece, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_SectionChunkSet_CanUseChunk(piece, cityOnly, nullptr));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The main run's sections record their environment blocks as the side routes' do.
TEST_F(TrackRoute, TheMainRouteSectionsRecordTheirEnvironmentBlocks)
{
    ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
    MakeRouteScene();
    TrackSection* prefab = MakeSectionPrefab("Main", MakePiece("Start", {m_Short}), {MakePiece("Middle", {m_Short})},
                                             2, GameClass("MainBuilderRouteSection"), GameClass("MainRouteBuilder"));
    auto* configured = reinterpret_cast<Skarrow_BuilderRouteSection_t*>(prefab)->configuredBuilder;
    TrackReconstruct(configured, &Skarrow_MainRouteBuilder_ctor);
    TrackSection* owner = LooseSection(prefab, 1, 0);
    auto* builder = qorv::codegen::New<TrackBuilder>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(builder), nullptr);
    const Skarrow_EnvironmentKind_t city{1, 1}, harbour{2, 0};
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, city, 0, owner, nullptr);
    Skarrow_RouteBuilder_OnEnvironmentBlock(builder, harbour, 180, owner, nullptr);
    ASSERT_EQ(Skarrow_RouteBuilder_get_EnvironmentSpans(builder, nullptr)->_size, 2);
    EXPECT_EQ(Skarrow_RouteBuilder_EnvironmentAt(builder, 90.0f, nullptr).type, 1);
    EXPECT_EQ(Skarrow_RouteBuilder_EnvironmentAt(builder, 200.0f, nullptr).type, 2);
}
