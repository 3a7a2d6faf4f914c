// System.Delegate: delegates made from a method object, and the invoker of a delegate class's
// Invoke method.
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Delegate
{

QorvObject* CreateDelegate_internal(QorvObject* type, QorvObject* target, QorvObject* info)
{
    if (type == nullptr)
        RaiseArgumentNull("type");
    if (info == nullptr)
        RaiseArgumentNull("method");
    QorvClass* klass = ClassOf(type);
    if (klass == nullptr || !vm::Class::IsSubclassOf(klass, qorv_defaults.delegateClass, false))
        RaiseArgument("type", "The type is not a delegate type.");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(info)->method;
    auto* made = reinterpret_cast<QorvDelegate*>(vm::Object::New(klass));
    vm::Delegate::Construct(made, target, method->methodPointer, method);
    return reinterpret_cast<QorvObject*>(made);
}

// The delegate calls its class's Invoke through that method's invoker.
void SetMulticastInvoke(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* invoke = vm::Class::GetMethodFromName(self->klass, "Invoke", -1);
    if (invoke == nullptr)
        RaiseInvalidOperation(std::string("The delegate class ") + self->klass->name +
                              " has no Invoke method.");
    reinterpret_cast<QorvDelegate*>(self)->invoker = invoke->invoker;
}

} // namespace qorv::icalls::mscorlib::System::Delegate
