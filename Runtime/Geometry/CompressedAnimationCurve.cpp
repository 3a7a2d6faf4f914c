/*
 * Turns a rotation curve into three packed vectors and back. Compression copies the keys' values
 * and slopes into flat temporary arrays and packs times, values and slopes separately;
 * decompression takes the key count from the times, unpacks the other two as far as they reach and
 * joins all three by key index. Infinity modes are stored as the curve gives them and go back
 * through the script wrap-mode numbers that its setters take.
 */
#include "Runtime/Geometry/CompressedAnimationCurve.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Logging/Check.h"

namespace
{
constexpr int kSlopeBits = 6;
} // namespace

int ScriptWrapModeForStoredMode(int32_t storedMode)
{
    switch (storedMode)
    {
    case kCurvePingPong:
        return 4;
    case kCurveRepeat:
        return 2;
    case kCurveUnspecified:
        return 0;
    default:
        return 1;
    }
}

void CompressedAnimationCurve::CompressRotationCurve(const RotationCurve& source)
{
    const AnimationCurveQuat& curve = source.curve;
    const int count = curve.GetKeyCount();
    m_Times.Clear();
    m_Values = PackedQuatVector(kMemAnimation);
    m_Slopes.Clear();
    if (count > 0)
    {
        const auto& keys = curve.GetKeys();
        // The times are read in place from the keys, with the key size as the stride.
        m_Times.PackTimeKeys(&keys[0].time, count, sizeof(keys[0]));

        dynamic_array<Quaternionf> values(kMemTempAlloc);
        values.resize_uninitialized(size_t(count));
        dynamic_array<float> slopes(kMemTempAlloc);
        // Room for both halves, in-slopes first: with 3 keys, key 1 has its in-slope at floats 4
        // to 7 and its out-slope at 16 to 19.
        slopes.resize_uninitialized(size_t(count) * 8);
        bool nanInSlope = false;
        for (int i = 0; i < count; ++i)
        {
            const auto& key = keys[size_t(i)];
            values[size_t(i)] = key.value;
            const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
            const float out[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
            std::memcpy(&slopes[size_t(i) * 4], in, sizeof(in));
            std::memcpy(&slopes[size_t(count + i) * 4], out, sizeof(out));
            for (float f : in)
                nanInSlope = nanInSlope || std::isnan(f);
        }
        m_Values.PackQuats(values.data(), count);
        // Without a NaN only the first half is packed, so out-slopes that differ from the
        // in-slopes are lost: reading copies the in-slope to both sides.
        m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), nanInSlope ? count * 8 : count * 4, kSlopeBits,
                            false);
    }
    m_PreInfinity = int32_t(curve.GetPreInfinity());
    m_PostInfinity = int32_t(curve.GetPostInfinity());
    m_Path = source.path;
}

bool CompressedAnimationCurve::DecompressRotationCurve(RotationCurve& out) const
{
    AnimationCurveQuat& curve = out.curve;
    curve.RemoveKeys(0, curve.GetKeyCount());
    // The key limit is needed beside the byte check: a width of 0 bits needs no bytes, so any
    // count would pass that check and size the arrays below.
    SK_REFUSE_IF(!m_Times.IsConsistent() || m_Times.m_NumItems > kMaxCompressedCurveKeys, false,
                 "Compressed rotation curve '%s' refused: %u key times in %zu bytes at %u bits",
                 m_Path.c_str(), m_Times.m_NumItems, m_Times.m_Data.size(), unsigned(m_Times.m_BitSize));
    const uint32_t count = m_Times.m_NumItems;

    // The running sum is kept in 64 bits, so that steps adding up past 32 bits still give times in
    // key order.
    dynamic_array<uint32_t> steps(kMemTempAlloc);
    steps.resize_uninitialized(count);
    m_Times.UnpackInts(steps.data());

    // Values and slopes beyond the keys are not read; missing ones stay zero.
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    uint32_t valueCount = 0;
    if (m_Values.IsConsistent() && m_Values.m_NumItems > 0)
    {
        // Sized by the vector's own count, not the key count, because UnpackQuats writes all its
        // items.
        values.resize_uninitialized(m_Values.m_NumItems);
        m_Values.UnpackQuats(values.data());
        valueCount = std::min(m_Values.m_NumItems, count);
    }
    dynamic_array<float> slopes(kMemTempAlloc);
    uint32_t slopeCount = 0;
    if (m_Slopes.IsConsistent())
    {
        slopeCount = uint32_t(std::min<uint64_t>(m_Slopes.m_NumItems, uint64_t(count) * 8));
        slopes.resize_initialized(slopeCount, 0.0f);
        if (slopeCount > 0)
            m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, int(slopeCount));
    }
    // Only exactly eight floats for each key mean separate out-slopes; with any other count the
    // out-slope copies the in-slope.
    const bool separateOutSlopes = count > 0 && m_Slopes.m_NumItems == uint64_t(count) * 8;

    // Gives a slope only when all four floats are there and otherwise leaves the key's zero: with
    // 10 floats, keys 0 and 1 get theirs and key 2, which needs 8 to 11, does not.
    auto slopeAt = [&](uint64_t first, Quaternionf& slope)
    {
        if (first + 4 > slopeCount)
            return false;
        slope = Quaternionf(slopes[first], slopes[first + 1], slopes[first + 2], slopes[first + 3]);
        return true;
    };
    AnimationCurveQuat::KeyframeContainer& keys = curve.GetWritableKeys();
    keys.resize_uninitialized(count);
    const Quaternionf zero(0.0f, 0.0f, 0.0f, 0.0f);
    uint64_t hundredths = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf>& key = keys[i];
        // Steps of 0, 50 and 25 give the times 0, 0.5 and 0.75.
        hundredths += steps[i];
        key.time = float(double(hundredths) * 0.01);
        key.value = i < valueCount ? values[i] : zero;
        key.inSlope = zero;
        key.outSlope = zero;
        const bool hasIn = slopeAt(uint64_t(i) * 4, key.inSlope);
        if (separateOutSlopes)
            slopeAt((uint64_t(count) + i) * 4, key.outSlope);
        else if (hasIn)
            key.outSlope = key.inSlope;
    }
    curve.SetPreInfinity(ScriptWrapModeForStoredMode(m_PreInfinity));
    curve.InvalidateCache();
    curve.SetPostInfinity(ScriptWrapModeForStoredMode(m_PostInfinity));
    curve.InvalidateCache();
    out.path = m_Path;
    return true;
}

bool CompressedAnimationCurve::HasConsistentKeyCount() const
{
    // Held in 64 bits so that 8 * keys cannot wrap for large stored counts. An empty curve passes,
    // with 0 in all three vectors.
    const uint64_t keys = m_Times.m_NumItems;
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent())
        return false;
    return m_Values.m_NumItems == keys &&
           (m_Slopes.m_NumItems == 4 * keys || m_Slopes.m_NumItems == 8 * keys);
}
