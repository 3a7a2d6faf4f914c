#pragma once
// How the Metal device writes shader values into its constant buffers: each value of a parameter
// is converted by the parameter's data type (0 float, 1 and 5 or more signed 32-bit integer,
// 2 one byte of 0 or 1, 3 IEEE half precision, 4 unsigned 16-bit integer), and a parameter value
// stream (GpuProgram.h) is walked into the constant buffers of a stage.
#include <cstdint>

class GpuProgramParameters;

// Half precision of a float: sign, rebiased exponent, mantissa truncated; too large values give
// infinity, too small ones a subnormal or zero, NaN stays NaN.
uint16_t FloatToHalfMetal(float value);

// Writes count values of the given data type at destination. Answers the bytes written.
uint32_t WriteMetalConstantValues(int32_t type, uint8_t* destination, const float* source, uint32_t count);

// Callbacks of ApplyMetalParameterValues: where constant buffer i of the stage lives (null when it
// has no place), the stage's texture bindings, and each buffer parameter's value (a compute
// buffer handle; the index counts the parameters' buffer list).
struct MetalValueSink
{
    virtual ~MetalValueSink() = default;
    virtual uint8_t* ConstantBuffer(int index) = 0;
    virtual void Textures(int count, const void* bindings) = 0;
    virtual void Buffer(uint32_t parameterIndex, intptr_t value) {}
};

// Walks a value stream made for the parameters: values outside constant buffers are skipped,
// each constant buffer's values are written at their byte offsets, the texture bindings and the
// buffer values are handed on. A stream that ends early or names a parameter the list does not
// have stops the walk.
void ApplyMetalParameterValues(const GpuProgramParameters& parameters, const uint8_t* stream,
                               uint32_t streamSize, MetalValueSink& sink);
