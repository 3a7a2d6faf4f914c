// The immediate-mode GUI core: the GUI state's flags, the copy buffer, windows and their drag,
// control ids in and out of a pass, the default skin, the basic controls (the repeat button's
// press and release), temporary contents, the clip stack, the pass's exit signal and the display
// mask of a GUI method.
#include <gtest/gtest.h>
#include <string>
#include "EngineTests/TargetedGUI.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Cil/Bindings/IMGUIScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUIExitException.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GUIClip.h"
#include "VexelEngine/GUISettings.h"
#include "VexelEngine/GUITargetAttribute.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/WindowFunction.h"
#include "mscorlib/Exception.h"

// The native body, called with the byte a script's bool arrives as.
extern "C" void VexelEngine_GUI_set_changed(uint8_t value);

namespace
{
using qorv::test::Utf8;

// Runs the GUI bindings against the fixture's GUI module and reads back what they left there. A
// typical test makes an event current, opens a pass with BeginPass, calls the native bodies,
// closes the pass with EndPass and then checks the recorded calls, the hot control or the event's
// type. The hot control carries over from one pass to the next, so a press, a hold and a release
// are separate passes over the same control. Window tests go through WindowsEvent instead and look
// at the window's record, and operations such as reading the skin or drawing a label raise when no
// pass is open.
class GUIApi : public GUITest
{
protected:
    // The result is one shared object: the next call overwrites its text and the end of a GUI pass
    // clears it. Pass it straight into a control and build it anew for each call instead of
    // keeping it.
    VexelEngine_GUIContent_t* Temp(const char* text)
    {
        return VexelEngine_GUIContent_Temp_String(qorv::codegen::NewString(text), nullptr);
    }
    // The caller has to make an event current and open a pass first. The answer depends on that
    // event and on the hot control left by earlier passes.
    bool RepeatButton(const Rectf& r, VexelEngine_GUIStyle_t* style)
    {
        return VexelEngine_GUI_RepeatButton(r, Temp("hold"), style, nullptr);
    }
    // Zero means that no control holds the mouse. The value can be read between passes, which is
    // how the tests see a press that is still held.
    int32_t HotControl() { return VexelEngine_GUIUtility_get_hotControl(nullptr); }
};

TEST_F(GUIApi, ChangedStoresAnyNonZeroByteAsTrueAndColoursReachTheState)
{
    // 2 is neither 0 nor 1, so a body that compared the byte with 1 or kept only its lowest bit
    // would store false here.
    VexelEngine_GUI_set_changed(2);
    EXPECT_TRUE(GUI().GetCurrentGUIState().changed);
    VexelEngine_GUI_set_changed(0);
    EXPECT_FALSE(GUI().GetCurrentGUIState().changed);
    // Green is the only channel set to 0.25, so a mix-up in the channel order would show.
    VexelEngine_GUI_set_color(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(GUI().GetCurrentGUIState().color.g, 0.25f);
    VexelEngine_GUI_set_contentColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.5f), nullptr);
    EXPECT_EQ(GUI().GetCurrentGUIState().contentColor.a, 0.5f);
}

TEST_F(GUIApi, TheCopyBufferKeepsTheLastTextForTheProcess)
{
    const QorvMethod* set = Member("VexelEngine.GUIUtility", "set_systemCopyBuffer", {"System.String"});
    const QorvMethod* get = Member("VexelEngine.GUIUtility", "get_systemCopyBuffer", {});
    Call<void>(set, qorv::codegen::NewString("abc"));
    EXPECT_EQ(Utf8(Call<QorvString*>(get)), "abc");
    Call<void>(set, qorv::codegen::NewString("ünï"));
    // Compared as UTF-16, because the text has characters outside ASCII and the units of the
    // managed string itself are what must survive.
    EXPECT_EQ(qorv::codegen::StringView(Call<QorvString*>(get)), u"ünï");
    // A null text empties the buffer, so the text set before it is gone. The cast gives the
    // template argument the string type, which a bare nullptr would not.
    Call<void>(set, static_cast<QorvString*>(nullptr));
    EXPECT_EQ(Utf8(Call<QorvString*>(get)), "");
}

TEST_F(GUIApi, AnUnknownWindowIsAllZeroAndMovingToTheSameRectangleDoesNotMarkIt)
{
    // No window 42 was declared, and asking for it is not an error: the answer is a rectangle of
    // zeros.
    const Rectf unknown = VexelEngine_GUILayoutUtility_GetWindowRect(42, nullptr);
    EXPECT_EQ(unknown, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    VexelEngine_GUIStyle_t* style = NewStyle();
    VexelEngine_GUISkin_t* skin = NewSkin();
    WindowsEvent(EventOf(kInputEventRepaint),
                 [&]
                 {
                     // The contents function may be null: the window still gets a record with its
                     // rectangle.
                     VexelEngine_GUI_DoWindow(7, Rectf(10.0f, 20.0f, 100.0f, 50.0f), nullptr, Temp("w"), style,
                                              skin, true, nullptr);
                 });
    ASSERT_NE(WindowRecord(7), nullptr);
    EXPECT_EQ(VexelEngine_GUILayoutUtility_GetWindowRect(7, nullptr), Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    // Cleared by hand so that the checks below see only what MoveWindow does to the flag, whatever
    // the declaration left in it.
    WindowRecord(7)->moved = false;
    VexelEngine_GUILayoutUtility_MoveWindow(7, Rectf(10.0f, 20.0f, 100.0f, 50.0f), nullptr);
    EXPECT_FALSE(WindowRecord(7)->moved);
    // Only x differs, by one unit, and that is enough to mark the window as moved.
    VexelEngine_GUILayoutUtility_MoveWindow(7, Rectf(11.0f, 20.0f, 100.0f, 50.0f), nullptr);
    EXPECT_TRUE(WindowRecord(7)->moved);
    EXPECT_EQ(VexelEngine_GUILayoutUtility_GetWindowRect(7, nullptr).x, 11.0f);
}

TEST_F(GUIApi, ANullSkinInstallsTheBuiltInOneAndMakesItCurrent)
{
    VexelEngine_GUISkin_t* builtin = NewSkin();
    // The module holds the native object behind the managed skin, and get_skin later has to lead
    // from it back to the same managed object.
    GUI().builtinSkin = ScriptingWrapper::GetCachedPointer(&builtin->object);
    ASSERT_NE(GUI().builtinSkin, nullptr);
    // The skin accessors raise outside a pass, so one stays open until the end of the test.
    GUI().BeginPass(0);
    VexelEngine_GUI_set_skin(nullptr, nullptr);
    EXPECT_EQ(VexelEngine_GUI_get_skin(nullptr), builtin);
    // The skin class keeps its own static reference to the current skin, which must follow the GUI
    // state.
    EXPECT_EQ(VexelEngine_GUISkin_Statics(EngineClass("GUISkin"))->current, builtin);
    // Another skin goes in first, so that the return to the built-in one after BeginGUI is a real
    // change.
    VexelEngine_GUISkin_t* mine = NewSkin();
    VexelEngine_GUI_set_skin(mine, nullptr);
    EXPECT_EQ(VexelEngine_GUI_get_skin(nullptr), mine);
    // BeginGUI starts every pass on the default skin.
    VexelEngine_GUIUtility_BeginGUI(0, 1234, 0, nullptr);
    EXPECT_EQ(VexelEngine_GUI_get_skin(nullptr), builtin);
    GUI().EndPass();
}

TEST_F(GUIApi, GUIOperationsOutsideAPassRaiseAnArgumentError)
{
    // Only the exception's class name is searched for, which leaves the wording of the message
    // open.
    EXPECT_NE(RaisedBy([&] { VexelEngine_GUI_get_skin(nullptr); }).find("System.ArgumentException"),
              std::string::npos);
    EXPECT_NE(RaisedBy(
                  [&] {
                      VexelEngine_GUI_Label_VexelEngine_Rect_String(Rectf(), qorv::codegen::NewString("x"),
                                                                    nullptr);
                  })
                  .find("System.ArgumentException"),
              std::string::npos);
    // The label was refused before it reached the module, so nothing was recorded.
    EXPECT_TRUE(GUI().calls.empty());
}

TEST_F(GUIApi, LabelAndButtonReachTheModuleWithTheirContent)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    // The contents are built inside the lambda because each pass needs the shared temporary object
    // filled again.
    const auto button = [&] {
        return VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
            Rectf(0, 0, 10, 10), Temp("ok"), style, nullptr);
    };
    GUI().BeginPass(0);
    MakeCurrent(EventOf(kInputEventRepaint));
    VexelEngine_GUI_Label_VexelEngine_Rect_String_VexelEngine_GUIStyle(
        Rectf(1, 2, 3, 4), qorv::codegen::NewString("hi"), style, nullptr);
    EXPECT_FALSE(button()) << "a repaint clicks nothing";
    GUI().EndPass();
    // The recorded calls outlive the pass and stand in call order, each with its own text: "hi" is
    // still there although "ok" was drawn after it.
    ASSERT_EQ(GUI().calls.size(), 2u);
    EXPECT_EQ(GUI().calls[0].name, "Label");
    EXPECT_EQ(GUI().calls[0].text, "hi");
    EXPECT_EQ(GUI().calls[0].position, Rectf(1, 2, 3, 4));
    EXPECT_EQ(GUI().calls[1].name, "Button");
    EXPECT_EQ(GUI().calls[1].text, "ok");
    EXPECT_GT(GUI().calls[1].controlID, 0);
    // The module's answer comes back: pressed and released inside, the button reports the click.
    MakeCurrent(EventOf(kInputEventMouseDown, Vector2f(5.0f, 5.0f)));
    GUI().BeginPass(0);
    EXPECT_FALSE(button());
    GUI().EndPass();
    MakeCurrent(EventOf(kInputEventMouseUp, Vector2f(5.0f, 5.0f)));
    GUI().BeginPass(0);
    EXPECT_TRUE(button());
    GUI().EndPass();
    EXPECT_NE(RaisedBy(
                  [&]
                  {
                      // The pass is opened so that the null style is what raises; without it the
                      // call would end in the argument error for being outside a pass.
                      GUI().BeginPass(0);
                      VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
                          Rectf(), Temp("x"), nullptr, nullptr);
                  })
                  .find("System.NullReferenceException"),
              std::string::npos);
    // The exception left the lambda with the pass still open, so it is closed here.
    GUI().EndPass();
}

TEST_F(GUIApi, ARepeatButtonPressedAndReleasedOutsideReportsFalseAndLetsGo)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    const Rectf button(0.0f, 0.0f, 50.0f, 20.0f);
    // (10, 10) lies inside the 50 by 20 button, so the press makes it the hot control and uses up
    // the event.
    VexelEngine_Event_t* press = EventOf(kInputEventMouseDown, Vector2f(10.0f, 10.0f));
    MakeCurrent(press);
    GUI().BeginPass(0);
    EXPECT_FALSE(RepeatButton(button, style));
    GUI().EndPass();
    EXPECT_EQ(Native(press).type, kInputEventUsed);
    const int32_t hot = HotControl();
    EXPECT_NE(hot, 0);

    // A repaint with the mouse still over the held button answers true, which is what makes the
    // button repeat between press and release.
    VexelEngine_Event_t* held = EventOf(kInputEventRepaint, Vector2f(10.0f, 10.0f));
    MakeCurrent(held);
    GUI().BeginPass(0);
    EXPECT_TRUE(RepeatButton(button, style));
    GUI().EndPass();

    // x is 80 and the button ends at 50, so the release is outside. The button still lets go and
    // uses the event, because it held the mouse; only the answer is false.
    VexelEngine_Event_t* release = EventOf(kInputEventMouseUp, Vector2f(80.0f, 10.0f));
    MakeCurrent(release);
    GUI().BeginPass(0);
    EXPECT_FALSE(RepeatButton(button, style));
    GUI().EndPass();
    EXPECT_EQ(HotControl(), 0);
    EXPECT_EQ(Native(release).type, kInputEventUsed);

    // Pressed and released inside, the release reports the click.
    MakeCurrent(EventOf(kInputEventMouseDown, Vector2f(5.0f, 5.0f)));
    GUI().BeginPass(0);
    // The answer is not looked at here, since the first press above already showed it to be false.
    RepeatButton(button, style);
    GUI().EndPass();
    MakeCurrent(EventOf(kInputEventMouseUp, Vector2f(5.0f, 5.0f)));
    GUI().BeginPass(0);
    EXPECT_TRUE(RepeatButton(button, style));
    GUI().EndPass();
}

TEST_F(GUIApi, TempReusesItsObjectAndTheEndOfThePassClearsIt)
{
    VexelEngine_GUIContent_t* a = Temp("a");
    VexelEngine_GUIContent_t* b = Temp("b");
    // The second text has replaced the first in the same object, so whoever still holds the first
    // result now reads "b".
    EXPECT_EQ(a, b);
    EXPECT_EQ(Utf8(a->m_Text), "b");
    EXPECT_EQ(Utf8(a->m_Tooltip), "");
    // The end of the pass leaves a null text, not an empty one.
    VexelEngine_GUIUtility_EndGUI(0, nullptr);
    EXPECT_EQ(a->m_Text, nullptr);
    // New only allocates the object; the constructor is a separate call and has to follow before
    // the fields are used.
    auto* copy = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
    VexelEngine_GUIContent_ctor_String_String(copy, qorv::codegen::NewString("t"),
                                              qorv::codegen::NewString("tip"), nullptr);
    auto* second = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
    // The copy constructor has to carry over the tooltip as well as the text.
    VexelEngine_GUIContent_ctor_VexelEngine_GUIContent(second, copy, nullptr);
    EXPECT_EQ(Utf8(second->m_Tooltip), "tip");
}

TEST_F(GUIApi, WindowsRunTheirContentsAndDragByTheHotControl)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    LogCapture log;
    // Outside a window's contents the call logs one error and returns without raising.
    VexelEngine_GUI_DragWindow(Rectf(0, 0, 10, 10), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_NE(log.Messages().back().message.find("Dragwindow can only be called within a window callback"),
              std::string::npos);

    const Rectf drag(0.0f, 0.0f, 100.0f, 20.0f);
    int32_t runs = 0;
    // The lambda refers to this test's locals, so it is taken out again at the end of the test,
    // before they go away.
    LayoutWindowContents() = [&](int32_t)
    {
        ++runs;
        VexelEngine_GUI_DragWindow(drag, nullptr);
    };
    VexelEngine_GUI_WindowFunction_t* contents = LayoutWindowFunction();
    VexelEngine_GUISkin_t* skin = NewSkin();
    // The script keeps the rectangle the declaration returns and declares the window with it.
    Rectf declared(50.0f, 60.0f, 200.0f, 100.0f);
    // Each call is one event for window 3, and the returned rectangle is fed into the next
    // declaration, so the steps below depend on their order.
    const auto window = [&](VexelEngine_Event_t* event)
    {
        WindowsEvent(event,
                     [&] { declared = VexelEngine_GUI_DoWindow(3, declared, contents, Temp("w"), style, skin, true, nullptr); });
        return declared;
    };
    // The drag area lies at the window's top left: (55, 65) on the screen is (5, 5) in the window.
    EXPECT_EQ(window(EventOf(kInputEventMouseDown, Vector2f(55.0f, 65.0f))), Rectf(50.0f, 60.0f, 200.0f, 100.0f));
    // How often the contents run for one event is left open; the check asks only that they ran.
    EXPECT_GT(runs, 0) << "the window's contents ran";
    EXPECT_NE(HotControl(), 0);
    // The drag moves the window by the mouse's way (20, 10); the next declaration gets the moved
    // rectangle.
    window(EventOf(kInputEventMouseDrag, Vector2f(75.0f, 75.0f)));
    // The mouse went from (55, 65) to (75, 75), so the position goes from (50, 60) to (70, 70)
    // while the size stays the same.
    ASSERT_NE(WindowRecord(3), nullptr);
    EXPECT_EQ(WindowRecord(3)->rect, Rectf(70.0f, 70.0f, 200.0f, 100.0f));
    EXPECT_TRUE(WindowRecord(3)->moved);
    EXPECT_EQ(window(EventOf(kInputEventRepaint, Vector2f(75.0f, 75.0f))), Rectf(70.0f, 70.0f, 200.0f, 100.0f));
    // The release ends the drag and gives the hot control back.
    window(EventOf(kInputEventMouseUp, Vector2f(75.0f, 75.0f)));
    EXPECT_EQ(HotControl(), 0);
    LayoutWindowContents() = nullptr;
}

TEST_F(GUIApi, OnlyTheExitSignalEndsAPassQuietlyThroughAnyNumberOfInvocationWrappers)
{
    QorvException* exit = nullptr;
    {
        auto* signal = qorv::codegen::New<System_Exception_t>(EngineClass("GUIExitException"));
        VexelEngine_GUIExitException_ctor(reinterpret_cast<VexelEngine_GUIExitException_t*>(signal), nullptr);
        exit = reinterpret_cast<QorvException*>(signal);
    }
    QorvClass* wrapperClass =
        qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Reflection", "TargetInvocationException");
    ASSERT_NE(wrapperClass, nullptr);
    // The constructor is chosen by its parameter count: the one with a single parameter, which
    // takes the inner exception.
    const QorvMethod* wrap = qorv::vm::Class::GetMethodFromName(wrapperClass, ".ctor", 1);
    auto wrapped = [&](System_Exception_t* inner)
    {
        auto* outer = qorv::codegen::New<System_Exception_t>(wrapperClass);
        Call<void>(wrap, outer, inner);
        return outer;
    };
    auto* signal = reinterpret_cast<System_Exception_t*>(exit);
    EXPECT_TRUE(VexelEngine_GUIUtility_EndGUIFromException(signal, nullptr));
    // Two wrappers lie around the signal, so looking only one level down would miss it.
    EXPECT_TRUE(VexelEngine_GUIUtility_EndGUIFromException(wrapped(wrapped(signal)), nullptr));
    auto* other =
        reinterpret_cast<System_Exception_t*>(qorv::vm::Exception::GetArgumentException(nullptr, "x"));
    EXPECT_FALSE(VexelEngine_GUIUtility_EndGUIFromException(other, nullptr));
    // Being wrapped is not enough: what counts is the innermost exception. A wrapper around null
    // and a plain null are answered with false as well, without raising.
    EXPECT_FALSE(VexelEngine_GUIUtility_EndGUIFromException(wrapped(other), nullptr));
    EXPECT_FALSE(VexelEngine_GUIUtility_EndGUIFromException(wrapped(nullptr), nullptr));
    EXPECT_FALSE(VexelEngine_GUIUtility_EndGUIFromException(nullptr, nullptr));
}

TEST_F(GUIApi, TheDisplayMaskOfAGUIMethodComesFromItsExactAttribute)
{
    QorvObject* type = TypeOf(TestClass("TargetedGUI"));
    const auto mask = [&](const char* name)
    {
        return VexelEngine_GUITargetAttribute_GetGUITargetAttrValue(reinterpret_cast<System_Type_t*>(type),
                                                                    qorv::codegen::NewString(name), nullptr);
    };
    // OnGUI answers 2 and the other four names -1, so a name that yields no mask gets a value and
    // not an exception.
    EXPECT_EQ(mask("OnGUI"), 2);
    EXPECT_EQ(mask("Untargeted"), -1);
    EXPECT_EQ(mask("Narrowed"), -1);
    EXPECT_EQ(mask("StaticGUI"), -1);
    EXPECT_EQ(mask("Missing"), -1);
}

TEST_F(GUIApi, StateObjectsAreKeptPerControlAndReplacedForAnotherType)
{
    System_Type_t* contentType = reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("GUIContent")));
    System_Type_t* settingsType = reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("GUISettings")));
    QorvObject* first = VexelEngine_GUIUtility_GetStateObject(contentType, 9, nullptr);
    ASSERT_NE(first, nullptr);
    // The same type and control id give back the same object, which is how a control keeps its
    // state from one call to the next.
    EXPECT_EQ(VexelEngine_GUIUtility_GetStateObject(contentType, 9, nullptr), first);
    QorvObject* settings = VexelEngine_GUIUtility_GetStateObject(settingsType, 9, nullptr);
    EXPECT_EQ(settings->klass, EngineClass("GUISettings"));
    // Newly allocated managed memory is zero, so a true value here shows that the constructor ran
    // on the state object.
    EXPECT_TRUE(reinterpret_cast<VexelEngine_GUISettings_t*>(settings)->m_DoubleClickSelectsWord);
    // Control 9 holds one object at a time. The settings object displaced the first one, so asking
    // for the first type again creates a new object.
    EXPECT_NE(VexelEngine_GUIUtility_GetStateObject(contentType, 9, nullptr), first);
}

TEST_F(GUIApi, WithoutTheModuleGUICallsAreRefusedWithZeroAnswers)
{
    // The module pointer is null while this object is in scope.
    ScopedEngineService<IIMGUI*> noModule(&EngineServices::imgui, nullptr);
    LogCapture log;
    EXPECT_EQ(Call<int32_t>(
                  Member("VexelEngine.GUIUtility", "GetControlID", {"System.Int32", "VexelEngine.FocusType"}),
                  1, 0),
              0);
    EXPECT_EQ(VexelEngine_GUILayoutUtility_GetWindowRect(1, nullptr), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    // One error for each of the two refused calls, the control id and the window rectangle.
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    // Events do not need the module: the type can still be read.
    VexelEngine_Event_t* press = EventOf(kInputEventMouseDown);
    EXPECT_EQ(Call<int32_t>(Member("VexelEngine.Event", "get_type", {}), press), kInputEventMouseDown);
}
} // namespace

namespace
{
TEST_F(GUIApi, TheModulesClassTableFindsEveryMethodAndClassItCalls)
{
    LogCapture log;
    const IMGUIScriptingClasses* table = GetIMGUIScriptingClasses();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_NE(table->eventInternalMakeMasterEventCurrent.method, nullptr);
    EXPECT_NE(table->guiCallWindowDelegate.method, nullptr);
    EXPECT_NE(table->guiTargetAttributeGetGUITargetAttrValue.method, nullptr);
    EXPECT_NE(table->guiUtilityEndGUIFromException.method, nullptr);
    EXPECT_NE(table->guiUtilityBeginGUI.method, nullptr);
    EXPECT_NE(table->guiUtilityEndGUI.method, nullptr);
    // The classes are compared by identity, so an entry that led to a different class would fail
    // even though it is not null.
    EXPECT_EQ(table->guiSkin, EngineClass("GUISkin"));
    EXPECT_EQ(table->guiStyle, EngineClass("GUIStyle"));
    EXPECT_EQ(table->rectOffset, EngineClass("RectOffset"));
    EXPECT_EQ(table->sliderState, EngineClass("SliderState"));
    // The engine's GUI pass runs through the table's entries.
    Call<void>(table->eventInternalMakeMasterEventCurrent.method, 2);
    EXPECT_EQ(Native(EventStatics()->s_Current).displayIndex, 2);
}
} // namespace
