// The closed instances of the game's typed searches and hierarchy queries over the tests' Marker,
// written with the steps of Managed/Skarrow/Framework/ComponentQuerySteps.h, and Marker's own bodies
// (Queries.decl).
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/ComponentQuerySteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ComponentQueries.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/LateMarker.h"
#include "SkarrowTests/Marker.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/Queries.usages.h"

using namespace SkarrowQueries;

namespace
{
// Marker versions of the game's generic search functions bind each one to the Marker class and
// hand the work to a shared template or to a ComponentQueries function. Shorter overloads fill in
// default arguments and forward to the fullest overload, so the search itself is started in one
// place per family. Marker's own functions supply what those searches need: a filter, a name
// converter, delegates over both, and a list for results. They identify a marker by the name of
// its game object, which NameOfObject reads, and Ping writes that name to the shared test record.
std::string NameOfObject(void* component)
{
    // The parameter is a void pointer, so the compiler does not check this cast: callers must pass
    // an object that really is a component, as the Marker functions here do.
    auto* gameObject =
        Skarrow_ComponentQueries_GameObjectOf(static_cast<VexelEngine_Component_t*>(component), nullptr);
    QorvString* name =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(gameObject), nullptr);
    // An object without a name string gives empty text, so callers can compare or join the result
    // without a null test.
    return name != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(name->chars, name->length) : "";
}
} // namespace

// A marker on an object named "Door" is recorded as "ping Door;". The order of the entries shows
// the order in which markers were reached.
extern "C" void SkarrowTests_Marker_Ping(SkarrowTests_Marker_t* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "ping " + NameOfObject(self) + ";";
}

// The filter behind Acceptor. It looks at the start of the game object's name and minds case:
// "AcceptLeft" passes, while "NotAccept", "accept" and an empty name do not.
extern "C" bool SkarrowTests_Marker_Accepts(SkarrowTests_Marker_t* marker, const QorvMethod*)
{
    return NameOfObject(marker).rfind("Accept", 0) == 0;
}

// Wraps Accepts as the predicate type that the FindInParents overloads take. Each call makes a new
// delegate.
extern "C" System_Func_2_SkarrowTests_Marker_Boolean_t* SkarrowTests_Marker_Acceptor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Marker_Acceptor);
    auto* made = qorv::codegen::New<System_Func_2_SkarrowTests_Marker_Boolean_t>(
        QORV_CLASS("System.Func<SkarrowTests.Marker,System.Boolean>"));
    // Accepts is static, so the target is null and the marker under test arrives as the delegate's
    // argument.
    System_Func_2_ctor_SkarrowTests_Marker_Boolean(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.Marker::Accepts")), nullptr);
    return made;
}

// Makes the list type that the GetComponentsInChildrenByDepth overloads take as their results
// argument.
extern "C" System_Collections_Generic_List_1_SkarrowTests_Marker_t*
SkarrowTests_Marker_NewList(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Marker_NewList);
    return qorv::corlib::
        ListOps<System_Collections_Generic_List_1_SkarrowTests_Marker_t, SkarrowTests_Marker_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<SkarrowTests.Marker>"));
}

// --- GameUtils ---------------------------------------------------------------------------------------

extern "C" SkarrowTests_Marker_t* Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker(bool,
                                                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_FindObjectOfType__SkarrowTests_Marker);
    // The bool argument has no name and is not passed on, so true and false lead to the same
    // search.
    return FindObjectOfType<SkarrowTests_Marker_t>(QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameUtils_FindAnyObjectOfType__SkarrowTests_Marker(bool, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_FindAnyObjectOfType__SkarrowTests_Marker);
    // The bool is dropped here as well; what differs from FindObjectOfType is the shared template
    // that is called.
    return FindAnyObjectOfType<SkarrowTests_Marker_t>(QORV_CLASS("SkarrowTests.Marker"));
}

// The search from a transform with a filter. The predicate goes to the shared template unchanged,
// and null is a value it is given too, by the overload without a filter.
extern "C" SkarrowTests_Marker_t*
Skarrow_GameUtils_FindInParents_VexelEngine_Transform_System_Func_2_M0_Boolean__SkarrowTests_Marker(
    VexelEngine_Transform_t* start, System_Func_2_SkarrowTests_Marker_Boolean_t* predicate, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_GameUtils_FindInParents_VexelEngine_Transform_System_Func_2_M0_Boolean__SkarrowTests_Marker);
    return FindInParents<SkarrowTests_Marker_t>(start, predicate, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameUtils_FindInParents_VexelEngine_Transform__SkarrowTests_Marker(VexelEngine_Transform_t* start,
                                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_FindInParents_VexelEngine_Transform__SkarrowTests_Marker);
    // The cast gives the missing predicate the same delegate type as in the filtered overload. A
    // bare nullptr has a type of its own, from which a template cannot deduce a delegate pointer.
    return FindInParents<SkarrowTests_Marker_t>(
        start, static_cast<System_Func_2_SkarrowTests_Marker_Boolean_t*>(nullptr),
        QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameUtils_FindInParents_VexelEngine_Component_System_Func_2_M0_Boolean__SkarrowTests_Marker(
    VexelEngine_Component_t* component, System_Func_2_SkarrowTests_Marker_Boolean_t* predicate,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_GameUtils_FindInParents_VexelEngine_Component_System_Func_2_M0_Boolean__SkarrowTests_Marker);
    // A component start goes through FindInParentsOf, not FindInParents, which takes the transform
    // in the overloads above.
    return FindInParentsOf<SkarrowTests_Marker_t>(component, predicate, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameUtils_FindInParents_VexelEngine_Component__SkarrowTests_Marker(VexelEngine_Component_t* component,
                                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_FindInParents_VexelEngine_Component__SkarrowTests_Marker);
    // No filter is expressed as a typed null, as in the transform overload, so both component
    // overloads share one template.
    return FindInParentsOf<SkarrowTests_Marker_t>(
        component, static_cast<System_Func_2_SkarrowTests_Marker_Boolean_t*>(nullptr),
        QORV_CLASS("SkarrowTests.Marker"));
}

// --- PLIXTools ---------------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_PLIXTools_FindObjectsOfType__SkarrowTests_Marker(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_FindObjectsOfType__SkarrowTests_Marker);
    // The shared function takes the class alone and no element type, so the result is an untyped
    // array; the caller has to treat its elements as markers.
    return FindObjectsOfType(QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_PLIXTools_GetOrAddComponent__SkarrowTests_Marker(VexelEngine_GameObject_t* gameObject,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_GetOrAddComponent__SkarrowTests_Marker);
    // Uses the same template as the HierarchyUtil function of this name, so a change to that
    // template reaches both.
    return GetOrAddComponent<SkarrowTests_Marker_t>(gameObject, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" void Skarrow_PLIXTools_InvokeOnHierarchy__SkarrowTests_Marker(VexelEngine_GameObject_t* root,
                                                                         QorvString* methodName,
                                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_InvokeOnHierarchy__SkarrowTests_Marker);
    // The called function is not generic: it takes the component type as a runtime type object,
    // which TypeOf makes from the class, and the method to run by name.
    Skarrow_ComponentQueries_InvokeOnHierarchy(root, TypeOf(QORV_CLASS("SkarrowTests.Marker")), methodName,
                                               nullptr);
}

extern "C" void
Skarrow_PLIXTools_InvokeOnComponents__SkarrowTests_Marker(VexelEngine_GameObject_t* gameObject,
                                                          QorvString* methodName, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_InvokeOnComponents__SkarrowTests_Marker);
    // Takes the same type and method name as InvokeOnHierarchy but calls the InvokeOnComponents
    // query, so the two must not be swapped.
    Skarrow_ComponentQueries_InvokeOnComponents(gameObject, TypeOf(QORV_CLASS("SkarrowTests.Marker")),
                                                methodName, nullptr);
}

// --- GameObjectExtensions, TransformUtil, HierarchyUtil ------------------------------------------------

extern "C" SkarrowTests_Marker_t*
Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker(
    VexelEngine_GameObject_t* gameObject, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_GameObject__SkarrowTests_Marker);
    // The GameObject and Transform overloads share a name but not a template: this one calls
    // GetComponentInParents, the other InParentsOf.
    return GetComponentInParents<SkarrowTests_Marker_t>(gameObject, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_Transform__SkarrowTests_Marker(
    VexelEngine_Transform_t* transform, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_GameObjectExtensions_GetComponentInParents_VexelEngine_Transform__SkarrowTests_Marker);
    // The transform is passed as it is, without first being turned into its game object.
    return InParentsOf<SkarrowTests_Marker_t>(transform, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_TransformUtil_GetComponentInAncestors__SkarrowTests_Marker(VexelEngine_Transform_t* transform,
                                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TransformUtil_GetComponentInAncestors__SkarrowTests_Marker);
    // A separate template from the two GetComponentInParents overloads, although the functions
    // have similar names. Keep each bound to its own, or a test of one would exercise another.
    return GetComponentInAncestors<SkarrowTests_Marker_t>(transform, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_HierarchyUtil_GetOrAddComponent__SkarrowTests_Marker(VexelEngine_GameObject_t* gameObject,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyUtil_GetOrAddComponent__SkarrowTests_Marker);
    return GetOrAddComponent<SkarrowTests_Marker_t>(gameObject, QORV_CLASS("SkarrowTests.Marker"));
}

// The fullest overload of this family, to which the five others forward. It returns nothing: the
// markers found are delivered through the caller's list.
extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, bool includeSelf, int32_t maxDepth,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker);
    // Both types are named explicitly, the list type and then its element type, and they must
    // match: a list of markers with marker elements.
    GetComponentsInChildrenByDepth<System_Collections_Generic_List_1_SkarrowTests_Marker_t,
                                   SkarrowTests_Marker_t>(root, includeInactive, results, includeSelf,
                                                          maxDepth, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, bool includeSelf, const QorvMethod*)
{
    // This overload needs no class lookup of its own, since the full overload does it. kAnyDepth
    // stands in for the depth that the caller did not give.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        root, includeInactive, results, includeSelf, kAnyDepth, nullptr);
}

extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, const QorvMethod*)
{
    // Without the last two arguments the root itself is included and the depth is kAnyDepth, so
    // (root, false, list) becomes (root, false, list, true, kAnyDepth).
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        root, includeInactive, results, true, kAnyDepth, nullptr);
}

extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, bool includeSelf, int32_t maxDepth,
    const QorvMethod*)
{
    // A component start is first turned into its game object; from there the search is the same as
    // for a GameObject root. The component is handed to GameObjectOf without a check here.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Skarrow_ComponentQueries_GameObjectOf(component, nullptr), includeInactive, results, includeSelf,
        maxDepth, nullptr);
}

extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0_Boolean__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, bool includeSelf, const QorvMethod*)
{
    // Goes straight to the full GameObject overload, not through the component one, so the
    // conversion to a game object is repeated here.
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Skarrow_ComponentQueries_GameObjectOf(component, nullptr), includeInactive, results, includeSelf,
        kAnyDepth, nullptr);
}

// Combines both steps: the component becomes its game object, and the missing arguments become
// includeSelf true and kAnyDepth.
extern "C" void
Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_Component_Boolean_System_Collections_Generic_List_1_M0__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive,
    System_Collections_Generic_List_1_SkarrowTests_Marker_t* results, const QorvMethod*)
{
    Skarrow_HierarchyUtil_GetComponentsInChildrenByDepth_VexelEngine_GameObject_Boolean_System_Collections_Generic_List_1_M0_Boolean_Int32__SkarrowTests_Marker(
        Skarrow_ComponentQueries_GameObjectOf(component, nullptr), includeInactive, results, true, kAnyDepth,
        nullptr);
}

extern "C" SkarrowTests_Marker_t*
Skarrow_HierarchyUtil_GetComponentUpwards__SkarrowTests_Marker(VexelEngine_GameObject_t* gameObject,
                                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyUtil_GetComponentUpwards__SkarrowTests_Marker);
    // Again a template of its own; it starts from a game object, where GetComponentInAncestors
    // starts from a transform.
    return GetComponentUpwards<SkarrowTests_Marker_t>(gameObject, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameObjectUtil_GetOrAddComponent__SkarrowTests_Marker(VexelEngine_GameObject_t* gameObject,
                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameObjectUtil_GetOrAddComponent__SkarrowTests_Marker);
    // Calls GetOrAddComponentPlain, unlike the PLIXTools and HierarchyUtil functions, which call
    // GetOrAddComponent. The three look alike but do not share one path.
    return GetOrAddComponentPlain<SkarrowTests_Marker_t>(gameObject, QORV_CLASS("SkarrowTests.Marker"));
}

// The converter behind Namer. It makes a new managed string from the UTF-8 text on each call, so
// equal names are still separate string objects. A missing name becomes an empty string, not null.
extern "C" QorvString* SkarrowTests_Marker_NameOf(SkarrowTests_Marker_t* marker, const QorvMethod*)
{
    return qorv::codegen::NewString(NameOfObject(marker).c_str());
}

extern "C" System_Converter_2_SkarrowTests_Marker_String_t* SkarrowTests_Marker_Namer(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Marker_Namer);
    auto* made = qorv::codegen::New<System_Converter_2_SkarrowTests_Marker_String_t>(
        QORV_CLASS("System.Converter<SkarrowTests.Marker,System.String>"));
    // Built like Acceptor, with a null target and a method pointer, but over NameOf and as a
    // Converter, the type that ConvertAll takes.
    System_Converter_2_ctor_SkarrowTests_Marker_String(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.Marker::NameOf")), nullptr);
    return made;
}

extern "C" QorvArray* Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String(
    QorvArray* array, System_Converter_2_SkarrowTests_Marker_String_t* converter, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameUtils_ConvertAll__SkarrowTests_Marker_String);
    // The class passed is that of the results, System.String, not that of the source elements.
    // With Namer as the converter, markers on "A" and "B" become the strings "A" and "B".
    return ConvertAll<SkarrowTests_Marker_t*, QorvString*>(array, converter, QORV_CLASS("System.String"));
}

// --- ComponentSearch ---------------------------------------------------------------------------------

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive, bool includeSelf, int32_t maxDepth,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker);
    // The array form of the search by depth: the result is returned, whereas the HierarchyUtil
    // family writes to a list from the caller. The other overloads of this family end up here.
    return InChildrenByDepth<SkarrowTests_Marker_t>(root, includeInactive, includeSelf, maxDepth,
                                                    QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive, bool includeSelf, const QorvMethod*)
{
    // The caller still decides on inactive objects and on the root itself; the depth alone is
    // filled in.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
        root, includeInactive, includeSelf, kAnyDepth, nullptr);
}

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, bool includeInactive, const QorvMethod*)
{
    // The root is included unless a caller uses an overload that lets it say otherwise.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
        root, includeInactive, true, kAnyDepth, nullptr);
}

extern "C" QorvArray* Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject__SkarrowTests_Marker(
    VexelEngine_GameObject_t* root, const QorvMethod*)
{
    // All defaults at once: inactive objects are not asked for, the root is included and the depth
    // is kAnyDepth.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
        root, false, true, kAnyDepth, nullptr);
}

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean_Int32__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive, bool includeSelf, int32_t maxDepth,
    const QorvMethod*)
{
    // The null check comes before GameObjectOf, so a null component is caught at this point. The
    // three shorter component overloads forward here and so get the same check, which the
    // HierarchyUtil component overloads do not make themselves.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_GameObject_Boolean_Boolean_Int32__SkarrowTests_Marker(
        Skarrow_ComponentQueries_GameObjectOf(qorv::codegen::NullCheck(component), nullptr), includeInactive,
        includeSelf, maxDepth, nullptr);
}

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive, bool includeSelf, const QorvMethod*)
{
    // Forwards to the full component overload, not to the GameObject one, and thereby keeps its
    // null check and conversion.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean_Int32__SkarrowTests_Marker(
        component, includeInactive, includeSelf, kAnyDepth, nullptr);
}

extern "C" QorvArray*
Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean__SkarrowTests_Marker(
    VexelEngine_Component_t* component, bool includeInactive, const QorvMethod*)
{
    // Passes the flag for inactive objects through, and sets includeSelf to true as the matching
    // GameObject overload does.
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean_Int32__SkarrowTests_Marker(
        component, includeInactive, true, kAnyDepth, nullptr);
}

extern "C" QorvArray* Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component__SkarrowTests_Marker(
    VexelEngine_Component_t* component, const QorvMethod*)
{
    // Same defaults as the GameObject overload without options; the two must stay equal for both
    // kinds of start to give the same result. The call passes through two steps: the full
    // component overload checks and converts the component, then the full GameObject overload runs
    // the search with (false, true, kAnyDepth).
    return Skarrow_ComponentSearch_InChildrenByDepth_VexelEngine_Component_Boolean_Boolean_Int32__SkarrowTests_Marker(
        component, false, true, kAnyDepth, nullptr);
}
