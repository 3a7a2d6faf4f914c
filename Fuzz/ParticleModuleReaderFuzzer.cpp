// Feeds arbitrary bytes as a stored initial module followed by a stored emission module (first
// byte: bit 0 the other byte order) and runs what the particle code does with what it read: the
// consistency checks, the emission counts over a wrapping loop and a batch of start values. Reading
// must not crash, no count may exceed its limit, the burst count must stay within the four slots
// and no start value may leave its floor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Fuzz/ParticleModuleFuzzing.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
constexpr uint32_t kLimit = 64;

template <class Reader> void ReadModules(Reader& reader, InitialModule& initial, EmissionModule& emission)
{
    initial.Transfer(reader);
    emission.Transfer(reader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    InitialModule initial;
    EmissionModule emission;
    fuzzing::ReadStoredModules(data, size, [&](auto& reader) { ReadModules(reader, initial, emission); });
    if (emission.GetBurstCount() < 0 || emission.GetBurstCount() > EmissionModule::kMaxBursts)
        std::abort();
    initial.CheckConsistency();
    emission.CheckConsistency();
    if (initial.maxNumParticles < 0 || emission.burstCount < 0 ||
        emission.burstCount > EmissionModule::kMaxBursts)
        std::abort();

    EmissionState state;
    state.Reset(7);
    const float steps[][2] = {{0.0f, 0.5f}, {0.5f, 4.99f}, {4.9f, 0.1f}, {0.1f, 0.1f}};
    for (const auto& step : steps)
    {
        uint32_t continuous = 0;
        const uint32_t n =
            EmissionModule::EmitOverTime(state, continuous, emission, step[0], step[1], 5.0f, kLimit);
        const uint32_t d = EmissionModule::EmitOverDistance(state, emission, Vector3f(1.0f, 2.0f, 3.0f),
                                                            step[1], 0.5f, 5.0f, kLimit);
        if (n > kLimit || d > kLimit || continuous > n ||
            !(state.accumulator >= 0.0f && state.accumulator < 1.0f))
            std::abort();
    }

    ParticleSystemSettings settings;
    ParticleArrays particles;
    particles.SetUses3DSize(true);
    particles.SetUses3DRotation(true);
    particles.Reserve(32);
    particles.Resize(8);
    EmissionBatch batch;
    batch.time = 1.0f;
    batch.count = 6;
    batch.spreadCount = 3;
    batch.spacing = 0.1f;
    size_t count = 0;
    initial.StartParticles(settings, particles, Matrix4x4f::identity, Vector3f(0.0f, 0.0f, 0.0f), batch,
                           count);
    if (count > batch.count)
        std::abort();
    for (size_t i = 0; i < count; ++i)
        if (!(particles.invStartLifetime[i] <= 1.0f / kMinStartLifetime) || particles.size[0][i] < 0.0f)
            std::abort();
    initial.StartParticlesDirect(settings, particles, Matrix4x4f::identity, 1.0f, 5);
    return 0;
}
