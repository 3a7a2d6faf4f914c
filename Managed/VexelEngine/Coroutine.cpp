// VexelEngine.Coroutine and VexelEngine.SetupCoroutine (Coroutine.decl).
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "VexelEngine/Coroutine.h"
#include "VexelEngine/Coroutine.usages.h"
#include "VexelEngine/SetupCoroutine.h"
#include "VexelEngine/YieldInstruction.h"
#include "mscorlib/IEnumerator.h"
#include "mscorlib/Object.h"

// The yield instruction's constructor only; the engine makes coroutine handles without it.
extern "C" void VexelEngine_Coroutine_ctor(VexelEngine_Coroutine_t* self, const QorvMethod*)
{
    VexelEngine_YieldInstruction_ctor(reinterpret_cast<VexelEngine_YieldInstruction_t*>(self), nullptr);
}

// The base finalizer runs whatever the release does.
extern "C" void VexelEngine_Coroutine_Finalize(VexelEngine_Coroutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Coroutine_Finalize);
    try
    {
        VexelEngine_Coroutine_ReleaseCoroutine_Wrapper(
            self, QORV_METHOD("VexelEngine.Coroutine::ReleaseCoroutine"));
    }
    catch (...)
    {
        System_Object_Finalize(&self->object, QORV_METHOD("System.Object::Finalize"));
        throw;
    }
    System_Object_Finalize(&self->object, QORV_METHOD("System.Object::Finalize"));
}

// --- SetupCoroutine ----------------------------------------------------------------------------

extern "C" void VexelEngine_SetupCoroutine_InvokeMoveNext(QorvObject* enumerator, intptr_t returnValueAddress,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SetupCoroutine_InvokeMoveNext);
    if (returnValueAddress == 0)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException("returnValueAddress",
                                                                       "The return value address is zero."));
    const bool moved = qorv::codegen::CallInterface<bool>(qorv::codegen::NullCheck(enumerator),
                                                          QORV_CLASS("System.Collections.IEnumerator"),
                                                          System_Collections_IEnumerator_MoveNext_Slot);
    *reinterpret_cast<uint8_t*>(returnValueAddress) = moved ? 1 : 0;
}

namespace
{
// The first instance method of that name, from the class up through its bases, whose parameter
// count is the argument count and whose parameter takes the argument.
const QorvMethod* FindMember(QorvClass* klass, const char* name, QorvObject* argument, bool withArgument)
{
    for (QorvClass* current = klass; current != nullptr; current = qorv::vm::Class::GetParent(current))
    {
        void* cursor = nullptr;
        while (const QorvMethod* candidate = qorv::vm::Class::GetMethods(current, &cursor))
        {
            if (std::strcmp(candidate->name, name) != 0 || !qorv::vm::Method::IsInstance(candidate) ||
                qorv::vm::Method::IsGeneric(candidate) || candidate->parameterCount != (withArgument ? 1 : 0))
                continue;
            if (!withArgument)
                return candidate;
            QorvClass* parameter = qorv::vm::Class::FromType(candidate->parameters[0].parameterType);
            if (parameter != nullptr && qorv::vm::Class::IsAssignableFrom(parameter, argument->klass))
                return candidate;
        }
    }
    return nullptr;
}
} // namespace

extern "C" QorvObject* VexelEngine_SetupCoroutine_InvokeMember(QorvObject* behaviour, QorvString* name,
                                                               QorvObject* variable, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SetupCoroutine_InvokeMember);
    QorvArray* arguments = nullptr;
    if (variable != nullptr)
    {
        arguments = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
        qorv::codegen::ArrayElement<QorvObject*>(arguments, 0) = variable;
    }
    qorv::codegen::NullCheck(behaviour);
    const std::string member =
        qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(qorv::codegen::NullCheck(name)));
    const QorvMethod* target = FindMember(behaviour->klass, member.c_str(), variable, variable != nullptr);
    if (target == nullptr)
    {
        const std::string message = std::string("Method '") + qorv::vm::Class::GetName(behaviour->klass) +
                                    "." + member + "' not found.";
        qorv::codegen::Throw(qorv::vm::Exception::GetMissingMethodException(message.c_str()));
    }
    target = qorv::vm::Object::GetVirtualMethod(behaviour, target);
    QorvException* thrown = nullptr;
    QorvObject* result = qorv::vm::Runtime::InvokeArray(target, behaviour, arguments, &thrown);
    if (thrown != nullptr)
        qorv::codegen::Throw(thrown);
    return result;
}
