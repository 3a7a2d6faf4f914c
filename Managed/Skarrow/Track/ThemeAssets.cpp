// The environment asset lookup of Skarrow.Theme and ThemeManager, and ThemeAssetGroup (Themes.decl).
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeAssetGroup.h"
#include "Skarrow/ThemeAssetTriple.h"
#include "Skarrow/ThemeKindAssets.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/ThemeVariantAssets.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ThemeAssets.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using GroupList = System_Collections_Generic_List_1_Skarrow_ThemeAssetGroup_t;
using KindAssetsList = System_Collections_Generic_List_1_Skarrow_ThemeKindAssets_t;

// The first kind entry equal to the kind in the first group of the key; null when either is
// missing.
Skarrow_ThemeKindAssets_t* FindKind(Skarrow_Theme_t* theme, int32_t groupKey, Skarrow_EnvironmentKind_t kind)
{
    // A match needs the same group key and both fields of the kind, type and variant. The result
    // points at the theme's own entry rather than a copy, so callers only read from it.
    GroupList* groups = NullCheck(theme)->EnvironmentAssets;
    for (int32_t g = 0; g < SkarrowRoute::Count(groups); ++g)
    {
        Skarrow_ThemeAssetGroup_t* group = SkarrowRoute::At<Skarrow_ThemeAssetGroup_t*>(groups, g);
        // Empty slots in the list are passed over like groups with another key.
        if (group == nullptr || group->Key != groupKey)
            continue;
        for (int32_t k = 0; k < SkarrowRoute::Count(group->Kinds); ++k)
        {
            Skarrow_ThemeKindAssets_t* entry = SkarrowRoute::At<Skarrow_ThemeKindAssets_t*>(group->Kinds, k);
            if (entry != nullptr && entry->Kind.type == kind.type && entry->Kind.variant == kind.variant)
                return entry;
        }
        // The first group with the key settles the search. If two groups share key 4 and only the
        // second holds the kind, the answer is still null.
        return nullptr;
    }
    return nullptr;
}

// Turns a theme that fails Alive into a plain null, so the two manager lookups below need only a
// null test.
Skarrow_Theme_t* CurrentOf(Skarrow_ThemeManager_t* manager)
{
    Skarrow_Theme_t* theme = NullCheck(manager)->CurrentTheme;
    return SkarrowRoute::Alive(theme) ? theme : nullptr;
}
} // namespace

extern "C" void Skarrow_ThemeAssetGroup_ctor(Skarrow_ThemeAssetGroup_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeAssetGroup_ctor);
    // Gives a new group an empty list, so kinds can be added without creating it first.
    NullCheck(self)->Kinds = SkarrowRoute::NewList<Skarrow_ThemeKindAssets_t*, KindAssetsList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.ThemeKindAssets>"));
}

extern "C" int32_t Skarrow_Theme_GetVariantCount(Skarrow_Theme_t* self, int32_t groupKey,
                                                 Skarrow_EnvironmentKind_t kind, const QorvMethod*)
{
    Skarrow_ThemeKindAssets_t* entry = FindKind(self, groupKey, kind);
    // Counts array slots, including any that hold null. A count of 3 therefore doesn't promise
    // that GetEnvironmentAsset finds a prefab for each of the variants 1 to 3.
    return entry != nullptr && entry->Variants != nullptr ? qorv::codegen::ArrayLength(entry->Variants) : 0;
}

// A variant below 1 takes the first record.
extern "C" VexelEngine_GameObject_t*
Skarrow_Theme_GetEnvironmentAsset(Skarrow_Theme_t* self, int32_t groupKey, Skarrow_EnvironmentKind_t kind,
                                  int32_t placement, int32_t side, int32_t variant, const QorvMethod*)
{
    Skarrow_ThemeKindAssets_t* entry = FindKind(self, groupKey, kind);
    if (entry == nullptr || entry->Variants == nullptr)
        return nullptr;
    const int32_t count = qorv::codegen::ArrayLength(entry->Variants);
    // Must come before the clamping below: with no records the variant would end up as 1 and index
    // 0 would be read from an empty array.
    if (count == 0)
        return nullptr;
    // Variants count from 1. With 3 records, variant 5 is logged and becomes 3, which reads index
    // 2; variant 0 becomes 1 and reads index 0 without a message.
    if (count < variant)
    {
        SkarrowRoute::LogError("Theme " + SkarrowRoute::NameOf(self) + ": environment type " +
                                   std::to_string(kind.type) + " has no variant " + std::to_string(variant) +
                                   " (" + std::to_string(count) + " variants); the last one is used",
                               self);
        variant = count;
    }
    if (variant < 1)
        variant = 1;
    Skarrow_ThemeVariantAssets_t* record =
        qorv::codegen::ArrayElement<Skarrow_ThemeVariantAssets_t*>(entry->Variants, variant - 1);
    if (record == nullptr)
        return nullptr;
    // Placement 1 picks Start, 2 Middle and 3 End. Any other placement gives null, just as an
    // unfilled slot does, so one test covers both.
    Skarrow_ThemeAssetTriple_t* triple =
        Skarrow_ThemeManager_SegmentSlotFor(placement, record->Start, record->Middle, record->End, nullptr);
    if (triple == nullptr)
        return nullptr;
    // Side 2 takes Right and side 1 takes Left; every other value, 0 included, takes Both. An
    // unset Left or Right isn't replaced by Both: the result is then null.
    VexelEngine_GameObject_t* prefab = side == 2 ? triple->Right : side == 1 ? triple->Left : triple->Both;
    return SkarrowRoute::Alive(prefab) ? prefab : nullptr;
}

extern "C" int32_t Skarrow_ThemeManager_GetVariantCount(Skarrow_ThemeManager_t* self, int32_t groupKey,
                                                        Skarrow_EnvironmentKind_t kind, const QorvMethod*)
{
    // Without a live current theme the count is 0, the same answer as for an unknown group or
    // kind.
    Skarrow_Theme_t* theme = CurrentOf(self);
    return theme != nullptr ? Skarrow_Theme_GetVariantCount(theme, groupKey, kind, nullptr) : 0;
}

extern "C" VexelEngine_GameObject_t*
Skarrow_ThemeManager_GetEnvironmentAsset(Skarrow_ThemeManager_t* self, int32_t groupKey,
                                         Skarrow_EnvironmentKind_t kind, int32_t placement, int32_t side,
                                         int32_t variant, const QorvMethod*)
{
    // Reads CurrentTheme, not the applied one, so a theme just set is used here even before Update
    // has applied it.
    Skarrow_Theme_t* theme = CurrentOf(self);
    return theme != nullptr
               ? Skarrow_Theme_GetEnvironmentAsset(theme, groupKey, kind, placement, side, variant, nullptr)
               : nullptr;
}
