// Skarrow.FrameRateOverlay and Skarrow.FrameRateMonitor (FrameRateOverlay.decl): the frame-rate
// window. Its GUI calls run no script code of other behaviours.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/FrameRateMonitor.h"
#include "Skarrow/FrameRateOverlay.h"
#include "Skarrow/FrameRateOverlay.usages.h"
#include "Skarrow/TimeScaleUtil.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIStyleState.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"

using qorv::codegen::NullCheck;

namespace
{
// The three lines: the interval's average (lowest, highest), the slowest frame's rate (lowest,
// highest), the average since the last reset.
constexpr const char* kAverageFormat = "FPS %.1f (%.1f - %.1f)";
// Both three-value formats are filled by FormatRates, so they must keep exactly three
// floating-point fields in the order value, lowest, highest.
constexpr const char* kWorstFrameFormat = "Slowest %.1f (%.1f - %.1f)";
constexpr const char* kTotalFormat = "Average %.1f";
// TextAnchor.MiddleCenter.
constexpr int32_t kMiddleCentre = 4;

QorvString* FormatRates(const char* format, float a, float low, float high)
{
    // A minimum that no value has lowered shows 0, as the value it stands beside does.
    if (low == FLT_MAX)
        low = 0.0f;
    char text[96];
    std::snprintf(text, sizeof(text), format, double(a), double(low), double(high));
    return qorv::codegen::NewString(text);
}

// The lowest values start at FLT_MAX and the highest at 0, so the first rate measured replaces
// both. The running interval's sum and count are cleared too, which makes the next average cover
// just the frames after the reset.
void ClearStatistics(Skarrow_FrameRateOverlay_t* self)
{
    self->minWorstFrameRate = FLT_MAX;
    self->maxWorstFrameRate = 0.0f;
    self->minAverageRate = FLT_MAX;
    self->maxAverageRate = 0.0f;
    self->accumulatedRate = 0.0f;
    self->frameCount = 0;
    self->totalRate = 0.0f;
    self->totalFrames = 0;
}
} // namespace

// Sets the window's defaults. Start must still run before any figures change on their own, because
// it starts the routine that refreshes the lines.
extern "C" void Skarrow_FrameRateOverlay_ctor(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->windowRect = Rectf(10.0f, 70.0f, 200.0f, 100.0f);
    self->useColours = true;
    self->draggable = true;
    self->interval = 0.5f;
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    self->averageColour = white;
    self->worstFrameColour = white;
    self->totalColour = white;
    self->minWorstFrameRate = FLT_MAX;
    self->minAverageRate = FLT_MAX;
    // DrawWindow may draw before the first pass of UpdateLines, so the three texts begin as empty
    // strings and not as null.
    self->averageText = qorv::codegen::NewString("");
    self->worstFrameText = qorv::codegen::NewString("");
    self->totalText = qorv::codegen::NewString("");
}

// Uses the same bounds as the small frame-rate overlay: 30 is green, 10 is yellow, and values
// between them are red. A rate of 0 is therefore yellow.
extern "C" ColorRGBAf Skarrow_FrameRateOverlay_ColourOf(float rate, const QorvMethod*)
{
    if (rate >= 30.0f)
        return ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    if (rate > 10.0f)
        return ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    return ColorRGBAf(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
}

extern "C" void Skarrow_FrameRateOverlay_Start(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    Skarrow_FrameRateOverlay_StartMonitoring(self, nullptr);
}

// Resets first so that the routine's first pass does not mix in older figures. Each call makes a
// new monitor and stops none that is already running.
extern "C" void Skarrow_FrameRateOverlay_StartMonitoring(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateOverlay_StartMonitoring);
    Skarrow_FrameRateOverlay_ResetStatistics(NullCheck(self), nullptr);
    QorvObject* routine = Skarrow_FrameRateOverlay_Monitor(self, nullptr);
    qorv::codegen::CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), self, routine);
}

extern "C" void Skarrow_FrameRateOverlay_ResetStatistics(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    ClearStatistics(NullCheck(self));
    // Remembering the present rectangle keeps the next DrawWindow from taking an old difference
    // for a move and clearing again.
    self->lastWindowRect = self->windowRect;
}

extern "C" void Skarrow_FrameRateOverlay_Update(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    Skarrow_FrameRateOverlay_CountFrame(self, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

// Feeds two sets of sums: one for the current interval, emptied by UpdateLines, and one that runs
// until the statistics are reset.
extern "C" void Skarrow_FrameRateOverlay_CountFrame(Skarrow_FrameRateOverlay_t* self, float frameTime,
                                                    const QorvMethod*)
{
    NullCheck(self);
    // Zero, negative and NaN frame times are left out of both sums and counts.
    if (!(frameTime > 0.0f))
        return;
    // At time scale 1 a frame time of 0.02 counts as 50; at scale 0.5 a frame time of 0.01 also
    // counts as 50.
    const float rate = Skarrow_TimeScaleUtil_GetTimeScale(nullptr) / frameTime;
    self->accumulatedRate += rate;
    self->totalRate += rate;
    self->frameCount += 1;
    self->totalFrames += 1;
    if (frameTime > self->maxFrameTime)
        self->maxFrameTime = frameTime;
}

// Turns the collected frames into the three texts and colours, then empties the interval's
// figures. With frame times of 0.01 and 0.04 at time scale 1, the rates are 100 and 25: the
// average line starts with 62.5 and the slowest with 25.0.
extern "C" void Skarrow_FrameRateOverlay_UpdateLines(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Without a counted frame the average is 0 (not the 0 / 0 of the sums) and the lowest and
    // highest keep what they hold.
    float a = 0.0f;
    if (self->frameCount > 0)
    {
        a = self->accumulatedRate / float(self->frameCount);
        if (a < self->minAverageRate)
            self->minAverageRate = a;
        if (a > self->maxAverageRate)
            self->maxAverageRate = a;
    }
    self->averageColour = Skarrow_FrameRateOverlay_ColourOf(a, nullptr);
    // The longest frame gives the lowest rate. Zero means that no frame was counted since the last
    // pass; the lowest, the highest and the colour of this line then stay as they were.
    const float w = self->maxFrameTime > 0.0f ? 1.0f / self->maxFrameTime : 0.0f;
    if (w > 0.0f)
    {
        if (w < self->minWorstFrameRate)
            self->minWorstFrameRate = w;
        if (w > self->maxWorstFrameRate)
            self->maxWorstFrameRate = w;
        self->worstFrameColour = Skarrow_FrameRateOverlay_ColourOf(w, nullptr);
    }
    // The mean over all frames since the reset, weighted by frame and not by interval, so an
    // interval with more frames counts for more.
    const float t = self->totalFrames > 0 ? self->totalRate / float(self->totalFrames) : 0.0f;
    self->totalColour = Skarrow_FrameRateOverlay_ColourOf(t, nullptr);
    // Formatting follows the updates above, so the new value already lies within the range printed
    // beside it.
    self->averageText = FormatRates(kAverageFormat, a, self->minAverageRate, self->maxAverageRate);
    self->worstFrameText = FormatRates(kWorstFrameFormat, w, self->minWorstFrameRate, self->maxWorstFrameRate);
    char total[64];
    std::snprintf(total, sizeof(total), kTotalFormat, double(t));
    self->totalText = qorv::codegen::NewString(total);
    // Cleared last, after the values have been used. The totals and the extremes are left alone
    // because they span several intervals.
    self->maxFrameTime = 0.0f;
    self->accumulatedRate = 0.0f;
    self->frameCount = 0;
}

// Returns a fresh enumerator that has not run yet; the work happens in its MoveNext.
extern "C" QorvObject* Skarrow_FrameRateOverlay_Monitor(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateOverlay_Monitor);
    auto* routine = qorv::codegen::New<Skarrow_FrameRateMonitor_t>(QORV_CLASS("Skarrow.FrameRateMonitor"));
    Skarrow_FrameRateMonitor_ctor(routine, self, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_FrameRateOverlay_OnGUI(Skarrow_FrameRateOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateOverlay_OnGUI);
    NullCheck(self);
    // Built once, on the first GUI call, and kept. It is a separate style made from the skin's
    // label, so the white text and the centring are set on the overlay's own object.
    if (self->labelStyle == nullptr)
    {
        VexelEngine_GUISkin_t* skin = VexelEngine_GUI_get_skin(nullptr);
        auto* style = qorv::codegen::New<VexelEngine_GUIStyle_t>(QORV_CLASS("VexelEngine.GUIStyle"));
        VexelEngine_GUIStyle_ctor_VexelEngine_GUIStyle(style, VexelEngine_GUISkin_get_label(NullCheck(skin), nullptr),
                                                      nullptr);
        VexelEngine_GUIStyleState_set_textColor(VexelEngine_GUIStyle_get_normal(style, nullptr),
                                                ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
        VexelEngine_GUIStyle_set_alignment_Wrapper(style, kMiddleCentre, nullptr);
        self->labelStyle = style;
    }
    // The delegate binds this overlay to DrawWindow and is stored for reuse, so later GUI calls do
    // not allocate another.
    if (self->windowFunction == nullptr)
    {
        auto* function = qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(
            QORV_CLASS("VexelEngine.GUI/WindowFunction"));
        VexelEngine_GUI_WindowFunction_ctor(
            function, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.FrameRateOverlay::DrawWindow")), nullptr);
        self->windowFunction = function;
    }
    // The returned rectangle is stored because it carries the window's new position after a drag;
    // without this the window would be drawn at its old place again.
    self->windowRect = VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_String(
        0, self->windowRect, self->windowFunction, qorv::codegen::NewString(""), nullptr);
}

extern "C" void Skarrow_FrameRateOverlay_DrawWindow(Skarrow_FrameRateOverlay_t* self, int32_t, const QorvMethod*)
{
    NullCheck(self);
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBAf colours[] = {self->averageColour, self->worstFrameColour, self->totalColour};
    QorvString* lines[] = {self->averageText, self->worstFrameText, self->totalText};
    // Taken from the rectangle so that the labels follow a resized window.
    const float width = self->windowRect.width;
    const float height = self->windowRect.height;
    for (int32_t i = 0; i < 3; ++i)
    {
        VexelEngine_GUI_set_color(self->useColours ? colours[i] : white, nullptr);
        // Each label is as large as the window and centred, so the offset moves its middle line.
        // At height 100 the lines lie around y 30, 50 and 70.
        VexelEngine_GUI_Label_VexelEngine_Rect_String_VexelEngine_GUIStyle(
            Rectf(0.0f, -20.0f + 20.0f * float(i), width, height), lines[i], self->labelStyle, nullptr);
    }
    // The GUI colour is shared state, so it is put back to white or the last line's colour would
    // tint whatever is drawn next.
    VexelEngine_GUI_set_color(white, nullptr);
    // The drag area starts at the window's corner and is as large as the screen, so it covers the
    // window whatever its size.
    if (self->draggable)
        VexelEngine_GUI_DragWindow(Rectf(0.0f, 0.0f, float(VexelEngine_Screen_get_width_Wrapper(nullptr)),
                                         float(VexelEngine_Screen_get_height_Wrapper(nullptr))),
                                   nullptr);
    const Rectf& now = self->windowRect;
    const Rectf& last = self->lastWindowRect;
    // Any change of position or size restarts the statistics, so moving the window also serves as
    // a reset.
    if (now.x != last.x || now.y != last.y || now.width != last.width || now.height != last.height)
        ClearStatistics(self);
    self->lastWindowRect = self->windowRect;
}

// --- FrameRateMonitor -------------------------------------------------------------------------------

extern "C" void Skarrow_FrameRateMonitor_ctor(Skarrow_FrameRateMonitor_t* self, Skarrow_FrameRateOverlay_t* owner,
                                              const QorvMethod*)
{
    // The owner is stored unchecked here; a null one is caught at the first MoveNext.
    NullCheck(self)->owner = owner;
}

// Holds the wait made by the latest MoveNext, and that is what the coroutine runner picks up
// between steps.
extern "C" QorvObject* Skarrow_FrameRateMonitor_get_Current(Skarrow_FrameRateMonitor_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Never ends: each step is one pass, then the interval's wait.
extern "C" bool Skarrow_FrameRateMonitor_MoveNext(Skarrow_FrameRateMonitor_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameRateMonitor_MoveNext);
    NullCheck(self);
    Skarrow_FrameRateOverlay_UpdateLines(NullCheck(self->owner), nullptr);
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
    // The interval is read again at each step, so a changed value applies from the next wait on.
    // With the default of 0.5 the lines change about twice a second.
    VexelEngine_WaitForSeconds_ctor(wait, self->owner->interval, nullptr);
    self->current = reinterpret_cast<QorvObject*>(wait);
    return true;
}

// The routine cannot be rewound; a new run needs a new monitor from Monitor.
extern "C" void Skarrow_FrameRateMonitor_Reset(Skarrow_FrameRateMonitor_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
