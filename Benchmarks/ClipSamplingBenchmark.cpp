// A clip of 300 streamed curves (Hermite keys about every 0.1 s over 10 s, at different times per
// curve) sampled at 10,000 increasing times per iteration, two ways in the same run:
//   - the animation runtime: SampleClipCurves with one sampling state (the key stream read once,
//     the cubic segments evaluated four curves at a time);
//   - a plain scalar loop over the same cubic segments held per curve, each curve with a cursor
//     that steps forward to its active segment (this file is built at -O3).
// Items are curve values. "max difference" reports how far apart the two ends are.
//
// And two layers of 300 values (100 positions, 100 rotations, 100 floats) mixed into one output,
// the second layer over the first at weight 0.5: EvaluateLayerMix with two nodes that copy their
// layer's values, against a plain loop that copies the layers and lerps (nlerps the rotations).
// Items are values.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr uint32_t kCurveCount = 300;
constexpr int kSampleCount = 10000;
constexpr float kClipLength = 10.0f;

struct Segment
{
    float time, a, b, c, d;
};

struct SamplingFixture
{
    SamplingFixture()
    {
        uint32_t seed = 12345;
        auto random = [&seed]()
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (uint32_t c = 0; c < kCurveCount; ++c)
        {
            std::vector<AnimationTest::HermiteKey> keys;
            for (float t = 0.0f; t < kClipLength; t += 0.07f + 0.06f * random())
                keys.push_back({t, random() * 2.0f - 1.0f, random() - 0.5f, random() - 0.5f});
            keys.push_back({kClipLength, 0.0f, 0.0f, 0.0f});
            curves.push_back(keys);
            baker.AddStreamedCurve(keys);
        }
        baker.SetTimeRange(0.0f, kClipLength);
        constant = baker.Bake(blob);
        clip = constant->m_Clip.Get();
        // The same segments as the key stream holds, per curve.
        segments.resize(kCurveCount);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(clip->m_StreamedClip.data.Get());
        for (size_t offset = 0; offset + 8 <= 4 * size_t(clip->m_StreamedClip.dataSize);)
        {
            float time;
            uint32_t count;
            std::memcpy(&time, bytes + offset, 4);
            std::memcpy(&count, bytes + offset + 4, 4);
            for (uint32_t k = 0; k < count; ++k)
            {
                uint32_t curve;
                Segment s{time, 0, 0, 0, 0};
                std::memcpy(&curve, bytes + offset + 8 + 20 * k, 4);
                std::memcpy(&s.a, bytes + offset + 12 + 20 * k, 16);
                segments[curve].push_back(s);
            }
            offset += 8 + 20 * size_t(count);
        }
        for (int i = 0; i < kSampleCount; ++i)
            times.push_back(kClipLength * float(i) / float(kSampleCount));
        state = motrix::CreateClipSamplingState(*clip, kCurveCount, allocator);
        values = motrix::CreateClipCurveValues(*clip, allocator);
        cursors.resize(kCurveCount);
        scalarOut.resize(kCurveCount);
    }

    void Rewind()
    {
        state->m_CachedTime = -INFINITY;
        state->m_ReadOffset = 0;
        std::memset(state->m_Slots, 0, sizeof(motrix::StreamedKeySlot) * kCurveCount);
    }

    void SampleScalar(float t)
    {
        for (uint32_t c = 0; c < kCurveCount; ++c)
        {
            const std::vector<Segment>& curve = segments[c];
            uint32_t i = cursors[c];
            while (i + 1 < curve.size() && curve[i + 1].time <= t)
                ++i;
            cursors[c] = i;
            const Segment& s = curve[i];
            const float delta = t - s.time;
            scalarOut[c] = ((s.a * delta + s.b) * delta + s.c) * delta + s.d;
        }
    }

    double Difference() const
    {
        double largest = 0.0;
        for (uint32_t c = 0; c < kCurveCount; ++c)
            largest = std::max(largest, double(std::fabs(values->m_Values[c] - scalarOut[c])));
        return largest;
    }

    AnimationTest::ClipBaker baker;
    std::vector<std::vector<AnimationTest::HermiteKey>> curves;
    motrix::memory::ChainedAllocator blob;
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::ClipMuscleConstant* constant = nullptr;
    const motrix::Clip* clip = nullptr;
    std::vector<std::vector<Segment>> segments;
    std::vector<float> times;
    motrix::ClipSamplingState* state = nullptr;
    motrix::ClipCurveValues* values = nullptr;
    std::vector<uint32_t> cursors;
    std::vector<float> scalarOut;
};

SamplingFixture& GetSampling()
{
    static SamplingFixture fixture;
    return fixture;
}

void BM_SampleClipCurves(benchmark::State& state)
{
    SamplingFixture& f = GetSampling();
    for (auto _ : state)
    {
        f.Rewind();
        for (float t : f.times)
        {
            motrix::SampleClipCurves(*f.clip, t, *f.state, *f.values);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSampleCount * kCurveCount);
    std::fill(f.cursors.begin(), f.cursors.end(), 0u);
    f.SampleScalar(f.times.back());
    state.counters["max difference"] = f.Difference();
}

void BM_ScalarCubicSegments(benchmark::State& state)
{
    SamplingFixture& f = GetSampling();
    for (auto _ : state)
    {
        std::fill(f.cursors.begin(), f.cursors.end(), 0u);
        for (float t : f.times)
        {
            f.SampleScalar(t);
            benchmark::DoNotOptimize(f.scalarOut.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSampleCount * kCurveCount);
}

BENCHMARK(BM_SampleClipCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalarCubicSegments)->Unit(benchmark::kMillisecond);

// Two layers of 100 positions, 100 rotations and 100 floats.
constexpr uint32_t kGroupCount = 100;
constexpr int kMixesPerIteration = 1000;

class CopyNode final : public motrix::EvaluationNode
{
public:
    explicit CopyNode(const motrix::EvaluationBuffer& source) : m_Source(source) {}
    void Evaluate(const motrix::EvaluationContext&, const motrix::EvaluationParams&,
                  motrix::EvaluationOutput& output) override
    {
        motrix::CopyValueArray(*m_Source.m_Values, *output.m_Buffer->m_Values);
        motrix::CopyPresenceMask(*output.m_Buffer->m_Presence, *m_Source.m_Presence);
    }

private:
    const motrix::EvaluationBuffer& m_Source;
};

struct MixFixture
{
    MixFixture()
    {
        constant = motrix::CreateValueArrayConstant(motrix::kFloatType, 3 * kGroupCount, allocator);
        for (uint32_t i = 0; i < 3 * kGroupCount; ++i)
        {
            constant->m_ValueArray[i].m_Type =
                i < kGroupCount ? motrix::kPositionType
                                : (i < 2 * kGroupCount ? motrix::kQuaternionType : motrix::kFloatType);
            constant->m_ValueArray[i].m_Index = i % kGroupCount;
        }
        defaults = motrix::CreateValueArray(*constant, allocator);
        for (int l = 0; l < 2; ++l)
        {
            layers[l] = motrix::CreateEvaluationBuffer(*constant, false, false, true, allocator);
            motrix::FillPresenceMask(*layers[l]->m_Presence, 1);
            for (uint32_t i = 0; i < kGroupCount; ++i)
            {
                const float a = 0.01f * float(i) + float(l);
                layers[l]->m_Values->m_PositionValues[i] = motrix::float3{a, -a, 2 * a};
                layers[l]->m_Values->m_QuaternionValues[i] =
                    motrix::float4{0.0f, std::sin(0.5f * a), 0.0f, std::cos(0.5f * a)};
                layers[l]->m_Values->m_FloatValues[i] = a;
            }
        }
        output = motrix::CreateEvaluationBuffer(*constant, false, false, true, allocator);
        context.m_Constant = constant;
        context.m_DefaultValues = defaults;
        scratch.resize(1 << 16);
        for (auto& v : plainLayers)
        {
            v.positions.resize(kGroupCount);
            v.rotations.resize(kGroupCount);
            v.floats.resize(kGroupCount);
        }
        plainOut = plainLayers[0];
    }

    struct Plain
    {
        std::vector<motrix::float3> positions;
        std::vector<motrix::float4> rotations;
        std::vector<float> floats;
    };

    // The second layer over the first at weight w, from copies of both layers' values.
    void PlainMix(float w)
    {
        for (int l = 0; l < 2; ++l)
        {
            std::memcpy(plainLayers[l].positions.data(), layers[l]->m_Values->m_PositionValues.Get(),
                        sizeof(motrix::float3) * kGroupCount);
            std::memcpy(plainLayers[l].rotations.data(), layers[l]->m_Values->m_QuaternionValues.Get(),
                        sizeof(motrix::float4) * kGroupCount);
            std::memcpy(plainLayers[l].floats.data(), layers[l]->m_Values->m_FloatValues.Get(),
                        sizeof(float) * kGroupCount);
        }
        const Plain& a = plainLayers[0];
        const Plain& b = plainLayers[1];
        for (uint32_t i = 0; i < kGroupCount; ++i)
        {
            plainOut.positions[i] =
                motrix::float3{a.positions[i].x + w * (b.positions[i].x - a.positions[i].x),
                               a.positions[i].y + w * (b.positions[i].y - a.positions[i].y),
                               a.positions[i].z + w * (b.positions[i].z - a.positions[i].z)};
            const motrix::float4& p = a.rotations[i];
            motrix::float4 q = b.rotations[i];
            if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0.0f)
                q = motrix::float4{-q.x, -q.y, -q.z, -q.w};
            motrix::float4 r{p.x + w * (q.x - p.x), p.y + w * (q.y - p.y), p.z + w * (q.z - p.z),
                             p.w + w * (q.w - p.w)};
            const float inverse = 1.0f / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
            plainOut.rotations[i] =
                motrix::float4{r.x * inverse, r.y * inverse, r.z * inverse, r.w * inverse};
            plainOut.floats[i] = a.floats[i] + w * (b.floats[i] - a.floats[i]);
        }
    }

    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::ValueArrayConstant* constant = nullptr;
    motrix::ValueArray* defaults = nullptr;
    motrix::EvaluationBuffer* layers[2] = {};
    motrix::EvaluationBuffer* output = nullptr;
    motrix::EvaluationContext context;
    std::vector<uint8_t> scratch;
    Plain plainLayers[2];
    Plain plainOut;
};

MixFixture& GetMix()
{
    static MixFixture fixture;
    return fixture;
}

void BM_EvaluateLayerMix(benchmark::State& state)
{
    MixFixture& f = GetMix();
    CopyNode first(*f.layers[0]), second(*f.layers[1]);
    motrix::LayerInput inputs[2];
    inputs[0].node = &first;
    inputs[0].weight = 1.0f;
    inputs[1].node = &second;
    inputs[1].weight = 0.5f;
    for (auto _ : state)
    {
        for (int mix = 0; mix < kMixesPerIteration; ++mix)
        {
            // The evaluation's temporary allocator: one block, carved again for every mix.
            motrix::memory::InPlaceAllocator temporary(f.scratch.data(), f.scratch.size());
            motrix::EvaluationOutput output{f.output, 0};
            motrix::EvaluateLayerMix(f.context, motrix::EvaluationParams{}, output, inputs, 2, false,
                                     temporary);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMixesPerIteration * 3 * kGroupCount);
    f.PlainMix(0.5f);
    double largest = 0.0;
    for (uint32_t i = 0; i < kGroupCount; ++i)
    {
        largest =
            std::max(largest, double(std::fabs(f.output->m_Values->m_FloatValues[i] - f.plainOut.floats[i])));
        largest = std::max(largest, double(std::fabs(f.output->m_Values->m_QuaternionValues[i].y -
                                                     f.plainOut.rotations[i].y)));
    }
    state.counters["max difference"] = largest;
}

void BM_PlainLayerLoop(benchmark::State& state)
{
    MixFixture& f = GetMix();
    for (auto _ : state)
    {
        for (int mix = 0; mix < kMixesPerIteration; ++mix)
        {
            f.PlainMix(0.5f);
            benchmark::DoNotOptimize(f.plainOut.floats.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMixesPerIteration * 3 * kGroupCount);
}

BENCHMARK(BM_EvaluateLayerMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLayerLoop)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
