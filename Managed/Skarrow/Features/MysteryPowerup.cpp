// The mystery power-up event (MysteryPowerup.decl): the kind-5 event record, the weighted draw of
// a power-up for a collected mystery pickup and the boards a ride from the pool may use. The
// power-ups come from the session's power-up holder (GameSession.Powerups); an entry whose
// component was destroyed (a reloaded scene) is taken from the holder again before a draw.
// Main thread only.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MysteryPowerupEvent.h"
#include "Skarrow/MysteryPowerupEventRecord.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "Skarrow/MysteryPowerup.usages.h"

using qorv::codegen::NullCheck;

namespace MysteryPowerupSteps
{
namespace
{
using PowerupMap = System_Collections_Generic_Dictionary_2_Int32_VexelEngine_CilBehaviour_t;
using PowerupMapOps = qorv::corlib::DictionaryOps<PowerupMap, int32_t, VexelEngine_CilBehaviour_t*>;
using BoardList = System_Collections_Generic_List_1_Int32_t;
using BoardListOps = qorv::corlib::ListOps<BoardList, int32_t>;

// These four ids key the power-up map. FromHolder turns each into a getter of the holder,
// kPowerupIds decides which ones the map is filled with, and the draw gives 1 and 26 roles of
// their own (fixed weight and fallback), so a new id has to be followed through all of these
// places.
constexpr int32_t kBoard = 1;
constexpr int32_t kDoubleCoins = 26;
constexpr int32_t kDoubleJumps = 27;
constexpr int32_t kMultiplierBonus = 28;
// The constants of MysteryPowerup.decl.
constexpr int32_t kBoardWeight = 22;
// Only the record's constructor uses this value; a record made by Create ends up with the kind its
// caller passed.
constexpr int32_t kEventKind = 5;
constexpr float kFactor = 15.0f;

VexelEngine_Object_t* AsObject(VexelEngine_CilBehaviour_t* component)
{
    return reinterpret_cast<VexelEngine_Object_t*>(component);
}

// Asks the engine's own comparison instead of testing the pointer, because a managed object can
// outlive the component it stands for. Such an object has a non-null pointer and still has to
// count as gone.
bool Live(void* component)
{
    return VexelEngine_Object_op_Inequality(static_cast<VexelEngine_Object_t*>(component), nullptr, nullptr);
}

VexelEngine_CilBehaviour_t* AsBehaviour(Skarrow_Powerup_t* powerup)
{
    return reinterpret_cast<VexelEngine_CilBehaviour_t*>(powerup);
}

// The holder's power-up of the id, in the order 1, 26, 27, 28.
VexelEngine_CilBehaviour_t* FromHolder(Skarrow_PowerupController_t* holder, int32_t id)
{
    // The default branch serves id 28, and it would also answer an unknown id with the multiplier
    // bonus. A new id therefore needs its own case here as well as a place in kPowerupIds.
    switch (id)
    {
    case kBoard:
        return AsBehaviour(Skarrow_PowerupController_get_Board(holder, nullptr));
    case kDoubleCoins:
        return AsBehaviour(Skarrow_PowerupController_get_DoubleCoins(holder, nullptr));
    case kDoubleJumps:
        return AsBehaviour(Skarrow_PowerupController_get_DoubleJumps(holder, nullptr));
    default:
        return AsBehaviour(Skarrow_PowerupController_get_MultiplierBonus(holder, nullptr));
    }
}

// Both the static constructor and RefreshPowerups walk this array, so the ids filled at the start
// are the same ones that are renewed later. The ids must stay distinct, since the first fill uses
// Add, which refuses a key that is already there.
constexpr int32_t kPowerupIds[] = {kBoard, kDoubleCoins, kDoubleJumps, kMultiplierBonus};

// Every entry whose component is gone takes the holder's current one.
void RefreshPowerups(PowerupMap* powerups)
{
    // The holder is fetched only once an entry is found dead, and then shared by the entries after
    // it. With four live entries the session is not asked at all.
    Skarrow_PowerupController_t* holder = nullptr;
    for (int32_t id : kPowerupIds)
    {
        // Starting from null makes a missing key look like a dead component, so both cases end in
        // the same replacement and the result of TryGetValue need not be tested.
        VexelEngine_CilBehaviour_t* held = nullptr;
        PowerupMapOps::TryGetValue(powerups, id, &held);
        if (Live(held))
            continue;
        if (holder == nullptr)
            holder = Skarrow_GameSession_get_Powerups(nullptr);
        // Set overwrites the value under an existing key, where Add would fail. The holder may
        // itself have no live power-up to give, so an entry can still be dead after the refresh,
        // and readers of the map have to allow for that.
        PowerupMapOps::Set(powerups, id, FromHolder(holder, id));
    }
}

// The board ride keeps the board out of the draw while a board is in use or a given board waits.
bool BoardBlocked()
{
    // The liveness test comes first so that neither getter runs on a missing or destroyed ride.
    // Without a ride the board is not blocked.
    Skarrow_Hoverboard_t* ride = Skarrow_Hoverboard_get_Instance(nullptr);
    return Live(ride) && (Skarrow_Hoverboard_get_InUse(ride, nullptr) || Skarrow_Hoverboard_get_UseGivenBoard(ride, nullptr));
}
} // namespace
} // namespace MysteryPowerupSteps

extern "C" void Skarrow_MysteryPowerupEventRecord_ctor(Skarrow_MysteryPowerupEventRecord_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = MysteryPowerupSteps::kEventKind;
}

extern "C" void Skarrow_MysteryPowerupEventRecord_Set(Skarrow_MysteryPowerupEventRecord_t* self, int32_t kind,
                                                      int32_t low, int32_t high, const QorvMethod*)
{
    // Set replaces all three fields without checking them. The time arrives as two 32-bit halves,
    // which get_Time joins again.
    NullCheck(self)->kind = kind;
    self->timeLow = low;
    self->timeHigh = high;
}

extern "C" int32_t Skarrow_MysteryPowerupEventRecord_get_Kind(Skarrow_MysteryPowerupEventRecord_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_MysteryPowerupEventRecord_get_Time(Skarrow_MysteryPowerupEventRecord_t* self,
                                                              const QorvMethod*)
{
    // Both halves pass through uint32_t so that no sign spreads into the other half. The time
    // 2147483648 is stored as low -2147483648 and high 0; widening that low half with its sign
    // would set all the upper 32 bits, while the unsigned cast gives 2147483648 back.
    return int64_t(uint64_t(uint32_t(NullCheck(self)->timeHigh)) << 32 | uint32_t(self->timeLow));
}

extern "C" bool Skarrow_MysteryPowerupEventRecord_get_HasTime(Skarrow_MysteryPowerupEventRecord_t* self,
                                                              const QorvMethod*)
{
    // Zero and negative times both count as no time.
    return Skarrow_MysteryPowerupEventRecord_get_Time(self, nullptr) > 0;
}

extern "C" void Skarrow_MysteryPowerupEvent_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_cctor);
    auto* statics = Skarrow_MysteryPowerupEvent_Statics(QORV_CLASS("Skarrow.MysteryPowerupEvent"));
    MysteryPowerupSteps::PowerupMap* powerups = MysteryPowerupSteps::PowerupMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,VexelEngine.CilBehaviour>"), 4, nullptr);
    Skarrow_PowerupController_t* holder = Skarrow_GameSession_get_Powerups(nullptr);
    for (int32_t id : MysteryPowerupSteps::kPowerupIds)
        MysteryPowerupSteps::PowerupMapOps::Add(powerups, id, MysteryPowerupSteps::FromHolder(holder, id));
    // The map is published only after all four entries are in it. From here on it is the one
    // shared map that PickPowerup and ChoosePowerup refresh in place.
    statics->powerups = powerups;
    statics->excludedBoards = MysteryPowerupSteps::BoardListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"), 0);
}

extern "C" Skarrow_MysteryPowerupEventRecord_t* Skarrow_MysteryPowerupEvent_Create(int32_t kind, int64_t time,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_Create);
    auto* record = qorv::codegen::New<Skarrow_MysteryPowerupEventRecord_t>(
        QORV_CLASS("Skarrow.MysteryPowerupEventRecord"));
    // The constructor's kind is overwritten by the Set call that follows, so the argument wins
    // even when it is not 5.
    Skarrow_MysteryPowerupEventRecord_ctor(record, nullptr);
    // Splits the time into the halves get_Time expects: 4294967298, which is 2^32 + 2, becomes low
    // 2 and high 1. The shift is done on the unsigned value, so a negative time keeps its bits
    // too.
    Skarrow_MysteryPowerupEventRecord_Set(record, kind, int32_t(uint32_t(uint64_t(time))),
                                          int32_t(uint32_t(uint64_t(time) >> 32)), nullptr);
    return record;
}

// Collects the candidates with their weights, draws a number against the total and walks the
// running sum to find the entry. It only chooses; marking a board as coming from a mystery pickup
// is left to ChoosePowerup.
extern "C" VexelEngine_CilBehaviour_t* Skarrow_MysteryPowerupEvent_PickPowerup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_PickPowerup);
    MysteryPowerupSteps::PowerupMap* powerups =
        Skarrow_MysteryPowerupEvent_Statics(QORV_CLASS("Skarrow.MysteryPowerupEvent"))->powerups;
    // Has to come before the fallback is read and the weights are asked, as both would otherwise
    // use components of a scene that is gone.
    MysteryPowerupSteps::RefreshPowerups(powerups);
    VexelEngine_CilBehaviour_t* fallback = nullptr;
    MysteryPowerupSteps::PowerupMapOps::TryGetValue(powerups, MysteryPowerupSteps::kDoubleCoins, &fallback);
    // Read once before the walk, so the whole draw works from a single answer about the ride.
    const bool boardBlocked = MysteryPowerupSteps::BoardBlocked();
    struct Entry
    {
        int32_t id;
        int32_t weight;
    };
    // Entries keep the id and not the component; the chosen one is looked up in the map again at
    // the end.
    std::vector<Entry> entries;
    int32_t total = 0;
    MysteryPowerupSteps::PowerupMapOps::ForEach(powerups,
                           [&](int32_t id, VexelEngine_CilBehaviour_t* component)
                           {
                               int32_t weight = 0;
                               if (id == MysteryPowerupSteps::kBoard)
                               {
                                   // Returning here keeps the board out of both the entries and
                                   // the total. If the other three weigh 10 each, the total is 30
                                   // with the board blocked and 52 with it in.
                                   if (boardBlocked)
                                       return;
                                   weight = MysteryPowerupSteps::kBoardWeight;
                               }
                               else if (MysteryPowerupSteps::Live(component))
                                   weight = Skarrow_Powerup_get_Weight(
                                       reinterpret_cast<Skarrow_Powerup_t*>(component), nullptr);
                               // The weight is asked only of a live component, as the call needs a
                               // real object. For a dead one it stays 0 and adds nothing to the
                               // total. The board's weight is the constant, whatever state its
                               // component is in.
                               entries.push_back({id, weight});
                               total += weight;
                           });
    const int32_t drawn = VexelEngine_Random_Range_Int32_Int32(0, total, nullptr);
    int32_t sum = 0;
    for (const Entry& entry : entries)
    {
        sum += entry.weight;
        if (sum >= drawn)
        {
            VexelEngine_CilBehaviour_t* chosen = nullptr;
            MysteryPowerupSteps::PowerupMapOps::TryGetValue(powerups, entry.id, &chosen);
            return chosen;
        }
    }
    // Reached when the walk ends without a choice, for instance with no entries at all. The double
    // coins entry may itself be null, so a caller has to be ready for a null result.
    return fallback;
}

// The entry point that also records where a board came from: it takes the forced board or a drawn
// power-up, and sets the ride's FromMystery mark when the result is the board.
extern "C" VexelEngine_CilBehaviour_t* Skarrow_MysteryPowerupEvent_ChoosePowerup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_ChoosePowerup);
    MysteryPowerupSteps::PowerupMap* powerups =
        Skarrow_MysteryPowerupEvent_Statics(QORV_CLASS("Skarrow.MysteryPowerupEvent"))->powerups;
    // Needed here although PickPowerup refreshes too: the board is read before that call, and the
    // forced path never makes it.
    MysteryPowerupSteps::RefreshPowerups(powerups);
    VexelEngine_CilBehaviour_t* board = nullptr;
    MysteryPowerupSteps::PowerupMapOps::TryGetValue(powerups, MysteryPowerupSteps::kBoard, &board);
    // The debug flag skips the draw altogether, and with it the BoardBlocked test, so a forced
    // board comes out even while another is in use.
    VexelEngine_CilBehaviour_t* result = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceMysteryBoard
                                             ? board
                                             : Skarrow_MysteryPowerupEvent_PickPowerup(nullptr);
    // Two missing power-ups are equal engine objects: only a live board marks the ride.
    if (VexelEngine_Object_op_Inequality(MysteryPowerupSteps::AsObject(board), nullptr, nullptr) &&
        VexelEngine_Object_op_Equality(MysteryPowerupSteps::AsObject(result), MysteryPowerupSteps::AsObject(board), nullptr))
        Skarrow_Hoverboard_set_FromMystery(reinterpret_cast<Skarrow_Hoverboard_t*>(board), true, nullptr);
    return result;
}

// Filters the catalogue's board order into a new list, so the caller may change the result freely.
// With the order 3, 5, 8, all unlocked, 5 excluded and 8 selected, the result is just 3. The list
// is empty when no board passes.
extern "C" MysteryPowerupSteps::BoardList* Skarrow_MysteryPowerupEvent_GetBoardChoices(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_GetBoardChoices);
    MysteryPowerupSteps::BoardList* excluded =
        Skarrow_MysteryPowerupEvent_Statics(QORV_CLASS("Skarrow.MysteryPowerupEvent"))->excludedBoards;
    MysteryPowerupSteps::BoardList* choices = MysteryPowerupSteps::BoardListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"), 0);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    for (int32_t board : boards::ItemCatalogue::BoardOrder())
    {
        // The profile's queries may run script code: the selected board is read for each board.
        if (!Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr) &&
            !Skarrow_PlayerProfile_IsBoardOffered(profile, board, nullptr))
            continue;
        // The count is read on each pass and the search stops at the first match, so duplicates in
        // the excluded list do no harm.
        bool isExcluded = false;
        for (int32_t i = 0; i < MysteryPowerupSteps::BoardListOps::Count(excluded) && !isExcluded; ++i)
            isExcluded = MysteryPowerupSteps::BoardListOps::Get(excluded, i) == board;
        if (isExcluded || board == Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr))
            continue;
        MysteryPowerupSteps::BoardListOps::Add(choices, board);
    }
    return choices;
}

// Hands out the shared list itself, not a copy. It starts empty, and ids a caller adds are left
// out by the next GetBoardChoices.
extern "C" MysteryPowerupSteps::BoardList* Skarrow_MysteryPowerupEvent_get_ExcludedBoards(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_get_ExcludedBoards);
    return Skarrow_MysteryPowerupEvent_Statics(QORV_CLASS("Skarrow.MysteryPowerupEvent"))->excludedBoards;
}

extern "C" QorvString* Skarrow_MysteryPowerupEvent_get_Name(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MysteryPowerupEvent_get_Name);
    return QORV_STRING("Mystery power-ups");
}

extern "C" float Skarrow_MysteryPowerupEvent_get_Factor(const QorvMethod*)
{
    return MysteryPowerupSteps::kFactor;
}
