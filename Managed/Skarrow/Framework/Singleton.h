#pragma once
// The steps of Singleton<T> (Singleton.decl) that every closed instance's body takes, over the
// closed type's static fields `S` (instance, initialized, initializing, initializedHandlers) and
// the class of T:
//
//   get_Instance         GetInstance(statics, type, onInitializeSlot)
//   get_HasInstance      HasInstance(statics)
//   EnsureInstance       GetInstance, result unused
//   CreateInstance       CreateInstance(statics, type)
//   InitializeInstance   InitializeInstance(statics, onInitializeSlot)
//   DestroyInstance      DestroyInstance(statics)
//   add_/remove_Initialized, RaiseInitialized   AddInitialized, RemoveInitialized, RaiseInitialized
//   Awake, OnDestroy     Awake(statics, self), OnDestroy(statics, self)
//
// OnInitialize, Awake and OnDestroy are script code and may destroy any object: the registered
// manager is compared again after each such call before its state is touched.
//
// Thread rules: main thread, except AddInitialized and RemoveInitialized, which may race each
// other (compare-and-swap on the handler delegate).
#include <atomic>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/SingletonSupport.h"

namespace SkarrowSingleton
{
using SkarrowTools::Alive;

// The registered, initialised manager of the closed type whose statics are `S`, for the inline
// form of get_Instance (SingletonCalls.h) to reach in one load. Invariant: non-null only while it
// is the statics' `instance` with `initialized` set; every step that unregisters, replaces or
// un-initialises the manager clears it, and so does each start of the runtime (the statics of the
// previous run are gone). The manager's engine object may still have died (a subclass's OnDestroy
// that skips the base's), so a reader compares it with null as the engine does. Main thread only.
template <class S> inline constinit void* t_ReadyInstance = nullptr;

// Adds a ready-instance word to those cleared at each start of the runtime (Singleton.cpp).
void ForgetAtRuntimeStart(void** readyInstance);

template <class S> void ForgetReadyInstance()
{
    t_ReadyInstance<S> = nullptr;
}

// Called once `initialized` is set for the statics' live manager.
template <class S> void RememberReadyInstance(S* statics)
{
    [[maybe_unused]] static const bool registered = (ForgetAtRuntimeStart(&t_ReadyInstance<S>), true);
    t_ReadyInstance<S> = statics->instance;
}

template <class S> bool HasInstance(S* statics)
{
    return Alive(statics->instance);
}

template <class S> auto CreateInstance(S* statics, QorvClass* type)
{
    using Instance = decltype(statics->instance);
    if (HasInstance(statics))
        return statics->instance;
    auto* typeObject =
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(type)));
    // Creating runs the new component's Awake, which registers it; the search result is taken
    // as it is.
    statics->instance =
        reinterpret_cast<Instance>(Skarrow_SingletonSupport_FindOrCreate(typeObject, nullptr));
    return statics->instance;
}

template <class S> void RaiseInitialized(S* statics)
{
    SkarrowCallbacks::SafeInvoke<void>(
        std::atomic_ref<decltype(statics->initializedHandlers)>(statics->initializedHandlers)
            .load(std::memory_order_acquire),
        statics->instance);
}

// Runs OnInitialize once per manager object. `initializing` is cleared however OnInitialize ends,
// so a raising hook is retried by the next access; a manager that OnInitialize unregistered or
// destroyed is not marked initialised and raises no event.
template <class S> void InitializeInstance(S* statics, uint16_t onInitializeSlot)
{
    if (statics->initialized || statics->initializing)
        return;
    auto* target = statics->instance;
    struct ClearInitializing
    {
        S* statics;
        ~ClearInitializing() { statics->initializing = false; }
    } clear{statics};
    statics->initializing = true;
    qorv::codegen::CallVirtual<void>(target, onInitializeSlot);
    if (statics->instance != target || !Alive(target))
        return;
    statics->initialized = true;
    statics->initializing = false;
    RememberReadyInstance(statics);
    RaiseInitialized(statics);
}

// Every case of get_Instance but the common one, out of line so that the bodies keep that one
// inline.
template <class S>
[[gnu::noinline]] auto GetInstanceSlowly(S* statics, QorvClass* type, uint16_t onInitializeSlot)
{
    // A registered manager whose engine object died without its destroy message leaves the flag
    // of its own initialisation behind: the manager that replaces it is initialised afresh.
    if (!HasInstance(statics))
    {
        statics->initialized = false;
        ForgetReadyInstance<S>();
        CreateInstance(statics, type);
    }
    if (Alive(statics->instance))
        InitializeInstance(statics, onInitializeSlot);
    return statics->instance;
}

template <class S> inline auto GetInstance(S* statics, QorvClass* type, uint16_t onInitializeSlot)
{
    // The common case: a live, initialised manager (one comparison, one flag).
    if (statics->initialized && Alive(statics->instance)) [[likely]]
        return statics->instance;
    return GetInstanceSlowly(statics, type, onInitializeSlot);
}

template <class S> void DestroyInstance(S* statics)
{
    if (HasInstance(statics))
    {
        Skarrow_SingletonSupport_DestroyHost(reinterpret_cast<VexelEngine_CilBehaviour_t*>(statics->instance),
                                             nullptr);
        statics->instance = nullptr;
    }
    statics->initialized = false;
    ForgetReadyInstance<S>();
}

// Registering in place of a dead manager also drops that manager's initialised flag.
template <class S, class T> void Awake(S* statics, T* self)
{
    if (!Alive(statics->instance))
    {
        statics->instance = reinterpret_cast<decltype(statics->instance)>(self);
        statics->initialized = false;
        ForgetReadyInstance<S>();
    }
}

// Only the registered manager's destruction unregisters it: a stray duplicate dies alone.
template <class S, class T> void OnDestroy(S* statics, T* self)
{
    if (reinterpret_cast<void*>(statics->instance) != reinterpret_cast<void*>(self))
        return;
    statics->instance = nullptr;
    statics->initialized = false;
    ForgetReadyInstance<S>();
}

template <class S, class H> void AddInitialized(S* statics, H* handler)
{
    if (handler == nullptr)
        return;
    std::atomic_ref<decltype(statics->initializedHandlers)> slot(statics->initializedHandlers);
    auto seen = slot.load(std::memory_order_acquire);
    while (!slot.compare_exchange_weak(
        seen,
        reinterpret_cast<H*>(qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(seen),
                                                             reinterpret_cast<QorvDelegate*>(handler))),
        std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}

template <class S, class H> void RemoveInitialized(S* statics, H* handler)
{
    if (handler == nullptr)
        return;
    std::atomic_ref<decltype(statics->initializedHandlers)> slot(statics->initializedHandlers);
    auto seen = slot.load(std::memory_order_acquire);
    while (!slot.compare_exchange_weak(
        seen,
        reinterpret_cast<H*>(qorv::codegen::RemoveDelegate(reinterpret_cast<QorvDelegate*>(seen),
                                                           reinterpret_cast<QorvDelegate*>(handler))),
        std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}
} // namespace SkarrowSingleton
