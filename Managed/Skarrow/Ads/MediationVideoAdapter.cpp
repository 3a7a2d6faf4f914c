// Skarrow.MediationVideoAdapter and Skarrow.MediationPollRoutine (MediationVideoAdapter.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/MediationPollRoutine.h"
#include "Skarrow/MediationVideoAdapter.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RealtimeWait.h"
#include "Skarrow/SupersonicAds.h"
#include "Skarrow/VideoAdProvider.h"
#include "mscorlib/Action.h"
#include "Skarrow/MediationVideoAdapter.usages.h"

using VideoAdapter = Skarrow_MediationVideoAdapter_t;
using PollRoutine = Skarrow_MediationPollRoutine_t;

namespace
{
// Offers rewarded video to the game through the Supersonic calls, as a singleton adapter plus a
// coroutine that polls for a video. Initialize hooks up the callbacks and starts the service, Load
// starts a poll that reports back through EndPoll, and Show plays the video, after which the
// callbacks are passed on as events of the base provider. The adapter's polling flag and
// pollRoutine pointer are shared by both types and together tell whether a given routine is still
// the current one. Initialize has to succeed first: until then get_IsReady is false, so a poll
// runs to its limit and ends as unavailable.
Skarrow_VideoAdProvider_t* VideoBase(VideoAdapter* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}

// The delegate is bound to the given adapter, so a callback arrives at that instance. D,
// delegateClass and the method's parameters have to agree, since the casts check nothing:
// OnAvailabilityChanged takes a bool and therefore goes with the Boolean action.
template <class D> D* VideoHandler(QorvClass* delegateClass, VideoAdapter* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(target), method);
    return handler;
}

// Ends a running poll silently: a cancelled load is followed by neither a loaded nor an
// unavailable event. The pollRoutine pointer keeps its old value, so polling is the field that
// says whether a poll is running.
void StopPoll(VideoAdapter* self)
{
    if (!self->polling)
        return;
    // Cleared before the stop, so that a waiting routine which is resumed all the same finds the
    // flag false and finishes in MoveNext.
    self->polling = false;
    if (QorvObject* routine = self->pollRoutine)
        Skarrow_CoroutineHost_Stop(routine, nullptr);
}
} // namespace

extern "C" void Skarrow_MediationVideoAdapter_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_cctor);
    // MoveNext passes this as the default when it looks up the SupersonicVideoPolls setting.
    Skarrow_MediationVideoAdapter_Statics(QORV_CLASS("Skarrow.MediationVideoAdapter"))->DefaultPollCount = 10;
}

extern "C" void Skarrow_MediationVideoAdapter_ctor(VideoAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_ctor);
    // Runs first, so that nothing the base constructor writes can replace the name, priority and
    // weight set below.
    Skarrow_VideoAdProvider_ctor(VideoBase(qorv::codegen::NullCheck(self)), nullptr);
    self->name = QORV_STRING("Supersonic");
    // One setting fills two fields: the first number belongs to the priority and the second to the
    // weight, and 3 and 50 are passed in that same order.
    Skarrow_VideoAdProvider_GetIntPairSetting(QORV_STRING("SupersonicVideoOrder"), 3, 50, &self->priority,
                                              &self->weight, nullptr);
}

extern "C" VideoAdapter* Skarrow_MediationVideoAdapter_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.MediationVideoAdapter");
    auto* statics = Skarrow_MediationVideoAdapter_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<VideoAdapter>(klass);
        Skarrow_MediationVideoAdapter_ctor(made, nullptr);
        // Stored after the constructor has returned, so a constructor that throws leaves no
        // half-built instance and the next call tries again.
        statics->instance = made;
    }
    return statics->instance;
}

// Makes the next get_Instance build a new adapter, which reads its order setting again. Code that
// still holds the old adapter goes on using a separate object.
extern "C" void Skarrow_MediationVideoAdapter_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_ResetForTests);
    Skarrow_MediationVideoAdapter_Statics(QORV_CLASS("Skarrow.MediationVideoAdapter"))->instance = nullptr;
}

// A null or empty app key switches the provider off even where the service itself is supported. No
// instance is needed, so this can be asked before the adapter exists.
extern "C" bool Skarrow_MediationVideoAdapter_get_IsSupported(const QorvMethod*)
{
    QorvString* key = Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
    return Skarrow_SupersonicAds_IsSupported(nullptr) && key != nullptr && key->length > 0;
}

extern "C" bool Skarrow_MediationVideoAdapter_get_IsInitialized(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized;
}

extern "C" bool Skarrow_MediationVideoAdapter_get_AllowedWhenRestricted(VideoAdapter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return true;
}

// May be called repeatedly: once it has succeeded it returns true at once, which keeps the
// handlers from being added twice and each event from being raised twice. When the provider is
// unsupported, initialized stays false and a later call tests again.
extern "C" bool Skarrow_MediationVideoAdapter_Initialize(VideoAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_Initialize);
    if (qorv::codegen::NullCheck(self)->initialized)
        return true;
    if (!Skarrow_MediationVideoAdapter_get_IsSupported(nullptr))
        return false;
    QorvClass* plain = QORV_CLASS("System.Action");
    QorvClass* withText = QORV_CLASS("System.Action<System.String>");
    QorvClass* withFlag = QORV_CLASS("System.Action<System.Boolean>");
    // The handlers are added before the service's Init call, so that a callback fired during
    // start-up already has a receiver.
    Skarrow_SupersonicAds_add_RewardedVideoAvailabilityChanged(
        VideoHandler<System_Action_1_Boolean_t>(
            withFlag, self, QORV_METHOD("Skarrow.MediationVideoAdapter::OnAvailabilityChanged")),
        nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdRewarded(
        VideoHandler<System_Action_1_String_t>(withText, self,
                                               QORV_METHOD("Skarrow.MediationVideoAdapter::OnRewarded")),
        nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoShowFail(
        VideoHandler<System_Action_1_String_t>(withText, self,
                                               QORV_METHOD("Skarrow.MediationVideoAdapter::OnShowFailed")),
        nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdOpened(
        VideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.MediationVideoAdapter::OnOpened")),
        nullptr);
    Skarrow_SupersonicAds_add_RewardedVideoAdClosed(
        VideoHandler<System_Action_t>(plain, self, QORV_METHOD("Skarrow.MediationVideoAdapter::OnClosed")),
        nullptr);
    Skarrow_SupersonicAds_Init(
        Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_get_Instance(nullptr), nullptr),
        Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr), nullptr);
    self->initialized = true;
    return true;
}

// The flag is tested first, so the service is not asked for a video before Initialize has
// finished.
extern "C" bool Skarrow_MediationVideoAdapter_get_IsReady(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized &&
           Skarrow_SupersonicAds_IsRewardedVideoAvailable(nullptr);
}

// The result tells whether a showing was requested, not whether the video played; that is learned
// later from OnOpened, OnShowFailed and OnClosed.
extern "C" bool Skarrow_MediationVideoAdapter_Show(VideoAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_Show);
    // Wiped even if no video is ready, so that a reward noted during an earlier showing cannot be
    // raised by the next OnClosed.
    qorv::codegen::NullCheck(self)->rewardEarned = false;
    if (!Skarrow_MediationVideoAdapter_get_IsReady(self, nullptr))
        return false;
    Skarrow_SupersonicAds_ShowRewardedVideo_String(QORV_STRING("DefaultRewardedVideo"), nullptr);
    return true;
}

extern "C" void Skarrow_MediationVideoAdapter_CancelLoad(VideoAdapter* self, const QorvMethod*)
{
    StopPoll(qorv::codegen::NullCheck(self));
}

extern "C" bool Skarrow_MediationVideoAdapter_get_NeedsPreparation(VideoAdapter*, const QorvMethod*)
{
    return false;
}

extern "C" void Skarrow_MediationVideoAdapter_Prepare(VideoAdapter*, const QorvMethod*) {}

// A call during a running poll is ignored, so one routine at a time reports for this adapter. The
// outcome comes as a loaded or an unavailable event from EndPoll.
extern "C" void Skarrow_MediationVideoAdapter_Load(VideoAdapter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationVideoAdapter_Load);
    if (qorv::codegen::NullCheck(self)->polling)
        return;
    auto* routine = qorv::codegen::New<PollRoutine>(QORV_CLASS("Skarrow.MediationPollRoutine"));
    Skarrow_MediationPollRoutine_ctor(routine, self, nullptr);
    // Both fields are set before the routine starts. If the host runs the first step at once and a
    // video is ready, EndPoll compares them and would drop the result if they were not yet in
    // place.
    self->pollRoutine = reinterpret_cast<QorvObject*>(routine);
    self->polling = true;
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" QorvString* Skarrow_MediationVideoAdapter_get_Name(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void Skarrow_MediationVideoAdapter_set_Name(VideoAdapter* self, QorvString* value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t Skarrow_MediationVideoAdapter_get_Weight(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

extern "C" void Skarrow_MediationVideoAdapter_set_Weight(VideoAdapter* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t Skarrow_MediationVideoAdapter_get_Priority(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void Skarrow_MediationVideoAdapter_set_Priority(VideoAdapter* self, int32_t value,
                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

extern "C" bool Skarrow_MediationVideoAdapter_get_IsPolling(VideoAdapter* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->polling;
}

// Accepts a result from the current routine alone. After CancelLoad and a new Load, for example,
// the old routine still points to this adapter, but pollRoutine holds the new one, so a late
// report from the old one raises nothing.
extern "C" void Skarrow_MediationVideoAdapter_EndPoll(VideoAdapter* self, QorvObject* routine, bool success,
                                                      const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->pollRoutine != routine || !self->polling)
        return;
    // Cleared before the events, so that a handler which calls Load starts a new poll instead of
    // being turned away.
    self->polling = false;
    if (success)
    {
        // Remembers that a video was announced, which is what lets OnAvailabilityChanged report
        // its loss later.
        self->available = true;
        Skarrow_VideoAdProvider_RaiseLoadedEvent(VideoBase(self), nullptr);
    }
    else
        Skarrow_VideoAdProvider_RaiseUnavailableEvent(VideoBase(self), nullptr);
}

// Turns the loss of an announced video into a failed event without error text. Clearing the flag
// means that several false reports in a row raise one failure. A true value is ignored, since a
// new video is announced by the poll.
extern "C" void Skarrow_MediationVideoAdapter_OnAvailabilityChanged(VideoAdapter* self, bool value,
                                                                    const QorvMethod*)
{
    if (value || !qorv::codegen::NullCheck(self)->available)
        return;
    self->available = false;
    Skarrow_VideoAdProvider_RaiseFailedEvent(VideoBase(self), nullptr, nullptr);
}

// Notes the reward and leaves the event to OnClosed, so two reports during one showing still give
// a single reward.
extern "C" void Skarrow_MediationVideoAdapter_OnRewarded(VideoAdapter* self, QorvString*, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->rewardEarned = true;
}

// Uses the same failed event as a lost video, here with the service's error text. The available
// and polling flags stay as they are.
extern "C" void Skarrow_MediationVideoAdapter_OnShowFailed(VideoAdapter* self, QorvString* error,
                                                           const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseFailedEvent(VideoBase(qorv::codegen::NullCheck(self)), error, nullptr);
}

extern "C" void Skarrow_MediationVideoAdapter_OnOpened(VideoAdapter* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseStartedEvent(VideoBase(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_MediationVideoAdapter_OnClosed(VideoAdapter* self, const QorvMethod*)
{
    // The reward is raised before the closed event, so a listener that finishes its work on
    // closing already knows about it.
    if (qorv::codegen::NullCheck(self)->rewardEarned)
    {
        // Reset before the event, so that a handler which leads back here cannot cause a second
        // reward.
        self->rewardEarned = false;
        Skarrow_VideoAdProvider_RaiseRewardedEvent(VideoBase(self), nullptr);
    }
    Skarrow_VideoAdProvider_RaiseClosedEvent(VideoBase(self), nullptr);
}

// --- MediationPollRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_MediationPollRoutine_ctor(PollRoutine* self, VideoAdapter* adapter, const QorvMethod*)
{
    // Nothing else is set: the routine relies on a new object starting with state 0, which
    // MoveNext takes as not yet run.
    qorv::codegen::NullCheck(self)->adapter = adapter;
}

extern "C" QorvObject* Skarrow_MediationPollRoutine_get_Current(PollRoutine* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// One step per resume: a test for an available video, then a second's wait while the count of
// waits is below the limit. A routine that was stopped or replaced meanwhile ends without raising.
extern "C" bool Skarrow_MediationPollRoutine_MoveNext(PollRoutine* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MediationPollRoutine_MoveNext);
    VideoAdapter* adapter = qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->adapter);
    // State 0 means not yet run, 1 means waiting between two tests, and -1 means finished, which
    // holds however often the routine is resumed.
    if (self->state == -1)
        return false;
    if (self->state != 0 &&
        (!adapter->polling || adapter->pollRoutine != reinterpret_cast<QorvObject*>(self)))
    {
        self->state = -1;
        return false;
    }
    // Tested before the count is looked at, so a video that arrives during the last wait is still
    // found.
    if (Skarrow_MediationVideoAdapter_get_IsReady(adapter, nullptr))
    {
        // Set before EndPoll, because event handlers run inside that call and the routine must
        // already count as finished by then.
        self->state = -1;
        Skarrow_MediationVideoAdapter_EndPoll(adapter, reinterpret_cast<QorvObject*>(self), true, nullptr);
        return false;
    }
    if (self->state == 0)
    {
        // Read once in each routine, after the first test has failed, so a changed setting takes
        // effect with the next Load.
        self->limit = Skarrow_OnlineSettings_GetInt(
            Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("SupersonicVideoPolls"),
            Skarrow_MediationVideoAdapter_Statics(QORV_CLASS("Skarrow.MediationVideoAdapter"))
                ->DefaultPollCount,
            nullptr);
        self->count = 0;
    }
    else
        ++self->count;
    // With a limit of 10 there are up to 11 tests and 10 waits: counts 0 to 9 wait, and the resume
    // that brings the count to 10 gives up. A limit of zero or less leaves just the first test.
    if (self->count < self->limit)
    {
        auto* wait = qorv::codegen::New<Skarrow_RealtimeWait_t>(QORV_CLASS("Skarrow.RealtimeWait"));
        Skarrow_RealtimeWait_ctor(wait, 1.0f, nullptr);
        // The wait runs as a coroutine of its own, and what the host returns for it becomes the
        // value this step yields.
        self->current = reinterpret_cast<QorvObject*>(
            Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(wait), nullptr));
        self->state = 1;
        return true;
    }
    self->state = -1;
    Skarrow_MediationVideoAdapter_EndPoll(adapter, reinterpret_cast<QorvObject*>(self), false, nullptr);
    return false;
}

extern "C" void Skarrow_MediationPollRoutine_Reset(PollRoutine*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_MediationPollRoutine_Dispose(PollRoutine* self, const QorvMethod*)
{
    // A later resume ends at the first state test, without reaching EndPoll or raising an event.
    qorv::codegen::NullCheck(self)->state = -1;
}
