#include "Tools/qorvgen/DeclarationAnalyzer.h"
#include <algorithm>
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::gen
{

namespace
{

struct BuiltinName
{
    const char* name;
    QorvTypeEnum element;
};

constexpr BuiltinName kBuiltins[] = {
    {"Object", kQorvTypeObject}, {"Void", kQorvTypeVoid}, {"Boolean", kQorvTypeBoolean},
    {"Char", kQorvTypeChar},     {"SByte", kQorvTypeI1},  {"Byte", kQorvTypeU1},
    {"Int16", kQorvTypeI2},      {"UInt16", kQorvTypeU2}, {"Int32", kQorvTypeI4},
    {"UInt32", kQorvTypeU4},     {"Int64", kQorvTypeI8},  {"UInt64", kQorvTypeU8},
    {"Single", kQorvTypeR4},     {"Double", kQorvTypeR8}, {"String", kQorvTypeString},
    {"IntPtr", kQorvTypeI},      {"UIntPtr", kQorvTypeU},
};

} // namespace

DeclarationAnalyzer::DeclarationAnalyzer(DeclarationModel& model, Diagnostics& diagnostics)
    : m_Model(model), m_Diagnostics(diagnostics)
{
}

void DeclarationAnalyzer::Error(const SourcePosition& at, const std::string& message)
{
    if (m_Quiet > 0)
    {
        m_QuietFailed = true;
        return;
    }
    m_Diagnostics.Error(at, message);
}

bool DeclarationAnalyzer::Run(const std::vector<AssemblySyntax>& assemblies)
{
    CollectTypes(assemblies);
    CheckUsings();
    ResolveHeaders();
    CheckInheritance();
    if (m_Diagnostics.HasErrors())
        return false; // members of a broken hierarchy only give follow-on errors
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        AnalyzeMembers(static_cast<int32_t>(t));
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        ResolveExplicitImplementations(static_cast<int32_t>(t));
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        CheckDuplicateMembers(static_cast<int32_t>(t));
    CheckStructCycles();
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        CheckOverrides(static_cast<int32_t>(t));
    CollectOpenAbstractMethods();
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        CheckImplementations(static_cast<int32_t>(t));
    EvaluateConstants();
    ApplyAttributes();
    CheckPendingConstraints();
    Instantiate();
    if (m_Diagnostics.HasErrors())
        return false;
    CloseGenericInstances();
    AssignSymbols();
    return !m_Diagnostics.HasErrors();
}

// ---------------------------------------------------------------------------------------------
// Types

void DeclarationAnalyzer::CollectTypes(const std::vector<AssemblySyntax>& assemblies)
{
    for (size_t a = 0; a < assemblies.size(); ++a)
    {
        ModelAssembly assembly;
        assembly.name = assemblies[a].name;
        for (const ModelAssembly& other : m_Model.assemblies)
            if (other.name == assembly.name)
                Error({}, "assembly '" + assembly.name + "' is given twice");
        m_Model.assemblies.push_back(std::move(assembly));
        for (const FileSyntax& file : assemblies[a].files)
        {
            m_Files.push_back({&file, static_cast<int32_t>(a)});
            for (const NamespaceScopeSyntax& scope : file.scopes)
            {
                // Every namespace and its prefixes exist.
                std::string ns = scope.name;
                while (!ns.empty())
                {
                    m_Namespaces.insert(ns);
                    const size_t dot = ns.rfind('.');
                    ns = dot == std::string::npos ? std::string() : ns.substr(0, dot);
                }
            }
            for (const TypeDeclarationSyntax& type : file.types)
                CollectType(type, file, static_cast<int32_t>(a), -1);
            if (!file.assemblyAttributes.empty())
            {
                AttributeSite site;
                site.syntax = &file.assemblyAttributes;
                site.context.file = &file;
                site.context.assembly = static_cast<int32_t>(a);
                site.target = "assembly";
                site.assembly = static_cast<int32_t>(a);
                m_AttributeSites.push_back(site);
            }
        }
    }
    m_HeaderState.assign(m_Model.types.size(), 0);
    m_ExplicitImplementations.assign(m_Model.types.size(), {});
    // Room for the members: properties and events add up to two methods each, classes one
    // implicit constructor.
    size_t members = 0;
    for (const TypeDeclarationSyntax* t : m_TypeSyntax)
        members += t->members.size();
    m_Model.fields.reserve(members);
    m_Model.methods.reserve(2 * members + 2 * m_TypeSyntax.size());
    m_DeclaredOverride.reserve(m_Model.methods.capacity());
}

void DeclarationAnalyzer::CollectType(const TypeDeclarationSyntax& syntax, const FileSyntax& file,
                                      int32_t assembly, int32_t declaringType)
{
    const int32_t id = static_cast<int32_t>(m_Model.types.size());
    ModelType t;
    t.position = syntax.position;
    t.name = syntax.name;
    t.assembly = assembly;
    t.declaringType = declaringType;
    t.namespaceName = declaringType < 0 ? syntax.namespaceName : std::string();
    switch (syntax.kind)
    {
    case TypeDeclarationSyntax::Kind::kClass:
        t.kind = TypeKind::kClass;
        break;
    case TypeDeclarationSyntax::Kind::kStruct:
        t.kind = TypeKind::kStruct;
        break;
    case TypeDeclarationSyntax::Kind::kInterface:
        t.kind = TypeKind::kInterface;
        break;
    case TypeDeclarationSyntax::Kind::kEnum:
        t.kind = TypeKind::kEnum;
        break;
    case TypeDeclarationSyntax::Kind::kDelegate:
        t.kind = TypeKind::kDelegate;
        break;
    }
    if (declaringType >= 0)
    {
        const ModelType& outer = m_Model.types[declaringType];
        t.genericParameters = outer.genericParameters;
        t.inheritedGenericCount = static_cast<int32_t>(outer.genericParameters.size());
    }
    for (const GenericParameterSyntax& p : syntax.genericParameters)
    {
        for (const ModelGenericParameter& existing : t.genericParameters)
            if (existing.name == p.name)
                Error(p.position, "generic parameter '" + p.name + "' is declared twice");
        t.genericParameters.push_back({p.position, p.name, 0, {}});
    }
    t.metadataName = syntax.genericParameters.empty()
                         ? syntax.name
                         : syntax.name + "`" + std::to_string(syntax.genericParameters.size());
    if (declaringType < 0 && t.namespaceName == "System" && syntax.genericParameters.empty())
        for (const BuiltinName& b : kBuiltins)
            if (t.name == b.name)
            {
                const bool isClass = b.element == kQorvTypeObject || b.element == kQorvTypeString;
                if (t.kind == (isClass ? TypeKind::kClass : TypeKind::kStruct))
                    t.builtin = b.element;
                else
                    Error(syntax.position, std::string("System.") + b.name + " must be declared as a " +
                                               (isClass ? "class" : "struct"));
            }

    m_Model.types.push_back(std::move(t));
    m_TypeSyntax.push_back(&syntax);
    m_TypeFile.push_back(&file);
    m_Model.assemblies[assembly].types.push_back(id);
    if (declaringType >= 0)
        m_Model.types[declaringType].nestedTypes.push_back(id);

    const std::string fullName = m_Model.TypeFullName(id);
    auto [it, inserted] = m_Model.typesByFullName.emplace(fullName, id);
    if (!inserted)
    {
        const ModelType& first = m_Model.types[it->second];
        Error(syntax.position, "type " + TypeName(id) + " is declared twice (first at " +
                                   m_Diagnostics.Path(first.position.file) + ":" +
                                   std::to_string(first.position.line) + ":" +
                                   std::to_string(first.position.column) + ")");
    }
    else if (declaringType < 0 && m_Namespaces.count(fullName))
        Error(syntax.position, "type " + TypeName(id) + " has the name of a namespace");
    const QorvTypeEnum builtin = m_Model.types[id].builtin;
    if (builtin != kQorvTypeEnd && inserted)
        m_Model.builtinTypes.emplace(builtin, id);

    if (!syntax.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &syntax.attributes;
        site.context = TypeContext(id);
        site.target = "type";
        site.type = id;
        m_AttributeSites.push_back(site);
    }
    for (const MemberSyntax& m : syntax.members)
        if (m.kind == MemberSyntax::Kind::kType && m.nested)
            CollectType(*m.nested, file, assembly, id);
}

DeclarationAnalyzer::Context DeclarationAnalyzer::TypeContext(int32_t type) const
{
    Context c;
    int32_t outer = type;
    while (m_Model.types[outer].declaringType >= 0)
        outer = m_Model.types[outer].declaringType;
    c.file = m_TypeFile[type];
    c.scope = m_TypeSyntax[outer]->scope;
    c.assembly = m_Model.types[type].assembly;
    c.type = type;
    return c;
}

void DeclarationAnalyzer::CheckUsings()
{
    std::set<const FileSyntax*> files(m_TypeFile.begin(), m_TypeFile.end());
    for (const FileSyntax* file : files)
    {
        for (size_t s = 0; s < file->scopes.size(); ++s)
            for (const UsingSyntax& u : file->scopes[s].usings)
            {
                if (!u.alias.empty())
                    continue; // checked where used
                std::string name;
                for (const TypeSyntax::Segment& segment : u.target.segments)
                    name += (name.empty() ? "" : ".") + segment.name;
                if (u.target.kind != TypeSyntax::Kind::kName || u.target.keyword || !m_Namespaces.count(name))
                    Error(u.position, "unknown namespace '" + name + "'");
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Headers: parents, interfaces, enumeration types, generic constraints, type attributes.

void DeclarationAnalyzer::ResolveHeaders()
{
    for (size_t t = 0; t < m_Model.types.size(); ++t)
        ResolveHeader(static_cast<int32_t>(t));
    m_HeadersDone = true;
}

void DeclarationAnalyzer::ResolveHeader(int32_t id)
{
    if (m_HeaderState[id] != 0)
        return;
    m_HeaderState[id] = 1;
    const TypeDeclarationSyntax& syntax = *m_TypeSyntax[id];
    const Context context = TypeContext(id);
    ModelType& t = m_Model.types[id];
    const bool nested = t.declaringType >= 0;

    // Modifiers.
    uint32_t allowed = kModifierPublic | kModifierInternal | kModifierUnsafe | kModifierPartial;
    if (nested)
        allowed |= kModifierPrivate | kModifierProtected | kModifierNew;
    if (t.kind == TypeKind::kClass)
        allowed |= kModifierAbstract | kModifierSealed | kModifierStatic;
    static const char* const kKindNames[] = {"a class", "a struct", "an enumeration", "an interface",
                                             "a delegate"};
    CheckModifiers(syntax.modifiers, allowed, syntax.modifiersPosition, kKindNames[static_cast<int>(t.kind)]);
    const uint32_t m = syntax.modifiers;
    uint32_t attributes = 0;
    if (!nested)
        attributes = (m & kModifierPublic) ? uint32_t{kTypeAttributePublic} : 0u;
    else if (m & kModifierPublic)
        attributes = kTypeAttributeNestedPublic;
    else if ((m & kModifierProtected) && (m & kModifierInternal))
        attributes = 7; // NestedFamORAssem
    else if (m & kModifierProtected)
        attributes = 4; // NestedFamily
    else if (m & kModifierInternal)
        attributes = 5; // NestedAssembly
    else
        attributes = 3; // NestedPrivate
    bool hasClassConstructor = false;
    for (const MemberSyntax& member : syntax.members)
        hasClassConstructor |=
            member.kind == MemberSyntax::Kind::kConstructor && (member.modifiers & kModifierStatic);
    switch (t.kind)
    {
    case TypeKind::kClass:
        if (m & kModifierStatic)
        {
            if (m & (kModifierAbstract | kModifierSealed))
                Error(syntax.modifiersPosition, "a static class is already abstract and sealed");
            t.isStatic = true;
            attributes |= kTypeAttributeAbstract | kTypeAttributeSealed;
        }
        if (m & kModifierAbstract)
            attributes |= kTypeAttributeAbstract;
        if (m & kModifierSealed)
            attributes |= kTypeAttributeSealed;
        if ((m & kModifierAbstract) && (m & kModifierSealed))
            Error(syntax.modifiersPosition,
                  "a class cannot be both abstract and sealed; write 'static class'");
        if (!hasClassConstructor)
            attributes |= kTypeAttributeBeforeFieldInit;
        break;
    case TypeKind::kStruct:
        attributes |= kTypeAttributeSequentialLayout | kTypeAttributeSealed;
        if (!hasClassConstructor)
            attributes |= kTypeAttributeBeforeFieldInit;
        break;
    case TypeKind::kEnum:
    case TypeKind::kDelegate:
        attributes |= kTypeAttributeSealed;
        break;
    case TypeKind::kInterface:
        attributes |= kTypeAttributeInterface | kTypeAttributeAbstract;
        break;
    }
    t.attributes = attributes;

    // Generic constraints.
    {
        std::vector<ModelGenericParameter> parameters = t.genericParameters;
        GenericParameters(parameters, syntax.constraints, context,
                          static_cast<size_t>(t.inheritedGenericCount));
        m_Model.types[id].genericParameters = std::move(parameters);
    }
    ModelType& type = m_Model.types[id];
    if (type.IsGenericDefinition())
    {
        std::vector<TypeRefId> own;
        for (size_t i = 0; i < type.genericParameters.size(); ++i)
            own.push_back(m_Model.GenericParameter(id, static_cast<int32_t>(i)));
        type.self = m_Model.Instance(id, own);
    }
    else
        type.self = m_Model.Definition(id);

    // Bases.
    auto core = [&](const char* name) -> TypeRefId
    {
        const int32_t def = m_Model.FindType(std::string("System.") + name);
        if (def < 0)
        {
            Error(syntax.position, TypeName(id) + " needs System." + name +
                                       ", which is not declared (the core library declares it)");
            return -1;
        }
        return m_Model.Definition(def);
    };
    const bool isObject = type.builtin == kQorvTypeObject;
    if (type.kind == TypeKind::kEnum)
    {
        QorvTypeEnum underlying = kQorvTypeI4;
        if (!syntax.bases.empty())
        {
            const TypeRefId u = ResolveType(syntax.bases[0], context);
            const ModelTypeRef* r = u >= 0 ? &m_Model.Ref(u) : nullptr;
            if (u >= 0 && (r->kind != TypeRefKind::kPrimitive || r->primitive < kQorvTypeI1 ||
                           r->primitive > kQorvTypeU8))
                Error(syntax.bases[0].position,
                      "the underlying type of an enumeration is an integer type, not " + Name(u));
            else if (u >= 0)
                underlying = r->primitive;
            if (syntax.bases.size() > 1)
                Error(syntax.bases[1].position, "an enumeration has one underlying type");
        }
        m_Model.types[id].enumUnderlying = underlying;
        const TypeRefId parent = core("Enum");
        m_Model.types[id].parent = parent;
        return void(m_HeaderState[id] = 2);
    }
    TypeRefId parent = -1;
    std::vector<TypeRefId> interfaces;
    for (size_t i = 0; i < syntax.bases.size(); ++i)
    {
        const TypeSyntax& b = syntax.bases[i];
        const TypeRefId r = ResolveType(b, context);
        if (r < 0)
            continue;
        const int32_t def = m_Model.DefinitionOf(r);
        if (def < 0)
        {
            Error(b.position, "cannot derive from " + Name(r));
            continue;
        }
        const ModelType& base = m_Model.types[def];
        if (base.kind == TypeKind::kInterface)
        {
            for (TypeRefId known : interfaces)
                if (known == r)
                    Error(b.position, Name(r) + " is listed twice");
            interfaces.push_back(r);
            continue;
        }
        if (type.kind != TypeKind::kClass)
        {
            Error(b.position, std::string(kKindNames[static_cast<int>(type.kind)]) +
                                  " can only list interfaces; " + Name(r) + " is not one");
            continue;
        }
        if (i != 0)
        {
            Error(b.position, "the base class " + Name(r) + " must come first, before the interfaces");
            continue;
        }
        if (base.kind != TypeKind::kClass || (base.attributes & kTypeAttributeSealed))
        {
            Error(b.position,
                  "cannot derive from " + Name(r) +
                      (base.kind == TypeKind::kClass ? ", which is sealed" : ", which is not a class"));
            continue;
        }
        parent = r;
    }
    if (isObject)
    {
        if (parent >= 0)
            Error(syntax.position, "System.Object has no base class");
        parent = -1;
    }
    else if (parent < 0)
    {
        switch (type.kind)
        {
        case TypeKind::kClass:
            parent = core("Object");
            break;
        case TypeKind::kStruct:
            parent = core("ValueType");
            break;
        case TypeKind::kDelegate:
            parent = core("MulticastDelegate");
            break;
        default:
            break;
        }
    }
    ModelType& done = m_Model.types[id];
    done.parent = parent;
    done.interfaces = std::move(interfaces);
    m_HeaderState[id] = 2;
}

void DeclarationAnalyzer::CheckInheritance()
{
    const size_t count = m_Model.types.size();
    // Parent cycles: each type's chain is followed until it reaches a type already seen, marking
    // every type on the way with the walk that found it, so each type is walked once. A walk that
    // meets its own mark has closed a cycle, reported once, from its type with the lowest index;
    // the cycles are reported in the order of those types.
    std::vector<int32_t> walkOf(count, -1);
    std::vector<int32_t> chain;
    std::vector<std::pair<int32_t, std::string>> cycles;
    for (size_t i = 0; i < count; ++i)
    {
        if (walkOf[i] >= 0)
            continue;
        const int32_t walk = static_cast<int32_t>(i);
        chain.clear();
        int32_t t = walk;
        for (;;)
        {
            walkOf[t] = walk;
            chain.push_back(t);
            t = m_Model.DefinitionOf(m_Model.types[t].parent);
            if (t < 0 || walkOf[t] >= 0)
                break;
        }
        if (t < 0 || walkOf[t] != walk)
            continue;
        const size_t cycleStart =
            static_cast<size_t>(std::find(chain.begin(), chain.end(), t) - chain.begin());
        const size_t first =
            static_cast<size_t>(std::min_element(chain.begin() + cycleStart, chain.end()) - chain.begin());
        const size_t length = chain.size() - cycleStart;
        std::string path;
        for (size_t k = 0; k < length; ++k)
            path += m_Model.TypeDisplayName(chain[cycleStart + (first - cycleStart + k) % length]) + " -> ";
        path += m_Model.TypeDisplayName(chain[first]);
        cycles.emplace_back(chain[first], std::move(path));
    }
    std::sort(cycles.begin(), cycles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [type, path] : cycles)
        Error(m_Model.types[type].position, "cycle in inheritance: " + path);
    // Inheritance depth, each type's from its parent's (parents first, in the order of the walks
    // above): the runtime keeps a class's ancestry in an array of at most kMaximumHierarchyDepth.
    // The first class past the bound on each chain is reported; the classes below it follow.
    if (cycles.empty())
    {
        std::vector<int32_t> depth(count, 0);
        for (size_t i = 0; i < count; ++i)
        {
            if (depth[i] != 0)
                continue;
            chain.clear();
            int32_t t = static_cast<int32_t>(i);
            while (t >= 0 && depth[static_cast<size_t>(t)] == 0)
            {
                chain.push_back(t);
                t = m_Model.DefinitionOf(m_Model.types[t].parent);
            }
            int32_t below = t >= 0 ? depth[static_cast<size_t>(t)] : 0;
            for (size_t k = chain.size(); k-- > 0;)
            {
                depth[static_cast<size_t>(chain[k])] = ++below;
                if (below == meta::kMaximumHierarchyDepth + 1)
                    Error(m_Model.types[chain[k]].position,
                          TypeName(chain[k]) + " has " + std::to_string(below) +
                              " classes in its inheritance chain (itself and System.Object included); the "
                              "runtime takes at most " +
                              std::to_string(meta::kMaximumHierarchyDepth));
            }
        }
    }
    // Interface cycles: depth-first over the interface graph.
    std::vector<uint8_t> state(count, 0);
    std::vector<int32_t> path;
    auto visit = [&](auto&& self, int32_t t) -> void
    {
        if (state[t] == 2)
            return;
        if (state[t] == 1)
        {
            std::string text;
            bool on = false;
            for (int32_t p : path)
            {
                on |= p == t;
                if (on)
                    text += m_Model.TypeDisplayName(p) + " -> ";
            }
            Error(m_Model.types[t].position,
                  "cycle in interface inheritance: " + text + m_Model.TypeDisplayName(t));
            return;
        }
        state[t] = 1;
        path.push_back(t);
        if (m_Model.types[t].kind == TypeKind::kInterface)
            for (TypeRefId i : m_Model.types[t].interfaces)
            {
                const int32_t def = m_Model.DefinitionOf(i);
                if (def >= 0)
                    self(self, def);
            }
        path.pop_back();
        state[t] = 2;
    };
    for (size_t i = 0; i < count; ++i)
        visit(visit, static_cast<int32_t>(i));
}

void DeclarationAnalyzer::CheckPendingConstraints()
{
    for (const PendingConstraint& p : m_PendingConstraints)
    {
        std::string why;
        if (!SatisfiesConstraints(p.instance, why))
            Error(p.at, why);
    }
    m_PendingConstraints.clear();
}

bool DeclarationAnalyzer::CheckModifiers(uint32_t modifiers, uint32_t allowed, const SourcePosition& at,
                                         const char* what)
{
    bool ok = true;
    for (uint32_t bit = 1; bit != 0 && bit <= modifiers; bit <<= 1)
        if ((modifiers & bit) && !(allowed & bit))
        {
            Error(at, std::string("modifier '") + ModifierName(bit) + "' is not valid on " + what);
            ok = false;
        }
    const uint32_t access =
        modifiers & (kModifierPublic | kModifierPrivate | kModifierProtected | kModifierInternal);
    if (access && access != kModifierPublic && access != kModifierPrivate && access != kModifierProtected &&
        access != kModifierInternal && access != (kModifierProtected | kModifierInternal))
    {
        Error(at, std::string("conflicting access modifiers on ") + what);
        ok = false;
    }
    return ok;
}

} // namespace qorv::gen
