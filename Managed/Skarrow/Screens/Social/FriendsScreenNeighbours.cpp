// Stand-ins of FriendsScreenNeighbours.decl: the friends test data, the profile's friends flags,
// the claimed-id table, the competition as the race banner reads it and the competition option,
// in memory. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ClaimTable.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/RaceCompetition.h"
#include "Skarrow/RaceOptions.h"
#include "Skarrow/RaceParticipant.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendsScreenNeighbours.usages.h"

namespace
{
using IdList = System_Collections_Generic_List_1_String_t;
using IdListOps = qorv::corlib::ListOps<IdList, QorvString*>;
} // namespace

// True for any stored array, even one with no elements: the test is for the reference, not for a
// length. Reset makes it false again.
extern "C" bool Skarrow_FriendsTestData_get_IsAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsTestData_get_IsAvailable);
    return Skarrow_FriendsTestData_Statics(QORV_CLASS("Skarrow.FriendsTestData"))->friends != nullptr;
}

// Hands out a fresh array on each call, so a caller may reorder or overwrite its slots without
// touching the stored one. The copy is shallow: both arrays point at the same friend objects, and
// a change to one of those shows in both.
extern "C" QorvArray* Skarrow_FriendsTestData_Load(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsTestData_Load);
    QorvArray* source = Skarrow_FriendsTestData_Statics(QORV_CLASS("Skarrow.FriendsTestData"))->friends;
    // No stored array counts as length 0, so the caller gets an empty array rather than null and
    // can loop over the result directly.
    const int32_t count = source != nullptr ? qorv::codegen::ArrayLength(source) : 0;
    QorvArray* copy = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(copy, i) = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(source, i);
    return copy;
}

// Drops just the stored reference. Arrays that Load gave out earlier are separate copies and keep
// their contents.
extern "C" void Skarrow_FriendsTestData_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsTestData_Reset);
    Skarrow_FriendsTestData_Statics(QORV_CLASS("Skarrow.FriendsTestData"))->friends = nullptr;
}

// Keeps the table free of nulls and duplicates: marking "a", "b" and "a" again leaves two entries,
// in the order of their first marking.
extern "C" void Skarrow_ClaimTable_MarkClaimed(QorvString* id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClaimTable_MarkClaimed);
    if (id == nullptr || Skarrow_ClaimTable_IsClaimed(id, nullptr))
        return;
    auto* statics = Skarrow_ClaimTable_Statics(QORV_CLASS("Skarrow.ClaimTable"));
    // The list is made on the first real claim, so a null list means that nothing has been claimed
    // since the start or the last reset.
    if (statics->claimed == nullptr)
        statics->claimed = IdListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    IdListOps::Add(statics->claimed, id);
}

// Walks the list and compares the text, not the references, so two string objects with equal
// characters are the same id. The match is exact: "Ab" and "ab" are different ids. The cost grows
// with the number of claims.
extern "C" bool Skarrow_ClaimTable_IsClaimed(QorvString* id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClaimTable_IsClaimed);
    IdList* claimed = Skarrow_ClaimTable_Statics(QORV_CLASS("Skarrow.ClaimTable"))->claimed;
    // Has to come before the loop, as the list stays null until MarkClaimed makes it.
    if (id == nullptr || claimed == nullptr)
        return false;
    for (int32_t i = 0; i < IdListOps::Count(claimed); ++i)
        if (QorvString* entry = IdListOps::Get(claimed, i);
            entry != nullptr && qorv::codegen::StringView(entry) == qorv::codegen::StringView(id))
            return true;
    return false;
}

extern "C" void Skarrow_ClaimTable_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ClaimTable_Reset);
    Skarrow_ClaimTable_Statics(QORV_CLASS("Skarrow.ClaimTable"))->claimed = nullptr;
}

extern "C" void Skarrow_RaceParticipant_ctor(Skarrow_RaceParticipant_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceParticipant_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
}

extern "C" void Skarrow_RaceCompetition_ctor(Skarrow_RaceCompetition_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceCompetition_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
    // Gives the new competition an empty participant list, so code that reads it can count and
    // loop without a null check.
    self->participants = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_RaceParticipant_t,
                                               Skarrow_RaceParticipant_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.RaceParticipant>"));
}

// Gives null while no competition is set, which is also the state after Reset, so callers have to
// check the result.
extern "C" Skarrow_RaceCompetition_t* Skarrow_RaceCompetition_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceCompetition_get_Current);
    return Skarrow_RaceCompetition_Statics(QORV_CLASS("Skarrow.RaceCompetition"))->current;
}

extern "C" void Skarrow_RaceCompetition_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceCompetition_Reset);
    Skarrow_RaceCompetition_Statics(QORV_CLASS("Skarrow.RaceCompetition"))->current = nullptr;
}

// The flag is stored the other way round, so statics that are still zeroed mean that the option is
// on.
extern "C" bool Skarrow_RaceOptions_get_CompetitionOption(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceOptions_get_CompetitionOption);
    return !Skarrow_RaceOptions_Statics(QORV_CLASS("Skarrow.RaceOptions"))->competitionOff;
}

// Tells the listeners about real changes only. From the start state, switching on compares false
// with false and returns; switching off stores true in competitionOff and calls the listeners with
// false.
extern "C" void Skarrow_RaceOptions_SetCompetitionOption(bool on, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceOptions_SetCompetitionOption);
    auto* statics = Skarrow_RaceOptions_Statics(QORV_CLASS("Skarrow.RaceOptions"));
    if (statics->competitionOff == !on)
        return;
    // Stored before the listeners run, so one that reads the option back during the call sees the
    // new value.
    statics->competitionOff = !on;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->changed), on);
}

// A new handler isn't called at once with the present value; a caller that needs it has to read
// the option itself.
extern "C" void Skarrow_RaceOptions_add_CompetitionOptionChanged(System_Action_1_Boolean_t* handler,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceOptions_add_CompetitionOptionChanged);
    SkarrowEvents::Add(Skarrow_RaceOptions_Statics(QORV_CLASS("Skarrow.RaceOptions"))->changed, handler);
}

extern "C" void Skarrow_RaceOptions_remove_CompetitionOptionChanged(System_Action_1_Boolean_t* handler,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceOptions_remove_CompetitionOptionChanged);
    SkarrowEvents::Remove(Skarrow_RaceOptions_Statics(QORV_CLASS("Skarrow.RaceOptions"))->changed, handler);
}

// Puts the option back to on and drops the listeners without calling them, even when the value
// changes by it. Whoever wants later changes has to subscribe again.
extern "C" void Skarrow_RaceOptions_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceOptions_Reset);
    auto* statics = Skarrow_RaceOptions_Statics(QORV_CLASS("Skarrow.RaceOptions"));
    statics->competitionOff = false;
    statics->changed = nullptr;
}
