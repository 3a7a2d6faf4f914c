#pragma once
// TransferBase: the state every transfer functor begins with, and the defaults of the queries a
// transfer function may ask. Functors hide these with their own (static constexpr) answers, so a
// transfer function can branch at compile time: `if constexpr (TransferFunction::IsReading())`.
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/TransferFlags.h"

class TransferBase
{
public:
    // `label`: the label under which a reader allocates storage for containers it fills (the
    // label of the object being read).
    explicit TransferBase(uint32_t flags = kNoTransferInstructionFlags, MemLabelId label = kMemDefault)
        : m_Flags(flags), m_MemLabel(label)
    {
    }

    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    // Persistent pointers are stored as (file id, path id).
    bool NeedsInstanceIDRemapping() const { return HasFlag(kPersistentPointersInFileForm); }
    bool ConvertEndianess() const { return HasFlag(kSwapEndianess); }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    MemLabelId GetMemLabel() const { return m_MemLabel; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsGeneratingTypeTree() { return false; }
    // The TypeTreeConvertingReader: a transfer function may read older stored versions under it
    // (IsStoredVersionAtMost and the other version queries exist on that functor only).
    static constexpr bool IsConvertingReader() { return false; }
    // JSONRead: the data's own version is asked with GetDataVersion() (on that functor only).
    static constexpr bool IsReadingJSON() { return false; }

    // Declares the class's serialization version for the field being transferred (default 1).
    void SetVersion(int16_t) {}
    // Adds meta flags to the field being transferred (recorded by the type-tree generator).
    void AddMetaFlag(TransferMetaFlags) {}

protected:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    MemLabelId m_MemLabel;
};
