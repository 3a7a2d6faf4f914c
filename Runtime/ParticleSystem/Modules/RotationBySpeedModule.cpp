#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void RotationBySpeedModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    curve = MinMaxCurve();
    separateAxes = false;
}

template <class TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(RotationBySpeedModule)
