#pragma once
// The hardware statistics report: once per installation, at the end of the engine's
// initialisation, a form post of the device's hardware to the statistics service's report path;
// on a resume after a long background period (VexelConnectService) a short update to its update
// path. The report runs only when the run is interactive, the player settings submit analytics and
// the preference "StatsDone" does not read "yes"; it sets "StatsDone" to "yes" before posting, so
// a failed post is not repeated. Responses are not read.
//
// The statistics host (a base URL such as "https://stats.example") and the report hash's salt
// are connect settings (ConnectSettings.h) with no built-in value: without them nothing is sent.
// Every value in both forms is form-encoded, so no value can add or cut a field.
//
// Thread rules: main thread.
#include <cstddef>
#include "Runtime/Memory/EngineString.h"

class DeviceInfoEvent;
class WWW;

constexpr const char* kHardwareReportPath = "/HWStats.cgi";
constexpr const char* kHardwareUpdatePath = "/HWStatsUpdate.cgi";
constexpr const char* kHardwareStatsDoneKey = "StatsDone";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// Each byte: a space gives "+"; a byte below 0x20 or above 0x7E, or one of @ & ; : < > = ? ' / \ ! #
// % + and the double quote, gives "%" and two lower-case hexadecimal digits; any other is kept.
EngineString FormEncode(const char* text, size_t length);
inline EngineString FormEncode(const EngineString& text) { return FormEncode(text.c_str(), text.size()); }

// MD5 of the salt followed by the device identifier, OS, CPU, graphics name, vendor and version,
// as 32 lower-case hexadecimal digits; empty when the digest fails.
EngineString HardwareReportHash(const EngineString& salt, const DeviceInfoEvent& device);

// What the report body carries besides the device's facts.
struct HardwareReportContext
{
    EngineString salt;
    bool hasRenderDevice = false;
    EngineString cloudProjectId;
    EngineString localProjectId;
    bool hasConnectSettings = false;
    EngineString cloudUserId;
};

// "os=...&cpu=...&...&vrDeviceModel=..." from a device event after FillDetails.
EngineString BuildHardwareReportBody(const DeviceInfoEvent& device, const HardwareReportContext& context);

struct HardwareUpdateContext
{
    bool hasConnectSettings = false;
    EngineString cloudUserId;
    EngineString engineVersion;
    EngineString osText;
    EngineString advertisingId;
    bool trackingEnabled = false;
    EngineString deviceId;
    EngineString cloudProjectId;
};

// "&vexelId=" (with connect settings), "&vexel=", "&os=", then "&idfa=" when an identifier is
// given and tracking enabled, else "&uuid=" when a device identifier is given, then "&projectId="
// when not empty.
EngineString BuildHardwareUpdateBody(const HardwareUpdateContext& context);

// Posts body as a form to the statistics host's path; null (logged) without a host, or when the
// download cannot be made.
WWW* PostHardwareForm(const char* path, const EngineString& body);

// The process-wide report holder: registered with EngineCallbacks::engineInitialized while it
// lives; its destruction unregisters and cancels and releases a pending report.
class HardwareReporter
{
public:
    HardwareReporter();
    ~HardwareReporter();
    HardwareReporter(const HardwareReporter&) = delete;
    HardwareReporter& operator=(const HardwareReporter&) = delete;

    // Sends the report when permitted and not yet done; true when a post was made.
    bool SendHardwareReport();
    WWW* GetPendingReport() const { return m_Pending; }

private:
    static void OnEngineInitialized(void* reporter);
    WWW* m_Pending = nullptr;
};

// Posts the update of the session service (cancelling and releasing its previous one) when
// permitted; the new request, or null.
WWW* SendHardwareUpdate(WWW* previous, const EngineString& advertisingId, bool trackingEnabled);

// The holder while the Connect module runs; null otherwise.
HardwareReporter* GetHardwareReporter();
