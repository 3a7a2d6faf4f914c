// Bodies of EngineTests.PlayableSequence and its enumerator, and of CountingPlayable
// (PlayableScripts.decl).
#include "EngineTests/CountingPlayable.h"
#include "EngineTests/PlayableScripts.usages.h"
#include "EngineTests/PlayableSequence.h"
#include "EngineTests/PlayableSequenceEnumerator.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"

// Supplies a managed sequence of playables and a playable that counts its callbacks. The sequence
// only holds an array; each GetEnumerator call makes a separate enumerator over that array, placed
// before the first element. A consumer calls MoveNext, reads Current while it returned true, and
// finally calls Dispose, which is tallied in a static field. CountingPlayable also writes to
// static fields, so its counts cover all instances together and last from one test to the next
// unless they are reset.
extern "C" void EngineTests_PlayableSequence_ctor(EngineTests_PlayableSequence_t* self, QorvArray* items,
                                                  const QorvMethod*)
{
    self->m_Items = items;
}

extern "C" QorvObject* EngineTests_PlayableSequence_GetEnumerator(EngineTests_PlayableSequence_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_PlayableSequence_GetEnumerator);
    auto* enumerator = qorv::codegen::New<EngineTests_PlayableSequenceEnumerator_t>(
        QORV_CLASS("EngineTests.PlayableSequenceEnumerator"));
    // The array is shared, not copied, so an element replaced during enumeration is seen by a
    // later Current.
    enumerator->m_Items = self->m_Items;
    // Starting at -1 lets the first MoveNext land on element 0.
    enumerator->m_Index = -1;
    return &enumerator->object;
}

extern "C" QorvObject* EngineTests_PlayableSequence_System_Collections_IEnumerable_GetEnumerator(
    EngineTests_PlayableSequence_t* self, const QorvMethod*)
{
    // The untyped interface forwards to the typed method, so both give the same kind of fresh
    // enumerator.
    return EngineTests_PlayableSequence_GetEnumerator(self, nullptr);
}

extern "C" PlayableHandle
EngineTests_PlayableSequenceEnumerator_get_Current(EngineTests_PlayableSequenceEnumerator_t* self,
                                                   const QorvMethod*)
{
    // Valid only after MoveNext returned true: the index is -1 before the first move and has
    // reached the length once the sequence has ended.
    return qorv::codegen::ArrayElement<PlayableHandle>(self->m_Items, self->m_Index);
}

extern "C" QorvObject* EngineTests_PlayableSequenceEnumerator_System_Collections_IEnumerator_get_Current(
    EngineTests_PlayableSequenceEnumerator_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_PlayableSequenceEnumerator_System_Collections_IEnumerator_get_Current);
    PlayableHandle current = EngineTests_PlayableSequenceEnumerator_get_Current(self, nullptr);
    // The untyped interface returns an object, so the handle struct has to be boxed; each read
    // makes a new box.
    return qorv::codegen::Box(QORV_CLASS("VexelEngine.Experimental.Director.Playable"), current);
}

extern "C" bool
EngineTests_PlayableSequenceEnumerator_MoveNext(EngineTests_PlayableSequenceEnumerator_t* self,
                                                const QorvMethod*)
{
    // Increments before comparing. With two items the index goes 0, 1, 2 and the results are true,
    // true, false; an empty array gives false at once.
    return ++self->m_Index < qorv::codegen::ArrayLength(self->m_Items);
}

extern "C" void EngineTests_PlayableSequenceEnumerator_Reset(EngineTests_PlayableSequenceEnumerator_t* self,
                                                             const QorvMethod*)
{
    self->m_Index = -1;
}

extern "C" void EngineTests_PlayableSequenceEnumerator_Dispose(EngineTests_PlayableSequenceEnumerator_t*,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_PlayableSequenceEnumerator_Dispose);
    // Only counts the call and leaves the enumerator's fields alone, so disposing one enumerator
    // twice adds two.
    EngineTests_PlayableSequenceEnumerator_Statics(QORV_CLASS("EngineTests.PlayableSequenceEnumerator"))
        ->disposals += 1;
}

extern "C" void EngineTests_CountingPlayable_PrepareFrame(EngineTests_CountingPlayable_t*, double time,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_CountingPlayable_PrepareFrame);
    auto* statics = EngineTests_CountingPlayable_Statics(QORV_CLASS("EngineTests.CountingPlayable"));
    statics->prepares += 1;
    // ProcessFrame writes this same field, so it holds the time of whichever of the two callbacks
    // ran last.
    statics->lastTime = time;
}

extern "C" void EngineTests_CountingPlayable_ProcessFrame(EngineTests_CountingPlayable_t*, double time,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_CountingPlayable_ProcessFrame);
    auto* statics = EngineTests_CountingPlayable_Statics(QORV_CLASS("EngineTests.CountingPlayable"));
    statics->processes += 1;
    statics->lastTime = time;
}

extern "C" void EngineTests_CountingPlayable_OnSetTime(EngineTests_CountingPlayable_t*, double localTime,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_CountingPlayable_OnSetTime);
    // Kept apart from lastTime, so a time that was set can be told from a time that came with a
    // frame.
    EngineTests_CountingPlayable_Statics(QORV_CLASS("EngineTests.CountingPlayable"))->lastSetTime = localTime;
}
