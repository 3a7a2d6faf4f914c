// Skarrow.WordHuntLetterLabel, Skarrow.WordHuntDayCell and Skarrow.WordHuntRewardPopup
// (WordHuntScreens.decl).
#include <cstdint>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntDayCell.h"
#include "Skarrow/WordHuntLetterLabel.h"
#include "Skarrow/WordHuntReward.h"
#include "Skarrow/WordHuntRewardPopup.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/WordHuntScreens.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using Label = Skarrow_WordHuntLetterLabel_t;
using Cell = Skarrow_WordHuntDayCell_t;
using Popup = Skarrow_WordHuntRewardPopup_t;

namespace
{
// The text ids of the cells and the popup.
constexpr int32_t kBonusReachedTitle = 123;
constexpr int32_t kTodayTitle = 124;
constexpr int32_t kDayTitle = 125;
constexpr int32_t kBonusPendingTitle = 126;
constexpr int32_t kPopupTexts[] = {119, 120, 121, 122, 127, 128};
constexpr int32_t kLastStep = 4;

std::u16string_view HuntView(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

QorvString* HuntText(std::u16string_view text)
{
    return qorv::corlib::NewString(text);
}

ColorRGBAf HuntFloating(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ColorRGBA32 HuntBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ColorRGBA32 c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// The switches and colours skip parts the cell lacks.
void HuntEnable(VexelEngine_Behaviour_t* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, enabled, nullptr);
}

void HuntEnableWidget(Skarrow_UIWidget_t* widget, bool enabled)
{
    HuntEnable(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), enabled);
}

void HuntColour(Skarrow_UIWidget_t* widget, ColorRGBA32 c)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, HuntFloating(c), nullptr);
}

void HuntLabelColours(Skarrow_UILabel_t* label, ColorRGBA32 colour, ColorRGBA32 effect)
{
    if (!Alive(label))
        return;
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), HuntFloating(colour), nullptr);
    Skarrow_UILabel_set_effectColor(label, HuntFloating(effect), nullptr);
}

void HuntSetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// "[code]c[-] " per letter, the last character of the whole text removed.
std::u16string HuntColouredWord(std::u16string_view word, int32_t flags, std::u16string_view collected,
                            std::u16string_view missing)
{
    std::u16string text;
    for (size_t i = 0; i < word.size(); ++i)
    {
        const bool got = i < 31 && (flags & (1 << i)) != 0;
        text += u"[";
        text += got ? collected : missing;
        text += u"]";
        text += word[i];
        text += u"[-] ";
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

std::u16string HuntDecimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
} // namespace

// --- WordHuntLetterLabel -------------------------------------------------------------------------------

extern "C" void Skarrow_WordHuntLetterLabel_ctor(Label* self, const QorvMethod*)
{
    NullCheck(self)->cachedFlags = -1;
}

extern "C" void Skarrow_WordHuntLetterLabel_Awake(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHuntLetterLabel_Awake);
    NullCheck(self)->mainLabel = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    self->collectedCode = Skarrow_PLIXText_EncodeColor6(self->collectedColor, nullptr);
    self->missingCode = Skarrow_PLIXText_EncodeColor6(self->missingColor, nullptr);
    self->secondCollectedCode = Skarrow_PLIXText_EncodeColor6(self->secondCollectedColor, nullptr);
    self->secondMissingCode = Skarrow_PLIXText_EncodeColor6(self->secondMissingColor, nullptr);
}

extern "C" void Skarrow_WordHuntLetterLabel_OnEnable(Label* self, const QorvMethod*)
{
    Skarrow_WordHuntLetterLabel_Refresh(self, nullptr);
}

extern "C" void Skarrow_WordHuntLetterLabel_Update(Label* self, const QorvMethod*)
{
    Skarrow_WordHuntLetterLabel_Refresh(self, nullptr);
}

extern "C" void Skarrow_WordHuntLetterLabel_Refresh(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHuntLetterLabel_Refresh);
    NullCheck(self);
    if (!Alive(self->mainLabel))
        self->mainLabel = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const std::u16string word(HuntView(Skarrow_PlayerProfile_get_DailyWord(profile, nullptr)));
    const int32_t flags = Skarrow_PlayerProfile_get_DailyWordLetters(profile, nullptr);
    if (self->cachedWord != nullptr && HuntView(self->cachedWord) == word && self->cachedFlags == flags)
        return;
    self->cachedWord = HuntText(word);
    self->cachedFlags = flags;
    if (word.empty())
        return;
    const std::u16string main = HuntColouredWord(word, flags, HuntView(self->collectedCode), HuntView(self->missingCode));
    self->lastText = HuntText(main);
    HuntSetLabel(self->mainLabel, self->lastText);
    const std::u16string second =
        HuntColouredWord(word, flags, HuntView(self->secondCollectedCode), HuntView(self->secondMissingCode));
    HuntSetLabel(self->secondLabel, HuntText(second));
}

extern "C" QorvString* Skarrow_WordHuntLetterLabel_get_LastText(Label* self, const QorvMethod*)
{
    return NullCheck(self)->lastText;
}

// --- WordHuntDayCell -----------------------------------------------------------------------------------

extern "C" void Skarrow_WordHuntDayCell_ctor(Cell* self, const QorvMethod*)
{
    NullCheck(self)->dayIndex = -1;
    self->otherTitleColor = HuntBytes(9, 42, 83, 255);
    self->todayTitleColor = HuntBytes(255, 255, 255, 255);
    self->otherTitleEffectColor = HuntBytes(0, 0, 0, 0);
    self->todayTitleEffectColor = HuntBytes(26, 116, 30, 255);
    self->otherAmountColor = HuntBytes(255, 255, 255, 255);
    self->todayAmountColor = HuntBytes(255, 255, 255, 255);
    self->otherAmountEffectColor = HuntBytes(0, 36, 80, 255);
    self->todayAmountEffectColor = HuntBytes(26, 116, 30, 255);
    self->pendingTitleColor = HuntBytes(125, 27, 5, 255);
    self->reachedTitleColor = HuntBytes(255, 255, 255, 255);
    self->pendingTitleEffectColor = HuntBytes(0, 0, 0, 0);
    self->reachedTitleEffectColor = HuntBytes(26, 116, 30, 255);
    self->pendingAmountEffectColor = HuntBytes(252, 233, 171, 255);
    self->reachedAmountEffectColor = HuntBytes(26, 116, 30, 255);
    self->reachedBackgroundColor = HuntBytes(157, 234, 5, 255);
    self->pendingBackgroundColor = HuntBytes(248, 225, 62, 255);
    self->reachedBonusColor = HuntBytes(102, 178, 0, 255);
    self->pendingBonusColor = HuntBytes(245, 169, 40, 255);
    self->reachedFrameColor = HuntBytes(255, 255, 255, 180);
    self->pendingFrameColor = HuntBytes(255, 255, 255, 255);
}

extern "C" int32_t Skarrow_WordHuntDayCell_StreakStep(bool* claimedToday, const QorvMethod*)
{
    const int32_t streak =
        Skarrow_PlayerProfile_GetDailyWordStreak(Skarrow_PlayerProfile_get_Instance(nullptr), NullCheck(claimedToday),
                                                 nullptr);
    return streak < 0 ? 0 : (streak > 5 ? 5 : streak);
}

extern "C" void Skarrow_WordHuntDayCell_SetDay(Cell* self, int32_t index, const QorvMethod*)
{
    NullCheck(self)->dayIndex = index;
    const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(index, nullptr);
    if (reward.kind == 0)
        HuntSetLabel(self->amountLabel, HuntText(HuntDecimal(reward.amount)));
    self->forceReached = false;
}

extern "C" void Skarrow_WordHuntDayCell_Refresh(Cell* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHuntDayCell_Refresh);
    if (NullCheck(self)->frozen)
        return;
    bool claimedToday = false;
    const int32_t step = Skarrow_WordHuntDayCell_StreakStep(&claimedToday, nullptr);
    const int32_t current = claimedToday ? step - 1 : step;
    if (self->cellKind == 1)
    {
        const bool today = current == self->dayIndex;
        HuntEnable(self->firstTodayHighlight, today);
        HuntEnable(self->secondTodayHighlight, today);
        HuntEnableWidget(self->background, !today);
        if (today)
        {
            HuntSetLabel(self->titleLabel, Skarrow_Strings_Get(kTodayTitle, nullptr));
            HuntLabelColours(self->titleLabel, self->todayTitleColor, self->todayTitleEffectColor);
            HuntLabelColours(self->amountLabel, self->todayAmountColor, self->todayAmountEffectColor);
            HuntEnable(self->claimedMark, claimedToday);
        }
        else
        {
            std::u16string title(HuntView(Skarrow_Strings_Get(kDayTitle, nullptr)));
            title += u" ";
            title += HuntDecimal(self->dayIndex + 1);
            HuntSetLabel(self->titleLabel, HuntText(title));
            HuntLabelColours(self->titleLabel, self->otherTitleColor, self->otherTitleEffectColor);
            HuntLabelColours(self->amountLabel, self->otherAmountColor, self->otherAmountEffectColor);
            HuntEnable(self->claimedMark, self->dayIndex < current);
        }
        return;
    }
    if (self->cellKind == 2)
    {
        const bool reached = current > 3 || self->forceReached;
        const ColorRGBA32 bonus = reached ? self->reachedBonusColor : self->pendingBonusColor;
        HuntColour(self->background, reached ? self->reachedBackgroundColor : self->pendingBackgroundColor);
        HuntSetLabel(self->titleLabel, Skarrow_Strings_Get(reached ? kBonusReachedTitle : kBonusPendingTitle, nullptr));
        if (reached)
        {
            HuntLabelColours(self->titleLabel, self->reachedTitleColor, self->reachedTitleEffectColor);
            HuntLabelColours(self->amountLabel, self->reachedTitleColor, self->reachedAmountEffectColor);
            HuntEnable(self->claimedMark, claimedToday);
            HuntEnable(self->firstBonusMark, claimedToday);
            HuntEnable(self->secondBonusMark, claimedToday);
            HuntEnableWidget(reinterpret_cast<Skarrow_UIWidget_t*>(self->amountLabel), !claimedToday);
        }
        else
        {
            HuntLabelColours(self->titleLabel, self->pendingTitleColor, self->pendingTitleEffectColor);
            if (Alive(self->amountLabel))
                Skarrow_UILabel_set_effectColor(self->amountLabel, HuntFloating(self->pendingAmountEffectColor), nullptr);
            HuntEnable(self->claimedMark, false);
            HuntEnable(self->firstBonusMark, false);
            HuntEnable(self->secondBonusMark, false);
            HuntEnableWidget(reinterpret_cast<Skarrow_UIWidget_t*>(self->amountLabel), true);
        }
        const int32_t count = self->bonusWidgets == nullptr ? 0 : qorv::codegen::ArrayLength(self->bonusWidgets);
        for (int32_t i = 0; i < count; ++i)
            HuntColour(qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(self->bonusWidgets, i), bonus);
        HuntColour(self->bonusFrame, reached ? self->reachedFrameColor : self->pendingFrameColor);
        return;
    }
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("WordHuntDayCell: the cell kind is neither 1 nor 2")),
                          reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
}

// --- WordHuntRewardPopup -------------------------------------------------------------------------------

extern "C" void Skarrow_WordHuntRewardPopup_ctor(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHuntRewardPopup_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->dayCells = qorv::codegen::NewArray(QORV_CLASS("Skarrow.WordHuntDayCell"), 0);
}

extern "C" void Skarrow_WordHuntRewardPopup_Localize(Popup* self, const QorvMethod*)
{
    const int32_t count = NullCheck(self)->staticLabels == nullptr ? 0 : qorv::codegen::ArrayLength(self->staticLabels);
    for (int32_t i = 0; i < count && i < int32_t(std::size(kPopupTexts)); ++i)
        HuntSetLabel(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(self->staticLabels, i),
                 Skarrow_Strings_Get(kPopupTexts[i], nullptr));
}

extern "C" void Skarrow_WordHuntRewardPopup_Setup(Popup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    const int32_t count = self->dayCells == nullptr ? 0 : qorv::codegen::ArrayLength(self->dayCells);
    for (int32_t i = 0; i < count; ++i)
        if (Cell* cell = qorv::codegen::ArrayElement<Cell*>(self->dayCells, i); Alive(cell))
            Skarrow_WordHuntDayCell_SetDay(cell, i, nullptr);
}

extern "C" void Skarrow_WordHuntRewardPopup_Show(Popup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    Skarrow_WordHuntRewardPopup_Refresh(self, nullptr);
}

extern "C" int32_t Skarrow_WordHuntRewardPopup_get_ShownStep(Popup*, const QorvMethod*)
{
    bool claimedToday = false;
    const int32_t step = Skarrow_WordHuntDayCell_StreakStep(&claimedToday, nullptr);
    return step > kLastStep ? kLastStep : step;
}

// The cells' refresh reads only the profile; the popup's arrays are read again after each.
extern "C" void Skarrow_WordHuntRewardPopup_Refresh(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; self->dayCells != nullptr && i < qorv::codegen::ArrayLength(self->dayCells); ++i)
        if (Cell* cell = qorv::codegen::ArrayElement<Cell*>(self->dayCells, i); Alive(cell))
            Skarrow_WordHuntDayCell_Refresh(cell, nullptr);
    bool claimedToday = false;
    Skarrow_WordHuntDayCell_StreakStep(&claimedToday, nullptr);
    const int32_t step = Skarrow_WordHuntRewardPopup_get_ShownStep(self, nullptr);
    const int32_t markers = self->stepMarkers == nullptr ? 0 : qorv::codegen::ArrayLength(self->stepMarkers);
    for (int32_t i = 0; i < markers; ++i)
        if (auto* marker = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->stepMarkers, i); Alive(marker))
            VexelEngine_GameObject_SetActive_Wrapper(marker, i == step, nullptr);
    const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(step, nullptr);
    if (reward.kind == 0 || reward.kind == 1)
    {
        HuntEnableWidget(reinterpret_cast<Skarrow_UIWidget_t*>(self->todayAmountLabel), reward.kind == 0);
        HuntEnable(self->todayCoinIcon, reward.kind == 0);
        if (reward.kind == 0)
            HuntSetLabel(self->todayAmountLabel, HuntText(HuntDecimal(reward.amount)));
    }
    auto group = [](QorvArray* behaviours, bool enabled) {
        const int32_t count = behaviours == nullptr ? 0 : qorv::codegen::ArrayLength(behaviours);
        for (int32_t i = 0; i < count; ++i)
            HuntEnable(qorv::codegen::ArrayElement<VexelEngine_Behaviour_t*>(behaviours, i), enabled);
    };
    group(self->unclaimedGroup, !claimedToday);
    group(self->claimedGroup, claimedToday);
}
