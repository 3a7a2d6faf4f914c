#pragma once
// Instanced drawing: consecutive render nodes that share mesh, sub-mesh and pass are drawn with one
// instanced DrawBuffers. Their world matrices, inverse world matrices, LOD fade values, light-probe
// spherical harmonics and per-instance material properties go into arrays of a property sheet made
// for the batch, which the program reads indexed by the instance id plus vexel_BaseInstanceID.
//
// The per-instance built-in arrays: "vexel_ObjectToWorldArray", "vexel_WorldToObjectArray"
// (matrices), "vexel_LODFadeArray" (floats), the seven spherical-harmonics constants
// "vexel_SHArArray", "vexel_SHAgArray", "vexel_SHAbArray", "vexel_SHBrArray", "vexel_SHBgArray",
// "vexel_SHBbArray", "vexel_SHCArray" and the lightmap scale-offsets "vexel_LightmapSTArray",
// "vexel_DynamicLightmapSTArray" (vectors; element i holds what "vexel_SHAr" ... "vexel_SHC",
// "vexel_LightmapST" and "vexel_DynamicLightmapST" hold for a single draw of instance i).
//
// Thread rules: the thread that renders.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/DynamicArray.h"

class GfxDevice;
struct Vector4f;
struct RenderNode;
class GpuProgramParameters;
class Matrix4x4f;
class SharedMeshData;
class SharedMeshRenderingData;
class ShaderPropertySheet;
struct RenderNodeView;
struct RenderNodeRunEntry;

// Kinds of the layout's property list.
enum InstancedPropertyKind : int32_t
{
    kInstancedPropertyOrdinary = 0,
    kInstancedPropertyFloat = 1,
    kInstancedPropertyVector = 2,
    kInstancedPropertyMatrix = 3,
};

struct InstancedProperty
{
    int32_t nameID;
    int32_t kind;
};

// What a pass reads per instance.
struct InstancingLayout
{
    // The smallest per-instance array of the pass; 0 when the pass is not instanced.
    uint32_t maxInstances = 0;
    bool usesObjectToWorld = false;
    bool usesWorldToObject = false;
    bool usesLODFade = false;
    // Any of the seven spherical-harmonics arrays: all seven are filled.
    bool usesSH = false;
    // Either lightmap scale-offset array: both are filled.
    bool usesLightmapST = false;
    // Sorted by property id: per-instance properties and (kind 0) the pass's ordinary ones.
    dynamic_array<InstancedProperty> properties;
    uint32_t instancedEntryCount = 0;
    uint32_t instanceDataSize = 0;
};

// Built-in instancing names ("VexelDrawCallInfo", "vexel_ObjectToWorldArray",
// "vexel_WorldToObjectArray", "vexel_BaseInstanceID", "vexel_LODFadeArray").
int32_t GetObjectToWorldArrayName();
int32_t GetWorldToObjectArrayName();
int32_t GetBaseInstanceIDName();
int32_t GetLODFadeArrayName();
constexpr int kInstancedSHConstantCount = 7;
// The array name of spherical-harmonics constant i (0 "vexel_SHArArray" ... 6 "vexel_SHCArray").
int32_t GetSHArrayName(int i);
// "vexel_LightmapSTArray" (dynamic false) and "vexel_DynamicLightmapSTArray".
int32_t GetLightmapSTArrayName(bool dynamic);
// A node's lightmap scale-offsets as a single draw gets them: (1, 1, 0, 0) for both when it has no
// lightmap (both indices 0xFFFE or more) or is statically batched, else its own.
void GetNodeLightmapST(const RenderNode& node, Vector4f& st, Vector4f& stDynamic);

void ResetInstancingLayout(InstancingLayout& layout);
// Builds the layout from the instancing constant buffers (kind 1) of the stages' parameters.
void BuildInstancingLayout(InstancingLayout& layout,
                           const GpuProgramParameters* const stageParameters[kShaderStageCount]);
// Whether a per-renderer sheet can be drawn instanced: only non-array float, vector and matrix
// properties, each the layout lists being per-instance of the same kind.
bool IsPropertySheetInstancingCompatible(const InstancingLayout& layout, const ShaderPropertySheet& sheet);
// The LOD fade array element of a fade value: -f up to 0, else min(floor(16 f), 15) / 16.
float EncodeLODFade(float fade);
// The batch's sheet for nodes entries[0 .. count): the matrix arrays, the LOD fade array, the
// spherical-harmonics arrays (instance i from instanceSH[7 i .. 7 i + 7), else the device's
// built-in "vexel_SHAr" ... "vexel_SHC" for every instance), the lightmap scale-offset arrays
// (GetNodeLightmapST) and every per-instance property (from the node's property block, else the
// material sheet, else zero).
void FillInstancedPropertySheet(ShaderPropertySheet& sheet, const InstancingLayout& layout,
                                const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                                uint32_t count, const ShaderPropertySheet* material,
                                const Vector4f* instanceSH = nullptr);
// Draws the nodes instanced: batches of one mesh cut at the layout's maximum, one draw per run of
// one sub-mesh with vexel_BaseInstanceID at its first node's position in the batch plus 0.5.
void DrawInstancedRun(const InstancingLayout& layout, const RenderNodeView& queue,
                      const RenderNodeRunEntry* entries, uint32_t count, uint32_t channelMask,
                      const ShaderPropertySheet* material = nullptr, const Vector4f* instanceSH = nullptr);
// Draws one mesh's sub-mesh once per matrix (the explicit instanced draws of command buffers): the
// same batches, sheets and base instance ids as DrawInstancedRun over nodes at those matrices.
void DrawInstancedMesh(GfxDevice& device, const InstancingLayout& layout, const SharedMeshData& mesh,
                       const SharedMeshRenderingData& rendering, uint32_t subMesh, const Matrix4x4f* matrices,
                       uint32_t count, uint32_t channelMask, const ShaderPropertySheet* material = nullptr);

// Whether the device draws instanced: the capabilities' hasInstancing as of the last device
// creation while the callback is registered (false before).
bool IsInstancingSupported();
// The render device module registers the device-created callback that refreshes the flag at
// start-up and removes it at shutdown.
void RegisterInstancingSupportCallback();
void UnregisterInstancingSupportCallback();
