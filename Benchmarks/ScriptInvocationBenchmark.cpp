// Calling a managed method from native code: through a ScriptingInvocation record (made for every
// call, as engine code makes it on its stack) and through the direct call the update passes make
// (Scripting::GetDirectCall, resolved once, called inside an exception frame), against a direct
// call through the method's code pointer, the fastest way a caller who knows the signature has. Two
// parameterless instance methods of the core library: System.Object::Finalize (empty, no result: the call's
// own cost) and System.Object::GetHashCode (an int result, which the invocation hands back boxed). Compare
// medians of interleaved repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ScriptingInvocation.h"

void QorvRegisterProgram();

namespace
{
QorvObject* s_Target = nullptr;

ScriptingMethodHandle ObjectMethod(const char* name)
{
    return Scripting::FindMethod(qorv_defaults.objectClass, name, 0, Scripting::kSearchInstanceOnly);
}

void BM_InvocationParameterlessVoid(benchmark::State& state)
{
    const ScriptingMethodHandle finalize = ObjectMethod("Finalize");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(s_Target, finalize);
        QorvException* exception = nullptr;
        benchmark::DoNotOptimize(invocation.Invoke(&exception));
    }
}

void BM_DirectCallParameterlessVoid(benchmark::State& state)
{
    const ScriptingDirectCall call = Scripting::GetDirectCall(ObjectMethod("Finalize").method);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Target);
        try
        {
            call.code(s_Target, call.method);
        }
        catch (const QorvExceptionWrapper& wrapper)
        {
            Scripting::ReportEscapedException(wrapper.ex, 0);
        }
        benchmark::ClobberMemory();
    }
}

void BM_DirectParameterlessVoid(benchmark::State& state)
{
    const QorvMethod* finalize = ObjectMethod("Finalize").method;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Target);
        reinterpret_cast<void (*)(QorvObject*, const QorvMethod*)>(finalize->methodPointer)(s_Target,
                                                                                            finalize);
        benchmark::ClobberMemory();
    }
}

void BM_InvocationParameterlessInt(benchmark::State& state)
{
    const ScriptingMethodHandle getHashCode = ObjectMethod("GetHashCode");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(s_Target, getHashCode);
        benchmark::DoNotOptimize(invocation.InvokeReturningInt(nullptr));
    }
}

void BM_DirectParameterlessInt(benchmark::State& state)
{
    const QorvMethod* getHashCode = ObjectMethod("GetHashCode").method;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Target);
        benchmark::DoNotOptimize(reinterpret_cast<int32_t (*)(QorvObject*, const QorvMethod*)>(
            getHashCode->methodPointer)(s_Target, getHashCode));
    }
}

void StartRuntime()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::filesystem::path metadata(MSCORLIB_METADATA);
    qorv::vm::Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
    QorvRegisterProgram();
    if (!qorv::vm::Runtime::Init("QORV Root Domain"))
    {
        std::fprintf(stderr, "The script runtime failed to start.\n");
        std::exit(1);
    }
    // The static is not scanned by the collector: a pinned handle keeps the object alive.
    s_Target = qorv::vm::Object::New(qorv_defaults.objectClass);
    qorv::gc::GCHandle::New(s_Target, true);
    if (s_Target == nullptr || ObjectMethod("Finalize").method == nullptr ||
        ObjectMethod("GetHashCode").method == nullptr ||
        Scripting::GetDirectCall(ObjectMethod("Finalize").method).code == nullptr)
    {
        std::fprintf(stderr, "System.Object or its methods are missing.\n");
        std::exit(1);
    }
}
} // namespace

BENCHMARK(BM_InvocationParameterlessVoid);
BENCHMARK(BM_DirectCallParameterlessVoid);
BENCHMARK(BM_DirectParameterlessVoid);
BENCHMARK(BM_InvocationParameterlessInt);
BENCHMARK(BM_DirectParameterlessInt);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &StartRuntime)
