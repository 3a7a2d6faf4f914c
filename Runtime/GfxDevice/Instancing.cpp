/*
 * Turns a run of render nodes into instanced draw calls. BuildInstancingLayout reads a pass's
 * shader parameters and records which per-instance arrays the pass needs and how many instances
 * the smallest one holds. DrawInstancedRun cuts the run into batches no larger than that, has
 * FillInstancedPropertySheet gather the nodes' values into arrays for each batch, and draws one
 * instanced range per stretch of equal sub-meshes. DrawInstancedMesh sends a plain list of
 * matrices down the same path. The layout must be built before drawing, because a reset one draws
 * nothing. The support flag at the end is separate state, refreshed by a device-creation callback.
 */
#include "Runtime/GfxDevice/Instancing.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// Constant buffers of this kind supply the per-instance arrays; values in buffers of other kinds
// are listed as ordinary properties.
constexpr int32_t kInstancingConstantBufferKind = 1;

// Bytes one instance takes for a property. Whatever is neither float nor vector counts as a
// matrix, ordinary entries included, so callers must keep those out.
uint32_t SizeOfKind(int32_t kind)
{
    return kind == kInstancedPropertyFloat ? 4u : kind == kInstancedPropertyVector ? 16u : 64u;
}

// The kind a per-instance property has in a property sheet. Ordinary entries would come out as
// matrices here, so callers test for them first.
ShaderPropertyKind SheetKindOf(int32_t kind)
{
    return kind == kInstancedPropertyFloat    ? kShaderPropFloat
           : kind == kInstancedPropertyVector ? kShaderPropVector
                                              : kShaderPropMatrix;
}

// Orders by id alone, compared as unsigned, so an id of -1 sorts last. Sorting and FindListed's
// binary search must both use this order.
bool ByName(const InstancedProperty& a, const InstancedProperty& b)
{
    return uint32_t(a.nameID) < uint32_t(b.nameID);
}

// Returns the first entry with the id, or null. The key's kind plays no part, since ByName ignores
// it; callers that care about further entries with the same id walk forward from the result.
const InstancedProperty* FindListed(const InstancingLayout& layout, int32_t nameID)
{
    const InstancedProperty key{nameID, 0};
    const InstancedProperty* end = layout.properties.data() + layout.properties.size();
    const InstancedProperty* found = std::lower_bound(layout.properties.data(), end, key, &ByName);
    return found != end && found->nameID == nameID ? found : nullptr;
}

void AddOrdinary(InstancingLayout& layout, const GpuProgramParameters::ValueParameterList& list)
{
    for (const GpuProgramParameters::ValueParameter& parameter : list.values)
        layout.properties.push_back({parameter.nameID, kInstancedPropertyOrdinary});
}
} // namespace

// Looked up again for each life of the name table: an engine restart numbers names anew.
constinit CachedPropertyName s_ObjectToWorldArray("vexel_ObjectToWorldArray");
constinit CachedPropertyName s_WorldToObjectArray("vexel_WorldToObjectArray");
constinit CachedPropertyName s_BaseInstanceID("vexel_BaseInstanceID");
constinit CachedPropertyName s_LODFadeArray("vexel_LODFadeArray");
constinit CachedPropertyName s_SHArrays[kInstancedSHConstantCount] = {
    CachedPropertyName("vexel_SHArArray"), CachedPropertyName("vexel_SHAgArray"),
    CachedPropertyName("vexel_SHAbArray"), CachedPropertyName("vexel_SHBrArray"),
    CachedPropertyName("vexel_SHBgArray"), CachedPropertyName("vexel_SHBbArray"),
    CachedPropertyName("vexel_SHCArray")};
constinit CachedPropertyName s_LightmapSTArray("vexel_LightmapSTArray");
constinit CachedPropertyName s_DynamicLightmapSTArray("vexel_DynamicLightmapSTArray");
// Index c means the same constant here, in s_SHArrays and within each group of seven in
// instanceSH, so the three orders must change together.
const char* const kSHBuiltinNames[kInstancedSHConstantCount] = {
    "vexel_SHAr", "vexel_SHAg", "vexel_SHAb", "vexel_SHBr", "vexel_SHBg", "vexel_SHBb", "vexel_SHC"};

int32_t GetObjectToWorldArrayName()
{
    return s_ObjectToWorldArray.Get();
}

int32_t GetWorldToObjectArrayName()
{
    return s_WorldToObjectArray.Get();
}

int32_t GetBaseInstanceIDName()
{
    return s_BaseInstanceID.Get();
}

int32_t GetLODFadeArrayName()
{
    return s_LODFadeArray.Get();
}

// An index outside 0 to 6 gives -1 instead of reading past the array.
int32_t GetSHArrayName(int i)
{
    return i >= 0 && i < kInstancedSHConstantCount ? s_SHArrays[i].Get() : -1;
}

int32_t GetLightmapSTArrayName(bool dynamic)
{
    return dynamic ? s_DynamicLightmapSTArray.Get() : s_LightmapSTArray.Get();
}

void GetNodeLightmapST(const RenderNode& node, Vector4f& st, Vector4f& stDynamic)
{
    // Both indices must be 0xFFFE or more to count as no lightmap. With lightmapIndex 0xFFFF and
    // lightmapIndexDynamic 3 the node still keeps both of its own scale-offsets.
    const bool noLightmap = node.lightmapIndex >= 0xFFFE && node.lightmapIndexDynamic >= 0xFFFE;
    if (noLightmap || node.subMeshCount != 0)
    {
        st = stDynamic = Vector4f(1, 1, 0, 0);
        return;
    }
    st = node.lightmapST;
    stDynamic = node.lightmapSTDynamic;
}

namespace
{
bool IsSHArrayName(int32_t nameID)
{
    for (int i = 0; i < kInstancedSHConstantCount; ++i)
        if (nameID == GetSHArrayName(i))
            return true;
    return false;
}
} // namespace

// Leaves maxInstances at 0, which DrawInstancedRun takes as nothing to draw.
void ResetInstancingLayout(InstancingLayout& layout)
{
    layout.maxInstances = 0;
    layout.usesObjectToWorld = layout.usesWorldToObject = layout.usesLODFade = layout.usesSH = false;
    layout.usesLightmapST = false;
    layout.properties.clear();
    layout.instancedEntryCount = 0;
    layout.instanceDataSize = 0;
}

// Works in two passes: the first collects the per-instance arrays and adds up their sizes, the
// second appends the ordinary values of the same stages. The ordinary ones are kept so that
// IsPropertySheetInstancingCompatible can detect a renderer overriding a value that the whole draw
// shares.
void BuildInstancingLayout(InstancingLayout& layout,
                           const GpuProgramParameters* const stageParameters[kShaderStageCount])
{
    ResetInstancingLayout(layout);
    bool found = false;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (stageParameters[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer* buffer :
             stageParameters[stage]->GetConstantBuffers())
        {
            if (buffer->kind != kInstancingConstantBufferKind)
                continue;
            for (const GpuProgramParameters::ValueParameter& parameter : buffer->list.values)
            {
                // Only arrays can be indexed by instance. Skipping sizes of 0 or less also keeps 0
                // free to mean "none seen yet" in maxInstances.
                if (parameter.arraySize <= 0)
                    continue;
                found = true;
                const uint32_t size = uint32_t(parameter.arraySize);
                // A batch has to fit every array, so the smallest wins: arrays of 128 and 64
                // elements give 64.
                layout.maxInstances = layout.maxInstances == 0 ? size : std::min(layout.maxInstances, size);
                const bool matrix = (parameter.flags & 1) != 0;
                // Built-in arrays become flags and stay out of the property list, because their
                // values come from the node or the device and not from a material. Everything else
                // is listed by shape: matrix, one column as float, and two or more columns as a
                // full four-float vector.
                if (matrix && parameter.nameID == GetObjectToWorldArrayName())
                    layout.usesObjectToWorld = true;
                else if (matrix && parameter.nameID == GetWorldToObjectArrayName())
                    layout.usesWorldToObject = true;
                else if (matrix)
                    layout.properties.push_back({parameter.nameID, kInstancedPropertyMatrix});
                else if (parameter.nameID == GetLODFadeArrayName())
                    layout.usesLODFade = true;
                else if (IsSHArrayName(parameter.nameID))
                    layout.usesSH = true;
                else if (parameter.nameID == GetLightmapSTArrayName(false) ||
                         parameter.nameID == GetLightmapSTArrayName(true))
                    layout.usesLightmapST = true;
                else
                    layout.properties.push_back({parameter.nameID, parameter.columns == 1
                                                                       ? kInstancedPropertyFloat
                                                                       : kInstancedPropertyVector});
            }
        }
    }
    // A pass without per-instance arrays keeps the reset layout; its ordinary values are not
    // listed either.
    if (!found)
        return;
    std::sort(layout.properties.begin(), layout.properties.end(), &ByName);
    // The totals must be taken before the ordinary entries are appended, or those would be counted
    // as 64 bytes each. Both matrix arrays plus one vector property, for example, give 3 entries
    // and 64 + 64 + 16 = 144 bytes.
    for (const InstancedProperty& property : layout.properties)
    {
        ++layout.instancedEntryCount;
        layout.instanceDataSize += SizeOfKind(property.kind);
    }
    for (bool matrixArray : {layout.usesObjectToWorld, layout.usesWorldToObject})
        if (matrixArray)
        {
            ++layout.instancedEntryCount;
            layout.instanceDataSize += 64;
        }
    if (layout.usesLODFade)
    {
        ++layout.instancedEntryCount;
        layout.instanceDataSize += 4;
    }
    // One used constant brings in all seven, adding 7 entries and 112 bytes.
    if (layout.usesSH)
    {
        layout.instancedEntryCount += kInstancedSHConstantCount;
        layout.instanceDataSize += 16 * kInstancedSHConstantCount;
    }
    if (layout.usesLightmapST)
    {
        layout.instancedEntryCount += 2;
        layout.instanceDataSize += 2 * 16;
    }
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (stageParameters[stage] == nullptr)
            continue;
        AddOrdinary(layout, stageParameters[stage]->GetGlobalValues());
        for (const GpuProgramParameters::ConstantBuffer* buffer :
             stageParameters[stage]->GetConstantBuffers())
            if (buffer->kind != kInstancingConstantBufferKind)
                AddOrdinary(layout, buffer->list);
    }
    // The appended entries break the order that FindListed needs, so the list is sorted again.
    // Being stable, this sort keeps per-instance entries ahead of ordinary ones with the same id.
    std::stable_sort(layout.properties.begin(), layout.properties.end(), &ByName);
}

// An empty sheet is compatible. One unsuitable property is enough to refuse the whole sheet.
bool IsPropertySheetInstancingCompatible(const InstancingLayout& layout, const ShaderPropertySheet& sheet)
{
    for (int32_t p = 0; p < sheet.GetPropertyCount(); ++p)
    {
        const ShaderPropertyKind kind = sheet.GetPropertyKind(p);
        if (kind != kShaderPropFloat && kind != kShaderPropVector && kind != kShaderPropMatrix)
            return false;
        // Each instance supplies a single array element, so a property that is itself an array has
        // no place to go.
        if (sheet.GetPropertyElementCount(p) != 1)
            return false;
        // A property the layout does not list does not stand in the way of instancing.
        const InstancedProperty* listed = FindListed(layout, sheet.GetPropertyNameID(p));
        if (listed == nullptr)
            continue;
        // Several entries may share an id (ordinary ones of several stages): any ordinary one, or
        // another kind, makes the sheet incompatible.
        const InstancedProperty* end = layout.properties.data() + layout.properties.size();
        for (const InstancedProperty* entry = listed; entry != end && entry->nameID == listed->nameID;
             ++entry)
            if (entry->kind == kInstancedPropertyOrdinary || SheetKindOf(entry->kind) != kind)
                return false;
    }
    return true;
}

// Positive fades are rounded down to sixteenths and capped: 0.6 gives floor(9.6) / 16 = 0.5625,
// and 1.0 gives 15 / 16 = 0.9375 instead of 1. A fade of -0.25 comes out as 0.25, unrounded.
float EncodeLODFade(float fade)
{
    if (fade <= 0.0f)
        return -fade;
    return std::min(std::floor(16.0f * fade), 15.0f) / 16.0f;
}

// Element i of every array belongs to entries[i], so the arrays follow the order of the entries
// and not the node indices. The count is not checked against layout.maxInstances here;
// DrawInstancedRun cuts its batches to fit.
void FillInstancedPropertySheet(ShaderPropertySheet& sheet, const InstancingLayout& layout,
                                const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                                uint32_t count, const ShaderPropertySheet* material,
                                const Vector4f* instanceSH)
{
    // One scratch buffer serves array after array, which relies on SetArray having taken its
    // contents before the next block overwrites them.
    dynamic_array<float> values(kMemTempAlloc);
    if (layout.usesObjectToWorld || layout.usesWorldToObject)
    {
        values.resize_initialized(size_t(count) * 16, 0.0f);
        if (layout.usesObjectToWorld)
        {
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(values.data() + size_t(i) * 16, queue.nodes[entries[i].node].worldMatrix.GetPtr(),
                            64);
            sheet.SetArray(GetObjectToWorldArrayName(), kShaderPropMatrix, values.data(), int32_t(count));
        }
        if (layout.usesWorldToObject)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                Matrix4x4f inverse;
                // A world matrix that cannot be inverted, such as one with a zero scale on an
                // axis, gets an all-zero inverse, so the array never receives whatever the failed
                // call left behind.
                if (!InvertMatrix3DAffine(queue.nodes[entries[i].node].worldMatrix, inverse))
                    std::memset(inverse.GetPtr(), 0, 64);
                std::memcpy(values.data() + size_t(i) * 16, inverse.GetPtr(), 64);
            }
            sheet.SetArray(GetWorldToObjectArrayName(), kShaderPropMatrix, values.data(), int32_t(count));
        }
    }
    if (layout.usesLODFade)
    {
        values.resize_initialized(count, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
            values[i] = EncodeLODFade(queue.nodes[entries[i].node].lodFade);
        sheet.SetArray(GetLODFadeArrayName(), kShaderPropFloat, values.data(), int32_t(count));
    }
    if (layout.usesSH)
    {
        values.resize_initialized(size_t(count) * 4, 0.0f);
        for (int c = 0; c < kInstancedSHConstantCount; ++c)
        {
            // Without per-instance data, every instance gets the device's current value, looked up
            // once per constant. It stays zero when the view has no device or the built-in name is
            // not found.
            Vector4f shared(0, 0, 0, 0);
            int32_t builtin = 0;
            if (instanceSH == nullptr && queue.device != nullptr && FindBuiltinVectorParam(kSHBuiltinNames[c], &builtin))
                shared = queue.device->GetBuiltinParamValues().vectors[builtin];
            for (uint32_t i = 0; i < count; ++i)
            {
                // Seven vectors per instance, so constant 3 of instance 2 is element 2 * 7 + 3 =
                // 17.
                const Vector4f& value = instanceSH != nullptr ? instanceSH[size_t(i) * kInstancedSHConstantCount + c]
                                                              : shared;
                std::memcpy(values.data() + size_t(i) * 4, &value.x, 16);
            }
            sheet.SetArray(GetSHArrayName(c), kShaderPropVector, values.data(), int32_t(count));
        }
    }
    if (layout.usesLightmapST)
    {
        // GetNodeLightmapST returns both scale-offsets at once, so a second buffer lets one loop
        // fill both arrays.
        dynamic_array<float> dynamicValues(kMemTempAlloc);
        values.resize_initialized(size_t(count) * 4, 0.0f);
        dynamicValues.resize_initialized(size_t(count) * 4, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
        {
            Vector4f st, stDynamic;
            GetNodeLightmapST(queue.nodes[entries[i].node], st, stDynamic);
            std::memcpy(values.data() + size_t(i) * 4, &st.x, 16);
            std::memcpy(dynamicValues.data() + size_t(i) * 4, &stDynamic.x, 16);
        }
        sheet.SetArray(GetLightmapSTArrayName(false), kShaderPropVector, values.data(), int32_t(count));
        sheet.SetArray(GetLightmapSTArrayName(true), kShaderPropVector, dynamicValues.data(), int32_t(count));
    }
    for (const InstancedProperty& property : layout.properties)
    {
        if (property.kind == kInstancedPropertyOrdinary)
            continue;
        const ShaderPropertyKind kind = SheetKindOf(property.kind);
        const uint32_t floats = SizeOfKind(property.kind) / 4;
        values.resize_initialized(size_t(count) * floats, 0.0f);
        // The material's value is the same for all instances, so it is looked up once per
        // property, outside the instance loop.
        const float* materialValue = nullptr;
        if (material != nullptr)
        {
            int32_t available = 0;
            const int32_t found = material->FindPropertyIndex(property.nameID, kind);
            if (found >= 0)
                materialValue = material->GetValues(found, available);
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const ShaderPropertySheet* own = queue.nodes[entries[i].node].properties;
            // Starts from the material's value; the node's own property block replaces it only
            // when it has this name with this kind.
            const float* value = materialValue;
            if (own != nullptr)
            {
                int32_t available = 0;
                const int32_t found = own->FindPropertyIndex(property.nameID, kind);
                if (found >= 0)
                    value = own->GetValues(found, available);
            }
            float* element = values.data() + size_t(i) * floats;
            // With no value from either source the element is cleared explicitly, because the
            // reused buffer may still hold numbers from the previous array.
            if (value != nullptr)
                std::memcpy(element, value, floats * sizeof(float));
            else
                std::memset(element, 0, floats * sizeof(float));
        }
        sheet.SetArray(property.nameID, kind, values.data(), int32_t(count));
    }
}

// Entries are batched only with their direct neighbours, so a run ordered by mesh and then by
// sub-mesh gives the fewest draws. When instanceSH is given it must hold seven vectors per entry,
// in entry order.
void DrawInstancedRun(const InstancingLayout& layout, const RenderNodeView& queue,
                      const RenderNodeRunEntry* entries, uint32_t count, uint32_t channelMask,
                      const ShaderPropertySheet* material, const Vector4f* instanceSH)
{
    if (count == 0 || layout.maxInstances == 0 || queue.device == nullptr)
        return;
    GfxDevice& device = *queue.device;
    // Winding is set once, from the first node, so nodes whose transformType differs in this bit
    // must not share a run.
    device.SetWindingInverted((queue.nodes[entries[0].node].transformType & 4u) != 0);
    for (uint32_t batchStart = 0; batchStart < count;)
    {
        const SharedMeshData* mesh = queue.nodes[entries[batchStart].node].mesh;
        // Taken from the batch's first node while the loop below compares only the mesh, so nodes
        // sharing a mesh are expected to share its rendering data too.
        const SharedMeshRenderingData* rendering = queue.nodes[entries[batchStart].node].meshRendering;
        uint32_t batchEnd = batchStart + 1;
        // With maxInstances 50, a run of 120 nodes of one mesh becomes batches of 50, 50 and 20.
        while (batchEnd < count && batchEnd - batchStart < layout.maxInstances &&
               queue.nodes[entries[batchEnd].node].mesh == mesh)
            ++batchEnd;
        ShaderPropertySheet sheet;
        // Entries and instanceSH are advanced together, so that element 0 of each array is the
        // batch's first instance.
        FillInstancedPropertySheet(sheet, layout, queue, entries + batchStart, batchEnd - batchStart,
                                   material,
                                   instanceSH != nullptr
                                       ? instanceSH + size_t(batchStart) * kInstancedSHConstantCount
                                       : nullptr);
        // The sheet is declared in the batch loop's body, so it outlives all the draws below that
        // use its arrays.
        device.SetShaderPropertiesShared(sheet);
        // Draws within a batch share its arrays and differ only in sub-mesh and base instance, so
        // changing sub-mesh does not require filling the sheet again.
        for (uint32_t drawStart = batchStart; drawStart < batchEnd;)
        {
            uint32_t drawEnd = drawStart + 1;
            while (drawEnd < batchEnd && entries[drawEnd].subMesh == entries[drawStart].subMesh)
                ++drawEnd;
            MeshBuffers buffers;
            // A mesh that is null, has no sub-meshes or yields no vertex streams skips its draw,
            // while the loops still advance to the remaining nodes.
            if (mesh != nullptr && rendering != nullptr && !mesh->subMeshes.empty() &&
                FillMeshBuffers(device, *mesh, *rendering, channelMask, buffers) && buffers.streamCount > 0)
            {
                ShaderPropertySheet base;
                // Counted from the batch start, because the arrays begin there: a batch starting
                // at entry 100 with a sub-mesh stretch starting at 104 passes 4.5. The half keeps
                // truncation to an integer at 4 despite small float errors.
                base.SetFloat(GetBaseInstanceIDName(), float(drawStart - batchStart) + 0.5f);
                device.SetShaderPropertiesCopied(base);
                const size_t last = mesh->subMeshes.size() - 1;
                // A sub-mesh index past the end falls back to the mesh's last sub-mesh.
                const SubMesh& sub = mesh->subMeshes[std::min<size_t>(entries[drawStart].subMesh, last)];
                // The same range as a single draw: quads (strips when tessellating) as triangles.
                const bool tessellated =
                    device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
                DrawBuffersRange range = MakeSubMeshDrawRange(sub, tessellated);
                range.instanceCount = drawEnd - drawStart;
                // Indices take two bytes each. The sum is made in 64 bits so that it cannot wrap
                // around, and a range reaching past the mesh's index data is not drawn.
                if (uint64_t(range.firstIndexByte) + 2ull * range.indexCount <= mesh->indexBuffer.size())
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.declaration, channelMask);
            }
            drawStart = drawEnd;
        }
        batchStart = batchEnd;
    }
}

// Wraps each matrix in a temporary render node and hands the list to DrawInstancedRun. The nodes
// only point at mesh and rendering, and both arrays last until the call returns.
void DrawInstancedMesh(GfxDevice& device, const InstancingLayout& layout, const SharedMeshData& mesh,
                       const SharedMeshRenderingData& rendering, uint32_t subMesh, const Matrix4x4f* matrices,
                       uint32_t count, uint32_t channelMask, const ShaderPropertySheet* material)
{
    if (count == 0)
        return;
    SK_REFUSE_IF_VOID(matrices == nullptr, "Instanced mesh draw refused: %u instances without matrices",
                      count);
    dynamic_array<RenderNode> nodes(kMemTempAlloc);
    dynamic_array<RenderNodeRunEntry> entries(kMemTempAlloc);
    // Both arrays need their full size before the loop below writes to them by index.
    SK_REFUSE_IF_VOID(!nodes.resize(count) || !entries.resize(count),
                      "Instanced mesh draw refused: no memory for %u instances", count);
    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i].worldMatrix = matrices[i];
        nodes[i].mesh = &mesh;
        nodes[i].meshRendering = &rendering;
        entries[i].node = i;
        entries[i].subMesh = subMesh;
    }
    const RenderNodeView queue{&device, nodes.data(), count};
    // No instanceSH is passed, so all instances share the device's current spherical-harmonics
    // values.
    DrawInstancedRun(layout, queue, entries.data(), count, channelMask, material);
}

namespace
{
// Written by the device-created callback and read through IsInstancingSupported; the release store
// and acquire load pair up if those run on different threads.
std::atomic<bool> s_InstancingSupported{false};

void RefreshInstancingSupport()
{
    s_InstancingSupported.store(GetGraphicsCaps().hasInstancing, std::memory_order_release);
}
} // namespace

bool IsInstancingSupported()
{
    return s_InstancingSupported.load(std::memory_order_acquire);
}

// Registering does not read the capabilities itself, so the flag stays false until a device is
// created afterwards.
void RegisterInstancingSupportCallback()
{
    EngineCallbacks::Get().graphicsDeviceCreated.Register(&RefreshInstancingSupport);
}

// The callback is removed before the flag is cleared, so that a later device creation cannot set
// it again.
void UnregisterInstancingSupportCallback()
{
    EngineCallbacks::Get().graphicsDeviceCreated.Unregister(&RefreshInstancingSupport);
    s_InstancingSupported.store(false, std::memory_order_release);
}
