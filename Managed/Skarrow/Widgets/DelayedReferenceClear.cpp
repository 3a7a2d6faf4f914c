// Skarrow.DelayedReferenceClear and DelayedReferenceClearRun (DelayedReferenceClear.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/DelayedReferenceClear.h"
#include "Skarrow/DelayedReferenceClearRun.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/DelayedReferenceClear.usages.h"

// Sets the component's reference field to null one second after Start. Start creates a routine
// object that points back to the component and passes it to the engine, which drives it through
// MoveNext: state 0 yields a wait, state 1 clears the field, state 2 is finished.
extern "C" void Skarrow_DelayedReferenceClear_ctor(Skarrow_DelayedReferenceClear_t*, const QorvMethod*) {}

extern "C" void Skarrow_DelayedReferenceClear_Start(Skarrow_DelayedReferenceClear_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DelayedReferenceClear_Start);
    auto* run = qorv::codegen::New<Skarrow_DelayedReferenceClearRun_t>(QORV_CLASS("Skarrow.DelayedReferenceClearRun"));
    // The owner is stored before the coroutine is started, so that its first step already finds
    // it. A new object holds state 0, the start of the routine.
    run->owner = qorv::codegen::NullCheck(self);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(run), nullptr);
}

extern "C" QorvObject* Skarrow_DelayedReferenceClearRun_get_Current(Skarrow_DelayedReferenceClearRun_t* self,
                                                                   const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" bool Skarrow_DelayedReferenceClearRun_MoveNext(Skarrow_DelayedReferenceClearRun_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DelayedReferenceClearRun_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == 0)
    {
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(wait, 1.0f, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        self->state = 1;
        return true;
    }
    self->current = nullptr;
    // The owner may have been destroyed during the wait. A routine that was disposed has state 2
    // and clears nothing.
    if (self->state == 1 && SkarrowUI::Alive(self->owner))
        self->owner->reference = nullptr;
    self->state = 2;
    return false;
}

extern "C" void Skarrow_DelayedReferenceClearRun_Reset(Skarrow_DelayedReferenceClearRun_t* self, const QorvMethod*)
{
    // The owner is kept, so the next MoveNext begins a fresh one-second wait.
    qorv::codegen::NullCheck(self)->state = 0;
}

extern "C" void Skarrow_DelayedReferenceClearRun_Dispose(Skarrow_DelayedReferenceClearRun_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = 2;
}
