// Name resolution of types: generic parameters, enclosing types and their bases, namespaces
// from the innermost outwards with their using directives and aliases, then dotted names.
#include "Tools/qorvgen/DeclarationAnalyzer.h"

namespace qorv::gen
{

namespace
{

// Pairs a C# keyword with the primitive element type that ResolveNamed returns for it.
struct KeywordType
{
    const char* keyword;
    QorvTypeEnum element;
};

// "decimal" has no row because it is not a primitive: ResolveNamed takes a keyword that matches no
// row as decimal and looks up System.Decimal. A new primitive keyword therefore needs a row here,
// or it would resolve to System.Decimal.
constexpr KeywordType kKeywords[] = {
    {"void", kQorvTypeVoid}, {"bool", kQorvTypeBoolean},  {"char", kQorvTypeChar},     {"sbyte", kQorvTypeI1},
    {"byte", kQorvTypeU1},   {"short", kQorvTypeI2},      {"ushort", kQorvTypeU2},     {"int", kQorvTypeI4},
    {"uint", kQorvTypeU4},   {"long", kQorvTypeI8},       {"ulong", kQorvTypeU8},      {"float", kQorvTypeR4},
    {"double", kQorvTypeR8}, {"string", kQorvTypeString}, {"object", kQorvTypeObject},
};

// Builds the spelling that FindType is asked for. A generic type carries its own argument count
// after a backtick, so ("List", 1) gives "List`1" while ("List", 0) stays "List"; types of one
// name that differ in arity thus have different keys.
std::string WithArity(const std::string& name, size_t arity)
{
    return arity == 0 ? name : name + "`" + std::to_string(arity);
}

// Joins the first count segment names with dots and drops their type arguments, so a caller that
// needs a plain namespace name has to check the arguments itself. A count beyond the last segment
// is cut to the size.
std::string Join(const std::vector<TypeSyntax::Segment>& segments, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count && i < segments.size(); ++i)
        s += (i ? "." : "") + segments[i].name;
    return s;
}

} // namespace

int32_t DeclarationAnalyzer::LookupInNamespace(const std::string& ns, const std::string& name,
                                               size_t arity) const
{
    // The global namespace is the empty string and must not leave a leading dot: ("", "Foo", 0)
    // asks for "Foo", ("A.B", "Foo", 1) for "A.B.Foo`1".
    return m_Model.FindType((ns.empty() ? std::string() : ns + ".") + WithArity(name, arity));
}

// Looks for a nested type under the key "Outer/Inner`1" and returns its index or -1. With
// searchBases it climbs the parent chain, so the nearest declaration wins; without it only the
// given type is asked. It reports nothing, which lets callers try other places.
int32_t DeclarationAnalyzer::LookupNested(int32_t type, const std::string& name, size_t arity,
                                          bool searchBases)
{
    // The step count is bounded by the number of types, so a cyclic inheritance chain in the input
    // ends the loop instead of hanging it.
    for (size_t steps = 0; type >= 0 && steps < m_Model.types.size(); ++steps)
    {
        const int32_t found = m_Model.FindType(m_Model.TypeFullName(type) + "/" + WithArity(name, arity));
        if (found >= 0 || !searchBases)
            return found;
        // A parent is read only when its type's header is resolved. Before that the climb stops
        // with -1, so a name that exists only in a base falls through to the namespace search.
        if (m_HeadersDone || m_HeaderState[type] == 2)
            type = m_Model.DefinitionOf(m_Model.types[type].parent);
        else
            return -1; // bases are not known yet while headers resolve
    }
    return -1;
}

// Finds the innermost alias called name and yields either a namespace in ns or a type in type.
// False means that no alias matched or that the target failed; a failed target has already been
// reported, so the caller just gives up.
bool DeclarationAnalyzer::ResolveAlias(const Context& context, const std::string& name, std::string& ns,
                                       TypeRefId& type)
{
    for (int32_t s = context.scope; s >= 0; s = context.file->scopes[s].parent)
        for (const UsingSyntax& u : context.file->scopes[s].usings)
        {
            if (u.alias != name)
                continue;
            const std::string target = Join(u.target.segments, u.target.segments.size());
            // Only a dotted name without keyword and type arguments can name a namespace. The
            // namespace test comes first, so a target that is both a known namespace and a type is
            // taken as the namespace.
            bool plain = u.target.kind == TypeSyntax::Kind::kName && !u.target.keyword;
            for (const TypeSyntax::Segment& segment : u.target.segments)
                plain &= segment.arguments.empty();
            if (plain && m_Namespaces.count(target))
            {
                ns = target;
                return true;
            }
            // Aliases may refer to each other through ResolveType, which comes back here. The
            // depth counter turns a cycle such as A = B, B = A into an error instead of endless
            // recursion.
            if (m_AliasDepth > 16)
            {
                Error(u.position, "alias '" + name + "' refers to itself");
                return false;
            }
            // The target is resolved as seen from the scope around the alias, without the type and
            // method generics of the place of use. Otherwise a T in the using class could capture
            // a name in the alias target. An alias in an outermost scope is resolved in scope 0.
            Context outer = context;
            outer.scope = context.file->scopes[s].parent >= 0 ? context.file->scopes[s].parent : 0;
            outer.type = -1;
            outer.methodGenerics = nullptr;
            ++m_AliasDepth;
            type = ResolveType(u.target, outer);
            --m_AliasDepth;
            return type >= 0;
        }
    return false;
}

// Tells whether code in the context's assembly may name the type, and reports the reason when not.
// A negative context assembly switches the check off, and types of the same assembly pass at once.
bool DeclarationAnalyzer::CheckAccess(int32_t type, const Context& context, const SourcePosition& at)
{
    const ModelType& t = m_Model.types[type];
    if (context.assembly < 0 || t.assembly == context.assembly)
        return true;
    // Assemblies are ordered by index and may only refer backwards: code in assembly 1 can use
    // types of 0 and 1, but not of 2.
    if (t.assembly > context.assembly)
    {
        Error(at, TypeName(type) + " is declared in assembly '" + m_Model.assemblies[t.assembly].name +
                      "', which comes after '" + m_Model.assemblies[context.assembly].name +
                      "' (an assembly sees only the assemblies before it)");
        return false;
    }
    // Public access needs the whole chain of enclosing types to be public, since a public type
    // nested in an internal one is still out of reach. Top-level and nested types encode "public"
    // with different attribute values.
    for (int32_t outer = type; outer >= 0; outer = m_Model.types[outer].declaringType)
    {
        const uint32_t visibility = m_Model.types[outer].attributes & kTypeAttributeVisibilityMask;
        const bool isPublic = m_Model.types[outer].declaringType < 0
                                  ? visibility == kTypeAttributePublic
                                  : visibility == kTypeAttributeNestedPublic;
        if (!isPublic && m_HeaderState[outer] == 2)
        {
            Error(at, TypeName(type) + " is not public outside assembly '" +
                          m_Model.assemblies[t.assembly].name + "'");
            return false;
        }
    }
    return true;
}

// Turns a definition and its complete argument list, outer types' arguments first, into a type
// reference. An empty list gives the plain definition.
TypeRefId DeclarationAnalyzer::MakeInstance(int32_t type, std::vector<TypeRefId> arguments,
                                            const SourcePosition& at, const Context& context)
{
    if (arguments.empty())
        return m_Model.Definition(type);
    const TypeRefId instance = m_Model.Instance(type, arguments);
    // Constraints are queued with their position, not checked here, because bases may still be
    // unresolved while headers are being processed. A non-zero m_Quiet keeps the instance off the
    // queue.
    if (m_Quiet == 0)
        m_PendingConstraints.push_back({instance, at});
    return instance;
}

// Resolves a type from the inside out: for int[,] the element int is resolved first and then
// wrapped. A -1 from the element is passed on without a second message, as the inner call has
// reported it.
TypeRefId DeclarationAnalyzer::ResolveType(const TypeSyntax& syntax, const Context& context)
{
    switch (syntax.kind)
    {
    case TypeSyntax::Kind::kName:
        return ResolveNamed(syntax, context);
    case TypeSyntax::Kind::kArray:
    case TypeSyntax::Kind::kPointer:
    {
        const TypeRefId element = ResolveType(syntax.element[0], context);
        if (element < 0)
            return -1;
        const ModelTypeRef& e = m_Model.Ref(element);
        // Void is refused only as an array element; void* passes and is wrapped as a pointer.
        if (e.kind == TypeRefKind::kPrimitive && e.primitive == kQorvTypeVoid &&
            syntax.kind == TypeSyntax::Kind::kArray)
        {
            Error(syntax.position, "an array of void");
            return -1;
        }
        if (syntax.kind == TypeSyntax::Kind::kPointer)
            return m_Model.Wrap(TypeRefKind::kPointer, element);
        // Rank 1 uses its own kind, the zero-based vector, while int[,] becomes kArray with rank
        // 2. The two kinds must stay apart, because they are different types in metadata.
        return syntax.rank == 1 ? m_Model.Wrap(TypeRefKind::kSzArray, element)
                                : m_Model.Wrap(TypeRefKind::kArray, element, syntax.rank);
    }
    case TypeSyntax::Kind::kNullable:
    {
        const TypeRefId element = ResolveType(syntax.element[0], context);
        if (element < 0)
            return -1;
        const int32_t nullable = m_Model.FindType("System.Nullable`1");
        if (nullable < 0)
        {
            Error(syntax.position, "'T?' needs System.Nullable<T>, which is not declared");
            return -1;
        }
        // A generic parameter is let through, since it is unknown here whether it will stand for a
        // value type. Other types must be value types already, so string? is an error.
        if (!m_Model.IsValueType(element) && m_Model.Ref(element).kind != TypeRefKind::kGenericParameter &&
            m_Model.Ref(element).kind != TypeRefKind::kMethodGenericParameter)
        {
            Error(syntax.position, "only value types are nullable; " + Name(element) + " is not one");
            return -1;
        }
        return MakeInstance(nullable, {element}, syntax.position, context);
    }
    }
    return -1;
}

// Resolves a possibly dotted, possibly generic name in the numbered steps below, where the first
// step that finds something wins. Two values travel through them: found, the definition reached so
// far, and collected, its type arguments. The syntax must have at least one segment.
TypeRefId DeclarationAnalyzer::ResolveNamed(const TypeSyntax& syntax, const Context& context)
{
    const std::vector<TypeSyntax::Segment>& segments = syntax.segments;
    if (syntax.keyword)
    {
        for (const KeywordType& k : kKeywords)
            if (segments[0].name == k.keyword)
                return m_Model.Primitive(k.element);
        const int32_t decimal = m_Model.FindType("System.Decimal");
        if (decimal < 0)
        {
            Error(syntax.position, "'decimal' needs System.Decimal, which is not declared");
            return -1;
        }
        return m_Model.Definition(decimal);
    }

    // Resolves the type arguments of one segment.
    bool argumentsOk = true;
    // Resolving continues after a bad argument so that each one gets its own message. The returned
    // list can therefore contain -1, and argumentsOk must be tested before the list is used.
    auto arguments = [&](const TypeSyntax::Segment& segment)
    {
        std::vector<TypeRefId> out;
        for (const TypeSyntax& a : segment.arguments)
        {
            const TypeRefId r = ResolveType(a, context);
            argumentsOk &= r >= 0;
            out.push_back(r);
            if (r >= 0)
            {
                const ModelTypeRef& ref = m_Model.Ref(r);
                if ((ref.kind == TypeRefKind::kPrimitive && ref.primitive == kQorvTypeVoid) ||
                    ref.kind == TypeRefKind::kPointer)
                {
                    Error(a.position, Name(r) + " cannot be a type argument");
                    argumentsOk = false;
                }
            }
        }
        return out;
    };

    const TypeSyntax::Segment& first = segments[0];
    int32_t found = -1;
    std::vector<TypeRefId> collected; // arguments of the type found so far, outer ones first
    size_t next = 1;

    // 1. Generic parameters of the method, then of the enclosing type.
    if (first.arguments.empty())
    {
        // The method's parameters are searched before the type's, so a T on the method hides a T
        // on its class.
        if (context.methodGenerics)
            for (size_t i = 0; i < context.methodGenerics->size(); ++i)
                if ((*context.methodGenerics)[i].name == first.name)
                {
                    if (segments.size() > 1)
                    {
                        Error(segments[1].position, "a generic parameter has no members");
                        return -1;
                    }
                    return m_Model.MethodGenericParameter(static_cast<int32_t>(i));
                }
        if (context.type >= 0)
        {
            // This list also repeats the parameters of the enclosing types, so one lookup on the
            // innermost type covers them too.
            const std::vector<ModelGenericParameter>& own = m_Model.types[context.type].genericParameters;
            for (size_t i = 0; i < own.size(); ++i)
                if (own[i].name == first.name)
                {
                    if (segments.size() > 1)
                    {
                        Error(segments[1].position, "a generic parameter has no members");
                        return -1;
                    }
                    return m_Model.GenericParameter(context.type, static_cast<int32_t>(i));
                }
        }
    }
    // 2. Nested types of the enclosing types and of their bases.
    for (int32_t t = context.type; t >= 0 && found < 0; t = m_Model.types[t].declaringType)
    {
        // The type itself is asked first, without its bases, because only then are the enclosing
        // arguments known. For Pair<int> inside Outer<T>, collected starts as [T] and the name's
        // own argument makes it [T, int].
        found = LookupNested(t, first.name, first.arguments.size(), false);
        if (found >= 0)
        {
            // The found type repeats the generic parameters of its enclosing types; inside
            // them those are the context's own parameters.
            for (int32_t i = 0; i < m_Model.types[found].inheritedGenericCount; ++i)
                collected.push_back(m_Model.GenericParameter(context.type, i));
            break;
        }
        found = LookupNested(t, first.name, first.arguments.size(), true);
        // Through a base such as Base<int>, the nested type would need the base's arguments, which
        // this search does not track. A nested type that inherits no parameters needs none and is
        // accepted.
        if (found >= 0 && m_Model.types[found].inheritedGenericCount > 0)
        {
            Error(first.position, "'" + first.name + "' is a nested type of a generic base; write it as " +
                                      TypeName(m_Model.types[found].declaringType) + "." + first.name +
                                      " with the base's type arguments");
            return -1;
        }
    }
    // 3. Namespaces from the innermost outwards, with the using directives declared there.
    std::string ns; // namespace named by a leading alias or prefix
    if (found < 0)
    {
        std::vector<std::string> levels;
        // For scope "A.B" the levels are "A.B", "A" and "". Without a file only the global level
        // is left.
        for (std::string level = context.file ? context.file->scopes[context.scope].name : std::string();;)
        {
            levels.push_back(level);
            if (level.empty())
                break;
            const size_t dot = level.rfind('.');
            level = dot == std::string::npos ? std::string() : level.substr(0, dot);
        }
        for (const std::string& level : levels)
        {
            // A type declared in the namespace itself comes before the using directives of that
            // level, so it hides an imported type of the same name.
            found = LookupInNamespace(level, first.name, first.arguments.size());
            if (found >= 0)
                break;
            if (!context.file)
                continue;
            // Using directives and aliases of the scopes with this name.
            int32_t ambiguous = -1;
            for (int32_t s = context.scope; s >= 0; s = context.file->scopes[s].parent)
            {
                if (context.file->scopes[s].name != level)
                    continue;
                for (const UsingSyntax& u : context.file->scopes[s].usings)
                {
                    if (!u.alias.empty())
                    {
                        if (u.alias == first.name && first.arguments.empty())
                        {
                            TypeRefId aliased = -1;
                            if (!ResolveAlias(context, first.name, ns, aliased))
                                return -1;
                            if (aliased >= 0)
                            {
                                // An alias of a type either is the whole answer or, as in
                                // Alias.Nested, the starting point: its definition and arguments
                                // seed found and collected, and the remaining segments are looked
                                // up below.
                                if (segments.size() == 1)
                                    return aliased;
                                found = m_Model.DefinitionOf(aliased);
                                if (const std::vector<TypeRefId>* a = m_Model.ArgumentsOf(aliased))
                                    collected = *a;
                            }
                            break;
                        }
                        continue;
                    }
                    const std::string target = Join(u.target.segments, u.target.segments.size());
                    const int32_t t = LookupInNamespace(target, first.name, first.arguments.size());
                    // Two directives that lead to the same type are no conflict; only a different
                    // second type is.
                    if (t >= 0 && found >= 0 && t != found)
                        ambiguous = t;
                    else if (t >= 0)
                        found = t;
                }
                if (found >= 0 || !ns.empty())
                    break;
            }
            if (ambiguous >= 0)
            {
                Error(first.position,
                      "'" + first.name + "' is ambiguous: " + TypeName(found) + " or " + TypeName(ambiguous));
                return -1;
            }
            // A namespace alias also ends the search, with found still negative, and step 4
            // continues from ns. Used alone, without a further segment, such a name ends as an
            // unknown type.
            if (found >= 0 || !ns.empty())
                break;
        }
        // 4. A dotted name that starts with a namespace (or an alias of one).
        if (found < 0)
        {
            // Tries ever longer prefixes as the namespace. For System.IO.File, k = 1 asks for type
            // IO in System, then k = 2 for File in System.IO; after that hit next is 3.
            for (size_t k = 1; k < segments.size() && found < 0; ++k)
            {
                bool plain = true;
                for (size_t i = 0; i < k; ++i)
                    plain &= segments[i].arguments.empty();
                if (!plain)
                    break;
                // With an alias IO for System.IO, the name IO.Sub.File gives the prefix
                // "System.IO" at k = 1 and "System.IO.Sub" at k = 2. The alias itself is replaced
                // and not joined in.
                std::string prefix = ns.empty() ? Join(segments, k) : ns;
                for (size_t i = 1; !ns.empty() && i < k; ++i)
                    prefix += "." + segments[i].name;
                const TypeSyntax::Segment& segment = segments[k];
                if (!ns.empty())
                    found = LookupInNamespace(prefix, segment.name, segment.arguments.size());
                else
                    for (const std::string& level : levels)
                    {
                        found = LookupInNamespace(level.empty() ? prefix : level + "." + prefix, segment.name,
                                                  segment.arguments.size());
                        if (found >= 0)
                            break;
                    }
                if (found >= 0)
                {
                    collected = arguments(segment);
                    next = k + 1;
                }
            }
            if (found < 0)
            {
                Error(syntax.position, "unknown type '" + Join(segments, segments.size()) + "'");
                return -1;
            }
        }
        else
        {
            std::vector<TypeRefId> own = arguments(first);
            collected.insert(collected.end(), own.begin(), own.end());
        }
    }
    else
    {
        std::vector<TypeRefId> own = arguments(first);
        collected.insert(collected.end(), own.begin(), own.end());
    }
    if (!CheckAccess(found, context, first.position))
        return -1;

    // Remaining segments are nested types.
    for (size_t i = next; i < segments.size(); ++i)
    {
        const TypeSyntax::Segment& segment = segments[i];
        // Each further segment must be declared directly in the type before it; bases are not
        // searched here.
        const int32_t nested = LookupNested(found, segment.name, segment.arguments.size(), false);
        if (nested < 0)
        {
            Error(segment.position, "unknown type '" + Join(segments, i + 1) + "'");
            return -1;
        }
        found = nested;
        std::vector<TypeRefId> own = arguments(segment);
        collected.insert(collected.end(), own.begin(), own.end());
    }
    if (!argumentsOk)
        return -1;
    // The definition counts the parameters of its enclosing types as well, so
    // Outer<int>.Inner<string> must have collected two arguments.
    if (collected.size() != m_Model.types[found].genericParameters.size())
    {
        Error(syntax.position, TypeName(found) + " needs " +
                                   std::to_string(m_Model.types[found].genericParameters.size()) +
                                   " type arguments here");
        return -1;
    }
    return MakeInstance(found, std::move(collected), syntax.position, context);
}

// Checks each argument of a generic instance against its parameter's constraints and stops at the
// first failure, with the message in why. References that are not generic instances pass.
bool DeclarationAnalyzer::SatisfiesConstraints(TypeRefId instance, std::string& why)
{
    // This is a copy, so its arguments stay valid even if Inflate below adds references to the
    // model.
    const ModelTypeRef ref = m_Model.Ref(instance);
    if (ref.kind != TypeRefKind::kGenericInstance)
        return true;
    const ModelType& def = m_Model.types[ref.definition];
    for (size_t i = 0; i < ref.arguments.size() && i < def.genericParameters.size(); ++i)
    {
        const TypeRefId a = ref.arguments[i];
        const ModelTypeRef& ar = m_Model.Ref(a);
        if (ar.kind == TypeRefKind::kGenericParameter || ar.kind == TypeRefKind::kMethodGenericParameter)
            continue; // checked where that parameter is bound
        const ModelGenericParameter& p = def.genericParameters[i];
        const std::string where = "of " + p.name + " in " + TypeName(ref.definition);
        // An interface is accepted for 'class' in addition to what IsReferenceType accepts.
        if ((p.flags & kGenericParameterReferenceType) && !m_Model.IsReferenceType(a) &&
            !(m_Model.DefinitionOf(a) >= 0 &&
              m_Model.types[m_Model.DefinitionOf(a)].kind == TypeKind::kInterface))
        {
            why = Name(a) + " does not satisfy the constraint 'class' " + where;
            return false;
        }
        // Nullable<T> is itself a value type but does not satisfy 'struct', which is what rules
        // out a nullable of a nullable.
        if ((p.flags & kGenericParameterValueType) &&
            (!m_Model.IsValueType(a) || m_Model.DefinitionOf(a) == m_Model.FindType("System.Nullable`1")))
        {
            why = Name(a) + " does not satisfy the constraint 'struct' " + where;
            return false;
        }
        if (p.flags & kGenericParameterDefaultConstructor)
        {
            const int32_t d = m_Model.DefinitionOf(a);
            // Value types satisfy 'new()' without a declared constructor. A class must be
            // non-abstract and list a public constructor without parameters.
            bool ok = m_Model.IsValueType(a);
            if (!ok && d >= 0 && m_Model.types[d].kind == TypeKind::kClass &&
                !(m_Model.types[d].attributes & kTypeAttributeAbstract))
                for (int32_t m : m_Model.types[d].methods)
                    ok |=
                        m_Model.methods[m].kind == MethodKind::kConstructor &&
                        m_Model.methods[m].parameters.empty() &&
                        (m_Model.methods[m].flags & kMethodAttributeVisibilityMask) == kMethodAttributePublic;
            if (!ok)
            {
                why = Name(a) + " does not satisfy the constraint 'new()' " + where +
                      ": it needs a public parameterless constructor";
                return false;
            }
        }
        for (TypeRefId c : p.constraints)
        {
            // A bound may mention the parameters themselves: for T : IComparable<T> with T = int,
            // the argument is tested against IComparable<int>.
            const TypeRefId bound = m_Model.Inflate(c, &ref.arguments, nullptr);
            if (!m_Model.IsAssignableTo(a, bound))
            {
                why = Name(a) + " does not satisfy the constraint " + Name(bound) + " " + where;
                return false;
            }
        }
    }
    return true;
}

} // namespace qorv::gen
