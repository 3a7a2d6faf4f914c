// Skarrow.BoardOfferPopup and CharacterOfferPopup (OfferPopups.decl). Main thread only.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardOfferPopup.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterOfferPopup.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/OfferPopups.usages.h"

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;

// The declaration's constants.
constexpr int32_t kHeadingTextId = 333;
constexpr const char* kBoardClosedEvent = "BoardOfferClosed";
constexpr const char* kCharacterClosedEvent = "CharacterOfferClosed";
constexpr int32_t kLastDayTextId = 712;
constexpr int32_t kLastDayHintTextId = 713;
constexpr int32_t kDaysHintTextId = 714;
constexpr int32_t kDaysTextId = 715;
constexpr int32_t kPluralTextId = 2103;
constexpr int32_t kFreeOutfitTextId = 334;
constexpr int32_t kFreeOutfitHintTextId = 335;
// The analytics texts: the item format, the separator and the two truth texts.
constexpr const char* kSeparator = "|";
constexpr const char* kTrueText = "yes";
constexpr const char* kFalseText = "no";
constexpr const char* kClosedKeys = "items;owned";
constexpr char16_t kBoardPopupName[] = u"BoardOfferPopup";
constexpr char16_t kCharacterPopupName[] = u"CharacterOfferPopup";

QorvString* PopupText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string PopupUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Localized(int32_t id)
{
    return Skarrow_Strings_Get(id, nullptr);
}

std::string LowerText(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

Profile* PopupProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The menu background's contexts: the default, the featured character, the selected character
// with the featured board.
constexpr int32_t kDefaultContext = 0;
constexpr int32_t kFeaturedCharacterContext = 10;
constexpr int32_t kSelectedWithBoardContext = 11;

// The scene's menu presenter when it has a model to show with; else null.
Skarrow_UIManager_t* Presenter()
{
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    return SkarrowTools::Alive(manager) && SkarrowTools::Alive(manager->modelPrefab) ? manager : nullptr;
}

void ShowSelectedInMenu(int32_t context)
{
    if (Skarrow_UIManager_t* manager = Presenter())
        Skarrow_UIManager_ShowSelected(manager, context, nullptr);
}

// The featured character in the outfit becomes the previewed pair, on a model of its own in the
// featured character's context.
void ShowFeaturedCharacter(int32_t outfit)
{
    if (Skarrow_UIManager_t* manager = Presenter())
    {
        manager->currentCharacter = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
        manager->currentOutfit = outfit;
        Skarrow_UIManager_SpawnModel(manager, manager->currentCharacter, outfit, kFeaturedCharacterContext, nullptr);
    }
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowTools::Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : PopupText(""), nullptr);
}

void SetEnabled(Skarrow_UILabel_t* label, bool enabled)
{
    if (SkarrowTools::Alive(label))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), enabled, nullptr);
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (SkarrowTools::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

void SetLocalY(VexelEngine_Transform_t* transform, float y)
{
    if (!SkarrowTools::Alive(transform))
        return;
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.y = y;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

void SetFontSize(Skarrow_UILabel_t* label, int32_t size)
{
    if (SkarrowTools::Alive(label))
        Skarrow_UILabel_set_fontSize(label, size, nullptr);
}

bool IsEmptyText(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

void ClosePopupsUntil(const char16_t* name)
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_ClosePopupsUntil(Skarrow_ScreenController_get_Instance(nullptr),
                                              qorv::vm::String::NewUtf16(name, int32_t(std::u16string_view(name).size())),
                                              nullptr);
}

// The board popup's handler of the profile's unlocked boards (equal to any other made for it).
System_Action_1_Skarrow_BoardId_t* BoardUnlockedHandler(QorvObject* target, QorvClass* actionClass,
                                                        const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_1_Skarrow_BoardId_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), target, handler);
    return made;
}

System_Action_t* PopupAction(QorvObject* target, const QorvMethod* method, QorvClass* actionClass)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(action), target, method);
    return action;
}

Skarrow_BoardItem_t* FeaturedBoard(QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = nullptr;
    BoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards,
                             Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), &item);
    return item;
}

// The featured board's upgrade at the index; null without one.
Skarrow_BoardUpgrade_t* Upgrade(int32_t board, int32_t index)
{
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr || index < 0 || index >= UpgradeListOps::Count(list))
        return nullptr;
    return UpgradeListOps::Get(list, index);
}

bool UpgradeOwned(int32_t board, Skarrow_BoardUpgrade_t* upgrade, QorvClass* flagsClass)
{
    if (upgrade == nullptr)
        return false;
    return Skarrow_DebugFlags_Statics(flagsClass)->unlockAllBoards ||
           Skarrow_ItemStateStore_IsOwned(Skarrow_PlayerProfile_get_ItemStates(PopupProfile(), nullptr), board,
                                          upgrade->upgradeId, nullptr);
}

bool UpgradeSwitch(int32_t board, Skarrow_BoardUpgrade_t* upgrade)
{
    return upgrade != nullptr &&
           Skarrow_ItemStateStore_IsActive(Skarrow_PlayerProfile_get_ItemStates(PopupProfile(), nullptr), board,
                                           upgrade->upgradeId, nullptr);
}
} // namespace

// --- BoardOfferPopup ---------------------------------------------------------------------------------

extern "C" void Skarrow_BoardOfferPopup_ctor(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" QorvString* Skarrow_BoardOfferPopup_BoolText(bool value, const QorvMethod*)
{
    return PopupText(value ? kTrueText : kFalseText);
}

extern "C" void Skarrow_BoardOfferPopup_Show(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    Skarrow_BoardOffer_set_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), 0, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::RefreshTexts"),
                    QORV_CLASS("System.Action")),
        nullptr);
    SkarrowEvents::Add(PopupProfile()->BoardUnlocked, BoardUnlockedHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<Skarrow.BoardId>"),
                                            QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardUnlocked")));
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    if (!Skarrow_PlayerProfile_IsBoardSeen(PopupProfile(), board, nullptr))
        Skarrow_PlayerProfile_MarkBoardSeen(PopupProfile(), board, nullptr);
    ShowSelectedInMenu(kSelectedWithBoardContext);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ShowBoard(self, 1, 0, 0, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_OnShownAgain(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    ShowSelectedInMenu(kSelectedWithBoardContext);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ShowBoard(self, 1, 0, 0, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_OnCoveredByPopup(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    ShowSelectedInMenu(kDefaultContext);
}

extern "C" void Skarrow_BoardOfferPopup_ShowBoard(Skarrow_BoardOfferPopup_t* self, int32_t first, int32_t second,
                                                  int32_t third, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_ShowBoard);
    qorv::codegen::NullCheck(self);
    Skarrow_UIManager_t* manager = Presenter();
    if (manager != nullptr && SkarrowTools::Alive(manager->currentModel))
        Skarrow_UIManager_ApplyBoard(manager, Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), first != 0, second != 0,
                                     third != 0, nullptr);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_ShowBoardValue(Skarrow_BoardOfferPopup_t* self, int32_t value, const QorvMethod*)
{
    Skarrow_BoardOfferPopup_ShowBoard(self, 1, 1, value, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_Hide(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::RefreshTexts"),
                    QORV_CLASS("System.Action")),
        nullptr);
    SkarrowEvents::Remove(PopupProfile()->BoardUnlocked, BoardUnlockedHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<Skarrow.BoardId>"),
                                            QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardUnlocked")));
    ShowSelectedInMenu(kDefaultContext);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ReportClosed(self, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_OnBoardUnlocked(Skarrow_BoardOfferPopup_t* self, int32_t board, const QorvMethod*)
{
    if (board == Skarrow_BoardOffer_get_FeaturedBoardId(nullptr) && SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_RefreshTexts(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_RefreshTexts);
    qorv::codegen::NullCheck(self);
    Skarrow_BoardItem_t* item = FeaturedBoard(QORV_CLASS("Skarrow.ItemCatalogue"));
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    const int32_t level = Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr);
    QorvString* description = item != nullptr && item->detailTextId != 0 ? Localized(item->detailTextId) : nullptr;
    QorvString* second = item != nullptr && item->noteTextId != 0 ? Localized(item->noteTextId) : nullptr;
    SetText(self->nameLabel, item != nullptr ? Localized(item->nameTextId) : nullptr);
    SetText(self->descriptionLabel, description);
    SetText(self->secondTextLabel, second);
    SetText(self->headingLabel, Localized(kHeadingTextId));
    SetEnabled(self->headingLabel, !IsEmptyText(description));
    SetActive(self->descriptionIcon, !IsEmptyText(description));
    SetEnabled(self->secondTextLabel, !IsEmptyText(second));
    Skarrow_BoardUpgrade_t* upgrade = level > 0 ? Upgrade(board, level - 1) : nullptr;
    SetActive(self->upgradeGroup, level > 0);
    if (SkarrowTools::Alive(self->nameLabel))
        SetActive(SkarrowUI::GameObjectOf(self->nameLabel), level == 0);
    if (level > 0)
    {
        SetText(self->upgradeNameLabel, upgrade != nullptr ? Localized(upgrade->nameTextId) : nullptr);
        SetText(self->secondTextLabel, nullptr);
    }
    Skarrow_BoardOfferPopup_RefreshPurchaseButton(self, nullptr);
    const int32_t price = level > 0 ? (upgrade != nullptr ? upgrade->price : 0) : (item != nullptr ? item->price : 0);
    SetText(self->priceLabel, PopupText(std::to_string(price)));
}

extern "C" void Skarrow_BoardOfferPopup_RefreshPurchaseButton(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    // The purchase button offers the board's upgrades once the board is owned.
    SetActive(qorv::codegen::NullCheck(self)->purchaseButton,
              Skarrow_PlayerProfile_IsBoardUnlocked(PopupProfile(), Skarrow_BoardOffer_get_FeaturedBoardId(nullptr),
                                                    nullptr));
}

extern "C" void Skarrow_BoardOfferPopup_RefreshUpgradeSlots(Skarrow_BoardOfferPopup_t* self, int32_t level,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_RefreshUpgradeSlots);
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        Skarrow_BoardUpgrade_t* upgrade = Upgrade(board, slot);
        bool on = UpgradeSwitch(board, upgrade);
        if (level > 0 && slot == level - 1)
            on = UpgradeOwned(board, upgrade, QORV_CLASS("Skarrow.DebugFlags")) ? on : true;
        Skarrow_BoardUpgradeSelection_SetSlot(selection, slot, on ? 1 : 0, nullptr);
    }
}

extern "C" void Skarrow_BoardOfferPopup_SelectLevel(Skarrow_BoardOfferPopup_t* self, int32_t level,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_SelectLevel);
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    Skarrow_BoardOffer_t* offer = Skarrow_BoardOffer_get_Instance(nullptr);
    const bool owned = level > 0 && UpgradeOwned(board, Upgrade(board, level - 1), QORV_CLASS("Skarrow.DebugFlags"));
    if (level == Skarrow_BoardOffer_get_SelectedLevel(offer, nullptr) && !owned && level != 0)
        return;
    Skarrow_BoardOffer_set_SelectedLevel(offer, level, nullptr);
    Skarrow_BoardOfferPopup_RefreshUpgradeSlots(self, level, nullptr);
    Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_OnBuyPressed(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    const int32_t level = Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr);
    Skarrow_PurchaseHandler_t* handler = Skarrow_PurchaseHandler_get_Instance(nullptr);
    if (level > 0)
        Skarrow_PurchaseHandler_BuyBoardUpgrade(handler, board, level - 1, nullptr, nullptr);
    else
        Skarrow_PurchaseHandler_BuyBoard(handler, board, nullptr, nullptr);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_ReportClosed(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_ReportClosed);
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    Skarrow_BoardItem_t* item = FeaturedBoard(QORV_CLASS("Skarrow.ItemCatalogue"));
    const std::string name = LowerText(item != nullptr ? PopupUtf8(Localized(item->nameTextId)) : std::string());
    std::string first = name + kSeparator;
    std::string second =
        std::string(Skarrow_PlayerProfile_IsBoardUnlocked(PopupProfile(), board, nullptr) ? kTrueText : kFalseText) +
        kSeparator;
    for (int32_t i = 0; i < 2; ++i)
        if (Skarrow_BoardUpgrade_t* upgrade = Upgrade(board, i))
        {
            first += std::to_string(upgrade->upgradeId) + ":" + name + kSeparator;
            second += std::string(UpgradeOwned(board, upgrade, QORV_CLASS("Skarrow.DebugFlags")) ? kTrueText : kFalseText) +
                      kSeparator;
        }
    Skarrow_AnalyticsTracker_LogEventWithParameters(PopupText(kBoardClosedEvent),
                                                    PopupText(kClosedKeys), PopupText(first + ";" + second), nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_CloseIfInactive(const QorvMethod*)
{
    if (!Skarrow_BoardOffer_IsActive(Skarrow_BoardOffer_get_Instance(nullptr), nullptr))
        ClosePopupsUntil(kBoardPopupName);
}

// --- CharacterOfferPopup -----------------------------------------------------------------------------

extern "C" void Skarrow_CharacterOfferPopup_ctor(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    self->boughtOutfitNames = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" int32_t Skarrow_CharacterOfferPopup_RemainingDays(const QorvMethod*)
{
    System_TimeSpan_t left =
        Skarrow_PlayerProfile_GetCharacterTimeLeft(Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr), nullptr);
    const double days = System_TimeSpan_get_TotalDays(&left, nullptr);
    return days <= 0.0 ? 0 : int32_t(std::floor(days));
}

extern "C" void Skarrow_CharacterOfferPopup_Show(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    Skarrow_CharacterOffer_set_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), 0, nullptr);
    ShowFeaturedCharacter(0);
    if (!SkarrowTools::Alive(self))
        return;
    Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
    SetActive(self->outfitSelector, Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr) > 0);
    auto* bought = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(bought), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.CharacterOfferPopup::OnBought"));
    Skarrow_PurchaseHandler_add_CharacterPurchased(Skarrow_PurchaseHandler_get_Instance(nullptr), bought, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.CharacterOfferPopup::Refresh"),
                    QORV_CLASS("System.Action")),
        nullptr);
    if (!Skarrow_PlayerProfile_IsCharacterSeen(PopupProfile(), character, nullptr))
        Skarrow_PlayerProfile_MarkCharacterSeen(PopupProfile(), character, nullptr);
    self->bought = false;
    self->boughtOutfitNames = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" void Skarrow_CharacterOfferPopup_Hide(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    auto* bought = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(bought), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.CharacterOfferPopup::OnBought"));
    Skarrow_PurchaseHandler_remove_CharacterPurchased(Skarrow_PurchaseHandler_get_Instance(nullptr), bought, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.CharacterOfferPopup::Refresh"),
                    QORV_CLASS("System.Action")),
        nullptr);
    ShowSelectedInMenu(kDefaultContext);
    if (SkarrowTools::Alive(self))
        Skarrow_CharacterOfferPopup_ReportClosed(self, nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_OnShownAgain(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    ShowFeaturedCharacter(Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr));
}

extern "C" void Skarrow_CharacterOfferPopup_OnCoveredByPopup(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    ShowSelectedInMenu(kDefaultContext);
}

extern "C" void Skarrow_CharacterOfferPopup_Refresh(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Refresh);
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    const int32_t outfit = Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    const bool unlocked = Skarrow_PlayerProfile_IsCharacterUnlocked(PopupProfile(), character, nullptr);
    const bool byTokens = entry != nullptr && entry->flagA;
    if (!unlocked && byTokens && outfit == 0)
    {
        SetActive(self->cardLock, true);
        const int32_t days = Skarrow_CharacterOfferPopup_RemainingDays(nullptr);
        if (days < 1)
        {
            SetText(self->cardFirstLabel, Localized(kLastDayTextId));
            SetText(self->cardSecondLabel, Localized(kLastDayHintTextId));
        }
        else
        {
            std::string text = PopupUtf8(Localized(kDaysTextId));
            const std::string suffix = days == 1 ? std::string() : PopupUtf8(Localized(kPluralTextId));
            if (const size_t at = text.find("{0}"); at != std::string::npos)
                text.replace(at, 3, std::to_string(days));
            if (const size_t at = text.find("{1}"); at != std::string::npos)
                text.replace(at, 3, suffix);
            SetText(self->cardFirstLabel, PopupText(text));
            SetText(self->cardSecondLabel, Localized(kDaysHintTextId));
        }
        SetFontSize(self->cardFirstLabel, 10);
        if (SkarrowTools::Alive(self->cardRoot))
            SetLocalY(VexelEngine_GameObject_get_transform_Wrapper(self->cardRoot, nullptr), 6.0f);
        if (SkarrowTools::Alive(self->cardSecondLabel))
            SetLocalY(SkarrowUI::TransformOf(self->cardSecondLabel), -5.0f);
    }
    else if (!unlocked && !byTokens)
    {
        SetText(self->cardFirstLabel, nullptr);
        SetText(self->cardSecondLabel, nullptr);
        SetActive(self->cardRoot, false);
        SetEnabled(self->cardSecondLabel, false);
        SetEnabled(self->cardPriceLabel, false);
    }
    QorvString* description = entry != nullptr && entry->secondTextId != 0 ? Localized(entry->secondTextId) : nullptr;
    if (Skarrow_OutfitEntry_t* selected = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr))
        if (QorvString* outfitName = Localized(selected->nameTextId); !IsEmptyText(outfitName))
            description = outfitName;
    SetText(self->nameLabel, entry != nullptr ? Localized(entry->nameTextId) : nullptr);
    SetText(self->descriptionLabel, description);
    SetActive(self->outfitSelector, Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr) > 0);
    Skarrow_CharacterOfferPopup_RefreshOutfitState(self, outfit, nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_RefreshOutfitState(Skarrow_CharacterOfferPopup_t* self, int32_t outfit,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    Skarrow_OutfitEntry_t* selected = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
    bool unpriced = false;
    bool tokenLocked = false;
    if (selected != nullptr)
        unpriced = selected->priceFlag == 0 &&
                   !Skarrow_PlayerProfile_IsOutfitUnlocked(PopupProfile(), character, outfit, nullptr);
    else
        tokenLocked = entry != nullptr && entry->flagA &&
                      !Skarrow_PlayerProfile_IsCharacterUnlocked(PopupProfile(), character, nullptr);
    // The event outfit (a timed event featuring the character in its last phase) has no event of
    // its own in this game: the marker stays off.
    const bool event = false;
    const bool locked = tokenLocked || unpriced;
    SetActive(self->cardRoot, locked && !event);
    SetEnabled(self->cardSecondLabel, locked && !event);
    SetEnabled(self->cardPriceLabel, locked || event);
    SetActive(self->cardEventMarker, event);
    if (unpriced)
    {
        SetText(self->cardFirstLabel, Localized(kFreeOutfitTextId));
        SetText(self->cardSecondLabel, Localized(kFreeOutfitHintTextId));
        SetActive(self->cardLock, false);
        SetFontSize(self->cardFirstLabel, 15);
        if (SkarrowTools::Alive(self->cardRoot))
            SetLocalY(VexelEngine_GameObject_get_transform_Wrapper(self->cardRoot, nullptr), 5.5f);
        if (SkarrowTools::Alive(self->cardSecondLabel))
            SetLocalY(SkarrowUI::TransformOf(self->cardSecondLabel), -7.0f);
    }
    const int32_t price = selected != nullptr ? selected->price : Skarrow_CharacterCatalog_RequiredTokens(character, nullptr);
    SetText(self->cardPriceLabel, PopupText(std::to_string(price)));
}

extern "C" void Skarrow_CharacterOfferPopup_SelectOutfit(Skarrow_CharacterOfferPopup_t* self, int32_t outfit,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_CharacterOffer_t* offer = Skarrow_CharacterOffer_get_Instance(nullptr);
    if (outfit == Skarrow_CharacterOffer_get_SelectedOutfit(offer, nullptr))
        return;
    Skarrow_CharacterOffer_set_SelectedOutfit(offer, outfit, nullptr);
    ShowFeaturedCharacter(outfit);
    if (SkarrowTools::Alive(self))
        Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_OnBought(Skarrow_CharacterOfferPopup_t* self, int32_t character,
                                                     int32_t outfit, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_CharacterOffer_set_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), outfit, nullptr);
    Skarrow_CharacterOfferPopup_Equip(self, nullptr);
    Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
    self->bought = true;
    if (outfit > 0)
        if (Skarrow_OutfitEntry_t* entry = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr))
            TextListOps::Add(self->boughtOutfitNames, Localized(entry->nameTextId));
}

extern "C" void Skarrow_CharacterOfferPopup_Equip(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    const int32_t outfit = Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr);
    Profile* profile = PopupProfile();
    if (!Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr) ||
        !Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr))
        return;
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, character, nullptr);
    Skarrow_PlayerProfile_SetSelectedOutfit(profile, character, outfit, nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_OnBuyPressed(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_PurchaseHandler_BuyCharacter(
        Skarrow_PurchaseHandler_get_Instance(nullptr), Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr),
        Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), 0, nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_ReportClosed(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    const std::string name = LowerText(entry != nullptr ? PopupUtf8(Localized(entry->nameTextId)) : std::string());
    std::string first = name + kSeparator;
    std::string second = std::string(self->bought ? kTrueText : kFalseText) + kSeparator;
    const int32_t count = Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr);
    for (int32_t outfit = 1; outfit <= count; ++outfit)
    {
        Skarrow_OutfitEntry_t* outfitEntry = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
        const std::string outfitName = PopupUtf8(Localized(outfitEntry->nameTextId));
        first += name + ":" + LowerText(outfitName) + kSeparator;
        bool boughtNow = false;
        for (int32_t i = 0; i < TextListOps::Count(self->boughtOutfitNames); ++i)
            boughtNow = boughtNow || PopupUtf8(TextListOps::Get(self->boughtOutfitNames, i)) == outfitName;
        second += std::string(boughtNow ? kTrueText : kFalseText) + kSeparator;
    }
    Skarrow_AnalyticsTracker_LogEventWithParameters(PopupText(kCharacterClosedEvent),
                                                    PopupText(kClosedKeys), PopupText(first + ";" + second), nullptr);
}

extern "C" void Skarrow_CharacterOfferPopup_CloseIfInactive(const QorvMethod*)
{
    if (!Skarrow_CharacterOffer_IsActive(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr))
        ClosePopupsUntil(kCharacterPopupName);
}
