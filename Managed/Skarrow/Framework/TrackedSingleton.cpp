// Skarrow.TrackedSingletonSteps (TrackedSingleton.decl): the steps of the tracked singleton base
// that do not depend on its type argument. The closed instances take the steps of
// TrackedSingleton.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/GamePrefabPathAttribute.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/TrackedSingleton.h"
#include "Skarrow/TrackedSingletonSteps.h"
#include "Skarrow/TrackedSingleton.usages.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
// A non-null reference can still name an object the engine has already destroyed, so the steps
// here ask this instead of comparing with null. The cast from void* is unchecked: pass engine
// objects (components, game objects) or null, nothing else.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// Goes from the reflection object back to the runtime class, which the hierarchy walks need;
// TypeObjectOf goes the other way. A null type is stopped by the null check before the cast result
// is used.
QorvClass* ClassOf(System_Type_t* type)
{
    return qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
}

QorvObject* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace

// Walks from the type itself up to the root and returns the first attribute found, so the nearest
// declaration wins: a subclass without its own attribute takes its base's, and one with its own
// hides the base's. Null means that no class in the chain declares one, and GetInstance then takes
// the factory route instead of the prefab route.
extern "C" Skarrow_GamePrefabPathAttribute_t*
Skarrow_TrackedSingletonSteps_PrefabAttribute(System_Type_t* type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingletonSteps_PrefabAttribute);
    QorvClass* marker = QORV_CLASS("Skarrow.GamePrefabPathAttribute");
    for (QorvClass* klass = ClassOf(type); klass != nullptr; klass = qorv::vm::Class::GetParent(klass))
    {
        const QorvCustomAttributesCache* cache =
            qorv::vm::Reflection::GetCustomAttributes(TypeObjectOf(klass));
        // The cache is tested in the loop condition because it may be null for a class; such a
        // class is passed over and the walk goes on to its parent.
        for (int32_t i = 0; cache != nullptr && i < cache->count; ++i)
            if (auto* declared =
                    qorv::codegen::IsInst<Skarrow_GamePrefabPathAttribute_t>(cache->attributes[i], marker))
                return declared;
    }
    return nullptr;
}

// Picks one candidate from the loaded objects of the type, preferring a visible one. It only
// searches: registering the result is left to the caller.
extern "C" Skarrow_TrackedSingleton_t* Skarrow_TrackedSingletonSteps_FindLoaded(System_Type_t* type,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingletonSteps_FindLoaded);
    QorvClass* trackedClass = QORV_CLASS("Skarrow.TrackedSingleton");
    QorvArray* loaded = CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), qorv::codegen::NullCheck(type));
    // A null array is treated like an empty one, so both end in a null result.
    const int32_t count = loaded != nullptr ? qorv::codegen::ArrayLength(loaded) : 0;
    if (count == 0)
        return nullptr;
    auto element = [&](int32_t i)
    {
        return qorv::codegen::CastClass<Skarrow_TrackedSingleton_t>(
            qorv::codegen::ArrayElement<QorvObject*>(loaded, i), trackedClass);
    };
    // Element 0 is the fallback and is not tested here. With three objects, elements 1 and 2 are
    // asked in that order, and element 0 is returned when neither is visible.
    for (int32_t i = 1; i < count; ++i)
        if (Skarrow_TrackedSingleton_IsVisible(element(i),
                                               QORV_METHOD("Skarrow.TrackedSingleton::IsVisible")))
            return element(i);
    return element(0);
}

// Builds a game object named after the type with the component as its only requested one. This is
// the last resort of GetInstance, used when the factory gives nothing.
extern "C" Skarrow_TrackedSingleton_t* Skarrow_TrackedSingletonSteps_NewHost(System_Type_t* type,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingletonSteps_NewHost);
    QorvArray* components = qorv::codegen::NewArray(QORV_CLASS("System.Type"), 1);
    qorv::codegen::ArrayElement<QorvObject*>(components, 0) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(type));
    auto* host = qorv::codegen::New<QorvObject>(QORV_CLASS("VexelEngine.GameObject"));
    // Making the object adds the component, whose Awake registers it (script code).
    CallMethod<void>(
        QORV_METHOD("VexelEngine.GameObject::.ctor(System.String,System.Type[])"), host,
        Skarrow_TrackedSingletonSteps_NameOf(type, QORV_METHOD("Skarrow.TrackedSingletonSteps::NameOf")),
        components);
    // The component's Awake has already run inside the constructor call and may have destroyed the
    // object, so it is tested before it is used.
    if (!Alive(host))
        return nullptr;
    // The constructor does not hand back the component it added, so it is fetched by type, then
    // tested for life separately from its host.
    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"), host, type);
    return Alive(component) ? qorv::codegen::CastClass<Skarrow_TrackedSingleton_t>(
                                  component, QORV_CLASS("Skarrow.TrackedSingleton"))
                            : nullptr;
}

// Looks up the script method by name and argument count and runs the one declared nearest to the
// type, so a subclass can replace the factory of its base. Only the first match is called; its
// result is returned even when it is null.
extern "C" Skarrow_TrackedSingleton_t* Skarrow_TrackedSingletonSteps_CallFactory(System_Type_t* type,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingletonSteps_CallFactory);
    for (QorvClass* klass = ClassOf(type); klass != nullptr; klass = qorv::vm::Class::GetParent(klass))
    {
        const QorvMethod* factory = qorv::vm::Class::GetMethodFromName(klass, "CreateOnNewObject", 1);
        // A lookup result that belongs to another class is skipped here. An inherited factory is
        // still found, once the walk reaches the class that declares it.
        if (factory == nullptr || qorv::vm::Method::GetClass(factory) != klass)
            continue;
        void* arguments[] = {type};
        // Invoke reports a script exception through this variable instead of throwing it. It is
        // raised again below, so a failing factory reaches the caller as an error and does not
        // look like a null result.
        QorvException* raised = nullptr;
        QorvObject* made = qorv::vm::Runtime::Invoke(factory, nullptr, arguments, &raised);
        if (raised != nullptr)
            qorv::vm::Exception::Raise(raised);
        // A result of another type becomes null, which GetInstance treats like a type without a
        // factory: it goes on to NewHost.
        return qorv::codegen::IsInst<Skarrow_TrackedSingleton_t>(made,
                                                                 QORV_CLASS("Skarrow.TrackedSingleton"));
    }
    return nullptr;
}

// Clones the prefab at the path and returns its component of the type, adding one when the prefab
// carries none. Null means that there was no clone, or that the clone or the component did not
// survive.
extern "C" Skarrow_TrackedSingleton_t*
Skarrow_TrackedSingletonSteps_CloneFromPath(QorvString* path, System_Type_t* type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingletonSteps_CloneFromPath);
    VexelEngine_GameObject_t* clone =
        Skarrow_TrackedSingleton_LoadPrefab(path, QORV_METHOD("Skarrow.TrackedSingleton::LoadPrefab"));
    if (!Alive(clone))
        return nullptr;
    QorvObject* component = CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"), clone, type);
    if (!Alive(component) && Alive(clone))
        component = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
                                            clone, type);
    // Adding a component can run its Awake, which may destroy it again, so the final result is
    // tested once more before the cast.
    return Alive(component) ? qorv::codegen::CastClass<Skarrow_TrackedSingleton_t>(
                                  component, QORV_CLASS("Skarrow.TrackedSingleton"))
                            : nullptr;
}

extern "C" QorvString* Skarrow_TrackedSingletonSteps_NameOf(System_Type_t* type, const QorvMethod*)
{
    return qorv::codegen::NewString(qorv::vm::Class::GetName(ClassOf(type)));
}
