// A 2D freeform directional blend tree of 9 children (one at the centre, eight around it), evaluated
// at 100,000 blend positions per iteration, two ways in the same run:
//   - the animation runtime: EvaluateBlendTree on the tree's constant with the position in the
//     controller's values (node weights, the list of weighted leaves and the weighted duration);
//   - a plain scalar loop over flat arrays computing the same child weights (the polar pairs, the
//     band terms against every neighbour, the normalisation), built at -O3.
// Items are evaluations; "max difference" is the largest weight difference between the two.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Animation/Runtime/BlendTreeEvaluation.h"
#include "Runtime/Animation/Runtime/RuntimeControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kEvaluationsPerIteration = 100000;
// The centre plus the eight positions on the circle; it must match the list Fixture builds, since
// it sizes the weight arrays.
constexpr uint32_t kChildren = 9;

// The peer's data: what the tree's 2D constant holds, in flat arrays.
struct PlainTree
{
    // The pair arrays hold 9 * 9 = 81 entries; the other arrays hold one per child.
    std::vector<float> px, py, magnitude, pairX, pairY, pairInverse;
    std::vector<std::vector<uint32_t>> neighbours;
};

// Each child starts from an angular weight and is cut down to the smallest band term over its
// neighbours; the results are then scaled to sum to 1. weights needs room for kChildren floats.
void PlainWeights(const PlainTree& t, float x, float y, float* weights)
{
    const uint32_t n = kChildren;
    float angle[kChildren], radius[kChildren];
    const float length = std::sqrt(x * x + y * y);
    // The angles are all worked out first, because the centre's band terms below also read the
    // neighbour's angle.
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle stays 0 where it has no meaning: for the centre child, and for every child
        // when the sample is the origin.
        float a = 0.0f;
        if (length != 0.0f && (t.px[i] != 0.0f || t.py[i] != 0.0f))
        {
            // Rounding can take the cosine just past 1, where acos gives NaN; the clamp prevents
            // that.
            const float c = std::clamp((t.px[i] * x + t.py[i] * y) /
                                           (std::sqrt(t.px[i] * t.px[i] + t.py[i] * t.py[i]) * length),
                                       -1.0f, 1.0f);
            a = std::acos(c);
            // The cross product gives the angle its sign: for a child at (0, 1) and a sample at
            // (1, 0) it is 0 * 0 - 1 * 1 = -1, so the angle becomes -pi/2.
            if (t.px[i] * y - t.py[i] * x < 0.0f)
                a = -a;
        }
        angle[i] = a;
        radius[i] = length - t.magnitude[i];
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const bool centreI = t.px[i] == 0.0f && t.py[i] == 0.0f;
        // A child straight opposite the sample starts at 0, one at 90 degrees at 0.5, and the
        // centre, whose angle is 0, at 1.
        float w = 1.0f - std::fabs(angle[i]) / 3.14159265358979323846f;
        for (uint32_t j : t.neighbours[i])
        {
            // The neighbour picks the row: i = 2 and j = 5 read entry 9 * 5 + 2 = 47.
            const size_t pair = size_t(n) * j + i;
            const float vx = t.pairX[pair], vy = t.pairY[pair];
            float s, l;
            // s is the sample's angular part and l the pair's. The centre has no direction, so
            // pairs with it use the sample's angles instead of vx; vx == 0 leaves only the radial
            // part to decide.
            if (centreI)
                s = angle[i], l = angle[j];
            else if (t.px[j] == 0.0f && t.py[j] == 0.0f)
                s = l = angle[i];
            else if (vx == 0.0f)
                s = l = 0.0f;
            else if (length == 0.0f)
                s = l = vx;
            else
                s = angle[i], l = vx;
            // h falls from 1 by the sample's projection on the pair vector over that vector's
            // squared length. A zero-length pair would divide by zero, so it counts as 1 and does
            // not lower w.
            const float d = l * l + vy * vy;
            const float h = d == 0.0f ? 1.0f : 1.0f - (s * l + vy * t.pairInverse[pair] * radius[i]) / d;
            // Later neighbours could not raise the weight again, so they are skipped.
            if (h <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    // When no child has any weight, each gets 1/9 instead of a division by zero.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum <= 0.0f ? 1.0f / float(n) : weights[i] / sum;
}

// Owns one tree, its workspace and the sample points, and copies the tree's 2D data into plain, so
// both methods start from the same precomputed pairs.
struct Fixture
{
    Fixture()
    {
        std::vector<Vector2f> positions{Vector2f(0, 0)};
        for (int i = 0; i < 8; ++i)
        {
            const float angle = float(i) * 3.14159265f / 4.0f;
            positions.push_back(Vector2f(std::cos(angle), std::sin(angle)));
        }
        AnimationTest::ControllerDesc desc;
        desc.parameters = {{"X", motrix::kFloatType, 0.0f}, {"Y", motrix::kFloatType, 0.0f}};
        AnimationTest::StateDesc state{"Move"};
        state.trees = {AnimationTest::Blend2dTree(motrix::kBlend2dFreeformDirectional, "X", "Y", positions)};
        AnimationTest::StateMachineDesc machine;
        machine.states = {state};
        desc.stateMachines = {machine};
        constant = AnimationTest::BuildController(desc, allocator);
        // Points into constant, so it is valid only until the destructor destroys that.
        tree = constant->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0].Get();
        values = motrix::CreateValueArray(*constant->m_Values.Get(), allocator);
        set = motrix::CreateBlendTreeWorkspaceSet(1, tree->m_NodeCount, tree->m_NodeCount, allocator);
        input.m_ValuesConstant = constant->m_Values.Get();
        input.m_Values = values;
        clipLengths.assign(kChildren, 1.0f);

        const motrix::Blend2dDataConstant& data = *tree->m_NodeArray[0]->m_Blend2dData.Get();
        for (uint32_t i = 0; i < kChildren; ++i)
        {
            plain.px.push_back(data.m_ChildPositionArray[i].x);
            plain.py.push_back(data.m_ChildPositionArray[i].y);
            plain.magnitude.push_back(data.m_ChildMagnitudeArray[i]);
            const motrix::MotionNeighborList& list = data.m_ChildNeighborListArray[i];
            plain.neighbours.emplace_back(list.m_NeighborArray.Get(),
                                          list.m_NeighborArray.Get() + list.m_NeighborCount);
        }
        for (uint32_t p = 0; p < kChildren * kChildren; ++p)
        {
            plain.pairX.push_back(data.m_ChildPairVectorArray[p].x);
            plain.pairY.push_back(data.m_ChildPairVectorArray[p].y);
            plain.pairInverse.push_back(data.m_ChildPairAvgMagInvArray[p]);
        }
        // Positions on a spiral out to radius 1.5, so every band and the centre are visited.
        for (int i = 0; i < kEvaluationsPerIteration; ++i)
        {
            // Point 0 is exactly the origin and takes the zero-length branches; point 50,000 lies
            // at radius 0.75. The angle grows to about 1,000 radians, some 159 turns.
            const float r = 1.5f * float(i) / float(kEvaluationsPerIteration);
            const float a = float(i) * 0.01f;
            points.push_back(Vector2f(r * std::cos(a), r * std::sin(a)));
        }
    }
    ~Fixture()
    {
        motrix::DestroyBlendTreeWorkspaceSet(set, allocator);
        motrix::DestroyValueArray(values, allocator);
        motrix::DestroyRuntimeControllerConstant(constant, allocator);
    }

    // Slots 0 and 1 are X and Y, in the order of desc.parameters. The results land in output 0 and
    // workspace 0, which the next call reuses.
    void Evaluate(const Vector2f& p)
    {
        values->m_FloatValues[0] = p.x;
        values->m_FloatValues[1] = p.y;
        motrix::BlendTreeClipLengths clips{clipLengths.data(), uint32_t(clipLengths.size())};
        motrix::EvaluateBlendTree(*tree, input, *set->m_Outputs[0], *set->m_Workspaces[0], clips);
    }

    float Difference()
    {
        float largest = 0.0f;
        // Every 97th point is compared, 1,031 of the 100,000.
        for (size_t k = 0; k < points.size(); k += 97)
        {
            Evaluate(points[k]);
            float weights[kChildren];
            PlainWeights(plain, points[k].x, points[k].y, weights);
            // Node 0 is the tree's root, so the weight of child i is at node i + 1.
            for (uint32_t i = 0; i < kChildren; ++i)
                largest =
                    std::max(largest, std::fabs(weights[i] - set->m_Workspaces[0]->m_NodeWeights[i + 1]));
        }
        return largest;
    }

    AnimationTest::ArenaAllocator allocator;
    motrix::ControllerConstant* constant = nullptr;
    const motrix::BlendTreeConstant* tree = nullptr;
    motrix::ValueArray* values = nullptr;
    motrix::BlendTreeWorkspaceSet* set = nullptr;
    motrix::BlendTreeInput input;
    std::vector<float> clipLengths;
    PlainTree plain;
    std::vector<Vector2f> points;
};

// Built on the first call, which a benchmark makes before its timed loop, then shared by both
// benchmarks.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_EvaluateBlendTree(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        for (const Vector2f& p : f.points)
        {
            f.Evaluate(p);
            benchmark::DoNotOptimize(f.set->m_Outputs[0]->m_Duration);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerIteration);
    // Called after the loop, so the comparison is not timed.
    state.counters["max difference"] = f.Difference();
}

void BM_PlainScalarWeights(benchmark::State& state)
{
    Fixture& f = GetFixture();
    float weights[kChildren];
    for (auto _ : state)
    {
        for (const Vector2f& p : f.points)
        {
            PlainWeights(f.plain, p.x, p.y, weights);
            // PlainWeights can be inlined here, and without this use the compiler could drop the
            // work.
            benchmark::DoNotOptimize(weights);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerIteration);
}
} // namespace

BENCHMARK(BM_EvaluateBlendTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScalarWeights)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
