// Skarrow.ContinueOffer, the continue popup with its parts, and the play action (ContinueOffer.decl).
// Every step that calls out (the screen controller's closes and shows, the revive, the store, the
// analytics and the missions) may run script code; objects are compared with the engine's null
// after them and the statics read again.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ContinueCountdown.h"
#include "Skarrow/ContinueCountdownBar.h"
#include "Skarrow/ContinueDeclineButton.h"
#include "Skarrow/ContinueOffer.h"
#include "Skarrow/ContinuePopup.h"
#include "Skarrow/ContinuePriceLabel.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PlayScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ReviveSequence.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ContinueOffer.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowContinueOffer
{
// Runs the offer to continue a lost run for keys, from the popup and its countdown to payment,
// refusal or timeout. The price and the awaitingPurchase flag are static state shared by the
// functions here. With enough keys PayWithKeys charges and revives at once; with too few it sets
// the flag and opens the store, and the purchase callbacks later finish or end the run. Each
// continue raises the price, while a refusal, a timeout or a new run puts it back to 1. The play
// action at the end starts the run and shows the HUD screen that the offer relies on.
constexpr char kPopupName[] = "ContinuePopup";
constexpr char kHudScreenName[] = "GameScreen";
constexpr char kPurchaseSource[] = "continue";
constexpr char kPaidEvent[] = "ContinuePaid";
constexpr char kPaidKey[] = "keys";
constexpr char kNoHudError[] = "ContinueOffer: the top screen is not the game HUD";
constexpr char kNoHudOnShowError[] = "ContinuePopup: shown while the top screen is not the game HUD";
constexpr int32_t kKeysCurrency = 6;
constexpr int32_t kSpentKeysGoal = 71;
constexpr int32_t kTitleText = 182;
constexpr float kCountdownSeconds = 3.0f;
// Below zero on purpose of the comparison in MoveNext: the bar is already empty at 0, and the
// popup stays for another 0.2 seconds of scaled time before the run ends.
constexpr float kCountdownEnd = -0.2f;
// Compared with the time left, not the time passed: on a 3 second countdown the decline button
// starts to work after more than 1 second.
constexpr float kDeclineAfterLeft = 2.0f;

bool Alive(const void* target)
{
    return SkarrowUI::Alive(target);
}

QorvString* Text(const char* ascii)
{
    return qorv::codegen::NewString(ascii);
}

// Compares character by character without building a managed string. The final length test rejects
// longer texts: "GameScreen2" matches all ten characters of "GameScreen" but has eleven. A null
// text matches nothing.
bool Is(QorvString* text, const char* ascii)
{
    if (text == nullptr)
        return false;
    const std::u16string_view view = qorv::codegen::StringView(text);
    size_t i = 0;
    for (; ascii[i] != 0; ++i)
        if (i >= view.size() || view[i] != char16_t(ascii[i]))
            return false;
    return i == view.size();
}

Skarrow_ContinueOffer_StaticFields* Statics(QorvClass* offerClass)
{
    return Skarrow_ContinueOffer_Statics(offerClass);
}

void LogError(const char* text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(text)), static_cast<VexelEngine_Object_t*>(context),
                          nullptr);
}

// Returns null both when no controller exists and when it has been destroyed, so callers need a
// single null test.
Skarrow_ScreenController_t* Controller()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? controller : nullptr;
}

// Accepts the null that Controller may return and answers false, which lets callers pass its
// result straight in.
bool HudOnTop(Skarrow_ScreenController_t* controller)
{
    return controller != nullptr && Is(Skarrow_ScreenController_get_TopScreen(controller, nullptr), kHudScreenName);
}

void ClosePopups()
{
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_ClosePopupsUntil(controller, Text(kPopupName), nullptr);
}

// Keeps two copies of one flag in step: the static one that the purchase callbacks test, and the
// session's one behind get_PurchaseOffered.
void SetOffered(QorvClass* offerClass, bool offered)
{
    Statics(offerClass)->awaitingPurchase = offered;
    Skarrow_GameSession_set_ContinuePurchaseOffered(offered, nullptr);
}

void Revive()
{
    Skarrow_ReviveSequence_t* revive = Skarrow_ReviveSequence_get_Instance(nullptr);
    if (Alive(revive))
        Skarrow_ReviveSequence_Revive(revive, nullptr);
}

void ReportSpentKeys(int32_t keys)
{
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    if (missions != nullptr)
        Skarrow_MissionManager_ReportProgress(missions, kSpentKeysGoal, keys, -1, nullptr);
}

void IgnoreNextTap()
{
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_InputManager(nullptr))
        return;
    Skarrow_InputManager_t* input = Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr);
    if (Alive(input))
        Skarrow_InputManager_set_SuppressNextTap(input, true, nullptr);
}
} // namespace SkarrowContinueOffer

namespace CO = SkarrowContinueOffer;

// --- ContinueOffer -----------------------------------------------------------------------------------

extern "C" int32_t Skarrow_ContinueOffer_get_Price(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_get_Price);
    return CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->price;
}

extern "C" bool Skarrow_ContinueOffer_get_AwaitingPurchase(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_get_AwaitingPurchase);
    return CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->awaitingPurchase;
}

extern "C" bool Skarrow_ContinueOffer_get_PurchaseOffered(const QorvMethod*)
{
    return Skarrow_GameSession_get_ContinuePurchaseOffered(nullptr);
}

// Changes only the session's copy. The purchase callbacks test the static awaitingPurchase, so
// this setter alone neither arms nor stops them; SetOffered writes both.
extern "C" void Skarrow_ContinueOffer_set_PurchaseOffered(bool value, const QorvMethod*)
{
    Skarrow_GameSession_set_ContinuePurchaseOffered(value, nullptr);
}

// Gives 1, 2, 4, 8 over repeated continues. A price below 1 becomes 1 instead of being doubled,
// since doubling 0 would leave the offer free for good.
extern "C" int32_t Skarrow_ContinueOffer_DoublePrice(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_DoublePrice);
    auto* statics = CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"));
    statics->price = statics->price < 1 ? 1 : statics->price * 2;
    return statics->price;
}

extern "C" void Skarrow_ContinueOffer_ResetPrice(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_ResetPrice);
    CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->price = 1;
}

extern "C" void Skarrow_ContinueOffer_ResetPriceForNewGame(const QorvMethod*)
{
    Skarrow_ContinueOffer_ResetPrice(nullptr);
}

// Returns the opposite of the profile's Key18. Without a profile the answer is false, the same as
// when Key18 is set.
extern "C" bool Skarrow_ContinueOffer_get_EndOfRunFlag(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr && !Skarrow_PlayerProfile_get_Key18(profile, nullptr);
}

extern "C" void Skarrow_ContinueOffer_SetSeenFlag(const QorvMethod*)
{
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_set_Key19(profile, true, nullptr);
}

// Works only while the game HUD is the top screen; otherwise it logs an error and leaves the
// visibility alone. HudOnTop is false for a null controller, so the GetScreen call below it has a
// controller to work with.
extern "C" void Skarrow_ContinueOffer_SetHudVisible(bool visible, const QorvMethod*)
{
    Skarrow_ScreenController_t* controller = CO::Controller();
    if (!CO::HudOnTop(controller))
    {
        CO::LogError(CO::kNoHudError, controller);
        return;
    }
    Skarrow_UIScreen_t* hud = Skarrow_ScreenController_GetScreen(controller, CO::Text(CO::kHudScreenName), nullptr);
    if (CO::Alive(hud))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(hud), visible, nullptr);
}

// Ends the run after a refusal, a timeout or a cancelled purchase. The revive sequence finishes
// the run when it exists; ending the session directly is the fallback, so the two are not both
// called.
extern "C" void Skarrow_ContinueOffer_EndRunDeclined(const QorvMethod*)
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Set before the run is ended, so that code run by FinishRun or EndRun already sees the
    // refusal.
    if (CO::Alive(session))
        session->continueDeclined = true;
    Skarrow_ReviveSequence_t* revive = Skarrow_ReviveSequence_get_Instance(nullptr);
    if (CO::Alive(revive))
        Skarrow_ReviveSequence_FinishRun(revive, nullptr);
    else if (CO::Alive(session))
        Skarrow_GameSession_EndRun(session, nullptr);
}

// Either pays and revives on the spot or hands over to the store. In the second case the function
// returns with the run undecided, and OnPurchaseCompleted or OnPurchaseCancelled settles it.
extern "C" void Skarrow_ContinueOffer_PayWithKeys(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_PayWithKeys);
    CO::IgnoreNextTap();
    // Read once and kept, because DoublePrice changes the static before the payment is reported.
    // With 5 keys and a price of 2, the player keeps 3, the next price is 4, and analytics and
    // missions are told 2.
    const int32_t price = CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->price;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    if (Skarrow_PlayerProfile_get_Keys(profile, nullptr) < price)
    {
        // Must be set before the popup closes and the store opens: both may run script code, and a
        // purchase callback that finds the flag unset returns without doing anything.
        CO::SetOffered(QORV_CLASS("Skarrow.ContinueOffer"), true);
        if (Skarrow_ScreenController_t* controller = CO::Controller())
            Skarrow_ScreenController_CloseCurrentPopup(controller, nullptr);
        Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
        if (CO::Alive(store))
            Skarrow_StoreManager_ShowNotEnoughCurrency(store, CO::Text(CO::kPurchaseSource), price, CO::kKeysCurrency,
                                                       nullptr);
        return;
    }
    Skarrow_ContinueOffer_SetHudVisible(true, nullptr);
    // Showing the HUD may have run script code, so the profile and its balance are read again. If
    // keys were spent since the check above, the clamp below keeps the balance from going
    // negative.
    profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t left = Skarrow_PlayerProfile_get_Keys(profile, nullptr) - price;
    Skarrow_PlayerProfile_set_Keys(profile, left < 0 ? 0 : left, nullptr);
    CO::Revive();
    Skarrow_ContinueOffer_DoublePrice(nullptr);
    CO::ClosePopups();
    // The continue is settled here, so a later purchase callback no longer acts on it.
    CO::SetOffered(QORV_CLASS("Skarrow.ContinueOffer"), false);
    Skarrow_AnalyticsTracker_LogEvent(CO::Text(CO::kPaidEvent), CO::Text(CO::kPaidKey),
                                      CO::Text(std::to_string(price).c_str()), nullptr);
    CO::ReportSpentKeys(price);
}

// The price goes back to 1 last, so code run while the run ends still sees the price that was
// refused.
extern "C" void Skarrow_ContinueOffer_Decline(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_Decline);
    CO::ClosePopups();
    Skarrow_ContinueOffer_EndRunDeclined(nullptr);
    Skarrow_ContinueOffer_ResetPrice(nullptr);
}

// Acts only on a purchase that PayWithKeys sent to the store, and only with the HUD still on top.
// Purchases made elsewhere reach neither the keys nor the run.
extern "C" void Skarrow_ContinueOffer_OnPurchaseCompleted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_OnPurchaseCompleted);
    if (!CO::HudOnTop(CO::Controller()) || !CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->awaitingPurchase)
        return;
    const int32_t price = CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->price;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile != nullptr && Skarrow_PlayerProfile_get_Keys(profile, nullptr) >= price)
    {
        Skarrow_PlayerProfile_set_Keys(profile, Skarrow_PlayerProfile_get_Keys(profile, nullptr) - price, nullptr);
        CO::ReportSpentKeys(price);
    }
    // Cleared before the revive, which may run script code: a second completion arriving from
    // there stops at the test at the top and cannot charge or revive twice.
    CO::SetOffered(QORV_CLASS("Skarrow.ContinueOffer"), false);
    CO::Revive();
    Skarrow_ContinueOffer_DoublePrice(nullptr);
    Skarrow_ContinueOffer_SetHudVisible(true, nullptr);
}

// Ends the run as Decline does, under the same two conditions as a completed purchase. It closes
// no popup, since PayWithKeys closes the current one before opening the store.
extern "C" void Skarrow_ContinueOffer_OnPurchaseCancelled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueOffer_OnPurchaseCancelled);
    if (!CO::HudOnTop(CO::Controller()) || !CO::Statics(QORV_CLASS("Skarrow.ContinueOffer"))->awaitingPurchase)
        return;
    CO::SetOffered(QORV_CLASS("Skarrow.ContinueOffer"), false);
    Skarrow_ContinueOffer_EndRunDeclined(nullptr);
    Skarrow_ContinueOffer_ResetPrice(nullptr);
}

// --- The popup's parts -------------------------------------------------------------------------------

extern "C" void Skarrow_ContinueCountdownBar_SetFill(Skarrow_ContinueCountdownBar_t* self, float value,
                                                     const QorvMethod*)
{
    if (CO::Alive(NullCheck(self)->fillSprite))
        Skarrow_UIBasicSprite_set_fillAmount(self->fillSprite, value, nullptr);
}

// Writes the price and then shifts the group according to its width. The text has to come first,
// because the bounds measured afterwards depend on it.
extern "C" void Skarrow_ContinuePriceLabel_Refresh(Skarrow_ContinuePriceLabel_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (CO::Alive(self->priceLabel))
        Skarrow_UILabel_set_text(self->priceLabel,
                                 CO::Text(std::to_string(Skarrow_ContinueOffer_get_Price(nullptr)).c_str()), nullptr);
    // Setting the text may have run script code that destroyed the label or its group, so both are
    // tested again.
    if (!CO::Alive(self) || !CO::Alive(self->priceGroup))
        return;
    // Put back to the origin first, so that every refresh measures from the same place, whatever
    // offset the previous one left.
    VexelEngine_Transform_set_localPosition(self->priceGroup, Vector3f(0, 0, 0), nullptr);
    const AABB bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(self->priceGroup, nullptr);
    // Wider content moves further left: an extent of 20 gives x = 2 - 10 = -8, while an extent of
    // 4 gives 0.
    if (CO::Alive(self->priceGroup))
        VexelEngine_Transform_set_localPosition(self->priceGroup, Vector3f(2.0f - 0.5f * bounds.GetExtent().x, 0, 0),
                                                nullptr);
}

extern "C" float Skarrow_ContinueDeclineButton_get_CountdownSeconds(const QorvMethod*)
{
    return CO::kCountdownSeconds;
}

// A tap in the first second is ignored, as is one with exactly 2.0 seconds left, so a tap meant
// for the game does not give the run away.
extern "C" void Skarrow_ContinueDeclineButton_OnClick(Skarrow_ContinueDeclineButton_t* self, const QorvMethod*)
{
    Skarrow_ContinuePopup_t* popup = NullCheck(self)->popup;
    if (CO::Alive(popup) && popup->timeLeft < CO::kDeclineAfterLeft)
        Skarrow_ContinueOffer_Decline(nullptr);
}

// --- ContinuePopup -----------------------------------------------------------------------------------

extern "C" void Skarrow_ContinuePopup_ctor(Skarrow_ContinuePopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_ContinuePopup_Setup(Skarrow_ContinuePopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (CO::Alive(self))
        Skarrow_ContinuePopup_SetTexts(self, nullptr);
    // The callout at the pay button shows the player's coins and keys while the price is offered;
    // it takes no taps, so that the run's popup cannot open the currency shop.
    if (!CO::Alive(self))
        return;
    // Without a live callout target the currency bar is still added, with a null transform.
    VexelEngine_Component_t* target =
        CO::Alive(self->calloutTarget)
            ? reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_get_transform_Wrapper(self->calloutTarget, nullptr))
            : nullptr;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self), target, false, true, true, 0.0f, 0.0f,
                                    0.0f, nullptr);
}

extern "C" void Skarrow_ContinuePopup_SetTexts(Skarrow_ContinuePopup_t* self, const QorvMethod*)
{
    if (CO::Alive(NullCheck(self)->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(CO::kTitleText, nullptr), nullptr);
}

// Fills in the price, starts the countdown and hides the HUD. The popup is tested after each step
// that may run script code, because any of them could have destroyed it.
extern "C" void Skarrow_ContinuePopup_Show(Skarrow_ContinuePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinuePopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!CO::Alive(self))
        return;
    // The countdown sets this again on its first step. Until then the decline button reads it, and
    // a value left by an earlier showing, such as -0.2, would let a tap through at once.
    self->timeLeft = CO::kCountdownSeconds;
    if (CO::Alive(self->priceLabel))
        Skarrow_ContinuePriceLabel_Refresh(self->priceLabel, nullptr);
    if (!CO::Alive(self))
        return;
    // A fresh object for each showing, so its started flag is unset and the first step begins from
    // the full time.
    auto* countdown = qorv::codegen::New<Skarrow_ContinueCountdown_t>(QORV_CLASS("Skarrow.ContinueCountdown"));
    Skarrow_ContinueCountdown_ctor(countdown, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(countdown), nullptr);
    if (!CO::Alive(self))
        return;
    Skarrow_ScreenController_t* controller = CO::Controller();
    // Tested here although SetHudVisible tests it too, so that the error names the popup as its
    // context. The countdown is already running by then and goes on either way.
    if (!CO::HudOnTop(controller))
    {
        CO::LogError(CO::kNoHudOnShowError, self);
        return;
    }
    Skarrow_ContinueOffer_SetHudVisible(false, nullptr);
}

extern "C" void Skarrow_ContinuePopup_OnPayPressed(Skarrow_ContinuePopup_t*, const QorvMethod*)
{
    Skarrow_ContinueOffer_PayWithKeys(nullptr);
}

// --- ContinueCountdown -------------------------------------------------------------------------------

extern "C" void Skarrow_ContinueCountdown_ctor(Skarrow_ContinueCountdown_t* self, Skarrow_ContinuePopup_t* popup,
                                               const QorvMethod*)
{
    NullCheck(self)->popup = popup;
}

// The countdown hands out no wait object; whether it goes on is told by MoveNext's result alone.
extern "C" QorvObject* Skarrow_ContinueCountdown_get_Current(Skarrow_ContinueCountdown_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// Raises on every call, as iterators generated for C# do. Starting over takes a new countdown
// object.
extern "C" void Skarrow_ContinueCountdown_Reset(Skarrow_ContinueCountdown_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// The first step sets the full time; each step fills the bar with the time left and takes the
// frame's scaled time off; the step that finds -0.2 or less closes the popup and ends the run.
extern "C" bool Skarrow_ContinueCountdown_MoveNext(Skarrow_ContinueCountdown_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_ContinuePopup_t* popup = self->popup;
    // A destroyed popup stops the countdown without ending the run, so whatever closed it decides
    // what happens next.
    if (!CO::Alive(popup))
        return false;
    if (!self->started)
    {
        self->started = true;
        popup->timeLeft = CO::kCountdownSeconds;
    }
    if (popup->timeLeft > CO::kCountdownEnd)
    {
        // With 1.5 seconds left the bar is half full. The clamp matters between 0 and -0.2, where
        // the division gives a negative value.
        float fill = popup->timeLeft / CO::kCountdownSeconds;
        fill = fill < 0.0f ? 0.0f : fill > 1.0f ? 1.0f : fill;
        if (CO::Alive(popup->countdownBar))
            Skarrow_ContinueCountdownBar_SetFill(popup->countdownBar, fill, nullptr);
        // Filling the bar may have run script code, so the popup is tested again before its time
        // is changed.
        if (!CO::Alive(popup))
            return false;
        popup->timeLeft -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
        return true;
    }
    if (Skarrow_ScreenController_t* controller = CO::Controller())
    {
        // Uses the popup's own screen name if it has one, and the constant name otherwise.
        QorvString* name = popup->ScreenName != nullptr ? popup->ScreenName : CO::Text(CO::kPopupName);
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
    }
    // Same ending as Decline. Returning false afterwards finishes the coroutine, so the run is
    // ended once.
    Skarrow_ContinueOffer_EndRunDeclined(nullptr);
    Skarrow_ContinueOffer_ResetPrice(nullptr);
    return false;
}

// --- PlayScreen --------------------------------------------------------------------------------------

extern "C" void Skarrow_PlayScreen_ctor(Skarrow_PlayScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Starts a run from the play button. A tap made with more than one finger down is ignored, and
// without a live session the player is sent to the main screen instead.
extern "C" void Skarrow_PlayScreen_OnPlay(Skarrow_PlayScreen_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayScreen_OnPlay);
    if (VexelEngine_Input_get_touchCount_Wrapper(nullptr) > 1)
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!CO::Alive(session))
    {
        Skarrow_ScreenController_ShowScreen(CO::Text("MainScreen"), nullptr);
        return;
    }
    // A board an ended event lent goes back before the run; the revoke's follow-ups are script code.
    Skarrow_TimedEventManager_RevokeExpiredEventBoard(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
    // Read again because the revoke may have run script code that replaced or destroyed the
    // session.
    session = Skarrow_GameSession_get_Instance(nullptr);
    if (!CO::Alive(session))
        return;
    Skarrow_GameSession_StartRun(session, nullptr);
    Skarrow_ScreenController_ShowScreen(CO::Text(CO::kHudScreenName), nullptr);
    // Each run starts at price 1, even if the last one ended without a refusal: two continues
    // there would have left the price at 4.
    Skarrow_ContinueOffer_ResetPrice(nullptr);
}
