// Skarrow.RunResultsScreen and CoinCountRoutine (RunResultsScreen.decl). Main thread only.
//
// Profile setters, mission reports and popup queues run script code that may destroy the screen:
// after each of them the screen is checked alive before its fields are read again.
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoinCountRoutine.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/FriendsHighscorePanel.h"
#include "Skarrow/FriendsRefreshWait.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialPlacement.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/String.h"
#include "Skarrow/RunResultsScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Results = Skarrow_RunResultsScreen_t;

// DateTime ticks are 100 ns each, so a second is 10,000,000 of them.
constexpr int64_t kTicksPerSecond = 10000000;
// The interstitial decision's defaults: a 20-hour cool-down, every fifth result, from the second.
constexpr int32_t kDefaultCooldownSeconds = 72000;
constexpr int32_t kDefaultPeriod = 5;
constexpr int32_t kDefaultOffset = 1;
// The highscore reward's kind and type.
constexpr int32_t kHighscoreRewardKind = 9;
// The goals, the placement (the end of a run) with its cool-down, the rating prompt's period and
// the count's delay (RunResultsScreen.decl).
constexpr int32_t kHighscoreGoal = 68;
constexpr int32_t kCoinsGoal = 78;
constexpr int32_t kAdPlacement = 2;
constexpr int32_t kAdPlacementCooldown = 60;
constexpr int32_t kRatingPeriod = 15;
constexpr float kCountDelay = 1.2f;
// The banner's event kind, the featured-character event kind and the third reward label's room.
constexpr int32_t kBannerEventKind = 4;
constexpr int32_t kOwnCharacterEventKind = 7;
constexpr float kRewardLabelRoom = 136.0f;
// The video manager's states without a ready ad that ask for a reload.
constexpr int32_t kVideoNotRequested = 0;
constexpr int32_t kVideoNotReady = 3;
const ColorRGBAf kDarkColour(11.0f / 255.0f, 42.0f / 255.0f, 83.0f / 255.0f, 1.0f);
const ColorRGBAf kGoldColour(1.0f, 223.0f / 255.0f, 12.0f / 255.0f, 1.0f);
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A label that is not alive is skipped, so callers may pass a screen's label fields without
// checking them first.
void SetResultsText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// Plain decimal digits without group separators: 12500 prints as "12500", and a negative value
// gets a minus sign.
void SetNumber(Skarrow_UILabel_t* label, int32_t value)
{
    SetResultsText(label, qorv::codegen::NewString(std::to_string(value).c_str()));
}

void SetColour(Skarrow_UIWidget_t* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
}

// A bare reinterpretation with no check at run time: pass only labels, sprites and other objects
// whose type derives from UIWidget.
Skarrow_UIWidget_t* AsWidget(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

void SetShown(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// Null when no live controller exists. PopupsOpen reads that as "no popups", and AfterCount then
// queues no rating popup.
Skarrow_ScreenController_t* Controller()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? controller : nullptr;
}

bool PopupsOpen()
{
    Skarrow_ScreenController_t* controller = Controller();
    return controller != nullptr && Skarrow_ScreenController_get_HasPopups(controller, nullptr);
}

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4, where lround would give 3 and 4. Only the run's coin label counts with it.
int32_t RoundHalfEven(float value)
{
    return int32_t(std::nearbyint(value));
}

// Compares contents, not references. Null equals only null, so a null text and an empty one count
// as different.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The end-of-run placement: on when no online setting names it.
void SetAdContext(bool enter, QorvClass* placementClass)
{
    // Entering and leaving each build their own placement object, so the two requests match by the
    // constructor values and not by reference.
    auto* placement = qorv::codegen::New<Skarrow_InterstitialPlacement_t>(placementClass);
    Skarrow_InterstitialPlacement_ctor(placement, kAdPlacement,
                                       kAdPlacementCooldown, 1, nullptr);
    Skarrow_InterstitialManager_RequestShow(Skarrow_InterstitialManager_get_Instance(nullptr), placement, enter, nullptr);
}

// The fallback serves twice: it is returned when the settings object does not exist, and otherwise
// handed to GetInt as its default.
int32_t SettingOr(QorvString* key, int32_t fallback)
{
    if (!Skarrow_OnlineSettings_get_Exists(nullptr))
        return fallback;
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), key, fallback, nullptr);
}

// The common end of the count, reached from the routine's last step and from SkipCount. It writes
// the integers themselves instead of the eased floats, because a float cannot hold every integer
// above 16,777,216 and a large balance could otherwise end a little off.
void FinishCount(Results* self)
{
    SetNumber(self->scoreLabel, self->finalScore);
    SetNumber(self->totalLabel, self->newBalance);
    SetNumber(self->coinsLabel, self->runCoins);
    // Both fields are cleared before AfterCount, which runs script code: a SkipCount called from
    // there finds counting false and returns, so the count cannot finish twice.
    self->counting = false;
    self->countRoutine = nullptr;
    Skarrow_RunResultsScreen_AfterCount(self, nullptr);
}
} // namespace

namespace SkarrowResultsPanels
{
// The panel shown now, kept for the next screen, and the panel-changed action raised.
void Raise(QorvClass* resultsClass, int32_t panel);
} // namespace SkarrowResultsPanels

// secondPanelPending must start true, or ShowSecondPanel would return without showing its panel.
extern "C" void Skarrow_RunResultsScreen_ctor(Results* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->secondPanelPending = true;
}

// Clamps t to 0..1 before easing, so a caller may overshoot: the count's last step often passes a
// t above 1 and still gets exactly the end value.
extern "C" float Skarrow_RunResultsScreen_SmoothStep(float from, float to, float t, const QorvMethod*)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The curve 3t² - 2t³ starts and ends flat. For t = 0.25 it gives 0.1875 - 0.03125 = 0.15625,
    // so going from 100 to 200 yields 115.625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

extern "C" void Skarrow_RunResultsScreen_Awake(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_Awake);
    NullCheck(self);
    // labels and ids are paired by index. A label added here needs its text id at the same place
    // below and a higher loop bound.
    Skarrow_UILabel_t* labels[] = {self->label76, self->label77, self->label79, self->label80, self->label81};
    const int32_t ids[] = {76, 77, 79, 80, 81};
    for (int32_t i = 0; i < 5; ++i)
        SetResultsText(labels[i], Skarrow_Strings_Get(ids[i], nullptr));
    const ColorRGBA32 icon = Skarrow_ColorPalette_Statics(QORV_CLASS("Skarrow.ColorPalette"))->color32;
    // The palette holds bytes and the widget takes floats from 0 to 1. This tint lasts until
    // ApplyCoinColours darkens the icon when the coins are transferred.
    SetColour(AsWidget(self->coinIcon), ColorRGBAf(icon.r / 255.0f, icon.g / 255.0f, icon.b / 255.0f, icon.a / 255.0f));
    // Stays hidden until the count's opening delay is over or the player skips the count.
    SetShown(self->callout, false);
}

// The base show, the ResultsShown action and the refresh steps can each end the screen's life, so
// the order is step, check, next step. Any step added here needs its own Alive check before self
// is used again.
extern "C" void Skarrow_RunResultsScreen_Show(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    auto* statics = Skarrow_RunResultsScreen_Statics(QORV_CLASS("Skarrow.RunResultsScreen"));
    if (statics->ResultsShown != nullptr)
    {
        SkarrowCallbacks::SafeInvoke<void>(statics->ResultsShown);
        if (!Alive(self))
            return;
    }
    Skarrow_RunResultsScreen_RefreshEventBanner(self, nullptr);
    if (!Alive(self))
        return;
    SetShown(self->replayArea, true);
    SetResultsText(self->replayLabel, Skarrow_Strings_Get(80, nullptr));
    // Works from the GameStats values and not from the fields SetScore fills, so it does not
    // matter here whether SetScore has run yet. The returned flag is not used.
    Skarrow_RunResultsScreen_RaiseHighscore(self, nullptr);
    if (!Alive(self))
        return;
    // Comes after the highscore step, whose reward and mission report may bring up popups: the
    // event panel is shown only while none are open.
    Skarrow_RunResultsScreen_RefreshEventPanel(self, nullptr);
    if (Alive(self))
        Skarrow_RunResultsScreen_HideEventPanelUnderPopups(self, nullptr);
    // No video ready: an enabled manager prepares its provider, and reloads when it had not asked
    // or its last cycle found none.
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (!Alive(self) || Skarrow_VideoAdsManager_get_IsAdReady(videos, nullptr))
        return;
    // The state is read before RequestAd, which may change it. The reload below is thus decided by
    // how things stood before this request.
    const int32_t state = int32_t(Skarrow_VideoAdsManager_get_State(videos, nullptr));
    if (!Skarrow_VideoAdsManager_get_IsEnabled(videos, nullptr))
        return;
    Skarrow_VideoAdsManager_RequestAd(videos, nullptr);
    if (state == kVideoNotRequested || state == kVideoNotReady)
        Skarrow_VideoAdsManager_Reload(videos, nullptr);
}

extern "C" void Skarrow_RunResultsScreen_Hide(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The leave request is sent only if AfterCount entered the placement, which keeps enter and
    // leave in pairs. A results screen hidden without an interstitial request sends nothing.
    if (Alive(self) && self->adContextEntered)
    {
        // Cleared before the call, so a nested Hide cannot send the leave request a second time.
        self->adContextEntered = false;
        SetAdContext(false, QORV_CLASS("Skarrow.InterstitialPlacement"));
    }
}

// Arms one coin transfer: BeginCoinTransfer does nothing until this has been called. The score
// given here is without the coin bonus, and the label shows it until the count adds the bonus.
extern "C" void Skarrow_RunResultsScreen_SetScore(Results* self, int32_t score, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_SetScore);
    NullCheck(self);
    self->transferPending = true;
    self->score = score;
    SetNumber(self->scoreLabel, score);
}

// Returns true only when the run beats the stored highscore. The total is the run's score plus its
// coins scaled by level, the same bonus BeginCoinTransfer adds for finalScore. With a highscore of
// 500, a total of 500 returns false and 501 returns true.
extern "C" bool Skarrow_RunResultsScreen_RaiseHighscore(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_RaiseHighscore);
    NullCheck(self);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t final = Skarrow_GameStats_get_Score(stats, nullptr) +
                          Skarrow_GameStats_ScaleByLevel(Skarrow_GameStats_get_RunCoins(stats, nullptr), nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Equal to the highscore is no new highscore.
    if (Skarrow_PlayerProfile_get_Highscore(profile, nullptr) >= final)
        return false;
    // The highscore is stored before the reward and the report. Once the profile holds this total,
    // a repeated call for the same run stops at the comparison above and grants nothing more.
    Skarrow_PlayerProfile_SetHighscoreIfHigher(profile, final, nullptr);
    Skarrow_RunResultsScreen_GrantHighscoreReward(nullptr);
    Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr),
                                          kHighscoreGoal, 1, -1, nullptr);
    return true;
}

extern "C" void Skarrow_RunResultsScreen_GrantHighscoreReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_GrantHighscoreReward);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    record->kind = kHighscoreRewardKind;
    record->rewardType = kHighscoreRewardKind;
    // The record keeps the character and outfit selected at this moment, so a later change of
    // selection does not alter what the reward says.
    record->character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    record->outfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    Skarrow_PendingRewards_TryAdd(record, true, nullptr);
}

extern "C" void Skarrow_RunResultsScreen_ApplyCoinColours(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ApplyCoinColours);
    NullCheck(self);
    // The plain colours are set first and the doubler's gold goes over them below, so the coin
    // label loses its gold when the doubler is no longer there.
    SetColour(AsWidget(self->coinsLabel), kWhite);
    SetColour(AsWidget(self->coinIcon), kDarkColour);
    const bool doubled = Skarrow_PlayerProfile_get_HasDoubler(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    if (Alive(self->coinIcon))
        Skarrow_UISprite_set_spriteName(self->coinIcon,
                                        qorv::codegen::NewString(doubled ? "icon_coin_double" : "icon_coin"), nullptr);
    if (doubled)
    {
        SetColour(AsWidget(self->coinsLabel), kGoldColour);
        SetColour(AsWidget(self->totalLabel), kGoldColour);
    }
}

extern "C" void Skarrow_RunResultsScreen_BeginCoinTransfer(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_BeginCoinTransfer);
    NullCheck(self);
    // Once per SetScore: a second call (a popup above closing) credits nothing.
    if (!self->transferPending)
        return;
    // Cleared before any outside call: the profile's change events run script code, and a nested
    // call from there must not credit the coins again.
    self->transferPending = false;
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t coins = Skarrow_GameStats_get_RunCoins(stats, nullptr);
    SetShown(self->callout, false);
    // countedCoins is where the coin label's count starts and runCoins where it ends, so the label
    // climbs from 0 to the run's coins.
    self->countedCoins = 0;
    self->runCoins = coins;
    // The score label counts from score to this value, while the total label counts from
    // oldBalance to newBalance.
    self->finalScore = self->score + Skarrow_GameStats_ScaleByLevel(coins, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    self->oldBalance = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
    // With a balance of 250 and 40 coins, newBalance is 290. Both ends are kept in fields because
    // the profile holds 290 from here on and the count still has to start at 250.
    self->newBalance = self->oldBalance + coins;
    // The coins are credited at once; the count only shows it. They are saved at once too: a count
    // held back for a popup credits them after the screen's show saved the profile.
    Skarrow_PlayerProfile_set_Coins(profile, self->newBalance, nullptr);
    // The profile's change events are script code: the profile is looked up again.
    if (Skarrow_PlayerProfile_t* credited = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_SaveIfChanged(credited, nullptr);
    // Uses the local copy of the coins, so it reports the same amount that was credited, whatever
    // the profile's events did in between.
    Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr),
                                          kCoinsGoal, coins, -1, nullptr);
    if (!Alive(self))
        return;
    const float share = float(coins) / 100.0f;
    // The count takes 0.3 to 2 seconds, growing evenly up to 100 coins: 0 coins take 0.3 s, 50
    // take 1.15 s, and 100 or more take 2 s.
    self->countDuration = 0.3f + (2.0f - 0.3f) * (share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share));
    auto* routine = qorv::codegen::New<Skarrow_CoinCountRoutine_t>(QORV_CLASS("Skarrow.CoinCountRoutine"));
    Skarrow_CoinCountRoutine_ctor(routine, self, nullptr);
    // The routine must be in countRoutine before it is started: its MoveNext ends at once when the
    // screen names another routine or none.
    self->countRoutine = routine;
    // While this is true, SkipCount works and a return from pause leaves the friends refresh to
    // AfterCount.
    self->counting = true;
    Skarrow_RunResultsScreen_ApplyCoinColours(self, nullptr);
    SetNumber(self->coinsLabel, self->countedCoins);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
    // The mission report or the profile's events may have opened a popup since Show placed the
    // event panel.
    if (Alive(self))
        Skarrow_RunResultsScreen_HideEventPanelUnderPopups(self, nullptr);
}

// All three labels use the same t and the same easing, so they move and arrive together. At t =
// 0.25 the eased share is 0.15625: a score going from 1000 to 1400 reaches 1062.5 and prints 1063,
// and coins going from 0 to 40 reach 6.25 and print 6.
extern "C" void Skarrow_RunResultsScreen_ShowCountAt(Results* self, float t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ShowCountAt);
    NullCheck(self);
    SetNumber(self->scoreLabel,
              int32_t(std::lround(Skarrow_RunResultsScreen_SmoothStep(float(self->score), float(self->finalScore), t, nullptr))));
    SetNumber(self->totalLabel, int32_t(std::lround(Skarrow_RunResultsScreen_SmoothStep(
                                    float(self->oldBalance), float(self->newBalance), t, nullptr))));
    SetNumber(self->coinsLabel, RoundHalfEven(Skarrow_RunResultsScreen_SmoothStep(float(self->countedCoins),
                                                                                  float(self->runCoins), t, nullptr)));
}

// Jumps to the count's end. It does nothing before a count starts or after it has finished, so it
// may be called at any tap.
extern "C" void Skarrow_RunResultsScreen_SkipCount(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_SkipCount);
    NullCheck(self);
    if (!self->counting)
        return;
    if (self->countRoutine != nullptr)
        VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(self->countRoutine),
            nullptr);
    // A skip during the opening delay comes before the routine has shown the callout, so it is
    // shown here.
    SetShown(self->callout, true);
    FinishCount(self);
}

extern "C" void Skarrow_RunResultsScreen_AfterCount(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_AfterCount);
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // One more finished count since the stored number. It is saved before the checks below, so it
    // advances whether or not the prompt is shown.
    const int32_t runs = Skarrow_PlayerProfile_get_RatePromptRuns(profile, nullptr) + 1;
    Skarrow_PlayerProfile_set_RatePromptRuns(profile, runs, nullptr);
    // Prompts at counts 15, 30, 45 and so on. The test runs >= 1 is needed because 0 and negative
    // multiples of 15 also leave a remainder of 0. A player who has rated, or whose stored rated
    // version equals the current bundle version, is not asked.
    if (!Skarrow_PlayerProfile_get_HasRated(profile, nullptr) && runs >= 1 && runs % kRatingPeriod == 0 &&
        !SameText(Skarrow_PlayerProfile_get_RatedVersion(profile, nullptr),
                  Skarrow_DeviceUtility_GetBundleVersion(nullptr)))
    {
        QorvString* review = Skarrow_SocialStatus_GetStoreReviewUrl(nullptr);
        // Without a store review address there is nothing for the popup to lead to, so none is
        // queued and this count's turn passes.
        if (review != nullptr && review->length > 0)
            if (Skarrow_ScreenController_t* controller = Controller())
            {
                Skarrow_ScreenController_QueuePopup(controller, QORV_STRING("RatingPopup"), nullptr);
                if (!Alive(self))
                    return;
            }
    }
    Skarrow_RunResultsScreen_RestartFriendsRefresh(self, nullptr);
    if (!Alive(self))
        return;
    // Asked after the rating popup was queued, so an open popup holds the interstitial back.
    // ShouldShowInterstitial is then not called at all, and its counter does not move for this
    // result.
    if (!PopupsOpen() && Skarrow_RunResultsScreen_ShouldShowInterstitial(self, nullptr))
    {
        // Set before the request, so a Hide that comes while the request is being handled still
        // sends the matching leave.
        self->adContextEntered = true;
        SetAdContext(true, QORV_CLASS("Skarrow.InterstitialPlacement"));
    }
}

// This is not a plain query: each call that outlives its log event moves the counter and the check
// time on. Call it once per result.
extern "C" bool Skarrow_RunResultsScreen_ShouldShowInterstitial(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ShouldShowInterstitial);
    NullCheck(self);
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    const int32_t cooldown = SettingOr(QORV_STRING("ResultsInterstitialCooldown"), kDefaultCooldownSeconds);
    // After a pause longer than the cool-down the counting starts over. The product needs 64 bits:
    // 72,000 seconds are 720,000,000,000 ticks. A negative setting counts as 0. A check time still
    // at zero ticks lies far enough back to reset the counter as well.
    if (now.ticks - self->lastInterstitialCheck.ticks > int64_t(cooldown < 0 ? 0 : cooldown) * kTicksPerSecond)
        self->interstitialCounter = 0;
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("results_interstitial_check"), QORV_STRING("count"),
                                      qorv::codegen::NewString(std::to_string(self->interstitialCounter).c_str()),
                                      nullptr);
    if (!Alive(self))
        return false;
    const int32_t every = SettingOr(QORV_STRING("ResultsInterstitialEvery"), kDefaultPeriod);
    const int32_t first = SettingOr(QORV_STRING("ResultsInterstitialFirst"), kDefaultOffset);
    // The counter and the time are updated after the log event and the liveness check, but before
    // the period is tested. Counting therefore goes on even while a period below 1 turns
    // interstitials off.
    const int32_t counted = self->interstitialCounter;
    self->lastInterstitialCheck = now;
    self->interstitialCounter = counted + 1;
    // A period below 1 means no interstitial (it would divide by zero).
    if (every < 1)
        return false;
    // A remainder is smaller than the period, so a first value at or above it could never match
    // and 1 takes its place: with every = 5 and first = 7 the target is 1.
    const int32_t target = first < every ? first : 1;
    // With the defaults, counter values 0, 1, 2, 3, 4, 5, 6 leave 0, 1, 2, 3, 4, 0, 1, so the
    // second and the seventh result answer true. After a cool-down reset it is the second again.
    return counted % every == target;
}

extern "C" void Skarrow_RunResultsScreen_RefreshEventBanner(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_RefreshEventBanner);
    NullCheck(self);
    // Hidden first, so each early return below leaves the banner off. It comes back only with an
    // active event of the banner's kind and the double-coins offer available.
    SetShown(self->eventBanner, false);
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    if (events == nullptr ||
        Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, kBannerEventKind, nullptr) == nullptr)
        return;
    if (!Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr) || !Alive(self))
        return;
    SetShown(self->eventBanner, true);
    const ColorRGBA32 a = Skarrow_BaseColors_Get(8, nullptr);
    const ColorRGBA32 b = Skarrow_BaseColors_Get(9, nullptr);
    SetColour(self->bannerWidgetA, ColorRGBAf(a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f));
    SetColour(self->bannerWidgetB, ColorRGBAf(b.r / 255.0f, b.g / 255.0f, b.b / 255.0f, b.a / 255.0f));
}

// True when the event is of the featured-character kind, names a target character, and that
// character is the one selected now. No event at all gives false.
extern "C" bool Skarrow_RunResultsScreen_IsOwnCharacterEvent(QorvObject* timedEvent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_IsOwnCharacterEvent);
    if (timedEvent == nullptr ||
        qorv::codegen::CallInterface<int32_t>(timedEvent, QORV_CLASS("Skarrow.ITimedEvent"),
                                              Skarrow_ITimedEvent_get_Kind_Slot) != kOwnCharacterEventKind)
        return false;
    // The interface alone does not offer the target, so the object must also be a TimedEvent.
    // IsInst gives null for another class, which ends in false here instead of an exception.
    auto* target = qorv::codegen::IsInst<Skarrow_TimedEvent_t>(timedEvent, QORV_CLASS("Skarrow.TimedEvent"));
    int32_t character = 0;
    if (target == nullptr || !qorv::codegen::CallVirtual<bool>(reinterpret_cast<QorvObject*>(target),
                                                               Skarrow_TimedEvent_TryGetTarget_Slot, &character))
        return false;
    // character is read only once TryGetTarget has returned true. The 0 it starts with is never
    // compared as if it were a target.
    return character ==
           int32_t(Skarrow_PlayerProfile_get_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
}

extern "C" void Skarrow_RunResultsScreen_RefreshEventPanel(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_RefreshEventPanel);
    NullCheck(self);
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    QorvObject* active =
        events == nullptr ? nullptr : Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    const bool own = Skarrow_RunResultsScreen_IsOwnCharacterEvent(active, nullptr);
    // Called even when own is false, because that is what hides the reward object left from an
    // earlier event.
    Skarrow_RunResultsScreen_ShowEventReward(self, active, own, nullptr);
    if (Alive(self))
        SetShown(self->eventPanelObject, own && !PopupsOpen());
}

extern "C" void Skarrow_RunResultsScreen_ShowEventReward(Results* self, QorvObject* timedEvent, bool own,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ShowEventReward);
    NullCheck(self);
    // The texts stay null unless the event is the player's own. ApplyEventReward then only sets
    // the reward object's visibility and leaves the labels alone.
    QorvString* texts[3] = {nullptr, nullptr, nullptr};
    if (own && timedEvent != nullptr)
    {
        qorv::codegen::CallInterface<void>(timedEvent, QORV_CLASS("Skarrow.ITimedEvent"),
                                           Skarrow_ITimedEvent_GetThreeTexts_Slot, &texts[0], &texts[1], &texts[2]);
        if (!Alive(self))
            return;
    }
    Skarrow_RunResultsScreen_ApplyEventReward(self, own, texts[0], texts[1], texts[2], nullptr);
}

extern "C" void Skarrow_RunResultsScreen_ApplyEventReward(Results* self, bool own, QorvString* first,
                                                          QorvString* second, QorvString* third,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ApplyEventReward);
    NullCheck(self);
    // Visibility follows own before the texts are looked at, so the reward object is switched even
    // when a text is missing.
    SetShown(self->rewardObject, own);
    auto filled = [](QorvString* text) { return text != nullptr && text->length > 0; };
    // All three texts or none: one null or empty text leaves all three labels as they were, so
    // texts of two events are never mixed.
    if (!filled(first) || !filled(second) || !filled(third))
        return;
    SetResultsText(self->eventRewardLabelA, first);
    SetResultsText(self->eventRewardLabelB, second);
    SetResultsText(self->eventRewardLabelC, third);
    if (!Alive(self->eventRewardLabelC))
        return;
    // The third label moves right by half of what it prints beyond its room.
    const float width = Skarrow_UILabel_get_printedSize(self->eventRewardLabelC, nullptr).x;
    // The size above is read after the new text is set, since it depends on that text. Only x
    // changes below, and y and z keep the place they had.
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self->eventRewardLabelC);
    Vector3f place = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // A printed width of 180 gives (180 - 136) * 0.5 = 22. A width of 136 or less gives 0, which
    // also undoes the shift of an earlier, longer text.
    place.x = width > kRewardLabelRoom ? (width - kRewardLabelRoom) * 0.5f : 0.0f;
    VexelEngine_Transform_set_localPosition(transform, place, nullptr);
}

// Only ever hides. When the popups close, the panel returns through RefreshEventPanel and not from
// here.
extern "C" void Skarrow_RunResultsScreen_HideEventPanelUnderPopups(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_HideEventPanelUnderPopups);
    NullCheck(self);
    if (PopupsOpen() && Alive(self->eventPanelObject) &&
        VexelEngine_GameObject_get_activeSelf_Wrapper(self->eventPanelObject, nullptr))
        SetShown(self->eventPanelObject, false);
}

extern "C" void Skarrow_RunResultsScreen_OnApplicationPause(Results* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    // On return to the app the friends list is refreshed, except during a count, since AfterCount
    // refreshes it when the count ends.
    if (!paused && !self->counting)
        Skarrow_RunResultsScreen_RestartFriendsRefresh(self, nullptr);
}

extern "C" void Skarrow_RunResultsScreen_RestartFriendsRefresh(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_RestartFriendsRefresh);
    NullCheck(self);
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(self);
    // Only one refresh may wait at a time. The old wait is stopped here, and it would also end by
    // itself once friendsRefresh names the new one.
    if (self->friendsRefresh != nullptr)
        VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(
            behaviour, reinterpret_cast<QorvObject*>(self->friendsRefresh), nullptr);
    auto* wait = qorv::codegen::New<Skarrow_FriendsRefreshWait_t>(QORV_CLASS("Skarrow.FriendsRefreshWait"));
    Skarrow_FriendsRefreshWait_ctor(wait, self, true, nullptr);
    // Stored before the first step, because MoveNext gives up at once unless the screen names this
    // very wait.
    self->friendsRefresh = wait;
    // A screen not in play refreshes at once; its coroutine would not run.
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr) ||
        !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
    {
        while (Skarrow_FriendsRefreshWait_MoveNext(wait, nullptr) && Alive(self) && self->friendsRefresh == wait)
        {
        }
        return;
    }
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(behaviour, reinterpret_cast<QorvObject*>(wait),
                                                                           nullptr);
}

void SkarrowResultsPanels::Raise(QorvClass* resultsClass, int32_t panel)
{
    auto* statics = Skarrow_RunResultsScreen_Statics(resultsClass);
    // Stored before the action is raised, so a listener that asks for the last panel already gets
    // the new one.
    statics->LastPanel = panel;
    if (statics->PanelChanged != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(statics->PanelChanged);
}

extern "C" void Skarrow_RunResultsScreen_ShowFriendsPanel(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ShowFriendsPanel);
    NullCheck(self);
    // Both conditions are needed: currentPanel can be 0 while the panel object is still inactive,
    // and then the panel must be shown and refreshed.
    if (Alive(self->friendsPanelObject) && VexelEngine_GameObject_get_activeSelf_Wrapper(self->friendsPanelObject, nullptr) &&
        self->currentPanel == 0)
        return;
    SetShown(self->friendsPanelObject, true);
    if (Alive(self->friendsPanel))
    {
        Skarrow_FriendsHighscorePanel_Refresh(self->friendsPanel, nullptr);
        if (!Alive(self))
            return;
    }
    SetShown(self->secondPanelObject, false);
    // Set before the action is raised: a listener that calls ShowFriendsPanel again finds the
    // panel current and returns, so the calls do not loop. Nothing reads the screen after Raise,
    // which may have destroyed it.
    self->currentPanel = 0;
    SkarrowResultsPanels::Raise(QORV_CLASS("Skarrow.RunResultsScreen"), 0);
}

extern "C" void Skarrow_RunResultsScreen_ShowSecondPanel(Results* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_ShowSecondPanel);
    NullCheck(self);
    // Works once per arming. The flag is cleared below and ShowFriendsPanel does not set it again,
    // so going back to the friends panel does not make this one available a second time.
    if (!self->secondPanelPending)
        return;
    SetShown(self->secondPanelObject, true);
    self->secondPanelPending = false;
    SetShown(self->friendsPanelObject, false);
    self->currentPanel = 1;
    SkarrowResultsPanels::Raise(QORV_CLASS("Skarrow.RunResultsScreen"), 1);
}

// Replaces the earlier action instead of adding to it, and null removes it. The action and the
// last panel are static, so they outlive a single screen, and the returned panel tells a new
// listener where things stand before the next change.
extern "C" int32_t Skarrow_RunResultsScreen_SetPanelChangedAction(System_Action_t* action, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsScreen_SetPanelChangedAction);
    auto* statics = Skarrow_RunResultsScreen_Statics(QORV_CLASS("Skarrow.RunResultsScreen"));
    statics->PanelChanged = action;
    return statics->LastPanel;
}

// --- FriendsRefreshWait ----------------------------------------------------------------------------

extern "C" void Skarrow_FriendsRefreshWait_ctor(Skarrow_FriendsRefreshWait_t* self, Results* screen, bool waitFrames,
                                                const QorvMethod*)
{
    NullCheck(self);
    // state and targetFrame are not set here: MoveNext relies on a new object starting with state
    // 0.
    self->screen = screen;
    self->waitFrames = waitFrames;
}

extern "C" QorvObject* Skarrow_FriendsRefreshWait_get_Current(Skarrow_FriendsRefreshWait_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The steps yield no object to wait on. MoveNext keeps time itself by the frame counter.
    return nullptr;
}

// state is 0 before the first step, 1 while waiting for the target frame and -1 when finished. A
// finished wait, a dead screen, or a screen that names another wait ends it without a refresh.
extern "C" bool Skarrow_FriendsRefreshWait_MoveNext(Skarrow_FriendsRefreshWait_t* self, const QorvMethod*)
{
    NullCheck(self);
    Results* screen = self->screen;
    if (self->state == -1 || !Alive(screen) || screen->friendsRefresh != self)
    {
        self->state = -1;
        return false;
    }
    if (self->state == 0)
    {
        // Bit 0 of the login flags decides. Without it, or with waitFrames off, the first step
        // goes straight to the refresh below.
        const bool signedIn = (Skarrow_SocialStatus_GetLoginFlags(nullptr) & 1) != 0;
        if (self->waitFrames && signedIn)
        {
            // Started in frame 100, the target is 102: steps that see a frame count below 102
            // return true, and the first one at 102 or later refreshes.
            self->targetFrame = VexelEngine_Time_get_frameCount_Wrapper(nullptr) + 2;
            self->state = 1;
            return true;
        }
    }
    else if (VexelEngine_Time_get_frameCount_Wrapper(nullptr) < self->targetFrame)
        return true;
    self->state = -1;
    // Cleared before the refresh. If the refresh leads to RestartFriendsRefresh, that call finds
    // no wait to stop, and the new wait it stores is not wiped out afterwards.
    screen->friendsRefresh = nullptr;
    if (Alive(screen->friendsPanel))
        Skarrow_FriendsHighscorePanel_Refresh(screen->friendsPanel, nullptr);
    return false;
}

extern "C" void Skarrow_FriendsRefreshWait_Reset(Skarrow_FriendsRefreshWait_t*, const QorvMethod*)
{
    // The routine runs forward only. To count or wait again, a new object is made.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- CoinCountRoutine ------------------------------------------------------------------------------

extern "C" void Skarrow_CoinCountRoutine_ctor(Skarrow_CoinCountRoutine_t* self, Results* screen, const QorvMethod*)
{
    // Only the screen is stored. state, waited and t must start at zero, which a new object
    // provides.
    NullCheck(self)->screen = screen;
}

extern "C" QorvObject* Skarrow_CoinCountRoutine_get_Current(Skarrow_CoinCountRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// state is 0 during the opening delay, 1 while the labels count and -1 when finished. The routine
// also ends when the screen is dead or its countRoutine no longer names it, which is how a skipped
// count stays stopped after FinishCount has cleared that field.
extern "C" bool Skarrow_CoinCountRoutine_MoveNext(Skarrow_CoinCountRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Results* screen = self->screen;
    if (self->state == -1 || !Alive(screen) || screen->countRoutine != self)
    {
        self->state = -1;
        return false;
    }
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (self->state == 0)
    {
        // The delay adds up frame times, so it ends with the first step at or past 1.2 seconds.
        // With steps of 0.5 s that is the third one, at 1.5 s.
        self->waited += delta;
        if (self->waited < kCountDelay)
            return true;
        SetShown(screen->callout, true);
        self->t = 0.0f;
        self->state = 1;
        // The count itself begins with the next step, so the callout is up before the numbers
        // move.
        return true;
    }
    if (self->t < 1.0f)
    {
        // Each step adds its share of the duration: 0.1 s of a 2 s count adds 0.05. A duration of
        // 0 or less adds 1 and finishes in this step, which also avoids a division by zero.
        self->t += screen->countDuration > 0.0f ? delta / screen->countDuration : 1.0f;
        Skarrow_RunResultsScreen_ShowCountAt(screen, self->t, nullptr);
        if (self->t < 1.0f)
            return true;
    }
    // Marked finished before FinishCount, whose AfterCount runs script code, so a further step
    // cannot finish the count again. The screen is checked once more because the labels were
    // written since the last check.
    self->state = -1;
    if (Alive(screen))
        FinishCount(screen);
    return false;
}

extern "C" void Skarrow_CoinCountRoutine_Reset(Skarrow_CoinCountRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
