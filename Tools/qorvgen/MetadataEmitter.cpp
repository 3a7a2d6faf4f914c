#include "Tools/qorvgen/MetadataEmitter.h"
#include <map>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::gen
{

namespace
{

class Emitter
{
public:
    Emitter(DeclarationModel& model, ScannedBodies* bodies)
        : m(model), m_Bodies(bodies), m_Types(model.typeRefs.size())
    {
    }

    std::unique_ptr<meta::BuiltMetadata> Run(std::string& error)
    {
        for (ModelAssembly& a : m.assemblies)
        {
            meta::AssemblyDesc d;
            d.name = a.name;
            d.culture = a.culture;
            for (int i = 0; i < 4; ++i)
                d.version[i] = a.version[i];
            a.customAttributeIndex = Claim(a.customAttributes, a.name + "_AssemblyAttributes");
            d.customAttributeIndex = a.customAttributeIndex;
            a.builderId = b.AddAssembly(d);
        }
        ClaimMemberAttributes();
        for (ModelType& t : m.types)
        {
            meta::TypeDesc d;
            d.name = t.metadataName;
            d.namespaceName = t.namespaceName;
            d.kind = t.kind == TypeKind::kStruct      ? meta::TypeKind::kStruct
                     : t.kind == TypeKind::kEnum      ? meta::TypeKind::kEnum
                     : t.kind == TypeKind::kInterface ? meta::TypeKind::kInterface
                                                      : meta::TypeKind::kClass;
            d.attributes = t.attributes;
            if (t.declaringType >= 0)
                d.declaringType = m.types[t.declaringType].builderId;
            for (const ModelGenericParameter& p : t.genericParameters)
            {
                d.genericParameters.push_back(p.name);
                d.genericParameterFlags.push_back(p.flags);
            }
            if (t.kind == TypeKind::kEnum)
                d.enumUnderlyingType = b.Primitive(t.enumUnderlying);
            d.builtinElementType = t.builtin;
            // System.TypedReference keeps its C struct in the generated code, but the runtime
            // knows it by its own element type, which gives it no value size.
            if (t.builtin == kQorvTypeEnd && t.kind == TypeKind::kStruct && t.declaringType < 0 &&
                t.genericParameters.empty() && t.namespaceName == "System" && t.name == "TypedReference")
                d.builtinElementType = kQorvTypeTypedByRef;
            d.hasFinalizer = t.hasFinalizer;
            d.customAttributeIndex = t.customAttributeIndex;
            t.builderId = b.AddType(m.assemblies[t.assembly].builderId, d);
        }
        for (ModelType& t : m.types)
        {
            if (t.parent >= 0)
                b.SetParent(t.builderId, T(t.parent));
            for (TypeRefId i : t.interfaces)
                b.AddInterface(t.builderId, T(i));
        }
        AddAttributeLists();
        for (size_t t = 0; t < m.types.size(); ++t)
            AddMembers(static_cast<int32_t>(t));
        for (ModelGenericInstance& gi : m.genericInstances)
            T(gi.type);
        for (ModelMethodInstance& mi : m.methodInstances)
        {
            std::vector<meta::TypeId> arguments;
            for (TypeRefId a : mi.methodArguments)
                arguments.push_back(T(a));
            mi.builderId = b.AddMethodInstance(
                m.methods[mi.method].builderId,
                mi.declaringInstance >= 0 ? T(mi.declaringInstance) : meta::TypeId{}, arguments);
            mi.codeIndex = b.AddGenericMethodPointer({mi.symbol});
            mi.invokerIndex = Invoker(mi.invokerSymbol);
            b.AddGenericMethodCode(mi.builderId, mi.codeIndex, mi.invokerIndex);
        }
        if (m_Bodies != nullptr)
            AddUsages();
        std::unique_ptr<meta::BuiltMetadata> built = b.Build(error);
        if (built)
            ReadBack(*built);
        return built;
    }

private:
    meta::TypeId T(TypeRefId id)
    {
        if (id >= static_cast<TypeRefId>(m_Types.size()))
            m_Types.resize(m.typeRefs.size());
        if (m_Types[id].IsValid())
            return m_Types[id];
        const ModelTypeRef r = m.typeRefs[id];
        meta::TypeId out;
        switch (r.kind)
        {
        case TypeRefKind::kPrimitive:
            out = b.Primitive(r.primitive);
            break;
        case TypeRefKind::kDefinition:
            out = b.TypeOf(m.types[r.definition].builderId);
            break;
        case TypeRefKind::kGenericInstance:
        {
            std::vector<meta::TypeId> arguments;
            for (TypeRefId a : r.arguments)
                arguments.push_back(T(a));
            out = b.GenericInstance(m.types[r.definition].builderId, arguments);
            break;
        }
        case TypeRefKind::kGenericParameter:
            out = b.GenericParameter(m.types[r.definition].builderId, r.position);
            break;
        case TypeRefKind::kMethodGenericParameter:
            out = b.MethodGenericParameter(r.position);
            break;
        case TypeRefKind::kSzArray:
            out = b.SzArray(T(r.arguments[0]));
            break;
        case TypeRefKind::kArray:
            out = b.Array(T(r.arguments[0]), static_cast<uint8_t>(r.rank));
            break;
        case TypeRefKind::kPointer:
            out = b.Pointer(T(r.arguments[0]));
            break;
        case TypeRefKind::kByRef:
            out = b.ByRef(T(r.arguments[0]));
            break;
        }
        m_Types[id] = out;
        return out;
    }

    // Custom-attribute indices are handed out in one fixed order; the lists are added in the
    // same order once every attribute class exists.
    int32_t Claim(const std::vector<ModelAttribute>& list, const std::string& generator)
    {
        if (list.empty())
            return 0;
        m_AttributeLists.push_back({&list, generator});
        return static_cast<int32_t>(m_AttributeLists.size());
    }

    void ClaimMemberAttributes()
    {
        for (ModelType& t : m.types)
        {
            t.customAttributeIndex = Claim(t.customAttributes, t.symbol + "_Attributes");
            for (int32_t f : t.fields)
                m.fields[f].customAttributeIndex =
                    Claim(m.fields[f].customAttributes, t.symbol + "_" + m.fields[f].name + "_Attributes");
            for (int32_t id : t.methods)
            {
                ModelMethod& method = m.methods[id];
                method.customAttributeIndex = Claim(method.customAttributes, method.symbol + "_Attributes");
                for (size_t p = 0; p < method.parameters.size(); ++p)
                    method.parameters[p].customAttributeIndex =
                        Claim(method.parameters[p].customAttributes,
                              method.symbol + "_" + std::to_string(p) + "_Attributes");
            }
            for (int32_t p : t.properties)
                m.properties[p].customAttributeIndex =
                    Claim(m.properties[p].customAttributes,
                          t.symbol + "_" + Identifier(m.properties[p].name) + "_Attributes");
            for (int32_t e : t.events)
                m.events[e].customAttributeIndex =
                    Claim(m.events[e].customAttributes, t.symbol + "_" + m.events[e].name + "_Attributes");
        }
    }

    static std::string Identifier(const std::string& s)
    {
        std::string out = s;
        for (char& c : out)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                c = '_';
        return out;
    }

    void AddAttributeLists()
    {
        m.attributeGenerators.assign(1, std::string());
        m.attributeLists.assign(1, {});
        for (const auto& [list, generator] : m_AttributeLists)
        {
            m.attributeLists.push_back(*list);
            std::vector<meta::TypeId> types;
            for (const ModelAttribute& a : *list)
                types.push_back(T(m.Definition(a.type)));
            b.AddCustomAttributes(types, {Identifier(generator)});
            m.attributeGenerators.push_back(Identifier(generator));
        }
    }

    int32_t Invoker(const std::string& symbol)
    {
        auto it = m_Invokers.find(symbol);
        if (it != m_Invokers.end())
            return it->second;
        const int32_t index = b.AddInvoker({symbol});
        m_Invokers.emplace(symbol, index);
        m.invokers.push_back(symbol);
        return index;
    }

    void AddMembers(int32_t type)
    {
        ModelType& t = m.types[type];
        for (int32_t id : t.fields)
        {
            ModelField& f = m.fields[id];
            meta::FieldDesc d;
            d.name = f.name;
            d.type = T(f.type);
            d.attributes = f.attributes;
            d.threadStatic = f.threadStatic;
            if (f.value)
                d.defaultValue = f.value->ToBuilderConstant();
            d.customAttributeIndex = f.customAttributeIndex;
            f.builderId = b.AddField(t.builderId, d);
        }
        for (int32_t id : t.methods)
        {
            ModelMethod& method = m.methods[id];
            meta::MethodDesc d;
            d.name = method.name;
            d.returnType = T(method.returnType);
            for (const ModelParameter& p : method.parameters)
            {
                meta::ParameterDesc pd;
                pd.name = p.name;
                pd.type = T(p.type);
                pd.attributes = p.attributes;
                if (p.defaultValue)
                    pd.defaultValue = p.defaultValue->ToBuilderConstant();
                pd.customAttributeIndex = p.customAttributeIndex;
                d.parameters.push_back(std::move(pd));
            }
            d.flags = method.flags;
            d.implFlags = method.implFlags;
            if (!method.invokerSymbol.empty())
            {
                method.codeIndex = b.AddMethodPointer({method.symbol});
                method.invokerIndex = Invoker(method.invokerSymbol);
            }
            d.codeIndex = method.codeIndex;
            d.invokerIndex = method.invokerIndex;
            for (const ModelGenericParameter& g : method.genericParameters)
            {
                d.genericParameters.push_back(g.name);
                d.genericParameterFlags.push_back(g.flags);
            }
            // Interface methods keep their model index as builder id: methods are added in model order.
            for (const ModelMethod::Implemented& i : method.implements)
                d.implements.push_back({T(i.interfaceType), meta::MethodId{i.method}});
            d.customAttributeIndex = method.customAttributeIndex;
            method.builderId = b.AddMethod(t.builderId, d);
        }
        for (int32_t id : t.properties)
        {
            ModelProperty& p = m.properties[id];
            meta::PropertyDesc d;
            d.name = p.name;
            if (p.getter >= 0)
                d.getter = m.methods[p.getter].builderId;
            if (p.setter >= 0)
                d.setter = m.methods[p.setter].builderId;
            d.customAttributeIndex = p.customAttributeIndex;
            p.builderId = b.AddProperty(t.builderId, d);
        }
        for (int32_t id : t.events)
        {
            ModelEvent& e = m.events[id];
            meta::EventDesc d;
            d.name = e.name;
            d.type = T(e.type);
            d.add = m.methods[e.adder].builderId;
            d.remove = m.methods[e.remover].builderId;
            d.customAttributeIndex = e.customAttributeIndex;
            e.builderId = b.AddEvent(t.builderId, d);
        }
    }

    void ReadBack(const meta::BuiltMetadata& built)
    {
        const std::vector<uint8_t>& bytes = built.FileBytes();
        const vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(bytes.data(), bytes.size());
        for (ModelType& t : m.types)
        {
            t.definitionIndex = built.TypeDefinitionIndex(t.builderId);
            t.layout = built.Layout(t.builderId);
            if (file.IsValid())
                t.vtableCount = file.Get<QorvTypeDefinition>(t.definitionIndex).vtableCount;
            // The builder's layout lists the enumeration's value__ first.
            const size_t skip = t.kind == TypeKind::kEnum ? 1 : 0;
            for (size_t i = 0; i < t.fields.size(); ++i)
            {
                ModelField& f = m.fields[t.fields[i]];
                f.definitionIndex = built.FieldIndex(f.builderId);
                if (i + skip < t.layout.fieldOffsets.size())
                    f.offset = t.layout.fieldOffsets[i + skip];
            }
        }
        for (ModelMethod& method : m.methods)
        {
            method.definitionIndex = built.MethodIndex(method.builderId);
            if (file.IsValid() && method.definitionIndex >= 0)
                method.slot = file.Get<QorvMethodDefinition>(method.definitionIndex).slot;
        }
        for (ModelGenericInstance& gi : m.genericInstances)
            if (const meta::ClassLayoutInfo* layout = built.LayoutOf(T(gi.type)))
                gi.layout = *layout;
    }

    // One usage slot per item a body uses, named after the method; one usage list per method.
    void AddUsages()
    {
        for (auto& [symbol, body] : m_Bodies->methods)
        {
            if (body.usages.empty())
                continue;
            std::vector<meta::UsagePair> pairs;
            for (size_t i = 0; i < body.usages.size(); ++i)
            {
                const BodyUsage& u = body.usages[i];
                body.slots.push_back(symbol + "_u" + std::to_string(i));
                meta::UsageSource source;
                switch (u.kind)
                {
                case UsageKind::kClass:
                    source = meta::UsageSource::Class(T(u.type));
                    break;
                case UsageKind::kType:
                    source = meta::UsageSource::Type(T(u.type));
                    break;
                case UsageKind::kMethod:
                    source = u.methodInstance >= 0
                                 ? meta::UsageSource::MethodRef(m.methodInstances[u.methodInstance].builderId)
                                 : meta::UsageSource::Method(m.methods[u.method].builderId);
                    break;
                case UsageKind::kField:
                    source = meta::UsageSource::Field(T(u.type), m.fields[u.field].builderId);
                    break;
                case UsageKind::kString:
                    source = meta::UsageSource::StringLiteral(b.AddStringLiteral(u.key));
                    break;
                }
                pairs.push_back({b.AddUsageSlot(body.slots.back()), source});
            }
            body.usageList = b.AddUsageList(pairs);
        }
    }

    DeclarationModel& m;
    ScannedBodies* m_Bodies;
    meta::MetadataBuilder b;
    std::vector<meta::TypeId> m_Types; // per TypeRefId
    std::vector<std::pair<const std::vector<ModelAttribute>*, std::string>> m_AttributeLists;
    std::map<std::string, int32_t> m_Invokers;
};

} // namespace

std::unique_ptr<meta::BuiltMetadata> EmitMetadata(DeclarationModel& model, std::string& error,
                                                  ScannedBodies* bodies)
{
    return Emitter(model, bodies).Run(error);
}

} // namespace qorv::gen
