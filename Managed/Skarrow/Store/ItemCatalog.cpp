// Skarrow.ItemCatalog and ItemCatalogEntry (ItemCatalog.decl): the item table, written once by the
// class constructor from the rows below, and the entry's title and price lookups.
#include <cstdint>
#include <initializer_list>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/ItemCatalog.usages.h"

namespace
{
using EntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_ItemCatalogEntry_t;
using EntryOps = qorv::corlib::DictionaryOps<EntryMap, int32_t, Skarrow_ItemCatalogEntry_t*>;

// The icon sprite names; a row names its icon by number (0: none).
constexpr const char* kIconNames[] = {"item_icon_magnet",     "item_icon_jetpack",  "item_icon_mystery",
                                      "item_icon_hoverboard", "item_icon_multiplier", "item_icon_boost",
                                      "item_icon_shield",     "item_icon_sneakers", "item_icon_doubler",
                                      "item_icon_key_pack",   "item_icon_score_a",  "item_icon_score_b",
                                      "item_icon_score_c",    "item_icon_event_a",  "item_icon_event_b",
                                      "item_icon_event_c"};
// The per-level values of the upgradable kinds: durations of kind 6 (A), prices of kinds 6, 7, 8,
// 10 and 24 (B), durations of kinds 7, 8, 10 and 24 (C).
constexpr std::initializer_list<float> kDurationsA = {5, 7, 9, 11, 13, 15, 17};
// Each price is twice the one before, from 250 up to 250 * 2^6 = 16000, so index 3 gives 2000. The
// list has seven values because the rows that use it set levelCount to 7; the two have to change
// together.
constexpr std::initializer_list<int32_t> kPricesB = {250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr std::initializer_list<float> kDurationsC = {10, 13, 16, 19, 22, 25, 30};

// The rows below fill these fields by position, so a field inserted in the middle shifts each
// value after it in every row.
struct Row
{
    int32_t kind, title, altTitle, description, detail, levelCount;
    // An initializer_list only points at its elements. That works here because kRows and the
    // shared lists have static storage; a Row built from a short-lived list would dangle.
    std::initializer_list<float> durations;
    float valueA, valueB;
    int32_t intA, intB, intC;
    // An empty list and {0} mean different things. Kinds 9 and 29 have no prices and GetPrice
    // gives -1 for them, while kinds 17, 26, 27 and 28 have one real price of 0.
    std::initializer_list<int32_t> prices;
    int32_t priceStep, icon, intD;
};

// In the order the table is filled.
const Row kRows[] = {
    {1, 249, 0, 250, 251, 0, {30}, 0, 0, 0, 0, 0, {300}, 0, 1, 0},
    {2, 252, 0, 253, 254, 0, {250}, 0, 0, 0, 0, 0, {400}, 0, 2, 0},
    {15, 255, 0, 256, 257, 0, {}, 0, 0, 0, 0, 0, {3000}, 0, 3, 0},
    {3, 259, 258, 260, 261, 0, {1000}, 0, 0, 0, 0, 0, {2000}, 0, 4, 0},
    {4, 262, 0, 0, 0, 0, {}, 0, 0, 18, 8000, 0, {500}, 0, 5, 0},
    {6, 263, 0, 264, 0, 7, kDurationsA, 0, 0, 14, 1000, 0, kPricesB, 0, 6, 0},
    {7, 265, 0, 266, 0, 7, kDurationsC, 0, 0, 26, 0, 0, kPricesB, 0, 7, 0},
    {8, 267, 0, 268, 0, 7, kDurationsC, 0, 0, 29, 0, 2, kPricesB, 0, 8, 0},
    {10, 269, 0, 270, 0, 7, kDurationsC, 0, 0, 29, 0, 0, kPricesB, 0, 9, 0},
    {17, 271, 0, 0, 0, 0, {}, 0, 0, 2, 1000, 0, {0}, 0, 10, 0},
    {11, 272, 0, 273, 0, 0, {}, 0, 0, 0, 0, 0, {1500}, 100, 11, 0},
    {12, 274, 0, 275, 0, 0, {}, 0, 0, 0, 0, 0, {1500}, 100, 12, 0},
    {13, 276, 0, 277, 0, 0, {}, 0, 0, 0, 0, 0, {1500}, 100, 13, 0},
    {9, 0, 0, 0, 0, 0, {}, 0, 0, 1500000000, 0, 0, {}, 0, 0, 0},
    {29, 0, 0, 0, 0, 0, {}, 0, 0, 25, 0, 0, {}, 0, 0, 0},
    {19, 259, 258, 260, 261, 0, {1000}, 1000, 140, 0, 0, 0, {2000}, 0, 4, 0},
    {20, 259, 258, 260, 261, 0, {1000}, 1000, 200, 0, 0, 0, {2000}, 0, 4, 0},
    {21, 259, 258, 260, 261, 0, {6}, 400, 0.01f, 0, 0, 0, {2000}, 0, 4, 0},
    {22, 259, 258, 260, 261, 0, {8}, 550, 0.5f, 0, 0, 0, {2000}, 0, 4, 0},
    {23, 259, 258, 260, 261, 0, {10}, 700, 1.0f, 0, 0, 0, {2000}, 0, 4, 0},
    {24, 282, 0, 0, 0, 7, kDurationsC, 0, 0, 23, 0, 0, kPricesB, 0, 5, 0},
    {26, 243, 0, 244, 0, 0, {15}, 0, 0, 0, 0, 0, {0}, 0, 14, 16},
    {27, 245, 0, 246, 0, 0, {15}, 0, 0, 0, 0, 0, {0}, 0, 15, 31},
    {28, 247, 0, 248, 0, 0, {15}, 0, 0, 0, 0, 0, {0}, 0, 16, 31},
};

// T and elementClass have to describe the same element, since the class sizes the array and T
// writes into it: float goes with System.Single, int32_t with System.Int32.
template <class T> QorvArray* ArrayOf(std::initializer_list<T> values, QorvClass* elementClass)
{
    // Null marks a kind without values. GetPrice tests for it, whereas a zero-length array would
    // send each level to the out-of-range exception.
    if (values.size() == 0)
        return nullptr;
    QorvArray* array = qorv::codegen::NewArray(elementClass, int32_t(values.size()));
    int32_t i = 0;
    for (T value : values)
        qorv::codegen::ArrayElement<T>(array, i++) = value;
    return array;
}
} // namespace

// The constructor sets no field, so the class constructor below assigns them all after New. A
// field added to the entry needs a column in Row and an assignment there.
extern "C" void Skarrow_ItemCatalogEntry_ctor(Skarrow_ItemCatalogEntry_t*, const QorvMethod*)
{
}

extern "C" void Skarrow_ItemCatalog_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemCatalog_cctor);
    auto* statics = Skarrow_ItemCatalog_Statics(QORV_CLASS("Skarrow.ItemCatalog"));
    // The empty map has to be stored before the loop, because the loop adds through the static
    // field.
    statics->Entries =
        EntryOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.ItemCatalogEntry>"), 0,
                      nullptr);
    QorvClass* entryClass = QORV_CLASS("Skarrow.ItemCatalogEntry");
    for (const Row& row : kRows)
    {
        auto* entry = qorv::codegen::New<Skarrow_ItemCatalogEntry_t>(entryClass);
        entry->TitleTextId = row.title;
        entry->AltTitleTextId = row.altTitle;
        entry->DescriptionTextId = row.description;
        entry->DetailTextId = row.detail;
        entry->LevelCount = row.levelCount;
        entry->Durations = ArrayOf(row.durations, QORV_CLASS("System.Single"));
        entry->ValueA = row.valueA;
        entry->ValueB = row.valueB;
        entry->IntA = row.intA;
        entry->IntB = row.intB;
        entry->IntC = row.intC;
        // The array is built anew for each row, so kinds that share kPricesB still have separate
        // arrays.
        entry->Prices = ArrayOf(row.prices, QORV_CLASS("System.Int32"));
        entry->PriceStep = row.priceStep;
        // Icon numbers start at one: 4 reads kIconNames[3], the hoverboard sprite. A number may
        // not exceed 16, the count of names.
        entry->IconName = row.icon > 0 ? qorv::codegen::NewString(kIconNames[row.icon - 1]) : nullptr;
        entry->IntD = row.intD;
        // The kind is the key and has to stay unique among the rows. Text ids may repeat: kinds 3
        // and 19 to 23 all use title 259 and alternative 258.
        EntryOps::Add(Skarrow_ItemCatalog_Statics(QORV_CLASS("Skarrow.ItemCatalog"))->Entries, row.kind, entry);
    }
}

extern "C" Skarrow_ItemCatalogEntry_t* Skarrow_ItemCatalog_Get(int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemCatalog_Get);
    return EntryOps::Get(Skarrow_ItemCatalog_Statics(QORV_CLASS("Skarrow.ItemCatalog"))->Entries, kind);
}

// The kinds have gaps, for example 5, 14, 16, 18 and 25 have no row, so a caller that is unsure of
// a kind can ask here before Get.
extern "C" bool Skarrow_ItemCatalog_Has(int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemCatalog_Has);
    return EntryOps::ContainsKey(Skarrow_ItemCatalog_Statics(QORV_CLASS("Skarrow.ItemCatalog"))->Entries, kind);
}

extern "C" int32_t Skarrow_ItemCatalogEntry_GetTitleTextId(Skarrow_ItemCatalogEntry_t* self, const QorvMethod*)
{
    // Rows with altTitle 0 take this path too, so they keep their own title only as long as text 0
    // is empty. Kind 3 yields 258 while that text has content, else 259.
    QorvString* alternative = Skarrow_Strings_Get(qorv::codegen::NullCheck(self)->AltTitleTextId, nullptr);
    return !qorv::codegen::StringView(alternative).empty() ? self->AltTitleTextId : self->TitleTextId;
}

// The price is the list value at the zero-based level plus PriceStep for each mission set reached.
// With a step of 0 the mission manager is not asked at all.
extern "C" int32_t Skarrow_ItemCatalogEntry_GetPrice(Skarrow_ItemCatalogEntry_t* self, int32_t level, const QorvMethod*)
{
    QorvArray* prices = qorv::codegen::NullCheck(self)->Prices;
    if (prices == nullptr)
        return -1;
    if (level < 0 || level >= qorv::codegen::ArrayLength(prices))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    int32_t sets = 0;
    if (self->PriceStep != 0)
    {
        Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
        const int32_t last = Skarrow_MissionManager_get_SetCount(missions, nullptr) - 1;
        sets = Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr);
        // The index is clamped to 0..last, and to 0 when there are no sets. With 30 sets, index 12
        // stays 12, index 35 becomes 29 and -1 becomes 0.
        sets = sets < 0 ? 0 : sets > last ? (last < 0 ? 0 : last) : sets;
    }
    // Kind 11 costs 1500 with a step of 100, so at set index 12 the price is 1500 + 100 * 12 =
    // 2700.
    return qorv::codegen::ArrayElement<int32_t>(prices, level) + self->PriceStep * sets;
}
