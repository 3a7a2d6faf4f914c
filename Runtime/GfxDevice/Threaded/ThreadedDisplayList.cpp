/*
 * Keeps recorded render commands as a block of bytes plus a table of the places in it whose shader
 * values are looked up again at each call. CollectValuePatches walks a program's serialized
 * parameter values and enters those places in a ShaderParamPatchTable; a ThreadedDisplayList
 * copies bytes and table out of a RecordingContext. Call resolves the current values kind by kind
 * into packed blocks, then either writes them to the client's command stream behind the list
 * pointer or patches them into the bytes and plays the list at once. Recording, resolving and
 * applying all rely on the same patch order within a kind.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Buffers take the default case, so a kind added to the enum would count as a buffer here and in
// GetPatchElementSize until it gets a case of its own.
ShaderPropertyKind PropertyKindOf(ShaderParamPatchKind kind)
{
    switch (kind)
    {
    case kPatchFloats:
        return kShaderPropFloat;
    case kPatchVectors:
        return kShaderPropVector;
    case kPatchMatrices:
        return kShaderPropMatrix;
    case kPatchTextures:
        return kShaderPropTexture;
    default:
        return kShaderPropBuffer;
    }
}

// Ids with one of the top two bits set, except -1, name built-in values.
bool IsBuiltinName(int32_t nameID)
{
    // One unsigned compare covers both tag bits: 0x40000000, 0x80000000 and 0xC0000000 all pass,
    // while -1 becomes 0xFFFFFFFF and is excluded.
    const uint32_t id = uint32_t(nameID);
    return id >= 0x40000000u && id != 0xFFFFFFFFu;
}

// Fills count elements of floatsEach floats: the first `available` from values, the rest zeros
// (matrices: identity).
void FillElements(float* destination, int32_t count, int32_t floatsEach, const float* values,
                  int32_t available)
{
    // Clamped at both ends: with count 4 and available 2, two elements are copied and two get the
    // default; with available 6, only four are copied. Null values make every element a default.
    const int32_t copied = values != nullptr ? std::max(0, std::min(count, available)) : 0;
    if (copied > 0)
        std::memcpy(destination, values, size_t(copied) * size_t(floatsEach) * sizeof(float));
    for (int32_t i = copied; i < count; ++i)
    {
        float* element = destination + size_t(i) * size_t(floatsEach);
        if (floatsEach == 16)
            std::memcpy(element, kIdentity, sizeof(kIdentity));
        else
            std::memset(element, 0, size_t(floatsEach) * sizeof(float));
    }
}

// Meant for the three numeric kinds only; anything that is neither floats nor vectors yields 16.
int32_t FloatsEach(ShaderParamPatchKind kind)
{
    return kind == kPatchFloats ? 1 : kind == kPatchVectors ? 4 : 16;
}
} // namespace

// Byte size of one element as it lies in the recorded bytes and in the packed value blocks. The
// stream walk, the block sizes and the patching all step by it, so a change here must match the
// writer of the stream.
uint32_t GetPatchElementSize(ShaderParamPatchKind kind)
{
    switch (kind)
    {
    case kPatchFloats:
        return 4;
    case kPatchVectors:
        return 16;
    case kPatchMatrices:
        return 64;
    case kPatchTextures:
        return uint32_t(sizeof(GfxTextureBinding));
    default:
        return uint32_t(sizeof(intptr_t));
    }
}

void ShaderParamPatchTable::Add(ShaderParamPatchKind kind, const ShaderParamPatch& patch)
{
    patches[kind].push_back(patch);
    // A numeric patch adds its array length, but a texture or buffer patch counts as one, because
    // for textures arrayCount holds the sampler index instead of a length.
    totals[kind] += kind <= kPatchMatrices ? patch.arrayCount : 1;
}

void ShaderParamPatchTable::Clear()
{
    for (int kind = 0; kind < kShaderParamPatchKindCount; ++kind)
    {
        patches[kind].clear();
        totals[kind] = 0;
    }
}

uint32_t ShaderParamPatchTable::GetValueBytes(ShaderParamPatchKind kind) const
{
    // Size of the packed block for one kind: two vector patches with arrayCount 1 and 3 give a
    // total of 4, hence 64 bytes.
    return patches[kind].empty() ? 0u : uint32_t(totals[kind]) * GetPatchElementSize(kind);
}

namespace
{
uint32_t ReadWord(const uint8_t* values, uint32_t position)
{
    uint32_t word;
    // Copied rather than dereferenced, so the position need not be aligned for a 32-bit read.
    std::memcpy(&word, values + position, sizeof(word));
    return word;
}

// One value list: header words (element count << 16 | parameter index) with their values, ending
// with 0xFFFF.
uint32_t WalkValueList(const GpuProgramParameters::ValueParameterList& list, const uint8_t* values,
                       uint32_t position, uint32_t baseOffset, ShaderParamPatchTable* table)
{
    for (;;)
    {
        const uint32_t word = ReadWord(values, position);
        position += 4;
        // The terminator has the form of a header with count 0 and index 0xFFFF, so no parameter
        // may use that pair.
        if (word == 0xFFFFu)
            return position;
        const uint32_t index = word & 0xFFFFu;
        const int32_t count = int32_t(word >> 16);
        int32_t valueClass = 0;
        uint32_t classEnd = uint32_t(list.classCounts[0]);
        // Parameter indices are grouped by class, and the running sum of classCounts finds the
        // group. With counts 3 and 4 at the front, word 0x00020005 means index 5 with 2 elements:
        // 5 is not below 3, but is below 3 + 4 = 7, so it falls in class 1. An index beyond all
        // the counts stays in the last class.
        while (valueClass < kShaderValueClassCount - 1 && index >= classEnd)
            classEnd += uint32_t(list.classCounts[++valueClass]);
        // The cast needs the value classes to be in the same order as the numeric patch kinds.
        const ShaderParamPatchKind kind = ShaderParamPatchKind(valueClass);
        // Without a table, or for an index the list does not know, no patch is recorded, yet the
        // values are still stepped over below so that the next header is read at the right place.
        if (table != nullptr && index < list.values.size())
        {
            ShaderParamPatch patch;
            patch.nameID = list.values[index].nameID;
            patch.dataOffset = int32_t(baseOffset + position);
            patch.arrayCount = count;
            table->Add(kind, patch);
        }
        position += uint32_t(count) * GetPatchElementSize(kind);
    }
}
} // namespace

// Expects the global values, one list per constant buffer, a texture count with its bindings, then
// buffer entries up to 0xFFFFFFFF. Returns the number of bytes walked, so a null table merely
// measures the block. baseOffset is where the block starts in the recorded bytes; it is added to
// each patch so that dataOffset counts from the start of the recording.
uint32_t CollectValuePatches(const GpuProgramParameters& parameters, const uint8_t* values,
                             uint32_t baseOffset, ShaderParamPatchTable* table)
{
    uint32_t position = WalkValueList(parameters.GetGlobalValues(), values, 0, baseOffset, table);
    for (const GpuProgramParameters::ConstantBuffer* buffer : parameters.GetConstantBuffers())
        position = WalkValueList(buffer->list, values, position, baseOffset, table);
    const uint32_t textureCount = ReadWord(values, position);
    position += 4;
    for (uint32_t i = 0; i < textureCount; ++i, position += uint32_t(sizeof(GfxTextureBinding)))
    {
        if (table == nullptr)
            continue;
        GfxTextureBinding binding;
        std::memcpy(&binding, values + position, sizeof(binding));
        // The binding is matched to a parameter by texture unit, and the first match ends the
        // search, so one binding gives at most one patch. A unit without a parameter gets none and
        // keeps its recorded binding.
        for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextureParams())
            if (texture.textureUnit == binding.textureUnit)
            {
                ShaderParamPatch patch;
                patch.nameID = texture.nameID;
                patch.dataOffset = int32_t(baseOffset + position);
                patch.unit = texture.textureUnit;
                patch.arrayCount = texture.samplerIndex;
                table->Add(kPatchTextures, patch);
                break;
            }
    }
    const auto& buffers = parameters.GetBufferParams();
    for (;;)
    {
        const uint32_t index = ReadWord(values, position);
        position += 4;
        if (index == 0xFFFFFFFFu)
            return position;
        if (table != nullptr && index < buffers.size())
        {
            ShaderParamPatch patch;
            patch.nameID = buffers[index].nameID;
            patch.dataOffset = int32_t(baseOffset + position);
            table->Add(kPatchBuffers, patch);
        }
        position += uint32_t(sizeof(intptr_t));
    }
}

RecordingContext::RecordingContext()
{
    stream.Create(CommandRingBuffer::kModeGrowable, 0);
}

void RecordingContext::Reset()
{
    stream.ResetPositions();
    patches.Clear();
    // The pointers are forgotten, not released: a list built from this context has copied them and
    // releases them in its destructor.
    calledLists.clear();
    uncacheable = false;
    stageFlagsValid = false;
    std::memset(stageFlags, 0, sizeof(stageFlags));
    displayListState = 0;
}

// Takes over the references held in context.calledLists without adding any, so only one list may
// be built from a recording before the context is reset. The bytes are copied, which leaves the
// context's stream free for reuse.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size,
                                         const RecordingContext& context)
    : m_Client(client), m_Bytes(kMemDynamicArray), m_Patches(context.patches),
      m_CalledLists(context.calledLists), m_StageFlagsValid(context.stageFlagsValid),
      m_DisplayListState(context.displayListState)
{
    if (size != 0 && m_Bytes.resize_uninitialized(size))
        std::memcpy(m_Bytes.data(), bytes, size);
    std::memcpy(m_StageFlags, context.stageFlags, sizeof(m_StageFlags));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* called : m_CalledLists)
        GfxDisplayList::Release(called);
}

// Writes the values of one kind back to back in patch order; destination must have room for
// GetValueBytes(kind). Names found nowhere still fill their space with defaults, so the block's
// size never depends on patchSource, which may be null.
void ThreadedDisplayList::ResolvePatchValues(ShaderParamPatchKind kind,
                                             const ShaderPropertySheet* patchSource,
                                             const BuiltinShaderParamValues& builtins, uint8_t* destination)
{
    const ShaderPropertyKind propertyKind = PropertyKindOf(kind);
    for (ShaderParamPatch& patch : m_Patches.patches[kind])
    {
        const bool builtin = IsBuiltinName(patch.nameID);
        int32_t property = -1;
        if (!builtin && patchSource != nullptr)
        {
            // The index found last time is only a hint, since each call may bring another sheet or
            // a changed one. It is used when range, name and kind all still match; otherwise the
            // search runs and a hit replaces it.
            const int32_t cached = patch.valueIndex;
            if (cached >= 0 && cached < patchSource->GetPropertyCount() &&
                patchSource->GetPropertyNameID(cached) == patch.nameID &&
                patchSource->GetPropertyKind(cached) == propertyKind)
                property = cached;
            else
            {
                property = patchSource->FindPropertyIndex(patch.nameID, propertyKind);
                if (property >= 0)
                    patch.valueIndex = property;
            }
        }
        if (kind <= kPatchMatrices)
        {
            const int32_t floatsEach = FloatsEach(kind);
            const float* values = nullptr;
            int32_t available = 0;
            if (builtin)
            {
                // With the tag bits cleared, the id is an element index into the built-in store.
                // Vector index 2 starts at float 8 and leaves kBuiltinVectorCount - 2 vectors
                // available, so an array patch can read on through the following entries. A start
                // beyond the store leaves values null and yields defaults.
                const uint32_t index = uint32_t(patch.nameID) & ~kBuiltinTagMask;
                const float* store =
                    kind == kPatchMatrices ? builtins.matrices[0].GetPtr() : &builtins.vectors[0].x;
                const uint32_t storeFloats =
                    kind == kPatchMatrices ? kBuiltinMatrixCount * 16u : kBuiltinVectorCount * 4u;
                const uint32_t first = index * uint32_t(floatsEach);
                if (first < storeFloats)
                {
                    values = store + first;
                    available = int32_t((storeFloats - first) / uint32_t(floatsEach));
                }
            }
            else if (property >= 0)
                values = patchSource->GetValues(property, available);
            FillElements(reinterpret_cast<float*>(destination), patch.arrayCount, floatsEach, values,
                         available);
            destination += size_t(patch.arrayCount) * GetPatchElementSize(kind);
        }
        else if (kind == kPatchTextures)
        {
            GfxTextureBinding binding{0, 0, 0};
            const uint32_t builtinIndex = uint32_t(patch.nameID) & ~kBuiltinTagMask;
            if (builtin && (uint32_t(patch.nameID) & kBuiltinTagMask) == kBuiltinTextureTag &&
                builtinIndex < uint32_t(kBuiltinTextureCount))
                binding = GfxTextureBinding{patch.unit, patch.arrayCount,
                                            builtins.textures[builtinIndex].values[0]};
            else if (property >= 0)
            {
                const ShaderPropertyTexture& texture = patchSource->GetTexture(property);
                int32_t (*defaultTexture)(int32_t) = GetEngineServices().defaultTextureID;
                // A texture property without a texture falls back to the engine's default for its
                // assigned dimension, or to id 0 when the engine supplies no such function.
                const int32_t id = texture.textureID != 0      ? texture.textureID
                                   : defaultTexture != nullptr ? defaultTexture(texture.assignedDimension)
                                                               : 0;
                binding = GfxTextureBinding{patch.unit, patch.arrayCount, id};
            }
            std::memcpy(destination, &binding, sizeof(binding));
            destination += sizeof(binding);
        }
        else
        {
            // Built-in names are not looked up in the sheet, so they give 0 here, as do names the
            // sheet lacks.
            const intptr_t value = property >= 0 ? patchSource->GetBuffer(property) : 0;
            std::memcpy(destination, &value, sizeof(value));
            destination += sizeof(value);
        }
    }
}

// Overwrites the recorded bytes in place with a block laid out by ResolvePatchValues for the same
// kind. Null values leave the bytes as they were.
void ThreadedDisplayList::ApplyPatchValues(ShaderParamPatchKind kind, const uint8_t* values)
{
    if (values == nullptr)
        return;
    for (const ShaderParamPatch& patch : m_Patches.patches[kind])
    {
        const uint32_t bytes =
            (kind <= kPatchMatrices ? uint32_t(patch.arrayCount) : 1u) * GetPatchElementSize(kind);
        // Offsets come from the recording of these very bytes.
        if (patch.dataOffset >= 0 && size_t(patch.dataOffset) + bytes <= m_Bytes.size())
            std::memcpy(m_Bytes.data() + patch.dataOffset, values, bytes);
        // Advances even when the patch was not written, otherwise all later patches of the kind
        // would take their neighbour's values.
        values += bytes;
    }
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* patchSource)
{
    const BuiltinShaderParamValues& builtins = m_Client.GetBuiltinParamValues();
    if (m_Client.IsSerializing())
    {
        // The worker drops this reference when the list's end has run.
        AddRef();
        m_Client.RecordDisplayListCall(*this);
        GfxCommandWriter& writer = m_Client.GetWriter();
        // The pointer comes first, then the blocks in ascending kind order. No size or kind is
        // written in front by this code, so the reading side must derive the sizes from the list's
        // patch table and skip empty kinds in the same way. m_Bytes is left alone here because an
        // earlier call of this list may still be waiting in the stream.
        writer.WritePointer(this);
        dynamic_array<uint8_t>& values = m_Client.GetPatchValueScratch();
        for (int kind = 0; kind < kShaderParamPatchKindCount; ++kind)
        {
            const uint32_t bytes = m_Patches.GetValueBytes(ShaderParamPatchKind(kind));
            if (bytes == 0 || !values.resize_uninitialized(bytes))
                continue;
            ResolvePatchValues(ShaderParamPatchKind(kind), patchSource, builtins, values.data());
            writer.WriteBlock(values.data(), bytes);
        }
    }
    else
    {
        dynamic_array<uint8_t>& values = m_Client.GetPatchValueScratch();
        for (int kind = 0; kind < kShaderParamPatchKindCount; ++kind)
        {
            const uint32_t bytes = m_Patches.GetValueBytes(ShaderParamPatchKind(kind));
            if (bytes == 0 || !values.resize_uninitialized(bytes))
                continue;
            ResolvePatchValues(ShaderParamPatchKind(kind), patchSource, builtins, values.data());
            ApplyPatchValues(ShaderParamPatchKind(kind), values.data());
        }
        // Must come after the loop: CallImmediate takes no values and plays the bytes as they
        // stand.
        m_Client.GetWorker()->CallImmediate(*this);
    }
    // On both paths the client takes over the stage flags and the state saved at recording, since
    // the list's commands do not pass through it one by one during a call.
    if (m_StageFlagsValid)
        m_Client.SetActiveStages(m_StageFlags);
    m_Client.SetDisplayListState(m_DisplayListState);
}
