#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void UVModule::Reset()
{
    SetEnabled(false);
    frameOverTime = MinMaxCurve();
    startFrame = MinMaxCurve();
    tilesX = 1;
    tilesY = 1;
    flipU = 0.0f;
    flipV = 0.0f;
}

void UVModule::CheckConsistency()
{
    if (!(tilesX >= 1))
        tilesX = 1;
    if (!(tilesY >= 1))
        tilesY = 1;
}

template <class TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(UVModule)
