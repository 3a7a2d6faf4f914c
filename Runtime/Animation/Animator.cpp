#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// The meta flag of the four bools (an editor toggle).
constexpr TransferMetaFlags kAnimatorToggleFlag = TransferMetaFlags(0x800000);
} // namespace

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Align();
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorToggleFlag);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorToggleFlag);
        transfer.Align();
        if constexpr (TransferFunction::IsConvertingReader())
        {
            if (transfer.IsStoredVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                if (!transfer.DidReadLastProperty())
                    animatePhysics = false;
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
            }
        }
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorToggleFlag);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kAnimatorToggleFlag);
        transfer.Align();
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Animator)

void RegisterClass_Animator()
{
    RegisterObjectClass<Animator>(ClassID::Animator);
}
