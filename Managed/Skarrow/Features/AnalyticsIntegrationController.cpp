// Skarrow.AnalyticsIntegrationController, AnalyticsEventContinuation, AnalyticsIntegrationStartup
// (AnalyticsIntegrationController.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsEventContinuation.h"
#include "Skarrow/AnalyticsEventRecord.h"
#include "Skarrow/AnalyticsIntegrationController.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/AnalyticsIntegrationStartup.h"
#include "Skarrow/AnalyticsService.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SessionRecorder.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/AnalyticsIntegrationController.usages.h"

#ifndef SKARROW_ANALYTICS_SERVER
#define SKARROW_ANALYTICS_SERVER ""
#endif

namespace
{
using SkarrowHttpBodies::NewText;
using IntegrationRecordCallback = System_Action_1_Skarrow_AnalyticsEventRecord_t;

Skarrow_AnalyticsIntegrationController_StaticFields* Switchboard(QorvClass* controller)
{
    return Skarrow_AnalyticsIntegrationController_Statics(controller);
}

Skarrow_OnlineSettings_t* IntegrationSettings()
{
    return qorv::codegen::NullCheck(Skarrow_OnlineSettings_get_Instance(nullptr));
}

QorvString* IntegrationText(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The message with the controller's prefix.
QorvObject* IntegrationLine(QorvString* message)
{
    std::u16string text = u"AnalyticsIntegration: ";
    if (message != nullptr)
        text.append(reinterpret_cast<const char16_t*>(message->chars), size_t(message->length));
    return &NewText(text)->object;
}
} // namespace

extern "C" void Skarrow_AnalyticsIntegrationController_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_cctor);
    Skarrow_AnalyticsIntegrationController_Setup(nullptr);
}

extern "C" void Skarrow_AnalyticsIntegrationController_Setup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_Setup);
    auto* statics = Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"));
    statics->client = Skarrow_SessionRecorder_get_Instance(nullptr);
    statics->enabled = false;
    statics->initialized = false;
    if (!Skarrow_AnalyticsIntegrationController_get_IsSupported(nullptr))
        return;
    Skarrow_OnlineSettings_t* settings = IntegrationSettings();
    if (statics->settingsHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(handler, nullptr,
                           reinterpret_cast<intptr_t>(
                               QORV_METHOD("Skarrow.AnalyticsIntegrationController::OnOnlineSettingsChanged")),
                           nullptr);
        statics->settingsHandler = handler;
    }
    // Set up again (tests): the handler listens once.
    Skarrow_OnlineSettings_remove_Updated(settings, statics->settingsHandler, nullptr);
    Skarrow_OnlineSettings_add_Updated(settings, statics->settingsHandler, nullptr);
}

extern "C" bool Skarrow_AnalyticsIntegrationController_get_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_get_IsSupported);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform != 8 && platform != 11)
        return false;
    // Variant B is asked first, A only when B is false.
    return !Skarrow_DeviceUtility_IsAndroidFlagC(nullptr) && !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr);
}

extern "C" bool Skarrow_AnalyticsIntegrationController_get_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_get_IsEnabled);
    return Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->enabled;
}

extern "C" bool Skarrow_AnalyticsIntegrationController_get_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_get_IsInitialized);
    return Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->initialized;
}

extern "C" Skarrow_SessionRecorder_t* Skarrow_AnalyticsIntegrationController_get_Client(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_get_Client);
    return Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->client;
}

extern "C" void Skarrow_AnalyticsIntegrationController_set_Client(Skarrow_SessionRecorder_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_set_Client);
    Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->client = value;
}

extern "C" void Skarrow_AnalyticsIntegrationController_add_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_add_Changed);
    SkarrowEvents::Add(Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->changed, value);
}

extern "C" void Skarrow_AnalyticsIntegrationController_remove_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_remove_Changed);
    SkarrowEvents::Remove(Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->changed, value);
}

extern "C" float Skarrow_AnalyticsIntegrationController_GetSamplingValue(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_GetSamplingValue);
    return Skarrow_AnalyticsService_get_SamplingKey(nullptr) * 100.0f;
}

extern "C" bool Skarrow_AnalyticsIntegrationController_ShouldEnable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_ShouldEnable);
    Skarrow_OnlineSettings_t* settings = IntegrationSettings();
    if (!Skarrow_OnlineSettings_GetBool(settings, IntegrationText("analyticsIntegrationEnabled"), false, nullptr))
        return false;
    const float threshold =
        Skarrow_OnlineSettings_GetFloat(settings, IntegrationText("analyticsIntegrationSampling"), 0.0f, nullptr);
    if (Skarrow_AnalyticsService_Statics(QORV_CLASS("Skarrow.AnalyticsService"))->onceEventSent)
        return true;
    const float value = Skarrow_AnalyticsIntegrationController_GetSamplingValue(nullptr);
    return value >= 0.0f && value <= threshold;
}

extern "C" void Skarrow_AnalyticsIntegrationController_ApplySettings(bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_ApplySettings);
    auto* statics = Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"));
    statics->enabled = force || Skarrow_AnalyticsIntegrationController_ShouldEnable(nullptr);
    Skarrow_OnlineSettings_t* settings = IntegrationSettings();
    QorvString* address = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(settings, IntegrationText("analyticsIntegrationAddress"), &address,
                                            nullptr))
        address = IntegrationText(SKARROW_ANALYTICS_SERVER);
    const float flushTimeout =
        Skarrow_OnlineSettings_GetFloat(settings, IntegrationText("analyticsIntegrationFlushTimeout"), 3.0f, nullptr);
    const float flushRemainder = Skarrow_OnlineSettings_GetFloat(
        settings, IntegrationText("analyticsIntegrationFlushRemainder"), 2.0f, nullptr);
    const bool saveToFile =
        Skarrow_OnlineSettings_GetBool(settings, IntegrationText("analyticsIntegrationSaveToFile"), true, nullptr);
    bool upload = Skarrow_OnlineSettings_GetBool(settings, IntegrationText("analyticsIntegrationUpload"), true, nullptr);
    // Without an address nothing can be uploaded: the journals stay until one is set.
    if (address == nullptr || address->length == 0)
    {
        if (upload && statics->enabled)
            Skarrow_AnalyticsIntegrationController_LogWarning(
                IntegrationText("no backend address is set: the journals are kept and not uploaded"), nullptr, nullptr);
        upload = false;
    }
    Skarrow_SessionRecorder_t* client = qorv::codegen::NullCheck(statics->client);
    client->Enabled = statics->enabled;
    client->SaveToFile = saveToFile;
    client->UploadEnabled = upload;
    Skarrow_SessionRecorder_SetFlushOnPause(client, true, flushTimeout, flushRemainder, nullptr);
    Skarrow_SessionRecorder_SetUploadEndpoint(client, address, 120, nullptr);
    Skarrow_SessionRecorder_ApplyEnabled(client, nullptr);
}

extern "C" void Skarrow_AnalyticsIntegrationController_Initialize(bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_Initialize);
    auto* statics = Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"));
    if (statics->initialized || !Skarrow_AnalyticsIntegrationController_get_IsSupported(nullptr))
        return;
    statics->enabled = force || Skarrow_AnalyticsIntegrationController_ShouldEnable(nullptr);
    if (!statics->enabled)
        return;
    Skarrow_AnalyticsIntegrationController_ApplySettings(force, nullptr);
    statics->initialized = true;
    Skarrow_AnalyticsIntegrationEvents_Send(1, false, nullptr, nullptr);
    Skarrow_AnalyticsIntegrationEvents_Send(2, false, nullptr, nullptr);
}

extern "C" void Skarrow_AnalyticsIntegrationController_OnOnlineSettingsChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_OnOnlineSettingsChanged);
    if (Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->initialized)
        Skarrow_AnalyticsIntegrationController_ApplySettings(false, nullptr);
    else
        Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"))->changed));
}

extern "C" void Skarrow_AnalyticsIntegrationController_Track(
    Skarrow_AnalyticsEventRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_Track);
    if (record == nullptr)
        return;
    Skarrow_AnalyticsIntegrationController_TrackEvent(record->Name, record->Payload, nullptr);
}

extern "C" void Skarrow_AnalyticsIntegrationController_TrackEvent(
    QorvString* eventName, System_Collections_Generic_Dictionary_2_String_Object_t* payload, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_TrackEvent);
    auto* statics = Switchboard(QORV_CLASS("Skarrow.AnalyticsIntegrationController"));
    if (!statics->initialized || !statics->enabled)
        return;
    Skarrow_SessionRecorder_LogEvent(qorv::codegen::NullCheck(statics->client), eventName, payload, nullptr);
}

extern "C" void Skarrow_AnalyticsIntegrationController_Log(QorvString* message, VexelEngine_Object_t* context,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_Log);
    VexelEngine_Debug_Log_Object_VexelEngine_Object(
        IntegrationLine(message), context, QORV_METHOD("VexelEngine.Debug::Log(System.Object,VexelEngine.Object)"));
}

extern "C" void Skarrow_AnalyticsIntegrationController_LogWarning(QorvString* message, VexelEngine_Object_t* context,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_LogWarning);
    VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(
        IntegrationLine(message), context,
        QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object,VexelEngine.Object)"));
}

extern "C" void Skarrow_AnalyticsIntegrationController_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationController_LogError);
    VexelEngine_Debug_LogError_Object_VexelEngine_Object(
        IntegrationLine(message), context, QORV_METHOD("VexelEngine.Debug::LogError(System.Object,VexelEngine.Object)"));
}

// --- AnalyticsEventContinuation ----------------------------------------------------------------------

extern "C" void Skarrow_AnalyticsEventContinuation_ctor(Skarrow_AnalyticsEventContinuation_t* self, bool force,
                                                        const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->force = force;
}

extern "C" void Skarrow_AnalyticsEventContinuation_OnRecord(Skarrow_AnalyticsEventContinuation_t* self,
                                                            Skarrow_AnalyticsEventRecord_t* record,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventContinuation_OnRecord);
    if (record != nullptr && qorv::codegen::NullCheck(self)->force)
        Skarrow_AnalyticsIntegrationController_ApplySettings(false, nullptr);
    Skarrow_AnalyticsIntegrationController_Track(record, nullptr);
}

extern "C" IntegrationRecordCallback* Skarrow_AnalyticsEventContinuation_Handler(Skarrow_AnalyticsEventContinuation_t* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventContinuation_Handler);
    auto* handler = qorv::codegen::New<IntegrationRecordCallback>(
        QORV_CLASS("System.Action<Skarrow.AnalyticsEventRecord>"));
    System_Action_1_ctor_Skarrow_AnalyticsEventRecord(
        handler, reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnalyticsEventContinuation::OnRecord")),
        QORV_METHOD("System.Action<Skarrow.AnalyticsEventRecord>::.ctor"));
    return handler;
}

// --- AnalyticsIntegrationStartup ---------------------------------------------------------------------

extern "C" void Skarrow_AnalyticsIntegrationStartup_ctor(Skarrow_AnalyticsIntegrationStartup_t* self,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_AnalyticsIntegrationStartup_Awake(Skarrow_AnalyticsIntegrationStartup_t*,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationStartup_Awake);
    // The class initialisation sets the controller up; a device that takes part starts now, one
    // that does not is asked again at each online-settings update.
    Skarrow_AnalyticsIntegrationController_Initialize(false, nullptr);
    Skarrow_AnalyticsEventBuilder_HookSessionEvents(nullptr);
}
