// A fast run of 100,000 frames (20 units a frame, 2,000,000 units) through the game's route
// builder (Skarrow.RouteBuilder, Managed/Skarrow/Track/RouteBuilder.decl): every frame the builder adds
// at most one pooled chunk up to 2000 units ahead, activates chunks within 1200 units and releases
// those more than 170 units behind, over section pieces of a 180-unit and a 360-unit chunk. The
// peer is a plain C++ loop doing the same bookkeeping over std::vector (chunk start and length,
// activation flag), with the same chunk lengths in the same order, in the same run; both report
// the chunks they spawned, which must be equal. The engine runs as the game tests run it: the data
// builder's folder in a temporary folder, the script runtime on the tests' program, the first
// scene loaded. Compare medians of interleaved repetitions:
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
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
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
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

void BM_RouteBuilderRun(benchmark::State& state)
{
    int64_t spawned = 0;
    for (auto _ : state)
    {
        Skarrow_RouteSection_t* section = nullptr;
        Skarrow_RouteBuilder_t* builder = NewBuilder(section);
        for (int32_t frame = 1; frame <= kFrames; ++frame)
            Skarrow_RouteBuilder_Update(builder, float(frame) * kUnitsPerFrame, nullptr);
        spawned = Skarrow_RouteBuilder_get_SpawnedChunkCount(builder, nullptr);
        state.PauseTiming();
        Skarrow_RouteBuilder_Shutdown(builder, nullptr);
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(section), nullptr)),
            nullptr);
        state.ResumeTiming();
    }
    state.counters["chunks"] = double(spawned);
}

// The same run's bookkeeping in plain C++: the start piece's 180-unit chunk, then middle pieces of
// a 180-unit and a 360-unit chunk.
struct PlainChunk
{
    int32_t start;
    int32_t length;
    bool activated;
};

void BM_PlainVectorRun(benchmark::State& state)
{
    int64_t spawned = 0;
    for (auto _ : state)
    {
        std::vector<PlainChunk> chunks;
        size_t first = 0;
        int32_t built = 0, activatedEnd = 0, next = 0;
        spawned = 0;
        for (int32_t frame = 1; frame <= kFrames; ++frame)
        {
            const float x = float(frame) * kUnitsPerFrame;
            if (float(built) < x + 2000.0f)
            {
                const int32_t length = next == 0 || next % 2 == 1 ? 180 : 360;
                ++next;
                chunks.push_back({built, length, false});
                built += length;
                ++spawned;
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
    }
    state.counters["chunks"] = double(spawned);
}

void StartGame()
{
    StartGameBenchmarkEngine("RouteBuilderBenchmark");
    Skarrow_Chunk_t* shortChunk = MakeChunkPrefab("Chunk2", 2);
    Skarrow_Chunk_t* longChunk = MakeChunkPrefab("Chunk4", 4);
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
BENCHMARK(BM_PlainVectorRun)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
