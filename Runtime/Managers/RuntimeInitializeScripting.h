#pragma once
// IRuntimeInitializeScripting: what the runtime-initialize-on-load manager needs of the scripting
// bridge to call the static script methods marked to run on load. The bridge installs its
// implementation when scripting starts; without one no method runs. Classes and methods are the
// bridge's own handles, opaque here.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

class IRuntimeInitializeScripting
{
public:
    using ClassHandle = const void*;
    using MethodHandle = const void*;

    virtual ~IRuntimeInitializeScripting() = default;

    // The managed class (assembly name, namespace, class name); null when no loaded assembly of
    // that name has it.
    virtual ClassHandle FindClass(const char* assemblyName, const char* namespaceName,
                                  const char* className) = 0;
    // A method of the class or of its base classes by name; parameterCount -1 accepts any count.
    // Null when there is none.
    virtual MethodHandle FindMethod(ClassHandle klass, const char* methodName, int32_t parameterCount) = 0;
    // Calls the method as a static method without arguments. A managed exception is logged by the
    // call and not passed on.
    virtual void InvokeStatic(MethodHandle method) = 0;
};

// Installed by the scripting bridge (EngineServices::runtimeInitializeScripting); null without one.
inline IRuntimeInitializeScripting* GetRuntimeInitializeScripting()
{
    return GetEngineServices().runtimeInitializeScripting;
}
