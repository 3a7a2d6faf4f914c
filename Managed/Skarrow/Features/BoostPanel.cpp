// Skarrow.BoostPanel (BoostPanel.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/BoostPanel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/BoostPanel.usages.h"

using qorv::codegen::NullCheck;

// Keeps the state behind two boost buttons and announces when a boost is used. The delegate fields
// headStartUsed and scoreBoosterUsed are static, so every panel shares them: the add and remove
// functions edit them through SkarrowEvents, and the Raise functions read them and pass an int32
// on to the handlers. The button flags and the offersShown counter belong to one panel instance
// instead, and raising an event leaves them as they are.
extern "C" void Skarrow_BoostPanel_add_HeadStartUsed(System_Action_1_Int32_t* handler,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_add_HeadStartUsed);
    SkarrowEvents::Add(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->headStartUsed, handler);
}

extern "C" void Skarrow_BoostPanel_remove_HeadStartUsed(System_Action_1_Int32_t* handler,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_remove_HeadStartUsed);
    SkarrowEvents::Remove(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->headStartUsed,
                          handler);
}

extern "C" void Skarrow_BoostPanel_add_ScoreBoosterUsed(System_Action_1_Int32_t* handler,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_add_ScoreBoosterUsed);
    SkarrowEvents::Add(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->scoreBoosterUsed,
                       handler);
}

extern "C" void Skarrow_BoostPanel_remove_ScoreBoosterUsed(System_Action_1_Int32_t* handler,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_remove_ScoreBoosterUsed);
    SkarrowEvents::Remove(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->scoreBoosterUsed,
                          handler);
}

// Needs no panel instance, since the handlers hang on the class. The field's value is fetched with
// SkarrowEvents::Read and goes straight to SafeInvoke, with no test here for an event without
// handlers; use is passed on unchecked.
extern "C" void Skarrow_BoostPanel_RaiseHeadStartUsed(int32_t use, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_RaiseHeadStartUsed);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->headStartUsed),
        use);
}

extern "C" void Skarrow_BoostPanel_RaiseScoreBoosterUsed(int32_t use, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoostPanel_RaiseScoreBoosterUsed);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_BoostPanel_Statics(QORV_CLASS("Skarrow.BoostPanel"))->scoreBoosterUsed),
        use);
}

extern "C" bool Skarrow_BoostPanel_get_IsHeadStartButtonEnabled(Skarrow_BoostPanel_t* self, const QorvMethod*)
{
    return NullCheck(self)->headStartButtonEnabled;
}

extern "C" bool Skarrow_BoostPanel_get_IsScoreBoosterButtonEnabled(Skarrow_BoostPanel_t* self,
                                                                   const QorvMethod*)
{
    return NullCheck(self)->scoreBoosterButtonEnabled;
}

// Nothing in these functions sets the two flags back to true.
extern "C" void Skarrow_BoostPanel_HideButtons(Skarrow_BoostPanel_t* self, const QorvMethod*)
{
    // NullCheck vets self on this first write; the next line uses self directly and relies on
    // that, so the order matters.
    NullCheck(self)->headStartButtonEnabled = false;
    self->scoreBoosterButtonEnabled = false;
}

// Counts calls on this panel and leaves the button flags alone, so an offer does not undo
// HideButtons.
extern "C" void Skarrow_BoostPanel_ShowOffer(Skarrow_BoostPanel_t* self, const QorvMethod*)
{
    NullCheck(self)->offersShown += 1;
}
