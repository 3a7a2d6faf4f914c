#include "Tools/qorvgen/DeclarationModel.h"
#include <cstring>
#include <tuple>

namespace qorv::gen
{

bool ModelTypeRef::operator<(const ModelTypeRef& o) const
{
    return std::tie(kind, primitive, definition, position, rank, arguments) <
           std::tie(o.kind, o.primitive, o.definition, o.position, o.rank, o.arguments);
}

meta::Constant ConstantValue::ToBuilderConstant() const
{
    switch (element)
    {
    case kQorvTypeBoolean:
        return meta::Constant::Boolean(bits != 0);
    case kQorvTypeChar:
        return meta::Constant::Char(static_cast<char16_t>(bits));
    case kQorvTypeI1:
        return meta::Constant::I1(static_cast<int8_t>(bits));
    case kQorvTypeU1:
        return meta::Constant::U1(static_cast<uint8_t>(bits));
    case kQorvTypeI2:
        return meta::Constant::I2(static_cast<int16_t>(bits));
    case kQorvTypeU2:
        return meta::Constant::U2(static_cast<uint16_t>(bits));
    case kQorvTypeI4:
        return meta::Constant::I4(static_cast<int32_t>(bits));
    case kQorvTypeU4:
        return meta::Constant::U4(static_cast<uint32_t>(bits));
    case kQorvTypeI8:
        return meta::Constant::I8(static_cast<int64_t>(bits));
    case kQorvTypeU8:
        return meta::Constant::U8(bits);
    case kQorvTypeR4:
        return meta::Constant::R4(static_cast<float>(real));
    case kQorvTypeR8:
        return meta::Constant::R8(real);
    case kQorvTypeString:
        return meta::Constant::String(text);
    default:
        return meta::Constant::Null();
    }
}

TypeRefId DeclarationModel::Intern(const ModelTypeRef& ref)
{
    auto it = typeRefLookup.find(ref);
    if (it != typeRefLookup.end())
        return it->second;
    const TypeRefId id = static_cast<TypeRefId>(typeRefs.size());
    typeRefs.push_back(ref);
    typeRefLookup.emplace(ref, id);
    return id;
}

TypeRefId DeclarationModel::Primitive(QorvTypeEnum element)
{
    ModelTypeRef r;
    r.primitive = element;
    return Intern(r);
}

TypeRefId DeclarationModel::Definition(int32_t type)
{
    if (types[type].builtin != kQorvTypeEnd)
        return Primitive(types[type].builtin);
    ModelTypeRef r;
    r.kind = TypeRefKind::kDefinition;
    r.definition = type;
    return Intern(r);
}

TypeRefId DeclarationModel::Instance(int32_t type, const std::vector<TypeRefId>& arguments)
{
    ModelTypeRef r;
    r.kind = TypeRefKind::kGenericInstance;
    r.definition = type;
    r.arguments = arguments;
    return Intern(r);
}

TypeRefId DeclarationModel::GenericParameter(int32_t owner, int32_t position)
{
    ModelTypeRef r;
    r.kind = TypeRefKind::kGenericParameter;
    r.definition = owner;
    r.position = position;
    return Intern(r);
}

TypeRefId DeclarationModel::MethodGenericParameter(int32_t position)
{
    ModelTypeRef r;
    r.kind = TypeRefKind::kMethodGenericParameter;
    r.position = position;
    return Intern(r);
}

TypeRefId DeclarationModel::Wrap(TypeRefKind kind, TypeRefId element, int32_t rank)
{
    ModelTypeRef r;
    r.kind = kind;
    r.rank = kind == TypeRefKind::kArray ? rank : 0;
    r.arguments.push_back(element);
    return Intern(r);
}

TypeRefId DeclarationModel::Inflate(TypeRefId id, const std::vector<TypeRefId>* classArguments,
                                    const std::vector<TypeRefId>* methodArguments)
{
    if (id < 0)
        return id;
    const ModelTypeRef ref = typeRefs[id]; // copy: interning below may grow the table
    switch (ref.kind)
    {
    case TypeRefKind::kGenericParameter:
        if (classArguments && ref.position < static_cast<int32_t>(classArguments->size()))
            return (*classArguments)[ref.position];
        return id;
    case TypeRefKind::kMethodGenericParameter:
        if (methodArguments && ref.position < static_cast<int32_t>(methodArguments->size()))
            return (*methodArguments)[ref.position];
        return id;
    case TypeRefKind::kGenericInstance:
    case TypeRefKind::kSzArray:
    case TypeRefKind::kArray:
    case TypeRefKind::kPointer:
    case TypeRefKind::kByRef:
    {
        ModelTypeRef out = ref;
        bool changed = false;
        for (TypeRefId& a : out.arguments)
        {
            const TypeRefId r = Inflate(a, classArguments, methodArguments);
            changed |= r != a;
            a = r;
        }
        return changed ? Intern(out) : id;
    }
    default:
        return id;
    }
}

bool DeclarationModel::IsClosed(TypeRefId id) const
{
    const ModelTypeRef& ref = typeRefs[id];
    if (ref.kind == TypeRefKind::kGenericParameter || ref.kind == TypeRefKind::kMethodGenericParameter)
        return false;
    for (TypeRefId a : ref.arguments)
        if (!IsClosed(a))
            return false;
    return true;
}

int32_t DeclarationModel::DefinitionOf(TypeRefId id) const
{
    if (id < 0)
        return -1;
    const ModelTypeRef& ref = typeRefs[id];
    switch (ref.kind)
    {
    case TypeRefKind::kDefinition:
    case TypeRefKind::kGenericInstance:
        return ref.definition;
    case TypeRefKind::kPrimitive:
        return BuiltinType(ref.primitive);
    default:
        return -1;
    }
}

const std::vector<TypeRefId>* DeclarationModel::ArgumentsOf(TypeRefId id) const
{
    const ModelTypeRef& ref = typeRefs[id];
    return ref.kind == TypeRefKind::kGenericInstance ? &ref.arguments : nullptr;
}

bool DeclarationModel::IsValueType(TypeRefId id) const
{
    const ModelTypeRef& ref = typeRefs[id];
    switch (ref.kind)
    {
    case TypeRefKind::kPrimitive:
        return ref.primitive != kQorvTypeString && ref.primitive != kQorvTypeObject;
    case TypeRefKind::kDefinition:
    case TypeRefKind::kGenericInstance:
        return types[ref.definition].IsValueType();
    default:
        return false;
    }
}

bool DeclarationModel::IsReferenceType(TypeRefId id) const
{
    const ModelTypeRef& ref = typeRefs[id];
    switch (ref.kind)
    {
    case TypeRefKind::kPrimitive:
        return ref.primitive == kQorvTypeString || ref.primitive == kQorvTypeObject;
    case TypeRefKind::kDefinition:
    case TypeRefKind::kGenericInstance:
        return !types[ref.definition].IsValueType();
    case TypeRefKind::kSzArray:
    case TypeRefKind::kArray:
        return true;
    default:
        return false;
    }
}

TypeRefId DeclarationModel::ParentOf(TypeRefId id)
{
    const int32_t def = DefinitionOf(id);
    if (def < 0)
        return -1;
    const TypeRefId parent = types[def].parent;
    if (parent < 0)
        return -1;
    const std::vector<TypeRefId>* arguments = ArgumentsOf(id);
    if (!arguments)
        return parent;
    const std::vector<TypeRefId> copy = *arguments;
    return Inflate(parent, &copy, nullptr);
}

bool DeclarationModel::IsAssignableTo(TypeRefId derived, TypeRefId base)
{
    // Walks parents and interfaces; the depth bound guards against cycles the analyser reports.
    std::vector<TypeRefId> pending{derived};
    for (size_t steps = 0; !pending.empty() && steps < 100000; ++steps)
    {
        const TypeRefId t = pending.back();
        pending.pop_back();
        if (t == base)
            return true;
        const int32_t def = DefinitionOf(t);
        if (def < 0)
            continue;
        const std::vector<TypeRefId>* arguments = ArgumentsOf(t);
        const std::vector<TypeRefId> copy = arguments ? *arguments : std::vector<TypeRefId>();
        if (types[def].parent >= 0)
            pending.push_back(arguments ? Inflate(types[def].parent, &copy, nullptr) : types[def].parent);
        for (TypeRefId i : types[def].interfaces)
            pending.push_back(arguments ? Inflate(i, &copy, nullptr) : i);
    }
    return false;
}

namespace
{

const char* PrimitiveFullName(QorvTypeEnum e)
{
    switch (e)
    {
    case kQorvTypeVoid:
        return "System.Void";
    case kQorvTypeBoolean:
        return "System.Boolean";
    case kQorvTypeChar:
        return "System.Char";
    case kQorvTypeI1:
        return "System.SByte";
    case kQorvTypeU1:
        return "System.Byte";
    case kQorvTypeI2:
        return "System.Int16";
    case kQorvTypeU2:
        return "System.UInt16";
    case kQorvTypeI4:
        return "System.Int32";
    case kQorvTypeU4:
        return "System.UInt32";
    case kQorvTypeI8:
        return "System.Int64";
    case kQorvTypeU8:
        return "System.UInt64";
    case kQorvTypeR4:
        return "System.Single";
    case kQorvTypeR8:
        return "System.Double";
    case kQorvTypeString:
        return "System.String";
    case kQorvTypeI:
        return "System.IntPtr";
    case kQorvTypeU:
        return "System.UIntPtr";
    case kQorvTypeObject:
        return "System.Object";
    default:
        return "?";
    }
}

const char* PrimitiveKeyword(QorvTypeEnum e)
{
    switch (e)
    {
    case kQorvTypeVoid:
        return "void";
    case kQorvTypeBoolean:
        return "bool";
    case kQorvTypeChar:
        return "char";
    case kQorvTypeI1:
        return "sbyte";
    case kQorvTypeU1:
        return "byte";
    case kQorvTypeI2:
        return "short";
    case kQorvTypeU2:
        return "ushort";
    case kQorvTypeI4:
        return "int";
    case kQorvTypeU4:
        return "uint";
    case kQorvTypeI8:
        return "long";
    case kQorvTypeU8:
        return "ulong";
    case kQorvTypeR4:
        return "float";
    case kQorvTypeR8:
        return "double";
    case kQorvTypeString:
        return "string";
    case kQorvTypeI:
        return "System.IntPtr";
    case kQorvTypeU:
        return "System.UIntPtr";
    case kQorvTypeObject:
        return "object";
    default:
        return "?";
    }
}

} // namespace

std::string DeclarationModel::TypeFullName(int32_t type) const
{
    const ModelType& t = types[type];
    if (t.declaringType >= 0)
        return TypeFullName(t.declaringType) + "/" + t.metadataName;
    return t.namespaceName.empty() ? t.metadataName : t.namespaceName + "." + t.metadataName;
}

std::string DeclarationModel::TypeDisplayName(int32_t type) const
{
    const ModelType& t = types[type];
    std::string name = t.declaringType >= 0      ? TypeDisplayName(t.declaringType) + "."
                       : t.namespaceName.empty() ? std::string()
                                                 : t.namespaceName + ".";
    name += t.name;
    if (static_cast<int32_t>(t.genericParameters.size()) > t.inheritedGenericCount)
    {
        name += "<";
        for (size_t i = t.inheritedGenericCount; i < t.genericParameters.size(); ++i)
            name +=
                (i > static_cast<size_t>(t.inheritedGenericCount) ? "," : "") + t.genericParameters[i].name;
        name += ">";
    }
    return name;
}

std::string DeclarationModel::FullName(TypeRefId id) const
{
    const ModelTypeRef& r = typeRefs[id];
    switch (r.kind)
    {
    case TypeRefKind::kPrimitive:
        return PrimitiveFullName(r.primitive);
    case TypeRefKind::kDefinition:
        return TypeFullName(r.definition);
    case TypeRefKind::kGenericInstance:
    {
        std::string name = TypeFullName(r.definition) + "<";
        for (size_t i = 0; i < r.arguments.size(); ++i)
            name += (i ? "," : "") + FullName(r.arguments[i]);
        return name + ">";
    }
    case TypeRefKind::kGenericParameter:
        return types[r.definition].genericParameters[r.position].name;
    case TypeRefKind::kMethodGenericParameter:
        return "!!" + std::to_string(r.position);
    case TypeRefKind::kSzArray:
        return FullName(r.arguments[0]) + "[]";
    case TypeRefKind::kArray:
        return FullName(r.arguments[0]) + "[" + std::string(r.rank - 1, ',') + "]";
    case TypeRefKind::kPointer:
        return FullName(r.arguments[0]) + "*";
    case TypeRefKind::kByRef:
        return FullName(r.arguments[0]) + "&";
    }
    return "?";
}

std::string DeclarationModel::DisplayName(TypeRefId id) const
{
    const ModelTypeRef& r = typeRefs[id];
    switch (r.kind)
    {
    case TypeRefKind::kPrimitive:
        return PrimitiveKeyword(r.primitive);
    case TypeRefKind::kDefinition:
        return TypeDisplayName(r.definition);
    case TypeRefKind::kGenericInstance:
    {
        const ModelType& t = types[r.definition];
        std::string name = t.declaringType >= 0
                               ? TypeDisplayName(t.declaringType)
                               : (t.namespaceName.empty() ? std::string() : t.namespaceName + ".");
        if (t.declaringType >= 0)
            name += ".";
        name += t.name + "<";
        for (size_t i = 0; i < r.arguments.size(); ++i)
            name += (i ? "," : "") + DisplayName(r.arguments[i]);
        return name + ">";
    }
    case TypeRefKind::kGenericParameter:
        return types[r.definition].genericParameters[r.position].name;
    case TypeRefKind::kMethodGenericParameter:
        return "!!" + std::to_string(r.position);
    case TypeRefKind::kSzArray:
        return DisplayName(r.arguments[0]) + "[]";
    case TypeRefKind::kArray:
        return DisplayName(r.arguments[0]) + "[" + std::string(r.rank - 1, ',') + "]";
    case TypeRefKind::kPointer:
        return DisplayName(r.arguments[0]) + "*";
    case TypeRefKind::kByRef:
        return "ref " + DisplayName(r.arguments[0]);
    }
    return "?";
}

std::string DeclarationModel::MethodDisplayName(int32_t method) const
{
    const ModelMethod& m = methods[method];
    std::string name = TypeDisplayName(m.owner) + "." + m.name + "(";
    for (size_t i = 0; i < m.parameters.size(); ++i)
        name += (i ? ", " : "") + DisplayName(m.parameters[i].type);
    return name + ")";
}

int32_t DeclarationModel::FindType(const std::string& fullName) const
{
    auto it = typesByFullName.find(fullName);
    return it != typesByFullName.end() ? it->second : -1;
}

int32_t DeclarationModel::BuiltinType(QorvTypeEnum element) const
{
    auto it = builtinTypes.find(element);
    return it != builtinTypes.end() ? it->second : -1;
}

const meta::ClassLayoutInfo* DeclarationModel::LayoutOf(TypeRefId id) const
{
    const ModelTypeRef& r = typeRefs[id];
    if (r.kind == TypeRefKind::kGenericInstance)
    {
        auto it = genericInstanceLookup.find(id);
        return it != genericInstanceLookup.end() ? &genericInstances[it->second].layout : nullptr;
    }
    const int32_t def = DefinitionOf(id);
    return def >= 0 && types[def].definitionIndex >= 0 ? &types[def].layout : nullptr;
}

} // namespace qorv::gen
