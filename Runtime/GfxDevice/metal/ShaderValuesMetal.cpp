/*
 * Turns a packed stream of shader parameter values into constant buffer bytes.
 * ApplyMetalParameterValues moves one cursor through the stream in a fixed order: global values,
 * one list per constant buffer, texture bindings, buffer values. WalkList reads a list, takes the
 * float count from the value's class and has WriteMetalConstantValues convert the floats by data
 * type. Each section starts where the previous one ended, so a failed list ends the whole walk;
 * what was already written stays.
 */
#include "Runtime/GfxDevice/metal/ShaderValuesMetal.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GpuProgram.h"

uint16_t FloatToHalfMetal(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const int32_t exponent = int32_t((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // NaN gets a fixed mantissa bit, since shifting its payload right by 13 could leave zero,
    // which would read as infinity.
    if (exponent == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    // The exponent bias goes from 127 to 15: 1.5f has exponent 127 and mantissa 0x400000, so it
    // becomes 15 << 10 | 0x200 = 0x3E00.
    const int32_t halfExponent = exponent - 127 + 15;
    if (halfExponent >= 31)
        return uint16_t(sign | 0x7C00u);
    if (halfExponent <= 0)
    {
        if (halfExponent < -10)
            return sign;
        // A subnormal half has no implicit leading one, so that bit is made explicit before the
        // shift: 2^-15 has halfExponent 0 and gives 0x800000 >> 14 = 0x200.
        const uint32_t full = mantissa | 0x800000u;
        return uint16_t(sign | (full >> uint32_t(14 - halfExponent)));
    }
    return uint16_t(sign | uint32_t(halfExponent) << 10 | mantissa >> 13);
}

uint32_t WriteMetalConstantValues(int32_t type, uint8_t* destination, const float* source, uint32_t count)
{
    switch (type)
    {
    case 0:
        std::memcpy(destination, source, size_t(count) * 4);
        return count * 4;
    case 2:
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = source[i] != 0.0f ? 1 : 0;
        return count;
    case 3:
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t half = FloatToHalfMetal(source[i]);
            std::memcpy(destination + i * 2, &half, 2);
        }
        return count * 2;
    case 4:
        for (uint32_t i = 0; i < count; ++i)
        {
            // NaN is replaced first because std::clamp would let it through, and casting NaN or an
            // out-of-range float to an integer is undefined. The cast drops the fraction: 3.9
            // gives 3.
            const float clamped = std::isnan(source[i]) ? 0.0f : std::clamp(source[i], 0.0f, 65535.0f);
            const uint16_t value = uint16_t(clamped);
            std::memcpy(destination + i * 2, &value, 2);
        }
        return count * 2;
    default:
        for (uint32_t i = 0; i < count; ++i)
        {
            // The upper limit is the largest float below 2^31; 2147483647 would round up to 2^31
            // and overflow the cast.
            const float clamped =
                std::isnan(source[i]) ? 0.0f : std::clamp(source[i], -2147483648.0f, 2147483520.0f);
            const int32_t value = int32_t(clamped);
            std::memcpy(destination + i * 4, &value, 4);
        }
        return count * 4;
    }
}

namespace
{
// Bytes of one element a value of the type takes in a constant buffer.
uint32_t TypeBytes(int32_t type)
{
    // Must agree with the bytes per value WriteMetalConstantValues writes, because WalkList checks
    // the room with it.
    return type == 2 ? 1u : (type == 3 || type == 4) ? 2u : 4u;
}

// Values are numbered class after class, so running sums find the class: with counts 2, 3 and 1,
// index 4 is in the second class. Answers -1 for an index past the last class.
int ClassOfIndex(const GpuProgramParameters::ValueParameterList& list, uint32_t index)
{
    uint32_t first = 0;
    for (int valueClass = 0; valueClass < kShaderValueClassCount; ++valueClass)
    {
        first += uint32_t(list.classCounts[valueClass]);
        if (index < first)
            return valueClass;
    }
    return -1;
}

// Walks one list; writes into destination when it is given. False when the stream is malformed.
bool WalkList(const GpuProgramParameters::ValueParameterList& list, const uint8_t*& cursor,
              const uint8_t* end, uint8_t* destination, uint32_t destinationSize)
{
    for (;;)
    {
        if (end - cursor < 4)
            return false;
        uint32_t header;
        std::memcpy(&header, cursor, 4);
        cursor += 4;
        // The whole word is compared, so the end mark is index 0xFFFF with zero elements. A header
        // of 0x00020003 means two elements for value 3.
        if (header == 0xFFFF)
            return true;
        const uint32_t index = header & 0xFFFF;
        const uint32_t elements = header >> 16;
        const int valueClass = ClassOfIndex(list, index);
        if (valueClass < 0 || index >= list.values.size())
            return false;
        const uint32_t floatsEach = valueClass == kShaderValueFloatClass    ? 1
                                    : valueClass == kShaderValueVectorClass ? 4
                                                                            : 16;
        const uint64_t bytes = uint64_t(elements) * floatsEach * 4;
        if (uint64_t(end - cursor) < bytes)
            return false;
        const GpuProgramParameters::ValueParameter& parameter = list.values[index];
        if (destination != nullptr && parameter.index >= 0)
        {
            std::vector<float> values(size_t(elements) * floatsEach);
            std::memcpy(values.data(), cursor, size_t(bytes));
            // Matrices and vectors of 3 or 4 keep their 16-byte stride; two-component vectors
            // are packed (8-byte stride), so each element gives its x and y.
            uint32_t count = elements * floatsEach;
            if (valueClass == kShaderValueVectorClass && parameter.columns == 2)
            {
                // Packing in place works front to back because the read position e * 4 never falls
                // behind the write position e * 2.
                for (uint32_t e = 0; e < elements; ++e)
                {
                    values[e * 2] = values[e * 4];
                    values[e * 2 + 1] = values[e * 4 + 1];
                }
                count = elements * 2;
            }
            // A value that does not fit whole is dropped, and the walk goes on with the next one.
            if (uint64_t(parameter.index) + uint64_t(count) * TypeBytes(parameter.type) <= destinationSize)
                WriteMetalConstantValues(parameter.type, destination + parameter.index, values.data(), count);
        }
        // Skipped values move the cursor too, or their floats would be read as the next header.
        cursor += bytes;
    }
}
} // namespace

void ApplyMetalParameterValues(const GpuProgramParameters& parameters, const uint8_t* stream,
                               uint32_t streamSize, MetalValueSink& sink)
{
    if (stream == nullptr)
        return;
    const uint8_t* cursor = stream;
    const uint8_t* end = stream + streamSize;
    if (!WalkList(parameters.GetGlobalValues(), cursor, end, nullptr, 0))
        return;
    const auto& buffers = parameters.GetConstantBuffers();
    for (size_t i = 0; i < buffers.size(); ++i)
        if (!WalkList(buffers[i]->list, cursor, end, sink.ConstantBuffer(int(i)),
                      uint32_t(std::max(0, buffers[i]->size))))
            return;
    if (end - cursor < 4)
        return;
    uint32_t textures;
    std::memcpy(&textures, cursor, 4);
    cursor += 4;
    // The product needs 64 bits: a count of 357913942 times 12 would wrap to 8 in 32 bits and pass
    // the check.
    if (uint64_t(end - cursor) < uint64_t(textures) * 12)
        return;
    if (textures != 0)
        sink.Textures(int(textures), cursor);
    cursor += size_t(textures) * 12;
    const size_t bufferCount = parameters.GetBufferParams().size();
    while (end - cursor >= 4)
    {
        uint32_t index;
        std::memcpy(&index, cursor, 4);
        cursor += 4;
        if (index == 0xFFFFFFFFu || index >= bufferCount || size_t(end - cursor) < sizeof(intptr_t))
            return;
        intptr_t value;
        std::memcpy(&value, cursor, sizeof(value));
        cursor += sizeof(value);
        sink.Buffer(index, value);
    }
}
