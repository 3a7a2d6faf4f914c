// The small presentation behaviours in the running engine (FloatAndSpin.decl, IdleAnimationProp.decl,
// LabelSlot.decl, BoundsPlacement.decl, Screens/Common/ButtonEnabler.decl): a spinner without amplitude only turns, an idle prop
// with equal waits plays at a fixed interval on a fake clock, the label slot shows its text, and
// the button enabler disables a button whose object has no box collider, and a row of widgets is
// placed by its width.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Managed/Skarrow/Presentation/NativeTextRecordCalls.h"
#include "Skarrow/BoundsPlacement.h"
#include "Skarrow/ButtonEnabler.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/FlagsComponent.h"
#include "Skarrow/FloatAndSpin.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/IdleAnimationLoop.h"
#include "Skarrow/IdleAnimationProp.h"
#include "Skarrow/LabelSlot.h"
#include "Skarrow/PairRecord.h"
#include "Skarrow/ValueHolder.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/WaitForSeconds.h"

namespace small_components_tests
{
double g_ComponentClock = 100.0;
double ComponentClock()
{
    return g_ComponentClock;
}

class SmallComponents : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        g_ComponentClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&ComponentClock);
    }
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static void Frame(double step)
    {
        g_ComponentClock += step;
        RunFrames(1);
    }
};

// Amplitude 0: the position stays the start position while the object turns about its up axis
// by frame time x spinSpeed degrees; with an amplitude the height leaves the start.
TEST_F(SmallComponents, ASpinnerWithoutAmplitudeOnlySpins)
{
    struct Case
    {
        float amplitude;
        bool moves;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.5f, true}})
    {
        GameObject* go = Make("Spinner");
        SetLocalPosition(*go->GetTransform(), Vector3f(1, 2, 3));
        auto* spinner = AddScript<Skarrow_FloatAndSpin_t>(go, GameClass("FloatAndSpin"));
        EXPECT_FLOAT_EQ(spinner->spinSpeed, 0.1f);
        spinner->spinSpeed = 90.0f;
        spinner->amplitude = c.amplitude;
        spinner->frequency = 3.0f;
        spinner->phase = 0.5f;
        bool moved = false;
        for (int32_t i = 0; i < 5; ++i)
        {
            Frame(0.1);
            const Vector3f position = go->GetTransform()->GetLocalPosition();
            EXPECT_FLOAT_EQ(position.x, 1.0f);
            EXPECT_FLOAT_EQ(position.z, 3.0f);
            moved = moved || std::fabs(position.y - 2.0f) > 1e-4f;
        }
        EXPECT_EQ(moved, c.moves) << c.amplitude;
        const Quaternionf turned = go->GetTransform()->GetLocalRotation();
        EXPECT_GT(std::fabs(turned.y), 0.1f) << "the spinner turned about its up axis";
        EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
        EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    }
}

// minWait = maxWait = 0.5: every idle loop waits exactly 0.5 seconds of game time before it plays
// the default clip and starts the next; the prop sits at its fixed pose on the back attach point.
TEST_F(SmallComponents, EqualIdleWaitsPlayAtAFixedInterval)
{
    GameObject* character = Make("Character");
    auto* parts = AddScript<Skarrow_CharacterPartsMap_t>(character, GameClass("CharacterPartsMap"));
    GameObject* back = Make("Back", character);
    QorvArray* points = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.Transform, VexelEngine"), 12);
    qorv::codegen::ArrayElement<QorvObject*>(points, 4) = Managed<QorvObject>(back->GetTransform());
    parts->attachPoints = points;

    GameObject* prop = Make("Prop");
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*prop, ClassID::Animation));
    ASSERT_NE(animation, nullptr);
    animation->m_PlayAutomatically = false;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("wiggle");
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.12f, -1.35f)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.2f, Vector3f(0.0f, 0.12f, -1.35f)));
    clip->m_PositionCurves.push_back(curve);
    clip->NotifyUsers();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
    auto* idle = AddScript<Skarrow_IdleAnimationProp_t>(prop, GameClass("IdleAnimationProp"));
    EXPECT_FLOAT_EQ(idle->maxWait, 5.0f);
    EXPECT_FLOAT_EQ(idle->minWait, 2.0f);
    idle->minWait = 0.5f;
    idle->maxWait = 0.5f;
    RunFrames(1);
    Skarrow_IdleAnimationProp_Attach(idle, parts, nullptr);
    EXPECT_EQ(prop->GetTransform()->GetParent(), back->GetTransform());
    const Vector3f at = prop->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(at.y, 0.12f, 1e-5f);
    EXPECT_NEAR(at.z, -1.35f, 1e-5f);

    // Each loop waits exactly the one wait, plays the default clip and starts the next loop.
    for (int32_t round = 0; round < 4; ++round)
    {
        auto* loop = reinterpret_cast<Skarrow_IdleAnimationLoop_t*>(Skarrow_IdleAnimationProp_IdleLoop(idle, nullptr));
        ASSERT_TRUE(Skarrow_IdleAnimationLoop_MoveNext(loop, nullptr));
        auto* wait = reinterpret_cast<VexelEngine_WaitForSeconds_t*>(Skarrow_IdleAnimationLoop_get_Current(loop, nullptr));
        ASSERT_NE(wait, nullptr);
        EXPECT_FLOAT_EQ(wait->m_Seconds, 0.5f) << round;
        EXPECT_EQ(Skarrow_IdleAnimationLoop_get_Current(loop, nullptr), reinterpret_cast<QorvObject*>(wait));
        animation->Stop();
        EXPECT_FALSE(Skarrow_IdleAnimationLoop_MoveNext(loop, nullptr));
        EXPECT_TRUE(animation->IsPlaying()) << round;
    }

    // In the running engine the clip starts again after each wait of game time.
    animation->Stop();
    std::vector<int32_t> starts;
    bool playing = false;
    for (int32_t frame = 1; frame <= 80 && starts.size() < 3; ++frame)
    {
        Frame(0.05);
        const bool now = animation->IsPlaying();
        if (now && !playing)
            starts.push_back(frame);
        playing = now;
    }
    EXPECT_GE(starts.size(), 2u);
}

// An idle prop without a part map is logged and stays where it is.
TEST_F(SmallComponents, AnIdlePropWithoutPartsIsLogged)
{
    GameObject* prop = Make("Prop");
    auto* idle = AddScript<Skarrow_IdleAnimationProp_t>(prop, GameClass("IdleAnimationProp"));
    LogCapture log;
    Skarrow_IdleAnimationProp_Attach(idle, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("IdleAnimationProp: no attach point to attach to"));
    EXPECT_EQ(prop->GetTransform()->GetParent(), nullptr);
}

// The slot's label shows the text; a slot without a label is logged.
TEST_F(SmallComponents, TheLabelSlotShowsItsText)
{
    GameObject* go = Make("Slot");
    auto* slot = AddScript<Skarrow_LabelSlot_t>(go, GameClass("LabelSlot"));
    LogCapture log;
    Skarrow_LabelSlot_SetText(slot, qorv::codegen::NewString("12"), nullptr);
    EXPECT_TRUE(log.Contains("LabelSlot: no label"));
    slot->label = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
    Skarrow_LabelSlot_SetText(slot, qorv::codegen::NewString("12"), nullptr);
    QorvString* shown = Skarrow_UILabel_get_text(slot->label, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(shown->chars, shown->length), "12");
}

// Disabling without a box collider still disables the button (its second widget off); enabling
// adds the widget collider, and disabling again destroys it.
TEST_F(SmallComponents, TheButtonEnablerDisablesWithoutACollider)
{
    GameObject* go = Make("Button");
    auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
    auto* second = AddScript<Skarrow_UILabel_t>(Make("Second", go), GameClass("UILabel"));
    button->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel")));
    button->secondWidget = reinterpret_cast<Skarrow_UIWidget_t*>(second);
    auto* enabler = AddScript<Skarrow_ButtonEnabler_t>(go, GameClass("ButtonEnabler"));
    auto* secondBehaviour = static_cast<Behaviour*>(Native(reinterpret_cast<QorvObject*>(second)));
    ASSERT_EQ(go->QueryComponent<BoxCollider>(), nullptr);
    ASSERT_TRUE(secondBehaviour->GetEnabled());

    LogCapture log;
    Skarrow_ButtonEnabler_DisableButton(enabler, nullptr);
    EXPECT_FALSE(enabler->isEnabled);
    EXPECT_EQ(enabler->button, button);
    EXPECT_FALSE(secondBehaviour->GetEnabled());

    Skarrow_ButtonEnabler_EnableButton(enabler, nullptr);
    EXPECT_TRUE(enabler->isEnabled);
    EXPECT_NE(go->QueryComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(secondBehaviour->GetEnabled());

    Skarrow_ButtonEnabler_DisableButton(enabler, nullptr);
    RunFrames(1);
    EXPECT_FALSE(enabler->isEnabled);
    EXPECT_EQ(go->QueryComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(secondBehaviour->GetEnabled());
    EXPECT_FALSE(log.Contains("ButtonEnabler:"));
}
// A row of two 40-wide widgets starting at the row's origin (centres 20 and 60) is moved so that
// it is centred on x, wherever the row was before; a missing component is logged.
TEST_F(SmallComponents, ARowIsPlacedByItsBounds)
{
    GameObject* row = Make("Row");
    SetLocalPosition(*row->GetTransform(), Vector3f(300, 40, 7));
    for (float centre : {20.0f, 60.0f})
    {
        GameObject* cell = Make("Cell", row);
        auto* widget = AddScript<Skarrow_UILabel_t>(cell, GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(widget), 40, 20, nullptr);
        SetLocalPosition(*cell->GetTransform(), Vector3f(centre, 0, 0));
    }
    Skarrow_BoundsPlacement_PlaceByBounds(Managed<VexelEngine_Component_t>(row->GetTransform()), 100.0f, nullptr);
    const Vector3f placed = row->GetTransform()->GetLocalPosition();
    EXPECT_FLOAT_EQ(placed.x, 60.0f);
    EXPECT_FLOAT_EQ(placed.y, 0.0f);
    EXPECT_FLOAT_EQ(placed.z, 0.0f);

    LogCapture log;
    Skarrow_BoundsPlacement_PlaceByBounds(nullptr, 100.0f, nullptr);
    EXPECT_TRUE(log.Contains("BoundsPlacement: no component to place"));
}
// The records: a flags component starts with 1 and both switches on, the pair is set together, the
// holder reads back its object, and a text record crosses to its native form and back, its string
// freed once (a null text stays null).
TEST_F(SmallComponents, TheRecordsKeepTheirDefaultsAndTheTextRecordCrossesToNativeAndBack)
{
    GameObject* go = Make("Records");
    auto* flags = AddScript<Skarrow_FlagsComponent_t>(go, GameClass("FlagsComponent"));
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->count, 1);
    EXPECT_TRUE(flags->firstOn);
    EXPECT_TRUE(flags->secondOn);

    auto* pair = qorv::codegen::New<Skarrow_PairRecord_t>(GameClass("PairRecord"));
    Skarrow_PairRecord_Set(pair, 7, -3, nullptr);
    EXPECT_EQ(pair->first, 7);
    EXPECT_EQ(pair->second, -3);

    auto* holder = AddScript<Skarrow_ValueHolder_t>(go, GameClass("ValueHolder"));
    holder->value = reinterpret_cast<VexelEngine_Object_t*>(flags);
    EXPECT_EQ(Skarrow_ValueHolder_get_Value(holder, nullptr), reinterpret_cast<VexelEngine_Object_t*>(flags));

    Skarrow_NativeTextRecord_t record{};
    record.text = qorv::codegen::NewString("Läufer");
    record.value = 42;
    NativeTextRecordNative native = NativeTextRecordToNative(record);
    ASSERT_NE(native.text, nullptr);
    EXPECT_STREQ(native.text, "Läufer");
    EXPECT_EQ(native.value, 42);
    native.value = 43;
    const Skarrow_NativeTextRecord_t back = NativeTextRecordFromNative(native);
    EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(back.text->chars, back.text->length), "Läufer");
    EXPECT_EQ(back.value, 43);
    FreeNativeTextRecord(native);
    EXPECT_EQ(native.text, nullptr);
    FreeNativeTextRecord(native);

    const Skarrow_NativeTextRecord_t empty{};
    NativeTextRecordNative none = NativeTextRecordToNative(empty);
    EXPECT_EQ(none.text, nullptr);
    EXPECT_EQ(NativeTextRecordFromNative(none).text, nullptr);
}
} // namespace small_components_tests
