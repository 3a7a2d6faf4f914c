// Skarrow.TrackRendererToggle (TrackRendererToggle.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackRendererToggle.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"
#include "mscorlib/Action.h"
#include "Skarrow/TrackRendererToggle.usages.h"

namespace
{
// Finds the renderer again on each call instead of keeping it, so one that was added, replaced or
// destroyed since the last call is dealt with. Without a live renderer nothing happens.
void SetOwnRendererEnabled(Skarrow_TrackRendererToggle_t* self, System_Type_t* rendererType, bool enabled)
{
    auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), rendererType, nullptr));
    if (SkarrowUI::Alive(renderer))
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, enabled, nullptr);
}
} // namespace

extern "C" void Skarrow_TrackRendererToggle_ctor(Skarrow_TrackRendererToggle_t*, const QorvMethod*) {}

extern "C" void Skarrow_TrackRendererToggle_Awake(Skarrow_TrackRendererToggle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackRendererToggle_Awake);
    qorv::codegen::NullCheck(self);
    QorvClass* trackClass = QORV_CLASS("Skarrow.TrackObject");
    auto* track = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(self, trackClass);
    // A track object already present is used as it is; one is added only when none is alive.
    if (!SkarrowUI::Alive(track))
    {
        track = reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(trackClass),
            QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")));
        // Adding a component can run its start-up code, which may destroy this one; going on would
        // subscribe a dead component.
        if (!SkarrowUI::Alive(self))
            return;
    }
    // Stores a real null rather than a reference to a destroyed object, so the plain null test
    // below is enough.
    self->trackObject = SkarrowUI::Alive(track) ? track : nullptr;
    if (self->trackObject != nullptr)
    {
        // Both handlers are bound to self, so the track object refers to this component until
        // OnDestroy removes them. The methods named here and there must stay the same.
        Skarrow_TrackObject_add_Activated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.TrackRendererToggle::ShowRenderer")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.TrackRendererToggle::HideRenderer")),
            nullptr);
    }
    // Runs with or without a track object: the renderer starts switched off, and ShowRenderer
    // turns it on when Activated is raised.
    SetOwnRendererEnabled(self, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), false);
}

extern "C" void Skarrow_TrackRendererToggle_OnDestroy(Skarrow_TrackRendererToggle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackRendererToggle_OnDestroy);
    Skarrow_TrackObject_t* track = qorv::codegen::NullCheck(self)->trackObject;
    // Emptied before the handlers are removed, so code reached from the removal finds no track
    // object here; the local copy serves the rest.
    self->trackObject = nullptr;
    if (!SkarrowUI::Alive(track))
        return;
    // A new delegate will do for the removal, because delegates compare by target and method, not
    // by identity.
    Skarrow_TrackObject_remove_Activated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.TrackRendererToggle::ShowRenderer")),
        nullptr);
    // The first removal calls into the track object, so its life is checked again before the
    // second.
    if (SkarrowUI::Alive(track))
        Skarrow_TrackObject_remove_Deactivated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.TrackRendererToggle::HideRenderer")),
            nullptr);
}

extern "C" void Skarrow_TrackRendererToggle_ShowRenderer(Skarrow_TrackRendererToggle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackRendererToggle_ShowRenderer);
    SetOwnRendererEnabled(qorv::codegen::NullCheck(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), true);
}

extern "C" void Skarrow_TrackRendererToggle_HideRenderer(Skarrow_TrackRendererToggle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackRendererToggle_HideRenderer);
    SetOwnRendererEnabled(qorv::codegen::NullCheck(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), false);
}
