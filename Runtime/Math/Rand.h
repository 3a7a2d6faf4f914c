#pragma once
// xorshift128 pseudo-random generator. Rand is one stream; Rand4 four independent streams laid
// out side by side (the particle modules advance them together). Not locked: the global
// instance is used from the main thread only; other threads keep instances of their own.
#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // x = seed, then y, z and w each the previous word times 1812433253 plus 1 (mod 2^32).
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // In [0, 1]: the low 23 bits of a draw scaled by 1/8388607, so both ends can occur.
    float GetFloat() { return static_cast<float>(Get() & 0x7FFFFFu) * kFloatScale; }

    // The four state words x, y, z, w.
    void GetState(uint32_t state[4]) const
    {
        state[0] = x;
        state[1] = y;
        state[2] = z;
        state[3] = w;
    }

    static constexpr float kFloatScale = 1.0f / 8388607.0f;

private:
    uint32_t x, y, z, w;
};

class Rand4
{
public:
    explicit Rand4(uint32_t seed = 0) { SetSeed(seed); }

    // Stream i is seeded as Rand::SetSeed(seed + 367 * i).
    void SetSeed(uint32_t seed);
    // One draw from each stream.
    void Get(uint32_t out[4]);
    // One draw from each stream as a float in [0, 1], as Rand::GetFloat.
    void GetFloat(float out[4]);
    // The state words of stream i (0..3), in Rand::GetState order.
    void GetStreamState(int stream, uint32_t state[4]) const;

private:
    // Structure of arrays so the four streams advance side by side in vector registers.
    uint32_t x[4], y[4], z[4], w[4];
};

// The engine's global generator, seeded from the calendar clock (whole seconds since the epoch,
// truncated to 32 bits) before its first use. Main thread only.
Rand& GetGlobalRand();
