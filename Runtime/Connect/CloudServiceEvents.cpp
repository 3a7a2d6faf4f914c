/*
 * Turns analytics events and the session header into JSON text and gathers the device facts that
 * one of the events carries. EventToJson opens the envelope and calls the event's virtual ToJson,
 * which writes its keys into whichever object is open; the overrides here call the base first, so
 * "ts" leads. A full device-information event takes two steps: the default constructor sets the
 * identifying facts and hashes them, then FillDetails adds the rest and leaves the hash alone.
 * RapidJSON stays behind the writer's private State, so the header does not include it.
 */
#include "Runtime/Connect/CloudServiceEvents.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cstdio>
#include <ctime>
#include <string>
#include "Platform/Device/SystemLanguage.h"
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SystemInfo.h"
#include "Runtime/Utilities/Version.h"

struct CloudEventJsonWriter::State
{
    // Must stay declared before the writer, which is constructed with a reference to it.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

CloudEventJsonWriter::CloudEventJsonWriter() : m_State(new State) {}
CloudEventJsonWriter::~CloudEventJsonWriter() { delete m_State; }
// Nesting is the caller's duty: inside an object each Key needs exactly one value after it, and
// every Start call its matching End.
void CloudEventJsonWriter::StartObject() { m_State->writer.StartObject(); }
void CloudEventJsonWriter::EndObject() { m_State->writer.EndObject(); }
void CloudEventJsonWriter::StartArray() { m_State->writer.StartArray(); }
void CloudEventJsonWriter::EndArray() { m_State->writer.EndArray(); }
void CloudEventJsonWriter::Key(const char* name) { m_State->writer.Key(name); }
void CloudEventJsonWriter::String(const EngineString& value)
{
    // The explicit length keeps a zero character inside the text from cutting it short.
    m_State->writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}
// RapidJSON needs a terminated string here, so null is written as "".
void CloudEventJsonWriter::String(const char* value) { m_State->writer.String(value != nullptr ? value : ""); }
void CloudEventJsonWriter::Bool(bool value) { m_State->writer.Bool(value); }
void CloudEventJsonWriter::Int(int32_t value) { m_State->writer.Int(value); }
void CloudEventJsonWriter::Uint(uint32_t value) { m_State->writer.Uint(value); }
void CloudEventJsonWriter::Uint64(uint64_t value) { m_State->writer.Uint64(value); }
void CloudEventJsonWriter::Int64(int64_t value) { m_State->writer.Int64(value); }
// Returns a copy, so the result outlives the writer. The text is complete JSON only once the
// outermost object has been closed.
EngineString CloudEventJsonWriter::Text() const
{
    return EngineString(m_State->buffer.GetString(), m_State->buffer.GetSize());
}

void CloudServiceEvent::ToJson(CloudEventJsonWriter& writer) const
{
    writer.Key("ts");
    writer.Uint64(timestamp);
}

void AppInstallEvent::ToJson(CloudEventJsonWriter& writer) const
{
    CloudServiceEvent::ToJson(writer);
    if (!engineVersion.empty())
    {
        writer.Key("vexel_ver");
        writer.String(engineVersion);
    }
    if (!applicationVersion.empty())
    {
        writer.Key("app_ver");
        writer.String(applicationVersion);
    }
}

void AppRunningEvent::ToJson(CloudEventJsonWriter& writer) const
{
    CloudServiceEvent::ToJson(writer);
    writer.Key("duration");
    writer.Uint(duration);
    // The table order is the output order, and a zero drops the key. Durations 90, 60, 0 and 0
    // give "duration":90 and "focus_duration":60 with no play or user key.
    const std::pair<const char*, uint32_t> optional[] = {
        {"focus_duration", focusDuration}, {"play_duration", playDuration}, {"user_duration", userDuration}};
    for (const auto& [key, value] : optional)
    {
        if (value == 0)
            continue;
        writer.Key(key);
        writer.Uint(value);
    }
    writer.Key("local_time_offset");
    writer.Int64(localTimeOffset);
}

DeviceInfoEvent::DeviceInfoEvent() : CloudServiceEvent("deviceInfo", 2)
{
    osVersion = GetOSText();
    applicationVersion = GetBundleVersion();
    engineVersion = kEngineVersionText;
    const BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings the build counts as a non-debug one.
    debugBuild = build != nullptr && build->isDebugBuild;
    // Has to come last, since it reads the fields set above. The VR name and model are still empty
    // here and add nothing to the hash.
    deviceInfoHash = ComputeHash();
}

// Sets no facts and leaves the hash 0. With an empty identifier ToJson would fall through to the
// full form and write these defaults.
DeviceInfoEvent::DeviceInfoEvent(const EngineString& advertisingIdentifier, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", 2), advertisingId(advertisingIdentifier), advertisingTracking(trackingEnabled)
{
}

// The order of the parts and the seeds belong to the value: changing either changes the hash for
// an unchanged device, which then looks like a new one to whoever compares it with a stored hash.
uint32_t DeviceInfoEvent::ComputeHash() const
{
    std::string text;
    text.append(osVersion.c_str(), osVersion.size());
    text.append(applicationVersion.c_str(), applicationVersion.size());
    text.append(engineVersion.c_str(), engineVersion.size());
    text += debugBuild ? '1' : '0';
    text.append(vrDeviceName.c_str(), vrDeviceName.size());
    text.append(vrDeviceModel.c_str(), vrDeviceModel.size());
    // In and out parameters: they carry the seeds into Hash128 and the two result words out of it.
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(text.data(), text.size(), &first, &second);
    return uint32_t(first);
}

void DeviceInfoEvent::FillDetails()
{
    make = GetPlatformName();
    model = GetHardwareModelText();
    cpu = GetProcessorName();
    cpuCount = uint32_t(GetProcessorCount());
    cpuFrequency = 0;
    ramMB = uint32_t(GetPhysicalMemoryMB());
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Converting a negative float to an unsigned integer is undefined, so anything not above zero
    // becomes 0.
    vramMB = caps.videoMemoryMB > 0.0f ? uint32_t(caps.videoMemoryMB) : 0;
    const ScreenManager* screenManager = GetScreenManagerPtr();
    char text[64];
    // Gives for example "1920 x 1080", or "0 x 0" without a screen manager.
    std::snprintf(text, sizeof(text), "%u x %u", screenManager != nullptr ? unsigned(screenManager->GetWidth()) : 0u,
                  screenManager != nullptr ? unsigned(screenManager->GetHeight()) : 0u);
    screen = text;
    dpi = screenManager != nullptr ? int32_t(screenManager->GetDPI()) : 0;
    platformId = GetRuntimePlatform();
    language = SystemLanguageToCode(GetSystemLanguage());
    // Accelerometer, the two fixed bits; no compass or multi-touch view on this machine.
    sensors = 1 | 2 | 4;
    // The added numbers share no bits, so the sums act like a bitwise or: 2112 is 2048 + 64, and
    // 10 is 8 + 2. Without build settings neither 10 nor 2 is added.
    flags = 0x40000000 + 2112;
    if (const BuildSettings* build = GetBuildSettingsPtr())
        flags += build->isDebugBuild ? 10 : 2;
    deviceId = GetDeviceUniqueIdentifier();
    applicationName = GetBundleIdentifier();
    installMode = GetInstallModeText();
    installStore = GetInstallStore();
    applicationBuildVersion = GetBundleVersion();
    // Cleared first so that a second call does not list the devices twice.
    vrDevices.clear();
    if (const BuildSettings* build = GetBuildSettingsPtr())
        for (const EngineString& device : build->enabledVRDevices)
            vrDevices.push_back(device);
    graphicsName = caps.rendererString;
    graphicsVendor = caps.vendorString;
    graphicsVersion = GraphicsVersionWithoutDriver(caps.fixedVersionString.c_str(), caps.driverVersionString.c_str());
    graphicsDriver = caps.driverVersionString;
    graphicsShaderLevel = caps.shaderLevel;
    // The device is fetched only when one is present; otherwise the API is reported as 0.
    const GfxDevice* device = IsGfxDevicePresent() ? GetGfxDevice() : nullptr;
    graphicsApi = device != nullptr ? device->GetRenderer() : 0;
    textureFlags = DeviceTextureFlags(caps);
    renderTargetFlags = DeviceRenderTargetFlags(caps);
    graphicsFlags = DeviceGraphicsFlags(caps, GetGfxThreadingState() == kGfxClientThreaded);
}

namespace
{
// The capabilities' support table: the texture formats, then the render-texture formats.
bool SupportAt(const GraphicsCaps& caps, int position)
{
    // Positions run through both format lists as one. Position 63 lies past the texture formats
    // and, less their count, becomes render-texture format 1. A position past both lists counts as
    // unsupported.
    if (position < kTextureFormatCount)
        return caps.supportsTextureFormat[position];
    position -= kTextureFormatCount;
    return position < kRenderTextureFormatCount && caps.supportsRenderTextureFormat[position];
}

// Entry i of the list owns bit i + 1, and bit 0 is always set, so the result is never 0. If only
// the first and third entries are supported, the result is 1 + 2 + 8 = 11.
int32_t BitsFromTable(const GraphicsCaps& caps, const int* positions, int count)
{
    int32_t bits = 1;
    for (int i = 0; i < count; ++i)
        if (SupportAt(caps, positions[i]))
            bits |= 1 << (i + 1);
    return bits;
}
} // namespace

int32_t DeviceTextureFlags(const GraphicsCaps& caps)
{
    // The place in this list decides the bit, so reordering or inserting entries changes the
    // meaning of the reported number. With all nine supported the result is 1023.
    static const int kPositions[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
    return BitsFromTable(caps, kPositions, int(sizeof(kPositions) / sizeof(kPositions[0])));
}

int32_t DeviceRenderTargetFlags(const GraphicsCaps& caps)
{
    // Deliberately not to be sorted: 73 owns bit 4 and 70 bit 5, 76 bit 6 and 75 bit 7.
    static const int kPositions[] = {63, 65, 64, 73, 70, 76, 75};
    return BitsFromTable(caps, kPositions, int(sizeof(kPositions) / sizeof(kPositions[0])));
}

int32_t DeviceGraphicsFlags(const GraphicsCaps& caps, bool renderThread)
{
    int32_t bits = 1;
    // Integer division: levels 20 to 29 set the bit, 30 does not.
    if (caps.shaderLevel / 10 == 2)
        bits |= 1 << 1;
    // Entry i goes to bit i + 2, from 3D textures at bit 2 to stereo rendering at bit 13, so the
    // order is part of the format.
    const bool capabilities[] = {caps.has3DTextures,     caps.has2DArrayTextures,     caps.hasCubeArrayTextures,
                                 caps.hasMultiSample,    caps.hasSRGBReadWrite,       caps.hasDepthTextureFiltering,
                                 caps.hasAnisoFilter,    caps.hasHalfFloatFiltering,  caps.hasFloatFiltering,
                                 caps.hasMipLevelBias,   caps.hasBlendMinMax,         caps.hasStereoRendering};
    // Counts the entries by size, which works because a bool takes one byte; it keeps the list in
    // step with the loop's fixed 12.
    static_assert(sizeof(capabilities) == 12, "twelve capability bits");
    for (int i = 0; i < 12; ++i)
        if (capabilities[i])
            bits |= 1 << (i + 2);
    // With no capability, shader level 30 and no render thread the result is 1 + 16384 = 16385; a
    // render thread makes it 49153.
    bits |= 1 << 14;
    if (renderThread)
        bits |= 1 << 15;
    return bits;
}

void DeviceInfoEvent::ToJson(CloudEventJsonWriter& writer) const
{
    CloudServiceEvent::ToJson(writer);
    // A non-empty advertising identifier selects the short record, and the early return keeps all
    // device fields out of it.
    if (!advertisingId.empty())
    {
        writer.Key("adsid");
        writer.String(advertisingId);
        writer.Key("ads_tracking");
        writer.Bool(advertisingTracking);
        return;
    }
    auto text = [&writer](const char* key, const EngineString& value) {
        writer.Key(key);
        writer.String(value);
    };
    auto number = [&writer](const char* key, uint32_t value) {
        writer.Key(key);
        writer.Uint(value);
    };
    auto integer = [&writer](const char* key, int32_t value) {
        writer.Key(key);
        writer.Int(value);
    };
    text("os_ver", osVersion);
    text("app_ver", applicationVersion);
    text("engine_ver", engineVersion);
    writer.Key("debug_build");
    writer.Bool(debugBuild);
    // Only the VR keys are optional. The other fields are written even when empty or 0, so without
    // FillDetails they go out with their defaults.
    if (!vrDeviceName.empty())
        text("vr_device_name", vrDeviceName);
    if (!vrDeviceModel.empty())
        text("vr_device_model", vrDeviceModel);
    if (!vrDevices.empty())
    {
        writer.Key("vr_devices");
        writer.StartArray();
        for (const EngineString& device : vrDevices)
            writer.String(device);
        writer.EndArray();
    }
    number("device_info_hash", deviceInfoHash);
    text("make", make);
    text("model", model);
    text("cpu", cpu);
    number("cpu_count", cpuCount);
    number("cpu_freq", cpuFrequency);
    number("ram", ramMB);
    number("vram", vramMB);
    text("screen", screen);
    integer("dpi", dpi);
    integer("platformid", platformId);
    text("lang", language);
    integer("sensors", sensors);
    integer("flags", flags);
    text("deviceid", deviceId);
    text("app_name", applicationName);
    text("app_install_mode", installMode);
    text("app_install_store", installStore);
    text("app_build_ver", applicationBuildVersion);
    text("gfx_name", graphicsName);
    text("gfx_vendor", graphicsVendor);
    text("gfx_ver", graphicsVersion);
    text("gfx_driver", graphicsDriver);
    integer("gfx_shader", graphicsShaderLevel);
    integer("gfx_api", graphicsApi);
    integer("gfx_tex", textureFlags);
    integer("gfx_rt", renderTargetFlags);
    integer("gfx_flags", graphicsFlags);
}

// The event never opens an object of its own, so the same ToJson serves both shapes. An appStop
// with time stamp 5 gives {"type":"appStop","ts":5} for version 0, and
// {"type":"analytics.appStop.v2","msg":{"ts":5}} for version 2 with the prefix "analytics".
EngineString EventToJson(const CloudServiceEvent& event, uint32_t version, const char* prefix)
{
    CloudEventJsonWriter writer;
    writer.StartObject();
    writer.Key("type");
    if (version == 0)
    {
        writer.String(event.name);
        event.ToJson(writer);
    }
    else
    {
        // snprintf cuts a longer type at 255 characters and still terminates it.
        char type[256];
        if (prefix != nullptr && prefix[0] != '\0')
            std::snprintf(type, sizeof(type), "%s.%s.v%u", prefix, event.name.c_str(), unsigned(version));
        else
            std::snprintf(type, sizeof(type), "%s.v%u", event.name.c_str(), unsigned(version));
        writer.String(type);
        writer.Key("msg");
        writer.StartObject();
        event.ToJson(writer);
        writer.EndObject();
    }
    writer.EndObject();
    return writer.Text();
}

EngineString SessionHeaderToJson(const AnalyticsSessionHeader& header)
{
    CloudEventJsonWriter writer;
    writer.StartObject();
    writer.Key("appid");
    writer.String(header.applicationId);
    writer.Key("userid");
    writer.String(header.userId);
    writer.Key("sessionid");
    writer.Uint64(header.sessionId);
    writer.Key("platform");
    writer.String(header.platform);
    writer.Key("platformid");
    writer.Int(header.platformId);
    writer.Key("sdk_ver");
    writer.String(header.sdkVersion);
    if (header.debugDevice)
    {
        writer.Key("debug_device");
        writer.Bool(true);
    }
    // Holds pointers to the header's own strings, so nothing is copied; the table order is the
    // output order.
    const std::pair<const char*, const EngineString*> optional[] = {
        {"clouduserid", &header.cloudUserId},       {"cloudprojectid", &header.cloudProjectId},
        {"organizationid", &header.organizationId}, {"localprojectid", &header.localProjectId},
        {"machineid", &header.machineId},           {"deviceid", &header.deviceId}};
    for (const auto& [key, value] : optional)
    {
        if (value->empty())
            continue;
        writer.Key(key);
        writer.String(*value);
    }
    writer.EndObject();
    return writer.Text();
}

// Breaks the current time into UTC fields and lets mktime read them as local time. At UTC+2 and
// 12:00 UTC, local 12:00 is 10:00 UTC, so the result is -7200000. A failed conversion also gives
// 0, the same as UTC itself.
int64_t GetTimeZoneOffsetMilliseconds()
{
    const time_t now = std::time(nullptr);
    struct tm utc;
    if (gmtime_r(&now, &utc) == nullptr)
        return 0;
    // gmtime_r sets this to 0, which would make mktime assume standard time; -1 lets it work out
    // whether daylight saving applies.
    utc.tm_isdst = -1;
    const time_t utcAsLocal = mktime(&utc);
    if (utcAsLocal == time_t(-1))
        return 0;
    return int64_t(utcAsLocal - now) * 1000;
}
