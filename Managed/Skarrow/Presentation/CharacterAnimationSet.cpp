// Skarrow.CharacterAnimationSet, ClipPair, OutfitAnimationSet and TwoTextRecord
// (CharacterAnimationSet.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationLayerEntry.h"
#include "Skarrow/AnimationLayers.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterAnimationSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/ClipPair.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitAnimationSet.h"
#include "Skarrow/TwoTextRecord.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/CharacterAnimationSet.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Clip = VexelEngine_AnimationClip_t;
using Clips = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipOps = qorv::corlib::ListOps<Clips, Clip*>;
using Pair = Skarrow_ClipPair_t;
using Pairs = System_Collections_Generic_List_1_Skarrow_ClipPair_t;
using PairOps = qorv::corlib::ListOps<Pairs, Pair*>;
using Outfit = Skarrow_OutfitAnimationSet_t;
using Outfits = System_Collections_Generic_List_1_Skarrow_OutfitAnimationSet_t;
using OutfitOps = qorv::corlib::ListOps<Outfits, Outfit*>;
using Ids = System_Collections_Generic_List_1_Int32_t;
using IdOps = qorv::corlib::ListOps<Ids, int32_t>;
using Names = System_Collections_Generic_List_1_String_t;
using NameOps = qorv::corlib::ListOps<Names, QorvString*>;

// Registers a character's animation clips on the character and board animation components and
// writes their names into the character model. Apply drives it: it chooses an outfit override,
// then takes the pairs of each category from the override, the set or the defaults, in that order,
// and passes them through CollectClipNames and AddClipOnce. Names are written in each completed
// Apply, while the animation layers are filled once per set, guarded by layersApplied. The set and
// the override number their categories alike, so one lookup serves both types.
constexpr int32_t kCategoryCount = 10;

// The thirteen calls of Apply: the category read and the model's name list written (0: none).
struct AnimationSetCall
{
    int32_t category;
    int32_t nameList;
};
// Category 2 feeds three name lists and category 3 two, so their pairs are collected more than
// once; the used-clip list keeps their character clips from being added again. Category 9 writes
// no list but stays in the table, because collecting it is what registers its clips.
constexpr AnimationSetCall kAnimationSetCalls[] = {{1, 1},  {2, 2},  {2, 3},  {2, 4}, {3, 5},
                                                   {3, 6},  {4, 8},  {5, 11}, {6, 12}, {7, 13},
                                                   {8, 17}, {9, 0},  {10, 18}};

// The field of a category (1 to 10) of a set or an override, null outside.
template <class Holder> Pairs** CategoryField(Holder* holder, int32_t category)
{
    // The address of the field is returned so that reading and replacing a list share this one
    // mapping. Both holder types must keep the same ten field names.
    switch (category)
    {
    case 1: return &holder->category1;
    case 2: return &holder->category2;
    case 3: return &holder->category3;
    case 4: return &holder->category4;
    case 5: return &holder->category5;
    case 6: return &holder->category6;
    case 7: return &holder->category7;
    case 8: return &holder->category8;
    case 9: return &holder->category9;
    case 10: return &holder->category10;
    default: return nullptr;
    }
}

template <class Holder> Pairs* CategoryOf(Holder* holder, int32_t category)
{
    // A null holder is allowed, which lets Apply work without defaults.
    if (holder == nullptr)
        return nullptr;
    Pairs** field = CategoryField(holder, category);
    return field != nullptr ? *field : nullptr;
}

bool HasPairs(Pairs* pairs)
{
    // An empty list counts as missing, so it gives way to the next source just as a null one does.
    return pairs != nullptr && PairOps::Count(pairs) > 0;
}

int32_t PairCount(Pairs* pairs)
{
    return pairs != nullptr ? PairOps::Count(pairs) : 0;
}

bool OwnsOutfit(Ids* owned, int32_t outfit)
{
    // A null list of owned outfits means that nothing is owned.
    for (int32_t i = 0; owned != nullptr && i < IdOps::Count(owned); ++i)
        if (IdOps::Get(owned, i) == outfit)
            return true;
    return false;
}

QorvString* AnimationSetClipName(Clip* clip)
{
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
}

QorvArray* NamesToArray(Names* names)
{
    const int32_t count = NameOps::Count(names);
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, i) = NameOps::Get(names, i);
    return array;
}

// Adds, per pair in order, an entry of the pair's character clip name with the first kind and bone
// and, when secondKind is not negative, one with the second (pairs without a clip are left out).
void AddLayerEntries(Skarrow_AnimationLayers_t* layers, Pairs* pairs, int32_t firstKind,
                     VexelEngine_Transform_t* firstBone, int32_t secondKind, VexelEngine_Transform_t* secondBone,
                     QorvClass* entryClass)
{
    // PairCount gives 0 for a null list, so a category without pairs adds nothing.
    for (int32_t i = 0; i < PairCount(pairs); ++i)
    {
        Pair* pair = PairOps::Get(pairs, i);
        if (pair == nullptr || !Alive(pair->characterClip) || !Alive(layers))
            continue;
        QorvString* name = AnimationSetClipName(pair->characterClip);
        // Both entries of a pair are added before the next pair. Kinds 1 and 2 with three pairs
        // give six entries in the order 1, 2, 1, 2, 1, 2, and both entries of a pair carry the
        // same clip name.
        for (int32_t n = 0; n < 2; ++n)
        {
            const int32_t kind = n == 0 ? firstKind : secondKind;
            // A kind of -1 switches that pass off, leaving one entry per pair.
            if (kind < 0)
                continue;
            auto* entry = qorv::codegen::New<Skarrow_AnimationLayerEntry_t>(entryClass);
            Skarrow_AnimationLayerEntry_ctor(entry, name, kind, n == 0 ? firstBone : secondBone, nullptr);
            Skarrow_AnimationLayers_AddEntry(layers, entry, nullptr);
        }
    }
}
} // namespace

// --- the records --------------------------------------------------------------------------------

extern "C" void Skarrow_TwoTextRecord_ctor(Skarrow_TwoTextRecord_t* self, const QorvMethod*)
{
    NullCheck(self)->first = qorv::codegen::NewString("");
    self->second = qorv::codegen::NewString("");
}

extern "C" Pairs* Skarrow_OutfitAnimationSet_GetCategory(Outfit* self, int32_t category, const QorvMethod*)
{
    return CategoryOf(NullCheck(self), category);
}

extern "C" void Skarrow_OutfitAnimationSet_SetCategory(Outfit* self, int32_t category, Pairs* pairs,
                                                       const QorvMethod*)
{
    // A category outside 1 to 10 is ignored without an error. Null is accepted as a list and later
    // reads as no pairs.
    if (Pairs** field = CategoryField(NullCheck(self), category))
        *field = pairs;
}

// --- the set ------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterAnimationSet_ctor(Skarrow_CharacterAnimationSet_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationSet_ctor);
    NullCheck(self);
    // The field address is used unchecked because each number from 1 to 10 has a case in
    // CategoryField. Raising kCategoryCount without adding a case there would write through null.
    for (int32_t category = 1; category <= kCategoryCount; ++category)
        *CategoryField(self, category) = PairOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.ClipPair>"));
    self->outfits = OutfitOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OutfitAnimationSet>"));
}

extern "C" Pairs* Skarrow_CharacterAnimationSet_GetCategory(Skarrow_CharacterAnimationSet_t* self, int32_t category,
                                                            const QorvMethod*)
{
    return CategoryOf(NullCheck(self), category);
}

extern "C" void Skarrow_CharacterAnimationSet_SetCategory(Skarrow_CharacterAnimationSet_t* self, int32_t category,
                                                          Pairs* pairs, const QorvMethod*)
{
    if (Pairs** field = CategoryField(NullCheck(self), category))
        *field = pairs;
}

extern "C" void Skarrow_CharacterAnimationSet_AddClipOnce(VexelEngine_Animation_t* animation, Clip* clip,
                                                          Clips* usedClips, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationSet_AddClipOnce);
    // Tested before the used list is touched, so a clip that could not be added is not marked as
    // used.
    if (!Alive(clip) || !Alive(animation))
        return;
    if (usedClips != nullptr)
    {
        // Clips are compared by reference, not by name: two different clips that share a name both
        // pass.
        for (int32_t i = 0; i < ClipOps::Count(usedClips); ++i)
            if (ClipOps::Get(usedClips, i) == clip)
                return;
        ClipOps::Add(usedClips, clip);
    }
    // The clip is registered under its own name, the same string that CollectClipNames returns, so
    // the names in the model's lists match clips on the component.
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, AnimationSetClipName(clip),
                                                                    nullptr);
}

extern "C" Names* Skarrow_CharacterAnimationSet_CollectClipNames(Pairs* pairs, Pairs* fallback,
                                                                 VexelEngine_Animation_t* characterAnimation,
                                                                 VexelEngine_Animation_t* boardAnimation,
                                                                 Clips* usedClips, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationSet_CollectClipNames);
    // The choice is made for the whole list: a single pair in the first list is enough to leave
    // the fallback out, and the two are never merged.
    Pairs* source = HasPairs(pairs) ? pairs : fallback;
    Names* names = NameOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (int32_t i = 0; i < PairCount(source); ++i)
    {
        Pair* pair = PairOps::Get(source, i);
        Clip* clip = pair != nullptr ? pair->characterClip : nullptr;
        // A missing clip is let through here because AddClipOnce ignores it; the test further down
        // then raises.
        Skarrow_CharacterAnimationSet_AddClipOnce(characterAnimation, clip, usedClips, nullptr);
        // The board clip is optional. It is added without the used list, which therefore holds
        // character clips only.
        if (Alive(clip) && Alive(pair->boardClip))
            Skarrow_CharacterAnimationSet_AddClipOnce(boardAnimation, pair->boardClip, nullptr, nullptr);
        // The name at index i belongs to pair i, so a pair without a character clip cannot simply
        // be skipped without shifting the later names. The exception leaves the clips of the
        // earlier pairs registered.
        if (!Alive(clip))
            qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
                qorv_defaults.corlib, "System", "Exception",
                "CharacterAnimationSet: a clip pair without a character clip"));
        NameOps::Add(names, AnimationSetClipName(clip));
    }
    return names;
}

extern "C" Outfit* Skarrow_CharacterAnimationSet_ChooseOverride(Skarrow_CharacterAnimationSet_t* self, Ids* owned,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationSet_ChooseOverride);
    NullCheck(self);
    // A new override's lists are all null: every category comes from the set or the defaults.
    Outfit* choice = qorv::codegen::New<Outfit>(QORV_CLASS("Skarrow.OutfitAnimationSet"));
    Outfits* records = self->outfits;
    const int32_t count = records != nullptr ? OutfitOps::Count(records) : 0;
    // With a single record only ownership of its outfit counts; requiresOutfit and the special id
    // 0 are not looked at.
    if (count == 1)
    {
        Outfit* only = OutfitOps::Get(records, 0);
        if (only != nullptr && OwnsOutfit(owned, only->outfitId))
            choice = only;
        return choice;
    }
    // There is no early exit, so the last match wins. With the ids 0 and 5, where 5 requires its
    // outfit, owning 5 selects the second record and owning nothing selects the first. In the
    // reverse order the record with id 0 would win in both cases, so it belongs before the
    // specific ones.
    for (int32_t i = 0; i < count; ++i)
    {
        Outfit* record = OutfitOps::Get(records, i);
        if (record == nullptr)
            continue;
        if ((record->requiresOutfit && OwnsOutfit(owned, record->outfitId)) || record->outfitId == 0)
            choice = record;
    }
    return choice;
}

extern "C" void Skarrow_CharacterAnimationSet_Apply(Skarrow_CharacterAnimationSet_t* self,
                                                    VexelEngine_Animation_t* characterAnimation,
                                                    VexelEngine_Animation_t* boardAnimation, Outfit* defaults,
                                                    Clips* usedClips, Ids* owned, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationSet_Apply);
    NullCheck(self);
    Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
    if (!Alive(model) || model->names == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("CharacterAnimationSet: no character model to apply to"), self);
        return;
    }
    // A difference in length is only logged and the work goes on. The set's own lists are
    // compared, not those of an override.
    if (PairCount(self->category3) != PairCount(self->category4))
        GAME_LOG_ERROR(QORV_STRING("CharacterAnimationSet: categories 3 and 4 differ in length"), self);
    Outfit* chosen = Skarrow_CharacterAnimationSet_ChooseOverride(self, owned, nullptr);
    Skarrow_CharacterAnimationNames_t* names = model->names;
    for (const AnimationSetCall& call : kAnimationSetCalls)
    {
        // If the override has no pairs in category 3 and the set has two, the set's two are used;
        // if both are empty, CollectClipNames falls back to the defaults. Each category decides
        // for itself, so one Apply can mix all three sources.
        Pairs* source = CategoryOf(chosen, call.category);
        if (!HasPairs(source))
            source = CategoryOf(self, call.category);
        Names* collected = Skarrow_CharacterAnimationSet_CollectClipNames(
            source, CategoryOf(defaults, call.category), characterAnimation, boardAnimation, usedClips, nullptr);
        if (call.nameList != 0)
            Skarrow_CharacterAnimationNames_SetList(names, call.nameList, NamesToArray(collected), nullptr);
    }
    if (Alive(boardAnimation) && Alive(self->baseClip))
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(boardAnimation, self->baseClip,
                                                                        AnimationSetClipName(self->baseClip), nullptr);
    // The name is recorded even when there is no board animation to add the clip to.
    if (Alive(self->baseClip))
        names->defaultSecondaryName = AnimationSetClipName(self->baseClip);
    // The layer entries come from the override chosen in the first Apply that gets past the checks
    // below. Later calls refresh clips and names but leave the layers as they are.
    if (self->layersApplied)
        return;
    if (!Alive(model))
        return;
    // The argument true includes inactive children, so the layers are found while their object is
    // switched off.
    auto* layers = reinterpret_cast<Skarrow_AnimationLayers_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(model), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.AnimationLayers")),
        true, nullptr));
    if (!Alive(layers))
    {
        // Left for a later Apply, once the model has its layers.
        GAME_LOG_ERROR(QORV_STRING("CharacterAnimationSet: the character model has no animation layers"), self);
        return;
    }
    self->layersApplied = true;
    Skarrow_AnimationLayers_Reset(layers, nullptr);
    // Unlike the loop above, this tests only for null: an empty list in the override is kept and
    // yields no entries, and the defaults are not consulted.
    auto layerPairs = [&](int32_t category)
    {
        Pairs* own = CategoryOf(chosen, category);
        return own != nullptr ? own : CategoryOf(self, category);
    };
    QorvClass* entryClass = QORV_CLASS("Skarrow.AnimationLayerEntry");
    // The order of these calls is the order of the entries. Three pairs in category 3, two in
    // category 2 and one in category 5 give 6 + 2 + 2 = 10 entries, since only category 2 makes
    // one entry per pair.
    AddLayerEntries(layers, layerPairs(3), 1, layers->bone1, 2, layers->bone2, entryClass);
    AddLayerEntries(layers, layerPairs(2), 0, layers->bone1, -1, nullptr, entryClass);
    AddLayerEntries(layers, layerPairs(5), 0, layers->bone3, 4, layers->bone4, entryClass);
}
