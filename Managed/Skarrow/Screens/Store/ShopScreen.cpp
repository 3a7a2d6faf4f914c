// Skarrow.ShopScreen, ShopEntryScrollRoutine and ShopListTopRoutine (ShopScreen.decl).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HeaderBar.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/ShopEntryScrollRoutine.h"
#include "Skarrow/ShopItemRow.h"
#include "Skarrow/ShopListTopRoutine.h"
#include "Skarrow/ShopNeighbours.h"
#include "Skarrow/ShopScreen.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialRewardPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UITable.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ShopScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using Shop = Skarrow_ShopScreen_t;

namespace SkarrowShopScreen
{
using RowList = System_Collections_Generic_List_1_Skarrow_ShopItemRow_t;
using RowListOps = qorv::corlib::ListOps<RowList, Skarrow_ShopItemRow_t*>;
using CatalogEntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_ItemCatalogEntry_t;
using CatalogEntryOps = qorv::corlib::DictionaryOps<CatalogEntryMap, int32_t, Skarrow_ItemCatalogEntry_t*>;

// The item types of the two sections and of the three mission slots' skips, in list order.
constexpr int32_t kFirstSectionItems[] = {1, 3, 15, 4};
// Indexed by mission slot: slot 0 sells item 11, slot 2 item 13. The length has to match the
// three-element slot arrays and the loops over slots.
constexpr int32_t kMissionSkipItems[] = {11, 12, 13};
// BuildList adds these with the upgrade prefab. The count 4 is repeated in the constructor and in
// BuildList's loop, so a change of length has to reach both.
constexpr int32_t kSecondSectionItems[] = {6, 7, 8, 10};
// ShopScreen's fixed values.
constexpr char kShopName[] = "ShopScreen";
constexpr char kIncludeLocalesKey[] = "shop_promo_locales";
constexpr char kExcludeLocalesKey[] = "shop_promo_excluded_locales";
// As an include entry this admits every known locale that the exclude list does not match.
constexpr char kWildcardText[] = "*";
// Under a wildcard include list, these keep the promotion from locales containing zh_cn or ko_kr
// unless the online setting names others.
constexpr char kDefaultExcludedLocales[] = "zh_cn;ko_kr";
constexpr int32_t kFirstHeaderTextId = 102;
constexpr int32_t kSecondHeaderTextId = 281;
constexpr float kFirstMarkerShift = -145.0f;
constexpr float kSecondMarkerShift = -142.0f;
constexpr int32_t kEventRowState = 4;
constexpr int32_t kPromoVariant = 5;
// The shorter distance goes with kPromoVariant, for which Show removes the promotion row.
constexpr float kVariantScroll = 70.0f;
constexpr float kPlainScroll = 150.0f;
// Added to either distance while the sign-in coins are not granted: 150 + 80 gives 230, 70 + 80
// gives 150.
constexpr float kSocialScroll = 80.0f;
const ColorRGBAf kHeaderColour(0.0f, 0.2902f, 0.502f, 1.0f);

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A null string comes back empty, so callers can compare names and test settings without a null
// check of their own.
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

QorvArray* IntArray(const int32_t* values, int32_t count, QorvClass* intClass)
{
    QorvArray* made = qorv::codegen::NewArray(intClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<int32_t>(made, i) = values[i];
    return made;
}

// A null array or an index past the end gives 0. The index must not be negative; the callers count
// up from 0.
int32_t IntAt(QorvArray* array, int32_t index)
{
    return array != nullptr && index < qorv::codegen::ArrayLength(array)
               ? qorv::codegen::ArrayElement<int32_t>(array, index)
               : 0;
}

// Returns a reference into the array, so callers both read and assign the slot through it. Valid
// slots are 0 to 2.
VexelEngine_GameObject_t*& RowSlot(Shop* self, int32_t slot)
{
    return qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(NullCheck(self->missionSkipRows), slot);
}

QorvString*& NameSlot(Shop* self, int32_t slot)
{
    return qorv::codegen::ArrayElement<QorvString*>(NullCheck(self->missionSkipRowNames), slot);
}

// Without a mission manager every slot counts as completed, so no skip row is offered for a
// mission whose state cannot be read.
bool MissionCompleted(int32_t slot)
{
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    return missions == nullptr || Skarrow_MissionManager_GetMissionStatus(missions, slot, nullptr).Completed;
}

// The panel sits on the same object as the scroll view. A destroyed panel is turned into a plain
// null, so callers need one simple test.
Skarrow_UIPanel_t* ScrollPanel(Shop* self, QorvClass* panelClass)
{
    if (!Alive(self->scrollView))
        return nullptr;
    auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self->scrollView, panelClass);
    return Alive(panel) ? panel : nullptr;
}

// Asks for a new layout through the table's flag, whereas the entry scroll calls Reposition
// directly.
void RepositionTable(Shop* self)
{
    if (!Alive(self->table))
        return;
    Skarrow_UITable_set_repositionNow(self->table, true, nullptr);
    ++self->repositions;
}

// The drag component's scroll view, the widget collider and the name of a new row.
void PrepareRow(Shop* self, VexelEngine_GameObject_t* row, QorvString* name, QorvClass* dragClass)
{
    auto* drag = reinterpret_cast<Skarrow_UIDragScrollView_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(row, SkarrowUI::TypeOf(dragClass), nullptr));
    // A prefab without the drag component still gets its name and collider.
    if (Alive(drag))
        drag->scrollView = self->scrollView;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), name, nullptr);
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(row, nullptr);
}

// A row from the prefab under the table, prepared and named by the counter, which advances; null
// when the table or the prefab is missing or the screen went while the row was made.
VexelEngine_GameObject_t* AddRow(Shop* self, VexelEngine_GameObject_t* prefab, QorvClass* dragClass)
{
    // The number is used up even when nothing can be built, so a missing prefab does not shift the
    // names of the rows after it.
    if (!Alive(self->table) || !Alive(prefab))
    {
        ++self->rowCounter;
        return nullptr;
    }
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self->table), prefab, nullptr);
    // Creating a child can run scripts that destroy the screen or the row, so both are tested
    // before self is touched again.
    if (!Alive(self) || !Alive(made))
        return nullptr;
    // The name is taken before the counter moves: at 3 the row becomes Row003 and the next one
    // gets 4.
    PrepareRow(self, made, Skarrow_ShopScreen_RowName(self->rowCounter, nullptr), dragClass);
    ++self->rowCounter;
    return made;
}

// Accepts a null or destroyed object, so the result of AddRow can be passed straight in, and
// returns plain null for a destroyed component.
template <class C> C* ComponentOn(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    if (!Alive(go))
        return nullptr;
    auto* found = reinterpret_cast<C*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(klass), nullptr));
    return Alive(found) ? found : nullptr;
}

// A missing row, or one without the header component, is passed over. The owner is set first so
// that the header already knows its screen when it is shown.
void ShowHeader(Shop* self, VexelEngine_GameObject_t* row, int32_t textId, float shift,
                QorvClass* headerClass)
{
    auto* header = ComponentOn<Skarrow_SectionHeader_t>(row, headerClass);
    if (header == nullptr)
        return;
    header->owner = self;
    Skarrow_SectionHeader_Show(header, Skarrow_Strings_Get(textId, nullptr), kHeaderColour, shift, nullptr);
}

// Removes the first entry equal to row by editing the list's fields directly. With five rows and a
// match at index 2, entries 3 and 4 move to 2 and 3, index 4 is cleared and the size becomes 4.
void RemoveRow(RowList* rows, Skarrow_ShopItemRow_t* row)
{
    if (rows == nullptr)
        return;
    const int32_t count = RowListOps::Count(rows);
    for (int32_t i = 0; i < count; ++i)
    {
        if (RowListOps::Get(rows, i) != row)
            continue;
        for (int32_t j = i + 1; j < count; ++j)
            qorv::codegen::ArrayElement<Skarrow_ShopItemRow_t*>(rows->_items, j - 1) =
                qorv::codegen::ArrayElement<Skarrow_ShopItemRow_t*>(rows->_items, j);
        // Clearing the freed slot keeps the list's array from holding on to the removed row.
        qorv::codegen::ArrayElement<Skarrow_ShopItemRow_t*>(rows->_items, count - 1) = nullptr;
        --rows->_size;
        // List enumerators compare the version, so an enumeration under way notices the removal.
        ++rows->_version;
        return;
    }
}

// The text lower-cased with every '-' made '_'.
std::string NormalisedLocale(std::string text)
{
    // The cast is needed because tolower is undefined for negative char values. For example,
    // "zh-CN" becomes "zh_cn".
    for (char& c : text)
        c = c == '-' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The normalised list split at ';', every entry trimmed.
std::vector<std::string> LocaleEntries(const std::string& list)
{
    std::vector<std::string> out;
    const std::string text = NormalisedLocale(list);
    size_t start = 0;
    // The <= lets a last empty piece through: "a;" gives "a" and "", and an empty text gives one
    // empty entry. The locale loops skip such entries.
    while (start <= text.size())
    {
        // With no separator left, find returns npos and min turns it into the text's end; start
        // then becomes size + 1 and the loop stops.
        const size_t end = std::min(text.find(';', start), text.size());
        std::string entry = text.substr(start, end - start);
        const size_t first = entry.find_first_not_of(" \t\r\n");
        const size_t last = entry.find_last_not_of(" \t\r\n");
        // An entry of nothing but white space becomes empty, while " ko-KR " becomes "ko_kr", as
        // the text was normalised before the split.
        out.push_back(first == std::string::npos ? std::string() : entry.substr(first, last - first + 1));
        start = end + 1;
    }
    return out;
}

// The online setting's text; the fallback when missing or empty.
std::string Setting(const char* key, const char* fallback)
{
    if (!Skarrow_OnlineSettings_get_Exists(nullptr))
        return fallback;
    QorvString* value = nullptr;
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, Text(key), &value, nullptr))
        return fallback;
    const std::string text = Utf8(value);
    // A blank include setting therefore means the wildcard, and a blank exclude setting the
    // default list.
    return text.empty() ? std::string(fallback) : text;
}

QorvObject* NewRoutine(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(qorv::codegen::New<QorvObject>(klass));
}
} // namespace SkarrowShopScreen

// scrollOnNextShow is static, so a scroll request is shared between shop screens and outlives any
// one of them.
extern "C" void Skarrow_ShopScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_cctor);
    auto* statics = Skarrow_ShopScreen_Statics(QORV_CLASS("Skarrow.ShopScreen"));
    statics->scrollOnNextShow = false;
    statics->localeSeparators = qorv::codegen::NewArray(QORV_CLASS("System.Char"), 1);
    qorv::codegen::ArrayElement<char16_t>(statics->localeSeparators, 0) = u';';
}

extern "C" void Skarrow_ShopScreen_ctor(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_ctor);
    using namespace SkarrowShopScreen;
    NullCheck(self);
    self->missionSkipRows = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 3);
    self->missionSkipRowNames = qorv::codegen::NewArray(QORV_CLASS("System.String"), 3);
    CatalogEntryMap* entries = Skarrow_ItemCatalog_Statics(QORV_CLASS("Skarrow.ItemCatalog"))->Entries;
    self->rows = RowListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.ShopItemRow>"),
                                 entries != nullptr ? CatalogEntryOps::Count(entries) : 0);
    self->firstSectionItems = IntArray(kFirstSectionItems, 4, QORV_CLASS("System.Int32"));
    self->missionSkipItems = IntArray(kMissionSkipItems, 3, QORV_CLASS("System.Int32"));
    self->secondSectionItems = IntArray(kSecondSectionItems, 4, QORV_CLASS("System.Int32"));
    // Matches no index taken from rowCounter, which starts at 0, until the setter gives a real
    // one.
    self->stickyIndex = -1;
    // The base constructor runs after the fields are filled, the order C# gives field
    // initialisers, so base code that calls an overridden method finds the arrays made.
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// The sign goes in front of the padded digits: 7 gives Row007, -3 gives Row-003 and 1234 stays
// Row1234. Padding makes text order equal number order from 0 to 999.
extern "C" QorvString* Skarrow_ShopScreen_RowName(int32_t counter, const QorvMethod*)
{
    std::string digits = std::to_string(counter < 0 ? -counter : counter);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    return SkarrowShopScreen::Text(std::string("Row") + (counter < 0 ? "-" : "") + digits);
}

extern "C" int32_t Skarrow_ShopScreen_get_StickyIndex(Shop* self, const QorvMethod*)
{
    return NullCheck(self)->stickyIndex;
}

extern "C" void Skarrow_ShopScreen_set_StickyIndex(Shop* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->stickyIndex = value;
}

// Subscribes to mission changes, builds the list, then adds the currency bar. The base set-up and
// the list building can both end the screen, hence the tests after them.
extern "C" void Skarrow_ShopScreen_Setup(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
        missions != nullptr)
    {
        auto* handler = qorv::codegen::New<Skarrow_MissionManager_MessageHandler_t>(
            QORV_CLASS("Skarrow.MissionManager.MessageHandler"));
        Skarrow_MissionManager_MessageHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ShopScreen::OnMissionCompleted")), nullptr);
        // Handler and source are both kept, because OnDestroy has to remove this very delegate
        // from this very manager, even if get_Instance returns another one by then.
        self->missionHandler = handler;
        self->followedMissions = missions;
        SkarrowEvents::Add(missions->missionCompleted, handler);
    }
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr); profile != nullptr)
    {
        self->missionSetHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.ShopScreen::OnMissionSetChanged"));
        // Kept for OnDestroy in the same way as the mission manager.
        self->followedProfile = profile;
        SkarrowEvents::Add(profile->MissionSetChanged, self->missionSetHandler);
    }
    // Names start again at Row000; AddRow and AddItemRow share this counter.
    self->rowCounter = 0;
    Skarrow_ShopScreen_BuildList(self, nullptr);
    if (!Alive(self))
        return;
    // Until this is set, OnScreenChanged asks for the shared instance itself.
    self->controller = Skarrow_ScreenController_get_Instance(nullptr);
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self),
                                    reinterpret_cast<VexelEngine_Component_t*>(self->currencyBarTarget), true,
                                    true, true, 0.0f, 0.0f, 0.0f, nullptr);
}

// Builds the rows from top to bottom with names from one counter. With every prefab and the social
// row present: top Row000, promotion Row001, social Row002, first header Row003, its items Row004
// to Row007, mission slots Row008 to Row010, second header Row011, upgrades Row012 to Row015.
// Without the social row, all after the promotion are one lower.
extern "C" void Skarrow_ShopScreen_BuildList(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_BuildList);
    using namespace SkarrowShopScreen;
    QorvClass* dragClass = QORV_CLASS("Skarrow.UIDragScrollView");
    QorvClass* headerClass = QORV_CLASS("Skarrow.SectionHeader");
    NullCheck(self);
    // 1. The top row with its header bar.
    VexelEngine_GameObject_t* top = AddRow(self, self->topRowPrefab, dragClass);
    if (!Alive(self))
        return;
    if (auto* bar = ComponentOn<Skarrow_HeaderBar_t>(top, QORV_CLASS("Skarrow.HeaderBar")))
    {
        bar->flag = true;
        Skarrow_HeaderBar_Refresh(bar, nullptr);
        if (!Alive(self))
            return;
    }
    // 2. The promotion, which Show keeps or removes.
    self->promoRow = AddRow(self, self->promoRowPrefab, dragClass);
    if (!Alive(self))
        return;
    // 3. The social connect row.
    if (!Skarrow_AgeRestriction_get_IsRestricted(nullptr) &&
        !Skarrow_PlayerProfile_get_SignInBundleGranted(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr) &&
        Alive(self->socialRowPrefab))
    {
        // Kept so that OnSocialConnected can remove the row and OnSocialFailed can find its panel.
        self->socialRow = AddRow(self, self->socialRowPrefab, dragClass);
        if (!Alive(self))
            return;
        if (auto* panel = ComponentOn<Skarrow_SocialRewardPanel_t>(self->socialRow,
                                                                   QORV_CLASS("Skarrow.SocialRewardPanel")))
            panel->owner = SkarrowUI::GameObjectOf(self);
    }
    // 4. and 5. The first header and section.
    ShowHeader(self, AddRow(self, self->sectionHeaderPrefab, dragClass), kFirstHeaderTextId,
               kFirstMarkerShift, headerClass);
    // The loop condition stops the section as soon as adding a row takes the screen down.
    for (int32_t i = 0; i < 4 && Alive(self); ++i)
        Skarrow_ShopScreen_AddItemRow(self, IntAt(self->firstSectionItems, i), false, nullptr);
    // 6. The mission skips: every slot reserves its name, an open mission gets its row.
    for (int32_t slot = 0; slot < 3 && Alive(self); ++slot)
    {
        // The name is stored for a completed mission too, because OnMissionSetChanged may later
        // put a row into this slot and needs its place in the name order.
        NameSlot(self, slot) = Skarrow_ShopScreen_RowName(self->rowCounter, nullptr);
        // AddItemRow advances the counter itself, so the other branch has to do it. If slot 1 is
        // completed in the numbering above, Row009 stays reserved and slot 2 still becomes Row010.
        if (!MissionCompleted(slot))
            RowSlot(self, slot) =
                Skarrow_ShopScreen_AddItemRow(self, IntAt(self->missionSkipItems, slot), false, nullptr);
        else
            ++self->rowCounter;
    }
    if (!Alive(self))
        return;
    // 7. and 8. The second header and the upgrades.
    ShowHeader(self, AddRow(self, self->sectionHeaderPrefab, dragClass), kSecondHeaderTextId,
               kSecondMarkerShift, headerClass);
    for (int32_t i = 0; i < 4 && Alive(self); ++i)
        Skarrow_ShopScreen_AddItemRow(self, IntAt(self->secondSectionItems, i), true, nullptr);
}

// Makes an item row: create the child, set it up by type, enter it in rows, then name it and link
// its header. Returns null when the row could not be made or did not outlive its set-up.
extern "C" VexelEngine_GameObject_t* Skarrow_ShopScreen_AddItemRow(Shop* self, int32_t type, bool upgrade,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_AddItemRow);
    using namespace SkarrowShopScreen;
    NullCheck(self);
    VexelEngine_GameObject_t* prefab = upgrade ? self->upgradeRowPrefab : self->consumableRowPrefab;
    // Read once, so that the row's name, its header index and the next counter value agree
    // whatever the calls in between do.
    const int32_t index = self->rowCounter;
    // The number is used up here as well, as in AddRow.
    if (!Alive(self->table) || !Alive(prefab))
    {
        ++self->rowCounter;
        return nullptr;
    }
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self->table), prefab, nullptr);
    if (!Alive(self) || !Alive(made))
        return nullptr;
    Skarrow_UIPanel_t* panel = ScrollPanel(self, QORV_CLASS("Skarrow.UIPanel"));
    if (auto* row = ComponentOn<Skarrow_ShopItemRow_t>(made, QORV_CLASS("Skarrow.ShopItemRow")))
    {
        if (upgrade)
            Skarrow_ShopItemRow_SetupUpgrade(row, type, panel, nullptr);
        else
            Skarrow_ShopItemRow_SetupConsumable(row, type, panel, nullptr);
        // Set-up can destroy the row or the screen. The row joins the list only after surviving
        // it, so no dead entry is added.
        if (!Alive(self) || !Alive(made))
            return nullptr;
        if (Alive(row))
            RowListOps::Add(NullCheck(self->rows), row);
    }
    PrepareRow(self, made, Skarrow_ShopScreen_RowName(index, nullptr),
               QORV_CLASS("Skarrow.UIDragScrollView"));
    if (auto* sticky = ComponentOn<Skarrow_SectionHeader_t>(made, QORV_CLASS("Skarrow.SectionHeader")))
    {
        // This index is what IsStickyHeaderPinned compares with stickyIndex.
        sticky->owner = self;
        sticky->index = index;
    }
    self->rowCounter = index + 1;
    return made;
}

// Settles the promotion, refreshes the navigation bar and the active event, decides whether the
// list returns to its start, starts the entry scroll and last looks after the video ad.
extern "C" void Skarrow_ShopScreen_Show(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_Show);
    using namespace SkarrowShopScreen;
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    const bool variant =
        Skarrow_ShopNeighbours_Statics(QORV_CLASS("Skarrow.ShopNeighbours"))->ShopVariant == kPromoVariant;
    if (variant || !Skarrow_ShopScreen_IsPromoAllowedForLocale(self, nullptr))
    {
        if (Alive(self->promoRow))
            Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->promoRow), nullptr);
        // Show never builds the promotion again, so once removed it stays away until BuildList
        // runs.
        self->promoRow = nullptr;
    }
    if (Alive(self->navBar))
        Skarrow_NavigationBar_RefreshForTopScreen(self->navBar, nullptr);
    if (!Alive(self))
        return;
    // Must come before IsEventRowActive, which works on this field; the entry scroll reads the
    // same field later.
    self->activeEvent = Skarrow_ShopNeighbours_GetActiveEvent(nullptr);
    auto* statics = Skarrow_ShopScreen_Statics(QORV_CLASS("Skarrow.ShopScreen"));
    // An active event row raises the flag, but an inactive one does not lower it, so an earlier
    // request stays valid.
    if (Skarrow_ShopScreen_IsEventRowActive(self, nullptr))
        statics->scrollOnNextShow = true;
    // After a closed reward popup the request is held back, not lost: the flag stays set for a
    // Show that follows once OnScreenChanged has cleared rewardPopupClosed.
    if (statics->scrollOnNextShow && !self->rewardPopupClosed)
    {
        statics->scrollOnNextShow = false;
        if (Alive(self->scrollView))
            Skarrow_UIScrollView_ResetClippingPosition(self->scrollView, nullptr);
        if (!Alive(self))
            return;
    }
    // rewardPopupClosed is copied into the routine now, so a change while it waits does not alter
    // whether it scrolls.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
        Skarrow_ShopScreen_EntryScroll(self, self->rewardPopupClosed, nullptr), nullptr);
    if (!Alive(self))
        return;
    // The rewarded videos of the menus: a spent or failed ad is loaded again.
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // An ad that is on show must not be reloaded underneath.
    if (ads == nullptr || Skarrow_VideoAdsManager_get_IsShowing(ads, nullptr))
        return;
    const int32_t state = Skarrow_VideoAdsManager_get_State(ads, nullptr);
    if (Skarrow_VideoAdsManager_get_IsEnabled(ads, nullptr) && (state == 0 || state == 3))
        Skarrow_VideoAdsManager_Reload(ads, nullptr);
}

extern "C" void Skarrow_ShopScreen_ShowAgain(Shop* self, const QorvMethod*)
{
    Skarrow_ShopScreen_Show(self, nullptr);
}

// A login still pending is given up when the screen goes, through the flow if one was made and
// otherwise through the notifier. Lowering the flag keeps a second Hide from doing this again.
extern "C" void Skarrow_ShopScreen_Hide(Shop* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self) || !self->socialLoginPending)
        return;
    if (self->loginFlow != nullptr)
        Skarrow_SocialLoginFlow_ClearPendingLogin(self->loginFlow, nullptr);
    else
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    self->socialLoginPending = false;
}

// Without an active event the state is not asked for. Show and the entry scroll share this test,
// so both judge the event the same way.
extern "C" bool Skarrow_ShopScreen_IsEventRowActive(Shop* self, const QorvMethod*)
{
    QorvObject* timedEvent = NullCheck(self)->activeEvent;
    return timedEvent != nullptr &&
           Skarrow_ShopNeighbours_GetEventState(timedEvent, nullptr) == SkarrowShopScreen::kEventRowState;
}

// Matches list entries as parts of the locale. With include "*" and the default exclusions,
// "en-US" becomes "en_us" and is allowed, while "zh-CN" becomes "zh_cn" and is refused. With
// include "de;fr", "de-AT" is allowed and "en-US" refused.
extern "C" bool Skarrow_ShopScreen_IsPromoAllowedForLocale(Shop* self, const QorvMethod*)
{
    using namespace SkarrowShopScreen;
    NullCheck(self);
    const std::string locale = NormalisedLocale(Utf8(Skarrow_DeviceUtility_GetLocale(nullptr)));
    // An unknown locale gets no promotion, whatever the settings say.
    if (locale.empty())
        return false;
    const std::string include = Setting(kIncludeLocalesKey, kWildcardText);
    std::string exclude = Setting(kExcludeLocalesKey, kDefaultExcludedLocales);
    const std::vector<std::string> included = LocaleEntries(include);
    // The entry has to be exactly "*"; within a longer entry such as "de*" the star is ordinary
    // text.
    const bool wildcard = std::find(included.begin(), included.end(), kWildcardText) != included.end();
    if (!wildcard)
        exclude = kWildcardText;
    if (wildcard)
    {
        // Every exclude entry part of the locale excludes it on its own.
        for (const std::string& entry : LocaleEntries(exclude))
            if (!entry.empty() && locale.find(entry) != std::string::npos)
                return false;
        return true;
    }
    // Without a wildcard one matching include entry is enough. Empty entries must be skipped,
    // since an empty string is found in any text and would admit every locale.
    for (const std::string& entry : included)
        if (!entry.empty() && locale.find(entry) != std::string::npos)
            return true;
    return false;
}

// Just makes the routine; its work is done in MoveNext. The state is left alone because a new
// managed object is zeroed and 0 is the first step.
extern "C" QorvObject* Skarrow_ShopScreen_EntryScroll(Shop* self, bool skip, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_EntryScroll);
    auto* routine =
        qorv::codegen::New<Skarrow_ShopEntryScrollRoutine_t>(QORV_CLASS("Skarrow.ShopEntryScrollRoutine"));
    routine->owner = NullCheck(self);
    routine->skip = skip;
    return reinterpret_cast<QorvObject*>(routine);
}

// frames is the number of steps to wait: with 1, the first MoveNext waits and the second measures.
extern "C" QorvObject* Skarrow_ShopScreen_MeasureListTop(Shop* self, int32_t frames, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_MeasureListTop);
    auto* routine =
        qorv::codegen::New<Skarrow_ShopListTopRoutine_t>(QORV_CLASS("Skarrow.ShopListTopRoutine"));
    routine->owner = NullCheck(self);
    routine->frames = frames;
    return reinterpret_cast<QorvObject*>(routine);
}

// Gives the live section headers under the table one common offset. scrollShift comes from
// OnListMoved and listTop from the measuring routine: a listTop of 300 and a shift of 40 give 340.
extern "C" void Skarrow_ShopScreen_ApplyHeaderOffsets(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_ApplyHeaderOffsets);
    if (!Alive(NullCheck(self)->table))
        return;
    QorvArray* headers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self->table),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SectionHeader")), true, nullptr);
    const float offset = self->scrollShift + self->listTop;
    for (int32_t i = 0; headers != nullptr && i < qorv::codegen::ArrayLength(headers); ++i)
        if (auto* header = qorv::codegen::ArrayElement<Skarrow_SectionHeader_t*>(headers, i); Alive(header))
            Skarrow_SectionHeader_SetOffset(header, offset, nullptr);
}

// Searches the table on each call, so no separate list of headers has to be kept in step with rows
// that come and go.
extern "C" bool Skarrow_ShopScreen_get_IsStickyHeaderPinned(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_get_IsStickyHeaderPinned);
    if (!Alive(NullCheck(self)->table))
        return false;
    QorvArray* headers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self->table),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SectionHeader")), true, nullptr);
    for (int32_t i = 0; headers != nullptr && i < qorv::codegen::ArrayLength(headers); ++i)
    {
        auto* header = qorv::codegen::ArrayElement<Skarrow_SectionHeader_t*>(headers, i);
        if (Alive(header) && header->index == self->stickyIndex &&
            Skarrow_SectionHeader_IsPinned(header, nullptr))
            return true;
    }
    return false;
}

// Turns movement of the clip window into a header shift. If y goes from 0 to -40, amount is -40
// and scrollShift grows by 40.
extern "C" void Skarrow_ShopScreen_OnListMoved(Shop* self, Skarrow_UIPanel_t* panel, const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(panel))
        return;
    const float y = Skarrow_UIPanel_get_clipOffset(panel, nullptr).y;
    const float amount = y - self->lastClipY;
    // Stored before the layoutReady test, so movement from before the layout was ready is dropped
    // instead of being counted in the first step after it.
    self->lastClipY = y;
    if (!self->layoutReady)
        return;
    self->scrollShift -= amount;
    Skarrow_ShopScreen_ApplyHeaderOffsets(self, nullptr);
}

extern "C" void Skarrow_ShopScreen_Start(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_Start);
    // The scroll view's position is read one step later; the routine then applies the header
    // offsets itself.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)),
        Skarrow_ShopScreen_MeasureListTop(self, 1, nullptr), nullptr);
    if (!Alive(self))
        return;
    // Keeps a repeated Start from subscribing a second time.
    if (self->screenHandler == nullptr)
    {
        self->screenHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"),
            self, QORV_METHOD("Skarrow.ShopScreen::OnScreenChanged"));
        Skarrow_ScreenController_add_ScreenChanged(self->screenHandler, nullptr);
    }
    // Called directly with the shop's own name, so that popup watching begins now and not with the
    // next screen change.
    Skarrow_ShopScreen_OnScreenChanged(self, SkarrowShopScreen::Text(SkarrowShopScreen::kShopName), nullptr);
}

// Keeps the popup subscription in step with the screen on top: the shop's name subscribes, another
// name unsubscribes. watchingPopups makes a repeated notice of either kind do nothing.
extern "C" void Skarrow_ShopScreen_OnScreenChanged(Shop* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_OnScreenChanged);
    if (!Alive(self))
        return;
    const bool own = SkarrowShopScreen::Utf8(name) == SkarrowShopScreen::kShopName;
    Skarrow_ScreenController_t* controller =
        Alive(self->controller) ? self->controller : Skarrow_ScreenController_get_Instance(nullptr);
    if (own && !self->watchingPopups)
    {
        // The flag stays down without a controller, so a later notice with the shop's name tries
        // again.
        if (!Alive(controller))
            return;
        // Made once and kept, because removal needs the delegate that was added.
        if (self->popupHandler == nullptr)
            self->popupHandler =
                SkarrowScreenHandlers::NewTextAction(QORV_CLASS("System.Action<System.String>"),
                                                     QORV_METHOD("System.Action<System.String>::.ctor"), self,
                                                     QORV_METHOD("Skarrow.ShopScreen::OnPopupClosed"));
        Skarrow_ScreenController_add_PopupClosed(controller, self->popupHandler, nullptr);
        self->watchingPopups = true;
    }
    else if (!own && self->watchingPopups)
    {
        if (Alive(controller) && self->popupHandler != nullptr)
            Skarrow_ScreenController_remove_PopupClosed(controller, self->popupHandler, nullptr);
        // Moving to another screen ends the effect of a closed reward popup, so the next Show may
        // scroll again.
        self->rewardPopupClosed = false;
        self->watchingPopups = false;
    }
}

// With this flag up, Show leaves the clipping position alone and tells the entry scroll to skip,
// so the list stays where it was when the popup closes.
extern "C" void Skarrow_ShopScreen_OnPopupClosed(Shop* self, QorvString* name, const QorvMethod*)
{
    if (Alive(self) && SkarrowShopScreen::Utf8(name) == SkarrowScreenTexts::kRewardPopupName)
        self->rewardPopupClosed = true;
}

// Takes down the rows of completed missions but does not lay out the table; the callers do that.
extern "C" void Skarrow_ShopScreen_RemoveCompletedMissionRows(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_RemoveCompletedMissionRows);
    using namespace SkarrowShopScreen;
    for (int32_t slot = 0; slot < 3 && Alive(self); ++slot)
    {
        VexelEngine_GameObject_t* row = RowSlot(self, slot);
        if (!Alive(row) || !MissionCompleted(slot))
            continue;
        // Emptied before the calls below, which can run other code; OnMissionSetChanged takes an
        // empty slot as free for a new row.
        RowSlot(self, slot) = nullptr;
        // Must happen while the row is alive: ComponentOn returns null for a destroyed object, and
        // the entry would then stay in rows.
        RemoveRow(self->rows, ComponentOn<Skarrow_ShopItemRow_t>(row, QORV_CLASS("Skarrow.ShopItemRow")));
        // Deactivated first, so the row is out of sight even if destruction takes effect later.
        // Deactivation can run scripts, hence the test before Destroy.
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(row, false, nullptr);
        if (Alive(row))
            Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(row), nullptr);
    }
}

// The message text is not needed, as the slots are checked afresh.
extern "C" void Skarrow_ShopScreen_OnMissionCompleted(Shop* self, QorvString*, const QorvMethod*)
{
    if (!Alive(self))
        return;
    Skarrow_ShopScreen_RemoveCompletedMissionRows(self, nullptr);
    if (Alive(self))
        SkarrowShopScreen::RepositionTable(self);
}

// Clears completed rows first, then fills the empty slots whose mission is open. rowCounter is
// left alone, because BuildList has already fixed the slot names.
extern "C" void Skarrow_ShopScreen_OnMissionSetChanged(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_OnMissionSetChanged);
    using namespace SkarrowShopScreen;
    if (!Alive(self))
        return;
    Skarrow_ShopScreen_RemoveCompletedMissionRows(self, nullptr);
    for (int32_t slot = 0; slot < 3 && Alive(self); ++slot)
    {
        // A slot whose row still stands keeps it.
        if (Alive(RowSlot(self, slot)) || MissionCompleted(slot) || !Alive(self->table) ||
            !Alive(self->consumableRowPrefab))
            continue;
        VexelEngine_GameObject_t* made =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
                SkarrowUI::GameObjectOf(self->table), self->consumableRowPrefab, nullptr);
        // Ends the whole pass, not just this slot.
        if (!Alive(self) || !Alive(made))
            return;
        // Named before the set-up, so SetupConsumable already sees the reserved name. A row made
        // for a slot named Row010 takes that same place in the name order.
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                            NameSlot(self, slot), nullptr);
        if (auto* row = ComponentOn<Skarrow_ShopItemRow_t>(made, QORV_CLASS("Skarrow.ShopItemRow")))
        {
            Skarrow_ShopItemRow_SetupConsumable(row, IntAt(self->missionSkipItems, slot),
                                                ScrollPanel(self, QORV_CLASS("Skarrow.UIPanel")), nullptr);
            if (!Alive(self) || !Alive(made))
                return;
            if (Alive(row))
                RowListOps::Add(NullCheck(self->rows), row);
        }
        PrepareRow(self, made, NameSlot(self, slot), QORV_CLASS("Skarrow.UIDragScrollView"));
        // Recorded once the set-up has left the row alive; from here on later passes treat the
        // slot as filled.
        RowSlot(self, slot) = made;
        if (auto* sticky = ComponentOn<Skarrow_SectionHeader_t>(made, QORV_CLASS("Skarrow.SectionHeader")))
        {
            sticky->owner = self;
            sticky->index = slot + 4;
        }
    }
    // A screen that is not active keeps its new rows but gets no header offsets or layout request
    // now.
    if (!Alive(self) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr))
        return;
    Skarrow_ShopScreen_ApplyHeaderOffsets(self, nullptr);
    if (Alive(self))
        RepositionTable(self);
}

// --- the social row ---------------------------------------------------------------------------------

extern "C" void Skarrow_ShopScreen_ConnectSocial(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_ConnectSocial);
    NullCheck(self);
    // The flow is made at the first attempt and reused, with callbacks that lead to
    // OnSocialConnected and OnSocialFailed.
    if (self->loginFlow == nullptr)
    {
        auto* flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(QORV_CLASS("Skarrow.SocialLoginFlow"));
        Skarrow_SocialLoginFlow_ctor(
            flow,
            SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("Skarrow.ShopScreen::OnSocialConnected")),
            SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("Skarrow.ShopScreen::OnSocialFailed")),
            nullptr, nullptr);
        self->loginFlow = flow;
    }
    // Raised before the call, because the flow may answer within it and both callbacks lower the
    // flag. Afterwards the flow's own state decides.
    self->socialLoginPending = true;
    Skarrow_SocialLoginFlow_ConnectSocial(self->loginFlow, nullptr);
    if (Alive(self) && self->loginFlow != nullptr)
        self->socialLoginPending = Skarrow_SocialLoginFlow_get_IsPending(self->loginFlow, nullptr);
}

// The flag is lowered whatever the outcome. Without a flow, that is all that happens.
extern "C" void Skarrow_ShopScreen_OnSocialLoginResult(Shop* self, bool success, const QorvMethod*)
{
    NullCheck(self);
    if (self->loginFlow != nullptr)
        Skarrow_SocialLoginFlow_OnSocialLoginResult(self->loginFlow, success, nullptr);
    if (Alive(self))
        self->socialLoginPending = false;
}

// Cancelling takes the same path as a failed login.
extern "C" void Skarrow_ShopScreen_CancelSocialLogin(Shop* self, const QorvMethod*)
{
    Skarrow_ShopScreen_OnSocialLoginResult(self, false, nullptr);
}

// The pending flag is read back from the flow, since offering a retry may change it; without a
// flow it stays as it was.
extern "C" void Skarrow_ShopScreen_OfferSocialRetry(Shop* self, bool loggedIn, const QorvMethod*)
{
    NullCheck(self);
    if (self->loginFlow != nullptr)
        Skarrow_SocialLoginFlow_OfferSocialRetry(self->loginFlow, loggedIn, nullptr);
    if (Alive(self) && self->loginFlow != nullptr)
        self->socialLoginPending = Skarrow_SocialLoginFlow_get_IsPending(self->loginFlow, nullptr);
}

// The row has served its purpose once the account is connected. Clearing the field leaves no
// reference to the destroyed object.
extern "C" void Skarrow_ShopScreen_OnSocialConnected(Shop* self, const QorvMethod*)
{
    if (!Alive(self))
        return;
    if (Alive(self->socialRow))
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->socialRow), nullptr);
    self->socialRow = nullptr;
    self->socialLoginPending = false;
}

// The row is kept and its button shown again, so the player can retry. ComponentOn copes with a
// row that was never built.
extern "C" void Skarrow_ShopScreen_OnSocialFailed(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_OnSocialFailed);
    if (!Alive(self))
        return;
    self->socialLoginPending = false;
    if (auto* panel = SkarrowShopScreen::ComponentOn<Skarrow_SocialRewardPanel_t>(
            self->socialRow, QORV_CLASS("Skarrow.SocialRewardPanel")))
        Skarrow_SocialRewardPanel_ShowButtonOn(panel, nullptr);
}

// --- messages ----------------------------------------------------------------------------------------

extern "C" void Skarrow_ShopScreen_OnEnable(Shop* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopScreen_OnEnable);
    NullCheck(self);
    // A handler already in place means the subscription stands; a second one would call
    // OnListMoved twice for each movement.
    if (!Alive(self->listPanel) || self->clipHandler != nullptr)
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_UIPanel_OnClippingMoved_t>(QORV_CLASS("Skarrow.UIPanel.OnClippingMoved"));
    Skarrow_UIPanel_OnClippingMoved_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ShopScreen::OnListMoved")), nullptr);
    self->clipHandler = handler;
    // The starting point is taken before subscribing, so movement while the screen was disabled is
    // not counted as a shift.
    self->lastClipY = Skarrow_UIPanel_get_clipOffset(self->listPanel, nullptr).y;
    SkarrowEvents::Add(self->listPanel->onClipMove, handler);
}

// The handler is dropped even when the panel is gone, because OnEnable subscribes only while
// clipHandler is null.
extern "C" void Skarrow_ShopScreen_OnDisable(Shop* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->clipHandler != nullptr && Alive(self->listPanel))
        SkarrowEvents::Remove(self->listPanel->onClipMove, self->clipHandler);
    self->clipHandler = nullptr;
}

// Undoes the subscriptions made in Setup, Start and OnScreenChanged; the clip subscription is left
// to OnDisable. Any left behind would keep a reference to this screen and go on calling it.
extern "C" void Skarrow_ShopScreen_OnDestroy(Shop* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->followedMissions != nullptr && self->missionHandler != nullptr)
        SkarrowEvents::Remove(self->followedMissions->missionCompleted, self->missionHandler);
    if (self->followedProfile != nullptr && self->missionSetHandler != nullptr)
        SkarrowEvents::Remove(self->followedProfile->MissionSetChanged, self->missionSetHandler);
    if (self->screenHandler != nullptr)
        Skarrow_ScreenController_remove_ScreenChanged(self->screenHandler, nullptr);
    // popupHandler outlives its subscription, so watchingPopups has to say whether there is
    // anything to remove.
    if (self->watchingPopups && Alive(self->controller) && self->popupHandler != nullptr)
        Skarrow_ScreenController_remove_PopupClosed(self->controller, self->popupHandler, nullptr);
    self->followedMissions = nullptr;
    self->followedProfile = nullptr;
    self->missionHandler = nullptr;
    self->missionSetHandler = nullptr;
    self->screenHandler = nullptr;
    self->watchingPopups = false;
}

// --- routines ----------------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ShopEntryScrollRoutine_get_Current(Skarrow_ShopEntryScrollRoutine_t*,
                                                                  const QorvMethod*)
{
    return nullptr;
}

// A small state machine: states 0 and 1 each yield once, the third call does the work, and later
// calls return false at once.
extern "C" bool Skarrow_ShopEntryScrollRoutine_MoveNext(Skarrow_ShopEntryScrollRoutine_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopEntryScrollRoutine_MoveNext);
    using namespace SkarrowShopScreen;
    NullCheck(self);
    if (self->state < 0)
        return false;
    if (self->state < 2)
    {
        ++self->state;
        return true;
    }
    // Marked as finished before the work, so none of the early returns below leaves the routine
    // open to a second run.
    self->state = -1;
    Shop* owner = self->owner;
    if (!Alive(owner))
        return false;
    if (Skarrow_ShopScreen_IsEventRowActive(owner, nullptr) && !self->skip)
    {
        float shift =
            Skarrow_ShopNeighbours_Statics(QORV_CLASS("Skarrow.ShopNeighbours"))->ShopVariant == kPromoVariant
                ? kVariantScroll
                : kPlainScroll;
        if (!Skarrow_PlayerProfile_get_SignInCoinsGranted(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
            shift += kSocialScroll;
        if (Alive(owner->scrollView))
        {
            VexelEngine_Transform_t* t = SkarrowUI::TransformOf(owner->scrollView);
            // The transform goes up by shift and the clip offset down by the same amount, so the
            // content moves while the clip window stays in place. With 150, a local y of 0 becomes
            // 150 and a clip y of 0 becomes -150.
            Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
            at.y += shift;
            VexelEngine_Transform_set_localPosition(t, at, nullptr);
            if (Skarrow_UIPanel_t* panel = ScrollPanel(owner, QORV_CLASS("Skarrow.UIPanel")))
            {
                Vector2f clip = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
                clip.y -= shift;
                Skarrow_UIPanel_set_clipOffset(panel, clip, nullptr);
                if (!Alive(owner))
                    return false;
                // Takes the new offset as the starting point, so that the next OnListMoved does
                // not count this jump as scrolling.
                if (panel == owner->listPanel)
                    owner->lastClipY = clip.y;
            }
        }
        if (Alive(owner->table))
            Skarrow_UITable_Reposition(owner->table, nullptr);
        if (!Alive(owner))
            return false;
        // From here on OnListMoved adds movement to scrollShift, so this waits until the scroll
        // and the new layout are done.
        owner->layoutReady = true;
    }
    // Nothing was scrolled in this case, so the headers are placed from the scrollShift and
    // listTop already held.
    if (self->skip)
        Skarrow_ShopScreen_ApplyHeaderOffsets(owner, nullptr);
    return false;
}

// As with C# iterators, a routine cannot be rewound; EntryScroll makes a new one instead.
extern "C" void Skarrow_ShopEntryScrollRoutine_Reset(Skarrow_ShopEntryScrollRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// After this, MoveNext returns false without touching the owner.
extern "C" void Skarrow_ShopEntryScrollRoutine_Dispose(Skarrow_ShopEntryScrollRoutine_t* self,
                                                       const QorvMethod*)
{
    NullCheck(self)->state = -1;
}

extern "C" QorvObject* Skarrow_ShopListTopRoutine_get_Current(Skarrow_ShopListTopRoutine_t*,
                                                              const QorvMethod*)
{
    return nullptr;
}

// Yields as many times as frames says, then takes the scroll view's local y as listTop and places
// the headers with it.
extern "C" bool Skarrow_ShopListTopRoutine_MoveNext(Skarrow_ShopListTopRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0)
        return false;
    if (self->state < self->frames)
    {
        ++self->state;
        return true;
    }
    self->state = -1;
    Shop* owner = self->owner;
    if (!Alive(owner))
        return false;
    // Without a scroll view, listTop keeps its earlier value and the offsets are still applied.
    if (Alive(owner->scrollView))
        owner->listTop =
            VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(owner->scrollView), nullptr).y;
    Skarrow_ShopScreen_ApplyHeaderOffsets(owner, nullptr);
    return false;
}

extern "C" void Skarrow_ShopListTopRoutine_Reset(Skarrow_ShopListTopRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Ends the routine early; a measurement not yet made is then left out.
extern "C" void Skarrow_ShopListTopRoutine_Dispose(Skarrow_ShopListTopRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->state = -1;
}
