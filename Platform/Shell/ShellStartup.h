#pragma once
// The pure rules of the shell's start-up: the system version flags, the choice of the rendering
// API, and the display link's frame interval for a target frame rate. (The orientation that the
// player setting "defaultScreenOrientation" requests is applied by the engine's own start,
// SetupScreenOrientation in Runtime/Player/ScreenManager.h.)
//
// Thread rules: none (plain values and functions).
#include <cstdint>
#include <functional>
#include <vector>

// Rendering API values: 0 none, 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
constexpr int32_t kShellAPINone = 0;
constexpr int32_t kShellAPIOpenGLES2 = 2;
constexpr int32_t kShellAPIOpenGLES3 = 3;
constexpr int32_t kShellAPIMetal = 4;

// Twelve flags computed once from the system version text: the first four (versions older than
// the supported minimum) are always set; each of the other eight says the version is at least
// "7.0", "8.0", "8.1", "8.2", "8.3", "9.0", "9.1", "10.0", compared part by part as numbers.
struct SystemVersionFlags
{
    static constexpr int kOlderCount = 4;
    static constexpr int kComparedCount = 8;
    static const char* const kComparedVersions[kComparedCount];
    bool older[kOlderCount] = {};
    bool atLeast[kComparedCount] = {};

    bool IsAtLeast(const char* version) const;
};

// Compares two version texts the way numeric search compares them: runs of digits as numbers,
// everything else character by character. Negative, 0 or positive.
int CompareVersionsNumerically(const char* a, const char* b);
SystemVersionFlags ComputeSystemVersionFlags(const char* systemVersion);

// The candidates from the build settings' graphics API list: no more than its first 3 entries,
// engine value 16 -> 4 (Metal), 11 -> 3, 8 -> 2, others skipped; an empty result is the single
// candidate 2.
std::vector<int32_t> RenderingAPICandidates(const std::vector<int32_t>& buildSettingsAPIs);
// Tries the candidates in order; the first that `tryAPI` accepts is the answer, 0 when none does.
int32_t SelectRenderingAPI(const std::vector<int32_t>& buildSettingsAPIs,
                           const std::function<bool(int32_t api)>& tryAPI);

// The display link's frame interval for a target frame rate: the integer part of 60 / fps (single
// precision), at least 1; 1 for fps below 1.
int32_t FrameIntervalForFramerate(int32_t fps);
// Whether each frame also pumps the run loop: interval 1 on a device with more than one processor.
bool ShouldPumpRunLoop(int32_t frameInterval, int32_t processorCount);
// The frame rate the display link is created with: the target frame rate with 0 or less as 30
// and more than 60 as 60.
int32_t InitialDisplayLinkFramerate(int32_t targetFrameRate);
