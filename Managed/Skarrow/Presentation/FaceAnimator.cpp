// The face animator, its clip sequence and the closed bundle loader of face clip sets
// (FaceAnimator.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/BundleLoadingSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BundleInstanceRecords.h"
#include "Skarrow/CharacterFace.h"
#include "Skarrow/BundleStorage.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/FaceClipSequence.h"
#include "Skarrow/FaceClipSet.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/FaceAnimator.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using Face = Skarrow_FaceAnimator_t;
using Clip = VexelEngine_AnimationClip_t;
using ClipList = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipListOps = qorv::corlib::ListOps<ClipList, Clip*>;
using ClipSetLoader = Skarrow_BundleInstanceLoader_1_Skarrow_FaceClipSet_t;
using ClipSetCallback = System_Action_1_Skarrow_FaceClipSet_t;

// Aliveness goes through the engine's null comparison instead of a pointer test, so a reference
// can be non-null and still count as dead. Code that only tests the pointer would go on using such
// an object.
bool FaceAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

QorvString* FaceNameOf(void* object)
{
    return VexelEngine_Object_get_name_Wrapper(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// Compares by content, not by string object. Null equals only null; a null against a string of any
// length is false, and no view is built over a null string.
bool FaceSameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// A null list counts as empty. The loops over bundleClips depend on this, since that list is null
// when no set is loaded.
int32_t FaceCount(ClipList* list)
{
    return list != nullptr ? ClipListOps::Count(list) : 0;
}

// Removes the first element that is the clip; whether one was there.
bool FaceRemoveFromList(ClipList* list, Clip* clip)
{
    for (int32_t i = 0; i < FaceCount(list); ++i)
        if (ClipListOps::Get(list, i) == clip)
        {
            // Closes the gap by moving each later element down one place. Removing B from A, B, C
            // copies C over B and lowers the size to 2, and then the old slot of C is cleared.
            for (int32_t j = i + 1; j < list->_size; ++j)
                qorv::codegen::ArrayElement<Clip*>(list->_items, j - 1) = ClipListOps::Get(list, j);
            --list->_size;
            // The slot after the new end is nulled so that the array keeps no reference to a clip
            // the list no longer has.
            qorv::codegen::ArrayElement<Clip*>(list->_items, list->_size) = nullptr;
            // The version is raised with the change, as list enumerators compare it to notice that
            // the list was modified under them.
            ++list->_version;
            return true;
        }
    return false;
}

// Installs the clip under its own name. PlayClip and UnloadBundleClips look states up by that same
// name, so the key used here must stay the clip's name. A dead clip is skipped, which lets callers
// pass an idle or list entry that may be missing.
void FaceAddClip(VexelEngine_Animation_t* animation, Clip* clip)
{
    if (FaceAlive(clip))
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, FaceNameOf(clip),
                                                                       nullptr);
}

// Whether the animation holds a state of the clip's name.
bool FaceHoldsName(VexelEngine_Animation_t* animation, QorvString* name)
{
    return VexelEngine_Animation_GetState_Wrapper(animation, name, nullptr) != nullptr;
}

[[noreturn]] void FaceNotSupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Scales the 0 to 1 result of ShapeWeight to percent: 0.5 gives 50, -2 is cut to 1 and gives 100,
// 0.05 falls under the threshold and gives 0.
float FaceWeightOf(float value)
{
    return 100.0f * Skarrow_FaceAnimator_ShapeWeight(value, nullptr);
}
} // namespace

// --- BundleInstanceLoader<FaceClipSet> ------------------------------------------------------------

extern "C" void Skarrow_BundleInstanceLoader_1_ctor_Skarrow_FaceClipSet(ClipSetLoader* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_ctor_Skarrow_FaceClipSet);
    // The sweep action is bound to this loader and its SweepBundles method, then handed to the
    // shared construction code, so that code can start a sweep without knowing the loader's
    // element type.
    auto* sweep = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(sweep, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(
                           QORV_METHOD("Skarrow.BundleInstanceLoader<Skarrow.FaceClipSet>::SweepBundles")),
                       nullptr);
    SkarrowBundleLoading::Construct(
        self, QORV_CLASS("Skarrow.FaceClipSet"), QORV_CLASS("VexelEngine.Component"),
        QORV_CLASS("Skarrow.BundleInstanceRecords"), reinterpret_cast<QorvObject*>(sweep));
}

extern "C" void Skarrow_BundleInstanceLoader_1_CreateInstance_Skarrow_FaceClipSet(
    ClipSetLoader* self, VexelEngine_AssetBundle_t* bundle, QorvString* key, ClipSetCallback* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_CreateInstance_Skarrow_FaceClipSet);
    // The work is done by code shared between element types. What differs per type is passed in:
    // the component class to look for and the function that invokes a callback of this exact
    // action type.
    SkarrowBundleLoading::CreateInstance(self, bundle, key, callback, QORV_CLASS("Skarrow.FaceClipSet"),
                                         &System_Action_1_Invoke_Skarrow_FaceClipSet);
}

extern "C" void Skarrow_BundleInstanceLoader_1_Load_Skarrow_FaceClipSet(ClipSetLoader* self, QorvString* name,
                                                                        ClipSetCallback* callback,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_Load_Skarrow_FaceClipSet);
    // Besides the callback's invoker, this loader's own CreateInstance is passed in, so the shared
    // code can come back to the typed version once it has a bundle to take the instance from.
    SkarrowBundleLoading::Load(self, name, callback, QORV_CLASS("Skarrow.FaceClipSet"),
                               &System_Action_1_Invoke_Skarrow_FaceClipSet,
                               &Skarrow_BundleInstanceLoader_1_CreateInstance_Skarrow_FaceClipSet);
}

extern "C" void Skarrow_BundleInstanceLoader_1_SweepBundles_Skarrow_FaceClipSet(ClipSetLoader* self,
                                                                                const QorvMethod*)
{
    Skarrow_BundleInstanceRecords_SweepBundles(NullCheck(self)->records, nullptr);
}

// --- FaceAnimator ---------------------------------------------------------------------------------

extern "C" void Skarrow_FaceAnimator_ctor(Face* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_ctor);
    NullCheck(self);
    // The local list starts empty but not null, while bundleClips gets no list here and is first
    // filled by OnClipSetLoaded.
    self->localClips =
        ClipListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
    // These two bounds go to the random range call that decides how many times the idle plays
    // between two clips of a bundle set. Local clips do not use them.
    self->idleRepeatsMin = 2;
    self->idleRepeatsMax = 3;
}

// Only stores the renderer. The number of blend shapes is read from it in SetCharacter, so the
// renderer has to be set before the character for its shapes to be driven.
extern "C" void Skarrow_FaceAnimator_set_FaceRenderer(Face* self, VexelEngine_SkinnedMeshRenderer_t* value,
                                                      const QorvMethod*)
{
    NullCheck(self)->faceRenderer = value;
}

// Update reads this transform's local position and rotation as blend shape weights; without a live
// driver the shapes keep the weights they had.
extern "C" void Skarrow_FaceAnimator_set_ShapeDriver(Face* self, VexelEngine_Transform_t* value,
                                                     const QorvMethod*)
{
    NullCheck(self)->shapeDriver = value;
}

extern "C" void Skarrow_FaceAnimator_set_Animation(Face* self, VexelEngine_Animation_t* value,
                                                   const QorvMethod*)
{
    NullCheck(self)->animation = value;
}

extern "C" QorvString* Skarrow_FaceAnimator_get_CurrentPopupName(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_get_CurrentPopupName);
    QorvString* name = Skarrow_FaceAnimator_Statics(QORV_CLASS("Skarrow.FaceAnimator"))->currentPopupName;
    // A name that is still null is replaced by the fallback literal, so callers such as
    // OnClipSetLoaded get a string to compare.
    return name != nullptr ? name : QORV_STRING("");
}

extern "C" void Skarrow_FaceAnimator_set_CurrentPopupName(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_set_CurrentPopupName);
    Skarrow_FaceAnimator_Statics(QORV_CLASS("Skarrow.FaceAnimator"))->currentPopupName = value;
}

// The loader is made on first use and kept in the class statics, so the animators share one loader
// and its bundle records instead of each having its own.
extern "C" ClipSetLoader* Skarrow_FaceAnimator_get_ClipSetLoader(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_get_ClipSetLoader);
    auto* statics = Skarrow_FaceAnimator_Statics(QORV_CLASS("Skarrow.FaceAnimator"));
    if (statics->clipSetLoader == nullptr)
    {
        auto* made = qorv::codegen::New<ClipSetLoader>(
            QORV_CLASS("Skarrow.BundleInstanceLoader<Skarrow.FaceClipSet>"));
        Skarrow_BundleInstanceLoader_1_ctor_Skarrow_FaceClipSet(made, nullptr);
        // Stored only after the constructor has returned; if construction raises, the static stays
        // null and the next call tries again.
        statics->clipSetLoader = made;
    }
    return statics->clipSetLoader;
}

// Serves as the guard before clips are installed. A missing component is logged once per animator,
// remembered in reportedMissing, so repeated calls do not fill the log.
extern "C" bool Skarrow_FaceAnimator_HasAnimation(Face* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_HasAnimation);
    NullCheck(self);
    if (FaceAlive(self->animation))
        return true;
    if (!self->reportedMissing)
    {
        self->reportedMissing = true;
        CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error(System.Object,VexelEngine.Object)"),
                         reinterpret_cast<QorvObject*>(QORV_STRING(
                             "FaceAnimator: no Animation component is set; the face does not move")),
                         reinterpret_cast<QorvObject*>(self));
    }
    return false;
}

extern "C" void Skarrow_FaceAnimator_SetCharacter(Face* self, Skarrow_CharacterFace_t* character,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_SetCharacter);
    NullCheck(self);
    // A dead character changes nothing: the previous character, its idle clip and any running
    // sequence stay as they are.
    if (!FaceAlive(character))
    {
        CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error(System.Object,VexelEngine.Object)"),
                         reinterpret_cast<QorvObject*>(
                             QORV_STRING("FaceAnimator: no character is set; no clips are installed")),
                         reinterpret_cast<QorvObject*>(self));
        return;
    }
    // The idle clip and the character are stored before the reinstall below, because UseLocalClips
    // installs idleClip and LoadBundleClips builds the bundle name from the character.
    self->idleClip = character->idleClip;
    self->character = character;
    // An animator already playing is set up again in the mode it was in. One that is not running
    // only remembers the character, and starts when UseLocalClips or LoadBundleClips is called.
    if (self->running)
    {
        if (self->usingLocalClips)
            Skarrow_FaceAnimator_UseLocalClips(self, nullptr);
        else
            Skarrow_FaceAnimator_LoadBundleClips(self, nullptr);
        // The calls above run engine and loader code, so the animator is checked again before its
        // fields are written.
        if (!FaceAlive(self))
            return;
    }
    // The count is zeroed first and set only for a live, enabled renderer with a live mesh. In
    // every other case it stays 0, which makes Update skip the blend shapes.
    self->blendShapeCount = 0;
    VexelEngine_SkinnedMeshRenderer_t* face = self->faceRenderer;
    if (!FaceAlive(face))
        return;
    VexelEngine_Mesh_t* mesh = VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(face, nullptr);
    if (FaceAlive(mesh) &&
        VexelEngine_Renderer_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(face), nullptr))
        self->blendShapeCount = VexelEngine_Mesh_get_blendShapeCount_Wrapper(mesh, nullptr);
}

extern "C" void Skarrow_FaceAnimator_StartSequence(Face* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_StartSequence);
    NullCheck(self);
    auto* sequence = qorv::codegen::New<Skarrow_FaceClipSequence_t>(QORV_CLASS("Skarrow.FaceClipSequence"));
    Skarrow_FaceClipSequence_ctor(sequence, self, nullptr);
    // The sequence must be stored before its first step: at the top of a turn MoveNext ends any
    // sequence that is not the owner's current one. A sequence replaced here gets no more steps
    // from Update.
    self->sequence = reinterpret_cast<QorvObject*>(sequence);
    // The first step runs at once, so the first clip starts within this call and not at the next
    // Update.
    Skarrow_FaceClipSequence_MoveNext(sequence, nullptr);
}

extern "C" void Skarrow_FaceAnimator_UseLocalClips(Face* self, const QorvMethod*)
{
    NullCheck(self);
    if (!Skarrow_FaceAnimator_HasAnimation(self, nullptr))
        return;
    // The flags are set before StartSequence because its first step already reads them. With
    // introPending false the sequence goes straight to picking a local clip.
    self->running = true;
    self->paused = false;
    self->usingLocalClips = true;
    self->introPending = false;
    FaceAddClip(self->animation, self->idleClip);
    for (int32_t i = 0; i < FaceCount(self->localClips); ++i)
        FaceAddClip(self->animation, ClipListOps::Get(self->localClips, i));
    Skarrow_FaceAnimator_StartSequence(self, nullptr);
}

extern "C" void Skarrow_FaceAnimator_UnloadBundleClips(Face* self, const QorvMethod*)
{
    NullCheck(self);
    // A reference to a set that is already dead is just dropped, as there is no game object left
    // to ask for or destroy.
    if (!FaceAlive(self->loadedClipSet))
    {
        self->loadedClipSet = nullptr;
        return;
    }
    VexelEngine_Animation_t* animation = self->animation;
    if (FaceAlive(animation))
    {
        // Clips are taken off by name, and only if the animation holds a state of that name. This
        // has to happen before introClip and bundleClips are cleared, since they supply the names.
        if (FaceAlive(self->introClip) && FaceHoldsName(animation, FaceNameOf(self->introClip)))
            VexelEngine_Animation_RemoveClip_String(animation, FaceNameOf(self->introClip), nullptr);
        for (int32_t i = 0; i < FaceCount(self->bundleClips); ++i)
        {
            Clip* clip = ClipListOps::Get(self->bundleClips, i);
            if (FaceAlive(clip) && FaceHoldsName(animation, FaceNameOf(clip)))
                VexelEngine_Animation_RemoveClip_String(animation, FaceNameOf(clip), nullptr);
        }
    }
    self->introClip = nullptr;
    self->bundleClips = nullptr;
    // The set is a component, so it is its whole game object that gets destroyed. The host is
    // fetched before loadedClipSet is cleared, and the field is cleared before the destroy so that
    // it does not keep pointing at a destroyed set.
    VexelEngine_GameObject_t* host = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self->loadedClipSet), nullptr);
    self->loadedClipSet = nullptr;
    VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
}

extern "C" void Skarrow_FaceAnimator_LoadBundleClips(Face* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_LoadBundleClips);
    NullCheck(self);
    // The earlier set is released first, so that changing character does not leave its clips on
    // the animation or its instance in the scene.
    Skarrow_FaceAnimator_UnloadBundleClips(self, nullptr);
    if (!FaceAlive(self->character))
    {
        CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error(System.Object,VexelEngine.Object)"),
                         reinterpret_cast<QorvObject*>(
                             QORV_STRING("FaceAnimator: no character is set; no clips are installed")),
                         reinterpret_cast<QorvObject*>(self));
        return;
    }
    // The bundle is named after the character object: one named Mira loads Mira_FaceClips.
    // Renaming the object therefore changes which bundle is asked for.
    const std::string name = qorv::utils::StringUtils::Utf16ToUtf8(FaceNameOf(self->character)->chars,
                                                                   FaceNameOf(self->character)->length) +
                             "_FaceClips";
    // The clip sets are content bundles: the bundle storage is the cache's source (installing the
    // shipped copy, queueing a newer version).
    Skarrow_BundleStorage_get_Instance(nullptr);
    // The clips are installed by OnClipSetLoaded, which the loader reaches through this delegate.
    // The running and usingLocalClips flags are also switched there, not here.
    auto* callback = qorv::codegen::New<ClipSetCallback>(QORV_CLASS("System.Action<Skarrow.FaceClipSet>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                     reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.FaceAnimator::OnClipSetLoaded"));
    Skarrow_BundleInstanceLoader_1_Load_Skarrow_FaceClipSet(Skarrow_FaceAnimator_get_ClipSetLoader(nullptr),
                                                            qorv::codegen::NewString(name.c_str()), callback,
                                                            nullptr);
}

extern "C" void Skarrow_FaceAnimator_OnClipSetLoaded(Face* self, Skarrow_FaceClipSet_t* set,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_OnClipSetLoaded);
    NullCheck(self);
    if (!Skarrow_FaceAnimator_HasAnimation(self, nullptr))
        return;
    // Without a live set the animator still starts. With bundleClips null the sequence finds
    // nothing to pick and goes on to the idle repeats, so the face shows the idle clip alone.
    if (!FaceAlive(set))
    {
        self->loadedClipSet = nullptr;
        self->introClip = nullptr;
        self->bundleClips = nullptr;
        self->introPending = false;
    }
    else
    {
        self->loadedClipSet = set;
        self->introClip = set->introClip;
        // The animator keeps its own list, so that the exclusions leave the set unchanged.
        auto* clips =
            ClipListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
        for (int32_t i = 0; i < FaceCount(set->clips); ++i)
            ClipListOps::Add(clips, ClipListOps::Get(set->clips, i));
        self->bundleClips = clips;
        // The exclusions apply only while this popup is the current one, and the name is read when
        // the set arrives, not when the load was requested. Excluded clips are matched by object,
        // not by name.
        if (FaceSameText(Skarrow_FaceAnimator_get_CurrentPopupName(nullptr),
                         QORV_STRING("SpecialOfferPopup")))
            for (int32_t i = 0; i < FaceCount(set->excludedClips); ++i)
            {
                Clip* excluded = ClipListOps::Get(set->excludedClips, i);
                FaceRemoveFromList(self->bundleClips, excluded);
                if (self->introClip == excluded)
                    self->introClip = nullptr;
            }
        // Decided after the exclusions, since they may have dropped the intro. If they did, the
        // sequence skips its intro states.
        self->introPending = FaceAlive(self->introClip);
        if (self->introPending)
            FaceAddClip(self->animation, self->introClip);
        for (int32_t i = 0; i < FaceCount(self->bundleClips); ++i)
            FaceAddClip(self->animation, ClipListOps::Get(self->bundleClips, i));
    }
    self->running = true;
    self->paused = false;
    self->usingLocalClips = false;
    FaceAddClip(self->animation, self->idleClip);
    Skarrow_FaceAnimator_StartSequence(self, nullptr);
}

extern "C" void Skarrow_FaceAnimator_SetStateSpeeds(Face* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Animation_t* animation = self->animation;
    if (!FaceAlive(animation))
        return;
    const int32_t count = VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr);
    // Every state is changed, not just the one playing, so a clip started later gets the same
    // speed. Indexes that yield no state are passed over.
    for (int32_t i = 0; i < count; ++i)
        if (VexelEngine_AnimationState_t* state =
                VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, i, nullptr))
            VexelEngine_AnimationState_set_speed_Wrapper(state, speed, nullptr);
}

extern "C" void Skarrow_FaceAnimator_Pause(Face* self, const QorvMethod*)
{
    // Two things have to stop together: the flag keeps Update from counting down the clip's
    // remaining time, and speed 0 holds the states where they are. With only one of them the
    // countdown and the clip would drift apart.
    NullCheck(self)->paused = true;
    Skarrow_FaceAnimator_SetStateSpeeds(self, 0.0f, nullptr);
}

extern "C" void Skarrow_FaceAnimator_Resume(Face* self, const QorvMethod*)
{
    NullCheck(self)->paused = false;
    // States go back to speed 1, whatever speed they had before the pause.
    Skarrow_FaceAnimator_SetStateSpeeds(self, 1.0f, nullptr);
}

extern "C" void Skarrow_FaceAnimator_Stop(Face* self, const QorvMethod*)
{
    NullCheck(self);
    // The sequence is dropped before the animation is checked, so stopping works even when the
    // component is gone.
    self->sequence = nullptr;
    self->running = false;
    VexelEngine_Animation_t* animation = self->animation;
    if (!FaceAlive(animation))
        return;
    ClipList* installed = self->usingLocalClips ? self->localClips : self->bundleClips;
    for (int32_t i = 0; i < FaceCount(installed); ++i)
    {
        Clip* clip = ClipListOps::Get(installed, i);
        if (!FaceAlive(clip))
            continue;
        bool held = false;
        // The states are walked again for each clip, because removing one changes the count and
        // the indexes. The match is by clip object, so a state that merely shares the name is not
        // taken as a reason to remove.
        const int32_t count = VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr);
        for (int32_t s = 0; s < count && !held; ++s)
            if (VexelEngine_AnimationState_t* state =
                    VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, s, nullptr))
                held = VexelEngine_AnimationState_get_clip_Wrapper(state, nullptr) == clip;
        if (held)
            VexelEngine_Animation_RemoveClip_VexelEngine_AnimationClip_Wrapper(animation, clip, nullptr);
    }
}

extern "C" void Skarrow_FaceAnimator_Update(Face* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->running || self->sequence == nullptr || self->paused)
        return;
    Skarrow_FaceClipSequence_MoveNext(reinterpret_cast<Skarrow_FaceClipSequence_t*>(self->sequence), nullptr);
    // Shape 0 is never written, so a mesh needs at least two shapes before there is anything to
    // drive.
    if (!FaceAlive(self) || self->blendShapeCount < 2)
        return;
    VexelEngine_SkinnedMeshRenderer_t* face = self->faceRenderer;
    VexelEngine_Transform_t* driver = self->shapeDriver;
    if (!FaceAlive(face) || !FaceAlive(driver))
        return;
    const Vector3f position = VexelEngine_Transform_get_localPosition(driver, nullptr);
    const Quaternionf rotation = VexelEngine_Transform_get_localRotation(driver, nullptr);
    // Five channels of the driver feed shapes 1 to 5 in this order; position x and rotation w are
    // not used. The rotation values are raw quaternion components, not angles. With a
    // blendShapeCount of 4 only shapes 1, 2 and 3 are set.
    const float weights[5] = {position.y, position.z, rotation.x, rotation.y, rotation.z};
    for (int32_t shape = 1; shape <= 5 && shape < self->blendShapeCount; ++shape)
        VexelEngine_SkinnedMeshRenderer_SetBlendShapeWeight_Wrapper(
            face, shape, FaceWeightOf(weights[shape - 1]), nullptr);
}

// Drops the sign, cuts small values to 0 and limits the rest to 1: -0.05 gives 0, -0.4 gives 0.4,
// 3 gives 1. There is no easing at the threshold, so the result jumps from 0 to 0.1.
extern "C" float Skarrow_FaceAnimator_ShapeWeight(float value, const QorvMethod*)
{
    const float magnitude = std::fabs(value);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends as 0.
    if (!(magnitude >= 0.1f))
        return 0.0f;
    return magnitude > 1.0f ? 1.0f : magnitude;
}

// The search starts at the given object itself and climbs one parent at a time, so the nearest
// animator wins. It gives null when the root is passed without a find or when the start object is
// dead.
extern "C" Face* Skarrow_FaceAnimator_FindInParents(VexelEngine_GameObject_t* gameObject,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FaceAnimator_FindInParents);
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.FaceAnimator"))));
    VexelEngine_GameObject_t* at = gameObject;
    while (FaceAlive(at))
    {
        QorvObject* found = reinterpret_cast<QorvObject*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(at, type, nullptr));
        if (FaceAlive(found))
            return reinterpret_cast<Face*>(found);
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(
            VexelEngine_GameObject_get_transform_Wrapper(at, nullptr), nullptr);
        at = FaceAlive(parent) ? VexelEngine_Component_get_gameObject_Wrapper(
                                     reinterpret_cast<VexelEngine_Component_t*>(parent), nullptr)
                               : nullptr;
    }
    return nullptr;
}

// --- FaceClipSequence -----------------------------------------------------------------------------

extern "C" void Skarrow_FaceClipSequence_ctor(Skarrow_FaceClipSequence_t* self, Face* owner,
                                              const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    self->state = 0;
}

// The steps yield no value; MoveNext says that it is waiting by returning true alone.
extern "C" QorvObject* Skarrow_FaceClipSequence_get_Current(Skarrow_FaceClipSequence_t* self,
                                                            const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_FaceClipSequence_Reset(Skarrow_FaceClipSequence_t*, const QorvMethod*)
{
    FaceNotSupported();
}

extern "C" void Skarrow_FaceClipSequence_PlayClip(Skarrow_FaceClipSequence_t* self, Clip* clip,
                                                  const QorvMethod*)
{
    Face* owner = NullCheck(self)->owner;
    if (FaceAlive(owner->animation) && FaceAlive(clip))
    {
        // A clip that plays again (the only one of its set, the idle between repeats) starts over.
        if (VexelEngine_AnimationState_t* state =
                VexelEngine_Animation_GetState_Wrapper(owner->animation, FaceNameOf(clip), nullptr))
            VexelEngine_AnimationState_set_time_Wrapper(state, 0.0f, nullptr);
        VexelEngine_Animation_Play_String(owner->animation, FaceNameOf(clip), nullptr);
    }
    // Sets the countdown MoveNext waits on. A dead clip gives 0, so the state that follows passes
    // at once. The length is taken even if the animation is gone, which keeps the pace of the
    // sequence.
    owner->remaining = FaceAlive(clip) ? VexelEngine_AnimationClip_get_length_Wrapper(clip, nullptr) : 0.0f;
}

// The states: 0 the first step, 1 the intro's countdown, 2 the top of a turn, 3 the clip's
// countdown, 4 the next idle repeat, 5 an idle's countdown, -1 ended. A step that comes back to the
// top of a turn without having waited waits there.
extern "C" bool Skarrow_FaceClipSequence_MoveNext(Skarrow_FaceClipSequence_t* self, const QorvMethod*)
{
    NullCheck(self);
    Face* owner = self->owner;
    // A sequence whose owner is dead stops without touching the owner's fields.
    if (self->state == -1 || !FaceAlive(owner))
        return false;
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    bool turnBegun = false;
    // States that need no waiting run on within one call, and the loop is left only by a return.
    // When a clip's time runs out, the next one is therefore chosen and started in the same frame.
    for (;;)
    {
        switch (self->state)
        {
        case 0:
            if (owner->introPending)
            {
                Skarrow_FaceClipSequence_PlayClip(self, owner->introClip, nullptr);
                self->state = 1;
            }
            else
                self->state = 2;
            break;
        case 1:
            // The time is checked before it is reduced. With 0.5 left and steps of 0.2 it goes to
            // 0.3, 0.1 and -0.1, and the fourth call moves on. The overrun is not carried over, as
            // PlayClip overwrites the value.
            if (owner->remaining > 0.0f)
            {
                owner->remaining -= delta;
                return true;
            }
            owner->introPending = false;
            self->state = 2;
            break;
        case 2:
        {
            // Keeps the loop finite. With no clips to play, local mode would run 2, 3, 2 without
            // end; the second arrival returns and the next frame tries again.
            if (turnBegun)
                return true;
            turnBegun = true;
            // Stopping and replacement are noticed here, between turns. The owner's reference is
            // cleared only if it still points at this sequence, so a newer one is not thrown away.
            if (!owner->running || owner->sequence != reinterpret_cast<QorvObject*>(self))
            {
                if (owner->sequence == reinterpret_cast<QorvObject*>(self))
                    owner->sequence = nullptr;
                self->state = -1;
                return false;
            }
            ClipList* from = owner->usingLocalClips ? owner->localClips : owner->bundleClips;
            int32_t count = 0;
            // Entries other than the last played clip are counted, so the same clip does not come
            // twice in a row when there is another choice. If the list holds nothing else, the
            // count is 0 and the last clip plays again.
            for (int32_t i = 0; i < FaceCount(from); ++i)
                if (ClipListOps::Get(from, i) != self->last)
                    ++count;
            if (count > 0)
            {
                int32_t pick = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
                for (int32_t i = 0; i < FaceCount(from); ++i)
                {
                    Clip* candidate = ClipListOps::Get(from, i);
                    if (candidate == self->last)
                        continue;
                    // The pick counts only the entries that are not skipped. For A, B, C with B
                    // played last, the count is 2, and a pick of 1 passes A, skips B and lands on
                    // C.
                    if (pick-- == 0)
                    {
                        self->last = candidate;
                        break;
                    }
                }
            }
            if (self->last != nullptr)
                Skarrow_FaceClipSequence_PlayClip(self, self->last, nullptr);
            else
                owner->remaining = 0.0f;
            self->state = 3;
            break;
        }
        case 3:
            if (owner->remaining > 0.0f)
            {
                owner->remaining -= delta;
                return true;
            }
            // Local clips follow each other directly, while bundle clips are separated by a random
            // number of idle repeats.
            if (owner->usingLocalClips)
                self->state = 2;
            else
            {
                self->repeats = VexelEngine_Random_Range_Int32_Int32(owner->idleRepeatsMin,
                                                                     owner->idleRepeatsMax, nullptr);
                self->counter = 0;
                self->state = 4;
            }
            break;
        case 4:
            // With 2 repeats the idle is started at counter 0 and 1, and at 2 the next turn
            // begins. A missing idle clip costs no time, since state 5 then passes at once.
            if (self->counter >= self->repeats)
            {
                self->state = 2;
                break;
            }
            ++self->counter;
            Skarrow_FaceClipSequence_PlayClip(self, owner->idleClip, nullptr);
            self->state = 5;
            break;
        case 5:
            if (owner->remaining > 0.0f)
            {
                owner->remaining -= delta;
                return true;
            }
            self->state = 4;
            break;
        default:
            return false;
        }
    }
}
