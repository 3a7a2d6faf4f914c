// Skarrow.DeviceMeasurement (DeviceMeasurement.decl): the workload mixes integer and floating-point
// steps that depend on each other, so that neither the compiler nor the processor can skip or
// overlap rounds; its result goes to a volatile sink.
#include <chrono>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DeviceMeasurement.h"
#include "Skarrow/DeviceMeasurement.usages.h"

namespace DeviceMeasurementSteps
{
constexpr int32_t kRounds = 100000;
constexpr int32_t kRepeats = 3;

volatile uint32_t g_MeasurementSink = 0;

// Nanoseconds of one pass of the workload, at least 1.
int64_t TimeWorkload()
{
    const auto start = std::chrono::steady_clock::now();
    uint32_t state = 0x9E3779B9u;
    float value = 1.0f;
    for (int32_t i = 0; i < kRounds; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        value = value * 0.999f + float(state & 0xFFu) * (1.0f / 256.0f);
    }
    g_MeasurementSink = state ^ uint32_t(value);
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return elapsed > 0 ? elapsed : 1;
}
} // namespace DeviceMeasurementSteps

extern "C" float Skarrow_DeviceMeasurement_Measure(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceMeasurement_Measure);
    ++Skarrow_DeviceMeasurement_Statics(QORV_CLASS("Skarrow.DeviceMeasurement"))->measurements;
    using namespace DeviceMeasurementSteps;
    int64_t best = TimeWorkload();
    for (int32_t i = 1; i < kRepeats; ++i)
    {
        const int64_t elapsed = TimeWorkload();
        if (elapsed < best)
            best = elapsed;
    }
    return float(double(kRounds) * 1.0e6 / double(best));
}

extern "C" int32_t Skarrow_DeviceMeasurement_get_Measurements(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceMeasurement_get_Measurements);
    return Skarrow_DeviceMeasurement_Statics(QORV_CLASS("Skarrow.DeviceMeasurement"))->measurements;
}
