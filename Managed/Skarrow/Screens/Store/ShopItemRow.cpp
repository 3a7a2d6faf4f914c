// Skarrow.ShopItemRow (ShopItemRow.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PriceBadge.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ShopItemRow.h"
#include "Skarrow/ShopPurchaseButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/ShopItemRow.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using Row = Skarrow_ShopItemRow_t;

namespace SkarrowShopItemRow
{
// ShopItemRow's fixed texts.
constexpr int32_t kPendingItemTextId = 278;
// CountText puts this text first, then the separator and the number, so a count of 3 shows as the
// localized text followed by ": 3".
constexpr int32_t kOwnedTextId = 279;
constexpr int32_t kMaximumTextId = 280;
constexpr char kCountSeparator[] = ": ";
constexpr char kMaximumBadgeSprite[] = "Tile";
constexpr char kMaximumBadgeName[] = "MaximumBadge";
constexpr char kUpgradeLevelKey[] = "level";
constexpr char kMissionSkipEvent[] = "ShopMissionSkipped";
constexpr char kMissionSkipKey[] = "mission_set";
// Appended to the one-based set number in OnPurchased: a current set index of 4 is logged as
// "5_skip".
constexpr char kMissionSetSuffix[] = "_skip";
constexpr char kPendingItemEvent[] = "ShopMysteryBoxBought";
constexpr char kDoublerEvent[] = "ShopDoublerBought";
// The centre z of the buy button's and the row's colliders after a refresh.
constexpr float kColliderDepth = 15.0f;

// The types whose count label Refresh rewrites from the count it is given. Type 4 and the mission
// skips put other text in that same label during set-up, so adding them here would overwrite it on
// the next refresh.
bool IsCounted(int32_t type)
{
    return type == 1 || type == 2 || type == 3 || type == 15;
}

// Both ends belong to the range. It shares no value with the counted types or the mission skips,
// so a row follows one path in Refresh and OnPurchased.
bool IsUpgrade(int32_t type)
{
    return type >= 6 && type <= 10;
}

// The three types map to mission slots by subtracting 11: type 11 is slot 0 and type 13 is slot 2.
// MissionText and SkipMission both rely on that mapping, so the range and the subtraction must
// change together.
bool IsMissionSkip(int32_t type)
{
    return type >= 11 && type <= 13;
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The localized text; the empty text when the language lacks it (Strings.Get logs that).
std::string Localized(int32_t id)
{
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

// A label that is not alive is skipped, which lets the callers pass optional label fields
// unchecked. The text argument has already been built by then, so its lookups run either way.
void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The catalogue entry of the type; null (with nothing to show) for a type without one.
Skarrow_ItemCatalogEntry_t* Entry(int32_t type)
{
    // Has is asked first, so Get is reached just for types the catalogue knows. Callers must
    // handle the null.
    return Skarrow_ItemCatalog_Has(type, nullptr) ? Skarrow_ItemCatalog_Get(type, nullptr) : nullptr;
}

// The price of the level as decimal text; the empty text for a level the entry does not price.
QorvString* PriceText(int32_t type, int32_t level)
{
    // The level is an index into Prices. With six prices, levels 0 to 5 give a number, while -1
    // and 6 give the empty text instead of reading outside the array.
    Skarrow_ItemCatalogEntry_t* entry = Entry(type);
    if (entry == nullptr || entry->Prices == nullptr || level < 0 ||
        level >= qorv::codegen::ArrayLength(entry->Prices))
        return Text("");
    return Text(std::to_string(Skarrow_ItemCatalogEntry_GetPrice(entry, level, nullptr)));
}

QorvString* CountText(int32_t count)
{
    return Text(Localized(kOwnedTextId) + kCountSeparator + std::to_string(count));
}

// Refresh step 2 (also the upgrade follow-up of a purchase): the maximum look once the indicator
// reports the last level owned, else the next level's price.
void ShowUpgradeState(Row* self)
{
    // A row without a live indicator cannot report the maximum and falls through to the price
    // below.
    if (Alive(self->levelIndicator) &&
        Skarrow_UpgradeLevelIndicator_IsAtMaximum(self->levelIndicator, nullptr))
    {
        // The live badge marks a row that already has the maximum look. ApplyMaximumLook adds a
        // new badge widget each time it gets that far, so without this test repeated refreshes
        // would stack badges.
        if (Alive(self) && !Alive(self->maximumBadge))
            Skarrow_ShopItemRow_ApplyMaximumLook(self, nullptr);
        return;
    }
    if (!Alive(self))
        return;
    // The profile gives the level owned and the label shows the one after it: a player at level 2
    // sees the price at index 3.
    const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(Profile(), self->itemType, nullptr);
    SetLabel(self->priceLabel, PriceText(self->itemType, level + 1));
}

void SetColliderDepth(VexelEngine_BoxCollider_t* collider)
{
    if (!Alive(collider))
        return;
    // The centre is read, changed and written back whole, so x and y keep their values and just z
    // moves.
    Vector3f centre = VexelEngine_BoxCollider_get_center(collider, nullptr);
    centre.z = kColliderDepth;
    VexelEngine_BoxCollider_set_center(collider, centre, nullptr);
}

// The common start of both set-ups: type, panel, icon, title and description.
void SetupCommon(Row* self, int32_t type, Skarrow_UIPanel_t* panel, Skarrow_ItemCatalogEntry_t* entry)
{
    // Type and panel are stored before the entry is checked. A row whose type has no catalogue
    // entry therefore still carries its type, which RefreshFromProfile reads at the end of the
    // set-up.
    self->itemType = type;
    self->panel = panel;
    if (entry == nullptr)
        return;
    if (Alive(self->icon))
    {
        Skarrow_UISprite_set_spriteName(self->icon, entry->IconName, nullptr);
        // Called through the virtual slot, so the sprite's own override runs, and after the name
        // is set, so it works with the new sprite.
        qorv::codegen::CallVirtual<void>(reinterpret_cast<Skarrow_UIWidget_t*>(self->icon),
                                         Skarrow_UIWidget_MakePixelPerfect_Slot);
        // Icon and frame are both tested here because the virtual call above may run other code,
        // and the frame is optional.
        if (Alive(self->icon) && Alive(self->iconFrame))
        {
            // Centres the icon on the frame, taking the frame's position as its top left corner: x
            // grows by half the width and y falls by half the height. A frame at (10, -5) that is
            // 80 wide and 60 high puts the icon at (50, -35). Both are local positions, so the
            // result lines up when icon and frame share a parent space. The icon keeps its own z.
            const Vector3f frame =
                VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->iconFrame), nullptr);
            VexelEngine_Transform_t* iconTransform = SkarrowUI::TransformOf(self->icon);
            const Vector3f own = VexelEngine_Transform_get_localPosition(iconTransform, nullptr);
            const float width = float(Skarrow_UIWidget_get_width(self->iconFrame, nullptr));
            const float height = float(Skarrow_UIWidget_get_height(self->iconFrame, nullptr));
            VexelEngine_Transform_set_localPosition(
                iconTransform, Vector3f(frame.x + width * 0.5f, frame.y - height * 0.5f, own.z), nullptr);
        }
    }
    SetLabel(self->titleLabel,
             Skarrow_Strings_Get(Skarrow_ItemCatalogEntry_GetTitleTextId(entry, nullptr), nullptr));
    // A text id of 0 means the entry has no description. The label is then emptied, so it does not
    // keep earlier text.
    SetLabel(self->descriptionLabel, entry->DescriptionTextId != 0
                                         ? Skarrow_Strings_Get(entry->DescriptionTextId, nullptr)
                                         : Text(""));
}

// The end of both set-ups: initialised, the first refresh, set up.
void FinishSetup(Row* self)
{
    // This must come before the refresh, because Refresh returns at once while the flag is false.
    // The other flag, setUp, is raised after the first refresh and just when the row is still
    // alive.
    self->initialised = true;
    Skarrow_ShopItemRow_RefreshFromProfile(self, nullptr);
    if (Alive(self))
        self->setUp = true;
}

// The mission text of a skip row: the slot's goal count in its singular or plural text.
QorvString* MissionText(int32_t slot)
{
    // Without a mission manager the label gets the empty text, and the same happens when the
    // chosen text id has no text.
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    if (missions == nullptr)
        return Text("");
    const Skarrow_MissionStatus_t status = Skarrow_MissionManager_GetMissionStatus(missions, slot, nullptr);
    // A target of exactly 1 takes the alternate text and any other target, 0 included, takes the
    // description text.
    const int32_t id = status.Target == 1 ? status.Info.AlternateText : status.Info.DescriptionText;
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    if (text == nullptr)
        return Text("");
    // The target is boxed because String.Format takes an object. It replaces {0} in the text, so a
    // target of 500 appears there as 500.
    return System_String_Format_String_Object(
        text, qorv::codegen::Box(qorv_defaults.int32Class, status.Target), nullptr);
}
} // namespace SkarrowShopItemRow

// Sets no field. The row gets its content from SetupUpgrade or SetupConsumable.
extern "C" void Skarrow_ShopItemRow_ctor(Row* self, const QorvMethod*)
{
    NullCheck(self);
}

// A non-zero value makes Refresh leave the z of both colliders alone.
extern "C" int32_t Skarrow_ShopItemRow_get_KeepColliderDepth(Row* self, const QorvMethod*)
{
    return NullCheck(self)->keepColliderDepth;
}

// Both set-ups write 0 here before their first refresh, so a caller that wants a non-zero value to
// last must set it after the set-up. By then that first refresh may already have moved the
// colliders.
extern "C" void Skarrow_ShopItemRow_set_KeepColliderDepth(Row* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->keepColliderDepth = value;
}

// Fills a row for an upgrade type: common parts, level indicator, price or maximum look, buy
// button, then the first refresh. The row is tested again after steps that call into other
// objects, since it may be gone when they return.
extern "C" void Skarrow_ShopItemRow_SetupUpgrade(Row* self, int32_t type, Skarrow_UIPanel_t* listPanel,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_SetupUpgrade);
    using namespace SkarrowShopItemRow;
    Skarrow_ItemCatalogEntry_t* entry = Entry(type);
    SetupCommon(NullCheck(self), type, listPanel, entry);
    if (!Alive(self))
        return;
    if (Alive(self->levelIndicator))
    {
        // The indicator needs its type before FinishSetup, because the refresh there asks it
        // whether the maximum is reached.
        Skarrow_UpgradeLevelIndicator_SetItemType(self->levelIndicator, type, nullptr);
        if (!Alive(self))
            return;
    }
    self->keepColliderDepth = 0;
    // The last level is LevelCount - 1. With a LevelCount of 6, an owned level of 0 to 4 shows the
    // price at index 1 to 5, and level 5 takes the maximum look.
    const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(Profile(), type, nullptr);
    const int32_t levels = entry != nullptr ? entry->LevelCount : 0;
    if (level < levels - 1)
        SetLabel(self->priceLabel, PriceText(type, level + 1));
    else if (!Alive(self->maximumBadge))
        Skarrow_ShopItemRow_ApplyMaximumLook(self, nullptr);
    if (!Alive(self))
        return;
    // The maximum look hands the button's object to Destroy, so the button is tested before it is
    // given its type.
    if (Alive(self->buyButton))
        Skarrow_ShopPurchaseButton_set_PurchaseType(self->buyButton, type, nullptr);
    FinishSetup(self);
}

// Fills a row for a type without levels. The count label serves three purposes, depending on the
// type: a mission text, a fixed text or the owned count.
extern "C" void Skarrow_ShopItemRow_SetupConsumable(Row* self, int32_t type, Skarrow_UIPanel_t* listPanel,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_SetupConsumable);
    using namespace SkarrowShopItemRow;
    SetupCommon(NullCheck(self), type, listPanel, Entry(type));
    if (!Alive(self))
        return;
    // There is no level to look up, so the price is the one at index 0.
    SetLabel(self->priceLabel, PriceText(type, 0));
    self->keepColliderDepth = 0;
    if (IsMissionSkip(type))
        SetLabel(self->countLabel, MissionText(type - 11));
    else if (type == 4)
    {
        SetLabel(self->countLabel, Skarrow_Strings_Get(kPendingItemTextId, nullptr));
        if (Alive(self->priceBadge))
            self->priceBadge->kind = 4;
    }
    else
        SetLabel(self->countLabel,
                 CountText(Skarrow_PlayerProfile_GetConsumableCount(Profile(), type, nullptr)));
    if (Alive(self->buyButton))
        Skarrow_ShopPurchaseButton_set_PurchaseType(self->buyButton, type, nullptr);
    // The badge's extra object stays for type 4 alone. For other types it is destroyed and the
    // reference cleared, so a second set-up of the same row finds nothing to destroy.
    if (type != 4 && Alive(self->priceBadge) && Alive(self->priceBadge->extraObject))
    {
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->priceBadge->extraObject),
                                  nullptr);
        self->priceBadge->extraObject = nullptr;
    }
    // For type 4 and the mission skips, the refresh in here leaves the count label as set above,
    // because IsCounted is false for them.
    FinishSetup(self);
}

// Pulls the current state from the profile and passes it to Refresh. A type the profile knows
// neither as an item nor as an upgrade gets no refresh, so its colliders are not moved from here
// either.
extern "C" void Skarrow_ShopItemRow_RefreshFromProfile(Row* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = SkarrowShopItemRow::Profile();
    const int32_t type = NullCheck(self)->itemType;
    // The item kind is tested first and wins when both tests hold. Upgrades pass a count of 0,
    // which has no effect because Refresh reads the count for counted types alone.
    if (Skarrow_PlayerProfile_HasItemKind(profile, type, nullptr))
        Skarrow_ShopItemRow_Refresh(self, type, Skarrow_PlayerProfile_GetItemCount(profile, type, nullptr),
                                    nullptr);
    else if (Skarrow_PlayerProfile_HasUpgradeKind(profile, type, nullptr))
        Skarrow_ShopItemRow_Refresh(self, type, 0, nullptr);
}

// Besides the direct calls, this is the handler for the purchase event and the target of
// OnProfileItemChanged, so its two-integer signature must keep matching the delegate built in
// OnEnable.
extern "C" void Skarrow_ShopItemRow_Refresh(Row* self, int32_t type, int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_Refresh);
    using namespace SkarrowShopItemRow;
    // Events arrive for other items too. A row of type 6 that hears about type 2 returns here, as
    // does a row whose set-up has not finished.
    if (!NullCheck(self)->initialised || type != self->itemType)
        return;
    if (IsUpgrade(type))
    {
        ShowUpgradeState(self);
        // ShowUpgradeState may have applied the maximum look, which creates and destroys objects,
        // so the row is tested again before its fields are used.
        if (!Alive(self))
            return;
    }
    if (IsCounted(type))
        SetLabel(self->countLabel, CountText(count));
    if (self->keepColliderDepth != 0)
        return;
    // The button's collider is looked up on each refresh, while the row's own comes from a field.
    // SetColliderDepth skips one that is not alive.
    if (Alive(self->buyButton))
        SetColliderDepth(SkarrowUI::ComponentOf<VexelEngine_BoxCollider_t>(
            self->buyButton, QORV_CLASS("VexelEngine.BoxCollider")));
    SetColliderDepth(self->rowCollider);
}

// Null stands for a type without a name here. Type 4 and the mission skips are among those, and
// OnPurchased logs them with their own event constants.
extern "C" QorvString* Skarrow_ShopItemRow_PurchaseEventName(int32_t type, const QorvMethod*)
{
    switch (type)
    {
    case 1:
        return qorv::codegen::NewString("ShopMagnetBought");
    case 2:
        return qorv::codegen::NewString("ShopJetpackBought");
    case 3:
        return qorv::codegen::NewString("ShopHoverboardBought");
    case 6:
        return qorv::codegen::NewString("ShopMagnetUpgraded");
    case 7:
        return qorv::codegen::NewString("ShopJetpackUpgraded");
    case 8:
        return qorv::codegen::NewString("ShopMultiplierUpgraded");
    case 9:
        return qorv::codegen::NewString("ShopBoostUpgraded");
    case 10:
        return qorv::codegen::NewString("ShopSneakersUpgraded");
    case 15:
        return qorv::codegen::NewString(SkarrowShopItemRow::kDoublerEvent);
    default:
        return nullptr;
    }
}

// Runs the follow-up of a purchase by type. Unlike Refresh, it does not compare the type with the
// row's itemType, so the caller must pass this row's type or the label will show another item's
// count.
extern "C" void Skarrow_ShopItemRow_OnPurchased(Row* self, int32_t type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_OnPurchased);
    using namespace SkarrowShopItemRow;
    NullCheck(self);
    if (type >= 1 && type <= 3)
    {
        SetLabel(self->countLabel,
                 CountText(Skarrow_PlayerProfile_GetConsumableCount(Profile(), type, nullptr)));
        Skarrow_AnalyticsTracker_LogEventName(Skarrow_ShopItemRow_PurchaseEventName(type, nullptr), nullptr);
    }
    else if (type == 4)
    {
        // The reward is queued before the popup is requested, so it is already pending when the
        // popup opens. Without a live screen controller the popup is left out, but the reward and
        // the event remain.
        Skarrow_PendingRewards_AddOfKind(1, true, nullptr);
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
            Alive(controller))
            Skarrow_ScreenController_ShowRewardPopup(controller, nullptr);
        Skarrow_AnalyticsTracker_LogEventName(Text(kPendingItemEvent), nullptr);
    }
    else if (IsUpgrade(type))
    {
        ShowUpgradeState(self);
        // The logged level is the one the profile reports at this moment, sent as decimal text
        // under the "level" key.
        const int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(Profile(), type, nullptr);
        Skarrow_AnalyticsTracker_LogEvent(Skarrow_ShopItemRow_PurchaseEventName(type, nullptr),
                                          Text(kUpgradeLevelKey), Text(std::to_string(level)), nullptr);
    }
    else if (IsMissionSkip(type))
    {
        Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
        if (missions == nullptr)
            return;
        // The index counts from zero and the logged number from one. It is read and logged before
        // SkipMission, so the event names the set that was current when the skip was bought.
        const int32_t setNumber = Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr) + 1;
        Skarrow_AnalyticsTracker_LogEvent(Text(kMissionSkipEvent), Text(kMissionSkipKey),
                                          Text(std::to_string(setNumber) + kMissionSetSuffix), nullptr);
        // Type 12 skips slot 1, the same slot whose text MissionText put on the row.
        Skarrow_MissionManager_SkipMission(missions, type - 11, nullptr);
    }
    else if (type == 15)
        Skarrow_AnalyticsTracker_LogEventName(Skarrow_ShopItemRow_PurchaseEventName(type, nullptr), nullptr);
}

// Turns the price area into a maximum display. The order matters: the badge borrows the atlas of
// the price icon, so the icon may be destroyed only after the badge is built.
extern "C" void Skarrow_ShopItemRow_ApplyMaximumLook(Row* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_ApplyMaximumLook);
    using namespace SkarrowShopItemRow;
    NullCheck(self);
    Skarrow_UILabel_t* label = self->priceLabel;
    if (Alive(label))
    {
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(kMaximumTextId, nullptr), nullptr);
        Skarrow_UIWidget_set_color(widget, ColorRGBAf(0.2706f, 0.2627f, 0.2627f, 1.0f), nullptr);
        Skarrow_UILabel_set_effectColor(label, ColorRGBAf(0.8549f, 0.8549f, 0.8549f, 1.0f), nullptr);
        Skarrow_UILabel_set_effectStyle(label, 1, nullptr);
        // The pivot is set before the position is read, because changing it moves the transform.
        // The y and z kept below are those after that move.
        Skarrow_UIWidget_set_pivot(widget, 1, nullptr);
        VexelEngine_Transform_t* t = SkarrowUI::TransformOf(label);
        Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
        at.x = 101.0f;
        VexelEngine_Transform_set_localPosition(t, at, nullptr);
        // The badge is added under the label's parent, so both share one coordinate space and the
        // x of 101 lines them up. Without a live parent there is no badge, and maximumBadge stays
        // as it was.
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
        Skarrow_UISprite_t* badge =
            Alive(parent)
                ? Skarrow_PLIXTools_AddWidget__Skarrow_UISprite(SkarrowUI::GameObjectOf(parent), nullptr)
                : nullptr;
        if (!Alive(self))
            return;
        if (Alive(badge))
        {
            auto* badgeWidget = reinterpret_cast<Skarrow_UIWidget_t*>(badge);
            if (Alive(self->priceIcon))
                Skarrow_UISprite_set_atlas(badge, Skarrow_UISprite_get_atlas(self->priceIcon, nullptr),
                                           nullptr);
            Skarrow_UISprite_set_spriteName(badge, Text(kMaximumBadgeSprite), nullptr);
            Skarrow_UIWidget_set_depth(badgeWidget, 5, nullptr);
            // The pivot setter moves the transform: the explicit position comes after it.
            Skarrow_UIWidget_set_pivot(badgeWidget, 4, nullptr);
            VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(badge),
                                                    Vector3f(101.0f, 28.0f, 0.0f), nullptr);
            Skarrow_UIWidget_set_width(badgeWidget, 52, nullptr);
            Skarrow_UIWidget_set_height(badgeWidget, 20, nullptr);
            Skarrow_UIWidget_set_color(badgeWidget, ColorRGBAf(0.6118f, 0.6118f, 0.6118f, 1.0f), nullptr);
            VexelEngine_Object_set_name_Wrapper(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(badge)),
                Text(kMaximumBadgeName), nullptr);
            // A plain write: the widget is not marked changed by it.
            reinterpret_cast<Skarrow_UIBasicSprite_t*>(badge)->centerType = 1;
            // Comes after sprite, size and centre type, so the virtual call sees the finished
            // settings.
            qorv::codegen::CallVirtual<void>(badgeWidget, Skarrow_UIWidget_MakePixelPerfect_Slot);
            if (!Alive(self))
                return;
            // Stored once the badge is complete. SetupUpgrade and ShowUpgradeState test this field
            // to decide whether the look still has to be applied.
            self->maximumBadge = badge;
        }
    }
    if (Alive(self->priceIcon))
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->priceIcon), nullptr);
    // Cleared whether or not the icon was alive, so no later step can reach the destroyed one.
    self->priceIcon = nullptr;
    // The button's whole game object is destroyed, not just its component. The field keeps its
    // reference, which is why other methods test it with Alive before use.
    if (Alive(self->buyButton))
        Skarrow_PLIXTools_Destroy(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self->buyButton)), nullptr);
}

// Matches the profile event's item kind and count to Refresh, which drops kinds that are not this
// row's.
extern "C" void Skarrow_ShopItemRow_OnProfileItemChanged(Row* self, int32_t kind, int32_t count,
                                                         const QorvMethod*)
{
    Skarrow_ShopItemRow_Refresh(self, kind, count, nullptr);
}

extern "C" void Skarrow_ShopItemRow_OnEnable(Row* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopItemRow_OnEnable);
    NullCheck(self);
    // Detaches handlers left from an earlier enable, so two enables in a row do not subscribe the
    // row twice.
    Skarrow_ShopItemRow_OnDisable(self, nullptr);
    if (Skarrow_PlayerProfile_t* profile = SkarrowShopItemRow::Profile(); profile != nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_2_Skarrow_ItemKind_Int32_t>(
            QORV_CLASS("System.Action<Skarrow.ItemKind,System.Int32>"));
        System_Action_2_ctor_Skarrow_ItemKind_Int32(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ShopItemRow::OnProfileItemChanged")),
            QORV_METHOD("System.Action<Skarrow.ItemKind,System.Int32>::.ctor"));
        // Kept in a field so that OnDisable can remove this same delegate.
        self->profileHandler = handler;
        SkarrowEvents::Add(profile->ItemCountChanged, handler);
    }
    if (Skarrow_PurchaseHandler_t* purchases = Skarrow_PurchaseHandler_get_Instance(nullptr);
        purchases != nullptr)
    {
        // This delegate is bound straight to Refresh, so the two integers of the purchase event
        // arrive as type and count.
        auto* handler = qorv::codegen::New<System_Action_2_Int32_Int32_t>(
            QORV_CLASS("System.Action<System.Int32,System.Int32>"));
        System_Action_2_ctor_Int32_Int32(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ShopItemRow::Refresh")),
            QORV_METHOD("System.Action<System.Int32,System.Int32>::.ctor"));
        self->purchaseHandler = handler;
        Skarrow_PurchaseHandler_add_ItemPurchased(purchases, handler, nullptr);
    }
    // Picks up changes that happened while the row was disabled and heard no events. Before the
    // set-up has run, Refresh ignores the call.
    Skarrow_ShopItemRow_RefreshFromProfile(self, nullptr);
}

// Undoes OnEnable and can run repeatedly, since a null handler skips its removal. When a singleton
// is gone there is nothing to detach from.
extern "C" void Skarrow_ShopItemRow_OnDisable(Row* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->profileHandler != nullptr)
        if (Skarrow_PlayerProfile_t* profile = SkarrowShopItemRow::Profile(); profile != nullptr)
            SkarrowEvents::Remove(profile->ItemCountChanged, self->profileHandler);
    if (self->purchaseHandler != nullptr)
        if (Skarrow_PurchaseHandler_t* purchases = Skarrow_PurchaseHandler_get_Instance(nullptr);
            purchases != nullptr)
            Skarrow_PurchaseHandler_remove_ItemPurchased(purchases, self->purchaseHandler, nullptr);
    // Both fields are cleared even if no removal took place, so the next enable starts without old
    // handlers.
    self->profileHandler = nullptr;
    self->purchaseHandler = nullptr;
}
