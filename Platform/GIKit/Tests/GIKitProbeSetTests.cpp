// The kit's probe sets: the "rpc" payload read back and refused when malformed, the projection of
// a system's radiance and the environment through the weights after an update, and precomputed
// weights that integrate the spherical harmonics over the open sky or a closed box.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/ScenePrecompute.h"
#include "Platform/GIKit/UpdateManager.h"

namespace
{
struct ProbeMessages
{
    std::vector<std::string> messages;
    ProbeMessages() { gikit::SetMessageHook([this](const std::string& m) { messages.push_back(m); }); }
    ~ProbeMessages() { gikit::SetMessageHook(nullptr); }
};

// The integral of Y00 over the sphere: sqrt(4 pi).
constexpr float kY00Integral = 3.5449077f;

std::unique_ptr<gikit::RadProbeSetCore> ReadCore(const std::vector<uint8_t>& bytes)
{
    gikit::MemoryStream stream(bytes);
    return gikit::ReadRadProbeSetCore(stream, 0);
}

TEST(GIKitProbeSets, PayloadReadsBackAndMalformedOnesAreRefused)
{
    gikit::ProbeSetSolveData data;
    data.probeCount = 2;
    data.clusterCount = 1;
    data.system.bytes[3] = 7;
    for (uint32_t i = 0; i < 2 * 9 * 2; ++i)
        data.weights.push_back(float(i));
    auto core = ReadCore(gikit::EncodeRadProbeSetCore(data));
    ASSERT_NE(core, nullptr);
    gikit::ProbeSetSolveData parsed;
    ASSERT_TRUE(gikit::ParseProbeSetSolveData(*core, parsed));
    EXPECT_EQ(parsed.probeCount, 2u);
    EXPECT_EQ(parsed.system.bytes[3], 7);
    EXPECT_EQ(parsed.weights, data.weights);

    struct Case
    {
        const char* name;
        size_t offset; // byte of the payload to overwrite with 0xff 0xff 0xff 0x7f
        size_t truncateTo;
    };
    const Case cases[] = {{"coefficient count", 0, 0}, {"probe count", 4, 0}, {"cluster count", 8, 0},
                          {"short header", SIZE_MAX, 20}, {"weights cut short", SIZE_MAX, 28 + 10}};
    for (const Case& c : cases)
    {
        gikit::RadProbeSetCore damaged = *core;
        if (c.offset != SIZE_MAX)
        {
            const uint8_t big[4] = {0xff, 0xff, 0xff, 0x7f};
            std::copy(big, big + 4, damaged.payload.begin() + long(c.offset));
        }
        if (c.truncateTo != 0)
            damaged.payload.resize(c.truncateTo);
        ProbeMessages messages;
        gikit::ProbeSetSolveData out;
        EXPECT_FALSE(gikit::ParseProbeSetSolveData(damaged, out)) << c.name;
        ASSERT_EQ(messages.messages.size(), 1u) << c.name;
        EXPECT_EQ(messages.messages[0].rfind("RadProbeSetCore", 0), 0u) << c.name;
    }
}

TEST(GIKitProbeSets, UpdateProjectsTheSystemAndTheEnvironment)
{
    gikit::UpdateManager manager{gikit::UpdateManagerProperties{}};
    gikit::Guid systemId;
    systemId.bytes[0] = 1;
    gikit::SystemSolveData system;
    system.clusterCount = 1;
    system.normals = {0, 1, 0};
    system.skyVisibility = {0};
    system.lightVisibility = {0};
    system.formFactors = {0};
    system.albedoWidth = system.outputWidth = 1;
    system.albedoHeight = system.outputHeight = 1;
    system.outputTexelClusters = {0};
    system.albedoTexelClusters = {0};
    gikit::CpuSystem* cpu = manager.CreateSystem(0);
    cpu->SetData(systemId, system);
    const float emission[3] = {2.0f, 4.0f, 6.0f};
    ASSERT_TRUE(cpu->SetEmissiveBuffer(emission, 1));
    manager.AddSystem(cpu);
    gikit::IGpuTexture* none[2] = {nullptr, nullptr};
    manager.AllocateSolutionSpace(systemId, none);

    gikit::ProbeSetSolveData probes;
    probes.probeCount = 1;
    probes.clusterCount = 1;
    probes.system = systemId;
    probes.weights.assign(9 * 2, 0.0f);
    probes.weights[0 * 2 + 0] = 0.5f; // coefficient 0: half the cluster
    probes.weights[0 * 2 + 1] = 1.0f; //   and the environment
    probes.weights[3 * 2 + 1] = -2.0f; // coefficient 3: the environment only
    gikit::Guid probeId;
    probeId.bytes[0] = 2;
    manager.AddProbeSet(probeId, probes);
    const float sky[3] = {0.1f, 0.2f, 0.3f};
    manager.SetEnvironment(sky);
    manager.Update();
    const gikit::ProbeSet* set = manager.FindProbeSet(probeId);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetOutput().size(), 27u);
    for (int ch = 0; ch < 3; ++ch)
    {
        EXPECT_FLOAT_EQ(set->GetOutput()[size_t(ch) * 9 + 0], 0.5f * emission[ch] + sky[ch]) << ch;
        EXPECT_FLOAT_EQ(set->GetOutput()[size_t(ch) * 9 + 3], -2.0f * sky[ch]) << ch;
        EXPECT_FLOAT_EQ(set->GetOutput()[size_t(ch) * 9 + 8], 0.0f) << ch;
    }
    manager.RemoveProbeSet(probeId);
    EXPECT_EQ(manager.FindProbeSet(probeId), nullptr);
}

TEST(GIKitProbeSets, PrecomputedWeightsIntegrateTheHarmonics)
{
    gikit::Guid system;
    // Open space: everything is environment; only the constant harmonic integrates to non-zero.
    const gikit::ProbeSetSolveData open = gikit::PrecomputeProbes({}, {0, 0, 0}, system);
    ASSERT_EQ(open.weights.size(), 9u);
    EXPECT_NEAR(open.weights[0], kY00Integral, 1e-3f);
    for (int k = 1; k < 9; ++k)
        EXPECT_NEAR(open.weights[size_t(k)], 0.0f, 2e-2f) << k;

    // Inside a closed unit box: no environment, and the six faces share the constant harmonic.
    const std::vector<gikit::SceneQuad> box = {
        {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
    const gikit::ProbeSetSolveData inside = gikit::PrecomputeProbes(box, {0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f}, system);
    ASSERT_EQ(inside.probeCount, 2u);
    for (uint32_t p = 0; p < 2; ++p)
    {
        const float* k0 = &inside.weights[size_t(p) * 9 * 7];
        float total = 0.0f;
        for (int face = 0; face < 6; ++face)
            total += k0[face];
        EXPECT_NEAR(total, kY00Integral, 1e-3f) << p;
        EXPECT_EQ(k0[6], 0.0f) << p;
    }
    // The probe near the floor sees the floor under a larger solid angle than the centred one.
    EXPECT_GT(inside.weights[9 * 7 + 0], inside.weights[0]);
}
} // namespace
