/*
 * Advances four xorshift128 streams lane by lane and owns the shared scalar generator. Seeding
 * goes through Rand and the draw repeats its step, so each lane matches a Rand given that lane's
 * seed.
 */
#include "Runtime/Math/Rand.h"

#include <ctime>

void Rand4::SetSeed(uint32_t seed)
{
    for (int i = 0; i < 4; ++i)
    {
        // The sum wraps modulo 2^32; seed 1 gives the lanes 1, 368, 735 and 1102.
        Rand stream(seed + 367u * static_cast<uint32_t>(i));
        uint32_t state[4];
        stream.GetState(state);
        x[i] = state[0];
        y[i] = state[1];
        z[i] = state[2];
        w[i] = state[3];
    }
}

void Rand4::Get(uint32_t out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // The oldest word must go into t before the shift below overwrites it.
        const uint32_t t = x[i] ^ (x[i] << 11);
        x[i] = y[i];
        y[i] = z[i];
        z[i] = w[i];
        w[i] = w[i] ^ (w[i] >> 19) ^ t ^ (t >> 8);
        out[i] = w[i];
    }
}

void Rand4::GetFloat(float out[4])
{
    uint32_t raw[4];
    Get(raw);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(raw[i] & 0x7FFFFFu) * Rand::kFloatScale;
}

void Rand4::GetStreamState(int stream, uint32_t state[4]) const
{
    state[0] = x[stream];
    state[1] = y[stream];
    state[2] = z[stream];
    state[3] = w[stream];
}

Rand& GetGlobalRand()
{
    // Seeded on first use, which the engine's start-up reaches before the first frame.
    static Rand s_GlobalRand(static_cast<uint32_t>(std::time(nullptr)));
    return s_GlobalRand;
}
