#pragma once
// The transfer functions of float4, float3 and xform, for the files that instantiate transfers of
// the structures holding them.
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
template <class TransferFunction> void float4::Transfer(TransferFunction& transfer)
{
    transfer.AddMetaFlag(kMetaVectorNode);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}

template <class TransferFunction> void float3::Transfer(TransferFunction& transfer)
{
    transfer.AddMetaFlag(kMetaVectorNode);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}

template <class TransferFunction> void xform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(t, "t");
    transfer.Transfer(q, "q");
    transfer.Transfer(s, "s");
}
} // namespace motrix
