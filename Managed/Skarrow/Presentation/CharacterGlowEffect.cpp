// The character's glow (CharacterGlowEffect.decl). The notifications' handlers and the tweens run on
// the main thread; starting a coroutine runs its first step at once, which may destroy the effect:
// the effect is checked again after each start.
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterGlowEffect.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GlowLevelSource.h"
#include "Skarrow/GlowTween.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterGlowEffect.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Seconds of the fade when the level source goes, of a level's glow and of the board powers' quick
// tweens (the class's constants).
constexpr float kReleaseFade = 4.2f;
constexpr float kLevelTween = 0.4f;
constexpr float kQuickTween = 0.1f;
// The field of view at which the overlay has its own scale.
constexpr float kReferenceFieldOfView = 68.0f;
const ColorRGBAf kBlack(0.0f, 0.0f, 0.0f, 1.0f);

bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

int32_t Length(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

VexelEngine_Component_t* AsComponent(Skarrow_CharacterGlowEffect_t* self)
{
    return reinterpret_cast<VexelEngine_Component_t*>(self);
}

// Handlers over methods of the effect; the classes and methods come from the declared bodies.
struct HandlerKinds
{
    QorvClass* action;
    QorvClass* flagAction;
    const QorvMethod* flagCtor;
};

System_Action_t* ActionOf(Skarrow_CharacterGlowEffect_t* self, const HandlerKinds& kinds,
                          const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(kinds.action);
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target),
                       nullptr);
    return handler;
}

System_Action_1_Boolean_t* FlagActionOf(Skarrow_CharacterGlowEffect_t* self, const HandlerKinds& kinds,
                                        const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(kinds.flagAction);
    System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self),
                                 reinterpret_cast<intptr_t>(target), kinds.flagCtor);
    return handler;
}

template <class D> void Join(D*& field, D* handler, bool join)
{
    if (join)
        SkarrowEvents::Add(field, handler);
    else
        SkarrowEvents::Remove(field, handler);
}

bool JetpackHeadstart()
{
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    return Alive(jetpack) && jetpack->isActive && jetpack->isHeadstart;
}
} // namespace

extern "C" void Skarrow_CharacterGlowEffect_JoinNotifications(Skarrow_CharacterGlowEffect_t* self, bool join,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_JoinNotifications);
    NullCheck(self);
    const HandlerKinds kinds{QORV_CLASS("System.Action"), QORV_CLASS("System.Action<System.Boolean>"),
                             QORV_METHOD("System.Action<System.Boolean>::.ctor")};
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (Alive(jetpack))
    {
        Join(jetpack->onStarted,
             FlagActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnJetpackStarted")), join);
        Join(jetpack->onEnded,
             FlagActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnJetpackEnded")), join);
    }
    Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr);
    if (Alive(ride))
    {
        Join(ride->onStarted,
             ActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnRideStarted")), join);
        Join(ride->onEnded,
             FlagActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnRideEnded")), join);
    }
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    if (Alive(hoverboard))
    {
        Join(hoverboard->speedPartApplied,
             ActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnBoardPowerOn")), join);
        Join(hoverboard->speedPartRemoved,
             ActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::OnBoardPowerOff")), join);
    }
    System_Action_t* reset = ActionOf(self, kinds, QORV_METHOD("Skarrow.CharacterGlowEffect::StopGlow"));
    if (join)
        Skarrow_GameSession_add_RunReset(reset, nullptr);
    else
        Skarrow_GameSession_remove_RunReset(reset, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_JoinSource(Skarrow_CharacterGlowEffect_t* self,
                                                       Skarrow_GlowLevelSource_t* source, bool join,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_JoinSource);
    NullCheck(self);
    NullCheck(source);
    auto* released = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        released, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharacterGlowEffect::ReleaseLevelSource")), nullptr);
    auto* level = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    System_Action_1_ctor_Int32(
        level, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharacterGlowEffect::OnLevel")),
        QORV_METHOD("System.Action<System.Int32>::.ctor"));
    if (join)
    {
        Skarrow_GlowLevelSource_add_LevelChanged(source, level, nullptr);
        Skarrow_GlowLevelSource_add_Released(source, released, nullptr);
    }
    else
    {
        Skarrow_GlowLevelSource_remove_LevelChanged(source, level, nullptr);
        Skarrow_GlowLevelSource_remove_Released(source, released, nullptr);
    }
}

extern "C" void Skarrow_CharacterGlowEffect_StartTween(Skarrow_CharacterGlowEffect_t* self, ColorRGBAf from,
                                                       ColorRGBAf to, float duration, bool fadeOut,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_StartTween);
    auto* tween = qorv::codegen::New<Skarrow_GlowTween_t>(QORV_CLASS("Skarrow.GlowTween"));
    Skarrow_GlowTween_ctor(tween, NullCheck(self), from, to, duration, fadeOut, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(tween), nullptr);
}

// --- Level source -----------------------------------------------------------------------------------

extern "C" void Skarrow_GlowLevelSource_add_LevelChanged(Skarrow_GlowLevelSource_t* self,
                                                         System_Action_1_Int32_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->levelChanged, value);
}

extern "C" void Skarrow_GlowLevelSource_remove_LevelChanged(Skarrow_GlowLevelSource_t* self,
                                                            System_Action_1_Int32_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->levelChanged, value);
}

extern "C" void Skarrow_GlowLevelSource_add_Released(Skarrow_GlowLevelSource_t* self, System_Action_t* value,
                                                     const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->released, value);
}

extern "C" void Skarrow_GlowLevelSource_remove_Released(Skarrow_GlowLevelSource_t* self,
                                                        System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->released, value);
}

extern "C" void Skarrow_GlowLevelSource_RaiseLevel(Skarrow_GlowLevelSource_t* self, int32_t level,
                                                   const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->levelChanged), level);
}

extern "C" void Skarrow_GlowLevelSource_RaiseReleased(Skarrow_GlowLevelSource_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->released));
}

// --- Glow -------------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterGlowEffect_ctor(Skarrow_CharacterGlowEffect_t* self,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_ctor);
    NullCheck(self)->tweenDuration = 0.5f;
    self->glowColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->baseLevel = 1;
    self->levelSteps = 4;
    self->overlayScale = Vector3f(1.0f, 1.0f, 1.0f);
    self->currentColor = kBlack;
    self->flagHash = VexelEngine_Animator_StringToHash_Wrapper(QORV_STRING("Glowing"), nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_Start(Skarrow_CharacterGlowEffect_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_Start);
    NullCheck(self);
    Skarrow_CharacterGlowEffect_JoinNotifications(self, true, nullptr);
    if (Alive(self->templateMaterial))
    {
        auto* material = qorv::codegen::New<VexelEngine_Material_t>(QORV_CLASS("VexelEngine.Material"));
        VexelEngine_Material_ctor_VexelEngine_Material(material, self->templateMaterial, nullptr);
        self->workingMaterial = material;
    }
    Skarrow_CharacterGlowEffect_SetColor(self, kBlack, nullptr);
    auto* animator = reinterpret_cast<VexelEngine_Animator_t*>(VexelEngine_Component_GetComponent_System_Type(
        AsComponent(self),
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Animator")))),
        nullptr));
    self->animator = Alive(animator) ? animator : nullptr;
    auto* overlay = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(overlay, QORV_STRING("GlowOverlay"), nullptr);
    self->overlayObject = overlay;
    VexelEngine_Transform_t* overlayTransform =
        VexelEngine_GameObject_get_transform_Wrapper(overlay, nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        overlayTransform, VexelEngine_Component_get_transform_Wrapper(AsComponent(self), nullptr), false,
        nullptr);
    VexelEngine_Transform_set_localPosition(overlayTransform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(overlayTransform, Quaternionf::identity, nullptr);
    for (int32_t i = 0; i < Length(self->overlayRenderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->overlayRenderers, i);
        if (!Alive(renderer))
            continue;
        VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(renderer), nullptr);
        const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, overlayTransform,
                                                                              false, nullptr);
        VexelEngine_Transform_set_localScale(transform, scale, nullptr);
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        if (Alive(self->workingMaterial))
            VexelEngine_Renderer_set_material_Wrapper(renderer, self->workingMaterial, nullptr);
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(renderer),
                                                         nullptr),
            true, nullptr);
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, false, nullptr);
    }
}

extern "C" void Skarrow_CharacterGlowEffect_OnDestroy(Skarrow_CharacterGlowEffect_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_OnDestroy);
    Skarrow_CharacterGlowEffect_JoinNotifications(NullCheck(self), false, nullptr);
    if (self->levelSource != nullptr)
        Skarrow_CharacterGlowEffect_JoinSource(self, self->levelSource, false, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_Update(Skarrow_CharacterGlowEffect_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_Update);
    if (!NullCheck(self)->glowing)
        return;
    Skarrow_GameCamera_t* gameCamera = Skarrow_GameCamera_get_Instance(nullptr);
    if (Alive(self->overlayObject) && Alive(gameCamera) && Alive(gameCamera->camera))
    {
        const float ratio =
            VexelEngine_Camera_get_fieldOfView_Wrapper(gameCamera->camera, nullptr) / kReferenceFieldOfView;
        VexelEngine_Transform_set_localScale(
            VexelEngine_GameObject_get_transform_Wrapper(self->overlayObject, nullptr),
            self->overlayScale * ratio, nullptr);
    }
    Skarrow_CharacterGlowEffect_SetOverlayShown(self, true, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_SetLevelSource(Skarrow_CharacterGlowEffect_t* self,
                                                           Skarrow_GlowLevelSource_t* source,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_SetLevelSource);
    NullCheck(self)->levelSource = source;
    Skarrow_CharacterGlowEffect_JoinSource(self, NullCheck(source), true, nullptr);
    const int32_t steps = std::max(self->levelSteps, 0);
    QorvArray* colors = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color"), steps + 1);
    const ColorRGBAf glow = self->glowColor;
    for (int32_t k = steps - 1; k >= 0; --k)
    {
        const float share = float(k) / float(steps + 1);
        qorv::codegen::ArrayElement<ColorRGBAf>(colors, k) =
            ColorRGBAf(glow.r * share, glow.g * share, glow.b * share, 1.0f);
    }
    qorv::codegen::ArrayElement<ColorRGBAf>(colors, steps) = glow;
    self->levelColors = colors;
}

extern "C" void Skarrow_CharacterGlowEffect_ReleaseLevelSource(Skarrow_CharacterGlowEffect_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_ReleaseLevelSource);
    if (NullCheck(self)->levelSource != nullptr)
        Skarrow_CharacterGlowEffect_JoinSource(self, self->levelSource, false, nullptr);
    self->levelSource = nullptr;
    Skarrow_CharacterGlowEffect_FadeTo(self, kReleaseFade, kBlack, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnLevel(Skarrow_CharacterGlowEffect_t* self, int32_t level,
                                                    const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = Length(self->levelColors);
    if (level <= self->baseLevel || count == 0)
        return;
    const int32_t index = std::min(count - 1, level - self->baseLevel);
    Skarrow_CharacterGlowEffect_GlowOn(self, kLevelTween, self->currentColor,
                                       qorv::codegen::ArrayElement<ColorRGBAf>(self->levelColors, index),
                                       nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_GlowOn(Skarrow_CharacterGlowEffect_t* self, float duration,
                                                   ColorRGBAf from, ColorRGBAf to, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_GlowOn);
    NullCheck(self)->glowing = true;
    Skarrow_CharacterGlowEffect_SetOverlayShown(self, true, nullptr);
    Skarrow_CharacterGlowEffect_SetAnimatorFlag(self, true, nullptr);
    Skarrow_CharacterGlowEffect_StartTween(self, from, to, duration, false, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_FadeTo(Skarrow_CharacterGlowEffect_t* self, float duration,
                                                   ColorRGBAf target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_FadeTo);
    NullCheck(self)->glowing = false;
    Skarrow_CharacterGlowEffect_StartTween(self, self->currentColor, target, duration, true, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_StopGlow(Skarrow_CharacterGlowEffect_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_StopGlow);
    NullCheck(self)->glowing = false;
    Skarrow_CharacterGlowEffect_SetAnimatorFlag(self, false, nullptr);
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       nullptr);
    Skarrow_CharacterGlowEffect_SetColor(self, kBlack, nullptr);
    Skarrow_CharacterGlowEffect_SetOverlayShown(self, false, nullptr);
}

extern "C" bool Skarrow_CharacterGlowEffect_get_BoardPowerHolds(Skarrow_CharacterGlowEffect_t* self,
                                                                const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    return Alive(hoverboard) && hoverboard->riding && (hoverboard->partKind3 || hoverboard->partKind4);
}

extern "C" void Skarrow_CharacterGlowEffect_OnJetpackStarted(Skarrow_CharacterGlowEffect_t* self,
                                                             bool headstart, const QorvMethod*)
{
    NullCheck(self);
    if (!headstart)
        Skarrow_CharacterGlowEffect_FadeTo(self, self->tweenDuration, kBlack, nullptr);
    else if (!Skarrow_CharacterGlowEffect_get_BoardPowerHolds(self, nullptr))
        Skarrow_CharacterGlowEffect_GlowOn(self, self->tweenDuration, kBlack, self->glowColor, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnJetpackEnded(Skarrow_CharacterGlowEffect_t* self,
                                                           bool headstart, const QorvMethod*)
{
    NullCheck(self);
    if (headstart && !Skarrow_CharacterGlowEffect_get_BoardPowerHolds(self, nullptr))
        Skarrow_CharacterGlowEffect_FadeTo(self, self->tweenDuration, kBlack, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnRideStarted(Skarrow_CharacterGlowEffect_t* self,
                                                          const QorvMethod*)
{
    NullCheck(self);
    if (!JetpackHeadstart())
        Skarrow_CharacterGlowEffect_GlowOn(self, self->tweenDuration, kBlack, self->glowColor, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnRideEnded(Skarrow_CharacterGlowEffect_t* self, bool,
                                                        const QorvMethod*)
{
    NullCheck(self);
    Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if ((Alive(ride) && ride->isActive) || (Alive(jetpack) && jetpack->isActive))
        return;
    Skarrow_CharacterGlowEffect_FadeTo(self, self->tweenDuration, kBlack, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnBoardPowerOn(Skarrow_CharacterGlowEffect_t* self,
                                                           const QorvMethod*)
{
    if (Skarrow_CharacterGlowEffect_get_BoardPowerHolds(NullCheck(self), nullptr))
        Skarrow_CharacterGlowEffect_GlowOn(self, kQuickTween, kBlack, self->glowColor, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_OnBoardPowerOff(Skarrow_CharacterGlowEffect_t* self,
                                                            const QorvMethod*)
{
    if (Skarrow_CharacterGlowEffect_get_BoardPowerHolds(NullCheck(self), nullptr))
        Skarrow_CharacterGlowEffect_FadeTo(self, kQuickTween, kBlack, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_SetColor(Skarrow_CharacterGlowEffect_t* self, ColorRGBAf color,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterGlowEffect_SetColor);
    NullCheck(self)->currentColor = color;
    if (Alive(self->workingMaterial))
        VexelEngine_Material_SetColor_String_VexelEngine_Color(self->workingMaterial, QORV_STRING("_Color"),
                                                               color, nullptr);
}

extern "C" void Skarrow_CharacterGlowEffect_SetOverlayShown(Skarrow_CharacterGlowEffect_t* self, bool shown,
                                                            const QorvMethod*)
{
    for (int32_t i = 0; i < Length(NullCheck(self)->overlayRenderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->overlayRenderers, i);
        if (Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr);
    }
}

extern "C" void Skarrow_CharacterGlowEffect_SetAnimatorFlag(Skarrow_CharacterGlowEffect_t* self, bool on,
                                                            const QorvMethod*)
{
    if (!Alive(NullCheck(self)->animator))
        return;
    if (VexelEngine_Animator_GetBool(self->animator, self->flagHash, nullptr) != on)
        VexelEngine_Animator_SetBool(self->animator, self->flagHash, on, nullptr);
}

// --- Tween ------------------------------------------------------------------------------------------

extern "C" void Skarrow_GlowTween_ctor(Skarrow_GlowTween_t* self, Skarrow_CharacterGlowEffect_t* effect,
                                       ColorRGBAf from, ColorRGBAf to, float duration, bool fadeOut,
                                       const QorvMethod*)
{
    NullCheck(self)->effect = effect;
    self->from = from;
    self->to = to;
    self->duration = duration;
    self->fadeOut = fadeOut;
    self->startTime = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

extern "C" QorvObject* Skarrow_GlowTween_get_Current(Skarrow_GlowTween_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_GlowTween_Reset(Skarrow_GlowTween_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_GlowTween_MoveNext(Skarrow_GlowTween_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0 || !Alive(self->effect))
        return false;
    const float elapsed = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) - self->startTime;
    const float t = self->duration > 0.0f ? std::clamp(elapsed / self->duration, 0.0f, 1.0f) : 1.0f;
    const ColorRGBAf& a = self->from;
    const ColorRGBAf& b = self->to;
    Skarrow_CharacterGlowEffect_SetColor(self->effect,
                                         ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
                                                    a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t),
                                         nullptr);
    if (t < 1.0f)
        return true;
    self->state = -1;
    if (self->fadeOut)
    {
        Skarrow_CharacterGlowEffect_SetOverlayShown(self->effect, false, nullptr);
        Skarrow_CharacterGlowEffect_SetAnimatorFlag(self->effect, false, nullptr);
    }
    return false;
}
