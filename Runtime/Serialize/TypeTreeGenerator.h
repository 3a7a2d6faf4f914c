#pragma once
// TypeTreeGenerator: runs a transfer function to record its layout as a TypeTree. Each field
// becomes a node with its name, type name, byte size, version, running index and meta flags;
// arrays get a "size" child and one element child "data"; Align flags the field just transferred
// (kMetaAlignAfter) and the open node (kMetaChildAligned).
//
//   TypeTree tree;
//   TypeTreeGenerator generator(kNoTransferInstructionFlags, tree, &object, sizeof(object));
//   generator.Transfer(object, "Base");      // the root: "Base" of the class's type name
#include <cstddef>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class TypeTree;

class TypeTreeGenerator : public TransferBase
{
public:
    // With an object address and size, each field's offset inside the object is recorded; with a
    // script-data block, offsets into it are recorded with bit 31 set.
    TypeTreeGenerator(uint32_t flags, TypeTree& tree, const void* object = nullptr, size_t objectSize = 0,
                      const void* scriptData = nullptr, size_t scriptDataSize = 0);

    static constexpr bool IsGeneratingTypeTree() { return true; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(&data), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags metaFlags = 0)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template <class T> void TransferBasicData(T&) { SetByteSizeOfOpenNode(int32_t(sizeof(T))); }

    template <class Container> void TransferSTLStyleArray(Container&, TransferMetaFlags metaFlags = 0)
    {
        int32_t count = 0;
        BeginArrayTransfer("Array", "Array", count, metaFlags);
        typename SerializeTraits<Container>::value_type element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }
    template <class Map> void TransferSTLStyleMap(Map&, TransferMetaFlags metaFlags = 0)
    {
        int32_t count = 0;
        BeginArrayTransfer("Array", "Array", count, metaFlags);
        std::pair<typename SerializeTraits<Map>::key_type, typename SerializeTraits<Map>::mapped_type>
            element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    // Opens a field: a child of the open node, or the root when no node is open.
    void BeginTransfer(const char* name, const char* typeName, const void* data,
                       TransferMetaFlags metaFlags = 0);
    void EndTransfer();
    // Opens an array field with its "size" child.
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& count,
                            TransferMetaFlags metaFlags = 0);
    void EndArrayTransfer();
    void SetVersion(int16_t version);
    void AddMetaFlag(TransferMetaFlags metaFlags);
    void Align();
    void TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    void TransferTypelessData(uint32_t, const void*, TransferMetaFlags = 0) {}

    // The open node's meta flags (0 when none is open).
    TransferMetaFlags GetActiveMetaFlags() const;

private:
    void SetByteSizeOfOpenNode(int32_t size);

    TypeTree& m_Tree;
    // Positions of the open nodes, innermost last (TempAlloc: lives for one transfer).
    dynamic_array<int32_t> m_OpenNodes;
    int32_t m_NextIndex = 0;
    const uint8_t* m_Object;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptData;
    size_t m_ScriptDataSize;
};
