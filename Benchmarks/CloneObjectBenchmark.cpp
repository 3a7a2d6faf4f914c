// Cloning a hierarchy of 1,000 game objects (CloneObject: the hierarchy copied in one pass, every
// component's fields written once into the shared block cache, read into its clone and its
// references remapped through the sorted id table, then the clones awakened) against a plain
// field-by-field deep copy of the same data in ordinary C++ objects on the system allocator, with
// the references redirected through a std::unordered_map from source to copy.
//
// Each game object carries a transform (local position, rotation, scale) and one component with a
// value, a colour and two references: one to the root game object and one to its father's
// component. The tree has ten children per node. Items are game objects: the reported time per
// item is the time per copied game object (with its transform and component). The clone is
// destroyed outside the timed region.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kGameObjectCount = 1000;
constexpr int kChildrenPerNode = 10;

class BenchLink : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(BenchLink, Vexel::Component)
public:
    BenchLink(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

    int32_t value = 0;
    float color[4] = {1, 1, 1, 1};
    PPtr<Object> root;
    PPtr<Object> father;
};

// ---- The engine side -------------------------------------------------------------------------

GameObject* BuildEngineHierarchy()
{
    std::vector<GameObject*> made;
    made.reserve(kGameObjectCount);
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        GameObject* gameObject =
            CreateGameObject(("node " + std::to_string(i)).c_str(), "Transform", "BenchLink", nullptr);
        Transform* transform = gameObject->GetTransform();
        SetLocalTRS(*transform, Vector3f(float(i), 1, 2), Quaternionf::identity, Vector3f(1, 1, 1));
        auto* link = gameObject->QueryComponent<BenchLink>();
        link->value = i;
        link->root = made.empty() ? gameObject : made[0];
        if (i > 0)
        {
            GameObject* father = made[size_t((i - 1) / kChildrenPerNode)];
            link->father = father->QueryComponent<BenchLink>();
            SetParent(*transform, father->GetTransform(), kSetParentKeepLocal);
        }
        made.push_back(gameObject);
    }
    return made[0];
}

void BM_CloneObjectHierarchy(benchmark::State& state)
{
    GameObject* root = BuildEngineHierarchy();
    for (auto _ : state)
    {
        Object* clone = CloneObject(*root);
        benchmark::DoNotOptimize(clone);
        state.PauseTiming();
        DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    DestroyGameObjectHierarchy(*root);
}

// ---- The plain side --------------------------------------------------------------------------

struct PlainNode;

struct PlainLink
{
    int32_t value = 0;
    float color[4] = {1, 1, 1, 1};
    PlainNode* root = nullptr;
    PlainLink* father = nullptr;
};

struct PlainNode
{
    std::string name;
    uint32_t layer = 0;
    uint16_t tag = 0;
    bool active = true;
    Vector3f position;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f scale = Vector3f(1, 1, 1);
    PlainNode* parent = nullptr;
    std::vector<PlainNode*> children;
    std::unique_ptr<PlainLink> link;
};

void DeletePlain(PlainNode* node)
{
    for (PlainNode* child : node->children)
        DeletePlain(child);
    delete node;
}

PlainNode* BuildPlainHierarchy()
{
    std::vector<PlainNode*> made;
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        auto* node = new PlainNode;
        node->name = "node " + std::to_string(i);
        node->position = Vector3f(float(i), 1, 2);
        node->link = std::make_unique<PlainLink>();
        node->link->value = i;
        node->link->root = made.empty() ? node : made[0];
        if (i > 0)
        {
            PlainNode* father = made[size_t((i - 1) / kChildrenPerNode)];
            node->link->father = father->link.get();
            node->parent = father;
            father->children.push_back(node);
        }
        made.push_back(node);
    }
    return made[0];
}

struct PlainCopy
{
    std::unordered_map<const void*, void*> copies;
    std::vector<PlainLink*> links;

    PlainNode* CopyNode(const PlainNode& source, PlainNode* parent)
    {
        auto* node = new PlainNode;
        copies.emplace(&source, node);
        node->name = source.name;
        node->layer = source.layer;
        node->tag = source.tag;
        node->active = source.active;
        node->position = source.position;
        node->rotation = source.rotation;
        node->scale = source.scale;
        node->parent = parent;
        node->link = std::make_unique<PlainLink>();
        copies.emplace(source.link.get(), node->link.get());
        node->link->value = source.link->value;
        for (int c = 0; c < 4; ++c)
            node->link->color[c] = source.link->color[c];
        node->link->root = source.link->root;
        node->link->father = source.link->father;
        links.push_back(node->link.get());
        node->children.reserve(source.children.size());
        for (const PlainNode* child : source.children)
            node->children.push_back(CopyNode(*child, node));
        return node;
    }

    template <class T> T* Remap(T* pointer) const
    {
        auto found = copies.find(pointer);
        return found != copies.end() ? static_cast<T*>(found->second) : pointer;
    }

    PlainNode* Copy(const PlainNode& root)
    {
        copies.clear();
        links.clear();
        PlainNode* copy = CopyNode(root, nullptr);
        for (PlainLink* link : links)
        {
            link->root = Remap(link->root);
            link->father = Remap(link->father);
        }
        copy->name += "(Clone)";
        return copy;
    }
};

void BM_PlainFieldByFieldCopy(benchmark::State& state)
{
    PlainNode* root = BuildPlainHierarchy();
    for (auto _ : state)
    {
        PlainCopy copier;
        PlainNode* copy = copier.Copy(*root);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DeletePlain(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    DeletePlain(root);
}
} // namespace

template <class TransferFunction> void BenchLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "value");
    transfer.Transfer(color[0], "r");
    transfer.Transfer(color[1], "g");
    transfer.Transfer(color[2], "b");
    transfer.Transfer(color[3], "a");
    transfer.Transfer(root, "root");
    transfer.Transfer(father, "father");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(BenchLink)

BENCHMARK(BM_CloneObjectHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFieldByFieldCopy)->Unit(benchmark::kMicrosecond);

void RegisterBenchmarkClasses()
{
    RegisterObjectClass<BenchLink>(ClassID::FirstTest + 1);
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, &RegisterBenchmarkClasses)
