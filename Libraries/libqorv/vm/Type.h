#pragma once
// Queries of type records (QorvType). None of them fails or takes a lock, except that formatting
// a type's name sets its class up.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"

// How a type's name is written (TypeName.cpp):
// - Plain: messages; nesting with ".", no generic arity suffix, type arguments in "<" ">";
// - Reflection: System.Type's name; nesting with "+", arity suffix kept, arguments in "[" "]";
// - FullName: like Reflection, each argument assembly-qualified inside its own "[" "]";
// - AssemblyQualified: FullName, ", " and the display name of the type's assembly.
enum class QorvTypeNameFormat : int32_t
{
    Plain = 0,
    Reflection = 1,
    FullName = 2,
    AssemblyQualified = 3,
};

struct QorvReflectionType;
struct QorvArray;

namespace qorv::vm
{

class Type
{
public:
    static QorvTypeEnum GetTypeEnum(const QorvType* type) { return static_cast<QorvTypeEnum>(type->type); }
    // VAR and MVAR: the generic-parameter record the type names.
    static const QorvGenericParameter* GetGenericParameter(const QorvType* type);
    // VALUETYPE and CLASS: the class of the type-definition index.
    static QorvClass* GetClass(const QorvType* type);
    // SZARRAY: the element's class; ARRAY: the class of the array record's element type; any
    // other type: the class of its type-definition index.
    static QorvClass* GetClassOrElementClass(const QorvType* type);
    // A non-by-reference enum type (VALUETYPE or GENERICINST of an enum): its underlying integer
    // type; any other type: the type itself.
    static const QorvType* GetUnderlyingType(const QorvType* type);
    // STRING, CLASS, ARRAY, OBJECT, SZARRAY, and GENERICINST of a reference-type definition.
    static bool IsReference(const QorvType* type);
    // Not by reference: a VALUETYPE that is not an enum, TYPEDBYREF, or a GENERICINST of a
    // value-type definition that is not an enum.
    static bool IsStruct(const QorvType* type);
    static bool IsEnum(const QorvType* type);
    static bool IsGenericInstance(const QorvType* type) { return type->type == kQorvTypeGenericInst; }
    static bool IsGenericInstanceValueType(const QorvType* type);
    // A GENERICINST whose generic class the converter did not generate (definition index -1).
    static bool IsMissingGenericInstance(const QorvType* type);
    static bool IsSystemDBNull(const QorvType* type) { return IsCoreSystemType(type, "DBNull"); }
    static bool IsSystemDateTime(const QorvType* type) { return IsCoreSystemType(type, "DateTime"); }
    static bool IsSystemDecimal(const QorvType* type) { return IsCoreSystemType(type, "Decimal"); }

    static std::string GetName(const QorvType* type, QorvTypeNameFormat format);
    // withoutArguments writes a generic instance's name without its type arguments, "&" or
    // assembly (the form of an enclosing class).
    static void AppendName(std::string& out, const QorvType* type, QorvTypeNameFormat format,
                           bool withoutArguments);

    // Types as reflection objects (Reflection.cpp). The type object of the class declaring the
    // type (for generic parameters, the class declaring their owner); null for by-reference
    // types and classes that are not nested.
    static QorvReflectionType* GetDeclaringType(const QorvType* type);
    // A System.Type array: a generic definition's parameters, an inflated class's arguments, or
    // nothing.
    static QorvArray* GetGenericArgumentsArray(const QorvReflectionType* typeObject);

private:
    static bool IsCoreSystemType(const QorvType* type, const char* name);
};

class GenericClass
{
public:
    // The class of the generic definition.
    static QorvClass* GetTypeDefinition(const QorvGenericClass* genericClass);
    static bool IsValueType(const QorvGenericClass* genericClass);
    // The definition's enumType bit when it is a value type, else false.
    static bool IsEnum(const QorvGenericClass* genericClass);
    // The inflated class record, made once under the metadata lock and kept in cachedClass; null
    // when the generic definition is not in the metadata (an instance the converter did not
    // generate), with one logged error.
    static QorvClass* GetClass(QorvGenericClass* genericClass);

private:
    // Parent, declaring class and element class of an inflated class being made.
    static void FillRelatedClasses(QorvClass* klass, const QorvClass* definition);
};

class GenericContainer
{
public:
    // The owner's class: the declaring class of a method owner, or the type owner's class.
    static QorvClass* GetDeclaringType(const QorvGenericContainer* container);
    static const QorvGenericParameter* GetGenericParameter(const QorvGenericContainer* container,
                                                           uint16_t index);
};

} // namespace qorv::vm
