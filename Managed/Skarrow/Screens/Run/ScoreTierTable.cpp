// Skarrow.ScoreTierTable, ScoreTier, ListRow and ListRow2 (ScoreTierTable.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListRow.h"
#include "Skarrow/ListRow2.h"
#include "Skarrow/ScoreTier.h"
#include "Skarrow/ScoreTierTable.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/ScoreTierTable.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowScoreTiers
{
using TierList = System_Collections_Generic_List_1_Skarrow_ScoreTier_t;
using TierListOps = qorv::corlib::ListOps<TierList, Skarrow_ScoreTier_t*>;

// The nine display names; rows 8, 10 and 12 take the names of rows 3, 1 and 2 again.
constexpr const char* kNames[] = {"Ace", "Blaze", "Comet", "Dash", "Echo", "Flash", "Glide", "Hopper", "Ivy"};
// Holding the name as an index lets rows share a text: {2, 400000} and {2, 30000} both resolve to
// "Comet". The index must stay within 0 to 8, because the lookup in the static constructor has no
// bounds check.
struct Row
{
    int32_t name; // index into kNames
    int32_t score;
};
// Scores fall strictly from row to row, and the list built from these rows keeps their order. A
// row inserted out of place would break that descent for every reader of the list.
constexpr Row kRows[] = {{0, 1000000}, {1, 600000}, {2, 400000}, {3, 200000}, {4, 100000}, {5, 80000},
                         {6, 50000},   {2, 30000},  {7, 16000},  {0, 9000},   {8, 7000},   {1, 2000}};
} // namespace SkarrowScoreTiers

namespace ST = SkarrowScoreTiers;

// self is checked once, on the first store; the second store and the base constructor call rely on
// that check.
extern "C" void Skarrow_ScoreTier_ctor(Skarrow_ScoreTier_t* self, QorvString* name, int32_t score, const QorvMethod*)
{
    NullCheck(self)->Name = name;
    self->Score = score;
    System_Object_ctor(reinterpret_cast<QorvObject*>(self), nullptr);
}

// Fills the list completely before storing it in the static Tiers field, so the field never refers
// to a partly filled list.
extern "C" void Skarrow_ScoreTierTable_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreTierTable_cctor);
    QorvClass* tierClass = QORV_CLASS("Skarrow.ScoreTier");
    ST::TierList* tiers = ST::TierListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.ScoreTier>"));
    for (const ST::Row& row : ST::kRows)
    {
        // Every row gets an object of its own, also where the name repeats, so two tiers called
        // "Ace" remain separate entries with scores 1000000 and 9000.
        auto* tier = qorv::codegen::New<Skarrow_ScoreTier_t>(tierClass);
        Skarrow_ScoreTier_ctor(tier, qorv::codegen::NewString(ST::kNames[row.name]), row.score, nullptr);
        ST::TierListOps::Add(tiers, tier);
    }
    Skarrow_ScoreTierTable_Statics(QORV_CLASS("Skarrow.ScoreTierTable"))->Tiers = tiers;
}

extern "C" void Skarrow_ListRow_ctor(Skarrow_ListRow_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

// The callback is optional: a row without one ignores the call. It is read once into a local, so
// the delegate that was tested is the one invoked.
extern "C" void Skarrow_ListRow_InvokeCallback(Skarrow_ListRow_t* self, const QorvMethod*)
{
    if (System_Action_t* callback = NullCheck(self)->Callback)
        System_Action_Invoke(callback, nullptr);
}

extern "C" void Skarrow_ListRow2_ctor(Skarrow_ListRow2_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

// Behaves as the ListRow version does, but on the separate ListRow2 type, so a change to the
// callback rule has to be made in both.
extern "C" void Skarrow_ListRow2_InvokeCallback(Skarrow_ListRow2_t* self, const QorvMethod*)
{
    if (System_Action_t* callback = NullCheck(self)->Callback)
        System_Action_Invoke(callback, nullptr);
}
