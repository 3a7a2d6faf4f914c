// Skarrow.SingletonFormSteps (SingletonBases.decl): the steps of SceneSingleton<T>,
// AutoSingleton<T>, PersistentSingleton<T> and AssetSingleton<T> that do not depend on T.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Skarrow/SingletonFormSteps.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/SingletonBases.usages.h"
#include "VexelEngine/GenericInstances.h"

using qorv::codegen::CallMethod;

namespace
{
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

QorvClass* ClassOf(System_Type_t* type)
{
    return qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
}
} // namespace

extern "C" QorvString* Skarrow_SingletonFormSteps_NameOf(System_Type_t* type, const QorvMethod*)
{
    return qorv::codegen::NewString(qorv::vm::Class::GetName(ClassOf(type)));
}

extern "C" VexelEngine_CilBehaviour_t*
Skarrow_SingletonFormSteps_FindSceneObject(System_Type_t* type, bool quiet, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonFormSteps_FindSceneObject);
    QorvArray* loaded = CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), qorv::codegen::NullCheck(type));
    const int32_t count = loaded != nullptr ? qorv::codegen::ArrayLength(loaded) : 0;
    if (count == 1)
        return qorv::codegen::CastClass<VexelEngine_CilBehaviour_t>(
            qorv::codegen::ArrayElement<QorvObject*>(loaded, 0), QORV_CLASS("VexelEngine.CilBehaviour"));
    const std::string name = qorv::vm::Class::GetName(ClassOf(type));
    if (count == 0 && quiet)
        return nullptr;
    const std::string text = count == 0 ? "SceneSingleton: no " + name + " is in the scene"
                                        : "SceneSingleton: " + name + " is in the scene " +
                                              std::to_string(count) + " times; none is taken";
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"),
                     reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())));
    return nullptr;
}

extern "C" VexelEngine_CilBehaviour_t* Skarrow_SingletonFormSteps_NewPersistentHost(System_Type_t* type,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonFormSteps_NewPersistentHost);
    auto* host = qorv::codegen::New<QorvObject>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(
        QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host,
        Skarrow_SingletonFormSteps_NameOf(type, QORV_METHOD("Skarrow.SingletonFormSteps::NameOf")));
    // Adding runs the component's Awake and OnEnable (script code).
    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host, type);
    if (!Alive(component))
        return nullptr;
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), component);
    return qorv::codegen::CastClass<VexelEngine_CilBehaviour_t>(component,
                                                                QORV_CLASS("VexelEngine.CilBehaviour"));
}

extern "C" bool Skarrow_SingletonFormSteps_KeepFirst(VexelEngine_CilBehaviour_t* self, bool registered,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonFormSteps_KeepFirst);
    QorvObject* host = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                               qorv::codegen::NullCheck(self));
    if (registered)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), host);
        return false;
    }
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
    return true;
}

extern "C" void Skarrow_SingletonFormSteps_SubscribeSceneLoaded(
    VexelEngine_Events_EventAction_2_VexelEngine_SceneManagement_Scene_VexelEngine_SceneManagement_LoadSceneMode_t*
        handler,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonFormSteps_SubscribeSceneLoaded);
    CallMethod<void>(QORV_METHOD("VexelEngine.SceneManagement.SceneManager::add_sceneLoaded"), handler);
}

extern "C" VexelEngine_ScriptableObject_t*
Skarrow_SingletonFormSteps_LoadOrCreateAsset(System_Type_t* type, bool* created, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonFormSteps_LoadOrCreateAsset);
    *created = false;
    QorvClass* klass = ClassOf(type);
    QorvObject* loaded = CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.Resources::Load(System.String)"),
        Skarrow_SingletonFormSteps_NameOf(type, QORV_METHOD("Skarrow.SingletonFormSteps::NameOf")));
    if (Alive(loaded) && qorv::codegen::IsInst<QorvObject>(loaded, klass) != nullptr)
        return reinterpret_cast<VexelEngine_ScriptableObject_t*>(loaded);
    const std::string text = std::string("AssetSingleton: no asset \"") + qorv::vm::Class::GetName(klass) +
                             "\" in the resources; a new one is made";
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                     reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())));
    *created = true;
    return CallMethod<VexelEngine_ScriptableObject_t*>(
        QORV_METHOD("VexelEngine.ScriptableObject::CreateInstance(System.Type)"), type);
}
