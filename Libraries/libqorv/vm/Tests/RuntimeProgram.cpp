#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include <sys/stat.h>
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::vm::test
{

using namespace qorv::meta;

extern "C" void RuntimeProgram_Object_ToString() {}
extern "C" void RuntimeProgram_Dog_Speak() {}
extern "C" void RuntimeProgram_Identity_Object() {}
extern "C" void RuntimeProgram_Identity_Byte() {}
extern "C" void RuntimeProgram_Identity_NullableOfObject() {}
extern "C" QorvObject* RuntimeProgram_Invoker(const QorvMethod*, void*, void**)
{
    return nullptr;
}
extern "C" QorvObject* RuntimeProgram_Invoker_Byte(const QorvMethod*, void*, void**)
{
    return nullptr;
}

namespace
{

constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
constexpr uint16_t kVirtual = kPublic | kMethodAttributeVirtual;
constexpr uint16_t kNewVirtual = kVirtual | kMethodAttributeNewSlot;
constexpr uint16_t kStatic = kPublic | kMethodAttributeStatic;

const BuiltMetadata* g_PendingBuilt = nullptr;
const QorvCodeGenOptions* g_PendingOptions = nullptr;

// The converted code's start-up callback: hands the tables of the program under test over.
void HandOverRegistration()
{
    if (g_PendingBuilt != nullptr)
        MetadataCache::Register(&g_PendingBuilt->CodeRegistration(), &g_PendingBuilt->MetadataRegistration(),
                                g_PendingOptions);
}

} // namespace

void SetPendingRegistration(const BuiltMetadata* built, const QorvCodeGenOptions* options)
{
    g_PendingBuilt = built;
    g_PendingOptions = options;
    utils::CallbackList::RegisterRuntimeInitializeCallback(&HandOverRegistration);
}

RuntimeProgram::RuntimeProgram(const RuntimeProgramOptions& options)
{
    MetadataBuilder& b = builder;
    AssemblyDesc corlibDesc;
    corlibDesc.name = options.withCoreLibrary ? "mscorlib" : "notcorlib";
    corlib = b.AddAssembly(corlibDesc);
    AssemblyDesc gameDesc;
    gameDesc.name = "Game";
    game = b.AddAssembly(gameDesc);

    const int32_t codeToString =
        b.AddMethodPointer({"RuntimeProgram_Object_ToString", &RuntimeProgram_Object_ToString});
    const int32_t codeDogSpeak = b.AddMethodPointer({"RuntimeProgram_Dog_Speak", &RuntimeProgram_Dog_Speak});
    const int32_t invoker = b.AddInvoker({"RuntimeProgram_Invoker", &RuntimeProgram_Invoker});

    auto core = [&](const char* ns, const char* name, TypeKind kind, TypeId parent, QorvTypeEnum builtin)
    {
        const std::string full = std::string(ns) == "System" ? name : std::string(ns).substr(7) + "." + name;
        TypeDesc d;
        d.name = name;
        d.namespaceName = ns;
        d.kind = kind;
        d.parent = parent;
        d.builtinElementType = builtin;
        if (full == options.omitCoreClass)
            d.namespaceName = "Omitted";
        return b.AddType(corlib, d);
    };
    object = core("System", "Object", TypeKind::kClass, {}, kQorvTypeObject);
    const TypeId objectT = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    MethodDesc toString{"ToString", stringT, {}, kNewVirtual};
    toString.codeIndex = codeToString;
    toString.invokerIndex = invoker;
    objectToString = b.AddMethod(object, toString);
    objectFinalize = b.AddMethod(object, {"Finalize", voidT, {}, kNewVirtual});

    valueType = core("System", "ValueType", TypeKind::kClass, objectT, kQorvTypeEnd);
    enumType = core("System", "Enum", TypeKind::kClass, b.TypeOf(valueType), kQorvTypeEnd);
    const TypeId valueTypeT = b.TypeOf(valueType);
    core("System", "Void", TypeKind::kStruct, valueTypeT, kQorvTypeVoid);
    const struct
    {
        const char* name;
        QorvTypeEnum element;
    } primitives[] = {
        {"Boolean", kQorvTypeBoolean}, {"Char", kQorvTypeChar}, {"SByte", kQorvTypeI1},
        {"Byte", kQorvTypeU1},         {"Int16", kQorvTypeI2},  {"UInt16", kQorvTypeU2},
        {"Int32", kQorvTypeI4},        {"UInt32", kQorvTypeU4}, {"Int64", kQorvTypeI8},
        {"UInt64", kQorvTypeU8},       {"Single", kQorvTypeR4}, {"Double", kQorvTypeR8},
        {"IntPtr", kQorvTypeI},        {"UIntPtr", kQorvTypeU},
    };
    for (const auto& p : primitives)
    {
        const TypeDefId def = core("System", p.name, TypeKind::kStruct, valueTypeT, p.element);
        b.AddField(def, {"m_value", b.Primitive(p.element), kFieldAttributePrivate});
        if (p.element == kQorvTypeI4)
            int32 = def;
    }
    string = core("System", "String", TypeKind::kClass, objectT, kQorvTypeString);
    b.AddField(string, {"m_stringLength", intT, kFieldAttributePrivate});
    core("System", "TypedReference", TypeKind::kStruct, valueTypeT, kQorvTypeTypedByRef);
    core("System", "Type", TypeKind::kClass, objectT, kQorvTypeEnd);
    core("System.Threading", "Thread", TypeKind::kClass, objectT, kQorvTypeEnd);
    core("System.Threading", "ManualResetEvent", TypeKind::kClass, objectT, kQorvTypeEnd);
    {
        TypeDesc d;
        d.name = "Nullable`1";
        d.namespaceName = options.omitCoreClass == "Nullable`1" ? "Omitted" : "System";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeT;
        d.genericParameters = {"T"};
        nullable = b.AddType(corlib, d);
        b.AddField(nullable, {"value", b.GenericParameter(nullable, 0)});
        b.AddField(nullable, {"hasValue", b.Primitive(kQorvTypeBoolean)});
    }

    // --- Game -----------------------------------------------------------------------------
    {
        TypeDesc d;
        d.name = "Lane";
        d.namespaceName = "Game";
        d.kind = TypeKind::kEnum;
        d.parent = b.TypeOf(enumType);
        d.enumUnderlyingType = b.Primitive(kQorvTypeU1);
        lane = b.AddType(game, d);
    }
    {
        TypeDesc d;
        d.name = "Vec";
        d.namespaceName = "Game";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeT;
        vec = b.AddType(game, d);
        b.AddField(vec, {"x", b.Primitive(kQorvTypeR8)});
    }
    {
        TypeDesc d;
        d.name = "Animal";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.attributes |= kTypeAttributeAbstract;
        animal = b.AddType(game, d);
        b.AddField(animal, {"name", stringT});
        animalSpeak =
            b.AddMethod(animal, {"Speak", voidT, {{"times", intT}}, kNewVirtual | kMethodAttributeAbstract});
    }
    {
        TypeDesc d;
        d.name = "Dog";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(animal);
        d.attributes |= kTypeAttributeSealed;
        dog = b.AddType(game, d);
        b.AddField(dog, {"lane", b.TypeOf(lane)});
        MethodDesc speak{"Speak", voidT, {{"times", intT}}, kVirtual};
        speak.codeIndex = codeDogSpeak;
        speak.invokerIndex = invoker;
        dogSpeak = b.AddMethod(dog, speak);
    }
    {
        TypeDesc d;
        d.name = "Box`1";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.genericParameters = {"T"};
        box = b.AddType(game, d);
        const TypeId t = b.GenericParameter(box, 0);
        b.AddField(box, {"value", t});
        boxGet = b.AddMethod(box, {"Get", t, {}, kPublic});
        boxOfInt = b.GenericInstance(box, {intT});
        boxOfString = b.GenericInstance(box, {stringT});
    }
    {
        TypeDesc d;
        d.name = "Util";
        d.namespaceName = "Game";
        d.parent = objectT;
        util = b.AddType(game, d);
        MethodDesc identity{
            "Identity", b.MethodGenericParameter(0), {{"value", b.MethodGenericParameter(0)}}, kStatic};
        identity.genericParameters = {"T"};
        utilIdentity = b.AddMethod(util, identity);
        identityOfObject = b.AddMethodInstance(utilIdentity, {}, {objectT});
        identityOfString = b.AddMethodInstance(utilIdentity, {}, {stringT});
        identityOfLane = b.AddMethodInstance(utilIdentity, {}, {b.TypeOf(lane)});
        identityOfByte = b.AddMethodInstance(utilIdentity, {}, {b.Primitive(kQorvTypeU1)});
        identityOfNullableOfString =
            b.AddMethodInstance(utilIdentity, {}, {b.GenericInstance(nullable, {stringT})});
        identityOfNullableOfObject =
            b.AddMethodInstance(utilIdentity, {}, {b.GenericInstance(nullable, {objectT})});
        // Parameters name the two instances' own type records (a field's type carries its attributes).
        b.AddMethod(util, {"Take", voidT, {{"a", boxOfInt}, {"b", boxOfString}}, kStatic});
        b.AddGenericMethodCode(
            identityOfObject,
            b.AddGenericMethodPointer({"RuntimeProgram_Identity_Object", &RuntimeProgram_Identity_Object}),
            invoker);
        b.AddGenericMethodCode(
            identityOfByte,
            b.AddGenericMethodPointer({"RuntimeProgram_Identity_Byte", &RuntimeProgram_Identity_Byte}),
            b.AddInvoker({"RuntimeProgram_Invoker_Byte", &RuntimeProgram_Invoker_Byte}));
        b.AddGenericMethodCode(identityOfNullableOfObject,
                               b.AddGenericMethodPointer({"RuntimeProgram_Identity_NullableOfObject",
                                                          &RuntimeProgram_Identity_NullableOfObject}),
                               invoker);
    }
}

std::unique_ptr<BuiltMetadata> RuntimeProgram::Build()
{
    std::string error;
    std::unique_ptr<BuiltMetadata> built = builder.Build(error);
    EXPECT_NE(built, nullptr) << error;
    return built;
}

void RuntimeProgramTest::SetUp()
{
    TempFolderTest::SetUp();
    Runtime::SetDataDir(m_Temp.Path().c_str());
}

void RuntimeProgramTest::TearDown()
{
    Runtime::Shutdown();
    SetPendingRegistration(nullptr);
    Runtime::SetDataDir("");
    TempFolderTest::TearDown();
}

bool RuntimeProgramTest::Start(const RuntimeProgramOptions& options, const QorvCodeGenOptions* codeOptions)
{
    m_Program = std::make_unique<RuntimeProgram>(options);
    m_Built = m_Program->Build();
    if (m_Built == nullptr)
        return false;
    const std::string folder = m_Temp / "Metadata";
    mkdir(folder.c_str(), 0755);
    std::string error;
    EXPECT_TRUE(m_Built->WriteFile(folder + "/global-metadata.dat", error)) << error;
    SetPendingRegistration(m_Built.get(), codeOptions);
    return Runtime::Init("QORV Root Domain");
}

QorvClass* RuntimeProgramTest::ClassOf(meta::TypeDefId id) const
{
    return MetadataCache::GetClassFromTypeDefinition(Def(id));
}

} // namespace qorv::vm::test
