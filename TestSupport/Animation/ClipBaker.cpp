/*
 * Collects streamed, dense and constant curves and lays them out as one muscle clip constant. The
 * Add methods store the raw curve data and return a handle of a kind and an index within that
 * kind. The clip-wide index depends on how many curves of the earlier kinds exist, so Bake
 * resolves the bound slots when it is called, and curves may be added and bound in any order
 * before that. Streamed curves go through Segments for both the key stream and Evaluate, so the
 * stored start and stop values come from the same cubics as the stream.
 */
#include "TestSupport/Animation/ClipBaker.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>

namespace AnimationTest
{
namespace
{
// A cubic ((a*x + b)*x + c)*x + d, with x the time elapsed since `time`. No end is stored: a
// segment applies until a later one starts.
struct Segment
{
    float time, a, b, c, d;
};

// The cubic segments of one curve: one per key, the last one constant.
std::vector<Segment> Segments(const std::vector<HermiteKey>& keys)
{
    std::vector<Segment> out;
    for (size_t j = 0; j < keys.size(); ++j)
    {
        const HermiteKey& k0 = keys[j];
        if (j + 1 == keys.size())
        {
            out.push_back({k0.time, 0.0f, 0.0f, 0.0f, k0.value});
            break;
        }
        const HermiteKey& k1 = keys[j + 1];
        const float dt = k1.time - k0.time;
        // Keys at one time make a step, and dividing by dt is avoided; a NaN difference lands here
        // too. With values 2 and 5 at time 1, the curve arrives at 2 and gives 5 from time 1 on.
        if (!(dt > 0.0f))
        {
            out.push_back({k0.time, 0.0f, 0.0f, 0.0f, k1.value});
            continue;
        }
        const float m0 = k0.outSlope, m1 = k1.inSlope;
        const float dv = (k1.value - k0.value) / dt;
        // a and b make the cubic reach the next value with slope m1. Going from 0 to 4 over a dt
        // of 2 with flat slopes gives dv = 2, b = 3 and a = -1, and at the end ((-1*2 + 3)*2 +
        // 0)*2 = 4.
        const float b = (3.0f * dv - 2.0f * m0 - m1) / dt;
        const float a = (m0 + m1 - 2.0f * dv) / (dt * dt);
        out.push_back({k0.time, a, b, m0, k0.value});
    }
    return out;
}

float EvaluateSegments(const std::vector<Segment>& segments, float time)
{
    const Segment* active = nullptr;
    // The last segment already started wins, so segments must be in ascending time; among equal
    // times the later key decides.
    for (const Segment& s : segments)
        if (s.time <= time)
            active = &s;
    if (active == nullptr)
        return 0.0f;
    const float delta = time - active->time;
    return ((active->a * delta + active->b) * delta + active->c) * delta + active->d;
}

// The float's bit pattern, not its converted value: the key stream holds floats and integers in
// the same 32-bit words.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Zero-filled room for `count` elements, null for a count of zero or when the allocator has none
// left. No constructors run, so T must be usable as plain zeroed memory.
template <class T> T* Carve(motrix::memory::ChainedAllocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * count, 16);
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}
} // namespace

// The keys are taken in the order given, so the caller passes them sorted by time; only
// AddStreamedCurve sorts.
float EvaluateHermiteKeys(const std::vector<HermiteKey>& keys, float time)
{
    return EvaluateSegments(Segments(keys), time);
}

ClipBaker::Curve ClipBaker::AddStreamedCurve(std::vector<HermiteKey> keys)
{
    // A stable sort keeps keys at one time in the order they were given, which decides the value
    // after a step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const HermiteKey& a, const HermiteKey& b) { return a.time < b.time; });
    m_Streamed.push_back(std::move(keys));
    return {Kind::Streamed, uint32_t(m_Streamed.size() - 1)};
}

ClipBaker::Curve ClipBaker::AddDenseCurve(std::vector<float> frames)
{
    m_Dense.push_back(std::move(frames));
    return {Kind::Dense, uint32_t(m_Dense.size() - 1)};
}

ClipBaker::Curve ClipBaker::AddConstantCurve(float value)
{
    m_Constants.push_back(value);
    return {Kind::Constant, uint32_t(m_Constants.size() - 1)};
}

void ClipBaker::SetDenseTiming(float sampleRate, float beginTime)
{
    m_SampleRate = sampleRate;
    m_BeginTime = beginTime;
}

void ClipBaker::SetTimeRange(float start, float stop)
{
    m_StartTime = start;
    m_StopTime = stop;
}

void ClipBaker::BindSlot(int32_t slot, Curve curve)
{
    m_Slots.emplace_back(slot, curve);
}

// With 2 streamed and 3 dense curves, constant curve 1 has index 2 + 3 + 1 = 6. Adding a streamed
// or dense curve shifts the results for the kinds after it, so ask once all curves are in.
int32_t ClipBaker::IndexOf(Curve curve) const
{
    switch (curve.kind)
    {
    case Kind::Streamed:
        return int32_t(curve.index);
    case Kind::Dense:
        return int32_t(m_Streamed.size() + curve.index);
    case Kind::Constant:
        break;
    }
    return int32_t(m_Streamed.size() + m_Dense.size() + curve.index);
}

uint32_t ClipBaker::GetCurveCount() const
{
    return uint32_t(m_Streamed.size() + m_Dense.size() + m_Constants.size());
}

float ClipBaker::Evaluate(Curve curve, float time) const
{
    switch (curve.kind)
    {
    case Kind::Streamed:
        return EvaluateSegments(Segments(m_Streamed[curve.index]), time);
    case Kind::Dense:
    {
        const std::vector<float>& frames = m_Dense[curve.index];
        // At 30 frames a second from time 0, time 0.05 gives x = 1.5: halfway between frames 1 and
        // 2.
        const float x = (time - m_BeginTime) * m_SampleRate;
        float whole;
        const float factor = std::modf(x, &whole);
        const int32_t last = int32_t(frames.size()) - 1;
        const int32_t i = int32_t(whole);
        // Past the end both indices clamp to the last frame, so the difference is zero and the
        // last value holds.
        const int32_t i0 = std::min(std::max(i, 0), last), i1 = std::min(std::max(i + 1, 0), last);
        return frames[size_t(i0)] + factor * (frames[size_t(i1)] - frames[size_t(i0)]);
    }
    case Kind::Constant:
        break;
    }
    return m_Constants[curve.index];
}

std::vector<uint32_t> ClipBaker::BakeKeyStream(bool terminate) const
{
    // Frames by time, each with its keys in curve order.
    std::map<float, std::vector<std::pair<uint32_t, Segment>>> frames;
    for (uint32_t curve = 0; curve < m_Streamed.size(); ++curve)
        for (const Segment& s : Segments(m_Streamed[curve]))
            frames[s.time].emplace_back(curve, s);
    std::vector<uint32_t> words;
    // The map yields frames in ascending time. A frame is its time, its key count and five words a
    // key, so two curves with a key each at time 0 take 2 + 2 * 5 = 12 words.
    for (const auto& [time, keys] : frames)
    {
        words.push_back(Bits(time));
        words.push_back(uint32_t(keys.size()));
        for (const auto& [curve, s] : keys)
            for (uint32_t w : {curve, Bits(s.a), Bits(s.b), Bits(s.c), Bits(s.d)})
                words.push_back(w);
    }
    if (terminate)
    {
        words.push_back(Bits(std::numeric_limits<float>::infinity()));
        words.push_back(0);
    }
    return words;
}

motrix::ClipMuscleConstant* ClipBaker::Bake(motrix::memory::ChainedAllocator& allocator, bool terminate) const
{
    // Without streamed curves the stream is empty, with no terminating frame either, whatever
    // `terminate` says.
    const std::vector<uint32_t> stream =
        m_Streamed.empty() ? std::vector<uint32_t>{} : BakeKeyStream(terminate);
    // The first dense curve sets the frame count for all of them, hence the rule that they have
    // equal lengths.
    const size_t frameCount = m_Dense.empty() ? 0 : m_Dense[0].size();
    const uint32_t curveCount = GetCurveCount();
    // Reserving the whole size up front keeps the parts in one block. The last term leaves room
    // for aligning the seven allocations below to 16 bytes, so an array added to the constant
    // needs its own term here.
    const size_t bytes = sizeof(motrix::ClipMuscleConstant) + sizeof(motrix::Clip) + 4 * stream.size() +
                         4 * frameCount * m_Dense.size() + 4 * m_Constants.size() +
                         sizeof(motrix::ValueDelta) * curveCount + 4 * m_ReferencePose.size() + 16 * 8;
    if (!allocator.Reserve(bytes))
        return nullptr;
    void* memory = allocator.Allocate(sizeof(motrix::ClipMuscleConstant), 16);
    void* clipMemory = allocator.Allocate(sizeof(motrix::Clip), 16);
    if (memory == nullptr || clipMemory == nullptr)
        return nullptr;
    auto* constant = new (memory) motrix::ClipMuscleConstant();
    auto* clip = new (clipMemory) motrix::Clip();
    constant->m_Clip.Set(clip);
    constant->m_StartTime = m_StartTime;
    constant->m_StopTime = m_StopTime;

    clip->m_StreamedClip.curveCount = uint32_t(m_Streamed.size());
    clip->m_StreamedClip.dataSize = uint32_t(stream.size());
    uint32_t* words = Carve<uint32_t>(allocator, stream.size());
    if (!stream.empty())
        std::memcpy(words, stream.data(), 4 * stream.size());
    clip->m_StreamedClip.data.Set(words);

    motrix::DenseClip& dense = clip->m_DenseClip;
    dense.m_CurveCount = uint32_t(m_Dense.size());
    dense.m_FrameCount = int32_t(frameCount);
    dense.m_SampleRate = m_SampleRate;
    dense.m_BeginTime = m_BeginTime;
    dense.m_SampleArraySize = uint32_t(frameCount * m_Dense.size());
    float* samples = Carve<float>(allocator, frameCount * m_Dense.size());
    // Samples are stored frame by frame, not curve by curve: with 3 dense curves, frame 2 of curve
    // 1 is at 2 * 3 + 1 = 7.
    for (size_t f = 0; f < frameCount; ++f)
        for (size_t c = 0; c < m_Dense.size(); ++c)
            samples[f * m_Dense.size() + c] = m_Dense[c][f];
    dense.m_SampleArray.Set(samples);

    clip->m_ConstantClip.dataSize = uint32_t(m_Constants.size());
    float* constants = Carve<float>(allocator, m_Constants.size());
    if (!m_Constants.empty())
        std::memcpy(constants, m_Constants.data(), 4 * m_Constants.size());
    clip->m_ConstantClip.data.Set(constants);

    auto* delta = Carve<motrix::ValueDelta>(allocator, curveCount);
    // The inverse of IndexOf, so that delta[i] belongs to the curve with clip-wide index i.
    auto curveAt = [&](uint32_t i) -> Curve
    {
        if (i < m_Streamed.size())
            return {Kind::Streamed, i};
        if (i < m_Streamed.size() + m_Dense.size())
            return {Kind::Dense, uint32_t(i - m_Streamed.size())};
        return {Kind::Constant, uint32_t(i - m_Streamed.size() - m_Dense.size())};
    };
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        delta[i].m_Start = Evaluate(curveAt(i), m_StartTime);
        delta[i].m_Stop = Evaluate(curveAt(i), m_StopTime);
    }
    constant->m_ValueArrayDeltaCount = curveCount;
    constant->m_ValueArrayDelta.Set(delta);
    float* reference = Carve<float>(allocator, m_ReferencePose.size());
    if (!m_ReferencePose.empty())
        std::memcpy(reference, m_ReferencePose.data(), 4 * m_ReferencePose.size());
    constant->m_ValueArrayReferencePoseCount = uint32_t(m_ReferencePose.size());
    constant->m_ValueArrayReferencePose.Set(reference);
    // Slots are written in binding order, so a slot bound twice keeps its last curve.
    for (const auto& [slot, curve] : m_Slots)
        constant->m_IndexArray[slot] = IndexOf(curve);
    return constant;
}
} // namespace AnimationTest
