// Members of each type: fields, enumeration members, methods, constructors, finalizers,
// properties, indexers, events and delegate signatures, with their flags; then duplicate,
// override and interface-implementation checks.
#include <algorithm>
#include <map>
#include <set>
#include "Tools/qorvgen/DeclarationAnalyzer.h"

namespace qorv::gen
{

namespace
{

// Masks out the access bits so they can be compared as a whole. Comparing with == rather than
// testing single bits is what separates 'protected internal' from plain 'protected' or plain
// 'internal'.
constexpr uint32_t kAccessModifiers =
    kModifierPublic | kModifierPrivate | kModifierProtected | kModifierInternal;
// Shared by instance constructors, class constructors and the constructor of a delegate; each
// caller adds the access bits and, for a class constructor, the static bit.
constexpr uint16_t kCtorFlags =
    kMethodAttributeHideBySig | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;
constexpr uint16_t kMethodImplInternalCall = 0x1000;
constexpr uint16_t kMethodImplRuntime = 0x0003;
// The same numbers MethodAccess returns for these levels; fields and methods encode their access
// alike, so the two must stay in step.
constexpr uint16_t kFieldAccessFamily = 0x0004, kFieldAccessAssembly = 0x0003,
                   kFieldAccessFamOrAssem = 0x0005;

std::string Position(const Diagnostics& d, const SourcePosition& p)
{
    return d.Path(p.file) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
}

} // namespace

// Compares the whole access mask, so 'protected internal' yields 0x0005 and is not caught by the
// tests for either word alone. With no access modifier, or with a combination not listed here, it
// falls through to the default of the owner: public in an interface, private elsewhere.
uint16_t DeclarationAnalyzer::MethodAccess(uint32_t modifiers, int32_t type) const
{
    const uint32_t access = modifiers & kAccessModifiers;
    if (access == kModifierPublic)
        return kMethodAttributePublic;
    if (access == kModifierProtected)
        return 0x0004; // Family
    if (access == kModifierInternal)
        return 0x0003; // Assembly
    if (access == (kModifierProtected | kModifierInternal))
        return 0x0005; // FamORAssem
    if (access == kModifierPrivate)
        return kMethodAttributePrivate;
    return m_Model.types[type].kind == TypeKind::kInterface ? kMethodAttributePublic
                                                            : kMethodAttributePrivate;
}

// Appends a method and returns its index, which is its id from then on. The push_back may move the
// whole vector, so a ModelMethod reference taken before this call must not be used after it;
// callers keep the id and index again. The flags are left for the caller to set.
int32_t DeclarationAnalyzer::NewMethod(int32_t type, const SourcePosition& at, const std::string& name,
                                       MethodKind kind)
{
    const int32_t id = static_cast<int32_t>(m_Model.methods.size());
    ModelMethod m;
    m.position = at;
    m.name = name;
    m.owner = type;
    m.kind = kind;
    // Void is the starting return type. It stays for constructors and finalizers, and also for a
    // method whose declared return type does not resolve, so the model does not end up with a
    // negative return type.
    m.returnType = m_Model.Primitive(kQorvTypeVoid);
    m_Model.methods.push_back(std::move(m));
    m_Model.types[type].methods.push_back(id);
    // m_DeclaredOverride runs parallel to m_Model.methods and is indexed by method id. It has to
    // grow with each new method, or CheckOverrides would read the wrong entry or run past the end.
    m_DeclaredOverride.push_back(0);
    return id;
}

// Fills the flags and constraint types of parameters that are already in 'out'. Entries before
// firstOwn cannot be matched, so a declaration can constrain just its own parameters; AddMethod
// passes 0. A bad constraint is reported and skipped, and the remaining ones are still processed.
void DeclarationAnalyzer::GenericParameters(std::vector<ModelGenericParameter>& out,
                                            const std::vector<ConstraintSyntax>& constraints,
                                            const Context& context, size_t firstOwn)
{
    for (const ConstraintSyntax& c : constraints)
    {
        int32_t index = -1;
        for (size_t i = firstOwn; i < out.size(); ++i)
            if (out[i].name == c.parameter)
                index = static_cast<int32_t>(i);
        if (index < 0)
        {
            Error(c.position, "'" + c.parameter + "' is not a generic parameter of this declaration");
            continue;
        }
        ModelGenericParameter& p = out[index];
        if (c.classConstraint)
            p.flags |= kGenericParameterReferenceType;
        // 'struct' sets the default constructor flag as well, since a value type can always be
        // created without arguments. So 'where T : struct' gives both flags without 'new()' being
        // written.
        if (c.structConstraint)
            p.flags |= kGenericParameterValueType | kGenericParameterDefaultConstructor;
        if (c.newConstraint)
            p.flags |= kGenericParameterDefaultConstructor;
        if (c.classConstraint && c.structConstraint)
            Error(c.position, "a generic parameter cannot be constrained to both 'class' and 'struct'");
        for (const TypeSyntax& t : c.types)
        {
            // For a method, the context points at the very vector being filled, which is why a
            // constraint can mention the parameters themselves, as in 'where T : IComparable<T>'.
            // The names must therefore all be in 'out' before this function is called.
            const TypeRefId r = ResolveType(t, context);
            if (r < 0)
                continue;
            const int32_t def = m_Model.DefinitionOf(r);
            const ModelTypeRef& ref = m_Model.Ref(r);
            const bool parameter = ref.kind == TypeRefKind::kGenericParameter ||
                                   ref.kind == TypeRefKind::kMethodGenericParameter;
            // The order of the tests matters: def is negative for a type without a definition, so
            // it is checked before it is used as an index. Generic parameters are let through
            // first and never reach that index.
            if (!parameter && (def < 0 || (m_Model.types[def].attributes & kTypeAttributeSealed) ||
                               m_Model.types[def].kind == TypeKind::kDelegate))
            {
                Error(t.position, Name(r) + " cannot be a constraint: only interfaces, unsealed classes and "
                                            "generic parameters can");
                continue;
            }
            p.constraints.push_back(r);
        }
    }
}

// Turns the syntax of one type into model members. Each Add function appends to the model, records
// the ids in the owner and leaves work that needs the finished model in side tables: constant
// expressions, default values, attribute sites and explicit implementations. The override and
// interface checks further down read what is stored here, so they have to run after the members of
// the types they look at, bases and interfaces included, have been added.
void DeclarationAnalyzer::AnalyzeMembers(int32_t type)
{
    const TypeDeclarationSyntax& syntax = *m_TypeSyntax[type];
    const Context context = TypeContext(type);
    const TypeKind kind = m_Model.types[type].kind;
    if (kind == TypeKind::kDelegate)
        return AddDelegateMembers(type, syntax, context);
    if (kind == TypeKind::kEnum)
    {
        // value__ comes first, as the builder adds it.
        int32_t index = 0;
        // The index is the position among the members as written, starting at 0. AddEnumMember
        // stores it next to the value expression, which is null when the member has none.
        for (const MemberSyntax& m : syntax.members)
            AddEnumMember(type, m, index++);
        return;
    }
    for (const MemberSyntax& m : syntax.members)
    {
        // Const members pass because a const is static without saying so, and nested types pass
        // because 'static' on a type means something else. A rejected member is not added at all,
        // so it causes no further messages from the checks.
        if (m_Model.types[type].isStatic && m.kind != MemberSyntax::Kind::kType &&
            !(m.modifiers & (kModifierStatic | kModifierConst)))
        {
            Error(m.position, "static class " + TypeName(type) + " can only have static members");
            continue;
        }
        switch (m.kind)
        {
        case MemberSyntax::Kind::kField:
            AddField(type, m, context);
            break;
        case MemberSyntax::Kind::kMethod:
            AddMethod(type, m, context);
            break;
        case MemberSyntax::Kind::kConstructor:
            AddConstructor(type, m, context);
            break;
        case MemberSyntax::Kind::kFinalizer:
            AddFinalizer(type, m, context);
            break;
        case MemberSyntax::Kind::kProperty:
        case MemberSyntax::Kind::kIndexer:
            AddProperty(type, m, context);
            break;
        case MemberSyntax::Kind::kEvent:
            AddEvent(type, m, context);
            break;
        case MemberSyntax::Kind::kEnumMember:
        // A nested type is an entry of its own in m_Model.types, listed in nestedTypes of its
        // owner, so there is nothing to add as a member.
        case MemberSyntax::Kind::kType:
            break;
        }
    }
    // Structs, interfaces and static classes get no implicit constructor. The search looks for
    // kConstructor and not kClassConstructor, so a class that declares just a static constructor
    // still receives an implicit '.ctor'. It has to come after the member loop, when the declared
    // constructors are in the model.
    if (kind == TypeKind::kClass && !m_Model.types[type].isStatic)
    {
        bool hasConstructor = false;
        for (int32_t m : m_Model.types[type].methods)
            hasConstructor |= m_Model.methods[m].kind == MethodKind::kConstructor;
        if (!hasConstructor)
            AddImplicitConstructor(type);
    }
}

// Most errors here are reported without giving up: the field is still added, so that later lookups
// and the duplicate check can find its name. The exception is a field in an interface, which is
// dropped.
void DeclarationAnalyzer::AddField(int32_t type, const MemberSyntax& m, const Context& context)
{
    const ModelType& owner = m_Model.types[type];
    if (owner.kind == TypeKind::kInterface)
    {
        Error(m.position, "interfaces cannot declare fields");
        return;
    }
    CheckModifiers(m.modifiers,
                   kAccessModifiers | kModifierStatic | kModifierReadonly | kModifierConst |
                       kModifierVolatile | kModifierNew | kModifierUnsafe,
                   m.modifiersPosition, "a field");
    ModelField f;
    f.position = m.position;
    f.name = m.name;
    f.owner = type;
    f.type = ResolveType(m.type, context);
    if (f.type >= 0 && m_Model.Ref(f.type).kind == TypeRefKind::kPrimitive &&
        m_Model.Ref(f.type).primitive == kQorvTypeVoid)
    {
        Error(m.type.position, "a field cannot be void");
        // From here on the type counts as unresolved. Later steps such as CheckStructCycles skip
        // fields with a negative type, which avoids follow-up errors about the same field.
        f.type = -1;
    }
    const uint32_t access = m.modifiers & kAccessModifiers;
    // An access combination not listed, or none at all, ends as private.
    uint16_t attributes = access == kModifierPublic      ? uint16_t{kFieldAttributePublic}
                          : access == kModifierProtected ? kFieldAccessFamily
                          : access == kModifierInternal  ? kFieldAccessAssembly
                          : access == (kModifierProtected | kModifierInternal)
                              ? kFieldAccessFamOrAssem
                              : uint16_t{kFieldAttributePrivate};
    if (m.modifiers & kModifierStatic)
        attributes |= kFieldAttributeStatic;
    if (m.modifiers & kModifierReadonly)
        attributes |= kFieldAttributeInitOnly;
    const ExpressionSyntax* value = nullptr;
    if (m.modifiers & kModifierConst)
    {
        if (m.modifiers & (kModifierStatic | kModifierReadonly | kModifierVolatile))
            Error(m.modifiersPosition, "a const field is static and read-only already");
        // A const is stored as a static literal: its value is part of the metadata and it takes no
        // room in an instance. CheckStructCycles relies on the static bit to pass over it.
        attributes |= kFieldAttributeStatic | kFieldAttributeLiteral;
        if (!m.value)
            Error(m.position, "const field '" + m.name + "' needs a value");
        else
            value = &*m.value;
    }
    else if (m.value)
        Error(m.value->position,
              "only const fields have a value here; set '" + m.name + "' in a constructor");
    f.attributes = attributes;
    const int32_t id = static_cast<int32_t>(m_Model.fields.size());
    m_Model.fields.push_back(std::move(f));
    m_Model.types[type].fields.push_back(id);
    // The two side tables are indexed by field id. Resizing to the full field count, rather than
    // pushing one entry, also gives fields added by other means the defaults: no expression, and
    // -1 for "not an enum member".
    m_FieldExpression.resize(m_Model.fields.size(), nullptr);
    m_FieldEnumIndex.resize(m_Model.fields.size(), -1);
    // This points into the syntax tree, so the tree has to stay alive and unmoved until the
    // expression has been evaluated. It stays null for a const whose value is missing, which was
    // reported above.
    m_FieldExpression[id] = value;
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        site.context = context;
        site.target = "field";
        site.field = id;
        m_AttributeSites.push_back(site);
    }
}

// An enum member becomes a public static literal field whose type is the enum itself, not its
// underlying integer type. The index and the expression are stored together so that a member
// without a value can be told from an ordinary field: the first has an index of 0 or more, the
// second -1.
void DeclarationAnalyzer::AddEnumMember(int32_t type, const MemberSyntax& m, int32_t index)
{
    ModelField f;
    f.position = m.position;
    f.name = m.name;
    f.owner = type;
    f.type = m_Model.Definition(type);
    f.attributes = kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral;
    const int32_t id = static_cast<int32_t>(m_Model.fields.size());
    m_Model.fields.push_back(std::move(f));
    m_Model.types[type].fields.push_back(id);
    m_FieldExpression.resize(m_Model.fields.size(), nullptr);
    m_FieldEnumIndex.resize(m_Model.fields.size(), -1);
    m_FieldExpression[id] = m.value ? &*m.value : nullptr;
    m_FieldEnumIndex[id] = index;
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        site.context = TypeContext(type);
        site.target = "field";
        site.field = id;
        m_AttributeSites.push_back(site);
    }
}

// Appends the parameters to a method that is already in the model. The result is false when a type
// is unresolved or void; errors about names, modes or default values are reported but do not
// change it. Parameters are appended even when they have errors, so the count and the positions
// still match the syntax.
bool DeclarationAnalyzer::Parameters(ModelMethod& method, const std::vector<ParameterSyntax>& syntax,
                                     const Context& context)
{
    bool ok = true;
    bool defaults = false;
    // The id is worked out from the address: the element at index 7 gives 7. So 'method' must be a
    // reference into m_Model.methods, never a local, and no method may be added while this
    // function runs.
    const int32_t id = static_cast<int32_t>(&method - m_Model.methods.data());
    for (size_t i = 0; i < syntax.size(); ++i)
    {
        const ParameterSyntax& p = syntax[i];
        ModelParameter out;
        out.position = p.position;
        out.name = p.name;
        for (size_t j = 0; j < i; ++j)
            if (syntax[j].name == p.name)
                Error(p.position, "parameter '" + p.name + "' is declared twice");
        TypeRefId type = ResolveType(p.type, context);
        ok &= type >= 0;
        // Void must be tested before the by-reference wrapping below; 'ref void' would otherwise
        // be a by-reference type and pass this check.
        if (type >= 0 && m_Model.Ref(type).kind == TypeRefKind::kPrimitive &&
            m_Model.Ref(type).primitive == kQorvTypeVoid)
        {
            Error(p.type.position, "a parameter cannot be void");
            type = -1;
            ok = false;
        }
        using Mode = ParameterSyntax::Mode;
        // ref, out and in all become the same by-reference type and differ only in the attributes
        // set below. Signatures compare types alone, so F(ref int) and F(out int) count as the
        // same signature.
        if (type >= 0 && (p.mode == Mode::kRef || p.mode == Mode::kOut || p.mode == Mode::kIn))
            type = m_Model.Wrap(TypeRefKind::kByRef, type);
        if (p.mode == Mode::kOut)
            out.attributes |= kParamAttributeOut;
        if (p.mode == Mode::kIn)
            out.attributes |= kParamAttributeIn;
        if (p.mode == Mode::kParams)
        {
            out.isParams = true;
            if (i + 1 != syntax.size())
                Error(p.position, "a 'params' parameter must be the last one");
            if (type >= 0 && m_Model.Ref(type).kind != TypeRefKind::kSzArray)
                Error(p.type.position, "a 'params' parameter must be a one-dimensional array");
            if (p.defaultValue)
                Error(p.defaultValue->position, "a 'params' parameter has no default value");
        }
        // Once a parameter has a default, those after it need one too, apart from a 'params'
        // array. F(int a, int b = 1, int c) is an error at c, while F(int a, int b = 1, params
        // int[] rest) is accepted.
        if (p.defaultValue && p.mode != Mode::kParams)
        {
            if (p.mode != Mode::kValue)
                Error(p.defaultValue->position, "a ref, out or in parameter has no default value");
            else
            {
                defaults = true;
                out.attributes |= kParamAttributeOptional;
                // The expression is not evaluated here. The method id and parameter index say
                // where its value belongs, and the pointer refers to the syntax, which must
                // outlive the entry.
                m_PendingDefaults.push_back({id, static_cast<int32_t>(i), &*p.defaultValue});
            }
        }
        else if (defaults && p.mode != Mode::kParams)
            Error(p.position, "parameter '" + p.name + "' needs a default value, as the ones before it have");
        out.type = type;
        method.parameters.push_back(std::move(out));
        if (!p.attributes.empty())
        {
            AttributeSite site;
            site.syntax = &p.attributes;
            site.context = context;
            // For a method, methodGenerics points at a local vector of AddMethod. The site is kept
            // after AddMethod has returned, so the pointer has to be cleared or it would dangle.
            site.context.methodGenerics = nullptr;
            site.target = "parameter";
            site.method = id;
            site.parameter = static_cast<int32_t>(i);
            m_AttributeSites.push_back(site);
        }
    }
    return ok;
}

// Adds one method and returns its id. AddProperty and AddEvent also come through here with a
// syntax node they build themselves, so accessors get the same modifier checks and flags as
// ordinary methods. Modifier errors do not stop the work; the method is added with whatever flags
// its modifiers give.
int32_t DeclarationAnalyzer::AddMethod(int32_t type, const MemberSyntax& m, const Context& typeContext)
{
    const ModelType& owner = m_Model.types[type];
    const bool isInterface = owner.kind == TypeKind::kInterface;
    uint32_t allowed = kModifierNew | kModifierUnsafe;
    if (!isInterface)
        allowed |= kAccessModifiers | kModifierStatic | kModifierVirtual | kModifierOverride |
                   kModifierAbstract | kModifierSealed | kModifierExtern;
    // An explicit implementation takes no access or virtual modifiers because
    // ResolveExplicitImplementations replaces those flags with a fixed set.
    if (m.explicitInterface)
        allowed = kModifierUnsafe | kModifierExtern;
    CheckModifiers(m.modifiers, allowed, m.modifiersPosition,
                   isInterface ? "an interface method" : "a method");
    const uint32_t mod = m.modifiers;
    // Reports one error for each conflicting pair, so a single method can get several: 'static
    // virtual abstract' is reported for static with virtual, static with abstract, and virtual
    // with abstract.
    auto conflict = [&](uint32_t a, uint32_t b)
    {
        if ((mod & a) && (mod & b))
            Error(m.modifiersPosition,
                  std::string("a method cannot be both ") + ModifierName(a) + " and " + ModifierName(b));
    };
    conflict(kModifierStatic, kModifierVirtual);
    conflict(kModifierStatic, kModifierOverride);
    conflict(kModifierStatic, kModifierAbstract);
    conflict(kModifierVirtual, kModifierOverride);
    conflict(kModifierVirtual, kModifierAbstract);
    conflict(kModifierAbstract, kModifierExtern);
    conflict(kModifierAbstract, kModifierSealed);
    conflict(kModifierNew, kModifierOverride);
    if ((mod & kModifierSealed) && !(mod & kModifierOverride))
        Error(m.modifiersPosition, "only an override can be sealed");
    if ((mod & (kModifierVirtual | kModifierAbstract | kModifierOverride)) &&
        (mod & kAccessModifiers) == kModifierPrivate)
        Error(m.modifiersPosition, "a virtual, abstract or override method cannot be private");
    if ((mod & kModifierAbstract) && !(owner.attributes & kTypeAttributeAbstract))
        Error(m.modifiersPosition,
              "abstract method '" + m.name + "' in " + TypeName(type) + ", which is not abstract");
    if ((mod & (kModifierVirtual | kModifierAbstract)) && owner.kind == TypeKind::kStruct)
        Error(m.modifiersPosition, "a struct cannot declare virtual or abstract methods");

    const int32_t id = NewMethod(type, m.position, m.name, MethodKind::kMethod);
    // The list is complete before constraints, return type and parameters are resolved, as any of
    // them may name any of these parameters. It stays a local because the context needs an address
    // that does not move while the model is being changed.
    std::vector<ModelGenericParameter> generics;
    for (const GenericParameterSyntax& g : m.genericParameters)
    {
        for (const ModelGenericParameter& other : generics)
            if (other.name == g.name)
                Error(g.position, "generic parameter '" + g.name + "' is declared twice");
        generics.push_back({g.position, g.name, 0, {}});
    }
    Context context = typeContext;
    context.methodGenerics = &generics;
    GenericParameters(generics, m.constraints, context, 0);
    ModelMethod method;
    method.returnType = ResolveType(m.type, context);
    // Parameters() needs the method's address in the model for its pending defaults.
    m_Model.methods[id].genericParameters = generics;
    Parameters(m_Model.methods[id], m.parameters, context);
    // Fetched by id once the resolving is done, and used for the rest of the function, in which no
    // further method is added.
    ModelMethod& out = m_Model.methods[id];
    if (method.returnType >= 0)
        out.returnType = method.returnType;
    uint16_t flags = MethodAccess(mod, type) | kMethodAttributeHideBySig;
    // Replaces the flags rather than adding to them: an interface method is public, abstract and
    // virtual in a slot of its own whatever was written.
    if (isInterface)
        flags = kMethodAttributePublic | kMethodAttributeHideBySig | kMethodAttributeVirtual |
                kMethodAttributeAbstract | kMethodAttributeNewSlot;
    if (mod & kModifierStatic)
        flags |= kMethodAttributeStatic;
    // 'abstract override' reuses the slot of the base method, so it gets no NewSlot. 'protected
    // abstract override' ends as family, HideBySig, abstract and virtual; plain 'protected
    // abstract' has NewSlot on top of that.
    if (mod & kModifierAbstract)
        flags |= kMethodAttributeAbstract | kMethodAttributeVirtual |
                 ((mod & kModifierOverride) ? 0 : kMethodAttributeNewSlot);
    if (mod & kModifierVirtual)
        flags |= kMethodAttributeVirtual | kMethodAttributeNewSlot;
    // Without NewSlot the runtime matches the method to the virtual slot of a base by name and
    // signature. CheckOverrides makes sure there is such a base method.
    if (mod & kModifierOverride)
        flags |= kMethodAttributeVirtual;
    if (mod & kModifierSealed)
        flags |= kMethodAttributeFinal;
    out.flags = flags;
    if (mod & kModifierExtern)
        out.implFlags |= kMethodImplInternalCall;
    m_DeclaredOverride[id] = (mod & kModifierOverride) ? 1 : 0;
    // Keeps the address of the syntax node, so that node must outlive this call. The nodes
    // AddProperty builds are locals, which is why they carry no explicit interface and AddProperty
    // registers the syntax of the property itself.
    if (m.explicitInterface)
        m_ExplicitImplementations[type].push_back({&m, id});
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        // Uses typeContext and not the local context, which points at the generics vector that
        // dies with this function.
        site.context = typeContext;
        site.target = "method";
        site.method = id;
        m_AttributeSites.push_back(site);
    }
    return id;
}

// Handles both kinds: with 'static' it makes a private static '.cctor' without parameters,
// otherwise a '.ctor' with the declared access. The kind matters later, since AnalyzeMembers
// counts only the instance kind when it decides on an implicit constructor.
void DeclarationAnalyzer::AddConstructor(int32_t type, const MemberSyntax& m, const Context& context)
{
    const ModelType& owner = m_Model.types[type];
    if (owner.kind == TypeKind::kInterface)
    {
        Error(m.position, "interfaces cannot declare constructors");
        return;
    }
    const bool isStatic = m.modifiers & kModifierStatic;
    CheckModifiers(m.modifiers,
                   (isStatic ? 0 : kAccessModifiers) | kModifierStatic | kModifierExtern | kModifierUnsafe,
                   m.modifiersPosition, isStatic ? "a class constructor" : "a constructor");
    if (isStatic && !m.parameters.empty())
        Error(m.position, "a class constructor has no parameters");
    const int32_t id = NewMethod(type, m.position, isStatic ? ".cctor" : ".ctor",
                                 isStatic ? MethodKind::kClassConstructor : MethodKind::kConstructor);
    Parameters(m_Model.methods[id], m.parameters, context);
    ModelMethod& out = m_Model.methods[id];
    out.flags = isStatic ? (kMethodAttributePrivate | kMethodAttributeStatic | kCtorFlags)
                         : (MethodAccess(m.modifiers, type) | kCtorFlags);
    if (m.modifiers & kModifierExtern)
        out.implFlags |= kMethodImplInternalCall;
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        site.context = context;
        site.target = "method";
        site.method = id;
        m_AttributeSites.push_back(site);
    }
}

// The constructor is family (0x0004) for an abstract class, which only derived classes can
// construct, and public otherwise. The implicitConstructor mark tells it from one that was
// written, as it has no syntax behind it.
void DeclarationAnalyzer::AddImplicitConstructor(int32_t type)
{
    const ModelType& owner = m_Model.types[type];
    const int32_t id = NewMethod(type, owner.position, ".ctor", MethodKind::kConstructor);
    ModelMethod& out = m_Model.methods[id];
    out.flags = ((owner.attributes & kTypeAttributeAbstract) ? 0x0004 : kMethodAttributePublic) | kCtorFlags;
    out.implicitConstructor = true;
}

// '~C()' becomes a protected virtual method named Finalize. A wrong name after the tilde is
// reported, but the method is still added under the fixed name Finalize.
void DeclarationAnalyzer::AddFinalizer(int32_t type, const MemberSyntax& m, const Context& context)
{
    ModelType& owner = m_Model.types[type];
    if (owner.kind != TypeKind::kClass)
    {
        Error(m.position, "only classes have finalizers");
        return;
    }
    if (m.name != owner.name)
        Error(m.position, "a finalizer is named after its class: '~" + owner.name + "()'");
    CheckModifiers(m.modifiers, kModifierExtern | kModifierUnsafe, m.modifiersPosition, "a finalizer");
    owner.hasFinalizer = true;
    const int32_t id = NewMethod(type, m.position, "Finalize", MethodKind::kFinalizer);
    // No NewSlot, so the method takes over the Finalize slot of the base instead of hiding it; the
    // runtime would not call one that sits in a new slot.
    m_Model.methods[id].flags = 0x0004 | kMethodAttributeHideBySig | kMethodAttributeVirtual;
    m_DeclaredOverride[id] = 1; // replaces System.Object.Finalize
    (void)context;
}

// A property is stored as one ModelProperty plus one or two methods made through AddMethod. With
// the name Item, a parameter 'string key' and the type int, the methods are get_Item(string key)
// returning int and set_Item(string key, int value) returning void. Each method points back
// through its property index, and the property holds both method ids.
void DeclarationAnalyzer::AddProperty(int32_t type, const MemberSyntax& m, const Context& context)
{
    const ModelType& owner = m_Model.types[type];
    ModelProperty p;
    p.position = m.position;
    p.name = m.name;
    p.owner = type;
    p.type = ResolveType(m.type, context);
    if (m.accessors.empty())
        Error(m.position, "property '" + m.name + "' needs a 'get' or a 'set' accessor");
    // The id is taken before the property is pushed, because the accessors need it first. This
    // holds as long as nothing in the loop adds another property.
    const int32_t propertyId = static_cast<int32_t>(m_Model.properties.size());
    for (const AccessorSyntax& a : m.accessors)
    {
        const bool getter = a.kind == AccessorSyntax::Kind::kGet;
        if ((getter && p.getter >= 0) || (!getter && p.setter >= 0))
        {
            Error(a.position, std::string("a second '") + (getter ? "get" : "set") + "' accessor");
            continue;
        }
        // An accessor is a method with the property's modifiers, under a special name.
        MemberSyntax method;
        method.kind = MemberSyntax::Kind::kMethod;
        method.position = a.position;
        method.modifiers = m.modifiers;
        method.modifiersPosition = m.modifiersPosition;
        if (a.modifiers & kAccessModifiers)
        {
            if (owner.kind == TypeKind::kInterface || m.explicitInterface)
                Error(a.position, "this accessor cannot have an access modifier");
            // The access of the accessor replaces that of the property and leaves its other
            // modifiers alone. 'public virtual int X { get; protected set; }' gives a public
            // virtual get_X and a protected virtual set_X.
            method.modifiers = (method.modifiers & ~kAccessModifiers) | (a.modifiers & kAccessModifiers);
        }
        if (a.modifiers & ~kAccessModifiers)
            Error(a.position, "an accessor takes only an access modifier");
        method.name = (getter ? "get_" : "set_") + m.name;
        method.type = m.type;
        method.parameters.reserve(m.parameters.size() + 1);
        for (const ParameterSyntax& ps : m.parameters)
        {
            // Default values and attributes are left out of the copy on purpose. Parameters()
            // keeps pointers to both, and they would point into 'method', which is gone after this
            // turn of the loop.
            ParameterSyntax copy;
            copy.position = ps.position;
            copy.mode = ps.mode;
            copy.type = ps.type;
            copy.name = ps.name;
            method.parameters.push_back(std::move(copy));
        }
        if (!getter)
        {
            // A setter returns void and takes the new value as its last parameter, after those of
            // an indexer.
            method.type = TypeSyntax{};
            method.type.keyword = true;
            method.type.position = a.position;
            method.type.segments.push_back({"void", {}, a.position});
            ParameterSyntax value;
            value.position = a.position;
            value.type = m.type;
            value.name = "value";
            method.parameters.push_back(std::move(value));
        }
        // The explicit interface and attributes stay with the property's syntax.
        const int32_t id = AddMethod(type, method, context);
        ModelMethod& mm = m_Model.methods[id];
        // Added after the call because AddMethod assigns the flags and would overwrite an earlier
        // change. The kind is changed from kMethod here for the same reason.
        mm.flags |= kMethodAttributeSpecialName;
        mm.kind = getter ? MethodKind::kGetter : MethodKind::kSetter;
        // A property index of 0 or more also tells CheckDuplicateMembers not to hold the
        // accessor's name against the other members.
        mm.property = propertyId;
        // Registers the syntax of the property, which has the explicit interface, with the id of
        // the accessor. A property with both accessors thus has two entries, and each is matched
        // against the interface on its own.
        if (m.explicitInterface)
            m_ExplicitImplementations[type].push_back({&m, id});
        if (!a.attributes.empty())
        {
            AttributeSite site;
            site.syntax = &a.attributes;
            site.context = context;
            site.target = "method";
            site.method = id;
            m_AttributeSites.push_back(site);
        }
        (getter ? p.getter : p.setter) = id;
    }
    m_Model.properties.push_back(std::move(p));
    m_Model.types[type].properties.push_back(propertyId);
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        site.context = context;
        site.target = "property";
        site.property = propertyId;
        m_AttributeSites.push_back(site);
    }
}

// An event always gets two methods, add_ and remove_ plus its name, each taking one 'value' of the
// event's type. Both are made even if an accessor is missing, after the error for it, so adder and
// remover are always valid method ids.
void DeclarationAnalyzer::AddEvent(int32_t type, const MemberSyntax& m, const Context& context)
{
    ModelEvent e;
    e.position = m.position;
    e.name = m.name;
    e.owner = type;
    e.type = ResolveType(m.type, context);
    if (e.type >= 0)
    {
        const int32_t def = m_Model.DefinitionOf(e.type);
        // def is tested before it is used as an index. The two base classes System.Delegate and
        // System.MulticastDelegate are accepted by name, next to types declared as delegates.
        const bool isDelegate = def >= 0 && (m_Model.types[def].kind == TypeKind::kDelegate ||
                                             m_Model.TypeFullName(def) == "System.Delegate" ||
                                             m_Model.TypeFullName(def) == "System.MulticastDelegate");
        if (!isDelegate)
            Error(m.type.position,
                  "the type of event '" + m.name + "' must be a delegate, not " + Name(e.type));
    }
    // With no accessor list both start as true, which is the short form 'event D E;'. With a list
    // each has to be found in it.
    bool add = m.accessors.empty(), remove = m.accessors.empty();
    for (const AccessorSyntax& a : m.accessors)
        (a.kind == AccessorSyntax::Kind::kAdd ? add : remove) = true;
    if (!add || !remove)
        Error(m.position, "event '" + m.name + "' needs both 'add' and 'remove'");
    const int32_t eventId = static_cast<int32_t>(m_Model.events.size());
    for (int pass = 0; pass < 2; ++pass)
    {
        MemberSyntax method;
        method.kind = MemberSyntax::Kind::kMethod;
        method.position = m.position;
        method.modifiers = m.modifiers;
        method.modifiersPosition = m.modifiersPosition;
        method.name = (pass == 0 ? "add_" : "remove_") + m.name;
        method.type.keyword = true;
        method.type.position = m.position;
        method.type.segments.push_back({"void", {}, m.position});
        ParameterSyntax value;
        value.position = m.position;
        value.type = m.type;
        value.name = "value";
        method.parameters.push_back(std::move(value));
        const int32_t id = AddMethod(type, method, context);
        ModelMethod& mm = m_Model.methods[id];
        mm.flags |= kMethodAttributeSpecialName;
        mm.kind = pass == 0 ? MethodKind::kAdder : MethodKind::kRemover;
        mm.event = eventId;
        (pass == 0 ? e.adder : e.remover) = id;
    }
    m_Model.events.push_back(std::move(e));
    m_Model.types[type].events.push_back(eventId);
    if (!m.attributes.empty())
    {
        AttributeSite site;
        site.syntax = &m.attributes;
        site.context = context;
        site.target = "event";
        site.event = eventId;
        m_AttributeSites.push_back(site);
    }
}

// Gives a delegate its constructor and Invoke, and the asynchronous pair if its types exist. All
// of them are marked as implemented by the runtime, so they have no body. For 'delegate int
// D(string s, ref int n)' the pair is BeginInvoke(string s, ref int n, callback, object) returning
// IAsyncResult, and EndInvoke(ref int n, result) returning int.
void DeclarationAnalyzer::AddDelegateMembers(int32_t type, const TypeDeclarationSyntax& syntax,
                                             const Context& context)
{
    const int32_t ctor = NewMethod(type, syntax.position, ".ctor", MethodKind::kDelegateConstructor);
    {
        ModelMethod& m = m_Model.methods[ctor];
        m.flags = kMethodAttributePublic | kCtorFlags;
        m.implFlags = kMethodImplRuntime;
        m.parameters.push_back(
            {syntax.position, "object", m_Model.Primitive(kQorvTypeObject), 0, false, {}, {}});
        m.parameters.push_back({syntax.position, "method", m_Model.Primitive(kQorvTypeI), 0, false, {}, {}});
    }
    const int32_t invoke = NewMethod(type, syntax.position, "Invoke", MethodKind::kDelegateInvoke);
    const TypeRefId returnType = ResolveType(syntax.returnType, context);
    Parameters(m_Model.methods[invoke], syntax.parameters, context);
    // Taken again after ResolveType and Parameters; if the return type did not resolve, the void
    // set by NewMethod stays.
    ModelMethod& m = m_Model.methods[invoke];
    if (returnType >= 0)
        m.returnType = returnType;
    constexpr uint16_t kFlags = kMethodAttributePublic | kMethodAttributeHideBySig | kMethodAttributeVirtual |
                                kMethodAttributeNewSlot;
    m.flags = kFlags;
    m.implFlags = kMethodImplRuntime;

    // The asynchronous pair: BeginInvoke(Invoke's parameters, callback, state) and
    // EndInvoke(Invoke's ref and out parameters, result), when the core library has their types.
    const int32_t callback = m_Model.FindType("System.AsyncCallback");
    const int32_t asyncResult = m_Model.FindType("System.IAsyncResult");
    if (callback < 0 || asyncResult < 0)
        return;
    const int32_t begin = NewMethod(type, syntax.position, "BeginInvoke", MethodKind::kDelegateBeginInvoke);
    const int32_t end = NewMethod(type, syntax.position, "EndInvoke", MethodKind::kDelegateEndInvoke);
    // The three references are taken only after both NewMethod calls, since either call may move
    // the methods. The reference m to Invoke from above is no longer used from this point.
    ModelMethod& beginMethod = m_Model.methods[begin];
    ModelMethod& endMethod = m_Model.methods[end];
    const ModelMethod& invokeMethod = m_Model.methods[invoke];
    beginMethod.parameters = invokeMethod.parameters;
    for (ModelParameter& p : beginMethod.parameters)
    {
        // The copies lose defaults, attributes and the optional bit. The pending default values
        // are recorded for the id of Invoke alone, so an optional bit left here would promise a
        // value that is never filled in.
        p.defaultValue.reset();
        p.customAttributes.clear();
        p.attributes &= static_cast<uint16_t>(~kParamAttributeOptional);
        // Only by-reference parameters can carry results back, so EndInvoke repeats just these.
        // They are copied after the clean-up above, so they come without defaults too.
        if (p.type >= 0 && m_Model.Ref(p.type).kind == TypeRefKind::kByRef)
        {
            endMethod.parameters.push_back(p);
        }
    }
    beginMethod.parameters.push_back(
        {syntax.position, "callback", m_Model.Definition(callback), 0, false, {}, {}});
    beginMethod.parameters.push_back(
        {syntax.position, "object", m_Model.Primitive(kQorvTypeObject), 0, false, {}, {}});
    beginMethod.returnType = m_Model.Definition(asyncResult);
    endMethod.parameters.push_back(
        {syntax.position, "result", m_Model.Definition(asyncResult), 0, false, {}, {}});
    endMethod.returnType = invokeMethod.returnType;
    beginMethod.flags = endMethod.flags = kFlags;
    beginMethod.implFlags = endMethod.implFlags = kMethodImplRuntime;
}

// ---------------------------------------------------------------------------------------------
// Checks

bool DeclarationAnalyzer::SameSignature(int32_t a, const std::vector<TypeRefId>* aArguments, int32_t b,
                                        const std::vector<TypeRefId>* bArguments, bool compareReturn)
{
    // The cheap comparisons of name and counts come first. Types are then compared by id after the
    // given type arguments are put in place, which works because equal types share an id. With
    // B<T>.F(T) and the arguments [int], the parameter becomes int and matches F(int). A null
    // argument list leaves a signature in terms of its own type parameters.
    const ModelMethod& ma = m_Model.methods[a];
    const ModelMethod& mb = m_Model.methods[b];
    if (ma.name != mb.name || ma.parameters.size() != mb.parameters.size() ||
        ma.genericParameters.size() != mb.genericParameters.size())
        return false;
    auto same = [&](TypeRefId x, TypeRefId y)
    {
        // An unresolved type is never passed to Inflate; it equals only the same negative id.
        if (x < 0 || y < 0)
            return x == y;
        return m_Model.Inflate(x, aArguments, nullptr) == m_Model.Inflate(y, bArguments, nullptr);
    };
    if (compareReturn && !same(ma.returnType, mb.returnType))
        return false;
    for (size_t i = 0; i < ma.parameters.size(); ++i)
        if (!same(m_Model.methods[a].parameters[i].type, m_Model.methods[b].parameters[i].type))
            return false;
    return true;
}

// Nested types, fields, properties and events share one set of names, where each may appear once.
// Methods may be overloaded, so they are compared with each other by signature, and with the
// shared set by name.
void DeclarationAnalyzer::CheckDuplicateMembers(int32_t type)
{
    const ModelType& t = m_Model.types[type];
    std::map<std::string, SourcePosition> names;
    auto claim = [&](const std::string& name, const SourcePosition& at)
    {
        auto [it, inserted] = names.emplace(name, at);
        if (!inserted)
            Error(at, "duplicate member '" + name + "' in " + TypeName(type) + " (first at " +
                          Position(m_Diagnostics, it->second) + ")");
    };
    for (int32_t n : t.nestedTypes)
        claim(m_Model.types[n].metadataName, m_Model.types[n].position);
    for (int32_t f : t.fields)
        claim(m_Model.fields[f].name, m_Model.fields[f].position);
    for (int32_t p : t.properties)
        if (m_Model.properties[p].name != "Item")
            claim(m_Model.properties[p].name, m_Model.properties[p].position);
    for (int32_t e : t.events)
        claim(m_Model.events[e].name, m_Model.events[e].position);
    std::map<std::string, std::vector<int32_t>> methods;
    for (int32_t m : t.methods)
    {
        const ModelMethod& method = m_Model.methods[m];
        // The name is already in the map at this point, so claim() cannot insert it and only
        // reports the clash. Method names are never added to the map, or the second overload of a
        // method would be an error.
        if (names.count(method.name) && method.property < 0 && method.event < 0)
            claim(method.name, method.position);
        std::vector<int32_t>& same = methods[method.name];
        for (int32_t other : same)
            if (SameSignature(m, nullptr, other, nullptr, false))
            {
                Error(method.position, "duplicate member '" + m_Model.MethodDisplayName(m) + "' (first at " +
                                           Position(m_Diagnostics, m_Model.methods[other].position) + ")");
                // One error per method is enough; it is still added to the list so that later ones
                // are compared with it as well.
                break;
            }
        same.push_back(m);
    }
}

void DeclarationAnalyzer::CheckStructCycles()
{
    // A struct that holds itself by value, directly or through other structs, has no size.
    const size_t count = m_Model.types.size();
    // 0 is not visited, 1 is on the current path, 2 is finished. Meeting a 1 means the path has
    // come back to a struct it is still inside.
    std::vector<uint8_t> state(count, 0);
    // For struct A { B b; } and struct B { A a; }, the visit goes from A to B and finds A still in
    // state 1. It reports "struct A contains itself" at the field a, and both structs end in state
    // 2. When the outer loop reaches B it returns at once, so the cycle is reported a single time.
    auto visit = [&](auto&& self, int32_t t, const SourcePosition& at) -> bool
    {
        if (state[t] == 2)
            return true;
        if (state[t] == 1)
        {
            Error(at, "struct " + TypeName(t) + " contains itself");
            return false;
        }
        state[t] = 1;
        bool ok = true;
        for (int32_t f : m_Model.types[t].fields)
        {
            const ModelField& field = m_Model.fields[f];
            // Static fields are not part of an instance, so a struct may hold a static field of
            // its own type.
            if ((field.attributes & kFieldAttributeStatic) || field.type < 0)
                continue;
            const ModelTypeRef& r = m_Model.Ref(field.type);
            // Arrays, by-reference types and other constructed types are passed over, as they do
            // not store the struct inline; only a definition or a generic instance has a
            // definition to follow here.
            if (r.kind != TypeRefKind::kDefinition && r.kind != TypeRefKind::kGenericInstance)
                continue;
            if (m_Model.types[r.definition].kind == TypeKind::kStruct &&
                !self(self, r.definition, field.position))
            {
                ok = false;
                break;
            }
        }
        state[t] = 2;
        return ok;
    };
    for (size_t t = 0; t < count; ++t)
        if (m_Model.types[t].kind == TypeKind::kStruct && m_Model.types[t].builtin == kQorvTypeEnd)
            visit(visit, static_cast<int32_t>(t), m_Model.types[t].position);
}

// For each method marked override, walks up the bases and takes the first virtual one with the
// same name, parameters and return type. The result goes into baseMethod, which
// CollectOpenAbstractMethods reads, so this must have run for the types before that. As an
// override is itself virtual, baseMethod is the nearest one in the chain and not the original
// declaration.
void DeclarationAnalyzer::CheckOverrides(int32_t type)
{
    const TypeRefId self = m_Model.types[type].self;
    for (int32_t m : m_Model.types[type].methods)
    {
        if (!m_DeclaredOverride[m])
            continue;
        int32_t found = -1;
        bool nonVirtual = false;
        for (TypeRefId ancestor = m_Model.ParentOf(self); ancestor >= 0 && found < 0;
             ancestor = m_Model.ParentOf(ancestor))
        {
            const int32_t def = m_Model.DefinitionOf(ancestor);
            // The signature of the base is compared with the type arguments of this ancestor in
            // place. For class D : B<int>, where B<T> has 'virtual void F(T x)', the base
            // signature becomes F(int) and matches 'override void F(int x)'.
            const std::vector<TypeRefId>* argumentsPtr = m_Model.ArgumentsOf(ancestor);
            const std::vector<TypeRefId> arguments = argumentsPtr ? *argumentsPtr : std::vector<TypeRefId>();
            for (int32_t candidate : m_Model.types[def].methods)
            {
                const ModelMethod& c = m_Model.methods[candidate];
                if (c.IsStatic() ||
                    !SameSignature(m, nullptr, candidate, argumentsPtr ? &arguments : nullptr, true))
                    continue;
                if (!c.IsVirtual())
                {
                    // Remembered only to choose the better message; the search goes on, since a
                    // virtual match may still follow.
                    nonVirtual = true;
                    continue;
                }
                found = candidate;
                break;
            }
        }
        ModelMethod& method = m_Model.methods[m];
        if (found < 0)
        {
            if (method.kind == MethodKind::kFinalizer)
                continue; // a core library without System.Object.Finalize
            Error(method.position,
                  "'" + m_Model.MethodDisplayName(m) + "' is marked override, but " +
                      (nonVirtual ? "the base method is not virtual"
                                  : "no base class has a virtual method with this signature"));
            continue;
        }
        if (m_Model.methods[found].flags & kMethodAttributeFinal)
            Error(method.position, "'" + m_Model.MethodDisplayName(m) + "' cannot override the sealed '" +
                                       m_Model.MethodDisplayName(found) + "'");
        // Set even after the error about a sealed base, so that an abstract method further on is
        // not also reported as open.
        method.baseMethod = found;
    }
}

// Returns the interfaces a type lists and those they inherit, with type arguments put in place.
// Interfaces listed by a base class are not included. The type itself is not in the result, and a
// type without a definition gives an empty list.
std::vector<TypeRefId> DeclarationAnalyzer::AllInterfaces(TypeRefId type)
{
    std::vector<TypeRefId> out;
    std::vector<TypeRefId> pending;
    const int32_t def = m_Model.DefinitionOf(type);
    if (def < 0)
        return out;
    const std::vector<TypeRefId>* argumentsPtr = m_Model.ArgumentsOf(type);
    const std::vector<TypeRefId> arguments = argumentsPtr ? *argumentsPtr : std::vector<TypeRefId>();
    for (TypeRefId i : m_Model.types[def].interfaces)
        pending.push_back(argumentsPtr ? m_Model.Inflate(i, &arguments, nullptr) : i);
    // Breadth first, each interface once.
    std::set<TypeRefId> known;
    // Interfaces found on the way are appended to the same vector, so it serves as the queue. The
    // set ends ordinary repeats and cycles, but not generic growth: with I<T> : I<I<T>> every step
    // is a new type, and the limit of 10000 is what stops the loop.
    for (size_t next = 0; next < pending.size() && out.size() < 10000; ++next)
    {
        // A copy rather than a reference, because the push_back below may move the vector.
        const TypeRefId i = pending[next];
        if (!known.insert(i).second)
            continue;
        out.push_back(i);
        const int32_t idef = m_Model.DefinitionOf(i);
        const std::vector<TypeRefId>* iargsPtr = m_Model.ArgumentsOf(i);
        const std::vector<TypeRefId> iargs = iargsPtr ? *iargsPtr : std::vector<TypeRefId>();
        for (TypeRefId base : m_Model.types[idef].interfaces)
            pending.push_back(iargsPtr ? m_Model.Inflate(base, &iargs, nullptr) : base);
    }
    return out;
}

// Links each explicit implementation to the interface method it stands for, then gives it its
// final name and flags. Until then two implementations of M for different interfaces have the same
// name and signature, so CheckDuplicateMembers would take them for duplicates.
// CheckImplementations needs the 'implements' entries written here.
void DeclarationAnalyzer::ResolveExplicitImplementations(int32_t type)
{
    const Context context = TypeContext(type);
    std::vector<TypeRefId> interfaces;
    bool listed = false;
    for (const PendingMember& p : m_ExplicitImplementations[type])
    {
        // The list of interfaces is worked out at the first entry, so types without explicit
        // implementations do not pay for it.
        if (!listed)
        {
            interfaces = AllInterfaces(m_Model.types[type].self);
            listed = true;
        }
        const TypeRefId iface = ResolveType(*p.syntax->explicitInterface, context);
        if (iface < 0)
            continue;
        bool known = false;
        // Comparing ids also distinguishes instances: a type that lists I<int> cannot implement a
        // member of I<string> explicitly.
        for (TypeRefId i : interfaces)
            known |= i == iface;
        if (!known)
        {
            Error(p.syntax->explicitInterface->position,
                  TypeName(type) + " does not list interface " + Name(iface));
            continue;
        }
        const int32_t def = m_Model.DefinitionOf(iface);
        const std::vector<TypeRefId>* argumentsPtr = m_Model.ArgumentsOf(iface);
        const std::vector<TypeRefId> arguments = argumentsPtr ? *argumentsPtr : std::vector<TypeRefId>();
        int32_t target = -1;
        for (int32_t candidate : m_Model.types[def].methods)
            if (SameSignature(p.method, nullptr, candidate, argumentsPtr ? &arguments : nullptr, true))
                target = candidate;
        ModelMethod& m = m_Model.methods[p.method];
        if (target < 0)
        {
            Error(m.position,
                  Name(iface) + " has no member '" + m.name + "' with this signature to implement");
            continue;
        }
        const std::string prefix = m_Model.DisplayName(iface) + ".";
        // The rename has to wait until after the search, which compares plain names. For an
        // interface shown as N.I, get_Count becomes N.I.get_Count.
        m.name = prefix + m.name;
        // Only the special-name bit survives from AddMethod. The method becomes private, so it is
        // not reachable by its own name, and final and virtual in a new slot, so that it can fill
        // the interface slot without being overridden.
        m.flags = static_cast<uint16_t>((m.flags & kMethodAttributeSpecialName) | kMethodAttributePrivate |
                                        kMethodAttributeHideBySig | kMethodAttributeVirtual |
                                        kMethodAttributeFinal | kMethodAttributeNewSlot);
        m.implements.push_back({iface, target});
        // Getter and setter both lead to the same property. The getter turns Count into N.I.Count;
        // the setter then finds the prefix already there and leaves the name as it is.
        if (m.property >= 0 && m_Model.properties[m.property].name.rfind(prefix, 0) != 0)
            m_Model.properties[m.property].name = prefix + m_Model.properties[m.property].name;
    }
}

void DeclarationAnalyzer::CollectOpenAbstractMethods()
{
    // Depth first from the roots, with the abstract methods open at the current class in a set
    // ordered nearest base first. Entering a class closes the methods its own methods override
    // directly (an override further up a method's chain of bases was closed where the method in
    // between was declared), records what a concrete class leaves open, then opens its own
    // abstract methods; leaving it undoes both, so each class is entered once.
    const size_t count = m_Model.types.size();
    // One list for each type, filled only for concrete classes. CheckImplementations indexes it by
    // type id, so this function has to run first, and after CheckOverrides has set the baseMethod
    // links.
    m_OpenAbstractMethods.assign(count, {});
    std::vector<std::vector<int32_t>> children(count);
    std::vector<int32_t> roots;
    // Types in a cycle of parents are neither roots nor below one, so they are never entered, the
    // walk still ends, and their lists stay empty.
    for (size_t t = 0; t < count; ++t)
    {
        const int32_t parent = m_Model.DefinitionOf(m_Model.types[t].parent);
        (parent >= 0 ? children[static_cast<size_t>(parent)] : roots).push_back(static_cast<int32_t>(t));
    }
    using OpenKey = std::pair<int32_t, int32_t>; // (-depth of the declaring class, method)
    std::set<OpenKey> open;
    // Finds the key of a method from its id, for removing it from the set. A second value of -1
    // means the method has not been opened.
    std::vector<OpenKey> keyOf(m_Model.methods.size(), OpenKey{0, -1});
    struct Change
    {
        OpenKey key;
        bool opened;
    };
    // A log shared by the classes on the current path. Each frame remembers where its own part
    // begins, so leaving a class undoes exactly what entering it did.
    std::vector<Change> changes;
    struct Frame
    {
        int32_t type;
        size_t firstChange;
        size_t nextChild;
    };
    std::vector<Frame> stack;
    auto enter = [&](int32_t type)
    {
        const ModelType& t = m_Model.types[type];
        stack.push_back({type, changes.size(), 0});
        for (int32_t m : t.methods)
        {
            const int32_t base = m_Model.methods[m].baseMethod;
            // A close is logged only if the erase removed something. If an ancestor had already
            // closed the method, logging it here would make the undo open it again.
            if (base >= 0 && keyOf[static_cast<size_t>(base)].second >= 0 &&
                open.erase(keyOf[static_cast<size_t>(base)]) != 0)
                changes.push_back({keyOf[static_cast<size_t>(base)], false});
        }
        // Has to come between the closing and the opening. Say abstract A declares M and N, and C
        // : A overrides N: entering C closes N, and M alone is recorded for C.
        if (t.kind == TypeKind::kClass && !(t.attributes & kTypeAttributeAbstract))
            for (const OpenKey& key : open)
                m_OpenAbstractMethods[static_cast<size_t>(type)].push_back(key.second);
        // The stack already holds this class, so a root has depth 1. Negating the depth makes the
        // set list methods of the nearest base first: -3 sorts before -1.
        const int32_t depth = static_cast<int32_t>(stack.size());
        for (int32_t m : t.methods)
            if (m_Model.methods[m].IsAbstract())
            {
                const OpenKey key{-depth, m};
                keyOf[static_cast<size_t>(m)] = key;
                open.insert(key);
                changes.push_back({key, true});
            }
    };
    for (int32_t root : roots)
    {
        enter(root);
        while (!stack.empty())
        {
            Frame& frame = stack.back();
            const std::vector<int32_t>& below = children[static_cast<size_t>(frame.type)];
            if (frame.nextChild < below.size())
            {
                // nextChild is advanced before enter() pushes a frame. That push may move the
                // stack and leave 'frame' dangling, so the loop starts over and fetches it again.
                // Keeping the stack in a vector means a deep hierarchy does not use up the call
                // stack.
                enter(below[frame.nextChild++]);
                continue;
            }
            // Runs from the last change back to the first one of this class; if the class made no
            // changes, the body is not entered.
            for (size_t c = changes.size(); c-- > frame.firstChange;)
            {
                if (changes[c].opened)
                    open.erase(changes[c].key);
                else
                    open.insert(changes[c].key);
            }
            changes.resize(frame.firstChange);
            stack.pop_back();
        }
    }
}

// Checks that a class or struct provides what its bases and interfaces ask for. It relies on the
// results of CollectOpenAbstractMethods and ResolveExplicitImplementations. It also changes the
// model: a method that implements an interface member may be made virtual here, so flags are not
// final before this has run. An abstract class has to account for interface members too, though an
// abstract public method is enough.
void DeclarationAnalyzer::CheckImplementations(int32_t type)
{
    ModelType& t = m_Model.types[type];
    if (t.kind != TypeKind::kClass && t.kind != TypeKind::kStruct)
        return;
    const TypeRefId self = t.self;

    // Abstract methods of the bases that a concrete class leaves open.
    for (int32_t m : m_OpenAbstractMethods[type])
        Error(t.position, TypeName(type) + " does not implement the abstract method '" +
                              m_Model.MethodDisplayName(m) + "'");

    // Interface members.
    for (TypeRefId iface : AllInterfaces(self))
    {
        const int32_t def = m_Model.DefinitionOf(iface);
        const std::vector<TypeRefId>* iargsPtr = m_Model.ArgumentsOf(iface);
        const std::vector<TypeRefId> iargs = iargsPtr ? *iargsPtr : std::vector<TypeRefId>();
        for (int32_t im : m_Model.types[def].methods)
        {
            if (m_Model.methods[im].IsStatic())
                continue;
            bool done = false;
            // Explicit implementations come first and win over a public method with the same
            // signature. The interface id is compared along with the method, so implementing
            // I<int>.M does not cover I<string>.M.
            for (int32_t m : m_Model.types[type].methods)
                for (const ModelMethod::Implemented& i : m_Model.methods[m].implements)
                    done |= i.interfaceType == iface && i.method == im;
            if (done)
                continue;
            // A public instance method of the type or of its bases with the same signature.
            for (TypeRefId a = self; a >= 0 && !done; a = m_Model.ParentOf(a))
            {
                const int32_t adef = m_Model.DefinitionOf(a);
                const std::vector<TypeRefId>* aargsPtr = m_Model.ArgumentsOf(a);
                const std::vector<TypeRefId> aargs = aargsPtr ? *aargsPtr : std::vector<TypeRefId>();
                for (int32_t m : m_Model.types[adef].methods)
                {
                    ModelMethod& candidate = m_Model.methods[m];
                    if (candidate.IsStatic() ||
                        (candidate.flags & kMethodAttributeVisibilityMask) != kMethodAttributePublic ||
                        !SameSignature(m, a == self ? nullptr : &aargs, im, iargsPtr ? &iargs : nullptr,
                                       true))
                        continue;
                    done = true;
                    // A virtual method, abstract ones included, can fill the interface slot as it
                    // is.
                    if (candidate.IsVirtual())
                        break;
                    // Interface calls need a virtual method. Making it final and giving it a new
                    // slot keeps it closed to overriding, as the declaration without 'virtual'
                    // says. A later interface with the same member finds it virtual and needs no
                    // change.
                    if (a == self)
                        candidate.flags |=
                            kMethodAttributeVirtual | kMethodAttributeFinal | kMethodAttributeNewSlot;
                    else
                        Error(t.position,
                              "'" + m_Model.MethodDisplayName(m) + "' would implement '" +
                                  m_Model.MethodDisplayName(im) + "' for " + TypeName(type) +
                                  ", but it is not virtual; make it virtual or declare the method in " +
                                  TypeName(type));
                    break;
                }
            }
            if (!done)
                Error(t.position, TypeName(type) + " does not implement interface member '" +
                                      m_Model.MethodDisplayName(im) + "'");
        }
    }
}

} // namespace qorv::gen
