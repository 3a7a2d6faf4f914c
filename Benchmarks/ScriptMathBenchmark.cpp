// The script API's math value types (the bodies scripts call: VexelEngine.Vector3, Quaternion and
// Matrix4x4) against GLM, the header-only library a C++ user would pick, over 1,000,000 elements
// per iteration: normalising vectors, cross and dot products, rotating vectors by quaternions,
// quaternion products, matrix products and transforming points.
#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "Benchmarks/BenchmarkEngine.h"
#include "VexelEngine/Matrix4x4.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Vector3.h"

namespace
{
constexpr size_t kElements = 1000000;

// The same pseudo-random inputs for both sides.
float Value(size_t i, int salt)
{
    const uint32_t h = static_cast<uint32_t>(i * 2654435761u + static_cast<uint32_t>(salt) * 40503u);
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

struct Inputs
{
    std::vector<Vector3f> a, b;
    std::vector<Quaternionf> q, r;
    std::vector<Matrix4x4f> m, n;
    std::vector<glm::vec3> ga, gb;
    std::vector<glm::quat> gq, gr;
    std::vector<glm::mat4> gm, gn;

    Inputs()
    {
        for (size_t i = 0; i < kElements; ++i)
        {
            a.emplace_back(Value(i, 1), Value(i, 2), Value(i, 3));
            b.emplace_back(Value(i, 4), Value(i, 5), Value(i, 6));
            ga.emplace_back(a.back().x, a.back().y, a.back().z);
            gb.emplace_back(b.back().x, b.back().y, b.back().z);
            Quaternionf unit(Value(i, 7), Value(i, 8), Value(i, 9), Value(i, 10) + 2.0f);
            const float length =
                std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z + unit.w * unit.w);
            unit = Quaternionf(unit.x / length, unit.y / length, unit.z / length, unit.w / length);
            q.push_back(unit);
            r.emplace_back(unit.y, unit.z, unit.x, unit.w);
            gq.emplace_back(unit.w, unit.x, unit.y, unit.z);
            gr.emplace_back(unit.w, unit.y, unit.z, unit.x);
        }
        // Matrices take 64 bytes each: a quarter of the elements, cycled over, keeps them in a
        // comparable working set to the vectors.
        for (size_t i = 0; i < kElements / 4; ++i)
        {
            Matrix4x4f mi, ni;
            glm::mat4 gmi, gni;
            for (int k = 0; k < 16; ++k)
            {
                mi.m_Data[k] = Value(i, 20 + k);
                ni.m_Data[k] = Value(i, 40 + k);
                gmi[k / 4][k % 4] = mi.m_Data[k];
                gni[k / 4][k % 4] = ni.m_Data[k];
            }
            m.push_back(mi);
            n.push_back(ni);
            gm.push_back(gmi);
            gn.push_back(gni);
        }
    }
};

const Inputs& GetInputs()
{
    static const Inputs inputs;
    return inputs;
}

template <class Body> void Run(benchmark::State& state, Body body)
{
    for (auto _ : state)
    {
        body();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kElements));
}

// --- Vectors --------------------------------------------------------------------------------------

void BM_Vector3Normalize_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<Vector3f> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = VexelEngine_Vector3_Normalize_VexelEngine_Vector3(in.a[i], nullptr);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_Vector3Normalize_Engine);

void BM_Vector3Normalize_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<glm::vec3> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = glm::normalize(in.ga[i]);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_Vector3Normalize_GLM);

void BM_Vector3CrossDot_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<float> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = VexelEngine_Vector3_Dot(VexelEngine_Vector3_Cross(in.a[i], in.b[i], nullptr),
                                                 in.a[i], nullptr);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_Vector3CrossDot_Engine);

void BM_Vector3CrossDot_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<float> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = glm::dot(glm::cross(in.ga[i], in.gb[i]), in.ga[i]);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_Vector3CrossDot_GLM);

// --- Quaternions ----------------------------------------------------------------------------------

void BM_QuaternionRotateVector_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<Vector3f> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(
                    in.q[i], in.a[i], nullptr);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_QuaternionRotateVector_Engine);

void BM_QuaternionRotateVector_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<glm::vec3> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = in.gq[i] * in.ga[i];
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_QuaternionRotateVector_GLM);

void BM_QuaternionProduct_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<Quaternionf> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
                    in.q[i], in.r[i], nullptr);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_QuaternionProduct_Engine);

void BM_QuaternionProduct_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<glm::quat> out(kElements);
    Run(state,
        [&]
        {
            for (size_t i = 0; i < kElements; ++i)
                out[i] = in.gq[i] * in.gr[i];
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_QuaternionProduct_GLM);

// --- Matrices -------------------------------------------------------------------------------------

void BM_MatrixProduct_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<Matrix4x4f> out(in.m.size());
    Run(state,
        [&]
        {
            const size_t count = in.m.size();
            for (size_t i = 0; i < kElements; ++i)
            {
                const size_t k = i % count;
                out[k] = VexelEngine_Matrix4x4_op_Multiply(in.m[k], in.n[k], nullptr);
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_MatrixProduct_Engine);

void BM_MatrixProduct_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<glm::mat4> out(in.gm.size());
    Run(state,
        [&]
        {
            const size_t count = in.gm.size();
            for (size_t i = 0; i < kElements; ++i)
            {
                const size_t k = i % count;
                out[k] = in.gm[k] * in.gn[k];
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_MatrixProduct_GLM);

void BM_MatrixMultiplyPoint_Engine(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<Vector3f> out(kElements);
    Run(state,
        [&]
        {
            const size_t count = in.m.size();
            for (size_t i = 0; i < kElements; ++i)
            {
                Matrix4x4f m = in.m[i % count];
                out[i] = VexelEngine_Matrix4x4_MultiplyPoint3x4(&m, in.a[i], nullptr);
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_MatrixMultiplyPoint_Engine);

void BM_MatrixMultiplyPoint_GLM(benchmark::State& state)
{
    const Inputs& in = GetInputs();
    std::vector<glm::vec3> out(kElements);
    Run(state,
        [&]
        {
            const size_t count = in.gm.size();
            for (size_t i = 0; i < kElements; ++i)
                out[i] = glm::vec3(in.gm[i % count] * glm::vec4(in.ga[i], 1.0f));
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_MatrixMultiplyPoint_GLM);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)

// Medians of three runs (GCC, -O2, 8 shared cores under load), engine time / GLM time for
// 1,000,000 elements: normalize 4.29 / 2.91 ms = 1.5x; cross then dot 18.3 / 1.99 ms = 9.2x;
// quaternion times vector 6.47 / 3.30 ms = 2.0x; quaternion product 14.3 / 4.18 ms = 3.4x;
// matrix product 9.40 / 5.11 ms = 1.8x; MultiplyPoint3x4 4.04 / 2.66 ms = 1.5x. GLM's operations
// inline into the loop; each script API operation is an out-of-line body that takes and returns
// its structs by value, and the compiler packs the float lanes of those values through the stack
// (the cross product's result and the quaternion's four lanes fail store forwarding), which is
// most of the gap where it is largest.
