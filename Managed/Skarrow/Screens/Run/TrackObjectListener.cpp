// Skarrow.TrackObjectListener (TrackObjectListener.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectListener.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "Skarrow/TrackObjectListener.usages.h"

namespace
{
// Builds a System.Action that calls the given method on target. The cast from void* is unchecked,
// so target must be a managed object of the class that declares the method, or of one derived from
// it.
System_Action_t* Bound(QorvClass* actionClass, void* target, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<System_Action_t>(actionClass);
    // A virtual method binds to the override of the listener's own class.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), static_cast<QorvObject*>(target), method);
    return made;
}
} // namespace

// Uses the track object already on the same game object, or adds one, then subscribes the listener
// to both of its events. Every listener therefore ends up with a track object, unless adding it
// destroyed one of the two.
extern "C" void Skarrow_TrackObjectListener_Awake(Skarrow_TrackObjectListener_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectListener_Awake);
    QorvClass* trackObjectClass = QORV_CLASS("Skarrow.TrackObject");
    auto* track = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(qorv::codegen::NullCheck(self), trackObjectClass);
    if (!SkarrowTools::Alive(track))
    {
        track = reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(trackObjectClass), nullptr));
        // The track object's own wake may have destroyed either object.
        if (!SkarrowTools::Alive(self) || !SkarrowTools::Alive(track))
            return;
    }
    // Subscribing comes after the component exists, so an event raised while a newly added track
    // object wakes does not reach this listener.
    QorvClass* actionClass = QORV_CLASS("System.Action");
    Skarrow_TrackObject_add_Activated(
        track, Bound(actionClass, self, QORV_METHOD("Skarrow.TrackObjectListener::OnActivated")), nullptr);
    Skarrow_TrackObject_add_Deactivated(
        track, Bound(actionClass, self, QORV_METHOD("Skarrow.TrackObjectListener::OnDeactivated")), nullptr);
}

// Empty default: a derived listener that reacts to activation overrides it, and one that does not
// needs no code.
extern "C" void Skarrow_TrackObjectListener_OnActivated(Skarrow_TrackObjectListener_t*, const QorvMethod*) {}

// The same empty default for deactivation, so a derived class may override just one of the pair.
extern "C" void Skarrow_TrackObjectListener_OnDeactivated(Skarrow_TrackObjectListener_t*, const QorvMethod*) {}

// Deactivates the game object and does not destroy it. The component and the subscriptions made in
// Awake stay, so the object can be activated again.
extern "C" void Skarrow_TrackObjectListener_Remove(Skarrow_TrackObjectListener_t* self, const QorvMethod*)
{
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(qorv::codegen::NullCheck(self)), false, nullptr);
}
