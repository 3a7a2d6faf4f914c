// Skarrow.Http's send operations, Skarrow.HttpSendRoutine and the forwarding extensions (Http.decl).
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpSimulation.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SharedRandom.h"
#include "Skarrow/SimulatedResult.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/HttpCacheEntry.h"
#include "Skarrow/HttpResponseCache.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpCompletedHandler.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpSendRoutine.h"
#include "Skarrow/EngineHttpRequest.h"
#include "Skarrow/SendOptions.h"
#include "mscorlib/Exception.h"
#include "Skarrow/HttpSend.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowHttpSend
{
// Gives the static fields of the class passed in. The property accessors, EffectiveTimeout and the
// simulation plan all work on this one shared block.
Skarrow_Http_StaticFields* Statics(QorvClass* http)
{
    return static_cast<Skarrow_Http_StaticFields*>(qorv::codegen::StaticFields(http));
}

// The error line of a send that did not succeed.
void LogUnsuccessful(Skarrow_HttpRequest_t* request, const char16_t* prefix)
{
    // Successful requests are filtered out here, so both send paths can call this unconditionally
    // at their end.
    if (Skarrow_HttpRequest_get_IsSuccess(request, nullptr))
        return;
    std::u16string text(prefix);
    text += qorv::utils::StringUtils::Utf8ToUtf16(SkarrowHttp::WithoutCredentials(Utf8(request->uri)));
    // A stored exception says more than the general description, so it comes first. The line reads
    // like "Send: <address> failed: ..." with an exception and "... did not succeed: ..." without
    // one.
    if (request->exception != nullptr)
        text += u" failed: " + ExceptionText(request->exception);
    else
        text += u" did not succeed: " + std::u16string(View(Skarrow_HttpRequest_Describe(request, nullptr)));
    Skarrow_EngineHttpRequest_LogError(NewText(text), nullptr);
}

#if defined(HTTP_SIMULATION_ENABLED)
// The simulation the options (or the layer's defaults) ask for; the chosen result is kept in the
// routine when it replaces the request's outcome.
SkarrowHttp::SimulationPlan PlanFor(Skarrow_HttpSendRoutine_t* self, QorvClass* http)
{
    using ResultList = System_Collections_Generic_List_1_Skarrow_SimulatedResult_t;
    using ResultOps = qorv::corlib::ListOps<ResultList, Skarrow_SimulatedResult_t*>;
    const Skarrow_Http_StaticFields* statics = Statics(http);
    // A delay of zero or less in the options counts as not given, so the layer's default then
    // applies.
    const double delay =
        self->options.SimulationDelay > 0 ? self->options.SimulationDelay : statics->defaultSimulationDelay;
    // The test is for null, not for emptiness: an empty list in the options replaces the defaults
    // and leaves no results to choose from.
    ResultList* list = self->options.simulatedRequestResults != nullptr ? self->options.simulatedRequestResults
                                                                        : statics->defaultSimulatedResults;
    std::vector<SkarrowHttp::SimulatedOutcome> outcomes;
    for (int32_t i = 0; list != nullptr && i < ResultOps::Count(list); ++i)
    {
        const Skarrow_SimulatedResult_t* result = ResultOps::Get(list, i);
        SkarrowHttp::SimulatedOutcome outcome;
        // A null entry still adds a default outcome. The two lists must keep the same positions,
        // because the chosen index is used on the managed list afterwards.
        if (result != nullptr)
        {
            outcome.weight = result->weight;
            outcome.delay = result->delay;
            outcome.hasException = result->exception != nullptr;
            outcome.hasResponse = result->response != nullptr;
        }
        outcomes.push_back(outcome);
    }
    // The random number is drawn here and passed in, so the plan's choice depends on its
    // arguments.
    const double r = Skarrow_SharedRandom_NextDouble(Skarrow_SharedRandom_get_Instance(nullptr), nullptr);
    const SkarrowHttp::SimulationPlan plan = SkarrowHttp::PlanSimulation(outcomes, delay, r);
    // A result may be chosen without replacing the outcome. The field is then null, and MoveNext
    // starts the real transfer after the delay.
    self->simulated = plan.applies ? ResultOps::Get(list, plan.chosen) : nullptr;
    return plan;
}
#endif

// The request's time-out as the send gives it.
void ApplyTimeout(Skarrow_HttpRequest_t* request)
{
    // The resolved value is written back to the request. If the request is sent again, that
    // positive value counts as its own, and later changes of the defaults no longer affect it.
    request->timeout = Skarrow_Http_EffectiveTimeout(request->timeout, nullptr);
}
} // namespace SkarrowHttpSend

extern "C" void Skarrow_Http_cctor(const QorvMethod* method)
{
    // The class is reached through the method argument, so this function cannot be called with a
    // null method as many others here are.
    auto* statics = static_cast<Skarrow_Http_StaticFields*>(method->declaringClass->staticFields);
    // The default time-out is not set here, so as long as it is not positive a request without its
    // own gets these 10 seconds.
    statics->minimumTimeout = 10.0f;
}

extern "C" void Skarrow_SimulatedResult_ctor(Skarrow_SimulatedResult_t*, const QorvMethod*) {}

extern "C" float Skarrow_Http_get_DefaultSimulationDelay(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_get_DefaultSimulationDelay);
    return SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultSimulationDelay;
}

// Routines read this at their first step, not when SendAsync is called, and only in builds with
// simulation enabled.
extern "C" void Skarrow_Http_set_DefaultSimulationDelay(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_set_DefaultSimulationDelay);
    SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultSimulationDelay = seconds;
}

extern "C" System_Collections_Generic_List_1_Skarrow_SimulatedResult_t*
Skarrow_Http_get_DefaultSimulatedResults(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_get_DefaultSimulatedResults);
    return SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultSimulatedResults;
}

// The list is kept by reference, so later changes to its entries affect later sends. Null means no
// default results.
extern "C" void Skarrow_Http_set_DefaultSimulatedResults(System_Collections_Generic_List_1_Skarrow_SimulatedResult_t* results,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_set_DefaultSimulatedResults);
    SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultSimulatedResults = results;
}

extern "C" float Skarrow_Http_get_DefaultTimeout(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_get_DefaultTimeout);
    return SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultTimeout;
}

// Zero or a negative value turns the default off, and EffectiveTimeout then uses the minimum.
extern "C" void Skarrow_Http_set_DefaultTimeout(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_set_DefaultTimeout);
    SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->defaultTimeout = seconds;
}

extern "C" float Skarrow_Http_get_MinimumTimeout(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_get_MinimumTimeout);
    return SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->minimumTimeout;
}

// This is the last fallback and not a lower bound: with a minimum of 10, a request that asks for 3
// still gets 3.
extern "C" void Skarrow_Http_set_MinimumTimeout(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_set_MinimumTimeout);
    SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"))->minimumTimeout = seconds;
}

// Takes the first usable value of the request's own time-out, the default and the minimum. An own
// value of 5 gives 5; with 0 and a default of 30 the result is 30; with both at 0 it is the
// minimum.
extern "C" float Skarrow_Http_EffectiveTimeout(float own, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_EffectiveTimeout);
    if (own > 0)
        return own;
    const Skarrow_Http_StaticFields* statics = SkarrowHttpSend::Statics(QORV_CLASS("Skarrow.Http"));
    // The minimum is returned unchecked. If it was set to zero or less, the result is not positive
    // either, and MoveNext then waits without a limit.
    return statics->defaultTimeout > 0 ? statics->defaultTimeout : statics->minimumTimeout;
}

// Sends and returns when the request is finished, with the outcome on the same request object that
// came in. Simulation is not applied on this path.
extern "C" Skarrow_HttpRequest_t* Skarrow_Http_Send(Skarrow_HttpRequest_t* request, Skarrow_SendOptions_t options,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_Send);
    NullCheck(request);
    // Bypassing leaves the entry null, so the cache is neither read before the send nor updated
    // after it.
    Skarrow_HttpCacheEntry_t* entry = options.BypassCache ? nullptr : Skarrow_HttpResponseCache_Lookup(request, nullptr);
    // An entry that needs no request answers at once, and the transport is not touched.
    if (entry != nullptr && !entry->MustRequest)
        Skarrow_HttpResponseCache_Serve(request, entry, nullptr);
    else
    {
        SkarrowHttpSend::ApplyTimeout(request);
        // A virtual call, so the request's class decides how it is sent.
        qorv::codegen::CallVirtual<void>(request, Skarrow_HttpRequest_Send_Slot);
        if (entry != nullptr)
        {
            // The entry existed but required a request: it is updated from the finished request
            // first and then served. Without an entry the transport's outcome stands as it is.
            Skarrow_HttpResponseCache_Update(request, entry, options.UseCacheOnError, nullptr);
            Skarrow_HttpResponseCache_Serve(request, entry, nullptr);
        }
    }
    SkarrowHttpSend::LogUnsuccessful(request, u"Send: ");
    return request;
}

extern "C" VexelEngine_Coroutine_t* Skarrow_Http_SendAsync(Skarrow_HttpRequest_t* request,
                                                          Skarrow_HttpCompletedHandler_t* handler,
                                                          Skarrow_SendOptions_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Http_SendAsync);
    // A null request fails here, in the caller's own call, and not later inside the coroutine.
    NullCheck(request);
    // Creating the routine does no work on the request; the cache lookup and the transfer happen
    // in MoveNext.
    auto* routine = qorv::codegen::New<Skarrow_HttpSendRoutine_t>(QORV_CLASS("Skarrow.HttpSendRoutine"));
    Skarrow_HttpSendRoutine_ctor(routine, request, handler, options, nullptr);
    return Skarrow_CoroutineHost_Start(&routine->object, nullptr);
}

// --- HttpSendRoutine -----------------------------------------------------------------------------

extern "C" void Skarrow_HttpSendRoutine_ctor(Skarrow_HttpSendRoutine_t* self, Skarrow_HttpRequest_t* request,
                                             Skarrow_HttpCompletedHandler_t* handler, Skarrow_SendOptions_t options,
                                             const QorvMethod*)
{
    // The state is left at 0, which MoveNext takes as not started.
    NullCheck(self)->request = request;
    self->handler = handler;
    self->options = options;
}

extern "C" QorvObject* Skarrow_HttpSendRoutine_get_Current(Skarrow_HttpSendRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Runs the send as a small state machine: 0 is not started, 2 waits out a simulated delay, 1 waits
// for the transfer, -1 is over. The stages are separate tests, so one call can pass through
// several; an answer from the cache finishes in the first call.
extern "C" bool Skarrow_HttpSendRoutine_MoveNext(Skarrow_HttpSendRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpSendRoutine_MoveNext);
    NullCheck(self);
    if (self->state == -1 || self->disposing)
        return false;
    Skarrow_HttpRequest_t* request = NullCheck(self->request);
    const QorvMethod* realtime = QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup");
    bool startTransfer = false;
    if (self->state == 0)
    {
        // The entry is kept in a field because it is needed again when the transfer ends, many
        // steps later.
        self->entry = self->options.BypassCache ? nullptr : Skarrow_HttpResponseCache_Lookup(request, nullptr);
        if (self->entry != nullptr && !self->entry->MustRequest)
        {
            self->fromCache = Skarrow_HttpResponseCache_Serve(request, self->entry, nullptr);
            // Cleared so that the closing part does not update and serve the entry a second time.
            // If serving failed, a plain transfer follows without a cache update.
            self->entry = nullptr;
        }
        startTransfer = !self->fromCache;
#if defined(HTTP_SIMULATION_ENABLED)
        if (startTransfer)
        {
            const SkarrowHttp::SimulationPlan plan = SkarrowHttpSend::PlanFor(self, QORV_CLASS("Skarrow.Http"));
            // A chosen result takes this path even with no delay; the wait below can then be over
            // within the same call.
            if (plan.chosen >= 0 || plan.delay > 0)
            {
                self->resumeTime = CallMethod<float>(realtime) + float(plan.delay);
                self->state = 2;
                startTransfer = false;
            }
        }
#endif
    }
    if (self->state == 2)
    {
        if (CallMethod<float>(realtime) < self->resumeTime)
        {
            self->current = nullptr;
            return true;
        }
        // The result's outcome is put on the request, and the closing part below runs as after a
        // real transfer. The response object is shared with the result, not copied. Without a
        // result the step was a delay only, and the transfer starts now.
        if (Skarrow_SimulatedResult_t* result = self->simulated)
        {
            request->state = result->state;
            request->exception = result->exception;
            request->response = result->response;
        }
        else
            startTransfer = true;
    }
    if (startTransfer)
    {
        SkarrowHttpSend::ApplyTimeout(request);
        // Copied so that a later change of the request's time-out does not affect a running send.
        self->timeout = request->timeout;
        // The clock starts with the transfer, so a simulated delay before it does not use up the
        // time-out.
        self->startTime = CallMethod<float>(realtime);
        // Misuse (a request already sending) ends the routine here, without the handler.
        self->state = -1;
        qorv::codegen::CallVirtual<void>(request, Skarrow_HttpRequest_SendAsync_Slot);
        // Reached when SendAsync returned without raising. If Dispose ran during that call, the
        // disposing flag still stops the next step.
        self->state = 1;
    }
    // Tested in the same call that started the transfer, so a request that is already done
    // finishes without waiting a step.
    if (self->state == 1 && !Skarrow_HttpRequest_get_IsDone(request, nullptr))
    {
        // The limit must be exceeded: with a time-out of 10 and a start at 100, the routine still
        // waits at 110 and gives up just after. A time-out of zero or less sets no limit.
        if (!(self->timeout > 0 && CallMethod<float>(realtime) - self->startTime > self->timeout))
        {
            self->current = nullptr;
            return true;
        }
        // The transport's coroutine aborts the engine transfer at its next step.
        request->state = 5;
    }
    // Set before the cache, the log and the handler run, so that an error in one of them or a
    // nested call cannot run this ending twice.
    self->state = -1;
    // Applies after a real transfer, a time-out or a simulated result alike, when the lookup found
    // an entry that required a request.
    if (self->entry != nullptr)
    {
        Skarrow_HttpResponseCache_Update(request, self->entry, self->options.UseCacheOnError, nullptr);
        self->fromCache = Skarrow_HttpResponseCache_Serve(request, self->entry, nullptr);
    }
    SkarrowHttpSend::LogUnsuccessful(request, u"SendAsync: ");
    // The handler is optional; without one the outcome can be read from the request.
    if (Skarrow_HttpCompletedHandler_t* handler = self->handler)
    {
        // Cleared before the call, so the handler runs at most once and is no longer held by the
        // routine.
        self->handler = nullptr;
        // Script code: nothing of this routine is touched after the call.
        Skarrow_HttpCompletedHandler_Invoke(handler, &request->object, self->fromCache, nullptr);
    }
    return false;
}

extern "C" void Skarrow_HttpSendRoutine_Reset(Skarrow_HttpSendRoutine_t*, const QorvMethod*)
{
    // A routine cannot be restarted; another send needs a new one.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_HttpSendRoutine_Dispose(Skarrow_HttpSendRoutine_t* self, const QorvMethod*)
{
    // Ends the routine without calling the handler. The request is left alone, so a transfer
    // already under way is not aborted from here. The flag stays set even if a step in progress
    // changes the state afterwards.
    NullCheck(self)->disposing = true;
    self->state = -1;
    // A step that is still in progress then finds no handler to call.
    self->handler = nullptr;
}

// --- Forwarding extensions -----------------------------------------------------------------------

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_Send(Skarrow_HttpRequest_t* request,
                                                                     Skarrow_SendOptions_t options, const QorvMethod*)
{
    // Forwards unchanged; the null check on the request is made in the called function.
    return Skarrow_Http_Send(request, options, nullptr);
}

extern "C" VexelEngine_Coroutine_t* Skarrow_HttpRequestExtensions_SendAsync(Skarrow_HttpRequest_t* request,
                                                                           Skarrow_HttpCompletedHandler_t* handler,
                                                                           Skarrow_SendOptions_t options,
                                                                           const QorvMethod*)
{
    return Skarrow_Http_SendAsync(request, handler, options, nullptr);
}
