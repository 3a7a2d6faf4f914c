// Skarrow.RewardRevealScreen's sequence and effects (RewardRevealScreen.decl): the taps, the reveal
// of one reward, the step to the next, the double offer's second grant, and the small effect
// routines they start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Screens/Popups/RewardRevealSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DoubleRewardOffer.h"
#include "Skarrow/FadingParticleEffect.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardCard.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "Skarrow/RewardRevealSequence.usages.h"

using qorv::codegen::NullCheck;
using namespace SkarrowRewardReveal;
using Effect = Skarrow_RewardEffectRoutine_t;
using Reveal = Skarrow_RewardRevealRoutine_t;
using Card = Skarrow_RewardCard_t;

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int32_t kTapToContinueText = 742;
constexpr int32_t kBoardSuffixText = 1385;
constexpr int32_t kSmallBoxCounter = 29;
constexpr int32_t kLargeBoxCounter = 35;
constexpr int32_t kSpaceSelf = 1;
constexpr float kPunchDuration = 0.0875f;
// Length of the shrink as a multiple of the growth, so a change to kPunchDuration stretches both
// halves of the punch together.
constexpr float kPunchHold = 1.5f;
constexpr int32_t kSparkleCount = 12;
constexpr int32_t kSparkleSpeedMin = 600;
constexpr int32_t kSparkleSpeedMax = 2000;
// Heights are local positions under the sparkle parent. A respawned sparkle climbs the full 925
// units from bottom to top, which takes about 1.54 s at speed 600 and about 0.46 s at speed 2000.
constexpr float kSparkleBottom = -225.0f;
constexpr float kSparkleTop = 700.0f;

// The board's name text, a space and text 1385; a board the catalogue does not hold is logged and
// shows text 1385 alone.
QorvString* BoardText(int32_t board, QorvClass* catalogueClass)
{
    using BoardMapOps =
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t, int32_t,
                                    Skarrow_BoardItem_t*>;
    // Fetched before the lookup because both outcomes need it: it is the end of the full text and
    // the whole of the fallback.
    QorvString* suffix = Skarrow_Strings_Get(kBoardSuffixText, nullptr);
    Skarrow_BoardItem_t* item = nullptr;
    auto* boards = Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards;
    // The test covers a missing map, a missing key and a key stored with a null item, so item can
    // be read without another check below.
    if (boards == nullptr || !BoardMapOps::TryGetValue(boards, board, &item) || item == nullptr)
    {
        LogError("RewardRevealScreen: board " + std::to_string(board) + " is not in the catalogue; its card shows no name");
        return suffix;
    }
    QorvString* name = Skarrow_Strings_Get(item->nameTextId, nullptr);
    // A null name becomes empty text. The result then starts with the space, and the reveal goes
    // on instead of failing on a missing string.
    std::u16string text(name != nullptr ? qorv::codegen::StringView(name) : std::u16string_view());
    text += u" ";
    if (suffix != nullptr)
        text += qorv::codegen::StringView(suffix);
    // The text is joined as UTF-16, the form the managed strings hold, and converted once at the
    // end because NewString is given a char string.
    return qorv::codegen::NewString(qorv::utils::StringUtils::Utf16ToUtf8(text).c_str());
}

float Delta()
{
    return VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

float RevealClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// One step of progress over a duration; a duration of 0 or less reaches the end at once.
float Advance(float t, float duration)
{
    // Adds the frame's share of the duration: with a duration of 0.5 s and a frame of 0.1 s, t
    // grows by 0.2. The clamp makes t land on exactly 1, which the step functions test for with t
    // >= 1.
    return duration > 0.0f ? RevealClamp01(t + Delta() / duration) : 1.0f;
}

float RevealLerp(float a, float b, float t)
{
    // Not clamped: a t outside 0 to 1 runs past the end values, so callers must limit t
    // themselves.
    return a + (b - a) * t;
}

Vector3f RevealLerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f(RevealLerp(a.x, b.x, t), RevealLerp(a.y, b.y, t), RevealLerp(a.z, b.z, t));
}

ColorRGBAf RevealLerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    return ColorRGBAf(RevealLerp(a.r, b.r, t), RevealLerp(a.g, b.g, t), RevealLerp(a.b, b.b, t), RevealLerp(a.a, b.a, t));
}

float RevealSmoothStep(float from, float to, float t)
{
    // Eases in and out with 3t² - 2t³. For example t = 0.25 gives 0.15625, so a count from 0 to
    // 1000 shows 156 a quarter of the way through. The clamp matters to StepCountUp, whose t can
    // overshoot 1 on its last frame; without it the number would run past its target.
    t = RevealClamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

int32_t RoundToInt(float value)
{
    // In the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4. The value must fit in an int32_t, since the conversion has no range check.
    return int32_t(std::nearbyint(value));
}

Skarrow_UIWidget_t* WidgetOf(VexelEngine_Object_t* target)
{
    // Turns a destroyed or null target into nullptr, so the step functions need one null test. The
    // cast is unchecked: the effect's kind has to guarantee that the target really is a widget.
    return Alive(target) ? reinterpret_cast<Skarrow_UIWidget_t*>(target) : nullptr;
}

VexelEngine_Transform_t* TransformTarget(VexelEngine_Object_t* target)
{
    // Same contract as WidgetOf, for effects whose target is a transform.
    return Alive(target) ? reinterpret_cast<VexelEngine_Transform_t*>(target) : nullptr;
}

Effect* NewEffect(Screen* self, int32_t kind, void* target, float duration, QorvClass* effectClass)
{
    // Fills the fields shared by the effect kinds; the factories add their own afterwards. Nothing
    // is applied to the target here. Start values are read on the first MoveNext, so an effect
    // begins from the target's state at that moment, not from its state when the routine was made.
    auto* effect = qorv::codegen::New<Effect>(effectClass);
    Skarrow_RewardEffectRoutine_ctor(effect, self, kind, nullptr);
    // The target is stored as a plain engine object whatever its real type; MoveNext picks the
    // cast from kind. Passing a target that does not match the kind would make a step function
    // read the wrong layout.
    effect->target = static_cast<VexelEngine_Object_t*>(target);
    effect->duration = duration;
    return effect;
}

Reveal* NewReveal(Screen* self, int32_t mode, int32_t index, QorvClass* revealClass)
{
    auto* routine = qorv::codegen::New<Reveal>(revealClass);
    Skarrow_RewardRevealRoutine_ctor(routine, self, mode, index, nullptr);
    return routine;
}

void ReportMission(int32_t goal, int32_t amount)
{
    // Without a mission manager the progress is dropped silently.
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, goal, amount, -1, nullptr);
}

void AddCounter(int32_t index)
{
    // A missing profile or counter array leaves the count unchanged, so a reveal still runs
    // without them.
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (Skarrow_CounterArray_t* counters = profile != nullptr ? Skarrow_PlayerProfile_get_Counters(profile, nullptr) : nullptr)
        Skarrow_CounterArray_set_Item(counters, index, Skarrow_CounterArray_get_Item(counters, index, nullptr) + 1, nullptr);
}

int32_t Coins()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr ? Skarrow_PlayerProfile_get_Coins(profile, nullptr) : 0;
}

// The tokens of the character the profile holds; 0 for a character outside its token table.
int32_t OwnedTokens(int32_t character)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    QorvArray* tokens = profile != nullptr ? Skarrow_PlayerProfile_get_CollectedTokens(profile, nullptr) : nullptr;
    // The character number is used directly as an index, so it is checked against both ends of the
    // table before the element is read.
    if (tokens == nullptr || character < 0 || character >= qorv::codegen::ArrayLength(tokens))
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(tokens, character);
}

QorvString* Decimal(int32_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

void Place(VexelEngine_GameObject_t* object, const Vector3f& scale, const Vector3f& euler)
{
    // Sets scale and rotation and leaves the position as it is. A missing object is accepted,
    // because the reveal calls this even when no icon was made.
    VexelEngine_Transform_t* transform = TransformOfObject(object);
    if (transform == nullptr)
        return;
    VexelEngine_Transform_set_localScale(transform, scale, nullptr);
    VexelEngine_Transform_set_localRotation(transform,
                                            VexelEngine_Quaternion_Euler_Single_Single_Single(euler.x, euler.y, euler.z, nullptr),
                                            nullptr);
}

bool KindSkipsWaits(int32_t kind)
{
    // For these kinds the reveal passes straight on after the grant and after the offer, without
    // the 1 s and 0.75 s pauses the other rewards get.
    return kind == 7 || kind == 8 || kind == 10 || kind == 11;
}
} // namespace

// --- Taps -------------------------------------------------------------------------------------------

extern "C" void Skarrow_RewardRevealScreen_StartBoxAnimation(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_StartBoxAnimation);
    // One-shot guard: a second tap must not restart the animation.
    if (NullCheck(self)->boxAnimationStarted)
        return;
    self->boxAnimationStarted = true;
    // This flag lets a running bob settle and ends a WaitForTap effect. It is set before the model
    // is looked up, so both stop even for a reward that has no model.
    self->boxTapped = true;
    VexelEngine_GameObject_t* model = ModelAt(self, self->currentIndex);
    if (model == nullptr)
        return;
    auto* animation = reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
        model, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")), nullptr));
    // A box without an "Open" clip is left still; the tap has been recorded all the same.
    if (Alive(animation) && Alive(VexelEngine_Animation_GetClip(animation, QORV_STRING("Open"), nullptr)))
        VexelEngine_Animation_Play_String(animation, QORV_STRING("Open"), nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnBoxOpened(Screen* self, bool skip, const QorvMethod*)
{
    // The reward is looked up first but may be null. In that case Open is still called, and the
    // reveal routine ends by itself at its first step when it finds no reward.
    Record* reward = CurrentReward(NullCheck(self));
    // Ignores a call that comes before the box animation was started, and leaves kind 11 closed
    // here. After OnOpenTapped this call is harmless, since Open's own flag stops a second reveal.
    if (skip || !self->boxAnimationStarted || (reward != nullptr && reward->kind == 11))
        return;
    Skarrow_RewardRevealScreen_Open(self, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnOpenTapped(Screen* self, const QorvMethod*)
{
    // The tap also ends the box's idle bob.
    Skarrow_RewardRevealScreen_StartBoxAnimation(self, nullptr);
    // Checked again because starting the animation calls into the engine, and the screen may be
    // gone afterwards.
    if (Alive(self))
        Skarrow_RewardRevealScreen_Open(self, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnContinueTapped(Screen* self, const QorvMethod*)
{
    // Releases step 7 of the reveal, which holds on this flag. Before step 6 has raised it,
    // clearing it changes nothing, so an early tap is not remembered here.
    NullCheck(self)->waitingForTap = false;
}

extern "C" void Skarrow_RewardRevealScreen_Open(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Open);
    // Done ahead of the opening test, so the code panel goes away even when a reveal is already
    // under way. The field is cleared at once so that a later call does not destroy it twice.
    DestroyObject(NullCheck(self)->codePanel);
    self->codePanel = nullptr;
    if (self->opening)
        return;
    // Raised before anything else is started: OnOpenTapped and OnBoxOpened can both arrive for one
    // box, and a second routine would grant the reward a second time.
    self->opening = true;
    EnableCollider(self->openCollider, false);
    Skarrow_RewardRevealScreen_HideButtons(self, nullptr);
    if (Alive(self->statusLabel))
        StartRoutine(self, Skarrow_RewardRevealScreen_FadeAlpha(
                               self, reinterpret_cast<Skarrow_UIWidget_t*>(self->statusLabel), 0.5f, 0.0f, nullptr));
    // The index is fixed here for choosing the reward, while the routine looks up the box model
    // through currentIndex; the two must stay in step for as long as the reveal runs.
    StartRoutine(self, NewReveal(self, kReveal, self->currentIndex, QORV_CLASS("Skarrow.RewardRevealRoutine")));
}

extern "C" void Skarrow_RewardRevealScreen_SpeedUp(Screen* self, const QorvMethod*)
{
    // Works between step 1 of the reveal, which raises countingUp, and step 6, which lowers it. A
    // jackpot is left at normal speed. Step 6 and the step to the next reward both restore the
    // time scale, so the faster speed does not outlast the reveal.
    if (!NullCheck(self)->countingUp || self->jackpot)
        return;
    if (Skarrow_TimeScaleUtil_t* scales = TimeScales())
        Skarrow_TimeScaleUtil_set_TimeScale(scales, 4.0f, nullptr);
}

extern "C" bool Skarrow_RewardRevealScreen_IsWaitingForTap(Screen* self, const QorvMethod*)
{
    // Reading has a side effect: a pending tap is used up by the call that reports it. With both
    // flags set, the first call returns false and the next returns true again, so poll this from
    // one place.
    if (NullCheck(self)->tapReceived)
    {
        self->tapReceived = false;
        return false;
    }
    return self->waitingForTap;
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_RevealReward(Screen* self, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_RevealReward);
    // Builds the routine without starting it; no step runs until the caller drives its MoveNext.
    return reinterpret_cast<QorvObject*>(NewReveal(self, kReveal, index, QORV_CLASS("Skarrow.RewardRevealRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_NextReward(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_NextReward);
    // The index 0 is a filler: this mode takes its reward from the screen's currentIndex, which
    // its first step moves on by one.
    return reinterpret_cast<QorvObject*>(NewReveal(self, kNext, 0, QORV_CLASS("Skarrow.RewardRevealRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_ApplyDouble(Screen* self, Record* reward, Card* card,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ApplyDouble);
    // Mode 4 runs only the flash and the second grant of DoubleStep. The constructor fills reward
    // and card from the pending offer for the kDoubleCoins and kDoubleOther modes, so here they
    // have to be set by hand; with a null reward the routine ends at once.
    Reveal* routine = NewReveal(self, 4, 0, QORV_CLASS("Skarrow.RewardRevealRoutine"));
    routine->reward = reward;
    routine->cardView = card;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_RewardRevealScreen_ShowCard(Screen* self, Record* reward, Card* card, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ShowCard);
    NullCheck(self);
    if (reward == nullptr || !Alive(card))
        return;
    // Kinds 11 and 10 are decided before the reward type and return, so whatever rewardType such a
    // record holds has no influence on its card.
    if (reward->kind == 11)
    {
        Skarrow_RewardCard_ShowLevel(card, reward->value2, reward->value1, reward->value3, nullptr);
        return;
    }
    if (reward->kind == 10)
    {
        Skarrow_RewardCard_ShowGoal(card, reward->textA, reward->amount, reward->optionB, nullptr);
        return;
    }
    switch (reward->rewardType)
    {
    case 1:
        Skarrow_RewardCard_ShowCoins(card, nullptr);
        break;
    case 2:
        Skarrow_RewardCard_ShowConsumable(card, reward->itemType, reward->amount, false, nullptr);
        break;
    case 3:
    {
        // Relies on the card being shown before the grant, as the reveal does in steps 3 and 4:
        // owned does not yet include this reward. With 50 required, 20 owned and 10 in the reward,
        // 20 are left. A reward larger than the need gives a negative number, which is passed on
        // unclamped.
        const int32_t owned = OwnedTokens(reward->character);
        const int32_t left = Skarrow_CharacterCatalog_RequiredTokens(reward->character, nullptr) - owned - reward->amount;
        Skarrow_RewardCard_ShowTokens(card, reward->character, reward->amount, left, false, nullptr);
        // Showing the card also reports mission progress, so this function must run once per
        // reward; drawing the same card again would report the tokens again.
        ReportMission(20, reward->amount);
        break;
    }
    case 4:
        Skarrow_RewardCard_ShowUnlock(card, reward->optionA, nullptr);
        break;
    case 5:
        Skarrow_RewardCard_ShowType5(card, nullptr);
        break;
    case 6:
        Skarrow_RewardCard_ShowKeys(card, reward->amount, false, nullptr);
        break;
    case 7:
        Skarrow_RewardCard_ShowBoard(card, BoardText(reward->board, QORV_CLASS("Skarrow.ItemCatalogue")), nullptr);
        break;
    case 8:
    {
        // An unknown character yields a null name instead of stopping the reveal.
        Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(reward->character, nullptr);
        Skarrow_RewardCard_ShowCharacter(card, entry != nullptr ? Skarrow_Strings_Get(entry->nameTextId, nullptr) : nullptr,
                                         nullptr);
        break;
    }
    case 9:
        // This type has no card to show, so the card object is switched off; the reveal also skips
        // its fade-in.
        SetActive(SkarrowUI::GameObjectOf(card), false);
        break;
    default:
        break;
    }
}

// --- Effects ----------------------------------------------------------------------------------------

extern "C" float Skarrow_RewardRevealScreen_CountUpDuration(int32_t to, int32_t from, float factor, const QorvMethod*)
{
    // Larger gains count for longer, between 1.5 s and 4 s before the factor. A gain of 50000
    // gives 2.75 s, and 100000 or more gives 4 s; with the factor 0.5 used by the double, 50000
    // takes 1.375 s. A zero or negative difference is clamped to the shortest time.
    return RevealLerp(1.5f, 4.0f, RevealClamp01(float(to - from) / 100000.0f)) * factor;
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_FadeAlpha(Screen* self, Skarrow_UIWidget_t* widget, float duration,
                                                           float alpha, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_FadeAlpha);
    Effect* effect = NewEffect(self, kFadeAlpha, widget, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    // Only the end is stored; StepFade reads the starting alpha from the widget on its first
    // frame.
    effect->toValue = alpha;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_FadeCardAlpha(Screen* self, Card* card, float duration, float alpha,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_FadeCardAlpha);
    // Needs a kind of its own because the alpha is read and written through the card's own
    // functions, not through a widget's.
    Effect* effect = NewEffect(self, kFadeCardAlpha, card, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->toValue = alpha;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_TintWidget(Screen* self, Skarrow_UIWidget_t* widget, float duration,
                                                            ColorRGBAf colour, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_TintWidget);
    Effect* effect = NewEffect(self, kTintWidget, widget, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->toColour = colour;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_ChangeColour(Screen* self, Skarrow_UIWidget_t* widget, ColorRGBAf from,
                                                              ColorRGBAf to, float speed, bool instant,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ChangeColour);
    // The duration is 0 because StepColour does not use it: the pace comes from speed, in whole
    // changes per second. Speed 4 takes 0.25 s and speed 0.4 takes 2.5 s.
    Effect* effect = NewEffect(self, kChangeColour, widget, 0.0f, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->fromColour = from;
    effect->toColour = to;
    effect->speed = speed;
    effect->instant = instant;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_Flash(Screen* self, Skarrow_UIWidget_t* widget, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Flash);
    return reinterpret_cast<QorvObject*>(NewEffect(self, kFlash, widget, 0.0f, QORV_CLASS("Skarrow.RewardEffectRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_MoveTo(Screen* self, VexelEngine_Transform_t* transform, float duration,
                                                        Vector3f target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_MoveTo);
    // The target is a local position, so it depends on the transform's parent at the time the
    // effect runs.
    Effect* effect = NewEffect(self, kMoveTo, transform, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->toVector = target;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_ScaleTo(Screen* self, VexelEngine_Transform_t* transform, float duration,
                                                         Vector3f target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ScaleTo);
    Effect* effect = NewEffect(self, kScaleTo, transform, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->toVector = target;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_SpinBy(Screen* self, VexelEngine_Transform_t* transform, float duration,
                                                        Vector3f angles, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_SpinBy);
    // The vector holds angles in degrees added to the starting rotation, not a final rotation, so
    // full turns such as 1440 are meaningful.
    Effect* effect = NewEffect(self, kSpinBy, transform, duration, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->toVector = angles;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_BobModel(Screen* self, Record* reward, VexelEngine_Transform_t* model,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_BobModel);
    // The target is the model, but the step moves the model's parent. The effect has no duration:
    // it runs until the box is tapped.
    Effect* effect = NewEffect(self, kBobModel, model, 0.0f, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    effect->reward = reward;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_WaitForTap(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_WaitForTap);
    return reinterpret_cast<QorvObject*>(NewEffect(self, kWaitForTap, nullptr, 0.0f, QORV_CLASS("Skarrow.RewardEffectRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_CountUp(Screen* self, int32_t coinsBefore, int32_t to, Card* card,
                                                         bool bigWin, int32_t from, float factor, bool doubled,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_CountUp);
    // The parameter order of CountUpDuration is to, then from. Swapping them would make the
    // difference negative and give the shortest duration for any gain.
    Effect* effect = NewEffect(self, kCountUp, card, Skarrow_RewardRevealScreen_CountUpDuration(to, from, factor, nullptr),
                               QORV_CLASS("Skarrow.RewardEffectRoutine"));
    // intA is the balance before the gain, while intB and intC are the end and start of the number
    // on the card. The coin bar's end value follows from the three in StepCountUp.
    effect->intA = coinsBefore;
    effect->intB = to;
    effect->intC = from;
    effect->flagA = bigWin;
    effect->flagB = doubled;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_Punch(Screen* self, VexelEngine_GameObject_t* target,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Punch);
    // Takes the transform now; if the object has none, the effect ends on its first step.
    return reinterpret_cast<QorvObject*>(NewEffect(self, kPunch, TransformOfObject(target), kPunchDuration,
                                                   QORV_CLASS("Skarrow.RewardEffectRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_Sparkles(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Sparkles);
    return reinterpret_cast<QorvObject*>(NewEffect(self, kSparkles, nullptr, 0.0f, QORV_CLASS("Skarrow.RewardEffectRoutine")));
}

extern "C" QorvObject* Skarrow_RewardRevealScreen_DelayedSound(Screen* self, float delay, VexelEngine_AudioClip_t* clip,
                                                              float volume, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_DelayedSound);
    Effect* effect = NewEffect(self, kDelayedSound, clip, delay, QORV_CLASS("Skarrow.RewardEffectRoutine"));
    // The countdown runs on waitLeft, and toValue carries the volume; no fade is involved in this
    // kind.
    effect->waitLeft = delay;
    effect->toValue = volume;
    return reinterpret_cast<QorvObject*>(effect);
}

extern "C" void Skarrow_RewardEffectRoutine_ctor(Effect* self, Screen* screen, int32_t kind, const QorvMethod*)
{
    NullCheck(self)->screen = screen;
    self->kind = kind;
}

extern "C" QorvObject* Skarrow_RewardEffectRoutine_get_Current(Effect* self, const QorvMethod*)
{
    // Nothing is handed out, so a caller cannot tell from Current how long to wait. The waits live
    // inside the routine, which subtracts one frame's time per call; it must therefore be advanced
    // once a frame.
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_RewardEffectRoutine_Reset(Effect*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
bool StepColour(Effect* self, Skarrow_UIWidget_t* widget)
{
    Screen* screen = self->screen;
    // The instant form ignores from and speed, sets the end colour and finishes in a single call.
    // It does not need the screen, so it is handled before the screen test.
    if (self->instant)
    {
        if (widget != nullptr)
            Skarrow_UIWidget_set_color(widget, self->toColour, nullptr);
        return false;
    }
    if (!Alive(screen))
        return false;
    if (self->state == 0)
    {
        // Progress is kept on the screen and not in the effect, so starting a colour change sets
        // the screen's shared progress back to 0.
        screen->pulseTime = 0.0f;
        self->state = 1;
    }
    // The end is noticed one call after the last colour was drawn, so the final colour stays up
    // for a frame before a waiting routine goes on.
    if (screen->pulseTime >= 1.0f)
        return false;
    screen->pulseTime += Delta() * self->speed;
    // pulseTime can pass 1 on the last frame, and the cap makes the widget end on exactly
    // toColour. If the widget is gone, time still advances, so a routine waiting on this effect is
    // released as usual.
    if (widget != nullptr)
        Skarrow_UIWidget_set_color(widget, RevealLerp(self->fromColour, self->toColour, std::min(screen->pulseTime, 1.0f)), nullptr);
    return true;
}

bool StepFade(Effect* self)
{
    Skarrow_UIWidget_t* widget = WidgetOf(self->target);
    // One of widget and card is non-null from here on. For the card kind the widget pointer is
    // dropped, because WidgetOf casts the same target blindly and a card must not be passed to the
    // widget functions.
    Card* card = self->kind == kFadeCardAlpha && Alive(self->target) ? reinterpret_cast<Card*>(self->target) : nullptr;
    if (self->kind == kFadeCardAlpha)
        widget = nullptr;
    if (widget == nullptr && card == nullptr)
        return false;
    // The first call reads the starting values and already moves one frame. The end test belongs
    // to later calls, so a duration of 0 still draws the end value once and finishes on the second
    // call.
    if (self->state == 0)
    {
        self->fromValue = card != nullptr ? Skarrow_RewardCard_get_Alpha(card, nullptr) : Skarrow_UIWidget_get_alpha(widget, nullptr);
        self->fromColour = widget != nullptr ? Skarrow_UIWidget_get_color(widget, nullptr) : ColorRGBAf();
        self->t = 0.0f;
        self->state = 1;
    }
    else if (self->t >= 1.0f)
        return false;
    self->t = Advance(self->t, self->duration);
    // A tint blends all four colour channels, alpha included; the two fades change alpha alone and
    // leave the colour as it is.
    if (self->kind == kTintWidget)
        Skarrow_UIWidget_set_color(widget, RevealLerp(self->fromColour, self->toColour, self->t), nullptr);
    else if (card != nullptr)
        Skarrow_RewardCard_set_Alpha(card, RevealLerp(self->fromValue, self->toValue, self->t), nullptr);
    else
        Skarrow_UIWidget_set_alpha(widget, RevealLerp(self->fromValue, self->toValue, self->t), nullptr);
    return true;
}

bool StepTransform(Effect* self)
{
    VexelEngine_Transform_t* transform = TransformTarget(self->target);
    if (transform == nullptr)
        return false;
    // The start pose is read once. Reading it again on later frames would blend from a moving
    // start and bend the easing.
    if (self->state == 0)
    {
        self->fromVector = self->kind == kMoveTo ? VexelEngine_Transform_get_localPosition(transform, nullptr)
                                                 : VexelEngine_Transform_get_localScale(transform, nullptr);
        self->fromRotation = VexelEngine_Transform_get_localRotation(transform, nullptr);
        self->t = 0.0f;
        self->state = 1;
    }
    if (self->t >= 1.0f)
        return false;
    self->t = Advance(self->t, self->duration);
    switch (self->kind)
    {
    case kMoveTo:
    {
        // The last frame writes the target itself, not a blend, and ends in the same call. The
        // scale and spin cases draw their last frame and end on the following call.
        if (self->t >= 1.0f)
        {
            VexelEngine_Transform_set_localPosition(transform, self->toVector, nullptr);
            return false;
        }
        // Sine easing, slow at both ends: t = 0.25 gives about 0.146, t = 0.5 gives 0.5 and t =
        // 0.75 gives about 0.854 of the way.
        const float e = (std::sin((self->t - 0.5f) * kPi) + 1.0f) * 0.5f;
        VexelEngine_Transform_set_localPosition(transform, RevealLerp(self->fromVector, self->toVector, e), nullptr);
        return true;
    }
    case kScaleTo:
    {
        // The cosine from pi to 2 pi rises from -1 to 1, so e runs from 0 to 1 with the same slow
        // start and end as the move.
        const float e = 0.5f + 0.5f * std::cos(RevealLerp(kPi, 2.0f * kPi, self->t));
        VexelEngine_Transform_set_localScale(transform, RevealLerp(self->fromVector, self->toVector, e), nullptr);
        return true;
    }
    case kSpinBy:
    {
        // Starts the cosine at 1.5 pi, so e runs from 0.5 to 1, fastest at the start and slowing
        // to a stop. For 1440 degrees the angle runs from 720, which is two whole turns, up to
        // 1440.
        const float e = 0.5f + 0.5f * std::cos(RevealLerp(1.5f * kPi, 2.0f * kPi, self->t));
        // The rotation is put back to its start on each frame and the full angle so far is applied
        // to it. This avoids adding up small errors, and it allows more than a full turn, which a
        // blend between two rotations could not express.
        VexelEngine_Transform_set_localRotation(transform, self->fromRotation, nullptr);
        VexelEngine_Transform_Rotate_Single_Single_Single_VexelEngine_Space(
            transform, self->toVector.x * e, self->toVector.y * e, self->toVector.z * e, kSpaceSelf, nullptr);
        return true;
    }
    default:
        return false;
    }
}

bool StepBob(Effect* self)
{
    Screen* screen = self->screen;
    VexelEngine_Transform_t* model = TransformTarget(self->target);
    // The parent is what bobs. The model's own local position stays free for the MoveTo effects
    // that bring it in and send it out, so the two movements add up and do not overwrite each
    // other.
    VexelEngine_Transform_t* holder = model != nullptr ? VexelEngine_Transform_get_parent(model, nullptr) : nullptr;
    if (!Alive(screen) || !Alive(holder))
        return false;
    if (self->state == 0)
    {
        self->fromVector = VexelEngine_Transform_get_localPosition(holder, nullptr);
        // Clears a tap left over from an earlier box; otherwise the bob would stop on its first
        // frame.
        screen->boxTapped = false;
        // A random starting phase, so the bob does not begin at the same point of its swing for
        // each box.
        self->phase = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, 6.0f, nullptr);
        self->state = 1;
    }
    const Vector3f p0 = self->fromVector;
    if (self->state == 1 && !screen->boxTapped)
    {
        self->phase += Delta();
        // Swings 10 units either way around the resting height. With the phase in seconds and
        // doubled inside the sine, a full swing takes about 3.14 s.
        VexelEngine_Transform_set_localPosition(holder, Vector3f(p0.x, p0.y + std::sin(2.0f * self->phase) * 10.0f, p0.z),
                                                nullptr);
        return true;
    }
    // Latches the return to rest: from now on the state keeps the bob from resuming, even if
    // another bob clears boxTapped.
    self->state = 2;
    const Vector3f now = VexelEngine_Transform_get_localPosition(holder, nullptr);
    const float step = Delta() * 20.0f;
    // Moves towards the resting height at 20 units a second and snaps to it once a single step
    // would reach or pass it, so it cannot swing to and fro around it. From the full 10 units away
    // this takes half a second.
    const float y = std::abs(p0.y - now.y) <= step ? p0.y : now.y + (p0.y > now.y ? step : -step);
    VexelEngine_Transform_set_localPosition(holder, Vector3f(p0.x, y, p0.z), nullptr);
    return std::abs(y - p0.y) > 1e-4f;
}

bool StepCountUp(Effect* self)
{
    Screen* screen = self->screen;
    if (!Alive(screen))
        return false;
    if (self->state == 0)
    {
        // The count starts after a lead of half a second, so the effect lasts that much longer
        // than the time CountUpDuration returns.
        self->waitLeft = 0.5f;
        self->t = 0.0f;
        self->state = 1;
        return true;
    }
    if (self->waitLeft > 0.0f)
    {
        self->waitLeft -= Delta();
        if (self->waitLeft > 0.0f)
            return true;
    }
    if (self->t >= 1.0f)
        return false;
    // Left unclamped because RevealSmoothStep clamps. The test above ends the effect on the call
    // after t has reached 1, when the final amounts have already been drawn.
    self->t += self->duration > 0.0f ? Delta() / self->duration : 1.0f;
    const int32_t from = self->intC;
    const int32_t to = self->intB;
    // The coin bar rises by the same gain as the card. With 1000 coins before and a card going
    // from 0 to 500, the bar ends at 1500; in the double, a card going from 500 to 1000 takes the
    // bar from 1500 to 2000.
    const int32_t coinsAfter = self->intA + to - from;
    if (Alive(self->target))
        Skarrow_RewardCard_SetAmount(reinterpret_cast<Card*>(self->target), RoundToInt(RevealSmoothStep(float(from), float(to), self->t)),
                                     self->flagA, self->flagB, nullptr);
    // The screen is tested again because the card update above may have run code that closed it. A
    // missing card or a missing bar leaves the other one counting.
    if (Alive(screen) && Alive(screen->coinBarLabel))
        Skarrow_UILabel_set_text(screen->coinBarLabel,
                                 Decimal(RoundToInt(RevealSmoothStep(float(self->intA), float(coinsAfter), self->t))), nullptr);
    return true;
}

bool StepPunch(Effect* self)
{
    VexelEngine_Transform_t* transform = TransformTarget(self->target);
    if (transform == nullptr || !Alive(self->screen))
        return false;
    if (self->state == 0)
    {
        self->fromVector = VexelEngine_Transform_get_localScale(transform, nullptr);
        const Vector3f own = VexelEngine_Transform_get_localScale(SkarrowUI::TransformOf(self->screen), nullptr);
        // The peak is taken from the screen's own scale, not from the target's: with a screen
        // scale of 1 the target grows to 1.1 wide and 1.25 high.
        self->toVector = Vector3f(own.x * 1.1f, own.y * 1.25f, own.z * 1.25f);
        self->t = 0.0f;
        self->state = 1;
    }
    // Grows over the punch's duration, then shrinks back over duration x hold.
    self->t += Delta();
    const float grow = kPunchDuration;
    // 0.0875 s of growth and 0.13125 s of shrinking make 0.21875 s in all.
    const float total = kPunchDuration * (1.0f + kPunchHold);
    if (self->t < grow)
        VexelEngine_Transform_set_localScale(transform, RevealLerp(self->fromVector, self->toVector, self->t / grow), nullptr);
    else if (self->t < total)
        VexelEngine_Transform_set_localScale(
            transform, RevealLerp(self->toVector, self->fromVector, (self->t - grow) / (total - grow)), nullptr);
    else
    {
        // Restores the exact scale read at the start, since the last blended frame rarely falls on
        // the end of the punch.
        VexelEngine_Transform_set_localScale(transform, self->fromVector, nullptr);
        return false;
    }
    return true;
}

// One sparkle drawn anew from its speed: alpha and scale grow with it.
void DrawSparkle(Screen* screen, Skarrow_UISprite_t* sprite, float speed)
{
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(sprite);
    // Comes first because the scale read further down is the one this call leaves behind. It is a
    // virtual call that may run other code, which is why the sprite and the screen are checked
    // straight after it.
    qorv::codegen::CallVirtual<void>(widget, Skarrow_UIWidget_MakePixelPerfect_Slot);
    if (!Alive(sprite) || !Alive(screen))
        return;
    Skarrow_UIWidget_set_color(widget, screen->sparkleColour, nullptr);
    // For speed 600 the share is 0.3, which gives alpha 0.48 and a scale factor of 0.65; speed
    // 2000 gives 0.9 and 1. Faster sparkles thus look larger and more solid.
    const float share = speed / static_cast<float>(kSparkleSpeedMax);
    Skarrow_UIWidget_set_alpha(widget, RevealLerp(0.3f, 0.9f, share), nullptr);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(sprite);
    const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
    const float factor = RevealLerp(0.5f, 1.0f, share);
    VexelEngine_Transform_set_localScale(transform, Vector3f(scale.x * factor, scale.y * factor, scale.z), nullptr);
}

float SparkleSpeed()
{
    return static_cast<float>(VexelEngine_Random_Range_Int32_Int32(kSparkleSpeedMin, kSparkleSpeedMax, nullptr));
}

float SparkleX()
{
    return VexelEngine_Random_Range_Single_Single_Wrapper(-150.0f, 150.0f, nullptr);
}

// The first frame makes the sprites (the sparkle sound, the old sprites gone); every later frame
// lifts each by its speed and respawns the ones above the top at the bottom.
bool StepSparkles(Effect* self, QorvClass* spriteClass, QorvClass* speedClass, QorvString* spriteName)
{
    Screen* screen = self->screen;
    if (!Alive(screen))
        return false;
    if (self->state == 0)
    {
        // Advanced before anything that can return early, so the set-up is not repeated on the
        // next frame.
        self->state = 1;
        screen->sparklesRunning = true;
        Skarrow_RewardRevealScreen_PlayScreenSound(screen, screen->soundSparkles, nullptr);
        if (!Alive(screen))
            return false;
        // The old array is detached from the screen before its sprites are destroyed, so nothing
        // reached through the screen sees half-destroyed entries.
        QorvArray* old = screen->sparkles;
        screen->sparkles = nullptr;
        for (int32_t i = 0; old != nullptr && i < qorv::codegen::ArrayLength(old); ++i)
            if (auto* sprite = qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(old, i); Alive(sprite))
            {
                SetActive(SkarrowUI::GameObjectOf(sprite), false);
                DestroyObject(SkarrowUI::GameObjectOf(sprite));
            }
        // Without a parent the effect stays alive but idle: sparkles is null now, and later frames
        // return early.
        if (!Alive(screen->sparkleParent))
            return true;
        QorvArray* sprites = qorv::codegen::NewArray(spriteClass, kSparkleCount);
        QorvArray* speeds = qorv::codegen::NewArray(speedClass, kSparkleCount);
        // Stored before the loop fills them, so a set-up that breaks off halfway still leaves the
        // finished sprites reachable from the screen. Slots not filled stay null and are skipped
        // by the update.
        screen->sparkles = sprites;
        screen->sparkleSpeeds = speeds;
        for (int32_t i = 0; i < kSparkleCount; ++i)
        {
            const float speed = SparkleSpeed();
            qorv::codegen::ArrayElement<float>(speeds, i) = speed;
            Skarrow_UISprite_t* sprite = Skarrow_PLIXTools_AddWidget__Skarrow_UISprite(screen->sparkleParent, nullptr);
            // Adding a widget can run other code. A lost sprite stops the set-up but keeps the
            // effect going with the sparkles made so far; a lost screen ends it.
            if (!Alive(screen) || !Alive(sprite))
                return Alive(screen);
            qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(sprites, i) = sprite;
            Skarrow_UISprite_set_atlas(sprite, screen->sparkleAtlas, nullptr);
            Skarrow_UISprite_set_spriteName(sprite, spriteName, nullptr);
            DrawSparkle(screen, sprite, speed);
            if (!Alive(screen) || !Alive(sprite))
                return Alive(screen);
            // Placed after drawing, at a random height over the whole range, so the first frame
            // already looks like a running stream instead of a row starting at the bottom.
            VexelEngine_Transform_set_localPosition(
                SkarrowUI::TransformOf(sprite),
                Vector3f(SparkleX(), VexelEngine_Random_Range_Single_Single_Wrapper(kSparkleBottom, kSparkleTop, nullptr),
                         0.0f),
                nullptr);
        }
        return true;
    }
    QorvArray* sprites = screen->sparkles;
    QorvArray* speeds = screen->sparkleSpeeds;
    // Another method may have taken the arrays away, so the effect waits instead of ending. It has
    // no end of its own: while the screen lives, it keeps returning true.
    if (sprites == nullptr || speeds == nullptr)
        return true;
    // Sprite and speed belong together by index; the shorter length guards against a mismatch
    // between the two arrays.
    const int32_t count = std::min(qorv::codegen::ArrayLength(sprites), qorv::codegen::ArrayLength(speeds));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* sprite = qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(sprites, i);
        if (!Alive(sprite))
            continue;
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(sprite);
        Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
        if (position.y > kSparkleTop)
        {
            const float speed = SparkleSpeed();
            // The new speed has to be stored as well as drawn, because the rise on later frames
            // reads it from the array.
            qorv::codegen::ArrayElement<float>(speeds, i) = speed;
            DrawSparkle(screen, sprite, speed);
            if (!Alive(screen) || !Alive(sprite))
                return Alive(screen);
            position = Vector3f(SparkleX(), kSparkleBottom, position.z);
        }
        else
            position.y += qorv::codegen::ArrayElement<float>(speeds, i) * Delta();
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    }
    return true;
}

bool StepDelayedSound(Effect* self)
{
    // The first call already takes off a frame, so a delay of 0 or less plays the sound at once.
    self->waitLeft -= Delta();
    if (self->waitLeft > 0.0f)
        return true;
    if (Alive(self->target))
        Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single(reinterpret_cast<VexelEngine_AudioClip_t*>(self->target),
                                                                 self->toValue, nullptr);
    return false;
}
} // namespace

extern "C" bool Skarrow_RewardEffectRoutine_MoveNext(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardEffectRoutine_MoveNext);
    // A negative state marks a finished effect, so further calls are harmless and cannot start it
    // over.
    if (NullCheck(self)->state < 0)
        return false;
    bool running = false;
    switch (self->kind)
    {
    case kFadeAlpha:
    case kFadeCardAlpha:
    case kTintWidget:
        running = StepFade(self);
        break;
    case kChangeColour:
        running = StepColour(self, WidgetOf(self->target));
        break;
    case kFlash:
    {
        Skarrow_UIWidget_t* widget = WidgetOf(self->target);
        if (widget == nullptr || !Alive(self->screen))
            break;
        if (self->state == 0)
        {
            Skarrow_UIWidget_set_color(widget, self->screen->clearWhite, nullptr);
            // A nested effect, not started as a routine of its own, fades to full white at speed
            // 10, which takes about 0.1 s. Being driven from here, it is known to be over before
            // the widget is set back to clear.
            self->inner = reinterpret_cast<QorvObject*>(Skarrow_RewardRevealScreen_ChangeColour(
                self->screen, widget, self->screen->clearWhite, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 10.0f, false, nullptr));
            self->state = 1;
        }
        if (self->inner != nullptr && Skarrow_RewardEffectRoutine_MoveNext(reinterpret_cast<Effect*>(self->inner), nullptr))
            return true;
        self->inner = nullptr;
        // The nested effect may have run while the screen was closing, and clearWhite is read from
        // the screen, so its life is tested again.
        if (Alive(self->screen))
            Skarrow_UIWidget_set_color(widget, self->screen->clearWhite, nullptr);
        break;
    }
    case kMoveTo:
    case kScaleTo:
    case kSpinBy:
        running = StepTransform(self);
        break;
    case kBobModel:
        running = StepBob(self);
        break;
    case kWaitForTap:
        // Waits for the tap on the box, which StartBoxAnimation records, and not for the continue
        // tap.
        running = Alive(self->screen) && !self->screen->boxTapped;
        break;
    case kCountUp:
        running = StepCountUp(self);
        break;
    case kPunch:
        running = StepPunch(self);
        break;
    case kSparkles:
        running = StepSparkles(self, QORV_CLASS("Skarrow.UISprite"), QORV_CLASS("System.Single"), QORV_STRING("Sparkle"));
        break;
    case kDelayedSound:
        running = StepDelayedSound(self);
        break;
    default:
        break;
    }
    // Covers the ends of the step functions, the flash and unknown kinds in one place. The early
    // return in the flash skips it on purpose, since that effect is still running.
    if (!running)
        self->state = -1;
    return running;
}

// --- The reveal, the next reward and the double -------------------------------------------------------

extern "C" void Skarrow_RewardRevealRoutine_ctor(Reveal* self, Screen* screen, int32_t mode, int32_t index,
                                                 const QorvMethod*)
{
    NullCheck(self)->screen = screen;
    self->mode = mode;
    self->index = index;
    // The double modes take the offer that step 5 of the reveal left on the screen. They must be
    // made after that step; otherwise the reward is null and DoubleStep ends at once.
    if (Alive(screen) && (mode == kDoubleCoins || mode == kDoubleOther))
    {
        self->reward = screen->pendingDouble;
        self->cardView = screen->pendingDoubleCard;
    }
}

extern "C" QorvObject* Skarrow_RewardRevealRoutine_get_Current(Reveal* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_RewardRevealRoutine_Reset(Reveal*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace
{
// What a step asks of MoveNext: kGoOn runs the next step in the same call, kYield gives the frame
// back, and kEnd finishes the routine for good.
enum StepResult
{
    kGoOn,
    kYield,
    kEnd,
};

StepResult Wait(Reveal* self, float seconds, bool unscaled = false)
{
    // Only records the time; MoveNext counts it down before the next step may run. Unscaled waits
    // keep their length when SpeedUp has raised the time scale.
    self->waitLeft = seconds;
    self->waitUnscaled = unscaled;
    return kYield;
}

StepResult WaitFor(Reveal* self, QorvObject* effect)
{
    // The effect is run by the reveal routine itself and is not handed to StartRoutine. A null
    // effect simply gives back one frame.
    self->inner = effect;
    return kYield;
}

void Start(Screen* self, QorvObject* effect)
{
    StartRoutine(self, effect);
}

// The reveal of one reward, one step per call.
struct RevealClasses
{
    QorvClass* renderer;
    QorvClass* card;
};

StepResult RevealStep(Reveal* self, const RevealClasses& classes)
{
    Screen* screen = self->screen;
    Record* reward = self->reward;
    // The step number moves on before its body runs. A body can therefore jump by assigning step,
    // or repeat itself by taking one off, and an early return already points at what comes next.
    switch (self->step++)
    {
    case 0:
    {
        // The index came from the caller and the list may have changed since, so it is checked
        // here, before anything is counted or shown.
        if (screen->rewards == nullptr || self->index < 0 || self->index >= qorv::codegen::ArrayLength(screen->rewards))
            return kEnd;
        reward = self->reward = qorv::codegen::ArrayElement<Record*>(screen->rewards, self->index);
        if (reward == nullptr)
            return kEnd;
        // The counters grow when the reveal starts, before the grant, so a box counts as opened
        // even if the screen closes on the way.
        if (reward->kind == 1 || reward->kind == 4)
            AddCounter(kSmallBoxCounter);
        else if (reward->kind == 2 || reward->kind == 5 || reward->kind == 13)
            AddCounter(kLargeBoxCounter);
        if (!Alive(screen))
            return kEnd;
        if (Alive(screen->background))
        {
            auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                screen->background, SkarrowUI::TypeOf(classes.renderer), nullptr));
            if (Alive(renderer))
                VexelEngine_Renderer_set_enabled_Wrapper(renderer, true, nullptr);
        }
        // Kinds 7, 8 and 9 show the reward itself and go on with the card.
        if (reward->kind == 7 || reward->kind == 8 || reward->kind == 9)
            self->step = 3;
        return kGoOn;
    }
    case 1:
    {
        VexelEngine_GameObject_t* prefab = Skarrow_RewardRevealScreen_GetRewardIcon(screen, reward, nullptr);
        VexelEngine_GameObject_t* holder = HolderAt(screen, 0);
        // Without a prefab or a holder the icon stays null. The steps that follow allow for that,
        // and the reveal goes on with the card alone.
        if (Alive(prefab) && holder != nullptr)
            self->icon = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(holder, prefab, nullptr);
        if (!Alive(screen))
            return kEnd;
        const bool isJackpot = Skarrow_RewardRevealScreen_IsJackpot(screen, reward, nullptr);
        if (isJackpot)
            Place(self->icon, screen->jackpotIconScale, screen->jackpotIconRotation);
        else
            Place(self->icon, screen->iconScale, screen->iconRotation);
        if (Alive(self->icon) && Alive(screen->modelRoot))
            Skarrow_PLIXTools_SetLayer(self->icon, VexelEngine_GameObject_get_layer_Wrapper(screen->modelRoot, nullptr), nullptr);
        // From here on a tap may speed things up. The waits of this step and the next are in
        // scaled time: together 1.8 s, or 0.45 s at four times the speed.
        screen->countingUp = true;
        VexelEngine_Transform_t* icon = TransformOfObject(self->icon);
        if (icon != nullptr)
        {
            // A coin jackpot grows to its own scale and also drops into place, while other rewards
            // grow where they are and spin.
            if (reward->rewardType == 1 && isJackpot)
            {
                Start(screen, Skarrow_RewardRevealScreen_ScaleTo(screen, icon, 2.0f, screen->jackpotGrowScale, nullptr));
                Start(screen, Skarrow_RewardRevealScreen_MoveTo(screen, icon, 1.0f, screen->jackpotDropOffset, nullptr));
            }
            else
                Start(screen, Skarrow_RewardRevealScreen_ScaleTo(
                                  screen, icon, 2.0f, reward->rewardType == 1 ? screen->coinGrowScale : screen->iconGrowScale,
                                  nullptr));
            if (!isJackpot)
                Start(screen, Skarrow_RewardRevealScreen_SpinBy(screen, icon, reward->kind == 10 ? 2.0f : 4.0f,
                                                                Vector3f(0.0f, reward->kind == 10 ? 1440.0f : 1500.0f, 0.0f),
                                                                nullptr));
        }
        // Sends the opened box away while the icon grows. The two overlap because these effects
        // are started side by side and not waited for.
        if (VexelEngine_GameObject_t* model = ModelAt(screen, screen->currentIndex))
            Start(screen, Skarrow_RewardRevealScreen_MoveTo(screen, TransformOfObject(model), 0.7f, screen->modelExitOffset,
                                                            nullptr));
        return Wait(self, 0.5f);
    }
    case 2:
        return Wait(self, 1.3f);
    case 3:
    {
        if (Alive(screen->cardPrefab))
        {
            // The card goes on the overlay layer when there is one, otherwise directly under the
            // screen.
            VexelEngine_GameObject_t* layer = Alive(screen->overlayLayer) ? screen->overlayLayer : SkarrowUI::GameObjectOf(screen);
            self->card = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(layer, screen->cardPrefab, nullptr);
            if (!Alive(screen))
                return kEnd;
            SetLocalPosition(self->card, reward->kind == 7 || reward->kind == 8 ? screen->cardPositionLow : screen->cardPosition);
            if (Alive(self->card))
                self->cardView = reinterpret_cast<Card*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                    self->card, SkarrowUI::TypeOf(classes.card), nullptr));
            if (Alive(self->cardView))
            {
                Skarrow_RewardCard_SetDepth(
                    self->cardView, Alive(screen->screenPanel) ? Skarrow_UIPanel_get_depth(screen->screenPanel, nullptr) : 0,
                    nullptr);
                Skarrow_RewardRevealScreen_ShowCard(screen, reward, self->cardView, nullptr);
            }
        }
        SetActive(screen->hint, reward->rewardType == 4 || reward->rewardType == 5);
        // Fades the card to full alpha over 0.2 s. The card of type 9 has been switched off by
        // ShowCard, so it is left out.
        if (reward->rewardType != 9 && Alive(self->cardView))
            Start(screen, Skarrow_RewardRevealScreen_FadeCardAlpha(screen, self->cardView, 0.2f, 1.0f, nullptr));
        return Wait(self, 0.5f);
    }
    case 4:
    {
        // Taps are shut out while the reward is being granted. The balance is read before the
        // grant, as the count-up needs the old value to start the coin bar from.
        EnableCollider(screen->continueCollider, false);
        self->coinsBefore = Coins();
        Skarrow_RewardRevealScreen_GrantReward(screen, reward, true, nullptr);
        if (!Alive(screen))
            return kEnd;
        // The continue tap (and the back key) may speed the count-up up from here; a jackpot keeps
        // its flag for the count-up, which the grant cleared.
        EnableCollider(screen->continueCollider, true);
        if (reward->rewardType == 1)
        {
            Skarrow_RewardRevealScreen_IsJackpot(screen, reward, nullptr);
            // Coins are counted up and waited for in full, and the wait ends with the effect.
            // Other rewards get a fixed pause of 1 s, or none for the kinds that skip waits.
            self->bigWin = Skarrow_RewardRevealScreen_IsBigWin(reward->amount, nullptr);
            return WaitFor(self, Skarrow_RewardRevealScreen_CountUp(screen, self->coinsBefore, reward->amount,
                                                                    self->cardView, self->bigWin, 0, 1.0f, false, nullptr));
        }
        return KindSkipsWaits(reward->kind) ? kGoOn : Wait(self, 1.0f);
    }
    case 5:
        if (Alive(screen->doubleOffer) && screen->doubleHandlers != nullptr)
        {
            self->offerShown = Skarrow_DoubleRewardOffer_Show(screen->doubleOffer, reward, screen->doubleHandlers, nullptr);
            if (!Alive(screen))
                return kEnd;
            // The offer is remembered only when it was really shown. The routines for the double
            // modes pick up both fields in their constructor.
            if (self->offerShown)
            {
                screen->pendingDouble = reward;
                screen->pendingDoubleCard = self->cardView;
            }
        }
        // In unscaled time, because a speed-up may still be in force here and would otherwise cut
        // the pause to a quarter.
        return KindSkipsWaits(reward->kind) ? kGoOn : Wait(self, 0.75f, true);
    case 6:
        if (Alive(screen->statusLabel))
        {
            Skarrow_UILabel_set_text(screen->statusLabel, Skarrow_Strings_Get(kTapToContinueText, nullptr), nullptr);
            Start(screen, Skarrow_RewardRevealScreen_FadeAlpha(
                              screen, reinterpret_cast<Skarrow_UIWidget_t*>(screen->statusLabel), 0.5f, 1.0f, nullptr));
        }
        // Cleared before the time scale is restored, so that a later tap is refused by SpeedUp and
        // cannot raise the scale again while the screen waits.
        screen->countingUp = false;
        screen->jackpot = false;
        SetNormalTimeScale();
        screen->waitingForTap = true;
        return kGoOn;
    case 7:
        // Either signal ends the wait: a received tap, which is used up here, or waitingForTap
        // lowered by OnContinueTapped.
        if (screen->tapReceived)
        {
            screen->tapReceived = false;
            return kGoOn;
        }
        if (screen->waitingForTap)
        {
            // Takes back the increment at the top of the switch, so this same step runs again on
            // the next frame until the tap arrives.
            --self->step;
            return kYield;
        }
        return kGoOn;
    default:
        // Needed when the step was left through tapReceived, which does not lower this flag.
        screen->waitingForTap = false;
        if (Alive(screen->doubleOffer))
            Skarrow_DoubleRewardOffer_Hide(screen->doubleOffer, nullptr);
        if (!Alive(screen))
            return kEnd;
        DestroyObject(self->icon);
        DestroyObject(self->card);
        // Must come before the screen moves on: the model is found through currentIndex, which the
        // next reward's routine increases, and the new box would be destroyed in place of the old
        // one.
        DestroyObject(ModelAt(screen, screen->currentIndex));
        if (Alive(screen->kind9Panel))
            DestroyObject(SkarrowUI::GameObjectOf(screen->kind9Panel));
        screen->kind9Panel = nullptr;
        Skarrow_RewardRevealScreen_ShowNextOrClose(screen, nullptr);
        return kEnd;
    }
}

StepResult NextStep(Reveal* self)
{
    Screen* screen = self->screen;
    if (self->step++ == 0)
    {
        SetNormalTimeScale();
        screen->currentIndex += 1;
        // True from the last reward onwards: with 3 rewards, moving to index 2 clears the flag.
        if (screen->currentIndex >= screen->rewardCount - 1)
            screen->hasMore = false;
        Record* reward = CurrentReward(screen);
        if (reward == nullptr)
            return kEnd;
        // The screen is prepared before its buttons, particles and model are touched. These calls
        // may close it, hence the tests in between.
        Skarrow_RewardRevealScreen_SetUpForReward(screen, reward, nullptr);
        if (!Alive(screen))
            return kEnd;
        Skarrow_RewardRevealScreen_ArrangeButtons(screen, reward->kind, nullptr);
        Skarrow_RewardRevealScreen_PlayBoxParticles(screen, reward->kind, nullptr);
        if (!Alive(screen))
            return kEnd;
        // The box cannot be tapped while it is still moving in; the second step turns the collider
        // back on.
        EnableCollider(screen->openCollider, false);
        VexelEngine_GameObject_t* model = ModelAt(screen, screen->currentIndex);
        if (model == nullptr)
        {
            // With no box to tap, the reveal starts directly, and the routine ends here because
            // there is no entrance to wait for.
            Skarrow_RewardRevealScreen_Open(screen, nullptr);
            if (Alive(screen))
                EnableCollider(screen->continueCollider, true);
            return kEnd;
        }
        VexelEngine_Transform_t* transform = TransformOfObject(model);
        // Put under the holder before the move, since MoveTo works in local positions: the zero
        // target is then the holder's origin.
        if (VexelEngine_GameObject_t* holder = HolderAt(screen, 0))
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, TransformOfObject(holder), true,
                                                                                 nullptr);
        Start(screen, Skarrow_RewardRevealScreen_MoveTo(screen, transform, 0.3f, Vector3f(0.0f, 0.0f, 0.0f), nullptr));
        if (Alive(screen))
            Skarrow_RewardRevealScreen_ShowTapPrompt(screen, transform, reward, nullptr);
        // Same length as the move above, so taps are accepted when the box has arrived; change
        // both together.
        return Wait(self, 0.3f);
    }
    EnableCollider(screen->openCollider, true);
    EnableCollider(screen->continueCollider, true);
    return kEnd;
}

// The second grant of a doubled reward (mode 4: only that), then the handler's count-up or punch.
StepResult DoubleStep(Reveal* self)
{
    Screen* screen = self->screen;
    Record* reward = self->reward;
    if (reward == nullptr)
        return kEnd;
    // Looked up afresh on each step, so a widget destroyed during a wait turns into nullptr and
    // the flash is skipped.
    Skarrow_UIWidget_t* flash = Alive(screen->flashWidget) ? screen->flashWidget : nullptr;
    switch (self->step++)
    {
    case 0:
        // The balance now holds the first grant but not the second, which makes it the right start
        // for the second count-up.
        self->coinsBefore = Coins();
        Skarrow_RewardRevealScreen_StopSparkles(screen, nullptr);
        if (!Alive(screen))
            return kEnd;
        if (flash == nullptr)
            return kGoOn;
        Skarrow_UIWidget_set_color(flash, screen->clearWhite, nullptr);
        // Waits about 0.25 s for full white, so the card changes and the second grant falls at the
        // peak of the flash. Without a flash widget the next step follows in the same call.
        return WaitFor(self, Skarrow_RewardRevealScreen_ChangeColour(screen, flash, screen->clearWhite,
                                                                     ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 4.0f, false, nullptr));
    case 1:
        // The double button stays off until the last step, which keeps it from being pressed
        // during the count-up or the punch.
        EnableCollider(screen->doubleCollider, false);
        if (Alive(screen->statusLabel))
        {
            Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(screen->statusLabel), 0.0f, nullptr);
            Skarrow_UILabel_set_text(screen->statusLabel, Skarrow_Strings_Get(kTapToContinueText, nullptr), nullptr);
        }
        if (Alive(self->cardView))
            Skarrow_RewardCard_ShowDoubled(self->cardView, reward, nullptr);
        Skarrow_RewardRevealScreen_PlayScreenSound(screen, screen->soundGoal, nullptr);
        if (!Alive(screen))
            return kEnd;
        Skarrow_RewardRevealScreen_GrantReward(screen, reward, false, nullptr);
        if (!Alive(screen))
            return kEnd;
        if (Alive(screen->particles))
            Skarrow_FadingParticleEffect_Play(screen->particles, nullptr);
        // Not waited for: the flash fades out over about 2.5 s while the count-up or the punch
        // goes on.
        if (flash != nullptr)
            Start(screen, Skarrow_RewardRevealScreen_ChangeColour(screen, flash, Skarrow_UIWidget_get_color(flash, nullptr),
                                                                  screen->clearWhite, 0.4f, false, nullptr));
        return self->mode == 4 ? kEnd : kGoOn;
    case 2:
        if (self->mode == kDoubleCoins)
        {
            // The delay uses the same amounts and the same factor 0.5 as the count-up below, so
            // the two stay matched; change them together. For 20000 coins it is 1 s.
            Start(screen, Skarrow_RewardRevealScreen_DelayedSound(
                              screen, Skarrow_RewardRevealScreen_CountUpDuration(2 * reward->amount, reward->amount, 0.5f, nullptr),
                              screen->doubleSound, 0.7f, nullptr));
            if (!Alive(screen))
                return kEnd;
        }
        else if (Alive(screen->doubleSound))
            Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single(screen->doubleSound, 0.7f, nullptr);
        // The card counts on from the single amount to twice that amount: 500 becomes 1000. Big
        // win is judged by the single amount, so doubling alone does not turn an ordinary win into
        // one.
        if (self->mode == kDoubleCoins)
            return WaitFor(self, Skarrow_RewardRevealScreen_CountUp(
                                     screen, self->coinsBefore, 2 * reward->amount, self->cardView,
                                     Skarrow_RewardGenerator_JackpotAmount(1, nullptr) < reward->amount, reward->amount,
                                     0.5f, true, nullptr));
        return kGoOn;
    case 3:
        // The punch is waited for, so the tap prompt fades in after it. Without a label the
        // routine goes straight on.
        if (Alive(self->cardView) && Alive(self->cardView->doubleAmountLabel))
            return WaitFor(self, Skarrow_RewardRevealScreen_Punch(screen, SkarrowUI::GameObjectOf(self->cardView->doubleAmountLabel),
                                                                  nullptr));
        return kGoOn;
    default:
        if (Alive(screen->statusLabel))
            Start(screen, Skarrow_RewardRevealScreen_FadeAlpha(
                              screen, reinterpret_cast<Skarrow_UIWidget_t*>(screen->statusLabel), 0.5f, 1.0f, nullptr));
        if (Alive(screen))
            EnableCollider(screen->doubleCollider, true);
        return kEnd;
    }
}
} // namespace

extern "C" bool Skarrow_RewardRevealRoutine_MoveNext(Reveal* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealRoutine_MoveNext);
    if (NullCheck(self)->step < 0)
        return false;
    // An awaited effect comes first: while it runs, the wait and the steps stand still. When it
    // ends, the call falls through, so the next step runs in the same frame.
    if (self->inner != nullptr)
    {
        if (Skarrow_RewardEffectRoutine_MoveNext(reinterpret_cast<Effect*>(self->inner), nullptr))
            return true;
        self->inner = nullptr;
    }
    if (self->waitLeft > 0.0f)
    {
        // The time by which a wait overshoots is not carried over to the next one, so waits last
        // at least their full length.
        self->waitLeft -= self->waitUnscaled ? VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr) : Delta();
        if (self->waitLeft > 0.0f)
            return true;
    }
    const RevealClasses classes{QORV_CLASS("VexelEngine.Renderer"), QORV_CLASS("Skarrow.RewardCard")};
    for (;;)
    {
        // Tested on each pass of the loop, because the step just run may have closed the screen,
        // and the step functions read its fields without testing first.
        if (!Alive(self->screen))
        {
            self->step = -1;
            return false;
        }
        const StepResult result = self->mode == kReveal ? RevealStep(self, classes)
                                  : self->mode == kNext ? NextStep(self)
                                                        : DoubleStep(self);
        if (result == kYield)
        {
            // A waited effect runs its first frame now, as a started routine would.
            if (self->inner != nullptr && !Skarrow_RewardEffectRoutine_MoveNext(reinterpret_cast<Effect*>(self->inner), nullptr))
            {
                self->inner = nullptr;
                // An effect that is over on its first frame, for example because its target is
                // gone, costs no frame: the next step runs at once.
                continue;
            }
            return true;
        }
        if (result == kEnd)
        {
            self->step = -1;
            return false;
        }
    }
}
