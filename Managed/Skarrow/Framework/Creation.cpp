// Skarrow.HostedCreation (Creation.decl): hosted components on new game objects.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Skarrow/HostedCreation.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/Creation.usages.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/LoadSceneMode.h"
#include "VexelEngine/Scene.h"
#include "VexelEngine/SceneManager.h"

namespace
{
using qorv::codegen::CallMethod;

// Hide flags of hosted objects: the bits 4, 16 and 32.
constexpr int32_t kHostedHideFlags = 52;

bool Alive(QorvObject* object)
{
    return Skarrow_SingletonSupport_IsAlive(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}
} // namespace

// Makes a game object with the given component and returns the component, or null if scripts that
// ran during the adding destroyed it or its host. A host made without dontDestroyOnLoad is entered
// in the static list that OnSceneLoaded empties.
extern "C" VexelEngine_Component_t* Skarrow_HostedCreation_CreateHosted(System_Type_t* type, QorvString* name,
                                                                        bool dontDestroyOnLoad,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HostedCreation_CreateHosted);
    QorvClass* klass =
        qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
    // A given name is used as it is, even if another object has it. A null one becomes the class
    // name, made unique: with "Foo" and "Foo 1" taken, the loop stops at "Foo 2".
    if (name == nullptr)
    {
        const std::string base = qorv::vm::Class::GetName(klass);
        name = qorv::codegen::NewString(base.c_str());
        for (int32_t a = 1;
             Alive(CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::Find(System.String)"), name));
             ++a)
            name = qorv::codegen::NewString((base + " " + std::to_string(a)).c_str());
    }
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host, name);
    // Set before the component is added, so that the flags are in place when its Awake runs.
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_hideFlags"), host, kHostedHideFlags);
    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host, type);
    // Adding runs the component's Awake and OnEnable, which may destroy anything.
    if (!Alive(component) || !Alive(reinterpret_cast<QorvObject*>(host)))
        return nullptr;
    // A persistent host stays out of the list, so OnSceneLoaded does not destroy it.
    if (dontDestroyOnLoad)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
        return reinterpret_cast<VexelEngine_Component_t*>(component);
    }
    auto* statics = Skarrow_HostedCreation_Statics(QORV_CLASS("Skarrow.HostedCreation"));
    // One subscription serves all hosts; without this test each call would add a handler, and
    // OnSceneLoaded would run several times per load. The flag is set last, so a subscription that
    // raises is tried again at the next call.
    if (!statics->watchingSceneLoads)
    {
        using SceneLoadedHandler =
            VexelEngine_Events_EventAction_2_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode_t;
        auto* handler = qorv::codegen::New<SceneLoadedHandler>(QORV_CLASS(
            "VexelEngine.Events.EventAction<VexelEngine.SceneManagement.Scene,VexelEngine.SceneManagement.LoadSceneMode>"));
        // The target is null because OnSceneLoaded is static.
        VexelEngine_Events_EventAction_2_ctor_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode(
            handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.HostedCreation::OnSceneLoaded")),
            nullptr);
        CallMethod<void>(QORV_METHOD("VexelEngine.SceneManagement.SceneManager::add_sceneLoaded"), handler);
        statics->watchingSceneLoads = true;
    }
    // Read only now, after AddComponent: the component's Awake may itself call CreateHosted, which
    // changes both fields. With values read earlier, the entry of that nested host would be
    // overwritten.
    QorvArray* hosts = statics->sceneBoundHosts;
    const int32_t count = statics->sceneBoundCount;
    // The array is null at first and after a single scene load, with a count of 0, so the copy
    // loop then reads nothing from it.
    if (hosts == nullptr || count >= qorv::codegen::ArrayLength(hosts))
    {
        // The first array has 8 slots and a full one doubles: 8, 16, 32.
        QorvArray* grown = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), count < 4 ? 8 : count * 2);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<QorvObject*>(grown, i) = qorv::codegen::ArrayElement<QorvObject*>(hosts, i);
        statics->sceneBoundHosts = hosts = grown;
    }
    // The host is listed and not the component, because the whole object is destroyed at the scene
    // load. An entry stays until then, even if a script destroys its host earlier.
    qorv::codegen::ArrayElement<QorvObject*>(hosts, count) = reinterpret_cast<QorvObject*>(host);
    statics->sceneBoundCount = count + 1;
    return reinterpret_cast<VexelEngine_Component_t*>(component);
}

// Ends the scene-bound hosts once a scene has replaced the others. An additive load returns at
// once and leaves the list for the next single load.
extern "C" void Skarrow_HostedCreation_OnSceneLoaded(VexelEngine_SceneManagement_Scene_t, int32_t mode,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HostedCreation_OnSceneLoaded);
    if (mode != VexelEngine_SceneManagement_LoadSceneMode_Single)
        return;
    // The list is taken first: a host's OnDestroy (script code) may create new scene-bound hosts,
    // which belong to the new scene and stay.
    auto* statics = Skarrow_HostedCreation_Statics(QORV_CLASS("Skarrow.HostedCreation"));
    QorvArray* hosts = statics->sceneBoundHosts;
    const int32_t count = statics->sceneBoundCount;
    // With the field null and the count 0, a CreateHosted call made during the loop allocates an
    // array of its own and does not write into the one walked here.
    statics->sceneBoundHosts = nullptr;
    statics->sceneBoundCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        QorvObject* host = qorv::codegen::ArrayElement<QorvObject*>(hosts, i);
        // A host may be gone already, through a script or through the OnDestroy of one that this
        // loop destroyed before it.
        if (Alive(host))
            CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
    }
}

// Gives the full type name, namespace included, less one leading prefix: "Skarrow.PLIXButton"
// becomes "Button", "UIRoot" becomes "Root", and "Skarrow.Timer" stays whole.
extern "C" QorvString* Skarrow_HostedCreation_TypeName(System_Type_t* type, const QorvMethod*)
{
    QorvClass* klass =
        qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
    std::string name = qorv::vm::Type::GetName(qorv::vm::Class::GetType(klass), QorvTypeNameFormat::FullName);
    for (const char* prefix : {"UI", "Skarrow.PLIX"})
    {
        const std::string start(prefix);
        // Comparing from position 0 also covers a name shorter than the prefix, which just fails
        // to match.
        if (name.compare(0, start.size(), start) == 0)
        {
            // At most one prefix goes, so "Skarrow.PLIXUIRoot" ends as "UIRoot".
            name.erase(0, start.size());
            break;
        }
    }
    return qorv::codegen::NewString(name.c_str());
}

extern "C" VexelEngine_Component_t* Skarrow_HostedCreation_AddChild(VexelEngine_GameObject_t* parent,
                                                                    System_Type_t* type, bool flag,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HostedCreation_AddChild);
    // Worked out first, so that a null type raises before a child is made.
    QorvString* name = Skarrow_HostedCreation_TypeName(type, nullptr);
    VexelEngine_GameObject_t* child = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject_Boolean(
        parent, flag, QORV_METHOD("Skarrow.PLIXTools::AddEmptyChild(VexelEngine.GameObject,System.Boolean)"));
    // Named before the component is added, so that its Awake sees the name. Nothing makes the name
    // unique here, so siblings of one type share it.
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_name"), child, name);
    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), child, type);
    // Adding runs the component's Awake and OnEnable, which may destroy anything.
    if (!Alive(component) || !Alive(reinterpret_cast<QorvObject*>(child)))
        return nullptr;
    return reinterpret_cast<VexelEngine_Component_t*>(component);
}
