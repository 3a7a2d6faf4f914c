// Skarrow.UpdateHub, GameTimer, WallClockTimer and CountdownTimer (Timers.decl). Every handler is
// script code and may stop, start or drop any timer: a timer's fields are read again after each
// raise, and the hub's lists run as they were when the update began.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/GameTimer.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/UpdateHub.h"
#include "Skarrow/WallClockTimer.h"
#include "Skarrow/Timers.usages.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"

using qorv::codegen::CallMethod;

namespace
{
// One DateTime tick is 100 nanoseconds, which gives ten million to the second and ten thousand to
// the millisecond.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMillisecond = 10000;

bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

Skarrow_UpdateHub_t* Hub(const QorvMethod* getInstance)
{
    return Skarrow_UpdateHub_get_Instance(getInstance);
}

// The timer's delegate over its Tick, made once so that Stop removes exactly what Start added.
System_Action_1_Single_t* TickHandler(Skarrow_GameTimer_t* timer, QorvClass* actionClass,
                                      const QorvMethod* tick)
{
    // The class and method are used only on the first call; later calls return the stored
    // delegate. The subclass's Start must come through here before the base Start, which
    // subscribes whatever tickHandler holds.
    if (timer->tickHandler == nullptr)
    {
        auto* made = qorv::codegen::New<System_Action_1_Single_t>(actionClass);
        System_Action_1_ctor_Single(made, reinterpret_cast<QorvObject*>(timer),
                                    reinterpret_cast<intptr_t>(tick), nullptr);
        timer->tickHandler = made;
    }
    return timer->tickHandler;
}

void WarnStoppedTick(const QorvMethod* warning, QorvString* text)
{
    CallMethod<void>(warning, reinterpret_cast<QorvObject*>(text));
}
} // namespace

// --- UpdateHub -----------------------------------------------------------------------------------

extern "C" Skarrow_UpdateHub_t* Skarrow_UpdateHub_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdateHub_get_Instance);
    QorvClass* hubClass = QORV_CLASS("Skarrow.UpdateHub");
    auto* statics = Skarrow_UpdateHub_Statics(hubClass);
    // Liveness is tested here, not just null, so a hub whose engine object has been destroyed is
    // replaced. The handler lists are fields of the hub, and a new hub does not take over those of
    // the old one.
    if (Alive(statics->instance))
        return statics->instance;
    auto* host = qorv::codegen::New<QorvObject>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host,
                     QORV_STRING("UpdateHub"));
    QorvObject* type = reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hubClass)));
    // An existing component is looked for first, and one is added only if none is alive, so the
    // host does not end up with two hubs that each raise updates.
    QorvObject* hub =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"), host, type);
    // Adding runs the hub's Awake and OnEnable, script code like any other.
    if (!Alive(hub))
        hub = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host,
                                      type);
    statics = Skarrow_UpdateHub_Statics(hubClass);
    statics->instance = qorv::codegen::CastClass<Skarrow_UpdateHub_t>(hub, hubClass);
    // Script run while the component was added may have destroyed the host, so it is tested again
    // before the engine is asked to keep it across scene loads.
    if (Alive(host))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
    return statics->instance;
}

extern "C" void Skarrow_UpdateHub_add_OnUpdate(Skarrow_UpdateHub_t* self, System_Action_1_Single_t* value,
                                               const QorvMethod*)
{
    // GameTimer.Start subscribes here. The timers tick in the Update list, and nothing in their
    // code uses the late one.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->updateHandlers, value);
}

extern "C" void Skarrow_UpdateHub_remove_OnUpdate(Skarrow_UpdateHub_t* self, System_Action_1_Single_t* value,
                                                  const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->updateHandlers, value);
}

extern "C" void Skarrow_UpdateHub_add_OnLateUpdate(Skarrow_UpdateHub_t* self, System_Action_1_Single_t* value,
                                                   const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->lateUpdateHandlers, value);
}

extern "C" void Skarrow_UpdateHub_remove_OnLateUpdate(Skarrow_UpdateHub_t* self,
                                                      System_Action_1_Single_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->lateUpdateHandlers, value);
}

extern "C" void Skarrow_UpdateHub_Update(Skarrow_UpdateHub_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdateHub_Update);
    // The unscaled frame time is passed on, so timers that count it down keep real pace when game
    // time is slowed or stopped.
    const float frameTime = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_unscaledDeltaTime"));
    // Read picks up the handler list once, before the first handler runs. A handler removed during
    // the raise can therefore still be called in this update, which is why each Tick checks
    // isRunning.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->updateHandlers),
                                       frameTime);
}

extern "C" void Skarrow_UpdateHub_LateUpdate(Skarrow_UpdateHub_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdateHub_LateUpdate);
    const float frameTime = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_unscaledDeltaTime"));
    // Works like Update but over its own list, so a handler that wants both phases has to be added
    // to each.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(qorv::codegen::NullCheck(self)->lateUpdateHandlers), frameTime);
}

// --- GameTimer -----------------------------------------------------------------------------------

extern "C" void Skarrow_GameTimer_ctor(Skarrow_GameTimer_t* self, const QorvMethod*)
{
    // A timer made this way repeats, and its interval is zero until set_Interval gives it one.
    qorv::codegen::NullCheck(self)->interval = 0.0f;
    self->oneShot = false;
}

extern "C" void Skarrow_GameTimer_ctor_Single_Boolean(Skarrow_GameTimer_t* self, float interval, bool oneShot,
                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->interval = interval;
    self->oneShot = oneShot;
}

extern "C" float Skarrow_GameTimer_get_Interval(Skarrow_GameTimer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->interval;
}

extern "C" void Skarrow_GameTimer_set_Interval(Skarrow_GameTimer_t* self, float value, const QorvMethod*)
{
    // The two timers notice a change at different moments. WallClockTimer compares with the
    // interval on every tick, so a running one obeys at once. CountdownTimer copies it into
    // remaining, so the countdown in progress ends on the old value.
    qorv::codegen::NullCheck(self)->interval = value;
}

extern "C" bool Skarrow_GameTimer_get_IsRunning(Skarrow_GameTimer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isRunning;
}

extern "C" void Skarrow_GameTimer_add_Elapsed(Skarrow_GameTimer_t* self, System_Action_t* value,
                                              const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->elapsedHandlers, value);
}

extern "C" void Skarrow_GameTimer_remove_Elapsed(Skarrow_GameTimer_t* self, System_Action_t* value,
                                                 const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->elapsedHandlers, value);
}

extern "C" void Skarrow_GameTimer_RaiseElapsed(Skarrow_GameTimer_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->elapsedHandlers));
}

// The base subscribes the timer's tick handler (set by its subclass's Start) to the hub.
extern "C" void Skarrow_GameTimer_Start(Skarrow_GameTimer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameTimer_Start);
    // A second Start must not reach the hub: the handler would be in the list twice and the timer
    // would tick twice per frame. The subclasses log a warning before they get this far.
    if (qorv::codegen::NullCheck(self)->isRunning)
        return;
    // Set before the hub is fetched, since creating the hub can run script code. If that code
    // started this timer again, the flag would turn it away.
    self->isRunning = true;
    Skarrow_UpdateHub_add_OnUpdate(Hub(QORV_METHOD("Skarrow.UpdateHub::get_Instance")), self->tickHandler,
                                   nullptr);
}

extern "C" void Skarrow_GameTimer_Stop(Skarrow_GameTimer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameTimer_Stop);
    // Stopping an idle timer does nothing, and in particular does not create a hub just to remove
    // a handler from it.
    if (!qorv::codegen::NullCheck(self)->isRunning)
        return;
    // Cleared before the removal, so a tick still due in the update under way finds the timer
    // stopped.
    self->isRunning = false;
    Skarrow_UpdateHub_remove_OnUpdate(Hub(QORV_METHOD("Skarrow.UpdateHub::get_Instance")), self->tickHandler,
                                      nullptr);
}

// --- WallClockTimer ------------------------------------------------------------------------------

extern "C" void Skarrow_WallClockTimer_ctor(Skarrow_WallClockTimer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WallClockTimer_ctor);
    Skarrow_GameTimer_ctor(reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self)), nullptr);
    // MinValue stands as the start time until Start has been called.
    self->startTime = System_DateTime_get_MinValue(QORV_METHOD("System.DateTime::get_MinValue"));
}

extern "C" void Skarrow_WallClockTimer_ctor_Single_Boolean(Skarrow_WallClockTimer_t* self, float interval,
                                                           bool oneShot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WallClockTimer_ctor_Single_Boolean);
    Skarrow_GameTimer_ctor_Single_Boolean(
        reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self)), interval, oneShot, nullptr);
    self->startTime = System_DateTime_get_MinValue(QORV_METHOD("System.DateTime::get_MinValue"));
}

extern "C" bool Skarrow_WallClockTimer_get_FireForEachMissedInterval(Skarrow_WallClockTimer_t* self,
                                                                     const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->fireForEachMissedInterval;
}

extern "C" void Skarrow_WallClockTimer_set_FireForEachMissedInterval(Skarrow_WallClockTimer_t* self,
                                                                     bool value, const QorvMethod*)
{
    // Matters only when one tick finds several intervals overdue. If true, Elapsed is raised once
    // for each of them; if false, once for all, though the schedule still moves past every one.
    qorv::codegen::NullCheck(self)->fireForEachMissedInterval = value;
}

extern "C" System_DateTime_t Skarrow_WallClockTimer_get_StartTime(Skarrow_WallClockTimer_t* self,
                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->startTime;
}

extern "C" System_DateTime_t Skarrow_WallClockTimer_GetNow(Skarrow_WallClockTimer_t*,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WallClockTimer_GetNow);
    // UTC does not jump with the time zone or daylight saving. Tick calls this method through its
    // virtual slot, so a subclass can supply another clock.
    return System_DateTime_get_UtcNow(QORV_METHOD("System.DateTime::get_UtcNow"));
}

extern "C" void Skarrow_WallClockTimer_Start(Skarrow_WallClockTimer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WallClockTimer_Start);
    auto* timer = reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self));
    // Returning before startTime is written keeps the current interval intact when a running timer
    // is started again.
    if (self->isRunning)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                         reinterpret_cast<QorvObject*>(QORV_STRING("WallClockTimer: started while running")));
        return;
    }
    self->startTime = System_DateTime_get_UtcNow(QORV_METHOD("System.DateTime::get_UtcNow"));
    // Must come before the base Start, which subscribes the delegate stored here.
    TickHandler(timer, QORV_CLASS("System.Action<System.Single>"),
                QORV_METHOD("Skarrow.WallClockTimer::Tick"));
    Skarrow_GameTimer_Start(timer, QORV_METHOD("Skarrow.GameTimer::Start"));
}

// Elapsed handlers may stop, restart or re-time the timer: its fields are read again each round.
extern "C" void Skarrow_WallClockTimer_Tick(Skarrow_WallClockTimer_t* self, float, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WallClockTimer_Tick);
    // This happens when an earlier handler in the same update stops this timer: the list being
    // raised still holds its tick. The tick is reported and ignored.
    if (!qorv::codegen::NullCheck(self)->isRunning)
    {
        WarnStoppedTick(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                        QORV_STRING("GameTimer: a stopped timer was ticked"));
        return;
    }
    auto* timer = reinterpret_cast<Skarrow_GameTimer_t*>(self);
    bool caughtUp = false;
    // Each round deals with one overdue interval. With an interval of 2 s and a tick 7 s after the
    // start, the elapsed times are 7, 5, 3 and then 1, which ends the loop. That makes three
    // raises with fireForEachMissedInterval and one without, and either way startTime ends 6 s
    // later.
    for (;;)
    {
        // Read again each round, so time spent inside slow handlers counts and may make a further
        // interval due.
        const System_DateTime_t now =
            qorv::codegen::CallVirtual<System_DateTime_t>(self, Skarrow_WallClockTimer_GetNow_Slot);
        // The ticks are subtracted as integers before the conversion. Present-day tick counts are
        // above 2^53, so turning each into a double first would round them.
        const double elapsed = double(now.ticks - self->startTime.ticks) / double(kTicksPerSecond);
        if (elapsed < double(self->interval))
            return;
        // The first overdue interval in a tick is always raised; caughtUp marks the following
        // ones, which are raised only on request.
        if (!caughtUp || self->fireForEachMissedInterval)
            Skarrow_GameTimer_RaiseElapsed(timer, QORV_METHOD("Skarrow.GameTimer::RaiseElapsed"));
        // A one-shot timer ends after its first raise, however many intervals were missed. The
        // stop goes through the virtual slot, so a subclass's own Stop is used, and the base one
        // does nothing if a handler has already stopped the timer.
        if (self->oneShot)
        {
            qorv::codegen::CallVirtual<void>(self, Skarrow_GameTimer_Stop_Slot);
            return;
        }
        // A handler stopped the timer, so the remaining overdue intervals are dropped.
        if (!self->isRunning)
            return;
        // DateTime.AddSeconds: whole milliseconds; an interval under half a millisecond still moves.
        const int64_t step =
            std::max<int64_t>(1, std::llround(double(self->interval) * 1000.0)) * kTicksPerMillisecond;
        // Moving the start by whole steps, not to the present time, keeps a late tick from
        // shifting later ones. An interval of 1.5 s gives 1500 ms, or 15,000,000 ticks. One of
        // 0.0001 s rounds to 0 ms and is raised to 1 ms, 10,000 ticks; without that minimum
        // startTime would stand still and the loop would not end.
        self->startTime.ticks += step;
        caughtUp = true;
    }
}

// --- CountdownTimer ------------------------------------------------------------------------------

extern "C" void Skarrow_CountdownTimer_ctor(Skarrow_CountdownTimer_t* self, const QorvMethod*)
{
    Skarrow_GameTimer_ctor(reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_CountdownTimer_ctor_Single_Boolean(Skarrow_CountdownTimer_t* self, float interval,
                                                           bool oneShot, const QorvMethod*)
{
    Skarrow_GameTimer_ctor_Single_Boolean(
        reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self)), interval, oneShot, nullptr);
}

extern "C" QorvString* Skarrow_CountdownTimer_get_Name(Skarrow_CountdownTimer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_CountdownTimer_set_Name(Skarrow_CountdownTimer_t* self, QorvString* value,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" double Skarrow_CountdownTimer_get_Remaining(Skarrow_CountdownTimer_t* self, const QorvMethod*)
{
    // Seconds left as of the last tick, not calculated at the time of the call. After a one-shot
    // timer fires it can stay slightly below zero, because only Start and a repeat load it again.
    return qorv::codegen::NullCheck(self)->remaining;
}

extern "C" void Skarrow_CountdownTimer_Start(Skarrow_CountdownTimer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountdownTimer_Start);
    auto* timer = reinterpret_cast<Skarrow_GameTimer_t*>(qorv::codegen::NullCheck(self));
    if (self->isRunning)
    {
        // The name appears only in this message. String.Concat treats null as empty, so an unnamed
        // timer gives a pair of empty quotes.
        QorvString* text = CallMethod<QorvString*>(
            QORV_METHOD("System.String::Concat(System.String,System.String,System.String)"),
            QORV_STRING("CountdownTimer \""), self->name, QORV_STRING("\" started while running"));
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                         reinterpret_cast<QorvObject*>(text));
        return;
    }
    // Start loads the full interval, so stopping and starting again begins a new countdown and
    // does not resume the old one.
    self->remaining = double(self->interval);
    TickHandler(timer, QORV_CLASS("System.Action<System.Single>"),
                QORV_METHOD("Skarrow.CountdownTimer::Tick"));
    Skarrow_GameTimer_Start(timer, QORV_METHOD("Skarrow.GameTimer::Start"));
}

extern "C" void Skarrow_CountdownTimer_Tick(Skarrow_CountdownTimer_t* self, float frameTime,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountdownTimer_Tick);
    // As with WallClockTimer, a tick can still arrive in the update in which the timer was
    // stopped.
    if (!qorv::codegen::NullCheck(self)->isRunning)
    {
        WarnStoppedTick(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                        QORV_STRING("GameTimer: a stopped timer was ticked"));
        return;
    }
    self->remaining -= double(frameTime);
    // Fires only below zero, not at zero. With an interval of 1 and frames of 0.25, the fourth
    // tick leaves exactly 0 and returns, and the fifth makes it -0.25 and fires.
    if (self->remaining >= 0.0)
        return;
    // Elapsed is raised at most once per tick, however long the frame was; there is no catching up
    // as in WallClockTimer.
    Skarrow_GameTimer_RaiseElapsed(reinterpret_cast<Skarrow_GameTimer_t*>(self),
                                   QORV_METHOD("Skarrow.GameTimer::RaiseElapsed"));
    // Read after the raise, so a handler may change oneShot or the interval and have it count at
    // once. A repeating timer reloads the whole interval and drops the overshoot: with an interval
    // of 1, remaining goes from -0.25 to 1, not to 0.75.
    if (self->oneShot)
        qorv::codegen::CallVirtual<void>(self, Skarrow_GameTimer_Stop_Slot);
    else
        self->remaining = double(self->interval);
}

extern "C" void Skarrow_CountdownTimer_Once(float seconds, System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountdownTimer_Once);
    // No reference is returned, so the caller cannot stop the timer. While it runs, it is kept
    // reachable by the hub's handler list, whose delegate targets it; the Stop after its single
    // raise removes that link.
    auto* timer = qorv::codegen::New<Skarrow_CountdownTimer_t>(QORV_CLASS("Skarrow.CountdownTimer"));
    Skarrow_CountdownTimer_ctor_Single_Boolean(
        timer, seconds, true, QORV_METHOD("Skarrow.CountdownTimer::.ctor(System.Single,System.Boolean)"));
    // Added before the start, so the handler is in place when the first tick comes.
    Skarrow_GameTimer_add_Elapsed(reinterpret_cast<Skarrow_GameTimer_t*>(timer), handler, nullptr);
    // The call goes through the slot to reach CountdownTimer's Start, which loads remaining and
    // makes the tick delegate. The base Start alone would subscribe an empty tickHandler.
    qorv::codegen::CallVirtual<void>(timer, Skarrow_GameTimer_Start_Slot);
}

extern "C" void Skarrow_CountdownTimer_NextFrame(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountdownTimer_NextFrame);
    // With zero seconds, remaining starts at 0, and the first tick with a frame time above zero
    // takes it below and fires. If this is called from a hub handler, the list being raised lacks
    // the new timer, so its first tick comes with the next update.
    Skarrow_CountdownTimer_Once(0.0f, handler, QORV_METHOD("Skarrow.CountdownTimer::Once"));
}
