/*
 * Builds a small core library and a Game assembly in memory and starts the runtime on them. The
 * constructor declares types, fields, methods and code pointers through one metadata builder and
 * keeps their ids; Build then turns these into metadata tables. Start writes the metadata file
 * below the data folder, leaves the tables in two file-level pointers and calls Runtime::Init, and
 * a start-up callback registers them. The built tables must therefore stay alive until TearDown
 * has shut the runtime down and cleared the pointers. The functions that stand for converted code
 * are mostly empty, since tests look at their addresses or count their calls.
 */
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include <atomic>
#include <sys/stat.h>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::vm::test
{

using namespace qorv::meta;

// C linkage keeps the symbol equal to the name given to the builder beside its address.
extern "C" void RuntimeProgram_Object_ToString() {}

namespace
{
// Finalisers can run on the finalizer thread while a test reads the counts from its own, so both
// counters are atomic.
std::atomic<int> g_FinalizeCount{0};
std::atomic<int> g_FinalizeOnFinalizerThreadCount{0};
} // namespace

extern "C" void RuntimeProgram_Object_Finalize(QorvObject*, const QorvMethod*)
{
    // Every run counts here, and a run on the finalizer thread counts a second time below. The
    // difference between the two is the number of runs on other threads.
    g_FinalizeCount.fetch_add(1);
    if (gc::GarbageCollector::IsFinalizerThread())
        g_FinalizeOnFinalizerThreadCount.fetch_add(1);
}

int RuntimeProgramFinalizeCount()
{
    return g_FinalizeCount.load();
}

int RuntimeProgramFinalizeOnFinalizerThreadCount()
{
    return g_FinalizeOnFinalizerThreadCount.load();
}
extern "C" void RuntimeProgram_Dog_Speak() {}
extern "C" void RuntimeProgram_Identity_Object() {}
extern "C" void RuntimeProgram_Identity_Byte() {}
extern "C" void RuntimeProgram_Identity_NullableOfObject() {}
extern "C" QorvObject* RuntimeProgram_Invoker(const QorvMethod*, void*, void**)
{
    return nullptr;
}
// It behaves like RuntimeProgram_Invoker but is a separate function, so a method registered with
// it can be told from the rest by its invoker.
extern "C" QorvObject* RuntimeProgram_Invoker_Byte(const QorvMethod*, void*, void**)
{
    return nullptr;
}

namespace
{

constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
constexpr uint16_t kVirtual = kPublic | kMethodAttributeVirtual;
// NewSlot opens a new virtual slot. A method declared with kVirtual alone overrides the inherited
// method of the same name and signature.
constexpr uint16_t kNewVirtual = kVirtual | kMethodAttributeNewSlot;
constexpr uint16_t kStatic = kPublic | kMethodAttributeStatic;

// Both pointers are borrowed: whoever sets them keeps the tables and options alive for as long as
// the runtime may use them.
const BuiltMetadata* g_PendingBuilt = nullptr;
const QorvCodeGenOptions* g_PendingOptions = nullptr;

// The converted code's start-up callback: hands the tables of the program under test over.
void HandOverRegistration()
{
    // After TearDown the pointer is null, and a callback that is still registered then does
    // nothing.
    if (g_PendingBuilt != nullptr)
        MetadataCache::Register(&g_PendingBuilt->CodeRegistration(), &g_PendingBuilt->MetadataRegistration(),
                                g_PendingOptions);
}

} // namespace

void SetPendingRegistration(const BuiltMetadata* built, const QorvCodeGenOptions* options)
{
    // The pointers are stored before the callback is registered, so the callback finds the new
    // tables whenever it runs.
    g_PendingBuilt = built;
    g_PendingOptions = options;
    utils::CallbackList::RegisterRuntimeInitializeCallback(&HandOverRegistration);
}

TypeDefId RuntimeProgram::Core(const char* ns, const char* name, TypeKind kind, TypeId parent,
                               QorvTypeEnum builtin)
{
    // The name is taken relative to System: "Thread" in "System.Threading" becomes
    // "Threading.Thread", because substr(7) drops "System.". The namespace must be System itself
    // or begin with "System.", as substr throws for a string shorter than seven characters.
    const std::string full = std::string(ns) == "System" ? name : std::string(ns).substr(7) + "." + name;
    TypeDesc d;
    d.name = name;
    d.namespaceName = ns;
    d.kind = kind;
    d.parent = parent;
    d.builtinElementType = builtin;
    // An omitted class is still added, but under another namespace. Its id stays valid for the
    // declarations that refer to it, while a lookup by its proper name fails.
    if (full == m_Options.omitCoreClass)
        d.namespaceName = "Omitted";
    return builder.AddType(corlib, d);
}

RuntimeProgram::RuntimeProgram(const RuntimeProgramOptions& options) : m_Options(options)
{
    MetadataBuilder& b = builder;
    AssemblyDesc corlibDesc;
    // Without the core library the assembly merely gets another name; the same types are still
    // declared in it.
    corlibDesc.name = options.withCoreLibrary ? "mscorlib" : "notcorlib";
    corlib = b.AddAssembly(corlibDesc);
    AssemblyDesc gameDesc;
    gameDesc.name = "Game";
    game = b.AddAssembly(gameDesc);

    const int32_t codeToString =
        b.AddMethodPointer({"RuntimeProgram_Object_ToString", &RuntimeProgram_Object_ToString});
    const int32_t codeDogSpeak = b.AddMethodPointer({"RuntimeProgram_Dog_Speak", &RuntimeProgram_Dog_Speak});
    // One invoker serves several methods, so its index is taken once and reused.
    const int32_t invoker = b.AddInvoker({"RuntimeProgram_Invoker", &RuntimeProgram_Invoker});

    // Object comes first and has no parent. The other classes need its type as their parent, and a
    // type can be named only after its definition exists.
    object = Core("System", "Object", TypeKind::kClass, {}, kQorvTypeObject);
    const TypeId objectT = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    // The braces give the name, the return type, the parameters and the attributes; the code and
    // invoker indices are set separately.
    MethodDesc toString{"ToString", stringT, {}, kNewVirtual};
    toString.codeIndex = codeToString;
    toString.invokerIndex = invoker;
    objectToString = b.AddMethod(object, toString);
    MethodDesc finalize{"Finalize", voidT, {}, kNewVirtual};
    finalize.codeIndex =
        b.AddMethodPointer({"RuntimeProgram_Object_Finalize", &RuntimeProgram_Object_Finalize});
    objectFinalize = b.AddMethod(object, finalize);

    // ValueType and Enum are classes although the types below them are values. The chain must be
    // built in this order, since each one names the type before it as its parent.
    valueType = Core("System", "ValueType", TypeKind::kClass, objectT, kQorvTypeEnd);
    enumType = Core("System", "Enum", TypeKind::kClass, b.TypeOf(valueType), kQorvTypeEnd);
    const TypeId valueTypeT = b.TypeOf(valueType);
    Core("System", "Void", TypeKind::kStruct, valueTypeT, kQorvTypeVoid);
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
        const TypeDefId def = Core("System", p.name, TypeKind::kStruct, valueTypeT, p.element);
        // Each primitive is a struct whose single field has the primitive's own element type, so
        // its size follows from that field.
        b.AddField(def, {"m_value", b.Primitive(p.element), kFieldAttributePrivate});
        if (p.element == kQorvTypeI4)
            int32 = def;
    }
    string = Core("System", "String", TypeKind::kClass, objectT, kQorvTypeString);
    b.AddField(string, {"m_stringLength", intT, kFieldAttributePrivate});
    Core("System", "TypedReference", TypeKind::kStruct, valueTypeT, kQorvTypeTypedByRef);
    typeDefinitionOfType = Core("System", "Type", TypeKind::kClass, objectT, kQorvTypeEnd);
    {
        // The fields the runtime's view of a thread (QorvThread) reads and writes.
        const TypeDefId thread = Core("System.Threading", "Thread", TypeKind::kClass, objectT, kQorvTypeEnd);
        // Native handles and buffers are declared as pointer-sized integers and not as object
        // references. The thread's name is such a raw pointer too, with its length in a field of
        // its own.
        const TypeId pointerT = b.Primitive(kQorvTypeI);
        const TypeId byteT = b.Primitive(kQorvTypeU1);
        const struct
        {
            const char* name;
            TypeId type;
        } fields[] = {
            {"nativeHandle", pointerT},
            {"poolThread", byteT},
            {"name", pointerT},
            {"nameLength", intT},
            {"state", intT},
            {"abortException", objectT},
            {"nativeThreadId", b.Primitive(kQorvTypeU8)},
            {"threadStaticData", pointerT},
            {"currentContext", objectT},
            {"interruptionRequested", intT},
            {"syncLock", pointerT},
            {"ownedBuffer", pointerT},
            {"apartmentState", byteT},
            {"managedId", intT},
        };
        // The fields are added in the order listed. The runtime reads them through a native
        // record, so a change of order or width here must be matched there.
        for (const auto& f : fields)
            b.AddField(thread, {f.name, f.type});
    }
    {
        // Its finaliser frees the native event (RuntimeProgram_ManualResetEvent_Finalize).
        TypeDesc d;
        d.name = "ManualResetEvent";
        // Core cannot mark a finaliser, so this class is declared by hand and the test for
        // omission is repeated, with the name written relative to System.
        d.namespaceName =
            m_Options.omitCoreClass == "Threading.ManualResetEvent" ? "Omitted" : "System.Threading";
        d.parent = objectT;
        d.builtinElementType = kQorvTypeEnd;
        d.hasFinalizer = true;
        manualResetEvent = b.AddType(corlib, d);
    }
    {
        TypeDesc d;
        d.name = "Nullable`1";
        d.namespaceName = options.omitCoreClass == "Nullable`1" ? "Omitted" : "System";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeT;
        // Core takes no generic parameters either, hence the second declaration by hand. The type
        // parameter can be named only once the type has been added, so the fields follow.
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
        // An enum needs its underlying type even without members. Lane has none, so a query for
        // its values gives empty arrays.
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
        // The flag is added to the attributes a new TypeDesc already has and does not replace
        // them.
        d.attributes |= kTypeAttributeAbstract;
        animal = b.AddType(game, d);
        b.AddField(animal, {"name", stringT});
        // The abstract method gets no code index, so its method pointer is null at run time and
        // invoking it raises ExecutionEngineException.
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
        // Without NewSlot and with the same name and parameter, this overrides Animal's Speak, and
        // unlike that one it has code.
        MethodDesc speak{"Speak", voidT, {{"times", intT}}, kVirtual};
        speak.codeIndex = codeDogSpeak;
        speak.invokerIndex = invoker;
        dogSpeak = b.AddMethod(dog, speak);
    }
    {
        // An interface that only a base class declares.
        TypeDesc d;
        d.name = "IRunner";
        d.namespaceName = "Game";
        d.kind = TypeKind::kInterface;
        iRunner = b.AddType(game, d);
        // The description is reset so that the interface kind does not carry over to Runner.
        d = TypeDesc();
        d.name = "Runner";
        d.namespaceName = "Game";
        d.parent = objectT;
        runner = b.AddType(game, d);
        b.AddInterface(runner, b.TypeOf(iRunner));
        d.name = "Sprinter";
        // Name and parent change while the rest of the description is reused. Sprinter gets no
        // interface entry of its own and has IRunner only through Runner.
        d.parent = b.TypeOf(runner);
        sprinter = b.AddType(game, d);
    }
    {
        TypeDesc d;
        d.name = "Box`1";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.genericParameters = {"T"};
        box = b.AddType(game, d);
        // This type stands for Box's own parameter T, so the field and the result of Get change
        // with the instance.
        const TypeId t = b.GenericParameter(box, 0);
        b.AddField(box, {"value", t});
        boxGet = b.AddMethod(box, {"Get", t, {}, kPublic});
        boxOfInt = b.GenericInstance(box, {intT});
        boxOfString = b.GenericInstance(box, {stringT});
    }
    auto genericStruct = [&](const char* name)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "Game";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeT;
        d.genericParameters = {"T"};
        return b.AddType(game, d);
    };
    const TypeId byteT = b.Primitive(kQorvTypeU1);
    const uint16_t staticField = kFieldAttributePublic | kFieldAttributeStatic;
    pair = genericStruct("Pair`1");
    b.AddField(pair, {"first", byteT});
    // Pair puts a Byte before T and Swapped puts it after. With natural alignment a Pair over
    // Int64 has its second field at offset 8, after seven bytes of padding, while a Swapped over
    // Double has its Byte at offset 8.
    b.AddField(pair, {"second", b.GenericParameter(pair, 0)});
    swapped = genericStruct("Swapped`1");
    b.AddField(swapped, {"first", b.GenericParameter(swapped, 0)});
    b.AddField(swapped, {"second", byteT});
    onlyStatic = genericStruct("OnlyStatic`1");
    // The one field is static, so an instance of this struct has no instance data, just like
    // Empty, which has no fields at all.
    b.AddField(onlyStatic, {"value", b.GenericParameter(onlyStatic, 0), staticField});
    empty = genericStruct("Empty`1");
    {
        TypeDesc d;
        d.name = "Statics`1";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.genericParameters = {"T"};
        statics = b.AddType(game, d);
        b.AddField(statics, {"a", intT, staticField});
        b.AddField(statics, {"b", intT, staticField, true});
    }
    {
        TypeDesc d;
        d.name = "Named";
        d.namespaceName = "Game";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeT;
        named = b.AddType(game, d);
        b.AddField(named, {"name", stringT});
        // The description is reused, so the kind and the parent must be set back from struct to
        // class along with the name.
        d.name = "Holder";
        d.kind = TypeKind::kClass;
        d.parent = objectT;
        holder = b.AddType(game, d);
        b.AddField(holder, {"a", intT});
        // Named holds a String, so Holder has a reference inside an embedded struct as well as a
        // plain Int32.
        b.AddField(holder, {"named", b.TypeOf(named)});
    }
    // Longs fill words 2 onwards; the reference follows them.
    auto wideClass = [&](const char* name, int longs)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "Game";
        d.parent = objectT;
        const TypeDefId def = b.AddType(game, d);
        for (int i = 0; i < longs; ++i)
            b.AddField(def, {"l" + std::to_string(i), b.Primitive(kQorvTypeI8)});
        b.AddField(def, {"last", objectT});
        return def;
    };
    // With words counted from 0, 58 longs fill words 2 to 59 and the reference lies in word 60.
    // The 59 longs of Wider push it to word 61.
    wide = wideClass("Wide", 58);
    wider = wideClass("Wider", 59);

    {
        TypeDesc d;
        d.name = "Util";
        d.namespaceName = "Game";
        d.parent = objectT;
        util = b.AddType(game, d);
        // The result and the parameter both name the method's own type parameter 0, so each
        // instantiation changes both together.
        MethodDesc identity{
            "Identity", b.MethodGenericParameter(0), {{"value", b.MethodGenericParameter(0)}}, kStatic};
        identity.genericParameters = {"T"};
        utilIdentity = b.AddMethod(util, identity);
        // The first list is for the class's type arguments and is empty because Util is not
        // generic; the second is for the method's.
        identityOfObject = b.AddMethodInstance(utilIdentity, {}, {objectT});
        identityOfString = b.AddMethodInstance(utilIdentity, {}, {stringT});
        identityOfLane = b.AddMethodInstance(utilIdentity, {}, {b.TypeOf(lane)});
        identityOfByte = b.AddMethodInstance(utilIdentity, {}, {b.Primitive(kQorvTypeU1)});
        // This instance gets no code of its own, while the one over Nullable of Object does, so a
        // test can see whether the two share it.
        identityOfNullableOfString =
            b.AddMethodInstance(utilIdentity, {}, {b.GenericInstance(nullable, {stringT})});
        identityOfNullableOfObject =
            b.AddMethodInstance(utilIdentity, {}, {b.GenericInstance(nullable, {objectT})});
        // Parameters name the instances' own type records (a field's type carries its attributes).
        pairOfLong = b.GenericInstance(pair, {b.Primitive(kQorvTypeI8)});
        swappedOfDouble = b.GenericInstance(swapped, {b.Primitive(kQorvTypeR8)});
        onlyStaticOfInt = b.GenericInstance(onlyStatic, {intT});
        emptyOfInt = b.GenericInstance(empty, {intT});
        staticsOfInt = b.GenericInstance(statics, {intT});
        pairOfString = b.GenericInstance(pair, {stringT});
        // Take has no code. It is there so that its signature refers to each of these instances.
        b.AddMethod(util, {"Take",
                           voidT,
                           {{"a", boxOfInt},
                            {"b", boxOfString},
                            {"c", pairOfLong},
                            {"d", swappedOfDouble},
                            {"e", onlyStaticOfInt},
                            {"f", emptyOfInt},
                            {"g", staticsOfInt},
                            {"h", pairOfString}},
                           kStatic});
        // Code is attached to an instantiation and not to the definition. The ones over String,
        // Lane and Nullable of String are left without any.
        b.AddGenericMethodCode(
            identityOfObject,
            b.AddGenericMethodPointer({"RuntimeProgram_Identity_Object", &RuntimeProgram_Identity_Object}),
            invoker);
        // Byte gets its own function and its own invoker, so a test can tell exactly which
        // registration a lookup picked.
        b.AddGenericMethodCode(
            identityOfByte,
            b.AddGenericMethodPointer({"RuntimeProgram_Identity_Byte", &RuntimeProgram_Identity_Byte}),
            b.AddInvoker({"RuntimeProgram_Invoker_Byte", &RuntimeProgram_Invoker_Byte}));
        b.AddGenericMethodCode(identityOfNullableOfObject,
                               b.AddGenericMethodPointer({"RuntimeProgram_Identity_NullableOfObject",
                                                          &RuntimeProgram_Identity_NullableOfObject}),
                               invoker);
    }
    DeclareObjectClasses();
    DeclareReflectionClasses();
    DeclareAsyncClasses();
    DeclareUsageLists();
}

std::unique_ptr<BuiltMetadata> RuntimeProgram::Build()
{
    std::string error;
    std::unique_ptr<BuiltMetadata> built = builder.Build(error);
    // A failed build is reported here with the builder's message and null is returned, so the
    // caller must check the result.
    EXPECT_NE(built, nullptr) << error;
    return built;
}

std::string Utf8(const QorvString* string)
{
    // Null and an empty string both give an empty result, so a test that must tell them apart
    // checks the pointer first.
    return string != nullptr ? utils::StringUtils::Utf16ToUtf8(string->chars, string->length) : std::string();
}

std::string ClassName(const QorvException* exception)
{
    // A missing exception gives a readable word, so a failed comparison prints it and the test
    // does not crash on null.
    return exception != nullptr ? exception->object.klass->name : "(none)";
}

void RuntimeProgramTest::SetUp()
{
    // The base class comes first, because the data folder set next is its temporary folder.
    TempFolderTest::SetUp();
    Runtime::SetDataDir(m_Temp.Path().c_str());
}

void RuntimeProgramTest::TearDown()
{
    // The runtime stops first, while its tables and its data folder still exist. Then the borrowed
    // pointers are cleared, and the temporary folder goes last.
    Runtime::Shutdown();
    SetPendingRegistration(nullptr);
    Runtime::SetDataDir("");
    TempFolderTest::TearDown();
}

bool RuntimeProgramTest::Start(const RuntimeProgramOptions& options, const QorvCodeGenOptions* codeOptions)
{
    m_Program = std::make_unique<RuntimeProgram>(options);
    // The fixture owns the built tables, since the pending registration and the runtime hold no
    // more than pointers to them.
    m_Built = m_Program->Build();
    if (m_Built == nullptr)
        return false;
    const std::string folder = m_Temp / "Metadata";
    mkdir(folder.c_str(), 0755);
    std::string error;
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. A
    // failed write is recorded and the start goes on.
    EXPECT_TRUE(m_Built->WriteFile(folder + "/global-metadata.dat", error)) << error;
    // This must come before Init, whose start-up callback takes the tables from here.
    SetPendingRegistration(m_Built.get(), codeOptions);
    return Runtime::Init("QORV Root Domain");
}

QorvClass* RuntimeProgramTest::ClassOf(meta::TypeDefId id) const
{
    // The id is first translated for the built metadata, so this works only after Start has
    // succeeded.
    return MetadataCache::GetClassFromTypeDefinition(Def(id));
}

const QorvType* RuntimeProgramTest::TypeOf(meta::TypeId id) const
{
    return MetadataCache::GetTypeFromIndex(m_Built->TypeIndex(id));
}

} // namespace qorv::vm::test
