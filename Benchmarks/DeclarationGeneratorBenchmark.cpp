// The declaration generator against the alternative a developer would otherwise use: declaring
// the same program directly through the metadata builder's C++ API. The program is 1,000
// classes of 10 members each (four fields, a constant, a constructor, an override of a base
// method, a method with a default parameter, a property and a static method) on a small core
// library. The generator's time includes reading the text, name resolution, all checks and the
// metadata build; the builder's time is the declaration calls plus the same build. Items are
// classes; the per-class cost is the reported time per item.
//
// The hostile shape: the deepest inheritance chains the runtime takes (254 classes below
// System.Object, kMaximumHierarchyDepth with it), 20 of them (5,080 classes, about 150 KB of
// text), each class deriving from the one before and holding one field, which must cost about as
// much per class as the flat program does. Deeper chains are refused.
#include <benchmark/benchmark.h>
#include <string>
#include "Benchmarks/BenchmarkEngine.h"
#include "Tools/qorvgen/DeclarationGenerator.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace
{

// Two program shapes are each measured twice, once from declaration text and once by builder
// calls, and all four benchmarks end by reading the bytes of the finished metadata. The text side
// goes through RunGenerate, which takes the core declarations plus one game text that was put
// together before timing starts. The builder side makes a new MetadataBuilder in every iteration,
// declares the core types, then the game classes, then calls Build. GameText and
// BM_DeclareThroughBuilderApi describe the same classes by hand, as do ChainText and its builder
// twin, so a change to one needs the same change in the other.
constexpr int kClassCount = 1000;

// Read again by the generator in every iteration, so its cost is part of the timed work, though
// its types are not counted as items.
const char* const kCore = R"(
namespace System
{
    public class Object { public Object(); public virtual string ToString(); public virtual int GetHashCode(); }
    public abstract class ValueType { }
    public sealed class String { }
    public struct Int32 { private int m_value; }
    public struct Single { private float m_value; }
    public struct Boolean { private bool m_value; }
    public struct Void { }
}
)";

// Runs once per benchmark, before the timed loop. For i = 7 it emits class Thing7 deriving from
// Behaviour, with Limit = 7, a constructor Thing7(int count) and a static Make() that returns
// Thing7.
std::string GameText()
{
    std::string text =
        "namespace Game\n{\n    public abstract class Behaviour { public abstract void Tick(float dt); }\n";
    for (int i = 0; i < kClassCount; ++i)
    {
        // Used four times below: in the class name, as the constant's value, in the constructor's
        // name, which must equal the class name, and in the return type of Make.
        const std::string n = std::to_string(i);
        text += "    public class Thing" + n +
                " : Behaviour\n    {\n"
                "        public int count;\n        public float speed;\n        private string label;\n"
                "        public bool active;\n        public const int Limit = " +
                n +
                ";\n"
                "        public Thing" +
                n +
                "(int count);\n"
                "        public override void Tick(float dt);\n"
                "        public int Add(int amount = 1);\n"
                "        public string Label { get; set; }\n"
                "        public static Thing" +
                n + " Make();\n    }\n";
    }
    return text + "}\n";
}

// Generates a program from the core declarations and one file of the game assembly; items are
// the classes that file declares.
void RunGenerate(benchmark::State& state, const char* fileName, const std::string& gameText, int classCount)
{
    // Built once outside the loop, so an iteration pays for generating and not for copying the
    // text into this list.
    const std::vector<qorv::gen::AssemblyDeclarations> input = {
        {"mscorlib", {{"core.decl", kCore}}},
        {"Game", {{fileName, gameText}}},
    };
    for (auto _ : state)
    {
        // Owned by the loop body, so freeing the program at the end of each pass is timed along
        // with making it.
        std::unique_ptr<qorv::gen::GeneratedProgram> program = qorv::gen::GenerateProgram(input);
        // SkipWithError does not leave a range-based benchmark loop by itself, hence the break. It
        // also keeps the metadata from being read unless generation succeeded.
        if (!program->Succeeded())
        {
            state.SkipWithError(program->diagnostics.Text().c_str());
            break;
        }
        benchmark::DoNotOptimize(program->metadata->FileBytes().data());
    }
    // Only classCount is credited per iteration: 10 iterations of the flat program report 10,000
    // items, with the core types and Behaviour left out.
    state.SetItemsProcessed(state.iterations() * classCount);
}

void BM_GenerateFromDeclarations(benchmark::State& state)
{
    RunGenerate(state, "game.decl", GameText(), kClassCount);
}

// A type of the core library's "System" namespace.
qorv::meta::TypeDefId AddCoreType(qorv::meta::MetadataBuilder& b, qorv::meta::AssemblyId corlib,
                                  const char* name, qorv::meta::TypeKind kind, QorvTypeEnum builtin)
{
    // The parent stays unset here: Object has none, and the other core types get theirs from the
    // caller through SetParent once the parent's id is known.
    qorv::meta::TypeDesc d;
    d.name = name;
    d.namespaceName = "System";
    d.kind = kind;
    d.builtinElementType = builtin;
    return b.AddType(corlib, d);
}

// Declares in dependency order, because each call takes ids returned by earlier ones: Object
// before ValueType, ValueType before the structs, Behaviour before the classes deriving from it,
// and accessor methods before their property.
void BM_DeclareThroughBuilderApi(benchmark::State& state)
{
    using namespace qorv::meta;
    constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
    // The CLI standard requires both special-name flags on a method called .ctor.
    constexpr uint16_t kCtor = kPublic | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;
    for (auto _ : state)
    {
        MetadataBuilder b;
        const AssemblyId corlib = b.AddAssembly({"mscorlib"});
        const AssemblyId game = b.AddAssembly({"Game"});
        auto core = [&](const char* name, qorv::meta::TypeKind kind, QorvTypeEnum builtin)
        { return AddCoreType(b, corlib, name, kind, builtin); };
        const TypeDefId object = core("Object", TypeKind::kClass, kQorvTypeObject);
        const TypeDefId valueType = core("ValueType", TypeKind::kClass, kQorvTypeEnd);
        b.SetParent(valueType, b.TypeOf(object));
        const TypeId voidT = b.Primitive(kQorvTypeVoid), intT = b.Primitive(kQorvTypeI4),
                     floatT = b.Primitive(kQorvTypeR4), boolT = b.Primitive(kQorvTypeBoolean),
                     stringT = b.Primitive(kQorvTypeString);
        b.SetParent(core("String", TypeKind::kClass, kQorvTypeString), b.TypeOf(object));
        // The first element spells out std::pair so that the list's element type can be deduced;
        // the bare braces after it convert to that type.
        for (auto [name, element] :
             {std::pair{"Int32", kQorvTypeI4}, {"Single", kQorvTypeR4}, {"Boolean", kQorvTypeBoolean}})
        {
            const TypeDefId t = core(name, TypeKind::kStruct, element);
            b.SetParent(t, b.TypeOf(valueType));
            // The struct's one field has the primitive type the struct itself stands for, as Int32
            // holds a private int in the core text.
            b.AddField(t, {"m_value", b.Primitive(element), kFieldAttributePrivate});
        }
        b.SetParent(core("Void", TypeKind::kStruct, kQorvTypeVoid), b.TypeOf(valueType));
        // One invoker entry serves every method that has code, while each such method gets its own
        // method pointer.
        const int32_t invoker = b.AddInvoker({"Invoker"});
        // Restarts with each new builder. Object's three methods take M0 to M2, Behaviour's
        // constructor M3, and each Thing class six more, so Thing0 uses M4 to M9 and the last name
        // is M6003.
        int32_t codeCount = 0;
        // Adds one method to owner. With code set to false the code and invoker indices keep their
        // MethodDesc defaults, which is how the abstract Tick is declared.
        auto method = [&](TypeDefId owner, const char* name, TypeId ret,
                          std::vector<ParameterDesc> parameters, uint16_t flags, bool code = true)
        {
            MethodDesc d;
            d.name = name;
            d.returnType = ret;
            d.parameters = std::move(parameters);
            d.flags = flags;
            if (code)
            {
                d.codeIndex = b.AddMethodPointer({"M" + std::to_string(codeCount++)});
                d.invokerIndex = invoker;
            }
            return b.AddMethod(owner, d);
        };
        method(object, ".ctor", voidT, {}, kCtor);
        method(object, "ToString", stringT, {}, kPublic | kMethodAttributeVirtual | kMethodAttributeNewSlot);
        method(object, "GetHashCode", intT, {}, kPublic | kMethodAttributeVirtual | kMethodAttributeNewSlot);
        TypeDesc behaviourDesc;
        behaviourDesc.name = "Behaviour";
        behaviourDesc.namespaceName = "Game";
        behaviourDesc.attributes |= kTypeAttributeAbstract;
        behaviourDesc.parent = b.TypeOf(object);
        const TypeDefId behaviour = b.AddType(game, behaviourDesc);
        method(behaviour, "Tick", voidT, {{"dt", floatT}},
               kPublic | kMethodAttributeVirtual | kMethodAttributeAbstract | kMethodAttributeNewSlot, false);
        // Has to be declared outright here; GameText spells no constructor for Behaviour.
        method(behaviour, ".ctor", voidT, {}, kCtor);
        for (int i = 0; i < kClassCount; ++i)
        {
            TypeDesc d;
            d.name = "Thing" + std::to_string(i);
            d.namespaceName = "Game";
            d.attributes |= kTypeAttributeBeforeFieldInit;
            d.parent = b.TypeOf(behaviour);
            const TypeDefId t = b.AddType(game, d);
            b.AddField(t, {"count", intT});
            b.AddField(t, {"speed", floatT});
            b.AddField(t, {"label", stringT, kFieldAttributePrivate});
            b.AddField(t, {"active", boolT});
            // A C# const is a static literal field whose value lives in the metadata, so Thing7
            // carries 7 here, just as its text says Limit = 7.
            b.AddField(t,
                       {"Limit", intT, kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral,
                        false, Constant::I4(i)});
            method(t, ".ctor", voidT, {{"count", intT}}, kCtor);
            // Virtual without NewSlot, which makes it an override that takes over the slot of
            // Behaviour's Tick. With NewSlot it would start a slot of its own and leave the
            // abstract method without an implementation.
            method(t, "Tick", voidT, {{"dt", floatT}}, kPublic | kMethodAttributeVirtual);
            // The default parameter needs both parts: the optional flag lets a caller omit the
            // argument, and the constant is the value used then.
            method(t, "Add", intT, {{"amount", intT, kParamAttributeOptional, Constant::I4(1)}}, kPublic);
            // The text's single Label property becomes two ordinary methods here, whose ids
            // AddProperty then ties together.
            const MethodId get = method(t, "get_Label", stringT, {}, kPublic | kMethodAttributeSpecialName);
            const MethodId set =
                method(t, "set_Label", voidT, {{"value", stringT}}, kPublic | kMethodAttributeSpecialName);
            method(t, "Make", b.TypeOf(t), {}, kPublic | kMethodAttributeStatic);
            b.AddProperty(t, {"Label", get, set});
        }
        std::string error;
        // A null result means the build failed, and error then holds the message for the skipped
        // run.
        std::unique_ptr<BuiltMetadata> built = b.Build(error);
        if (!built)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(built->FileBytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kClassCount);
}

// Object takes one level of the permitted depth. One more link would make the generator refuse the
// text, and RunGenerate would report the run as skipped.
constexpr int kChainLength = qorv::meta::kMaximumHierarchyDepth - 1;
constexpr int kChainCount = 20;

// Writes each chain from its root down: Link0_0 names no base, Link0_1 derives from Link0_0, and
// so on to Link0_253.
std::string ChainText()
{
    std::string text = "namespace Game\n{\n";
    for (int c = 0; c < kChainCount; ++c)
    {
        // The underscore keeps names unique. Without it, link 11 of chain 1 and link 1 of chain 11
        // would both be called Link111.
        const std::string link = "Link" + std::to_string(c) + "_";
        // Written apart from the loop because the first link has no predecessor to name.
        text += "    public class " + link + "0 { public int value0; }\n";
        for (int i = 1; i < kChainLength; ++i)
        {
            const std::string n = std::to_string(i);
            text += "    public class " + link + n + " : " + link + std::to_string(i - 1) +
                    " { public int value" + n + "; }\n";
        }
    }
    return text + "}\n";
}

void BM_GenerateDeepInheritanceChain(benchmark::State& state)
{
    RunGenerate(state, "chain.decl", ChainText(), kChainLength * kChainCount);
}

// Declares the chains of ChainText on a smaller core than kCore: the links hold only int fields,
// and Object's constructor is the one method added.
void BM_DeclareDeepInheritanceChainThroughBuilderApi(benchmark::State& state)
{
    using namespace qorv::meta;
    constexpr uint16_t kCtor = kMethodAttributePublic | kMethodAttributeHideBySig |
                               kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;
    for (auto _ : state)
    {
        MetadataBuilder b;
        const AssemblyId corlib = b.AddAssembly({"mscorlib"});
        const AssemblyId game = b.AddAssembly({"Game"});
        auto core = [&](const char* name, qorv::meta::TypeKind kind, QorvTypeEnum builtin)
        { return AddCoreType(b, corlib, name, kind, builtin); };
        const TypeDefId object = core("Object", TypeKind::kClass, kQorvTypeObject);
        const TypeDefId valueType = core("ValueType", TypeKind::kClass, kQorvTypeEnd);
        b.SetParent(valueType, b.TypeOf(object));
        const TypeId voidT = b.Primitive(kQorvTypeVoid), intT = b.Primitive(kQorvTypeI4);
        b.SetParent(core("String", TypeKind::kClass, kQorvTypeString), b.TypeOf(object));
        const TypeDefId int32 = core("Int32", TypeKind::kStruct, kQorvTypeI4);
        b.SetParent(int32, b.TypeOf(valueType));
        b.AddField(int32, {"m_value", intT, kFieldAttributePrivate});
        b.SetParent(core("Void", TypeKind::kStruct, kQorvTypeVoid), b.TypeOf(valueType));
        const int32_t invoker = b.AddInvoker({"Invoker"});
        MethodDesc ctor;
        ctor.name = ".ctor";
        ctor.returnType = voidT;
        ctor.flags = kCtor;
        ctor.codeIndex = b.AddMethodPointer({"ObjectCtor"});
        ctor.invokerIndex = invoker;
        b.AddMethod(object, ctor);
        for (int c = 0; c < kChainCount; ++c)
        {
            // Starting again from Object for every chain keeps the chains side by side. Carried
            // over from the previous chain, the parent would put chain 1 beneath chain 0 and
            // exceed the depth limit.
            TypeId parent = b.TypeOf(object);
            for (int i = 0; i < kChainLength; ++i)
            {
                TypeDesc d;
                d.name = "Link" + std::to_string(c) + "_" + std::to_string(i);
                d.namespaceName = "Game";
                d.attributes |= kTypeAttributeBeforeFieldInit;
                d.parent = parent;
                const TypeDefId t = b.AddType(game, d);
                b.AddField(t, {"value" + std::to_string(i), intT});
                // The type just added becomes the base of the next link, so each pass goes one
                // level deeper.
                parent = b.TypeOf(t);
            }
        }
        std::string error;
        std::unique_ptr<BuiltMetadata> built = b.Build(error);
        if (!built)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(built->FileBytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength * kChainCount);
}

} // namespace

BENCHMARK(BM_GenerateFromDeclarations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeclareThroughBuilderApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateDeepInheritanceChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeclareDeepInheritanceChainThroughBuilderApi)->Unit(benchmark::kMillisecond);
SK_ENGINE_BENCHMARK_MAIN()
