// Connect: the engine's services client. Its object-model stage makes the advertising-identifier
// request queue, the application-facts cache, the connect settings and the player session service
// (VexelConnectService) and the table of analytics service handlers (CloudWebServicesManager), and
// answers the script API's application facts; its stop ends the session and destroys them. The analytics client (VexelConnectClient) is made by whoever wants
// the services: the engine does not make one for the game.
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/HardwareReport.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerPrefs.h"

SK_DECLARE_MODULE(Cil);
SK_DECLARE_MODULE(WebRequest);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Managers);

namespace
{
VexelConnectSettings* s_Settings = nullptr;
VexelConnectService* s_Service = nullptr;
HardwareReporter* s_Reporter = nullptr;
CloudWebServicesManager* s_CloudServices = nullptr;

bool RequestAdvertisingIdentifierForScript(QorvObject* delegate)
{
    AdsIdRequestQueue* queue = GetAdsIdRequestQueue();
    return queue == nullptr || queue->RequestForScript(delegate);
}

const ApplicationScriptingHooks kApplicationScripting = {
    [] { return GetBundleIdentifier().c_str(); }, [] { return GetBundleVersion().c_str(); },
    [] { return GetInstallStore().c_str(); },     [] { return GetInstallMode(); },
    &RequestAdvertisingIdentifierForScript,
};

bool StartConnect()
{
    CreateAdsIdRequestQueue();
    s_Settings = SK_NEW(VexelConnectSettings, kMemCloudService)();
    s_Service = SK_NEW(VexelConnectService, kMemCloudService)();
    s_Reporter = SK_NEW(HardwareReporter, kMemCloudService)();
    s_CloudServices = SK_NEW(CloudWebServicesManager, kMemCloudService)();
    GetEngineServices().applicationScripting = &kApplicationScripting;
    return true;
}

void StopConnect()
{
    GetEngineServices().applicationScripting = nullptr;
    if (s_CloudServices != nullptr)
    {
        SK_DELETE(s_CloudServices, kMemCloudService);
        s_CloudServices = nullptr;
    }
    if (s_Reporter != nullptr)
    {
        SK_DELETE(s_Reporter, kMemCloudService);
        s_Reporter = nullptr;
    }
    if (s_Service != nullptr)
    {
        // The player's end stops the session; its times go to the preferences, which the player's
        // services have written out before this stage stops.
        if (s_Service->GetSessionState() != kSessionStopped)
        {
            s_Service->ChangeSessionState(kSessionStopped);
            PlayerPrefs::Sync();
        }
        SK_DELETE(s_Service, kMemCloudService);
        s_Service = nullptr;
    }
    if (s_Settings != nullptr)
    {
        SK_DELETE(s_Settings, kMemCloudService);
        s_Settings = nullptr;
    }
    DestroyAdsIdRequestQueue();
}

const ModuleDescriptor* const kNeeds[] = {&kCilModule, &kWebRequestModule, &kPlayerModule, &kManagersModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartConnect, &StopConnect}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(applicationScripting, kEngineLevelObjectModel)};
} // namespace

VexelConnectSettings* GetConnectSettings()
{
    return s_Settings;
}

CloudWebServicesManager* GetCloudWebServicesManager()
{
    return s_CloudServices;
}

VexelConnectService* GetVexelConnectService()
{
    return s_Service;
}

SK_DEFINE_MODULE(Connect, kNeeds, nullptr, kStages, kProvides);
