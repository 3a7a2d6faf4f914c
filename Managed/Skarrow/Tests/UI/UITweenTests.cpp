// The UI toolkit's tween base, tween components and springs in the running engine
// (Managed/Skarrow/UI/UITweener.decl, Tweens.decl, Springs.decl), on a replaced frame clock so
// that every frame advances by a chosen step.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TweenAlpha.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/TweenVolume.h"
#include "Skarrow/TweenWidth.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "SkarrowTests/ProbeWidget.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Keyframe.h"
#include "VexelEngine/Light.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUITweenTests
{
using Tweener = Skarrow_UITweener_t;
using List = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;

// Time in seconds that the engine sees during these tests. Step is what moves it on.
double g_TweenClock = 0.0;

double TweenClock()
{
    return g_TweenClock;
}

// Runs tweens and springs on a clock that moves only in Step. Tests either disable a tween and
// call Update by hand, which advances it by the last frame's delta, or leave it enabled and let
// Step's frames drive it. Finish callbacks go through one DelegateTarget and append a letter and a
// semicolon to the shared record, so the text in Calls shows both how often and in which order
// they ran.
class UIToolkitTweens : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The clock is set and installed before the base set-up, so that whatever time the base
        // reads already comes from it.
        g_TweenClock = 1000.0;
        TimeManager::SetClock(&TweenClock);
        SkarrowUIScreenTest::SetUp();
        // The record is shared by all tests in the process, so entries of an earlier test would
        // otherwise show up in this one.
        SkarrowTestRecord::Calls().clear();
        // Leaves the engine with a frame delta of 0.25 seconds. Tests that call Update by hand
        // rely on it: at a duration of 1, one Update moves the factor by 0.25.
        Step(0.25, 2);
    }
    void TearDown() override
    {
        // The reverse of the set-up order: the base is torn down while the test clock is still in
        // place.
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Frames that each advance the clock by the step.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The clock has to move before the frame runs, so that this frame, not the next one,
            // sees the step as its delta.
            g_TweenClock += seconds;
            RunFrames(1);
        }
    }
    static GameObject* Make(const char* name, const char* extra = nullptr)
    {
        return extra != nullptr ? CreateGameObject(name, "Transform", extra, nullptr)
                                : CreateGameObject(name, "Transform", nullptr);
    }
    // The class argument decides which component is added, while T only sets how the result is
    // viewed. The two are not checked against each other, so T must be the class itself or one of
    // its bases.
    template <class T> static T* Add(GameObject* go, QorvClass* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    template <class M> static M* Managed(Object* native)
    {
        return reinterpret_cast<M*>(Scripting::GetOrCreateManagedObject(native));
    }
    static QorvClass* EngineClass(const char* name)
    {
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }
    // Fetches a component that the object already has, such as a Light named in Make, by asking
    // the managed side for its type.
    template <class R> static R* EngineComponent(GameObject* go, const char* name)
    {
        return reinterpret_cast<R*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            Go(go), SkarrowUI::TypeOf(EngineClass(name)), nullptr));
    }
    static VexelEngine_GameObject_t* Go(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    static VexelEngine_Transform_t* T(GameObject* go) { return Managed<VexelEngine_Transform_t>(go->GetTransform()); }
    template <class C> static bool Enabled(C* c)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), nullptr);
    }
    template <class C> static void SetEnabled(C* c, bool on)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), on, nullptr);
    }
    // Views a concrete tween as its base, which holds the duration, style, factor and callbacks
    // shared by every tween here.
    template <class C> static Tweener* B(C* c) { return reinterpret_cast<Tweener*>(c); }
    // A stopped scale tween from 0 to 1 on a new object: its x scale is the sampled factor.
    Skarrow_TweenScale_t* NewScaleTween(GameObject** host = nullptr)
    {
        GameObject* go = Make("Tweened");
        if (host != nullptr)
            *host = go;
        auto* tween = Add<Skarrow_TweenScale_t>(go, GameClass("TweenScale"));
        tween->from = Vector3f(0.0f, 0.0f, 0.0f);
        tween->to = Vector3f(1.0f, 1.0f, 1.0f);
        // Disabled so that engine frames do not advance it. Toggle and the Play calls switch a
        // tween on again, which is why some tests disable it once more before updating by hand.
        SetEnabled(tween, false);
        return tween;
    }
    static float ScaleX(Skarrow_TweenScale_t* tween) { return Skarrow_TweenScale_get_value(tween, nullptr).x; }
    static void Update(Tweener* tween) { Skarrow_UITweener_Update(tween, nullptr); }
    // Created at first use and then shared within the test, so callbacks hooked to different
    // tweens belong to the same target.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // The two callbacks leave different marks, "A;" and "B;", so a test with two hooks can tell
    // them apart. A one-shot hook is dropped from the list once it has run.
    void OnFinished(Tweener* tween, bool oneShot, bool useB = false)
    {
        auto* callback = useB ? SkarrowTests_DelegateTarget_CallbackB(Target(), nullptr)
                              : SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            tween->onFinished, callback, oneShot, nullptr);
    }
    // Replaces the end key of the tween's curve, so that the sampled value at 1 becomes `end`.
    static void CurveEndsAt(Tweener* tween, float end)
    {
        Keyframe key;
        VexelEngine_Keyframe_ctor_Single_Single_Single_Single(&key, 1.0f, end, 1.0f, 0.0f, nullptr);
        // Index 1 is the end key only while the curve has its two default keys, so this has to run
        // before any keys are added.
        VexelEngine_AnimationCurve_MoveKey(tween->animationCurve, 1, key, nullptr);
    }
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }

    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

TEST_F(UIToolkitTweens, ZeroDurationFinishesOnTheFirstUpdateAtTheEndOfItsDirection)
{
    Skarrow_TweenScale_t* tween = NewScaleTween();
    B(tween)->duration = 0.0f;
    OnFinished(B(tween), false);
    // With no duration the rate is 1000 per second. One update of 0.25 seconds then adds 250 to
    // the factor, far past 1, so the tween ends in that single step.
    EXPECT_FLOAT_EQ(Skarrow_UITweener_get_amountPerDelta(B(tween), nullptr), 1000.0f);
    Update(B(tween));
    EXPECT_EQ(ScaleX(tween), 1.0f);
    EXPECT_FALSE(Enabled(tween));
    EXPECT_EQ(Calls(), "A;");

    // No Update follows here: PlayReverse advances the tween itself, and at this rate it gets from
    // 1 back to 0 and notifies within the call.
    Skarrow_UITweener_PlayReverse(B(tween), nullptr);
    EXPECT_EQ(ScaleX(tween), 0.0f);
    EXPECT_FALSE(Enabled(tween));
    EXPECT_EQ(Skarrow_UITweener_get_direction(B(tween), nullptr), -1);
    EXPECT_EQ(Calls(), "A;A;");
}

TEST_F(UIToolkitTweens, LoopAndPingPongWrapTheFactorAtTheirEnds)
{
    struct Case
    {
        int32_t style;
        bool reverse;
        float start;
        float factor;
        int32_t direction;
    };
    // Each case advances by half a second at rate 1.
    const Case cases[] = {
        {Skarrow_UITweener_Style_Loop, false, 0.75f, 0.25f, 1},
        {Skarrow_UITweener_Style_PingPong, false, 0.75f, 0.75f, -1},
        {Skarrow_UITweener_Style_PingPong, true, 0.25f, 0.25f, 1},
    };
    // Sets the frame delta that every hand-made Update below reads. No frame runs inside the loop,
    // so it stays at 0.5 for all cases.
    Step(0.5);
    for (const Case& c : cases)
    {
        Skarrow_TweenScale_t* tween = NewScaleTween();
        B(tween)->style = c.style;
        // At factor 0 this sets the forward direction, so the case still needs the second toggle
        // once its start factor is in place.
        if (c.reverse)
            Skarrow_UITweener_Toggle(B(tween), nullptr);
        Skarrow_UITweener_set_tweenFactor(B(tween), c.start, nullptr);
        if (c.reverse)
        {
            // Toggle with a factor above 0 reverses; the factor was 0 then, so toggle again.
            Skarrow_UITweener_Toggle(B(tween), nullptr);
            SetEnabled(tween, false);
        }
        SetEnabled(tween, false);
        // Loop: 0.75 + 0.5 = 1.25 wraps to 0.25. Ping-pong forward: the 0.25 beyond 1 is folded
        // back to 0.75 and the direction turns. Ping-pong in reverse: 0.25 - 0.5 = -0.25 is folded
        // up to 0.25 and the tween runs forward again.
        Update(B(tween));
        EXPECT_FLOAT_EQ(Skarrow_UITweener_get_tweenFactor(B(tween), nullptr), c.factor) << c.style << c.reverse;
        EXPECT_FLOAT_EQ(ScaleX(tween), c.factor) << c.style << c.reverse;
        EXPECT_EQ(Skarrow_UITweener_get_direction(B(tween), nullptr), c.direction) << c.style << c.reverse;
    }
}

TEST_F(UIToolkitTweens, AReversedLoopRestsAtZeroAndNeverFinishes)
{
    Skarrow_TweenScale_t* tween = NewScaleTween();
    B(tween)->style = Skarrow_UITweener_Style_Loop;
    OnFinished(B(tween), false);
    Skarrow_UITweener_set_tweenFactor(B(tween), 0.5f, nullptr);
    Skarrow_UITweener_PlayReverse(B(tween), nullptr);
    // Two seconds at rate 1 are far more than the way from 0.5 down to 0 needs. Unlike a forward
    // loop, the reversed one does not wrap: it stays at 0, enabled, and the finish callback is not
    // called.
    Step(0.25, 8);
    EXPECT_EQ(ScaleX(tween), 0.0f);
    EXPECT_TRUE(Enabled(tween));
    EXPECT_EQ(Calls(), "");
}

TEST_F(UIToolkitTweens, EasingMethodsMapTheFactor)
{
    struct Case
    {
        int32_t method;
        bool steeper;
        float in;
        float out;
    };
    // Some rows in numbers: EaseIn at 0.5 gives about 0.293 and its steeper form the square of
    // that, about 0.086; EaseInOut at 0.25 gives about 0.091; BounceIn at 0.2 gives 0.3025. The
    // last two rows show that a factor outside 0 to 1 is brought back to the nearer end.
    const Case cases[] = {
        {Skarrow_UITweener_Method_Linear, false, 0.3f, 0.3f},
        {Skarrow_UITweener_Method_EaseIn, false, 0.5f, 1.0f - std::sin(0.78539816f)},
        {Skarrow_UITweener_Method_EaseIn, true, 0.5f, (1.0f - std::sin(0.78539816f)) * (1.0f - std::sin(0.78539816f))},
        {Skarrow_UITweener_Method_EaseOut, false, 0.5f, std::sin(0.78539816f)},
        {Skarrow_UITweener_Method_EaseInOut, false, 0.5f, 0.5f},
        {Skarrow_UITweener_Method_EaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831855f},
        {Skarrow_UITweener_Method_EaseInOut, true, 0.75f, 0.875f},
        {Skarrow_UITweener_Method_BounceIn, false, 1.0f, 1.0f},
        {Skarrow_UITweener_Method_BounceIn, false, 0.2f, 7.5625f * 0.04f},
        {Skarrow_UITweener_Method_BounceOut, false, 0.0f, 0.0f},
        {Skarrow_UITweener_Method_Linear, false, 1.7f, 1.0f},
        {Skarrow_UITweener_Method_Linear, false, -0.2f, 0.0f},
    };
    Skarrow_TweenScale_t* tween = NewScaleTween();
    for (const Case& c : cases)
    {
        // One tween serves all rows, so both settings are written every time and nothing carries
        // over from the row before. Its curve is left at the default, which passes the eased
        // factor through; a changed curve would hide the easing.
        B(tween)->method_ = c.method;
        B(tween)->steeperCurves = c.steeper;
        Skarrow_UITweener_Sample(B(tween), c.in, false, nullptr);
        EXPECT_NEAR(ScaleX(tween), c.out, 1e-5f) << c.method << " " << c.in;
    }
}

TEST_F(UIToolkitTweens, OneShotFinishCallbacksRunOnceAndOthersAtEveryFinish)
{
    Skarrow_TweenScale_t* tween = NewScaleTween();
    B(tween)->duration = 0.0f;
    OnFinished(B(tween), true);
    OnFinished(B(tween), false, true);
    Update(B(tween));
    // Puts the factor back to the start, so that the second Update has a whole run to finish
    // again.
    Skarrow_UITweener_ResetToBeginning(B(tween), nullptr);
    Update(B(tween));
    // The first finish calls both in the order they were added, the second calls only B. The list
    // has shrunk to one entry by then.
    EXPECT_EQ(Calls(), "A;B;B;");
    EXPECT_EQ(B(tween)->onFinished->_size, 1);
    // The static holds the tween whose callbacks are running. It has to be empty again afterwards,
    // or later finishes would be taken for nested ones.
    EXPECT_EQ(Skarrow_UITweener_Statics(GameClass("UITweener"))->current, nullptr);
}

TEST_F(UIToolkitTweens, ATweenFinishingInsideAnotherTweensFinishSendsNoNotifications)
{
    Skarrow_TweenScale_t* first = NewScaleTween();
    Skarrow_TweenScale_t* chained = NewScaleTween();
    B(first)->duration = 0.0f;
    B(chained)->duration = 0.0f;
    // Tells the play-chained callback which tween to start. It has to be set before the first
    // tween finishes.
    Target()->chained = B(chained);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
        B(first)->onFinished, SkarrowTests_DelegateTarget_CallbackPlayChained(Target(), nullptr), false, nullptr);
    // Hooked to B so that a notification from the nested finish would show up as "B;" in the
    // record.
    OnFinished(B(chained), false, true);
    Update(B(first));
    // The first tween's finish calls the callback, which plays the second tween; with zero
    // duration that one finishes inside the same call. It still reaches its end value and is
    // disabled, but since the first tween is busy notifying, its own callbacks are passed over.
    EXPECT_EQ(Calls(), "P;");
    EXPECT_EQ(ScaleX(chained), 1.0f);
    EXPECT_FALSE(Enabled(chained));
    EXPECT_EQ(Skarrow_UITweener_Statics(GameClass("UITweener"))->current, nullptr);
    // On its own the chained tween notifies again.
    Skarrow_UITweener_PlayForward(B(chained), nullptr);
    EXPECT_EQ(Calls(), "P;B;");
}

TEST_F(UIToolkitTweens, BeginReusesAnUngroupedTweenAndAddsOneBesideAGroupedOne)
{
    GameObject* plain = nullptr;
    Skarrow_TweenScale_t* ungrouped = NewScaleTween(&plain);
    // Factor and style are moved away from what Begin sets, so the checks below can tell a reset
    // from an untouched tween.
    Skarrow_UITweener_set_tweenFactor(B(ungrouped), 0.5f, nullptr);
    B(ungrouped)->style = Skarrow_UITweener_Style_PingPong;
    Skarrow_TweenScale_t* again = Skarrow_UITweener_Begin__Skarrow_TweenScale(Go(plain), 2.0f, nullptr);
    EXPECT_EQ(again, ungrouped);
    EXPECT_EQ(Skarrow_UITweener_get_tweenFactor(B(again), nullptr), 0.0f);
    EXPECT_EQ(B(again)->style, Skarrow_UITweener_Style_Once);
    // The duration of 2 seconds passed to Begin gives a rate of 1/2 per second.
    EXPECT_FLOAT_EQ(Skarrow_UITweener_get_amountPerDelta(B(again), nullptr), 0.5f);
    EXPECT_TRUE(Enabled(again));

    GameObject* grouped = nullptr;
    Skarrow_TweenScale_t* first = NewScaleTween(&grouped);
    // Begin only reuses a tween of group 0. With this one in group 1 it has to add a second
    // component to the same object.
    B(first)->tweenGroup = 1;
    Skarrow_TweenScale_t* added = Skarrow_UITweener_Begin__Skarrow_TweenScale(Go(grouped), 1.0f, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, first);
    EXPECT_EQ(B(added)->tweenGroup, 0);
    EXPECT_EQ(qorv::codegen::ArrayLength(VexelEngine_GameObject_GetComponents_System_Type(
                  Go(grouped), SkarrowUI::TypeOf(GameClass("TweenScale")), nullptr)),
              2);
    // With the grouped tween first, the later ungrouped one is the one reset and returned.
    Skarrow_UITweener_set_tweenFactor(B(added), 0.75f, nullptr);
    EXPECT_EQ(Skarrow_UITweener_Begin__Skarrow_TweenScale(Go(grouped), 1.0f, nullptr), added);
    EXPECT_EQ(Skarrow_UITweener_get_tweenFactor(B(added), nullptr), 0.0f);
}

TEST_F(UIToolkitTweens, ADurationChangeWhileReversedKeepsTheDirectionAndChangesTheSpeed)
{
    Skarrow_TweenScale_t* tween = NewScaleTween();
    Skarrow_UITweener_set_tweenFactor(B(tween), 1.0f, nullptr);
    // At factor 1 the toggle turns the direction without advancing, so the first Update starts
    // from 1.
    Skarrow_UITweener_Toggle(B(tween), nullptr);
    SetEnabled(tween, false);
    Update(B(tween));
    EXPECT_FLOAT_EQ(Skarrow_UITweener_get_tweenFactor(B(tween), nullptr), 0.75f);
    // At a delta of 0.25 the first Update went from 1 to 0.75 at rate 1. Doubling the duration
    // halves the rate, so the next one takes off 0.125 and gives 0.625. The new rate has to keep
    // its negative sign, or the tween would turn round.
    B(tween)->duration = 2.0f;
    Update(B(tween));
    EXPECT_FLOAT_EQ(Skarrow_UITweener_get_tweenFactor(B(tween), nullptr), 0.625f);
    EXPECT_EQ(Skarrow_UITweener_get_direction(B(tween), nullptr), -1);
}

TEST_F(UIToolkitTweens, ADelayHoldsTheFactorUntilItHasPassed)
{
    Skarrow_TweenScale_t* tween = NewScaleTween();
    B(tween)->delay = 0.5f;
    // The delay is tested on the engine's own frames, so the tween has to be enabled here.
    SetEnabled(tween, true);
    Step(0.25);
    EXPECT_EQ(Skarrow_UITweener_get_tweenFactor(B(tween), nullptr), 0.0f);
    // The third frame comes half a second after the first, so the delay has run out even when it
    // is counted from the tween's first update.
    Step(0.25, 2);
    EXPECT_GT(Skarrow_UITweener_get_tweenFactor(B(tween), nullptr), 0.0f);
}

TEST_F(UIToolkitTweens, AnInstantColourTweenAppliesAtOnceWithoutFinishCallbacks)
{
    GameObject* lamp = Make("Lamp", "Light");
    auto* light = EngineComponent<VexelEngine_Light_t>(lamp, "Light");
    // Added with its callback before Begin is called, so that Begin reuses it and an unwanted
    // notification would land in the record.
    auto* existing = Add<Skarrow_TweenColor_t>(lamp, GameClass("TweenColor"));
    OnFinished(B(existing), false);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    Skarrow_TweenColor_t* tween = Skarrow_TweenColor_Begin(Go(lamp), 0.0f, red, nullptr);
    EXPECT_EQ(tween, existing);
    EXPECT_EQ(VexelEngine_Light_get_color(light, nullptr), red);
    // With zero duration the colour tween applies its end value inside Begin and disables itself
    // there. It does not go through a finishing Update, so no callback runs.
    EXPECT_FALSE(Enabled(tween));
    EXPECT_EQ(Calls(), "");

    // A light whose colour sums to 0.01 or less is switched off, and on again above it.
    Skarrow_TweenColor_Begin(Go(lamp), 0.0f, ColorRGBAf(0.005f, 0.003f, 0.001f, 1.0f), nullptr);
    // 0.005 + 0.003 + 0.001 = 0.009 is under the limit. Alpha is not part of the sum, or its 1
    // would keep the light on. The next colour's 0.02 is over the limit and switches it on again.
    EXPECT_FALSE(Enabled(light));
    Skarrow_TweenColor_Begin(Go(lamp), 0.0f, ColorRGBAf(0.02f, 0.0f, 0.0f, 1.0f), nullptr);
    EXPECT_TRUE(Enabled(light));
}

TEST_F(UIToolkitTweens, AnAlphaTweenWithoutATargetOfItsOwnFadesAWidgetChild)
{
    GameObject* holder = Make("Holder");
    GameObject* child = Make("Child");
    SetParent(*child->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    // The widget is on the child only, so Begin on the holder has to look below the holder for
    // something to fade.
    auto* widget = Add<Skarrow_UIRect_t>(child, TestClass("ProbeWidget"));
    Skarrow_TweenAlpha_t* tween = Skarrow_TweenAlpha_Begin(Go(holder), 0.0f, 0.25f, nullptr);
    ASSERT_NE(tween, nullptr);
    // Alpha is virtual on the rect, so it is read through its slot to reach the override of the
    // class that was added.
    EXPECT_FLOAT_EQ(qorv::codegen::CallVirtual<float>(widget, Skarrow_UIRect_get_alpha_Slot), 0.25f);
    EXPECT_FLOAT_EQ(Skarrow_TweenAlpha_get_value(tween, nullptr), 0.25f);
    // Alpha stops at its ends whatever the curve does.
    SetEnabled(tween, false);
    tween->from = 0.0f;
    tween->to = 1.0f;
    // Going from 0 to 1 with a curve that ends at 1.5 would give an alpha of 1.5 if it were not
    // held at 1.
    CurveEndsAt(B(tween), 1.5f);
    Skarrow_UITweener_Sample(B(tween), 1.0f, false, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_TweenAlpha_get_value(tween, nullptr), 1.0f);
}

TEST_F(UIToolkitTweens, AnInstantVolumeTweenCompletesOnItsNextUpdate)
{
    GameObject* speaker = Make("Speaker", "AudioSource");
    auto* source = EngineComponent<VexelEngine_AudioSource_t>(speaker, "AudioSource");
    // Starts away from the target of 0.5, so the check after Begin can tell that nothing was
    // applied yet.
    VexelEngine_AudioSource_set_volume_Wrapper(source, 1.0f, nullptr);
    Skarrow_TweenVolume_t* tween = Skarrow_TweenVolume_Begin(Go(speaker), 0.0f, 0.5f, nullptr);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr), 1.0f);
    EXPECT_TRUE(Enabled(tween));
    // Unlike the colour and alpha tweens, this one leaves a zero duration to its regular update.
    // The first frame runs at the rate of 1000 per second, reaches the end, sets the volume and
    // disables the tween.
    Step(0.25);
    EXPECT_FLOAT_EQ(VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr), 0.5f);
    EXPECT_FALSE(Enabled(tween));
}

TEST_F(UIToolkitTweens, AnOvershootingCurveOvershootsScaleAndPositionOnly)
{
    // The light gives the colour tween something to drive. The three tweens share the object but
    // act on different properties, so they do not disturb each other.
    GameObject* go = Make("Overshoot", "Light");
    auto* scale = Add<Skarrow_TweenScale_t>(go, GameClass("TweenScale"));
    auto* position = Add<Skarrow_TweenPosition_t>(go, GameClass("TweenPosition"));
    auto* color = Add<Skarrow_TweenColor_t>(go, GameClass("TweenColor"));
    scale->from = Vector3f(0.0f, 0.0f, 0.0f);
    scale->to = Vector3f(1.0f, 1.0f, 1.0f);
    position->to = Vector3f(10.0f, 0.0f, 0.0f);
    color->from = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    color->to = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    for (Tweener* t : {B(scale), B(position), B(color)})
    {
        SetEnabled(t, false);
        CurveEndsAt(t, 1.5f);
        Skarrow_UITweener_Sample(t, 1.0f, false, nullptr);
    }
    // The factor of 1.5 passes straight into scale (0 to 1 gives 1.5) and position (0 to 10 gives
    // 15), while the colour channel is held at 1.
    EXPECT_FLOAT_EQ(Skarrow_TweenScale_get_value(scale, nullptr).x, 1.5f);
    EXPECT_FLOAT_EQ(Skarrow_TweenPosition_get_value(position, nullptr).x, 15.0f);
    EXPECT_FLOAT_EQ(Skarrow_TweenColor_get_value(color, nullptr).r, 1.0f);
}

TEST_F(UIToolkitTweens, WidthTweensRoundHalvesToTheEvenPixel)
{
    struct Case
    {
        int32_t from;
        int32_t to;
        float factor;
        int32_t width;
    };
    // The widths before rounding are 100.5, 101.5, 102.5 and 200. Halves go to the even neighbour,
    // so 100.5 falls to 100, 101.5 rises to 102 and 102.5 falls to 102.
    const Case cases[] = {{100, 101, 0.5f, 100}, {100, 103, 0.5f, 102}, {100, 110, 0.25f, 102}, {100, 200, 1.0f, 200}};
    GameObject* go = Make("Wide");
    auto* widget = Add<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
    auto* tween = Add<Skarrow_TweenWidth_t>(go, GameClass("TweenWidth"));
    SetEnabled(tween, false);
    for (const Case& c : cases)
    {
        tween->from = c.from;
        tween->to = c.to;
        Skarrow_UITweener_Sample(B(tween), c.factor, false, nullptr);
        EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), c.width) << c.from << "->" << c.to << " at " << c.factor;
    }
    // The older accessor reads and writes the same widget.
    Skarrow_TweenWidth_set_width(tween, 64, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), 64);
    EXPECT_EQ(Skarrow_TweenWidth_get_width(tween, nullptr), 64);
}

TEST_F(UIToolkitTweens, APositionTweenOnAnAnchoredWidgetMovesItsAnchorsAndIgnoresDepth)
{
    GameObject* root = Make("Root");
    GameObject* go = Make("Anchored");
    SetParent(*go->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    auto* widget = Add<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
    auto* rect = reinterpret_cast<Skarrow_UIRect_t*>(widget);
    // Only the left and right sides get a target, so just the horizontal offsets are followed
    // below.
    rect->leftAnchor->target = T(root);
    rect->rightAnchor->target = T(root);
    Skarrow_UIRect_UpdateAnchors(rect, nullptr);
    // Taken after the anchors were updated, and before the tween exists, as the base for the
    // comparison.
    const int32_t left = rect->leftAnchor->absolute;
    const int32_t right = rect->rightAnchor->absolute;
    const Vector3f start = VexelEngine_Transform_get_localPosition(T(go), nullptr);
    auto* tween = Add<Skarrow_TweenPosition_t>(go, GameClass("TweenPosition"));
    SetEnabled(tween, false);
    // Starting from the current place makes the tween's whole way exactly 10 in x and 5 in z.
    tween->from = start;
    tween->to = Vector3f(start.x + 10.0f, start.y, start.z + 5.0f);
    Skarrow_UITweener_Sample(B(tween), 1.0f, true, nullptr);
    // The step of 10 goes into both side offsets equally, so the widget moves without changing its
    // width. The 5 in z is dropped.
    EXPECT_EQ(rect->leftAnchor->absolute, left + 10);
    EXPECT_EQ(rect->rightAnchor->absolute, right + 10);
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(go), nullptr).z, start.z);
}

// Squared because the arrival shares below are fractions of the squared distance, which also saves
// the root.
float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

TEST_F(UIToolkitTweens, SpringPositionsArriveWithinTheirShareOfTheFirstDistance)
{
    struct Case
    {
        bool world;
        // The spring starts 100 away, so the squared distance is 10000. The shares put arrival at
        // a squared distance of 0.1 (about 0.32 units) in local space and 10 (about 3.2 units) in
        // world space.
        float share;
    };
    for (const Case& c : {Case{false, 0.00001f}, Case{true, 0.001f}})
    {
        GameObject* go = Make("Spring");
        VexelEngine_Transform_set_localPosition(T(go), Vector3f(100.0f, 0.0f, 0.0f), nullptr);
        Skarrow_SpringPosition_t* spring =
            Skarrow_SpringPosition_Begin(Go(go), Vector3f(0.0f, 0.0f, 0.0f), 8.0f, nullptr);
        spring->worldSpace = c.world;
        spring->ignoreTimeScale = true;
        spring->onFinished = SkarrowTests_DelegateTarget_PositionFinishedA(Target(), nullptr);
        Vector3f before = VexelEngine_Transform_get_localPosition(T(go), nullptr);
        int32_t frames = 0;
        // The bound ends the loop if the spring does not stop; the check after it then fails
        // instead of the test hanging.
        while (Enabled(spring) && frames++ < 2000)
        {
            // Read before each step, so after the loop it holds the place from which the last step
            // was taken. That place must still lie outside the arrival limit, or the spring
            // stopped too late.
            before = VexelEngine_Transform_get_localPosition(T(go), nullptr);
            Step(1.0 / 64.0);
        }
        EXPECT_FALSE(Enabled(spring)) << c.world;
        EXPECT_GT(SquaredLength(before), c.share * 10000.0f) << c.world;
        // Exact equality is meant: on arrival the spring sets the target itself, where approaching
        // it by shares would leave a small rest. The object has no parent, so local and world
        // positions agree.
        EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(go), nullptr), Vector3f(0.0f, 0.0f, 0.0f)) << c.world;
    }
    EXPECT_EQ(Calls(), "A;A;");
}

TEST_F(UIToolkitTweens, ASpringCountsAFrameOfTwoSecondsAsOne)
{
    float reached[2] = {};
    const double steps[2] = {1.0, 2.0};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* go = Make("Spring");
        VexelEngine_Transform_set_localPosition(T(go), Vector3f(100.0f, 0.0f, 0.0f), nullptr);
        Skarrow_SpringPosition_t* spring = Skarrow_SpringPosition_Begin(Go(go), Vector3f(0.0f, 0.0f, 0.0f), 1.0f, nullptr);
        spring->ignoreTimeScale = true;
        // One single frame per spring, so any limit on the frame's length shows directly in the
        // distance covered.
        Step(steps[i]);
        reached[i] = VexelEngine_Transform_get_localPosition(T(go), nullptr).x;
    }
    // At strength 1 each of the 1000 milliseconds leaves 0.999 of the distance, which makes about
    // 36.8 of the first 100.
    EXPECT_NEAR(reached[0], 100.0f * std::pow(0.999f, 1000.0f), 0.01f);
    // Equal to the bit, because a frame cut to one second runs through the same steps as a real
    // one.
    EXPECT_EQ(reached[0], reached[1]);
}

TEST_F(UIToolkitTweens, TheSameSpringReachesTheSamePlaceAtThirtyAndSixtyFramesPerSecond)
{
    float reached[2] = {};
    const int32_t rates[2] = {30, 60};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* go = Make("Spring");
        VexelEngine_Transform_set_localPosition(T(go), Vector3f(100.0f, 0.0f, 0.0f), nullptr);
        Skarrow_SpringPosition_t* spring = Skarrow_SpringPosition_Begin(Go(go), Vector3f(0.0f, 0.0f, 0.0f), 8.0f, nullptr);
        spring->ignoreTimeScale = true;
        // Half a second at either rate: 15 frames of 1/30 or 30 frames of 1/60.
        Step(1.0 / rates[i], rates[i] / 2);
        reached[i] = VexelEngine_Transform_get_localPosition(T(go), nullptr).x;
    }
    // The spring has to be still on its way. Had both arrived, the comparison below would hold
    // whatever the frame rate did.
    EXPECT_GT(reached[0], 0.0f);
    EXPECT_NEAR(reached[0], reached[1], 0.5f);
}

TEST_F(UIToolkitTweens, ASpringPanelMovesTheContentAndKeepsTheClipWindowInPlace)
{
    GameObject* go = Make("Scrolled");
    auto* panel = Add<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    Skarrow_SpringPanel_t* spring = Skarrow_SpringPanel_Begin(Go(go), Vector3f(10.0f, 0.0f, 0.0f), 13.0f, nullptr);
    spring->onFinished = SkarrowTests_DelegateTarget_PanelFinishedA(Target(), nullptr);
    // At most 200 frames of 1/64 second, a little over three seconds, so a spring that does not
    // settle fails the next check instead of looping on.
    for (int32_t i = 0; i < 200 && Enabled(spring); ++i)
        Step(1.0 / 64.0);
    EXPECT_FALSE(Enabled(spring));
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(go), nullptr), Vector3f(10.0f, 0.0f, 0.0f));
    const Vector2f clip = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    // The panel moved by +10 and its clip offset by -10, so the window stays where it was on
    // screen. The offset is built up step by step, hence the tolerance, while the position is set
    // exactly on arrival.
    EXPECT_NEAR(clip.x, -10.0f, 1e-4f);
    EXPECT_EQ(clip.y, 0.0f);
    // More frames after the stop show that the finish is reported once and not repeated.
    Step(1.0 / 64.0, 3);
    EXPECT_EQ(Calls(), "A;");
    EXPECT_EQ(Skarrow_SpringPanel_Statics(GameClass("SpringPanel"))->current, nullptr);
}
} // namespace SkarrowUITweenTests

namespace SkarrowUITweenTests
{
TEST_F(UIToolkitTweens, APanelMovesContentBackIntoItsClippingAreaAtOnceOrByASpring)
{
    GameObject* go = Make("Clipped");
    auto* panel = Add<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // Centre 0, 0 and size 100 by 100, so the area reaches from -50 to 50 on both axes. Border
    // padding is switched off below so that it does not narrow these limits.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 100.0f, 100.0f), nullptr);
    panel->softBorderPadding = false;
    GameObject* content = Make("Content");
    SetParent(*content->GetTransform(), go->GetTransform(), kSetParentKeepLocal);
    // Present and enabled from the start, to see what the panel does with a spring that is already
    // on the content.
    auto* parked = Add<Skarrow_SpringPosition_t>(content, GameClass("SpringPosition"));

    // Inside already: nothing moves.
    AABB inside(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.0f));
    EXPECT_FALSE(Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean(
        panel, T(content), &inside, true, nullptr));

    // The box is given by centre and half size, so it spans 50 to 70 in x. Bringing its right edge
    // to 50 takes a move of -20.
    AABB beyond(Vector3f(60.0f, 0.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.0f));
    EXPECT_TRUE(Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean(
        panel, T(content), &beyond, true, nullptr));
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(content), nullptr), Vector3f(-20.0f, 0.0f, 0.0f));
    // The caller's box is moved along with the content, so it can be used again without being
    // measured anew.
    EXPECT_EQ(beyond.GetCenter(), Vector3f(40.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Enabled(parked)) << "the spring would pull the content back";

    // Not at once: a spring of strength 13 in unscaled time carries it there.
    AABB below(Vector3f(-20.0f, -70.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.0f));
    // The box spans -80 to -60 in y, so it has to rise by 30 to reach the lower limit of -50; in
    // x, from -30 to -10, it already fits. Added to the content's place at -20, 0 this gives the
    // spring's target of -20, 30.
    EXPECT_TRUE(Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean(
        panel, T(content), &below, false, nullptr));
    // The content has not moved yet. The spring that the instant move had disabled is taken up
    // again and given the new target.
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(content), nullptr), Vector3f(-20.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Enabled(parked));
    EXPECT_EQ(parked->strength, 13.0f);
    EXPECT_TRUE(parked->ignoreTimeScale);
    EXPECT_EQ(parked->target, Vector3f(-20.0f, 30.0f, 0.0f));
    // Runs until the spring switches itself off, with a bound of 400 frames. The exact match
    // afterwards depends on the spring setting its target on arrival.
    for (int32_t i = 0; i < 400 && Enabled(parked); ++i)
        Step(1.0 / 64.0);
    EXPECT_EQ(VexelEngine_Transform_get_localPosition(T(content), nullptr), Vector3f(-20.0f, 30.0f, 0.0f));
}
} // namespace SkarrowUITweenTests
