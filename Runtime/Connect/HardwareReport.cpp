/*
 * Collects device facts into a form body and posts it to the statistics service, as a full report
 * after engine start or as a shorter update. The reporter registers itself for the
 * engine-initialised callback, which leads to SendHardwareReport; that checks permission and
 * settings, marks the report done, builds the body and keeps the request in m_Pending.
 * SendHardwareUpdate takes the same road without the done mark and leaves the request with its
 * caller. Both end in PostHardwareForm, which reads the host from the connect settings.
 */
#include "Runtime/Connect/HardwareReport.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/CloudServiceEvents.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/RemoteConfig.h"
#include "Runtime/Connect/VexelConnectService.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/Digest.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/Version.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
HardwareReporter* s_HardwareReporter = nullptr;

bool FormEscapes(unsigned char byte)
{
    // The range test comes first and catches byte 0, which strchr would otherwise match against
    // the list's own terminator. Bytes of multi-byte UTF-8 characters lie above 0x7E and are
    // escaped one by one.
    return byte < 0x20 || byte > 0x7E || std::strchr("@&;:<>=?'/\\!#%+\"", byte) != nullptr;
}

void AppendEncoded(std::string& body, const char* field, const EngineString& value)
{
    // The field text is appended as it stands, with its ampersand and equals sign; just the value
    // is encoded.
    body += field;
    const EngineString encoded = FormEncode(value);
    body.append(encoded.c_str(), encoded.size());
}

void AppendNumber(std::string& body, const char* field, long long value)
{
    body += field;
    body += std::to_string(value);
}
} // namespace

// For example, "a b&c" becomes "a+b%26c": the space turns into a plus sign and the ampersand,
// 0x26, into its two digits. The length is explicit, so a zero byte inside the text is written as
// "%00" and does not end it.
EngineString FormEncode(const char* text, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ')
            out += '+';
        else if (byte == 0 || FormEscapes(byte))
        {
            out += '%';
            // The high four bits give the first digit and the low four the second.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
        else
            out += char(byte);
    }
    return EngineString(out.c_str(), out.size());
}

EngineString HardwareReportHash(const EngineString& salt, const DeviceInfoEvent& device)
{
    std::string text(salt.c_str(), salt.size());
    // The parts are joined raw, without separators or form encoding, so changing their order or
    // encoding them first would change the digest.
    for (const EngineString* part : {&device.deviceId, &device.osVersion, &device.cpu, &device.graphicsName,
                                     &device.graphicsVendor, &device.graphicsVersion})
        text.append(part->c_str(), part->size());
    uint8_t digest[kMD5DigestSize];
    // On failure the report still goes out, with an empty "&hash=" value.
    if (!ComputeMD5(text.data(), text.size(), digest))
        return EngineString();
    static const char kHex[] = "0123456789abcdef";
    char hex[kMD5DigestSize * 2 + 1];
    for (size_t i = 0; i < kMD5DigestSize; ++i)
    {
        hex[i * 2] = kHex[digest[i] >> 4];
        hex[i * 2 + 1] = kHex[digest[i] & 15];
    }
    hex[kMD5DigestSize * 2] = '\0';
    return EngineString(hex);
}

EngineString BuildHardwareReportBody(const DeviceInfoEvent& device, const HardwareReportContext& context)
{
    std::string body;
    // The first field has no leading ampersand; the later ones bring their own, so a new field
    // belongs after this one.
    AppendEncoded(body, "os=", device.osVersion);
    AppendEncoded(body, "&cpu=", device.cpu);
    AppendEncoded(body, "&gfxname=", device.graphicsName);
    AppendEncoded(body, "&gfxvendor=", device.graphicsVendor);
    AppendEncoded(body, "&gfxversion=", device.graphicsVersion);
    AppendEncoded(body, "&gfxdriver=", device.graphicsDriver);
    AppendNumber(body, "&gfxshader=", device.graphicsShaderLevel);
    // Without a render device the field is left out altogether, not sent as zero.
    if (context.hasRenderDevice)
        AppendNumber(body, "&gfxapi=", device.graphicsApi);
    // Masks are printed as unsigned numbers, so one with its top bit set, 0x80000000, reads
    // 2147483648 and not a negative value.
    AppendNumber(body, "&gfxtex=", uint32_t(device.textureFlags));
    AppendNumber(body, "&gfxrt=", uint32_t(device.renderTargetFlags));
    AppendNumber(body, "&gfxflags=", uint32_t(device.graphicsFlags));
    AppendNumber(body, "&cpucount=", device.cpuCount);
    AppendNumber(body, "&cpufreq=", device.cpuFrequency);
    AppendNumber(body, "&ram=", device.ramMB);
    AppendNumber(body, "&vram=", device.vramMB);
    AppendEncoded(body, "&screen=", device.screen);
    AppendNumber(body, "&dpi=", device.dpi);
    AppendNumber(body, "&platform=", device.platformId);
    AppendEncoded(body, "&lang=", device.language);
    AppendNumber(body, "&sensors=", uint32_t(device.sensors));
    AppendNumber(body, "&flags=", uint32_t(device.flags));
    AppendEncoded(body, "&hash=", HardwareReportHash(context.salt, device));
    AppendEncoded(body, "&appId=", device.applicationName);
    AppendNumber(body, "&debug=", device.debugBuild ? 1 : 0);
    AppendEncoded(body, "&uuid=", device.deviceId);
    AppendEncoded(body, "&model=", device.model);
    AppendEncoded(body, "&vexel=", device.engineVersion);
    AppendEncoded(body, "&build=", device.applicationBuildVersion);
    // An empty project id drops its field, while localProjectId below is sent even when empty.
    if (!context.cloudProjectId.empty())
        AppendEncoded(body, "&projectId=", context.cloudProjectId);
    AppendEncoded(body, "&localProjectId=", context.localProjectId);
    if (context.hasConnectSettings)
        AppendEncoded(body, "&vexelId=", context.cloudUserId);
    AppendEncoded(body, "&vrDeviceName=", device.vrDeviceName);
    AppendEncoded(body, "&vrDeviceModel=", device.vrDeviceModel);
    return EngineString(body.c_str(), body.size());
}

EngineString BuildHardwareUpdateBody(const HardwareUpdateContext& context)
{
    // Every field here carries its own ampersand, so the body begins with one whether or not the
    // first field is present.
    std::string body;
    if (context.hasConnectSettings)
        AppendEncoded(body, "&vexelId=", context.cloudUserId);
    AppendEncoded(body, "&vexel=", context.engineVersion);
    AppendEncoded(body, "&os=", context.osText);
    // The advertising identifier leaves the device only while the user allows tracking.
    if (!context.advertisingId.empty() && context.trackingEnabled)
        AppendEncoded(body, "&idfa=", context.advertisingId);
    else if (!context.deviceId.empty())
        AppendEncoded(body, "&uuid=", context.deviceId);
    if (!context.cloudProjectId.empty())
        AppendEncoded(body, "&projectId=", context.cloudProjectId);
    return EngineString(body.c_str(), body.size());
}

// The caller owns the returned request and ends it with DestroyWWW, as the reporter and
// SendHardwareUpdate do.
WWW* PostHardwareForm(const char* path, const EngineString& body)
{
    const VexelConnectSettings* settings = GetConnectSettings();
    // The salt is not checked here, because the update carries no hash; SendHardwareReport checks
    // it for itself.
    if (settings == nullptr || settings->statisticsUrl.empty())
    {
        LogMessage("Hardware statistics: nothing is sent: the statistics URL is not set", 0, __FILE__, __LINE__,
                   kLogModeWarning);
        return nullptr;
    }
    const std::string url = std::string(settings->statisticsUrl.c_str()) + path;
    HeaderHelper headers;
    headers.SetHeader("Content-Type", kFormContentType, true);
    return WWW::Create(url.c_str(), reinterpret_cast<const uint8_t*>(body.c_str()), int32_t(body.size()),
                       headers.GetHeaders());
}

HardwareReporter::HardwareReporter()
{
    // The callback gets this object as its user data, so the destructor must unregister with the
    // same pair before the object goes away.
    EngineCallbacks::Get().engineInitialized.Register(&OnEngineInitialized, this);
    s_HardwareReporter = this;
}

HardwareReporter::~HardwareReporter()
{
    EngineCallbacks::Get().engineInitialized.Unregister(&OnEngineInitialized, this);
    if (m_Pending != nullptr)
    {
        // The member is cleared before the request is destroyed, so GetPendingReport cannot hand
        // out a request that is being torn down.
        WWW* pending = m_Pending;
        m_Pending = nullptr;
        DestroyWWW(pending, true);
    }
    // The pointer is cleared only if it still names this object; a reporter constructed later
    // stays reachable.
    if (s_HardwareReporter == this)
        s_HardwareReporter = nullptr;
}

void HardwareReporter::OnEngineInitialized(void* reporter)
{
    static_cast<HardwareReporter*>(reporter)->SendHardwareReport();
}

bool HardwareReporter::SendHardwareReport()
{
    // Both a missing permission and an earlier "yes" end the call before any device facts are
    // gathered.
    if (!HardwareStatisticsPermitted() || GetPlayerPrefYesNo(kHardwareStatsDoneKey, false))
        return false;
    VexelConnectSettings* settings = GetConnectSettings();
    // This check stands before the done mark, so a run without URL or salt does not use up the one
    // report and a later run can still send it.
    if (settings == nullptr || settings->statisticsUrl.empty() || settings->statisticsSalt.empty())
    {
        LogMessage("Hardware statistics: the report is not sent: the statistics URL or salt is not set", 0,
                   __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    // From here on the report counts as done, even if the request below cannot be made.
    SetPlayerPrefYesNo(kHardwareStatsDoneKey, true);
    DeviceInfoEvent device;
    device.FillDetails();
    HardwareReportContext context;
    context.salt = settings->statisticsSalt;
    context.hasRenderDevice = IsGfxDevicePresent();
    context.cloudProjectId = GetCloudProjectId();
    context.localProjectId = GetLocalProjectId();
    context.hasConnectSettings = true;
    // This may read or create the user id and store it in the preferences, so it is more than a
    // getter.
    context.cloudUserId = GetCloudUserId(*settings);
    WWW* request = PostHardwareForm(kHardwareReportPath, BuildHardwareReportBody(device, context));
    if (request == nullptr)
        return false;
    // The old request is replaced only once the new one exists; a failed post leaves it in place.
    if (m_Pending != nullptr)
        DestroyWWW(m_Pending, true);
    m_Pending = request;
    return true;
}

WWW* SendHardwareUpdate(WWW* previous, const EngineString& advertisingId, bool trackingEnabled)
{
    // The previous request is destroyed even when null is returned afterwards, so the caller must
    // overwrite its pointer with the result in all cases.
    if (previous != nullptr)
        DestroyWWW(previous, true);
    if (!HardwareStatisticsPermitted())
        return nullptr;
    HardwareUpdateContext context;
    // Without settings the body would lack "&vexelId=", and PostHardwareForm then returns null
    // anyway, as it needs the same settings for the host.
    if (VexelConnectSettings* settings = GetConnectSettings())
    {
        context.hasConnectSettings = true;
        context.cloudUserId = GetCloudUserId(*settings);
    }
    context.engineVersion = kEngineVersionText;
    context.osText = GetOSText();
    context.advertisingId = advertisingId;
    context.trackingEnabled = trackingEnabled;
    context.deviceId = GetDeviceUniqueIdentifier();
    context.cloudProjectId = GetCloudProjectId();
    return PostHardwareForm(kHardwareUpdatePath, BuildHardwareUpdateBody(context));
}

HardwareReporter* GetHardwareReporter()
{
    return s_HardwareReporter;
}
