#pragma once
// Internal to the metadata builder: the declarations as given, and the table of type records
// with the operations on types that layout and vtable computation need (inflation with type
// arguments, signature comparison).
#include <compare>
#include <map>
#include <string>
#include <vector>
#include "Tools/qorvmeta/MetadataDeclarations.h"

namespace qorv::meta
{

struct AssemblyDecl
{
    AssemblyDesc desc;
    std::vector<TypeDefId> types;
};

struct TypeDecl
{
    TypeDesc desc;
    AssemblyId assembly;
    std::vector<FieldId> fields;
    std::vector<MethodId> methods;
    std::vector<PropertyId> properties;
    std::vector<EventId> events;
};

struct FieldDecl
{
    FieldDesc desc;
    TypeDefId owner;
};

struct MethodDecl
{
    MethodDesc desc;
    TypeDefId owner;
};

struct PropertyDecl
{
    PropertyDesc desc;
    TypeDefId owner;
};

struct EventDecl
{
    EventDesc desc;
    TypeDefId owner;
};

// Identity of a type record. Meaning of a and b by element type:
//   CLASS, VALUETYPE: a = TypeDefId            VAR: a = owner TypeDefId, b = position
//   MVAR: a = owner MethodId (-1 while unbound), b = position
//   PTR, SZARRAY: a = element TypeId           ARRAY: a = element TypeId, b = rank
//   GENERICINST: a = generic class id          others: 0
struct TypeKey
{
    uint8_t element = 0;
    uint8_t byref = 0;
    uint16_t attrs = 0;
    int32_t a = 0;
    int32_t b = 0;
    auto operator<=>(const TypeKey&) const = default;
};

struct GenericClassDecl
{
    TypeDefId definition;
    int32_t instance; // generic instance id (the type arguments)
};

struct MethodInstanceDecl
{
    MethodId method;
    int32_t classInstance = -1;  // generic instance id
    int32_t methodInstance = -1; // generic instance id
};

struct GenericMethodCodeDecl
{
    MethodInstanceId instance;
    int32_t codeIndex;
    int32_t invokerIndex;
};

struct CustomAttributeDecl
{
    std::vector<TypeId> types;
    CodeSymbol generator;
};

struct UnresolvedCallDecl
{
    std::vector<TypeId> signature;
    CodeSymbol stub;
};

struct BuilderState
{
    std::vector<AssemblyDecl> assemblies;
    std::vector<TypeDecl> types;
    std::vector<FieldDecl> fields;
    std::vector<MethodDecl> methods;
    std::vector<PropertyDecl> properties;
    std::vector<EventDecl> events;

    std::vector<TypeKey> typeKeys;
    std::map<TypeKey, int32_t> typeLookup;
    std::vector<std::vector<TypeId>> instances; // generic instances: lists of type arguments
    std::map<std::vector<int32_t>, int32_t> instanceLookup;
    std::vector<GenericClassDecl> genericClasses;
    std::map<std::pair<int32_t, int32_t>, int32_t> genericClassLookup;
    std::map<uint8_t, TypeDefId> builtinDefinitions; // element type -> the core type that stands for it

    std::vector<MethodInstanceDecl> methodInstances; // entry 0 is a placeholder: index 0 means "no method"
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> methodInstanceLookup;
    std::vector<GenericMethodCodeDecl> genericMethodCode;

    std::vector<CodeSymbol> methodPointers;
    std::vector<CodeSymbol> reverseCallWrappers;
    std::vector<CodeSymbol> delegateWrappers;
    std::vector<CodeSymbol> wrapperFactories;
    std::vector<CodeSymbol> genericMethodPointers;
    std::vector<CodeSymbol> invokers;
    std::vector<QorvGuid> interfaceIdentifiers;
    std::vector<CustomAttributeDecl> customAttributes; // entry 0: "no attributes"
    std::vector<UnresolvedCallDecl> unresolvedCalls;

    std::vector<std::string> stringLiterals;
    std::map<std::string, int32_t, std::less<>> stringLiteralLookup;
    std::vector<std::string> usageSlots;
    std::vector<std::vector<UsagePair>> usageLists;

    std::string firstError; // the first declaration error; Build reports it

    BuilderState();

    void Error(const std::string& message);

    TypeId Intern(const TypeKey& key);
    int32_t InternInstance(const std::vector<TypeId>& arguments);
    int32_t InternGenericClass(TypeDefId definition, int32_t instance);
    MethodInstanceId InternMethodInstance(MethodId method, int32_t classInstance, int32_t methodInstance);

    bool IsValid(TypeId t) const { return t.index >= 0 && t.index < static_cast<int32_t>(typeKeys.size()); }
    bool IsValid(TypeDefId t) const { return t.index >= 0 && t.index < static_cast<int32_t>(types.size()); }
    bool IsValid(MethodId m) const { return m.index >= 0 && m.index < static_cast<int32_t>(methods.size()); }
    bool IsValid(FieldId f) const { return f.index >= 0 && f.index < static_cast<int32_t>(fields.size()); }
    const TypeKey& Key(TypeId t) const { return typeKeys[t.index]; }

    // The same type without field/parameter attributes (and, when asked, by value).
    TypeId Plain(TypeId t, bool dropByRef = false);
    // The type definition of a CLASS, VALUETYPE or GENERICINST type, or of a built-in element
    // type (OBJECT -> System.Object when declared); invalid for the others.
    TypeDefId DefinitionOf(TypeId t) const;
    // The type arguments of a GENERICINST type, else null.
    const std::vector<TypeId>* ArgumentsOf(TypeId t) const;
    bool IsValueType(TypeDefId t) const;
    bool IsEnum(TypeDefId t) const;
    bool IsInterface(TypeDefId t) const;

    // Replaces VAR by classArguments and MVAR by methodArguments (each when given).
    TypeId Inflate(TypeId t, const std::vector<TypeId>* classArguments,
                   const std::vector<TypeId>* methodArguments);
    // Binds unbound MVARs (MethodGenericParameter(position)) to a method.
    TypeId BindMethodParameters(TypeId t, MethodId method);
    bool ContainsUnboundMethodParameter(TypeId t) const;
    // True when type a seen with class arguments aArgs equals b seen with bArgs; method
    // generic parameters compare by position, attributes are ignored.
    bool SameType(TypeId a, const std::vector<TypeId>* aArgs, TypeId b,
                  const std::vector<TypeId>* bArgs) const;
    // True when the methods have the same name, generic arity, return and parameter types.
    bool SameSignature(MethodId a, const std::vector<TypeId>* aArgs, MethodId b,
                       const std::vector<TypeId>* bArgs) const;

    std::string TypeName(TypeDefId t) const;
    std::string MethodName(MethodId m) const;
};

} // namespace qorv::meta
