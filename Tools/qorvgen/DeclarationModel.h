#pragma once
// The semantic model of a set of declaration files: every assembly, type, field, method,
// property and event with names resolved, flags computed and checks done, plus the closure of
// generic instances the program uses. After generation (DeclarationGenerator) each entity also
// carries what the metadata builder computed for it: file indices, field offsets, instance and
// static sizes, vtable slots, code and invoker indices. Code generators (C++ headers, invokers,
// registration and internal-call glue) read everything they need from here.
//
// Types are referred to by TypeRefId: an index into DeclarationModel::typeRefs, interned so that
// equal types have equal ids. Built-in types (System.Int32, System.String, System.Object...)
// are always kPrimitive refs, whether written as keywords or by name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "Tools/qorvgen/Diagnostic.h"
#include "Tools/qorvmeta/BuiltMetadata.h"
#include "Tools/qorvmeta/MetadataDeclarations.h"

namespace qorv::gen
{

using TypeRefId = int32_t; // -1: none

enum class TypeRefKind : uint8_t
{
    kPrimitive,              // `primitive`: VOID ... R8, STRING, I, U, OBJECT
    kDefinition,             // `definition`: a non-generic class, struct, enum or interface
    kGenericInstance,        // `definition` with `arguments`
    kGenericParameter,       // `definition` (the owner type) and `position`
    kMethodGenericParameter, // `position` in the method's own generic parameters
    kSzArray,                // arguments[0]: element
    kArray,                  // arguments[0]: element, `rank`
    kPointer,                // arguments[0]: element
    kByRef,                  // arguments[0]: the referenced type (ref and out parameters)
};

struct ModelTypeRef
{
    TypeRefKind kind = TypeRefKind::kPrimitive;
    QorvTypeEnum primitive = kQorvTypeEnd;
    int32_t definition = -1;
    int32_t position = 0;
    int32_t rank = 0;
    std::vector<TypeRefId> arguments;

    bool operator<(const ModelTypeRef& o) const;
};

// A constant: a field's value, a parameter's default, an attribute argument.
struct ConstantValue
{
    // BOOLEAN ... R8 and STRING hold a value; OBJECT is null; kQorvTypeEnd is typeof(...);
    // SZARRAY is an array of `elements`.
    QorvTypeEnum element = kQorvTypeObject;
    uint64_t bits = 0;   // integers (two's complement, sign-extended), CHAR, BOOLEAN
    double real = 0;     // R4, R8
    std::string text;    // STRING, UTF-8
    TypeRefId type = -1; // the constant's type as declared (an enumeration keeps its type)
    TypeRefId typeOf = -1;
    // SZARRAY (attribute arguments): the elements, each of the array's element type; `type` is
    // the array type.
    std::vector<ConstantValue> elements;
    // An attribute argument of type object: the type of the value it boxes (an enumeration
    // keeps its own type).
    TypeRefId boxedType = -1;

    int64_t Signed() const { return static_cast<int64_t>(bits); }
    // The builder's form: the bytes of the value in its element type (enumerations: underlying).
    meta::Constant ToBuilderConstant() const;
};

struct ModelAttribute
{
    SourcePosition position;
    int32_t type = -1;        // the attribute class (a ModelType index)
    int32_t constructor = -1; // the constructor the positional arguments select
    std::vector<ConstantValue> positional;
    struct Named
    {
        std::string name;
        bool isProperty = false;
        ConstantValue value;
    };
    std::vector<Named> named;
};

// Generic parameter attributes of ECMA-335 (GenericParamAttributes).
enum GenericParameterFlags : uint16_t
{
    kGenericParameterReferenceType = 0x0004,
    kGenericParameterValueType = 0x0008,
    kGenericParameterDefaultConstructor = 0x0010,
};

struct ModelGenericParameter
{
    SourcePosition position;
    std::string name;
    uint16_t flags = 0; // GenericParameterFlags
    std::vector<TypeRefId> constraints;
};

enum class TypeKind : uint8_t
{
    kClass,
    kStruct,
    kEnum,
    kInterface,
    kDelegate, // a sealed class derived from System.MulticastDelegate
};

struct ModelType
{
    SourcePosition position;
    std::string name;         // as declared, e.g. "Box"
    std::string metadataName; // with the arity suffix, e.g. "Box`1"
    std::string namespaceName;
    int32_t assembly = -1;
    int32_t declaringType = -1; // enclosing type of a nested type
    std::vector<int32_t> nestedTypes;
    TypeKind kind = TypeKind::kClass;
    bool isStatic = false;   // "static class": abstract and sealed, no instances
    uint32_t attributes = 0; // ECMA-335 TypeAttributes
    TypeRefId parent = -1;
    std::vector<TypeRefId> interfaces; // as declared
    QorvTypeEnum enumUnderlying = kQorvTypeEnd;
    // All generic parameters, the enclosing types' first (a nested type of a generic type
    // repeats its outer type's parameters), then its own.
    std::vector<ModelGenericParameter> genericParameters;
    int32_t inheritedGenericCount = 0;
    QorvTypeEnum builtin = kQorvTypeEnd; // the element type a core type stands for
    std::vector<int32_t> fields, methods, properties, events;
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0; // after generation; 0: none
    // A value type shared with the engine: the engine's C++ type and its header.
    std::string nativeType, nativeHeader;
    bool hasFinalizer = false;
    std::string symbol;  // C identifier: "Game_Box_1"
    TypeRefId self = -1; // the type as its members see it (an instance over its own parameters when generic)

    // After generation.
    meta::TypeDefId builderId;
    int32_t definitionIndex = -1;
    meta::ClassLayoutInfo layout;
    uint16_t vtableCount = 0;

    bool IsValueType() const { return kind == TypeKind::kStruct || kind == TypeKind::kEnum; }
    bool IsGenericDefinition() const { return !genericParameters.empty(); }
};

struct ModelField
{
    SourcePosition position;
    std::string name;
    int32_t owner = -1;
    TypeRefId type = -1;
    uint16_t attributes = 0; // ECMA-335 FieldAttributes
    bool threadStatic = false;
    // The C++ member an engine value type's field is checked against ([NativeField]); the field's
    // own name when empty.
    std::string nativeMember;
    std::optional<ConstantValue> value; // const fields and enumeration members
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;

    // After generation.
    meta::FieldId builderId;
    int32_t definitionIndex = -1;
    int32_t offset = 0; // instance: from the object start; static: in the static block; -1 thread-static
};

struct ModelParameter
{
    SourcePosition position;
    std::string name;
    TypeRefId type = -1;     // kByRef for ref and out
    uint16_t attributes = 0; // ECMA-335 ParamAttributes
    bool isParams = false;
    std::optional<ConstantValue> defaultValue;
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;
};

enum class MethodKind : uint8_t
{
    kMethod,
    kConstructor,
    kClassConstructor,
    kFinalizer,
    kGetter,
    kSetter,
    kAdder,
    kRemover,
    kDelegateConstructor,
    kDelegateInvoke,
    kDelegateBeginInvoke, // present when the core library declares System.AsyncCallback and IAsyncResult
    kDelegateEndInvoke,
};

// Appended to the symbol of an engine internal call's managed wrapper: the plain symbol names
// the native body.
constexpr const char* kInternalCallWrapperSuffix = "_Wrapper";

enum class ExternKind : uint8_t
{
    kNone,
    kInternalCall, // bound by name through the runtime's internal-call registry
    kDirectCall,   // calls the runtime's C++ function `nativeFunction` directly
};

struct ModelMethod
{
    SourcePosition position;
    std::string name; // metadata name: ".ctor", "get_Score", "System.IDisposable.Dispose"...
    int32_t owner = -1;
    MethodKind kind = MethodKind::kMethod;
    TypeRefId returnType = -1;
    std::vector<ModelParameter> parameters;
    uint16_t flags = 0;     // ECMA-335 MethodAttributes
    uint16_t implFlags = 0; // ECMA-335 MethodImplAttributes
    std::vector<ModelGenericParameter> genericParameters;
    ExternKind externKind = ExternKind::kNone;
    std::string internalCallName; // "Game.Coin::Collect(System.Int32&)" for extern methods
    std::string nativeFunction;   // kDirectCall: "qorv::icalls::mscorlib::System::Object::GetHashCode"
    // kInternalCall: the name the engine registers the body under ("VexelEngine.Transform::GetChild",
    // no parameter list) and the C symbol of that body ("VexelEngine_Transform_GetChild").
    std::string registeredName;
    std::string bodySymbol;
    std::string symbol;           // C identifier of the method's code: "Game_Coin_Collect"
    int32_t baseMethod = -1;      // the method an override replaces
    struct Implemented
    {
        TypeRefId interfaceType;
        int32_t method;
    };
    std::vector<Implemented> implements; // explicit interface implementations
    int32_t property = -1, event = -1;   // accessors
    bool implicitConstructor = false;    // the public parameterless constructor of a class without one
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;

    // After generation.
    meta::MethodId builderId;
    int32_t definitionIndex = -1;
    uint16_t slot = 0xFFFF; // vtable slot; 0xFFFF for non-virtual methods
    int32_t codeIndex = -1;
    int32_t invokerIndex = -1;
    std::string invokerSymbol;

    bool IsStatic() const { return flags & kMethodAttributeStatic; }
    bool IsVirtual() const { return flags & kMethodAttributeVirtual; }
    bool IsAbstract() const { return flags & kMethodAttributeAbstract; }
    // True when the method has a body in C++ (hand-written or generated glue).
    bool HasCode() const { return !IsAbstract(); }
};

struct ModelProperty
{
    SourcePosition position;
    std::string name;
    int32_t owner = -1;
    TypeRefId type = -1;
    int32_t getter = -1, setter = -1;
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;
    meta::PropertyId builderId;
};

struct ModelEvent
{
    SourcePosition position;
    std::string name;
    int32_t owner = -1;
    TypeRefId type = -1;
    int32_t adder = -1, remover = -1;
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;
    meta::EventId builderId;
};

// A method of a generic class instance, or a generic method with its own type arguments, that
// gets converted code of its own.
struct ModelMethodInstance
{
    int32_t method = -1;
    TypeRefId declaringInstance = -1; // a kGenericInstance, or -1
    std::vector<TypeRefId> methodArguments;
    std::string symbol;
    std::string invokerSymbol;
    meta::MethodInstanceId builderId;
    int32_t codeIndex = -1; // into the generic method pointers
    int32_t invokerIndex = -1;
};

// A closed generic class instance the program uses.
struct ModelGenericInstance
{
    TypeRefId type = -1;
    SourcePosition origin; // where it was first needed
    std::vector<int32_t> methodInstances;
    meta::ClassLayoutInfo layout; // after generation (interfaces have none)
};

struct ModelAssembly
{
    std::string name;
    int32_t version[4] = {0, 0, 0, 0};
    std::string culture;
    bool directInternalCalls = false; // extern methods call the runtime's C++ functions
    std::vector<int32_t> types;
    std::vector<ModelAttribute> customAttributes;
    int32_t customAttributeIndex = 0;
    meta::AssemblyId builderId;
};

class DeclarationModel
{
public:
    std::vector<ModelAssembly> assemblies;
    std::vector<ModelType> types; // per assembly, in file order; enclosing types before nested ones
    std::vector<ModelField> fields;
    std::vector<ModelMethod> methods;
    std::vector<ModelProperty> properties;
    std::vector<ModelEvent> events;
    std::vector<ModelTypeRef> typeRefs;
    std::vector<ModelGenericInstance> genericInstances;
    std::vector<ModelMethodInstance> methodInstances;
    // After generation: the symbol of the generator of each custom-attribute index (0: none),
    // of each method pointer and of each invoker, by registration index.
    std::vector<std::string> attributeGenerators;
    std::vector<std::vector<ModelAttribute>> attributeLists; // the attributes of each index
    std::vector<std::string> invokers;

    // Type refs.
    TypeRefId Intern(const ModelTypeRef& ref);
    TypeRefId Primitive(QorvTypeEnum element);
    TypeRefId Definition(int32_t type); // builtin types give their primitive
    TypeRefId Instance(int32_t type, const std::vector<TypeRefId>& arguments);
    TypeRefId GenericParameter(int32_t owner, int32_t position);
    TypeRefId MethodGenericParameter(int32_t position);
    TypeRefId Wrap(TypeRefKind kind, TypeRefId element, int32_t rank = 1);
    const ModelTypeRef& Ref(TypeRefId id) const { return typeRefs[id]; }
    // Replaces class generic parameters by classArguments and method ones by methodArguments.
    TypeRefId Inflate(TypeRefId id, const std::vector<TypeRefId>* classArguments,
                      const std::vector<TypeRefId>* methodArguments);
    // True when no generic parameter occurs in the type.
    bool IsClosed(TypeRefId id) const;

    // The type definition behind a ref (builtins included), or -1.
    int32_t DefinitionOf(TypeRefId id) const;
    const std::vector<TypeRefId>* ArgumentsOf(TypeRefId id) const;
    bool IsValueType(TypeRefId id) const;
    bool IsReferenceType(TypeRefId id) const;
    // The type's parent as a ref, inflated for a generic instance; -1 at the root.
    TypeRefId ParentOf(TypeRefId id);
    // True when `derived` is `base` or inherits from it or implements it.
    bool IsAssignableTo(TypeRefId derived, TypeRefId base);

    // Names. FullName: "Game.Box`1<System.Int32>", nested types "Game.Outer/Inner"; DisplayName:
    // as a developer writes it ("Game.Box<int>").
    std::string FullName(TypeRefId id) const;
    std::string DisplayName(TypeRefId id) const;
    std::string TypeFullName(int32_t type) const;    // "Game.Outer/Inner`1"
    std::string TypeDisplayName(int32_t type) const; // "Game.Outer.Inner<T>"
    std::string MethodDisplayName(int32_t method) const;

    int32_t FindType(const std::string& fullName) const; // "Game.Outer/Inner", -1 when absent

    // Lookup of core types by element type (OBJECT -> System.Object...), -1 when not declared.
    int32_t BuiltinType(QorvTypeEnum element) const;

    // Layout of a class or struct type (generic instances included), after generation.
    const meta::ClassLayoutInfo* LayoutOf(TypeRefId id) const;

    std::map<ModelTypeRef, TypeRefId> typeRefLookup;
    std::unordered_map<std::string, int32_t> typesByFullName;
    std::map<uint8_t, int32_t> builtinTypes;
    std::map<TypeRefId, int32_t> genericInstanceLookup; // type ref -> genericInstances index
};

} // namespace qorv::gen
