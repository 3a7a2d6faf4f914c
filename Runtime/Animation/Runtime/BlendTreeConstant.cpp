/*
 * Moves the blend tree constants through a transfer function, one Transfer per constant type. Each
 * array goes through TransferConstantArray together with its own count, and a node reaches its 1D,
 * 2D and direct data through offset pointers that may stay null. Transferring a tree thus descends
 * from the node array into the nodes and from there into their blend data. Counts and indices are
 * not compared with each other here; the evaluation does that before it reads the arrays.
 */
#include "Runtime/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Animation/Runtime/ConstantPointerTransfer.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"

namespace motrix
{
template <class TransferFunction> void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_ChildThresholdCount, m_ChildThresholdArray, "m_ChildThresholdArray");
}

// The entries are child indices. The freeform blends skip an entry that is not below the node's
// child count, so a stray index costs one neighbour and not a read past the arrays.
template <class TransferFunction> void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_NeighborCount, m_NeighborArray, "m_NeighborArray");
}

// Each array has its own count, and nothing here ties the five together. Blend2dDataFits compares
// them with the child count before a blend uses them.
template <class TransferFunction> void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray");
    TransferConstantArray(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    TransferConstantArray(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray");
    TransferConstantArray(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray,
                          "m_ChildPairAvgMagInvArray");
    TransferConstantArray(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray,
                          "m_ChildNeighborListArray");
}

template <class TransferFunction> void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_ChildCount, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
    transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
    // The bool before it takes less than a full word, so the stream is padded before whatever
    // follows.
    transfer.Align();
}

template <class TransferFunction> void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // IsStoredVersion(1) below tests the stored data against this scheme, so a change of the
    // stored layout needs a new number here and its own conversion branch.
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferConstantArray(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices");
    TransferConstantPtr(transfer, m_Blend1dData, "m_Blend1dData");
    TransferConstantPtr(transfer, m_Blend2dData, "m_Blend2dData");
    TransferConstantPtr(transfer, m_BlendDirectData, "m_BlendDirectData");
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    // The branch is discarded at compile time for the other transfer functions, so the blob
    // context and the version test are instantiated for converting readers alone.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 kept the 1D thresholds in the node itself.
        if (transfer.IsStoredVersion(1))
        {
            // The pointer was already transferred above, so a 1D block that exists is filled in
            // place and a new one is made for a null pointer only.
            if (m_Blend1dData.IsNull())
            {
                BlobTransferContext* context = GetBlobContext(transfer);
                Blend1dDataConstant* data = NewConstants<Blend1dDataConstant>(context, 1, 4);
                // On failure the node keeps a null m_Blend1dData, and ComputeBlendChildWeights
                // then gives its children weight 0. The flag in the context is how the failure
                // gets out, since Transfer returns nothing.
                if (data == nullptr)
                {
                    if (context != nullptr)
                        context->allocationFailed = true;
                    return;
                }
                m_Blend1dData.Set(data);
            }
            Blend1dDataConstant& data = *m_Blend1dData.Get();
            TransferConstantArray(transfer, data.m_ChildThresholdCount, data.m_ChildThresholdArray,
                                  "m_ChildThresholdArray");
        }
    }
}

template <class TransferFunction> void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    // The array holds offset pointers to nodes, not the nodes themselves, and EvaluateBlendTree
    // skips an entry that is null.
    TransferConstantArray(transfer, m_NodeCount, m_NodeArray, "m_NodeArray");
}

template <class TransferFunction> void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferConstantArray(transfer, m_IDCount, m_IDArray, "m_IDArray");
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}
} // namespace motrix

// The Transfer templates are defined in this source file, so other files can link only to the
// instantiations made here. A new constant type needs its own line.
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::Blend1dDataConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::MotionNeighborList)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::Blend2dDataConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::BlendDirectDataConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::BlendTreeNodeConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::BlendTreeConstant)
MOTRIX_INSTANTIATE_CONSTANT_TRANSFER(motrix::LeafInfoConstant)
