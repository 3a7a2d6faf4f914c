// The attachments to a character's body in the running engine (Managed/Skarrow/Presentation/
// ModelAttachments.decl): a part map with its twelve points and a legacy animation of code-built
// 1 s clips, two mesh renderers to swap, on a clock the test advances.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/DelayedAttachment.h"
#include "Skarrow/ModelAttachment.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Renderer.h"

namespace ModelAttachmentsTesting
{
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class ModelAttachments : public SkarrowUIScreenTest
{
protected:
    static constexpr int32_t kPoints = 12;
    void SetUp() override
    {
        g_Clock = 300.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        m_Body = Make("Body");
        m_Map = AddScript<Skarrow_CharacterPartsMap_t>(m_Body, GameClass("CharacterPartsMap"));
        for (int32_t kind = 0; kind < kPoints; ++kind)
        {
            m_Points[kind] = Make(("Point" + std::to_string(kind)).c_str(), m_Body);
            QorvObject* transform = Scripting::GetOrCreateManagedObject(m_Points[kind]->GetTransform());
            if (m_Map->attachPoints == nullptr)
                m_Map->attachPoints = qorv::codegen::NewArray(transform->klass, kPoints);
            qorv::codegen::ArrayElement<QorvObject*>(m_Map->attachPoints, kind) = transform;
        }
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*m_Body, ClassID::Animation));
        m_Animation->m_PlayAutomatically = false;
        for (const char* name : {"Idle", "Open"})
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            clip->SetName(name);
            clip->m_Legacy = true;
            clip->SetSampleRate(30.0f);
            Vector3Curve curve;
            curve.path = "";
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
            clip->m_PositionCurves.push_back(curve);
            clip->NotifyUsers();
            m_Animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        }
        m_Map->bodyAnimation = Managed<VexelEngine_Animation_t>(m_Animation);
        Step(2);
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(int32_t frames = 1, double seconds = 0.05)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    // An item of that class with a local pose far from the neutral one.
    template <class T> T* MakeItem(const char* klass, GameObject** made)
    {
        *made = Make(klass);
        auto* item = AddScript<T>(*made, GameClass(klass));
        Transform& t = *(*made)->GetTransform();
        SetLocalPosition(t, Vector3f(3.0f, -2.0f, 7.0f));
        SetLocalRotation(t, Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
        SetLocalScale(t, Vector3f(2.0f, 2.0f, 2.0f));
        return item;
    }
    static void ExpectNeutral(GameObject* go)
    {
        const Transform& t = *go->GetTransform();
        EXPECT_EQ(t.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(t.GetLocalRotation().w, 1.0f);
        EXPECT_EQ(t.GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
    }
    // A mesh renderer on its own object, enabled as asked.
    static VexelEngine_Renderer_t* MakeRenderer(const char* name, bool enabled)
    {
        GameObject* go = CreateGameObject(name, "Transform", "MeshRenderer", nullptr);
        for (size_t i = 0; i < go->GetComponentCount(); ++i)
            if (!go->GetComponentAtIndex(i).Is<Transform>())
            {
                auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(
                    Scripting::GetOrCreateManagedObject(&go->GetComponentAtIndex(i)));
                VexelEngine_Renderer_set_enabled_Wrapper(renderer, enabled, nullptr);
                return renderer;
            }
        return nullptr;
    }
    static bool Enabled(VexelEngine_Renderer_t* renderer)
    {
        return VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr);
    }
    Skarrow_DelayedAttachment_t* MakeDelayed(GameObject** made)
    {
        auto* item = MakeItem<Skarrow_DelayedAttachment_t>("DelayedAttachment", made);
        item->clipName = qorv::codegen::NewString("Open");
        item->hiddenRenderer = MakeRenderer("Closed", true);
        item->shownRenderer = MakeRenderer("Opened", false);
        return item;
    }
    void Play(const char* clip) { m_Animation->Play(clip, Animation::kStopSameLayer); }

    GameObject* m_Body = nullptr;
    GameObject* m_Points[kPoints] = {};
    Skarrow_CharacterPartsMap_t* m_Map = nullptr;
    Animation* m_Animation = nullptr;
};

// Both go under their anchor with the neutral pose, through the item base's Attach as the item
// mechanism calls it: the plain one on the held-item point, the delayed one on the left hand.
TEST_F(ModelAttachments, EachAttachmentSitsNeutrallyOnItsAnchor)
{
    GameObject* plain = nullptr;
    auto* attachment = MakeItem<Skarrow_ModelAttachment_t>("ModelAttachment", &plain);
    qorv::codegen::CallVirtual<void>(attachment, Skarrow_CharacterItem_Attach_Slot, m_Map);
    EXPECT_EQ(plain->GetTransform()->GetParent(), m_Points[0]->GetTransform());
    ExpectNeutral(plain);
    GameObject* delayed = nullptr;
    Skarrow_DelayedAttachment_t* item = MakeDelayed(&delayed);
    EXPECT_FLOAT_EQ(item->delay, 0.2f);
    qorv::codegen::CallVirtual<void>(item, Skarrow_CharacterItem_Attach_Slot, m_Map);
    EXPECT_EQ(delayed->GetTransform()->GetParent(), m_Points[7]->GetTransform());
    ExpectNeutral(delayed);
    EXPECT_EQ(item->rig, m_Map);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Shown at once, only the shown renderer is switched on: the hidden one stays as it was, and no
// later frame swaps anything even when the clip plays.
TEST_F(ModelAttachments, ImmediateSwitchesOnlyTheShownRenderer)
{
    GameObject* go = nullptr;
    Skarrow_DelayedAttachment_t* item = MakeDelayed(&go);
    Skarrow_DelayedAttachment_AttachTo(item, m_Map, true, nullptr);
    EXPECT_TRUE(Enabled(item->shownRenderer));
    EXPECT_TRUE(Enabled(item->hiddenRenderer)) << "the hidden renderer is not touched";
    Play("Open");
    Step(10);
    EXPECT_TRUE(Enabled(item->hiddenRenderer));
}

// A clip that never plays keeps the routine waiting: another clip does not count, and nothing
// swaps however long it runs.
TEST_F(ModelAttachments, AClipThatNeverPlaysNeverSwaps)
{
    GameObject* go = nullptr;
    Skarrow_DelayedAttachment_t* item = MakeDelayed(&go);
    Skarrow_DelayedAttachment_AttachTo(item, m_Map, false, nullptr);
    Play("Idle");
    Step(40);
    EXPECT_TRUE(Enabled(item->hiddenRenderer));
    EXPECT_FALSE(Enabled(item->shownRenderer));
}

// Once the clip is seen playing, the swap waits the delay and then hides one renderer and shows
// the other.
TEST_F(ModelAttachments, APlayedClipSwapsAfterTheDelay)
{
    GameObject* go = nullptr;
    Skarrow_DelayedAttachment_t* item = MakeDelayed(&go);
    item->delay = 0.5f;
    Skarrow_DelayedAttachment_AttachTo(item, m_Map, false, nullptr);
    Step(3);
    EXPECT_TRUE(Enabled(item->hiddenRenderer));
    Play("Open");
    Step(1);
    Step(1, 0.2);
    EXPECT_TRUE(Enabled(item->hiddenRenderer)) << "within the delay";
    EXPECT_FALSE(Enabled(item->shownRenderer));
    Step(3, 0.2);
    EXPECT_FALSE(Enabled(item->hiddenRenderer));
    EXPECT_TRUE(Enabled(item->shownRenderer));
}
} // namespace ModelAttachmentsTesting
