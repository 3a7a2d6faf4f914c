// Skarrow.CoroutineHost, Skarrow.RealtimeWait and Skarrow.RoutineSequence (CoroutineHost.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/CoroutineHostBehaviour.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/RoutineSequence.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/IEnumerable.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/CoroutineHost.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// CoroutineHost.NotPlayingMessage (the host's name, CoroutineHost.HostName, is the string token of Start).
constexpr const char* kNotPlayingMessage = "CoroutineHost.Start needs the application to be playing.";

// A managed reference can stay non-null after the engine object behind it was destroyed, so host
// and owner go through this test and not through a plain null comparison.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// Turns a class into the managed type object that AddComponent(System.Type) takes.
QorvObject* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace

// --- CoroutineHost -------------------------------------------------------------------------------------

extern "C" VexelEngine_Coroutine_t* Skarrow_CoroutineHost_Start(QorvObject* routine, const QorvMethod*)
{
    // Runs the routine on one shared host behaviour, which is made on the first call and made
    // again if it has been destroyed since. Routines of a destroyed host are not carried over to
    // the new one.
    QORV_METHOD_PROLOGUE(Skarrow_CoroutineHost_Start);
    // Tested before the host is touched, so that a call outside play mode raises
    // InvalidOperationException and leaves no new object behind.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(kNotPlayingMessage));
    auto* statics = static_cast<Skarrow_CoroutineHost_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.CoroutineHost")));
    if (!Alive(statics->host))
    {
        QorvClass* gameObjectClass = QORV_CLASS("VexelEngine.GameObject");
        auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(gameObjectClass);
        CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), made,
                         QORV_STRING("CoroutineHost"));
        QorvClass* hostClass = QORV_CLASS("Skarrow.CoroutineHostBehaviour");
        QorvObject* added = CallMethod<QorvObject*>(
            QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), made, TypeObjectOf(hostClass));
        // Stored in the static field first, since the steps below read the host from there, as do
        // later calls of Start and Stop.
        statics->host = qorv::codegen::CastClass<Skarrow_CoroutineHostBehaviour_t>(added, hostClass);
        QorvObject* hostObject =
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), statics->host);
        // Keeps the host, and with it the routines it runs, through scene loads.
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), hostObject);
    }
    return CallMethod<VexelEngine_Coroutine_t*>(
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"),
        statics->host, routine);
}

// Asks the shared host alone: a sequence that StartSequence put on a living owner runs there and
// has to be stopped through that owner.
extern "C" void Skarrow_CoroutineHost_Stop(QorvObject* routine, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoroutineHost_Stop);
    auto* statics = static_cast<Skarrow_CoroutineHost_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.CoroutineHost")));
    // Without a living host there is nothing to stop, so none is made here.
    if (routine == nullptr || !Alive(statics->host))
        return;
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::StopCoroutine(System.Collections.IEnumerator)"),
                     statics->host, routine);
}

// Returns the wait unstarted. Its clock begins with its first MoveNext, so a wait made early and
// yielded later still lasts its full time.
extern "C" QorvObject* Skarrow_CoroutineHost_WaitRealtime(float seconds, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoroutineHost_WaitRealtime);
    auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
    Skarrow_RealtimeWait_ctor(wait, seconds, nullptr);
    return reinterpret_cast<QorvObject*>(wait);
}

// Nothing is enumerated yet: a null argument is accepted here and raises at the first MoveNext of
// the sequence.
extern "C" QorvObject* Skarrow_CoroutineHost_Sequence(QorvObject* routines, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoroutineHost_Sequence);
    auto* sequence = qorv::codegen::New<Skarrow_RoutineSequence_t>(QORV_CLASS("Skarrow.RoutineSequence"));
    Skarrow_RoutineSequence_ctor(sequence, routines, nullptr);
    return reinterpret_cast<QorvObject*>(sequence);
}

// A living owner runs the sequence. A null or destroyed one hands it to the shared host through
// Start, which then also demands a playing application.
extern "C" VexelEngine_Coroutine_t*
Skarrow_CoroutineHost_StartSequence_System_Collections_IEnumerable_VexelEngine_CilBehaviour(
    QorvObject* routines, VexelEngine_CilBehaviour_t* owner, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_CoroutineHost_StartSequence_System_Collections_IEnumerable_VexelEngine_CilBehaviour);
    QorvObject* sequence = Skarrow_CoroutineHost_Sequence(routines, nullptr);
    if (Alive(owner))
        return CallMethod<VexelEngine_Coroutine_t*>(
            QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), owner,
            sequence);
    return Skarrow_CoroutineHost_Start(sequence, nullptr);
}

extern "C" VexelEngine_Coroutine_t*
Skarrow_CoroutineHost_StartSequence_System_Collections_IEnumerable(QorvObject* routines, const QorvMethod*)
{
    // The null owner fails the Alive test, so this form ends up on the shared host.
    return Skarrow_CoroutineHost_StartSequence_System_Collections_IEnumerable_VexelEngine_CilBehaviour(
        routines, nullptr, nullptr);
}

// --- RealtimeWait ----------------------------------------------------------------------------------------

extern "C" void Skarrow_RealtimeWait_ctor(Skarrow_RealtimeWait_t* self, float seconds, const QorvMethod*)
{
    // Sets the length alone. MoveNext relies on state being 0 in a new object to know that the
    // wait has not started.
    qorv::codegen::NullCheck(self)->seconds = seconds;
}

extern "C" QorvObject* Skarrow_RealtimeWait_get_Current(Skarrow_RealtimeWait_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// The first step already compares: 0 or fewer seconds end at once, a positive wait lasts a frame
// at least.
extern "C" bool Skarrow_RealtimeWait_MoveNext(Skarrow_RealtimeWait_t* self, const QorvMethod*)
{
    // The state is 0 before the first step, 1 while waiting and -1 once finished or disposed. With
    // 2 seconds and a first step at 10.0, start becomes 10.0, steps before 12.0 return true, and
    // the first one at or after 12.0 returns false.
    QORV_METHOD_PROLOGUE(Skarrow_RealtimeWait_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return false;
    const float now = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"));
    if (self->state == 0)
        self->start = now;
    if (now < self->start + self->seconds)
    {
        self->current = nullptr;
        if (!self->disposing)
            self->state = 1;
        return true;
    }
    self->state = -1;
    return false;
}

extern "C" void Skarrow_RealtimeWait_Reset(Skarrow_RealtimeWait_t*, const QorvMethod*)
{
    // The wait runs once; another one needs a new object from WaitRealtime.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_RealtimeWait_Dispose(Skarrow_RealtimeWait_t* self, const QorvMethod*)
{
    // The flag keeps a MoveNext that is still running from putting the state back to 1.
    qorv::codegen::NullCheck(self)->disposing = true;
    self->state = -1;
}

// --- RoutineSequence -------------------------------------------------------------------------------------

extern "C" void Skarrow_RoutineSequence_ctor(Skarrow_RoutineSequence_t* self, QorvObject* routines,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->routines = routines;
}

extern "C" QorvObject* Skarrow_RoutineSequence_get_Current(Skarrow_RoutineSequence_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" bool Skarrow_RoutineSequence_MoveNext(Skarrow_RoutineSequence_t* self, const QorvMethod*)
{
    // Steps the inner enumerator once per call and hands its element out unchanged as Current;
    // what the element means is up to whatever drives the sequence. Elements A and B give A, then
    // B, then false.
    QORV_METHOD_PROLOGUE(Skarrow_RoutineSequence_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return false;
    // The enumerator is fetched once, at the first step; from then on the state is 1 and the
    // stored one is used.
    if (self->state == 0)
        self->routine = qorv::codegen::CallInterface<QorvObject*>(
            qorv::codegen::NullCheck(self->routines), QORV_CLASS("System.Collections.IEnumerable"),
            System_Collections_IEnumerable_GetEnumerator_Slot);
    QorvClass* enumerator = QORV_CLASS("System.Collections.IEnumerator");
    if (!qorv::codegen::CallInterface<bool>(qorv::codegen::NullCheck(self->routine), enumerator,
                                            System_Collections_IEnumerator_MoveNext_Slot))
    {
        // Releases the enumerator as soon as it is exhausted and sets the state to -1, so that
        // further steps return false without touching it.
        Skarrow_RoutineSequence_Dispose(self, nullptr);
        return false;
    }
    self->element = qorv::codegen::CallInterface<QorvObject*>(
        self->routine, enumerator, System_Collections_IEnumerator_get_Current_Slot);
    self->current = self->element;
    // Reading the element runs foreign code, which may dispose this sequence; the state then has
    // to stay -1.
    if (!self->disposing)
        self->state = 1;
    return true;
}

extern "C" void Skarrow_RoutineSequence_Reset(Skarrow_RoutineSequence_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_RoutineSequence_Dispose(Skarrow_RoutineSequence_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RoutineSequence_Dispose);
    qorv::codegen::NullCheck(self)->disposing = true;
    self->state = -1;
    QorvObject* routine = self->routine;
    // Cleared before the call out, so that a second or nested Dispose finds null and the
    // enumerator is disposed at most once.
    self->routine = nullptr;
    QorvClass* disposable = QORV_CLASS("System.IDisposable");
    // The non-generic IEnumerator does not extend IDisposable, so the type is tested before the
    // interface call. An enumerator without the interface is simply dropped.
    if (routine != nullptr && qorv::codegen::IsInst<QorvObject>(routine, disposable) != nullptr)
        qorv::codegen::CallInterface<void>(routine, disposable, System_IDisposable_Dispose_Slot);
}
