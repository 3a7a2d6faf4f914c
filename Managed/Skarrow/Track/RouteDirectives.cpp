// Skarrow.RouteBuilder's middle-section filter, its build directives and the immediate end section
// (RouteBuilder.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BuildDirective.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionUsageRule.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/RouteDirectives.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowRoute::Alive;

namespace
{
using Builder = Skarrow_RouteBuilder_t;
using Directive = Skarrow_BuildDirective_t;
using DirectiveList = System_Collections_Generic_List_1_Skarrow_BuildDirective_t;

// Directives and section pieces step on this grid.
constexpr int32_t kDirectiveGrid = 180;
// The debug mark of a queued directive: a red line 300 units high, shown for 3000 seconds.
constexpr float kMarkHeight = 300.0f;
constexpr float kMarkSeconds = 3000.0f;

// Made with the builder (RouteBuilder.cpp).
DirectiveList* Directives(Builder* self)
{
    // The returned pointer is the builder's own list, so a caller's RemoveAt or Add changes the
    // queue that the other methods read.
    return NullCheck(self->directives);
}

// The parameter is taken by value because ToString wants a non-const pointer; this way const
// locals can be described too.
std::string Describe(Directive directive)
{
    return SkarrowRoute::Utf8(Skarrow_BuildDirective_ToString(&directive, nullptr));
}

std::string Owner(Builder* self)
{
    return SkarrowRoute::NameOf(self->owner);
}

// The planned end of the last section piece; the build end while there is none.
int32_t PlannedEnd(Builder* self)
{
    // A null or dead last piece counts as no piece, so the result then falls back to the build
    // end.
    Skarrow_SectionChunkSet_t* last = Skarrow_RouteBuilder_get_LastSection(self, nullptr);
    return last != nullptr && Alive(last) ? Skarrow_RouteBuilder_SectionEndZ(last, nullptr)
                                          : Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr);
}

// The last piece's chunks go back to the pool from the last (each shortening the built length by
// its own), then the piece itself; the piece before it becomes the current one.
void RollBackLastPiece(Builder* self, Skarrow_SectionChunkSet_t* piece)
{
    // Releasing a chunk can shorten the piece's list by more than one, so the next index is capped
    // by the fresh count. From i = 4, a list that still holds 4 chunks continues at 3, while one
    // cut down to 2 continues at 1.
    for (int32_t i = Skarrow_SectionChunkSet_get_SpawnedChunkCount(piece, nullptr) - 1; i >= 0;
         i = std::min(i - 1, Skarrow_SectionChunkSet_get_SpawnedChunkCount(piece, nullptr) - 1))
    {
        Skarrow_Chunk_t* chunk = Skarrow_SectionChunkSet_GetSpawnedChunk(piece, i, nullptr);
        // A chunk whose release job is still pending left the built length already.
        if (chunk == nullptr || SkarrowRoute::IndexOf<Skarrow_Chunk_t*>(self->chunks, chunk) < 0)
            continue;
        // The length is read before the release, while the chunk still belongs to the piece.
        self->builtLength -= Skarrow_Chunk_get_Length(chunk, nullptr);
        // The release can leave the piece dead. The check after it stops the loop before its step
        // expression asks that piece for its chunk count.
        Skarrow_RouteBuilder_ReleaseChunk(self, chunk, true, nullptr);
        if (!Alive(piece))
            break;
    }
    // The piece must leave the list before the last section is looked up again, otherwise
    // currentSection could point to the piece being withdrawn. The loop in AddDirective also needs
    // this to move on to the piece before it.
    SkarrowRoute::Remove<Skarrow_SectionChunkSet_t*>(self->sections, piece);
    if (self->sectionCount > 0)
        --self->sectionCount;
    // With no piece left this may be null, and currentSection then becomes null as well.
    Skarrow_SectionChunkSet_t* last = Skarrow_RouteBuilder_get_LastSection(self, nullptr);
    self->currentSection = last;
    if (Alive(piece))
        Skarrow_ObjectPool_Despawn(VexelEngine_Component_get_transform_Wrapper(
                                       reinterpret_cast<VexelEngine_Component_t*>(piece), nullptr),
                                   nullptr);
}
} // namespace

// Tests whether the section could be placed with its start at the current build end. The first
// failed condition rejects it; nothing in the builder is changed here.
extern "C" bool Skarrow_RouteBuilder_CanUseSection(Builder* self, Skarrow_SectionChunkSet_t* section,
                                                   const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(section))
        return false;
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr);
    const int32_t length = Skarrow_SectionChunkSet_get_Length(section, nullptr);
    Skarrow_SectionUsageRule_t* rule = section->usageRule;
    if (rule != nullptr)
    {
        // A cooldown still above zero rejects the section outright; otherwise the rule judges the
        // build end against the builder's minimum repeat distance.
        if (Skarrow_SectionUsageRule_get_Cooldown(rule, nullptr) > 0 ||
            !Skarrow_SectionUsageRule_CanUseAt(rule, end, self->minRepeatDistance, nullptr))
            return false;
        // The follow-up rule is asked only while the previous middle section is alive, so without
        // one it cannot reject anything.
        if (Alive(self->lastMiddleSection) &&
            !Skarrow_SectionUsageRule_AllowsAfter(rule, self->lastMiddleSection, nullptr))
            return false;
    }
    // The section must not cover the position of an exact directive. With the build end at 1800
    // and a length of 540, an exact directive at 2160 rejects it, while one at 2340 just touches
    // its end and is allowed. Directives that aren't exact are passed over.
    DirectiveList* directives = Directives(self);
    for (int32_t i = 0; i < directives->_size; ++i)
    {
        const Directive directive = SkarrowRoute::At<Directive>(directives, i);
        // Stopping at the first directive beyond the section relies on the queue being in
        // ascending position. The sum is formed in 64 bits so that a large build end plus the
        // length cannot overflow.
        if (int64_t(directive.Position) >= int64_t(end) + length)
            break;
        if (directive.IsExact)
            return false;
    }
    // Both limits are inclusive, and maxStartZ counts only when hasMaxStartZ is set.
    if (end < section->minStartZ || (section->hasMaxStartZ && section->maxStartZ < end))
        return false;
    // A minimum of zero or less switches this condition off. With a minimum of 3, sectionCount has
    // to be at least 4.
    return section->minPrecedingSections <= 0 || self->sectionCount >= section->minPrecedingSections + 1;
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseStartSection(Builder* self, int32_t key,
                                                                              const QorvMethod*)
{
    // The choice goes through the virtual slot, so an override of the list choice applies to start
    // and end sections alike.
    return CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseFromList_Slot,
                                                   NullCheck(self)->startSections, key);
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseEndSection(Builder* self, int32_t key,
                                                                            const QorvMethod*)
{
    return CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseFromList_Slot,
                                                   NullCheck(self)->endSections, key);
}

// Queues a directive at the tail. An exact one may first withdraw planned pieces that reach past
// its position, and is dropped if the piece that stays still covers it.
extern "C" void Skarrow_RouteBuilder_AddDirective(Builder* self, int32_t position, int32_t buildMode,
                                                  int32_t activationMode, bool isExact,
                                                  Skarrow_SectionChunkSet_t* section, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_AddDirective);
    NullCheck(self);
    Directive directive{};
    Skarrow_BuildDirective_ctor(&directive, position, buildMode, activationMode, isExact, section, nullptr);
    DirectiveList* directives = Directives(self);
    if (directives->_size > 0)
    {
        const Directive last = SkarrowRoute::At<Directive>(directives, directives->_size - 1);
        // Equal positions pass without a report. A smaller one is reported, and the method carries
        // on with it.
        if (position < last.Position)
            SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": " + Describe(directive) +
                                       " comes before the queued " + Describe(last),
                                   self->owner);
    }
    // 1980 is 11 times 180 and passes; 2000 leaves a remainder of 20 and is reported.
    // ProcessDirectives applies an exact directive only on this grid.
    if (isExact && position % kDirectiveGrid != 0)
        SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": " + Describe(directive) +
                                   " is off the grid of " + std::to_string(kDirectiveGrid),
                               self->owner);
    // Only a planned end beyond the position is a conflict; if both are equal, the directive
    // starts right where the last piece ends.
    int32_t lastEnd = PlannedEnd(self);
    if (lastEnd > position)
    {
        if (isExact)
        {
            // Pieces none of whose chunks is activated give way; the directive must not fall inside
            // the piece that stays.
            for (;;)
            {
                // Say pieces end at 1800, 2340 and 2880, none is activated, and the position is
                // 2160. The pieces ending at 2880 and 2340 are withdrawn, the planned end becomes
                // 1800, and the loop stops. Were the piece ending at 2340 activated, it would stay
                // and the directive would be dropped.
                Skarrow_SectionChunkSet_t* last = Skarrow_RouteBuilder_get_LastSection(self, nullptr);
                if (last == nullptr || !Alive(last))
                    break;
                // The first chunk answers for the whole piece. A piece without spawned chunks
                // counts as not activated and can be withdrawn.
                Skarrow_Chunk_t* first = Skarrow_SectionChunkSet_get_SpawnedChunkCount(last, nullptr) > 0
                                             ? Skarrow_SectionChunkSet_GetSpawnedChunk(last, 0, nullptr)
                                             : nullptr;
                const bool activated = first != nullptr && Skarrow_Chunk_get_IsActivated(first, nullptr);
                if (activated || position >= lastEnd)
                {
                    self->currentSection = last;
                    const int32_t pieceEnd = Skarrow_RouteBuilder_SectionEndZ(last, nullptr);
                    if (position < pieceEnd)
                    {
                        SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": " + Describe(directive) +
                                                   " falls inside the activated section " +
                                                   SkarrowRoute::NameOf(last) + " ending at " +
                                                   std::to_string(pieceEnd) + "; dropped",
                                               self->owner);
                        // Nothing is queued or marked on this path, but pieces withdrawn in
                        // earlier rounds stay withdrawn.
                        return;
                    }
                    break;
                }
                RollBackLastPiece(self, last);
                // A non-null owner that is no longer alive went away during the rollback, so the
                // builder is left alone. An owner that was null from the start does not end the
                // loop.
                if (!Alive(self->owner) && self->owner != nullptr)
                    return;
                // The next round compares the position with this value, so it has to follow every
                // rollback.
                lastEnd = PlannedEnd(self);
            }
        }
        else if (position < Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr))
            SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": " + Describe(directive) +
                                       " lies behind the build end; the last section " +
                                       SkarrowRoute::NameOf(Skarrow_RouteBuilder_get_LastSection(self, nullptr)) +
                                       " ends at " + std::to_string(lastEnd),
                                   self->owner);
    }
    // A directive that isn't exact is queued even after the report above, since ProcessDirectives
    // accepts one that the build end has passed.
    SkarrowRoute::Add<Directive>(Directives(self), directive);
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single(
        Vector3f(0.0f, 0.0f, float(position)), Vector3f(0.0f, kMarkHeight, float(position)),
        ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), kMarkSeconds, nullptr);
}

extern "C" void Skarrow_RouteBuilder_AddDirectiveAt(Builder* self, int32_t key, int32_t position,
                                                    const QorvMethod*)
{
    Skarrow_SectionChunkSet_t* section =
        CallVirtual<Skarrow_SectionChunkSet_t*>(NullCheck(self), Skarrow_RouteBuilder_ChooseSection_Slot,
                                                int32_t(0), key);
    // The directive is exact, so this call can withdraw planned pieces or end with the directive
    // dropped.
    Skarrow_RouteBuilder_AddDirective(self, position, 1, 1, true, section, nullptr);
}

// Takes at most one directive per call, from the front of the queue. True means a section was
// spawned; false covers an empty queue, a directive still ahead, a dropped one and one that only
// changed the modes.
extern "C" bool Skarrow_RouteBuilder_ProcessDirectives(Builder* self, int32_t end, const QorvMethod*)
{
    NullCheck(self);
    DirectiveList* directives = Directives(self);
    if (directives->_size == 0)
        return false;
    // This is a copy, so it stays valid after the entry is removed from the list.
    const Directive directive = SkarrowRoute::At<Directive>(directives, 0);
    if (directive.Position > end)
        return false;
    // Removal comes before the decision, so a dropped directive cannot block the queue, and before
    // the spawn, so code run from there no longer finds it in front.
    SkarrowRoute::RemoveAt<Directive>(directives, 0);
    // With the build end at 1980, an exact directive at 1980 applies and an exact one at 1800 is
    // dropped. One at 1900 that isn't exact still applies, late.
    const bool applies = (directive.Position == end && directive.Position % kDirectiveGrid == 0) ||
                         (directive.Position < end && !directive.IsExact);
    if (!applies)
    {
        SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": the build end " + std::to_string(end) +
                                   " passed " + Describe(directive) + "; dropped",
                               self->owner);
        return false;
    }
    // The modes are set before the spawn so that the new section is built under them, and they
    // stay changed even if the directive has no section.
    self->buildMode = directive.BuildMode;
    self->activationMode = directive.ActivationMode;
    if (!Skarrow_BuildDirective_get_HasSection(const_cast<Directive*>(&directive), nullptr))
        return false;
    Skarrow_RouteBuilder_SpawnSection(self, directive.Section, nullptr);
    return true;
}

extern "C" bool Skarrow_RouteBuilder_SpawnEndSectionNow(Builder* self, int32_t key,
                                                        Skarrow_SectionChunkSet_t** section, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_SpawnEndSectionNow);
    NullCheck(self);
    *section = nullptr;
    // An unfinished current section is only reported; the end section is still spawned after it.
    if (self->currentSection != nullptr && !Skarrow_RouteBuilder_get_NeedsSection(self, nullptr))
        SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": the end section of key " +
                                   std::to_string(key) + " follows the unfinished section " +
                                   SkarrowRoute::NameOf(self->currentSection),
                               self->owner);
    // Key 0 never matches an entry: it skips the search and ends in the error below.
    if (key != 0)
        for (int32_t i = 0; i < SkarrowRoute::Count(self->endSections); ++i)
        {
            Skarrow_KeyedSectionEntry_t* entry =
                SkarrowRoute::At<Skarrow_KeyedSectionEntry_t*>(self->endSections, i);
            if (entry == nullptr || entry->key != key)
                continue;
            // The first entry with the key decides. If its section is dead, later entries with the
            // same key are not tried.
            if (!Alive(entry->section))
                break;
            Skarrow_SectionChunkSet_t* spawned = Skarrow_RouteBuilder_SpawnSection(self, entry->section, nullptr);
            *section = spawned;
            // Each chunk's callback is script code: the piece is looked up by liveness every step.
            while (spawned != nullptr && Alive(spawned) && !Skarrow_SectionChunkSet_get_IsComplete(spawned, nullptr))
            {
                // Progress is measured by the builder's chunk count and the piece's stage. A step
                // that spawns no chunk but moves to the next stage keeps the loop going; only a
                // step that changes neither ends it.
                const int32_t before = self->spawnedChunkCount;
                const int32_t stage = Skarrow_SectionChunkSet_get_Stage(spawned, nullptr);
                Skarrow_RouteBuilder_SpawnNextChunk(self, spawned, nullptr);
                // A stage that yields nothing and does not move on would never complete.
                if (self->spawnedChunkCount == before && Alive(spawned) &&
                    Skarrow_SectionChunkSet_get_Stage(spawned, nullptr) == stage)
                    break;
            }
            // True says that a live entry was found for the key and its spawn was requested; the
            // piece itself is handed back through the out parameter.
            return true;
        }
    // Reached with key 0, with no matching entry, or with a match whose section is dead; the out
    // parameter is still null in each case.
    SkarrowRoute::LogError("RouteBuilder of " + Owner(self) + ": no end section for key " + std::to_string(key),
                           self->owner);
    return false;
}

extern "C" DirectiveList* Skarrow_RouteBuilder_get_Directives(Builder* self, const QorvMethod*)
{
    // Hands out the live queue, not a copy, so changes by the caller affect CanUseSection and
    // ProcessDirectives.
    return Directives(NullCheck(self));
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_get_CurrentSection(Builder* self, const QorvMethod*)
{
    // Can be null, for instance after a rollback that left no piece.
    return NullCheck(self)->currentSection;
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_get_LastMiddleSection(Builder* self,
                                                                                const QorvMethod*)
{
    // This is the piece that CanUseSection passes to the follow-up rule, which it does only while
    // the piece is alive.
    return NullCheck(self)->lastMiddleSection;
}
