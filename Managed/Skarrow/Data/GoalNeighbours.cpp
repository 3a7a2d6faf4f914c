// Skarrow.GoalDefinition, GoalReward, GoalRecord and GoalList (GoalNeighbours.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalDefinition.h"
#include "Skarrow/GoalList.h"
#include "Skarrow/GoalRecord.h"
#include "Skarrow/GoalReward.h"
#include "Skarrow/GoalNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using RecordList = System_Collections_Generic_List_1_Skarrow_GoalRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_GoalRecord_t*>;
using RewardList = System_Collections_Generic_List_1_Skarrow_GoalReward_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_GoalReward_t*>;
} // namespace

extern "C" void Skarrow_GoalReward_ctor(Skarrow_GoalReward_t* self, int32_t amount, QorvString* spriteName,
                                        const QorvMethod*)
{
    NullCheck(self)->amount = amount;
    self->spriteName = spriteName;
}

extern "C" void Skarrow_GoalRecord_ctor(Skarrow_GoalRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalRecord_ctor);
    NullCheck(self)->definition = qorv::codegen::New<Skarrow_GoalDefinition_t>(QORV_CLASS("Skarrow.GoalDefinition"));
    self->rewards = RewardListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.GoalReward>"));
}

extern "C" RecordList* Skarrow_GoalList_get_Records(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalList_get_Records);
    auto* statics = Skarrow_GoalList_Statics(QORV_CLASS("Skarrow.GoalList"));
    if (statics->records == nullptr)
        statics->records = RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.GoalRecord>"));
    return statics->records;
}

extern "C" int32_t Skarrow_GoalList_ClaimableCount(const QorvMethod*)
{
    RecordList* records = Skarrow_GoalList_get_Records(nullptr);
    int32_t count = 0;
    for (int32_t i = 0; i < RecordListOps::Count(records); ++i)
    {
        Skarrow_GoalRecord_t* record = RecordListOps::Get(records, i);
        if (record != nullptr && record->definition != nullptr && record->definition->done && !record->rewarded)
            ++count;
    }
    return count;
}

extern "C" void Skarrow_GoalList_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GoalList_Reset);
    Skarrow_GoalList_Statics(QORV_CLASS("Skarrow.GoalList"))->records = nullptr;
}
