#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ColorBySpeedModule::Reset()
{
    SetEnabled(false);
    gradient = MinMaxGradient();
}

template <class TransferFunction> void ColorBySpeedModule::Transfer(TransferFunction& transfer)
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

SK_INSTANTIATE_TRANSFER(ColorBySpeedModule)
