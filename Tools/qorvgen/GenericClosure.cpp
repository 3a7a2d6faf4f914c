// Explicit instantiations, the closure of the generic instances the program uses, and the C
// symbols of types, methods and invokers.
#include <set>
#include "Tools/qorvgen/DeclarationAnalyzer.h"

namespace qorv::gen
{

namespace
{

constexpr int32_t kMaximumInstanceDepth = 12;
constexpr size_t kMaximumInstances = 50000;

std::string Sanitize(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
    {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += ok ? c : '_';
    }
    while (!out.empty() && out.front() == '_')
        out.erase(out.begin());
    if (out.empty() || (out[0] >= '0' && out[0] <= '9'))
        out.insert(out.begin(), 'T');
    return out;
}

const char* PrimitiveName(QorvTypeEnum e)
{
    switch (e)
    {
    case kQorvTypeVoid:
        return "Void";
    case kQorvTypeBoolean:
        return "Boolean";
    case kQorvTypeChar:
        return "Char";
    case kQorvTypeI1:
        return "SByte";
    case kQorvTypeU1:
        return "Byte";
    case kQorvTypeI2:
        return "Int16";
    case kQorvTypeU2:
        return "UInt16";
    case kQorvTypeI4:
        return "Int32";
    case kQorvTypeU4:
        return "UInt32";
    case kQorvTypeI8:
        return "Int64";
    case kQorvTypeU8:
        return "UInt64";
    case kQorvTypeR4:
        return "Single";
    case kQorvTypeR8:
        return "Double";
    case kQorvTypeString:
        return "String";
    case kQorvTypeI:
        return "IntPtr";
    case kQorvTypeU:
        return "UIntPtr";
    case kQorvTypeObject:
        return "Object";
    default:
        return "Unknown";
    }
}

} // namespace

int32_t DeclarationAnalyzer::InstanceDepth(TypeRefId type) const
{
    const ModelTypeRef& r = m_Model.Ref(type);
    int32_t depth = 0;
    for (TypeRefId a : r.arguments)
        depth = std::max(depth, InstanceDepth(a));
    return depth + (r.kind == TypeRefKind::kGenericInstance ? 1 : 0);
}

void DeclarationAnalyzer::AddInstance(TypeRefId type, const SourcePosition& origin)
{
    if (m_Model.genericInstanceLookup.count(type))
        return;
    if (m_Model.genericInstances.size() >= kMaximumInstances)
    {
        if (m_Model.genericInstances.size() == kMaximumInstances)
            Error(origin, "more than " + std::to_string(kMaximumInstances) + " generic instances");
        return;
    }
    if (InstanceDepth(type) > kMaximumInstanceDepth)
    {
        Error(origin, "the generic instances needed from here never end: " + Name(type) +
                          " is nested too deeply (does a generic type use a bigger instance of itself?)");
        return;
    }
    m_Model.genericInstanceLookup.emplace(type, static_cast<int32_t>(m_Model.genericInstances.size()));
    ModelGenericInstance instance;
    instance.type = type;
    instance.origin = origin;
    m_Model.genericInstances.push_back(std::move(instance));
    m_InstanceQueue.push_back(type);
}

void DeclarationAnalyzer::CollectInstancesIn(TypeRefId type, const SourcePosition& origin)
{
    if (type < 0 || m_Diagnostics.Full())
        return;
    const ModelTypeRef r = m_Model.Ref(type);
    for (TypeRefId a : r.arguments)
        CollectInstancesIn(a, origin);
    if (r.kind == TypeRefKind::kGenericInstance && m_Model.IsClosed(type))
        AddInstance(type, origin);
}

void DeclarationAnalyzer::Instantiate()
{
    for (const auto& [file, assembly] : m_Files)
        for (const InstantiationSyntax& inst : file->instantiations)
        {
            Context context;
            context.file = file;
            context.scope = inst.scope;
            context.assembly = assembly;
            ++m_Quiet;
            const TypeRefId type = ResolveType(inst.target, context);
            --m_Quiet;
            if (type >= 0)
            {
                if (m_Model.Ref(type).kind != TypeRefKind::kGenericInstance)
                {
                    Error(inst.position,
                          "'instantiate' names a generic instance; " + Name(type) + " is not one");
                    continue;
                }
                if (!m_Model.IsClosed(type))
                {
                    Error(inst.position,
                          "'instantiate' needs concrete type arguments, not generic parameters");
                    continue;
                }
                std::string why;
                if (!SatisfiesConstraints(type, why))
                {
                    Error(inst.position, why);
                    continue;
                }
                if (m_Model.types[m_Model.Ref(type).definition].kind == TypeKind::kInterface)
                {
                    Error(inst.position, "an interface has no code to instantiate");
                    continue;
                }
                AddInstance(type, inst.position);
                continue;
            }
            // A generic method: Type.Method<arguments>.
            const TypeSyntax& t = inst.target;
            if (t.kind == TypeSyntax::Kind::kName && !t.keyword && t.segments.size() >= 2 &&
                !t.segments.back().arguments.empty())
            {
                TypeSyntax prefix = t;
                prefix.segments.pop_back();
                ++m_Quiet;
                const TypeRefId owner = ResolveType(prefix, context);
                --m_Quiet;
                const TypeSyntax::Segment& segment = t.segments.back();
                const int32_t def = owner >= 0 ? m_Model.DefinitionOf(owner) : -1;
                std::vector<int32_t> candidates;
                if (def >= 0)
                    for (int32_t m : m_Model.types[def].methods)
                        if (m_Model.methods[m].name == segment.name &&
                            m_Model.methods[m].genericParameters.size() == segment.arguments.size() &&
                            m_Model.methods[m].HasCode())
                            candidates.push_back(m);
                if (!candidates.empty())
                {
                    if (!m_Model.IsClosed(owner))
                    {
                        Error(inst.position,
                              "'instantiate' needs concrete type arguments, not generic parameters");
                        continue;
                    }
                    std::vector<TypeRefId> arguments;
                    bool ok = true;
                    for (const TypeSyntax& a : segment.arguments)
                    {
                        const TypeRefId r = ResolveType(a, context);
                        ok &= r >= 0 && m_Model.IsClosed(r);
                        arguments.push_back(r);
                    }
                    if (!ok)
                    {
                        Error(inst.position, "'instantiate' needs concrete type arguments");
                        continue;
                    }
                    const std::vector<TypeRefId>* classArguments = m_Model.ArgumentsOf(owner);
                    for (int32_t m : candidates)
                    {
                        // The method's own constraints.
                        const std::vector<ModelGenericParameter>& generics =
                            m_Model.methods[m].genericParameters;
                        bool satisfied = true;
                        for (size_t i = 0; i < generics.size() && satisfied; ++i)
                        {
                            const TypeRefId a = arguments[i];
                            if ((generics[i].flags & kGenericParameterReferenceType) &&
                                !m_Model.IsReferenceType(a))
                                satisfied = false;
                            if ((generics[i].flags & kGenericParameterValueType) && !m_Model.IsValueType(a))
                                satisfied = false;
                            for (TypeRefId c : generics[i].constraints)
                                satisfied &=
                                    m_Model.IsAssignableTo(a, m_Model.Inflate(c, classArguments, &arguments));
                            if (!satisfied)
                                Error(inst.position, Name(a) + " does not satisfy the constraints of " +
                                                         generics[i].name + " in '" +
                                                         m_Model.MethodDisplayName(m) + "'");
                        }
                        if (!satisfied)
                            continue;
                        ModelMethodInstance mi;
                        mi.method = m;
                        mi.declaringInstance = classArguments ? owner : -1;
                        mi.methodArguments = arguments;
                        m_Model.methodInstances.push_back(std::move(mi));
                        if (classArguments)
                            AddInstance(owner, inst.position);
                    }
                    continue;
                }
            }
            // Neither: report why the name does not resolve.
            ResolveType(inst.target, context);
            if (!m_Diagnostics.HasErrors())
                Error(inst.position, "'instantiate' names no generic type or generic method");
        }
}

void DeclarationAnalyzer::CloseGenericInstances()
{
    // Roots: every closed instance the declarations name.
    for (const ModelType& t : m_Model.types)
    {
        CollectInstancesIn(t.parent, t.position);
        for (TypeRefId i : t.interfaces)
            CollectInstancesIn(i, t.position);
    }
    for (const ModelField& f : m_Model.fields)
        CollectInstancesIn(f.type, f.position);
    for (const ModelMethod& m : m_Model.methods)
    {
        CollectInstancesIn(m.returnType, m.position);
        for (const ModelParameter& p : m.parameters)
            CollectInstancesIn(p.type, p.position);
    }
    for (const ModelEvent& e : m_Model.events)
        CollectInstancesIn(e.type, e.position);
    for (size_t i = 0; i < m_Model.methodInstances.size(); ++i)
    {
        const ModelMethodInstance mi = m_Model.methodInstances[i];
        const ModelMethod& m = m_Model.methods[mi.method];
        const std::vector<TypeRefId>* classArguments =
            mi.declaringInstance >= 0 ? m_Model.ArgumentsOf(mi.declaringInstance) : nullptr;
        const std::vector<TypeRefId> copy = classArguments ? *classArguments : std::vector<TypeRefId>();
        const SourcePosition at = m.position;
        std::vector<TypeRefId> types{m.returnType};
        for (const ModelParameter& p : m.parameters)
            types.push_back(p.type);
        for (TypeRefId t : types)
            CollectInstancesIn(m_Model.Inflate(t, classArguments ? &copy : nullptr, &mi.methodArguments), at);
    }

    // Each instance needs the instances its members name.
    for (size_t next = 0; next < m_InstanceQueue.size() && !m_Diagnostics.Full(); ++next)
    {
        const TypeRefId instance = m_InstanceQueue[next];
        const std::vector<TypeRefId> arguments = m_Model.Ref(instance).arguments;
        const int32_t def = m_Model.Ref(instance).definition;
        const SourcePosition origin =
            m_Model.genericInstances[m_Model.genericInstanceLookup[instance]].origin;
        const ModelType t = m_Model.types[def];
        CollectInstancesIn(m_Model.Inflate(t.parent, &arguments, nullptr), origin);
        for (TypeRefId i : t.interfaces)
            CollectInstancesIn(m_Model.Inflate(i, &arguments, nullptr), origin);
        for (int32_t f : t.fields)
            CollectInstancesIn(m_Model.Inflate(m_Model.fields[f].type, &arguments, nullptr), origin);
        for (int32_t m : t.methods)
        {
            const ModelMethod method = m_Model.methods[m];
            if (!method.genericParameters.empty())
                continue;
            CollectInstancesIn(m_Model.Inflate(method.returnType, &arguments, nullptr), origin);
            for (const ModelParameter& p : method.parameters)
                CollectInstancesIn(m_Model.Inflate(p.type, &arguments, nullptr), origin);
            if (t.kind != TypeKind::kInterface && method.HasCode())
            {
                ModelMethodInstance mi;
                mi.method = m;
                mi.declaringInstance = instance;
                m_Model.genericInstances[m_Model.genericInstanceLookup[instance]].methodInstances.push_back(
                    static_cast<int32_t>(m_Model.methodInstances.size()));
                m_Model.methodInstances.push_back(std::move(mi));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Symbols

std::string DeclarationAnalyzer::Mangle(TypeRefId type) const
{
    const ModelTypeRef& r = m_Model.Ref(type);
    switch (r.kind)
    {
    case TypeRefKind::kPrimitive:
        return PrimitiveName(r.primitive);
    case TypeRefKind::kDefinition:
        return m_Model.types[r.definition].symbol;
    case TypeRefKind::kGenericInstance:
    {
        std::string s = m_Model.types[r.definition].symbol;
        for (TypeRefId a : r.arguments)
            s += "_" + Mangle(a);
        return s;
    }
    case TypeRefKind::kGenericParameter:
        return Sanitize(m_Model.types[r.definition].genericParameters[r.position].name);
    case TypeRefKind::kMethodGenericParameter:
        return "M" + std::to_string(r.position);
    case TypeRefKind::kSzArray:
        return Mangle(r.arguments[0]) + "Array";
    case TypeRefKind::kArray:
        return Mangle(r.arguments[0]) + "Array" + std::to_string(r.rank);
    case TypeRefKind::kPointer:
        return Mangle(r.arguments[0]) + "Ptr";
    case TypeRefKind::kByRef:
        return Mangle(r.arguments[0]) + "Ref";
    }
    return "Unknown";
}

std::string DeclarationAnalyzer::ReducedName(TypeRefId type) const
{
    const ModelTypeRef& r = m_Model.Ref(type);
    switch (r.kind)
    {
    case TypeRefKind::kPrimitive:
        return r.primitive == kQorvTypeString ? "Object" : PrimitiveName(r.primitive);
    case TypeRefKind::kDefinition:
    case TypeRefKind::kGenericInstance:
    {
        const ModelType& t = m_Model.types[r.definition];
        if (t.kind == TypeKind::kEnum)
            return PrimitiveName(t.enumUnderlying);
        return t.kind == TypeKind::kStruct ? Mangle(type) : "Object";
    }
    case TypeRefKind::kPointer:
        return "Ptr";
    case TypeRefKind::kByRef:
        return "Ref";
    default:
        return "Object";
    }
}

std::string DeclarationAnalyzer::InvokerSymbol(bool isStatic, TypeRefId returnType,
                                               const std::vector<TypeRefId>& parameters) const
{
    std::string s = std::string("Invoker_") + (isStatic ? "Static_" : "") + ReducedName(returnType);
    for (TypeRefId p : parameters)
        s += "_" + ReducedName(p);
    return s;
}

void DeclarationAnalyzer::AssignSymbols()
{
    std::set<std::string> used;
    auto unique = [&](std::string s)
    {
        if (used.insert(s).second)
            return s;
        for (int i = 2;; ++i)
            if (used.insert(s + "_" + std::to_string(i)).second)
                return s + "_" + std::to_string(i);
    };
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        m_Model.types[t].symbol = unique(Sanitize(m_Model.TypeFullName(static_cast<int32_t>(t))));
    // The native bodies' names of engine internal calls are taken before any method symbol: a
    // non-generic managed overload whose plain symbol is one of them takes the suffix "_Managed".
    std::set<std::string> bodies;
    for (size_t t = 0; t < m_Model.types.size(); ++t)
    {
        const ModelType& type = m_Model.types[t];
        if (m_Model.assemblies[type.assembly].directInternalCalls)
            continue;
        for (int32_t m : type.methods)
            if (m_Model.methods[m].implFlags & 0x1000)
                bodies.insert(Sanitize(m_Model.TypeFullName(static_cast<int32_t>(t)) + "_" + m_Model.methods[m].name));
    }
    used.insert(bodies.begin(), bodies.end());
    for (size_t t = 0; t < m_Model.types.size(); ++t)
    {
        const ModelType& type = m_Model.types[t];
        std::map<std::string, int> count;
        for (int32_t m : type.methods)
            ++count[Sanitize(m_Model.methods[m].name)];
        for (int32_t m : type.methods)
        {
            ModelMethod& method = m_Model.methods[m];
            const std::string name = Sanitize(method.name);
            std::string symbol = type.symbol + "_" + name;
            if (count[name] > 1)
                for (const ModelParameter& p : method.parameters)
                    symbol += "_" + Mangle(p.type);
            const ModelAssembly& assembly = m_Model.assemblies[type.assembly];
            // The plain name of an engine internal call belongs to its native body (the class's
            // full name and the method name, "." and "/" as "_"); the managed wrapper that resolves
            // and calls the body takes the suffix.
            if ((method.implFlags & 0x1000) && !assembly.directInternalCalls)
                symbol += kInternalCallWrapperSuffix;
            else if (bodies.count(symbol) != 0 && method.genericParameters.empty())
                symbol += "_Managed";
            // A generic method's own symbol is only the stem of its instances' symbols.
            method.symbol = bodies.count(symbol) != 0 ? symbol : unique(symbol);
            if (method.implFlags & 0x1000)
            {
                method.externKind =
                    assembly.directInternalCalls ? ExternKind::kDirectCall : ExternKind::kInternalCall;
                std::string signature;
                for (const ModelParameter& p : method.parameters)
                    signature += (signature.empty() ? "" : ",") + m_Model.FullName(p.type);
                method.internalCallName = m_Model.TypeFullName(static_cast<int32_t>(t)) + "::" + method.name +
                                          "(" + signature + ")";
                if (method.externKind == ExternKind::kInternalCall)
                {
                    method.registeredName = m_Model.TypeFullName(static_cast<int32_t>(t)) + "::" + method.name;
                    std::string body = method.registeredName;
                    body.replace(body.find("::"), 2, "_");
                    method.bodySymbol = Sanitize(body);
                }
                std::string native = "qorv::icalls::" + Sanitize(assembly.name);
                std::string ns = type.namespaceName;
                std::vector<std::string> chain;
                for (int32_t o = static_cast<int32_t>(t); o >= 0; o = m_Model.types[o].declaringType)
                {
                    chain.insert(chain.begin(), Sanitize(m_Model.types[o].name));
                    ns = m_Model.types[o].namespaceName;
                }
                size_t start = 0;
                while (!ns.empty() && start <= ns.size())
                {
                    const size_t dot = ns.find('.', start);
                    native += "::" + Sanitize(ns.substr(start, dot == std::string::npos ? std::string::npos
                                                                                        : dot - start));
                    if (dot == std::string::npos)
                        break;
                    start = dot + 1;
                }
                for (const std::string& c : chain)
                    native += "::" + c;
                method.nativeFunction = native + "::" + Sanitize(method.name);
            }
            if (method.HasCode() && !type.IsGenericDefinition() && method.genericParameters.empty())
            {
                std::vector<TypeRefId> parameters;
                for (const ModelParameter& p : method.parameters)
                    parameters.push_back(p.type);
                method.invokerSymbol = InvokerSymbol(method.IsStatic(), method.returnType, parameters);
            }
        }
    }
    for (ModelMethodInstance& mi : m_Model.methodInstances)
    {
        const ModelMethod& method = m_Model.methods[mi.method];
        std::string symbol = method.symbol;
        const std::vector<TypeRefId>* classArguments =
            mi.declaringInstance >= 0 ? m_Model.ArgumentsOf(mi.declaringInstance) : nullptr;
        const std::vector<TypeRefId> copy = classArguments ? *classArguments : std::vector<TypeRefId>();
        for (TypeRefId a : copy)
            symbol += "_" + Mangle(a);
        if (!mi.methodArguments.empty())
            symbol += "_";
        for (TypeRefId a : mi.methodArguments)
            symbol += "_" + Mangle(a);
        mi.symbol = unique(symbol);
        std::vector<TypeRefId> parameters;
        for (const ModelParameter& p : method.parameters)
            parameters.push_back(
                m_Model.Inflate(p.type, classArguments ? &copy : nullptr, &mi.methodArguments));
        mi.invokerSymbol = InvokerSymbol(
            method.IsStatic(),
            m_Model.Inflate(method.returnType, classArguments ? &copy : nullptr, &mi.methodArguments),
            parameters);
    }
}

} // namespace qorv::gen
