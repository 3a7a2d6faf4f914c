// The UI toolkit's toggles, toggle groups and toggled components and objects in the running engine
// (Managed/Skarrow/UI/UIToggle.decl), clicked by the event system's click message with a scripted
// touch id, and their change callbacks recorded by a test behaviour (ToggleProbes.decl).
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/PlayTrigger.h"
#include "Skarrow/UIPlayTween.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIToggledComponents.h"
#include "Skarrow/UIToggledObjects.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ToggleProbe.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"

namespace SkarrowUIToggleTests
{
using Toggle = Skarrow_UIToggle_t;
using Probe = SkarrowTests_ToggleProbe_t;

// NewToggle builds a toggle together with a probe, Click sends it a click, and Calls returns what
// the probes recorded. The touch id, the current toggle and the record are static state shared by
// all toggles, so set-up and tear-down bring them to known values.
class UIToolkitToggles : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The probes append to one shared string, and the tests compare it whole, so a leftover
        // entry would fail the next comparison.
        SkarrowTestRecord::Calls().clear();
        // Clicks under this id count. The table of clicks that do not count uses -2 as its
        // counterexample.
        Camera()->currentTouchID = -1;
        Skarrow_UIToggle_Statics(GameClass("UIToggle"))->current = nullptr;
    }
    void TearDown() override
    {
        // Moves the static id off the value the tests click with, before the base class takes the
        // screen down.
        Camera()->currentTouchID = -100;
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }
    // Returns the static fields of the camera class themselves, so a write here is what the
    // toggles read on the next click.
    static Skarrow_UICamera_StaticFields* Camera() { return Skarrow_UICamera_Statics(GameClass("UICamera")); }
    static VexelEngine_GameObject_t* Go(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // The cast is not checked, so only types derived from Behaviour may be passed.
    template <class C> static bool Enabled(C* c)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), nullptr);
    }
    // A toggle with a box collider and instant visuals whose change callbacks a probe records under
    // the label; the host object carries the toggle's name.
    Toggle* NewToggle(const char* name, int32_t group, bool startsOn, Probe** probeOut = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        auto* toggle = AddScript<Toggle>(go, GameClass("UIToggle"));
        toggle->group = group;
        toggle->startsActive = startsOn;
        // With instant visuals the checkmark has its final look when the click returns, so the
        // tests need not wait for a fade.
        toggle->instantTween = true;
        auto* probe = AddScript<Probe>(go, TestClass("ToggleProbe"));
        probe->label = qorv::codegen::NewString(std::string(name).substr(0, 1).c_str());
        // A valid entry in onChange also decides where changes are reported: a toggle without one
        // tells its legacy receiver instead, as a later test shows.
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            toggle->onChange, SkarrowTests_ToggleProbe_CallbackChanged(probe, nullptr), nullptr);
        if (probeOut != nullptr)
            *probeOut = probe;
        return toggle;
    }
    // The message is handled before the call returns, so the tests read values and records right
    // after a click, with no frame between. The option lets the message go unanswered, as it may
    // when the toggle is disabled.
    static void Click(Toggle* toggle)
    {
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(toggle), nullptr),
            qorv::codegen::NewString("OnClick"), nullptr, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    static bool Value(Toggle* toggle) { return Skarrow_UIToggle_get_value(toggle, nullptr); }
    // Returns null when no toggle of the group is on.
    static Toggle* ActiveIn(int32_t group) { return Skarrow_UIToggle_GetActiveToggle(group, nullptr); }
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }
};

TEST_F(UIToolkitToggles, AGroupIsExclusiveAndSwitchesTheOthersOffFirst)
{
    Toggle* first = NewToggle("a-first", 1, true);
    Toggle* second = NewToggle("b-second", 1, false);
    Toggle* third = NewToggle("c-third", 1, false);
    RunFrames(1);
    ASSERT_TRUE(Value(first));
    EXPECT_EQ(ActiveIn(1), first);
    // Starting has already run callbacks, so the record is emptied to leave only those of the
    // click.
    Calls().clear();

    Click(second);
    // The record keeps the order of the calls: the first toggle goes off before the second goes
    // on, so no callback sees two toggles on. The third one was off already and reports nothing.
    EXPECT_EQ(Calls(), "a:a-first=0;b:b-second=1;");
    EXPECT_FALSE(Value(first));
    EXPECT_TRUE(Value(second));
    EXPECT_FALSE(Value(third));
    EXPECT_EQ(ActiveIn(1), second);
    // Current is set only while callbacks run, so it has to be null again once the click is done.
    EXPECT_EQ(Skarrow_UIToggle_Statics(GameClass("UIToggle"))->current, nullptr);

    Calls().clear();
    // In a group the toggle that is on cannot be clicked off. The click changes nothing and
    // therefore runs no callback either.
    Click(second);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Value(second));
}

TEST_F(UIToolkitToggles, AllowNoneInGroupLetsTheOnToggleSwitchOff)
{
    Toggle* first = NewToggle("a-first", 1, true);
    NewToggle("b-second", 1, false);
    // The flag is set on the toggle that gets clicked, the one that wants to go off.
    first->allowNoneInGroup = true;
    RunFrames(1);
    Calls().clear();
    Click(first);
    EXPECT_FALSE(Value(first));
    // The other toggle does not step in: the group is left with none on.
    EXPECT_EQ(ActiveIn(1), nullptr);
    EXPECT_EQ(Calls(), "a:a-first=0;");
}

TEST_F(UIToolkitToggles, ACallbackSwitchingAnotherToggleRunsNoNestedCallbacks)
{
    Probe* probe = nullptr;
    Toggle* outer = NewToggle("a-outer", 0, false, &probe);
    Toggle* inner = NewToggle("b-inner", 0, false);
    RunFrames(1);
    // The target is set only after the frame, because starting runs the callbacks too and would
    // already switch the inner toggle there.
    probe->other = inner;
    Calls().clear();
    Click(outer);
    // The inner toggle does change its value, but no entry "b:" appears. Both toggles are in group
    // 0, which is not exclusive, so the outer one stays on.
    EXPECT_EQ(Calls(), "a:a-outer=1;");
    EXPECT_TRUE(Value(inner));
}

TEST_F(UIToolkitToggles, StartsActiveSwitchesTheGroupAtStartAndRunsItsCallbacksOnce)
{
    Toggle* early = NewToggle("a-early", 2, true);
    RunFrames(1);
    ASSERT_TRUE(Value(early));
    Calls().clear();
    // This toggle joins a group that already has one on, so its start has to switch the earlier
    // one off.
    Toggle* late = NewToggle("b-late", 2, true);
    // The second frame would add further entries to the record if the start state were applied
    // more than once.
    RunFrames(2);
    EXPECT_EQ(Calls(), "a:a-early=0;b:b-late=1;");
    EXPECT_FALSE(Value(early));
    EXPECT_EQ(ActiveIn(2), late);
}

TEST_F(UIToolkitToggles, ClicksThatDoNotCount)
{
    struct Case
    {
        const char* what;
        int32_t touchID;
        bool colliderOn;
        bool behaviourOn;
    };
    // Each case breaks just one of the conditions, with the other two as for a click that counts.
    const Case cases[] = {
        {"secondary mouse button", -2, true, true},
        {"collider disabled", -1, false, true},
        {"toggle disabled", -1, true, false},
    };
    for (const Case& c : cases)
    {
        // Every case gets a fresh toggle. Those of earlier cases stay around, but group 0 keeps
        // them from affecting each other.
        Toggle* toggle = NewToggle("a-toggle", 0, false);
        // The toggle starts while everything is still enabled, so a refusal below comes from the
        // click and not from a toggle that never started.
        RunFrames(1);
        Calls().clear();
        GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(toggle));
        // Asks for the base class Collider, which finds the BoxCollider the toggle was built with.
        auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(Go(go), SkarrowUI::TypeOf(
                Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider")), nullptr));
        VexelEngine_Collider_set_enabled_Wrapper(collider, c.colliderOn, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(toggle), c.behaviourOn,
                                                  nullptr);
        Camera()->currentTouchID = c.touchID;
        Click(toggle);
        EXPECT_FALSE(Value(toggle)) << c.what;
        EXPECT_EQ(Calls(), "") << c.what;
        // The next toggle is thus created and started under the usual id, and only its click sees
        // the id of its case.
        Camera()->currentTouchID = -1;
    }
}

TEST_F(UIToolkitToggles, ValueBeforeStartOnlySetsTheStartStateAndTheCheckmarkFollowsAtStart)
{
    Toggle* toggle = NewToggle("a-toggle", 0, false);
    GameObject* mark = Make("Checkmark");
    auto* widget = AddScript<Skarrow_UIWidget_t>(mark, TestClass("ProbeWidget"));
    // Half is a value that neither state produces, since on gives 1 and off gives 0. A checkmark
    // touched before the start would therefore show.
    Skarrow_UIWidget_set_alpha(widget, 0.5f, nullptr);
    toggle->activeSprite = widget;
    // Before the start the setter only writes startsActive: no callback runs and the sprite keeps
    // its alpha.
    Skarrow_UIToggle_set_value(toggle, true, nullptr);
    EXPECT_TRUE(toggle->startsActive);
    EXPECT_EQ(Calls(), "");
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(widget, nullptr), 0.5f);
    RunFrames(1);
    EXPECT_TRUE(Value(toggle));
    // The start applies the stored state, which is when the sprite and the callback catch up.
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(widget, nullptr), 1.0f);
    EXPECT_EQ(Calls(), "a:a-toggle=1;");
    Click(toggle);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(widget, nullptr), 0.0f);
}

TEST_F(UIToolkitToggles, WithoutValidCallbacksTheLegacyReceiverGetsTheState)
{
    // Built by hand and not with NewToggle, whose callback in onChange would keep the legacy
    // receiver from being told.
    GameObject* go = CreateGameObject("Legacy", "Transform", "BoxCollider", nullptr);
    auto* toggle = AddScript<Toggle>(go, GameClass("UIToggle"));
    toggle->instantTween = true;
    AddScript<Probe>(go, TestClass("ToggleProbe"));
    // The receiver is the toggle's own object, where the probe takes the message and records the
    // state as "msg0;" or "msg1;".
    toggle->eventReceiver = Go(go);
    RunFrames(1);
    // The start reports too, even though the state is simply off.
    EXPECT_EQ(Calls(), "msg0;");
    Calls().clear();
    Click(toggle);
    EXPECT_EQ(Calls(), "msg1;");
}

TEST_F(UIToolkitToggles, ToggledComponentsAndObjectsFollowTheToggleAndTakeTheirLegacyTarget)
{
    struct Case
    {
        const char* what;
        bool inverse;
        bool listFilled;
        // Whether the legacy target is enabled (active) while the toggle is on and while it is off.
        bool whenOn;
        bool whenOff;
    };
    // The first row follows the toggle and the second one is its mirror image. In the third the
    // legacy target is no longer driven by the toggle, so it stays enabled and active in both
    // states.
    const Case cases[] = {
        {"legacy target activates", false, false, true, false},
        {"inverse legacy target deactivates", true, false, false, true},
        {"filled lists drop the legacy target", false, true, true, true},
    };
    for (const Case& c : cases)
    {
        GameObject* go = CreateGameObject("Host", "Transform", "BoxCollider", nullptr);
        // While the host is inactive the added components do not wake, so the targets, flags and
        // lists below can be filled in first. Activating the host afterwards lets them read
        // everything at once.
        VexelEngine_GameObject_SetActive_Wrapper(Go(go), false, nullptr);
        auto* toggle = AddScript<Toggle>(go, GameClass("UIToggle"));
        toggle->instantTween = true;
        auto* components = AddScript<Skarrow_UIToggledComponents_t>(go, GameClass("UIToggledComponents"));
        auto* objects = AddScript<Skarrow_UIToggledObjects_t>(go, GameClass("UIToggledObjects"));
        GameObject* targetHost = Make("Target");
        auto* component = AddScript<Probe>(targetHost, TestClass("ToggleProbe"));
        GameObject* listed = Make("Listed");
        components->target = reinterpret_cast<VexelEngine_CilBehaviour_t*>(component);
        components->inverse = c.inverse;
        objects->target = Go(targetHost);
        objects->inverse = c.inverse;
        // The lists name another component and another object than the legacy target, so the two
        // can be told apart when the toggle changes.
        if (c.listFilled)
        {
            qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t,
                                  VexelEngine_CilBehaviour_t*>::Add(components->activate,
                                                                    reinterpret_cast<VexelEngine_CilBehaviour_t*>(
                                                                        AddScript<Probe>(listed, TestClass("ToggleProbe"))));
            qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_GameObject_t,
                                  VexelEngine_GameObject_t*>::Add(objects->activate, Go(listed));
        }
        VexelEngine_GameObject_SetActive_Wrapper(Go(go), true, nullptr);
        if (c.listFilled)
        {
            // The legacy target is dropped on activation already, before any frame has run,
            // because the filled list takes its place.
            EXPECT_EQ(components->target, nullptr) << c.what;
            EXPECT_EQ(objects->target, nullptr) << c.what;
        }
        // The toggle starts off and passes that on, so the first check looks at the off state:
        // disabled in the plain case, enabled in the inverse one.
        RunFrames(1);
        // Objects: the component's host is also the objects' target, so it is read only where the
        // object stays active.
        EXPECT_EQ(Enabled(component), c.whenOff) << c.what;
        Click(toggle);
        EXPECT_TRUE(Value(toggle)) << c.what;
        // Reads the component's own flag, which has to match the state even if its object was
        // switched off as well.
        EXPECT_EQ(Enabled(component), c.whenOn) << c.what;
        EXPECT_EQ(targetHost->IsActive(), c.whenOn) << c.what;
        if (c.listFilled)
        {
            // Only the on state is checked for the listed object, which here has to be active like
            // any entry of an activate list.
            EXPECT_TRUE(listed->IsActive()) << c.what;
        }
        Click(toggle);
        // The second click returns to the off state, so the target goes back to what it was after
        // the start.
        EXPECT_EQ(targetHost->IsActive(), c.whenOff) << c.what;
        VexelEngine_GameObject_SetActive_Wrapper(Go(targetHost), true, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(component), true,
                                                  nullptr);
    }
}

// A legacy animation of one clip of half a second that moves its object from x 0 to x 1.
Animation* AddCheckmarkAnimation(GameObject* go)
{
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
    // Nothing may play by itself: the toggle has to be what starts the animation.
    animation->m_PlayAutomatically = false;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Check");
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    // The last key gives the clip both its length and its end position, x = 1, which the test
    // reads after an instant play.
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(1.0f, 0.0f, 0.0f)));
    clip->m_PositionCurves.push_back(curve);
    clip->NotifyUsers();
    // The clip is entered in the list of clips and also as the default one, both times by instance
    // id.
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
    return animation;
}

TEST_F(UIToolkitToggles, TheCheckmarkAnimationPlaysWithTheStateAndJumpsToItsEndWhenInstant)
{
    Toggle* toggle = NewToggle("a-toggle", 0, false);
    GameObject* mark = Make("Mark");
    toggle->activeAnimation = Managed<VexelEngine_Animation_t>(AddCheckmarkAnimation(mark));
    RunFrames(1);
    // The test adds no ActiveAnimation itself. It is found on the mark because the toggle's start
    // played the animation and put it there.
    auto* tracker = SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(Managed<VexelEngine_Transform_t>(mark->GetTransform()),
                                                                      GameClass("ActiveAnimation"));
    ASSERT_NE(tracker, nullptr);
    // A negative direction stands for backward play, the one used for the off state.
    EXPECT_LT(tracker->mLastDirection, 0);

    Click(toggle);
    EXPECT_GT(tracker->mLastDirection, 0);
    // No frame has run since the click, so the object can be at the clip's end only because the
    // instant play samples it there.
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(Managed<VexelEngine_Transform_t>(mark->GetTransform()), nullptr).x,
                    1.0f);

    toggle->instantTween = false;
    Click(toggle);
    EXPECT_LT(tracker->mLastDirection, 0);
    // Without instant visuals the backward play takes its half a second, and it is still running
    // when the click returns.
    EXPECT_TRUE(Skarrow_ActiveAnimation_get_isPlaying(tracker, nullptr));
}
// A tween player on a toggle's object follows the toggle's changes as its trigger asks: "f" a
// forward play, "b" a backward one, "-" none, for a click on and a click off.
TEST_F(UIToolkitToggles, ATweenPlayerFollowsTheTogglesChangesAsItsTriggerAsks)
{
    struct Case
    {
        int32_t trigger;
        bool enabled;
        const char* plays;
    };
    // The two characters belong to the click on and the click off. A click trigger plays forward
    // both times, since it does not look at the state. The last row shows that a disabled player
    // plays nothing, even with a trigger that otherwise answers both clicks.
    const Case cases[] = {
        {Skarrow_PlayTrigger_Toggle, true, "fb"},
        {Skarrow_PlayTrigger_ToggleOn, true, "f-"},
        {Skarrow_PlayTrigger_ToggleOff, true, "-b"},
        {Skarrow_PlayTrigger_Click, true, "ff"},
        {Skarrow_PlayTrigger_Toggle, false, "--"},
    };
    for (const Case& c : cases)
    {
        Toggle* toggle = NewToggle("Player", 0, false);
        auto* host = VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(toggle),
                                                                  nullptr);
        auto* tween = reinterpret_cast<Skarrow_TweenScale_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host, SkarrowUI::TypeOf(GameClass("TweenScale")), nullptr));
        auto* tweener = reinterpret_cast<Skarrow_UITweener_t*>(tween);
        // So long a duration keeps the tween from reaching an end and stopping before its state is
        // read.
        tweener->duration = 1000.0f;
        auto* player = reinterpret_cast<Skarrow_UIPlayTween_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host, SkarrowUI::TypeOf(GameClass("UIPlayTween")), nullptr));
        player->trigger = c.trigger;
        RunFrames(1);
        // The player is switched only after the frame, so in the last case it has started normally
        // and is disabled when the clicks come.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(player), c.enabled,
                                                  nullptr);
        std::string plays;
        // The toggle starts off, so the first pass switches it on and the second one off.
        for (int32_t click = 0; click < 2; ++click)
        {
            // Halfway and stopped: a play in either direction leaves it running.
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(tween), false, nullptr);
            tweener->mFactor = 0.5f;
            Click(toggle);
            // The tween was disabled before the click, so being enabled now means that the player
            // started it. Only then does its direction say anything about this click.
            if (!Enabled(tween))
                plays += "-";
            else
                plays += Skarrow_UITweener_get_direction(tweener, nullptr) > 0 ? "f" : "b";
        }
        EXPECT_EQ(plays, c.plays) << c.trigger << " " << c.enabled;
        // Takes the toggle, the tween and the player away together, as they all sit on the one
        // host, so the next case starts without them.
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    }
}
} // namespace SkarrowUIToggleTests
