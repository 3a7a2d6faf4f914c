#pragma once
// Queries of method records (QorvMethod) and of generic methods.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Method
{
public:
    static const char* GetName(const QorvMethod* method) { return method->name; }
    static QorvClass* GetClass(const QorvMethod* method) { return method->declaringClass; }
    static const QorvType* GetReturnType(const QorvMethod* method) { return method->returnType; }
    static uint32_t GetParamCount(const QorvMethod* method) { return method->parameterCount; }
    static bool IsGeneric(const QorvMethod* method) { return method->isGeneric; }
    static bool IsInflated(const QorvMethod* method) { return method->isInflated; }
    static bool IsInstance(const QorvMethod* method) { return (method->flags & kMethodAttributeStatic) == 0; }

    // The parameter type at the index; null when the index is not below the parameter count.
    static const QorvType* GetParam(const QorvMethod* method, uint32_t index)
    {
        return index < method->parameterCount ? method->parameters[index].parameterType : nullptr;
    }
    static bool HasAttribute(const QorvMethod* method, QorvClass* attributeClass);

    // The declaring class in the FullName format, "::" and the method's name.
    static std::string GetFullName(const QorvMethod* method);
    // "Namespace.Class`1<Arguments>::Name<Arguments>" of a generic method.
    static std::string GetGenericFullName(const QorvGenericMethod* method);
    // "<A, B>" with each argument in the FullName format; empty for null.
    static std::string FormatInstantiation(const QorvGenericInst* inst);
};

} // namespace qorv::vm
