// Skarrow.RouteManager, its records and event arguments (RouteManager.decl), and the closed
// Singleton<RouteManager> it derives from, whose bodies take the steps of Singleton.h.
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkPosition.h"
#include "Skarrow/CurrentSectionChangedEventArgs.h"
#include "Skarrow/CurrentSectionChangedHandler.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IRouteMarker.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteMarkerEventArgs.h"
#include "Skarrow/RouteMarkerHandler.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/RouteSectionEntry.h"
#include "Skarrow/RouteSectionFilter.h"
#include "Skarrow/SectionPassedHandler.h"
#include "Skarrow/SectionRegistry.h"
#include "Skarrow/SectionSpawnedEventArgs.h"
#include "Skarrow/SectionSpawnedHandler.h"
#include "Skarrow/TrackedRouteSection.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/RouteManager.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace
{
// The cast is unchecked, so S has to be the static-field record that belongs to the closed class
// passed in. Every singleton wrapper below pairs the same two, and that is how they all reach one
// shared set of statics.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}

using Manager = Skarrow_RouteManager_t;
using Section = Skarrow_RouteSection_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_RouteSectionEntry_t;

// The call goes through the section's virtual slot, so section must not be null. The result can be
// null for a section without a builder, and callers test it before using it.
Skarrow_RouteBuilder_t* BuilderOf(Section* section)
{
    return CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
}

int32_t KindOf(Section* section)
{
    return CallVirtual<int32_t>(section, Skarrow_RouteSection_get_Kind_Slot);
}

// Takes void* because sections, prefabs, event senders and plain components all come through here.
// Nothing checks that the pointer is a component; the caller has to know it.
VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// The class is a parameter because QORV_CLASS is used here only in bodies that open with
// QORV_METHOD_PROLOGUE, and these small helpers have none. A null section simply counts as not
// tracked.
bool IsTracked(Section* section, QorvClass* tracked)
{
    return section != nullptr && qorv::codegen::IsInst<QorvObject>(section, tracked) != nullptr;
}

// Without a live character the answer is 0, which is also the z where ResetRoute places the first
// section, so distances are then measured from the start of the route.
float CharacterZ(Manager* self)
{
    return SkarrowRoute::Alive(self->character) ? Skarrow_Character_get_Position(self->character, nullptr).z
                                                : 0.0f;
}

// Start makes the registry; a reset that comes first (the automated run's) makes it here.
Skarrow_SectionRegistry_t* RegistryOf(Manager* self, QorvClass* registryClass)
{
    // A registry, once made, is kept for the life of the manager: ResetRoute empties it instead of
    // replacing it. This makes the call order of Start, ResetRoute and the spawning methods
    // irrelevant to the registry.
    if (self->registry == nullptr)
    {
        self->registry = qorv::codegen::New<Skarrow_SectionRegistry_t>(registryClass);
        Skarrow_SectionRegistry_ctor(self->registry, nullptr);
    }
    return self->registry;
}

// The session and the character, looked up again when they are missing or destroyed.
void FindSession(Manager* self)
{
    // Exists is asked before Instance, so the session is fetched only when there is one. A live
    // session already held is left alone, which keeps the per-frame call from Update cheap.
    if (!SkarrowRoute::Alive(self->session) && Skarrow_GameSession_get_Exists(nullptr))
        self->session = Skarrow_GameSession_get_Instance(nullptr);
    // Comes after the session lookup so that a session found just above can supply the character
    // in the same call. If there is still no live session, the character stays as it was.
    if (!SkarrowRoute::Alive(self->character) && SkarrowRoute::Alive(self->session))
        self->character = Skarrow_GameSession_get_Character(self->session, nullptr);
}
} // namespace

// --- Records and event arguments ---------------------------------------------------------------------

extern "C" void Skarrow_RouteSectionEntry_ctor(Skarrow_RouteSectionEntry_t* self, const QorvMethod*)
{
    // NullCheck guards the first access and the later lines use self directly, a pattern repeated
    // throughout. A new entry starts enabled, so RebuildSectionPrefabs takes it in unless someone
    // switches it off or a filter rejects it.
    NullCheck(self)->enabled = true;
    self->weight = 1;
}

// Only the reference is stored. A handler that destroys the section leaves later handlers with an
// object that fails the Alive test, which is why SpawnSection tests the section again after
// raising the event.
extern "C" void Skarrow_SectionSpawnedEventArgs_ctor(Skarrow_SectionSpawnedEventArgs_t* self,
                                                     Section* section, const QorvMethod*)
{
    NullCheck(self)->Section = section;
}

// Either section may be null: the first change after ResetRoute has no previous one, because
// ResetRoute clears currentSection before it sets the new section.
extern "C" void Skarrow_CurrentSectionChangedEventArgs_ctor(Skarrow_CurrentSectionChangedEventArgs_t* self,
                                                            Section* previous, Section* current,
                                                            const QorvMethod*)
{
    NullCheck(self)->Previous = previous;
    self->Current = current;
}

extern "C" bool
Skarrow_CurrentSectionChangedEventArgs_get_HasPrevious(Skarrow_CurrentSectionChangedEventArgs_t* self,
                                                       const QorvMethod*)
{
    // Alive rather than a null test, since the old section can be destroyed by its own Exit call
    // or by an earlier handler while the event is still being delivered.
    return SkarrowRoute::Alive(NullCheck(self)->Previous);
}

extern "C" QorvString*
Skarrow_CurrentSectionChangedEventArgs_ToString(Skarrow_CurrentSectionChangedEventArgs_t* self,
                                                const QorvMethod*)
{
    NullCheck(self);
    // Only a null pointer prints as "none". With no previous section and a current one named
    // Start, the text is "none -> Start".
    const std::string previous = self->Previous == nullptr ? "none" : SkarrowRoute::NameOf(self->Previous);
    const std::string current = self->Current == nullptr ? "none" : SkarrowRoute::NameOf(self->Current);
    return qorv::codegen::NewString((previous + " -> " + current).c_str());
}

extern "C" void Skarrow_RouteMarkerEventArgs_ctor(Skarrow_RouteMarkerEventArgs_t* self, Section* section,
                                                  QorvObject* marker, int32_t value, const QorvMethod*)
{
    NullCheck(self)->Section = section;
    self->Marker = marker;
    self->Value = value;
}

extern "C" bool Skarrow_RouteMarkerEventArgs_get_HasMarker(Skarrow_RouteMarkerEventArgs_t* self,
                                                           const QorvMethod*)
{
    // A plain null test is enough here: Marker is held as a general object, not as an engine
    // object that can be destroyed while still referenced.
    return NullCheck(self)->Marker != nullptr;
}

extern "C" QorvString* Skarrow_RouteMarkerEventArgs_ToString(Skarrow_RouteMarkerEventArgs_t* self,
                                                             const QorvMethod*)
{
    NullCheck(self);
    const std::string section = self->Section == nullptr ? "none" : SkarrowRoute::NameOf(self->Section);
    std::string marker = "none";
    // The marker is known only as a base object, so its text comes from the virtual ToString. For
    // a section named Bridge and no marker the result is "Bridge: none".
    if (self->Marker != nullptr)
        marker = SkarrowRoute::Utf8(CallVirtual<QorvString*>(self->Marker, System_Object_ToString_Slot));
    return qorv::codegen::NewString((section + ": " + marker).c_str());
}

// --- Singleton<RouteManager> -------------------------------------------------------------------------

extern "C" Manager* Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager);
    // The OnInitialize slot is handed over along with the RouteManager class so that the shared
    // template can call the hook virtually, on the actual object, without knowing its type.
    return GetInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                       QORV_CLASS("Skarrow.RouteManager"),
                       Skarrow_Singleton_1_Skarrow_RouteManager_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager);
    // Receives the statics alone, without the class and slot that GetInstance is given, so asking
    // whether there is an instance is separate from obtaining one.
    return HasInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_RouteManager);
    // Makes exactly the call get_Instance makes and drops the result, for callers that need the
    // manager to be there but have no use for the pointer yet.
    GetInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                QORV_CLASS("Skarrow.RouteManager"),
                Skarrow_Singleton_1_Skarrow_RouteManager_OnInitialize_Slot);
}

extern "C" Manager* Skarrow_Singleton_1_CreateInstance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_RouteManager);
    // Creation and initialization are separate steps: this one gets the class but no OnInitialize
    // slot, while InitializeInstance gets the slot but no class.
    return CreateInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                          QORV_CLASS("Skarrow.RouteManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_RouteManager);
    InitializeInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                       Skarrow_Singleton_1_Skarrow_RouteManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_RouteManager);
    DestroyInstance(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_RouteManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_RouteManager);
    RaiseInitialized(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")));
}

extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_RouteManager(System_Action_1_Skarrow_RouteManager_t* handler,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_RouteManager);
    // The handler list lives in the statics of the closed singleton, not in a manager object, so
    // subscribing needs no instance at hand.
    AddInitialized(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                   handler);
}

extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_RouteManager(System_Action_1_Skarrow_RouteManager_t* handler,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_RouteManager);
    RemoveInitialized(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_RouteManager(Skarrow_Singleton_1_Skarrow_RouteManager_t* self,
                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_RouteManager);
    // Passes self with the statics, so the template can compare this object with the recorded
    // instance. OnDestroy below is given the same pair.
    Awake(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
          self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_RouteManager(Skarrow_Singleton_1_Skarrow_RouteManager_t* self,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_RouteManager);
    OnDestroy(Statics<Skarrow_Singleton_1_Skarrow_RouteManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.RouteManager>")),
              self);
}

// Empty base body of the virtual hook. The slot named in get_Instance leads here unless a derived
// class overrides it, so initialization can call the hook without testing for one.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_RouteManager(Skarrow_Singleton_1_Skarrow_RouteManager_t*,
                                                      const QorvMethod*)
{
}

// --- RouteManager ------------------------------------------------------------------------------------

extern "C" void Skarrow_RouteManager_ctor(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_ctor);
    // Mode 1 makes ResetRoute restart the due time and interval. Mode 2 instead sets the interval
    // back to its base in OnSessionReset. With any other value neither of them touches the timing.
    NullCheck(self)->timingMode = 1;
    // The record is made once and kept: ResetRoute clears its fields rather than replacing it, so
    // a caller that holds the result of get_ChunkPosition keeps seeing current data.
    self->chunkPosition = qorv::codegen::New<Skarrow_ChunkPosition_t>(QORV_CLASS("Skarrow.ChunkPosition"));
    QorvClass* entries = QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteSectionEntry>");
    // Two lists with one element type: sectionPrefabs is the source, and sectionPrefabTable is the
    // filtered selection that RebuildSectionPrefabs fills and FindSectionPrefab searches.
    self->sectionPrefabTable = SkarrowRoute::NewList<Skarrow_RouteSectionEntry_t*, EntryList>(entries);
    self->sectionPrefabs = SkarrowRoute::NewList<Skarrow_RouteSectionEntry_t*, EntryList>(entries);
}

extern "C" void Skarrow_RouteManager_Start(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_Start);
    NullCheck(self);
    FindSession(self);
    self->nextDueTime = float(self->initialDueTime);
    // The interval starts one increment short because OnSectionEntered adds the increment on each
    // tracked section, the first included. With a base of 30 and an increment of 5 it starts at
    // 25, is 30 in the first tracked section and 35 in the second.
    self->interval = float(self->baseInterval - self->intervalIncrement);
    // A null filter lets every enabled entry through. Until this has run, the table is empty and
    // FindSectionPrefab finds nothing.
    Skarrow_RouteManager_RebuildSectionPrefabs(self, nullptr, nullptr);
    RegistryOf(self, QORV_CLASS("Skarrow.SectionRegistry"));
    // The switch is a static field and so outlives any single manager. Clearing it here keeps a
    // value set under an earlier manager from steering the prefab choice of this one.
    Skarrow_RouteManager_set_UseOverrideSection(false, nullptr);
}

extern "C" bool Skarrow_RouteManager_get_IsSuspended(Manager* self, const QorvMethod*)
{
    Skarrow_GameSession_t* session = NullCheck(self)->session;
    // Having no live session counts as suspended, so Update stops early until FindSession has
    // found one. The test also guards the reads of the session below.
    if (!SkarrowRoute::Alive(session))
        return true;
    return !Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr) &&
           Skarrow_GameSession_get_IsPaused(session, nullptr);
}

extern "C" void Skarrow_RouteManager_Update(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_Update);
    NullCheck(self);
    FindSession(self);
    // Update does not create the registry; it waits for Start, ResetRoute or another caller of
    // RegistryOf. While suspended, neither the current section nor markedSectionTime moves on.
    if (Skarrow_RouteManager_get_IsSuspended(self, nullptr) || self->registry == nullptr)
        return;
    // Runs before the walk so that a section the character has just reached gets its Enter call
    // before HasEntered is tested; otherwise it could be reported as passed on the very frame it
    // is entered.
    Skarrow_RouteManager_UpdateCurrentSection(self, nullptr);
    auto* sections = Skarrow_SectionRegistry_get_Sections(self->registry, nullptr);
    // OnPassed raises Passed, which is script code: the walk goes by index with re-checks.
    for (int32_t i = 0; i < SkarrowRoute::Count(sections); ++i)
    {
        Section* section = SkarrowRoute::At<Section*>(sections, i);
        // Only sections neither entered nor passed are of interest: the ones the character went by
        // without going in. The HasPassed test keeps a section from being reported again on later
        // frames.
        if (!SkarrowRoute::Alive(section) || Skarrow_RouteSection_get_HasEntered(section, nullptr) ||
            Skarrow_RouteSection_get_HasPassed(section, nullptr))
            continue;
        // The section's own position is compared, not its end. A section at z 100 counts as passed
        // once the character is at 101, but not yet at exactly 100.
        if (SkarrowRoute::Alive(self->character) &&
            VexelEngine_Transform_get_position(TransformOf(section), nullptr).z < CharacterZ(self))
            CallVirtual<void>(section, Skarrow_RouteSection_OnPassed_Slot);
        // A handler may destroy the manager itself, after which its fields must not be used for
        // the rest of the walk or for the registry update below.
        if (!SkarrowRoute::Alive(self))
            return;
    }
    Skarrow_RouteManager_UpdateSections(self, CharacterZ(self), nullptr);
}

extern "C" void Skarrow_RouteManager_OnSessionReset(Manager* self, const QorvMethod*)
{
    // Only the interval goes back, and to the full base, without the increment taken off that
    // Start and ResetRoute subtract. nextDueTime keeps its value.
    if (NullCheck(self)->timingMode == 2)
        self->interval = float(self->baseInterval);
}

extern "C" void Skarrow_RouteManager_ResetRoute(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_ResetRoute);
    NullCheck(self);
    FindSession(self);
    // The old sections go first, before the pointers to them are dropped and before the new first
    // section is spawned into the same registry.
    Skarrow_SectionRegistry_RemoveAll(RegistryOf(self, QORV_CLASS("Skarrow.SectionRegistry")), nullptr);
    self->firstSection = nullptr;
    // Cleared without an Exit call. SetCurrentSection below then sees null as the old section, so
    // it treats the first section as a change and enters it with no previous one.
    self->currentSection = nullptr;
    self->markedSectionTime = 0.0f;
    // In the other modes nextDueTime and interval carry over the reset, while markedSectionTime,
    // the clock they are measured against, has been put back to 0 in every mode.
    if (self->timingMode == 1)
    {
        self->nextDueTime = float(self->initialDueTime);
        self->interval = float(self->baseInterval - self->intervalIncrement);
    }
    // Kind 1 is the special case in GetSectionPrefab: it yields the default prefab whatever kind
    // that prefab reports. Null comes back only when the default, or the override when that is
    // switched on, is missing or destroyed.
    Section* prefab = Skarrow_RouteManager_GetSectionPrefab(self, 1, nullptr);
    if (prefab == nullptr)
    {
        SkarrowRoute::LogError("RouteManager: no section prefab for the first section", self);
        return;
    }
    // The hint is 0 because no section comes before this one; SpawnSectionAfter passes the kind of
    // the previous section in the same place. The result may be null when the clone fails or a
    // callback destroys the section.
    self->firstSection =
        Skarrow_RouteManager_SpawnSection(self, prefab, 1, 1, Vector3f(0.0f, 0.0f, 0.0f), 0, nullptr);
    if (!SkarrowRoute::Alive(self))
        return;
    // Cleared before the first section is made current, so no chunk of the removed route is left
    // to become PreviousChunk when the next chunk is recorded.
    self->chunkPosition->NextChunk = nullptr;
    self->chunkPosition->PreviousChunk = nullptr;
    self->chunkPosition->CurrentChunk = nullptr;
    // If the spawn gave null, both pointers are null and the call returns without raising
    // anything.
    Skarrow_RouteManager_SetCurrentSection(self, self->firstSection, nullptr);
    if (SkarrowRoute::Alive(self))
        Skarrow_RouteManager_UpdateSections(self, 0.0f, nullptr);
}

extern "C" void Skarrow_RouteManager_RebuildSectionPrefabs(Manager* self,
                                                           Skarrow_RouteSectionFilter_t* filter,
                                                           const QorvMethod*)
{
    NullCheck(self);
    // The table is rebuilt from nothing each time, so a second call replaces the earlier filter's
    // result and does not narrow it further.
    SkarrowRoute::Clear<Skarrow_RouteSectionEntry_t*>(self->sectionPrefabTable);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->sectionPrefabs); ++i)
    {
        Skarrow_RouteSectionEntry_t* entry =
            SkarrowRoute::At<Skarrow_RouteSectionEntry_t*>(self->sectionPrefabs, i);
        if (entry == nullptr || !entry->enabled)
            continue;
        // The filter is script code; the list is read again by index.
        if (filter != nullptr && !Skarrow_RouteSectionFilter_Invoke(filter, entry->prefab, nullptr))
            continue;
        // The entry itself is shared between the two lists, not copied. Changing its prefab later
        // shows in both, but changing enabled has no effect on the table until the next rebuild.
        SkarrowRoute::Add<Skarrow_RouteSectionEntry_t*>(self->sectionPrefabTable, entry);
    }
}

extern "C" Section* Skarrow_RouteManager_get_CurrentSection(Manager* self, const QorvMethod*)
{
    // May be null or refer to a destroyed section; get_HasCurrentSection is the test that rules
    // out both.
    return NullCheck(self)->currentSection;
}

extern "C" bool Skarrow_RouteManager_get_HasCurrentSection(Manager* self, const QorvMethod*)
{
    return SkarrowRoute::Alive(NullCheck(self)->currentSection);
}

extern "C" Section* Skarrow_RouteManager_get_FirstSection(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->firstSection;
}

extern "C" void Skarrow_RouteManager_set_FirstSection(Manager* self, Section* value, const QorvMethod*)
{
    // Only the pointer changes: nothing is entered and no event is raised. The new value matters
    // the next time SetCurrentSection is given null and falls back to it.
    NullCheck(self)->firstSection = value;
}

extern "C" Skarrow_ChunkPosition_t* Skarrow_RouteManager_get_ChunkPosition(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->chunkPosition;
}

extern "C" System_Collections_Generic_List_1_Skarrow_RouteSection_t*
Skarrow_RouteManager_get_Sections(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_get_Sections);
    // Makes the registry when needed, so the list can be asked for before Start. get_Registry
    // below does not, and returns null until something has created one.
    return Skarrow_SectionRegistry_get_Sections(
        RegistryOf(NullCheck(self), QORV_CLASS("Skarrow.SectionRegistry")), nullptr);
}

extern "C" Skarrow_SectionRegistry_t* Skarrow_RouteManager_get_Registry(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->registry;
}

extern "C" Section* Skarrow_RouteManager_get_DefaultSectionPrefab(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->defaultSectionPrefab;
}

extern "C" EntryList* Skarrow_RouteManager_get_SectionPrefabTable(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->sectionPrefabTable;
}

extern "C" float Skarrow_RouteManager_get_MarkedSectionTime(Manager* self, const QorvMethod*)
{
    // This clock advances only while the current section is a BuilderRouteSection, so it lags
    // behind the time played. nextDueTime is measured on it, and the two are meant to be compared
    // with each other.
    return NullCheck(self)->markedSectionTime;
}

extern "C" float Skarrow_RouteManager_get_Interval(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->interval;
}

extern "C" float Skarrow_RouteManager_get_NextDueTime(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->nextDueTime;
}

extern "C" void Skarrow_RouteManager_set_NextDueTime(Manager* self, float value, const QorvMethod*)
{
    // Give the value on the markedSectionTime clock. It holds only until the next tracked section
    // entered or passed, or the next builder change, recomputes it.
    NullCheck(self)->nextDueTime = value;
}

extern "C" Section* Skarrow_RouteManager_FindSectionPrefab(Manager* self, int32_t kind, const QorvMethod*)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->sectionPrefabTable); ++i)
    {
        Skarrow_RouteSectionEntry_t* entry =
            SkarrowRoute::At<Skarrow_RouteSectionEntry_t*>(self->sectionPrefabTable, i);
        // The first live match in table order wins, so with two prefabs of one kind the second is
        // not reached here. The weight of an entry plays no part in this search.
        if (entry != nullptr && SkarrowRoute::Alive(entry->prefab) && KindOf(entry->prefab) == kind)
            return entry->prefab;
    }
    return nullptr;
}

extern "C" Section* Skarrow_RouteManager_GetSectionPrefab(Manager* self, int32_t kind, const QorvMethod*)
{
    // With the override on, the requested kind is ignored and the default and the table are not
    // consulted. A missing override prefab therefore means null, not a fallback to the normal
    // choice.
    if (Skarrow_RouteManager_get_UseOverrideSection(nullptr))
        return SkarrowRoute::Alive(NullCheck(self)->overrideSectionPrefab) ? self->overrideSectionPrefab
                                                                           : nullptr;
    Section* prefab = NullCheck(self)->defaultSectionPrefab;
    const bool defaultMatches = SkarrowRoute::Alive(prefab) && KindOf(prefab) == kind;
    // Kind 1 keeps the default even when the kinds differ. For any other kind the table takes
    // over: with a default of kind 2, a request for 2 returns the default, while a request for 3
    // searches the table and may end in null.
    if (!defaultMatches && kind != 1)
        prefab = Skarrow_RouteManager_FindSectionPrefab(self, kind, nullptr);
    // Turns a destroyed prefab into a plain null, so callers such as ResetRoute can get by with a
    // pointer comparison.
    return SkarrowRoute::Alive(prefab) ? prefab : nullptr;
}

extern "C" bool Skarrow_RouteManager_HasSectionPrefab(Manager* self, int32_t kind, const QorvMethod*)
{
    // Answers only from the default and the table: the override switch is not looked at, and kind
    // 1 needs a real match. The answer can thus differ from what GetSectionPrefab would return for
    // the same kind.
    Section* prefab = NullCheck(self)->defaultSectionPrefab;
    if (SkarrowRoute::Alive(prefab) && KindOf(prefab) == kind)
        return true;
    return Skarrow_RouteManager_FindSectionPrefab(self, kind, nullptr) != nullptr;
}

extern "C" Section* Skarrow_RouteManager_SpawnSection(Manager* self, Section* prefab, int32_t buildMode,
                                                      int32_t activationMode, Vector3f position,
                                                      int32_t firstSectionHint, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_SpawnSection);
    NullCheck(self);
    // GetSectionPrefab returns null when it has nothing to offer, and SpawnSectionAt passes that
    // straight on, so this is where the failure is reported.
    if (!SkarrowRoute::Alive(prefab))
    {
        SkarrowRoute::LogError("RouteManager: no section prefab to spawn", self);
        return nullptr;
    }
    // The prefab's object is cloned through its transform, and the clone's section is its component
    // of the prefab's class.
    auto* clone = qorv::codegen::CallMethod<VexelEngine_Transform_t*>(
        QORV_METHOD(
            "VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine.Vector3,VexelEngine.Quaternion)"),
        TransformOf(prefab), Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    // The component is looked up by the prefab's runtime class, not by RouteSection, so the
    // clone's component has the same derived type and its virtual calls act as the prefab's would.
    Section* section = SkarrowRoute::Alive(clone)
                           ? reinterpret_cast<Section*>(VexelEngine_Component_GetComponent_System_Type(
                                 reinterpret_cast<VexelEngine_Component_t*>(clone),
                                 reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                                     qorv::vm::Class::GetType(reinterpret_cast<QorvObject*>(prefab)->klass))),
                                 nullptr))
                           : nullptr;
    if (!SkarrowRoute::Alive(section))
    {
        SkarrowRoute::LogError("RouteManager: " + SkarrowRoute::NameOf(prefab) + " cannot be cloned", self);
        return nullptr;
    }
    // Without a live session the section is initialized with a null random generator.
    Skarrow_RandomGenerator_t* random =
        SkarrowRoute::Alive(self->session) ? Skarrow_GameSession_get_Random(self->session, nullptr) : nullptr;
    // The clone was made at the origin with no rotation; the wanted position reaches it only
    // through Init, together with both modes and the hint.
    CallVirtual<void>(section, Skarrow_RouteSection_Init_Slot, self, position, buildMode, activationMode,
                      firstSectionHint, random);
    // Init runs the builder's callbacks, which may destroy the section.
    if (!SkarrowRoute::Alive(section))
        return nullptr;
    // Handlers are attached only after Init, so what the section raises while it is being built
    // does not reach the manager. OnSectionRemoved takes all of them off again.
    Skarrow_RouteSection_add_Removed(section,
                                     SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
                                         QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                         QORV_METHOD("Skarrow.RouteManager::OnSectionRemoved")),
                                     nullptr);
    // Only tracked sections drive the timing: their Passed event and their builder's Changed event
    // both recompute nextDueTime. Other sections need just the Removed handler.
    if (IsTracked(section, QORV_CLASS("Skarrow.TrackedRouteSection")))
    {
        Skarrow_RouteSection_add_Passed(section,
                                        SkarrowRoute::Handler<Skarrow_SectionPassedHandler_t>(
                                            QORV_CLASS("Skarrow.SectionPassedHandler"), self,
                                            QORV_METHOD("Skarrow.RouteManager::OnSectionPassed")),
                                        nullptr);
        if (Skarrow_RouteBuilder_t* builder = BuilderOf(section))
            Skarrow_RouteBuilder_add_Changed(builder,
                                             SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
                                                 QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                                 QORV_METHOD("Skarrow.RouteManager::OnBuilderChanged")),
                                             nullptr);
    }
    // Registered once it is initialized and its handlers are on, so FindSectionAt and the walk in
    // Update meet only finished sections. It also comes before the event, so a subscriber can
    // already find the section in the registry.
    Skarrow_SectionRegistry_Add(RegistryOf(self, QORV_CLASS("Skarrow.SectionRegistry")), section, nullptr);
    // The handler list is read once into a local, so the test and the call use the same list, and
    // the arguments are allocated only when someone is subscribed.
    if (auto* handlers = SkarrowEvents::Read(self->sectionSpawned))
    {
        auto* args = qorv::codegen::New<Skarrow_SectionSpawnedEventArgs_t>(
            QORV_CLASS("Skarrow.SectionSpawnedEventArgs"));
        Skarrow_SectionSpawnedEventArgs_ctor(args, section, nullptr);
        Skarrow_SectionSpawnedHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
    }
    // A subscriber may have destroyed the new section. Returning null lets callers treat that like
    // any other failed spawn.
    return SkarrowRoute::Alive(section) ? section : nullptr;
}

extern "C" Section* Skarrow_RouteManager_SpawnSectionAt(Manager* self, int32_t kind, int32_t buildMode,
                                                        int32_t activationMode, Vector3f position,
                                                        const QorvMethod*)
{
    // For a section that stands on its own: the hint is 0 and no builders are linked, unlike
    // SpawnSectionAfter.
    return Skarrow_RouteManager_SpawnSection(self, Skarrow_RouteManager_GetSectionPrefab(self, kind, nullptr),
                                             buildMode, activationMode, position, 0, nullptr);
}

extern "C" Section* Skarrow_RouteManager_SpawnSectionAfter(Manager* self, int32_t kind, int32_t buildMode,
                                                           int32_t activationMode, Section* previous,
                                                           const QorvMethod*)
{
    Section* prefab = Skarrow_RouteManager_GetSectionPrefab(self, kind, nullptr);
    // previous must not be null, and its builder is needed because the new section starts where
    // that builder ends.
    Skarrow_RouteBuilder_t* previousBuilder = BuilderOf(NullCheck(previous));
    if (prefab == nullptr || previousBuilder == nullptr)
    {
        SkarrowRoute::LogError("RouteManager: no section of kind " + std::to_string(kind) + " can follow " +
                                   SkarrowRoute::NameOf(previous),
                               self);
        return nullptr;
    }
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(previousBuilder, nullptr);
    Skarrow_RouteBuilder_t* prefabBuilder = BuilderOf(prefab);
    // The height comes from the layer of the new prefab, not of the previous section. A prefab
    // without a builder passes layer 0, for which GetLayerHeight raises an exception, so nothing
    // is spawned.
    const float height =
        Skarrow_RouteManager_GetLayerHeight(prefabBuilder != nullptr ? prefabBuilder->layer : 0, nullptr);
    // With a previous end of 480 and a prefab on layer 3, the section is placed at (0, 90, 480).
    // The kind of the previous section goes along as the hint for Init.
    Section* section =
        Skarrow_RouteManager_SpawnSection(self, prefab, buildMode, activationMode,
                                          Vector3f(0.0f, height, float(end)), KindOf(previous), nullptr);
    // Spawning runs script code that may destroy the previous section, so it is tested again and
    // its builder is fetched anew instead of reusing previousBuilder.
    if (section != nullptr && SkarrowRoute::Alive(previous))
        if (Skarrow_RouteBuilder_t* builder = BuilderOf(section))
            CallVirtual<void>(BuilderOf(previous), Skarrow_RouteBuilder_Link_Slot, builder);
    return section;
}

extern "C" void Skarrow_RouteManager_UpdateCurrentSection(Manager* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_UpdateCurrentSection);
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->character) || self->registry == nullptr)
        return;
    const Vector3f position = Skarrow_Character_get_Position(self->character, nullptr);
    Section* section = Skarrow_SectionRegistry_FindSectionAt(self->registry, position, nullptr);
    // When no section covers the position, section is null and SetCurrentSection falls back to the
    // first one. If that is already current, the call returns at once, so repeating it every frame
    // does no harm.
    if (section != self->currentSection)
        Skarrow_RouteManager_SetCurrentSection(self, section, nullptr);
    // Changing the section runs script code that may have destroyed the manager.
    if (!SkarrowRoute::Alive(self))
        return;
    // Gets the section that was found, not currentSection: with nothing found the record keeps its
    // last chunks instead of jumping to those of the first section.
    Skarrow_RouteManager_UpdateChunkPosition(self->chunkPosition, position, section, nullptr);
    // Tested after the change above, so the time of this frame goes to the section just entered.
    // In a section of another class the clock stands still.
    if (self->currentSection != nullptr &&
        qorv::codegen::IsInst<QorvObject>(self->currentSection, QORV_CLASS("Skarrow.BuilderRouteSection")) !=
            nullptr)
        self->markedSectionTime += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

// Works on the record alone and needs no manager. Each early return leaves the record as it is, so
// a gap between chunks keeps the last known position.
extern "C" void Skarrow_RouteManager_UpdateChunkPosition(Skarrow_ChunkPosition_t* record, Vector3f position,
                                                         Section* section, const QorvMethod*)
{
    if (section == nullptr || !SkarrowRoute::Alive(section))
        return;
    Skarrow_RouteBuilder_t* builder = BuilderOf(section);
    if (builder == nullptr)
        return;
    Skarrow_Chunk_t* chunk = Skarrow_RouteBuilder_FindChunkAt(builder, position.z, nullptr);
    if (chunk == nullptr)
        return;
    NullCheck(record);
    if (chunk != record->CurrentChunk)
    {
        // The order matters: the old current chunk has to be saved before it is overwritten.
        // Moving from chunk A to B gives previous A and current B.
        record->PreviousChunk = record->CurrentChunk;
        record->CurrentChunk = chunk;
        record->NextChunk = Skarrow_Chunk_get_Next(chunk, nullptr);
    }
    else if (record->NextChunk != Skarrow_Chunk_get_Next(chunk, nullptr))
        record->NextChunk = Skarrow_Chunk_get_Next(chunk, nullptr);
}

extern "C" void Skarrow_RouteManager_SetCurrentSection(Manager* self, Section* section, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_SetCurrentSection);
    NullCheck(self);
    // Null stands for the first section. This makes the fallback part of the comparison below, so
    // no Exit or Enter runs when the first section is already current.
    if (section == nullptr)
        section = self->firstSection;
    if (section == self->currentSection)
        return;
    Section* old = self->currentSection;
    // Set before any script runs, so code in Exit, Enter or the event that asks for the current
    // section already gets the new one.
    self->currentSection = section;
    // Exit, Enter and the event are script code: the manager is looked up again after each.
    if (SkarrowRoute::Alive(old))
        CallVirtual<void>(old, Skarrow_RouteSection_Exit_Slot, section);
    if (!SkarrowRoute::Alive(self))
        return;
    // Tested here rather than earlier because Exit of the old section may have destroyed the new
    // one. The event below is still raised in that case.
    if (SkarrowRoute::Alive(section))
        Skarrow_RouteManager_OnSectionEntered(self, section, old, nullptr);
    if (!SkarrowRoute::Alive(self))
        return;
    // Raised last, when the old section has been left and the new one entered. Handlers receive
    // the section that was current before the call as Previous, which may be null.
    if (auto* handlers = SkarrowEvents::Read(self->currentSectionChanged))
    {
        auto* args = qorv::codegen::New<Skarrow_CurrentSectionChangedEventArgs_t>(
            QORV_CLASS("Skarrow.CurrentSectionChangedEventArgs"));
        Skarrow_CurrentSectionChangedEventArgs_ctor(args, old, section, nullptr);
        Skarrow_CurrentSectionChangedHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args,
                                                    nullptr);
    }
}

extern "C" void Skarrow_RouteManager_OnSectionEntered(Manager* self, Section* section, Section* previous,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_OnSectionEntered);
    NullCheck(self);
    if (IsTracked(section, QORV_CLASS("Skarrow.TrackedRouteSection")))
    {
        // Raised before the due time is computed, so the larger interval already counts for this
        // section.
        self->interval += float(self->intervalIncrement);
        Skarrow_RouteBuilder_t* builder = BuilderOf(section);
        // The due time is set here only when the builder is finished. Until then its end can still
        // move, and OnBuilderChanged recomputes the value each time the builder raises Changed.
        if (builder != nullptr && Skarrow_RouteBuilder_get_IsFinished(builder, nullptr))
            self->nextDueTime =
                Skarrow_RouteManager_TimeUntil(
                    self, float(Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr)), nullptr) +
                self->markedSectionTime + self->interval;
    }
    // Comes after the timing, so script code run by Enter sees the updated interval and due time,
    // and nothing of the manager is touched once it returns.
    Skarrow_RouteSection_Enter(section, self->character, previous, nullptr);
}

// Whether to open a route of another kind at the end of the first section is answered no here, so
// the registry's update is all.
extern "C" void Skarrow_RouteManager_UpdateSections(Manager* self, float z, const QorvMethod*)
{
    if (NullCheck(self)->registry != nullptr)
        Skarrow_SectionRegistry_Update(self->registry, z, nullptr);
}

// Estimates the time to reach z, leaving out the rest of a tracked section the character is in
// when its builder is finished or ending. That stretch only decides which future speed is used.
// The result is never negative, and it is 0 without a live session or for a point already behind.
extern "C" float Skarrow_RouteManager_TimeUntil(Manager* self, float z, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_TimeUntil);
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    if (!SkarrowRoute::Alive(session))
        return 0.0f;
    float t = Skarrow_GameSession_get_SpeedClockTime(session, nullptr);
    const float characterZ = CharacterZ(self);
    float d = z - characterZ;
    if (IsTracked(self->currentSection, QORV_CLASS("Skarrow.TrackedRouteSection")))
    {
        Skarrow_RouteBuilder_t* builder = BuilderOf(self->currentSection);
        if (builder != nullptr && Skarrow_RouteBuilder_get_IsFinishedOrEnding(builder, nullptr))
        {
            // Clamped at 0 so that a character already beyond the end does not lengthen d or set
            // the clock back.
            const float e =
                std::fmax(0.0f, float(Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr)) - characterZ);
            const float speed = Skarrow_GameSession_get_Speed(session, nullptr);
            // Character at 200, section end at 320, z at 500, speed 12: e is 120, so t moves on by
            // 10 and d shrinks from 300 to 180. If the speed at that later time is 15, the result
            // is 12.
            if (speed > 0.0f)
                t += e / speed;
            d -= e;
        }
    }
    // A target inside the current tracked section ends up here too, because taking off the whole
    // rest of the section leaves d below 0.
    if (d < 0.0f)
        return 0.0f;
    const float speed = Skarrow_GameSession_GetSpeedAt(session, t, nullptr);
    // The speed is the one the session gives for time t and is taken as constant over the rest of
    // the distance. A standstill gives 0 instead of a division by zero.
    return speed > 0.0f ? d / speed : 0.0f;
}

extern "C" void Skarrow_RouteManager_ScheduleAfter(Manager* self, float z, const QorvMethod*)
{
    // The sum used for every due time that includes an interval: travel time, plus the clock now,
    // plus the interval. With 6, 40 and 25 the due time is 71.
    NullCheck(self)->nextDueTime =
        self->interval + (Skarrow_RouteManager_TimeUntil(self, z, nullptr) + self->markedSectionTime);
}

// Runs for tracked sections only, since SpawnSection attaches it to no others. A sender that is
// null or destroyed has no position to measure and is ignored.
extern "C" void Skarrow_RouteManager_OnSectionPassed(Manager* self, QorvObject* sender,
                                                     Skarrow_SectionPassedEventArgs_t*, const QorvMethod*)
{
    if (sender == nullptr || !SkarrowRoute::Alive(sender))
        return;
    // For a section already behind the character the travel time is 0, so the next due time is one
    // interval from now. The interval itself does not grow, as that happens only on entering.
    NullCheck(self)->nextDueTime =
        Skarrow_RouteManager_TimeUntil(
            self, VexelEngine_Transform_get_position(TransformOf(sender), nullptr).z, nullptr) +
        self->markedSectionTime + self->interval;
}

extern "C" void Skarrow_RouteManager_OnBuilderChanged(Manager* self, QorvObject* sender, System_EventArgs_t*,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_OnBuilderChanged);
    auto* builder = qorv::codegen::IsInst<Skarrow_RouteBuilder_t>(sender, QORV_CLASS("Skarrow.RouteBuilder"));
    // The sender of Changed is the builder, not the section, and anything else is ignored. The end
    // is read afresh here because it may have moved since the last call.
    if (builder == nullptr)
        return;
    NullCheck(self)->nextDueTime =
        Skarrow_RouteManager_TimeUntil(self, float(Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr)),
                                       nullptr) +
        self->markedSectionTime + self->interval;
}

extern "C" void Skarrow_RouteManager_OnSectionRemoved(Manager* self, QorvObject* sender, System_EventArgs_t*,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_OnSectionRemoved);
    auto* section = qorv::codegen::IsInst<Section>(sender, QORV_CLASS("Skarrow.RouteSection"));
    if (section == nullptr)
        return;
    // The handlers are new objects, so removal depends on delegates being matched by target and
    // method, as .NET does. Target and method must therefore stay the same as in SpawnSection.
    Skarrow_RouteSection_remove_Removed(section,
                                        SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
                                            QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                            QORV_METHOD("Skarrow.RouteManager::OnSectionRemoved")),
                                        nullptr);
    // Done for every section, though only tracked ones were given this handler and the one on the
    // builder; removing a handler that is not in a delegate list changes nothing.
    Skarrow_RouteSection_remove_Passed(section,
                                       SkarrowRoute::Handler<Skarrow_SectionPassedHandler_t>(
                                           QORV_CLASS("Skarrow.SectionPassedHandler"), self,
                                           QORV_METHOD("Skarrow.RouteManager::OnSectionPassed")),
                                       nullptr);
    if (Skarrow_RouteBuilder_t* builder = BuilderOf(section))
        Skarrow_RouteBuilder_remove_Changed(builder,
                                            SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
                                                QORV_CLASS("Skarrow.RouteEventHandler"), self,
                                                QORV_METHOD("Skarrow.RouteManager::OnBuilderChanged")),
                                            nullptr);
}

extern "C" void Skarrow_RouteManager_OnPogoSpawned(Manager* self, float spawnZ, const QorvMethod*)
{
    // The moment the character reaches spawnZ, on the markedSectionTime clock. No interval is
    // added, unlike in ScheduleAfter.
    const float arrival =
        Skarrow_RouteManager_TimeUntil(self, spawnZ, nullptr) + NullCheck(self)->markedSectionTime;
    // Only ever moves the due time later. With a due time of 50 and the clock at 40, a travel time
    // of 15 raises it to 55, while a travel time of 5 leaves it at 50.
    if (self->nextDueTime < arrival)
        self->nextDueTime = arrival;
}

extern "C" void Skarrow_RouteManager_OnMarkerPassed(Manager* self, QorvObject* marker, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_OnMarkerPassed);
    NullCheck(self);
    if (marker == nullptr)
        return;
    QorvClass* markerInterface = QORV_CLASS("Skarrow.IRouteMarker");
    // The marker acts on the current section before anyone is told, so subscribers see its effect.
    // The section passed may be null when there is no current one.
    qorv::codegen::CallInterface<void>(marker, markerInterface, Skarrow_IRouteMarker_Apply_Slot,
                                       self->currentSection, marker);
    if (!SkarrowRoute::Alive(self))
        return;
    if (auto* handlers = SkarrowEvents::Read(self->markerPassed))
    {
        // Value and current section are both read after Apply, so the event reports the state
        // Apply left behind. The value is asked for only when there is a subscriber.
        const int32_t value = qorv::codegen::CallInterface<int32_t>(marker, markerInterface,
                                                                    Skarrow_IRouteMarker_get_Value_Slot);
        auto* args =
            qorv::codegen::New<Skarrow_RouteMarkerEventArgs_t>(QORV_CLASS("Skarrow.RouteMarkerEventArgs"));
        Skarrow_RouteMarkerEventArgs_ctor(args, self->currentSection, marker, value, nullptr);
        Skarrow_RouteMarkerHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
    }
}

extern "C" bool Skarrow_RouteManager_get_UseOverrideSection(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_get_UseOverrideSection);
    // One switch for the whole class, not one per manager. GetSectionPrefab reads it on each call,
    // so a change takes effect with the next section chosen.
    return Skarrow_RouteManager_Statics(QORV_CLASS("Skarrow.RouteManager"))->useOverrideSection;
}

extern "C" void Skarrow_RouteManager_set_UseOverrideSection(bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_set_UseOverrideSection);
    Skarrow_RouteManager_Statics(QORV_CLASS("Skarrow.RouteManager"))->useOverrideSection = value;
}

// Layers 1, 2 and 3 lie 90 units apart around height 0. Any other number raises an argument
// exception that carries the number, so a bad layer fails before a section is placed.
extern "C" float Skarrow_RouteManager_GetLayerHeight(int32_t layer, const QorvMethod*)
{
    switch (layer)
    {
    case 1:
        return -90.0f;
    case 2:
        return 0.0f;
    case 3:
        return 90.0f;
    default:
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException(nullptr, std::to_string(layer).c_str()));
    }
}

// Orders components by ascending z: 10 against 25 gives -1, and equal depths give 0. Neither
// argument may be null.
extern "C" int32_t Skarrow_RouteManager_CompareByDepth(VexelEngine_Component_t* a, VexelEngine_Component_t* b,
                                                       const QorvMethod*)
{
    const float za = VexelEngine_Transform_get_position(TransformOf(NullCheck(a)), nullptr).z;
    const float zb = VexelEngine_Transform_get_position(TransformOf(NullCheck(b)), nullptr).z;
    // NaN first, as the platform's float comparison orders it.
    if (std::isnan(za) || std::isnan(zb))
        return std::isnan(za) ? (std::isnan(zb) ? 0 : -1) : 1;
    return za < zb ? -1 : (za > zb ? 1 : 0);
}

// Name forms the add_ and remove_ function names and field is the member that holds the handler
// list. The field is passed to SkarrowEvents itself, so the combined list is stored back in the
// manager.
#define SKARROW_MANAGER_EVENT(Name, field, Handler)                                                          \
    extern "C" void Skarrow_RouteManager_add_##Name(Manager* self, Handler* handler, const QorvMethod*)      \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_RouteManager_remove_##Name(Manager* self, Handler* handler, const QorvMethod*)   \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }

// The handler type has to match the one whose Invoke is used where the event is raised:
// SpawnSection, SetCurrentSection and OnMarkerPassed.
SKARROW_MANAGER_EVENT(SectionSpawned, sectionSpawned, Skarrow_SectionSpawnedHandler_t)
SKARROW_MANAGER_EVENT(CurrentSectionChanged, currentSectionChanged, Skarrow_CurrentSectionChangedHandler_t)
SKARROW_MANAGER_EVENT(MarkerPassed, markerPassed, Skarrow_RouteMarkerHandler_t)
