/*
 * Turns a clip's change or deletion message into one message for the controller's dependents.
 * InitializeClass registers the relay, RebuildMotionLinks connects the controller to the clips
 * that feed it, and CleanupBeforeDestroy sends the same message a last time before both link lists
 * are cut.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// Serves both clip messages and ignores the message data, so dependents cannot tell a deletion
// from an edit. The cast relies on the callback being registered for this class's type.
void TellAnimators(Object* receiver, int32_t, MessageData&)
{
    static_cast<RuntimeAnimatorController*>(receiver)->NotifyDependents(kOnDidModifyAnimatorController);
}
} // namespace

template <class TransferFunction> void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // Has to precede m_Dependents.Clear(): with the list already emptied, the notification would
    // reach nobody.
    NotifyDependents(kOnDidModifyAnimatorController);
    m_MotionLinks.Clear();
    m_Dependents.Clear();
    Super::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::RebuildMotionLinks()
{
    dynamic_array<PPtr<AnimationClip>> clips(kMemTempAlloc);
    GetAnimationClips(clips);
    // Old links go first, so a rebuild replaces the set instead of adding to it.
    m_MotionLinks.Clear();
    m_MotionLinks.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            clip->LinkDependent(m_MotionLinks);
}

void RuntimeAnimatorController::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnDidModifyMotion, &TellAnimators,
                                                kOnDidModifyMotion.parameterType);
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnDidDeleteMotion, &TellAnimators,
                                                kOnDidDeleteMotion.parameterType);
}

void RegisterClass_RuntimeAnimatorController()
{
    RegisterAbstractObjectClass<RuntimeAnimatorController>(ClassID::RuntimeAnimatorController,
                                                           {&RuntimeAnimatorController::InitializeClass});
}
