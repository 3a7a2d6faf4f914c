#pragma once
// ComputeKernelDescription: what one compute kernel reads and writes, as the device that built its
// program reports it (GfxDevice::ResolveComputeProgramResources): its constant blocks with their
// members, its textures with their samplers, its images and storage buffers with their bindings,
// and its work-group size. Entries are named by property name id (ShaderPropertyName.h).
//
// Thread rules: filled on the thread that holds the real device; the caller reads it after the
// call returned.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class GpuProgramParameters;

struct ComputeKernelDescription
{
    struct ConstantMember
    {
        int32_t nameID = -1;
        int32_t offset = 0;    // bytes inside the block
        int32_t arraySize = 0; // 0 when not an array
        int32_t type = 0;      // ShaderParamType
        uint8_t rows = 1;
        uint8_t columns = 1;
    };
    struct ConstantBlock
    {
        int32_t nameID = -1;
        int32_t binding = -1;
        int32_t size = 0; // bytes
        dynamic_array<ConstantMember> members{kMemGfxDevice};
    };
    struct Texture
    {
        int32_t nameID = -1;
        int32_t unit = -1;
        int32_t samplerIndex = -1; // -1 when the texture brings its own
        int32_t dimension = 0;     // TextureDimension
    };
    struct Image
    {
        int32_t nameID = -1;
        int32_t unit = -1;
    };
    struct StorageBuffer
    {
        int32_t nameID = -1;
        int32_t binding = -1;        // -1 for a counter without a block
        int32_t counterBinding = -1; // -1 when the buffer has no counter
        int32_t counterOffset = 0;   // bytes
    };

    dynamic_array<ConstantBlock> constantBlocks{kMemGfxDevice};
    dynamic_array<Texture> textures{kMemGfxDevice};
    dynamic_array<Image> images{kMemGfxDevice};
    dynamic_array<StorageBuffer> buffers{kMemGfxDevice};
    uint32_t workGroupSize[3] = {0, 0, 0};

    void Clear();
    // Takes a reflected parameter list. Without refresh every list is emptied and rebuilt from it;
    // with refresh the entries already listed keep what they hold and take only the binding (unit,
    // binding, counter binding and offset) of the reflected entry of the same name id, and entries
    // the description does not list are not added.
    void Fill(const GpuProgramParameters& parameters, bool refresh);
};
