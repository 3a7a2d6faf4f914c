// Skarrow.RunHudScreen (RunHudScreen.decl): its life cycle, the score, coin and multiplier texts
// with their box layouts, the collection progress and the resume countdown. The gauges are in
// RunHudGauges.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Run/HudSteps.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/CollectionEvent.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/RunHudScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Hud = Skarrow_RunHudScreen_t;
using namespace SkarrowHud;

// The score's layout step per digit from six digits on, and the most digits it follows.
constexpr float kScoreShiftPerDigit = 11.0f;
// Counts digits past the sixth. An int32 score has ten digits at most, so a score can bring in
// four of them.
constexpr int32_t kScoreExtraDigitsMax = 28;
// Width for a single digit; each further digit adds kCoinsBoxWidthPerDigit in RefreshCoins.
constexpr int32_t kCoinsBoxWidth = 64;
constexpr int32_t kCoinsBoxWidthPerDigit = 12;
constexpr float kCountdownSeconds = 3.0f;
// Counts per real second, not seconds: three counts at 1.75 a second take about 1.7 seconds of
// real time.
constexpr float kCountdownSpeed = 1.75f;

// Counts the digits without the sign, so 0 gives 1 and -42 gives 2. The value is widened before it
// is negated because the smallest int32 has no positive counterpart in 32 bits.
int32_t DecimalDigits(int32_t value)
{
    int64_t rest = value < 0 ? -int64_t(value) : int64_t(value);
    int32_t digits = 1;
    while (rest >= 10)
    {
        rest /= 10;
        ++digits;
    }
    return digits;
}

// A score booster, the multiplier power-up (or the score-bonus event, which the game does not run)
// raises the multiplier above the profile's base.
bool HudBoostActive()
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    return Skarrow_GameStats_get_BoostActive(stats, nullptr) ||
           Skarrow_ScoreBonusPowerup_get_IsActive(nullptr);
}

// While this holds, the multiplier label does not count up step by step: Update skips its pulse
// and RefreshMultiplier writes the target straight away.
bool HudDoubling()
{
    return Skarrow_PlayerProfile_get_ScoreDoubling(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// ShownMultiplier reads this format back. The label's own text is the only record of how far the
// count-up has come, so the two must change together.
std::string MultiplierText(int32_t value)
{
    return std::string(kMultiplierPrefix) + std::to_string(value);
}

// The number after the prefix in the label's text; 0 when there is none.
int32_t ShownMultiplier(Skarrow_UILabel_t* label)
{
    const std::string text = HudUtf8(Skarrow_UILabel_get_text(label, nullptr));
    const size_t prefix = std::char_traits<char>::length(kMultiplierPrefix);
    if (text.size() <= prefix || text.compare(0, prefix, kMultiplierPrefix) != 0)
        return 0;
    int64_t value = 0;
    // Stops at the first character that is not a digit, or once the value has reached INT32_MAX.
    // As the test comes before each multiplication, the value stays near 2.1e10 at most, which 64
    // bits hold easily, and the return clamps it.
    for (size_t i = prefix; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < INT32_MAX; ++i)
        value = value * 10 + (text[i] - '0');
    return int32_t(std::min<int64_t>(value, INT32_MAX));
}

// Takes an untyped pointer so that labels can be passed without a cast at the call. The cast
// inside is unchecked: the object must be a UIWidget.
void SetWidgetColour(void* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), colour, nullptr);
}

void SetLabelEnabled(Skarrow_UILabel_t* label, bool enabled)
{
    if (Alive(label))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), enabled,
                                                  nullptr);
}

// A label that is not alive counts as disabled. StepCountdown then tries to enable it, which
// SetLabelEnabled skips.
bool LabelEnabled(Skarrow_UILabel_t* label)
{
    return Alive(label) && VexelEngine_Behaviour_get_enabled_Wrapper(
                               reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr);
}

void SetActiveIfAlive(VexelEngine_GameObject_t* go, bool active)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// Does not check the component itself: callers test it with Alive first.
Vector3f LocalPositionOf(void* component)
{
    return VexelEngine_Transform_get_localPosition(
        SkarrowUI::TransformOf(reinterpret_cast<QorvObject*>(component)), nullptr);
}

void ClearCountdownLabels(Hud* self)
{
    SetText(self->countdownTitleLabel, "");
    SetText(self->countdownNumberLabel, "");
}

// A null handler field means "not subscribed". Clearing the field through the reference makes a
// second call do nothing, so Hide, OnDisable and OnDestroy may take off the same handler in
// whatever order they come. It fits only events whose remove function takes no source object.
template <class D, class Remove> void TakeOff(D*& handler, Remove remove)
{
    if (handler != nullptr)
        remove(handler, nullptr);
    handler = nullptr;
}
} // namespace

// --- Life cycle ----------------------------------------------------------------------------------

extern "C" void Skarrow_RunHudScreen_ctor(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_ctor);
    // A zero scale means "not measured yet"; StepCountdown reads the real one from the number
    // label at its first step.
    NullCheck(self)->countdownBaseScale = Vector3f(0, 0, 0);
    // Yellow marks the base multiplier, white to blue is the pulse while the boosted number still
    // climbs, and light blue marks the boosted number once it is reached.
    self->colourLightBlue = ColorRGBAf(191.0f / 255.0f, 233.0f / 255.0f, 253.0f / 255.0f, 1.0f);
    self->colourBlue = ColorRGBAf(0.0f, 156.0f / 255.0f, 1.0f, 1.0f);
    self->colourWhite = ColorRGBAf(1, 1, 1, 1);
    self->colourYellow = ColorRGBAf(1.0f, 219.0f / 255.0f, 0.0f, 1.0f);
    QorvClass* intClass = QORV_CLASS("System.Int32");
    // One entry more than kGaugeLevels, because level 0 and level kGaugeLevels both have an angle;
    // the loop below is inclusive for the same reason.
    self->gaugeAAngleTable = qorv::codegen::NewArray(intClass, kGaugeLevels + 1);
    self->gaugeBAngleTable = qorv::codegen::NewArray(intClass, kGaugeLevels + 1);
    for (int32_t level = 0; level <= kGaugeLevels; ++level)
    {
        qorv::codegen::ArrayElement<int32_t>(self->gaugeAAngleTable, level) = kGaugeAngles[level];
        qorv::codegen::ArrayElement<int32_t>(self->gaugeBAngleTable, level) = kGaugeAngles[level];
    }
    // Differs from a score of 0, so the first Update writes the score text even when nothing has
    // been scored.
    self->lastScore = -1;
    self->stateA = kGaugeHidden;
    self->stateB = kGaugeHidden;
    // Runs after the fields are set, so whatever the base constructor does with this object finds
    // its colours and angle tables in place.
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" Hud* Skarrow_RunHudScreen_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_get_Instance);
    Hud* instance = Skarrow_RunHudScreen_Statics(QORV_CLASS("Skarrow.RunHudScreen"))->instance;
    // Callers get null in place of a HUD that is no longer alive, so a plain null test is enough
    // for them.
    return Alive(instance) ? instance : nullptr;
}

extern "C" void Skarrow_RunHudScreen_set_Instance(Hud* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_set_Instance);
    Skarrow_RunHudScreen_Statics(QORV_CLASS("Skarrow.RunHudScreen"))->instance = value;
}

extern "C" bool Skarrow_RunHudScreen_get_BoostOfferEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_get_BoostOfferEnabled);
    return Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                          QORV_STRING("hud_boost_offer_enabled"), true, nullptr);
}

extern "C" int32_t Skarrow_RunHudScreen_get_Counter(Hud* self, const QorvMethod*)
{
    return NullCheck(self)->counter;
}

extern "C" void Skarrow_RunHudScreen_set_Counter(Hud* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->counter = value;
}

extern "C" void Skarrow_RunHudScreen_Awake(Hud* self, const QorvMethod*)
{
    // Registers the HUD before its Start runs. A later HUD simply replaces an earlier one here,
    // which is why OnDestroy compares before it clears.
    Skarrow_RunHudScreen_set_Instance(NullCheck(self), nullptr);
}

extern "C" void Skarrow_RunHudScreen_Start(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_Start);
    using namespace SkarrowScreenHandlers;
    // A second pass would add every handler again and overwrite the fields that OnDestroy needs to
    // take the first set off.
    if (NullCheck(self)->started)
        return;
    self->started = true;
    QorvClass* action = QORV_CLASS("System.Action");
    // The delegates are kept in fields because OnDestroy has to hand the events the same objects
    // that were added.
    self->multiplierHandler = NewAction(action, self, QORV_METHOD("Skarrow.RunHudScreen::RefreshMultiplier"));
    self->coinsHandler = NewAction(action, self, QORV_METHOD("Skarrow.RunHudScreen::RefreshCoins"));
    self->runStartedHandler = NewAction(action, self, QORV_METHOD("Skarrow.RunHudScreen::OnRunStarted"));
    self->runResetHandler = NewAction(action, self, QORV_METHOD("Skarrow.RunHudScreen::OnRunReset"));
    self->pauseHandler = NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"),
                                       QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                                       QORV_METHOD("Skarrow.RunHudScreen::OnPauseChanged"));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    SkarrowHud::JoinProfileChanged(profile, self->multiplierHandler, true);
    // The source is remembered together with its handler, so that OnDestroy can unsubscribe from
    // this very object without asking for the profile again. The statistics, the session and the
    // hoverboard below are treated the same way.
    self->multiplierSource = profile;
    self->coinsSource = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_add_CoinsChanged(self->coinsSource, self->coinsHandler, nullptr);
    Skarrow_GameSession_add_RunStarted(self->runStartedHandler, nullptr);
    Skarrow_GameSession_add_RunReset(self->runResetHandler, nullptr);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Without a session, pauseSource is left unset and OnDestroy skips the removal.
    if (Alive(session))
    {
        Skarrow_GameSession_add_PauseChanged(session, self->pauseHandler, nullptr);
        self->pauseSource = session;
    }
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    if (Alive(hoverboard))
    {
        self->boardMessageHandler =
            NewTextAction(QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"),
                          self, QORV_METHOD("Skarrow.RunHudScreen::OnBoardMessage"));
        Skarrow_Hoverboard_add_MessageRaised(hoverboard, self->boardMessageHandler, nullptr);
        self->boardMessageSource = hoverboard;
    }
    // The handlers above are the HUD's: its objects are checked again after the profile's reads.
    if (!Alive(self))
        return;
    // The label starts at the player level in yellow. That is also the number from which a boost
    // counts up, since RefreshMultiplier reads its starting point from the label.
    SetWidgetColour(self->multiplierLabel, self->colourYellow);
    SetText(self->multiplierLabel, MultiplierText(Skarrow_PlayerProfile_get_PlayerLevel(profile, nullptr)));
    SetText(self->scoreLabel,
            std::to_string(Skarrow_GameStats_get_Score(Skarrow_GameStats_get_Instance(nullptr), nullptr)));
    // The base positions and the base width have to be read before the first RefreshScore moves
    // anything. RefreshScore works from these values each time, so its shifts replace one another
    // and do not add up.
    if (Alive(self->scoreIcon))
        self->scoreIconBasePosition = VexelEngine_Transform_get_localPosition(self->scoreIcon, nullptr);
    if (Alive(self->scoreLabel))
        self->scoreLabelBasePosition = LocalPositionOf(self->scoreLabel);
    if (Alive(self->scoreBox))
        self->scoreBoxBaseWidth = Skarrow_UIWidget_get_width(self->scoreBox, nullptr);
    ClearCountdownLabels(self);
    // Both gauges start hidden, their needles at the first angle.
    Skarrow_RunHudScreen_ResetGauge(self, kGaugeA, nullptr);
    if (Alive(self))
        Skarrow_RunHudScreen_ResetGauge(self, kGaugeB, nullptr);
    // A HUD the screen controller did not load (it names every screen it loads before the screen's
    // Setup) lies in the scene itself, and nobody else shows it: it shows itself.
    if (Alive(self) && qorv::codegen::StringView(reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName).empty())
        qorv::codegen::CallVirtual<void>(self, Skarrow_RunHudScreen_Show_Slot);
}

extern "C" void Skarrow_RunHudScreen_OnEnable(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_OnEnable);
    // Clearing the flag makes the next call take the present time as its start and return 0. Time
    // spent while the HUD was disabled therefore never reaches the countdown.
    NullCheck(self)->realTimeStarted = false;
    Skarrow_RunHudScreen_GetUnscaledDelta(self, nullptr);
    // OnEnable can run many times; the null test keeps one subscription at a time. Hide, OnDisable
    // or OnDestroy, whichever comes first, takes it off and clears the field.
    if (self->progressHandler == nullptr)
    {
        self->progressHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.RunHudScreen::RefreshProgress"));
        Skarrow_CollectionEvent_add_ProgressChanged(self->progressHandler, nullptr);
    }
    // Called once directly, since progress made while the handler was off raised no call to this
    // HUD.
    Skarrow_RunHudScreen_RefreshProgress(self, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnDisable(Hud* self, const QorvMethod*)
{
    TakeOff(NullCheck(self)->progressHandler, &Skarrow_CollectionEvent_remove_ProgressChanged);
}

// Every handler of the HUD comes off, so that none of a destroyed HUD is ever called.
extern "C" void Skarrow_RunHudScreen_OnDestroy(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_OnDestroy);
    NullCheck(self);
    // Taken off where they were added: no profile or statistics are made while the scene goes.
    SkarrowHud::JoinProfileChanged(self->multiplierSource, self->multiplierHandler, false);
    self->multiplierHandler = nullptr;
    self->multiplierSource = nullptr;
    // Both are needed: the handler may never have been made if Start did not run, and then there
    // is no source either.
    if (self->coinsHandler != nullptr && self->coinsSource != nullptr)
        Skarrow_GameStats_remove_CoinsChanged(self->coinsSource, self->coinsHandler, nullptr);
    self->coinsHandler = nullptr;
    self->coinsSource = nullptr;
    TakeOff(self->runStartedHandler, &Skarrow_GameSession_remove_RunStarted);
    TakeOff(self->runResetHandler, &Skarrow_GameSession_remove_RunReset);
    // The session may go before the HUD does, so it is asked for with Alive and not only tested
    // for null. The hoverboard below is handled alike.
    if (self->pauseHandler != nullptr && Alive(self->pauseSource))
        Skarrow_GameSession_remove_PauseChanged(self->pauseSource, self->pauseHandler, nullptr);
    self->pauseHandler = nullptr;
    self->pauseSource = nullptr;
    if (self->boardMessageHandler != nullptr && Alive(self->boardMessageSource))
        Skarrow_Hoverboard_remove_MessageRaised(self->boardMessageSource, self->boardMessageHandler, nullptr);
    self->boardMessageHandler = nullptr;
    self->boardMessageSource = nullptr;
    // These four are already null after a Hide, and TakeOff then does nothing. They matter when
    // the HUD is destroyed while it is still shown.
    TakeOff(self->headStartHandler, &Skarrow_InRunItemButtons_remove_HeadstartUsed);
    TakeOff(self->scoreBoosterHandler, &Skarrow_InRunItemButtons_remove_BoosterUsed);
    TakeOff(self->runFinishedHandler, &Skarrow_GameSession_remove_RunFinished);
    TakeOff(self->progressHandler, &Skarrow_CollectionEvent_remove_ProgressChanged);
    auto* statics = Skarrow_RunHudScreen_Statics(QORV_CLASS("Skarrow.RunHudScreen"));
    // Another HUD may have registered itself in its Awake by now; its entry must stay.
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_RunHudScreen_OnBoardMessage(Hud* self, QorvString* text, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_HudMessage_Show(text, 1, 0, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnApplicationPause(Hud* self, bool paused, const QorvMethod*)
{
    // On return to the application the real-time clock starts anew, so the time spent away is
    // dropped and a running countdown goes on from where it stood.
    if (!paused)
        NullCheck(self)->realTimeStarted = false;
}

extern "C" void Skarrow_RunHudScreen_Show(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_Show);
    using namespace SkarrowScreenHandlers;
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The base show activates the screen, which runs its own OnEnable: checked again.
    if (!Alive(self))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Only the base show has happened at this point. Without a session there is no pause to count
    // down from, and the rest of the set-up, the item and run-finished handlers included, is left
    // out.
    if (!Alive(session))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("RunHudScreen: shown without a game session")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // Shown in a paused run, the HUD begins the resume countdown. The session stays paused until
    // StepCountdown reaches the end and lifts the pause itself. In the other case the multiplier
    // goes back to its yellow base value.
    if (Skarrow_GameSession_get_IsPaused(session, nullptr) &&
        Skarrow_ScreenController_get_IsGameRunning(nullptr))
    {
        self->countdownRemaining = kCountdownSeconds;
        self->countdownActive = true;
        // The clock is restarted here so that the first step measures from this moment and not
        // from the last frame before the pause.
        self->realTimeStarted = false;
        Skarrow_RunHudScreen_GetUnscaledDelta(self, nullptr);
    }
    else
    {
        SetWidgetColour(self->multiplierLabel, self->colourYellow);
        SetText(self->multiplierLabel, MultiplierText(Skarrow_PlayerProfile_get_PlayerLevel(
                                           Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)));
    }
    Skarrow_RunHudScreen_SetExtraButtonVisible(self, true, nullptr);
    SetActiveIfAlive(self->overrideElement,
                     Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->showHudOverrideElement);
    SetActiveIfAlive(self->progressGroup, Skarrow_CollectionEvent_get_IsRunning(nullptr));
    // One test stands for three handlers: they are added together here and taken off together in
    // Hide and OnDestroy. Adding or removing one alone would break that.
    if (self->headStartHandler == nullptr)
    {
        QorvClass* intAction = QORV_CLASS("System.Action<System.Int32>");
        const QorvMethod* intCtor = QORV_METHOD("System.Action<System.Int32>::.ctor");
        self->headStartHandler =
            NewIntAction(intAction, intCtor, self, QORV_METHOD("Skarrow.RunHudScreen::OnHeadStartUsed"));
        self->scoreBoosterHandler =
            NewIntAction(intAction, intCtor, self, QORV_METHOD("Skarrow.RunHudScreen::OnScoreBoosterUsed"));
        self->runFinishedHandler =
            NewIntAction(intAction, intCtor, self, QORV_METHOD("Skarrow.RunHudScreen::OnRunFinished"));
        Skarrow_InRunItemButtons_add_HeadstartUsed(self->headStartHandler, nullptr);
        Skarrow_InRunItemButtons_add_BoosterUsed(self->scoreBoosterHandler, nullptr);
        Skarrow_GameSession_add_RunFinished(self->runFinishedHandler, nullptr);
    }
}

extern "C" void Skarrow_RunHudScreen_Hide(Hud* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Brings the label to the current state for the next show. The number does not step up here
    // unless the pulse timer happens to be past 1.
    Skarrow_RunHudScreen_RefreshMultiplier(self, nullptr);
    // Drops the countdown without lifting the pause. If the HUD is shown again while the session
    // is still paused and the game runs, Show starts over from three.
    self->countdownActive = false;
    ClearCountdownLabels(self);
    TakeOff(self->progressHandler, &Skarrow_CollectionEvent_remove_ProgressChanged);
    TakeOff(self->headStartHandler, &Skarrow_InRunItemButtons_remove_HeadstartUsed);
    TakeOff(self->scoreBoosterHandler, &Skarrow_InRunItemButtons_remove_BoosterUsed);
    TakeOff(self->runFinishedHandler, &Skarrow_GameSession_remove_RunFinished);
}

// --- Every frame ---------------------------------------------------------------------------------

extern "C" void Skarrow_RunHudScreen_Update(Hud* self, const QorvMethod*)
{
    NullCheck(self);
    // The multiplier pulse runs on the engine's frame time, while the countdown uses the real-time
    // clock below.
    const float frameTime = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // The clock runs every frame, so that the countdown's first step is one frame's time.
    const float realDelta = Skarrow_RunHudScreen_GetUnscaledDelta(self, nullptr);
    // The pulse runs until RefreshMultiplier sets multiplierCountDone. That flag is cleared again
    // there when a boosted target lies above the number shown.
    if (HudBoostActive() && !self->multiplierCountDone && !HudDoubling())
    {
        // Twice the frame time makes one pulse last about half a second.
        self->multiplierTimer += frameTime * 2.0f;
        if (self->multiplierTimer > 1.0f)
        {
            // The order matters: RefreshMultiplier takes a timer above 1 as its sign to raise the
            // number by one. With the timer reset first, the number would stay where it is for
            // good.
            Skarrow_RunHudScreen_RefreshMultiplier(self, nullptr);
            self->multiplierTimer = 0.0f;
        }
        else
        {
            const float t = std::clamp(self->multiplierTimer, 0.0f, 1.0f);
            // The pulse turns light blue only after RefreshMultiplier has found the target on the
            // label and set multiplierReached. The pulse that follows the last step up is
            // therefore still plain blue.
            const bool atTarget = ShownMultiplier(self->multiplierLabel) >=
                                  Skarrow_PlayerProfile_get_ScoreMultiplier(
                                      Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
            SetWidgetColour(
                self->multiplierLabel,
                HudLerp(self->colourWhite,
                        atTarget && self->multiplierReached ? self->colourLightBlue : self->colourBlue, t));
        }
    }
    if (self->countdownActive && Skarrow_ScreenController_get_IsGameRunning(nullptr))
        Skarrow_RunHudScreen_StepCountdown(self, realDelta, nullptr);
    // The step can lift the pause, which may call other handlers, so the HUD is checked again
    // before its fields are used.
    if (!Alive(self))
        return;
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The distance is added before the comparison, so the points of this frame show in this frame.
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    if (Skarrow_GameStats_get_Score(stats, nullptr) != self->lastScore)
        Skarrow_RunHudScreen_RefreshScore(self, nullptr);
    // Without the double-coins event the coin count is plain white.
    SetWidgetColour(self->coinsLabel, self->colourWhite);
    self->coinsTimer = 0.0f;
}

extern "C" void Skarrow_RunHudScreen_LateUpdate(Hud* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // Catches points added after this HUD's Update in the same frame. Comparing with lastScore
    // keeps the text from being rebuilt when nothing changed.
    if (stats != nullptr && Skarrow_GameStats_get_Score(stats, nullptr) != self->lastScore)
        Skarrow_RunHudScreen_RefreshScore(self, nullptr);
}

extern "C" float Skarrow_RunHudScreen_GetUnscaledDelta(Hud* self, const QorvMethod*)
{
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    // The first call after a restart only sets the starting point and returns 0. OnEnable, Show
    // and OnApplicationPause clear the flag to bring this about.
    if (!NullCheck(self)->realTimeStarted)
    {
        self->realTimeStarted = true;
        self->lastRealTime = now;
        self->realTimeCarry = 0.0f;
        self->lastRealDelta = 0.0f;
        return 0.0f;
    }
    // Returned times are whole milliseconds, and what rounding adds or leaves out is carried to
    // the next call. Two frames of 0.0166 s: the first returns 0.017 and carries -0.0004, the
    // second rounds 0.0162 to 0.016 and carries 0.0002. The sum of the returned times thus stays
    // within about half a millisecond of the real time. A clock that steps back counts as 0.
    self->realTimeCarry += std::max(now - self->lastRealTime, 0.0f);
    // Whole milliseconds, halves to the even neighbour (the default rounding mode).
    const float whole = float(std::nearbyint(double(self->realTimeCarry) * 1000.0) / 1000.0);
    self->realTimeCarry -= whole;
    self->lastRealTime = now;
    self->lastRealDelta = whole;
    return whole;
}

extern "C" void Skarrow_RunHudScreen_StepCountdown(Hud* self, float dt, const QorvMethod*)
{
    // A frame of 0.020 s takes off 0.035 counts, so 3.0 becomes 2.965.
    NullCheck(self)->countdownRemaining -= kCountdownSpeed * dt;
    SetText(self->countdownTitleLabel, Skarrow_Strings_Get(Skarrow_TextId_ResumeCountdown, nullptr));
    // Rounding up shows 3 for anything above 2 and up to 3, and 1 until the very end. A value
    // below zero is written too, but the end of this method clears it in the same call.
    SetText(self->countdownNumberLabel, std::to_string(int32_t(std::ceil(self->countdownRemaining))));
    // The end of an earlier countdown disables both labels. They are switched together, so the
    // number label's state speaks for the title as well.
    if (!LabelEnabled(self->countdownNumberLabel))
    {
        SetLabelEnabled(self->countdownTitleLabel, true);
        SetLabelEnabled(self->countdownNumberLabel, true);
    }
    if (!Alive(self))
        return;
    if (Alive(self->countdownNumberLabel))
    {
        VexelEngine_Transform_t* number = SkarrowUI::TransformOf(self->countdownNumberLabel);
        // Measured at the first step, before this method has scaled the label. Reading the scale
        // at each step would take in the previous enlargement and make the number grow without
        // end.
        const Vector3f& base = self->countdownBaseScale;
        if (base.x * base.x + base.y * base.y + base.z * base.z < 1e-10f)
            self->countdownBaseScale = VexelEngine_Transform_get_localScale(number, nullptr);
        // Within each count the number grows from its base size to one and a half times that, then
        // falls back as the next one begins: 2.75 left gives a factor of 1.125, 2.1 gives 1.45 and
        // 1.99 gives 1.005.
        const float fraction = self->countdownRemaining - std::floor(self->countdownRemaining);
        const float factor = (1.0f - fraction) * 0.5f + 1.0f;
        VexelEngine_Transform_set_localScale(number, self->countdownBaseScale * factor, nullptr);
    }
    if (self->countdownRemaining >= 0.0f)
        return;
    // The countdown is ended and its labels are emptied before the pause is lifted, so that code
    // called by the pause change finds it finished. Lifting the pause comes last, as nothing of
    // the HUD is used after it.
    self->countdownActive = false;
    ClearCountdownLabels(self);
    SetLabelEnabled(self->countdownTitleLabel, false);
    SetLabelEnabled(self->countdownNumberLabel, false);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (Alive(session))
        Skarrow_GameSession_set_IsPaused(session, false, nullptr);
}

// --- Texts and layout ----------------------------------------------------------------------------

extern "C" void Skarrow_RunHudScreen_RefreshScore(Hud* self, const QorvMethod*)
{
    const int32_t score = Skarrow_GameStats_get_Score(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    // Update and LateUpdate compare against this value; storing it is what stops them from
    // refreshing again for the same score.
    NullCheck(self)->lastScore = score;
    self->scoreDigits = DecimalDigits(score);
    SetText(self->scoreLabel, std::string(ScorePrefix(self->scoreDigits)) + std::to_string(score));
    // The layout depends on the number of digits alone, so it is left as it is while that stays
    // the same.
    if (self->scoreDigits == self->lastScoreDigits)
        return;
    // Up to six digits give no shift; 1234567 has seven and gives 11, and a ten-digit score gives
    // 44.
    const float shift =
        kScoreShiftPerDigit * float(std::clamp(self->scoreDigits - 6, 0, kScoreExtraDigitsMax));
    // The icon and the label move left by the shift, and the box below grows by the same amount.
    // Both positions are set with a z of 0, whatever z was measured in Start.
    if (Alive(self->scoreIcon))
        VexelEngine_Transform_set_localPosition(
            self->scoreIcon,
            Vector3f(self->scoreIconBasePosition.x - shift, self->scoreIconBasePosition.y, 0), nullptr);
    if (Alive(self->scoreLabel))
        VexelEngine_Transform_set_localPosition(
            SkarrowUI::TransformOf(self->scoreLabel),
            Vector3f(self->scoreLabelBasePosition.x - shift, self->scoreLabelBasePosition.y, 0), nullptr);
    if (Alive(self->scoreBox))
        Skarrow_UIWidget_set_width(self->scoreBox, self->scoreBoxBaseWidth + int32_t(shift), nullptr);
    self->lastScoreDigits = self->scoreDigits;
}

extern "C" void Skarrow_RunHudScreen_RefreshCoins(Hud* self, const QorvMethod*)
{
    NullCheck(self);
    const std::string text =
        std::to_string(Skarrow_GameStats_get_RunCoins(Skarrow_GameStats_get_Instance(nullptr), nullptr));
    SetText(self->coinsLabel, text);
    const int32_t n = int32_t(text.size());
    // 250 coins are three characters and give 64 + 12 * 2 = 88. The length is that of the text, so
    // a minus sign would count as a character.
    const int32_t width = n <= 1 ? kCoinsBoxWidth : kCoinsBoxWidth + kCoinsBoxWidthPerDigit * (n - 1);
    if (Alive(self->coinsBox) && Skarrow_UIWidget_get_width(self->coinsBox, nullptr) != width)
        Skarrow_UIWidget_set_width(self->coinsBox, width, nullptr);
}

extern "C" void Skarrow_RunHudScreen_RefreshMultiplier(Hud* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t target =
        Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // With no boost, or while doubling, the target appears at once and the count-up flags are left
    // as they are.
    if (!HudBoostActive() || HudDoubling())
        SetText(self->multiplierLabel, MultiplierText(target));
    else
    {
        const int32_t shown = ShownMultiplier(self->multiplierLabel);
        // Counting up, one step for each pulse: with 3 shown and a target of 5, the pulses write
        // 4, then 5, the third sets multiplierReached and the fourth multiplierCountDone. Calls
        // from the profile's event or from Hide come with the timer usually at 1 or less and leave
        // the number alone. A label without a readable number counts from 0.
        if (shown < target)
        {
            self->multiplierCountDone = false;
            self->multiplierReached = false;
            SetText(self->multiplierLabel, MultiplierText(self->multiplierTimer > 1.0f ? shown + 1 : shown));
        }
        else
        {
            // A target below the number shown is also written at once; the label never counts
            // down.
            SetText(self->multiplierLabel, MultiplierText(target));
            // Tested before it is set below, so it takes two passes at the target to finish. This
            // gives the number one more pulse, in light blue.
            if (self->multiplierReached)
                self->multiplierCountDone = true;
            self->multiplierReached = true;
        }
    }
    if (!Alive(self->multiplierLabel))
        return;
    self->multiplierLength =
        int32_t(HudUtf8(Skarrow_UILabel_get_text(self->multiplierLabel, nullptr)).size());
    if (self->multiplierLength == self->lastMultiplierLength)
        return;
    // The length includes the prefix and is counted in UTF-8 bytes, not in digits alone.
    const int32_t width = self->multiplierLength <= 2 ? 34 : (self->multiplierLength == 3 ? 44 : 50);
    if (Alive(self->multiplierBox))
        Skarrow_UIWidget_set_width(self->multiplierBox, width, nullptr);
    if (Alive(self->multiplierBackground))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->multiplierBackground, true, nullptr);
    self->lastMultiplierLength = self->multiplierLength;
}

extern "C" void Skarrow_RunHudScreen_RefreshProgress(Hud* self, const QorvMethod*)
{
    // The total is raised to at least 0 first because std::clamp needs an upper bound that is not
    // below the lower one. With a total of 10, a collected count of 12 is shown as 10.
    NullCheck(self)->progressTotal = std::max(Skarrow_CollectionEvent_get_Total(nullptr), 0);
    self->progressCollected =
        std::clamp(Skarrow_CollectionEvent_get_Collected(nullptr), 0, self->progressTotal);
    if (!Alive(self->progressGroup))
        return;
    SetActiveIfAlive(self->progressGroup, Skarrow_CollectionEvent_get_IsRunning(nullptr));
    SetText(self->progressLabel, std::to_string(self->progressCollected) + kProgressSeparator +
                                     std::to_string(self->progressTotal));
    if (!Alive(self->progressLabel) || !Alive(self->progressBackground) || !Alive(self->progressEnd))
        return;
    const float labelX = LocalPositionOf(self->progressLabel).x;
    // The distances from the label to the background and to the end piece are taken once, from the
    // first layout seen with all three alive, and kept as fixed margins for later texts.
    if (!self->progressOffsetsMeasured)
    {
        self->progressOffsetLeft = LocalPositionOf(self->progressBackground).x - labelX;
        self->progressOffsetRight =
            VexelEngine_Transform_get_localPosition(self->progressEnd, nullptr).x - labelX;
        self->progressOffsetsMeasured = true;
    }
    // Offsets of -20 and 15 with a label 40 wide give 20 + 15 + 40 + 3 = 78. The label's width is
    // read after its new text has been set above.
    const float width = std::fabs(self->progressOffsetRight) + std::fabs(self->progressOffsetLeft) +
                        float(Skarrow_UIWidget_get_width(
                            reinterpret_cast<Skarrow_UIWidget_t*>(self->progressLabel), nullptr)) +
                        3.0f;
    Skarrow_UIWidget_set_width(self->progressBackground, int32_t(std::lround(width)), nullptr);
}

extern "C" void Skarrow_RunHudScreen_ApplyMultiplierColour(Hud* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->multiplierLabel))
        return;
    // Sets the colour at once, without the pulse. Yellow is written only when the label has
    // another colour.
    if (HudBoostActive())
        SetWidgetColour(self->multiplierLabel, self->colourLightBlue);
    else if (!(Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->multiplierLabel),
                                          nullptr) == self->colourYellow))
        SetWidgetColour(self->multiplierLabel, self->colourYellow);
}

extern "C" void Skarrow_RunHudScreen_SetExtraButtonVisible(Hud* self, bool visible, const QorvMethod*)
{
    SetActiveIfAlive(NullCheck(self)->extraButton, visible);
}

extern "C" void Skarrow_RunHudScreen_TogglePause(const QorvMethod*)
{
    // Asks for the instance only when there is one, so a toggle without it does nothing.
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_TimeScaleUtil(nullptr))
        return;
    Skarrow_TimeScaleUtil_t* scales = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
    if (!Alive(scales))
        return;
    // The time scale itself tells which way to switch: above 0 it becomes 0, and at exactly 0 it
    // returns to the run's own scale, not to a fixed 1. A negative scale is left alone. The
    // session's IsPaused is not touched here.
    const float scale = Skarrow_TimeScaleUtil_get_TimeScale(scales, nullptr);
    if (scale > 0.0f)
        Skarrow_TimeScaleUtil_set_TimeScale(scales, 0.0f, nullptr);
    else if (scale == 0.0f)
        Skarrow_TimeScaleUtil_set_TimeScale(scales, Skarrow_TimeScaleUtil_get_RunTimeScale(scales, nullptr),
                                            nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnRunStarted(Hud* self, const QorvMethod*)
{
    // Makes the next Update rewrite the score text even if the new run starts with the same score
    // as was last shown.
    NullCheck(self)->lastScore = -1;
    // The run has really started: the item buttons with items or offers to give slide in.
    if (Alive(self->itemButtons))
        Skarrow_InRunItemButtons_ShowButtons(self->itemButtons, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnRunReset(Hud* self, const QorvMethod*)
{
    // DecimalDigits never returns 0, so the next RefreshScore is sure to lay out the icon, label
    // and box again for the new score's length.
    NullCheck(self)->lastScoreDigits = 0;
    // The game keeps no item offer pending between runs: the item buttons go.
    if (Alive(self->itemButtons))
        Skarrow_InRunItemButtons_HideBoth(self->itemButtons, nullptr);
    Skarrow_RunHudScreen_ResetGauge(self, kGaugeA, nullptr);
    if (Alive(self))
        Skarrow_RunHudScreen_ResetGauge(self, kGaugeB, nullptr);
}

extern "C" void Skarrow_RunHudScreen_RestartButtonTimer(Hud* self, float seconds, const QorvMethod*)
{
    if (Alive(NullCheck(self)->itemButtons))
        Skarrow_InRunItemButtons_RestartHideTimers(self->itemButtons, seconds, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnRunFinished(Hud* self, int32_t, const QorvMethod*)
{
    // Uses Alive where the other handlers use NullCheck, so an event that reaches a HUD already
    // gone is ignored. The event's number is not used.
    if (Alive(self))
        Skarrow_RunHudScreen_FadeOutGauges(self, nullptr);
}
