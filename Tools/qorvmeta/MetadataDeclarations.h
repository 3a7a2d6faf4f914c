#pragma once
// What a caller of MetadataBuilder declares: assemblies, types, members, constants, code symbols
// and metadata usages. Handles (TypeDefId, TypeId, MethodId...) are builder-local ids; the final
// file and registration indices are known after MetadataBuilder::Build (BuiltMetadata maps them).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/vm/RegistrationTables.h"

namespace qorv::meta
{

template <class Tag> struct Id
{
    int32_t index = -1;
    bool IsValid() const { return index >= 0; }
    friend bool operator==(Id a, Id b) { return a.index == b.index; }
    friend bool operator!=(Id a, Id b) { return a.index != b.index; }
    friend bool operator<(Id a, Id b) { return a.index < b.index; }
};

using AssemblyId = Id<struct AssemblyTag>;
using TypeDefId = Id<struct TypeDefTag>;
using TypeId = Id<struct TypeTag>; // a type record of the registration's types
using MethodId = Id<struct MethodTag>;
using FieldId = Id<struct FieldTag>;
using PropertyId = Id<struct PropertyTag>;
using EventId = Id<struct EventTag>;
using MethodInstanceId = Id<struct MethodInstanceTag>;

// A function that a registration table points at: its name in generated source and, for the
// in-memory tables, its address (null when the function is not linked into this process).
struct CodeSymbol
{
    std::string name;
    QorvMethodPointer pointer = nullptr;

    CodeSymbol() = default;
    CodeSymbol(std::string n, QorvMethodPointer p = nullptr) : name(std::move(n)), pointer(p) {}
    template <class R, class... A>
    CodeSymbol(std::string n, R (*p)(A...))
        : name(std::move(n)), pointer(reinterpret_cast<QorvMethodPointer>(p))
    {
    }
};

// A default value: the bytes of the constant in the form of its element type.
struct Constant
{
    QorvTypeEnum elementType = kQorvTypeObject;
    std::vector<uint8_t> bytes; // empty for null

    static Constant Boolean(bool v);
    static Constant Char(char16_t v);
    static Constant I1(int8_t v);
    static Constant U1(uint8_t v);
    static Constant I2(int16_t v);
    static Constant U2(uint16_t v);
    static Constant I4(int32_t v);
    static Constant U4(uint32_t v);
    static Constant I8(int64_t v);
    static Constant U8(uint64_t v);
    static Constant R4(float v);
    static Constant R8(double v);
    static Constant String(std::string_view utf8);
    static Constant Null();
};

struct AssemblyDesc
{
    std::string name;      // e.g. "mscorlib"
    std::string imageName; // e.g. "mscorlib.dll"; empty: name + ".dll"
    std::string culture;   // empty: neutral
    int32_t version[4] = {0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t hashAlgorithm = 0;
    uint8_t publicKeyToken[8] = {};
    int32_t customAttributeIndex = 0;
};

enum class TypeKind : uint8_t
{
    kClass,
    kStruct,
    kEnum,
    kInterface,
};

struct GenericContextEntryDesc
{
    QorvGenericContextEntryKind kind = kGenericContextType;
    TypeId type;             // kinds 1 and 2
    MethodInstanceId method; // kind 3
};

struct TypeDesc
{
    std::string name; // a generic definition keeps its arity suffix, e.g. "Box`1"
    std::string namespaceName;
    TypeKind kind = TypeKind::kClass;
    uint32_t attributes =
        kTypeAttributePublic; // TypeAttributes; interface, abstract and sealed bits follow the kind
    TypeId parent;            // none for System.Object and interfaces
    TypeDefId declaringType;  // the enclosing type of a nested type
    std::vector<std::string> genericParameters; // names; non-empty makes a generic definition
    TypeId enumUnderlyingType;                  // enums
    std::vector<TypeId> interfaces;             // interfaces the type declares
    // The element type by which the core library's built-in types are known (System.Int32 is
    // I4, System.Object OBJECT, System.String STRING...); kQorvTypeEnd for every other type.
    QorvTypeEnum builtinElementType = kQorvTypeEnd;
    uint8_t packingSize = 0; // 0 or 1, 2, 4 ... 128
    bool hasFinalizer = false;
    bool blittable = false;
    bool comImport = false;
    int32_t delegateWrapperIndex = -1;
    int32_t wrapperFactoryIndex = -1;
    int32_t interfaceIdentifierIndex = -1;
    int32_t customAttributeIndex = 0;
    std::vector<GenericContextEntryDesc> genericContext;
    // ECMA-335 GenericParamAttributes per generic parameter (reference type 0x4, value type 0x8,
    // default constructor 0x10); missing entries are 0. Kept in the file for reflection.
    std::vector<uint16_t> genericParameterFlags;
};

struct FieldDesc
{
    std::string name;
    TypeId type;
    uint16_t attributes = kFieldAttributePublic; // FieldAttributes; HasDefault follows defaultValue
    bool threadStatic = false;                   // a static field with one value per thread
    std::optional<Constant> defaultValue;
    int32_t explicitOffset = -1; // explicit-layout types: bytes from the start of the type's fields
    int32_t customAttributeIndex = 0;
};

struct ParameterDesc
{
    std::string name;
    TypeId type;
    uint16_t attributes = 0; // ParamAttributes; HasDefault follows defaultValue
    std::optional<Constant> defaultValue;
    int32_t customAttributeIndex = 0;
};

// A method of an interface that a method implements explicitly (C#'s "void I.M()").
struct InterfaceMethodRef
{
    TypeId interfaceType; // the interface as the implementing class names it (may be a generic instance)
    MethodId method;      // the interface's method
};

struct MethodDesc
{
    std::string name;
    TypeId returnType;
    std::vector<ParameterDesc> parameters;
    uint16_t flags = kMethodAttributePublic | kMethodAttributeHideBySig; // MethodAttributes
    uint16_t implFlags = 0;
    int32_t codeIndex = -1; // into the method pointers (AddMethodPointer)
    int32_t invokerIndex = -1;
    int32_t reverseCallWrapperIndex = -1;
    // Names of the method's own generic parameters; its signature names them with
    // MetadataBuilder::MethodGenericParameter(position).
    std::vector<std::string> genericParameters;
    std::vector<GenericContextEntryDesc> genericContext;
    std::vector<InterfaceMethodRef> implements;
    int32_t customAttributeIndex = 0;
    std::vector<uint16_t> genericParameterFlags; // as TypeDesc::genericParameterFlags
};

struct PropertyDesc
{
    std::string name;
    MethodId getter; // methods of the same type, or none
    MethodId setter;
    uint32_t attributes = 0;
    int32_t customAttributeIndex = 0;
};

struct EventDesc
{
    std::string name;
    TypeId type;
    MethodId add; // methods of the same type, or none
    MethodId remove;
    MethodId raise;
    int32_t customAttributeIndex = 0;
};

// The item a usage slot receives.
struct UsageSource
{
    QorvMetadataUsageKind kind = kUsageInvalid;
    TypeId type;     // kUsageClass, kUsageType, kUsageFieldInfo (the declaring type)
    MethodId method; // kUsageMethodDef
    FieldId field;   // kUsageFieldInfo
    int32_t stringLiteral = -1;
    MethodInstanceId methodInstance; // kUsageMethodRef

    static UsageSource Class(TypeId t) { return {kUsageClass, t}; }
    static UsageSource Type(TypeId t) { return {kUsageType, t}; }
    static UsageSource Method(MethodId m) { return {kUsageMethodDef, {}, m}; }
    static UsageSource Field(TypeId declaringType, FieldId f)
    {
        return {kUsageFieldInfo, declaringType, {}, f};
    }
    static UsageSource StringLiteral(int32_t literal) { return {kUsageStringLiteral, {}, {}, {}, literal}; }
    static UsageSource MethodRef(MethodInstanceId m) { return {kUsageMethodRef, {}, {}, {}, -1, m}; }
};

struct UsagePair
{
    int32_t slot; // AddUsageSlot
    UsageSource source;
};

} // namespace qorv::meta
