#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void InheritVelocityModule::Reset()
{
    SetEnabled(false);
    mode = 0;
    curve = MinMaxCurve();
}

void InheritVelocityModule::CheckConsistency()
{
    if (mode != 0 && mode != 1)
        mode = 0;
}

template <class TransferFunction> void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(InheritVelocityModule)
