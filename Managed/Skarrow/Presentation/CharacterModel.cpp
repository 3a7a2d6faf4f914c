// The character's clip names and the model behaviour that plays them (CharacterModel.decl), on the
// choices of CharacterModelRules.h.
//
// The animation player reports each command to its listener, which is script code: the model is
// compared with the engine's null again after each one.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Presentation/CharacterModelRig.h"
#include "Managed/Skarrow/Presentation/CharacterModelRules.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterClipSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/PropHolder.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/RunningRide.h"
#include "mscorlib/String.h"
#include "Skarrow/JumpedHandler.h"
#include "Skarrow/LandedHandler.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/ReturnStartedHandler.h"
#include "Skarrow/RollRoutine.h"
#include "Skarrow/StumbledHandler.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Time.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "mscorlib/Action.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterModel.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The test to use for engine objects, whose pointer can be non-null after the engine has destroyed
// them. The animation player and the names object are compared with plain nullptr in this code
// instead, so they should not be passed here.
bool ModelAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Compares text by its characters, without regard to culture or case. Two nulls are equal through
// the pointer test; a null and a text are not.
bool ModelTextEquals(QorvString* a, QorvString* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->length != b->length)
        return false;
    // memcmp counts bytes, hence the factor: a name of 4 characters compares 8 bytes. The lengths
    // are known to be equal by now, so neither buffer is read past its end.
    return std::memcmp(a->chars, b->chars, size_t(a->length) * sizeof(char16_t)) == 0;
}

// A missing list counts as empty, so callers can test one number in place of a null check and a
// length check.
int32_t ModelCount(QorvArray* names)
{
    return names != nullptr ? qorv::codegen::ArrayLength(names) : 0;
}

// Callers pass an index below ModelCount(names), which also rules out a null list; there is no
// test of either here.
QorvString* ModelNameAt(QorvArray* names, int32_t index)
{
    return qorv::codegen::ArrayElement<QorvString*>(names, index);
}

// The actions' default names; the other lists take "clip<number>".
const char* const kModelDefaultNames[modelrules::kListCount] = {
    "stand",
    nullptr,
    "run",
    "landing",
    "landingHard",
    "landingSoft",
    "jump",
    "jumpShort",
    nullptr,
    "jumpFollow",
    "fallBegin",
    "fallFollow",
    "roll",
    "laneLower",
    "laneHigher",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "stumbleBody",
    "stumbleHead",
    nullptr,
    "pullToCamera",
    "stumbleFeet",
    "stop",
    "stumbleTrigger",
    "stumbleSideLow",
    "stumbleSideHigh",
    "stumbleEdgeLow",
    "stumbleEdgeHigh",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Which clip array fills which list (FillAnimationNames; the refresh takes the same pairs).
struct ModelListSource
{
    // Number of the name list to fill, counted from 1 as in
    // Skarrow_CharacterAnimationNames_GetList.
    int32_t list;
    // Number of the clip array to read, counted from 1 as in Skarrow_CharacterClipSet_GetClips.
    int32_t array;
};
// One array may fill several lists: array 8 goes to lists 4, 5 and 6, and array 4 to lists 7 and
// 8. Each list has at most one row. Lists without a row, such as 9 or 16 to 20, keep their default
// name unless something else sets them.
const ModelListSource kModelListSources[] = {
    {3, 3},   {2, 2},   {4, 8},   {5, 8},   {6, 8},   {7, 4},   {8, 4},   {10, 5},  {11, 6},
    {12, 7},  {13, 11}, {14, 9},  {15, 10}, {1, 1},   {21, 12}, {22, 13}, {23, 14}, {24, 15},
    {25, 16}, {26, 18}, {27, 17}, {28, 19}, {29, 20}, {30, 21}, {31, 22}, {32, 23},
};
// The lists that a refresh fills again, in this order and not in that of the pair table. Each
// number must have a row in kModelListSources; one without a row would be passed over silently.
const int32_t kModelRefreshedLists[] = {3, 4, 5, 6, 8, 21, 7, 10, 11, 12, 13, 14, 15};

// The speed for run clips. Without a live session the ratio is 1, the normal pace;
// modelrules::RunClipSpeed then settles between the ratio and the static override.
float ModelRunSpeed(Skarrow_CharacterModel_t* self, Skarrow_CharacterModel_StaticFields* statics)
{
    const float ratio =
        ModelAlive(self->session) ? Skarrow_GameSession_get_SpeedRatio(self->session, nullptr) : 1.0f;
    return modelrules::RunClipSpeed(ratio, statics->runSpeedOverrideOn, statics->runSpeedOverride);
}

// Starts the name on the player in the step's way (the player reports to its listener, script code).
void ModelStartOn(Skarrow_AnimationPlayer_t* player, QorvString* name, modelrules::ClipMode mode, float fade)
{
    // The fade counts for the two cross-fade modes alone. kPlay and kPlayQueued ignore it, which
    // is why callers pass 0 with kPlay, and kNone starts nothing.
    switch (mode)
    {
    case modelrules::ClipMode::kCrossFade:
        Skarrow_AnimationPlayer_CrossFade_String_Single(player, name, fade, nullptr);
        break;
    case modelrules::ClipMode::kCrossFadeQueued:
        Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(player, name, fade, nullptr);
        break;
    case modelrules::ClipMode::kPlay:
        Skarrow_AnimationPlayer_Play(player, name, nullptr);
        break;
    case modelrules::ClipMode::kPlayQueued:
        Skarrow_AnimationPlayer_PlayQueued(player, name, nullptr);
        break;
    case modelrules::ClipMode::kNone:
        break;
    }
}

// Starts one step's clip; false when the step's call destroyed the model.
bool ModelApply(Skarrow_CharacterModel_t* self, const modelrules::ClipStep& step, float runSpeed)
{
    // True means that the model still lives, not that a clip was started. A step with nothing to
    // do has to answer true, or ModelApplyReaction would drop the second step after an empty first
    // one.
    if (step.mode == modelrules::ClipMode::kNone || self->mainPlayer == nullptr)
        return true;
    QorvString* name = Skarrow_CharacterModel_PickName(self, step.list, nullptr);
    if (name == nullptr)
        return true;
    // The player is read once, so the speed and the start go to the same player even if a
    // listener's script changes the field between the two calls.
    Skarrow_AnimationPlayer_t* player = self->mainPlayer;
    // The speed is used for the run list alone and is set before the start, so the clip begins at
    // the right pace. For a step on another list the runSpeed argument has no effect.
    if (step.list == modelrules::kRunList)
    {
        Skarrow_AnimationPlayer_SetSpeed(player, name, runSpeed, nullptr);
        if (!ModelAlive(self))
            return false;
    }
    ModelStartOn(player, name, step.mode, step.fade);
    return ModelAlive(self);
}

// Plays the two steps in order. The && matters: when the first step's call destroyed the model,
// the second is not tried on it.
bool ModelApplyReaction(Skarrow_CharacterModel_t* self, const modelrules::ClipReaction& reaction,
                        float runSpeed)
{
    return ModelApply(self, reaction.first, runSpeed) && ModelApply(self, reaction.then, runSpeed);
}

modelrules::ClipStep ModelStep(int32_t list, modelrules::ClipMode mode, float fade)
{
    modelrules::ClipStep step;
    step.list = list;
    step.mode = mode;
    step.fade = fade;
    return step;
}

// A jetpack that does not exist or has been destroyed counts as not flying, so isActive is read
// from a live object only.
bool ModelJetpackActive()
{
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    return ModelAlive(jetpack) && jetpack->isActive;
}

bool ModelVariantsOn(Skarrow_CharacterModel_t* self)
{
    return Skarrow_CharacterModel_get_VariantsOn(self, nullptr);
}

// The secondary player (an equipped prop's animation) starts the same name as the main one when it
// has that state; false when the call destroyed the model.
bool ModelSecondary(Skarrow_CharacterModel_t* self, QorvString* name, modelrules::ClipMode mode, float fade)
{
    Skarrow_AnimationPlayer_t* secondary = self->secondaryPlayer;
    // The order of the tests matters: a missing player or name is caught before the player is
    // asked, and the player is asked for its state only once it is known to have an animation.
    // Each of these cases answers true, since the model was not touched.
    if (secondary == nullptr || name == nullptr || !Skarrow_AnimationPlayer_get_HasAnimation(secondary, nullptr) ||
        !Skarrow_AnimationPlayer_HasState(secondary, name, nullptr))
        return true;
    ModelStartOn(secondary, name, mode, fade);
    return ModelAlive(self);
}

// Starts the name on the main player (and, with the variants on, the secondary); false when a call
// destroyed the model.
bool ModelStart(Skarrow_CharacterModel_t* self, QorvString* name, modelrules::ClipMode mode, float fade,
                bool withSecondary)
{
    // Unlike ModelApply this takes a name already drawn, so that both players start the same clip,
    // and it sets no speed; callers that need one call Skarrow_AnimationPlayer_SetSpeed
    // beforehand. A missing name or player counts as nothing to do and answers true.
    if (name == nullptr || self->mainPlayer == nullptr)
        return true;
    ModelStartOn(self->mainPlayer, name, mode, fade);
    if (!ModelAlive(self))
        return false;
    // The secondary player is read from the model, so it comes after the check that the model
    // survived the main player's start.
    return !withSecondary || ModelSecondary(self, name, mode, fade);
}

// With the variants on a jump and a fall's start take one index of lists 7 and 10: the jump clip
// now and its follow in the air. An empty pair leaves both names unset.
void ModelTakePair(Skarrow_CharacterModel_t* self)
{
    // The names object must exist, as it is read without a test; OnJumped and OnFallStarted check
    // it first and draw a single name otherwise.
    QorvArray* pair = Skarrow_CharacterAnimationNames_RandomPair(
        Skarrow_CharacterAnimationNames_GetList(self->names, modelrules::kJumpList, nullptr),
        Skarrow_CharacterAnimationNames_GetList(self->names, modelrules::kJumpFollowList, nullptr), nullptr);
    // Skarrow_CharacterAnimationNames_RandomPair answers with 2 names or none. Both fields are
    // written in either case, so a name from an earlier jump cannot linger and be played as the
    // follow of this one.
    const bool whole = ModelCount(pair) == 2;
    self->currentClip = whole ? ModelNameAt(pair, 0) : nullptr;
    self->pairedClip = whole ? ModelNameAt(pair, 1) : nullptr;
}

// The classes and methods of the model's handlers of the character's events.
struct ModelHandlerKinds
{
    // This struct is filled by position in three places, twice in
    // Skarrow_CharacterModel_Initialize and once in Skarrow_CharacterModel_OnDestroy. A field
    // moved or added here has to move there too; two swapped method pointers would still compile
    // and would bind an event to the wrong handler.
    QorvClass* jumpedClass;
    QorvClass* landedClass;
    QorvClass* stumbledClass;
    // Shared by the four events whose handler takes no argument: motion stopped, fall started,
    // return ended and rolled.
    QorvClass* actionClass;
    QorvClass* laneClass;
    QorvClass* returnClass;
    const QorvMethod* onJumped;
    const QorvMethod* onLanded;
    const QorvMethod* onStumbled;
    const QorvMethod* onStopped;
    const QorvMethod* onFall;
    const QorvMethod* onLane;
    const QorvMethod* onReturnStarted;
    const QorvMethod* onReturnEnded;
    const QorvMethod* onRolled;
};

// Makes a delegate bound to the model as target. The template ties the constructor to the delegate
// type D, but klass is an untyped choice: it must be the class of D, and the compiler cannot check
// that.
template <class D>
D* ModelHandler(Skarrow_CharacterModel_t* self, QorvClass* klass, const QorvMethod* method,
                void (*ctor)(D*, QorvObject*, intptr_t, const QorvMethod*))
{
    D* made = qorv::codegen::New<D>(klass);
    ctor(made, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(method), nullptr);
    return made;
}

// Adds (or removes) the model's handlers to the character's events; equal delegates remove.
void ModelCharacterEvents(Skarrow_CharacterModel_t* self, Skarrow_Character_t* character,
                          const ModelHandlerKinds& k, bool subscribe)
{
    // The delegates are made anew for adding and for removing, and none is stored. Removal finds
    // the earlier ones because target and method are the same, so k has to name the same methods
    // in both calls.
    auto* jumped = ModelHandler(self, k.jumpedClass, k.onJumped, &Skarrow_JumpedHandler_ctor);
    auto* landed = ModelHandler(self, k.landedClass, k.onLanded, &Skarrow_LandedHandler_ctor);
    auto* stumbled = ModelHandler(self, k.stumbledClass, k.onStumbled, &Skarrow_StumbledHandler_ctor);
    auto* stopped = ModelHandler(self, k.actionClass, k.onStopped, &System_Action_ctor);
    auto* fall = ModelHandler(self, k.actionClass, k.onFall, &System_Action_ctor);
    auto* lane = ModelHandler(self, k.laneClass, k.onLane, &Skarrow_LaneChangeStartedHandler_ctor);
    auto* returnStarted =
        ModelHandler(self, k.returnClass, k.onReturnStarted, &Skarrow_ReturnStartedHandler_ctor);
    auto* returnEnded = ModelHandler(self, k.actionClass, k.onReturnEnded, &System_Action_ctor);
    auto* rolled = ModelHandler(self, k.actionClass, k.onRolled, &System_Action_ctor);
    if (subscribe)
    {
        Skarrow_Character_add_Jumped(character, jumped, nullptr);
        Skarrow_Character_add_Landed(character, landed, nullptr);
        Skarrow_Character_add_Stumbled(character, stumbled, nullptr);
        Skarrow_Character_add_MotionStopped(character, stopped, nullptr);
        Skarrow_Character_add_FallStarted(character, fall, nullptr);
        Skarrow_Character_add_LaneChangeStarted(character, lane, nullptr);
        Skarrow_Character_add_ReturnStarted(character, returnStarted, nullptr);
        Skarrow_Character_add_ReturnEnded(character, returnEnded, nullptr);
        Skarrow_Character_add_Rolled(character, rolled, nullptr);
        return;
    }
    Skarrow_Character_remove_Jumped(character, jumped, nullptr);
    Skarrow_Character_remove_Landed(character, landed, nullptr);
    Skarrow_Character_remove_Stumbled(character, stumbled, nullptr);
    Skarrow_Character_remove_MotionStopped(character, stopped, nullptr);
    Skarrow_Character_remove_FallStarted(character, fall, nullptr);
    Skarrow_Character_remove_LaneChangeStarted(character, lane, nullptr);
    Skarrow_Character_remove_ReturnStarted(character, returnStarted, nullptr);
    Skarrow_Character_remove_ReturnEnded(character, returnEnded, nullptr);
    Skarrow_Character_remove_Rolled(character, rolled, nullptr);
}
} // namespace

// --- CharacterClipSet -----------------------------------------------------------------------------

extern "C" void Skarrow_CharacterClipSet_ctor(Skarrow_CharacterClipSet_t* self, const QorvMethod*)
{
    // Starts the set with 23 empty arrays in place of nulls, enough for the highest array number
    // in kModelListSources. An unfilled array thus reads as "no clips", and the name list it feeds
    // keeps its default.
    QORV_METHOD_PROLOGUE(Skarrow_CharacterClipSet_ctor);
    QorvClass* clipClass = QORV_CLASS("VexelEngine.AnimationClip");
    // The outer array's elements are themselves clip arrays, so it is made with the array class of
    // AnimationClip (rank 1) and not with AnimationClip itself.
    QorvArray* arrays = qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(clipClass, 1), 23);
    for (int32_t i = 0; i < 23; ++i)
        qorv::codegen::ArrayElement<QorvArray*>(arrays, i) = qorv::codegen::NewArray(clipClass, 0);
    NullCheck(self)->clips = arrays;
}

extern "C" QorvArray* Skarrow_CharacterClipSet_GetClips(Skarrow_CharacterClipSet_t* self, int32_t number,
                                                        const QorvMethod*)
{
    QorvArray* arrays = NullCheck(self)->clips;
    // Numbers run from 1: in a set of 23, number 1 is index 0 and 23 is index 22, while 0 and 24
    // give nullptr. ModelFillListFrom counts that nullptr as an empty array and leaves its list
    // alone.
    if (arrays == nullptr || number < 1 || number > qorv::codegen::ArrayLength(arrays))
        return nullptr;
    return qorv::codegen::ArrayElement<QorvArray*>(arrays, number - 1);
}

// --- CharacterAnimationNames ----------------------------------------------------------------------

extern "C" QorvString* Skarrow_CharacterAnimationNames_DefaultName(int32_t number, const QorvMethod*)
{
    // Number 3 gives "run" from the table. Number 9 has a null entry there and falls through to
    // the made name "clip9". A number outside the lists gives nullptr.
    if (number < 1 || number > modelrules::kListCount)
        return nullptr;
    if (const char* name = kModelDefaultNames[number - 1])
        return qorv::codegen::NewString(name);
    // Large enough for any int32_t: "clip", up to 11 characters for the number with its sign, and
    // the end mark make 16.
    char text[16];
    std::snprintf(text, sizeof text, "clip%d", number);
    return qorv::codegen::NewString(text);
}

// Each list starts with one entry, its default name, so a draw finds a name even before any clips
// have been read.
extern "C" void Skarrow_CharacterAnimationNames_ctor(Skarrow_CharacterAnimationNames_t* self,
                                                     const QorvMethod*)
{
    NullCheck(self);
    QorvClass* stringClass = qorv_defaults.stringClass;
    QorvArray* lists =
        qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(stringClass, 1), modelrules::kListCount);
    for (int32_t i = 0; i < modelrules::kListCount; ++i)
    {
        QorvArray* list = qorv::codegen::NewArray(stringClass, 1);
        // The index counts from 0 and the list numbers from 1, hence i + 1: lists[2] gets the
        // default of list 3, "run".
        qorv::codegen::ArrayElement<QorvString*>(list, 0) =
            Skarrow_CharacterAnimationNames_DefaultName(i + 1, nullptr);
        qorv::codegen::ArrayElement<QorvArray*>(lists, i) = list;
    }
    self->lists = lists;
    self->defaultSecondaryName = qorv::codegen::NewString("secondary");
}

extern "C" QorvArray* Skarrow_CharacterAnimationNames_GetList(Skarrow_CharacterAnimationNames_t* self,
                                                              int32_t number, const QorvMethod*)
{
    QorvArray* lists = NullCheck(self)->lists;
    // The same counting from 1 as for the clip arrays. A number out of range gives nullptr, which
    // the draw functions treat like an empty list.
    if (lists == nullptr || number < 1 || number > qorv::codegen::ArrayLength(lists))
        return nullptr;
    return qorv::codegen::ArrayElement<QorvArray*>(lists, number - 1);
}

// Replaces the list as a whole. The array is stored by reference, not copied, so later changes to
// it show in the draws. A number out of range is ignored.
extern "C" void Skarrow_CharacterAnimationNames_SetList(Skarrow_CharacterAnimationNames_t* self,
                                                        int32_t number, QorvArray* names, const QorvMethod*)
{
    QorvArray* lists = NullCheck(self)->lists;
    if (lists != nullptr && number >= 1 && number <= qorv::codegen::ArrayLength(lists))
        qorv::codegen::ArrayElement<QorvArray*>(lists, number - 1) = names;
}

extern "C" QorvString* Skarrow_CharacterAnimationNames_RandomElement(QorvArray* names, const QorvMethod*)
{
    const int32_t count = ModelCount(names);
    if (count == 0)
        return nullptr;
    // The draw relies on the upper bound being exclusive: 3 names give an index of 0, 1 or 2. The
    // empty list is turned away above because there is no index to draw from it.
    return ModelNameAt(names, VexelEngine_Random_Range_Int32_Int32(0, count, nullptr));
}

extern "C" QorvArray* Skarrow_CharacterAnimationNames_RandomPair(QorvArray* a, QorvArray* b,
                                                                 const QorvMethod*)
{
    // The shorter list sets the range: with 4 names in a and 2 in b the index is 0 or 1, and the
    // last two names of a are not drawn here.
    const int32_t count = ModelCount(a) < ModelCount(b) ? ModelCount(a) : ModelCount(b);
    if (count == 0)
        return qorv::codegen::NewArray(qorv_defaults.stringClass, 0);
    // One draw serves both lists, so the two names come from the same index. That is what keeps a
    // jump clip together with its own follow; two separate draws would mix them.
    const int32_t index = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    QorvArray* pair = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(pair, 0) = ModelNameAt(a, index);
    qorv::codegen::ArrayElement<QorvString*>(pair, 1) = ModelNameAt(b, index);
    return pair;
}

extern "C" QorvString*
Skarrow_CharacterAnimationNames_RandomOtherThan(Skarrow_CharacterAnimationNames_t* self, QorvArray* names,
                                                QorvString* name, const QorvMethod*)
{
    // The single name goes into an array of one so that both exclusions share the same search. A
    // null name excludes null entries only.
    QorvArray* excluded = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    qorv::codegen::ArrayElement<QorvString*>(excluded, 0) = name;
    return Skarrow_CharacterAnimationNames_RandomExcluding(self, names, excluded, nullptr);
}

// Drawing from an empty remainder would index nothing: the first name is the answer then.
extern "C" QorvString*
Skarrow_CharacterAnimationNames_RandomExcluding(Skarrow_CharacterAnimationNames_t* self, QorvArray* names,
                                                QorvArray* excluded, const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = ModelCount(names);
    if (count == 0)
        return nullptr;
    // With one name there is no choice: it is returned even if it is excluded, as a caller needs
    // some clip to play.
    if (count == 1)
        return ModelNameAt(names, 0);
    // Made for the case that nothing is excluded. Later only the first keptCount entries count;
    // the rest stay unset and must stay out of the draw.
    QorvArray* kept = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* name = ModelNameAt(names, i);
        bool out = false;
        // A null exclusion list counts as empty, so every name is kept. Repeated names are kept
        // each time: "a", "b", "a" without "b" leaves two entries of "a".
        for (int32_t j = 0; j < ModelCount(excluded) && !out; ++j)
            out = ModelTextEquals(name, ModelNameAt(excluded, j));
        if (!out)
            qorv::codegen::ArrayElement<QorvString*>(kept, keptCount++) = name;
    }
    if (keptCount == 0)
        return ModelNameAt(names, 0);
    return ModelNameAt(kept, VexelEngine_Random_Range_Int32_Int32(0, keptCount, nullptr));
}

// --- CharacterModel -------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_cctor(const QorvMethod* method)
{
    // The statics are reached through the method, so unlike most functions here this one needs a
    // real method argument. An override of 1 leaves the pace unchanged until something sets
    // another value.
    auto* statics = static_cast<Skarrow_CharacterModel_StaticFields*>(method->declaringClass->staticFields);
    statics->runSpeedOverride = 1.0f;
}

extern "C" void Skarrow_CharacterModel_ctor(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_ctor);
    NullCheck(self);
    auto* names =
        qorv::codegen::New<Skarrow_CharacterAnimationNames_t>(QORV_CLASS("Skarrow.CharacterAnimationNames"));
    Skarrow_CharacterAnimationNames_ctor(names, nullptr);
    self->names = names;
    // A scale of 1 on each axis is neutral, so using it before a prop's own scale has been saved
    // does not shrink the prop to nothing, as zeros would.
    self->savedPropScale = Vector3f(1.0f, 1.0f, 1.0f);
    self->effectProperty = qorv::codegen::NewString("_EffectAmount");
}

extern "C" Skarrow_CharacterModel_t* Skarrow_CharacterModel_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.CharacterModel");
    auto* statics = Skarrow_CharacterModel_Statics(klass);
    // The remembered instance serves while it lives. Once it is missing or destroyed the scene is
    // searched and the result remembered, so the search is repeated on each call only as long as
    // no model is found.
    if (!ModelAlive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                nullptr));
    // A destroyed model is handed out as a plain nullptr, so callers that compare pointers do not
    // take it for a usable one.
    return ModelAlive(statics->instance) ? statics->instance : nullptr;
}

extern "C" Skarrow_AnimationPlayer_t* Skarrow_CharacterModel_get_MainPlayer(Skarrow_CharacterModel_t* self,
                                                                            const QorvMethod*)
{
    return NullCheck(self)->mainPlayer;
}

// Sets the model up and may be called again: parts that still live are kept, the animation player
// is made anew, and the character's handlers are moved if the character has changed. The calls on
// the way can destroy the model, so each stage that goes on using it tests it first.
extern "C" void Skarrow_CharacterModel_Initialize(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_Initialize);
    NullCheck(self);
    Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel"))->instance = self;
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // On a repeated call with another character the handlers leave the old one first; otherwise
    // its jumps and landings would go on driving this model.
    if (ModelAlive(self->character) && self->character != character)
    {
        const ModelHandlerKinds kinds{QORV_CLASS("Skarrow.JumpedHandler"),
                                      QORV_CLASS("Skarrow.LandedHandler"),
                                      QORV_CLASS("Skarrow.StumbledHandler"),
                                      QORV_CLASS("System.Action"),
                                      QORV_CLASS("Skarrow.LaneChangeStartedHandler"),
                                      QORV_CLASS("Skarrow.ReturnStartedHandler"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnJumped"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnLanded"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnStumbled"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnMotionStopped"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnFallStarted"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnLaneChangeStarted"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnReturnStarted"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnReturnEnded"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnRolled")};
        ModelCharacterEvents(self, self->character, kinds, false);
    }
    // The selected character's model replaces the one under the behaviour; without a prefab the
    // model there stays.
    if (!ModelAlive(self->modelInstance))
    {
        Skarrow_CharacterModel_InstantiateModel(self, nullptr);
        if (!ModelAlive(self))
            return;
    }
    // The animation and the rig are looked up after the model has been instantiated, as they are
    // searched among the children of this behaviour.
    if (!ModelAlive(self->rigAnimation))
        self->rigAnimation = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(self),
                reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                    qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Animation")))),
                true, nullptr));
    if (!ModelAlive(self->rig))
    {
        auto* rig = reinterpret_cast<Skarrow_CharacterRig_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(self),
                reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                    qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CharacterRig")))),
                true, nullptr));
        // A rig that was not found is stored as nullptr, so a later pointer test and the engine's
        // test agree.
        self->rig = ModelAlive(rig) ? rig : nullptr;
    }
    auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(QORV_CLASS("Skarrow.AnimationPlayer"));
    // A model without an animation still gets a player, made on nullptr. The other methods thus
    // find a mainPlayer once the set-up has come this far.
    Skarrow_AnimationPlayer_ctor(player, ModelAlive(self->rigAnimation) ? self->rigAnimation : nullptr, true,
                                 nullptr);
    // The player must be stored before the names are filled: filling also registers each clip on
    // self->mainPlayer, and without a player the lists would name clips that it does not have.
    self->mainPlayer = player;
    Skarrow_CharacterModel_FillAnimationNames(self, nullptr);
    if (!ModelAlive(self))
        return;
    if (self->propBlendSettings == nullptr)
        Skarrow_CharacterModel_LoadPropBlendSettings(self, nullptr);
    SkarrowCharacterModelRouteManager(self, true, QORV_CLASS("Skarrow.RouteObjectAddedHandler"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnRouteObjectAdded"));
    // Two cases need no new character handlers. The same character already has them, and adding
    // them again would run each handler twice per event; without a live character there is nothing
    // to add them to. The attachments and the session's events are still set up.
    if (self->character == character || !ModelAlive(character))
    {
        self->character = ModelAlive(character) ? character : nullptr;
        Skarrow_CharacterModel_InstantiateAttachments(self, nullptr);
        if (ModelAlive(self))
            Skarrow_CharacterModel_JoinSessionEvents(self, true, nullptr);
        return;
    }
    self->character = character;
    Skarrow_CharacterModel_InstantiateAttachments(self, nullptr);
    if (!ModelAlive(self))
        return;
    const ModelHandlerKinds kinds{QORV_CLASS("Skarrow.JumpedHandler"),
                                  QORV_CLASS("Skarrow.LandedHandler"),
                                  QORV_CLASS("Skarrow.StumbledHandler"),
                                  QORV_CLASS("System.Action"),
                                  QORV_CLASS("Skarrow.LaneChangeStartedHandler"),
                                  QORV_CLASS("Skarrow.ReturnStartedHandler"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnJumped"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnLanded"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnStumbled"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnMotionStopped"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnFallStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnLaneChangeStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnReturnStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnReturnEnded"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnRolled")};
    // Reached only with a live character that differs from the earlier one, so each handler is
    // added once.
    ModelCharacterEvents(self, character, kinds, true);
    Skarrow_CharacterModel_JoinSessionEvents(self, true, nullptr);
}

// Undoes what Skarrow_CharacterModel_Initialize joined: the static instance, the route manager,
// the session's events and the character's events. Whatever is joined there needs its counterpart
// here, or the source would keep calling a destroyed model.
extern "C" void Skarrow_CharacterModel_OnDestroy(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnDestroy);
    NullCheck(self);
    auto* statics = Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel"));
    // Another model may have put itself there in its own set-up, so the instance is cleared only
    // if it is still this one.
    if (statics->instance == self)
        statics->instance = nullptr;
    SkarrowCharacterModelRouteManager(self, false, QORV_CLASS("Skarrow.RouteObjectAddedHandler"),
                                      QORV_METHOD("Skarrow.CharacterModel::OnRouteObjectAdded"));
    Skarrow_CharacterModel_JoinSessionEvents(self, false, nullptr);
    // The field is cleared before the handlers are removed, and the local copy serves for the
    // removal. A destroyed character needs none.
    Skarrow_Character_t* character = self->character;
    self->character = nullptr;
    if (!ModelAlive(character))
        return;
    const ModelHandlerKinds kinds{QORV_CLASS("Skarrow.JumpedHandler"),
                                  QORV_CLASS("Skarrow.LandedHandler"),
                                  QORV_CLASS("Skarrow.StumbledHandler"),
                                  QORV_CLASS("System.Action"),
                                  QORV_CLASS("Skarrow.LaneChangeStartedHandler"),
                                  QORV_CLASS("Skarrow.ReturnStartedHandler"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnJumped"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnLanded"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnStumbled"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnMotionStopped"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnFallStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnLaneChangeStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnReturnStarted"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnReturnEnded"),
                                  QORV_METHOD("Skarrow.CharacterModel::OnRolled")};
    ModelCharacterEvents(self, character, kinds, false);
}

namespace
{
// The names of the array's clips in order, each clip registered under its name once. An empty or
// missing array keeps the list as it is (its default name), so a draw always finds a name.
void ModelFillListFrom(Skarrow_CharacterModel_t* self, Skarrow_CharacterClipSet_t* set, int32_t list, int32_t array)
{
    if (set == nullptr || self->names == nullptr)
        return;
    // Nothing is written to the names until the whole array has been read, so each early return
    // leaves the old list complete.
    QorvArray* clips = Skarrow_CharacterClipSet_GetClips(set, array, nullptr);
    const int32_t count = ModelCount(clips);
    if (count == 0)
        return;
    QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    int32_t taken = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* clip = qorv::codegen::ArrayElement<VexelEngine_AnimationClip_t*>(clips, i);
        // Destroyed or unset clips are skipped, so taken can end below count: 4 clips with one
        // dead give 3 names.
        if (!ModelAlive(clip))
            continue;
        QorvString* name =
            VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
        // An array can feed several lists, as array 8 does for 4, 5 and 6, so the same clip comes
        // by more than once; the test keeps it from being added again. Where two clips share a
        // name, the one already registered stays.
        if (self->mainPlayer != nullptr && !Skarrow_AnimationPlayer_HasClip(self->mainPlayer, name, nullptr))
            Skarrow_AnimationPlayer_AddClip(self->mainPlayer, clip, name, nullptr);
        // Adding a clip calls into the player, so the model is tested before its names are used
        // again.
        if (!ModelAlive(self))
            return;
        qorv::codegen::ArrayElement<QorvString*>(names, taken++) = name;
    }
    if (taken == 0)
        return;
    // Copies the names into an array of exact length.
    // Skarrow_CharacterAnimationNames_RandomElement draws over the whole length, so unset entries
    // at the end of the larger array could otherwise be drawn as null names.
    QorvArray* exact = qorv::codegen::NewArray(qorv_defaults.stringClass, taken);
    for (int32_t i = 0; i < taken; ++i)
        qorv::codegen::ArrayElement<QorvString*>(exact, i) = ModelNameAt(names, i);
    Skarrow_CharacterAnimationNames_SetList(self->names, list, exact, nullptr);
}

// The usual source: the model's own clip set. A missing set leaves the list unchanged.
void ModelFillList(Skarrow_CharacterModel_t* self, int32_t list, int32_t array)
{
    ModelFillListFrom(self, self->clipSet, list, array);
}
} // namespace

// Fills one list from a set other than the model's own. The clips are registered on the same main
// player, and the new names replace the list's old ones rather than joining them.
extern "C" void Skarrow_CharacterModel_FillListFrom(Skarrow_CharacterModel_t* self, Skarrow_CharacterClipSet_t* set,
                                                    int32_t list, int32_t array, const QorvMethod*)
{
    ModelFillListFrom(NullCheck(self), set, list, array);
}

extern "C" void Skarrow_CharacterModel_FillAnimationNames(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    NullCheck(self);
    for (const ModelListSource& source : kModelListSources)
    {
        ModelFillList(self, source.list, source.array);
        if (!ModelAlive(self))
            return;
    }
    // Comes after the loop because by now the lists have their final names and the clips are on
    // the player. It is skipped when the model did not survive the filling.
    Skarrow_CharacterModel_SetUpUpperBodyLayers(self, nullptr);
}

extern "C" void Skarrow_CharacterModel_RefreshAnimationNames(Skarrow_CharacterModel_t* self,
                                                             const QorvMethod*)
{
    NullCheck(self);
    // The outer loop sets the order and the inner one looks up the array: list 4 finds the pair 4
    // and 8 and reads array 8. The upper-body layers are not set up again here, unlike in
    // Skarrow_CharacterModel_FillAnimationNames.
    for (int32_t list : kModelRefreshedLists)
        for (const ModelListSource& source : kModelListSources)
            if (source.list == list)
            {
                ModelFillList(self, source.list, source.array);
                if (!ModelAlive(self))
                    return;
            }
}

// Each call draws afresh, so two calls for one list may give different names. Code that needs the
// same clip later keeps the name, as in currentClip, pairedClip and the roll routine's rollName.
// The result is nullptr without names, for an unknown list and for an empty one.
extern "C" QorvString* Skarrow_CharacterModel_PickName(Skarrow_CharacterModel_t* self, int32_t list,
                                                       const QorvMethod*)
{
    NullCheck(self);
    if (self->names == nullptr)
        return nullptr;
    return Skarrow_CharacterAnimationNames_RandomElement(
        Skarrow_CharacterAnimationNames_GetList(self->names, list, nullptr), nullptr);
}

extern "C" void Skarrow_CharacterModel_PlayRun(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PlayRun);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    // The run must not cut off a fall, jump or roll, nor start after the motion has stopped. A
    // missing character passes this test and is turned away further down, after the speed has been
    // set.
    if (self->stopped ||
        (ModelAlive(character) && (character->isFalling || character->isJumping || character->isRolling)))
        return;
    QorvString* name = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
    if (name == nullptr || self->mainPlayer == nullptr)
        return;
    auto* statics = Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel"));
    const float ratio =
        ModelAlive(self->session) ? Skarrow_GameSession_get_SpeedRatio(self->session, nullptr) : 1.0f;
    // The ratio is set before the ground test, so the run clip has the current pace even when it
    // is not started now, for instance when it already waits in the queue.
    Skarrow_AnimationPlayer_SetSpeed(self->mainPlayer, name, ratio, nullptr);
    if (!ModelAlive(self) || !ModelAlive(character) || !ModelAlive(character->controller) ||
        !VexelEngine_CharacterController_get_isGrounded_Wrapper(character->controller, nullptr))
        return;
    // Set after the plain ratio, so the override has the last word when it is on.
    if (statics->runSpeedOverrideOn)
    {
        Skarrow_AnimationPlayer_SetSpeed(self->mainPlayer, name, statics->runSpeedOverride, nullptr);
        if (!ModelAlive(self))
            return;
    }
    Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, name, 0.3f, nullptr);
    // The equipped prop's animation runs its clip of the same name beside it.
    if (ModelAlive(self))
        ModelSecondary(self, name, modelrules::ClipMode::kCrossFade, 0.3f);
}

extern "C" void Skarrow_CharacterModel_OnJumped(Skarrow_CharacterModel_t* self, float height, bool,
                                                const QorvMethod*)
{
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    // A jump cuts a roll short. Clearing the flag first tells the waiting roll routine that the
    // roll is over: at its next step it ends without calling Skarrow_CharacterModel_EndRoll a
    // second time.
    if (self->rollInProgress)
    {
        self->rollInProgress = false;
        if (ModelAlive(character))
        {
            Skarrow_Character_EndRoll(character, nullptr);
            if (!ModelAlive(self))
                return;
            // Skarrow_Character_EndRoll may have destroyed the character, so it is tested again
            // before the write. While isRolling stays set,
            // Skarrow_CharacterModel_PlayAirborneFollow and the landing would play nothing.
            if (ModelAlive(character))
                character->isRolling = false;
        }
    }
    const bool variants = ModelVariantsOn(self);
    if (variants && self->names != nullptr)
        ModelTakePair(self);
    else
    {
        // modelrules::JumpList picks the list from the height of this jump against the character's
        // usual one. Without a character the base is 0.
        const float base = ModelAlive(character) ? character->baseJumpHeight : 0.0f;
        self->currentClip = Skarrow_CharacterModel_PickName(self, modelrules::JumpList(height, base), nullptr);
    }
    // The name is kept in currentClip because the lane change and the airborne follow ask later
    // whether this clip still plays.
    ModelStart(self, self->currentClip, modelrules::ClipMode::kCrossFade, 0.15f, variants);
}

extern "C" void Skarrow_CharacterModel_OnLanded(Skarrow_CharacterModel_t* self, Skarrow_Character_t* landed,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnLanded);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    NullCheck(self);
    // The character that the event reports comes first; the model's own one stands in when that is
    // missing or destroyed.
    Skarrow_Character_t* character = ModelAlive(landed) ? landed : self->character;
    if (!ModelAlive(character))
        return;
    // The running ride classifies the surface the character landed on.
    Skarrow_RunningRide_t* ride = ModelAlive(character->defaultRide) ? character->defaultRide : nullptr;
    if (ride != nullptr)
    {
        // Has to run before surfaceKind is read further down, so that the landing is chosen by
        // this surface and not by the previous one.
        Skarrow_RunningRide_ClassifySurface(ride, character, nullptr);
        if (!ModelAlive(self) || !ModelAlive(character))
            return;
    }
    // A character that lands while rolling keeps the roll clip, and the roll routine has already
    // queued the run behind it.
    if (character->isRolling)
        return;
    const float speed =
        ModelRunSpeed(self, Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
    if (!ModelVariantsOn(self))
    {
        // Without variants the vertical speed at landing decides alone:
        // modelrules::LandingReaction turns it into up to two steps, played in order.
        ModelApplyReaction(self, modelrules::LandingReaction(character->verticalVelocity), speed);
        return;
    }
    // With variants the landing is a pair: a landing clip now and a follow queued behind it. The
    // follow is a run clip unless the surface below calls for another.
    QorvString* follow = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
    if (follow != nullptr && self->mainPlayer != nullptr)
    {
        Skarrow_AnimationPlayer_SetSpeed(self->mainPlayer, follow, speed, nullptr);
        if (!ModelAlive(self))
            return;
    }
    QorvString* landing = Skarrow_CharacterModel_PickName(self, modelrules::kLandingList, nullptr);
    // The ride is tested again because the player's calls in between can run script. Without it
    // the surface kind is 0.
    const int32_t surface = ride != nullptr && ModelAlive(ride) ? ride->surfaceKind : 0;
    if (modelrules::VariantLandingOnSpecialSurface(surface) && self->names != nullptr)
    {
        follow = Skarrow_CharacterAnimationNames_RandomOtherThan(
            self->names, Skarrow_CharacterAnimationNames_GetList(self->names, 19, nullptr), QORV_STRING(""),
            nullptr);
        // On a special surface the landing belongs to the drawn follow by name: list 19's default
        // "clip19" asks for "clip19Landing". Clips for that list must be named in this way to be
        // found.
        landing = follow != nullptr ? System_String_Concat_String_String(
                                          follow, QORV_STRING("Landing"), nullptr)
                                    : nullptr;
    }
    // The built name may have no clip, so it is looked up first. Without one the landing is left
    // out and the follow is still queued; the return is taken only when the start destroyed the
    // model.
    if (landing != nullptr && self->mainPlayer != nullptr &&
        Skarrow_AnimationPlayer_HasState(self->mainPlayer, landing, nullptr) &&
        !ModelStart(self, landing, modelrules::ClipMode::kCrossFade, 0.1f, true))
        return;
    ModelStart(self, follow, modelrules::ClipMode::kCrossFadeQueued, 0.2f, true);
}

extern "C" void Skarrow_CharacterModel_OnStumbled(Skarrow_CharacterModel_t* self, int32_t source,
                                                  int32_t horizontal, int32_t vertical, QorvString*,
                                                  bool noChase, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnStumbled);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    NullCheck(self);
    // Collects what the choice depends on, the event's values together with the jetpack and the
    // jump, and leaves the choice itself to modelrules::StumbleReaction. The event's text argument
    // is not used.
    modelrules::StumbleInput input;
    input.source = source;
    input.horizontal = horizontal;
    input.vertical = vertical;
    input.noChase = noChase;
    input.rideActive = ModelJetpackActive();
    input.jumping = ModelAlive(self->character) && self->character->isJumping;
    const float speed =
        ModelRunSpeed(self, Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
    ModelApplyReaction(self, modelrules::StumbleReaction(input), speed);
}

extern "C" void Skarrow_CharacterModel_OnMotionStopped(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    // Set before the clip starts, so that script run by the player already sees the model as
    // stopped. Skarrow_CharacterModel_PlayRun and the lane change do nothing while it is set;
    // Skarrow_CharacterModel_ResetEffects clears it.
    NullCheck(self)->stopped = true;
    ModelApply(self, ModelStep(modelrules::kStopList, modelrules::ClipMode::kCrossFade, 0.2f), 1.0f);
}

extern "C" void Skarrow_CharacterModel_OnFallStarted(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    // Tells Skarrow_CharacterModel_PlayAirborneFollow to take the fall's follow next time and not
    // the jump's.
    NullCheck(self)->fallingClip = true;
    if (ModelAlive(self->propHolderPart))
        Skarrow_PropHolder_OnFallStarted(self->propHolderPart, nullptr);
    const bool variants = ModelVariantsOn(self);
    if (variants && self->names != nullptr)
        ModelTakePair(self);
    else
        self->currentClip = Skarrow_CharacterModel_PickName(self, modelrules::kFallBeginList, nullptr);
    // The two players start differently here: the main one switches at once, the secondary one
    // fades over 0.15. So the main start passes false for the secondary, which then gets its own
    // call.
    if (ModelStart(self, self->currentClip, modelrules::ClipMode::kPlay, 0.0f, false) && variants)
        ModelSecondary(self, self->currentClip, modelrules::ClipMode::kCrossFade, 0.15f);
}

extern "C" void Skarrow_CharacterModel_OnLaneChangeStarted(Skarrow_CharacterModel_t* self,
                                                           bool towardHigherLanes, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnLaneChangeStarted);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    auto* statics = Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel"));
    const bool variants = ModelVariantsOn(self);
    const bool jetpack = ModelJetpackActive();
    // The speed ratio, unless the variants are on or the jetpack flies: then the override.
    const float speed = variants || jetpack ? statics->runSpeedOverride : ModelRunSpeed(self, statics);
    const bool grounded =
        ModelAlive(character) && Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr);
    // A lane change in the air plays no clip unless the jetpack is flying, and a stopped model
    // plays none at all.
    if ((grounded || jetpack) && !self->stopped && self->mainPlayer != nullptr)
    {
        QorvString* name = Skarrow_CharacterModel_PickName(
            self, towardHigherLanes ? modelrules::kLaneHigherList : modelrules::kLaneLowerList, nullptr);
        // currentClip holds the last jump or fall clip. While it still plays, the lane clip is
        // left out so as not to break it off, but the run below is queued all the same.
        if (name != nullptr &&
            (self->currentClip == nullptr ||
             !Skarrow_AnimationPlayer_IsPlaying(self->mainPlayer, self->currentClip, nullptr)))
        {
            Skarrow_AnimationPlayer_SetSpeed(self->mainPlayer, name, speed, nullptr);
            if (ModelAlive(self))
                ModelStart(self, name, modelrules::ClipMode::kCrossFade, 0.2f, variants);
        }
        if (!ModelAlive(self))
            return;
        // Read again because the calls above may have run script that changed the character. If a
        // jump has begun meanwhile, no run may be queued behind it.
        character = self->character;
        if (ModelAlive(character) && character->isJumping)
            return;
        QorvString* run = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
        if (run == nullptr || self->mainPlayer == nullptr)
            return;
        Skarrow_AnimationPlayer_SetSpeed(self->mainPlayer, run, speed, nullptr);
        if (ModelAlive(self))
            ModelStart(self, run, modelrules::ClipMode::kCrossFadeQueued, 0.02f, variants);
    }
}

extern "C" void Skarrow_CharacterModel_OnReturnStarted(Skarrow_CharacterModel_t* self, float duration,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnReturnStarted);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    const float speed =
        ModelRunSpeed(NullCheck(self), Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
    // The length of the return serves as the fade: with a duration of 0.5 the run blends in over
    // the same 0.5.
    ModelApply(self, ModelStep(modelrules::kRunList, modelrules::ClipMode::kCrossFade, duration), speed);
}

extern "C" void Skarrow_CharacterModel_OnReturnEnded(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnReturnEnded);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    const float speed =
        ModelRunSpeed(NullCheck(self), Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
    // Starts the run at once and without a fade, in contrast to the start of the return, which
    // blends into it.
    ModelApply(self, ModelStep(modelrules::kRunList, modelrules::ClipMode::kPlay, 0.0f), speed);
}

extern "C" void Skarrow_CharacterModel_ResetEffects(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_ResetEffects);
    // A handler list read before the model was destroyed may still reach it.
    if (!ModelAlive(NullCheck(self)))
        return;
    // Lifts the stop first, so that Skarrow_CharacterModel_PlayRun and the lane clips work again,
    // and then queues the run behind whatever still plays.
    NullCheck(self)->stopped = false;
    const float speed =
        ModelRunSpeed(self, Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
    ModelApply(self, ModelStep(modelrules::kRunList, modelrules::ClipMode::kCrossFadeQueued, 0.2f), speed);
}

extern "C" void Skarrow_CharacterModel_AddClipEvent(Skarrow_CharacterModel_t* self,
                                                    VexelEngine_AnimationClip_t* clip, float time,
                                                    QorvString* functionName, const QorvMethod*)
{
    NullCheck(self);
    // The player is tested but not used: the event goes through rigAnimation. A missing player
    // means that the set-up has not come that far yet.
    if (self->mainPlayer == nullptr)
        return;
    Skarrow_AnimationPlayer_AddClipEvent(self->rigAnimation, clip, time, functionName, nullptr);
}

// --- Rolls and airborne follows -----------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_OnRolled(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnRolled);
    if (!ModelAlive(NullCheck(self)))
        return;
    // The roll spans many frames, so the handler starts a coroutine and returns. Each roll gets
    // its own routine, because a routine that has ended cannot be reset.
    auto* routine = qorv::codegen::New<Skarrow_RollRoutine_t>(QORV_CLASS("Skarrow.RollRoutine"));
    Skarrow_RollRoutine_ctor(routine, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_CharacterModel_EndRoll(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    // The flag is cleared before the character is called, so script run from there no longer sees
    // a roll in progress. The character is tested again before the write, as the call may have
    // destroyed it.
    NullCheck(self)->rollInProgress = false;
    Skarrow_Character_t* character = self->character;
    if (!ModelAlive(character))
        return;
    Skarrow_Character_EndRoll(character, nullptr);
    if (ModelAlive(character))
        character->isRolling = false;
}

extern "C" void Skarrow_CharacterModel_PlayFallFollow(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!ModelAlive(NullCheck(self)))
        return;
    // Used up here, so that the next airborne follow comes from the jump lists unless another fall
    // begins.
    self->fallingClip = false;
    // With the variants on the fall's start took its follow with the pair.
    if (!ModelVariantsOn(self) || self->pairedClip == nullptr)
        self->pairedClip = Skarrow_CharacterModel_PickName(self, modelrules::kFallFollowList, nullptr);
    ModelStart(self, self->pairedClip, modelrules::ClipMode::kCrossFade, 0.3f, true);
}

extern "C" void Skarrow_CharacterModel_PlayAirborneFollow(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    // A roll in the air keeps its own clip; the follow would break it off.
    if (!ModelAlive(NullCheck(self)) || (ModelAlive(self->character) && self->character->isRolling))
        return;
    // The flag separates the two ways into the air: after Skarrow_CharacterModel_OnFallStarted the
    // fall's follow is due, otherwise the jump's.
    if (self->fallingClip)
    {
        Skarrow_CharacterModel_PlayFallFollow(self, nullptr);
        return;
    }
    // With the variants on the jump took its follow with the pair.
    if (!ModelVariantsOn(self) || self->pairedClip == nullptr)
        self->pairedClip = Skarrow_CharacterModel_PickName(self, modelrules::kJumpFollowList, nullptr);
    // A special clip that still plays keeps the follow waiting behind it.
    const bool behindSpecial = self->specialPending && self->currentClip != nullptr && self->mainPlayer != nullptr &&
                               Skarrow_AnimationPlayer_IsPlaying(self->mainPlayer, self->currentClip, nullptr);
    // Queued, the follow waits until the special clip is over; otherwise it fades in over the
    // current clip within 0.3.
    ModelStart(self, self->pairedClip,
               behindSpecial ? modelrules::ClipMode::kCrossFadeQueued : modelrules::ClipMode::kCrossFade, 0.3f, true);
}

extern "C" void Skarrow_CharacterModel_OnPropChanged(Skarrow_CharacterModel_t* self, VexelEngine_GameObject_t* prop,
                                                     VexelEngine_GameObject_t* piecePrefab, const QorvMethod*)
{
    if (!ModelAlive(NullCheck(self)))
        return;
    // The prop is put on before the clips start, and the model is tested in between because
    // equipping may have destroyed it.
    Skarrow_CharacterModel_EquipProp(self, prop, piecePrefab, nullptr);
    if (ModelAlive(self))
        Skarrow_CharacterModel_PlayPropChangeClips(self, nullptr);
}

extern "C" void Skarrow_CharacterModel_PlayPropChangeClips(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PlayPropChangeClips);
    if (!ModelAlive(NullCheck(self)) || self->mainPlayer == nullptr)
        return;
    QorvString* change = Skarrow_CharacterModel_PickName(self, 20, nullptr);
    // Drawn even on the ground and kept in pairedClip, so with the variants on a later airborne
    // follow can use it without a new draw.
    self->pairedClip = Skarrow_CharacterModel_PickName(self, modelrules::kJumpFollowList, nullptr);
    // List 20 has no row in kModelListSources, so it may hold just its default name with no clip
    // behind it. HasState catches that, and the method goes straight on to the follow or the run.
    if (change != nullptr && Skarrow_AnimationPlayer_HasState(self->mainPlayer, change, nullptr) &&
        !ModelStart(self, change, modelrules::ClipMode::kCrossFade, 0.1f, true))
        return;
    Skarrow_Character_t* character = self->character;
    // In the air the jump's follow takes over and no run is queued, as it would otherwise play
    // before the landing.
    if (ModelAlive(character) && (character->isFalling || character->isJumping))
    {
        ModelStart(self, self->pairedClip, modelrules::ClipMode::kCrossFade, 0.2f, true);
        return;
    }
    QorvString* run = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
    if (run == nullptr || self->mainPlayer == nullptr)
        return;
    Skarrow_AnimationPlayer_SetSpeed(
        self->mainPlayer, run, ModelRunSpeed(self, Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel"))),
        nullptr);
    if (ModelAlive(self))
        ModelStart(self, run, modelrules::ClipMode::kCrossFadeQueued, 0.2f, true);
}

// --- RollRoutine ----------------------------------------------------------------------------------

extern "C" void Skarrow_RollRoutine_ctor(Skarrow_RollRoutine_t* self, Skarrow_CharacterModel_t* model,
                                         const QorvMethod*)
{
    // Only the model is set; the routine counts on a new object having state 0, from which
    // Skarrow_RollRoutine_MoveNext starts the roll.
    NullCheck(self)->model = model;
}

extern "C" QorvObject* Skarrow_RollRoutine_get_Current(Skarrow_RollRoutine_t*, const QorvMethod*)
{
    // The routine hands out no value to wait on; it watches the end of the roll itself through
    // endTime.
    return nullptr;
}

extern "C" void Skarrow_RollRoutine_Reset(Skarrow_RollRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the roll, 1 rolling, 2 ended. The clip calls report to the player's listener
// (script code): the model is checked after each.
extern "C" bool Skarrow_RollRoutine_MoveNext(Skarrow_RollRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RollRoutine_MoveNext);
    NullCheck(self);
    Skarrow_CharacterModel_t* model = self->model;
    // Ends without touching anything when the roll is already over or the model was destroyed
    // between two steps.
    if (self->state == 2 || !ModelAlive(model))
        return false;
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    if (self->state == 0)
    {
        self->state = 1;
        model->rollInProgress = true;
        // Kept for the later steps: another draw could give a different roll clip, and its state
        // would say nothing about the one that plays.
        self->rollName = Skarrow_CharacterModel_PickName(model, modelrules::kRollList, nullptr);
        const float speed =
            ModelRunSpeed(model, Skarrow_CharacterModel_Statics(QORV_CLASS("Skarrow.CharacterModel")));
        const bool variants = ModelVariantsOn(model);
        if (!ModelStart(model, self->rollName, modelrules::ClipMode::kCrossFade, 0.1f, variants))
            return false;
        QorvString* run = Skarrow_CharacterModel_PickName(model, modelrules::kRunList, nullptr);
        if (run != nullptr && model->mainPlayer != nullptr)
        {
            // Only the run gets the speed; the roll clip is started without one.
            Skarrow_AnimationPlayer_SetSpeed(model->mainPlayer, run, speed, nullptr);
            if (!ModelAlive(model))
                return false;
        }
        // With the variants on the run follows the roll over 0.2, the secondary player's too.
        if (!ModelStart(model, run, modelrules::ClipMode::kCrossFadeQueued, variants ? 0.2f : 0.1f, variants))
            return false;
        VexelEngine_AnimationState_t* rollState =
            model->mainPlayer != nullptr && self->rollName != nullptr
                ? Skarrow_AnimationPlayer_GetState(model->mainPlayer, self->rollName, nullptr)
                : nullptr;
        // The end is the start plus the clip's length: a roll begun at 10.0 with a clip of 0.8
        // ends at 10.8. Without a clip state the length is 0, so the next step ends the roll.
        self->endTime =
            now +
            (rollState != nullptr ? VexelEngine_AnimationState_get_length_Wrapper(rollState, nullptr) : 0.0f);
        return true;
    }
    // Looked up again at each step and not kept, since the player or its state may be gone by
    // then.
    VexelEngine_AnimationState_t* rollState =
        model->mainPlayer != nullptr && self->rollName != nullptr
            ? Skarrow_AnimationPlayer_GetState(model->mainPlayer, self->rollName, nullptr)
            : nullptr;
    // The roll lasts while four things hold: the time is not up, no jump has cleared
    // rollInProgress, the clip's state exists and it is still enabled. In the example above it
    // goes on at 10.5 and ends at 10.8, as the comparison is strict.
    if (now < self->endTime && model->rollInProgress && rollState != nullptr &&
        VexelEngine_AnimationState_get_enabled_Wrapper(rollState, nullptr))
        return true;
    self->state = 2;
    // After a jump has cut the roll short the flag is already off and the character was told
    // there, so its roll is not ended twice.
    if (model->rollInProgress)
        Skarrow_CharacterModel_EndRoll(model, nullptr);
    return false;
}
