// Skarrow.AnalyticsEvent, AnalyticsService, EventFactory, PlayTimeRoutine and DelayedReportRoutine
// (EventFactory.decl).
#include <cmath>
#include <random>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsEvent.h"
#include "Skarrow/AnalyticsEventHandler.h"
#include "Skarrow/AnalyticsService.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DelayedReportRoutine.h"
#include "Skarrow/EventFactory.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayTimeRoutine.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/EventFactory.usages.h"

namespace SkarrowEventFactory
{
using ParameterMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ParameterOps = qorv::corlib::DictionaryOps<ParameterMap, QorvString*, QorvObject*>;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;

// Builds the named analytics events and hands them to a callback. EventFactory_Create picks a
// builder by number; kinds 1 to 8 are built and delivered within the call, while kind 0 starts a
// coroutine that delivers a play time report on its second step. The static fields of
// AnalyticsService are the shared state: the play time that PlayTimeRoutine adds up, the handles
// of both routines, the flags that limit some events to one, and the ids and catalogue the
// builders read. A builder returns null when there is nothing to send, and the callback is then
// not called.
constexpr int64_t kDefaultInterval = 72000;
// The marker substrings an item text loses in its event.
constexpr std::u16string_view kMarkers[] = {u"[new]", u"[sale]", u"[free]"};

// Works on its own copy of the text and removes every marker the scan finds, at whatever position.
// Matching is exact, so "[New]" stays.
std::u16string WithoutMarkers(std::u16string text)
{
    // The search goes on from the position of the erased marker, not past it, because the
    // following text has moved there: in "Hat[new][new]" both finds are at 3, and "Hat" remains.
    for (std::u16string_view marker : kMarkers)
        for (size_t at = text.find(marker); at != std::u16string::npos; at = text.find(marker, at))
            text.erase(at, marker.size());
    return text;
}

// "yyyy-MM-ddTHH:mm:ssZ" of the date in UTC.
QorvString* UtcText(System_DateTime_t date)
{
    // The conversion comes first because the trailing Z in the format claims UTC; the fields are
    // then read from the converted value, not from date.
    System_DateTime_t utc = System_DateTime_ToUniversalTime(&date, nullptr);
    // The text takes 20 characters plus the terminator for a four-digit year, as in
    // 2024-03-05T07:08:09Z, so 32 bytes leave room.
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02dZ", System_DateTime_get_Year(&utc, nullptr),
                  System_DateTime_get_Month(&utc, nullptr), System_DateTime_get_Day(&utc, nullptr),
                  System_DateTime_get_Hour(&utc, nullptr), System_DateTime_get_Minute(&utc, nullptr),
                  System_DateTime_get_Second(&utc, nullptr));
    return NewText(std::string(text));
}

// The null test must come first, so that View is not called on a null string.
bool IsEmpty(QorvString* text)
{
    return text == nullptr || View(text).empty();
}
} // namespace SkarrowEventFactory

namespace skef = SkarrowEventFactory;

// --- AnalyticsEvent ---------------------------------------------------------------------------------

extern "C" void Skarrow_AnalyticsEvent_ctor(Skarrow_AnalyticsEvent_t* self, QorvString* name,
                                            skef::ParameterMap* parameters, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->Name = name;
    self->Parameters = parameters;
}

// --- AnalyticsService -------------------------------------------------------------------------------

extern "C" float Skarrow_AnalyticsService_get_PlayTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_get_PlayTime);
    return Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->playTime;
}

// Replaces the running total. PlayTimeRoutine reads the total afresh on each step, so counting
// goes on from the value set here.
extern "C" void Skarrow_AnalyticsService_set_PlayTime(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_set_PlayTime);
    Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->playTime = value;
}

// A non-null handle is what StartPlayTime takes as a sign that counting has already been started.
extern "C" QorvObject* Skarrow_AnalyticsService_get_PlayTimeRoutine(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_get_PlayTimeRoutine);
    return Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->playTimeRoutine;
}

extern "C" void Skarrow_AnalyticsService_set_PlayTimeRoutine(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_set_PlayTimeRoutine);
    Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->playTimeRoutine = value;
}

// Non-null while a delayed report is pending; Create tests it for kind 0, and the routine clears
// it just before it builds the report.
extern "C" QorvObject* Skarrow_AnalyticsService_get_ReportRoutine(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_get_ReportRoutine);
    return Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->reportRoutine;
}

extern "C" void Skarrow_AnalyticsService_set_ReportRoutine(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_set_ReportRoutine);
    Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->reportRoutine = value;
}

// Takes a snapshot of the play time and leaves the total untouched, so successive reports carry a
// running total and not the time since the last report.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_AnalyticsService_BuildReport(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_BuildReport);
    const float seconds = Skarrow_AnalyticsService_get_PlayTime(nullptr);
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3. The value is boxed as a
    // single, which is the type a reader of play_time has to unbox.
    skef::ParameterOps::Add(parameters, QORV_STRING("play_time"),
                            qorv::codegen::Box(qorv_defaults.singleClass, std::round(seconds * 10.0f) / 10.0f));
    auto* report = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(report, QORV_STRING("session_report"), parameters, nullptr);
    return report;
}

// Can be called repeatedly: while a handle is stored, further calls do nothing. A second routine
// would add each frame's time to the shared total again.
extern "C" void Skarrow_AnalyticsService_StartPlayTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_StartPlayTime);
    if (Skarrow_AnalyticsService_get_PlayTimeRoutine(nullptr) != nullptr)
        return;
    auto* routine = qorv::codegen::New<Skarrow_PlayTimeRoutine_t>(QORV_CLASS("Skarrow.PlayTimeRoutine"));
    Skarrow_PlayTimeRoutine_ctor(routine, nullptr);
    // The handle is stored before the start, so the guard above already holds for anything that
    // runs during Start.
    Skarrow_AnalyticsService_set_PlayTimeRoutine(reinterpret_cast<QorvObject*>(routine), nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Puts the session state back to its start: zero play time, no routine handles, a new catalogue,
// and cleared sent flags, so that the once-only events can be built again. The sampling key and
// its drawn flag are not touched, so a key once drawn outlives a reset.
extern "C" void Skarrow_AnalyticsService_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_Reset);
    auto* statics = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    statics->playTime = 0.0f;
    statics->playTimeRoutine = nullptr;
    statics->reportRoutine = nullptr;
    statics->firstLaunchSent = false;
    statics->accountEventSent = false;
    statics->onceEventSent = false;
    statics->accountId = QORV_STRING("");
    statics->secondId = QORV_STRING("");
    statics->consentStatus = false;
    // The new catalogue has no entries, so until it is filled CreateItemEvent reports its items
    // with the entry "unknown".
    statics->catalogue = skef::TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
}

// Draws the key on first use from a uniform distribution between 0 and 1, then returns the same
// number on later calls.
extern "C" float Skarrow_AnalyticsService_get_SamplingKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_get_SamplingKey);
    auto* statics = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    // A separate flag records the draw because 0.0 is itself a possible key and could not serve as
    // a mark for "not drawn yet".
    if (!statics->samplingKeyDrawn)
    {
        std::random_device seed;
        std::mt19937 draw(seed());
        statics->samplingKey = std::uniform_real_distribution<float>(0.0f, 1.0f)(draw);
        statics->samplingKeyDrawn = true;
    }
    return statics->samplingKey;
}

// Fixes the key by hand, without a range check.
extern "C" void Skarrow_AnalyticsService_set_SamplingKey(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsService_set_SamplingKey);
    auto* statics = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    statics->samplingKey = value;
    // Without this flag the next read would draw a random key over the value just set.
    statics->samplingKeyDrawn = true;
}

// --- EventFactory -----------------------------------------------------------------------------------

extern "C" void Skarrow_EventFactory_Log(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    std::u16string text = u"EventFactory: ";
    if (message != nullptr)
        text += skef::View(message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(skef::NewText(text)), context, nullptr);
}

// Gives one event until AnalyticsService_Reset clears the flag; later calls return null.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateFirstLaunchEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateFirstLaunchEvent);
    auto* state = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    if (state->firstLaunchSent)
        return nullptr;
    // The flag is set before the event is built, so it stands for an event requested, not for one
    // delivered.
    state->firstLaunchSent = true;
    Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    skef::ParameterOps::Add(parameters, QORV_STRING("first_start"),
                            reinterpret_cast<QorvObject*>(
                                skef::UtcText(Skarrow_PlayerProfile_get_FirstStartupTime(profile, nullptr))));
    // A null id is replaced by a string, so player_id does not hold null.
    skef::ParameterOps::Add(parameters, QORV_STRING("player_id"),
                            reinterpret_cast<QorvObject*>(state->secondId != nullptr ? state->secondId : QORV_STRING("")));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("first_launch"), parameters, nullptr);
    return made;
}

// Gives the event once, and not before an account id is known.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateLinkedAccountEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateLinkedAccountEvent);
    auto* state = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    // A missing id returns before the flag is set, so the chance is not used up: a call without an
    // id gives null, the next one with an id gives the event, and the one after that gives null
    // again.
    if (state->accountEventSent || skef::IsEmpty(state->accountId))
        return nullptr;
    state->accountEventSent = true;
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    skef::ParameterOps::Add(parameters, QORV_STRING("account_id"), reinterpret_cast<QorvObject*>(state->accountId));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("account_linked"), parameters, nullptr);
    return made;
}

// Another event limited to one by its own flag, independent of the first launch and account flags.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateOnceEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateOnceEvent);
    auto* state = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    if (state->onceEventSent)
        return nullptr;
    state->onceEventSent = true;
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    // This event has no dictionary at all, unlike those of the other builders, so a handler must
    // test Parameters for null before reading it.
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("tutorial_seen"), nullptr, nullptr);
    return made;
}

// Null or empty text is logged and gives no event. An item without a catalogue entry is logged as
// well, but its event is still built. There is no sent flag, so each call with text makes a new
// event.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateItemEvent(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateItemEvent);
    if (skef::IsEmpty(text))
    {
        Skarrow_EventFactory_Log(QORV_STRING("an item event needs the item's text"), nullptr, nullptr);
        return nullptr;
    }
    auto* state = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    QorvString* entry = nullptr;
    // The null test on the catalogue has to precede the lookup. The lookup uses the text with its
    // markers still in it, so the catalogue's keys must contain them too: "Hat[new]" is looked up
    // as it stands, although the event will name the item "Hat". A key whose stored value is null
    // counts as missing.
    if (state->catalogue == nullptr || !skef::TextMapOps::TryGetValue(state->catalogue, text, &entry) ||
        entry == nullptr)
    {
        Skarrow_EventFactory_Log(skef::NewText(u"no catalogue entry for the item " + std::u16string(skef::View(text))),
                                 nullptr, nullptr);
        entry = QORV_STRING("unknown");
    }
    Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    // Markers are removed only here, after the lookup. A text made up of markers alone passed the
    // check for empty input above, and the item becomes an empty string.
    skef::ParameterOps::Add(parameters, QORV_STRING("item"),
                            reinterpret_cast<QorvObject*>(
                                skef::NewText(skef::WithoutMarkers(std::u16string(skef::View(text))))));
    skef::ParameterOps::Add(parameters, QORV_STRING("entry"), reinterpret_cast<QorvObject*>(entry));
    skef::ParameterOps::Add(parameters, QORV_STRING("first_start"),
                            reinterpret_cast<QorvObject*>(
                                skef::UtcText(Skarrow_PlayerProfile_get_FirstStartupTime(profile, nullptr))));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("item_acquired"), parameters, nullptr);
    return made;
}

// Sends the year and month and leaves out the day: a birth date of 17 May 2001 gives year 2001 and
// month 5. Without a valid date there is no event, and with one each call builds it anew.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateBirthDateEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateBirthDateEvent);
    // The age gate's birth date: the zero date-time without a valid one.
    System_DateTime_t date = Skarrow_AgeRestriction_GetBirthDate(nullptr);
    if (System_DateTime_get_Ticks(&date, nullptr) == 0)
        return nullptr;
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    skef::ParameterOps::Add(parameters, QORV_STRING("year"),
                            qorv::codegen::Box(qorv_defaults.int32Class, System_DateTime_get_Year(&date, nullptr)));
    skef::ParameterOps::Add(parameters, QORV_STRING("month"),
                            qorv::codegen::Box(qorv_defaults.int32Class, System_DateTime_get_Month(&date, nullptr)));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("birth_date"), parameters, nullptr);
    return made;
}

// With the event logger disabled the online settings are not consulted at all. With it enabled,
// the same default is handed to GetLong as the fallback, so both paths share one constant.
extern "C" int64_t Skarrow_EventFactory_GetIntervalSetting(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_GetIntervalSetting);
    if (!Skarrow_EventLogger_get_IsEnabled(nullptr))
        return skef::kDefaultInterval;
    return Skarrow_OnlineSettings_GetLong(Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("eventLogInterval"),
                                          skef::kDefaultInterval, nullptr);
}

extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateIntervalEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateIntervalEvent);
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    // Boxed as a 64-bit integer to match the setting's type; a reader has to unbox it as such.
    skef::ParameterOps::Add(parameters, QORV_STRING("interval"),
                            qorv::codegen::Box(qorv_defaults.int64Class, Skarrow_EventFactory_GetIntervalSetting(nullptr)));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("report_interval"), parameters, nullptr);
    return made;
}

// Reports the consent status either way, true or false, and has no sent flag. The status is boxed
// at this moment, so a later change shows up only in a newly built event.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateConsentEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateConsentEvent);
    auto* state = Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"));
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    skef::ParameterOps::Add(parameters, QORV_STRING("status"),
                            qorv::codegen::Box(qorv_defaults.booleanClass, state->consentStatus));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("consent"), parameters, nullptr);
    return made;
}

// Accepts any text, null included, and stores it without the empty check and marker removal that
// CreateItemEvent applies.
extern "C" Skarrow_AnalyticsEvent_t* Skarrow_EventFactory_CreateTextEvent(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_CreateTextEvent);
    skef::ParameterMap* parameters = skef::ParameterOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
    skef::ParameterOps::Add(parameters, QORV_STRING("text"), reinterpret_cast<QorvObject*>(text));
    auto* made = qorv::codegen::New<Skarrow_AnalyticsEvent_t>(QORV_CLASS("Skarrow.AnalyticsEvent"));
    Skarrow_AnalyticsEvent_ctor(made, QORV_STRING("message"), parameters, nullptr);
    return made;
}

// The argument is used by kinds 4 and 8 and ignored by the others. For kinds 1 to 8 the callback
// runs before this function returns; for kind 0 it runs later, from the routine. An unknown kind
// is ignored without a log entry or a callback.
extern "C" void Skarrow_EventFactory_Create(int32_t kind, Skarrow_AnalyticsEventHandler_t* callback,
                                            QorvString* argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventFactory_Create);
    Skarrow_AnalyticsEvent_t* made = nullptr;
    switch (kind)
    {
    case 0:
    {
        // One delayed report at a time: a request made while another is pending is dropped
        // together with its callback, which is not queued.
        if (Skarrow_AnalyticsService_get_ReportRoutine(nullptr) != nullptr)
            return;
        auto* routine = qorv::codegen::New<Skarrow_DelayedReportRoutine_t>(QORV_CLASS("Skarrow.DelayedReportRoutine"));
        Skarrow_DelayedReportRoutine_ctor(routine, callback, nullptr);
        // Must come before Start. The routine clears this handle when it finishes, and a handle
        // stored after that would make the check above refuse later reports.
        Skarrow_AnalyticsService_set_ReportRoutine(reinterpret_cast<QorvObject*>(routine), nullptr);
        Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
        return;
    }
    case 1:
        made = Skarrow_EventFactory_CreateFirstLaunchEvent(nullptr);
        break;
    case 2:
        made = Skarrow_EventFactory_CreateLinkedAccountEvent(nullptr);
        break;
    case 3:
        made = Skarrow_EventFactory_CreateOnceEvent(nullptr);
        break;
    case 4:
        made = Skarrow_EventFactory_CreateItemEvent(argument, nullptr);
        break;
    case 5:
        made = Skarrow_EventFactory_CreateBirthDateEvent(nullptr);
        break;
    case 6:
        made = Skarrow_EventFactory_CreateIntervalEvent(nullptr);
        break;
    case 7:
        made = Skarrow_EventFactory_CreateConsentEvent(nullptr);
        break;
    case 8:
        made = Skarrow_EventFactory_CreateTextEvent(argument, nullptr);
        break;
    default:
        return;
    }
    // The builder has already run by now, so with a null callback kinds 1, 2 and 3 still set their
    // sent flags. A null event means there was nothing to send.
    if (made != nullptr && callback != nullptr)
        Skarrow_AnalyticsEventHandler_Invoke(callback, made, nullptr);
}

// --- PlayTimeRoutine, DelayedReportRoutine -----------------------------------------------------------

extern "C" void Skarrow_PlayTimeRoutine_ctor(Skarrow_PlayTimeRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = 0;
    self->current = nullptr;
}

extern "C" QorvObject* Skarrow_PlayTimeRoutine_get_Current(Skarrow_PlayTimeRoutine_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" int32_t Skarrow_PlayTimeRoutine_get_State(Skarrow_PlayTimeRoutine_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->state;
}

// Adds one frame's delta time to the shared total per step and returns true until the routine is
// disposed, so the count has no end of its own.
extern "C" bool Skarrow_PlayTimeRoutine_MoveNext(Skarrow_PlayTimeRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->state == -1)
        return false;
    // The first step, in state 0, only begins the count, as its delta covers time before the
    // routine ran. With deltas of 0.5, 0.25 and 0.25 the total grows by 0.5, not by 1.0.
    if (self->state == 1)
        Skarrow_AnalyticsService_set_PlayTime(
            Skarrow_AnalyticsService_get_PlayTime(nullptr) + VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
    self->state = 1;
    self->current = nullptr;
    return true;
}

// Ends the count: the next MoveNext sees -1 and returns false without adding time. The total
// gathered so far is kept.
extern "C" void Skarrow_PlayTimeRoutine_Dispose(Skarrow_PlayTimeRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}

// The routine cannot be rewound; a new count needs a new object, as StartPlayTime makes.
extern "C" void Skarrow_PlayTimeRoutine_Reset(Skarrow_PlayTimeRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Keeps the callback until the second step; it may be null, in which case the report is built but
// goes to no one.
extern "C" void Skarrow_DelayedReportRoutine_ctor(Skarrow_DelayedReportRoutine_t* self,
                                                  Skarrow_AnalyticsEventHandler_t* callback, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = 0;
    self->current = nullptr;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_DelayedReportRoutine_get_Current(Skarrow_DelayedReportRoutine_t* self,
                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" int32_t Skarrow_DelayedReportRoutine_get_State(Skarrow_DelayedReportRoutine_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->state;
}

// Runs in two steps: the first only yields, the second builds and delivers the report and ends the
// routine. The play time is therefore read at the second step and includes what was added in
// between.
extern "C" bool Skarrow_DelayedReportRoutine_MoveNext(Skarrow_DelayedReportRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->state == 0)
    {
        self->state = 1;
        self->current = nullptr;
        return true;
    }
    // Reached with -1 after the report or after Dispose; further steps do nothing.
    if (self->state != 1)
        return false;
    // Marked finished before the callback runs, so a step made from inside the callback cannot
    // deliver the report twice.
    self->state = -1;
    Skarrow_AnalyticsEventHandler_t* callback = self->callback;
    // The handle is cleared first: the callback may start the next report.
    Skarrow_AnalyticsService_set_ReportRoutine(nullptr, nullptr);
    Skarrow_AnalyticsEvent_t* report = Skarrow_AnalyticsService_BuildReport(nullptr);
    if (callback != nullptr)
        Skarrow_AnalyticsEventHandler_Invoke(callback, report, nullptr);
    return false;
}

// Disposing before the second step cancels the delivery, since MoveNext then returns at its state
// check without calling the callback.
extern "C" void Skarrow_DelayedReportRoutine_Dispose(Skarrow_DelayedReportRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}

extern "C" void Skarrow_DelayedReportRoutine_Reset(Skarrow_DelayedReportRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
