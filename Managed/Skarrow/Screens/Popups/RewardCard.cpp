// Skarrow.RewardCard (RewardCard.decl): the sections and texts of the reward reveal screen's card.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardCard.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/RewardCard.usages.h"

using qorv::codegen::NullCheck;
using Card = Skarrow_RewardCard_t;

namespace SkarrowRewardCard
{
using SkarrowUI::Alive;

// Text ids of the card.
constexpr int32_t kUnlockSubText = 867;
// Takes two arguments: {0} is the number of tokens still missing and {1} the character's name. The
// completed text that follows takes the name as {0}, so the two are not interchangeable.
constexpr int32_t kTokensLeftText = 868;
constexpr int32_t kTokensCompleteText = 869;
constexpr int32_t kType5Text = 870;
constexpr int32_t kCharacterText = 871;
constexpr int32_t kBoardText = 872;
constexpr int32_t kEventBoardText = 873;
constexpr int32_t kCoinsText = 874;
// KeysText picks this text for amounts above 1 and the next one for everything else, 0 included.
constexpr int32_t kKeysManyText = 875;
constexpr int32_t kKeysOneText = 876;
constexpr int32_t kJackpotTitleText = 972;
// Indexed by option - 1: option 1 gives 1019 and option 3 gives 1021. ShowGoal checks the range
// before indexing.
constexpr int32_t kGoalKindTexts[] = {1019, 1020, 1021};
// Indexed by levelIndex - 1, so levelIndex 2 gives 1049. The ids are not consecutive, which is why
// a table is used instead of an offset; a level outside 1 to 4 uses kLevelOtherTypeText.
constexpr int32_t kLevelTypeTexts[] = {1216, 1049, 1050, 1051};
constexpr int32_t kLevelTitleText = 1052;
constexpr int32_t kLevelCountText = 1053;
constexpr int32_t kLevelOtherTypeText = 1217;
constexpr int32_t kLevelNoteText = 1218;
constexpr int32_t kEventNameText = 1259;
constexpr int32_t kCodeTailText = 1263;
constexpr int32_t kDoubleTitleText = 1356;
constexpr int32_t kDoubleSubText = 1357;
constexpr int32_t kPivotForItem3 = 7;
constexpr int32_t kLevelTypeFontSize = 40;
constexpr int32_t kLevelOtherFontSize = 30;
constexpr int32_t kDoubleTitleFontSize = 30;
// The code line's colour markup and its two colours of the code palette.
// The fixed pieces of the texts (RewardCard.decl's constants).
constexpr const char* kCodeSeparator = " - ";
// Stands between amount and name, as in "3 x " followed by the item's title. The spaces are part
// of the piece, so callers add none.
constexpr const char* kAmountSuffix = " x ";
constexpr const char* kGoalAmountPrefix = "+";
// Opens a colour tag. The tag is this bracket, six hexadecimal digits and the closing bracket, and
// it holds until kCodeColourEnd.
constexpr const char* kCodeColourA = "[";
constexpr const char* kCodeColourB = "]";
constexpr const char* kCodeColourEnd = "[-]";
constexpr const char* kCodeValueGap = " ";
// The code colours 0 to 3 of the game's colour palette (ColorPalette): the line's name and tail,
// its value, the shadow's value and the shadow's name and tail.
constexpr int32_t kCodePaletteColours[4] = {262, 18, 110, 119};

// The card assembles its texts in UTF-16, while numbers and the fixed pieces start as narrow
// strings. This brings them to the common form, and Managed converts the finished text back.
std::u16string Utf16(const std::string& text)
{
    return qorv::utils::StringUtils::Utf8ToUtf16(text);
}

// Null becomes an empty string, so a missing name or title leaves a blank in the text instead of
// raising an exception.
std::u16string Text(QorvString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(qorv::codegen::StringView(text));
}

std::u16string Localized(int32_t id)
{
    return Text(Skarrow_Strings_Get(id, nullptr));
}

// The format text with "{0}" and "{1}" replaced by the arguments.
std::u16string Format(std::u16string format, const std::u16string& a, const std::u16string& b = std::u16string())
{
    // Marks are replaced in two passes, {0} and then {1}, at every place they occur. The search
    // resumes behind the inserted value, so a value that contains its own mark cannot make the
    // loop run forever. When b is left out, {1} is simply removed.
    const std::u16string marks[] = {u"{0}", u"{1}"};
    const std::u16string* values[] = {&a, &b};
    for (int32_t i = 0; i < 2; ++i)
        for (size_t at = format.find(marks[i]); at != std::u16string::npos; at = format.find(marks[i], at + values[i]->size()))
            format.replace(at, marks[i].size(), *values[i]);
    return format;
}

std::u16string Decimal(int32_t value)
{
    return Utf16(std::to_string(value));
}

// The amount with a comma between each group of three digits (the coin number format).
std::u16string Grouped(int32_t value)
{
    // The value is widened to 64 bits before the sign is dropped, because the smallest int32 has
    // no positive counterpart. Commas go in from the right so that earlier positions stay valid:
    // 1234567 becomes 1234,567 at position 4 and then 1,234,567 at position 1. The minus sign is
    // added last and is not counted as a digit.
    std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    for (int32_t at = int32_t(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return Utf16((value < 0 ? "-" : "") + digits);
}

// NewString is given a zero-terminated UTF-8 string, hence the conversion and c_str().
QorvString* Managed(const std::u16string& text)
{
    return qorv::codegen::NewString(qorv::utils::StringUtils::Utf16ToUtf8(text).c_str());
}

// Labels that are missing or destroyed are skipped, so the Show methods can fill the card without
// testing each label themselves.
void SetText(Skarrow_UILabel_t* label, const std::u16string& text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Managed(text), nullptr);
}

void ShowObject(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// Switches the whole game object that carries the component, so anything else on that object
// appears or disappears with it.
template <class C> void ShowComponent(C* component, bool shown)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), shown, nullptr);
}

// Shared start of the plain-section rewards. With fullAlpha false the main label is filled but
// fully transparent, and it stays so until something raises the alpha, as the outfit panel of the
// reveal screen does.
void Plain(Card* self, bool fullAlpha)
{
    ShowObject(self->plainSection, true);
    Skarrow_RewardCard_set_Alpha(self, fullAlpha ? 1.0f : 0.0f, nullptr);
}

void LogLookup(const std::string& what)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("RewardCard: " + what).c_str())),
                          nullptr, nullptr);
}

// The character's name; empty and logged for a character the catalogue does not know.
std::u16string CharacterName(int32_t character)
{
    // An unknown character is no hard failure. The empty name that comes back lets TokensText fall
    // back to the bare amount.
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr)
    {
        LogLookup("character " + std::to_string(character) + " is not in the character catalogue");
        return std::u16string();
    }
    return Localized(entry->nameTextId);
}

// Wraps the text in colour a; b is appended behind the end tag and so stays uncoloured. With a =
// "ff0000" and b empty, the text X becomes [ff0000]X[-].
std::u16string Colour(const std::string& a, const char* b, const std::u16string& text)
{
    return Utf16(kCodeColourA) + Utf16(a) + Utf16(kCodeColourB) + text + Utf16(kCodeColourEnd) + Utf16(b);
}

// Code colour `index` of the palette as six hexadecimal digits (the toolkit's colour markup; the
// alpha is dropped).
std::string CodeColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(kCodePaletteColours[index], nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Each channel gives two digits, high half first: 200 is 0xC8, so 200 >> 4 = 12 gives "c" and
    // 200 & 15 = 8 gives "8". Leading zeros are kept, so the result has six digits for any colour.
    for (uint8_t part : {c.r, c.g, c.b})
    {
        hex += kDigits[part >> 4];
        hex += kDigits[part & 0x0f];
    }
    return hex;
}

// Builds three coloured runs separated by single spaces: the event name in the main colour, the
// number in the value colour, and the tail text in the main colour again. The label and its shadow
// share this builder so that their wording cannot drift apart.
std::u16string CodeLine(const std::string& main, const std::string& value, int32_t number)
{
    return Utf16(kCodeColourA) + Utf16(main) + Utf16(kCodeColourB) + Text(Skarrow_RewardCard_EventName(nullptr)) +
           Utf16(kCodeColourEnd) + Utf16(kCodeValueGap) + Colour(value, "", Decimal(number)) + Utf16(kCodeValueGap) +
           Colour(main, "", Localized(kCodeTailText));
}
} // namespace SkarrowRewardCard

using namespace SkarrowRewardCard;

extern "C" void Skarrow_RewardCard_ctor(Card* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardCard_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), NullCheck(self));
}

// The sections start hidden whatever state the prefab was saved in; a Show method then turns on
// the one it needs.
extern "C" void Skarrow_RewardCard_Awake(Card* self, const QorvMethod*)
{
    Skarrow_RewardCard_HideSections(self, nullptr);
}

// The main label's alpha stands for the card's alpha. A card without that label reads as 0, fully
// transparent.
extern "C" float Skarrow_RewardCard_get_Alpha(Card* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->mainLabel))
        return 0.0f;
    return Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(self->mainLabel), nullptr);
}

extern "C" void Skarrow_RewardCard_set_Alpha(Card* self, float value, const QorvMethod*)
{
    // Values outside 0 to 1 are clamped, so a fade that overshoots to 1.2 ends at exactly 1.
    // Without a main label the call does nothing.
    if (Alive(NullCheck(self)->mainLabel))
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(self->mainLabel), std::clamp(value, 0.0f, 1.0f),
                                   nullptr);
}

extern "C" void Skarrow_RewardCard_SetDepth(Card* self, int32_t depth, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardCard_SetDepth);
    auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(NullCheck(self), QORV_CLASS("Skarrow.UIPanel"));
    // One above the given depth, so the card's panel ranks just over the panel whose depth the
    // caller passes in.
    if (Alive(panel))
        Skarrow_UIPanel_set_depth(panel, depth + 1, nullptr);
}

extern "C" void Skarrow_RewardCard_HideSections(Card* self, const QorvMethod*)
{
    // A new section object has to be added to this list, or Awake will leave it in whatever state
    // the prefab has.
    for (VexelEngine_GameObject_t* section : {NullCheck(self)->plainSection, self->jackpotSection, self->goalSection,
                                              self->levelSection, self->codeSection, self->doubleSection})
        ShowObject(section, false);
}

// Shows the plain section with both texts blank and the main label transparent. The coin text
// itself is written by SetAmount.
extern "C" void Skarrow_RewardCard_ShowCoins(Card* self, const QorvMethod*)
{
    Plain(NullCheck(self), false);
    SetText(self->mainLabel, u"");
    SetText(self->subLabel, u"");
}

extern "C" void Skarrow_RewardCard_ShowConsumable(Card* self, int32_t itemType, int32_t amount, bool fullAlpha,
                                                  const QorvMethod*)
{
    Plain(NullCheck(self), fullAlpha);
    // The pivot is changed before the text is set, and just for item type 3; other types keep the
    // pivot the label already has.
    if (itemType == 3 && Alive(self->mainLabel))
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(self->mainLabel), kPivotForItem3, nullptr);
    SetText(self->mainLabel, Text(Skarrow_RewardCard_ConsumableText(itemType, amount, nullptr)));
    // Has is asked first because the entry returned by Get is dereferenced at once. An item the
    // catalogue lacks gets an empty description.
    SetText(self->subLabel, Skarrow_ItemCatalog_Has(itemType, nullptr)
                                ? Localized(Skarrow_ItemCatalog_Get(itemType, nullptr)->DescriptionTextId)
                                : std::u16string());
}

extern "C" void Skarrow_RewardCard_ShowTokens(Card* self, int32_t character, int32_t amount, int32_t tokensLeft,
                                              bool fullAlpha, const QorvMethod*)
{
    Plain(NullCheck(self), fullAlpha);
    SetText(self->mainLabel, Text(Skarrow_RewardCard_TokensText(character, amount, nullptr)));
    SetText(self->subLabel, Text(Skarrow_RewardCard_TokensLeftText(character, tokensLeft, nullptr)));
}

extern "C" void Skarrow_RewardCard_ShowUnlock(Card* self, int32_t unlockType, const QorvMethod*)
{
    Plain(NullCheck(self), false);
    SetText(self->mainLabel, Text(Skarrow_RewardCard_UnlockText(unlockType, nullptr)));
    SetText(self->subLabel, Localized(kUnlockSubText));
}

extern "C" void Skarrow_RewardCard_ShowType5(Card* self, const QorvMethod*)
{
    Plain(NullCheck(self), false);
    SetText(self->mainLabel, Localized(kType5Text));
    SetText(self->subLabel, u"");
}

extern "C" void Skarrow_RewardCard_ShowKeys(Card* self, int32_t amount, bool fullAlpha, const QorvMethod*)
{
    Plain(NullCheck(self), fullAlpha);
    SetText(self->mainLabel, Text(Skarrow_RewardCard_KeysText(amount, nullptr)));
    SetText(self->subLabel, u"");
}

namespace SkarrowRewardCard
{
// Common body of the character, board and event board rewards, which differ only in the format
// text. It clears the sub label and leaves the main label at alpha 0, so a caller that wants its
// own sub text or a visible label must set them afterwards.
void PlainFormat(Card* self, int32_t textId, QorvString* name)
{
    Plain(NullCheck(self), false);
    SetText(self->mainLabel, Format(Localized(textId), Text(name)));
    SetText(self->subLabel, u"");
}
} // namespace SkarrowRewardCard

extern "C" void Skarrow_RewardCard_ShowCharacter(Card* self, QorvString* name, const QorvMethod*)
{
    PlainFormat(self, kCharacterText, name);
}

extern "C" void Skarrow_RewardCard_ShowEventBoard(Card* self, QorvString* name, const QorvMethod*)
{
    PlainFormat(self, kEventBoardText, name);
}

extern "C" void Skarrow_RewardCard_ShowBoard(Card* self, QorvString* text, const QorvMethod*)
{
    PlainFormat(self, kBoardText, text);
}

extern "C" void Skarrow_RewardCard_ShowGoal(Card* self, QorvString* title, int32_t amount, int32_t option,
                                            const QorvMethod*)
{
    // The alpha set here belongs to the plain section's main label. The goal texts sit in their
    // own section and are not changed by it.
    Skarrow_RewardCard_set_Alpha(NullCheck(self), 0.0f, nullptr);
    ShowObject(self->plainSection, false);
    ShowObject(self->goalSection, true);
    ShowObject(self->levelSection, false);
    ShowObject(self->doubleSection, false);
    SetText(self->goalTitleLabel, Text(title));
    // Options outside 1 to 3 give an empty kind line, which keeps the table index within 0 to 2.
    SetText(self->goalKindLabel, option >= 1 && option <= 3 ? Localized(kGoalKindTexts[option - 1]) : std::u16string());
    SetText(self->goalAmountLabel, Utf16(kGoalAmountPrefix) + Decimal(amount));
}

extern "C" void Skarrow_RewardCard_ShowLevel(Card* self, int32_t level, int32_t levelIndex, int32_t count,
                                             const QorvMethod*)
{
    Skarrow_RewardCard_set_Alpha(NullCheck(self), 0.0f, nullptr);
    ShowObject(self->plainSection, false);
    ShowObject(self->doubleSection, false);
    ShowObject(self->levelSection, true);
    SetText(self->levelTitleLabel, Localized(kLevelTitleText));
    SetText(self->levelNumberLabel, Decimal(level));
    SetText(self->levelTextLabel, Format(Localized(kLevelCountText), Decimal(count)));
    // Levels 1 to 4 have a type text of their own and show the sprite and name label. Any other
    // index shows the note label instead, with a general type text in a smaller font, 30 instead
    // of 40.
    const bool named = levelIndex >= 1 && levelIndex <= 4;
    ShowComponent(self->levelSprite, named);
    ShowComponent(self->levelNameLabel, named);
    ShowComponent(self->levelNoteLabel, !named);
    if (named)
    {
        SetText(self->levelTypeLabel, Localized(kLevelTypeTexts[levelIndex - 1]));
        // The size is set in both branches because the same label serves both; a card reused for
        // another level would otherwise keep the earlier size.
        if (Alive(self->levelTypeLabel))
            Skarrow_UILabel_set_fontSize(self->levelTypeLabel, kLevelTypeFontSize, nullptr);
        return;
    }
    SetText(self->levelNoteLabel, Localized(kLevelNoteText));
    SetText(self->levelTypeLabel, Localized(kLevelOtherTypeText));
    if (Alive(self->levelTypeLabel))
        Skarrow_UILabel_set_fontSize(self->levelTypeLabel, kLevelOtherFontSize, nullptr);
}

extern "C" void Skarrow_RewardCard_ShowCode(Card* self, int32_t value, QorvString* code, const QorvMethod*)
{
    Skarrow_RewardCard_set_Alpha(NullCheck(self), 0.0f, nullptr);
    ShowObject(self->plainSection, false);
    ShowObject(self->doubleSection, false);
    ShowObject(self->codeSection, true);
    // The line and its shadow have the same wording and differ just in colours: entries 0 and 1 of
    // the code palette for the line, 3 and 2 for the shadow, name colour first in each pair.
    SetText(self->codeLabel, CodeLine(CodeColour(0), CodeColour(1), value));
    SetText(self->codeShadowLabel, CodeLine(CodeColour(3), CodeColour(2), value));
    SetText(self->codeCharsLabel, Text(Skarrow_RewardCard_SeparatedCode(code, nullptr)));
}

extern "C" void Skarrow_RewardCard_SetAmount(Card* self, int32_t amount, bool bigWin, bool doubled, const QorvMethod*)
{
    NullCheck(self);
    const std::u16string coins = Text(Skarrow_RewardCard_CoinsText(amount, nullptr));
    // Doubled is tested before bigWin and wins when both are set. It fills the amount but does not
    // turn the double section on, so ShowDoubled has to have run before.
    if (doubled)
    {
        ShowObject(self->jackpotSection, false);
        SetText(self->doubleAmountLabel, coins);
        SetText(self->subLabel, u"");
        return;
    }
    if (bigWin)
    {
        ShowObject(self->plainSection, false);
        ShowObject(self->jackpotSection, true);
        SetText(self->jackpotTitleLabel, Localized(kJackpotTitleText));
        SetText(self->jackpotAmountLabel, coins);
        return;
    }
    // An ordinary amount leaves the alpha as it is, so the text can be rewritten repeatedly while
    // the card is fading or already visible.
    ShowObject(self->plainSection, true);
    SetText(self->mainLabel, coins);
    SetText(self->subLabel, u"");
}

extern "C" void Skarrow_RewardCard_ShowDoubled(Card* self, Skarrow_RewardRecord_t* reward, const QorvMethod*)
{
    Skarrow_RewardCard_set_Alpha(NullCheck(self), 0.0f, nullptr);
    NullCheck(reward);
    ShowObject(self->plainSection, false);
    ShowObject(self->jackpotSection, false);
    ShowObject(self->levelSection, false);
    ShowObject(self->doubleSection, true);
    // Hidden up front because the card may be reused. Reward types 2 and 3 turn the item label on
    // again for a title or a token count; coins and keys leave it off.
    ShowComponent(self->doubleItemLabel, false);
    if (Alive(self->doubleTitleLabel))
        Skarrow_UILabel_set_fontSize(self->doubleTitleLabel, kDoubleTitleFontSize, nullptr);
    SetText(self->doubleTitleLabel, Localized(kDoubleTitleText));
    SetText(self->doubleSubLabel, Localized(kDoubleSubText));
    switch (reward->rewardType)
    {
    case 1:
        SetText(self->doubleAmountLabel, Text(Skarrow_RewardCard_CoinsText(reward->amount, nullptr)));
        break;
    case 2:
        SetText(self->doubleAmountLabel, Text(Skarrow_RewardCard_ConsumableText(reward->itemType, 2 * reward->amount, nullptr)));
        ShowComponent(self->doubleItemLabel, true);
        SetText(self->doubleItemLabel, Skarrow_ItemCatalog_Has(reward->itemType, nullptr)
                                           ? Localized(Skarrow_ItemCatalog_Get(reward->itemType, nullptr)->TitleTextId)
                                           : std::u16string());
        break;
    case 3:
    {
        ShowComponent(self->doubleItemLabel, true);
        SetText(self->doubleAmountLabel, Text(Skarrow_RewardCard_TokensText(reward->character, 2 * reward->amount, nullptr)));
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        QorvArray* tokens = profile != nullptr ? Skarrow_PlayerProfile_get_CollectedTokens(profile, nullptr) : nullptr;
        // The token array is indexed by character id. A missing profile, a missing array or an id
        // outside the array counts as 0 tokens owned instead of raising an exception.
        const int32_t owned = tokens != nullptr && reward->character >= 0 && reward->character < qorv::codegen::ArrayLength(tokens)
                                  ? qorv::codegen::ArrayElement<int32_t>(tokens, reward->character)
                                  : 0;
        // Takes one further amount off on top of the tokens already owned. With 50 required, 20
        // owned and an amount of 5, the amount label shows 10 and 25 are left. A result below 1
        // turns into the completed text in TokensLeftText.
        const int32_t left = Skarrow_CharacterCatalog_RequiredTokens(reward->character, nullptr) - owned - reward->amount;
        SetText(self->doubleItemLabel, Text(Skarrow_RewardCard_TokensLeftText(reward->character, left, nullptr)));
        break;
    }
    case 6:
        SetText(self->doubleAmountLabel, Text(Skarrow_RewardCard_KeysText(2 * reward->amount, nullptr)));
        break;
    default:
        break;
    }
}

// An item type the catalogue lacks is logged and shown as the bare number, so the player still
// sees how many were won.
extern "C" QorvString* Skarrow_RewardCard_ConsumableText(int32_t itemType, int32_t amount, const QorvMethod*)
{
    if (!Skarrow_ItemCatalog_Has(itemType, nullptr))
    {
        LogLookup("item type " + std::to_string(itemType) + " is not in the consumable table");
        return Managed(Decimal(amount));
    }
    return Managed(Decimal(amount) + Utf16(kAmountSuffix) +
                   Localized(Skarrow_ItemCatalog_Get(itemType, nullptr)->TitleTextId));
}

extern "C" QorvString* Skarrow_RewardCard_CoinsText(int32_t amount, const QorvMethod*)
{
    return Managed(Format(Localized(kCoinsText), Grouped(amount)));
}

extern "C" QorvString* Skarrow_RewardCard_KeysText(int32_t amount, const QorvMethod*)
{
    // Amount 1 takes the singular text and 5 the plural one. The number is passed to both, so a
    // translation may use {0} or leave it out.
    return Managed(Format(Localized(amount > 1 ? kKeysManyText : kKeysOneText), Decimal(amount)));
}

extern "C" QorvString* Skarrow_RewardCard_UnlockText(int32_t unlockType, const QorvMethod*)
{
    const std::string key = "Unlock" + std::to_string(unlockType);
    QorvString* managedKey = qorv::codegen::NewString(key.c_str());
    // Keys run from Unlock0 to Unlock7. A type outside that range is logged and gives an empty
    // string; a key that the language lacks gives an empty string without a log entry.
    if (unlockType < 0 || unlockType > 7)
    {
        LogLookup("unlock type " + std::to_string(unlockType) + " is no unlock");
        return qorv::codegen::NewString("");
    }
    // An unlock whose name the language lacks shows no name.
    if (!Skarrow_Strings_HasKey(managedKey, nullptr))
        return qorv::codegen::NewString("");
    return Skarrow_Strings_GetByKey(managedKey, nullptr);
}

extern "C" QorvString* Skarrow_RewardCard_EventName(const QorvMethod*)
{
    return Managed(Localized(kEventNameText));
}

extern "C" QorvString* Skarrow_RewardCard_TokensLeftText(int32_t character, int32_t tokensLeft, const QorvMethod*)
{
    const std::u16string name = CharacterName(character);
    // Zero and negative counts both mean complete, so callers may pass the plain difference even
    // when the player owns more tokens than required.
    if (tokensLeft < 1)
        return Managed(Format(Localized(kTokensCompleteText), name));
    return Managed(Format(Localized(kTokensLeftText), Decimal(tokensLeft), name));
}

extern "C" QorvString* Skarrow_RewardCard_TokensText(int32_t character, int32_t amount, const QorvMethod*)
{
    const std::u16string name = CharacterName(character);
    // Without a name the separator is left out too, so the label reads "5" and not "5 x ".
    if (name.empty())
        return Managed(Decimal(amount));
    return Managed(Decimal(amount) + Utf16(kAmountSuffix) + name);
}

extern "C" QorvString* Skarrow_RewardCard_SeparatedCode(QorvString* code, const QorvMethod*)
{
    const std::u16string chars = Text(code);
    std::u16string out;
    // The separator goes in front of each character but the first, so ABC becomes "A - B - C" with
    // nothing trailing. A null or empty code gives an empty text.
    for (size_t i = 0; i < chars.size(); ++i)
        out += (i == 0 ? std::u16string() : Utf16(kCodeSeparator)) + chars[i];
    return Managed(out);
}
