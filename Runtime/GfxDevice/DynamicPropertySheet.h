#pragma once
// DynamicPropertySheet: the sheet render loops fill per draw. New float, vector and matrix values
// are appended to a pending list (their values go into the value block at once, their names and
// descriptors wait) and CommitPending inserts them all into their kinds' ranges in one pass, so
// each later range moves once per commit instead of once per property. Committed properties follow
// the existing ones of their kind, in the order they were appended; until the commit, lookups do
// not see them.
//
// Thread rules: the sheet belongs to the thread that fills it; no lock.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemLabelId label = kMemShader)
        : ShaderPropertySheet(label), m_Pending(label)
    {
    }

    // The caller knows the name is not in the sheet yet (nor pending). False, logged, when the
    // value block is full.
    bool AppendFloat(int32_t nameID, float value);
    bool AppendVector(int32_t nameID, const Vector4f& value);
    bool AppendMatrix(int32_t nameID, const Matrix4x4f& value);
    int32_t GetPendingCount() const { return int32_t(m_Pending.size()); }

    // Moves every pending entry into its kind's range and empties the pending list; the value
    // block is untouched.
    void CommitPending();

private:
    struct PendingEntry
    {
        int32_t kind; // 0 float, 1 vector, 2 matrix
        int32_t nameID;
        uint32_t descriptor;
    };
    bool Append(int32_t nameID, ShaderPropertyKind kind, const float* values, uint32_t floatCount);

    dynamic_array<PendingEntry> m_Pending;
};
