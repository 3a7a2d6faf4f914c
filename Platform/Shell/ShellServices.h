#pragma once
// The small services between the engine and the shell that have no bigger home: the application
// folder's launch storyboard name and embedded provisioning profile, the screen-sleep setting, the
// input forwards from the shell's sensors to the engine's input state, the pending platform
// request, the capture permission stand-in and a few one-line helpers.
//
// Application folder. The bundle's files ("Info.plist", "embedded.mobileprovision") lie in the
// folder of the running executable (GetMainBundlePath); the path-taking forms read any folder.
//
// Thread rules: LaunchStoryboardName, ReadEmbeddedProvisioningProfile and the helpers on any
// thread; the forwards on the thread that delivers the samples; the pending request and the motion
// state on the main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Shell/PropertyList.h"

// --- Application folder ---

// The "UILaunchStoryboardName" text of the application folder's "Info.plist", read on the first
// call and kept; null when the file or the key is absent or the value is no string.
const char* LaunchStoryboardName();
// The same read from the given Info.plist file at every call; false when there is no such string.
bool ReadLaunchStoryboardName(const char* infoPlistPath, std::string& out);

// The property list of the application folder's "embedded.mobileprovision"; false when there is
// none or it does not parse.
bool ReadEmbeddedProvisioningProfile(PropertyListValue& out);
// The same for a given file. The profile is a signed container whose property list is plain text
// inside it: the text from "<plist" up to the first "</plist>" after it, with "</plist>", is parsed
// (bytes outside it are ignored; the signature is not checked). False when the file cannot be read,
// lacks either marker (nothing logged) or the text does not parse (logged).
bool ReadProvisioningProfileFile(const char* path, PropertyListValue& out);
// The property-list text of a profile's bytes as above; false when a marker is missing.
bool ExtractProvisioningPropertyList(const char* bytes, size_t length, std::string& out);

// --- Screen sleep (the idle timer) ---

bool ScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);

// --- Engine queries ---

// The device facts the engine asks the shell for, as the device layer answers them: texts are
// kept by the shell for the process (the first answer of each). The processor count is the
// engine's GetProcessorCount (Runtime/Player/SystemInfo.h).
const char* GetHardwareModel();
const char* GetVendorIdentifier();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
// LaunchStoryboardName.
const char* GetLaunchStoryboardName();
bool IsGyroscopeAvailable();

// The engine's target frame rate as the display link runs it: 30 when it is 0 or less, 60 when it
// is above 60.
int32_t GetClampedTargetFrameRate(int32_t engineTargetFrameRate);

// --- Input forwards ---

// One accelerometer sample to the sample queue (AddAccelerationSample).
void ForwardAccelerationSample(float x, float y, float z, double timestamp);

// The engine's motion state as the per-frame motion read leaves it: the gyroscope rotation rate
// (vector 1), the device-motion rotation rate (2), user acceleration (3) and gravity (4), and the
// attitude quaternion (x, y, z, w).
struct ForwardedMotionState
{
    float vectors[4][3] = {};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
void ForwardMotionVector1(float x, float y, float z);
void ForwardMotionVector2(float x, float y, float z);
void ForwardMotionVector3(float x, float y, float z);
void ForwardMotionVector4(float x, float y, float z);
void ForwardAttitude(float x, float y, float z, float w);
const ForwardedMotionState& GetForwardedMotionState();
// Back to zero vectors and the attitude (0, 0, 0, 1) (tests).
void ResetForwardedMotionState();

// --- Helpers ---

// The text as the platform's string: the same bytes when they are valid UTF-8 (no overlong forms,
// surrogates or code points above U+10FFFF), else the empty string; empty for null.
std::string StringToNSString(const char* text);
// The in-place lower-casing of ASCII letters is ToLowerASCIIInPlace (Runtime/Utilities/StringCompare.h).

// The capture permission of a media kind (1 video, 2 audio): 0 not determined, 1 authorized,
// 2 restricted or denied, and 2 for any other kind without asking. The system's answers are those
// of the stand-in below, whose every kind starts authorized.
enum CaptureAuthorization : int32_t
{
    kCaptureNotDetermined = 0,
    kCaptureRestricted = 1,
    kCaptureDenied = 2,
    kCaptureAuthorized = 3,
};
int32_t GetCaptureAuthorizationStatus(int32_t mediaKind);
// The stand-in's answer for kind 1 or 2 (other kinds are ignored).
void SetSystemCaptureAuthorization(int32_t mediaKind, CaptureAuthorization status);

// --- The pending platform request ---

// A request object whose two completion callbacks run, with its user data, when the engine's
// platform-event step finishes it.
struct PendingPlatformRequest
{
    void (*onFinished)(void* userData) = nullptr;
    void (*onCompleted)(void* userData) = nullptr;
    void* userData = nullptr;
};
// Takes ownership of a request made with new; a request already pending is finished first.
void SetPendingPlatformRequest(PendingPlatformRequest* request);
// Marks the request finished; a pending request runs its two callbacks, is deleted and cleared.
void FinishPendingPlatformRequest();
bool IsPlatformRequestFinished();
// Clears the finished mark (a new request starts).
void ClearPlatformRequestFinished();
