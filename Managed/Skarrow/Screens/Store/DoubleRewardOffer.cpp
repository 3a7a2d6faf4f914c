// Skarrow.DoubleRewardOffer and FadeRoutine (DoubleRewardOffer.decl). Main thread only.
//
// The facade's events and the content kind's handler are script code that may destroy this
// component: after each of them the component is checked alive before its fields are read.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/DoubleRewardOffer.h"
#include "Skarrow/FadeRoutine.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/SupersonicAds.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Skarrow/DoubleRewardOffer.usages.h"

namespace
{
using Offer = Skarrow_DoubleRewardOffer_t;
using Record = Skarrow_RewardRecord_t;
using HandlerMap = System_Collections_Generic_Dictionary_2_Int32_System_Action_1_Skarrow_RewardRecord_t;
using HandlerMapOps = qorv::corlib::DictionaryOps<HandlerMap, int32_t, System_Action_1_Skarrow_RewardRecord_t*>;

// The declaration's constants.
constexpr const char* kKeysSettingKey = "double_reward_keys";
constexpr const char* kChanceSettingKey = "double_reward_chance";
constexpr const char* kShownEvent = "DoubleRewardShown";
constexpr const char* kAcceptedEvent = "DoubleRewardAccepted";
constexpr const char* kEligibleEvent = "DoubleRewardEligible";
constexpr const char* kNoVideoEvent = "DoubleRewardNoVideo";
constexpr const char* kResultEvent = "DoubleReward";
constexpr const char* kPlacement = "DoubleReward";
constexpr const char* kBucketSeparator = " to ";
constexpr int32_t kNoVideoTextId = 1285;

// Values of a record's rewardType. They are separate from record->kind, which IsEligibleSource
// tests, and OnVideoFinished also uses rewardType as the key into the handler map.
constexpr int32_t kCoins = 1;
constexpr int32_t kItems = 2;
constexpr int32_t kTokens = 3;
constexpr int32_t kKeys = 6;

QorvString* RewardText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Null becomes an empty string, so callers can join the result to other text without a check of
// their own.
std::string RewardUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void LogRewardEvent(const char* name, const char* key, const std::string& value)
{
    Skarrow_AnalyticsTracker_LogEvent(RewardText(name), RewardText(key), RewardText(value), nullptr);
}

// The content kinds' names in the result event.
std::string RewardKindName(const Record* record)
{
    // An item with itemType 3 gives "item3"; a rewardType outside the four constants, say 9, gives
    // "kind9". The record is read unchecked, so the caller must have ruled out null, as LogOffer
    // does.
    switch (record->rewardType)
    {
    case kCoins:
        return "coins";
    case kItems:
        return "item" + std::to_string(record->itemType);
    case kTokens:
        return "tokens";
    case kKeys:
        return "keys";
    default:
        return "kind" + std::to_string(record->rewardType);
    }
}

Skarrow_UIWidget_t* RewardOfferWidget(Offer* self, QorvClass* widgetClass)
{
    if (!SkarrowTools::Alive(self->offerObject))
        return nullptr;
    return reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->offerObject, SkarrowUI::TypeOf(widgetClass), nullptr));
}

void SetRewardOfferActive(Offer* self, bool active)
{
    if (SkarrowTools::Alive(self->offerObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->offerObject, active, nullptr);
}

// Each call makes a new delegate bound to self. FollowRewardVideo can still remove one with a
// fresh copy, because .NET delegates compare equal by target and method, not by object identity.
template <class D> D* RewardDelegate(Offer* self, QorvClass* delegateClass, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), reinterpret_cast<QorvObject*>(self),
                                     method);
    return made;
}

// The getter is called only once InstanceExists has answered true. Callers take null to mean that
// there is no panel or popup to drive and carry on without it.
Skarrow_ScreenController_t* RewardScreens()
{
    return Skarrow_ScreenController_get_InstanceExists(nullptr) ? Skarrow_ScreenController_get_Instance(nullptr)
                                                                : nullptr;
}
} // namespace

// --- DoubleRewardOffer -------------------------------------------------------------------------------

extern "C" void Skarrow_DoubleRewardOffer_ctor(Offer* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), qorv::codegen::NullCheck(self));
    // The map starts out empty; Show swaps in the caller's map when it is given one.
    self->handlers = HandlerMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Action<Skarrow.RewardRecord>>"), 0,
        nullptr);
}

// Tests where the reward came from (kind), while IsDoubleable tests what it is (rewardType). Show
// needs both to hold. A null record is refused here, so Show may pass one.
extern "C" bool Skarrow_DoubleRewardOffer_IsEligibleSource(Record* record, const QorvMethod*)
{
    if (record == nullptr)
        return false;
    switch (record->kind)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 13:
        return true;
    default:
        return false;
    }
}

// Asked twice for one offer: by Show before offering, and by OnVideoFinished before paying. The
// token and key answers come from the profile and the online settings, so they can change while
// the video plays.
extern "C" bool Skarrow_DoubleRewardOffer_IsDoubleable(Record* record, const QorvMethod*)
{
    if (record == nullptr)
        return false;
    switch (record->rewardType)
    {
    case kCoins:
        return true;
    case kItems:
        return record->itemType == 1 || record->itemType == 3 || record->itemType == 15;
    case kTokens:
        return Skarrow_PlayerProfile_NeedsTokens(Skarrow_PlayerProfile_get_Instance(nullptr), record->character, record,
                                                 true, nullptr);
    case kKeys:
        return Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr), RewardText(kKeysSettingKey), false,
                                              nullptr);
    default:
        return false;
    }
}

// A percentage, with 100 handed over as the fallback. Draws run from 0 to 99, so 100 lets every
// draw pass, 0 lets none pass, and 25 passes the draws 0 to 24.
extern "C" int32_t Skarrow_DoubleRewardOffer_get_OfferChance(const QorvMethod*)
{
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), RewardText(kChanceSettingKey), 100,
                                         nullptr);
}

extern "C" bool Skarrow_DoubleRewardOffer_RollOffer(const QorvMethod*)
{
    // The upper bound of the integer Range is exclusive. Show makes the same draw itself and keeps
    // both numbers, because it uses the outcome for the decision and again for the log.
    return VexelEngine_Random_Range_Int32_Int32(0, 100, nullptr) < Skarrow_DoubleRewardOffer_get_OfferChance(nullptr);
}

extern "C" bool Skarrow_DoubleRewardOffer_IsVideoReady(const QorvMethod*)
{
    // The agent is checked first, so availability is not queried without one.
    return Skarrow_SupersonicAds_get_HasAgent(nullptr) && Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr);
}

extern "C" QorvString* Skarrow_DoubleRewardOffer_CoinBucketText(int32_t amount, const QorvMethod*)
{
    // Amounts from 500 up are reported exactly; smaller ones are grouped in tens to keep the
    // number of distinct values low. 237 / 10 * 10 is 230 in integer arithmetic, giving "230 to
    // 239"; 499 gives "490 to 499" and 7 gives "0 to 9".
    if (amount >= 500)
        return RewardText(std::to_string(amount));
    const int32_t low = amount / 10 * 10;
    return RewardText(std::to_string(low) + kBucketSeparator + std::to_string(low + 9));
}

// Only builds the routine. Nothing fades until the caller hands it to StartCoroutine, as Show
// does.
extern "C" Skarrow_FadeRoutine_t* Skarrow_DoubleRewardOffer_CreateFade(Skarrow_UIWidget_t* widget, float duration,
                                                                      float from, float to, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_CreateFade);
    auto* fade = qorv::codegen::New<Skarrow_FadeRoutine_t>(QORV_CLASS("Skarrow.FadeRoutine"));
    Skarrow_FadeRoutine_ctor(fade, widget, duration, from, to, nullptr);
    return fade;
}

// Decides whether to offer, updates the offer object either way, and returns whether the offer is
// up. A call that does not show leaves the stored record and handlers as they were.
extern "C" bool Skarrow_DoubleRewardOffer_Show(Offer* self, Record* record, HandlerMap* handlers,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_Show);
    // Cleared first, because Hide reads it to tell a declined offer from an accepted one.
    qorv::codegen::NullCheck(self)->accepted = false;
    // Both tests refuse null, so the record is known to be non-null wherever show or eligible is
    // true.
    const bool eligible = Skarrow_DoubleRewardOffer_IsEligibleSource(record, nullptr) &&
                          Skarrow_DoubleRewardOffer_IsDoubleable(record, nullptr);
    const bool video = Skarrow_DoubleRewardOffer_IsVideoReady(nullptr);
    // The draw is kept apart from the other conditions so that the log below can report it even
    // when no video was ready. With a chance of 40, a roll of 39 passes and a roll of 40 does not.
    const int32_t roll = VexelEngine_Random_Range_Int32_Int32(0, 100, nullptr);
    const int32_t chance = Skarrow_DoubleRewardOffer_get_OfferChance(nullptr);
    const bool show = eligible && video && roll < chance;
    // Written for a refused offer too: with shown false, a later Hide logs no decline for
    // something the player did not see.
    self->shown = show;
    SetRewardOfferActive(self, show);
    if (show)
    {
        self->record = record;
        // A null map keeps the handlers from before; a given one replaces them whole and is not
        // merged.
        if (handlers != nullptr)
            self->handlers = handlers;
        // Without a widget the offer still appears, just without the fade. The fade runs from
        // alpha 0 to 1 over 0.2 seconds, on this component and not on the offer object.
        if (Skarrow_UIWidget_t* widget = RewardOfferWidget(self, QORV_CLASS("Skarrow.UIWidget")))
            VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                reinterpret_cast<QorvObject*>(Skarrow_DoubleRewardOffer_CreateFade(widget, 0.2f, 0.0f, 1.0f, nullptr)),
                nullptr);
        Skarrow_AnalyticsTracker_LogEventName(RewardText(kShownEvent), nullptr);
    }
    // Logged for each eligible record whether or not the offer came up, for example "rolled|no
    // video", so the log shows which condition held the offer back.
    if (eligible)
    {
        LogRewardEvent(kEligibleEvent, "state",
                 std::string(roll < chance ? "rolled" : "not rolled") + "|" + (video ? "video" : "no video"));
        // The values are separated by semicolons in the same order as the names, so both lists
        // must change together. The first value tells the two failing cases of IsVideoReady apart:
        // "1" means an agent without a video, "0" no agent at all.
        if (!video)
            Skarrow_AnalyticsTracker_LogEventWithParameters(
                RewardText(kNoVideoEvent), RewardText("agent;provider;region"),
                RewardText(std::string(Skarrow_SupersonicAds_get_HasAgent(nullptr) ? "1" : "0") + ";Supersonic;" +
                     RewardUtf8(Skarrow_GameUtils_GetRegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr))),
                nullptr);
    }
    return show;
}

extern "C" void Skarrow_DoubleRewardOffer_Hide(Offer* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // An offer that was visible and not accepted counts as declined. A second Hide logs nothing,
    // because shown is false by then.
    if (self->shown && self->record != nullptr && !self->accepted)
    {
        Skarrow_DoubleRewardOffer_LogOffer(self, false, nullptr);
        if (!SkarrowTools::Alive(self))
            return;
    }
    // The record is left in place on purpose of the accepted path: OnAccept hides the offer before
    // the video starts, and OnVideoFinished still needs the record to pay it.
    self->accepted = false;
    self->shown = false;
    SetRewardOfferActive(self, false);
}

namespace
{
// Joins or leaves the facade's events of the video under way.
void FollowRewardVideo(Offer* self, bool follow, QorvClass* textAction, QorvClass* plainAction,
                 const QorvMethod* onRewarded, const QorvMethod* onClosed, const QorvMethod* onFailed)
{
    // The three delegates are built for leaving as well as for joining, since removal needs equal
    // delegates to match against.
    auto* rewarded = RewardDelegate<System_Action_1_String_t>(self, textAction, onRewarded);
    auto* closed = RewardDelegate<System_Action_t>(self, plainAction, onClosed);
    auto* failed = RewardDelegate<System_Action_1_String_t>(self, textAction, onFailed);
    if (follow)
    {
        Skarrow_SupersonicAds_add_RewardedVideoAdRewarded(rewarded, nullptr);
        Skarrow_SupersonicAds_add_RewardedVideoAdClosed(closed, nullptr);
        Skarrow_SupersonicAds_add_RewardedVideoShowFail(failed, nullptr);
    }
    else
    {
        Skarrow_SupersonicAds_remove_RewardedVideoAdRewarded(rewarded, nullptr);
        Skarrow_SupersonicAds_remove_RewardedVideoAdClosed(closed, nullptr);
        Skarrow_SupersonicAds_remove_RewardedVideoShowFail(failed, nullptr);
    }
    // Mirrors the subscription: true exactly after joining and false after leaving. OnAccept uses
    // it to avoid joining twice and OnDestroy to know whether there is anything to leave.
    self->videoRunning = follow;
}
} // namespace

extern "C" void Skarrow_DoubleRewardOffer_OnAccept(Offer* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_OnAccept);
    // Must be set before Hide is called, or Hide would log the accepted offer as declined. Hide
    // then resets it.
    qorv::codegen::NullCheck(self)->accepted = true;
    Skarrow_AnalyticsTracker_LogEventName(RewardText(kAcceptedEvent), nullptr);
    Skarrow_DoubleRewardOffer_Hide(self, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // Readiness is asked again because the video that Show found may be gone by the time the
    // player accepts.
    if (Skarrow_DoubleRewardOffer_IsVideoReady(nullptr))
    {
        // Joining a second time would make each event call its handler twice.
        if (!self->videoRunning)
            FollowRewardVideo(self, true, QORV_CLASS("System.Action<System.String>"), QORV_CLASS("System.Action"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoRewarded"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoClosed"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoShowFailed"));
        // Cleared before the video starts, so that a flag left from an earlier one cannot pay for
        // this one.
        self->rewarded = false;
        // The panel goes up before the video is requested, because the closed and failed handlers
        // are what take it down again.
        if (Skarrow_ScreenController_t* screens = RewardScreens())
            Skarrow_ScreenController_ShowWaitPanel(screens, nullptr);
        Skarrow_SupersonicAds_ShowRewardedVideo_String(RewardText(kPlacement), nullptr);
        return;
    }
    if (Skarrow_ScreenController_t* screens = RewardScreens())
        Skarrow_ScreenController_EnqueuePopupOfKind7(
            screens, reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(kNoVideoTextId, nullptr)), nullptr);
}

// Only notes that the reward was earned. Paying waits for OnVideoClosed, so this event has to
// arrive before the closed one to count.
extern "C" void Skarrow_DoubleRewardOffer_OnVideoRewarded(Offer* self, QorvString*, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->rewarded = true;
}

extern "C" void Skarrow_DoubleRewardOffer_OnVideoClosed(Offer* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_OnVideoClosed);
    qorv::codegen::NullCheck(self);
    // Leaves the events before anything else, so the component is already unsubscribed if a reward
    // handler destroys it further down.
    FollowRewardVideo(self, false, QORV_CLASS("System.Action<System.String>"), QORV_CLASS("System.Action"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoRewarded"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoClosed"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoShowFailed"));
    if (self->rewarded)
    {
        // Cleared before the call, because the component may no longer be alive when
        // OnVideoFinished returns.
        self->rewarded = false;
        Skarrow_DoubleRewardOffer_OnVideoFinished(self, nullptr);
        return;
    }
    // Skipped: no second reward.
    if (Skarrow_ScreenController_t* screens = RewardScreens())
        Skarrow_ScreenController_HideWaitPanel(screens, nullptr);
    // With the record dropped, nothing later can pay for the skipped video. No result event is
    // logged on this path.
    self->record = nullptr;
}

extern "C" void Skarrow_DoubleRewardOffer_OnVideoShowFailed(Offer* self, QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_OnVideoShowFailed);
    qorv::codegen::NullCheck(self);
    FollowRewardVideo(self, false, QORV_CLASS("System.Action<System.String>"), QORV_CLASS("System.Action"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoRewarded"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoClosed"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoShowFailed"));
    // A video that could not be shown pays nothing: the flag and the record are both dropped, and
    // the player gets the same notice as when OnAccept finds no video.
    self->rewarded = false;
    if (Skarrow_ScreenController_t* screens = RewardScreens())
    {
        Skarrow_ScreenController_HideWaitPanel(screens, nullptr);
        Skarrow_ScreenController_EnqueuePopupOfKind7(
            screens, reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(kNoVideoTextId, nullptr)), nullptr);
    }
    self->record = nullptr;
}

// Pays the stored record through the handler for its type, logs the accepted result, then drops
// the record so that it cannot be paid twice.
extern "C" void Skarrow_DoubleRewardOffer_OnVideoFinished(Offer* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Skarrow_ScreenController_t* screens = RewardScreens())
        Skarrow_ScreenController_HideWaitPanel(screens, nullptr);
    // Held in a local because the handler may call Clear or Show and so change the field.
    Record* record = self->record;
    if (record == nullptr)
        return;
    // The reward may have stopped being doubleable during the video, for instance when the tokens
    // are no longer needed. It is then dropped without payment or log.
    if (!Skarrow_DoubleRewardOffer_IsDoubleable(record, nullptr))
    {
        self->record = nullptr;
        return;
    }
    System_Action_1_Skarrow_RewardRecord_t* handler = nullptr;
    if (self->handlers != nullptr && HandlerMapOps::TryGetValue(self->handlers, record->rewardType, &handler))
    {
        // The handler receives the record with its amount unchanged; the doubling comes from
        // handing over the same reward a second time.
        SkarrowCallbacks::SafeInvoke<void>(handler, record);
        if (!SkarrowTools::Alive(self))
            return;
    }
    // Put back because LogOffer reads the field, which the handler may have cleared or replaced.
    self->record = record;
    Skarrow_DoubleRewardOffer_LogOffer(self, true, nullptr);
    if (SkarrowTools::Alive(self))
        self->record = nullptr;
}

// Forgets the pending reward. A video still running then ends without payment, since
// OnVideoFinished returns on a null record, and Hide logs no decline. The event subscriptions and
// the offer's visibility are not touched.
extern "C" void Skarrow_DoubleRewardOffer_Clear(Offer* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->record = nullptr;
}

extern "C" void Skarrow_DoubleRewardOffer_OnDestroy(Offer* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleRewardOffer_OnDestroy);
    // The events are not tied to this component's lifetime, so without this they would keep
    // calling into a destroyed component.
    if (qorv::codegen::NullCheck(self)->videoRunning)
        FollowRewardVideo(self, false, QORV_CLASS("System.Action<System.String>"), QORV_CLASS("System.Action"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoRewarded"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoClosed"),
                    QORV_METHOD("Skarrow.DoubleRewardOffer::OnVideoShowFailed"));
}

extern "C" void Skarrow_DoubleRewardOffer_LogOffer(Offer* self, bool accepted, const QorvMethod*)
{
    Record* record = qorv::codegen::NullCheck(self)->record;
    if (record == nullptr)
        return;
    // Coins are logged as a range and other kinds as the plain number: 237 coins accepted gives
    // "230 to 239|coins|accepted", two items of type 3 declined give "2|item3|declined".
    const std::string amount = record->rewardType == kCoins
                                   ? RewardUtf8(Skarrow_DoubleRewardOffer_CoinBucketText(record->amount, nullptr))
                                   : std::to_string(record->amount);
    LogRewardEvent(kResultEvent, "offer", amount + "|" + RewardKindName(record) + "|" + (accepted ? "accepted" : "declined"));
}

// --- FadeRoutine -------------------------------------------------------------------------------------

extern "C" void Skarrow_FadeRoutine_ctor(Skarrow_FadeRoutine_t* self, Skarrow_UIWidget_t* target, float duration,
                                         float from, float to, const QorvMethod*)
{
    // The state field is not set here; a new managed object is zeroed, and state 0 means not yet
    // started.
    qorv::codegen::NullCheck(self);
    self->target = target;
    self->duration = duration;
    self->from = from;
    self->to = to;
}

extern "C" QorvObject* Skarrow_FadeRoutine_get_Current(Skarrow_FadeRoutine_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// States are 0 for not started, 1 for running and -1 for over. The first call sets the starting
// alpha and already takes one step in the same frame.
extern "C" bool Skarrow_FadeRoutine_MoveNext(Skarrow_FadeRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return false;
    if (self->state == 0)
    {
        if (SkarrowTools::Alive(self->target))
            Skarrow_UIWidget_set_alpha(self->target, self->from, nullptr);
        self->t = 0.0f;
        self->state = 1;
    }
    if (self->t < 1.0f)
    {
        // Time passed as a share of the duration. With 0.2 seconds and frames of 0.05 each step is
        // 0.25, so four calls return true and the fifth ends the routine. A duration of zero or
        // less finishes in a single step and avoids the division.
        const float step = self->duration > 0.0f ? VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / self->duration : 1.0f;
        // Capped at 1, so a long frame cannot push the alpha past its end value.
        self->t = self->t + step < 1.0f ? self->t + step : 1.0f;
        // The widget may be destroyed during the fade; the routine then runs out its time without
        // touching it.
        if (SkarrowTools::Alive(self->target))
            Skarrow_UIWidget_set_alpha(self->target, self->from + (self->to - self->from) * self->t, nullptr);
        // A null Current makes the engine resume the routine on the next frame.
        self->current = nullptr;
        return true;
    }
    self->state = -1;
    return false;
}

extern "C" void Skarrow_FadeRoutine_Reset(Skarrow_FadeRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_FadeRoutine_Dispose(Skarrow_FadeRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->disposing = true;
    // The finished state, so a later MoveNext returns false at once.
    self->state = -1;
}
