/*
 * Defines how the legacy animation component is stored and how its class is registered. One
 * Transfer template serves writers and readers alike; compile-time branches keep the conversion of
 * older data out of the writers. The start-up and clean-up hooks handed to RegisterObjectClass
 * install and remove the network state provider as a pair.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"

void Animation::InitializeClass()
{
    InstallAnimationStateNetworkProvider();
    RegisterAllowedFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowedFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    RemoveAnimationStateNetworkProvider();
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation");
    transfer.Transfer(m_Animations, "m_Animations");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersion(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            if (!transfer.DidReadLastProperty())
                onlyIfVisible = false;
            // Must run before "m_CullingType" is transferred below, so that a stored value of that
            // field replaces this one.
            m_CullingType = onlyIfVisible ? 1 : 0;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The two bools before this take a byte each; the padding keeps the 32-bit culling type on its
    // boundary.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        // Culling by renderer bounds (2) and by user bounds (3) are both culling by visibility.
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = 1;
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Animation)

void RegisterClass_Animation()
{
    RegisterObjectClass<Animation>(ClassID::Animation,
                                   {&Animation::InitializeClass, nullptr, &Animation::CleanupClass});
}
