// VexelEngine.GUI's scroll views, scrollbars and sliders (GUI.decl) and GUIScrollViewRecord
// (GUISlider.decl). A scroll view clips its content to its rectangle, offsets it by the scroll
// position and shows a scrollbar for each direction in which the content is larger than the room
// left; a scrollbar is a slider between two repeating buttons; the mouse wheel over a view scrolls
// it by 20 points per unit of the wheel's delta.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/os/Time.h"
#include "Managed/VexelEngine/GUIShared.h"
#include "Managed/VexelEngine/GUIText.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/EventType.h"
#include "VexelEngine/FocusType.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIClip.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUIScrollView.usages.h"
#include "VexelEngine/GUIScrollViewRecord.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/RectOffset.h"
#include "VexelEngine/SliderHandler.h"
#include "VexelEngine/SystemClock.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Stack.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using vexel::gui::Contains;
using vexel::gui::EdgesOf;
using vexel::gui::RoundHalfEven;

namespace
{
using Style = VexelEngine_GUIStyle_t;

// Applied in EndScrollView to both axes: a wheel delta of 3 moves the position by 60 points before
// it is clamped.
constexpr float kWheelStep = 20.0f;
// The wait between the step on press and the first repeated step. Both times are in DateTime
// ticks, so they can be added directly to the clock's tick count.
constexpr int64_t kFirstRepeatDelay = 250 * qorv::os::kTicksPerMillisecond;
constexpr int64_t kRepeatInterval = 30 * qorv::os::kTicksPerMillisecond;
// Goes into the stored DateTime next to its ticks. The comparison in ScrollerRepeatButton reads
// only the ticks.
constexpr int32_t kDateTimeKindLocal = 2;

// The suffixes of a scrollbar's part styles after the scrollbar style's name; the skin's keys of
// the built-in parts are made the same way ("horizontalscrollbar" + "thumb").
constexpr const char* kThumbSuffix = "thumb";
constexpr const char* kLeftButtonSuffix = "leftbutton";
constexpr const char* kRightButtonSuffix = "rightbutton";
constexpr const char* kUpButtonSuffix = "upbutton";
constexpr const char* kDownButtonSuffix = "downbutton";

// The null check sits here so that callers can use the event without a test of their own.
VexelEngine_Event_t* CurrentEvent()
{
    return NullCheck(VexelEngine_Event_get_current(nullptr));
}

// Reads the type afresh on each call. That matters because a control can use the event, after
// which the same event reports Used; a caller that needs the type from before must keep it in a
// local.
int32_t EventTypeNow()
{
    return VexelEngine_Event_get_type_Wrapper(CurrentEvent(), nullptr);
}

float FixedWidth(Style* s)
{
    return VexelEngine_GUIStyle_get_fixedWidth_Wrapper(NullCheck(s), nullptr);
}

float FixedHeight(Style* s)
{
    return VexelEngine_GUIStyle_get_fixedHeight_Wrapper(NullCheck(s), nullptr);
}

const RectOffset& MarginOf(Style* s)
{
    return EdgesOf(VexelEngine_GUIStyle_get_margin(NullCheck(s), nullptr));
}

// BeginScrollView and EndScrollView both get the stack here, so whichever runs first creates it.
// The field is set only after the constructor has run, so a constructor that throws leaves it null
// and the next call tries again.
System_Collections_Stack_t* ScrollViewStates(QorvClass* guiClass, QorvClass* stackClass,
                                             const QorvMethod* constructor)
{
    VexelEngine_GUI_StaticFields* statics = VexelEngine_GUI_Statics(guiClass);
    if (statics->s_ScrollViewStates == nullptr)
    {
        auto* stack = qorv::codegen::New<System_Collections_Stack_t>(stackClass);
        CallMethod<void>(constructor, stack);
        statics->s_ScrollViewStates = stack;
    }
    return statics->s_ScrollViewStates;
}

// Three passive ids in the order a scroller takes them, so that the ids after a hidden scrollbar
// stay those of the events in which it shows.
void TakeScrollerIDs(const VexelEngine_GUI_StaticFields* statics)
{
    // Scroller asks for one id with the slider hint and then runs two repeat buttons, which gives
    // the one and two calls here. The ids themselves are dropped. If a control is added to
    // Scroller or removed from it, this sequence has to change with it.
    VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(
        statics->s_SliderHint, VexelEngine_FocusType_Passive, nullptr);
    VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(
        statics->s_RepeatButtonHint, VexelEngine_FocusType_Passive, nullptr);
    VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(
        statics->s_RepeatButtonHint, VexelEngine_FocusType_Passive, nullptr);
}

// The style of the current skin named like the scrollbar's style plus the suffix.
Style* PartStyle(Style* scrollbar, const char* suffix)
{
    // A style named "verticalscrollbar" with the suffix "upbutton" is looked up as
    // "verticalscrollbarupbutton". A custom scrollbar style therefore needs part styles in the
    // current skin under its own name. The lookup is repeated on each call, so a change of skin
    // takes effect at once.
    QorvString* name = VexelEngine_GUIStyle_get_name_Wrapper(NullCheck(scrollbar), nullptr);
    const std::string key = vexel::gui::Utf8Of(name) + suffix;
    return VexelEngine_GUISkin_GetStyle(NullCheck(VexelEngine_GUI_get_skin(nullptr)),
                                        qorv::codegen::NewString(key.c_str()), nullptr);
}

// Compares by identity: a different style object that merely looks empty does not count as none.
bool IsNone(Style* style)
{
    return style == VexelEngine_GUIStyle_get_none(nullptr);
}
} // namespace

// Returns the scroll position after the scrollbars have acted on it. The caller has to keep that
// value and pass it in next time, because the record overrides the argument only after a wheel
// step. Each call pushes one record and one clip, which EndScrollView must take off again; nested
// views therefore have to end innermost first.
extern "C" Vector2f VexelEngine_GUI_BeginScrollView(Rectf position, Vector2f scrollPosition, Rectf viewRect,
                                                    bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                    Style* horizontalScrollbar, Style* verticalScrollbar,
                                                    Style* background, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_BeginScrollView);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    QorvClass* guiClass = QORV_CLASS("VexelEngine.GUI");
    const VexelEngine_GUI_StaticFields* statics = VexelEngine_GUI_Statics(guiClass);
    const int32_t id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(
        statics->s_ScrollViewHint, VexelEngine_FocusType_Passive,
        QORV_METHOD("VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType)"));
    QorvClass* recordClass = QORV_CLASS("VexelEngine.GUIScrollViewRecord");
    // The record is found by its type and the control id, so it carries over from one event to the
    // next only while the view receives the same id.
    auto* state = qorv::codegen::CastClass<VexelEngine_GUIScrollViewRecord_t>(
        VexelEngine_GUIUtility_GetStateObject(
            reinterpret_cast<System_Type_t*>(VexelEngineGenerics::TypeOf(recordClass)), id,
            QORV_METHOD("VexelEngine.GUIUtility::GetStateObject")),
        recordClass);
    NullCheck(state);
    // EndScrollView runs too late to change the position its caller already holds, so it leaves
    // the wheel's result in the record. It replaces the argument here, once; clearing the flag
    // lets later arguments count again.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    // This is the position before the scrollbars below change it, and the one from which
    // EndScrollView starts a wheel step.
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    // Starts at the full size of the view and is changed below for each scrollbar that takes up
    // room. Layout and Used events keep the full size.
    state->visibleRect = Rectf(viewRect.x, viewRect.y, position.width, position.height);
    // The stack holds the record itself, not a copy, so what EndScrollView writes to it is there
    // for the next BeginScrollView with this id.
    CallVirtual<void>(ScrollViewStates(guiClass, QORV_CLASS("System.Collections.Stack"),
                                       QORV_METHOD("System.Collections.Stack::.ctor()")),
                      System_Collections_Stack_Push_Slot, &state->object);
    Rectf clip = position;
    const int32_t type = EventTypeNow();
    if (type == VexelEngine_EventType_Layout)
    {
        // Layout runs neither scrollbar, so the ids of both are taken here, six in all. The
        // position passes through a Layout event without being clamped.
        TakeScrollerIDs(statics);
        TakeScrollerIDs(statics);
    }
    else if (type != VexelEngine_EventType_Used)
    {
        bool needsH = alwaysShowHorizontal;
        bool needsV = alwaysShowVertical;
        // Must run at most once per call, since it takes the scrollbar's room off clip.height each
        // time. Setting needsH is what keeps the second call site from running it again.
        const auto showHorizontal = [&]
        {
            state->visibleRect.height = position.height - FixedHeight(horizontalScrollbar) +
                                        float(MarginOf(horizontalScrollbar).m_Top);
            clip.height -= FixedHeight(horizontalScrollbar) + float(MarginOf(horizontalScrollbar).m_Top);
            needsH = true;
        };
        // The horizontal direction is decided first, so the vertical test below already sees the
        // reduced height. With a view 100 high and a scrollbar of 15 plus a margin of 1, content
        // 90 high fits alone but not in the 84 left beside a horizontal scrollbar.
        if (needsH || viewRect.width > clip.width)
            showHorizontal();
        if (needsV || viewRect.height > clip.height)
        {
            state->visibleRect.width =
                position.width - FixedWidth(verticalScrollbar) + float(MarginOf(verticalScrollbar).m_Left);
            clip.width -= FixedWidth(verticalScrollbar) + float(MarginOf(verticalScrollbar).m_Left);
            needsV = true;
            // The vertical scrollbar may have made the content too wide.
            if (!needsH && viewRect.width > clip.width)
                showHorizontal();
        }
        // Drawn before the scrollbars, so they lie on top, and before the clip is pushed, so it
        // covers the whole view and does not scroll. The flags passed tell the style whether the
        // mouse is over the view and whether both scrollbars show.
        if (type == VexelEngine_EventType_Repaint && !IsNone(background))
        {
            const Vector2f mouse = VexelEngine_Event_get_mousePosition(
                CurrentEvent(), QORV_METHOD("VexelEngine.Event::get_mousePosition"));
            VexelEngine_GUIStyle_Draw_VexelEngine_Rect_Boolean_Boolean_Boolean_Boolean(
                background, position, Contains(position, mouse), false, needsH && needsV, false,
                QORV_METHOD("VexelEngine.GUIStyle::Draw(VexelEngine.Rect,System.Boolean,System.Boolean,"
                            "System.Boolean,System.Boolean)"));
        }
        // Both directions must be settled before this point, because the scrollbar is only as wide
        // as the final clip and so ends before the vertical one. The size passed is limited to the
        // content's width, which keeps Scroller's upper bound from falling below 0: a clip of 184
        // over content of 400 gives a range of 0 to 216.
        if (needsH && !IsNone(horizontalScrollbar))
            scrollPosition.x = VexelEngine_GUI_HorizontalScrollbar(
                Rectf(position.x, position.y + position.height - FixedHeight(horizontalScrollbar), clip.width,
                      FixedHeight(horizontalScrollbar)),
                scrollPosition.x, std::min(clip.width, viewRect.width), 0.0f, viewRect.width,
                horizontalScrollbar, QORV_METHOD("VexelEngine.GUI::HorizontalScrollbar"));
        else
        {
            TakeScrollerIDs(statics);
            // With a real style, no scrollbar means that the content fits, so the position returns
            // to 0. With the none style the content can still be larger and be scrolled without a
            // scrollbar, so the position is kept within range: content of 300 in a view of 200
            // allows 0 to 100. The max keeps the upper bound at 0 or more, as std::clamp needs
            // bounds in order.
            scrollPosition.x =
                !IsNone(horizontalScrollbar)
                    ? 0.0f
                    : std::clamp(scrollPosition.x, 0.0f, std::max(viewRect.width - position.width, 0.0f));
        }
        // The left edge is the clip's right edge plus the margin, which puts the scrollbar flush
        // with the view's right edge. In a view 200 wide with a scrollbar of 15 and a margin of 1,
        // the clip ends at 184 and the scrollbar covers 185 to 200.
        if (needsV && !IsNone(verticalScrollbar))
            scrollPosition.y = VexelEngine_GUI_VerticalScrollbar(
                Rectf(clip.x + clip.width + float(MarginOf(verticalScrollbar).m_Left), clip.y,
                      FixedWidth(verticalScrollbar), clip.height),
                scrollPosition.y, std::min(clip.height, viewRect.height), 0.0f, viewRect.height,
                verticalScrollbar, QORV_METHOD("VexelEngine.GUI::VerticalScrollbar"));
        else
        {
            TakeScrollerIDs(statics);
            scrollPosition.y =
                !IsNone(verticalScrollbar)
                    ? 0.0f
                    : std::clamp(scrollPosition.y, 0.0f, std::max(viewRect.height - position.height, 0.0f));
        }
    }
    // Pushed for every event type, Layout and Used included, because EndScrollView pops without
    // asking. The offset moves the content against the scroll position and brings the origin of
    // viewRect to the clip's corner. Only the offset is rounded, to whole points: a position of
    // 30.4 with viewRect.x at 10 gives -40, while the caller still gets 30.4 back.
    VexelEngine_GUIClip_Push(clip,
                             Vector2f(RoundHalfEven(-scrollPosition.x - viewRect.x),
                                      RoundHalfEven(-scrollPosition.y - viewRect.y)),
                             Vector2f(0.0f, 0.0f), false, QORV_METHOD("VexelEngine.GUIClip::Push"));
    return scrollPosition;
}

// Closes the innermost open view. The clip and the record are popped in every case;
// handleScrollWheel only decides whether the wheel is looked at. A call without an open view
// throws at the Peek, before the clip stack is touched.
extern "C" void VexelEngine_GUI_EndScrollView(bool handleScrollWheel, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_EndScrollView);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    System_Collections_Stack_t* states =
        ScrollViewStates(QORV_CLASS("VexelEngine.GUI"), QORV_CLASS("System.Collections.Stack"),
                         QORV_METHOD("System.Collections.Stack::.ctor()"));
    auto* state = qorv::codegen::CastClass<VexelEngine_GUIScrollViewRecord_t>(
        CallVirtual<QorvObject*>(states, System_Collections_Stack_Peek_Slot),
        QORV_CLASS("VexelEngine.GUIScrollViewRecord"));
    // Comes before the mouse test below. The record's position was stored before the clip was
    // pushed, so the mouse has to be compared with it under the same outer clip.
    CallMethod<void>(QORV_METHOD("VexelEngine.GUIClip::Pop"));
    CallVirtual<QorvObject*>(states, System_Collections_Stack_Pop_Slot);
    VexelEngine_Event_t* current = CurrentEvent();
    if (!handleScrollWheel || state == nullptr ||
        VexelEngine_Event_get_type_Wrapper(current, QORV_METHOD("VexelEngine.Event::get_type")) !=
            VexelEngine_EventType_ScrollWheel ||
        !Contains(state->position, VexelEngine_Event_get_mousePosition(
                                       current, QORV_METHOD("VexelEngine.Event::get_mousePosition"))))
        return;
    const Vector2f delta = VexelEngine_Event_get_delta(current, QORV_METHOD("VexelEngine.Event::get_delta"));
    // Clamped so that the wheel cannot scroll past the content. With content 400 high and 200
    // visible, a delta of 3 takes 90 to 150, and a second one stops at 200 instead of 210. If the
    // content is smaller than the visible part, the max makes 0 the only position.
    state->scrollPosition.x = std::clamp(state->scrollPosition.x + delta.x * kWheelStep, 0.0f,
                                         std::max(state->viewRect.width - state->visibleRect.width, 0.0f));
    state->scrollPosition.y = std::clamp(state->scrollPosition.y + delta.y * kWheelStep, 0.0f,
                                         std::max(state->viewRect.height - state->visibleRect.height, 0.0f));
    // The new position shows from the next event on, when BeginScrollView picks it up.
    state->apply = true;
    // An enclosing view ends after this one and would otherwise scroll for the same event. The
    // event is used even if the position was already at its limit, so the wheel does not pass on
    // to the outer view there.
    VexelEngine_Event_Use(current, QORV_METHOD("VexelEngine.Event::Use"));
}

// The part styles are looked up from the scrollbar style's name, so the none style must not come
// here from BeginScrollView, which tests for it first. The result lies between leftValue and
// rightValue less size.
extern "C" float VexelEngine_GUI_HorizontalScrollbar(Rectf position, float value, float size, float leftValue,
                                                     float rightValue, Style* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_HorizontalScrollbar);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    return VexelEngine_GUI_Scroller(position, value, size, leftValue, rightValue, style,
                                    PartStyle(style, kThumbSuffix), PartStyle(style, kLeftButtonSuffix),
                                    PartStyle(style, kRightButtonSuffix), true,
                                    QORV_METHOD("VexelEngine.GUI::Scroller"));
}

// Works like the horizontal one: the up button takes the place of Scroller's left button and the
// down button that of the right, so "left" there means the end at topValue.
extern "C" float VexelEngine_GUI_VerticalScrollbar(Rectf position, float value, float size, float topValue,
                                                   float bottomValue, Style* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_VerticalScrollbar);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    return VexelEngine_GUI_Scroller(position, value, size, topValue, bottomValue, style,
                                    PartStyle(style, kThumbSuffix), PartStyle(style, kUpButtonSuffix),
                                    PartStyle(style, kDownButtonSuffix), false,
                                    QORV_METHOD("VexelEngine.GUI::Scroller"));
}

// Runs the slider first and then both buttons on its result, and clamps last, so the returned
// value is in range whichever of them changed it. The one id taken here serves the slider and also
// tells the repeat buttons which scroller they belong to.
extern "C" float VexelEngine_GUI_Scroller(Rectf position, float value, float size, float leftValue,
                                          float rightValue, Style* slider, Style* thumb, Style* leftButton,
                                          Style* rightButton, bool horiz, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Scroller);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    QorvClass* guiClass = QORV_CLASS("VexelEngine.GUI");
    const int32_t id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(
        VexelEngine_GUI_Statics(guiClass)->s_SliderHint, VexelEngine_FocusType_Passive, position,
        QORV_METHOD(
            "VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType,VexelEngine.Rect)"));
    Rectf sliderRect;
    Rectf minRect;
    Rectf maxRect;
    if (horiz)
    {
        // The buttons are as long as their styles' fixed widths and the slider gets the rest. For
        // a scrollbar at x 10, 200 wide, with buttons of 15, the first button covers 10 to 25, the
        // slider 25 to 195 and the second button 195 to 210. A fixed width of 0 leaves that button
        // no room and gives it to the slider.
        const float lead = FixedWidth(leftButton);
        const float trail = FixedWidth(rightButton);
        sliderRect = Rectf(position.x + lead, position.y, position.width - lead - trail, position.height);
        minRect = Rectf(position.x, position.y, lead, position.height);
        maxRect = Rectf(position.x + position.width - trail, position.y, trail, position.height);
    }
    else
    {
        const float lead = FixedHeight(leftButton);
        const float trail = FixedHeight(rightButton);
        sliderRect = Rectf(position.x, position.y + lead, position.width, position.height - lead - trail);
        minRect = Rectf(position.x, position.y, position.width, lead);
        maxRect = Rectf(position.x, position.y + position.height - trail, position.width, trail);
    }
    value = VexelEngine_GUI_Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id,
                                   QORV_METHOD("VexelEngine.GUI::Slider"));
    // Read after the slider and before the buttons. If the slider has used the mouse-up, the type
    // is already Used and this is false; if a button uses it, the type changes only after this
    // line.
    const bool wasMouseUp = EventTypeNow() == VexelEngine_EventType_MouseUp;
    // Lets the first button always move towards leftValue. With 100 on the left and 0 on the
    // right, dir is -1, so the left button raises the value.
    const float dir = leftValue < rightValue ? 1.0f : -1.0f;
    const float step = VexelEngine_GUI_Statics(guiClass)->s_ScrollStepSize;
    const QorvMethod* repeat = QORV_METHOD("VexelEngine.GUI::ScrollerRepeatButton");
    // Both buttons run in every event, whatever the first returns, so the number of controls stays
    // the same.
    if (VexelEngine_GUI_ScrollerRepeatButton(id, minRect, leftButton, repeat))
        value -= step * dir;
    if (VexelEngine_GUI_ScrollerRepeatButton(id, maxRect, rightButton, repeat))
        value += step * dir;
    // A button used the mouse-up, so the press is over. Without the reset, the next press on this
    // scroller would count as a continued one and might have to wait for its first step.
    if (wasMouseUp && EventTypeNow() == VexelEngine_EventType_Used)
        VexelEngine_GUI_Statics(guiClass)->scrollControlId = 0;
    const float lower = leftValue < rightValue ? leftValue : rightValue;
    // The value marks the start of the visible part, so it has to stop one size before the end: 0
    // to 500 with a size of 100 allows 0 to 400, and 500 to 0 gives the same bounds. A size larger
    // than the range puts upper below lower, a case in which std::clamp would be undefined.
    const float upper = leftValue < rightValue ? rightValue - size : leftValue - size;
    // When upper < lower, any value at or above lower becomes upper.
    if (value < lower)
        value = lower;
    else if (value > upper)
        value = upper;
    return value;
}

// Returns true only in the events in which the scroller should move one step. The active
// scroller's id and the time of the next step are static and shared by all scrollers, so only one
// can be repeating at a time.
extern "C" bool VexelEngine_GUI_ScrollerRepeatButton(int32_t scrollerId, Rectf r, Style* style,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_ScrollerRepeatButton);
    if (!VexelEngine_GUI_DoRepeatButton(
            r, VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->none, style,
            VexelEngine_FocusType_Passive, QORV_METHOD("VexelEngine.GUI::DoRepeatButton")))
        return false;
    VexelEngine_GUI_StaticFields* statics = VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"));
    // Both buttons of a scroller pass the same id, so only a press on another scroller, or one
    // after Scroller's reset, counts as first.
    const bool first = statics->scrollControlId != scrollerId;
    statics->scrollControlId = scrollerId;
    const int64_t now =
        VexelEngine_SystemClock_get_now(QORV_METHOD("VexelEngine.SystemClock::get_now")).ticks;
    bool result = false;
    if (first)
    {
        statics->s_NextScrollStepTime = System_DateTime_t{now + kFirstRepeatDelay, kDateTimeKindLocal};
        result = true;
    }
    else if (now >= statics->s_NextScrollStepTime.ticks)
    {
        statics->s_NextScrollStepTime = System_DateTime_t{now + kRepeatInterval, kDateTimeKindLocal};
        result = true;
    }
    // Asked for even when no step was due: the time is tested only when this method runs, so a
    // held button needs further events to go on repeating.
    if (EventTypeNow() == VexelEngine_EventType_Repaint)
        VexelEngine_GUI_InternalRepaintEditorWindow_Wrapper(
            QORV_METHOD("VexelEngine.GUI::InternalRepaintEditorWindow"));
    return result;
}

extern "C" float VexelEngine_GUI_Slider(Rectf position, float value, float size, float start, float end,
                                        Style* slider, Style* thumb, bool horiz, int32_t id,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Slider);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // An id of 0 means that the caller has none, so one is taken here. Scroller passes its own;
    // taking another for it would shift the ids of the controls that follow.
    if (id == 0)
        id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(
            VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_SliderHint,
            VexelEngine_FocusType_Passive, position,
            QORV_METHOD(
                "VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType,VexelEngine.Rect)"));
    // The handler is built anew for each call and dropped afterwards, so the changed value reaches
    // the caller only through the return value.
    VexelEngine_SliderHandler_t handler;
    VexelEngine_SliderHandler_ctor(&handler, position, value, size, start, end, slider, thumb, horiz, id,
                                   QORV_METHOD("VexelEngine.SliderHandler::.ctor"));
    return VexelEngine_SliderHandler_Handle(&handler, QORV_METHOD("VexelEngine.SliderHandler::Handle"));
}
