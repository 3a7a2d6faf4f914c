#include "Tools/qorvmeta/MetadataBuilder.h"
#include "Tools/qorvmeta/BuildPass.h"
#include "Tools/qorvmeta/BuilderState.h"
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::meta
{

namespace
{

bool IsIdentifier(const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool IsPrimitiveElement(QorvTypeEnum e)
{
    return (e >= kQorvTypeVoid && e <= kQorvTypeString) || e == kQorvTypeTypedByRef || e == kQorvTypeI ||
           e == kQorvTypeU || e == kQorvTypeObject;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BuilderState: the type table.

BuilderState::BuilderState()
{
    methodInstances.push_back({});  // index 0 is never referenced
    customAttributes.push_back({}); // custom-attribute index 0: no attributes
}

void BuilderState::Error(const std::string& message)
{
    if (firstError.empty())
        firstError = message;
}

TypeId BuilderState::Intern(const TypeKey& key)
{
    auto it = typeLookup.find(key);
    if (it != typeLookup.end())
        return TypeId{it->second};
    const int32_t index = static_cast<int32_t>(typeKeys.size());
    typeKeys.push_back(key);
    typeLookup.emplace(key, index);
    return TypeId{index};
}

int32_t BuilderState::InternInstance(const std::vector<TypeId>& arguments)
{
    std::vector<int32_t> key;
    key.reserve(arguments.size());
    for (TypeId t : arguments)
        key.push_back(t.index);
    auto it = instanceLookup.find(key);
    if (it != instanceLookup.end())
        return it->second;
    const int32_t index = static_cast<int32_t>(instances.size());
    instances.push_back(arguments);
    instanceLookup.emplace(std::move(key), index);
    return index;
}

int32_t BuilderState::InternGenericClass(TypeDefId definition, int32_t instance)
{
    auto key = std::make_pair(definition.index, instance);
    auto it = genericClassLookup.find(key);
    if (it != genericClassLookup.end())
        return it->second;
    const int32_t index = static_cast<int32_t>(genericClasses.size());
    genericClasses.push_back({definition, instance});
    genericClassLookup.emplace(key, index);
    return index;
}

MethodInstanceId BuilderState::InternMethodInstance(MethodId method, int32_t classInstance,
                                                    int32_t methodInstance)
{
    auto key = std::make_tuple(method.index, classInstance, methodInstance);
    auto it = methodInstanceLookup.find(key);
    if (it != methodInstanceLookup.end())
        return MethodInstanceId{it->second};
    const int32_t index = static_cast<int32_t>(methodInstances.size());
    methodInstances.push_back({method, classInstance, methodInstance});
    methodInstanceLookup.emplace(key, index);
    return MethodInstanceId{index};
}

TypeId BuilderState::Plain(TypeId t, bool dropByRef)
{
    TypeKey key = Key(t);
    key.attrs = 0;
    if (dropByRef)
        key.byref = 0;
    return Intern(key);
}

TypeDefId BuilderState::DefinitionOf(TypeId t) const
{
    const TypeKey& key = Key(t);
    switch (key.element)
    {
    case kQorvTypeClass:
    case kQorvTypeValueType:
        return TypeDefId{key.a};
    case kQorvTypeGenericInst:
        return genericClasses[key.a].definition;
    default:
    {
        auto it = builtinDefinitions.find(key.element);
        return it != builtinDefinitions.end() ? it->second : TypeDefId{};
    }
    }
}

const std::vector<TypeId>* BuilderState::ArgumentsOf(TypeId t) const
{
    const TypeKey& key = Key(t);
    if (key.element != kQorvTypeGenericInst)
        return nullptr;
    return &instances[genericClasses[key.a].instance];
}

bool BuilderState::IsValueType(TypeDefId t) const
{
    return types[t.index].desc.kind == TypeKind::kStruct || types[t.index].desc.kind == TypeKind::kEnum;
}

bool BuilderState::IsEnum(TypeDefId t) const
{
    return types[t.index].desc.kind == TypeKind::kEnum;
}

bool BuilderState::IsInterface(TypeDefId t) const
{
    return types[t.index].desc.kind == TypeKind::kInterface;
}

namespace
{

// Rebuilds a type with every VAR/MVAR replaced by `replace` (which answers invalid to keep one).
template <class Replace> TypeId Substitute(BuilderState& s, TypeId t, const Replace& replace)
{
    const TypeKey key = s.Key(t);
    switch (key.element)
    {
    case kQorvTypeVar:
    case kQorvTypeMVar:
    {
        TypeId r = replace(key);
        if (!r.IsValid())
            return t;
        TypeKey out = s.Key(r);
        out.byref = key.byref;
        out.attrs = key.attrs;
        return s.Intern(out);
    }
    case kQorvTypePtr:
    case kQorvTypeSzArray:
    case kQorvTypeArray:
    {
        TypeId element = Substitute(s, TypeId{key.a}, replace);
        if (element.index == key.a)
            return t;
        TypeKey out = key;
        out.a = element.index;
        return s.Intern(out);
    }
    case kQorvTypeGenericInst:
    {
        const GenericClassDecl gc = s.genericClasses[key.a];
        std::vector<TypeId> arguments = s.instances[gc.instance];
        bool changed = false;
        for (TypeId& argument : arguments)
        {
            TypeId r = Substitute(s, argument, replace);
            changed |= r != argument;
            argument = r;
        }
        if (!changed)
            return t;
        TypeKey out = key;
        out.a = s.InternGenericClass(gc.definition, s.InternInstance(arguments));
        return s.Intern(out);
    }
    default:
        return t;
    }
}

} // namespace

TypeId BuilderState::Inflate(TypeId t, const std::vector<TypeId>* classArguments,
                             const std::vector<TypeId>* methodArguments)
{
    return Substitute(*this, t,
                      [&](const TypeKey& key) -> TypeId
                      {
                          const std::vector<TypeId>* arguments =
                              key.element == kQorvTypeVar ? classArguments : methodArguments;
                          if (arguments == nullptr || key.b < 0 ||
                              key.b >= static_cast<int32_t>(arguments->size()))
                              return TypeId{};
                          return (*arguments)[key.b];
                      });
}

TypeId BuilderState::BindMethodParameters(TypeId t, MethodId method)
{
    return Substitute(*this, t,
                      [&](const TypeKey& key) -> TypeId
                      {
                          if (key.element != kQorvTypeMVar || key.a != -1)
                              return TypeId{};
                          TypeKey bound{kQorvTypeMVar, 0, 0, method.index, key.b};
                          return Intern(bound);
                      });
}

bool BuilderState::ContainsUnboundMethodParameter(TypeId t) const
{
    const TypeKey& key = Key(t);
    switch (key.element)
    {
    case kQorvTypeMVar:
        return key.a == -1;
    case kQorvTypePtr:
    case kQorvTypeSzArray:
    case kQorvTypeArray:
        return ContainsUnboundMethodParameter(TypeId{key.a});
    case kQorvTypeGenericInst:
        for (TypeId argument : instances[genericClasses[key.a].instance])
            if (ContainsUnboundMethodParameter(argument))
                return true;
        return false;
    default:
        return false;
    }
}

bool BuilderState::SameType(TypeId a, const std::vector<TypeId>* aArgs, TypeId b,
                            const std::vector<TypeId>* bArgs) const
{
    const TypeKey* ka = &Key(a);
    const TypeKey* kb = &Key(b);
    if (ka->byref != kb->byref)
        return false;
    // A class type parameter stands for its argument; type arguments are never by-reference.
    if (ka->element == kQorvTypeVar && aArgs && ka->b < static_cast<int32_t>(aArgs->size()))
    {
        a = (*aArgs)[ka->b];
        aArgs = nullptr;
        ka = &Key(a);
    }
    if (kb->element == kQorvTypeVar && bArgs && kb->b < static_cast<int32_t>(bArgs->size()))
    {
        b = (*bArgs)[kb->b];
        bArgs = nullptr;
        kb = &Key(b);
    }
    if (ka->element != kb->element)
        return false;
    switch (ka->element)
    {
    case kQorvTypeClass:
    case kQorvTypeValueType:
        return ka->a == kb->a;
    case kQorvTypeVar:
        return ka->a == kb->a && ka->b == kb->b;
    case kQorvTypeMVar:
        return ka->b == kb->b; // method parameters match by position
    case kQorvTypePtr:
    case kQorvTypeSzArray:
        return SameType(TypeId{ka->a}, aArgs, TypeId{kb->a}, bArgs);
    case kQorvTypeArray:
        return ka->b == kb->b && SameType(TypeId{ka->a}, aArgs, TypeId{kb->a}, bArgs);
    case kQorvTypeGenericInst:
    {
        const GenericClassDecl& ga = genericClasses[ka->a];
        const GenericClassDecl& gb = genericClasses[kb->a];
        if (ga.definition != gb.definition)
            return false;
        const std::vector<TypeId>& la = instances[ga.instance];
        const std::vector<TypeId>& lb = instances[gb.instance];
        if (la.size() != lb.size())
            return false;
        for (size_t i = 0; i < la.size(); ++i)
            if (!SameType(la[i], aArgs, lb[i], bArgs))
                return false;
        return true;
    }
    default:
        return true;
    }
}

bool BuilderState::SameSignature(MethodId a, const std::vector<TypeId>* aArgs, MethodId b,
                                 const std::vector<TypeId>* bArgs) const
{
    const MethodDesc& ma = methods[a.index].desc;
    const MethodDesc& mb = methods[b.index].desc;
    if (ma.name != mb.name || ma.genericParameters.size() != mb.genericParameters.size() ||
        ma.parameters.size() != mb.parameters.size())
        return false;
    if (!SameType(ma.returnType, aArgs, mb.returnType, bArgs))
        return false;
    for (size_t i = 0; i < ma.parameters.size(); ++i)
        if (!SameType(ma.parameters[i].type, aArgs, mb.parameters[i].type, bArgs))
            return false;
    return true;
}

std::string BuilderState::TypeName(TypeDefId t) const
{
    if (!IsValid(t))
        return "<invalid type>";
    const TypeDesc& d = types[t.index].desc;
    std::string name = d.declaringType.IsValid() ? TypeName(d.declaringType) + "/" : std::string();
    if (!d.declaringType.IsValid() && !d.namespaceName.empty())
        name += d.namespaceName + ".";
    return name + d.name;
}

std::string BuilderState::MethodName(MethodId m) const
{
    if (!IsValid(m))
        return "<invalid method>";
    return TypeName(methods[m.index].owner) + "::" + methods[m.index].desc.name;
}

// ---------------------------------------------------------------------------------------------
// MetadataBuilder

MetadataBuilder::MetadataBuilder() : m_State(std::make_unique<BuilderState>()) {}

MetadataBuilder::~MetadataBuilder() = default;

AssemblyId MetadataBuilder::AddAssembly(const AssemblyDesc& desc)
{
    BuilderState& s = *m_State;
    if (desc.name.empty())
        s.Error("an assembly needs a name");
    s.assemblies.push_back({desc, {}});
    if (s.assemblies.back().desc.imageName.empty())
        s.assemblies.back().desc.imageName = desc.name + ".dll";
    return AssemblyId{static_cast<int32_t>(s.assemblies.size() - 1)};
}

TypeDefId MetadataBuilder::AddType(AssemblyId assembly, const TypeDesc& desc)
{
    BuilderState& s = *m_State;
    if (assembly.index < 0 || assembly.index >= static_cast<int32_t>(s.assemblies.size()))
    {
        s.Error("type " + desc.name + " is added to an unknown assembly");
        return TypeDefId{};
    }
    if (desc.name.empty())
        s.Error("a type of assembly " + s.assemblies[assembly.index].desc.name + " has no name");
    const TypeDefId id{static_cast<int32_t>(s.types.size())};
    TypeDecl decl;
    decl.desc = desc;
    decl.assembly = assembly;
    switch (desc.kind)
    {
    case TypeKind::kInterface:
        decl.desc.attributes |= kTypeAttributeInterface | kTypeAttributeAbstract;
        break;
    case TypeKind::kStruct:
    case TypeKind::kEnum:
        decl.desc.attributes |= kTypeAttributeSealed;
        break;
    case TypeKind::kClass:
        break;
    }
    s.types.push_back(std::move(decl));
    s.assemblies[assembly.index].types.push_back(id);
    if (desc.builtinElementType != kQorvTypeEnd)
    {
        if (!s.builtinDefinitions.emplace(desc.builtinElementType, id).second)
            s.Error("two types stand for built-in element type " + std::to_string(desc.builtinElementType));
    }
    if (desc.kind == TypeKind::kEnum)
    {
        if (!s.IsValid(desc.enumUnderlyingType))
            s.Error("enumeration " + s.TypeName(id) + " has no underlying type");
        else
            AddField(id, FieldDesc{"value__", desc.enumUnderlyingType,
                                   kFieldAttributePublic | kFieldAttributeSpecialName |
                                       kFieldAttributeRTSpecialName});
    }
    return id;
}

void MetadataBuilder::AddInterface(TypeDefId type, TypeId interfaceType)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(type))
        return s.Error("an interface is added to an unknown type");
    s.types[type.index].desc.interfaces.push_back(interfaceType);
}

void MetadataBuilder::SetParent(TypeDefId type, TypeId parent)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(type))
        return s.Error("SetParent of an unknown type");
    s.types[type.index].desc.parent = parent;
}

void MetadataBuilder::AddGenericContextEntry(TypeDefId type, const GenericContextEntryDesc& entry)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(type))
        return s.Error("a generic context entry is added to an unknown type");
    s.types[type.index].desc.genericContext.push_back(entry);
}

TypeId MetadataBuilder::Primitive(QorvTypeEnum elementType)
{
    BuilderState& s = *m_State;
    if (!IsPrimitiveElement(elementType))
    {
        s.Error("element type " + std::to_string(elementType) + " is not a primitive type");
        return TypeId{};
    }
    return s.Intern(TypeKey{elementType});
}

TypeId MetadataBuilder::TypeOf(TypeDefId type)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(type))
    {
        s.Error("TypeOf an unknown type definition");
        return TypeId{};
    }
    const TypeDesc& d = s.types[type.index].desc;
    if (d.builtinElementType != kQorvTypeEnd)
        return s.Intern(TypeKey{d.builtinElementType});
    const uint8_t element = s.IsValueType(type) ? kQorvTypeValueType : kQorvTypeClass;
    return s.Intern(TypeKey{element, 0, 0, type.index});
}

TypeId MetadataBuilder::ThisTypeOf(TypeDefId type)
{
    TypeId t = TypeOf(type);
    return t.IsValid() ? ByRef(t) : t;
}

TypeId MetadataBuilder::ByRef(TypeId type)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(type))
    {
        s.Error("ByRef of an unknown type");
        return TypeId{};
    }
    TypeKey key = s.Key(type);
    key.byref = 1;
    return s.Intern(key);
}

TypeId MetadataBuilder::Pointer(TypeId element)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(element))
    {
        s.Error("Pointer to an unknown type");
        return TypeId{};
    }
    return s.Intern(TypeKey{kQorvTypePtr, 0, 0, s.Plain(element).index});
}

TypeId MetadataBuilder::SzArray(TypeId element)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(element))
    {
        s.Error("SzArray of an unknown type");
        return TypeId{};
    }
    return s.Intern(TypeKey{kQorvTypeSzArray, 0, 0, s.Plain(element).index});
}

TypeId MetadataBuilder::Array(TypeId element, uint8_t rank)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(element) || rank == 0)
    {
        s.Error("Array of an unknown type or of rank 0");
        return TypeId{};
    }
    return s.Intern(TypeKey{kQorvTypeArray, 0, 0, s.Plain(element).index, rank});
}

TypeId MetadataBuilder::GenericInstance(TypeDefId definition, const std::vector<TypeId>& arguments)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(definition))
    {
        s.Error("GenericInstance of an unknown type definition");
        return TypeId{};
    }
    const TypeDesc& d = s.types[definition.index].desc;
    if (d.genericParameters.size() != arguments.size() || arguments.empty())
    {
        s.Error("generic instance of " + s.TypeName(definition) + " with " +
                std::to_string(arguments.size()) + " type arguments; it takes " +
                std::to_string(d.genericParameters.size()));
        return TypeId{};
    }
    std::vector<TypeId> plain;
    for (TypeId argument : arguments)
    {
        if (!s.IsValid(argument))
        {
            s.Error("generic instance of " + s.TypeName(definition) + " with an unknown type argument");
            return TypeId{};
        }
        plain.push_back(s.Plain(argument, true));
    }
    const int32_t gc = s.InternGenericClass(definition, s.InternInstance(plain));
    return s.Intern(TypeKey{kQorvTypeGenericInst, 0, 0, gc});
}

TypeId MetadataBuilder::GenericParameter(TypeDefId owner, int32_t position)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner) || position < 0 ||
        position >= static_cast<int32_t>(s.types[owner.index].desc.genericParameters.size()))
    {
        s.Error("generic parameter " + std::to_string(position) + " of " + s.TypeName(owner) +
                " does not exist");
        return TypeId{};
    }
    return s.Intern(TypeKey{kQorvTypeVar, 0, 0, owner.index, position});
}

TypeId MetadataBuilder::MethodGenericParameter(int32_t position)
{
    return m_State->Intern(TypeKey{kQorvTypeMVar, 0, 0, -1, position});
}

TypeId MetadataBuilder::MethodGenericParameter(MethodId owner, int32_t position)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner) || position < 0 ||
        position >= static_cast<int32_t>(s.methods[owner.index].desc.genericParameters.size()))
    {
        s.Error("generic parameter " + std::to_string(position) + " of " + s.MethodName(owner) +
                " does not exist");
        return TypeId{};
    }
    return s.Intern(TypeKey{kQorvTypeMVar, 0, 0, owner.index, position});
}

FieldId MetadataBuilder::AddField(TypeDefId owner, const FieldDesc& desc)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner))
    {
        s.Error("field " + desc.name + " is added to an unknown type");
        return FieldId{};
    }
    if (!s.IsValid(desc.type))
        s.Error("field " + s.TypeName(owner) + "::" + desc.name + " has no type");
    const FieldId id{static_cast<int32_t>(s.fields.size())};
    FieldDecl decl{desc, owner};
    if (desc.threadStatic)
        decl.desc.attributes |= kFieldAttributeStatic;
    if (desc.defaultValue)
        decl.desc.attributes |= kFieldAttributeHasDefault;
    s.fields.push_back(std::move(decl));
    s.types[owner.index].fields.push_back(id);
    return id;
}

MethodId MetadataBuilder::AddMethod(TypeDefId owner, const MethodDesc& desc)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner))
    {
        s.Error("method " + desc.name + " is added to an unknown type");
        return MethodId{};
    }
    const MethodId id{static_cast<int32_t>(s.methods.size())};
    MethodDecl decl{desc, owner};
    const std::string name = s.TypeName(owner) + "::" + desc.name;
    if (desc.name.empty())
        s.Error("a method of " + s.TypeName(owner) + " has no name");
    if (desc.parameters.size() > 255)
        s.Error("method " + name + " has more than 255 parameters");
    if (s.IsInterface(owner) && !(desc.flags & kMethodAttributeStatic))
        decl.desc.flags |= kMethodAttributeVirtual | kMethodAttributeAbstract | kMethodAttributeNewSlot;
    // Bind the signature's MVARs to this method.
    if (!s.IsValid(desc.returnType))
        s.Error("method " + name + " has no return type");
    else
        decl.desc.returnType = s.BindMethodParameters(desc.returnType, id);
    for (ParameterDesc& p : decl.desc.parameters)
    {
        if (!s.IsValid(p.type))
        {
            s.Error("parameter " + p.name + " of " + name + " has no type");
            continue;
        }
        p.type = s.BindMethodParameters(p.type, id);
        if (p.defaultValue)
            p.attributes |= kParamAttributeHasDefault;
    }
    for (GenericContextEntryDesc& e : decl.desc.genericContext)
        if (s.IsValid(e.type))
            e.type = s.BindMethodParameters(e.type, id);
    s.methods.push_back(std::move(decl));
    s.types[owner.index].methods.push_back(id);
    return id;
}

PropertyId MetadataBuilder::AddProperty(TypeDefId owner, const PropertyDesc& desc)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner))
    {
        s.Error("property " + desc.name + " is added to an unknown type");
        return PropertyId{};
    }
    for (MethodId m : {desc.getter, desc.setter})
        if (m.IsValid() && (!s.IsValid(m) || s.methods[m.index].owner != owner))
            s.Error("an accessor of property " + s.TypeName(owner) + "::" + desc.name +
                    " is not a method of its type");
    const PropertyId id{static_cast<int32_t>(s.properties.size())};
    s.properties.push_back({desc, owner});
    s.types[owner.index].properties.push_back(id);
    return id;
}

EventId MetadataBuilder::AddEvent(TypeDefId owner, const EventDesc& desc)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(owner))
    {
        s.Error("event " + desc.name + " is added to an unknown type");
        return EventId{};
    }
    if (!s.IsValid(desc.type))
        s.Error("event " + s.TypeName(owner) + "::" + desc.name + " has no type");
    for (MethodId m : {desc.add, desc.remove, desc.raise})
        if (m.IsValid() && (!s.IsValid(m) || s.methods[m.index].owner != owner))
            s.Error("an accessor of event " + s.TypeName(owner) + "::" + desc.name +
                    " is not a method of its type");
    const EventId id{static_cast<int32_t>(s.events.size())};
    s.events.push_back({desc, owner});
    s.types[owner.index].events.push_back(id);
    return id;
}

MethodInstanceId MetadataBuilder::AddMethodInstance(MethodId method, TypeId declaringInstance,
                                                    const std::vector<TypeId>& methodArguments)
{
    BuilderState& s = *m_State;
    if (!s.IsValid(method))
    {
        s.Error("a method instance of an unknown method");
        return MethodInstanceId{};
    }
    const MethodDecl& m = s.methods[method.index];
    int32_t classInstance = -1;
    if (declaringInstance.IsValid())
    {
        if (!s.IsValid(declaringInstance) || s.Key(declaringInstance).element != kQorvTypeGenericInst ||
            s.DefinitionOf(declaringInstance) != m.owner)
        {
            s.Error("method instance of " + s.MethodName(method) +
                    ": the declaring instance is not an instance of " + s.TypeName(m.owner));
            return MethodInstanceId{};
        }
        classInstance = s.genericClasses[s.Key(declaringInstance).a].instance;
    }
    int32_t methodInstance = -1;
    if (!methodArguments.empty() || !m.desc.genericParameters.empty())
    {
        if (methodArguments.size() != m.desc.genericParameters.size())
        {
            s.Error("method instance of " + s.MethodName(method) + " with " +
                    std::to_string(methodArguments.size()) + " type arguments; it takes " +
                    std::to_string(m.desc.genericParameters.size()));
            return MethodInstanceId{};
        }
        std::vector<TypeId> plain;
        for (TypeId t : methodArguments)
            plain.push_back(s.Plain(t, true));
        methodInstance = s.InternInstance(plain);
    }
    if (classInstance < 0 && methodInstance < 0)
    {
        s.Error("method instance of " + s.MethodName(method) + " without type arguments");
        return MethodInstanceId{};
    }
    return s.InternMethodInstance(method, classInstance, methodInstance);
}

void MetadataBuilder::AddGenericMethodCode(MethodInstanceId instance, int32_t genericMethodPointerIndex,
                                           int32_t invokerIndex)
{
    BuilderState& s = *m_State;
    if (instance.index <= 0 || instance.index >= static_cast<int32_t>(s.methodInstances.size()))
        return s.Error("generic method code for an unknown method instance");
    s.genericMethodCode.push_back({instance, genericMethodPointerIndex, invokerIndex});
}

namespace
{

int32_t Append(std::vector<CodeSymbol>& table, const CodeSymbol& symbol)
{
    table.push_back(symbol);
    return static_cast<int32_t>(table.size() - 1);
}

} // namespace

int32_t MetadataBuilder::AddMethodPointer(const CodeSymbol& symbol)
{
    return Append(m_State->methodPointers, symbol);
}
int32_t MetadataBuilder::AddReverseCallWrapper(const CodeSymbol& symbol)
{
    return Append(m_State->reverseCallWrappers, symbol);
}
int32_t MetadataBuilder::AddDelegateWrapper(const CodeSymbol& symbol)
{
    return Append(m_State->delegateWrappers, symbol);
}
int32_t MetadataBuilder::AddWrapperFactory(const CodeSymbol& symbol)
{
    return Append(m_State->wrapperFactories, symbol);
}
int32_t MetadataBuilder::AddGenericMethodPointer(const CodeSymbol& symbol)
{
    return Append(m_State->genericMethodPointers, symbol);
}
int32_t MetadataBuilder::AddInvoker(const CodeSymbol& symbol)
{
    return Append(m_State->invokers, symbol);
}

int32_t MetadataBuilder::AddInterfaceIdentifier(const QorvGuid& guid)
{
    m_State->interfaceIdentifiers.push_back(guid);
    return static_cast<int32_t>(m_State->interfaceIdentifiers.size() - 1);
}

int32_t MetadataBuilder::AddCustomAttributes(const std::vector<TypeId>& attributeTypes,
                                             const CodeSymbol& generator)
{
    m_State->customAttributes.push_back({attributeTypes, generator});
    return static_cast<int32_t>(m_State->customAttributes.size() - 1);
}

int32_t MetadataBuilder::AddUnresolvedVirtualCall(const std::vector<TypeId>& signature,
                                                  const CodeSymbol& stub)
{
    m_State->unresolvedCalls.push_back({signature, stub});
    return static_cast<int32_t>(m_State->unresolvedCalls.size() - 1);
}

int32_t MetadataBuilder::AddStringLiteral(std::string_view utf8)
{
    BuilderState& s = *m_State;
    auto it = s.stringLiteralLookup.find(utf8);
    if (it != s.stringLiteralLookup.end())
        return it->second;
    const int32_t index = static_cast<int32_t>(s.stringLiterals.size());
    s.stringLiterals.emplace_back(utf8);
    s.stringLiteralLookup.emplace(std::string(utf8), index);
    return index;
}

int32_t MetadataBuilder::AddUsageSlot(const std::string& symbol)
{
    BuilderState& s = *m_State;
    if (!IsIdentifier(symbol))
        s.Error("usage slot name '" + symbol + "' is not a C identifier");
    s.usageSlots.push_back(symbol);
    return static_cast<int32_t>(s.usageSlots.size() - 1);
}

int32_t MetadataBuilder::AddUsageList(const std::vector<UsagePair>& pairs)
{
    m_State->usageLists.push_back(pairs);
    return static_cast<int32_t>(m_State->usageLists.size() - 1);
}

std::unique_ptr<BuiltMetadata> MetadataBuilder::Build(std::string& error)
{
    if (!m_State->firstError.empty())
    {
        error = m_State->firstError;
        return nullptr;
    }
    return BuildPass(*m_State).Run(error);
}

} // namespace qorv::meta
