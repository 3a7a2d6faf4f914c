/*
 * Holds a tree of field descriptions as a flat list of nodes in pre-order, where m_Depth alone
 * expresses the nesting, next to a buffer of zero-terminated names. Nodes refer to names by 32-bit
 * references, which point either into the common string table or into the tree's own buffer; a
 * hash index that catches up at each lookup lets a repeated name reuse its first copy.
 * ReadFromFile fills the tree from one of two stored forms, and a failed read leaves just a fresh
 * root. Iterators pair a tree with a node index and find relatives by comparing depths, so nodes
 * must stay in pre-order.
 */
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

void ReportInvalidHeader()
{
    LogMessage(kHeaderInvalid, 0, __FILE__, __LINE__, kLogModeError);
}

// Works in both directions, since swapping twice restores the node. m_Depth and m_IsArray are not
// swapped; this code gives them 8-bit values only.
void SwapNode(TypeTreeNode& node)
{
    SwapEndianBytes(node.m_Version);
    SwapEndianBytes(node.m_TypeNameOffset);
    SwapEndianBytes(node.m_NameOffset);
    SwapEndianBytes(node.m_ByteSize);
    SwapEndianBytes(node.m_Index);
    SwapEndianBytes(node.m_MetaFlags);
}

// Bounded reads of the recursive form: each fails (false) rather than read past `end`.
bool ReadWord(const uint8_t** cursor, const uint8_t* end, bool swap, uint32_t& value)
{
    if (end - *cursor < 4)
        return false;
    // Copied rather than read through a cast pointer: names of any length precede the words in the
    // recursive form, so the cursor may be unaligned.
    std::memcpy(&value, *cursor, 4);
    if (swap)
        value = SwapBytes32(value);
    *cursor += 4;
    return true;
}

// Returns a pointer into the input instead of a copy, so the text is usable only while the input
// bytes live. With no terminator before `end` the cursor does not move.
bool ReadText(const uint8_t** cursor, const uint8_t* end, const char*& text)
{
    const void* terminator = std::memchr(*cursor, 0, size_t(end - *cursor));
    if (terminator == nullptr)
        return false;
    text = reinterpret_cast<const char*>(*cursor);
    *cursor = static_cast<const uint8_t*>(terminator) + 1;
    return true;
}

bool SameString(const char* a, const char* b)
{
    // Two references to the same common string give the same pointer, which spares the character
    // comparison.
    return a == b || std::strcmp(a, b) == 0;
}

// FNV-1a over the string's bytes.
uint32_t HashString(const char* text, size_t length)
{
    uint32_t hash = 2166136261u;
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed. The product
    // wraps at 32 bits by design of the hash.
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ uint8_t(text[i])) * 16777619u;
    return hash;
}
} // namespace

TypeTree::TypeTree(MemLabelId label)
    : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label), m_StringIndex(label)
{
    Reset();
}

// A tree is never left without nodes: node 0 is the root, which Root() and the recursive reader
// use without checking for it.
void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    ClearStringIndex();
    AppendNode(0);
}

void TypeTree::ClearStringIndex()
{
    m_StringIndex.clear();
    m_IndexedBytes = 0;
    m_IndexedStrings = 0;
}

// Expects a string start at `offset` and a table with at least one empty slot, otherwise the probe
// would not end; FindInStringBuffer grows the table before calling.
void TypeTree::IndexStringAt(uint32_t offset)
{
    const char* text = m_StringBuffer.data() + offset;
    const size_t length = std::strlen(text);
    // Works as a modulo because the table size is a power of two: it starts at 64 and only
    // doubles.
    const size_t mask = m_StringIndex.size() - 1;
    for (size_t slot = HashString(text, length) & mask;; slot = (slot + 1) & mask)
    {
        const uint32_t entry = m_StringIndex[slot];
        if (entry == 0)
        {
            // Entries hold the offset plus one, so that 0 can mean an empty slot and the string at
            // offset 0 can still be indexed.
            m_StringIndex[slot] = offset + 1;
            ++m_IndexedStrings;
            return;
        }
        // The first of equal strings keeps the slot, as a front-to-back scan would find it.
        if (std::strcmp(m_StringBuffer.data() + entry - 1, text) == 0)
            return;
    }
}

// Returns the offset of the first equal string in the buffer, or -1. Appending a string does not
// touch the index; the next lookup picks up whatever lies beyond m_IndexedBytes.
int32_t TypeTree::FindInStringBuffer(const char* text, size_t length)
{
    const size_t size = m_StringBuffer.size();
    // A buffer shorter than the indexed part means that entries may point past its end, so the
    // index is rebuilt from the start.
    if (m_IndexedBytes > size)
        ClearStringIndex();
    // Index the strings appended since the last lookup; a tail without a terminator is no string.
    while (m_IndexedBytes < size)
    {
        const char* start = m_StringBuffer.data() + m_IndexedBytes;
        const void* terminator = std::memchr(start, 0, size - m_IndexedBytes);
        // m_IndexedBytes stays at the start of the tail, so a later lookup indexes it once a
        // terminator has been added.
        if (terminator == nullptr)
            break;
        // Grow at half load so that probe sequences stay short.
        if ((m_IndexedStrings + 1) * 2 > m_StringIndex.size())
        {
            // With 64 slots the 32nd distinct string still fits, as (31 + 1) * 2 is 64; the next
            // one gives 66 and doubles the table to 128.
            const size_t capacity = m_StringIndex.empty() ? 64 : m_StringIndex.size() * 2;
            const size_t indexed = m_IndexedBytes;
            // A string's slot depends on the mask, so old entries cannot be carried over. Clearing
            // first makes the resize zero every slot, after which the strings already covered are
            // inserted again in buffer order.
            m_StringIndex.clear();
            m_StringIndex.resize_initialized(capacity, 0);
            m_IndexedStrings = 0;
            for (size_t position = 0; position < indexed;)
            {
                IndexStringAt(uint32_t(position));
                position += std::strlen(m_StringBuffer.data() + position) + 1;
            }
        }
        IndexStringAt(uint32_t(m_IndexedBytes));
        m_IndexedBytes = size_t(static_cast<const char*>(terminator) - m_StringBuffer.data()) + 1;
    }
    // Nothing has been indexed yet. Without this return the mask would wrap to the largest size_t
    // and the probe would read outside the table.
    if (m_StringIndex.empty())
        return -1;
    const size_t mask = m_StringIndex.size() - 1;
    for (size_t slot = HashString(text, length) & mask;; slot = (slot + 1) & mask)
    {
        const uint32_t entry = m_StringIndex[slot];
        if (entry == 0)
            return -1;
        if (std::strcmp(m_StringBuffer.data() + entry - 1, text) == 0)
            return int32_t(entry - 1);
    }
}

// Returns an index and not a reference, because a later push_back may move the nodes. The caller
// must append in pre-order: the given depth is not checked here.
size_t TypeTree::AppendNode(uint8_t depth)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Depth = depth;
    node.m_IsArray = 0;
    node.m_TypeNameOffset = 0;
    node.m_NameOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlags = 0;
    m_Nodes.push_back(node);
    return m_Nodes.size() - 1;
}

int32_t TypeTree::GetStringReference(const char* text)
{
    if (text == nullptr)
        text = "";
    // The common table is asked first, so its strings take no room in the tree's buffer. The set
    // bit tells GetString which of the two an offset belongs to.
    if (const char* common = CommonStringTable::Find(text))
        return int32_t(uint32_t(common - CommonStringTable::GetBuffer()) | kCommonStringBit);
    const size_t length = std::strlen(text);
    const int32_t found = FindInStringBuffer(text, length);
    if (found >= 0)
        return found;
    const size_t position = m_StringBuffer.size();
    // A buffer that does not end with a terminator (never one this class made) gets one first.
    const size_t at = position != 0 && m_StringBuffer[position - 1] != 0 ? position + 1 : position;
    // The zero fill supplies both the final terminator and the one that may be missing before it.
    // For a buffer holding "ab" without a terminator, adding "cd" gives at = 3 and a size of 6: a,
    // b, 0, c, d, 0.
    m_StringBuffer.resize_initialized(at + length + 1, 0);
    std::memcpy(m_StringBuffer.data() + at, text, length);
    return int32_t(at);
}

const char* TypeTree::GetString(int32_t reference) const
{
    const uint32_t value = uint32_t(reference);
    if (value & kCommonStringBit)
    {
        const uint32_t offset = value & ~kCommonStringBit;
        return offset < CommonStringTable::kByteSize ? CommonStringTable::GetBuffer() + offset : "";
    }
    // Buffers always end with a terminator (checked when read), so any offset inside is a string.
    return value < m_StringBuffer.size() ? m_StringBuffer.data() + value : "";
}

void TypeTree::SetByteOffset(size_t node, int32_t offset)
{
    // The offsets array is grown only on demand and may be shorter than m_Nodes; the gap is filled
    // with -1, the same value GetByteOffset gives for nodes beyond its end.
    if (m_ByteOffsets.size() <= node)
        m_ByteOffsets.resize_initialized(node + 1, -1);
    m_ByteOffsets[node] = offset;
}

int32_t TypeTree::GetByteOffset(size_t node) const
{
    return node < m_ByteOffsets.size() ? m_ByteOffsets[node] : -1;
}

TypeTreeIterator TypeTree::Root() const
{
    return TypeTreeIterator(this, 0);
}

// The caller's cursor moves only on success. The old contents are dropped in every case, even when
// the arguments are refused.
bool TypeTree::ReadFromFile(const uint8_t** cursor, const uint8_t* end, int formatVersion, bool swap)
{
    Reset();
    if (cursor == nullptr || *cursor == nullptr || end < *cursor)
        return false;
    const uint8_t* position = *cursor;
    bool ok;
    // Version 10 and versions from 12 up use the flat blob; all others, 11 included, use the
    // recursive form.
    if (formatVersion == 10 || formatVersion >= 12)
    {
        ok = ReadBlob(&position, end, swap);
    }
    else
    {
        ok = ReadNodeRecursive(&position, end, formatVersion, swap, 0, 0);
        if (!ok)
            ReportInvalidHeader();
    }
    if (!ok)
    {
        // Both readers fill the members as they go, so a failure can leave part of a tree behind;
        // this replaces it with a single root.
        Reset();
        return false;
    }
    *cursor = position;
    return true;
}

// Reads two counts, then the node records, then the string bytes, as WriteBlob lays them out. It
// relies on the Reset in ReadFromFile to have emptied the string index, which would otherwise
// describe the previous buffer.
bool TypeTree::ReadBlob(const uint8_t** cursor, const uint8_t* end, bool swap)
{
    const uint8_t* position = *cursor;
    uint32_t nodeCount, bufferSize;
    // A truncated blob is refused with the same report as any other invalid tree. In 64 bits: no
    // count can wrap the size test.
    if (!ReadWord(&position, end, swap, nodeCount) || !ReadWord(&position, end, swap, bufferSize) ||
        uint64_t(nodeCount) * sizeof(TypeTreeNode) + bufferSize > uint64_t(end - position))
    {
        ReportInvalidHeader();
        return false;
    }
    if (nodeCount == 0 || nodeCount > dynamic_array<TypeTreeNode>::kMaxSize)
    {
        ReportInvalidHeader();
        return false;
    }
    if (!m_Nodes.resize_uninitialized(nodeCount, true) ||
        !m_StringBuffer.resize_uninitialized(bufferSize, true))
        return false;
    std::memcpy(m_Nodes.data(), position, size_t(nodeCount) * sizeof(TypeTreeNode));
    position += size_t(nodeCount) * sizeof(TypeTreeNode);
    // An empty buffer may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (bufferSize != 0)
        std::memcpy(m_StringBuffer.data(), position, bufferSize);
    position += bufferSize;
    if (swap)
        for (TypeTreeNode& node : m_Nodes)
            SwapNode(node);
    m_ByteOffsets.clear();
    // Has to come after the swap, since it checks string references in native byte order.
    if (!ValidateStoredTree())
    {
        ReportInvalidHeader();
        return false;
    }
    *cursor = position;
    return true;
}

// Fills the existing node `node`, then appends and reads each child in turn. Every child's whole
// subtree is finished before its next sibling is appended, which is what puts m_Nodes in
// pre-order.
bool TypeTree::ReadNodeRecursive(const uint8_t** cursor, const uint8_t* end, int formatVersion, bool swap,
                                 size_t node, int depth)
{
    // Bounds the call stack against deeply nested input; the child count is limited below for the
    // same kind of reason, before any child is appended.
    if (depth >= kMaxRecursiveDepth)
        return false;
    const char* typeName;
    const char* name;
    uint32_t byteSize, index = uint32_t(-1), isArray, version, metaFlags = 0, childCount;
    if (!ReadText(cursor, end, typeName) || !ReadText(cursor, end, name) ||
        !ReadWord(cursor, end, swap, byteSize))
        return false;
    // Version 3 stores neither index nor meta flags, so they keep their initial -1 and 0. Version
    // 2 has one more word before the index, read only to step over it.
    if (formatVersion != 3)
    {
        uint32_t skipped;
        if (formatVersion == 2 && !ReadWord(cursor, end, swap, skipped))
            return false;
        if (!ReadWord(cursor, end, swap, index))
            return false;
    }
    if (!ReadWord(cursor, end, swap, isArray) || !ReadWord(cursor, end, swap, version))
        return false;
    if (formatVersion != 3 && !ReadWord(cursor, end, swap, metaFlags))
        return false;
    if (!ReadWord(cursor, end, swap, childCount) || childCount > kMaxChildCount)
        return false;

    // Older files name 32-bit integers "SInt32" and "UInt32"; today's trees say "int" and
    // "unsigned int".
    if (std::strcmp(typeName, "SInt32") == 0)
        typeName = "int";
    else if (std::strcmp(typeName, "UInt32") == 0)
        typeName = "unsigned int";
    SetTypeName(node, typeName);
    SetName(node, name);
    // Do not use this reference after the first AppendNode below: growing m_Nodes may move the
    // records.
    TypeTreeNode& record = m_Nodes[node];
    record.m_ByteSize = int32_t(byteSize);
    record.m_Index = int32_t(index);
    record.m_IsArray = uint8_t(isArray & 0xFF);
    record.m_Version = int16_t(version & 0xFFFF);
    record.m_MetaFlags = metaFlags;

    for (uint32_t i = 0; i < childCount; ++i)
    {
        const size_t child = AppendNode(uint8_t(depth + 1));
        if (!ReadNodeRecursive(cursor, end, formatVersion, swap, child, depth + 1))
            return false;
    }
    return true;
}

// A common reference must hit the exact start of a string, while a local one may point anywhere
// inside the buffer, where the final terminator bounds it.
bool TypeTree::IsValidStringReference(int32_t reference) const
{
    const uint32_t value = uint32_t(reference);
    if (value & kCommonStringBit)
        return CommonStringTable::IsStringStart(value & ~kCommonStringBit);
    // Offset 0 into an empty buffer is the empty name of a node that never got one.
    return value < m_StringBuffer.size() || (value == 0 && m_StringBuffer.empty());
}

bool TypeTree::ValidateStoredTree() const
{
    if (!m_StringBuffer.empty() && m_StringBuffer[m_StringBuffer.size() - 1] != 0)
        return false;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const TypeTreeNode& node = m_Nodes[i];
        // The first node alone has depth 0, and a node may be at most one level deeper than the
        // one before it. Depths 0, 1, 2, 1 pass; 0, 1, 3 fails because 3 exceeds 1 + 1, leaving a
        // node without a parent.
        if (i == 0 ? node.m_Depth != 0 : (node.m_Depth == 0 || node.m_Depth > m_Nodes[i - 1].m_Depth + 1))
            return false;
        if (!IsValidStringReference(node.m_TypeNameOffset) || !IsValidStringReference(node.m_NameOffset))
            return false;
    }
    return true;
}

// Appends to `out` and keeps what it already holds. Byte offsets set through SetByteOffset are not
// part of the blob.
void TypeTree::WriteBlob(dynamic_array<uint8_t>& out, bool swap) const
{
    uint32_t header[2] = {uint32_t(m_Nodes.size()), uint32_t(m_StringBuffer.size())};
    if (swap)
    {
        header[0] = SwapBytes32(header[0]);
        header[1] = SwapBytes32(header[1]);
    }
    const size_t start = out.size();
    out.resize_uninitialized(start + sizeof(header) + m_Nodes.size() * sizeof(TypeTreeNode) +
                             m_StringBuffer.size());
    uint8_t* p = out.data() + start;
    std::memcpy(p, header, sizeof(header));
    p += sizeof(header);
    // Each node is taken by value, so swapping changes the copy and leaves this tree in native
    // order.
    for (TypeTreeNode node : m_Nodes)
    {
        if (swap)
            SwapNode(node);
        std::memcpy(p, &node, sizeof(node));
        p += sizeof(node);
    }
    if (!m_StringBuffer.empty())
        std::memcpy(p, m_StringBuffer.data(), m_StringBuffer.size());
}

bool TypeTree::Equals(const TypeTree& other) const
{
    // Both trees are in pre-order, so comparing the root's subtrees node by node, depths included,
    // compares their shapes and their fields.
    size_t i = 0;
    for (;; ++i)
    {
        const bool endA = i >= m_Nodes.size() || (i != 0 && m_Nodes[i].m_Depth == 0);
        const bool endB = i >= other.m_Nodes.size() || (i != 0 && other.m_Nodes[i].m_Depth == 0);
        // True only if both trees end at the same node; if one ends earlier, the other has extra
        // fields.
        if (endA || endB)
            return endA == endB;
        const TypeTreeNode& a = m_Nodes[i];
        const TypeTreeNode& b = other.m_Nodes[i];
        // Names are compared as text because equal names can have different offsets in two trees.
        // m_Index, m_IsArray and the other meta flags do not take part.
        if (a.m_Depth != b.m_Depth || a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version ||
            (a.m_MetaFlags & kMetaAlignAfter) != (b.m_MetaFlags & kMetaAlignAfter) ||
            !SameString(GetString(a.m_TypeNameOffset), other.GetString(b.m_TypeNameOffset)) ||
            !SameString(GetString(a.m_NameOffset), other.GetString(b.m_NameOffset)))
            return false;
    }
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    if (m_Tree == nullptr || m_Index + 1 >= m_Tree->GetNodeCount())
        return TypeTreeIterator();
    // In pre-order a first child directly follows its parent, so looking at one node is enough.
    if (m_Tree->GetNode(m_Index + 1).m_Depth != GetNode().m_Depth + 1)
        return TypeTreeIterator();
    return TypeTreeIterator(m_Tree, m_Index + 1);
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const int depth = GetNode().m_Depth;
    for (size_t i = m_Index + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        const int d = m_Tree->GetNode(i).m_Depth;
        // Deeper nodes are descendants and are passed over. With depths 0, 1, 2, 2, 1, node 1
        // skips to node 4, while node 3 meets depth 1 first and has no next sibling.
        if (d <= depth)
            return d == depth ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const int depth = GetNode().m_Depth;
    // The nearest earlier node one level up is the parent. For the root the wanted depth is -1, or
    // no earlier node exists, so the result is empty.
    for (size_t i = m_Index; i-- > 0;)
        if (m_Tree->GetNode(i).m_Depth == depth - 1)
            return TypeTreeIterator(m_Tree, i);
    return TypeTreeIterator();
}

// Walks the siblings from this node onward and returns the last, or this node if none follows. To
// get the last child of a node, call it on the result of Children().
TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator it = *this; it; it = it.Next())
        last = it;
    return last;
}

// Takes names separated by dots and descends one level per name: "a.b" finds child "a", then looks
// for "b" below it. The first child with a matching name decides; if the rest of the path fails
// there, later siblings of the same name are not tried.
TypeTreeIterator TypeTreeIterator::FindChild(const char* path) const
{
    if (m_Tree == nullptr || path == nullptr)
        return TypeTreeIterator();
    const char* dot = std::strchr(path, '.');
    const size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = Children(); child; child = child.Next())
    {
        const char* name = child.Name();
        // The second test rejects names that merely begin with the path part, such as "size2" for
        // "size". It is evaluated only after `length` characters matched, so the index stays
        // within the name.
        if (std::strncmp(name, path, length) == 0 && name[length] == 0)
            return dot != nullptr ? child.FindChild(dot + 1) : child;
    }
    return TypeTreeIterator();
}
