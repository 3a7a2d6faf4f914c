// VexelEngineInternal.EngineStack and DelegateUtils (EngineInternal.decl): the GUI layout's stack
// over the core library's Stack; delegates made from a method object and the method object of a
// delegate, over the core library's delegate creation and the runtime's reflection objects.
#include "Libraries/libqorv/vm/Reflection.h"
#include "VexelEngine/DelegateUtils.h"
#include "VexelEngine/EngineStack.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Stack.h"

extern "C" void VexelEngineInternal_EngineStack_ctor(VexelEngineInternal_EngineStack_t* self,
                                                     const QorvMethod*)
{
    System_Collections_Stack_ctor(reinterpret_cast<System_Collections_Stack_t*>(self), nullptr);
}

extern "C" System_Delegate_t*
VexelEngineInternal_DelegateUtils_CreateDelegate(System_Reflection_MethodInfo_t* method, System_Type_t* type,
                                                 QorvObject* target, const QorvMethod*)
{
    return System_Delegate_CreateDelegate_internal(type, target, method, nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngineInternal_DelegateUtils_GetMethodInfo(System_Delegate_t* dlg, const QorvMethod*)
{
    if (dlg == nullptr || dlg->method_ == 0)
        return nullptr;
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(
        qorv::vm::Reflection::GetMethodObject(reinterpret_cast<const QorvMethod*>(dlg->method_), nullptr));
}
