#pragma once
// The render loops' shader property ids and their small per-object lighting helpers: light-probe
// spherical harmonics (SH) and occlusion, the SH constant layout, light-probe proxy-volume records
// and the per-object lightmap scale-offset.
//
// SH constants, for each channel c with coefficients c0..c8 (SphericalHarmonicsL2 order):
//   "vexel_SHAr" / "vexel_SHAg" / "vexel_SHAb" = (c3, c1, c2, c0 - c6)
//   "vexel_SHBr" / "vexel_SHBg" / "vexel_SHBb" = (c4, c5, 3 c6, c7)
//   "vexel_SHC" = (R8, G8, B8, 1)
//
// Per-object values go to the device's built-in values and to the batcher's per-draw sheet
// (RenderNodeBatcher.h), so that the next draw receives them without its pass being applied again.
//
// Thread rules: InitRenderLoopPropertyNames runs in the module's start before any loop; the ids are
// read-only afterwards. The setters run on the thread that draws one chunk and write its device's
// built-in values and that chunk's batcher.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

class GfxDevice;
class RenderNodeBatcher;
struct ProbeBlendData;
class SphericalHarmonicsL2;
struct RenderNode;
struct Tetrahedron;

// The ids in their start-up order.
enum RenderLoopPropertyName
{
    kRLLightPos,
    kRLLightDir,
    kRLLightColor,
    kRLLightTexture0,
    kRLLightBuffer,
    kRLLightAsQuad,
    kRLStencilNonBackground,
    kRLShadowMapTexture,
    kRLCameraDepthTexture,
    kRLCameraNormalsTexture,
    kRLLastCameraDepthTexture,
    kRLLastCameraNormalsTexture,
    kRLCameraReflectionsTexture,
    kRLCameraGBufferTexture0,
    kRLCameraGBufferTexture1,
    kRLCameraGBufferTexture2,
    kRLCameraGBufferTexture3,
    kRLSrcBlend,
    kRLDstBlend,
    kRLHasLastPositionData,
    kRLForceNoMotion,
    kRLPreviousM,
    kRLPreviousVP,
    kRLNonJitteredVP,
    kRLMotionVectorDepthBias,
    kRLCameraMotionVectorsTexture,
    kRLPropertyNameCount
};
void InitRenderLoopPropertyNames();
// -1 before InitRenderLoopPropertyNames.
FastPropertyName GetRenderLoopPropertyName(RenderLoopPropertyName which);
extern const char* const kRenderLoopPropertyNameTexts[kRLPropertyNameCount];

// What the probe helpers read of a scene's light probes.
struct LightProbeOcclusionEntry
{
    int32_t bakedLightIndex = -1;
    float occlusion = 1.0f;
};
struct LightProbeSource
{
    const Tetrahedron* tetrahedra = nullptr;
    int32_t tetrahedronCount = 0;
    const SphericalHarmonicsL2* baked = nullptr;
    int32_t bakedCount = 0;
    // Added times secondScale where it has the probe.
    const SphericalHarmonicsL2* second = nullptr;
    int32_t secondCount = 0;
    float secondScale = 1.0f;
    // One per probe, or none.
    const LightProbeOcclusionEntry* occlusion = nullptr;
    int32_t occlusionCount = 0;
};
struct ProbeInterpolation
{
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t value = 0;
    int32_t tetrahedron = -1;
};

void InitProbeInterpolation(int32_t hint, ProbeInterpolation& result);
// The probe's SH (all zero outside the baked array) plus the second array's times its scale.
void GetProbeSH(const LightProbeSource& probes, int32_t probeIndex, float out[27]);
// The sum over the cell's 3 (outer cell) or 4 probes of weight x the probe's occlusion of the light
// (1 where the entry names another light); 1 without entries or without a cell in range.
float GetInterpolatedLightOcclusion(const LightProbeSource& probes, const ProbeInterpolation& result,
                                    int32_t bakedLightIndex);
float GetProbeLightOcclusion(const LightProbeSource& probes, int32_t probeIndex, int32_t bakedLightIndex);
// The weighted SH of the cell's probes (zero for a cell out of range); an outer cell has three.
void InterpolateProbeSH(const LightProbeSource& probes, const ProbeInterpolation& result, float out[27]);

// The seven constants of the layout above.
void ComputeSHConstants(const float sh[27], Vector4f out[7]);
extern const char* const kSHConstantNames[7];
void SetSHToDevice(GfxDevice& device, const float sh[27]);
// The device's built-in values and the per-draw sheet. Flushes the batcher's pending draws first,
// so that they keep the values they were added with, unless the batcher's instanced run carries
// the SH per instance: then the following draws' instances take it and the run goes on.
void SetSHToDrawProperties(RenderNodeBatcher& batcher, const float sh[27]);

// The SH last written by one chunk.
struct LightProbeSHState
{
    float current[27] = {};
    // Writes that changed the SH.
    int32_t writes = 0;
};
// Zero SH, written to the device.
void InitSHState(LightProbeSHState& state, GfxDevice& device);
// Writes the SH when it differs from the current one (all 27 values compared exactly); true when
// written.
bool ApplySH(LightProbeSHState& state, RenderNodeBatcher& batcher, const float sh[27]);

// The default 3D texture, parameter 1, centre 0, extents +infinity, identity, flag set.
void MakeDefaultProbeVolumeRecord(LightProbeProxyVolumeRecord& record);
// "vexel_ProbeVolumeMin", "vexel_ProbeVolumeSizeInv" (1, 1, 1 for zero extents or when disabled),
// "vexel_ProbeVolumeWorldToObject", "vexel_ProbeVolumeParams" and the texture "vexel_ProbeVolumeSH".
void SetObjectProbeVolume(GfxDevice& device, const LightProbeProxyVolumeRecord& record, bool enabled);
// The same values on the device and in the per-draw sheet, after flushing the pending draws.
void SetObjectProbeVolume(RenderNodeBatcher& batcher, const LightProbeProxyVolumeRecord& record, bool enabled);
// The default record as a disabled volume (size-inverse 1, 1, 1).
void ResetProbeVolumeGlobals(GfxDevice& device);

// The proxy volume of one chunk's objects: the record index last written (-1: the default record,
// disabled).
struct ProbeVolumeState
{
    int32_t current = -1;
    int32_t writes = 0;
};
// ResetProbeVolumeGlobals and no volume current.
void ResetProbeVolumeState(ProbeVolumeState& state, GfxDevice& device);
// The node's volume (LightProbeProxyVolumeRenderData::FindVolumeIndex of its light-probe usage
// and volume index) when it differs from the current one: its record enabled, or for -1 the
// default record disabled. True when written.
bool ApplyObjectProbeVolume(ProbeVolumeState& state, RenderNodeBatcher& batcher,
                            const LightProbeProxyVolumeRenderData& volumes, const RenderNode& node);

// The node's reflection probes (ApplyReflectionProbes, Runtime/Camera/ReflectionProbeShaderValues.h)
// after flushing the pending draws: the eight built-in vectors and the cube textures
// "vexel_SpecCube0" and "vexel_SpecCube1" on the device and in the per-draw sheet.
void SetReflectionProbeDrawValues(RenderNodeBatcher& batcher, const ProbeBlendData& blend);

// Per-object lightmap scale-offset of one chunk: a node without lightmaps (or statically batched)
// writes (1, 1, 0, 0) once for a run of such nodes; a lightmapped node writes its own values when
// they differ from the ones written last. True when it wrote (the device and the per-draw sheet,
// after flushing the pending draws). Inside an instanced run with the lightmap scale-offset arrays
// the instances take their nodes' values: only the device is written, and false is answered.
struct LightmapSTState
{
    bool defaultsWritten = false;
    // The lightmapped values written last (valid while defaultsWritten is false and writes > 0).
    bool nodeValuesWritten = false;
    Vector4f st{1, 1, 0, 0};
    Vector4f stDynamic{1, 1, 0, 0};
    int32_t writes = 0;
};
bool SetObjectLightmapST(LightmapSTState& state, RenderNodeBatcher& batcher, const RenderNode& node);
