#pragma once
// PPtr<T>: a persistent pointer to an engine object of class T, held as the object's instance id
// (0 is null).
//
// Stream form: int "m_FileID" then SInt64 "m_PathID" (12 bytes, no padding between; both fields
// hidden, meta flag 0x1). Under kPersistentPointersInFileForm they are the object's local
// identifier in the file (converted through the persistent-pointer resolver); otherwise the file
// id carries the instance id itself and the path id is 0. The pointer remapper sees the instance
// id directly. The type name is "PPtr<" + T's type name + ">".
//
// Dereferencing (operator->, conversion to T*) belongs to the object model: the two functions
// below are defined in Runtime/Objects (PPtr.cpp), so code that dereferences links Objects. A
// dereference looks in the instance-id map and otherwise loads the object through the persistent
// manager; an object that is not a T (bad data) gives null rather than a mistyped pointer.
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Object;
struct RTTI;

// The object of an instance id: the instance-id map, else loaded through the persistent manager
// (ids below 1 are never loaded); null for 0 and for ids that cannot be loaded.
Object* DereferencePPtr(int32_t instanceID);
// As DereferencePPtr, and null unless the object's class derives from `type`.
Object* DereferencePPtrOfType(int32_t instanceID, const RTTI& type);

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
        transfer.Transfer(fileID, "m_FileID", kMetaHidden);
        transfer.Transfer(pathID, "m_PathID", kMetaHidden);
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
    explicit PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        return *this;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The object (loading it when needed), or null.
    T* Dereference() const
    {
        if constexpr (std::is_same_v<T, Object>)
            return DereferencePPtr(m_InstanceID);
        else
            return static_cast<T*>(DereferencePPtrOfType(m_InstanceID, *T::GetTypeStatic()));
    }
    operator T*() const { return Dereference(); }
    T* operator->() const { return Dereference(); }
    T& operator*() const { return *Dereference(); }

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
