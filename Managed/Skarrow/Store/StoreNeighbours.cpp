// The store's stand-in (StoreNeighbours.decl): the characters' store facts. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CharacterStoreFacts.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/StoreNeighbours.usages.h"

namespace
{
using FactsMap = System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Skarrow_CharacterStoreFacts_t;
using FactsMapOps = qorv::corlib::DictionaryOps<FactsMap, int32_t, Skarrow_CharacterStoreFacts_t*>;

// The characters the game sells in the store: two, the second with an own product id on the
// iPhone.
struct FactsRow
{
    // The character's number, used as the key of the facts table. It has to be unique among the
    // rows, as they are put in with Add.
    int32_t character;
    // Null where the character has no product id of its own; the facts then hold null too, not an
    // empty string.
    const char* productId;
    bool onIos;
};
// The second row yields facts for character 9 with its own id and productIdOnIos true; the first
// yields facts for character 8 with a null id and that flag false. The flags of the other
// platforms are passed as false for both.
constexpr FactsRow kSoldCharacters[] = {{8, nullptr, false}, {9, "com.skarrow.ios.character9", true}};
} // namespace

// --- CharacterStoreFacts ----------------------------------------------------------------------------

extern "C" void Skarrow_CharacterStoreFacts_ctor(Skarrow_CharacterStoreFacts_t* self, bool storeProduct,
                                                 QorvString* productId, bool onIos, bool onAndroid,
                                                 bool onAndroidAlt, bool onWindows, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->storeProduct = storeProduct;
    self->productId = productId;
    self->productIdOnIos = onIos;
    self->productIdOnAndroid = onAndroid;
    self->productIdOnAndroidAlt = onAndroidAlt;
    self->productIdOnWindows = onWindows;
}

// Builds the table on first use and returns the same map afterwards, so a change made to it is
// seen by later callers.
extern "C" FactsMap* Skarrow_CharacterStoreFacts_get_Table(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStoreFacts_get_Table);
    auto* statics = Skarrow_CharacterStoreFacts_Statics(QORV_CLASS("Skarrow.CharacterStoreFacts"));
    if (statics->table == nullptr)
    {
        FactsMap* table = FactsMapOps::New(
            QORV_CLASS(
                "System.Collections.Generic.Dictionary<Skarrow.CharacterId,Skarrow.CharacterStoreFacts>"),
            0, nullptr);
        for (const FactsRow& row : kSoldCharacters)
        {
            auto* facts =
                qorv::codegen::New<Skarrow_CharacterStoreFacts_t>(QORV_CLASS("Skarrow.CharacterStoreFacts"));
            Skarrow_CharacterStoreFacts_ctor(
                facts, true, row.productId != nullptr ? qorv::codegen::NewString(row.productId) : nullptr,
                row.onIos, false, false, false, nullptr);
            FactsMapOps::Add(table, row.character, facts);
        }
        // Published only once it is filled, so the static does not hold a partly built table.
        statics->table = table;
    }
    return statics->table;
}

extern "C" void Skarrow_CharacterStoreFacts_set_Table(FactsMap* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStoreFacts_set_Table);
    // Replaces the whole table. Setting null does not leave it empty: the next get_Table builds
    // the standard rows again.
    Skarrow_CharacterStoreFacts_Statics(QORV_CLASS("Skarrow.CharacterStoreFacts"))->table = value;
}

// Null is the normal answer for a character that is not in the table, so callers have to test for
// it. With the standard rows, 8 and 9 give facts and 7 gives null.
extern "C" Skarrow_CharacterStoreFacts_t* Skarrow_CharacterStoreFacts_Get(int32_t character,
                                                                          const QorvMethod*)
{
    FactsMap* table = Skarrow_CharacterStoreFacts_get_Table(nullptr);
    Skarrow_CharacterStoreFacts_t* facts = nullptr;
    if (table != nullptr && FactsMapOps::TryGetValue(table, character, &facts))
        return facts;
    return nullptr;
}
