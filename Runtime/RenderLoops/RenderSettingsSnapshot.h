#pragma once
// RenderSettingsSnapshot: what a loop run reads of the render and lightmap settings, captured once
// at its start so that its chunks need not read the settings: the ambient probe (27 floats), the
// lightmaps mode and the scene's light probes. Flags bit 0: the probes have baked data; bit 1: and
// tetrahedra as well.
//
// ApplyObjectLightProbes gives an object its SH: the snapshot's ambient probe when it is not lit by
// probes, else the probes blended over its cell (all zero outside every cell); written only when it
// differs from the chunk's current SH.
//
// Thread rules: captured on the main thread; read-only afterwards, by every chunk.
#include <cstdint>
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"

class LightmapSettings;
class LightProbes;
class RenderSettings;
struct RenderNodeProbeData;

struct RenderSettingsSnapshot
{
    float ambientProbe[27] = {};
    int32_t lightmapsMode = 0;
    LightProbeSource probes;
    uint8_t flags = 0;
};
// Any of the three may be null (their part stays zero).
void CaptureRenderSettingsSnapshot(RenderSettingsSnapshot& snapshot, const LightmapSettings* lightmaps,
                                   const RenderSettings* settings, const LightProbes* probes);
// The probes of the record's cell blended by its weights; zero for a cell out of range.
void InterpolateLightProbeSH(const RenderSettingsSnapshot& snapshot, const RenderNodeProbeData& record,
                             float out[27]);
// True when the SH was written.
bool ApplyObjectLightProbes(LightProbeSHState& state, RenderNodeBatcher& batcher,
                            const RenderSettingsSnapshot& snapshot, const RenderNode& node, bool litByProbes);
