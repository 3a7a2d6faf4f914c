// Skarrow.PickupData, PickerSettings, PickupEventArgs, the pickers and their collection, the
// closed Singleton<PickupManager>, PickupManager, PickupSpawnPoint and PickupSpinner (Pickups.decl).
//
// The spawning rules run in the plain manager (PickupRules.h); its point events come back through
// PickupManager.Relay, which moves the visuals and raises the script events. Those handlers are
// script code: after each raise the manager and the point are checked again, a manager destroyed
// meanwhile frees its plain rules only when the outermost call returns, and the registered points
// are walked by index with the count read again.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Track/PickupSteps.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterLetterPicker.h"
#include "Skarrow/ChildRouteBuilder.h"
#include "Skarrow/DailyLetterPicker.h"
#include "Skarrow/ExclusivePicker.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/LowQualityMode.h"
#include "Skarrow/MysteryPowerupPicker.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/PickerCollection.h"
#include "Skarrow/Picker.h"
#include "Skarrow/PickupDefinition.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupEventHandler.h"
#include "Skarrow/PickupPlacedEventArgs.h"
#include "Skarrow/PickupPlacedHandler.h"
#include "Skarrow/PickupSpinner.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/StandardPicker.h"
#include "Skarrow/SuperMysteryBoxPicker.h"
#include "Skarrow/TokenPicker.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/Pickups.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowPickupBodies
{
using SkarrowRoute::Alive;
using Manager = Skarrow_PickupManager_t;
using Point = Skarrow_PickupSpawnPoint_t;
using PointList = System_Collections_Generic_List_1_Skarrow_PickupSpawnPoint_t;
using PickerList = System_Collections_Generic_List_1_Skarrow_Picker_t;
using PointAction = System_Action_1_Skarrow_PickupSpawnPoint_t;
using SkarrowPickups::Busy;
using SkarrowPickups::CopyRecordsToRules;
using SkarrowPickups::DataOf;
using SkarrowPickups::ManagerState;
using SkarrowPickups::SettingsOf;
using SkarrowPickups::StateOf;

// Connects the script objects of the pickup system to plain C++ rules, which are held through
// integer handles in the rules fields. The manager's Awake builds the rules state and its
// callbacks, and each script point owns a plain twin that carries the same instance id. A full
// spawning pass first copies positions, settings and run state into the rules; what they decide
// comes back as an event with a point id, from which Relay finds the script point again. Track
// object activation and deactivation drive registration and the spinners. While a handle is 0,
// calls such as Collect and UpdateSpawning return without effect.
int32_t IdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// Callers note the id before running script code and ask here afterwards. If id 812 was noted and
// a handler destroyed the object, Alive fails and the caller stops. Alive comes first so that no
// id is requested from a dead object.
bool Still(void* object, int32_t id)
{
    return Alive(object) && IdOf(object) == id;
}

VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// A null or destroyed component gives 0, which looks the same as one standing at z 0. Where the
// difference matters, the caller has to test Alive itself, as RunViewOf does for the character.
float ZOf(void* component)
{
    return Alive(component) ? VexelEngine_Transform_get_position(TransformOf(component), nullptr).z : 0.0f;
}

// What the spawn checks read of the run now.
pickuprules::RunView RunViewOf(Manager* manager)
{
    pickuprules::RunView run;
    Skarrow_GameSession_t* session = nullptr;
    // Existence is asked before the instance is fetched. Without a session the pointer stays null
    // and the Alive tests below skip the reads that depend on it.
    if (Skarrow_GameSession_get_Exists(nullptr))
        session = Skarrow_GameSession_get_Instance(nullptr);
    // The manager's own Runner takes precedence over the session's character. With neither alive,
    // characterZ keeps the default that RunView gives it.
    if (Alive(manager->Runner))
        run.characterZ = VexelEngine_Transform_get_position(manager->Runner, nullptr).z;
    else if (Alive(session) && Alive(session->character))
        run.characterZ = ZOf(session->character);
    run.jetpackActive = manager->JetpackActive;
    if (Alive(session) && Alive(session->currentRide))
    {
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        // Either source is enough: the manager's flag, or a current ride that is the very same
        // object as the Jetpack instance. The two have different static types, so their addresses
        // are compared.
        run.jetpackActive =
            run.jetpackActive || (Alive(jetpack) && reinterpret_cast<void*>(session->currentRide) == jetpack);
    }
    run.jetpackEndZ = manager->JetpackEndZ;
    run.lowQuality = Skarrow_LowQualityMode_Get(nullptr);
    return run;
}

// The registered script point with the instance id; null when none.
Point* FindPoint(Manager* manager, int32_t id)
{
    // The rules know a point only by id, so Relay and GetSpawnPoint come here for the script
    // object. An entry that is destroyed but still listed is passed over, so the answer can be
    // null for an id that the rules still hold.
    PointList* points = manager->registeredPoints;
    for (int32_t i = 0; points != nullptr && i < SkarrowRoute::Count(points); ++i)
    {
        Point* point = SkarrowRoute::At<Point*>(points, i);
        if (Alive(point) && IdOf(point) == id)
            return point;
    }
    return nullptr;
}

// The registered points' positions, ride-check switches and track-object states into their plain
// points.
void RefreshPoints(Manager* manager)
{
    PointList* points = manager->registeredPoints;
    for (int32_t i = 0; points != nullptr && i < SkarrowRoute::Count(points); ++i)
    {
        Point* point = SkarrowRoute::At<Point*>(points, i);
        // The Alive test has to come before RulesOf is used, because the position read below needs
        // a live component. Dead points keep the values of their last refresh.
        if (pickuprules::SpawnPoint* plain = Alive(point) ? SkarrowPickups::RulesOf(point) : nullptr)
        {
            plain->MoveTo(ZOf(point));
            plain->ignoreRideCheck = point->IgnoreRideCheck;
            // A point without a live track object counts as inactive. CanSpawn fills the same
            // three values for a single point, so the two places have to be changed together.
            plain->trackObjectActive =
                Alive(point->TrackObject) && Skarrow_TrackObject_get_IsActive(point->TrackObject, nullptr);
        }
    }
}

// No jetpack spawns where a linked range builder runs over a point's section: for the builder of
// each registered point's section, the spans [StartZ, EndZ) of the range builders in its Ranges
// that list it among their lower builders.
void RefreshJetpackBlocks(Manager* manager, pickuprules::PickupManager& rules, QorvClass* rangeClass)
{
    // The map is rebuilt on each full pass, so spans of a section whose points have since left do
    // not linger.
    rules.jetpackBlockedRanges.clear();
    PointList* points = manager->registeredPoints;
    for (int32_t i = 0; points != nullptr && i < SkarrowRoute::Count(points); ++i)
    {
        Point* point = SkarrowRoute::At<Point*>(points, i);
        if (!Alive(point) || !Alive(point->RouteSection))
            continue;
        // CacheSection writes this same instance id into the plain point's section. If one of the
        // two used a different key, the spans would no longer belong to the point they were
        // collected for.
        const int32_t section = IdOf(point->RouteSection);
        // The entry created just below also marks the section as done, even when it ends up with
        // no spans. Three points in one section therefore cost one walk over its ranges, not
        // three, and add no duplicate spans.
        if (rules.jetpackBlockedRanges.count(section) != 0)
            continue;
        std::vector<std::pair<int32_t, int32_t>>& spans = rules.jetpackBlockedRanges[section];
        // Builders are plain script objects, not engine objects: null is their only missing state.
        auto* builder = qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(
            point->RouteSection, Skarrow_RouteSection_get_Builder_Slot);
        if (builder == nullptr)
            continue;
        auto* ranges = Skarrow_RouteBuilder_get_Ranges(builder, nullptr);
        for (int32_t r = 0; ranges != nullptr && r < SkarrowRoute::Count(ranges); ++r)
        {
            auto* range = SkarrowRoute::At<Skarrow_RouteBuilder_t*>(ranges, r);
            // Ranges is typed as holding general route builders. This check is what makes the cast
            // to ChildRouteBuilder further down valid; without it StartZ and EndZ could be read
            // from an object that has neither.
            if (range == nullptr || qorv::codegen::IsInst<QorvObject>(range, rangeClass) == nullptr)
                continue;
            auto* lower = Skarrow_RouteBuilder_get_LowerBuilders(range, nullptr);
            // A range counts only if it names this section's builder among its lower ones. A range
            // from 200 to 350 that lists it adds the pair (200, 350); one that lists only other
            // builders adds nothing.
            if (lower == nullptr || SkarrowRoute::IndexOf<Skarrow_RouteBuilder_t*>(lower, builder) < 0)
                continue;
            auto* child = reinterpret_cast<Skarrow_ChildRouteBuilder_t*>(range);
            spans.emplace_back(Skarrow_ChildRouteBuilder_get_StartZ(child, nullptr),
                               Skarrow_ChildRouteBuilder_get_EndZ(child, nullptr));
        }
    }
}

void SetTrigger(Point* point, bool enabled)
{
    // A point without a collider is accepted and nothing happens, so Relay and the resets can call
    // this without checking first.
    if (Alive(point->Trigger))
        VexelEngine_Collider_set_enabled_Wrapper(point->Trigger, enabled, nullptr);
}

template <class S> S* PickupStatics(QorvClass* closed)
{
    // The cast is unchecked: S must be the static layout of exactly the closed class passed in.
    // The singleton wrappers below all pair the same struct with the same class.
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
// The builder that takes a jetpack point's landing offer: its section's, else the route manager's
// current section's; null when there is none.
Skarrow_RouteBuilder_t* OfferBuilderOf(Point* point)
{
    Skarrow_RouteSection_t* section = Alive(point->RouteSection) ? point->RouteSection : nullptr;
    // The route manager is consulted only when the point has no live section of its own, and only
    // if an instance already exists.
    if (section == nullptr && Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
    {
        Skarrow_RouteManager_t* routes = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
        if (Alive(routes))
            section = Skarrow_RouteManager_get_CurrentSection(routes, nullptr);
    }
    if (!Alive(section))
        return nullptr;
    // The getter goes through its virtual slot, so a section type that overrides it supplies its
    // own builder.
    auto* builder =
        qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
    // A route builder is a plain script object, not an engine object: null is its only missing state.
    return builder;
}

// The jetpack ride's flight length in world units at this moment: its landing distance.
float JetpackFlightLength()
{
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    // Without a live jetpack the length is 0, and an offer made by Relay then lies at the point's
    // own z.
    return Alive(jetpack) ? float(Skarrow_Jetpack_get_LandingDistance(jetpack, nullptr)) : 0.0f;
}
} // namespace SkarrowPickupBodies

// --- Records ----------------------------------------------------------------------------------------

extern "C" void Skarrow_PickupData_ctor(Skarrow_PickupData_t* self, const QorvMethod*)
{
    NullCheck(self)->Type = 2;
    self->CooldownDistance = 400.0f;
}

extern "C" QorvString* Skarrow_PickupData_ToString(Skarrow_PickupData_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A type without a name is shown as its number, and a missing prefab leaves the brackets
    // empty. If 7 had no name, a record of type 7 without visuals would read "7 ()".
    std::string text = pickuprules::TypeName(static_cast<uint32_t>(self->Type));
    if (text.empty())
        text = std::to_string(self->Type);
    const std::string name =
        SkarrowPickupBodies::Alive(self->VisualsPrefab) ? SkarrowRoute::NameOf(self->VisualsPrefab) : "";
    return qorv::codegen::NewString((text + " (" + name + ")").c_str());
}

extern "C" void Skarrow_PickerSettings_ctor(Skarrow_PickerSettings_t* self, const QorvMethod*)
{
    // Type 1 is the value StandardPicker reports, so an unedited record belongs to that picker,
    // with all pickups allowed and an attempt probability of 1.
    NullCheck(self)->Type = 1;
    self->AllowedPickups = static_cast<int32_t>(pickuprules::kAllPickups);
    self->AttemptProbability = 1.0f;
}

extern "C" void Skarrow_PickupEventArgs_ctor(Skarrow_PickupEventArgs_t* self,
                                             SkarrowPickupBodies::Point* point, Skarrow_PickupData_t* data,
                                             int32_t kind, const QorvMethod*)
{
    NullCheck(self)->SpawnPoint = point;
    self->Data = data;
    self->Kind = kind;
}

// --- Pickers ----------------------------------------------------------------------------------------

#define SKARROW_PICKER_TYPE(Class, value)                                                                    \
    extern "C" int32_t Skarrow_##Class##_get_Type(Skarrow_##Class##_t*, const QorvMethod*)                   \
    {                                                                                                        \
        return value;                                                                                        \
    }
// Each value is a single bit and has to match the switch in the manager's Awake. Awake chooses the
// class from the entry's Type, while Init looks the settings up by the value returned here; if
// they differed, Init would take another entry's settings or throw.
SKARROW_PICKER_TYPE(StandardPicker, 1)
SKARROW_PICKER_TYPE(DailyLetterPicker, 2)
SKARROW_PICKER_TYPE(TokenPicker, 4)
SKARROW_PICKER_TYPE(SuperMysteryBoxPicker, 8)
SKARROW_PICKER_TYPE(MysteryPowerupPicker, 16)
SKARROW_PICKER_TYPE(CharacterLetterPicker, 32)
SKARROW_PICKER_TYPE(ExclusivePicker, 128)
#undef SKARROW_PICKER_TYPE

extern "C" int32_t Skarrow_Picker_get_Order(Skarrow_Picker_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Settings is null until Init has run, and the order reads as 0 until then.
    return self->Settings != nullptr ? self->Settings->Order : 0;
}

extern "C" void Skarrow_Picker_Init(Skarrow_Picker_t* self, SkarrowPickupBodies::Manager* manager,
                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Picker_Init);
    NullCheck(self);
    NullCheck(manager);
    // The type is read through the virtual slot, because the base picker does not know which
    // concrete picker it is.
    const int32_t type = qorv::codegen::CallVirtual<int32_t>(self, Skarrow_Picker_get_Type_Slot);
    Skarrow_PickerSettings_t* settings = SkarrowPickupBodies::SettingsOf(manager, type);
    // The exception is thrown before either field is written, so a picker that fails here is not
    // left half bound to the manager.
    if (settings == nullptr)
    {
        const std::string name = qorv::vm::Class::GetName(reinterpret_cast<QorvObject*>(self)->klass);
        {
            QorvObject* error = qorv::codegen::New(QORV_CLASS("System.InvalidOperationException"));
            qorv::codegen::CallMethod<void>(
                QORV_METHOD("System.InvalidOperationException::.ctor(System.String)"), error,
                qorv::codegen::NewString(
                    (name + ": the pickup manager has no settings of its type").c_str()));
            qorv::codegen::Throw(error);
        }
    }
    self->Manager = manager;
    self->Settings = settings;
}

extern "C" void Skarrow_PickerCollection_ctor(Skarrow_PickerCollection_t* self,
                                              SkarrowPickupBodies::Manager* owner, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerCollection_ctor);
    // Owner is what Contains and Add use to reach the rules, so the collection works only for as
    // long as that manager still has its rules handle.
    NullCheck(self)->Owner = owner;
    self->Pickers = SkarrowRoute::NewList<Skarrow_Picker_t*, SkarrowPickupBodies::PickerList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.Picker>"));
}

extern "C" bool Skarrow_PickerCollection_Contains(Skarrow_PickerCollection_t* self, int32_t type,
                                                  const QorvMethod*)
{
    NullCheck(self);
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(self->Owner);
    // The question goes to the rules and not to the Pickers list. Once the owner has given up its
    // rules the answer is false, even if the list still holds pickers.
    return rules != nullptr && rules->HasPicker(static_cast<pickuprules::PickerType>(type));
}

extern "C" int32_t Skarrow_PickerCollection_get_Count(Skarrow_PickerCollection_t* self, const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->Pickers);
}

extern "C" void Skarrow_PickerCollection_Add(Skarrow_PickerCollection_t* self, Skarrow_Picker_t* picker,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickerCollection_Add);
    NullCheck(self);
    NullCheck(picker);
    const int32_t type = qorv::codegen::CallVirtual<int32_t>(picker, Skarrow_Picker_get_Type_Slot);
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(self->Owner);
    // One picker per type: a second one of the same type is dropped silently, before Init touches
    // it. The same happens when the owner has no rules, so the manager's Awake must store its
    // state before it adds pickers.
    if (rules == nullptr || rules->HasPicker(static_cast<pickuprules::PickerType>(type)))
        return;
    // Init can throw, so it runs before anything is recorded. After a failure neither the rules
    // nor the list knows the picker.
    Skarrow_Picker_Init(picker, self->Owner, nullptr);
    // The list grows only if the rules accept the type, which keeps get_Count in step with what
    // Contains reports.
    if (rules->AddPicker(static_cast<pickuprules::PickerType>(type)))
        SkarrowRoute::Add<Skarrow_Picker_t*>(self->Pickers, picker);
}

// --- Singleton<PickupManager> ------------------------------------------------------------------------

extern "C" SkarrowPickupBodies::Manager*
Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager);
    // The shared singleton code is given everything that is specific to this class: its static
    // block, the class to instantiate and the virtual slot to call on initialisation. The wrappers
    // that follow pass the same static block and so work on one shared instance.
    return SkarrowSingleton::GetInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        QORV_CLASS("Skarrow.PickupManager"), Skarrow_Singleton_1_Skarrow_PickupManager_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager);
    return SkarrowSingleton::HasInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_PickupManager);
    // Same call as get_Instance with the result dropped; it matters only for its effect on the
    // shared static block.
    SkarrowSingleton::GetInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        QORV_CLASS("Skarrow.PickupManager"), Skarrow_Singleton_1_Skarrow_PickupManager_OnInitialize_Slot);
}

extern "C" SkarrowPickupBodies::Manager*
Skarrow_Singleton_1_CreateInstance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_PickupManager);
    // No OnInitialize slot is passed here, unlike in get_Instance. InitializeInstance takes the
    // slot and forms the separate second step.
    return SkarrowSingleton::CreateInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        QORV_CLASS("Skarrow.PickupManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_PickupManager);
    SkarrowSingleton::InitializeInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        Skarrow_Singleton_1_Skarrow_PickupManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_PickupManager);
    SkarrowSingleton::DestroyInstance(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_PickupManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_PickupManager);
    SkarrowSingleton::RaiseInitialized(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")));
}

extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_PickupManager(System_Action_1_Skarrow_PickupManager_t* handler,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_PickupManager);
    SkarrowSingleton::AddInitialized(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        handler);
}

extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_PickupManager(System_Action_1_Skarrow_PickupManager_t* handler,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_PickupManager);
    SkarrowSingleton::RemoveInitialized(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_PickupManager(Skarrow_Singleton_1_Skarrow_PickupManager_t* self,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_PickupManager);
    SkarrowSingleton::Awake(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_PickupManager(Skarrow_Singleton_1_Skarrow_PickupManager_t* self,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_PickupManager);
    SkarrowSingleton::OnDestroy(
        SkarrowPickupBodies::PickupStatics<Skarrow_Singleton_1_Skarrow_PickupManager_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.PickupManager>")),
        self);
}

// The empty body that fills the OnInitialize slot for this closed class. PickupManager does its
// own setup in Awake.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_PickupManager(Skarrow_Singleton_1_Skarrow_PickupManager_t*,
                                                       const QorvMethod*)
{
}

// --- PickupManager -----------------------------------------------------------------------------------

extern "C" void Skarrow_PickupManager_ctor(SkarrowPickupBodies::Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_ctor);
    // Only the script field is set here. UpdateSpawning copies it into the rules before each full
    // pass, so a value changed at run time takes effect with the next one.
    NullCheck(self)->MinDistanceFromStart = 360.0f;
    self->registeredPoints =
        SkarrowRoute::NewList<SkarrowPickupBodies::Point*, SkarrowPickupBodies::PointList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.PickupSpawnPoint>"));
}

// The plain manager over the serialized catalogue and picker settings, then a picker for every
// enabled settings entry in list order; an unsupported type raises an error naming it (the pickers
// made before it stay).
extern "C" void Skarrow_PickupManager_Awake(SkarrowPickupBodies::Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_Awake);
    NullCheck(self);
    // The id is noted before the base Awake, since the object may no longer be alive afterwards.
    // In that case no rules are built and the handle stays as it was.
    const int32_t id = SkarrowPickupBodies::IdOf(self);
    Skarrow_Singleton_1_Awake_Skarrow_PickupManager(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_PickupManager_t*>(self), nullptr);
    if (!SkarrowPickupBodies::Still(self, id))
        return;
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(SkarrowPickupBodies::TransformOf(self),
                                                                     3, nullptr);
    std::vector<pickuprules::PickupData> pickups;
    // Null entries are left out, so positions in the plain vector need not match those in the
    // script array. Relay looks records up by type for that reason, not by index.
    for (int32_t i = 0; self->Pickups != nullptr && i < qorv::codegen::ArrayLength(self->Pickups); ++i)
        if (auto* data = qorv::codegen::ArrayElement<Skarrow_PickupData_t*>(self->Pickups, i))
            pickups.push_back(SkarrowPickups::PlainData(*data));
    std::vector<pickuprules::PickerSettings> settings;
    QorvArray* list = self->PickerSettingsList;
    for (int32_t i = 0; list != nullptr && i < qorv::codegen::ArrayLength(list); ++i)
        if (auto* entry = qorv::codegen::ArrayElement<Skarrow_PickerSettings_t*>(list, i))
            settings.push_back(SkarrowPickups::PlainSettings(*entry));
    if (SkarrowPickupBodies::ManagerState* old = SkarrowPickupBodies::StateOf(self))
        delete old;
    auto* state = new SkarrowPickupBodies::ManagerState(std::move(pickups), std::move(settings));
    // The handle owns the state: the manager frees it in OnDestroy, at once or deferred. It has to
    // be set before the picker loop below, because PickerCollection_Add reaches the rules through
    // it.
    self->rules = reinterpret_cast<intptr_t>(state);
    self->seedState = 0;
    // A seeded manager rolls its own sequence from the seed set when the first roll is made.
    state->rules.random = [self]
    {
        // Seed 0 means unseeded: each roll then comes from the engine's shared random source, and
        // seedState stays unused.
        if (self->Seed == 0)
            return VexelEngine_Random_get_value_Wrapper(nullptr);
        // seedState 0 stands for "no roll yet", so the first roll starts from Seed and later ones
        // continue from the stored state.
        uint32_t seed =
            self->seedState != 0 ? static_cast<uint32_t>(self->seedState) : static_cast<uint32_t>(self->Seed);
        // Unsigned arithmetic wraps modulo 2^32, which the sequence depends on; signed overflow
        // would be undefined. With Seed 1 the first state is 1664525 + 1013904223 = 1015568748.
        seed = seed * 1664525u + 1013904223u;
        // A state of 0 is stored as 1, because 0 would be read as "no roll yet" and restart the
        // sequence from Seed.
        self->seedState = static_cast<int32_t>(seed == 0 ? 1u : seed);
        // The upper 24 bits are divided by 2^24, which gives a value from 0 up to but not
        // including 1. A float holds 24 bits exactly, so nothing rounds up to 1. State 1015568748
        // gives 3967065 / 16777216, about 0.236.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    state->rules.logError = [self](const std::string& text) { SkarrowRoute::LogError(text, self); };
    state->rules.minDistanceFromStart = self->MinDistanceFromStart;
    // The rules pass on only the event number and the point's id, never a script pointer. Relay
    // resolves the id at that moment and drops the event if the point can no longer be found.
    state->rules.onEvent = [self](const pickuprules::PickupEvent& event)
    { Skarrow_PickupManager_Relay(self, static_cast<int32_t>(event.event), event.pointId, nullptr); };
    auto* pickers = qorv::codegen::New<Skarrow_PickerCollection_t>(QORV_CLASS("Skarrow.PickerCollection"));
    Skarrow_PickerCollection_ctor(pickers, self, nullptr);
    // The collection is stored before it is filled, so pickers added ahead of an unsupported entry
    // remain reachable when the loop ends in an exception.
    self->Pickers = pickers;
    for (int32_t i = 0; list != nullptr && i < qorv::codegen::ArrayLength(list); ++i)
    {
        auto* entry = qorv::codegen::ArrayElement<Skarrow_PickerSettings_t*>(list, i);
        // Only entries with availability 0 get a picker object here. SetPickerAvailability later
        // changes the settings and the rules but does not create a picker.
        if (entry == nullptr || entry->Availability != 0)
            continue;
        QorvClass* klass = nullptr;
        // These cases mirror the values returned by the get_Type functions above. A new picker
        // type needs an entry in both places.
        switch (entry->Type)
        {
        case 1:
            klass = QORV_CLASS("Skarrow.StandardPicker");
            break;
        case 2:
            klass = QORV_CLASS("Skarrow.DailyLetterPicker");
            break;
        case 4:
            klass = QORV_CLASS("Skarrow.TokenPicker");
            break;
        case 8:
            klass = QORV_CLASS("Skarrow.SuperMysteryBoxPicker");
            break;
        case 16:
            klass = QORV_CLASS("Skarrow.MysteryPowerupPicker");
            break;
        case 32:
            klass = QORV_CLASS("Skarrow.CharacterLetterPicker");
            break;
        case 128:
            klass = QORV_CLASS("Skarrow.ExclusivePicker");
            break;
        default:
        {
            QorvObject* error = qorv::codegen::New(QORV_CLASS("System.ArgumentException"));
            qorv::codegen::CallMethod<void>(
                QORV_METHOD("System.ArgumentException::.ctor(System.String)"), error,
                qorv::codegen::NewString(
                    ("PickupManager: unsupported picker type " + std::to_string(entry->Type)).c_str()));
            qorv::codegen::Throw(error);
        }
        }
        auto* picker = qorv::codegen::New<Skarrow_Picker_t>(klass);
        // Two enabled entries of the same type still yield one picker, because Add ignores a type
        // the rules already have.
        Skarrow_PickerCollection_Add(pickers, picker, nullptr);
    }
}

// Every point lets go of the plain manager (without events), then the rules go, at once or when
// the outermost running call returns.
extern "C" void Skarrow_PickupManager_OnDestroy(SkarrowPickupBodies::Manager* self, const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowPickupBodies::ManagerState* state = SkarrowPickupBodies::StateOf(self))
    {
        // The callback goes first, so that unregistering below cannot call Relay on a manager that
        // is being torn down.
        state->rules.onEvent = nullptr;
        // A copy is walked, so unregistering can change the rules' own list without disturbing the
        // loop.
        std::vector<pickuprules::SpawnPoint*> points = state->rules.spawnPoints();
        for (pickuprules::SpawnPoint* point : points)
            state->rules.UnregisterSpawnPoint(*point);
        // Cleared before the state is released: code that asks for the rules from now on sees a
        // manager without any, not a handle to freed memory.
        self->rules = 0;
        // Depth above 0 means that a call such as UpdateSpawning is still running on this state
        // further up the stack, for instance when an event handler destroyed the manager. Deleting
        // now would pull the rules from under that call, so the state is only marked.
        if (state->depth == 0)
            delete state;
        else
            state->doomed = true;
    }
    Skarrow_Singleton_1_OnDestroy_Skarrow_PickupManager(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_PickupManager_t*>(self), nullptr);
}

extern "C" void Skarrow_PickupManager_Update(SkarrowPickupBodies::Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_Update);
    NullCheck(self);
    // Without a session there is no run to spawn for. Spawning also stands still unless the
    // session is running and not paused, so the rules' frame counter does not advance from here
    // during a pause.
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (SkarrowPickupBodies::Alive(session) &&
        Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr) &&
        !Skarrow_GameSession_get_IsPaused(session, nullptr))
        Skarrow_PickupManager_UpdateSpawning(self, false, nullptr);
}

// Each use defines an add and a remove function for one delegate field. Raising code reads the
// same field through SkarrowEvents::Read, so that all access to it goes through one set of
// helpers.
#define SKARROW_PICKUP_EVENT(Name, field, Delegate)                                                          \
    extern "C" void Skarrow_PickupManager_add_##Name(SkarrowPickupBodies::Manager* self, Delegate* handler,  \
                                                     const QorvMethod*)                                      \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_PickupManager_remove_##Name(SkarrowPickupBodies::Manager* self,                  \
                                                        Delegate* handler, const QorvMethod*)                \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }
// The pickup events deliver a sender with an argument object, while the two spawn point events
// hand over just the point. The delegate type has to match what Relay passes when it raises them.
SKARROW_PICKUP_EVENT(PickupSpawned, pickupSpawned, Skarrow_PickupEventHandler_t)
SKARROW_PICKUP_EVENT(PickupDespawned, pickupDespawned, Skarrow_PickupEventHandler_t)
SKARROW_PICKUP_EVENT(PickupCollected, pickupCollected, Skarrow_PickupEventHandler_t)
SKARROW_PICKUP_EVENT(PickupPlaced, pickupPlaced, Skarrow_PickupPlacedHandler_t)
SKARROW_PICKUP_EVENT(SpawnPointRegistered, spawnPointRegistered, SkarrowPickupBodies::PointAction)
SKARROW_PICKUP_EVENT(SpawnPointUnregistered, spawnPointUnregistered, SkarrowPickupBodies::PointAction)
#undef SKARROW_PICKUP_EVENT

extern "C" void Skarrow_PickupManager_RaisePickupPlaced(SkarrowPickupBodies::Manager* self,
                                                        Skarrow_PickupDefinition_t* definition,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_RaisePickupPlaced);
    NullCheck(self);
    auto* args =
        qorv::codegen::New<Skarrow_PickupPlacedEventArgs_t>(QORV_CLASS("Skarrow.PickupPlacedEventArgs"));
    Skarrow_PickupPlacedEventArgs_ctor(args, definition, nullptr);
    // The handlers are read when the event is raised, after the arguments have been built, and
    // with no listener at all the call still has to be harmless. Relay avoids even that work by
    // checking for listeners first.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->pickupPlaced),
                                       reinterpret_cast<QorvObject*>(self), args);
}

extern "C" Skarrow_PickupData_t* Skarrow_PickupManager_GetPickupData(SkarrowPickupBodies::Manager* self,
                                                                     int32_t type, const QorvMethod*)
{
    return SkarrowPickupBodies::DataOf(NullCheck(self), type);
}

extern "C" Skarrow_PickerSettings_t*
Skarrow_PickupManager_GetPickerSettings(SkarrowPickupBodies::Manager* self, int32_t type, const QorvMethod*)
{
    return SkarrowPickupBodies::SettingsOf(NullCheck(self), type);
}

extern "C" void Skarrow_PickupManager_SetPickerAvailability(SkarrowPickupBodies::Manager* self, int32_t type,
                                                            int32_t availability, const QorvMethod*)
{
    Skarrow_PickerSettings_t* settings = SkarrowPickupBodies::SettingsOf(NullCheck(self), type);
    // An unknown type is logged and nothing changes, so the script record and the rules cannot
    // drift apart here.
    if (settings == nullptr)
    {
        SkarrowRoute::LogError("PickupManager: no picker settings of type " + std::to_string(type), self);
        return;
    }
    // The script record is changed even if the manager has no rules at the moment; Awake reads it
    // when it builds them.
    settings->Availability = availability;
    if (pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(self))
        rules->SetPickerAvailability(static_cast<pickuprules::PickerType>(type),
                                     static_cast<pickuprules::Availability>(availability));
}

extern "C" bool Skarrow_PickupManager_UpdateSpawning(SkarrowPickupBodies::Manager* self, bool force,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_UpdateSpawning);
    SkarrowPickupBodies::ManagerState* state = SkarrowPickupBodies::StateOf(NullCheck(self));
    if (state == nullptr)
        return false;
    // Held until the function returns, because the pass can raise events whose handlers destroy
    // the manager. OnDestroy then finds a depth above 0 and leaves the state to be freed once the
    // outermost call is done.
    SkarrowPickupBodies::Busy busy(state);
    // On frames between passes the copying and the walk over all points are skipped and the rules
    // get a default view. If the interval were 5, counters 0 to 3 would take this short way and 4
    // the full one. The condition has to stay in step with the interval the rules themselves use,
    // or they would decide on an empty view.
    if (!force && state->rules.frameCounter() < pickuprules::kPassInterval - 1)
        return state->rules.UpdateSpawning(false, pickuprules::RunView());
    // From here on the order matters: records, distance, points and blocked spans must all be
    // current before the rules run, since they decide only on these copies.
    SkarrowPickupBodies::CopyRecordsToRules(self, state->rules);
    state->rules.minDistanceFromStart = self->MinDistanceFromStart;
    SkarrowPickupBodies::RefreshPoints(self);
    SkarrowPickupBodies::RefreshJetpackBlocks(self, state->rules, QORV_CLASS("Skarrow.ChildRouteBuilder"));
    // The view of the run is taken last, right before the pass, so that the character's position
    // is as recent as the data copied above.
    return state->rules.UpdateSpawning(force, SkarrowPickupBodies::RunViewOf(self));
}

extern "C" void Skarrow_PickupManager_ForceUpdate(SkarrowPickupBodies::Manager* self, const QorvMethod*)
{
    Skarrow_PickupManager_UpdateSpawning(self, true, nullptr);
}

extern "C" void Skarrow_PickupManager_RegisterSpawnPoint(SkarrowPickupBodies::Manager* self,
                                                         SkarrowPickupBodies::Point* point, const QorvMethod*)
{
    NullCheck(self);
    NullCheck(point);
    SkarrowPickupBodies::ManagerState* state = SkarrowPickupBodies::StateOf(self);
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(point);
    // A point that is already listed is left alone, so a repeated activation neither lists it
    // twice nor raises Registered again.
    if (state == nullptr || plain == nullptr ||
        SkarrowRoute::IndexOf<SkarrowPickupBodies::Point*>(self->registeredPoints, point) >= 0)
        return;
    SkarrowPickupBodies::Busy busy(state);
    // The rules order points by z when they register, so the plain point needs its current
    // position before the call below.
    plain->MoveTo(SkarrowPickupBodies::ZOf(point));
    // The point is listed before the rules are told. RegisterSpawnPoint reports Registered through
    // Relay, which searches this list; in the opposite order it would find nothing and the event
    // would be lost.
    SkarrowRoute::Add<SkarrowPickupBodies::Point*>(self->registeredPoints, point);
    state->rules.RegisterSpawnPoint(*plain);
}

extern "C" void Skarrow_PickupManager_UnregisterSpawnPoint(SkarrowPickupBodies::Manager* self,
                                                           SkarrowPickupBodies::Point* point,
                                                           const QorvMethod*)
{
    NullCheck(self);
    NullCheck(point);
    SkarrowPickupBodies::ManagerState* state = SkarrowPickupBodies::StateOf(self);
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(point);
    if (state == nullptr || plain == nullptr)
        return;
    SkarrowPickupBodies::Busy busy(state);
    // The reverse of registering: the rules go first while the point is still listed, so that
    // Relay can find it for the events raised on the way out. Only then is it taken off the list.
    state->rules.UnregisterSpawnPoint(*plain);
    SkarrowRoute::Remove<SkarrowPickupBodies::Point*>(self->registeredPoints, point);
}

extern "C" int32_t Skarrow_PickupManager_get_SpawnPointCount(SkarrowPickupBodies::Manager* self,
                                                             const QorvMethod*)
{
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self));
    // The count comes from the rules, as GetSpawnPoint indexes their list and not
    // registeredPoints, whose order may differ.
    return rules != nullptr ? static_cast<int32_t>(rules->spawnPoints().size()) : 0;
}

// In the manager's order: by world Z at registration.
extern "C" SkarrowPickupBodies::Point* Skarrow_PickupManager_GetSpawnPoint(SkarrowPickupBodies::Manager* self,
                                                                           int32_t index, const QorvMethod*)
{
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self));
    if (rules == nullptr || index < 0 || index >= static_cast<int32_t>(rules->spawnPoints().size()))
        return nullptr;
    // The index selects a plain point, and its id leads back to the script object. The result is
    // null if that object has been destroyed, even for an index within range.
    return SkarrowPickupBodies::FindPoint(self, rules->spawnPoints()[static_cast<size_t>(index)]->id());
}

extern "C" int32_t Skarrow_PickupManager_get_FrameCounter(SkarrowPickupBodies::Manager* self,
                                                          const QorvMethod*)
{
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self));
    return rules != nullptr ? rules->frameCounter() : 0;
}

extern "C" float Skarrow_PickupManager_LastSpawnZ(SkarrowPickupBodies::Manager* self, int32_t type,
                                                  const QorvMethod*)
{
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self));
    if (rules == nullptr)
        return -1.0f;
    auto found = rules->lastSpawnZByPickup().find(static_cast<uint32_t>(type));
    // -1 covers both a manager without rules and a type with no recorded spawn, so callers cannot
    // tell the two apart.
    return found != rules->lastSpawnZByPickup().end() ? found->second : -1.0f;
}

extern "C" void Skarrow_PickupManager_ResetCooldowns(SkarrowPickupBodies::Manager* self, int32_t occasion,
                                                     const QorvMethod*)
{
    if (pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self)))
    {
        // The records are copied first so that the reset works with the current script values, not
        // those of the last full pass.
        SkarrowPickupBodies::CopyRecordsToRules(self, *rules);
        rules->ResetCooldowns(occasion);
    }
}

extern "C" void Skarrow_PickupManager_OnResetOccasion1(SkarrowPickupBodies::Manager* self, const QorvMethod*)
{
    Skarrow_PickupManager_ResetCooldowns(self, 1, nullptr);
}

extern "C" void Skarrow_PickupManager_OnResetOccasion2(SkarrowPickupBodies::Manager* self, const QorvMethod*)
{
    Skarrow_PickupManager_ResetCooldowns(self, 2, nullptr);
}

extern "C" void Skarrow_PickupManager_OnTrackRefresh(SkarrowPickupBodies::Manager* self, bool force,
                                                     const QorvMethod*)
{
    Skarrow_PickupManager_UpdateSpawning(self, force, nullptr);
}

extern "C" VexelEngine_GameObject_t*
Skarrow_PickupManager_CreateSpawnPoint(SkarrowPickupBodies::Manager* self, const QorvMethod*)
{
    NullCheck(self);
    // A missing prefab is logged and gives null, so callers have to check the result. The same
    // holds when the pool yields nothing.
    if (!SkarrowPickupBodies::Alive(self->SpawnPointPrefab))
    {
        SkarrowRoute::LogError("PickupManager: no spawn point prefab", self);
        return nullptr;
    }
    return Skarrow_PickupManager_SpawnFromPool(
        VexelEngine_GameObject_get_transform_Wrapper(self->SpawnPointPrefab, nullptr), nullptr);
}

extern "C" float Skarrow_PickupManager_JetpackOfferValue(SkarrowPickupBodies::Manager* self, int32_t section,
                                                         const QorvMethod*)
{
    pickuprules::PickupManager* rules = SkarrowPickups::RulesOf(NullCheck(self));
    // Without rules the value is -1, the same number that Relay offers to a route builder when a
    // jetpack point despawns.
    return rules != nullptr ? rules->offer(section).value : -1.0f;
}

// An active instance of the pool; null (logged) when the pool gives none.
extern "C" VexelEngine_GameObject_t* Skarrow_PickupManager_SpawnFromPool(VexelEngine_Transform_t* prefab,
                                                                         const QorvMethod*)
{
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(prefab, nullptr);
    if (!SkarrowPickupBodies::Alive(instance))
    {
        SkarrowRoute::LogError("PickupManager: the object pool gave no instance");
        return nullptr;
    }
    VexelEngine_GameObject_t* object = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(instance), nullptr);
    // The object is switched on explicitly, so callers get an active one whatever state the pool
    // handed it over in.
    VexelEngine_GameObject_SetActive_Wrapper(object, true, nullptr);
    return object;
}

extern "C" void Skarrow_PickupManager_DespawnToPool(VexelEngine_Transform_t* instance, const QorvMethod*)
{
    Skarrow_ObjectPool_Despawn(instance, nullptr);
}

// One event of a plain point: the visuals follow it, then the point's and the manager's events.
extern "C" void Skarrow_PickupManager_Relay(SkarrowPickupBodies::Manager* self, int32_t pointEvent,
                                            int32_t pointId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupManager_Relay);
    NullCheck(self);
    // Noted before any handler runs. The later Still checks compare against it to decide whether
    // the manager may be used again.
    const int32_t managerId = SkarrowPickupBodies::IdOf(self);
    SkarrowPickupBodies::Point* point = SkarrowPickupBodies::FindPoint(self, pointId);
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(point);
    // A point that has been destroyed or taken off the list gets no event at all, neither its own
    // nor the manager's.
    if (point == nullptr || plain == nullptr)
        return;
    auto* sender = reinterpret_cast<QorvObject*>(self);
    // Built on demand, so that Data and kind are those at the moment of raising, and nothing is
    // allocated when nobody listens. It dereferences the point and its plain twin, so it may be
    // called only after the point has been found alive.
    auto pickupArgs = [&]
    {
        auto* args = qorv::codegen::New<Skarrow_PickupEventArgs_t>(QORV_CLASS("Skarrow.PickupEventArgs"));
        Skarrow_PickupEventArgs_ctor(args, point, point->Data, plain->kind(), nullptr);
        return args;
    };
    switch (static_cast<pickuprules::PointEvent>(pointEvent))
    {
    case pickuprules::PointEvent::Registered:
        // The point's own listeners are always served before the manager's. Any of them may
        // destroy either object, hence the check in between.
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(point->registered), point);
        if (SkarrowPickupBodies::Still(self, managerId) && SkarrowPickupBodies::Alive(point))
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->spawnPointRegistered), point);
        return;
    case pickuprules::PointEvent::Spawned:
    {
        // The rules hold their own copy of the record, so the script record is looked up again by
        // type. It is null if the plain point has no data or no record of that type exists.
        Skarrow_PickupData_t* data =
            plain->data() != nullptr
                ? SkarrowPickupBodies::DataOf(self, static_cast<int32_t>(plain->data()->type))
                : nullptr;
        point->Data = data;
        // Missing visuals are logged, but the spawn still goes through: the trigger is enabled and
        // the events are raised, so the pickup exists without being seen.
        if (data == nullptr || !SkarrowPickupBodies::Alive(data->VisualsPrefab))
            SkarrowRoute::LogError("PickupManager: a pickup without a visuals prefab", point);
        else
        {
            point->Visual = Skarrow_PickupManager_SpawnFromPool(
                VexelEngine_GameObject_get_transform_Wrapper(data->VisualsPrefab, nullptr), nullptr);
            if (SkarrowPickupBodies::Alive(point->Visual))
            {
                // The visual hangs from the point's VisualAnchor if there is a live one, otherwise
                // from the point itself.
                VexelEngine_Transform_t* anchor =
                    SkarrowPickupBodies::Alive(point->VisualAnchor)
                        ? VexelEngine_GameObject_get_transform_Wrapper(point->VisualAnchor, nullptr)
                        : SkarrowPickupBodies::TransformOf(point);
                VexelEngine_Transform_t* visual =
                    VexelEngine_GameObject_get_transform_Wrapper(point->Visual, nullptr);
                VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(visual, anchor, false,
                                                                                      nullptr);
                // A pooled instance may still carry an offset from its last use; zeroing it places
                // the visual exactly on its anchor.
                VexelEngine_Transform_set_localPosition(visual, Vector3f(0, 0, 0), nullptr);
                // A placeholder visual fills its empty container (script code: all is checked again).
                auto* placeholder =
                    reinterpret_cast<Skarrow_Placeholder_t*>(VexelEngine_Component_GetComponent_System_Type(
                        reinterpret_cast<VexelEngine_Component_t*>(visual),
                        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.Placeholder")))),
                        nullptr));
                if (SkarrowPickupBodies::Alive(placeholder))
                {
                    qorv::codegen::CallVirtual<void>(placeholder, Skarrow_Placeholder_EnsureInitialized_Slot);
                    Skarrow_PlaceholderContainer_t* container =
                        SkarrowPickupBodies::Alive(placeholder)
                            ? Skarrow_Placeholder_get_Container(placeholder, nullptr)
                            : nullptr;
                    // Only an empty container is filled. A visual that returns from the pool with
                    // its content still in place would otherwise receive a second set.
                    if (SkarrowPickupBodies::Alive(container) &&
                        !Skarrow_PlaceholderContainer_HasChildren(container, nullptr))
                        Skarrow_Placeholder_Fill(placeholder, nullptr);
                    if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId))
                        return;
                }
            }
            // The visual is read again from the point, since filling the placeholder ran script
            // code that may have replaced or destroyed it. The search comes after the fill so that
            // a spinner inside the new content is found too.
            if (VexelEngine_Transform_t* visual =
                    SkarrowPickupBodies::Alive(point->Visual)
                        ? VexelEngine_GameObject_get_transform_Wrapper(point->Visual, nullptr)
                        : nullptr)
            {
                point->Spinner = reinterpret_cast<Skarrow_PickupSpinner_t*>(
                    VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                        reinterpret_cast<VexelEngine_Component_t*>(visual),
                        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.PickupSpinner")))),
                        true, nullptr));
                // A destroyed spinner is stored as a plain null and not kept as a stale pointer.
                if (!SkarrowPickupBodies::Alive(point->Spinner))
                    point->Spinner = nullptr;
            }
        }
        // The collider is on only between Spawned and the following Collected or Despawned; Awake
        // and the resets keep it off the rest of the time.
        SkarrowPickupBodies::SetTrigger(point, true);
        if (SkarrowPickupBodies::Alive(point->TrackObject))
            Skarrow_TrackObject_EnableCascade(point->TrackObject, nullptr);
        // EnableCascade may run script code, so both objects are checked before the point's
        // handlers are read.
        if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId))
            return;
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(point->spawned), point);
        if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId))
            return;
        // A spawned jetpack offers its section's builder the place where the flight would end.
        // With the point at z 500 and a landing distance of 300, the offer is 800. Point listeners
        // have already run by now; the manager's listeners come after it.
        if (data != nullptr && data->Type == static_cast<int32_t>(pickuprules::Jetpack))
            if (Skarrow_RouteBuilder_t* builder = SkarrowPickupBodies::OfferBuilderOf(point))
            {
                Skarrow_RouteBuilder_OfferBest(
                    builder, SkarrowPickupBodies::ZOf(point) + SkarrowPickupBodies::JetpackFlightLength(),
                    reinterpret_cast<QorvObject*>(point), nullptr);
                if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId))
                    return;
            }
        // The first read avoids building arguments without a listener, and the second fetches the
        // handlers that are actually called.
        if (SkarrowEvents::Read(self->pickupSpawned) != nullptr)
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->pickupSpawned), sender,
                                               pickupArgs());
        // PickupPlaced comes last and is skipped without listeners, before a definition object is
        // created.
        if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId) ||
            SkarrowEvents::Read(self->pickupPlaced) == nullptr)
            return;
        auto* definition =
            qorv::codegen::New<Skarrow_PickupDefinition_t>(QORV_CLASS("Skarrow.PickupDefinition"));
        // Data is read again here and not taken from the local variable, because a handler may
        // have reset the point meanwhile. In that case the definition gets type 0.
        Skarrow_PickupDefinition_ctor(definition, point->Data != nullptr ? point->Data->Type : 0, nullptr);
        Skarrow_PickupManager_RaisePickupPlaced(self, definition, nullptr);
        return;
    }
    case pickuprules::PointEvent::Collected:
        // The collider goes off before any listener runs, so handlers see the pickup as no longer
        // touchable. The visual is not touched here; the Despawned case returns it to the pool.
        SkarrowPickupBodies::SetTrigger(point, false);
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(point->collected), point);
        if (SkarrowPickupBodies::Alive(point) && SkarrowPickupBodies::Still(self, managerId) &&
            SkarrowEvents::Read(self->pickupCollected) != nullptr)
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->pickupCollected), sender,
                                               pickupArgs());
        return;
    case pickuprules::PointEvent::Despawned:
        // Also needed for a pickup that leaves without being collected, as its collider is still
        // on at this point.
        SkarrowPickupBodies::SetTrigger(point, false);
        if (SkarrowPickupBodies::Alive(point->Visual))
            Skarrow_PickupManager_DespawnToPool(
                VexelEngine_GameObject_get_transform_Wrapper(point->Visual, nullptr), nullptr);
        // Both references go before the listeners run: the visual belongs to the pool again, and
        // the spinner was found inside it, so Update must not keep turning it.
        point->Visual = nullptr;
        point->Spinner = nullptr;
        // Takes back the offer made at the spawn by offering -1 for the same point. Data must
        // still hold the jetpack record here, which is why SetFixed and ResetState clear it only
        // after the rules have run.
        if (point->Data != nullptr && point->Data->Type == static_cast<int32_t>(pickuprules::Jetpack))
            if (Skarrow_RouteBuilder_t* builder = SkarrowPickupBodies::OfferBuilderOf(point))
                Skarrow_RouteBuilder_OfferBest(builder, -1.0f, reinterpret_cast<QorvObject*>(point), nullptr);
        if (!SkarrowPickupBodies::Alive(point) || !SkarrowPickupBodies::Still(self, managerId))
            return;
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(point->despawned), point);
        if (SkarrowPickupBodies::Alive(point) && SkarrowPickupBodies::Still(self, managerId) &&
            SkarrowEvents::Read(self->pickupDespawned) != nullptr)
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->pickupDespawned), sender,
                                               pickupArgs());
        return;
    case pickuprules::PointEvent::Unregistered:
        // RegisterPoint's counterpart: the point is still in the list here, and both sets of
        // listeners get it before it is removed.
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(point->unregistered), point);
        if (SkarrowPickupBodies::Alive(point) && SkarrowPickupBodies::Still(self, managerId))
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->spawnPointUnregistered), point);
        return;
    }
}

// --- PickupSpawnPoint --------------------------------------------------------------------------------

namespace SkarrowPickupBodies
{
// The manager the point registers with; null when none exists (never made here).
Manager* ManagerOf()
{
    // Asking for the instance could go through the singleton's creating path, so HasInstance is
    // tested first.
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(nullptr))
        return nullptr;
    Manager* manager = Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr);
    return Alive(manager) ? manager : nullptr;
}

// The manager holding the point; null when it is not registered.
Manager* OwnerOf(Point* point)
{
    // The point stores no link to its manager. Whether it is registered comes from the plain
    // point, and the manager is then taken from the singleton.
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(point);
    if (plain == nullptr || !plain->registered())
        return nullptr;
    return ManagerOf();
}
} // namespace SkarrowPickupBodies

extern "C" void Skarrow_PickupSpawnPoint_ctor(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    // Section is the value CacheSection falls back on when no RouteSection is found above the
    // point; -1 is its initial setting.
    NullCheck(self)->FixedType = static_cast<int32_t>(pickuprules::Pogo);
    self->Difficulty = 1;
    self->Height = 1;
    self->Section = -1;
}

extern "C" void Skarrow_PickupSpawnPoint_Awake(SkarrowPickupBodies::Point* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupSpawnPoint_Awake);
    NullCheck(self);
    auto typeOf = [](QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    };
    auto* trackObject = reinterpret_cast<Skarrow_TrackObject_t*>(
        VexelEngine_Component_GetComponent_System_Type(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                       typeOf(QORV_CLASS("Skarrow.TrackObject")), nullptr));
    // Destroyed or missing components are stored as null, which lets the code below use a plain
    // null test.
    self->TrackObject = SkarrowPickupBodies::Alive(trackObject) ? trackObject : nullptr;
    auto* trigger = reinterpret_cast<VexelEngine_Collider_t*>(
        VexelEngine_Component_GetComponent_System_Type(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                       typeOf(QORV_CLASS("VexelEngine.Collider")), nullptr));
    self->Trigger = SkarrowPickupBodies::Alive(trigger) ? trigger : nullptr;
    // The collider starts off, whatever the prefab says, and only the Spawned case in Relay turns
    // it on.
    SkarrowPickupBodies::SetTrigger(self, false);
    // The script point owns this plain twin through the integer handle. If one exists it is kept,
    // because a manager may hold a pointer to it. It shares the script object's instance id, which
    // FindPoint later searches for.
    if (SkarrowPickups::RulesOf(self) == nullptr)
    {
        auto* plain =
            new pickuprules::SpawnPoint(SkarrowPickupBodies::IdOf(self), SkarrowPickupBodies::ZOf(self),
                                        self->Kind, static_cast<uint32_t>(self->FixedType));
        plain->difficulty = static_cast<uint32_t>(self->Difficulty);
        plain->height = static_cast<uint32_t>(self->Height);
        plain->section = self->Section;
        self->rules = reinterpret_cast<intptr_t>(plain);
    }
    // Activation registers the point and deactivation unregisters it. Without a track object
    // nothing here registers the point, so it takes no part in spawning until someone calls
    // Register.
    if (self->TrackObject != nullptr)
    {
        Skarrow_TrackObject_add_Activated(
            self->TrackObject,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.PickupSpawnPoint::Register")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            self->TrackObject,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.PickupSpawnPoint::Unregister")),
            nullptr);
    }
    // Must follow the creation of the plain point, because ResetState returns at once without one.
    Skarrow_PickupSpawnPoint_ResetState(self, nullptr);
}

extern "C" void Skarrow_PickupSpawnPoint_OnDestroy(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    // Unregistering comes first: it raises the last events while the point can still be found, and
    // it makes the rules let go of the plain point so that it can be freed below.
    if (SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::OwnerOf(self))
        Skarrow_PickupManager_UnregisterSpawnPoint(manager, self, nullptr);
    // The handle is read again, as handlers have run in between. A plain point that still counts
    // as registered is kept, because rules somewhere hold a pointer to it and would be left with
    // freed memory.
    if (pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
        plain != nullptr && !plain->registered())
    {
        self->rules = 0;
        delete plain;
    }
}

// Runs once the point's object is unreachable: a manager that still held the plain point would hold
// the object too, so only the end of the runtime finalises a registered one, which stays.
extern "C" void Skarrow_PickupSpawnPoint_Finalize(SkarrowPickupBodies::Point* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupSpawnPoint_Finalize);
    if (self != nullptr)
    {
        // OnDestroy sets the handle to 0 when it frees the plain point, so this branch does work
        // only for a point that OnDestroy did not clean up, and nothing is freed twice.
        if (pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self); plain != nullptr && !plain->registered())
        {
            self->rules = 0;
            delete plain;
        }
    }
    // The base finaliser runs in every case, including when the plain point is left in place.
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" void Skarrow_PickupSpawnPoint_Update(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    // The spinner is turned from the point's Update and has no update of its own here. A spinner
    // that no spawned point refers to therefore stands still, even with Spinning set.
    if (SkarrowPickupBodies::Alive(self->Spinner) && self->Spinner->Spinning)
        Skarrow_PickupSpinner_Apply(self->Spinner, VexelEngine_Time_get_time_Wrapper(nullptr), nullptr);
}

// The same add and remove pair as for the manager, but with the point itself as the only argument.
// Relay raises these ahead of the manager's events of the same kind.
#define SKARROW_POINT_EVENT(Name, field)                                                                     \
    extern "C" void Skarrow_PickupSpawnPoint_add_##Name(                                                     \
        SkarrowPickupBodies::Point* self, SkarrowPickupBodies::PointAction* handler, const QorvMethod*)      \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_PickupSpawnPoint_remove_##Name(                                                  \
        SkarrowPickupBodies::Point* self, SkarrowPickupBodies::PointAction* handler, const QorvMethod*)      \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }
SKARROW_POINT_EVENT(Registered, registered)
SKARROW_POINT_EVENT(Unregistered, unregistered)
SKARROW_POINT_EVENT(Despawned, despawned)
SKARROW_POINT_EVENT(Collected, collected)
SKARROW_POINT_EVENT(Spawned, spawned)
#undef SKARROW_POINT_EVENT

extern "C" int32_t Skarrow_PickupSpawnPoint_get_State(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(NullCheck(self));
    // Without a plain point the state reads as 0, so the number alone does not show whether a
    // plain point exists.
    return plain != nullptr ? static_cast<int32_t>(plain->state()) : 0;
}

extern "C" bool Skarrow_PickupSpawnPoint_get_IgnoreDistanceChecks(SkarrowPickupBodies::Point* self,
                                                                  const QorvMethod*)
{
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(NullCheck(self));
    return plain != nullptr && plain->ignoreDistanceChecks();
}

extern "C" bool Skarrow_PickupSpawnPoint_IsSpawned(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    return Skarrow_PickupSpawnPoint_get_State(self, nullptr) ==
           static_cast<int32_t>(pickuprules::PointState::Spawned);
}

extern "C" float Skarrow_PickupSpawnPoint_get_Z(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    return SkarrowPickupBodies::ZOf(NullCheck(self));
}

extern "C" bool Skarrow_PickupSpawnPoint_CanSpawn(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::ManagerOf();
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
    // Registration is not required, just an existing manager, because its run view and minimum
    // distance are needed for the answer.
    if (manager == nullptr || plain == nullptr)
        return false;
    // The plain point holds the values of the last full pass, so the three that can change are
    // refreshed first. Otherwise a question between two passes would be answered for an old
    // position.
    plain->MoveTo(SkarrowPickupBodies::ZOf(self));
    plain->ignoreRideCheck = self->IgnoreRideCheck;
    plain->trackObjectActive = SkarrowPickupBodies::Alive(self->TrackObject) &&
                               Skarrow_TrackObject_get_IsActive(self->TrackObject, nullptr);
    return plain->CanSpawn(SkarrowPickupBodies::RunViewOf(manager), manager->MinDistanceFromStart);
}

extern "C" void Skarrow_PickupSpawnPoint_MarkPassed(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(NullCheck(self));
    // A refusal is logged only for an unregistered point. For a registered one it passes silently,
    // and so does a point without a plain twin.
    if (plain != nullptr && !plain->MarkPassed() && !plain->registered())
        SkarrowRoute::LogError("PickupSpawnPoint: marked passed in state " +
                                   std::to_string(static_cast<int32_t>(plain->state())),
                               self);
}

extern "C" void Skarrow_PickupSpawnPoint_Collect(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::OwnerOf(self);
    SkarrowPickupBodies::ManagerState* state =
        manager != nullptr ? SkarrowPickupBodies::StateOf(manager) : nullptr;
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
    // Only a registered point can be collected, since OwnerOf gives no manager for any other. The
    // trigger and the events are then handled by Relay when the rules report the collection.
    if (state == nullptr || plain == nullptr)
        return;
    // Listeners of the collected event may destroy the manager; this keeps its rules in memory
    // until the call below has returned.
    SkarrowPickupBodies::Busy busy(state);
    state->rules.Collect(*plain);
}

extern "C" void Skarrow_PickupSpawnPoint_SetFixed(SkarrowPickupBodies::Point* self, int32_t type,
                                                  bool ignoreDistanceChecks, bool ignoreRideCheck,
                                                  const QorvMethod*)
{
    NullCheck(self);
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
    if (plain == nullptr)
        return;
    SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::OwnerOf(self);
    SkarrowPickupBodies::ManagerState* state =
        manager != nullptr ? SkarrowPickupBodies::StateOf(manager) : nullptr;
    // Noted before the rules run, because their events can reach script code that destroys this
    // point.
    const int32_t id = SkarrowPickupBodies::IdOf(self);
    {
        SkarrowPickupBodies::Busy busy(state);
        plain->SetFixed(static_cast<uint32_t>(type), ignoreDistanceChecks, ignoreRideCheck);
    }
    if (!SkarrowPickupBodies::Still(self, id))
        return;
    // The script fields are written after the rules have run. A Despawned event raised on the way
    // still needs the old Data to withdraw a jetpack offer and to tell listeners what disappeared.
    self->Kind = 1;
    self->FixedType = type;
    self->IgnoreRideCheck = ignoreRideCheck;
    self->Data = nullptr;
    // Comes last, so that anything which reacts to the activation already sees the new fixed type.
    if (SkarrowPickupBodies::Alive(self->TrackObject))
        Skarrow_TrackObject_Activate(self->TrackObject, nullptr);
}

extern "C" void Skarrow_PickupSpawnPoint_ResetState(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
    if (plain == nullptr)
        return;
    const int32_t id = SkarrowPickupBodies::IdOf(self);
    SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::OwnerOf(self);
    // For a registered point the reset goes through the rules, and what it causes reaches the
    // visuals and listeners through Relay.
    if (SkarrowPickupBodies::ManagerState* state =
            manager != nullptr ? SkarrowPickupBodies::StateOf(manager) : nullptr)
    {
        SkarrowPickupBodies::Busy busy(state);
        state->rules.ResetPoint(*plain);
    }
    else
    {
        // An unregistered point gets no events, so the steps of the Despawned case are done by
        // hand: the visual goes back to the pool, both references are cleared and the collider is
        // switched off. A change to one place is probably needed in the other.
        if (SkarrowPickupBodies::Alive(self->Visual))
            Skarrow_PickupManager_DespawnToPool(
                VexelEngine_GameObject_get_transform_Wrapper(self->Visual, nullptr), nullptr);
        self->Visual = nullptr;
        self->Spinner = nullptr;
        SkarrowPickupBodies::SetTrigger(self, false);
        plain->ResetState();
    }
    if (!SkarrowPickupBodies::Still(self, id))
        return;
    // The plain point's ride-check flag is copied back, because the reset may have changed it and
    // the next RefreshPoints would otherwise write the old script value over it.
    self->IgnoreRideCheck = plain->ignoreRideCheck;
    self->Data = nullptr;
}

extern "C" void Skarrow_PickupSpawnPoint_ReleaseVisuals(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::OwnerOf(self);
    SkarrowPickupBodies::ManagerState* state =
        manager != nullptr ? SkarrowPickupBodies::StateOf(manager) : nullptr;
    pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self);
    // Works only for a registered point; the visuals of any other are released by ResetState.
    if (state == nullptr || plain == nullptr)
        return;
    SkarrowPickupBodies::Busy busy(state);
    state->rules.ReleaseVisuals(*plain);
}

// The track object's activation: back to Ready, then registered with a manager that exists.
extern "C" void Skarrow_PickupSpawnPoint_Register(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t id = SkarrowPickupBodies::IdOf(self);
    // The reset comes first, so that remains of the last activation are gone before the point is
    // offered to the rules again. It can run handlers, hence the check that follows.
    Skarrow_PickupSpawnPoint_ResetState(self, nullptr);
    if (!SkarrowPickupBodies::Still(self, id))
        return;
    // The section is looked up before registration, so the rules already have the right section
    // when they receive the point. It is done on each activation, so a point that has moved under
    // another section is updated.
    Skarrow_PickupSpawnPoint_CacheSection(self, nullptr);
    if (SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::ManagerOf())
        Skarrow_PickupManager_RegisterSpawnPoint(manager, self, nullptr);
}

extern "C" void Skarrow_PickupSpawnPoint_CacheSection(SkarrowPickupBodies::Point* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupSpawnPoint_CacheSection);
    NullCheck(self);
    auto* section =
        reinterpret_cast<Skarrow_RouteSection_t*>(VexelEngine_Component_GetComponentInParent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("Skarrow.RouteSection")))),
            nullptr));
    self->RouteSection = SkarrowPickupBodies::Alive(section) ? section : nullptr;
    // The plain section is the instance id of the live RouteSection, or else the Section field.
    // With a section of id 4120 above it the point gets 4120, the same key under which
    // RefreshJetpackBlocks files that section's spans.
    if (pickuprules::SpawnPoint* plain = SkarrowPickups::RulesOf(self))
        plain->section =
            self->RouteSection != nullptr ? SkarrowPickupBodies::IdOf(self->RouteSection) : self->Section;
}

extern "C" void Skarrow_PickupSpawnPoint_Unregister(SkarrowPickupBodies::Point* self, const QorvMethod*)
{
    NullCheck(self);
    // Uses the existing manager and does not create one; without a manager there is nothing to
    // leave.
    if (SkarrowPickupBodies::Manager* manager = SkarrowPickupBodies::ManagerOf())
        Skarrow_PickupManager_UnregisterSpawnPoint(manager, self, nullptr);
}

// --- PickupSpinner -----------------------------------------------------------------------------------

extern "C" void Skarrow_PickupSpinner_ctor(Skarrow_PickupSpinner_t* self, const QorvMethod*)
{
    // Spinning starts as true here, but Awake sets it to false, so a spinner whose Awake has run
    // waits for StartSpinning.
    NullCheck(self)->Speed = 180.0f;
    self->PhaseFactor = 0.9f;
    self->Angles = Vector3f(0, 1, 0);
    self->Spinning = true;
}

extern "C" void Skarrow_PickupSpinner_Awake(Skarrow_PickupSpinner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupSpinner_Awake);
    NullCheck(self);
    auto* trackObject =
        reinterpret_cast<Skarrow_TrackObject_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("Skarrow.TrackObject")))),
            nullptr));
    // Only a TrackObject on the spinner's own object is connected. Without one, StartSpinning has
    // to be called from elsewhere before the spinner turns.
    if (SkarrowPickupBodies::Alive(trackObject))
    {
        Skarrow_TrackObject_add_Activated(
            trackObject,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.PickupSpinner::StartSpinning")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            trackObject,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.PickupSpinner::StopSpinning")),
            nullptr);
    }
    self->Spinning = false;
}

extern "C" void Skarrow_PickupSpinner_StartSpinning(Skarrow_PickupSpinner_t* self, const QorvMethod*)
{
    // The z is taken once, at activation, and stays the phase until the next start, so moving the
    // object meanwhile causes no jump in its angle.
    NullCheck(self)->PhaseZ = SkarrowPickupBodies::ZOf(self);
    self->Spinning = true;
}

extern "C" void Skarrow_PickupSpinner_StopSpinning(Skarrow_PickupSpinner_t* self, const QorvMethod*)
{
    NullCheck(self)->Spinning = false;
}

extern "C" void Skarrow_PickupSpinner_Apply(Skarrow_PickupSpinner_t* self, float time, const QorvMethod*)
{
    NullCheck(self);
    // The angle is computed from absolute time and not added up per frame, so skipped frames cause
    // no drift. With Speed 180, PhaseFactor 0.9, PhaseZ 100 and time 2 it is 360 + 90 = 450.
    // Pickups 10 units apart stay 9 degrees apart, which gives a row of them a wave. Only y is
    // overwritten; x and z keep their set values.
    self->Angles.y = self->Speed * time + self->PhaseFactor * self->PhaseZ;
    if (SkarrowPickupBodies::Alive(self->Target))
        VexelEngine_Transform_set_localEulerAngles(self->Target, self->Angles, nullptr);
}
