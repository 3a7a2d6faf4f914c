#pragma once
// The syntax tree of declaration files, as written: names are not resolved yet. The parser
// (DeclarationParser) makes it; the semantic analyser (DeclarationAnalyzer) turns the trees of
// all files into the DeclarationModel.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "Tools/qorvgen/Diagnostic.h"

namespace qorv::gen
{

// A type as written: a dotted name with type arguments on any segment, an array, a pointer or
// a nullable value type.
struct TypeSyntax
{
    enum class Kind : uint8_t
    {
        kName,
        kArray,
        kPointer,
        kNullable,
    };
    struct Segment
    {
        std::string name;
        std::vector<TypeSyntax> arguments;
        SourcePosition position;
    };

    Kind kind = Kind::kName;
    SourcePosition position;
    std::vector<Segment> segments;   // kName
    std::vector<TypeSyntax> element; // kArray, kPointer, kNullable: one entry
    int32_t rank = 1;                // kArray
    bool keyword = false;            // kName: a built-in keyword (int, string, object...)
};

// A constant expression: literals, names of constants, typeof, and integer operators.
struct ExpressionSyntax
{
    enum class Kind : uint8_t
    {
        kInteger,
        kReal,
        kString,
        kChar,
        kBoolean,
        kNull,
        kName,    // a constant or enumeration member, as a dotted name in `type`
        kTypeOf,  // typeof(type)
        kUnary,   // op: - ~ + !
        kBinary,  // op: | & ^ + - * / % < (shift left) > (shift right)
        kDefault, // default or default(type)
        kArray,   // new T[] { operands } (`type` is the array type) or new[] { operands }
    };

    Kind kind = Kind::kNull;
    SourcePosition position;
    uint64_t integer = 0; // kInteger, kChar; kBoolean: 0 or 1
    bool unsignedSuffix = false;
    bool longSuffix = false;
    double real = 0;
    bool floatSuffix = false;
    std::string text;               // kString
    std::optional<TypeSyntax> type; // kName, kTypeOf, kDefault
    char op = 0;
    std::vector<ExpressionSyntax> operands;
};

struct AttributeSyntax
{
    SourcePosition position;
    std::string target; // "assembly", "return", "field"... or empty
    TypeSyntax type;
    std::vector<ExpressionSyntax> positional;
    std::vector<std::pair<std::string, ExpressionSyntax>> named;
    std::vector<SourcePosition> namedPositions;
};

enum Modifier : uint32_t
{
    kModifierPublic = 1u << 0,
    kModifierPrivate = 1u << 1,
    kModifierProtected = 1u << 2,
    kModifierInternal = 1u << 3,
    kModifierStatic = 1u << 4,
    kModifierVirtual = 1u << 5,
    kModifierOverride = 1u << 6,
    kModifierAbstract = 1u << 7,
    kModifierSealed = 1u << 8,
    kModifierNew = 1u << 9,
    kModifierExtern = 1u << 10,
    kModifierReadonly = 1u << 11,
    kModifierConst = 1u << 12,
    kModifierVolatile = 1u << 13,
    kModifierUnsafe = 1u << 14,
    kModifierPartial = 1u << 15,
};

// Name of a modifier bit as written.
const char* ModifierName(uint32_t modifier);

struct GenericParameterSyntax
{
    SourcePosition position;
    std::string name;
};

struct ConstraintSyntax
{
    SourcePosition position;
    std::string parameter;
    bool classConstraint = false;
    bool structConstraint = false;
    bool newConstraint = false;
    std::vector<TypeSyntax> types;
};

struct ParameterSyntax
{
    enum class Mode : uint8_t
    {
        kValue,
        kRef,
        kOut,
        kIn,
        kParams,
    };
    SourcePosition position;
    std::vector<AttributeSyntax> attributes;
    Mode mode = Mode::kValue;
    TypeSyntax type;
    std::string name;
    std::unique_ptr<ExpressionSyntax> defaultValue; // optional
};

struct AccessorSyntax
{
    enum class Kind : uint8_t
    {
        kGet,
        kSet,
        kAdd,
        kRemove,
    };
    SourcePosition position;
    Kind kind = Kind::kGet;
    uint32_t modifiers = 0;
    std::vector<AttributeSyntax> attributes;
};

struct TypeDeclarationSyntax;

struct MemberSyntax
{
    enum class Kind : uint8_t
    {
        kField,
        kMethod,
        kConstructor, // static ones are class constructors
        kFinalizer,
        kProperty,
        kIndexer,
        kEvent,
        kEnumMember,
        kType,
    };

    Kind kind = Kind::kField;
    SourcePosition position; // the member's name
    std::vector<AttributeSyntax> attributes;
    uint32_t modifiers = 0;
    SourcePosition modifiersPosition;
    TypeSyntax type; // field, property, event type; method return type
    std::string name;
    std::optional<TypeSyntax> explicitInterface; // void IDisposable.Dispose()
    std::vector<GenericParameterSyntax> genericParameters;
    std::vector<ConstraintSyntax> constraints;
    std::vector<ParameterSyntax> parameters;
    std::unique_ptr<ExpressionSyntax> value; // constant or enumeration member value (optional)
    std::vector<AccessorSyntax> accessors;
    std::unique_ptr<TypeDeclarationSyntax> nested; // kType
};

struct TypeDeclarationSyntax
{
    enum class Kind : uint8_t
    {
        kClass,
        kStruct,
        kInterface,
        kEnum,
        kDelegate,
    };

    Kind kind = Kind::kClass;
    SourcePosition position; // the type's name
    std::vector<AttributeSyntax> attributes;
    uint32_t modifiers = 0;
    SourcePosition modifiersPosition;
    std::string name;
    std::string namespaceName; // the enclosing namespace (top-level types)
    int32_t scope = -1;        // the file's namespace scope it was declared in
    std::vector<GenericParameterSyntax> genericParameters;
    std::vector<ConstraintSyntax> constraints;
    std::vector<TypeSyntax> bases; // base class and interfaces; enums: the underlying type
    std::vector<MemberSyntax> members;
    // Delegates: the signature of Invoke.
    TypeSyntax returnType;
    std::vector<ParameterSyntax> parameters;
};

struct UsingSyntax
{
    SourcePosition position;
    std::string alias; // empty for "using Namespace;"
    TypeSyntax target;
};

// A namespace body (or the file's top level, scope 0): where names are looked up from.
struct NamespaceScopeSyntax
{
    std::string name; // full name; empty at the top level
    int32_t parent = -1;
    std::vector<UsingSyntax> usings;
};

// "instantiate List<Game.Coin>;" or a generic method: "instantiate Util.Max<int>;".
struct InstantiationSyntax
{
    SourcePosition position;
    TypeSyntax target;
    int32_t scope = 0;
};

struct FileSyntax
{
    int32_t file = -1; // index in Diagnostics
    std::vector<NamespaceScopeSyntax> scopes;
    std::vector<TypeDeclarationSyntax> types;
    std::vector<InstantiationSyntax> instantiations;
    std::vector<AttributeSyntax> assemblyAttributes;
};

} // namespace qorv::gen
