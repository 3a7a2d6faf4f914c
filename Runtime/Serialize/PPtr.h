#pragma once
// PPtr<T>: a persistent pointer to an engine object of class T, held as the object's instance id
// (0 is null). This is the serialization side only: the object model adds dereferencing.
//
// Stream form: int "m_FileID" then SInt64 "m_PathID" (12 bytes, no padding between). Under
// kPersistentPointersInFileForm they are the object's local identifier in the file (converted
// through the persistent-pointer resolver); otherwise the file id carries the instance id itself
// and the path id is 0. The pointer remapper sees the instance id directly. The type name is
// "PPtr<" + T's type name + ">".
#include <cstdint>
#include <cstdio>
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The transfer of one persistent pointer's instance id, shared by every PPtr<T>.
template <class TransferFunction> void TransferPPtr(int32_t& instanceID, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.RemapInstanceID(instanceID);
    }
    else
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        if constexpr (TransferFunction::IsWriting())
        {
            if (transfer.NeedsInstanceIDRemapping())
                InstanceIDToLocalIdentifierInFile(instanceID, fileID, pathID);
            else
                fileID = instanceID;
        }
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.NeedsInstanceIDRemapping())
                instanceID = LocalIdentifierInFileToInstanceID(fileID, pathID);
            else
                instanceID = fileID;
        }
    }
}

template <class T> class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    static const char* GetTypeString()
    {
        static const TypeName name;
        return name.text;
    }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) + sizeof(int64_t); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

private:
    struct TypeName
    {
        char text[128];
        TypeName() { std::snprintf(text, sizeof(text), "PPtr<%s>", SerializeTraits<T>::GetTypeString()); }
    };

    int32_t m_InstanceID = 0;
};
