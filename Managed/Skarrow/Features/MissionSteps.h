#pragma once
// The steps the mission manager's bodies share (MissionData.cpp, MissionManager.cpp,
// MissionRunPasses.cpp): the slot counts, the table types and the profile's progress of a slot.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionDataFix.h"
#include "Skarrow/MissionGoal.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/GenericInstances.h"

namespace SkarrowMissions
{
constexpr int32_t kSlotCount = 44;
constexpr int32_t kSetSlots = 3;
constexpr int32_t kAchievementCount = 41;
// Goal kinds with an index of the achievement slots that count them; a higher kind walks them all.
constexpr int32_t kIndexedGoalKinds = 128;
static_assert(kSlotCount <= 64, "a slot mask holds every slot");
// The constants of MissionManager.decl and Achievements.
constexpr int32_t kDataVersion = 3;
constexpr int32_t kRunCoinsAchievementCoins = 50;
constexpr int32_t kTwoMissionsIndex = 36;

using TypeMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_MissionTypeInfo_t;
using TypeMapOps = qorv::corlib::DictionaryOps<TypeMap, int32_t, Skarrow_MissionTypeInfo_t>;
using FixList = System_Collections_Generic_List_1_Skarrow_MissionDataFix_t;
using FixListOps = qorv::corlib::ListOps<FixList, Skarrow_MissionDataFix_t>;
using InsertedMap = System_Collections_Generic_Dictionary_2_Int32_Int32Array_t;
using InsertedMapOps = qorv::corlib::DictionaryOps<InsertedMap, int32_t, QorvArray*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

// The current set's index, as MissionManager.get_CurrentSetIndex answers it (the profile's
// MissionSet, key 7), read in place for the reports' hot path.
inline int32_t CurrentSet(Skarrow_MissionManager_t* self)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->profile)->key7;
}

// The mission tables of the current set `set` (GetMissionInfos, GetMissions): the managers' caches
// as they stand when they hold that set, else what the bodies build.
inline QorvArray* InfosOf(Skarrow_MissionManager_t* self, int32_t set)
{
    if (self->infoCache != nullptr && self->infoCacheSet == set) [[likely]]
        return self->infoCache;
    return Skarrow_MissionManager_GetMissionInfos(self, nullptr);
}

inline QorvArray* GoalsOf(Skarrow_MissionManager_t* self, int32_t set)
{
    if (self->goalCache != nullptr && self->goalCacheSet == set) [[likely]]
        return self->goalCache;
    return Skarrow_MissionManager_GetMissions(self, nullptr);
}

// The set at the index of the list of all sets; null outside it.
inline QorvArray* SetAt(Skarrow_MissionManager_t* self, int32_t index)
{
    QorvArray* all = Skarrow_MissionManager_get_AllSets(self, nullptr);
    if (index < 0 || index >= qorv::codegen::ArrayLength(all))
        return nullptr;
    return qorv::codegen::ArrayElement<QorvArray*>(all, index);
}

inline int32_t SetLength(Skarrow_MissionManager_t* self, int32_t index)
{
    QorvArray* set = SetAt(self, index);
    return set != nullptr ? qorv::codegen::ArrayLength(set) : 0;
}

// The profile's GetMissionProgress, read in place: a set slot from key 8 (0 where it is missing
// or short), an achievement slot from key 22.
inline int32_t Progress(Skarrow_MissionManager_t* self, int32_t slot)
{
    Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(self->profile);
    if (slot < kSetSlots)
    {
        QorvArray* progress = profile->key8;
        if (slot < 0 || progress == nullptr || qorv::codegen::ArrayLength(progress) < slot + 1)
            return 0;
        return qorv::codegen::ArrayElement<int32_t>(progress, slot);
    }
    return qorv::codegen::ArrayElement<int32_t>(qorv::codegen::NullCheck(profile->key22), slot - kSetSlots);
}

// A saved set progress that is missing or shorter than the three set slots (an older or damaged
// file) is padded with zeros first, so that a report never fails on it.
inline void StoreProgress(Skarrow_MissionManager_t* self, int32_t slot, int32_t value)
{
    Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(self->profile);
    QorvArray* progress = profile->key8;
    const int32_t length = progress != nullptr ? qorv::codegen::ArrayLength(progress) : 0;
    if (slot >= 0 && slot < kSetSlots && length < kSetSlots)
    {
        QorvArray* padded = qorv::codegen::NewArray(qorv_defaults.int32Class, kSetSlots);
        for (int32_t i = 0; i < length; ++i)
            qorv::codegen::ArrayElement<int32_t>(padded, i) =
                qorv::codegen::ArrayElement<int32_t>(progress, i);
        profile->key8 = padded;
    }
    Skarrow_PlayerProfile_SetMissionProgress(profile, slot, value, nullptr);
}
} // namespace SkarrowMissions
