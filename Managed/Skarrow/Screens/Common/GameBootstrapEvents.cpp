// Skarrow.GameBootstrap (GameBootstrap.decl): the first-frames event with its routine
// (FirstFramesRoutine) and the report of received remote notifications.
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/FirstFramesRoutine.h"
#include "Skarrow/GameBootstrap.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NotificationReceivedHandler.h"
#include "Skarrow/NotificationReceiver.h"
#include "Skarrow/RemoteNotificationInfo.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/GameBootstrapEvents.usages.h"

using qorv::codegen::NullCheck;

namespace GameBootstrapEvents
{
using PayloadMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using PayloadOps = qorv::corlib::DictionaryOps<PayloadMap, QorvString*, QorvObject*>;

// A null runtime string becomes an empty text, so callers can join or compare the result without a
// null test. The length is passed along, so the conversion does not depend on a terminator.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The payload's entry under the key as text; empty when it is missing or no text.
std::string Entry(PayloadMap* payload, QorvString* key)
{
    // The out slot starts as null and is read only after the lookup has succeeded.
    QorvObject* entry = nullptr;
    // The null test comes first because the lookup needs a map; a notification without a payload
    // then reads like one without the key.
    if (payload == nullptr || !PayloadOps::TryGetValue(payload, key, &entry))
        return std::string();
    // The cast yields null for an entry of another type and Utf8 turns null into empty text, so a
    // number stored under the key reads the same as a missing key instead of raising a cast error.
    return Utf8(qorv::codegen::IsInst<QorvString>(entry, qorv_defaults.stringClass));
}
} // namespace GameBootstrapEvents

// The handler list lives in the class's statics, not in an instance: subscribing needs no
// bootstrap object, and all subscribers share the one event that RaiseFirstFramesRendered reads.
extern "C" void Skarrow_GameBootstrap_add_FirstFramesRendered(System_Action_t* handler,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_add_FirstFramesRendered);
    SkarrowEvents::Add(
        Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->firstFramesRendered, handler);
}

// Works on the same static field as the add accessor, so the handler passed here has to be the one
// that was subscribed.
extern "C" void Skarrow_GameBootstrap_remove_FirstFramesRendered(System_Action_t* handler,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_remove_FirstFramesRendered);
    SkarrowEvents::Remove(
        Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->firstFramesRendered, handler);
}

// Takes the handler list into a local once and invokes that local, so the null test and the call
// see the same list. With no subscriber the list is null and nothing happens. The routine's last
// step calls this, and it needs no instance.
extern "C" void Skarrow_GameBootstrap_RaiseFirstFramesRendered(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_RaiseFirstFramesRendered);
    if (System_Action_t* handlers = SkarrowEvents::Read(
            Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->firstFramesRendered))
        SkarrowCallbacks::SafeInvoke<void>(handlers);
}

// Builds the enumerator and hands it to the coroutine scheduler on this behaviour, which then
// drives MoveNext. The routine gets no reference to the bootstrap, since its end raises a static
// event.
extern "C" void Skarrow_GameBootstrap_StartFirstFramesRoutine(Skarrow_GameBootstrap_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_StartFirstFramesRoutine);
    auto* routine =
        qorv::codegen::New<Skarrow_FirstFramesRoutine_t>(QORV_CLASS("Skarrow.FirstFramesRoutine"));
    // The constructor puts the state machine at its first step and has to run before the scheduler
    // can call MoveNext.
    Skarrow_FirstFramesRoutine_ctor(routine, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)),
        reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Registers OnRemoteNotification with the notification receiver. Without a receiver instance it
// returns early: nothing is registered and the handler field keeps its former value.
extern "C" void Skarrow_GameBootstrap_ListenToRemoteNotifications(Skarrow_GameBootstrap_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ListenToRemoteNotifications);
    // Checked up front because self is first used when the field is written; a null self thus
    // fails here even when there is no receiver.
    NullCheck(self);
    Skarrow_NotificationReceiver_t* receiver = Skarrow_NotificationReceiver_get_Instance(nullptr);
    if (receiver == nullptr)
        return;
    auto* handler = qorv::codegen::New<Skarrow_NotificationReceivedHandler_t>(
        QORV_CLASS("Skarrow.NotificationReceivedHandler"));
    // The delegate's target is null because OnRemoteNotification is static: its first parameter is
    // the notification, not a bootstrap instance.
    Skarrow_NotificationReceivedHandler_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameBootstrap::OnRemoteNotification")), nullptr);
    // The field keeps the very delegate that is registered next. Every call creates a new one and
    // overwrites the field, so it refers to the latest registration only.
    self->remoteNotificationHandler = handler;
    Skarrow_NotificationReceiver_add_NotificationReceived(receiver, handler, nullptr);
}

// Takes kind and detail out of the payload and passes them on with the notification's text1 as the
// id. The notification itself must not be null, while its payload may be.
extern "C" void Skarrow_GameBootstrap_OnRemoteNotification(Skarrow_RemoteNotificationInfo_t* notification,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_OnRemoteNotification);
    NullCheck(notification);
    auto* payload = reinterpret_cast<GameBootstrapEvents::PayloadMap*>(notification->payload);
    const std::string kind = GameBootstrapEvents::Entry(payload, QORV_STRING("kind"));
    std::string detail;
    // The detail is read for the kind "event" alone. A payload with kind "gift" and detail "x" is
    // reported with an empty detail.
    if (kind == "event")
        detail = GameBootstrapEvents::Entry(payload, QORV_STRING("detail"));
    Skarrow_GameBootstrap_ReportNotification(notification->text1, qorv::codegen::NewString(kind.c_str()),
                                             qorv::codegen::NewString(detail.c_str()), nullptr);
}

// Logs one analytics value made of id, kind and detail. An id that parses as a date is shown in
// local time, any other id as it stands. An id read as 14:07:09 UTC on 5 March 2024, on a device
// one hour ahead, gives "03/05/2024 15:07:09|event|x".
extern "C" void Skarrow_GameBootstrap_ReportNotification(QorvString* id, QorvString* kind, QorvString* detail,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ReportNotification);
    std::string shown = GameBootstrapEvents::Utf8(id);
    const System_DateTime_t minimum = System_DateTime_get_MinValue(nullptr);
    // The minimum date is the fallback handed to the parser and also the mark of failure tested
    // below, so both must stay the same value.
    System_DateTime_t date =
        Skarrow_GameUtils_ParseDateTime(id == nullptr ? QORV_STRING("") : id, minimum, nullptr);
    if (date.ticks != minimum.ticks)
    {
        System_DateTime_t local = System_DateTime_ToLocalTime(&date, nullptr);
        // The formatted date takes 19 characters and a terminator, which fits the 32 bytes. The
        // fixed number pattern keeps the text independent of the device's culture.
        char text[32];
        std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d",
                      System_DateTime_get_Month(&local, nullptr), System_DateTime_get_Day(&local, nullptr),
                      System_DateTime_get_Year(&local, nullptr), System_DateTime_get_Hour(&local, nullptr),
                      System_DateTime_get_Minute(&local, nullptr),
                      System_DateTime_get_Second(&local, nullptr));
        shown = text;
    }
    // Both bars are written even when a part is empty, so the positions stay fixed: id "abc" with
    // kind "gift" and no detail gives "abc|gift|".
    const std::string value =
        shown + "|" + GameBootstrapEvents::Utf8(kind) + "|" + GameBootstrapEvents::Utf8(detail);
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("RemoteNotification"), QORV_STRING("notification"),
                                      qorv::codegen::NewString(value.c_str()), nullptr);
}

// --- FirstFramesRoutine ---------------------------------------------------------------------------

extern "C" void Skarrow_FirstFramesRoutine_ctor(Skarrow_FirstFramesRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->state = 0;
}

// Returns what the last MoveNext left: null while frames are being counted, the end-of-frame wait
// after that, and null again at the end.
extern "C" QorvObject* Skarrow_FirstFramesRoutine_get_Current(Skarrow_FirstFramesRoutine_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Runs the routine as a state machine: 0 polls the frame count, 1 follows the end-of-frame wait,
// -1 is finished. With counts 0, 1, 2 on successive calls, the first two return true in state 0,
// the third hands out the wait, and the fourth raises the event and returns false.
extern "C" bool Skarrow_FirstFramesRoutine_MoveNext(Skarrow_FirstFramesRoutine_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstFramesRoutine_MoveNext);
    NullCheck(self);
    // Reached after the normal end and after Dispose, so a late call cannot raise the event again.
    if (self->state == -1)
        return false;
    if (self->state == 0)
    {
        self->current = nullptr;
        // The state stays 0 here, so the next call repeats the same test until more than one frame
        // has been rendered.
        if (VexelEngine_Time_get_renderedFrameCount_Wrapper(nullptr) <= 1)
            return true;
        self->state = 1;
        self->current = reinterpret_cast<QorvObject*>(
            qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        return true;
    }
    // The state is set to finished before the handlers run, so a MoveNext made from within a
    // handler returns false and the event is raised at most once per routine.
    self->state = -1;
    self->current = nullptr;
    Skarrow_GameBootstrap_RaiseFirstFramesRendered(nullptr);
    return false;
}

extern "C" void Skarrow_FirstFramesRoutine_Dispose(Skarrow_FirstFramesRoutine_t* self, const QorvMethod*)
{
    // Disposing before the last step ends the routine without raising the event.
    NullCheck(self)->state = -1;
}

extern "C" void Skarrow_FirstFramesRoutine_Reset(Skarrow_FirstFramesRoutine_t*, const QorvMethod*)
{
    // The routine cannot be rewound; another run needs a new object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
