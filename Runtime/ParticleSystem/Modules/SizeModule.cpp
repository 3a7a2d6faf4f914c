#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void SizeModule::Reset()
{
    SetEnabled(false);
    curve = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    separateAxes = false;
}

template <class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(SizeModule)
