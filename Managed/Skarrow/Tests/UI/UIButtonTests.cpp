// The UI toolkit's buttons, image buttons and UI-event players in the running engine
// (Managed/Skarrow/UI/UIButtons.decl, UIEventPlayers.decl), driven by the event messages the event
// system sends, with scripted touches in its interaction state (UICamera) and a replaced frame
// clock.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayTrigger.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/SoundTrigger.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UIButtonOffset.h"
#include "Skarrow/UIButtonScale.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIImageButton.h"
#include "Skarrow/UIPlayAnimation.h"
#include "Skarrow/UIPlaySound.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/UIPlayTween.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIButtonTests
{
using Button = Skarrow_UIButton_t;
using ButtonColor = Skarrow_UIButtonColor_t;
using Touch = Skarrow_UICamera_MouseOrTouch_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, Skarrow_UISpriteData_t*>;

// The engine's time during these tests, in seconds. SetUp and Step are its only writers, so time
// stands still between steps and no result depends on how fast the machine runs.
double g_ButtonClock = 0.0;

// A free function without captures, so that its address can be handed to TimeManager::SetClock;
// the value has to live at namespace scope for the same reason.
double ButtonClock()
{
    return g_ButtonClock;
}

// Fixture for one running screen with one scripted touch. A test builds its objects, runs a frame
// with Step so they can start, sets up what the pointer is doing with Over and Pressing, and then
// sends the message by hand. Setting the pointer state sends nothing, and sending a message leaves
// the pointer state alone, so a test has to do both, in the order the event system would.
class UIToolkitButtons : public SkarrowUIScreenTest
{
protected:
    // The clock is replaced before the base class starts the engine, so the first frames already
    // count from 1000. Replaced later, the first delta would span the gap between the real clock
    // and this one.
    void SetUp() override
    {
        g_ButtonClock = 1000.0;
        TimeManager::SetClock(&ButtonClock);
        SkarrowUIScreenTest::SetUp();
        // The call record is shared by all the tests, and they compare it as a whole string, so
        // whatever an earlier test left has to go first.
        SkarrowTestRecord::Calls().clear();
        Step(0.25, 2);
        // New only allocates the managed object; its constructor is run by hand on the next line,
        // before anything else can see the touch.
        m_Touch = qorv::codegen::New<Touch>(GameClass("UICamera/MouseOrTouch"));
        Skarrow_UICamera_MouseOrTouch_ctor(m_Touch, nullptr);
        Camera()->currentTouch = m_Touch;
        // This is the id under which a click counts for the players here; the last test switches
        // to -2 to show that a click under another id is ignored.
        Camera()->currentTouchID = -1;
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    }
    // The camera's fields are statics and outlive the test's objects, so the touch and the hovered
    // object are let go before the base class tears the engine down. The clock is given back last,
    // because the teardown may still read it.
    void TearDown() override
    {
        Camera()->currentTouch = nullptr;
        Camera()->currentTouchID = -100;
        Camera()->mCurrentKey = 48;
        Skarrow_UICamera_set_hoveredObject(nullptr, nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static Skarrow_UICamera_StaticFields* Camera() { return Skarrow_UICamera_Statics(GameClass("UICamera")); }
    // Moves the clock before each frame, and by the full amount each time: Step(0.25, 2) is two
    // frames of a quarter second, half a second in all, not a quarter second split in two.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_ButtonClock += seconds;
            RunFrames(1);
        }
    }
    // The component names are a variadic list that ends at the nullptr. Whether there is a
    // collider matters beyond hit tests: a button without one never reports itself enabled.
    static GameObject* Make(const char* name, bool collider)
    {
        return collider ? CreateGameObject(name, "Transform", "BoxCollider", nullptr)
                        : CreateGameObject(name, "Transform", nullptr);
    }
    // Adds the component through the scripting path and returns its managed object. The cast to T
    // is unchecked, so klass must be T's class or one derived from it, as with ProbeWidget for a
    // UIWidget.
    template <class T> static T* Add(GameObject* go, QorvClass* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static VexelEngine_GameObject_t* Go(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    static VexelEngine_Transform_t* T(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(go->GetTransform()));
    }
    // C must be a behaviour: the cast compiles for any pointer and is not checked at run time. The
    // result is the component's own flag, not whether its object is active.
    template <class C> static bool Enabled(C* c)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), nullptr);
    }
    template <class C> static void SetEnabled(C* c, bool on)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), on, nullptr);
    }
    // The event system's message delivery: by name, one optional bool, no receiver required.
    static void Send(GameObject* go, const char* message)
    {
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            Go(go), qorv::codegen::NewString(message), nullptr, VexelEngine_SendMessageOptions_DontRequireReceiver,
            nullptr);
    }
    static void Send(GameObject* go, const char* message, bool value)
    {
        // The message argument is an object reference, so the bool has to be boxed, and boxing
        // needs the runtime's Boolean class.
        QorvClass* boolean = Scripting::FindClassOptional("mscorlib.dll", "System", "Boolean");
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            Go(go), qorv::codegen::NewString(message), qorv::codegen::Box(boolean, value),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    // The touch is over (and, with the mouse scheme, hovering) the object, or over nothing.
    void Over(GameObject* go)
    {
        // The touch and the camera each keep their own record of what lies under the pointer. Both
        // are written here so that handlers reading one or the other agree.
        m_Touch->current = go != nullptr ? Go(go) : nullptr;
        Skarrow_UICamera_set_hoveredObject(go != nullptr ? Go(go) : nullptr, nullptr);
    }
    // Only records which object the touch went down on; the OnPress message is sent separately.
    void Pressing(GameObject* go) { m_Touch->pressed = go != nullptr ? Go(go) : nullptr; }
    static int32_t State(Button* b) { return Skarrow_UIButtonColor_get_state(reinterpret_cast<ButtonColor*>(b), nullptr); }
    // A button on a widget with a box collider.
    Button* NewButton(GameObject** host, const char* name = "Button")
    {
        // The panel and the widget go on before the button, so they are already there when the
        // button comes up and looks for something to tint.
        GameObject* go = Make(name, true);
        AddPlainPanel(go);
        *host = go;
        Add<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        return Add<Button>(go, GameClass("UIButton"));
    }
    // Builds an atlas whose sprites differ in name only: each gets the same 16 by 16 rectangle,
    // which is enough for tests that ask which name is shown. The entries go straight into the
    // list, with no check for duplicate names.
    static Skarrow_UIAtlas_t* NewAtlas(std::initializer_list<const char*> names)
    {
        auto* atlas = Add<Skarrow_UIAtlas_t>(Make("Atlas", false), GameClass("UIAtlas"));
        for (const char* name : names)
        {
            auto* sd = qorv::codegen::New<Skarrow_UISpriteData_t>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = qorv::codegen::NewString(name);
            Skarrow_UISpriteData_SetRect(sd, 0, 0, 16, 16, nullptr);
            SpriteListOps::Add(atlas->mSprites, sd);
        }
        return atlas;
    }
    // The atlas is set before the name, so the name arrives at a sprite that already has an atlas
    // to look it up in.
    static Skarrow_UISprite_t* AddSprite(GameObject* go, Skarrow_UIAtlas_t* atlas, const char* name)
    {
        auto* sprite = Add<Skarrow_UISprite_t>(go, GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
        Skarrow_UISprite_set_spriteName(sprite, qorv::codegen::NewString(name), nullptr);
        return sprite;
    }
    // Narrows each UTF-16 unit to one char, which is right for ASCII names only. All the sprite
    // names used here are ASCII.
    static std::string Shown(Skarrow_UISprite_t* sprite)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(Skarrow_UISprite_get_spriteName(sprite, nullptr)))
            out += char(c);
        return out;
    }
    // Made on first use and then shared for the rest of the test, so a field such as `other` or
    // `otherPlayer` set on it is seen by each callback bound to it.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // With false the callback stays in the list after it has run; the nested-click test depends on
    // this when its second button records A on two clicks in a row.
    static void AddCallback(System_Collections_Generic_List_1_Skarrow_EventDelegate_t* list,
                            Skarrow_EventDelegate_Callback_t* callback)
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            list, callback, false, nullptr);
    }
    // Each callback appends its letter and a semicolon: A for CallbackA, C for the one that clicks
    // another button, O for the one that plays another player. The string therefore shows order as
    // well as count.
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }
    static Vector3f LocalPos(GameObject* go) { return VexelEngine_Transform_get_localPosition(T(go), nullptr); }
    static Vector3f LocalScale(GameObject* go) { return VexelEngine_Transform_get_localScale(T(go), nullptr); }
    // A scale tween from 0 to 1 of a fifth of a second, stopped.
    Skarrow_TweenScale_t* NewScaleTween(GameObject* go, int32_t group = 0)
    {
        auto* tween = Add<Skarrow_TweenScale_t>(go, GameClass("TweenScale"));
        tween->from = Vector3f(0.0f, 0.0f, 0.0f);
        tween->to = Vector3f(1.0f, 1.0f, 1.0f);
        // Shorter than the usual quarter-second step, so a single Step carries the tween to its
        // end. Duration and group belong to the base tweener, hence the casts.
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->duration = 0.2f;
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->tweenGroup = group;
        // A tween is enabled when added and would start playing by itself. Switched off, it runs
        // only once a player starts it, and its enabled flag tells whether that happened.
        SetEnabled(tween, false);
        return tween;
    }
    static int32_t Direction(Skarrow_TweenScale_t* tween)
    {
        return Skarrow_UITweener_get_direction(reinterpret_cast<Skarrow_UITweener_t*>(tween), nullptr);
    }
    // The time of the kit's last sound request (reading the volume first readies the class).
    static float LastSoundTime()
    {
        Skarrow_PLIXTools_get_SoundVolume(nullptr);
        return Skarrow_PLIXTools_Statics(GameClass("PLIXTools"))->mLastTimestamp;
    }

    // The same object that the camera's currentTouch points to, so what Over and Pressing write is
    // seen by the handlers at once.
    Touch* m_Touch = nullptr;
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

TEST_F(UIToolkitButtons, PressAndReleaseFollowTheControlScheme)
{
    struct Case
    {
        int32_t scheme;
        bool releasedOver;
        int32_t after;
    };
    // The cases differ in what is left once the press ends. A mouse or controller still rests on
    // the button, which goes back to Hover; a lifted finger rests on nothing, so the touch case
    // ends in Normal although it was released over the button.
    const Case cases[] = {
        {Skarrow_UICamera_ControlScheme_Mouse, true, Skarrow_UIButtonColor_State_Hover},
        {Skarrow_UICamera_ControlScheme_Mouse, false, Skarrow_UIButtonColor_State_Normal},
        {Skarrow_UICamera_ControlScheme_Touch, true, Skarrow_UIButtonColor_State_Normal},
        {Skarrow_UICamera_ControlScheme_Controller, true, Skarrow_UIButtonColor_State_Hover},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new button, so no state or running tween carries over from the case
        // before.
        GameObject* go = nullptr;
        Button* button = NewButton(&go);
        Step(0.25);
        Skarrow_UICamera_set_currentScheme(c.scheme, nullptr);
        Over(go);
        Send(go, "OnHover", true);
        EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Hover) << c.scheme;
        Pressing(go);
        Send(go, "OnPress", true);
        EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Pressed) << c.scheme;
        // The pointer leaves before the release is sent, because the button decides its next state
        // while handling that message.
        if (!c.releasedOver)
            Over(nullptr);
        Send(go, "OnPress", false);
        EXPECT_EQ(State(button), c.after) << c.scheme << " " << c.releasedOver;
        Pressing(nullptr);
    }
}

TEST_F(UIToolkitButtons, StatesTintTheTargetThroughColourTweens)
{
    GameObject* go = nullptr;
    Button* button = NewButton(&go);
    // The lookup asks for the base class and finds the ProbeWidget that NewButton added.
    auto* widget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(button, GameClass("UIWidget"));
    Step(0.25);
    Over(go);
    Send(go, "OnHover", true);
    // The comparison below is exact, so this one frame has to be long enough for the tween to
    // arrive at the hover colour and not just near it.
    Step(0.25);
    const ColorRGBAf hover = reinterpret_cast<ButtonColor*>(button)->hover;
    EXPECT_EQ(Skarrow_UIWidget_get_color(widget, nullptr), hover);
    // Disabling the behaviour snaps the target back to its default colour and stops the tween.
    Send(go, "OnHover", false);
    // No frame has run since the leave, so the tween back has had no time to play. The white found
    // below comes from the disabling itself.
    SetEnabled(button, false);
    EXPECT_EQ(Skarrow_UIWidget_get_color(widget, nullptr), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    auto* tween = SkarrowUI::ComponentOf<Skarrow_TweenColor_t>(button, GameClass("TweenColor"));
    ASSERT_NE(tween, nullptr);
    EXPECT_FALSE(Enabled(tween));
}

TEST_F(UIToolkitButtons, SpriteSwapsKeepTheShownSpriteForEmptyNames)
{
    Skarrow_UIAtlas_t* atlas = NewAtlas({"normal", "pressed", "hover", "other"});
    GameObject* go = Make("SpriteButton", true);
    AddPlainPanel(go);
    Skarrow_UISprite_t* sprite = AddSprite(go, atlas, "normal");
    Button* button = Add<Button>(go, GameClass("UIButton"));
    button->pressedSprite = qorv::codegen::NewString("pressed");
    Step(0.25);
    Over(go);
    Send(go, "OnHover", true);
    // No hover sprite is named yet, so hovering leaves the normal one in place. The normal name
    // was never set on the button either; it is taken from what the sprite showed.
    EXPECT_EQ(Shown(sprite), "normal");
    Pressing(go);
    Send(go, "OnPress", true);
    EXPECT_EQ(Shown(sprite), "pressed");
    Send(go, "OnPress", false);
    // The pointer is still over the button, so the release leads to the hover state. As that has
    // no sprite name, the normal sprite comes back and the pressed one does not linger.
    EXPECT_EQ(Shown(sprite), "normal");

    // A new normal sprite shows at once while the normal one is shown, and only later otherwise.
    Skarrow_UIButton_set_normalSprite(button, qorv::codegen::NewString("other"), nullptr);
    // What decides is the sprite on show, not the state: the button is still hovered here but
    // displays its normal sprite, so the new name replaces it at once. Further down the hover
    // sprite is on show, and the same setter changes nothing until the pointer leaves.
    EXPECT_EQ(Shown(sprite), "other");
    button->hoverSprite = qorv::codegen::NewString("hover");
    // Writing the hoverSprite field does not refresh anything. The button picks the name up at its
    // next change of state, so the pointer has to leave and enter again.
    Send(go, "OnHover", false);
    Send(go, "OnHover", true);
    EXPECT_EQ(Shown(sprite), "hover");
    Skarrow_UIButton_set_normalSprite(button, qorv::codegen::NewString("normal"), nullptr);
    EXPECT_EQ(Shown(sprite), "hover");
    Send(go, "OnHover", false);
    EXPECT_EQ(Shown(sprite), "normal");
}

TEST_F(UIToolkitButtons, DisablingAButtonSwitchesOffItsColliderAndTintsItDisabled)
{
    GameObject* go = nullptr;
    Button* button = NewButton(&go);
    Step(0.25);
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(button, Scripting::FindClassOptional(
                                                                                "VexelEngine.dll", "VexelEngine", "Collider"));
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(Skarrow_UIButton_get_isEnabled(button, nullptr));
    Skarrow_UIButton_set_isEnabled(button, false, nullptr);
    EXPECT_FALSE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Disabled);
    auto* tween = SkarrowUI::ComponentOf<Skarrow_TweenColor_t>(button, GameClass("TweenColor"));
    ASSERT_NE(tween, nullptr);
    // No frame has run since the disabling, so the colour itself has not arrived yet; the test
    // checks that the tween is running and where it is heading.
    EXPECT_TRUE(Enabled(tween));
    EXPECT_EQ(tween->to, reinterpret_cast<ButtonColor*>(button)->disabledColor);
    // A disabled button ignores the pointer.
    Over(go);
    // Sent by hand, the message reaches the button although its collider is off. The state
    // therefore has to hold because the button refuses the hover, not because nothing hit it.
    Send(go, "OnHover", true);
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Disabled);
    Skarrow_UIButton_set_isEnabled(button, true, nullptr);
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));
    // Enabling returns to Normal even though the pointer is still over the object; a new hover
    // message is needed to reach Hover.
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Normal);

    // Without a collider the button is never enabled and ignores clicks.
    GameObject* bare = Make("Bare", false);
    Add<Skarrow_UIWidget_t>(bare, TestClass("ProbeWidget"));
    Button* deaf = Add<Button>(bare, GameClass("UIButton"));
    AddCallback(deaf->onClick, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    EXPECT_FALSE(Skarrow_UIButton_get_isEnabled(deaf, nullptr));
    Send(bare, "OnClick");
    EXPECT_EQ(Calls(), "");
}

TEST_F(UIToolkitButtons, EachClickRunsTheListOnceAndNestedClicksAreIgnored)
{
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Button* first = NewButton(&a, "First");
    Button* second = NewButton(&b, "Second");
    // The first button's callback clicks this one from inside the first click. The second button
    // sees a click in progress and drops its own, so the record reads C alone; clicked directly
    // afterwards, it records A each time.
    Target()->other = second;
    AddCallback(first->onClick, SkarrowTests_DelegateTarget_CallbackClickOther(Target(), nullptr));
    AddCallback(second->onClick, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    Send(a, "OnClick");
    EXPECT_EQ(Calls(), "C;");
    Send(b, "OnClick");
    Send(b, "OnClick");
    EXPECT_EQ(Calls(), "C;A;A;");
    // The button in progress is held in this static and must be cleared when its list has run.
    // Left set, it would make each later click look nested and be ignored.
    EXPECT_EQ(Skarrow_UIButton_Statics(GameClass("UIButton"))->current, nullptr);
}

TEST_F(UIToolkitButtons, OffsetAndScaleCompanionsMoveRelativeToTheirStart)
{
    GameObject* go = Make("Moved", true);
    // Set before the companions are added, so that this position and not the origin is the start
    // they offset from.
    VexelEngine_Transform_set_localPosition(T(go), Vector3f(5.0f, 5.0f, 0.0f), nullptr);
    auto* offset = Add<Skarrow_UIButtonOffset_t>(go, GameClass("UIButtonOffset"));
    auto* scale = Add<Skarrow_UIButtonScale_t>(go, GameClass("UIButtonScale"));
    EXPECT_EQ(offset->pressed, Vector3f(2.0f, -2.0f, 0.0f));
    EXPECT_EQ(offset->duration, 0.2f);
    EXPECT_EQ(scale->hover, Vector3f(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(scale->pressed, Vector3f(1.05f, 1.05f, 1.05f));
    Step(0.25);
    Over(go);
    Send(go, "OnHover", true);
    Step(0.25);
    EXPECT_EQ(LocalScale(go), Vector3f(1.1f, 1.1f, 1.1f));
    Send(go, "OnPress", true);
    // A tenth of a second is half of the 0.2 second duration, so the object is on its way. The
    // next 0.15 seconds pass the end, and it rests at 5 + 2 = 7 and 5 - 2 = 3.
    Step(0.1);
    EXPECT_NE(LocalPos(go), Vector3f(5.0f, 5.0f, 0.0f));
    Step(0.15);
    EXPECT_EQ(LocalPos(go), Vector3f(7.0f, 3.0f, 0.0f));
    EXPECT_EQ(LocalScale(go), Vector3f(1.05f, 1.05f, 1.05f));
    // Dragging out while pressed returns the offset to the start.
    Send(go, "OnDragOut");
    Step(0.25);
    EXPECT_EQ(LocalPos(go), Vector3f(5.0f, 5.0f, 0.0f));
    Send(go, "OnPress", false);
    // The pointer leaves only after the release, so the scale is first sent back towards its hover
    // size, and the leave then takes it to the starting 1.
    Over(nullptr);
    Send(go, "OnHover", false);
    Step(0.25);
    EXPECT_EQ(LocalScale(go), Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(UIToolkitButtons, AHoverTweenPlayerPlaysForwardAndBackOnEveryEnterAndLeave)
{
    GameObject* go = Make("Player", true);
    Skarrow_TweenScale_t* tween = NewScaleTween(go);
    auto* player = Add<Skarrow_UIPlayTween_t>(go, GameClass("UIPlayTween"));
    player->trigger = Skarrow_PlayTrigger_Hover;
    Step(0.25);
    std::string directions;
    for (bool over : {true, false, true, false})
    {
        Send(go, "OnHover", over);
        // Read before the frame runs, so it is the direction this message has just set. The step
        // that follows outlasts the 0.2 second tween, so each play starts from a finished one.
        directions += Direction(tween) > 0 ? "f" : "b";
        Step(0.25);
    }
    EXPECT_EQ(directions, "fbfb");
    // The scale went 0, 1, 0, 1, 0: the last leave brings it back to the tween's start value.
    EXPECT_EQ(LocalScale(go).x, 0.0f);
}

TEST_F(UIToolkitButtons, ATweenPlayerOfAnotherGroupPlaysNothing)
{
    GameObject* go = Make("Player", true);
    Skarrow_TweenScale_t* tween = NewScaleTween(go, 0);
    auto* player = Add<Skarrow_UIPlayTween_t>(go, GameClass("UIPlayTween"));
    player->group = 1;
    AddCallback(player->onFinished, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    Step(0.25);
    Send(go, "OnClick");
    EXPECT_FALSE(Enabled(tween));
    // No tween matched the group, so the player is waiting for none. It must not take that for a
    // finished play, and the record stays empty in the frames that follow.
    EXPECT_EQ(player->mActive, 0);
    Step(0.25, 2);
    EXPECT_EQ(Calls(), "");

    // The group's tweens finish once for the player.
    player->group = 0;
    Send(go, "OnClick");
    Step(0.25, 2);
    EXPECT_EQ(Calls(), "A;");
}

TEST_F(UIToolkitButtons, ATweenPlayerFinishingInsideAnothersFinishIsDropped)
{
    GameObject* a = Make("First", true);
    GameObject* b = Make("Second", true);
    Skarrow_TweenScale_t* first = NewScaleTween(a);
    Skarrow_TweenScale_t* second = NewScaleTween(b);
    // With no duration the tweens finish inside Play itself, without a frame. This is what puts
    // the inner player's finish within the outer one's.
    reinterpret_cast<Skarrow_UITweener_t*>(first)->duration = 0.0f;
    reinterpret_cast<Skarrow_UITweener_t*>(second)->duration = 0.0f;
    auto* outer = Add<Skarrow_UIPlayTween_t>(a, GameClass("UIPlayTween"));
    auto* inner = Add<Skarrow_UIPlayTween_t>(b, GameClass("UIPlayTween"));
    Target()->otherPlayer = inner;
    AddCallback(outer->onFinished, SkarrowTests_DelegateTarget_CallbackPlayOtherPlayer(Target(), nullptr));
    AddCallback(inner->onFinished, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    Step(0.25);
    Skarrow_UIPlayTween_Play(outer, true, nullptr);
    // The outer list records O and plays the inner player, whose finish falls while another
    // player's is being handled, so its A is dropped. Only the notification is lost: the inner
    // tween has still moved its object to scale 1.
    EXPECT_EQ(Calls(), "O;");
    EXPECT_EQ(LocalScale(b).x, 1.0f);
    EXPECT_EQ(Skarrow_UIPlayTween_Statics(GameClass("UIPlayTween"))->current, nullptr);
    // Played on its own, the inner player finishes with its list.
    Skarrow_UIPlayTween_Play(inner, true, nullptr);
    EXPECT_EQ(Calls(), "O;A;");
}

TEST_F(UIToolkitButtons, DeactivateAfterForwardWaitsForTheLastForwardFinish)
{
    GameObject* go = Make("Player", true);
    GameObject* target = Make("Target", false);
    // Both tweens drive the same scale, so its value says little here; the test follows their
    // enabled flags instead. The player sits on a separate object and stays usable once the target
    // is inactive.
    Skarrow_TweenScale_t* quick = NewScaleTween(target);
    Skarrow_TweenScale_t* slow = NewScaleTween(target);
    reinterpret_cast<Skarrow_UITweener_t*>(slow)->duration = 2.0f;
    auto* player = Add<Skarrow_UIPlayTween_t>(go, GameClass("UIPlayTween"));
    player->targetObject = Go(target);
    player->deactivateAfter = Skarrow_DisableCondition_AfterForward;
    Step(0.25);
    Skarrow_UIPlayTween_Play(player, true, nullptr);
    // After half a second the 0.2 second tween is done and the 2 second one is a quarter through,
    // so the target must still be active. Eight more steps make 2.5 seconds, past the end of both.
    Step(0.25, 2);
    EXPECT_FALSE(Enabled(quick));
    EXPECT_TRUE(Enabled(slow));
    EXPECT_TRUE(target->IsActive());
    Step(0.25, 8);
    EXPECT_FALSE(Enabled(slow));
    EXPECT_FALSE(target->IsActive());

    // A reverse play leaves the target active.
    VexelEngine_GameObject_SetActive_Wrapper(Go(target), true, nullptr);
    Skarrow_UIPlayTween_Play(player, false, nullptr);
    Step(0.25, 10);
    EXPECT_FALSE(Enabled(slow));
    EXPECT_TRUE(target->IsActive());
}

TEST_F(UIToolkitButtons, AnInactiveTargetPlaysOnlyWhenEnabledFirst)
{
    for (int32_t condition : {Skarrow_EnableCondition_DoNotPlay, Skarrow_EnableCondition_EnableThenPlay})
    {
        GameObject* go = Make("Player", true);
        GameObject* target = Make("Target", false);
        Skarrow_TweenScale_t* tween = NewScaleTween(target);
        // Long enough that a tween which was started is still running, and so still enabled, when
        // it is checked.
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->duration = 2.0f;
        auto* player = Add<Skarrow_UIPlayTween_t>(go, GameClass("UIPlayTween"));
        player->targetObject = Go(target);
        player->whenDisabled = condition;
        VexelEngine_GameObject_SetActive_Wrapper(Go(target), false, nullptr);
        // The target is already inactive when this frame runs, while the player, on its own
        // object, stays active and can receive the click.
        Step(0.25);
        Send(go, "OnClick");
        const bool plays = condition == Skarrow_EnableCondition_EnableThenPlay;
        EXPECT_EQ(target->IsActive(), plays) << condition;
        EXPECT_EQ(Enabled(tween), plays) << condition;
    }
}

TEST_F(UIToolkitButtons, AHoverInSoundPlaysOncePerEnter)
{
    GameObject* go = Make("Sounding", true);
    auto* sound = Add<Skarrow_UIPlaySound_t>(go, GameClass("UIPlaySound"));
    sound->trigger = Skarrow_SoundTrigger_HoverIn;
    int32_t plays = 0;
    for (bool over : {true, true, false, true})
    {
        // Each message needs a new time, or a second sound would leave the same stamp as the first
        // and go uncounted. Of the four messages two play: the first enter and the one after the
        // leave. The repeated enter and the leave do not.
        Step(0.25);
        const float before = LastSoundTime();
        Send(go, "OnHover", over);
        plays += LastSoundTime() != before ? 1 : 0;
    }
    EXPECT_EQ(plays, 2);

    // The enable trigger plays even when the object's button is disabled.
    GameObject* off = Make("Disabled", false);
    Add<Skarrow_UIWidget_t>(off, TestClass("ProbeWidget"));
    Add<Button>(off, GameClass("UIButton"));
    auto* onEnable = Add<Skarrow_UIPlaySound_t>(off, GameClass("UIPlaySound"));
    onEnable->trigger = Skarrow_SoundTrigger_Enable;
    EXPECT_FALSE(Skarrow_UIPlaySound_get_canPlay(onEnable, nullptr));
    // The component was already enabled when its trigger was set, so it is switched off here to
    // make a real enabling possible. The step before switching it on again gives that sound a
    // stamp of its own.
    SetEnabled(onEnable, false);
    Step(0.25);
    const float before = LastSoundTime();
    SetEnabled(onEnable, true);
    EXPECT_NE(LastSoundTime(), before);
}

TEST_F(UIToolkitButtons, ImageButtonsShowOnlySpritesTheirAtlasHolds)
{
    Skarrow_UIAtlas_t* atlas = NewAtlas({"n", "h", "p", "d"});
    GameObject* go = Make("Image", true);
    Skarrow_UISprite_t* sprite = AddSprite(go, atlas, "n");
    auto* button = Add<Skarrow_UIImageButton_t>(go, GameClass("UIImageButton"));
    button->normalSprite = qorv::codegen::NewString("n");
    button->hoverSprite = qorv::codegen::NewString("h");
    button->pressedSprite = qorv::codegen::NewString("p");
    button->disabledSprite = qorv::codegen::NewString("d");
    button->pixelSnap = false;
    // The target is found while the component is being added; no frame has run yet.
    EXPECT_EQ(button->target, sprite);
    Skarrow_UIImageButton_SetSprite(button, qorv::codegen::NewString("missing"), nullptr);
    EXPECT_EQ(Shown(sprite), "n");

    Over(go);
    Send(go, "OnPress", true);
    EXPECT_EQ(Shown(sprite), "p");
    Send(go, "OnPress", false);
    EXPECT_EQ(Shown(sprite), "h");
    // With nothing under the pointer the release falls back to the normal sprite, where the
    // release above, still hovered, showed the hover one.
    Over(nullptr);
    Send(go, "OnPress", true);
    Send(go, "OnPress", false);
    EXPECT_EQ(Shown(sprite), "n");
    Skarrow_UIImageButton_set_isEnabled(button, false, nullptr);
    EXPECT_EQ(Shown(sprite), "d");

    // Without a collider, setting isEnabled changes nothing and shows nothing new.
    GameObject* bare = Make("BareImage", false);
    // The sprite starts on a name that is not the disabled one, so a swap that wrongly went
    // through would show.
    Skarrow_UISprite_t* bareSprite = AddSprite(bare, atlas, "h");
    auto* bareButton = Add<Skarrow_UIImageButton_t>(bare, GameClass("UIImageButton"));
    bareButton->disabledSprite = qorv::codegen::NewString("d");
    Skarrow_UIImageButton_set_isEnabled(bareButton, true, nullptr);
    Skarrow_UIImageButton_set_isEnabled(bareButton, false, nullptr);
    EXPECT_FALSE(Skarrow_UIImageButton_get_isEnabled(bareButton, nullptr));
    EXPECT_EQ(Shown(bareSprite), "h");
}
// A legacy animation of one clip "Open" of half a second on a new object.
Animation* AddLegacyAnimation(GameObject* go)
{
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
    // Otherwise the animation could start by itself and its progress would not come from the
    // player under test.
    animation->m_PlayAutomatically = false;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Open");
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    // The last key sets the clip's length of half a second, which the step counts in the tests
    // below have to exceed.
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(1.0f, 0.0f, 0.0f)));
    clip->m_PositionCurves.push_back(curve);
    clip->NotifyUsers();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    // The tests give their players no clip name, so the clip is entered both in the list and as
    // the default one.
    animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
    return animation;
}

TEST_F(UIToolkitButtons, AHoverAnimationPlayerPlaysForwardAndBackOncePerEnterAndLeave)
{
    GameObject* go = Make("Animated", true);
    Animation* native = AddLegacyAnimation(go);
    auto* player = Add<Skarrow_UIPlayAnimation_t>(go, GameClass("UIPlayAnimation"));
    player->trigger = Skarrow_PlayTrigger_Hover;
    player->targetAnimation = reinterpret_cast<VexelEngine_Animation_t*>(Scripting::GetOrCreateManagedObject(native));
    AddCallback(player->onFinished, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    Step(0.25);
    std::string directions;
    // The repeated enter plays nothing: four plays, four finishes.
    for (bool over : {true, true, false, true, false})
    {
        Send(go, "OnHover", over);
        auto* tracker = SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(player, GameClass("ActiveAnimation"));
        ASSERT_NE(tracker, nullptr);
        // The tracker keeps its last direction, so the repeated enter adds a second f without a
        // play. That gives five letters but only four finishes.
        directions += tracker->mLastDirection > 0 ? "f" : "b";
        // Three steps make 0.75 seconds, more than the half-second clip, so each play has finished
        // and been recorded before the next message.
        Step(0.25, 3);
    }
    EXPECT_EQ(directions, "ffbfb");
    EXPECT_EQ(Calls(), "A;A;A;A;");
}

TEST_F(UIToolkitButtons, AnAnimationPlayedForwardDeactivatesItsObjectWhenAskedTo)
{
    GameObject* button = Make("Clicked", true);
    GameObject* panel = Make("Panel", false);
    Animation* native = AddLegacyAnimation(panel);
    auto* player = Add<Skarrow_UIPlayAnimation_t>(button, GameClass("UIPlayAnimation"));
    player->targetAnimation = reinterpret_cast<VexelEngine_Animation_t*>(Scripting::GetOrCreateManagedObject(native));
    player->deactivateAfter = Skarrow_DisableCondition_AfterForward;
    Step(0.25);
    // A click of another mouse button plays nothing.
    Camera()->currentTouchID = -2;
    Send(button, "OnClick");
    // The tracker is added to the animated object by the first play, so finding none proves that
    // nothing was played.
    EXPECT_EQ(SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(T(panel), GameClass("ActiveAnimation")), nullptr);
    Camera()->currentTouchID = -1;
    Send(button, "OnClick");
    EXPECT_TRUE(panel->IsActive());
    // One second covers the half-second clip and leaves frames for the tracker to notice the end
    // and deactivate the panel.
    Step(0.25, 4);
    EXPECT_FALSE(panel->IsActive());

    // Inactive now: without EnableThenPlay nothing plays, with it the object comes back.
    Send(button, "OnClick");
    EXPECT_FALSE(panel->IsActive());
    player->whenDisabled = Skarrow_EnableCondition_EnableThenPlay;
    Send(button, "OnClick");
    EXPECT_TRUE(panel->IsActive());
}
} // namespace SkarrowUIButtonTests
