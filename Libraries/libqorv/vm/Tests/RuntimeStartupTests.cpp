// Runtime start-up over a built metadata file: the core-class table, clean refusals of every
// start-up failure, and the data and configuration folders.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/Path.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/WaitHandle.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "TestSupport/LogCapture.h"

namespace qorv::vm::test
{

namespace
{

class RuntimeStartupTest : public RuntimeProgramTest
{
};

TEST_F(RuntimeStartupTest, StartsAndFillsTheCoreClassTable)
{
    LogCapture capture;
    ASSERT_TRUE(Start());
    EXPECT_EQ(capture.Count(kLogTypeError), 0u);
    EXPECT_TRUE(Runtime::IsReady());
    ASSERT_NE(qorv_defaults.corlib, nullptr);
    EXPECT_STREQ(qorv_defaults.corlib->name, "mscorlib.dll");
    const struct
    {
        QorvClass* klass;
        const char* namespaceName;
        const char* name;
    } expected[] = {
        {qorv_defaults.objectClass, "System", "Object"},
        {qorv_defaults.int32Class, "System", "Int32"},
        {qorv_defaults.intPtrClass, "System", "IntPtr"},
        {qorv_defaults.stringClass, "System", "String"},
        {qorv_defaults.typedReferenceClass, "System", "TypedReference"},
        {qorv_defaults.threadClass, "System.Threading", "Thread"},
        {qorv_defaults.manualResetEventClass, "System.Threading", "ManualResetEvent"},
        {qorv_defaults.genericNullableClass, "System", "Nullable`1"},
        {qorv_defaults.enumClass, "System", "Enum"},
        {qorv_defaults.valueTypeClass, "System", "ValueType"},
    };
    for (const auto& e : expected)
    {
        ASSERT_NE(e.klass, nullptr) << e.name;
        EXPECT_STREQ(e.klass->namespaceName, e.namespaceName);
        EXPECT_STREQ(e.klass->name, e.name);
        EXPECT_EQ(e.klass->image, qorv_defaults.corlib);
    }
    // Classes the program does not declare stay null, as do the slots nothing fills.
    EXPECT_EQ(qorv_defaults.stringBuilderClass, nullptr);
    EXPECT_EQ(qorv_defaults.unused24, nullptr);
    EXPECT_TRUE(qorv_defaults.stringClass->initialized);
    EXPECT_EQ(Runtime::GetRootDomainFriendlyName(), "QORV Root Domain");
    EXPECT_EQ(os::Environment::GetEnvironmentVariable("CIL_REFLECTION_SERIALIZER"), "yes");
    EXPECT_EQ(os::Environment::GetEnvironmentVariable("CIL_XMLSERIALIZER_THS"), "no");

    // A second start while running is refused; the running runtime is unaffected.
    EXPECT_FALSE(Runtime::Init("again"));
    EXPECT_TRUE(capture.Contains("already running"));
    EXPECT_TRUE(Runtime::IsReady());
    EXPECT_NE(qorv_defaults.objectClass, nullptr);
}

TEST_F(RuntimeStartupTest, EveryStartupFailureNamesItsCauseAndLeavesNothingBehind)
{
    const std::string metadataPath = m_Temp / "Metadata/global-metadata.dat";
    // Tables of another build: a program of one type, whose type indices the file overruns.
    meta::MetadataBuilder other;
    {
        meta::AssemblyDesc corlib;
        corlib.name = "mscorlib";
        meta::TypeDesc object;
        object.name = "Object";
        object.namespaceName = "System";
        object.builtinElementType = kQorvTypeObject;
        other.AddType(other.AddAssembly(corlib), object);
    }
    std::string otherError;
    const std::unique_ptr<meta::BuiltMetadata> otherBuilt = other.Build(otherError);
    ASSERT_NE(otherBuilt, nullptr);

    struct Case
    {
        const char* name;
        RuntimeProgramOptions options;
        std::function<void()> damage; // run after the file is written and the tables are pending
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"missing metadata file",
         {},
         [&] { unlink(metadataPath.c_str()); },
         {metadataPath, "No such file or directory", "could not be loaded"}},
        {"truncated metadata file",
         {},
         [&] { truncate(metadataPath.c_str(), 300); },
         {metadataPath, "is corrupt", "could not be loaded"}},
        {"other format version",
         {},
         [&]
         {
             std::fstream file(metadataPath, std::ios::in | std::ios::out | std::ios::binary);
             const int32_t version = kQorvMetadataVersion + 1;
             file.seekp(4);
             file.write(reinterpret_cast<const char*>(&version), sizeof(version));
         },
         {metadataPath, "format version 2", "could not be loaded"}},
        {"foreign signature",
         {},
         [&]
         {
             std::fstream file(metadataPath, std::ios::in | std::ios::out | std::ios::binary);
             file.write("ABCD", 4);
         },
         {metadataPath, "metadata signature"}},
        {"no registration tables", {}, [&] { SetPendingRegistration(nullptr); }, {"registered no code"}},
        {"registration of another build",
         {},
         [&] { SetPendingRegistration(otherBuilt.get()); },
         {"does not match the converted code's registration", metadataPath}},
        {"no core library", {"", false}, nullptr, {"core library \"mscorlib.dll\""}},
        {"no System.Type", {"Type"}, nullptr, {"lacks core classes", "System.Type"}},
        {"no Thread", {"Threading.Thread"}, nullptr, {"System.Threading.Thread"}},
        {"no Nullable`1", {"Nullable`1"}, nullptr, {"System.Nullable`1"}},
        {"no TypedReference", {"TypedReference"}, nullptr, {"System.TypedReference"}},
        {"AsyncResult fields out of order",
         {"", true, false, true},
         nullptr,
         {"does not declare the fields",
          "System.Runtime.Remoting.Messaging.AsyncResult.asyncState at byte 16",
          "AsyncResult.handle at byte 24"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RuntimeProgram program(c.options);
        m_Built = program.Build();
        ASSERT_NE(m_Built, nullptr);
        mkdir((m_Temp / "Metadata").c_str(), 0755);
        std::string error;
        ASSERT_TRUE(m_Built->WriteFile(metadataPath, error)) << error;
        SetPendingRegistration(m_Built.get());
        if (c.damage)
            c.damage();

        LogCapture capture;
        EXPECT_FALSE(Runtime::Init("QORV Root Domain"));
        EXPECT_FALSE(Runtime::IsReady());
        EXPECT_FALSE(MetadataCache::IsInitialized());
        EXPECT_EQ(qorv_defaults.objectClass, nullptr);
        EXPECT_EQ(qorv_defaults.corlib, nullptr);
        ASSERT_GE(capture.Count(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("The script runtime cannot start") ||
                    capture.Contains("Could not load the script metadata file"));
        for (const std::string& text : c.expected)
            EXPECT_TRUE(capture.Contains(text)) << text << "\n" << capture.Messages().back().message;
        Runtime::Shutdown();
    }
    // A later start with a good program succeeds.
    EXPECT_TRUE(Start());
}

// The collector keeps objects of a run past its end (reachable from fixed memory or stale stack
// words, or queued for a finaliser that runs on demand) while the run's class records are released:
// those objects must not lead a later collection to a mark descriptor in released memory.
TEST_F(RuntimeStartupTest, ObjectsOutlivingARunNoLongerNameItsReleasedClasses)
{
    ASSERT_TRUE(Start());
    QorvClass* klass = qorv_defaults.exceptionClass;
    ASSERT_NE(klass, nullptr);
    ASSERT_EQ(Object::GetAllocationKind(klass), AllocationKind::kTyped) << "a class with a mark descriptor";
    auto** root = static_cast<QorvObject**>(gc::GarbageCollector::AllocateFixed(sizeof(QorvObject*)));
    *root = Object::New(klass);
    ASSERT_EQ((*root)->klass, klass);
    // Known to the collector only through its finaliser registration.
    const uintptr_t hiddenQueued = ~reinterpret_cast<uintptr_t>(Object::New(klass));
    gc::GarbageCollector::RegisterFinalizerWithCallback(
        reinterpret_cast<void*>(~hiddenQueued), [](void*, void*) {}, nullptr);

    Runtime::Shutdown();
    EXPECT_EQ((*root)->klass, nullptr) << "reachable from fixed memory";
    EXPECT_EQ(reinterpret_cast<QorvObject*>(~hiddenQueued)->klass, nullptr) << "queued for its finaliser";
    // A new run reuses the released memory; collections skip the stale objects.
    ASSERT_TRUE(Start());
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::FreeFixed(root);
}

// Objects of a run whose finalisers are still queued when it ends (the finaliser thread stops
// before the run's last collection queues them) are never finalised by a later run: their class
// records, which an object without a mark descriptor still names, went with the run.
TEST_F(RuntimeStartupTest, ALaterRunNeverFinalisesTheObjectsOfAnEarlierOne)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    ASSERT_TRUE(Start());
    QorvClass* klass = qorv_defaults.objectClass;
    ASSERT_NE(klass, nullptr);
    ASSERT_GE(Class::GetFinalizerSlot(), 0);
    // Made on a thread of their own, so that no stale word of this stack keeps them.
    std::thread maker(
        [klass]
        {
            int position;
            ASSERT_TRUE(gc::GarbageCollector::RegisterThread(&position));
            for (int i = 0; i < 16; ++i)
            {
                auto* object = static_cast<QorvObject*>(gc::GarbageCollector::Allocate(klass->instanceSize));
                object->klass = klass;
                gc::GarbageCollector::RegisterFinalizerForNewObject(object);
            }
            gc::GarbageCollector::UnregisterThread();
        });
    maker.join();
    Runtime::Shutdown();
    const int afterTheRun = RuntimeProgramFinalizeCount();
    ASSERT_TRUE(Start());
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::WaitForPendingFinalizers();
    EXPECT_EQ(RuntimeProgramFinalizeCount(), afterTheRun);
}

// The end of a run finalises every object that still has a finaliser, reachable or not, so that
// the native memory such objects own does not outlive the run (a later run never finalises them).
TEST_F(RuntimeStartupTest, TheEndOfARunFinalisesTheObjectsItLeaves)
{
    ASSERT_TRUE(Start());
    const int before = RuntimeProgramManualResetEventFinalizeCount();
    const int objectsBefore = RuntimeProgramFinalizeCount();
    const int objectsBeforeOnFinalizerThread = RuntimeProgramFinalizeOnFinalizerThreadCount();
    QorvClass* objectClass = qorv_defaults.objectClass;
    ASSERT_NE(objectClass, nullptr);
    ASSERT_GE(Class::GetFinalizerSlot(), 0);
    // Reachable from fixed memory, from a strong handle, and from nothing.
    auto** root = static_cast<QorvObject**>(gc::GarbageCollector::AllocateFixed(2 * sizeof(QorvObject*)));
    root[0] = WaitHandle::NewManualResetEvent(false);
    ASSERT_NE(root[0], nullptr);
    QorvField* handleField = Class::GetFieldFromName(root[0]->klass, "os_handle");
    ASSERT_NE(handleField, nullptr);
    void* const* handleSlot = reinterpret_cast<void* const*>(reinterpret_cast<uint8_t*>(root[0]) + handleField->offset);
    ASSERT_NE(*handleSlot, nullptr);
    gc::GCHandle::New(WaitHandle::NewManualResetEvent(true), false);
    WaitHandle::NewManualResetEvent(false);
    root[1] = static_cast<QorvObject*>(gc::GarbageCollector::Allocate(objectClass->instanceSize));
    root[1]->klass = objectClass;
    gc::GarbageCollector::RegisterFinalizerForNewObject(root[1]);
    // A suppressed finaliser stays suppressed; the test frees what it would have freed.
    QorvObject* suppressed = WaitHandle::NewManualResetEvent(false);
    gc::GarbageCollector::SuppressFinalize(suppressed);
    delete WaitHandle::GetPlatformHandle(suppressed);

    Runtime::Shutdown();
    EXPECT_EQ(RuntimeProgramManualResetEventFinalizeCount(), before + 3);
    EXPECT_EQ(*handleSlot, nullptr) << "the event's native handle is freed";
    EXPECT_EQ(RuntimeProgramFinalizeCount(), objectsBefore + 1);
    EXPECT_EQ(RuntimeProgramFinalizeOnFinalizerThreadCount(), objectsBeforeOnFinalizerThread + 1)
        << "finalisers run on the finaliser thread";
    gc::GarbageCollector::FreeFixed(root);
}

TEST_F(RuntimeStartupTest, DataAndConfigurationFolders)
{
    EXPECT_EQ(Runtime::DataDirForExecutable("/x/y/player"), "/x/y/Data");
    EXPECT_EQ(Runtime::DataDirForExecutable("/player"), "//Data");
    EXPECT_EQ(Runtime::DataDirForExecutable("player"), "./Data");

    Runtime::SetDataDir("");
    Runtime::SetConfigDir("");
    const std::string executable = os::Path::GetExecutablePath();
    ASSERT_FALSE(executable.empty());
    const std::string expected = executable.substr(0, executable.rfind('/')) + "/Data";
    EXPECT_EQ(Runtime::GetDataDir(), expected);
    EXPECT_EQ(Runtime::GetConfigDir(), expected + "/etc");

    // The engine's order of settings: the same folder for both.
    qorv_set_data_dir("/app/Data/Managed");
    qorv_set_config_dir("/app/Data/Managed");
    EXPECT_EQ(Runtime::GetDataDir(), "/app/Data/Managed");
    EXPECT_EQ(Runtime::GetConfigDir(), "/app/Data/Managed");
    qorv_set_config_dir("");
    EXPECT_EQ(Runtime::GetConfigDir(), "/app/Data/Managed/etc");
    EXPECT_STREQ(Runtime::GetFrameworkVersion(), "2.0");
}

TEST_F(RuntimeStartupTest, CommandLineArgumentsAndDomainNames)
{
    const char* const arguments[] = {"/x/y/player", "-frames", "caf\xC3\xA9"};
    qorv_set_commandline_arguments(3, arguments);
    ASSERT_EQ(Runtime::GetCommandLineArgumentCount(), 3);
    EXPECT_EQ(Runtime::GetCommandLineArguments()[2], u"caf\u00e9");
    qorv_set_commandline_arguments(1, arguments);
    EXPECT_EQ(Runtime::GetCommandLineArgumentCount(), 1);
    qorv_set_unhandled_exception_policy(0);
    EXPECT_EQ(Runtime::GetUnhandledExceptionPolicy(), 0);

    EXPECT_EQ(Runtime::FriendlyNameOf("QORV Root Domain"), "QORV Root Domain");
    EXPECT_EQ(Runtime::FriendlyNameOf("a/b/Game Domain"), "Game Domain");
    EXPECT_EQ(Runtime::FriendlyNameOf("trailing/"), "");
}

TEST_F(RuntimeStartupTest, TheStartEntryIgnoresTheVersionArgument)
{
    m_Program = std::make_unique<RuntimeProgram>();
    m_Built = m_Program->Build();
    ASSERT_NE(m_Built, nullptr);
    mkdir((m_Temp / "Metadata").c_str(), 0755);
    std::string error;
    ASSERT_TRUE(m_Built->WriteFile(m_Temp / "Metadata/global-metadata.dat", error)) << error;
    SetPendingRegistration(m_Built.get());
    qorv_set_data_dir(m_Temp.Path().c_str());
    ASSERT_TRUE(qorv_init("Domains/Second", "v4.0.30319"));
    EXPECT_STREQ(Runtime::GetFrameworkVersion(), "2.0");
    EXPECT_EQ(Runtime::GetRootDomainFriendlyName(), "Second");
    qorv_shutdown();
    EXPECT_FALSE(Runtime::IsReady());
    EXPECT_TRUE(Runtime::IsShuttingDown());
}

} // namespace

} // namespace qorv::vm::test
