/*
 * Turns a program's reflected parameter list into flat arrays that describe one compute kernel,
 * and later brings only their bindings up to date. A rebuild copies the entries in reflection
 * order; a refresh matches them by name id and overwrites the slots alone, so it needs an earlier
 * rebuild to have anything to match. The work-group size is not taken from the parameters: Clear
 * zeroes it and Fill leaves it as it was.
 */
#include "Runtime/GfxDevice/ComputeKernelDescription.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
// Linear search that gives the first entry with the id, or null. The pointer reaches into the
// array, so it holds only until that array grows.
template <class Entry> Entry* FindByName(dynamic_array<Entry>& entries, int32_t nameID)
{
    for (Entry& entry : entries)
        if (entry.nameID == nameID)
            return &entry;
    return nullptr;
}
} // namespace

void ComputeKernelDescription::Clear()
{
    constantBlocks.clear();
    textures.clear();
    images.clear();
    buffers.clear();
    workGroupSize[0] = workGroupSize[1] = workGroupSize[2] = 0;
}

void ComputeKernelDescription::Fill(const GpuProgramParameters& parameters, bool refresh)
{
    if (refresh)
    {
        // A listed block that the new reflection lacks keeps its old binding, say 3, rather than
        // going back to -1.
        for (const GpuProgramParameters::ConstantBuffer* source : parameters.GetConstantBuffers())
            if (ConstantBlock* block = FindByName(constantBlocks, source->nameID))
                block->binding = source->bindIndex;
        for (const GpuProgramParameters::TextureParameter& source : parameters.GetTextureParams())
            if (Texture* texture = FindByName(textures, source.nameID))
            {
                texture->unit = source.textureUnit;
                texture->samplerIndex = source.samplerIndex;
            }
        for (const GpuProgramParameters::ImageParameter& source : parameters.GetImageParams())
            if (Image* image = FindByName(images, source.nameID))
                image->unit = source.unit;
        // The rebuild lists no buffer with id -1, so such a source is not searched for.
        for (const GpuProgramParameters::BufferParameter& source : parameters.GetBufferParams())
            if (StorageBuffer* buffer = source.nameID != -1 ? FindByName(buffers, source.nameID) : nullptr)
            {
                buffer->binding = source.binding;
                buffer->counterBinding = source.counterBinding;
                buffer->counterOffset = source.counterOffset;
            }
        return;
    }
    constantBlocks.clear();
    textures.clear();
    images.clear();
    buffers.clear();
    for (const GpuProgramParameters::ConstantBuffer* source : parameters.GetConstantBuffers())
    {
        // The reference points into constantBlocks, which must not grow until the members are in.
        ConstantBlock& block = constantBlocks.emplace_back();
        block.nameID = source->nameID;
        block.binding = source->bindIndex;
        block.size = source->size;
        for (const GpuProgramParameters::ValueParameter& value : source->list.values)
        {
            ConstantMember& member = block.members.emplace_back();
            member.nameID = value.nameID;
            member.offset = value.index;
            member.arraySize = value.arraySize;
            member.type = value.type;
            member.rows = value.rows;
            member.columns = value.columns;
        }
    }
    for (const GpuProgramParameters::TextureParameter& source : parameters.GetTextureParams())
        textures.push_back(Texture{source.nameID, source.textureUnit, source.samplerIndex, source.dimension});
    for (const GpuProgramParameters::ImageParameter& source : parameters.GetImageParams())
        images.push_back(Image{source.nameID, source.unit});
    for (const GpuProgramParameters::BufferParameter& source : parameters.GetBufferParams())
        if (source.nameID != -1)
            buffers.push_back(
                StorageBuffer{source.nameID, source.binding, source.counterBinding, source.counterOffset});
}
