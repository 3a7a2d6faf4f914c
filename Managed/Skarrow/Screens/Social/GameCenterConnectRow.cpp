// Skarrow.GameCenterConnectRow and GameCenterConnectPopup (GameCenterConnectRow.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameCenterConnectPopup.h"
#include "Skarrow/GameCenterConnectRow.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/GameCenterConnectRow.usages.h"

using qorv::codegen::NullCheck;
using GcRow = Skarrow_GameCenterConnectRow_t;

namespace SkarrowGameCenterRow
{
// GameCenterConnectRow.RewardCoins and ConnectedDelay; the Game Center service's states.
constexpr int32_t kRewardCoins = 250;
// In seconds, as Update takes the frame's delta time off it.
constexpr float kConnectedDelay = 2.0f;
// Zero is also what get_GameCenterState reports without a service, so a missing service looks like
// an idle one and the row makes its offer.
constexpr int32_t kStateIdle = 0;
constexpr int32_t kStateSigningIn = 1;
constexpr int32_t kStateLoading = 2;
constexpr int32_t kOfferScheme = 2;
constexpr int32_t kOtherScheme = 13;
constexpr char kPopupName[] = "GameCenterConnectPopup";

// A label that isn't wired up or is already destroyed is skipped, so layouts may leave some of
// them out.
void SetLabel(Skarrow_UILabel_t* label, int32_t text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(text, nullptr), nullptr);
}

// The text with the reward in place of its one placeholder ("{0}").
QorvString* WithReward(int32_t text)
{
    QorvString* format = Skarrow_Strings_Get(text, nullptr);
    // Without a text there is nothing to fill in, and a string view of null must not be made.
    if (format == nullptr)
        return nullptr;
    std::u16string out(qorv::codegen::StringView(format));
    const std::u16string placeholder = u"{0}";
    const std::u16string amount = u"250";
    // Just the first "{0}" is replaced: "Get {0} coins" becomes "Get 250 coins". A text without
    // the placeholder passes through unchanged.
    if (const size_t at = out.find(placeholder); at != std::u16string::npos)
        out.replace(at, placeholder.size(), amount);
    return qorv::vm::String::NewUtf16(out.data(), static_cast<int32_t>(out.size()));
}

void SetActiveIfExists(VexelEngine_GameObject_t* go, bool active)
{
    if (SkarrowUI::Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// Asks for the state in the hierarchy, so an object that is switched on under an inactive parent
// counts as not active.
bool ActiveInHierarchy(VexelEngine_GameObject_t* go)
{
    return SkarrowUI::Alive(go) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}

// Compares references with the row's three offer objects; ShowState picks the button's scheme by
// the answer.
bool IsOffer(GcRow* self, VexelEngine_GameObject_t* state)
{
    return state == self->offerState || state == self->offerWithFlagState || state == self->thirdOfferState;
}
} // namespace SkarrowGameCenterRow

extern "C" void Skarrow_GameCenterConnectRow_ctor(GcRow* self, const QorvMethod*)
{
    // A negative wait means that no countdown runs. With the zero of a new object, the first
    // Update would count as an elapsed wait and show the connected state.
    NullCheck(self)->connectedWait = -1.0f;
}

// Stores the two flags first, because both SetTexts and get_ChosenOffer read them; in another
// order the row would show the wording of the last set-up. The third wording is taken for b
// without c, and it wins over connectFlag.
extern "C" void Skarrow_GameCenterConnectRow_Setup(GcRow* self, bool connected, bool connectFlag, bool b, bool c,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_Setup);
    NullCheck(self)->connectFlag = connectFlag;
    self->thirdWording = b && !c;
    Skarrow_GameCenterConnectRow_SetTexts(self, nullptr);
    Skarrow_GameCenterConnectRow_ShowState(
        self, connected ? self->connectedState : Skarrow_GameCenterConnectRow_get_ChosenOffer(self, nullptr), nullptr);
    // Comes last and makes the row answer presses and clicks, in the connected state as well as in
    // an offer.
    Skarrow_GameCenterConnectRow_SetShown(self, true, nullptr);
}

// Fills the labels of the offer that get_ChosenOffer will pick, so thirdWording and connectFlag
// have to be set before the call. The title, the four list labels and the reward don't depend on
// the wording.
extern "C" void Skarrow_GameCenterConnectRow_SetTexts(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_SetTexts);
    using SkarrowGameCenterRow::SetLabel;
    NullCheck(self);
    SetLabel(self->titleLabel, 916);
    SetLabel(self->listLabel1, 918);
    SetLabel(self->listLabel2, 919);
    SetLabel(self->listLabel3, 920);
    SetLabel(self->listLabel4, 921);
    // The same precedence as in get_ChosenOffer: thirdWording, then connectFlag, then the plain
    // offer. If the two methods disagreed, the visible offer would have labels that weren't
    // filled.
    if (self->thirdWording)
    {
        SetLabel(self->thirdLabel1, 1008);
        SetLabel(self->thirdLabel2, 1009);
    }
    else if (self->connectFlag)
    {
        SetLabel(self->flagLabel1, 927);
        SetLabel(self->flagLabel2, 928);
        SetLabel(self->offerLabel1, 927);
    }
    else
    {
        SetLabel(self->offerLabel1, 922);
        SetLabel(self->offerLabel2, 923);
    }
    if (SkarrowUI::Alive(self->rewardLabel))
        Skarrow_UILabel_set_text(self->rewardLabel, SkarrowGameCenterRow::WithReward(924), nullptr);
}

// With both thirdWording and connectFlag set, the third offer is the answer; connectFlag counts
// only without thirdWording.
extern "C" VexelEngine_GameObject_t* Skarrow_GameCenterConnectRow_get_ChosenOffer(GcRow* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->thirdWording)
        return self->thirdOfferState;
    return self->connectFlag ? self->offerWithFlagState : self->offerState;
}

// Switches the row to one of its state objects: all six go off, the wanted one goes on, and the
// button takes the scheme that fits. It doesn't decide whether the row takes input; callers follow
// it with SetShown.
extern "C" void Skarrow_GameCenterConnectRow_ShowState(GcRow* self, VexelEngine_GameObject_t* state, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_ShowState);
    using namespace SkarrowGameCenterRow;
    NullCheck(self);
    VexelEngine_GameObject_t* all[] = {self->waitingState,   self->justConnectedState, self->connectedState,
                                       self->offerState,     self->offerWithFlagState, self->thirdOfferState};
    // Activation may run script code: each object is looked at again through the row.
    for (VexelEngine_GameObject_t* go : all)
        SetActiveIfExists(go, false);
    // Switching objects off may have destroyed the row or the wanted state. In that case the
    // method ends with the states off and the button's scheme untouched.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(state))
        return;
    VexelEngine_GameObject_SetActive_Wrapper(state, true, nullptr);
    // Checked once more, since switching the state on may run script code too. The three offers
    // share one scheme; the waiting and the two connected states get the other.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->button))
        Skarrow_GameButton_SetScheme(self->button, IsOffer(self, state) ? kOfferScheme : kOtherScheme, nullptr);
}

// Decides whether the row reacts to input, not whether it can be seen: OnPress and OnClick return
// at once while shown is false.
extern "C" void Skarrow_GameCenterConnectRow_SetShown(GcRow* self, bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_SetShown);
    NullCheck(self)->shown = flag;
    using SkarrowUI::Alive;
    // The flag above is stored in any case, but the button is left as it is unless the button, the
    // waiting state and the three offers all exist. The two connected states aren't looked at
    // here.
    if (!Alive(self->button) || !Alive(self->waitingState) || !Alive(self->offerState) ||
        !Alive(self->offerWithFlagState) || !Alive(self->thirdOfferState))
        return;
    if (flag)
        Skarrow_GameButton_EnableButton(self->button, nullptr);
    else
        Skarrow_GameButton_DisableButton(self->button, nullptr);
}

// Asks whether the service exists before it asks for the instance. A missing service and a null
// instance both give 0, the idle state.
extern "C" int32_t Skarrow_GameCenterConnectRow_get_GameCenterState(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_get_GameCenterState);
    if (!Skarrow_GameCenterFriendsService_get_Exists(nullptr))
        return 0;
    Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr);
    return service != nullptr ? Skarrow_GameCenterFriendsService_get_State(service, nullptr) : 0;
}

// Tests the bit of value 2 in the status flags: flags of 3 give true, flags of 1 give false.
// Without a social manager the answer is false.
extern "C" bool Skarrow_GameCenterConnectRow_IsGameCenterStatusSet(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_IsGameCenterStatusSet);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr && (Skarrow_SocialManager_get_StatusFlags(social, nullptr) & 2) != 0;
}

// Subscribes the row for as long as it is enabled and then brings it up to date. OnDisable is its
// counterpart.
extern "C" void Skarrow_GameCenterConnectRow_OnEnable(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnEnable);
    NullCheck(self);
    // Both handlers are made together on the first enabling and then kept, so that OnDisable takes
    // off the same objects that were added here. The one null check covers the pair.
    if (self->socialHandler == nullptr)
    {
        self->socialHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.GameCenterConnectRow::OnSocialStateChanged"));
        self->serviceHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.GameCenterConnectRow::OnGameCenterStateChanged"));
    }
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
        Skarrow_SocialManager_add_StateChanged(social, self->socialHandler, nullptr);
    // Subscribes only to a service that is already there, and serviceSubscribed records it for
    // OnDisable. A service that appears later is picked up at the next enabling.
    if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
    {
        Skarrow_GameCenterFriendsService_add_StateChanged(Skarrow_GameCenterFriendsService_get_Instance(nullptr),
                                                          self->serviceHandler, nullptr);
        self->serviceSubscribed = true;
    }
    // Called by hand, because the service may have changed its state while the row was disabled
    // and not listening.
    Skarrow_GameCenterConnectRow_OnGameCenterStateChanged(self, nullptr);
}

extern "C" void Skarrow_GameCenterConnectRow_OnDisable(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnDisable);
    NullCheck(self);
    // Asks for the host first, as the row can be disabled while the scene or the application is
    // being torn down and the manager has already gone.
    if (Skarrow_SocialManager_get_HostExists(nullptr))
        Skarrow_SocialManager_remove_StateChanged(Skarrow_SocialManager_get_Instance(nullptr), self->socialHandler,
                                                  nullptr);
    // Takes the handler off only if OnEnable put it on and the service still exists.
    if (self->serviceSubscribed && Skarrow_GameCenterFriendsService_get_Exists(nullptr))
        Skarrow_GameCenterFriendsService_remove_StateChanged(Skarrow_GameCenterFriendsService_get_Instance(nullptr),
                                                             self->serviceHandler, nullptr);
    // Cleared even when the service has gone, so the next OnEnable starts afresh.
    self->serviceSubscribed = false;
}

// Brings the row in line with the service: idle shows the chosen offer and takes clicks; signing
// in and loading show the waiting state and don't. A state outside those three leaves the row as
// it is. The state is read here, so the call needs no argument and OnEnable can use it too.
extern "C" void Skarrow_GameCenterConnectRow_OnGameCenterStateChanged(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnGameCenterStateChanged);
    using namespace SkarrowGameCenterRow;
    if (!SkarrowUI::Alive(self))
        return;
    const int32_t state = Skarrow_GameCenterConnectRow_get_GameCenterState(nullptr);
    if (state == kStateIdle)
    {
        Skarrow_GameCenterConnectRow_ShowState(self, Skarrow_GameCenterConnectRow_get_ChosenOffer(self, nullptr), nullptr);
        // The row is looked at again, because ShowState switches objects and that may have
        // destroyed it.
        if (SkarrowUI::Alive(self))
            Skarrow_GameCenterConnectRow_SetShown(self, true, nullptr);
    }
    else if (state == kStateSigningIn || state == kStateLoading)
    {
        Skarrow_GameCenterConnectRow_ShowState(self, self->waitingState, nullptr);
        if (SkarrowUI::Alive(self))
            Skarrow_GameCenterConnectRow_SetShown(self, false, nullptr);
    }
}

// Ignores the flag it is handed and reads the manager instead. The just-connected state appears
// when the player is logged in to Game Center while the status bit isn't set; with the bit set,
// nothing changes.
extern "C" void Skarrow_GameCenterConnectRow_OnSocialStateChanged(GcRow* self, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnSocialStateChanged);
    if (!SkarrowUI::Alive(self) || !Skarrow_SocialManager_get_HostExists(nullptr))
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (!Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr) ||
        Skarrow_GameCenterConnectRow_IsGameCenterStatusSet(nullptr))
        return;
    // Stops a countdown that OnClick may have started; otherwise Update would soon replace the
    // just-connected state with the connected one.
    self->connectedWait = -1.0f;
    Skarrow_GameCenterConnectRow_ShowState(self, self->justConnectedState, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_GameCenterConnectRow_SetShown(self, false, nullptr);
}

// Passes the press on to the row's button so that it looks pressed, and to the second button as
// well while the connected state is visible.
extern "C" void Skarrow_GameCenterConnectRow_OnPress(GcRow* self, bool pressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnPress);
    if (!NullCheck(self)->shown)
        return;
    if (SkarrowUI::Alive(self->button))
        Skarrow_GameButton_SetPressed(self->button, pressed, nullptr);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->secondButton) &&
        SkarrowGameCenterRow::ActiveInHierarchy(self->connectedState))
        Skarrow_GameButton_SetPressed(self->secondButton, pressed, nullptr);
}

// Takes one of three ways. A player who is logged in sees the waiting state for two seconds, after
// which Update shows the connected one. Otherwise a pending authentication view is shown, and if
// there is none, a native popup with texts 707 to 709 comes up.
extern "C" void Skarrow_GameCenterConnectRow_OnClick(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_OnClick);
    if (!NullCheck(self)->shown)
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social != nullptr && Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr))
    {
        Skarrow_GameCenterConnectRow_ShowState(self, self->waitingState, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        // Input goes off for the length of the wait, so a second click can't start the countdown
        // again.
        Skarrow_GameCenterConnectRow_SetShown(self, false, nullptr);
        // Starts the countdown that Update runs down; it is set after ShowState, once the row is
        // known to exist still.
        self->connectedWait = SkarrowGameCenterRow::kConnectedDelay;
    }
    else if (Skarrow_GameCenterPlugin_IsAuthenticationViewPending(nullptr))
        Skarrow_GameCenterPlugin_ShowAuthenticationView(nullptr);
    else
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
            Skarrow_Strings_Get(707, nullptr), Skarrow_Strings_Get(708, nullptr), Skarrow_Strings_Get(709, nullptr),
            nullptr, nullptr);
}

// Runs the countdown set by OnClick. With frames of 0.5 seconds the wait goes 2.0, 1.5, 1.0, 0.5,
// 0.0, and the fourth frame shows the connected state, because zero counts as elapsed.
extern "C" void Skarrow_GameCenterConnectRow_Update(GcRow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectRow_Update);
    if (NullCheck(self)->connectedWait < 0.0f)
        return;
    self->connectedWait -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (self->connectedWait > 0.0f)
        return;
    // Back to the idle value before the state changes, so the switch happens once per click and
    // not again on the next frame.
    self->connectedWait = -1.0f;
    Skarrow_GameCenterConnectRow_ShowState(self, self->connectedState, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_GameCenterConnectRow_SetShown(self, true, nullptr);
}

// --- GameCenterConnectPopup ------------------------------------------------------------------------

extern "C" void Skarrow_GameCenterConnectPopup_ctor(Skarrow_GameCenterConnectPopup_t*, const QorvMethod*) {}

// The base screen's set-up runs first, and the popup is checked afterwards in case that destroyed
// it. Then the title and the reward text are filled; a missing label is skipped.
extern "C" void Skarrow_GameCenterConnectPopup_Setup(Skarrow_GameCenterConnectPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    SkarrowGameCenterRow::SetLabel(self->titleLabel, 3);
    if (SkarrowUI::Alive(self->rewardLabel))
        Skarrow_UILabel_set_text(self->rewardLabel, SkarrowGameCenterRow::WithReward(4), nullptr);
}

// Acts only while this popup is the current one, so a click that arrives when another popup is on
// top, or none, closes nothing.
extern "C" void Skarrow_GameCenterConnectPopup_OnCloseClicked(Skarrow_GameCenterConnectPopup_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterConnectPopup_OnCloseClicked);
    NullCheck(self);
    QorvString* current = Skarrow_ScreenController_get_CurrentPopupName(nullptr);
    // The name is tested for null before the view is made of it, and the existence of the
    // controller before its instance is asked for.
    if (current == nullptr || qorv::codegen::StringView(current) != std::u16string_view(u"GameCenterConnectPopup") ||
        !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (SkarrowUI::Alive(controller))
        Skarrow_ScreenController_ClosePopupsUntil(controller, reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName,
                                                  nullptr);
}
