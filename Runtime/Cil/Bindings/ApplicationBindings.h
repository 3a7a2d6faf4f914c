#pragma once
// The engine side of VexelEngine.Application's log forwarding (ApplicationBindings.cpp).

#include <cstdint>

struct DeviceBundleInfo;
struct QorvObject;

// What the application facts and the advertising-identifier request of VexelEngine.Application
// answer when the services client's module runs (EngineServices::applicationScripting): its
// cached application facts and its identifier request queue. Without it the facts are the player
// settings' bundle identifier and version and no install mode, and a request calls its delegate at
// once with the platform's identifier.
struct ApplicationScriptingHooks
{
    const char* (*bundleIdentifier)() = nullptr;
    const char* (*version)() = nullptr;
    const char* (*installerName)() = nullptr;
    int32_t (*installMode)() = nullptr;
    bool (*requestAdvertisingIdentifier)(QorvObject* delegate) = nullptr;
};

// The application's version and bundle identifier as VexelEngine.Application answers them: the
// main bundle's information that the device utility bridge reads too (the Cil module hands it over
// while it runs).
DeviceBundleInfo EngineBundleInfo();

// Takes the managed log handlers off the log; the script runtime's shutdown calls it.
void StopScriptLogForwarding();

extern "C"
{
    // True: every later log entry is handed to VexelEngine.Application.CallLogCallback; false: no
    // longer.
    void VexelEngine_Application_SetLogCallbackDefined(bool defined);
} // extern "C"
