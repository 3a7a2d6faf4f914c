#include "Runtime/Cil/CilBehaviour.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
constexpr size_t kCilBehaviourAlignment = 16;
static_assert(alignof(CilBehaviour) <= kCilBehaviourAlignment);
} // namespace

CilBehaviour::CilBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void CilBehaviour::ResetDefaults()
{
    Super::ResetDefaults();
    QorvObject* instance = GetCachedScriptingObject();
    if (instance == nullptr || IsWorldPlaying())
        return;
    const QorvMethod* reset = qorv::vm::Class::GetMethodFromName(instance->klass, "Reset", 0);
    if (reset == nullptr || !qorv::vm::Method::IsInstance(reset))
        return;
    QorvException* exception = nullptr;
    qorv::vm::Runtime::Invoke(reset, instance, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

int32_t CilBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kCilScriptTypeUnusable;
}

int32_t CilBehaviour::GetScriptExecutionOrder() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0;
}

template <class TransferFunction> void CilBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(CilBehaviour)

Object* ProduceCilBehaviour(MemLabelId label, ObjectCreationMode mode)
{
    // The placement delete of LabelNewTag releases the memory under the label if the constructor
    // throws; the exception then reaches the caller.
    return new (LabelNewTag{label, kCilBehaviourAlignment, __FILE__, __LINE__}) CilBehaviour(label, mode);
}

void RegisterClass_CilBehaviour()
{
    TypeRegistrationDesc desc = DescribeObjectClass<CilBehaviour>(ClassID::CilBehaviour, false, {});
    desc.init.factory = &ProduceCilBehaviour;
    GetTypeManager().RegisterType(desc);
}
