// Skarrow.IdleAnimationProp and IdleAnimationLoop (IdleAnimationProp.decl).
//
// Playing the clip runs its animation events, which may destroy the prop: it is looked at again
// before the next loop starts.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/IdleAnimationLoop.h"
#include "Skarrow/IdleAnimationProp.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/IdleAnimationProp.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// CharacterAttachPoint.Back.
constexpr int32_t kIdlePropAttachPoint = 4;
} // namespace

extern "C" void Skarrow_IdleAnimationProp_ctor(Skarrow_IdleAnimationProp_t* self, const QorvMethod*)
{
    // With these defaults each round of the idle loop waits between 2 and 5 seconds.
    NullCheck(self)->maxWait = 5.0f;
    self->minWait = 2.0f;
}

// The attach point is looked up before anything is changed, so a prop without one stays where it
// was, with an error logged and no loop started. Each successful call starts an idle loop of its
// own.
extern "C" void Skarrow_IdleAnimationProp_Attach(Skarrow_IdleAnimationProp_t* self, Skarrow_CharacterPartsMap_t* parts,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_IdleAnimationProp_Attach);
    NullCheck(self);
    // A dead parts map is treated like a missing attach point, and both end in the error below.
    VexelEngine_Transform_t* point =
        SkarrowUI::Alive(parts) ? Skarrow_CharacterPartsMap_GetAttachPoint(parts, kIdlePropAttachPoint, nullptr) : nullptr;
    if (!SkarrowUI::Alive(point))
    {
        GAME_LOG_ERROR(QORV_STRING("IdleAnimationProp: no attach point to attach to"), self);
        return;
    }
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    // The parent is set first because the local position, rotation and scale that follow are
    // measured from it.
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_parent"), transform, point);
    // In the axes of the attach point: no shift on x, 0.12 along y and 1.35 backwards along z.
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localPosition"), transform, Vector3f(0.0f, 0.12f, -1.35f));
    const Quaternionf rotation = CallMethod<Quaternionf>(
        QORV_METHOD("VexelEngine.Quaternion::Euler(System.Single,System.Single,System.Single)"), -3.44f, -180.0f, 0.0f);
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localRotation"), transform, rotation);
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localScale"), transform, Vector3f(1.0f, 1.0f, 1.0f));
    // Fetched before the loop starts, since the loop plays it from this field. If the prop has no
    // Animation, each round still waits but skips the play.
    self->animation = SkarrowUI::ComponentOf<VexelEngine_Animation_t>(self, QORV_CLASS("VexelEngine.Animation"));
    CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), self,
                            Skarrow_IdleAnimationProp_IdleLoop(self, nullptr));
}

// Makes a single round, one wait and one play; the repetition comes from MoveNext asking for
// another round at its end. The state is not set here, so the round relies on New giving zeroed
// fields to begin in state 0.
extern "C" QorvObject* Skarrow_IdleAnimationProp_IdleLoop(Skarrow_IdleAnimationProp_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_IdleAnimationProp_IdleLoop);
    auto* loop = qorv::codegen::New<Skarrow_IdleAnimationLoop_t>(QORV_CLASS("Skarrow.IdleAnimationLoop"));
    loop->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(loop);
}

// The wait is offered only in state 1, between the two steps; before the first step and after the
// end the result is null.
extern "C" QorvObject* Skarrow_IdleAnimationLoop_get_Current(Skarrow_IdleAnimationLoop_t* self, const QorvMethod*)
{
    return NullCheck(self)->state == 1 ? self->wait : nullptr;
}

// State 0 draws a delay and yields it, state 1 plays the clip and starts the next round, and state
// 2 is the end. A drawn 3.2, for example, gives a wait of 3.2 seconds, then the play, then a new
// loop object in state 0.
extern "C" bool Skarrow_IdleAnimationLoop_MoveNext(Skarrow_IdleAnimationLoop_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_IdleAnimationLoop_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        Skarrow_IdleAnimationProp_t* owner = self->owner;
        if (!SkarrowUI::Alive(owner))
        {
            self->state = 2;
            return false;
        }
        // The bounds are read anew in every round, so a change to minWait or maxWait takes effect
        // from the next one.
        const float wait = CallMethod<float>(QORV_METHOD("VexelEngine.Random::Range(System.Single,System.Single)"),
                                             owner->minWait, owner->maxWait);
        auto* seconds = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(seconds, wait, nullptr);
        self->wait = reinterpret_cast<QorvObject*>(seconds);
        self->state = 1;
        return true;
    }
    // A loop that has finished or was disposed is in state 2 and leaves here, so extra steps do
    // nothing.
    if (self->state != 1)
        return false;
    // Marked as ended before the clip is played, so a step made from one of its animation events
    // cannot play it again.
    self->state = 2;
    Skarrow_IdleAnimationProp_t* owner = self->owner;
    // The prop may have been destroyed during the wait.
    if (!SkarrowUI::Alive(owner))
        return false;
    if (SkarrowUI::Alive(owner->animation))
        CallMethod<bool>(QORV_METHOD("VexelEngine.Animation::Play()"), owner->animation);
    // Play does not wait for the clip to end, so the next delay runs alongside it.
    if (SkarrowUI::Alive(owner))
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"),
                                owner, Skarrow_IdleAnimationProp_IdleLoop(owner, nullptr));
    return false;
}

extern "C" void Skarrow_IdleAnimationLoop_Reset(Skarrow_IdleAnimationLoop_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_IdleAnimationLoop_Dispose(Skarrow_IdleAnimationLoop_t* self, const QorvMethod*)
{
    // The same state as a normal end: no clip is played and no further round is started from this
    // object.
    NullCheck(self)->state = 2;
}
