// Skarrow.TrackObject, TrackObjectRendererToggle and TrackMarker (TrackObjects.decl).
//
// Activated and Deactivated handlers are script code that may destroy the object or its
// children: a cascade walks the array it collected, and every element is checked alive before it
// is called.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/TrackMarker.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectRendererToggle.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/TrackObjects.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTrackObjects
{
using SkarrowRoute::Alive;

// Keeps an active flag on each track object and spreads changes of it down the hierarchy.
// Activation raises an event, cascades to the child track objects if cascading is on, and sets the
// flag last; deactivation clears the flag first, then raises its event and cascades. A call that
// would not change the flag does nothing. The renderer toggle takes the track object of its own
// game object, subscribes to both events in Awake and switches the renderers it collected there,
// so it has to be awake before an activation to react to it.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

void Raise(System_Action_t* handlers)
{
    // An event without subscribers is a null delegate, as in .NET, and must not be invoked.
    if (handlers != nullptr)
        System_Action_Invoke(handlers, nullptr);
}

// Every track object in the hierarchy of the object, inactive game objects included.
QorvArray* CollectChildren(Skarrow_TrackObject_t* self, QorvClass* trackObjectClass)
{
    QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), TypeOf(trackObjectClass), true, nullptr);
    // The field keeps the latest result for get_Children, while the cascades walk the returned
    // array. A handler that starts another cascade on this object replaces the field but not the
    // array being walked.
    self->children = found;
    return found;
}
} // namespace SkarrowTrackObjects

// Fetches the transform on first use and returns the stored pointer afterwards. The flag decides,
// not the pointer, so even a null result is stored and not fetched again.
extern "C" VexelEngine_Transform_t* Skarrow_TrackObject_get_CachedTransform(Skarrow_TrackObject_t* self,
                                                                            const QorvMethod*)
{
    NullCheck(self);
    if (!self->transformCached)
    {
        self->cachedTransform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
        self->transformCached = true;
    }
    return self->cachedTransform;
}

extern "C" bool Skarrow_TrackObject_get_IsActive(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->isActive;
}

// The array of the last cascade, not a live view: later children are missing and destroyed ones
// are still in it. It can hold the object itself too, so a walk needs the same checks as
// ActivateChildren.
extern "C" QorvArray* Skarrow_TrackObject_get_Children(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->children;
}

extern "C" bool Skarrow_TrackObject_get_ActivateInDevelopment(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->activateInDevelopment;
}

extern "C" void Skarrow_TrackObject_set_ActivateInDevelopment(Skarrow_TrackObject_t* self, bool value,
                                                              const QorvMethod*)
{
    NullCheck(self)->activateInDevelopment = value;
}

// A handler added while the object is already active is not called for that activation; it hears
// of the next one.
extern "C" void Skarrow_TrackObject_add_Activated(Skarrow_TrackObject_t* self, System_Action_t* handler,
                                                  const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->activated, handler);
}

extern "C" void Skarrow_TrackObject_remove_Activated(Skarrow_TrackObject_t* self, System_Action_t* handler,
                                                     const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->activated, handler);
}

extern "C" void Skarrow_TrackObject_add_Deactivated(Skarrow_TrackObject_t* self, System_Action_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->deactivated, handler);
}

extern "C" void Skarrow_TrackObject_remove_Deactivated(Skarrow_TrackObject_t* self, System_Action_t* handler,
                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->deactivated, handler);
}

extern "C" bool Skarrow_TrackObject_get_CascadeToChildren(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->cascadeToChildren;
}

// Switching cascading on for an active object brings its children up to date at once. Switching it
// off leaves the children in the state they have.
extern "C" void Skarrow_TrackObject_set_CascadeToChildren(Skarrow_TrackObject_t* self, bool value,
                                                          const QorvMethod*)
{
    NullCheck(self);
    // Setting the value it already has must not run the cascade again; EnableCascade is the call
    // that does.
    if (self->cascadeToChildren == value)
        return;
    self->cascadeToChildren = value;
    if (value && self->isActive)
        Skarrow_TrackObject_ActivateChildren(self, nullptr);
}

// Unlike the setter, this repeats the cascade when cascading was already on, which picks up
// children added since. Children that are already active return early from Activate.
extern "C" void Skarrow_TrackObject_EnableCascade(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    NullCheck(self)->cascadeToChildren = true;
    if (self->isActive)
        Skarrow_TrackObject_ActivateChildren(self, nullptr);
}

extern "C" void Skarrow_TrackObject_Activate(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->isActive)
        return;
    // The flag is still false here, so handlers read IsActive as false. A handler may switch
    // cascading on: the setter then starts nothing, but the test below sees the new value.
    SkarrowTrackObjects::Raise(SkarrowEvents::Read(self->activated));
    // A handler may have destroyed the object: its children are then gone with it.
    if (self->cascadeToChildren && SkarrowTrackObjects::Alive(self))
        Skarrow_TrackObject_ActivateChildren(self, nullptr);
    self->isActive = true;
}

extern "C" void Skarrow_TrackObject_Deactivate(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->isActive)
        return;
    // Cleared before the event, so handlers read IsActive as false and a handler that calls
    // Deactivate again returns at once instead of raising the event twice.
    self->isActive = false;
    SkarrowTrackObjects::Raise(SkarrowEvents::Read(self->deactivated));
    if (self->cascadeToChildren && SkarrowTrackObjects::Alive(self))
        Skarrow_TrackObject_DeactivateChildren(self, nullptr);
}

// Searches the whole hierarchy afresh on each call and activates what it finds, at any depth. It
// does not test cascadeToChildren; the callers do.
extern "C" void Skarrow_TrackObject_ActivateChildren(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObject_ActivateChildren);
    QorvArray* found =
        SkarrowTrackObjects::CollectChildren(NullCheck(self), QORV_CLASS("Skarrow.TrackObject"));
    for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
    {
        auto* child = qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(found, i);
        // The search can return the object itself. Activate sets its flag after this loop, so
        // without the self test it would call itself without end. A grandchild may be reached
        // twice, through a cascading child and through this loop; the second call finds it active
        // and returns.
        if (child != self && SkarrowTrackObjects::Alive(child))
            Skarrow_TrackObject_Activate(child, nullptr);
    }
}

extern "C" void Skarrow_TrackObject_DeactivateChildren(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObject_DeactivateChildren);
    QorvArray* found =
        SkarrowTrackObjects::CollectChildren(NullCheck(self), QORV_CLASS("Skarrow.TrackObject"));
    for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
    {
        auto* child = qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(found, i);
        // A child that is not active returns early from Deactivate and does not cascade, but its
        // own descendants are in this array as well and get their call from here.
        if (child != self && SkarrowTrackObjects::Alive(child))
            Skarrow_TrackObject_Deactivate(child, nullptr);
    }
}

// Called for its side effect: it fills the transform cache, and the result is dropped.
extern "C" void Skarrow_TrackObject_Awake(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    Skarrow_TrackObject_get_CachedTransform(self, nullptr);
}

// In a development build or in the editor, an object marked for it activates itself and its
// children. In other cases Start changes nothing and activation is left to callers.
extern "C" void Skarrow_TrackObject_Start(Skarrow_TrackObject_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObject_Start);
    NullCheck(self);
    if (!self->activateInDevelopment)
        return;
    const bool development =
        qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Debug::get_isDebugBuild")) ||
        qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor"));
    if (!development)
        return;
    // Cascading goes on before Activate, which reads the flag after raising its event, so the
    // children follow in the same call. If the object is already active, the setter activates the
    // children itself, and their handlers may destroy this object; hence the check that follows.
    Skarrow_TrackObject_set_CascadeToChildren(self, true, nullptr);
    if (!SkarrowTrackObjects::Alive(self))
        return;
    auto* gameObject = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    if (VexelEngine_GameObject_get_activeInHierarchy_Wrapper(gameObject, nullptr) && !self->isActive)
        Skarrow_TrackObject_Activate(self, nullptr);
}

namespace SkarrowTrackObjects
{
// Reads the object without a null check, so callers check it first. A null array leaves nothing to
// switch, and renderers destroyed since Awake are skipped.
void SetRenderers(Skarrow_TrackObjectRendererToggle_t* self, bool visible)
{
    QorvArray* renderers = self->renderers;
    for (int32_t i = 0; renderers != nullptr && i < qorv::codegen::ArrayLength(renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, i);
        if (Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, visible, nullptr);
    }
}
} // namespace SkarrowTrackObjects

extern "C" void Skarrow_TrackObjectRendererToggle_Awake(Skarrow_TrackObjectRendererToggle_t* self,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRendererToggle_Awake);
    NullCheck(self);
    QorvClass* trackObjectClass = QORV_CLASS("Skarrow.TrackObject");
    auto* track = reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowTrackObjects::TypeOf(trackObjectClass),
        nullptr));
    // The toggle needs a track object to listen to, so it adds one if its game object has none.
    if (!SkarrowTrackObjects::Alive(track))
    {
        auto* gameObject = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
        track = reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            gameObject, SkarrowTrackObjects::TypeOf(trackObjectClass),
            QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")));
        // Adding a component can run script code, so the toggle may be gone by now.
        if (!SkarrowTrackObjects::Alive(self))
            return;
    }
    self->trackObject = track;
    // If no track object could be had, there is nothing to subscribe to; the renderers are still
    // collected and hidden below.
    if (SkarrowTrackObjects::Alive(track))
    {
        Skarrow_TrackObject_add_Activated(
            track,
            SkarrowRoute::Handler<System_Action_t>(
                QORV_CLASS("System.Action"), self,
                QORV_METHOD("Skarrow.TrackObjectRendererToggle::ShowRenderers")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            track,
            SkarrowRoute::Handler<System_Action_t>(
                QORV_CLASS("System.Action"), self,
                QORV_METHOD("Skarrow.TrackObjectRendererToggle::HideRenderers")),
            nullptr);
    }
    // Collected once, from active game objects only. Renderers added or enabled in the hierarchy
    // later are not switched by this toggle.
    self->renderers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        SkarrowTrackObjects::TypeOf(QORV_CLASS("VexelEngine.Renderer")), false, nullptr);
    // The renderers start hidden and wait for the Activated event. This comes after the array is
    // stored, since SetRenderers reads it from the field.
    SkarrowTrackObjects::SetRenderers(self, false);
}

extern "C" void Skarrow_TrackObjectRendererToggle_OnDestroy(Skarrow_TrackObjectRendererToggle_t* self,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRendererToggle_OnDestroy);
    Skarrow_TrackObject_t* track = NullCheck(self)->trackObject;
    // Forgotten before the alive check, so the toggle drops its reference even when the track
    // object was destroyed first and there is nothing to unsubscribe from.
    self->trackObject = nullptr;
    if (!SkarrowTrackObjects::Alive(track))
        return;
    // Delegates compare by target and method, so a new handler built the same way as in Awake
    // matches the one added there. If it stayed subscribed, the track object would go on calling a
    // destroyed toggle.
    Skarrow_TrackObject_remove_Activated(track,
                                         SkarrowRoute::Handler<System_Action_t>(
                                             QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("Skarrow.TrackObjectRendererToggle::ShowRenderers")),
                                         nullptr);
    Skarrow_TrackObject_remove_Deactivated(
        track,
        SkarrowRoute::Handler<System_Action_t>(
            QORV_CLASS("System.Action"), self,
            QORV_METHOD("Skarrow.TrackObjectRendererToggle::HideRenderers")),
        nullptr);
}

extern "C" void Skarrow_TrackObjectRendererToggle_ShowRenderers(Skarrow_TrackObjectRendererToggle_t* self,
                                                                const QorvMethod*)
{
    SkarrowTrackObjects::SetRenderers(NullCheck(self), true);
}

extern "C" void Skarrow_TrackObjectRendererToggle_HideRenderers(Skarrow_TrackObjectRendererToggle_t* self,
                                                                const QorvMethod*)
{
    SkarrowTrackObjects::SetRenderers(NullCheck(self), false);
}
