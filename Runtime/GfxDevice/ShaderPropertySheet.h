#pragma once
// ShaderPropertySheet: a set of shader property values by property id (FastPropertyName): float,
// vector and matrix values (single or arrays), textures {texture id, dimension} and buffer values.
// The device hands sheets to the active GPU programs (GfxDevice::SetShaderPropertiesCopied), and
// the program parameters read their values from sheets (GpuProgramParameters).
//
// This is the least of the shaders' property sheet that the device needs.
//
// Thread rules: one thread at a time.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
};

struct ShaderPropertyTexture
{
    int32_t textureID = 0;
    int32_t dimension = 2;
};

class ShaderPropertySheet
{
public:
    ShaderPropertySheet();

    void SetFloat(int32_t nameID, float value);
    void SetVector(int32_t nameID, const Vector4f& value);
    void SetMatrix(int32_t nameID, const Matrix4x4f& value);
    // count elements of a float (1 float each), vector (4) or matrix (16) array.
    void SetArray(int32_t nameID, ShaderPropertyKind kind, const float* values, int32_t count);
    void SetTexture(int32_t nameID, int32_t textureID, int32_t dimension);
    void SetBuffer(int32_t nameID, intptr_t value);

    // The index of the property with that id and kind, or -1.
    int32_t FindProperty(int32_t nameID, ShaderPropertyKind kind) const;
    // Element count and the first value (floats: one per element; vectors: four; matrices: 16).
    const float* GetValues(int32_t property, int32_t& count) const;
    const ShaderPropertyTexture& GetTexture(int32_t property) const;
    intptr_t GetBuffer(int32_t property) const;
    int32_t GetPropertyCount() const { return int32_t(m_Properties.size()); }
    // The id, kind and element count of the property at an index below GetPropertyCount.
    int32_t GetPropertyNameID(int32_t property) const { return m_Properties[size_t(property)].nameID; }
    ShaderPropertyKind GetPropertyKind(int32_t property) const { return m_Properties[size_t(property)].kind; }
    int32_t GetPropertyElementCount(int32_t property) const { return m_Properties[size_t(property)].count; }
    bool IsEmpty() const { return m_Properties.empty(); }
    void Clear();

    // The properties in order as bytes (per property its id, kind and element count, then its
    // values, texture or buffer), for a sheet handed to another thread; false when the bytes could
    // not be allocated. ReadFrom replaces the sheet's properties by those of such bytes; false
    // (logged) for bytes that end early.
    bool WriteTo(dynamic_array<uint8_t>& bytes) const;
    bool ReadFrom(const uint8_t* bytes, uint32_t size);

private:
    struct Property
    {
        int32_t nameID;
        ShaderPropertyKind kind;
        int32_t offset; // into m_Values, m_Textures or m_Buffers
        int32_t count;
    };
    int32_t SetValues(int32_t nameID, ShaderPropertyKind kind, const float* values, int32_t count,
                      int32_t floatsEach);

    dynamic_array<Property> m_Properties;
    dynamic_array<float> m_Values;
    dynamic_array<ShaderPropertyTexture> m_Textures;
    dynamic_array<intptr_t> m_Buffers;
};
