// Engine objects against the obvious alternative: creating, registering and destroying 100,000
// objects (Object::Produce / DeleteObjectInternal, with the id map and the object lock) versus
// plain new/delete with a std::unordered_map from id to object; and looking every id up again
// (Object::IDToPointer, a lookup without a lock) versus unordered_map::find and
// absl::flat_hash_map::find (the fastest general map a user would pick).
// Objects are destroyed in creation order (argument 0) or in one fixed random order (argument 1),
// and looked up in that random order: a game destroys and dereferences in no particular order,
// and std::hash<int> is the identity, which gives the alternative sequential bucket access for ids
// in creation order. Items are objects; the per-object cost is the reported time per item.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StartupRegistry.h"
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"

namespace
{
constexpr int kObjectCount = 100000;

class BenchObject : public Object
{
    SK_DECLARE_OBJECT_CLASS(BenchObject, Object)
public:
    BenchObject(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    int32_t m_Payload = 0;

protected:
    ~BenchObject() override = default;
};

// The alternative: a polymorphic object of the same size, its id kept beside it.
struct PlainObject
{
    virtual ~PlainObject() = default;
    int32_t instanceID = 0;
    uint32_t flags = 0;
    void* events = nullptr;
    int32_t handle = 0;
    void* wrapper = nullptr;
    int32_t payload = 0;
};
static_assert(sizeof(PlainObject) == sizeof(BenchObject));

template <class T> std::vector<T> Shuffled(std::vector<T> values)
{
    std::mt19937 random(12345);
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

std::vector<int> DestructionOrder(bool random)
{
    std::vector<int> indices(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
        indices[i] = i;
    return random ? Shuffled(indices) : indices;
}

void BM_EngineObjectCreateDestroy(benchmark::State& state)
{
    std::vector<Object*> objects(kObjectCount);
    const std::vector<int> order = DestructionOrder(state.range(0) != 0);
    for (auto _ : state)
    {
        for (Object*& object : objects)
            object = Object::Produce(BenchObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        for (int i : order)
            Object::DeleteObjectInternal(objects[i]);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_NewDeleteUnorderedMapCreateDestroy(benchmark::State& state)
{
    std::vector<PlainObject*> objects(kObjectCount);
    const std::vector<int> order = DestructionOrder(state.range(0) != 0);
    std::unordered_map<int32_t, PlainObject*> map;
    int32_t counter = -10;
    for (auto _ : state)
    {
        for (PlainObject*& object : objects)
        {
            object = new PlainObject;
            counter -= 2;
            object->instanceID = counter;
            map.emplace(counter, object);
        }
        for (int i : order)
        {
            map.erase(objects[i]->instanceID);
            delete objects[i];
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_EngineObjectLookup(benchmark::State& state)
{
    std::vector<Object*> objects(kObjectCount);
    std::vector<int32_t> ids;
    for (Object*& object : objects)
    {
        object = Object::Produce(BenchObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        ids.push_back(object->GetInstanceID());
    }
    ids = Shuffled(ids);
    for (auto _ : state)
        for (int32_t id : ids)
            benchmark::DoNotOptimize(Object::IDToPointer(id));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    for (Object* object : objects)
        Object::DeleteObjectInternal(object);
}

// Looks every id up in a map of the peer's kind, filled as the engine numbers its objects.
template <class Map> void RunMapLookup(benchmark::State& state)
{
    std::vector<PlainObject*> objects(kObjectCount);
    Map map;
    std::vector<int32_t> ids;
    int32_t counter = -10;
    for (PlainObject*& object : objects)
    {
        object = new PlainObject;
        counter -= 2;
        object->instanceID = counter;
        map.emplace(counter, object);
        ids.push_back(counter);
    }
    ids = Shuffled(ids);
    for (auto _ : state)
        for (int32_t id : ids)
            benchmark::DoNotOptimize(map.find(id)->second);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    for (PlainObject* object : objects)
        delete object;
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    RunMapLookup<std::unordered_map<int32_t, PlainObject*>>(state);
}

void BM_AbslFlatHashMapLookup(benchmark::State& state)
{
    RunMapLookup<absl::flat_hash_map<int32_t, PlainObject*>>(state);
}
} // namespace

template <class TransferFunction> void BenchObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Payload, "m_Payload");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(BenchObject)

BENCHMARK(BM_EngineObjectCreateDestroy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDeleteUnorderedMapCreateDestroy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineObjectLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashMapLookup)->Unit(benchmark::kMillisecond);

void RegisterBenchmarkClasses()
{
    RegisterObjectClass<BenchObject>(ClassID::FirstTest);
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, &RegisterBenchmarkClasses)
