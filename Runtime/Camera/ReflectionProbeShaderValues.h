#pragma once
// The per-object reflection shader values of the render loops: the node's ProbeBlendData
// (GetNodeReflectionProbes against the camera's copy of the probe data) becomes the device's
// built-in cube textures "vexel_SpecCube0" and "vexel_SpecCube1" and the eight built-in vectors:
//
//   "vexel_SpecCube0_HDR"            entry 0's decode values
//   "vexel_SpecCube0_BoxMax"         (entry 0's box max, 1)
//   "vexel_SpecCube0_BoxMin"         (entry 0's box min, blend factor)
//   "vexel_SpecCube0_ProbePosition"  (entry 0's probe position, its box projection)
//   "vexel_SpecCube1_*"              the same of entry 1, with BoxMin.w = 1
//
// A loop resets the state once per run and then sets a node's values only when they differ from
// the last ones written.
//
// Thread rules: one state per drawing thread; the probe data is only read.
#include "Runtime/Graphics/ReflectionProbeData.h"

class GfxDevice;
struct BuiltinShaderParamValues;
struct RenderNode;

struct ReflectionProbeState
{
    // The values last written (all zero after a reset: no probe).
    ProbeBlendData current;
};

// The eight built-in vectors of the record.
void SetReflectionProbeBuiltins(BuiltinShaderParamValues& values, const ProbeBlendData& blend);
// The vectors and the two cube textures (a texture id of 0 leaves the slot without a texture).
void ApplyReflectionProbes(GfxDevice& device, const ProbeBlendData& blend);
// Writes the all-zero record and makes it current.
void ResetReflectionProbes(ReflectionProbeState& state, GfxDevice& device);
// The node's record from the data; applied when it differs from the current one. True when
// written.
bool SetupObjectReflectionProbes(ReflectionProbeState& state, GfxDevice& device,
                                 const ReflectionProbeData& data, const RenderNode& node);
