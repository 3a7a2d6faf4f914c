// Skarrow.FrameRateSampler (FrameRateSampler.decl).
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/FrameRateSampler.h"
#include "Skarrow/GameSession.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/Time.h"
#include "mscorlib/String.h"
#include "Skarrow/FrameRateSampler.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// FrameRateSampler.BucketSeparator; the number of buckets.
constexpr const char* kSamplerBucketSeparator = " to ";
// Caps the loop in GetBucketText, so the last bucket also takes values above its upper bound.
constexpr int32_t kSamplerBucketCount = 10;

// Start, end and pause stamps all come from this one clock, in seconds, so they can be subtracted
// from each other.
float SamplerNow()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}
} // namespace

// Held in class statics rather than in the sampler, so the value can be read without an instance.
// It is 0 from the start of a run until StopAndReport stores the new average.
extern "C" int32_t Skarrow_FrameRateSampler_get_LastAverageFps(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_get_LastAverageFps);
    return Skarrow_FrameRateSampler_Statics(QORV_CLASS("Skarrow.FrameRateSampler"))->lastAverageFps;
}

extern "C" void Skarrow_FrameRateSampler_set_LastAverageFps(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_set_LastAverageFps);
    Skarrow_FrameRateSampler_Statics(QORV_CLASS("Skarrow.FrameRateSampler"))->lastAverageFps = value;
}

// Whole seconds of the last run with counted pauses taken out, rounded up by StopAndReport.
extern "C" int32_t Skarrow_FrameRateSampler_get_LastRunSeconds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_get_LastRunSeconds);
    return Skarrow_FrameRateSampler_Statics(QORV_CLASS("Skarrow.FrameRateSampler"))->lastRunSeconds;
}

extern "C" void Skarrow_FrameRateSampler_set_LastRunSeconds(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_set_LastRunSeconds);
    Skarrow_FrameRateSampler_Statics(QORV_CLASS("Skarrow.FrameRateSampler"))->lastRunSeconds = value;
}

extern "C" void Skarrow_FrameRateSampler_ctor(Skarrow_FrameRateSampler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_ctor);
    NullCheck(self)->gpuName = QORV_STRING("");
}

// Follows (or, with join false, leaves) the session's run start, run reset and creation.
static void JoinSessionEvents(Skarrow_FrameRateSampler_t* self, bool join, QorvClass* action,
                              const QorvMethod* started, const QorvMethod* reset, const QorvMethod* created)
{
    using SkarrowScreenHandlers::NewAction;
    // The add and remove accessors share one signature, so one call site serves both. Leaving
    // passes newly built delegates, which relies on delegates being matched by target and method,
    // as .NET does, and not by identity.
    auto add = join ? &Skarrow_GameSession_add_RunStarted : &Skarrow_GameSession_remove_RunStarted;
    add(NewAction(action, self, started), nullptr);
    (join ? &Skarrow_GameSession_add_RunReset
          : &Skarrow_GameSession_remove_RunReset)(NewAction(action, self, reset), nullptr);
    (join ? &Skarrow_GameSession_add_Initialized
          : &Skarrow_GameSession_remove_Initialized)(NewAction(action, self, created), nullptr);
}

extern "C" void Skarrow_FrameRateSampler_Init(Skarrow_FrameRateSampler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_Init);
    // A second Init would add the three handlers again, and each run would then be started and
    // reported twice.
    if (NullCheck(self)->initialised)
        return;
    JoinSessionEvents(self, true, QORV_CLASS("System.Action"),
                      QORV_METHOD("Skarrow.FrameRateSampler::StartSampling"),
                      QORV_METHOD("Skarrow.FrameRateSampler::StopAndReport"),
                      QORV_METHOD("Skarrow.FrameRateSampler::SubscribePause"));
    // Read once and kept, since StopAndReport appends it to every report.
    QorvString* name = VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr);
    self->gpuName = name != nullptr ? name : QORV_STRING("");
    self->initialised = true;
}

extern "C" void Skarrow_FrameRateSampler_OnDestroy(Skarrow_FrameRateSampler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_OnDestroy);
    // Without a completed Init no session events were joined, so there is nothing to leave.
    if (!NullCheck(self)->initialised)
        return;
    JoinSessionEvents(self, false, QORV_CLASS("System.Action"),
                      QORV_METHOD("Skarrow.FrameRateSampler::StartSampling"),
                      QORV_METHOD("Skarrow.FrameRateSampler::StopAndReport"),
                      QORV_METHOD("Skarrow.FrameRateSampler::SubscribePause"));
    // The pause event belongs to one session object, unlike the static events above, so it is
    // removed from the session remembered in pauseSource, and only while that is still alive.
    if (SkarrowUI::Alive(self->pauseSource))
        Skarrow_GameSession_remove_PauseChanged(
            self->pauseSource,
            SkarrowScreenHandlers::NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"),
                                                 QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                                                 QORV_METHOD("Skarrow.FrameRateSampler::OnRunPauseChanged")),
            nullptr);
    self->pauseSource = nullptr;
}

// Once per session: a new session (the scene loaded again) is followed in place of the old one.
extern "C" void Skarrow_FrameRateSampler_SubscribePause(Skarrow_FrameRateSampler_t* self,
                                                        const QorvMethod* method)
{
    // Runs both when a session is created and from StartSampling, so a session that already
    // existed when Init joined the events is picked up at its first run start.
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_SubscribePause);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowUI::Alive(session))
        return;
    // Without this test each run start would add the handler again, and a 12 second pause would be
    // added to pausedTotal twice, as 24.
    if (NullCheck(self)->pauseSubscribed && self->pauseSource == session)
        return;
    auto* handler = SkarrowScreenHandlers::NewFlagAction(
        QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"),
        self, QORV_METHOD("Skarrow.FrameRateSampler::OnRunPauseChanged"));
    // The old session is left before the new one is joined, so pause changes come from a single
    // session.
    if (SkarrowUI::Alive(self->pauseSource))
        Skarrow_GameSession_remove_PauseChanged(self->pauseSource, handler, nullptr);
    Skarrow_GameSession_add_PauseChanged(session, handler, nullptr);
    self->pauseSource = session;
    self->pauseSubscribed = true;
}

// Resets what the previous run left behind, so that run's frames and pauses cannot leak into this
// one.
extern "C" void Skarrow_FrameRateSampler_StartSampling(Skarrow_FrameRateSampler_t* self, const QorvMethod*)
{
    NullCheck(self)->sampling = true;
    self->paused = false;
    self->appPauseCounted = false;
    self->pausedTotal = 0.0f;
    self->frameCount = 0;
    // Readers see 0 during a run instead of the previous run's figures.
    Skarrow_FrameRateSampler_set_LastAverageFps(0, nullptr);
    Skarrow_FrameRateSampler_set_LastRunSeconds(0, nullptr);
    Skarrow_FrameRateSampler_SubscribePause(self, nullptr);
    // Read last, so the time spent on the setup above is not counted as part of the run.
    self->startTime = SamplerNow();
}

extern "C" void Skarrow_FrameRateSampler_Update(Skarrow_FrameRateSampler_t* self, const QorvMethod*)
{
    // Frames drawn during a pause are left out because the paused time is subtracted as well;
    // counting them would raise the average.
    if (NullCheck(self)->sampling && !self->paused)
        self->frameCount += 1;
}

extern "C" void Skarrow_FrameRateSampler_StopAndReport(Skarrow_FrameRateSampler_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateSampler_StopAndReport);
    // Cleared first, so Update and both pause handlers ignore calls until the next StartSampling.
    NullCheck(self)->sampling = false;
    self->endTime = SamplerNow();
    // Start 10, end 75.5 and 5 seconds paused leave 60.5, which is rounded up to 61.
    const int32_t seconds = int32_t(std::ceil(self->endTime - (self->startTime + self->pausedTotal)));
    Skarrow_FrameRateSampler_set_LastRunSeconds(seconds, nullptr);
    // Integer division drops the fraction: 3050 frames over 61 seconds give 50. The test also
    // keeps a zero length from dividing.
    const int32_t fps = seconds > 0 ? self->frameCount / seconds : 0;
    Skarrow_FrameRateSampler_set_LastAverageFps(fps, nullptr);
    // Runs with no usable average are stored as 0 but send no event.
    if (fps < 1)
        return;
    // With a step of 6 the ten buckets end at 60, so 50 is logged as "fps_48 to 54".
    QorvString* bucket = Skarrow_FrameRateSampler_GetBucketText(fps, 6, nullptr);
    Skarrow_AnalyticsTracker_LogEvent(
        QORV_STRING("RunFrameRate"), System_String_Concat_String_String(QORV_STRING("fps_"), bucket, nullptr),
        System_String_Concat_String_String(QORV_STRING("gpu_"), self->gpuName, nullptr), nullptr);
}

extern "C" void Skarrow_FrameRateSampler_OnRunPauseChanged(Skarrow_FrameRateSampler_t* self, bool isPaused,
                                                           const QorvMethod*)
{
    // Pauses outside a run must not touch the totals.
    if (!NullCheck(self)->sampling)
        return;
    self->paused = isPaused;
    const float t = SamplerNow();
    if (isPaused)
        self->gamePauseStart = t;
    else
    {
        self->gamePauseEnd = t;
        // Paused at 20 and resumed at 32 adds 12 seconds, which StopAndReport later takes off the
        // run.
        self->pausedTotal += t - self->gamePauseStart;
    }
}

// An application pause counts only when the run was not paused already; only the return of a
// pause it counted ends it, so that a pause and return inside a game pause change nothing.
extern "C" void Skarrow_FrameRateSampler_OnApplicationPause(Skarrow_FrameRateSampler_t* self, bool isPaused,
                                                            const QorvMethod*)
{
    if (!NullCheck(self)->sampling)
        return;
    const float t = SamplerNow();
    if (isPaused)
    {
        // If a game pause lasts from 20 to 60 and the application is away from 30 to 40, this
        // return leaves appPauseCounted false. The return at 40 is then ignored too, and just the
        // 40 seconds of game pause are subtracted.
        if (self->paused)
            return;
        self->paused = true;
        self->appPauseCounted = true;
        self->appPauseStart = t;
        return;
    }
    if (!self->appPauseCounted)
        return;
    self->appPauseCounted = false;
    self->appPauseEnd = t;
    self->pausedTotal += t - self->appPauseStart;
    self->paused = false;
}

// Walks up in steps until the upper bound reaches the value. Upper bounds are inclusive, so with
// step 6 the value 6 gives "0 to 6" and 7 gives "6 to 12".
extern "C" QorvString* Skarrow_FrameRateSampler_GetBucketText(int32_t value, int32_t step, const QorvMethod*)
{
    int32_t lower = 0;
    int32_t upper = 0;
    for (int32_t i = 1;; ++i)
    {
        upper = lower + step;
        // The bucket count is tested before lower moves on, so the last bucket keeps its own
        // bounds: 57, 60 and 120 all give "54 to 60".
        if (i == kSamplerBucketCount || upper >= value)
            break;
        lower = upper;
    }
    const std::string text = std::to_string(lower) + kSamplerBucketSeparator + std::to_string(upper);
    return qorv::codegen::NewString(text.c_str());
}
