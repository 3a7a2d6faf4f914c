#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include <cstring>
#include "Runtime/Logging/Check.h"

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

namespace
{
template <class T> bool Append(dynamic_array<uint8_t>& bytes, const T* values, size_t count)
{
    const size_t start = bytes.size();
    if (!bytes.resize_uninitialized(start + count * sizeof(T)))
        return false;
    std::memcpy(bytes.data() + start, values, count * sizeof(T));
    return true;
}

// Reads count values of T at the cursor; false when the bytes end first.
template <class T> bool Take(const uint8_t*& cursor, const uint8_t* end, T* values, size_t count)
{
    if (size_t(end - cursor) / sizeof(T) < count)
        return false;
    std::memcpy(values, cursor, count * sizeof(T));
    cursor += count * sizeof(T);
    return true;
}
} // namespace

bool ShaderPropertySheet::WriteTo(dynamic_array<uint8_t>& bytes) const
{
    bytes.clear();
    for (const Property& property : m_Properties)
    {
        const int32_t header[3] = {property.nameID, int32_t(property.kind), property.count};
        bool written = Append(bytes, header, 3);
        if (property.kind == kShaderPropTexture)
            written = written && Append(bytes, &m_Textures[size_t(property.offset)], 1);
        else if (property.kind == kShaderPropBuffer)
            written = written && Append(bytes, &m_Buffers[size_t(property.offset)], 1);
        else
            written = written && Append(bytes, m_Values.data() + property.offset,
                                        size_t(property.count) * size_t(FloatsPerElement(property.kind)));
        if (!written)
            return false;
    }
    return true;
}

bool ShaderPropertySheet::ReadFrom(const uint8_t* bytes, uint32_t size)
{
    Clear();
    const uint8_t* cursor = bytes;
    const uint8_t* end = bytes + size;
    dynamic_array<float> values(kMemTempAlloc);
    while (cursor != end)
    {
        int32_t header[3];
        SK_REFUSE_IF(!Take(cursor, end, header, 3), false,
                     "Shader properties: the bytes end inside a property");
        const ShaderPropertyKind kind = ShaderPropertyKind(header[1]);
        if (kind == kShaderPropTexture)
        {
            ShaderPropertyTexture texture;
            SK_REFUSE_IF(!Take(cursor, end, &texture, 1), false,
                         "Shader properties: the bytes end inside a texture");
            SetTexture(header[0], texture.textureID, texture.dimension);
            continue;
        }
        if (kind == kShaderPropBuffer)
        {
            intptr_t buffer;
            SK_REFUSE_IF(!Take(cursor, end, &buffer, 1), false,
                         "Shader properties: the bytes end inside a buffer");
            SetBuffer(header[0], buffer);
            continue;
        }
        SK_REFUSE_IF(kind < kShaderPropFloat || kind > kShaderPropMatrix || header[2] <= 0, false,
                     "Shader properties: property %d has kind %d and %d elements", header[0], header[1],
                     header[2]);
        const size_t count = size_t(header[2]) * size_t(FloatsPerElement(kind));
        SK_REFUSE_IF(!values.resize_uninitialized(count) || !Take(cursor, end, values.data(), count), false,
                     "Shader properties: the bytes end inside the values of property %d", header[0]);
        SetArray(header[0], kind, values.data(), header[2]);
    }
    return true;
}
