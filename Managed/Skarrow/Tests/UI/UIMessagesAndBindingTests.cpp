// The UI toolkit's message buttons, key forwarding, triggered actions (UIButtonMessage.decl) and
// property binding (PropertyBinding.decl) in the running engine: event messages sent to the
// components by name as the event system sends them, bindings run by the player's frames.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/PropertyBinding.h"
#include "Skarrow/PropertyReference.h"
#include "Skarrow/UIButtonKeys.h"
#include "Skarrow/UIButtonMessage.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UITriggeredAction.h"
#include "Skarrow/UITriggeredFlagAction.h"
#include "SkarrowTests/BindingProbe.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Runtime/Objects/AddComponent.h"

namespace UIMessagesAndBindingTests
{
// One event message as the event system sends it: a name with an optional bool argument.
struct Event
{
    const char* message;
    int argument; // -1 none, else 0 or 1
};

// Hover, press and activate carry a bool, while the clicks carry nothing. These constants fill the
// event tables below, which refer to them by index.
const Event kHoverOn{"OnHover", 1}, kHoverOff{"OnHover", 0}, kPressOn{"OnPress", 1}, kPressOff{"OnPress", 0},
    kClick{"OnClick", -1}, kDoubleClick{"OnDoubleClick", -1}, kActivateOn{"OnActivate", 1},
    kActivateOff{"OnActivate", 0};

// Fixture for sending event messages straight to objects. The test scripts write what they receive
// into one shared text record, which the tests compare with an expected string and clear between
// steps.
class UIToolkitMessages : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The record is shared by all tests, so entries left by an earlier one would spoil the
        // first comparison.
        SkarrowTestRecord::Calls().clear();
        // The scheme decides whether a selection counts as hover; the selection test relies on
        // starting under touch.
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Touch, nullptr);
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        // The scheme is static and would carry over into later tests, also after a test has
        // switched it to the controller.
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static VexelEngine_GameObject_t* ManagedObject(GameObject* go)
    {
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // Delivers the event within the call, so the tests can read the record directly afterwards
    // without running a frame.
    static void Send(GameObject* go, const Event& e)
    {
        // A negative argument sends null, and 0 or 1 is boxed as a managed Boolean.
        QorvObject* argument =
            e.argument < 0
                ? nullptr
                : qorv::codegen::Box(Scripting::FindClassOptional("mscorlib.dll", "System", "Boolean"),
                                     e.argument == 1);
        // The tables below also send events that the object under test does not react to, so a
        // receiver is not required.
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            ManagedObject(go), qorv::codegen::NewString(e.message), argument,
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    // Takes an untyped pointer so that the different script types can be passed without a cast at
    // each call. Nothing checks it: the pointer must be a behaviour.
    static void SetEnabled(void* behaviour, bool enabled)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), enabled,
                                                  nullptr);
    }
    // A started message button on "Button" that sends Poke to its own object, which records it.
    Skarrow_UIButtonMessage_t* NewButton(int32_t trigger, GameObject** made = nullptr)
    {
        GameObject* go = Make("Button");
        // NewButton sets no target, so the message goes to the button's own object and the
        // receiver has to sit there too.
        AddScript<QorvObject>(go, TestClass("MessageReceiver"));
        auto* button = AddScript<Skarrow_UIButtonMessage_t>(go, GameClass("UIButtonMessage"));
        button->functionName = qorv::codegen::NewString("Poke");
        button->trigger = trigger;
        // The fields are filled first and one frame then starts the script, so a test can send
        // events as soon as it has the button.
        RunFrames(1);
        if (made != nullptr)
            *made = go;
        return button;
    }
};

TEST_F(UIToolkitMessages, AnEmptyFunctionNameSendsNothingAndLeavesTheTargetUnset)
{
    GameObject* go = nullptr;
    Skarrow_UIButtonMessage_t* button = NewButton(Skarrow_UIButtonMessage_Trigger_OnClick, &go);
    // Null and the empty string are separate cases for the managed code and both must stop the
    // send.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        button->functionName = name == nullptr ? nullptr : qorv::codegen::NewString(name);
        Send(go, kClick);
        EXPECT_EQ(SkarrowTestRecord::Calls(), "");
        // NewButton left the target unset; it is still null only if the send stops before falling
        // back to the button's own object.
        EXPECT_EQ(button->target, nullptr);
    }
}

TEST_F(UIToolkitMessages, AButtonSendingItsOwnTriggersMessageToItselfSendsOnceAndStaysUsable)
{
    // "OnClick" to its own object reaches the button's own OnClick again: without a stop the send
    // recursed until the stack overflowed.
    GameObject* go = nullptr;
    Skarrow_UIButtonMessage_t* button = NewButton(Skarrow_UIButtonMessage_Trigger_OnClick, &go);
    button->functionName = qorv::codegen::NewString("OnClick");
    // The first click checks that the nested send ends, the second that the stop is lifted again
    // once a send is over.
    Send(go, kClick);
    Send(go, kClick);
    // The receiver records Poke and not OnClick, so the record stays empty although a message was
    // sent.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    // The repeated send dropped, the next click sends as before.
    button->functionName = qorv::codegen::NewString("Poke");
    Send(go, kClick);
    // An entry reads as the receiving object, the message and, in brackets, the object that sent
    // it.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Button:Poke(Button);");
}

TEST_F(UIToolkitMessages, EachTriggerSendsOnItsOwnEventOnly)
{
    // The order matters: sendsOn in the table below is a position in this list.
    const std::vector<Event> events = {kHoverOn, kHoverOff, kPressOn, kPressOff, kClick, kDoubleClick};
    const struct
    {
        int32_t trigger;
        size_t sendsOn; // index into events
    } cases[] = {
        {Skarrow_UIButtonMessage_Trigger_OnMouseOver, 0}, {Skarrow_UIButtonMessage_Trigger_OnMouseOut, 1},
        {Skarrow_UIButtonMessage_Trigger_OnPress, 2},     {Skarrow_UIButtonMessage_Trigger_OnRelease, 3},
        {Skarrow_UIButtonMessage_Trigger_OnClick, 4},     {Skarrow_UIButtonMessage_Trigger_OnDoubleClick, 5},
    };
    for (const auto& c : cases)
    {
        GameObject* go = nullptr;
        // Every case makes a new button with the same name, so one expected text fits all. Earlier
        // buttons stay in the scene but get no events, because Send addresses a single object.
        NewButton(c.trigger, &go);
        for (size_t i = 0; i < events.size(); ++i)
        {
            // Cleared before each event, so an entry can be tied to the event that caused it.
            SkarrowTestRecord::Calls().clear();
            Send(go, events[i]);
            EXPECT_EQ(SkarrowTestRecord::Calls(), i == c.sendsOn ? "Button:Poke(Button);" : "")
                << "trigger " << c.trigger << ", event " << events[i].message << " " << events[i].argument;
        }
    }
}

TEST_F(UIToolkitMessages, SelectionPassesOnAsHoverOnlyWhenDeselectedOrUnderTheController)
{
    GameObject* over = nullptr;
    GameObject* out = nullptr;
    // One button answers the start of a hover and the other its end, so the record tells which of
    // the two a selection was turned into.
    NewButton(Skarrow_UIButtonMessage_Trigger_OnMouseOver, &over);
    NewButton(Skarrow_UIButtonMessage_Trigger_OnMouseOut, &out);
    Send(over, Event{"OnSelect", 1});
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "selection under the touch scheme";
    // Deselection passes on as the end of a hover even under the touch scheme.
    Send(out, Event{"OnSelect", 0});
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Button:Poke(Button);");
    SkarrowTestRecord::Calls().clear();
    // Only the scheme changes; the same button and event that recorded nothing above must now
    // send.
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    Send(over, Event{"OnSelect", 1});
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Button:Poke(Button);");
}

TEST_F(UIToolkitMessages, ADisabledButtonSendsNothing)
{
    GameObject* go = nullptr;
    Skarrow_UIButtonMessage_t* button = NewButton(Skarrow_UIButtonMessage_Trigger_OnClick, &go);
    // Messages still reach a disabled script, as the triggered actions below depend on, so the
    // button itself has to check whether it is enabled.
    SetEnabled(button, false);
    Send(go, kClick);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}

TEST_F(UIToolkitMessages, WithChildrenEveryObjectUnderTheTargetGetsOneMessage)
{
    GameObject* go = nullptr;
    Skarrow_UIButtonMessage_t* button = NewButton(Skarrow_UIButtonMessage_Trigger_OnClick, &go);
    GameObject* target = Make("Target");
    // The children get their receivers before the target does, yet the record lists the target
    // first: the order follows the hierarchy and not the order in which the scripts were added.
    for (const char* name : {"ChildA", "ChildB"})
        AddScript<QorvObject>(Make(name, target), TestClass("MessageReceiver"));
    AddScript<QorvObject>(target, TestClass("MessageReceiver"));
    // With a target set, the button's own object gets nothing even though it carries a receiver;
    // it appears only as the sender in brackets.
    button->target = ManagedObject(target);
    button->includeChildren = true;
    Send(go, kClick);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Target:Poke(Button);ChildA:Poke(Button);ChildB:Poke(Button);");
    SkarrowTestRecord::Calls().clear();
    // Without children the message stops at the target, although both children could receive it.
    button->includeChildren = false;
    Send(go, kClick);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Target:Poke(Button);");
}

TEST_F(UIToolkitMessages, UpgradeFillsOnlyEmptyNavigationTargets)
{
    GameObject* go = Make("Keys");
    auto* keys = AddScript<Skarrow_UIButtonKeys_t>(go, GameClass("UIButtonKeys"));
    GameObject* kept = Make("Kept");
    auto* olderUp = AddScript<Skarrow_UIButtonKeys_t>(Make("OlderUp"), GameClass("UIButtonKeys"));
    auto* olderLeft = AddScript<Skarrow_UIButtonKeys_t>(Make("OlderLeft"), GameClass("UIButtonKeys"));
    // Up has both the newer and the older field set, left only the older one, and right neither,
    // which covers the three cases of the upgrade.
    keys->onUp = ManagedObject(kept);
    keys->selectOnUp = olderUp;
    keys->selectOnLeft = olderLeft;
    // A new enable runs the upgrade.
    SetEnabled(keys, false);
    // The upgrade runs within the enable call, so the fields can be checked without a frame.
    SetEnabled(keys, true);
    EXPECT_EQ(keys->onUp, ManagedObject(kept));
    // The older field is left alone when the newer one was already filled, since nothing was moved
    // out of it.
    EXPECT_EQ(keys->selectOnUp, olderUp);
    // The older field holds a component and the newer one an object, so the upgrade stores the
    // component's object and then clears the older field.
    EXPECT_EQ(keys->onLeft, VexelEngine_Component_get_gameObject_Wrapper(
                                reinterpret_cast<VexelEngine_Component_t*>(olderLeft), nullptr));
    EXPECT_EQ(keys->selectOnLeft, nullptr);
    EXPECT_EQ(keys->onRight, nullptr);
    EXPECT_EQ(keys->onClick, nullptr);
}

TEST_F(UIToolkitMessages, TriggeredActionsRunOnTheirEventEvenWhenDisabled)
{
    // runsOn below is a position in this list.
    const std::vector<Event> events = {kHoverOn, kHoverOff, kPressOn, kPressOff, kClick};
    const struct
    {
        int32_t trigger;
        size_t runsOn;
    } cases[] = {
        {Skarrow_UITriggeredAction_Trigger_OnClick, 4},
        {Skarrow_UITriggeredAction_Trigger_OnHoverTrue, 0},
        {Skarrow_UITriggeredAction_Trigger_OnHoverFalse, 1},
        {Skarrow_UITriggeredAction_Trigger_OnPressTrue, 2},
        {Skarrow_UITriggeredAction_Trigger_OnPressFalse, 3},
    };
    for (const auto& c : cases)
    {
        GameObject* go = Make("Action");
        auto* action = AddScript<Skarrow_UITriggeredAction_t>(go, TestClass("TriggeredProbe"));
        action->trigger = c.trigger;
        // Disabling the action must make no difference, unlike with the message button above.
        SetEnabled(action, false);
        for (size_t i = 0; i < events.size(); ++i)
        {
            SkarrowTestRecord::Calls().clear();
            Send(go, events[i]);
            // The probe writes "exec;" whenever its action runs. An empty record for the other
            // four events proves that they are ignored.
            EXPECT_EQ(SkarrowTestRecord::Calls(), i == c.runsOn ? "exec;" : "")
                << "trigger " << c.trigger << ", event " << events[i].message << " " << events[i].argument;
        }
    }
}

// Unlike the test above, this one sends the whole series and then compares the record once, so it
// fixes how often and in what order the action runs but not which event ran it.
TEST_F(UIToolkitMessages, FlagActionsRunTheirActionOrPassTheFlag)
{
    const std::vector<Event> events = {kClick, kPressOn, kPressOff, kActivateOn, kActivateOff};
    const struct
    {
        int32_t trigger;
        std::string record;
    } cases[] = {
        {0, "exec;"},
        {1, "exec;"},
        {2, "exec;"},
        {3, "flag1;flag0;"},
    };
    for (const auto& c : cases)
    {
        GameObject* go = Make("FlagAction");
        auto* action = AddScript<Skarrow_UITriggeredFlagAction_t>(go, TestClass("FlagProbe"));
        action->trigger = c.trigger;
        SetEnabled(action, false);
        // Cleared once per trigger, as the entries of all five events are meant to add up.
        SkarrowTestRecord::Calls().clear();
        for (const Event& e : events)
            Send(go, e);
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.record) << "trigger " << c.trigger;
    }
}

// The time in seconds that the tap tests report to the engine. It stands still unless a test moves
// it, which keeps the time between press and release independent of how fast the machine runs.
// SetUp replaces the starting value.
double g_TapClock = 100.0;

// The clock is handed over as a plain function, so its state has to live outside the fixture.
double TapClock()
{
    return g_TapClock;
}

// Taps through the event system: an orthographic event camera of one world unit per pixel and a
// 100 x 40 box at the screen's centre carrying the message button.
class UIToolkitMessageTaps : public UIToolkitMessages
{
protected:
    void SetUp() override
    {
        UIToolkitMessages::SetUp();
        // The next line reads the manager's realtime, which must not come from a clock that is
        // still replaced.
        TimeManager::SetClock(nullptr);
        // The difference is the platform reading at which the manager's realtime was zero, and the
        // test clock starts ten seconds after it. With 250 on the platform clock and 40 of
        // realtime it starts at 250 - 40 + 10 = 220.
        g_TapClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&TapClock);
        // Touch state outlives a test, so a finger still held from an earlier one would disturb
        // the first tap. TearDown resets it for the same reason.
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        // The engine's own clock returns before the base fixture shuts down, so nothing later runs
        // on the frozen time.
        TimeManager::SetClock(nullptr);
        UIToolkitMessages::TearDown();
    }
    // Builds the camera and the button for one trigger. The caller destroys both before building
    // the next scene.
    void MakeScene(int32_t trigger)
    {
        GameObject* camera = m_Camera = CreateGameObject("UI Camera", "Transform", "Camera", nullptr);
        // The camera stands back along z so that the box at the origin lies in front of it.
        SetLocalPosition(*camera->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        auto* cam = AddScript<Skarrow_UICamera_t>(camera, GameClass("UICamera"));
        VexelEngine_Camera_t* c = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
        VexelEngine_Camera_set_orthographic_Wrapper(c, true, nullptr);
        // The orthographic size is half the visible height, so 384 shows 768 units, one for each
        // pixel of a 768 pixel high screen.
        VexelEngine_Camera_set_orthographicSize_Wrapper(c, 384.0f, nullptr);
        // The camera was set up after the script had been added, so the script is switched off and
        // on to run its enable code with these settings in place.
        SetEnabled(cam, false);
        SetEnabled(cam, true);
        GameObject* go = m_Button = CreateGameObject("Button", "Transform", "BoxCollider", nullptr);
        // A new box collider measures one unit, so the scale gives it its size in pixels.
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        AddScript<QorvObject>(go, TestClass("MessageReceiver"));
        auto* button = AddScript<Skarrow_UIButtonMessage_t>(go, GameClass("UIButtonMessage"));
        button->functionName = qorv::codegen::NewString("Poke");
        button->trigger = trigger;
        RunFrames(1);
        // Only what the taps cause should count, not anything recorded while the scene started.
        SkarrowTestRecord::Calls().clear();
    }
    // Plays one touch phase through the platform's input path and runs the frame that handles it.
    // A tap is two calls, began and then ended, 0.02 seconds apart on the test clock.
    static void TouchFrame(int32_t phase)
    {
        g_TapClock += 0.02;
        TouchEvent event;
        event.touch = 1;
        event.phase = phase;
        // The previous position equals the current one, so the touch never moves and cannot be
        // taken for a drag. The point is the centre of a 1024 x 768 view.
        event.location[0] = event.previousLocation[0] = 512.0f;
        event.location[1] = event.previousLocation[1] = 384.0f;
        event.tapCount = 1;
        // The identifier of the finger that is down; it must be the same as event.touch.
        const uint64_t down = 1;
        // On the ending phases the finger is no longer on the screen, so the list of held touches
        // is empty although the event still names it.
        const bool held = phase != kTouchEnded && phase != kTouchCanceled;
        SendTouchEvents(&event, 1, held ? &down : nullptr, held ? 1 : 0);
        // The order matters: the events are sent, the input step takes them over, and only then
        // does the frame let the event camera see them.
        RunPlatformInputStep();
        RunFrames(1);
    }
    GameObject* m_Camera = nullptr;
    GameObject* m_Button = nullptr;
};

TEST_F(UIToolkitMessageTaps, ATapSendsOnceAtItsTriggerMoment)
{
    for (const int32_t trigger :
         {Skarrow_UIButtonMessage_Trigger_OnRelease, Skarrow_UIButtonMessage_Trigger_OnClick,
          Skarrow_UIButtonMessage_Trigger_OnPress})
    {
        SCOPED_TRACE(trigger);
        MakeScene(trigger);
        TouchFrame(kTouchBegan);
        // Only the press trigger sends while the finger is still down. Release and click must
        // wait, since the touch has not ended.
        EXPECT_EQ(SkarrowTestRecord::Calls(),
                  trigger == Skarrow_UIButtonMessage_Trigger_OnPress ? "Button:Poke(Button);" : "");
        SkarrowTestRecord::Calls().clear();
        TouchFrame(kTouchEnded);
        // The reverse of the first check: the press trigger must not send a second time when the
        // finger lifts.
        EXPECT_EQ(SkarrowTestRecord::Calls(),
                  trigger == Skarrow_UIButtonMessage_Trigger_OnPress ? "" : "Button:Poke(Button);");
        // The next pass puts its scene in the same place, so the old camera and button have to be
        // gone at once and not at the end of a frame, or they could take the next tap.
        DestroyObjectImmediate(m_Button);
        DestroyObjectImmediate(m_Camera);
    }
}

// --- property binding ----------------------------------------------------------------------------

class UIToolkitBinding : public SkarrowUIScreenTest
{
protected:
    using Probe = SkarrowTests_BindingProbe_t;
    using Reference = Skarrow_PropertyReference_t;

    // Each probe sits on an object of its own; its fields and properties are the members that
    // references name.
    Probe* NewProbe(const char* name) { return AddScript<Probe>(Make(name), TestClass("BindingProbe")); }
    Reference* NewReference(Probe* target, const char* member)
    {
        // New only allocates the object. The constructor is called separately to store the
        // component and the member name; the name need not exist, as the tests with missing
        // members rely on.
        auto* made = qorv::codegen::New<Reference>(GameClass("PropertyReference"));
        Skarrow_PropertyReference_ctor_VexelEngine_Component_String(
            made, reinterpret_cast<VexelEngine_Component_t*>(target), qorv::codegen::NewString(member),
            nullptr);
        return made;
    }
    static QorvObject* Float(float v) { return qorv::codegen::Box(qorv_defaults.singleClass, v); }
    static QorvObject* Int(int32_t v) { return qorv::codegen::Box(qorv_defaults.int32Class, v); }
    static QorvObject* Text(const char* v)
    {
        return reinterpret_cast<QorvObject*>(qorv::codegen::NewString(v));
    }
    // Cuts each UTF-16 unit to one byte, which is right for ASCII only. The texts compared here
    // are digits and member names.
    static std::string Utf8(QorvString* s)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(s))
            out += char(c);
        return out;
    }
    // A binding from `from` on the source probe to `to` on the target probe, not yet started.
    Skarrow_PropertyBinding_t* NewBinding(Probe* source, const char* from, Probe* target, const char* to,
                                          int32_t update)
    {
        auto* binding = AddScript<Skarrow_PropertyBinding_t>(Make("Binding"), GameClass("PropertyBinding"));
        binding->source = NewReference(source, from);
        binding->target = NewReference(target, to);
        // The direction keeps its default, from source to target. All fields must be set before
        // the next frame, because that is when the binding starts.
        binding->update = update;
        return binding;
    }
};

TEST_F(UIToolkitBinding, ValuesAreConvertedByTheFixedRules)
{
    // Floats round to the nearest integer with ties to even (2.5 to 2, 3.5 to 4), and text must be
    // a number as a whole, so "12a" is refused. The rules are not symmetric: a float goes into an
    // int member, but an int does not go into a float member. Anything can become text, and null
    // is accepted there.
    const struct
    {
        const char* member;
        // A function and not a value, so the managed object is created only when its row runs.
        QorvObject* (*value)();
        bool written;
        int32_t count;    // the int members afterwards
        float amount;     // the float member afterwards
        const char* text; // the text member afterwards
    } cases[] = {
        {"count", [] { return Float(2.5f); }, true, 2, 0.0f, nullptr},
        {"count", [] { return Float(3.5f); }, true, 4, 0.0f, nullptr},
        {"count", [] { return Float(-1.6f); }, true, -2, 0.0f, nullptr},
        {"count", [] { return Text("12"); }, true, 12, 0.0f, nullptr},
        {"count", [] { return Text("12a"); }, false, 0, 0.0f, nullptr},
        {"amount", [] { return Int(3); }, false, 0, 0.0f, nullptr},
        {"amount", [] { return Text("1.5"); }, true, 0, 1.5f, nullptr},
        {"amount", [] { return Float(0.25f); }, true, 0, 0.25f, nullptr},
        {"text", [] { return Int(5); }, true, 0, 0.0f, "5"},
        {"text", [] { return static_cast<QorvObject*>(nullptr); }, true, 0, 0.0f, nullptr},
        {"level", [] { return Float(6.5f); }, true, 6, 0.0f, nullptr},
        {"readOnly", [] { return Int(1); }, false, 0, 0.0f, nullptr},
        {"missing", [] { return Int(1); }, false, 0, 0.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        // The message searched for below must come from this row and not from an earlier refusal.
        m_Log.Clear();
        // A new probe starts with empty members, so the row can also check that the members it
        // does not name stayed untouched.
        Probe* probe = NewProbe("Probe");
        Reference* ref = NewReference(probe, c.member);
        const bool written = Skarrow_PropertyReference_Set_Object(ref, c.value(), nullptr);
        EXPECT_EQ(written, c.written) << c.member;
        const std::string member = c.member;
        // The level is a property and is read through its getter; the other rows look at the count
        // field, which must stay 0 unless it was the one written.
        const int32_t count =
            member == "level" ? SkarrowTests_BindingProbe_get_level(probe, nullptr) : probe->count;
        EXPECT_EQ(count, c.count) << c.member;
        EXPECT_FLOAT_EQ(probe->amount, c.amount) << c.member;
        // The placeholder keeps a null text apart from an empty one.
        EXPECT_EQ(probe->text == nullptr ? "(none)" : Utf8(probe->text),
                  c.text == nullptr ? "(none)" : c.text)
            << c.member;
        // Three kinds of refusal return false, but only a failed conversion logs this message;
        // read-only and missing members are turned down before any conversion.
        const bool failedConversion = !c.written && member != "readOnly" && member != "missing";
        EXPECT_EQ(m_Log.Contains("Unable to convert"), failedConversion) << c.member;
    }
}

// A constant has no storage: a binding that targets one writes nothing, says so (false) and logs
// why; the constant reads as before.
TEST_F(UIToolkitBinding, AConstantFieldIsNotWrittenAndSetReportsIt)
{
    Probe* probe = NewProbe("Probe");
    Reference* ref = NewReference(probe, "limit");
    EXPECT_FALSE(Skarrow_PropertyReference_Set_Object(ref, Int(1), nullptr));
    EXPECT_TRUE(m_Log.Contains("is a constant and cannot be set")) << "the refusal is logged";
    QorvObject* read = Skarrow_PropertyReference_Get(ref, nullptr);
    // Stops the test here, since the next line would unbox a null object.
    ASSERT_NE(read, nullptr);
    // Unboxing gives a pointer to the value inside the box. The constant is 3, and the refused
    // write of 1 has not changed it.
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(read)), 3);
}

TEST_F(UIToolkitBinding, ReadsFieldsAndPropertiesAndRenamingResolvesAgain)
{
    Probe* probe = NewProbe("Probe");
    // The two members hold different values, so the result reveals which one the reference
    // resolved to.
    probe->count = 3;
    SkarrowTests_BindingProbe_set_level(probe, 9, nullptr);
    Reference* ref = NewReference(probe, "count");
    EXPECT_TRUE(Skarrow_PropertyReference_Cache(ref, nullptr));
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(Skarrow_PropertyReference_Get(ref, nullptr))),
              3);
    // Renaming has to drop the member found earlier; otherwise the next read would still give the
    // count of 3.
    Skarrow_PropertyReference_set_name(ref, qorv::codegen::NewString("level"), nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(Skarrow_PropertyReference_Get(ref, nullptr))),
              9);
    // An unknown name is no error: reading gives null and Cache reports false.
    Skarrow_PropertyReference_set_name(ref, qorv::codegen::NewString("nothing"), nullptr);
    EXPECT_EQ(Skarrow_PropertyReference_Get(ref, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_PropertyReference_Cache(ref, nullptr));
    // The text is built from the component's type and the stored name, so it works for a member
    // that does not exist.
    EXPECT_EQ(Utf8(Skarrow_PropertyReference_ToString(ref, nullptr)), "BindingProbe.nothing");
    Reference* same = NewReference(probe, "nothing");
    // Two separate references are equal when component and name match, even if neither resolves,
    // and equal references must share a hash code.
    EXPECT_TRUE(Skarrow_PropertyReference_Equals(ref, reinterpret_cast<QorvObject*>(same), nullptr));
    EXPECT_EQ(Skarrow_PropertyReference_GetHashCode(ref, nullptr),
              Skarrow_PropertyReference_GetHashCode(same, nullptr));
    EXPECT_FALSE(Skarrow_PropertyReference_Equals(ref, nullptr, nullptr)) << "a valid reference against none";
    // A static member resolves like an instance one.
    Reference* shared = NewReference(probe, "shared");
    // The shared member is text, so the int is converted on its way in just as for an instance
    // member.
    EXPECT_TRUE(Skarrow_PropertyReference_Set_Object(shared, Int(5), nullptr));
    EXPECT_EQ(Utf8(SkarrowTests_BindingProbe_Statics(TestClass("BindingProbe"))->shared), "5");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(Skarrow_PropertyReference_Get(shared, nullptr))), "5");
    // A static field outlives the probe, so it is emptied for the tests that follow.
    SkarrowTests_BindingProbe_Statics(TestClass("BindingProbe"))->shared = nullptr;
}

TEST_F(UIToolkitBinding, OnStartCopiesOnceAndThenStaysDisabled)
{
    Probe* source = NewProbe("Source");
    Probe* target = NewProbe("Target");
    source->count = 4;
    auto* binding =
        NewBinding(source, "count", target, "text", Skarrow_PropertyBinding_BindingUpdate_OnStart);
    // The first frame starts the binding, which copies once, converting 4 to text, and then
    // disables itself.
    RunFrames(1);
    EXPECT_EQ(Utf8(target->text), "4");
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(
        reinterpret_cast<VexelEngine_Behaviour_t*>(binding), nullptr));
    // The change comes after the single copy, so further frames must leave the target at 4.
    source->count = 5;
    RunFrames(2);
    EXPECT_EQ(Utf8(target->text), "4");
}

TEST_F(UIToolkitBinding, DirectionsCopyTheirWayEachUpdate)
{
    Probe* source = NewProbe("Source");
    Probe* target = NewProbe("Target");
    auto* binding =
        NewBinding(source, "count", target, "level", Skarrow_PropertyBinding_BindingUpdate_OnUpdate);
    source->count = 1;
    RunFrames(1);
    EXPECT_EQ(SkarrowTests_BindingProbe_get_level(target, nullptr), 1);
    // The direction is read on each update, so it can change while the binding runs.
    binding->direction = Skarrow_PropertyBinding_BindingDirection_TargetToSource;
    SkarrowTests_BindingProbe_set_level(target, 8, nullptr);
    RunFrames(1);
    EXPECT_EQ(source->count, 8);
    // Both ways: the source's differing value goes first, then a change on the target comes back.
    binding->direction = Skarrow_PropertyBinding_BindingDirection_BothWays;
    // Both ends now differ from the last shared value of 8. The source is looked at first, so its
    // 2 wins and the 3 on the target is overwritten.
    source->count = 2;
    SkarrowTests_BindingProbe_set_level(target, 3, nullptr);
    RunFrames(1);
    EXPECT_EQ(SkarrowTests_BindingProbe_get_level(target, nullptr), 2);
    EXPECT_EQ(source->count, 2);
    // Only the target has changed since the last copy, so its 6 goes back to the source.
    SkarrowTests_BindingProbe_set_level(target, 6, nullptr);
    RunFrames(1);
    EXPECT_EQ(source->count, 6);
    // A further frame without changes must leave both ends alone instead of passing old values
    // back and forth.
    RunFrames(1);
    EXPECT_EQ(source->count, 6);
    EXPECT_EQ(SkarrowTests_BindingProbe_get_level(target, nullptr), 6);
    // Members of different types are not bound both ways.
    binding->target = NewReference(target, "text");
    source->count = 11;
    RunFrames(1);
    // An int can be converted to text, as the one-way copy below does, so the null proves that the
    // both-ways mode itself declines differing types.
    EXPECT_EQ(target->text, nullptr);
    // The late update moment runs only in LateUpdate; a binding without ends does nothing.
    binding->update = Skarrow_PropertyBinding_BindingUpdate_OnLateUpdate;
    binding->direction = Skarrow_PropertyBinding_BindingDirection_SourceToTarget;
    RunFrames(1);
    EXPECT_EQ(Utf8(target->text), "11");
    // The binding stays enabled without a source; the frame only has to run through.
    binding->source = nullptr;
    RunFrames(1);
}
} // namespace UIMessagesAndBindingTests
