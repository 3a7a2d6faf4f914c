// The classes of the test program that asynchronous delegate calls and platform-invoke
// marshalling need: the core library's AsyncResult and CilAsyncCall, game delegates over the
// static methods of Game.Tally (a by-reference int, a by-reference string, a throwing call and a
// completion callback), the socket and process classes of a "System" assembly, and delegates
// and methods with and without native wrappers.
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

using namespace qorv::meta;

namespace
{
std::function<void()> g_TallyHook;
std::atomic<QorvObject*> g_DoneResult{nullptr};
std::atomic<int> g_DoneCount{0};
std::atomic<int> g_SocketFinishedCount{0};
} // namespace

void SetRuntimeProgramTallyHook(std::function<void()> hook)
{
    g_TallyHook = std::move(hook);
}

QorvObject* RuntimeProgramDoneResult()
{
    return g_DoneResult.load();
}

int RuntimeProgramDoneCount()
{
    return g_DoneCount.load();
}

int RuntimeProgramSocketFinishedCount()
{
    return g_SocketFinishedCount.load();
}

// Tally.Bump(ref int value): runs the hook, adds 1 to value and answers 10 times the new value.
extern "C" int32_t RuntimeProgram_Tally_Bump(int32_t* value, const QorvMethod*)
{
    if (g_TallyHook)
        g_TallyHook();
    ++*value;
    return *value * 10;
}

// Tally.Rename(ref string name): appends "!" to the name.
extern "C" void RuntimeProgram_Tally_Rename(QorvString** name, const QorvMethod*)
{
    *name = String::New((Utf8(*name) + "!").c_str());
}

// Tally.Fail(): raises System.InvalidOperationException.
extern "C" void RuntimeProgram_Tally_Fail(const QorvMethod*)
{
    Exception::Raise(Exception::GetInvalidOperationException("Tally failed"));
}

// Tally.Done(object result): the completion callback; records the result it was given.
extern "C" void RuntimeProgram_Tally_Done(QorvObject* result, const QorvMethod*)
{
    g_DoneResult.store(result);
    g_DoneCount.fetch_add(1);
}

// Socket.Finished(): what a socket operation's delegate runs after the transfer.
extern "C" void RuntimeProgram_Socket_Finished(const QorvMethod*)
{
    g_SocketFinishedCount.fetch_add(1);
}

// The native-callable wrapper of Tally.Exported(int).
extern "C" int32_t RuntimeProgram_Tally_Exported_Native(int32_t value)
{
    return value + 1;
}

// The native-call stub of Game.NativeCallback.
extern "C" int32_t RuntimeProgram_NativeCallback_Stub(QorvObject*, int32_t value)
{
    return value;
}

extern "C" QorvObject* RuntimeProgram_Invoker_RefInt(const QorvMethod* method, void*, void** arguments)
{
    int32_t result = reinterpret_cast<int32_t (*)(int32_t*, const QorvMethod*)>(method->methodPointer)(
        static_cast<int32_t*>(arguments[0]), method);
    return Object::Box(qorv_defaults.int32Class, &result);
}

extern "C" QorvObject* RuntimeProgram_Invoker_RefObject(const QorvMethod* method, void*, void** arguments)
{
    reinterpret_cast<void (*)(void*, const QorvMethod*)>(method->methodPointer)(arguments[0], method);
    return nullptr;
}

extern "C" QorvObject* RuntimeProgram_Invoker_StaticObject(const QorvMethod* method, void*, void** arguments)
{
    reinterpret_cast<void (*)(void*, const QorvMethod*)>(method->methodPointer)(arguments[0], method);
    return nullptr;
}

void RuntimeProgram::DeclareAsyncClasses()
{
    MetadataBuilder& b = builder;
    const TypeId objectT = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    const TypeId pointerT = b.Primitive(kQorvTypeI);
    const TypeId boolT = b.Primitive(kQorvTypeBoolean);
    constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
    constexpr uint16_t kStatic = kPublic | kMethodAttributeStatic;
    constexpr uint16_t kInvoke = kPublic | kMethodAttributeVirtual | kMethodAttributeNewSlot;

    // --- The core library's views of an asynchronous call --------------------------------------
    asyncCall = Core("System", "CilAsyncCall", TypeKind::kClass, objectT);
    b.AddField(asyncCall, {"exception", b.TypeOf(exception)});
    b.AddField(asyncCall, {"callback", objectT});
    b.AddField(asyncCall, {"state", objectT});
    b.AddField(asyncCall, {"returnValue", objectT});
    b.AddField(asyncCall, {"outArguments", b.SzArray(objectT)});
    asyncResult = Core("System.Runtime.Remoting.Messaging", "AsyncResult", TypeKind::kClass, objectT);
    if (m_Options.swappedAsyncResultFields)
    {
        b.AddField(asyncResult, {"handle", b.TypeOf(manualResetEvent)});
        b.AddField(asyncResult, {"asyncState", objectT});
    }
    else
    {
        b.AddField(asyncResult, {"asyncState", objectT});
        b.AddField(asyncResult, {"handle", b.TypeOf(manualResetEvent)});
    }
    b.AddField(asyncResult, {"asyncDelegate", objectT});
    b.AddField(asyncResult, {"argumentHandle", pointerT});
    b.AddField(asyncResult, {"call", b.TypeOf(asyncCall)});
    b.AddField(asyncResult, {"completed", boolT});
    b.AddField(asyncResult, {"endInvokeCalled", boolT});

    auto delegateClass = [&](AssemblyId assembly, const char* ns, const char* name, TypeDefId declaring,
                             TypeId returnType, std::vector<ParameterDesc> parameters, int32_t stub = -1)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = ns;
        d.parent = b.TypeOf(delegateType);
        d.attributes |= kTypeAttributeSealed;
        d.delegateWrapperIndex = stub;
        if (declaring.IsValid())
        {
            d.declaringType = declaring;
            d.attributes = kTypeAttributeNestedPublic | kTypeAttributeSealed;
        }
        const TypeDefId id = b.AddType(assembly, d);
        b.AddMethod(id, {"Invoke", returnType, std::move(parameters), kInvoke});
        return id;
    };

    // --- Game delegates and their methods -------------------------------------------------------
    refIntHandler = delegateClass(game, "Game", "RefIntHandler", {}, intT, {{"value", b.ByRef(intT)}});
    refStringHandler =
        delegateClass(game, "Game", "RefStringHandler", {}, voidT, {{"name", b.ByRef(stringT)}});
    actionHandler = delegateClass(game, "Game", "ActionHandler", {}, voidT, {});
    resultCallback = delegateClass(game, "Game", "ResultCallback", {}, voidT, {{"result", objectT}});
    nativeCallback = delegateClass(
        game, "Game", "NativeCallback", {}, intT, {{"value", intT}},
        b.AddDelegateWrapper({"RuntimeProgram_NativeCallback_Stub",
                              reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_NativeCallback_Stub)}));
    plainCallback = delegateClass(game, "Game", "PlainCallback", {}, intT, {{"value", intT}});
    {
        TypeDesc d;
        d.name = "Tally";
        d.namespaceName = "Game";
        d.parent = objectT;
        tally = b.AddType(game, d);
        auto method = [&](const char* name, TypeId returnType, std::vector<ParameterDesc> parameters,
                          QorvMethodPointer code, const char* codeName, int32_t invoker)
        {
            MethodDesc m{name, returnType, std::move(parameters), kStatic};
            m.codeIndex = b.AddMethodPointer({codeName, code});
            m.invokerIndex = invoker;
            return b.AddMethod(tally, m);
        };
        tallyBump = method("Bump", intT, {{"value", b.ByRef(intT)}},
                           reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Tally_Bump),
                           "RuntimeProgram_Tally_Bump",
                           b.AddInvoker({"RuntimeProgram_Invoker_RefInt", &RuntimeProgram_Invoker_RefInt}));
        tallyRename = method(
            "Rename", voidT, {{"name", b.ByRef(stringT)}},
            reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Tally_Rename), "RuntimeProgram_Tally_Rename",
            b.AddInvoker({"RuntimeProgram_Invoker_RefObject", &RuntimeProgram_Invoker_RefObject}));
        tallyFail = method("Fail", voidT, {}, reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Tally_Fail),
                           "RuntimeProgram_Tally_Fail",
                           b.AddInvoker({"RuntimeProgram_Invoker_Static0", &RuntimeProgram_Invoker_Static0}));
        tallyDone = method(
            "Done", voidT, {{"result", objectT}},
            reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Tally_Done), "RuntimeProgram_Tally_Done",
            b.AddInvoker({"RuntimeProgram_Invoker_StaticObject", &RuntimeProgram_Invoker_StaticObject}));
        MethodDesc exported{"Exported", intT, {{"value", intT}}, kStatic};
        exported.reverseCallWrapperIndex = b.AddReverseCallWrapper(
            {"RuntimeProgram_Tally_Exported_Native",
             reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Tally_Exported_Native)});
        tallyExported = b.AddMethod(tally, exported);
        tallyNotExported = b.AddMethod(tally, {"NotExported", intT, {{"value", intT}}, kStatic});
    }

    // --- The "System" assembly: sockets and processes --------------------------------------------
    AssemblyDesc systemDesc;
    systemDesc.name = "System";
    systemAssembly = b.AddAssembly(systemDesc);
    {
        TypeDesc d;
        d.name = "Socket";
        d.namespaceName = "System.Net.Sockets";
        d.parent = objectT;
        socket = b.AddType(systemAssembly, d);
        MethodDesc finished{"Finished", voidT, {}, kStatic};
        finished.codeIndex =
            b.AddMethodPointer({"RuntimeProgram_Socket_Finished",
                                reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Socket_Finished)});
        finished.invokerIndex =
            b.AddInvoker({"RuntimeProgram_Invoker_Static0", &RuntimeProgram_Invoker_Static0});
        socketFinished = b.AddMethod(socket, finished);
        socketAsyncCall = delegateClass(systemAssembly, "", "SocketAsyncCall", socket, voidT, {});
        d = TypeDesc();
        d.name = "SocketAsyncResult";
        d.parent = objectT;
        d.declaringType = socket;
        d.attributes = kTypeAttributeNestedPublic;
        socketAsyncResult = b.AddType(systemAssembly, d);
        const struct
        {
            const char* name;
            TypeId type;
        } fields[] = {
            {"handle", pointerT},  {"buffer", b.SzArray(b.Primitive(kQorvTypeU1))},
            {"offset", intT},      {"size", intT},
            {"socketFlags", intT}, {"blocking", boolT},
            {"operation", intT},   {"total", intT},
            {"error", intT},       {"asyncResult", objectT},
        };
        for (const auto& f : fields)
            b.AddField(socketAsyncResult, {f.name, f.type});
        d = TypeDesc();
        d.name = "Process";
        d.namespaceName = "System.Diagnostics";
        d.parent = objectT;
        const TypeDefId process = b.AddType(systemAssembly, d);
        processReadHandler = delegateClass(systemAssembly, "", "AsyncReadHandler", process, voidT, {});
        // File transfers go to the I/O pool; a class of the same names in another image does not.
        for (auto [assembly, id] :
             {std::pair{systemAssembly, &fileStreamWrite}, std::pair{game, &gameFileStreamWrite}})
        {
            d = TypeDesc();
            d.name = "FileStream";
            d.namespaceName = assembly == game ? "Game" : "System.IO";
            d.parent = objectT;
            const TypeDefId fileStream = b.AddType(assembly, d);
            *id = delegateClass(assembly, "", "WriteDelegate", fileStream, voidT, {});
        }
    }
}

} // namespace qorv::vm::test
