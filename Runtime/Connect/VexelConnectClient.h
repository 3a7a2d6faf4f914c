#pragma once
// VexelConnectClient: the analytics client of the engine's services, over BaseVexelConnectClient
// (the state machine, the configuration fetch and the hand-over to the analytics service). It
// follows the player session (EngineCallbacks::sessionStateChanged), hands the configuration's
// "prefs" member to the remote settings store for scripts, and sends the advertising identifier
// when the identifier service answers with tracking enabled.
//
// A session start or a resume of a new session requests state 3 (initialising first when the
// client is at 0 or 5: the hosts come from the connect settings, the project from the player
// settings' cloud project id, else "local.<local project id>") and then asks for the advertising
// identifier; a resume of the same session requests 3; a pause 4; a stop stops (5). The handler is
// the analytics handler of the CloudWebServicesManager.
//
// The client runs where the services are wanted: the engine does not make one for the game.
// Whoever makes it calls Update each frame.
//
// Thread rules: main thread (see BaseVexelConnectClient.h for the handler's worker).
#include <cstdint>
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/BaseVexelConnectClient.h"
#include "Runtime/Memory/EngineString.h"

class VexelConnectClient : public BaseVexelConnectClient, public IAdsIdListener
{
public:
    // Registers OnSessionStateChanged and the "prefs" configuration callback.
    VexelConnectClient();
    // Unregisters both, stops the client and releases its handler.
    ~VexelConnectClient() override;

    static void OnSessionStateChanged(void* client, int32_t state, uint64_t sessionId, uint64_t elapsedMs);
    // With an empty error, a non-empty identifier and tracking enabled: submits the device-
    // information event of the advertising-identifier form (not immediate). Otherwise no
    // identifier leaves the device.
    void AdsIdReceived(const EngineString& identifier, bool trackingEnabled,
                       const EngineString& errorText) override;

    // Takes the hosts from the connect settings and initializes the base (state 1); 0 without
    // connect settings, or when they are disabled in a run that is not interactive.
    int Initialize();
    // Enters state 5.
    void Stop() { Transition(kClientStopped); }
    // Asks the identifier service with the client as listener: the answer of the request, false
    // when it does not ask (the switch off, or no interactive run).
    bool RequestAdvertisingIdentifier();

    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }
    uint64_t GetLastSessionId() const { return m_LastSessionId; }
    uint64_t GetLastElapsedTime() const { return m_LastElapsedTime; }

protected:
    CloudServiceHandler* CreateServiceHandler() override;

private:
    static void OnPrefsMember(void* store, const char* memberName, const RemoteConfigDocument& document);

    bool m_Registered = false;
    RemoteSettingsStore m_RemoteSettings;
    uint64_t m_LastSessionId = 0;
    uint64_t m_LastElapsedTime = 0;
    bool m_SessionChanged = false;
};
