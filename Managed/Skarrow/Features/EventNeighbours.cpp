// The stand-ins of EventNeighbours.decl and ScreenController.ApplicationResumed (Neighbours.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/GoalCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/UIManager.h"
#include "mscorlib/Action.h"
#include "Skarrow/EventNeighbours.usages.h"

// --- ScreenController's popup state, EventLogger's switch, SocialUser -------------------------------

extern "C" bool Skarrow_ScreenController_get_InstanceExists(const QorvMethod* method)
{
    // The flag is whatever the setter last stored; it isn't derived from a live ScreenController
    // object, so creating or destroying one doesn't change this answer by itself.
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_InstanceExists);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists;
}

// Changes the class-wide flag and nothing else: the popup name and the ApplicationResumed
// subscribers stay as they were.
extern "C" void Skarrow_ScreenController_set_InstanceExists(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_InstanceExists);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists = value;
}

// Reads the stored popup name and swaps null for a string object, so callers can compare or
// measure the result without a null check. The field itself isn't filled in by reading it.
extern "C" QorvString* Skarrow_ScreenController_get_CurrentPopupName(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CurrentPopupName);
    QorvString* name = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName;
    return name != nullptr ? name : QORV_STRING("");
}

// Stores the reference as given, null included. Null therefore works as a way to clear the name,
// because the getter covers that case.
extern "C" void Skarrow_ScreenController_set_CurrentPopupName(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_CurrentPopupName);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName = value;
}

// Reports the stored switch and has no side effects. Code that logs has to ask for it, since the
// accessors here don't hold back any events themselves.
extern "C" bool Skarrow_EventLogger_get_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_IsEnabled);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->enabled;
}

// Takes effect for the next reader of the switch. It neither flushes nor drops anything when the
// value changes.
extern "C" void Skarrow_EventLogger_set_IsEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_set_IsEnabled);
    Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->enabled = value;
}

// Gives both text fields a non-null string so that a new user can be read before its real data is
// filled in.
extern "C" void Skarrow_SocialUser_ctor(Skarrow_SocialUser_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialUser_ctor);
    // The null check on the first access covers the two plain writes after it, so it has to stay
    // on the first one.
    qorv::codegen::NullCheck(self)->userId = QORV_STRING("");
    self->userName = QORV_STRING("");
    self->score = 0;
}

// The static field itself is passed, not a copy of its value, because adding to a delegate yields
// a new delegate that must replace the old one. The subscription belongs to the class and outlives
// any single screen.
extern "C" void Skarrow_ScreenController_add_ApplicationResumed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ApplicationResumed);
    SkarrowEvents::Add(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

// Must be given a delegate matching the one that was added. A subscriber that never comes off
// stays reachable through the static field.
extern "C" void Skarrow_ScreenController_remove_ApplicationResumed(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ApplicationResumed);
    SkarrowEvents::Remove(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

// Reads the subscriber field once and invokes that value, so a handler that adds or removes
// subscribers while it runs changes the field and not the delegate already being called.
extern "C" void Skarrow_ScreenController_RaiseApplicationResumed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_RaiseApplicationResumed);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed));
}

// Tells whether an answer is still awaited, as last recorded by SetAnswerPending; asking doesn't
// clear it.
extern "C" bool Skarrow_AgeRestriction_IsAnswerPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_IsAnswerPending);
    return Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending;
}

// Only stores the flag. Changed isn't raised from here, so a caller whose listeners need to know
// calls RaiseChanged afterwards, once the new value can be read.
extern "C" void Skarrow_AgeRestriction_SetAnswerPending(bool pending, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_SetAnswerPending);
    Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending = pending;
}

// Subscribers get no arguments, so a handler reads the new state back through the class's own
// accessors.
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

// Notifies without comparing old and new state: two calls in a row notify twice, even if nothing
// changed between them.
extern "C" void Skarrow_AgeRestriction_RaiseChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_RaiseChanged);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed));
}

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

extern "C" void Skarrow_GoalCatalogue_set_PartialResets(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCatalogue_set_PartialResets);
    Skarrow_GoalCatalogue_Statics(QORV_CLASS("Skarrow.GoalCatalogue"))->partialResets = value;
}

// Keeps no selection of its own. The board number goes straight into the player profile singleton,
// without a range check here, so the profile is the one place to read it back.
extern "C" void Skarrow_UIManager_SelectBoard(int32_t board, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), board, nullptr);
}
