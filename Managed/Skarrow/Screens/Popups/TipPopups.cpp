// Skarrow.TipPopup and its members TipPopupA ... TipPopupF (TipPopups.decl), and the screen
// controller's answer to the friends tip's log-in (ScreenController.OnTipLoginResult). Every call
// into the controller, the profile or the social manager may run scripts that destroy the popup:
// what a step needs afterwards is read before it, and the popup is checked again after it.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CharacterPopup.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupAnalyticsNames.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TipPopup.h"
#include "Skarrow/TipPopupA.h"
#include "Skarrow/TipPopupB.h"
#include "Skarrow/TipPopupC.h"
#include "Skarrow/TipPopupD.h"
#include "Skarrow/TipPopupE.h"
#include "Skarrow/TipPopupF.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/TipPopups.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTipPopups
{
using SkarrowUI::Alive;

// The fixed texts of the members' labels, label 1 first.
constexpr const char* kTextsC[] = {
    "The daily word",
    "Every day a new word hides on the track.",
    "Collect its letters during your runs.",
    "The letters stay with you until midnight.",
    "Spell the whole word to win a mystery box.",
    "Keep going day after day",
    "and the boxes get better.",
    "Missed a day?",
    "The streak starts again.",
    "A new word every day!",
};
// Seven texts for labels 1 to 7. FillLabels moves label 8 without giving it a text.
constexpr const char* kTextsD[] = {
    "Run with your friends",
    "Log in to see your friends' scores",
    "beside the track.",
    "Pass a friend's high score",
    "and let them know.",
    "Your progress is kept safe",
    "on every device you log in on.",
};
// This table and kTextsE2 must have the same length. FillLabels picks one with a conditional
// expression and passes it on as an array reference, which compiles only while both have the same
// array type.
constexpr const char* kTextsE1[] = {
    "Hoverboards",
    "Tap twice to ride a hoverboard.",
    "It carries you for thirty seconds.",
    "Crash while riding",
    "and only the board breaks.",
    "Ride through the hard parts",
    "and keep your run going.",
};
constexpr const char* kTextsE2[] = {
    "Hoverboards",
    "A hoverboard saves your run.",
    "Tap twice to put it down.",
    "Crash while riding",
    "and you keep running.",
    "Keep one ready",
    "for the fast parts of the track.",
};
// Follows either variant: seven texts fill labels 1 to 7 and these three fill 8 to 10, the last
// number GetLabel knows. A change in the variants' length must move the start number 8 in
// FillLabels too.
constexpr const char* kTextsETail[] = {
    "Three hoverboards for you!",
    "Find more in the shop.",
    "Ride on!",
};
constexpr const char* kTextsF[] = {
    "Word streaks",
    "Finish the daily word",
    "several days in a row",
    "and your streak grows.",
    "The longer the streak,",
    "the better the box.",
    "Check the word popup",
    "to see how far you are.",
    "Don't break the chain!",
};
// The count matters twice: TipPopupC fills labels 1 to 10 from this table, and TipPopupF takes
// entry 9 as its own closing text, so a shorter table would be read past its end.
static_assert(sizeof(kTextsC) / sizeof(kTextsC[0]) == 10, "TipPopupC fills ten labels");
static_assert(sizeof(kTextsF) / sizeof(kTextsF[0]) == 9, "TipPopupF fills nine labels before the closing text");

using Popup = Skarrow_TipPopup_t;

// The cast is unchecked and compiles for any type. It holds only for types whose layout begins
// with the fields of the base popup.
template <class T> Popup* Base(T* member)
{
    return reinterpret_cast<Popup*>(member);
}

void SetFixed(Popup* self, int32_t number, const char* text)
{
    Skarrow_TipPopup_SetLabel(self, number, qorv::codegen::NewString(text), nullptr);
}

// The count comes from the array type, so a table and its loop cannot drift apart. The popup is
// tested before each label because setting a text may destroy it, and the remaining texts are then
// dropped. Three texts from number 8 go to labels 8, 9 and 10; a number above 10 would be ignored
// by SetLabel.
template <size_t N> void SetFixedTexts(Popup* self, const char* const (&texts)[N], int32_t firstNumber)
{
    for (size_t i = 0; i < N && Alive(self); ++i)
        SetFixed(self, firstNumber + int32_t(i), texts[i]);
}

// Text numbers and labels run in step from label 1: a first text of 1141 and a count of 8 put
// texts 1141 to 1148 into labels 1 to 8. The texts must therefore stay consecutive.
void SetLocalized(Popup* self, int32_t firstText, int32_t count)
{
    for (int32_t i = 0; i < count && Alive(self); ++i)
        Skarrow_TipPopup_SetLabel(self, i + 1, Skarrow_Strings_Get(firstText + i, nullptr), nullptr);
}

// A destroyed engine object can still have a non-null pointer. Turning that case into null here
// lets callers make do with a plain null test.
Skarrow_ScreenController_t* Controller()
{
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? controller : nullptr;
}

// Without a profile nothing is added and the caller carries on with its remaining steps.
void Grant(int32_t type, int32_t count)
{
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_AddConsumables(profile, type, count, nullptr);
}

// The mark lives on the controller, so it outlasts the popup. The headstart gift and the friends
// tip set it, whichever button was pressed.
void MarkAnswered()
{
    if (Skarrow_ScreenController_t* controller = Controller())
        controller->tipAnswered = true;
}

void QueuePopup(const char* name)
{
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString(name), nullptr);
}

// Takes a name instead of the popup, so it can run after the popup has been closed or destroyed.
void Report(QorvString* name, bool accepted)
{
    if (accepted)
        Skarrow_AnalyticsTracker_LogPopupAccepted(name, nullptr);
    else
        Skarrow_AnalyticsTracker_LogPopupDeclined(name, nullptr);
}

// A button answers only while its popup shows: a second press that arrives after the first one
// closed the popup (two touches in one frame, a queued message) grants and reports nothing.
bool Shown(Popup* self)
{
    // Liveness comes first: the visible flag must not be read from a destroyed popup.
    return Alive(self) && reinterpret_cast<Skarrow_UIScreen_t*>(self)->isVisible;
}

// The report under the analytics name read before the steps ran, then the closing.
void ReportAndClose(Popup* self, QorvString* analyticsName, bool accepted)
{
    Report(analyticsName, accepted);
    if (Alive(self))
        Skarrow_TipPopup_Close(self, nullptr);
}

// The plain answer: the report under the analytics name, then the closing.
void Answer(Popup* self, bool accepted)
{
    // The analytics name is an argument, so it is fetched from the live popup before
    // ReportAndClose starts its first step.
    if (Shown(self))
        ReportAndClose(self, Skarrow_TipPopup_get_AnalyticsName(self, nullptr), accepted);
}
} // namespace SkarrowTipPopups

namespace TipSteps = SkarrowTipPopups;

// --- TipPopup ---

extern "C" void Skarrow_TipPopup_ctor(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    Skarrow_CharacterPopup_ctor(reinterpret_cast<Skarrow_CharacterPopup_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TipPopup_Show(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!TipSteps::Alive(self))
        return;
    // Called through the virtual slot, so the member's own override decides: 8 for the daily word
    // tip, 7 for the word streak tip, 1 for the friends tip and 0 for the others.
    const int32_t kind = qorv::codegen::CallVirtual<int32_t>(self, Skarrow_TipPopup_get_DisplayKind_Slot);
    Skarrow_CharacterPopup_PlacePreview(reinterpret_cast<Skarrow_CharacterPopup_t*>(self), kind, Vector3f(0, 0, 0),
                                        Vector3f(0, 0, 0), 19.0f, nullptr);
    // The labels are filled on each showing, after the preview is placed. The call is virtual as
    // well and would need a live popup, hence the second test.
    if (TipSteps::Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_TipPopup_FillLabels_Slot);
}

extern "C" int32_t Skarrow_TipPopup_get_DisplayKind(Skarrow_TipPopup_t*, const QorvMethod*)
{
    return 0;
}

// A member without texts of its own leaves its labels as they are.
extern "C" void Skarrow_TipPopup_FillLabels(Skarrow_TipPopup_t*, const QorvMethod*)
{
}

// The plain answer grants and queues nothing. A member that must do more before closing has its
// own handler, which has to repeat the Shown test itself.
extern "C" void Skarrow_TipPopup_OnAccept(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    TipSteps::Answer(self, true);
}

extern "C" void Skarrow_TipPopup_OnDecline(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    TipSteps::Answer(self, false);
}

// Numbers start at 1 to match the field names: 8 gives label8 through index 7, while 0 and 11 give
// null. The array is rebuilt from the fields on each call, so a changed field is picked up.
extern "C" Skarrow_UILabel_t* Skarrow_TipPopup_GetLabel(Skarrow_TipPopup_t* self, int32_t number, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_UILabel_t* const labels[] = {self->label1, self->label2, self->label3, self->label4, self->label5,
                                         self->label6, self->label7, self->label8, self->label9, self->label10};
    return number >= 1 && number <= 10 ? labels[number - 1] : nullptr;
}

extern "C" void Skarrow_TipPopup_SetLabel(Skarrow_TipPopup_t* self, int32_t number, QorvString* text,
                                          const QorvMethod*)
{
    Skarrow_UILabel_t* label = Skarrow_TipPopup_GetLabel(self, number, nullptr);
    // Covers both a number outside 1 to 10 and a label that is unset or destroyed. Callers can
    // therefore pass whole tables without knowing which labels a popup has.
    if (TipSteps::Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// Reads the name of the popup's game object, so it must run while the popup is alive. Handlers
// that queue, grant or change screens call it before those steps.
extern "C" QorvString* Skarrow_TipPopup_get_AnalyticsName(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    QorvString* objectName = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(NullCheck(self))), nullptr);
    return Skarrow_PopupAnalyticsNames_Get(objectName, nullptr);
}

extern "C" void Skarrow_TipPopup_Close(Skarrow_TipPopup_t* self, const QorvMethod*)
{
    // The name is settled before the controller is fetched, and the popup is not read again
    // afterwards.
    QorvString* name = reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self))->ScreenName;
    // A screen that was given no name is closed under the name of its game object.
    if (name == nullptr)
        name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)),
                                                   nullptr);
    if (Skarrow_ScreenController_t* controller = TipSteps::Controller())
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

// --- TipPopupA: the headstart gift ---

extern "C" void Skarrow_TipPopupA_ctor(Skarrow_TipPopupA_t* self, const QorvMethod*)
{
    Skarrow_TipPopup_ctor(TipSteps::Base(NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_TipPopupA_get_DisplayKind(Skarrow_TipPopupA_t*, const QorvMethod*)
{
    return 0;
}

extern "C" void Skarrow_TipPopupA_FillLabels(Skarrow_TipPopupA_t* self, const QorvMethod*)
{
    TipSteps::SetLocalized(TipSteps::Base(NullCheck(self)), 1141, 8);
}

// Shared by both buttons, so declining still brings the gift, the profile mark and the shop. It
// does not test Shown itself: each caller must do that first, or a second press would add three
// more consumables.
extern "C" void Skarrow_TipPopupA_GrantAndLeave(Skarrow_TipPopupA_t* self, const QorvMethod*)
{
    NullCheck(self);
    TipSteps::Grant(3, 3);
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_set_Key124(profile, true, nullptr);
    TipSteps::MarkAnswered();
    // The profile and controller calls above may have destroyed the popup. In that case only the
    // closing is skipped and the shop still opens.
    if (TipSteps::Alive(self))
        Skarrow_TipPopup_Close(TipSteps::Base(self), nullptr);
    // Needs nothing of the popup, so it can follow the closing.
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("ShopScreen"), nullptr);
}

extern "C" void Skarrow_TipPopupA_OnAccept(Skarrow_TipPopupA_t* self, const QorvMethod*)
{
    if (!TipSteps::Shown(TipSteps::Base(NullCheck(self))))
        return;
    Skarrow_TipPopupA_GrantAndLeave(self, nullptr);
    // The name is a fixed text, not read from the popup, so the report can wait until the popup is
    // gone.
    TipSteps::Report(qorv::codegen::NewString("TipHeadstartGift"), true);
}

extern "C" void Skarrow_TipPopupA_OnDecline(Skarrow_TipPopupA_t* self, const QorvMethod*)
{
    if (!TipSteps::Shown(TipSteps::Base(NullCheck(self))))
        return;
    Skarrow_TipPopupA_GrantAndLeave(self, nullptr);
    // Accepting and declining differ only in this report.
    TipSteps::Report(qorv::codegen::NewString("TipHeadstartGift"), false);
}

// --- TipPopupB: the missions tip ---

extern "C" void Skarrow_TipPopupB_ctor(Skarrow_TipPopupB_t* self, const QorvMethod*)
{
    Skarrow_TipPopup_ctor(TipSteps::Base(NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_TipPopupB_get_DisplayKind(Skarrow_TipPopupB_t*, const QorvMethod*)
{
    return 0;
}

extern "C" void Skarrow_TipPopupB_FillLabels(Skarrow_TipPopupB_t* self, const QorvMethod*)
{
    // Texts 1185 to 1192 go into labels 1 to 8.
    TipSteps::SetLocalized(TipSteps::Base(NullCheck(self)), 1185, 8);
}

// --- TipPopupC: the daily word tip ---

extern "C" void Skarrow_TipPopupC_ctor(Skarrow_TipPopupC_t* self, const QorvMethod*)
{
    Skarrow_TipPopup_ctor(TipSteps::Base(NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_TipPopupC_get_DisplayKind(Skarrow_TipPopupC_t*, const QorvMethod*)
{
    return 8;
}

extern "C" void Skarrow_TipPopupC_FillLabels(Skarrow_TipPopupC_t* self, const QorvMethod*)
{
    TipSteps::SetFixedTexts(TipSteps::Base(NullCheck(self)), TipSteps::kTextsC, 1);
}

extern "C" void Skarrow_TipPopupC_OnAccept(Skarrow_TipPopupC_t* self, const QorvMethod*)
{
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    // Read before queueing, which may destroy the popup and with it the game object the name comes
    // from.
    QorvString* analyticsName = Skarrow_TipPopup_get_AnalyticsName(popup, nullptr);
    TipSteps::QueuePopup("WordHuntPopup");
    // The report goes out even if queueing destroyed the popup; ReportAndClose then skips only the
    // closing.
    TipSteps::ReportAndClose(popup, analyticsName, true);
}

// --- TipPopupD: the friends tip ---

extern "C" void Skarrow_TipPopupD_ctor(Skarrow_TipPopupD_t* self, const QorvMethod*)
{
    Skarrow_TipPopup_ctor(TipSteps::Base(NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_TipPopupD_get_DisplayKind(Skarrow_TipPopupD_t*, const QorvMethod*)
{
    return 1;
}

extern "C" void Skarrow_TipPopupD_FillLabels(Skarrow_TipPopupD_t* self, const QorvMethod*)
{
    TipSteps::SetFixedTexts(TipSteps::Base(NullCheck(self)), TipSteps::kTextsD, 1);
    if (!TipSteps::Alive(self))
        return;
    // The label is read from the popup only after the liveness test above, because filling the
    // texts may have destroyed it.
    if (Skarrow_UILabel_t* label = TipSteps::Base(self)->label8; TipSteps::Alive(label))
    {
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(label);
        Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
        // Only the height changes: a label at (12, -40, 3) ends at (12, 0.5, 3). The value is
        // absolute, so showing the popup again does not move the label further.
        position.y = 0.5f;
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    }
    // The three pointers are copied into the list before the first one is disabled, so no later
    // round reads a field of the popup. The popup is still tested in each round, and the rest stay
    // enabled once it is gone.
    for (VexelEngine_Behaviour_t* extra : {self->extra1, self->extra2, self->extra3})
        if (TipSteps::Alive(self) && TipSteps::Alive(extra))
            VexelEngine_Behaviour_set_enabled_Wrapper(extra, false, nullptr);
}

// Uses nothing of the popup. Changing the screen may destroy it, so both callers read the
// analytics name beforehand.
extern "C" void Skarrow_TipPopupD_MarkAnsweredAndLeave(Skarrow_TipPopupD_t*, const QorvMethod*)
{
    TipSteps::MarkAnswered();
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("MainScreen"), nullptr);
}

extern "C" void Skarrow_TipPopupD_OnAccept(Skarrow_TipPopupD_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TipPopupD_OnAccept);
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    QorvString* analyticsName = Skarrow_TipPopup_get_AnalyticsName(popup, nullptr);
    // The tip counts as answered before the log-in begins, so a failed or abandoned log-in does
    // not undo the mark.
    Skarrow_TipPopupD_MarkAnsweredAndLeave(self, nullptr);
    // Fetched only after the screen change, so the test applies to the controller as it is now.
    // Without a live controller or a social host the log-in is left out, but the tip is still
    // reported as accepted and closed.
    Skarrow_ScreenController_t* controller = TipSteps::Controller();
    if (controller != nullptr && Skarrow_SocialManager_get_HostExists(nullptr))
    {
        auto* callback = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
        // The delegate is bound to the controller and not to the popup: the popup closes below,
        // and the log-in's answer may come later.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), reinterpret_cast<QorvObject*>(controller),
                                         QORV_METHOD("Skarrow.ScreenController::OnTipLoginResult"));
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr); TipSteps::Alive(social))
            Skarrow_SocialManager_StartFacebookLogin(social, callback, nullptr);
    }
    TipSteps::ReportAndClose(popup, analyticsName, true);
}

extern "C" void Skarrow_TipPopupD_OnDecline(Skarrow_TipPopupD_t* self, const QorvMethod*)
{
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    QorvString* analyticsName = Skarrow_TipPopup_get_AnalyticsName(popup, nullptr);
    // Declining leaves the same mark and goes to the same screen as accepting; only the log-in is
    // missing.
    Skarrow_TipPopupD_MarkAnsweredAndLeave(self, nullptr);
    TipSteps::ReportAndClose(popup, analyticsName, false);
}

// --- TipPopupE: the hoverboard gift ---

extern "C" void Skarrow_TipPopupE_ctor(Skarrow_TipPopupE_t* self, const QorvMethod*)
{
    // Gives the field a string object before the base constructor runs. FillLabels replaces it
    // with the name of the chosen variant.
    NullCheck(self)->variantName = qorv::codegen::NewString("");
    Skarrow_TipPopup_ctor(TipSteps::Base(self), nullptr);
}

extern "C" int32_t Skarrow_TipPopupE_get_DisplayKind(Skarrow_TipPopupE_t*, const QorvMethod*)
{
    return 0;
}

extern "C" bool Skarrow_TipPopupE_UsesFirstTexts(const QorvMethod*)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // Without online settings the first texts are used. The null test must stay on the left so
    // that GetBool is not called without an object.
    return settings == nullptr ||
           Skarrow_OnlineSettings_GetBool(settings, qorv::codegen::NewString("tip_hoverboards_first_texts"), true,
                                          nullptr);
}

extern "C" void Skarrow_TipPopupE_FillLabels(Skarrow_TipPopupE_t* self, const QorvMethod*)
{
    NullCheck(self);
    const bool first = Skarrow_TipPopupE_UsesFirstTexts(nullptr);
    if (!TipSteps::Alive(self))
        return;
    // The choice is stored when the texts are set, and the buttons read it back later. The report
    // thus names the texts the player saw, even if the online setting changes while the popup is
    // open.
    self->variantName = qorv::codegen::NewString(first ? "Ride" : "Save");
    TipSteps::SetFixedTexts(TipSteps::Base(self), first ? TipSteps::kTextsE1 : TipSteps::kTextsE2, 1);
    // A popup destroyed during the first seven texts gets no tail either.
    if (TipSteps::Alive(self))
        TipSteps::SetFixedTexts(TipSteps::Base(self), TipSteps::kTextsETail, 8);
}

// Joins the fixed name and the stored variant: with "Ride" the event is "TipHoverboardsRide", 18
// UTF-16 units long. A null variant leaves just the fixed name.
extern "C" QorvString* Skarrow_TipPopupE_get_VariantEvent(Skarrow_TipPopupE_t* self, const QorvMethod*)
{
    std::u16string name = u"TipHoverboards";
    if (NullCheck(self)->variantName != nullptr)
        name += qorv::codegen::StringView(self->variantName);
    return qorv::vm::String::NewUtf16(name.data(), int32_t(name.size()));
}

// Runs for both buttons, so declining still gives three consumables of type 1 and queues the
// hoverboard popup.
extern "C" void Skarrow_TipPopupE_Grant(Skarrow_TipPopupE_t*, const QorvMethod*)
{
    TipSteps::Grant(1, 3);
    TipSteps::QueuePopup("HoverboardPopup");
}

extern "C" void Skarrow_TipPopupE_OnAccept(Skarrow_TipPopupE_t* self, const QorvMethod*)
{
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    // Built before the grant, because the variant is a field of the popup and queueing may destroy
    // it.
    QorvString* event = Skarrow_TipPopupE_get_VariantEvent(self, nullptr);
    Skarrow_TipPopupE_Grant(self, nullptr);
    TipSteps::ReportAndClose(popup, event, true);
}

extern "C" void Skarrow_TipPopupE_OnDecline(Skarrow_TipPopupE_t* self, const QorvMethod*)
{
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    QorvString* event = Skarrow_TipPopupE_get_VariantEvent(self, nullptr);
    Skarrow_TipPopupE_Grant(self, nullptr);
    TipSteps::ReportAndClose(popup, event, false);
}

// --- TipPopupF: the word streak tip ---

extern "C" void Skarrow_TipPopupF_ctor(Skarrow_TipPopupF_t* self, const QorvMethod*)
{
    Skarrow_TipPopup_ctor(TipSteps::Base(NullCheck(self)), nullptr);
}

extern "C" int32_t Skarrow_TipPopupF_get_DisplayKind(Skarrow_TipPopupF_t*, const QorvMethod*)
{
    return 7;
}

extern "C" void Skarrow_TipPopupF_FillLabels(Skarrow_TipPopupF_t* self, const QorvMethod*)
{
    TipSteps::SetFixedTexts(TipSteps::Base(NullCheck(self)), TipSteps::kTextsF, 1);
    // The table stops at label 9. Label 10 borrows the daily word tip's last text, so editing that
    // text changes both popups.
    if (TipSteps::Alive(self))
        TipSteps::SetFixed(TipSteps::Base(self), 10, TipSteps::kTextsC[9]);
}

extern "C" void Skarrow_TipPopupF_OnAccept(Skarrow_TipPopupF_t* self, const QorvMethod*)
{
    TipSteps::Popup* popup = TipSteps::Base(NullCheck(self));
    if (!TipSteps::Shown(popup))
        return;
    // The same order as in the daily word tip: name, queue, then report and close.
    QorvString* analyticsName = Skarrow_TipPopup_get_AnalyticsName(popup, nullptr);
    TipSteps::QueuePopup("WordHuntPopup");
    TipSteps::ReportAndClose(popup, analyticsName, true);
}

// --- ScreenController: the friends tip's log-in ---

extern "C" void Skarrow_ScreenController_OnTipLoginResult(Skarrow_ScreenController_t* self, bool success,
                                                         const QorvMethod*)
{
    // Success needs no message. The controller is tested because the answer may arrive after it
    // has been destroyed.
    if (success || !TipSteps::Alive(self))
        return;
    Skarrow_ScreenController_EnqueueMessage(
        self, reinterpret_cast<QorvObject*>(qorv::codegen::NewString("Could not connect. Please try again later.")),
        nullptr);
}
