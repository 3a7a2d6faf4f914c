// Skarrow.AnimationClipPlayer, WeightedClip, ClipLoopSequence and ClipOnceSequence
// (AnimationClipPlayer.decl).
//
// A sequence plays at most one new clip per step, so a clip of length 0 cannot hold a step in a
// loop; a missing clip in a list is never drawn. Raising Finished calls script code, which may
// destroy the player: the once sequence ends before it raises and touches nothing afterwards.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationClipPlayer.h"
#include "Skarrow/ClipLoopSequence.h"
#include "Skarrow/ClipOnceSequence.h"
#include "Skarrow/ClipPlayerFinished.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/WeightedClip.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/AnimationClipPlayer.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Clip = VexelEngine_AnimationClip_t;
using Clips = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipOps = qorv::corlib::ListOps<Clips, Clip*>;
using Weighted = Skarrow_WeightedClip_t;
using WeightedList = System_Collections_Generic_List_1_Skarrow_WeightedClip_t;
using WeightedOps = qorv::corlib::ListOps<WeightedList, Weighted*>;


// Registering and playing a clip both use this name, so the key passed to the animation's play
// calls is the one the clip was added under.
QorvString* ClipPlayerClipName(Clip* clip)
{
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
}

float ClipPlayerClipLength(Clip* clip)
{
    return VexelEngine_AnimationClip_get_length_Wrapper(clip, nullptr);
}

float ClipPlayerFrameTime()
{
    return VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

// Adds every live clip of the list to the player's animation under its own name.
void ClipPlayerAddClips(Skarrow_AnimationClipPlayer_t* self, Clips* clips)
{
    // A null list counts as empty. The length is read again on each pass rather than kept from
    // before the engine calls.
    for (int32_t i = 0; clips != nullptr && i < ClipOps::Count(clips); ++i)
    {
        Clip* clip = ClipOps::Get(clips, i);
        // Both ends are checked for each clip, so a missing clip is skipped without stopping the
        // rest, and a player without an animation adds nothing and raises no error.
        if (Alive(clip) && Alive(self->animation))
            VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(self->animation, clip,
                                                                            ClipPlayerClipName(clip), nullptr);
    }
}

// Liveness comes first, so a null or destroyed clip is never a candidate. Passing null as `except`
// therefore excludes nothing, which is how callers ask for every live clip.
bool ClipPlayerCandidate(Clip* clip, Clip* except)
{
    return Alive(clip) && clip != except;
}

// The number of live clips of the list other than `except` (by identity).
int32_t ClipPlayerCandidateCount(Clips* clips, Clip* except)
{
    // Entries are counted, not distinct clips: a clip listed three times counts three times, or
    // not at all when it is the excluded one. The weighted play depends on this.
    int32_t count = 0;
    for (int32_t i = 0; clips != nullptr && i < ClipOps::Count(clips); ++i)
        count += ClipPlayerCandidate(ClipOps::Get(clips, i), except) ? 1 : 0;
    return count;
}

// One of those clips at a uniform random index; null when there is none.
Clip* ClipPlayerDraw(Clips* clips, Clip* except)
{
    // Counts first, then walks to the drawn candidate, so no filtered copy of the list is needed.
    // With [A, null, B, C] and B excluded the count is 2; if index 1 is drawn, A lowers it to 0,
    // the null and B are passed over, and C is returned.
    const int32_t count = ClipPlayerCandidateCount(clips, except);
    if (count == 0)
        return nullptr;
    // Not reached with a count of 0, so the range handed to the random call holds at least one
    // index.
    int32_t index = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    for (int32_t i = 0; i < ClipOps::Count(clips); ++i)
    {
        Clip* clip = ClipOps::Get(clips, i);
        // The index goes down only for candidates, because the left side of the && is tested
        // first. Swapping the two tests would let skipped entries use up the index and spoil the
        // odds.
        if (ClipPlayerCandidate(clip, except) && index-- == 0)
            return clip;
    }
    return nullptr;
}

// Makes the sequence the current one and runs its first step at once, so the first clip starts
// inside the play call and not at the next Update. An earlier sequence is simply replaced: it is
// neither disposed nor does it raise Finished.
void ClipPlayerStart(Skarrow_AnimationClipPlayer_t* self, QorvObject* sequence, QorvClass* enumerator)
{
    // Stored before the step, because a once sequence can finish in its first step and a Finished
    // handler can start another play. Storing afterwards would overwrite that newer sequence with
    // the ended one.
    self->sequence = sequence;
    qorv::codegen::CallInterface<bool>(sequence, enumerator, System_Collections_IEnumerator_MoveNext_Slot);
}

// Shared start of both once-modes; they differ only in the list they hand over. The sequence keeps
// a reference to that list, not a copy, and draws from it in its first step, which runs before
// this function returns.
void ClipPlayerStartOnce(Skarrow_AnimationClipPlayer_t* self, Clips* clips, QorvClass* sequenceClass,
                         QorvClass* enumerator)
{
    // The clips must be registered before the first step, since that step starts the drawn clip by
    // name.
    ClipPlayerAddClips(self, clips);
    auto* sequence = qorv::codegen::New<Skarrow_ClipOnceSequence_t>(sequenceClass);
    sequence->owner = self;
    sequence->clips = clips;
    // A once-mode steps only while playing: it starts playing, so that every once-mode reaches
    // its end, the second after an earlier one's included.
    self->playing = true;
    // Comes last: the step inside reads owner and clips, and may already raise Finished and so
    // clear `playing` again.
    ClipPlayerStart(self, reinterpret_cast<QorvObject*>(sequence), enumerator);
}
} // namespace

extern "C" void Skarrow_WeightedClip_ctor(Skarrow_WeightedClip_t* self, const QorvMethod*)
{
    // One copy in the expanded list, so entries left at the default all have equal odds.
    NullCheck(self)->weight = 1;
}

extern "C" int32_t Skarrow_WeightedClip_get_weight(Skarrow_WeightedClip_t* self, const QorvMethod*)
{
    return NullCheck(self)->weight;
}

extern "C" void Skarrow_WeightedClip_set_weight(Skarrow_WeightedClip_t* self, int32_t value, const QorvMethod*)
{
    // Stored without a range check. A weight of zero or less gives the clip no copies in
    // PlayWeightedOnce, so it is never drawn there.
    NullCheck(self)->weight = value;
}

extern "C" void Skarrow_AnimationClipPlayer_ctor(Skarrow_AnimationClipPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_ctor);
    NullCheck(self);
    // Each list exists from construction on. The play methods still accept a null list and treat
    // it as empty.
    self->loopClips = ClipOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
    self->randomClips = ClipOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
    self->weightedClips = WeightedOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.WeightedClip>"));
    self->expandedClips = ClipOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
}

extern "C" void Skarrow_AnimationClipPlayer_add_Finished(Skarrow_AnimationClipPlayer_t* self,
                                                         Skarrow_ClipPlayerFinished_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->finished, value);
}

extern "C" void Skarrow_AnimationClipPlayer_remove_Finished(Skarrow_AnimationClipPlayer_t* self,
                                                            Skarrow_ClipPlayerFinished_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->finished, value);
}

extern "C" void Skarrow_AnimationClipPlayer_Awake(Skarrow_AnimationClipPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_Awake);
    NullCheck(self);
    System_Type_t* type = SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation"));
    VexelEngine_Animation_t* found = nullptr;
    // Searches the player's own subtree first, then that of each parent in turn, so the animation
    // under the nearest ancestor wins. If the player's node has none but a sibling does, the pass
    // for their common parent finds it. The walk ends at the first hit or when there is no further
    // parent.
    for (VexelEngine_Transform_t* level = SkarrowUI::TransformOf(self); Alive(level) && !Alive(found);
         level = VexelEngine_Transform_get_parent(level, nullptr))
        found = reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(level), type, nullptr));
    // The player is checked again after the engine calls, before its field is written.
    if (!Alive(self))
        return;
    // A reference that is not alive becomes a plain null here, so the test below needs no liveness
    // check.
    self->animation = Alive(found) ? found : nullptr;
    if (self->animation == nullptr)
        GAME_LOG_ERROR(QORV_STRING("AnimationClipPlayer: no animation in the hierarchy"), self);
}

extern "C" void Skarrow_AnimationClipPlayer_Update(Skarrow_AnimationClipPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_Update);
    NullCheck(self);
    // The time left on a clip is counted down inside the step, so a paused player keeps its
    // remaining time and carries on from there. The result of the step is ignored: an ended
    // sequence stays in the field and answers false to each further step.
    if (self->playing && self->sequence != nullptr && !self->paused)
        qorv::codegen::CallInterface<bool>(self->sequence, QORV_CLASS("System.Collections.IEnumerator"),
                                           System_Collections_IEnumerator_MoveNext_Slot);
}

extern "C" void Skarrow_AnimationClipPlayer_PlayLooping(Skarrow_AnimationClipPlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_PlayLooping);
    // Update steps nothing while this is false, so without it the loop would stop after the first
    // step made below.
    NullCheck(self)->playing = true;
    Clips* clips = ClipOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
    // This temporary list serves only to register the clips. The sequence draws from loopClips, so
    // the intro comes up again only if it is listed there too. A missing intro may be added here,
    // as registering skips it.
    ClipOps::Add(clips, self->introClip);
    for (int32_t i = 0; self->loopClips != nullptr && i < ClipOps::Count(self->loopClips); ++i)
        ClipOps::Add(clips, ClipOps::Get(self->loopClips, i));
    ClipPlayerAddClips(self, clips);
    // Only reports: the sequence is started all the same. Its first step plays nothing, and its
    // second finds no clip to draw and ends it.
    if (!Alive(self->introClip) && ClipPlayerCandidateCount(self->loopClips, nullptr) == 0)
        GAME_LOG_ERROR(QORV_STRING("AnimationClipPlayer: nothing to play"), self);
    auto* sequence = qorv::codegen::New<Skarrow_ClipLoopSequence_t>(QORV_CLASS("Skarrow.ClipLoopSequence"));
    sequence->owner = self;
    ClipPlayerStart(self, reinterpret_cast<QorvObject*>(sequence), QORV_CLASS("System.Collections.IEnumerator"));
}

extern "C" void Skarrow_AnimationClipPlayer_PlayRandomOnce(Skarrow_AnimationClipPlayer_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_PlayRandomOnce);
    // Each live entry of randomClips has the same chance, so a clip listed twice is twice as
    // likely as one listed once.
    ClipPlayerStartOnce(NullCheck(self), self->randomClips, QORV_CLASS("Skarrow.ClipOnceSequence"),
                        QORV_CLASS("System.Collections.IEnumerator"));
}

extern "C" void Skarrow_AnimationClipPlayer_PlayWeightedOnce(Skarrow_AnimationClipPlayer_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_PlayWeightedOnce);
    NullCheck(self);
    // Rebuilt rather than appended to: the draw stays the same and the list does not grow with
    // every play.
    Clips* expanded = ClipOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AnimationClip>"));
    WeightedList* weighted = self->weightedClips;
    for (int32_t i = 0; weighted != nullptr && i < WeightedOps::Count(weighted); ++i)
    {
        Weighted* entry = WeightedOps::Get(weighted, i);
        // An entry without a live clip adds no copies and so takes no share of the odds.
        if (entry == nullptr || !Alive(entry->clip))
            continue;
        // Weights turn into repeated entries, which makes the uniform draw a weighted one. Weights
        // 3 for A and 1 for B give [A, A, A, B], so A holds three of the four indexes. The list is
        // as long as the sum of the positive weights, so large weights cost memory and time on
        // every play.
        for (int32_t n = 0; n < entry->weight; ++n)
            ClipOps::Add(expanded, entry->clip);
    }
    // The player and the new sequence refer to the same list. A later play puts a new list in the
    // field and leaves the older sequence's list as it was.
    self->expandedClips = expanded;
    ClipPlayerStartOnce(self, expanded, QORV_CLASS("Skarrow.ClipOnceSequence"),
                        QORV_CLASS("System.Collections.IEnumerator"));
}

extern "C" void Skarrow_AnimationClipPlayer_RaiseFinished(Skarrow_AnimationClipPlayer_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationClipPlayer_RaiseFinished);
    // Cleared before the handlers run, so a handler that starts another play leaves the player
    // playing. Clearing it afterwards would stop that new play and would also touch a player the
    // handler may have destroyed.
    NullCheck(self)->playing = false;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->finished));
}

// --- the looping sequence ---------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ClipLoopSequence_get_Current(Skarrow_ClipLoopSequence_t* self, const QorvMethod*)
{
    // The steps yield no value; the sequence works only through MoveNext and its effect on the
    // player.
    NullCheck(self);
    return nullptr;
}

// `state` is 0 before the first step, 1 while running and 2 once ended, and 2 is final. The
// countdown itself lives in the player's timeLeft, which every sequence of that player shares, so
// only the current one may be stepped.
extern "C" bool Skarrow_ClipLoopSequence_MoveNext(Skarrow_ClipLoopSequence_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClipLoopSequence_MoveNext);
    NullCheck(self);
    Skarrow_AnimationClipPlayer_t* owner = self->owner;
    // A destroyed player ends the sequence here, before any of its fields are read.
    if (self->state == 2 || !Alive(owner))
    {
        self->state = 2;
        return false;
    }
    if (self->state == 0)
    {
        // timeLeft is set to 0 because an earlier play may have left a remainder. If there is no
        // live intro it stays 0, and the next step goes straight to drawing a loop clip.
        self->state = 1;
        Clip* intro = owner->introClip;
        owner->timeLeft = 0.0f;
        if (Alive(intro) && Alive(owner->animation))
        {
            VexelEngine_Animation_Play_String(owner->animation, ClipPlayerClipName(intro), nullptr);
            // The player is checked again after the engine call, before timeLeft is written.
            if (!Alive(owner))
                return false;
            owner->timeLeft = ClipPlayerClipLength(intro);
        }
    }
    else if (owner->timeLeft <= 0.0f)
    {
        if (!owner->playing)
        {
            self->state = 2;
            return false;
        }
        // The clip just played is left out, so it does not follow itself while there is another:
        // [A, B] alternates. With [A] alone the second draw finds nothing and the fallback below
        // repeats A. The intro is not kept in `current`, so a loop list that holds it may draw it
        // straight after the intro.
        Clip* next = ClipPlayerDraw(owner->loopClips, self->current);
        if (next == nullptr && Alive(self->current))
            next = self->current;
        // The loop ends here without raising Finished; only the once sequence raises it.
        if (next == nullptr || !Alive(owner->animation))
        {
            self->state = 2;
            return false;
        }
        self->current = next;
        VexelEngine_Animation_Play_String(owner->animation, ClipPlayerClipName(next), nullptr);
        if (!Alive(owner))
            return false;
        // The new length replaces what is left and does not add to it, so an overshoot is dropped.
        // With length 1.0 and frames of 0.3 the steps leave 0.7, 0.4, 0.1 and -0.2, and the fifth
        // step draws the next clip.
        owner->timeLeft = ClipPlayerClipLength(next);
    }
    // One new clip at most per step: the step waits here even when the clip has no length.
    if (owner->timeLeft > 0.0f)
        owner->timeLeft -= ClipPlayerFrameTime();
    return true;
}

extern "C" void Skarrow_ClipLoopSequence_Reset(Skarrow_ClipLoopSequence_t*, const QorvMethod*)
{
    // A sequence cannot be rewound; each play builds a new one.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_ClipLoopSequence_Dispose(Skarrow_ClipLoopSequence_t* self, const QorvMethod*)
{
    // Only marks the sequence as ended, so later steps answer false. The player's `playing` flag
    // and the running animation are left as they are.
    NullCheck(self)->state = 2;
}

// --- the once sequence ------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ClipOnceSequence_get_Current(Skarrow_ClipOnceSequence_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// Uses the same states as the loop sequence, but draws a single clip in its first step and raises
// Finished when that clip is nearly over. Both can happen in one call.
extern "C" bool Skarrow_ClipOnceSequence_MoveNext(Skarrow_ClipOnceSequence_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClipOnceSequence_MoveNext);
    NullCheck(self);
    Skarrow_AnimationClipPlayer_t* owner = self->owner;
    if (self->state == 2 || !Alive(owner))
    {
        self->state = 2;
        return false;
    }
    if (self->state == 0)
    {
        self->state = 1;
        owner->timeLeft = 0.0f;
        // Nothing is excluded, so each copy of a clip in the list counts towards its odds.
        Clip* clip = ClipPlayerDraw(self->clips, nullptr);
        self->current = clip;
        // With nothing to draw, timeLeft stays 0 and the code runs on to the end below, so
        // Finished is still raised, from inside the play call that started the sequence. The same
        // happens silently when a clip is drawn but the animation is not alive.
        if (clip == nullptr)
            GAME_LOG_ERROR(QORV_STRING("AnimationClipPlayer: nothing to play"), owner);
        else if (Alive(owner->animation))
        {
            VexelEngine_Animation_CrossFade_String_Single(owner->animation, ClipPlayerClipName(clip), 0.1f, nullptr);
            if (!Alive(owner))
                return false;
            owner->timeLeft = ClipPlayerClipLength(clip);
        }
    }
    // The clip counts as finished once 0.25 or less is left, so handlers run shortly before its
    // end. With length 1.0 and frames of 0.25 three steps leave 0.75, 0.5 and 0.25, and the fourth
    // raises Finished. A clip no longer than 0.25 finishes in its first step.
    if (owner->timeLeft > 0.25f)
    {
        owner->timeLeft -= ClipPlayerFrameTime();
        return true;
    }
    // Ended before the handlers run: they may start another play or destroy the player.
    self->state = 2;
    Skarrow_AnimationClipPlayer_RaiseFinished(owner, nullptr);
    return false;
}

extern "C" void Skarrow_ClipOnceSequence_Reset(Skarrow_ClipOnceSequence_t*, const QorvMethod*)
{
    // Not supported, as in the loop sequence: a finished draw is not repeated, a new play makes a
    // new sequence.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_ClipOnceSequence_Dispose(Skarrow_ClipOnceSequence_t* self, const QorvMethod*)
{
    // A sequence disposed before its end answers false from then on and never raises Finished.
    NullCheck(self)->state = 2;
}
