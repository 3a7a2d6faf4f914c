// The closed instances of the tracked singleton base that the tests' managers derive from
// (Services.decl), written with the steps of Managed/Skarrow/Framework/TrackedSingleton.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/TrackedSingleton.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/QuietTracked.h"
#include "SkarrowTests/TrackedManager.h"
#include "SkarrowTests/TrackedPrefabManager.h"
#include "SkarrowTests/TrackedManagers.usages.h"

using namespace SkarrowTracked;

namespace
{
// Gives typed access to the static fields of one closed singleton class. Each closed class has a
// block of its own, so the managers below do not share an instance.
template <class S> S* Statics(QorvClass* closed)
{
    // The cast is unchecked: S must be the static fields struct generated for exactly the class
    // passed in.
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
} // namespace

// --- TrackedSingleton<TrackedManager> ---------------------------------------------------------------------

extern "C" SkarrowTests_TrackedManager_t*
Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedManager(const QorvMethod*)
{
    // The prologue names its own function and comes before the class lookups. Functions in this
    // group that look up no class, such as CreateOnNewObject and get_IsAwake, do without one.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedManager);
    // Two different classes go in. The closed base, TrackedSingleton<TrackedManager>, owns the
    // static fields, while the second argument is the manager class itself. Swapping them would
    // read the statics of the wrong class.
    return GetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields,
                       Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedManager>")),
        QORV_CLASS("SkarrowTests.TrackedManager"));
}

// Takes the same statics and manager class as get_Instance but answers with a bool, so a caller
// learns whether there is an instance without receiving it.
extern "C" bool Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_TrackedManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_TrackedManager);
    return TryFind<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields,
                   Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedManager>")),
        QORV_CLASS("SkarrowTests.TrackedManager"));
}

extern "C" void
Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_TrackedManager(SkarrowTests_TrackedManager_t* value,
                                                                   const QorvMethod*)
{
    // Value is the derived manager pointer, while the template argument names the base instance
    // type; the statics are those get_Instance reads, so both sides work on one stored instance.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_TrackedManager);
    SetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields,
                Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedManager>")),
        QORV_CLASS("SkarrowTests.TrackedManager"), value);
}

// Newcomer comes before current here and in the shared step. Both have the same type, so the
// compiler would not notice if they were exchanged.
extern "C" void Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_TrackedManager(
    SkarrowTests_TrackedManager_t* newcomer, SkarrowTests_TrackedManager_t* current, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_TrackedManager);
    ResolveDuplicate<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields,
                     Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedManager>")),
        QORV_CLASS("SkarrowTests.TrackedManager"), newcomer, current);
}

extern "C" SkarrowTests_TrackedManager_t*
Skarrow_TrackedSingleton_1_CreateOnNewObject_SkarrowTests_TrackedManager(System_Type_t* type,
                                                                         const QorvMethod*)
{
    // The class to create comes from the type argument, not from this function. The cast to
    // TrackedManager is unchecked, so callers must pass TrackedManager's type or one derived from
    // it.
    return reinterpret_cast<SkarrowTests_TrackedManager_t*>(
        Skarrow_TrackedSingletonSteps_NewHost(type, nullptr));
}

extern "C" SkarrowTests_TrackedManager_t*
Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_TrackedManager(QorvString* path,
                                                                           const QorvMethod*)
{
    // Unlike CreateOnNewObject, this fixes the component type itself and leaves only the prefab
    // path to the caller.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_TrackedManager);
    return reinterpret_cast<SkarrowTests_TrackedManager_t*>(Skarrow_TrackedSingletonSteps_CloneFromPath(
        path, TypeOf(QORV_CLASS("SkarrowTests.TrackedManager")), nullptr));
}

extern "C" Skarrow_GamePrefabPathAttribute_t*
Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_TrackedManager(const QorvMethod*)
{
    // The attribute is looked up on the manager class and not on the closed base, since each
    // manager declares its own. A null result stands for no attribute, which get_HasPrefabPath
    // relies on.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_TrackedManager);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(TypeOf(QORV_CLASS("SkarrowTests.TrackedManager")),
                                                         nullptr);
}

// Repeats the attribute lookup and tests for its presence alone; the path inside is not examined,
// so an attribute with an unusable path still answers true.
extern "C" bool Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedManager);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(TypeOf(QORV_CLASS("SkarrowTests.TrackedManager")),
                                                         nullptr) != nullptr;
}

// Reads the flag from the instance and wakes nothing; EnsureAwake is the call that acts on it. A
// null self is caught by the check.
extern "C" bool Skarrow_TrackedSingleton_1_get_IsAwake_SkarrowTests_TrackedManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isAwake;
}

// Passes no static fields, only the instance and the manager class. The instance comes first here,
// whereas OnDestroy takes the class first.
extern "C" void Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_TrackedManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_TrackedManager);
    EnsureAwake(self, QORV_CLASS("SkarrowTests.TrackedManager"));
}

// Hands the shared step the closed class's statics along with self, so waking can work on the
// stored instance as well as on this object. The statics struct and the class name in the string
// must belong to the same manager.
extern "C" void Skarrow_TrackedSingleton_1_Awake_SkarrowTests_TrackedManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_Awake_SkarrowTests_TrackedManager);
    Awake<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields,
          Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedManager>")),
        QORV_CLASS("SkarrowTests.TrackedManager"), self);
}

// The shared step gets the manager class and the dying instance but no statics pointer; the
// template arguments are deduced from self.
extern "C" void Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_TrackedManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_TrackedManager);
    OnDestroy(QORV_CLASS("SkarrowTests.TrackedManager"), self);
}

// --- TrackedSingleton<QuietTracked> ---------------------------------------------------------------------

extern "C" SkarrowTests_QuietTracked_t*
Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_QuietTracked(const QorvMethod*)
{
    // From here the same set is bound to QuietTracked. The prologue name, the statics struct, the
    // instance type and both class strings all change together; one left at TrackedManager would
    // mix two managers' state.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_QuietTracked);
    return GetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields,
                       Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.QuietTracked>")),
        QORV_CLASS("SkarrowTests.QuietTracked"));
}

// Works on QuietTracked's own static block, so an instance stored for TrackedManager has no effect
// on the answer.
extern "C" bool Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_QuietTracked(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_QuietTracked);
    return TryFind<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields,
                   Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.QuietTracked>")),
        QORV_CLASS("SkarrowTests.QuietTracked"));
}

extern "C" void
Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(SkarrowTests_QuietTracked_t* value,
                                                                 const QorvMethod*)
{
    // QuietTracked's own Awake is empty and stores nothing, so an instance reaches these statics
    // through a call like this one or through the other shared steps, not through waking.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked);
    SetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields,
                Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.QuietTracked>")),
        QORV_CLASS("SkarrowTests.QuietTracked"), value);
}

// As with TrackedManager, the newly arrived object is the first argument and the one already held
// is the second.
extern "C" void Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_QuietTracked(
    SkarrowTests_QuietTracked_t* newcomer, SkarrowTests_QuietTracked_t* current, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_QuietTracked);
    ResolveDuplicate<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields,
                     Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.QuietTracked>")),
        QORV_CLASS("SkarrowTests.QuietTracked"), newcomer, current);
}

// Does no class lookup, so the type argument alone decides what is put on the new object; the
// result is then treated as a QuietTracked without a check.
extern "C" SkarrowTests_QuietTracked_t*
Skarrow_TrackedSingleton_1_CreateOnNewObject_SkarrowTests_QuietTracked(System_Type_t* type, const QorvMethod*)
{
    return reinterpret_cast<SkarrowTests_QuietTracked_t*>(
        Skarrow_TrackedSingletonSteps_NewHost(type, nullptr));
}

extern "C" SkarrowTests_QuietTracked_t*
Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_QuietTracked(QorvString* path, const QorvMethod*)
{
    // The type handed to the cloning step must match the cast around it: both name QuietTracked.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_QuietTracked);
    return reinterpret_cast<SkarrowTests_QuietTracked_t*>(Skarrow_TrackedSingletonSteps_CloneFromPath(
        path, TypeOf(QORV_CLASS("SkarrowTests.QuietTracked")), nullptr));
}

// Looks on QuietTracked itself; an attribute on another manager class plays no part.
extern "C" Skarrow_GamePrefabPathAttribute_t*
Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_QuietTracked(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_QuietTracked);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(TypeOf(QORV_CLASS("SkarrowTests.QuietTracked")),
                                                         nullptr);
}

// True when the lookup used by GetPrefabPathAttribute finds something, so the two agree for the
// same class.
extern "C" bool Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_QuietTracked(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_QuietTracked);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(TypeOf(QORV_CLASS("SkarrowTests.QuietTracked")),
                                                         nullptr) != nullptr;
}

// Since QuietTracked's own Awake has an empty body, waking such an object does not set this flag;
// it changes only when a shared step or a test changes it.
extern "C" bool Skarrow_TrackedSingleton_1_get_IsAwake_SkarrowTests_QuietTracked(
    Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isAwake;
}

// Gives a way to run the shared waking step on a QuietTracked object even though its own Awake
// does nothing.
extern "C" void Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_QuietTracked(
    Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_QuietTracked);
    EnsureAwake(self, QORV_CLASS("SkarrowTests.QuietTracked"));
}

// The base version of Awake for this closed class. QuietTracked's own Awake at the end does not
// forward to it, so this body runs when it is called by name and not as part of that method.
extern "C" void Skarrow_TrackedSingleton_1_Awake_SkarrowTests_QuietTracked(
    Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_Awake_SkarrowTests_QuietTracked);
    Awake<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields,
          Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.QuietTracked>")),
        QORV_CLASS("SkarrowTests.QuietTracked"), self);
}

// There is no empty counterpart for destruction in this file as there is for Awake, so the shared
// step still applies to a QuietTracked object that did not register itself.
extern "C" void Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_QuietTracked(
    Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_QuietTracked);
    OnDestroy(QORV_CLASS("SkarrowTests.QuietTracked"), self);
}

// --- TrackedSingleton<TrackedPrefabManager>
// ---------------------------------------------------------------------

extern "C" SkarrowTests_TrackedPrefabManager_t*
Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedPrefabManager(const QorvMethod*)
{
    // The third set binds TrackedPrefabManager, again with its own static block, so three managers
    // can each hold an instance at the same time.
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedPrefabManager);
    return GetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields,
                       Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedPrefabManager>")),
        QORV_CLASS("SkarrowTests.TrackedPrefabManager"));
}

// Instance type and statics struct are given explicitly as template arguments, because the
// instance type appears in no function argument and could not be deduced.
extern "C" bool Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_TrackedPrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_TrackedPrefabManager);
    return TryFind<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields,
                   Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedPrefabManager>")),
        QORV_CLASS("SkarrowTests.TrackedPrefabManager"));
}

// Stores into the block that this manager's get_Instance and TryFind read; the other two managers
// are untouched.
extern "C" void Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_TrackedPrefabManager(
    SkarrowTests_TrackedPrefabManager_t* value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_TrackedPrefabManager);
    SetInstance<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields,
                Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedPrefabManager>")),
        QORV_CLASS("SkarrowTests.TrackedPrefabManager"), value);
}

// The closed class supplies the statics and the plain class the manager type, followed by newcomer
// and current in that order.
extern "C" void Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_TrackedPrefabManager(
    SkarrowTests_TrackedPrefabManager_t* newcomer, SkarrowTests_TrackedPrefabManager_t* current,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_TrackedPrefabManager);
    ResolveDuplicate<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields,
                     Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedPrefabManager>")),
        QORV_CLASS("SkarrowTests.TrackedPrefabManager"), newcomer, current);
}

// Builds a host from the type alone and takes no path; InstantiateFromPath next to it is the route
// that starts from a prefab.
extern "C" SkarrowTests_TrackedPrefabManager_t*
Skarrow_TrackedSingleton_1_CreateOnNewObject_SkarrowTests_TrackedPrefabManager(System_Type_t* type,
                                                                               const QorvMethod*)
{
    return reinterpret_cast<SkarrowTests_TrackedPrefabManager_t*>(
        Skarrow_TrackedSingletonSteps_NewHost(type, nullptr));
}

// The path is passed through unchanged, and the type tells the cloning step which manager is
// wanted. No check is made here that the result is non-null, so callers receive whatever the step
// returns.
extern "C" SkarrowTests_TrackedPrefabManager_t*
Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_TrackedPrefabManager(QorvString* path,
                                                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_TrackedPrefabManager);
    return reinterpret_cast<SkarrowTests_TrackedPrefabManager_t*>(Skarrow_TrackedSingletonSteps_CloneFromPath(
        path, TypeOf(QORV_CLASS("SkarrowTests.TrackedPrefabManager")), nullptr));
}

// Returns the attribute object itself, so the caller can read the path from it; a caller has to
// allow for null when the class carries none.
extern "C" Skarrow_GamePrefabPathAttribute_t*
Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_TrackedPrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_GetPrefabPathAttribute_SkarrowTests_TrackedPrefabManager);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(
        TypeOf(QORV_CLASS("SkarrowTests.TrackedPrefabManager")), nullptr);
}

// Answers from the class's attribute without loading or cloning a prefab, so true does not mean
// that the prefab exists.
extern "C" bool
Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedPrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedPrefabManager);
    return Skarrow_TrackedSingletonSteps_PrefabAttribute(
               TypeOf(QORV_CLASS("SkarrowTests.TrackedPrefabManager")), nullptr) != nullptr;
}

// The flag belongs to the single instance and not to the statics, so two objects of this class can
// give different answers.
extern "C" bool Skarrow_TrackedSingleton_1_get_IsAwake_SkarrowTests_TrackedPrefabManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isAwake;
}

// Both template arguments are left to deduction here, as self carries the instance type and no
// statics struct is involved.
extern "C" void Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_TrackedPrefabManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_TrackedPrefabManager);
    EnsureAwake(self, QORV_CLASS("SkarrowTests.TrackedPrefabManager"));
}

// Self is the base instance type, not TrackedPrefabManager's own struct, which lets a derived
// Awake pass itself up after a cast.
extern "C" void Skarrow_TrackedSingleton_1_Awake_SkarrowTests_TrackedPrefabManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_Awake_SkarrowTests_TrackedPrefabManager);
    Awake<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields,
          Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t>(
        Statics<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_StaticFields>(
            QORV_CLASS("Skarrow.TrackedSingleton<SkarrowTests.TrackedPrefabManager>")),
        QORV_CLASS("SkarrowTests.TrackedPrefabManager"), self);
}

// The class argument must be this manager's own, since it is all that tells the shared step which
// singleton the dying object belongs to apart from the type of self.
extern "C" void Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_TrackedPrefabManager(
    Skarrow_TrackedSingleton_1_SkarrowTests_TrackedPrefabManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_1_OnDestroy_SkarrowTests_TrackedPrefabManager);
    OnDestroy(QORV_CLASS("SkarrowTests.TrackedPrefabManager"), self);
}

// QuietTracked wakes without registering itself (the search tests make their own objects).
extern "C" void SkarrowTests_QuietTracked_Awake(SkarrowTests_QuietTracked_t*, const QorvMethod*) {}
