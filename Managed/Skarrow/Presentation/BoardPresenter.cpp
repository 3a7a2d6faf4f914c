// Skarrow.BoardPresenter and BoardEffectRun (BoardPresenter.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardEffectRun.h"
#include "Skarrow/BoardPresenter.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardPresenter.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

extern "C" void Skarrow_BoardPresenter_ctor(Skarrow_BoardPresenter_t* self, const QorvMethod*)
{
    NullCheck(self)->effectSeconds = 1.5f;
}

extern "C" Skarrow_BoardPresenter_t* Skarrow_BoardPresenter_get_Instance(const QorvMethod*)
{
    // The stored reference is tested for life as well as presence, so a destroyed presenter leads
    // to a new search.
    QORV_METHOD_PROLOGUE(Skarrow_BoardPresenter_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.BoardPresenter");
    Skarrow_BoardPresenter_t*& stored = Skarrow_BoardPresenter_Statics(klass)->instance;
    if (SkarrowUI::Alive(stored))
        return stored;
    auto* found = reinterpret_cast<QorvObject*>(
        VexelEngine_Object_FindObjectOfType_System_Type(SkarrowUI::TypeOf(klass), nullptr));
    // The result is stored even when the search finds nothing; the field is then null and the next
    // call searches again.
    stored =
        SkarrowUI::Alive(found) ? qorv::codegen::IsInst<Skarrow_BoardPresenter_t>(found, klass) : nullptr;
    return stored;
}

// The kept presenter goes with it.
extern "C" void Skarrow_BoardPresenter_OnDestroy(Skarrow_BoardPresenter_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPresenter_OnDestroy);
    Skarrow_BoardPresenter_t*& stored =
        Skarrow_BoardPresenter_Statics(QORV_CLASS("Skarrow.BoardPresenter"))->instance;
    // Only the kept presenter clears the field: if a second one is destroyed, get_Instance goes on
    // returning the first.
    if (stored == self)
        stored = nullptr;
}

extern "C" void Skarrow_BoardPresenter_add_EffectBegan(Skarrow_BoardPresenter_t* self, System_Action_t* value,
                                                       const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->effectBegan, value);
}

extern "C" void Skarrow_BoardPresenter_remove_EffectBegan(Skarrow_BoardPresenter_t* self,
                                                          System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->effectBegan, value);
}

extern "C" void Skarrow_BoardPresenter_add_EffectEnded(Skarrow_BoardPresenter_t* self, System_Action_t* value,
                                                       const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->effectEnded, value);
}

extern "C" void Skarrow_BoardPresenter_remove_EffectEnded(Skarrow_BoardPresenter_t* self,
                                                          System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->effectEnded, value);
}

extern "C" void Skarrow_BoardPresenter_RaiseEffectBegan(Skarrow_BoardPresenter_t* self, const QorvMethod*)
{
    // Called from the first step of MoveNext, before the wait is created.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->effectBegan));
}

extern "C" void Skarrow_BoardPresenter_RaiseEffectEnded(Skarrow_BoardPresenter_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->effectEnded));
}

// Each call makes its own run object, so calling this again during an effect starts a second run
// with its own begin, wait and end.
extern "C" void Skarrow_BoardPresenter_PlayEffect(Skarrow_BoardPresenter_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPresenter_PlayEffect);
    auto* run = qorv::codegen::New<Skarrow_BoardEffectRun_t>(QORV_CLASS("Skarrow.BoardEffectRun"));
    // The owner must be set before the coroutine starts, because the first MoveNext raises the
    // event through it.
    run->owner = NullCheck(self);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(run), nullptr);
}

extern "C" QorvObject* Skarrow_BoardEffectRun_get_Current(Skarrow_BoardEffectRun_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// The begin handlers may destroy the presenter: the wait then ends the window without an end.
extern "C" bool Skarrow_BoardEffectRun_MoveNext(Skarrow_BoardEffectRun_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEffectRun_MoveNext);
    NullCheck(self);
    // State 0 is not started, 1 is waiting and 2 is finished. With the default time, the first
    // call raises EffectBegan, leaves a 1.5 second wait in current and returns true; the second
    // raises EffectEnded and returns false.
    if (self->state == 0)
    {
        // Set before the handlers run, so a nested MoveNext from a handler can't raise EffectBegan
        // again.
        self->state = 1;
        if (SkarrowUI::Alive(self->owner))
            Skarrow_BoardPresenter_RaiseEffectBegan(self->owner, nullptr);
        // Tested a second time because the handlers have just run; effectSeconds is read from the
        // owner below.
        if (!SkarrowUI::Alive(self->owner))
        {
            self->state = 2;
            self->current = nullptr;
            return false;
        }
        auto* wait =
            qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        // The time is read after the begin handlers, so a handler can still change the length of
        // this run.
        VexelEngine_WaitForSeconds_ctor(wait, self->owner->effectSeconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        return true;
    }
    self->current = nullptr;
    // Remembered before state is overwritten: only a run that was waiting raises the end, so
    // further calls in state 2 just return false.
    const bool ending = self->state == 1;
    self->state = 2;
    if (ending && SkarrowUI::Alive(self->owner))
        Skarrow_BoardPresenter_RaiseEffectEnded(self->owner, nullptr);
    return false;
}

// The next MoveNext starts over and raises EffectBegan again; current keeps its old value until
// then.
extern "C" void Skarrow_BoardEffectRun_Reset(Skarrow_BoardEffectRun_t* self, const QorvMethod*)
{
    NullCheck(self)->state = 0;
}

// Disposing during the wait skips the end event, because MoveNext raises it only from state 1.
extern "C" void Skarrow_BoardEffectRun_Dispose(Skarrow_BoardEffectRun_t* self, const QorvMethod*)
{
    NullCheck(self)->state = 2;
}

// --- The board models and the preview ------------------------------------------------------------------

extern "C" VexelEngine_GameObject_t* Skarrow_BoardPresenter_InstantiateModel(Skarrow_BoardPresenter_t* self,
                                                                             int32_t board, int32_t,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPresenter_InstantiateModel);
    NullCheck(self);
    VexelEngine_GameObject_t* prefab = nullptr;
    // The two arrays are read as pairs by index, so the shorter one sets the limit: 3 boards and 2
    // models give 2 usable pairs. A null array gives 0 and ends in the error below.
    const int32_t count = self->boards != nullptr && self->models != nullptr
                              ? std::min(ArrayLength(self->boards), ArrayLength(self->models))
                              : 0;
    // The first matching board with a model wins. A match whose model is null doesn't stop the
    // loop, so a later entry for the same board can still supply one.
    for (int32_t i = 0; i < count && prefab == nullptr; ++i)
        if (ArrayElement<int32_t>(self->boards, i) == board)
            prefab = ArrayElement<VexelEngine_GameObject_t*>(self->models, i);
    // Covers both no match and a matched prefab that is no longer alive; the caller gets null and
    // must handle it.
    if (!Alive(prefab))
    {
        const std::string text = "BoardPresenter: no model for board " + std::to_string(board);
        GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
        return nullptr;
    }
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr));
}

extern "C" Quaternionf Skarrow_BoardPresenter_GetBaseRotation(Skarrow_BoardPresenter_t* self, int32_t,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPresenter_GetBaseRotation);
    // baseEuler holds angles, which are turned into a quaternion on each call, so a change to the
    // field shows in the next result.
    return VexelEngine_Quaternion_Euler_VexelEngine_Vector3(NullCheck(self)->baseEuler, nullptr);
}

// Only records the request: no model is created here. The count rises even when the same board and
// value are shown twice, so a repeated request can be told from none.
extern "C" void Skarrow_BoardPresenter_ShowBoard(Skarrow_BoardPresenter_t* self, int32_t board, int32_t value,
                                                 const QorvMethod*)
{
    NullCheck(self)->shownBoard = board;
    self->shownValue = value;
    ++self->showCount;
}
