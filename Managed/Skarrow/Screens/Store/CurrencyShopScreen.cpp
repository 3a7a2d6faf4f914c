// Skarrow.CurrencyShopScreen (CurrencyShopScreen.decl).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CurrencyShopScreen.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/FirstCountryGroup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/NoticeBubble.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/CurrencyShopScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowCurrencyShop
{
using ShopT = Skarrow_CurrencyShopScreen_t;
using ShopProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ShopProductOps = qorv::corlib::DictionaryOps<ShopProductMap, QorvString*, Skarrow_StoreProduct_t*>;

// Ids looked up through Skarrow_Strings_Get, the first for the header above the packs and the
// second for the one above the earn rows.
constexpr int32_t kShopHeaderTextId = 117;
constexpr int32_t kShopEarnHeaderTextId = 118;
constexpr float kShopHeaderShift = -142.0f;
constexpr float kShopEarnHeaderShift = -150.0f;
constexpr int32_t kShopIPhonePlatform = 8;
constexpr int32_t kShopAndroidPlatform = 11;
// These three are compared with the kind of an earn entry. The kinds of store products further
// down are a separate set, so equal numbers in the two would not mean the same thing.
constexpr int32_t kShopVideoKind = 8;
constexpr int32_t kShopSignInKind = 9;
constexpr int32_t kShopSocialKind = 10;
constexpr int32_t kShopCoinsKind = 5;
// Compared with a store product's kind in PackEntry, not with an earn entry's.
constexpr int32_t kShopKeysKind = 6;
// The headers' colour.
const ColorRGBAf kShopHeaderColour(0.0f, 74.0f / 255.0f, 128.0f / 255.0f, 1.0f);

int32_t ShopPlatform()
{
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr));
}

// The number is padded to three digits, so 7 gives "ShopRow007" and the names sort as text in row
// order up to 999. The longest int32_t takes 11 characters, which with the prefix and the
// terminator is 19 of the 32 bytes.
QorvString* ShopRowName(int32_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "ShopRow%03d", n);
    return qorv::codegen::NewString(name);
}

// The text with its first "{0}" replaced by the amount.
QorvString* ShopWithAmount(QorvString* text, int32_t amount)
{
    // A null text stays null, so a missing string does not stop the row from being made.
    if (text == nullptr)
        return nullptr;
    std::u16string out(qorv::codegen::StringView(text));
    const std::u16string placeholder = u"{0}";
    // Only the first match is replaced: "Get {0} or {0}" with 20 becomes "Get 20 or {0}". A text
    // without the placeholder comes back as an equal new string.
    if (const size_t at = out.find(placeholder); at != std::u16string::npos)
    {
        const std::string digits = std::to_string(amount);
        // Decimal digits and a minus sign are ASCII, so widening them one by one gives valid
        // UTF-16.
        out.replace(at, placeholder.size(), std::u16string(digits.begin(), digits.end()));
    }
    return qorv::vm::String::NewUtf16(out.data(), int32_t(out.size()));
}

// Null once the table is gone. Rebuild then has no old rows to clear, and ShopAddRow makes no new
// ones.
VexelEngine_GameObject_t* ShopTableObject(ShopT* self)
{
    return Alive(self->rowTable) ? SkarrowUI::GameObjectOf(self->rowTable) : nullptr;
}

// T has to be the struct that belongs to klass: the lookup goes by klass alone and the cast to T
// is unchecked. Null covers a dead object, no such component and a component already destroyed, so
// callers need a single test.
template <class T> T* ShopComponentOn(VexelEngine_GameObject_t* object, QorvClass* klass)
{
    if (!Alive(object))
        return nullptr;
    auto* found = reinterpret_cast<T*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(object, SkarrowUI::TypeOf(klass), nullptr));
    return Alive(found) ? found : nullptr;
}

// The row made from the prefab under the table and named with n; null when it could not be made
// or the screen went.
VexelEngine_GameObject_t* ShopAddRow(ShopT* self, VexelEngine_GameObject_t* prefab, int32_t n)
{
    VexelEngine_GameObject_t* parent = ShopTableObject(self);
    if (parent == nullptr || !Alive(prefab))
        return nullptr;
    VexelEngine_GameObject_t* row = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    // Adding the child can run scripts on the new row, and these may close the screen or destroy
    // the row, so both are tested before either is touched.
    if (!Alive(self) || !Alive(row))
        return nullptr;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), ShopRowName(n), nullptr);
    // Counts the rows really made. It can fall behind n, because Rebuild uses up a number for a
    // header or pack row that could not be made.
    self->rowCount += 1;
    return row;
}

// The row's depth component gets the screen's row depth.
void ShopSetDepth(ShopT* self, VexelEngine_GameObject_t* row, QorvClass* widgetClass)
{
    // A row without the component, or a null row, is left as it is.
    if (auto* widget = ShopComponentOn<Skarrow_UIWidget_t>(row, widgetClass))
        Skarrow_UIWidget_set_depth(widget, self->rowDepth, nullptr);
}

void ShopAddCollider(VexelEngine_GameObject_t* row)
{
    if (Alive(row))
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(row, nullptr);
}

// A header row with the text and marker shift; false when the screen went.
bool ShopAddHeader(ShopT* self, int32_t n, int32_t textId, float shift, QorvClass* headerClass, QorvClass* widgetClass)
{
    // The row may be null while the screen lives, for example without a prefab. The steps below
    // then do nothing and the result is still true, so Rebuild goes on with the other rows.
    VexelEngine_GameObject_t* row = ShopAddRow(self, self->headerPrefab, n);
    if (!Alive(self))
        return false;
    if (auto* header = ShopComponentOn<Skarrow_SectionHeader_t>(row, headerClass))
        Skarrow_SectionHeader_Show(header, Skarrow_Strings_Get(textId, nullptr), kShopHeaderColour, shift, nullptr);
    // Show runs code on the row, so the screen is tested again before rowDepth is read from it.
    if (!Alive(self))
        return false;
    ShopSetDepth(self, row, widgetClass);
    return true;
}

// The first index of an entry of the kind; -1 without one.
int32_t ShopFirstOfKind(int32_t kind)
{
    const int32_t count = Skarrow_EarnEntries_get_Count(nullptr);
    // The lowest index wins. The -1 for no match can go straight to AddEarnRow, which refuses
    // negative indexes and adds nothing.
    for (int32_t i = 0; i < count; ++i)
        if (Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(i, nullptr); entry != nullptr && entry->kind == kind)
            return i;
    return -1;
}

} // namespace SkarrowCurrencyShop

using namespace SkarrowCurrencyShop;

extern "C" void Skarrow_CurrencyShopScreen_ctor(ShopT* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_Setup(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_Setup);
    // The base set-up comes first and may end the screen, hence the test before the rows are
    // built.
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_CurrencyShopScreen_Rebuild(self, nullptr);
    if (!Alive(self))
        return;
    // On tall screens the table's parent moves to local height 0. Only y changes; x and z are read
    // and written back as they were.
    if (Skarrow_UIScreen_IsTallScreen(nullptr) && Alive(self->rowTable))
    {
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(self->rowTable), nullptr);
        if (Alive(parent))
        {
            Vector3f at = VexelEngine_Transform_get_localPosition(parent, nullptr);
            at.y = 0.0f;
            VexelEngine_Transform_set_localPosition(parent, at, nullptr);
        }
    }
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self),
                                    reinterpret_cast<VexelEngine_Component_t*>(self->currencyBarTarget), false, true,
                                    true, 0.0f, 0.0f, 0.0f, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_Show(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->navBar))
        Skarrow_NavigationBar_RefreshForTopScreen(self->navBar, nullptr);
    // The rows are rebuilt on each Show whether or not rebuildPending is set, so a screen shown
    // again reflects the current packs and entries.
    if (Alive(self))
        Skarrow_CurrencyShopScreen_Rebuild(self, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_ShowAgain(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_ShowAgain);
    // Goes through the virtual slot, so a class that overrides Show gets its own version run,
    // which a direct call to the function above would not do.
    qorv::codegen::CallVirtual<void>(NullCheck(self), Skarrow_UIScreen_Show_Slot);
}

extern "C" void Skarrow_CurrencyShopScreen_Update(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_Update);
    // Notice and login callbacks only raise this flag, and the rows are rebuilt here on a later
    // update. Several changes between two updates therefore cost one rebuild. The flag is static
    // and so shared by every instance of the screen.
    if (Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"))->rebuildPending)
        Skarrow_CurrencyShopScreen_Rebuild(NullCheck(self), nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_OnEnable(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_OnEnable);
    NullCheck(self);
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    if (manager == nullptr)
        return;
    // Both handlers are made together and once per screen, so a test of the first covers the
    // second. They are kept in fields so that OnDisable can take off the same objects that were
    // added here.
    if (self->changedHandler == nullptr)
    {
        self->changedHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CurrencyShopScreen::OnNoticesChanged"));
        self->openedHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
            QORV_METHOD("Skarrow.CurrencyShopScreen::OnNoticeOpened"));
    }
    // Taken off first, so that an enable without a disable between subscribes once.
    Skarrow_NoticeManager_remove_Changed(manager, self->changedHandler, nullptr);
    Skarrow_NoticeManager_add_Changed(manager, self->changedHandler, nullptr);
    Skarrow_NoticeManager_remove_Opened(manager, self->openedHandler, nullptr);
    Skarrow_NoticeManager_add_Opened(manager, self->openedHandler, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_OnDisable(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_OnDisable);
    NullCheck(self);
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    // A null handler means OnEnable has not subscribed this screen yet, so there is nothing to
    // take off.
    if (manager == nullptr || self->changedHandler == nullptr)
        return;
    Skarrow_NoticeManager_remove_Changed(manager, self->changedHandler, nullptr);
    Skarrow_NoticeManager_remove_Opened(manager, self->openedHandler, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_OnNoticesChanged(ShopT*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_OnNoticesChanged);
    // Does not rebuild at once: the event may come while rows are being set up, and a rebuild
    // would then destroy the rows in use.
    Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"))->rebuildPending = true;
}

extern "C" void Skarrow_CurrencyShopScreen_OnNoticeOpened(ShopT* self, QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_OnNoticeOpened);
    NullCheck(self);
    // Subscribed only while enabled (OnEnable, OnDisable).
    if (key == nullptr || !Alive(self))
        return;
    // The event reports any notice that was opened. Only keys that are the id of a shop pack start
    // a purchase; the rest are ignored here.
    if (!ShopProductOps::ContainsKey(Skarrow_StoreManager_GetShopPacks(nullptr), key))
        return;
    if (Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr))
        Skarrow_StoreManager_BuyProduct_String(store, key, nullptr);
}

// Gives the notice entry that a pack's bubble is set up from. The entry is stored in the notice
// table under the product id, so the first rebuild creates it and later ones find it. An entry
// found there is returned unchanged, without copying price or title from the product again.
extern "C" Skarrow_NoticeEntry_t* Skarrow_CurrencyShopScreen_PackEntry(QorvString* productId, Skarrow_StoreProduct_t* product,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_PackEntry);
    if (Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(productId, nullptr))
        return record;
    const int32_t kind = product != nullptr ? product->kind : 0;
    auto* entry = qorv::codegen::New<Skarrow_NoticeEntry_t>(QORV_CLASS("Skarrow.NoticeEntry"));
    // Product kind 6 gives 6 and every other kind gives 5. A null product counts as kind 0, so it
    // gets 5 with amount 0, and header, title and icon are not set below.
    Skarrow_NoticeEntry_ctor_String_Int32_Int32(entry, productId, kind == kShopKeysKind ? 6 : 5,
                                                product != nullptr ? product->amount : 0, nullptr);
    entry->kind = 1;
    // The pack's bubble shows its plain variant: the caption of the amount and no stacking.
    entry->stage = 0;
    if (product != nullptr)
    {
        entry->header = Skarrow_StoreProduct_get_PriceText(product, nullptr);
        entry->title = product->title;
        entry->icon = product->artKey;
    }
    // Added only after the fields are filled, so a lookup in the table cannot return a half-filled
    // entry.
    Skarrow_NoticeTable_Add(entry, nullptr);
    return entry;
}

// Throws away all rows and builds them again in order: header, packs, the "more" row, then the
// earn section. Nearly every step can run scripts that end the screen, so self is tested after
// each and the rebuild stops if it is gone. With three packs the numbers are 0 for the header, 1
// to 3 for the packs, 4 for the "more" row, 5 for the earn header and 6 for the first earn row.
extern "C" void Skarrow_CurrencyShopScreen_Rebuild(ShopT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_Rebuild);
    NullCheck(self);
    // Counted at the start, so a rebuild that stops half way is included.
    ++self->rebuilds;
    self->rowCount = 0;
    self->lastRow = nullptr;
    // The old rows go, last first, so that a script a row's disabling runs cannot shift the rest.
    if (VexelEngine_GameObject_t* table = ShopTableObject(self))
    {
        VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(table, nullptr);
        for (int32_t i = VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) - 1; i >= 0; --i)
        {
            if (!Alive(self) || !Alive(transform))
                return;
            // Scripts may have removed more than one child. If five rows shrink to two after index
            // 4, indexes 3 and 2 are skipped and the loop resumes at 1.
            if (i >= VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr))
                continue;
            VexelEngine_GameObject_t* child =
                SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr));
            // Switched off before the destroy, so the old row is already inactive when the new
            // ones are laid out, even if the destroy takes effect later.
            Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(child, false, nullptr);
            Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(child), nullptr);
        }
    }
    if (!Alive(self))
        return;
    int32_t n = 0;
    if (!ShopAddHeader(self, n++, kShopHeaderTextId, kShopHeaderShift, QORV_CLASS("Skarrow.SectionHeader"), QORV_CLASS("Skarrow.UIWidget")))
        return;
    // The packs, read into a list first: a row's set-up may run scripts that change the store.
    ShopProductMap* packs = Skarrow_StoreManager_GetShopPacks(nullptr);
    std::vector<std::pair<QorvString*, Skarrow_StoreProduct_t*>> listed;
    ShopProductOps::ForEach(packs, [&](QorvString* id, Skarrow_StoreProduct_t* product)
                            { listed.emplace_back(id, product); });
    for (const auto& [id, product] : listed)
    {
        VexelEngine_GameObject_t* row = ShopAddRow(self, self->packRowPrefab, n++);
        if (!Alive(self))
            return;
        // The screen is alive, so only this row failed; the remaining packs are still tried. Its
        // number stays unused.
        if (row == nullptr)
            continue;
        self->lastRow = row;
        // PackEntry runs only when the row has a bubble, so a prefab without one adds nothing to
        // the notice table.
        if (auto* bubble = ShopComponentOn<Skarrow_NoticeBubble_t>(row, QORV_CLASS("Skarrow.NoticeBubble")))
            Skarrow_NoticeBubble_Setup(bubble, Skarrow_CurrencyShopScreen_PackEntry(id, product, nullptr), nullptr);
        if (!Alive(self))
            return;
        ShopSetDepth(self, row, QORV_CLASS("Skarrow.UIWidget"));
        ShopAddCollider(row);
        if (!Alive(self))
            return;
    }
    VexelEngine_GameObject_t* more = ShopAddRow(self, self->moreRowPrefab, n++);
    if (!Alive(self))
        return;
    ShopSetDepth(self, more, QORV_CLASS("Skarrow.UIWidget"));
    ShopAddCollider(more);
    if (!Alive(self))
        return;
    if (self->showEarnSection && Skarrow_EarnEntries_CountAvailable(nullptr) >= 1)
    {
        const bool restricted = Skarrow_AgeRestriction_get_IsRestricted(nullptr);
        // A restricted player gets the section only where videos count as available, and then only
        // the video row. Other players get the section on any platform, and AddEarnRow leaves the
        // video row out where it does not apply.
        if (!restricted || Skarrow_CurrencyShopScreen_IsVideoPlatform(nullptr))
        {
            if (!ShopAddHeader(self, n++, kShopEarnHeaderTextId, kShopEarnHeaderShift, QORV_CLASS("Skarrow.SectionHeader"),
                               QORV_CLASS("Skarrow.UIWidget")))
                return;
            n = Skarrow_CurrencyShopScreen_AddEarnRow(self, ShopFirstOfKind(kShopVideoKind), n, nullptr);
            if (!Alive(self))
                return;
        }
        if (!restricted)
        {
            n = Skarrow_CurrencyShopScreen_AddEarnRow(self, ShopFirstOfKind(kShopSocialKind), n, nullptr);
            if (!Alive(self))
                return;
            // The count is read again on each pass, since setting up a row may change the entries.
            for (int32_t i = 0; i < Skarrow_EarnEntries_get_Count(nullptr); ++i)
            {
                Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(i, nullptr);
                // The video and social rows were added above, ahead of the rest, and sign-in
                // entries get no row on this screen. Entries of kinds 7, 10, 9, 8 and 5 thus
                // appear as 8, 10, 7, 5 when all are available. Only the first video and the first
                // social entry are shown.
                if (entry == nullptr || entry->kind == kShopVideoKind || entry->kind == kShopSignInKind ||
                    entry->kind == kShopSocialKind)
                    continue;
                n = Skarrow_CurrencyShopScreen_AddEarnRow(self, i, n, nullptr);
                if (!Alive(self))
                    return;
            }
        }
    }
    // Laid out once, after the last row is in place.
    if (Alive(self->rowTable))
        qorv::codegen::CallVirtual<void>(self->rowTable, Skarrow_UITable_Reposition_Slot);
    if (!Alive(self))
        return;
    auto* statics = Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"));
    // Cleared only when the rebuild is complete. One that stopped early leaves the flag set, and
    // as it is static the next screen to update picks it up.
    statics->rebuildPending = false;
    // Remembers the group these rows were built under, which MarkRebuildIfFirstGroup reads later.
    statics->firstGroupAtRebuild = Skarrow_FirstCountryGroup_IsFirstGroup(nullptr);
}

// Adds the row for one earn entry and returns the number for the next row: n when no row was made,
// n + 1 when one was. Skipped entries therefore leave no gap in the names, and the caller must
// carry on with the returned value.
extern "C" int32_t Skarrow_CurrencyShopScreen_AddEarnRow(ShopT* self, int32_t index, int32_t n, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_AddEarnRow);
    NullCheck(self);
    // The range is tested first, so availability is only asked for an index that exists.
    if (index < 0 || index >= Skarrow_EarnEntries_get_Count(nullptr) || !Skarrow_EarnEntries_IsAvailable(index, nullptr))
        return n;
    Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(index, nullptr);
    if (entry == nullptr)
        return n;
    const int32_t kind = entry->kind;
    const int32_t amount = Skarrow_EarnEntries_GetAmount(entry, nullptr);
    VexelEngine_GameObject_t* prefab = nullptr;
    QorvString* description = nullptr;
    if (kind == kShopSocialKind)
    {
        if (!Skarrow_EarnEntries_IsSecondSocialServiceAvailable(nullptr))
            return n;
        prefab = self->socialRowPrefab;
        // The social text is used as it stands, with no amount put in.
        description = Skarrow_Strings_Get(entry->descriptionId, nullptr);
    }
    else if (kind == kShopVideoKind)
    {
        if (!Skarrow_CurrencyShopScreen_IsVideoPlatform(nullptr))
            return n;
        prefab = self->videoRowPrefab;
        // With an amount of 5, a text "Watch for {0}" reads "Watch for 5".
        description = ShopWithAmount(Skarrow_Strings_Get(entry->descriptionId, nullptr), amount);
    }
    else
    {
        prefab = self->entryRowPrefab;
        // iPhone has its own description id for these entries; every other platform uses the
        // common one.
        const int32_t id = ShopPlatform() == kShopIPhonePlatform ? entry->iosDescriptionId : entry->descriptionId;
        description = ShopWithAmount(Skarrow_Strings_Get(id, nullptr), amount);
    }
    QorvString* title = Skarrow_Strings_Get(entry->titleId, nullptr);
    VexelEngine_GameObject_t* row = ShopAddRow(self, prefab, n);
    if (!Alive(self) || row == nullptr)
        return n;
    self->lastRow = row;
    if (auto* view = ShopComponentOn<Skarrow_EarnEntryRow_t>(row, QORV_CLASS("Skarrow.EarnEntryRow")))
    {
        // Social rows pass no icon and amount 0. Social and video rows pass the screen's row
        // depth, the others a fixed 1; ShopSetDepth below then sets the row's own widget to the
        // screen's depth for all three.
        if (kind == kShopSocialKind)
            Skarrow_EarnEntryRow_Init(view, index, title, description, nullptr, 0, self->rowDepth, nullptr, nullptr);
        else if (kind == kShopVideoKind)
            Skarrow_EarnEntryRow_Init(view, index, title, description, entry->icon, amount, self->rowDepth, nullptr,
                                      nullptr);
        else
            Skarrow_EarnEntryRow_Init(view, index, title, description, entry->icon, amount, 1, nullptr, nullptr);
        // The row exists even though the screen went, so its number counts as used.
        if (!Alive(self))
            return n + 1;
        // Only video and social rows have the extra behaviour turned off. The view is tested again
        // because Init may have destroyed it.
        if ((kind == kShopVideoKind || kind == kShopSocialKind) && Alive(view) && Alive(view->extraBehaviour))
            VexelEngine_Behaviour_set_enabled_Wrapper(view->extraBehaviour, false, nullptr);
    }
    if (!Alive(self))
        return n + 1;
    ShopSetDepth(self, row, QORV_CLASS("Skarrow.UIWidget"));
    ShopAddCollider(row);
    return n + 1;
}

extern "C" bool Skarrow_CurrencyShopScreen_IsVideoPlatform(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_IsVideoPlatform);
    const int32_t platform = ShopPlatform();
    // The debug flag makes other platforms count too, which opens both the video row and the earn
    // section of a restricted player.
    return platform == kShopAndroidPlatform || platform == kShopIPhonePlatform ||
           Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds;
}

// Asks for a rebuild only if the last finished one ran in the first country group. Before any
// rebuild, or after ResetStatics, it does nothing.
extern "C" void Skarrow_CurrencyShopScreen_MarkRebuildIfFirstGroup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_MarkRebuildIfFirstGroup);
    auto* statics = Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"));
    if (statics->firstGroupAtRebuild)
        statics->rebuildPending = true;
}

// Made on first use and then shared by all instances of the screen. The end callback has a null
// target because its method is static, so the flow does not keep any screen alive.
extern "C" Skarrow_SocialLoginFlow_t* Skarrow_CurrencyShopScreen_get_SocialFlow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_get_SocialFlow);
    auto* statics = Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"));
    if (statics->socialFlow == nullptr)
    {
        auto* flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(QORV_CLASS("Skarrow.SocialLoginFlow"));
        Skarrow_SocialLoginFlow_ctor(
            flow, nullptr, nullptr,
            SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), nullptr,
                                             QORV_METHOD("Skarrow.CurrencyShopScreen::OnSocialLoginEnded")),
            nullptr);
        statics->socialFlow = flow;
    }
    return statics->socialFlow;
}

extern "C" bool Skarrow_CurrencyShopScreen_get_IsSocialLoginPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_get_IsSocialLoginPending);
    // Reads the field directly instead of calling get_SocialFlow, so asking the question does not
    // create a flow. Without a flow no login is pending.
    Skarrow_SocialLoginFlow_t* flow = Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"))->socialFlow;
    return flow != nullptr && Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_ConnectSocial(const QorvMethod*)
{
    Skarrow_SocialLoginFlow_ConnectSocial(Skarrow_CurrencyShopScreen_get_SocialFlow(nullptr), nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_OnSocialLoginResult(bool success, const QorvMethod*)
{
    Skarrow_SocialLoginFlow_OnSocialLoginResult(Skarrow_CurrencyShopScreen_get_SocialFlow(nullptr), success, nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_CancelSocialLogin(const QorvMethod*)
{
    Skarrow_SocialLoginFlow_CancelSocialLogin(Skarrow_CurrencyShopScreen_get_SocialFlow(nullptr), nullptr);
}

extern "C" void Skarrow_CurrencyShopScreen_OnSocialLoginEnded(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_OnSocialLoginEnded);
    // A login can change which earn entries are available, so the rows are built again on the next
    // Update.
    Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"))->rebuildPending = true;
}

extern "C" void Skarrow_CurrencyShopScreen_ResetStatics(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyShopScreen_ResetStatics);
    auto* statics = Skarrow_CurrencyShopScreen_Statics(QORV_CLASS("Skarrow.CurrencyShopScreen"));
    // The pending login is cleared while the flow can still be reached; after the reference is
    // dropped, get_SocialFlow would make a new one.
    if (statics->socialFlow != nullptr)
        Skarrow_SocialLoginFlow_ClearPendingLogin(statics->socialFlow, nullptr);
    statics->socialFlow = nullptr;
    statics->rebuildPending = false;
    statics->firstGroupAtRebuild = false;
}
