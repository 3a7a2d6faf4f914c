#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include <cstring>

namespace
{
int32_t FloatsPerElement(ShaderPropertyKind kind)
{
    return kind == kShaderPropMatrix ? 16 : kind == kShaderPropVector ? 4 : 1;
}
} // namespace

ShaderPropertySheet::ShaderPropertySheet()
    : m_Properties(kMemShader), m_Values(kMemShader), m_Textures(kMemShader), m_Buffers(kMemShader)
{
}

int32_t ShaderPropertySheet::SetValues(int32_t nameID, ShaderPropertyKind kind, const float* values,
                                       int32_t count, int32_t floatsEach)
{
    int32_t property = FindProperty(nameID, kind);
    if (property >= 0 && m_Properties[size_t(property)].count != count)
    {
        // A new element count: the old values stay unused in the value block.
        m_Properties[size_t(property)].offset = int32_t(m_Values.size());
        m_Properties[size_t(property)].count = count;
        m_Values.resize_initialized(m_Values.size() + size_t(count * floatsEach), 0.0f);
    }
    else if (property < 0)
    {
        property = int32_t(m_Properties.size());
        m_Properties.push_back(Property{nameID, kind, int32_t(m_Values.size()), count});
        m_Values.resize_initialized(m_Values.size() + size_t(count * floatsEach), 0.0f);
    }
    std::memcpy(m_Values.data() + m_Properties[size_t(property)].offset, values,
                size_t(count * floatsEach) * sizeof(float));
    return property;
}

void ShaderPropertySheet::SetFloat(int32_t nameID, float value)
{
    SetValues(nameID, kShaderPropFloat, &value, 1, 1);
}

void ShaderPropertySheet::SetVector(int32_t nameID, const Vector4f& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    SetValues(nameID, kShaderPropVector, values, 1, 4);
}

void ShaderPropertySheet::SetMatrix(int32_t nameID, const Matrix4x4f& value)
{
    SetValues(nameID, kShaderPropMatrix, value.GetPtr(), 1, 16);
}

void ShaderPropertySheet::SetArray(int32_t nameID, ShaderPropertyKind kind, const float* values,
                                   int32_t count)
{
    if (count <= 0 || values == nullptr || kind > kShaderPropMatrix)
        return;
    SetValues(nameID, kind, values, count, FloatsPerElement(kind));
}

void ShaderPropertySheet::SetTexture(int32_t nameID, int32_t textureID, int32_t dimension)
{
    const int32_t property = FindProperty(nameID, kShaderPropTexture);
    if (property >= 0)
    {
        m_Textures[size_t(m_Properties[size_t(property)].offset)] =
            ShaderPropertyTexture{textureID, dimension};
        return;
    }
    m_Properties.push_back(Property{nameID, kShaderPropTexture, int32_t(m_Textures.size()), 1});
    m_Textures.push_back(ShaderPropertyTexture{textureID, dimension});
}

void ShaderPropertySheet::SetBuffer(int32_t nameID, intptr_t value)
{
    const int32_t property = FindProperty(nameID, kShaderPropBuffer);
    if (property >= 0)
    {
        m_Buffers[size_t(m_Properties[size_t(property)].offset)] = value;
        return;
    }
    m_Properties.push_back(Property{nameID, kShaderPropBuffer, int32_t(m_Buffers.size()), 1});
    m_Buffers.push_back(value);
}

int32_t ShaderPropertySheet::FindProperty(int32_t nameID, ShaderPropertyKind kind) const
{
    for (size_t i = 0; i < m_Properties.size(); ++i)
        if (m_Properties[i].nameID == nameID && m_Properties[i].kind == kind)
            return int32_t(i);
    return -1;
}

const float* ShaderPropertySheet::GetValues(int32_t property, int32_t& count) const
{
    const Property& entry = m_Properties[size_t(property)];
    count = entry.count;
    return m_Values.data() + entry.offset;
}

const ShaderPropertyTexture& ShaderPropertySheet::GetTexture(int32_t property) const
{
    return m_Textures[size_t(m_Properties[size_t(property)].offset)];
}

intptr_t ShaderPropertySheet::GetBuffer(int32_t property) const
{
    return m_Buffers[size_t(m_Properties[size_t(property)].offset)];
}

void ShaderPropertySheet::Clear()
{
    m_Properties.clear();
    m_Values.clear();
    m_Textures.clear();
    m_Buffers.clear();
}
