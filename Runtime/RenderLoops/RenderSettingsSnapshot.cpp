/*
 * Gathers the settings values a render loop needs, then uses them to give objects their SH. The
 * ambient probe and lightmaps mode are copied by value, while the probe data is kept as pointers,
 * so the light probes must stay alive and unchanged as long as the snapshot is read. Per object,
 * 27 floats are copied or blended and passed to ApplySH.
 */
#include "Runtime/RenderLoops/RenderSettingsSnapshot.h"
#include <cstring>
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

void CaptureRenderSettingsSnapshot(RenderSettingsSnapshot& snapshot, const LightmapSettings* lightmaps,
                                   const RenderSettings* settings, const LightProbes* probes)
{
    // Resetting first keeps a reused snapshot from holding earlier probe pointers or flags when an
    // input is null.
    snapshot = RenderSettingsSnapshot();
    if (settings != nullptr)
        std::memcpy(snapshot.ambientProbe, settings->GetRuntimeAmbientProbe().sh,
                    sizeof(snapshot.ambientProbe));
    if (lightmaps != nullptr)
        snapshot.lightmapsMode = lightmaps->GetLightmapsMode();
    const SphericalHarmonicsL2* coefficients = probes != nullptr ? probes->GetCoefficients() : nullptr;
    // Non-null coefficients imply non-null probes, so the count may be read here.
    if (coefficients == nullptr || probes->GetProbeCount() == 0)
        return;
    const LightProbeData& data = probes->GetData();
    snapshot.probes.baked = coefficients;
    snapshot.probes.bakedCount = probes->GetProbeCount();
    snapshot.probes.tetrahedra = data.tetrahedra.data();
    snapshot.probes.tetrahedronCount = data.GetTetrahedronCount();
    // Gives 3 with tetrahedra and 1 without; the early return above leaves 0.
    snapshot.flags = uint8_t(1 | (data.GetTetrahedronCount() > 0 ? 2 : 0));
}

void InterpolateLightProbeSH(const RenderSettingsSnapshot& snapshot, const RenderNodeProbeData& record,
                             float out[27])
{
    ProbeInterpolation interpolation;
    // The record's weights must be copied after this call, since it initializes the same struct.
    InitProbeInterpolation(record.tetrahedronIndex, interpolation);
    for (int i = 0; i < 4; ++i)
        interpolation.weights[i] = record.weights[i];
    InterpolateProbeSH(snapshot.probes, interpolation, out);
}

bool ApplyObjectLightProbes(LightProbeSHState& state, RenderNodeBatcher& batcher,
                            const RenderSettingsSnapshot& snapshot, const RenderNode& node, bool litByProbes)
{
    float sh[27];
    if (!litByProbes)
        std::memcpy(sh, snapshot.ambientProbe, sizeof(sh));
    else
        InterpolateLightProbeSH(snapshot, node.probeData, sh);
    return ApplySH(state, batcher, sh);
}
