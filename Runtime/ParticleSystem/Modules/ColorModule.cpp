#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ColorModule::Reset()
{
    SetEnabled(false);
    gradient = MinMaxGradient();
}

template <class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ColorModule)
