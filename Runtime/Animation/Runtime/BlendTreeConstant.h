#pragma once
// The blend tree constant: a flat array of nodes (node 0 the root, every node after its parent).
// An inner node blends its children by one float parameter (1D by thresholds), two (2D simple
// directional, freeform directional, freeform cartesian) or one parameter per child (direct); a
// leaf (m_ClipID not 0xFFFFFFFF) names a clip of the controller's clip list. A single clip is a
// tree of one leaf.
//
// Every node carries the three data pointers; only the one of its blend type is read. The 2D pair
// arrays hold child count x child count entries, the pair (i, j) at n x j + i.
//
// Serialized inside "StateConstant"; "BlendTreeNodeConstant" is version 2: a reader of stored
// version 1 takes the node-level "m_ChildThresholdArray" as the 1D thresholds. The evaluation is
// in BlendTreeEvaluation.h.
//
// Thread rules: those of the controller constant (ControllerConstant.h).
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/OffsetPtr.h"

namespace motrix
{
constexpr uint32_t kNoBlendEvent = 0xFFFFFFFFu;
constexpr uint32_t kNoClip = 0xFFFFFFFFu;

enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlend2dSimpleDirectional = 1,
    kBlend2dFreeformDirectional = 2,
    kBlend2dFreeformCartesian = 3,
    kBlendDirect = 4,
};

struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 20; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildCount = 0;
    // Per child the id of the float parameter that gives its weight; kNoBlendEvent gives 0.
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 5; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = kNoBlendEvent;
    uint32_t m_BlendEventYID = kNoBlendEvent;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    // The leaf's duration; its inverse is the leaf's speed (1 when it is 0).
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    bool IsLeaf() const { return m_ClipID != kNoClip; }
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 58; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Stored only by data older than "StateConstant" version 3: the clip index of old clip id k of
// m_IDArray is m_IndexOffset + k.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace motrix
