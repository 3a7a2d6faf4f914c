#pragma once
// What the fuzz targets of the core library share: the script runtime started once on the generated
// core library (MSCORLIB_METADATA), so that refusals raise their managed exceptions, and stopped at
// exit before the leak check. A target includes this header once and defines only
// LLVMFuzzerTestOneInput.
#include <cstdlib>
#include "TestSupport/ScriptRuntime/ScriptRuntime.h"

void QorvRegisterProgram();

// The main thread's record keeps its lock in collector memory, which the leak checker does not
// scan, and shutdown leaves that lock to the process's end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:qorv::vm::Thread::Setup\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!qorv::test::StartScriptRuntime(MSCORLIB_METADATA, &QorvRegisterProgram))
        return 1;
    // The runtime's own records (thread locks...) are released before the leak check at exit.
    std::atexit([] { qorv::test::StopScriptRuntime(); });
    return 0;
}
