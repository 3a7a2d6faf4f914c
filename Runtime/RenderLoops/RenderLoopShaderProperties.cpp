/*
 * Turns per-object lighting data (light probes, probe volumes, reflection probes, lightmap
 * scale-offsets) into built-in shader values and writes them to the device or to a batcher's
 * per-draw values. Probe coefficients go from GetProbeSH through the weighted sum of
 * InterpolateProbeSH to the seven vectors of ComputeSHConstants. The SH, volume and lightmap
 * states mirror what was last written, so a repeated value costs no write and no broken batch.
 * InitSHState and ResetProbeVolumeState have to run before the first apply, so that state and
 * device agree. When a per-draw value changes, the pending batch is flushed first, unless its
 * instances carry the value themselves.
 */
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"

// Indexed by RenderLoopPropertyName, so the order here must follow that enum. A text left out
// would shift the later names and leave a null pointer at the end.
const char* const kRenderLoopPropertyNameTexts[kRLPropertyNameCount] = {
    "_LightPos",
    "_LightDir",
    "_LightColor",
    "_LightTexture0",
    "_LightBuffer",
    "_LightAsQuad",
    "_StencilNonBackground",
    "_ShadowMapTexture",
    "_CameraDepthTexture",
    "_CameraNormalsTexture",
    "_LastCameraDepthTexture",
    "_LastCameraNormalsTexture",
    "_CameraReflectionsTexture",
    "_CameraGBufferTexture0",
    "_CameraGBufferTexture1",
    "_CameraGBufferTexture2",
    "_CameraGBufferTexture3",
    "_SrcBlend",
    "_DstBlend",
    "_HasLastPositionData",
    "_ForceNoMotion",
    "_PreviousM",
    "_PreviousVP",
    "_NonJitteredVP",
    "_MotionVectorDepthBias",
    "_CameraMotionVectorsTexture",
};

const char* const kSHConstantNames[7] = {"vexel_SHAr", "vexel_SHAg", "vexel_SHAb", "vexel_SHBr",
                                         "vexel_SHBg", "vexel_SHBb", "vexel_SHC"};

namespace
{
// Default names until InitRenderLoopPropertyNames has run; lookups before that return those
// defaults.
FastPropertyName s_PropertyNames[kRLPropertyNameCount];
} // namespace

void InitRenderLoopPropertyNames()
{
    for (int i = 0; i < kRLPropertyNameCount; ++i)
        s_PropertyNames[i] = FastPropertyName(kRenderLoopPropertyNameTexts[i]);
}

FastPropertyName GetRenderLoopPropertyName(RenderLoopPropertyName which)
{
    // A value outside the table gives a default name instead of reading past the array.
    return which >= 0 && which < kRLPropertyNameCount ? s_PropertyNames[which] : FastPropertyName();
}

// ---- Light probes

void InitProbeInterpolation(int32_t hint, ProbeInterpolation& result)
{
    result = ProbeInterpolation();
    // The hint is kept as the starting cell, while the rest of the result goes back to its
    // defaults.
    result.tetrahedron = hint;
}

// Adds two sources: the baked coefficients and a second set times secondScale. Each is
// range-checked on its own, so a probe missing from one still gets the other, and one missing from
// both gives zeros. With baked 0.2, second 0.4 and scale 0.5, a coefficient becomes 0.4.
void GetProbeSH(const LightProbeSource& probes, int32_t probeIndex, float out[27])
{
    if (probeIndex >= 0 && probeIndex < probes.bakedCount && probes.baked != nullptr)
        std::memcpy(out, probes.baked[probeIndex].sh, sizeof(float) * 27);
    else
        std::memset(out, 0, sizeof(float) * 27);
    if (probeIndex >= 0 && probeIndex < probes.secondCount && probes.second != nullptr)
        for (int i = 0; i < 27; ++i)
            out[i] += probes.second[probeIndex].sh[i] * probes.secondScale;
}

// An entry holds the occlusion of a single baked light. Any other light, a negative light index or
// missing data reads as 1, meaning unoccluded.
float GetProbeLightOcclusion(const LightProbeSource& probes, int32_t probeIndex, int32_t bakedLightIndex)
{
    if (probes.occlusion == nullptr || probeIndex < 0 || probeIndex >= probes.occlusionCount ||
        bakedLightIndex < 0)
        return 1.0f;
    const LightProbeOcclusionEntry& entry = probes.occlusion[probeIndex];
    return entry.bakedLightIndex == bakedLightIndex ? entry.occlusion : 1.0f;
}

float GetInterpolatedLightOcclusion(const LightProbeSource& probes, const ProbeInterpolation& result,
                                    int32_t bakedLightIndex)
{
    if (probes.occlusion == nullptr || probes.occlusionCount == 0 || result.tetrahedron < 0 ||
        result.tetrahedron >= probes.tetrahedronCount || probes.tetrahedra == nullptr)
        return 1.0f;
    const Tetrahedron& cell = probes.tetrahedra[result.tetrahedron];
    // A negative fourth index marks a cell with three corners, so the fourth weight must not be
    // used, nor that index looked up.
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    float sum = 0.0f;
    for (int i = 0; i < corners; ++i)
    {
        const int32_t probe = cell.indices[i];
        // A corner without an entry for this light counts as fully lit but still adds its weight.
        // With four weights of 0.25, one matching corner at occlusion 0 and three without a match,
        // the result is 0.75.
        float occlusion = 1.0f;
        if (probe >= 0 && probe < probes.occlusionCount &&
            probes.occlusion[probe].bakedLightIndex == bakedLightIndex)
            occlusion = probes.occlusion[probe].occlusion;
        sum += result.weights[i] * occlusion;
    }
    return sum;
}

void InterpolateProbeSH(const LightProbeSource& probes, const ProbeInterpolation& result, float out[27])
{
    // Cleared before the checks, so an invalid cell yields zeros rather than leaving the caller's
    // array unset. The loop below also adds into it.
    std::memset(out, 0, sizeof(float) * 27);
    if (result.tetrahedron < 0 || result.tetrahedron >= probes.tetrahedronCount ||
        probes.tetrahedra == nullptr)
        return;
    const Tetrahedron& cell = probes.tetrahedra[result.tetrahedron];
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    float sh[27];
    for (int i = 0; i < corners; ++i)
    {
        GetProbeSH(probes, cell.indices[i], sh);
        for (int k = 0; k < 27; ++k)
            out[k] += result.weights[i] * sh[k];
    }
}

// ---- SH constants

void ComputeSHConstants(const float sh[27], Vector4f out[7])
{
    // The input holds nine coefficients per colour channel, red first, so channel c starts at c *
    // 9. The first vector takes the linear terms and the constant, the second takes four quadratic
    // terms. The k[6] basis has the form 3z² - 1: its z² part is scaled by 3 and its -1 is folded
    // into the constant. With k[0] = 1.0 and k[6] = 0.2, the constant becomes 0.8 and the z²
    // factor 0.6.
    for (int c = 0; c < 3; ++c)
    {
        const float* k = sh + c * 9;
        out[c] = Vector4f(k[3], k[1], k[2], k[0] - k[6]);
        out[3 + c] = Vector4f(k[4], k[5], 3.0f * k[6], k[7]);
    }
    // The ninth coefficient of each channel (indices 8, 17 and 26) shares one last vector.
    out[6] = Vector4f(sh[8], sh[17], sh[26], 1.0f);
}

void SetSHToDevice(GfxDevice& device, const float sh[27])
{
    Vector4f values[7];
    ComputeSHConstants(sh, values);
    for (int i = 0; i < 7; ++i)
        SetBuiltinVectorByName(device, kSHConstantNames[i], values[i]);
}

void SetSHToDrawProperties(RenderNodeBatcher& batcher, const float sh[27])
{
    Vector4f values[7];
    ComputeSHConstants(sh, values);
    // Handed to the batcher before asking whether instances carry it, so the next instance has its
    // values in both cases.
    batcher.SetInstanceSH(values);
    if (batcher.InstancesCarrySH())
    {
        // The pending instances keep theirs in the run; the device holds the latest for what
        // follows the run.
        if (GfxDevice* device = batcher.GetDevice())
            for (int i = 0; i < 7; ++i)
                SetBuiltinVectorByName(*device, kSHConstantNames[i], values[i]);
        return;
    }
    // Draws already pending were gathered under the old values, so they must go out before the new
    // ones are set.
    batcher.Flush();
    for (int i = 0; i < 7; ++i)
        batcher.SetBuiltinVector(kSHConstantNames[i], values[i]);
}

void InitSHState(LightProbeSHState& state, GfxDevice& device)
{
    // Zeros go into both the state and the device; otherwise ApplySH would skip an object with
    // all-zero coefficients while the device still held something else.
    std::memset(state.current, 0, sizeof(state.current));
    state.writes = 0;
    SetSHToDevice(device, state.current);
}

bool ApplySH(LightProbeSHState& state, RenderNodeBatcher& batcher, const float sh[27])
{
    // This is a comparison of bytes, not of numbers: 0.0 against -0.0 counts as a change and costs
    // one extra write, which is harmless.
    if (std::memcmp(state.current, sh, sizeof(state.current)) == 0)
        return false;
    std::memcpy(state.current, sh, sizeof(state.current));
    SetSHToDrawProperties(batcher, sh);
    ++state.writes;
    return true;
}

// ---- Probe volumes

void MakeDefaultProbeVolumeRecord(LightProbeProxyVolumeRecord& record)
{
    // Infinite extents make the volume unbounded. It is written with its size switched off, so the
    // inverse size stays (1, 1, 1) and is not computed from infinity.
    const float infinity = std::numeric_limits<float>::infinity();
    record.texture = GetDefaultTextureID(3);
    record.parameter = 1.0f;
    record.centre = Vector3f(0, 0, 0);
    record.extents = Vector3f(infinity, infinity, infinity);
    record.worldToObject = Matrix4x4f::identity;
    record.flag = true;
}

namespace
{
constexpr int32_t kVolumeTextureDimension = 3;

// Writes through `vector`, `matrix` and `texture` (the device, or the device and the per-draw sheet).
template <typename Vector, typename Matrix, typename Texture>
void WriteProbeVolume(const LightProbeProxyVolumeRecord& record, bool enabled, bool withSize, Vector vector,
                      Matrix matrix, Texture texture)
{
    const Vector3f& c = record.centre;
    const Vector3f& e = record.extents;
    // The minimum corner is centre minus extents. Extents are half sizes, so the inverse of the
    // full size is 0.5 / e: centre (0, 0, 0) and extents (2, 1, 4) give a minimum of (-2, -1, -4)
    // and an inverse of (0.25, 0.5, 0.125).
    vector("vexel_ProbeVolumeMin", Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 0.0f));
    const float squared = e.x * e.x + e.y * e.y + e.z * e.z;
    // The squared length is compared with a squared threshold, which saves a square root. A volume
    // shrunk to almost a point gets ones instead of a division by nearly zero.
    const bool size = withSize && enabled && squared > 1e-5f * 1e-5f;
    vector("vexel_ProbeVolumeSizeInv",
           size ? Vector4f(0.5f / e.x, 0.5f / e.y, 0.5f / e.z, 0.0f) : Vector4f(1, 1, 1, 0));
    matrix("vexel_ProbeVolumeWorldToObject", record.worldToObject);
    vector("vexel_ProbeVolumeParams",
           Vector4f(enabled ? 1.0f : 0.0f, record.flag ? 1.0f : 0.0f, record.parameter, 0.0f));
    texture("vexel_ProbeVolumeSH", record.texture);
}

void WriteProbeVolume(GfxDevice& device, const LightProbeProxyVolumeRecord& record, bool enabled, bool withSize)
{
    WriteProbeVolume(
        record, enabled, withSize,
        [&](const char* name, const Vector4f& value) { SetBuiltinVectorByName(device, name, value); },
        [&](const char* name, const Matrix4x4f& value) { SetBuiltinMatrixByName(device, name, value); },
        [&](const char* name, int32_t textureID) {
            int32_t index = 0;
            // A name missing from the built-in texture table is skipped, so index 0 is not
            // overwritten by mistake.
            if (!FindBuiltinTextureParam(name, &index))
                return;
            BuiltinTextureRecord& slot = device.GetBuiltinParamValues().textures[index];
            // Resetting the record first keeps fields of the previously bound texture from
            // surviving beside the new id and dimension.
            slot = BuiltinTextureRecord();
            slot.values[0] = textureID;
            slot.values[1] = kVolumeTextureDimension;
        });
}

void WriteProbeVolume(RenderNodeBatcher& batcher, const LightProbeProxyVolumeRecord& record, bool enabled,
                      bool withSize)
{
    // One flush covers the whole set of values, so the pending draws see the old volume complete
    // and later ones the new.
    batcher.Flush();
    WriteProbeVolume(
        record, enabled, withSize,
        [&](const char* name, const Vector4f& value) { batcher.SetBuiltinVector(name, value); },
        [&](const char* name, const Matrix4x4f& value) { batcher.SetBuiltinMatrix(name, value); },
        [&](const char* name, int32_t textureID) {
            batcher.SetBuiltinTexture(name, textureID, kVolumeTextureDimension);
        });
}
} // namespace

void SetObjectProbeVolume(GfxDevice& device, const LightProbeProxyVolumeRecord& record, bool enabled)
{
    WriteProbeVolume(device, record, enabled, true);
}

void SetObjectProbeVolume(RenderNodeBatcher& batcher, const LightProbeProxyVolumeRecord& record, bool enabled)
{
    WriteProbeVolume(batcher, record, enabled, true);
}

void ResetProbeVolumeGlobals(GfxDevice& device)
{
    LightProbeProxyVolumeRecord record;
    MakeDefaultProbeVolumeRecord(record);
    WriteProbeVolume(device, record, false, false);
}

// State and device are reset together; resetting one alone would make the next index comparison
// skip a write that is needed, or repeat one.
void ResetProbeVolumeState(ProbeVolumeState& state, GfxDevice& device)
{
    state = ProbeVolumeState();
    ResetProbeVolumeGlobals(device);
}

bool ApplyObjectProbeVolume(ProbeVolumeState& state, RenderNodeBatcher& batcher,
                            const LightProbeProxyVolumeRenderData& volumes, const RenderNode& node)
{
    // The usage is a two-bit field packed into the renderer flags; it and the node's own index
    // together decide which volume applies.
    const uint32_t usage =
        (node.rendererFlags >> BaseRenderer::kLightProbeUsageShift) & BaseRenderer::kTwoBitMask;
    const int32_t index = volumes.FindVolumeIndex(usage, node.lightProbeProxyVolumeIndex);
    if (index == state.current)
        return false;
    LightProbeProxyVolumeRecord record;
    // A negative index, or a record that can't be copied, falls back to the disabled default
    // volume.
    if (index >= 0 && volumes.CopyRecord(index, record))
        WriteProbeVolume(batcher, record, true, true);
    else
    {
        MakeDefaultProbeVolumeRecord(record);
        WriteProbeVolume(batcher, record, false, false);
    }
    // The index is remembered even after the fallback, so following nodes with the same index
    // neither retry the copy nor break the batch.
    state.current = index;
    ++state.writes;
    return true;
}

// ---- Reflection probes

void SetReflectionProbeDrawValues(RenderNodeBatcher& batcher, const ProbeBlendData& blend)
{
    static const char* const kVectors[8] = {
        "vexel_SpecCube0_HDR",  "vexel_SpecCube0_BoxMax", "vexel_SpecCube0_BoxMin", "vexel_SpecCube0_ProbePosition",
        "vexel_SpecCube1_HDR",  "vexel_SpecCube1_BoxMax", "vexel_SpecCube1_BoxMin", "vexel_SpecCube1_ProbePosition"};
    static const char* const kTextures[2] = {"vexel_SpecCube0", "vexel_SpecCube1"};
    // The flush comes before ApplyReflectionProbes, which changes the device's values while draws
    // may still be pending. Without a device, flushing is all that happens.
    batcher.Flush();
    GfxDevice* device = batcher.GetDevice();
    if (device == nullptr)
        return;
    ApplyReflectionProbes(*device, blend);
    // The values are computed once, on the device, then read back by name and copied into the
    // per-draw values, so both hold the same probes. Names the device does not know are skipped.
    const BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const char* name : kVectors)
    {
        int32_t index = 0;
        if (FindBuiltinVectorParam(name, &index))
            batcher.SetBuiltinVector(name, values.vectors[index]);
    }
    for (const char* name : kTextures)
    {
        int32_t index = 0;
        if (FindBuiltinTextureParam(name, &index))
            batcher.SetBuiltinTexture(name, values.textures[index].values[0], values.textures[index].values[1]);
    }
}

// ---- Lightmap scale-offset

bool SetObjectLightmapST(LightmapSTState& state, RenderNodeBatcher& batcher, const RenderNode& node)
{
    // Indices from 0xFFFE up mean no lightmap. Both must say so: a baked index of 0xFFFF with a
    // real-time index of 3 still counts as lightmapped.
    const bool noLightmap = node.lightmapIndex >= 0xFFFE && node.lightmapIndexDynamic >= 0xFFFE;
    if (batcher.InstancesCarryLightmapST())
    {
        // The run's instances take their nodes' own values; the device holds the latest for what
        // follows the run.
        Vector4f st, stDynamic;
        GetNodeLightmapST(node, st, stDynamic);
        if (GfxDevice* device = batcher.GetDevice())
        {
            SetBuiltinVectorByName(*device, "vexel_LightmapST", st);
            SetBuiltinVectorByName(*device, "vexel_DynamicLightmapST", stDynamic);
        }
        // The state is updated although nothing is flushed. The answer is false and the write
        // count stays put, because the pending run was not broken.
        state.defaultsWritten = noLightmap || node.subMeshCount != 0;
        state.nodeValuesWritten = !state.defaultsWritten;
        state.st = st;
        state.stDynamic = stDynamic;
        return false;
    }
    // Nodes with a nonzero subMeshCount take the identity (scale 1, offset 0) even when they have
    // a lightmap, so a run of them shares one write.
    if (noLightmap || node.subMeshCount != 0)
    {
        if (state.defaultsWritten)
            return false;
        batcher.Flush();
        batcher.SetBuiltinVector("vexel_LightmapST", Vector4f(1, 1, 0, 0));
        batcher.SetBuiltinVector("vexel_DynamicLightmapST", Vector4f(1, 1, 0, 0));
        state.defaultsWritten = true;
        state.nodeValuesWritten = false;
        ++state.writes;
        return true;
    }
    // Skipping needs both vectors unchanged and the node values, not the defaults, to be the last
    // ones written. Otherwise a node following an unlit one would keep the identity.
    if (!state.defaultsWritten && state.nodeValuesWritten && state.st == node.lightmapST &&
        state.stDynamic == node.lightmapSTDynamic)
        return false;
    state.defaultsWritten = false;
    state.nodeValuesWritten = true;
    state.st = node.lightmapST;
    state.stDynamic = node.lightmapSTDynamic;
    // Pending draws still rely on the previous scale and offset, so they are submitted before
    // either vector changes.
    batcher.Flush();
    batcher.SetBuiltinVector("vexel_LightmapST", node.lightmapST);
    batcher.SetBuiltinVector("vexel_DynamicLightmapST", node.lightmapSTDynamic);
    ++state.writes;
    return true;
}
