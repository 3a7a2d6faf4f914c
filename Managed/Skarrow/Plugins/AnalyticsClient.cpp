// Skarrow.AnalyticsClient, AnalyticsClientIos and AnalyticsClientSilent (AnalyticsClient.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsClientIos.h"
#include "Skarrow/AnalyticsClientSilent.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IAnalyticsClientImpl.h"
#include "mscorlib/Exception.h"
#include "Skarrow/AnalyticsClient.usages.h"

using SkarrowHttpBodies::Utf8;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;

// --- AnalyticsClientIos --------------------------------------------------------------------------

extern "C" void Skarrow_AnalyticsClientIos_ctor(Skarrow_AnalyticsClientIos_t*, const QorvMethod*) {}

// The UTF-8 text is a temporary that lives until the end of the call statement, so the char
// pointer handed to the native side is valid only while the call runs. The other text calls of
// this class work the same way. Nothing here records that a session started; that is the facade's
// job, after this method returns.
extern "C" void Skarrow_AnalyticsClientIos_StartSession(Skarrow_AnalyticsClientIos_t*, QorvString* key, const QorvMethod* method)
{
    _flurry_startSession(Utf8(key).c_str(), 1);
}

// Makes no native call. When the facade ends a session on this client, the visible effect is the
// facade's cleared sessionStarted flag, which holds back later events.
extern "C" void Skarrow_AnalyticsClientIos_EndSession(Skarrow_AnalyticsClientIos_t*, const QorvMethod* method)
{
}

// Doesn't test for a started session itself. The facade's Forward does, so a direct call on this
// object goes to the native side at any time.
extern "C" void Skarrow_AnalyticsClientIos_LogEvent(Skarrow_AnalyticsClientIos_t*, QorvString* eventName, const QorvMethod* method)
{
    _flurry_logEvent(Utf8(eventName).c_str());
}

// The native entry point takes plain C strings, so the dictionary can't cross as an object and
// goes over as one JSON text.
extern "C" void Skarrow_AnalyticsClientIos_LogEventWithParameters(Skarrow_AnalyticsClientIos_t*, QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClientIos_LogEventWithParameters);
    // Serialize is reached through its method handle and takes an object argument, hence the cast.
    // A null map isn't filtered here; it goes to Serialize as it is.
    QorvString* json = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                              reinterpret_cast<QorvObject*>(parameters));
    _flurry_logEventWithParameters(Utf8(eventName).c_str(), Utf8(json).c_str());
}

// Starts an event that EndTimedEvent closes later. No handle comes back, so the event name is the
// sole link between the two calls and must be the same text in both.
extern "C" void Skarrow_AnalyticsClientIos_LogTimedEvent(Skarrow_AnalyticsClientIos_t*, QorvString* eventName, const QorvMethod* method)
{
    _flurry_logTimedEvent(Utf8(eventName).c_str());
}

// The timed form of LogEventWithParameters, with the same JSON step. The parameters are sent at
// the start; EndTimedEvent passes on a name and nothing else.
extern "C" void Skarrow_AnalyticsClientIos_LogTimedEventWithParameters(Skarrow_AnalyticsClientIos_t*, QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClientIos_LogTimedEventWithParameters);
    QorvString* json = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                              reinterpret_cast<QorvObject*>(parameters));
    _flurry_logTimedEventWithParameters(Utf8(eventName).c_str(), Utf8(json).c_str());
}

// Pass the name that was given to LogTimedEvent or LogTimedEventWithParameters. This class keeps
// no list of running events, so a name that was never started still goes to the native call.
extern "C" void Skarrow_AnalyticsClientIos_EndTimedEvent(Skarrow_AnalyticsClientIos_t*, QorvString* eventName, const QorvMethod* method)
{
    _flurry_endTimedEvent(Utf8(eventName).c_str());
}

extern "C" void Skarrow_AnalyticsClientIos_LogPageView(Skarrow_AnalyticsClientIos_t*, const QorvMethod* method)
{
    _flurry_logPageView();
}

// The native call has room for the id and the message only. The exception object isn't read, so
// details a caller wants in the report have to be in the message text.
extern "C" void Skarrow_AnalyticsClientIos_LogError(Skarrow_AnalyticsClientIos_t*, QorvString* errorId, QorvString* message, System_Exception_t* exception, const QorvMethod* method)
{
    _flurry_logError(Utf8(errorId).c_str(), Utf8(message).c_str());
}

extern "C" void Skarrow_AnalyticsClientIos_SetUserId(Skarrow_AnalyticsClientIos_t*, QorvString* userId, const QorvMethod* method)
{
    _flurry_setUserId(Utf8(userId).c_str());
}

// The age goes on unchanged, with no range check here or in the facade.
extern "C" void Skarrow_AnalyticsClientIos_SetAge(Skarrow_AnalyticsClientIos_t*, int32_t age, const QorvMethod* method)
{
    _flurry_setAge(age);
}

// The number is passed through untranslated, so callers must already use the value the native side
// expects.
extern "C" void Skarrow_AnalyticsClientIos_SetGender(Skarrow_AnalyticsClientIos_t*, int32_t gender, const QorvMethod* method)
{
    _flurry_setGender(gender);
}

// Ignores both arguments. The method is still needed, because the facade dispatches
// SetUserProperty through the interface whichever client is in use.
extern "C" void Skarrow_AnalyticsClientIos_SetUserProperty(Skarrow_AnalyticsClientIos_t*, int32_t property, QorvObject* value, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientIos_SetSessionContinueMilliseconds(Skarrow_AnalyticsClientIos_t*, int32_t milliseconds, const QorvMethod* method)
{
    _flurry_setSessionContinueMilliseconds(milliseconds);
}

// The native function gets the flag as the number 1 or 0 instead of a bool.
extern "C" void Skarrow_AnalyticsClientIos_SetDebugLogEnabled(Skarrow_AnalyticsClientIos_t*, bool enabled, const QorvMethod* method)
{
    _flurry_setDebugLogEnabled(enabled ? 1 : 0);
}


// --- AnalyticsClientSilent -----------------------------------------------------------------------


extern "C" void Skarrow_AnalyticsClientSilent_ctor(Skarrow_AnalyticsClientSilent_t*, const QorvMethod*) {}

// The methods of this client accept their calls and do nothing. It differs from having no
// implementation: the facade sees a non-null object, so StartSession still sets sessionStarted and
// event calls still pass the gate, to end here. On platform 11, for example, SessionStarted reads
// true after StartSession although no native call was made.
extern "C" void Skarrow_AnalyticsClientSilent_StartSession(Skarrow_AnalyticsClientSilent_t*, QorvString* key, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_EndSession(Skarrow_AnalyticsClientSilent_t*, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_LogEvent(Skarrow_AnalyticsClientSilent_t*, QorvString* eventName, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_LogEventWithParameters(Skarrow_AnalyticsClientSilent_t*, QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_LogTimedEvent(Skarrow_AnalyticsClientSilent_t*, QorvString* eventName, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_LogTimedEventWithParameters(Skarrow_AnalyticsClientSilent_t*, QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_EndTimedEvent(Skarrow_AnalyticsClientSilent_t*, QorvString* eventName, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_LogPageView(Skarrow_AnalyticsClientSilent_t*, const QorvMethod* method)
{
}

// The error is dropped without a trace, not even a log line, so this client can't be used to find
// out whether errors are reported.
extern "C" void Skarrow_AnalyticsClientSilent_LogError(Skarrow_AnalyticsClientSilent_t*, QorvString* errorId, QorvString* message, System_Exception_t* exception, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetUserId(Skarrow_AnalyticsClientSilent_t*, QorvString* userId, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetAge(Skarrow_AnalyticsClientSilent_t*, int32_t age, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetGender(Skarrow_AnalyticsClientSilent_t*, int32_t gender, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetUserProperty(Skarrow_AnalyticsClientSilent_t*, int32_t property, QorvObject* value, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetSessionContinueMilliseconds(Skarrow_AnalyticsClientSilent_t*, int32_t milliseconds, const QorvMethod* method)
{
}

extern "C" void Skarrow_AnalyticsClientSilent_SetDebugLogEnabled(Skarrow_AnalyticsClientSilent_t*, bool enabled, const QorvMethod* method)
{
}


// --- AnalyticsClient -----------------------------------------------------------------------------

namespace SkarrowAnalyticsClient
{
// The class is a parameter because this helper has no method prologue of its own. Callers look it
// up with QORV_CLASS after theirs has run and pass it in.
Skarrow_AnalyticsClient_StaticFields* Statics(QorvClass* facade)
{
    return Skarrow_AnalyticsClient_Statics(facade);
}

// Whether a forwarded call waits for the session's start.
enum class Gate
{
    // For user data and settings, which may be given before StartSession.
    kAlways,
    // For events, errors and the end of the session, which are dropped, not queued, while no
    // session is started.
    kStartedSession,
};

// Calls the interface slot on the client's implementation, when there is one (and, for the
// session's event calls, once the session started).
template <class... A>
void Forward(QorvClass* facade, QorvClass* implementationInterface, Gate gate, uint16_t slot, A... arguments)
{
    // This must come before the flag is read. The first use may run ChooseFor, which sets
    // sessionStarted to false, so an event logged as the very first call picks a client and is
    // then dropped by the gate.
    QorvObject* implementation = Skarrow_AnalyticsClient_get_Implementation(nullptr);
    // No implementation is a normal state, as on platform 0, 7 or 20. The call ends quietly, so
    // game code needs no platform checks of its own.
    if (implementation == nullptr)
        return;
    if (gate == Gate::kStartedSession && !Statics(facade)->sessionStarted)
        return;
    // The argument types are deduced from the call, and nothing here checks them against the slot.
    // Each caller must pass exactly the types and order that the interface method declares.
    qorv::codegen::CallInterface<void>(implementation, implementationInterface, slot, arguments...);
}
} // namespace SkarrowAnalyticsClient


// A pure test on the number that neither reads nor changes the chosen client. True doesn't promise
// an implementation: 0 and 7 pass here, yet ChooseFor leaves them without one. Platform 20 gives
// false, though ChooseFor accepts it without logging an error.
extern "C" bool Skarrow_AnalyticsClient_IsSupportedPlatform(int32_t platform, const QorvMethod*)
{
    return platform == 0 || platform == 7 || platform == 8 || platform == 11;
}

// Takes the platform as an argument, so a client can be chosen for a given number without asking
// the engine. Each call starts over: it replaces the previous client and forgets a running
// session, without telling the old client that the session ended.
extern "C" void Skarrow_AnalyticsClient_ChooseFor(int32_t platform, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_ChooseFor);
    Skarrow_AnalyticsClient_StaticFields* statics = SkarrowAnalyticsClient::Statics(QORV_CLASS("Skarrow.AnalyticsClient"));
    // All three fields are set before the branches, so a platform that creates nothing ends with a
    // null client and no session instead of what an earlier choice left behind.
    statics->implementation = nullptr;
    statics->sessionStarted = false;
    // Records that a choice was made, not that a client exists. Without it, a platform with no
    // client would be looked up again on each call, and an unknown one would log its error each
    // time.
    statics->chosen = true;
    if (platform == 8)
    {
        // No constructor call follows New, and none is missed, since this class's constructor has
        // an empty body.
        auto* ios = qorv::codegen::New<Skarrow_AnalyticsClientIos_t>(QORV_CLASS("Skarrow.AnalyticsClientIos"));
        statics->implementation = &ios->object;
    }
    else if (platform == 11)
    {
        auto* silent = qorv::codegen::New<Skarrow_AnalyticsClientSilent_t>(QORV_CLASS("Skarrow.AnalyticsClientSilent"));
        statics->implementation = &silent->object;
    }
    else if (platform != 0 && platform != 7 && platform != 20)
    {
        QorvString* text = SkarrowHttpBodies::NewText("AnalyticsClient: no analytics client for this platform: " +
                                                     std::to_string(platform));
        qorv::codegen::CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &text->object, nullptr);
    }
}

// Chooses on first use, so no set-up call is needed. The result may be null, and callers must test
// it before dispatching.
extern "C" QorvObject* Skarrow_AnalyticsClient_get_Implementation(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_get_Implementation);
    Skarrow_AnalyticsClient_StaticFields* statics = SkarrowAnalyticsClient::Statics(QORV_CLASS("Skarrow.AnalyticsClient"));
    if (!statics->chosen)
        Skarrow_AnalyticsClient_ChooseFor(qorv::codegen::CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform")),
                                          nullptr);
    return statics->implementation;
}

// Reads the flag without choosing a client. It tells whether StartSession reached an
// implementation, not whether the native side accepted the session.
extern "C" bool Skarrow_AnalyticsClient_get_SessionStarted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_get_SessionStarted);
    return SkarrowAnalyticsClient::Statics(QORV_CLASS("Skarrow.AnalyticsClient"))->sessionStarted;
}

// Doesn't use Forward, because it has to know whether an implementation was there: without one it
// returns early and the flag stays false. It isn't guarded against a second call, which is sent on
// to the client again.
extern "C" void Skarrow_AnalyticsClient_StartSession(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_StartSession);
    QorvObject* implementation = Skarrow_AnalyticsClient_get_Implementation(nullptr);
    if (implementation == nullptr)
        return;
    qorv::codegen::CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                       Skarrow_IAnalyticsClientImpl_StartSession_Slot, key);
    // Set after the client's own start has returned, so events can't pass the gate before that,
    // and a start that throws leaves the session closed.
    SkarrowAnalyticsClient::Statics(QORV_CLASS("Skarrow.AnalyticsClient"))->sessionStarted = true;
}

extern "C" void Skarrow_AnalyticsClient_EndSession(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_EndSession);
    // Forwarding comes first because this call is itself gated on sessionStarted; with the flag
    // cleared before it, the client would never hear of the end. A second EndSession in a row
    // finds the flag false and goes no further.
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_EndSession_Slot);
    // An ended session takes no more events until the next start.
    SkarrowAnalyticsClient::Statics(QORV_CLASS("Skarrow.AnalyticsClient"))->sessionStarted = false;
}

// Reaches the client only between StartSession and EndSession. The caller gets no sign when the
// event is dropped.
extern "C" void Skarrow_AnalyticsClient_LogEvent(QorvString* eventName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogEvent);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogEvent_Slot, eventName);
}

extern "C" void Skarrow_AnalyticsClient_LogEventWithParameters(QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogEventWithParameters);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogEventWithParameters_Slot, eventName, parameters);
}

extern "C" void Skarrow_AnalyticsClient_LogTimedEvent(QorvString* eventName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogTimedEvent);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogTimedEvent_Slot, eventName);
}

extern "C" void Skarrow_AnalyticsClient_LogTimedEventWithParameters(QorvString* eventName, StringMap* parameters, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogTimedEventWithParameters);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogTimedEventWithParameters_Slot, eventName, parameters);
}

// Gated like the start of the event. After EndSession the call is dropped, so end timed events
// before ending the session.
extern "C" void Skarrow_AnalyticsClient_EndTimedEvent(QorvString* eventName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_EndTimedEvent);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_EndTimedEvent_Slot, eventName);
}

extern "C" void Skarrow_AnalyticsClient_LogPageView(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogPageView);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogPageView_Slot);
}

// Errors are gated too: one reported before StartSession is lost. The exception is handed to the
// client, and each client decides what to do with it.
extern "C" void Skarrow_AnalyticsClient_LogError(QorvString* errorId, QorvString* message, System_Exception_t* exception, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_LogError);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kStartedSession, Skarrow_IAnalyticsClientImpl_LogError_Slot, errorId, message, exception);
}

// Ungated, so the id can be set before the session starts. With no client the value is lost, since
// the facade keeps no copy to apply later.
extern "C" void Skarrow_AnalyticsClient_SetUserId(QorvString* userId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetUserId);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetUserId_Slot, userId);
}

extern "C" void Skarrow_AnalyticsClient_SetAge(int32_t age, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetAge);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetAge_Slot, age);
}

extern "C" void Skarrow_AnalyticsClient_SetGender(int32_t gender, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetGender);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetGender_Slot, gender);
}

// The value travels as a plain object and isn't unpacked or checked on the way. Both clients in
// this file ignore it.
extern "C" void Skarrow_AnalyticsClient_SetUserProperty(int32_t property, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetUserProperty);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetUserProperty_Slot, property, value);
}

// Ungated, so the setting can reach the client ahead of StartSession.
extern "C" void Skarrow_AnalyticsClient_SetSessionContinueMilliseconds(int32_t milliseconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetSessionContinueMilliseconds);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetSessionContinueMilliseconds_Slot, milliseconds);
}

extern "C" void Skarrow_AnalyticsClient_SetDebugLogEnabled(bool enabled, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsClient_SetDebugLogEnabled);
    SkarrowAnalyticsClient::Forward(QORV_CLASS("Skarrow.AnalyticsClient"), QORV_CLASS("Skarrow.IAnalyticsClientImpl"),
                                    SkarrowAnalyticsClient::Gate::kAlways, Skarrow_IAnalyticsClientImpl_SetDebugLogEnabled_Slot, enabled);
}
