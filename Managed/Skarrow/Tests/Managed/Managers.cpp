// The closed instances of the game's singleton base that the tests' managers derive from, written
// with the steps of Managed/Skarrow/Framework/Singleton.h, and the managers' own bodies (Managers.decl).
#include <string>
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/LatePrefabManager.h"
#include "SkarrowTests/ManagerHandlers.h"
#include "SkarrowTests/PlainManager.h"
#include "SkarrowTests/PrefabManager.h"
#include "SkarrowTests/Managers.usages.h"

using namespace SkarrowSingleton;

namespace SkarrowTestRecord
{
// Gives two test managers their own closed forms of the singleton base and logs what their hooks
// do. Each wrapper finds the static fields of its closed Singleton class and passes them to the
// matching step in SkarrowSingleton, adding the manager class to create or the OnInitialize slot
// to call where the step needs it. The two managers therefore keep separate static fields, and so
// separate instances and handlers. FailInitialize hands out a reference to a single flag that
// starts false; once set to true it makes PlainManager's initialisation raise until it is set
// back.
bool& FailInitialize()
{
    static bool fail = false;
    return fail;
}
} // namespace SkarrowTestRecord

namespace
{
// The caller has to pair S with the closed class it belongs to. The storage is untyped, so the
// compiler cannot notice a mismatch, and a wrong pair would read one class's statics through
// another's layout.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}

// Reads the class from the object itself, so the log shows the actual class rather than the
// declared one. It takes an untyped pointer to serve both managers and does not check for null, so
// callers must pass a real object.
std::string NameOf(void* manager)
{
    return qorv::vm::Class::GetName(static_cast<QorvObject*>(manager)->klass);
}
} // namespace

// --- Singleton<PlainManager> ------------------------------------------------

extern "C" SkarrowTests_PlainManager_t*
Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager);
    // Passes the slot rather than a function, so that the hook can be called virtually and reach
    // PlainManager's own OnInitialize instead of the empty base body.
    return GetInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                       QORV_CLASS("SkarrowTests.PlainManager"),
                       Skarrow_Singleton_1_SkarrowTests_PlainManager_OnInitialize_Slot);
}

// Native callers read the manager through the inline form (PlainManagerCalls.h).

extern "C" bool Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PlainManager);
    // Only the static fields are passed, without the manager class or the slot, so asking whether
    // an instance exists has no means of creating one.
    return HasInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_SkarrowTests_PlainManager);
    // The same call as get_Instance with the result dropped, so it has the same side effects:
    // anything the getter would create or initialise happens here too.
    GetInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                QORV_CLASS("SkarrowTests.PlainManager"),
                Skarrow_Singleton_1_SkarrowTests_PlainManager_OnInitialize_Slot);
}

extern "C" SkarrowTests_PlainManager_t*
Skarrow_Singleton_1_CreateInstance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_SkarrowTests_PlainManager);
    // Gets the class to create but no OnInitialize slot, so running the hook is left to
    // InitializeInstance.
    return CreateInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                          QORV_CLASS("SkarrowTests.PlainManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_SkarrowTests_PlainManager);
    // The counterpart of CreateInstance: it gets the slot but no manager class, and finds the
    // object to work on through the static fields.
    InitializeInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                       Skarrow_Singleton_1_SkarrowTests_PlainManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager);
    // No object is passed in; what gets destroyed is decided from the static fields alone.
    DestroyInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_SkarrowTests_PlainManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_SkarrowTests_PlainManager);
    // The event belongs to the closed class, so handlers added for PlainManager are not called for
    // PrefabManager.
    RaiseInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")));
}

extern "C" void Skarrow_Singleton_1_add_Initialized_SkarrowTests_PlainManager(
    System_Action_1_SkarrowTests_PlainManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_SkarrowTests_PlainManager);
    // The handler is kept with the class's statics rather than on a manager, so it can be added
    // before any instance exists.
    AddInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_SkarrowTests_PlainManager(
    System_Action_1_SkarrowTests_PlainManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_SkarrowTests_PlainManager);
    // Uses the same static fields as the add wrapper; removing through another closed class would
    // not find the handler.
    RemoveInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_SkarrowTests_PlainManager(Skarrow_Singleton_1_SkarrowTests_PlainManager_t* self,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_SkarrowTests_PlainManager);
    // The unqualified name resolves to SkarrowSingleton's step through the using directive, so
    // this is not a recursive call. Both the statics and the waking object are passed, which lets
    // the step compare it with the instance already held.
    Awake(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
          self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_SkarrowTests_PlainManager(Skarrow_Singleton_1_SkarrowTests_PlainManager_t* self,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_SkarrowTests_PlainManager);
    // As in Awake, the object goes along with the statics, because the one being destroyed need
    // not be the one the class holds.
    OnDestroy(Statics<Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<SkarrowTests.PlainManager>")),
              self);
}

// Empty base body for the slot, so a manager without an override initialises with no extra work.
// PlainManager supplies its own below.
extern "C" void
Skarrow_Singleton_1_OnInitialize_SkarrowTests_PlainManager(Skarrow_Singleton_1_SkarrowTests_PlainManager_t*,
                                                           const QorvMethod*)
{
}

// --- Singleton<PrefabManager> -----------------------------------------------

extern "C" SkarrowTests_PrefabManager_t*
Skarrow_Singleton_1_get_Instance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_SkarrowTests_PrefabManager);
    // The statics struct, the closed class, the manager class and the slot all have to name the
    // same manager. Nothing specific to prefabs is passed, so the step has only the class and its
    // statics to go by.
    return GetInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                       QORV_CLASS("SkarrowTests.PrefabManager"),
                       Skarrow_Singleton_1_SkarrowTests_PrefabManager_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PrefabManager);
    return HasInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_SkarrowTests_PrefabManager);
    // Called for its effect only; the returned instance is not needed.
    GetInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                QORV_CLASS("SkarrowTests.PrefabManager"),
                Skarrow_Singleton_1_SkarrowTests_PrefabManager_OnInitialize_Slot);
}

extern "C" SkarrowTests_PrefabManager_t*
Skarrow_Singleton_1_CreateInstance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_SkarrowTests_PrefabManager);
    return CreateInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                          QORV_CLASS("SkarrowTests.PrefabManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_SkarrowTests_PrefabManager);
    // The slot comes from PrefabManager's closed base, so the virtual call ends in PrefabManager's
    // own hook.
    InitializeInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                       Skarrow_Singleton_1_SkarrowTests_PrefabManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PrefabManager);
    DestroyInstance(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_SkarrowTests_PrefabManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_SkarrowTests_PrefabManager);
    RaiseInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")));
}

extern "C" void Skarrow_Singleton_1_add_Initialized_SkarrowTests_PrefabManager(
    System_Action_1_SkarrowTests_PrefabManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_SkarrowTests_PrefabManager);
    // Adds to PrefabManager's own handler list and leaves PlainManager's untouched.
    AddInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_SkarrowTests_PrefabManager(
    System_Action_1_SkarrowTests_PrefabManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_SkarrowTests_PrefabManager);
    RemoveInitialized(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_SkarrowTests_PrefabManager(Skarrow_Singleton_1_SkarrowTests_PrefabManager_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_SkarrowTests_PrefabManager);
    // Works on PrefabManager's statics, so a waking PrefabManager cannot take the place of a
    // PlainManager instance.
    Awake(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_SkarrowTests_PrefabManager(
    Skarrow_Singleton_1_SkarrowTests_PrefabManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_SkarrowTests_PrefabManager);
    OnDestroy(Statics<Skarrow_Singleton_1_SkarrowTests_PrefabManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<SkarrowTests.PrefabManager>")),
              self);
}

// Default hook for the PrefabManager form, empty for the same reason as the PlainManager one and
// likewise overridden below.
extern "C" void
Skarrow_Singleton_1_OnInitialize_SkarrowTests_PrefabManager(Skarrow_Singleton_1_SkarrowTests_PrefabManager_t*,
                                                            const QorvMethod*)
{
}

// --- The managers ----------------------------------------------------------------------------------

extern "C" void SkarrowTests_PlainManager_OnInitialize(SkarrowTests_PlainManager_t* self, const QorvMethod*)
{
    // Logged before the failure test, so an initialisation that then raises still leaves its
    // "init;" entry and a test can count the attempts.
    SkarrowTestRecord::Calls() += NameOf(self) + " init;";
    // Raises a managed InvalidOperationException while the flag is set. The flag is not cleared
    // here, so later initialisations fail too until a test resets it.
    if (SkarrowTestRecord::FailInitialize())
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidOperationException("initialisation failed"));
}

// Does not look at FailInitialize, so the flag affects PlainManager alone.
extern "C" void SkarrowTests_PrefabManager_OnInitialize(SkarrowTests_PrefabManager_t* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += NameOf(self) + " init;";
}

extern "C" void SkarrowTests_ManagerHandlers_OnPlainInitialized(SkarrowTests_PlainManager_t* manager,
                                                                const QorvMethod*)
{
    // The null test is needed because NameOf reads the object's class directly; a null manager is
    // logged as "initialized null;".
    SkarrowTestRecord::Calls() +=
        "initialized " + (manager != nullptr ? NameOf(manager) : std::string("null")) + ";";
}

extern "C" System_Action_1_SkarrowTests_PlainManager_t*
SkarrowTests_ManagerHandlers_PlainInitialized(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ManagerHandlers_PlainInitialized);
    auto* made = qorv::codegen::New<System_Action_1_SkarrowTests_PlainManager_t>(
        QORV_CLASS("System.Action<SkarrowTests.PlainManager>"));
    // The target is null because OnPlainInitialized is static and takes no self, unlike a delegate
    // bound to an object. Each call makes a new delegate over the same method.
    System_Action_1_ctor_SkarrowTests_PlainManager(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ManagerHandlers::OnPlainInitialized")), nullptr);
    return made;
}
