// VexelEngine.SliderHandler and SystemClock (GUISlider.decl): the mouse handling of a slider and of
// a scrollbar's thumb. A press on the thumb starts a drag; a press on the trough jumps the thumb
// under the mouse (a plain slider) or moves a page towards the mouse, repeated on repaint 250 ms
// after the press and then every 30 ms while the button is held on the same side of the thumb.
#include <algorithm>
#include <cstdint>
#include <optional>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/os/Time.h"
#include "Managed/VexelEngine/GUIShared.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/EventType.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUISlider.usages.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/RectOffset.h"
#include "VexelEngine/SliderHandler.h"
#include "VexelEngine/SliderState.h"
#include "VexelEngine/SystemClock.h"
#include "mscorlib/DateTime.h"

using qorv::codegen::CallMethod;
using vexel::gui::Contains;
using vexel::gui::EdgesOf;

namespace
{
constexpr int32_t kDateTimeKindLocal = 2;
// Held in ticks so that it can be added straight to the ticks of SystemClock's DateTime. It is
// longer than the repeat interval, so a click shorter than this moves one page.
constexpr int64_t kFirstPageStepDelay = 250 * qorv::os::kTicksPerMillisecond;
constexpr int64_t kPageStepInterval = 30 * qorv::os::kTicksPerMillisecond;
// The thumb is grabbed within at least this many points around its centre.
constexpr float kMinThumbSelection = 12.0f;

// While this holds a value, SystemClock's now returns it instead of asking System.DateTime, so the
// page repeat advances only as the value is set again. An empty optional gives the real clock
// back.
std::optional<int64_t> g_FixedLocalTime;

// The calls a handler makes, resolved once per Handle.
struct Calls
{
    const QorvMethod* getCurrent;
    const QorvMethod* typeForControl;
    const QorvMethod* mousePosition;
    const QorvMethod* use;
    const QorvMethod* getHot;
    const QorvMethod* setHot;
    const QorvMethod* fixedWidth;
    const QorvMethod* fixedHeight;
    const QorvMethod* padding;
    const QorvMethod* setChanged;
    const QorvMethod* usePageScrollbars;
    const QorvMethod* repaintWindow;
    const QorvMethod* getNextStep;
    const QorvMethod* setNextStep;
    const QorvMethod* getTroughSide;
    const QorvMethod* setTroughSide;
    const QorvMethod* now;
    const QorvMethod* getStateObject;
    const QorvMethod* draw;
    QorvClass* sliderState;
    QorvClass* content;
};

// Lives for one Handle call and keeps references only, so the handler struct and the Calls must
// outlive it. Whatever has to last from one event to the next is kept elsewhere: the drag in
// SliderState, the hot control, the trough side and the next step time behind GUIUtility and GUI.
class Handler
{
public:
    Handler(VexelEngine_SliderHandler_t& h, const Calls& c) : m_H(h), m_C(c) {}

    float Handle();

private:
    VexelEngine_Event_t* Current() const
    {
        return qorv::codegen::NullCheck(VexelEngine_Event_get_current(m_C.getCurrent));
    }
    Vector2f Mouse() const { return VexelEngine_Event_get_mousePosition(Current(), m_C.mousePosition); }
    void Use() const { VexelEngine_Event_Use(Current(), m_C.use); }
    int32_t Hot() const { return VexelEngine_GUIUtility_get_hotControl(m_C.getHot); }
    void SetHot(int32_t id) const { VexelEngine_GUIUtility_set_hotControl(id, m_C.setHot); }
    int64_t Now() const { return VexelEngine_SystemClock_get_now(m_C.now).ticks; }
    void SetNextStep(int64_t ticks) const
    {
        VexelEngine_GUI_set_nextScrollStepTime(System_DateTime_t{ticks, kDateTimeKindLocal}, m_C.setNextStep);
    }
    const RectOffset& Padding(VexelEngine_GUIStyle_t* style) const
    {
        return EdgesOf(VexelEngine_GUIStyle_get_padding(style, m_C.padding));
    }

    bool IsEmpty() const { return m_H.start == m_H.end; }
    // Paging needs a thumb that stands for a span of values: with size 0 the step in
    // PageMovementValue would be 0, so such a slider jumps instead.
    bool SupportsPageMovements() const
    {
        return m_H.size != 0.0f && VexelEngine_GUI_get_usePageScrollbars_Wrapper(m_C.usePageScrollbars);
    }
    float MousePosition() const
    {
        return m_H.horiz ? Mouse().x - m_H.position.x : Mouse().y - m_H.position.y;
    }
    // Length of the thumb before the part that stands for size is added; ThumbRect adds that. A
    // fixed size of 0 means none is set, and the padding of the thumb style is used.
    float ThumbSize() const
    {
        if (m_H.horiz)
        {
            const float fixed = VexelEngine_GUIStyle_get_fixedWidth_Wrapper(m_H.thumb, m_C.fixedWidth);
            return fixed != 0.0f ? fixed : float(Padding(m_H.thumb).GetHorizontal());
        }
        const float fixed = VexelEngine_GUIStyle_get_fixedHeight_Wrapper(m_H.thumb, m_C.fixedHeight);
        return fixed != 0.0f ? fixed : float(Padding(m_H.thumb).GetVertical());
    }
    // Negative when start > end.
    float PixelsPerValue() const
    {
        // A horizontal slider 220 wide with 10 of padding, a thumb of 10 and a range of 0 to 100
        // gives (220 - 10 - 10) / 100 = 2 points per value, and -2 for 100 to 0. Equal ends would
        // divide by zero, so the event methods test IsEmpty first.
        const RectOffset& pad = Padding(m_H.slider);
        const float room = m_H.horiz ? m_H.position.width - float(pad.GetHorizontal())
                                     : m_H.position.height - float(pad.GetVertical());
        return (room - ThumbSize()) / (m_H.end - m_H.start);
    }
    float MinValue() const { return std::min(m_H.start, m_H.end); }
    float MaxValue() const { return std::max(m_H.start, m_H.end) - m_H.size; }
    // Mathf.Clamp: the lower bound wins over a smaller upper one only when the value is below it.
    float Clamp(float v) const
    {
        // With a range of 0 to 10 and size 20 the bounds are 0 and -10: a value of 5 gives -10,
        // and one of -20 gives 0.
        const float lo = MinValue();
        const float hi = MaxValue();
        return v < lo ? lo : (v > hi ? hi : v);
    }
    float ClampedCurrentValue() const { return Clamp(m_H.currentValue); }
    Rectf ThumbRect() const;
    Rectf ThumbSelectionRect() const
    {
        // A thumb 4 wide at x = 50 becomes 12 wide at x = 46, still centred on 52. Only the press
        // test uses the wider rectangle; drawing uses ThumbRect.
        Rectf r = ThumbRect();
        if (r.width < kMinThumbSelection)
        {
            r.x -= (kMinThumbSelection - r.width) * 0.5f;
            r.width = kMinThumbSelection;
        }
        if (r.height < kMinThumbSelection)
        {
            r.y -= (kMinThumbSelection - r.height) * 0.5f;
            r.height = kMinThumbSelection;
        }
        return r;
    }
    float ThumbMaxPosition() const
    {
        const Rectf r = ThumbRect();
        return m_H.horiz ? r.x + r.width - m_H.position.x : r.y + r.height - m_H.position.y;
    }
    // Looks only at the near edge of the thumb, which is enough to tell the two sides apart when
    // the mouse is beyond either end. The result is 1 or -1, never the 0 that stands for no page
    // movement.
    int32_t CurrentScrollTroughSide() const
    {
        const Rectf r = ThumbRect();
        return (m_H.horiz ? Mouse().x > r.x : Mouse().y > r.y) ? 1 : -1;
    }
    VexelEngine_SliderState_t* State() const
    {
        QorvObject* state = VexelEngine_GUIUtility_GetStateObject(
            reinterpret_cast<System_Type_t*>(VexelEngineGenerics::TypeOf(m_C.sliderState)), m_H.id,
            m_C.getStateObject);
        return qorv::codegen::CastClass<VexelEngine_SliderState_t>(state, m_C.sliderState);
    }
    void StartDraggingWithValue(float value) const
    {
        VexelEngine_SliderState_t* state = qorv::codegen::NullCheck(State());
        state->dragStartPos = MousePosition();
        state->dragStartValue = value;
        state->isDragging = true;
    }
    // Puts the middle of the thumb under the mouse. At 2 points per value, start 0, size 0 and a
    // thumb 10 long, a press at 105 gives (105 - 5) / 2 = 50.
    float ValueForCurrentMousePosition() const
    {
        const Rectf r = ThumbRect();
        const float half = (m_H.horiz ? r.width : r.height) * 0.5f;
        return (MousePosition() - half) / PixelsPerValue() + m_H.start - m_H.size * 0.5f;
    }
    // A step is nine tenths of size, so a little of the old page stays in view: size 20 moves 30
    // to 48 past the thumb or to 12 before it. When start is above end the sign turns, as values
    // then fall along the axis.
    float PageMovementValue() const
    {
        const float d = m_H.size * (m_H.start > m_H.end ? -1.0f : 1.0f) * 0.9f;
        return MousePosition() > ThumbMaxPosition() ? Clamp(m_H.currentValue + d)
                                                    : Clamp(m_H.currentValue - d);
    }

    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();

    VexelEngine_SliderHandler_t& m_H;
    const Calls& m_C;
};

Rectf Handler::ThumbRect() const
{
    const float p = PixelsPerValue();
    const float c = ClampedCurrentValue();
    const RectOffset& pad = Padding(m_H.slider);
    const Rectf& pos = m_H.position;
    const float thumb = ThumbSize();
    if (m_H.horiz)
    {
        if (m_H.start < m_H.end)
            return Rectf(pos.x + p * (c - m_H.start) + float(pad.m_Left), pos.y + float(pad.m_Top),
                         thumb + p * m_H.size, pos.height - float(pad.GetVertical()));
        // With start above end p is negative, so the near edge belongs to the larger value c +
        // size, and subtracting p * size lengthens the thumb. For 100 to 0, p = -2, size 20 and c
        // = 30, the edge lies -2 * (50 - 100) = 100 points in and the length is thumb + 40.
        return Rectf(float(pad.m_Left) + pos.x + p * (c + m_H.size - m_H.start), pos.y, thumb - p * m_H.size,
                     pos.height);
    }
    if (m_H.end > m_H.start)
        return Rectf(pos.x + float(pad.m_Left), float(pad.m_Top) + pos.y + p * (c - m_H.start),
                     pos.width - float(pad.GetHorizontal()), p * m_H.size + thumb);
    return Rectf(pos.x + float(pad.m_Left), pos.y + p * (c + m_H.size - m_H.start) + float(pad.m_Top),
                 pos.width - float(pad.GetHorizontal()), thumb - p * m_H.size);
}

float Handler::OnMouseDown()
{
    if (!Contains(m_H.position, Mouse()) || IsEmpty())
        return m_H.currentValue;
    // 0 means no page movement. It is cleared before the branches so that a side left by an
    // earlier press can't make OnRepaint release the hot control in the middle of a drag.
    VexelEngine_GUI_set_scrollTroughSide(0, m_C.setTroughSide);
    SetHot(m_H.id);
    Use();
    if (Contains(ThumbSelectionRect(), Mouse()))
    {
        // The drag starts from the clamped value, but the value itself is returned as it came and
        // changed is not set: grabbing the thumb alone moves nothing.
        StartDraggingWithValue(ClampedCurrentValue());
        return m_H.currentValue;
    }
    VexelEngine_GUI_set_changed_Wrapper(true, m_C.setChanged);
    if (SupportsPageMovements())
    {
        // Drag events can arrive while the button is down; with isDragging off OnMouseDrag ignores
        // them, so only the timed steps move the thumb.
        qorv::codegen::NullCheck(State())->isDragging = false;
        SetNextStep(Now() + kFirstPageStepDelay);
        VexelEngine_GUI_set_scrollTroughSide(CurrentScrollTroughSide(), m_C.setTroughSide);
        return PageMovementValue();
    }
    const float v = ValueForCurrentMousePosition();
    // The drag keeps the unclamped value. If a press near the edge gives -2, 0 is returned, and
    // the mouse must travel back by 2 values before the thumb leaves the end.
    StartDraggingWithValue(v);
    return Clamp(v);
}

float Handler::OnMouseDrag()
{
    // An empty range has no points per value; a drag begun before the range emptied moves nothing.
    if (Hot() != m_H.id || IsEmpty())
        return m_H.currentValue;
    VexelEngine_SliderState_t* state = qorv::codegen::NullCheck(State());
    if (!state->isDragging)
        return m_H.currentValue;
    VexelEngine_GUI_set_changed_Wrapper(true, m_C.setChanged);
    Use();
    // Counted from the press and not from the last event, so rounding and clamping don't add up:
    // 50 at the press and 30 points at 2 per value give 65.
    return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / PixelsPerValue());
}

float Handler::OnMouseUp()
{
    if (Hot() == m_H.id)
    {
        Use();
        SetHot(0);
    }
    return m_H.currentValue;
}

float Handler::OnRepaint()
{
    VexelEngine_GUIContent_t* none = VexelEngine_GUIContent_Statics(m_C.content)->none;
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(m_H.slider, m_H.position, none,
                                                                            m_H.id, m_C.draw);
    if (!IsEmpty())
        VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(m_H.thumb, ThumbRect(), none,
                                                                                m_H.id, m_C.draw);
    if (Hot() != m_H.id || !Contains(m_H.position, Mouse()) || IsEmpty())
        return m_H.currentValue;
    if (Contains(ThumbRect(), Mouse()))
    {
        // A page movement has reached the thumb and stops.
        if (VexelEngine_GUI_get_scrollTroughSide(m_C.getTroughSide) != 0)
            SetHot(0);
        return m_H.currentValue;
    }
    // Steps are taken on repaint only, so each pass asks for the next one; otherwise a button held
    // still could stop repeating.
    VexelEngine_GUI_InternalRepaintEditorWindow_Wrapper(m_C.repaintWindow);
    // A drag has side 0, which never equals 1 or -1, so it leaves here too. If the mouse crosses
    // to the other side, paging pauses until it comes back.
    if (Now() < VexelEngine_GUI_get_nextScrollStepTime(m_C.getNextStep).ticks ||
        CurrentScrollTroughSide() != VexelEngine_GUI_get_scrollTroughSide(m_C.getTroughSide))
        return m_H.currentValue;
    // Set from the present time and not from the old deadline, so a late repaint gives one step
    // and no burst.
    SetNextStep(Now() + kPageStepInterval);
    if (SupportsPageMovements())
    {
        qorv::codegen::NullCheck(State())->isDragging = false;
        VexelEngine_GUI_set_changed_Wrapper(true, m_C.setChanged);
        return PageMovementValue();
    }
    return ClampedCurrentValue();
}

float Handler::Handle()
{
    if (m_H.slider == nullptr || m_H.thumb == nullptr)
        return m_H.currentValue;
    switch (VexelEngine_Event_GetTypeForControl_Wrapper(Current(), m_H.id, m_C.typeForControl))
    {
    case VexelEngine_EventType_MouseDown:
        return OnMouseDown();
    case VexelEngine_EventType_MouseUp:
        return OnMouseUp();
    case VexelEngine_EventType_MouseDrag:
        return OnMouseDrag();
    case VexelEngine_EventType_Repaint:
        return OnRepaint();
    default:
        return m_H.currentValue;
    }
}
} // namespace

namespace vexel::gui
{
void SetFixedLocalTime(std::optional<int64_t> ticks)
{
    g_FixedLocalTime = ticks;
}
} // namespace vexel::gui

extern "C" void VexelEngine_SliderHandler_ctor(VexelEngine_SliderHandler_t* self, Rectf position,
                                               float currentValue, float size, float start, float end,
                                               VexelEngine_GUIStyle_t* slider, VexelEngine_GUIStyle_t* thumb,
                                               bool horiz, int32_t id, const QorvMethod*)
{
    self->position = position;
    self->currentValue = currentValue;
    self->size = size;
    self->start = start;
    self->end = end;
    self->slider = slider;
    self->thumb = thumb;
    self->horiz = horiz;
    self->id = id;
}

extern "C" float VexelEngine_SliderHandler_Handle(VexelEngine_SliderHandler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SliderHandler_Handle);
    // Filled by position, so the order must match the members of Calls. The method entries share
    // one pointer type, and two swapped ones would still compile.
    const Calls calls{
        QORV_METHOD("VexelEngine.Event::get_current"),
        QORV_METHOD("VexelEngine.Event::GetTypeForControl"),
        QORV_METHOD("VexelEngine.Event::get_mousePosition"),
        QORV_METHOD("VexelEngine.Event::Use"),
        QORV_METHOD("VexelEngine.GUIUtility::get_hotControl"),
        QORV_METHOD("VexelEngine.GUIUtility::set_hotControl"),
        QORV_METHOD("VexelEngine.GUIStyle::get_fixedWidth"),
        QORV_METHOD("VexelEngine.GUIStyle::get_fixedHeight"),
        QORV_METHOD("VexelEngine.GUIStyle::get_padding"),
        QORV_METHOD("VexelEngine.GUI::set_changed"),
        QORV_METHOD("VexelEngine.GUI::get_usePageScrollbars"),
        QORV_METHOD("VexelEngine.GUI::InternalRepaintEditorWindow"),
        QORV_METHOD("VexelEngine.GUI::get_nextScrollStepTime"),
        QORV_METHOD("VexelEngine.GUI::set_nextScrollStepTime"),
        QORV_METHOD("VexelEngine.GUI::get_scrollTroughSide"),
        QORV_METHOD("VexelEngine.GUI::set_scrollTroughSide"),
        QORV_METHOD("VexelEngine.SystemClock::get_now"),
        QORV_METHOD("VexelEngine.GUIUtility::GetStateObject"),
        QORV_METHOD("VexelEngine.GUIStyle::Draw(VexelEngine.Rect,VexelEngine.GUIContent,System.Int32)"),
        QORV_CLASS("VexelEngine.SliderState"),
        QORV_CLASS("VexelEngine.GUIContent")};
    return Handler(*self, calls).Handle();
}

// --- SystemClock ---------------------------------------------------------------------------------

extern "C" void VexelEngine_SystemClock_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SystemClock_cctor);
    auto* statics = static_cast<VexelEngine_SystemClock_StaticFields*>(method->declaringClass->staticFields);
    statics->s_Epoch = System_DateTime_t{qorv::os::kCalendarTicksAtUnixEpoch, 1};
}

extern "C" System_DateTime_t VexelEngine_SystemClock_get_now(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SystemClock_get_now);
    if (g_FixedLocalTime)
        return System_DateTime_t{*g_FixedLocalTime, kDateTimeKindLocal};
    return CallMethod<System_DateTime_t>(QORV_METHOD("System.DateTime::get_Now"));
}
