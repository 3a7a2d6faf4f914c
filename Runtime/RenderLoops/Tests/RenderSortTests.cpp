// RenderSort against the standard library's sort on the same comparator, over sizes around the
// insertion-sort and median-of-medians limits and inputs that break naive partitioning; the forward
// pass orders (sorting layer before queue, first passes before additional passes, material ids as
// unsigned for static batches and signed otherwise, back to front for transparent objects); the
// reflection probes' order.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <random>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/RenderLoops/ForwardPassSort.h"
#include "Runtime/RenderLoops/RenderSort.h"
#include "TestSupport/Gate.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
enum class Input
{
    Random,
    FewValues,
    Sorted,
    Reversed,
    Equal,
    // Organ pipe values climb to the middle and fall again, so both ends hold the smallest values
    // and the largest sits at the centre.
    OrganPipe
};

// The generator is seeded per call and its sequence is fixed by the standard, so the same kind,
// size and seed give the same values on each run. A size of 0 returns an empty vector.
std::vector<int> MakeInput(Input kind, size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int> values(n);
    for (size_t i = 0; i < n; ++i)
    {
        switch (kind)
        {
        case Input::Random:
            values[i] = int(random() % 100000);
            break;
        case Input::FewValues:
            // Three distinct values over up to 5000 elements leave long runs of equal keys for the
            // partitioning to deal with.
            values[i] = int(random() % 3);
            break;
        case Input::Sorted:
            values[i] = int(i);
            break;
        case Input::Reversed:
            values[i] = int(n - i);
            break;
        case Input::Equal:
            values[i] = 7;
            break;
        case Input::OrganPipe:
            // For n = 6 this gives 0, 1, 2, 3, 2, 1.
            values[i] = int(std::min(i, n - i));
            break;
        }
    }
    return values;
}
} // namespace

TEST(RenderSortTest, SortsLikeTheStandardSortAtEverySizeAndInput)
{
    // Equal ints can't be told apart, so comparing whole vectors is valid even though neither sort
    // has to be stable.
    const auto less = [](int a, int b) { return a < b; };
    for (size_t n : {0u, 1u, 2u, 3u, 31u, 32u, 33u, 64u, 65u, 66u, 200u, 1000u, 5000u})
        for (Input kind : {Input::Random, Input::FewValues, Input::Sorted, Input::Reversed, Input::Equal,
                           Input::OrganPipe})
            for (int64_t budget : {int64_t(n), int64_t(0), int64_t(1)})
            {
                std::vector<int> values = MakeInput(kind, n, uint32_t(n * 7 + int(kind)));
                std::vector<int> expected = values;
                std::sort(expected.begin(), expected.end(), less);
                // The budget runs through n, 0 and 1, so the same input is sorted with a normal
                // allowance and with one that is spent at once or almost at once.
                RenderSort(values.data(), values.data() + values.size(), budget, less);
                EXPECT_EQ(values, expected) << "n " << n << ", input " << int(kind) << ", budget " << budget;
            }
}

// A comparator that counts its calls: an exhausted budget falls back to the heap sort, whose
// comparisons stay within a small multiple of n log n even for inputs that defeat the pivot.
TEST(RenderSortTest, AnExhaustedBudgetKeepsTheSortWithinNLogN)
{
    const size_t n = 4096;
    std::vector<int> values = MakeInput(Input::OrganPipe, n, 1);
    size_t comparisons = 0;
    // The budget of 0 forces the fallback from the start. The counter is captured by reference, so
    // calls made through copies of the comparator still add to the same total.
    RenderSort(values.data(), values.data() + n, 0,
               [&](int a, int b)
               {
                   ++comparisons;
                   return a < b;
               });
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // 4096 is 2 to the power 12, so 12 stands for log2 n and the limit is 3 * 4096 * 12 = 147456
    // comparisons. A quadratic sort would need millions.
    EXPECT_LT(comparisons, 3 * n * 12);
}

namespace
{
// Entries refer to objects by index and objects refer to nodes by index, so the vectors can grow
// while a scene is built. Raw pointers are taken from them once building is done.
class ForwardPassOrderTest : public testing::Test
{
protected:
    // An object on its own node.
    int32_t AddObject(int16_t queue, int32_t materialID, float distance = -1.0f)
    {
        RenderNode node;
        nodes.push_back(node);
        RenderObjectData object;
        // Each call adds one node and one object, so an object's index is also its node's index.
        // Tests rely on this when they use the returned value to index the nodes.
        object.nodeIndex = int32_t(nodes.size() - 1);
        object.queue = queue;
        object.materialID = materialID;
        object.sortDistance = distance;
        objects.push_back(object);
        return int32_t(objects.size() - 1);
    }
    void AddPass(int32_t object, int32_t passIndex, bool first)
    {
        ForwardPassEntry entry;
        entry.objectIndex = object;
        // The pass index shares one word with the first-pass flag, so it has to stay below the
        // flag's bit.
        entry.packed = uint32_t(passIndex) | (first ? kForwardPassFirst : 0u);
        entries.push_back(entry);
    }
    // Sorts the entries in place and returns one number per entry, object index times ten plus
    // pass index: object 1 with pass 1 becomes 11. This is unambiguous while pass indices stay
    // below 10.
    std::vector<int32_t> Sorted(bool opaque)
    {
        SortForwardPasses(entries.data(), entries.size(), objects.data(), nodes.data(), opaque, true);
        std::vector<int32_t> order;
        for (const ForwardPassEntry& entry : entries)
            order.push_back(entry.objectIndex * 10 + ForwardPassIndex(entry.packed));
        return order;
    }

    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<ForwardPassEntry> entries;
};
} // namespace

TEST_F(ForwardPassOrderTest, ALowerSortingLayerDrawsFirstDespiteAHigherQueue)
{
    for (bool opaque : {true, false})
    {
        // All three vectors are emptied together because the indices stored in them start again at
        // 0 for each round.
        nodes.clear();
        objects.clear();
        entries.clear();
        const int32_t high = AddObject(2000, 1);
        const int32_t low = AddObject(2400, 1);
        // The layer sits in the upper 16 bits with 32768 added, so signed layers keep their order
        // in an unsigned comparison: layer 1 gives 0x80018000 and layer -1 gives 0x7FFF8000.
        nodes[size_t(high)].sortKey = (uint32_t(1 + 32768) << 16) | 32768u;
        nodes[size_t(low)].sortKey = (uint32_t(-1 + 32768) << 16) | 32768u;
        AddPass(high, 0, true);
        AddPass(low, 0, true);
        EXPECT_EQ(Sorted(opaque), (std::vector<int32_t>{low * 10, high * 10})) << "opaque " << opaque;
    }
}

TEST_F(ForwardPassOrderTest, BothBasePassesPrecedeBothAdditivePasses)
{
    const int32_t a = AddObject(2000, 1);
    const int32_t b = AddObject(2000, 2);
    AddPass(a, 0, true);
    AddPass(a, 1, false);
    AddPass(b, 0, true);
    AddPass(b, 1, false);
    const std::vector<int32_t> order = Sorted(true);
    ASSERT_EQ(order.size(), 4u);
    // The remainder by ten is the pass index. Which of the two objects comes first within each
    // pair is left open.
    EXPECT_EQ(order[0] % 10, 0);
    EXPECT_EQ(order[1] % 10, 0);
    EXPECT_EQ(order[2] % 10, 1);
    EXPECT_EQ(order[3] % 10, 1);
}

// Material ids -5 and 3: statically batched objects compare them as unsigned (3 first), others as
// signed (-5 first).
TEST_F(ForwardPassOrderTest, MaterialIdsSortUnsignedWhenBatchedAndSignedWhenNot)
{
    struct Case
    {
        bool batched;
        int32_t firstMaterial;
    };
    for (const Case& c : {Case{true, 3}, Case{false, -5}})
    {
        nodes.clear();
        objects.clear();
        entries.clear();
        const int32_t negative = AddObject(2000, -5);
        const int32_t positive = AddObject(2000, 3);
        // A nonzero sub-mesh count is what marks an object as statically batched here. Read as
        // unsigned, -5 becomes 4294967291 and so lands after 3.
        for (RenderNode& node : nodes)
            node.subMeshCount = c.batched ? 1 : 0;
        AddPass(negative, 0, true);
        AddPass(positive, 0, true);
        const std::vector<int32_t> order = Sorted(true);
        EXPECT_EQ(objects[size_t(order[0] / 10)].materialID, c.firstMaterial) << "batched " << c.batched;
    }
}

TEST_F(ForwardPassOrderTest, TransparentObjectsDrawFarthestFirst)
{
    // Distances are negative, so farthest first means ascending values: -9, -4, -1. The passes are
    // added in a different order, so leaving them untouched would fail.
    const int32_t near = AddObject(3000, 1, -1.0f);
    const int32_t far = AddObject(3000, 1, -9.0f);
    const int32_t middle = AddObject(3000, 1, -4.0f);
    AddPass(near, 0, true);
    AddPass(far, 0, true);
    AddPass(middle, 0, true);
    EXPECT_EQ(Sorted(false), (std::vector<int32_t>{far * 10, middle * 10, near * 10}));
}

TEST(ReflectionProbeOrderTest, ImportanceFirstThenLargerBoxesFirst)
{
    ReflectionProbeSortRecord zero, small, large;
    zero.importance = 0;
    small.halfSize[0] = 1.0f;
    // The negative half size on another axis must still rank as the larger box against 1.
    large.halfSize[1] = -3.0f;
    struct Case
    {
        const ReflectionProbeSortRecord* a;
        const ReflectionProbeSortRecord* b;
        bool aFirst;
    };
    // Unequal pairs are tried both ways round, and two nulls must give false, because a strict
    // ordering may not place an element before its equal. A null ranks after a probe, even one of
    // importance 0.
    for (const Case& c : {Case{&zero, nullptr, true}, Case{nullptr, &zero, false}, Case{&large, &small, true},
                          Case{&small, &large, false}, Case{&small, nullptr, true},
                          Case{nullptr, &small, false}, Case{nullptr, nullptr, false}})
        EXPECT_EQ(CompareReflectionProbes(c.a, c.b), c.aFirst);
}

// The sort job on a worker: the entries are in order once the fence has been waited on.
TEST_F(ForwardPassOrderTest, TheSortJobOrdersTheEntriesBeforeItsFenceCompletes)
{
    CreateJobQueue("Test Job System", "Test Worker", 1);
    for (int i = 0; i < 500; ++i)
    {
        // 7919 shares no factor with 500, so the 500 objects get 500 different queues from 2000 to
        // 2499. With no ties in the queue, the expected order is unique.
        const int32_t object = AddObject(int16_t(2000 + (i * 7919) % 500), i % 13);
        AddPass(object, 0, true);
    }
    // The copy is taken while the entries are still unsorted, so the direct sort and the job start
    // from the same input.
    std::vector<ForwardPassEntry> expected = entries;
    SortForwardPasses(expected.data(), expected.size(), objects.data(), nodes.data(), true, true);
    JobFence fence;
    ScheduleForwardPassSort(fence, entries.data(), entries.size(), objects.data(), nodes.data(), true, true);
    SyncFence(fence);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].objectIndex, expected[i].objectIndex) << i;
    DestroyJobQueue();
}

namespace
{
struct DrawCheck
{
    const std::vector<ForwardPassEntry>* entries;
    const std::vector<RenderObjectData>* objects;
    const std::vector<RenderNode>* nodes;
    // Starts as false, so the test also fails if the draw callback never runs.
    bool sortedWhenDrawn = false;
};
void CheckSortedWhenDrawn(GfxDeviceAsyncCommandArg*, const void* userData)
{
    // The callback receives const data but has to report its result through it. Casting the const
    // away is valid because the test's own DrawCheck is not const.
    auto* check = static_cast<DrawCheck*>(const_cast<void*>(userData));
    check->sortedWhenDrawn =
        std::is_sorted(check->entries->begin(), check->entries->end(),
                       ForwardOpaquePassLess{check->objects->data(), check->nodes->data(), true});
}
class Chunk : public GfxDeviceAsyncCommandArg
{
};
} // namespace

// The only worker is held while the sort job waits in the queue: the drawing, handed the sort's
// fence, still sees the entries sorted (the device waits on the fence before it runs a chunk).
TEST_F(ForwardPassOrderTest, TheDrawingWaitsForTheSortJobsFence)
{
    CreateJobQueue("Test Job System", "Test Worker", 1);
    for (int i = 0; i < 300; ++i)
        AddPass(AddObject(int16_t(2000 + (i * 7919) % 500), i % 13), 0, true);
    struct Gates
    {
        Gate started, held;
    } gates;
    JobFence blocker;
    ScheduleJob(
        blocker,
        [](void* data)
        {
            auto* g = static_cast<Gates*>(data);
            g->started.Open();
            g->held.Wait();
        },
        &gates, kJobScheduleImmediate);
    // Without this wait the worker could take the sort job before the blocker, and the entries
    // might be sorted before the drawing starts.
    gates.started.Wait();
    JobFence fence;
    ScheduleForwardPassSort(fence, entries.data(), entries.size(), objects.data(), nodes.data(), true, true);
    // The gate is opened from a separate thread because this one may be blocked in ExecuteAsync,
    // waiting for a sort that can't start on the held worker.
    std::thread opener(
        [&gates]
        {
            // The delay gives the drawing time to reach the fence while the sort is still queued.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gates.held.Open();
        });
    NullRenderDevice device;
    DrawCheck check{&entries, &objects, &nodes};
    GfxDeviceAsyncCommandArg* chunk = SK_NEW(Chunk, kMemTempJobAlloc)();
    device.ExecuteAsync(1, &CheckSortedWhenDrawn, &chunk, &check, &fence);
    device.ReleaseAsyncCommandArg(chunk);
    opener.join();
    // The blocker job uses the gates on this stack frame, so it must finish before they go out of
    // scope.
    SyncFence(blocker);
    EXPECT_TRUE(check.sortedWhenDrawn);
    DestroyJobQueue();
}
