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

// c0 + floor((w (c1 - c0) + 128) / 256): the 8-bit fixed-point blend of one byte; the result
// stays within 0..255 for weights 0..255.
inline uint8_t BlendByte(uint8_t from, uint8_t to, int weight)
{
    const int scaled = weight * (int(to) - int(from)) + 128;
    return static_cast<uint8_t>(int(from) + (scaled >> 8)); // arithmetic shift: floor division
}

inline ColorRGBA32 BlendSlots(const ColorRGBA32& a, const ColorRGBA32& b, int weight)
{
    return ColorRGBA32(BlendByte(a.r, b.r, weight), BlendByte(a.g, b.g, weight), BlendByte(a.b, b.b, weight),
                       BlendByte(a.a, b.a, weight));
}

// Times in key units (t * 65535 + 0.5, unrounded) limited to the first and last key time; NaN
// goes to the first key.
inline void ClampToKeys(const float in[4], const uint16_t* times, int count, float out[4])
{
    const float first = times[0];
    const float last = times[count - 1];
    for (int k = 0; k < 4; ++k)
        out[k] = std::fmin(std::fmax(in[k], first), last);
}

inline bool AllAbove(const float s[4], float time)
{
    return s[0] > time && s[1] > time && s[2] > time && s[3] > time;
}

// Blended walk over the key segments for four clamped times: one shared search for the first
// segment, then every segment in turn until each entry has met the segment whose end time reaches
// it. Each entry's whole 32-bit slot blend lands in out.
void BlendKeys(const uint16_t* times, const ColorRGBA32* slots, int count, const float s[4],
               ColorRGBA32 out[4])
{
    int j = 1;
    while (j < count - 1 && AllAbove(s, float(times[j])))
        ++j;
    bool done[4] = {false, false, false, false};
    int remaining = 4;
    for (; j < count && remaining > 0; ++j)
    {
        const float t0 = times[j - 1];
        const float t1 = times[j];
        const float dt = std::fmax(t1 - t0, 0.00001f);
        for (int k = 0; k < 4; ++k)
        {
            if (done[k])
                continue;
            const float f = std::fmax(std::fmin((s[k] - t0) / dt, 1.0f), 0.0f);
            out[k] = BlendSlots(slots[j - 1], slots[j], static_cast<int>(f * 255.0f));
            if (t1 >= s[k])
            {
                done[k] = true;
                --remaining;
            }
        }
    }
}

// Stepped walk: each entry takes the whole slot of the first key (from the shared start on) whose
// time is at or after it.
void FixedKeys(const uint16_t* times, const ColorRGBA32* slots, int count, const float s[4],
               ColorRGBA32 out[4])
{
    int j = 0;
    if (AllAbove(s, float(times[0])))
    {
        j = 1;
        while (j < count - 1 && AllAbove(s, float(times[j])))
            ++j;
    }
    bool done[4] = {false, false, false, false};
    int remaining = 4;
    for (; j < count && remaining > 0; ++j)
    {
        const float keyTime = times[j];
        for (int k = 0; k < 4; ++k)
        {
            if (done[k])
                continue;
            out[k] = slots[j];
            if (keyTime >= s[k])
            {
                done[k] = true;
                --remaining;
            }
        }
    }
}

using KeyWalk = void (*)(const uint16_t*, const ColorRGBA32*, int, const float*, ColorRGBA32*);

// The colour bytes come from the walk over the colour times, the alpha byte from the walk over
// the alpha times (both over the shared key slots). Without two colour keys the colour bytes are
// 0xFF; without two alpha keys the colour walk's alpha byte stands.
void EvaluateWith(KeyWalk walk, const ColorRGBA32* slots, const uint16_t* colorTimes, int colorCount,
                  const uint16_t* alphaTimes, int alphaCount, const float times[4], ColorRGBA32 out[4])
{
    float keyUnits[4];
    for (int k = 0; k < 4; ++k)
        keyUnits[k] = times[k] * 65535.0f + 0.5f;

    ColorRGBA32 color[4];
    for (int k = 0; k < 4; ++k)
        color[k] = ColorRGBA32(0xFF, 0xFF, 0xFF, 0xFF);
    float s[4];
    if (colorCount >= 2)
    {
        ClampToKeys(keyUnits, colorTimes, colorCount, s);
        walk(colorTimes, slots, colorCount, s, color);
    }
    if (alphaCount >= 2)
    {
        ColorRGBA32 alpha[4];
        ClampToKeys(keyUnits, alphaTimes, alphaCount, s);
        walk(alphaTimes, slots, alphaCount, s, alpha);
        for (int k = 0; k < 4; ++k)
            color[k].a = alpha[k].a;
    }
    for (int k = 0; k < 4; ++k)
        out[k] = color[k];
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
    EvaluateWith(&BlendKeys, m_Keys, m_ColorTimes, colorCount, m_AlphaTimes, alphaCount, times, out);
}

void Gradient::EvaluateFixed4(const float times[4], ColorRGBA32 out[4]) const
{
    const int colorCount = m_NumColorKeys > kMaxKeys ? kMaxKeys : m_NumColorKeys;
    const int alphaCount = m_NumAlphaKeys > kMaxKeys ? kMaxKeys : m_NumAlphaKeys;
    EvaluateWith(&FixedKeys, m_Keys, m_ColorTimes, colorCount, m_AlphaTimes, alphaCount, times, out);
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
