// Skarrow.NotificationReceiver, RemoteNotificationInfo and OpenedNotification
// (NotificationReceiver.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/NotificationOpenedHandler.h"
#include "Skarrow/NotificationReceivedHandler.h"
#include "Skarrow/NotificationReceiver.h"
#include "Skarrow/OpenedNotification.h"
#include "Skarrow/RemoteNotificationInfo.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/RemoteNotification.h"
#include "mscorlib/Hashtable.h"
#include "mscorlib/Object.h"
#include "Skarrow/NotificationReceiver.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using NrReceiver = Skarrow_NotificationReceiver_t;
using NrInfo = Skarrow_RemoteNotificationInfo_t;
using NrOpened = Skarrow_OpenedNotification_t;
using NrPayloadMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using NrPayloadOps = qorv::corlib::DictionaryOps<NrPayloadMap, QorvString*, QorvObject*>;
using NrTable = System_Collections_Hashtable_t;
using NrTableEnumerator = System_Collections_Hashtable_HashtableEnumerator_t;
using NrRemote = VexelEngine_iOS_RemoteNotification_t;

// The classes the helpers build and test against, looked up by the calling body.
struct ReceiverClasses
{
    // The three methods that need this struct fill it by position, in the order payload map,
    // table, info. All members have the same pointer type, so a changed member order would still
    // compile and make the helpers build or test against the wrong class.
    QorvClass* payloadMap;
    QorvClass* table;
    QorvClass* info;
};

QorvString* ReceiverText(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Every message goes out through the error log, even where the receiver simply skips one
// notification and carries on. The context is the receiver itself, passed along as the object the
// message belongs to.
void ReceiverLog(const char* text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(ReceiverText(text)),
                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

NrPayloadMap* NrNewPayload(const ReceiverClasses& classes)
{
    return NrPayloadOps::New(classes.payloadMap, 0, nullptr);
}

// A text entry of the user data: the entry as text (null when it is no text) when the key is
// there, else the empty text.
QorvString* NrUserText(NrTable* userData, const char* key)
{
    QorvObject* name = reinterpret_cast<QorvObject*>(ReceiverText(key));
    // The key is tested before the read so that a missing entry and an entry of another type stay
    // distinct. With user data holding text1 = 5 and no text2, text1 comes back null and text2
    // comes back as the empty text.
    if (!System_Collections_Hashtable_ContainsKey(userData, name, nullptr))
        return ReceiverText("");
    QorvObject* value = System_Collections_Hashtable_get_Item(userData, name, nullptr);
    return qorv::codegen::IsInst<QorvString>(value, qorv_defaults.stringClass);
}

// The payload of the user data: a new dictionary of every pair of the dictionary under the payload
// key (keys as their text), null when the key is absent. False when the entry is no dictionary.
bool NrUserPayload(NrTable* userData, NrPayloadMap** payload, const ReceiverClasses& classes)
{
    *payload = nullptr;
    QorvObject* key = reinterpret_cast<QorvObject*>(ReceiverText("payload"));
    if (!System_Collections_Hashtable_ContainsKey(userData, key, nullptr))
        return true;
    NrTable* entries = qorv::codegen::IsInst<NrTable>(System_Collections_Hashtable_get_Item(userData, key, nullptr),
                                                  classes.table);
    // Here the key exists but its value is not a Hashtable. The false result makes the callers log
    // and skip the whole notification, whereas an absent key returns true with a null payload and
    // the notification is kept.
    if (entries == nullptr)
        return false;
    NrPayloadMap* map = NrNewPayload(classes);
    auto* walk = reinterpret_cast<NrTableEnumerator*>(System_Collections_Hashtable_GetEnumerator(entries, nullptr));
    while (System_Collections_Hashtable_HashtableEnumerator_MoveNext(walk, nullptr))
    {
        QorvObject* entryKey = System_Collections_Hashtable_HashtableEnumerator_get_Key(walk, nullptr);
        // The platform's table can have keys of any type, while the payload map is keyed by text,
        // so each key goes through its own virtual ToString. A number key 7 ends up as "7". A pair
        // whose key gives a null text is dropped.
        QorvString* text = qorv::codegen::CallVirtual<QorvString*>(entryKey, System_Object_ToString_Slot);
        if (text != nullptr)
            NrPayloadOps::Set(map, text, System_Collections_Hashtable_HashtableEnumerator_get_Value(walk, nullptr));
    }
    *payload = map;
    // The output is assigned just before this, after the walk has finished, so a caller sees
    // either null or a completely filled map.
    return true;
}

// One waiting notification as the platform hands it: its user data (null when the notification or
// its user data is missing) and its alert body. The platform's copy is freed at once.
NrTable* NrReadRemote(int32_t index, QorvString** alertBody, const ReceiverClasses& classes)
{
    *alertBody = nullptr;
    NrRemote* remote = VexelEngine_iOS_NotificationServices_GetRemoteNotification_Wrapper(index, nullptr);
    if (remote == nullptr)
        return nullptr;
    // User data of another type than Hashtable counts as missing. The alert body is still read in
    // that case, but both callers skip a notification whose user data is null.
    NrTable* userData =
        qorv::codegen::IsInst<NrTable>(VexelEngine_iOS_RemoteNotification_get_userInfo_Wrapper(remote, nullptr),
                                     classes.table);
    *alertBody = VexelEngine_iOS_RemoteNotification_get_alertBody_Wrapper(remote, nullptr);
    // User info and alert body have to be taken before this call, because the notification object
    // must not be used once destroyed. It also runs when the user data is null, so the object is
    // released on that path too.
    VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(remote, nullptr);
    return userData;
}

// Text1 and text2 are stored as given, null included. A null payload leaves the field as the
// constructor left it, and that constructor fills nothing in, so a handler must be ready for an
// info without a payload.
NrInfo* NrNewInfo(QorvString* text1, QorvString* text2, NrPayloadMap* payload, const ReceiverClasses& classes)
{
    auto* info = qorv::codegen::New<NrInfo>(classes.info);
    Skarrow_RemoteNotificationInfo_ctor(info, nullptr);
    info->text1 = text1;
    info->text2 = text2;
    if (payload != nullptr)
        info->payload = payload;
    return info;
}

void NrRaiseReceived(NrReceiver* self, NrInfo* info)
{
    // The handler field is read once into a local, so the value tested for null is the value
    // invoked. With no subscriber the info is simply dropped; nothing keeps it for a handler that
    // is added later.
    if (Skarrow_NotificationReceivedHandler_t* handlers = SkarrowEvents::Read(self->notificationReceived))
        Skarrow_NotificationReceivedHandler_Invoke(handlers, info, nullptr);
}
} // namespace

// --- the records ----------------------------------------------------------------------------------------

extern "C" void Skarrow_RemoteNotificationInfo_ctor(NrInfo* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" QorvString* Skarrow_RemoteNotificationInfo_get_Text1(NrInfo* self, const QorvMethod*)
{
    return NullCheck(self)->text1;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Text1(NrInfo* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->text1 = value;
}

extern "C" QorvString* Skarrow_RemoteNotificationInfo_get_Text2(NrInfo* self, const QorvMethod*)
{
    return NullCheck(self)->text2;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Text2(NrInfo* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->text2 = value;
}

extern "C" NrPayloadMap* Skarrow_RemoteNotificationInfo_get_Payload(NrInfo* self, const QorvMethod*)
{
    return NullCheck(self)->payload;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Payload(NrInfo* self, NrPayloadMap* value, const QorvMethod*)
{
    NullCheck(self)->payload = value;
}

// Takes over the references without copying, so a later change to the payload map shows through
// the record. Both may be null as far as this constructor is concerned.
extern "C" void Skarrow_OpenedNotification_ctor(NrOpened* self, QorvString* message, NrPayloadMap* payload,
                                                const QorvMethod*)
{
    NullCheck(self)->message = message;
    // The null check on the line before has already covered self, so a plain access is enough
    // here.
    self->payload = payload;
}

extern "C" QorvString* Skarrow_OpenedNotification_get_Message(NrOpened* self, const QorvMethod*)
{
    return NullCheck(self)->message;
}

extern "C" void Skarrow_OpenedNotification_set_Message(NrOpened* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->message = value;
}

extern "C" NrPayloadMap* Skarrow_OpenedNotification_get_Payload(NrOpened* self, const QorvMethod*)
{
    return NullCheck(self)->payload;
}

extern "C" void Skarrow_OpenedNotification_set_Payload(NrOpened* self, NrPayloadMap* value, const QorvMethod*)
{
    NullCheck(self)->payload = value;
}

// --- the receiver ---------------------------------------------------------------------------------------

extern "C" void Skarrow_NotificationReceiver_add_NotificationReceived(NrReceiver* self,
                                                                      Skarrow_NotificationReceivedHandler_t* handler,
                                                                      const QorvMethod*)
{
    // The field is passed itself, not a copy of its value, because subscribing replaces the
    // delegate stored in the receiver. The other three event accessors work the same way.
    SkarrowEvents::Add(NullCheck(self)->notificationReceived, handler);
}

extern "C" void Skarrow_NotificationReceiver_remove_NotificationReceived(
    NrReceiver* self, Skarrow_NotificationReceivedHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->notificationReceived, handler);
}

extern "C" void Skarrow_NotificationReceiver_add_NotificationOpened(NrReceiver* self,
                                                                    Skarrow_NotificationOpenedHandler_t* handler,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->notificationOpened, handler);
}

extern "C" void Skarrow_NotificationReceiver_remove_NotificationOpened(NrReceiver* self,
                                                                       Skarrow_NotificationOpenedHandler_t* handler,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->notificationOpened, handler);
}

// Looks up the registered receiver without creating one. An engine object can be destroyed while a
// reference to it remains, so the static is tested for life as well as for null, and a dead
// receiver is reported as plain null. Callers can then rely on a simple pointer test.
extern "C" NrReceiver* Skarrow_NotificationReceiver_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_get_Current);
    NrReceiver* instance = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"))->instance;
    return SkarrowTools::Alive(instance) ? instance : nullptr;
}

extern "C" NrReceiver* Skarrow_NotificationReceiver_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_get_Instance);
    if (NrReceiver* live = Skarrow_NotificationReceiver_get_Current(nullptr))
        return live;
    QorvClass* receiverClass = QORV_CLASS("Skarrow.NotificationReceiver");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    // The static is not set here: the new component registers itself in Awake. That is why the
    // method ends by asking get_Current again instead of returning the component it was handed. If
    // creation gives no component, or one of another class, the result is null.
    VexelEngine_Component_t* added =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, QORV_STRING("NotificationReceiver"), true, nullptr);
    if (qorv::codegen::IsInst<NrReceiver>(added, receiverClass) == nullptr)
        return nullptr;
    return Skarrow_NotificationReceiver_get_Current(nullptr);
}

extern "C" void Skarrow_NotificationReceiver_Awake(NrReceiver* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_Awake);
    auto* statics = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"));
    // The first living receiver wins. A registered receiver that has since been destroyed fails
    // the life test, so a new one can take its place, and a repeated call on the registered
    // receiver falls through and just stores it again.
    if (SkarrowTools::Alive(statics->instance) && statics->instance != self)
    {
        ReceiverLog("NotificationReceiver: a second receiver removes itself", self);
        auto* host =
            CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
        // Destroys the whole game object that hosts the second receiver, with any other components
        // on it, not just this component. The return that follows keeps the static pointing at the
        // first receiver.
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), host);
        return;
    }
    statics->instance = self;
}

extern "C" void Skarrow_NotificationReceiver_OnDestroy(NrReceiver* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnDestroy);
    auto* statics = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"));
    // The comparison protects the registered receiver from a duplicate's end. If A is registered
    // and B removes itself in Awake, B's OnDestroy finds A in the static and leaves it alone; an
    // unconditional reset would make get_Instance create another receiver beside A.
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_NotificationReceiver_OnApplicationPause(NrReceiver* self, bool paused, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnApplicationPause);
    NullCheck(self);
    // Runs on the way back from a pause, not on the way in. The platform value 8 is the one
    // PushRegistration calls kPushIphone; on other platforms the notification services are not
    // touched.
    if (paused || VexelEngine_Application_get_platform_Wrapper(nullptr) != 8)
        return;
    NrOpened* opened = nullptr;
    // Several waiting notifications are folded into one record, so subscribers hear at most one
    // opened event per resume.
    if (!Skarrow_NotificationReceiver_TryGetOpenedNotification(self, &opened, nullptr))
        return;
    if (Skarrow_NotificationOpenedHandler_t* handlers = SkarrowEvents::Read(self->notificationOpened))
        Skarrow_NotificationOpenedHandler_Invoke(handlers, opened, nullptr);
}

extern "C" bool Skarrow_NotificationReceiver_TryGetOpenedNotification(NrReceiver* self, NrOpened** opened,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_TryGetOpenedNotification);
    const ReceiverClasses classes{QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_CLASS("System.Collections.Hashtable"),
                                  QORV_CLASS("Skarrow.RemoteNotificationInfo")};
    NullCheck(self);
    *opened = nullptr;
    // The output is already null at this point, so a caller that ignores the result finds no stale
    // record. The platform is tested first, so the notification count is not asked for elsewhere.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 8 ||
        VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr) < 1)
        return false;
    // Starts with an empty map, so the finished record has a payload map even when none of the
    // notifications brings one.
    NrPayloadMap* payload = NrNewPayload(classes);
    QorvString* message = QORV_STRING("");
    bool anyRead = false;
    // Later notifications override earlier ones, but message and payload do so separately. Take a
    // first with message "A" and payload P, a second that cannot be read, and a third with alert
    // body "C" and neither message nor payload: the record carries "C" and P. The platform's list
    // is not cleared here; ProcessRemoteNotifications does that.
    for (int32_t i = 0; i < VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr); ++i)
    {
        QorvString* alertBody = nullptr;
        NrTable* userData = NrReadRemote(i, &alertBody, classes);
        if (userData == nullptr)
        {
            ReceiverLog("NotificationReceiver: a waiting notification could not be read", self);
            continue;
        }
        NrPayloadMap* read = nullptr;
        if (!NrUserPayload(userData, &read, classes))
        {
            ReceiverLog("NotificationReceiver: a notification's payload is no dictionary; it is ignored", self);
            continue;
        }
        // Set once the user data and the payload entry have passed their checks. If every
        // notification was skipped, it stays false and the method reports nothing opened, instead
        // of a record with an empty message.
        anyRead = true;
        message = NrUserText(userData, "message");
        if (read != nullptr)
            payload = read;
        // Covers both results of NrUserText that carry no words: the empty text for a missing
        // message and null for one that is not text. The alert body can itself be null, and then
        // so is the record's message.
        if (message == nullptr || message->length == 0)
            message = alertBody;
    }
    if (!anyRead)
        return false;
    auto* record = qorv::codegen::New<NrOpened>(QORV_CLASS("Skarrow.OpenedNotification"));
    Skarrow_OpenedNotification_ctor(record, message, payload, nullptr);
    *opened = record;
    return true;
}

// Unlike TryGetOpenedNotification, this raises one received event per readable notification, in
// the platform's order, and then empties the platform's list.
extern "C" void Skarrow_NotificationReceiver_ProcessRemoteNotifications(NrReceiver* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_ProcessRemoteNotifications);
    const ReceiverClasses classes{QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_CLASS("System.Collections.Hashtable"),
                                  QORV_CLASS("Skarrow.RemoteNotificationInfo")};
    NullCheck(self);
    if (VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr) < 1)
        return;
    // A handler may change the platform's list: the count is read again before every step.
    for (int32_t i = 0; i < VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr); ++i)
    {
        QorvString* alertBody = nullptr;
        NrTable* userData = NrReadRemote(i, &alertBody, classes);
        if (userData == nullptr)
        {
            ReceiverLog("NotificationReceiver: a waiting notification could not be read", self);
            continue;
        }
        NrPayloadMap* payload = nullptr;
        if (!NrUserPayload(userData, &payload, classes))
        {
            ReceiverLog("NotificationReceiver: a notification's payload is no dictionary; it is ignored", self);
            continue;
        }
        NrRaiseReceived(self, NrNewInfo(NrUserText(userData, "text1"), NrUserText(userData, "text2"), payload, classes));
    }
    // Comes after the loop because the loop reads the notifications by index. Skipped
    // notifications go with the rest, so they are not logged again on the next call.
    VexelEngine_iOS_NotificationServices_ClearRemoteNotifications_Wrapper(nullptr);
}

extern "C" void Skarrow_NotificationReceiver_OnNotificationJson(NrReceiver* self, QorvString* json,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnNotificationJson);
    const ReceiverClasses classes{QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_CLASS("System.Collections.Hashtable"),
                                  QORV_CLASS("Skarrow.RemoteNotificationInfo")};
    NullCheck(self);
    QorvObject* value = nullptr;
    // A parser exception is turned into a null value, so broken JSON takes the same path as valid
    // JSON that is not an object, such as a list or a number: one log message and no event.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { value = Skarrow_Json_Deserialize(json, nullptr); },
        [&](QorvException*) { value = nullptr; });
    auto* map = qorv::codegen::IsInst<NrPayloadMap>(value, classes.payloadMap);
    if (map == nullptr)
    {
        ReceiverLog("NotificationReceiver: a JSON notification is no object; it is ignored", self);
        return;
    }
    auto text = [&](QorvString* key)
    {
        QorvObject* entry = nullptr;
        // A missing key gives null here, while NrUserText gives the empty text, so handlers can
        // see either for an absent entry, depending on the route the notification took.
        if (!NrPayloadOps::TryGetValue(map, key, &entry))
            return static_cast<QorvString*>(nullptr);
        return qorv::codegen::IsInst<QorvString>(entry, qorv_defaults.stringClass);
    };
    QorvString* text2 = text(QORV_STRING("body"));
    // The JSON title becomes text1 and the body text2. From {"title":"Hi","data":{"id":7}} the
    // handlers get text1 "Hi", a null text2 and a payload holding id.
    QorvString* text1 = text(QORV_STRING("title"));
    NrPayloadMap* payload = nullptr;
    QorvObject* payloadEntry = nullptr;
    // An explicit null under "data" counts as absent and is not logged. The payload is the parsed
    // inner dictionary itself, not a copy as on the user data route.
    if (NrPayloadOps::TryGetValue(map, QORV_STRING("data"), &payloadEntry) && payloadEntry != nullptr)
    {
        payload = qorv::codegen::IsInst<NrPayloadMap>(payloadEntry, classes.payloadMap);
        // Only the payload is lost in this case: the event is still raised with both texts. A bad
        // payload in platform user data drops the whole notification instead.
        if (payload == nullptr)
            ReceiverLog("NotificationReceiver: a JSON notification's payload is no object; it is left out", self);
    }
    NrRaiseReceived(self, NrNewInfo(text1, text2, payload, classes));
}
