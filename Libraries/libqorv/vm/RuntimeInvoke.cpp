// Class constructors and the calls the runtime makes itself (declared in Runtime.h): static
// constructors run exactly once across threads, invocation through a method's invoker, the
// parameterless constructor of a new object, and the errors for methods without converted code.
#include <cstring>
#include <string>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// Held only while a class's started and finished words are tested and set, never while a
// constructor runs, so a constructor may start another class's constructor on its thread.
os::FastMutex& TypeInitializationLock()
{
    static os::FastMutex* lock = new os::FastMutex();
    return *lock;
}

bool ReadFlag(uint32_t* word)
{
    uint32_t expected = 1;
    return __atomic_compare_exchange_n(word, &expected, 1u, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

} // namespace

void Runtime::ClassInit(QorvClass* klass)
{
    if (!klass->hasClassConstructor || ReadFlag(&klass->cctorFinished))
        return;
    const uint64_t self = os::Thread::CurrentThreadId();
    os::FastMutex& lock = TypeInitializationLock();
    lock.Lock();
    if (ReadFlag(&klass->cctorFinished))
    {
        lock.Unlock();
        return;
    }
    if (ReadFlag(&klass->cctorStarted))
    {
        lock.Unlock();
        if (__atomic_load_n(&klass->cctorThread, __ATOMIC_SEQ_CST) == self)
            return; // the constructor runs further up this thread's stack
        while (!ReadFlag(&klass->cctorFinished))
            os::Thread::Sleep(1, false);
        return;
    }
    __atomic_store_n(&klass->cctorThread, self, __ATOMIC_SEQ_CST);
    __atomic_store_n(&klass->cctorStarted, 1u, __ATOMIC_SEQ_CST);
    lock.Unlock();

    QorvException* failure = nullptr;
    if (const QorvMethod* cctor = Class::GetCCtor(klass))
    {
        try
        {
            CheckMethodHasCode(cctor);
            cctor->invoker(cctor, nullptr, nullptr);
        }
        catch (const QorvExceptionWrapper& wrapper)
        {
            failure = wrapper.ex;
        }
    }
    __atomic_store_n(&klass->cctorFinished, 1u, __ATOMIC_SEQ_CST);
    __atomic_store_n(&klass->cctorThread, uint64_t(0), __ATOMIC_SEQ_CST);
    if (failure != nullptr)
    {
        const std::string message = "The type initializer for '" +
                                    Type::GetName(klass->byValueType, QorvTypeNameFormat::Plain) +
                                    "' threw an exception.";
        Exception::Raise(Exception::GetTypeInitializationException(message.c_str(), failure));
    }
}

QorvObject* Runtime::Invoke(const QorvMethod* method, void* object, void** arguments,
                            QorvException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        CheckMethodHasCode(method);
        return method->invoker(method, object, arguments);
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        if (exception != nullptr)
            *exception = wrapper.ex;
        return nullptr;
    }
}

void Runtime::ObjectInit(QorvObject* object)
{
    ObjectInitException(object, nullptr);
}

void Runtime::ObjectInitException(QorvObject* object, QorvException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    QorvClass* klass = object->klass;
    const QorvMethod* constructor = Class::GetMethodFromName(klass, ".ctor", 0);
    if (constructor == nullptr)
        return;
    void* self = object;
    if (klass->valueType)
        self = reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize;
    Invoke(constructor, self, nullptr, exception);
}

void Runtime::CheckMethodHasCode(const QorvMethod* method)
{
    // A method whose invoker is missing cannot be called by the runtime either.
    if (method->methodPointer == nullptr || method->invoker == nullptr)
        RaiseExecutionEngineException(method);
}

void Runtime::RaiseExecutionEngineException(const QorvMethod* method)
{
    const std::string name = method->declaringClass != nullptr ? Method::GetFullName(method) : method->name;
    const std::string message =
        "Attempting to call method '" + name + "' for which no ahead of time (AOT) code was generated.";
    Exception::Raise(Exception::GetExecutionEngineException(message.c_str()));
}

} // namespace qorv::vm
