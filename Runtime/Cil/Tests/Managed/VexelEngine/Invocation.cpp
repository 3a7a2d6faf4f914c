// The bodies behind the invocation, message and exception-log tests. Receiver's methods count their
// calls in its fields; Fail throws; Vanish hands its receiver to the test's hook (which destroys
// the receiver's game object). StackTraceUtility answers texts the tests can recognise:
// "<exception class>: <message>" with the stack trace "  at Game.Script.Run ()", a stripped trace
// prefixed "stripped: ", and an exception whose message is "unreadable" makes the extraction throw
// System.ArgumentException.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "VexelEngine/Finder.h"
#include "VexelEngine/FinderBase.h"
#include "VexelEngine/Invocation.usages.h"
#include "VexelEngine/Receiver.h"
#include "VexelEngine/StackTraceUtility.h"

// Set by the tests: Receiver.Vanish calls the first with the receiver; SetProjectFolder calls the
// second before it records the folder.
extern "C"
{
    // Gives tests observable results for method invocation, message sending and stack trace
    // extraction. Receiver bodies leave their evidence in fields of the object or in the return
    // value, while the StackTraceUtility bodies read failure switches and prepared text from that
    // class's statics and write call counts there. The two hooks let a test run its own code in
    // the middle of a call; a null hook is skipped. Hooks and statics outlive a single call and
    // are not reset here, so a value set by one test stays until something changes it.
    void (*CilTestReceiverVanishHook)(QorvObject* receiver) = nullptr;
    void (*CilTestSetProjectFolderHook)() = nullptr;
}

namespace
{
// Converts to UTF-8 so that managed text can be compared and joined with std::string. It has no
// null test of its own.
std::string Utf8(QorvString* string)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(string));
}
} // namespace

extern "C" void VexelEngine_Receiver_Ping(VexelEngine_Receiver_t* self, const QorvMethod* method)
{
    ++qorv::codegen::NullCheck(self)->pings;
}

extern "C" void VexelEngine_Receiver_Take(VexelEngine_Receiver_t* self, QorvObject* value,
                                          const QorvMethod* method)
{
    // Stores the reference itself, so a test can compare identity with the object it sent. takes
    // tells a call with a null value from no call at all.
    qorv::codegen::NullCheck(self)->taken = value;
    ++self->takes;
}

extern "C" void VexelEngine_Receiver_TakeMatrix(VexelEngine_Receiver_t* self, Matrix4x4f* value,
                                                const QorvMethod* method)
{
    ++qorv::codegen::NullCheck(self)->matrixCalls;
    // Treats the matrix as 16 consecutive floats and overwrites all of them through the pointer.
    // The writes land in the memory the caller passed, so afterwards the caller can see whether
    // its own matrix or a copy was handed over.
    float* elements = reinterpret_cast<float*>(value);
    for (int i = 0; i < 16; ++i)
        elements[i] = 1.0f;
}

extern "C" void VexelEngine_Receiver_TakeGameObject(VexelEngine_Receiver_t* self,
                                                    VexelEngine_GameObject_t* value, const QorvMethod* method)
{
    // Uses the same field as Take but a counter of its own, so the counters show which of the two
    // methods received the object.
    qorv::codegen::NullCheck(self)->taken = reinterpret_cast<QorvObject*>(value);
    ++self->gameObjectCalls;
}

extern "C" void VexelEngine_Receiver_Pair(VexelEngine_Receiver_t* self, int32_t a, int32_t b,
                                          const QorvMethod* method)
{
    // The sum shows that both arguments arrived, the counter that the call happened: 2 and 3 leave
    // 5. A sum of 0 alone could not be told from an untouched field.
    qorv::codegen::NullCheck(self)->pairSum = a + b;
    ++self->pairCalls;
}

extern "C" void VexelEngine_Receiver_Fail(VexelEngine_Receiver_t* self, const QorvMethod* method)
{
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("Fail was called"));
}

extern "C" void VexelEngine_Receiver_Vanish(VexelEngine_Receiver_t* self, const QorvMethod* method)
{
    // The hook call is the last thing done with self, because the hook may destroy the game object
    // behind it. Code added after it must not rely on the receiver.
    if (CilTestReceiverVanishHook != nullptr)
        CilTestReceiverVanishHook(&qorv::codegen::NullCheck(self)->object);
}

extern "C" int32_t VexelEngine_Receiver_Twice(VexelEngine_Receiver_t* self, int32_t value,
                                              const QorvMethod* method)
{
    // Leaves the receiver's fields alone, so the returned number is the evidence of the call: 21
    // gives 42.
    return value * 2;
}

extern "C" bool VexelEngine_Receiver_IsPositive(VexelEngine_Receiver_t* self, int32_t value,
                                                const QorvMethod* method)
{
    return value > 0;
}

// Takes no self, unlike Twice and IsPositive, so its first argument is already the first number to
// add.
extern "C" int32_t VexelEngine_Receiver_Sum(int32_t a, int32_t b, const QorvMethod* method)
{
    return a + b;
}

// The Find bodies differ in signature alone: an instance without arguments, no instance at all,
// and an instance with an int32_t. As they record nothing, a test has to tell them apart by the
// method it found.
extern "C" void VexelEngine_FinderBase_Find(VexelEngine_FinderBase_t* self, const QorvMethod* method) {}

extern "C" void VexelEngine_Finder_Find_2(const QorvMethod* method) {}

extern "C" void VexelEngine_Finder_Find_Int32(VexelEngine_Finder_t* self, int32_t value,
                                              const QorvMethod* method)
{
}

extern "C" QorvString* VexelEngine_StackTraceUtility_ExtractStackTrace(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_ExtractStackTrace);
    auto* statics = VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"));
    // The failure switch is read before the prepared text, so it wins when both are set. Without
    // prepared text the answer is an empty string, not null.
    if (statics->failStackTrace)
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("no stack trace"));
    return statics->stackTrace != nullptr ? statics->stackTrace : qorv::codegen::NewString("");
}

extern "C" QorvString* VexelEngine_StackTraceUtility_PostprocessStacktrace(
    QorvString* oldString, bool stripEngineInternalInformation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_PostprocessStacktrace);
    auto* statics = VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"));
    if (statics->failPostprocess)
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("no postprocessing"));
    // The prefix makes the flag visible in the result: a trace "x" comes back as "stripped: x" or
    // "kept: x".
    const std::string prefix = stripEngineInternalInformation ? "stripped: " : "kept: ";
    return qorv::codegen::NewString((prefix + Utf8(oldString)).c_str());
}

extern "C" void VexelEngine_StackTraceUtility_ExtractStringFromExceptionInternal(QorvObject* exception,
                                                                                 QorvString** message,
                                                                                 QorvString** stackTrace,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_ExtractStringFromExceptionInternal);
    // Counted ahead of everything that can throw, so a failed extraction shows up in extractCalls
    // as well.
    ++VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"))->extractCalls;
    // The cast does not check the type; the object has to be an exception, since its message field
    // is read next.
    auto* thrown = reinterpret_cast<QorvException*>(qorv::codegen::NullCheck(exception));
    const std::string text = Utf8(thrown->message);
    // Thrown before either output is written, so the caller's message and stackTrace keep what
    // they held before the call.
    if (text == "unreadable")
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException("exception", "cannot read it"));
    *message = qorv::codegen::NewString((std::string(exception->klass->name) + ": " + text).c_str());
    *stackTrace = qorv::codegen::NewString("  at Game.Script.Run ()");
}

extern "C" void VexelEngine_StackTraceUtility_SetProjectFolder(QorvString* folder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_SetProjectFolder);
    auto* statics = VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"));
    // Runs while projectFolder and projectFolderCalls still hold the values from before this call.
    // A hook that throws therefore leaves both unchanged.
    if (CilTestSetProjectFolderHook != nullptr)
        CilTestSetProjectFolderHook();
    statics->projectFolder = folder;
    ++statics->projectFolderCalls;
}
