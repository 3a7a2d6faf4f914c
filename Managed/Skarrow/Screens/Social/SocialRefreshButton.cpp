// Skarrow.SocialRefreshButton and RefreshWaitRoutine (SocialRefreshButton.decl).
//
// Setting a label's text or a button's state runs no script code of others, but the colour tween
// adds a component: the button is checked alive after it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/RefreshWaitRoutine.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRefreshButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Time.h"
#include "Skarrow/SocialRefreshButton.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Button = Skarrow_SocialRefreshButton_t;
// Text ids for Skarrow_Strings_Get. Apply picks the busy text when it disables the button and the
// ready text when it enables it.
constexpr int32_t kBusyText = 710;
constexpr int32_t kReadyText = 711;
// Bounds of the wait in seconds of real time. Below the lower one the button stays disabled even
// if the friends are fetched, and from the upper one on it is enabled even if they are not.
constexpr float kMinSeconds = 1.0f;
constexpr float kMaxSeconds = 5.0f;
const ColorRGBAf kEnabledTint(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kDisabledTint(0.5f, 0.5f, 0.5f, 1.0f);

// Looks the component up again when the cached one is not alive and keeps the result. A dead
// reference comes back as null, so callers need only a null check.
Skarrow_GameButton_t* FindButton(Button* self, QorvClass* buttonClass)
{
    if (!Alive(self->button))
        self->button = SkarrowUI::ComponentOf<Skarrow_GameButton_t>(self, buttonClass);
    return Alive(self->button) ? self->button : nullptr;
}

// Colours the main widget first, then switches the button, then stores the flag and the label. If
// the tween call ends the life of the button object, the rest is left out and isEnabled keeps its
// old value.
void Apply(Button* self, bool enabled, QorvClass* buttonClass)
{
    Skarrow_GameButton_t* button = FindButton(self, buttonClass);
    if (button != nullptr && Alive(button->mainWidget))
    {
        Skarrow_TweenColor_Begin(SkarrowUI::GameObjectOf(button->mainWidget), 0.0f,
                                 enabled ? kEnabledTint : kDisabledTint, nullptr);
        if (!Alive(self))
            return;
    }
    // The pointer from the first lookup may be stale after the tween call, so the component is
    // looked up again.
    button = FindButton(self, buttonClass);
    if (button != nullptr)
    {
        if (enabled)
            Skarrow_GameButton_EnableButton(button, nullptr);
        else
            Skarrow_GameButton_DisableButton(button, nullptr);
    }
    // Set even if no button component was found, so the guards in Enable and Disable follow the
    // label.
    self->isEnabled = enabled;
    if (Alive(self->label))
        Skarrow_UILabel_set_text(self->label, Skarrow_Strings_Get(enabled ? kReadyText : kBusyText, nullptr), nullptr);
}

// A missing manager counts as not finished, so the wait then runs up to kMaxSeconds.
bool FetchFinished()
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr && Skarrow_SocialManager_get_FriendsFetchedOnce(social, nullptr);
}
} // namespace

extern "C" void Skarrow_SocialRefreshButton_ctor(Button* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
    // Starting as enabled lets the first Disable pass its guard; an Enable before that does
    // nothing.
    self->isEnabled = true;
}

extern "C" void Skarrow_SocialRefreshButton_Disable(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRefreshButton_Disable);
    if (NullCheck(self)->isEnabled)
        Apply(self, false, QORV_CLASS("Skarrow.GameButton"));
}

extern "C" void Skarrow_SocialRefreshButton_Enable(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRefreshButton_Enable);
    if (!NullCheck(self)->isEnabled)
        Apply(self, true, QORV_CLASS("Skarrow.GameButton"));
}

// With keepDisabled no wait routine is started, and the button stays disabled until something
// calls Enable.
extern "C" void Skarrow_SocialRefreshButton_BeginRefresh(Button* self, bool keepDisabled, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRefreshButton_BeginRefresh);
    Skarrow_SocialRefreshButton_Disable(NullCheck(self), nullptr);
    // Disable runs the tween call, so the object is checked before a coroutine is started on it.
    if (keepDisabled || !Alive(self))
        return;
    auto* routine = qorv::codegen::New<Skarrow_RefreshWaitRoutine_t>(QORV_CLASS("Skarrow.RefreshWaitRoutine"));
    Skarrow_RefreshWaitRoutine_ctor(routine, self, nullptr);
    self->waitRoutine = routine;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_RefreshWaitRoutine_ctor(Skarrow_RefreshWaitRoutine_t* self, Button* owner, const QorvMethod*)
{
    // State is left alone here: MoveNext takes 0 as not yet started.
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_RefreshWaitRoutine_get_Current(Skarrow_RefreshWaitRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// State 0 records the start time, 1 waits and -1 is finished. True asks for another step, false
// ends the coroutine.
extern "C" bool Skarrow_RefreshWaitRoutine_MoveNext(Skarrow_RefreshWaitRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // An owner that is gone ends the wait for good, so Enable is not called on it.
    if (self->state == -1 || !Alive(self->owner))
    {
        self->state = -1;
        return false;
    }
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    if (self->state == 0)
    {
        self->startTime = now;
        self->elapsed = 0.0f;
        self->state = 1;
        return true;
    }
    self->elapsed = now - self->startTime;
    if (self->elapsed < kMinSeconds)
        return true;
    // With 0.6 s elapsed the check above has already waited on; at 3 s the fetch decides; at 5 s
    // the wait ends without asking the manager.
    if (self->elapsed < kMaxSeconds && !FetchFinished())
        return true;
    // Marked finished before Enable runs, so any further step returns false at the top.
    self->state = -1;
    Skarrow_SocialRefreshButton_Enable(self->owner, nullptr);
    return false;
}

extern "C" void Skarrow_RefreshWaitRoutine_Reset(Skarrow_RefreshWaitRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
