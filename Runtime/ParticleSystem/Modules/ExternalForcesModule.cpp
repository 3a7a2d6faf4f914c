#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ExternalForcesModule::Reset()
{
    SetEnabled(false);
    multiplier = 1.0f;
}

void ExternalForcesModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}

template <class TransferFunction> void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ExternalForcesModule)
