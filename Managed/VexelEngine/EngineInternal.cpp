// VexelEngineInternal.EngineStack, DelegateUtils and TypeRuleAttribute (EngineInternal.decl): the
// GUI layout's stack over the core library's Stack; delegates made from a method object and the
// method object of a delegate, over the core library's delegate creation and the runtime's
// reflection objects; the type-rule attribute's text, named through the runtime's enumeration
// members.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "VexelEngine/DelegateUtils.h"
#include "VexelEngine/EngineInternal.usages.h"
#include "VexelEngine/EngineStack.h"
#include "VexelEngine/TypeRuleAttribute.h"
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

// --- TypeRuleAttribute ---------------------------------------------------------------------------

namespace
{
// The member name of a TypeRule value; its decimal number when no member has it.
QorvString* RuleText(QorvClass* ruleClass, int32_t rule)
{
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    if (qorv::vm::Enum::GetEnumValuesAndNames(ruleClass, &values, &names))
        for (int32_t i = 0; i < qorv::vm::Array::GetLength(values); ++i)
            if (qorv::vm::Array::Element<int32_t>(values, size_t(i)) == rule)
                return qorv::vm::Array::Element<QorvString*>(names, size_t(i));
    return qorv::codegen::NewString(std::to_string(rule).c_str());
}
} // namespace

extern "C" void VexelEngineInternal_TypeRuleAttribute_ctor_VexelEngineInternal_TypeRule(
    VexelEngineInternal_TypeRuleAttribute_t* self, int32_t rule, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngineInternal_TypeRuleAttribute_ctor_VexelEngineInternal_TypeRule);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->m_Rule = RuleText(QORV_CLASS("VexelEngineInternal.TypeRule"), rule);
}

extern "C" void
VexelEngineInternal_TypeRuleAttribute_ctor_String(VexelEngineInternal_TypeRuleAttribute_t* self,
                                                  QorvString* rule, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngineInternal_TypeRuleAttribute_ctor_String);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->m_Rule = rule;
}

extern "C" QorvString*
VexelEngineInternal_TypeRuleAttribute_ToString(VexelEngineInternal_TypeRuleAttribute_t* self,
                                               const QorvMethod*)
{
    return self->m_Rule;
}
