#pragma once
// The services client's analytics events and their JSON form. Each event writes its own keys in a
// fixed order, beginning with "ts" (its wall-clock time stamp in milliseconds); EventToJson wraps
// them in the envelope: with protocol version 0 {"type": <name>, <keys>}, else
// {"type": "<prefix>.<name>.v<version>", "msg": {<keys>}}. SessionHeaderToJson writes the header
// that precedes a batch posted to the events endpoint (path kAnalyticsEventsPath).
//
//   AppStartEvent start;
//   start.timestamp = NowMilliseconds();
//   EngineString text = EventToJson(start, 2, "analytics");   // "analytics.appStart.v2"
//
// The device-information event carries a change hash over the facts that identify a build on a
// device (OS, application and engine versions, the debug flag, the VR device): the client sends
// the full form only when the hash changes.
//
// Thread rules: events are plain values; FillDetails and the short-form constructor read the
// engine's managers and belong to the main thread.
#include <cstdint>
#include <vector>
#include "Runtime/Memory/EngineString.h"

constexpr const char* kAnalyticsEventsPath = "/v1/events";

// The JSON writer the events write through (the engine's RapidJSON writer behind it).
class CloudEventJsonWriter
{
public:
    CloudEventJsonWriter();
    ~CloudEventJsonWriter();
    CloudEventJsonWriter(const CloudEventJsonWriter&) = delete;
    CloudEventJsonWriter& operator=(const CloudEventJsonWriter&) = delete;

    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void Key(const char* name);
    void String(const EngineString& value);
    void String(const char* value);
    void Bool(bool value);
    void Int(int32_t value);
    void Uint(uint32_t value);
    void Uint64(uint64_t value);
    void Int64(int64_t value);
    // The text written up to this call.
    EngineString Text() const;

private:
    struct State;
    State* m_State;
};

class CloudServiceEvent
{
public:
    CloudServiceEvent(const char* name, int32_t dispatchClass) : name(name), dispatchClass(dispatchClass) {}
    virtual ~CloudServiceEvent() = default;
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // Writes the event's own keys into the open object; the base writes "ts".
    virtual void ToJson(CloudEventJsonWriter& writer) const;

    EngineString name;
    int32_t dispatchClass;
    uint64_t timestamp = 0;
};

class AppStartEvent : public CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", 1) {}
};

class AppStopEvent : public CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", 1) {}
};

// "ts", then "vexel_ver" and "app_ver", each only when not empty.
class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", 1) {}
    void ToJson(CloudEventJsonWriter& writer) const override;

    EngineString engineVersion;
    EngineString applicationVersion;

protected:
    explicit AppInstallEvent(const char* eventName) : CloudServiceEvent(eventName, 1) {}
};

class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

// "ts", "duration", then the focus, play and user durations each only when not 0, then
// "local_time_offset". Durations in whole seconds.
class AppRunningEvent : public CloudServiceEvent
{
public:
    AppRunningEvent(uint32_t duration, uint32_t focusDuration, uint32_t playDuration, uint32_t userDuration)
        : CloudServiceEvent("appRunning", 0), duration(duration), focusDuration(focusDuration),
          playDuration(playDuration), userDuration(userDuration)
    {
    }
    void ToJson(CloudEventJsonWriter& writer) const override;

    uint32_t duration;
    uint32_t focusDuration;
    uint32_t playDuration;
    uint32_t userDuration;
    int64_t localTimeOffset = 0;
};

class DeviceInfoEvent : public CloudServiceEvent
{
public:
    // The short form: OS, application and engine versions, the debug flag, the active VR device
    // (none here) and the hash over them.
    DeviceInfoEvent();
    // The advertising-identifier form: "ts", "adsid" and "ads_tracking" only (while the identifier
    // is not empty).
    DeviceInfoEvent(const EngineString& advertisingId, bool trackingEnabled);

    // The remaining fields from the device and the engine's graphics facts.
    void FillDetails();
    // The hash of the short form's facts: SpookyHash 128 of their concatenation (the debug flag as
    // one decimal digit) with both seeds 0x12345678, the low 32 bits of the first word.
    uint32_t ComputeHash() const;
    void ToJson(CloudEventJsonWriter& writer) const override;

    EngineString osVersion, applicationVersion, engineVersion;
    bool debugBuild = false;
    EngineString vrDeviceName, vrDeviceModel;
    std::vector<EngineString> vrDevices;
    uint32_t deviceInfoHash = 0;
    EngineString make, model, cpu;
    uint32_t cpuCount = 0, cpuFrequency = 0, ramMB = 0, vramMB = 0;
    EngineString screen;
    int32_t dpi = 0, platformId = 0;
    EngineString language;
    int32_t sensors = 0, flags = 0;
    EngineString deviceId, applicationName, installMode, installStore, applicationBuildVersion;
    EngineString graphicsName, graphicsVendor, graphicsVersion, graphicsDriver;
    int32_t graphicsShaderLevel = 0, graphicsApi = 0, textureFlags = 0, renderTargetFlags = 0,
            graphicsFlags = 0;
    EngineString advertisingId;
    bool advertisingTracking = false;
};

// The session header record: one per client session.
struct AnalyticsSessionHeader
{
    EngineString applicationId, userId;
    uint64_t sessionId = 0;
    EngineString sdkVersion, platform;
    int32_t platformId = 0;
    bool debugDevice = false;
    EngineString cloudUserId, cloudProjectId, organizationId, localProjectId, machineId, deviceId;
};

struct GraphicsCaps;
// The device-information event's capability bits. Texture flags: bit 0, then bits 1 to 9 for the
// support of the texture formats 12, 33, 34, 36, 47, 57, 20, 17 and 18 (DXT5, PVRTC RGBA4, ETC
// RGB4, ATC RGBA8, ETC2 RGBA8, ASTC RGBA 8x8, RGBA float, RGBA half, R float). Render-target flags: bit 0, then bits 1 to 7 for the
// support table's positions 63, 65, 64, 73, 70, 76 and 75 (render-texture formats 1, 3, 2, 11, 8,
// 14 and 13, the table counting the texture formats first). Graphics flags: bit 0; bit 1 for
// shader level 2x; bits 2 to 13 for 3D, 2D-array and cube-array textures, multisampling, sRGB
// read and write, depth-texture filtering, anisotropic filtering, half and float filtering, mip
// level bias, min and max blending, stereo rendering; bit 14 always; bit 15 with a render thread.
int32_t DeviceTextureFlags(const GraphicsCaps& caps);
int32_t DeviceRenderTargetFlags(const GraphicsCaps& caps);
int32_t DeviceGraphicsFlags(const GraphicsCaps& caps, bool renderThread);

// The envelope; a prefix of null or "" gives "<name>.v<version>".
EngineString EventToJson(const CloudServiceEvent& event, uint32_t version, const char* prefix);
// "appid", "userid", "sessionid", "platform", "platformid", "sdk_ver", "debug_device" (only when
// true), then the six identifiers each only when not empty.
EngineString SessionHeaderToJson(const AnalyticsSessionHeader& header);
// (the current UTC time read as a local calendar time - the local time) in milliseconds: negative
// east of Greenwich.
int64_t GetTimeZoneOffsetMilliseconds();
