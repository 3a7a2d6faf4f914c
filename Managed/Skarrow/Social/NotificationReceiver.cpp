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
using Receiver = Skarrow_NotificationReceiver_t;
using Info = Skarrow_RemoteNotificationInfo_t;
using Opened = Skarrow_OpenedNotification_t;
using PayloadMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using PayloadOps = qorv::corlib::DictionaryOps<PayloadMap, QorvString*, QorvObject*>;
using Table = System_Collections_Hashtable_t;
using TableEnumerator = System_Collections_Hashtable_HashtableEnumerator_t;
using Remote = VexelEngine_iOS_RemoteNotification_t;

// The classes the helpers build and test against, looked up by the calling body.
struct ReceiverClasses
{
    QorvClass* payloadMap;
    QorvClass* table;
    QorvClass* info;
};

QorvString* ReceiverText(const char* text)
{
    return qorv::codegen::NewString(text);
}

void ReceiverLog(const char* text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(ReceiverText(text)),
                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

PayloadMap* NewPayload(const ReceiverClasses& classes)
{
    return PayloadOps::New(classes.payloadMap, 0, nullptr);
}

// A text entry of the user data: the entry as text (null when it is no text) when the key is
// there, else the empty text.
QorvString* UserText(Table* userData, const char* key)
{
    QorvObject* name = reinterpret_cast<QorvObject*>(ReceiverText(key));
    if (!System_Collections_Hashtable_ContainsKey(userData, name, nullptr))
        return ReceiverText("");
    QorvObject* value = System_Collections_Hashtable_get_Item(userData, name, nullptr);
    return qorv::codegen::IsInst<QorvString>(value, qorv_defaults.stringClass);
}

// The payload of the user data: a new dictionary of every pair of the dictionary under the payload
// key (keys as their text), null when the key is absent. False when the entry is no dictionary.
bool UserPayload(Table* userData, PayloadMap** payload, const ReceiverClasses& classes)
{
    *payload = nullptr;
    QorvObject* key = reinterpret_cast<QorvObject*>(ReceiverText("payload"));
    if (!System_Collections_Hashtable_ContainsKey(userData, key, nullptr))
        return true;
    Table* entries = qorv::codegen::IsInst<Table>(System_Collections_Hashtable_get_Item(userData, key, nullptr),
                                                  classes.table);
    if (entries == nullptr)
        return false;
    PayloadMap* map = NewPayload(classes);
    auto* walk = reinterpret_cast<TableEnumerator*>(System_Collections_Hashtable_GetEnumerator(entries, nullptr));
    while (System_Collections_Hashtable_HashtableEnumerator_MoveNext(walk, nullptr))
    {
        QorvObject* entryKey = System_Collections_Hashtable_HashtableEnumerator_get_Key(walk, nullptr);
        QorvString* text = qorv::codegen::CallVirtual<QorvString*>(entryKey, System_Object_ToString_Slot);
        if (text != nullptr)
            PayloadOps::Set(map, text, System_Collections_Hashtable_HashtableEnumerator_get_Value(walk, nullptr));
    }
    *payload = map;
    return true;
}

// One waiting notification as the platform hands it: its user data (null when the notification or
// its user data is missing) and its alert body. The platform's copy is freed at once.
Table* ReadRemote(int32_t index, QorvString** alertBody, const ReceiverClasses& classes)
{
    *alertBody = nullptr;
    Remote* remote = VexelEngine_iOS_NotificationServices_GetRemoteNotification_Wrapper(index, nullptr);
    if (remote == nullptr)
        return nullptr;
    Table* userData =
        qorv::codegen::IsInst<Table>(VexelEngine_iOS_RemoteNotification_get_userInfo_Wrapper(remote, nullptr),
                                     classes.table);
    *alertBody = VexelEngine_iOS_RemoteNotification_get_alertBody_Wrapper(remote, nullptr);
    VexelEngine_iOS_RemoteNotification_Destroy_Wrapper(remote, nullptr);
    return userData;
}

Info* NewInfo(QorvString* text1, QorvString* text2, PayloadMap* payload, const ReceiverClasses& classes)
{
    auto* info = qorv::codegen::New<Info>(classes.info);
    Skarrow_RemoteNotificationInfo_ctor(info, nullptr);
    info->text1 = text1;
    info->text2 = text2;
    if (payload != nullptr)
        info->payload = payload;
    return info;
}

void RaiseReceived(Receiver* self, Info* info)
{
    if (Skarrow_NotificationReceivedHandler_t* handlers = SkarrowEvents::Read(self->notificationReceived))
        Skarrow_NotificationReceivedHandler_Invoke(handlers, info, nullptr);
}
} // namespace

// --- the records ----------------------------------------------------------------------------------------

extern "C" void Skarrow_RemoteNotificationInfo_ctor(Info* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" QorvString* Skarrow_RemoteNotificationInfo_get_Text1(Info* self, const QorvMethod*)
{
    return NullCheck(self)->text1;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Text1(Info* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->text1 = value;
}

extern "C" QorvString* Skarrow_RemoteNotificationInfo_get_Text2(Info* self, const QorvMethod*)
{
    return NullCheck(self)->text2;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Text2(Info* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->text2 = value;
}

extern "C" PayloadMap* Skarrow_RemoteNotificationInfo_get_Payload(Info* self, const QorvMethod*)
{
    return NullCheck(self)->payload;
}

extern "C" void Skarrow_RemoteNotificationInfo_set_Payload(Info* self, PayloadMap* value, const QorvMethod*)
{
    NullCheck(self)->payload = value;
}

extern "C" void Skarrow_OpenedNotification_ctor(Opened* self, QorvString* message, PayloadMap* payload,
                                                const QorvMethod*)
{
    NullCheck(self)->message = message;
    self->payload = payload;
}

extern "C" QorvString* Skarrow_OpenedNotification_get_Message(Opened* self, const QorvMethod*)
{
    return NullCheck(self)->message;
}

extern "C" void Skarrow_OpenedNotification_set_Message(Opened* self, QorvString* value, const QorvMethod*)
{
    NullCheck(self)->message = value;
}

extern "C" PayloadMap* Skarrow_OpenedNotification_get_Payload(Opened* self, const QorvMethod*)
{
    return NullCheck(self)->payload;
}

extern "C" void Skarrow_OpenedNotification_set_Payload(Opened* self, PayloadMap* value, const QorvMethod*)
{
    NullCheck(self)->payload = value;
}

// --- the receiver ---------------------------------------------------------------------------------------

extern "C" void Skarrow_NotificationReceiver_add_NotificationReceived(Receiver* self,
                                                                      Skarrow_NotificationReceivedHandler_t* handler,
                                                                      const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->notificationReceived, handler);
}

extern "C" void Skarrow_NotificationReceiver_remove_NotificationReceived(
    Receiver* self, Skarrow_NotificationReceivedHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->notificationReceived, handler);
}

extern "C" void Skarrow_NotificationReceiver_add_NotificationOpened(Receiver* self,
                                                                    Skarrow_NotificationOpenedHandler_t* handler,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->notificationOpened, handler);
}

extern "C" void Skarrow_NotificationReceiver_remove_NotificationOpened(Receiver* self,
                                                                       Skarrow_NotificationOpenedHandler_t* handler,
                                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->notificationOpened, handler);
}

extern "C" Receiver* Skarrow_NotificationReceiver_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_get_Current);
    Receiver* instance = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"))->instance;
    return SkarrowTools::Alive(instance) ? instance : nullptr;
}

extern "C" Receiver* Skarrow_NotificationReceiver_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_get_Instance);
    if (Receiver* live = Skarrow_NotificationReceiver_get_Current(nullptr))
        return live;
    QorvClass* receiverClass = QORV_CLASS("Skarrow.NotificationReceiver");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    VexelEngine_Component_t* added =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, QORV_STRING("NotificationReceiver"), true, nullptr);
    if (qorv::codegen::IsInst<Receiver>(added, receiverClass) == nullptr)
        return nullptr;
    return Skarrow_NotificationReceiver_get_Current(nullptr);
}

extern "C" void Skarrow_NotificationReceiver_Awake(Receiver* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_Awake);
    auto* statics = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"));
    if (SkarrowTools::Alive(statics->instance) && statics->instance != self)
    {
        ReceiverLog("NotificationReceiver: a second receiver removes itself", self);
        auto* host =
            CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), host);
        return;
    }
    statics->instance = self;
}

extern "C" void Skarrow_NotificationReceiver_OnDestroy(Receiver* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnDestroy);
    auto* statics = Skarrow_NotificationReceiver_Statics(QORV_CLASS("Skarrow.NotificationReceiver"));
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_NotificationReceiver_OnApplicationPause(Receiver* self, bool paused, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnApplicationPause);
    NullCheck(self);
    if (paused || VexelEngine_Application_get_platform_Wrapper(nullptr) != 8)
        return;
    Opened* opened = nullptr;
    if (!Skarrow_NotificationReceiver_TryGetOpenedNotification(self, &opened, nullptr))
        return;
    if (Skarrow_NotificationOpenedHandler_t* handlers = SkarrowEvents::Read(self->notificationOpened))
        Skarrow_NotificationOpenedHandler_Invoke(handlers, opened, nullptr);
}

extern "C" bool Skarrow_NotificationReceiver_TryGetOpenedNotification(Receiver* self, Opened** opened,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_TryGetOpenedNotification);
    const ReceiverClasses classes{QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_CLASS("System.Collections.Hashtable"),
                                  QORV_CLASS("Skarrow.RemoteNotificationInfo")};
    NullCheck(self);
    *opened = nullptr;
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 8 ||
        VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr) < 1)
        return false;
    PayloadMap* payload = NewPayload(classes);
    QorvString* message = QORV_STRING("");
    bool anyRead = false;
    for (int32_t i = 0; i < VexelEngine_iOS_NotificationServices_get_remoteNotificationCount_Wrapper(nullptr); ++i)
    {
        QorvString* alertBody = nullptr;
        Table* userData = ReadRemote(i, &alertBody, classes);
        if (userData == nullptr)
        {
            ReceiverLog("NotificationReceiver: a waiting notification could not be read", self);
            continue;
        }
        PayloadMap* read = nullptr;
        if (!UserPayload(userData, &read, classes))
        {
            ReceiverLog("NotificationReceiver: a notification's payload is no dictionary; it is ignored", self);
            continue;
        }
        anyRead = true;
        message = UserText(userData, "message");
        if (read != nullptr)
            payload = read;
        if (message == nullptr || message->length == 0)
            message = alertBody;
    }
    if (!anyRead)
        return false;
    auto* record = qorv::codegen::New<Opened>(QORV_CLASS("Skarrow.OpenedNotification"));
    Skarrow_OpenedNotification_ctor(record, message, payload, nullptr);
    *opened = record;
    return true;
}

extern "C" void Skarrow_NotificationReceiver_ProcessRemoteNotifications(Receiver* self, const QorvMethod* method)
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
        Table* userData = ReadRemote(i, &alertBody, classes);
        if (userData == nullptr)
        {
            ReceiverLog("NotificationReceiver: a waiting notification could not be read", self);
            continue;
        }
        PayloadMap* payload = nullptr;
        if (!UserPayload(userData, &payload, classes))
        {
            ReceiverLog("NotificationReceiver: a notification's payload is no dictionary; it is ignored", self);
            continue;
        }
        RaiseReceived(self, NewInfo(UserText(userData, "text1"), UserText(userData, "text2"), payload, classes));
    }
    VexelEngine_iOS_NotificationServices_ClearRemoteNotifications_Wrapper(nullptr);
}

extern "C" void Skarrow_NotificationReceiver_OnNotificationJson(Receiver* self, QorvString* json,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationReceiver_OnNotificationJson);
    const ReceiverClasses classes{QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_CLASS("System.Collections.Hashtable"),
                                  QORV_CLASS("Skarrow.RemoteNotificationInfo")};
    NullCheck(self);
    QorvObject* value = nullptr;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { value = Skarrow_Json_Deserialize(json, nullptr); },
        [&](QorvException*) { value = nullptr; });
    auto* map = qorv::codegen::IsInst<PayloadMap>(value, classes.payloadMap);
    if (map == nullptr)
    {
        ReceiverLog("NotificationReceiver: a JSON notification is no object; it is ignored", self);
        return;
    }
    auto text = [&](QorvString* key)
    {
        QorvObject* entry = nullptr;
        if (!PayloadOps::TryGetValue(map, key, &entry))
            return static_cast<QorvString*>(nullptr);
        return qorv::codegen::IsInst<QorvString>(entry, qorv_defaults.stringClass);
    };
    QorvString* text2 = text(QORV_STRING("body"));
    QorvString* text1 = text(QORV_STRING("title"));
    PayloadMap* payload = nullptr;
    QorvObject* payloadEntry = nullptr;
    if (PayloadOps::TryGetValue(map, QORV_STRING("data"), &payloadEntry) && payloadEntry != nullptr)
    {
        payload = qorv::codegen::IsInst<PayloadMap>(payloadEntry, classes.payloadMap);
        if (payload == nullptr)
            ReceiverLog("NotificationReceiver: a JSON notification's payload is no object; it is left out", self);
    }
    RaiseReceived(self, NewInfo(text1, text2, payload, classes));
}
