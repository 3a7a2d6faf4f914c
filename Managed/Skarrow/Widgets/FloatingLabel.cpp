// Skarrow.FloatingLabel and FloatingLabelShow (FloatingLabel.decl).
#include <algorithm>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/FloatingLabel.h"
#include "Skarrow/FloatingLabelShow.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/FloatingLabel.usages.h"

namespace
{
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// Moves a text label from one local position to another over a set time and can fade it out
// towards the end. Awake hides the label and stores its transform and base colour, so it has to
// run before a show. Show packs its arguments into a coroutine object, and each MoveNext call on
// that object does one step. The running flag of the behaviour keeps two shows from driving the
// label at once; the last step or ResetRunning clears it.
Skarrow_UIWidget_t* FloatingWidgetOf(Skarrow_FloatingLabel_t* self)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(self->label);
}

// Switches the label component, not its game object, and does nothing for a label that is not
// alive.
void SetFloatingLabelEnabled(Skarrow_FloatingLabel_t* self, bool enabled)
{
    if (Alive(self->label))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->label), enabled,
                                                  nullptr);
}

void DestroyFloatingObject(Skarrow_FloatingLabel_t* self)
{
    VexelEngine_Object_Destroy_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
}
} // namespace

extern "C" void Skarrow_FloatingLabel_Awake(Skarrow_FloatingLabel_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->label))
    {
        SetFloatingLabelEnabled(self, false);
        self->cachedTransform = SkarrowUI::TransformOf(self->label);
        // Every show starts again from this colour, and the fade scales its alpha, so it is taken
        // before any show can change the label.
        self->baseColor = Skarrow_UIWidget_get_color(FloatingWidgetOf(self), nullptr);
    }
    if (self->destroyWhenDone)
        DestroyFloatingObject(self);
}

extern "C" void Skarrow_FloatingLabel_Show(Skarrow_FloatingLabel_t* self, QorvString* text, Vector3f from, Vector3f to,
                                           float duration, float fadeDuration, bool destroyWhenDone,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatingLabel_Show);
    NullCheck(self);
    // A request during a running show is dropped, not queued. The flag is set by the first
    // MoveNext, not here, so MoveNext tests it once more.
    if (self->running)
        return;
    // Written as a negated comparison so that a NaN duration is refused as well as zero and
    // negative ones; MoveNext divides by this value.
    if (!(duration > 0.0f))
    {
        GAME_LOG_ERROR(qorv::codegen::NewString("FloatingLabel.Show: the duration must be above 0"), self);
        return;
    }
    auto* show = qorv::codegen::New<Skarrow_FloatingLabelShow_t>(QORV_CLASS("Skarrow.FloatingLabelShow"));
    show->owner = self;
    show->text = text;
    show->from = from;
    show->to = to;
    show->duration = duration;
    show->fadeDuration = fadeDuration;
    show->destroyWhenDone = destroyWhenDone;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(show), nullptr);
}

extern "C" void Skarrow_FloatingLabel_ResetRunning(Skarrow_FloatingLabel_t* self, const QorvMethod*)
{
    // Lets a new show start when the last one was stopped before its final step, the other place
    // that clears the flag.
    NullCheck(self)->running = false;
}

extern "C" bool Skarrow_FloatingLabel_get_IsRunning(Skarrow_FloatingLabel_t* self, const QorvMethod*)
{
    return NullCheck(self)->running;
}

extern "C" QorvObject* Skarrow_FloatingLabelShow_get_Current(Skarrow_FloatingLabelShow_t*, const QorvMethod*)
{
    return nullptr;
}

// State 0 is not started, 1 is moving and 2 is finished. True asks for another call, false ends
// the coroutine.
extern "C" bool Skarrow_FloatingLabelShow_MoveNext(Skarrow_FloatingLabelShow_t* self, const QorvMethod*)
{
    Skarrow_FloatingLabel_t* owner = NullCheck(self)->owner;
    if (self->state == 2 || !Alive(owner) || !Alive(owner->label))
        return false;
    if (self->state == 0)
    {
        // Another show took the label between Show and this first step, so this one ends without
        // touching it.
        if (owner->running)
        {
            self->state = 2;
            return false;
        }
        owner->running = true;
        owner->destroyWhenDone = self->destroyWhenDone;
        // The share of the way at which the fade begins: a duration of 2 with a fade of 0.5 gives
        // (2 - 0.5) / 2 = 0.75. A fade longer than the duration clamps to 0 and fades from the
        // start.
        self->fadeStart = std::clamp((self->duration - self->fadeDuration) / self->duration, 0.0f, 1.0f);
        SetFloatingLabelEnabled(owner, true);
        Skarrow_UILabel_set_text(owner->label, self->text, nullptr);
        // Undoes the alpha that an earlier show's fade left behind.
        Skarrow_UIWidget_set_color(FloatingWidgetOf(owner), owner->baseColor, nullptr);
        self->from.z = 0.0f;
        self->to.z = 0.0f;
        self->progress = 0.0f;
        self->state = 1;
    }
    else if (self->progress >= 1.0f)
    {
        // The end is handled one call after progress reaches 1, so the label stands at its target
        // for a step before it hides.
        self->state = 2;
        SetFloatingLabelEnabled(owner, false);
        owner->running = false;
        if (self->destroyWhenDone)
            DestroyFloatingObject(owner);
        return false;
    }
    // The first call also comes through here and already moves the label. With a duration of 2, a
    // step of 0.5 seconds adds 0.25.
    self->progress =
        std::clamp(self->progress + VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / self->duration, 0.0f, 1.0f);
    if (Alive(owner->cachedTransform))
        VexelEngine_Transform_set_localPosition(owner->cachedTransform,
                                                self->from + (self->to - self->from) * self->progress, nullptr);
    // A fade start of 1 (no fade) keeps the full colour until the label hides.
    if (self->progress >= self->fadeStart && self->fadeStart < 1.0f)
    {
        ColorRGBAf colour = owner->baseColor;
        // With a fade start of 0.75 and progress 0.875, the factor is 1 - 0.125 / 0.25 = 0.5, half
        // the base alpha. The test for a start below 1 keeps the divisor above zero.
        colour.a = owner->baseColor.a * (1.0f - (self->progress - self->fadeStart) / (1.0f - self->fadeStart));
        Skarrow_UIWidget_set_color(FloatingWidgetOf(owner), colour, nullptr);
    }
    return true;
}

extern "C" void Skarrow_FloatingLabelShow_Reset(Skarrow_FloatingLabelShow_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_FloatingLabelShow_Dispose(Skarrow_FloatingLabelShow_t* self, const QorvMethod*)
{
    // The finished state makes any later MoveNext return false at once; the label and the running
    // flag stay as they are.
    NullCheck(self)->state = 2;
}
