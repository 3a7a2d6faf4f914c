// Platform-invoke string marshalling (a managed string to a new NUL-terminated UTF-8 buffer and
// its release, on a started script runtime) against glibc's iconv converting the same UTF-16
// text into a malloc'd buffer, the obvious alternative in C and C++ on Linux, over short (16
// units) and longer (256 units) text mixing ASCII, Latin-1, CJK and a surrogate pair. Compare
// medians of interleaved repetitions: --benchmark_repetitions=15
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/vm/PlatformInvoke.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"

void QorvRegisterProgram();

namespace
{

std::u16string MakeText(size_t length)
{
    std::u16string text;
    for (size_t i = 0; text.size() < length; ++i)
    {
        switch (i % 8)
        {
        case 3:
            text += u'\u00E9';
            break;
        case 5:
            text += u'\u732B';
            break;
        case 7:
            if (text.size() + 2 <= length)
                text += u"\U0001F600";
            else
                text += u'z';
            break;
        default:
            text += static_cast<char16_t>(u'a' + i % 26);
        }
    }
    return text;
}

void BM_MarshalStringToCString(benchmark::State& state)
{
    const std::u16string text = MakeText(size_t(state.range(0)));
    QorvString* managed = qorv::vm::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
    for (auto _ : state)
    {
        char* native = qorv::vm::PlatformInvoke::MarshalStringToCString(managed);
        benchmark::DoNotOptimize(native);
        qorv::vm::PlatformInvoke::MarshalFree(native);
    }
}

void BM_IconvUtf16ToUtf8(benchmark::State& state)
{
    const std::u16string text = MakeText(size_t(state.range(0)));
    iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
    {
        state.SkipWithError("iconv cannot convert UTF-16LE to UTF-8");
        return;
    }
    for (auto _ : state)
    {
        // The worst case of 3 bytes per unit, and the NUL.
        const size_t capacity = text.size() * 3 + 1;
        char* native = static_cast<char*>(std::malloc(capacity));
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
        size_t inLeft = text.size() * sizeof(char16_t);
        char* out = native;
        size_t outLeft = capacity - 1;
        iconv(converter, &in, &inLeft, &out, &outLeft);
        *out = 0;
        benchmark::DoNotOptimize(native);
        std::free(native);
    }
    iconv_close(converter);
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
}

} // namespace

BENCHMARK(BM_MarshalStringToCString)->Arg(16)->Arg(256);
BENCHMARK(BM_IconvUtf16ToUtf8)->Arg(16)->Arg(256);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &StartRuntime)
