#pragma once
// Time clocks a test sets by hand: every clock (fixed step, frame, active) reads `now`, and the
// frame count stays 0. Put into EngineServices::timeClocks with ScopedEngineService.
//
//   ManualClocks clocks;
//   ScopedEngineService<ITimeClocks*> time(&EngineServices::timeClocks, &clocks);
//   clocks.now = 0.5;
//
// Main thread only.
#include <cstdint>
#include "Runtime/Objects/TimeClocks.h"

class ManualClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return now; }
    double GetFrameTime() const override { return now; }
    double GetActiveTime() const override { return now; }
    int32_t GetFrameCount() const override { return 0; }
    double now = 0.0;
};
