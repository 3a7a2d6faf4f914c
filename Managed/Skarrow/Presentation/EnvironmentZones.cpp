// Skarrow.EnvironmentZone, EnvironmentZones and EnvironmentZoneDriver (EnvironmentZones.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentZone.h"
#include "Skarrow/EnvironmentZoneSettings.h"
#include "Skarrow/EnvironmentZoneDriver.h"
#include "Skarrow/EnvironmentZones.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/ZoneVectorEntry.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/EnvironmentZones.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Zone = Skarrow_EnvironmentZone_t;
using Zones = Skarrow_EnvironmentZones_t;
using ZoneList = System_Collections_Generic_List_1_Skarrow_EnvironmentZone_t;
using ZoneListOps = qorv::corlib::ListOps<ZoneList, Zone*>;
using KindList = System_Collections_Generic_List_1_Int32_t;
using KindListOps = qorv::corlib::ListOps<KindList, int32_t>;
using EntryList = System_Collections_Generic_List_1_Skarrow_ZoneVectorEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_ZoneVectorEntry_t*>;

// Stored as valueY of every open zone, whichever list its kind comes from.
constexpr float kOpenStartY = -1000.0f;
// An open zone differs by list only in valueW: this value for the first list, the next one for the
// second.
constexpr float kFirstListW = 1000.0f;
constexpr float kSecondListW = 90.0f;
// How far a zone's end must lie behind the character before the zone is dropped. It equals
// kSecondListW in value but has a separate use, so either can change without the other.
constexpr float kDropDistance = 90.0f;

// The constructor leaves secondList false, so a zone of the second list needs it set afterwards,
// as CreateOpen does.
Zone* NewZone(QorvClass* zoneClass, float startZ, float valueY, float endZ, float valueW, bool closed)
{
    auto* zone = qorv::codegen::New<Zone>(zoneClass);
    Skarrow_EnvironmentZone_ctor(zone, startZ, valueY, endZ, valueW, closed, nullptr);
    return zone;
}

// The one place that fixes the layout: start in x, valueY in y, end in z, valueW in w. Both shader
// vectors and get_Vector use it, and CreateFixed reads its input in the same order.
Vector4f ZoneVector(const Zone* zone)
{
    return Vector4f(zone->startZ, zone->valueY, zone->endZ, zone->valueW);
}

// A missing list counts as an empty one.
bool ListHas(KindList* list, int32_t kind)
{
    for (int32_t i = 0; list != nullptr && i < KindListOps::Count(list); ++i)
        if (KindListOps::Get(list, i) == kind)
            return true;
    return false;
}

// Drops the list's first zone, keeping the order of the others.
void RemoveFirstZone(ZoneList* list)
{
    const int32_t count = ZoneListOps::Count(list);
    if (count == 0)
        return;
    // Works on the list's internals. From A, B, C the loop makes B, C, C, then the last slot is
    // cleared and the size becomes 2.
    for (int32_t i = 1; i < count; ++i)
        qorv::codegen::ArrayElement<Zone*>(list->_items, i - 1) = qorv::codegen::ArrayElement<Zone*>(list->_items, i);
    // Without this the unused slot would still refer to a zone and keep it from being collected.
    qorv::codegen::ArrayElement<Zone*>(list->_items, count - 1) = nullptr;
    --list->_size;
    // A list's own removal also raises the version, which is how a running enumerator notices the
    // change.
    ++list->_version;
}

// The list's first zone as the current one and, when there is a second, that as the next one.
void SendLeadingZones(Zones* self)
{
    // The list must not be empty. With a single zone the next zone is left as it is: after A is
    // dropped from A, B, zone B becomes current while it is still the next one too.
    ZoneList* list = self->zones;
    Skarrow_EnvironmentZones_SetCurrentZone(self, ZoneListOps::Get(list, 0), nullptr);
    if (ZoneListOps::Count(list) > 1)
        Skarrow_EnvironmentZones_SetNextZone(self, ZoneListOps::Get(list, 1), nullptr);
}

// Used for the idle and the default zone, where nothing different lies ahead.
void SendBoth(Zones* self, Zone* zone)
{
    Skarrow_EnvironmentZones_SetCurrentZone(self, zone, nullptr);
    Skarrow_EnvironmentZones_SetNextZone(self, zone, nullptr);
}

// The delegate holds a reference to the zones object, so that object stays reachable for as long
// as the handler is subscribed.
System_Action_t* NewZonesHandler(QorvClass* actionClass, Zones* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target), nullptr);
    return handler;
}

Skarrow_EnvironmentBlockHandler_t* NewZonesBlockHandler(QorvClass* handlerClass, Zones* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<Skarrow_EnvironmentBlockHandler_t>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}
} // namespace

// --- EnvironmentZone ---------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentZone_ctor(Zone* self, float startZ, float valueY, float endZ, float valueW,
                                             bool closed, const QorvMethod*)
{
    // Sets every field; secondList is not a parameter and starts as false.
    NullCheck(self)->startZ = startZ;
    self->valueY = valueY;
    self->endZ = endZ;
    self->valueW = valueW;
    self->secondList = false;
    self->closed = closed;
}

extern "C" Zone* Skarrow_EnvironmentZone_CreateOpen(float z, bool secondList, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZone_CreateOpen);
    // An open zone starts with no length, its end at its start, and OnPieceSpawned moves the end
    // forward. CreateOpen(40, true) gives the vector (40, -1000, 40, 90).
    Zone* zone = NewZone(QORV_CLASS("Skarrow.EnvironmentZone"), z, kOpenStartY, z, secondList ? kSecondListW : kFirstListW, false);
    zone->secondList = secondList;
    return zone;
}

extern "C" Zone* Skarrow_EnvironmentZone_CreateFixed(float z, Vector4f vector, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZone_CreateFixed);
    // The x and z of the vector are offsets from the piece, while y and w are taken as they are.
    // With z at 200, the vector (-10, 5, 30, 50) gives a zone from 190 to 230 with valueY 5 and
    // valueW 50. It is closed from the start, so later pieces do not stretch it.
    return NewZone(QORV_CLASS("Skarrow.EnvironmentZone"), z + vector.x, vector.y, z + vector.z, vector.w, true);
}

extern "C" Vector4f Skarrow_EnvironmentZone_get_Vector(Zone* self, const QorvMethod*)
{
    return ZoneVector(NullCheck(self));
}

// --- EnvironmentZones --------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentZones_ctor(Zones* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_ctor);
    NullCheck(self)->zones = ZoneListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentZone>"));
    // UpdateAt recognises the default and the idle zone by their address, so each is made once and
    // kept. Neither is put in the list.
    self->defaultZone = NewZone(QORV_CLASS("Skarrow.EnvironmentZone"), 0.0f, 0.0f, 0.0f, 0.0f, true);
    self->idleZone = NewZone(QORV_CLASS("Skarrow.EnvironmentZone"), -1000.0f, -1000.0f, 1000.0f, 1000.0f, true);
    // Gives lookups a settings object to work with until Initialize finds the theme manager's own.
    auto* settings = qorv::codegen::New<Skarrow_EnvironmentZoneSettings_t>(QORV_CLASS("Skarrow.EnvironmentZoneSettings"));
    Skarrow_EnvironmentZoneSettings_ctor(settings, nullptr);
    self->settings = settings;
}

extern "C" void Skarrow_EnvironmentZones_Initialize(Zones* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_Initialize);
    NullCheck(self);
    // The first handler also marks that the work is done: a second call returns here and does not
    // subscribe twice.
    if (self->runStartedHandler != nullptr)
        return;
    // Each handler is kept in a field so that Shutdown can remove the same delegate.
    self->runStartedHandler = NewZonesHandler(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.EnvironmentZones::ClearZones"));
    Skarrow_GameSession_add_RunStarted(self->runStartedHandler, nullptr);
    self->runResetHandler = NewZonesHandler(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.EnvironmentZones::ResetNextZone"));
    Skarrow_GameSession_add_RunReset(self->runResetHandler, nullptr);
    self->blockHandler = NewZonesBlockHandler(QORV_CLASS("Skarrow.EnvironmentBlockHandler"), self,
                                              QORV_METHOD("Skarrow.EnvironmentZones::OnEnvironmentBlock"));
    Skarrow_Chunk_add_EnvironmentBlock(self->blockHandler, nullptr);
    Skarrow_ThemeManager_t* manager = Skarrow_ThemeManager_get_Instance(nullptr);
    Skarrow_EnvironmentZoneSettings_t* settings =
        SkarrowUI::Alive(manager) ? Skarrow_ThemeManager_get_ZoneSettings(manager, nullptr) : nullptr;
    // Without a live manager, or when it has no settings, those from the constructor stay in use.
    if (settings != nullptr)
        self->settings = settings;
}

// Removes only the handlers that were set, so it may be called before Initialize or twice in a
// row.
extern "C" void Skarrow_EnvironmentZones_Shutdown(Zones* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_Shutdown);
    NullCheck(self);
    if (self->runStartedHandler != nullptr)
        Skarrow_GameSession_remove_RunStarted(self->runStartedHandler, nullptr);
    if (self->runResetHandler != nullptr)
        Skarrow_GameSession_remove_RunReset(self->runResetHandler, nullptr);
    if (self->blockHandler != nullptr)
        Skarrow_Chunk_remove_EnvironmentBlock(self->blockHandler, nullptr);
    // Clearing the fields lets a later Initialize subscribe again. The zone list is left as it is.
    self->runStartedHandler = nullptr;
    self->runResetHandler = nullptr;
    self->blockHandler = nullptr;
}

extern "C" Skarrow_EnvironmentZoneSettings_t* Skarrow_EnvironmentZones_get_Settings(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->settings;
}

// Null is accepted: every kind then looks up as not listed.
extern "C" void Skarrow_EnvironmentZones_set_Settings(Zones* self, Skarrow_EnvironmentZoneSettings_t* value,
                                                      const QorvMethod*)
{
    NullCheck(self)->settings = value;
}

// Returns the working list itself, so a change made by the caller acts on the zones directly.
extern "C" ZoneList* Skarrow_EnvironmentZones_get_Zones(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->zones;
}

extern "C" Zone* Skarrow_EnvironmentZones_get_CurrentZone(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->currentZone;
}

extern "C" Zone* Skarrow_EnvironmentZones_get_NextZone(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->nextZone;
}

extern "C" Zone* Skarrow_EnvironmentZones_get_DefaultZone(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->defaultZone;
}

extern "C" Zone* Skarrow_EnvironmentZones_get_IdleZone(Zones* self, const QorvMethod*)
{
    return NullCheck(self)->idleZone;
}

// Stores the zone and sends its values to the shaders. The shaders get a copy, so moving the end
// of the current zone later has no effect there until this is called again. The zone must not be
// null.
extern "C" void Skarrow_EnvironmentZones_SetCurrentZone(Zones* self, Zone* zone, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_SetCurrentZone);
    NullCheck(self)->currentZone = zone;
    VexelEngine_Shader_SetGlobalVector_String_VexelEngine_Vector4(QORV_STRING("_EnvironmentZone"),
                                                                  ZoneVector(NullCheck(zone)), nullptr);
}

// Does for the next zone what SetCurrentZone does for the current one, under a separate shader
// name.
extern "C" void Skarrow_EnvironmentZones_SetNextZone(Zones* self, Zone* zone, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_SetNextZone);
    NullCheck(self)->nextZone = zone;
    VexelEngine_Shader_SetGlobalVector_String_VexelEngine_Vector4(QORV_STRING("_EnvironmentNextZone"),
                                                                  ZoneVector(NullCheck(zone)), nullptr);
}

// Empties the list only. The current zone and the shader values stay until the next UpdateAt sees
// that they no longer match.
extern "C" void Skarrow_EnvironmentZones_ClearZones(Zones* self, const QorvMethod*)
{
    ZoneListOps::Clear(NullCheck(self)->zones);
}

// Puts the default zone in as the next one and leaves the current zone and the list alone.
extern "C" void Skarrow_EnvironmentZones_ResetNextZone(Zones* self, const QorvMethod*)
{
    Skarrow_EnvironmentZones_SetNextZone(NullCheck(self), self->defaultZone, nullptr);
}

// Returns 0 for a kind that is not listed, 1 for one in the first or second list and 2 for a fixed
// entry. Both outputs are written on every path: secondList is true only for the second list, and
// the vector is nonzero only for a fixed entry.
extern "C" int32_t Skarrow_EnvironmentZones_LookupKind(Zones* self, int32_t kind, bool* secondList, Vector4f* vector,
                                                       const QorvMethod*)
{
    *secondList = false;
    *vector = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Skarrow_EnvironmentZoneSettings_t* settings = NullCheck(self)->settings;
    if (settings == nullptr)
        return 0;
    // The order decides when a kind is listed more than once: the first list wins over the second,
    // and both win over the fixed entries.
    if (ListHas(settings->firstKinds, kind))
        return 1;
    if (ListHas(settings->secondKinds, kind))
    {
        *secondList = true;
        return 1;
    }
    EntryList* entries = settings->fixedEntries;
    for (int32_t i = 0; entries != nullptr && i < EntryListOps::Count(entries); ++i)
    {
        Skarrow_ZoneVectorEntry_t* entry = EntryListOps::Get(entries, i);
        // Null entries are skipped, and the first entry with a matching kind is used.
        if (entry != nullptr && entry->kind == kind)
        {
            *vector = entry->vector;
            return 2;
        }
    }
    return 0;
}

// Builds the zones from pieces in the order they arrive. First-list pieces at 10 and 20 give one
// open zone from 10 to 20, and an unlisted piece at 30 ends it at 30. A first-list piece at 40
// then starts a new zone.
extern "C" void Skarrow_EnvironmentZones_OnPieceSpawned(Zones* self, int32_t kind, float z, bool activeInRun,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_OnPieceSpawned);
    NullCheck(self);
    // A piece outside the run is ignored completely: it does not even close an open zone.
    if (!activeInRun)
        return;
    bool secondList = false;
    Vector4f vector;
    const int32_t found = Skarrow_EnvironmentZones_LookupKind(self, kind, &secondList, &vector, nullptr);
    ZoneList* list = self->zones;
    const int32_t count = ZoneListOps::Count(list);
    // Only the last zone can be open, because a new one is added only when the last is closed or
    // was just closed below. Looking at the last is therefore enough.
    Zone* last = count > 0 ? ZoneListOps::Get(list, count - 1) : nullptr;
    const bool lastOpen = last != nullptr && !last->closed;
    if (found == 0)
    {
        // An unlisted piece matters only as the end of an open zone.
        if (!lastOpen)
            return;
        last->endZ = z;
        last->closed = true;
        // The shaders hold a copy with the old end, so a changed current zone has to be sent
        // again.
        if (last == self->currentZone)
            Skarrow_EnvironmentZones_SetCurrentZone(self, last, nullptr);
        return;
    }
    if (lastOpen)
    {
        // The end moves up to this piece even when the piece belongs to another zone, so no gap is
        // left before it.
        last->endZ = z;
        if (last == self->currentZone)
            Skarrow_EnvironmentZones_SetCurrentZone(self, last, nullptr);
        // A piece of the open zone's own list lets the zone go on.
        if (found == 1 && secondList == last->secondList)
            return;
        last->closed = true;
    }
    // Only 1 and 2 can reach this line, as 0 has returned above.
    Zone* added = found == 2 ? Skarrow_EnvironmentZone_CreateFixed(z, vector, nullptr)
                             : Skarrow_EnvironmentZone_CreateOpen(z, secondList, nullptr);
    // The zone is only queued here. UpdateAt sends it to the shaders once it is among the leading
    // ones.
    ZoneListOps::Add(list, added);
}

extern "C" int32_t Skarrow_EnvironmentZones_KindNumber(Skarrow_EnvironmentKind_t kind, const QorvMethod*)
{
    return int32_t(kind.type);
}

extern "C" void Skarrow_EnvironmentZones_OnEnvironmentBlock(Zones* self, Skarrow_EnvironmentKind_t kind, int32_t blockZ,
                                                            Skarrow_RouteSection_t* owner, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_OnEnvironmentBlock);
    NullCheck(self);
    // The route's sections (the side routes' and the main run's) lay the run's blocks; a preview's
    // or another owner's blocks are not part of it.
    const bool activeInRun =
        SkarrowUI::Alive(owner) &&
        (qorv::codegen::IsInst<QorvObject>(owner, QORV_CLASS("Skarrow.BuilderRouteSection")) != nullptr ||
         qorv::codegen::IsInst<QorvObject>(owner, QORV_CLASS("Skarrow.MainBuilderRouteSection")) != nullptr);
    Skarrow_EnvironmentZones_OnPieceSpawned(self, Skarrow_EnvironmentZones_KindNumber(kind, nullptr), float(blockZ),
                                            activeInRun, nullptr);
}

// Collects the character's position and the run state, then leaves the decisions to UpdateAt,
// which gets both as plain arguments. With no live character the position counts as 0.
extern "C" void Skarrow_EnvironmentZones_Update(Zones* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_Update);
    NullCheck(self);
    float characterZ = 0.0f;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (SkarrowUI::Alive(character))
        characterZ = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(character), nullptr).z;
    bool running = false;
    // The instance is fetched only when a session exists. Otherwise running stays false, which
    // leads to the idle zone.
    if (Skarrow_GameSession_get_Exists(nullptr))
    {
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        running =
            session != nullptr && Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr);
    }
    Skarrow_EnvironmentZones_UpdateAt(self, characterZ, running, nullptr);
}

// First brings the current zone in line with the run state and the head of the list, then drops
// the current zone if the character has left it far behind. At most one zone is dropped per call,
// so several outdated ones take several frames.
extern "C" void Skarrow_EnvironmentZones_UpdateAt(Zones* self, float characterZ, bool running,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZones_UpdateAt);
    NullCheck(self);
    ZoneList* list = self->zones;
    if (!running)
    {
        // Outside a run the shaders see the idle zone only; zones wait for the next run.
        if (self->currentZone != self->idleZone)
            SendBoth(self, self->idleZone);
        return;
    }
    if (ZoneListOps::Count(list) == 0)
    {
        // Comparing by address first means the shader values are sent on a change and not in every
        // frame.
        if (self->currentZone != self->defaultZone)
            SendBoth(self, self->defaultZone);
    }
    else if (self->currentZone != ZoneListOps::Get(list, 0))
        SendLeadingZones(self);
    // Read only now, since the steps above may have replaced the current zone.
    Zone* current = self->currentZone;
    // The position is rounded down and the comparison is strict. A zone that ends at 100 stays at
    // position 190.9, where 190 - 90 is 100, and is dropped at 191.
    if (current == nullptr || !(current->endZ < std::floor(characterZ) - kDropDistance))
        return;
    // The default zone ends at 0 and so passes the test above from position 91 on, although it is
    // not in the list. The count is tested first because an empty list has no element 0.
    if (ZoneListOps::Count(list) > 0 && ZoneListOps::Get(list, 0) == current)
        RemoveFirstZone(list);
    // Dropping the last zone leads back to the default one. If that was already current, nothing
    // is sent.
    if (ZoneListOps::Count(list) == 0)
    {
        if (self->currentZone != self->defaultZone)
            SendBoth(self, self->defaultZone);
    }
    else
        SendLeadingZones(self);
}

// --- EnvironmentZoneDriver ---------------------------------------------------------------------------

extern "C" Zones* Skarrow_EnvironmentZoneDriver_get_Zones(Skarrow_EnvironmentZoneDriver_t* self, const QorvMethod*)
{
    return NullCheck(self)->zones;
}

extern "C" void Skarrow_EnvironmentZoneDriver_Start(Skarrow_EnvironmentZoneDriver_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZoneDriver_Start);
    NullCheck(self);
    // A second Start keeps the existing zones object and its subscriptions.
    if (self->zones != nullptr)
        return;
    auto* zones = qorv::codegen::New<Zones>(QORV_CLASS("Skarrow.EnvironmentZones"));
    Skarrow_EnvironmentZones_ctor(zones, nullptr);
    self->zones = zones;
    Skarrow_EnvironmentZones_Initialize(zones, nullptr);
}

extern "C" void Skarrow_EnvironmentZoneDriver_Update(Skarrow_EnvironmentZoneDriver_t* self, const QorvMethod*)
{
    // There is no zones object before Start or after OnDestroy, and the update is skipped then.
    if (NullCheck(self)->zones != nullptr)
        Skarrow_EnvironmentZones_Update(self->zones, nullptr);
}

extern "C" void Skarrow_EnvironmentZoneDriver_OnDestroy(Skarrow_EnvironmentZoneDriver_t* self, const QorvMethod*)
{
    // The session and chunk events are not tied to this driver, so without the shutdown they would
    // go on calling the zones object after the driver is gone.
    if (NullCheck(self)->zones != nullptr)
        Skarrow_EnvironmentZones_Shutdown(self->zones, nullptr);
    // With the field cleared, a later Update does nothing and a second OnDestroy has nothing left
    // to shut down.
    self->zones = nullptr;
}
