#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void TriggerModule::Reset()
{
    SetEnabled(false);
    for (int32_t& id : collisionShapeIDs)
        id = 0;
    radiusScale = 1.0f;
}

void TriggerModule::CheckConsistency()
{
    if (!(radiusScale >= kMinTriggerRadiusScale))
        radiusScale = kMinTriggerRadiusScale;
}

template <class TransferFunction> void TriggerModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(collisionShapeIDs[0], "collisionShape0");
        transfer.Transfer(collisionShapeIDs[1], "collisionShape1");
        transfer.Transfer(collisionShapeIDs[2], "collisionShape2");
        transfer.Transfer(collisionShapeIDs[3], "collisionShape3");
        transfer.Transfer(collisionShapeIDs[4], "collisionShape4");
        transfer.Transfer(collisionShapeIDs[5], "collisionShape5");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(TriggerModule)
