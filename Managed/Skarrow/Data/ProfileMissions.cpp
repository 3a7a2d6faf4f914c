// The profile's mission state (PlayerProfile.decl): the mission set and its progress, the
// achievement progress (key 22, slot s - 3 for mission slot s), the mission level and the values
// the missions read. Achievement progress and the mission level are stored without marking the
// profile changed. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileMissions.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using ItemMap = std::remove_pointer_t<decltype(Skarrow_PlayerProfile_t::itemCounts)>;
using ItemMapOps = qorv::corlib::DictionaryOps<ItemMap, int32_t, int32_t>;

// Slots 0 to 2 index key8 directly, and higher ones index key22 after subtracting 3, so slot 3
// reads element 0 and slot 5 element 2.
constexpr int32_t kSetSlots = 3;
// An upper limit on the flags counted; flags stored beyond the eighth do not add to the total.
constexpr int32_t kOwnedFlagsCounted = 8;

// A negative count gives an empty array. The elements of a new managed array start at 0, so a
// reset set begins without progress.
QorvArray* NewInts(int32_t count)
{
    return qorv::codegen::NewArray(qorv_defaults.int32Class, count < 0 ? 0 : count);
}

// A null map and a kind the map lacks both read as 0, so totals can be summed without separate
// tests.
int32_t MapValue(ItemMap* map, int32_t kind)
{
    int32_t value = 0;
    return map != nullptr && ItemMapOps::TryGetValue(map, kind, &value) ? value : 0;
}
} // namespace

// The set-changed handlers are script code; nothing of the profile is touched after them.
extern "C" void Skarrow_PlayerProfile_SetMissionSet(Profile* self, int32_t set, int32_t count, bool reset,
                                                    const QorvMethod*)
{
    // Passing the current set does nothing, even with reset true, so this cannot be used to clear
    // the progress of the set in play.
    if (NullCheck(self)->key7 == set)
        return;
    self->key7 = set;
    // Without reset the earlier array stays, with its values and its length, and carries over to
    // the new set.
    if (reset)
        self->key8 = NewInts(count);
    self->isDirty = true;
    SkarrowCallbacks::SafeInvoke<void>(self->MissionSetChanged);
}

extern "C" int32_t Skarrow_PlayerProfile_GetMissionProgress(Profile* self, int32_t slot, const QorvMethod*)
{
    NullCheck(self);
    if (slot < kSetSlots)
    {
        QorvArray* progress = self->key8;
        // The progress array is as long as the count given to SetMissionSet, so it may be shorter
        // than three. With two elements, slot 2 reads as 0.
        if (slot < 0 || progress == nullptr || qorv::codegen::ArrayLength(progress) < slot + 1)
            return 0;
        return qorv::codegen::ArrayElement<int32_t>(progress, slot);
    }
    // Unlike the set's progress, a null achievement array is not read as 0 but caught by
    // NullCheck.
    return qorv::codegen::ArrayElement<int32_t>(NullCheck(self->key22), slot - kSetSlots);
}

extern "C" void Skarrow_PlayerProfile_SetMissionProgress(Profile* self, int32_t slot, int32_t value,
                                                         const QorvMethod*)
{
    NullCheck(self);
    if (slot < kSetSlots)
    {
        // A reference into the array, so the assignment below writes the element itself. Here a
        // null key8 is caught by NullCheck, where the getter reads it as 0.
        int32_t& stored = qorv::codegen::ArrayElement<int32_t>(NullCheck(self->key8), slot);
        // Writing the same progress again does not mark the profile changed.
        if (stored == value)
            return;
        stored = value;
        self->isDirty = true;
        return;
    }
    qorv::codegen::ArrayElement<int32_t>(NullCheck(self->key22), slot - kSetSlots) = value;
}

extern "C" int32_t Skarrow_PlayerProfile_get_MissionLevel(Profile* self, const QorvMethod*)
{
    // 0 stands for not yet set. The first read then derives the level from the set, so set 4 gives
    // level 5, and stores it; later changes of the set do not move it.
    if (NullCheck(self)->key25 == 0)
        self->key25 = self->key7 + 1;
    return self->key25;
}

// Storing 0 makes the next read derive the level from the set again.
extern "C" void Skarrow_PlayerProfile_set_MissionLevel(Profile* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->key25 = value;
}

extern "C" bool Skarrow_PlayerProfile_get_StarterSetsDone(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key44;
}

extern "C" void Skarrow_PlayerProfile_set_StarterSetsDone(Profile* self, bool value, const QorvMethod*)
{
    // Only a real change marks the profile.
    if (NullCheck(self)->key44 == value)
        return;
    self->key44 = value;
    self->isDirty = true;
}

extern "C" int32_t Skarrow_PlayerProfile_get_MissionDataVersion(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key77;
}

// Records the version and marks the profile when it differs; it does not touch the mission
// progress itself.
extern "C" void Skarrow_PlayerProfile_set_MissionDataVersion(Profile* self, int32_t value, const QorvMethod*)
{
    if (NullCheck(self)->key77 == value)
        return;
    self->key77 = value;
    self->isDirty = true;
}

// Power-up kinds 6, 10, 8 and 7: magnet, doubler, multiplier and spring.
extern "C" int32_t Skarrow_PlayerProfile_get_UpgradeLevelTotal(Profile* self, const QorvMethod*)
{
    int32_t total = 0;
    // Levels of 2, 3, 0 and 1 for these four kinds give 6. Other kinds in the map are left out,
    // and a missing one adds 0.
    for (int32_t kind : {6, 10, 8, 7})
        total += MapValue(NullCheck(self)->upgradeLevels, kind);
    return total;
}

extern "C" int32_t Skarrow_PlayerProfile_get_OwnedFlagCount(Profile* self, const QorvMethod*)
{
    QorvArray* flags = NullCheck(self)->key21;
    int32_t count = 0;
    // Stops at the eighth flag or the array's end, whichever comes first; a null array counts as 0
    // owned.
    for (int32_t i = 0; flags != nullptr && i < kOwnedFlagsCounted && i < qorv::codegen::ArrayLength(flags);
         ++i)
        if (qorv::codegen::ArrayElement<bool>(flags, i))
            ++count;
    return count;
}

// Reads the same array that AddCollectedTokens updates, so missions see new tokens at once.
extern "C" int32_t Skarrow_PlayerProfile_GetCharacterTokens(Profile* self, int32_t character,
                                                            const QorvMethod*)
{
    return qorv::codegen::ArrayElement<int32_t>(NullCheck(NullCheck(self)->key9), character);
}

extern "C" bool Skarrow_PlayerProfile_get_HasDoubler(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key23;
}

// Gives the same count as GetItemCount, with 0 for a kind that is not held in the map.
extern "C" int32_t Skarrow_PlayerProfile_GetConsumableCount(Profile* self, int32_t type, const QorvMethod*)
{
    return MapValue(NullCheck(self)->itemCounts, type);
}
