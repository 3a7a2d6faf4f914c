// Class constructors and the calls the runtime makes itself (declared in Runtime.h): static
// constructors run exactly once across threads, invocation through a method's invoker (with
// argument pointers or boxed arguments), delegates, parameterless constructors, the errors for
// methods without converted code, and the domain's unhandled-exception event.
#include <alloca.h>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

template <class K, class V>
using RuntimeMap = std::map<K, V, std::less<K>, utils::RuntimeAllocator<std::pair<const K, V>>>;

// The type-initialisation lock and what it guards. The lock is held only while a class's state
// words are tested and set and while these maps change, never while a constructor runs, so a
// constructor may start another class's constructor on its thread.
struct ClassInitState
{
    os::FastMutex lock;
    // Thread id -> the class whose constructor that thread waits for.
    RuntimeMap<uint64_t, QorvClass*> waits;
    // Class -> strong handle of the TypeInitializationException its constructor's failure made.
    RuntimeMap<const QorvClass*, uint32_t> failures;
};

// Whether a boxed argument of class `given` may stand for a parameter of class `parameter`: a
// class the parameter accepts, or a value of the same underlying type (an enum and its integer).
// Anything else would have its bytes read as a value or an object of another shape.
bool ArgumentFitsParameter(QorvClass* parameter, QorvClass* given)
{
    if (Class::IsAssignableFrom(parameter, given))
        return true;
    return parameter->valueType && given->valueType && parameter->castClass != nullptr &&
           parameter->castClass == given->castClass;
}

[[noreturn]] void RaiseArgumentMismatch(QorvClass* parameter, QorvClass* given)
{
    const std::string message = "Object of type '" +
                                Type::GetName(given->byValueType, QorvTypeNameFormat::FullName) +
                                "' cannot be converted to type '" +
                                Type::GetName(parameter->byValueType, QorvTypeNameFormat::FullName) + "'.";
    Exception::Raise(Exception::GetArgumentException(nullptr, message.c_str()));
}

ClassInitState& InitState()
{
    static ClassInitState* state = new ClassInitState();
    return *state;
}

uint32_t LoadFinished(const QorvClass* klass)
{
    return __atomic_load_n(&klass->cctorFinished, __ATOMIC_SEQ_CST);
}

// Whether the thread that runs `klass`'s constructor waits, directly or through other threads'
// waits, for a class whose constructor runs on `self`. Called with the lock held.
bool WaitWouldClose(const ClassInitState& state, const QorvClass* klass, uint64_t self)
{
    uint64_t owner = __atomic_load_n(&klass->cctorThread, __ATOMIC_SEQ_CST);
    for (size_t step = 0; step <= state.waits.size() && owner != 0; ++step)
    {
        if (owner == self)
            return true;
        const auto waiting = state.waits.find(owner);
        if (waiting == state.waits.end())
            return false;
        owner = __atomic_load_n(&waiting->second->cctorThread, __ATOMIC_SEQ_CST);
    }
    return false;
}

// The recorded failure of a class whose state word reads kCctorFailed. Called with the lock held.
QorvException* RecordedFailure(const ClassInitState& state, const QorvClass* klass)
{
    const auto failure = state.failures.find(klass);
    return failure == state.failures.end()
               ? nullptr
               : reinterpret_cast<QorvException*>(gc::GCHandle::GetTarget(failure->second));
}

[[noreturn]] void RaiseRecordedFailure(QorvException* failure)
{
    if (failure == nullptr)
        Exception::Raise(
            Exception::GetTypeInitializationException("The type initializer threw an exception.", nullptr));
    Exception::Raise(failure);
}

// "System.Reflection"."Pointer" of the core library, looked up once.
QorvClass* PointerClass()
{
    static std::once_flag once;
    static QorvClass* klass = nullptr;
    std::call_once(once,
                   []
                   {
                       klass = Class::FromName(qorv_defaults.corlib, "System.Reflection", "Pointer");
                       if (klass != nullptr)
                           Class::Init(klass);
                   });
    return klass;
}

// A pointer result as a System.Reflection.Pointer: the value in its first instance field, the
// reflection type object of the pointer type in its second.
QorvObject* BoxPointer(void* value, const QorvType* pointerType)
{
    QorvClass* klass = PointerClass();
    if (klass == nullptr)
        return nullptr;
    QorvObject* boxed = Object::New(klass);
    int32_t stored = 0;
    for (uint16_t i = 0; i < klass->fieldCount && stored < 2; ++i)
    {
        const QorvField& field = klass->fields[i];
        if (!Field::IsInstance(&field))
            continue;
        void** slot = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(boxed) + field.offset);
        *slot = stored == 0 ? value : static_cast<void*>(Reflection::GetTypeObject(pointerType));
        ++stored;
    }
    return boxed;
}

} // namespace

void Runtime::ClassInit(QorvClass* klass)
{
    if (!klass->hasClassConstructor || LoadFinished(klass) == kCctorSucceeded)
        return;
    // The constructor's first use of the class may be this call: its methods and static block
    // exist only once the class is set up.
    if (!Class::Init(klass))
        Exception::Raise(Exception::GetTypeLoadException());
    const uint64_t self = os::Thread::CurrentThreadId();
    ClassInitState& state = InitState();
    state.lock.Lock();
    const uint32_t finished = LoadFinished(klass);
    if (finished != kCctorNotFinished)
    {
        QorvException* failure = finished == kCctorFailed ? RecordedFailure(state, klass) : nullptr;
        state.lock.Unlock();
        if (finished == kCctorFailed)
            RaiseRecordedFailure(failure);
        return;
    }
    if (__atomic_load_n(&klass->cctorStarted, __ATOMIC_SEQ_CST) != 0)
    {
        if (__atomic_load_n(&klass->cctorThread, __ATOMIC_SEQ_CST) == self)
        {
            state.lock.Unlock();
            return; // the constructor runs further up this thread's stack
        }
        if (WaitWouldClose(state, klass, self))
        {
            // The owner waits (perhaps through other threads) for a constructor that runs on this
            // thread: waiting would never end. The class is used as it stands, as on re-entry.
            state.lock.Unlock();
            SK_LOG_WARNING(("Class constructors wait for each other across threads: '" +
                            Type::GetName(klass->byValueType, QorvTypeNameFormat::Plain) +
                            "' is used before its class constructor has finished.")
                               .c_str());
            return;
        }
        state.waits.insert_or_assign(self, klass);
        state.lock.Unlock();
        while (LoadFinished(klass) == kCctorNotFinished)
            os::Thread::Sleep(1, false);
        state.lock.Lock();
        state.waits.erase(self);
        const bool failed = LoadFinished(klass) == kCctorFailed;
        QorvException* failure = failed ? RecordedFailure(state, klass) : nullptr;
        state.lock.Unlock();
        if (failed)
            RaiseRecordedFailure(failure);
        return;
    }
    __atomic_store_n(&klass->cctorThread, self, __ATOMIC_SEQ_CST);
    __atomic_store_n(&klass->cctorStarted, 1u, __ATOMIC_SEQ_CST);
    state.lock.Unlock();

    QorvException* thrown = nullptr;
    if (const QorvMethod* cctor = Class::GetCCtor(klass))
    {
        try
        {
            CheckMethodHasCode(cctor);
            cctor->invoker(cctor, nullptr, nullptr);
        }
        catch (const QorvExceptionWrapper& wrapper)
        {
            thrown = wrapper.ex;
        }
    }
    if (thrown == nullptr)
    {
        __atomic_store_n(&klass->cctorThread, uint64_t(0), __ATOMIC_SEQ_CST);
        __atomic_store_n(&klass->cctorFinished, kCctorSucceeded, __ATOMIC_SEQ_CST);
        return;
    }
    const std::string message = "The type initializer for '" +
                                Type::GetName(klass->byValueType, QorvTypeNameFormat::Plain) +
                                "' threw an exception.";
    QorvException* failure = Exception::GetTypeInitializationException(message.c_str(), thrown);
    // Every later use of the class raises the same exception: it stays alive with the class.
    state.lock.Lock();
    state.failures.insert_or_assign(klass, gc::GCHandle::New(&failure->object, false));
    __atomic_store_n(&klass->cctorThread, uint64_t(0), __ATOMIC_SEQ_CST);
    __atomic_store_n(&klass->cctorFinished, kCctorFailed, __ATOMIC_SEQ_CST);
    state.lock.Unlock();
    Exception::Raise(failure);
}

void Runtime::ReleaseClassInitRecords()
{
    ClassInitState& state = InitState();
    os::FastMutex::AutoLock lock(state.lock);
    // The handles go with the collector's handle tables at shutdown; only the map is cleared,
    // as the next run makes class records anew.
    state.failures.clear();
    state.waits.clear();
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

QorvObject* Runtime::InvokeConvertArgs(const QorvMethod* method, void* object, QorvObject** arguments,
                                       int32_t count, QorvException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        // Argument pointers and value buffers live on this frame: the collector scans the stack,
        // so references inside nullable buffers stay visible during the call.
        void** pointers = count > 0 ? static_cast<void**>(alloca(sizeof(void*) * size_t(count))) : nullptr;
        void** nullableBuffers =
            count > 0 ? static_cast<void**>(alloca(sizeof(void*) * size_t(count))) : nullptr;
        bool byRefNullable = false;
        for (int32_t i = 0; i < count; ++i)
        {
            nullableBuffers[i] = nullptr;
            const QorvType* type = i < method->parameterCount ? method->parameters[i].parameterType : nullptr;
            QorvClass* klass = type != nullptr ? Class::FromType(type) : nullptr;
            if (klass == nullptr)
            {
                pointers[i] = arguments[i];
                continue;
            }
            Class::Init(klass);
            if (arguments[i] != nullptr && type->type != kQorvTypePtr &&
                !ArgumentFitsParameter(klass, arguments[i]->klass))
                RaiseArgumentMismatch(klass, arguments[i]->klass);
            const bool byRef = type->byref;
            if (Class::IsNullable(klass))
            {
                const uint32_t size = Class::GetValueSize(klass);
                void* buffer = alloca(size);
                Object::UnboxNullable(arguments[i], klass, buffer);
                pointers[i] = buffer;
                nullableBuffers[i] = buffer;
                byRefNullable = byRefNullable || byRef;
            }
            else if (klass->valueType)
            {
                if (byRef && arguments[i] == nullptr)
                    arguments[i] = Object::New(klass);
                if (arguments[i] != nullptr)
                    pointers[i] = Object::Unbox(arguments[i]);
                else
                {
                    const uint32_t size = Class::GetValueSize(klass);
                    pointers[i] = alloca(size);
                    std::memset(pointers[i], 0, size);
                }
            }
            else
                pointers[i] = byRef ? static_cast<void*>(&arguments[i]) : static_cast<void*>(arguments[i]);
        }

        QorvObject* result = nullptr;
        QorvClass* declaring = method->declaringClass;
        if (std::strcmp(method->name, ".ctor") != 0 || declaring == qorv_defaults.stringClass)
            result = Invoke(method, object, pointers, exception);
        else if (object != nullptr)
        {
            Invoke(method, object, pointers, exception);
            // A value type's constructor ran on the value at `object`, which is boxed; an
            // object of a reference type is itself the result.
            result = declaring->valueType ? Object::Box(declaring, object) : static_cast<QorvObject*>(object);
        }
        else
        {
            QorvObject* made = Object::New(declaring);
            void* self = declaring->valueType ? Object::Unbox(made) : made;
            Invoke(method, self, pointers, exception);
            result = made;
        }

        if (byRefNullable)
            for (int32_t i = 0; i < count; ++i)
                if (nullableBuffers[i] != nullptr && method->parameters[i].parameterType->byref)
                    arguments[i] =
                        Object::Box(Class::FromType(method->parameters[i].parameterType), nullableBuffers[i]);
        if (method->returnType != nullptr && method->returnType->type == kQorvTypePtr &&
            !method->returnType->byref)
            result = BoxPointer(result, method->returnType);
        return result;
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        if (exception != nullptr)
            *exception = wrapper.ex;
        return nullptr;
    }
}

QorvObject* Runtime::InvokeArray(const QorvMethod* method, void* object, QorvArray* arguments,
                                 QorvException** exception)
{
    if (arguments == nullptr)
        return InvokeConvertArgs(method, object, nullptr, 0, exception);
    return InvokeConvertArgs(method, object,
                             static_cast<QorvObject**>(Array::GetFirstElementAddress(arguments)),
                             Array::GetLength(arguments), exception);
}

const QorvMethod* Runtime::GetDelegateInvoke(QorvClass* delegateClass)
{
    return Class::GetMethodFromName(delegateClass, "Invoke", -1);
}

QorvObject* Runtime::DelegateInvoke(QorvObject* delegate, void** arguments, QorvException** exception)
{
    const QorvMethod* invoke = GetDelegateInvoke(delegate->klass);
    if (invoke == nullptr)
    {
        if (exception != nullptr)
            *exception = Exception::GetMissingMethodException("Invoke");
        return nullptr;
    }
    return Invoke(invoke, delegate, arguments, exception);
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

namespace
{

[[noreturn]] void RaiseNoCode(const std::string& name)
{
    const std::string message =
        "Attempting to call method '" + name + "' for which no ahead of time (AOT) code was generated.";
    Exception::Raise(Exception::GetExecutionEngineException(message.c_str()));
}

} // namespace

void Runtime::RaiseExecutionEngineException(const QorvMethod* method)
{
    RaiseNoCode(method->declaringClass != nullptr ? Method::GetFullName(method) : method->name);
}

const QorvMethod* Runtime::GetGenericVirtualMethod(const QorvMethod* definition, const QorvMethod* inflated)
{
    const QorvMethod* base = definition;
    const QorvGenericInst* classInstance = nullptr;
    if (definition->isInflated)
    {
        const QorvGenericMethod* generic = static_cast<const QorvGenericMethod*>(definition->genericData);
        base = generic->methodDefinition;
        classInstance = generic->context.classInstance;
    }
    const QorvGenericInst* methodInstance = nullptr;
    if (inflated->isInflated)
        methodInstance = static_cast<const QorvGenericMethod*>(inflated->genericData)->context.methodInstance;
    const QorvGenericMethod* generic = MetadataCache::GetGenericMethod(base, classInstance, methodInstance);
    const QorvMethod* result = Generics::GetInflatedMethod(generic);
    if (result == nullptr || result->methodPointer == nullptr)
        RaiseNoCode(Method::GetGenericFullName(generic));
    return result;
}

void Runtime::UnhandledException(QorvException* exception)
{
    QorvDomain* domain = Domain::GetCurrent();
    if (domain == nullptr || domain->domainObject == nullptr || qorv_defaults.appDomainClass == nullptr)
        return;
    const QorvField* field = Class::GetFieldFromName(qorv_defaults.appDomainClass, "UnhandledException");
    if (field == nullptr)
        return;
    QorvObject* handler = nullptr;
    Field::GetValue(domain->domainObject, field, &handler);
    if (handler == nullptr)
        return;

    QorvObject* eventArguments = nullptr;
    if (QorvClass* argumentsClass =
            Class::FromName(qorv_defaults.corlib, "System", "UnhandledExceptionEventArgs"))
    {
        Class::Init(argumentsClass);
        const QorvMethod* constructor =
            Class::GetMethodFromNameFlags(argumentsClass, ".ctor", 2, kMethodAttributePublic);
        try
        {
            eventArguments = Object::New(argumentsClass);
            if (constructor != nullptr)
            {
                uint8_t isTerminating = 1;
                void* constructorArguments[] = {exception, &isTerminating};
                Invoke(constructor, eventArguments, constructorArguments, nullptr);
            }
        }
        catch (const QorvExceptionWrapper&)
        {
            // A failure to make the arguments does not stop the handlers.
        }
    }
    try
    {
        const QorvMethod* invoke = GetDelegateInvoke(handler->klass);
        if (invoke == nullptr)
            return;
        CheckMethodHasCode(invoke);
        void* handlerArguments[] = {domain->domainObject, eventArguments};
        invoke->invoker(invoke, handler, handlerArguments);
    }
    catch (const QorvExceptionWrapper&)
    {
        // A handler that throws ends the dispatch; the exception is already being reported.
    }
}

} // namespace qorv::vm
