/*
 * Answers small engine questions from the application folder and the device layer, and holds the
 * little state the two sides share. Folder files pass through the property-list parser; the
 * storyboard name and the device texts are read once and never freed, so their pointers stay
 * valid. Motion values and the pending request sit in plain variables without a lock, while the
 * capture permissions are atomics. A pending request is owned here from the moment it is set until
 * its callbacks have run.
 */
#include "Platform/Shell/ShellServices.h"
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <mutex>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/IdleTimer.h"
#include "Platform/Input/MotionSensors.h"
#include "Runtime/Logging/Check.h"

namespace
{
std::string BundleFile(const char* name)
{
    std::string path = GetMainBundlePath().c_str();
    // An empty bundle path gets no slash: the result is then the bare name, relative to the
    // working directory, not a path at the root.
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path + name;
}

ForwardedMotionState s_Motion;
std::atomic<int32_t> s_CaptureStatus[2] = {kCaptureAuthorized, kCaptureAuthorized};
PendingPlatformRequest* s_PendingRequest = nullptr;
bool s_RequestFinished = false;

void StoreVector(int index, float x, float y, float z)
{
    s_Motion.vectors[index][0] = x;
    s_Motion.vectors[index][1] = y;
    s_Motion.vectors[index][2] = z;
}
} // namespace

bool ReadLaunchStoryboardName(const char* infoPlistPath, std::string& out)
{
    PropertyListValue info;
    if (!ReadPropertyListFile(infoPlistPath, info))
        return false;
    const PropertyListValue* name = info.Find("UILaunchStoryboardName");
    if (name == nullptr || name->type != PropertyListValue::kString)
        return false;
    // Written on success alone, so a failed read leaves the caller's text as it was.
    out = name->text;
    return true;
}

const char* LaunchStoryboardName()
{
    // The static is initialised once, even when first calls race. A failed read is kept as null as
    // well, so a file that appears later is not noticed.
    static const std::string* name = []() -> const std::string*
    {
        std::string text;
        if (!ReadLaunchStoryboardName(BundleFile("Info.plist").c_str(), text))
            return nullptr;
        return new std::string(std::move(text));
    }();
    return name != nullptr ? name->c_str() : nullptr;
}

bool ExtractProvisioningPropertyList(const char* bytes, size_t length, std::string& out)
{
    if (bytes == nullptr)
        return false;
    // The explicit length matters: the container is binary and may hold zero bytes, which would
    // end a C string early.
    const std::string_view text(bytes, length);
    const size_t start = text.find("<plist");
    if (start == std::string_view::npos)
        return false;
    // The search begins at the opening marker, so a closing marker in the bytes before it is
    // passed over.
    const size_t end = text.find("</plist>", start);
    if (end == std::string_view::npos)
        return false;
    out.assign(text.substr(start, end - start));
    out.append("</plist>");
    return true;
}

bool ReadProvisioningProfileFile(const char* path, PropertyListValue& out)
{
    if (path == nullptr)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string plist;
    if (!ExtractProvisioningPropertyList(bytes.data(), bytes.size(), plist))
        return false;
    std::string error;
    SK_REFUSE_UNLESS(ParsePropertyList(plist.data(), plist.size(), out, error), false,
                     "The provisioning profile \"%s\" cannot be read: %s", path, error.c_str());
    return true;
}

bool ReadEmbeddedProvisioningProfile(PropertyListValue& out)
{
    return ReadProvisioningProfileFile(BundleFile("embedded.mobileprovision").c_str(), out);
}

bool ScreenSleepAllowed()
{
    return IsIdleTimerEnabled();
}

void SetScreenSleepAllowed(bool allowed)
{
    SetIdleTimerEnabled(allowed);
}

namespace
{
// The text of a device answer, made once and kept.
template <EngineString (*Query)()> const char* KeptText()
{
    // Each Query makes its own instantiation with its own static, which is how the getters below
    // share this code without sharing a text.
    static const EngineString* text = new EngineString(Query());
    return text->c_str();
}
} // namespace

const char* GetHardwareModel()
{
    return KeptText<&DeviceHardwareModel>();
}

const char* GetVendorIdentifier()
{
    return KeptText<&DeviceVendorIdentifier>();
}

const char* GetDeviceName()
{
    return KeptText<&DeviceName>();
}

const char* GetSystemName()
{
    return KeptText<&DeviceSystemName>();
}

const char* GetSystemVersion()
{
    return KeptText<&DeviceSystemVersion>();
}

const char* GetLaunchStoryboardName()
{
    return LaunchStoryboardName();
}

bool IsGyroscopeAvailable()
{
    return GyroscopeAvailable();
}

int32_t GetClampedTargetFrameRate(int32_t engineTargetFrameRate)
{
    if (engineTargetFrameRate <= 0)
        return 30;
    return engineTargetFrameRate > 60 ? 60 : engineTargetFrameRate;
}

void ForwardAccelerationSample(float x, float y, float z, double timestamp)
{
    AddAccelerationSample(x, y, z, timestamp);
}

void ForwardMotionVector1(float x, float y, float z)
{
    StoreVector(0, x, y, z);
}
void ForwardMotionVector2(float x, float y, float z)
{
    StoreVector(1, x, y, z);
}
void ForwardMotionVector3(float x, float y, float z)
{
    StoreVector(2, x, y, z);
}
void ForwardMotionVector4(float x, float y, float z)
{
    StoreVector(3, x, y, z);
}

void ForwardAttitude(float x, float y, float z, float w)
{
    s_Motion.attitude[0] = x;
    s_Motion.attitude[1] = y;
    s_Motion.attitude[2] = z;
    s_Motion.attitude[3] = w;
}

const ForwardedMotionState& GetForwardedMotionState()
{
    return s_Motion;
}

void ResetForwardedMotionState()
{
    s_Motion = ForwardedMotionState();
}

std::string StringToNSString(const char* text)
{
    if (text == nullptr)
        return std::string();
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass the
    // ASCII test below.
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at != 0)
    {
        const unsigned char lead = *at;
        int extra;
        uint32_t code;
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        // The lead byte's high bits tell how many bytes follow and its low bits start the code.
        // For E2 82 AC, extra is 2 and code goes from 0x2 to 0x82 to 0x20AC.
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
        }
        else
            return std::string();
        for (int i = 1; i <= extra; ++i)
        {
            // The terminating zero fails this test too, so a text cut in the middle of a sequence
            // is refused before anything past its end is read.
            if ((at[i] & 0xC0) != 0x80)
                return std::string();
            code = (code << 6) | (at[i] & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by extra. C0 80 decodes to 0, below 0x80, and is refused as
        // overlong; ED A0 80 decodes to 0xD800, a surrogate.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::string();
        at += extra + 1;
    }
    return std::string(text);
}

int32_t GetCaptureAuthorizationStatus(int32_t mediaKind)
{
    if (mediaKind != 1 && mediaKind != 2)
        return 2;
    const int32_t status = s_CaptureStatus[mediaKind - 1].load(std::memory_order_acquire);
    if (status == kCaptureNotDetermined)
        return 0;
    // The numbering differs from the enum's: stored 3 (authorized) is answered as 1, and stored 1
    // or 2 as 2.
    return status == kCaptureAuthorized ? 1 : 2;
}

void SetSystemCaptureAuthorization(int32_t mediaKind, CaptureAuthorization status)
{
    if (mediaKind == 1 || mediaKind == 2)
        s_CaptureStatus[mediaKind - 1].store(status, std::memory_order_release);
}

void SetPendingPlatformRequest(PendingPlatformRequest* request)
{
    // Setting the same pointer again must not finish it, as that would delete the request about to
    // be stored. A different pointer, null included, finishes the old one and so also sets the
    // finished mark.
    if (s_PendingRequest != nullptr && s_PendingRequest != request)
        FinishPendingPlatformRequest();
    s_PendingRequest = request;
}

void FinishPendingPlatformRequest()
{
    // Set before the null test, so the mark stands even when nothing was pending, and before the
    // callbacks, which already see it.
    s_RequestFinished = true;
    PendingPlatformRequest* request = s_PendingRequest;
    if (request == nullptr)
        return;
    // Cleared first: a callback may set a new request.
    s_PendingRequest = nullptr;
    if (request->onFinished != nullptr)
        request->onFinished(request->userData);
    if (request->onCompleted != nullptr)
        request->onCompleted(request->userData);
    // Deleted after both callbacks, which are read from it; userData itself is not freed here.
    delete request;
}

bool IsPlatformRequestFinished()
{
    return s_RequestFinished;
}

void ClearPlatformRequestFinished()
{
    s_RequestFinished = false;
}
