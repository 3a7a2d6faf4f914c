// Skarrow.BoardLabel, BoardButton, BoardDetailsPanel, BoardUpgradePanel, BoardUpgradeToggle and
// BoardBadge (BoardScreenParts.decl): the board selection screen's parts in its prefab.
#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardBadge.h"
#include "Skarrow/BoardButton.h"
#include "Skarrow/BoardDetailsPanel.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/BoardUpgradeToggle.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardScreenParts.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using PartsUpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using PartsUpgradeOps = qorv::corlib::ListOps<PartsUpgradeList, Skarrow_BoardUpgrade_t*>;
using PartsBoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using PartsBoardMapOps = qorv::corlib::DictionaryOps<PartsBoardMap, int32_t, Skarrow_BoardItem_t*>;

// The purchase panel's states (BoardPurchasePanel.decl) and the price kinds of the tables.
constexpr int32_t kPanelBuy = 0;
// Together with kPanelActive, the states in which OnOwnedUpgrade passes a click on to the purchase
// panel.
constexpr int32_t kPanelSelect = 1;
constexpr int32_t kPanelActive = 4;
// The only price kind worded as keys; BoardPartsPriceWords calls every other kind coins.
constexpr int32_t kPartsKeys = 5;
// The centred board's label colour.
const ColorRGBAf kSelectedLabel(1.0f, 0.86f, 0.3f, 1.0f);
// The shop's purchase context of the board selections (BoardUpgradeSelection).
constexpr int32_t kPartsShopContext = 0;

// A null text becomes an empty one, so a reused label loses its old words instead of keeping them.
// Callers use this to blank a label when a record or upgrade is missing.
void PartsText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

// Builds the managed string first and then takes the path above. The text is passed as a C string,
// so it would end at an embedded zero character.
void PartsText(Skarrow_UILabel_t* label, const std::string& text)
{
    PartsText(label, qorv::codegen::NewString(text.c_str()));
}

// Switches the whole game object of the component, and with it everything below that object, not
// just the component.
void PartsActive(QorvObject* component, bool on)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), on, nullptr);
}

// The cast is unchecked, so the object passed in must really be a widget, as the labels, toggles
// and badge face are here.
void PartsTint(QorvObject* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), colour, nullptr);
}

Skarrow_PlayerProfile_t* PartsProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The catalogue's record of the board, or null.
Skarrow_BoardItem_t* PartsBoard(int32_t board, QorvClass* catalogueClass)
{
    // Starts as null so that a board missing from the map is reported as null.
    Skarrow_BoardItem_t* item = nullptr;
    PartsBoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards, board, &item);
    return item;
}

// The upgrade of the board's slot (1 or 2), or null.
Skarrow_BoardUpgrade_t* PartsUpgrade(int32_t board, int32_t slot)
{
    // Slots count from 1 and the list from 0. In a list of two, slot 2 gives entry 1, while slot 3
    // gives null. Slot 0 stands for the board itself and gives null as well.
    PartsUpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr || slot < 1 || slot > PartsUpgradeOps::Count(list))
        return nullptr;
    return PartsUpgradeOps::Get(list, slot - 1);
}

// Joins the amount and the currency: 250 of kind 5 reads "250 keys", and 250 of kind 2 reads "250
// coins".
std::string BoardPartsPriceWords(int32_t price, int32_t kind)
{
    return std::to_string(price) + (kind == kPartsKeys ? " keys" : " coins");
}

// The purchase panel's button: "Buy" with the price and its currency's icon while the board or
// upgrade is for sale; without price and icons once it is owned.
void BoardPartsButtonLook(Skarrow_BoardPurchasePanel_t* purchase)
{
    // Has to run after the purchase panel's own Refresh, because it goes by the panel's state and
    // overrides parts of its look.
    if (!Alive(purchase))
        return;
    const bool forSale = purchase->state == kPanelBuy;
    if (forSale)
        PartsText(purchase->actionLabel, std::string("Buy"));
    else
    {
        // The icons are only ever switched off here. While the item is for sale they stay as the
        // purchase panel set them, and in the other states the action label keeps its text too.
        for (VexelEngine_GameObject_t* icon : {purchase->coinIcon, purchase->keyIcon})
            if (Alive(icon))
                VexelEngine_GameObject_SetActive_Wrapper(icon, false, nullptr);
    }
    PartsActive(reinterpret_cast<QorvObject*>(purchase->priceLabel), forSale);
}

// The details panel's state line for the board and slot.
std::string BoardPartsStateLine(int32_t board, int32_t slot, QorvClass* catalogueClass)
{
    // Every missing piece, be it the profile, the upgrade or the board's record, ends in an empty
    // line, so the label is blanked rather than left with old text.
    Skarrow_PlayerProfile_t* profile = PartsProfile();
    if (profile == nullptr)
        return "";
    const bool owned = Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr);
    // Slot 0 describes the board; any other slot describes one of its upgrades and returns inside
    // this block.
    if (slot != 0)
    {
        Skarrow_BoardUpgrade_t* upgrade = PartsUpgrade(board, slot);
        if (upgrade == nullptr)
            return "";
        // Tested before the upgrade's own state, so a locked board hides the upgrade's price
        // behind this hint.
        if (!owned)
            return "Buy the board first";
        Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(profile, nullptr);
        // Active is tested before owned: an upgrade that is both has to read as on, and the other
        // order would hide that.
        if (Skarrow_ItemStateStore_IsActive(states, board, upgrade->upgradeId, nullptr))
            return "Upgrade on";
        if (Skarrow_ItemStateStore_IsOwned(states, board, upgrade->upgradeId, nullptr))
            return "Upgrade owned";
        return BoardPartsPriceWords(upgrade->price, upgrade->priceKind);
    }
    // An owned board shows no price. A locked one at 500 of kind 2 reads "Not owned: 500 coins".
    if (owned)
        return Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr) == board ? "Selected" : "Owned";
    Skarrow_BoardItem_t* item = PartsBoard(board, catalogueClass);
    if (item == nullptr)
        return "";
    return "Not owned: " + BoardPartsPriceWords(item->price, item->priceKind);
}
} // namespace

// --- BoardLabel ----------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardLabel_Init(Skarrow_BoardLabel_t* self, int32_t index, int32_t board,
                                        VexelEngine_Transform_t* model, Skarrow_BoardDetailsPanel_t* details,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_Init);
    // The fields are filled before any check for life, so board and index can be read even if the
    // label is not placed.
    NullCheck(self)->index = index;
    self->board = board;
    self->model = model;
    self->details = details;
    Skarrow_BoardItem_t* item = nullptr;
    PartsBoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards,
                                      board, &item);
    // A board without a record gets an empty name.
    PartsText(self->label, item != nullptr ? Skarrow_Strings_Get(item->nameTextId, nullptr) : nullptr);
    if (!Alive(self) || !Alive(model))
        return;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    // Copies the model's local x into the label's own local space. The two line up only as long as
    // their parents share the same horizontal origin and scale. The height comes from offsetY, and
    // the depth is 0.
    const float x = VexelEngine_Transform_get_localPosition(model, nullptr).x;
    VexelEngine_Transform_set_localPosition(own, Vector3f(x, self->offsetY, 0.0f), nullptr);
}

// Touches this label alone, so whoever moves the selection must also call Deselect on the label
// that had it.
extern "C" void Skarrow_BoardLabel_Select(Skarrow_BoardLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_Select);
    NullCheck(self)->selected = true;
    PartsTint(reinterpret_cast<QorvObject*>(self->label),
              kSelectedLabel);
}

// Counterpart of Select: clears the flag and puts the text back to plain white.
extern "C" void Skarrow_BoardLabel_Deselect(Skarrow_BoardLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_Deselect);
    NullCheck(self)->selected = false;
    PartsTint(reinterpret_cast<QorvObject*>(self->label), ColorRGBAf(1, 1, 1, 1));
}

extern "C" int32_t Skarrow_BoardLabel_get_BoardId(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    return NullCheck(self)->board;
}

extern "C" float Skarrow_BoardLabel_get_DistanceFactor(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    return NullCheck(self)->distance;
}

extern "C" void Skarrow_BoardLabel_set_DistanceFactor(Skarrow_BoardLabel_t* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_set_DistanceFactor);
    // The raw value is kept for the getter; only the alpha derived from it is limited.
    NullCheck(self)->distance = value;
    // The label fades with distance: 0 gives alpha 1, 1 gives 0.5, and 2 or more gives 0. A
    // negative distance is held at alpha 1.
    if (Alive(self->label))
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(self->label),
                                   std::clamp(1.0f - 0.5f * value, 0.0f, 1.0f), nullptr);
}

// --- BoardButton ---------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_BoardButton_get_Index(Skarrow_BoardButton_t* self, const QorvMethod*)
{
    return NullCheck(self)->index;
}

extern "C" void Skarrow_BoardButton_set_Index(Skarrow_BoardButton_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->index = value;
}

extern "C" void Skarrow_BoardButton_OnClick(Skarrow_BoardButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardButton_OnClick);
    NullCheck(self);
    // The button keeps no reference to its screen but searches its parents on each click. Without
    // a live screen above it, the click is dropped.
    auto* screen = qorv::codegen::IsInst<Skarrow_BoardSelectScreen_t>(
        reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponentInParent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.BoardSelectScreen")),
            nullptr)),
        QORV_CLASS("Skarrow.BoardSelectScreen"));
    if (!Alive(screen))
        return;
    // The screen receives the position of the last UI event and not the button's index, so it is
    // up to the screen to work out what was hit.
    const Vector2f position = Skarrow_UICamera_get_lastEventPosition(nullptr);
    Skarrow_BoardSelectScreen_OnBoardButton(screen, position.x, position.y, nullptr);
}

// --- BoardDetailsPanel ---------------------------------------------------------------------------------

extern "C" void Skarrow_BoardDetailsPanel_Init(Skarrow_BoardDetailsPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_Init);
    // Runs once. A second pass would add the click handler again, and each click would then run it
    // twice.
    if (NullCheck(self)->initialised)
        return;
    // Set before the purchase panel is checked, so a panel that has none at this point is not
    // tried again by a later call.
    self->initialised = true;
    Skarrow_BoardPurchasePanel_t* purchase = self->purchase;
    if (!Alive(purchase))
        return;
    // The delegate is kept in a field, so it is created at most once per panel.
    if (self->purchaseHandler == nullptr)
        self->purchaseHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardDetailsPanel::OnPurchaseClicked"));
    // Subscribed before the purchase panel is initialised, so the handler is already in place when
    // that call runs.
    Skarrow_BoardPurchasePanel_add_Clicked(purchase, self->purchaseHandler, nullptr);
    Skarrow_BoardPurchasePanel_Init(purchase, kPartsShopContext, nullptr);
}

// Mode 0 is the only one with a purchase panel. Changing the mode does not bring the contents up
// to date; that takes Refresh or UpdateDetails, which leave the purchase panel alone in other
// modes.
extern "C" void Skarrow_BoardDetailsPanel_SetMode(Skarrow_BoardDetailsPanel_t* self, int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_SetMode);
    NullCheck(self)->mode = mode;
    PartsActive(reinterpret_cast<QorvObject*>(self->purchase), mode == 0);
}

namespace
{
// The state line and the purchase panel for the panel's board and slot.
void BoardPartsShowDetails(Skarrow_BoardDetailsPanel_t* self, QorvClass* catalogueClass)
{
    // The state line is written in every mode; only the steps after it depend on mode 0.
    PartsText(self->stateLabel, BoardPartsStateLine(self->board, self->slot, catalogueClass));
    Skarrow_BoardPurchasePanel_t* purchase = self->purchase;
    if (self->mode != 0 || !Alive(purchase))
        return;
    // The purchase panel reads the board and slot of the screen's shared state.
    Skarrow_BoardPurchasePanel_SyncShownUpgrade(purchase, nullptr);
    // Follows the sync so that the panel is refreshed for the upgrade now shown. The look comes
    // last because it reads the resulting state.
    Skarrow_BoardPurchasePanel_Refresh(purchase, nullptr);
    BoardPartsButtonLook(purchase);
}
} // namespace

// Redraws the board and slot stored by the last UpdateDetails, and counts the call.
extern "C" void Skarrow_BoardDetailsPanel_Refresh(Skarrow_BoardDetailsPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_Refresh);
    ++NullCheck(self)->refreshes;
    BoardPartsShowDetails(self, QORV_CLASS("Skarrow.ItemCatalogue"));
}

// Stores the new board and slot before drawing, since the state line is built from the fields.
// Later calls of Refresh and OnPurchaseClicked work from the same pair. This path does not raise
// the refresh counter.
extern "C" void Skarrow_BoardDetailsPanel_UpdateDetails(Skarrow_BoardDetailsPanel_t* self, int32_t board,
                                                        int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_UpdateDetails);
    NullCheck(self)->board = board;
    self->slot = slot;
    BoardPartsShowDetails(self, QORV_CLASS("Skarrow.ItemCatalogue"));
}

extern "C" void Skarrow_BoardDetailsPanel_OnOwnedUpgrade(Skarrow_BoardDetailsPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_OnOwnedUpgrade);
    // Counted before the checks, so calls that end early are included.
    ++NullCheck(self)->ownedActions;
    Skarrow_BoardPurchasePanel_t* purchase = self->purchase;
    if (self->mode != 0 || !Alive(purchase))
        return;
    // The state tested below must belong to the upgrade shown now, so the panel is synced and
    // refreshed first. The buy state is not passed on, so an upgrade still for sale is not clicked
    // from here.
    Skarrow_BoardPurchasePanel_SyncShownUpgrade(purchase, nullptr);
    Skarrow_BoardPurchasePanel_Refresh(purchase, nullptr);
    // Selectable switches the owned upgrade on, active switches it off; the click's handlers run
    // OnPurchaseClicked.
    if (Alive(purchase) && purchase->shownUpgrade != 0 &&
        (purchase->state == kPanelSelect || purchase->state == kPanelActive))
        Skarrow_BoardPurchasePanel_OnClick(purchase, nullptr);
}

extern "C" void Skarrow_BoardDetailsPanel_OnPurchaseClicked(Skarrow_BoardDetailsPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDetailsPanel_OnPurchaseClicked);
    // The purchase panel holds this handler and may call it after the details panel has been
    // destroyed, so that case returns quietly instead of raising a null error.
    if (!Alive(self))
        return;
    // The click may have changed ownership or selection, so the line is worked out again from the
    // profile. The purchase panel is not refreshed here; only its look is adjusted to its present
    // state.
    PartsText(self->stateLabel, BoardPartsStateLine(self->board, self->slot, QORV_CLASS("Skarrow.ItemCatalogue")));
    BoardPartsButtonLook(self->purchase);
}

// --- BoardUpgradePanel ---------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_BoardUpgradePanel_PriceText(int32_t board, Skarrow_BoardUpgrade_t* upgrade,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_PriceText);
    // Lets callers pass the result of PartsUpgrade directly: an empty slot leads to an empty
    // price.
    if (upgrade == nullptr)
        return qorv::codegen::NewString("");
    Skarrow_PlayerProfile_t* profile = PartsProfile();
    // Ownership replaces the price. Without a profile nothing can be owned, so the price is shown.
    // Unlike the details panel's state line, this ignores whether the board itself has been
    // bought.
    if (profile != nullptr && Skarrow_ItemStateStore_IsOwned(Skarrow_PlayerProfile_get_ItemStates(profile, nullptr), board,
                                                             upgrade->upgradeId, nullptr))
        return qorv::codegen::NewString("Owned");
    return qorv::codegen::NewString(BoardPartsPriceWords(upgrade->price, upgrade->priceKind).c_str());
}

extern "C" int32_t Skarrow_BoardUpgradePanel_get_Selection(Skarrow_BoardUpgradePanel_t* self, const QorvMethod*)
{
    return NullCheck(self)->selection;
}

// Sets the value silently; only Tap informs the listener.
extern "C" void Skarrow_BoardUpgradePanel_set_Selection(Skarrow_BoardUpgradePanel_t* self, int32_t value,
                                                        const QorvMethod*)
{
    NullCheck(self)->selection = value;
}

// Holds one listener: a second call replaces the first, and null removes it.
extern "C" void Skarrow_BoardUpgradePanel_AddListener(Skarrow_BoardUpgradePanel_t* self,
                                                      System_Action_1_Int32_t* handler, const QorvMethod*)
{
    NullCheck(self)->listener = handler;
}

extern "C" void Skarrow_BoardUpgradePanel_Tap(Skarrow_BoardUpgradePanel_t* self, int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Tap);
    // Stored before the listener is called, so that a listener reading the selection already sees
    // the new slot. The listener also runs when the same slot is tapped again.
    NullCheck(self)->selection = slot;
    if (self->listener != nullptr)
        qorv::codegen::InvokeDelegate<void, int32_t>(reinterpret_cast<QorvDelegate*>(self->listener), slot);
}

// Renews the prices alone, for example to turn one into "Owned". The names and toggles stay as
// Show left them.
extern "C" void Skarrow_BoardUpgradePanel_Refresh(Skarrow_BoardUpgradePanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Refresh);
    ++NullCheck(self)->refreshes;
    // The board comes from the state shared by the screen, not from a field of this panel.
    const int32_t board =
        Skarrow_BoardScreenState_get_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr);
    Skarrow_UILabel_t* prices[2] = {self->firstPriceLabel, self->secondPriceLabel};
    // Slots run from 1 here, hence the shift by one for the array. A missing upgrade gives an
    // empty price.
    for (int32_t slot = 1; slot <= 2; ++slot)
        PartsText(prices[slot - 1], Skarrow_BoardUpgradePanel_PriceText(board, PartsUpgrade(board, slot), nullptr));
}

// Fills the panel from the list. The prices are worked out for the shared state's current board,
// so that board has to be set before this call and has to be the one the list belongs to.
extern "C" void Skarrow_BoardUpgradePanel_Show(Skarrow_BoardUpgradePanel_t* self, PartsUpgradeList* upgrades,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Show);
    PartsActive(reinterpret_cast<QorvObject*>(NullCheck(self)), true);
    // A null list counts as empty: the panel still opens, but both slots are blank and without
    // toggles.
    const int32_t count = upgrades != nullptr ? PartsUpgradeOps::Count(upgrades) : 0;
    const int32_t board =
        Skarrow_BoardScreenState_get_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr);
    Skarrow_UILabel_t* labels[2] = {self->firstLabel, self->secondLabel};
    Skarrow_UILabel_t* prices[2] = {self->firstPriceLabel, self->secondPriceLabel};
    Skarrow_UIWidget_t* toggles[2] = {self->firstToggle, self->secondToggle};
    for (int32_t i = 0; i < 2; ++i)
    {
        // The panel has two places. With one upgrade the second place gets null, and so empty
        // texts and a hidden toggle; entries beyond the second are not shown.
        Skarrow_BoardUpgrade_t* upgrade = i < count ? PartsUpgradeOps::Get(upgrades, i) : nullptr;
        PartsText(labels[i], upgrade != nullptr ? Skarrow_Strings_Get(upgrade->nameTextId, nullptr) : nullptr);
        PartsText(prices[i], upgrade != nullptr ? Skarrow_BoardUpgradePanel_PriceText(board, upgrade, nullptr) : nullptr);
        // A slot without an upgrade shows no toggle.
        PartsActive(reinterpret_cast<QorvObject*>(toggles[i]), upgrade != nullptr);
    }
}

// Only deactivates the game object. The texts, the selection and the toggle flags survive until
// they are next set.
extern "C" void Skarrow_BoardUpgradePanel_Hide(Skarrow_BoardUpgradePanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Hide);
    PartsActive(reinterpret_cast<QorvObject*>(self), false);
}

// Slots count from 0 here, while Tap's caller, Refresh and PartsUpgrade work with other numbering
// or pass the slot through, so convert before mixing them.
extern "C" void Skarrow_BoardUpgradePanel_SetToggle(Skarrow_BoardUpgradePanel_t* self, int32_t slot, bool on,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_SetToggle);
    NullCheck(self);
    // Other values are ignored, which also lets the tests below treat everything that is not 0 as
    // the second toggle.
    if (slot != 0 && slot != 1)
        return;
    (slot == 0 ? self->firstOn : self->secondOn) = on;
    // Green for on and grey blue for off. Only the flag and the colour change; visibility is
    // decided in Show.
    const ColorRGBAf colour = on ? ColorRGBAf(0.35f, 0.8f, 0.4f, 1) : ColorRGBAf(0.3f, 0.35f, 0.45f, 1);
    PartsTint(reinterpret_cast<QorvObject*>(slot == 0 ? self->firstToggle : self->secondToggle), colour);
}

// --- BoardUpgradeToggle --------------------------------------------------------------------------------

extern "C" void Skarrow_BoardUpgradeToggle_OnClick(Skarrow_BoardUpgradeToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeToggle_OnClick);
    // A null toggle is an error, while a destroyed toggle or panel merely drops the click.
    if (!Alive(NullCheck(self)) || !Alive(self->panel))
        return;
    // Goes through Tap instead of the setter so that the panel's listener hears of the choice.
    Skarrow_BoardUpgradePanel_Tap(self->panel, self->slot, nullptr);
}

// --- BoardBadge ----------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardBadge_Show_String_VexelEngine_Color32_VexelEngine_Color32(
    Skarrow_BoardBadge_t* self, QorvString* text, ColorRGBA32 first, ColorRGBA32 second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Show_String_VexelEngine_Color32_VexelEngine_Color32);
    // The text is set first, then the first colour goes to the text and the second to the face
    // behind it. Widgets take float colours, so each byte colour is converted, 255 becoming 1.0.
    PartsText(NullCheck(self)->label, text);
    if (Alive(self) && Alive(self->label))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), ColorRGBAf(first), nullptr);
    if (Alive(self))
        PartsTint(reinterpret_cast<QorvObject*>(self->face), ColorRGBAf(second));
    if (!Alive(self))
        return;
    // Set together with the game object's active state, as in the other Show and in Hide, so that
    // the flag and the visible badge agree.
    self->shown = true;
    PartsActive(reinterpret_cast<QorvObject*>(self), true);
}

// Brings the badge back with the text and colours it last had.
extern "C" void Skarrow_BoardBadge_Show(Skarrow_BoardBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Show);
    NullCheck(self)->shown = true;
    PartsActive(reinterpret_cast<QorvObject*>(self), true);
}

// Leaves the text and colours in place, which is what allows the short Show to restore the badge.
extern "C" void Skarrow_BoardBadge_Hide(Skarrow_BoardBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Hide);
    NullCheck(self)->shown = false;
    PartsActive(reinterpret_cast<QorvObject*>(self), false);
}
