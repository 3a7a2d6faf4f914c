// Skarrow.PerformanceTest and Skarrow.PerformanceFrameTracker (PerformanceTest.decl): the automated
// frame-rate test's sampling and reports. DownloadText holds the main thread while it waits; it
// runs no script code.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Debug/PerformanceTestClock.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Layers.h"
#include "Skarrow/PerformanceFrameTracker.h"
#include "Skarrow/PerformanceMeasureRun.h"
#include "Skarrow/PerformanceSequence.h"
#include "Skarrow/PerformanceTest.h"
#include "Skarrow/PerformanceTestButton.h"
#include "Skarrow/PerformanceTest.usages.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "VexelEngine/WWW.h"

using qorv::codegen::NullCheck;

namespace
{
// The build's report address; tests and tools set another before a report.
constexpr const char* kDefaultReportAddress = "https://perf.skarrow.example/report";
constexpr const char* kAppValue = "skarrow";
constexpr const char* kTimeoutMessage = "PerformanceTest: the report did not answer in time";
// SendReports compares the test label with this same spelling to choose the label of the
// frame-time report, and the constructor writes it too, so the three places must change together.
constexpr const char* kAutoRateLabel = "auto_rate";
constexpr const char* kSixtyLabel = "sixty_fps";
// Stands for a test that has not reported; the constructor sets the same text and Restore puts it
// back after a sequence.
constexpr const char* kInitialResult = "not run";
constexpr const char* kRunScreenName = "GameScreen";
constexpr const char* kReturnScreenName = "MainMenu";
constexpr const char* kSummaryTitle = "Frame rate test";
constexpr const char* kSummaryOpening = "Automatic rate: ";
constexpr const char* kSummaryMiddle = "\n60 fps: ";
constexpr const char* kSummaryButton = "OK";
// The endpoint check accepts exactly this text, whereas a sent report is acknowledged with a
// different one, "OK".
constexpr const char* kCheckAnswer = "READY";
// Time between the end of sampling and the return to the menu; popups queued by the reports can
// stay up that long before they are closed.
constexpr float kAfterRunSeconds = 10.0f;
constexpr float kReturnSeconds = 0.2f;

// Counting microseconds and dividing keeps fractions: 1500 microseconds become 1.5. The steady
// clock does not jump when the system time is changed, so differences of two readings can be used
// as waiting times.
double SteadyMilliseconds()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0;
}

// DownloadText calls through this pointer without a check, so it must never be null; SetStopwatch
// keeps that rule.
SkarrowPerformanceTest::Milliseconds g_Stopwatch = &SteadyMilliseconds;

// Converts UTF-16 to UTF-8, with null giving an empty string, so callers can compare and join
// managed strings without a null test.
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const std::u16string_view view = qorv::codegen::StringView(text);
    for (size_t i = 0; i < view.size(); ++i)
    {
        uint32_t c = view[i];
        // Two surrogates form one code point, and the increment inside the expression consumes the
        // second. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which the last branch writes
        // as F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < view.size() && view[i + 1] >= 0xDC00 && view[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (view[++i] - 0xDC00);
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
        {
            // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Every byte but the unreserved characters as %XX.
std::string PercentEncoded(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would index the digit table out of range.
    // Encoding works on UTF-8 bytes, so U+00E9 becomes %C3%A9, and "; " becomes %3B%20.
    for (unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
            out.push_back(char(c));
        else
        {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string FormatSeconds(double value)
{
    // Three decimals, so 0.0167 is written as 0.017. The buffer bounds the output, and snprintf
    // cuts off whatever would not fit.
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// The pieces of the samples text between ";" that convert to numbers; empty pieces are skipped.
std::vector<float> SampleValues(const std::string& samples)
{
    std::vector<float> values;
    size_t start = 0;
    // The bound includes the size itself so that the text behind the last separator is seen too.
    // For "60;59" the pieces start at 0 and 3, and the next start, 6, lies past the size of 5 and
    // ends the loop.
    while (start <= samples.size())
    {
        size_t end = samples.find(';', start);
        if (end == std::string::npos)
            end = samples.size();
        const std::string piece = samples.substr(start, end - start);
        if (!piece.empty())
        {
            char* rest = nullptr;
            const float value = std::strtof(piece.c_str(), &rest);
            // The whole piece has to convert: "59a" stops before its end and is dropped, as are
            // infinities and not-a-number values, which would spoil the minimum, average and
            // maximum.
            if (rest != piece.c_str() && *rest == '\0' && std::isfinite(value))
                values.push_back(value);
        }
        start = end + 1;
    }
    return values;
}

void ShowReportPopup(QorvString* text)
{
    // Without a living screen controller the popup is skipped silently; the report's outcome is
    // still recorded by the caller.
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (SkarrowTools::Alive(controller))
        Skarrow_ScreenController_EnqueuePopupOfKind7(controller, reinterpret_cast<QorvObject*>(text), nullptr);
}
} // namespace

void SkarrowPerformanceTest::SetStopwatch(Milliseconds clock)
{
    // Passing null brings the steady clock back, so a caller that installed its own clock can undo
    // it.
    g_Stopwatch = clock != nullptr ? clock : &SteadyMilliseconds;
}

extern "C" void Skarrow_PerformanceTest_ctor(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // SwitchTestMode overwrites this interval with the seconds it is given.
    self->checkpointInterval = 60.0;
    self->fpsSamples = qorv::codegen::NewString("");
    self->frameTimeSamples = qorv::codegen::NewString("");
    self->testLabel = qorv::codegen::NewString("auto_rate");
    // The setter maps 0 to this same default of 600 seconds, so both places have to agree.
    self->testDuration = 600;
    self->currentFrameRate = 60;
    self->autoRateResult = qorv::codegen::NewString("not run");
    self->sixtyResult = qorv::codegen::NewString("not run");
    self->runAutoRateTest = true;
    self->runSixtyTest = true;
}

extern "C" Skarrow_PerformanceTest_t* Skarrow_PerformanceTest_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_get_Instance);
    auto* statics = Skarrow_PerformanceTest_Statics(QORV_CLASS("Skarrow.PerformanceTest"));
    // The object is made on first use and stored only after its constructor has filled the
    // defaults, which must be called by hand after the allocation.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_PerformanceTest_t>(QORV_CLASS("Skarrow.PerformanceTest"));
        Skarrow_PerformanceTest_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" void Skarrow_PerformanceTest_Discard(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_Discard);
    // Only the shared reference is dropped. A tracker or sequence under way keeps its own owner
    // pointer and goes on with the old object, while the next get_Instance makes one with default
    // settings.
    Skarrow_PerformanceTest_Statics(QORV_CLASS("Skarrow.PerformanceTest"))->instance = nullptr;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_ReportAddress(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_get_ReportAddress);
    auto* statics = Skarrow_PerformanceTest_Statics(QORV_CLASS("Skarrow.PerformanceTest"));
    // Null means that no address was set yet, and the default is then stored for later calls.
    if (statics->reportAddress == nullptr)
        statics->reportAddress = qorv::codegen::NewString(kDefaultReportAddress);
    return statics->reportAddress;
}

extern "C" void Skarrow_PerformanceTest_set_ReportAddress(QorvString* value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_set_ReportAddress);
    // Null is turned into a string object, because a stored null would make the getter fall back
    // to the default address.
    Skarrow_PerformanceTest_Statics(QORV_CLASS("Skarrow.PerformanceTest"))->reportAddress =
        value != nullptr ? value : qorv::codegen::NewString("");
}

extern "C" int32_t Skarrow_PerformanceTest_get_TestDuration(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->testDuration;
}

extern "C" void Skarrow_PerformanceTest_set_TestDuration(Skarrow_PerformanceTest_t* self, int32_t value,
                                                         const QorvMethod*)
{
    // Zero asks for the default of 600 seconds; other values are taken as they are.
    NullCheck(self)->testDuration = value == 0 ? 600 : value;
}

extern "C" int32_t Skarrow_PerformanceTest_get_CurrentFrameRate(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentFrameRate;
}

extern "C" bool Skarrow_PerformanceTest_get_FrameRateExplicit(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    // True once SetTargetFrameRate was given a rate other than 0 or -1. SwitchTestMode then leaves
    // that rate alone instead of choosing an automatic one.
    return NullCheck(self)->frameRateExplicit;
}

extern "C" bool Skarrow_PerformanceTest_get_TestMode(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->testMode;
}

extern "C" void Skarrow_PerformanceTest_set_TestMode(Skarrow_PerformanceTest_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->testMode = value;
}

extern "C" bool Skarrow_PerformanceTest_get_Recording(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->recording;
}

extern "C" void Skarrow_PerformanceTest_set_Recording(Skarrow_PerformanceTest_t* self, bool value, const QorvMethod*)
{
    // Decides whether FinishSamples sends reports; it does not start or stop the counting of
    // frames, which depends on the sampling flag.
    NullCheck(self)->recording = value;
}

extern "C" bool Skarrow_PerformanceTest_get_Sampling(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->sampling;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_TestLabel(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->testLabel;
}

extern "C" void Skarrow_PerformanceTest_set_TestLabel(Skarrow_PerformanceTest_t* self, QorvString* value,
                                                      const QorvMethod*)
{
    NullCheck(self)->testLabel = value;
}

extern "C" bool Skarrow_PerformanceTest_get_SendFrameTimeReport(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->sendFrameTimeReport;
}

extern "C" void Skarrow_PerformanceTest_set_SendFrameTimeReport(Skarrow_PerformanceTest_t* self, bool value,
                                                                const QorvMethod*)
{
    NullCheck(self)->sendFrameTimeReport = value;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_AutoRateResult(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->autoRateResult;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_SixtyResult(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->sixtyResult;
}

extern "C" int32_t Skarrow_PerformanceTest_get_LastFps(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->lastFps;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_FpsSamples(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->fpsSamples;
}

extern "C" QorvString* Skarrow_PerformanceTest_get_FrameTimeSamples(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->frameTimeSamples;
}

extern "C" void Skarrow_PerformanceTest_SetResult(Skarrow_PerformanceTest_t* self, QorvString* text, const QorvMethod*)
{
    if (NullCheck(self)->currentFrameRate == 60)
        self->sixtyResult = text;
    else
        self->autoRateResult = text;
}

extern "C" int32_t Skarrow_PerformanceTest_AutomaticRate(int32_t performanceLevel, int32_t platform, const QorvMethod*)
{
    // Level 0 gives 20 on every platform, level 2 gives 30 on platform 8 and 40 elsewhere, and
    // level 1 or an unlisted level gives 60.
    if (performanceLevel == 0)
        return 20;
    if (performanceLevel == 2)
        return platform == 8 ? 30 : 40;
    return 60;
}

extern "C" void Skarrow_PerformanceTest_SetTargetFrameRate(Skarrow_PerformanceTest_t* self, int32_t rate,
                                                           const QorvMethod*)
{
    NullCheck(self);
    // Two values are special: -1 picks the rate from the device, and 0 means the default of 60.
    // Neither counts as explicit, so a later switch into test mode may replace it; a rate such as
    // 30 is explicit and stays.
    if (rate == -1)
    {
        self->frameRateExplicit = false;
        Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
        // Without device information level 1 is assumed, which leads to 60. A device of level 2 on
        // platform 8 leads to 30.
        rate = Skarrow_PerformanceTest_AutomaticRate(device != nullptr ? device->performanceLevel : 1,
                                                     VexelEngine_Application_get_platform_Wrapper(nullptr), nullptr);
    }
    else if (rate == 0)
    {
        self->frameRateExplicit = false;
        rate = 60;
    }
    else
        self->frameRateExplicit = true;
    // The field and the engine's setting are written together, so that they agree after this call.
    self->currentFrameRate = rate;
    VexelEngine_Application_set_targetFrameRate_Wrapper(rate, nullptr);
}

extern "C" void Skarrow_PerformanceTest_ResetSamples(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    // Starts a fresh measurement. The longest-frame field is not cleared here: a leftover can only
    // reach the first window, which is not recorded, and the end of that window clears it.
    NullCheck(self)->fpsSamples = qorv::codegen::NewString("");
    self->frameTimeSamples = qorv::codegen::NewString("");
    self->frameCount = 0;
    self->lastFps = 0;
    self->windowTime = 0.0;
    self->totalTime = 0.0;
    self->checkpointTime = 0.0;
    self->sampling = true;
    // The first window is counted but not written to the samples, which keeps the frames right
    // after the start out of them.
    self->skipFirstWindow = true;
}

extern "C" void Skarrow_PerformanceTest_Checkpoint(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    // A checkpoint does no more than restart its own timer; the samples and the total time are
    // kept.
    NullCheck(self)->checkpointTime = 0.0;
}

extern "C" void Skarrow_PerformanceTest_PauseSampling(Skarrow_PerformanceTest_t* self, bool paused, const QorvMethod*)
{
    // Frames that pass during a pause are not counted at all, while the sums gathered so far stay
    // and go on growing afterwards.
    NullCheck(self)->sampling = !paused;
}

extern "C" void Skarrow_PerformanceTest_TrackFrame(Skarrow_PerformanceTest_t* self, double frameTime,
                                                   const QorvMethod*)
{
    // Collects frames into windows of just over one second and writes one rate and one longest
    // frame time per window. It is fed by the tracker, once per step.
    if (!NullCheck(self)->sampling)
        return;
    self->frameCount += 1;
    self->windowTime += frameTime;
    self->totalTime += frameTime;
    self->checkpointTime += frameTime;
    if (float(frameTime) > self->windowLongest)
        self->windowLongest = float(frameTime);
    // The window has to exceed one second. Frames of 0.03 seconds reach 0.99 after 33 and 1.02
    // after 34, so the window closes on the 34th.
    if (!(self->windowTime > 1.0))
        return;
    // The fraction is cut off: 34 frames in 1.02 seconds are 33.3, stored as 33. This has to come
    // before the count and the window time are cleared.
    self->lastFps = int32_t(double(self->frameCount) / self->windowTime);
    self->frameCount = 0;
    self->windowTime = 0.0;
    if (!self->skipFirstWindow)
    {
        // Each sample ends with a separator, so the window above adds "33;" here and "0.030;" to
        // the frame times. TrimSamples takes the last separator away before sending.
        const std::string fps = Utf8(self->fpsSamples) + std::to_string(self->lastFps) + ";";
        const std::string times = Utf8(self->frameTimeSamples) + FormatSeconds(self->windowLongest) + ";";
        self->fpsSamples = qorv::codegen::NewString(fps.c_str());
        self->frameTimeSamples = qorv::codegen::NewString(times.c_str());
    }
    else
        self->skipFirstWindow = false;
    // Cleared for a skipped window as well, otherwise a long frame at the start would show up in
    // the first recorded one.
    self->windowLongest = 0.0f;
    if (self->checkpointInterval < self->checkpointTime)
        Skarrow_PerformanceTest_Checkpoint(self, nullptr);
}

extern "C" QorvObject* Skarrow_PerformanceTest_TrackFrames(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_TrackFrames);
    // The tracker is only built here; SwitchTestMode stores it and hands it to the coroutine host,
    // and it counts no frames until it is stepped.
    auto* tracker = qorv::codegen::New<Skarrow_PerformanceFrameTracker_t>(QORV_CLASS("Skarrow.PerformanceFrameTracker"));
    Skarrow_PerformanceFrameTracker_ctor(tracker, self, nullptr);
    return reinterpret_cast<QorvObject*>(tracker);
}

extern "C" QorvString* Skarrow_PerformanceTest_TrimSamples(QorvString* samples, const QorvMethod*)
{
    std::string text = Utf8(samples);
    // All separators at the end go, so "33;34;" becomes "33;34", and a text of separators alone
    // becomes empty.
    while (!text.empty() && text.back() == ';')
        text.pop_back();
    return qorv::codegen::NewString(text.c_str());
}

extern "C" void Skarrow_PerformanceTest_FinishSamples(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    // Sampling ends before the reports go out, because sending holds the main thread and the long
    // frame that results must not be counted.
    NullCheck(self)->sampling = false;
    Skarrow_PerformanceTest_Checkpoint(self, nullptr);
    if (self->recording)
        Skarrow_PerformanceTest_SendReports(self, Skarrow_PerformanceTest_TrimSamples(self->fpsSamples, nullptr),
                                            Skarrow_PerformanceTest_TrimSamples(self->frameTimeSamples, nullptr),
                                            nullptr);
    // Cleared only after the reports, which depend on it; a second call then sends nothing until
    // recording is switched on again.
    self->recording = false;
    // The stopped tracker stays in its field, so SwitchTestMode can pass the same one to Stop
    // again before it replaces or clears it.
    if (self->frameTracker != nullptr)
        Skarrow_CoroutineHost_Stop(self->frameTracker, nullptr);
}

extern "C" void Skarrow_PerformanceTest_SendReports(Skarrow_PerformanceTest_t* self, QorvString* fpsText,
                                                    QorvString* frameTimeText, const QorvMethod*)
{
    // SendReport uses up this permission on its first failure, so it is granted afresh before each
    // of the two reports.
    NullCheck(self)->retryReport = true;
    Skarrow_PerformanceTest_SendReport(self, fpsText, nullptr);
    if (!self->sendFrameTimeReport)
        return;
    // The label must be read before it is overwritten. "auto_rate" leads to
    // "auto_rate_frame_times", and any other label to "sixty_fps_frame_times"; the new label stays
    // in the object until a later run or Restore sets it again.
    const bool afterAutoRate = Utf8(self->testLabel) == "auto_rate";
    self->testLabel = qorv::codegen::NewString(afterAutoRate ? "auto_rate_frame_times" : "sixty_fps_frame_times");
    self->retryReport = true;
    Skarrow_PerformanceTest_SendReport(self, frameTimeText, nullptr);
}

extern "C" QorvString* Skarrow_PerformanceTest_BuildReportAddress(Skarrow_PerformanceTest_t* self,
                                                                  QorvString* samples, const QorvMethod*)
{
    NullCheck(self);
    const std::string text = Utf8(samples);
    const std::vector<float> values = SampleValues(text);
    // Null tells SendReport that no piece of the text was a number, so there is nothing to report
    // and the division by the count below is never reached with zero.
    if (values.empty())
        return nullptr;
    // Minimum and maximum start from the first sample; starting from zero would pin the minimum at
    // 0 for positive samples.
    float low = values[0], high = values[0], sum = 0.0f;
    for (float v : values)
    {
        low = v < low ? v : low;
        high = v > high ? v : high;
        sum += v;
    }
    // The rate is read back from the engine, so the report carries the setting in force there.
    const std::string rate = std::to_string(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr));
    const std::string device = Utf8(VexelEngine_SystemInfo_get_deviceModel_Wrapper(nullptr)) + "; " +
                               Utf8(VexelEngine_SystemInfo_get_operatingSystem_Wrapper(nullptr));
    // The pairs appear in the address in this order. The seconds cover every sampled frame,
    // including those of the unrecorded first window, so they can exceed the number of samples.
    const std::pair<const char*, std::string> pairs[] = {
        {"app", kAppValue},
        {"game", Utf8(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportName, nullptr))},
        {"label", Utf8(self->testLabel)},
        {"rate", rate},
        {"device", device},
        {"seconds", FormatSeconds(self->totalTime)},
        {"samples", text},
        {"min", FormatSeconds(low)},
        {"avg", FormatSeconds(sum / float(values.size()))},
        {"max", FormatSeconds(high)},
    };
    std::string address = Utf8(Skarrow_PerformanceTest_get_ReportAddress(nullptr));
    // An address that already has a query is continued with "&"; otherwise "?" opens one. From the
    // second pair on the separator is always "&".
    char separator = address.find('?') == std::string::npos ? '?' : '&';
    for (const auto& pair : pairs)
    {
        address.push_back(separator);
        address += pair.first;
        address.push_back('=');
        // Only the values are encoded, as the keys are plain letters. The samples "60;59" travel
        // as "60%3B59".
        address += PercentEncoded(pair.second);
        separator = '&';
    }
    return qorv::codegen::NewString(address.c_str());
}

extern "C" bool Skarrow_PerformanceTest_SendReport(Skarrow_PerformanceTest_t* self, QorvString* samples,
                                                   const QorvMethod*)
{
    NullCheck(self);
    // Runs at most twice: a first failure with the retry permitted withdraws the permission and
    // tries again, a second one ends in false. Each failed attempt queues its own popup.
    for (;;)
    {
        // Short measurements are left out without a popup or a result. A trimmed text of n
        // two-digit rates has 3n - 1 characters, so 20 samples give 59 and are refused, while 21
        // give 62 and pass. Frame times such as 0.030 need 11 samples.
        if (samples == nullptr || qorv::codegen::StringView(samples).size() < 61)
            return false;
        QorvString* address = Skarrow_PerformanceTest_BuildReportAddress(self, samples, nullptr);
        if (address == nullptr)
            return false;
        // An empty report address means that no request is made; the missing answer then takes the
        // failure path below like a time-out would.
        QorvString* answer = Utf8(Skarrow_PerformanceTest_get_ReportAddress(nullptr)).empty()
                                 ? nullptr
                                 : Skarrow_PerformanceTest_DownloadText(address, 5.0f, nullptr);
        // The answer has to match exactly; extra characters such as a line break count as a
        // failure.
        if (answer != nullptr && Utf8(answer) == "OK")
        {
            ShowReportPopup(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportSent, nullptr));
            Skarrow_PerformanceTest_SetResult(self, qorv::codegen::NewString("sent"), nullptr);
            return true;
        }
        ShowReportPopup(Skarrow_Strings_Get(Skarrow_TextId_PerformanceReportFailed, nullptr));
        Skarrow_PerformanceTest_SetResult(self, qorv::codegen::NewString("failed"), nullptr);
        // Without the permission one attempt is all. With it, two time-outs of five seconds can
        // hold the main thread for about ten seconds.
        if (!self->retryReport)
            return false;
        self->retryReport = false;
    }
}

extern "C" QorvString* Skarrow_PerformanceTest_DownloadText(QorvString* url, float timeoutSeconds, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_DownloadText);
    auto* download = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
    VexelEngine_WWW_ctor_String(download, url, nullptr);
    // The wait is measured with the replaceable stopwatch, in milliseconds, so a limit of 5.0
    // seconds is compared as 5000.
    const double start = g_Stopwatch();
    bool done = VexelEngine_WWW_get_isDone_Wrapper(download, nullptr);
    while (!done)
    {
        if (double(timeoutSeconds) * 1000.0 < g_Stopwatch() - start)
        {
            VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kTimeoutMessage)),
                                         nullptr);
            // Leaves done false, so neither the error nor the text is read from the unfinished
            // download and the result stays null.
            break;
        }
        // The short sleep gives up the processor between two polls instead of spinning until the
        // download is done.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done = VexelEngine_WWW_get_isDone_Wrapper(download, nullptr);
    }
    QorvString* text = nullptr;
    if (done)
    {
        QorvString* error = VexelEngine_WWW_get_error_Wrapper(download, nullptr);
        // Text is taken only when no error is given. The caller sees null for an error as well as
        // for a time-out and treats both the same.
        if (error == nullptr || qorv::codegen::StringView(error).empty())
            text = VexelEngine_WWW_get_text(download, nullptr);
        char message[96];
        std::snprintf(message, sizeof(message), "PerformanceTest: the report answered after %.0f ms: ",
                      g_Stopwatch() - start);
        // The answer is joined outside the fixed buffer, because its length is not bounded; a
        // failed download logs the line with nothing after the time.
        const std::string line = std::string(message) + Utf8(text);
        VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
    }
    // Reached after success, error and time-out alike, and placed after the last read from the
    // download.
    VexelEngine_WWW_Dispose(download, nullptr);
    return text;
}

// --- PerformanceFrameTracker ------------------------------------------------------------------------

extern "C" void Skarrow_PerformanceFrameTracker_ctor(Skarrow_PerformanceFrameTracker_t* self,
                                                     Skarrow_PerformanceTest_t* owner, const QorvMethod*)
{
    // The tracker keeps its own reference to the test, so it goes on feeding that object even when
    // Discard has dropped the shared one.
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_PerformanceFrameTracker_get_Current(Skarrow_PerformanceFrameTracker_t*,
                                                                   const QorvMethod*)
{
    return nullptr;
}

// Never ends: one frame of the tracker per step.
extern "C" bool Skarrow_PerformanceFrameTracker_MoveNext(Skarrow_PerformanceFrameTracker_t* self, const QorvMethod*)
{
    // The unscaled frame time is used so that a changed game speed does not alter the measured
    // rate.
    Skarrow_PerformanceTest_TrackFrame(NullCheck(NullCheck(self)->owner),
                                       double(VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr)), nullptr);
    // The tracker has to be stopped from outside, which FinishSamples and SwitchTestMode do
    // through the coroutine host.
    return true;
}

extern "C" void Skarrow_PerformanceFrameTracker_Reset(Skarrow_PerformanceFrameTracker_t*, const QorvMethod*)
{
    // The routine only runs forwards; a new measurement gets a new tracker from TrackFrames
    // instead.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- Test mode, the measured runs and the sequence --------------------------------------------------

namespace
{
void ClosePopups()
{
    // The bound keeps the loop finite even if closing one popup opens the next. The controller is
    // fetched again on each pass, since closing a popup may change it.
    for (int guard = 0; guard < 64; ++guard)
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (!SkarrowTools::Alive(controller) || !Skarrow_ScreenController_get_HasPopups(controller, nullptr))
            return;
        Skarrow_ScreenController_CloseCurrentPopup(controller, nullptr);
    }
}

// The layers of the fourth and the second name (the character's and the obstacles'); -1 when the
// project lacks one.
void IgnoreCharacterObstacleCollision(Skarrow_Layers_t* layers, bool ignore)
{
    // Both layers must exist, because a negative number is no layer index. When one is missing,
    // the call changes nothing, both when the run starts and when Restore undoes it.
    if (layers != nullptr && layers->Slot4 >= 0 && layers->Slot2 >= 0)
        VexelEngine_Physics_IgnoreLayerCollision_Wrapper(layers->Slot4, layers->Slot2, ignore, nullptr);
}
} // namespace

extern "C" bool Skarrow_PerformanceTest_get_RunAutoRateTest(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->runAutoRateTest;
}

extern "C" void Skarrow_PerformanceTest_set_RunAutoRateTest(Skarrow_PerformanceTest_t* self, bool value,
                                                            const QorvMethod*)
{
    NullCheck(self)->runAutoRateTest = value;
}

extern "C" bool Skarrow_PerformanceTest_get_RunSixtyTest(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->runSixtyTest;
}

extern "C" void Skarrow_PerformanceTest_set_RunSixtyTest(Skarrow_PerformanceTest_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->runSixtyTest = value;
}

extern "C" int32_t Skarrow_PerformanceTest_get_SavedSleepTimeout(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->savedSleepTimeout;
}

extern "C" void Skarrow_PerformanceTest_SwitchTestMode(Skarrow_PerformanceTest_t* self, bool on,
                                                       int32_t checkpointSeconds, const QorvMethod*)
{
    // Switching on saves the sleep time-out, starts the tracker and settles the frame rate;
    // switching off undoes this. Counting begins only when ResetSamples sets the sampling flag.
    NullCheck(self);
    if (on)
    {
        // A second switch-on keeps the time-out saved by the first and the tracker it started.
        if (!self->testMode)
            self->savedSleepTimeout = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
        VexelEngine_Screen_set_sleepTimeout_Wrapper(-1, nullptr);
        self->testMode = true;
        self->checkpointInterval = double(checkpointSeconds);
        // The former tracker is stopped before a new one takes its field. Two running trackers
        // would feed every frame twice and double the measured rate.
        if (self->frameTracker != nullptr)
            Skarrow_CoroutineHost_Stop(self->frameTracker, nullptr);
        self->frameTracker = Skarrow_PerformanceTest_TrackFrames(self, nullptr);
        Skarrow_CoroutineHost_Start(self->frameTracker, nullptr);
        // An explicitly set rate, such as the 60 of the second test, survives here; otherwise the
        // automatic rate is worked out and applied.
        if (!self->frameRateExplicit)
            Skarrow_PerformanceTest_SetTargetFrameRate(self, -1, nullptr);
        return;
    }
    // The time-out is written back only if test mode was on, because otherwise no value was saved
    // to go back to.
    if (self->testMode)
        VexelEngine_Screen_set_sleepTimeout_Wrapper(self->savedSleepTimeout, nullptr);
    self->testMode = false;
    if (self->frameTracker != nullptr)
        Skarrow_CoroutineHost_Stop(self->frameTracker, nullptr);
    self->frameTracker = nullptr;
    // This changes the engine's rate alone and leaves currentFrameRate as it was; Restore brings
    // the two together with its later call.
    VexelEngine_Application_set_targetFrameRate_Wrapper(60, nullptr);
}

extern "C" void Skarrow_PerformanceTest_Restore(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Puts back the flag that the measured run saved in its first step, so a run must have started
    // before this is called.
    IgnoreCharacterObstacleCollision(Skarrow_Layers_get_Instance(nullptr), self->savedCollisionFlag);
    self->testLabel = qorv::codegen::NewString(kAutoRateLabel);
    // Both results are wiped here, so the summary has to be shown before Restore is called.
    self->autoRateResult = qorv::codegen::NewString(kInitialResult);
    self->sixtyResult = qorv::codegen::NewString(kInitialResult);
    Skarrow_PerformanceTest_SwitchTestMode(self, false, 60, nullptr);
    self->recording = false;
    // Rate 0 sets 60 in both the field and the engine and clears the explicit mark that the second
    // test left behind.
    Skarrow_PerformanceTest_SetTargetFrameRate(self, 0, nullptr);
    self->sendFrameTimeReport = false;
}

extern "C" void Skarrow_PerformanceTest_StartSequence(Skarrow_PerformanceTest_t* self, bool single, bool frameTimeReport,
                                                      const QorvMethod*)
{
    // The sequence is built and handed to the coroutine host; the call returns without waiting for
    // the test.
    Skarrow_CoroutineHost_Start(Skarrow_PerformanceTest_RunSequence(self, single, frameTimeReport, nullptr), nullptr);
}

extern "C" QorvObject* Skarrow_PerformanceTest_RunSequence(Skarrow_PerformanceTest_t* self, bool single,
                                                           bool frameTimeReport, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_RunSequence);
    // Only the routine object and its settings are made here. The measuring happens in its
    // MoveNext, step by step.
    auto* routine = qorv::codegen::New<Skarrow_PerformanceSequence_t>(QORV_CLASS("Skarrow.PerformanceSequence"));
    routine->owner = NullCheck(self);
    routine->single = single;
    routine->frameTimeReport = frameTimeReport;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_PerformanceTest_MeasureRun(Skarrow_PerformanceTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceTest_MeasureRun);
    auto* routine = qorv::codegen::New<Skarrow_PerformanceMeasureRun_t>(QORV_CLASS("Skarrow.PerformanceMeasureRun"));
    // The sequence does not hand this routine to the host but steps it itself through StepRun.
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_PerformanceTest_ShowSummary(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The first piece is made a std::string so that the rest is joined as text. With "sent" and
    // "not run" the message reads "Automatic rate: sent", then on a new line "60 fps: not run".
    const std::string message =
        std::string(kSummaryOpening) + Utf8(self->autoRateResult) + kSummaryMiddle + Utf8(self->sixtyResult);
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
        qorv::codegen::NewString(kSummaryTitle), qorv::codegen::NewString(message.c_str()),
        qorv::codegen::NewString(kSummaryButton), nullptr, nullptr);
}

extern "C" bool Skarrow_PerformanceTest_CheckReportEndpoint(Skarrow_PerformanceTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    std::string address = Utf8(Skarrow_PerformanceTest_get_ReportAddress(nullptr));
    // Without an address there is nothing to ask, and the check fails at once.
    if (address.empty())
        return false;
    address += address.find('?') == std::string::npos ? "?" : "&";
    address += std::string("app=") + PercentEncoded(kAppValue) + "&label=" + PercentEncoded(Utf8(self->testLabel)) +
               "&check=1";
    // Holds the main thread for up to about five seconds. It neither changes the test results nor
    // shows a popup, unlike a real report.
    QorvString* answer = Skarrow_PerformanceTest_DownloadText(qorv::codegen::NewString(address.c_str()), 5.0f, nullptr);
    return answer != nullptr && Utf8(answer) == kCheckAnswer;
}

// --- PerformanceSequence ----------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_PerformanceSequence_get_Current(Skarrow_PerformanceSequence_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Steps the running measured run; true while it has a step left, with its Current passed on.
static bool StepRun(Skarrow_PerformanceSequence_t* self)
{
    // A test that was switched off leaves no run, and false then lets the sequence go straight on
    // to its next step.
    if (self->run == nullptr)
        return false;
    auto* run = reinterpret_cast<Skarrow_PerformanceMeasureRun_t*>(self->run);
    if (Skarrow_PerformanceMeasureRun_MoveNext(run, nullptr))
    {
        // The run's wait object becomes the sequence's own, so whoever drives the sequence waits
        // as the inner run asks.
        self->current = run->current;
        return true;
    }
    // The finished run is forgotten, so it is not stepped again and the next test can put its own
    // in the field.
    self->run = nullptr;
    self->current = nullptr;
    return false;
}

extern "C" bool Skarrow_PerformanceSequence_MoveNext(Skarrow_PerformanceSequence_t* self, const QorvMethod*)
{
    Skarrow_PerformanceTest_t* owner = NullCheck(NullCheck(self)->owner);
    // A break leaves only the switch, so the loop enters the next step within the same call; only
    // a return hands control back. A single run goes through steps 0, 1, 4 and 5, the full
    // sequence through 0, 2, 3, 4 and 5.
    for (;;)
    {
        switch (self->step)
        {
        case 0:
            if (self->single)
            {
                // The single run keeps the label in force and sets no rate itself. It shows no
                // summary either.
                owner->sendFrameTimeReport = self->frameTimeReport;
                self->run = Skarrow_PerformanceTest_MeasureRun(owner, nullptr);
                self->step = 1;
                break;
            }
            // The step advances whether or not the automatic test is wanted; if it is not, step 2
            // finds no run and moves on.
            self->step = 2;
            if (owner->runAutoRateTest)
            {
                owner->sendFrameTimeReport = self->frameTimeReport;
                // The rate is set before the run exists, and because -1 does not count as
                // explicit, SwitchTestMode works out the same automatic rate again.
                Skarrow_PerformanceTest_SetTargetFrameRate(owner, -1, nullptr);
                owner->recording = true;
                owner->testLabel = qorv::codegen::NewString(kAutoRateLabel);
                self->run = Skarrow_PerformanceTest_MeasureRun(owner, nullptr);
            }
            break;
        case 1:
            if (StepRun(self))
                return true;
            // The step is moved on before Restore, and one more null step is handed out before the
            // sequence reports its end.
            self->step = 4;
            Skarrow_PerformanceTest_Restore(owner, nullptr);
            self->current = nullptr;
            return true;
        case 2:
            if (StepRun(self))
                return true;
            self->step = 3;
            if (owner->runSixtyTest)
            {
                owner->sendFrameTimeReport = self->frameTimeReport;
                // Marks 60 as explicit, which stops SwitchTestMode from replacing it with the
                // automatic rate when the run starts.
                Skarrow_PerformanceTest_SetTargetFrameRate(owner, 60, nullptr);
                owner->recording = true;
                // The label has to be written again, since a frame-time report of the first test
                // has changed it.
                owner->testLabel = qorv::codegen::NewString(kSixtyLabel);
                self->run = Skarrow_PerformanceTest_MeasureRun(owner, nullptr);
            }
            break;
        case 3:
            if (StepRun(self))
                return true;
            // Restore sets both results back to "not run", so the summary must read them first.
            Skarrow_PerformanceTest_ShowSummary(owner, nullptr);
            self->step = 4;
            Skarrow_PerformanceTest_Restore(owner, nullptr);
            self->current = nullptr;
            return true;
        default:
            // Steps 4 and 5 both end here, and every further call returns false again.
            self->step = 5;
            self->current = nullptr;
            return false;
        }
    }
}

extern "C" void Skarrow_PerformanceSequence_Reset(Skarrow_PerformanceSequence_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- PerformanceMeasureRun --------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_PerformanceMeasureRun_get_Current(Skarrow_PerformanceMeasureRun_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_PerformanceMeasureRun_MoveNext(Skarrow_PerformanceMeasureRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceMeasureRun_MoveNext);
    Skarrow_PerformanceTest_t* owner = NullCheck(NullCheck(self)->owner);
    switch (self->step)
    {
    case 0:
    {
        // The value comes from the debug setting, not from the physics state, so the second run of
        // a sequence saves the same value although the first run left the collision ignored.
        owner->savedCollisionFlag =
            Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->ignoreLayerPairCollision;
        IgnoreCharacterObstacleCollision(Skarrow_Layers_get_Instance(nullptr), true);
        // In a sequence the second run gets here with test mode still on, so the sleep time-out
        // from before the first run is kept. The test's duration serves as the checkpoint
        // interval.
        Skarrow_PerformanceTest_SwitchTestMode(owner, true, owner->testDuration, nullptr);
        owner->recording = true;
        // Sampling starts here, once the tracker is running, so the frames in which the run and
        // its screen start fall into the window that is not recorded.
        Skarrow_PerformanceTest_ResetSamples(owner, nullptr);
        // Starting the run and showing its screen run script code: the test is a plain object the
        // scripts cannot destroy, the screens are looked up again each time.
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (SkarrowTools::Alive(session))
            Skarrow_GameSession_StartRun(session, nullptr);
        Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(kRunScreenName), nullptr);
        // Popups are closed after the screen is shown, so those opened by starting the run or by
        // the screen are covered too.
        ClosePopups();
        // The run is paused for the test's duration in real time, 600 seconds by default, while
        // the tracker goes on sampling.
        self->current = reinterpret_cast<QorvObject*>(
            Skarrow_CoroutineHost_Start(Skarrow_CoroutineHost_WaitRealtime(float(owner->testDuration), nullptr), nullptr));
        self->step = 1;
        return true;
    }
    case 1:
    {
        // The statistics are reset before the reports go out, so the run made for the measurement
        // does not stay in them.
        if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
            Skarrow_GameStats_ResetRun(stats, nullptr);
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (SkarrowTools::Alive(session))
            Skarrow_GameSession_ChangeRide(session, nullptr, 4, nullptr);
        // Ends the sampling and sends the reports, which may hold the main thread. Test mode
        // itself stays on until the sequence calls Restore.
        Skarrow_PerformanceTest_FinishSamples(owner, nullptr);
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(wait, kAfterRunSeconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        self->step = 2;
        return true;
    }
    case 2:
    {
        // Clears the popups that the run and its reports have left before the menu is shown.
        ClosePopups();
        Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(kReturnScreenName), nullptr);
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(wait, kReturnSeconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        self->step = 3;
        return true;
    }
    case 3:
    {
        // The controller is fetched anew after the wait, because showing the menu may have changed
        // it. A single popup is closed here, not the whole queue.
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (SkarrowTools::Alive(controller))
            Skarrow_ScreenController_CloseCurrentPopup(controller, nullptr);
        self->current = nullptr;
        self->step = 4;
        // The end is reported in the same call that closes the popup, and StepRun then drops this
        // run.
        return false;
    }
    default:
        self->current = nullptr;
        return false;
    }
}

extern "C" void Skarrow_PerformanceMeasureRun_Reset(Skarrow_PerformanceMeasureRun_t*, const QorvMethod*)
{
    // A run cannot be rewound; the sequence asks MeasureRun for a new one for each test.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- PerformanceTestButton -------------------------------------------------------------------------

extern "C" void Skarrow_PerformanceTestButton_ctor(Skarrow_PerformanceTestButton_t*, const QorvMethod*) {}

extern "C" void Skarrow_PerformanceTestButton_OnClick(Skarrow_PerformanceTestButton_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_PerformanceTest_t* test = Skarrow_PerformanceTest_get_Instance(nullptr);
    if (test == nullptr)
        return;
    // Any of the three flags means that a measurement is under way. A second sequence would reset
    // the samples and replace the tracker of the first, so the click is only logged.
    if (Skarrow_PerformanceTest_get_TestMode(test, nullptr) || Skarrow_PerformanceTest_get_Recording(test, nullptr) ||
        Skarrow_PerformanceTest_get_Sampling(test, nullptr))
    {
        VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                         "PerformanceTestButton: the frame-rate test runs already")),
                                     nullptr);
        return;
    }
    // Runs the full sequence, that is whichever of the two tests are enabled, and sends the rates
    // without the frame times.
    Skarrow_PerformanceTest_StartSequence(test, false, false, nullptr);
}
