#pragma once
// Managed objects with finalizers that a test makes (web requests, their handlers, downloads) kept
// alive by pinned GC handles until the test ends, then disposed or finalized and taken off the
// collector's list: the runtime stops after each test, and a finalizer left registered would run
// in the next test's runtime, after the classes it needs are gone.
//
//   Request* request = Keep(NewRequest(...));
//   ...
//   ReleaseKeptObjects();     // in TearDown, before the runtime stops
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/Object.h"

inline std::vector<int32_t>& KeptObjectHandles()
{
    static std::vector<int32_t> handles;
    return handles;
}

template <class T> T* Keep(T* object)
{
    KeptObjectHandles().push_back(Scripting::NewGCHandle(reinterpret_cast<QorvObject*>(object)));
    return object;
}

// Disposes what can be disposed (a request then lets go of its handlers too), runs every finalizer
// once and takes the objects off the collector's list.
inline void ReleaseKeptObjects(QorvClass* disposable)
{
    for (int32_t handle : KeptObjectHandles())
    {
        QorvObject* object = Scripting::GetGCHandleTarget(handle);
        if (qorv::codegen::IsInst<QorvObject>(object, disposable) != nullptr)
            qorv::test::Raised(
                [&]
                { qorv::codegen::CallInterface<void>(object, disposable, System_IDisposable_Dispose_Slot); });
        qorv::test::Raised([&] { qorv::codegen::CallVirtual<void>(object, System_Object_Finalize_Slot); });
        qorv::gc::GarbageCollector::SuppressFinalize(object);
        Scripting::FreeGCHandle(handle);
    }
    KeptObjectHandles().clear();
}
