// The stand-ins of EventNeighbours.decl and ScreenController.ApplicationResumed (Neighbours.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Callbacks.h"
#include "Managed/Skarrow/EventFields.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/GoalCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIManager.h"
#include "mscorlib/Action.h"
#include "Skarrow/EventNeighbours.usages.h"

// Keeps the subscriber lists, flags and counters of several classes in their static fields and
// gives callers small accessors to them. Subscribing and unsubscribing edit a delegate field in
// place through SkarrowEvents, and raising reads that field and hands the result to SafeInvoke.
// The answer-pending flag and the partial-reset counter are plain values with no event behind
// them. Board selection keeps nothing here and goes straight to the player profile. No call order
// is required between the accessors.
extern "C" void Skarrow_ScreenController_add_ApplicationResumed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ApplicationResumed);
    SkarrowEvents::Add(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

extern "C" void Skarrow_ScreenController_remove_ApplicationResumed(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ApplicationResumed);
    SkarrowEvents::Remove(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

extern "C" void Skarrow_ScreenController_RaiseApplicationResumed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_RaiseApplicationResumed);
    // SafeInvoke works on the delegate that Read returns, not on the field itself, so the lookup
    // is finished before the first subscriber runs.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed));
}

extern "C" bool Skarrow_AgeRestriction_IsAnswerPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_IsAnswerPending);
    return Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending;
}

// Stores the flag and nothing else. Changed is not raised, so code that must react to the new
// value has to be told by a separate RaiseChanged call or ask IsAnswerPending.
extern "C" void Skarrow_AgeRestriction_SetAnswerPending(bool pending, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_SetAnswerPending);
    Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending = pending;
}

extern "C" void Skarrow_AgeRestriction_add_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_add_Changed);
    SkarrowEvents::Add(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed, value);
}

extern "C" void Skarrow_AgeRestriction_remove_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_remove_Changed);
    SkarrowEvents::Remove(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed,
                          value);
}

extern "C" void Skarrow_AgeRestriction_RaiseChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_RaiseChanged);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed));
}

// The whole effect is one more count: three calls starting from 0 make get_PartialResets return 3.
// Goal data is not touched.
extern "C" void Skarrow_GoalCatalogue_ResetPartialProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_ResetPartialProgress);
    ++Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets;
}

extern "C" int32_t Skarrow_GoalCatalogue_get_PartialResets(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_get_PartialResets);
    return Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets;
}

// Overwrites the count without a range check, so a caller can set it back to 0 before counting
// afresh.
extern "C" void Skarrow_GoalCatalogue_set_PartialResets(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_set_PartialResets);
    Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets = value;
}

// The profile instance is looked up on each call, and the board number is passed on without a
// range check.
extern "C" void Skarrow_UIManager_SelectBoard(int32_t board, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), board, nullptr);
}
