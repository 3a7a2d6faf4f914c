#pragma once
// Turns the syntax trees of all assemblies into the DeclarationModel: collects the types,
// resolves every name (across assemblies, through namespaces, usings and enclosing types),
// checks inheritance, members, overrides, interface implementations, constants and attributes,
// and computes the closure of generic instances. Every mistake is reported with its position;
// analysis goes on past errors where the rest still makes sense.
//
// Assemblies are given in dependency order: an assembly sees its own types and those of the
// assemblies before it.
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Tools/qorvgen/DeclarationModel.h"
#include "Tools/qorvgen/DeclarationSyntax.h"

namespace qorv::gen
{

struct AssemblySyntax
{
    std::string name;
    std::vector<FileSyntax> files;
};

class DeclarationAnalyzer
{
public:
    DeclarationAnalyzer(DeclarationModel& model, Diagnostics& diagnostics);
    // Fills the model; returns false when any error was reported.
    bool Run(const std::vector<AssemblySyntax>& assemblies);

private:
    // Where names are looked up from.
    struct Context
    {
        const FileSyntax* file = nullptr;
        int32_t scope = 0;
        int32_t assembly = -1;
        int32_t type = -1; // innermost enclosing type
        const std::vector<ModelGenericParameter>* methodGenerics = nullptr;
    };

    // An evaluated constant expression before conversion to its target type.
    struct Value
    {
        enum class Kind : uint8_t
        {
            kInteger,
            kReal,
            kBoolean,
            kChar,
            kString,
            kNull,
            kTypeOf,
            kDefault,
            kArray,
        };
        Kind kind = Kind::kNull;
        __int128 integer = 0;
        double real = 0;
        bool isFloat = false;
        std::string text;
        TypeRefId enumType = -1; // a value of an enumeration
        TypeRefId typeOf = -1;
        TypeRefId arrayType = -1;    // kArray: the array type written after `new`, -1 for new[]
        std::vector<Value> elements; // kArray
    };

    // Passes (DeclarationAnalyzer.cpp).
    void CollectTypes(const std::vector<AssemblySyntax>& assemblies);
    void CollectType(const TypeDeclarationSyntax& syntax, const FileSyntax& file, int32_t assembly,
                     int32_t declaringType);
    void CheckUsings();
    void ResolveHeaders();
    void ResolveHeader(int32_t type);
    void CheckInheritance();
    void CheckPendingConstraints();

    // Names (TypeResolution.cpp).
    TypeRefId ResolveType(const TypeSyntax& syntax, const Context& context);
    TypeRefId ResolveNamed(const TypeSyntax& syntax, const Context& context);
    int32_t LookupNested(int32_t type, const std::string& name, size_t arity, bool searchBases);
    int32_t LookupInNamespace(const std::string& ns, const std::string& name, size_t arity) const;
    // The namespace an alias or using names, or the type an alias names.
    bool ResolveAlias(const Context& context, const std::string& name, std::string& ns, TypeRefId& type);
    bool CheckAccess(int32_t type, const Context& context, const SourcePosition& at);
    TypeRefId MakeInstance(int32_t type, std::vector<TypeRefId> arguments, const SourcePosition& at,
                           const Context& context);
    bool SatisfiesConstraints(TypeRefId instance, std::string& why);
    Context TypeContext(int32_t type) const;

    // Members (MemberAnalysis.cpp).
    void AnalyzeMembers(int32_t type);
    void AddField(int32_t type, const MemberSyntax& m, const Context& context);
    void AddEnumMember(int32_t type, const MemberSyntax& m, int32_t index);
    int32_t AddMethod(int32_t type, const MemberSyntax& m, const Context& context);
    void AddConstructor(int32_t type, const MemberSyntax& m, const Context& context);
    void AddFinalizer(int32_t type, const MemberSyntax& m, const Context& context);
    void AddProperty(int32_t type, const MemberSyntax& m, const Context& context);
    void AddEvent(int32_t type, const MemberSyntax& m, const Context& context);
    void AddDelegateMembers(int32_t type, const TypeDeclarationSyntax& syntax, const Context& context);
    void AddImplicitConstructor(int32_t type);
    int32_t NewMethod(int32_t type, const SourcePosition& at, const std::string& name, MethodKind kind);
    bool Parameters(ModelMethod& method, const std::vector<ParameterSyntax>& syntax, const Context& context);
    // Applies the constraints to the parameters from `firstOwn` on.
    void GenericParameters(std::vector<ModelGenericParameter>& out,
                           const std::vector<ConstraintSyntax>& constraints, const Context& context,
                           size_t firstOwn);
    uint16_t MethodAccess(uint32_t modifiers, int32_t type) const;
    bool CheckModifiers(uint32_t modifiers, uint32_t allowed, const SourcePosition& at, const char* what);
    void CheckDuplicateMembers(int32_t type);
    // Same name, generic arity and parameter types (and return type when asked), each method's
    // types seen with its class arguments.
    bool SameSignature(int32_t a, const std::vector<TypeRefId>* aArguments, int32_t b,
                       const std::vector<TypeRefId>* bArguments, bool compareReturn);
    void CheckStructCycles();
    void CheckOverrides(int32_t type);
    // One pass down the class hierarchy (parents before their classes): the abstract methods of its
    // bases that each concrete class leaves open (CheckImplementations reports them).
    void CollectOpenAbstractMethods();
    void CheckImplementations(int32_t type);
    std::vector<TypeRefId> AllInterfaces(TypeRefId type);
    void ResolveExplicitImplementations(int32_t type);

    // Constants and attributes (ConstantEvaluation.cpp).
    bool Evaluate(const ExpressionSyntax& e, const Context& context, int32_t enumScope, Value& out,
                  std::string& error, SourcePosition& errorAt);
    bool Convert(const Value& value, TypeRefId target, bool attributeArgument, ConstantValue& out,
                 std::string& error);
    bool ConstantOf(const ExpressionSyntax& e, TypeRefId target, const Context& context, int32_t enumScope,
                    bool attributeArgument, ConstantValue& out, bool report);
    bool FieldValue(int32_t field, Value& out, std::string& error, SourcePosition& errorAt);
    int32_t FindConstantField(const TypeSyntax& name, const Context& context, int32_t enumScope);
    void EvaluateConstants();
    void ApplyAttributes();
    struct AttributeSite;
    bool PseudoAttribute(const AttributeSyntax& a, const AttributeSite& site);
    bool Attribute(const AttributeSyntax& a, const AttributeSite& site, ModelAttribute& out);
    std::string Describe(const Value& value) const;

    // Generic closure and symbols (GenericClosure.cpp).
    void Instantiate();
    void CloseGenericInstances();
    void AddInstance(TypeRefId type, const SourcePosition& origin);
    void CollectInstancesIn(TypeRefId type, const SourcePosition& origin);
    void AssignSymbols();
    std::string Mangle(TypeRefId type) const;
    std::string ReducedName(TypeRefId type) const;
    std::string InvokerSymbol(bool isStatic, TypeRefId returnType,
                              const std::vector<TypeRefId>& parameters) const;
    int32_t InstanceDepth(TypeRefId type) const;

    void Error(const SourcePosition& at, const std::string& message);
    std::string Name(TypeRefId t) const { return "'" + m_Model.DisplayName(t) + "'"; }
    std::string TypeName(int32_t t) const { return "'" + m_Model.TypeDisplayName(t) + "'"; }

    DeclarationModel& m_Model;
    Diagnostics& m_Diagnostics;
    int m_Quiet = 0; // errors are not reported while positive (trial resolution)
    bool m_QuietFailed = false;
    int m_AliasDepth = 0; // aliases being resolved, to stop one that names itself

    // Syntax behind each model entity.
    std::vector<const TypeDeclarationSyntax*> m_TypeSyntax;
    std::vector<const FileSyntax*> m_TypeFile;
    std::vector<uint8_t> m_HeaderState;                     // 0 not resolved, 1 in progress, 2 done
    std::vector<const ExpressionSyntax*> m_FieldExpression; // const fields and enumeration members
    std::vector<int32_t> m_FieldEnumIndex;                  // enumeration members: position, else -1
    std::vector<uint8_t> m_FieldState; // 0 not evaluated, 1 in progress, 2 done, 3 failed
    std::vector<Value> m_FieldValues;  // state 2: the value
    struct PendingMember
    {
        const MemberSyntax* syntax;
        int32_t method; // or -1
    };
    std::vector<std::vector<PendingMember>> m_ExplicitImplementations; // per type
    struct AttributeSite
    {
        const std::vector<AttributeSyntax>* syntax;
        Context context;
        const char* target;
        int32_t type = -1, field = -1, method = -1, parameter = -1, property = -1, event = -1, assembly = -1;
    };
    std::vector<AttributeSite> m_AttributeSites;
    std::set<std::string> m_Namespaces;
    std::vector<std::pair<const FileSyntax*, int32_t>> m_Files; // with their assembly
    std::vector<TypeRefId> m_InstanceQueue;
    std::vector<int32_t> m_ImplicitConstructors;
    struct PendingConstraint
    {
        TypeRefId instance;
        SourcePosition at;
    };
    std::vector<PendingConstraint> m_PendingConstraints;
    bool m_HeadersDone = false;
    std::vector<uint8_t> m_DeclaredOverride; // per method: written with 'override'
    // Per type: the abstract methods of its bases a concrete class overrides nowhere on its way
    // down, nearest base first, each base's in declaration order (CollectOpenAbstractMethods).
    std::vector<std::vector<int32_t>> m_OpenAbstractMethods;
    struct PendingDefault
    {
        int32_t method;
        int32_t parameter;
        const ExpressionSyntax* value;
    };
    std::vector<PendingDefault> m_PendingDefaults;
};

} // namespace qorv::gen
