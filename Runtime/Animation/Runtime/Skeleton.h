#pragma once
// Skeletons and skeleton poses as plain data of constant blobs (Runtime/Animation/ConstantTransfer.h):
//
//   Skeleton* skeleton = AllocateSkeleton(nodeCount, axesCount, allocator);
//   SkeletonPose* pose = CreateSkeletonPose(nodeCount, allocator);     // SkeletonPose.h
//
// A skeleton is a flat array of nodes in which every parent comes before its children (node 0 is
// a root), one 32-bit identifier per node (the node and identifier arrays share one count) and
// the joint axes of the humanoid muscle space. A pose holds one xform per node, local or global
// by use. Searches by identifier take the first node, in increasing index order, that has it.
//
// Serialized as "Skeleton" ("m_Node", "m_ID", "m_AxesArray") and "SkeletonPose" ("m_X"); data
// without "m_AxesArray" reads as no axes.
//
// Thread rules: written while the owning asset is read or a record is built; read-only afterwards.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/Runtime/MathTypes.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
namespace memory
{
class Allocator;
}

struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
    static const char* GetTypeString() { return "Node"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The range of a joint's axis values; the defaults (min 1, max -1) leave values as they are.
struct Limit
{
    float3 m_Min{1.0f, 1.0f, 1.0f};
    float3 m_Max{-1.0f, -1.0f, -1.0f};
    static const char* GetTypeString() { return "Limit"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 24; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A joint's local rotation is m_PreQ ⊗ r ⊗ conj(m_PostQ), r the rotation of its axis values
// (parameterisation m_Type 0 to 3, SkeletonPose.h).
struct Axes
{
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    float3 m_Sgn{1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;
    static const char* GetTypeString() { return "Axes"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 76; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
    static const char* GetTypeString() { return "Skeleton"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;
    static const char* GetTypeString() { return "SkeletonPose"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonMatrixPose
{
    uint32_t m_Count = 0;
    OffsetPtr<AffineMatrix> m_X;
};

// A new skeleton: n nodes with parent and axes index -1, n zero identifiers, m default axes (16-byte
// aligned); empty arrays stay null. The head and its arrays are one allocation, so that the offset
// pointers (±2 GB) always reach: two allocations of the engine heap need not lie that close. Null
// when the allocation fails.
Skeleton* AllocateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
// Frees the skeleton's allocation; null is ignored.
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Copies the counts, nodes, identifiers and axes; the destination was allocated with the source's
// counts.
void CopySkeletonData(const Skeleton& source, Skeleton& destination);
// output[i] = the first target node with source node i's identifier, or -1; output holds the
// source's node count.
void BuildSkeletonIndexMap(int32_t* output, const Skeleton& source, const Skeleton& target);
// output[0 .. target count) = -1, then output[indexArray[i]] = i for every source node i in
// increasing order whose entry is not -1 (a later node overwrites an earlier one).
void BuildReverseIndexMap(int32_t* output, const int32_t* indexArray, const Skeleton& source,
                          const Skeleton& target);
// The first node whose identifier is `id`, or -1.
int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id);
} // namespace motrix
