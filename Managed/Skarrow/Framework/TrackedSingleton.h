/*
 * Finds, creates and registers the one live instance of a tracked singleton type, and settles what
 * happens when a second one wakes. GetInstance first tries TryFind, then creates from a prefab or
 * through the factory; the new component's Awake calls back into GetInstance, so the two are
 * re-entrant. The state they share is the static instance slot and the singleton registry, and
 * SetInstance is the only function here that writes the slot. Awake has to mark the component as
 * awake before it asks for the instance, because GetInstance raises for an instance that has not
 * woken.
 */
#pragma once
// The steps of TrackedSingleton<T> (TrackedSingleton.decl) that every closed instance's body
// takes, over the closed type's static fields `S` (prefabPath, instance), the closed base's
// instance struct `B` (isAwake after TrackedSingleton's fields) and the class of T:
//
//   get_Instance       GetInstance<S, B>(statics, type)
//   TryFind            TryFind<S, B>(statics, type)
//   SetInstance        SetInstance<S, B>(statics, type, value)
//   ResolveDuplicate   ResolveDuplicate<S, B>(statics, type, newcomer, current)
//   CreateOnNewObject  TrackedSingletonSteps.NewHost; InstantiateFromPath  CloneFromPath
//   EnsureAwake        EnsureAwake<B>(self, type)
//   Awake, OnDestroy   Awake<S, B>(statics, type, self), OnDestroy<B>(self)
//
// Awake, the factory and cloning run script code that may destroy any object: the registered
// instance is read again from the statics after each such call.
//
// Thread rules: main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/GamePrefabPathAttribute.h"
#include "Skarrow/SingletonRegistry.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/TrackedSingleton.h"
#include "Skarrow/TrackedSingletonSteps.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"

namespace SkarrowTracked
{
using SkarrowTools::Alive;

inline System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The pointer is reinterpreted without adjustment, which holds because the tracked singleton's
// fields come first in each closed instance's struct. Null stays null.
inline Skarrow_TrackedSingleton_t* Base(void* object)
{
    return static_cast<Skarrow_TrackedSingleton_t*>(object);
}

// "<T>: <text>" at the level, with the objects as {1}, {2}.
inline void Log(int32_t level, QorvClass* type, const char* text, std::initializer_list<void*> objects = {})
{
    // A higher level is more detailed: with the configured level at 2, messages of level 1 and 2
    // pass and those of level 3 stop here. Returning first also spares the array and string
    // allocations below.
    if (level > Skarrow_TrackedSingleton_get_LogLevel(nullptr))
        return;
    // Slot 0 is kept for the type name, so the objects start at 1: two objects give an array of
    // three, matching {0}, {1} and {2}. An object may be null, as when SetInstance logs a cleared
    // registration.
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, int32_t(objects.size() + 1));
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(qorv::vm::Class::GetName(type)));
    int32_t i = 1;
    for (void* object : objects)
        qorv::codegen::ArrayElement<QorvObject*>(args, i++) = static_cast<QorvObject*>(object);
    Skarrow_TrackedSingleton_Log(level, qorv::codegen::NewString((std::string("{0}: ") + text).c_str()), args,
                                 nullptr);
}

// The array has two slots in every case; without an extra string the second stays null, which
// suits messages that use only {0}.
inline QorvArray* NameArgs(QorvClass* type, QorvString* extra = nullptr)
{
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 2);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(qorv::vm::Class::GetName(type)));
    qorv::codegen::ArrayElement<QorvObject*>(args, 1) = reinterpret_cast<QorvObject*>(extra);
    return args;
}

inline Skarrow_SingletonRegistry_t* Registry()
{
    return Skarrow_SingletonRegistry_get_Instance(nullptr);
}

// Puts the value in the static slot and adds it to the registry, or clears the slot for null. A
// different object is refused while the present instance lives, so a caller that wants to replace
// it must clear the slot first, as ResolveDuplicate does.
template <class S, class B> void SetInstance(S* statics, QorvClass* type, void* value)
{
    using T = std::remove_pointer_t<decltype(statics->instance)>;
    Log(1, type, "registering {1}", {value});
    // Clearing touches the slot alone. Taking the old instance out of the registry is the caller's
    // job.
    if (value == nullptr)
    {
        statics->instance = nullptr;
        return;
    }
    // Engine equality is wider than pointer equality: two references can differ and still count as
    // the same object. The same pointer means there is nothing to do; a different pointer to an
    // equal object swaps the old reference for the new one in both the registry and the slot.
    if (Alive(statics->instance) &&
        !VexelEngine_Object_op_Inequality(reinterpret_cast<VexelEngine_Object_t*>(statics->instance),
                                          static_cast<VexelEngine_Object_t*>(value), nullptr))
    {
        if (static_cast<void*>(statics->instance) == value)
        {
            Log(2, type, "{1} is registered already", {value});
            return;
        }
        Log(2, type, "replacing the registered wrapper of {1}", {value});
        Skarrow_SingletonRegistry_Remove(Registry(), Base(statics->instance), nullptr);
    }
    else if (Alive(statics->instance))
    {
        // Reached when the present instance is alive and the engine calls the two unequal. The
        // slot and the registry have not been changed at this point.
        std::string message =
            std::string("Two instances of ") + qorv::vm::Class::GetName(type) + " are live.";
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(message.c_str()));
    }
    else
        Log(1, type, "{1} becomes the instance", {value});
    statics->instance = static_cast<T*>(value);
    Skarrow_SingletonRegistry_Add(Registry(), Base(value), nullptr);
}

// Searches from cheapest to dearest: the static slot, then the registry by exact type, then the
// loaded objects. A hit from the last two is stored through SetInstance, so the next call ends at
// the first test while that instance lives. It creates nothing.
template <class S, class B> bool TryFind(S* statics, QorvClass* type)
{
    if (Alive(statics->instance))
        return true;
    void* taken = Skarrow_SingletonRegistry_FindExact_System_Type(Registry(), TypeOf(type), nullptr);
    if (taken == nullptr)
        taken = Skarrow_TrackedSingletonSteps_FindLoaded(TypeOf(type), nullptr);
    if (taken == nullptr)
        return false;
    SetInstance<S, B>(statics, type, taken);
    return true;
}

// Guards against handing out a component whose Awake has not run, which can happen when TryFind
// picks up a loaded object early. It raises an invalid operation exception instead of waking the
// object.
template <class B> void EnsureAwake(B* self, QorvClass* type)
{
    if (qorv::codegen::NullCheck(self)->isAwake)
        return;
    std::string message = std::string(qorv::vm::Class::GetName(type)) + " has not woken.";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(message.c_str()));
}

// Returns the existing instance or creates one. A failed creation logs an error and returns null,
// whereas an instance that has not woken raises.
template <class S, class B> auto GetInstance(S* statics, QorvClass* type) -> decltype(statics->instance)
{
    if (TryFind<S, B>(statics, type))
    {
        Log(2, type, "the instance exists");
        EnsureAwake(reinterpret_cast<B*>(statics->instance), type);
        return statics->instance;
    }
    Skarrow_GamePrefabPathAttribute_t* declared =
        Skarrow_TrackedSingletonSteps_PrefabAttribute(TypeOf(type), nullptr);
    if (declared == nullptr)
    {
        // The factory's new component wakes and registers itself; the result is registered too.
        Skarrow_TrackedSingleton_t* made = Skarrow_TrackedSingletonSteps_CallFactory(TypeOf(type), nullptr);
        if (made == nullptr)
            made = Skarrow_TrackedSingletonSteps_NewHost(TypeOf(type), nullptr);
        // If Awake has registered this same reference, SetInstance returns early; if it has not,
        // this call registers it. The test that follows reads the slot, not the factory's result,
        // since the slot is what callers receive.
        if (Alive(made))
            SetInstance<S, B>(statics, type, made);
        if (!Alive(statics->instance))
        {
            Skarrow_TrackedSingleton_LogError(qorv::codegen::NewString("{0}: no instance was created"),
                                              NameArgs(type), nullptr);
            return nullptr;
        }
    }
    else
    {
        // The whole attribute is stored, not just its path, and before loading, so it stays set
        // even when the prefab gives no clone.
        statics->prefabPath = declared;
        VexelEngine_GameObject_t* clone = Skarrow_TrackedSingleton_LoadPrefab(declared->path, nullptr);
        if (!Alive(clone))
        {
            Skarrow_TrackedSingleton_LogError(
                qorv::codegen::NewString("{0}: the prefab \"{1}\" gave no clone"),
                NameArgs(type, declared->path), nullptr);
            return nullptr;
        }
        // Nothing on this route registers the clone: its component must have done so in its own
        // Awake. A prefab without the component therefore ends here, with a live clone but no
        // instance.
        if (!Alive(statics->instance))
        {
            Skarrow_TrackedSingleton_LogError(
                qorv::codegen::NewString("{0}: the clone of \"{1}\" registered no instance"),
                NameArgs(type, declared->path), nullptr);
            return nullptr;
        }
    }
    Log(1, type, "created {1}", {statics->instance});
    // Only an instance created here is marked this way; one found by TryFind keeps its own
    // setting.
    Skarrow_TrackedSingleton_SetVisible(Base(statics->instance), false, nullptr);
    EnsureAwake(reinterpret_cast<B*>(statics->instance), type);
    return statics->instance;
}

// Visibility decides which one stays. The newcomer is destroyed only when the current instance is
// visible and the newcomer is not; in the other three combinations, including both visible or both
// hidden, the newcomer takes over.
template <class S, class B> void ResolveDuplicate(S* statics, QorvClass* type, void* newcomer, void* current)
{
    Log(1, type, "{1} meets {2}", {newcomer, current});
    const bool currentVisible = Skarrow_TrackedSingleton_IsVisible(Base(current), nullptr);
    if (currentVisible && !Skarrow_TrackedSingleton_IsVisible(Base(newcomer), nullptr))
    {
        Skarrow_SingletonRegistry_RemoveAndDestroy(Registry(), Base(newcomer), nullptr);
        return;
    }
    if (currentVisible)
        Log(1, type, "the visible {1} replaces {2}", {newcomer, current});
    // The removed instance is destroyed only at the end of the frame and still counts as live:
    // the registration is cleared before the newcomer is registered.
    Skarrow_SingletonRegistry_RemoveAndDestroy(Registry(), Base(current), nullptr);
    SetInstance<S, B>(statics, type, nullptr);
    SetInstance<S, B>(statics, type, newcomer);
}

// Marks the component as awake, keeps its host across scene loads, then finds the registered
// instance and settles a conflict with it. A second call on the same component only logs a
// warning.
template <class S, class B> void Awake(S* statics, QorvClass* type, B* self)
{
    Log(3, type, "Awake of {1} begins", {self});
    if (qorv::codegen::NullCheck(self)->isAwake)
    {
        Skarrow_TrackedSingleton_LogWarning(qorv::codegen::NewString("{0}: woken twice"), NameArgs(type),
                                            nullptr);
        Log(3, type, "Awake of {1} ends", {self});
        return;
    }
    // Set before GetInstance runs below: the search may return this very component, and
    // EnsureAwake would raise if the flag were still false.
    self->isAwake = true;
    Log(2, type, "{1} is awake", {self});
    // The host is made persistent only while the application is playing.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
    {
        VexelEngine_GameObject_t* host = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
        if (Alive(host))
            VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host),
                                                         nullptr);
    }
    Log(2, type, "{1} woke; the registry lists {2}",
        {self, qorv::codegen::Box(qorv_defaults.int32Class,
                                  Skarrow_SingletonRegistry_get_Count(Registry(), nullptr))});
    // Finding the instance runs script code (creation): the object is looked at again after it.
    void* current = GetInstance<S, B>(statics, type);
    // A null result means that no instance could be had, and the component itself means that there
    // is no conflict. The life test covers script code that destroyed this component during the
    // search.
    if (current != nullptr && current != static_cast<void*>(self) && Alive(self))
        ResolveDuplicate<S, B>(statics, type, self, current);
    Log(2, type, "the instance is {1}", {statics->instance});
    Log(3, type, "Awake of {1} ends", {self});
}

// The registration is kept: a destroyed instance counts as absent through the engine comparison.
template <class B> void OnDestroy(QorvClass* type, B* self)
{
    Log(1, type, "{1} is destroyed", {self});
    Skarrow_TrackedSingleton_t* base = Base(qorv::codegen::NullCheck(self));
    // The flag lives in the shared base struct, so code without the closed type can read it.
    if (!base->isDestroyed)
        base->isDestroyed = true;
    // The registry is fetched only if it already exists; when it is gone, there is no entry to
    // remove.
    if (Skarrow_SingletonRegistry_get_Exists(nullptr))
        Skarrow_SingletonRegistry_Remove(Registry(), base, nullptr);
}
} // namespace SkarrowTracked
