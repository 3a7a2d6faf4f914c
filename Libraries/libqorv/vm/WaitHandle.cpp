#include "Libraries/libqorv/vm/WaitHandle.h"
#include <cstring>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::vm
{

namespace
{

struct Lookups
{
    os::FastMutex lock;
    bool done = false;
    const QorvMethod* constructor = nullptr;
    const QorvField* osHandle = nullptr;
    const QorvField* safeWaitHandle = nullptr;
};

Lookups& State()
{
    static Lookups* lookups = new Lookups();
    return *lookups;
}

const Lookups& Looked()
{
    Lookups& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    if (!state.done)
    {
        QorvClass* klass = qorv_defaults.manualResetEventClass;
        if (klass != nullptr)
        {
            Class::Init(klass);
            void* cursor = nullptr;
            while (const QorvMethod* method = Class::GetMethods(klass, &cursor))
                if (std::strcmp(method->name, ".ctor") == 0 && method->parameterCount == 1 &&
                    method->parameters[0].parameterType->type == kQorvTypeBoolean &&
                    !method->parameters[0].parameterType->byref)
                    state.constructor = method;
            state.osHandle = Class::GetFieldFromName(klass, "os_handle");
            state.safeWaitHandle = Class::GetFieldFromName(klass, "safe_wait_handle");
        }
        state.done = true;
    }
    return state;
}

void* FieldWord(QorvObject* object, const QorvField* field)
{
    return *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(object) + field->offset);
}

} // namespace

QorvObject* WaitHandle::NewManualResetEvent(bool initialState)
{
    const Lookups& lookups = Looked();
    if (lookups.constructor == nullptr)
        Exception::Raise(
            Exception::GetMissingMethodException("System.Threading.ManualResetEvent::.ctor(System.Boolean)"));
    QorvObject* event = Object::New(qorv_defaults.manualResetEventClass);
    uint8_t state = initialState ? 1 : 0;
    void* arguments[] = {&state};
    QorvException* exception = nullptr;
    Runtime::Invoke(lookups.constructor, event, arguments, &exception);
    if (exception != nullptr)
        Exception::Raise(exception);
    return event;
}

os::Handle* WaitHandle::GetPlatformHandle(QorvObject* waitHandle)
{
    const Lookups& lookups = Looked();
    if (lookups.osHandle != nullptr)
        return static_cast<os::Handle*>(FieldWord(waitHandle, lookups.osHandle));
    if (lookups.safeWaitHandle == nullptr)
        return nullptr;
    QorvObject* safeHandle = static_cast<QorvObject*>(FieldWord(waitHandle, lookups.safeWaitHandle));
    if (safeHandle == nullptr)
        return nullptr;
    // A SafeWaitHandle keeps the handle in its first instance field.
    for (uint16_t i = 0; i < safeHandle->klass->fieldCount; ++i)
        if ((safeHandle->klass->fields[i].type->attrs & kFieldAttributeStatic) == 0)
            return static_cast<os::Handle*>(FieldWord(safeHandle, &safeHandle->klass->fields[i]));
    return nullptr;
}

void WaitHandle::Release()
{
    Lookups& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    state.done = false;
    state.constructor = nullptr;
    state.osHandle = nullptr;
    state.safeWaitHandle = nullptr;
}

} // namespace qorv::vm
