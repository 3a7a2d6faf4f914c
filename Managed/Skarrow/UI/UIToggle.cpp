// Skarrow.UIToggle, UIToggledComponents and UIToggledObjects (UIToggle.decl). The validator, the
// change callbacks and the legacy receiver's message are script code that may destroy any toggle:
// the toggle is checked again after each, the class-wide `current` is restored even when a
// callback raises, and the enabled list is walked by index with a restart when its count changes.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/TweenAlpha.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UIToggledComponents.h"
#include "Skarrow/UIToggledObjects.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Skarrow/UIToggle.usages.h"

namespace SkarrowUIToggleBodies
{
using SkarrowUI::Alive;
using Toggle = Skarrow_UIToggle_t;
using ToggleList = System_Collections_Generic_List_1_Skarrow_UIToggle_t;
using ToggleOps = qorv::corlib::ListOps<ToggleList, Skarrow_UIToggle_t*>;
using CallbackList = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;

template <class T> bool Enabled(T* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}

template <class T> void SetEnabled(T* b, bool on)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), on, nullptr);
}

// Enabled and on an object active in the hierarchy.
template <class T> bool ActiveBehaviour(T* b)
{
    return Alive(b) && Enabled(b) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(b), nullptr);
}

bool Empty(QorvString* s)
{
    return s == nullptr || qorv::codegen::StringView(s).empty();
}

using SkarrowTools::CurrentScope;

int32_t IndexOf(ToggleList* list, Toggle* toggle)
{
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        if (qorv::codegen::ArrayElement<Toggle*>(list->_items, i) == toggle)
            return i;
    return -1;
}

void SetCheckmark(Skarrow_UIWidget_t* checkmark, bool on)
{
    if (Alive(checkmark))
        Skarrow_UIWidget_set_alpha(checkmark, on ? 1.0f : 0.0f, nullptr);
}

// Puts every state of the animation at the end of the played direction, so that the tracker sees
// the playback finished at its next update.
void JumpToEnd(VexelEngine_Animation_t* anim, bool forward)
{
    if (!Alive(anim))
        return;
    const int32_t count = VexelEngine_Animation_GetStateCount_Wrapper(anim, nullptr);
    for (int32_t i = 0; i < count; ++i)
        if (VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(anim, i, nullptr))
            VexelEngine_AnimationState_set_time_Wrapper(
                state, forward ? VexelEngine_AnimationState_get_length_Wrapper(state, nullptr) : 0.0f, nullptr);
    VexelEngine_Animation_Sample(anim, nullptr);
}

// The legacy target goes into one of the lists when both are empty, and is dropped otherwise.
template <class Self, class List, class E> void MoveLegacyTarget(Self* self)
{
    if (!Alive(self->target))
        return;
    if (qorv::corlib::ListOps<List, E>::Count(self->activate) > 0 ||
        qorv::corlib::ListOps<List, E>::Count(self->deactivate) > 0)
    {
        self->target = nullptr;
        return;
    }
    qorv::corlib::ListOps<List, E>::Add(self->inverse ? self->deactivate : self->activate, self->target);
}
} // namespace SkarrowUIToggleBodies

using namespace SkarrowUIToggleBodies;

// UIToggle

extern "C" void Skarrow_UIToggle_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_cctor);
    Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->list =
        ToggleOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIToggle>"));
}

extern "C" void Skarrow_UIToggle_ctor(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_ctor);
    qorv::codegen::NullCheck(self);
    self->onChange = qorv::corlib::ListOps<CallbackList, Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    self->functionName = QORV_STRING("OnActivate");
    self->mIsActive = true;
}

extern "C" bool Skarrow_UIToggle_get_value(Toggle* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->mStarted ? self->mIsActive : self->startsActive;
}

extern "C" void Skarrow_UIToggle_set_value(Toggle* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!self->mStarted)
        self->startsActive = value;
    else if (self->group == 0 || value || self->allowNoneInGroup)
        Skarrow_UIToggle_Set(self, value, nullptr);
}

extern "C" bool Skarrow_UIToggle_get_isChecked(Toggle* self, const QorvMethod*)
{
    return Skarrow_UIToggle_get_value(self, nullptr);
}

extern "C" void Skarrow_UIToggle_set_isChecked(Toggle* self, bool value, const QorvMethod*)
{
    Skarrow_UIToggle_set_value(self, value, nullptr);
}

extern "C" bool Skarrow_UIToggle_get_isColliderEnabled(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_get_isColliderEnabled);
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (Alive(collider))
        return VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr);
    auto* collider2D = SkarrowUI::ComponentOf<VexelEngine_Collider2D_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
    return Alive(collider2D) && Enabled(collider2D);
}

extern "C" Toggle* Skarrow_UIToggle_GetActiveToggle(int32_t group, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_GetActiveToggle);
    ToggleList* list = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->list;
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
    {
        Toggle* toggle = qorv::codegen::ArrayElement<Toggle*>(list->_items, i);
        if (Alive(toggle) && toggle->group == group && toggle->mIsActive)
            return toggle;
    }
    return nullptr;
}

extern "C" void Skarrow_UIToggle_OnEnable(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_OnEnable);
    ToggleList* list = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->list;
    if (IndexOf(list, self) < 0)
        ToggleOps::Add(list, self);
}

extern "C" void Skarrow_UIToggle_OnDisable(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_OnDisable);
    ToggleList* list = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->list;
    const int32_t at = IndexOf(list, self);
    if (at < 0)
        return;
    for (int32_t i = at + 1; i < list->_size; ++i)
        qorv::codegen::ArrayElement<Toggle*>(list->_items, i - 1) = qorv::codegen::ArrayElement<Toggle*>(list->_items, i);
    qorv::codegen::ArrayElement<Toggle*>(list->_items, --list->_size) = nullptr;
    ++list->_version;
}

extern "C" void Skarrow_UIToggle_Start(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_Start);
    qorv::codegen::NullCheck(self);
    if (self->startsChecked)
    {
        self->startsChecked = false;
        self->startsActive = true;
    }
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
    {
        if (Alive(self->checkSprite) && !Alive(self->activeSprite))
        {
            self->activeSprite = reinterpret_cast<Skarrow_UIWidget_t*>(self->checkSprite);
            self->checkSprite = nullptr;
        }
        if (Alive(self->checkAnimation) && !Alive(self->activeAnimation))
        {
            self->activeAnimation = self->checkAnimation;
            self->checkAnimation = nullptr;
        }
        if (Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange,
                                                                                                 nullptr))
        {
            self->eventReceiver = nullptr;
            self->functionName = nullptr;
        }
        return;
    }
    self->mIsActive = !self->startsActive;
    self->mStarted = true;
    const bool instant = self->instantTween;
    self->instantTween = true;
    Skarrow_UIToggle_Set(self, self->startsActive, nullptr);
    if (Alive(self))
        self->instantTween = instant;
}

extern "C" void Skarrow_UIToggle_OnClick(Toggle* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_OnClick);
    qorv::codegen::NullCheck(self);
    if (!Enabled(self) || !Skarrow_UIToggle_get_isColliderEnabled(self, nullptr) ||
        Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouchID == -2)
        return;
    Skarrow_UIToggle_set_value(self, !Skarrow_UIToggle_get_value(self, nullptr), nullptr);
}

extern "C" void Skarrow_UIToggle_Set(Toggle* self, bool state, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggle_Set);
    qorv::codegen::NullCheck(self);
    if (self->validator != nullptr)
    {
        const bool allowed = qorv::codegen::InvokeDelegate<bool, bool>(
            reinterpret_cast<QorvDelegate*>(self->validator), state);
        if (!allowed || !Alive(self))
            return;
    }
    if (!self->mStarted)
    {
        self->mIsActive = state;
        self->startsActive = state;
        SetCheckmark(self->activeSprite, state);
        return;
    }
    if (self->mIsActive == state)
        return;

    auto* statics = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"));
    if (self->group != 0 && state)
    {
        ToggleList* list = statics->list;
        int32_t count = list->_size;
        for (int32_t i = 0; i < count;)
        {
            Toggle* other = qorv::codegen::ArrayElement<Toggle*>(list->_items, i);
            if (other != self && Alive(other) && other->group == self->group)
                Skarrow_UIToggle_Set(other, false, nullptr);
            if (!Alive(self))
                return;
            if (list->_size != count)
            {
                count = list->_size;
                i = 0;
            }
            else
                ++i;
        }
    }

    self->mIsActive = state;
    const bool instant = self->instantTween || !ActiveBehaviour(self);
    if (Alive(self->activeSprite))
    {
        if (instant)
            SetCheckmark(self->activeSprite, state);
        else
            Skarrow_TweenAlpha_Begin(SkarrowUI::GameObjectOf(self->activeSprite), 0.15f, state ? 1.0f : 0.0f, nullptr);
    }

    if (statics->current == nullptr)
    {
        CurrentScope scope(statics->current, self);
        if (Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange,
                                                                                                 nullptr))
            Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange,
                                                                                                 nullptr);
        else if (Alive(self->eventReceiver) && !Empty(self->functionName))
            VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
                self->eventReceiver, self->functionName,
                qorv::codegen::Box(qorv_defaults.booleanClass, self->mIsActive),
                VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    if (Alive(self) && Alive(self->activeAnimator))
    {
        Skarrow_ActiveAnimation_t* tracker =
            Skarrow_ActiveAnimation_Play_VexelEngine_Animator_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
                self->activeAnimator, nullptr,
                state ? Skarrow_PlayDirection_Forward : Skarrow_PlayDirection_Reverse,
                Skarrow_EnableCondition_IgnoreDisabledState, Skarrow_DisableCondition_Never, nullptr);
        if (tracker != nullptr && Alive(self) && Alive(tracker) &&
            (self->instantTween || !ActiveBehaviour(self)))
            Skarrow_ActiveAnimation_Finish(tracker, nullptr);
        return;
    }
    if (!Alive(self) || !Alive(self->activeAnimation))
        return;
    Skarrow_ActiveAnimation_t* tracker =
        Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
            self->activeAnimation, nullptr, state ? Skarrow_PlayDirection_Forward : Skarrow_PlayDirection_Reverse, 2,
            Skarrow_DisableCondition_Never, nullptr);
    if (tracker != nullptr && Alive(self) && (self->instantTween || !ActiveBehaviour(self)))
        JumpToEnd(self->activeAnimation, state);
}

// UIToggledComponents

extern "C" void Skarrow_UIToggledComponents_ctor(Skarrow_UIToggledComponents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledComponents_ctor);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t,
                                      VexelEngine_CilBehaviour_t*>;
    qorv::codegen::NullCheck(self);
    self->activate = Ops::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.CilBehaviour>"));
    self->deactivate = Ops::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.CilBehaviour>"));
}

extern "C" void Skarrow_UIToggledComponents_Awake(Skarrow_UIToggledComponents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledComponents_Awake);
    qorv::codegen::NullCheck(self);
    MoveLegacyTarget<Skarrow_UIToggledComponents_t, System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t,
                     VexelEngine_CilBehaviour_t*>(self);
    auto* toggle = SkarrowUI::ComponentOf<Toggle>(self, QORV_CLASS("Skarrow.UIToggle"));
    if (!Alive(toggle))
        return;
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIToggledComponents::Toggle")),
                                        nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        toggle->onChange, callback, nullptr);
}

extern "C" void Skarrow_UIToggledComponents_Toggle(Skarrow_UIToggledComponents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledComponents_Toggle);
    qorv::codegen::NullCheck(self);
    if (!Enabled(self))
        return;
    Toggle* current = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    if (current == nullptr)
        return;
    const bool on = Skarrow_UIToggle_get_value(current, nullptr);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t,
                                      VexelEngine_CilBehaviour_t*>;
    // Enabling runs the components' scripts: the lists are read by index with a new count each
    // step, and the behaviour is checked again after every switch.
    for (int32_t i = 0; Alive(self) && self->activate != nullptr && i < Ops::Count(self->activate); ++i)
        if (VexelEngine_CilBehaviour_t* c = Ops::Get(self->activate, i); Alive(c))
            SetEnabled(c, on);
    for (int32_t i = 0; Alive(self) && self->deactivate != nullptr && i < Ops::Count(self->deactivate); ++i)
        if (VexelEngine_CilBehaviour_t* c = Ops::Get(self->deactivate, i); Alive(c))
            SetEnabled(c, !on);
}

// UIToggledObjects

extern "C" void Skarrow_UIToggledObjects_ctor(Skarrow_UIToggledObjects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledObjects_ctor);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_GameObject_t,
                                      VexelEngine_GameObject_t*>;
    qorv::codegen::NullCheck(self);
    self->activate = Ops::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
    self->deactivate = Ops::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
}

extern "C" void Skarrow_UIToggledObjects_Awake(Skarrow_UIToggledObjects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledObjects_Awake);
    qorv::codegen::NullCheck(self);
    MoveLegacyTarget<Skarrow_UIToggledObjects_t, System_Collections_Generic_List_1_VexelEngine_GameObject_t,
                     VexelEngine_GameObject_t*>(self);
    auto* toggle = SkarrowUI::ComponentOf<Toggle>(self, QORV_CLASS("Skarrow.UIToggle"));
    if (!Alive(toggle))
        return;
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIToggledObjects::Toggle")),
                                        nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        toggle->onChange, callback, nullptr);
}

extern "C" void Skarrow_UIToggledObjects_Toggle(Skarrow_UIToggledObjects_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIToggledObjects_Toggle);
    qorv::codegen::NullCheck(self);
    Toggle* current = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    if (current == nullptr)
        return;
    const bool on = Skarrow_UIToggle_get_value(current, nullptr);
    if (!Enabled(self))
        return;
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_GameObject_t,
                                      VexelEngine_GameObject_t*>;
    // Activation runs the objects' scripts: the lists are read by index with a new count each step,
    // and the behaviour is checked again after every switch.
    for (int32_t i = 0; Alive(self) && self->activate != nullptr && i < Ops::Count(self->activate); ++i)
        Skarrow_UIToggledObjects_Set(self, Ops::Get(self->activate, i), on, nullptr);
    for (int32_t i = 0; Alive(self) && self->deactivate != nullptr && i < Ops::Count(self->deactivate); ++i)
        Skarrow_UIToggledObjects_Set(self, Ops::Get(self->deactivate, i), !on, nullptr);
}

extern "C" void Skarrow_UIToggledObjects_Set(Skarrow_UIToggledObjects_t*, VexelEngine_GameObject_t* go, bool state,
                                             const QorvMethod*)
{
    if (Alive(go))
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(go, state, nullptr);
}
