// A fast run of 100,000 frames (20 units a frame, 2,000,000 units) through the game's route
// builder (Skarrow.RouteBuilder, Managed/Skarrow/Track/RouteBuilder.decl): every frame the builder adds
// at most one pooled chunk up to 2000 units ahead, activates chunks within 1200 units and releases
// those more than 170 units behind, over section pieces of a 180-unit and a 360-unit chunk. Each
// chunk carries its kinematic trigger volume (a body and a box trigger, 70 x 20 x length).
//
// The fair peer is plain C++ over raw Bullet doing the same work: a pool of chunk records per chunk
// length, each owning one kinematic trigger object (a box of the volume's size) added to the world
// once; a spawn takes a free record (or makes one), moves its trigger there (setWorldTransform and
// its broad-phase bounds) and switches it on through its collision filter and activation state; a
// release switches it off (its pairs dropped) and returns the record, never removing or re-adding
// the object. A second, plainer peer does only the bookkeeping over std::vector. Before timing, each
// engine and peer benchmark checks that both sides spawn the same chunks (count and built length).
// The engine runs as the game tests run it: the data builder's folder in a temporary folder, the
// script runtime on the tests' program, the first scene loaded. Compare medians of interleaved
// repetitions, pinned to four cores:
// taskset -c 0-3 RouteBuilderBenchmark --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>
#include <btBulletCollisionCommon.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/SectionUsageRule.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"

namespace
{
constexpr int32_t kFrames = 100000;
constexpr float kUnitsPerFrame = 20.0f;

// The route-section prefab; engine objects keep their managed wrappers alive.
Skarrow_RouteSection_t* s_SectionPrefab = nullptr;

QorvClass* GameClassNamed(const char* name)
{
    return Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
}

QorvObject* AddPrefabScript(GameObject& gameObject, const char* className)
{
    QorvClass* klass = GameClassNamed(className);
    auto* script = static_cast<CilScript*>(
        Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    script->Reset();
    script->InitFromClass(klass);
    script->SetClass(klass);
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
    behaviour->SetScript(script);
    return Scripting::GetOrCreateManagedObject(behaviour);
}

Skarrow_Chunk_t* MakeChunkPrefab(const char* name, int32_t blocks)
{
    GameObject* object = CreateGameObject(name, "Transform", nullptr);
    auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(AddPrefabScript(*object, "Chunk"));
    chunk->numBlocks = blocks;
    return chunk;
}

template <class E, class List> void AddTo(List* list, E item)
{
    qorv::corlib::ListOps<List, E>::Add(list, item);
}

Skarrow_SectionChunkSet_t* MakePiece(const char* name, std::initializer_list<Skarrow_Chunk_t*> chunks)
{
    GameObject* object = CreateGameObject(name, "Transform", nullptr);
    auto* piece = reinterpret_cast<Skarrow_SectionChunkSet_t*>(AddPrefabScript(*object, "SectionChunkSet"));
    // One chunk is the start stage; the first of more is the start, the last the end and those
    // between the middle (one middle chunk per use).
    const std::vector<Skarrow_Chunk_t*> list(chunks.begin(), chunks.end());
    for (size_t i = 0; i < list.size(); ++i)
    {
        auto* entry = qorv::codegen::New<Skarrow_ChunkEntry_t>(GameClassNamed("ChunkEntry"));
        Skarrow_ChunkEntry_ctor(entry, nullptr);
        entry->prefab = list[i];
        auto* stage =
            i == 0 ? piece->startChunks : (i + 1 == list.size() ? piece->endChunks : piece->middleChunks);
        AddTo<Skarrow_ChunkEntry_t*>(stage, entry);
        piece->length += Skarrow_Chunk_get_Length(list[i], nullptr);
    }
    return piece;
}

// A fresh section of the prefab with its builder in build mode 1 and activation mode 2.
Skarrow_RouteBuilder_t* NewBuilder(Skarrow_RouteSection_t*& section)
{
    auto* clone = reinterpret_cast<VexelEngine_Transform_t*>(VexelEngine_Object_Internal_InstantiateSingle(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(s_SectionPrefab), nullptr)),
        Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), nullptr));
    section =
        reinterpret_cast<Skarrow_RouteSection_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(clone),
                                                         nullptr),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(GameClassNamed("BuilderRouteSection")))),
            nullptr));
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClassNamed("RandomGenerator"));
    Skarrow_RandomGenerator_ctor(random, 7u, nullptr);
    qorv::codegen::CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot,
                                     static_cast<Skarrow_RouteManager_t*>(nullptr), Vector3f(0, 0, 0),
                                     int32_t(1), int32_t(2), int32_t(0), random);
    return qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(section,
                                                               Skarrow_RouteSection_get_Builder_Slot);
}

// What a run leaves to compare: the chunks spawned and their total length.
struct RunResult
{
    int64_t spawned = 0;
    int64_t builtLength = 0;
    // The physics scene's actors at the end of the run (the engine's only).
    uint32_t actors = 0;
    bool operator==(const RunResult& other) const
    {
        return spawned == other.spawned && builtLength == other.builtLength;
    }
};

// The prefabs of the two chunk lengths: their pools' instance counts are reported.
Skarrow_Chunk_t* s_ShortChunk = nullptr;
Skarrow_Chunk_t* s_LongChunk = nullptr;

int32_t PoolInstances(Skarrow_Chunk_t* prefab)
{
    Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(prefab), nullptr),
        nullptr);
    return pool != nullptr ? pool->created : 0;
}

RunResult EngineRun(bool timed, benchmark::State* state)
{
    Skarrow_RouteSection_t* section = nullptr;
    Skarrow_RouteBuilder_t* builder = NewBuilder(section);
    for (int32_t frame = 1; frame <= kFrames; ++frame)
        Skarrow_RouteBuilder_Update(builder, float(frame) * kUnitsPerFrame, nullptr);
    RunResult result;
    if (physkit::Scene* scene = GetPhysicsScene())
        result.actors = scene->getNbActors(physkit::eRIGID_DYNAMIC_FLAG | physkit::eRIGID_STATIC_FLAG);
    result.spawned = Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr);
    result.builtLength = Skarrow_RouteBuilder_get_BuiltLength(builder, nullptr);
    if (timed)
        state->PauseTiming();
    Skarrow_RouteBuilder_Shutdown(builder, nullptr);
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(section), nullptr)),
        nullptr);
    if (timed)
        state->ResumeTiming();
    return result;
}

// The chunk volume's box: 70 wide, 20 high, the chunk's length long, its centre 9.4 below the
// chunk's origin and half its length along it.
constexpr float kVolumeHalfWidth = 35.0f;
constexpr float kVolumeHalfHeight = 10.0f;
constexpr float kVolumeCentreY = -9.4f;

// The peer over raw Bullet: one collision world whose chunk records are pooled by length.
class BulletRoute
{
public:
    BulletRoute()
        : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Configuration),
          m_ShortBox(btVector3(kVolumeHalfWidth, kVolumeHalfHeight, 90.0f)),
          m_LongBox(btVector3(kVolumeHalfWidth, kVolumeHalfHeight, 180.0f))
    {
    }
    BulletRoute(const BulletRoute&) = delete;
    BulletRoute& operator=(const BulletRoute&) = delete;
    ~BulletRoute()
    {
        for (auto& record : m_Records)
            m_World.removeCollisionObject(&record->trigger);
    }

    RunResult Run()
    {
        RunResult result;
        m_Live.clear();
        size_t first = 0;
        int32_t built = 0, activatedEnd = 0, next = 0;
        for (int32_t frame = 1; frame <= kFrames; ++frame)
        {
            const float x = float(frame) * kUnitsPerFrame;
            if (float(built) < x + 2000.0f)
            {
                const int32_t length = next == 0 || next % 2 == 1 ? 180 : 360;
                ++next;
                m_Live.push_back(Spawn(built, length));
                built += length;
                ++result.spawned;
            }
            if (float(activatedEnd) < x + 1200.0f)
                for (size_t i = first; i < m_Live.size() && float(m_Live[i]->start) < x + 1200.0f; ++i)
                    if (!m_Live[i]->activated)
                    {
                        m_Live[i]->activated = true;
                        activatedEnd = m_Live[i]->start + m_Live[i]->length;
                    }
            while (first < m_Live.size() && float(m_Live[first]->start + m_Live[first]->length + 170) < x)
                Release(*m_Live[first++]);
        }
        while (first < m_Live.size())
            Release(*m_Live[first++]);
        result.builtLength = built;
        return result;
    }

    size_t Records() const { return m_Records.size(); }

private:
    struct Record
    {
        int32_t start = 0;
        int32_t length = 0;
        bool activated = false;
        btCollisionObject trigger;
    };

    Record* Spawn(int32_t start, int32_t length)
    {
        std::vector<Record*>& pool = length == 180 ? m_FreeShort : m_FreeLong;
        Record* record = nullptr;
        if (!pool.empty())
        {
            record = pool.back();
            pool.pop_back();
        }
        else
        {
            m_Records.push_back(std::make_unique<Record>());
            record = m_Records.back().get();
            record->trigger.setCollisionShape(length == 180 ? &m_ShortBox : &m_LongBox);
            record->trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                              btCollisionObject::CF_KINEMATIC_OBJECT);
            m_World.addCollisionObject(&record->trigger, 0, 0);
        }
        record->start = start;
        record->length = length;
        record->activated = false;
        btTransform where = btTransform::getIdentity();
        where.setOrigin(btVector3(0.0f, kVolumeCentreY, float(start) + float(length) * 0.5f));
        record->trigger.setWorldTransform(where);
        btBroadphaseProxy* proxy = record->trigger.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        proxy->m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        record->trigger.forceActivationState(DISABLE_DEACTIVATION);
        m_World.updateSingleAabb(&record->trigger);
        return record;
    }

    void Release(Record& record)
    {
        btBroadphaseProxy* proxy = record.trigger.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        m_Broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &m_Dispatcher);
        record.trigger.forceActivationState(DISABLE_SIMULATION);
        (record.length == 180 ? m_FreeShort : m_FreeLong).push_back(&record);
    }

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btCollisionWorld m_World;
    btBoxShape m_ShortBox;
    btBoxShape m_LongBox;
    std::vector<std::unique_ptr<Record>> m_Records;
    std::vector<Record*> m_FreeShort;
    std::vector<Record*> m_FreeLong;
    std::vector<Record*> m_Live;
};

// The same run's bookkeeping in plain C++: the start piece's 180-unit chunk, then middle pieces of
// a 180-unit and a 360-unit chunk.
struct PlainChunk
{
    int32_t start;
    int32_t length;
    bool activated;
};

RunResult PlainRun()
{
    RunResult result;
    std::vector<PlainChunk> chunks;
    size_t first = 0;
    int32_t built = 0, activatedEnd = 0, next = 0;
    for (int32_t frame = 1; frame <= kFrames; ++frame)
    {
        const float x = float(frame) * kUnitsPerFrame;
        if (float(built) < x + 2000.0f)
        {
            const int32_t length = next == 0 || next % 2 == 1 ? 180 : 360;
            ++next;
            chunks.push_back({built, length, false});
            built += length;
            ++result.spawned;
        }
        if (float(activatedEnd) < x + 1200.0f)
            for (size_t i = first; i < chunks.size() && float(chunks[i].start) < x + 1200.0f; ++i)
                if (!chunks[i].activated)
                {
                    chunks[i].activated = true;
                    activatedEnd = chunks[i].start + chunks[i].length;
                }
        while (first < chunks.size() && float(chunks[first].start + chunks[first].length + 170) < x)
            ++first;
    }
    benchmark::DoNotOptimize(chunks.data());
    result.builtLength = built;
    return result;
}

// Before timing: the engine and the Bullet peer spawn the same chunks.
bool SameRun(benchmark::State& state)
{
    const RunResult engine = EngineRun(false, nullptr);
    BulletRoute peer;
    const RunResult bullet = peer.Run();
    if (engine == bullet && bullet == PlainRun())
        return true;
    state.SkipWithError("the engine and the peers spawned different chunks");
    return false;
}

void BM_RouteBuilderRun(benchmark::State& state)
{
    if (!SameRun(state))
        return;
    RunResult result;
    const int32_t madeBefore = PoolInstances(s_ShortChunk) + PoolInstances(s_LongChunk);
    for (auto _ : state)
        result = EngineRun(true, &state);
    state.counters["chunks"] = double(result.spawned);
    // Chunk instances the pools made per run (a run's last chunks go with its section).
    state.counters["pooled"] = double(PoolInstances(s_ShortChunk) + PoolInstances(s_LongChunk) - madeBefore) /
                               double(state.iterations());
    state.counters["actors"] = double(result.actors);
}

void BM_BulletPoolRun(benchmark::State& state)
{
    if (!SameRun(state))
        return;
    RunResult result;
    size_t records = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto peer = std::make_unique<BulletRoute>();
        state.ResumeTiming();
        result = peer->Run();
        state.PauseTiming();
        records = peer->Records();
        peer.reset();
        state.ResumeTiming();
    }
    state.counters["chunks"] = double(result.spawned);
    // Chunk records (trigger objects) made per run.
    state.counters["pooled"] = double(records);
}

void BM_PlainVectorRun(benchmark::State& state)
{
    RunResult result;
    for (auto _ : state)
        result = PlainRun();
    state.counters["chunks"] = double(result.spawned);
}

void StartGame()
{
    StartGameBenchmarkEngine("RouteBuilderBenchmark");
    Skarrow_Chunk_t* shortChunk = MakeChunkPrefab("Chunk2", 2);
    Skarrow_Chunk_t* longChunk = MakeChunkPrefab("Chunk4", 4);
    s_ShortChunk = shortChunk;
    s_LongChunk = longChunk;
    Skarrow_SectionChunkSet_t* start = MakePiece("StartPiece", {shortChunk});
    Skarrow_SectionChunkSet_t* middle = MakePiece("MiddlePiece", {shortChunk, longChunk});
    // The one middle piece follows itself: no cooldown between its uses.
    middle->usageRule->cooldownUses = 0;
    GameObject* object = CreateGameObject("MainSection", "Transform", nullptr);
    auto* section =
        reinterpret_cast<Skarrow_BuilderRouteSection_t*>(AddPrefabScript(*object, "BuilderRouteSection"));
    auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClassNamed("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
    builder->layer = 2;
    auto* startEntry = qorv::codegen::New<Skarrow_KeyedSectionEntry_t>(GameClassNamed("KeyedSectionEntry"));
    startEntry->section = start;
    AddTo<Skarrow_KeyedSectionEntry_t*>(builder->startSections, startEntry);
    auto* middleEntry = qorv::codegen::New<Skarrow_SectionEntry_t>(GameClassNamed("SectionEntry"));
    Skarrow_SectionEntry_ctor(middleEntry, nullptr);
    middleEntry->prefab = middle;
    AddTo<Skarrow_SectionEntry_t*>(builder->middleSections, middleEntry);
    section->configuredBuilder = builder;
    s_SectionPrefab = reinterpret_cast<Skarrow_RouteSection_t*>(section);
}
} // namespace

BENCHMARK(BM_RouteBuilderRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletPoolRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVectorRun)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
