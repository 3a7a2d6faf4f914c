// Skarrow.FadingButtonPair and FadingButtonPairFade (FadingButtonPair.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/FadingButtonPair.h"
#include "Skarrow/FadingButtonPairFade.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/FadingButtonPair.usages.h"

namespace
{
// Compared directly with the engine's platform number, so it has to match that numbering.
constexpr int32_t kFadingPairIPhonePlatform = 8;

void FadingPairSetAlpha(Skarrow_UIWidget_t* widget, float alpha)
{
    // Either widget may disappear during a fade; the other one then goes on fading alone.
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_alpha(widget, alpha, nullptr);
}

void FadingPairDropCollider(VexelEngine_GameObject_t* object, System_Type_t* colliderType)
{
    if (!SkarrowUI::Alive(object))
        return;
    auto* collider = VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        object, colliderType, nullptr);
    if (SkarrowUI::Alive(collider))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(collider), nullptr);
}
} // namespace

extern "C" void Skarrow_FadingButtonPair_ctor(Skarrow_FadingButtonPair_t*, const QorvMethod*) {}

extern "C" void Skarrow_FadingButtonPair_Start(Skarrow_FadingButtonPair_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // On this platform both buttons stay as they are. Elsewhere the second is removed and the
    // first takes the middle, provided both exist.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == kFadingPairIPhonePlatform ||
        !SkarrowUI::Alive(self->first) || !SkarrowUI::Alive(self->second))
        return;
    // Held in a local because deactivating the object can run script code that changes the field
    // or destroys the object.
    VexelEngine_GameObject_t* second = self->second;
    // Deactivating hides the button at once, whereas Destroy takes effect only later.
    VexelEngine_GameObject_SetActive_Wrapper(second, false, nullptr);
    if (SkarrowUI::Alive(second))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(second), nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(self->first))
        return;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(self->first, nullptr);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // Only x is reset; y and z keep the values they were laid out with.
    position.x = 0.0f;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}

extern "C" QorvObject* Skarrow_FadingButtonPair_FadeIn(Skarrow_FadingButtonPair_t* self, Skarrow_UIWidget_t* firstWidget,
                                                     Skarrow_UIWidget_t* secondWidget, float duration, float target,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingButtonPair_FadeIn);
    // This only builds the routine. Nothing fades until the caller has it run as a coroutine, and
    // the new object begins in state 0.
    auto* fade = qorv::codegen::New<Skarrow_FadingButtonPairFade_t>(QORV_CLASS("Skarrow.FadingButtonPairFade"));
    fade->owner = qorv::codegen::NullCheck(self);
    fade->firstWidget = firstWidget;
    fade->secondWidget = secondWidget;
    fade->duration = duration;
    fade->target = target;
    return reinterpret_cast<QorvObject*>(fade);
}

extern "C" void Skarrow_FadingButtonPair_SetTouchable(Skarrow_FadingButtonPair_t* self, bool touchable, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingButtonPair_SetTouchable);
    qorv::codegen::NullCheck(self);
    if (touchable)
    {
        if (SkarrowUI::Alive(self->first))
            Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(self->first, nullptr);
        // Adding the first collider may have reached code that destroyed this component, so it is
        // tested before its second field is read.
        if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->second))
            Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(self->second, nullptr);
        return;
    }
    // Asking for the base class finds a collider of any derived kind, whatever its shape.
    System_Type_t* colliderType = SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Collider"));
    FadingPairDropCollider(self->first, colliderType);
    FadingPairDropCollider(self->second, colliderType);
}

extern "C" void Skarrow_FadingButtonPair_OnShown(Skarrow_FadingButtonPair_t*, const QorvMethod*) {}
extern "C" void Skarrow_FadingButtonPair_OnHidden(Skarrow_FadingButtonPair_t*, const QorvMethod*) {}

extern "C" QorvObject* Skarrow_FadingButtonPairFade_get_Current(Skarrow_FadingButtonPairFade_t*, const QorvMethod*)
{
    // A null yield resumes the routine on the next frame, so the fade advances by one step per
    // frame.
    return nullptr;
}

extern "C" bool Skarrow_FadingButtonPairFade_MoveNext(Skarrow_FadingButtonPairFade_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->state == 2)
        return false;
    if (self->state == 0)
    {
        // Both widgets start from the first one's alpha, so they stay equal throughout. If the
        // first is gone, the start equals the target and the alpha stays constant.
        self->startAlpha = SkarrowUI::Alive(self->firstWidget) ? Skarrow_UIWidget_get_alpha(self->firstWidget, nullptr)
                                                                : self->target;
        self->progress = 0.0f;
        self->state = 1;
    }
    if (self->progress < 1.0f)
    {
        // A duration of 0 or less (or not a number) ends the fade in its first step instead of
        // giving the widgets an alpha that is not a number.
        const float step = self->duration > 0.0f ? VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / self->duration : 1.0f;
        // The clamp makes the progress end at exactly 1, even when a long frame overshoots. With a
        // duration of 0.5 and a frame of 0.1 it grows by 0.2, so a fade from 0 to 1 shows alpha
        // 0.2 after the first step.
        self->progress = VexelEngine_Mathf_Clamp01(self->progress + step, nullptr);
        const float alpha = VexelEngine_Mathf_Lerp(self->startAlpha, self->target, self->progress, nullptr);
        FadingPairSetAlpha(self->firstWidget, alpha);
        FadingPairSetAlpha(self->secondWidget, alpha);
        // The step that reaches 1 still answers true; the closing work below is done on the
        // following call.
        return true;
    }
    // Set before the calls below, so a step made from within them ends at once and the closing
    // work is not repeated.
    self->state = 2;
    FadingPairSetAlpha(self->firstWidget, self->target);
    FadingPairSetAlpha(self->secondWidget, self->target);
    // The buttons get their colliders only when the fade has run to its end, whatever the target
    // alpha is.
    if (SkarrowUI::Alive(self->owner))
        Skarrow_FadingButtonPair_SetTouchable(self->owner, true, nullptr);
    return false;
}

extern "C" void Skarrow_FadingButtonPairFade_Reset(Skarrow_FadingButtonPairFade_t* self, const QorvMethod*)
{
    // From state 0 the next step reads the start alpha again and sets the progress back to 0.
    qorv::codegen::NullCheck(self)->state = 0;
}

extern "C" void Skarrow_FadingButtonPairFade_Dispose(Skarrow_FadingButtonPairFade_t* self, const QorvMethod*)
{
    // A disposed fade stops where it is: the next MoveNext answers false without setting the
    // target alpha or adding colliders.
    qorv::codegen::NullCheck(self)->state = 2;
}
