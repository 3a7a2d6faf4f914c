#pragma once
// The clocks the object model reads from the time manager (delayed calls). The time manager
// implements the interface and installs it when it starts (and clears it when it stops); while
// none is installed every clock reads 0.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

class ITimeClocks
{
public:
    virtual ~ITimeClocks() = default;
    // Seconds: the time of the current fixed step, of the current frame, and the active one (the
    // fixed-step time while a fixed step runs, otherwise the frame time).
    virtual double GetFixedStepTime() const = 0;
    virtual double GetFrameTime() const = 0;
    virtual double GetActiveTime() const = 0;
    // Frames started since the time manager started.
    virtual int32_t GetFrameCount() const = 0;
};

// Installed by the time manager (EngineServices::timeClocks); null without one.
inline ITimeClocks* GetITimeClocks()
{
    return GetEngineServices().timeClocks;
}
