// Skarrow.SocialConnectPanel, SocialInviteButton, SocialConnectButton, SocialLogoutButton and
// RewardOfferButton (SocialConnectPanel.decl). Main thread only.
//
// The social manager's log-in, its events, the screen controller and the offers may run script
// code that drops the panel or a button: each looks itself up again before touching its objects.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RewardOfferButton.h"
#include "Skarrow/RewardOffers.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialConnectButton.h"
#include "Skarrow/SocialConnectPanel.h"
#include "Skarrow/SocialInviteButton.h"
#include "Skarrow/SocialLogoutButton.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/SocialConnectPanel.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using Panel = Skarrow_SocialConnectPanel_t;

namespace SkarrowSocialConnect
{
// The panel's constants (its declaration).
constexpr int32_t kResultPopupKind = 14;
// Used by ShowState for states other than the four variants: offer, connecting and connected.
constexpr int32_t kOtherScheme = 13;
constexpr int32_t kVariantScheme = 2;
// Replaces kVariantScheme for the fourth variant unless the panel was set up with keepScheme.
constexpr int32_t kVariant4Scheme = 1;
// Only fills the placeholder of text 924; nothing in the panel's code pays it out.
constexpr int32_t kRewardAmount = 5000;
// Seconds between a failed connection and the return of the offer, counted down in Update.
constexpr float kRetryDelay = 2.0f;
// The social manager's log-in states the panel follows.
constexpr int32_t kLoginFailed = 1;
// RefreshFromLoginState acts on this value and on kLoginFailed; other values leave the panel as it
// is.
constexpr int32_t kLoggingIn = 2;
// Shares popup kind 14 with the connection results, which use 0 for failure and 1 for success, so
// it must differ from both.
constexpr int32_t kLogoutPopupValue = 2;
// SendMessage finds its receiver by this name, so it must match the receiving method exactly; a
// mismatch stays silent because the senders do not require a receiver.
constexpr char kRefreshMessage[] = "Refresh";
constexpr char kExtraMessage[] = "SetExtra";
// The log-out button's palette colours.
constexpr int32_t kEnabledColour = 70;
// An index for PaletteColour, like the one above, not a colour value.
constexpr int32_t kDisabledColour = 73;

// Skips labels that are unset or destroyed, so a panel may leave out labels its layout does not
// use.
void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// The string table is read only when the label is alive.
void SetLabel(Skarrow_UILabel_t* label, int32_t text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(text, nullptr), nullptr);
}

// The text with the amount in place of its one placeholder ("{0}").
QorvString* WithAmount(int32_t text, int32_t amount)
{
    QorvString* format = Skarrow_Strings_Get(text, nullptr);
    // A missing text stays null and is not turned into an empty string.
    if (format == nullptr)
        return nullptr;
    // The edit is made on a copy, so the string from the table keeps its placeholder for the next
    // call.
    std::u16string out(qorv::codegen::StringView(format));
    const std::u16string placeholder = u"{0}";
    const std::string digits = std::to_string(amount);
    // Only the first placeholder is replaced, and a text without one passes unchanged. With 5000,
    // "Get {0}!" has its three characters at position 4 replaced by four digits and becomes "Get
    // 5000!". The digits are plain ASCII, so widening them one by one gives valid UTF-16.
    if (const size_t at = out.find(placeholder); at != std::u16string::npos)
        out.replace(at, placeholder.size(), std::u16string(digits.begin(), digits.end()));
    return qorv::vm::String::NewUtf16(out.data(), static_cast<int32_t>(out.size()));
}

void SetActiveIfExists(VexelEngine_GameObject_t* go, bool active)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// False also when the object itself is active but a parent is not.
bool ActiveInHierarchy(VexelEngine_GameObject_t* go)
{
    return Alive(go) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}

bool IsVariant(Panel* self, VexelEngine_GameObject_t* state)
{
    return state == self->variant1State || state == self->variant2State || state == self->variant3State ||
           state == self->variant4State;
}

// The social manager when one lives (without making one).
Skarrow_SocialManager_t* LiveSocial()
{
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return nullptr;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return Alive(social) ? social : nullptr;
}

// Shows the state first and sets the flag second. Activating objects can run script code that
// drops the panel, so self is tested in between.
void ShowAndSetShown(Panel* self, VexelEngine_GameObject_t* state, bool shown)
{
    Skarrow_SocialConnectPanel_ShowState(self, state, nullptr);
    if (Alive(self))
        Skarrow_SocialConnectPanel_SetShown(self, shown, nullptr);
}

ColorRGBAf PaletteColour(int32_t index)
{
    // Scales bytes to the range 0 to 1, so 255 becomes 1 and 128 becomes about 0.502.
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
} // namespace SkarrowSocialConnect

// --- SocialConnectPanel ----------------------------------------------------------------------------

extern "C" void Skarrow_SocialConnectPanel_ctor(Panel* self, const QorvMethod*)
{
    // Negative means that no retry is pending. Starting from 0 would make the first Update bring
    // up the offer.
    NullCheck(self)->retryWait = -1.0f;
}

// Stores the choices first, because SetTexts and get_ChosenVariant read them from the panel and
// not from parameters. It then sets the texts, shows either the offer or the chosen variant, and
// lets the connect button be clicked.
extern "C" void Skarrow_SocialConnectPanel_Setup(Panel* self, bool offer, bool alternative, bool c, bool d, bool e,
                                                  bool f, bool keepScheme, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_Setup);
    NullCheck(self)->alternative = alternative;
    self->keepScheme = keepScheme;
    // Needs c without d: c and d both true give false.
    self->special = c && !d;
    // Without alternative, e has no effect.
    self->variant4 = e && alternative;
    // SetTexts ends by showing a state that fits a failed or running log-in. The ShowState and
    // SetShown calls below come later, so they decide what is visible when Setup returns.
    Skarrow_SocialConnectPanel_SetTexts(self, f, nullptr);
    if (!Alive(self))
        return;
    Skarrow_SocialConnectPanel_ShowState(
        self, offer ? self->offerState : Skarrow_SocialConnectPanel_get_ChosenVariant(self, nullptr), nullptr);
    if (Alive(self))
        Skarrow_SocialConnectPanel_SetShown(self, true, nullptr);
}

// The first match wins: variant4, then special, then alternative. With variant4 and special both
// true the result is variant4State, and with none of the three set it is variant1State.
extern "C" VexelEngine_GameObject_t* Skarrow_SocialConnectPanel_get_ChosenVariant(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->variant4)
        return self->variant4State;
    if (self->special)
        return self->variant3State;
    return self->alternative ? self->variant2State : self->variant1State;
}

// Fills the labels for the stored choices, subscribes to the social manager and then matches the
// panel to the log-in state. It relies on special and alternative having been set before, as Setup
// does. The parameter f affects only the alternative text and the label's offset.
extern "C" void Skarrow_SocialConnectPanel_SetTexts(Panel* self, bool f, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_SetTexts);
    using namespace SkarrowSocialConnect;
    NullCheck(self);
    SetLabel(self->titleLabel, 916);
    SetLabel(self->listLabel1, 918);
    SetLabel(self->listLabel2, 919);
    SetLabel(self->listLabel3, 920);
    SetLabel(self->listLabel4, 921);
    if (self->special)
    {
        SetLabel(self->specialLabel1, 1008);
        SetLabel(self->specialLabel2, 1009);
    }
    else
    {
        if (self->alternative)
        {
            SetLabel(self->alternativeLabel1, 925);
            SetLabel(self->alternativeLabel2, f ? 1184 : 926);
        }
        else
        {
            SetLabel(self->rewardLabel1, 922);
            SetLabel(self->rewardLabel2, 923);
        }
        SetLabel(self->amountLabel, WithAmount(924, kRewardAmount));
        // Depends on the label being there and not on alternative, so the offset is also set for
        // the reward texts. Only the horizontal part varies: 30 with f, 13 without, while the
        // vertical part stays at -1.
        if (Alive(self->alternativeLabel1))
        {
            auto* anchor =
                SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(self->alternativeLabel1, QORV_CLASS("Skarrow.UIAnchor"));
            if (Alive(anchor))
                anchor->pixelOffset = f ? Vector2f(30.0f, -1.0f) : Vector2f(13.0f, -1.0f);
        }
    }
    // One subscription per panel: texts set again keep the handlers that are there.
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (!Alive(self))
        return;
    // Setting the texts again with the same manager skips this block. A different manager gets the
    // handlers, and the former one loses them first.
    if (social != nullptr && self->subscribed != social)
    {
        // Both handlers are made together, so testing one is enough. They are kept in fields
        // because removal has to name the same handlers that were added.
        if (self->connectedHandler == nullptr)
        {
            self->connectedHandler = SkarrowScreenHandlers::NewAction(
                QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.SocialConnectPanel::OnConnected"));
            self->stateHandler = SkarrowScreenHandlers::NewFlagAction(
                QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                QORV_METHOD("Skarrow.SocialConnectPanel::OnStateChanged"));
        }
        // The former manager may have been destroyed in the meantime; then there is nothing to
        // remove.
        if (Alive(self->subscribed))
        {
            Skarrow_SocialManager_remove_Connected(self->subscribed, self->connectedHandler, nullptr);
            Skarrow_SocialManager_remove_StateChanged(self->subscribed, self->stateHandler, nullptr);
        }
        Skarrow_SocialManager_add_Connected(social, self->connectedHandler, nullptr);
        Skarrow_SocialManager_add_StateChanged(social, self->stateHandler, nullptr);
        // OnDestroy uses this to find the manager it must unsubscribe from.
        self->subscribed = social;
    }
    // Catches a log-in that failed or began before the panel subscribed, for which no event would
    // come any more.
    Skarrow_SocialConnectPanel_RefreshFromLoginState(self, nullptr);
}

// Turns all state objects off and then the requested one on, so at most one of them is left active
// by this method. A state that is null or destroyed leaves them all off. The connect button's
// scheme follows from the state shown.
extern "C" void Skarrow_SocialConnectPanel_ShowState(Panel* self, VexelEngine_GameObject_t* state,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_ShowState);
    using namespace SkarrowSocialConnect;
    NullCheck(self);
    // The references are collected before the first deactivation, so the loop does not read the
    // panel, which a script may drop meanwhile. SetActiveIfExists tests each object just before it
    // is used.
    VexelEngine_GameObject_t* all[] = {self->connectingState, self->offerState,    self->connectedState,
                                       self->variant1State,   self->variant2State, self->variant3State,
                                       self->variant4State};
    // Activation may run script code: each object is looked at again through the panel.
    for (VexelEngine_GameObject_t* go : all)
        SetActiveIfExists(go, false);
    if (!Alive(self))
        return;
    SetActiveIfExists(state, true);
    if (!Alive(self) || !Alive(self->connectButton))
        return;
    if (IsVariant(self, state))
    {
        Skarrow_GameButton_SetScheme(self->connectButton, kVariantScheme, nullptr);
        // The fourth variant first gets scheme 2 like the other variants and then scheme 1 over
        // it. With keepScheme set it stays at 2.
        if (state == self->variant4State && !self->keepScheme && Alive(self) && Alive(self->connectButton))
            Skarrow_GameButton_SetScheme(self->connectButton, kVariant4Scheme, nullptr);
    }
    else
        Skarrow_GameButton_SetScheme(self->connectButton, kOtherScheme, nullptr);
}

// Stores whether the panel takes clicks and enables or disables the connect button to match.
// OnConnectClicked and OnStateChanged both return early while the flag is false.
extern "C" void Skarrow_SocialConnectPanel_SetShown(Panel* self, bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_SetShown);
    NullCheck(self)->shown = flag;
    // The flag is already stored at this point, so a missing object keeps only the button from
    // changing. If variant3State is gone, for example, clicks still follow the new flag while the
    // button keeps its earlier look.
    if (!Alive(self->connectButton) || !Alive(self->variant1State) || !Alive(self->variant2State) ||
        !Alive(self->variant3State) || !Alive(self->variant4State) || !Alive(self->connectedState))
        return;
    if (flag)
        Skarrow_GameButton_EnableButton(self->connectButton, nullptr);
    else
        Skarrow_GameButton_DisableButton(self->connectButton, nullptr);
}

// Translates the manager's log-in state into a panel state: a failed one brings back the offer
// with clicks allowed, and a running one shows the connecting state with clicks blocked.
extern "C" void Skarrow_SocialConnectPanel_RefreshFromLoginState(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_RefreshFromLoginState);
    using namespace SkarrowSocialConnect;
    NullCheck(self);
    Skarrow_SocialManager_t* social = LiveSocial();
    // No live manager counts as 0, which matches neither case below, so the panel is left
    // unchanged.
    const int32_t state = social != nullptr ? Skarrow_SocialManager_get_FacebookLoginState(social, nullptr) : 0;
    if (state == kLoginFailed)
        ShowAndSetShown(self, self->offerState, true);
    else if (state == kLoggingIn)
        ShowAndSetShown(self, self->connectingState, false);
}

// Starts the log-in. Showing the connecting state sets the flag to false, so a second click while
// the log-in runs ends at the first test.
extern "C" void Skarrow_SocialConnectPanel_OnConnectClicked(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_OnConnectClicked);
    if (!NullCheck(self)->shown)
        return;
    // Comes before the log-in starts, so if the result is reported from within that call, its
    // changes are not overwritten afterwards.
    SkarrowSocialConnect::ShowAndSetShown(self, self->connectingState, false);
    if (!Alive(self))
        return;
    // Made once and reused for later attempts.
    if (self->resultHandler == nullptr)
        self->resultHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.SocialConnectPanel::OnConnectResult"));
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // A refused connection (the age gate, or one already under way) reports no result: the offer
    // comes back at once instead of leaving the panel hidden for good.
    if (social != nullptr && Skarrow_SocialManager_StartFacebookLogin(social, self->resultHandler, nullptr))
        return;
    if (Alive(self))
        SkarrowSocialConnect::ShowAndSetShown(self, self->offerState, true);
}

// Receives the outcome of the log-in begun by OnConnectClicked. The panel may have been destroyed
// while it ran; then nothing is done and no popup is queued.
extern "C" void Skarrow_SocialConnectPanel_OnConnectResult(Panel* self, bool success, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_OnConnectResult);
    if (!Alive(self))
        return;
    // Success reports the action as done and blocks further clicks. Failure changes no state
    // object yet: it sets the countdown to 2 seconds, and Update brings the offer back when that
    // has run out.
    if (success)
    {
        if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
            Skarrow_ScreenController_ReportActionDone(controller, true, nullptr);
        if (Alive(self))
            Skarrow_SocialConnectPanel_SetShown(self, false, nullptr);
    }
    else
        self->retryWait = SkarrowSocialConnect::kRetryDelay;
    // Takes no panel, so it may run even if the report above has dropped self.
    Skarrow_SocialConnectPanel_QueueResultPopup(success, nullptr);
}

// Queues one popup of kind 14 with value 1 for success or 0 for failure. Without a live controller
// the request is dropped, not kept for later.
extern "C" void Skarrow_SocialConnectPanel_QueueResultPopup(bool success, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_QueueResultPopup);
    Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController();
    if (controller == nullptr)
        return;
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    Skarrow_PopupRequest_ctor_Int32_Int32_Object(request, SkarrowSocialConnect::kResultPopupKind, success ? 1 : 0,
                                                 nullptr, nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
}

// Tests only the lowest bit: flags of 5 give true and flags of 4 give false. No live manager gives
// false.
extern "C" bool Skarrow_SocialConnectPanel_IsStatusFlagSet(const QorvMethod*)
{
    Skarrow_SocialManager_t* social = SkarrowSocialConnect::LiveSocial();
    return social != nullptr && (Skarrow_SocialManager_get_StatusFlags(social, nullptr) & 1) != 0;
}

// Handles the manager's Connected event. The connected state appears only if the session is really
// open and the status flag is clear; otherwise the panel stays as it is.
extern "C" void Skarrow_SocialConnectPanel_OnConnected(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_OnConnected);
    if (!Alive(self))
        return;
    Skarrow_SocialManager_t* social = SkarrowSocialConnect::LiveSocial();
    if (social == nullptr || !Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr) ||
        Skarrow_SocialConnectPanel_IsStatusFlagSet(nullptr))
        return;
    // Cancels a countdown left by an earlier failure; otherwise Update would soon replace the
    // connected state with the offer.
    self->retryWait = -1.0f;
    SkarrowSocialConnect::ShowAndSetShown(self, self->connectedState, false);
}

// Mirrors the event's value in the pressed look of the buttons, only while the panel takes clicks.
extern "C" void Skarrow_SocialConnectPanel_OnStateChanged(Panel* self, bool connected, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_OnStateChanged);
    if (!Alive(self) || !self->shown)
        return;
    if (Alive(self->connectButton))
        Skarrow_GameButton_SetPressed(self->connectButton, connected, nullptr);
    // Setting the first button may drop the panel, so it is tested again. The second button
    // follows only while the offer is visible, parents included.
    if (Alive(self) && Alive(self->secondButton) && SkarrowSocialConnect::ActiveInHierarchy(self->offerState))
        Skarrow_GameButton_SetPressed(self->secondButton, connected, nullptr);
}

// Runs the countdown started by a failed connection and then shows the offer again with clicks
// allowed.
extern "C" void Skarrow_SocialConnectPanel_Update(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_Update);
    if (NullCheck(self)->retryWait < 0.0f)
        return;
    self->retryWait -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // Zero counts as run out. From 2.0 with frames of 0.5 seconds the value goes 1.5, 1.0, 0.5,
    // 0.0, and the offer returns on the fourth frame.
    if (self->retryWait > 0.0f)
        return;
    // Back to the idle value before the offer is shown, so it happens once. A value left at
    // exactly 0 would pass the first test again on the next frame.
    self->retryWait = -1.0f;
    SkarrowSocialConnect::ShowAndSetShown(self, self->offerState, true);
}

// Takes both handlers off, so the manager's events no longer call into this panel. A result
// handler handed to a running log-in is not taken back here, which is why OnConnectResult tests
// self.
extern "C" void Skarrow_SocialConnectPanel_OnDestroy(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialConnectPanel_OnDestroy);
    NullCheck(self);
    if (Alive(self->subscribed))
    {
        Skarrow_SocialManager_remove_Connected(self->subscribed, self->connectedHandler, nullptr);
        Skarrow_SocialManager_remove_StateChanged(self->subscribed, self->stateHandler, nullptr);
    }
    // Lets a later SetTexts see that there is no subscription.
    self->subscribed = nullptr;
}

// --- SocialInviteButton ----------------------------------------------------------------------------

extern "C" void Skarrow_SocialInviteButton_ctor(Skarrow_SocialInviteButton_t*, const QorvMethod*) {}

// Invites friends when a session is open and otherwise starts a log-in. The invitation is not sent
// once that log-in succeeds; it takes another click.
extern "C" void Skarrow_SocialInviteButton_OnClick(Skarrow_SocialInviteButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialInviteButton_OnClick);
    NullCheck(self);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social == nullptr)
        return;
    if (Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
    {
        Skarrow_SocialManager_InviteFriends(social, nullptr);
        return;
    }
    if (self->resultHandler == nullptr)
        self->resultHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.SocialInviteButton::OnConnectResult"));
    Skarrow_SocialManager_StartFacebookLogin(social, self->resultHandler, nullptr);
}

// Passes success or failure on to the screen controller and does not use the button, so it still
// works if the button has gone by the time the result comes.
extern "C" void Skarrow_SocialInviteButton_OnConnectResult(Skarrow_SocialInviteButton_t*, bool success,
                                                           const QorvMethod*)
{
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
        Skarrow_ScreenController_ReportActionDone(controller, success, nullptr);
}

// --- SocialConnectButton ---------------------------------------------------------------------------

extern "C" void Skarrow_SocialConnectButton_ctor(Skarrow_SocialConnectButton_t*, const QorvMethod*) {}

// Starts a log-in without a result handler. The true reported to the controller means that the
// log-in was accepted, not that it has finished; a refused one reports nothing.
extern "C" void Skarrow_SocialConnectButton_OnClick(Skarrow_SocialConnectButton_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social == nullptr || !Skarrow_SocialManager_StartFacebookLogin(social, nullptr, nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
        Skarrow_ScreenController_ReportActionDone(controller, true, nullptr);
}

// --- SocialLogoutButton ----------------------------------------------------------------------------

extern "C" void Skarrow_SocialLogoutButton_ctor(Skarrow_SocialLogoutButton_t*, const QorvMethod*) {}

extern "C" void Skarrow_SocialLogoutButton_RefreshSocialLists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogoutButton_RefreshSocialLists);
    // The open leaderboard, when there is one, reloads (without the error of a missing one).
    Skarrow_SocialFriendsScreen_t* board =
        Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"))->instance;
    // A leaderboard that was never opened or has been destroyed is passed over. The message is
    // sent without requiring a receiver, so a board that has no such method causes no error.
    if (Alive(board))
        VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions(
            reinterpret_cast<VexelEngine_Component_t*>(board),
            qorv::codegen::NewString(SkarrowSocialConnect::kRefreshMessage),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

// Logs out first, so the leaderboard, the popup, the tournament service and the refreshed object
// are dealt with after that request. Each step depends only on its own object: without a live
// manager, for instance, the lists are still refreshed and the popup is still queued.
extern "C" void Skarrow_SocialLogoutButton_OnClick(Skarrow_SocialLogoutButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogoutButton_OnClick);
    using namespace SkarrowSocialConnect;
    NullCheck(self);
    if (Skarrow_SocialManager_t* social = LiveSocial())
        Skarrow_SocialManager_LogOutFacebook(social, nullptr);
    Skarrow_SocialLogoutButton_RefreshSocialLists(nullptr);
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
    {
        auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
        Skarrow_PopupRequest_ctor_Int32_Int32_Object(request, kResultPopupKind, kLogoutPopupValue, nullptr, nullptr);
        Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
    }
    if (Skarrow_TournamentService_t* competition = Skarrow_TournamentServiceHolder_get_Instance(nullptr))
        Skarrow_TournamentService_RequestRefresh(competition, nullptr);
    // The steps above can run script code that drops the button, so self is tested before its
    // field is read.
    if (Alive(self) && Alive(self->refreshed))
        VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions(
            self->refreshed, qorv::codegen::NewString(kRefreshMessage), VexelEngine_SendMessageOptions_DontRequireReceiver,
            nullptr);
}

namespace SkarrowSocialConnect
{
// Shared by ShowEnabled and ShowDisabled so that texts, marker, colour and collider change
// together. Enabled shows texts 802 and 803 with the marker; disabled leaves the first label
// empty, shows text 801 in the second and hides the marker.
void ApplyLogoutLook(Skarrow_SocialLogoutButton_t* self, bool enabled, QorvClass* colliderClass)
{
    if (enabled)
    {
        SetLabel(self->firstLabel, 802);
        SetLabel(self->secondLabel, 803);
    }
    else
    {
        SetLabel(self->firstLabel, qorv::codegen::NewString(""));
        SetLabel(self->secondLabel, 801);
    }
    SetActiveIfExists(self->marker, enabled);
    // Switching the marker can run script code, so the button is looked at again before its other
    // parts are used.
    if (!Alive(self))
        return;
    if (!enabled && Alive(self->button))
        Skarrow_GameButton_DisableButton(self->button, nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->buttonWidget))
        Skarrow_UIWidget_set_color(self->buttonWidget, PaletteColour(enabled ? kEnabledColour : kDisabledColour),
                                   nullptr);
    // The collider is switched off and not destroyed, so ShowEnabled can switch the same one on
    // again.
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, colliderClass);
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, enabled, nullptr);
}
} // namespace SkarrowSocialConnect

// Can be called repeatedly: the look is set outright and does not depend on the previous one.
extern "C" void Skarrow_SocialLogoutButton_ShowDisabled(Skarrow_SocialLogoutButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogoutButton_ShowDisabled);
    SkarrowSocialConnect::ApplyLogoutLook(NullCheck(self), false, QORV_CLASS("VexelEngine.Collider"));
}

extern "C" void Skarrow_SocialLogoutButton_ShowEnabled(Skarrow_SocialLogoutButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogoutButton_ShowEnabled);
    SkarrowSocialConnect::ApplyLogoutLook(NullCheck(self), true, QORV_CLASS("VexelEngine.Collider"));
}

// --- RewardOfferButton -----------------------------------------------------------------------------

extern "C" void Skarrow_RewardOfferButton_ctor(Skarrow_RewardOfferButton_t*, const QorvMethod*) {}

// Stores what a click will need and sets the two texts. The index is accepted unchecked; OnClick
// tests it against the number of offers at that time.
extern "C" void Skarrow_RewardOfferButton_Setup(Skarrow_RewardOfferButton_t* self, int32_t index, QorvString* firstText,
                                                 QorvString* secondText, System_Action_t* callback, QorvObject* extra,
                                                 const QorvMethod*)
{
    NullCheck(self)->offerIndex = index;
    SkarrowSocialConnect::SetLabel(self->firstLabel, firstText);
    SkarrowSocialConnect::SetLabel(self->secondLabel, secondText);
    if (!Alive(self))
        return;
    self->callback = callback;
    // Sent last, so a receiver already finds the index, the texts and the callback in place. A
    // button without a method of this name simply ignores the extra object.
    VexelEngine_Component_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        qorv::codegen::NewString(SkarrowSocialConnect::kExtraMessage), extra,
        VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

// Runs the offer chosen in Setup and then the stored callback. An index that fits no offer is
// logged and ends the click, so the callback does not run either.
extern "C" void Skarrow_RewardOfferButton_OnClick(Skarrow_RewardOfferButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOfferButton_OnClick);
    NullCheck(self);
    // Valid indexes run from 0 to the count minus one: with three offers 0, 1 and 2 pass, while -1
    // and 3 are logged.
    if (self->offerIndex < 0 || self->offerIndex >= Skarrow_RewardOffers_get_Count(nullptr))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                ("RewardOfferButton: there is no offer " + std::to_string(self->offerIndex)).c_str())),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // The callback is read before the offer runs: the offer may drop the button.
    System_Action_t* callback = self->callback;
    Skarrow_RewardOffers_Activate(self->offerIndex, nullptr);
    // Uses the local copy, so nothing is read from the button after the offer has run.
    SkarrowCallbacks::SafeInvoke<void>(callback);
}
