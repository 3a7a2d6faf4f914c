#pragma once
// PPtrRemapper: visits every persistent pointer of an object and hands its instance id, with the
// meta flags in force, to a GenerateIDFunctor; with write-back on, the pointer takes the returned
// id. Fields that cannot hold a pointer are skipped; a field's meta flags are ORed onto the stack
// for its duration, so a pointer inside a dependency field sees kMetaDependency.
#include <utility>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class PPtrRemapper : public TransferBase
{
public:
    PPtrRemapper(uint32_t flags, GenerateIDFunctor& functor, bool writeBack = true);

    static constexpr bool IsRemapPPtrTransfer() { return true; }
    void SetWriteBack(bool writeBack) { m_WriteBack = writeBack; }
    bool GetWriteBack() const { return m_WriteBack; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        if constexpr (SerializeTraits<T>::MightContainPPtr())
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <class T> void TransferBasicData(T&) {}

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = 0)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        if constexpr (SerializeTraits<Element>::MightContainPPtr())
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            for (auto& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags metaFlags = 0);

    void BeginArrayTransfer(const char*, const char*, int32_t&, TransferMetaFlags = 0) {}
    void EndArrayTransfer() {}
    void BeginTransfer(const char*, const char*, const void*, TransferMetaFlags = 0) {}
    void EndTransfer() {}
    void Align() {}
    void TransferTypeless(uint32_t*, const char*, TransferMetaFlags = 0) {}
    void TransferTypelessData(uint32_t, const void*, TransferMetaFlags = 0) {}

    // Pushes (flags OR the current meta flags) and makes it current.
    void PushMetaFlag(TransferMetaFlags flags);
    // Pops; the new top becomes current.
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return m_CurrentMetaFlags; }

    // Called by the pointer transfer for each persistent pointer.
    void RemapInstanceID(int32_t& instanceID)
    {
        const int32_t replacement = m_Functor.GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = replacement;
    }

private:
    GenerateIDFunctor& m_Functor;
    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    TransferMetaFlags m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};

template <class Map> void PPtrRemapper::TransferSTLStyleMap(Map& data, TransferMetaFlags metaFlags)
{
    using Key = typename SerializeTraits<Map>::key_type;
    using Value = typename SerializeTraits<Map>::mapped_type;
    if constexpr (SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr())
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        if constexpr (SerializeTraits<Key>::MightContainPPtr())
        {
            // Remapped keys may sort differently: take the pairs out and put them back.
            Map remapped;
            for (auto& element : data)
            {
                std::pair<Key, Value> pair(element.first, std::move(element.second));
                SerializeTraits<Key>::Transfer(pair.first, *this);
                SerializeTraits<Value>::Transfer(pair.second, *this);
                remapped.insert(std::move(pair));
            }
            data.swap(remapped);
        }
        else
        {
            for (auto& element : data)
                SerializeTraits<Value>::Transfer(element.second, *this);
        }
        if (metaFlags != 0)
            PopMetaFlag();
    }
}
