// The closed instances of the further singleton forms that the tests' managers derive from, and
// their hooks (Services.decl): each closed body keeps its type's registration and calls the shared
// steps of Skarrow.SingletonFormSteps.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/SingletonFormSteps.h"
#include "Skarrow/SingletonSupport.h"
#include "SkarrowTests/AutoManager.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/KeptManager.h"
#include "SkarrowTests/SceneManagerOnly.h"
#include "SkarrowTests/SettingsAsset.h"
#include "SkarrowTests/SingletonForms.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Scene.h"

namespace
{
// Each closed generic class has its own static fields, which is what keeps one registration per
// manager type. StaticFields gives an untyped pointer, so S must be the struct that belongs to the
// class passed in.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}

// Asks the engine-aware check instead of comparing with null, since a destroyed engine object can
// still have a non-null pointer. The getters also pass a slot that was never filled and count on
// false for it. The void pointer accepts every manager type without a cast, so pass engine objects
// only.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// The System.Type object for a class, the form in which the shared steps take the manager type.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

void Record(const char* text)
{
    SkarrowTestRecord::Calls() += text;
}
} // namespace

// --- SceneSingleton<SceneManagerOnly> -------------------------------------------------------------

using SceneStatics = Skarrow_SceneSingleton_1_SkarrowTests_SceneManagerOnly_StaticFields;

// Searches the scene for the manager and registers a hit. quiet is handed to the shared search and
// is the only difference between the two getters' calls.
extern "C" void Skarrow_SceneSingleton_1_Find_SkarrowTests_SceneManagerOnly(bool quiet,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_Find_SkarrowTests_SceneManagerOnly);
    VexelEngine_CilBehaviour_t* found = Skarrow_SingletonFormSteps_FindSceneObject(
        TypeOf(QORV_CLASS("SkarrowTests.SceneManagerOnly")), quiet, nullptr);
    // A failed search leaves the registration as it was instead of writing null over it.
    if (found != nullptr)
        Statics<SceneStatics>(QORV_CLASS("Skarrow.SceneSingleton<SkarrowTests.SceneManagerOnly>"))->instance =
            reinterpret_cast<SkarrowTests_SceneManagerOnly_t*>(found);
}

extern "C" SkarrowTests_SceneManagerOnly_t*
Skarrow_SceneSingleton_1_get_Instance_SkarrowTests_SceneManagerOnly(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_get_Instance_SkarrowTests_SceneManagerOnly);
    QorvClass* closed = QORV_CLASS("Skarrow.SceneSingleton<SkarrowTests.SceneManagerOnly>");
    // A live registration skips the search; a null or destroyed one triggers it, so a manager from
    // a newly loaded scene replaces a dead one on the next access.
    if (!Alive(Statics<SceneStatics>(closed)->instance))
        Skarrow_SceneSingleton_1_Find_SkarrowTests_SceneManagerOnly(false, nullptr);
    // Read again because Find reports through the static field, not through a return value. When
    // nothing was found, this is still the earlier value.
    return Statics<SceneStatics>(closed)->instance;
}

extern "C" SkarrowTests_SceneManagerOnly_t*
Skarrow_SceneSingleton_1_get_InstanceIfPresent_SkarrowTests_SceneManagerOnly(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_get_InstanceIfPresent_SkarrowTests_SceneManagerOnly);
    QorvClass* closed = QORV_CLASS("Skarrow.SceneSingleton<SkarrowTests.SceneManagerOnly>");
    // Same path as Instance but with quiet set, for callers to whom a missing manager is a normal
    // case.
    if (!Alive(Statics<SceneStatics>(closed)->instance))
        Skarrow_SceneSingleton_1_Find_SkarrowTests_SceneManagerOnly(true, nullptr);
    return Statics<SceneStatics>(closed)->instance;
}

extern "C" void Skarrow_SceneSingleton_1_OnDestroy_SkarrowTests_SceneManagerOnly(
    Skarrow_SceneSingleton_1_SkarrowTests_SceneManagerOnly_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SceneSingleton_1_OnDestroy_SkarrowTests_SceneManagerOnly);
    auto* statics =
        Statics<SceneStatics>(QORV_CLASS("Skarrow.SceneSingleton<SkarrowTests.SceneManagerOnly>"));
    // Clears the registration only if it is this object's. Should another manager have been
    // registered meanwhile, the late destruction of this one must not remove it. The casts to void
    // allow comparing the base and derived pointer types.
    if (static_cast<void*>(statics->instance) == static_cast<void*>(self))
        statics->instance = nullptr;
}

// --- AutoSingleton<AutoManager> -------------------------------------------------------------------

extern "C" SkarrowTests_AutoManager_t*
Skarrow_AutoSingleton_1_get_Instance_SkarrowTests_AutoManager(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutoSingleton_1_get_Instance_SkarrowTests_AutoManager);
    QorvClass* closed = QORV_CLASS("Skarrow.AutoSingleton<SkarrowTests.AutoManager>");
    using AutoStatics = Skarrow_AutoSingleton_1_SkarrowTests_AutoManager_StaticFields;
    // Creates a manager on demand where SceneSingleton searches: the first access, or one after
    // the manager was destroyed, makes a new host, and later accesses return the same object while
    // it lives.
    if (!Alive(Statics<AutoStatics>(closed)->instance))
    {
        VexelEngine_CilBehaviour_t* made = Skarrow_SingletonFormSteps_NewPersistentHost(
            TypeOf(QORV_CLASS("SkarrowTests.AutoManager")), nullptr);
        // Stored at once, so the next access finds a live instance and does not create a second
        // host.
        Statics<AutoStatics>(closed)->instance = reinterpret_cast<SkarrowTests_AutoManager_t*>(made);
    }
    return Statics<AutoStatics>(closed)->instance;
}

// --- PersistentSingleton<KeptManager> -------------------------------------------------------------

using KeptStatics = Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_StaticFields;
using KeptBase = Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_t;

// Returns the registration as stored, without a search, a creation or a check for life. It is null
// before the first Awake and after the registered manager's OnDestroy.
extern "C" SkarrowTests_KeptManager_t*
Skarrow_PersistentSingleton_1_get_Instance_SkarrowTests_KeptManager(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PersistentSingleton_1_get_Instance_SkarrowTests_KeptManager);
    return Statics<KeptStatics>(QORV_CLASS("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>"))
        ->instance;
}

// Unlike Instance this asks whether the object is alive, so a registered but destroyed manager
// counts as absent.
extern "C" bool
Skarrow_PersistentSingleton_1_get_HasInstance_SkarrowTests_KeptManager(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PersistentSingleton_1_get_HasInstance_SkarrowTests_KeptManager);
    return Alive(
        Statics<KeptStatics>(QORV_CLASS("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>"))->instance);
}

// The four hooks are empty by default, so a manager supplies just those it needs; the lifecycle
// bodies below reach them through virtual slots.
extern "C" void Skarrow_PersistentSingleton_1_OnSingletonAwake_SkarrowTests_KeptManager(KeptBase*,
                                                                                        const QorvMethod*)
{
}
extern "C" void Skarrow_PersistentSingleton_1_OnSingletonDestroy_SkarrowTests_KeptManager(KeptBase*,
                                                                                          const QorvMethod*)
{
}
extern "C" void Skarrow_PersistentSingleton_1_OnSceneChanged_SkarrowTests_KeptManager(KeptBase*,
                                                                                      const QorvMethod*)
{
}
extern "C" void Skarrow_PersistentSingleton_1_OnSceneReady_SkarrowTests_KeptManager(KeptBase*,
                                                                                    const QorvMethod*)
{
}

// The hooks are script code: the registration is compared again after each.
extern "C" void Skarrow_PersistentSingleton_1_Awake_SkarrowTests_KeptManager(KeptBase* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PersistentSingleton_1_Awake_SkarrowTests_KeptManager);
    auto* statics = Statics<KeptStatics>(QORV_CLASS("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>"));
    // The first live manager wins. KeepFirst is told whether one is already registered, and when
    // it answers false this object stops here: it is not registered, runs no hooks and does not
    // subscribe to scene loads.
    if (!Skarrow_SingletonFormSteps_KeepFirst(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                              Alive(statics->instance), nullptr))
        return;
    // Registered before the hooks run, so a hook that asks for Instance already gets this object.
    statics->instance = reinterpret_cast<SkarrowTests_KeptManager_t*>(self);
    // Awake first, then ready, for the scene the manager starts in: KeptManager leaves
    // "KeptManager awake;KeptManager ready;".
    qorv::codegen::CallVirtual<void>(
        self, Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_OnSingletonAwake_Slot);
    qorv::codegen::CallVirtual<void>(
        self, Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_OnSceneReady_Slot);
    // OnSceneReady has just run for the current scene. The flag makes OnSceneLoaded ignore loads
    // reported before Start, so the hooks do not run a second time for it. It is set before
    // subscribing, so no callback can come in without it.
    self->skipSceneLoaded = true;
    using Handler =
        VexelEngine_Events_EventAction_2_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode_t;
    auto* handler =
        qorv::codegen::New<Handler>(QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SceneManagement."
                                               "Scene,VexelEngine.SceneManagement.LoadSceneMode>"));
    // Unlike the static test handlers, this delegate has self as its target, because OnSceneLoaded
    // is an instance method.
    VexelEngine_Events_EventAction_2_ctor_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(
            QORV_METHOD("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>::OnSceneLoaded")),
        nullptr);
    Skarrow_SingletonFormSteps_SubscribeSceneLoaded(handler, nullptr);
}

// Ends the quiet period begun in Awake: scene loads reported from now on reach the hooks.
extern "C" void Skarrow_PersistentSingleton_1_Start_SkarrowTests_KeptManager(KeptBase* self,
                                                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->skipSceneLoaded = false;
}

// For a load after Start it runs OnSceneChanged and then OnSceneReady, which for KeptManager gives
// "KeptManager changed;KeptManager ready;". The scene and load mode are not used.
extern "C" void Skarrow_PersistentSingleton_1_OnSceneLoaded_SkarrowTests_KeptManager(
    KeptBase* self, VexelEngine_SceneManagement_Scene_t, int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PersistentSingleton_1_OnSceneLoaded_SkarrowTests_KeptManager);
    if (qorv::codegen::NullCheck(self)->skipSceneLoaded)
        return;
    auto* statics = Statics<KeptStatics>(QORV_CLASS("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>"));
    // The subscription can outlast the registration, which OnDestroy clears; an object that is no
    // longer the registered one must not react.
    if (static_cast<void*>(statics->instance) != static_cast<void*>(self))
        return;
    qorv::codegen::CallVirtual<void>(
        self, Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_OnSceneChanged_Slot);
    // OnSceneChanged may have destroyed this manager or caused another to be registered, so both
    // identity and life are checked again before the second hook.
    if (static_cast<void*>(statics->instance) == static_cast<void*>(self) && Alive(self))
        qorv::codegen::CallVirtual<void>(
            self, Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_OnSceneReady_Slot);
}

extern "C" void Skarrow_PersistentSingleton_1_OnDestroy_SkarrowTests_KeptManager(KeptBase* self,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PersistentSingleton_1_OnDestroy_SkarrowTests_KeptManager);
    auto* statics = Statics<KeptStatics>(QORV_CLASS("Skarrow.PersistentSingleton<SkarrowTests.KeptManager>"));
    // A duplicate turned away in Awake was never registered, so its destruction neither clears the
    // real manager's entry nor runs the hook.
    if (static_cast<void*>(statics->instance) != static_cast<void*>(self))
        return;
    // Cleared before the hook, so code in OnSingletonDestroy that reads Instance gets null and
    // HasInstance is false.
    statics->instance = nullptr;
    qorv::codegen::CallVirtual<void>(
        self, Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_OnSingletonDestroy_Slot);
}

// KeptManager's own hooks write to the record, so tests can check the order in which the lifecycle
// bodies call them.
extern "C" void SkarrowTests_KeptManager_OnSingletonAwake(SkarrowTests_KeptManager_t*, const QorvMethod*)
{
    Record("KeptManager awake;");
}
extern "C" void SkarrowTests_KeptManager_OnSceneChanged(SkarrowTests_KeptManager_t*, const QorvMethod*)
{
    Record("KeptManager changed;");
}
extern "C" void SkarrowTests_KeptManager_OnSceneReady(SkarrowTests_KeptManager_t*, const QorvMethod*)
{
    Record("KeptManager ready;");
}

// --- AssetSingleton<SettingsAsset> ----------------------------------------------------------------

extern "C" QorvString*
Skarrow_AssetSingleton_1_get_TypeName_SkarrowTests_SettingsAsset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetSingleton_1_get_TypeName_SkarrowTests_SettingsAsset);
    // The name is derived from the type object, so it follows the class and needs no separate
    // constant.
    return Skarrow_SingletonFormSteps_NameOf(TypeOf(QORV_CLASS("SkarrowTests.SettingsAsset")), nullptr);
}

extern "C" SkarrowTests_SettingsAsset_t*
Skarrow_AssetSingleton_1_get_Instance_SkarrowTests_SettingsAsset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetSingleton_1_get_Instance_SkarrowTests_SettingsAsset);
    QorvClass* closed = QORV_CLASS("Skarrow.AssetSingleton<SkarrowTests.SettingsAsset>");
    using AssetStatics = Skarrow_AssetSingleton_1_SkarrowTests_SettingsAsset_StaticFields;
    // Fast path: while the asset lives, neither loading nor OnCreated is repeated.
    if (Alive(Statics<AssetStatics>(closed)->instance))
        return Statics<AssetStatics>(closed)->instance;
    // Set by LoadOrCreateAsset through the pointer; it tells a newly made asset from a loaded one,
    // as both come back as the same kind of pointer.
    bool created = false;
    auto* asset =
        reinterpret_cast<SkarrowTests_SettingsAsset_t*>(Skarrow_SingletonFormSteps_LoadOrCreateAsset(
            TypeOf(QORV_CLASS("SkarrowTests.SettingsAsset")), &created, nullptr));
    // Stored before OnCreated, so a hook that asks for Instance finds the live asset and does not
    // start another load.
    Statics<AssetStatics>(closed)->instance = asset;
    // The hook runs for a new asset, not for a loaded one. The null check protects the virtual
    // call, which needs an object.
    if (created && asset != nullptr)
        qorv::codegen::CallVirtual<void>(asset,
                                         Skarrow_AssetSingleton_1_SkarrowTests_SettingsAsset_OnCreated_Slot);
    // Reads the field again instead of returning asset, so a registration changed inside OnCreated
    // is respected.
    return Statics<AssetStatics>(closed)->instance;
}

extern "C" void Skarrow_AssetSingleton_1_OnCreated_SkarrowTests_SettingsAsset(
    Skarrow_AssetSingleton_1_SkarrowTests_SettingsAsset_t*, const QorvMethod*)
{
}

// Its entry shows that the asset was created, not loaded; several accesses to a live asset leave
// it once.
extern "C" void SkarrowTests_SettingsAsset_OnCreated(SkarrowTests_SettingsAsset_t*, const QorvMethod*)
{
    Record("SettingsAsset created;");
}
