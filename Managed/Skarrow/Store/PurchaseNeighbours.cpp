// The in-game purchases' stand-in (PurchaseNeighbours.decl): the characters' shop facts. Main
// thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitEntry.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/PurchaseNeighbours.usages.h"

namespace
{
using IntMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Int32_t;
using IntMapOps = qorv::corlib::DictionaryOps<IntMap, int32_t, int32_t>;
using OutfitList = System_Collections_Generic_List_1_Skarrow_OutfitEntry_t;
using OutfitListOps = qorv::corlib::ListOps<OutfitList, Skarrow_OutfitEntry_t*>;
using OutfitMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_System_Collections_Generic_List_1_Skarrow_OutfitEntry_t;
using OutfitMapOps = qorv::corlib::DictionaryOps<OutfitMap, int32_t, OutfitList*>;
// The class's constants (its declaration).
constexpr int32_t kDefaultCurrency = 2;


// The outfits the game sells: the featured character's two, for keys.
struct OutfitRow
{
    // Key of the outfits table; rows with the same value share one list, in row order.
    int32_t character;
    int32_t nameTextId;
    int32_t price;
    int32_t currency;
};
// Row order is visible to callers, since GetOutfit numbers a character's rows from 1: for 49,
// outfit 1 is text 2101 at price 30 and outfit 2 is text 2102 at price 45. Inserting or moving a
// row renumbers those after it.
constexpr OutfitRow kOutfits[] = {{49, 2101, 30, 5}, {49, 2102, 45, 5}};

// A table of one number per character, made on first use.
IntMap* CharacterFacts(IntMap*& table, QorvClass* mapClass)
{
    // The parameter refers to the statics slot itself, so the new map is kept there and the next
    // call returns the same one.
    if (table == nullptr)
        table = IntMapOps::New(mapClass, 0, nullptr);
    return table;
}
} // namespace

// --- OutfitEntry -------------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitEntry_ctor(Skarrow_OutfitEntry_t* self, int32_t nameTextId, int32_t price,
                                         int32_t currency, int32_t priceFlag, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->nameTextId = nameTextId;
    self->price = price;
    self->currency = currency;
    self->priceFlag = priceFlag;
}

// --- CharacterShopFacts ------------------------------------------------------------------------------

extern "C" IntMap* Skarrow_CharacterShopFacts_get_Currencies(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterShopFacts_get_Currencies);
    auto* statics = Skarrow_CharacterShopFacts_Statics(QORV_CLASS("Skarrow.CharacterShopFacts"));
    // Hands out the shared map, not a copy: entries a caller adds change what GetCurrency answers
    // until Discard.
    return CharacterFacts(statics->currencies,
                          QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,System.Int32>"));
}

extern "C" IntMap* Skarrow_CharacterShopFacts_get_Goals(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterShopFacts_get_Goals);
    auto* statics = Skarrow_CharacterShopFacts_Statics(QORV_CLASS("Skarrow.CharacterShopFacts"));
    return CharacterFacts(statics->goals,
                          QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,System.Int32>"));
}

// Builds the table from kOutfits on the first call and returns that same table until Discard drops
// it.
extern "C" OutfitMap* Skarrow_CharacterShopFacts_get_Outfits(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterShopFacts_get_Outfits);
    auto* statics = Skarrow_CharacterShopFacts_Statics(QORV_CLASS("Skarrow.CharacterShopFacts"));
    if (statics->outfits == nullptr)
    {
        OutfitMap* table = OutfitMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,"
                       "System.Collections.Generic.List<Skarrow.OutfitEntry>>"),
            0, nullptr);
        for (const OutfitRow& row : kOutfits)
        {
            OutfitList* list = nullptr;
            // The first row for 49 misses, so a list is made and added; the second row finds that
            // list and appends to it. The list can go into the map while still empty because the
            // map holds a pointer to it.
            if (!OutfitMapOps::TryGetValue(table, row.character, &list))
            {
                list = OutfitListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OutfitEntry>"));
                OutfitMapOps::Add(table, row.character, list);
            }
            auto* entry = qorv::codegen::New<Skarrow_OutfitEntry_t>(QORV_CLASS("Skarrow.OutfitEntry"));
            Skarrow_OutfitEntry_ctor(entry, row.nameTextId, row.price, row.currency, 1, nullptr);
            OutfitListOps::Add(list, entry);
        }
        // Published only once filled, so a build that stops midway leaves the slot null and the
        // next call starts afresh.
        statics->outfits = table;
    }
    return statics->outfits;
}

// Drops the tables without emptying them, so a map fetched earlier stays intact but is no longer
// the one read here. Afterwards currencies and goals start empty, while outfits are rebuilt from
// kOutfits.
extern "C" void Skarrow_CharacterShopFacts_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterShopFacts_Discard);
    auto* statics = Skarrow_CharacterShopFacts_Statics(QORV_CLASS("Skarrow.CharacterShopFacts"));
    statics->currencies = nullptr;
    statics->goals = nullptr;
    statics->outfits = nullptr;
}

extern "C" int32_t Skarrow_CharacterShopFacts_GetCurrency(int32_t character, const QorvMethod*)
{
    int32_t currency = 0;
    // Only a missing entry gives the default of 2; a stored 0 is returned as 0.
    return IntMapOps::TryGetValue(Skarrow_CharacterShopFacts_get_Currencies(nullptr), character, &currency)
               ? currency
               : kDefaultCurrency;
}

extern "C" int32_t Skarrow_CharacterShopFacts_GetGoal(int32_t character, const QorvMethod*)
{
    int32_t goal = 0;
    // The lookup's result is ignored because a miss leaves 0, so a missing goal and a stored goal
    // of 0 look the same to the caller.
    IntMapOps::TryGetValue(Skarrow_CharacterShopFacts_get_Goals(nullptr), character, &goal);
    return goal;
}

extern "C" Skarrow_OutfitEntry_t* Skarrow_CharacterShopFacts_GetOutfit(int32_t character, int32_t outfit,
                                                                       const QorvMethod*)
{
    OutfitList* list = nullptr;
    // Outfit numbers start at 1. The lower bound is tested before the table is touched, the upper
    // one last because it needs the list. For 49, numbers 1 and 2 pass and read indexes 0 and 1; 0
    // and 3 return null, as does a character without outfits.
    if (outfit < 1 || !OutfitMapOps::TryGetValue(Skarrow_CharacterShopFacts_get_Outfits(nullptr), character, &list) ||
        list == nullptr || outfit > OutfitListOps::Count(list))
        return nullptr;
    return OutfitListOps::Get(list, outfit - 1);
}

// The count is also the highest number GetOutfit accepts for the character: 2 for 49, and 0 for
// one without a list.
extern "C" int32_t Skarrow_CharacterShopFacts_GetOutfitCount(int32_t character, const QorvMethod*)
{
    OutfitList* list = nullptr;
    if (!OutfitMapOps::TryGetValue(Skarrow_CharacterShopFacts_get_Outfits(nullptr), character, &list) ||
        list == nullptr)
        return 0;
    return OutfitListOps::Count(list);
}
