// Skarrow.HostedCreation (Creation.decl): hosted components on new game objects.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Skarrow/HostedCreation.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/Creation.usages.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"

namespace
{
using qorv::codegen::CallMethod;

// Hide flags of hosted objects: the bits 4, 16 and 32.
constexpr int32_t kHostedHideFlags = 52;

// Creates a game object that hosts one component of the given type. CreateHosted settles the name,
// builds the host, sets its hide flags, adds the component and, if asked, hands the host to
// DontDestroyOnLoad. Alive is asked about component and host once script code may have run, and
// the result is null if either is gone.
bool Alive(QorvObject* object)
{
    return Skarrow_SingletonSupport_IsAlive(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}
} // namespace

extern "C" VexelEngine_Component_t* Skarrow_HostedCreation_CreateHosted(System_Type_t* type, QorvString* name,
                                                                        bool dontDestroyOnLoad,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HostedCreation_CreateHosted);
    QorvClass* klass =
        qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
    // Tries names until Find returns no living object: for a class Foo that is Foo, then Foo 1,
    // then Foo 2. A name passed in is used as it is, even if another object has it.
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
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_hideFlags"), host, kHostedHideFlags);
    QorvObject* component =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host, type);
    // Adding runs the component's Awake and OnEnable, which may destroy anything.
    if (!Alive(component) || !Alive(reinterpret_cast<QorvObject*>(host)))
        return nullptr;
    // Comes after the test, so a host destroyed while the component was added is not passed on.
    if (dontDestroyOnLoad)
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
    return reinterpret_cast<VexelEngine_Component_t*>(component);
}
