#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ClampVelocityModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    magnitude = MinMaxCurve();
}

void ClampVelocityModule::CheckConsistency()
{
    if (!(magnitude.scalar >= 0.0f))
    {
        magnitude.scalar = 0.0f;
        magnitude.BuildOptimizedCurves();
    }
}

template <class TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ClampVelocityModule)
