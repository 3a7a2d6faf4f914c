// The track tests' handlers and test classes (TrackRouteHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CurrentSectionChangedEventArgs.h"
#include "Skarrow/CurrentSectionChangedHandler.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkChangedHandler.h"
#include "Skarrow/ChunkSpawnedHandler.h"
#include "SkarrowTests/TrackRouteChunkWatcher.h"
#include "Skarrow/RouteEventHandler.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/TrackObject.h"
#include "SkarrowTests/RoutePartTests.h"
#include "Skarrow/GenericInstances.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "SkarrowTests/TrackRouteEndingSection.h"
#include "SkarrowTests/TrackRouteHandlers.h"
#include "SkarrowTests/TrackRouteRangeBuilder.h"
#include "SkarrowTests/TrackRouteObstacle.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "mscorlib/EventArgs.h"
#include "SkarrowTests/TrackRouteHandlers.usages.h"

namespace
{
// Gives the text the handlers below put in the record. The parameter is a void pointer so that
// differently typed fields can be passed without a cast, but it must point to an engine object or
// be null.
std::string TrackRouteObjectName(void* component)
{
    // Tested before the name is read, so a destroyed object shows up as "null" instead of being
    // asked for its name.
    if (IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(component)))
        return "null";
    return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(
        VexelEngine_Object_get_name_Wrapper(static_cast<VexelEngine_Object_t*>(component), nullptr)));
}
} // namespace

// Records both ends of the change. With no previous section and a current one named Hill the entry
// is "changed null -> Hill;". The sender is ignored, while args must not be null.
extern "C" void SkarrowTests_TrackRouteHandlers_OnCurrentSectionChanged(
    QorvObject*, Skarrow_CurrentSectionChangedEventArgs_t* args, const QorvMethod*)
{
    qorv::codegen::NullCheck(args);
    SkarrowTestRecord::Calls() += "changed " + TrackRouteObjectName(args->Previous) + " -> " +
                                  TrackRouteObjectName(args->Current) + ";";
}

extern "C" Skarrow_CurrentSectionChangedHandler_t*
SkarrowTests_TrackRouteHandlers_CurrentSectionChangedRecorder(const QorvMethod*)
{
    // The prologue names the function it stands in and runs ahead of the QORV_CLASS and
    // QORV_METHOD uses; a copied factory needs its own name here.
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackRouteHandlers_CurrentSectionChangedRecorder);
    auto* made = qorv::codegen::New<Skarrow_CurrentSectionChangedHandler_t>(
        QORV_CLASS("Skarrow.CurrentSectionChangedHandler"));
    // The handler is static, so the delegate gets a null target. The method entry travels as an
    // integer because the constructor takes it in that form.
    Skarrow_CurrentSectionChangedHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackRouteHandlers::OnCurrentSectionChanged")),
        nullptr);
    return made;
}

// Ignores sender and arguments: the entry shows that the event was raised and where it falls among
// the others.
extern "C" void SkarrowTests_TrackRouteHandlers_OnEnded(QorvObject*, System_EventArgs_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "ended;";
}

// Wraps OnEnded, which only records. DestroyingRecorder below makes the same delegate type around
// a handler that also destroys the sender.
extern "C" Skarrow_RouteEventHandler_t* SkarrowTests_TrackRouteHandlers_EndedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackRouteHandlers_EndedRecorder);
    auto* made = qorv::codegen::New<Skarrow_RouteEventHandler_t>(QORV_CLASS("Skarrow.RouteEventHandler"));
    Skarrow_RouteEventHandler_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackRouteHandlers::OnEnded")),
        nullptr);
    return made;
}

// Destroys the object that raised the event while the event is still being raised, so whatever the
// raiser does next runs against a destroyed sender.
extern "C" void SkarrowTests_TrackRouteHandlers_DestroySender(QorvObject* sender, System_EventArgs_t*,
                                                              const QorvMethod*)
{
    // Recorded ahead of the test below, so a call with a null or already destroyed sender still
    // leaves an entry.
    SkarrowTestRecord::Calls() += "destroying;";
    if (IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(sender)))
        return;
    // The sender is a component; the game object that owns it is what gets destroyed, and the
    // other components on that object go with it.
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(sender), nullptr)),
        nullptr);
}

// A test that subscribes this delegate must expect its sender to be gone after the event.
extern "C" Skarrow_RouteEventHandler_t* SkarrowTests_TrackRouteHandlers_DestroyingRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackRouteHandlers_DestroyingRecorder);
    auto* made = qorv::codegen::New<Skarrow_RouteEventHandler_t>(QORV_CLASS("Skarrow.RouteEventHandler"));
    Skarrow_RouteEventHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackRouteHandlers::DestroySender")), nullptr);
    return made;
}

extern "C" void SkarrowTests_TrackRouteChunkWatcher_ctor(SkarrowTests_TrackRouteChunkWatcher_t*, const QorvMethod*)
{
}

// Records the watched chunk's name and, when destroyOnChanged is set, destroys the chunk's game
// object during the notification. With a chunk named A, the first call records "changed A;" and
// destroys it, and a second call records "changed null;".
extern "C" void SkarrowTests_TrackRouteChunkWatcher_OnChanged(SkarrowTests_TrackRouteChunkWatcher_t* self,
                                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The name has to be read before the destruction below, or the entry would say "null" for the
    // chunk that changed.
    SkarrowTestRecord::Calls() += "changed " + TrackRouteObjectName(self->chunk) + ";";
    // Covers a watcher without a chunk as well as repeated notifications after the chunk is gone.
    if (self->destroyOnChanged && !IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(self->chunk)))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(self->chunk), nullptr)),
            nullptr);
}

// The event passes no arguments, so the watcher is bound as the target and supplies the chunk and
// the flag through self.
extern "C" Skarrow_ChunkChangedHandler_t* SkarrowTests_TrackRouteChunkWatcher_Handler(
    SkarrowTests_TrackRouteChunkWatcher_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackRouteChunkWatcher_Handler);
    auto* made = qorv::codegen::New<Skarrow_ChunkChangedHandler_t>(QORV_CLASS("Skarrow.ChunkChangedHandler"));
    Skarrow_ChunkChangedHandler_ctor(
        made, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackRouteChunkWatcher::OnChanged")), nullptr);
    return made;
}

// Leaves a mark that the section's end hook ran. It does nothing else and calls no base
// implementation.
extern "C" void SkarrowTests_TrackRouteEndingSection_OnEnd(SkarrowTests_TrackRouteEndingSection_t*,
                                                           const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "end;";
}

// A fixed answer that depends on no state, so each instance of this builder reports itself as a
// range builder.
extern "C" bool SkarrowTests_TrackRouteRangeBuilder_get_IsRangeBuilder(SkarrowTests_TrackRouteRangeBuilder_t*,
                                                                       const QorvMethod*)
{
    return true;
}

// Destroys a chunk from inside the notification that announces it. Of the two chunks passed, the
// first is ignored and the one named instance is destroyed; it must be a live component, because
// its game object is fetched from it directly.
extern "C" void SkarrowTests_TrackRouteHandlers_DestroyChunk(Skarrow_RouteSection_t*, Skarrow_Chunk_t*,
                                                             Skarrow_Chunk_t* instance, Vector3f,
                                                             const QorvMethod*)
{
    // The entry carries no name, so several chunks are told apart by the number of entries alone.
    SkarrowTestRecord::Calls() += "chunk;";
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(instance), nullptr)),
        nullptr);
}

// Binds DestroyChunk with no target; each spawn announced to this delegate ends with the spawned
// instance destroyed.
extern "C" Skarrow_ChunkSpawnedHandler_t* SkarrowTests_TrackRouteHandlers_ChunkDestroyer(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackRouteHandlers_ChunkDestroyer);
    auto* made = qorv::codegen::New<Skarrow_ChunkSpawnedHandler_t>(QORV_CLASS("Skarrow.ChunkSpawnedHandler"));
    Skarrow_ChunkSpawnedHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackRouteHandlers::DestroyChunk")), nullptr);
    return made;
}

// Records that the obstacle was hidden and then destroys chunkToDestroy if one is set and still
// live, which removes an object while the hiding is under way. With the field left null the method
// only records.
extern "C" void SkarrowTests_TrackRouteObstacle_OnHiddenByChunk(SkarrowTests_TrackRouteObstacle_t* self,
                                                                const QorvMethod*)
{
    // Uses the obstacle's own name, not the chunk's, so entries from several obstacles can be told
    // apart.
    SkarrowTestRecord::Calls() += "hidden " + TrackRouteObjectName(self) + ";";
    if (!IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(self->chunkToDestroy)))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(self->chunkToDestroy), nullptr);
}

// Counterpart of the hidden entry: an obstacle named Rock that is hidden and later restored leaves
// "hidden Rock;" and then "restored Rock;".
extern "C" void SkarrowTests_TrackRouteObstacle_OnRestoredByChunk(SkarrowTests_TrackRouteObstacle_t* self,
                                                                  const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "restored " + TrackRouteObjectName(self) + ";";
}

// --- The route section's typed lookups --------------------------------------------------------------

namespace
{
// Turns a runtime class into the managed type object that the route section's lookups by type
// take, going from class to type and from type to its reflection object.
System_Type_t* RoutePartType(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Reads the name from the part's game object. Unlike TrackRouteObjectName it makes no liveness
// test, so callers must pass a live part and read the name before destroying it.
std::string RoutePartName(VexelEngine_Component_t* part)
{
    QorvString* name = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(part, nullptr)), nullptr);
    std::string text;
    // The null test sits in the loop condition, so a null name gives empty text. Each UTF-16 unit
    // is narrowed to one char, which keeps ASCII names intact.
    for (int32_t i = 0; name != nullptr && i < name->length; ++i)
        text += char(name->chars[i]);
    return text;
}
} // namespace

extern "C" Skarrow_SectionRouteBuilder_t*
Skarrow_RouteSection_GetPartOfType__Skarrow_SectionRouteBuilder(Skarrow_RouteSection_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_GetPartOfType__Skarrow_SectionRouteBuilder);
    // The typed form only supplies the class and forwards to the lookup by type. The cast checks
    // nothing, so the class named here and the returned pointer type have to agree.
    return reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(
        Skarrow_RouteSection_GetPartOfType_System_Type(self, RoutePartType(QORV_CLASS("Skarrow.SectionRouteBuilder")), nullptr));
}

// Same forwarding for track objects; which part is chosen is decided wholly by the lookup by type.
extern "C" Skarrow_TrackObject_t* Skarrow_RouteSection_GetPartOfType__Skarrow_TrackObject(Skarrow_RouteSection_t* self,
                                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_GetPartOfType__Skarrow_TrackObject);
    return reinterpret_cast<Skarrow_TrackObject_t*>(
        Skarrow_RouteSection_GetPartOfType_System_Type(self, RoutePartType(QORV_CLASS("Skarrow.TrackObject")), nullptr));
}

// Asks the by-type test directly instead of fetching the part and comparing it with null.
extern "C" bool Skarrow_RouteSection_HasPartOfType__Skarrow_SectionRouteBuilder(Skarrow_RouteSection_t* self,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_HasPartOfType__Skarrow_SectionRouteBuilder);
    return Skarrow_RouteSection_HasPartOfType_System_Type(self, RoutePartType(QORV_CLASS("Skarrow.SectionRouteBuilder")), nullptr);
}

extern "C" bool Skarrow_RouteSection_HasPartOfType__Skarrow_TrackObject(Skarrow_RouteSection_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_HasPartOfType__Skarrow_TrackObject);
    return Skarrow_RouteSection_HasPartOfType_System_Type(self, RoutePartType(QORV_CLASS("Skarrow.TrackObject")), nullptr);
}

// A predicate that also records each part it is asked about, so the record shows which parts a
// search tried, in what order and where it stopped.
extern "C" bool SkarrowTests_RoutePartTests_NamedWanted(VexelEngine_Component_t* part, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "tested " + RoutePartName(part) + ";";
    // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
    // prefix test: "WantedLeft" passes, "NotWanted" does not.
    return RoutePartName(part).rfind("Wanted", 0) == 0;
}

// The predicate is static, so the Func has a null target and can be handed to any search that
// takes a component test.
extern "C" System_Func_2_VexelEngine_Component_Boolean_t* SkarrowTests_RoutePartTests_WantedTest(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RoutePartTests_WantedTest);
    auto* made = qorv::codegen::New<System_Func_2_VexelEngine_Component_Boolean_t>(
        QORV_CLASS("System.Func<VexelEngine.Component,System.Boolean>"));
    System_Func_2_ctor_VexelEngine_Component_Boolean(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RoutePartTests::NamedWanted")), nullptr);
    return made;
}

// A predicate that destroys the part it is asked about, so the search that calls it has to cope
// with parts vanishing between its steps.
extern "C" bool SkarrowTests_RoutePartTests_DestroyPart(VexelEngine_Component_t* part, const QorvMethod*)
{
    // The name must be taken first; after the next statement the part and its game object are
    // destroyed.
    SkarrowTestRecord::Calls() += "destroyed " + RoutePartName(part) + ";";
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(part, nullptr)), nullptr);
    // Refuses the part, so the search does not get a destroyed component as its match from this
    // test.
    return false;
}

// Same delegate type as WantedTest, so a test can swap one for the other and compare how a search
// behaves when its parts are destroyed.
extern "C" System_Func_2_VexelEngine_Component_Boolean_t*
SkarrowTests_RoutePartTests_DestroyingTest(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RoutePartTests_DestroyingTest);
    auto* made = qorv::codegen::New<System_Func_2_VexelEngine_Component_Boolean_t>(
        QORV_CLASS("System.Func<VexelEngine.Component,System.Boolean>"));
    System_Func_2_ctor_VexelEngine_Component_Boolean(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.RoutePartTests::DestroyPart")), nullptr);
    return made;
}
