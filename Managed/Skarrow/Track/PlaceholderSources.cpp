// Skarrow.PlaceholderSource, SinglePrefabSource, WeightedPrefabSource and ExclusivePrefabMarker
// (Placeholders.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/PlaceholderSteps.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/ExclusivePrefabMarker.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlaceholderSource.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/WeightedPrefab.h"
#include "Skarrow/WeightedPrefabSource.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/PlaceholderSources.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowPlaceholderSourceBodies
{
using SkarrowRoute::Alive;
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_WeightedPrefab_t;
using ObjectList = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using ChoiceMap = System_Collections_Generic_Dictionary_2_VexelEngine_GameObject_VexelEngine_GameObject_t;
using Choices = qorv::corlib::DictionaryOps<ChoiceMap, VexelEngine_GameObject_t*, VexelEngine_GameObject_t*>;

// The cast from void* is not checked at run time, so the caller must pass an object that really
// derives from PlaceholderSource. The derived bodies use it to hand themselves to functions that
// take the base pointer.
Skarrow_PlaceholderSource_t* AsSource(void* self)
{
    return static_cast<Skarrow_PlaceholderSource_t*>(self);
}

// The engine's equality: a destroyed object equals none.
bool SameObject(VexelEngine_GameObject_t* a, VexelEngine_GameObject_t* b)
{
    const bool aliveA = Alive(a);
    const bool aliveB = Alive(b);
    // Pointers are compared only when both objects are alive. Two dead ones count as equal, so
    // null against a destroyed object gives true, while a live object against null gives false.
    return aliveA && aliveB ? a == b : aliveA == aliveB;
}

// Weighted entries hold game objects while the Prefabs list holds transforms; this bridges the
// two. A missing or destroyed prefab gives null, which AddThemed then skips.
VexelEngine_Transform_t* TransformOfPrefab(VexelEngine_GameObject_t* prefab)
{
    return Alive(prefab) ? VexelEngine_GameObject_get_transform_Wrapper(prefab, nullptr) : nullptr;
}

// Both Select bodies add through here, so what lands in Prefabs is already the themed replacement,
// or the prefab itself when there is none. A dead prefab adds no element.
void AddThemed(Skarrow_PlaceholderSource_t* self, VexelEngine_Transform_t* prefab)
{
    if (!Alive(prefab))
        return;
    SkarrowRoute::Add<VexelEngine_Transform_t*>(Skarrow_PlaceholderSource_get_Prefabs(self, nullptr),
                                                Skarrow_PlaceholderSource_ThemedPrefab(self, prefab, nullptr));
}
} // namespace SkarrowPlaceholderSourceBodies

// --- PlaceholderSource --------------------------------------------------------------------------------

extern "C" void Skarrow_PlaceholderSource_ctor(Skarrow_PlaceholderSource_t* self, const QorvMethod*)
{
    // Called for its side effect: the getter creates the list, so the result is dropped.
    Skarrow_PlaceholderSource_get_Prefabs(NullCheck(self), nullptr);
}

// Creates the list on first use and returns the same one afterwards, so callers need no null test.
// It is the live list, not a copy: Select changes it in place and PlaceholderContainer_Fill walks
// it.
extern "C" SkarrowPlaceholderSourceBodies::TransformList* Skarrow_PlaceholderSource_get_Prefabs(
    Skarrow_PlaceholderSource_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderSource_get_Prefabs);
    // Nearly every placeholder spawns one prefab.
    if (NullCheck(self)->prefabs == nullptr)
        self->prefabs = qorv::corlib::ListOps<SkarrowPlaceholderSourceBodies::TransformList, VexelEngine_Transform_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"), 1);
    return self->prefabs;
}

extern "C" void Skarrow_PlaceholderSource_Awake(Skarrow_PlaceholderSource_t* self, const QorvMethod*)
{
    // Awake, Select and ThemedPrefab all come through this slot; whichever runs first does the
    // work and the others return at the flag.
    CallVirtual<void>(NullCheck(self), Skarrow_PlaceholderSource_EnsureInitialized_Slot);
}

extern "C" void Skarrow_PlaceholderSource_EnsureInitialized(Skarrow_PlaceholderSource_t* self, const QorvMethod*)
{
    if (NullCheck(self)->initialized)
        return;
    // Set before the virtual call, so an Initialize that reaches ThemedPrefab, and through it this
    // method again, returns at the flag and does not recurse. It also means that Initialize is not
    // repeated from here, even if it found no theme manager.
    self->initialized = true;
    CallVirtual<void>(self, Skarrow_PlaceholderSource_Initialize_Slot);
}

extern "C" void Skarrow_PlaceholderSource_Initialize(Skarrow_PlaceholderSource_t* self, const QorvMethod*)
{
    // The result may be unusable when no manager exists yet; ThemedPrefab tests it and asks again.
    NullCheck(self)->themes = Skarrow_ThemeManager_get_Instance(nullptr);
}

// Maps a prefab to the replacement of the current theme. A missing link in the chain (prefab,
// manager, theme or replacement) ends with the prefab that came in, so unthemed content still
// spawns as configured.
extern "C" VexelEngine_Transform_t* Skarrow_PlaceholderSource_ThemedPrefab(Skarrow_PlaceholderSource_t* self,
                                                                           VexelEngine_Transform_t* prefab,
                                                                           const QorvMethod*)
{
    using SkarrowRoute::Alive;
    CallVirtual<void>(NullCheck(self), Skarrow_PlaceholderSource_EnsureInitialized_Slot);
    if (!Alive(prefab))
        return prefab;
    // A manager made after this source woke is taken up when the kept one is gone.
    if (!Alive(self->themes))
        self->themes = Skarrow_ThemeManager_get_Instance(nullptr);
    Skarrow_Theme_t* theme = Alive(self->themes) ? Skarrow_ThemeManager_GetCurrentTheme(self->themes, nullptr) : nullptr;
    if (!Alive(theme))
        return prefab;
    // Starts as null because only this out value is read afterwards: if GetThemed leaves it alone,
    // the last test falls back to the prefab.
    VexelEngine_GameObject_t* themed = nullptr;
    Skarrow_Theme_GetThemed(theme, SkarrowPlaceholders::GameObjectOf(prefab), &themed, nullptr);
    return Alive(themed) ? VexelEngine_GameObject_get_transform_Wrapper(themed, nullptr) : prefab;
}

// --- SinglePrefabSource ---------------------------------------------------------------------------------

extern "C" VexelEngine_Transform_t* Skarrow_SinglePrefabSource_get_Prefab(Skarrow_SinglePrefabSource_t* self,
                                                                          const QorvMethod*)
{
    return NullCheck(self)->prefab;
}

extern "C" void Skarrow_SinglePrefabSource_set_Prefab(Skarrow_SinglePrefabSource_t* self, VexelEngine_Transform_t* value,
                                                      const QorvMethod*)
{
    // For spawning, this counts only until the first Select. After that selectionMade holds, and
    // Prefabs keeps what was resolved from the earlier value, although GetPrefab already returns
    // the new one.
    NullCheck(self)->prefab = value;
}

// Adds at most one prefab, and only on the first call. The list is not cleared here as in the
// weighted source, because the flag already keeps a second call from adding the prefab twice.
extern "C" void Skarrow_SinglePrefabSource_Select(Skarrow_SinglePrefabSource_t* self, const QorvMethod*)
{
    auto* base = SkarrowPlaceholderSourceBodies::AsSource(NullCheck(self));
    CallVirtual<void>(self, Skarrow_PlaceholderSource_EnsureInitialized_Slot);
    // The theme is resolved once: a pooled placeholder keeps the prefab of its first use.
    if (self->selectionMade)
        return;
    // Set ahead of the performance test, so a level below MinPerformance is a final answer too:
    // the list stays empty, later calls do not test again, and the container has nothing to spawn.
    self->selectionMade = true;
    if (!Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(Skarrow_DeviceInfo_get_Instance(nullptr), self->MinPerformance,
                                                      nullptr))
        return;
    SkarrowPlaceholderSourceBodies::AddThemed(base, self->prefab);
}

extern "C" int32_t Skarrow_SinglePrefabSource_PrefabCount(Skarrow_SinglePrefabSource_t*, const QorvMethod*)
{
    // Counts the slot, not its content: the result is 1 even when prefab is null.
    return 1;
}

// The index is ignored because there is one slot. The result is the raw field, without theme or
// performance test, and may be null.
extern "C" VexelEngine_Transform_t* Skarrow_SinglePrefabSource_GetPrefab(Skarrow_SinglePrefabSource_t* self, int32_t,
                                                                         const QorvMethod*)
{
    return NullCheck(self)->prefab;
}

// --- WeightedPrefabSource --------------------------------------------------------------------------------

extern "C" void Skarrow_WeightedPrefabSource_ctor(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_ctor);
    using SkarrowRoute::Alive;
    Skarrow_PlaceholderSource_ctor(SkarrowPlaceholderSourceBodies::AsSource(NullCheck(self)), nullptr);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.WeightedPrefab>");
    // Two separate lists are needed: Filter empties and refills filtered from Entries, so a shared
    // list would lose its entries on the first run.
    self->Entries = SkarrowRoute::NewList<Skarrow_WeightedPrefab_t*, SkarrowPlaceholderSourceBodies::EntryList>(listClass);
    self->filtered = SkarrowRoute::NewList<Skarrow_WeightedPrefab_t*, SkarrowPlaceholderSourceBodies::EntryList>(listClass);
}

extern "C" void Skarrow_WeightedPrefabSource_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_cctor);
    // One map serves every weighted source. The key is an exclusive prefab, the value the prefab
    // last chosen by a source that holds this key, so sources that share an exclusive prefab see
    // each other's choices.
    Skarrow_WeightedPrefabSource_Statics(QORV_CLASS("Skarrow.WeightedPrefabSource"))->lastChoices =
        SkarrowPlaceholderSourceBodies::Choices::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<VexelEngine.GameObject,VexelEngine.GameObject>"), 0,
            nullptr);
}

extern "C" void Skarrow_WeightedPrefabSource_ClearLastChoices(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_ClearLastChoices);
    // Swaps in a new, empty map. With no key stored IsLastChoice answers false, so earlier choices
    // block nothing until a later Select records new ones.
    Skarrow_WeightedPrefabSource_Statics(QORV_CLASS("Skarrow.WeightedPrefabSource"))->lastChoices =
        SkarrowPlaceholderSourceBodies::Choices::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<VexelEngine.GameObject,VexelEngine.GameObject>"), 0,
            nullptr);
}

extern "C" VexelEngine_GameObject_t* Skarrow_WeightedPrefabSource_get_Chosen(Skarrow_WeightedPrefabSource_t* self,
                                                                             const QorvMethod*)
{
    // The prefab as configured, before theming; the themed replacement is found only in Prefabs.
    return NullCheck(self)->chosen;
}

extern "C" SkarrowPlaceholderSourceBodies::EntryList*
Skarrow_WeightedPrefabSource_get_Filtered(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    return NullCheck(self)->filtered;
}

// In play mode this prunes Entries for good and gathers the exclusive prefabs; outside play mode
// Entries is left as configured. In both cases filtered starts as a copy of what Entries then
// holds. Sources without exclusive prefabs go on using that copy in play, since Filter returns
// early for them.
extern "C" void Skarrow_WeightedPrefabSource_Initialize(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_Initialize);
    using SkarrowRoute::Alive;
    Skarrow_PlaceholderSource_Initialize(SkarrowPlaceholderSourceBodies::AsSource(NullCheck(self)), nullptr);
    if (SkarrowPlaceholders::IsPlaying())
    {
        auto* statics = Skarrow_WeightedPrefabSource_Statics(QORV_CLASS("Skarrow.WeightedPrefabSource"));
        QorvClass* markerClass = QORV_CLASS("Skarrow.ExclusivePrefabMarker");
        const int32_t category = qorv::codegen::NullCheck(Skarrow_DeviceInfo_get_Instance(nullptr))->performanceLevel;
        // The index moves on only for a kept entry, because a removal shifts the next one into
        // place i. With a level of 1 and MinPerformance values 0, 2, 1, the second entry is
        // removed, the third is then read at index 1, and two remain.
        for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries);)
        {
            auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, i);
            if (entry == nullptr || entry->MinPerformance > category)
            {
                SkarrowRoute::RemoveAt<Skarrow_WeightedPrefab_t*>(self->Entries, i);
                continue;
            }
            auto* marker =
                SkarrowPlaceholders::ComponentOnObject<Skarrow_ExclusivePrefabMarker_t>(entry->Prefab, markerClass);
            if (marker != nullptr && marker->Exclusive)
            {
                // Created on the first exclusive prefab, so the list stays null in a source that
                // has none. Its size is read through SkarrowRoute::Count, which this code relies
                // on to accept null.
                if (self->exclusivePrefabs == nullptr)
                    self->exclusivePrefabs = SkarrowRoute::NewList<VexelEngine_GameObject_t*, SkarrowPlaceholderSourceBodies::ObjectList>(
                        QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
                SkarrowRoute::Add<VexelEngine_GameObject_t*>(self->exclusivePrefabs, entry->Prefab);
                // A key is added only when absent. Another source may already have recorded a
                // choice under the same prefab, and setting null here would forget it.
                if (!SkarrowPlaceholderSourceBodies::Choices::ContainsKey(statics->lastChoices, entry->Prefab))
                    SkarrowPlaceholderSourceBodies::Choices::Set(statics->lastChoices, entry->Prefab, nullptr);
            }
            ++i;
        }
    }
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries); ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, i);
        if (entry != nullptr)
            self->TotalWeight += entry->Weight;
        // Null entries are copied too when not playing, as only the play-mode pass removes them;
        // Filter drops them later.
        SkarrowRoute::Add<Skarrow_WeightedPrefab_t*>(self->filtered, entry);
    }
}

// Chooses anew on each call. The order matters: Prefabs is cleared so old picks do not pile up,
// Filter decides the candidates, ComputeTotal sums exactly those, and only then can Choose roll
// against the total. If no candidate is left, Prefabs stays empty and the container spawns
// nothing.
extern "C" void Skarrow_WeightedPrefabSource_Select(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_Select);
    using SkarrowRoute::Alive;
    auto* base = SkarrowPlaceholderSourceBodies::AsSource(NullCheck(self));
    CallVirtual<void>(self, Skarrow_PlaceholderSource_EnsureInitialized_Slot);
    SkarrowRoute::Clear<VexelEngine_Transform_t*>(Skarrow_PlaceholderSource_get_Prefabs(base, nullptr));
    CallVirtual<void>(self, Skarrow_WeightedPrefabSource_Filter_Slot);
    Skarrow_WeightedPrefabSource_ComputeTotal(self, nullptr);
    if (SkarrowRoute::Count(self->filtered) == 0)
        return;
    // This branch walks Entries, not filtered, and leaves chosen and lastChoices untouched. Null
    // entries and dead prefabs are passed over.
    if (self->SpawnAll)
    {
        for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries); ++i)
            if (auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, i))
                SkarrowPlaceholderSourceBodies::AddThemed(base, SkarrowPlaceholderSourceBodies::TransformOfPrefab(entry->Prefab));
        return;
    }
    self->chosen = CallVirtual<VexelEngine_GameObject_t*>(self, Skarrow_WeightedPrefabSource_Choose_Slot);
    if (!Alive(self->chosen))
        return;
    SkarrowPlaceholderSourceBodies::AddThemed(base, SkarrowPlaceholderSourceBodies::TransformOfPrefab(self->chosen));
    auto* statics = Skarrow_WeightedPrefabSource_Statics(QORV_CLASS("Skarrow.WeightedPrefabSource"));
    // The choice is stored under every exclusive prefab of this source, whether or not the chosen
    // one is exclusive. Take A as exclusive beside B and C: choosing A stores A under A, so the
    // next call picks from B and C. Choosing B then stores B under A, so A is allowed again and B
    // is left out.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->exclusivePrefabs); ++i)
        SkarrowPlaceholderSourceBodies::Choices::Set(statics->lastChoices, SkarrowRoute::At<VexelEngine_GameObject_t*>(self->exclusivePrefabs, i),
                     self->chosen);
}

extern "C" bool Skarrow_WeightedPrefabSource_ShouldFilter(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    // Outside play mode the answer is true even without exclusive prefabs, so filtered is rebuilt
    // from the current Entries on each call.
    return SkarrowRoute::Count(NullCheck(self)->exclusivePrefabs) > 0 || !SkarrowPlaceholders::IsPlaying();
}

extern "C" void Skarrow_WeightedPrefabSource_Filter(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    // On this early return filtered keeps its content, which is why Initialize has to fill it.
    if (!CallVirtual<bool>(NullCheck(self), Skarrow_WeightedPrefabSource_ShouldFilter_Slot))
        return;
    SkarrowRoute::Clear<Skarrow_WeightedPrefab_t*>(self->filtered);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries); ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, i);
        if (entry != nullptr &&
            CallVirtual<bool>(self, Skarrow_WeightedPrefabSource_IsAllowed_Slot, entry->Prefab))
            SkarrowRoute::Add<Skarrow_WeightedPrefab_t*>(self->filtered, entry);
    }
}

extern "C" bool Skarrow_WeightedPrefabSource_IsAllowed(Skarrow_WeightedPrefabSource_t* self,
                                                       VexelEngine_GameObject_t* prefab, const QorvMethod*)
{
    // Without exclusive prefabs nothing is held back, and the shared map need not be read.
    if (SkarrowRoute::Count(NullCheck(self)->exclusivePrefabs) == 0)
        return true;
    return !Skarrow_WeightedPrefabSource_IsLastChoice(self, prefab, nullptr);
}

// Looks up each exclusive prefab of this source and compares the stored choice with the given
// prefab. A stored null, as Initialize leaves it, does not match a live prefab, but SameObject
// treats it as equal to a dead one, so an entry with a missing prefab is filtered out here.
extern "C" bool Skarrow_WeightedPrefabSource_IsLastChoice(Skarrow_WeightedPrefabSource_t* self,
                                                          VexelEngine_GameObject_t* prefab, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_IsLastChoice);
    using SkarrowRoute::Alive;
    auto* statics = Skarrow_WeightedPrefabSource_Statics(QORV_CLASS("Skarrow.WeightedPrefabSource"));
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->exclusivePrefabs); ++i)
    {
        VexelEngine_GameObject_t* last = nullptr;
        if (SkarrowPlaceholderSourceBodies::Choices::TryGetValue(statics->lastChoices,
                                 SkarrowRoute::At<VexelEngine_GameObject_t*>(self->exclusivePrefabs, i), &last) &&
            SkarrowPlaceholderSourceBodies::SameObject(last, prefab))
            return true;
    }
    return false;
}

// Must run after each change of filtered: Choose rolls between 0 and this total, and a stale total
// would skew the odds or let the roll miss. Weights 2, 3 and 5 give 10.
extern "C" void Skarrow_WeightedPrefabSource_ComputeTotal(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    // Restarts from zero because the field still holds the sum of Initialize or of an earlier
    // call.
    NullCheck(self)->TotalWeight = 0.0f;
    for (int32_t i = 0; i < SkarrowRoute::Count(self->filtered); ++i)
        if (auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->filtered, i))
            self->TotalWeight += entry->Weight;
}

// Brings filtered and TotalWeight up to date together without choosing, so Prefabs and chosen stay
// as they are.
extern "C" void Skarrow_WeightedPrefabSource_Refilter(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_WeightedPrefabSource_Filter_Slot);
    Skarrow_WeightedPrefabSource_ComputeTotal(self, nullptr);
}

// Returns the index of the first entry whose running sum exceeds the roll, or -1. With weights 2,
// 3 and 5, a roll of 1.9 gives 0, exactly 2 gives 1, 4.9 gives 1 and 7 gives 2; a roll of 10 gives
// -1. An entry of weight 0 is not picked, as it adds nothing to the sum.
extern "C" int32_t Skarrow_WeightedPrefabSource_PickByWeight(SkarrowPlaceholderSourceBodies::EntryList* entries,
                                                             float roll, const QorvMethod*)
{
    float sum = 0.0f;
    for (int32_t i = 0; i < SkarrowRoute::Count(entries); ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(entries, i);
        // Skipped but still counted in i, so the result remains a valid index into the list.
        // ComputeTotal skips null entries as well, which keeps both sums in step.
        if (entry == nullptr)
            continue;
        sum += entry->Weight;
        if (roll < sum)
            return i;
    }
    return -1;
}

// Draws by weight if UseWeights is set, otherwise uniformly. The uniform draw is also the fallback
// when the weighted one finds nothing or hits a dead prefab. If all weights are 0, the total is 0,
// the search returns -1 and the fallback decides.
extern "C" VexelEngine_GameObject_t* Skarrow_WeightedPrefabSource_Choose(Skarrow_WeightedPrefabSource_t* self,
                                                                         const QorvMethod*)
{
    using SkarrowRoute::Alive;
    NullCheck(self);
    const int32_t count = SkarrowRoute::Count(self->filtered);
    if (count == 0)
        return nullptr;
    if (self->UseWeights)
    {
        const float roll = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, self->TotalWeight, nullptr);
        const int32_t found = Skarrow_WeightedPrefabSource_PickByWeight(self->filtered, roll, nullptr);
        if (found >= 0)
        {
            // No null test is needed on the entry, because PickByWeight does not return the index
            // of a null one.
            VexelEngine_GameObject_t* prefab = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->filtered, found)->Prefab;
            if (Alive(prefab))
                return prefab;
        }
    }
    auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->filtered,
                                                              VexelEngine_Random_Range_Int32_Int32(0, count, nullptr));
    // Reaching this point with UseWeights set means the weighted draw failed; a plain uniform draw
    // is normal and logs nothing.
    if (self->UseWeights)
        SkarrowRoute::LogError("WeightedPrefabSource " + SkarrowPlaceholders::PathOf(self) +
                                   ": no entry found by weight, chose uniformly",
                               self);
    return entry != nullptr ? entry->Prefab : nullptr;
}

// The array is new but its elements are the same entry objects as in Entries: a changed weight
// shows in both, a later addition to the list does not. Null entries keep their place.
extern "C" QorvArray* Skarrow_WeightedPrefabSource_ToArray(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedPrefabSource_ToArray);
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->Entries);
    QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("Skarrow.WeightedPrefab"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_WeightedPrefab_t*>(array, i) =
            SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, i);
    return array;
}

extern "C" int32_t Skarrow_WeightedPrefabSource_PrefabCount(Skarrow_WeightedPrefabSource_t* self, const QorvMethod*)
{
    // Null entries count as well. In play mode the number can drop at initialisation, when
    // unsuitable entries are removed.
    return SkarrowRoute::Count(NullCheck(self)->Entries);
}

// Unlike SinglePrefabSource this respects the index and returns null when it is out of range. The
// prefab comes back unthemed, and a null entry or dead prefab also gives null.
extern "C" VexelEngine_Transform_t* Skarrow_WeightedPrefabSource_GetPrefab(Skarrow_WeightedPrefabSource_t* self,
                                                                           int32_t index, const QorvMethod*)
{
    if (index < 0 || index >= SkarrowRoute::Count(NullCheck(self)->Entries))
        return nullptr;
    auto* entry = SkarrowRoute::At<Skarrow_WeightedPrefab_t*>(self->Entries, index);
    return entry != nullptr ? SkarrowPlaceholderSourceBodies::TransformOfPrefab(entry->Prefab) : nullptr;
}
