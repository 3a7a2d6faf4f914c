// Skarrow.QuitRunPopup, LinkPopup and ConfirmActionPopup (ConfirmationPopups.decl) and the screen
// controller's QuitToMenu. The three popups share their steps: five labels from the text table,
// the back key as the closing button, closing through the controller by the popup's name.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ConfirmActionPopup.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LinkPopup.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupLabels.h"
#include "Skarrow/QuitRunPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/ConfirmationPopups.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowConfirmationPopups
{
// The device's back key.
constexpr int32_t kBackKey = 27;
// Ids pair with label1 to label5 by position, not by value: 1522 goes to label4 and 1521 to
// label5. Sorting the list would swap those two texts.
constexpr int32_t kQuitRunTexts[] = {1518, 1519, 1520, 1522, 1521};
// The last two are crossed here as well: label4 takes 145 and label5 takes 144.
constexpr int32_t kLinkTexts[] = {141, 142, 143, 145, 144};
// This set runs straight through, from 1523 on label1 to 1527 on label5.
constexpr int32_t kConfirmActionTexts[] = {1523, 1524, 1525, 1526, 1527};

// Works for any popup type that has the fields label1 to label5. The array reference fixes the
// length at five, so a table with more or fewer ids does not compile.
template <class P> void SetLabels(P* self, const int32_t (&ids)[5])
{
    // The pointers are gathered once, but the popup and the label are tested again on each turn. A
    // missing label is skipped and the ones after it still get their texts.
    Skarrow_UILabel_t* labels[] = {self->label1, self->label2, self->label3, self->label4, self->label5};
    for (int32_t i = 0; i < 5; ++i)
        if (SkarrowUI::Alive(self) && SkarrowUI::Alive(labels[i]))
            Skarrow_UILabel_set_text(labels[i], Skarrow_Strings_Get(ids[i], nullptr), nullptr);
}

// Polled by the three Update methods, which pass a press to their popup's own OnClose. Backing out
// therefore takes the same path as declining, including the analytics entry of LinkPopup.
bool BackKeyPressed()
{
    return VexelEngine_Input_GetKeyDownInt_Wrapper(kBackKey, nullptr);
}

// Takes a name and not the popup, so callers can read the name early and close at the end, when
// the popup itself may be gone. A null name or a missing controller makes the call do nothing.
void CloseUntil(QorvString* name)
{
    if (name == nullptr)
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        SkarrowUI::Alive(controller))
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

// The popup's registered name, else its object's name.
template <class P> QorvString* NameOf(P* self)
{
    // Only null leads to the object's name; an empty registered name is returned as it is.
    QorvString* name = reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName;
    if (name != nullptr)
        return name;
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)),
                                               nullptr);
}

// The analytics label of the popup's object; "" when its name holds no known fragment.
QorvString* LabelOf(Skarrow_LinkPopup_t* self)
{
    // Uses the object's name even when a ScreenName is set, so the label sent to analytics and the
    // name used for closing can come from different sources.
    QorvString* objectName = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
    return Skarrow_PopupLabels_GetPopupLabel(objectName, nullptr);
}

// Treats null and "" alike, so a popup without a label is closed without an analytics entry.
bool Empty(QorvString* text)
{
    return text == nullptr || qorv::codegen::StringView(text).empty();
}

// The cached handler of a static parameterless method, made on first use.
System_Action_t* Cached(System_Action_t*& slot, const QorvMethod* target, QorvClass* actionClass)
{
    // The slot is a reference to the static field, so the new handler is kept there for later
    // calls. Once it is filled, target is ignored: a slot must serve one method only.
    if (slot == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
        // The delegate gets no target object because the method is static; it can run after the
        // popup that queued it is gone.
        System_Action_ctor(handler, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
        slot = handler;
    }
    return slot;
}
} // namespace SkarrowConfirmationPopups

namespace CP = SkarrowConfirmationPopups;

// --- QuitRunPopup --------------------------------------------------------------------------------

extern "C" void Skarrow_QuitRunPopup_ctor(Skarrow_QuitRunPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_QuitRunPopup_Setup(Skarrow_QuitRunPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_QuitRunPopup_Setup);
    // The base Setup runs first. SetLabels then tests the popup again, so no texts are written if
    // that call destroyed it.
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    CP::SetLabels(self, CP::kQuitRunTexts);
}

extern "C" void Skarrow_QuitRunPopup_Update(Skarrow_QuitRunPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_QuitRunPopup_Update);
    if (CP::BackKeyPressed())
        Skarrow_QuitRunPopup_OnClose(self, nullptr);
}

// Needs nothing from the popup object: the fixed name is enough to close it, even if quitting to
// the menu has already destroyed it.
extern "C" void Skarrow_QuitRunPopup_OnConfirm(Skarrow_QuitRunPopup_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_QuitRunPopup_OnConfirm);
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        SkarrowUI::Alive(controller))
        Skarrow_ScreenController_QuitToMenu(controller, nullptr);
    // CloseUntil fetches the controller again and does not rely on the pointer above, which
    // QuitToMenu may have left dead.
    CP::CloseUntil(qorv::codegen::NewString("QuitRunPopup"));
}

extern "C" void Skarrow_QuitRunPopup_OnClose(Skarrow_QuitRunPopup_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_QuitRunPopup_OnClose);
    // The other two popups look their name up through NameOf; this one uses a literal, which has
    // to change along with the popup's name.
    CP::CloseUntil(qorv::codegen::NewString("QuitRunPopup"));
}

// --- LinkPopup -----------------------------------------------------------------------------------

extern "C" void Skarrow_LinkPopup_ctor(Skarrow_LinkPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_LinkPopup_Setup(Skarrow_LinkPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LinkPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    CP::SetLabels(self, CP::kLinkTexts);
}

extern "C" void Skarrow_LinkPopup_Update(Skarrow_LinkPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LinkPopup_Update);
    if (CP::BackKeyPressed())
        Skarrow_LinkPopup_OnClose(self, nullptr);
}

extern "C" void Skarrow_LinkPopup_OnConfirm(Skarrow_LinkPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LinkPopup_OnConfirm);
    // Read while the popup is still there; the close at the end then works from the string alone.
    QorvString* name = CP::NameOf(NullCheck(self));
    // Only the log depends on the label. The link is queued and the popup closed either way.
    if (QorvString* label = CP::LabelOf(self); !CP::Empty(label))
        Skarrow_AnalyticsTracker_LogPopupAccepted(label, nullptr);
    auto* statics = Skarrow_LinkPopup_Statics(QORV_CLASS("Skarrow.LinkPopup"));
    // OpenLink is queued through the timer and not called here, so this method goes on to close
    // the popup first. The handler is static and does not keep hold of this popup.
    Skarrow_CountdownTimer_NextFrame(CP::Cached(statics->deferredHandler, QORV_METHOD("Skarrow.LinkPopup::OpenLink"),
                                               QORV_CLASS("System.Action")),
                                     nullptr);
    CP::CloseUntil(name);
}

extern "C" void Skarrow_LinkPopup_OnClose(Skarrow_LinkPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LinkPopup_OnClose);
    // The same order as in OnConfirm: name first, then the log, then the close, which may destroy
    // the popup.
    QorvString* name = CP::NameOf(NullCheck(self));
    if (QorvString* label = CP::LabelOf(self); !CP::Empty(label))
        Skarrow_AnalyticsTracker_LogPopupDeclined(label, nullptr);
    CP::CloseUntil(name);
}

extern "C" void Skarrow_LinkPopup_OpenLink(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LinkPopup_OpenLink);
    VexelEngine_Application_OpenURL_Wrapper(qorv::codegen::NewString("https://skarrow.example.com/community"), nullptr);
}

// --- ConfirmActionPopup --------------------------------------------------------------------------

extern "C" void Skarrow_ConfirmActionPopup_ctor(Skarrow_ConfirmActionPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_ConfirmActionPopup_Setup(Skarrow_ConfirmActionPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    CP::SetLabels(self, CP::kConfirmActionTexts);
}

extern "C" void Skarrow_ConfirmActionPopup_Update(Skarrow_ConfirmActionPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_Update);
    if (CP::BackKeyPressed())
        Skarrow_ConfirmActionPopup_OnClose(self, nullptr);
}

extern "C" void Skarrow_ConfirmActionPopup_OnConfirm(Skarrow_ConfirmActionPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_OnConfirm);
    // Closes at the start, unlike LinkPopup. The name is worked out before the close begins, and
    // everything after this line must allow for a popup that is already gone.
    CP::CloseUntil(CP::NameOf(NullCheck(self)));
    // Both saves come before the Confirmed handlers and the pending action, so changes made by
    // those are not part of them.
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr); profile != nullptr)
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr); SkarrowUI::Alive(social))
        Skarrow_SocialManager_SaveFriendCacheIfDirty(social, nullptr);
    auto* statics = Skarrow_ConfirmActionPopup_Statics(QORV_CLASS("Skarrow.ConfirmActionPopup"));
    // Handlers receive the popup after its close was requested, so they should test that it is
    // alive before using it.
    if (System_Action_1_Object_t* handlers = SkarrowEvents::Read(statics->confirmed); handlers != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(handlers, reinterpret_cast<QorvObject*>(self));
    statics = Skarrow_ConfirmActionPopup_Statics(QORV_CLASS("Skarrow.ConfirmActionPopup"));
    // PendingAction is read when RunPendingAction runs, not when it is queued here, so an action
    // set by a Confirmed handler is still picked up.
    Skarrow_CountdownTimer_NextFrame(
        CP::Cached(statics->deferredHandler, QORV_METHOD("Skarrow.ConfirmActionPopup::RunPendingAction"),
                   QORV_CLASS("System.Action")),
        nullptr);
}

// Declining only closes: there is no save, no Confirmed call and no queued action.
extern "C" void Skarrow_ConfirmActionPopup_OnClose(Skarrow_ConfirmActionPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_OnClose);
    CP::CloseUntil(CP::NameOf(NullCheck(self)));
}

// The event sits in the class statics, not in a popup. A handler is called for whichever
// ConfirmActionPopup is confirmed and outlives each of them, so subscribers have to pair this with
// remove_Confirmed.
extern "C" void Skarrow_ConfirmActionPopup_add_Confirmed(System_Action_1_Object_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_add_Confirmed);
    SkarrowEvents::Add(Skarrow_ConfirmActionPopup_Statics(QORV_CLASS("Skarrow.ConfirmActionPopup"))->confirmed, handler);
}

extern "C" void Skarrow_ConfirmActionPopup_remove_Confirmed(System_Action_1_Object_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_remove_Confirmed);
    SkarrowEvents::Remove(Skarrow_ConfirmActionPopup_Statics(QORV_CLASS("Skarrow.ConfirmActionPopup"))->confirmed,
                          handler);
}

extern "C" void Skarrow_ConfirmActionPopup_RunPendingAction(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ConfirmActionPopup_RunPendingAction);
    auto* statics = Skarrow_ConfirmActionPopup_Statics(QORV_CLASS("Skarrow.ConfirmActionPopup"));
    System_Action_t* action = statics->PendingAction;
    // Cleared before the call, so the action runs once per assignment and may set a new
    // PendingAction itself. Clearing afterwards would wipe that new one.
    statics->PendingAction = nullptr;
    SkarrowCallbacks::SafeInvoke<void>(action);
}

// --- ScreenController.QuitToMenu -----------------------------------------------------------------

extern "C" void Skarrow_ScreenController_QuitToMenu(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_QuitToMenu);
    NullCheck(self);
    // Without a live session the reset is skipped, but the main screen is still shown.
    if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr); SkarrowUI::Alive(session))
    {
        // Both flags are down before set_IsPaused and GoToReset, so code run by those calls
        // already sees them cleared.
        session->timeFlowing = false;
        session->crashPending = false;
        Skarrow_GameSession_set_IsPaused(session, false, nullptr);
        // Tested again because lifting the pause may run code that destroys the session.
        if (SkarrowUI::Alive(session))
            Skarrow_GameSession_GoToReset(session, nullptr);
    }
    // The session is reset before the main screen appears. The controller is tested here because
    // the reset may have taken it down too.
    if (SkarrowUI::Alive(self))
        Skarrow_ScreenController_ShowScreenFrom(self, nullptr,
                                                qorv::codegen::NewString(SkarrowScreenTexts::kMainScreenName), nullptr);
}
