// Skarrow.UISchemeVisibility and Skarrow.UIScrollTouchRelay (UISchemeVisibility.decl). Activating
// or deactivating the target and the relayed message run game code, which may destroy the
// behaviour; nothing of it is touched afterwards.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UISchemeVisibility.h"
#include "Skarrow/UIScrollTouchRelay.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Skarrow/UISchemeVisibility.usages.h"

namespace UISchemeVisibilityBodies
{
using Visibility = Skarrow_UISchemeVisibility_t;
using Relay = Skarrow_UIScrollTouchRelay_t;
using Handler = Skarrow_UICamera_OnSchemeChange_t;

// Both behaviours reach the camera's static fields through here: the visibility for the shared
// scheme-change delegate, the relay for the touch being processed.
Skarrow_UICamera_StaticFields* CameraStatics(QorvClass* cameraClass)
{
    return Skarrow_UICamera_Statics(cameraClass);
}
} // namespace UISchemeVisibilityBodies

extern "C" void Skarrow_UISchemeVisibility_ctor(UISchemeVisibilityBodies::Visibility* self, const QorvMethod*)
{
    // Only the controller flag is set. The mouse and touch flags keep the value a new object
    // starts with.
    qorv::codegen::NullCheck(self)->showForController = true;
}

// Runs in two ways: directly from OnEnable, and through mHandler when the camera announces a
// change of scheme. It takes no scheme as an argument but reads the current one, so both ways give
// the same result.
extern "C" void Skarrow_UISchemeVisibility_ApplyScheme(UISchemeVisibilityBodies::Visibility* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->schemeTarget))
        return;
    bool show = false;
    // The scheme picks the flag, and the flag becomes the active state. With scheme 1 and
    // showForTouch false the target is deactivated.
    switch (Skarrow_UICamera_get_currentScheme(nullptr))
    {
    case 0: show = self->showForMouse; break;
    case 1: show = self->showForTouch; break;
    case 2: show = self->showForController; break;
    // A scheme other than these three leaves the target as it is, neither shown nor hidden.
    default: return;
    }
    VexelEngine_GameObject_SetActive_Wrapper(self->schemeTarget, show, nullptr);
}

extern "C" void Skarrow_UISchemeVisibility_OnEnable(UISchemeVisibilityBodies::Visibility* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISchemeVisibility_OnEnable);
    qorv::codegen::NullCheck(self);
    QorvClass* cameraClass = QORV_CLASS("Skarrow.UICamera");
    // The delegate is made once and kept, so the removal here and the one in OnDisable name the
    // very handler that was added.
    if (self->mHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<UISchemeVisibilityBodies::Handler>(QORV_CLASS("Skarrow.UICamera/OnSchemeChange"));
        Skarrow_UICamera_OnSchemeChange_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UISchemeVisibility::ApplyScheme")), nullptr);
        self->mHandler = handler;
    }
    Skarrow_UICamera_StaticFields* statics = UISchemeVisibilityBodies::CameraStatics(cameraClass);
    // Once in the list however often enabled.
    statics->onSchemeChange = reinterpret_cast<UISchemeVisibilityBodies::Handler*>(qorv::codegen::RemoveDelegate(
        reinterpret_cast<QorvDelegate*>(statics->onSchemeChange), reinterpret_cast<QorvDelegate*>(self->mHandler)));
    // Combining gives back the resulting delegate and does not alter the old one, so the result
    // has to be stored in the static field again.
    statics->onSchemeChange = reinterpret_cast<UISchemeVisibilityBodies::Handler*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(statics->onSchemeChange), reinterpret_cast<QorvDelegate*>(self->mHandler)));
    // No notice arrives while the behaviour is off the list, so the scheme may have changed since.
    // The target is brought up to date at once.
    Skarrow_UISchemeVisibility_ApplyScheme(self, nullptr);
}

extern "C" void Skarrow_UISchemeVisibility_OnDisable(UISchemeVisibilityBodies::Visibility* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISchemeVisibility_OnDisable);
    qorv::codegen::NullCheck(self);
    // Without a handler the behaviour was never enabled and has nothing in the list.
    if (self->mHandler == nullptr)
        return;
    Skarrow_UICamera_StaticFields* statics = UISchemeVisibilityBodies::CameraStatics(QORV_CLASS("Skarrow.UICamera"));
    // Only the list entry goes. mHandler stays for the next OnEnable.
    statics->onSchemeChange = reinterpret_cast<UISchemeVisibilityBodies::Handler*>(qorv::codegen::RemoveDelegate(
        reinterpret_cast<QorvDelegate*>(statics->onSchemeChange), reinterpret_cast<QorvDelegate*>(self->mHandler)));
}

extern "C" void Skarrow_UIScrollTouchRelay_ctor(UISchemeVisibilityBodies::Relay* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Sends the position of the current touch to the target. Press and drag both end here and their
// own arguments are not passed on, so the receiver cannot tell from the message which of them
// caused it.
extern "C" void Skarrow_UIScrollTouchRelay_HandleEvent(UISchemeVisibilityBodies::Relay* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollTouchRelay_HandleEvent);
    qorv::codegen::NullCheck(self);
    Skarrow_UICamera_MouseOrTouch_t* touch = UISchemeVisibilityBodies::CameraStatics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
    // Outside the event system's processing of a touch, or with no target, there is nothing to relay.
    if (touch == nullptr || !SkarrowUI::Alive(self->relayTarget))
        return;
    // The message carries an object, so the position is boxed. The receiver gets a copy of it as
    // it was at this moment.
    QorvObject* position = qorv::codegen::Box(QORV_CLASS("VexelEngine.Vector2"), touch->pos);
    // The option lets a target without an OnRelayedTouch method ignore the message.
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        self->relayTarget, QORV_STRING("OnRelayedTouch"), position, VexelEngine_SendMessageOptions_DontRequireReceiver,
        nullptr);
}

extern "C" void Skarrow_UIScrollTouchRelay_OnPress(UISchemeVisibilityBodies::Relay* self, bool, const QorvMethod*)
{
    // The pressed flag is dropped, so a release relays a position just as a press does.
    Skarrow_UIScrollTouchRelay_HandleEvent(self, nullptr);
}

extern "C" void Skarrow_UIScrollTouchRelay_OnDrag(UISchemeVisibilityBodies::Relay* self, Vector2f, const QorvMethod*)
{
    // The drag's delta is dropped. What is relayed is the position from the current touch.
    Skarrow_UIScrollTouchRelay_HandleEvent(self, nullptr);
}
