#include "Tools/qorvmeta/BuildPass.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/MetadataValidator.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Tools/qorvmeta/BuiltTables.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::meta
{

namespace
{

bool IsSymbolName(const std::string& s)
{
    if (s.empty())
        return true; // an empty entry
    if (s[0] >= '0' && s[0] <= '9')
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool IsIntegralElement(uint8_t e)
{
    return e >= kQorvTypeBoolean && e <= kQorvTypeU8;
}

uint32_t PackingCode(uint8_t packingSize)
{
    for (uint32_t code = 1; code <= 8; ++code)
        if (PackingSizeFromCode(code) == packingSize)
            return code;
    return 0;
}

} // namespace

static_assert(kMaximumHierarchyDepth == std::numeric_limits<decltype(QorvClass::hierarchyDepth)>::max(),
              "a class's ancestry is counted by the runtime's hierarchy depth");

// ---------------------------------------------------------------------------------------------
// Declaration checks

bool BuildPass::CheckDeclarations()
{
    auto inTable = [](int32_t index, size_t count)
    { return index == -1 || (index >= 0 && index < (int64_t)count); };
    auto attribute = [&](int32_t index, const std::string& what)
    {
        if (index == 0 || inTable(index, s.customAttributes.size()))
            return true;
        return Fail(what + " names custom-attribute index " + std::to_string(index) +
                    ", which was not added");
    };
    auto context = [&](const std::vector<GenericContextEntryDesc>& entries, const std::string& what)
    {
        for (const GenericContextEntryDesc& e : entries)
        {
            const bool ok =
                e.kind == kGenericContextMethod
                    ? e.method.index > 0 && e.method.index < (int32_t)s.methodInstances.size()
                    : (e.kind == kGenericContextType || e.kind == kGenericContextClass) && s.IsValid(e.type);
            if (!ok)
                return Fail(what + " has a generic context entry without a valid type or method instance");
        }
        return true;
    };

    for (size_t a = 0; a < s.assemblies.size(); ++a)
        if (!attribute(s.assemblies[a].desc.customAttributeIndex, "assembly " + s.assemblies[a].desc.name))
            return false;

    // The classes in a type's ancestry, itself included, or -1 when its parents lead into a cycle;
    // each type's parent is followed once (0: not yet known, -2: on the walk in progress).
    std::vector<int32_t> depths(s.types.size(), 0);
    std::vector<int32_t> walk;
    auto hierarchyDepth = [&](TypeDefId type) -> int32_t
    {
        walk.clear();
        TypeDefId t = type;
        int32_t below = 0; // the depth of the first ancestor whose depth is known (0: none)
        while (t.IsValid())
        {
            const int32_t known = depths[static_cast<size_t>(t.index)];
            if (known == -2)
            {
                below = -1; // the walk met itself
                break;
            }
            if (known != 0)
            {
                below = known;
                break;
            }
            depths[static_cast<size_t>(t.index)] = -2;
            walk.push_back(t.index);
            const TypeId up = s.types[static_cast<size_t>(t.index)].desc.parent;
            t = up.IsValid() && s.IsValid(up) ? s.DefinitionOf(up) : TypeDefId{};
        }
        for (size_t k = walk.size(); k-- > 0;)
            depths[static_cast<size_t>(walk[k])] =
                below < 0 ? -1 : below + static_cast<int32_t>(walk.size() - k);
        return depths[static_cast<size_t>(type.index)];
    };

    for (size_t i = 0; i < s.types.size(); ++i)
    {
        const TypeDefId id{static_cast<int32_t>(i)};
        const TypeDecl& t = s.types[i];
        const TypeDesc& d = t.desc;
        const std::string name = s.TypeName(id);
        if (d.parent.IsValid())
        {
            if (s.IsInterface(id))
                return Fail("interface " + name + " has a parent");
            if (!s.IsValid(d.parent))
                return Fail("the parent of " + name + " is not a type");
            const TypeDefId parent = s.DefinitionOf(d.parent);
            if (!parent.IsValid())
                return Fail("the parent of " + name + " is not a declared class");
            if (s.IsInterface(parent) || s.IsValueType(parent))
                return Fail(name + " derives from " + s.TypeName(parent) +
                            ", which is an interface or a struct");
        }
        const int32_t depth = hierarchyDepth(id);
        if (depth < 0)
            return Fail(name + " inherits from itself");
        if (depth > kMaximumHierarchyDepth)
            return Fail(name + " is " + std::to_string(depth) +
                        " classes deep with its ancestors; the runtime takes at most " +
                        std::to_string(kMaximumHierarchyDepth));
        if (d.declaringType.IsValid() &&
            (!s.IsValid(d.declaringType) || s.types[d.declaringType.index].assembly != t.assembly))
            return Fail("the enclosing type of " + name + " is not a type of the same assembly");
        if (d.packingSize != 0 && PackingCode(d.packingSize) == 0)
            return Fail(name + " has packing size " + std::to_string(d.packingSize));
        if (d.kind == TypeKind::kEnum && !IsIntegralElement(s.Key(d.enumUnderlyingType).element))
            return Fail("enumeration " + name + " has an underlying type that is not an integer");
        for (const std::string& p : d.genericParameters)
            if (p.empty())
                return Fail(name + " has a generic parameter without a name");
        for (TypeId iface : d.interfaces)
            if (!s.IsValid(iface) || !s.DefinitionOf(iface).IsValid() ||
                !s.IsInterface(s.DefinitionOf(iface)))
                return Fail(name + " lists a type that is not an interface");
        if (!attribute(d.customAttributeIndex, "type " + name) || !context(d.genericContext, "type " + name))
            return false;
        if (!inTable(d.delegateWrapperIndex, s.delegateWrappers.size()) ||
            !inTable(d.wrapperFactoryIndex, s.wrapperFactories.size()) ||
            !inTable(d.interfaceIdentifierIndex, s.interfaceIdentifiers.size()))
            return Fail(
                name +
                " names a delegate wrapper, wrapper factory or interface identifier that was not added");
        if (t.fields.size() > 0xFFFF || t.methods.size() > 0xFFFF || t.properties.size() > 0xFFFF ||
            t.events.size() > 0xFFFF)
            return Fail(name + " has more than 65535 members of one kind");
    }

    for (size_t i = 0; i < s.fields.size(); ++i)
    {
        const FieldDecl& f = s.fields[i];
        const std::string name = s.TypeName(f.owner) + "::" + f.desc.name;
        if (f.desc.name.empty())
            return Fail("a field of " + s.TypeName(f.owner) + " has no name");
        if (s.ContainsUnboundMethodParameter(f.desc.type))
            return Fail("field " + name + " names a method's generic parameter");
        const bool isStatic = f.desc.attributes & kFieldAttributeStatic;
        if ((f.desc.attributes & kFieldAttributeLiteral) &&
            (!isStatic || !f.desc.defaultValue || f.desc.threadStatic))
            return Fail("constant field " + name + " must be static, not thread-static, and have a value");
        if (!isStatic && s.IsInterface(f.owner))
            return Fail("interface " + s.TypeName(f.owner) + " has instance field " + f.desc.name);
        if (f.desc.explicitOffset < -1)
            return Fail("field " + name + " has a negative explicit offset");
        if (!attribute(f.desc.customAttributeIndex, "field " + name))
            return false;
    }

    for (size_t i = 0; i < s.methods.size(); ++i)
    {
        const MethodDecl& m = s.methods[i];
        const std::string name = s.MethodName(MethodId{static_cast<int32_t>(i)});
        if (!inTable(m.desc.codeIndex, s.methodPointers.size()) ||
            !inTable(m.desc.invokerIndex, s.invokers.size()) ||
            !inTable(m.desc.reverseCallWrapperIndex, s.reverseCallWrappers.size()))
            return Fail("method " + name + " names a code, invoker or wrapper index that was not added");
        for (const InterfaceMethodRef& ref : m.desc.implements)
        {
            const TypeDefId iface =
                s.IsValid(ref.interfaceType) ? s.DefinitionOf(ref.interfaceType) : TypeDefId{};
            if (!iface.IsValid() || !s.IsInterface(iface) || !s.IsValid(ref.method) ||
                s.methods[ref.method.index].owner != iface)
                return Fail("method " + name + " implements something that is not an interface method");
        }
        if (!attribute(m.desc.customAttributeIndex, "method " + name) ||
            !context(m.desc.genericContext, "method " + name))
            return false;
        for (const ParameterDesc& p : m.desc.parameters)
            if (!attribute(p.customAttributeIndex, "parameter " + p.name + " of " + name))
                return false;
        for (const std::string& p : m.desc.genericParameters)
            if (p.empty())
                return Fail("method " + name + " has a generic parameter without a name");
    }
    for (const PropertyDecl& p : s.properties)
        if (!attribute(p.desc.customAttributeIndex, "property " + p.desc.name))
            return false;
    for (const EventDecl& e : s.events)
        if (!attribute(e.desc.customAttributeIndex, "event " + e.desc.name))
            return false;

    for (size_t i = 1; i < s.customAttributes.size(); ++i)
        for (TypeId t : s.customAttributes[i].types)
            if (!s.IsValid(t))
                return Fail("custom attributes " + std::to_string(i) + " name an unknown type");
    for (size_t i = 0; i < s.unresolvedCalls.size(); ++i)
        for (TypeId t : s.unresolvedCalls[i].signature)
            if (t.IsValid() && !s.IsValid(t))
                return Fail("unresolved-call signature " + std::to_string(i) + " names an unknown type");

    for (size_t l = 0; l < s.usageLists.size(); ++l)
    {
        for (const UsagePair& p : s.usageLists[l])
        {
            const std::string what = "usage list " + std::to_string(l);
            if (p.slot < 0 || p.slot >= static_cast<int32_t>(s.usageSlots.size()))
                return Fail(what + " names usage slot " + std::to_string(p.slot) + ", which was not added");
            const UsageSource& u = p.source;
            bool ok = true;
            switch (u.kind)
            {
            case kUsageClass:
            case kUsageType:
                ok = s.IsValid(u.type);
                break;
            case kUsageMethodDef:
                ok = s.IsValid(u.method);
                break;
            case kUsageFieldInfo:
                ok = s.IsValid(u.type) && s.IsValid(u.field) &&
                     s.DefinitionOf(u.type) == s.fields[u.field.index].owner;
                break;
            case kUsageStringLiteral:
                ok = u.stringLiteral >= 0 && u.stringLiteral < static_cast<int32_t>(s.stringLiterals.size());
                break;
            case kUsageMethodRef:
                ok = u.methodInstance.index > 0 && u.methodInstance.index < (int32_t)s.methodInstances.size();
                break;
            default:
                ok = false;
                break;
            }
            if (!ok)
                return Fail(what + " has a usage whose item is missing or of the wrong kind");
        }
    }

    for (const GenericMethodCodeDecl& g : s.genericMethodCode)
        if (g.codeIndex < 0 || g.codeIndex >= (int32_t)s.genericMethodPointers.size() ||
            !inTable(g.invokerIndex, s.invokers.size()))
            return Fail("generic method code names a code pointer or invoker that was not added");

    const std::vector<const std::vector<CodeSymbol>*> tables = {
        &s.methodPointers,   &s.reverseCallWrappers,   &s.delegateWrappers,
        &s.wrapperFactories, &s.genericMethodPointers, &s.invokers};
    for (const std::vector<CodeSymbol>* table : tables)
        for (const CodeSymbol& symbol : *table)
            if (!IsSymbolName(symbol.name))
                return Fail("'" + symbol.name + "' is not a C identifier");
    for (const CustomAttributeDecl& c : s.customAttributes)
        if (!IsSymbolName(c.generator.name))
            return Fail("'" + c.generator.name + "' is not a C identifier");
    for (const UnresolvedCallDecl& u : s.unresolvedCalls)
        if (!IsSymbolName(u.stub.name))
            return Fail("'" + u.stub.name + "' is not a C identifier");

    // Generated source declares each function once, with its table's type.
    std::map<std::string, int> kinds; // 0 code pointer, 1 invoker, 2 attribute generator, 3 wrapper factory
    auto claim = [&](const std::string& name, int kind)
    {
        if (name.empty())
            return true;
        auto [it, inserted] = kinds.emplace(name, kind);
        if (!inserted && it->second != kind)
            return Fail("function " + name + " is named in two tables of different function types");
        return true;
    };
    for (const std::vector<CodeSymbol>* table :
         {&s.methodPointers, &s.reverseCallWrappers, &s.delegateWrappers, &s.genericMethodPointers})
        for (const CodeSymbol& symbol : *table)
            if (!claim(symbol.name, 0))
                return false;
    for (const UnresolvedCallDecl& u : s.unresolvedCalls)
        if (!claim(u.stub.name, 0))
            return false;
    for (const CodeSymbol& symbol : s.invokers)
        if (!claim(symbol.name, 1))
            return false;
    for (const CustomAttributeDecl& c : s.customAttributes)
        if (!claim(c.generator.name, 2))
            return false;
    for (const CodeSymbol& symbol : s.wrapperFactories)
        if (!claim(symbol.name, 3))
            return false;
    for (const std::string& slot : s.usageSlots)
        if (!claim(slot, 4))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// File indices

void BuildPass::AssignIndices()
{
    m_TypeDefIndex.assign(s.types.size(), -1);
    for (const AssemblyDecl& a : s.assemblies)
        for (TypeDefId t : a.types)
        {
            m_TypeDefIndex[t.index] = static_cast<int32_t>(m_TypeOrder.size());
            m_TypeOrder.push_back(t);
        }

    m_MethodIndex.assign(s.methods.size(), -1);
    m_ParameterStart.assign(s.methods.size(), 0);
    m_FieldIndex.assign(s.fields.size(), -1);
    m_PropertyIndex.assign(s.properties.size(), -1);
    m_EventIndex.assign(s.events.size(), -1);
    m_TypeContainer.assign(s.types.size(), -1);
    m_MethodContainer.assign(s.methods.size(), -1);
    // Method definition 0 is a placeholder: an encoded method index of 0 means "no method".
    int32_t nextMethod = 1, nextField = 0, nextParameter = 0, nextProperty = 0, nextEvent = 0,
            nextGenericParameter = 0;
    auto addContainer = [&](bool isMethod, int32_t owner, size_t count)
    {
        m_ContainerOwner.push_back({isMethod, owner});
        m_ContainerParameterStart.push_back(nextGenericParameter);
        nextGenericParameter += static_cast<int32_t>(count);
        return static_cast<int32_t>(m_ContainerOwner.size() - 1);
    };
    for (TypeDefId t : m_TypeOrder)
    {
        const TypeDecl& decl = s.types[t.index];
        for (FieldId f : decl.fields)
            m_FieldIndex[f.index] = nextField++;
        for (MethodId m : decl.methods)
        {
            m_MethodIndex[m.index] = nextMethod++;
            m_ParameterStart[m.index] = nextParameter;
            nextParameter += static_cast<int32_t>(s.methods[m.index].desc.parameters.size());
        }
        for (PropertyId p : decl.properties)
            m_PropertyIndex[p.index] = nextProperty++;
        for (EventId e : decl.events)
            m_EventIndex[e.index] = nextEvent++;
        if (!decl.desc.genericParameters.empty())
            m_TypeContainer[t.index] = addContainer(false, t.index, decl.desc.genericParameters.size());
        for (MethodId m : decl.methods)
            if (!s.methods[m.index].desc.genericParameters.empty())
                m_MethodContainer[m.index] =
                    addContainer(true, m.index, s.methods[m.index].desc.genericParameters.size());
    }
}

// ---------------------------------------------------------------------------------------------
// Type records: every record the output references, in declaration order.

void BuildPass::MarkInstance(int32_t instance)
{
    if (m_InstanceMarked[instance])
        return;
    m_InstanceMarked[instance] = 1;
    for (TypeId t : s.instances[instance])
        MarkType(t);
}

void BuildPass::MarkType(TypeId type)
{
    if (!type.IsValid() || m_TypeMarked[type.index])
        return;
    m_TypeMarked[type.index] = 1;
    const TypeKey key = s.Key(type);
    switch (key.element)
    {
    case kQorvTypePtr:
    case kQorvTypeSzArray:
    case kQorvTypeArray:
        MarkType(TypeId{key.a});
        break;
    case kQorvTypeGenericInst:
        MarkInstance(s.genericClasses[key.a].instance);
        break;
    default:
        break;
    }
}

bool BuildPass::PrepareTypes()
{
    // Intern every record the output needs before sizing the marks: by-value and `this` types,
    // field and parameter types with their attributes, constants' types.
    m_VoidType = s.Intern(TypeKey{kQorvTypeVoid});
    std::vector<TypeId> byValue(s.types.size()), byRef(s.types.size());
    for (size_t i = 0; i < s.types.size(); ++i)
    {
        const TypeDefId id{static_cast<int32_t>(i)};
        const TypeDesc& d = s.types[i].desc;
        byValue[i] = d.builtinElementType != kQorvTypeEnd
                         ? s.Intern(TypeKey{d.builtinElementType})
                         : s.Intern(TypeKey{
                               static_cast<uint8_t>(s.IsValueType(id) ? kQorvTypeValueType : kQorvTypeClass),
                               0, 0, id.index});
        TypeKey k = s.Key(byValue[i]);
        k.byref = 1;
        byRef[i] = s.Intern(k);
    }
    m_FieldType.assign(s.fields.size(), {});
    for (size_t i = 0; i < s.fields.size(); ++i)
    {
        TypeKey k = s.Key(s.fields[i].desc.type);
        k.attrs = s.fields[i].desc.attributes;
        m_FieldType[i] = s.Intern(k);
        if (s.fields[i].desc.defaultValue)
            s.Intern(TypeKey{s.fields[i].desc.defaultValue->elementType});
    }
    m_ParameterTypes.assign(s.methods.size(), {});
    for (size_t i = 0; i < s.methods.size(); ++i)
        for (const ParameterDesc& p : s.methods[i].desc.parameters)
        {
            TypeKey k = s.Key(p.type);
            k.attrs = p.attributes;
            m_ParameterTypes[i].push_back(s.Intern(k));
            if (p.defaultValue)
                s.Intern(TypeKey{p.defaultValue->elementType});
        }

    m_TypeMarked.assign(s.typeKeys.size(), 0);
    m_InstanceMarked.assign(s.instances.size(), 0);
    MarkType(m_VoidType);
    for (size_t i = 0; i < s.types.size(); ++i)
    {
        const TypeDesc& d = s.types[i].desc;
        MarkType(byValue[i]);
        MarkType(byRef[i]);
        MarkType(d.parent);
        if (d.declaringType.IsValid())
            MarkType(byValue[d.declaringType.index]);
        if (d.kind == TypeKind::kEnum)
            MarkType(d.enumUnderlyingType);
        for (TypeId t : m_VTables[i].interfaces)
            MarkType(t);
        for (const auto& pair : m_VTables[i].interfaceOffsets)
            MarkType(pair.first);
        for (const GenericContextEntryDesc& e : d.genericContext)
            MarkType(e.type);
    }
    for (size_t i = 0; i < s.fields.size(); ++i)
    {
        MarkType(m_FieldType[i]);
        if (s.fields[i].desc.defaultValue)
            MarkType(s.Intern(TypeKey{s.fields[i].desc.defaultValue->elementType}));
    }
    for (size_t i = 0; i < s.methods.size(); ++i)
    {
        MarkType(s.methods[i].desc.returnType);
        for (size_t p = 0; p < m_ParameterTypes[i].size(); ++p)
        {
            MarkType(m_ParameterTypes[i][p]);
            if (s.methods[i].desc.parameters[p].defaultValue)
                MarkType(s.Intern(TypeKey{s.methods[i].desc.parameters[p].defaultValue->elementType}));
        }
        for (const GenericContextEntryDesc& e : s.methods[i].desc.genericContext)
            MarkType(e.type);
    }
    for (const EventDecl& e : s.events)
        MarkType(e.desc.type);
    for (size_t i = 1; i < s.methodInstances.size(); ++i)
    {
        if (s.methodInstances[i].classInstance >= 0)
            MarkInstance(s.methodInstances[i].classInstance);
        if (s.methodInstances[i].methodInstance >= 0)
            MarkInstance(s.methodInstances[i].methodInstance);
    }
    for (const std::vector<UsagePair>& list : s.usageLists)
        for (const UsagePair& p : list)
            MarkType(p.source.type);
    for (const CustomAttributeDecl& c : s.customAttributes)
        for (TypeId t : c.types)
            MarkType(t);
    for (const UnresolvedCallDecl& u : s.unresolvedCalls)
        for (TypeId t : u.signature)
            MarkType(t);
    if (m_TypeMarked.size() != s.typeKeys.size())
        return Fail("internal error: a type was made while marking");

    m_TypeIndex.assign(s.typeKeys.size(), -1);
    int32_t next = 0;
    for (size_t i = 0; i < s.typeKeys.size(); ++i)
    {
        if (!m_TypeMarked[i])
            continue;
        const TypeKey& k = s.typeKeys[i];
        if (k.element == kQorvTypeMVar && k.a < 0)
            return Fail("a method generic parameter is used outside a method signature");
        m_TypeIndex[i] = next++;
    }
    m_InstanceIndex.assign(s.instances.size(), -1);
    next = 0;
    for (size_t i = 0; i < s.instances.size(); ++i)
        if (m_InstanceMarked[i])
            m_InstanceIndex[i] = next++;
    m_GenericClassIndex.assign(s.genericClasses.size(), -1);
    next = 0;
    for (size_t i = 0; i < s.typeKeys.size(); ++i)
    {
        const TypeKey& k = s.typeKeys[i];
        if (m_TypeMarked[i] && k.element == kQorvTypeGenericInst && m_GenericClassIndex[k.a] < 0)
            m_GenericClassIndex[k.a] = next++;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration tables

namespace
{

template <class To>
void CopyCode(const std::vector<CodeSymbol>& from, std::vector<CodeSymbol>& symbols,
              std::vector<To>& pointers)
{
    symbols = from;
    pointers.clear();
    for (const CodeSymbol& symbol : from)
        pointers.push_back(reinterpret_cast<To>(symbol.pointer));
}

template <class T> const T* DataOrNull(const std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

} // namespace

bool BuildPass::WriteTables(BuiltMetadata& result)
{
    BuiltTables& t = *result.m_Tables;
    const int32_t typeCount = static_cast<int32_t>(
        std::count_if(m_TypeIndex.begin(), m_TypeIndex.end(), [](int32_t i) { return i >= 0; }));

    // Sized first: the records point at one another.
    t.types.assign(typeCount, QorvType{});
    t.arrayTypeOfType.assign(typeCount, -1);
    for (size_t i = 0; i < s.instances.size(); ++i)
    {
        if (m_InstanceIndex[i] < 0)
            continue;
        std::vector<const QorvType*> arguments;
        for (TypeId a : s.instances[i])
            arguments.push_back(&t.types[T(a)]);
        t.instanceArguments.push_back(std::move(arguments));
    }
    for (const std::vector<const QorvType*>& arguments : t.instanceArguments)
        t.instances.push_back({static_cast<uint32_t>(arguments.size()), arguments.data()});
    for (const QorvGenericInst& inst : t.instances)
        t.instancePointers.push_back(&inst);
    const int32_t genericClassCount = static_cast<int32_t>(std::count_if(
        m_GenericClassIndex.begin(), m_GenericClassIndex.end(), [](int32_t i) { return i >= 0; }));
    t.genericClasses.assign(genericClassCount, QorvGenericClass{});
    for (size_t i = 0; i < s.genericClasses.size(); ++i)
    {
        if (m_GenericClassIndex[i] < 0)
            continue;
        QorvGenericClass& gc = t.genericClasses[m_GenericClassIndex[i]];
        gc.typeDefinitionIndex = m_TypeDefIndex[s.genericClasses[i].definition.index];
        gc.context.classInstance = &t.instances[m_InstanceIndex[s.genericClasses[i].instance]];
    }
    for (QorvGenericClass& gc : t.genericClasses)
        t.genericClassPointers.push_back(&gc);
    for (size_t i = 0; i < s.typeKeys.size(); ++i)
        if (m_TypeIndex[i] >= 0 && s.typeKeys[i].element == kQorvTypeArray)
        {
            t.arrayTypeOfType[m_TypeIndex[i]] = static_cast<int32_t>(t.arrayTypes.size());
            t.arrayTypes.push_back({&t.types[T(TypeId{s.typeKeys[i].a})],
                                    static_cast<uint8_t>(s.typeKeys[i].b), 0, 0, nullptr, nullptr});
        }

    t.typeDefinitionOfType.assign(s.typeKeys.size(), -1);
    for (size_t i = 0; i < s.typeKeys.size(); ++i)
    {
        const TypeKey& k = s.typeKeys[i];
        if (k.element != kQorvTypeGenericInst)
        {
            const TypeDefId def = s.DefinitionOf(TypeId{static_cast<int32_t>(i)});
            t.typeDefinitionOfType[i] = def.index;
        }
        if (m_TypeIndex[i] < 0)
            continue;
        QorvType& out = t.types[m_TypeIndex[i]];
        out.attrs = k.attrs;
        out.type = k.element;
        out.byref = k.byref;
        switch (k.element)
        {
        case kQorvTypeClass:
        case kQorvTypeValueType:
            out.data.typeDefinitionIndex = m_TypeDefIndex[k.a];
            break;
        case kQorvTypeVar:
            out.data.genericParameterIndex = m_ContainerParameterStart[m_TypeContainer[k.a]] + k.b;
            break;
        case kQorvTypeMVar:
            if (m_MethodContainer[k.a] < 0)
                return Fail("a method generic parameter of " + s.MethodName(MethodId{k.a}) +
                            ", which has no generic parameters");
            out.data.genericParameterIndex = m_ContainerParameterStart[m_MethodContainer[k.a]] + k.b;
            break;
        case kQorvTypePtr:
        case kQorvTypeSzArray:
            out.data.elementType = &t.types[T(TypeId{k.a})];
            break;
        case kQorvTypeArray:
            out.data.arrayType = &t.arrayTypes[t.arrayTypeOfType[m_TypeIndex[i]]];
            break;
        case kQorvTypeGenericInst:
            out.data.genericClass = &t.genericClasses[m_GenericClassIndex[k.a]];
            break;
        default:
            out.data.typeDefinitionIndex = 0;
            break;
        }
    }
    for (const QorvType& type : t.types)
        t.typePointers.push_back(&type);

    // Method instances (entry 0 is never referenced) and the converted generic method code.
    t.methodInstances.push_back({-1, -1, -1});
    for (size_t i = 1; i < s.methodInstances.size(); ++i)
    {
        const MethodInstanceDecl& mi = s.methodInstances[i];
        t.methodInstances.push_back({m_MethodIndex[mi.method.index],
                                     mi.classInstance >= 0 ? m_InstanceIndex[mi.classInstance] : -1,
                                     mi.methodInstance >= 0 ? m_InstanceIndex[mi.methodInstance] : -1});
    }
    for (const GenericMethodCodeDecl& g : s.genericMethodCode)
        t.genericMethodTable.push_back({g.instance.index, g.codeIndex, g.invokerIndex});

    // Field offsets and sizes per type definition, in file order.
    for (TypeDefId def : m_TypeOrder)
    {
        const ClassLayoutInfo& layout = m_Layouts[def.index];
        t.fieldOffsets.push_back(layout.fieldOffsets);
        const TypeDesc& d = s.types[def.index].desc;
        const int32_t nativeSize = s.IsValueType(def) && d.blittable
                                       ? static_cast<int32_t>(layout.instanceSize - vm::kObjectHeaderSize)
                                       : -1;
        t.typeSizes.push_back(
            {layout.instanceSize, nativeSize, layout.staticFieldsSize, layout.threadStaticFieldsSize});
    }
    for (const std::vector<int32_t>& offsets : t.fieldOffsets)
        t.fieldOffsetPointers.push_back(offsets.empty() ? nullptr : offsets.data());
    for (const QorvTypeSizes& sizes : t.typeSizes)
        t.typeSizePointers.push_back(&sizes);

    t.usageSlotNames = s.usageSlots;
    t.usageSlotValues.assign(s.usageSlots.size(), nullptr);
    for (void*& slot : t.usageSlotValues)
        t.usageSlotPointers.push_back(&slot);

    CopyCode(s.methodPointers, t.methodPointerSymbols, t.methodPointers);
    CopyCode(s.reverseCallWrappers, t.reverseCallWrapperSymbols, t.reverseCallWrappers);
    CopyCode(s.delegateWrappers, t.delegateWrapperSymbols, t.delegateWrappers);
    CopyCode(s.wrapperFactories, t.wrapperFactorySymbols, t.wrapperFactories);
    CopyCode(s.genericMethodPointers, t.genericMethodPointerSymbols, t.genericMethodPointers);
    CopyCode(s.invokers, t.invokerSymbols, t.invokers);
    std::vector<CodeSymbol> generators, stubs;
    for (const CustomAttributeDecl& c : s.customAttributes)
        generators.push_back(c.generator);
    for (const UnresolvedCallDecl& u : s.unresolvedCalls)
        stubs.push_back(u.stub);
    CopyCode(generators, t.attributeGeneratorSymbols, t.attributeGenerators);
    CopyCode(stubs, t.unresolvedCallSymbols, t.unresolvedCalls);
    t.interfaceIdentifiers = s.interfaceIdentifiers;
    for (const QorvGuid& guid : t.interfaceIdentifiers)
        t.interfaceIdentifierPointers.push_back(&guid);

    QorvCodeRegistration& c = t.code;
    c.methodPointersCount = static_cast<uint32_t>(t.methodPointers.size());
    c.methodPointers = DataOrNull(t.methodPointers);
    c.reverseCallWrapperCount = static_cast<uint32_t>(t.reverseCallWrappers.size());
    c.reverseCallWrappers = DataOrNull(t.reverseCallWrappers);
    c.delegateWrappersCount = static_cast<uint32_t>(t.delegateWrappers.size());
    c.delegateWrappers = DataOrNull(t.delegateWrappers);
    c.unusedTableCount = 0;
    c.unusedTable = nullptr;
    c.wrapperFactoryCount = static_cast<uint32_t>(t.wrapperFactories.size());
    c.wrapperFactories = DataOrNull(t.wrapperFactories);
    c.genericMethodPointersCount = static_cast<uint32_t>(t.genericMethodPointers.size());
    c.genericMethodPointers = DataOrNull(t.genericMethodPointers);
    c.invokerPointersCount = static_cast<uint32_t>(t.invokers.size());
    c.invokerPointers = DataOrNull(t.invokers);
    c.customAttributeCount = static_cast<uint32_t>(t.attributeGenerators.size());
    c.customAttributeGenerators = DataOrNull(t.attributeGenerators);
    c.interfaceIdentifierCount = static_cast<uint32_t>(t.interfaceIdentifierPointers.size());
    c.interfaceIdentifiers = DataOrNull(t.interfaceIdentifierPointers);
    c.unresolvedVirtualCallCount = static_cast<uint32_t>(t.unresolvedCalls.size());
    c.unresolvedVirtualCallPointers = DataOrNull(t.unresolvedCalls);

    QorvMetadataRegistration& m = t.metadata;
    m.genericClassesCount = static_cast<int32_t>(t.genericClassPointers.size());
    m.genericClasses = DataOrNull(t.genericClassPointers);
    m.genericInstsCount = static_cast<int32_t>(t.instancePointers.size());
    m.genericInsts = DataOrNull(t.instancePointers);
    m.genericMethodTableCount = static_cast<int32_t>(t.genericMethodTable.size());
    m.genericMethodTable = DataOrNull(t.genericMethodTable);
    m.typesCount = static_cast<int32_t>(t.typePointers.size());
    m.types = DataOrNull(t.typePointers);
    m.methodInstancesCount = static_cast<int32_t>(t.methodInstances.size());
    m.methodInstances = DataOrNull(t.methodInstances);
    m.fieldOffsetsCount = static_cast<int32_t>(t.fieldOffsetPointers.size());
    m.fieldOffsets = DataOrNull(t.fieldOffsetPointers);
    m.typeSizesCount = static_cast<int32_t>(t.typeSizePointers.size());
    m.typeSizes = DataOrNull(t.typeSizePointers);
    m.metadataUsagesCount = static_cast<int32_t>(t.usageSlotPointers.size());
    m.metadataUsages = DataOrNull(t.usageSlotPointers);

    // Final indices of the declarations, for BuiltMetadata's queries.
    t.typeIndex = m_TypeIndex;
    t.typeDefinitionIndex = m_TypeDefIndex;
    t.methodIndex = m_MethodIndex;
    t.fieldIndex = m_FieldIndex;
    t.parameterStart = m_ParameterStart;
    t.propertyIndex = m_PropertyIndex;
    t.eventIndex = m_EventIndex;
    t.methodInstanceIndex.resize(s.methodInstances.size());
    for (size_t i = 0; i < s.methodInstances.size(); ++i)
        t.methodInstanceIndex[i] = static_cast<int32_t>(i);
    t.typeGenericParameters.assign(s.types.size(), {});
    for (size_t i = 0; i < s.types.size(); ++i)
        if (m_TypeContainer[i] >= 0)
            for (size_t p = 0; p < s.types[i].desc.genericParameters.size(); ++p)
                t.typeGenericParameters[i].push_back(m_ContainerParameterStart[m_TypeContainer[i]] +
                                                     static_cast<int32_t>(p));
    t.layouts = m_Layouts;
    t.instanceLayouts = m_InstanceLayouts;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The metadata file

namespace
{

class StringArea
{
public:
    StringArea() { m_Bytes.push_back(0); } // index 0 is ""
    int32_t Add(const std::string& s)
    {
        if (s.empty())
            return 0;
        auto it = m_Index.find(s);
        if (it != m_Index.end())
            return it->second;
        const int32_t index = static_cast<int32_t>(m_Bytes.size());
        m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
        m_Bytes.push_back(0);
        m_Index.emplace(s, index);
        return index;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    std::map<std::string, int32_t> m_Index;
};

template <class T> void AppendRecords(std::vector<uint8_t>& out, const std::vector<T>& records)
{
    const size_t at = out.size();
    out.resize(at + records.size() * sizeof(T));
    if (!records.empty())
        memcpy(out.data() + at, records.data(), records.size() * sizeof(T));
}

} // namespace

bool BuildPass::WriteFile(BuiltMetadata& result)
{
    StringArea strings;
    std::vector<QorvStringLiteral> literals;
    std::vector<uint8_t> literalData;
    std::vector<QorvEventDefinition> events;
    std::vector<QorvPropertyDefinition> properties;
    std::vector<QorvMethodDefinition> methods;
    std::vector<QorvParameterDefaultValue> parameterDefaults;
    std::vector<QorvFieldDefaultValue> fieldDefaults;
    std::vector<uint8_t> defaultData;
    std::vector<QorvParameterDefinition> parameters;
    std::vector<QorvFieldDefinition> fields;
    std::vector<QorvGenericParameter> genericParameters;
    std::vector<QorvGenericContainer> containers;
    std::vector<int32_t> nestedTypes, interfaces, vtableMethods, attributeTypes, unresolvedTypes;
    std::vector<QorvInterfaceOffsetPair> interfaceOffsets;
    std::vector<QorvTypeDefinition> typeDefinitions;
    std::vector<QorvGenericContextEntry> contextEntries;
    std::vector<QorvImageDefinition> images;
    std::vector<QorvAssemblyDefinition> assemblies;
    std::vector<QorvMetadataUsageList> usageLists;
    std::vector<QorvMetadataUsagePair> usagePairs;
    std::vector<QorvFieldRef> fieldRefs;
    std::vector<QorvCustomAttributeTypeRange> attributeRanges;
    std::vector<QorvUnresolvedCallSignature> signatures;

    for (const std::string& literal : s.stringLiterals)
    {
        literals.push_back({static_cast<int32_t>(literal.size()), static_cast<int32_t>(literalData.size())});
        literalData.insert(literalData.end(), literal.begin(), literal.end());
    }

    auto constant = [&](const Constant& c) -> std::pair<int32_t, int32_t>
    {
        const int32_t type = T(s.Intern(TypeKey{c.elementType}));
        if (c.bytes.empty())
            return {type, -1};
        const int32_t at = static_cast<int32_t>(defaultData.size());
        defaultData.insert(defaultData.end(), c.bytes.begin(), c.bytes.end());
        return {type, at};
    };
    auto context = [&](const std::vector<GenericContextEntryDesc>& entries, int32_t& start, int32_t& count)
    {
        start = entries.empty() ? -1 : static_cast<int32_t>(contextEntries.size());
        count = static_cast<int32_t>(entries.size());
        for (const GenericContextEntryDesc& e : entries)
            contextEntries.push_back({e.kind, e.kind == kGenericContextMethod ? e.method.index : T(e.type)});
    };
    auto positionOf = [&](const std::vector<MethodId>& list, MethodId m) -> int32_t
    {
        if (!m.IsValid())
            return -1;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == m)
                return static_cast<int32_t>(i);
        return -1;
    };

    std::vector<std::vector<TypeDefId>> nested(s.types.size());
    for (size_t i = 0; i < s.types.size(); ++i)
        if (s.types[i].desc.declaringType.IsValid())
            nested[s.types[i].desc.declaringType.index].push_back(TypeDefId{static_cast<int32_t>(i)});

    // Method definition 0: never referenced (an encoded index of 0 means "no method").
    methods.push_back({0, -1, T(m_VoidType), 0, 0, -1, -1, -1, -1, -1, 0, 0, 0, 0, kQorvInvalidSlot, 0});

    // Row numbers of tokens count per image, from 1.
    int32_t currentAssembly = -1, typeRow = 0, fieldRow = 0, methodRow = 0, parameterRow = 0, propertyRow = 0,
            eventRow = 0;
    for (TypeDefId def : m_TypeOrder)
    {
        const TypeDecl& decl = s.types[def.index];
        const TypeDesc& d = decl.desc;
        if (decl.assembly.index != currentAssembly)
        {
            currentAssembly = decl.assembly.index;
            typeRow = fieldRow = methodRow = parameterRow = propertyRow = eventRow = 0;
        }
        QorvTypeDefinition td{};
        td.nameIndex = strings.Add(d.name);
        td.namespaceIndex = strings.Add(d.namespaceName);
        td.customAttributeIndex = d.customAttributeIndex;
        const TypeId byValue =
            d.builtinElementType != kQorvTypeEnd
                ? s.Intern(TypeKey{d.builtinElementType})
                : s.Intern(
                      TypeKey{static_cast<uint8_t>(s.IsValueType(def) ? kQorvTypeValueType : kQorvTypeClass),
                              0, 0, def.index});
        TypeKey byRefKey = s.Key(byValue);
        byRefKey.byref = 1;
        td.byvalTypeIndex = T(byValue);
        td.byrefTypeIndex = T(s.Intern(byRefKey));
        td.declaringTypeIndex = -1;
        if (d.declaringType.IsValid())
        {
            const TypeDefId outer = d.declaringType;
            const TypeDesc& od = s.types[outer.index].desc;
            td.declaringTypeIndex =
                T(od.builtinElementType != kQorvTypeEnd
                      ? s.Intern(TypeKey{od.builtinElementType})
                      : s.Intern(TypeKey{
                            static_cast<uint8_t>(s.IsValueType(outer) ? kQorvTypeValueType : kQorvTypeClass),
                            0, 0, outer.index}));
        }
        td.parentIndex = T(d.parent);
        td.elementTypeIndex = d.kind == TypeKind::kEnum ? T(d.enumUnderlyingType) : -1;
        context(d.genericContext, td.genericContextStart, td.genericContextCount);
        td.genericContainerIndex = m_TypeContainer[def.index];
        td.delegateWrapperIndex = d.delegateWrapperIndex;
        td.unused48 = -1;
        td.wrapperFactoryIndex = d.wrapperFactoryIndex;
        td.interfaceIdentifierIndex = d.interfaceIdentifierIndex;
        td.flags = d.attributes;

        td.fieldStart = static_cast<int32_t>(fields.size());
        td.fieldCount = static_cast<uint16_t>(decl.fields.size());
        for (FieldId f : decl.fields)
        {
            const FieldDesc& fd = s.fields[f.index].desc;
            fields.push_back({strings.Add(fd.name), T(m_FieldType[f.index]), fd.customAttributeIndex,
                              0x04000000u | static_cast<uint32_t>(++fieldRow)});
            if (fd.defaultValue)
            {
                auto [type, data] = constant(*fd.defaultValue);
                fieldDefaults.push_back({m_FieldIndex[f.index], type, data});
            }
        }

        td.methodStart = static_cast<int32_t>(methods.size());
        td.methodCount = static_cast<uint16_t>(decl.methods.size());
        bool hasClassConstructor = false;
        for (MethodId m : decl.methods)
        {
            const MethodDesc& md = s.methods[m.index].desc;
            hasClassConstructor |= md.name == ".cctor";
            QorvMethodDefinition out{};
            out.nameIndex = strings.Add(md.name);
            out.declaringType = m_TypeDefIndex[def.index];
            out.returnType = T(md.returnType);
            out.parameterStart = static_cast<int32_t>(parameters.size());
            out.customAttributeIndex = md.customAttributeIndex;
            out.genericContainerIndex = m_MethodContainer[m.index];
            out.methodIndex = md.codeIndex;
            out.invokerIndex = md.invokerIndex;
            out.reverseCallWrapperIndex = md.reverseCallWrapperIndex;
            context(md.genericContext, out.genericContextStart, out.genericContextCount);
            out.token = 0x06000000u | static_cast<uint32_t>(++methodRow);
            out.flags = md.flags;
            out.iflags = md.implFlags;
            out.slot = m_MethodSlot[m.index];
            out.parameterCount = static_cast<uint16_t>(md.parameters.size());
            methods.push_back(out);
            for (size_t p = 0; p < md.parameters.size(); ++p)
            {
                const ParameterDesc& pd = md.parameters[p];
                if (pd.defaultValue)
                {
                    auto [type, data] = constant(*pd.defaultValue);
                    parameterDefaults.push_back({static_cast<int32_t>(parameters.size()), type, data});
                }
                parameters.push_back({strings.Add(pd.name),
                                      0x08000000u | static_cast<uint32_t>(++parameterRow),
                                      pd.customAttributeIndex, T(m_ParameterTypes[m.index][p])});
            }
        }

        td.eventStart = static_cast<int32_t>(events.size());
        td.eventCount = static_cast<uint16_t>(decl.events.size());
        for (EventId e : decl.events)
        {
            const EventDesc& ed = s.events[e.index].desc;
            events.push_back({strings.Add(ed.name), T(ed.type), positionOf(decl.methods, ed.add),
                              positionOf(decl.methods, ed.remove), positionOf(decl.methods, ed.raise),
                              ed.customAttributeIndex, 0x14000000u | static_cast<uint32_t>(++eventRow)});
        }
        td.propertyStart = static_cast<int32_t>(properties.size());
        td.propertyCount = static_cast<uint16_t>(decl.properties.size());
        for (PropertyId p : decl.properties)
        {
            const PropertyDesc& pd = s.properties[p.index].desc;
            properties.push_back({strings.Add(pd.name), positionOf(decl.methods, pd.getter),
                                  positionOf(decl.methods, pd.setter), pd.attributes, pd.customAttributeIndex,
                                  0x17000000u | static_cast<uint32_t>(++propertyRow)});
        }

        td.nestedTypesStart = static_cast<int32_t>(nestedTypes.size());
        td.nestedTypeCount = static_cast<uint16_t>(nested[def.index].size());
        for (TypeDefId n : nested[def.index])
            nestedTypes.push_back(m_TypeDefIndex[n.index]);

        const VTableInfo& vt = m_VTables[def.index];
        td.interfacesStart = static_cast<int32_t>(interfaces.size());
        td.interfacesCount = static_cast<uint16_t>(vt.interfaces.size());
        for (TypeId i : vt.interfaces)
            interfaces.push_back(T(i));
        td.vtableStart = static_cast<int32_t>(vtableMethods.size());
        td.vtableCount = static_cast<uint16_t>(m_EncodedVTables[def.index].size());
        for (uint32_t encoded : m_EncodedVTables[def.index])
            vtableMethods.push_back(static_cast<int32_t>(encoded));
        td.interfaceOffsetsStart = static_cast<int32_t>(interfaceOffsets.size());
        td.interfaceOffsetsCount = static_cast<uint16_t>(vt.interfaceOffsets.size());
        for (const auto& [iface, offset] : vt.interfaceOffsets)
            interfaceOffsets.push_back({T(iface), offset});

        uint32_t bits = 0;
        if (s.IsValueType(def))
            bits |= kTypeDefinitionValueType;
        if (d.kind == TypeKind::kEnum)
            bits |= kTypeDefinitionEnum;
        if (d.hasFinalizer)
            bits |= kTypeDefinitionHasFinalizer;
        if (hasClassConstructor)
            bits |= kTypeDefinitionHasClassConstructor;
        if (d.blittable)
            bits |= kTypeDefinitionBlittable;
        if (d.comImport)
            bits |= kTypeDefinitionComImport;
        bits |= PackingCode(d.packingSize) << kTypeDefinitionPackingShift;
        td.bitfield = bits;
        td.token = 0x02000000u | static_cast<uint32_t>(++typeRow);
        typeDefinitions.push_back(td);
    }

    for (size_t c = 0; c < m_ContainerOwner.size(); ++c)
    {
        const auto [isMethod, owner] = m_ContainerOwner[c];
        const std::vector<std::string>& names =
            isMethod ? s.methods[owner].desc.genericParameters : s.types[owner].desc.genericParameters;
        const std::vector<uint16_t>& flags = isMethod ? s.methods[owner].desc.genericParameterFlags
                                                      : s.types[owner].desc.genericParameterFlags;
        containers.push_back({isMethod ? m_MethodIndex[owner] : m_TypeDefIndex[owner],
                              static_cast<int32_t>(names.size()), isMethod ? 1 : 0,
                              m_ContainerParameterStart[c]});
        for (size_t p = 0; p < names.size(); ++p)
            genericParameters.push_back({static_cast<int32_t>(c), strings.Add(names[p]), 0, 0,
                                         static_cast<uint16_t>(p),
                                         p < flags.size() ? flags[p] : uint16_t{0}});
    }

    int32_t typeStart = 0;
    for (size_t a = 0; a < s.assemblies.size(); ++a)
    {
        const AssemblyDesc& d = s.assemblies[a].desc;
        const int32_t count = static_cast<int32_t>(s.assemblies[a].types.size());
        images.push_back({strings.Add(d.imageName), static_cast<int32_t>(a), typeStart,
                          static_cast<uint32_t>(count), -1, 1});
        typeStart += count;
        QorvAssemblyDefinition out{};
        out.imageIndex = static_cast<int32_t>(a);
        out.customAttributeIndex = d.customAttributeIndex;
        out.aname.nameIndex = strings.Add(d.name);
        out.aname.cultureIndex = d.culture.empty() ? -1 : strings.Add(d.culture);
        out.aname.hashAlgorithm = d.hashAlgorithm;
        out.aname.flags = d.flags;
        out.aname.major = d.version[0];
        out.aname.minor = d.version[1];
        out.aname.build = d.version[2];
        out.aname.revision = d.version[3];
        memcpy(out.aname.publicKeyToken, d.publicKeyToken, sizeof(out.aname.publicKeyToken));
        assemblies.push_back(out);
    }

    std::map<std::pair<int32_t, int32_t>, int32_t> fieldRefLookup;
    for (const std::vector<UsagePair>& list : s.usageLists)
    {
        usageLists.push_back({static_cast<int32_t>(usagePairs.size()), static_cast<int32_t>(list.size())});
        for (const UsagePair& p : list)
        {
            const UsageSource& u = p.source;
            uint32_t index = 0;
            switch (u.kind)
            {
            case kUsageClass:
            case kUsageType:
                index = static_cast<uint32_t>(T(u.type));
                break;
            case kUsageMethodDef:
                index = static_cast<uint32_t>(m_MethodIndex[u.method.index]);
                break;
            case kUsageFieldInfo:
            {
                const std::vector<FieldId>& owned = s.types[s.fields[u.field.index].owner.index].fields;
                const int32_t number =
                    static_cast<int32_t>(std::find(owned.begin(), owned.end(), u.field) - owned.begin());
                const auto key = std::make_pair(T(u.type), number);
                auto it = fieldRefLookup.find(key);
                if (it == fieldRefLookup.end())
                {
                    it = fieldRefLookup.emplace(key, static_cast<int32_t>(fieldRefs.size())).first;
                    fieldRefs.push_back({key.first, key.second});
                }
                index = static_cast<uint32_t>(it->second);
                break;
            }
            case kUsageStringLiteral:
                index = static_cast<uint32_t>(u.stringLiteral);
                break;
            case kUsageMethodRef:
                index = static_cast<uint32_t>(u.methodInstance.index);
                break;
            default:
                break;
            }
            usagePairs.push_back({p.slot, EncodeMetadataUsage(u.kind, index)});
        }
    }

    for (const CustomAttributeDecl& c : s.customAttributes)
    {
        attributeRanges.push_back(
            {static_cast<int32_t>(attributeTypes.size()), static_cast<int32_t>(c.types.size())});
        for (TypeId t : c.types)
            attributeTypes.push_back(T(t));
    }
    for (const UnresolvedCallDecl& u : s.unresolvedCalls)
    {
        signatures.push_back(
            {static_cast<int32_t>(unresolvedTypes.size()), static_cast<int32_t>(u.signature.size())});
        for (TypeId t : u.signature)
            unresolvedTypes.push_back(T(t));
    }

    // Header, then each table at a 4-byte boundary.
    std::vector<uint8_t>& out = result.m_File;
    out.assign(sizeof(QorvGlobalMetadataHeader), 0);
    QorvGlobalMetadataHeader header{};
    header.sanity = kQorvMetadataSanity;
    header.version = kQorvMetadataVersion;
    auto place = [&](QorvMetadataTable table, auto writer)
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
        const size_t at = out.size();
        writer();
        header.tables[table] = {static_cast<int32_t>(at), static_cast<int32_t>(out.size() - at)};
    };
    auto bytes = [&](const std::vector<uint8_t>& b)
    { return [&out, &b] { out.insert(out.end(), b.begin(), b.end()); }; };
    auto records = [&](const auto& v) { return [&out, &v] { AppendRecords(out, v); }; };
    place(kMetadataStringLiterals, records(literals));
    place(kMetadataStringLiteralData, bytes(literalData));
    place(kMetadataStrings, bytes(strings.Bytes()));
    place(kMetadataEvents, records(events));
    place(kMetadataProperties, records(properties));
    place(kMetadataMethods, records(methods));
    place(kMetadataParameterDefaultValues, records(parameterDefaults));
    place(kMetadataFieldDefaultValues, records(fieldDefaults));
    place(kMetadataDefaultValueData, bytes(defaultData));
    place(kMetadataParameters, records(parameters));
    place(kMetadataFields, records(fields));
    place(kMetadataGenericParameters, records(genericParameters));
    place(kMetadataGenericContainers, records(containers));
    place(kMetadataNestedTypes, records(nestedTypes));
    place(kMetadataInterfaces, records(interfaces));
    place(kMetadataVTableMethods, records(vtableMethods));
    place(kMetadataInterfaceOffsets, records(interfaceOffsets));
    place(kMetadataTypeDefinitions, records(typeDefinitions));
    place(kMetadataGenericContextEntries, records(contextEntries));
    place(kMetadataImages, records(images));
    place(kMetadataAssemblies, records(assemblies));
    place(kMetadataUsageLists, records(usageLists));
    place(kMetadataUsagePairs, records(usagePairs));
    place(kMetadataFieldRefs, records(fieldRefs));
    place(kMetadataCustomAttributeRanges, records(attributeRanges));
    place(kMetadataCustomAttributeTypes, records(attributeTypes));
    place(kMetadataUnresolvedCallTypes, records(unresolvedTypes));
    place(kMetadataUnresolvedCallSignatures, records(signatures));
    if (out.size() > static_cast<size_t>(INT32_MAX))
        return Fail("the metadata file would exceed 2 GiB");
    memcpy(out.data(), &header, sizeof(header));

    // What we wrote must pass the loader's own checks.
    std::string error;
    if (!vm::MetadataValidator::ValidateFile(out.data(), out.size(), error))
        return Fail("internal error: the written file does not validate: " + error);
    const vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(out.data(), out.size());
    if (!vm::MetadataValidator::ValidateRegistration(file, result.CodeRegistration(),
                                                     result.MetadataRegistration(), error))
        return Fail("internal error: the written file does not match the tables: " + error);
    return true;
}

std::unique_ptr<BuiltMetadata> BuildPass::Run(std::string& error)
{
    auto failed = [&]() -> std::unique_ptr<BuiltMetadata>
    {
        error = m_Error.empty() ? std::string("the metadata build failed") : m_Error;
        return nullptr;
    };
    if (!CheckDeclarations())
        return failed();
    AssignIndices();
    if (!ComputeLayouts() || !ComputeVTables() || !PrepareTypes())
        return failed();
    std::unique_ptr<BuiltMetadata> result(new BuiltMetadata());
    if (!WriteTables(*result) || !WriteFile(*result))
        return failed();
    return result;
}

} // namespace qorv::meta
