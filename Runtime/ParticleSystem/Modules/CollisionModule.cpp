#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void CollisionModule::Reset()
{
    SetEnabled(false);
    type = 0;
    quality = 0;
    dampen = MinMaxCurve();
    bounce = MinMaxCurve();
    energyLossOnCollision = MinMaxCurve();
    collisionMessages = false;
}

void CollisionModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}

void CollisionModule::CheckConsistency()
{
    if (type != 0 && type != 1)
        type = 0;
    if (quality < 0 || quality > 2)
        quality = 0;
}

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(dampen, "m_Dampen");
        transfer.Transfer(bounce, "m_Bounce");
        transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(CollisionModule)
