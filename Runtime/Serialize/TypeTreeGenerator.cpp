#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Serialize/TypeTree.h"

TypeTreeGenerator::TypeTreeGenerator(uint32_t flags, TypeTree& tree, const void* object, size_t objectSize,
                                     const void* scriptData, size_t scriptDataSize)
    : TransferBase(flags, tree.GetMemoryLabel()), m_Tree(tree), m_OpenNodes(kMemTempAlloc),
      m_Object(static_cast<const uint8_t*>(object)), m_ObjectSize(objectSize),
      m_ScriptData(static_cast<const uint8_t*>(scriptData)), m_ScriptDataSize(scriptDataSize)
{
}

void TypeTreeGenerator::BeginTransfer(const char* name, const char* typeName, const void* data,
                                      TransferMetaFlags metaFlags)
{
    size_t node;
    if (m_OpenNodes.empty())
    {
        node = 0;
        m_Tree.GetNode(0).m_MetaFlags = metaFlags;
    }
    else
    {
        const TypeTreeNode& parent = m_Tree.GetNode(size_t(m_OpenNodes.back()));
        const uint32_t inherited = (parent.m_MetaFlags | metaFlags) & ~uint32_t(kMetaChildAligned);
        node = m_Tree.AppendNode(uint8_t(parent.m_Depth + 1));
        m_Tree.GetNode(node).m_MetaFlags = inherited;
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetName(node, name);
    TypeTreeNode& record = m_Tree.GetNode(node);
    record.m_ByteSize = 0;
    if ((record.m_MetaFlags & kMetaNoIndex) != 0 && HasFlag(kNoIndexForUnindexedNodes))
        record.m_Index = -1;
    else
        record.m_Index = m_NextIndex++;

    if (data != nullptr)
    {
        const auto address = reinterpret_cast<uintptr_t>(data);
        const auto object = reinterpret_cast<uintptr_t>(m_Object);
        const auto script = reinterpret_cast<uintptr_t>(m_ScriptData);
        if (m_Object != nullptr && address >= object && address - object < m_ObjectSize)
            m_Tree.SetByteOffset(node, int32_t(address - object));
        else if (m_ScriptData != nullptr && address >= script && address - script < m_ScriptDataSize)
            m_Tree.SetByteOffset(node, int32_t(uint32_t(address - script) | TypeTree::kScriptDataOffsetBit));
    }
    m_OpenNodes.push_back(int32_t(node));
}

void TypeTreeGenerator::EndTransfer()
{
    if (m_OpenNodes.empty())
        return;
    const TypeTreeNode child = m_Tree.GetNode(size_t(m_OpenNodes.back()));
    m_OpenNodes.pop_back();
    if (m_OpenNodes.empty())
        return;
    TypeTreeNode& parent = m_Tree.GetNode(size_t(m_OpenNodes.back()));
    parent.m_ByteSize =
        parent.m_ByteSize == -1 || child.m_ByteSize == -1 ? -1 : parent.m_ByteSize + child.m_ByteSize;
    if (child.m_MetaFlags & kMetaChildAligned)
        parent.m_MetaFlags |= kMetaChildAligned;
}

void TypeTreeGenerator::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count,
                                           TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(size_t(m_OpenNodes.back())).m_IsArray = 1;
    BeginTransfer("size", "int", &count, kNoTransferMetaFlags);
    SetByteSizeOfOpenNode(4);
    EndTransfer();
}

void TypeTreeGenerator::EndArrayTransfer()
{
    SetByteSizeOfOpenNode(-1);
    EndTransfer();
}

void TypeTreeGenerator::SetVersion(int16_t version)
{
    if (!m_OpenNodes.empty())
        m_Tree.GetNode(size_t(m_OpenNodes.back())).m_Version = version;
}

void TypeTreeGenerator::AddMetaFlag(TransferMetaFlags metaFlags)
{
    if (!m_OpenNodes.empty())
        m_Tree.GetNode(size_t(m_OpenNodes.back())).m_MetaFlags |= metaFlags;
}

TransferMetaFlags TypeTreeGenerator::GetActiveMetaFlags() const
{
    return m_OpenNodes.empty() ? 0 : m_Tree.GetNode(size_t(m_OpenNodes.back())).m_MetaFlags;
}

void TypeTreeGenerator::Align()
{
    if (m_OpenNodes.empty())
        return;
    const size_t open = size_t(m_OpenNodes.back());
    const uint8_t childDepth = uint8_t(m_Tree.GetNode(open).m_Depth + 1);
    // The last child is the last node after the open one at the child depth.
    for (size_t i = m_Tree.GetNodeCount(); i-- > open + 1;)
    {
        if (m_Tree.GetNode(i).m_Depth == childDepth)
        {
            m_Tree.GetNode(i).m_MetaFlags |= kMetaAlignAfter;
            m_Tree.GetNode(open).m_MetaFlags |= kMetaChildAligned;
            return;
        }
    }
}

void TypeTreeGenerator::TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags metaFlags)
{
    int32_t count = int32_t(*byteSize);
    BeginArrayTransfer(name, "TypelessData", count, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, kNoTransferMetaFlags);
    SetByteSizeOfOpenNode(1);
    EndTransfer();
    EndArrayTransfer();
    Align();
}

void TypeTreeGenerator::SetByteSizeOfOpenNode(int32_t size)
{
    if (!m_OpenNodes.empty())
        m_Tree.GetNode(size_t(m_OpenNodes.back())).m_ByteSize = size;
}
