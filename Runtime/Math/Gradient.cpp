#include "Runtime/Math/Gradient.h"

#include <cmath>
#include <utility>

namespace
{
const uint16_t kTimeOne = 65535;

// Clamped to [0, 1] (NaN counts as 0), scaled and rounded to nearest.
uint8_t UnitToByte(float value)
{
    const float v = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
uint16_t UnitToTime(float value)
{
    const float v = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint16_t>(v * 65535.0f + 0.5f);
}

float KeyTimeToFloat(uint16_t time)
{
    return float(time) / 65535.0f;
}

// Stable exchange sort of the first count entries: on an inversion the pair is swapped and the
// walk steps back one place.
template <class Swap> void ExchangeSort(const uint16_t* times, int count, Swap swap)
{
    int i = 0;
    while (i < count - 1)
    {
        if (times[i] > times[i + 1])
        {
            swap(i);
            if (i > 0)
                --i;
        }
        else
        {
            ++i;
        }
    }
}

// Blends two bytes by weight / 255 with rounding.
uint8_t BlendByte(uint8_t from, uint8_t to, int weight)
{
    return static_cast<uint8_t>((from * (255 - weight) + to * weight + 127) / 255);
}

// Segment index and 8-bit weight of time t (in key units) among sorted key times.
void FindBlendSegment(const uint16_t* times, int count, float t, int& segment, int& weight)
{
    const float clamped = std::fmin(std::fmax(t, float(times[0])), float(times[count - 1]));
    segment = 0;
    while (segment < count - 2 && clamped > float(times[segment + 1]))
        ++segment;
    const float t0 = times[segment];
    const float t1 = times[segment + 1];
    const float w = std::fmin((clamped - t0) / std::fmax(t1 - t0, 0.00001f), 1.0f);
    weight = static_cast<int>(w * 255.0f);
}

// Index of the first key whose time is at or after t (in key units), the last key beyond it.
int FindFixedKey(const uint16_t* times, int count, float t)
{
    const float scaled = t * 65535.0f + 0.5f;
    const float clamped = scaled > 0.0f ? (scaled < 65535.0f ? scaled : 65535.0f) : 0.0f;
    const uint16_t q = static_cast<uint16_t>(clamped);
    for (int i = 0; i < count; ++i)
        if (times[i] >= q)
            return i;
    return count - 1;
}
} // namespace

Gradient::Gradient()
    : m_Keys{}, m_ColorTimes{}, m_AlphaTimes{}, m_NumColorKeys(2), m_NumAlphaKeys(2), m_Mode(0)
{
    m_Keys[0] = m_Keys[1] = ColorRGBA32(0xFF, 0xFF, 0xFF, 0xFF);
    m_ColorTimes[1] = kTimeOne;
    m_AlphaTimes[1] = kTimeOne;
}

void Gradient::EnsureTwoColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kTimeOne;
}

void Gradient::EnsureTwoAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kTimeOne;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    count = count < 0 ? 0 : (count > kMaxKeys ? kMaxKeys : count);
    for (int i = 0; i < count; ++i)
    {
        m_Keys[i].r = UnitToByte(keys[i].color.r);
        m_Keys[i].g = UnitToByte(keys[i].color.g);
        m_Keys[i].b = UnitToByte(keys[i].color.b);
        m_ColorTimes[i] = UnitToTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(count);
    if (count >= 2)
    {
        ExchangeSort(m_ColorTimes, count,
                     [this](int i)
                     {
                         std::swap(m_Keys[i].r, m_Keys[i + 1].r);
                         std::swap(m_Keys[i].g, m_Keys[i + 1].g);
                         std::swap(m_Keys[i].b, m_Keys[i + 1].b);
                         std::swap(m_ColorTimes[i], m_ColorTimes[i + 1]);
                     });
    }
    else
    {
        m_NumColorKeys = 0;
        EnsureTwoColorKeys();
    }
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    count = count < 0 ? 0 : (count > kMaxKeys ? kMaxKeys : count);
    for (int i = 0; i < count; ++i)
    {
        m_Keys[i].a = UnitToByte(keys[i].alpha);
        m_AlphaTimes[i] = UnitToTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(count);
    if (count >= 2)
    {
        ExchangeSort(m_AlphaTimes, count,
                     [this](int i)
                     {
                         std::swap(m_Keys[i].a, m_Keys[i + 1].a);
                         std::swap(m_AlphaTimes[i], m_AlphaTimes[i + 1]);
                     });
    }
    else
    {
        m_NumAlphaKeys = 0;
        EnsureTwoAlphaKeys();
    }
}

void Gradient::Evaluate4(const float times[4], ColorRGBA32 out[4]) const
{
    if (m_Mode == kGradientModeBlend)
        EvaluateBlend4(times, out);
    else
        EvaluateFixed4(times, out);
}

void Gradient::EvaluateBlend4(const float times[4], ColorRGBA32 out[4]) const
{
    const int colorCount = m_NumColorKeys > kMaxKeys ? kMaxKeys : m_NumColorKeys;
    const int alphaCount = m_NumAlphaKeys > kMaxKeys ? kMaxKeys : m_NumAlphaKeys;
    for (int k = 0; k < 4; ++k)
    {
        ColorRGBA32 c(0xFF, 0xFF, 0xFF, 0xFF);
        const float t = times[k] * 65535.0f + 0.5f;
        if (colorCount >= 2)
        {
            int segment, weight;
            FindBlendSegment(m_ColorTimes, colorCount, t, segment, weight);
            const ColorRGBA32& a = m_Keys[segment];
            const ColorRGBA32& b = m_Keys[segment + 1];
            c.r = BlendByte(a.r, b.r, weight);
            c.g = BlendByte(a.g, b.g, weight);
            c.b = BlendByte(a.b, b.b, weight);
        }
        if (alphaCount >= 2)
        {
            int segment, weight;
            FindBlendSegment(m_AlphaTimes, alphaCount, t, segment, weight);
            c.a = BlendByte(m_Keys[segment].a, m_Keys[segment + 1].a, weight);
        }
        out[k] = c;
    }
}

void Gradient::EvaluateFixed4(const float times[4], ColorRGBA32 out[4]) const
{
    const int colorCount = m_NumColorKeys > kMaxKeys ? kMaxKeys : m_NumColorKeys;
    const int alphaCount = m_NumAlphaKeys > kMaxKeys ? kMaxKeys : m_NumAlphaKeys;
    for (int k = 0; k < 4; ++k)
    {
        ColorRGBA32 c(0xFF, 0xFF, 0xFF, 0xFF);
        if (colorCount >= 2)
        {
            const ColorRGBA32& key = m_Keys[FindFixedKey(m_ColorTimes, colorCount, times[k])];
            c.r = key.r;
            c.g = key.g;
            c.b = key.b;
        }
        if (alphaCount >= 2)
            c.a = m_Keys[FindFixedKey(m_AlphaTimes, alphaCount, times[k])].a;
        out[k] = c;
    }
}

void Gradient::BuildSampleTable(GradientSampleTable& out) const
{
    const int kCapacity = 16;
    const int colorCount = m_NumColorKeys > kMaxKeys ? kMaxKeys : m_NumColorKeys;
    const int alphaCount = m_NumAlphaKeys > kMaxKeys ? kMaxKeys : m_NumAlphaKeys;

    // Both key kinds convert their times the same way, so equal key times give equal samples.
    float* times = out.times;
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = KeyTimeToFloat(m_ColorTimes[i]);
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = KeyTimeToFloat(m_AlphaTimes[i]);

    // Duplicates: the last entry moves into the hole (order is restored by the sort below).
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // Fixed mode samples just before each key so that each key's colour is held up to it.
    if (m_Mode == kGradientModeFixed)
        for (int i = 0; i < count; ++i)
            times[i] -= 1.0f / 65535.0f;

    if (count >= 2)
    {
        int i = 0;
        while (i < count - 1)
        {
            if (times[i] > times[i + 1])
            {
                std::swap(times[i], times[i + 1]);
                if (i > 0)
                    --i;
            }
            else
            {
                ++i;
            }
        }
    }
    if (count < kCapacity)
        times[count++] = 1.0f;
    else
        times[kCapacity - 1] = 1.0f;
    out.count = count;

    int filled = count;
    while (filled % 4 != 0)
        times[filled++] = 1.0f;

    for (int i = 0; i < filled; i += 4)
        Evaluate4(times + i, out.colors + i);
    // Filler entries of 1.0 give infinities here; readers stop at count.
    for (int i = 1; i < filled; ++i)
        out.inverseDeltas[i] = 1.0f / (times[i] - times[i - 1]);
}
