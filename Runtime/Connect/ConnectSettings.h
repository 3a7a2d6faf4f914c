#pragma once
// The services client's settings: whether it is enabled, its hosts (the configuration endpoint's
// base URL and the events endpoint URL) and whether it may ask for the advertising identifier.
// No host is built in: both URLs are empty until set, and a client without a configuration URL
// fetches nothing. The cloud user id is cached here (RemoteConfig.h GetCloudUserId).
//
// Thread rules: main thread.
#include "Runtime/Memory/EngineString.h"

struct VexelConnectSettings
{
    bool enabled = false;
    EngineString configUrl;
    EngineString eventUrl;
    bool advertisingIdentifierEnabled = false;
    EngineString cloudUserId;
    // The hardware statistics service's base URL and the salt of its report hash (known to the
    // service); both empty until set, and the reports send nothing without them.
    EngineString statisticsUrl;
    EngineString statisticsSalt;
};

// The process-wide settings while the Connect module runs; null otherwise.
VexelConnectSettings* GetConnectSettings();
