// Skarrow.GamePrefabPathAttribute and Skarrow.SingletonSupport (Singleton.decl): the steps of the
// singleton base that do not depend on its type argument. The closed instances of Singleton<T>
// take the steps of Singleton.h.
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/GamePrefabPathAttribute.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/Singleton.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// The hide flags of a manager made in the editor outside play mode: saved neither in the editor
// (4) nor in builds (16), and never unloaded as unused (32).
constexpr int32_t kEditorManagerHideFlags = 52;

// The closed types' ready-instance words (Singleton.h), each added on its first use.
std::vector<void**>& ReadyInstances()
{
    static std::vector<void**> words;
    return words;
}

void ForgetReadyInstances()
{
    for (void** word : ReadyInstances())
        *word = nullptr;
}

[[maybe_unused]] const bool s_ForgetsAtStart =
    (qorv::utils::CallbackList::RegisterRuntimeInitializeCallback(&ForgetReadyInstances), true);

QorvObject* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace

void SkarrowSingleton::ForgetAtRuntimeStart(void** readyInstance)
{
    ReadyInstances().push_back(readyInstance);
}

extern "C" void Skarrow_GamePrefabPathAttribute_ctor(Skarrow_GamePrefabPathAttribute_t* self,
                                                     QorvString* path, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->path = path;
}

extern "C" QorvString* Skarrow_GamePrefabPathAttribute_get_Path(Skarrow_GamePrefabPathAttribute_t* self,
                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->path;
}

extern "C" QorvString* Skarrow_SingletonSupport_PrefabPath(System_Type_t* type, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonSupport_PrefabPath);
    QorvClass* marker = QORV_CLASS("Skarrow.GamePrefabPathAttribute");
    for (QorvClass* klass = qorv_class_from_system_type(
             reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
         klass != nullptr; klass = qorv::vm::Class::GetParent(klass))
    {
        const QorvCustomAttributesCache* cache =
            qorv::vm::Reflection::GetCustomAttributes(TypeObjectOf(klass));
        for (int32_t i = 0; cache != nullptr && i < cache->count; ++i)
            if (auto* declared =
                    qorv::codegen::IsInst<Skarrow_GamePrefabPathAttribute_t>(cache->attributes[i], marker))
                return declared->path;
    }
    return nullptr;
}

// VexelEngine.Object.op_Equality's body, called directly: every manager access asks it.
extern "C" bool Skarrow_SingletonSupport_IsAlive(VexelEngine_Object_t* target, const QorvMethod*)
{
    return !VexelEngine_Object_op_Equality(target, nullptr, nullptr);
}

extern "C" VexelEngine_CilBehaviour_t* Skarrow_SingletonSupport_FindOrCreate(System_Type_t* type,
                                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonSupport_FindOrCreate);
    qorv::codegen::NullCheck(type);
    auto alive = [](void* target)
    { return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr); };
    QorvClass* behaviourClass = QORV_CLASS("VexelEngine.CilBehaviour");
    // A loaded object of the type keeps its name and is not made persistent.
    QorvArray* loaded =
        CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), type);
    if (loaded != nullptr && qorv::codegen::ArrayLength(loaded) > 0)
        return qorv::codegen::CastClass<VexelEngine_CilBehaviour_t>(
            qorv::codegen::ArrayElement<QorvObject*>(loaded, 0), behaviourClass);

    QorvClass* gameObjectClass = QORV_CLASS("VexelEngine.GameObject");
    VexelEngine_GameObject_t* host = nullptr;
    if (QorvString* path = Skarrow_SingletonSupport_PrefabPath(type, nullptr))
    {
        QorvObject* prefab =
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Resources::Load(System.String,System.Type)"),
                                    path, TypeObjectOf(gameObjectClass));
        // Cloning nothing raises the engine's argument error.
        QorvObject* clone = CallMethod<QorvObject*>(
            QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object)"), prefab);
        host = qorv::codegen::CastClass<VexelEngine_GameObject_t>(clone, gameObjectClass);
    }
    else
    {
        host = qorv::codegen::New<VexelEngine_GameObject_t>(gameObjectClass);
        CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor()"), host);
    }

    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"), host, type);
    // Adding runs the component's Awake and OnEnable, which may destroy anything: the host and the
    // component are asked again afterwards.
    if (!alive(component))
        component = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
                                            host, type);
    if (!alive(host) || !alive(component))
        return nullptr;

    CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_name"), host,
                     qorv::codegen::NewString(qorv::vm::Class::GetName(component->klass)));
    const bool playing = CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying"));
    if (!playing && CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor")))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_hideFlags"), host, kEditorManagerHideFlags);
    // A manager whose Awake parented it under a scene container survives with that container:
    // the host's root is what is made persistent.
    if (playing)
    {
        QorvObject* root = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), host);
        for (QorvObject* parent = root; alive(parent);
             parent = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Transform::get_parent"), parent))
            root = parent;
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), root);
    }
    return qorv::codegen::CastClass<VexelEngine_CilBehaviour_t>(component, behaviourClass);
}

extern "C" void Skarrow_SingletonSupport_DestroyHost(VexelEngine_CilBehaviour_t* instance, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonSupport_DestroyHost);
    QorvObject* host =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), instance);
    if (!Skarrow_SingletonSupport_IsAlive(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr))
        return;
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), host);
    else
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
}
