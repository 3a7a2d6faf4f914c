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
#include "Skarrow/BoardPurchaseCard.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCard.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterOfferPopup.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/OutfitList.h"
#include "Skarrow/OutfitListEntry.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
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
// Event names sent by the two ReportClosed methods when a popup is hidden.
constexpr const char* kBoardClosedEvent = "BoardOfferClosed";
constexpr const char* kCharacterClosedEvent = "CharacterOfferClosed";
constexpr const char* kBoardNoCardText = "BoardOfferPopup: the card prefab or the card parent is missing";
constexpr const char* kCharacterNoCardText = "CharacterOfferPopup: the card prefab or the card parent is missing";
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
// Names the two halves of the reported value in order: the item names come before the semicolon
// and their yes or no texts after it.
constexpr const char* kClosedKeys = "items;owned";
// These names are passed to the screen controller as UTF-16, which is why they are char16_t and
// not plain text like the constants above.
constexpr char16_t kBoardPopupName[] = u"BoardOfferPopup";
constexpr char16_t kCharacterPopupName[] = u"CharacterOfferPopup";

QorvString* PopupText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A null string gives an empty one, so the report code can join texts without testing each of
// them.
std::string PopupUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Localized(int32_t id)
{
    return Skarrow_Strings_Get(id, nullptr);
}

// Only the ASCII letters A to Z change. The bytes of a multi-byte UTF-8 character lie outside that
// range, so accented and non-Latin letters pass through whole and keep their case.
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

// Without a usable presenter this does nothing, and the popup goes on with its labels and card
// alone.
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
        // The previewed pair is recorded before the model is spawned, so code that reads the
        // manager during the spawn finds the new character and outfit and not the previous ones.
        manager->currentCharacter = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
        manager->currentOutfit = outfit;
        Skarrow_UIManager_SpawnModel(manager, manager->currentCharacter, outfit, kFeaturedCharacterContext, nullptr);
    }
}

// Callers pass null to clear a label; it is written as an empty string. RefreshTexts relies on
// this to remove the second text while an upgrade is selected.
void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowTools::Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : PopupText(""), nullptr);
}

// Switches the label component and leaves its game object active, unlike SetActive, which switches
// the whole object. The cast treats the label as its engine base type.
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

// The position is read, changed in one axis and written back as a whole, so the x and z set in the
// prefab are kept.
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

// Nothing happens while no screen controller exists; the instance is asked for only after that
// test. The length is counted in UTF-16 units without the terminator, 15 for the board popup's
// name.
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

// Makes a new delegate on each call. Hide can still remove what Show added, because delegates
// compare equal when target and method are the same; both sides must therefore name the same
// handler.
System_Action_t* PopupAction(QorvObject* target, const QorvMethod* method, QorvClass* actionClass)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(action), target, method);
    return action;
}

// Gives null when the featured board is not in the catalogue. RefreshTexts and ReportClosed both
// handle that by using empty texts.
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

// A missing upgrade counts as not owned even when the debug flag unlocks the boards, because the
// null test comes first. For an existing upgrade the flag wins over the profile's saved state.
bool UpgradeOwned(int32_t board, Skarrow_BoardUpgrade_t* upgrade, QorvClass* flagsClass)
{
    if (upgrade == nullptr)
        return false;
    return Skarrow_DebugFlags_Statics(flagsClass)->unlockAllBoards ||
           Skarrow_ItemStateStore_IsOwned(Skarrow_PlayerProfile_get_ItemStates(PopupProfile(), nullptr), board,
                                          upgrade->upgradeId, nullptr);
}

// Tells whether the saved state has the upgrade switched on, which is separate from owning it. The
// debug flag of UpgradeOwned has no part here.
bool UpgradeSwitch(int32_t board, Skarrow_BoardUpgrade_t* upgrade)
{
    return upgrade != nullptr &&
           Skarrow_ItemStateStore_IsActive(Skarrow_PlayerProfile_get_ItemStates(PopupProfile(), nullptr), board,
                                           upgrade->upgradeId, nullptr);
}

// Where the popups place their card under the card parent, and their callout's offset.
constexpr float kCardX = 62.0f;
constexpr float kCardY = -42.0f;
constexpr float kCalloutX = 3.0f;
constexpr float kCalloutY = -1.0f;
// The palette's colour of a price during a character event.
constexpr int32_t kEventPriceColour = 19;
// Compared with the kind that the active timed event reports in EventOutfitShown.
constexpr int32_t kCharacterEventKind = 3;

// The log call takes an object as its message, hence the cast of the string. The context is the
// popup that lacks the card.
void PopupError(const char* text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(PopupText(text)), static_cast<VexelEngine_Object_t*>(context),
                          nullptr);
}

// A copy of the prefab under the parent at the cards' place; null (with the error logged) when
// either is missing.
VexelEngine_GameObject_t* PlaceCard(VexelEngine_GameObject_t* parent, VexelEngine_GameObject_t* prefab,
                                    const char* missing, void* context)
{
    // Both references are tested before copying, and one message covers either being absent. Setup
    // carries on afterwards with a null card.
    if (!SkarrowTools::Alive(parent) || !SkarrowTools::Alive(prefab))
    {
        PopupError(missing, context);
        return nullptr;
    }
    VexelEngine_GameObject_t* made =
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    if (!SkarrowTools::Alive(made))
        return nullptr;
    // A copy of an inactive prefab is switched on.
    SetActive(made, true);
    // The copy is tested again after it has been switched on and before its transform is used.
    if (!SkarrowTools::Alive(made))
        return nullptr;
    VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr),
                                            Vector3f(kCardX, kCardY, 0.0f), nullptr);
    return made;
}

// The cast is unchecked, so T and the class passed in must describe the same component. A null
// object gives a null card, which lets the callers pass PlaceCard's result straight in.
template <class T> T* CardOn(VexelEngine_GameObject_t* made, QorvClass* cardClass)
{
    if (!SkarrowTools::Alive(made))
        return nullptr;
    return reinterpret_cast<T*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(made, SkarrowUI::TypeOf(cardClass), nullptr));
}

// The currency bar, the screens' callout, at the target with all three parts shown.
void AddCallout(Skarrow_UIScreen_t* screen, Skarrow_UIWidget_t* target)
{
    if (SkarrowTools::Alive(target))
        Skarrow_UIScreen_AddCurrencyBar(screen, reinterpret_cast<VexelEngine_Component_t*>(target), true, true, true,
                                        kCalloutX, kCalloutY, 0.0f, nullptr);
}

// Hands the popup's anchor to the UI manager when it has none for that context.
void HandAnchor(VexelEngine_GameObject_t* anchor, bool characterContext)
{
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    if (!SkarrowTools::Alive(manager) || !SkarrowTools::Alive(anchor))
        return;
    if (characterContext && !SkarrowTools::Alive(Skarrow_UIManager_get_ExtraAnchorA(manager, nullptr)))
        Skarrow_UIManager_set_ExtraAnchorA(manager, anchor, nullptr);
    if (!characterContext && !SkarrowTools::Alive(Skarrow_UIManager_get_ExtraAnchorB(manager, nullptr)))
        Skarrow_UIManager_set_ExtraAnchorB(manager, anchor, nullptr);
}

System_Action_2_Skarrow_BoardId_Int32_t* BoardPurchasedHandler(QorvObject* target, QorvClass* actionClass,
                                                               const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_2_Skarrow_BoardId_Int32_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), target, handler);
    return made;
}

System_Action_1_Int32_t* OutfitChosenHandler(QorvObject* target, QorvClass* actionClass, const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_1_Int32_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), target, handler);
    return made;
}

// Turns byte channels into fractions of one, as the widget colour needs: 255 becomes 1.0 and 51
// becomes 0.2. Alpha is scaled in the same way.
ColorRGBAf PaletteColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
} // namespace

// --- BoardOfferPopup ---------------------------------------------------------------------------------

extern "C" void Skarrow_BoardOfferPopup_ctor(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

// Uses the same two texts that ReportClosed writes, so both spell a truth value alike.
extern "C" QorvString* Skarrow_BoardOfferPopup_BoolText(bool value, const QorvMethod*)
{
    return PopupText(value ? kTrueText : kFalseText);
}

// The base setup runs first, then the anchor is handed over and the card is made. Event handlers
// are not attached here but in Show, so that each Hide can take them off again.
extern "C" void Skarrow_BoardOfferPopup_Setup(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    HandAnchor(self->boardAnchor, false);
    Skarrow_BoardOfferPopup_CreatePreview(self, nullptr);
    AddCallout(reinterpret_cast<Skarrow_UIScreen_t*>(self), self->hintTarget);
    if (SkarrowTools::Alive(self->purchaseButton))
        Skarrow_BoardPurchasePanel_Init(self->purchaseButton, 1, nullptr);
}

// Mode 1 ties the card to the featured board, and Init shows it at once at level 0. When the card
// could not be made the field is null, and the later methods test it before use.
extern "C" void Skarrow_BoardOfferPopup_CreatePreview(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_CreatePreview);
    VexelEngine_GameObject_t* made = PlaceCard(qorv::codegen::NullCheck(self)->cardParent, self->cardPrefab,
                                               kBoardNoCardText, self);
    self->card = CardOn<Skarrow_BoardPurchaseCard_t>(made, QORV_CLASS("Skarrow.BoardPurchaseCard"));
    if (self->card != nullptr)
        Skarrow_BoardPurchaseCard_Init(self->card, 1, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_RequestFeaturedBoard(const QorvMethod*)
{
    Skarrow_BoardScreenState_set_featuredBoardRequested(Skarrow_BoardScreenState_get_Instance(nullptr), true, nullptr);
}

// A click only brings the texts, the button and the card up to date. No purchase is started here.
extern "C" void Skarrow_BoardOfferPopup_OnPurchaseClicked(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

// A purchase for another board is ignored. For the featured one the slots are computed again at
// the selected level, because an upgrade that has just become owned now follows its saved switch
// instead of being forced on.
extern "C" void Skarrow_BoardOfferPopup_OnBoardPurchased(Skarrow_BoardOfferPopup_t* self, int32_t board, int32_t,
                                                         const QorvMethod*)
{
    if (board != Skarrow_BoardOffer_get_FeaturedBoardId(nullptr) || !SkarrowTools::Alive(self))
        return;
    Skarrow_BoardOfferPopup_RefreshUpgradeSlots(
        self, Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr), nullptr);
}

// Each showing starts at level 0. The handlers attached here are the ones Hide removes, so the two
// methods have to be changed together; a handler missing in Hide would go on calling a hidden
// popup.
extern "C" void Skarrow_BoardOfferPopup_Show(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // The shared selection is cleared before anything is drawn, because RefreshTexts reads the
    // level from there and would otherwise show the upgrade picked in an earlier showing.
    Skarrow_BoardOffer_set_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), 0, nullptr);
    if (SkarrowTools::Alive(self->card))
        Skarrow_BoardPurchaseCard_Reset(self->card, nullptr);
    if (SkarrowTools::Alive(self->purchaseButton))
        Skarrow_BoardPurchasePanel_add_Clicked(
            self->purchaseButton,
            PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::OnPurchaseClicked"),
                        QORV_CLASS("System.Action")),
            nullptr);
    Skarrow_BoardUpgradeSelection_add_BoardPurchased(
        BoardPurchasedHandler(reinterpret_cast<QorvObject*>(self),
                              QORV_CLASS("System.Action<Skarrow.BoardId,System.Int32>"),
                              QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardPurchased")),
        nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::RefreshTexts"),
                    QORV_CLASS("System.Action")),
        nullptr);
    // This event belongs to the player profile and not to the popup, so the handler stays
    // registered there until Hide removes it.
    SkarrowEvents::Add(PopupProfile()->BoardUnlocked, BoardUnlockedHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<Skarrow.BoardId>"),
                                            QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardUnlocked")));
    Skarrow_BoardOfferPopup_RefreshPurchaseButton(self, nullptr);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    // Showing the popup is enough to mark the featured board as seen; no click is needed.
    if (!Skarrow_PlayerProfile_IsBoardSeen(PopupProfile(), board, nullptr))
        Skarrow_PlayerProfile_MarkBoardSeen(PopupProfile(), board, nullptr);
    // The menu is moved to the board context first, so that ShowBoard below applies the board to
    // the model of that context. ShowBoard also fills the labels through RefreshTexts.
    ShowSelectedInMenu(kSelectedWithBoardContext);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ShowBoard(self, 1, 0, 0, nullptr);
}

// Unlike Show, this keeps the selected level and attaches no handlers, since being covered did not
// remove them. It restores the menu context that OnCoveredByPopup had given up.
extern "C" void Skarrow_BoardOfferPopup_OnShownAgain(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    ShowSelectedInMenu(kSelectedWithBoardContext);
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ShowBoard(self, 1, 0, 0, nullptr);
}

// Only the menu goes back to its default. The handlers and the selected level stay, so the popup
// still reacts to purchases while it is covered.
extern "C" void Skarrow_BoardOfferPopup_OnCoveredByPopup(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    ShowSelectedInMenu(kDefaultContext);
}

// The three numbers act as switches, where a value other than zero means on. Without a current
// model the board is not applied, but the texts, the button and the card are still refreshed.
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

// The first two switches are fixed on and the value becomes the third, so 0 gives on, on, off and
// 1 gives on, on, on.
extern "C" void Skarrow_BoardOfferPopup_ShowBoardValue(Skarrow_BoardOfferPopup_t* self, int32_t value, const QorvMethod*)
{
    Skarrow_BoardOfferPopup_ShowBoard(self, 1, 1, value, nullptr);
}

// Mirrors Show: it takes off the four handlers by building equal delegates. The selected level is
// left as it is, since Show clears it the next time.
extern "C" void Skarrow_BoardOfferPopup_Hide(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    // If the panel no longer passes the test, its own handler is skipped, but the handlers on the
    // shared objects below are still removed.
    if (SkarrowTools::Alive(self->purchaseButton))
        Skarrow_BoardPurchasePanel_remove_Clicked(
            self->purchaseButton,
            PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::OnPurchaseClicked"),
                        QORV_CLASS("System.Action")),
            nullptr);
    Skarrow_BoardUpgradeSelection_remove_BoardPurchased(
        BoardPurchasedHandler(reinterpret_cast<QorvObject*>(self),
                              QORV_CLASS("System.Action<Skarrow.BoardId,System.Int32>"),
                              QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardPurchased")),
        nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.BoardOfferPopup::RefreshTexts"),
                    QORV_CLASS("System.Action")),
        nullptr);
    SkarrowEvents::Remove(PopupProfile()->BoardUnlocked, BoardUnlockedHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<Skarrow.BoardId>"),
                                            QORV_METHOD("Skarrow.BoardOfferPopup::OnBoardUnlocked")));
    ShowSelectedInMenu(kDefaultContext);
    // The report comes last and reads the ownership as it is now, so purchases made while the
    // popup was open are included.
    if (SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_ReportClosed(self, nullptr);
}

// Covers an unlock of the featured board from elsewhere. RefreshTexts then reaches
// RefreshPurchaseButton, which makes the button appear.
extern "C" void Skarrow_BoardOfferPopup_OnBoardUnlocked(Skarrow_BoardOfferPopup_t* self, int32_t board, const QorvMethod*)
{
    if (board == Skarrow_BoardOffer_get_FeaturedBoardId(nullptr) && SkarrowTools::Alive(self))
        Skarrow_BoardOfferPopup_RefreshTexts(self, nullptr);
}

// Redraws everything from the shared offer state, so it can be called at any time and in any
// number. It ends by passing board and level on to the card, which makes the card follow the
// popup's selection.
extern "C" void Skarrow_BoardOfferPopup_RefreshTexts(Skarrow_BoardOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_RefreshTexts);
    qorv::codegen::NullCheck(self);
    Skarrow_BoardItem_t* item = FeaturedBoard(QORV_CLASS("Skarrow.ItemCatalogue"));
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    const int32_t level = Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr);
    // A text id of 0 means that the board has no such text. The null that results empties the
    // label and, below, also hides the heading and the icon that belong to it.
    QorvString* description = item != nullptr && item->detailTextId != 0 ? Localized(item->detailTextId) : nullptr;
    QorvString* second = item != nullptr && item->noteTextId != 0 ? Localized(item->noteTextId) : nullptr;
    SetText(self->nameLabel, item != nullptr ? Localized(item->nameTextId) : nullptr);
    SetText(self->descriptionLabel, description);
    SetText(self->secondTextLabel, second);
    SetText(self->headingLabel, Localized(kHeadingTextId));
    SetEnabled(self->headingLabel, !IsEmptyText(description));
    SetActive(self->descriptionIcon, !IsEmptyText(description));
    SetEnabled(self->secondTextLabel, !IsEmptyText(second));
    // Level 2 reads the upgrade at index 1. When it is missing the group is still shown, with an
    // empty name, because the group depends on the level alone.
    Skarrow_BoardUpgrade_t* upgrade = level > 0 ? Upgrade(board, level - 1) : nullptr;
    // The upgrade group and the board's name take turns: at level 0 the name is visible, above it
    // the group is.
    SetActive(self->upgradeGroup, level > 0);
    if (SkarrowTools::Alive(self->nameLabel))
        SetActive(SkarrowUI::GameObjectOf(self->nameLabel), level == 0);
    if (level > 0)
    {
        SetText(self->upgradeNameLabel, upgrade != nullptr ? Localized(upgrade->nameTextId) : nullptr);
        // Clears the note written further up, because it describes the plain board and not the
        // upgrade. This has to follow that earlier write.
        SetText(self->secondTextLabel, nullptr);
    }
    Skarrow_BoardOfferPopup_RefreshPurchaseButton(self, nullptr);
    if (SkarrowTools::Alive(self) && SkarrowTools::Alive(self->card))
        Skarrow_BoardPurchaseCard_ShowBoard(self->card, board, level, nullptr);
}

extern "C" void Skarrow_BoardOfferPopup_RefreshPurchaseButton(Skarrow_BoardOfferPopup_t* self, const QorvMethod*)
{
    // The purchase button offers the board's upgrades once the board is owned.
    Skarrow_BoardPurchasePanel_t* button = qorv::codegen::NullCheck(self)->purchaseButton;
    if (!SkarrowTools::Alive(button))
        return;
    // Ownership is read from the profile on each call, so a board bought while the popup is open
    // gets its button at the next refresh.
    const bool owned = Skarrow_PlayerProfile_IsBoardUnlocked(
        PopupProfile(), Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), nullptr);
    SetActive(SkarrowUI::GameObjectOf(button), owned);
    // The panel is refreshed only after it has been switched on, and is left alone while the board
    // is not owned.
    if (owned && SkarrowTools::Alive(button))
        Skarrow_BoardPurchasePanel_Refresh(button, nullptr);
}

// Decides for both slots what the model wears and then redraws. Slots follow their saved switches,
// apart from a selected upgrade that is not owned, which is forced on as a preview.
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
        // At level 1 only slot 0 is affected. Not owned, it is on whatever its switch says; owned,
        // it keeps the switch. Slot 1 follows its own switch in both cases.
        if (level > 0 && slot == level - 1)
            on = UpgradeOwned(board, upgrade, QORV_CLASS("Skarrow.DebugFlags")) ? on : true;
        Skarrow_BoardUpgradeSelection_SetSlot(selection, slot, on ? 1 : 0, nullptr);
    }
    // The slots are filled before this call, so that the board is applied after they have their
    // new values. It also runs RefreshTexts, which reads the selected level; that must be stored
    // before this method is called.
    Skarrow_BoardOfferPopup_ShowBoard(self, 0, 1, 0, nullptr);
}

// Level 0 is the plain board and has no upgrade, so it counts as not owned. Picking an unowned
// upgrade a second time does nothing, while picking level 0 or an owned upgrade again goes through
// the whole refresh.
extern "C" void Skarrow_BoardOfferPopup_SelectLevel(Skarrow_BoardOfferPopup_t* self, int32_t level,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOfferPopup_SelectLevel);
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    Skarrow_BoardOffer_t* offer = Skarrow_BoardOffer_get_Instance(nullptr);
    Skarrow_BoardUpgrade_t* upgrade = level > 0 ? Upgrade(board, level - 1) : nullptr;
    const bool owned = UpgradeOwned(board, upgrade, QORV_CLASS("Skarrow.DebugFlags"));
    // Must be worked out before the new level is stored, or each pick would look like a repeated
    // one.
    const bool again = level == Skarrow_BoardOffer_get_SelectedLevel(offer, nullptr);
    if (again && !owned && level != 0)
        return;
    Skarrow_BoardOffer_set_SelectedLevel(offer, level, nullptr);
    // The owned level picked again plays the card's preview, after the reset that would end it.
    if (SkarrowTools::Alive(self->card))
        Skarrow_BoardPurchaseCard_Reset(self->card, nullptr);
    // The preview survives the refresh that follows, because that reaches the card through
    // ShowBoard, which leaves the preview object alone.
    if (again && owned && SkarrowTools::Alive(self->card))
        Skarrow_BoardPurchaseCard_PlayOwnedPreview(self->card, nullptr);
    Skarrow_BoardOfferPopup_RefreshUpgradeSlots(self, level, nullptr);
    // An owned upgrade keeps what RefreshUpgradeSlots has just applied from the saved switches.
    if (owned || !SkarrowTools::Alive(self))
        return;
    // The unowned level on the menu's character: the bare board, or the board with the upgrade.
    Skarrow_UIManager_t* manager = Presenter();
    // This second call replaces the one made by RefreshUpgradeSlots, so it has to come after it.
    // Level 0 passes on, off, off; level 1 with an upgrade passes on, on, on; a level without an
    // upgrade passes on, on, off.
    if (manager != nullptr && SkarrowTools::Alive(manager->currentModel))
        Skarrow_UIManager_ApplyBoard(manager, board, true, level > 0, level > 0 && upgrade != nullptr, nullptr);
}

// Builds two parallel lists, joined by a semicolon. An owned board "wave" with upgrades 1 and 2,
// the second owned, gives "wave|1:wave|2:wave|;yes|no|yes|". The entries match by position, so
// both lists must grow together.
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

// Static, so it can be called without a popup at hand. While the offer is active nothing is
// closed.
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
    // The list exists from construction on, so OnBought and ReportClosed can use it even before
    // Show has replaced it.
    self->boughtOutfitNames = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

// Counts whole days and rounds down: 2.7 days give 2, and 0.9 gives 0, which Refresh shows as the
// last day. A time that has already run out also gives 0 and not a negative number.
extern "C" int32_t Skarrow_CharacterOfferPopup_RemainingDays(const QorvMethod*)
{
    System_TimeSpan_t left =
        Skarrow_PlayerProfile_GetCharacterTimeLeft(Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr), nullptr);
    const double days = System_TimeSpan_get_TotalDays(&left, nullptr);
    return days <= 0.0 ? 0 : int32_t(std::floor(days));
}

// Follows the board popup's order, with the anchor given to the character context. There is no
// purchase panel to prepare.
extern "C" void Skarrow_CharacterOfferPopup_Setup(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    HandAnchor(self->characterAnchor, true);
    Skarrow_CharacterOfferPopup_CreateCard(self, nullptr);
    AddCallout(reinterpret_cast<Skarrow_UIScreen_t*>(self), self->hintTarget);
}

extern "C" void Skarrow_CharacterOfferPopup_CreateCard(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_CreateCard);
    VexelEngine_GameObject_t* made = PlaceCard(qorv::codegen::NullCheck(self)->cardParent, self->cardPrefab,
                                               kCharacterNoCardText, self);
    self->card = CardOn<Skarrow_CharacterCard_t>(made, QORV_CLASS("Skarrow.CharacterCard"));
    // The selector is set before the card is tested, so it shows the right outfit even when the
    // card could not be made.
    if (SkarrowTools::Alive(self->outfitSelector))
        Skarrow_OutfitList_Choose(
            self->outfitSelector, Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr),
            Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), nullptr);
    if (self->card == nullptr)
        return;
    Skarrow_CharacterCard_ShowLock(self->card, true, nullptr);
    // Mode 2 makes the card read the featured character and the selected outfit by itself, so
    // neither is passed in. The lock set just before is not changed by Init.
    Skarrow_CharacterCard_Init(self->card, 2, nullptr);
}

// True when the active timed event is of the character kind and its target is the featured
// character. The selected outfit plays no part. No manager, no active event or another kind gives
// false.
extern "C" bool Skarrow_CharacterOfferPopup_EventOutfitShown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_EventOutfitShown);
    auto* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    if (events == nullptr)
        return false;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr || qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                                   Skarrow_ITimedEvent_get_Kind_Slot) !=
                                 kCharacterEventKind)
        return false;
    auto* timed = qorv::codegen::IsInst<Skarrow_TimedEvent_t>(active, QORV_CLASS("Skarrow.TimedEvent"));
    int32_t character = 0;
    // The target is compared only after TryGetTarget has succeeded, so the initial 0 is not
    // mistaken for a character.
    return timed != nullptr &&
           qorv::codegen::CallVirtual<bool>(reinterpret_cast<QorvObject*>(timed), Skarrow_TimedEvent_TryGetTarget_Slot,
                                            &character) &&
           character == Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
}

// A character without outfits gets no selector at all. Otherwise the list is filled first and the
// choice made afterwards, so that the choice applies to the new entries.
extern "C" void Skarrow_CharacterOfferPopup_RefreshOutfitSelector(Skarrow_CharacterOfferPopup_t* self,
                                                                  const QorvMethod*)
{
    Skarrow_OutfitList_t* selector = qorv::codegen::NullCheck(self)->outfitSelector;
    if (!SkarrowTools::Alive(selector))
        return;
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    const bool shown = Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr) > 0;
    SetActive(SkarrowUI::GameObjectOf(selector), shown);
    if (!shown || !SkarrowTools::Alive(selector))
        return;
    Skarrow_OutfitList_Fill(selector, Skarrow_OutfitListEntry_ForCharacter(character, nullptr), nullptr);
    if (SkarrowTools::Alive(selector))
        Skarrow_OutfitList_Choose(
            selector, character,
            Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), nullptr);
}

// Starts each showing at outfit 0 with an empty purchase record. What is subscribed here is
// removed again in Hide with equal delegates.
extern "C" void Skarrow_CharacterOfferPopup_Show(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    // Written before the model is spawned and before Refresh, since Refresh and the card read the
    // outfit from this shared state.
    Skarrow_CharacterOffer_set_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), 0, nullptr);
    ShowFeaturedCharacter(0);
    if (!SkarrowTools::Alive(self))
        return;
    Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // The handler is attached after the first Refresh, so the choice made in the selector during
    // that Refresh does not come back to this popup as the user's.
    if (SkarrowTools::Alive(self->outfitSelector))
    {
        Skarrow_OutfitList_add_OutfitChosen(
            self->outfitSelector,
            OutfitChosenHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<System.Int32>"),
                                QORV_METHOD("Skarrow.CharacterOfferPopup::SelectOutfit")),
            nullptr);
        SetActive(SkarrowUI::GameObjectOf(self->outfitSelector),
                  Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr) > 0);
    }
    auto* bought = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(bought), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.CharacterOfferPopup::OnBought"));
    // The purchase handler is shared, so this reports character purchases made anywhere, and stays
    // attached until Hide.
    Skarrow_PurchaseHandler_add_CharacterPurchased(Skarrow_PurchaseHandler_get_Instance(nullptr), bought, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(
        PopupAction(reinterpret_cast<QorvObject*>(self), QORV_METHOD("Skarrow.CharacterOfferPopup::Refresh"),
                    QORV_CLASS("System.Action")),
        nullptr);
    if (!Skarrow_PlayerProfile_IsCharacterSeen(PopupProfile(), character, nullptr))
        Skarrow_PlayerProfile_MarkCharacterSeen(PopupProfile(), character, nullptr);
    // The record covers one showing. Without this reset, ReportClosed would count purchases from
    // the time before as bought now.
    self->bought = false;
    self->boughtOutfitNames = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

// The handlers come off before the menu is reset and the report is sent. ReportClosed needs the
// purchase record, which is therefore left untouched here.
extern "C" void Skarrow_CharacterOfferPopup_Hide(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (SkarrowTools::Alive(self->outfitSelector))
        Skarrow_OutfitList_remove_OutfitChosen(
            self->outfitSelector,
            OutfitChosenHandler(reinterpret_cast<QorvObject*>(self), QORV_CLASS("System.Action<System.Int32>"),
                                QORV_METHOD("Skarrow.CharacterOfferPopup::SelectOutfit")),
            nullptr);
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

// The outfit chosen before the popup was covered is shown again, where Show would go back to
// outfit 0.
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

// Works in two passes. This method writes the countdown or clears the card; RefreshOutfitState
// then decides what is visible. The card's own Refresh fills in the price at the end.
extern "C" void Skarrow_CharacterOfferPopup_Refresh(Skarrow_CharacterOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOfferPopup_Refresh);
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    const int32_t outfit = Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    const bool unlocked = Skarrow_PlayerProfile_IsCharacterUnlocked(PopupProfile(), character, nullptr);
    const bool byTokens = entry != nullptr && entry->flagA;
    // Without a card these pointers are null, and the helpers below skip them, so the popup's own
    // labels are still updated.
    Skarrow_CharacterCard_t* card = SkarrowTools::Alive(self->card) ? self->card : nullptr;
    Skarrow_UILabel_t* first = card != nullptr ? card->firstLabel : nullptr;
    Skarrow_UILabel_t* second = card != nullptr ? card->secondLabel : nullptr;
    VexelEngine_GameObject_t* root = card != nullptr ? card->root : nullptr;
    // The countdown applies to a token character that is still locked, while no outfit is
    // selected. With an outfit selected, or the character unlocked, neither branch runs and the
    // card is left to RefreshOutfitState.
    if (!unlocked && byTokens && outfit == 0)
    {
        if (card != nullptr)
            Skarrow_CharacterCard_ShowLock(card, true, nullptr);
        const int32_t days = Skarrow_CharacterOfferPopup_RemainingDays(nullptr);
        if (days < 1)
        {
            SetText(first, Localized(kLastDayTextId));
            SetText(second, Localized(kLastDayHintTextId));
        }
        else
        {
            std::string text = PopupUtf8(Localized(kDaysTextId));
            // The plural ending is left empty for exactly one day. With a text such as "{0}
            // day{1}" and the ending "s", 1 gives "1 day" and 3 gives "3 days".
            const std::string suffix = days == 1 ? std::string() : PopupUtf8(Localized(kPluralTextId));
            // The placeholder is three characters long, hence the 3. A translation without it is
            // shown unchanged, and only the first occurrence is replaced.
            if (const size_t at = text.find("{0}"); at != std::string::npos)
                text.replace(at, 3, std::to_string(days));
            if (const size_t at = text.find("{1}"); at != std::string::npos)
                text.replace(at, 3, suffix);
            SetText(first, PopupText(text));
            SetText(second, Localized(kDaysHintTextId));
        }
        // Size and offsets belong to this layout. RefreshOutfitState sets other values on the same
        // labels, so they have to be set again here when the selection returns to outfit 0.
        SetFontSize(first, 10);
        if (SkarrowTools::Alive(root))
            SetLocalY(VexelEngine_GameObject_get_transform_Wrapper(root, nullptr), 6.0f);
        if (SkarrowTools::Alive(second))
            SetLocalY(SkarrowUI::TransformOf(second), -5.0f);
    }
    else if (!unlocked && !byTokens)
    {
        // A locked character that is not sold for tokens has nothing to count down, so the card's
        // texts and price are taken away. An event can bring the price back in RefreshOutfitState.
        SetText(first, nullptr);
        SetText(second, nullptr);
        SetActive(root, false);
        SetEnabled(second, false);
        SetEnabled(card != nullptr ? card->priceLabel : nullptr, false);
    }
    QorvString* description = entry != nullptr && entry->secondTextId != 0 ? Localized(entry->secondTextId) : nullptr;
    // A selected outfit's name takes the place of the character's description, but only if it has
    // text; an empty name leaves the description standing.
    if (Skarrow_OutfitEntry_t* selected = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr))
        if (QorvString* outfitName = Localized(selected->nameTextId); !IsEmptyText(outfitName))
            description = outfitName;
    SetText(self->nameLabel, entry != nullptr ? Localized(entry->nameTextId) : nullptr);
    SetText(self->descriptionLabel, description);
    Skarrow_CharacterOfferPopup_RefreshOutfitSelector(self, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // Has to come after the branches above, because it sets the visibility of the root, the second
    // label and the price for good.
    Skarrow_CharacterOfferPopup_RefreshOutfitState(self, outfit, nullptr);
    if (card != nullptr && SkarrowTools::Alive(card))
        Skarrow_CharacterCard_Refresh(card, nullptr);
}

// Works out one of two reasons for a lock and combines it with the event to set the card's parts.
// Called from Refresh, which has already written the countdown texts.
extern "C" void Skarrow_CharacterOfferPopup_RefreshOutfitState(Skarrow_CharacterOfferPopup_t* self, int32_t outfit,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    Skarrow_OutfitEntry_t* selected = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
    Skarrow_CharacterCard_t* card = SkarrowTools::Alive(self->card) ? self->card : nullptr;
    Skarrow_UILabel_t* first = card != nullptr ? card->firstLabel : nullptr;
    Skarrow_UILabel_t* second = card != nullptr ? card->secondLabel : nullptr;
    Skarrow_UILabel_t* price = card != nullptr ? card->priceLabel : nullptr;
    VexelEngine_GameObject_t* root = card != nullptr ? card->root : nullptr;
    bool unpriced = false;
    bool tokenLocked = false;
    // With an outfit entry the lock depends on that outfit alone, and without one on the
    // character. The two reasons therefore cannot both be true.
    if (selected != nullptr)
        unpriced = selected->priceFlag == 0 &&
                   !Skarrow_PlayerProfile_IsOutfitUnlocked(PopupProfile(), character, outfit, nullptr);
    else
        tokenLocked = entry != nullptr && entry->flagA &&
                      !Skarrow_PlayerProfile_IsCharacterUnlocked(PopupProfile(), character, nullptr);
    const bool event = Skarrow_CharacterOfferPopup_EventOutfitShown(nullptr);
    const bool locked = tokenLocked || unpriced;
    // Locked without an event shows the root, the hint and the price. An event hides the first two
    // and keeps the price, locked or not. With neither, all three are hidden.
    SetActive(root, locked && !event);
    SetEnabled(second, locked && !event);
    SetEnabled(price, locked || event);
    if (card != nullptr)
        Skarrow_CharacterCard_ShowEventMarker(card, event, nullptr);
    // Replaces the texts from Refresh with those for an outfit that has no price flag and is not
    // unlocked. The lock display goes off here; the countdown branch of Refresh turns it on again.
    if (unpriced)
    {
        SetText(first, Localized(kFreeOutfitTextId));
        SetText(second, Localized(kFreeOutfitHintTextId));
        if (card != nullptr)
            Skarrow_CharacterCard_ShowLock(card, false, nullptr);
        SetFontSize(first, 15);
        if (SkarrowTools::Alive(root))
            SetLocalY(VexelEngine_GameObject_get_transform_Wrapper(root, nullptr), 5.5f);
        if (SkarrowTools::Alive(second))
            SetLocalY(SkarrowUI::TransformOf(second), -7.0f);
    }
    // The event colour marks the price only where no unpriced outfit is selected.
    if (event && !unpriced && SkarrowTools::Alive(price))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(price), PaletteColour(kEventPriceColour),
                                   nullptr);
}

// Picking the current outfit again ends here, before a model is spawned. It also stops a loop
// should the selector report the choice that Refresh makes in it.
extern "C" void Skarrow_CharacterOfferPopup_SelectOutfit(Skarrow_CharacterOfferPopup_t* self, int32_t outfit,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_CharacterOffer_t* offer = Skarrow_CharacterOffer_get_Instance(nullptr);
    if (outfit == Skarrow_CharacterOffer_get_SelectedOutfit(offer, nullptr))
        return;
    // Stored first, because Refresh and the card take the outfit from the shared state and not
    // from an argument.
    Skarrow_CharacterOffer_set_SelectedOutfit(offer, outfit, nullptr);
    ShowFeaturedCharacter(outfit);
    if (SkarrowTools::Alive(self))
        Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
}

// The bought outfit becomes the selection before Equip runs, since Equip reads the outfit from
// there. Refresh follows, so that it draws the unlocked state.
extern "C" void Skarrow_CharacterOfferPopup_OnBought(Skarrow_CharacterOfferPopup_t* self, int32_t character,
                                                     int32_t outfit, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_CharacterOffer_set_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), outfit, nullptr);
    Skarrow_CharacterOfferPopup_Equip(self, nullptr);
    Skarrow_CharacterOfferPopup_Refresh(self, nullptr);
    self->bought = true;
    // Outfit 0 sets the flag but adds no name. The name is kept as displayed, and ReportClosed
    // compares it with the same displayed text.
    if (outfit > 0)
        if (Skarrow_OutfitEntry_t* entry = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr))
            TextListOps::Add(self->boughtOutfitNames, Localized(entry->nameTextId));
}

// Makes the featured character and the selected outfit the player's own choice. Both must be
// unlocked, otherwise the profile stays as it is. The selector and the card are brought in line
// afterwards.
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
    if (SkarrowTools::Alive(self) && SkarrowTools::Alive(self->outfitSelector))
        Skarrow_OutfitList_Choose(self->outfitSelector, character, outfit, nullptr);
    if (SkarrowTools::Alive(self) && SkarrowTools::Alive(self->card))
        Skarrow_CharacterCard_Refresh(self->card, nullptr);
}

// Asks for the selection as it stands at the moment of the press. The result does not come back
// here but through the CharacterPurchased event, which calls OnBought.
extern "C" void Skarrow_CharacterOfferPopup_OnBuyPressed(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_PurchaseHandler_BuyCharacter(
        Skarrow_PurchaseHandler_get_Instance(nullptr), Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr),
        Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), 0, nullptr);
}

// Uses the board report's layout, with the character first and then its outfits. If only the first
// of two outfits was bought for "mia", the result is "mia|mia:red|mia:blue|;yes|yes|no|".
extern "C" void Skarrow_CharacterOfferPopup_ReportClosed(Skarrow_CharacterOfferPopup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    const std::string name = LowerText(entry != nullptr ? PopupUtf8(Localized(entry->nameTextId)) : std::string());
    std::string first = name + kSeparator;
    // This entry is yes after a purchase of either sort in this showing, an outfit included,
    // because OnBought sets the flag for both.
    std::string second = std::string(self->bought ? kTrueText : kFalseText) + kSeparator;
    const int32_t count = Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr);
    // Outfits are numbered from 1 up to and including the count; 0 stands for no outfit and is
    // left out.
    for (int32_t outfit = 1; outfit <= count; ++outfit)
    {
        Skarrow_OutfitEntry_t* outfitEntry = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
        const std::string outfitName = PopupUtf8(Localized(outfitEntry->nameTextId));
        first += name + ":" + LowerText(outfitName) + kSeparator;
        bool boughtNow = false;
        // The comparison uses the name before it is lowered, since the stored names keep their
        // case. The answer is about this showing, so an outfit owned from earlier is reported as
        // no.
        for (int32_t i = 0; i < TextListOps::Count(self->boughtOutfitNames); ++i)
            boughtNow = boughtNow || PopupUtf8(TextListOps::Get(self->boughtOutfitNames, i)) == outfitName;
        second += std::string(boughtNow ? kTrueText : kFalseText) + kSeparator;
    }
    Skarrow_AnalyticsTracker_LogEventWithParameters(PopupText(kCharacterClosedEvent),
                                                    PopupText(kClosedKeys), PopupText(first + ";" + second), nullptr);
}

// The same check as for the board popup, made against the character offer, so one offer can end
// while the other stays open.
extern "C" void Skarrow_CharacterOfferPopup_CloseIfInactive(const QorvMethod*)
{
    if (!Skarrow_CharacterOffer_IsActive(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr))
        ClosePopupsUntil(kCharacterPopupName);
}
