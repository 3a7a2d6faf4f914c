// SkarrowTests.PickupProbe (PickupProbes.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupEventHandler.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "SkarrowTests/PickupProbe.h"
#include "mscorlib/GenericInstances.h"
#include "SkarrowTests/PickupProbes.usages.h"

namespace SkarrowPickupProbes
{
// Turns a type value with exactly one bit set into its name, using the bit's position as the index
// into the table: 1 is "Key", 8 is bit 3 and gives "Jetpack", 2048 is bit 11 and gives "Pogo".
// Zero, a mix of bits such as 3, and bits above 11 all give "None".
const char* TypeName(int32_t type)
{
    // The order of the names carries the meaning, since entry n belongs to the value 1 << n. A new
    // name goes at the end, and the literal 12 in the loop has to grow with the table.
    static const char* const names[] = {"Key",
                                        "CoinMagnet",
                                        "SuperSneakers",
                                        "Jetpack",
                                        "MysteryBox",
                                        "ScoreMultiplier",
                                        "MysteryPowerup",
                                        "CharacterLetter",
                                        "SuperMysteryBox",
                                        "Token",
                                        "DailyLetter",
                                        "Pogo"};
    for (int32_t bit = 0; bit < 12; ++bit)
        if (type == (1 << bit))
            return names[bit];
    return "None";
}

// Writes one entry as event, type name and position, closed by a newline instead of the semicolon
// used by other handlers that share this record. A collected jetpack at 120 reads "collect Jetpack
// 120".
void Note(const char* event, Skarrow_PickupSpawnPoint_t* point, int32_t type)
{
    // The position is asked for only after the point passes both the null and the Alive check;
    // otherwise 0 is written, which looks the same as a point that really sits at 0. The cast
    // drops any fraction, so 12.9 is recorded as 12.
    const int32_t z = point != nullptr && SkarrowRoute::Alive(point)
                          ? static_cast<int32_t>(Skarrow_PickupSpawnPoint_get_Z(point, nullptr))
                          : 0;
    SkarrowTestRecord::Calls() += std::string(event) + " " + TypeName(type) + " " + std::to_string(z) + "\n";
}

// Null args leave no entry at all, while args without Data still leave one, with type 0 shown as
// "None".
void NoteArgs(const char* event, Skarrow_PickupEventArgs_t* args)
{
    if (args != nullptr)
        Note(event, args->SpawnPoint, args->Data != nullptr ? args->Data->Type : 0);
}

// Unlike NoteArgs, a null point is still recorded, as "None 0" after the event name. Data is read
// after a null check only, so a point that fails Alive in Note keeps its type name and loses just
// its position.
void NotePoint(const char* event, Skarrow_PickupSpawnPoint_t* point)
{
    Note(event, point, point != nullptr && point->Data != nullptr ? point->Data->Type : 0);
}
} // namespace SkarrowPickupProbes

// The first parameter, the sender, is ignored; the entry is drawn from the args alone.
extern "C" void SkarrowTests_PickupProbe_Spawned(QorvObject*, Skarrow_PickupEventArgs_t* args,
                                                 const QorvMethod*)
{
    SkarrowPickupProbes::NoteArgs("spawn", args);
}

extern "C" void SkarrowTests_PickupProbe_Collected(QorvObject*, Skarrow_PickupEventArgs_t* args,
                                                   const QorvMethod*)
{
    SkarrowPickupProbes::NoteArgs("collect", args);
}

extern "C" void SkarrowTests_PickupProbe_Despawned(QorvObject*, Skarrow_PickupEventArgs_t* args,
                                                   const QorvMethod*)
{
    SkarrowPickupProbes::NoteArgs("despawn", args);
}

// The point handlers receive the spawn point directly instead of event args, which is why they go
// through NotePoint. Their event names start with "point-", so a point's own "point-collected" can
// be told from the manager's "collect".
extern "C" void SkarrowTests_PickupProbe_PointRegistered(Skarrow_PickupSpawnPoint_t* point, const QorvMethod*)
{
    SkarrowPickupProbes::NotePoint("point-registered", point);
}

extern "C" void SkarrowTests_PickupProbe_PointCollected(Skarrow_PickupSpawnPoint_t* point, const QorvMethod*)
{
    SkarrowPickupProbes::NotePoint("point-collected", point);
}

extern "C" void SkarrowTests_PickupProbe_PointDespawned(Skarrow_PickupSpawnPoint_t* point, const QorvMethod*)
{
    SkarrowPickupProbes::NotePoint("point-despawned", point);
}

extern "C" void SkarrowTests_PickupProbe_PointUnregistered(Skarrow_PickupSpawnPoint_t* point,
                                                           const QorvMethod*)
{
    SkarrowPickupProbes::NotePoint("point-unregistered", point);
}

// Subscribes the three args-based handlers to the manager's events, with a separate delegate for
// each event. Nothing here removes them again, so the probe stays attached after this call
// returns.
extern "C" void SkarrowTests_PickupProbe_Watch(Skarrow_PickupManager_t* manager, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PickupProbe_Watch);
    QorvClass* handler = QORV_CLASS("Skarrow.PickupEventHandler");
    using Handler = Skarrow_PickupEventHandler_t;
    // The null handed to SkarrowRoute::Handler stands in the place of a target object, as the
    // probe's handlers are static.
    Skarrow_PickupManager_add_PickupSpawned(
        manager,
        SkarrowRoute::Handler<Handler>(handler, nullptr, QORV_METHOD("SkarrowTests.PickupProbe::Spawned")),
        nullptr);
    Skarrow_PickupManager_add_PickupCollected(
        manager,
        SkarrowRoute::Handler<Handler>(handler, nullptr, QORV_METHOD("SkarrowTests.PickupProbe::Collected")),
        nullptr);
    Skarrow_PickupManager_add_PickupDespawned(
        manager,
        SkarrowRoute::Handler<Handler>(handler, nullptr, QORV_METHOD("SkarrowTests.PickupProbe::Despawned")),
        nullptr);
}

// Does for a single spawn point what Watch does for the manager. The delegate class is the
// one-argument System.Action, because these handlers take just the point; the sender-and-args
// handlers would not fit its call shape, and the method pointer gives the compiler no way to
// notice a mix-up.
extern "C" void SkarrowTests_PickupProbe_WatchPoint(Skarrow_PickupSpawnPoint_t* point,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PickupProbe_WatchPoint);
    QorvClass* action = QORV_CLASS("System.Action<Skarrow.PickupSpawnPoint>");
    using Action = System_Action_1_Skarrow_PickupSpawnPoint_t;
    Skarrow_PickupSpawnPoint_add_Registered(
        point,
        SkarrowRoute::Handler<Action>(action, nullptr,
                                      QORV_METHOD("SkarrowTests.PickupProbe::PointRegistered")),
        nullptr);
    Skarrow_PickupSpawnPoint_add_Collected(
        point,
        SkarrowRoute::Handler<Action>(action, nullptr,
                                      QORV_METHOD("SkarrowTests.PickupProbe::PointCollected")),
        nullptr);
    Skarrow_PickupSpawnPoint_add_Despawned(
        point,
        SkarrowRoute::Handler<Action>(action, nullptr,
                                      QORV_METHOD("SkarrowTests.PickupProbe::PointDespawned")),
        nullptr);
    Skarrow_PickupSpawnPoint_add_Unregistered(
        point,
        SkarrowRoute::Handler<Action>(action, nullptr,
                                      QORV_METHOD("SkarrowTests.PickupProbe::PointUnregistered")),
        nullptr);
}
