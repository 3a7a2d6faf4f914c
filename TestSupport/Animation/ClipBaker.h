#pragma once
// Muscle clip constants baked in C++ from keyed curves, for the animation tests and benchmarks:
//
//   AnimationTest::ClipBaker baker;
//   auto x = baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
//   auto w = baker.AddConstantCurve(1.0f);
//   baker.BindSlot(motrix::kClipRootSlot, x);                    // m_IndexArray
//   motrix::memory::ChainedAllocator allocator;
//   motrix::ClipMuscleConstant* clip = baker.Bake(allocator);   // then set its flags
//
// Streamed curves are Hermite keys (time, value, in slope, out slope): each segment becomes the
// cubic from its first key's value and out slope to the next key's value and in slope, the last
// key holds its value, and keys at one time share a frame; the stream ends with a terminating
// frame at +∞ (left out with `Bake(allocator, false)`). Dense curves share one frame count, rate
// and begin time. Curve indices count streamed, then dense, then constant curves. The start and
// stop values of every curve are its values at the start and stop times.
#include <cstdint>
#include <vector>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/MuscleClipConstant.h"

namespace AnimationTest
{
struct HermiteKey
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};

// The value of Hermite keys at `time`: 0 before the first key, the last value after the last.
float EvaluateHermiteKeys(const std::vector<HermiteKey>& keys, float time);

class ClipBaker
{
public:
    enum class Kind
    {
        Streamed,
        Dense,
        Constant
    };
    struct Curve
    {
        Kind kind;
        uint32_t index;
    };

    Curve AddStreamedCurve(std::vector<HermiteKey> keys);
    // One value per frame; every dense curve has the same number of frames.
    Curve AddDenseCurve(std::vector<float> frames);
    Curve AddConstantCurve(float value);
    void SetDenseTiming(float sampleRate, float beginTime);
    void SetTimeRange(float start, float stop);
    void BindSlot(int32_t slot, Curve curve);
    // A reference pose value per curve, in curve order.
    void SetReferencePose(std::vector<float> values) { m_ReferencePose = std::move(values); }

    // The curve's index in the clip's curve values.
    int32_t IndexOf(Curve curve) const;
    uint32_t GetCurveCount() const;
    // The curve's value at `time` as the baked clip samples it.
    float Evaluate(Curve curve, float time) const;
    // The key stream words.
    std::vector<uint32_t> BakeKeyStream(bool terminate = true) const;
    // A new constant in `allocator` (one reserved block), null when it cannot be allocated.
    motrix::ClipMuscleConstant* Bake(motrix::memory::ChainedAllocator& allocator,
                                     bool terminate = true) const;

private:
    std::vector<std::vector<HermiteKey>> m_Streamed;
    std::vector<std::vector<float>> m_Dense;
    std::vector<float> m_Constants;
    std::vector<float> m_ReferencePose;
    std::vector<std::pair<int32_t, Curve>> m_Slots;
    float m_SampleRate = 30.0f;
    float m_BeginTime = 0.0f;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
};
} // namespace AnimationTest
