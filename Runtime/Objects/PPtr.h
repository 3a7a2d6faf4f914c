#pragma once
// PPtr<T>: a persistent pointer to an engine object of class T, held as the object's instance id
// (0 is null). Its stream form is TransferPPtr (Runtime/Serialize/PPtrTransfer.h); the type name
// is "PPtr<" + T's type name + ">".
//
// A dereference (operator->, conversion to T*) looks in the instance-id map and otherwise loads
// the object through the persistent manager; an object that is not a T (bad data) gives null
// rather than a mistyped pointer.
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include "Runtime/Serialize/PPtrTransfer.h"

class Object;
struct RTTI;

// The object of an instance id: the instance-id map, else loaded through the persistent manager
// (ids below 1 are never loaded); null for 0 and for ids that cannot be loaded.
Object* DereferencePPtr(int32_t instanceID);
// As DereferencePPtr, and null unless the object's class derives from `type`.
Object* DereferencePPtrOfType(int32_t instanceID, const RTTI& type);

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
