#include "Runtime/GfxDevice/DynamicPropertySheet.h"
#include <cstring>
#include "Runtime/Logging/Check.h"

bool DynamicPropertySheet::AppendFloat(int32_t nameID, float value)
{
    return Append(nameID, kShaderPropFloat, &value, 1);
}

bool DynamicPropertySheet::AppendVector(int32_t nameID, const Vector4f& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    return Append(nameID, kShaderPropVector, values, 4);
}

bool DynamicPropertySheet::AppendMatrix(int32_t nameID, const Matrix4x4f& value)
{
    return Append(nameID, kShaderPropMatrix, value.GetPtr(), 16);
}

bool DynamicPropertySheet::Append(int32_t nameID, ShaderPropertyKind kind, const float* values,
                                  uint32_t floatCount)
{
    const size_t offset = m_Values.size();
    const size_t bytes = floatCount * sizeof(float);
    SK_REFUSE_IF(offset + bytes > size_t(kOffsetMask) + 1, false,
                 "A dynamic property sheet is full (1 MiB of values)");
    m_Values.resize_uninitialized(offset + bytes);
    std::memcpy(m_Values.data() + offset, values, bytes);
    m_Pending.push_back(PendingEntry{int32_t(kind), nameID, uint32_t(offset)});
    return true;
}

void DynamicPropertySheet::CommitPending()
{
    const int32_t pending = int32_t(m_Pending.size());
    if (pending == 0)
        return;
    // Pending entries per kind, and the number of pending entries of the kinds before each range.
    int32_t counts[3] = {};
    for (const PendingEntry& entry : m_Pending)
        ++counts[entry.kind];
    int32_t before[kShaderPropKindCount + 1];
    before[0] = 0;
    for (int32_t k = 1; k <= kShaderPropKindCount; ++k)
        before[k] = before[k - 1] + (k - 1 <= 2 ? counts[k - 1] : 0);

    const size_t oldCount = m_Names.size();
    m_Names.resize_uninitialized(oldCount + size_t(pending));
    m_Descriptors.resize_uninitialized(oldCount + size_t(pending));

    // Every range moves up by the pending entries of the earlier kinds: last range first, and
    // within a range last entry first, so nothing is overwritten before it has moved.
    for (int32_t k = kShaderPropKindCount - 1; k >= 1; --k)
    {
        const int32_t shift = before[k];
        if (shift == 0)
            continue;
        for (int32_t i = m_RangeBounds[k + 1] - 1; i >= m_RangeBounds[k]; --i)
        {
            m_Names[size_t(i + shift)] = m_Names[size_t(i)];
            m_Descriptors[size_t(i + shift)] = m_Descriptors[size_t(i)];
        }
    }

    // Insertion points: the end of each kind's existing entries in the new layout.
    int32_t insert[3];
    for (int32_t k = 0; k < 3; ++k)
        insert[k] = m_RangeBounds[k + 1] + before[k];
    for (int32_t k = 1; k <= kShaderPropKindCount; ++k)
        m_RangeBounds[k] += before[k];

    for (const PendingEntry& entry : m_Pending)
    {
        const size_t at = size_t(insert[entry.kind]++);
        m_Names[at] = entry.nameID;
        m_Descriptors[at] = entry.descriptor;
    }
    m_Pending.clear();
}
