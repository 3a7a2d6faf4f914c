// Global matrices of a 100-node skeleton from its local transforms (translation, rotation, scale),
// 10,000 poses per iteration, computed two ways in the same run:
//   - the animation runtime: ComputeGlobalPose (one xform product per node, parents first) and
//     ConvertPoseToMatrices of the global pose;
//   - Eigen: each node's local Affine3f from its translation, quaternion and scale, times its
//     parent's global Affine3f.
// And the products alone, from local matrices made beforehand: ComputeGlobalMatrixPose against
// Eigen's Affine3f products. Items are nodes. The rig's scales are uniform per node, so both sides
// compute the same matrices ("max difference" reports how far apart they end).
#include <benchmark/benchmark.h>
#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr uint32_t kNodeCount = 100;
constexpr int kPosesPerIteration = 10000;

using EigenPose = std::vector<Eigen::Affine3f, Eigen::aligned_allocator<Eigen::Affine3f>>;

struct Fixture
{
    Fixture() : rig(AnimationTest::MakeGenericRig(kNodeCount, 5, true))
    {
        global = motrix::CreateSkeletonPose(kNodeCount, rig->allocator);
        localMatrices = motrix::CreateSkeletonMatrixPose(kNodeCount, rig->allocator);
        globalMatrices = motrix::CreateSkeletonMatrixPose(kNodeCount, rig->allocator);
        motrix::ConvertPoseToMatrices(*rig->local, *localMatrices);
        for (uint32_t i = 0; i < kNodeCount; ++i)
        {
            parents.push_back(rig->skeleton->m_Node[i].m_ParentId);
            const motrix::xform& x = rig->local->m_X[i];
            translations.emplace_back(x.t.x, x.t.y, x.t.z);
            rotations.emplace_back(x.q.w, x.q.x, x.q.y, x.q.z);
            scales.emplace_back(x.s.x, x.s.y, x.s.z);
        }
        eigenLocal.resize(kNodeCount);
        eigenGlobal.resize(kNodeCount);
        for (uint32_t i = 0; i < kNodeCount; ++i)
            eigenLocal[i] = LocalAffine(i);
    }

    Eigen::Affine3f LocalAffine(uint32_t i) const
    {
        return Eigen::Translation3f(translations[i]) * rotations[i] * Eigen::Scaling(scales[i]);
    }

    void EigenFromTransforms()
    {
        eigenGlobal[0] = LocalAffine(0);
        for (uint32_t i = 1; i < kNodeCount; ++i)
            eigenGlobal[i] = eigenGlobal[size_t(parents[i])] * LocalAffine(i);
    }

    void EigenFromMatrices()
    {
        eigenGlobal[0] = eigenLocal[0];
        for (uint32_t i = 1; i < kNodeCount; ++i)
            eigenGlobal[i] = eigenGlobal[size_t(parents[i])] * eigenLocal[i];
    }

    // The largest difference of a matrix entry, relative to the entry's magnitude (at least 1).
    double Difference() const
    {
        double largest = 0.0;
        for (uint32_t i = 0; i < kNodeCount; ++i)
        {
            const motrix::AffineMatrix& m = globalMatrices->m_X[i];
            const motrix::float4* columns[4] = {&m.c0, &m.c1, &m.c2, &m.c3};
            for (int c = 0; c < 4; ++c)
            {
                const float ours[3] = {columns[c]->x, columns[c]->y, columns[c]->z};
                for (int r = 0; r < 3; ++r)
                {
                    const double theirs = eigenGlobal[i].matrix()(r, c);
                    largest = std::max(largest, std::fabs(ours[r] - theirs) / std::max(1.0, std::fabs(theirs)));
                }
            }
        }
        return largest;
    }

    std::unique_ptr<AnimationTest::GenericRig> rig;
    motrix::SkeletonPose* global;
    motrix::SkeletonMatrixPose* localMatrices;
    motrix::SkeletonMatrixPose* globalMatrices;
    std::vector<int32_t> parents;
    std::vector<Eigen::Vector3f> translations;
    std::vector<Eigen::Quaternionf> rotations;
    std::vector<Eigen::Vector3f> scales;
    EigenPose eigenLocal;
    EigenPose eigenGlobal;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kPosesPerIteration * kNodeCount);
}

void BM_ComputeGlobalPoseAndMatrices(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        for (int pose = 0; pose < kPosesPerIteration; ++pose)
        {
            motrix::ComputeGlobalPose(*f.rig->skeleton, *f.rig->local, *f.global);
            motrix::ConvertPoseToMatrices(*f.global, *f.globalMatrices);
            benchmark::ClobberMemory();
        }
    }
    Report(state);
    f.EigenFromTransforms();
    state.counters["max difference"] = f.Difference();
}

void BM_EigenAffineFromTransforms(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        for (int pose = 0; pose < kPosesPerIteration; ++pose)
        {
            f.EigenFromTransforms();
            benchmark::DoNotOptimize(f.eigenGlobal.data());
            benchmark::ClobberMemory();
        }
    }
    Report(state);
}

void BM_ComputeGlobalMatrixPose(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        for (int pose = 0; pose < kPosesPerIteration; ++pose)
        {
            motrix::ComputeGlobalMatrixPose(*f.rig->skeleton, *f.localMatrices, *f.globalMatrices);
            benchmark::ClobberMemory();
        }
    }
    Report(state);
    f.EigenFromMatrices();
    state.counters["max difference"] = f.Difference();
}

void BM_EigenAffineProducts(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        for (int pose = 0; pose < kPosesPerIteration; ++pose)
        {
            f.EigenFromMatrices();
            benchmark::DoNotOptimize(f.eigenGlobal.data());
            benchmark::ClobberMemory();
        }
    }
    Report(state);
}
} // namespace

BENCHMARK(BM_ComputeGlobalPoseAndMatrices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenAffineFromTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeGlobalMatrixPose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenAffineProducts)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
