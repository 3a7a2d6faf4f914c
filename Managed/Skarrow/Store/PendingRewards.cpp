// Skarrow.PendingRewards (PendingRewards.decl) over the player profile's pending list.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PendingRewards.usages.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/Random.h"
#include "mscorlib/DateTime.h"

namespace
{
using RewardList = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;

// GetOfKind3 selects by this kind. IsKeptKind does not list it, so ClaimOthers grants these
// records as well.
constexpr int32_t kPendingPresentationKind = 3;

// A linear scan that ends at the first match; an empty list gives false.
bool HasPendingId(RewardList* list, int64_t id)
{
    for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
        if (RewardListOps::Get(list, i)->id == id)
            return true;
    return false;
}
} // namespace

// Generates a prize and files it under the given kind. Kinds 1 and 4 draw from category 0, kinds 2
// and 5 from category 1 and kind 12 from category 2; for another kind nothing is generated or
// stored.
extern "C" void Skarrow_PendingRewards_AddOfKind(int32_t kind, bool saveNow, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_AddOfKind);
    int32_t category = -1;
    if (kind == 1 || kind == 4)
        category = 0;
    else if (kind == 2 || kind == 5)
        category = 1;
    else if (kind == 12)
        category = 2;
    else
        return;
    Skarrow_RewardRecord_t* prize =
        Skarrow_RewardGenerator_Generate(category, QORV_METHOD("Skarrow.RewardGenerator::Generate"));
    // The kind has to be set before Add, because Add may save the profile at once and a later
    // change would miss that save.
    qorv::codegen::NullCheck(prize)->kind = kind;
    Skarrow_PendingRewards_Add(prize, saveNow, QORV_METHOD("Skarrow.PendingRewards::Add"));
}

// A new id is drawn again while a pending record has it, so no two pending records share one.
extern "C" void Skarrow_PendingRewards_Add(Skarrow_RewardRecord_t* record, bool saveNow,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_Add);
    qorv::codegen::NullCheck(record);
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    RewardList* list = Skarrow_PlayerProfile_get_PendingRewards(
        profile, QORV_METHOD("Skarrow.PlayerProfile::get_PendingRewards"));
    // This is taken before the id is replaced. The loop below ends only with an id that no pending
    // record has, so the same test after it would always be false.
    const bool exists = HasPendingId(list, record->id);
    // A record that is not pending gets a fresh id even if it brings a positive one, so callers
    // cannot rely on an id set before the call. A record with id 42 that is already pending keeps
    // 42.
    if (record->id <= 0 || !exists)
    {
        int64_t id = 0;
        do
        {
            System_DateTime_t now = System_DateTime_get_Now(QORV_METHOD("System.DateTime::get_Now"));
            // Ticks are units of 100 nanoseconds, so two records added within one clock step would
            // collide without the random part. Present-day ticks are near 6.4 * 10^17 and the
            // random part is below 2^31 or equal to its maximum, so the sum stays far inside
            // int64.
            id = System_DateTime_get_Ticks(&now, QORV_METHOD("System.DateTime::get_Ticks")) +
                 int64_t(VexelEngine_Random_Range_Int32_Int32(
                     0, INT32_MAX, QORV_METHOD("VexelEngine.Random::Range(System.Int32,System.Int32)")));
        } while (id <= 0 || HasPendingId(list, id));
        record->id = id;
    }
    // A record whose id was already pending ends the call here, so nothing is added and nothing is
    // saved, even with saveNow.
    if (exists)
        return;
    Skarrow_PlayerProfile_AddPendingReward(profile, record,
                                           QORV_METHOD("Skarrow.PlayerProfile::AddPendingReward"));
    // The save follows the add so that it covers the new record. Without saveNow, saving is left
    // to a later call.
    if (saveNow)
        Skarrow_PlayerProfile_SaveIfChanged(profile, QORV_METHOD("Skarrow.PlayerProfile::SaveIfChanged"));
}

// Drops a record without any message unless both kind and rewardType are nonzero: kind 3 with
// rewardType 0 is not added. AddOfKind calls Add directly and so does not pass this filter.
extern "C" void Skarrow_PendingRewards_TryAdd(Skarrow_RewardRecord_t* record, bool saveNow,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_TryAdd);
    qorv::codegen::NullCheck(record);
    if (record->kind != 0 && record->rewardType != 0)
        Skarrow_PendingRewards_Add(record, saveNow, QORV_METHOD("Skarrow.PendingRewards::Add"));
}

extern "C" QorvArray* Skarrow_PendingRewards_GetAll(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_GetAll);
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    QorvClass* recordClass = QORV_CLASS("Skarrow.RewardRecord");
    Skarrow_RewardRecord_t* last = Skarrow_PlayerProfile_get_LastAddedReward(
        profile, QORV_METHOD("Skarrow.PlayerProfile::get_LastAddedReward"));
    // Unless listAll is set, the last added record stands for the whole list. With five pending
    // records the array can thus have length 1 while get_Count gives 5.
    if (last != nullptr && !Skarrow_PendingRewards_Statics(QORV_CLASS("Skarrow.PendingRewards"))->listAll)
    {
        QorvArray* one = qorv::codegen::NewArray(recordClass, 1);
        qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(one, 0) = last;
        return one;
    }
    RewardList* list = Skarrow_PlayerProfile_get_PendingRewards(
        profile, QORV_METHOD("Skarrow.PlayerProfile::get_PendingRewards"));
    // The caller gets a new array and can walk it while the pending list changes, but its elements
    // are the same record objects.
    QorvArray* all = qorv::codegen::NewArray(recordClass, RewardListOps::Count(list));
    for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
        qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, i) = RewardListOps::Get(list, i);
    return all;
}

// Leaves the removal to the profile and requests no save itself, unlike Add with saveNow.
extern "C" void Skarrow_PendingRewards_Remove(Skarrow_RewardRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_Remove);
    Skarrow_PlayerProfile_RemovePendingReward(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")), record,
        QORV_METHOD("Skarrow.PlayerProfile::RemovePendingReward"));
}

extern "C" System_Collections_Generic_List_1_Skarrow_RewardRecord_t*
Skarrow_PendingRewards_GetOfKind3(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_GetOfKind3);
    RewardList* list = Skarrow_PlayerProfile_get_PendingRewards(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
        QORV_METHOD("Skarrow.PlayerProfile::get_PendingRewards"));
    // A separate list in pending order, empty when nothing matches. Changing the list leaves the
    // profile's list alone, while the records in it are shared.
    RewardList* found =
        RewardListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.RewardRecord>"));
    for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
        if (Skarrow_RewardRecord_t* record = RewardListOps::Get(list, i);
            record->kind == kPendingPresentationKind)
            RewardListOps::Add(found, record);
    return found;
}

// Granting changes the pending list, so the records to grant are taken first.
extern "C" void Skarrow_PendingRewards_ClaimOthers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_ClaimOthers);
    RewardList* list = Skarrow_PlayerProfile_get_PendingRewards(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
        QORV_METHOD("Skarrow.PlayerProfile::get_PendingRewards"));
    RewardList* others =
        RewardListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.RewardRecord>"));
    // Of pending kinds 1, 3, 13 and 12 this takes 3 and 12, in that order, and leaves 1 and 13
    // pending.
    for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
        if (Skarrow_RewardRecord_t* record = RewardListOps::Get(list, i);
            !Skarrow_PendingRewards_IsKeptKind(record, QORV_METHOD("Skarrow.PendingRewards::IsKeptKind")))
            RewardListOps::Add(others, record);
    for (int32_t i = 0; i < RewardListOps::Count(others); ++i)
        Skarrow_ScreenController_GrantReward(RewardListOps::Get(others, i),
                                             QORV_METHOD("Skarrow.ScreenController::GrantReward"));
}

// Counts every pending record of any kind, whatever listAll says.
extern "C" int32_t Skarrow_PendingRewards_get_Count(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PendingRewards_get_Count);
    return RewardListOps::Count(Skarrow_PlayerProfile_get_PendingRewards(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
        QORV_METHOD("Skarrow.PlayerProfile::get_PendingRewards")));
}

// The kept kinds are the four that AddOfKind maps to categories 0 and 1, plus 13. Kind 12 also
// comes from AddOfKind but is not kept, so ClaimOthers grants it.
extern "C" bool Skarrow_PendingRewards_IsKeptKind(Skarrow_RewardRecord_t* record, const QorvMethod*)
{
    const int32_t kind = qorv::codegen::NullCheck(record)->kind;
    return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 13;
}
