/*
 * Writes a node's blend of two reflection probes into the device's built-in vectors and cube
 * texture slots, and skips the write when that blend is already current.
 * SetupObjectReflectionProbes looks the blend up and compares it with the state's record; a
 * different one goes through ApplyReflectionProbes, which sets the vectors first and then the
 * textures. The comparison holds only while the state matches the device, so a reset must come
 * before the first node of a run.
 */
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"

namespace
{
constexpr int32_t kCubeDimension = 4;

struct ProbeBuiltinIndices
{
    int32_t hdr = -1, boxMax = -1, boxMin = -1, position = -1, texture = -1;
};

// The built-in indices of entry k; false before the built-in tables exist.
bool GetProbeBuiltinIndices(int k, ProbeBuiltinIndices& out)
{
    static const char* const kNames[2][5] = {
        {"vexel_SpecCube0_HDR", "vexel_SpecCube0_BoxMax", "vexel_SpecCube0_BoxMin",
         "vexel_SpecCube0_ProbePosition", "vexel_SpecCube0"},
        {"vexel_SpecCube1_HDR", "vexel_SpecCube1_BoxMax", "vexel_SpecCube1_BoxMin",
         "vexel_SpecCube1_ProbePosition", "vexel_SpecCube1"},
    };
    // The chain stops at the first unknown name and leaves the later indices at -1, so callers
    // must not use the struct after a false.
    return FindBuiltinVectorParam(kNames[k][0], &out.hdr) &&
           FindBuiltinVectorParam(kNames[k][1], &out.boxMax) &&
           FindBuiltinVectorParam(kNames[k][2], &out.boxMin) &&
           FindBuiltinVectorParam(kNames[k][3], &out.position) &&
           FindBuiltinTextureParam(kNames[k][4], &out.texture);
}
} // namespace

void SetReflectionProbeBuiltins(BuiltinShaderParamValues& values, const ProbeBlendData& blend)
{
    for (int k = 0; k < 2; ++k)
    {
        ProbeBuiltinIndices index;
        if (!GetProbeBuiltinIndices(k, index))
            return;
        const ProbeBlendEntry& entry = blend.entries[k];
        const Vector3f high = entry.box.GetMax();
        const Vector3f low = entry.box.GetMin();
        values.vectors[index.hdr] = entry.hdrDecode;
        values.vectors[index.boxMax] = Vector4f(high.x, high.y, high.z, 1.0f);
        // The blend factor belongs to the pair and is stored once, with entry 0: a factor of 0.75
        // gives w values of 0.75 and 1.
        values.vectors[index.boxMin] = Vector4f(low.x, low.y, low.z, k == 0 ? blend.blendFactor : 1.0f);
        values.vectors[index.position] =
            Vector4f(entry.position.x, entry.position.y, entry.position.z, entry.boxProjection);
    }
}

void ApplyReflectionProbes(GfxDevice& device, const ProbeBlendData& blend)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    SetReflectionProbeBuiltins(values, blend);
    for (int k = 0; k < 2; ++k)
    {
        ProbeBuiltinIndices index;
        if (!GetProbeBuiltinIndices(k, index))
            return;
        BuiltinTextureRecord& record = values.textures[index.texture];
        // Resetting the whole record first keeps the previous texture's other values from staying
        // behind.
        record = BuiltinTextureRecord();
        record.values[0] = blend.entries[k].textureID;
        record.values[1] = kCubeDimension;
    }
}

void ResetReflectionProbes(ReflectionProbeState& state, GfxDevice& device)
{
    state.current.Clear();
    // Applied without a comparison, because the device may still hold values that this state never
    // recorded.
    ApplyReflectionProbes(device, state.current);
}

bool SetupObjectReflectionProbes(ReflectionProbeState& state, GfxDevice& device,
                                 const ReflectionProbeData& data, const RenderNode& node)
{
    ProbeBlendData blend;
    GetNodeReflectionProbes(data, node, data.defaultBlend, blend);
    // After a reset, nodes with blends A, A, B (A not the cleared record) return true, false,
    // true, so the device is written twice.
    if (blend == state.current)
        return false;
    state.current = blend;
    ApplyReflectionProbes(device, blend);
    return true;
}
