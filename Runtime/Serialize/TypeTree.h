#pragma once
// TypeTree: the recorded layout of one class's serialized data, one node per field in transfer
// order (pre-order: a node is followed by its descendants). Names and type names are string
// references: with bit 31 set an offset into the common-string table, otherwise an offset into the
// tree's own string buffer. Byte offsets say where a field lives inside the object (bit 31 clear)
// or inside its script data (bit 31 set).
//
// Trees come from the TypeTreeGenerator or from serialized files (ReadFromFile), in either of two
// stored forms: the blob form (file format versions 10 and 12+) and the older recursive form.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// One node; the same 24 bytes are stored in the blob form, in the file's byte order.
struct TypeTreeNode
{
    int16_t m_Version;        // the class's serialization version for this field (1 by default)
    uint8_t m_Depth;          // 0 for the root, parent's depth + 1 for children
    uint8_t m_IsArray;        // 1 for array nodes (children "size" and the element)
    int32_t m_TypeNameOffset; // string reference
    int32_t m_NameOffset;     // string reference
    int32_t m_ByteSize;       // stored size of the field; -1 when variable
    int32_t m_Index;          // running field index from the generator; -1 when none
    uint32_t m_MetaFlags;     // TransferMetaFlagBits
};
static_assert(sizeof(TypeTreeNode) == 24, "the node record is part of the file format");

class TypeTreeIterator;

class TypeTree
{
public:
    // Bit 31 of a string reference: the low 31 bits are an offset into the common-string table.
    static constexpr uint32_t kCommonStringBit = 0x80000000u;
    // Bit 31 of a byte offset: the offset is into the object's script data.
    static constexpr uint32_t kScriptDataOffsetBit = 0x80000000u;
    // Limits of the recursive stored form.
    static constexpr uint32_t kMaxChildCount = 5000;
    static constexpr int kMaxRecursiveDepth = 50;

    // A new tree holds its root node only. All three arrays use `label`.
    explicit TypeTree(MemLabelId label = kMemTypeTree);

    // Back to a tree with its root node only.
    void Reset();

    size_t GetNodeCount() const { return m_Nodes.size(); }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }
    // Appends a node (version 1, not an array, byte size -1, index -1, no flags, both strings
    // empty) and returns its position.
    size_t AppendNode(uint8_t depth);

    void SetTypeName(size_t node, const char* text)
    {
        m_Nodes[node].m_TypeNameOffset = GetStringReference(text);
    }
    void SetName(size_t node, const char* text) { m_Nodes[node].m_NameOffset = GetStringReference(text); }
    // The reference of a text: the common table's offset with bit 31 when the text is there,
    // otherwise its offset in the buffer (appended when not yet present).
    int32_t GetStringReference(const char* text);
    // The text of a reference; "" for a reference that points outside both tables.
    const char* GetString(int32_t reference) const;
    const char* GetTypeName(size_t node) const { return GetString(m_Nodes[node].m_TypeNameOffset); }
    const char* GetName(size_t node) const { return GetString(m_Nodes[node].m_NameOffset); }

    // Grows the offsets with -1 entries as needed and stores the offset of the node.
    void SetByteOffset(size_t node, int32_t offset);
    // The recorded offset, or -1 when none was recorded for the node.
    int32_t GetByteOffset(size_t node) const;

    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    MemLabelId GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

    TypeTreeIterator Root() const;

    // Reads a stored tree from [*cursor, end) and advances *cursor past it. File format version 10
    // and 12 or above use the blob form, all others the recursive form; `swap` means the data is in
    // the other byte order. On failure the tree holds its root only and false is returned.
    bool ReadFromFile(const uint8_t** cursor, const uint8_t* end, int formatVersion, bool swap);
    // Appends the blob form of the tree (node count, buffer size, nodes, buffer).
    void WriteBlob(dynamic_array<uint8_t>& out, bool swap) const;

    // Same layout from the roots: equal byte sizes, versions, type names, names and alignment
    // flags, and children pairwise equal.
    bool Equals(const TypeTree& other) const;

private:
    bool ReadBlob(const uint8_t** cursor, const uint8_t* end, bool swap);
    bool ReadNodeRecursive(const uint8_t** cursor, const uint8_t* end, int formatVersion, bool swap,
                           size_t node, int depth);
    // Every string reference names the start of a string, and the nodes form one pre-order tree.
    bool ValidateStoredTree() const;
    bool IsValidStringReference(int32_t reference) const;
    // The buffer offset of the first string equal to `text`, or -1. Strings appended to the buffer
    // since the last call are indexed first, so each lookup costs one hash probe sequence.
    int32_t FindInStringBuffer(const char* text, size_t length);
    void IndexStringAt(uint32_t offset);
    void ClearStringIndex();

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    // Open-addressing hash set over the strings of the buffer: each slot holds a string's offset
    // plus one (0 is an empty slot). Covers the buffer's first m_IndexedBytes bytes.
    dynamic_array<uint32_t> m_StringIndex;
    size_t m_IndexedBytes = 0;
    size_t m_IndexedStrings = 0;
};

// A position in a tree; the end iterator has no tree. Valid while the tree is not changed.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    size_t GetIndex() const { return m_Index; }
    const TypeTree* GetTree() const { return m_Tree; }

    const TypeTreeNode& GetNode() const { return m_Tree->GetNode(m_Index); }
    const char* Name() const { return m_Tree->GetName(m_Index); }
    const char* Type() const { return m_Tree->GetTypeName(m_Index); }
    int32_t GetByteOffset() const { return m_Tree->GetByteOffset(m_Index); }

    // The first child, or the end iterator.
    TypeTreeIterator Children() const;
    // The next sibling, or the end iterator.
    TypeTreeIterator Next() const;
    TypeTreeIterator Parent() const;
    // From a first child, the last of its siblings.
    TypeTreeIterator LastChild() const;
    // The descendant named by a dotted path ("m_Center.x"), or the end iterator.
    TypeTreeIterator FindChild(const char* path) const;

    friend bool operator==(const TypeTreeIterator& a, const TypeTreeIterator& b)
    {
        return a.m_Tree == b.m_Tree && (a.m_Tree == nullptr || a.m_Index == b.m_Index);
    }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};
