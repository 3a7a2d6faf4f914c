#pragma once
// A small managed program for the runtime's tests, declared with the metadata builder: a core
// library with every class runtime start-up needs, and a "Game" assembly with an enum, a struct,
// a class hierarchy with virtual methods, a generic class and its instance, and a generic method
// whose code exists only for its shared (System.Object) form.
//
// RuntimeProgramTest writes the built file under a temporary data folder, hands the registration
// tables over through a start-up callback and starts the runtime; it shuts the runtime down after
// each test.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "TestSupport/TempFolder.h"
#include "Tools/qorvmeta/BuiltMetadata.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::vm::test
{

// Leaves out the named core class (namespace "System" unless given as "Ns.Name"), for the
// start-up failure tests.
struct RuntimeProgramOptions
{
    std::string omitCoreClass;
    bool withCoreLibrary = true;
    // ManualResetEvent keeps its handle in a SafeWaitHandle ("safe_wait_handle") instead of
    // the integer field "os_handle".
    bool safeWaitHandle = false;
    // AsyncResult declares its wait handle before the state, unlike the runtime's view of it.
    bool swappedAsyncResultFields = false;
};

struct RuntimeProgram
{
    explicit RuntimeProgram(const RuntimeProgramOptions& options = {});

    meta::MetadataBuilder builder;
    meta::AssemblyId corlib, game;
    meta::TypeDefId object, valueType, enumType, int32, string, nullable;
    meta::TypeDefId lane, vec, animal, dog, box, util;
    // The interface Game.IRunner, declared by Game.Runner; Game.Sprinter derives from Runner.
    meta::TypeDefId iRunner, runner, sprinter;
    // Layout cases: Pair`1<T> {byte first; T second}, Swapped`1<T> {T first; byte second},
    // OnlyStatic`1<T> {static T value}, Empty`1<T> {}, Statics`1<T> {static int a; [ThreadStatic]
    // static int b}, Holder {int a; Named named} with struct Named {string name}, and two classes
    // whose last reference lies at word 60 (Wide) or word 61 (Wider) of the object.
    meta::TypeDefId pair, swapped, onlyStatic, empty, statics, named, holder, wide, wider;
    meta::MethodId objectToString, objectFinalize, animalSpeak, dogSpeak, boxGet, utilIdentity;
    meta::TypeId boxOfInt, boxOfString, pairOfLong, swappedOfDouble, onlyStaticOfInt, emptyOfInt,
        staticsOfInt, pairOfString;
    meta::MethodInstanceId identityOfObject, identityOfString, identityOfLane, identityOfByte,
        identityOfNullableOfString, identityOfNullableOfObject;

    // Core classes for objects, arrays and exceptions: System.Array with its "InternalArray__"
    // methods and the ICloneable interface, the generic IList`1, ICollection`1 and
    // IEnumerable`1, the exception classes the runtime raises, AppDomain, AppDomainSetup and the
    // remoting Context.
    meta::TypeDefId array, cloneable, iList, iCollection, iEnumerable, exception, argumentException;
    meta::MethodId arrayGetItem, iListGetItem;
    // Game classes for allocation: Config (a static constructor that sets `value` to 42),
    // Broken (a static constructor that raises), Finalizable (a finaliser), Comlike (a COM
    // import class whose object answers the COM interface IRemote).
    meta::TypeDefId config, broken, finalizable, comlike, remote, negative;
    // HookA, HookB, HookC: each a static int "value" and a static constructor that runs the hook
    // of SetRuntimeProgramCctorHook with its class.
    meta::TypeDefId hookA, hookB, hookC;
    // System.Threading.ManualResetEvent: a constructor (bool) that makes an os::EventHandle and
    // stores it in "os_handle", or in the "handle" field of a SafeWaitHandle in "safe_wait_handle";
    // its finaliser frees that event.
    meta::TypeDefId manualResetEvent;
    // Game.Outer with the nested class Inner; a third assembly "ExtrasAssembly" whose image is
    // "Extras.dll" (culture "en-US", version 1.2.3.4, a public-key token, retargetable).
    meta::TypeDefId outer, inner;
    meta::AssemblyId extras;
    int32_t literalRunner; // the string literal "Läufer"
    // Reflection: System.Type, the generic System.Collections.Generic.Dictionary`2; Game.Marked carries a
    // Game.SpecialMarkAttribute (derived from Game.MarkAttribute, weight set to 7 by its generator) on the
    // class, its field "tagged" and its method "Run"; Game.Constants holds the literals Greeting ("hello"),
    // Answer (42) and Nothing (null); the enum Game.Negative has the members Low (-2), Mid (0) and High (5).
    meta::TypeDefId typeDefinitionOfType, dictionary, markAttribute, specialMarkAttribute, unusedAttribute,
        marked, constants;
    meta::FieldId markedField;
    // Game.Marked.Configure(int count = 3, string label = null, string greeting = "hi", double scale)
    // Game.Marked.Optional([optional] int optional) without a default.
    meta::MethodId markedMethod, markedConstructor, markedConfigure, markedOptional;
    // System.Delegate, parent of every delegate class below.
    meta::TypeDefId delegateType;

    // Asynchronous calls: System.CilAsyncCall and System.Runtime.Remoting.Messaging.AsyncResult;
    // the delegates Game.RefIntHandler (int (ref int)), RefStringHandler (void (ref string)),
    // ActionHandler (void ()) and ResultCallback (void (object)) over the static methods of
    // Game.Tally: Bump(ref int) runs the tally hook, adds 1 and answers 10 times the new value;
    // Rename(ref string) appends "!"; Fail() raises System.InvalidOperationException; Done(object)
    // records the result it is called with. A "System" assembly holds System.Net.Sockets.Socket
    // with the nested delegate SocketAsyncCall (over the static Socket.Finished()) and the nested
    // class SocketAsyncResult, and System.Diagnostics.Process with the nested AsyncReadHandler.
    meta::TypeDefId asyncCall, asyncResult, refIntHandler, refStringHandler, actionHandler, resultCallback;
    meta::TypeDefId tally, socket, socketAsyncCall, socketAsyncResult, processReadHandler;
    // System.IO.FileStream's nested WriteDelegate (void ()) in "System", and a Game.FileStream
    // with a nested WriteDelegate of its own in "Game".
    meta::TypeDefId fileStreamWrite, gameFileStreamWrite;
    meta::MethodId tallyBump, tallyRename, tallyFail, tallyDone, socketFinished;
    meta::AssemblyId systemAssembly;
    // Marshalling: Game.NativeCallback (int (int)) has a native-call stub, Game.PlainCallback
    // none; Tally.Exported(int) has a reverse-call wrapper (answers value + 1), NotExported none.
    meta::TypeDefId nativeCallback, plainCallback;
    meta::MethodId tallyExported, tallyNotExported;

    // Usage lists for the method initialiser: an empty one; one of every kind (Config's class,
    // System.Int32's type, Dog.Speak, Identity<string>, Finalizable's "payload", the literal
    // "Läufer"); and one naming the literal again.
    enum UsageSlotName
    {
        kSlotClass,
        kSlotType,
        kSlotMethod,
        kSlotMethodRef,
        kSlotField,
        kSlotLiteral,
        kSlotLiteralAgain,
        kUsageSlotCount
    };
    int32_t usageSlots[kUsageSlotCount];
    int32_t usageListEmpty, usageListAll, usageListLiteralAgain;
    meta::FieldId finalizablePayload;

    std::unique_ptr<meta::BuiltMetadata> Build();

private:
    meta::TypeDefId Core(const char* ns, const char* name, meta::TypeKind kind, meta::TypeId parent,
                         QorvTypeEnum builtin = kQorvTypeEnd);
    void DeclareObjectClasses();
    void DeclareReflectionClasses();
    void DeclareUsageLists();
    void DeclareAsyncClasses();
    RuntimeProgramOptions m_Options;
};

// Runs body and answers the managed exception it raised (null when none).
template <class F> QorvException* Raised(F body)
{
    try
    {
        body();
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        return wrapper.ex;
    }
    return nullptr;
}
std::string Utf8(const QorvString* string);
// The class name of an exception, "(none)" for null.
std::string ClassName(const QorvException* exception);

// The registration the start-up callback hands over (null: none).
void SetPendingRegistration(const meta::BuiltMetadata* built, const QorvCodeGenOptions* options = nullptr);

// Functions the program's code tables point at.
extern "C" void RuntimeProgram_Object_ToString();
// Object.Finalize: counts its calls, and those made on the collector's finaliser thread.
extern "C" void RuntimeProgram_Object_Finalize(QorvObject* self, const QorvMethod* method);
int RuntimeProgramFinalizeCount();
int RuntimeProgramFinalizeOnFinalizerThreadCount();
extern "C" void RuntimeProgram_Dog_Speak();
extern "C" void RuntimeProgram_Identity_Object();
extern "C" void RuntimeProgram_Identity_Byte();
extern "C" void RuntimeProgram_Identity_NullableOfObject();
extern "C" QorvObject* RuntimeProgram_Invoker(const QorvMethod*, void*, void**);
extern "C" QorvObject* RuntimeProgram_Invoker_Byte(const QorvMethod*, void*, void**);
// Calls an instance method without arguments (constructors), or a static one (class constructors).
extern "C" QorvObject* RuntimeProgram_Invoker_Instance0(const QorvMethod*, void*, void**);
extern "C" QorvObject* RuntimeProgram_Invoker_Static0(const QorvMethod*, void*, void**);
// The code of System.Array's InternalArray__get_Item<System.Object>.
extern "C" void RuntimeProgram_Array_GetItem();
// Runs of Config's and Broken's static constructors since the process started.
extern "C" void RuntimeProgram_ManualResetEvent_Finalize(QorvObject* self, const QorvMethod* method);
// Calls of ManualResetEvent.Finalize since the process started.
int RuntimeProgramManualResetEventFinalizeCount();
int RuntimeProgramConfigCctorCount();
int RuntimeProgramBrokenCctorCount();
// The hook the static constructors of HookA, HookB and HookC run (empty: they do nothing).
void SetRuntimeProgramCctorHook(std::function<void(QorvClass*)> hook);
// The hook Tally.Bump runs before it adds (empty: none).
void SetRuntimeProgramTallyHook(std::function<void()> hook);
// The result object Tally.Done was last called with, and its count of calls since the process
// started; the count of Socket.Finished calls.
QorvObject* RuntimeProgramDoneResult();
int RuntimeProgramDoneCount();
int RuntimeProgramSocketFinishedCount();
extern "C" int32_t RuntimeProgram_Tally_Exported_Native(int32_t value);
extern "C" int32_t RuntimeProgram_NativeCallback_Stub(QorvObject* self, int32_t value);
// The COM identity that Comlike objects wrap answers the interface identifier of IRemote.
extern const QorvGuid kRuntimeProgramRemoteGuid;

// A native thread attached to the runtime for as long as it runs.
class AttachedThread
{
public:
    template <class F>
    explicit AttachedThread(F body)
        : m_Thread(
              [body]
              {
                  QorvThread* thread = Thread::Attach(Domain::GetRoot());
                  body();
                  Thread::Detach(thread);
              })
    {
    }
    ~AttachedThread() { Join(); }
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void Detach() { m_Thread.detach(); }

private:
    std::thread m_Thread;
};

class RuntimeProgramTest : public TempFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the program, writes it to <temp>/Metadata/global-metadata.dat and starts the runtime.
    bool Start(const RuntimeProgramOptions& options = {}, const QorvCodeGenOptions* codeOptions = nullptr);

    std::unique_ptr<RuntimeProgram> m_Program;
    std::unique_ptr<meta::BuiltMetadata> m_Built;

    int32_t Def(meta::TypeDefId id) const { return m_Built->TypeDefinitionIndex(id); }
    QorvClass* ClassOf(meta::TypeDefId id) const;
    // The registration's record of a declared type (one that the program's signatures name).
    const QorvType* TypeOf(meta::TypeId id) const;
};

// The same, with the runtime started over the default program before each test.
class StartedRuntimeTest : public RuntimeProgramTest
{
protected:
    void SetUp() override
    {
        RuntimeProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

} // namespace qorv::vm::test
