/*
 * Builds, copies, searches and serializes skeletons whose arrays hang off one head through offset
 * pointers. A skeleton comes about in two ways: AllocateSkeleton lays out a block with default
 * contents, which CopySkeletonData or a caller then fills, or Transfer reads it and passes it
 * through CheckReadSkeleton. That check leaves parent indices smaller than the child's own and
 * axes indices inside the axes array, so pose code can index without testing. The two index maps
 * link skeletons by identifier: the forward map is built first and is the input of the reverse
 * one.
 */
#include "Runtime/Animation/Runtime/Skeleton.h"
#include <cstring>
#include <new>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/MathTypesTransfer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Serialize/Serialize.h"

namespace motrix
{
template <class TransferFunction> void Node::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ParentId, "m_ParentId");
    transfer.Transfer(m_AxesId, "m_AxesId");
}

template <class TransferFunction> void Limit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Min, "m_Min");
    transfer.Transfer(m_Max, "m_Max");
}

// The fields add up to the 76 bytes that MinimumStreamSize returns: 16 + 16 for the two
// quaternions, 12 for m_Sgn, 24 for m_Limit and 4 + 4 for length and type. A field added here has
// to be counted there too.
template <class TransferFunction> void Axes::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PreQ, "m_PreQ");
    transfer.Transfer(m_PostQ, "m_PostQ");
    transfer.Transfer(m_Sgn, "m_Sgn");
    transfer.Transfer(m_Limit, "m_Limit");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_Type, "m_Type");
}

namespace
{
// A read skeleton keeps only what every pose operation can index: as many nodes as both the node
// and the identifier arrays hold, parents before children, axes indices inside the axes array.
void CheckReadSkeleton(Skeleton& skeleton, uint32_t nodeCount)
{
    // The identifier array is transferred after the nodes into the same m_Count, so m_Count now
    // speaks for the identifiers and nodeCount for the nodes.
    const uint32_t idCount = skeleton.m_ID.IsNull() ? 0 : skeleton.m_Count;
    // With the count at 0, the loop below turns every axes index other than -1 into -1.
    if (skeleton.m_AxesArray.IsNull())
        skeleton.m_AxesCount = 0;
    if (nodeCount != idCount)
    {
        ReportRefusal(__FILE__, __LINE__, 0, "Skeleton: %u nodes but %u identifiers; keeping %u nodes",
                      nodeCount, idCount, nodeCount < idCount ? nodeCount : idCount);
        // The smaller count wins: 5 nodes with 3 identifiers keep nodes 0 to 2, so both arrays can
        // be indexed up to m_Count.
        skeleton.m_Count = nodeCount < idCount ? nodeCount : idCount;
    }
    else
        skeleton.m_Count = nodeCount;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        Node& node = skeleton.m_Node[i];
        // Node 3 may have parent -1, 0, 1 or 2. Its own index is refused as well, which rules out
        // cycles.
        if (node.m_ParentId < -1 || node.m_ParentId >= int32_t(i))
        {
            ReportRefusal(__FILE__, __LINE__, 0,
                          "Skeleton: node %u has parent %d, not a node before it; made a root", i,
                          node.m_ParentId);
            node.m_ParentId = -1;
        }
        // The comparison is made in 64 bits because a uint32_t count above the int32_t range would
        // turn negative in 32.
        if (node.m_AxesId < -1 || node.m_AxesId >= int64_t(skeleton.m_AxesCount))
        {
            ReportRefusal(__FILE__, __LINE__, 0, "Skeleton: node %u has axes %d of %u; none kept", i,
                          node.m_AxesId, skeleton.m_AxesCount);
            node.m_AxesId = -1;
        }
    }
}
} // namespace

template <class TransferFunction> void Skeleton::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_Count, m_Node, "m_Node");
    // This has to be taken before the next transfer, which uses m_Count again for the identifiers.
    const uint32_t nodeCount = m_Node.IsNull() ? 0 : m_Count;
    TransferConstantArray(transfer, m_Count, m_ID, "m_ID");
    TransferConstantArray(transfer, m_AxesCount, m_AxesArray, "m_AxesArray", 16);
    if constexpr (TransferFunction::IsReading())
        CheckReadSkeleton(*this, nodeCount);
}

template <class TransferFunction> void SkeletonPose::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_Count, m_X, "m_X", 16);
}

namespace
{
constexpr size_t RoundUp16(size_t value)
{
    // Adding 15 and clearing the low four bits moves 20 to 32 and leaves 32 as it is.
    return (value + 15) & ~size_t(15);
}
} // namespace

Skeleton* AllocateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    // One block: the head, the axes (16-aligned), the nodes, the identifiers.
    const size_t headSize = RoundUp16(sizeof(Skeleton));
    const size_t axesSize = sizeof(Axes) * size_t(axesCount);
    const size_t nodesSize = sizeof(Node) * size_t(nodeCount);
    void* memory =
        allocator.Allocate(headSize + axesSize + nodesSize + sizeof(uint32_t) * size_t(nodeCount), 16);
    if (memory == nullptr)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(memory);
    Skeleton* skeleton = new (block) Skeleton();
    // Axes follow the rounded head directly and so start on a 16-byte boundary; nodes and
    // identifiers hold 4-byte integers and can follow without padding.
    Axes* axes = reinterpret_cast<Axes*>(block + headSize);
    Node* nodes = reinterpret_cast<Node*>(block + headSize + axesSize);
    uint32_t* ids = reinterpret_cast<uint32_t*>(block + headSize + axesSize + nodesSize);
    for (uint32_t i = 0; i < axesCount; ++i)
        new (axes + i) Axes();
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        new (nodes + i) Node();
        ids[i] = 0;
    }
    skeleton->m_Count = nodeCount;
    // Without the null, an empty array would point at whatever comes next in the block, and IsNull
    // could not tell that it is empty.
    skeleton->m_Node.Set(nodeCount != 0 ? nodes : nullptr);
    skeleton->m_ID.Set(nodeCount != 0 ? ids : nullptr);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axesCount != 0 ? axes : nullptr);
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    // The arrays lie in the same block as the head, so this one call releases them too.
    if (skeleton != nullptr)
        allocator.Deallocate(skeleton);
}

void CopySkeletonData(const Skeleton& source, Skeleton& destination)
{
    destination.m_Count = source.m_Count;
    // Elements are copied one by one and the offset pointers are left alone, so the destination
    // keeps referring to its own block.
    for (uint32_t i = 0; i < source.m_Count; ++i)
    {
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
    {
        const Axes& from = source.m_AxesArray[i];
        Axes& to = destination.m_AxesArray[i];
        to.m_PreQ = from.m_PreQ;
        to.m_PostQ = from.m_PostQ;
        to.m_Sgn = from.m_Sgn;
        to.m_Limit.m_Min = from.m_Limit.m_Min;
        to.m_Limit.m_Max = from.m_Limit.m_Max;
        to.m_Length = from.m_Length;
        to.m_Type = from.m_Type;
    }
}

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void BuildSkeletonIndexMap(int32_t* output, const Skeleton& source, const Skeleton& target)
{
    for (uint32_t i = 0; i < source.m_Count; ++i)
        output[i] = FindSkeletonNodeIndex(target, source.m_ID[i]);
}

void BuildReverseIndexMap(int32_t* output, const int32_t* indexArray, const Skeleton& source,
                          const Skeleton& target)
{
    // Output holds one entry per target node. Entries of indexArray other than -1 must be below
    // the target's count, as BuildSkeletonIndexMap yields for the same target. With three target
    // nodes, {1, -1, 0} becomes {2, 0, -1}.
    for (uint32_t i = 0; i < target.m_Count; ++i)
        output[i] = -1;
    for (uint32_t i = 0; i < source.m_Count; ++i)
        if (indexArray[i] != -1)
            output[indexArray[i]] = int32_t(i);
}
} // namespace motrix

SK_INSTANTIATE_TRANSFER(motrix::xform)
SK_INSTANTIATE_TRANSFER(motrix::Skeleton)
SK_INSTANTIATE_TRANSFER(motrix::SkeletonPose)
