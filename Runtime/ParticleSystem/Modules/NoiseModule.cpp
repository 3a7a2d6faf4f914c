#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void NoiseModule::Reset()
{
    SetEnabled(false);
    strength = MinMaxCurve();
    strengthY = MinMaxCurve();
    strengthZ = MinMaxCurve();
    scrollSpeed = MinMaxCurve();
    remap = MinMaxCurve();
    remapY = MinMaxCurve();
    remapZ = MinMaxCurve();
    scrollOffset = 0.0f;
}

template <class TransferFunction> void NoiseModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(NoiseModule)
