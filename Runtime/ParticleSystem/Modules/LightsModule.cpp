#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void LightsModule::Reset()
{
    SetEnabled(false);
    lightID = 0;
    rangeCurve = MinMaxCurve();
    intensityCurve = MinMaxCurve();
    counter = 0;
}

void LightsModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}

void LightsModule::DestroyLightEntries() {}

template <class TransferFunction> void LightsModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(lightID, "light");
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(LightsModule)
