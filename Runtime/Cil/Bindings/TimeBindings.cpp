// Bodies of VexelEngine.Time's internal calls over the time manager (global manager slot 7). The
// clocks are doubles there and are rounded to float here; without a time manager every value reads
// 0 and the setters do nothing.
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Input/TimeManager.h"

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    float VexelEngine_Time_get_time()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetCurrentTime()) : 0.0f;
    }

    // Both clocks are added in double before the rounding.
    float VexelEngine_Time_get_timeSinceLevelLoad()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetCurrentTime() + time->GetLevelLoadOffset()) : 0.0f;
    }

    float VexelEngine_Time_get_deltaTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetDeltaTime() : 0.0f;
    }

    float VexelEngine_Time_get_unscaledTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetFrameStartRealtime()) : 0.0f;
    }

    float VexelEngine_Time_get_unscaledDeltaTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetUnscaledDeltaTime()) : 0.0f;
    }

    float VexelEngine_Time_get_timeScale()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetTimeScale() : 0.0f;
    }

    // A scale outside 0 to 100 is refused with the time manager's logged error.
    void VexelEngine_Time_set_timeScale(float value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetTimeScale(value);
    }

    int32_t VexelEngine_Time_get_frameCount()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

    int32_t VexelEngine_Time_get_renderedFrameCount()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetRenderedFrameCount() : 0;
    }

    float VexelEngine_Time_get_realtimeSinceStartup()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
    }

    void VexelEngine_Time_set_captureFramerate(int32_t value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetCaptureFramerate(value);
    }

} // extern "C"
