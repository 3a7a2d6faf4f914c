// Skarrow.TournamentEndReminder (TournamentEndReminder.decl). Main thread only.
//
// Queuing the popup runs the controller's request handling, which may destroy the reminder: it is
// checked alive before it plans again.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEndReminder.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentRequestHandler.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Type.h"
#include "Skarrow/TournamentEndReminder.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowEndReminder
{
using Reminder = Skarrow_TournamentEndReminder_t;

constexpr const char* kObjectName = "TournamentEndReminder";
constexpr int32_t kPopupKind = 0;
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;

// Null both without a service and without a current tournament; the callers treat the two alike.
Skarrow_Tournament_t* Current()
{
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    return service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
}

int32_t Count(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

// A session exists and runs.
bool RunPlayed()
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return Alive(session) && Skarrow_GameSession_get_IsRunning(session, nullptr);
}
} // namespace SkarrowEndReminder

namespace ER = SkarrowEndReminder;

extern "C" void Skarrow_TournamentEndReminder_ctor(ER::Reminder* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_ctor);
    NullCheck(self);
    // Paired by index with runOnly: ten minutes before the end in any case, one minute before only
    // during a run. The longer time must come first, as Reschedule takes the first one still
    // ahead. With 1 before 10 and half an hour left, it would pick 1 and pass over the other.
    QorvArray* minutes = qorv::codegen::NewArray(qorv_defaults.int32Class, 2);
    qorv::codegen::ArrayElement<int32_t>(minutes, 0) = 10;
    qorv::codegen::ArrayElement<int32_t>(minutes, 1) = 1;
    self->reminderMinutes = minutes;
    QorvArray* runOnly = qorv::codegen::NewArray(qorv_defaults.booleanClass, 2);
    qorv::codegen::ArrayElement<bool>(runOnly, 0) = false;
    qorv::codegen::ArrayElement<bool>(runOnly, 1) = true;
    self->runOnly = runOnly;
    // Not a planned time: Reschedule overwrites it whenever it sets armed, and Update leaves it
    // alone until then.
    self->countdown = 10000000.0f;
    // Zero ticks match no real end time, so the first CheckEndTime that finds a tournament plans.
    self->lastEndTime = System_DateTime_t{};
}

// Creates the reminder on a host object of its own. It does nothing while an instance lives or
// after ShutDown; an instance that was destroyed is replaced.
extern "C" void Skarrow_TournamentEndReminder_EnsureInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_EnsureInstance);
    QorvClass* klass = QORV_CLASS("Skarrow.TournamentEndReminder");
    auto* statics = Skarrow_TournamentEndReminder_Statics(klass);
    if (Alive(statics->instance) || statics->isShutDown)
        return;
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, qorv::codegen::NewString(ER::kObjectName),
                                       QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    auto* reminder = qorv::codegen::CastClass<ER::Reminder>(
        VexelEngine_GameObject_AddComponent_System_Type(host, SkarrowUI::TypeOf(klass),
                                                        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")),
        klass);
    // Stored before planning and subscribing, so that code reached from those calls finds this
    // instance instead of making a second one.
    statics->instance = reminder;
    Skarrow_TournamentEndReminder_Reschedule(NullCheck(reminder), nullptr);
    Skarrow_TournamentEndReminder_Subscribe(reminder, nullptr);
}

// Gives null after ShutDown, because EnsureInstance then returns without creating anything;
// callers have to expect that.
extern "C" ER::Reminder* Skarrow_TournamentEndReminder_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_get_Instance);
    Skarrow_TournamentEndReminder_EnsureInstance(nullptr);
    return Skarrow_TournamentEndReminder_Statics(QORV_CLASS("Skarrow.TournamentEndReminder"))->instance;
}

// Blocks creation from here on, until Discard lifts the flag. The handler is removed while the
// instance is still known, since clearing the static first would lose the way to it.
extern "C" void Skarrow_TournamentEndReminder_ShutDown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_ShutDown);
    auto* statics = Skarrow_TournamentEndReminder_Statics(QORV_CLASS("Skarrow.TournamentEndReminder"));
    if (Alive(statics->instance))
        Skarrow_TournamentEndReminder_Unsubscribe(statics->instance, nullptr);
    statics->instance = nullptr;
    statics->isShutDown = true;
}

// Takes the same steps as ShutDown except for the flag: the next EnsureInstance or get_Instance
// creates a new reminder.
extern "C" void Skarrow_TournamentEndReminder_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_Discard);
    auto* statics = Skarrow_TournamentEndReminder_Statics(QORV_CLASS("Skarrow.TournamentEndReminder"));
    if (Alive(statics->instance))
        Skarrow_TournamentEndReminder_Unsubscribe(statics->instance, nullptr);
    statics->instance = nullptr;
    statics->isShutDown = false;
}

extern "C" void Skarrow_TournamentEndReminder_Subscribe(ER::Reminder* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_Subscribe);
    // One delegate is made and kept, so that Unsubscribe hands the relay the very object that was
    // added.
    if (NullCheck(self)->updateHandler == nullptr)
    {
        auto* handler =
            qorv::codegen::New<Skarrow_TournamentRequestHandler_t>(QORV_CLASS("Skarrow.TournamentRequestHandler"));
        Skarrow_TournamentRequestHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.TournamentEndReminder::OnTournamentUpdated")), nullptr);
        self->updateHandler = handler;
    }
    Skarrow_TournamentUpdateRelay_add_Updated(Skarrow_TournamentUpdateRelay_get_Instance(nullptr), self->updateHandler,
                                              nullptr);
}

extern "C" void Skarrow_TournamentEndReminder_Unsubscribe(ER::Reminder* self, const QorvMethod*)
{
    if (NullCheck(self)->updateHandler != nullptr)
        Skarrow_TournamentUpdateRelay_remove_Updated(Skarrow_TournamentUpdateRelay_get_Instance(nullptr),
                                                     self->updateHandler, nullptr);
}

extern "C" void Skarrow_TournamentEndReminder_OnTournamentUpdated(ER::Reminder* self, QorvObject*,
                                                                  Skarrow_TournamentRequestEventArgs_t*,
                                                                  const QorvMethod*)
{
    // The event's sender and data are not used: the end time is read again from the current
    // tournament.
    Skarrow_TournamentEndReminder_CheckEndTime(self, nullptr);
}

extern "C" void Skarrow_TournamentEndReminder_Reschedule(ER::Reminder* self, const QorvMethod*)
{
    // Cleared first, so that leaving without a pick, for want of a tournament or because all times
    // have passed, leaves nothing planned.
    NullCheck(self)->armed = false;
    Skarrow_Tournament_t* tournament = ER::Current();
    if (tournament == nullptr)
        return;
    const int64_t end = Skarrow_Tournament_get_EndTime(tournament, nullptr).ticks;
    const int64_t now = Skarrow_Clock_get_UtcNow(nullptr).ticks;
    const int32_t count = ER::Count(self->reminderMinutes);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t minutes = qorv::codegen::ArrayElement<int32_t>(self->reminderMinutes, i);
        // A reminder due now or earlier is passed over. With 5 minutes left, 10 is skipped and 1
        // is taken, giving 240 planned seconds; with 30 minutes left, 10 is taken, giving 1,200.
        if (end <= now + minutes * ER::kTicksPerMinute)
            continue;
        // An index past the end of runOnly counts as false, so extra entries in reminderMinutes
        // are reminders that need no run.
        self->currentRunOnly = i < ER::Count(self->runOnly) && qorv::codegen::ArrayElement<bool>(self->runOnly, i);
        const int64_t at = end - minutes * ER::kTicksPerMinute;
        // Divided as double so that the fraction of a second is kept; integer division would drop
        // it.
        self->plannedSeconds = float(double(at - now) / double(ER::kTicksPerSecond));
        self->countdown = self->plannedSeconds;
        self->currentMinutes = minutes;
        self->armed = true;
        return;
    }
}

extern "C" void Skarrow_TournamentEndReminder_CheckEndTime(ER::Reminder* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Tournament_t* tournament = ER::Current();
    if (tournament == nullptr)
        return;
    const System_DateTime_t end = Skarrow_Tournament_get_EndTime(tournament, nullptr);
    // An unchanged end leaves the running countdown alone, so repeated update events do not plan
    // it anew.
    if (end.ticks == self->lastEndTime.ticks)
        return;
    self->lastEndTime = end;
    Skarrow_TournamentEndReminder_Reschedule(self, nullptr);
}

extern "C" void Skarrow_TournamentEndReminder_Update(ER::Reminder* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentEndReminder_Update);
    if (!NullCheck(self)->armed)
        return;
    self->countdown -= Skarrow_RealTimeClock_get_DeltaTime(nullptr);
    // The reminder falls due below zero; at exactly 0 it waits for the next call.
    if (self->countdown >= 0.0f)
        return;
    // The run is judged at the moment the reminder falls due, not when it was planned. Without
    // one, this reminder is given up and the next one still ahead is planned.
    if (self->currentRunOnly && !ER::RunPlayed())
    {
        self->armed = false;
        Skarrow_TournamentEndReminder_Reschedule(self, nullptr);
        return;
    }
    // Without a live controller no popup is queued, and the plan moves on all the same.
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        {
            auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
            Skarrow_PopupRequest_ctor_Int32_Int32(request, ER::kPopupKind, self->currentMinutes, nullptr);
            Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
        }
    if (!Alive(self))
        return;
    self->armed = false;
    // Picks the next time still ahead: after the 10 minute reminder that is the 1 minute one,
    // about 540 seconds later.
    Skarrow_TournamentEndReminder_Reschedule(self, nullptr);
}
