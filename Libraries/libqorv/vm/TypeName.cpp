// Type names in the four formats (declared in Type.h) and the names of methods and generic
// methods built on them (declared in Method.h).
#include <cstring>
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

bool IsGenericParameter(const QorvType* type)
{
    return type->type == kQorvTypeVar || type->type == kQorvTypeMVar;
}

void AppendAssembly(std::string& out, const QorvClass* klass)
{
    out += ", ";
    out += AssemblyName::GetClassAssemblyName(klass);
}

void AppendGenericParameterNames(std::string& out, const QorvClass* definition)
{
    const QorvGenericContainer* container = Class::GetGenericContainer(definition);
    if (container == nullptr)
        return;
    for (int32_t i = 0; i < container->typeArgumentCount; ++i)
    {
        if (i > 0)
            out += ",";
        const QorvGenericParameter* parameter =
            GenericContainer::GetGenericParameter(container, static_cast<uint16_t>(i));
        out += MetadataCache::GetString(parameter->nameIndex);
    }
}

} // namespace

std::string Type::GetName(const QorvType* type, QorvTypeNameFormat format)
{
    std::string out;
    AppendName(out, type, format, false);
    return out;
}

void Type::AppendName(std::string& out, const QorvType* type, QorvTypeNameFormat format,
                      bool withoutArguments)
{
    const bool assemblyQualified = format == QorvTypeNameFormat::AssemblyQualified;
    // Elements of pointers and arrays are written without their assembly; the outermost type
    // carries it.
    const QorvTypeNameFormat inner = assemblyQualified ? QorvTypeNameFormat::FullName : format;
    const bool plain = format == QorvTypeNameFormat::Plain;
    switch (type->type)
    {
    case kQorvTypeVar:
    case kQorvTypeMVar:
    {
        const QorvGenericParameter* parameter = GetGenericParameter(type);
        out += parameter != nullptr ? MetadataCache::GetString(parameter->nameIndex) : "";
        if (type->byref)
            out += "&";
        return;
    }
    case kQorvTypePtr:
    {
        AppendName(out, type->data.elementType, inner, false);
        out += "*";
        if (type->byref)
            out += "&";
        if (assemblyQualified)
            AppendAssembly(out, Class::FromType(type->data.elementType));
        return;
    }
    case kQorvTypeArray:
    {
        const QorvClass* arrayClass = Class::FromType(type);
        const QorvClass* element = arrayClass->elementClass;
        AppendName(out, element->byValueType, inner, false);
        out += "[";
        if (arrayClass->rank == 1)
            out += "*";
        for (uint32_t i = 1; i < arrayClass->rank; ++i)
            out += ",";
        out += "]";
        if (type->byref)
            out += "&";
        if (assemblyQualified)
            AppendAssembly(out, element);
        return;
    }
    case kQorvTypeSzArray:
    {
        const QorvClass* element = Class::FromType(type->data.elementType);
        AppendName(out, element->byValueType, inner, false);
        out += "[]";
        if (type->byref)
            out += "&";
        if (assemblyQualified)
            AppendAssembly(out, element);
        return;
    }
    default:
        break;
    }

    QorvClass* klass = Class::FromType(type);
    if (klass == nullptr)
        return; // function pointers and codes without a class have no name
    Class::Init(klass);
    if (klass->declaringClass != nullptr)
    {
        AppendName(out, klass->declaringClass->byValueType, format, true);
        out += plain ? "." : "+";
    }
    else if (klass->namespaceName[0] != 0)
    {
        out += klass->namespaceName;
        out += ".";
    }
    if (plain)
    {
        const char* tick = strchr(klass->name, '`');
        out.append(klass->name, tick != nullptr ? size_t(tick - klass->name) : strlen(klass->name));
    }
    else
        out += klass->name;
    if (withoutArguments)
        return;

    const char* open = plain ? "<" : "[";
    const char* close = plain ? ">" : "]";
    if (klass->genericClass != nullptr)
    {
        const QorvGenericInst* inst = klass->genericClass->context.classInstance;
        out += open;
        for (uint32_t i = 0; inst != nullptr && i < inst->typeArgumentCount; ++i)
        {
            if (i > 0)
                out += ",";
            const QorvType* argument = inst->typeArguments[i];
            if (format == QorvTypeNameFormat::FullName || assemblyQualified)
            {
                if (IsGenericParameter(argument))
                    AppendName(out, argument, QorvTypeNameFormat::AssemblyQualified, false);
                else
                {
                    out += "[";
                    AppendName(out, argument, QorvTypeNameFormat::AssemblyQualified, false);
                    out += "]";
                }
            }
            else
                AppendName(out, argument, format, false);
        }
        out += close;
    }
    else if (klass->genericDefinition &&
             (format == QorvTypeNameFormat::Plain || format == QorvTypeNameFormat::Reflection))
    {
        out += open;
        AppendGenericParameterNames(out, klass);
        out += close;
    }
    if (type->byref)
        out += "&";
    if (assemblyQualified)
        AppendAssembly(out, klass);
}

std::string Method::GetFullName(const QorvMethod* method)
{
    std::string out = Type::GetName(method->declaringClass->byValueType, QorvTypeNameFormat::FullName);
    out += "::";
    out += method->name;
    return out;
}

std::string Method::FormatInstantiation(const QorvGenericInst* inst)
{
    std::string out;
    if (inst == nullptr)
        return out;
    out += "<";
    for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
    {
        if (i > 0)
            out += ", ";
        Type::AppendName(out, inst->typeArguments[i], QorvTypeNameFormat::FullName, false);
    }
    out += ">";
    return out;
}

std::string Method::GetGenericFullName(const QorvGenericMethod* method)
{
    const QorvMethod* definition = method->methodDefinition;
    std::string out = Type::GetName(definition->declaringClass->byValueType, QorvTypeNameFormat::FullName);
    out += FormatInstantiation(method->context.classInstance);
    out += "::";
    out += definition->name;
    out += FormatInstantiation(method->context.methodInstance);
    return out;
}

bool Method::HasAttribute(const QorvMethod* method, QorvClass* attributeClass)
{
    return Reflection::HasAttribute(method->customAttributeIndex, attributeClass);
}

} // namespace qorv::vm
