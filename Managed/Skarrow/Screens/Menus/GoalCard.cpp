// Skarrow.GoalCard and GoalStageAnimation (GoalCard.decl).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalCard.h"
#include "Skarrow/GoalStage.h"
#include "Skarrow/GoalStageAnimation.h"
#include "Skarrow/GoalStageMarker.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/MedalView.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/GoalCard.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowGoalCard
{
using GoalCardSelf = Skarrow_GoalCard_t;
using CardStageList = System_Collections_Generic_List_1_Skarrow_GoalStage_t;
using CardStageOps = qorv::corlib::ListOps<CardStageList, Skarrow_GoalStage_t*>;
// ApplyColors and the stage animation pick entries by position, so the order matters: 0 and 1
// colour titles, 2 and 3 their effects, 4 to 6 backgrounds, 7 to 9 the accents, and 10 is the
// transparent white at which the highlight fades start and end.
constexpr ColorRGBA32 kCardColors[11] = {
    ColorRGBA32(1, 90, 1, 255),      ColorRGBA32(0, 74, 125, 255),    ColorRGBA32(229, 234, 238, 255),
    ColorRGBA32(232, 248, 228, 255), ColorRGBA32(142, 206, 242, 180), ColorRGBA32(170, 190, 204, 180),
    ColorRGBA32(146, 231, 127, 180), ColorRGBA32(90, 124, 90, 255),   ColorRGBA32(99, 116, 128, 255),
    ColorRGBA32(91, 116, 134, 255),  ColorRGBA32(255, 255, 255, 0)};

// Scales each channel from 0..255 to 0..1, alpha included; an alpha of 180 becomes about 0.71.
ColorRGBAf CardToColor(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// The cast is unchecked, so the pointer passed in must really be a widget or a type derived from
// it, such as the labels and sprites used here.
Skarrow_UIWidget_t* CardW(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

// Objects that fail the Alive test are skipped, which lets the card code switch its parts without
// testing each one first.
void CardShow(VexelEngine_GameObject_t* go, bool active)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// Switches the whole game object that carries the component, not just the component.
void CardShowObjectOf(void* component, bool active)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), active, nullptr);
}

bool CardActiveSelf(VexelEngine_GameObject_t* go)
{
    return Alive(go) && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
}

void CardLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void CardTint(void* widget, const ColorRGBA32& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(CardW(widget), CardToColor(colour), nullptr);
}

QorvString* CardDigits(int64_t value)
{
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// The text with each "{i}" replaced by its argument.
QorvString* CardFormatted(QorvString* format, const std::u16string* arguments, int32_t count)
{
    std::u16string out(qorv::codegen::StringView(format));
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string marker = "{" + std::to_string(i) + "}";
        const std::u16string token(marker.begin(), marker.end());
        // The search goes on behind the inserted text, so an argument holding its own marker
        // cannot loop forever. "{0}/{1}" with "3" and "10" becomes "3/10". Markers without a
        // matching argument stay in the text.
        for (size_t at = out.find(token); at != std::u16string::npos; at = out.find(token, at + arguments[i].size()))
            out.replace(at, token.size(), arguments[i]);
    }
    return qorv::vm::String::NewUtf16(out.data(), int32_t(out.size()));
}

int32_t CardStageCount(Skarrow_Goal_t* goal)
{
    return goal != nullptr && goal->definition != nullptr && goal->definition->stages != nullptr
               ? CardStageOps::Count(goal->definition->stages)
               : 0;
}

Skarrow_GoalStageMarker_t* CardMarker(GoalCardSelf* self, int32_t index)
{
    // A missing array or an index outside it gives null, so callers can ask for a fixed set of
    // markers and test each with Alive.
    if (self->stageMarkers == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(self->stageMarkers))
        return nullptr;
    return qorv::codegen::ArrayElement<Skarrow_GoalStageMarker_t*>(self->stageMarkers, index);
}

// The date and time of the ticks as "yyyy-MM-dd HH:mm:ss" (the proleptic Gregorian calendar).
std::string CardDateText(int64_t ticks)
{
    constexpr int64_t kTicksPerSecond = 10000000LL;
    // A .NET DateTime keeps its kind in the top two bits of the same 64-bit value; the mask leaves
    // the plain tick count.
    ticks &= 0x3FFFFFFFFFFFFFFFLL;
    const int64_t seconds = ticks / kTicksPerSecond;
    int64_t days = seconds / 86400;
    const int64_t inDay = seconds % 86400;
    // Days from 0001-01-01 to civil date (Howard Hinnant's days-to-civil, shifted to 0000-03-01).
    days += 306;
    // An era is 400 years, or 146097 days. Starting years on 1 March puts the leap day at the end.
    // Tick 0 gives day 306 of era 0, so yearOfEra is 0, dayOfYear 306, mp 10 and day 1; month
    // becomes 1 and the year is raised to 1, which is 0001-01-01.
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 0 to 9 are March to December, and 10 and 11 are January and
    // February of the next calendar year, hence the 1 added to the year below.
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(inDay / 3600),
                  static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
    return text;
}

std::string CardUtf8(QorvString* text)
{
    std::string out;
    // Each UTF-16 unit outside ASCII becomes one '?', so a character stored as a surrogate pair
    // gives two. A null string gives empty text.
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += c < 0x80 ? char(c) : '?';
    return out;
}

bool CardSeen(GoalCardSelf* self)
{
    return self->goal != nullptr && Skarrow_Goal_GetSeen(self->goal, nullptr) != 0;
}
} // namespace SkarrowGoalCard

using namespace SkarrowGoalCard;

extern "C" ColorRGBA32 Skarrow_GoalCard_CardColor(int32_t index, const QorvMethod*)
{
    // An index outside 0 to 10 gives opaque white instead of reading past the table.
    return index >= 0 && index < 11 ? kCardColors[index] : ColorRGBA32(255, 255, 255, 255);
}

extern "C" void Skarrow_GoalCard_ctor(GoalCardSelf* self, const QorvMethod*)
{
    // This volume and pitch are used when the stage animation plays its sound.
    NullCheck(self)->soundVolume = 0.1f;
    self->soundPitch = 1.0f;
}

// Turns the goal's phase and the card's flags into the state that the Apply methods use. 0 is no
// goal or an unknown phase, 1 needs a social login, 2 and 3 are in progress, 4 is ready to claim,
// and 5 and 6 are finished. The claimed flag picks 2 over 3 and 5 over 6.
extern "C" int32_t Skarrow_GoalCard_ComputeState(GoalCardSelf* self, const QorvMethod*)
{
    Skarrow_Goal_t* goal = NullCheck(self)->goal;
    if (goal == nullptr)
        return 0;
    switch (goal->phase)
    {
    case 1:
        // The login test comes first, so a goal that needs a session shows state 1 even when a
        // stage was claimed before. It applies in phase 1 only; a stage that is ready stays in
        // state 4 without a session.
        if (goal->definition != nullptr && goal->definition->needsSocial && !self->socialSessionOpen)
            return 1;
        return self->claimed ? 2 : 3;
    case 2:
        return 4;
    case 3:
        return self->claimed ? 5 : 6;
    default:
        return 0;
    }
}

extern "C" void Skarrow_GoalCard_ShowButtonOn(GoalCardSelf* self, const QorvMethod*)
{
    CardShow(NullCheck(self)->buttonOnLook, true);
    CardShow(self->buttonOffLook, false);
    CardTint(self->buttonWidget, Skarrow_ColorPalette_Get(62, nullptr));
    // The collider is switched together with the look, so a button drawn as off does not have its
    // collider enabled.
    if (Alive(self->buttonCollider))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->buttonCollider, true, nullptr);
}

extern "C" void Skarrow_GoalCard_ShowButtonOff(GoalCardSelf* self, const QorvMethod*)
{
    CardShow(NullCheck(self)->buttonOnLook, false);
    CardShow(self->buttonOffLook, true);
    CardTint(self->buttonWidget, Skarrow_ColorPalette_Get(86, nullptr));
    if (Alive(self->buttonCollider))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->buttonCollider, false, nullptr);
}

extern "C" void Skarrow_GoalCard_ApplyVisibility(GoalCardSelf* self, const QorvMethod*)
{
    const int32_t state = NullCheck(self)->state;
    const bool simple = self->goal != nullptr && self->goal->definition != nullptr && self->goal->definition->simple;
    // State 6, finished but not claimed, is the one state that hides the card's content.
    CardShow(self->content, state != 6);
    // The template's simple flag chooses between the two icons, so one is switched on and the
    // other off. Without a goal or template the default icon is used.
    CardShowObjectOf(self->customIcon, simple);
    CardShow(self->defaultIcon, !simple);
    CardShow(self->loginMarker, state == 1);
    // With the content hidden, the remaining parts keep the switches they had from an earlier
    // call.
    if (!CardActiveSelf(self->content))
        return;
    const bool seen = CardSeen(self);
    CardShowObjectOf(self->stageHighlight, self->claimed);
    CardShow(self->claimGroup, state == 4);
    CardShow(self->progressGroup, state == 2 || state == 3);
    CardShowObjectOf(self->completedLabel, state == 5);
    CardShowObjectOf(self->singleStageMarker, !self->isMultiStage);
    CardShow(self->multiStageGroup, self->isMultiStage);
    // newMarker is on for a set seen flag or a claimable stage. Of the two below, claimMarker
    // takes state 4 and seenMarker the other states, so they are not switched on together.
    CardShow(self->newMarker, seen || state == 4);
    CardShowObjectOf(self->seenMarker, seen && state != 4);
    CardShowObjectOf(self->claimMarker, state == 4);
    CardShow(self->notCompletedGroup, state != 1 && state != 5);
    CardShowObjectOf(self->loginGroup, state == 1);
    // Login turns the button off, and this turns it on again when the card is refreshed while a
    // login is still needed.
    if (state == 1)
        Skarrow_GoalCard_ShowButtonOn(self, nullptr);
}

// Fills labels and sprites from the goal. It must run after ApplyVisibility, because several texts
// are set only if their group is active at that moment.
extern "C" void Skarrow_GoalCard_ApplyTexts(GoalCardSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCard_ApplyTexts);
    Skarrow_Goal_t* goal = NullCheck(self)->goal;
    if (goal == nullptr || goal->definition == nullptr)
        return;
    Skarrow_GoalTemplate_t* definition = goal->definition;
    const int32_t state = self->state;
    CardLabel(self->titleLabel, Skarrow_Strings_Get(definition->titleTextId, nullptr));
    // The medal and the stage cells take the colour codes of the state's group.
    const bool completed = state == 5 || state == 6;
    QorvString* medalStyle = completed ? QORV_STRING("FFD040") : state == 4 ? QORV_STRING("FFFFFF") : QORV_STRING("A0B4C4");
    QorvString* cellStyle = completed ? QORV_STRING("F2C24A") : state == 4 ? QORV_STRING("E8F8E4") : QORV_STRING("7A8C99");
    const int32_t medals = self->medalSprites != nullptr ? qorv::codegen::ArrayLength(self->medalSprites) : 0;
    // The medal sprite is picked by the stage number, which counts from 1; the range test keeps
    // index stageIndex - 1 inside the array.
    if (Alive(self->medalView) && goal->stageIndex >= 1 && goal->stageIndex <= medals)
    {
        Skarrow_MedalView_Show(self->medalView, medalStyle,
                               qorv::codegen::ArrayElement<QorvString*>(self->medalSprites, goal->stageIndex - 1),
                               state >= 4 && state <= 6, completed, nullptr);
        // The card is tested again after the call into the medal view, before more of its fields
        // are used.
        if (!Alive(self))
            return;
    }
    if (state == 5)
        CardLabel(self->completedLabel, Skarrow_Strings_Get(1006, nullptr));
    if (!definition->simple && self->stageCells != nullptr)
    {
        const int32_t cells = qorv::codegen::ArrayLength(self->stageCells);
        const int32_t stages = CardStageCount(goal);
        // Stops at the shorter of the two lists: with 3 cells and 2 stages, the third cell is not
        // touched.
        for (int32_t i = 0; i < cells && i < stages; ++i)
        {
            Skarrow_MedalView_t* cell = qorv::codegen::ArrayElement<Skarrow_MedalView_t*>(self->stageCells, i);
            Skarrow_GoalStage_t* stageRecord = CardStageOps::Get(definition->stages, i);
            if (!Alive(cell) || stageRecord == nullptr)
                continue;
            // State 4 passes true for each cell. In the other states it depends on IsStageReached,
            // which takes the same index counted from 0.
            const bool reachedCell = state == 4 || Skarrow_Goal_IsStageReached(goal, i, nullptr);
            Skarrow_MedalView_Show(cell, cellStyle, stageRecord->sprite, false, reachedCell, nullptr);
            if (!Alive(self))
                return;
        }
    }
    // Only kinds 0 and 1 have an icon, and the array must be long enough as well; otherwise the
    // icon keeps its sprite.
    if (Alive(self->kindIcon) && self->kindSprites != nullptr && definition->kind >= 0 && definition->kind <= 1 &&
        definition->kind < qorv::codegen::ArrayLength(self->kindSprites))
        Skarrow_UISprite_set_spriteName(
            self->kindIcon, qorv::codegen::ArrayElement<QorvString*>(self->kindSprites, definition->kind), nullptr);
    const Skarrow_GoalStage_t* first = CardStageCount(goal) > 0 ? CardStageOps::Get(definition->stages, 0) : nullptr;
    // The alternative description is used only when the template asks for it and the first stage
    // has a target of exactly 1.
    const bool alternative = definition->useAlternative && first != nullptr && first->target == 1;
    Skarrow_GoalStage_t* stage = Skarrow_Goal_get_CurrentStage(goal, nullptr);
    const std::string target = std::to_string(stage != nullptr ? stage->target : 0);
    const std::u16string count(target.begin(), target.end());
    const std::u16string open = state == 5 || state == 6 ? u"[5A7C5A]" : u"[FFD040]";
    // The description can use {0}, {1}, {2} or {3}, {4}, {5} for the target number between colour
    // codes, and {6} for the bare number. With a target of 20 in state 4, "{0}{1}{2}" becomes
    // "[FFD040]20[-]".
    const std::u16string arguments[7] = {open, count, u"[-]", open, count, u"[-]", count};
    CardLabel(self->descriptionLabel,
          CardFormatted(Skarrow_Strings_Get(alternative ? definition->alternativeDescriptionTextId
                                                    : definition->descriptionTextId,
                                        nullptr),
                    arguments, 7));
    if (CardActiveSelf(self->content))
        CardLabel(self->rewardLabel, CardDigits(Skarrow_Goal_get_RewardAmount(goal, nullptr)));
    if (CardActiveSelf(self->progressGroup))
    {
        const int32_t percent = Skarrow_Goal_get_ProgressPercent(goal, nullptr);
        const float fill = float(percent) / 100.0f;
        // At 0 percent the fill object is hidden and the bar's value is left alone; 35 percent
        // shows it and sets 0.35.
        CardShow(self->progressFill, fill > 0.0f);
        if (fill > 0.0f && Alive(self->progressBar))
            Skarrow_UIProgressBar_set_value(self->progressBar, fill, nullptr);
        const std::string digits = std::to_string(percent);
        const std::u16string number[1] = {std::u16string(digits.begin(), digits.end())};
        CardLabel(self->percentLabel, CardFormatted(Skarrow_Strings_Get(1005, nullptr), number, 1));
    }
    if (CardActiveSelf(self->claimGroup))
        CardLabel(self->claimLabel, Skarrow_Strings_Get(1018, nullptr));
    if (Alive(self->loginGroup) &&
        VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(self->loginGroup), nullptr))
    {
        CardLabel(self->loginTextLabel, Skarrow_Strings_Get(1023, nullptr));
        CardLabel(self->loginButtonLabel, Skarrow_Strings_Get(1180, nullptr));
    }
    // Turns the stage number into the count of lit markers. stageIndex 2 in phase 1 or 2 lights
    // one, as the current stage is not counted before it is claimed. A goal finished at stage 3
    // keeps the full 3.
    int32_t reached = goal->stageIndex;
    if (!(Skarrow_Goal_IsThirdStageComplete(goal, nullptr) && goal->phase == 3))
        --reached;
    for (int32_t j = 0; j < 3; ++j)
        if (Skarrow_GoalStageMarker_t* marker = CardMarker(self, j); Alive(marker))
            Skarrow_GoalStageMarker_SetReached(marker, j < reached, nullptr);
}

extern "C" void Skarrow_GoalCard_ApplyColors(GoalCardSelf* self, const QorvMethod*)
{
    const int32_t state = NullCheck(self)->state;
    CardTint(self->customIcon, ColorRGBA32(255, 255, 255, 255));
    // -1 stands for no colour set. In state 0 the background and title therefore keep the colours
    // they had.
    int32_t backgroundIndex = -1, titleIndex = -1, effectIndex = -1;
    // States 2 and 4 share one set, 5 and 6 another, and 1 and 3 differ from the first only in the
    // background.
    if (state == 2 || state == 4)
        backgroundIndex = 4, titleIndex = 1, effectIndex = 2;
    else if (state == 5 || state == 6)
        backgroundIndex = 6, titleIndex = 0, effectIndex = 3;
    else if (state == 1 || state == 3)
        backgroundIndex = 5, titleIndex = 1, effectIndex = 2;
    if (backgroundIndex >= 0)
    {
        CardTint(self->background, kCardColors[backgroundIndex]);
        CardTint(self->titleLabel, kCardColors[titleIndex]);
        if (Alive(self->titleLabel))
            Skarrow_UILabel_set_effectColor(self->titleLabel, CardToColor(kCardColors[effectIndex]), nullptr);
    }
    // A claimable stage takes precedence over the seen flag. With neither, the widget's colour is
    // not changed.
    if (state == 4)
        CardTint(self->seenWidget, Skarrow_ColorPalette_Get(1, nullptr));
    else if (CardSeen(self))
        CardTint(self->seenWidget, Skarrow_ColorPalette_Get(0, nullptr));
    // Two accents belong to states 5 and 4; the other states, 6 included, share entry 8.
    const ColorRGBA32 accent = state == 5 ? kCardColors[7] : state == 4 ? kCardColors[9] : kCardColors[8];
    CardTint(self->accentWidgetB, accent);
    CardTint(self->accentWidgetA, accent);
}

// Binds a goal to the card and redraws it. With a null goal the card keeps its earlier goal, flags
// and state, and is only redrawn from them.
extern "C" void Skarrow_GoalCard_Init(GoalCardSelf* self, Skarrow_Goal_t* goal, Skarrow_UIScreen_t* owner, const QorvMethod*)
{
    NullCheck(self);
    if (goal != nullptr)
    {
        self->goal = goal;
        // The claimed flag and the login bit are copied here, and ComputeState reads the copies,
        // so both must be set before it is called. A claim made afterwards shows on the card once
        // Init runs again.
        self->claimed = goal->claimed;
        self->socialSessionOpen = (Skarrow_SocialStatus_GetLoginFlags(nullptr) & 1) != 0;
        self->state = Skarrow_GoalCard_ComputeState(self, nullptr);
        self->isMultiStage = CardStageCount(goal) > 1;
        self->owner = owner;
    }
    // The order counts: visibility decides which groups are active, and the text step asks for
    // exactly that.
    Skarrow_GoalCard_ApplyVisibility(self, nullptr);
    Skarrow_GoalCard_ApplyTexts(self, nullptr);
    Skarrow_GoalCard_ApplyColors(self, nullptr);
    if (!Alive(self))
        return;
    // The glow loops while a stage is ready to claim.
    if (Alive(self->glowAnimation))
    {
        if (self->state == 4)
        {
            // The wrap mode is set before Play so that the animation starts out looping.
            VexelEngine_Animation_set_wrapMode_Wrapper(self->glowAnimation, 2, nullptr);
            VexelEngine_Animation_Play_Managed(self->glowAnimation, nullptr);
        }
        else
        {
            VexelEngine_Animation_Stop(self->glowAnimation, nullptr);
        }
    }
    // Only a card whose goal has had a claim goes on to the stage animation.
    if (!Alive(self) || !self->claimed || self->goal == nullptr)
        return;
    Skarrow_GoalStageMarker_t* marker = nullptr;
    Skarrow_UIWidget_t* highlight = nullptr;
    if (self->isMultiStage)
    {
        // Picks the marker of the stage just claimed, counted from 0. Claiming has already moved
        // stageIndex on, so 2 gives marker 0 and 3 in phase 1 or 2 gives marker 1. In phase 3 the
        // index did not move, so 3 gives marker 2.
        const int32_t k = self->goal->stageIndex != 3 ? 0 : self->goal->phase == 1 || self->goal->phase == 2 ? 1 : 2;
        // The goal, not the card, remembers the last animated stage, so another card showing the
        // same goal does not play it again. Storing k + 1 keeps marker 0 apart from a field that
        // is still 0.
        if (self->goal->lastAnimatedStage == k + 1)
        {
            CardShowObjectOf(self->stageHighlight, false);
            return;
        }
        marker = CardMarker(self, k);
        highlight = self->stageHighlight;
        // Recorded before the coroutine starts, so an animation that is cut short is not repeated.
        self->goal->lastAnimatedStage = k + 1;
    }
    else
    {
        marker = self->singleStageMarker;
        highlight = self->singleStageHighlight;
    }
    ++self->animationsStarted;
    if (Alive(highlight) && Alive(self))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
            reinterpret_cast<QorvObject*>(Skarrow_GoalCard_AnimateStageReached(self, marker, highlight, nullptr)),
            nullptr);
}

// Only builds the enumerator; nothing moves or sounds until MoveNext is first called. The step
// field is not set here, so the sequence relies on a new object starting at step 0.
extern "C" QorvObject* Skarrow_GoalCard_AnimateStageReached(GoalCardSelf* self, Skarrow_GoalStageMarker_t* marker,
                                                           Skarrow_UIWidget_t* widget, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCard_AnimateStageReached);
    auto* steps = qorv::codegen::New<Skarrow_GoalStageAnimation_t>(QORV_CLASS("Skarrow.GoalStageAnimation"));
    steps->card = self;
    steps->marker = marker;
    steps->widget = widget;
    return reinterpret_cast<QorvObject*>(steps);
}

// Reports the claim, builds the reward record, moves the goal on and queues the popup. The card's
// own state is not recomputed here; that takes another Init.
extern "C" void Skarrow_GoalCard_Claim(GoalCardSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCard_Claim);
    Skarrow_Goal_t* goal = NullCheck(self)->goal;
    if (goal == nullptr)
        return;
    // The parts are joined with '|': template id, stage number, current time and device
    // identifier. Text goes through CardUtf8, so it is plain ASCII, and a missing template leaves
    // the first part empty.
    const std::string report = CardUtf8(goal->definition != nullptr ? goal->definition->idName : nullptr) + "|" +
                               std::to_string(goal->stageIndex) + "|" + CardDateText(Skarrow_Clock_get_Now(nullptr).ticks) +
                               "|" + CardUtf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr));
    Skarrow_AnalyticsTracker_LogEventWithParameters(QORV_STRING("GoalClaimed"), QORV_STRING("claim"),
                                                    qorv::codegen::NewString(report.c_str()), nullptr);
    if (!Alive(self))
        return;
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    record->kind = 6;
    record->rewardType = 10;
    // Amount and stage number must be read before Advance, which may raise stageIndex. When stage
    // 1 is claimed the record has to carry the reward of stage 1, not that of stage 2.
    record->amount = Skarrow_Goal_get_RewardAmount(goal, nullptr);
    record->value2 = goal->stageIndex;
    record->textA = goal->definition != nullptr ? Skarrow_Strings_Get(goal->definition->titleTextId, nullptr) : nullptr;
    goal->claimed = true;
    Skarrow_Goal_Advance(goal, nullptr);
    // The record is handed over before the popup is queued, so PendingRewards has been offered it
    // by the time the popup is requested.
    Skarrow_PendingRewards_TryAdd(record, false, nullptr);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (Alive(controller))
        Skarrow_ScreenController_QueuePopup(controller, QORV_STRING("RewardPopup"), nullptr);
}

extern "C" void Skarrow_GoalCard_Login(GoalCardSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalCard_Login);
    if (Alive(NullCheck(self)->owner))
        VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions(
            reinterpret_cast<VexelEngine_Component_t*>(self->owner), QORV_STRING("ConnectSocial"), 1, nullptr);
    // Turning the button off keeps it from being used again while the login is under way; a later
    // refresh in state 1 turns it back on.
    if (Alive(self))
        Skarrow_GoalCard_ShowButtonOff(self, nullptr);
}

extern "C" void Skarrow_GoalCard_ClearSeenFlag(GoalCardSelf* self, const QorvMethod*)
{
    // Stores 0 under the goal's preference key; the markers on screen change only when the card is
    // next redrawn.
    if (NullCheck(self)->goal != nullptr)
        Skarrow_Goal_SetSeen(self->goal, 0, nullptr);
}

// --- GoalStageAnimation --------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_GoalStageAnimation_get_Current(Skarrow_GoalStageAnimation_t*, const QorvMethod*)
{
    // Each step yields null, so the timing comes from the frame times added up in MoveNext and not
    // from a yielded wait object.
    return nullptr;
}

namespace SkarrowGoalCard
{
// One frame of a fade from the kept colour to the target at the speed; true when it has ended.
bool CardFade(Skarrow_GoalStageAnimation_t* self, const ColorRGBA32& to, float speed)
{
    GoalCardSelf* card = self->card;
    // Progress grows by frame time times speed and is capped at 1, so a long frame cannot
    // overshoot the target. Speed 3 takes about a third of a second, 0.7 about 1.4 seconds.
    card->fadeProgress = std::fmin(card->fadeProgress + VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * speed, 1.0f);
    const ColorRGBAf target = CardToColor(to);
    const float t = card->fadeProgress;
    // The starting colour is kept for the whole fade and not read back from the widget, which
    // makes the blend linear; at t = 1 it lands on the target.
    const ColorRGBAf& from = self->from;
    if (Alive(self->widget))
        Skarrow_UIWidget_set_color(self->widget,
                                   ColorRGBAf(from.r + (target.r - from.r) * t, from.g + (target.g - from.g) * t,
                                              from.b + (target.b - from.b) * t, from.a + (target.a - from.a) * t),
                                   nullptr);
    return card->fadeProgress >= 1.0f;
}

void CardStartFade(Skarrow_GoalStageAnimation_t* self)
{
    // Progress is kept on the card and outlives a single fade, so it has to be cleared before each
    // one; otherwise the next fade would end on its first frame.
    self->card->fadeProgress = 0.0f;
    self->from = Alive(self->widget) ? Skarrow_UIWidget_get_color(self->widget, nullptr) : ColorRGBAf(1, 1, 1, 0);
}
} // namespace SkarrowGoalCard

// Runs the highlight as a state machine, one call a frame: step 0 places it and plays the sound, 1
// fades it in, 2 holds it, 3 fades it out and 4 is the end. True asks for another call.
extern "C" bool Skarrow_GoalStageAnimation_MoveNext(Skarrow_GoalStageAnimation_t* self, const QorvMethod*)
{
    // The card or widget may be destroyed between frames, so both are tested on each call and the
    // sequence ends if either is gone.
    if (!Alive(NullCheck(self)->card) || !Alive(self->widget))
        return false;
    switch (self->step)
    {
    case 0:
        // The highlight is moved onto the marker; without a marker it stays where it is.
        if (Alive(self->marker))
            VexelEngine_Transform_set_position(SkarrowUI::TransformOf(self->widget),
                                               VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self->marker),
                                                                                  nullptr),
                                               nullptr);
        // Made transparent before the first fade, so CardStartFade picks up transparent white and
        // the fade to opaque white changes only the alpha.
        Skarrow_UIWidget_set_color(self->widget, CardToColor(kCardColors[10]), nullptr);
        if (Alive(self->card->stageSound))
            Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(self->card->stageSound, self->card->soundVolume,
                                                                           self->card->soundPitch, nullptr);
        // Tested again after the sound call, since CardStartFade reads the card without a test of
        // its own.
        if (!Alive(self->card) || !Alive(self->widget))
            return false;
        CardStartFade(self);
        self->step = 1;
        return true;
    case 1:
        if (!CardFade(self, ColorRGBA32(255, 255, 255, 255), 3.0f))
            return true;
        // The marker is lit only when the highlight is fully opaque, so its change happens
        // underneath the flash.
        if (Alive(self->marker))
            Skarrow_GoalStageMarker_SetReached(self->marker, true, nullptr);
        // The hold time is cleared here, as step 2 only adds to it.
        self->waited = 0.0f;
        self->step = 2;
        return true;
    case 2:
        self->waited += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
        // Holds the highlight for at least half a second; the frame that passes the limit also
        // starts the fade out.
        if (self->waited < 0.5f)
            return true;
        CardStartFade(self);
        self->step = 3;
        return true;
    case 3:
        if (!CardFade(self, kCardColors[10], 0.7f))
            return true;
        // Step 4 has no case of its own, so any later call falls to the default and returns false.
        self->step = 4;
        return false;
    default:
        return false;
    }
}

extern "C" void Skarrow_GoalStageAnimation_Reset(Skarrow_GoalStageAnimation_t*, const QorvMethod*)
{
    // The sequence cannot be rewound; a replay needs a new object from AnimateStageReached.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_GoalStageAnimation_Dispose(Skarrow_GoalStageAnimation_t* self, const QorvMethod*)
{
    // Moves to the end step, so a later MoveNext does no more work even if the fade was still
    // running.
    NullCheck(self)->step = 4;
}
