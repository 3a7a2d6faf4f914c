// The C++ side of the generator: usage tokens found in bodies, the usage lists they become, and
// the headers, invokers and registration written from the model.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Tools/qorvgen/CodeWriter.h"
#include "Tools/qorvgen/Tests/GeneratorTestSupport.h"

namespace qorv::gen::test
{

namespace
{

constexpr const char* kShop = R"(
namespace Shop
{
    public struct Price { public int cents; public byte currency; }
    public class Item
    {
        public string name;
        public Price price;
        public static int count;
        public virtual int Cost();
        public int Cost(int times);
        public static T Pick<T>(T a, T b);
    }
    public class Gem : Item
    {
        public bool shiny;
        public override int Cost();
    }
}
)";

// The core library, plus "Test" with kShop and the given body file.
std::unique_ptr<GeneratedProgram> GenerateShop(const std::string& body,
                                               const std::string& declarations = kShop)
{
    std::vector<AssemblyDeclarations> assemblies = TestDeclarations();
    assemblies.resize(1);
    assemblies.push_back({"Test", {{"shop.decl", declarations}}, {{"Bodies/Gem.cpp", body}}});
    return GenerateProgram(assemblies);
}

TEST(UsageScanner, FindsEachBodysTokensOnceAndResolvesThem)
{
    const char* body = R"BODY(
#include "Test/Gem.h"
#define NOT_A_BODY QORV_STRING("in a macro line")
extern "C" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shop_Gem_Cost);
    // QORV_STRING("in a comment") is not a use.
    if (self == nullptr) { return QORV_FIELD("Shop.Item::count") != nullptr; }
    QorvString* a = QORV_STRING("sparkle " "\x41\n");
    QorvString* b = QORV_STRING("sparkle A\n");
    QorvClass* k = QORV_CLASS("Shop.Item");
    const QorvType* t = QORV_TYPE("Shop.Gem[]");
    const QorvMethod* m = QORV_METHOD("Shop.Item::Cost(System.Int32)");
    return 1;
}
extern "C" int32_t Shop_Item_Cost(Shop_Item_t* self, const QorvMethod* method) { return 2; }
)BODY";
    std::unique_ptr<GeneratedProgram> program = GenerateShop(body);
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    DeclarationModel& m = program->model;
    ASSERT_EQ(program->bodies.files.size(), 1u);
    EXPECT_EQ(program->bodies.files[0].symbols,
              (std::vector<std::string>{"Shop_Gem_Cost", "Shop_Item_Cost"}));

    const MethodBody& gem = program->bodies.methods.at("Shop_Gem_Cost");
    EXPECT_TRUE(gem.hasPrologue);
    ASSERT_EQ(gem.usages.size(), 5u) << "adjacent literals join and repeats collapse";
    EXPECT_EQ(gem.usages[0].kind, UsageKind::kField);
    EXPECT_EQ(gem.usages[0].field, FieldNamed(m, TypeNamed(m, "Shop.Item"), "count"));
    EXPECT_EQ(gem.usages[1].kind, UsageKind::kString);
    EXPECT_EQ(gem.usages[1].key, "sparkle A\n");
    EXPECT_EQ(gem.usages[2].type, m.Definition(TypeNamed(m, "Shop.Item")));
    EXPECT_EQ(m.FullName(gem.usages[3].type), "Shop.Gem[]");
    EXPECT_EQ(gem.usages[4].method, MethodNamed(m, TypeNamed(m, "Shop.Item"), "Cost", 1));
    EXPECT_EQ(gem.slots, (std::vector<std::string>{"Shop_Gem_Cost_u0", "Shop_Gem_Cost_u1", "Shop_Gem_Cost_u2",
                                                   "Shop_Gem_Cost_u3", "Shop_Gem_Cost_u4"}));
    EXPECT_GE(gem.usageList, 0);
    EXPECT_EQ(program->bodies.methods.at("Shop_Item_Cost").usageList, -1);

    // The usage list in the metadata file holds one pair per token, in order.
    const std::vector<uint8_t>& bytes = program->metadata->FileBytes();
    const vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(file.IsValid());
    const QorvMetadataUsageList& list = file.Get<QorvMetadataUsageList>(gem.usageList);
    ASSERT_EQ(list.count, 5);
    const QorvMetadataUsageKind kinds[] = {kUsageFieldInfo, kUsageStringLiteral, kUsageClass, kUsageType,
                                           kUsageMethodDef};
    for (int32_t i = 0; i < list.count; ++i)
    {
        const QorvMetadataUsagePair& pair = file.Get<QorvMetadataUsagePair>(list.start + i);
        EXPECT_EQ(GetMetadataUsageKind(pair.encodedSourceIndex), kinds[i]) << i;
    }
}

struct ScanErrorCase
{
    const char* body;
    const char* message;
};

const ScanErrorCase kScanErrors[] = {
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_CLASS(\"Shop.Nope\") != 0; }",
     "Bodies/Gem.cpp:2:47: error: unknown type \"Shop.Nope\" in QORV_CLASS"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ return QORV_STRING(\"x\") != 0; }",
     "uses metadata but does not start with QORV_METHOD_PROLOGUE(Shop_Gem_Cost)"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Item_Cost); return 0; }",
     "QORV_METHOD_PROLOGUE in the body of Shop_Gem_Cost must name that method"},
    {"static QorvString* Helper() { return QORV_STRING(\"x\"); }",
     "QORV_STRING outside the body of a declared method"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_METHOD(\"Shop.Item::Cost\") != 0; }",
     "names several overloads"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_FIELD(\"Shop.Item::missing\") != 0; }",
     "Shop.Item has no field \"missing\""},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_CLASS(kName) != 0; }",
     "QORV_CLASS takes one string literal"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_METHOD(\"Shop.Item::Pick<System.Int32>\") != 0; }",
     "\"Shop.Item::Pick<System.Int32>\" is no method instance of the program; declare it with `instantiate`"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
     "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_METHOD(\"Shop.Item::Pick<Shop.Nope>\") != 0; }",
     "unknown type argument in \"Shop.Item::Pick<Shop.Nope>\""},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method) { return 1; }\n"
     "extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method) { return 2; }",
     "the body of Shop_Gem_Cost is defined twice"},
    {"extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method) { return 1;",
     "the body of Shop_Gem_Cost does not end"},
};

TEST(UsageScanner, ReportsMistakesInBodiesAtTheirPlace)
{
    for (const ScanErrorCase& c : kScanErrors)
    {
        std::unique_ptr<GeneratedProgram> program = GenerateShop(c.body);
        EXPECT_FALSE(program->Succeeded()) << c.body;
        EXPECT_NE(program->diagnostics.Text().find(c.message), std::string::npos)
            << c.body << "\n  got: " << program->diagnostics.Text();
    }
}

const std::string& File(const CodeFiles& code, const std::string& name)
{
    static const std::string kNone;
    auto it = code.files.find(name);
    EXPECT_NE(it, code.files.end()) << name;
    return it == code.files.end() ? kNone : it->second;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(CodeWriter, HeadersCarryTheGeneratedLayoutAndPrototypes)
{
    std::unique_ptr<GeneratedProgram> program = GenerateShop("");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    const DeclarationModel& m = program->model;
    CodeOptions options;
    options.headerAssembly = 1;
    const CodeFiles code = WriteCode(*program, options);
    ASSERT_TRUE(code.errors.empty()) << code.errors[0];
    EXPECT_EQ(code.files.count("mscorlib/Object.h"), 0u) << "only the asked assembly's headers";

    // Gem repeats Item's fields at Item's offsets (no C++ inheritance) and adds its own.
    const std::string& gem = File(code, "Test/Gem.h");
    const int32_t item = TypeNamed(m, "Shop.Item"), gemType = TypeNamed(m, "Shop.Gem");
    for (const char* field : {"name", "price"})
        EXPECT_TRUE(Contains(gem, "static_assert(offsetof(Shop_Gem_t, " + std::string(field) + ") == " +
                                      std::to_string(m.fields[FieldNamed(m, item, field)].offset) + ");"))
            << field << "\n"
            << gem;
    EXPECT_TRUE(Contains(gem, "static_assert(offsetof(Shop_Gem_t, shiny) == " +
                                  std::to_string(m.fields[FieldNamed(m, gemType, "shiny")].offset) + ");"));
    EXPECT_TRUE(Contains(gem, "QorvObject object;"));
    EXPECT_TRUE(Contains(gem, "#include \"Test/Price.h\"")) << "a struct field needs its definition";
    EXPECT_TRUE(Contains(gem, "inline constexpr uint16_t Shop_Gem_Cost_Slot = " +
                                  std::to_string(m.methods[MethodNamed(m, gemType, "Cost")].slot) + ";"));
    EXPECT_TRUE(
        Contains(gem, "extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method);"));

    // A struct's value layout starts after the object header; statics have their own struct.
    const std::string& price = File(code, "Test/Price.h");
    EXPECT_TRUE(Contains(price, "static_assert(offsetof(Shop_Price_t, cents) == 0);"));
    EXPECT_TRUE(Contains(price, "static_assert(offsetof(Shop_Price_t, currency) == 4);"));
    const std::string& itemHeader = File(code, "Test/Item.h");
    EXPECT_TRUE(Contains(itemHeader, "struct Shop_Item_StaticFields"));
    EXPECT_TRUE(Contains(itemHeader, "Shop_Item_Statics(QorvClass* klass)"));
    EXPECT_TRUE(Contains(itemHeader,
                         "Shop_Item_Cost_Int32(Shop_Item_t* self, int32_t times, const QorvMethod* method)"));

    // One invoker per shape; the registration hands the tables over.
    const std::string& invokers = File(code, "Invokers.cpp");
    EXPECT_TRUE(Contains(invokers, "qorv::codegen::Invoke<false, int32_t, int32_t>")) << invokers;
    EXPECT_TRUE(Contains(File(code, "Registration.cpp"), "void QorvRegisterProgram()"));
    EXPECT_TRUE(
        Contains(File(code, "GeneratedBodies.cpp"), "extern \"C\" void Shop_Gem_ctor(Shop_Gem_t* self"))
        << "implicit constructors are generated";
}

// An extern method of an assembly with direct internal calls is a plain call of the runtime's
// function, declared with the runtime's types: references as the runtime's object records,
// enumerations as their integers, structures by address, ref parameters as pointers.
TEST(CodeWriter, DirectInternalCallsCallTheRuntimesFunction)
{
    std::unique_ptr<GeneratedProgram> program =
        GenerateShop("", std::string("[assembly: DirectInternalCalls]\n") + kShop + R"(
namespace Shop
{
    public enum Grade : byte { Low, High }
    public class Till
    {
        public extern int Count(string label, Grade grade, int[] slots, ref int total);
        public static extern object Make(Price price, Item item);
        public static extern Item Pick(Item[] from);
    }
}
)");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    const CodeFiles code = WriteCode(*program, CodeOptions{});
    ASSERT_TRUE(code.errors.empty()) << code.errors[0];
    const std::string& bodies = File(code, "GeneratedBodies.cpp");
    for (const char* expected :
         {"namespace qorv::icalls::Test::Shop::Till\n{\n"
          "int32_t Count(QorvObject*, QorvString*, uint8_t, QorvArray*, int32_t*);\n}",
          "extern \"C\" int32_t Shop_Till_Count(Shop_Till_t* self, QorvString* label, uint8_t grade, "
          "QorvArray* slots, int32_t* total, const QorvMethod*)\n{\n"
          "    return qorv::icalls::Test::Shop::Till::Count(reinterpret_cast<QorvObject*>(self), label, "
          "grade, "
          "slots, total);",
          "QorvObject* Make(void*, QorvObject*);",
          "return qorv::icalls::Test::Shop::Till::Make(static_cast<void*>(&price), "
          "reinterpret_cast<QorvObject*>(item));",
          "QorvObject* Pick(QorvArray*);",
          "return reinterpret_cast<Shop_Item_t*>(qorv::icalls::Test::Shop::Till::Pick(from));"})
        EXPECT_TRUE(Contains(bodies, expected)) << expected << "\n" << bodies;
    EXPECT_FALSE(Contains(bodies, "ResolveInternalCall")) << "no lookup at run time";
}

// An engine internal call: the wrapper (the plain symbol's "_Wrapper" form, since the plain symbol
// is the native body's) resolves the body by the full name and hands structures over by address;
// the registrar lists each call once, under its name without parameter list, with its body named
// by the rule: strongly when the build says a library defines it, weakly otherwise.
TEST(CodeWriter, EngineInternalCallsPassStructuresByAddressAndAreListedWithTheirBodies)
{
    std::unique_ptr<GeneratedProgram> program = GenerateShop("", std::string(kShop) + R"(
namespace Shop
{
    public class Till
    {
        public extern int Count(Price price, ref Price total, int times);
        public static extern void Reset();
        public class Drawer
        {
            public static extern bool Open(Item item);
        }
    }
}
)");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    CodeOptions options;
    options.linkedBodies = {"Shop_Till_Reset"};
    const CodeFiles code = WriteCode(*program, options);
    ASSERT_TRUE(code.errors.empty()) << code.errors[0];
    const std::string& bodies = File(code, "GeneratedBodies.cpp");
    for (const char* expected :
         {"extern \"C\" int32_t Shop_Till_Count_Wrapper(Shop_Till_t* self, Shop_Price_t price, Shop_Price_t* total, "
          "int32_t times, const QorvMethod*)\n{\n"
          "    using Function = int32_t (*)(Shop_Till_t*, Shop_Price_t*, Shop_Price_t*, int32_t);\n",
          "ResolveInternalCall(s_Function, \"Shop.Till::Count(Shop.Price,Shop.Price&,System.Int32)\")(self, "
          "&price, total, times);",
          "extern \"C\" bool Shop_Till_Drawer_Open_Wrapper(Shop_Item_t* item, const QorvMethod*)"})
        EXPECT_TRUE(Contains(bodies, expected)) << expected << "\n" << bodies;
    const std::string& registration = File(code, "Registration.cpp");
    for (const char* expected :
         {"extern \"C\" void Shop_Till_Count() __attribute__((weak));\n",
          "extern \"C\" void Shop_Till_Drawer_Open() __attribute__((weak));\n",
          "extern \"C\" void Shop_Till_Reset();\n",
          "    {\"Shop.Till/Drawer::Open\", reinterpret_cast<const void*>(&Shop_Till_Drawer_Open)},\n"
          "    {\"Shop.Till::Count\", reinterpret_cast<const void*>(&Shop_Till_Count)},\n"
          "    {\"Shop.Till::Reset\", reinterpret_cast<const void*>(&Shop_Till_Reset)},\n};",
          "qorv::codegen::SetInternalCallTable(s_InternalCalls, 3);"})
        EXPECT_TRUE(Contains(registration, expected)) << expected << "\n" << registration;
}

// The plain symbol of an engine internal call is its native body's: a non-generic managed overload
// that would get the same symbol takes "_Managed" instead (the link would see two definitions),
// while a generic method's instances keep their own suffixed names.
TEST(CodeWriter, AManagedOverloadNamedLikeAnInternalCallsBodyTakesTheManagedSuffix)
{
    std::unique_ptr<GeneratedProgram> program = GenerateShop("", std::string(kShop) + R"(
namespace Shop
{
    public class Till
    {
        public void Reset();
        public extern void Reset(int drawer);
    }
}
)");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    CodeOptions options;
    options.headerAssembly = 1;
    const CodeFiles code = WriteCode(*program, options);
    ASSERT_TRUE(code.errors.empty()) << code.errors[0];
    const std::string& header = File(code, "Test/Till.h");
    EXPECT_TRUE(Contains(header, "void Shop_Till_Reset_Managed(Shop_Till_t* self, const QorvMethod* method);"))
        << header;
    EXPECT_TRUE(Contains(header, "Shop_Till_Reset_Int32_Wrapper(")) << header;
    EXPECT_FALSE(Contains(header, " Shop_Till_Reset(")) << header;
    EXPECT_TRUE(Contains(File(code, "Registration.cpp"), "extern \"C\" void Shop_Till_Reset() __attribute__((weak));"));
}

// Two extern methods with one name would need one native body of two shapes: refused.
TEST(CodeWriter, OverloadedEngineInternalCallsAreRefused)
{
    std::unique_ptr<GeneratedProgram> program = GenerateShop("", std::string(kShop) + R"(
namespace Shop
{
    public class Till
    {
        public static extern int Count(int times);
        public static extern int Count(string label);
    }
}
)");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    const CodeFiles code = WriteCode(*program, CodeOptions{});
    ASSERT_EQ(code.errors.size(), 1u);
    EXPECT_TRUE(Contains(code.errors[0], "Shop.Till::Count")) << code.errors[0];
}

// A direct call whose function the runtime does not have is resolved by name on its first call.
TEST(CodeWriter, DirectCallsTheRuntimeLacksAreResolvedByName)
{
    std::unique_ptr<GeneratedProgram> program =
        GenerateShop("", std::string("[assembly: DirectInternalCalls]\n") + kShop + R"(
namespace Shop
{
    public class Till
    {
        public static extern int Open();
        public static extern int Close();
    }
}
)");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    CodeOptions options;
    options.nativeFunctionsKnown = true;
    options.nativeFunctions = {"qorv::icalls::Test::Shop::Till::Open"};
    const CodeFiles code = WriteCode(*program, options);
    ASSERT_TRUE(code.errors.empty()) << code.errors[0];
    const std::string& bodies = File(code, "GeneratedBodies.cpp");
    EXPECT_TRUE(Contains(bodies, "return qorv::icalls::Test::Shop::Till::Open();")) << bodies;
    EXPECT_FALSE(Contains(bodies, "qorv::icalls::Test::Shop::Till::Close")) << bodies;
    EXPECT_TRUE(Contains(bodies, "qorv::codegen::ResolveInternalCall(s_Function, \"Shop.Till::Close()\")"))
        << bodies;
}

// The build recompiles what includes a changed file; the generator keeps the text of every file
// that a declaration change does not concern.
TEST(CodeWriter, ChangingOneDeclarationChangesOnlyTheFilesThatDependOnIt)
{
    const std::string body =
        "extern \"C\" int32_t Shop_Gem_Cost(Shop_Gem_t* self, const QorvMethod* method)\n"
        "{ QORV_METHOD_PROLOGUE(Shop_Gem_Cost); return QORV_STRING(\"x\") != 0; }";
    std::string changed = kShop;
    const size_t at = changed.find("public bool shiny;");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 18, "public bool shiny, polished;");
    std::unique_ptr<GeneratedProgram> before = GenerateShop(body), after = GenerateShop(body, changed);
    ASSERT_TRUE(before->Succeeded() && after->Succeeded()) << after->diagnostics.Text();
    CodeOptions options;
    options.headerAssembly = 1;
    const CodeFiles a = WriteCode(*before, options), b = WriteCode(*after, options);
    std::set<std::string> differing;
    for (const auto& [name, text] : a.files)
        if (!b.files.count(name) || b.files.at(name) != text)
            differing.insert(name);
    EXPECT_EQ(differing, (std::set<std::string>{"Test/Gem.h", "Registration.cpp"}));
}

TEST(CodeWriter, HeadersTheBuildDoesNotExpectAreRefusedAndMissingOnesStubbed)
{
    std::unique_ptr<GeneratedProgram> program = GenerateShop("");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    CodeOptions options;
    options.headerAssembly = 1;
    options.expectedHeaders = {"Item.h", "Gem.h", "where.h"};
    const CodeFiles code = WriteCode(*program, options);
    ASSERT_EQ(code.errors.size(), 1u);
    EXPECT_TRUE(Contains(code.errors[0], "the build does not know the header Test/Price.h of Shop.Price"))
        << code.errors[0];
    EXPECT_TRUE(Contains(File(code, "Test/where.h"), "no top-level type has it"));
}

TEST(CodeWriter, TypesThatWouldShareAHeaderAreRefused)
{
    std::unique_ptr<GeneratedProgram> program =
        GenerateShop("", "namespace A { public class Thing { } } namespace B { public class Thing { } }");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    const CodeFiles code = WriteCode(*program, {});
    ASSERT_FALSE(code.errors.empty());
    EXPECT_TRUE(Contains(code.errors[0], "would share the header Test/Thing.h")) << code.errors[0];
}

} // namespace

} // namespace qorv::gen::test
