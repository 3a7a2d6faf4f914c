// Skarrow.BuildDirective, EnvironmentEntry, LoopingRouteBuilder, RouteDataAsset,
// TransientRouteObject, RouteStateMarker and RouteEventRecord (RouteRecords.decl).
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BuildDirective.h"
#include "Skarrow/EnvironmentEntry.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LoopingRouteBuilder.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteDataAsset.h"
#include "Skarrow/RouteEventRecord.h"
#include "Skarrow/RouteStateMarker.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/TransientRouteObject.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/RouteRecords.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The grid the environment plan's lengths keep to, in units.
constexpr int32_t kSegmentUnits = 180;
// Twelve segments of 180, so the default is already a multiple of kSegmentUnits and Validate
// leaves it unchanged. A default between two multiples would be cut down the first time an entry
// is validated.
constexpr int32_t kEntryLength = 2160;
// How long a transient route object lives, in seconds.
constexpr float kTransientLifetime = 0.1f;
} // namespace

// --- BuildDirective ----------------------------------------------------------------------------------

extern "C" void Skarrow_BuildDirective_ctor(Skarrow_BuildDirective_t* self, int32_t position,
                                            int32_t buildMode, int32_t activationMode, bool isExact,
                                            Skarrow_SectionChunkSet_t* section, const QorvMethod*)
{
    self->Position = position;
    self->BuildMode = buildMode;
    self->ActivationMode = activationMode;
    self->IsExact = isExact;
    self->Section = section;
}

// Goes through Alive, the same test ToString uses, so the two agree on whether the directive has a
// section.
extern "C" bool Skarrow_BuildDirective_get_HasSection(Skarrow_BuildDirective_t* self, const QorvMethod*)
{
    return SkarrowRoute::Alive(self->Section);
}

// The section's name is looked up only after the Alive test passes. An exact directive at 360 with
// build mode 1, activation mode 2 and no section gives "Directive at 360 (exact), build 1,
// activate 2, section none".
extern "C" QorvString* Skarrow_BuildDirective_ToString(Skarrow_BuildDirective_t* self, const QorvMethod*)
{
    const std::string text =
        "Directive at " + std::to_string(self->Position) + (self->IsExact ? " (exact)" : " (free)") +
        ", build " + std::to_string(self->BuildMode) + ", activate " + std::to_string(self->ActivationMode) +
        ", section " + (SkarrowRoute::Alive(self->Section) ? SkarrowRoute::NameOf(self->Section) : "none");
    return qorv::codegen::NewString(text.c_str());
}

// --- EnvironmentEntry --------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentEntry_ctor(Skarrow_EnvironmentEntry_t* self, const QorvMethod*)
{
    NullCheck(self)->Kind = Skarrow_EnvironmentKind_t{};
    self->Length = kEntryLength;
}

// Repairs the entry in place and reports nothing back. Length ends as a multiple of kSegmentUnits,
// so validating again does not shorten it further.
extern "C" void Skarrow_EnvironmentEntry_Validate(Skarrow_EnvironmentEntry_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The base-type test decides first: a kind that fails it becomes None without being asked
    // whether it is valid, and a base type is normalised only when IsValid rejects it.
    if (Skarrow_EnvironmentKind_get_IsBaseType(&self->Kind, nullptr))
    {
        if (!Skarrow_EnvironmentKind_IsValid(self->Kind, nullptr))
            self->Kind = Skarrow_EnvironmentKind_get_Normalized(&self->Kind, nullptr);
    }
    else
        self->Kind = Skarrow_EnvironmentKind_get_None(nullptr);
    // Integer division drops the remainder, so the length rounds toward zero: 2000 / 180 is 11,
    // which gives 1980. A length shorter than one segment, such as 100, becomes 0.
    self->Length = self->Length / kSegmentUnits * kSegmentUnits;
}

// --- LoopingRouteBuilder -----------------------------------------------------------------------------

extern "C" void Skarrow_LoopingRouteBuilder_ctor(Skarrow_LoopingRouteBuilder_t* self, const QorvMethod*)
{
    // The base constructor runs first, so this class's own field is set on a base that is already
    // built.
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(self), nullptr);
    self->nextIndex = 0;
}

// The position ChooseNextSection will try on its next call. It is only a preview: if the list has
// become shorter by then, the choice restarts at 0.
extern "C" int32_t Skarrow_LoopingRouteBuilder_get_NextIndex(Skarrow_LoopingRouteBuilder_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->nextIndex;
}

// The entries in list order; with no middle entries there is nothing to choose (null, which the
// builder logs when it spawns).
extern "C" Skarrow_SectionChunkSet_t*
Skarrow_LoopingRouteBuilder_ChooseNextSection(Skarrow_LoopingRouteBuilder_t* self, const QorvMethod*)
{
    NullCheck(self);
    auto* entries = self->middleSections;
    const int32_t count = SkarrowRoute::Count(entries);
    if (count == 0)
        return nullptr;
    // Checked before the read because the list is fetched anew on each call and may have shrunk
    // since the last one. With index 4 and three entries left, the choice restarts at entry 0.
    if (self->nextIndex >= count || self->nextIndex < 0)
        self->nextIndex = 0;
    Skarrow_SectionEntry_t* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(entries, self->nextIndex);
    // Moves on before the entry is examined, so a null entry yields null for one call and the next
    // call goes on with its successor. With three entries the indexes used are 0, 1, 2, 0.
    ++self->nextIndex;
    // Wraps right away instead of on the next call, so get_NextIndex reports 0 after the last
    // entry and not the count.
    if (self->nextIndex >= count)
        self->nextIndex = 0;
    return entry != nullptr ? entry->prefab : nullptr;
}

// Ignores both arguments. The order comes from the index alone, and this check turns no section
// away.
extern "C" bool Skarrow_LoopingRouteBuilder_CanUseSection(Skarrow_LoopingRouteBuilder_t*,
                                                          Skarrow_SectionChunkSet_t*, const QorvMethod*)
{
    return true;
}

// --- RouteDataAsset, TransientRouteObject ------------------------------------------------------------

extern "C" void Skarrow_RouteDataAsset_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteDataAsset_cctor);
    auto* statics =
        static_cast<Skarrow_RouteDataAsset_StaticFields*>(QORV_CLASS("Skarrow.RouteDataAsset")->staticFields);
    // Both texts sit in the class's static fields, so they belong to the class and not to a single
    // asset.
    statics->Title = qorv::codegen::NewString("Route data");
    statics->Description = qorv::codegen::NewString("Data of the route builders");
}

// Spawn reads PrefabPath from this static field, so the initialiser has to run before the first
// Spawn. The path set here also appears in Spawn's error message.
extern "C" void Skarrow_TransientRouteObject_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TransientRouteObject_cctor);
    static_cast<Skarrow_TransientRouteObject_StaticFields*>(
        QORV_CLASS("Skarrow.TransientRouteObject")->staticFields)
        ->PrefabPath = qorv::codegen::NewString("Prefabs/Track/TransientRouteObject");
}

// Returns the component on the new copy, or null when the prefab or the copy is not available. The
// copy is destroyed after kTransientLifetime, so a caller must not keep the pointer beyond that.
extern "C" Skarrow_TransientRouteObject_t* Skarrow_TransientRouteObject_Spawn(Vector3f position,
                                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TransientRouteObject_Spawn);
    QorvString* path =
        Skarrow_TransientRouteObject_Statics(QORV_CLASS("Skarrow.TransientRouteObject"))->PrefabPath;
    VexelEngine_Object_t* prefab = VexelEngine_Resources_Load_String(path, nullptr);
    auto* prefabObject =
        qorv::codegen::IsInst<VexelEngine_GameObject_t>(prefab, QORV_CLASS("VexelEngine.GameObject"));
    // IsInst turns an object of another type into null, so a missing asset and an asset that is
    // not a game object both end here, with the path in the log.
    if (!SkarrowRoute::Alive(prefabObject))
    {
        SkarrowRoute::LogError("TransientRouteObject: no game object at \"" + SkarrowRoute::Utf8(path) +
                               "\"");
        return nullptr;
    }
    auto* instance = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(prefabObject), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    // A failed copy ends with null and no message; the error above covers only the load.
    if (!SkarrowRoute::Alive(instance))
        return nullptr;
    VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(instance, nullptr),
                                       position, nullptr);
    // Scheduled before the component lookup, so the copy goes away even when the lookup finds
    // nothing. The delay leaves the caller a short time in which the returned component can be
    // used.
    VexelEngine_Object_Destroy_VexelEngine_Object_Single_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(instance), kTransientLifetime, nullptr);
    // The lookup asks for this class's own type, which is what makes the cast of the result valid.
    return reinterpret_cast<Skarrow_TransientRouteObject_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            instance,
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("Skarrow.TransientRouteObject")))),
            nullptr));
}

// --- RouteStateMarker --------------------------------------------------------------------------------

extern "C" void Skarrow_RouteStateMarker_Setup(Skarrow_RouteStateMarker_t* self, QorvObject* a, QorvObject* b,
                                               const QorvMethod*)
{
    // Sets Done and Active whatever they were before, so one marker can be set up again for a new
    // pair of values. Both pointers are stored unchecked and may be null.
    NullCheck(self)->ValueA = a;
    self->ValueB = b;
    self->Done = false;
    self->Active = true;
}

// Clears Active alone. The two values and Done stay readable, and a later Setup or set_IsActive
// makes the marker active again.
extern "C" void Skarrow_RouteStateMarker_Deactivate(Skarrow_RouteStateMarker_t* self, const QorvMethod*)
{
    NullCheck(self)->Active = false;
}

extern "C" bool Skarrow_RouteStateMarker_get_IsDone(Skarrow_RouteStateMarker_t* self, const QorvMethod*)
{
    return NullCheck(self)->Done;
}

// Independent of Active: marking as done does not deactivate the marker, and no hook is called.
extern "C" void Skarrow_RouteStateMarker_set_IsDone(Skarrow_RouteStateMarker_t* self, bool value,
                                                    const QorvMethod*)
{
    NullCheck(self)->Done = value;
}

extern "C" bool Skarrow_RouteStateMarker_get_IsActive(Skarrow_RouteStateMarker_t* self, const QorvMethod*)
{
    return NullCheck(self)->Active;
}

extern "C" void Skarrow_RouteStateMarker_set_IsActive(Skarrow_RouteStateMarker_t* self, bool value,
                                                      const QorvMethod*)
{
    NullCheck(self)->Active = value;
}

// This hook and the two after it are empty: they leave Done, Active and the stored values as they
// are.
extern "C" void Skarrow_RouteStateMarker_OnMarked(Skarrow_RouteStateMarker_t*, QorvObject*, const QorvMethod*)
{
}

extern "C" void Skarrow_RouteStateMarker_OnCleared(Skarrow_RouteStateMarker_t*, const QorvMethod*) {}

extern "C" void Skarrow_RouteStateMarker_OnReset(Skarrow_RouteStateMarker_t*, const QorvMethod*) {}

// --- RouteEventRecord --------------------------------------------------------------------------------

extern "C" void Skarrow_RouteEventRecord_ctor(Skarrow_RouteEventRecord_t* self, int32_t code, int32_t value,
                                              const QorvMethod*)
{
    NullCheck(self)->text = qorv::codegen::NewString("");
    self->code = code;
    self->value = value;
    // Counts from the level load, so it starts over with each level and the times of records from
    // different levels cannot be compared. It is read before the text is built because the text
    // prints it.
    self->time = VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr);
    char time[32];
    // snprintf never writes past the 32 bytes and terminates the result, so an overlong number is
    // cut short instead of overrunning the buffer.
    std::snprintf(time, sizeof(time), "%.2f", double(self->time));
    // Formatted once, here. Code 7 at 12.5 seconds gives "7 at 12.50"; value is left out of the
    // text.
    self->text = qorv::codegen::NewString((std::to_string(code) + " at " + time).c_str());
}

extern "C" float Skarrow_RouteEventRecord_get_Time(Skarrow_RouteEventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->time;
}

extern "C" int32_t Skarrow_RouteEventRecord_get_Code(Skarrow_RouteEventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->code;
}

// The text does not contain this number, so a reader who needs it must ask for it separately.
extern "C" int32_t Skarrow_RouteEventRecord_get_Value(Skarrow_RouteEventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->value;
}

extern "C" QorvString* Skarrow_RouteEventRecord_get_Text(Skarrow_RouteEventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->text;
}

// Returns the same string object as get_Text, so calling it formats nothing.
extern "C" QorvString* Skarrow_RouteEventRecord_Describe(Skarrow_RouteEventRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->text;
}

// Belongs to the class and not to one record. The constructor leaves it alone, so creating records
// does not change the count.
extern "C" int32_t Skarrow_RouteEventRecord_get_CounterA(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteEventRecord_get_CounterA);
    return Skarrow_RouteEventRecord_Statics(QORV_CLASS("Skarrow.RouteEventRecord"))->counterA;
}

// Overwrites the counter. Adding to it takes a get and then a set, two separate steps that are not
// atomic together.
extern "C" void Skarrow_RouteEventRecord_set_CounterA(int32_t value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteEventRecord_set_CounterA);
    Skarrow_RouteEventRecord_Statics(QORV_CLASS("Skarrow.RouteEventRecord"))->counterA = value;
}

extern "C" int32_t Skarrow_RouteEventRecord_get_CounterB(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteEventRecord_get_CounterB);
    return Skarrow_RouteEventRecord_Statics(QORV_CLASS("Skarrow.RouteEventRecord"))->counterB;
}

// Independent of CounterA: setting one leaves the other as it was.
extern "C" void Skarrow_RouteEventRecord_set_CounterB(int32_t value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteEventRecord_set_CounterB);
    Skarrow_RouteEventRecord_Statics(QORV_CLASS("Skarrow.RouteEventRecord"))->counterB = value;
}
