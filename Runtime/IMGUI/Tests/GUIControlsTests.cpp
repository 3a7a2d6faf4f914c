/*
 * Runs the built-in button, toggle, label and control-id drawing directly on hand-made events,
 * then checks the returned value, the event's type and the display state. Nothing is rendered: the
 * controls get RecordDrawing as their draw callback, which appends the flags to one static list
 * that the fixture empties before each test. A click takes two calls, a press and a release, tied
 * together only by the shared hotControl, so the order of the calls within a test matters. The
 * last tests cover the default skin lookup and the value type behind script style fields.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "TestSupport/LogCapture.h"

namespace GUIControlsTest
{
// RecordDrawing takes no context argument, so it reaches its results through this static list. The
// list outlives a test; counts are right only because SetUp clears it.
std::vector<GUIStyleDrawFlags>& DrawnFlags()
{
    static std::vector<GUIStyleDrawFlags> drawn;
    return drawn;
}

void RecordDrawing(GUIDisplayState&, GUIStyle&, const Rectf&, const GUIContentRecord&,
                   const GUIStyleDrawFlags& flags)
{
    DrawnFlags().push_back(flags);
}

// Display 0's state with the mouse inside the clip and a visible area of 0..500, its event ours.
class GUIControlsFixture : public GUITest::GUITestBase
{
protected:
    void SetUp() override
    {
        GUITestBase::SetUp();
        DrawnFlags().clear();
        m_State = GetGUIDisplayState(0);
        ASSERT_NE(m_State, nullptr);
        m_State->clip.mouseInsideClip = -1;
        // Holds both kInside and kOutside, so a miss comes from the control's own rectangle and
        // not from clipping. The label test narrows it on purpose.
        m_State->clip.visibleRect = Rectf(0.0f, 0.0f, 500.0f, 500.0f);
        m_State->shared->hotControl = 0;
        m_State->keyboardControl = 0;
        m_State->changed = false;
    }
    void TearDown() override
    {
        // m_Event is a member of this fixture, so the state must stop pointing at it before the
        // fixture is destroyed.
        SetGUICurrentEvent(*m_State, nullptr);
        m_State->shared->hotControl = 0;
        GUITestBase::TearDown();
    }
    InputEvent& Send(int32_t type, Vector2f mouse, uint16_t character = 0)
    {
        // Starting from a fresh event keeps the used type of the last call from leaking into the
        // next one. The returned reference is the same object each time.
        m_Event = InputEvent(0);
        m_Event.type = type;
        m_Event.mousePosition = mouse;
        m_Event.character = character;
        // The state lets go of the event it owns and points at the fixture's.
        SetGUICurrentEvent(*m_State, &m_Event);
        return m_Event;
    }
    bool Button(int32_t type, Vector2f mouse, uint16_t character = 0)
    {
        Send(type, mouse, character);
        return DoGUIButton(*m_State, kRect, GUIContentRecord(), m_Style, kID, &RecordDrawing);
    }
    bool Toggle(bool value, int32_t type, Vector2f mouse, uint16_t character = 0)
    {
        Send(type, mouse, character);
        return DoGUIToggle(*m_State, kRect, value, GUIContentRecord(), m_Style, kID, &RecordDrawing);
    }

    // Passed straight to the controls without asking for a control id, so a test can name another
    // control simply as kID + 1.
    static constexpr int32_t kID = 41;
    // Spans x 10 to 110 and y 10 to 30: (20, 15) is a hit and (300, 300) a miss.
    const Rectf kRect{10.0f, 10.0f, 100.0f, 20.0f};
    const Vector2f kInside{20.0f, 15.0f};
    const Vector2f kOutside{300.0f, 300.0f};
    GUIDisplayState* m_State = nullptr;
    InputEvent m_Event{0};
    GUIStyle m_Style;
};

TEST_F(GUIControlsFixture, ButtonPressedInsideAndReleasedOutsideIsNoClick)
{
    // The press already uses the event and makes the button hot, but it is not yet a click, hence
    // false.
    EXPECT_FALSE(Button(kInputEventMouseDown, kInside));
    EXPECT_EQ(m_Event.type, kInputEventUsed);
    EXPECT_EQ(m_State->shared->hotControl, kID);
    EXPECT_FALSE(Button(kInputEventMouseDrag, kOutside));
    EXPECT_EQ(m_Event.type, kInputEventUsed) << "a drag of the hot control is used";
    // The release is used and frees hotControl even off the button; only the click and the changed
    // flag are withheld.
    EXPECT_FALSE(Button(kInputEventMouseUp, kOutside));
    EXPECT_EQ(m_Event.type, kInputEventUsed);
    EXPECT_EQ(m_State->shared->hotControl, 0);
    EXPECT_FALSE(m_State->changed);

    EXPECT_FALSE(Button(kInputEventMouseDown, kInside));
    EXPECT_TRUE(Button(kInputEventMouseUp, kInside)) << "a completed click";
    EXPECT_TRUE(m_State->changed);
}

TEST_F(GUIControlsFixture, ButtonIgnoresReleaseWhileAnotherControlIsHotAndPressOutside)
{
    // Id 42 is hot, so button 41 must leave both the release and the hot id alone although the
    // mouse is over it.
    m_State->shared->hotControl = kID + 1;
    EXPECT_FALSE(Button(kInputEventMouseUp, kInside));
    EXPECT_NE(m_Event.type, kInputEventUsed);
    EXPECT_EQ(m_State->shared->hotControl, kID + 1);
    m_State->shared->hotControl = 0;
    EXPECT_FALSE(Button(kInputEventMouseDown, kOutside));
    EXPECT_EQ(m_State->shared->hotControl, 0);
}

TEST_F(GUIControlsFixture, SpaceClicksTheKeyboardControlWhereverTheMouseIs)
{
    // Character 32 is the space. keyboardControl is still 0 here, so the key must not reach button
    // 41.
    EXPECT_FALSE(Button(kInputEventKeyDown, kOutside, 32)) << "not the keyboard control";
    m_State->keyboardControl = kID;
    EXPECT_FALSE(Button(kInputEventKeyDown, kOutside, 'a'));
    EXPECT_TRUE(Button(kInputEventKeyDown, kOutside, 32));
    EXPECT_EQ(m_Event.type, kInputEventUsed);
    EXPECT_TRUE(m_State->changed);
}

TEST_F(GUIControlsFixture, ToggleChangesOnlyOnACompletedClickOrSpace)
{
    const int32_t types[] = {kInputEventMouseMove, kInputEventMouseDrag, kInputEventKeyUp, kInputEventLayout,
                             kInputEventScrollWheel};
    for (const int32_t type : types)
    {
        // Both values are tried because a toggle that returned a constant would pass with just one
        // of them.
        EXPECT_TRUE(Toggle(true, type, kInside)) << type;
        EXPECT_FALSE(Toggle(false, type, kInside)) << type;
    }
    EXPECT_TRUE(Toggle(true, kInputEventMouseDown, kInside));
    // The toggle keeps no value itself: the caller passes true both times, and only the release
    // that ends the press above returns the inverse.
    EXPECT_FALSE(Toggle(true, kInputEventMouseUp, kInside)) << "a completed click inverts";
    m_State->keyboardControl = kID;
    EXPECT_TRUE(Toggle(false, kInputEventKeyDown, kOutside, 32));
    Toggle(true, kInputEventRepaint, kOutside);
    // The list was last cleared in SetUp, so a size of one also shows that none of the earlier
    // events drew anything.
    ASSERT_EQ(DrawnFlags().size(), 1u);
    EXPECT_TRUE(DrawnFlags()[0].on) << "drawn with on = value";
    // keyboardControl was set to kID for the space key above and still holds.
    EXPECT_TRUE(DrawnFlags()[0].hasKeyboardFocus);
}

TEST_F(GUIControlsFixture, DrawFlagsFollowTheHotControlAndTheMouse)
{
    struct Case
    {
        const char* what;
        int32_t hot;
        Vector2f mouse;
        bool enabled;
        bool hover, active;
    };
    // Hover needs the mouse over the control and either nothing or this control hot, so hot id 7
    // suppresses it. Active needs the mouse over, this control hot and the GUI enabled; disabling
    // removes active but leaves hover.
    const Case cases[] = {
        {"mouse over, nothing hot", 0, {20, 15}, true, true, false},
        {"mouse over, hot", kID, {20, 15}, true, true, true},
        {"mouse over, another hot", 7, {20, 15}, true, false, false},
        {"mouse away, hot", kID, {300, 300}, true, false, false},
        {"disabled, hot", kID, {20, 15}, false, true, false},
    };
    for (const Case& c : cases)
    {
        DrawnFlags().clear();
        m_State->shared->hotControl = c.hot;
        m_State->enabled = c.enabled;
        m_State->mouseOver = 0;
        Send(kInputEventRepaint, c.mouse);
        DrawGUIStyleWithControlId(*m_State, m_Style, kRect, GUIContentRecord(), kID, false, &RecordDrawing);
        ASSERT_EQ(DrawnFlags().size(), 1u) << c.what;
        EXPECT_EQ(DrawnFlags()[0].isHover, c.hover) << c.what;
        EXPECT_EQ(DrawnFlags()[0].isActive, c.active) << c.what;
        // mouseOver follows the position alone: x 20 gives 1 and x 300 gives 0. With another
        // control hot it is still 1 although isHover is false.
        EXPECT_EQ(m_State->mouseOver, c.mouse.x < 200.0f ? 1 : 0) << c.what;
    }
    m_State->enabled = true;
}

TEST_F(GUIControlsFixture, LabelTooltipOnlyUnderTheMouseInsideTheVisibleArea)
{
    GUIContentRecord content;
    content.text = "Label";
    content.tooltip = "Tip";
    Send(kInputEventRepaint, kOutside);
    DoGUILabel(*m_State, kRect, content, m_Style, &RecordDrawing);
    EXPECT_TRUE(m_State->mouseTooltip.empty());
    // The visible area now ends at x 15, so the mouse at x 20 is inside the label but outside what
    // can be seen.
    m_State->clip.visibleRect = Rectf(0.0f, 0.0f, 15.0f, 500.0f);
    Send(kInputEventRepaint, kInside);
    DoGUILabel(*m_State, kRect, content, m_Style, &RecordDrawing);
    EXPECT_TRUE(m_State->mouseTooltip.empty()) << "outside the visible area";
    m_State->clip.visibleRect = Rectf(0.0f, 0.0f, 500.0f, 500.0f);
    // No new Send is needed: the repaint event from the previous step is still current, and only
    // the visible area has changed.
    DoGUILabel(*m_State, kRect, content, m_Style, &RecordDrawing);
    EXPECT_EQ(m_State->mouseTooltip, u"Tip");
    EXPECT_EQ(DrawnFlags().size(), 3u) << "drawn in every repaint";
    Send(kInputEventMouseDown, kInside);
    DoGUILabel(*m_State, kRect, content, m_Style, &RecordDrawing);
    EXPECT_EQ(DrawnFlags().size(), 3u) << "drawn only in repaints";
}

class GUIModuleDefaultsTest : public GUITest::GUITestBase
{
};

TEST_F(GUIModuleDefaultsTest, MissingBuiltinSkinIsAskedForOnceAndOnlyForModeZero)
{
    EXPECT_EQ(GetIIMGUI()->GetBuiltinSkin(0), nullptr) << "no skin before the built-in table is filled";
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    ASSERT_NE(resources, nullptr);
    // Another test may have filled the table already; it is emptied at the end only if this test
    // filled it.
    const bool filled = resources->IsReady();
    if (!filled)
        resources->InitializeResources();
    {
        LogCapture log;
        // Mode 1 comes first so that the empty log proves it reports nothing; the two mode 0 calls
        // after it must add one message between them.
        EXPECT_EQ(GetDefaultGUISkin(1), nullptr);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(GetDefaultGUISkin(0), nullptr);
        EXPECT_EQ(GetDefaultGUISkin(0), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u) << "the missing resource is reported once";
        EXPECT_NE(log.Messages()[0].message.find(kGUIDefaultSkinResource), std::string::npos);
    }
    if (!filled)
        resources->DestroyAllResources();
    // Clears what the lookup remembers, so that the missing skin found here does not carry over
    // into later tests.
    ResetDefaultGUISkin();
}

TEST_F(GUIModuleDefaultsTest, ScriptStyleFieldsTakeTheNativeStyleForm)
{
    const ScriptEngineValueType* type = GetEngineServices().imguiBehaviours->GetGUIStyleValueType();
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetTypeName(), "GUIStyle");
    // The value is handled through an untyped pointer, so the type object that created it must
    // also delete it. The casts below hold because the stored form is the native GUIStyle.
    void* value = type->NewValue();
    GUIStyle source;
    source.fontSize = 17;
    source.states[1].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    type->CopyValue(value, &source);
    // One plain field and one inside the states array are checked, so a copy that skipped the
    // nested states would fail.
    EXPECT_EQ(static_cast<GUIStyle*>(value)->fontSize, 17);
    EXPECT_EQ(static_cast<GUIStyle*>(value)->states[1].textColor.g, 0.5f);
    type->DeleteValue(value);
}
} // namespace GUIControlsTest
