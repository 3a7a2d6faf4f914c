#pragma once
// Colour gradient over the normalised time 0..1: up to eight colour keys and, independently, up
// to eight alpha keys, stored as 8-bit colours and 16-bit times (0 = 0.0, 65535 = 1.0). The r, g,
// b bytes of key slot i belong to colour key i, its a byte to alpha key i. At least two keys of
// each kind are in use and the keys in use are sorted by time.
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

struct GradientColorKey
{
    ColorRGBAf color; // only r, g, b are used
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

// A gradient sampled at its key times, for interpolation with precomputed inverse deltas.
struct GradientSampleTable
{
    ColorRGBA32 colors[16];
    float times[16];         // ascending; filler entries of 1.0 past count
    float inverseDeltas[16]; // slot k >= 1: 1 / (times[k] - times[k - 1]); slot 0 unused
    int count;               // valid samples, 2..16
};

enum GradientMode
{
    kGradientModeBlend = 0,
    kGradientModeFixed = 1, // any non-zero mode is evaluated as fixed
};

class Gradient
{
public:
    static const int kMaxKeys = 8;

    // Two opaque white keys of each kind at times 0 and 1, blend mode.
    Gradient();

    // Channels, alphas and times are clamped to [0, 1] and rounded; at most eight keys are used;
    // fewer than two are repaired to two keys of the first key's colour at times 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void EnsureTwoColorKeys();
    void EnsureTwoAlphaKeys();

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    const ColorRGBA32& GetKey(int slot) const { return m_Keys[slot]; }
    ColorRGBA32& GetKey(int slot) { return m_Keys[slot]; }
    uint16_t GetColorTime(int slot) const { return m_ColorTimes[slot]; }
    uint16_t GetAlphaTime(int slot) const { return m_AlphaTimes[slot]; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    // Raw key counts as the serialized data holds them (the Ensure* calls repair them).
    void SetNumColorKeysRaw(int count) { m_NumColorKeys = uint8_t(count); }
    void SetNumAlphaKeysRaw(int count) { m_NumAlphaKeys = uint8_t(count); }

    // Colours at four times at once, by the blend or the fixed evaluator as the mode says. Each
    // time t is taken in key units as s = t * 65535 + 0.5 (not rounded) and limited to the first
    // and last key time of each kind; colour bytes come from the colour keys, the alpha byte from
    // the alpha keys. Without two colour keys the colour bytes are 0xFF.
    void Evaluate4(const float times[4], ColorRGBA32 out[4]) const;
    // Blend: the first segment whose end time reaches s; weight w = trunc(255 * (s - t0) /
    // max(t1 - t0, 0.00001)), at most 255, and each byte c0 + floor((w (c1 - c0) + 128) / 256)
    // (so a full weight from 0 to 255 gives 254).
    void EvaluateBlend4(const float times[4], ColorRGBA32 out[4]) const;
    // Fixed: the colour of the first key whose stored time is at or after s; because of the added
    // 0.5 a time exactly at a key gives the next key's colour (the last key excepted).
    void EvaluateFixed4(const float times[4], ColorRGBA32 out[4]) const;
    void BuildSampleTable(GradientSampleTable& out) const;

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Every field carries meta flag 1 (recorded in the type tree unchanged). The stream holds
        // the mode before the two key counts.
        const int kFieldMetaFlags = 1;
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], kFieldMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kFieldMetaFlags);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kFieldMetaFlags);
        transfer.Transfer(m_Mode, "m_Mode", kFieldMetaFlags);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kFieldMetaFlags);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kFieldMetaFlags);
        transfer.Align();
        // Read data may hold fewer keys (or more than fit): re-establish the invariants.
        EnsureTwoColorKeys();
        EnsureTwoAlphaKeys();
    }

private:
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};
